/*
 * Runs the program's main window: the card list, the button and status row under it, the search
 * controls, and the start-up and shut-down sequences. Five cooperative worker threads run the long
 * jobs and hand their results to the UI thread as numbered requests. PostRequest queues each
 * request, TimerThr_Action takes them one at a time and performPerformRequest carries them out.
 * Fncts::DrapMenu marks the idle state, ProcessEnCours a running job and Fncts::ArretUrg a stop
 * request, and EnableButtons turns these flags into enabled controls. Companion windows are
 * reached only through the port objects, whose starting functions report closed and beep.
 */
#include "WinMain.h"
#include "ClickVariants.h"
#include "DatabaseFolder.h"
#include "LoadProgress.h"
#include "SingleCopy.h"

#include "agenda/Agenda.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/UpdateCheck.h"
#include "app/WinInfos.h"
#include "brands/BrandFilter.h"
#include "cards/InternalReport.h"
#include "core/Fncts.h"
#include "core/ListFont.h"
#include "core/MenuHeading.h"
#include "geo/Duplicates.h"
#include "geo/KmlExport.h"
#include "mainwin/ListRows.h"
#include "mainwin/PrefsChangeJob.h"
#include "platform/SegmentedButton.h"
#include "platform/Services.h"
#include "prefs/PrefsFile.h"
#include "prefs/ValueChecks.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace mainwin {

namespace {
// The window that instance() returns. The constructor sets it, and the destructor clears it only
// while it still points at that window.
WinMain* g_main = nullptr;

// The platform line ending, used to build the multi-line error texts below.
const QString kEol = platform::platformEol();
// The 21 rows of the rank filter. InitRecherche passes the chosen index as rankRow, and buildForm
// starts on index 20, the last one.
const QStringList kRankRows{QStringLiteral("≤4☆"), QStringLiteral("≤3☆"), QStringLiteral("≤2☆"),
                            QStringLiteral("≤1☆"), QStringLiteral("5☆"),  QStringLiteral("4☆"),
                            QStringLiteral("3☆"),  QStringLiteral("2☆"),  QStringLiteral("1☆"),
                            QStringLiteral("0☆"),  QStringLiteral("≥4☆"), QStringLiteral("≥3☆"),
                            QStringLiteral("≥2☆"), QStringLiteral("≥1☆"), QStringLiteral("#☆"),
                            QStringLiteral("-ⓓ"),  QStringLiteral("-ⓒ"),  QStringLiteral("-ⓑ"),
                            QStringLiteral("-ⓐ"),  QStringLiteral("-㊍"),  QStringLiteral("⦻")};

// Gives the constructor the same default path from SingleCopy that RefuseSecondCopy probes, so the
// window and a second copy test one file.
QString defaultLockPath() { return DefaultLockPath(); }

// The card window's minimum size; the screen must exceed it by 60 pixels.
constexpr int kMinWidth = 660;
// Event_Opening tests the primary screen against minimumWidth and minimumHeight, which the
// constructor sets from these two.
constexpr int kMinHeight = 400;

// One beep. The ports' starting functions also use it.
void beep1() { Fncts::BeepNbT(1); }
} // namespace

// ---------------------------------------------------------------- search field
SearchField::SearchField(QWidget* parent) : QWidget(parent)
{
    // The recent-search button sits on the left, and the edit takes all the remaining width
    // (stretch 1).
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("CherchFieldRecent"));
    m_menuButton->setText(QStringLiteral("🔍"));
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("CherchFieldEdit"));
    m_edit->setClearButtonEnabled(true);
    l->addWidget(m_menuButton);
    l->addWidget(m_edit, 1);
    // The edit's own signals are passed on as this widget's signals: each text change as
    // textChanged, and Return as action.
    connect(m_edit, &QLineEdit::textChanged, this, &SearchField::textChanged);
    connect(m_edit, &QLineEdit::returnPressed, this, &SearchField::action);
    auto* menu = new QMenu(m_menuButton);
    m_menuButton->setMenu(menu);
    // The menu is rebuilt each time it opens, so it always shows the current m_recent. Each action
    // captures its string by value, so a later change to the list does not alter what it emits.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        Fncts::AddMenuHeading(menu, Localisation::Menu_RechRecent());
        for (const QString& r : m_recent)
            menu->addAction(r, this, [this, r] { Q_EMIT recentChosen(r); });
        menu->addSeparator();
        // This entry only empties m_recent. The field's text stays.
        menu->addAction(Fncts::MenuLabEt(Localisation::Menu_EditClear(), true, 0), this, [this] { m_recent.clear(); });
    });
}

QString SearchField::text() const { return m_edit->text(); }
void SearchField::setText(const QString& t) { m_edit->setText(t); }

void SearchField::setRecentItems(const QStringList& items)
{
    // Keeps at most the first 9 items. A shorter list is taken whole.
    m_recent = items.mid(0, 9);
}

void SearchField::addRecentItem(const QString& item)
{
    // Empty text is never remembered. A repeated item moves to the front instead of appearing
    // twice. Beyond 9 items the oldest fall off, so a tenth new item drops the last one.
    if (item.isEmpty())
        return;
    m_recent.removeAll(item);
    m_recent.prepend(item);
    while (m_recent.size() > 9)
        m_recent.removeLast();
}

// ---------------------------------------------------------------- the window
WinMain::WinMain(Options options, QWidget* parent)
    : MvWindowT<QMainWindow>(parent),
      ThreadLoad([this] { ThreadLoad_Run(); }),
      ThreadFaireListe([this] { ThreadFaireListe_Run(); }),
      ThreadChgtPrefs([this] { ThreadChgtPrefs_Run(); }),
      ThreadImpListe([this] { if (ThreadImpListe_Run) ThreadImpListe_Run(); }),
      ThreadImpContacts([this] { if (ThreadImpContacts_Run) ThreadImpContacts_Run(); }),
      m_opt(std::move(options))
{
    // The worker lambdas above only capture this window. ThreadImpListe_Run and
    // ThreadImpContacts_Run are function objects that can be empty, so those two workers test them
    // before calling. From here on, instance() returns this window.
    g_main = this;
    setObjectName(QStringLiteral("WinMain"));
    setWindowTitle(QStringLiteral("Merovant"));
    setMinimumSize(kMinWidth, kMinHeight);
    resize(900, 560);
    // An empty lockPath means the per-user default, the same file a second copy probes. quitApp
    // defaults to ending the Qt event loop, and TimerQuit_Action calls it last.
    if (m_opt.lockPath.isEmpty())
        m_opt.lockPath = defaultLockPath();
    if (!m_opt.quitApp)
        m_opt.quitApp = [] { QCoreApplication::quit(); };

    // TimerThr is single-shot. PostRequest starts it, and TimerThr_Action restarts it while
    // requests remain, so each timer event handles one request.
    TimerThr.setSingleShot(true);
    TimerThr.setInterval(1);
    connect(&TimerThr, &QTimer::timeout, this, &WinMain::TimerThr_Action);
    // Event_CancelClosing ignores the first close and starts this 10 ms timer, so the real close
    // comes only after that handler has returned.
    TimerQuit.setSingleShot(true);
    TimerQuit.setInterval(10);
    connect(&TimerQuit, &QTimer::timeout, this, &WinMain::TimerQuit_Action);


    // Companion windows not built yet: closed, and asking for them beeps.
    editorPort = {[] { return false; }, beep1, [](bool, bool) { return false; }, [](bool, bool) {}, [] { return true; },
                  [] {}};
    revenuePort = {[] { return false; }, beep1, [](bool, bool) {}, [] { return true; }, [] { return true; }};
    eventsPort = {[] { return false; }, beep1, [](bool) {}, [] {}, [] { return true; }};
    notesPort = {[] { return false; }, beep1, [] { return true; }};
    // The delete buttons and the Delete key reach trashPort. Until it is replaced, any flag only
    // beeps.
    trashPort = {[](bool) { beep1(); }, [] { return true; }};
    batchPort = {beep1, beep1, [] { return false; }, [](bool) {}};

    // A report from a worker goes through the request slot and keeps the worker
    // paused until the box has been shown.
    cards::WorkerReportHook = [this](const QString& text) { PostRequest(0, 0, text); };

    // The brands window reaches the table through here, and a changed list
    // rebuilds the brand filter, keeping the choice.
    brands::SetMainTable(&Marques);
    Marques.listChanged = [this] {
        MemoBrandChoice();
        FairePopMarques();
    };

    // buildForm comes first, because EnableButtons (connected next) and the actions bound in
    // bindMenus use the widgets and the selection helper it creates.
    buildForm();
    InstallMainClickVariants(this);
    connect(&AppEnabling(), &WindowsEnabling::enableButtonsRequested, this, &WinMain::EnableButtons);
    bindMenus();
    agenda::Attach(*this);
}

WinMain::~WinMain()
{
    // The worker hook and the brands table pointer are withdrawn first, so neither reaches the
    // window while it is destroyed. The table pointer is cleared only if it still points at this
    // window's Marques.
    cards::WorkerReportHook = nullptr;
    if (brands::MainTable() == &Marques)
        brands::SetMainTable(nullptr);
    // The workers stop here, before the members their run functions read are destroyed with the
    // window.
    ThreadLoad.stop();
    ThreadFaireListe.stop();
    ThreadChgtPrefs.stop();
    ThreadImpListe.stop();
    ThreadImpContacts.stop();
    if (g_main == this)
        g_main = nullptr;
}

WinMain* WinMain::instance() { return g_main; }

void WinMain::buildForm()
{
    // The central widget stacks three parts: the card list taking the spare height (stretch 1),
    // the button and status row, and the search controls.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("WinMainCentral"));
    setCentralWidget(central);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(6, 6, 6, 6);

    // The column titles come from one tab-separated localised string.
    m_model = new CardListModel(this);
    m_model->setTitles(Localisation::ListFiche_TitreCol().split(QLatin1Char('\t')));
    m_list = new QTableView(central);
    m_list->setObjectName(QStringLiteral("ListboxFichCP"));
    m_list->setModel(m_model);
    // The selection helper wraps the view's own selection model, so SelectedRowIndex and
    // SelectedRows follow what the user selects in the view.
    m_selModel = m_list->selectionModel();
    m_selection = std::make_unique<CardListSelection>(m_model, m_selModel);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells cannot be edited in the view. Rows change only through ModifLignCP, RemplirListe and
    // the model's own calls.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setAlternatingRowColors(true);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    m_list->verticalHeader()->hide();
    // Every row gets a fixed height of the font's line height plus 6 pixels, whatever its text.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->horizontalHeader()->setHighlightSections(false);
    m_list->horizontalHeader()->setSectionsClickable(true);
    m_list->horizontalHeader()->setStretchLastSection(false);
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The name column takes what the window gives beyond the other columns, so
    // the list fits its window at every size instead of scrolling sideways.
    m_list->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Column 9 holds the card number that ModifLignCP writes and RemplirListe compares with
    // NoFiche. It is kept, but never shown.
    m_list->setColumnHidden(9, true);
    m_list->setColumnHidden(10, true);
    // An empty string gives every shown column its design width.
    setCardListColumnWidths(QString());
    // A header click goes to headerPressed, which edits the sort keys. When a background sort
    // ends, rowsSorted scrolls back to the selection.
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, &WinMain::headerPressed);
    connect(m_model, &CardListModel::rowsSorted, this, &WinMain::scrollToSelection);
    // A single click only makes an open editor or revenue window follow the row. A double click
    // opens the card.
    connect(m_list, &QTableView::clicked, this, [this](const QModelIndex& i) { ListboxFichCP_CellPressed(i.row()); });
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex&) { ListboxFichCP_DoublePressed(); });
    // The filter sees keys on the list before the view handles them (see eventFilter).
    m_list->installEventFilter(this);
    v->addWidget(m_list, 1);

    // Under the list: toggles and buttons on the left, the status line.
    auto* row1 = new QHBoxLayout;
    // Builds checkable tool buttons. Each toggle's handler resets its checked state from the real
    // window state, so the click alone never decides it.
    auto makeToggle = [&](const char* name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(central);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setCheckable(true);
        b->setToolTip(tip);
        row1->addWidget(b);
        return b;
    };
    m_addButton = new QPushButton(QStringLiteral("+"), central);
    m_addButton->setObjectName(QStringLiteral("PushButtAddFichCP"));
    m_addButton->setFixedWidth(32);
    row1->addWidget(m_addButton);
    const auto makeButton = [&](const char* name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, central);
        b->setObjectName(QLatin1String(name));
        b->setFixedWidth(32);
        b->setToolTip(tip);
        row1->addWidget(b);
        return b;
    };
    m_delButton = makeButton("PushButtDelFichCP", QStringLiteral("-"), Localisation::Btn_Del_HT());
    m_effLignButton = makeButton("PushButtEffLign", QStringLiteral("Ø"), Localisation::Btn_EffLign_HT());
    // Both buttons go through trashPort: true for the delete button, false for the other one, the
    // same false that the Delete key passes.
    connect(m_delButton, &QPushButton::clicked, this, [this] { trashPort.SuppLignCP(true); });
    connect(m_effLignButton, &QPushButton::clicked, this, [this] { trashPort.SuppLignCP(false); });
    m_editToggle = makeToggle("SegButtEditFichCP", QStringLiteral("✎"), Localisation::Menu_WinFiche());
    m_revenueToggle = makeToggle("SegButtChiAff", QStringLiteral("€"), Localisation::Menu_WinChiffAff());
    m_eventsToggle = makeToggle("SegButtEvnt", QStringLiteral("📅"), Localisation::Btn_Evnt_HT());
    m_batchToggle = makeToggle("SegButtBatchEm", QStringLiteral("✉︎⌖"), Localisation::Btn_BatchEm_HT());
    m_copyEmailButton = new QPushButton(QStringLiteral("@"), central);
    m_copyEmailButton->setObjectName(QStringLiteral("PushButtCopiEmail"));
    m_copyEmailButton->setFixedWidth(32);
    m_copyEmailButton->setToolTip(Localisation::Btn_CopiEmail_HT());
    row1->addWidget(m_copyEmailButton);
    connect(m_batchToggle, &QToolButton::clicked, this, [this] { batchPort.togglePressed(); });
    connect(m_copyEmailButton, &QPushButton::clicked, this, [this] { batchPort.copyEmails(); });
    // The status line shows the waiting text until AffNbFiches writes the count of listed cards.
    m_status = new QLabel(Localisation::Txt_Attente(), central);
    m_status->setObjectName(QStringLiteral("LabelEtatListe"));
    row1->addSpacing(12);
    row1->addWidget(m_status, 1);
    m_wheel = new QProgressBar(central);
    m_wheel->setObjectName(QStringLiteral("ProgWheelListe"));
    // The range 0..0 makes the bar a busy indicator with no percentage. It shows while a job runs,
    // and requests 3 and 5 hide it.
    m_wheel->setRange(0, 0);
    m_wheel->setFixedSize(60, 12);
    m_wheel->setTextVisible(false);
    row1->addWidget(m_wheel);
    new LoadProgress(m_wheel, T, this);
    v->addLayout(row1);
    // Row -2 means a new card, so OuvrFiche sets NoFiche to -1. Mode -1 lets OuvrFiche pick the
    // mode from whether the editor is open.
    connect(m_addButton, &QPushButton::clicked, this, [this] { OuvrFiche(-2, -1, -1, true); });
    // The toggle first takes back the editor's real state, so a press that opens nothing leaves it
    // unchecked. Pressed while the revenue window is open, MenuOuvrFich shows the editor on the
    // current card. Otherwise the selected row opens, and no selection (-1) beeps and explains.
    connect(m_editToggle, &QToolButton::clicked, this, [this](bool down) {
        m_editToggle->setChecked(editorOpen());
        if (down && !editorOpen()) {
            if (revenueOpen())
                MenuOuvrFich(true);
            else
                OuvrFiche(m_selection->SelectedRowIndex(), 0, -1, true);
        } else if (!down && editorOpen()) {
            editorPort.close();
        }
    });
    // With neither window open, a press opens the revenue window on the selected row. With the
    // editor open, it only shows the revenue window.
    connect(m_revenueToggle, &QToolButton::clicked, this, [this](bool down) {
        m_revenueToggle->setChecked(revenueOpen());
        if (down && !revenueOpen() && !editorOpen())
            OuvrChiAff(m_selection->SelectedRowIndex(), false, true);
        else if (down && !revenueOpen())
            revenuePort.show();
        else if (!down && revenueOpen()) {
            // Released: the window closes; with Alt it only comes forward.
            if (platform::Keys::instance().alt())
                revenuePort.show();
            else
                revenuePort.close();
        }
    });
    // Here the checked state is set after the show or close, from whether the events window really
    // ended up open.
    connect(m_eventsToggle, &QToolButton::clicked, this, [this](bool down) {
        // Released: the window closes, unless Alt asks to bring it forward.
        if (!down && eventsOpen() && !platform::Keys::instance().alt())
            eventsPort.close();
        else
            eventsPort.show();
        m_eventsToggle->setChecked(eventsOpen());
        Fncts::WrkArrSegButBugF(this);
    });

    // Search controls.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    m_search = new SearchField(central);
    m_search->setObjectName(QStringLiteral("CherchField"));
    // The search field spans three columns on top. Row 1 holds rank, brand and GPS, and row 2
    // holds the filter button and the type segments.
    grid->addWidget(m_search, 0, 0, 1, 3);
    m_rank = new QComboBox(central);
    m_rank->setObjectName(QStringLiteral("PopMenuChRang"));
    m_rank->addItems(kRankRows);
    // Index 20, the last rank row, is the starting choice.
    m_rank->setCurrentIndex(20);
    grid->addWidget(m_rank, 1, 0);
    m_brands = new QComboBox(central);
    m_brands->setObjectName(QStringLiteral("PopMenuMarques"));
    grid->addWidget(m_brands, 1, 1);
    m_gpsButton = new QPushButton(QStringLiteral("⌖"), central);
    m_gpsButton->setObjectName(QStringLiteral("PushButtChGps"));
    m_gpsButton->setFixedWidth(32);
    m_gpsButton->setToolTip(Localisation::Btn_ChGps_HT());
    grid->addWidget(m_gpsButton, 1, 2);
    m_filterButton = new QPushButton(Localisation::Btn_Filtrer(), central);
    m_filterButton->setObjectName(QStringLiteral("PushButtFiltr"));
    m_filterButton->setToolTip(Localisation::Btn_Filtrer_HT());
    m_filterButton->setMinimumWidth(80);
    grid->addWidget(m_filterButton, 2, 0);
    // The arrow is a child of the filter button, not a grid cell. eventFilter hides it while the
    // pointer is over it.
    m_filterArrow = new QLabel(QStringLiteral("▼"), m_filterButton);
    m_filterArrow->setObjectName(QStringLiteral("LabPopArwFiltr"));
    QFont small = m_filterArrow->font();
    small.setPointSize(8);
    m_filterArrow->setFont(small);
    // The arrow sits over the right end of the button, whatever its width.
    auto* arrowRow = new QHBoxLayout(m_filterButton);
    arrowRow->setContentsMargins(0, 0, 6, 0);
    arrowRow->addStretch(1);
    arrowRow->addWidget(m_filterArrow);
    m_types = new platform::SegmentedButton(central);
    m_types->setObjectName(QStringLiteral("SegButtChType"));
    // FaireSegButtChType later replaces these five captions with segments built from
    // AppProps().DiffTypes.
    m_types->setSegments({QStringLiteral("Aaa"), QStringLiteral("Bbb"), QStringLiteral("Ccc"), QStringLiteral("Ddd"),
                          QStringLiteral("Eee")});
    grid->addWidget(m_types, 2, 1, 1, 2);
    connect(m_filterButton, &QPushButton::clicked, this, &WinMain::PushButtFiltr_Pressed);
    m_filterButton->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right-click shows the filter variants. The chosen action's tag, or an empty string when
    // the menu is dismissed, goes to PushButtFiltr_ContextualMenuItemSelected. The menu is deleted
    // afterwards, because the builder makes a new one on every call.
    connect(m_filterButton, &QPushButton::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = PushButtFiltr_ConstructContextualMenu();
        QAction* chosen = menu->exec(m_filterButton->mapToGlobal(at));
        PushButtFiltr_ContextualMenuItemSelected(chosen ? chosen->data().toString() : QString());
        menu->deleteLater();
    });
    // Both widgets go through eventFilter for the arrow's hover handling. Mouse tracking makes the
    // button report moves with no mouse button held.
    m_filterArrow->installEventFilter(this);
    m_filterButton->installEventFilter(this);
    m_filterButton->setMouseTracking(true);
    connect(m_gpsButton, &QPushButton::clicked, this, &WinMain::PushButtChGps_Pressed);
    // On Return, the modifier keys held at that moment go to SearchFieldLogic::confirmed along
    // with the text.
    connect(m_search, &SearchField::action, this, [this] {
        const auto& k = platform::Keys::instance();
        applyFieldActions(SearchFieldLogic::confirmed(m_search->text(), k.alt(), k.shift(), k.ctrl()));
    });
    connect(m_search, &SearchField::recentChosen, this, [this](const QString& item) {
        // Taken in as a change of the text: the user starts the run.
        applyFieldActions(m_logic.recentItemChosen(item, boxValues(), Fncts::AinitProg));
    });

    // Ten box captions, in the order of the BoxValues indexes 0 to 9.
    const QStringList boxTexts{Localisation::ChBoxRchSociete(), Localisation::ChBoxRchCodePost(),
                               Localisation::ChBoxRchVille(),   Localisation::ChBoxRchPays(),
                               Localisation::ChBoxRchCodeClient(), Localisation::ChBoxRchNomPers(),
                               Localisation::ChBoxRchPrenomPers(), Localisation::ChBoxRchNotes(),
                               Localisation::ChBoxRchRapports(), Localisation::ChBoxRchAutres()};
    auto* boxes = new QGridLayout;
    // The cell of each box as {row, column}: two full rows of four, then the last two boxes in
    // columns 2 and 3 of the third row.
    const int place[10][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}};
    for (int i = 0; i < 10; ++i) {
        auto* b = new QCheckBox(boxTexts.at(i), central);
        b->setObjectName(QStringLiteral("ChBoxRech"));
        Fncts::SetCtrlIndex(b, i);
        boxes->addWidget(b, place[i][0], place[i][1]);
        m_boxes.append(b);
    }
    m_boxes[9]->setToolTip(Localisation::ChBoxRchAutres_HT());
    for (int i = 0; i < 10; ++i)
        connect(m_boxes[i], &QCheckBox::stateChanged, this, [this, i](int) {
            // While Fncts::AinitProg is false, the change comes from code that cleared the flag
            // first (applyFieldActions and the others), so it must not feed m_logic again.
            if (!Fncts::AinitProg)
                return;
            // A click never leaves a box half-checked.
            if (m_boxes[i]->checkState() == Qt::PartiallyChecked)
                m_boxes[i]->setCheckState(Qt::Checked);
            // Tristate is dropped after a user change, so later clicks only switch between checked
            // and unchecked.
            m_boxes[i]->setTristate(false);
            applyFieldActions(m_logic.boxChanged(i, m_search->text(), boxValues(), Fncts::AinitProg));
        });
    // Text changes count only once start-up has set AinitProg. Code that calls setText clears the
    // flag first.
    connect(m_search, &SearchField::textChanged, this, [this](const QString& t) {
        if (Fncts::AinitProg)
            applyFieldActions(m_logic.textChanged(t, boxValues(), Fncts::AinitProg));
    });
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(grid, 2);
    bottom->addSpacing(12);
    bottom->addLayout(boxes, 3);
    v->addLayout(bottom);

    // Three fixed rows start the brand filter, and the third (index 2) is chosen. FairePopMarques
    // later rebuilds every row.
    for (const QString& row : {Fncts::MenuLabEt(Localisation::Txt_TtesMarques(), true, 2),
                               Fncts::MenuLabEt(Localisation::Txt_AucnMarques(), true, 2),
                               Fncts::MenuLabEt(QStringLiteral("⦻ ") + Localisation::Txt_IgnrMarques(), true, 2)})
        addBrandRow(row);
    m_brands->setCurrentIndex(2);
}

void WinMain::bindMenus()
{
    // The menu bar comes from the shared MenuBar1, built for this window. Items are bound by name,
    // and the same names drive setItemChecker and the enabling loop in EnableButtons.
    MenuBar1& menus = AppMenus();
    setMenuBar(menus.build(this));
    menus.bind(QStringLiteral("FichierNouvFiche"), [this] { OuvrFiche(-2, -1, -1, true); });
    menus.bind(QStringLiteral("FichierOuvrFiche"), [this] { MenuOuvrFich(true); });
    menus.bind(QStringLiteral("WinFicheMenu"), [this] { MenuOuvrFich(true); });
    menus.bind(QStringLiteral("WinChiAffsMenu"), [this] {
        // Same choice as the revenue toggle: the window opens on the selected row only when
        // neither the editor nor the revenue window is open.
        if (!editorOpen() && !revenueOpen())
            OuvrChiAff(m_selection->SelectedRowIndex(), false, true);
        else
            revenuePort.show();
    });
    menus.bind(QStringLiteral("WinEvntsMenu"), [this] { eventsPort.show(); });
    menus.bind(QStringLiteral("FichierQuitter"), [this] { close(); });
    // Closes whichever window is active, not only this one.
    menus.bind(QStringLiteral("WinFermer"), [] {
        if (QWidget* w = QApplication::activeWindow())
            w->close();
    });
    menus.bind(QStringLiteral("WinTteFenPplan"), [] { Fncts::TteFenPplan(); });
    menus.bind(QStringLiteral("WinProgMenu"), [this] { raise(); activateWindow(); });
    // The checkers report each window's real open state for the menu's check marks.
    menus.setItemChecker(QStringLiteral("WinProgMenu"), [this] { return isVisible(); });
    menus.setItemChecker(QStringLiteral("WinFicheMenu"), [this] { return editorOpen(); });
    menus.setItemChecker(QStringLiteral("WinChiAffsMenu"), [this] { return revenueOpen(); });
    menus.setItemChecker(QStringLiteral("WinEvntsMenu"), [this] { return eventsOpen(); });
    menus.setItemChecker(QStringLiteral("WinNotesMenu"), [this] { return notesPort.isOpen(); });
    menus.bind(QStringLiteral("AppleApropos"), [this] {
        // The About box opens only while idle. Otherwise the action beeps.
        if (Fncts::DrapMenu)
            WinInfos::Afficher(this);
        else
            beep1();
    });
    menus.bind(QStringLiteral("AideAide"), [] { platform::Desktop::instance().openUrl(app::HelpPageUrl()); });
    menus.bind(QStringLiteral("AppleVMaJ"), [this] {
        // Made on first use and kept. The start-up check in Event_Opening may already have created
        // it.
        if (!m_updateChecker)
            m_updateChecker = new app::UpdateChecker(this);
        m_updateChecker->start(false);
    });
    menus.bind(QStringLiteral("EditMemChPr"), [this] { InitMemCherchPr(); });
    menus.bind(QStringLiteral("FichierExpKml"), [this] {
        QList<qint32> cards; // the selected cards, top row first
        for (const int row : m_selection->SelectedRows())
            cards << cardOfRow(row);
        geo::FichierExpKml(T, cards, this);
    });
    menus.bind(QStringLiteral("FichierDetectDbl"), [this] { geo::FichierDetectDbl(T, this); });
    menus.bind(QStringLiteral("FichierCreerFichsIdPass"), [this] {
        // Runs only while idle. The run result picks the sound in brands::PlayRunSound.
        if (Fncts::DrapMenu)
            brands::PlayRunSound(CreerFichsIdPass());
    });
    menus.bindTextEditing();
}

// ---------------------------------------------------------------- start-up
void WinMain::Opening()
{
    // Start-up runs once, even if Opening is called again. The zero-delay timer runs Event_Opening
    // from the event loop, after the window has been shown.
    if (m_opened)
        return;
    m_opened = true;
    // Let the window show before the start-up questions.
    QTimer::singleShot(0, this, [this] { Event_Opening(); });
}

// Marks the failure and shows the text with a single Quit button. It then clears the preferences
// folder and closes the window. With DrapOkQuit and m_startupFailed both set, Event_CancelClosing
// skips its save checks.
void WinMain::failStartup(const QString& text, bool)
{
    m_startupFailed = true;
    beep1();
    Fncts::MyDialogBox(text, QString(), Localisation::Btn_Quit(), QString(), QString(), 3, this);
    Fncts::DossierPref.clear();
    Fncts::DrapMenu = true;
    AppProps().DrapOkQuit = true;
    close();
}

bool WinMain::Event_Opening()
{
    m_opened = true; // once only, also when called before the window is shown
    Fncts::ArretUrg = false;
    Fncts::DrapMenu = false;
    AppProperties& app = AppProps();
    // Today's date and year are read once here, and AnneeCAlist starts at the current year.
    app.DateDuJour = platform::Clock::instance().now();
    app.AnneeCour = qint16(app.DateDuJour.date().year());
    AnneeCAlist = app.AnneeCour;

    // The header of each fatal start-up text: a line, then a line holding one space.
    const QString errHead = QStringLiteral("Error ! Please contact the authors.") + kEol + QLatin1Char(' ') + kEol;
    // m_lock holds the lock for the whole run, and TimerQuit_Action releases it. tryLock(0) does
    // not wait. On failure the object is dropped and start-up ends with the already-running text.
    m_lock = std::make_unique<QLockFile>(m_opt.lockPath);
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        failStartup(Localisation::Txt_CopiAppliDejaExe(), true);
        return false;
    }
    // The screen must exceed the minimum size by 60 pixels in each direction. With the 660 by 400
    // minimum, it needs at least 720 by 460.
    const QSize screen = firstScreenSize();
    if (screen.width() < minimumWidth() + 60 || screen.height() < minimumHeight() + 60) {
        failStartup(errHead + QStringLiteral("The screen size is too small."), true);
        return false;
    }
    if (!Fncts::DefDossAppDataPref()) {
        failStartup(errHead + QStringLiteral("Impossible to create the Preferences folder."), true);
        return false;
    }

    // From here the window is in the job state: the controls grey out, and DrapMenu stays false
    // until the list build ends with request 3.
    ProcessEnCours = true;
    Fncts::DrapMenu = false;
    EnableButtons(false);
    m_wheel->show();
    batchPort.FaireMemEmail(true);

    // Preferences: with no file the About box introduces the program.
    const QStringList loaded = prefs::PrefsCharger(app, *this).split(QLatin1Char('\n'));
    Fncts::ApplyListFontTo(m_list, Fncts::StoredListFont(app.IndLstBxFont));
    AffMasqHelpTag(QString(), QString());
    if (loaded.value(0) == QLatin1String("True"))
        WinInfos::Afficher(this);

    // Its result is not used. Without a folder, ThreadLoad_Run reads no cards and still goes on to
    // request 7 and the list build.
    checkDatabaseFolder();

    // The remembered search comes back into the field, with its recent items.
    const QStringList search = loaded.value(1).split(QLatin1Char('\t'));
    // MngRecentSearch decides the recent list and any new field text, and returns its internal
    // errors as text to show.
    const RecentSearchUpdate recent = MngRecentSearch(search.value(0), search, true, {}, Fncts::AinitProg);
    m_search->setRecentItems(recent.recent);
    if (recent.fieldText)
        m_search->setText(*recent.fieldText);
    for (const QString& e : recent.internalErrors)
        Fncts::MsgErrInterne(e);
    // AinitProg becomes true only now, so the text and box changes above were not taken as user
    // edits. Then m_logic is set up from the restored text and boxes.
    Fncts::AinitProg = true;
    applyFieldActions(m_logic.InitMemThrPdT(-3, search.value(0), boxValues(), Fncts::AinitProg));

    // The load ends by posting request 7 and starting the list build from the UI thread.
    ThreadLoad.start();

    // The automatic check runs only when the options allow it and the preferences say one is due.
    // Otherwise Fncts::AlertVerAjour is set.
    if (m_opt.autoUpdateCheck && prefs::UpdateCheckDue(app)) {
        m_updateChecker = new app::UpdateChecker(this);
        m_updateChecker->start(true);
    } else {
        Fncts::AlertVerAjour = true;
    }
    return true;
}

bool WinMain::checkDatabaseFolder()
{
    AppProperties& app = AppProps();
    // An existing folder is kept. Otherwise the user is asked, and an empty answer leaves DossBdD
    // unchanged and returns false.
    if (Fncts::PasNil_Existe_Alias(app.DossBdD, true))
        return true;
    const QString chosen = AskDatabaseFolder(app.DossBdD, this);
    if (chosen.isEmpty())
        return false;
    app.DossBdD = chosen;
    return true;
}

// ---------------------------------------------------------------- shut-down
void WinMain::closeEvent(QCloseEvent* e) { Event_CancelClosing(e); }

void WinMain::Event_CancelClosing(QCloseEvent* e)
{
    AppProperties& app = AppProps();
    // On the second pass, TimerQuit_Action has set m_closing before calling close(), so the close
    // is accepted.
    if (m_closing) {
        e->accept();
        return;
    }
    // The save checks are skipped only when start-up failed and the quit is already decided. A
    // busy window (DrapMenu false) only beeps and stays open.
    if (!app.DrapOkQuit || !m_startupFailed) {
        if (!Fncts::DrapMenu) {
            beep1();
            e->ignore();
            return;
        }
        // The card and revenue windows save first; one that stays open keeps us open.
        if (editorOpen() && !editorPort.close()) {
            e->ignore();
            return;
        }
        if (revenueOpen() && !revenuePort.close()) {
            e->ignore();
            return;
        }
        // Notes that cannot be saved keep their window, and us, open.
        if (notesPort.isOpen() && !notesPort.close()) {
            e->ignore();
            return;
        }
        // So do events that cannot be saved, when the user goes back to them.
        if (Fncts::AinitProg && !SauvEvnts()) {
            e->ignore();
            return;
        }
    }
    // From here the quit is decided. The close event is still ignored, and TimerQuit finishes the
    // close once this handler has returned, so the saves below run before any worker is stopped.
    app.DrapOkQuit = true;
    trashPort.close(); // an ordinary close, so that its rectangle is saved below
    Fncts::DrapMenu = false;
    // Saves only when start-up got as far as setting AinitProg.
    if (Fncts::AinitProg)
        saveAtShutdown();
    e->ignore();
    TimerQuit.start();
}

void WinMain::saveAtShutdown()
{
    // Tabs and line breaks are removed, because Event_Opening splits the remembered search on tabs
    // after splitting the preferences text on lines.
    QString searchText = m_search->text();
    searchText.remove(QLatin1Char('\t'));
    searchText.remove(QLatin1Char('\n'));
    searchText.remove(QLatin1Char('\r'));
    // The boxes show the flags again (not their GPS-search partial state)
    // before the preferences writer reads them.
    applyFieldActions(m_logic.InitMemThrPdT(-1, QString(), boxValues(), Fncts::AinitProg));
    // From here on, no change to the controls is taken as user input.
    Fncts::AinitProg = false;
    // The events were saved before the quit was decided.
    const bool eventsShown = eventsOpen();
    if (eventsShown)
        eventsPort.close();
    prefs::PrefsSauver(AppProps(), *this, eventsShown, searchText);
    batchPort.FaireMemEmail(false);
    // Last: the access files may ask questions and run the hashing tool for
    // every card, and nothing the user typed waits on them.
    CreerFichsIdPass();
}

bool WinMain::SauvEvnts()
{
    // A text being typed in the events window belongs to what is saved.
    if (eventsOpen())
        eventsPort.focus();
    // Returns the agenda's answer. False stops the close in Event_CancelClosing and keeps the
    // database folder in request 8.
    return agenda::SaveEventsBeforeLeaving(Evnts, AppProps().DossBdD, T, this);
}

void WinMain::TimerQuit_Action()
{
    // With the quit decided, m_closing is set so the next closeEvent is accepted. Every worker
    // stops, and the lock is released so a new copy can start. Then the window closes and quitApp
    // ends the program. Without the decision, close() goes through Event_CancelClosing again.
    if (AppProps().DrapOkQuit) {
        m_closing = true;
        ThreadLoad.stop();
        ThreadFaireListe.stop();
        ThreadChgtPrefs.stop();
        ThreadImpListe.stop();
        ThreadImpContacts.stop();
        if (m_lock)
            m_lock->unlock();
        close();
        m_opt.quitApp();
        return;
    }
    close();
}

void WinMain::keyPressEvent(QKeyEvent* e)
{
    // Escape goes to the batch port first. If the port does not take it, a running job gets the
    // stop flag once, with a sound, and later presses do nothing more.
    if (e->key() == Qt::Key_Escape) {
        if (batchPort.escape())
            return;
        // Every job can be stopped, also one whose filter button stays
        // disabled (the start-up load, a preferences change).
        if (ProcessEnCours && !Fncts::ArretUrg) {
            Fncts::ArretUrg = true;
            Fncts::PlayT(Fncts::Zoum(), true);
        }
        return;
    }
    MvWindowT<QMainWindow>::keyPressEvent(e);
}

// ---------------------------------------------------------------- enabling
void WinMain::EnableButtons(bool flag)
{
    // Idle is DrapMenu alone. The flag matters only for the filter button, which stays usable
    // during a job so that it can stop it. StartListRun passes InitRecherche's result, so a run
    // that started keeps its stop button.
    const bool idle = Fncts::DrapMenu;
    m_filterButton->setEnabled(idle || (ProcessEnCours && flag));
    m_search->setEnabled(idle);
    for (QCheckBox* b : m_boxes)
        b->setEnabled(idle);
    m_filterArrow->setEnabled(idle);
    m_filterArrow->setVisible(idle);
    m_addButton->setEnabled(idle);
    m_delButton->setEnabled(idle);
    m_effLignButton->setEnabled(idle);
    m_rank->setEnabled(idle);
    m_brands->setEnabled(idle);
    m_types->setEnabled(idle);
    m_gpsButton->setEnabled(idle);
    m_copyEmailButton->setEnabled(idle);
    // A running batch can always be stopped.
    m_batchToggle->setEnabled((idle && m_model->LastIndex() >= 0) || m_batchToggle->isChecked());
    MenuBar1& menus = AppMenus();
    // Every menu item follows the idle state except the Edit items, Quit and About. The notes item
    // is set again at the end, which overrides this loop.
    for (const QString& name : menus.itemNames())
        if (!name.startsWith(QLatin1String("Edit")) && name != QLatin1String("FichierQuitter") &&
            name != QLatin1String("AppleApropos"))
            menus.setItemEnabled(name, idle);
    // The editor's enableButtons is optional in its port, so it is called only when set and the
    // window is open.
    if (editorOpen() && editorPort.enableButtons)
        editorPort.enableButtons();
    // The notes stay reachable while their window is open, but not under a dialog.
    menus.setItemEnabled(QStringLiteral("WinNotesMenu"), !Fncts::DrapDiagBox && (idle || notesPort.isOpen()));
}

void WinMain::startJob()
{
    // Marks a job as running. The controls are not greyed here: the caller calls EnableButtons
    // after this.
    ProcessEnCours = true;
    Fncts::DrapMenu = false;
    m_wheel->show();
}

// ---------------------------------------------------------------- requests
int WinMain::PostRequest(int no, int pn1, const QString& pt1, const QString& pt2)
{
    // The answer starts as pn1 and is shared with the queued copy, and TimerThr_Action writes
    // ThrPn1 into it once the request is handled. On a worker, requests other than 3 and 5 use
    // postAndPause, so the return is the handled answer, such as the button chosen in a request 1
    // box. Requests 3 and 5 end a job: they are only passed to the UI thread, and the worker does
    // not wait for them. From the UI thread a request is only queued, so the return is pn1.
    Request r{no, pn1, pt1, pt2, std::make_shared<int>(pn1), std::make_shared<bool>(false)};
    auto answer = r.answer;
    const bool onWorker = platform::CoopThread::current() != nullptr;
    const bool finalKind = no == 3 || no == 5;
    auto post = [this, r] {
        m_requests.push_back(r);
        if (!TimerThr.isActive())
            TimerThr.start(1);
    };
    if (onWorker && !finalKind)
        platform::CoopThread::postAndPause(post);
    else if (onWorker)
        platform::CoopThread::callOnUi(post);
    else
        post();
    return *answer;
}

void WinMain::resumePausedWorkers()
{
    // Resumes every worker found paused, whichever one posted the request.
    for (platform::CoopThread* t : {&ThreadLoad, &ThreadFaireListe, &ThreadChgtPrefs, &ThreadImpListe, &ThreadImpContacts})
        if (t->state() == platform::CoopThread::State::Paused)
            t->resume();
}

void WinMain::TimerThr_Action()
{
    // While a dialog box is up (DrapDiagBox), the timer checks again every 200 ms instead of
    // opening a second box over it.
    if (Fncts::DrapDiagBox) {
        TimerThr.start(200);
        return;
    }
    if (m_requests.empty())
        return;
    // One request per tick, in posting order. Its fields are copied into ThrNo, ThrPn1, ThrPt1 and
    // ThrPt2, which performRequest reads. ThrPn1 may be overwritten there to become the answer.
    Request r = m_requests.front();
    m_requests.pop_front();
    ThrNo = r.no;
    ThrPn1 = r.pn1;
    ThrPt1 = r.pt1;
    ThrPt2 = r.pt2;
    performRequest();
    *r.answer = ThrPn1;
    *r.done = true;
    // Requests 3 and 5 were posted without a pause, so no worker waits for them.
    if (ThrNo != 3 && ThrNo != 5)
        resumePausedWorkers();
    // If more requests wait, the next tick comes after 1 ms, so other events run between requests.
    if (!m_requests.empty())
        TimerThr.start(1);
}

void WinMain::performRequest()
{
    const QString head = QStringLiteral("Error ! Please contact the authors, TimerThr.") + kEol;
    // Requests by number: 0 is an error message with optional beeps, and 1 a dialog box whose
    // button number returns in ThrPn1. 3 ends a list build, and 4 selects the row of the open
    // card. 5 runs the follow-up named in ThrPt1, 6 checks the filter button text, 7 comes after
    // loading, and 8 comes before the database folder changes.
    switch (ThrNo) {
    case 0:
        // pn1 of 1 gives one beep, 2 gives three, and any other value none.
        if (ThrPn1 == 1)
            Fncts::BeepNbT(1);
        else if (ThrPn1 == 2)
            Fncts::BeepNbT(3);
        Fncts::MsgErrInterne(ThrPt1);
        break;
    case 1: {
        int icon = ThrPn1;
        // pn1 picks the beeps and the icon. 1 or 2 give one beep and icon 0, 3 gives three beeps
        // and icon 1, and any other value is the icon itself. ThrPt2 holds up to three button
        // captions separated by tabs, so "Ok\tCancel" gives two buttons.
        if (ThrPn1 == 1 || ThrPn1 == 2) {
            Fncts::BeepNbT(1);
            icon = 0;
        } else if (ThrPn1 == 3) {
            Fncts::BeepNbT(3);
            icon = 1;
        }
        const QStringList caps = ThrPt2.split(QLatin1Char('\t'));
        ThrPn1 = Fncts::MyDialogBox(ThrPt1, QString(), caps.value(0), caps.value(1), caps.value(2), icon, this);
        break;
    }
    case 2:
        Fncts::MsgErrInterne(head + QStringLiteral("ThrNo = 2 shouldn't be used !"));
        break;
    case 3: {
        // The list build ended: the prepared rows go into the list and the window returns to idle.
        // ThrPn1, the follow-up the worker passed, decides what happens to the events window. -3
        // refreshes it if it is open, -4 refreshes it or shows it, and -5 does nothing.
        m_filterButton->setText(Localisation::Btn_Filtrer());
        ProcessEnCours = false;
        RemplirListe();
        Fncts::DrapMenu = true;
        m_wheel->hide();
        Fncts::ArretUrg = false;
        if (ThrPn1 == -3) {
            if (eventsOpen())
                eventsPort.FaireListeEvnts(false);
        } else if (ThrPn1 == -4) {
            if (eventsOpen())
                eventsPort.FaireListeEvnts(true);
            else
                eventsPort.show();
        } else if (ThrPn1 != -5) {
            Fncts::MsgErrInterne(head + QStringLiteral("ThrNo = 5 : ThrPn1 = ") + QString::number(ThrPn1));
        }
        // The job greyed every window: every window follows the idle flag again.
        EnableAllWindows(false);
        // Sorting comes after re-enabling. SortList may sort a long list in the background.
        SortList();
        m_list->setFocus();
        break;
    }
    case 4:
        // Selects the row of the open card NoFiche.
        ChLignListBoxCP(NoFiche, true);
        break;
    case 5: {
        // The two ImpSitesWeb tags call ImpSitesWeb when it is set, then become plain follow-ups.
        // FaireImpSitesWeb rebuilds the list with ThrPn1 set to -3, and FaireQueImpSitesWeb does
        // not rebuild and sets 0.
        if (ThrPt1 == QLatin1String("FaireImpSitesWeb") || ThrPt1 == QLatin1String("FaireQueImpSitesWeb")) {
            if (ImpSitesWeb)
                ImpSitesWeb(ThrPn1, ThrPt2);
            const bool rebuild = ThrPt1 == QLatin1String("FaireImpSitesWeb");
            ThrPt1 = rebuild ? QStringLiteral("InitFiltr-RefaireListe") : QStringLiteral("NePasRefaireListe");
            ThrPn1 = rebuild ? -3 : 0;
        }
        m_filterButton->setText(Localisation::Btn_Filtrer());
        Fncts::ArretUrg = false;
        // Reports when the window is not in the job state these follow-ups expect: a job flagged
        // or the wheel shown, with DrapMenu false.
        auto jobCheck = [&] {
            if (!((ProcessEnCours || m_wheel->isVisible()) && !Fncts::DrapMenu))
                Fncts::MsgErrInterne(head + QStringLiteral("ThrNo = 5 : ProcessEnCours, DrapMenu, ProgWheelListe problem"));
        };
        // InitFiltr-RefaireListe resets the filter controls with ClearText set, sets up the search
        // and starts the list build. Tout-Relancer clears all loaded data and starts the full load
        // again, which ends in a list build. NePasRefaireListe only returns to idle.
        if (ThrPt1 == QLatin1String("InitFiltr-RefaireListe")) {
            InitButtFiltr(true, false, false);
            jobCheck();
            EnableButtons(InitRecherche(true, QStringLiteral("Normal"), false));
            ThreadFaireListe.start();
        } else if (ThrPt1 == QLatin1String("Tout-Relancer")) {
            ReInitTout();
            InitButtFiltr(true, false, false);
            jobCheck();
            EnableButtons(InitRecherche(false, QStringLiteral("Normal"), false));
            TabMemRechNoF.clear();
            ThreadLoad.start();
        } else if (ThrPt1 == QLatin1String("NePasRefaireListe")) {
            ProcessEnCours = false;
            Fncts::DrapMenu = true;
            EnableAllWindows(false);
            m_wheel->hide();
        }
        break;
    }
    case 6:
        if (ThrPt1 != m_filterButton->text())
            Fncts::MsgErrInterne(QStringLiteral("Debugging check: the request text and the filter button differ.") +
                                 kEol + ThrPt1 + kEol + m_filterButton->text());
        break;
    case 7: {
        // After loading: when CtrlDiffTypesB reports changed types, the type segments are rebuilt
        // from them. Then come the brand filter, the damaged-cards notice, and the search set-up
        // whose m_crit the list build reads next.
        AppProperties& app = AppProps();
        if (prefs::CtrlDiffTypesB(app, T)) {
            const QString types = app.DiffTypes.join(QLatin1Char('\t'));
            if (prefs::CtrlDiffTypesA(types).isEmpty())
                Fncts::MsgErrInterne(head + QStringLiteral("ThrNo = 7 : CtrlDiffTypesB modified DiffTypes and CtrlDiffTypesA return -1 !"));
            FaireSegButtChType(types);
        }
        FairePopMarques();
        tellDamagedCards();
        InitRecherche(true, QStringLiteral("Normal"), false);
        break;
    }
    case 8: {
        // Before the database folder changes, DrapMenu is true for the duration so the windows may
        // close. ThrPn1 answers the worker: 0 when something stayed open and the change is
        // refused, otherwise -4 or -5 for the events window's follow-up.
        Fncts::DrapMenu = true;
        // A card or revenue window that stays open with its edits, or events
        // the user went back to, keep the database where it is.
        if (editorOpen())
            editorPort.close();
        // Kept: the editor did not close.
        bool kept = editorOpen();
        if (!kept && revenueOpen()) {
            revenuePort.close();
            kept = revenueOpen();
        }
        if (!kept) {
            ThrPn1 = eventsOpen() ? -4 : -5;
            kept = !SauvEvnts();
        }
        if (kept) {
            beep1();
            Fncts::MyDialogBox(Localisation::Txt_AppPbReInit(), QString(), Localisation::Btn_Ok(), QString(), QString(),
                               0, this);
            ThrPn1 = 0;
            Fncts::DrapMenu = false;
            break;
        }
        CreerFichsIdPass(); // after the events: they are the user's own data
        Fncts::PlayT(Fncts::Msg(), true);
        Fncts::DrapMenu = false;
        break;
    }
    default:
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, TimerThr") + kEol + QStringLiteral("ThrNo ") +
                             QString::number(ThrNo) + kEol + QStringLiteral("ThrPn1 = ") + QString::number(ThrPn1) + kEol +
                             QLatin1Char('\'') + ThrPt1 + QLatin1Char('\'') + kEol + QStringLiteral("Which Case ?"));
        break;
    }
}

void WinMain::tellDamagedCards()
{
    if (T.damagedCards.isEmpty())
        return;
    // The user must know before editing such a card: only what could be read
    // is in it, and saving it would replace the whole file.
    QStringList names = T.damagedCards.mid(0, 20);
    if (T.damagedCards.size() > 20)
        names << QStringLiteral("…");
    beep1();
    Fncts::MyDialogBox(QStringLiteral("Ces fiches n'ont pas pu être lues en entier (fichier illisible ou caractères "
                                      "invalides retirés). Vérifiez-les avant de les modifier :"),
                       names.join(kEol), Localisation::Btn_Ok(), QString(), QString(), 1, this);
}

// ---------------------------------------------------------------- jobs
void WinMain::ThreadLoad_Run()
{
    // ThrPn1 holds the follow-up chosen by whoever started the load. It is saved first because
    // request 7 below passes through performRequest, which overwrites ThrPn1. It is restored
    // before the list build reads it.
    const int followUp = ThrPn1;
    platform::CoopThread::sleep(10);
    const QString folder = AppProps().DossBdD;
    const bool hasFolder = Fncts::PasNil_Existe_Alias(folder, true);
    if (hasFolder) {
        T.LireTsFichs(folder);
        // Errors while reading the brands reach the user as request 0 boxes, which pause this
        // worker. The second callback yields to the UI thread during the read.
        brands::LireMarques(
            Marques, folder, [this](const QString& text) { PostRequest(0, 0, text); },
            [] { platform::CoopThread::yield(); });
    }
    T.CtrlNbFiches(QStringLiteral("ThreadLoad"), true);
    if (hasFolder)
        agenda::LoadEvents(*this, folder);
    // Request 7 pauses the worker until the UI has rebuilt the types and brands and set m_crit, so
    // the list build started next uses them.
    PostRequest(7, 0);
    ThrPn1 = followUp;
    // The list build is started from the UI thread, not from inside this worker.
    platform::CoopThread::callOnUi([this] { ThreadFaireListe.start(); });
}

void WinMain::ThreadFaireListe_Run()
{
    const int followUp = ThrPn1;
    platform::CoopThread::sleep(10);
    ListRunContext ctx;
    ctx.DiffTypes = AppProps().DiffTypes;
    ctx.AnneeCour = platform::Clock::instance().today().year();
    ctx.MasqValNul = AppProps().MasqValNul;
    ctx.cellRows = true;
    ListRunResult r = FaireListe(T, m_crit, ctx);
    // A stop through ArretUrg plays a sound. The rows the run returned are still listed as usual.
    if (r.stopped)
        Fncts::PlayT(Fncts::Coup_de_freins(), true);
    TabMemRechNoF.clear();
    TabRemplListe = QStringList();
    AnneeCAlist = r.AnneeCAlist;
    // Sorted here, on the job's own rows (split by the run itself), so that
    // the UI thread only has to move them into the list.
    const QList<CardListModel::SortKey> keys = currentSortKeys();
    QList<CardListModel::Row> rows = std::move(r.rows);
    // RemplirListe takes the prepared rows only while their size still equals this count.
    m_preparedCount = rows.size();
    ListRanks ranks;
    CardListModel::SortRows(rows, keys, [] { platform::CoopThread::yield(); }, &ranks);
    m_preparedRanks = std::move(ranks);
    m_preparedRows = std::move(rows);
    m_preparedKeys = keys;
    ThrPn1 = followUp;
    // The prepared members are set before this post, because the UI reads them when it handles
    // request 3.
    PostRequest(3, followUp);
}

void WinMain::ThreadChgtPrefs_Run()
{
    // The arguments are copied at once, because the requests the body posts overwrite ThrPt1 and
    // ThrPt2.
    const QString pt1 = ThrPt1, pt2 = ThrPt2;
    PrefsChangeHost host;
    host.message = [this](const QString& text, int pn1) { PostRequest(0, pn1, text); };
    // Returns request 8's answer: 0 when the folder must stay, -4 or -5 otherwise.
    host.prepareFolderChange = [this] { return PostRequest(8, ThrPn1); };
    host.finish = [this](const QString& followUp, int pn1) { PostRequest(5, pn1, followUp); };
    // -1 when no editor is open.
    host.cardWindowCard = [this] { return editorOpen() ? NoFiche : qint32(-1); };
    ThreadChgtPrefs_Body(T, AppProps(), pt1, pt2, host);
}

QString WinMain::firstValue(const QString& multi) const
{
    // The second tab-separated field. "x\tName\tOther" gives "Name", and text with no tab gives an
    // empty string.
    return multi.section(QLatin1Char('\t'), 1, 1);
}

// ---------------------------------------------------------------- search
BoxValues WinMain::boxValues() const
{
    // Only a fully checked box counts. A half-checked box reads false.
    BoxValues v{};
    for (int i = 0; i < 10; ++i)
        v[i] = m_boxes[i]->checkState() == Qt::Checked;
    return v;
}

void WinMain::applyFieldActions(const SearchFieldActions& a)
{
    // AinitProg is cleared while the boxes and field are set, so their change signals do not feed
    // m_logic again. It is restored before the filter runs.
    if (a.beeps > 0)
        Fncts::BeepNbT(a.beeps);
    const bool was = Fncts::AinitProg;
    Fncts::AinitProg = false;
    if (a.showBoxes) {
        for (int i = 0; i < 10; ++i) {
            const BoxDisplay d = (*a.showBoxes)[i];
            // Tristate is set before the state, because a two-state box cannot show
            // PartiallyChecked.
            m_boxes[i]->setTristate(d == BoxDisplay::Indeterminate);
            m_boxes[i]->setCheckState(d == BoxDisplay::Checked         ? Qt::Checked
                                      : d == BoxDisplay::Indeterminate ? Qt::PartiallyChecked
                                                                       : Qt::Unchecked);
        }
    }
    // Clearing comes before setting, so an action that does both ends with the set text.
    if (a.clearField)
        m_search->setText(QString());
    if (a.setFieldText)
        m_search->setText(*a.setFieldText);
    Fncts::AinitProg = was;
    for (const QString& e : a.internalErrors)
        Fncts::MsgErrInterne(e);
    // When both are asked, the filter runs before the controls are reset.
    if (a.runFilter)
        ActButtFiltr(QStringLiteral("Normal"), false);
    if (a.restoreDefault)
        InitButtFiltr(false, a.resetPopups, a.resetChecks);
}

bool WinMain::InitRecherche(bool UseText, const QString& Mode, bool AddRecent)
{
    const QString where = QStringLiteral("Error ! Please contact the authors, InitRecherche.") + kEol;
    // Expects the job state and both tables empty. Leftovers are reported and emptied, so the new
    // search starts from empty tables.
    if (Fncts::DrapMenu)
        Fncts::MsgErrInterne(where + QStringLiteral("DrapMenu should be False !"));
    if (!TabRemplListe.isEmpty()) {
        Fncts::MsgErrInterne(where + QStringLiteral("TabRemplListe should be empty !"));
        TabRemplListe.clear();
    }
    if (!TabMemRechNoF.isEmpty()) {
        Fncts::MsgErrInterne(where + QStringLiteral("TabMemRechNoF should be empty !"));
        TabMemRechNoF.clear();
    }
    // Union and intersection work on the cards listed now, in list order.
    if (Mode == QLatin1String("Union") || Mode == QLatin1String("Intersection"))
        for (int r = 0; r <= m_model->LastIndex(); ++r)
            TabMemRechNoF.append(cardOfRow(r));
    // The list empties before the run, and the status returns to the waiting text.
    m_model->RemoveAllRows();
    m_status->setText(Localisation::Txt_Attente());
    SearchSetupInput in;
    in.UseText = UseText;
    in.Mode = Mode;
    in.AddRecent = AddRecent;
    in.fieldText = m_search->text();
    in.recentSearches = m_search->recentItems();
    in.boxes = boxValues();
    in.FiltrChJocker = AppProps().FiltrChJocker;
    in.DiffTypes = AppProps().DiffTypes;
    // Captions and selections go in as two parallel lists indexed by segment.
    for (int i = 0; i < m_types->segmentCount(); ++i) {
        in.segmentCaptions << m_types->caption(i);
        in.segmentSelected << m_types->isSelected(i);
    }
    in.rankRow = m_rank->currentIndex();
    // Last-row indexes are passed along with the chosen rows. With the 21 rank rows, rankLastRow
    // is 20.
    in.rankLastRow = m_rank->count() - 1;
    in.rankRowText = m_rank->currentText();
    in.brandRow = m_brands->currentIndex();
    in.brandLastRow = m_brands->count() - 1;
    in.brandRowText = brandRowText(m_brands->currentIndex());
    // This holds numbers only for Union and Intersection. Otherwise TabMemRechNoF is empty here.
    for (qint32 n : TabMemRechNoF)
        in.listedCardNumbers << NumberForm(n);
    // The search set-up returns everything to apply: field text, recent list, box actions, sound,
    // notice, internal errors, criteria, and whether the run may start.
    SearchSetup out = mainwin::InitRecherche(in, m_logic);
    const bool was = Fncts::AinitProg;
    Fncts::AinitProg = false;
    if (out.setFieldText)
        m_search->setText(*out.setFieldText);
    if (out.recentSearches)
        m_search->setRecentItems(*out.recentSearches);
    Fncts::AinitProg = was;
    applyFieldActions(out.boxActions);
    if (out.playErreurDG)
        Fncts::PlayT(Fncts::ErreurDG(), false);
    if (!out.notice.isEmpty()) {
        beep1();
        Fncts::MyDialogBox(out.notice, QString(), Localisation::Btn_Ok(), QString(), QString(), 0, this);
    }
    for (const QString& e : out.internalErrors)
        Fncts::MsgErrInterne(e);
    // ThreadFaireListe_Run reads m_crit. A true result turns the filter button into the stop
    // button.
    m_crit = out.crit;
    if (out.result)
        m_filterButton->setText(Localisation::Btn_Arreter());
    return out.result;
}

void WinMain::StartListRun(const QString& mode, bool addRecent)
{
    // The job state comes first, so that InitRecherche sees DrapMenu false. Its result tells
    // EnableButtons whether the filter button stays usable.
    startJob();
    EnableButtons(InitRecherche(true, mode, addRecent));
    if (Fncts::ArretUrg) {
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors.") + kEol +
                             QStringLiteral("PushButtFiltr, ArretUrg should be False."));
        Fncts::ArretUrg = false;
    }
    // A follow-up of -5 leaves the events window alone when request 3 ends the run.
    ThrPn1 = -5;
    ThreadFaireListe.start();
}

void WinMain::ActButtFiltr(const QString& Mode, bool AddRecent)
{
    // During a job the same button stops it. ArretUrg is set once, with two sounds, and later
    // presses do nothing.
    if (ProcessEnCours) {
        if (!Fncts::ArretUrg) {
            Fncts::ArretUrg = true;
            Fncts::PlayT(Fncts::Zoum(), true);
            Fncts::Pause(10);
            Fncts::PlayT(Fncts::Coup_de_freins(), false);
        }
        return;
    }
    // Neither running nor idle: this state is reported and the press ignored.
    if (!Fncts::DrapMenu) {
        beep1();
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, PushButtFiltr") + kEol +
                             QStringLiteral("ProcessEnCours and DrapMenu are False at the same time !"));
        return;
    }
    StartListRun(Mode, AddRecent);
}

void WinMain::PushButtFiltr_Pressed()
{
    // Shift or Control keeps the cards already listed and wins over Alt,
    // which searches only among them.
    const auto& keys = platform::Keys::instance();
    QString mode = QStringLiteral("Normal");
    if (keys.shift() || keys.ctrl())
        mode = QStringLiteral("Union");
    else if (keys.alt())
        mode = QStringLiteral("Intersection");
    ActButtFiltr(mode, true);
}

QMenu* WinMain::PushButtFiltr_ConstructContextualMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PushButtFiltrMenu"));
    const QString f = Localisation::Btn_Filtrer();
    const std::pair<QString, const char*> items[] = {
        {f + QStringLiteral(" ⋃"), "Union"},
        {f + QStringLiteral(" ⋂"), "Intersection"},
        {f, "Normal"},
        {Localisation::Btn_FiltrTagResetA(), "ResetPopUp"},
        {Localisation::Btn_FiltrTagResetB(), "ResetChboxSeg"},
    };
    // Each action carries its mode or reset tag in data(). The caption is only for display.
    for (const auto& [caption, tag] : items)
        menu->addAction(caption)->setData(QString::fromLatin1(tag));
    return menu;
}

void WinMain::PushButtFiltr_ContextualMenuItemSelected(const QString& tag)
{
    // An empty tag means the menu closed without a choice.
    if (tag.isEmpty())
        return;
    if (tag == QLatin1String("ResetPopUp")) {
        InitButtFiltr(false, true, false);
        return;
    }
    if (tag == QLatin1String("ResetChboxSeg")) {
        InitButtFiltr(false, false, true);
        return;
    }
    const auto& keys = platform::Keys::instance();
    // For a filter choice, Alt resets the popups, and Shift or Ctrl the boxes and segments, before
    // the run. The current text joins the recent list if it is not there yet.
    InitButtFiltr(false, keys.alt(), keys.shift() || keys.ctrl());
    const QString text = m_search->text();
    if (!text.isEmpty() && !m_search->recentItems().contains(text))
        m_search->addRecentItem(text);
    ActButtFiltr(tag, true);
}

void WinMain::InitMemCherchPr()
{
    Fncts::PlayT(Fncts::Bip(), false);
    FilterControlsState st;
    st.rankRowCount = m_rank->count();
    st.rankRow = m_rank->currentIndex();
    st.brandRowCount = m_brands->count();
    st.brandRow = m_brands->currentIndex();
    // The box flags come from m_logic.ThrPdT, not from the boxes' displayed state.
    st.boxes = m_logic.ThrPdT;
    for (int i = 0; i < m_types->segmentCount(); ++i)
        st.segments << m_types->isSelected(i);
    QStringList errors;
    // The result becomes m_memCherchPr, the state that InitButtFiltr passes to its plan.
    m_memCherchPr = mainwin::InitMemCherchPr(st, int(AppProps().DiffTypes.size()) - 1, &errors);
    for (const QString& e : errors)
        Fncts::MsgErrInterne(e);
}

void WinMain::InitButtFiltr(bool ClearText, bool ResetPopups, bool ResetChecks)
{
    InitButtFiltrInput in;
    in.MemCherchPr = m_memCherchPr;
    in.ClearText = ClearText;
    in.ResetPopups = ResetPopups;
    in.ResetChecks = ResetChecks;
    in.rankRowCount = m_rank->count();
    in.brandRowCount = m_brands->count();
    in.diffTypesLastIndex = int(AppProps().DiffTypes.size()) - 1;
    in.segmentLastIndex = m_types->segmentCount() - 1;
    in.fieldText = m_search->text();
    in.drapMenu = Fncts::DrapMenu;
    const InitButtFiltrPlan plan = mainwin::InitButtFiltr(in, m_logic);
    // A negative row in the plan leaves that popup as it is.
    if (plan.selectPopups) {
        if (plan.rankRow >= 0)
            m_rank->setCurrentIndex(plan.rankRow);
        if (plan.brandRow >= 0)
            m_brands->setCurrentIndex(plan.brandRow);
    }
    // The boxes are set with AinitProg cleared, then the plan's follow-up actions run through
    // applyFieldActions.
    if (plan.setChecks) {
        const bool was = Fncts::AinitProg;
        Fncts::AinitProg = false;
        for (int i = 0; i < 10; ++i) {
            m_boxes[i]->setTristate(false);
            m_boxes[i]->setChecked(plan.boxes[i]);
        }
        Fncts::AinitProg = was;
        applyFieldActions(plan.afterChecks);
        for (int i = 0; i < plan.segments.size(); ++i)
            m_types->setSelected(i, plan.segments.at(i));
    }
    if (plan.clearField) {
        m_search->setText(QString());
        if (plan.initMemAfterClear)
            applyFieldActions(m_logic.InitMemThrPdT(-1, QString(), boxValues(), Fncts::AinitProg));
    }
    for (const QString& e : plan.internalErrors)
        Fncts::MsgErrInterne(e);
    // The plan's remembered state is stored back for the next reset.
    m_memCherchPr = plan.MemCherchPr;
}

// ---------------------------------------------------------------- list rows
void WinMain::ModifLignCP(bool add, int row, int card)
{
    // Card numbers below 0 or above T.FinFiches are ignored.
    if (card < 0 || card > T.FinFiches)
        return;
    const QString head = QStringLiteral("Error ! Please contact the authors, ModifLignCP") + kEol +
                         QStringLiteral("Should be equal :") + kEol;
    // Adding appends a row at the end. row should equal the new last index, and a mismatch is
    // reported and the real last row used. Rewriting checks column 9 against the card and looks
    // the card up on a mismatch.
    if (add) {
        m_model->AddRow(T.CP_Type.value(card));
        const int last = m_model->LastIndex();
        if (last != row)
            Fncts::MsgErrInterne(head + NumberForm(last) + QStringLiteral(" ≠ ") + NumberForm(row));
        row = last;
        m_model->SetCell(row, 9, NumberForm(card));
    } else {
        if (m_model->Cell(row, 9) != NumberForm(card)) {
            Fncts::MsgErrInterne(head + m_model->Cell(row, 9) + QStringLiteral(" ≠ ") + NumberForm(card));
            row = ChLignListBoxCP(card, false);
            if (row < 0)
                return; // the card has no row: nothing to rewrite
        }
        m_model->SetCell(row, 0, T.CP_Type.value(card));
    }
    m_model->SetCell(row, 1, T.CP_Rang.value(card));
    // Columns 2 to 5 show only the second tab field of each text (see firstValue).
    m_model->SetCell(row, 2, firstValue(T.CPEtsNom.value(card)));
    m_model->SetCell(row, 3, firstValue(T.CPEtsCodePost.value(card)));
    m_model->SetCell(row, 4, firstValue(T.CPEtsVille.value(card)));
    m_model->SetCell(row, 5, firstValue(T.CPEtsPays.value(card)));
    // RetCAdeuxAns returns two values separated by a tab, one for column 6 and one for column 7.
    const QString r = RetCAdeuxAns(T.CP_ChiAff.value(card), AnneeCAlist, AppProps().MasqValNul);
    m_model->SetCell(row, 6, r.section(QLatin1Char('\t'), 0, 0));
    m_model->SetCell(row, 7, r.section(QLatin1Char('\t'), 1, 1));
    m_model->SetCell(row, 8, SqlForm(T.CP_DateModif.value(card)));
}

int WinMain::ChLignListBoxCP(int card, bool select)
{
    // Without select, returns the first row of the card, or -1. With select, every row of that
    // card is selected in place of the old selection, and the last match becomes current without
    // changing the selection. With no match the selection is cleared and -1 returned.
    int result = -1;
    QItemSelection keep;
    for (int r = 0; r <= m_model->LastIndex(); ++r) {
        if (cardOfRow(r) == card) {
            result = r;
            if (!select)
                return r;
            keep.select(m_model->index(r, 0), m_model->index(r, CardListModel::kColumns - 1));
        }
    }
    if (select) {
        m_selModel->select(keep, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (result >= 0)
            m_selModel->setCurrentIndex(m_model->index(result, 0), QItemSelectionModel::NoUpdate);
    }
    return result;
}

void WinMain::RemplirListe()
{
    const QString open = NumberForm(NoFiche);
    QList<CardListModel::Row> rows;
    QList<CardListModel::SortKey> sortedBy;
    ListRanks ranks;
    // The list job's sorted rows are used when TabRemplListe is empty and their count is still the
    // one the job recorded. Otherwise rows are built from the TabRemplListe lines, ten
    // tab-separated cells each, with no sort keys.
    if (TabRemplListe.isEmpty() && m_preparedRows.size() == m_preparedCount) {
        rows = std::move(m_preparedRows);
        sortedBy = m_preparedKeys;
        ranks = std::move(m_preparedRanks);
    } else {
        rows.reserve(TabRemplListe.size());
        for (const QString& line : std::as_const(TabRemplListe)) {
            const QStringList f = line.split(QLatin1Char('\t'));
            CardListModel::Row row;
            for (int c = 0; c < 10; ++c)
                row[c] = f.value(c);
            rows.append(std::move(row));
        }
    }
    // The prepared members are emptied either way, so a later fill never reuses them.
    m_preparedRows = {};
    m_preparedRanks = {};
    m_preparedCount = 0;
    int selected = -1;
    // Finds the first row holding the open card NoFiche, if there is one.
    for (int j = 0; j < rows.size() && selected < 0; ++j)
        if (rows.at(j)[9] == open)
            selected = j;
    const int added = int(rows.size());
    TabRemplListe.clear();
    m_model->AppendRows(std::move(rows), sortedBy, std::move(ranks));
    if (selected >= 0)
        m_selection->SelectOnly(selected);
    AffNbFiches(added);
}

void WinMain::AffNbFiches(int shown)
{
    m_status->setText(StatusText(shown, FinFiches, AnneeCAlist));
}

QList<CardListModel::SortKey> WinMain::currentSortKeys() const
{
    QList<CardListModel::SortKey> keys;
    // m_sortCols holds 1-based columns whose sign gives the direction, so -3 means column 2
    // descending. Zeros are skipped, and with no key the list sorts on column 2 ascending.
    for (qint8 k : m_sortCols)
        if (k != 0)
            keys.append({std::abs(k) - 1, k > 0});
    if (keys.isEmpty())
        keys.append({2, true});
    return keys;
}

void WinMain::SortList()
{
    // A long list is sorted away from the UI thread: the heading shows the
    // order at once, the rows take it when it is ready.
    ShowSortIndicator(m_list->horizontalHeader(), currentSortKeys());
    // When SortInBackground returns false, the view scrolls to the selection at once. Otherwise
    // rowsSorted calls scrollToSelection later.
    if (!m_model->SortInBackground(currentSortKeys()))
        scrollToSelection();
}

void WinMain::scrollToSelection()
{
    const int sel = m_selection->SelectedRowIndex();
    if (sel >= 0)
        m_list->scrollTo(m_model->index(sel, 0));
}

void WinMain::headerPressed(int column)
{
    // Acts only while idle, and only for the shown columns 0 to 8. With keys {3,-5}, a click on
    // column 4 gives {5,3}, and a click on column 2 gives {-3,-5}.
    if (!Fncts::DrapMenu || column > 8)
        return;
    // A click on the first key's column turns its direction; another column
    // becomes the first key and the old keys follow it.
    QList<qint8> keys = m_sortCols;
    if (!keys.isEmpty() && std::abs(keys.first()) - 1 == column) {
        keys[0] = qint8(-keys.first());
    } else {
        keys.erase(std::remove_if(keys.begin(), keys.end(), [column](qint8 k) { return std::abs(k) - 1 == column; }),
                   keys.end());
        keys.prepend(qint8(column + 1));
    }
    m_sortCols = keys;
    SortList();
}

// ---------------------------------------------------------------- list handlers
bool WinMain::editorOpen() const { return editorPort.isOpen && editorPort.isOpen(); }
// Each open test first checks that the port has an isOpen function.
bool WinMain::revenueOpen() const { return revenuePort.isOpen && revenuePort.isOpen(); }
bool WinMain::eventsOpen() const { return eventsPort.isOpen && eventsPort.isOpen(); }

bool WinMain::revenueTableKept()
{
    // Returns true when the revenue window keeps its table (saveBeforeGoingOn false). Request 4 is
    // then queued to select the open card's row again, and the caller stops.
    if (revenuePort.saveBeforeGoingOn())
        return false;
    PostRequest(4, -1);
    return true;
}

void WinMain::ListboxFichCP_CellPressed(int row)
{
    // Acts only while idle. An open editor (mode 2) or revenue window follows the clicked row, and
    // with neither open a click only selects.
    if (!Fncts::DrapMenu)
        return;
    if (editorOpen())
        OuvrFiche(row, 2, -1, false);
    else if (revenueOpen())
        OuvrChiAff(row, true, false);
}

void WinMain::ListboxFichCP_DoublePressed()
{
    if (!Fncts::DrapMenu) {
        beep1();
        return;
    }
    MenuOuvrFich(false);
}

bool WinMain::ListboxFichCP_KeyDown(int key)
{
    // Backspace and Delete are always consumed: when idle they delete a row through trashPort, and
    // otherwise they beep. Other keys pass to the view while the window is busy. Right, Return and
    // Enter open the card, while Up and Down are left to the view.
    const bool deleteKey = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    if (deleteKey)
        Fncts::DrapMenu ? trashPort.SuppLignCP(false) : beep1();
    if (!Fncts::DrapMenu || deleteKey)
        return deleteKey;
    if (key == Qt::Key_Right || key == Qt::Key_Return || key == Qt::Key_Enter) {
        MenuOuvrFich(false);
        return true;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // Let the view move first, then follow with the windows.
        QTimer::singleShot(0, this, [this] {
            const int row = m_selection->SelectedRowIndex();
            if (row >= 0)
                ListboxFichCP_CellPressed(row);
        });
    }
    return false;
}

bool WinMain::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_filterArrow) {
        if (e->type() == QEvent::Enter) {
            // m_arrowHovered records that the arrow was hidden, so its exit is tracked from the
            // button below.
            m_arrowHovered = true;
            m_filterArrow->hide();
        }
        return false;
    }
    // A hidden label gets no mouse events: its own exit is seen from the
    // button it lies on, when the pointer moves off the label's place.
    if (watched == m_filterButton && m_arrowHovered) {
        bool left = e->type() == QEvent::Leave;
        if (e->type() == QEvent::MouseMove || e->type() == QEvent::HoverMove) {
            const QPointF at = e->type() == QEvent::MouseMove ? static_cast<QMouseEvent*>(e)->position()
                                                              : static_cast<QHoverEvent*>(e)->position();
            left = !m_filterArrow->geometry().contains(at.toPoint());
        }
        if (left) {
            m_arrowHovered = false;
            // The arrow comes back only while enabled, so it stays hidden whenever EnableButtons
            // has disabled it.
            m_filterArrow->setVisible(m_filterArrow->isEnabled());
        }
    }
    if (watched == m_list && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Escape on the list goes to the window's handler (batch port, job stop) instead of the
        // view. Other keys go through ListboxFichCP_KeyDown, and a true return keeps the key from
        // the view.
        if (k->key() == Qt::Key_Escape) {
            keyPressEvent(k);
            return true;
        }
        return ListboxFichCP_KeyDown(k->key());
    }
    return MvWindowT<QMainWindow>::eventFilter(watched, e);
}

// ---------------------------------------------------------------- opening cards
void WinMain::OuvrFiche(int row, int mode, int card, bool selectRow)
{
    // Row -1 with no card means nothing is selected: the toggle is unchecked and a notice shown.
    if (row == -1 && card == -1) {
        beep1();
        if (m_editToggle->isChecked())
            m_editToggle->setChecked(false);
        Fncts::MyDialogBox(Localisation::Txt_RienSelect(), QString(), Localisation::Btn_Ok(), QString(), QString(), 0,
                           this);
        return;
    }
    // Mode -1 becomes 1 when the editor is open and 0 otherwise. Mode 0 shows the editor on the
    // card. Any other mode first asks FermFiche and then reloads the editor, with InitFiche's
    // second argument true only for 1. Values other than 0 and 2 are reported but still reload.
    if (mode == -1)
        mode = editorOpen() ? 1 : 0;
    else if (mode != 0 && mode != 2)
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, OuvrFiche.") + kEol +
                             QStringLiteral("TampNbre = ") + NumberForm(mode));
    // The target is -1 for a new card (row -2), the given card when there is one, and otherwise
    // the card of the row.
    auto target = [&] { return row == -2 ? -1 : (card != -1 ? card : cardOfRow(row)); };
    if (mode == 0) {
        if (revenueTableKept())
            return;
        NoFiche = target();
        editorPort.show();
        // An open revenue window follows the new card.
        if (revenueOpen())
            revenuePort.FaireListeChiAff(true, false);
    } else {
        // When FermFiche returns true, NoFiche stays as it was and request 4 selects its row
        // again.
        if (editorPort.FermFiche(false, selectRow)) {
            PostRequest(4, -1);
            return;
        }
        if (revenueTableKept())
            return;
        NoFiche = target();
        editorPort.InitFiche(true, mode == 1);
        if (revenueOpen())
            revenuePort.FaireListeChiAff(true, false);
    }
    if (selectRow)
        ChLignListBoxCP(NoFiche, true);
}

void WinMain::MenuOuvrFich(bool selectRow)
{
    const int row = m_selection->SelectedRowIndex();
    // With either window open, the current card's row is selected and the editor shown. The
    // selected row is not opened.
    if (editorOpen() || revenueOpen()) {
        ChLignListBoxCP(NoFiche, true);
        editorPort.show();
        return;
    }
    OuvrFiche(row, 0, -1, selectRow);
}

void WinMain::OuvrChiAff(int row, bool closeFirst, bool selectRow)
{
    // Row -1 means nothing is selected: the toggle is unchecked and a notice shown.
    if (row == -1) {
        beep1();
        if (m_revenueToggle->isChecked())
            m_revenueToggle->setChecked(false);
        Fncts::MyDialogBox(Localisation::Txt_RienSelect(), QString(), Localisation::Btn_Ok(), QString(), QString(), 0,
                           this);
        return;
    }
    // With closeFirst, the revenue list switches to the row's card unless the table is kept, and
    // -2 is reported. Otherwise the window is shown on the row's card, or on NoFiche as it is for
    // -2.
    if (closeFirst) {
        if (revenueTableKept())
            return;
        if (row == -2)
            Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, OuvrChiAff.") + kEol +
                                 QStringLiteral("NoLign = ") + NumberForm(row));
        else
            NoFiche = cardOfRow(row);
        revenuePort.FaireListeChiAff(true, false);
    } else {
        if (row != -2)
            NoFiche = cardOfRow(row);
        revenuePort.show();
    }
    if (selectRow)
        ChLignListBoxCP(NoFiche, true);
}

// ---------------------------------------------------------------- reload
void WinMain::MemoBrandChoice()
{
    // Appends a row holding the current choice, for FairePopMarques to read back once the list is
    // rebuilt.
    const int selected = m_brands->currentIndex();
    addBrandRow(brands::ChoiceMemo(m_brands->count() - 1, selected, brandRowText(selected)));
}

void WinMain::ReInitTout()
{
    // The brand choice is kept before the tables are cleared. The load that request 5 starts next
    // fills them again.
    MemoBrandChoice();
    T.clearAll();
    TabMarques.clear();
    TabMarqFich.clear();
    Evnts.clear();
    NoFiche = -1;
    FinFiches = -1;
    m_model->RemoveAllRows();
    m_status->setText(Localisation::Txt_Attente());
    T.CtrlNbFiches(QStringLiteral("ReInitTs"), true);
}

void WinMain::FairePopMarques()
{
    // The choice to restore is held in the last row (see MemoBrandChoice).
    const QString wanted = m_brands->count() ? brandRowText(m_brands->count() - 1) : QString();
    if (!Marques.consistent())
        Fncts::MsgErrInterne(brands::ArraysText(brands::kErrHead, QStringLiteral("FairePopMarques"), brands::kSameCount,
                                                TabMarques.size() - 1, TabMarqFich.size() - 1));
    const brands::FilterRows f = brands::FairePopMarques(TabMarques, wanted);
    // The combo box is rebuilt from the brand table, and the row chosen by brands::FairePopMarques
    // is selected.
    m_brands->clear();
    for (const QString& row : f.rows)
        addBrandRow(row);
    m_brands->setCurrentIndex(f.selected);
}

brands::AccessRun WinMain::CreerFichsIdPass()
{
    return brands::CreerFichsIdPass(T, Marques, AppProps().DossBdD, AppProps().PremLignHtAcs, this);
}

// ---------------------------------------------------------------- preferences target
QRect WinMain::bounds() const
{
    // A minimised window reports its position with zero size.
    if (isMinimized())
        return QRect(geometry().left(), geometry().top(), 0, 0);
    return geometry();
}

void WinMain::setBounds(int left, int top, int width, int height)
{
    // Width and height never go below the minimum size, so a stored width of 500 becomes 660.
    setGeometry(left, top, std::max(width, minimumWidth()), std::max(height, minimumHeight()));
}

void WinMain::restoreFromMinimised()
{
    if (isMinimized())
        showNormal();
}

QSize WinMain::firstScreenSize() const
{
    const QScreen* s = QGuiApplication::primaryScreen();
    // Gives an empty size when there is no primary screen, which Event_Opening then finds too
    // small.
    return s ? s->size() : QSize();
}

QString WinMain::cardListColumnWidths() const
{
    QStringList w;
    for (int c = 0; c < CardListModel::kColumns; ++c)
        w << QString::number(m_list->isColumnHidden(c) ? 0 : m_list->columnWidth(c));
    return w.join(QLatin1Char(','));
}

void WinMain::setCardListColumnWidths(const QString& widths)
{
    static const int design[CardListModel::kColumns] = {36, 36, 220, 80, 140, 90, 80, 80, 130, 0, 0};
    const QStringList w = widths.split(QLatin1Char(','));
    // Only the nine shown columns are set. A missing, non-numeric or non-positive width takes the
    // design width, so "50,,abc" gives 50, 36 and 220 for the first three.
    for (int c = 0; c < 9; ++c) {
        bool ok = false;
        const int v = w.value(c).trimmed().toInt(&ok);
        m_list->setColumnWidth(c, ok && v > 0 ? v : design[c]);
    }
}

void WinMain::setCardListSortDirection(int, bool) {}
void WinMain::setCardListHeadingIndex(int) {}
void WinMain::setCardListSortingColumn(int) {}

QStringList WinMain::recentSearches() const { return m_search->recentItems(); }
// A box shown half-checked for a GPS search is not ticked.
bool WinMain::searchInBox(int index) const
{
    return m_boxes.value(index) && m_boxes[index]->checkState() == Qt::Checked;
}
void WinMain::setSearchInBox(int index, bool checked)
{
    // Indexes outside the ten boxes are ignored, because value() then returns a null pointer.
    if (m_boxes.value(index))
        m_boxes[index]->setChecked(checked);
}
int WinMain::rankRow() const { return m_rank->currentIndex(); }
// Clamped to the existing rows, so 25 selects row 20 with the 21 rank rows.
void WinMain::setRankRow(int row) { m_rank->setCurrentIndex(std::clamp(row, 0, m_rank->count() - 1)); }
int WinMain::brandRowCount() const { return m_brands->count(); }
int WinMain::brandSelectedRow() const { return m_brands->currentIndex(); }
// The brand rows keep their text with "&" doubled, as the menus and the
// preferences know it; a combo box shows "&" as it is, so it is shown once.
QString WinMain::brandRowText(int row) const { return m_brands->itemData(row).toString(); }
void WinMain::addBrandRow(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    m_brands->addItem(shown, text);
}
int WinMain::typeSegmentCount() const { return m_types->segmentCount(); }
QString WinMain::typeSegmentCaption(int index) const { return m_types->caption(index); }
bool WinMain::typeSegmentSelected(int index) const { return m_types->isSelected(index); }

void WinMain::FaireSegButtChType(const QString& Selected)
{
    const TypeSegments seg = mainwin::FaireSegButtChType(AppProps().DiffTypes, Selected);
    m_types->setSegments(seg.captions);
    // Segments past the end of the selection list come out unselected, since value() gives false.
    for (int i = 0; i < seg.captions.size(); ++i)
        m_types->setSelected(i, seg.selected.value(i));
}

QString WinMain::ActButtChGps(const QString& Arg)
{
    // With an argument, only m_logic handles it. Without one, a held modifier resets the filter
    // controls (Alt the popups, Shift or Ctrl the boxes and segments). With no modifier, the field
    // text is built from the clipboard text (none when empty), the current field and
    // m_logic.TpRayon.
    if (!Arg.isEmpty())
        return m_logic.ActButtChGps(Arg);
    const auto& keys = platform::Keys::instance();
    if (keys.alt() || keys.shift() || keys.ctrl()) {
        InitButtFiltr(false, keys.alt(), keys.shift() || keys.ctrl());
    } else {
        const QString clip = platform::Clipboard::instance().text();
        const std::optional<QString> clipText = clip.isEmpty() ? std::nullopt : std::optional<QString>(clip);
        m_search->setText(GpsButtonText(clipText, m_search->text(), m_logic.TpRayon));
    }
    // Focus returns to the field either way, and the result is m_logic.TpRayon.
    m_search->edit()->setFocus();
    return m_logic.TpRayon;
}

} // namespace mainwin
