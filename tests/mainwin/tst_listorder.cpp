// The card list's French order and the single-copy refusal.
#include "TestRegistry.h"
#include "TestSupport.h"
#include "core/Localisation.h"
#include "mainwin/CardListModel.h"
#include "mainwin/SingleCopy.h"
#include "mainwin/WinMain.h"

#include <QHeaderView>
#include <QLockFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace mainwin;

// Qt Test cases for the card list's collation of names, the header's sort indicator, and the
// refusal to start while another copy holds the lock file.
class TestListOrder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Accents and letter case decide only between names otherwise equal;
    // numbers inside names are read as numbers.
    void frenchOrder()
    {
        const QStringList names{"Saint-Étienne", "Zoé", "Évry", "Lot 10", "evry", "Lot 2", "zebre", "Ecole"};
        QList<CardListModel::Row> rows;
        for (int i = 0; i < names.size(); ++i) {
            CardListModel::Row r;
            // Column 2 holds the name sorted on; column 9 gets the input position, so every row
            // stays distinct.
            r[2] = names.at(i);
            r[9] = QString::number(i);
            rows << r;
        }
        // One key: column 2, ascending.
        CardListModel::SortRows(rows, {{2, true}});
        QStringList got;
        for (const auto& r : rows)
            got << r[2];
        // Accents and case count only after the letters tie: "Ecole" < "evry" < "Évry". Digits
        // compare as numbers, so "Lot 2" comes before "Lot 10".
        QCOMPARE(got, (QStringList{"Ecole", "evry", "Évry", "Lot 2", "Lot 10", "Saint-Étienne", "zebre", "Zoé"}));
    }

    void sortIndicatorFollowsTheFirstKey()
    {
        CardListModel model;
        QTableView view;
        view.setModel(&model);
        // Of the two keys given, the header is expected to show only the first: column 4,
        // descending.
        ShowSortIndicator(view.horizontalHeader(), {{4, false}, {2, true}});
        QVERIFY(view.horizontalHeader()->isSortIndicatorShown());
        QCOMPARE(view.horizontalHeader()->sortIndicatorSection(), 4);
        QCOMPARE(view.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    // A second copy is refused with the stop box and builds no window.
    void secondCopyRefusedBeforeAnyWindow()
    {
        // The test platform records dialog boxes and beeps in place of showing or playing them.
        auto& platform = merovant_test::installTestPlatform();
        QTemporaryDir tmp;
        const QString lockPath = tmp.filePath(QStringLiteral("MerovantMutex.lock"));
        // With no lock held, neither check sees a copy and no box appears.
        QVERIFY(!OtherCopyRunning(lockPath));
        QVERIFY(!RefuseSecondCopy(lockPath));
        QVERIFY(platform.dialogs.boxes.isEmpty());

        // The test's own lock stands for the running copy; tryLock(0) does not wait.
        QLockFile first(lockPath);
        QVERIFY(first.tryLock(0));
        QVERIFY(OtherCopyRunning(lockPath));
        QVERIFY(RefuseSecondCopy(lockPath));
        QCOMPARE(platform.dialogs.boxes.size(), 1);
        QCOMPARE(platform.dialogs.boxes[0].text, Localisation::Txt_CopiAppliDejaExe());
        QCOMPARE(platform.dialogs.boxes[0].action, Localisation::Btn_Quit());
        QCOMPARE(platform.dialogs.boxes[0].icon, platform::DialogIcon::Stop);
        QCOMPARE(platform.sounds.beeps, 1);
        // The refusal happens before any main window exists.
        QCOMPARE(WinMain::instance(), nullptr);
        first.unlock();
        // Once the lock is released, the same path reads as free again.
        QVERIFY(!OtherCopyRunning(lockPath));
    }
};

MEROVANT_TEST(TestListOrder)
#include "tst_listorder.moc"
