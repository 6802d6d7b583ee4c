/*
 * Drives the batch run from the main window's toggle with a single-shot QTimer. Pressing the
 * toggle asks for the mode, stores it in MailState::TxtLogErr as the mode word, a TAB and the
 * option word, then arms the timer. Each tick works on TabNoFichSel: index 0 holds -1, and the
 * other entries are the selected cards, taken from the bottom row up so that takeLast visits them
 * top first. The first tick reads the mode and fills this list. Each later tick reviews a card,
 * looks up GPS positions for it, or queues e-mail to it. The tick that finds only -1 left ends the
 * run through endRun. g_run lets other code reach the live instance.
 */
#include "BatchRun.h"

#include "app/App.h"
#include "cards/CardTable.h"
#include "cards/TextFiles.h"
#include "cards/WriteFailure.h"
#include "core/Fncts.h"
#include "geo/GpsLookup.h"
#include "mail/BatchRules.h"
#include "mail/MailRules.h"
#include "mail/WinMessage.h"
#include "mainwin/ListRows.h"
#include "mainwin/WinMain.h"
#include "platform/Services.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace mail {

namespace {

// Set by the constructor and cleared by the destructor only while it still points here, so
// instance() gives the last BatchRun built that still exists.
BatchRun* g_run = nullptr;

const QChar kTab = QLatin1Char('\t');
const QString kErrDot = QStringLiteral("Error ! Please contact the authors.");
const QString kErrTimer = QStringLiteral("Error ! Please contact the authors, TimerBatchEm");

QString eol() { return platform::platformEol(); }

QString remaining(int n) { return Localisation::Txt_Restant() + mainwin::NumberForm(n); }

// Gives -1 for an empty list, the same way L does for TabNoFichSel.
int lastIndex(const QStringList& l) { return int(l.size()) - 1; }

} // namespace

BatchRun::BatchRun(mainwin::WinMain& main) : QObject(&main), m_main(main)
{
    g_run = this;
    TimerBatchEm.setSingleShot(true);
    // 100 ms is the idle period. The toggle press and endRun both check for it and put it back if
    // needed.
    TimerBatchEm.setInterval(100);
    connect(&TimerBatchEm, &QTimer::timeout, this, &BatchRun::TimerBatchEm_Action);
}

BatchRun::~BatchRun()
{
    if (g_run == this)
        g_run = nullptr;
}

BatchRun* BatchRun::instance() { return g_run; }

QToolButton* BatchRun::toggle() const { return m_main.SegButtBatchEm(); }

void BatchRun::enableMenuBoutons()
{
    if (App* a = App::instance())
        a->EnableMenuBoutons(false);
    else
        m_main.EnableButtons(false);
}

// Periods come in tenths of a second: 5 gives 500 ms, and a negative value gives 0 ms.
void BatchRun::setPeriod(int tenths) { TimerBatchEm.setInterval(std::max(0, tenths) * 100); }

void BatchRun::arm() { TimerBatchEm.start(); }

void BatchRun::nothingSelected()
{
    Fncts::BeepNbT(1);
    Fncts::MyDialogBox(Localisation::Txt_RienSelect(), QString(), Localisation::Btn_Ok(), QString(), QString(), 0,
                       &m_main, true);
}

// ---------------------------------------------------------------- the toggle
void BatchRun::SegButtBatchEm_Pressed()
{
    QToolButton* t = toggle();
    MailState& st = Etat();
    // A toggle that reads unchecked on a press means the user is stopping. Only when no tick is
    // armed or under way does this handler bring the program back to idle itself.
    if (!t->isChecked()) {
        Fncts::PlayT(Fncts::Zoum(), true);
        t->setEnabled(false);
        if (TimerBatchEm.isActive() || m_inTick)
            return; // the next tick ends the run
        Fncts::DrapMenu = false;
        enableMenuBoutons();
        if (TabNoFichSel.isEmpty() && st.TxtLogErr.isEmpty()) {
            // No run left to end it: the program is idle again at once.
            Fncts::DrapMenu = true;
            t->setEnabled(true);
            enableMenuBoutons();
        }
        return;
    }

    mainwin::CardListSelection& sel = m_main.listSelection();
    // The rows picked are recorded before the card and revenue windows close, and selected again
    // afterwards.
    const QList<int> recorded = sel.SelectedRows();
    if (m_main.editorPort.isOpen())
        m_main.editorPort.close();
    if (m_main.revenuePort.isOpen())
        m_main.revenuePort.close();
    st.TxtLogErr.clear();
    // The mode dialog opens only when both windows did close. If either stays open, TxtLogErr
    // stays empty and the toggle is flipped back below.
    if (!m_main.editorPort.isOpen() && !m_main.revenuePort.isOpen()) {
        for (int row : recorded)
            sel.SetSelected(row, true);
        const int answer = Fncts::MyDialogBox(Localisation::Txt_EnvEmailRechGPS(), QString(),
                                              Localisation::Btn_Envoyer(), Localisation::Btn_Annuler(),
                                              Localisation::Btn_CherchCoordGps(), 0, &m_main, true);
        const AppProperties& a = AppProps();
        const auto& keys = platform::Keys::instance();
        // Button 1 is send, 2 is cancel and 3 is the GPS lookup. A mode text is left only by send
        // with a valid sender and a clean address check, or by the lookup.
        switch (answer) {
        case 1:
            if (!Fncts::ValidEmails(Fncts::VrifLabelEmail(a.ExpEmail, true), 1)) {
                Fncts::BeepNbT(1);
                const QString t = Localisation::Txt_EmailPasValide();
                Fncts::MyDialogBox(Fncts::FracTexte(t, 1) + a.ExpEmail + Fncts::FracTexte(t, 2),
                                   Localisation::Txt_VerifReglServOut(), Localisation::Btn_Arreter(), QString(),
                                   QString(), 0, &m_main, true);
            } else if (VrifCopiEmails(false, false, false)) {
                // Shift is read as the dialog returns, so holding it while choosing send flips the
                // first-line preference for this run.
                st.TxtLogErr = SendModeText(a.QuePremLignF, keys.shift());
            }
            break;
        case 2:
            break;
        case 3:
            st.TxtLogErr = GpsModeText(keys.shift(), keys.alt());
            break;
        default:
            Fncts::MsgErrInterne(kErrTimer + eol() + QStringLiteral("Which case in MyDialogBox ?"));
            break;
        }
    }

    if (!st.TxtLogErr.isEmpty()) {
        if (TimerBatchEm.interval() != 100) {
            Fncts::MsgErrInterne(QStringLiteral("Débogage : la période devrait être 100") + eol() +
                                 QStringLiteral("TimerBatchEm.Period = ") + QString::number(TimerBatchEm.interval()));
            TimerBatchEm.setInterval(100);
        }
        arm();
        Fncts::DrapMenu = false;
        enableMenuBoutons();
    } else {
        // No mode was chosen, so the toggle goes back to the state it had before the press.
        t->setChecked(!t->isChecked());
        Fncts::WrkArrSegButBugF(&m_main);
    }
}

bool BatchRun::Event_KeyDownEscape()
{
    QToolButton* t = toggle();
    if (!t->isChecked())
        return false;
    Fncts::PlayT(Fncts::Zoum(), true);
    t->setChecked(false);
    t->setEnabled(false);
    // A tick under way arms the next one itself; only a run with no tick to
    // come is brought back to idle here.
    if (!TimerBatchEm.isActive() && !m_inTick) {
        Fncts::MsgErrInterne(QStringLiteral("Le minuteur du traitement par lot devrait être en mode simple."));
        TabNoFichSel.clear();
        Etat().TxtLogErr.clear();
        t->setEnabled(true);
        Fncts::DrapMenu = true;
        enableMenuBoutons();
    }
    return true;
}

// ---------------------------------------------------------------- ticks
void BatchRun::TimerBatchEm_Action()
{
    // While m_inTick is set, a timeout does nothing. The toggle press and Escape also leave the
    // ending of a run to the tick that is under way.
    if (m_inTick)
        return;
    m_inTick = true;
    // L is the last index: -1 before the first tick, 0 when only -1 is left, and more while cards
    // remain.
    const int L = int(TabNoFichSel.size()) - 1;
    if (L == -1) {
        firstTick();
    } else if (L == 0) {
        // Period 1 is 100 ms, the idle value that endRun expects.
        setPeriod(1);
        // The last card is let go of as every other one, while the run still
        // holds it. One whose write failed stays in the window as its file
        // holds it: a second close there would try the same write again.
        bool keepEditor = false;
        if (m_main.editorPort.isOpen() && toggle()->isChecked()) {
            bool unwritten = false;
            keepEditor = !letGoOfCard(&unwritten) || unwritten;
        }
        TabNoFichSel.clear();
        endRun(End::Finished, keepEditor);
    } else if (!toggle()->isChecked()) {
        // Stopped by the user: what the unfinished lot holds is not sent.
        setPeriod(1);
        dropLeftoverQueue();
        // Only -1 is kept, so the next tick takes the L == 0 branch and ends the run.
        TabNoFichSel = {-1};
        toggle()->setEnabled(false);
        arm();
    } else {
        cardTick(L);
    }
    m_inTick = false;
}

void BatchRun::firstTick()
{
    AppProperties& a = AppProps();
    MailState& st = Etat();
    if (!a.WmessDestEmail.isEmpty())
        Fncts::MsgErrInterne(kErrDot + eol() + QStringLiteral("TimerBatchEm : App.Wmess Tabs should be empty !"));
    m_main.NoFiche = -1;
    // The option is TAB section 1 of the mode text. The three flags are read before TxtLogErr is
    // cut down to the mode word.
    const QString option = st.TxtLogErr.section(kTab, 1, 1);
    DrapQuePremLignF = option == QLatin1String("QuePremLignF");
    TpDrapFrcChGpsTt = option == QLatin1String("ForceChGpsTt");
    TpDrapFrcChGpsIg = option == QStringLiteral("ForceChGps§");
    // -1 goes first. Rows are walked bottom up and deselected as they are taken, so takeLast later
    // gives the top selected row first.
    TabNoFichSel = {-1};
    mainwin::CardListSelection& sel = m_main.listSelection();
    for (int row = m_main.listModel().LastIndex(); row >= 0; --row) {
        if (sel.IsSelected(row)) {
            TabNoFichSel.append(m_main.listModel().CardOfRow(row));
            sel.SetSelected(row, false);
        }
    }
    // n counts the cards taken, leaving out the -1.
    const int n = int(TabNoFichSel.size()) - 1;
    const QString mode = st.TxtLogErr.section(kTab, 0, 0);
    st.TxtLogErr = mode;
    m_sentTo.clear();
    m_notSaved.clear();
    m_stopCard.clear();
    m_notLookedAt = 0;
    if (mode == kModeGps || mode == kModePlain) {
        TpDrapEnvEmail = false;
        TpDrapRechGps = mode == kModeGps;
        // A review log starts as "-", and endRun shows it only if lines were added after it.
        st.TxtLogErr = QStringLiteral("-");
        startTreatment(n);
    } else if (mode == kModeEmail) {
        TpDrapRechGps = false;
        askModel(n);
    } else {
        Fncts::MsgErrInterne(kErrTimer + eol() + QStringLiteral("Should be 'EnvoyerEmail") + kTab +
                             QStringLiteral("PremEmail' or 'PassEnRevueGps' or 'PassEnRevueSpl'") + eol() +
                             QStringLiteral("TxtLogErr = ") + mode);
        st.TxtLogErr = QStringLiteral("-");
        TabNoFichSel.clear();
        TpDrapEnvEmail = false;
        TpDrapRechGps = false;
        endRun(End::NotStarted);
    }
}

void BatchRun::startTreatment(int n)
{
    if (n == 0) {
        nothingSelected();
        TpDrapEnvEmail = false;
        Etat().TxtLogErr = QStringLiteral("-");
        TabNoFichSel.clear();
        endRun(End::NotStarted);
        return;
    }
    m_main.LabelEtatListe()->setText(remaining(n));
    // The wait between cards comes from BatchTempGps, in tenths of a second.
    setPeriod(AppProps().BatchTempGps);
    arm();
}

void BatchRun::askModel(int n)
{
    MailState& st = Etat();
    const QString note = eol() + QLatin1Char(' ') + eol() + Localisation::Txt_PrepEmailNote();
    int answer;
    if (!st.MemEmailObj.isEmpty()) {
        answer = Fncts::MyDialogBox(Localisation::Txt_PrepEmOuLing() + note, QString(), Localisation::Btn_Cont(),
                                    Localisation::Btn_Annuler(), Localisation::Btn_EmailModel(), 0, &m_main, true);
    } else {
        answer = Fncts::MyDialogBox(Localisation::Txt_PrepEmailPas() + note, QString(), Localisation::Btn_EmailModel(),
                                    Localisation::Btn_Annuler(), QString(), 0, &m_main, true);
        // Without a remembered model the dialog has only two buttons. Its first, the model button,
        // is mapped to 3 so that both dialogs share the branches below.
        if (answer == 1)
            answer = 3;
    }
    if (answer == 2) {
        TpDrapEnvEmail = false;
        st.TxtLogErr = QStringLiteral("-");
        TabNoFichSel.clear();
        endRun(End::NotStarted);
    } else if (answer == 3) {
        modelPath();
        endRun(End::NotStarted);
    } else if (n == 0) {
        // n is 0 when nothing was selected; startTreatment reports this and ends the run.
        startTreatment(0);
    } else {
        // An e-mail run starts its log with "*" instead of "-".
        st.TxtLogErr = QStringLiteral("*");
        TpDrapEnvEmail = true;
        startTreatment(n);
    }
}

void BatchRun::modelPath()
{
    const AppProperties& a = AppProps();
    MailState& st = Etat();
    TpDrapEnvEmail = false;
    st.TxtLogErr = QStringLiteral("-");
    TabNoFichSel.clear();
    // The model goes to the sender as a test. The remembered subject and body are cleared before
    // WriteQueuedMessage, so the window's close can set them again.
    QueueMessage(ModelMessage(a.ExpEmail, st.MemEmailObj, st.MemEmailCorps, a.SignaturEm, eol()));
    // The window's close keeps what the user leaves in it as the new model.
    st.MemEmailObj.clear();
    st.MemEmailCorps.clear();
    WriteQueuedMessage(nullptr);
}

void BatchRun::cardTick(int L)
{
    const AppProperties& a = AppProps();
    if (a.AppNapHighCpu && !Fncts::IsOrdiModeEco())
        Fncts::AppliHighCpu(true);
    // A card still open from the previous tick is let go of first. If the user kept it, or its
    // folder takes no more files, the run stops at this card.
    if (m_main.editorPort.isOpen() && !letGoOfCard()) {
        stopHere();
        return;
    }
    const qint32 C = TabNoFichSel.takeLast();
    // R is the number of cards still to do after C. With cards A and B left, L is 2, C is A and R
    // is 1.
    const int R = L - 1;
    m_main.LabelEtatListe()->setText(remaining(R));
    const int row = m_main.ChLignListBoxCP(C, true);
    // A negative row means the card is not in the list. It is reported and skipped, and the run
    // goes on.
    if (row < 0) {
        Fncts::MsgErrInterne(kErrDot + eol() + QStringLiteral("TimerBatchEm : TpNoFiche = ") + QString::number(C) +
                             QStringLiteral(" does not correspond to any row !"));
        // The last card missing still closes the lot queued before it.
        if (TpDrapEnvEmail && R == 0 && !a.WmessDestEmail.isEmpty())
            sendLot();
        endOfCardTick(R);
        return;
    }
    QTableView* view = m_main.ListboxFichCP();
    // Keeps up to ten rows above the current one in view.
    view->scrollTo(view->model()->index(std::max(0, row - 10), 0), QAbstractItemView::PositionAtTop);
    if (TpDrapEnvEmail) {
        emailCard(C, R);
    } else if (!reviewCard(C, row)) {
        stopHere();
        return;
    }
    endOfCardTick(R);
}

bool BatchRun::letGoOfCard(bool* Unwritten)
{
    const qint32 C = m_main.NoFiche;
    const mainwin::BatchCardClose close = m_main.editorPort.closeForBatch();
    if (Unwritten)
        *Unwritten = close.unwritten;
    // The user went back to the card: the card window keeps what it shows.
    if (close.keepsCard)
        return false;
    // A close that wrote, or had nothing to write, lets the run go on. A failed write goes through
    // goOnPast, the same as a failed save.
    if (!close.unwritten)
        return true;
    const cards::CardTable& T = m_main.T;
    const QString db = AppProps().DossBdD;
    return goOnPast(C, cards::WriteFailureCause(db, QString(), T.CardFileName(T.CP_NomFich.value(C)), close.error),
                    close.error);
}

bool BatchRun::goOnPast(qint32 C, const QString& Cause, int Error)
{
    const QString name = m_main.T.CP_NomFich.value(C);
    noteNotSaved(name, Cause);
    // A card whose own file refuses is named and the review goes on; a
    // folder that takes no more files would fail every card after it.
    if (!cards::FolderTakesNoMoreFiles(Error))
        return true;
    m_stopCard = name;
    // The cards left after this one, not counting -1, are reported as not looked at.
    m_notLookedAt = std::max(0, int(TabNoFichSel.size()) - 1);
    return false;
}

void BatchRun::noteNotSaved(const QString& Name, const QString& Cause)
{
    // The review's save and the card window's close may both fail on a card.
    const QString line = Name + QStringLiteral(" : ") + Cause;
    if (!m_notSaved.contains(line))
        m_notSaved << line;
}

void BatchRun::stopHere()
{
    // The list is emptied and the toggle unchecked before endRun, which then keeps open the card
    // window and the card it holds.
    Fncts::AppliHighCpu(false);
    setPeriod(1);
    TabNoFichSel.clear();
    toggle()->setChecked(false);
    endRun(End::Finished, true);
}

bool BatchRun::reviewCard(qint32 C, int row)
{
    m_main.NoFiche = C;
    if (m_main.editorPort.isOpen())
        m_main.editorPort.InitFiche(true, false);
    else
        m_main.editorPort.show();
    // Neither the review's own save nor the card window's close may write
    // over a card that was not read whole: it is named at the end.
    if (!m_main.T.MayRewrite(C)) {
        noteNotSaved(m_main.T.CP_NomFich.value(C), cards::CardTable::NotReadWholeCause());
        return true;
    }
    // With the GPS lookup off, a review only opens each card.
    return !TpDrapRechGps || lookUpGps(C, row);
}

bool BatchRun::lookUpGps(qint32 C, int row)
{
    cards::CardTable& T = m_main.T;
    // Each cell of card C is split at TAB and the empty text before the first TAB is dropped,
    // giving one value per establishment.
    auto values = [&](const QList<QString>& field) { return field.value(C).split(kTab).mid(1); };
    const QStringList street = values(T.CPEtsRue), complement = values(T.CPEtsRuZip),
                      postcode = values(T.CPEtsCodePost), city = values(T.CPEtsVille), country = values(T.CPEtsPays),
                      gps = values(T.CPEtsGps);
    // The count comes from the names. A shorter list in another cell gives empty values through
    // value(k).
    const int count = int(values(T.CPEtsNom).size());
    QList<geo::EtsGpsRow> rows;
    for (int k = 0; k < count; ++k) {
        geo::EtsGpsRow r{street.value(k), complement.value(k), postcode.value(k), city.value(k), country.value(k),
                         gps.value(k), QString(), true};
        r.state = geo::EtsGpsStateOf(r);
        rows.append(r);
    }
    qint16 api = AppProps().CherchGpsInd;
    QToolButton* t = toggle();
    // The lookup gets the toggle's state both now and as a callback, so it can keep asking whether
    // the run is still on.
    geo::BtnGpsEts(rows, api, true, TpDrapFrcChGpsTt, TpDrapFrcChGpsIg, t->isChecked(), m_http, &m_main,
                   [t] { return t->isChecked(); });
    QStringList found;
    bool changed = false;
    for (int k = 0; k < rows.size(); ++k) {
        found.append(rows.at(k).gps);
        changed = changed || rows.at(k).gps != gps.value(k);
    }
    // No position changed, so nothing is written.
    if (!changed)
        return true;
    // The table takes the positions only once the file holds them: a list
    // showing a position that the next start would not find is a loss.
    const QString before = T.CPEtsGps.value(C);
    // The cell is rebuilt with its leading TAB; the old text is kept so a failed save can put it
    // back.
    T.CPEtsGps[C] = kTab + found.join(kTab);
    QString cause;
    int error = 0;
    if (!SauvFicheBatch(T, C, AppProps().DossBdD, &cause, &error)) {
        T.CPEtsGps[C] = before;
        return goOnPast(C, cause, error);
    }
    // The date, the search text and the list row change only after the file holds the new
    // positions.
    T.CP_DateModif[C] = platform::Clock::instance().now();
    T.RefreshSearchText(C);
    m_main.ModifLignCP(false, row, C);
    // The card window shows what was found.
    if (m_main.editorPort.isOpen())
        m_main.editorPort.InitFiche(true, false);
    return true;
}

void BatchRun::emailCard(qint32 C, int R)
{
    const cards::CardTable& T = m_main.T;
    AppProperties& a = AppProps();
    MailState& st = Etat();
    // m_sentTo spans the whole run, so an address used on an earlier card is not used again.
    const CardRecipients r = CardRecipientsOf(T.CPPersEmail.value(C), DrapQuePremLignF, m_sentTo);
    if (r.noPersonField)
        Fncts::MsgErrInterne(kErrTimer + eol() + QStringLiteral("Fin_jNbre = 1") + eol() +
                             Localisation::Txt_FicheTitr() + T.CP_NomFich.value(C) + eol() + QLatin1Char('\'') +
                             T.CPPersEmail.value(C) + QLatin1Char('\''));
    // A card whose every address has already had the message gets nothing more.
    if (!r.allSentAlready)
        QueueMessage(CardMessage(T, C, r, a.ExpEmail, st.MemEmailObj, st.MemEmailCorps));
    // The lot is complete after the last card, or once the queue holds FinTraitEmailsLot + 1
    // messages. With 20, the 21st queued message sends it.
    const bool lotComplete = R == 0 || lastIndex(a.WmessDestEmail) >= a.FinTraitEmailsLot;
    // An empty queue, for example after every address was already sent, only sets the wait.
    if (!lotComplete || a.WmessDestEmail.isEmpty()) {
        setPeriod(a.BatchTempGps);
        return;
    }
    sendLot();
}

void BatchRun::sendLot()
{
    {
        // The window is built only to send the queued lot. Its send button is clicked before exec
        // runs it, and the queue is checked for emptiness once the window is gone.
        WinMessage w(nullptr);
        w.UpdtMeFenetr();
        w.PushButtonSend()->click();
        w.exec();
    }
    if (!AppProps().WmessDestEmail.isEmpty())
        Fncts::MsgErrInterne(kErrDot + eol() + QStringLiteral("TimerBatchEm : App.Wmess Tabs should be empty !"));
    // After a lot, the wait is BatchTempEml instead of BatchTempGps.
    setPeriod(AppProps().BatchTempEml);
}

void BatchRun::endOfCardTick(int R)
{
    Fncts::AppliHighCpu(false);
    // After the last card the toggle is disabled until endRun turns it on again.
    if (R == 0)
        toggle()->setEnabled(false);
    arm();
}

void BatchRun::dropLeftoverQueue()
{
    AppProperties& a = AppProps();
    if (a.WmessDestEmail.isEmpty())
        return;
    MailState& st = Etat();
    // Each message still queued is logged as not sent. Then the seven parallel queue lists are
    // cleared together so their indexes stay in step.
    for (int k = 0; k < a.WmessDestEmail.size(); ++k)
        st.TxtLogErr += LogLine(a.WmessDestNom.value(k), QStringLiteral(" - ") + a.WmessDestEmail.at(k) +
                                                             QStringLiteral(" : non envoyé, mailing arrêté"));
    for (QStringList* l : {&a.WmessExped, &a.WmessDestNom, &a.WmessDestEmail, &a.WmessDestEmCc, &a.WmessDestEmBcc,
                           &a.WmessObjet, &a.WmessCorpsM})
        l->clear();
}

void BatchRun::endRun(End how, bool keepEditor)
{
    MailState& st = Etat();
    if (TimerBatchEm.interval() != 100) {
        Fncts::MsgErrInterne(kErrDot + eol() + QStringLiteral("TimerBatchEm : Should be 100") + eol() +
                             QStringLiteral("Me.Period = 100 = False"));
        TimerBatchEm.setInterval(100);
    }
    if (!TabNoFichSel.isEmpty()) {
        Fncts::MsgErrInterne(kErrDot + eol() + QStringLiteral("TimerBatchEm : Should be -1") + eol() +
                             QStringLiteral("TabNoFichSel.LastIndex = ") + QString::number(TabNoFichSel.size() - 1));
        TabNoFichSel.clear();
    }
    dropLeftoverQueue();
    QToolButton* t = toggle();
    t->setEnabled(true);
    // The toggle is still checked only when nothing unchecked it. Finished then plays the end
    // sound; an unchecked toggle plays the braking sound.
    if (t->isChecked()) {
        if (how == End::Finished)
            Fncts::PlayT(Fncts::Glass_t(), false);
        t->setChecked(false);
    } else {
        Fncts::PlayT(Fncts::Coup_de_freins(), false);
    }

    // A one-character log ("-" or "*") means no lines were added. A longer log is shown without
    // its first two characters, and the user may copy it.
    if (st.TxtLogErr.size() != 1) {
        if (st.TxtLogErr.isEmpty())
            Fncts::MsgErrInterne(kErrDot + eol() + QStringLiteral("TimerBatchEm : TxtLogErr should not be '' !"));
        const QString log = st.TxtLogErr.mid(2);
        st.TxtLogErr = log;
        if (Fncts::MyDialogBox(Localisation::Txt_ErrEnvEmAdr(), ShownListText(log, eol()), Localisation::Btn_PressPap(),
                               Localisation::Btn_Ok(), QString(), 0, &m_main, true) == 1)
            Fncts::PressPapTxt(ClipboardListText(log, eol()));
    }
    st.TxtLogErr.clear();
    tellNotSaved();
    Fncts::DrapMenu = true;
    enableMenuBoutons();
    m_main.AffNbFiches(m_main.listModel().LastIndex() + 1);
    // keepEditor leaves open a card window that the user kept or whose write failed.
    if (!keepEditor && m_main.editorPort.isOpen())
        m_main.editorPort.close();
    Fncts::WrkArrSegButBugF(&m_main);
}

void BatchRun::tellNotSaved()
{
    if (m_notSaved.isEmpty())
        return;
    // std::exchange empties the list here, and the stop card and count below, so the next run
    // starts with none of them.
    const QStringList cards = std::exchange(m_notSaved, {});
    QString text;
    if (!m_stopCard.isEmpty())
        text = QStringLiteral("La revue s'est arrêtée à la fiche « %1 » : le dossier de la base de données ne prend "
                              "plus de fichier. %2 fiche(s) n'ont pas été passées en revue.")
                   .arg(std::exchange(m_stopCard, {}))
                   .arg(std::exchange(m_notLookedAt, 0)) +
               eol();
    text += QStringLiteral("La revue n'a pas enregistré ces fiches, qui restent telles que leur fichier les tient :");
    Fncts::BeepNbT(1);
    Fncts::MyDialogBox(text, QStringLiteral(" • ") + cards.join(eol() + QStringLiteral(" • ")),
                       Localisation::Btn_Ok(), QString(), QString(), 1, &m_main, true);
}

// ---------------------------------------------------------------- addresses
bool BatchRun::VrifCopiEmails(bool Interactive, bool FirstOnly, bool CountOnly)
{
    QList<qint32> cardsOfRows;
    const mainwin::CardListSelection& sel = m_main.listSelection();
    // Cards are taken top row first, the order CollectEmails gives its results in.
    for (int row = 0; row <= m_main.listModel().LastIndex(); ++row)
        if (sel.IsSelected(row))
            cardsOfRows.append(m_main.listModel().CardOfRow(row));
    const EmailCollection c = CollectEmails(m_main.T, cardsOfRows, FirstOnly, CountOnly, eol());
    for (const QString& e : c.internalErrors)
        Fncts::MsgErrInterne(e);
    const QString shown = ShownListText(c.invalid, eol());
    auto box = [this](const QString& message, const QString& explanation, const QString& b1, const QString& b2) {
        return Fncts::MyDialogBox(message, explanation, b1, b2, QString(), 0, &m_main, true);
    };
    auto copyInvalid = [&] { Fncts::PressPapTxt(ClipboardListText(c.invalid, eol())); };

    // Interactive calls come from the copy button. The call from the toggle press only needs to
    // know whether sending may go on.
    if (Interactive && CountOnly) {
        const QString t = Localisation::Txt_LignsSelEts();
        box(Fncts::FracTexte(t, 1) + mainwin::AmountForm(c.rows) + Fncts::FracTexte(t, 2) +
                mainwin::AmountForm(c.establishments) + Fncts::FracTexte(t, 3) + mainwin::AmountForm(c.withoutGps) +
                Fncts::FracTexte(t, 4),
            QString(), Localisation::Btn_Ok(), QString());
        return true;
    }
    if (Interactive && c.rows == 0) {
        nothingSelected();
        return true;
    }
    if (Interactive && !c.valid.isEmpty()) {
        if (!c.invalid.isEmpty()) {
            Fncts::BeepNbT(1);
            // Button 1 copies the invalid list instead of the valid addresses and returns false;
            // Continue copies the valid ones.
            if (box(Localisation::Txt_EmailsNonValides(), shown, Localisation::Btn_PressPap(),
                    Localisation::Btn_Cont()) == 1) {
                copyInvalid();
                return false;
            }
        }
        Fncts::PlayT(Fncts::Bip(), false);
        Fncts::PressPapTxt(c.valid);
        return true;
    }
    if (Interactive) {
        Fncts::BeepNbT(1);
        if (c.invalid.isEmpty()) {
            box(Localisation::Txt_RienAexp(), QString(), Localisation::Btn_Ok(), QString());
            return true;
        }
        if (box(Localisation::Txt_RienAexp() + eol() + Localisation::Txt_EmailsNonValides(), shown,
                Localisation::Btn_PressPap(), Localisation::Btn_Ok()) == 1)
            copyInvalid();
        return false;
    }
    // Before a send, false stops the run whenever an address is invalid, whatever button the user
    // picks.
    if (c.invalid.isEmpty())
        return true;
    Fncts::BeepNbT(1);
    if (box(Localisation::Txt_EmailsNonValides(), shown, Localisation::Btn_PressPap(), Localisation::Btn_Arreter()) == 1)
        copyInvalid();
    return false;
}

void BatchRun::PushButtCopiEmail_Pressed()
{
    const auto& keys = platform::Keys::instance();
    // FirstOnly is the preference flipped by Shift; Alt counts the selection instead of copying
    // it.
    VrifCopiEmails(true, AppProps().QuePremLignF != keys.shift(), keys.alt());
}

// ---------------------------------------------------------------- remembered e-mail
void BatchRun::FaireMemEmail(bool read)
{
    if (read)
        m_mem.read(Fncts::DossierPref);
    else
        m_mem.write(Fncts::DossierPref);
}

// ---------------------------------------------------------------- entry points
void InstallBatchRun(mainwin::WinMain& main)
{
    // The BatchRun is parented to the main window, so it lives as long as the window does; the
    // window's ports reach it through these lambdas.
    auto* run = new BatchRun(main);
    main.batchPort.togglePressed = [run] { run->SegButtBatchEm_Pressed(); };
    main.batchPort.copyEmails = [run] { run->PushButtCopiEmail_Pressed(); };
    main.batchPort.escape = [run] { return run->Event_KeyDownEscape(); };
    main.batchPort.FaireMemEmail = [run](bool read) { run->FaireMemEmail(read); };
}

bool SauvFicheBatch(cards::CardTable& T, qint32 n, const QString& DossBdD, QString* Cause, int* Error)
{
    const QString name = T.CP_NomFich.value(n);
    if (Error)
        *Error = 0;
    const auto refused = [Cause](const QString& cause) {
        if (Cause)
            *Cause = cause;
        return false;
    };
    // A card that was not read whole is never written.
    if (!T.MayRewrite(n))
        return refused(cards::CardTable::NotReadWholeCause());
    const QString text = T.CreerTxtFiche(n);
    // A null text from CreerTxtFiche, or a card with no file name, is refused before any write is
    // tried.
    if (name.isEmpty() || text.isNull())
        return refused(QStringLiteral("la fiche n'a pas de nom de fichier."));
    bool written = false;
    int error = 0;
    const QString fileName = T.CardFileName(name);
    cards::SauvTxt(text, DossBdD, fileName, QString(), false, false, &written, &error);
    if (!written) {
        if (Error)
            *Error = error;
        return refused(cards::WriteFailureCause(DossBdD, QString(), fileName, error));
    }
    // CardFileWritten is called only after SauvTxt reports a write.
    T.CardFileWritten(n);
    return true;
}

} // namespace mail
