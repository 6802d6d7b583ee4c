#include "LocalHttpsServer.h"

#include "TestSupport.h"
#include "platform/Http.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>

#include <tuple>

namespace merovant_test {

// The key and certificate go to "<baseName>-key.pem" and "<baseName>-cert.pem" in folder, so the
// same baseName overwrites earlier files; -nodes leaves the key unencrypted, so QSslKey can load
// it without a passphrase.
std::optional<TestCertificate> makeSelfSigned(const QString& folder, const QString& baseName,
                                              const QString& subjectAltName, QString* error)
{
    const QString keyPath = folder + QLatin1Char('/') + baseName + QStringLiteral("-key.pem");
    const QString certPath = folder + QLatin1Char('/') + baseName + QStringLiteral("-cert.pem");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath,
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=Merovant test ") + baseName, QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=") + subjectAltName});
    // Waits up to 60 s. A timeout, a crash, a nonzero exit or a program that never started all end
    // here, with openssl's stderr plus Qt's error text in error.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(openssl.readAllStandardError()) +
                     openssl.errorString();
        return std::nullopt;
    }
    QFile certFile(certPath), keyFile(keyPath);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read what openssl wrote");
        return std::nullopt;
    }
    TestCertificate made{QSslCertificate(certFile.readAll(), QSsl::Pem), QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem)};
    // A PEM that Qt cannot parse gives a null certificate or key, so a file openssl wrote can
    // still fail here.
    if (made.certificate.isNull() || made.key.isNull()) {
        if (error)
            *error = QStringLiteral("Qt could not load the certificate or key");
        return std::nullopt;
    }
    return made;
}

const TestCertificates& testCertificates()
{
    // The lambda runs once, on first call; later calls, and calls after a failure, return the same
    // result. The temporary folder is removed when the lambda returns, after the certificates are
    // already in memory.
    static const TestCertificates made = [] {
        TestCertificates c;
        QTemporaryDir folder;
        if (!folder.isValid()) {
            c.error = QStringLiteral("no temporary folder");
            return c;
        }
        const auto local = makeSelfSigned(folder.path(), QStringLiteral("local"), QStringLiteral("IP:127.0.0.1"), &c.error);
        // Each certificate is made only if the one before succeeded, so error keeps the reason of
        // the first failure and ok stays false.
        const auto stranger = local ? makeSelfSigned(folder.path(), QStringLiteral("stranger"),
                                                     QStringLiteral("IP:127.0.0.1"), &c.error)
                                    : std::nullopt;
        const auto elsewhere = stranger ? makeSelfSigned(folder.path(), QStringLiteral("elsewhere"),
                                                         QStringLiteral("DNS:example.invalid"), &c.error)
                                        : std::nullopt;
        if (!elsewhere)
            return c;
        c.local = *local;
        c.stranger = *stranger;
        c.elsewhere = *elsewhere;
        c.ok = true;
        return c;
    }();
    return made;
}

LocalHttpsServer::LocalHttpsServer(const TestCertificate& identity, QObject* parent)
    : QTcpServer(parent), m_identity(identity)
{
}

bool LocalHttpsServer::start()
{
    // Port 0 lets the system pick a free port; serverPort then reports it.
    return listen(QHostAddress::LocalHost, 0);
}

QUrl LocalHttpsServer::baseUrl() const
{
    // Before a successful start serverPort is 0, so the URL would carry port 0.
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(serverPort()));
}

void LocalHttpsServer::incomingConnection(qintptr socketDescriptor)
{
    // The socket is parented to the server, so any still open go away with it.
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(m_identity.certificate);
    socket->setPrivateKey(m_identity.key);
    socket->setProtocol(QSsl::TlsV1_2OrLater);
    // One buffer per connection, freed through the destroyed signal when its socket goes.
    auto* request = new QByteArray;
    connect(socket, &QObject::destroyed, socket, [request] { delete request; });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    // A client that refuses our certificate just drops the connection.
    connect(socket, &QSslSocket::errorOccurred, socket, [socket](QAbstractSocket::SocketError) { socket->close(); });
    // Bytes pile up until the blank line that ends the headers; any request body is ignored. For
    // "GET /a?b HTTP/1.1" the second token, "/a?b", is recorded. Clearing lets a later request on
    // the same connection start fresh.
    connect(socket, &QSslSocket::readyRead, socket, [this, socket, request] {
        request->append(socket->readAll());
        const qsizetype end = request->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> firstLine = request->left(request->indexOf("\r\n")).split(' ');
        requestedPaths.append(firstLine.size() > 1 ? QString::fromLatin1(firstLine.at(1)) : QString());
        request->clear();
        int replyStatus = status;
        QByteArray replyBody = body;
        // respond, when set, overrides status and body; a status of 0 or answer false leaves the
        // connection open without a reply.
        if (respond)
            std::tie(replyStatus, replyBody) = respond(requestedPaths.constLast());
        if (!answer || replyStatus == 0)
            return;
        // Content-Length and Connection: close tell the client where the body ends;
        // disconnectFromHost then closes once the write is flushed.
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(replyStatus) + " Test\r\n"
                           "Content-Type: text/plain; charset=utf-8\r\n"
                           "Content-Length: " + QByteArray::number(replyBody.size()) + "\r\n"
                           "Connection: close\r\n\r\n" + replyBody;
        socket->write(reply);
        socket->disconnectFromHost();
    });
    // Starts the TLS handshake; readyRead delivers decrypted bytes only after it.
    socket->startServerEncryption();
}

quint16 closedLocalPort()
{
    // Listening on port 0 takes a free port; closing gives it back, so nothing listens on it
    // afterwards.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace merovant_test

namespace merovant_test {
void trustLocalServer()
{
    // Installs fresh test fakes first, then adds the "local" certificate as an extra CA for
    // platform::Http.
    merovant_test::installTestPlatform();
    platform::Http::setExtraCaCertificates({testCertificates().local.certificate});
}
} // namespace merovant_test
