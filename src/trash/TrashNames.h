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

// A card whose own name ends with "_$" gets a trash name that reads as a
// revenue file's: its deletion leaves this hidden mark beside the trashed card
// file (TrashName, with its ".txt") to tell what it moved. Trash folders of
// earlier versions hold no marks: there such a name is a revenue file.
QString CardMarkName(const QString& TrashName);
inline bool NeedsCardMark(const QString& CardName) { return CardName.endsWith(QLatin1String("_$")); }

// A file name of the trash read back. The stamp is the one at the end of the
// name, so a card whose own name holds " ##" keeps it. A base ending with "_$"
// is a trashed revenue file, never a card, unless the card mark lies beside
// it (Exists tells whether a file of the given name lies in the trash; none:
// no mark is looked for): it goes back with the card file of the same
// deletion, or alone as that card's revenue table.
struct TrashFileName {
    bool valid = false;   // a ".txt" name (any letter case) ending with a stamp
    QString base;         // everything before the stamp
    QString stamp;        // " ##" and the 19 characters after it
    bool markedCard = false; // the card mark lies beside it
    bool isRevenue() const { return valid && !markedCard && base.endsWith(QLatin1String("_$")); }
    // The card's name: the base, without "_$" for a revenue file.
    QString cardName() const { return isRevenue() ? base.chopped(2) : base; }
    // The trash name of the card file of the same deletion.
    QString cardFile() const { return cardName() + stamp + QStringLiteral(".txt"); }
    // The trash name of the revenue file of the same deletion.
    QString revenueFile() const { return cardName() + QStringLiteral("_$") + stamp + QStringLiteral(".txt"); }
};
TrashFileName ReadTrashFileName(const QString& fileName,
                                const std::function<bool(const QString&)>& Exists = nullptr);

// A name that may become a card's file name in the database folder: not
// empty, no "/" or "..", no leading ".", no NUL or line end.
bool RestorableName(const QString& name);

// What a restore or an import takes, found from the chosen file's name without
// its ".txt" (N) and what lies beside it (Exists tells whether a file of the
// given name lies in the chosen file's folder): a trash name pairs the card
// file and the revenue file of one deletion by the card's name and the stamp;
// another name ending with "_$" takes the card file of that name beside it;
// any other name is a card file, with the revenue file N + "_$.txt" beside it.
struct RestorePlan {
    QString cardFile;     // file name of the card file, in the chosen file's folder; "" for none
    QString revenueFile;  // file name of its revenue file there; "" for none
    QString base;         // the card's name before the free-name search
    // A trashed revenue file without its card file: it goes back alone, as
    // the revenue table of the card named base (cardFile is "").
    bool revenueAlone = false;
    // A trashed card file: its name ends with a stamp.
    bool trashed = false;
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
