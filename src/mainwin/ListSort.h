#pragma once
// The card list's order worked out on a few threads: each key column turned
// into whole-number ranks (French collation keys made once per distinct text,
// each thread with its own collator; amounts read as numbers), then the rows
// ordered by those ranks with stable counting passes. The result is the order a
// stable sort comparing the cells would give.
#include "CardListModel.h"

#include <atomic>
#include <functional>
#include <vector>

namespace mainwin {

struct ListSortWork {
    // Called every millisecond or so by the calling thread while helpers work,
    // so that a cooperative worker can hand the baton back. It may throw: the
    // helpers are stopped and joined before the exception goes on.
    std::function<void()> tick;
    // Set by another thread to give up; the result is then empty.
    const std::atomic<bool>* stop = nullptr;
    // Threads to use; 0 chooses from the number of rows.
    int threads = 0;
};

// The keys that name a column of cells (0 to 9).
QList<CardListModel::SortKey> ValidSortKeys(const QList<CardListModel::SortKey>& keys);

// The threads worth using for n rows: one for small lists, a few for large ones.
int ListThreads(qsizetype n);

// Runs part(0) … part(parts - 1) on that many threads and returns once all have
// ended; one part runs directly on the calling thread.
void RunInParts(int parts, const std::function<void(int)>& part, const ListSortWork& work);

// Runs item(i) for every i in [0, n), the range cut in parts pieces, one
// thread each (as RunInParts).
void ForEachInParts(int parts, qsizetype n, const std::function<void(qsizetype)>& item, const ListSortWork& work);

// The rank of each row's cell in column, in the list's order (equal texts,
// and texts the collator holds equal, share a rank); count receives the number
// of ranks. Empty when stopped.
std::vector<int> ColumnRanks(const QList<CardListModel::Row>& rows, int column, int& count,
                             const ListSortWork& work = {});

// The rows' indices in the order given by keys (valid columns only), most
// significant first, ties kept in their present order. Empty when stopped.
// With ranks, the columns it knows are not ranked again, and those ranked are
// added to it (for the rows in their present order).
std::vector<int> ListOrder(const QList<CardListModel::Row>& rows, const QList<CardListModel::SortKey>& keys,
                           const ListSortWork& work = {}, ListRanks* ranks = nullptr);

} // namespace mainwin
