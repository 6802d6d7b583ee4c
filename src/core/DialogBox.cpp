/*
 * Wraps the platform's message box and file choosers. Each call sets the program's dialog flags,
 * brings the owner window forward and fills a request for platform::Dialogs. MyDialogBox merges
 * the message and explanation into one text. The three choosers share runChooser, which takes its
 * start folder and suggested name from ChooserStartFor. Pause waits on the platform clock while
 * yielding to cooperative workers. The trailing bool parameters are accepted but not used.
 */
#include "DialogBox.h"

#include "FileTypes.h"
#include "Flags.h"
#include "FolderItems.h"
#include "platform/CoopThread.h"
#include "platform/Dialogs.h"
#include "platform/Services.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

namespace Fncts {

namespace {

// Holds the two flags as a dialog wants them and puts them back however the
// dialog ends, exceptions included.
class DialogFlagsGuard {
public:
    // DrapMenu gets back its earlier value when the guard ends, while DrapDiagBox is always set
    // back to false.
    DialogFlagsGuard() : m_savedMenu(DrapMenu)
    {
        DrapDiagBox = true;
        DrapMenu = false;
    }
    ~DialogFlagsGuard()
    {
        DrapMenu = m_savedMenu;
        DrapDiagBox = false;
    }
    DialogFlagsGuard(const DialogFlagsGuard&) = delete;
    DialogFlagsGuard& operator=(const DialogFlagsGuard&) = delete;

private:
    bool m_savedMenu;
};

// Shows, raises and activates the owner so the dialog opens over it; a null owner is skipped.
void bringToFront(QWidget* w)
{
    if (!w)
        return;
    w->show();
    w->raise();
    w->activateWindow();
}

platform::DialogIcon iconFor(int kind)
{
    switch (kind) {
    case 0: return platform::DialogIcon::Note;
    case 1: return platform::DialogIcon::Caution;
    case 2: return platform::DialogIcon::Question;
    case 3: return platform::DialogIcon::Stop;
    default: return platform::DialogIcon::None;
    }
}

// The platform's line end, computed once during static initialisation.
const QString kDialogEol = platform::platformEol();

} // namespace

void MsgErrInterne(const QString& text)
{
    platform::Dialogs::instance().plainMessage(text);
}

int MyDialogBox(const QString& Message, const QString& Explanation, const QString& BtnAction,
                const QString& BtnCancel, const QString& BtnAlternate, int IconKind, QWidget* ParentWindow,
                bool)
{
    DialogFlagsGuard flags;
    platform::MessageBoxSpec request;
    request.icon = iconFor(IconKind);
    request.owner = ParentWindow;
    bringToFront(ParentWindow);
    // An empty action button is reported as an internal error, and the box is still shown
    // afterwards.
    if (BtnAction.isEmpty())
        MsgErrInterne(QStringLiteral("Error !") + kDialogEol + QStringLiteral("Please contact the authors.") +
                      kDialogEol + QStringLiteral("My DialogBox, BtnAct = ''"));
    request.action = BtnAction;
    request.cancel = BtnCancel;
    request.alternate = BtnAlternate;
    QString text = Message;
    if (!Explanation.isEmpty())
        text = Message.isEmpty() ? Explanation : Message + kDialogEol + QLatin1Char(' ') + kDialogEol + Explanation;
    // When both texts are empty, a single blank is passed so the request text is never empty.
    request.text = text.isEmpty() ? QStringLiteral(" ") : text;
    return platform::Dialogs::instance().messageBox(request);
}

void Pause(int Ticks, bool UseDoEvents)
{
    auto& clock = platform::Clock::instance();
    // Ticks is clamped, so -5 waits nothing and 70000 waits 65535 ticks.
    const qint64 end = clock.ticks() + qBound(0, Ticks, 65535);
    if (UseDoEvents)
        MsgErrInterne(QStringLiteral("Error ! Please contact the authors, Fncts - Pause should no longer use App.DoEvents !"));
    // Each turn yields to the cooperative workers, then lets the clock idle until the end tick is
    // passed.
    while (clock.ticks() < end) {
        platform::CoopThread::yield();
        clock.idle();
    }
}

ChooserStart ChooserStartFor(const QString& InitialItem, bool forSave, const QString& SuggestedName)
{
    ChooserStart s;
    s.suggestedName = SuggestedName;
    // An item that DossPasPack_f accepts becomes the start folder itself.
    if (!InitialItem.isEmpty() && DossPasPack_f(InitialItem)) {
        s.folder = QFileInfo(InitialItem).absoluteFilePath();
        return s;
    }
    if (!InitialItem.isEmpty()) {
        const QFileInfo fi(InitialItem);
        // A root has no parent: it is a folder and was shown above when it exists.
        if (!fi.isRoot()) {
            s.folder = fi.absolutePath();
            // For a save with no given name, the proposed name is the file's name shortened by the
            // length of Extension_f's result.
            if (forSave && SuggestedName.isEmpty()) {
                const QString name = NrmStgEnc(fi.fileName());
                s.suggestedName = name.left(name.size() - Extension_f(InitialItem, true).size());
            }
            return s;
        }
    }
    // A documents folder that was never made would open the chooser on its
    // parent with its name typed in; the program's own folder is no place for
    // the user's data.
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // When there is no documents folder, or it was never made, the chooser falls back to the home
    // folder.
    s.folder = !docs.isEmpty() && QFileInfo(docs).isDir() ? docs : QDir::homePath();
    return s;
}

namespace {
QString runChooser(platform::ChooserSpec::Kind kind, const QString& initial, const QString& title,
                   const QString& filter, const QString& suggested, QWidget* parent)
{
    DialogFlagsGuard flags;
    platform::ChooserSpec request;
    request.kind = kind;
    request.title = title;
    bringToFront(parent);
    const ChooserStart start = ChooserStartFor(initial, kind == platform::ChooserSpec::Kind::SaveFile, suggested);
    request.startFolder = start.folder;
    // Only the save chooser gets a suggested name and default suffix; every chooser except the
    // folder one gets name filters from the file type name.
    if (kind == platform::ChooserSpec::Kind::SaveFile) {
        request.suggestedName = start.suggestedName;
        request.defaultSuffix = FileTypes::DefaultSuffix(filter);
    }
    if (kind != platform::ChooserSpec::Kind::Folder)
        request.nameFilters = FileTypes::NameFilters(filter);
    return platform::Dialogs::instance().choose(request);
}
} // namespace

QString MyDialogLoad(const QString& InitialItem, const QString& Title, const QString& Filter, QWidget* ParentWindow,
                     bool)
{
    return runChooser(platform::ChooserSpec::Kind::OpenFile, InitialItem, Title, Filter, QString(), ParentWindow);
}

QString MyDialogSave(const QString& InitialItem, const QString& Title, const QString& Filter,
                     const QString& SuggestedName, QWidget* ParentWindow, bool)
{
    return runChooser(platform::ChooserSpec::Kind::SaveFile, InitialItem, Title, Filter, SuggestedName,
                      ParentWindow);
}

QString MyDialogFolder(const QString& InitialItem, const QString& Title, QWidget* ParentWindow, bool)
{
    return runChooser(platform::ChooserSpec::Kind::Folder, InitialItem, Title, QString(), QString(), ParentWindow);
}

} // namespace Fncts
