#pragma once
// The real SMTP server of the e-mail tests: tests/mail/smtp_server.py (aiosmtpd)
// run with /usr/bin/python3 on 127.0.0.1, killed when the object goes. What it
// accepted is read back as the email package parsed it.
#include "TestSupport.h"

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace mail {
class WinMessage;
}

namespace merovant_test {

// The window's time-out of these tests, in seconds: no send to the local
// server takes a minute, however loaded the machine. A test of the time-out
// itself ends the wait through TimeOutWhenHeld, never by a shorter setting.
inline constexpr int kMailTimeOutS = 60;

// Certificates for the runs, made by openssl once per test executable:
// "trusted" (the tests add it to the trusted authorities) and "stranger"
// (never trusted), both for 127.0.0.1.
struct SmtpCertificates {
    bool ok = false;
    QString error;
    QString trustedCert, trustedKey;
    QString strangerCert, strangerKey;
};
const SmtpCertificates& smtpCertificates();
// Fresh test fakes, with the trusted certificate among the authorities.
void trustSmtpTestCertificate();

struct SmtpServerOptions {
    QString mode = QStringLiteral("plain"); // plain, starttls, tls
    bool strangerCertificate = false;
    QString auth;                            // "user:password": login required
    QStringList refuseRecipients;
    bool refuseData = false;
    int stallFirst = 0;                      // DATA of the first n messages never answered (held)
    bool drop = false;                       // connection dropped at DATA
};

class SmtpTestServer {
public:
    explicit SmtpTestServer(const SmtpServerOptions& options = {});
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    bool ok() const { return m_port > 0; }
    QString error() const { return m_error; }
    int port() const { return m_port; }

    // The messages received so far, in order.
    QList<QJsonObject> received() const;
    QByteArray rawMessage(int index) const;
    // Waits (bounded) until at least n messages have arrived.
    bool waitForMessages(int n, int timeoutMs = kArrivesMs) const;
    // The messages received whole and held unanswered so far (stallFirst).
    int held() const;
    bool waitForHeld(int n, int timeoutMs = kArrivesMs) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

// Fresh fakes and the settings of a first run: no stored rectangle, nothing
// queued, no batch run; the time-out is kMailTimeOutS.
void resetMailSettings();

// The window's time-out comes now, as its timer would bring it; false when
// none was armed.
bool timeOutNow(mail::WinMessage* w);

// The time-out of the e-mail window comes when the server holds a message,
// not after a guessed time: each time the server holds one more, the wait of
// the window then sending (its time-out armed) ends at once, as its timer
// would after the whole time-out. Every other wait keeps the setting's whole
// time, so a test of the time-out hangs on no machine's pace.
class TimeOutWhenHeld {
public:
    explicit TimeOutWhenHeld(const SmtpTestServer& server);

private:
    QTimer m_poll;
    int m_fired = 0;
};

// A message parsed back by tests/mail/parse_message.py (Python's email
// package); an empty object when Python failed.
QJsonObject parseWithPython(const QByteArray& message, QString* error = nullptr);

// Runs the event loop until pred holds or timeoutMs pass; returns pred().
bool waitUntil(const std::function<bool()>& pred, int timeoutMs);

} // namespace merovant_test
