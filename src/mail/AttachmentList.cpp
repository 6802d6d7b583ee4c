#include "AttachmentList.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace mail {

AttachmentList::AttachmentList(QWidget* parent) : QWidget(parent), m_list(new QListWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    setFocusProxy(m_list);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setDragDropMode(QAbstractItemView::NoDragDrop);
    // Drops are handled here, not by the list's own item moves.
    m_list->viewport()->setAcceptDrops(true);
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { Q_EMIT doubleClicked(); });
}

void AttachmentList::setRows(const QStringList& names)
{
    m_list->clear();
    for (int k = 0; k < names.size(); ++k) {
        auto* item = new QListWidgetItem(names[k], m_list);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setData(Qt::UserRole, QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')));
    }
}

int AttachmentList::rowCount() const
{
    return m_list->count();
}

QString AttachmentList::rowText(int row) const
{
    const QListWidgetItem* item = m_list->item(row);
    return item ? item->text() : QString();
}

QString AttachmentList::rowIndexText(int row) const
{
    const QListWidgetItem* item = m_list->item(row);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

QList<int> AttachmentList::selectedRows() const
{
    QList<int> rows;
    for (int k = 0; k < m_list->count(); ++k)
        if (m_list->item(k)->isSelected())
            rows.append(k);
    return rows;
}

int AttachmentList::firstSelectedRow() const
{
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

void AttachmentList::setRowSelected(int row, bool selected)
{
    if (QListWidgetItem* item = m_list->item(row))
        item->setSelected(selected);
}

QRect AttachmentList::rowRect(int row) const
{
    QListWidgetItem* item = m_list->item(row);
    return item ? m_list->visualItemRect(item) : QRect();
}

QWidget* AttachmentList::mouseArea() const
{
    return m_list->viewport();
}

bool AttachmentList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* e = static_cast<QDragEnterEvent*>(event);
        if (e->mimeData()->hasUrls()) {
            e->acceptProposedAction();
            Q_EMIT dragEntered();
        }
        return true;
    }
    case QEvent::DragMove:
        static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
        return true;
    case QEvent::DragLeave:
        Q_EMIT dragLeft();
        return true;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        e->acceptProposedAction();
        Q_EMIT dropped(e->mimeData()->urls());
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QListWidgetItem* item = m_list->itemAt(e->position().toPoint());
        if (item && pressHook && pressHook(m_list->row(item)))
            return true;
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace mail
