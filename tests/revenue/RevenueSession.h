#pragma once
// The main window with two cards, Alpha (a revenue table for 2026 with its
// total line last) and Beta (none), the revenue window installed, a fixed
// date in March 2026 and a database folder of its own.
#include "../cards/CardFixtures.h"
#include "TestSupport.h"
#include "app/App.h"
#include "core/Fncts.h"
#include "mainwin/WinMain.h"
#include "revenue/WinChiAff.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace revenuetest {

struct Session {
    Session()
    {
        platform = &merovant_test::installTestPlatform();
        platform::Clock::setInstance(&clock);
        clock.current = QDateTime(QDate(2026, 3, 10), QTime(9, 0));
        // Properties are reset to their defaults first, so only the three values set below differ
        // from them, whatever an earlier test left behind.
        AppProps() = AppProperties();
        AppProps().MasqValNul = true;
        AppProps().PosTotChiAff = 2;
        // The database folder sits inside tmp, so it disappears together with the temporary
        // directory.
        db = tmp.filePath(QStringLiteral("BdD"));
        QDir().mkpath(db);
        AppProps().DossBdD = db;
        window = std::make_unique<mainwin::WinMain>(
            mainwin::WinMain::Options{tmp.filePath(QStringLiteral("MerovantMutex.lock")), [] {}, false});
        cardtest::CardValues a;
        a.nomFich = "Alpha";
        a.etsNom = "\tAlpha SA";
        a.chiAff = "2026-1\t1 000\t500\nConseil\t1 000\t500";
        cardtest::appendCard(window->T, a);
        cardtest::CardValues b;
        b.nomFich = "Beta";
        b.etsNom = "\tBeta";
        cardtest::appendCard(window->T, b);
        window->AnneeCAlist = 2026;
        window->ModifLignCP(true, 0, 0);
        window->ModifLignCP(true, 1, 1);
        revenue::InstallRevenueWindow(*window);
        Fncts::DrapMenu = true;
    }
    ~Session()
    {
        if (revenue::WinChiAff* w = revenue::WinChiAff::instance()) {
            Fncts::DrapMenu = true;
            w->close();
        }
        // The window is released before the clock instance is cleared, so it never outlives the
        // fake clock that was registered for it.
        window.reset();
        platform::Clock::setInstance(nullptr);
        Fncts::ResetFlags();
        AppProps() = AppProperties();
    }

    revenue::WinChiAff* open(int row)
    {
        window->OuvrChiAff(row, false, true);
        revenue::WinChiAff* w = revenue::WinChiAff::instance();
        // A window that opens but is never exposed is reported as nullptr, so callers see one
        // failure value; when no window opened, w is already null.
        if (w && !QTest::qWaitForWindowExposed(w))
            return nullptr;
        return w;
    }
    QString revenueFile(const QString& card) const
    {
        // For card "Alpha" this gives db + "/@@_ChiAff/Alpha_$.txt".
        return db + QStringLiteral("/@@_ChiAff/") + card + QStringLiteral("_$.txt");
    }
    QStringList listCells(int row) const
    {
        return {window->listModel().Cell(row, 6), window->listModel().Cell(row, 7)};
    }

    // Declared first, so it is destroyed last, after window and the other members.
    QTemporaryDir tmp;
    QString db;
    platform::FakeClock clock;
    merovant_test::TestPlatform* platform = nullptr;
    std::unique_ptr<mainwin::WinMain> window;
};

} // namespace revenuetest
