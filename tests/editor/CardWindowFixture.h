#pragma once
// The card window on a small database, opened from the main window's list:
// a home folder whose preferences point at a database of a few cards, the main
// window started on it with the card window behind its port.
#include "../cards/CardFixtures.h"
#include "ProgramHome.h"
#include "TestSupport.h"
#include "app/App.h"
#include "core/Fncts.h"
#include "editor/WinFiche.h"
#include "mainwin/WinMain.h"
#include "prefs/PrefsFile.h"

#include <QDir>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace cardwin_test {

using editor::WinFiche;
using mainwin::WinMain;

// "Durand": three establishments (the last without coordinates), five persons
// (two with a birth date), two brands and two reports, written in the order
// day/month/year.
inline void appendDurand(cards::CardTable& t)
{
    t.TabDateNaiss = {QDateTime(QDate(1965, 3, 12), QTime(12, 0)), QDateTime(),
                      QDateTime(QDate(1980, 7, 1), QTime(12, 0)), QDateTime(), QDateTime()};
    cardtest::CardValues v;
    v.nomFich = QStringLiteral("Durand & Fils");
    v.codeClient = QStringLiteral("DU1");
    v.type = QStringLiteral("Cl");
    v.rang = QStringLiteral("4☆");
    v.siteWeb = QStringLiteral("www.durand.fr");
    v.noFormDate = 1;
    v.marque = QStringLiteral("Zénith    Acme");
    v.etsNom = QStringLiteral("\tDurand & Fils\tDurand Lyon\tDurand Sud");
    v.etsRue = QStringLiteral("\t12 rue de la Paix\t4 quai Perrache\t1 La Canebière");
    v.etsRuZip = QStringLiteral("\tBât. B\t\t");
    v.etsCodePost = QStringLiteral("\t75002\t69002\t13001");
    v.etsVille = QStringLiteral("\tParis\tLyon\tMarseille");
    v.etsPays = QStringLiteral("\tFrance\tFrance\tFrance");
    v.etsGps = QStringLiteral("\t48.86900,2.33100\t45.74900,4.82700\t");
    v.persFnct = QStringLiteral("\tDG\tAchats\tCompta\tRH\t");
    v.persPrenom = QStringLiteral("\tJean\tAnne\tPaul\tHélène\tLise");
    v.persNom = QStringLiteral("\tDurand\tMartin\tRoy\tNoir\tBlanc");
    v.persTel = QStringLiteral("\t01 23 45 67 89\t01 23 45 67 80\t\t\t");
    v.persPort = QStringLiteral("\t06 11 22 33 44\t\t06 98 76 54 32\t\t");
    v.persEmail = QStringLiteral("\tjean@durand.fr\tanne@durand.fr\t§paul@durand.fr\thelene@durand.fr\t");
    v.persDateId = QStringLiteral("\t0\t1\t2\t3\t4");
    v.note = QStringLiteral("Client depuis 1998.");
    v.rapport = QStringLiteral("\t12/04/2024 09:30\nDevis envoyé.\n") + QString(50, QLatin1Char('-')) +
                QStringLiteral("\n\t5/03/2024 14:07\nVisite du site.\nAccueil par Jean Durand.\n");
    cardtest::appendCard(t, v);
}


struct Card {
    QString name, code, type, rank, site, id, accessCode;
};
const QList<Card> kCards = {
    {QStringLiteral("Alpha"), QStringLiteral("CL1"), QStringLiteral("Cl"), QStringLiteral("3☆"),
     QStringLiteral("alpha.fr"), QStringLiteral("alpha"), QStringLiteral("pa55")},
    {QStringLiteral("Beta"), QStringLiteral("CL2"), QStringLiteral("Pr"), QStringLiteral("-ⓑ"), QString(), QString(),
     QString()},
    {QStringLiteral("Gamma"), QString(), QStringLiteral("Fr"), QString(), QString(), QString(), QString()},
};

// A home folder with preferences pointing at a database of kCards, the main
// window started on it with the card window behind its port.
class Session {
public:
    ~Session() { window.reset(); }
    QString home() const { return world.home(); }

    // Closes the card window left open by a test (idle again, so that it may close).
    static void closeCardWindow()
    {
        if (WinFiche* w = WinFiche::instance()) {
            Fncts::DrapMenu = true;
            w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // With durand, the database holds the card of appendDurand too.
    bool start(bool durand = false)
    {
        const QString db = world.path(QStringLiteral("BdD"));
        QDir().mkpath(db);
        for (const Card& c : kCards) {
            cards::CardTable t;
            cardtest::CardValues v;
            v.nomFich = c.name;
            v.codeClient = c.code;
            v.type = c.type;
            v.rang = c.rank;
            v.siteWeb = c.site;
            v.accesId = c.id;
            v.accesCd = Fncts::CoDec(c.accessCode, Fncts::CoDecKey(), true, 1);
            v.etsNom = QStringLiteral("\t") + c.name + QStringLiteral(" SA");
            v.etsRue = v.etsRuZip = v.etsCodePost = v.etsVille = v.etsPays = v.etsGps = QStringLiteral("\t");
            cardtest::appendCard(t, v);
            if (!cardtest::writeBytes(QDir(db).filePath(c.name + QStringLiteral(".txt")), t.CreerTxtFiche(0).toUtf8()))
                return false;
        }
        if (durand) {
            cards::CardTable t;
            appendDurand(t);
            const QString name = t.CP_NomFich.first() + QStringLiteral(".txt");
            if (!cardtest::writeBytes(QDir(db).filePath(name), t.CreerTxtFiche(0).toUtf8()))
                return false;
        }
        const QString prefsDir = QDir(Fncts::AppDataFolder()).filePath(Fncts::NomDossPref());
        if (!QDir().mkpath(prefsDir) ||
            !cardtest::writeBytes(QDir(prefsDir).filePath(prefs::kPrefsFileName),
                                  (QStringLiteral("Chemin DossBdD :@: ") + db + QLatin1Char('\n')).toUtf8()))
            return false;
        window = std::make_unique<WinMain>(
            WinMain::Options{world.path(QStringLiteral("lock")), [] {}, false});
        editor::InstallCardWindow(*window);
        window->show();
        return QTest::qWaitForWindowExposed(window.get()) &&
               QTest::qWaitFor([this] { return Fncts::DrapMenu && !window->ProcessEnCours; }, 15000);
    }

    int rowOf(const QString& name) const
    {
        return window->ChLignListBoxCP(int(window->T.CP_NomFich.indexOf(name)), false);
    }
    QString openName() const { return window->T.CP_NomFich.value(window->NoFiche); }

    // Double-clicks the row of the named card, as the user opens a card.
    WinFiche* openByDoubleClick(const QString& name)
    {
        QTableView* view = window->ListboxFichCP();
        const QRect r = view->visualRect(view->model()->index(rowOf(name), 2));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
        WinFiche* w = WinFiche::instance();
        if (w)
            (void)QTest::qWaitForWindowExposed(w);
        return w;
    }

    merovant_test::ProgramHome world;
    merovant_test::TestPlatform* platform = world.platform;
    std::unique_ptr<WinMain> window;
};

} // namespace cardwin_test
