#pragma once
// The list file: a tab-separated UTF-8 text with CR LF line ends, a header line,
// then one line per establishment and person of each exported card, the card's
// web site on its first line only. The export writes it, the list import reads
// it, and the import start puts its header on the clipboard.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace cards {
class CardTable;
}

namespace exchange {

// How much of one side (establishments or persons) goes into the file.
enum class ListSide { All, FirstOnly, None };

// The side an answer of the export's questions asks for: 1 "Tous", 3
// "Uniquement le premier", anything else (2 "Aucun", 0 closed) none.
ListSide SideFromAnswer(int answer);

// Columns of a file with both sides, and of one with a single side.
inline constexpr int kListColumns = 15;
inline constexpr int kListColumnsOneSide = 8;

// The header line without its line end: seven titles per exported side, each
// followed by a TAB, then "Site Web".
QString ListHeader(bool withEts, bool withPers);

// The header of a file with both sides: what the import start copies.
inline QString FormatLine() { return ListHeader(true, true); }

// Called for a person whose birth-date index lies outside the table's birth
// dates: (last index of the table, the index). Its date is written empty.
using BadDateReport = std::function<void(qsizetype lastIndex, qint64 index)>;

// Appends the lines of card n (each ended by CR LF) to out; nothing when both
// sides give no line.
void AppendCardLines(QString& out, const cards::CardTable& T, qint32 n, ListSide ets, ListSide pers,
                     const BadDateReport& badDate = {});

// The whole file text for the given cards in the given order: the header and
// their lines; empty when no card gives a line (then there is nothing to write).
QString BuildListText(const cards::CardTable& T, const QList<qint32>& cards, ListSide ets, ListSide pers,
                      const BadDateReport& badDate = {});

// ---- Reading ---------------------------------------------------------------------

// A line that holds nothing but TABs and blanks counts as empty.
bool IsBlankListLine(QStringView line);

// The lines a file text keeps, in order (text with LF, CR LF or CR line ends):
// blank lines are left out everywhere; the first kept line is the header.
QStringList KeptListLines(const QString& text);

// Number of fields of a line: its TABs plus one.
int ListFieldCount(QStringView line);

// The 15 fields of a data line, numbered from 0: missing fields are empty,
// fields after the 15th are dropped.
QStringList ListFields(const QString& line);
// Field k (0..14) alone, as ListFields gives it, read in place.
QStringView ListField(QStringView line, int k);

// What reading a list file gave.
struct ListRead {
    bool ok = false;         // the file was opened and read to its end
    bool hadInvalid = false; // invalid UTF-8 bytes were dropped, one by one
    bool hadNul = false;     // NUL bytes: not a text file
    QStringList lines;       // the kept lines (KeptListLines)
    // The bytes looked at: searched for a line end, then decoded. Twice the
    // file's size at most, whatever its line ends: the read stays linear.
    qint64 scanned = 0;
};

// Reads the list file block by block, each block ending at a line end, with
// yield called between blocks so that the user interface keeps its turn even
// for a list of tens of megabytes. Anything but a regular file reads as not ok.
ListRead ReadListFile(const QString& path, const std::function<void()>& yield);

} // namespace exchange
