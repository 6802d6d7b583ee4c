/*
 * The brands window's code: it builds the form and its five-column list, copies BrandList's rows
 * into the list and the list's edits, ticks, presses and drags back into the rows, and stores the
 * window's rectangle and column widths in the app properties. SelectMarques fills the rows, draws
 * them and runs the window modally, and Opening takes the stored rectangle and widths. OK
 * validates the rows into the table before closing, and closeEvent saves the rectangle and widths.
 * DrapMovableModal is shared by the closing methods: while it is set, the close box is refused and
 * Escape acts as Cancel, so FermeFentr must clear it before the window can close. m_showing marks
 * a redraw, during which the list's signals leave the rows alone.
 */
#include "WinMarques.h"

#include "app/App.h"
#include "brands/ClickVariants.h"
#include "core/Flags.h"
#include "core/ListFont.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"
#include "core/WindowHelpers.h"
#include "platform/ListBox.h"
#include "platform/Services.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace brands {

AppProperties::Rect16 CheckedRect(const AppProperties::Rect16& stored, const QSize& minimum, const QSize& screen,
                                  const AppProperties::Rect16& design)
{
    // The four stored shorts are read as x, y, width and height; StoredRectFits alone decides
    // whether they fit the minimum size and the screen.
    return Fncts::StoredRectFits(QRect(stored[0], stored[1], stored[2], stored[3]), minimum, screen) ? stored
                                                                                                    : design;
}

QString SelectMarques(const QString& cardBrands)
{
    BrandTable* table = MainTable();
    // With no main table the window cannot open: one beep, and the card keeps the string it had.
    if (!table) {
        Fncts::BeepNbT(1);
        return cardBrands;
    }
    // The window lives only for this call; if it is destroyed without a close event, its
    // destructor still gives back the menu flag.
    WinMarques w(*table);
    return w.SelectMarques(cardBrands);
}

WinMarques::WinMarques(BrandTable& table, QWidget* parent) : MvDialog(parent), m_table(table)
{
    setObjectName(QStringLiteral("WinMarques"));
    setWindowTitle(Localisation::WinMarques_Title());
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setMinimumSize(kMinWidth, kMinHeight);
    buildForm();
    InstallBrandsClickVariants(this);
    // The design size is only a starting size: Opening later sets the stored or checked rectangle.
    resize(kDesignWidth, kDesignHeight);
    m_rows.parent = this;
    // BrandList enables and disables the delete button through this callback; it captures this,
    // which is safe because m_rows is a member and dies with the window.
    m_rows.LocEnabBoutons = [this](bool on) { LocEnabBoutons(on); };
}

WinMarques::~WinMarques()
{
    // Gives back the menu flag's saved value if a close event has not already done so.
    if (m_holdsMenuFlag)
        Fncts::DrapMenu = DrapMenuTemp;
}

// ---- Form ---------------------------------------------------------------------------

void WinMarques::buildForm()
{
    m_listbox = new platform::ListBox(this);
    m_listbox->setObjectName(QStringLiteral("ListboxMarques"));
    buildList();

    auto button = [this](const QString& name, const QString& caption, int width) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setMinimumWidth(width);
        // No button becomes the default just by holding the focus, so Return only fires OK. The
        // two small buttons get a fixed width of 28 px, or their caption's advance plus 16 when
        // that is larger: a 20 px caption gives 36.
        b->setAutoDefault(false);
        return b;
    };
    m_del = button(QStringLiteral("PushButtDelMarque"), QStringLiteral("-"), 26);
    m_add = button(QStringLiteral("PushButtAddMarque"), QStringLiteral("+"), 26);
    m_del->setToolTip(Localisation::Btn_Del_HT());
    m_add->setToolTip(Localisation::Btn_Add_LcolDef_HT());
    // Small square buttons, as narrow as their one-character caption allows.
    for (QPushButton* b : {m_del, m_add})
        b->setFixedWidth(std::max(28, b->fontMetrics().horizontalAdvance(b->text()) + 16));
    m_cancel = button(QStringLiteral("PushButtAnnuler"), Localisation::Btn_Annuler(), 100);
    m_ok = button(QStringLiteral("PushButtValFerme"), Localisation::Btn_Ok(), 100);
    m_ok->setDefault(true);

    // Takes the focus from a cell being edited, so that its edit ends first.
    m_canvFocus = new QWidget(this);
    m_canvFocus->setObjectName(QStringLiteral("CanvFocus"));
    m_canvFocus->setFocusPolicy(Qt::StrongFocus);
    // One pixel square, so it takes no room in the button row but can still hold the focus.
    m_canvFocus->setFixedSize(1, 1);

    connect(m_del, &QPushButton::clicked, this, &WinMarques::PushButtDelMarque_Pressed);
    connect(m_add, &QPushButton::clicked, this, &WinMarques::PushButtAddMarque_Pressed);
    connect(m_cancel, &QPushButton::clicked, this, &WinMarques::PushButtAnnuler_Pressed);
    connect(m_ok, &QPushButton::clicked, this, &WinMarques::PushButtValFerme_Pressed);

    // The chain starts at the focus holder and runs through the list to OK.
    setTabOrder(m_canvFocus, m_listbox);
    setTabOrder(m_listbox, m_del);
    setTabOrder(m_del, m_add);
    setTabOrder(m_add, m_cancel);
    setTabOrder(m_cancel, m_ok);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 14, 20, 14);
    column->setSpacing(5);
    // Stretch 1 gives the list all the extra height when the window grows.
    column->addWidget(m_listbox, 1);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->setSpacing(3);
    rowButtons->addWidget(m_canvFocus);
    rowButtons->addStretch(1);
    rowButtons->addWidget(m_del);
    rowButtons->addWidget(m_add);
    column->addLayout(rowButtons);
    column->addSpacing(6);
    auto* endButtons = new QHBoxLayout;
    endButtons->setSpacing(12);
    endButtons->addStretch(1);
    endButtons->addWidget(m_cancel);
    endButtons->addWidget(m_ok);
    column->addLayout(endButtons);
}

// ---- Choosing -------------------------------------------------------------------------

QString WinMarques::SelectMarques(const QString& Brands)
{
    // Fill, then draw, then exec, which blocks until the window closes; Result is read only after
    // that.
    m_rows.Fill(m_table, Brands);
    showRows();
    exec();
    return m_rows.Result();
}

// ---- The list ------------------------------------------------------------------------------

void WinMarques::buildList()
{
    platform::ListBox& l = *m_listbox;
    l.setHeadingsText(Localisation::ListMarq_TitreCol());
    // Column 0 holds the tick, 1 the editable name and 2 the path. Columns 3 and 4 are held at
    // width 0, so they stay hidden; column 3 carries each row's entry.
    l.setColumnType(0, platform::ListBox::CellType::CheckBox);
    l.setColumnType(1, platform::ListBox::CellType::EditableText);
    l.setColumnType(2, platform::ListBox::CellType::Plain);
    for (int c = 0; c < 3; ++c)
        l.setColumnMinWidth(c, 10);
    for (int c = 3; c < 5; ++c) {
        l.setColumnMinWidth(c, 0);
        l.setColumnMaxWidth(c, 0);
    }
    // The default text "22,*,2*,0,0" gives one width for each of the five columns.
    l.setColumnWidthsText(m_columnWidths);
    l.setHeadingSortable(false);
    l.setRowsDraggable(true);
    l.setAlternatingRowColors(true); // the zebra of the card list
    l.setFocusPolicy(Qt::StrongFocus);
    l.setAttribute(Qt::WA_MacShowFocusRect, false);
    l.setMinimumSize(100, 40);
    Fncts::ApplyListFont(l, AppProps().IndLstBxFont);

    connect(&l, &platform::ListBox::cellAction, this, &WinMarques::ListboxMarques_CellAction);
    // The cell's text at the start of an edit goes to BrandList, which can compare it with what is
    // typed.
    connect(&l, &platform::ListBox::cellFocusReceived, this,
            [this](int row, int column) { m_rows.EditBegins(m_listbox->cellText(row, column)); });
    // Returning the handler's result; here it is always false, so the list goes on to handle the
    // press itself.
    l.cellPressed = [this](int row, int column, int, int) { return ListboxMarques_CellPressed(row, column); };
    // Tab goes from name to name like Return: the path cell is chosen, never typed.
    l.cellKeyDown = [this](int row, int column, const QString& key) {
        if (key != QLatin1String("\t") || column != 1)
            return false;
        // Shift is passed along with the Return key, so the move goes backward when Shift is held,
        // as it would with Shift+Return.
        const platform::CellPos to = platform::nextCell({row, column}, platform::NavKey::Return,
                                                        platform::Keys::instance().shift(), m_listbox->rowCount(), 1);
        m_listbox->editCell(to.row, to.column);
        return true;
    };
    connect(&l, &platform::ListBox::rowsDragged, this, &WinMarques::rowsDragged);
    connect(&l, &QTableWidget::itemSelectionChanged, this, [this] {
        // showRows clears the selection and sets it again from the rows; without this guard, each
        // of those steps would overwrite the rows' selected flags halfway through.
        if (m_showing)
            return;
        for (int i = 0; i < m_rows.rows.size(); ++i)
            m_rows.rows[i].selected = m_listbox->isRowSelected(i);
    });
    connect(l.horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        // Only a drag of a heading's edge is the user's; the list lays its
        // columns out by itself when the window is resized.
        if (QGuiApplication::mouseButtons() & Qt::LeftButton)
            m_widthsResized = true;
    });
}

QString WinMarques::columnWidths() const
{
    // Until the user drags a column edge, the width text as given is returned, with its stars,
    // rather than the pixel widths the list has computed.
    return m_widthsResized ? m_listbox->columnWidthsText() : m_columnWidths;
}

void WinMarques::setColumnWidths(const QString& widths)
{
    m_columnWidths = widths;
    // The new text counts as unchanged by the user, so columnWidths returns it as given.
    m_widthsResized = false;
    m_listbox->setColumnWidthsText(widths);
}

void WinMarques::showRow(int row)
{
    const BrandRow& r = m_rows.rows.at(row);
    m_listbox->setCellCheck(row, 0, r.tick);
    m_listbox->setCellText(row, 1, r.name);
    m_listbox->setCellText(row, 2, r.path);
    m_listbox->setCellItalic(row, 2, r.italic);
    // The entry is written as text in the hidden column; rowsDragged reads it back to find each
    // row after a drag.
    m_listbox->setCellText(row, 3, QString::number(r.entry));
}

void WinMarques::showTicks()
{
    // Bounded by both counts, in case the list and the rows differ in size.
    for (int i = 0; i < m_rows.rows.size() && i < m_listbox->rowCount(); ++i)
        m_listbox->setCellCheck(i, 0, m_rows.rows.at(i).tick);
}

void WinMarques::showRows()
{
    m_listbox->endEditing(); // what was typed counts before the rows are redrawn
    m_showing = true;
    // Every row is rebuilt: five empty cells are added, then filled from its BrandRow.
    m_listbox->removeAllRows();
    for (int i = 0; i < m_rows.rows.size(); ++i) {
        m_listbox->addRow({QString(), QString(), QString(), QString(), QString()});
        showRow(i);
    }
    m_listbox->clearSelection();
    for (int i = 0; i < m_rows.rows.size(); ++i)
        if (m_rows.rows.at(i).selected)
            m_listbox->setRowSelected(i, true);
    m_showing = false;
}

void WinMarques::ListboxMarques_CellAction(int row, int column)
{
    // Ignores actions that come from redrawing, and rows outside m_rows.
    if (m_showing || row < 0 || row >= m_rows.rows.size())
        return;
    if (column == 0) {
        m_rows.rows[row].tick = m_listbox->cellCheck(row, 0);
        // With Shift held, a tick change may reach other rows, so every tick is drawn again.
        m_rows.TickChanged(row, platform::Keys::instance().shift());
        showTicks();
    } else if (column == 1) {
        m_rows.rows[row].name = m_listbox->cellText(row, 1);
        // True when BrandList changed the typed name; the list then shows its version of it.
        if (m_rows.NameEdited(row))
            m_listbox->setCellText(row, 1, m_rows.rows.at(row).name);
    }
}

bool WinMarques::ListboxMarques_CellPressed(int row, int column)
{
    if (column != 2 || row < 0 || row >= m_rows.rows.size())
        return false;
    // A name still being edited is committed before the path press changes the row.
    m_listbox->endEditing();
    // Alt is passed along, so an Alt-press on a path can act differently from a plain press; the
    // right-click menu of the click variants offers the same second action.
    m_rows.PathPressed(row, platform::Keys::instance().alt());
    showRow(row);
    return false; // the list selects the row as for any press
}

void WinMarques::rowsDragged()
{
    // Each row is found again by its entry, which the hidden column carries.
    const int n = std::min(int(m_rows.rows.size()), m_listbox->rowCount());
    // Every row before index `to` is already in its place, so the row whose entry the list shows
    // at `to` is looked for only among the later rows; a row already at `to` is not moved.
    for (int to = 0; to < n; ++to) {
        const int entry = m_listbox->cellText(to, 3).toInt();
        for (int from = to + 1; from < n; ++from)
            if (m_rows.rows.at(from).entry == entry) {
                m_rows.MoveRow(from, to);
                break;
            }
    }
    // The selection is read after the reorder, row by row.
    for (int i = 0; i < n; ++i)
        m_rows.rows[i].selected = m_listbox->isRowSelected(i);
}

// ---- Opening and closing ------------------------------------------------------------------

void WinMarques::Opening()
{
    // From here on, the close box is refused and Escape runs Cancel.
    DrapMovableModal = true;
    // The menu flag is saved only once, so a second Opening cannot overwrite the saved value with
    // the false set below.
    if (!m_holdsMenuFlag) {
        DrapMenuTemp = Fncts::DrapMenu;
        m_holdsMenuFlag = true;
    }
    Fncts::DrapMenu = false;

    AppProperties& app = AppProps();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the check gets an empty size. The checked rectangle is written back
    // to the properties, so a bad stored rectangle is replaced.
    app.WmarqCoord = CheckedRect(app.WmarqCoord, minimumSize(), screen ? screen->size() : QSize(),
                                 {400, 60, kDesignWidth, kDesignHeight});
    setGeometry(app.WmarqCoord[0], app.WmarqCoord[1], app.WmarqCoord[2], app.WmarqCoord[3]);

    // Keeps the widths from before the stored ones are applied; the Alt shortcut of the add button
    // goes back to them.
    DefLargeColListMarq = columnWidths();
    // Stored widths are used only when they have one entry per column; a text of three entries for
    // the five columns is ignored.
    if (app.LargeColListMarq.split(QLatin1Char(',')).size() == m_listbox->columnCount())
        setColumnWidths(app.LargeColListMarq);
}

void WinMarques::closeEvent(QCloseEvent* e)
{
    // Refused while the window is up; only FermeFentr, after clearing the flag, lets the close
    // through.
    if (DrapMovableModal) {
        Fncts::BeepNbT(1);
        e->ignore();
        return;
    }
    AppProperties& app = AppProps();
    app.LargeColListMarq = columnWidths();
    // Restoring first means the rectangle saved is the normal one, not the minimized one.
    if (isMinimized())
        showNormal();
    const QRect r = geometry();
    // Each value is cut down to a qint16 to fit the stored rectangle.
    app.WmarqCoord = {qint16(r.left()), qint16(r.top()), qint16(r.width()), qint16(r.height())};
    if (m_holdsMenuFlag) {
        Fncts::DrapMenu = DrapMenuTemp;
        m_holdsMenuFlag = false;
    }
    MvDialog::closeEvent(e);
}

void WinMarques::reject()
{
    // Escape is the Cancel button; the window only ends through FermeFentr.
    if (DrapMovableModal)
        PushButtAnnuler_Pressed();
    else
        MvDialog::reject();
}

void WinMarques::FermeFentr()
{
    // With the flag cleared, closeEvent accepts the close.
    DrapMovableModal = false;
    if (!close()) // a window never shown has no close event to store anything
        MvDialog::reject();
}

void WinMarques::LocEnabBoutons(bool enabled) { m_del->setEnabled(enabled); }

// ---- Buttons ------------------------------------------------------------------------------

void WinMarques::PushButtAddMarque_Pressed()
{
    // Alt with the shortcut key resets the column widths instead of adding a row, using the design
    // widths when no earlier widths were kept.
    if (platform::Keys::instance().alt() && Fncts::KbAsyncShCutKey()) {
        setColumnWidths(DefLargeColListMarq.isEmpty() ? kDesignColumnWidths : DefLargeColListMarq);
        return;
    }
    m_listbox->endEditing();
    // AddRow gives the new row's index, which is scrolled to after the redraw so its name can be
    // typed at once.
    const int row = m_rows.AddRow();
    showRows();
    m_listbox->scrollToRow(row);
    m_listbox->editCell(row, 1);
}

void WinMarques::PushButtDelMarque_Pressed()
{
    m_listbox->endEditing();
    m_rows.DeleteSelected();
    showRows();
}

void WinMarques::PushButtValFerme_Pressed()
{
    // The focus moves to the one-pixel holder and the edit is ended, so a name being typed is in
    // the rows before Validate writes them to the table in the database folder.
    m_canvFocus->setFocus();
    m_listbox->endEditing(); // also when the window is not the active one
    m_rows.Validate(m_table, AppProps().DossBdD);
    FermeFentr();
}

// Cancel only closes: Validate is never called, so nothing is written.
void WinMarques::PushButtAnnuler_Pressed() { FermeFentr(); }

} // namespace brands
