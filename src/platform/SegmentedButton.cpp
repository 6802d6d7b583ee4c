/*
 * Builds a segmented control from a horizontal row of checkable tool buttons, one per caption.
 * setSegments throws away any earlier buttons and makes new ones. Each button's click handler
 * remembers its own index. In single-selection mode it unchecks the other buttons, and in either
 * mode it then emits pressed with that index. The accessors accept any index and treat one outside
 * the row as "no segment".
 */
#include "SegmentedButton.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace platform {

SegmentedButton::SegmentedButton(QWidget* parent) : QWidget(parent)
{
    // Zero margins and spacing make the buttons touch, so the row reads as one control.
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
}

void SegmentedButton::setSegments(const QStringList& captions)
{
    // Calling setSegments again replaces the row instead of adding to it.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QToolButton(this);
        // A caption is a user's word (a card type may be "R&D"), not a mnemonic.
        b->setText(QString(captions.at(i)).replace(QLatin1Char('&'), QLatin1String("&&")));
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Each button is named after the widget plus its index, so a widget named "kind" gets
        // "kind0", "kind1" and so on.
        b->setObjectName(objectName() + QString::number(i));
        // Qt has already toggled the button when clicked fires, so on is its new state. Pressing a
        // checked segment in single mode unchecks it and clears nothing else, which can leave no
        // segment selected.
        connect(b, &QToolButton::clicked, this, [this, i](bool on) {
            if (!m_multiple && on)
                for (int j = 0; j < m_buttons.size(); ++j)
                    if (j != i)
                        m_buttons[j]->setChecked(false);
            Q_EMIT pressed(i);
        });
        layout()->addWidget(b);
        m_buttons.append(b);
    }
}

QString SegmentedButton::caption(int i) const
{
    // Undoes the doubling done by setSegments, so a button showing "R&&D" reads back as "R&D".
    return i >= 0 && i < m_buttons.size() ? m_buttons[i]->text().replace(QLatin1String("&&"), QLatin1String("&"))
                                          : QString();
}

bool SegmentedButton::isSelected(int i) const { return i >= 0 && i < m_buttons.size() && m_buttons[i]->isChecked(); }

void SegmentedButton::setSelected(int i, bool on)
{
    if (i >= 0 && i < m_buttons.size())
        m_buttons[i]->setChecked(on);
}

void SegmentedButton::setSegmentToolTip(int i, const QString& tip)
{
    if (i >= 0 && i < m_buttons.size())
        m_buttons[i]->setToolTip(tip);
}

} // namespace platform
