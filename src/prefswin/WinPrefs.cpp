/*
 * Runs the modal preferences dialog: a two-column form is filled from the stored application
 * properties when it opens, filtered as the user types, and copied back into those properties only
 * when OK is pressed. OK also pushes the visible changes (date order, phone and town spacing, card
 * types, help tags, total position) into whichever card, revenue and events windows are open, then
 * saves the preferences file. It also leaves change descriptors in the main window's ThrPt1 and
 * ThrPt2. Closing starts the main window's preferences-change thread unless ThrPt1 holds the
 * two-tab marker that Cancel always sets. Font popups preview list fonts on the open lists, and
 * SMTP settings are edited in the Wsmtp copy through a sub-dialog. Install binds the menu entry
 * that opens the dialog.
 */
#include "prefswin/WinPrefs.h"

#include "agenda/WinEvnts.h"
#include "agenda/WinNotes.h"
#include "app/App.h"
#include "prefswin/ClickVariants.h"
#include "app/MenuBar1.h"
#include "cards/DateText.h"
#include "core/Fncts.h"
#include "core/ListFont.h"
#include "editor/WinFiche.h"
#include "mainwin/WinMain.h"
#include "platform/ListBox.h"
#include "platform/Services.h"
#include "prefs/FontCache.h"
#include "prefs/KmlPictos.h"
#include "prefs/PrefValues.h"
#include "prefs/PrefsFile.h"
#include "prefs/SoundVolume.h"
#include "prefs/ValueChecks.h"
#include "prefswin/PrefsRules.h"
#include "revenue/WinChiAff.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSlider>
#include <QTableView>

namespace prefswin {

namespace {

// Set by the constructor; as a QPointer it reads null once the dialog is destroyed, so instance()
// is non-null only while Afficher's stack dialog exists.
QPointer<WinPrefs> g_instance;

// Marker that Cancel writes into ThrPt1 and ThrPt2; closeEvent compares ThrPt1 with it to decide
// whether the preferences-change job runs.
const QString kTwoTabs = QStringLiteral("\t\t");

// A path shown in the folder label may break after each separator.
QString PathDisplayText(const QString& path)
{
    QString t = path;
    t.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    return t;
}

editor::WinFiche* openCardWindow(mainwin::WinMain& main)
{
    // The port's isOpen is tested before being called, so an empty one counts as a closed window;
    // the singleton is returned only when the port reports it open.
    return main.editorPort.isOpen && main.editorPort.isOpen() ? editor::WinFiche::instance() : nullptr;
}

revenue::WinChiAff* openRevenueWindow(mainwin::WinMain& main)
{
    return main.revenuePort.isOpen && main.revenuePort.isOpen() ? revenue::WinChiAff::instance() : nullptr;
}

agenda::WinEvnts* openEventsWindow(mainwin::WinMain& main)
{
    return main.eventsPort.isOpen && main.eventsPort.isOpen() ? agenda::WinEvnts::instance() : nullptr;
}

} // namespace

// Optional hook called with each SMTP sub-dialog just before it runs; when empty it is skipped.
std::function<void(WinSMTP&)> WinPrefs::smtpWindowShown;

WinPrefs* WinPrefs::instance() { return g_instance.data(); }

void WinPrefs::Afficher(mainwin::WinMain& main)
{
    // The dialog lives on the stack and exec blocks until it closes, so the dialog and g_instance
    // last only for this call.
    WinPrefs w(main);
    w.exec();
}

WinPrefs::WinPrefs(mainwin::WinMain& main, QWidget* parent) : MovableModalDialog(parent), m_main(main)
{
    // InitWinPref stays false until Opening has filled the form, so font popup handlers do nothing
    // during construction and filling.
    g_instance = this;
    setObjectName(QStringLiteral("WinPrefs"));
    setWindowTitle(Localisation::WinPref_Title());
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    InitWinPref = false;
    buildForm();
    InstallPrefsClickVariants(this);
    // Each dimension is the larger of the layout's hint and the design size, and the window cannot
    // be resized afterwards.
    setFixedSize(sizeHint().expandedTo(QSize(kDesignWidth, kDesignHeight)));
}


// ---- Form ---------------------------------------------------------------------------------------

void WinPrefs::buildForm()
{
    auto label = [this](const QString& name, const QString& text, Qt::Alignment align = Qt::AlignLeft) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setAlignment(align | Qt::AlignVCenter);
        return l;
    };
    auto check = [this](const QString& name, const QString& text, const QString& tip = QString()) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(name);
        c->setToolTip(tip);
        return c;
    };
    auto popup = [this](const QString& name, const QStringList& rows, int width) {
        auto* p = new QComboBox(this);
        p->setObjectName(name);
        p->addItems(rows);
        p->setMinimumWidth(width);
        return p;
    };
    // The validator accepts zero to digits digits (three digits gives \d{0,3}, so "1234" is
    // refused and "" is allowed while typing); the numeric range itself is enforced by
    // batchFieldChanged.
    auto numberField = [this](const QString& name, const QString& text, int digits, const QString& tip) {
        auto* f = new QLineEdit(text, this);
        f->setObjectName(name);
        f->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digits)), f));
        f->setFixedWidth(44);
        f->setAlignment(Qt::AlignRight);
        f->setToolTip(tip);
        return f;
    };
    auto button = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // No auto-default on these buttons, so keyboard focus on one of them does not steal Enter
        // from OK.
        b->setAutoDefault(false);
        return b;
    };
    const Qt::Alignment right = Qt::AlignRight;

    // ---- Left column
    QLabel* dossLabel = label(QStringLiteral("StTextPathDossBtn"), Localisation::StTxtPathDossBdD());
    m_chooseFolder = button(QStringLiteral("PushButt_ChoiDossBdD"), Localisation::Btn_ChoisirDoss());
    m_chooseFolder->setToolTip(Localisation::Btn_ChDossWpref_HT());
    m_dossPath = label(QStringLiteral("StTextDossBdDPath"), QStringLiteral("1ère ligne\n2ème ligne\n3ème ligne"));
    m_dossPath->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_dossPath->setWordWrap(true);
    // Fixed to three text lines plus four pixels, so a long path wraps within three lines and the
    // layout does not move when the path changes.
    m_dossPath->setFixedHeight(3 * m_dossPath->fontMetrics().lineSpacing() + 4);
    m_dossPath->setTextInteractionFlags(Qt::NoTextInteraction);
    m_fermCal = check(QStringLiteral("CheckBoxFermCalClic"), Localisation::ChBoxFermCalClic(),
                      Localisation::ChBoxFermCalClic_HT());
    m_typesLabel = label(QStringLiteral("LabelDiffTypes"), Localisation::StTextDiffTypes());
    m_typesLabel->setToolTip(Localisation::StTextDiffTypes_HT());
    // The filter turns this label into a click target handled by eventFilter and
    // LabelDiffTypes_MouseUp.
    m_typesLabel->installEventFilter(this);
    // Five type fields share one object name and differ by control index; each edit runs the type
    // filter on its own field.
    for (int i = 0; i < 5; ++i) {
        auto* f = new QLineEdit(this);
        f->setObjectName(QStringLiteral("TextFieldDiffTypes"));
        Fncts::SetCtrlIndex(f, i);
        f->setFixedWidth(44);
        m_types << f;
        connect(f, &QLineEdit::textChanged, this, [this, f] { TextFieldDiffTypes_TextChanged(f); });
    }
    QLabel* searchLabel = label(QStringLiteral("StTextCherchTyp"), Localisation::StTextChercheType());
    m_searchQuotes = new QRadioButton(QStringLiteral("\" \""), this);
    m_searchQuotes->setObjectName(QStringLiteral("RadGrpCherchTyp"));
    Fncts::SetCtrlIndex(m_searchQuotes, 0);
    m_searchJoker = new QRadioButton(QStringLiteral("% *"), this);
    m_searchJoker->setObjectName(QStringLiteral("RadGrpCherchTyp"));
    Fncts::SetCtrlIndex(m_searchJoker, 1);
    for (QRadioButton* r : {m_searchQuotes, m_searchJoker})
        r->setToolTip(Localisation::RdButtCherchTyp_HT());
    // The group makes the two radios exclusive. fillFromApp only ever checks the joker button, so
    // this default supplies the quotes case.
    auto* searchGroup = new QButtonGroup(this);
    searchGroup->addButton(m_searchQuotes, 0);
    searchGroup->addButton(m_searchJoker, 1);
    m_searchQuotes->setChecked(true);
    QLabel* posTotLabel =
        label(QStringLiteral("LabelPosTotChiAff"), Localisation::Pref_StTextPosTotChiAff(), right);
    m_posTot = popup(QStringLiteral("PopupPosTotChiAff"),
                     Localisation::PopPosTotChiAff().split(QLatin1Char('\n')), 134);
    m_affValNul = check(QStringLiteral("CheckBoxAffVaNul"), Localisation::ChBoxAffValNul());
    m_pasSepTel = check(QStringLiteral("CheckBoxPasSepTel"), Localisation::ChBoxPasSepTel());
    m_pasEspVill = check(QStringLiteral("CheckBoxPasEspVill"), Localisation::ChBoxPasEspVill());
    m_confAvTri = check(QStringLiteral("CheckBoxConfAvTri"), Localisation::ChBoxConfAvTri());
    m_autoUpdt = check(QStringLiteral("CheckBoxAutoUpdt"), Localisation::Pref_ChBoxAutoUpdt());
    m_affHlpTg = check(QStringLiteral("CheckBoxAffHlpTg"), Localisation::ChBoxAffHlpTg());
    m_smtp = button(QStringLiteral("PushButtWsmtp"), Localisation::Btn_ServSmtp());

    // ---- Right column
    QLabel* dateLabel = label(QStringLiteral("LabelFormatDate"), Localisation::Pref_StTextFormatDate(), right);
    m_fDate = popup(QStringLiteral("PopupFDate"), Localisation::PopFDate().split(QLatin1Char('\r')), 170);
    m_htAcsLabel = label(QStringLiteral("LabelPlignHtAcs"), Localisation::StTextPlignHtAcs());
    m_htAcsLabel->setToolTip(Localisation::StTextPlignHtAcs_HT());
    m_htAcs = new QPlainTextEdit(this);
    m_htAcs->setObjectName(QStringLiteral("TextAreaHtAcs"));
    m_htAcs->setTabChangesFocus(true);
    m_htAcs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_htAcs->setFixedHeight(89);
    m_htAcs->setPlainText(QStringLiteral("user1:pass1\nuser2:pass2\nuser3:pass3\nuser4:pass4\nuser5:pass5"));
    QLabel* ssGrpLabel = label(QStringLiteral("LabelSsGrpKml"), Localisation::StTextSsGrpKml(), right);
    m_rang = popup(QStringLiteral("PopMenuRang"), RankRows(), 60);
    // Placeholder row until fillFromApp selects the row for the stored rank. Neither this popup
    // nor the pictogram button takes focus, and neither is in the tab chain.
    m_rang->setCurrentIndex(5);
    m_rang->setFocusPolicy(Qt::NoFocus);
    m_pictKml = button(QStringLiteral("PushButtPictKml"), QStringLiteral("⌖"));
    m_pictKml->setToolTip(Localisation::Btn_PictKml_HT());
    m_pictKml->setFocusPolicy(Qt::NoFocus);
    m_pictKml->setFixedWidth(32);
    QLabel* gpsLabel = label(QStringLiteral("LabelCoordGps"), Localisation::StTextCherchCoordGps(), right);
    m_coordGps = popup(QStringLiteral("PopupCherchCoordGps"),
                       {QStringLiteral("OpenStreetMap 1"), QStringLiteral("OpenStreetMap 2"),
                        QStringLiteral("AdressGouvFr")},
                       154);
    QLabel* batchLabel = label(QStringLiteral("LabelBatchGpsEml"), Localisation::StTextBatchGpsEml(), right);
    m_tempGps = numberField(QStringLiteral("EdFieldBatchTempGps"), QStringLiteral("999"), 3, QString());
    m_tempEml = numberField(QStringLiteral("EdFieldBatchTempEml"), QStringLiteral("999"), 3, QString());
    QLabel* batchUnit = label(QStringLiteral("LabelBatchGpsEmlS"), Localisation::StTextBatchGpsEmlS());
    QLabel* lotLabel = label(QStringLiteral("LabelBatchEmailsLot"), Localisation::StTextBatchEmailsLot(), right);
    m_emailsLot = numberField(QStringLiteral("EdFieldTraitEmailsLot"), QStringLiteral("99"), 2,
                              Localisation::StTextBatchEmailsLot_HT());
    QLabel* tmOutLabel = label(QStringLiteral("LabelTmOutEml"), Localisation::StTextBatchTmOutEml(), right);
    m_tmOut = numberField(QStringLiteral("EdFieldBatchTmOutEml"), QStringLiteral("999"), 3,
                          Localisation::StTextBatchTmOutEml_HT());
    QLabel* tmOutUnit = label(QStringLiteral("LabelTmOutEmlS"), Localisation::StTextBatchTmOutEmlS());
    m_quePremLignF = check(QStringLiteral("CheckBoxQuePremLignF"), Localisation::ChBoxQuePremLignF(),
                           Localisation::ChBoxQuePremLignF_HT());
    m_highCpu = check(QStringLiteral("CheckBoxHighCpu"), Localisation::ChBoxHighCpu(), Localisation::ChBoxHighCpu_HT());
    // Shows the stored value but cannot be changed here; OK still writes its unchanged checked
    // state back.
    m_highCpu->setEnabled(false);
    QLabel* fontLabel = label(QStringLiteral("LabelFontListBox"), Localisation::StTextFontListBox(), right);
    m_fontNom = popup(QStringLiteral("PopupLstBxFontNom"), {QStringLiteral("System")}, 142);
    m_fontTaille = popup(QStringLiteral("PopupLstBxFontTaille"), {QStringLiteral("0")}, 60);
    m_fontHaut = popup(QStringLiteral("PopupLstBxFontHaut"), {QStringLiteral("0")}, 60);
    m_fontNom->setMaximumWidth(200);
    QLabel* volLabel = label(QStringLiteral("StTextVolume"), Localisation::StText_VolSfx(), right);
    m_vol = new QSlider(Qt::Horizontal, this);
    m_vol->setObjectName(QStringLiteral("SliderVol"));
    m_vol->setRange(0, 100);
    m_vol->setSingleStep(1);
    m_vol->setPageStep(20);
    m_vol->setTracking(true);
    m_vol->setValue(80);
    // The tooltip shows the slider value and is kept in step by the valueChanged handler at the
    // end of buildForm.
    m_vol->setToolTip(QStringLiteral("80"));
    m_vol->setFixedWidth(140);
    m_cancel = button(QStringLiteral("PushButtAnnuler"), Localisation::Btn_Annuler());
    m_ok = button(QStringLiteral("PushButtOk"), Localisation::Btn_Ok());
    // OK is the default button, so Enter presses it from any field that does not consume Enter
    // itself.
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    for (QPushButton* b : {m_cancel, m_ok})
        b->setMinimumWidth(90);

    // ---- Arrangement: two columns split by a thin bar, the buttons below.
    auto row = [](std::initializer_list<QWidget*> widgets, bool stretchFirst) {
        // With stretchFirst the first widget takes stretch 1 and absorbs spare width; a
        // right-aligned label therefore pushes the controls after it to the column's right edge.
        auto* h = new QHBoxLayout;
        h->setSpacing(6);
        bool first = true;
        for (QWidget* w : widgets) {
            h->addWidget(w, first && stretchFirst ? 1 : 0);
            first = false;
        }
        return h;
    };
    auto* left = new QVBoxLayout;
    left->setSpacing(10);
    auto* dossRow = row({dossLabel, m_chooseFolder}, false);
    dossRow->addStretch(1);
    left->addLayout(dossRow);
    auto* pathRow = new QHBoxLayout;
    pathRow->addSpacing(8);
    pathRow->addWidget(m_dossPath, 1);
    left->addLayout(pathRow);
    left->addWidget(m_fermCal);
    auto* typesRow = new QHBoxLayout;
    typesRow->setSpacing(8);
    typesRow->addWidget(m_typesLabel);
    for (QLineEdit* f : m_types)
        typesRow->addWidget(f);
    typesRow->addStretch(1);
    left->addLayout(typesRow);
    auto* searchRow = row({searchLabel, m_searchQuotes, m_searchJoker}, false);
    searchRow->addStretch(1);
    left->addLayout(searchRow);
    left->addLayout(row({posTotLabel, m_posTot}, true));
    for (QCheckBox* c : {m_affValNul, m_pasSepTel, m_pasEspVill, m_confAvTri, m_autoUpdt, m_affHlpTg})
        left->addWidget(c);
    left->addStretch(1);

    auto* rightCol = new QVBoxLayout;
    rightCol->setSpacing(10);
    rightCol->addLayout(row({dateLabel, m_fDate}, true));
    rightCol->addWidget(m_htAcsLabel);
    rightCol->addWidget(m_htAcs);
    rightCol->addLayout(row({ssGrpLabel, m_rang, m_pictKml}, true));
    rightCol->addLayout(row({gpsLabel, m_coordGps}, true));
    rightCol->addLayout(row({batchLabel, m_tempGps, m_tempEml, batchUnit}, true));
    rightCol->addLayout(row({lotLabel, m_emailsLot, tmOutLabel, m_tmOut, tmOutUnit}, true));
    rightCol->addWidget(m_quePremLignF);
    rightCol->addWidget(m_highCpu);
    rightCol->addLayout(row({fontLabel, m_fontNom, m_fontTaille, m_fontHaut}, true));
    rightCol->addLayout(row({volLabel, m_vol}, true));
    rightCol->addStretch(1);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("SepVertRect"));
    bar->setFixedWidth(2);
    bar->setStyleSheet(QStringLiteral("background-color: #DCDCDC;"));

    auto* columns = new QHBoxLayout;
    columns->setSpacing(18);
    columns->addLayout(left, 1);
    columns->addWidget(bar);
    columns->addLayout(rightCol, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(m_smtp);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(20, 20, 20, 20);
    page->setSpacing(18);
    page->addLayout(columns, 1);
    page->addLayout(buttons);

    // Keyboard order: left column, then right column, then the buttons.
    QList<QWidget*> chain{m_chooseFolder, m_fermCal};
    for (QLineEdit* f : m_types)
        chain << f;
    chain << m_searchQuotes << m_posTot << m_affValNul << m_pasSepTel << m_pasEspVill << m_confAvTri << m_autoUpdt
          << m_affHlpTg << m_fDate << m_htAcs << m_coordGps << m_tempGps << m_tempEml << m_emailsLot << m_tmOut
          << m_quePremLignF << m_fontNom << m_fontTaille << m_fontHaut << m_vol << m_smtp << m_cancel << m_ok;
    // Chains each widget to the next in pairs; widgets left out of the list (the joker radio, the
    // rank popup, the pictogram button) get no place in this order.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));

    connect(m_chooseFolder, &QPushButton::clicked, this, &WinPrefs::PushButt_ChoiDossBdD_Pressed);
    connect(m_smtp, &QPushButton::clicked, this, &WinPrefs::PushButtWsmtp_Pressed);
    connect(m_pictKml, &QPushButton::clicked, this, &WinPrefs::PushButtPictKml_Pressed);
    connect(m_cancel, &QPushButton::clicked, this, &WinPrefs::PushButtAnnuler_Pressed);
    connect(m_ok, &QPushButton::clicked, this, &WinPrefs::PushButtOk_Pressed);
    connect(m_affHlpTg, &QCheckBox::toggled, this, &WinPrefs::CheckBoxAffHlpTg_ValueChanged);
    // Each batch field reapplies its range filter after every edit, including the edits
    // fillFromApp makes.
    for (QLineEdit* f : {m_tempGps, m_tempEml, m_emailsLot, m_tmOut})
        connect(f, &QLineEdit::textChanged, this, [this, f] { batchFieldChanged(f); });
    connect(m_vol, &QSlider::valueChanged, this, [this](int v) { m_vol->setToolTip(QString::number(v)); });
    connect(m_htAcs, &QPlainTextEdit::textChanged, this, &WinPrefs::TextAreaHtAcs_TextChanged);
    // Every font popup change previews the font at once on the open lists through
    // fontPopupChanged.
    for (QComboBox* p : {m_fontNom, m_fontTaille, m_fontHaut})
        connect(p, &QComboBox::currentIndexChanged, this, [this, p] { fontPopupChanged(p); });
}

// ---- Opening ----------------------------------------------------------------------------------

void WinPrefs::Opening()
{
    // Places the dialog from the main window's geometry and the primary screen's size; the move is
    // skipped when no primary screen exists.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen)
        move(PrefsWindowPlace(m_main.geometry(), size(), screen->size()));

    holdMenus();
    fillFromApp();
    // Set last, so font previews start only after the form holds the stored values.
    InitWinPref = true;
}

void WinPrefs::fillFromApp()
{
    const AppProperties& app = AppProps();
    // TampDossBdD is the working copy of the database folder; the label shows its absolute path
    // only if the stored folder exists, otherwise the waiting text.
    TampDossBdD = Fncts::GetItemMoT_f(app.DossBdD, false);
    m_dossPath->setText(Fncts::PasNil_Existe_Alias(app.DossBdD, true)
                            ? PathDisplayText(Fncts::AbsPath_f(TampDossBdD, true))
                            : Localisation::Txt_Attente());

    m_fDate->setCurrentIndex(app.NoFormDate);
    m_fermCal->setChecked(app.FermCalClic);
    for (int i = 0; i < 5; ++i)
        m_types[i]->setText(app.DiffTypes.value(i));
    // Snapshot of the five fields after filling and filtering; applyCardTypes compares it with the
    // fields' texts at OK to pair renamed types.
    m_openingTypes.clear();
    for (QLineEdit* f : m_types)
        m_openingTypes << f->text();
    if (app.FiltrChJocker)
        m_searchJoker->setChecked(true);
    m_htAcs->setPlainText(app.PremLignHtAcs);
    m_posTot->setCurrentIndex(app.PosTotChiAff);
    // Inverted: the box shows zero values, while the property stores whether they are masked.
    m_affValNul->setChecked(!app.MasqValNul);
    m_confAvTri->setChecked(app.ConfAvTri);
    m_pasSepTel->setChecked(app.PasSepTel);
    m_pasEspVill->setChecked(app.PasEspVill);
    m_quePremLignF->setChecked(app.QuePremLignF);
    m_rang->setCurrentIndex(RankRowFor(app.SsGrpKml));
    // The pictogram table is kept as one line per entry in TpTxtPictKml; the pictogram button
    // copies or replaces it, and OK parses it back into TabPictKml.
    TpTxtPictKml = app.TabPictKml.join(platform::platformEol());
    m_coordGps->setCurrentIndex(app.CherchGpsInd);
    // The GPS delay is set before the e-mail delay because the e-mail field's filter takes its
    // minimum from the GPS field's current text.
    m_tempGps->setText(QString::number(app.BatchTempGps));
    m_tempEml->setText(QString::number(app.BatchTempEml));
    // Stored zero-based and shown one-based: a stored 9 shows "10", and OK subtracts one again.
    m_emailsLot->setText(QString::number(app.FinTraitEmailsLot + 1));
    m_tmOut->setText(QString::number(app.BatchTmOutEml));
    m_highCpu->setChecked(app.AppNapHighCpu);
    // Fills the font popups without rescanning the installed fonts.
    CreerPopupFonts(false);
    m_vol->setValue(prefs::DefVolSon(-1, false));
    m_affHlpTg->setChecked(Fncts::AffHelpTag);
    m_autoUpdt->setChecked(app.AutoCheckUpdt);

    // The SMTP settings are copied into Wsmtp, so Cancel leaves the stored values untouched; OK
    // copies them back.
    Wsmtp.ExpEmail = app.ExpEmail;
    Wsmtp.UserName = app.UserNameOut;
    Wsmtp.UserPass = app.UserPassOut;
    Wsmtp.Server = app.ServerSMTP;
    Wsmtp.Port = app.PortOut;
    Wsmtp.SecureSL = app.SecureSLout;
    Wsmtp.SSLType = app.SSLTypeOut;
    Wsmtp.Mode = app.ModeSMTP;
    Wsmtp.Authentif = app.AuthentifOut;
    Wsmtp.Signatur = app.SignaturEm;
}

// ---- Live filters -------------------------------------------------------------------------------

void WinPrefs::TextFieldDiffTypes_TextChanged(QLineEdit* field)
{
    // setText emits textChanged again; the second call returns at the comparison once the cleaned
    // text no longer changes.
    const QString cleaned = TypeFieldText(field->text());
    if (cleaned == field->text())
        return;
    Fncts::BeepNbT(1);
    field->setText(cleaned);
}

void WinPrefs::batchFieldChanged(QLineEdit* field)
{
    int min = 1;
    // The per-lot e-mail count allows 1 to 99, the delays 1 to 999; the e-mail delay's lower bound
    // is the GPS delay's leading number (at least 1), so with GPS at 30 the e-mail delay is
    // checked against a minimum of 30.
    const int max = field == m_emailsLot ? 99 : 999;
    if (field == m_tempEml)
        min = std::max(1, LeadingInt(m_tempGps->text()));
    bool beep = false;
    const QString cleaned = BatchFieldText(field->text(), min, max, &beep);
    if (cleaned == field->text())
        return;
    // The text is replaced whenever it changed, but the beep sounds only when BatchFieldText
    // reports one.
    if (beep)
        Fncts::BeepNbT(1);
    field->setText(cleaned);
}

void WinPrefs::TextAreaHtAcs_TextChanged()
{
    const QString text = m_htAcs->toPlainText();
    const QString cleaned = HtAcsFieldText(text);
    if (cleaned == text)
        return;
    Fncts::BeepNbT(1);
    m_htAcs->setPlainText(cleaned);
    // setPlainText moves the cursor to the start; moving it to the end lets typing continue where
    // it was most likely happening.
    m_htAcs->moveCursor(QTextCursor::End);
}

void WinPrefs::CheckBoxAffHlpTg_ValueChanged()
{
    // The global flag holds this box's state only while AffMasqHelpTag runs and is then restored,
    // so other windows change their help tags only through OK.
    const bool was = Fncts::AffHelpTag;
    Fncts::AffHelpTag = m_affHlpTg->isChecked();
    AffMasqHelpTag();
    Fncts::AffHelpTag = was;
}

bool WinPrefs::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_typesLabel) {
        // The press is swallowed so that the label acts only on release.
        if (e->type() == QEvent::MouseButtonPress)
            return true;
        if (e->type() == QEvent::MouseButtonRelease) {
            LabelDiffTypes_MouseUp(static_cast<QMouseEvent*>(e)->position().toPoint());
            return true;
        }
    }
    return MvDialog::eventFilter(watched, e);
}

void WinPrefs::LabelDiffTypes_MouseUp(const QPoint& Pos)
{
    // The release position is relative to the label and the edges count as inside; releasing
    // outside the label, or without Alt held, does nothing.
    const bool over = Pos.x() >= 0 && Pos.x() <= m_typesLabel->width() && Pos.y() >= 0 &&
                      Pos.y() <= m_typesLabel->height();
    if (!over || !platform::Keys::instance().alt())
        return;
    // Restores the five default types from tab-separated localised text; missing entries become
    // empty fields, and each setText runs the type filter.
    const QStringList defaults = Localisation::Txt_DefDiffTypes().split(QLatin1Char('\t'));
    for (int k = 0; k < 5; ++k)
        m_types[k]->setText(defaults.value(k));
}

// ---- Buttons ------------------------------------------------------------------------------------

void WinPrefs::PushButt_ChoiDossBdD_Pressed()
{
    // Alt-click reveals the working folder if it exists and beeps otherwise, without opening the
    // picker.
    if (platform::Keys::instance().alt()) {
        if (Fncts::PasNil_Existe_Alias(TampDossBdD, true))
            Fncts::RevealEltFinder(TampDossBdD);
        else
            Fncts::BeepNbT(1);
        return;
    }
    const QString chosen = Fncts::MyDialogFolder(TampDossBdD, Localisation::Txt_SelectDossBdD(), nullptr, true);
    // An empty result means the picker was cancelled, and the previous working folder stays.
    if (chosen.isEmpty())
        return;
    TampDossBdD = Fncts::GetItemMoT_f(chosen, false);
    // Only the working copy changes here; the stored folder is decided when OK is pressed.
    m_dossPath->setText(PathDisplayText(Fncts::AbsPath_f(TampDossBdD, true)));
}

void WinPrefs::PushButtWsmtp_Pressed()
{
    {
        // The inner braces end the sub-dialog's lifetime before the signature is rewritten into
        // its stored form.
        WinSMTP w(Wsmtp, m_affHlpTg->isChecked(), this);
        if (smtpWindowShown)
            smtpWindowShown(w);
        w.exec();
    }
    Wsmtp.Signatur = SignatureStoredText(Wsmtp.Signatur);
}

void WinPrefs::PushButtPictKml_Pressed()
{
    const int answer = Fncts::MyDialogBox(Localisation::Txt_PictKmlFAQ(), QString(), Localisation::Btn_PressPap(),
                                          Localisation::Btn_Annuler(), Localisation::Btn_Importer(), 0, this);
    // Answer 1 copies the buffer with a trailing line end to the clipboard; answer 3 converts the
    // clipboard text to tab-separated form, parses it, and replaces the buffer. Cancel leaves the
    // buffer as it is.
    if (answer == 1) {
        Fncts::PressPapTxt(TpTxtPictKml + platform::platformEol());
    } else if (answer == 3) {
        const QString tabs = PictKmlClipboardToTabs(platform::Clipboard::instance().text());
        TpTxtPictKml = prefs::RetTabPictKml(tabs, true).join(platform::platformEol());
    }
}

void WinPrefs::PushButtAnnuler_Pressed()
{
    // Undoes any font preview, then writes the two-tab marker so closeEvent does not start the
    // change job.
    applyStoredFontIfPreviewed();
    m_main.ThrPt1 = kTwoTabs;
    m_main.ThrPt2 = kTwoTabs;
    closeByButton();
}

// ---- Closing ------------------------------------------------------------------------------------

void WinPrefs::closeEvent(QCloseEvent* e)
{
    // allowClose may veto the close, in which case nothing else happens.
    if (!allowClose(e))
        return;
    // Any ThrPt1 other than the Cancel marker starts the change job before the window goes away.
    if (m_main.ThrPt1 != kTwoTabs)
        startPrefsChangeJob();
    Fncts::WAcrashWinClose(this);
    MvDialog::closeEvent(e);
}

void WinPrefs::reject()
{
    // Escape presses Cancel; no other way out.
    if (DrapMovableModal)
        PushButtAnnuler_Pressed();
    else
        MvDialog::reject();
}

void WinPrefs::startPrefsChangeJob()
{
    // NoFiche stays while the card window or the revenue window shows its
    // card (cutting the revenue window's link would lose the table's later
    // edits); the job leaves alone only the card window's card.
    if (!openCardWindow(m_main) && !openRevenueWindow(m_main))
        m_main.NoFiche = -1;
    // Focus goes to the main window's search field before all windows are disabled for the job.
    if (m_main.CherchField())
        m_main.CherchField()->edit()->setFocus();
    // DrapMenu false makes the preferences menu entry bound in Install return early while the job
    // runs.
    m_main.ProcessEnCours = true;
    Fncts::DrapMenu = false;
    EnableAllWindows(false);
    if (m_main.ProgWheelListe())
        m_main.ProgWheelListe()->setVisible(true);
    // A set ArretUrg at this point is reported as an internal error and cleared before the thread
    // starts.
    if (Fncts::ArretUrg) {
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors.") + platform::platformEol() +
                             QStringLiteral("WinPrefs.CancelClose, ArretUrg should be False."));
        Fncts::ArretUrg = false;
    }
    // The thread starts only after the menus, windows and progress wheel are set up.
    m_main.ThreadChgtPrefs.start();
}

// ---- OK -----------------------------------------------------------------------------------------

void WinPrefs::PushButtOk_Pressed()
{
    AppProperties& app = AppProps();

    // Database folder: handed over as the folder's path.
    QString newFolder;
    // A working folder that does not exist changes nothing. With no stored folder the new one is
    // taken without asking; a different folder needs the re-initialisation dialog's answer 1; the
    // same folder leaves newFolder empty.
    if (Fncts::PasNil_Existe_Alias(TampDossBdD, true)) {
        bool change = false;
        if (app.DossBdD.isEmpty()) {
            change = true;
        } else if (!SameFolder(TampDossBdD, app.DossBdD)) {
            Fncts::BeepNbT(1);
            change = Fncts::MyDialogBox(Localisation::Txt_AppReInit(), QString(), Localisation::Btn_ReInit(),
                                        Localisation::Btn_Annuler(), QString(), 1, this) == 1;
        }
        if (change)
            newFolder = Fncts::AbsPath_f(TampDossBdD, false);
    }

    // Date order: the open windows show the new order at once, the card files
    // follow through the job.
    const int oldOrder = app.NoFormDate;
    const int newOrder = m_fDate->currentIndex();
    // newOrder >= 0 keeps an unselected popup (index -1) from being stored; oldOrder is kept for
    // BuildChangeList.
    const bool dateChanged = newOrder != oldOrder && newOrder >= 0;
    if (dateChanged) {
        app.NoFormDate = qint16(newOrder);
        applyDateOrderToOpenWindows();
    }

    app.FermCalClic = m_fermCal->isChecked();

    // The type pairs stay empty unless the user confirmed a change to the set of types; they and
    // the folder and date changes go into the change list for the job.
    const TypePairs pairs = applyCardTypes();
    const ChangeList changes = BuildChangeList(pairs, oldOrder, dateChanged, newFolder);
    m_main.ThrPt1 = changes.ThrPt1;
    m_main.ThrPt2 = changes.ThrPt2;

    app.FiltrChJocker = m_searchJoker->isChecked();
    app.PremLignHtAcs = HtAcsStoredText(m_htAcs->toPlainText());
    // Only a real change is stored, and only then is an open revenue window told to move its
    // total.
    if (m_posTot->currentIndex() != app.PosTotChiAff && m_posTot->currentIndex() >= 0) {
        app.PosTotChiAff = qint16(m_posTot->currentIndex());
        if (revenue::WinChiAff* r = openRevenueWindow(m_main))
            r->ChgtPosTotal();
    }
    app.MasqValNul = !m_affValNul->isChecked();
    app.ConfAvTri = m_confAvTri->isChecked();

    editor::WinFiche* card = openCardWindow(m_main);
    // Only a false-to-true change strips the separators from the open card's phone columns 3 and
    // 4; unchecking clears the flag and leaves the existing text alone.
    if (m_pasSepTel->isChecked() && !app.PasSepTel) {
        app.PasSepTel = true;
        if (card) {
            editor::CardListAccess& pers = card->ListboxPers()->list();
            for (int r = 0; r < pers.rowCount(); ++r)
                for (int c : {3, 4})
                    pers.setCell(r, c, PhoneWithoutSeparators(pers.cell(r, c)));
        }
    } else if (!m_pasSepTel->isChecked()) {
        app.PasSepTel = false;
    }
    // Same rule for the town column 4 of the open card's establishment list.
    if (m_pasEspVill->isChecked() && !app.PasEspVill) {
        app.PasEspVill = true;
        if (card) {
            editor::CardListAccess& ets = card->ListboxEts()->list();
            for (int r = 0; r < ets.rowCount(); ++r)
                ets.setCell(r, 4, TownWithoutSpaces(ets.cell(r, 4)));
        }
    } else if (!m_pasEspVill->isChecked()) {
        app.PasEspVill = false;
    }
    app.QuePremLignF = m_quePremLignF->isChecked();

    app.SsGrpKml = qint16(RankOfRowText(m_rang->currentText()));
    // The pictogram buffer is converted to tab-separated form and parsed back into the stored
    // table.
    app.TabPictKml = prefs::RetTabPictKml(PictKmlClipboardToTabs(TpTxtPictKml), false);
    // The GPS search choice is stored only when a row is selected.
    if (m_coordGps->currentIndex() >= 0)
        app.CherchGpsInd = qint16(m_coordGps->currentIndex());

    app.BatchTempGps = prefs::Int16Text(m_tempGps->text());
    app.BatchTempEml = prefs::Int16Text(m_tempEml->text());
    // Converts back to zero-based: "10" stores 9.
    app.FinTraitEmailsLot = qint16(prefs::Int16Text(m_emailsLot->text()) - 1);
    app.BatchTmOutEml = prefs::Int16Text(m_tmOut->text());
    app.AppNapHighCpu = m_highCpu->isChecked();

    // Row 0 of the font name popup is the refresh entry, so name row 3 stores index 2; the size
    // and height popups start with the "--" row and store their rows as is. Negative rows are
    // clamped to 0.
    app.IndLstBxFont = {qint16(std::max(0, m_fontNom->currentIndex() - 1)), qint16(std::max(0, m_fontTaille->currentIndex())),
                        qint16(std::max(0, m_fontHaut->currentIndex()))};
    prefs::DefVolSon(m_vol->value(), true);

    // Windows are refreshed only when the help-tag flag actually changes.
    if (m_affHlpTg->isChecked() != Fncts::AffHelpTag) {
        Fncts::AffHelpTag = m_affHlpTg->isChecked();
        applyHelpTagsToOpenWindows();
    }
    app.AutoCheckUpdt = m_autoUpdt->isChecked();

    app.ExpEmail = Wsmtp.ExpEmail;
    app.UserNameOut = Wsmtp.UserName;
    app.UserPassOut = Wsmtp.UserPass;
    app.ServerSMTP = Wsmtp.Server;
    app.PortOut = Wsmtp.Port;
    app.SecureSLout = Wsmtp.SecureSL;
    app.SSLTypeOut = Wsmtp.SSLType;
    app.ModeSMTP = Wsmtp.Mode;
    app.AuthentifOut = Wsmtp.Authentif;
    app.SignaturEm = Wsmtp.Signatur;

    // The settings are written now, so that a crash before the shut-down does
    // not lose them (the password is scrambled by the writer, as always).
    QString searchText = m_main.CherchField() ? m_main.CherchField()->text() : QString();
    // Tabs and line breaks are stripped from the search text before it is written with the
    // settings.
    searchText.remove(QLatin1Char('\t'));
    searchText.remove(QLatin1Char('\n'));
    searchText.remove(QLatin1Char('\r'));
    // The settings writer also receives whether the events window is open.
    prefs::PrefsSauver(app, m_main, openEventsWindow(m_main) != nullptr, searchText);

    closeByButton();
}

void WinPrefs::applyDateOrderToOpenWindows()
{
    const AppProperties& app = AppProps();
    if (editor::WinFiche* card = openCardWindow(m_main)) {
        editor::CardListAccess& pers = card->ListboxPers()->list();
        const QList<QDateTime>& dates = m_main.T.TabDateNaiss;
        for (int r = 0; r < pers.rowCount(); ++r) {
            // Column 7 holds an index into the birth-date table; rows whose index is below 0 or
            // past the table's end keep their old column 6 text.
            const int id = LeadingInt(pers.cell(r, 7));
            if (id >= 0 && id < dates.size())
                pers.setCell(r, 6, cards::DateHeureToTxt(dates.at(id), app.NoFormDate, 0));
        }
        // After the list, the card's other dates are refreshed; an open events window rebuilds its
        // list with the new order.
        card->RedaterRapp();
    }
    if (agenda::WinEvnts* e = openEventsWindow(m_main))
        e->FaireListeEvnts(false);
}

TypePairs WinPrefs::applyCardTypes()
{
    AppProperties& app = AppProps();
    QStringList fields;
    for (QLineEdit* f : m_types)
        fields << TypeFieldText(f->text());
    const QStringList newList = prefs::CtrlDiffTypesA(fields.join(QLatin1Char('\t')));
    const QStringList oldList = app.DiffTypes;
    const QString tab = QStringLiteral("\t");
    // A refused entry beeps, shows the error dialog and keeps the old types, with no pairs
    // returned.
    if (newList.isEmpty()) {
        Fncts::BeepNbT(1);
        Fncts::MyDialogBox(Localisation::Txt_ErrDiffTypes(), QString(), Localisation::Btn_Ok(), QString(), QString(), 1,
                           this);
        return {};
    }
    // An unchanged list (by the program's locale comparison) needs no work.
    if (newList.join(tab).compare(oldList.join(tab), Fncts::AlocaleProg) == 0)
        return {};
    // An empty stored list is reported as an internal error, but the update carries on.
    if (oldList.isEmpty())
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, PushButtOk :") +
                             platform::platformEol() + QStringLiteral("TpTabB is empty !"));
    QStringList sortedOld = oldList, sortedNew = newList;
    sortedOld.sort(Fncts::AlocaleProg);
    sortedNew.sort(Fncts::AlocaleProg);
    editor::WinFiche* card = openCardWindow(m_main);
    // Example: old "A B C" and new "B A C" sort the same, so only the order is stored; old "A B C"
    // and new "A B D" differ and need the user's confirmation below.
    if (sortedOld.join(tab).compare(sortedNew.join(tab), Fncts::AlocaleProg) == 0) {
        // Only the order changed: nothing to carry into the cards.
        app.DiffTypes = newList;
        m_main.FaireSegButtChType(app.DiffTypes.join(tab));
        if (card)
            card->FairePopType(card->PopMenuType()->currentText());
        return {};
    }
    Fncts::BeepNbT(1);
    // Any answer other than 1 keeps the old types and returns no pairs.
    if (Fncts::MyDialogBox(Localisation::Txt_AttDiffTypes(), QString(), Localisation::Btn_Modifier(),
                           Localisation::Btn_NePasModifier(), QString(), 0, this) != 1)
        return {};
    const TypePairs pairs = PairRenamedTypes(m_openingTypes, fields);
    app.DiffTypes = newList;
    m_main.FaireSegButtChType(app.DiffTypes.join(tab));
    if (card) {
        // The open card takes its type's new name; a deleted type stays on
        // it until the user picks another one.
        QComboBox* popup = card->PopMenuType();
        const QString type = RenamedType(popup->currentText(), pairs);
        card->FairePopType(type);
        // The match ignores case; a type missing from the rebuilt popup is appended and selected
        // so the card still shows it.
        if (!type.isEmpty() && popup->findText(type, Qt::MatchFixedString) < 0) {
            popup->addItem(type);
            popup->setCurrentIndex(popup->count() - 1);
        }
    }
    return pairs;
}

void WinPrefs::applyHelpTagsToOpenWindows()
{
    // The main window always refreshes its help tags; the others only when open, and the notes
    // window only when the DpWinNotes flag is set and an instance exists.
    m_main.AffMasqHelpTag();
    if (editor::WinFiche* c = openCardWindow(m_main))
        c->AffMasqHelpTag();
    if (revenue::WinChiAff* r = openRevenueWindow(m_main))
        r->AffMasqHelpTag();
    if (agenda::WinEvnts* e = openEventsWindow(m_main))
        e->AffMasqHelpTag();
    if (AppProps().DpWinNotes)
        if (agenda::WinNotes* n = agenda::WinNotes::instance())
            n->AffMasqHelpTag();
}

// ---- List fonts ---------------------------------------------------------------------------------

void WinPrefs::CreerPopupFonts(bool Refresh)
{
    AppProperties& app = AppProps();
    // The stored font's name, without its first character as the other popup texts are read, is
    // taken before any rescan so it can be found again.
    const QString storedName = Fncts::TabFontNoms.value(app.IndLstBxFont[0]).mid(1);
    if (Refresh)
        app.IndLstBxFont[0] = qint16(Fncts::CreerTabFonts(storedName, 2));
    // Signals are blocked so clearing and refilling the popups does not trigger previews.
    const QSignalBlocker b0(m_fontNom), b1(m_fontTaille), b2(m_fontHaut);
    m_fontNom->clear();
    m_fontNom->addItem(Localisation::Btn_Refresh());
    m_fontNom->addItems(Fncts::TabFontNoms);
    app.IndLstBxFont[0] =
        qint16(std::clamp(int(app.IndLstBxFont[0]), 0, std::max(0, int(Fncts::TabFontNoms.size()) - 1)));
    m_fontNom->setCurrentIndex(app.IndLstBxFont[0] + 1);
    m_fontTaille->clear();
    m_fontTaille->addItem(QStringLiteral("--"));
    // The table's first entry is replaced by the "--" row, so a stored index is also the popup
    // row: with a size table of "x", "9", "10", index 2 shows "10".
    m_fontTaille->addItems(Fncts::TabFontTailles.mid(1));
    m_fontTaille->setCurrentIndex(app.IndLstBxFont[1]);
    m_fontHaut->clear();
    m_fontHaut->addItem(QStringLiteral("--"));
    m_fontHaut->addItems(Fncts::TabFontHauts.mid(1));
    m_fontHaut->setCurrentIndex(app.IndLstBxFont[2]);
}

void WinPrefs::fontPopupChanged(QComboBox* popup)
{
    // Ignored until Opening has finished filling the form.
    if (!InitWinPref)
        return;
    if (popup == m_fontNom && m_fontNom->currentIndex() == 0) {
        // Choosing the refresh row rescans the fonts and reselects the stored font, so the preview
        // below uses that font.
        CreerPopupFonts(true);
    }
    // Each popup's text gives the preview's name (without its first character) and the leading
    // numbers of the size and height.
    UpdtFontListBox(m_fontNom->currentText().mid(1), LeadingInt(m_fontTaille->currentText()),
                    LeadingInt(m_fontHaut->currentText()));
}

QList<QWidget*> WinPrefs::openLists() const
{
    // The main window's list is always included; card, revenue and events lists are included only
    // while their windows are open.
    QList<QWidget*> lists{m_main.ListboxFichCP()};
    if (editor::WinFiche* c = openCardWindow(m_main))
        lists << c->ListboxEts()->list().widget() << c->ListboxPers()->list().widget();
    if (revenue::WinChiAff* r = openRevenueWindow(m_main))
        lists << r->ListboxChiAff();
    if (agenda::WinEvnts* e = openEventsWindow(m_main))
        lists << e->ListboxEvnt();
    return lists;
}

void WinPrefs::UpdtFontListBox(const QString& Name, int Size, int Height)
{
    const Fncts::ListFontChoice choice{Name, Size, Height};
    for (QWidget* list : openLists())
        Fncts::ApplyListFontTo(list, choice);
}

void WinPrefs::applyStoredFontIfPreviewed()
{
    const std::array<qint16, 3>& ind = AppProps().IndLstBxFont;
    // Popup rows that match the stored indices (name row offset by one for the refresh entry) mean
    // no preview is showing, and nothing is reapplied.
    if (m_fontNom->currentIndex() == ind[0] + 1 && m_fontTaille->currentIndex() == ind[1] &&
        m_fontHaut->currentIndex() == ind[2])
        return;
    const Fncts::ListFontChoice stored = Fncts::StoredListFont(ind);
    // Otherwise the stored font is put back on every open list.
    UpdtFontListBox(stored.name, stored.size, stored.extraHeight);
}

// ---- Entry point --------------------------------------------------------------------------------

void Install(mainwin::WinMain& main)
{
    // The handler captures the main window's address, so the main window must outlive this menu
    // binding.
    mainwin::WinMain* w = &main;
    AppMenus().bind(QStringLiteral("ApplePrefs"), [w] {
        const platform::Keys& keys = platform::Keys::instance();
        // Shift+Alt reveals the preferences folder if it exists, and beeps otherwise, without
        // opening the dialog.
        if (keys.shift() && keys.alt()) {
            if (Fncts::PasNil_Existe_Alias(Fncts::DossierPref, true))
                Fncts::RevealEltFinder(Fncts::DossierPref);
            else
                Fncts::BeepNbT(1);
            return;
        }
        // DrapMenu is false while the preferences-change job runs, so the menu entry does nothing
        // then.
        if (!Fncts::DrapMenu)
            return;
        // An open card and an open revenue table are saved first; a card left
        // open for correction, or a table the user went back to, keeps the
        // user there.
        if (editor::WinFiche* c = openCardWindow(*w))
            if (c->FermFiche(false, false))
                return;
        if (!w->revenuePort.saveBeforeGoingOn())
            return;
        // Opens the dialog only after the card and the revenue table have let the user go on.
        WinPrefs::Afficher(*w);
    });
}

} // namespace prefswin
