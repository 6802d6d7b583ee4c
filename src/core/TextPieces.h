#pragma once
// Small text services around the user-interface texts: cutting a text at its
// "¿%" placeholders, and turning a value into a caption where "&" marks a
// keyboard shortcut, and back.
#include <QString>

namespace Fncts {

// The placeholder of the user-interface texts: U+00BF followed by "%".
inline const QString kPlaceholder = QStringLiteral(u"\u00BF%");

// Part PartNo (from 1) of Text cut at its placeholders: a text with n marks has
// n + 1 parts. Outside 1..n+1: the internal-error box and an empty string, so
// that the caller goes on with an empty piece.
QString FracTexte(const QString& Text, int PartNo);

// ToCaption: every "&" doubled so that none marks a shortcut. Back: every "&&"
// made single again. ObjectType 0 to 3 are known (the brand filter uses 2);
// another type gives the internal-error box and the text unchanged.
QString MenuLabEt(const QString& Text, bool ToCaption, int ObjectType);

} // namespace Fncts
