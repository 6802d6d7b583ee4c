// The batch run of the main window over the selected cards, on a real main
// window and database: e-mail lots sent to a real SMTP server on 127.0.0.1,
// the GPS review against a local HTTPS stand-in of the geocoding service, the
// plain review through the card window, stops, the failure log, and the "@"
// button's collection of addresses. The batch timer is driven tick by tick.
#include "../cards/CardFixtures.h"
#include "LocalHttpsServer.h"
#include "SmtpTestServer.h"
#include "TestRegistry.h"
#include "ProgramHome.h"
#include "SharedFolder.h"
#include "SmallDisk.h"
#include "TestSupport.h"
#include "app/App.h"
#include "core/Fncts.h"
#include "editor/WinFiche.h"
#include "geo/Geocoding.h"
#include "mail/BatchRun.h"
#include "mail/MailRules.h"
#include "mail/WinMessage.h"
#include "mainwin/WinMain.h"
#include "prefs/PrefsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using mail::BatchRun;
using mainwin::WinMain;
using namespace merovant_test;

namespace {

struct Fixture {
    QString name = {}, ets = {}, emails = {}, firstNames = {}, surnames = {};
    QString street = {}, postcode = {}, city = {}, gps = {};
    // The file's date order and notes as an editor of the user's may have
    // left them (empty: the program's own).
    QByteArray order = {}, notes = {};
    QString rank = {};
};

void smtpSettings(const SmtpTestServer& server)
{
    AppProperties& a = AppProps();
    a.ServerSMTP = QStringLiteral("127.0.0.1");
    a.PortOut = server.port();
    a.SecureSLout = false;
    a.ModeSMTP = 0;
    a.SSLTypeOut = 1;
    a.AuthentifOut = false;
}

// A home folder whose preferences point at a database of the given cards, and
// the main window started on it with the card window and the batch run.
class Session {
public:
    explicit Session(const QList<Fixture>& cards) : m_cards(cards)
    {
        AppProps().WinMessC = {-1, -1, 500, 540};
        AppProps().BatchTmOutEml = kMailTimeOutS;
        mail::Etat() = mail::MailState{};
    }
    ~Session()
    {
        if (auto* r = BatchRun::instance())
            r->TimerBatchEm.stop();
        window.reset();
        mail::Etat() = mail::MailState{};
    }
    QString home() const { return world.home(); }
    QString db() const { return world.path(QStringLiteral("BdD")); }

    bool start()
    {
        QDir().mkpath(db());
        for (const Fixture& c : m_cards) {
            cards::CardTable t;
            cardtest::CardValues v;
            v.nomFich = c.name;
            v.type = QStringLiteral("Cl");
            v.rang = c.rank;
            v.etsNom = c.ets.isEmpty() ? QStringLiteral("\t") + c.name : c.ets;
            const int n = int(v.etsNom.count(QLatin1Char('\t')));
            auto same = [n](const QString& value) {
                QString s;
                for (int k = 0; k < n; ++k)
                    s += QLatin1Char('\t') + value;
                return s;
            };
            v.etsRue = same(c.street);
            v.etsRuZip = same(QString());
            v.etsCodePost = same(c.postcode);
            v.etsVille = same(c.city);
            v.etsPays = same(QStringLiteral("France"));
            v.etsGps = c.gps.isEmpty() ? same(QString()) : c.gps;
            v.persEmail = c.emails.isEmpty() ? QStringLiteral("\t") : c.emails;
            const int p = int(v.persEmail.count(QLatin1Char('\t')));
            QString empty;
            for (int k = 0; k < p; ++k)
                empty += QLatin1Char('\t');
            v.persPrenom = c.firstNames.isEmpty() ? empty : c.firstNames;
            v.persNom = c.surnames.isEmpty() ? empty : c.surnames;
            v.persFnct = v.persTel = v.persPort = empty;
            for (int k = 0; k < p; ++k) {
                v.persDateId += QLatin1Char('\t') + QString::number(k);
                t.TabDateNaiss.append(QDateTime());
            }
            cardtest::appendCard(t, v);
            QByteArray text = t.CreerTxtFiche(0).toUtf8();
            if (!c.order.isEmpty())
                text.replace("Format date : \t 1\n", "Format date : \t " + c.order + '\n');
            const QByteArray notes = "============== Notes :============================\n";
            text.replace(notes, notes + c.notes);
            if (!cardtest::writeBytes(QDir(db()).filePath(c.name + QStringLiteral(".txt")), text))
                return false;
        }
        const QString prefsDir = QDir(Fncts::AppDataFolder()).filePath(Fncts::NomDossPref());
        if (!QDir().mkpath(prefsDir) ||
            !cardtest::writeBytes(QDir(prefsDir).filePath(prefs::kPrefsFileName),
                                  (QStringLiteral("Chemin DossBdD :@: ") + db() + QLatin1Char('\n')).toUtf8()))
            return false;
        window = std::make_unique<WinMain>(WinMain::Options{world.path(QStringLiteral("lock")), [] {}, false});
        editor::InstallCardWindow(*window);
        mail::InstallBatchRun(*window);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()) ||
            !QTest::qWaitFor([this] { return Fncts::DrapMenu && !window->ProcessEnCours; }, 15000))
            return false;
        // The run's settings of these tests: no pause between cards and lots.
        AppProperties& a = AppProps();
        a.BatchTempGps = 0;
        a.BatchTempEml = 0;
        a.BatchTmOutEml = kMailTimeOutS;
        a.ExpEmail = QStringLiteral("André <andre@exemple.fr>");
        return true;
    }

    bool startWith(const SmtpTestServer& server)
    {
        if (!start())
            return false;
        smtpSettings(server);
        return true;
    }
    // The toggle pressed, the mode dialog answered with Shift and Alt held.
    void press(const QList<int>& answers, bool shift = false, bool alt = false)
    {
        platform->dialogs.answers = answers;
        platform->keys.shiftDown = shift;
        platform->keys.altDown = alt;
        toggle()->click();
        platform->keys.shiftDown = platform->keys.altDown = false;
    }

    BatchRun& run() const { return *BatchRun::instance(); }
    QToolButton* toggle() const { return window->SegButtBatchEm(); }
    void selectAll() const
    {
        for (int r = 0; r <= window->listModel().LastIndex(); ++r)
            window->listSelection().SetSelected(r, true);
    }
    void select(const QStringList& names) const
    {
        window->listSelection().SelectOnly(-1);
        for (const QString& n : names)
            window->listSelection().SetSelected(window->ChLignListBoxCP(int(window->T.CP_NomFich.indexOf(n)), false),
                                                true);
    }
    // One tick, as the timer would run it; false when the run had not armed one.
    bool step() const
    {
        if (!run().TimerBatchEm.isActive())
            return false;
        run().TimerBatchEm.stop();
        run().TimerBatchEm_Action();
        return true;
    }
    // Ticks until the run has ended (bounded).
    int stepToEnd(int max = 100) const
    {
        int n = 0;
        while (n < max && step())
            ++n;
        return n;
    }
    bool idle() const { return Fncts::DrapMenu && !toggle()->isChecked() && run().TabNoFichSel.isEmpty(); }

    ProgramHome world;
    TestPlatform* platform = world.platform;
    std::unique_ptr<WinMain> window;

private:
    QList<Fixture> m_cards;
};

QStringList recipientsOf(const SmtpTestServer& server)
{
    QStringList to;
    for (const QJsonObject& m : server.received()) {
        QStringList one;
        for (const QJsonValue& v : m.value(QStringLiteral("rcpt_tos")).toArray())
            one << v.toString();
        to << one.join(QLatin1Char(','));
    }
    return to;
}

// Answers every dialog that a window may leave up in a failing test.
struct WindowGuard {
    QTimer timer;
    WindowGuard(int ms = kArrivesMs)
    {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (mail::WinMessage* w = mail::WinMessage::Current()) {
                w->DrapMovableModal = false;
                w->close();
            }
        });
        timer.start(ms);
    }
};

// The local stand-in of the geocoding service, answering Paris to every
// request, set as the service of the GPS look-ups for as long as it lives.
struct Geocoder {
    LocalHttpsServer server{testCertificates().local};
    bool start()
    {
        platform::Http::setExtraCaCertificates({testCertificates().local.certificate});
        if (!server.start())
            return false;
        server.body = R"([{"place_id":1,"lat":"48.8566","lon":"2.3522","display_name":"Paris"}])";
        geo::SetGeoServers(server.baseUrl().toString(), server.baseUrl().toString());
        AppProps().CherchGpsInd = 0;
        return true;
    }
    ~Geocoder()
    {
        geo::SetGeoServers(QString(), QString());
        platform::Http::setExtraCaCertificates({});
    }
};

// The review over every card of the list, to its end, against the local
// geocoder: the GPS review, or the plain one (Shift and Alt). What the user
// was asked before it is forgotten. Steps -1: the geocoder did not start.
struct ReviewRun {
    int steps = -1;
    qsizetype lookups = 0; // requests the geocoder received
};
ReviewRun reviewEveryCard(Session& s, bool shift, bool alt)
{
    Geocoder geocoder;
    if (!geocoder.start())
        return {};
    s.platform->dialogs.boxes.clear();
    s.selectAll();
    s.press({3}, shift, alt);
    const int steps = s.stepToEnd();
    return {steps, geocoder.server.requestedPaths.size()};
}

// Cards as the program writes them, which the card window closes without a
// write of its own (a rank, a person with a name): the first `located` of
// them have a position already.
QList<Fixture> cardsTheWindowKeeps(const QStringList& names, int located)
{
    QList<Fixture> cards;
    for (qsizetype k = 0; k < names.size(); ++k) {
        const QString& n = names.at(k);
        Fixture f{n,
                  QStringLiteral("\t") + n,
                  QStringLiteral("\t") + n.toLower() + QStringLiteral("@x.fr"),
                  QStringLiteral("\tAnne"),
                  QStringLiteral("\t") + n,
                  QStringLiteral("%1 rue de Rivoli").arg(k + 1),
                  QStringLiteral("75001"),
                  QStringLiteral("Paris"),
                  k < located ? QStringLiteral("\t1.00000,2.00000") : QString()};
        f.rank = QStringLiteral("-ⓐ");
        cards << f;
    }
    return cards;
}

// Makes the card file refuse the write as the obstacle says: "folder" (a
// folder in its place), "readonly" (mode 0444), "link" (a link to a copy
// elsewhere) or "shared" (another user's in a shared folder, which Shared
// then holds). False when it could not be set up.
bool refuseWrites(const QString& obstacle, const QString& file, const QString& elsewhere,
                  std::unique_ptr<SharedFolder>& shared)
{
    if (obstacle == "folder")
        return QFile::remove(file) && QDir().mkdir(file);
    if (obstacle == "readonly")
        return QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (obstacle == "link")
        return cardtest::writeBytes(elsewhere, cardtest::readBytes(file)) && QFile::remove(file) &&
               QFile::link(elsewhere, file);
    shared = std::make_unique<SharedFolder>(QFileInfo(file).absolutePath());
    return shared->ok() && shared->giveAway(file);
}

QList<Fixture> mailingCards()
{
    // Card names sort in list order A..G.
    return {
        {"A-Alpha", "\tAlpha SA", "\talpha@x.fr", "\tAline", "\tArnaud"},
        {"B-Bravo", "\tBravo SARL", "\t§old@x.fr\tbravo@x.fr", "\tBenoît\tBéa", "\tBon\tBlanc"},
        {"C-Charlie", "\tCharlie", "\trefuse@x.fr", "\tCyril", "\tCaron"},
        {"D-Delta", "\tDelta", "\tdelta@x.fr\tdelta2@x.fr", "\tDidier\t", "\tDurand\t"},
        {"E-Echo", "\tEcho", "\talpha@x.fr", "\tÉric", "\tEme"}, // already mailed with Alpha
        {"F-Fox", "\tFox", "\t", "\t", "\t"},                     // no address
        {"G-Golf", "\tGolf", "\tgolf@x.fr", "\t", "\tGarnier"},
    };
}

} // namespace

class TestBatchRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { trustSmtpTestCertificate(); }

    // Seven cards in lots of three: each lot goes out newest first, every
    // address gets the message once, and the failures come in the end report.
    void emailRunInLots()
    {
        SmtpServerOptions o;
        o.refuseRecipients = {QStringLiteral("refuse@x.fr")};
        SmtpTestServer server(o);
        QVERIFY2(server.ok(), qPrintable(server.error()));
        Session s(mailingCards());
        QVERIFY(s.startWith(server));
        AppProps().FinTraitEmailsLot = 2;
        mail::Etat().MemEmailObj = QStringLiteral("Nos offres");
        mail::Etat().MemEmailCorps = QStringLiteral("Bonjour %%%,\nÀ bientôt\n");
        WindowGuard guard;

        s.selectAll();
        auto& dialogs = s.platform->dialogs;
        s.press({1, 1, 1}); // Envoyer, Continuer, Presse-papiers
        QCOMPARE(mail::Etat().TxtLogErr, QStringLiteral("EnvoyerEmail\tRien "));
        QVERIFY(s.run().TimerBatchEm.isActive());
        QVERIFY(!Fncts::DrapMenu);

        QVERIFY(s.step()); // the first tick: the cards, the model question
        QCOMPARE(mail::Etat().TxtLogErr, QStringLiteral("*"));
        QCOMPARE(s.run().TabNoFichSel.size(), 8);
        QCOMPARE(s.window->listSelection().SelectedCount(), 0);
        QCOMPARE(s.window->LabelEtatListe()->text(), QStringLiteral("Restant : 7"));

        QVERIFY(s.step()); // A queued
        QVERIFY(s.step()); // B queued
        QCOMPARE(AppProps().WmessDestEmail, (QStringList{"alpha@x.fr", "bravo@x.fr"}));
        QVERIFY(server.received().isEmpty());
        QVERIFY(s.step()); // C: the lot of three goes
        QVERIFY(AppProps().WmessDestEmail.isEmpty());
        QVERIFY(server.waitForMessages(2));
        QCOMPARE(recipientsOf(server), (QStringList{"bravo@x.fr", "alpha@x.fr"})); // refuse@x.fr refused

        const int ticks = s.stepToEnd();
        QCOMPARE(ticks, 5); // D, E, F, G and the end
        QVERIFY(s.idle());
        // The second lot is D, F (no address) and G: E's address had it with A.
        QCOMPARE(recipientsOf(server), (QStringList{"bravo@x.fr", "alpha@x.fr", "golf@x.fr", "delta@x.fr,delta2@x.fr"}));
        // The greeting names the person written to.
        const QList<QJsonObject> got = server.received();
        QVERIFY(got.at(0).value(QStringLiteral("body")).toString().contains(QStringLiteral("Bonjour Béa Blanc,")));
        QVERIFY(got.at(2).value(QStringLiteral("body")).toString().contains(QStringLiteral("Bonjour Garnier,")));

        // The end report: the refused recipient and the card without address.
        const platform::MessageBoxSpec& report = dialogs.boxes.last();
        QVERIFY2(report.text.startsWith(Localisation::Txt_ErrEnvEmAdr()), qPrintable(report.text));
        QVERIFY(report.text.contains(QStringLiteral("refuse@x.fr")));
        QVERIFY(report.text.contains(QStringLiteral("Fox")));
        QVERIFY(s.platform->clipboard.content.contains(QStringLiteral("refuse@x.fr")));
        QVERIFY(s.platform->clipboard.content.endsWith(platform::platformEol()));
        QVERIFY(s.platform->sounds.played.contains(QStringLiteral("Glass_t")));
        QVERIFY(mail::Etat().TxtLogErr.isEmpty());
        QVERIFY(s.window->PushButtCopiEmail()->isEnabled());
    }

    // Three hundred cards, every tenth one sharing the address of the card
    // before it: each address gets the message exactly once, in lots of 50.
    void threeHundredCards()
    {
        SmtpTestServer server;
        QVERIFY2(server.ok(), qPrintable(server.error()));
        QList<Fixture> cards;
        QStringList expected;
        for (int i = 0; i < 300; ++i) {
            const QString address = QStringLiteral("client%1@x.fr").arg(i % 10 == 9 ? i - 1 : i, 3, 10, QLatin1Char('0'));
            cards.append({QStringLiteral("Client %1").arg(i, 3, 10, QLatin1Char('0')), QString(),
                          QStringLiteral("\t") + address});
            if (!expected.contains(address))
                expected.append(address);
        }
        Session s(cards);
        QVERIFY(s.startWith(server));
        AppProps().FinTraitEmailsLot = 49;
        AppProps().BatchTmOutEml = 10 * kMailTimeOutS; // one time-out for a lot of fifty
        mail::Etat().MemEmailObj = QStringLiteral("Objet");
        WindowGuard guard(1200000);
        s.selectAll();
        s.press({1, 1});
        QCOMPARE(s.stepToEnd(400), 302);
        QVERIFY(s.idle());
        QVERIFY(server.waitForMessages(270));
        QStringList got = recipientsOf(server);
        QCOMPARE(got.size(), 270);
        got.sort();
        QCOMPARE(got, expected);
        for (const platform::MessageBoxSpec& b : s.platform->dialogs.boxes) // no failure report
            QVERIFY(!b.text.startsWith(Localisation::Txt_ErrEnvEmAdr()));
    }

    // A server that never answers the first message: the window gives up on
    // it after its time-out, tries again, and nobody gets it twice.
    void stalledServer()
    {
        SmtpServerOptions o;
        o.stallFirst = 1;
        SmtpTestServer server(o);
        QVERIFY2(server.ok(), qPrintable(server.error()));
        Session s({{"A-Alpha", "\tAlpha", "\talpha@x.fr"}, {"B-Bravo", "\tBravo", "\tbravo@x.fr"}});
        QVERIFY(s.startWith(server));
        AppProps().FinTraitEmailsLot = 0;
        TimeOutWhenHeld timeOut(server); // the time-out comes once the server holds the message
        mail::Etat().MemEmailObj = QStringLiteral("Objet");
        mail::Etat().MemEmailCorps = QStringLiteral("Corps");
        WindowGuard guard;
        s.selectAll();
        s.press({1, 1});
        QCOMPARE(s.stepToEnd(), 4);
        QVERIFY(s.idle());
        QVERIFY(server.waitForMessages(2));
        QTest::qWait(300);
        QCOMPARE(recipientsOf(server), (QStringList{"alpha@x.fr", "bravo@x.fr"}));
        QVERIFY(s.platform->sounds.played.contains(QStringLiteral("ErreurDG"))); // the time-out was heard
    }

    // Released in the middle of a lot: the messages queued so far are not
    // sent later, and the report names them.
    void stopInTheMiddleOfALot()
    {
        SmtpTestServer server;
        QVERIFY2(server.ok(), qPrintable(server.error()));
        Session s(mailingCards());
        QVERIFY(s.startWith(server));
        AppProps().FinTraitEmailsLot = 9;
        mail::Etat().MemEmailObj = QStringLiteral("Objet");
        s.select({QStringLiteral("A-Alpha"), QStringLiteral("B-Bravo"), QStringLiteral("D-Delta")});
        s.press({1, 1, 2});
        QVERIFY(s.step() && s.step() && s.step());
        QCOMPARE(AppProps().WmessDestEmail.size(), 2);
        s.toggle()->click(); // released
        QVERIFY(!s.toggle()->isEnabled());
        QVERIFY(s.run().TimerBatchEm.isActive());
        QCOMPARE(s.stepToEnd(), 2);
        QVERIFY(s.idle());
        QVERIFY(AppProps().WmessDestEmail.isEmpty());
        QVERIFY(s.platform->sounds.played.contains(QStringLiteral("Coup_de_freins")));
        const QString report = s.platform->dialogs.boxes.last().text;
        QVERIFY2(report.contains(QStringLiteral("alpha@x.fr")) && report.contains(QStringLiteral("bravo@x.fr")),
                 qPrintable(report));
        QTest::qWait(200);
        QVERIFY(server.received().isEmpty());
    }

    void refusedStarts_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("emails");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty sender") << "" << "\ta@x.fr" << QStringLiteral("L'adresse email “” n'est pas valide.");
        QTest::newRow("two senders") << "a@x.fr, b@x.fr" << "\ta@x.fr" << QStringLiteral("n'est pas valide");
        QTest::newRow("an invalid card address") << "Moi <moi@x.fr>" << "\tpas-une-adresse"
                                                 << Localisation::Txt_EmailsNonValides();
    }
    void refusedStarts()
    {
        QFETCH(QString, sender);
        QFETCH(QString, emails);
        QFETCH(QString, message);
        Session s({{"A-Alpha", "\tAlpha", emails}});
        QVERIFY(s.start());
        AppProps().ExpEmail = sender;
        s.selectAll();
        s.press({1, 1});
        QVERIFY(s.platform->dialogs.boxes.last().text.contains(message));
        QVERIFY(!s.toggle()->isChecked());
        QVERIFY(!s.run().TimerBatchEm.isActive());
        QVERIFY(mail::Etat().TxtLogErr.isEmpty());
        QVERIFY(Fncts::DrapMenu);
    }

    // No model yet: the only way on is the model, sent to the sender itself,
    // which then becomes the model of the next run.
    void modelEmail()
    {
        SmtpTestServer server;
        QVERIFY2(server.ok(), qPrintable(server.error()));
        Session s(mailingCards());
        QVERIFY(s.startWith(server));
        AppProps().SignaturEm = QStringLiteral("-- \nAndré");
        s.selectAll();
        s.press({1, 1}); // Envoyer, Email modèle
        WindowGuard guard;
        QString bodyShown;
        QTimer::singleShot(0, [&] {
            mail::WinMessage* w = mail::WinMessage::Current();
            if (!w)
                return;
            bodyShown = w->TxtAreaMessage()->toPlainText();
            w->EditFieldObjet()->setText(QStringLiteral("Offre d'été"));
            w->TxtAreaMessage()->setPlainText(QStringLiteral("Bonjour %%%,"));
            w->PushButtonSend()->click();
        });
        QCOMPARE(s.stepToEnd(), 1);
        const platform::MessageBoxSpec& q = s.platform->dialogs.boxes.last();
        QCOMPARE(q.action, Localisation::Btn_EmailModel());
        QVERIFY(q.alternate.isEmpty());
        QVERIFY(s.idle());
        QCOMPARE(bodyShown, QStringLiteral("\n-- \nAndré"));
        QVERIFY(server.waitForMessages(1));
        QCOMPARE(recipientsOf(server), QStringList{QStringLiteral("andre@exemple.fr")});
        QCOMPARE(mail::Etat().MemEmailObj, QStringLiteral("Offre d'été"));
        QVERIFY(mail::Etat().MemEmailCorps.startsWith(QStringLiteral("Bonjour %%%,")));
        QCOMPARE(s.window->listSelection().SelectedCount(), 0);
    }

    void nothingSelected_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::newRow("e-mail, continue") << QList<int>{1, 1};
        QTest::newRow("gps review") << QList<int>{3};
    }
    void nothingSelected()
    {
        QFETCH(QList<int>, answers);
        Session s({{"A-Alpha", "\tAlpha", "\ta@x.fr"}});
        QVERIFY(s.start());
        mail::Etat().MemEmailObj = QStringLiteral("Objet");
        s.window->listSelection().SelectOnly(-1);
        s.press(answers);
        QCOMPARE(s.stepToEnd(), 1);
        QVERIFY(s.idle());
        QCOMPARE(s.platform->dialogs.boxes.last().text, Localisation::Txt_RienSelect());
        QCOMPARE(s.platform->sounds.beeps, 1);
        QVERIFY(editor::WinFiche::instance() == nullptr);
    }

    // The plain review brings each card into the card window in list order
    // and closes the window at the end.
    void plainReviewStepsThroughTheCards()
    {
        Session s({{"A-Alpha"}, {"B-Bravo"}, {"C-Charlie"}});
        QVERIFY(s.start());
        s.select({QStringLiteral("A-Alpha"), QStringLiteral("C-Charlie")});
        s.press({3}, true, true);
        QCOMPARE(mail::Etat().TxtLogErr, QStringLiteral("PassEnRevueSpl\tRien"));
        QVERIFY(s.step());
        QCOMPARE(mail::Etat().TxtLogErr, QStringLiteral("-"));
        QVERIFY(s.step());
        QVERIFY(editor::WinFiche::instance());
        QCOMPARE(s.window->T.CP_NomFich.value(s.window->NoFiche), QStringLiteral("A-Alpha"));
        QVERIFY(s.window->SegButtEditFichCP()->isChecked());
        QVERIFY(s.step());
        QCOMPARE(s.window->T.CP_NomFich.value(s.window->NoFiche), QStringLiteral("C-Charlie"));
        QCOMPARE(s.window->listSelection().SelectedRows(), QList<int>{2});
        QVERIFY(!s.toggle()->isEnabled()); // the last card: no stop any more
        QVERIFY(s.step());
        QVERIFY(!s.step());
        QVERIFY(s.idle());
        QVERIFY(editor::WinFiche::instance() == nullptr);
        QVERIFY(s.platform->sounds.played.contains(QStringLiteral("Glass_t")));
        QVERIFY(s.toggle()->isEnabled());
    }

    // The same review left to its own timer, with the pace of the preferences.
    void reviewRunsOnItsTimer()
    {
        Session s({{"A-Alpha"}, {"B-Bravo"}, {"C-Charlie"}});
        QVERIFY(s.start());
        AppProps().BatchTempGps = 1;
        s.selectAll();
        s.press({3}, true, true);
        QVERIFY(QTest::qWaitFor([&] { return editor::WinFiche::instance() != nullptr; }, kArrivesMs));
        QVERIFY(QTest::qWaitFor([&] { return s.idle(); }, kArrivesMs));
        QVERIFY(!s.run().TimerBatchEm.isActive());
        QCOMPARE(s.run().TimerBatchEm.interval(), 100);
        QVERIFY(editor::WinFiche::instance() == nullptr);
        QVERIFY(s.platform->sounds.played.contains(QStringLiteral("Glass_t")));
        QCOMPARE(s.window->LabelEtatListe()->text().left(9), QStringLiteral("3 / 3    "));
    }

    // The user goes back to a card whose saving was refused: the run stops
    // and the card window keeps that card.
    void refusedSaveStopsTheReview()
    {
        Session s({{"A-Alpha"}, {"B-Bravo"}, {"C-Charlie"}});
        QVERIFY(s.start());
        s.selectAll();
        s.press({3}, true, true);
        QVERIFY(s.step() && s.step());
        const int open = s.window->NoFiche;
        s.window->editorPort.closeForBatch = [] { return mainwin::BatchCardClose{true}; };
        QVERIFY(s.step());
        QVERIFY(!s.step());
        QVERIFY(s.idle());
        QCOMPARE(s.window->NoFiche, open);
        QVERIFY(editor::WinFiche::instance());
        QVERIFY(s.platform->sounds.played.contains(QStringLiteral("Coup_de_freins")));
        editor::WinFiche::instance()->deleteLater();
    }

    void escapeStopsARun()
    {
        Session s({{"A-Alpha"}, {"B-Bravo"}});
        QVERIFY(s.start());
        s.selectAll();
        s.press({3}, true, true);
        QVERIFY(s.step() && s.step());
        QTest::keyClick(s.window->ListboxFichCP(), Qt::Key_Escape);
        QVERIFY(!s.toggle()->isChecked());
        QVERIFY(s.platform->sounds.played.contains(QStringLiteral("Zoum")));
        QCOMPARE(s.stepToEnd(), 2);
        QVERIFY(s.idle());
        QVERIFY(s.platform->sounds.played.contains(QStringLiteral("Coup_de_freins")));
        QVERIFY(s.platform->dialogs.plainMessages.isEmpty());
    }

    // The model comes back from the preferences folder at start-up and goes
    // back there when the program quits.
    void rememberedEmailAtStartAndQuit()
    {
        Session s({{"A-Alpha"}});
        const QString prefsDir = QDir(Fncts::AppDataFolder()).filePath(Fncts::NomDossPref());
        const QString file = QDir(prefsDir).filePath(mail::kFichMemEmail);
        QVERIFY(QDir().mkpath(prefsDir));
        QVERIFY(cardtest::writeBytes(file, "\nOffre\n\nBonjour %%%\n"));
        QVERIFY(s.start());
        QCOMPARE(mail::Etat().MemEmailObj, QStringLiteral("Offre"));
        QCOMPARE(mail::Etat().MemEmailCorps, QStringLiteral("Bonjour %%%\n"));
        mail::Etat().MemEmailObj = QStringLiteral("Offre d'hiver");
        s.window->close();
        QVERIFY(AppProps().DrapOkQuit);
        QCOMPARE(cardtest::readBytes(file), QByteArray("\nOffre d'hiver\n\nBonjour %%%\n"));
    }

    // A card window that keeps its card (it does not validate) keeps the run
    // from starting, without a question.
    void cardWindowThatStaysOpen()
    {
        Session s({{"A-Alpha"}, {"B-Bravo"}});
        QVERIFY(s.start());
        s.window->NoFiche = 0;
        s.window->editorPort.show();
        QVERIFY(editor::WinFiche::instance());
        s.window->editorPort.close = [] { return false; };
        s.selectAll();
        s.press({3});
        QVERIFY(s.platform->dialogs.boxes.isEmpty());
        QVERIFY(!s.toggle()->isChecked());
        QVERIFY(!s.run().TimerBatchEm.isActive());
        QVERIFY(Fncts::DrapMenu);
        delete editor::WinFiche::instance();
    }

    // The "@" button: valid addresses to the clipboard, invalid ones listed.
    void copyEmails()
    {
        Session s({{"A-Alpha", "\tAlpha", "\ta@x.fr\tb@x.fr"},
                   {"B-Bravo", "\tBravo", "\t§c@x.fr\tmauvaise"},
                   {"C-Charlie", "\tCharlie", "\td@x.fr"}});
        QVERIFY(s.start());
        auto& p = *s.platform;
        s.window->listSelection().SelectOnly(-1);
        s.window->PushButtCopiEmail()->click();
        QCOMPARE(p.dialogs.boxes.last().text, Localisation::Txt_RienSelect());

        s.select({QStringLiteral("A-Alpha"), QStringLiteral("C-Charlie")});
        s.window->PushButtCopiEmail()->click();
        QCOMPARE(p.clipboard.content, QStringLiteral("a@x.fr,b@x.fr,d@x.fr"));
        QVERIFY(p.sounds.played.contains(QStringLiteral("Bip")));

        p.keys.shiftDown = true; // the first line of each card only
        s.window->PushButtCopiEmail()->click();
        p.keys.shiftDown = false;
        QCOMPARE(p.clipboard.content, QStringLiteral("a@x.fr,d@x.fr"));

        s.selectAll();
        p.dialogs.answers = {1};
        s.window->PushButtCopiEmail()->click();
        QVERIFY(p.dialogs.boxes.last().text.contains(QStringLiteral(" • B-Bravo <mauvaise>")));
        QCOMPARE(p.clipboard.content, QStringLiteral(" • B-Bravo <mauvaise>") + platform::platformEol());

        p.keys.altDown = true;
        s.window->PushButtCopiEmail()->click();
        p.keys.altDown = false;
        QVERIFY(p.dialogs.boxes.last().text.startsWith(QStringLiteral("Il y a 3 lignes sélectionnées comprenant 3")));
    }

    // The GPS review looks up each card's establishments on the geocoding
    // service and saves what it found into the card's file.
    void gpsReview_data()
    {
        QTest::addColumn<bool>("alt");
        QTest::addColumn<QString>("betaGps");
        QTest::newRow("missing only") << false << "\t1.00000,2.00000";
        QTest::newRow("Alt: every establishment") << true << "\t48.85660,2.35220";
    }
    void gpsReview()
    {
        QFETCH(bool, alt);
        QFETCH(QString, betaGps);
        if (!testCertificates().ok)
            QFAIL(qPrintable(testCertificates().error));
        // A reviewed card is saved when the run moves on: named as its first
        // establishment, it keeps its file name.
        Session s({{"Alpha", "\tAlpha", "\t", "", "", "1 rue de Rivoli", "75001", "Paris", ""},
                   {"Bravo", "\tBravo", "\t", "", "", "2 rue de Rivoli", "75001", "Paris", "\t1.00000,2.00000"}});
        QVERIFY(s.start());
        platform::FakeClock clock;
        platform::Clock::setInstance(&clock);
        Geocoder geocoder;
        QVERIFY(geocoder.start());
        AppProps().DossBdD = s.db();

        s.selectAll();
        s.press({3}, false, alt);
        const int ticks = s.stepToEnd();
        platform::Clock::setInstance(nullptr);
        QCOMPARE(ticks, 4);
        QVERIFY(s.idle());
        const cards::CardTable& T = s.window->T;
        QCOMPARE(T.CPEtsGps.value(int(T.CP_NomFich.indexOf(QStringLiteral("Alpha")))),
                 QStringLiteral("\t48.85660,2.35220"));
        QCOMPARE(T.CPEtsGps.value(int(T.CP_NomFich.indexOf(QStringLiteral("Bravo")))), betaGps);
        const QString file = QString::fromUtf8(cardtest::readBytes(QDir(s.db()).filePath(QStringLiteral("Alpha.txt"))));
        QVERIFY2(file.contains(QStringLiteral("48.85660,2.35220")), qPrintable(file));
        QCOMPARE(geocoder.server.requestedPaths.size(), alt ? 2 : 1);
        QVERIFY(s.platform->dialogs.plainMessages.isEmpty());
    }

    // A card whose file could not be read whole is written neither by the
    // review nor by the card window's close on the way: its file, its row and
    // its table entry stay as the file holds them, and the end names it.
    void reviewLeavesACardNotReadWhole_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<bool>("gps"); // false: the plain review (Shift and Alt)
        QTest::newRow("Latin-1 byte") << QByteArray() << true;
        QTest::newRow("Latin-1 byte, another date order") << QByteArray("2") << true;
        QTest::newRow("plain review, another date order") << QByteArray("2") << false;
    }
    void reviewLeavesACardNotReadWhole()
    {
        QFETCH(QByteArray, order);
        QFETCH(bool, gps);
        if (!testCertificates().ok)
            QFAIL(qPrintable(testCertificates().error));
        const QList<Fixture> cards = {
            {"Alpha", "\tAlpha", "\t", "", "", "1 rue de Rivoli", "75001", "Paris", ""},
            {"Bravo", "\tBravo", "\t", "", "", "2 rue de Rivoli", "75001", "Paris", "", order, "T\xE9l\xE9phoner.\n"}};
        Session s(cards);
        QVERIFY(s.start());
        const cards::CardTable& T = s.window->T;
        const int bravo = int(T.CP_NomFich.indexOf(QStringLiteral("Bravo")));
        QCOMPARE(T.damagedCards, QStringList{QStringLiteral("Bravo")});
        const QString bravoFile = QDir(s.db()).filePath(QStringLiteral("Bravo.txt"));
        const QByteArray before = cardtest::readBytes(bravoFile);
        const ReviewRun review = reviewEveryCard(s, !gps, !gps);
        QVERIFY(review.steps >= 0);
        QVERIFY(s.idle());
        QCOMPARE(T.CPEtsGps.value(int(T.CP_NomFich.indexOf(QStringLiteral("Alpha")))),
                 gps ? QStringLiteral("\t48.85660,2.35220") : QStringLiteral("\t"));
        QCOMPARE(T.CPEtsGps.value(bravo), QStringLiteral("\t"));
        QCOMPARE(cardtest::readBytes(bravoFile), before);
        QCOMPARE(review.lookups, gps ? 1 : 0);
        QCOMPARE(s.platform->dialogs.boxes.size(), 2); // the mode, the cards not written
        const QString told = s.platform->dialogs.boxes.last().text;
        QVERIFY2(told.contains(QStringLiteral(" • Bravo : la fiche n'a pas pu être lue en entier")), qPrintable(told));
        QVERIFY(s.platform->dialogs.plainMessages.isEmpty());
    }

    // A card whose own file refuses the write is named with its cause at the
    // end and the review goes on with the next: its table entry keeps what
    // its file holds (the list never shows a position that the next start
    // would not find), and the cards after it are looked up and saved.
    void gpsReviewGoesOnPastACardThatRefuses_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("cause");
        QTest::newRow("folder in place of the card file") << "folder" << "« Bravo.txt » n'est pas un fichier ordinaire";
        QTest::newRow("read-only card file") << "readonly" << "« Bravo.txt » est protégé en écriture.";
        QTest::newRow("link in place of the card file") << "link" << "« Bravo.txt » est un lien symbolique";
        QTest::newRow("another user's card in a shared folder")
            << "shared" << "« Bravo.txt » ne peut pas être remplacé : il appartient à un autre utilisateur";
    }
    void gpsReviewGoesOnPastACardThatRefuses()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, cause);
        if (!testCertificates().ok)
            QFAIL(qPrintable(testCertificates().error));
        Session s(cardsTheWindowKeeps({"Alpha", "Bravo", "Charlie"}, 0));
        QVERIFY(s.start());
        const cards::CardTable& T = s.window->T;
        const QString bravoFile = QDir(s.db()).filePath(QStringLiteral("Bravo.txt"));
        const QByteArray bravoBefore = cardtest::readBytes(bravoFile);
        std::unique_ptr<SharedFolder> shared;
        const bool refused =
            refuseWrites(obstacle, bravoFile, s.world.path(QStringLiteral("Bravo ailleurs.txt")), shared);
        if (shared && !shared->ok())
            QSKIP("giving a folder to another user takes the super-user's rights");
        QVERIFY(refused);
        const ReviewRun review = reviewEveryCard(s, false, true);
        QVERIFY(review.steps >= 0);
        QVERIFY(s.idle());
        const QString found = QStringLiteral("\t48.85660,2.35220");
        QCOMPARE(T.CPEtsGps.value(int(T.CP_NomFich.indexOf(QStringLiteral("Alpha")))), found);
        QCOMPARE(T.CPEtsGps.value(int(T.CP_NomFich.indexOf(QStringLiteral("Bravo")))), QStringLiteral("\t"));
        QCOMPARE(T.CPEtsGps.value(int(T.CP_NomFich.indexOf(QStringLiteral("Charlie")))), found);
        const QString charlie =
            QString::fromUtf8(cardtest::readBytes(QDir(s.db()).filePath(QStringLiteral("Charlie.txt"))));
        QVERIFY2(charlie.contains(found.mid(1)), qPrintable(charlie));
        QCOMPARE(review.lookups, 3);
        QVERIFY(s.platform->sounds.played.contains(QStringLiteral("Glass_t")));
        QVERIFY(s.platform->dialogs.plainMessages.isEmpty());
        QCOMPARE(s.platform->dialogs.boxes.size(), 2); // the mode, the card not written
        const QString told = s.platform->dialogs.boxes.last().text;
        QVERIFY2(told.contains(QStringLiteral(" • Bravo : ") + cause), qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("arrêtée")), qPrintable(told));
        if (obstacle != "folder")
            QCOMPARE(cardtest::readBytes(bravoFile), bravoBefore);
        QVERIFY(editor::WinFiche::instance() == nullptr);
    }

    // A database folder that takes no more files stops the review at the
    // first card it cannot save, as every card after it would fail alike:
    // the box names that card with its cause, says that the review stopped
    // there and how many cards it did not look at, and those are not looked
    // up. Alpha, which has its position, is not saved; Bravo is the first.
    void gpsReviewStopsWhenTheFolderTakesNoMoreFiles_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("cause");
        QTest::newRow("database folder not writable") << "readonly" << "est protégé en écriture.";
        QTest::newRow("full disk") << "full" << "le disque est plein";
    }
    void gpsReviewStopsWhenTheFolderTakesNoMoreFiles()
    {
        QFETCH(QString, failure);
        QFETCH(QString, cause);
        if (!testCertificates().ok)
            QFAIL(qPrintable(testCertificates().error));
        Session s(cardsTheWindowKeeps({"Alpha", "Bravo", "Charlie", "Delta"}, 1));
        std::unique_ptr<SmallDisk> disk;
        if (failure == "full") {
            disk = std::make_unique<SmallDisk>(s.db());
            if (!disk->mounted())
                QSKIP("no file system of its own can be mounted here");
        }
        QVERIFY(s.start());
        const cards::CardTable& T = s.window->T;
        const QString bravoFile = QDir(s.db()).filePath(QStringLiteral("Bravo.txt"));
        const QByteArray bravoBefore = cardtest::readBytes(bravoFile);
        // The folder is made writable again for the clean-up, whatever happens.
        const QFileDevice::Permissions folderMode = QFile::permissions(s.db());
        const auto restore = qScopeGuard([&] { QFile::setPermissions(s.db(), folderMode); });
        if (failure == "full")
            QVERIFY(disk->fill(0));
        else
            QVERIFY(QFile::setPermissions(s.db(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const ReviewRun review = reviewEveryCard(s, false, false);
        QVERIFY(review.steps >= 0);
        QVERIFY(s.idle());
        QCOMPARE(T.CPEtsGps.value(int(T.CP_NomFich.indexOf(QStringLiteral("Alpha")))),
                 QStringLiteral("\t1.00000,2.00000"));
        for (const char* name : {"Bravo", "Charlie", "Delta"})
            QCOMPARE(T.CPEtsGps.value(int(T.CP_NomFich.indexOf(QString::fromLatin1(name)))), QStringLiteral("\t"));
        QCOMPARE(review.lookups, 1);
        QCOMPARE(cardtest::readBytes(bravoFile), bravoBefore);
        QVERIFY(s.platform->sounds.played.contains(QStringLiteral("Coup_de_freins")));
        QVERIFY(s.platform->dialogs.plainMessages.isEmpty());
        QCOMPARE(s.platform->dialogs.boxes.size(), 2); // the mode, the stop and the card not written
        const QString told = s.platform->dialogs.boxes.last().text;
        QVERIFY2(told.contains(QStringLiteral("La revue s'est arrêtée à la fiche « Bravo »")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("2 fiche(s) n'ont pas été passées en revue.")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral(" • Bravo : ")), qPrintable(told));
        QVERIFY2(told.contains(cause), qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral(" • Charlie")), qPrintable(told));
        if (editor::WinFiche* w = editor::WinFiche::instance())
            w->deleteLater();
    }

    // The card window's close corrects a hand-made card (its empty rank) as
    // the run moves on. When that card's own file refuses the write and the
    // user typed nothing into the window, the card is let go of as its file
    // holds it, named with its cause at the end, and the run goes on: no box
    // in the middle of the run. Alpha, which the window corrects too, is
    // written (the review's purpose); Charlie keeps its rank.
    void reviewGoesOnPastACardTheWindowCannotWrite_data()
    {
        QTest::addColumn<bool>("gps"); // false: the plain review (Shift and Alt)
        QTest::addColumn<bool>("bravoLocated"); // false: the review looks Bravo up and fails to save it too
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("cause");
        const QString readOnly = QStringLiteral("« Bravo.txt » est protégé en écriture.");
        const QString shared =
            QStringLiteral("« Bravo.txt » ne peut pas être remplacé : il appartient à un autre utilisateur");
        const QString folder = QStringLiteral("« Bravo.txt » n'est pas un fichier ordinaire");
        QTest::newRow("GPS review, read-only card file") << true << true << "readonly" << readOnly;
        QTest::newRow("GPS review, read-only card file, its position looked up") << true << false << "readonly"
                                                                                 << readOnly;
        QTest::newRow("GPS review, another user's card in a shared folder") << true << true << "shared" << shared;
        QTest::newRow("GPS review, folder in place of the card file") << true << true << "folder" << folder;
        QTest::newRow("plain review, read-only card file") << false << true << "readonly" << readOnly;
        QTest::newRow("plain review, another user's card in a shared folder") << false << true << "shared" << shared;
        QTest::newRow("plain review, folder in place of the card file") << false << true << "folder" << folder;
    }
    void reviewGoesOnPastACardTheWindowCannotWrite()
    {
        QFETCH(bool, gps);
        QFETCH(bool, bravoLocated);
        QFETCH(QString, obstacle);
        QFETCH(QString, cause);
        if (!testCertificates().ok)
            QFAIL(qPrintable(testCertificates().error));
        // The list shows the cards without a rank first: Alpha, Bravo, Charlie.
        QList<Fixture> cards = cardsTheWindowKeeps({"Alpha", "Bravo", "Charlie"}, 0);
        cards[0].rank.clear();
        cards[1].rank.clear();
        if (bravoLocated)
            cards[1].gps = QStringLiteral("\t1.00000,2.00000");
        Session s(cards);
        QVERIFY(s.start());
        const cards::CardTable& T = s.window->T;
        const int alpha = int(T.CP_NomFich.indexOf(QStringLiteral("Alpha")));
        const int bravo = int(T.CP_NomFich.indexOf(QStringLiteral("Bravo")));
        const int charlie = int(T.CP_NomFich.indexOf(QStringLiteral("Charlie")));
        const QString alphaFile = QDir(s.db()).filePath(QStringLiteral("Alpha.txt"));
        const QString bravoFile = QDir(s.db()).filePath(QStringLiteral("Bravo.txt"));
        const QByteArray alphaBefore = cardtest::readBytes(alphaFile);
        const QByteArray bravoBefore = cardtest::readBytes(bravoFile);
        const QString bravoGps = T.CPEtsGps.value(bravo);
        std::unique_ptr<SharedFolder> shared;
        const bool refused =
            refuseWrites(obstacle, bravoFile, s.world.path(QStringLiteral("Bravo ailleurs.txt")), shared);
        if (shared && !shared->ok())
            QSKIP("giving a folder to another user takes the super-user's rights");
        QVERIFY(refused);
        const QFile::Permissions bravoMode = QFile::permissions(bravoFile);
        const ReviewRun review = reviewEveryCard(s, !gps, !gps);
        QCOMPARE(review.steps, 5); // the cards, each of the three, the end
        QVERIFY(s.idle());
        QVERIFY(s.platform->sounds.played.contains(QStringLiteral("Glass_t")));
        QVERIFY(!s.platform->sounds.played.contains(QStringLiteral("Coup_de_freins")));
        QCOMPARE(s.window->NoFiche, charlie);
        QVERIFY(editor::WinFiche::instance() == nullptr);
        // Alpha's correction reached its file and the table.
        QVERIFY(!T.CP_Rang.value(alpha).isEmpty());
        QVERIFY(cardtest::readBytes(alphaFile) != alphaBefore);
        if (gps) {
            const QString found = QStringLiteral("\t48.85660,2.35220");
            QCOMPARE(T.CPEtsGps.value(alpha), found);
            QCOMPARE(T.CPEtsGps.value(charlie), found);
            QCOMPARE(review.lookups, bravoLocated ? 2 : 3);
        } else {
            QCOMPARE(review.lookups, 0);
        }
        // Bravo: its file, its mode and its table entry as they were.
        QVERIFY(T.CP_Rang.value(bravo).isEmpty());
        QCOMPARE(T.CPEtsGps.value(bravo), bravoGps);
        if (obstacle == "folder") {
            QVERIFY(QFileInfo(bravoFile).isDir());
        } else {
            QCOMPARE(cardtest::readBytes(bravoFile), bravoBefore);
            QCOMPARE(QFile::permissions(bravoFile), bravoMode);
        }
        // One box after the mode: the cards not written, Bravo once with its cause.
        QVERIFY(s.platform->dialogs.plainMessages.isEmpty());
        QCOMPARE(s.platform->dialogs.boxes.size(), 2);
        const QString told = s.platform->dialogs.boxes.last().text;
        QCOMPARE(told.count(QStringLiteral(" • Bravo : ") + cause), 1);
        QCOMPARE(told.count(QStringLiteral(" • ")), 1);
        QVERIFY2(!told.contains(QStringLiteral("arrêtée")), qPrintable(told));
    }

    // The last card reviewed is let go of as the others: its window's write
    // refused, it is named in the end box with its cause, and no box comes
    // after it; the window stays on it, as its file holds it.
    void reviewLetsGoOfALastCardItCannotWrite_data()
    {
        QTest::addColumn<bool>("gps"); // false: the plain review (Shift and Alt)
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("cause");
        const QString readOnly = QStringLiteral("« Charlie.txt » est protégé en écriture.");
        QTest::newRow("GPS review, read-only card file") << true << "readonly" << readOnly;
        QTest::newRow("plain review, read-only card file") << false << "readonly" << readOnly;
        QTest::newRow("plain review, another user's card in a shared folder")
            << false << "shared"
            << QStringLiteral("« Charlie.txt » ne peut pas être remplacé : il appartient à un autre utilisateur");
    }
    void reviewLetsGoOfALastCardItCannotWrite()
    {
        QFETCH(bool, gps);
        QFETCH(QString, obstacle);
        QFETCH(QString, cause);
        if (!testCertificates().ok)
            QFAIL(qPrintable(testCertificates().error));
        // Every card has its position and none a rank, which the window fills
        // in: the list shows them Alpha, Bravo, Charlie; Charlie is the last.
        QList<Fixture> cards = cardsTheWindowKeeps({"Alpha", "Bravo", "Charlie"}, 3);
        for (Fixture& f : cards)
            f.rank.clear();
        Session s(cards);
        QVERIFY(s.start());
        const cards::CardTable& T = s.window->T;
        const int charlie = int(T.CP_NomFich.indexOf(QStringLiteral("Charlie")));
        const QString charlieFile = QDir(s.db()).filePath(QStringLiteral("Charlie.txt"));
        const QByteArray charlieBefore = cardtest::readBytes(charlieFile);
        std::unique_ptr<SharedFolder> shared;
        const bool refused =
            refuseWrites(obstacle, charlieFile, s.world.path(QStringLiteral("Charlie ailleurs.txt")), shared);
        if (shared && !shared->ok())
            QSKIP("giving a folder to another user takes the super-user's rights");
        QVERIFY(refused);
        const QFile::Permissions charlieMode = QFile::permissions(charlieFile);
        const ReviewRun review = reviewEveryCard(s, !gps, !gps);
        QVERIFY(review.steps >= 0);
        QVERIFY(s.idle());
        QVERIFY(s.platform->sounds.played.contains(QStringLiteral("Glass_t")));
        QCOMPARE(review.lookups, 0);
        QCOMPARE(s.window->NoFiche, charlie);
        QVERIFY(T.CP_Rang.value(charlie).isEmpty());
        QCOMPARE(cardtest::readBytes(charlieFile), charlieBefore);
        QCOMPARE(QFile::permissions(charlieFile), charlieMode);
        // The mode's question, then the one end box: nothing after it.
        QVERIFY(s.platform->dialogs.plainMessages.isEmpty());
        QCOMPARE(s.platform->dialogs.boxes.size(), 2);
        const QString told = s.platform->dialogs.boxes.last().text;
        QCOMPARE(told.count(QStringLiteral(" • Charlie : ") + cause), 1);
        QVERIFY2(!told.contains(QStringLiteral("arrêtée")), qPrintable(told));
        editor::WinFiche* w = editor::WinFiche::instance();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Fiche : Charlie"));
    }

    // A database folder that takes no more files makes the card window's
    // close fail as the review's own save would: the run stops at that card,
    // says so and how many cards it did not look at. Alpha, whose rank the
    // window fills in, is the first card to write (every card has its
    // position: the GPS review looks nothing up).
    void reviewStopsWhenTheFolderRefusesTheWindowsWrite_data()
    {
        QTest::addColumn<bool>("gps");
        QTest::newRow("GPS review, database folder not writable") << true;
        QTest::newRow("plain review, database folder not writable") << false;
    }
    void reviewStopsWhenTheFolderRefusesTheWindowsWrite()
    {
        QFETCH(bool, gps);
        if (!testCertificates().ok)
            QFAIL(qPrintable(testCertificates().error));
        QList<Fixture> cards = cardsTheWindowKeeps({"Alpha", "Bravo", "Charlie"}, 3);
        cards[0].rank.clear();
        Session s(cards);
        QVERIFY(s.start());
        const cards::CardTable& T = s.window->T;
        const int alpha = int(T.CP_NomFich.indexOf(QStringLiteral("Alpha")));
        const QString alphaFile = QDir(s.db()).filePath(QStringLiteral("Alpha.txt"));
        const QByteArray alphaBefore = cardtest::readBytes(alphaFile);
        const QFileDevice::Permissions folderMode = QFile::permissions(s.db());
        const auto restore = qScopeGuard([&] { QFile::setPermissions(s.db(), folderMode); });
        QVERIFY(QFile::setPermissions(s.db(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const ReviewRun review = reviewEveryCard(s, !gps, !gps);
        QVERIFY(review.steps >= 0);
        QVERIFY(s.idle());
        QVERIFY(s.platform->sounds.played.contains(QStringLiteral("Coup_de_freins")));
        QCOMPARE(review.lookups, 0);
        QCOMPARE(cardtest::readBytes(alphaFile), alphaBefore);
        QVERIFY(T.CP_Rang.value(alpha).isEmpty());
        // The window keeps Alpha, the run having stopped there.
        QCOMPARE(s.window->NoFiche, alpha);
        QVERIFY(editor::WinFiche::instance());
        QVERIFY(s.platform->dialogs.plainMessages.isEmpty());
        QCOMPARE(s.platform->dialogs.boxes.size(), 2); // the mode, the stop and the card not written
        const QString told = s.platform->dialogs.boxes.last().text;
        QVERIFY2(told.contains(QStringLiteral("La revue s'est arrêtée à la fiche « Alpha »")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("2 fiche(s) n'ont pas été passées en revue.")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral(" • Alpha : ")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("est protégé en écriture.")), qPrintable(told));
        editor::WinFiche::instance()->deleteLater();
    }

    // What the user put into the card window during the run is never
    // dropped: when that card's file refuses the write, the failure is told
    // at once, the window keeps the card with the edit and the run stops.
    void reviewStopsAtACardTheUserChanged_data()
    {
        QTest::addColumn<bool>("gps");
        QTest::newRow("GPS review, read-only card file") << true;
        QTest::newRow("plain review, read-only card file") << false;
    }
    void reviewStopsAtACardTheUserChanged()
    {
        QFETCH(bool, gps);
        if (!testCertificates().ok)
            QFAIL(qPrintable(testCertificates().error));
        // The list shows the cards without a rank first: Alpha, Bravo, Charlie.
        QList<Fixture> cards = cardsTheWindowKeeps({"Alpha", "Bravo", "Charlie"}, 3);
        cards[0].rank.clear();
        cards[1].rank.clear();
        Session s(cards);
        QVERIFY(s.start());
        const cards::CardTable& T = s.window->T;
        const int bravo = int(T.CP_NomFich.indexOf(QStringLiteral("Bravo")));
        const QString bravoFile = QDir(s.db()).filePath(QStringLiteral("Bravo.txt"));
        const QByteArray bravoBefore = cardtest::readBytes(bravoFile);
        std::unique_ptr<SharedFolder> none;
        QVERIFY(refuseWrites(QStringLiteral("readonly"), bravoFile, QString(), none));
        Geocoder geocoder;
        QVERIFY(geocoder.start());
        s.platform->dialogs.boxes.clear();

        s.selectAll();
        s.press({3}, !gps, !gps);
        QVERIFY(s.step() && s.step() && s.step()); // the cards, Alpha, Bravo
        editor::WinFiche* w = editor::WinFiche::instance();
        QVERIFY(w);
        QCOMPARE(s.window->NoFiche, bravo);
        // As the user's typing leaves the notes.
        w->TextAreaNotes()->setPlainText(QStringLiteral("Rappeler lundi"));
        QVERIFY(s.step());
        QVERIFY(!s.step());
        QVERIFY(s.idle());
        QVERIFY(s.platform->sounds.played.contains(QStringLiteral("Coup_de_freins")));
        QCOMPARE(editor::WinFiche::instance(), w);
        QCOMPARE(s.window->NoFiche, bravo);
        QCOMPARE(w->TextNotes(), QStringLiteral("Rappeler lundi"));
        QCOMPARE(cardtest::readBytes(bravoFile), bravoBefore);
        QVERIFY(s.platform->dialogs.plainMessages.isEmpty());
        QCOMPARE(s.platform->dialogs.boxes.size(), 2); // the mode, the failed write
        const QString told = s.platform->dialogs.boxes.last().text;
        QVERIFY2(told.startsWith(Localisation::Txt_PbEcritFich()), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("« Bravo.txt » est protégé en écriture.")), qPrintable(told));
        w->deleteLater();
    }
};

MEROVANT_TEST(TestBatchRun)
#include "tst_batchrun.moc"
