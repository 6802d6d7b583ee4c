/*
 * Runs the Python SMTP script as a child process for each test and reads back what it accepted
 * from a private temporary folder: numbered .json and .eml files per message, plus .held files for
 * messages it holds unanswered. TLS certificates are made once per executable by openssl and
 * shared by every server that needs them. The constructor blocks until the script prints its
 * "READY <port>" line, and the destructor kills the process. The free helpers reset the fakes and
 * settings, poll the event loop until a condition holds, parse a message with Python, and force
 * the e-mail window's time-out.
 */
#include "SmtpTestServer.h"

#include "TestSupport.h"
#include "app/App.h"
#include "mail/MailRules.h"
#include "mail/WinMessage.h"
#include "platform/Http.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QThread>

#include <functional>

namespace merovant_test {

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
QString serverScript()
{
    return QStringLiteral(MEROVANT_SOURCE_DIR "/tests/mail/smtp_server.py");
}

bool runOpenssl(const QString& folder, const QString& name, QString* error)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), folder + QLatin1Char('/') + name + QStringLiteral("-key.pem"),
                   QStringLiteral("-out"), folder + QLatin1Char('/') + name + QStringLiteral("-cert.pem"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=Merovant SMTP ") + name, QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1")});
    if (openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0)
        return true;
    *error = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
    return false;
}

} // namespace

const SmtpCertificates& smtpCertificates()
{
    // The folder is static, so the PEM paths stay valid for every server in the executable. The
    // lambda runs only once, so a failure sticks: every later call returns the same error.
    static QTemporaryDir folder;
    static const SmtpCertificates made = [] {
        SmtpCertificates c;
        if (!folder.isValid()) {
            c.error = QStringLiteral("no temporary folder");
            return c;
        }
        // The calls short-circuit, so "stranger" is not made when "trusted" fails, and the error
        // holds the first failure.
        if (!runOpenssl(folder.path(), QStringLiteral("trusted"), &c.error) ||
            !runOpenssl(folder.path(), QStringLiteral("stranger"), &c.error))
            return c;
        c.trustedCert = folder.filePath(QStringLiteral("trusted-cert.pem"));
        c.trustedKey = folder.filePath(QStringLiteral("trusted-key.pem"));
        c.strangerCert = folder.filePath(QStringLiteral("stranger-cert.pem"));
        c.strangerKey = folder.filePath(QStringLiteral("stranger-key.pem"));
        c.ok = true;
        return c;
    }();
    return made;
}

void trustSmtpTestCertificate()
{
    installTestPlatform();
    const SmtpCertificates& c = smtpCertificates();
    // When certificate creation failed, an empty list is installed, so no extra authority stays
    // from an earlier call.
    platform::Http::setExtraCaCertificates(c.ok ? QSslCertificate::fromPath(c.trustedCert) : QList<QSslCertificate>());
}

QJsonObject parseWithPython(const QByteArray& message, QString* error)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("m.eml")));
    // If the file cannot be written whole, the function returns an empty object without setting
    // error.
    if (!f.open(QIODevice::WriteOnly) || f.write(message) != message.size())
        return {};
    f.close();
    QProcess py;
    py.start(kPython, {QStringLiteral(MEROVANT_SOURCE_DIR "/tests/mail/parse_message.py"), f.fileName()});
    if (!py.waitForFinished(30000) || py.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(py.readAllStandardError());
        return {};
    }
    // Output that is not a JSON object also gives an empty object.
    return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}

void resetMailSettings()
{
    installTestPlatform();
    AppProps() = AppProperties{};
    AppProps().WinMessC = {-1, -1, 500, 540};
    AppProps().BatchTmOutEml = kMailTimeOutS;
    mail::Etat() = mail::MailState{};
}

// Each pass runs events for up to 20 ms, then sleeps 5 ms. Once the deadline passes, pred is asked
// one last time, so a condition met during the final slice still counts. With timeoutMs 0, the
// function returns pred() at once.
bool waitUntil(const std::function<bool()>& pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

SmtpTestServer::SmtpTestServer(const SmtpServerOptions& o)
{
    // In this early return and in the later failures m_port stays 0, so ok() reports false and
    // error() says why.
    QStringList args{serverScript(), QStringLiteral("--mode"), o.mode, QStringLiteral("--outdir"), m_dir.path()};
    if (o.mode != QLatin1String("plain")) {
        const SmtpCertificates& c = smtpCertificates();
        if (!c.ok) {
            m_error = c.error;
            return;
        }
        args << QStringLiteral("--cert") << (o.strangerCertificate ? c.strangerCert : c.trustedCert)
             << QStringLiteral("--key") << (o.strangerCertificate ? c.strangerKey : c.trustedKey);
    }
    if (!o.auth.isEmpty())
        args << QStringLiteral("--auth") << o.auth;
    for (const QString& r : o.refuseRecipients)
        args << QStringLiteral("--refuse-rcpt") << r;
    if (o.refuseData)
        args << QStringLiteral("--refuse-data");
    if (o.stallFirst > 0)
        args << QStringLiteral("--stall-first") << QString::number(o.stallFirst);
    if (o.drop)
        args << QStringLiteral("--drop");
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(kPython, args);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start ") + kPython + QStringLiteral(": ") + m_process.errorString();
        return;
    }
    QByteArray out;
    QDeadlineTimer deadline(20000);
    // Reads stdout until a full line arrives, 20 s pass, or the script exits, whichever comes
    // first.
    while (!out.contains('\n') && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(200);
        out += m_process.readAllStandardOutput();
    }
    // For example, "READY 2525\n" gives mid(6) = "2525\n", which trims to 2525. Any other first
    // output leaves m_port at 0.
    if (out.startsWith("READY "))
        m_port = out.mid(6).trimmed().toInt();
    if (m_port <= 0)
        m_error = QStringLiteral("the SMTP server did not start: ") + QString::fromLocal8Bit(out) +
                  QString::fromLocal8Bit(m_process.readAllStandardError());
}

SmtpTestServer::~SmtpTestServer()
{
    // Members are destroyed in reverse order, so m_process goes before m_dir and the folder is
    // removed only after the script is gone.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QList<QJsonObject> SmtpTestServer::received() const
{
    QList<QJsonObject> list;
    // Sorting by name is arrival order while the names keep a fixed width. A file that cannot be
    // opened is skipped, and unparsable JSON still adds an empty object.
    const QStringList names = QDir(m_dir.path()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& n : names) {
        QFile f(m_dir.filePath(n));
        if (f.open(QIODevice::ReadOnly))
            list.append(QJsonDocument::fromJson(f.readAll()).object());
    }
    return list;
}

QByteArray SmtpTestServer::rawMessage(int index) const
{
    // The index is 0-based and names start at 1 with three digits: index 0 reads "001.eml". A
    // missing file gives an empty array.
    QFile f(m_dir.filePath(QStringLiteral("%1.eml").arg(index + 1, 3, 10, QLatin1Char('0'))));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool SmtpTestServer::waitForMessages(int n, int timeoutMs) const
{
    return waitUntil([&] { return received().size() >= n; }, timeoutMs);
}

int SmtpTestServer::held() const
{
    return int(QDir(m_dir.path()).entryList({QStringLiteral("*.held")}, QDir::Files).size());
}

bool SmtpTestServer::waitForHeld(int n, int timeoutMs) const
{
    return waitUntil([&] { return held() >= n; }, timeoutMs);
}

bool timeOutNow(mail::WinMessage* w)
{
    // The timer is stopped before its action runs, so the same armed wait cannot time out a second
    // time.
    if (!w || !w->TimerTimeOut.isActive())
        return false;
    w->TimerTimeOut.stop();
    w->TimerTimeOut_Action();
    return true;
}

TimeOutWhenHeld::TimeOutWhenHeld(const SmtpTestServer& server)
{
    // Fires one time-out for each newly held message. With held() = 1 and m_fired = 0 it fires
    // once and m_fired becomes 1. When no current window has its timer armed, m_fired is unchanged
    // and the next 10 ms tick retries. The server is captured by reference, so it must outlive
    // this object.
    QObject::connect(&m_poll, &QTimer::timeout, [this, &server] {
        if (m_fired < server.held() && timeOutNow(mail::WinMessage::Current()))
            ++m_fired;
    });
    m_poll.start(10);
}

} // namespace merovant_test
