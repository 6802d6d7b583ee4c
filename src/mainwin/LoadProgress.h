#pragma once
// The main window's progress bar while cards load: the share of card files
// read, instead of a bar that only moves.
#include <QObject>
#include <QTimer>

class QProgressBar;

namespace cards {
class CardTable;
}

namespace mainwin {

// The bar's range and value for a load that has read `read` of `total` files:
// {0, 0} (busy, no share to show) when no files are being read.
struct ProgressRange {
    int maximum = 0;
    int value = 0;
    bool operator==(const ProgressRange&) const = default;
};
ProgressRange LoadProgressOf(qint32 total, qint32 read);

// Looks at the table's load counters ten times a second and shows them on bar.
class LoadProgress : public QObject {
public:
    LoadProgress(QProgressBar* bar, const cards::CardTable& table, QObject* parent);
    void refresh(); // once, now

private:
    QProgressBar* m_bar;
    const cards::CardTable& m_table;
    QTimer m_timer;
    ProgressRange m_shown;
};

} // namespace mainwin
