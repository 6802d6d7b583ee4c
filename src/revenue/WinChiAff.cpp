#include "WinChiAff.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "cards/TextFiles.h"
#include "core/Fncts.h"
#include "mainwin/ListRows.h"
#include "mainwin/WinMain.h"
#include "platform/Dialogs.h"
#include "platform/Services.h"
#include "prefs/FontCache.h"
#include "revenue/RevenueActions.h"
#include "revenue/RevenueSave.h"
#include "revenue/RevenueText.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace revenue {

namespace {

WinChiAff* g_instance = nullptr;
bool g_appQuitting = false;

const QString kDesignWidths = QStringLiteral("100,80");

void beep1() { Fncts::BeepNbT(1); }

// Tells the windows' close handlers that the close comes from a quit of the
// whole application.
class QuitWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == QCoreApplication::instance() && e->type() == QEvent::Quit) {
            g_appQuitting = true;
            QTimer::singleShot(0, [] { g_appQuitting = false; });
        }
        return false;
    }
};
void watchQuit()
{
    static QuitWatcher* watcher = nullptr;
    if (!watcher && QCoreApplication::instance()) {
        watcher = new QuitWatcher(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watcher);
    }
}

QPushButton* sideButton(const char* name, const QString& caption, const QString& helpTag, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(26, 20);
    b->setToolTip(helpTag);
    return b;
}

} // namespace

QRect CheckedRevenueRect(const QRect& stored, const QSize& minimum, const QSize& screen)
{
    const bool fits = stored.left() >= 0 && stored.top() >= 20 && stored.width() >= minimum.width() &&
                      stored.height() >= minimum.height() && stored.left() + stored.width() <= screen.width() &&
                      stored.top() + stored.height() <= screen.height();
    return fits ? stored : kDefaultRevenueRect;
}

// ---------------------------------------------------------------- the form

WinChiAff::WinChiAff(mainwin::WinMain& main, QWidget* parent) : MvDocWindow(parent), m_main(main)
{
    setObjectName(QStringLiteral("WinChiAff"));
    setAttribute(Qt::WA_DeleteOnClose);
    g_instance = this;
    _CreateControls0();
    if (App* a = App::instance())
        connect(a, &App::enableButtonsRequested, this, [this](bool) { EnableButtons(); });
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
    auto* stand = new QFrame(central);
    stand->setObjectName(QStringLiteral("ListboxChiAff"));
    stand->setFrameShape(QFrame::StyledPanel);
    stand->setMinimumSize(60, 30);
    stand->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_list = stand;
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

    m_widths = kDesignWidths;
    resize(minimumSizeHint().expandedTo(kRevenueDesignSize));
}

QPushButton* WinChiAff::button(const QString& name) const { return findChild<QPushButton*>(name); }

// ---------------------------------------------------------------- opening and activation

void WinChiAff::Opening()
{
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
    const QRect rect = CheckedRevenueRect(QRect(c[0], c[1], c[2], c[3]), minimumSize(), screenSize);
    app.WchiaffCoord = {qint16(rect.left()), qint16(rect.top()), qint16(rect.width()), qint16(rect.height())};
    setGeometry(rect);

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
    m_table.MasqValNul = app.MasqValNul;
    m_table.PosTotChiAff = app.PosTotChiAff;
    const int year = platform::Clock::instance().today().year();
    app.AnneeCour = qint16(year);
    if (reset)
        m_selection.clear();
    setWindowTitle(BuildTable(m_table, m_main.T, m_main.NoFiche, year, this));

    DefLargeColListChiAff = WidthsFirst(m_widths, 2);
    app.LargeColListChiAff = BuildWidths(app.LargeColListChiAff, DefLargeColListChiAff, m_table.columnCount());
    m_widths = app.LargeColListChiAff;
    showTable();
    enableMenuBoutons();
    if (show)
        this->show();
}

void WinChiAff::showTable()
{
    // The shared list control shows m_table's rows, headers and widths here.
    m_list->setProperty("rowCount", m_table.rowCount());
}

void WinChiAff::editCell(int row, int column)
{
    m_table.LBchiaffLign = row;
    m_table.LBchiaffCol = column;
    // The shared list control opens the cell's editor here.
}

void WinChiAff::FermChiAff()
{
    m_canvFocus->setFocus();
    const SaveOutcome outcome =
        SauvChiAff(m_table, m_main.T, m_main.NoFiche, AppProps().DossBdD, this);
    if (outcome != SaveOutcome::Written && outcome != SaveOutcome::Removed)
        return;
    // The card's two revenue cells in the main list, also for an emptied table.
    const int row = m_main.ChLignListBoxCP(m_main.NoFiche, true);
    if (row == -1)
        return;
    const QString cells =
        mainwin::RetCAdeuxAns(m_main.T.CP_ChiAff.value(m_main.NoFiche), m_main.AnneeCAlist, AppProps().MasqValNul);
    m_main.listModel().SetCell(row, 6, cells.section(QLatin1Char('\t'), 0, 0));
    m_main.listModel().SetCell(row, 7, cells.section(QLatin1Char('\t'), 1, 1));
    const auto keys = m_main.currentSortKeys();
    if (!keys.isEmpty() && (keys.first().column == 6 || keys.first().column == 7))
        m_main.SortList();
}

void WinChiAff::ChgtPosTotal()
{
    if (MoveTotalLine(m_table))
        showTable();
}

void WinChiAff::ListboxChiAff_CellAction(int row, int column, const QString& typed)
{
    EndCellEdit(m_table, row, column, typed, DiagEvalDerTicks, this);
    showTable();
}

// ---------------------------------------------------------------- closing and keys

void WinChiAff::closeEvent(QCloseEvent* e)
{
    if (m_closed) {
        e->accept();
        return;
    }
    if (Event_CancelClosing(g_appQuitting)) {
        e->ignore();
        return;
    }
    m_closed = true;
    // The window is gone for everyone from now on, though deleted a little later.
    if (g_instance == this)
        g_instance = nullptr;
    e->accept();
    MvDocWindow::closeEvent(e);
}

bool WinChiAff::Event_CancelClosing(bool appQuitting)
{
    AppProperties& app = AppProps();
    if (appQuitting) {
        if (app.DrapOkQuit)
            return false;
        // The main window's shut-down closes this window later, by the saving path.
        m_main.TimerQuit.start();
        return true;
    }
    if (!Fncts::DrapMenu) {
        beep1();
        return true;
    }
    FermChiAff();
    app.LargeColListChiAff = WidthsToKeep(m_widths);
    if (isMinimized())
        showNormal();
    const QRect g = geometry();
    app.WchiaffCoord = {qint16(g.left()), qint16(g.top()), qint16(g.width()), qint16(g.height())};
    if (m_main.SegButtChiAff()->isChecked())
        m_main.SegButtChiAff()->setChecked(false);
    m_closed = true; // the other windows' buttons follow a closed revenue window
    enableMenuBoutons();
    m_closed = false;
    Fncts::WAcrashWinClose(this);
    return false;
}

bool WinChiAff::Event_KeyDown(int key)
{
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
    if (App* a = App::instance())
        a->EnableMenuBoutons(false);
    else
        EnableButtons();
}

void WinChiAff::EnableButtons()
{
    const bool idle = Fncts::DrapMenu && !m_closed;
    for (QWidget* w : {m_list, static_cast<QWidget*>(m_add), static_cast<QWidget*>(m_addCol),
                       static_cast<QWidget*>(m_chFichCP), static_cast<QWidget*>(m_revelFich),
                       static_cast<QWidget*>(m_chAfWM)})
        w->setEnabled(idle);
    m_del->setEnabled(idle && m_table.rowCount() > 1);
}

void WinChiAff::PushButtAddChiAff_Pressed()
{
    const platform::Keys& keys = platform::Keys::instance();
    if (keys.alt() && Fncts::KbAsyncShCutKey()) {
        m_widths = DefaultWidths(DefLargeColListChiAff, m_table.columnCount());
        showTable();
        return;
    }
    const int row = PressAddLine(m_table);
    if (row < 0)
        return;
    showTable();
    editCell(row, 0);
    enableMenuBoutons();
}

void WinChiAff::PushButtAddCol_Pressed()
{
    const int before = m_table.columnCount();
    switch (PressAddColumn(m_table, platform::Keys::instance().alt(), this)) {
    case ColumnChange::Added:
        m_widths = WidthsAddColumn(m_widths, before);
        showTable();
        editCell(m_table.LBchiaffLign, m_table.LBchiaffCol);
        break;
    case ColumnChange::Removed:
        m_widths = WidthsFirst(m_widths, m_table.columnCount());
        showTable();
        break;
    case ColumnChange::None:
        break;
    }
}

void WinChiAff::PushButtDelChiAff_Pressed()
{
    const DeleteResult r = PressDeleteLines(m_table, selectedRows(), this);
    if (!r.deleted)
        return;
    m_selection = r.selection;
    showTable();
    enableMenuBoutons();
}

void WinChiAff::PushButtChFichCP_Pressed()
{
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
    if (platform::Keys::instance().alt())
        platform::Desktop::instance().openFile(file);
    else
        Fncts::RevealEltFinder(file);
}

void WinChiAff::PushButtChAfWM_Pressed()
{
    FermChiAff();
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
                                               QStringLiteral("ListboxChiAff.SortingColumn = -1"));
}

// ---------------------------------------------------------------- the main window's port

void InstallRevenueWindow(mainwin::WinMain& main)
{
    watchQuit();
    mainwin::RevenuePort& port = main.revenuePort;
    port.isOpen = [] { return WinChiAff::instance() != nullptr; };
    port.show = [&main] { WinChiAff::ShowWindow(main); };
    port.FermChiAff = [] {
        if (WinChiAff* w = WinChiAff::instance())
            w->FermChiAff();
    };
    port.FaireListeChiAff = [](bool reset, bool show) {
        if (WinChiAff* w = WinChiAff::instance())
            w->FaireListeChiAff(reset, show);
    };
    port.close = [] {
        if (WinChiAff* w = WinChiAff::instance())
            w->close();
        return WinChiAff::instance() == nullptr;
    };
}

} // namespace revenue
