/*
 * Checks Fncts::DeletionWalk against scripted answers: each table row queues dialog answers and
 * Shift states, runs the walk over named rows, and compares the rows deleted, the questions and
 * beeps, the "Whit" sounds and the row left to select. Further tests cover the single box shown
 * when nothing is selected, and a walk whose caller refuses a row or does its own removal.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "core/DeletionWalk.h"
#include "core/Localisation.h"

#include <QTest>

using merovant_test::testPlatform;

// The answers are queued as in the dialog layer: 1 Supprimer, 2 Ne pas supprimer,
// 3 Supprimer tous, 0 none; a negative answer stands for "Ne pas supprimer" with
// Shift held as the box closes.
class TestDeletionWalk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each function and each data row, so queued answers and recorded boxes never
    // carry over.
    void init() { merovant_test::installTestPlatform(); }

    void walk_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("keepOne");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QList<int>>("deleted");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("whits");
        QTest::addColumn<int>("toSelect");

        // Traced: three rows, rows 1 and 2 selected, two "Supprimer" answers; the walk asks about
        // row 2 first, then row 1, deleting both, and row 0, the only one left, is selected.
        QTest::newRow("two deleted one by one") << 3 << QList<int>{1, 2} << true << QList<int>{1, 1}
                                                << QList<int>{2, 1} << 2 << 2 << 0;
        // One "Supprimer tous" covers every later row, so three rows go after a single question;
        // rows 0 and 4 remain and index 1 is expected to be selected.
        QTest::newRow("delete all at the first question") << 5 << QList<int>{1, 2, 3} << true << QList<int>{3}
                                                          << QList<int>{3, 2, 1} << 1 << 1 << 1;
        QTest::newRow("keep then delete") << 5 << QList<int>{1, 3} << true << QList<int>{2, 1} << QList<int>{1}
                                          << 2 << 1 << 1;
        // Shift held while "Ne pas supprimer" closes the first box cancels the walk: nothing
        // deleted, no "Whit", and -1 for no selection.
        QTest::newRow("shift cancels the rest") << 5 << QList<int>{1, 3} << true << QList<int>{-2}
                                                << QList<int>{} << 1 << 0 << -1;
        QTest::newRow("box closed without a button") << 5 << QList<int>{1, 3} << true << QList<int>{0}
                                                     << QList<int>{} << 1 << 0 << -1;
        // With keepOneRow, row 0 is not asked about once row 1 is gone, since deleting it would
        // empty the list: one question only.
        QTest::newRow("one row always stays") << 2 << QList<int>{0, 1} << true << QList<int>{1} << QList<int>{1}
                                              << 1 << 1 << 0;
        QTest::newRow("row 0 may go when others stay") << 2 << QList<int>{0} << true << QList<int>{1}
                                                       << QList<int>{0} << 1 << 1 << 0;
        // Without keepOneRow both rows go and no row is left to select.
        QTest::newRow("every row may go") << 2 << QList<int>{0, 1} << false << QList<int>{3} << QList<int>{1, 0}
                                          << 1 << 1 << -1;
        QTest::newRow("deletions reach the end") << 4 << QList<int>{2, 3} << false << QList<int>{1, 1}
                                                 << QList<int>{3, 2} << 2 << 2 << 1;
    }
    void walk()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, selected);
        QFETCH(bool, keepOne);
        QFETCH(QList<int>, answers);
        QFETCH(QList<int>, deleted);
        QFETCH(int, questions);
        QFETCH(int, whits);
        QFETCH(int, toSelect);
        auto& platform = testPlatform();
        QList<bool> shiftAfter;
        // A negative answer queues its magnitude and marks Shift as down while that box is shown.
        for (int a : answers) {
            platform.dialogs.answers << qAbs(a);
            shiftAfter << (a < 0);
        }
        int asked = 0;
        // whileShown runs once per box, so asked indexes the Shift states; value() gives false
        // past the end.
        platform.dialogs.whileShown = [&] { platform.keys.shiftDown = shiftAfter.value(asked++); };
        QStringList names;
        for (int r = 0; r < rows; ++r)
            names << QString("row%1").arg(r);

        Fncts::DeletionWalkSpec spec;
        spec.question = Localisation::Txt_SurEffEts();
        spec.rowCount = rows;
        // Indices are those of the original list; removing from names keeps them valid only
        // because the expected lists delete from the highest row down.
        spec.isSelected = [&](int r) { return selected.contains(r); };
        spec.explanation = [&](int r) { return names.value(r); };
        spec.deleteRow = [&](int r) {
            names.removeAt(r);
            return true;
        };
        spec.keepOneRow = keepOne;
        const auto result = Fncts::DeletionWalk(spec);

        QCOMPARE(result.deletedRows, deleted);
        QCOMPARE(int(platform.dialogs.boxes.size()), questions);
        // Each question is expected to beep once.
        QCOMPARE(platform.sounds.beeps, questions);
        QCOMPARE(int(platform.sounds.played.count("Whit")), whits);
        QCOMPARE(result.rowToSelect, toSelect);
        QVERIFY(result.anySelected);
        // names shrinks once per reported deletion, which shows deleteRow was called for each.
        QCOMPARE(int(names.size()), rows - int(deleted.size()));
        if (questions > 0) {
            const auto& box = platform.dialogs.boxes.first();
            QCOMPARE(box.action, QString("Supprimer"));
            QCOMPARE(box.cancel, QString("Ne pas supprimer"));
            QCOMPARE(box.alternate, QString("Supprimer tous"));
            QVERIFY(box.text.startsWith(
                QString("Êtes-vous sûr de vouloir supprimer cet établissement ?\nCliquez “Supprimer tous” pour les "
                        "éventuels suivants.\nPresser ⇧ tout en cliquant “Ne pas supprimer” pour tout annuler.")));
            // The first box names the highest selected row, the first one asked about.
            QVERIFY(box.text.endsWith(QString("row%1").arg(selected.last())));
        }
    }

    // Both an empty selection and, with keepOneRow, selecting the only row count as nothing to
    // delete, as does an empty list.
    void nothingSelected_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("selected");
        QTest::newRow("no selection") << 3 << QList<int>{};
        QTest::newRow("single row kept") << 1 << QList<int>{0};
        QTest::newRow("empty list") << 0 << QList<int>{};
    }
    void nothingSelected()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, selected);
        Fncts::DeletionWalkSpec spec;
        spec.question = Localisation::Txt_SurEffEts();
        spec.rowCount = rows;
        spec.isSelected = [&](int r) { return selected.contains(r); };
        spec.keepOneRow = true;
        const auto result = Fncts::DeletionWalk(spec);
        auto& platform = testPlatform();
        QVERIFY(!result.anySelected);
        QVERIFY(result.deletedRows.isEmpty());
        // A single "Ok" box with one beep replaces any question.
        QCOMPARE(platform.sounds.beeps, 1);
        QCOMPARE(int(platform.dialogs.boxes.size()), 1);
        QCOMPARE(platform.dialogs.boxes.first().text, QString("Vous n'avez rien sélectionné."));
        QCOMPARE(platform.dialogs.boxes.first().action, QString("Ok"));
    }

    // A row the caller cannot delete stays; the walk goes on with the answer in force,
    // and the caller may also leave the removal to itself (no deleteRow).
    void refusedAndPlannedDeletions()
    {
        auto& platform = testPlatform();
        // One "Supprimer tous" with all four rows selected; row 2 is refused by deleteRow, left
        // out of the deleted list, and the walk goes on to rows 1 and 0.
        platform.dialogs.answers = {3};
        Fncts::DeletionWalkSpec spec;
        spec.question = Localisation::Txt_SurEffPers();
        spec.rowCount = 4;
        spec.isSelected = [](int) { return true; };
        spec.deleteRow = [](int r) { return r != 2; };
        auto result = Fncts::DeletionWalk(spec);
        QCOMPARE(result.deletedRows, (QList<int>{3, 1, 0}));
        QCOMPARE(int(platform.sounds.played.count("Whit")), 1);
        QCOMPARE(result.rowToSelect, 0);

        platform.dialogs.clear();
        // Answers for rows 3, 2 and 1 in turn: delete, keep, delete.
        platform.dialogs.answers = {1, 2, 1};
        // The spec is reused with the same selection and question; without deleteRow the rows are
        // only reported as deleted.
        spec.deleteRow = nullptr;
        spec.keepOneRow = true;
        result = Fncts::DeletionWalk(spec);
        QCOMPARE(result.deletedRows, (QList<int>{3, 1}));
        QCOMPARE(result.rowToSelect, 1);
    }
};

MEROVANT_TEST(TestDeletionWalk)
#include "tst_deletionwalk.moc"
