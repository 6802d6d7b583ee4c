#pragma once
// The text of the deleted-cards window: one block per trashed card file,
// newest first, then a closing separator:
//
//   SEP EOL name EOL card text EOL   (per block)
//   SEP EOL                          (once, at the end)
//
// SEP is three lines of 52 "=" joined by EOL, the platform line end; the card
// text is the file's text without its final line feeds. The blocks are kept
// in a map beside the text (where each starts, which file it shows), so that
// a card whose notes hold the separator cannot forge a block: the restore and
// the erasing go by the map, never by searching the text for separators.
#include <QDateTime>
#include <QList>
#include <QString>

#include <string>
#include <vector>

namespace trash {

struct TrashBlock {
    QString name;        // the trash file's name, with its ".txt"
    qsizetype start = 0; // index of its separator in the text
    qsizetype length = 0;
};

class DeletedCardsText {
public:
    DeletedCardsText() { clear(); }

    static QString Eol();
    static QString Sep();                    // CeSepDatas
    static qsizetype SepLength() { return Sep().size(); } // LgCeSepDatas
    // One block: SEP EOL Name EOL the card text without its final LF EOL.
    static QString Block(const QString& Name, const QString& CardText);

    const QString& text() const { return m_text; }
    const QList<TrashBlock>& blocks() const { return m_blocks; }

    // No block: the separator and a line end.
    void clear();
    // Puts the block of a trashed card file in front (the newest deletion).
    void prepend(const QString& Name, const QString& CardText);
    // The block whose name line or card text holds position Start (a
    // selection of Length characters); -1 when a bare caret, a separator or
    // the closing separator.
    int blockAt(qsizetype Start, qsizetype Length) const;
    // The block of the trash file Name (letter case ignored); -1 for none.
    int blockNamed(const QString& Name) const;
    // Takes block i out: its name line, its card text and the next separator
    // go, so that its own separator heads the block that follows.
    void erase(int i);
    // Where the name line of block i starts (after its separator and EOL).
    qsizetype nameStart(int i) const;

    // The next occurrence of Needle at or after From, letter case and accents
    // ignored, as [*FoundAt, *FoundAt + *FoundLength) in the text; false when
    // none.
    bool find(const QString& Needle, qsizetype From, qsizetype* FoundAt, qsizetype* FoundLength) const;

private:
    void foldIfNeeded() const;
    QString m_text;
    QList<TrashBlock> m_blocks;
    // The folded text (UTF-8) and, per folded byte, the index in m_text of
    // the character it comes from; made again after each change.
    mutable std::string m_folded;
    mutable std::vector<qsizetype> m_origin;
    mutable bool m_foldDirty = true;
};

// One file of the trash as the window lists it.
struct TrashListing {
    QString name;
    QString path;
    QDateTime modified;
};

// The files of the trash folder that get a block, oldest first: visible
// ".txt" files (any letter case, no link, no leading ".") whose name ends with
// a stamp; a trashed revenue file (a card's name, "_$", the stamp, and no card
// mark beside it) is left out while the card file of the same deletion lies
// beside it, since it goes back with that card.
QList<TrashListing> ListTrash(const QString& TrashFolder);

// The text of a trashed file as read (NUL shown as U+FFFD).
QString TrashCardText(const QString& Path);
// The text of a trashed file as its block shows it: a revenue file alone is
// headed by the name of the card whose revenue table it is.
QString TrashBlockText(const QString& Path);

// The whole window text read from the trash folder (LireTsFichsSupp), once
// its stray marks and notes are gone (RemoveStrayMarks); an empty folder path
// gives the separator alone.
DeletedCardsText ReadDeletedCards(const QString& TrashFolder);

} // namespace trash
