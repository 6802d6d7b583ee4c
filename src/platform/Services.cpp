/*
 * Provides the Qt-backed implementations behind the replaceable desktop services. Keys reads the
 * modifier state live from the window system. The clock counts sixtieths of a second from one
 * shared timer. The clipboard copes with having no system clipboard. Revealing a file uses a
 * different mechanism on each platform. Running a program waits for it with a timeout and collects
 * its output.
 */
#include "Services.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>

namespace platform {

// queryKeyboardModifiers asks for the state at the moment of the call, not the state stored with
// the last input event.
bool QtKeys::alt() const { return QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier; }
bool QtKeys::shift() const { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }
bool QtKeys::ctrl() const { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; }

namespace {
// The timer is a function-local static, so it starts on the first call and every QtClock shares
// it.
QElapsedTimer& startTimer()
{
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}
} // namespace

// Touching the timer here makes ticks count from the first clock's construction, not from the
// first ticks() call.
QtClock::QtClock() { startTimer(); }
// Converts milliseconds to ticks with integer division. For example, 1000 ms gives 60 ticks, 50 ms
// gives 3 and 16 ms gives 0.
qint64 QtClock::ticks() const { return startTimer().elapsed() * 60 / 1000; }
QDateTime QtClock::now() const { return QDateTime::currentDateTime(); }
void QtClock::idle() { QThread::usleep(1000); }

QString QtClipboard::text() const
{
    // The clipboard pointer is checked on every call. Without a clipboard, text() is empty and
    // setText does nothing.
    return QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text() : QString();
}
void QtClipboard::setText(const QString& t)
{
    if (QGuiApplication::clipboard())
        QGuiApplication::clipboard()->setText(t);
}

bool QtDesktop::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool QtDesktop::openFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtDesktop::revealFile(const QString& path)
{
    const QFileInfo fi(path);
#if defined(Q_OS_LINUX)
    // On Linux this asks the file manager over the session bus to show the item, passing its file
    // URL and an empty second argument. The call blocks for up to 3 s. Any answer other than a
    // normal reply falls back to opening the containing folder.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(fi.absoluteFilePath()).toString()} << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absolutePath()));
#elif defined(Q_OS_MACOS)
    // open -R shows the item selected in Finder. The path travels as its own argument, never
    // inside a shell string.
    return QProcess::startDetached(QStringLiteral("open"), {QStringLiteral("-R"), fi.absoluteFilePath()});
#elif defined(Q_OS_WIN)
    // Explorer takes "/select," and the native-separator path as separate arguments.
    return QProcess::startDetached(QStringLiteral("explorer.exe"),
                                   {QStringLiteral("/select,"), QDir::toNativeSeparators(fi.absoluteFilePath())});
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absolutePath()));
#endif
}

// The timeout is applied twice, once to starting and once to finishing, so a hung program can hold
// the caller for about twice timeoutMs plus the 1 s wait after the kill.
ProcessResult QtProcesses::run(const QString& program, const QStringList& args, const QByteArray& stdinData,
                               int timeoutMs)
{
    ProcessResult r;
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.start(QIODevice::ReadWrite);
    // If the program never starts, the result comes back with started false and exitCode -1.
    if (!p.waitForStarted(timeoutMs))
        return r;
    r.started = true;
    if (!stdinData.isEmpty())
        p.write(stdinData);
    // Closing the write channel gives the program end of input, even when no stdin data was given.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        r.timedOut = true;
        p.kill();
        p.waitForFinished(1000);
    }
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    // A crashed or killed process reports -1 instead of its meaningless exit code.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

} // namespace platform
