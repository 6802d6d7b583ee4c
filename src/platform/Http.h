#pragma once
// HTTPS GET for the program's web look-ups (version file, geocoding).
//
// Every request verifies the server's certificate against the system's trusted
// authorities and refuses anything below TLS 1.2; there is deliberately no way
// to switch validation off. Tests that talk to a local server with a
// self-signed certificate add that certificate as an extra authority instead.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

struct HttpResult {
    bool ok = false;       // a 2xx answer was received whole
    int status = 0;        // HTTP status, 0 when no answer came
    QByteArray body;       // the answer's body (also kept for an error status)
    QString error;         // why it failed, in words; empty when ok
    bool timedOut = false; // the time limit ran out first
};

class Http : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 10000;
    // A reply larger than this is cut off and reported as an error: nothing
    // the program asks for comes near it.
    static constexpr qint64 kMaxBodyBytes = 8 * 1024 * 1024;

    explicit Http(QObject* parent = nullptr);
    ~Http() override;

    // Starts a GET and returns at once; done is called once, later, from the
    // event loop (never from inside get()). When this object is destroyed
    // first, the request is dropped and done is never called.
    void get(const QUrl& url, std::function<void(const HttpResult&)> done,
             int timeoutMs = kDefaultTimeoutMs);

    // The same GET, waiting for its end in a local event loop.
    HttpResult getAndWait(const QUrl& url, int timeoutMs = kDefaultTimeoutMs);

    // Drops every request still running; their callbacks are not called.
    void abortAll();
    int pendingCount() const { return int(m_pending.size()); }

    // Authorities trusted on top of the system's, for every request of every
    // Http object from now on. Only tests set it (their local server's
    // self-signed certificate); an empty list goes back to the system's alone.
    static void setExtraCaCertificates(const QList<QSslCertificate>& certificates);
    static QList<QSslCertificate> extraCaCertificates();

private:
    void finish(QNetworkReply* reply, const std::function<void(const HttpResult&)>& done);

    QNetworkAccessManager* m_manager;
    QList<QPointer<QNetworkReply>> m_pending;
};

} // namespace platform
