#pragma once
// What the preferences and SMTP settings windows decide without any control:
// the live filters of their fields, the cleaning of the web access lines, the
// pairing of renamed card types and the change list handed to the main
// window's preferences-change job. Every function takes and returns values.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace prefswin {

// ---- Number fields of the batch run ------------------------------------------------
// The text a batch field must show: leading zeros dropped ("007" → "7"), an
// empty text read as "0", a value below Min or above Max replaced by that bound.
// Beep tells whether the user hears of the correction (a bound replaced the
// value); dropping zeros is silent. Returns Text itself when nothing changes.
QString BatchFieldText(const QString& Text, int Min, int Max, bool* Beep);
// The leading whole number of a text, 0 when it has none ("+3" → 3, "--" → 0).
int LeadingInt(const QString& Text);

// ---- Web access first lines ----------------------------------------------------------
// Live cleaning: no TAB, no more than one empty line in a row, no empty line at
// the end. Returns Text itself when only its line-end forms would change.
QString HtAcsFieldText(const QString& Text);
// The stored form: LF line ends, no empty line, no final line end.
QString HtAcsStoredText(const QString& Text);

// ---- Card type fields -----------------------------------------------------------------
// A type field's text: folded to plain letters, only the characters a card
// file name allows, then no blank, TAB, "\" or "#", at most 3 characters.
QString TypeFieldText(const QString& Text);

// Renamed types, paired field by field: each of the five fields pairs the type it
// showed at opening (OldFields) with what it holds now (NewFields), when the old
// type is gone from the new list and the new one was not in the old list. An
// emptied field deletes its type and pairs with nothing; a type that only moved
// to another field is left alone. Letter case is ignored, as in every type
// comparison of the program.
struct TypePairs {
    QStringList oldTypes; // disappeared
    QStringList newTypes; // their replacements, same length
};
TypePairs PairRenamedTypes(const QStringList& OldFields, const QStringList& NewFields);

// The open card's type after a renaming: its replacement when it was renamed,
// else the type itself (a deleted type stays until the user changes it).
QString RenamedType(const QString& Type, const TypePairs& Pairs);

// ---- The change list ----------------------------------------------------------------------
// ThrPt1 and ThrPt2 for the preferences-change job: the type pairs, then the
// previous date order (empty when it stays), then "Tout-Relancer" and the new
// folder's path (both empty when the folder stays). Two TABs: nothing to do.
struct ChangeList {
    QString ThrPt1;
    QString ThrPt2;
    bool isEmpty() const { return ThrPt1 == QLatin1String("\t\t"); }
};
ChangeList BuildChangeList(const TypePairs& Pairs, int OldDateOrder, bool DateChanged, const QString& NewFolder);

// Whether two database folder paths name the same folder.
bool SameFolder(const QString& A, const QString& B);

// ---- SMTP settings fields ----------------------------------------------------------------
// Server, user name: one line, no TAB or control character, at most 60
// characters. The sender loses commas as well.
QString SmtpLineText(const QString& Text, bool Sender);
// The password: one line, no TAB or control character, never cut.
QString SmtpPasswordText(const QString& Text);
// The signature: no TAB or control character, line ends kept, at most 300.
QString SignatureText(const QString& Text);
// The port field: the leading number as decimal text; a negative value becomes
// 25; a value above 65535 is refused and Previous comes back.
QString PortFieldText(const QString& Text, const QString& Previous);
// TLS version code (IsSSLType) or connection mode field: the value when it is
// allowed, else "1".
QString SockTypeFieldText(const QString& Text, bool IsSSLType);
// The sender as stored: a well-formed "Name <address>" normalised, anything
// malformed kept as typed.
QString SenderStoredText(const QString& Text);
// The signature after the window closed: LF line ends, no final line end.
QString SignatureStoredText(const QString& Text);

// ---- Other values ----------------------------------------------------------------------------
// Rows of the KML rank popup: "5☆" … "1☆", "⦻".
QStringList RankRows();
// The row showing Rank (0 to 5); row 0 when no row does.
int RankRowFor(int Rank);
// The rank a row text stands for: "⦻" 0, "3☆" 3.
int RankOfRowText(const QString& Row);
// The pictogram list from a clipboard text: every line end a TAB.
QString PictKmlClipboardToTabs(const QString& Clipboard);

// A phone number without blanks, ".", ",", ";", no-break spaces and "-".
QString PhoneWithoutSeparators(const QString& Phone);
// A town with its blanks turned into "-".
QString TownWithoutSpaces(const QString& Town);

// Where the preferences window opens: 30 below the main window's top and
// centred on it, kept on the first screen (10 above its bottom edge).
QPoint PrefsWindowPlace(const QRect& Main, const QSize& Own, const QSize& Screen);

} // namespace prefswin
