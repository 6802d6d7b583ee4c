/*
 * Keeps, for one column, a count per 64-bit key of each case-folded non-empty value, plus m_rows,
 * the number of rows counted, empty ones included. Add, Remove and Replace keep both true as rows
 * come, go or change, and CutTo drops the rows past a kept length. Once the column's size no
 * longer matches m_rows, Follows clears the counts and the index stays given up until Clear.
 */
#include "cards/CodeIndex.h"

#include <QVarLengthArray>

namespace cards {

quint64 CodeIndex::KeyOf(const QString& Value)
{
    // Codes are nearly always ASCII: folded on the stack, without an allocation.
    QVarLengthArray<char16_t, 64> folded(Value.size());
    const char16_t* s = reinterpret_cast<const char16_t*>(Value.constData());
    for (qsizetype k = 0; k < Value.size(); ++k) {
        const char16_t c = s[k];
        // A non-ASCII character sends the whole value through full case folding. An ASCII-only
        // value folds to the same text either way, so both roads give it one key.
        if (c >= 0x80) {
            const QString f = Value.toCaseFolded();
            return quint64(qHash(QStringView(f), 0));
        }
        folded[k] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    return quint64(qHash(QStringView(folded.constData(), folded.size()), 0));
}

void CodeIndex::Add(const QString& Value)
{
    ++m_rows;
    if (!Value.isEmpty())
        ++m_counts[KeyOf(Value)];
}

void CodeIndex::Remove(const QString& Value)
{
    // m_rows never goes below zero, even for a Remove with no matching Add.
    if (m_rows > 0)
        --m_rows;
    if (Value.isEmpty())
        return;
    const auto it = m_counts.find(KeyOf(Value));
    if (it == m_counts.end())
        return;
    // A key whose count falls to zero is erased, so the hash only holds values still present.
    if (--it.value() <= 0)
        m_counts.erase(it);
}

void CodeIndex::Replace(const QString& Old, const QString& New)
{
    Remove(Old);
    Add(New);
}

bool CodeIndex::Follows(const QList<QString>& Column)
{
    if (!Serves(Column) && !m_lost) {
        m_lost = true;
        m_counts.clear();
    }
    return !m_lost;
}

void CodeIndex::CutTo(const QList<QString>& Column, qsizetype Keep)
{
    // Nothing to do once the index is given up, when Keep leaves every row, or when only Keep rows
    // were ever counted.
    if (m_lost || Keep >= Column.size() || m_rows == Keep)
        return;
    // Removes only while every row is counted. For example, with 10 rows and Keep 8, rows 8 and 9
    // are removed and m_rows becomes 8.
    if (Follows(Column))
        for (qsizetype j = Keep; j < Column.size(); ++j)
            Remove(Column.at(j));
}

void CodeIndex::Clear()
{
    m_counts.clear();
    m_rows = 0;
    m_lost = false;
}

} // namespace cards
