#include "FolderItems.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Fncts {

QString Extension_f(const QString& item, bool NoExtForFolders)
{
    if (NoExtForFolders && DossPasPack_f(item))
        return {};
    const QString name = QFileInfo(item).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot);
}

bool IsPackage_f(const QString&) { return false; }

bool DossPasPack_f(const QString& item)
{
    return !item.isEmpty() && QFileInfo(item).isDir() && !IsPackage_f(item);
}

QString NrmStgEnc(const QString& text, unsigned) { return text; }
QString Naff(const QString& text) { return text; }

QString RetDossCetApp() { return QCoreApplication::applicationDirPath(); }

} // namespace Fncts
