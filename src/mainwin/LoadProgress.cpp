/*
 * A timer polls the card table's load counters every 100 ms, turns them into a bar range and value
 * with LoadProgressOf, and sets the bar only when that pair changes.
 */
#include "LoadProgress.h"

#include "cards/CardTable.h"

#include <QProgressBar>

namespace mainwin {

ProgressRange LoadProgressOf(qint32 total, qint32 read)
{
    if (total <= 0)
        return {};
    // The count read is clamped into 0..total: total 50, read 60 gives {50, 50}.
    return {int(total), int(std::clamp(read, qint32(0), total))};
}

LoadProgress::LoadProgress(QProgressBar* bar, const cards::CardTable& table, QObject* parent)
    : QObject(parent), m_bar(bar), m_table(table)
{
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &LoadProgress::refresh);
    m_timer.start();
}

void LoadProgress::refresh()
{
    const ProgressRange now = LoadProgressOf(m_table.loadFilesTotal, m_table.loadFilesRead);
    // An unchanged pair leaves the bar alone on each tick.
    if (now == m_shown)
        return;
    m_shown = now;
    m_bar->setRange(0, now.maximum);
    m_bar->setValue(now.value);
}

} // namespace mainwin
