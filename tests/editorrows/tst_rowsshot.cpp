#include "RowsFixture.h"
#include "TestRegistry.h"

#include <QTest>

using rows_test::RowsWindow;

// A card's two lists as a user sees them: three establishments (the second with
// a changed address) and five persons. With MEROVANT_ROWS_SHOT set, the window
// is saved there as a picture to look at.
class RowsShowcaseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        merovant_test::installTestPlatform();
        AppProps() = AppProperties();
        AppProps().NoFormDate = 1;
    }

    void threeEstablishmentsFivePersons()
    {
        RowsWindow w;
        QVERIFY(w.exposed());
        w.loadEts({{"Durand & Fils", "12 rue de la Paix", "Bât. B", "75002", "Paris", "France", "48.86900,2.33100"},
                   {"Durand Lyon", "4 quai Perrache", "", "69002", "Lyon", "France", "45.74900,4.82700"},
                   {"Durand Sud", "1 La Canebière", "", "13001", "Marseille", "France", ""}});
        w.loadPers({{"DG", "Jean", "Durand", "01 23 45 67 89", "06 11 22 33 44", "jean@durand.fr"},
                    {"Achats", "Anne", "Martin", "01 23 45 67 80", "", "anne@durand.fr"},
                    {"Compta", "Paul", "Roy", "", "06 98 76 54 32", "§paul@durand.fr"},
                    {"RH", "Hélène", "Noir", "", "", "helene@durand.fr"},
                    {"", "Lise", "Blanc", "", "", ""}},
                   {QDateTime(QDate(1965, 3, 12), QTime(12, 0)), QDateTime(), QDateTime(QDate(1980, 7, 1), QTime(12, 0)),
                    QDateTime(), QDateTime()});
        RowsWindow::type(*w.ets, 1, 1, "6 quai Perrache");
        w.ets->EndEditing();
        w.pers->list()->setRowSelected(1, true);
        w.pers->list()->setRowSelected(3, true);
        QCOMPARE(w.ets->cell(1, 7).left(1), QString("c"));
        // Every visible column is wide enough to be seen; the hidden ones are not.
        for (int c = 0; c <= 6; ++c)
            QVERIFY(w.ets->list()->columnWidth(c) >= 10);
        for (int c = 0; c <= 6; ++c)
            QVERIFY(w.pers->list()->columnWidth(c) >= 10);
        const QString path = qEnvironmentVariable("MEROVANT_ROWS_SHOT");
        if (!path.isEmpty())
            QVERIFY(w.window->grab().save(path));
    }
};

MEROVANT_TEST(RowsShowcaseTest)
#include "tst_rowsshot.moc"
