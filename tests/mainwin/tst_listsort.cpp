// The card list's order worked out by ranks on several threads, and sorting
// in the background: the same order as a plain stable sort of the cells, and
// a result made stale by a change of the rows never shown.
#include "TestRegistry.h"
#include "TestSupport.h"
#include "mainwin/CardListModel.h"
#include "mainwin/ListRows.h"
#include "mainwin/ListSort.h"

#include <QCollator>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <numeric>

using namespace mainwin;
using Keys = QList<CardListModel::SortKey>;

namespace {

// Many ties, accents and letter case that decide only between otherwise equal
// texts, numbers inside texts, empty cells, signed amounts.
QList<CardListModel::Row> table(int n)
{
    const QStringList names{"Évry",  "evry",  "Evry", "école", "Ecole", "Lot 2",         "Lot 10",
                            "lot 2", "Zoé",   "zoe",  "Œuvre", "oeuvre", "Saint-Étienne", "saint etienne",
                            "",      "ça",    "Ca",   "cote",  "côte",  "coté",          "Côte"};
    const QStringList towns{"Brest", "brest", "Évian", "Evian", "Lyon 2", "Lyon 10", ""};
    const QStringList amounts{"", "-50", "9 000", "10 000", "0", "-1 234", "12"};
    QList<CardListModel::Row> rows;
    quint32 x = 12345;
    auto next = [&](int m) {
        x = x * 1103515245u + 12345u;
        return int((x >> 16) % quint32(m));
    };
    for (int i = 0; i < n; ++i) {
        CardListModel::Row r;
        r[0] = QStringList{"Cl", "Pr", "Dp"}.at(next(3));
        r[2] = names.at(next(int(names.size())));
        r[4] = towns.at(next(int(towns.size())));
        r[6] = amounts.at(next(int(amounts.size())));
        r[7] = amounts.at(next(int(amounts.size())));
        r[9] = QString::number(i);
        rows << r;
    }
    return rows;
}

// What the order must be: a stable sort comparing the cells themselves.
std::vector<int> plainOrder(const QList<CardListModel::Row>& rows, const Keys& keys)
{
    const QCollator collator = ListCollator();
    std::vector<int> order(size_t(rows.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int l, int r) {
        for (const auto& k : keys) {
            const QString& a = rows.at(l)[k.column];
            const QString& b = rows.at(r)[k.column];
            int c;
            if (k.column == 6 || k.column == 7) {
                const qint64 x = ReadAmount(a), y = ReadAmount(b);
                c = x < y ? -1 : (x > y ? 1 : 0);
            } else {
                c = collator.compare(a, b);
            }
            if (c != 0)
                return k.ascending ? c < 0 : c > 0;
        }
        return false;
    });
    return order;
}

QList<CardListModel::Row> rowsOf(const CardListModel& m)
{
    QList<CardListModel::Row> rows;
    for (int r = 0; r <= m.LastIndex(); ++r) {
        CardListModel::Row row;
        for (int c = 0; c < 10; ++c)
            row[c] = m.Cell(r, c);
        rows << row;
    }
    return rows;
}

QList<int> cards(const CardListModel& m)
{
    QList<int> got;
    for (int r = 0; r <= m.LastIndex(); ++r)
        got << m.CardOfRow(r);
    return got;
}

QList<int> cards(const QList<CardListModel::Row>& rows, const std::vector<int>& order)
{
    QList<int> got;
    for (const int i : order)
        got << rows.at(i)[9].toInt();
    return got;
}

} // namespace

class TestListSort : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameAsPlainStableSort_data()
    {
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<int>("threads");
        QTest::newRow("name") << Keys{{2, true}} << 1;
        QTest::newRow("name, parts merged") << Keys{{2, true}} << 3;
        QTest::newRow("name descending, parts merged") << Keys{{2, false}} << 4;
        QTest::newRow("amount") << Keys{{6, true}} << 2;
        QTest::newRow("town, name") << Keys{{4, true}, {2, true}} << 1;
        QTest::newRow("town desc, amount, name, columns at once") << Keys{{4, false}, {7, true}, {2, true}} << 3;
        QTest::newRow("every column, mixed directions")
            << Keys{{0, true}, {6, false}, {4, true}, {2, false}, {7, true}, {1, true}} << 4;
    }
    void sameAsPlainStableSort()
    {
        QFETCH(Keys, keys);
        QFETCH(int, threads);
        const QList<CardListModel::Row> rows = table(3000);
        ListSortWork work;
        work.threads = threads;
        const QList<int> want = cards(rows, plainOrder(rows, keys));
        QCOMPARE(cards(rows, ListOrder(rows, keys, work)), want);

        // Ranks kept from an earlier sort, then reordered with the rows, give
        // the same order as ranks made afresh.
        ListRanks ranks;
        QList<CardListModel::Row> sorted = rows;
        CardListModel::SortRows(sorted, {{4, true}, {2, false}, {6, true}}, {}, &ranks);
        const std::vector<int> again = ListOrder(sorted, keys, work, &ranks);
        QCOMPARE(cards(sorted, again), cards(sorted, plainOrder(sorted, keys)));
    }

    // The list job's rows: split from TAB-joined lines by the run, sorted, the
    // ranks it made kept by the model for the next sort.
    void preparedRowsKeepTheirRanks()
    {
        const QList<CardListModel::Row> rows = table(6000);
        QStringList lines;
        for (const auto& r : rows)
            lines << QStringList(r.begin(), r.end()).join(QLatin1Char('\t'));
        ListRanks ranks;
        QList<CardListModel::Row> prepared;
        for (const QString& line : std::as_const(lines)) {
            const QStringList cells = line.split(QLatin1Char('\t'));
            CardListModel::Row row;
            for (int c = 0; c < 10; ++c)
                if (!cells.value(c).isEmpty())
                    row[size_t(c)] = cells.value(c);
            prepared.append(std::move(row));
        }
        CardListModel::SortRows(prepared, {{2, true}, {4, true}}, [] {}, &ranks);
        QList<int> want = cards(rows, plainOrder(rows, {{2, true}, {4, true}}));
        QList<int> got;
        for (const auto& r : prepared)
            got << r[9].toInt();
        QCOMPARE(got, want);
        QCOMPARE(prepared.at(0)[5], QString()); // an empty cell stays empty

        CardListModel m;
        m.AppendRows(std::move(prepared), {{2, true}, {4, true}}, std::move(ranks));
        m.SortBy({{6, false}, {2, true}});
        // Equal to sorting the model's present rows plainly.
        const QList<CardListModel::Row> now = rowsOf(m);
        QCOMPARE(cards(now, plainOrder(now, {{6, false}, {2, true}})), cards(m));
    }

    // A long list sorts in the background: the rows stay as they were until the
    // order is applied in one step, the selection follows its rows.
    void backgroundSortApplied()
    {
        const QList<CardListModel::Row> rows = table(int(CardListModel::kBackgroundRows) + 1000);
        CardListModel m;
        QItemSelectionModel sel(&m);
        CardListSelection s(&m, &sel);
        m.AppendRows(QList<CardListModel::Row>(rows));
        s.SelectOnly(17);
        QSignalSpy sorted(&m, &CardListModel::rowsSorted);
        const Keys keys{{4, false}, {2, true}};
        QVERIFY(m.SortInBackground(keys));
        QVERIFY(m.SortPending());
        QCOMPARE(m.CardOfRow(0), 0); // nothing moved yet
        QVERIFY(sorted.wait(10000));
        QVERIFY(!m.SortPending());
        QCOMPARE(cards(m), cards(rows, plainOrder(rows, keys)));
        QCOMPARE(m.CardOfRow(s.SelectedRowIndex()), 17);
        QVERIFY(!m.SortInBackground(keys)); // already in that order
    }

    // A change of the rows (or another order) while the helper works: its
    // result is dropped, never shown, and the order asked last is made from
    // the rows as they are then.
    void staleResultDropped_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("applied"); // background orders applied afterwards
        QTest::newRow("cell edited") << "edit" << 1;
        QTest::newRow("row removed") << "remove" << 1;
        QTest::newRow("row added") << "add" << 1;
        QTest::newRow("another heading") << "other" << 1;
        QTest::newRow("sorted at once") << "sortBy" << 0;
        QTest::newRow("list emptied") << "clear" << 0;
    }
    void staleResultDropped()
    {
        QFETCH(QString, change);
        QFETCH(int, applied);
        CardListModel m;
        m.AppendRows(table(int(CardListModel::kBackgroundRows) + 1000));
        Keys keys{{2, true}, {4, true}};
        QSignalSpy laidOut(&m, &QAbstractItemModel::layoutChanged);
        QSignalSpy sorted(&m, &CardListModel::rowsSorted);
        QVERIFY(m.SortInBackground(keys));
        QThread::msleep(300); // the helper ends and posts its result meanwhile, most likely
        if (change == "edit") {
            m.SetCell(5, 2, QStringLiteral("Zzz"));
        } else if (change == "remove") {
            m.RemoveRow(0);
        } else if (change == "add") {
            m.AddRow(QStringLiteral("Cl"));
            m.SetCell(m.LastIndex(), 9, QStringLiteral("99999"));
        } else if (change == "other") {
            keys = {{6, true}, {2, true}, {4, true}};
            QVERIFY(m.SortInBackground(keys));
        } else if (change == "sortBy") {
            keys = {{4, false}};
            m.SortBy(keys);
        } else {
            m.RemoveAllRows();
        }
        const int layoutsBefore = int(laidOut.size());
        QTRY_VERIFY_WITH_TIMEOUT(!m.SortPending(), 10000);
        QTest::qWait(50);
        QCOMPARE(int(sorted.size()), applied);
        QCOMPARE(int(laidOut.size()) - layoutsBefore, applied);
        const QList<CardListModel::Row> now = rowsOf(m);
        std::vector<int> same(size_t(now.size()));
        std::iota(same.begin(), same.end(), 0);
        QCOMPARE(cards(now, same), cards(now, plainOrder(now, keys)));
    }

    // The model goes while its helper works: the helper is stopped first.
    void modelDeletedWhileSorting()
    {
        auto* m = new CardListModel;
        m->AppendRows(table(int(CardListModel::kBackgroundRows) + 1000));
        QVERIFY(m->SortInBackground({{2, false}}));
        delete m;
        QTest::qWait(50); // nothing left to deliver to
    }
};

MEROVANT_TEST(TestListSort)
#include "tst_listsort.moc"
