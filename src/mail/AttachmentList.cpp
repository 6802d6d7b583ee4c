/*
 * Wraps the program's shared platform::ListBox in a widget with no margins and fits it to the
 * attachments. setRows fills a name column and a zero-width index column, and the accessors read
 * the cells back. Mouse presses are passed to pressHook. Double presses and dropped local files
 * become this widget's own signals. An event filter on the list's viewport reports drags entering
 * and leaving, and it takes over only drops that hold a URL that is not a local file, which the
 * list itself would not deliver.
 */
#include "AttachmentList.h"

#include "platform/ListBox.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QVBoxLayout>

#include <algorithm>

namespace mail {

namespace {
constexpr int kNameColumn = 0;
constexpr int kIndexColumn = 1;
} // namespace

AttachmentList::AttachmentList(QWidget* parent) : QWidget(parent), m_list(new platform::ListBox(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    setFocusProxy(m_list);

    m_list->setColumns({QString(), QString()});
    m_list->setHeadingVisible(false);
    m_list->setHeadingSortable(false);
    m_list->setColumnWidthsText(QStringLiteral("*,0"));
    // A maximum width of 0 keeps the index column out of sight, while its cells still hold each
    // row's index for rowIndexText.
    m_list->setColumnMaxWidth(kIndexColumn, 0);
    m_list->setColumnType(kNameColumn, platform::ListBox::CellType::Plain);
    m_list->setColumnAlignment(kNameColumn, Qt::AlignLeft);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setAcceptFileDrops(true);

    // cellPressed returns true to take the press. With no pressHook set, every press falls through
    // to the list's normal selection.
    m_list->cellPressed = [this](int row, int, int, int) { return pressHook && pressHook(row); };
    connect(m_list, &platform::ListBox::doublePressed, this, [this] { Q_EMIT doubleClicked(); });
    connect(m_list, &platform::ListBox::filesDropped, this, [this](const QStringList& paths) {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        Q_EMIT dropped(urls);
    });
    // The overlay follows the drag; the list itself accepts and delivers the files.
    m_list->viewport()->installEventFilter(this);
}

void AttachmentList::setRows(const QStringList& names)
{
    m_list->removeAllRows();
    for (int k = 0; k < names.size(); ++k)
        m_list->addRow({names[k], QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'))});
}

int AttachmentList::rowCount() const
{
    return m_list->rowCount();
}

QString AttachmentList::rowText(int row) const
{
    return m_list->cellText(row, kNameColumn);
}

QString AttachmentList::rowIndexText(int row) const
{
    return m_list->cellText(row, kIndexColumn);
}

QList<int> AttachmentList::selectedRows() const
{
    return m_list->selectedRows();
}

int AttachmentList::firstSelectedRow() const
{
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

void AttachmentList::setRowSelected(int row, bool selected)
{
    m_list->setRowSelected(row, selected);
}

QRect AttachmentList::rowRect(int row) const
{
    // A row out of range gives an empty QRect, so the model is never asked for an index that does
    // not exist.
    if (row < 0 || row >= m_list->rowCount())
        return {};
    return m_list->visualRect(m_list->model()->index(row, kNameColumn));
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
    case QEvent::DragEnter:
        if (static_cast<QDragEnterEvent*>(event)->mimeData()->hasUrls())
            Q_EMIT dragEntered();
        break;
    case QEvent::DragLeave:
        Q_EMIT dragLeft();
        break;
    case QEvent::Drop: {
        // The shared list hands on local files only; a link or any other item
        // that is no file must still reach the window, which refuses it aloud.
        auto* e = static_cast<QDropEvent*>(event);
        const QList<QUrl> urls = e->mimeData()->urls();
        // A drop with no URLs, or with local files only, falls through so the list delivers it
        // through filesDropped. Returning true here keeps the list from seeing this drop as well.
        if (!urls.isEmpty() && std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return !u.isLocalFile(); })) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
            Q_EMIT dropped(urls);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace mail
