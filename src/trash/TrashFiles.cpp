#include "TrashFiles.h"

#include "app/App.h"
#include "cards/TextFiles.h"
#include "core/FolderItems.h"
#include "mainwin/WinMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace trash {

namespace {
std::function<void(const QString&)>& stepHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}
} // namespace

void FileStepDone(const QString& Step)
{
    if (stepHook())
        stepHook()(Step);
}

void SetFileStepHookForTests(std::function<void(const QString& Step)> Hook) { stepHook() = std::move(Hook); }

bool SamePlace(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

bool Inside(const QString& Folder, const QString& Ancestor)
{
    return Fncts::InsideFolder(Folder, Ancestor);
}

bool WriteNewFile(const QString& To, const QByteArray& Bytes)
{
    return !cards::EntryExists(To) && cards::WriteWholeFile(To, Bytes) && cards::IsRegularEntry(To);
}

bool CopyWhole(const QString& From, const QString& To)
{
    QByteArray bytes;
    return cards::IsRegularEntry(From) && !cards::EntryExists(To) && Fncts::ReadRegularFile(From, bytes) &&
           WriteNewFile(To, bytes);
}

Beside BesideIn(const QString& Folder)
{
    const QDir dir(Folder);
    return {[dir](const QString& name) { return cards::IsRegularEntry(dir.filePath(name)); },
            [dir](const QString& name) {
                QByteArray head;
                if (!cards::IsRegularEntry(dir.filePath(name)) || !Fncts::ReadRegularFile(dir.filePath(name), head, kHeadBytes))
                    head.clear();
                return head;
            }};
}

void RemoveStrayMarks(const QString& TrashFolder)
{
    if (TrashFolder.isEmpty())
        return;
    const QFileInfoList items = QDir(TrashFolder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QSet<QString> cardFiles; // the names of the ".txt" files, without it
    for (const QFileInfo& fi : items)
        if (fi.fileName().endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
            cardFiles.insert(fi.fileName().chopped(4));
    for (const QFileInfo& fi : items) {
        const QString owner = MarkedFileBase(fi.fileName());
        if (!owner.isEmpty() && !cardFiles.contains(owner) && cards::IsRegularEntry(fi.filePath()))
            QFile::remove(fi.filePath());
    }
}

void EnableMenus(mainwin::WinMain& w)
{
    if (App* a = App::instance())
        a->EnableMenuBoutons(false);
    else
        w.EnableButtons(false);
}

} // namespace trash
