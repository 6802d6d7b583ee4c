/*
 * Builds and runs the card editor: a header of client fields, lists of establishments and persons,
 * a notes area and a reports area, split by three draggable splitters. InitFiche and fillHeader
 * take the card numbered NoFiche from the main window's table into these controls. Focus-loss
 * handlers clean the fields, and the buttons hand their work to LignEts, LignPers or the main
 * window's ports. The splitter tops in m_tops are the shared layout state: applySplitters turns
 * them into fixed section heights, Opening restores them and Event_CancelClosing stores them.
 * InstallCardWindow wires the main window's editor port to the single window that instance()
 * returns.
 */
#include "WinFiche.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "brands/WinMarques.h"
#include "cards/DateText.h"
#include "core/AppQuit.h"
#include "core/Fncts.h"
#include "editor/ClickVariants.h"
#include "editor/LignEts.h"
#include "editor/LignPers.h"
#include "editor/Reports.h"
#include "editor/RowButtons.h"
#include "editor/WinCalend.h"
#include "geo/GpsLookup.h"
#include "platform/Http.h"
#include "platform/ListBox.h"
#include "mainwin/ListRows.h"
#include "mainwin/WinMain.h"
#include "platform/SegmentedButton.h"
#include "platform/Services.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTextDocument>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace editor {

namespace {

// The one card window. The constructor sets it, and the destructor clears it only while it still
// points at that window; instance() also hides it while its closing is under way.
WinFiche* g_instance = nullptr;

// The platform's line end. It joins the lines of internal error messages and of the list of fields
// corrected on load.
const QString kEol = platform::platformEol();
// The ten rank rows. Rows 0 to 5 are the star ranks from 5 down to 0 and rows 6 to 9 are the dash
// ranks; row 9 is the default for a new card and for a rank that matches nothing. fillHeader
// matches rows 6 to 9 on the whole text but rows 0 to 5 on the first character only.
const QStringList kRankRows{QStringLiteral("5☆"), QStringLiteral("4☆"), QStringLiteral("3☆"), QStringLiteral("2☆"),
                            QStringLiteral("1☆"), QStringLiteral("0☆"), QStringLiteral("-ⓓ"), QStringLiteral("-ⓒ"),
                            QStringLiteral("-ⓑ"), QStringLiteral("-ⓐ")};

// A single beep. It marks a refused action and a field that was rewritten on cleaning.
void beep1() { Fncts::BeepNbT(1); }

// Sets the text colour for the Active and Inactive groups, and the base as well only when a valid
// colour is passed. The default QColor() is invalid, so labels keep their style's background.
void setTextColour(QWidget* w, const QColor& text, const QColor& base = QColor())
{
    QPalette p = w->palette();
    // A field switched off (a job running, a report being edited) must look so:
    // the disabled colours stay the style's.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::WindowText, text);
        p.setColor(g, QPalette::Text, text);
        if (base.isValid())
            p.setColor(g, QPalette::Base, base);
    }
    w->setPalette(p);
}

// The access code's reveal button: an eye drawn from the font, as no icon
// theme can be relied on.
QIcon eyeIcon()
{
    // A 16×16 transparent pixmap with the glyph centred at 13 pixels, so it fits inside the line
    // edit's trailing action slot.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(90, 90, 90));
    QFont f = p.font();
    f.setPixelSize(13);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("◉"));
    return QIcon(pm);
}

} // namespace

// ---------------------------------------------------------------- helper controls

// The transparent corner that takes the keyboard focus to end the typing in a
// field, and receives the arrow keys that move to another card.
class FocusCanvas : public QWidget {
public:
    // StrongFocus lets the corner take focus from setFocus and from the tab chain that buildForm
    // starts with it.
    FocusCanvas(WinFiche* owner, QWidget* parent) : QWidget(parent), m_owner(owner)
    {
        setObjectName(QStringLiteral("CanvFocus"));
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    // Arrow keys go to the owner, which returns true after moving to another card. Every other key
    // goes to the default handling.
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!m_owner->CanvFocus_KeyDown(e->key()))
            QWidget::keyPressEvent(e);
    }
    // Tab and Shift-Tab follow the chain that buildForm sets with setTabOrder, starting at this
    // corner.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

private:
    WinFiche* m_owner;
};

// A splitter between two sections: a centred "•" that the user drags up or down.
class SplitterLabel : public QLabel {
public:
    // sepName is "SepA", "SepB" or "SepC". It picks this splitter's current top here and is handed
    // to SeparFenetres on every drag.
    SplitterLabel(WinFiche* owner, const char* name, const QString& sepName, QWidget* parent)
        : QLabel(QStringLiteral("•"), parent), m_owner(owner), m_name(sepName)
    {
        setObjectName(QLatin1String(name));
        setAlignment(Qt::AlignCenter);
        setCursor(Qt::SizeVerCursor);
        setMinimumWidth(20);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setTextColour(this, QColor(119, 119, 119));
    }

protected:
    // Stores in the owner the gap between the press's global y and this splitter's current top, so
    // moves are measured from the grab point. Example: a press at global y 400 on a splitter whose
    // top is 150 stores 250.
    void mousePressEvent(QMouseEvent* e) override
    {
        m_owner->SepOrgY = int(e->globalPosition().y()) - top();
        e->accept();
    }
    // Moves only while the left button is held.
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!(e->buttons() & Qt::LeftButton))
            return;
        // The delta is the top the pointer asks for minus the current top. With SepOrgY 250 and
        // the top at 150, a pointer at 420 gives 420 − 250 − 150 = 20 pixels down.
        m_owner->SeparFenetres(int(e->globalPosition().y()) - m_owner->SepOrgY - top(), m_name);
    }
    // The whole window is repainted once the drag ends.
    void mouseReleaseEvent(QMouseEvent*) override { m_owner->update(); }

private:
    // Reads the splitter's current top from the owner. A name that is neither A nor B falls back
    // to the c value.
    int top() const
    {
        const SplitterTops t = m_owner->splitterTops();
        const Splitter s = SplitterFromName(m_name);
        return s == Splitter::A ? t.a : s == Splitter::B ? t.b : t.c;
    }
    WinFiche* m_owner;
    QString m_name;
};

// ---------------------------------------------------------------- the window
std::function<QString(const QString&)> WinFiche::SelectMarques = [](const QString& brands) {
    return brands::SelectMarques(brands);
};
// Only beeps until it is assigned. PushButtAddEvnt_Pressed calls it with the card number, which is
// -1 for an unsaved card.
std::function<void(int)> WinFiche::AjoutEvnt = [](int) { beep1(); };

WinFiche::WinFiche(mainwin::WinMain& main, QWidget* parent)
    : MvDocWindow(parent),
      m_lignEts(new LignEts(this)),
      m_lignPers(new LignPers(this)),
      TpTabDateNaiss(m_lignPers->TpTabDateNaiss),
      TpDateIdSupp(m_lignPers->TpDateIdSupp),
      LBpersCol(m_lignPers->LBpersCol),
      LBpersLign(m_lignPers->LBpersLign),
      LBetsLign(m_lignEts->LBetsLign),
      LBetsCol(m_lignEts->LBetsCol),
      m_main(main)
{
    // Set before buildForm, so instance() already finds this window while its controls are being
    // built.
    g_instance = this;
    setObjectName(QStringLiteral("WinFiche"));
    // Closing destroys the window. The next ShowWindow builds a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    setMenuBar(AppMenus().build(this));
    setWindowTitle(Localisation::Txt_FicheTitr());
    buildForm();
    // Runs after buildForm, because it works on the controls that the form has just made.
    InstallCardClickVariants(this);

    // The least sections hold one whole row or line of this window's fonts.
    m_metrics = measureSections();
    m_central->setMinimumSize(kMinContentWidth, MinContentHeight(m_metrics));
    // The menu bar's height counts only when the bar sits inside the window. A native, global menu
    // bar takes no room from the content.
    const int menuH = menuBar() && !menuBar()->isNativeMenuBar() ? menuBar()->sizeHint().height() : 0;
    setMinimumSize(kMinContentWidth, MinContentHeight(m_metrics) + menuH);
    resize(kDesignContentWidth, kDesignContentHeight + menuH);

    // A 10 ms single shot. InitFiche starts it after loading an existing card, so the focus moves
    // to the corner once the event loop has dealt with showing the card.
    TimerFocus.setSingleShot(true);
    TimerFocus.setInterval(10);
    connect(&TimerFocus, &QTimer::timeout, this, &WinFiche::TimerFocus_Action);
    // The window never outlives the main window whose card table it edits.
    connect(&m_main, &QObject::destroyed, this, [this] { delete this; });
}

WinFiche::~WinFiche()
{
    // A newer window may already have replaced this one in g_instance. That window must not be
    // forgotten.
    if (g_instance == this)
        g_instance = nullptr;
}

WinFiche* WinFiche::instance()
{
    // A window whose closing is running (m_closed set) counts as absent, so the ports and
    // ShowWindow treat it as closed.
    return g_instance && !g_instance->m_closed ? g_instance : nullptr;
}

WinFiche* WinFiche::ShowWindow(mainwin::WinMain& main)
{
    // Reuses the open window or builds one. In either case it is shown, raised and activated.
    WinFiche* w = instance();
    if (!w)
        w = new WinFiche(main);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

// Makes a fixed 26×20 side button. NoFocus keeps a click from taking the focus away from a field
// being typed in. Every button goes into m_buttons so that button() can find it by object name.
QPushButton* WinFiche::makeButton(const char* name, const QString& caption, const QString& tip, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(26, 20);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setToolTip(tip);
    m_buttons.append(b);
    return b;
}

// Linear search by object name. It returns the first button whose name matches, or nullptr when
// none does.
QPushButton* WinFiche::button(const QString& name) const
{
    for (QPushButton* b : m_buttons)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

QWidget* WinFiche::CanvFocus() const { return m_canvas; }

// Maps a splitter to its label in m_sep. Splitter::Unknown gives nullptr.
QLabel* WinFiche::StaticTextSep(Splitter which) const
{
    switch (which) {
    case Splitter::A: return m_sep[0];
    case Splitter::B: return m_sep[1];
    case Splitter::C: return m_sep[2];
    default: return nullptr;
    }
}

// Builds the header: client code, type, rank and action buttons, then web sites with
// previous/next, then brands and the access pair, then the brands area. The labels are 110 wide,
// like the section titles in buildForm, so the two columns line up.
QWidget* WinFiche::buildHeader(QWidget* parent)
{
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("WinFicheHeader"));
    auto* v = new QVBoxLayout(header);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    const QColor black(0, 0, 0), white(255, 255, 255);
    auto label = [&](const char* name, const QString& text, int width) {
        auto* l = new QLabel(text, header);
        l->setObjectName(QLatin1String(name));
        l->setFixedWidth(width);
        setTextColour(l, black);
        return l;
    };
    auto field = [&](const char* name) {
        auto* f = new QLineEdit(header);
        f->setObjectName(QLatin1String(name));
        f->setFixedHeight(22);
        setTextColour(f, black, white);
        // The event filter lets eventFilter see this field's FocusOut and clean the field then.
        f->installEventFilter(this);
        return f;
    };
    // A popup that never takes the focus, filled with rows and starting on the selected one.
    auto popup = [&](const char* name, const QStringList& rows, int selected) {
        auto* c = new QComboBox(header);
        c->setObjectName(QLatin1String(name));
        c->addItems(rows);
        c->setCurrentIndex(selected);
        c->setFixedSize(60, 22);
        c->setFocusPolicy(Qt::NoFocus);
        return c;
    };

    // Client code, type, rank and the card's buttons.
    auto* row1 = new QHBoxLayout;
    row1->setSpacing(4);
    row1->addWidget(label("LabelCodeClient", Localisation::StTextCodeClient(), 110));
    m_codeClient = field("TextFieldCodeClient");
    row1->addWidget(m_codeClient, 1);
    row1->addSpacing(9);
    row1->addWidget(label("LabelType", Localisation::StTextType(), 50));
    // Starts with a single placeholder row. Opening calls FairePopType, which refills it from the
    // type list.
    m_type = popup("PopMenuType", {Localisation::Txt_Attente()}, 0);
    row1->addWidget(m_type);
    row1->addSpacing(10);
    row1->addWidget(label("LabelRang", Localisation::StTextRang(), 50));
    // Row 9 is the default rank for a card not yet filled in.
    m_rank = popup("PopMenuRang", kRankRows, 9);
    row1->addWidget(m_rank);
    row1->addSpacing(4);
    auto* revel = makeButton("PushButtRevelFich", QStringLiteral("⊡"), Localisation::Btn_RevelFich_HT(), header);
    auto* fiAfWM = makeButton("PushButtFiAfWM", QStringLiteral("☰"), Localisation::Btn_AffWM_HT(), header);
    auto* fiChiAff = makeButton("PushButtFiChiAff", QStringLiteral("€"), Localisation::Btn_FiChifAff_HT(), header);
    auto* addEvnt = makeButton("PushButtAddEvnt", QStringLiteral("⧲"), Localisation::Btn_AddEvnt_HT(), header);
    for (QPushButton* b : {revel, fiAfWM, fiChiAff, addEvnt})
        row1->addWidget(b);
    v->addLayout(row1);

    // Web sites and the previous / next card.
    auto* row2 = new QHBoxLayout;
    row2->setSpacing(4);
    row2->addWidget(label("LabelSiteWeb", Localisation::StTextSiteWeb(), 110));
    m_siteWeb = field("TextFieldSiteWeb");
    row2->addWidget(m_siteWeb, 1);
    auto* siteWeb = makeButton("PushButtSiteWeb", QStringLiteral("@"), Localisation::Btn_SiteWeb_HT(), header);
    row2->addWidget(siteWeb);
    // Two segments, previous and next, used as push buttons. SegButtFichSvPr_Pressed unselects the
    // pressed segment straight away.
    m_svPr = new platform::SegmentedButton(header);
    m_svPr->setObjectName(QStringLiteral("SegButtFichSvPr"));
    m_svPr->setMultiple(false);
    m_svPr->setSegments({QStringLiteral("＜"), QStringLiteral("＞")});
    m_svPr->setFixedSize(52, 22);
    for (int i = 0; i < 2; ++i)
        m_svPr->segment(i)->setFocusPolicy(Qt::NoFocus);
    row2->addWidget(m_svPr);
    row2->addSpacing(1);
    v->addLayout(row2);

    // Brands label on the left, web access on the right.
    auto* row3 = new QHBoxLayout;
    row3->setSpacing(2);
    row3->addWidget(label("LabelMarques", Localisation::StTextMarques(), 110));
    row3->addStretch(1);
    row3->addWidget(label("LabelIdCodeAcces", Localisation::StTextIdCodeAcces(), 130));
    m_accesId = field("TextFieldAccesId");
    m_accesId->setFixedWidth(120);
    row3->addWidget(m_accesId);
    m_accesCd = field("TextFieldAccesCd");
    m_accesCd->setFixedWidth(120);
    // The code is kept out of sight of whoever looks at the screen until asked.
    m_accesCd->setEchoMode(QLineEdit::Password);
    // A checkable trailing action: checked shows the code in clear, unchecked masks it again.
    QAction* reveal = m_accesCd->addAction(eyeIcon(), QLineEdit::TrailingPosition);
    reveal->setObjectName(QStringLiteral("RevealAccesCd"));
    reveal->setCheckable(true);
    reveal->setToolTip(QStringLiteral("Afficher le code d'accès"));
    connect(reveal, &QAction::toggled, this, [this](bool on) {
        m_accesCd->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    row3->addWidget(m_accesCd);
    row3->addSpacing(5);
    row3->addWidget(makeButton("PushButtCopiIdCode", QStringLiteral("⧉"), Localisation::Btn_CopiIdCode_HT(), header));
    v->addLayout(row3);

    // Read-only and without focus. A click on its viewport, caught in eventFilter, opens the brand
    // picker, and whatever the picker returns replaces the text.
    m_marques = new QPlainTextEdit(header);
    m_marques->setObjectName(QStringLiteral("TextAreaMarques"));
    m_marques->setReadOnly(true);
    m_marques->setFocusPolicy(Qt::NoFocus);
    m_marques->setFixedHeight(36);
    m_marques->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_marques->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_marques->viewport()->setCursor(Qt::PointingHandCursor);
    m_marques->viewport()->installEventFilter(this);
    setTextColour(m_marques, black, white);
    v->addWidget(m_marques);

    connect(revel, &QPushButton::clicked, this, &WinFiche::PushButtRevelFich_Pressed);
    connect(fiAfWM, &QPushButton::clicked, this, &WinFiche::PushButtFiAfWM_Pressed);
    connect(fiChiAff, &QPushButton::clicked, this, &WinFiche::PushButtFiChiAff_Pressed);
    connect(addEvnt, &QPushButton::clicked, this, &WinFiche::PushButtAddEvnt_Pressed);
    connect(siteWeb, &QPushButton::clicked, this, &WinFiche::PushButtSiteWeb_Pressed);
    // The copy button was made inline in row3, so it is found again by name to be connected.
    connect(button(QStringLiteral("PushButtCopiIdCode")), &QPushButton::clicked, this,
            &WinFiche::PushButtCopiIdCode_Pressed);
    connect(m_svPr, &platform::SegmentedButton::pressed, this, &WinFiche::SegButtFichSvPr_Pressed);
    return header;
}

// Stacks the header, establishments, persons, notes and reports into one vertical layout, with a
// bottom line under them. The reports area alone takes the layout's stretch. The first three
// sections get fixed heights from applySplitters, so a splitter drag or a resize changes only the
// reports area.
void WinFiche::buildForm()
{
    m_central = new QWidget(this);
    m_central->setObjectName(QStringLiteral("WinFicheCentral"));
    m_central->setMinimumSize(kMinContentWidth, kMinContentHeight);
    setCentralWidget(m_central);
    // The central widget's Resize reaches eventFilter, which calls Event_Resized.
    m_central->installEventFilter(this);
    auto* v = new QVBoxLayout(m_central);
    v->setContentsMargins(20, 14, 20, 0);
    v->setSpacing(0);

    v->addWidget(buildHeader(m_central));
    v->addSpacing(5);

    const QColor black(0, 0, 0), white(255, 255, 255);
    // Builds a title row: a 110×20 label inside a holder of fixed height added to the layout.
    // Callers append their splitter and buttons to the row it returns.
    auto titleRow = [&](const char* labelName, const QString& text, int height) {
        auto* row = new QHBoxLayout;
        row->setSpacing(3);
        auto* l = new QLabel(text, m_central);
        l->setObjectName(QLatin1String(labelName));
        l->setFixedSize(110, 20);
        setTextColour(l, black);
        row->addWidget(l);
        auto* holder = new QWidget(m_central);
        holder->setFixedHeight(height);
        holder->setLayout(row);
        row->setContentsMargins(0, 0, 0, 0);
        v->addWidget(holder);
        return row;
    };
    auto area = [&](const char* name, bool readOnly) {
        auto* a = new QPlainTextEdit(m_central);
        a->setObjectName(QLatin1String(name));
        a->setReadOnly(readOnly);
        a->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        a->setMinimumHeight(20);
        setTextColour(a, black, white);
        return a;
    };
    // Four 26-pixel buttons with three 3-pixel gaps make 113. The notes title row has no buttons
    // and reserves this width instead, so its splitter spans the same width as the others.
    const int buttonsWidth = 4 * 26 + 3 * 3;

    // Establishments.
    QHBoxLayout* r = titleRow("LabelSte", Localisation::StTextSte(), 21);
    r->addStretch(1);
    for (auto [name, caption, tip] : {std::tuple{"PushButtGpsEts", QStringLiteral("⌖"), Localisation::Btn_CoordGps_HT()},
                                      std::tuple{"PushButtCopiEts", QStringLiteral("⧉"), Localisation::Btn_CopiSel_HT()},
                                      std::tuple{"PushButtDelEts", QStringLiteral("-"), Localisation::Btn_Del_HT()},
                                      std::tuple{"PushButtAddEts", QStringLiteral("+"), Localisation::Btn_Add_EtsPers_HT()}})
        r->addWidget(makeButton(name, caption, tip, m_central));
    // The establishments list sits under its title row. SepA, in the next title row, marks where
    // it ends.
    m_ets = new CardListSlot(QStringLiteral("ListboxEts"), ListBoxAccess(m_lignEts->list()), m_central);
    v->addWidget(m_ets);
    v->addSpacing(5);

    // Persons, under the first splitter.
    r = titleRow("LabelContacts", Localisation::StTextContacts(), 21);
    // SepA lies in the persons' title row, so moving it resizes the establishments above it.
    m_sep[0] = new SplitterLabel(this, "StaticTextSepA", QStringLiteral("SepA"), m_central);
    r->addWidget(m_sep[0], 1);
    for (auto [name, caption, tip] :
         {std::tuple{"PushButtEnvEmail", QStringLiteral("@"), Localisation::Btn_EnvEmail_HT()},
          std::tuple{"PushButtCopiPers", QStringLiteral("⧉"), Localisation::Btn_CopiSel_HT()},
          std::tuple{"PushButtDelPers", QStringLiteral("-"), Localisation::Btn_Del_HT()},
          std::tuple{"PushButtAddPers", QStringLiteral("+"), Localisation::Btn_Add_EtsPers_HT()}})
        r->addWidget(makeButton(name, caption, tip, m_central));
    m_pers = new CardListSlot(QStringLiteral("ListboxPers"), ListBoxAccess(m_lignPers->list()), m_central);
    v->addWidget(m_pers);
    v->addSpacing(5);

    // Notes, under the second splitter.
    r = titleRow("LabelNotes", Localisation::StTextNotes(), 21);
    m_sep[1] = new SplitterLabel(this, "StaticTextSepB", QStringLiteral("SepB"), m_central);
    r->addWidget(m_sep[1], 1);
    r->addSpacing(buttonsWidth);
    m_notes = area("TextAreaNotes", false);
    // Tab leaves the notes area for the next control instead of typing a tab character.
    m_notes->setTabChangesFocus(true);
    m_notes->installEventFilter(this);
    v->addWidget(m_notes);
    v->addSpacing(4);

    // Reports, under the third splitter; their area takes what the window adds.
    r = titleRow("LabelRapports", Localisation::StTextRapports(), 22);
    // A single empty segment that starts hidden. InitFiche hides it again on every card load.
    m_dateRapp = new platform::SegmentedButton(m_central);
    m_dateRapp->setObjectName(QStringLiteral("SegButtDateRapp"));
    m_dateRapp->setSegments({QString()});
    m_dateRapp->setFixedSize(130, 22);
    m_dateRapp->hide();
    r->addWidget(m_dateRapp);
    m_sep[2] = new SplitterLabel(this, "StaticTextSepC", QStringLiteral("SepC"), m_central);
    r->addWidget(m_sep[2], 1);
    m_editRapp = new platform::SegmentedButton(m_central);
    m_editRapp->setObjectName(QStringLiteral("SegButtEditRapp"));
    m_editRapp->setSegments({QStringLiteral("✎")});
    m_editRapp->setSegmentToolTip(0, Localisation::Btn_EditRapp_HT());
    m_editRapp->setFixedSize(24, 22);
    m_editRapp->segment(0)->setFocusPolicy(Qt::NoFocus);
    r->addWidget(m_editRapp);
    r->addSpacing(4);
    r->addWidget(makeButton("PushButtDelRapp", QStringLiteral("-"), Localisation::Btn_Del_HT(), m_central));
    r->addWidget(makeButton("PushButtAddRapp", QStringLiteral("+"), Localisation::Btn_Add_HT(), m_central));
    // Read-only report listing that takes focus only by click. Its stretch of 1 gives it every
    // pixel the fixed sections leave.
    m_rappVis = area("TextAreaRappVis", true);
    m_rappVis->setFocusPolicy(Qt::ClickFocus);
    // The TAB that opens every report's date line takes four blanks, not a
    // fifth of the area.
    m_rappVis->setTabStopDistance(4 * m_rappVis->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    v->addWidget(m_rappVis, 1);
    v->addSpacing(1);

    // The bottom line: the card's number and modification date.
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    // A hidden debug button, kept in the bottom row.
    auto* debug = new QPushButton(QStringLiteral("Butt Debug"), m_central);
    debug->setObjectName(QStringLiteral("PushButtDebug"));
    debug->setFixedSize(108, 20);
    debug->hide();
    bottom->addWidget(debug);
    bottom->addStretch(1);
    m_noFDateModif = new QLabel(m_central);
    m_noFDateModif->setObjectName(QStringLiteral("LabelNoFDateModif"));
    m_noFDateModif->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_noFDateModif->setFixedSize(200, 20);
    // The card number and modification date are set in a smaller 8-point font.
    QFont small = m_noFDateModif->font();
    small.setPointSize(8);
    m_noFDateModif->setFont(small);
    setTextColour(m_noFDateModif, QColor(121, 121, 121));
    bottom->addWidget(m_noFDateModif);
    auto* bottomHolder = new QWidget(m_central);
    bottomHolder->setFixedHeight(20);
    bottomHolder->setLayout(bottom);
    v->addWidget(bottomHolder);

    // The focus corner sits over the top-right margin, outside the rows.
    m_canvas = new FocusCanvas(this, m_central);
    m_canvas->setGeometry(kDesignContentWidth - 20, 0, 20, 20);
    Fncts::SetCtrlLocks(m_canvas, Fncts::LockTop | Fncts::LockRight);

    // The tab chain runs from the focus corner through the header fields and the two lists to the
    // notes.
    setTabOrder(m_canvas, m_codeClient);
    setTabOrder(m_codeClient, m_siteWeb);
    setTabOrder(m_siteWeb, m_accesId);
    setTabOrder(m_accesId, m_accesCd);
    setTabOrder(m_accesCd, m_ets);
    setTabOrder(m_ets, m_pers);
    setTabOrder(m_pers, m_notes);

    connect(m_editRapp, &platform::SegmentedButton::pressed, this, &WinFiche::SegButtEditRapp_Pressed);
    connect(m_dateRapp, &platform::SegmentedButton::pressed, this, [this](int) { SegButtDateRapp_Pressed(); });
    connect(button(QStringLiteral("PushButtAddRapp")), &QPushButton::clicked, this, &WinFiche::PushButtAddRapp_Pressed);
    connect(button(QStringLiteral("PushButtDelRapp")), &QPushButton::clicked, this, &WinFiche::PushButtDelRapp_Pressed);
    connectRows();
    // Applies the starting splitter tops. Opening moves them later, once the window has its real
    // height.
    applySplitters(m_tops);
}

// Connects each row button to its handler by name, then wires the row lists' callbacks back into
// this window.
void WinFiche::connectRows()
{
    const std::pair<const char*, void (WinFiche::*)()> presses[] = {
        {"PushButtAddEts", &WinFiche::PushButtAddEts_Pressed},   {"PushButtDelEts", &WinFiche::PushButtDelEts_Pressed},
        {"PushButtCopiEts", &WinFiche::PushButtCopiEts_Pressed}, {"PushButtGpsEts", &WinFiche::PushButtGpsEts_Pressed},
        {"PushButtAddPers", &WinFiche::PushButtAddPers_Pressed}, {"PushButtDelPers", &WinFiche::PushButtDelPers_Pressed},
        {"PushButtCopiPers", &WinFiche::PushButtCopiPers_Pressed},
        {"PushButtEnvEmail", &WinFiche::PushButtEnvEmail_Pressed}};
    for (const auto& [name, handler] : presses)
        connect(button(QLatin1String(name)), &QPushButton::clicked, this, handler);
    // Both row lists get the same two hooks.
    for (RowList* rows : {static_cast<RowList*>(m_lignEts), static_cast<RowList*>(m_lignPers)}) {
        // A paste into the single empty row first ends the typing in the header fields.
        rows->focusSink = [this] { EndEditing(); };
        // Without the application (tests of the window alone) the window follows its rows itself.
        connect(rows, &RowList::rowsChanged, this, [this] {
            if (!App::instance())
                EnableButtons();
        });
    }
    // The persons list opens the date picker through ModifDateAnniv, and the establishments list
    // runs GPS lookups through BtnGpsEts.
    m_lignPers->modifDateAnniv = [this](int row, int column, int top) { ModifDateAnniv(row, column, top); };
    m_lignEts->btnGpsEts = [this](bool Batch, bool Force, bool StripMark) { BtnGpsEts(Batch, Force, StripMark); };
}

// ---------------------------------------------------------------- opening, activation, closing
void WinFiche::Opening()
{
    // Restores the stored window rectangle after CheckedWindowRect has fitted it to the minimum
    // size and the primary screen. A corrected rectangle is written back to the settings. The
    // layout is activated at once so that contentHeight already gives the new height when the
    // splitters are placed.
    AppProperties& app = AppProps();
    const QRect stored(app.WficheCoord[0], app.WficheCoord[1], app.WficheCoord[2], app.WficheCoord[3]);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect rect = CheckedWindowRect(stored, minimumSize(), screen ? screen->size() : QSize());
    if (rect != stored)
        app.WficheCoord = {qint16(rect.left()), qint16(rect.top()), qint16(rect.width()), qint16(rect.height())};
    setGeometry(rect);
    if (QLayout* l = layout())
        l->activate();

    // Splitters still at the form's places were never moved: the window's
    // height is shared among all four sections, not left to the reports.
    SplitterTops want{app.StTxtSepA, app.StTxtSepB, app.StTxtSepC};
    // Stored tops equal to a default SplitterTops mean the splitters were never moved. They then
    // get default places rounded to whole rows and lines.
    if (want == SplitterTops{})
        want = WholeRowTops(DefaultSplitterTops(contentHeight()), contentHeight(), m_metrics);
    // Bottom splitter first: each one's ceiling depends on the one below.
    SeparFenetres(qint16(want.c - m_tops.c), QStringLiteral("SepC"));
    SeparFenetres(qint16(want.b - m_tops.b), QStringLiteral("SepB"));
    SeparFenetres(qint16(want.a - m_tops.a), QStringLiteral("SepA"));

    // The built-in column widths are kept before the stored widths replace them.
    DefLargeColListEts = m_lignEts->DefLargeCol;
    m_lignEts->ApplyStoredWidths(app.LargeColListEts);
    DefLargeColListPers = m_lignPers->DefLargeCol;
    m_lignPers->ApplyStoredWidths(app.LargeColListPers);

    // An empty type matches no row, so the popup is refilled from DiffTypes with row 0 selected.
    FairePopType(QString());
    // The main window's edit-card toggle follows this window being open.
    if (!m_main.SegButtEditFichCP()->isChecked())
        m_main.SegButtEditFichCP()->setChecked(true);
    // Without reset, InitFiche expects empty lists here and reports an internal error otherwise.
    InitFiche(false, false);
}

// Only a front window that is not a dialog is recorded as the front window.
void WinFiche::Activated(bool NoDialogWindow)
{
    if (NoDialogWindow)
        AppProps().NomFenetrFront = QStringLiteral("WinFiche");
    Fncts::WrkArrSegButBugF(this);
}

// CloseOnce runs Event_CancelClosing, with m_closed marking the closing that is under way.
void WinFiche::closeEvent(QCloseEvent* e) { CloseOnce(e, m_closed, &WinFiche::Event_CancelClosing); }

// Returns true to keep the window open. When the application is quitting, an open report edit is
// ended first. While a job runs (DrapMenu false), closing is refused with a beep. FermFiche
// returning true means the card stays, so the close is cancelled. Otherwise the column widths,
// geometry and splitter tops are saved and the main window's toggle is turned off.
bool WinFiche::Event_CancelClosing(bool appQuitting)
{
    AppProperties& app = AppProps();
    if (appQuitting) {
        if (m_editRapp->isSelected(0))
            EditRapp(false);
        // The main window's shut-down closes this window again, as an ordinary close.
        if (Fncts::CancelCloseUntilQuitSaved(app.DrapOkQuit, &m_main.TimerQuit))
            return true;
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, WinFiche.CancelClose") + kEol +
                             QStringLiteral("DrapOkQuit shouldn't be True !"));
        return false;
    }
    if (!Fncts::DrapMenu) {
        beep1();
        return true;
    }
    if (FermFiche(platform::Keys::instance().shift(), true)) {
        if (!m_main.SegButtEditFichCP()->isChecked())
            m_main.SegButtEditFichCP()->setChecked(true);
        return true;
    }
    app.LargeColListEts = m_ets->list().columnWidths();
    app.LargeColListPers = m_pers->list().columnWidths();
    // A minimised window is restored first, so the geometry stored is the normal frame.
    if (isMinimized())
        showNormal();
    const QRect g = geometry();
    app.WficheCoord = {qint16(g.left()), qint16(g.top()), qint16(g.width()), qint16(g.height())};
    app.StTxtSepA = qint16(m_tops.a);
    app.StTxtSepB = qint16(m_tops.b);
    app.StTxtSepC = qint16(m_tops.c);
    if (m_main.SegButtEditFichCP()->isChecked())
        m_main.SegButtEditFichCP()->setChecked(false);
    m_closed = true; // the buttons of the windows that stay follow a closed card window
    enableMenuBoutons();
    m_closed = false;
    return false;
}

// ---------------------------------------------------------------- filling and saving
void WinFiche::InitFiche(bool reset, bool show)
{
    // Loads card NoFiche from the main window's table into every control. A number outside
    // 0..FinFiches means a new, empty card: for example NoFiche −1 with FinFiches 41. With reset
    // the lists and arrays are emptied first; without it they must already be empty, or an
    // internal error is shown. Focus ends in cell 0,0 of the establishments for a new card, and on
    // the focus corner for an existing one.
    const AppProperties& app = AppProps();
    const cards::CardTable& T = m_main.T;
    // The GPS service used by BtnGpsEts is taken again from the settings on every load.
    DerApiGps = app.CherchGpsInd;
    // A report left in edit mode belongs to the card shown before: the area
    // goes back to the listing without storing it anywhere.
    m_rappEditOpen = false;
    if (m_editRapp->isSelected(0))
        m_editRapp->setSelected(0, false);
    m_dateRapp->hide();
    m_rappVis->setReadOnly(true);
    if (reset) {
        m_lignEts->list()->removeAllRows();
        m_lignPers->list()->removeAllRows();
        RappVisDate.clear();
        RappVisText.clear();
        TpTabDateNaiss.clear();
    } else if (m_lignEts->rowCount() || m_lignPers->rowCount() || !RappVisDate.isEmpty() || !RappVisText.isEmpty() ||
               !TpTabDateNaiss.isEmpty()) {
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, WinFiche.InitFiche") + kEol +
                             QStringLiteral("ListBoxs and Arrays not initialized !"));
    }
    // Sorting is switched off so the rows appear in the order the card stores them.
    for (RowList* rows : {static_cast<RowList*>(m_lignEts), static_cast<RowList*>(m_lignPers)})
        if (rows->list()->sortColumn() != -1)
            rows->list()->setSortColumn(-1);
    if (!TpDateIdSupp.isEmpty()) {
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, WinFiche.InitFiche") + kEol +
                             QStringLiteral("TpDateIdSupp not initialized !"));
        TpDateIdSupp.clear();
    }
    // Collects one bullet line per field that loading had to correct. This fillHeader and the
    // persons load add to it.
    ListCorrigAuto.clear();
    fillHeader();
    const int n = m_main.NoFiche;
    const bool exists = n >= 0 && n <= T.FinFiches;
    // The card's reports are read in the date order they were written in.
    cards::DefPosJMA(exists ? T.CP_NoFormDate.value(n) : app.NoFormDate, false);
    m_marques->setPlainText(exists ? MarquesShown(T.CP_Marque.value(n), m_main.TabMarques) : QString());
    m_lignEts->LoadFromCard(m_main.T, exists ? n : -1);
    // Persons that shared a birth-date slot each have their own now: the
    // window tells it with its other corrections.
    if (m_lignPers->LoadFromCard(m_main.T, exists ? n : -1))
        ListCorrigAuto += kEol + QStringLiteral(" • ") + Localisation::StTextContacts();
    m_notes->setPlainText(exists ? T.CP_Note.value(n) : QString());
    // Returns the number of reports without a date, which tellUndatedReports reports after the
    // window is shown.
    const int undatedReports = loadReports(exists ? T.CP_Rapport.value(n) : QString());
    enableMenuBoutons();
    if (show) {
        this->show();
        raise();
        activateWindow();
    }
    tellUndatedReports(undatedReports);
    rememberShownCard();
    if (!exists) {
        // A new card starts with the first establishment cell in edit mode.
        LBetsLign = 0;
        LBetsCol = 0;
        m_lignEts->list()->editCell(0, 0);
    } else {
        // The focus corner takes the focus only after TimerFocus's delay, once the loaded card has
        // been shown.
        TimerFocus.start();
    }
}

// Fills the header. A new card gets a title marked between backslashes, the current time and
// example placeholders. An existing card gets its values, and every value that cannot be shown as
// stored is noted in ListCorrigAuto.
void WinFiche::fillHeader()
{
    const cards::CardTable& T = m_main.T;
    const int n = m_main.NoFiche;
    const bool exists = n >= 0 && n <= T.FinFiches;
    auto note = [this](const QString& label) { ListCorrigAuto += kEol + QStringLiteral(" • ") + label; };

    if (!exists) {
        setWindowTitle(Localisation::Txt_FicheTitr() + QLatin1Char('\\') + Localisation::Txt_NouvFiche() +
                       QLatin1Char('\\'));
        m_noFDateModif->setText(QStringLiteral("⊡ø — ") + mainwin::SqlForm(platform::Clock::instance().now()));
        m_codeClient->clear();
        m_codeClient->setPlaceholderText(QStringLiteral("CL21HJ"));
        m_type->setCurrentIndex(0);
        m_rank->setCurrentIndex(9);
        m_siteWeb->clear();
        m_siteWeb->setPlaceholderText(QStringLiteral("www.exemple.fr , www.exemple.com"));
        m_accesId->clear();
        m_accesCd->clear();
        m_accesId->setPlaceholderText(QStringLiteral("IdentifAcces"));
        m_accesCd->setPlaceholderText(QStringLiteral("Password"));
        return;
    }
    setWindowTitle(Localisation::Txt_FicheTitr() + T.CP_NomFich.value(n));
    m_noFDateModif->setText(QStringLiteral("⊡") + QString::number(n) + QStringLiteral(" — ") +
                            mainwin::SqlForm(T.CP_DateModif.value(n)));
    m_codeClient->setText(T.CP_CodeClient.value(n));
    m_codeClient->setPlaceholderText(QString());

    // Searches the rows from last to first with the program's locale comparison. A type matching
    // no row is noted and row 0 is shown.
    int typeRow = -1;
    for (int i = m_type->count() - 1; i >= 0 && typeRow < 0; --i)
        if (m_type->itemText(i).compare(T.CP_Type.value(n), Fncts::AlocaleProg) == 0)
            typeRow = i;
    if (typeRow < 0)
        note(Localisation::StTextType());
    m_type->setCurrentIndex(std::max(typeRow, 0));

    const QString rank = T.CP_Rang.value(n);
    int rankRow = -1;
    // Rows 6 to 9 must match in full. Rows 0 to 5 match on the first character alone, so a stored
    // "4☆" selects row 1. An empty rank skips that second loop and ends at row 9 with a note.
    for (int i = 6; i <= 9 && rankRow < 0; ++i)
        if (rank.compare(kRankRows.at(i), Fncts::AlocaleProg) == 0)
            rankRow = i;
    for (int i = 0; i <= 5 && rankRow < 0 && !rank.isEmpty(); ++i)
        if (kRankRows.at(i).at(0) == rank.at(0))
            rankRow = i;
    if (rankRow < 0) {
        rankRow = 9;
        note(Localisation::StTextRang());
    }
    m_rank->setCurrentIndex(rankRow);

    m_siteWeb->setText(T.CP_SiteWeb.value(n));
    m_siteWeb->setPlaceholderText(QString());
    const QString id = T.CP_AccesId.value(n);
    const QString code = Fncts::CoDec(T.CP_AccesCd.value(n), Fncts::CoDecKey(), false, 1);
    // The identifier and the code are shown only as a pair. If exactly one of them is empty, both
    // fields are cleared and the pair is noted.
    if (id.isEmpty() != code.isEmpty()) {
        m_accesId->clear();
        m_accesCd->clear();
        note(Localisation::StTextIdCodeAcces());
    } else {
        m_accesId->setText(id);
        m_accesCd->setText(code);
    }
    m_accesId->setPlaceholderText(QString());
    m_accesCd->setPlaceholderText(QString());
    // A card whose report date order was repaired is noted under the date-format label.
    if (T.orderRepairedCards.contains(T.CP_NomFich.value(n)))
        note(Localisation::Pref_StTextFormatDate());
}

// Commits both list editors, then moves the focus to the corner. m_endingEdit stops eventFilter
// from queuing a second clean-up for that focus loss. focusLost then runs at once on the widget
// that had the focus, so its cleaning is done before the caller goes on.
void WinFiche::EndEditing()
{
    m_ets->list().commitEditor();
    m_pers->list().commitEditor();
    QWidget* focused = focusWidget();
    m_endingEdit = true;
    m_canvas->setFocus(Qt::OtherFocusReason);
    m_endingEdit = false;
    focusLost(focused);
}

// ---------------------------------------------------------------- splitters
int WinFiche::contentHeight() const
{
    // The height shared by all sections: the central widget, without the menu bar.
    return m_central->height();
}

// Moves one splitter by Delta pixels. The free function SeparFenetres bounds the move using the
// other tops and the measured rows. An unknown name shows an internal error, and the call still
// goes on with Splitter::Unknown.
void WinFiche::SeparFenetres(int Delta, const QString& CeSep)
{
    const Splitter which = SplitterFromName(CeSep);
    if (which == Splitter::Unknown)
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, SeparFenetres") + kEol +
                             QStringLiteral("Which case ?  CeSep = '") + CeSep + QLatin1Char('\''));
    applySplitters(editor::SeparFenetres(m_tops, contentHeight(), qint16(Delta), which, m_metrics));
}

// Measures the sizes the section limits are built on. A list's chrome is its header height plus
// two frame widths, and a row is its default row height.
SectionMetrics WinFiche::measureSections() const
{
    const platform::ListBox& list = *m_lignEts->list();
    SectionMetrics m;
    m.listChrome = list.horizontalHeader()->sizeHint().height() + 2 * list.frameWidth();
    m.listRow = list.defaultRowHeight();
    // Only the top margin: lines drawn on from there fill the area exactly, where
    // a bottom margin would show the top of the next line.
    m.textChrome = 2 * m_notes->frameWidth() + int(std::ceil(m_notes->document()->documentMargin()));
    m.textLine = m_notes->fontMetrics().lineSpacing();
    return m;
}

// Stores the tops and gives the three upper sections the heights derived from them, with negative
// heights clamped to 0. The reports area takes what remains through its stretch. With help tags
// on, each splitter's tooltip shows the height of the section above it.
void WinFiche::applySplitters(const SplitterTops& t)
{
    m_tops = t;
    const SectionHeights h = SectionHeightsFor(t, contentHeight());
    m_ets->setFixedHeight(std::max(h.ets, 0));
    m_pers->setFixedHeight(std::max(h.pers, 0));
    m_notes->setFixedHeight(std::max(h.notes, 0));
    if (Fncts::AffHelpTag) {
        m_sep[0]->setToolTip(QString::number(h.ets));
        m_sep[1]->setToolTip(QString::number(h.pers));
        m_sep[2]->setToolTip(QString::number(h.notes));
    }
    if (QLayout* l = m_central->layout())
        l->activate();
}

// D is the content height minus the reports' least room (ceilC) minus the SepC top. Example:
// height 500, ceilC 120 and top c 400 give D = −20, so SepC moves up 20 pixels. A positive D
// leaves the splitters where they are.
void WinFiche::Event_Resized()
{
    const int D = contentHeight() - LimitsFor(m_metrics).ceilC - m_tops.c;
    if (D < 0) {
        SeparFenetres(qint16(D), QStringLiteral("SepC"));
        update();
    }
}

// ---------------------------------------------------------------- header fields
bool WinFiche::eventFilter(QObject* watched, QEvent* e)
{
    // Returns false so the resize is still handled normally.
    if (watched == m_central && e->type() == QEvent::Resize) {
        Event_Resized();
        return false;
    }
    // A field is cleaned only after a real departure, and a queued call runs focusLost once the
    // focus change has finished. The QPointer skips the call if the field has been deleted
    // meanwhile.
    if (e->type() == QEvent::FocusOut &&
        (watched == m_codeClient || watched == m_siteWeb || watched == m_accesId || watched == m_accesCd ||
         watched == m_notes)) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        // The window going to the back or a popup opening is no leaving of the field.
        if (!m_endingEdit && why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) {
            QPointer<QWidget> field = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, this, [this, field] {
                if (field)
                    focusLost(field);
            });
        }
        return false;
    }
    // A press on the brands area counts only while no job runs and the area is enabled; a counted
    // press is consumed. The release opens the picker only inside the viewport, widened by one
    // pixel to take in its right and bottom edges.
    if (m_marques && watched == m_marques->viewport()) {
        if (e->type() == QEvent::MouseButtonPress) {
            m_marquesPressed = Fncts::DrapMenu && m_marques->isEnabled();
            return m_marquesPressed;
        }
        if (e->type() == QEvent::MouseButtonRelease && m_marquesPressed) {
            m_marquesPressed = false;
            const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
            if (m_marques->viewport()->rect().adjusted(0, 0, 1, 1).contains(at))
                TextAreaMarques_Clicked();
            return true;
        }
    }
    return MvDocWindow::eventFilter(watched, e);
}

// Sends a focus loss to the handler of that field. Any other widget is ignored.
void WinFiche::focusLost(QWidget* field)
{
    if (field == m_codeClient)
        TextFieldCodeClient_FocusLost();
    else if (field == m_accesId)
        TextFieldAccesId_FocusLost();
    else if (field == m_accesCd)
        TextFieldAccesCd_FocusLost();
    else if (field == m_siteWeb)
        TextFieldSiteWeb_FocusLost();
    else if (field == m_notes)
        TextAreaNotes_FocusLost();
}

// Cleans the text and asks VrifCltIdExist for a value unique among the cards; selector 0 is the
// client code and 1 the access identifier. An unchanged value does nothing. A value rewritten by
// cleaning beeps. A value that also differs from the cleaned one was taken by another card, and a
// dialog says so before the unique value is shown.
void WinFiche::codeFieldFocusLost(QLineEdit* field, int selector)
{
    const QString cleaned = CleanCodeField(field->text());
    const QString unique = VrifCltIdExist(cleaned, selector);
    if (unique == field->text())
        return;
    beep1();
    if (unique != cleaned)
        Fncts::MyDialogBox(selector == 0 ? Localisation::Txt_CodeClientExist() : Localisation::Txt_AccessIdExist(),
                           QString(), Localisation::Btn_Ok(), QString(), QString(), 0, this, true);
    field->setText(unique);
}

// Beeps and rewrites the field only when the cleaned value differs from what was typed.
void WinFiche::showCleaned(QLineEdit* field, const QString& value)
{
    if (value == field->text())
        return;
    beep1();
    field->setText(value);
}

void WinFiche::TextFieldCodeClient_FocusLost() { codeFieldFocusLost(m_codeClient, 0); }
void WinFiche::TextFieldAccesId_FocusLost() { codeFieldFocusLost(m_accesId, 1); }
void WinFiche::TextFieldAccesCd_FocusLost() { showCleaned(m_accesCd, CleanCodeField(m_accesCd->text())); }
void WinFiche::TextFieldSiteWeb_FocusLost() { showCleaned(m_siteWeb, CleanSiteWeb(m_siteWeb->text())); }

// The notes as typed, with their line ends normalised.
QString WinFiche::TextNotes() const { return Fncts::NormalizeLineEnds(TypedDocumentText(*m_notes->document())); }

void WinFiche::TextAreaNotes_FocusLost()
{
    const QString typed = TextNotes();
    const QString cleaned = CleanNotes(typed);
    if (cleaned == typed)
        return;
    beep1();
    m_notes->setPlainText(cleaned);
}

// Refills the type popup from DiffTypes and selects the last row equal to type, or row 0 when none
// is. An empty list leaves nothing selected (index −1).
void WinFiche::FairePopType(const QString& type)
{
    m_type->clear();
    const QStringList& types = AppProps().DiffTypes;
    int select = 0;
    for (int i = 0; i < types.size(); ++i) {
        m_type->addItem(types.at(i));
        if (types.at(i) == type)
            select = i;
    }
    m_type->setCurrentIndex(types.isEmpty() ? -1 : select);
}

void WinFiche::TextAreaMarques_Clicked()
{
    QString brands = TypedDocumentText(*m_marques->document());
    if (brands == QLatin1String("/")) {
        Fncts::MsgErrInterne(
            QStringLiteral("Error ! Please contact the authors, TextAreaMarques shouldn't contain only '/' !"));
        brands = QStringLiteral("/A");
    }
    // The picker's result replaces the brands text.
    m_marques->setPlainText(SelectMarques(brands));
}

// ---------------------------------------------------------------- side buttons
void WinFiche::PushButtAddEvnt_Pressed()
{
    // An event for an unsaved card needs confirming. Only the first button, Continue, goes on.
    if (m_main.NoFiche == -1) {
        beep1();
        if (Fncts::MyDialogBox(Localisation::Txt_EvntNonLieA(), QString(), Localisation::Btn_Cont(),
                               Localisation::Btn_Annuler(), QString(), 0, this, true) != 1)
            return;
    }
    AjoutEvnt(m_main.NoFiche);
}

void WinFiche::PushButtRevelFich_Pressed()
{
    const AppProperties& app = AppProps();
    const int n = m_main.NoFiche;
    // Needs an existing data folder and a shown card within 0..FinFiches; otherwise it beeps.
    if (!Fncts::PasNil_Existe_Alias(app.DossBdD, true) || n < 0 || n > m_main.T.FinFiches) {
        beep1();
        return;
    }
    const QString name = m_main.T.CardFileName(m_main.T.CP_NomFich.value(n));
    const QString path = QDir(app.DossBdD).filePath(name);
    const QFileInfo info(path);
    // A symbolic link counts as present even when what it points to is missing.
    if (!info.exists() && !info.isSymLink()) {
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, PushButtRevelFich") + kEol +
                             QStringLiteral("This item should exists !") + kEol + QStringLiteral("Nom_f : '") + name +
                             QLatin1Char('\'') + kEol + QLatin1Char('\'') + Fncts::AbsPath_f(path, true) +
                             QLatin1Char('\''));
        return;
    }
    // Alt opens the card's file. Without Alt, the file is shown in the system's file manager.
    if (platform::Keys::instance().alt())
        platform::Desktop::instance().openFile(path);
    else
        Fncts::RevealEltFinder(path);
}

void WinFiche::PushButtSiteWeb_Pressed()
{
    // Opens every address that SiteWebUrls takes from the field, one after another.
    for (const QString& url : SiteWebUrls(m_siteWeb->text()))
        platform::Desktop::instance().openUrl(QUrl(url));
}

void WinFiche::PushButtFiChiAff_Pressed()
{
    // The revenue window opens only if the main window has set its show function.
    if (m_main.revenuePort.show)
        m_main.revenuePort.show();
}

void WinFiche::PushButtCopiIdCode_Pressed()
{
    // Shift changes the copied text only together with Alt.
    Fncts::PlayT(Fncts::Bip(), false);
    const auto& keys = platform::Keys::instance();
    const bool alt = keys.alt();
    const bool shift = alt && keys.shift();
    Fncts::PressPapTxt(IdCodeClipText(m_accesId->text(), m_accesCd->text(), alt, shift,
                                      Localisation::Txt_Identifiant(), Localisation::StTextIdCodeAcces(), kEol));
}

void WinFiche::PushButtFiAfWM_Pressed()
{
    // FermFiche returning true means the card stays open, so the window keeps it. Otherwise the
    // window is emptied and the main window comes to the front.
    if (FermFiche(false, true))
        return;
    InitFiche(true, false);
    m_main.show();
    m_main.raise();
    m_main.activateWindow();
}

void WinFiche::SegButtFichSvPr_Pressed(int segment)
{
    // Segment 0 is the previous card and segment 1 the next.
    m_svPr->setSelected(segment, false); // a push button: no segment stays down
    FichSuivPrec(segment);
    Fncts::WrkArrSegButBugF(this);
}

bool WinFiche::CanvFocus_KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // Left and Up open the previous card; Right and Down open the next.
        FichSuivPrec(0);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        FichSuivPrec(1);
        return true;
    default:
        return false;
    }
}

void WinFiche::TimerFocus_Action()
{
    m_canvas->setFocus(Qt::OtherFocusReason);
}

void WinFiche::FichSuivPrec(int CeSegIndex)
{
    // Saving the card and loading another one must not interleave with a job
    // that rewrites or appends cards.
    if (!Fncts::DrapMenu || m_main.ProcessEnCours) {
        beep1();
        return;
    }
    // Picks the neighbouring row from the main list's selection: −1 for previous, +1 for next, up
    // to the last index. The choice also sets how many beeps sound, and a negative row means no
    // move.
    const RowChoice choice = SelLignListe(m_main.listSelection().SelectedRows(), CeSegIndex == 0 ? -1 : 1,
                                          m_main.listModel().LastIndex());
    Fncts::BeepNbT(choice.beeps);
    if (choice.row < 0)
        return;
    // After opening the row, the list scrolls so that the row ScrollRowAfterMove gives sits at the
    // top, if that row exists.
    m_main.OuvrFiche(choice.row, 2, -1, true);
    const int first = ScrollRowAfterMove(m_main.listSelection().SelectedRowIndex());
    QTableView* list = m_main.ListboxFichCP();
    if (first <= m_main.listModel().LastIndex())
        list->scrollTo(list->model()->index(first, 0), QAbstractItemView::PositionAtTop);
}

// ---------------------------------------------------------------- birth dates
void WinFiche::ModifDateAnniv(int row, int column, int top)
{
    // A row without a birth-date slot has nothing to edit.
    const qint32 k = m_lignPers->SlotOfRow(row, true);
    if (k < 0)
        return;
    const AppProperties& app = AppProps();
    // Alt on a row that has a date asks whether to delete it. Only the first button deletes it.
    if (platform::Keys::instance().alt() && TpTabDateNaiss.at(k).isValid()) {
        beep1();
        if (Fncts::MyDialogBox(Localisation::Txt_SuppDateNaiss(), QString(), Localisation::Btn_Supp(),
                               Localisation::Btn_NePasSupp(), QString(), 0, this, true) == 1) {
            TpTabDateNaiss[k] = QDateTime();
            m_lignPers->setCell(row, column, QString());
        }
    } else {
        // The picker starts on the stored date, or on today at 12:00 when there is none. It shows
        // the date only and opens 302 pixels left of the window's right edge, at the row's top.
        QDateTime initial = Fncts::MemeDate(TpTabDateNaiss.at(k));
        if (!initial.isValid())
            initial = QDateTime(platform::Clock::instance().today(), QTime(12, 0));
        const QDateTime picked = Fncts::MemeDate(
            WinCalend::GetDate(initial, app.FermCalClic, DateOnly, qint16(x() + width() - 302), qint16(top)));
        if (picked.isValid()) {
            // Only the picked day is kept; the time is set to 12:00, with the picked time zone.
            TpTabDateNaiss[k] = QDateTime(picked.date(), QTime(12, 0), picked.timeZone());
            m_lignPers->setCell(row, column, cards::DateHeureToTxt(TpTabDateNaiss.at(k), app.NoFormDate, 0));
        }
    }
    // Editing goes back to the birth-date cell in both branches.
    m_lignPers->list()->editCell(row, column);
}

void WinFiche::PushButtAddEts_Pressed() { m_lignEts->PushButtAddEts_Pressed(); }
void WinFiche::PushButtDelEts_Pressed() { m_lignEts->PushButtDelEts_Pressed(); }
void WinFiche::PushButtCopiEts_Pressed() { editor::PushButtCopiEts_Pressed(*m_lignEts, *m_lignPers); }
void WinFiche::PushButtGpsEts_Pressed() { m_lignEts->PushButtGpsEts_Pressed(); }
void WinFiche::BtnGpsEts(bool Batch, bool Force, bool StripMark)
{
    // Ends editing, then takes a snapshot of every row's address columns 1 to 5, GPS, address
    // state and selection.
    LignEts& ets = *m_lignEts;
    ets.EndEditing();
    QList<geo::EtsGpsRow> rows;
    for (int r = 0; r < ets.rowCount(); ++r) {
        geo::EtsGpsRow row;
        row.street = ets.cell(r, 1);
        row.complement = ets.cell(r, 2);
        row.postcode = ets.cell(r, 3);
        row.city = ets.cell(r, 4);
        row.country = ets.cell(r, 5);
        row.gps = ets.cell(r, ets::kGps);
        row.state = ets.cell(r, ets::kAddrState);
        row.selected = ets.list()->isRowSelected(r);
        rows.append(row);
    }
    // Made on the first run and reused for the later ones.
    if (!m_http)
        m_http = new platform::Http(this);
    // Each row found shows at once; the rows are the same until the run ends,
    // since the run keeps the user out.
    const auto written = [&ets, &rows](int r) {
        // A row index outside the snapshot or the list's current rows is skipped.
        if (r < 0 || r >= rows.size() || r >= ets.rowCount())
            return;
        ets.setCell(r, ets::kGps, rows.at(r).gps);
        ets.setCell(r, ets::kAddrState, rows.at(r).state);
    };
    // No batch toggle stands in the main window yet: the run's own kind is the toggle.
    geo::BtnGpsEts(rows, DerApiGps, Batch, Force, StripMark, Batch, *m_http, this, {}, written);
}

void WinFiche::PushButtAddPers_Pressed() { m_lignPers->PushButtAddPers_Pressed(); }
void WinFiche::PushButtDelPers_Pressed() { m_lignPers->PushButtDelPers_Pressed(); }
void WinFiche::PushButtCopiPers_Pressed() { editor::PushButtCopiPers_Pressed(*m_lignEts, *m_lignPers); }
void WinFiche::PushButtEnvEmail_Pressed() { m_lignPers->PushButtEnvEmail_Pressed(*m_lignEts); }

// ---------------------------------------------------------------- enabling
void WinFiche::enableMenuBoutons()
{
    // The application updates every window's buttons. Without it, the main window updates its own.
    if (App* a = App::instance())
        a->EnableMenuBoutons(false);
    else
        m_main.EnableButtons(false);
}

// idle means no job runs, editing means a report is in edit mode, and free needs both. Delete
// buttons depend on their list's state. The report delete needs at least one report. The edit
// toggle stays enabled while editing, even with no report, so the edit can be ended. The date
// segment works only while editing.
void WinFiche::EnableButtons()
{
    const bool idle = Fncts::DrapMenu;
    const bool editing = m_editRapp->isSelected(0);
    const bool free = idle && !editing;
    const bool anyReport = !RappVisDate.isEmpty();
    for (const char* name : {"PushButtAddEvnt", "PushButtRevelFich", "PushButtSiteWeb", "PushButtFiChiAff",
                             "PushButtCopiIdCode", "PushButtAddEts", "PushButtCopiEts", "PushButtGpsEts",
                             "PushButtAddPers", "PushButtCopiPers", "PushButtEnvEmail", "PushButtAddRapp"})
        if (QPushButton* b = button(QLatin1String(name)))
            b->setEnabled(free);
    for (QWidget* w : std::initializer_list<QWidget*>{m_codeClient, m_type, m_rank, m_siteWeb, m_accesId, m_accesCd,
                                                       m_marques, m_notes, m_svPr})
        w->setEnabled(free);
    m_lignEts->SetEnabledState(idle, editing);
    m_lignPers->SetEnabledState(idle, editing);
    button(QStringLiteral("PushButtDelEts"))->setEnabled(m_lignEts->DeleteEnabled(idle, editing));
    button(QStringLiteral("PushButtDelPers"))->setEnabled(m_lignPers->DeleteEnabled(idle, editing));
    button(QStringLiteral("PushButtDelRapp"))->setEnabled(free && anyReport);
    m_rappVis->setEnabled(idle);
    m_editRapp->setEnabled(idle && (anyReport || editing));
    m_dateRapp->setEnabled(idle && editing);
    if (QPushButton* b = button(QStringLiteral("PushButtFiAfWM")))
        b->setEnabled(idle);
}

// ---------------------------------------------------------------- Edit menu
void WinFiche::EditValidChps_Action(mainwin::WinMain& main)
{
    // Ends the typing: an open report edit is validated, otherwise the fields are committed. Then
    // the events window takes the focus if it is open, and every visible revenue window ends its
    // list editing and moves the focus to its corner.
    if (WinFiche* w = instance()) {
        if (w->RappEditing())
            w->ActEditRapp(true);
        else
            w->EndEditing();
    }
    if (main.eventsPort.isOpen && main.eventsPort.isOpen() && main.eventsPort.focus)
        main.eventsPort.focus();
    // The revenue window's subsystem stands above this one: the window is
    // reached by its name.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() != QLatin1String("WinChiAff") || !top->isVisible())
            continue;
        for (platform::ListBox* list : top->findChildren<platform::ListBox*>())
            list->endEditing();
        if (QWidget* canvas = top->findChild<QWidget*>(QStringLiteral("CanvFocus")))
            canvas->setFocus(Qt::OtherFocusReason);
    }
}

// ---------------------------------------------------------------- the main window's port
void InstallCardWindow(mainwin::WinMain& main)
{
    // Fills the main window's editor port. Every function looks up instance() at call time, so it
    // reaches the current window after one is closed and rebuilt. close returns whether the window
    // is really gone, since closing may be cancelled.
    Fncts::WatchAppQuit();
    mainwin::CardEditorPort& port = main.editorPort;
    port.isOpen = [] { return WinFiche::instance() != nullptr; };
    port.show = [&main] { WinFiche::ShowWindow(main); };
    port.FermFiche = [](bool ask, bool selectRow) {
        WinFiche* w = WinFiche::instance();
        return w ? w->FermFiche(ask, selectRow) : false;
    };
    port.closeForBatch = [] {
        // Without a window the default BatchCardClose is returned. With one, keepsCard is what
        // FermFiche returns, and it may fill in the rest of c.
        mainwin::BatchCardClose c;
        if (WinFiche* w = WinFiche::instance())
            c.keepsCard = w->FermFiche(false, true, &c);
        return c;
    };
    port.InitFiche = [](bool reset, bool show) {
        if (WinFiche* w = WinFiche::instance())
            w->InitFiche(reset, show);
    };
    port.close = [] {
        if (WinFiche* w = WinFiche::instance())
            w->close();
        return WinFiche::instance() == nullptr;
    };
    port.enableButtons = [] {
        if (WinFiche* w = WinFiche::instance())
            w->EnableButtons();
    };
    // The menu action keeps only a guarded pointer and does nothing once the main window is
    // destroyed.
    QPointer<mainwin::WinMain> m(&main);
    AppMenus().bind(QStringLiteral("EditValidChps"), [m] {
        if (m)
            WinFiche::EditValidChps_Action(*m);
    });
}

} // namespace editor
