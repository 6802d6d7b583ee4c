/*
 * Routes every modal question and file chooser to one Dialogs object: instance() returns the one
 * given to setInstance(), or else a QtDialogs made on first use. QtDialogs builds a QMessageBox or
 * QFileDialog over the owner's window, runs it with exec() and turns the pressed button or the
 * chosen file into the caller's result. ScriptedDialogs records each request, runs whileShown,
 * then answers by taking the first item of its queues. For save choosers it adds the default
 * suffix and asks the replace question, as the real chooser does.
 */
#include "Dialogs.h"
#include "VariantMenu.h"

#include <QFileInfo>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {
QtDialogs& qtDialogs()
{
    static QtDialogs d;
    return d;
}
// Not owned here. While it is null, instance() falls back to qtDialogs().
Dialogs* g_dialogs = nullptr;

// DialogIcon::None, and any value the switch does not list, falls through to NoIcon.
QMessageBox::Icon toQtIcon(DialogIcon icon)
{
    switch (icon) {
    case DialogIcon::Note: return QMessageBox::Information;
    case DialogIcon::Caution: return QMessageBox::Warning;
    case DialogIcon::Question: return QMessageBox::Question;
    case DialogIcon::Stop: return QMessageBox::Critical;
    case DialogIcon::None: break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

Dialogs& Dialogs::instance()
{
    // qtDialogs() runs only when no instance is set, so the Qt object is never built while a test
    // keeps its own.
    return g_dialogs ? *g_dialogs : qtDialogs();
}

void Dialogs::setInstance(Dialogs* d)
{
    g_dialogs = d;
}

namespace {
// A box shows over the window it belongs to, not in the middle of the screen.
QWidget* ownerWindow(QWidget* owner)
{
    // A hidden owner has no place on screen, so the active window is used; that may be null too,
    // which leaves the box without a parent.
    if (owner && owner->isVisible())
        return owner->window();
    return QApplication::activeWindow();
}
} // namespace

int QtDialogs::messageBox(const MessageBoxSpec& request)
{
    QMessageBox box(ownerWindow(request.owner));
    box.setWindowTitle(QString());
    box.setIcon(toQtIcon(request.icon));
    box.setText(request.text);
    box.setWindowModality(Qt::ApplicationModal);
    // The action button is always added, so a box never has zero buttons. Roles only place the
    // buttons; the return value comes from the pointer checks below.
    QAbstractButton* action = box.addButton(request.action.isEmpty() ? QStringLiteral("OK") : request.action,
                                            QMessageBox::AcceptRole);
    QAbstractButton* cancel = nullptr;
    QAbstractButton* alternate = nullptr;
    if (!request.alternate.isEmpty())
        alternate = box.addButton(request.alternate, QMessageBox::DestructiveRole);
    if (!request.cancel.isEmpty()) {
        cancel = box.addButton(request.cancel, QMessageBox::RejectRole);
        // Escape then presses cancel, so it returns 2.
        box.setEscapeButton(cancel);
    }
    // setDefaultButton needs a QPushButton; if the cast fails it gets null, and there is no
    // default button.
    box.setDefaultButton(qobject_cast<QPushButton*>(action));
    // A message that asks for ⌥ held while answering offers that answer on
    // each button's right-click menu too, for desktops that keep Alt+click;
    // the keys of such an answer stay held for the caller to read.
    HeldModifiers answerKeys;
    // Each button gets two variants, its plain text and the same text with a held-key set.
    if (request.text.contains(QChar(0x2325))) {
        for (QAbstractButton* b : box.buttons()) {
            installClickVariants(b, {{b->text(), {}}, {b->text(), {true, false, false}}});
            // Runs on every click of the button and overwrites answerKeys with what
            // keysHeldByMenu() reports at that moment.
            QObject::connect(b, &QAbstractButton::clicked, &box, [&answerKeys] { answerKeys = keysHeldByMenu(); });
        }
    }
    releaseHeldKeys();
    box.exec();
    // Without the ⌥ sign in the text, answerKeys is still the default-built value.
    holdKeysUntilNextPress(answerKeys);
    // A box closed without a button gives null, and so 0. Null cancel or alternate pointers never
    // match, because pressed is checked first.
    QAbstractButton* pressed = box.clickedButton();
    if (pressed && pressed == action)
        return 1;
    if (pressed && pressed == cancel)
        return 2;
    if (pressed && pressed == alternate)
        return 3;
    return 0;
}

void QtDialogs::plainMessage(const QString& text)
{
    // No icon and an empty title; the owner is the active window, if there is one.
    QMessageBox box(ownerWindow(nullptr));
    box.setWindowTitle(QString());
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

// For example ("/tmp/notes", "txt") gives "/tmp/notes.txt". "/tmp/notes.v2" and an existing folder
// come back unchanged, because only the file name is checked for a dot, not the folders above it.
QString WithDefaultSuffix(const QString& path, const QString& suffix)
{
    const QFileInfo info(path);
    if (suffix.isEmpty() || info.isDir() || info.fileName().contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + suffix;
}

QString QtDialogs::choose(const ChooserSpec& request)
{
    QFileDialog dlg(ownerWindow(nullptr), request.title, request.startFolder);
    dlg.setWindowModality(Qt::ApplicationModal);
    dlg.setLabelText(QFileDialog::LookIn, QString());
    switch (request.kind) {
    case ChooserSpec::Kind::OpenFile:
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
        break;
    case ChooserSpec::Kind::SaveFile:
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        // The chooser asks before a chosen file is replaced, as every desktop
        // save dialog does: callers delete a chosen file without asking again.
        if (!request.suggestedName.isEmpty())
            dlg.selectFile(request.suggestedName);
        dlg.setDefaultSuffix(request.defaultSuffix);
        break;
    case ChooserSpec::Kind::Folder:
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    // Folder choosers show only directories, so filters are not applied to them.
    if (!request.nameFilters.isEmpty() && request.kind != ChooserSpec::Kind::Folder)
        dlg.setNameFilters(request.nameFilters);
    // Cancelling, or accepting with nothing selected, gives the empty string that Dialogs::choose
    // promises.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    // Only the first selection is used. It is made absolute, as Dialogs::choose promises.
    return QFileInfo(dlg.selectedFiles().constFirst()).absoluteFilePath();
}

// Each request is recorded before whileShown runs, so the observer finds the current box at
// boxes.last().
int ScriptedDialogs::messageBox(const MessageBoxSpec& request)
{
    boxes.append(request);
    if (whileShown)
        whileShown();
    return answers.isEmpty() ? 0 : answers.takeFirst();
}

void ScriptedDialogs::plainMessage(const QString& text)
{
    plainMessages.append(text);
    if (whileShown)
        whileShown();
}

QString ScriptedDialogs::choose(const ChooserSpec& request)
{
    choosers.append(request);
    if (whileShown)
        whileShown();
    // Example: paths {"out", "out2"}, suffix "txt", out.txt exists, no replace answers queued.
    // "out.txt" goes into replaceQuestions and is refused, then "out2.txt" is returned if it does
    // not exist.
    while (!paths.isEmpty()) {
        // An empty queued path stands for a cancel and gets no suffix.
        const QString path = request.kind == ChooserSpec::Kind::SaveFile && !paths.first().isEmpty()
                                 ? WithDefaultSuffix(paths.takeFirst(), request.defaultSuffix)
                                 : paths.takeFirst();
        // Only save choosers check whether the file exists; open and folder answers are returned
        // as queued.
        if (request.kind != ChooserSpec::Kind::SaveFile || path.isEmpty() || !QFileInfo::exists(path))
            return path;
        // The save chooser's own question before replacing a file: "no" goes
        // back to the chooser, which takes the next queued path.
        replaceQuestions.append(path);
        // A missing answer counts as "no", just like false.
        if (!replaceAnswers.isEmpty() && replaceAnswers.takeFirst())
            return path;
    }
    // The queue ran out and every path was refused, so the result is a cancel.
    return QString();
}

// whileShown is dropped too, so a callback tied to an earlier test's state does not run again.
void ScriptedDialogs::clear()
{
    answers.clear();
    paths.clear();
    boxes.clear();
    choosers.clear();
    plainMessages.clear();
    replaceAnswers.clear();
    replaceQuestions.clear();
    whileShown = nullptr;
}

} // namespace platform
