/*
 * Checks preference values against the card table and the main window's card list, and returns
 * usable values without showing anything. The type checks clean a TAB-separated list and then make
 * room in app.DiffTypes for the types that cards carry. The sort-key check reads the keys from the
 * window, sets each column's direction, and writes back either those keys or the default order.
 * The port and socket checks are plain set tests.
 */
#include "ValueChecks.h"

#include "cards/CardTable.h"
#include "cards/TextFilters.h"
#include "core/Flags.h"
#include "core/TextCleaning.h"
#include "prefs/PrefsTarget.h"

#include <cstdlib>

namespace prefs {

namespace {

bool containsType(const QStringList& list, const QString& type)
{
    return list.contains(type, Fncts::AlocaleProg);
}

} // namespace

QStringList CtrlDiffTypesA(const QString& Text)
{
    QStringList entries = Text.split(QLatin1Char('\t'));
    // The index moves on only when an entry is kept, because removeAt shifts the next entry into
    // place i.
    for (qsizetype i = 0; i < entries.size();) {
        QString t = cards::EpurSaufCarAutoris(entries.at(i), true);
        t = Fncts::PurgeTexte(t, 3, QStringLiteral("\\ #"), QString(), false, true);
        t = cards::PurgeSep(t, true, true);
        if (t.isEmpty()) {
            entries.removeAt(i);
            continue;
        }
        entries[i] = t;
        ++i;
    }
    // Duplicates are looked for before the count is checked. An empty text splits into one empty
    // entry, which the loop above removes, leaving an empty list.
    for (qsizetype i = 0; i + 1 < entries.size(); ++i)
        for (qsizetype j = i + 1; j < entries.size(); ++j)
            if (entries.at(i).compare(entries.at(j), Fncts::AlocaleProg) == 0)
                return {};
    if (entries.size() > 6)
        return {};
    // Six entries get past the refusal above and lose their sixth here: a TAB-separated a to f
    // keeps a to e.
    while (entries.size() > 5)
        entries.removeLast();
    return entries;
}

bool CtrlDiffTypesB(AppProperties& app, const QStringList& CardTypes)
{
    QStringList used;
    QStringList missing;
    for (const QString& type : CardTypes) {
        // A card without a type (a new card left untyped, an imported line)
        // would put a segment without caption in the place of a type in use
        // elsewhere; those cards are found with no type chosen, as every card
        // of a type outside the list.
        if (type.isEmpty())
            continue;
        if (containsType(app.DiffTypes, type)) {
            if (!containsType(used, type))
                used.append(type);
        } else if (!containsType(missing, type)) {
            missing.append(type);
        }
    }
    bool placed = false;
    // Each placed type is added to used, so a later missing type cannot take its place. Example:
    // DiffTypes A,B,C,D,E and cards A,X,Y give used A and missing X,Y. Y takes B's place, then X
    // takes C's, giving A,Y,X,D,E. When all five types are in use, the missing type stays out.
    for (qsizetype m = missing.size() - 1; m >= 0; --m) {
        const QString& type = missing.at(m);
        if (app.DiffTypes.size() < 5) {
            app.DiffTypes.append(type);
            used.append(type);
            placed = true;
            continue;
        }
        for (int pos = 0; pos < 5; ++pos) {
            if (containsType(used, app.DiffTypes.at(pos)))
                continue;
            app.DiffTypes[pos] = type;
            used.append(type);
            placed = true;
            break;
        }
    }
    return placed;
}

bool CtrlDiffTypesB(AppProperties& app, const cards::CardTable& table)
{
    // A FinFiches of -1 gives no cards, and a FinFiches past the end of the type column is held to
    // its size.
    const qsizetype count = qBound<qsizetype>(0, qsizetype(table.FinFiches) + 1, table.CP_Type.size());
    return CtrlDiffTypesB(app, table.CP_Type.mid(0, count));
}

void VrifLBFichSort(PrefsMainWindowTarget& win)
{
    QList<qint8> keys = win.LBFichSortCols();
    if (keys.size() != 9) {
        keys.clear();
    } else {
        for (int p = 0; p < 9; ++p) {
            const int k = keys.at(p);
            const int column = std::abs(k);
            bool faulty = column < 1 || column > 9;
            for (int q = p + 1; !faulty && q < 9; ++q)
                faulty = std::abs(int(keys.at(q))) == column;
            if (faulty) {
                keys.clear();
                break;
            }
            win.setCardListSortDirection(column - 1, k > 0);
        }
    }
    if (keys.isEmpty())
        keys = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    win.setLBFichSortCols(keys);
    // Example: keys starting with -3 make column 2 both the heading and the sorting column, and
    // the loop has already set it to descending.
    const int first = std::abs(int(keys.at(0))) - 1;
    win.setCardListHeadingIndex(first);
    win.setCardListSortingColumn(first);
}

int VrifPort(int Port, int Default)
{
    return Port >= 1 && Port <= 65535 ? Port : Default;
}

qint16 VrifSockType(qint16 Value, bool IsSSLType)
{
    if (IsSSLType)
        return (Value == 1 || Value == 3 || Value == 4 || Value == 5) ? Value : qint16(1);
    return (Value == 0 || Value == 1) ? Value : qint16(1);
}

} // namespace prefs
