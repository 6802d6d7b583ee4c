#pragma once
// Checks of preference values that need more than a range: the card types list,
// the card list's sort keys and the SMTP server values. None of them shows a
// message; each returns a usable value or an empty list and lets its caller
// decide what the user sees.
#include "prefs/AppProperties.h"

#include <QStringList>

class PrefsMainWindowTarget;
namespace cards {
class CardTable;
}

namespace prefs {

// Cleans a TAB-separated list of card types: each entry through the file-name
// character filter, then cut to 3 characters without blanks, "#", "\" or
// control characters; empty entries go. Returns the cleaned types, or an empty
// list when the text is refused: no type left, two equal types (letter case
// ignored) or more than six types. A list of six loses its sixth.
QStringList CtrlDiffTypesA(const QString& Text);

// Makes room in app.DiffTypes for the types that cards carry but the list
// lacks (CardTypes: the type of every card, in card order). A missing type is
// appended while the list holds fewer than five, else it takes the first of the
// first five places whose type no card uses; the missing types are placed from
// the last seen to the first. True when at least one type was placed.
bool CtrlDiffTypesB(AppProperties& app, const QStringList& CardTypes);
// The same over the cards 0..FinFiches of the card table.
bool CtrlDiffTypesB(AppProperties& app, const cards::CardTable& table);

// Validates the card list's sort keys and applies them: nine keys naming each
// of the columns 0..8 once (column + 1, negative for descending) set each
// column's direction; any other list becomes 1..9. The heading index and the
// sorting column become the first key's column.
void VrifLBFichSort(PrefsMainWindowTarget& win);

// An SMTP port from 1 to 65535 as it is; anything else gives Default.
int VrifPort(int Port, int Default);

// IsSSLType: the TLS version code, one of 1, 3, 4, 5; else the connection mode,
// 0 or 1. A value outside its set gives 1.
qint16 VrifSockType(qint16 Value, bool IsSSLType);

} // namespace prefs
