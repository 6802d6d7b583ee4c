#pragma once
// The brand filter under the card list: one row per brand or qualification of
// the table, then "Toutes marques", "Aucune marque" and "⦻ Ignorer marques",
// always the last three. Rows are held in label form ("&" doubled).
//
// A choice is handed over as a code: "" ignore brands, "  1" no brand, "  2" any
// brand, or a brand's name (in label form where a row holds it).
#include <QString>
#include <QStringList>

namespace brands {

struct FilterRows {
    QStringList rows; // label form
    int selected = -1;
};

// The rows made from the table's names (base entries left out) and the row
// that the wanted choice (a code in label form, as the popup's last row holds
// it) selects: a name of the table (letter case ignored, the last one wins),
// two blanks and a digit d (the row d places above the last), anything else
// the last row.
FilterRows FairePopMarques(const QStringList& TabMarques, const QString& wantedLabel);

// The code, in label form, that keeps the current choice of a popup across a
// rebuild: lastRow - selectedRow = 0 gives "", 1 or 2 gives "  1" or "  2",
// more gives the selected row's text.
QString ChoiceMemo(int lastRow, int selectedRow, const QString& selectedRowLabel);

} // namespace brands
