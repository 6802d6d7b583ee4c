#include "Dialogs.h"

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
Dialogs* g_dialogs = nullptr;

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
    return g_dialogs ? *g_dialogs : qtDialogs();
}

void Dialogs::setInstance(Dialogs* d)
{
    g_dialogs = d;
}

int QtDialogs::messageBox(const MessageBoxSpec& spec)
{
    QMessageBox box;
    box.setWindowTitle(QString());
    box.setIcon(toQtIcon(spec.icon));
    box.setText(spec.text);
    box.setWindowModality(Qt::ApplicationModal);
    QAbstractButton* action = box.addButton(spec.action.isEmpty() ? QStringLiteral("OK") : spec.action,
                                            QMessageBox::AcceptRole);
    QAbstractButton* cancel = nullptr;
    QAbstractButton* alternate = nullptr;
    if (!spec.alternate.isEmpty())
        alternate = box.addButton(spec.alternate, QMessageBox::DestructiveRole);
    if (!spec.cancel.isEmpty()) {
        cancel = box.addButton(spec.cancel, QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
    }
    box.setDefaultButton(qobject_cast<QPushButton*>(action));
    box.exec();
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
    QMessageBox box;
    box.setWindowTitle(QString());
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

QString QtDialogs::choose(const ChooserSpec& spec)
{
    QFileDialog dlg(nullptr, spec.title, spec.startFolder);
    dlg.setWindowModality(Qt::ApplicationModal);
    dlg.setLabelText(QFileDialog::LookIn, QString());
    switch (spec.kind) {
    case ChooserSpec::Kind::OpenFile:
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
        break;
    case ChooserSpec::Kind::SaveFile:
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        // Replacing an existing file is the caller's question to ask.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
        if (!spec.suggestedName.isEmpty())
            dlg.selectFile(spec.suggestedName);
        break;
    case ChooserSpec::Kind::Folder:
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    if (!spec.nameFilters.isEmpty() && spec.kind != ChooserSpec::Kind::Folder)
        dlg.setNameFilters(spec.nameFilters);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return QFileInfo(dlg.selectedFiles().constFirst()).absoluteFilePath();
}

int ScriptedDialogs::messageBox(const MessageBoxSpec& spec)
{
    boxes.append(spec);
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

QString ScriptedDialogs::choose(const ChooserSpec& spec)
{
    choosers.append(spec);
    if (whileShown)
        whileShown();
    return paths.isEmpty() ? QString() : paths.takeFirst();
}

void ScriptedDialogs::clear()
{
    answers.clear();
    paths.clear();
    boxes.clear();
    choosers.clear();
    plainMessages.clear();
    whileShown = nullptr;
}

} // namespace platform
