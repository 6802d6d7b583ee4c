#pragma once
// Small helpers shared by the revenue tests.
#include "revenue/RevenueTable.h"

#include <QStringList>

namespace revenuetest {

inline revenue::RevenueTable built(const QString& text, int year, bool masqValNul = false, int posTot = 1)
{
    revenue::RevenueTable t;
    t.MasqValNul = masqValNul;
    t.PosTotChiAff = qint16(posTot);
    t.FaireListeChiAff(text, year);
    return t;
}

// The table as lines of TAB-joined cells, the total line written "T".
inline QStringList rowsOf(const revenue::RevenueTable& t)
{
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells = t.rowCells(r);
        if (t.isTotalRow(r))
            cells[0] = QStringLiteral("T");
        out << cells.join(QLatin1Char('\t'));
    }
    return out;
}

inline QString lines(std::initializer_list<const char*> l)
{
    QStringList out;
    for (const char* s : l)
        out << QString::fromUtf8(s);
    return out.join(QLatin1Char('\n'));
}

} // namespace revenuetest
