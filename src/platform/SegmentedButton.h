#pragma once
// A row of toggle segments, one or several selectable at once.
#include <QList>
#include <QStringList>
#include <QWidget>

class QToolButton;

namespace platform {

class SegmentedButton : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedButton(QWidget* parent = nullptr);
    void setMultiple(bool on) { m_multiple = on; }
    // Captions are shown as written: "&" is a character, not a mnemonic.
    void setSegments(const QStringList& captions);
    int segmentCount() const { return int(m_buttons.size()); }
    QString caption(int i) const;
    bool isSelected(int i) const;
    void setSelected(int i, bool on);
    void setSegmentToolTip(int i, const QString& tip);
    QToolButton* segment(int i) const { return m_buttons.value(i); }

Q_SIGNALS:
    // A user press on segment i (its state already toggled).
    void pressed(int i);

private:
    QList<QToolButton*> m_buttons;
    bool m_multiple = true;
};

} // namespace platform
