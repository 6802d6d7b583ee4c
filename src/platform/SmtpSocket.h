#pragma once
// The secure SMTP client socket: a list of finished messages, one send that
// works through it on a worker thread (libcurl, one easy handle per message),
// and four events delivered on the UI thread in the order things happened:
// MessageSent or ServerError once per message, Error when the connection
// itself fails (the send then stops, without MailSent), MailSent once the list
// has been worked through.
//
// Safety, whatever the caller sets: the server's certificate is always
// verified, nothing below TLS 1.2 is accepted, and a user name and password
// are only ever sent over TLS (with STARTTLS the upgrade is required). A
// login asked for on a plain connection is refused with kErrLoginNeedsTls
// before anything is sent.
//
// Purge (and Close) drop the send under way: its worker stops at its next
// step and any event it still produces is dropped, because every event
// carries the generation of the send it belongs to.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// One message as the caller built it; the socket sends data as it is (CR LF
// line ends), to the envelope addresses given beside it.
struct SmtpMessage {
    QString envelopeFrom;   // bare address
    QStringList recipients; // bare addresses: To, Cc and Bcc together
    QByteArray data;        // headers and body, CR LF line ends
    // The recipients of each kind as the caller wants them told back with the
    // message's events, joined by ", ".
    QString ToAddress;
    QString CCAddress;
    QString BCCAddress;
};

class SmtpSocket : public QObject {
    Q_OBJECT
public:
    // Error numbers of the socket's own refusals, beside libcurl's codes.
    enum : int {
        kErrLoginNeedsTls = 901, // a login was asked for on a connection without TLS
        kErrBadServer = 902,     // the server name or port cannot be used
        kErrNoRecipient = 903,   // a message without any recipient
    };
    // SSLConnectionType values: 1 negotiated, 3, 4, 5; every one of them means
    // "TLS 1.2 or newer" here.
    // SMTPConnectionType values:
    enum : int { kStartTls = 0, kImplicitTls = 1 };

    explicit SmtpSocket(QObject* parent = nullptr);
    ~SmtpSocket() override;

    // ---- Connection settings, read when SendMail starts ------------------------
    QString Address;          // host name or IP address
    int Port = 25;
    int SSLConnectionType = 3;
    int SMTPConnectionType = kStartTls;
    bool SSLEnabled = false;
    QString Username;         // empty: no login
    QString Password;         // handed to libcurl only

    // The messages not yet reported on. Each MessageSent or ServerError takes
    // the first one off before it is emitted.
    QList<SmtpMessage> Messages;

    // Starts sending every listed message (a send already under way is purged
    // first). Returns at once; the results come as events.
    void SendMail();
    void DeleteAllMessages();
    // Drops the send under way: no further event of it is delivered.
    void Purge();
    // Ends the connection; the same as Purge for a socket that opens one
    // connection per send.
    void Close();

    bool isSending() const;
    quint64 generation() const { return m_generation; }

    // The worker's side (internal).
    struct Link;
    struct Job;

Q_SIGNALS:
    void MessageSent(const platform::SmtpMessage& message);
    void ServerError(qint64 code, const QString& text, const platform::SmtpMessage& message);
    void Error(int number, const QString& text);
    void MailSent();

private:
    friend struct Link;
    void deliverMessageDone(quint64 generation, const SmtpMessage& message, bool sent, qint64 code,
                            const QString& text);
    void deliverError(quint64 generation, int number, const QString& text);
    void deliverMailSent(quint64 generation);

    std::shared_ptr<Link> m_link;
    std::shared_ptr<Job> m_job;
    QList<std::shared_ptr<Job>> m_jobs; // every worker not known to have ended
    quint64 m_generation = 0;
};

} // namespace platform
