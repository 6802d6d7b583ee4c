#pragma once
// The real SMTP server of the e-mail tests: tests/mail/smtp_server.py (aiosmtpd)
// run with /usr/bin/python3 on 127.0.0.1, killed when the object goes. What it
// accepted is read back as the email package parsed it.
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace merovant_test {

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
    int stallFirst = 0;                      // DATA of the first n messages never answered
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
    bool waitForMessages(int n, int timeoutMs = 15000) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

// Fresh fakes and the settings of a first run: no stored rectangle, a
// 10-second time-out, nothing queued, no batch run.
void resetMailSettings();

// A message parsed back by tests/mail/parse_message.py (Python's email
// package); an empty object when Python failed.
QJsonObject parseWithPython(const QByteArray& message, QString* error = nullptr);

// Runs the event loop until pred holds or timeoutMs pass; returns pred().
bool waitUntil(const std::function<bool()>& pred, int timeoutMs);

} // namespace merovant_test
