#pragma once
// Every modal question and chooser of the program goes through here, so that a
// test can queue the user's answers and read back what was asked.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace platform {

enum class DialogIcon { None, Note, Caution, Question, Stop };

struct MessageBoxSpec {
    QString text;       // the whole text shown (never empty: callers pass " " at least)
    DialogIcon icon = DialogIcon::None;
    QString action;     // default button; empty means the toolkit's own "OK"
    QString cancel;     // shown when not empty
    QString alternate;  // shown when not empty
    QWidget* owner = nullptr; // the window the box belongs to, centred on; none: the active window
};

struct ChooserSpec {
    enum class Kind { OpenFile, SaveFile, Folder };
    Kind kind = Kind::OpenFile;
    QString title;
    QString startFolder;     // folder shown first
    QString suggestedName;   // save chooser only
    QStringList nameFilters; // e.g. "Texte (*.txt)"; empty offers every file
    // Save chooser: the file type's extension without its dot ("txt"), added to
    // a chosen name that has none, as desktop save dialogs do. Empty: none.
    QString defaultSuffix;
};

// The chosen save path with "." and suffix added when its name has no "." (the
// rule of Qt's own save dialog, which the scripted chooser follows too).
QString WithDefaultSuffix(const QString& path, const QString& suffix);

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Returns 1 for the action button, 2 for cancel, 3 for alternate, 0 otherwise.
    virtual int messageBox(const MessageBoxSpec& request) = 0;
    // A plain box with one OK button, used for internal-error reports.
    virtual void plainMessage(const QString& text) = 0;
    // Returns the chosen absolute path, or an empty string when cancelled.
    virtual QString choose(const ChooserSpec& request) = 0;

    static Dialogs& instance();
    // Takes no ownership; nullptr restores the Qt implementation.
    static void setInstance(Dialogs* d);
};

class QtDialogs : public Dialogs {
public:
    int messageBox(const MessageBoxSpec& request) override;
    void plainMessage(const QString& text) override;
    QString choose(const ChooserSpec& request) override;
};

// Answers from queues; records every request. With an empty queue a message box
// answers 0 (closed without a button) and a chooser answers "" (cancelled).
class ScriptedDialogs : public Dialogs {
public:
    QList<int> answers;
    QStringList paths;
    QList<MessageBoxSpec> boxes;
    QList<ChooserSpec> choosers;
    QStringList plainMessages;
    // The save chooser asks before replacing an existing file: the answers
    // (true: replace; none queued: no) and the paths it asked about.
    QList<bool> replaceAnswers;
    QStringList replaceQuestions;
    // Called while a box or chooser is "up", to observe the program's state then.
    std::function<void()> whileShown;

    int messageBox(const MessageBoxSpec& request) override;
    void plainMessage(const QString& text) override;
    QString choose(const ChooserSpec& request) override;
    void clear();
};

} // namespace platform
