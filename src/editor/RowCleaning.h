#pragma once
// What the establishment and person rows of the card window hold, as plain
// values: the cleaning of each typed or pasted cell, the address state of an
// establishment, the reading of pasted lines and birth dates. No control here.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

namespace editor {

// ---- Row layouts -----------------------------------------------------------------
// Establishments: 0 name, 1 street, 2 second line, 3 postcode, 4 city, 5 country,
// 6 GPS; hidden 7 address state, 8 unused.
namespace ets {
inline constexpr int kColumns = 9;
inline constexpr int kLastTyped = 6; // columns 0..6 are typed and stored
inline constexpr int kGps = 6;
inline constexpr int kAddrState = 7;
inline const QString kDesignWidths = QStringLiteral("2*,*,*,60,2*,60,40,0,0");
} // namespace ets
// Persons: 0 function, 1 first name, 2 last name, 3 phone, 4 mobile, 5 e-mail,
// 6 birth date text; hidden 7 date id in the card table's birth dates ("-1":
// none yet), 8 index of the row's working slot, 9 unused.
namespace pers {
inline constexpr int kColumns = 10;
inline constexpr int kLastTyped = 5; // columns 0..5 are typed and stored
inline constexpr int kEmail = 5;
inline constexpr int kBirthDate = 6;
inline constexpr int kDateId = 7;
inline constexpr int kSlot = 8;
inline const QString kDesignWidths = QStringLiteral("60,*,*,110,110,*,90,0,0,0");
} // namespace pers

// Neither list grows past this many rows, by a click or by a paste.
inline constexpr int kMaxRows = 1000;
// A cell of a card holds at most this many characters (e-mail addresses excepted).
inline constexpr int kCellMaxLength = 60;

// The three characters that may stand before a GPS position or an e-mail address.
bool IsMarker(QChar c);

// ---- Cleaning of a cell ---------------------------------------------------------------
// The establishment name: the card's file name is made of it, so only file-name
// characters stay (accents folded), blanks, "." and "#" squashed and trimmed.
QString CleanEtsName(const QString& Text);
// Street, second line, postcode, city, country: 60 characters on one line, blanks
// squashed and trimmed; with PasEspVill the city takes hyphens for blanks.
QString CleanEtsAddress(int Column, const QString& Text, bool PasEspVill);
// The GPS cell, judged once cleaned as a one-line cell (control characters
// made blanks first, geo::GpsControlsAsBlanks): a text that names a position
// (cards::GpsPositionOf) in the stored coordinate form, its marker kept; any
// other text (empty, a lone marker, "n/a", "48,85") cleaned and otherwise as
// typed, cut to 60 characters and further back if the cut would name a
// position. Cleaning its own result changes nothing.
QString CleanEtsGps(const QString& Text);
// Any typed establishment cell 0..6 (the GPS cell as CleanEtsGps has it);
// other columns come back unchanged.
QString CleanEtsCell(int Column, const QString& Text, bool PasEspVill);

// Function, names and (without PasSepTel) phones: 60 characters on one line.
QString CleanPersText(const QString& Text);
// Phones with PasSepTel: the digits without blanks, dots, commas, semicolons,
// no-break spaces or hyphens.
QString CleanPersPhone(const QString& Text, bool PasSepTel);
// The e-mail cell: a leading marker (blanks before it allowed) stays, the
// rest keeps only address characters (letter case kept); never cut.
QString CleanPersEmail(const QString& Text);
// Any typed person cell 0..5; other columns come back unchanged.
QString CleanPersCell(int Column, const QString& Text, bool PasSepTel);

// True when the cleaned text differs from the typed one (letter case ignored).
bool CleaningChanged(const QString& Typed, const QString& Cleaned);

// ---- Address state of an establishment --------------------------------------------------
// Columns 1..5 of a row, joined by TAB.
QString EtsAddress(const QStringList& Cells);
// State 'o' (coordinates belong to this address) or 'c' (changed since), a TAB,
// then the address.
QString AddressStateText(QChar State, const QStringList& Cells);
// The state after the edit of an address cell ended: 'c' and the new address
// when it differs from the one the state holds (letter case ignored), else the
// state unchanged.
QString AddressStateAfterEdit(const QString& State, const QStringList& Cells);
// True when the state draws the red frame on the GPS cell.
bool AddressChangedMark(const QString& State);

// ---- Pasting ----------------------------------------------------------------------------
// The lines of a clipboard text: with Shift the whole text is one line whose
// line ends are field separators; one final empty line is dropped; an empty
// text is one empty line.
QStringList PasteLines(const QString& Clip, bool Shift);
// The fields of a pasted line: " TAB " counts as one TAB.
QStringList PasteFields(const QString& Line);
// Cells 0..7 of an establishment row made from a pasted line, cleaned as typed
// cells, with the state 'o' and the address.
QStringList PastedEtsRow(const QStringList& Fields, bool PasEspVill);
// Cells 0..5 of a person row made from a pasted line, cleaned as typed cells.
QStringList PastedPersCells(const QStringList& Fields, bool PasSepTel);
// True when a pasted row must beep: fields 1..Count (missing ones empty) joined
// by TAB differ from the row's cells 0..Count-1 (letter case ignored).
bool PastedRowChanged(const QStringList& Fields, const QStringList& Cells, int Count);

// ---- Birth dates ----------------------------------------------------------------------------
// A pasted birth date read with the date positions in force; invalid when the
// field is empty or no date. No time: 12:00:00. A two-digit year that would lie
// after Today is read in the 1900s.
QDateTime ReadPastedBirthDate(const QString& Field, const QDate& Today);
// The text of column 6: the date alone in the order NoFormDate, "" for none.
QString BirthDateText(const QDateTime& Date, int NoFormDate);
// The sort key of a birth date: "zz" for none, else yyyy-MM-dd.
QString BirthDateSortKey(const QDateTime& Date);

// ---- Card fields ------------------------------------------------------------------------------
// The values of a card's multi-value field, one per row: field j (from 1) of
// the TAB-split text belongs to row j - 2, so a text of k rows splits into
// k + 1 fields ("" splits into none).
QStringList MultiValues(const QString& Field);
// The rows' values as one multi-value field: each after a TAB.
QString JoinMultiValues(const QStringList& Values);
// Seven multi-value fields of one card (empty for a card number out of range).
using RowFields = std::array<QString, 7>;
RowFields CardRowFields(const std::array<const QList<QString>*, 7>& Arrays, qint32 Card);

// ---- Numbers of the hidden columns ---------------------------------------------------------
// A whole number written as plain decimal text; false for anything else.
bool ReadRowNumber(const QString& Text, qint32& Value);

} // namespace editor
