#pragma once
// A precise 5 ms timer on the UI thread whose ticks tell how long the thread
// was kept from its event loop, shared by the benchmarks.
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <vector>

namespace benchutil {

using Clock = std::chrono::steady_clock;

inline double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

class Ticker {
public:
    Ticker()
    {
        m_ticks.reserve(1 << 20);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { m_ticks.push_back(Clock::now()); });
    }
    void start() { m_timer.start(); }
    void stop() { m_timer.stop(); }

    struct Gap {
        double ms = 0;
        Clock::time_point from, to; // the two ticks
    };
    // The longest gap between two ticks around [from, to]: from the last tick
    // at or before `from` to the first one at or after `to`; inside: between
    // the ticks within [from, to] only.
    Gap longestGap(Clock::time_point from, Clock::time_point to, bool inside = false) const
    {
        auto first = std::lower_bound(m_ticks.begin(), m_ticks.end(), from);
        auto last = std::upper_bound(m_ticks.begin(), m_ticks.end(), to); // one past
        if (!inside) {
            if (first != m_ticks.begin() && (first == m_ticks.end() || *first > from))
                --first;
            if (last != m_ticks.end() && (last == m_ticks.begin() || *(last - 1) < to))
                ++last;
        }
        Gap g;
        for (auto it = first; it < last && it + 1 < last; ++it)
            if (ms(*(it + 1) - *it) > g.ms)
                g = {ms(*(it + 1) - *it), *it, *(it + 1)};
        return g;
    }

    // How long after t the first tick came (the thread's wait from t on).
    double waitFrom(Clock::time_point t) const
    {
        const auto it = std::lower_bound(m_ticks.begin(), m_ticks.end(), t);
        return it == m_ticks.end() ? 0 : ms(*it - t);
    }

private:
    QTimer m_timer;
    std::vector<Clock::time_point> m_ticks;
};

} // namespace benchutil
