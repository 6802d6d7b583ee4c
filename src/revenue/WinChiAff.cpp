/*
 * Window for the current card's revenue table. It builds a RevenueTable from the card's text,
 * mirrors it into an editable list, and sends every edit, sort, drag and button press through the
 * table and the revenue action functions. The list is then brought back in line with showTable.
 * Only one window exists at a time, reached through g_instance. Saving writes the table with
 * SauvChiAff and then refreshes the card's two revenue cells in the main list.
 * InstallRevenueWindow connects the main window's revenue port to this single instance.
 */
#include "WinChiAff.h"

#include "app/App.h"
#include "revenue/ClickVariants.h"
#include "app/MenuBar1.h"
#include "cards/TextFiles.h"
#include "core/AppQuit.h"
#include "core/WindowHelpers.h"
#include "core/Fncts.h"
#include "core/ListColours.h"
#include "core/ListFont.h"
#include "mainwin/ListRows.h"
#include "mainwin/WinMain.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "platform/Services.h"
#include "prefs/FontCache.h"
#include "revenue/RevenueActions.h"
#include "revenue/RevenueSave.h"
#include "revenue/RevenueText.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace revenue {

namespace {

// The open window, or null. ShowWindow reuses it, and the destructor clears it only while it still
// points to this window.
WinChiAff* g_instance = nullptr;

// The list's widths at creation: the designation column, then one year column.
const QString kDesignWidths = QStringLiteral("100,80");

void beep1() { Fncts::BeepNbT(1); }

bool darkList(const QWidget& list) { return Fncts::DarkList(list); }

// The revenue list: the shared list control, whose empty space under the last
// row carries on the rows' stripes.
class RevenueList : public platform::ListBox {
public:
    using platform::ListBox::ListBox;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        platform::ListBox::paintEvent(e);
        const int rows = rowCount();
        // The bands start at the bottom of the last row, or at the top when there is no row. The
        // row index then continues from rowCount, so the stripes keep alternating.
        int top = rows > 0 ? rowViewportPosition(rows - 1) + rowHeight(rows - 1) : 0;
        // The band height is at least 1, so top always advances and the loop ends.
        const int height = qMax(1, defaultRowHeight());
        const bool dark = darkList(*this);
        // As wide as the columns, like the rows above.
        const int last = columnCount() - 1;
        // With no column the width is 0 and nothing is painted.
        const int width = last >= 0 ? columnViewportPosition(last) + columnWidth(last) : 0;
        QPainter p(viewport());
        for (int row = rows; top < viewport()->height() && width > 0; ++row, top += height)
            if (const std::optional<QColor> c = RevenueRowColour(false, row, dark))
                p.fillRect(QRect(0, top, width, height), *c);
    }
};

QPushButton* sideButton(const char* name, const QString& caption, const QString& helpTag, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(26, 20);
    b->setToolTip(helpTag);
    return b;
}

} // namespace

std::optional<QColor> RevenueRowColour(bool totalLine, int row, bool dark)
{
    return Fncts::ListRowColour(row, dark, totalLine);
}

QRect CheckedRevenueRect(const QRect& stored, const QSize& minimum, const QSize& screen, const QRect& fallback)
{
    // The stored rectangle is kept only when it fits the minimum size and the screen; otherwise
    // the fallback is used.
    return Fncts::StoredRectFits(stored, minimum, screen) ? stored : fallback;
}

// ---------------------------------------------------------------- the form

WinChiAff::WinChiAff(mainwin::WinMain& main, QWidget* parent) : MvDocWindow(parent), m_main(main)
{
    setObjectName(QStringLiteral("WinChiAff"));
    // Closing destroys the window; the destructor then clears g_instance, so the next ShowWindow
    // creates a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    g_instance = this;
    _CreateControls0();
    InstallRevenueClickVariants(this);
    connect(&AppEnabling(), &WindowsEnabling::enableButtonsRequested, this, [this](bool) { EnableButtons(); });
}

WinChiAff::~WinChiAff()
{
    if (g_instance == this)
        g_instance = nullptr;
}

WinChiAff* WinChiAff::instance() { return g_instance; }

WinChiAff* WinChiAff::ShowWindow(mainwin::WinMain& main)
{
    WinChiAff* w = g_instance ? g_instance : new WinChiAff(main);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void WinChiAff::_CreateControls0()
{
    setWindowTitle(Localisation::Txt_ChiAffTitr());
    setMaximumSize(32000, 32000);
    setMenuBar(AppMenus().build(this));

    // The form's size is the content's, under the menu bar.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("WinChiAffContent"));
    central->setMinimumSize(kRevenueDesignSize);
    setCentralWidget(central);

    // The list's place: left 20, top 14, growing with the window; the button
    // row 5 pixels under it and 20 above the bottom edge.
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(20, 14, 20, 20);
    v->setSpacing(5);
    m_list = new RevenueList(central);
    m_list->setObjectName(QStringLiteral("ListboxChiAff"));
    m_list->setMinimumSize(60, 30);
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setRowsDraggable(true);
    m_list->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_list->setHeadingsText(Localisation::ListChiAff_TitreCol());
    v->addWidget(m_list, 1);

    m_revelFich = sideButton("PushButtRevelFich", QStringLiteral("⊡"), Localisation::Btn_RevelFich_HT(), central);
    m_revelFich->setFocusPolicy(Qt::NoFocus);
    m_addCol = sideButton("PushButtAddCol", QStringLiteral("||"), Localisation::Btn_AddCol_HT(), central);
    m_chAfWM = sideButton("PushButtChAfWM", QStringLiteral("☰"), Localisation::Btn_AffWM_HT(), central);
    m_chAfWM->setFocusPolicy(Qt::NoFocus);
    m_chFichCP = sideButton("PushButtChFichCP", QString::fromUcs4(U"\U0001D348", 1), Localisation::Btn_OuvFich_HT(),
                            central);
    m_del = sideButton("PushButtDelChiAff", QStringLiteral("-"), Localisation::Btn_Del_HT(), central);
    m_add = sideButton("PushButtAddChiAff", QStringLiteral("+"), Localisation::Btn_Add_LcolDef_HT(), central);
    // Hidden; it only reports the card, total line and sort column when it is pressed.
    m_debug = new QPushButton(QStringLiteral("Butt Debug"), central);
    m_debug->setObjectName(QStringLiteral("PushButtDebug"));
    m_debug->setVisible(false);

    auto* row = new QHBoxLayout;
    row->setSpacing(3);
    row->addWidget(m_revelFich);
    row->addWidget(m_addCol);
    row->addStretch(1);
    row->addWidget(m_chAfWM);
    row->addWidget(m_chFichCP);
    row->addWidget(m_del);
    row->addWidget(m_add);
    v->addLayout(row);

    // The corner that takes the focus to end a cell edit, top right.
    m_canvFocus = new QWidget(central);
    m_canvFocus->setObjectName(QStringLiteral("CanvFocus"));
    // ClickFocus only: saveTable gives it the focus in code, which ends a cell edit open in the
    // list.
    m_canvFocus->setFocusPolicy(Qt::ClickFocus);
    m_canvFocus->setAttribute(Qt::WA_TranslucentBackground);
    m_canvFocus->setGeometry(kRevenueDesignSize.width() - 20, 0, 20, 20);
    Fncts::SetCtrlLocks(m_canvFocus, Fncts::LockRight | Fncts::LockTop);

    setTabOrder(m_add, m_addCol);
    setTabOrder(m_addCol, m_del);
    setTabOrder(m_del, m_list);
    setTabOrder(m_list, m_canvFocus);
    setTabOrder(m_canvFocus, m_chFichCP);

    connect(m_add, &QPushButton::clicked, this, &WinChiAff::PushButtAddChiAff_Pressed);
    connect(m_addCol, &QPushButton::clicked, this, &WinChiAff::PushButtAddCol_Pressed);
    connect(m_del, &QPushButton::clicked, this, &WinChiAff::PushButtDelChiAff_Pressed);
    connect(m_chFichCP, &QPushButton::clicked, this, &WinChiAff::PushButtChFichCP_Pressed);
    connect(m_revelFich, &QPushButton::clicked, this, &WinChiAff::PushButtRevelFich_Pressed);
    connect(m_chAfWM, &QPushButton::clicked, this, &WinChiAff::PushButtChAfWM_Pressed);
    connect(m_debug, &QPushButton::clicked, this, &WinChiAff::PushButtDebug_Pressed);

    connectList();
    applyWidths(kDesignWidths);
    resize(minimumSizeHint().expandedTo(kRevenueDesignSize));
}

void WinChiAff::connectList()
{
    // Every column is an editable amount but the designation; the list font is
    // the one the preferences give every list.
    for (int c = 0; c < m_list->columnCount(); ++c) {
        m_list->setColumnType(c, platform::ListBox::CellType::EditableText);
        m_list->setColumnMinWidth(c, 10);
    }
    m_list->setColumnAlignment(1, Qt::AlignRight);
    Fncts::ApplyListFont(*m_list, AppProps().IndLstBxFont);

    m_list->paintCellBackground = [this](QPainter& p, int row, int column, int width, int height) {
        Q_UNUSED(column);
        // The total line is found by its designation, compared without case against CeTextTotal,
        // not through LignDuTotal. The colour stays right even while LignDuTotal is -1.
        const bool total = m_list->cellText(row, 0).compare(m_table.CeTextTotal, Qt::CaseInsensitive) == 0;
        if (const std::optional<QColor> c = RevenueRowColour(total, row, darkList(*m_list)))
            p.fillRect(0, 0, width, height, *c);
        return false;
    };
    m_list->cellPressed = [this](int row, int column, int, int) {
        // Remembers the pressed cell, which NextCell and ReturnCell start from.
        m_table.LBchiaffLign = row;
        m_table.LBchiaffCol = column;
        return false;
    };
    m_list->cellKeyDown = [this](int, int, const QString& key) {
        const bool tab = key == QLatin1String("\t");
        // Other keys return false and are left to the list. Tab, carriage return and the character
        // of code 3 move to the cell that NextCell chooses and open it for editing.
        if (!tab && key != QLatin1String("\r") && key != QString(QChar(3)))
            return false;
        const auto [row, column] =
            m_table.NextCell(tab ? RevenueTable::MoveKey::Tab : RevenueTable::MoveKey::Return,
                             platform::Keys::instance().shift());
        editCell(row, column);
        return true;
    };
    connect(m_list, &platform::ListBox::cellAction, this, [this](int row, int column) {
        ListboxChiAff_CellAction(row, column, m_list->cellText(row, column));
    });
    m_list->rowComparison = [this](int row1, int row2, int column, int& result) {
        // The preference is read again before each comparison, so the total line's place follows
        // the current setting.
        m_table.PosTotChiAff = AppProps().PosTotChiAff;
        const bool ascending = m_list->columnSortDirection(column) == Qt::AscendingOrder;
        const std::optional<int> r = m_table.RowComparison(row1, row2, column, ascending);
        if (r)
            result = *r;
        // When the table's hook gives no order, false leaves the comparison to the list's own text
        // order.
        return r.has_value();
    };
    // After a sort, the list's order becomes the table's order.
    connect(m_list, &platform::ListBox::sorted, this, [this](int) { takeListOrder(); });
    m_list->dragReorderRows = [this](int position, int) {
        m_table.LignDuTotal = -1;
        // The selection is taken before the list moves the rows, because rowsDragged must repeat
        // the same move on the table.
        m_dragRows = m_list->selectedRows();
        m_dragTo = position;
        return false;
    };
    connect(m_list, &platform::ListBox::rowsDragged, this, [this](int, int) {
        m_table.MoveRows(m_dragRows, m_dragTo);
        m_dragRows.clear();
        m_dragTo = -1;
        // After the move the total line is searched for again, then put back first or last if the
        // preference asks for that.
        m_table.CherchLignTot(m_table.lastRow());
        ChgtPosTotal();
    });
}

QString WinChiAff::columnWidths() const { return m_list->columnWidthsText(); }

QRect WinChiAff::defaultRect() const
{
    // The height holds the header, kDefaultRevenueRows rows, the frame and a horizontal scroll
    // bar. The layout margins, spacing and button row are added next, and the total is never below
    // the design height.
    const int list = m_list->horizontalHeader()->sizeHint().height() +
                     kDefaultRevenueRows * m_list->defaultRowHeight() + 2 * m_list->frameWidth() +
                     m_list->horizontalScrollBar()->sizeHint().height();
    const QMargins margins = centralWidget()->layout()->contentsMargins();
    const int buttons = m_add->minimumHeight(); // the row of fixed-size buttons
    const int height = margins.top() + list + centralWidget()->layout()->spacing() + buttons + margins.bottom();
    return QRect(300, 200, 400, std::max(height, kRevenueDesignSize.height()));
}

void WinChiAff::applyWidths(const QString& widths)
{
    // Remembered so that showTable can apply the widths again when the number of columns changes.
    m_widths = widths;
    m_list->setColumnWidthsText(widths);
}

QList<int> WinChiAff::selectedRows() const { return m_list->selectedRows(); }

void WinChiAff::selectRows(const QList<int>& rows)
{
    m_list->clearSelection();
    for (int row : rows)
        m_list->setRowSelected(row, true);
}

int WinChiAff::menuBarHeight() const
{
    const QWidget* bar = menuWidget();
    // This is 0 when there is no menu bar or it is hidden. It converts between the stored content
    // rectangle and the window geometry.
    return bar && !bar->isHidden() ? bar->sizeHint().height() : 0;
}

QPushButton* WinChiAff::button(const QString& name) const { return findChild<QPushButton*>(name); }

// ---------------------------------------------------------------- opening and activation

void WinChiAff::Opening()
{
    // The first of these fonts that is installed is used for the file button's symbol; otherwise
    // the button keeps its font.
    for (const char* font : {"Segoe UI Symbol", "DejaVu Sans Condensed"}) {
        if (Fncts::IsFontExist(QLatin1String(font))) {
            QFont f = m_chFichCP->font();
            f.setFamily(QLatin1String(font));
            m_chFichCP->setFont(f);
            break;
        }
    }

    AppProperties& app = AppProps();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : QSize(1280, 800);
    const auto& c = app.WchiaffCoord;
    // The stored rectangle is the content's, under the menu bar, as where the
    // menu bar sits at the top of the screen: the same size shows the same rows.
    const QRect rect = CheckedRevenueRect(QRect(c[0], c[1], c[2], c[3]),
                                          minimumSize() - QSize(0, menuBarHeight()), screenSize, defaultRect());
    // Written back, so a stored rectangle that did not fit is replaced by the one actually used.
    app.WchiaffCoord = {qint16(rect.left()), qint16(rect.top()), qint16(rect.width()), qint16(rect.height())};
    // The window extends the content rectangle downward by the menu bar's height.
    setGeometry(rect.adjusted(0, 0, 0, menuBarHeight()));

    if (!m_main.SegButtChiAff()->isChecked())
        m_main.SegButtChiAff()->setChecked(true);
    FaireListeChiAff(false, false);
}

void WinChiAff::Activated(bool NoDialogWindow)
{
    if (NoDialogWindow)
        AppProps().NomFenetrFront = QStringLiteral("WinChiAff");
}

// ---------------------------------------------------------------- the table

void WinChiAff::FaireListeChiAff(bool reset, bool show)
{
    AppProperties& app = AppProps();
    // An edit still open belongs to the table shown until now.
    m_list->endEditing();
    m_table.MasqValNul = app.MasqValNul;
    m_table.PosTotChiAff = app.PosTotChiAff;
    const int year = platform::Clock::instance().today().year();
    app.AnneeCour = qint16(year);
    // A reset drops the selection and the sort column, because the rows are about to be replaced.
    if (reset) {
        m_list->clearSelection();
        m_list->setSortColumn(-1);
    }
    setWindowTitle(BuildTable(m_table, m_main.T, m_main.NoFiche, year, this));

    // The list's first two widths at this moment are the fallback when the stored text does not
    // have exactly two fields.
    DefLargeColListChiAff = WidthsFirst(columnWidths(), 2);
    app.LargeColListChiAff = BuildWidths(app.LargeColListChiAff, DefLargeColListChiAff, m_table.columnCount());
    // The table is shown before the widths are applied, so the list already has the new columns
    // the widths are meant for.
    showTable();
    applyWidths(app.LargeColListChiAff);
    enableMenuBoutons();
    if (show)
        this->show();
}

void WinChiAff::showTable()
{
    // Only what differs is written, so that an edit, the selection and the
    // user's column widths survive a refresh.
    const int columns = m_table.columnCount();
    QStringList headers;
    for (int c = 0; c < columns; ++c)
        headers << m_table.header(c);
    // The headers are the same only when the column count and every header text match.
    bool sameHeaders = m_list->columnCount() == columns;
    for (int c = 0; sameHeaders && c < columns; ++c) {
        const QTableWidgetItem* h = m_list->horizontalHeaderItem(c);
        sameHeaders = h && h->text() == headers.at(c);
    }
    if (!sameHeaders) {
        const int before = m_list->columnCount();
        m_list->setColumns(headers);
        for (int c = before; c < columns; ++c) {
            m_list->setColumnType(c, platform::ListBox::CellType::EditableText);
            m_list->setColumnMinWidth(c, 10);
        }
        // Every year column is right-aligned again, because setColumns may have reset the
        // alignments.
        for (int c = 1; c < columns; ++c)
            m_list->setColumnAlignment(c, Qt::AlignRight);
        if (columns != before)
            m_list->setColumnWidthsText(m_widths);
    }
    if (m_list->rowCount() != m_table.rowCount())
        m_list->setRowCount(m_table.rowCount());
    for (int r = 0; r < m_table.rowCount(); ++r)
        for (int c = 0; c < columns; ++c) {
            const QString text = m_table.cell(r, c);
            // An empty text is also written when the list has no item there, so every cell has an
            // item.
            if (m_list->cellText(r, c) != text || !m_list->item(r, c))
                m_list->setCellText(r, c, text);
        }
    m_list->viewport()->update();
}

void WinChiAff::editCell(int row, int column)
{
    m_table.LBchiaffLign = row;
    m_table.LBchiaffCol = column;
    m_list->editCell(row, column);
}

void WinChiAff::takeListOrder()
{
    for (int r = 0; r < m_list->rowCount(); ++r)
        for (int c = 0; c < m_table.columnCount(); ++c)
            m_table.setCell(r, c, m_list->cellText(r, c));
    // Set to -1 so that CherchLignTot searches for the total line instead of keeping its old row.
    m_table.LignDuTotal = -1;
    m_table.CherchLignTot(m_table.lastRow());
}

SaveOutcome WinChiAff::saveTable(SaveFailure failure)
{
    // The focus moves to the corner first. As the next comment notes, focus moving into a window
    // in the background ends no edit, so endEditing follows.
    m_canvFocus->setFocus();
    // Focus moves into a window in the background end no edit.
    m_list->endEditing();
    const SaveOutcome outcome =
        SauvChiAff(m_table, m_main.T, m_main.NoFiche, AppProps().DossBdD, this, failure);
    // The main list is refreshed only after a write or a removal; other outcomes return unchanged.
    if (outcome != SaveOutcome::Written && outcome != SaveOutcome::Removed)
        return outcome;
    // The card's two revenue cells in the main list, also for an emptied table.
    const int row = m_main.ChLignListBoxCP(m_main.NoFiche, true);
    // -1: the card is not shown in the main list.
    if (row == -1)
        return outcome;
    const QString cells =
        mainwin::RetCAdeuxAns(m_main.T.CP_ChiAff.value(m_main.NoFiche), m_main.AnneeCAlist, AppProps().MasqValNul);
    m_main.listModel().SetCell(row, 6, cells.section(QLatin1Char('\t'), 0, 0));
    m_main.listModel().SetCell(row, 7, cells.section(QLatin1Char('\t'), 1, 1));
    const auto keys = m_main.currentSortKeys();
    // The main list is sorted again only when its first sort key is one of these two columns.
    if (!keys.isEmpty() && (keys.first().column == 6 || keys.first().column == 7))
        m_main.SortList();
    return outcome;
}

bool WinChiAff::SaveBeforeGoingOn()
{
    // Only a failed save stops the caller. The window is then brought to the front so the unsaved
    // table is seen.
    if (saveTable(SaveFailure::AskToLeave) != SaveOutcome::Failed)
        return true;
    show();
    raise();
    activateWindow();
    return false;
}

void WinChiAff::ChgtPosTotal()
{
    m_list->endEditing();
    m_table.PosTotChiAff = AppProps().PosTotChiAff;
    // When no rows were exchanged, the list is still refreshed, but it is not sorted again.
    if (!MoveTotalLine(m_table)) {
        showTable();
        return;
    }
    showTable();
    // A sorted list is sorted again, which keeps the total line in its place.
    if (m_list->sortColumn() >= 0)
        m_list->sortByColumnNow(m_list->sortColumn(), m_list->columnSortDirection(m_list->sortColumn()));
}

void WinChiAff::ListboxChiAff_CellAction(int row, int column, const QString& typed)
{
    // Settles the typed text in the table. The list is then rewritten, since the cell, the total
    // line and the cleaned designation may all have changed.
    EndCellEdit(m_table, row, column, typed, DiagEvalDerTicks, this);
    showTable();
}

// ---------------------------------------------------------------- closing and keys

void WinChiAff::closeEvent(QCloseEvent* e) { CloseOnce(e, m_closed, &WinChiAff::Event_CancelClosing, &g_instance); }

// Returns true to cancel the close. On quitting the application, the decision is handed to the
// quit handling; without DrapMenu, the close is refused with a beep.
bool WinChiAff::Event_CancelClosing(bool appQuitting)
{
    AppProperties& app = AppProps();
    if (appQuitting)
        return Fncts::CancelCloseUntilQuitSaved(app.DrapOkQuit, &m_main.TimerQuit);
    if (!Fncts::DrapMenu) {
        beep1();
        return true;
    }
    // A table that could not be saved stays on screen with its edits, unless
    // the user chose to close without saving it.
    if (saveTable(SaveFailure::AskToLeave) == SaveOutcome::Failed)
        return true;
    // Only the first two widths are kept; BuildWidths repeats the second for year columns at the
    // next build.
    app.LargeColListChiAff = WidthsToKeep(columnWidths());
    // A minimized window is restored first, so the geometry stored is its normal one.
    if (isMinimized())
        showNormal();
    const QRect g = geometry().adjusted(0, 0, 0, -menuBarHeight());
    app.WchiaffCoord = {qint16(g.left()), qint16(g.top()), qint16(g.width()), qint16(g.height())};
    if (m_main.SegButtChiAff()->isChecked())
        m_main.SegButtChiAff()->setChecked(false);
    // Set only during this call, so that the buttons are enabled as for a closed window.
    m_closed = true; // the other windows' buttons follow a closed revenue window
    enableMenuBoutons();
    m_closed = false;
    Fncts::WAcrashWinClose(this);
    return false;
}

bool WinChiAff::Event_KeyDown(int key)
{
    // Only Return and Enter are handled here; other keys go to the base class. These two keys are
    // consumed even when there is no cell to edit.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    const std::optional<std::pair<int, int>> cell = m_table.ReturnCell();
    if (!cell)
        beep1();
    else
        editCell(cell->first, cell->second);
    return true;
}

void WinChiAff::keyPressEvent(QKeyEvent* e)
{
    if (!Event_KeyDown(e->key()))
        MvDocWindow::keyPressEvent(e);
}

// ---------------------------------------------------------------- buttons

void WinChiAff::enableMenuBoutons()
{
    // Goes through the application when it exists, so that every window's buttons are updated.
    if (App* a = App::instance())
        a->EnableMenuBoutons(false);
    else
        EnableButtons();
}

void WinChiAff::EnableButtons()
{
    // The controls are usable only while DrapMenu is set and the window is not closing. Delete
    // also needs more than one row.
    const bool idle = Fncts::DrapMenu && !m_closed;
    for (QWidget* w : {static_cast<QWidget*>(m_list), static_cast<QWidget*>(m_add), static_cast<QWidget*>(m_addCol),
                       static_cast<QWidget*>(m_chFichCP), static_cast<QWidget*>(m_revelFich),
                       static_cast<QWidget*>(m_chAfWM)})
        w->setEnabled(idle);
    m_del->setEnabled(idle && m_table.rowCount() > 1);
}

void WinChiAff::PushButtAddChiAff_Pressed()
{
    const platform::Keys& keys = platform::Keys::instance();
    // Alt with the shortcut key puts the design widths back on every column instead of adding a
    // line.
    if (keys.alt() && Fncts::KbAsyncShCutKey()) {
        applyWidths(DefaultWidths(DefLargeColListChiAff, m_table.columnCount()));
        return;
    }
    m_list->endEditing();
    const int row = PressAddLine(m_table);
    // A negative row means the table is full and nothing was added.
    if (row < 0)
        return;
    showTable();
    editCell(row, 0);
    enableMenuBoutons();
}

void WinChiAff::PushButtAddCol_Pressed()
{
    // The column count and the widths are read before the change, while the list still has its old
    // columns.
    const int before = m_table.columnCount();
    m_list->endEditing();
    const QString widths = columnWidths();
    switch (PressAddColumn(m_table, platform::Keys::instance().alt(), this)) {
    case ColumnChange::Added:
        // The new column gets the previous last column's width. Editing then opens at the
        // remembered cell.
        m_widths = WidthsAddColumn(widths, before);
        showTable();
        applyWidths(m_widths);
        editCell(m_table.LBchiaffLign, m_table.LBchiaffCol);
        break;
    case ColumnChange::Removed:
        // The widths of the dropped column are discarded.
        m_widths = WidthsFirst(widths, m_table.columnCount());
        showTable();
        applyWidths(m_widths);
        break;
    case ColumnChange::None:
        break;
    }
}

void WinChiAff::PushButtDelChiAff_Pressed()
{
    m_list->endEditing();
    const DeleteResult r = PressDeleteLines(m_table, selectedRows(), this);
    if (!r.deleted)
        return;
    showTable();
    selectRows(r.selection);
    enableMenuBoutons();
}

void WinChiAff::PushButtChFichCP_Pressed()
{
    // With no card selected, the button only beeps unless the card editor's button is checked.
    if (m_main.NoFiche == -1 && !m_main.SegButtEditFichCP()->isChecked()) {
        beep1();
        return;
    }
    m_main.editorPort.show();
}

void WinChiAff::PushButtRevelFich_Pressed()
{
    const QString db = AppProps().DossBdD;
    const qint32 card = m_main.NoFiche;
    // Beeps unless the database folder exists and the card index lies within the list of file
    // names. The revenue subfolder and the card's revenue file must exist too.
    if (db.isEmpty() || !QFileInfo(db).isDir() || card < 0 || card >= m_main.T.CP_NomFich.size()) {
        beep1();
        return;
    }
    const QString folder = QDir(db).filePath(cards::kSsDossChiAff);
    if (!QFileInfo(folder).isDir()) {
        beep1();
        return;
    }
    const QString file = QDir(folder).filePath(RevenueFileName(m_main.T.CP_NomFich.at(card)));
    if (!QFileInfo::exists(file)) {
        beep1();
        return;
    }
    // With Alt the file is opened; otherwise it is shown in the file manager.
    if (platform::Keys::instance().alt())
        platform::Desktop::instance().openFile(file);
    else
        Fncts::RevealEltFinder(file);
}

void WinChiAff::PushButtChAfWM_Pressed()
{
    // The main window comes to the front only after the table was saved or the user chose to go
    // on.
    if (!SaveBeforeGoingOn())
        return;
    m_main.show();
    m_main.raise();
    m_main.activateWindow();
}

void WinChiAff::PushButtDebug_Pressed()
{
    const QString eol = platform::platformEol();
    platform::Dialogs::instance().plainMessage(QStringLiteral("NoFiche = ") + QString::number(m_main.NoFiche) + eol +
                                               QStringLiteral("LignDuTotal = ") +
                                               QString::number(m_table.LignDuTotal) + eol +
                                               QStringLiteral("ListboxChiAff.SortingColumn = ") +
                                               QString::number(m_list->sortColumn()));
}

// ---------------------------------------------------------------- the main window's port

void InstallRevenueWindow(mainwin::WinMain& main)
{
    Fncts::WatchAppQuit();
    mainwin::RevenuePort& port = main.revenuePort;
    // Every port function looks up the single window when it is called, so it does nothing, or
    // answers as for a closed window, when none is open.
    port.isOpen = [] { return WinChiAff::instance() != nullptr; };
    port.show = [&main] { WinChiAff::ShowWindow(main); };
    port.FaireListeChiAff = [](bool reset, bool show) {
        if (WinChiAff* w = WinChiAff::instance())
            w->FaireListeChiAff(reset, show);
    };
    port.close = [] {
        if (WinChiAff* w = WinChiAff::instance())
            w->close();
        // True only when the window is gone; a cancelled close leaves the instance set.
        return WinChiAff::instance() == nullptr;
    };
    port.saveBeforeGoingOn = [] {
        WinChiAff* w = WinChiAff::instance();
        // With no window there is nothing to save, so the caller may go on.
        return !w || w->SaveBeforeGoingOn();
    };
}

} // namespace revenue
