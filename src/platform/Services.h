#pragma once
// Small services of the desktop that the program asks for: modifier keys, time,
// clipboard, opening and revealing files, running programs. Each has a Qt-backed
// implementation and can be replaced by a fake in tests (setInstance; nullptr
// restores the real one; no ownership is taken).
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform {

template <class T, class Real>
class Replaceable {
public:
    static T& instance()
    {
        static Real real;
        return current() ? *current() : real;
    }
    static void setInstance(T* t) { current() = t; }
    // The fake in place, nullptr when the real one serves (to put it back later).
    static T* replacement() { return current(); }

private:
    static T*& current()
    {
        static T* p = nullptr;
        return p;
    }
};

// ---- Modifier keys, read at the moment of asking ------------------------------
class Keys;
class QtKeys;
class Keys : public Replaceable<Keys, QtKeys> {
public:
    virtual ~Keys() = default;
    virtual bool alt() const = 0;
    virtual bool shift() const = 0;
    virtual bool ctrl() const = 0; // Ctrl, or Cmd on macOS
};
class QtKeys : public Keys {
public:
    bool alt() const override;
    bool shift() const override;
    bool ctrl() const override;
};
class FakeKeys : public Keys {
public:
    bool altDown = false, shiftDown = false, ctrlDown = false;
    bool alt() const override { return altDown; }
    bool shift() const override { return shiftDown; }
    bool ctrl() const override { return ctrlDown; }
};

// ---- Time: now, today, ticks of 1/60 s since start ----------------------------
class Clock;
class QtClock;
class Clock : public Replaceable<Clock, QtClock> {
public:
    virtual ~Clock() = default;
    virtual qint64 ticks() const = 0;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
    // Lets a little time pass inside a busy wait (the real clock sleeps ~1 ms,
    // a fake one moves on by one tick so that waits end deterministically).
    virtual void idle() = 0;
};
class QtClock : public Clock {
public:
    QtClock();
    qint64 ticks() const override;
    QDateTime now() const override;
    void idle() override;
};
class FakeClock : public Clock {
public:
    qint64 tickCount = 1000;
    QDateTime current = QDateTime(QDate(2026, 1, 15), QTime(10, 0));
    qint64 ticks() const override { return tickCount; }
    QDateTime now() const override { return current; }
    void idle() override { ++tickCount; }
    void advance(qint64 t) { tickCount += t; }
};

// ---- Clipboard text ------------------------------------------------------------
class Clipboard;
class QtClipboard;
class Clipboard : public Replaceable<Clipboard, QtClipboard> {
public:
    virtual ~Clipboard() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString& t) = 0;
};
class QtClipboard : public Clipboard {
public:
    QString text() const override;
    void setText(const QString& t) override;
};
class FakeClipboard : public Clipboard {
public:
    QString content;
    QString text() const override { return content; }
    void setText(const QString& t) override { content = t; }
};

// ---- Desktop: browser, default application, file manager ----------------------
class Desktop;
class QtDesktop;
class Desktop : public Replaceable<Desktop, QtDesktop> {
public:
    virtual ~Desktop() = default;
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool openFile(const QString& path) = 0;
    // Shows the item selected in the file manager (never through a shell string).
    virtual bool revealFile(const QString& path) = 0;
};
class QtDesktop : public Desktop {
public:
    bool openUrl(const QUrl& url) override;
    bool openFile(const QString& path) override;
    bool revealFile(const QString& path) override;
};
class RecordingDesktop : public Desktop {
public:
    QList<QUrl> openedUrls;
    QStringList openedFiles;
    QStringList revealed;
    bool succeed = true;
    bool openUrl(const QUrl& url) override { openedUrls.append(url); return succeed; }
    bool openFile(const QString& path) override { openedFiles.append(path); return succeed; }
    bool revealFile(const QString& path) override { revealed.append(path); return succeed; }
};

// ---- Running a program with an argument list ----------------------------------
struct ProcessResult {
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
class Processes;
class QtProcesses;
class Processes : public Replaceable<Processes, QtProcesses> {
public:
    virtual ~Processes() = default;
    virtual ProcessResult run(const QString& program, const QStringList& args,
                              const QByteArray& stdinData = {}, int timeoutMs = 30000) = 0;
};
class QtProcesses : public Processes {
public:
    ProcessResult run(const QString& program, const QStringList& args, const QByteArray& stdinData,
                      int timeoutMs) override;
};

// The platform's line end for texts built for message boxes, the clipboard and
// error reports.
#ifdef Q_OS_WIN
inline constexpr const char* kPlatformEol = "\r\n";
#else
inline constexpr const char* kPlatformEol = "\n";
#endif
inline QString platformEol() { return QString::fromLatin1(kPlatformEol); }

} // namespace platform
