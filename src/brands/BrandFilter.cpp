/*
 * Builds the brand filter popup's rows from the table's names and picks the row that a choice code
 * selects; ChoiceMemo goes the other way, turning the selected row into a code that
 * FairePopMarques can take again once the rows are rebuilt.
 */
#include "BrandFilter.h"

#include "BrandTable.h"
#include "core/Localisation.h"
#include "core/TextPieces.h"

namespace brands {

namespace {
QString label(const QString& text) { return Fncts::MenuLabEt(text, true, 2); }
} // namespace

FilterRows FairePopMarques(const QStringList& TabMarques, const QString& wantedLabel)
{
    const QString wanted = Fncts::MenuLabEt(wantedLabel, false, 2);
    // Negative: counted from the end, -1 the last row.
    int v = -1;
    if (wanted.startsWith(QStringLiteral("  "))) {
        const QChar c = wanted.back();
        // With five brand rows and the three fixed ones (eight rows), "  2" gives v = -3 and row
        // 5, "Toutes marques"; a last character that is no digit gives -1, the last row.
        v = -1 - (c.isDigit() ? c.digitValue() : 0);
    }
    FilterRows f;
    for (const QString& name : TabMarques) {
        if (IsBase(name))
            continue;
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            v = int(f.rows.size());
        f.rows.append(label(name));
    }
    f.rows << label(Localisation::Txt_TtesMarques()) << label(Localisation::Txt_AucnMarques())
           << label(QStringLiteral("⦻ ") + Localisation::Txt_IgnrMarques());
    const int count = int(f.rows.size());
    f.selected = v >= 0 ? v : count + v;
    // A code pointing above the first row (a hand-edited preference): no condition.
    if (f.selected < 0)
        f.selected = count - 1;
    return f;
}

QString ChoiceMemo(int lastRow, int selectedRow, const QString& selectedRowLabel)
{
    const int d = lastRow - selectedRow;
    if (lastRow < 0 || selectedRow < 0 || d == 0)
        return QString();
    if (d == 1 || d == 2)
        return QStringLiteral("  ") + QString::number(d);
    return selectedRowLabel;
}

} // namespace brands
