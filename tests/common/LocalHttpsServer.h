#pragma once
// A small HTTPS server on 127.0.0.1 for the network tests: QTcpServer with
// QSslSocket on the server side, and certificates made by openssl at test time.
#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

namespace merovant_test {

struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;
};

// A self-signed certificate for the given subjectAltName ("IP:127.0.0.1",
// "DNS:example.invalid"), made with openssl in folder. Nothing, with the
// reason in error, when openssl fails.
std::optional<TestCertificate> makeSelfSigned(const QString& folder, const QString& baseName,
                                              const QString& subjectAltName, QString* error);

// The certificates of the network tests, made once per run: "local" for
// 127.0.0.1 (the one tests trust), "stranger" for 127.0.0.1 too but never
// trusted, "elsewhere" for another name (trusted, yet wrong for 127.0.0.1).
struct TestCertificates {
    bool ok = false;
    QString error;
    TestCertificate local;
    TestCertificate stranger;
    TestCertificate elsewhere;
};
const TestCertificates& testCertificates();
// Fresh test fakes, with the local server's certificate trusted by the client.
void trustLocalServer();

class LocalHttpsServer : public QTcpServer {
    Q_OBJECT
public:
    explicit LocalHttpsServer(const TestCertificate& identity, QObject* parent = nullptr);

    // Listens on a free port of 127.0.0.1.
    bool start();
    QUrl baseUrl() const; // "https://127.0.0.1:<port>"

    // What every request gets. With answer false the request is read and left
    // without a reply (a server that hangs).
    int status = 200;
    QByteArray body;
    bool answer = true;
    // When set, gives the status and body of each request from its path
    // (status 0: no reply, as with answer false).
    std::function<std::pair<int, QByteArray>(const QString& path)> respond;

    // The paths requested, in order.
    QStringList requestedPaths;

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    TestCertificate m_identity;
};

// A port of 127.0.0.1 on which nothing listens (taken, then given back).
quint16 closedLocalPort();

} // namespace merovant_test
