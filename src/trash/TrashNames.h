#pragma once
// The names of the trash: the dated name a deleted card's files get in
// "@@_Trash", how a file name found there or chosen for an import is read back
// into a card name, and the free name a restored card takes.
#include <QDateTime>
#include <QString>

#include <functional>

namespace trash {

// " ##" and the local date and time in SQL form, every ":" (and "/") made "'":
// " ##2025-03-07 09'05'41", always 22 characters.
QString TrashStamp(const QDateTime& when);
// The trash name of a card file (Base = the card's name) or of a revenue file
// (Base = the card's name followed by "_$").
inline QString NomFichCorb(const QString& Base, const QString& Stamp) { return Base + Stamp + QStringLiteral(".txt"); }

// A file name of the trash read back: the name before the stamp, and whether
// the file is the revenue file of a trashed card (its base ends with "_$" and
// the card file of the same deletion lies beside it).
struct TrashFileName {
    bool valid = false;   // a ".txt" name (any letter case) ending with a stamp
    QString base;         // everything before " ##"
    QString stamp;        // " ##" and the 19 characters after it
};
TrashFileName ReadTrashFileName(const QString& fileName);

// A name that may become a card's file name in the database folder: not
// empty, no "/" or "..", no leading ".", no NUL or line end.
bool RestorableName(const QString& name);

// What a restore or an import takes, found from the chosen file's name without
// its ".txt" (N) and what lies beside it (Exists tells whether a file of the
// given name lies in the chosen file's folder).
struct RestorePlan {
    QString cardFile;     // file name of the card file, in the chosen file's folder
    QString revenueFile;  // file name of its revenue file there; "" for none
    QString base;         // the card's name before the free-name search
};
// ChiAffBeside: the revenue file named N + "_$.txt" in a subfolder "@@_ChiAff"
// of the chosen file's folder, when the operation copies and it exists ("" for
// none); it wins over the names of the table.
RestorePlan PlanRestore(const QString& chosenFileName, const QString& N, const QString& ChiAffBeside,
                        const std::function<bool(const QString&)>& Exists);

// Base, or Base followed by " ~" and the first number 1..9999 for which no
// card file of that name exists (Taken); "" when every one is taken.
QString FreeCardName(const QString& Base, const std::function<bool(const QString&)>& Taken);

} // namespace trash
