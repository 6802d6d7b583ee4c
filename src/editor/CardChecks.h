#pragma once
// The checks a card goes through when the card window lets it go, as plain
// values: what the window shows goes in (CardForm), the cleaned window and the
// card's new values come out (CardCheck). Nothing here touches a control, a
// file or the card table: the window copies the cleaned form back into its
// controls, and CommitCard (CardSave.h) stores the values.
#include "cards/CardReader.h"
#include "cards/CodeIndex.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace cards {
class CardTable;
}

namespace editor {

// ---- Single values ---------------------------------------------------------------

// The card's file name made of the main establishment's name: accents folded,
// only file-name characters, blanks, "." and "#" squashed and trimmed, at most
// 60 characters, separator runs shortened. Empty when nothing usable is left.
QString CardFileNameFrom(const QString& NameCell);

// The value made unique among the other cards' values (Own, the card being
// edited, never counts; -1 for a new card): empty and free values come back
// unchanged; a taken one gets "-" and the smallest number that no other card
// holds. Letter case is ignored. The base is shortened so that the numbered
// value stays within MaxLength characters, so that cleaning it again at the
// next save leaves it as it is.
QString UniqueCode(const QString& Value, const QList<QString>& Values, qint32 Own, int MaxLength = 60);
// The same over a column of the table, its counts telling at once that a value
// is free (the column is scanned only when the counts cannot say).
QString UniqueCode(const QString& Value, const QList<QString>& Values, const cards::CodeIndex& Index, qint32 Own);
// Value numbered K as UniqueCode numbers it: "-" and K after Value, shortened
// to stay within MaxLength characters.
QString NumberedCode(const QString& Value, qint64 K, int MaxLength = 60);
// Numbered is one of the values UniqueCode may make of Value: Value itself or
// a numbered form of it.
bool SameOrNumberedCode(const QString& Numbered, const QString& Value, int MaxLength = 60);

// The index of the first card other than Own whose file name is Name, letter
// case ignored; -1 when none.
qint32 CardNamedLike(const QString& Name, const QList<QString>& Names, qint32 Own);

// The notes as the card stores them: LF line ends, runs of 14 "=" shortened,
// no trailing line end, TAB or blank. Not cut: the field cuts on leaving it.
QString NotesToStore(const QString& Text);

// A birth date's comparison text, to the second; "" for none.
QString BirthDateKey(const QDateTime& Date);

// ---- The window as values ------------------------------------------------------------

// One card window's content. Rows hold every cell of the list (establishments
// 9 columns, persons 10); missing cells read as empty.
struct CardForm {
    QString codeClient;
    bool hasType = true;   // the type popup has a selected row
    QString type;
    QString rank;
    QString siteWeb;
    QString accesId, accesCd; // the code in plain text
    QString brands;
    QString notes;
    QString reports;
    QList<QStringList> ets;
    QList<QStringList> pers;
    QList<QDateTime> workingDates; // the persons' working birth dates (TpTabDateNaiss)
    QList<qint32> releasedIds;     // ids of persons deleted in the window (TpDateIdSupp)
    QString corrections;           // ListCorrigAuto

    bool operator==(const CardForm&) const = default;
};

// What the rows are empty of: columns 0..6 of an establishment, 0..5 of a person.
bool EtsRowEmpty(const QStringList& Cells);
bool PersRowEmpty(const QStringList& Cells);
// A new card's window that holds nothing worth keeping (type and rank do not count).
bool FormEmpty(const CardForm& Form);

// The form card N of Table gives, as the card loading shows it (access code
// deciphered with Key, birth dates in the order NoFormDate): what a check of
// an unchanged card starts from.
CardForm FormOfCard(const cards::CardTable& Table, qint32 N, const QString& Key, int NoFormDate);

// What the checks read besides the window.
struct CheckSettings {
    QString fileName;      // the card file name formed from the main name
    qint16 noFormDate = 0; // the program-wide date order
    bool pasEspVill = false;
    bool pasSepTel = false;
    QString eol = QStringLiteral("\n"); // line end of the messages
    QString key;           // the scrambler's key
    // Labels of the corrections list.
    QString accessLabel, dateFormatLabel;
};

struct CardCheck {
    CardForm form;           // the window as it must show afterwards
    cards::ParsedCard card;  // the card's values to store (births: one per kept person)
    // Per kept person, in order: its row in the list and its birth-date slot in
    // the card table (-1: a new slot is to be made).
    QList<int> personRows;
    QList<qint32> personIds;
    bool modified = false;      // a stored value differs (always for a new card)
    bool birthsChanged = false; // a birth date or a person's slot changes
    bool mustWrite = false;     // the card file must be written (modified, or renamed)
    QStringList internalErrors; // to show, in order
};

// Runs every check over Form for card N of Table (-1: a new card).
CardCheck CheckCard(const CardForm& Form, const cards::CardTable& Table, qint32 N, const CheckSettings& S);

// The ids of card N's persons in the card table, in order (empty for none).
QList<qint32> CardPersonIds(const cards::CardTable& Table, qint32 N);

} // namespace editor
