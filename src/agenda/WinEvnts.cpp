#include "WinEvnts.h"

#include "agenda/WindowRect.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "core/Fncts.h"
#include "mainwin/WinMain.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace agenda {

namespace {
WinEvnts* g_events = nullptr;

void beep1() { Fncts::BeepNbT(1); }

QPushButton* smallButton(QWidget* parent, const char* name, const QString& text, const QString& tip, int width)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    b->setFixedSize(width, 22);
    return b;
}
} // namespace

WinEvnts::WinEvnts(mainwin::WinMain& main) : m_main(main)
{
    setObjectName(QStringLiteral("WinEvnts"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Localisation::WinEvnts_Title());
    setMenuBar(AppMenus().build(this));
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(20, 14, 20, 10);
    v->setSpacing(5);

    // Where the list goes; the focus parking place sits at its top right.
    auto* frame = new QFrame(central);
    frame->setObjectName(QStringLiteral("ListboxEvnt"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* fl = new QVBoxLayout(frame);
    m_listInfo = new QLabel(frame);
    m_listInfo->setObjectName(QStringLiteral("ListboxEvntRows"));
    m_listInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_listInfo->setTextFormat(Qt::PlainText);
    fl->addWidget(m_listInfo);
    m_list = frame;
    v->addWidget(frame, 1);
    m_canvFocus = new QWidget(central);
    m_canvFocus->setObjectName(QStringLiteral("CanvFocus"));
    m_canvFocus->setFocusPolicy(Qt::StrongFocus);
    m_canvFocus->setFixedSize(1, 1);

    auto* row = new QHBoxLayout;
    row->setSpacing(7);
    m_today = smallButton(central, "PushButtAujDhui", QStringLiteral("☼"), Localisation::Btn_AujDhui_HT(), 26);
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

    for (const char* font : {"Segoe UI Symbol", "DejaVu Sans Condensed"}) {
        if (QFontDatabase::hasFamily(QLatin1String(font))) {
            QFont f = m_goCard->font();
            f.setFamily(QLatin1String(font));
            m_goCard->setFont(f);
            break;
        }
    }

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
    if (App* a = App::instance())
        connect(a, &App::enableButtonsRequested, this, &WinEvnts::EnableButtons);
    g_events = this;
}

WinEvnts::~WinEvnts()
{
    if (g_events == this)
        g_events = nullptr;
}

WinEvnts* WinEvnts::instance() { return g_events; }

WinEvnts* WinEvnts::Afficher(mainwin::WinMain& main)
{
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
    app.WevntCoord = CheckedRect(app.WevntCoord, minimumSize(), FirstScreenSize(), {400, 200, 400, 260});
    const auto& r = app.WevntCoord;
    setGeometry(r[0], r[1], r[2], r[3]);
    const QString tip = Localisation::Btn_DelEvnt_HT();
    if (!tip.contains(kMarkNormal) || !tip.contains(kMarkImportant) || !tip.contains(kMarkLinked) ||
        !tip.contains(kMarkLinkedImportant))
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, WinEvnts.Open") +
                             platform::platformEol() + QStringLiteral("'○' and/or '●' and/or '□' and/or '■' are not in "
                                                                      "PushButtDelEvnt.Tooltip !"));
    m_main.SegButtEvnt()->setChecked(true);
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

void WinEvnts::closeEvent(QCloseEvent* e)
{
    if (Event_CancelClosing(false)) {
        e->ignore();
        return;
    }
    e->accept();
    // Gone for the rest of the program from now on, though deleted later.
    if (g_events == this)
        g_events = nullptr;
}

bool WinEvnts::Event_CancelClosing(bool appQuitting)
{
    AppProperties& app = AppProps();
    m_canvFocus->setFocus();
    if (appQuitting && !app.DrapOkQuit) {
        m_main.TimerQuit.start();
        return true;
    }
    if (!appQuitting && !Fncts::DrapMenu) {
        beep1();
        return true;
    }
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
    for (QWidget* c : {m_list, static_cast<QWidget*>(m_today), static_cast<QWidget*>(m_anniv),
                       static_cast<QWidget*>(m_sort), static_cast<QWidget*>(m_showMain),
                       static_cast<QWidget*>(m_add)})
        c->setEnabled(idle);
    m_delete->setEnabled(idle && m_rows.size() > 1);
    m_goCard->setEnabled(idle && m_rows.size() > 1);
}

// ---------------------------------------------------------------- the list
void WinEvnts::FaireListeEvnts(bool scrollToToday)
{
    const int oldTop = m_top, oldLast = int(m_rows.size()) - 1;
    const EventsListResult r = agenda::FaireListeEvnts(m_main.Evnts, m_main.T, m_anniv->isChecked(),
                                                       platform::Clock::instance().today(), AppProps().NoFormDate);
    for (const QString& e : r.errors)
        Fncts::MsgErrInterne(e);
    m_rows = r.rows;
    m_selected = QList<bool>(m_rows.size(), false);
    EnableButtons(false);
    if (scrollToToday)
        ScrollAujDhui(true);
    else
        m_top = ProportionalScroll(oldTop, oldLast, int(m_rows.size()) - 1);
    showRows();
}

QString WinEvnts::ScrollAujDhui(bool scroll)
{
    QString key;
    QStringList errors;
    const int row = TodayRow(m_rows, &key, &errors);
    for (const QString& e : errors)
        Fncts::MsgErrInterne(e);
    if (scroll && row >= 0) {
        m_top = TodayScroll(row);
        showRows();
    }
    return key;
}

void WinEvnts::showRows()
{
    // Stand-in for the list: the rows from the top shown, one per line.
    QStringList lines;
    for (int i = m_top; i < m_rows.size() && lines.size() < 40; ++i)
        lines << m_rows.at(i)[ColMark] + QStringLiteral("  ") + m_rows.at(i)[ColDate] + QStringLiteral("   ") +
                     m_rows.at(i)[ColTexte];
    m_listInfo->setText(lines.join(QLatin1Char('\n')));
}

void WinEvnts::PushButtAujDhui_Pressed() { ScrollAujDhui(true); }

void WinEvnts::PushButtTrier_Pressed()
{
    SortRows(m_rows);
    showRows();
}

void WinEvnts::ChBoxAffAnniv_ValueChanged() { FaireListeEvnts(true); }

void WinEvnts::MarkRow(int row)
{
    if (!Fncts::DrapMenu || row < 0 || row >= m_rows.size() || RowEvent(m_rows.at(row)) == -1) {
        beep1();
        return;
    }
    const QString swapped = SwapMark(m_rows.at(row)[ColMark]);
    if (swapped.isEmpty()) {
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the author, unknown symbol '") +
                             m_rows.at(row)[ColMark] + QLatin1Char('\''));
        return;
    }
    m_rows[row][ColMark] = swapped;
    m_main.Evnts.SetImportant(RowEvent(m_rows.at(row)), MarkIsImportant(swapped));
    showRows();
}

// ---------------------------------------------------------------- adding
void WinEvnts::SegButtAddEvnt_Pressed()
{
    if (!m_add->isChecked()) {
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the author, this button should not allow to "
                                            "close this window !"));
        Fncts::WrkArrSegButBugF(this);
        return;
    }
    qint32 card = m_main.NoFiche;
    if (card == -1) {
        const int row = m_main.listSelection().SelectedRowIndex();
        card = row >= 0 ? m_main.listModel().CardOfRow(row) : -1;
    }
    beep1();
    bool go = true;
    if (card < 0) {
        go = Fncts::MyDialogBox(Localisation::Txt_EvntNonLieB(), QString(), Localisation::Btn_Cont(),
                                Localisation::Btn_Annuler(), QString(), 0, this) != 2;
    } else {
        const QString t = Localisation::Txt_EvntLieAfich();
        const int answer = Fncts::MyDialogBox(Fncts::FracTexte(t, 1) + m_main.T.CP_NomFich.value(card) +
                                                  Fncts::FracTexte(t, 2),
                                              QString(), Localisation::Btn_Cont(), Localisation::Btn_Annuler(),
                                              Localisation::Btn_NePasLier(), 0, this);
        go = answer != 2;
        if (answer == 3)
            card = -1;
    }
    if (go)
        AjoutEvnt(card, false);
    m_add->setChecked(false);
    Fncts::WrkArrSegButBugF(this);
}

void WinEvnts::AjoutEvnt(qint32 Card, bool Show)
{
    if (Show)
        ShowInFront(this);
    if (m_rows.size() >= kMaxLignesEvnts || !PickDate) {
        beep1();
        return;
    }
    const QDateTime today(platform::Clock::instance().today(), QTime(12, 0));
    const QPoint at = m_add->mapTo(this, QPoint(0, 0));
    const QDateTime picked =
        PickDate(today, AppProps().FermCalClic, geometry().left() + at.x() - 252, geometry().top() + at.y() - 232);
    if (!picked.isValid())
        return;
    const qint32 n = m_main.Evnts.AjoutEvnt(picked, Card);
    m_rows.append(NewEventRow(m_main.Evnts, n, m_main.T, AppProps().NoFormDate));
    m_selected.append(false);
    SortRows(m_rows);
    for (LignListEvnt& r : m_rows)
        if (r[ColMark] == kMarkNew)
            r[ColMark] = EventSymbol(false, Card >= 0);
    // The new row's text: typed in its cell once the list control stands.
    m_main.Evnts.SetTexte(n, Card >= 0 ? m_main.T.CP_NomFich.value(Card) + QLatin1Char(' ') : QString());
    showRows();
    if (App* a = App::instance())
        a->EnableMenuBoutons(false);
    else
        EnableButtons(false);
}

// ---------------------------------------------------------------- deleting, going to cards
void WinEvnts::PushButtDelEvnt_Pressed()
{
    const auto& keys = platform::Keys::instance();
    DeleteRun run;
    if (keys.alt()) {
        run.todayKey = ScrollAujDhui(false);
        run.includeImportant = Fncts::KbAsyncShCutKey();
    }
    const QString t = Localisation::Txt_ShiftAnnul();
    const QString message = Localisation::Txt_SurEffEvnt() + platform::platformEol() + Fncts::FracTexte(t, 1) +
                            Localisation::Btn_SuppTous() + Fncts::FracTexte(t, 2) + Localisation::Btn_NePasSupp() +
                            Fncts::FracTexte(t, 3);
    run.ask = [&](const LignListEvnt& row) {
        beep1();
        int a = Fncts::MyDialogBox(message, row[ColDate] + QLatin1Char(' ') + row[ColTexte], Localisation::Btn_Supp(),
                                   Localisation::Btn_NePasSupp(), Localisation::Btn_SuppTous(), 0, this);
        if (a == 2 && platform::Keys::instance().shift())
            a = 4;
        return a;
    };
    run.beep = beep1;
    run.playDeleted = [] { Fncts::PlayT(Fncts::Whit(), false); };
    const DeleteOutcome out = RunDelete(m_rows, m_selected, m_main.Evnts, run);
    if (out.nothingChosen) {
        beep1();
        Fncts::MyDialogBox(Localisation::Txt_RienSelect(), QString(), Localisation::Btn_Ok(), QString(), QString(), 0,
                           this);
    }
    showRows();
    if (out.deleted) {
        if (App* a = App::instance())
            a->EnableMenuBoutons(false);
        else
            EnableButtons(false);
    }
}

void WinEvnts::PushButtEvFichCP_Pressed()
{
    const int row = int(m_selected.indexOf(true));
    if (row < 0) {
        beep1();
        Fncts::MyDialogBox(Localisation::Txt_RienSelect(), QString(), Localisation::Btn_Ok(), QString(), QString(), 0,
                           this);
        return;
    }
    const qint32 card = RowCard(m_rows.at(row));
    if (card < 0) {
        beep1();
        Fncts::MyDialogBox(Localisation::Txt_EvntPasLieFich(), QString(), Localisation::Btn_Ok(), QString(),
                           QString(), 0, this);
        return;
    }
    m_main.OuvrFiche(m_main.ChLignListBoxCP(card, false), -1, card, true);
}

void WinEvnts::PushButtEvAfWM_Pressed()
{
    m_main.show();
    m_main.raise();
    m_main.activateWindow();
}

} // namespace agenda
