#pragma once
// The names of the trash: the dated name a deleted card's files get in
// "@@_Trash", how a file name found there or chosen for an import is read back
// into a card name, and the free name a restored card takes.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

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
// file (TrashName, with its ".txt") to tell what it moved.
QString CardMarkName(const QString& TrashName);
inline bool NeedsCardMark(const QString& CardName) { return CardName.endsWith(QLatin1String("_$")); }

// A restore that moves the card file TrashName (with its ".txt") out of the
// trash writes a hidden note beside it before it enters the card, and removes
// it once the trashed files are gone: a restore cut short in between leaves
// it, and the next restore of that file knows which card it entered. The
// names a note of TrashName may bear, first the one a restore writes: "." and
// a digest of TrashName and ".recup", short whatever the name's length; then,
// only read and removed, the name earlier versions gave it ("." + TrashName
// without ".txt" + ".recup"), where it fits in a file name: a restore they
// cut short is still finished.
QStringList RestoreNoteNames(const QString& TrashName);
// What a note says: the card entered (its file CardName + ".txt" in the
// database folder) and the SHA-256 of the bytes written into that file, as
// 64 lower-case hexadecimal digits. No card name: no note.
struct RestoreNote {
    QString cardName;
    QByteArray digest;
};
// The note's text: "Merovant restauration", the card file's name, the digest,
// each on a line of its own.
QByteArray RestoreNoteText(const QString& CardName, const QByteArray& Written);
// The digest a note holds for the bytes Written.
QByteArray RestoreNoteDigest(const QByteArray& Written);
// A note's text read back; anything but what RestoreNoteText writes (another
// first line, a name that is not a plain card file name, a damaged digest,
// invalid UTF-8, lines more or fewer) is no note.
RestoreNote ReadRestoreNote(const QByteArray& Text);
// Whether Name is that of a hidden card mark (".….fiche") or of a restore
// note (".….recup"), whoever wrote the file.
bool IsCardMarkName(const QString& Name);
bool IsRestoreNoteName(const QString& Name);
// Name as the trash compares the names of the files beside a trashed card:
// letter case ignored, as card names are unique in any case, and composed
// (NFC), since a copy may have spelled an accent in the other Unicode form.
QString ComparableName(const QString& Name);

// What a reading of file names may look at in the folder of the files read:
// whether a file of that name lies there, and the first bytes of one ("" when
// it cannot be read). Either may be empty: nothing of that kind is looked at.
struct Beside {
    std::function<bool(const QString&)> exists;
    std::function<QByteArray(const QString&)> head;
    bool lies(const QString& name) const { return exists && exists(name); }
};
// How many bytes of a file head must hold for HoldsCard.
inline constexpr qint64 kHeadBytes = 64 * 1024;

// Whether a text reads as a card file: it begins with the header of a card
// (its first line is the client code's label, a TAB and the code) or holds the
// heading lines that part a card's sections. A revenue table does neither: its
// lines are a designation, TAB and amounts, and no designation holds a heading.
bool TextIsCard(QByteArrayView text);

// The one rule that tells a card file from a revenue table when the file's
// name (FileName, with its ".txt") would make it a table: a trashed card file
// has its mark beside it; a card trashed before the marks existed, or a card
// file of another folder, is told by its text.
bool HoldsCard(const QString& FileName, const Beside& beside);

// A file name of the trash read back. The stamp is the one at the end of the
// name, so a card whose own name holds " ##" keeps it. A base ending with "_$"
// is a trashed revenue file unless it holds a card (HoldsCard, looked at only
// through beside): it goes back with the card file of the same deletion, or
// alone as that card's revenue table.
struct TrashFileName {
    bool valid = false;   // a ".txt" name (any letter case) ending with a stamp
    QString base;         // everything before the stamp
    QString stamp;        // " ##" and the 19 characters after it
    bool holdsCard = false; // its base ends with "_$" and it holds a card all the same
    bool isRevenue() const { return valid && !holdsCard && base.endsWith(QLatin1String("_$")); }
    // The card's name: the base, without "_$" for a revenue file.
    QString cardName() const { return isRevenue() ? base.chopped(2) : base; }
    // The trash name of the card file of the same deletion.
    QString cardFile() const { return cardName() + stamp + QStringLiteral(".txt"); }
    // The trash name of the revenue file of the same deletion.
    QString revenueFile() const { return cardName() + QStringLiteral("_$") + stamp + QStringLiteral(".txt"); }
};
TrashFileName ReadTrashFileName(const QString& fileName, const Beside& beside = {});
// The card file of the same deletion as the trashed revenue file Revenue lies
// beside it, and holds a card.
bool CardFileBeside(const TrashFileName& Revenue, const Beside& beside);

// A name that may become a card's file name in the database folder: not
// empty, no "/" or "..", no leading ".", no NUL or line end.
bool RestorableName(const QString& name);

// What a restore or an import takes, found from the chosen file's name without
// its ".txt" (N) and what lies beside it: a trash name pairs the card file and
// the revenue file of one deletion by the card's name and the stamp; another
// name ending with "_$" takes the card file of that name beside it; any other
// name is a card file, with the revenue file N + "_$.txt" beside it. A file
// that holds a card (HoldsCard) is never taken for a revenue file.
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
                        const Beside& beside);

// Base, or Base followed by " ~" and the first number 1..9999 for which no
// card file of that name exists (Taken); "" when every one is taken.
QString FreeCardName(const QString& Base, const std::function<bool(const QString&)>& Taken);
// Where Name stands among the names FreeCardName tries for Base (letter case
// ignored, as for card names): 0 for Base, n for Base " ~n"; -1 for any other.
int FreeNameNumber(const QString& Base, const QString& Name);

} // namespace trash
