/*
 * Asks where the database folder is, offering to create a new folder or to pick an existing one. A
 * created folder takes the first free name, "Merovant-BdC" or "Merovant-BdC 2", "Merovant-BdC 3"
 * and so on, inside the chosen parent. The question repeats after a cancelled chooser or a failed
 * creation. It returns the folder, or an empty string for any other answer.
 */
#include "DatabaseFolder.h"

#include "core/DialogBox.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"
#include "core/TextPieces.h"
#include "platform/Services.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace mainwin {

namespace {

// Makes the folder; on failure, why (empty when the system does not say).
bool makeFolder(const QString& path, QString& why)
{
    // A missing parent is reported with ENOENT's text, and mkdir is not tried.
    const QString parent = QFileInfo(path).absolutePath();
    if (!QFileInfo(parent).isDir()) {
        why = QString::fromLocal8Bit(std::strerror(ENOENT));
        return false;
    }
    // Mode 0777 is narrowed by the process umask.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return true;
    why = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace

QString NewDatabaseFolderPath(const QString& where)
{
    QString target = QDir(where).filePath(QStringLiteral("Merovant-BdC"));
    // A dangling symlink does not exist for QFileInfo yet still blocks mkdir, so it counts as
    // taken. With "Merovant-BdC" and "Merovant-BdC 2" present, the result is "Merovant-BdC 3".
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = QDir(where).filePath(QStringLiteral("Merovant-BdC %1").arg(n));
    return target;
}

QString AskDatabaseFolder(const QString& current, QWidget* owner)
{
    const QString eol = platform::platformEol();
    for (;;) {
        Fncts::BeepNbT(1);
        const int answer = Fncts::MyDialogBox(Localisation::Txt_DabSelDossBdD(), QString(),
                                              Localisation::Btn_CreerDoss(), Localisation::Btn_Cont(),
                                              Localisation::Btn_ChoisirDoss(), 1, owner);
        if (answer == 1) {
            const QString where = Fncts::MyDialogFolder(current, Localisation::Txt_SelectCrDossBdD(), owner);
            if (where.isEmpty())
                continue; // the chooser was cancelled: the question again
            const QString target = NewDatabaseFolderPath(where);
            QString why;
            // The failure box shows the path and, when the system gives one, the reason; then the
            // question is asked again.
            if (!makeFolder(target, why)) {
                Fncts::BeepNbT(1);
                QString text = Localisation::Txt_ErrCreDoss() + eol + QLatin1Char(' ') + eol + QDir::toNativeSeparators(target);
                if (!why.isEmpty())
                    text += eol + why;
                Fncts::MyDialogBox(text, QString(), Localisation::Btn_Ok(), QString(), QString(), 3, owner);
                continue;
            }
            const QString told = Localisation::Txt_DossBdDCree();
            // The path is placed between the first and second pieces of the message text.
            Fncts::MyDialogBox(Fncts::FracTexte(told, 1) + QDir::toNativeSeparators(target) + Fncts::FracTexte(told, 2),
                               QString(), Localisation::Btn_Ok(), QString(), QString(), 0, owner);
            return target;
        }
        if (answer == 3) {
            const QString chosen = Fncts::MyDialogFolder(current, Localisation::Txt_SelectDossBdD(), owner);
            if (chosen.isEmpty())
                continue;
            return chosen;
        }
        return QString();
    }
}

} // namespace mainwin
