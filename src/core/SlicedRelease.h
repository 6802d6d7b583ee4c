#pragma once
// Big things given up (a card table, a hundred thousand list rows) are freed on
// the UI thread a slice at a time between its events. Freeing them in one go
// would hold the window for a good part of a second; freeing them on a thread
// of their own, while the next job already runs, stalls that job's
// allocations (the allocator's locks and the kernel's page-table lock), which
// holds the window just the same, since it waits for the job's turn to end.
#include <functional>

namespace Fncts {

// step() frees one slice (a few thousand values at most) and returns true
// while something is left; it is called on the UI thread, between events,
// until it returns false. Callable from any thread. Without an application
// object (or once it is gone) the whole is freed at once, here.
void ReleaseInSlices(std::function<bool()> step);

// Frees, here and now, everything still waiting (a test's end, the program's).
void ReleasePendingNow();

} // namespace Fncts

namespace Fncts {

// Runs release (the freeing of one emptied buffer) on a thread of its own.
void ReleaseBufferAway(std::function<void()> release);

// For a step: takes at most n values off the end of list (a QList, a
// std::vector or any list with size() and resize()) and gives its memory back
// once it is empty. False when the list was empty already.
template <class List>
bool ReleaseSomeOf(List& list, long long n)
{
    const long long size = static_cast<long long>(list.size());
    if (size == 0) {
        // The emptied buffer itself: a big one is unmapped, which makes every
        // processor drop its address translations; the UI thread does not
        // wait for that.
        bool big = true;
        if constexpr (requires { list.capacity(); })
            big = static_cast<long long>(list.capacity()) >= 65536;
        if (big)
            ReleaseBufferAway([old = std::move(list)]() mutable { old = List(); });
        list = List();
        return false;
    }
    list.resize(size > n ? size - n : 0);
    return true;
}

} // namespace Fncts
