#include "ListSort.h"

#include "ListRows.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <thread>

namespace mainwin {

namespace {

using Row = CardListModel::Row;

bool stopped(const ListSortWork& work)
{
    return work.stop && work.stop->load(std::memory_order_relaxed);
}

// The part p of n items cut in parts pieces: [first, end).
struct Range {
    qsizetype first, end;
};
Range partOf(int p, int parts, qsizetype n)
{
    return {n * p / parts, n * (p + 1) / parts};
}

int partsFor(qsizetype n, const ListSortWork& work)
{
    return work.threads > 0 ? work.threads : ListThreads(n);
}

// Texts: each distinct text of the column goes to the part its hash names; a
// part makes its texts' collation keys with its own collator and sorts them;
// the parts' sorted lists are then merged into ranks.
std::vector<int> textRanks(const QList<Row>& rows, int column, int& count, const ListSortWork& work)
{
    const qsizetype n = rows.size();
    const int parts = std::min(partsFor(n, work), 255);
    std::vector<quint8> partOfRow(size_t(n), 0);
    if (parts > 1)
        ForEachInParts(
            parts, n,
            [&](qsizetype i) {
                partOfRow[size_t(i)] = quint8(qHash(QStringView(rows.at(i)[column])) % size_t(parts));
            },
            work);

    struct Part {
        std::vector<qsizetype> rowOf;      // a row holding each distinct text
        std::vector<QCollatorSortKey> keys; // its collation key
        std::vector<int> sorted;           // distinct texts in key order
        std::vector<int> rankOf;           // the rank of each distinct text
    };
    std::vector<Part> ps(static_cast<size_t>(parts));
    std::vector<int> local(static_cast<size_t>(n));
    RunInParts(
        parts,
        [&](int p) {
            Part& part = ps[size_t(p)];
            QHash<QStringView, int> seen;
            for (qsizetype i = 0; i < n; ++i) {
                if (partOfRow[size_t(i)] != p)
                    continue;
                if ((i & 1023) == 0 && stopped(work))
                    return;
                const QString& cell = rows.at(i)[column];
                const auto it = seen.constFind(QStringView(cell));
                if (it != seen.constEnd()) {
                    local[size_t(i)] = *it;
                    continue;
                }
                const int id = int(part.rowOf.size());
                seen.insert(QStringView(cell), id);
                part.rowOf.push_back(i);
                local[size_t(i)] = id;
            }
            seen.clear();
            const QCollator collator = ListCollator();
            part.keys.reserve(part.rowOf.size());
            for (size_t id = 0; id < part.rowOf.size(); ++id) {
                if ((id & 255) == 0 && stopped(work))
                    return;
                part.keys.push_back(collator.sortKey(rows.at(part.rowOf[id])[column]));
            }
            part.sorted.resize(part.keys.size());
            std::iota(part.sorted.begin(), part.sorted.end(), 0);
            std::sort(part.sorted.begin(), part.sorted.end(),
                      [&](int a, int b) { return part.keys[size_t(a)].compare(part.keys[size_t(b)]) < 0; });
            part.rankOf.resize(part.keys.size());
        },
        work);
    if (stopped(work))
        return {};

    // The parts' lists merged: a text's rank grows only where its key differs
    // from the one before.
    std::vector<size_t> next(size_t(parts), 0);
    const QCollatorSortKey* previous = nullptr;
    int rank = -1;
    for (;;) {
        int best = -1;
        for (int p = 0; p < parts; ++p) {
            const Part& part = ps[size_t(p)];
            if (next[size_t(p)] >= part.sorted.size())
                continue;
            if (best < 0)
                best = p;
            else {
                const Part& b = ps[size_t(best)];
                const QCollatorSortKey& bk = b.keys[size_t(b.sorted[next[size_t(best)]])];
                if (part.keys[size_t(part.sorted[next[size_t(p)]])].compare(bk) < 0)
                    best = p;
            }
        }
        if (best < 0)
            break;
        Part& part = ps[size_t(best)];
        const int id = part.sorted[next[size_t(best)]++];
        const QCollatorSortKey& key = part.keys[size_t(id)];
        if (!previous || previous->compare(key) != 0)
            ++rank;
        part.rankOf[size_t(id)] = rank;
        previous = &key;
    }
    count = rank + 1;

    std::vector<int> ranks(static_cast<size_t>(n));
    ForEachInParts(
        parts, n, [&](qsizetype i) { ranks[size_t(i)] = ps[partOfRow[size_t(i)]].rankOf[size_t(local[size_t(i)])]; },
        work);
    // A hundred thousand keys take a while to free: each part its own.
    RunInParts(parts, [&](int p) { ps[size_t(p)].keys = {}; }, work);
    return ranks;
}

// Amounts: read as signed numbers, ranked by value.
std::vector<int> amountRanks(const QList<Row>& rows, int column, int& count, const ListSortWork& work)
{
    const qsizetype n = rows.size();
    const int parts = partsFor(n, work);
    std::vector<qint64> values(static_cast<size_t>(n));
    ForEachInParts(parts, n, [&](qsizetype i) { values[size_t(i)] = ReadAmount(rows.at(i)[column]); }, work);
    if (stopped(work))
        return {};
    std::vector<qint64> distinct = values;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    count = int(distinct.size());
    std::vector<int> ranks(static_cast<size_t>(n));
    ForEachInParts(
        parts, n,
        [&](qsizetype i) {
            ranks[size_t(i)] =
                int(std::lower_bound(distinct.begin(), distinct.end(), values[size_t(i)]) - distinct.begin());
        },
        work);
    return ranks;
}

} // namespace

QList<CardListModel::SortKey> ValidSortKeys(const QList<CardListModel::SortKey>& keys)
{
    QList<CardListModel::SortKey> v;
    for (const auto& k : keys)
        if (k.column >= 0 && k.column < 10)
            v.append(k);
    return v;
}

int ListThreads(qsizetype n)
{
    if (n < 4096)
        return 1;
    // A few: the machine has other work, and the list's UI thread its own.
    return std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 4);
}

void RunInParts(int parts, const std::function<void(int)>& part, const ListSortWork& work)
{
    if (parts <= 1) {
        part(0);
        return;
    }
    std::mutex m;
    std::condition_variable ended;
    int left = parts;
    auto body = [&](int p) {
        part(p);
        const std::lock_guard lock(m);
        if (--left == 0)
            ended.notify_all();
    };
    // With a tick the calling thread only waits, ticking; without one it
    // takes the first part itself.
    std::vector<std::thread> threads;
    threads.reserve(size_t(parts));
    for (int p = work.tick ? 0 : 1; p < parts; ++p)
        threads.emplace_back(body, p);
    auto joinAll = [&] {
        for (std::thread& t : threads)
            t.join();
    };
    if (!work.tick) {
        body(0);
        joinAll();
        return;
    }
    try {
        std::unique_lock lock(m);
        while (left > 0) {
            ended.wait_for(lock, std::chrono::milliseconds(1));
            if (left == 0)
                break;
            lock.unlock();
            work.tick();
            lock.lock();
        }
    } catch (...) {
        // The parts hold references to the caller's data: they end first.
        joinAll();
        throw;
    }
    joinAll();
}

void ForEachInParts(int parts, qsizetype n, const std::function<void(qsizetype)>& item, const ListSortWork& work)
{
    RunInParts(
        parts,
        [&](int p) {
            const Range r = partOf(p, parts, n);
            for (qsizetype i = r.first; i < r.end; ++i)
                item(i);
        },
        work);
}

std::vector<int> ColumnRanks(const QList<Row>& rows, int column, int& count, const ListSortWork& work)
{
    count = 0;
    if (column == 6 || column == 7)
        return amountRanks(rows, column, count, work);
    return textRanks(rows, column, count, work);
}

ListRanks ListRanks::Reordered(const std::vector<int>& order) const
{
    ListRanks r;
    r.count = count;
    for (size_t c = 0; c < of.size(); ++c) {
        if (of[c].size() != order.size())
            continue;
        r.of[c].resize(order.size());
        for (size_t n = 0; n < order.size(); ++n)
            r.of[c][n] = of[c][size_t(order[n])];
    }
    return r;
}

std::vector<int> ListOrder(const QList<Row>& rows, const QList<CardListModel::SortKey>& keys,
                           const ListSortWork& work, ListRanks* known)
{
    const qsizetype n = rows.size();
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    const QList<CardListModel::SortKey> valid = ValidSortKeys(keys);
    if (n < 2 || valid.isEmpty())
        return order;

    // The key columns not ranked yet: several at once, one thread each (a
    // collator of its own in each); a single one on a few threads.
    ListRanks local;
    ListRanks& ranks = known ? *known : local;
    QList<int> missing;
    for (const auto& k : valid)
        if (!ranks.Known(k.column, n) && !missing.contains(k.column))
            missing.append(k.column);
    if (missing.size() == 1) {
        const int c = missing.first();
        ranks.of[size_t(c)] = ColumnRanks(rows, c, ranks.count[size_t(c)], work);
    } else if (!missing.isEmpty()) {
        const int parts = std::min(partsFor(n, work), int(missing.size()));
        ListSortWork one;
        one.stop = work.stop;
        one.threads = 1;
        ListSortWork wait = work;
        wait.threads = parts;
        RunInParts(
            parts,
            [&](int p) {
                for (qsizetype m = p; m < missing.size(); m += parts) {
                    const int c = missing[m];
                    ranks.of[size_t(c)] = ColumnRanks(rows, c, ranks.count[size_t(c)], one);
                }
            },
            wait);
    }
    if (stopped(work))
        return {};

    std::vector<int> tmp(static_cast<size_t>(n));
    std::vector<int> start;
    // Least significant key first: each counting pass is stable, so rows equal
    // on a key keep the order the less significant keys gave them.
    for (qsizetype k = valid.size() - 1; k >= 0; --k) {
        const std::vector<int>& rk = ranks.of[size_t(valid[k].column)];
        const int count = ranks.count[size_t(valid[k].column)];
        if (rk.size() != size_t(n))
            return {};
        if (count < 2)
            continue;
        const bool ascending = valid[k].ascending;
        auto slot = [&](int row) { return ascending ? rk[size_t(row)] : count - 1 - rk[size_t(row)]; };
        start.assign(size_t(count) + 1, 0);
        for (qsizetype i = 0; i < n; ++i)
            ++start[size_t(slot(int(i))) + 1];
        for (int s = 0; s < count; ++s)
            start[size_t(s) + 1] += start[size_t(s)];
        for (const int row : order)
            tmp[size_t(start[size_t(slot(row))]++)] = row;
        order.swap(tmp);
        if (work.tick)
            work.tick();
    }
    return order;
}

} // namespace mainwin
