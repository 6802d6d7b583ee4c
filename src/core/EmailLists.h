#pragma once
// Comma-separated e-mail address lists: separators, display names, checks.
// Address characters are ASCII only; their tests ignore letter case.
#include <QString>

namespace Fncts {

// Puts the separators of a list into one form: blanks collapsed, one blank
// dropped at each end, blanks around "," dropped; with DropEmpty, empty entries
// and a leading or trailing "," go; with Spaced, entries are joined by " , ".
QString SepEmailsVirg(const QString& Liste, bool DropEmpty, bool Spaced);

// Normalises every entry of a list: "Name <address>" becomes
// "\"Name\" <address>" (the name's "\" and double quotes escaped), or the bare
// address with AddressOnly or when nothing precedes "<"; an entry it cannot
// read becomes "#"; an entry without angle brackets stays as it is. A blank
// next to a "," is kept, so " , " separators stay. Running it on its own result
// changes nothing: a name already quoted and escaped is not escaped again.
QString VrifLabelEmail(const QString& Liste, bool AddressOnly);

// A display name as a mail header writes it: in double quotes, its "\" and
// double quotes escaped (a name already written so is not escaped again).
QString QuotedDisplayName(const QString& Name);

// True when the list holds ExpectedCount addresses (0: one or more, empty
// entries ignored; otherwise empty entries count) and every one is well formed.
bool ValidEmails(const QString& Liste, int ExpectedCount);

} // namespace Fncts
