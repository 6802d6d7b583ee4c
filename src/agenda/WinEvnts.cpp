/*
 * Shows and edits the events list: today's row, each event and, when chosen, the birthdays. The
 * rows are EvntRow records in m_rows, and the list control holds texts only for rows already
 * painted or edited. FaireListeEvnts builds the rows from the main window's store and card table.
 * SortList reorders m_rows together with the filled texts and the selection. The handlers for
 * marks, texts, dates, adding and deleting change m_main.Evnts and the matching row together.
 * Opening places the window and builds the first list; Event_CancelClosing decides whether it may
 * close and saves its place.
 */
#include "WinEvnts.h"

#include "agenda/ClickVariants.h"
#include "agenda/WindowRect.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "cards/DateText.h"
#include "core/AppQuit.h"
#include "core/DeletionWalk.h"
#include "core/Fncts.h"
#include "core/ListColours.h"
#include "core/ListFont.h"
#include "mainwin/WinMain.h"
#include "platform/Services.h"
#include "prefs/FontCache.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCollator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace agenda {

namespace {
// The open events window, set by the constructor and cleared only by its own destructor; Afficher
// shows it instead of making a second.
WinEvnts* g_events = nullptr;

void beep1() { Fncts::BeepNbT(1); }

// One beep, then a box with an OK button.
void tell(QWidget* parent, const QString& text)
{
    beep1();
    Fncts::MyDialogBox(text, QString(), Localisation::Btn_Ok(), QString(), QString(), 0, parent, true);
}

QPushButton* smallButton(QWidget* parent, const char* name, const QString& text, const QString& tip, int width)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    b->setFixedSize(width, 22);
    return b;
}

// The three shown columns: mark, date, text. The event number, the card and
// the sort day stay with the window's rows.
constexpr int kShownColumns = 3;
} // namespace

// ---------------------------------------------------------------- the list control
EventsListBox::EventsListBox(WinEvnts& owner, QWidget* parent) : platform::ListBox(parent), m_owner(owner) {}

// Fills only the rows from the viewport's top to its bottom; a row counts as filled once its first
// cell has an item. When the rows end above the bottom, rowAt gives -1 and the fill runs to the
// last row.
void EventsListBox::fillShownRows()
{
    const int n = rowCount();
    const int first = rowAt(0);
    if (n == 0 || first < 0)
        return;
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = n - 1;
    // About to be painted: the view need not hear of each cell.
    const QSignalBlocker quiet(model());
    for (int r = first; r <= last; ++r)
        if (!item(r, 0))
            m_owner.showRowTexts(r);
}

void EventsListBox::paintEvent(QPaintEvent* e)
{
    // The visible rows get their texts before the base class paints them.
    fillShownRows();
    platform::ListBox::paintEvent(e);
    if (!paintCellBackground)
        return;
    // The stripes go on below the last row, as wide as the columns.
    const int rows = rowCount();
    // The stripes start just below the last row, or at the top of an empty list; a height of at
    // least 1 keeps the loop moving down.
    int top = rows > 0 ? rowViewportPosition(rows - 1) + rowHeight(rows - 1) : 0;
    const int height = qMax(1, defaultRowHeight());
    const int last = columnCount() - 1;
    const int width = last >= 0 ? columnViewportPosition(last) + columnWidth(last) : 0;
    QPainter p(viewport());
    for (int row = rows; top < viewport()->height() && width > 0; ++row, top += height) {
        p.save();
        p.translate(0, top);
        p.setClipRect(0, 0, width, height);
        // Rows past rowCount are passed on; the background callback's range check treats them as
        // never today's row.
        paintCellBackground(p, row, 0, width, height);
        p.restore();
    }
}

bool EventsListBox::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // A cell may be edited before its row was ever shown (the keyboard, a
    // new event): it must hold its text first.
    if (index.isValid() && !item(index.row(), 0)) {
        const QSignalBlocker quiet(model());
        m_owner.showRowTexts(index.row());
    }
    return platform::ListBox::edit(index, trigger, event);
}

// ---------------------------------------------------------------- the window
WinEvnts::WinEvnts(mainwin::WinMain& main) : m_main(main)
{
    Fncts::WatchAppQuit();
    setObjectName(QStringLiteral("WinEvnts"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Localisation::WinEvnts_Title());
    setMenuBar(AppMenus().build(this));
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(20, 14, 20, 10);
    v->setSpacing(5);

    // A 1×1 focusable widget: ParkFocus moves the focus here so that no cell stays in edit.
    m_canvFocus = new QWidget(central);
    m_canvFocus->setObjectName(QStringLiteral("CanvFocus"));
    m_canvFocus->setFocusPolicy(Qt::StrongFocus);
    m_canvFocus->setFixedSize(1, 1);

    m_list = new EventsListBox(*this, central);
    m_list->setObjectName(QStringLiteral("ListboxEvnt"));
    m_list->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_list->setMinimumSize(60, 40);
    v->addWidget(m_list, 1);

    auto* row = new QHBoxLayout;
    row->setSpacing(7);
    m_today = smallButton(central, "PushButtAujDhui", QStringLiteral("☼"), Localisation::Btn_AujDhui_HT(), 26);
    // The birthdays choice; toggling it rebuilds the list.
    m_anniv = new QCheckBox(QStringLiteral("☆"), central);
    m_anniv->setObjectName(QStringLiteral("ChBoxAffAnniv"));
    m_anniv->setToolTip(Localisation::ChBoxEvntAnniv_HT());
    m_sort = smallButton(central, "PushButtTrier", Localisation::Btn_Trier(), Localisation::Btn_Trier_HT(), 80);
    m_showMain = smallButton(central, "PushButtEvAfWM", QStringLiteral("☰"), Localisation::Btn_AffWM_HT(), 26);
    m_goCard = smallButton(central, "PushButtEvFichCP", QString::fromUtf8("\xF0\x9D\x8D\x88"),
                           Localisation::Btn_OuvFich_HT(), 26);
    m_delete = smallButton(central, "PushButtDelEvnt", QStringLiteral("-"), Localisation::Btn_DelEvnt_HT(), 26);
    m_add = new QToolButton(central);
    m_add->setObjectName(QStringLiteral("SegButtAddEvnt"));
    m_add->setText(QStringLiteral("+"));
    m_add->setCheckable(true);
    m_add->setFixedSize(24, 24);
    m_add->setToolTip(Localisation::Btn_Add_HT());
    m_showMain->setFocusPolicy(Qt::NoFocus);
    m_add->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_today);
    row->addWidget(m_anniv);
    row->addWidget(m_sort);
    row->addStretch(1);
    row->addWidget(m_showMain);
    row->addWidget(m_goCard);
    row->addWidget(m_delete);
    row->addWidget(m_add);
    v->addLayout(row);
    setTabOrder(m_canvFocus, m_list);
    setTabOrder(m_list, m_today);
    setTabOrder(m_today, m_goCard);
    setTabOrder(m_goCard, m_delete);
    setTabOrder(m_delete, m_sort);
    setTabOrder(m_sort, m_anniv);

    // The first of these fonts found goes to the go-to-card button; with neither, it keeps its own
    // font.
    for (const char* font : {"Segoe UI Symbol", "DejaVu Sans Condensed"}) {
        if (Fncts::IsFontExist(QLatin1String(font))) {
            QFont f = m_goCard->font();
            f.setFamily(QLatin1String(font));
            m_goCard->setFont(f);
            break;
        }
    }

    // The list's own set-up: three shown columns, the text alone editable,
    // the list font of the preferences.
    const QStringList titles = Localisation::ListEvnt_TitreCol().split(QLatin1Char('\t'));
    // Only the first three tab-separated titles are used; the hidden columns have none.
    m_list->setColumns(titles.mid(0, kShownColumns));
    m_list->setColumnWidthsText(QStringLiteral("20,90,*"));
    m_list->setColumnAlignment(ColMark, Qt::AlignHCenter);
    m_list->setColumnAlignment(ColDate, Qt::AlignRight);
    m_list->setColumnType(ColMark, platform::ListBox::CellType::Plain);
    m_list->setColumnType(ColDate, platform::ListBox::CellType::Plain);
    m_list->setColumnType(ColTexte, platform::ListBox::CellType::EditableText);
    for (int c = 0; c < kShownColumns; ++c)
        m_list->setColumnMinWidth(c, 10);
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->setHeadingSortable(false); // the window sorts its own rows
    // The scroll position is a row: today's row stays where it was put
    // whatever the rows' height becomes once the window is shown.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    Fncts::ApplyListFont(*m_list, AppProps().IndLstBxFont);

    m_list->paintCellBackground = [this](QPainter& p, int r, int, int width, int height) {
        // Rows out of range, such as the stripes below the list, count as not today.
        const bool today = r >= 0 && r < int(m_rows.size()) && m_rows[size_t(r)].kind == RowKind::Today;
        if (const std::optional<QColor> c = Fncts::ListRowColour(r, Fncts::DarkList(*m_list), today))
            p.fillRect(0, 0, width, height, *c);
        return false;
    };
    m_list->cellPressed = [this](int r, int column, int x, int y) { return ListboxEvnt_CellPressed(r, column, x, y); };
    connect(m_list, &platform::ListBox::cellFocusReceived, this,
            [this](int r, int column) { MemTxtCell = m_list->cellText(r, column); });
    connect(m_list, &platform::ListBox::doublePressed, this, &WinEvnts::ListboxEvnt_DoublePressed);
    connect(m_list, &platform::ListBox::cellAction, this, &WinEvnts::ListboxEvnt_CellAction);
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Clicking the sort column again reverses its direction; another column keeps the
        // direction stored for it. Either way SortList then reorders m_rows.
        Qt::SortOrder order = m_list->columnSortDirection(column);
        if (column == m_list->sortColumn())
            order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        m_list->setColumnSortDirection(column, order);
        m_list->setSortColumn(column);
        SortList();
    });

    connect(m_today, &QPushButton::clicked, this, &WinEvnts::PushButtAujDhui_Pressed);
    connect(m_sort, &QPushButton::clicked, this, &WinEvnts::PushButtTrier_Pressed);
    connect(m_anniv, &QCheckBox::toggled, this, &WinEvnts::ChBoxAffAnniv_ValueChanged);
    connect(m_add, &QToolButton::clicked, this, &WinEvnts::SegButtAddEvnt_Pressed);
    connect(m_delete, &QPushButton::clicked, this, &WinEvnts::PushButtDelEvnt_Pressed);
    connect(m_goCard, &QPushButton::clicked, this, &WinEvnts::PushButtEvFichCP_Pressed);
    connect(m_showMain, &QPushButton::clicked, this, &WinEvnts::PushButtEvAfWM_Pressed);

    setMinimumSize(360, 160);
    setMaximumSize(32000, 32000);
    resize(kDesignWidth, kDesignHeight);
    // Follows the app-wide requests to enable or disable the controls.
    connect(&AppEnabling(), &WindowsEnabling::enableButtonsRequested, this, &WinEvnts::EnableButtons);
    // Set last, once the window is complete.
    g_events = this;
    InstallEventsClickVariants(this);
}

WinEvnts::~WinEvnts()
{
    if (g_events == this)
        g_events = nullptr;
    // The list may outlive the window's members for a moment: it calls back no more.
    m_list->paintCellBackground = nullptr;
    m_list->cellPressed = nullptr;
}

WinEvnts* WinEvnts::instance() { return g_events; }

WinEvnts* WinEvnts::Afficher(mainwin::WinMain& main)
{
    // A window is made only when none is open.
    WinEvnts* w = g_events;
    if (!w)
        w = new WinEvnts(main);
    ShowInFront(w);
    return w;
}

// ---------------------------------------------------------------- opening, closing
void WinEvnts::Opening()
{
    AppProperties& app = AppProps();
    // The saved rectangle is checked against the minimum size and the first screen, with 400, 200,
    // 400, 260 as the fallback.
    app.WevntCoord = CheckedRect(app.WevntCoord, minimumSize(), FirstScreenSize(), {400, 200, 400, 260});
    const auto& r = app.WevntCoord;
    setGeometry(r[0], r[1], r[2], r[3]);
    const QString tip = Localisation::Btn_DelEvnt_HT();
    // The delete button's tip must name the four event marks; without them an internal-error
    // message is shown, and the window still opens.
    if (!tip.contains(kMarkNormal) || !tip.contains(kMarkImportant) || !tip.contains(kMarkLinked) ||
        !tip.contains(kMarkLinkedImportant))
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, WinEvnts.Open") +
                             platform::platformEol() + QStringLiteral("'○' and/or '●' and/or '□' and/or '■' are not in "
                                                                      "PushButtDelEvnt.Tooltip !"));
    m_main.SegButtEvnt()->setChecked(true);
    m_list->setColumnSortDirection(ColDate, Qt::AscendingOrder);
    m_list->setSortColumn(ColDate);
    // When the checkbox already matches the preference, setChecked would emit no toggled, so the
    // list is built here; otherwise the toggled handler builds it, once.
    if (m_anniv->isChecked() == app.AffAnnivEvnt)
        FaireListeEvnts(true);
    else
        m_anniv->setChecked(app.AffAnnivEvnt); // its handler builds the list
}

void WinEvnts::Activated(bool NoDialogWindow)
{
    if (NoDialogWindow)
        AppProps().NomFenetrFront = QStringLiteral("WinEvnts");
    Fncts::WrkArrSegButBugF(this);
}

void WinEvnts::closeEvent(QCloseEvent* e) { CloseOnce(e, m_closed, &WinEvnts::Event_CancelClosing, &g_events); }

void WinEvnts::ParkFocus()
{
    m_list->endEditing();
    m_canvFocus->setFocus();
}

bool WinEvnts::Event_CancelClosing(bool appQuitting)
{
    AppProperties& app = AppProps();
    // Ends any edit first, before the window is checked for closing.
    ParkFocus();
    // While quitting, the close may have to wait for the quit's saving; true cancels this close.
    if (appQuitting && Fncts::CancelCloseUntilQuitSaved(app.DrapOkQuit, &m_main.TimerQuit))
        return true;
    // Outside a quit, the window refuses to close, with a beep, while DrapMenu is false.
    if (!appQuitting && !Fncts::DrapMenu) {
        beep1();
        return true;
    }
    // Position, size and the birthdays choice go to the preferences for the next opening.
    app.WevntCoord = NormalRect(this);
    m_main.SegButtEvnt()->setChecked(false);
    app.AffAnnivEvnt = m_anniv->isChecked();
    if (App* a = App::instance())
        a->EnableMenuBoutons(false);
    Fncts::WAcrashWinClose(this);
    return false;
}

void WinEvnts::EnableButtons(bool)
{
    const bool idle = Fncts::DrapMenu;
    for (QWidget* c : {static_cast<QWidget*>(m_list), static_cast<QWidget*>(m_today), static_cast<QWidget*>(m_anniv),
                       static_cast<QWidget*>(m_sort), static_cast<QWidget*>(m_showMain),
                       static_cast<QWidget*>(m_add)})
        c->setEnabled(idle);
    // Delete and go-to-card also need more than one row, so a list of one row or none leaves them
    // off.
    m_delete->setEnabled(idle && m_list->rowCount() > 1);
    m_goCard->setEnabled(idle && m_list->rowCount() > 1);
}

void WinEvnts::enableFromApp()
{
    // Through the App when there is one; otherwise the window sets its own controls.
    if (App* a = App::instance())
        a->EnableMenuBoutons(false);
    else
        EnableButtons(false);
}

// ---------------------------------------------------------------- the list
LignListEvnt WinEvnts::LignListe(int r) const
{
    // Out of range gives six empty texts.
    if (r < 0 || r >= int(m_rows.size()))
        return {};
    LignListEvnt row = RowTexts(m_rows[size_t(r)], m_main.Evnts, m_main.T, AppProps().NoFormDate);
    // A row already shown holds what the user sees.
    if (m_list->item(r, 0))
        for (int c = 0; c < kShownColumns; ++c)
            row[size_t(c)] = m_list->cellText(r, c);
    return row;
}

void WinEvnts::showRowTexts(int r, bool refresh)
{
    // With refresh false, a row already filled is left as it is, so the text the user sees is not
    // overwritten.
    if (r < 0 || r >= int(m_rows.size()) || (!refresh && m_list->item(r, 0)))
        return;
    const LignListEvnt texts = RowTexts(m_rows[size_t(r)], m_main.Evnts, m_main.T, AppProps().NoFormDate);
    for (int c = 0; c < kShownColumns; ++c)
        m_list->setCellText(r, c, texts[size_t(c)]);
}

void WinEvnts::setRows(std::vector<EvntRow> rows)
{
    // The control's rows go before m_rows is replaced, so it never holds rows beyond m_rows;
    // setRowCount then makes empty rows whose texts come on paint.
    m_list->removeAllRows();
    m_rows = std::move(rows);
    m_list->setRowCount(int(m_rows.size()));
}

int WinEvnts::topRow() const
{
    const int r = m_list->rowAt(0);
    // A list with no row at the top gives 0.
    return r < 0 ? 0 : r;
}

void WinEvnts::setTopRow(int row)
{
    const int n = m_list->rowCount();
    if (n == 0)
        return;
    // The scroll range must know of the rows just put in.
    m_list->doItemsLayout();
    // The row is clamped into range: -5 gives row 0, and a row past the end gives the last row.
    m_list->scrollTo(m_list->model()->index(std::clamp(row, 0, n - 1), 0), QAbstractItemView::PositionAtTop);
}

int WinEvnts::firstSelectedRow() const
{
    // The lowest top of all selected ranges; -1 when nothing is selected.
    int first = -1;
    for (const QItemSelectionRange& range : m_list->selectionModel()->selection())
        if (first < 0 || range.top() < first)
            first = range.top();
    return first;
}

void WinEvnts::FaireListeEvnts(bool scrollToToday)
{
    // The old top and last rows are taken before the list empties, for ProportionalScroll.
    const int oldTop = topRow(), oldLast = m_list->rowCount() - 1;
    // An edit in progress ends into the store before the rows go.
    m_list->removeAllRows();
    MemTxtCell = QStringLiteral("\n");
    EventsRowsResult built = BuildRows(m_main.Evnts, m_main.T, m_anniv->isChecked(),
                                       platform::Clock::instance().today());
    // Each fault the build met is shown as its own internal-error message.
    for (const QString& e : built.errors)
        Fncts::MsgErrInterne(e);
    setRows(std::move(built.rows));
    enableFromApp();
    // The rows come in ascending day order; SortList puts them in the list's own sort column and
    // direction.
    SortList();
    if (scrollToToday)
        ScrollAujDhui(true);
    else
        setTopRow(ProportionalScroll(oldTop, oldLast, m_list->rowCount() - 1));
}

void WinEvnts::SortList()
{
    const int column = m_list->sortColumn();
    const size_t n = m_rows.size();
    // Only the three shown columns sort, and a list of fewer than two rows is left as it is.
    if (column < 0 || column >= kShownColumns || n < 2)
        return;
    // An edit in progress ends before rows move.
    m_list->endEditing();
    const bool descending = m_list->columnSortDirection(column) == Qt::DescendingOrder;
    // Dates sort by their Julian day, not by the shown text, so the date order of the preferences
    // does not matter.
    const auto byDay = [&](const EvntRow& a, const EvntRow& b) { return descending ? a.day > b.day : a.day < b.day; };
    // Already in order: no texts, selection or scroll are touched.
    if (column == ColDate && std::is_sorted(m_rows.begin(), m_rows.end(), byDay))
        return; // the usual case: a list built in date order
    // order[r] is the old index of the row that goes to place r; [2, 0, 1] puts old row 2 first.
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    if (column == ColDate) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return byDay(m_rows[size_t(a)], m_rows[size_t(b)]); });
    } else {
        // The other columns by their texts, as the list compares texts.
        QStringList texts;
        texts.reserve(qsizetype(n));
        // Texts as the user sees them: a filled row's cells, otherwise texts made from the store.
        for (size_t r = 0; r < n; ++r)
            texts << LignListe(int(r))[size_t(column)];
        QCollator collator;
        // Case-insensitive and stable, so rows of equal texts keep their previous order.
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const int c = collator.compare(texts.at(a), texts.at(b));
            return descending ? c > 0 : c < 0;
        });
    }
    // The rows move with their selection and their cells' texts.
    std::vector<char> selected(n, 0);
    for (const QItemSelectionRange& range : m_list->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            selected[size_t(r)] = 1;
    std::vector<QStringList> shown(n);
    for (size_t r = 0; r < n; ++r)
        if (m_list->item(int(r), 0))
            for (int c = 0; c < kShownColumns; ++c)
                shown[r] << m_list->cellText(int(r), c);
    std::vector<EvntRow> sorted;
    sorted.reserve(n);
    for (int old : order)
        sorted.push_back(m_rows[size_t(old)]);
    m_rows = std::move(sorted);
    m_list->clearSelection();
    // clearContents drops every item, so rows not filled before stay unfilled and get their texts
    // when painted.
    m_list->clearContents();
    QItemSelection newSelection;
    const int last = m_list->columnCount() - 1;
    // Refilled with the model's signals blocked; the viewport update at the end repaints once.
    const QSignalBlocker quiet(m_list->model());
    for (size_t r = 0; r < n; ++r) {
        const size_t old = size_t(order[r]);
        if (!shown[old].isEmpty())
            for (int c = 0; c < kShownColumns; ++c)
                m_list->setCellText(int(r), c, shown[old].at(c));
        if (selected[old])
            newSelection.merge(QItemSelection(m_list->model()->index(int(r), 0), m_list->model()->index(int(r), last)),
                               QItemSelectionModel::Select);
    }
    m_list->selectionModel()->select(newSelection, QItemSelectionModel::Select);
    m_list->viewport()->update();
}

QString WinEvnts::ScrollAujDhui(bool scroll)
{
    QStringList errors;
    // With several today's rows the last one counts, and each extra one is shown as an internal
    // error.
    const int row = TodayRow(m_rows, &errors);
    for (const QString& e : errors)
        Fncts::MsgErrInterne(e);
    if (row < 0)
        return QString();
    // Today's row ends up third from the top: row 10 gives top row 8, row 1 gives top row 0.
    if (scroll)
        setTopRow(TodayScroll(row));
    // Today's day as "YYYY-MM-DD" from the row's key, or "" with no today's row; the delete button
    // asks for it without scrolling.
    return SqlDate(QDate::fromJulianDay(m_rows[size_t(row)].day));
}

void WinEvnts::PushButtAujDhui_Pressed() { ScrollAujDhui(true); }

void WinEvnts::PushButtTrier_Pressed() { SortList(); }

void WinEvnts::ChBoxAffAnniv_ValueChanged() { FaireListeEvnts(true); }

// ---------------------------------------------------------------- marks, texts and dates
void WinEvnts::ListboxEvnt_DoublePressed()
{
    const int row = firstSelectedRow();
    // Only while DrapMenu is set and when the first selected row is an event; otherwise a beep.
    if (!Fncts::DrapMenu || row < 0 || row >= int(m_rows.size()) || m_rows[size_t(row)].kind != RowKind::Event ||
        m_rows[size_t(row)].event < 0) {
        beep1();
        return;
    }
    // The mark cell must hold its text before it is read.
    showRowTexts(row, false);
    const QString mark = m_list->cellText(row, ColMark);
    const QString swapped = SwapMark(mark);
    if (swapped.isEmpty()) {
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the author, unknown symbol '") + mark +
                             QLatin1Char('\''));
        return;
    }
    m_list->setCellText(row, ColMark, swapped);
    // The store's important flag follows the new mark.
    m_main.Evnts.SetImportant(m_rows[size_t(row)].event, MarkIsImportant(swapped));
}

void WinEvnts::ListboxEvnt_CellAction(int row, int column)
{
    if (column != ColTexte || row < 0 || row >= int(m_rows.size()))
        return;
    const EvntRow& r = m_rows[size_t(row)];
    const QString cell = m_list->cellText(row, column);
    // Such a row gets back the text its cell held on focus, with a beep, when the user changed it.
    if (r.kind != RowKind::Event || r.event < 0) {
        // Today's and the birthdays' texts are not the user's to change.
        if (cell != MemTxtCell) {
            beep1();
            m_list->setCellText(row, column, MemTxtCell);
        }
        return;
    }
    // When cleaning changes the typed text, the cleaned one replaces it with a beep: 70 typed
    // characters become 60.
    const QString clean = EventStore::CleanTexte(cell);
    if (clean != cell) {
        beep1();
        m_list->setCellText(row, column, clean);
    }
    // The store gets the cleaned text even when nothing new was typed.
    m_main.Evnts.SetTexte(r.event, clean);
}

bool WinEvnts::ListboxEvnt_CellPressed(int row, int column, int, int)
{
    AppProperties& app = AppProps();
    // Guards against a second press while the first one's date picker is open; the flag drops at
    // the end.
    if (app.DrapEventEnCours)
        return false;
    app.DrapEventEnCours = true;
    // Only an Alt-press on the date column opens the date picker.
    if (column == ColDate && platform::Keys::instance().alt() && row >= 0 && row < int(m_rows.size())) {
        const qint32 n = m_rows[size_t(row)].kind == RowKind::Event ? m_rows[size_t(row)].event : -1;
        // Today's row, a birthday or no date picker: a beep and nothing else.
        if (n < 0 || !PickDate) {
            beep1();
        } else {
            // Just above the pressed row.
            const QRect cell = m_list->visualRect(m_list->model()->index(row, column));
            // The picker goes 234 pixels above the pressed cell and 92 pixels left of the window.
            const int top = m_list->viewport()->mapToGlobal(cell.topLeft()).y() - 234;
            const QDateTime picked = PickDate(m_main.Evnts.TbEvntDate.value(n), app.FermCalClic,
                                              geometry().left() - 92, top);
            // The list may have changed while the picker was open, so the row must still be in
            // range and still hold the same event.
            if (picked.isValid() && row < int(m_rows.size()) && m_rows[size_t(row)].event == n) {
                showRowTexts(row, false);
                m_main.Evnts.SetDate(n, picked);
                // The row's day key follows the new date, but the rows are not sorted again here.
                m_rows[size_t(row)].day = qint32(picked.date().toJulianDay());
                m_list->setCellText(row, ColDate, cards::DateHeureToTxt(picked, app.NoFormDate, 0));
            }
        }
    }
    app.DrapEventEnCours = false;
    // False in every case.
    return false;
}

// ---------------------------------------------------------------- adding
void WinEvnts::SegButtAddEvnt_Pressed()
{
    // Being pressed while unchecked is an internal error.
    if (!m_add->isChecked()) {
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the author, this button should not allow to "
                                            "close this window !"));
        Fncts::WrkArrSegButBugF(this);
        return;
    }
    // The card open in the main window, else the card of the row selected in its list, else none.
    qint32 card = m_main.NoFiche;
    if (card == -1) {
        const int row = m_main.listSelection().SelectedRowIndex();
        card = row >= 0 ? m_main.listModel().CardOfRow(row) : -1;
    }
    beep1();
    bool go = true;
    if (card < 0) {
        go = Fncts::MyDialogBox(Localisation::Txt_EvntNonLieB(), QString(), Localisation::Btn_Cont(),
                                Localisation::Btn_Annuler(), QString(), 0, this, true) != 2;
    } else {
        const QString t = Localisation::Txt_EvntLieAfich();
        const int answer = Fncts::MyDialogBox(Fncts::FracTexte(t, 1) + m_main.T.CP_NomFich.value(card) +
                                                  Fncts::FracTexte(t, 2),
                                              QString(), Localisation::Btn_Cont(), Localisation::Btn_Annuler(),
                                              Localisation::Btn_NePasLier(), 0, this, true);
        // 2 is Cancel; 3, "Ne pas lier", goes on with an unlinked event.
        go = answer != 2;
        if (answer == 3)
            card = -1;
    }
    if (go)
        AjoutEvnt(card, false);
    // Unchecked again whatever was chosen.
    m_add->setChecked(false);
    Fncts::WrkArrSegButBugF(this);
}

void WinEvnts::AjoutEvnt(qint32 Card, bool Show)
{
    if (Show)
        ShowInFront(this);
    // The limit counts every row of the list, today's and birthdays included.
    if (m_list->rowCount() >= kMaxLignesEvnts || !PickDate) {
        beep1();
        return;
    }
    const QDateTime today(platform::Clock::instance().today(), QTime(12, 0));
    const QPoint at = m_add->mapTo(this, QPoint(0, 0));
    // The picker opens on today at noon, placed up and left of the add button.
    const QDateTime picked =
        PickDate(today, AppProps().FermCalClic, geometry().left() + at.x() - 252, geometry().top() + at.y() - 232);
    // A picker closed without a date adds nothing.
    if (!picked.isValid())
        return;
    // The focus text is cleared and the open edit ended before the new row comes in.
    MemTxtCell.clear();
    m_list->endEditing();
    const qint32 n = m_main.Evnts.AjoutEvnt(picked, Card);
    // A linked event's text starts with its card's name.
    m_main.Evnts.SetTexte(n, Card >= 0 ? m_main.T.CP_NomFich.value(Card) + QLatin1Char(' ') : QString());
    // The new row is appended, and SortList moves it to its place.
    m_rows.push_back(EventRow(m_main.Evnts, n));
    m_list->setRowCount(int(m_rows.size()));
    SortList();
    // Found again by its event number, since sorting may have moved it, then its text cell opens
    // for typing.
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].kind == RowKind::Event && m_rows[r].event == n) {
            m_list->editCell(int(r), ColTexte);
            break;
        }
    enableFromApp();
}

// ---------------------------------------------------------------- deleting, going to cards
void WinEvnts::PushButtDelEvnt_Pressed()
{
    m_list->endEditing();
    const size_t n = m_rows.size();
    std::vector<char> chosen(n, 0);
    // Alt asks for the past events; their limit is today's row's date, so without that row the
    // selection is used.
    const QString todayKey = platform::Keys::instance().alt() ? ScrollAujDhui(false) : QString();
    if (!todayKey.isEmpty()) {
        // The past events: every row is looked at, and none stays selected.
        const qint32 todayDay = qint32(QDate::fromString(todayKey, Qt::ISODate).toJulianDay());
        // With the shortcut key also held, past important events go too.
        const bool includeImportant = Fncts::KbAsyncShCutKey();
        m_list->clearSelection();
        for (size_t r = 0; r < n; ++r)
            chosen[r] = ChosenAsPast(m_rows[r], m_main.Evnts, todayDay, includeImportant);
    } else {
        for (const QItemSelectionRange& range : m_list->selectionModel()->selection())
            for (int r = range.top(); r <= range.bottom(); ++r)
                chosen[size_t(r)] = 1;
    }
    const auto isEvent = [this](size_t r) { return m_rows[r].kind == RowKind::Event && m_rows[r].event >= 0; };
    bool anyChosen = false, anyEvent = false;
    for (size_t r = 0; r < n; ++r)
        if (chosen[r]) {
            anyChosen = true;
            anyEvent = anyEvent || isEvent(r);
        }
    // Nothing is asked and nothing deleted: one beep per chosen row.
    if (anyChosen && !anyEvent) {
        // Today's row and birthdays only: a beep each, and nothing to ask.
        for (size_t r = 0; r < n; ++r)
            if (chosen[r])
                beep1();
        return;
    }
    Fncts::DeletionWalkSpec walk;
    walk.question = Localisation::Txt_SurEffEvnt();
    walk.rowCount = int(n);
    walk.parent = this;
    // Rows not chosen are skipped; a chosen row that is not an event beeps and is skipped.
    walk.isSelected = [&](int r) {
        if (!chosen[size_t(r)])
            return false;
        if (!isEvent(size_t(r))) {
            beep1();
            return false;
        }
        return true;
    };
    // Each row is shown to the user by its date and text as seen.
    walk.explanation = [this](int r) {
        const LignListEvnt row = LignListe(r);
        return row[ColDate] + QLatin1Char(' ') + row[ColTexte];
    };
    walk.deleteRow = [this](int r) {
        // The event number is taken before the row goes; after the store loses it, rows of later
        // events move down one: deleting event 4 turns the rows of events 5 and 6 into 4 and 5.
        const qint32 e = m_rows[size_t(r)].event;
        m_list->removeRow(r);
        m_rows.erase(m_rows.begin() + r);
        m_main.Evnts.SuppEvnt(e);
        RenumberRows(m_rows, e);
        return true;
    };
    const Fncts::DeletionWalkResult result = Fncts::DeletionWalk(walk);
    // The walk's row to select, if any, is selected after the deletions.
    if (result.rowToSelect >= 0)
        m_list->setRowSelected(result.rowToSelect, true);
    if (!result.deletedRows.isEmpty())
        enableFromApp();
}

void WinEvnts::PushButtEvFichCP_Pressed()
{
    const int row = firstSelectedRow();
    if (row < 0 || row >= int(m_rows.size())) {
        tell(this, Localisation::Txt_RienSelect());
        return;
    }
    // The linked card of an event, the person's card of a birthday, -1 for none.
    const qint32 card = m_rows[size_t(row)].card;
    if (card < 0) {
        tell(this, Localisation::Txt_EvntPasLieFich());
        return;
    }
    m_main.OuvrFiche(m_main.ChLignListBoxCP(card, false), -1, card, true);
}

void WinEvnts::PushButtEvAfWM_Pressed()
{
    // Shown, raised and made active, so the main window comes to the front.
    m_main.show();
    m_main.raise();
    m_main.activateWindow();
}

} // namespace agenda
