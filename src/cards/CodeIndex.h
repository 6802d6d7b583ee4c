#pragma once
// How many cards hold each value of one column (client codes, access
// identifiers), letter case ignored, kept beside the table. A card's code is
// made unique over every other card's at each save: with 100,000 cards a scan
// of the column costs more than writing the card, while a look-up here tells
// at once that a value is free, which it nearly always is.
//
// The counts are by a 64-bit key of the case-folded value, so two values
// equal apart from letter case share a key; two different values may too
// (rarely): a count above zero only says that the column must be scanned to
// be sure, never that the value is taken.
#include <QHash>
#include <QList>
#include <QString>

namespace cards {

class CodeIndex {
public:
    // The key of Value with letter case ignored as QString::compare does it.
    static quint64 KeyOf(const QString& Value);

    // A value enters or leaves the column (empty values are counted as rows
    // only: they are never taken).
    void Add(const QString& Value);
    void Remove(const QString& Value);
    // The value of a row changes from Old to New.
    void Replace(const QString& Old, const QString& New);
    void Clear();
    // The column is cut to its first Keep rows. Rows past the ones counted
    // were put there past the table: cutting them off leaves the counts true.
    void CutTo(const QList<QString>& Column, qsizetype Keep);

    // An index serves a column only while it has counted every row of it:
    // once the column has changed by other means than the table's own
    // routines (a row too many or too few), the index is given up for good,
    // and the column is scanned instead.
    bool Serves(const QList<QString>& Column) const { return !m_lost && m_rows == Column.size(); }
    // Serves, and gives the index up when it does not; the table's routines
    // ask this before changing the column.
    bool Follows(const QList<QString>& Column);

    // Values of the column that share Value's key.
    qint32 CountLike(const QString& Value) const { return m_counts.value(KeyOf(Value), 0); }

private:
    QHash<quint64, qint32> m_counts;
    qsizetype m_rows = 0;
    bool m_lost = false;
};

} // namespace cards
