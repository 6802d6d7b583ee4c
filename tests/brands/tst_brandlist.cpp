// The brands window's rows: choosing a card's brands, the tick rules, typed
// names, the access-file cell, adding and deleting rows, and the validation
// that saves the list.
#include "../cards/CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "brands/BrandList.h"
#include "cards/TextFiles.h"
#include "core/FolderItems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace brands;

namespace {
// B is the entry that stands for the base brand in a table, and J is the separator between names
// in a card's brand string. The expected strings below are built from these two values.
const QString B = kMarqueBase;
const QString J = kSepMarques;
} // namespace

// Each test row starts from init(), so it gets a fresh temporary folder, a fresh database folder
// and an empty m_enabled. m_enabled collects every call the list makes to its delete-button
// callback, so a test can check both the state at opening and the latest state.
class BrandListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    // The database folder created under the temporary folder. A save that changes the list writes
    // its file below it.
    QString m_db;
    QList<bool> m_enabled; // what the delete button was told

    // The test platform installed in init() records sounds, message boxes, file choosers and
    // revealed files instead of showing them. The tests read those records back.
    merovant_test::TestPlatform& fakes() { return merovant_test::testPlatform(); }
    // Where a save writes the list. The choosing test checks that this file does not exist after
    // an OK that changed nothing.
    QString listFile() const { return QDir(m_db).filePath(QStringLiteral("@@_Settings/ListeMarques.txt")); }
    // Creates an empty file so a path cell points at something present, and returns its full path.
    QString existing(const QString& name)
    {
        const QString p = m_tmp->filePath(name);
        cardtest::writeBytes(p, {});
        return p;
    }
    // With no files given, each name gets an empty path so the two lists keep the same length. For
    // example, three names give three empty paths.
    static BrandTable table(const QStringList& names, const QStringList& files = {})
    {
        BrandTable t;
        t.TabMarques = names;
        t.TabMarqFich = files.isEmpty() ? QStringList(names.size()) : files;
        return t;
    }
    // The callback is set before Fill, so the enable call made while filling is recorded in
    // m_enabled.
    BrandList filled(const BrandTable& t, const QString& card)
    {
        BrandList l;
        l.LocEnabBoutons = [this](bool on) { m_enabled << on; };
        l.Fill(t, card);
        return l;
    }
    // Row ticks in row order, for comparing with a whole expected list at once.
    static QList<bool> ticks(const BrandList& l)
    {
        QList<bool> t;
        for (const BrandRow& r : l.rows)
            t << r.tick;
        return t;
    }
    // Row names in row order. deletingRows overwrites the first one before comparing.
    static QStringList names(const BrandList& l)
    {
        QStringList n;
        for (const BrandRow& r : l.rows)
            n << r.name;
        return n;
    }

private Q_SLOTS:
    // Reinstalling the fake platform before every test row resets the recorded beeps, boxes and
    // choosers, so counts like "exactly one beep" hold per row.
    void init()
    {
        merovant_test::installTestPlatform();
        m_tmp = std::make_unique<QTemporaryDir>();
        m_db = m_tmp->filePath(QStringLiteral("Base"));
        QVERIFY(QDir().mkpath(m_db));
        m_enabled.clear();
    }

    // Ticks at opening, the result after Cancel and after an unchanged OK.
    void choosing_data()
    {
        // Each data row gives the table, the card's brand string, the expected ticks in table
        // order (B, Acme, Zeta, /Bio) and the string an unchanged OK returns.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QList<bool>>("ticks");
        QTest::addColumn<QString>("afterOk");
        const QStringList t{B, "Acme", "Zeta", "/Bio"};
        // A ticked brand also ticks the base row, so one brand gives {true, true, …}, and OK puts
        // the marker first: B + J + "Acme".
        QTest::newRow("one brand") << t << "Acme" << QList<bool>{true, true, false, false} << B + J + "Acme";
        // A qualification alone leaves the base row unticked, and OK returns just "/Bio".
        QTest::newRow("a qualification only") << t << "/Bio" << QList<bool>{false, false, false, true} << "/Bio";
        QTest::newRow("the marker only") << t << B << QList<bool>{true, false, false, false} << B;
        // "Gone" matches no row, so only the marker's tick survives and OK drops the unknown name.
        QTest::newRow("a name no entry bears") << t << B + J + "Gone" << QList<bool>{true, false, false, false} << B;
        // Matching ignores letter case, but OK writes the table's own spelling, "Acme".
        QTest::newRow("other letter case") << t << "ACME" << QList<bool>{true, true, false, false} << B + J + "Acme";
        QTest::newRow("empty string") << t << "" << QList<bool>{false, false, false, false} << "";
        // A lone slash ticks nothing, and OK gives back an empty string rather than the slash.
        QTest::newRow("the import's slash") << t << "/" << QList<bool>{false, false, false, false} << "";
        QTest::newRow("brand and qualification")
            << t << "Zeta" + J + "/Bio" << QList<bool>{true, false, true, true} << B + J + "Zeta" + J + "/Bio";
    }
    void choosing()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, card);
        QFETCH(QList<bool>, ticks);
        QFETCH(QString, afterOk);
        BrandTable t = table(entries);
        // The list is filled twice from the same table, so the Cancel check and the OK check both
        // start from the opening state.
        BrandList cancelled = filled(t, card);
        QCOMPARE(BrandListTest::ticks(cancelled), ticks);
        // In every data row the first row shows the fixed base label, whatever the card string
        // holds.
        QCOMPARE(cancelled.rows.first().name, QStringLiteral("⊂  ⊃ Marque de base"));
        QCOMPARE(cancelled.Result(), card); // Cancel gives the string back as it came

        BrandList ok = filled(t, card);
        bool told = false;
        // The listener is set only after filling, so told can only record a call made by Validate.
        t.listChanged = [&] { told = true; };
        // Validate returns false when the list itself did not change. In that case nothing is
        // announced, no list file is written and no sound plays.
        QVERIFY(!ok.Validate(t, m_db));
        QCOMPARE(ok.Result(), afterOk);
        QCOMPARE(t.TabMarques, entries);
        QVERIFY(!told);
        QVERIFY(!QFile::exists(listFile()));
        QVERIFY(fakes().sounds.played.isEmpty());
    }

    // Rows follow table order here: row 0 is Acme, row 1 is the base, row 2 is /Bio.
    void markerAddedWhenTheBaseRowIsUnticked()
    {
        BrandTable t = table({"Acme", B, "/Bio"});
        BrandList l = filled(t, "Acme" + J + "/Bio");
        // Unticking the base row runs the rule that clears every brand but keeps qualifications.
        l.rows[1].tick = false;
        l.TickChanged(1, false); // clears the brands, keeps the qualification
        QCOMPARE(ticks(l), (QList<bool>{false, false, true}));
        // Acme's tick is set directly, without TickChanged, so the base row stays unticked.
        // Validate still puts the marker first because a brand is ticked.
        l.rows[0].tick = true;
        l.Validate(t, m_db);
        QCOMPARE(l.Result(), B + J + "Acme" + J + "/Bio");
    }

    void deleteButtonAtOpening()
    {
        // The base row alone cannot be deleted, so the button is enabled only when another row
        // exists: first true, then false.
        filled(table({B, "Acme"}), "");
        filled(table({B}), "");
        QCOMPARE(m_enabled, (QList<bool>{true, false}));
    }

    void missingFilesAndWhereTheChooserOpens()
    {
        const QString a = existing("a.txt"), c = existing("c.txt");
        const QString gone = m_tmp->filePath("gone.txt");
        // The rows are: base, A (file present), Gone (file missing), C (file present) and None (no
        // file).
        BrandList l = filled(table({B, "A", "Gone", "C", "None"}, {"", a, gone, c, ""}), "");
        // A missing file's path is still shown, in the AbsPath_f form, and its row is set in
        // italics.
        QCOMPARE(l.rows[2].path, Fncts::AbsPath_f(gone, true));
        QVERIFY(l.rows[2].italic && !l.rows[1].italic);
        // TpDerElt holds c, the later of the two present files. The chooser opens in that file's
        // folder.
        QCOMPARE(l.TpDerElt, c);
        // Row 4 has no file, so pressing its cell opens the chooser.
        l.PathPressed(4, false);
        QCOMPARE(fakes().dialogs.choosers.size(), 1);
        QCOMPARE(fakes().dialogs.choosers.first().startFolder, m_tmp->path());
        QCOMPARE(fakes().dialogs.choosers.first().title, QStringLiteral("Sélectionner un fichier :"));

        // Alt: a missing file beeps, an existing one is shown.
        l.PathPressed(2, true);
        QCOMPARE(fakes().sounds.beeps, 1);
        l.PathPressed(1, true);
        QCOMPARE(fakes().desktop.revealed.size(), 1);

        // Choosing a file for the italic row sets it upright.
        fakes().dialogs.paths = {c};
        l.PathPressed(2, false);
        QVERIFY(!l.rows[2].italic);
        // TabTpMarqFich is indexed by the row's entry number, not by the row's position.
        QCOMPARE(l.TabTpMarqFich[l.rows[2].entry], c);
    }

    // A stored access path comes back from a restart as it was written, is
    // shown (in italics when no file is there) and is written back by the next
    // save that changes the list.
    void storedPathSurvivesARestart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("italic");
        // The folder does not exist, so the row shows the path in italics and keeps it unchanged.
        QTest::newRow("folder missing at start-up") << "share/sub/x.htpasswd" << true;
        // The link exists, so the row is upright, and it shows the link's path rather than the
        // link's target.
        QTest::newRow("link to an access file") << "link.htpasswd" << false;
    }
    void storedPathSurvivesARestart()
    {
        QFETCH(QString, name);
        QFETCH(bool, italic);
        // The link is created in both data rows; only the second row reads it.
        QVERIFY(QFile::link(existing("target.htpasswd"), m_tmp->filePath("link.htpasswd")));
        const QString path = m_tmp->filePath(name);
        QVERIFY(QDir().mkpath(QFileInfo(listFile()).path()));
        // The list file is written with Acme first and the base line second, carrying the path
        // under test.
        QVERIFY(cardtest::writeBytes(listFile(), QStringLiteral("Acme \t %1\n⊂  ⊃ Marque de base \t \n").arg(path).toUtf8()));
        BrandTable t;
        // Reports from the reader are ignored; this test checks only the table it fills.
        LireMarques(t, m_db, [](const QString&) {});
        QCOMPARE(t.TabMarqFich, (QStringList{path, ""}));
        BrandList l = filled(t, "");
        QCOMPARE(l.rows[0].path, path);
        QCOMPARE(l.rows[0].italic, italic);
        // Adding a named row makes the list changed, so Validate writes the file. The expected
        // text shows that the stored path is written back verbatim.
        const int added = l.AddRow();
        l.rows[added].name = QStringLiteral("New");
        QVERIFY(l.Validate(t, m_db));
        QCOMPARE(QString::fromUtf8(cardtest::readBytes(listFile())),
                 QStringLiteral("Acme \t %1\n⊂  ⊃ Marque de base \t \nNew \t \n").arg(path));
    }

    // Two entries may not share an access file; on Linux paths that differ only
    // in letter case are two files, and both entries keep theirs.
    void pathsInOtherLetterCaseAreTwoFiles()
    {
        const QString lower = existing("acces.txt"), upper = existing("ACCES.txt");
        BrandTable t = table({B, "A", "Z"}, {"", lower, upper});
        BrandList l = filled(t, "");
        // The shared-file check treats the two names, which differ only in case, as separate
        // files. No box appears, and both entries keep their paths.
        l.Validate(t, m_db);
        QCOMPARE(t.TabMarqFich, (QStringList{"", lower, upper}));
        QVERIFY(fakes().dialogs.boxes.isEmpty());
    }

    void cancelledChooserOffersToRemoveTheFile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("removed");
        // Answer 1 picks "Ne pas supprimer" and keeps the file. Answer 2 removes it.
        QTest::newRow("Ne pas supprimer") << 1 << false;
        QTest::newRow("Supprimer") << 2 << true;
    }
    void cancelledChooserOffersToRemoveTheFile()
    {
        QFETCH(int, answer);
        QFETCH(bool, removed);
        const QString a = existing("a.txt");
        BrandList l = filled(table({B, "A", "None"}, {"", a, ""}), "");
        // No chooser result is queued, so the chooser returns nothing. A row without a file then
        // asks no question.
        l.PathPressed(2, false); // no file: the chooser cancelled, nothing asked
        QVERIFY(fakes().dialogs.boxes.isEmpty());
        fakes().dialogs.answers = {answer};
        // Row 1 already has a file, so a cancelled chooser there beeps and asks whether to remove
        // the file.
        l.PathPressed(1, false);
        QCOMPARE(fakes().dialogs.boxes.size(), 1);
        QCOMPARE(fakes().dialogs.boxes.first().action, QStringLiteral("Ne pas supprimer"));
        QCOMPARE(fakes().sounds.beeps, 1);
        QCOMPARE(l.rows[1].path.isEmpty(), removed);
        // Both the shown path and the entry's stored file are cleared together, or both kept
        // together.
        QCOMPARE(l.TabTpMarqFich[1].isEmpty(), removed);
    }

    void outOfRangeEntryIsAnInternalError()
    {
        BrandList l = filled(table({B, "A"}), "");
        // Entry 7 lies outside a two-entry table.
        l.rows[1].entry = 7;
        // The press shows one plain message and never reaches the chooser.
        l.PathPressed(1, false);
        QCOMPARE(fakes().dialogs.plainMessages.size(), 1);
        QVERIFY(fakes().dialogs.choosers.isEmpty());
    }

    void tickRules_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QList<bool>>("before");
        QTest::addColumn<QList<bool>>("after");
        // Rows: base, brand A, qualification /Q, brand B.
        QTest::newRow("base with Shift ticks every brand")
            << 0 << true << true << QList<bool>{false, false, false, false} << QList<bool>{true, true, false, true};
        QTest::newRow("base without Shift") << 0 << true << false << QList<bool>{false, false, false, false}
                                            << QList<bool>{true, false, false, false};
        // Clearing the base row clears the brands A and B, while /Q keeps its tick.
        QTest::newRow("base cleared clears the brands")
            << 0 << false << false << QList<bool>{true, true, true, true} << QList<bool>{false, false, true, false};
        QTest::newRow("a brand ticks the base") << 1 << true << false << QList<bool>{false, false, false, false}
                                                << QList<bool>{true, true, false, false};
        // Unticking a brand leaves the base row ticked.
        QTest::newRow("a brand cleared keeps the base")
            << 1 << false << false << QList<bool>{true, true, false, false} << QList<bool>{true, false, false, false};
        QTest::newRow("a qualification changes nothing else")
            << 2 << true << true << QList<bool>{false, false, false, false} << QList<bool>{false, false, true, false};
    }
    void tickRules()
    {
        QFETCH(int, row);
        QFETCH(bool, tick);
        QFETCH(bool, shift);
        QFETCH(QList<bool>, before);
        QFETCH(QList<bool>, after);
        BrandList l = filled(table({B, "A", "/Q", "B"}), "");
        // The starting ticks are set directly without TickChanged; only the change on the chosen
        // row goes through the rules.
        for (int i = 0; i < before.size(); ++i)
            l.rows[i].tick = before[i];
        l.rows[row].tick = tick;
        l.TickChanged(row, shift);
        QCOMPARE(ticks(l), after);
    }

    // The cleaning rules themselves are the brand table's (tst_brandtable).
    void typedNames_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("beeps");
        // A beep is expected whenever cleaning alters what was typed; already-clean text gives no
        // beep.
        QTest::newRow("blanks squashed") << 1 << "  Acme  Corp " << "Acme Corp" << 1;
        QTest::newRow("a lone slash") << 1 << "/" << "" << 1;
        QTest::newRow("already clean") << 1 << "Acme" << "Acme" << 0;
        // The base row's label cannot be renamed: the label is put back and the list beeps.
        QTest::newRow("base label typed over") << 0 << "Autre" << "⊂  ⊃ Marque de base" << 1;
        // A change of letter case alone on the base label is kept, without a beep.
        QTest::newRow("base label in other case") << 0 << "⊂  ⊃ MARQUE DE BASE" << "⊂  ⊃ MARQUE DE BASE" << 0;
    }
    void typedNames()
    {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(int, beeps);
        BrandList l = filled(table({B, "Old"}), "");
        // EditBegins records the text before editing, so NameEdited can restore it for the base
        // row.
        l.EditBegins(l.rows[row].name);
        l.rows[row].name = typed;
        // NameEdited returns true exactly when it changed the typed text, which is also when it
        // beeps.
        QCOMPARE(l.NameEdited(row), beeps > 0);
        QCOMPARE(l.rows[row].name, kept);
        QCOMPARE(fakes().sounds.beeps, beeps);
    }

    void addingRows()
    {
        BrandList l = filled(table({B}), "");
        // AddRow returns the new row's index. The new row starts ticked, and the base row is
        // ticked with it.
        QCOMPARE(l.AddRow(), 1);
        QCOMPARE(ticks(l), (QList<bool>{true, true}));
        QCOMPARE(l.rows[1].entry, 1);
        // Delete was disabled at opening, with only the base row, and is enabled once a second row
        // exists.
        QCOMPARE(m_enabled, (QList<bool>{false, true}));
        // Indexes only grow: after a removal the next row gets a new one.
        l.rows[1].selected = true;
        l.DeleteSelected();
        QCOMPARE(l.rows.size(), 1);
        QCOMPARE(m_enabled.last(), false);
        // The new row takes row position 1 again, but its entry is 2, not 1.
        QCOMPARE(l.AddRow(), 1);
        QCOMPARE(l.rows[1].entry, 2);
        // The deleted entry's slot stays in TabTpMarqFich, so the file table grows to 3.
        QCOMPARE(l.TabTpMarqFich.size(), 3);
    }

    void deletingRows_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("newSelection");
        QTest::addColumn<int>("notices");
        // Removing b and d leaves four rows. The selection moves to e, which is now row 3.
        QTest::newRow("rows 2 and 4 of six") << QList<int>{2, 4} << QStringList{"base", "a", "c", "e"} << 3 << 0;
        // When the last row goes, the selection moves to the new last row, 4.
        QTest::newRow("the last row") << QList<int>{5} << QStringList{"base", "a", "b", "c", "d"} << 4 << 0;
        // With nothing selected, one notice box appears, no sound plays and no row is selected.
        QTest::newRow("nothing selected") << QList<int>{} << QStringList{"base", "a", "b", "c", "d", "e"} << -1 << 1;
        // The base row is never deleted. Selecting it alone gives a notice, and it stays selected.
        QTest::newRow("the base row alone") << QList<int>{0} << QStringList{"base", "a", "b", "c", "d", "e"} << 0 << 1;
        // Every row but the base goes. A notice still appears, because the base was among the
        // selected rows.
        QTest::newRow("every row") << QList<int>{0, 1, 2, 3, 4, 5} << QStringList{"base"} << 0 << 1;
    }
    void deletingRows()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, left);
        QFETCH(int, newSelection);
        QFETCH(int, notices);
        BrandList l = filled(table({B, "a", "b", "c", "d", "e"}), "");
        for (int r : selected)
            l.rows[r].selected = true;
        l.DeleteSelected();
        QStringList n = names(l);
        // The first row's label is replaced with "base" so the expected lists need not spell the
        // label.
        n[0] = QStringLiteral("base");
        QCOMPARE(n, left);
        QCOMPARE(fakes().dialogs.boxes.size(), notices);
        // The "Whit" sound plays once whenever at least one row was removed.
        QCOMPARE(fakes().sounds.played.count(QStringLiteral("Whit")), left.size() < 6 ? 1 : 0);
        if (newSelection >= 0)
            QVERIFY(l.rows[newSelection].selected);
        // The delete button's last state says whether any row besides the base remains.
        QCOMPARE(m_enabled.last(), left.size() > 1);
    }

    void movedRowKeepsItsFile()
    {
        const QString a = existing("a.txt");
        BrandTable t = table({B, "A", "Z"}, {"", a, ""});
        BrandList l = filled(t, "");
        // Moving row 1 below row 2 also moves its file, so after the save "A" keeps a.txt at its
        // new place.
        l.MoveRow(1, 2);
        l.Validate(t, m_db);
        QCOMPARE(t.TabMarques, (QStringList{B, "Z", "A"}));
        QCOMPARE(t.TabMarqFich, (QStringList{"", "", a}));
    }

    void validationDropsAndTells()
    {
        const QString f = existing("f.txt");
        const QString p = Fncts::AbsPath_f(f, true);
        // Brand1 and the base share file f. Brand2, Brand3 and Brand4 start with no file.
        BrandTable t = table({"Brand1", B, "Brand2", "Brand3", "Brand4"}, {f, f, "", "", ""});
        BrandList l = filled(t, "");
        l.rows[2].name.clear();            // emptied
        l.rows[3].name = QStringLiteral("BRAND1"); // duplicate in other case
        // Row 4 is pointed at the same file as the base, both in the shown cell and in the stored
        // table.
        l.rows[4].path = p;                 // same file as the base
        l.TabTpMarqFich[4] = f;
        l.AddRow();
        l.rows[5].name = QStringLiteral("Brand5");
        l.rows[5].path = p;
        l.TabTpMarqFich[5] = f;
        bool told = false;
        t.listChanged = [&] { told = true; };
        QVERIFY(l.Validate(t, m_db));
        QVERIFY(told);
        QCOMPARE(t.TabMarques, (QStringList{"Brand1", B, "Brand4", "Brand5"}));
        // Every other entry that claimed f loses it; the base keeps it.
        QCOMPARE(t.TabMarqFich, (QStringList{"", f, "", ""})); // the base keeps the shared file
        QCOMPARE(fakes().dialogs.boxes.size(), 1);
        const QString eol = platform::platformEol();
        // After its first line, the box lists one bullet per dropped name or lost file: the
        // emptied name, the duplicate "BRAND1", and the three entries that lost the shared file.
        QCOMPARE(fakes().dialogs.boxes.first().text.section(eol, 1),
                 QStringLiteral(" • \t%1 • BRAND1%1 • Brand1%1 • Brand4%1 • Brand5").arg(eol));
        // The saved text writes the base's file in its AbsPath_f form. Dropped rows are absent,
        // and the remaining rows keep their order.
        QCOMPARE(QString::fromUtf8(cardtest::readBytes(listFile())),
                 QStringLiteral("Brand1 \t \n⊂  ⊃ Marque de base \t %1\nBrand4 \t \nBrand5 \t \n").arg(p));
        QVERIFY(fakes().sounds.played.contains(QStringLiteral("Msg")));
        // Only the added row was ticked, and that brand brings the marker in front of it.
        QCOMPARE(l.Result(), B + J + "Brand5"); // the added row was ticked, so the base was too
    }

    void letterCaseAloneRewritesTheFile()
    {
        BrandTable t = table({B, "acme"});
        BrandList l = filled(t, "");
        // Only the letter case changes, yet Validate counts it as a change and rewrites the list
        // file.
        l.rows[1].name = QStringLiteral("Acme");
        QVERIFY(l.Validate(t, m_db));
        QCOMPARE(QString::fromUtf8(cardtest::readBytes(listFile())),
                 QStringLiteral("⊂  ⊃ Marque de base \t \nAcme \t \n"));
    }

    void missingDatabaseFolderIsTold()
    {
        BrandTable t = table({B});
        BrandList l = filled(t, "");
        l.AddRow();
        l.rows[1].name = QStringLiteral("New");
        // Writing fails because the folder is absent. Validate still returns true, the new table
        // stays in memory and one box tells the user.
        QVERIFY(l.Validate(t, m_tmp->filePath("NoSuchBase")));
        QCOMPARE(t.TabMarques, (QStringList{B, "New"})); // kept in memory
        QCOMPARE(fakes().dialogs.boxes.size(), 1);
    }

    // A brand list file this user may not write is left as it is, and the
    // box says it refused.
    void readOnlyListFileIsToldAndKept()
    {
        BrandTable t = table({B, "acme"});
        BrandList l = filled(t, "");
        QVERIFY(QDir().mkpath(QFileInfo(listFile()).path()));
        QVERIFY(cardtest::writeBytes(listFile(), "⊂  ⊃ Marque de base \t \nacme \t \n"));
        // The file is made readable by its owner only, so the save cannot open it for writing.
        QVERIFY(QFile::setPermissions(listFile(), QFileDevice::ReadOwner));
        const QByteArray before = cardtest::readBytes(listFile());
        l.rows[1].name = QStringLiteral("Acme");
        QVERIFY(l.Validate(t, m_db));
        // The file's bytes are unchanged, even though the table in memory now holds "Acme".
        QCOMPARE(cardtest::readBytes(listFile()), before);
        QCOMPARE(fakes().dialogs.boxes.size(), 1);
        QVERIFY2(fakes().dialogs.boxes.first().text.contains(
                     QStringLiteral("« ListeMarques.txt » est protégé en écriture.")),
                 qPrintable(fakes().dialogs.boxes.first().text));
    }
};

MEROVANT_TEST(BrandListTest)
#include "tst_brandlist.moc"
