#pragma once
// What the copy buttons of the establishment and person lists put on the
// clipboard, and the "mailto:" address list of the e-mail button, as plain
// values built from the rows' cells.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace editor {

// ---- Copy ---------------------------------------------------------------------------
// The cleaning of a copied row text, Sep being TAB or LF:
// A removes every "(" … ")" span (an unmatched "(" stops it);
QString CopyDropBrackets(QString Text);
// B turns every blank before a separator into the separator alone;
QString CopyDropBlankBeforeSep(QString Text, QChar Sep);
// C squashes runs of blanks and of separators and trims both at the ends.
QString CopySquash(const QString& Text, QChar Sep);

// The text of one row (cells 0..6, markers still in), without its terminator;
// empty when nothing is left after the cleaning.
QString EtsRowCopyText(const QStringList& Cells, bool Tabul, bool PremCol);
QString PersRowCopyText(const QStringList& Cells, bool Tabul, bool PremCol);

// The clipboard text (LF line ends) of the selected rows of each list, or
// nothing when a requested list gives no text (or neither list is requested).
std::optional<QString> CopyText(const QList<QStringList>& EtsRows, const QList<QStringList>& PersRows,
                                bool CopiEts, bool CopiPers, bool Tabul, bool PremCol);

// ---- Mail to the selected persons -----------------------------------------------------
// The address of an e-mail cell without any marker character.
QString EmailWithoutMarkers(const QString& Cell);
// One recipient: "Company - First Last" (or what of it is there) quoted as a
// mail header quotes a display name, a blank and the address in angle brackets;
// the bare address when there is no name at all.
QString MailRecipient(const QString& Company, const QString& FirstName, const QString& LastName,
                      const QString& Address);
// "mailto:" and the recipients joined by "," as one percent-encoded component.
QUrl MailtoUrl(const QStringList& Recipients);

} // namespace editor
