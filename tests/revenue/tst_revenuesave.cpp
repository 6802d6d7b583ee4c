// Saving a revenue table into the card table and the card's revenue file.
#include "RevenueFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "cards/CardTable.h"
#include "core/Localisation.h"
#include "revenue/RevenueSave.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace revenue;
using revenuetest::built;
using revenuetest::lines;

// Each test runs against a fresh temporary "Base" folder and a two-card table, Alpha and Beta.
// Saves go through SauvChiAff for one card, and the checks look at the card table, the revenue
// file, and the sounds and boxes the fake platform recorded.
class RevenueSaveTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_db;
    cards::CardTable m_T;
    // This is a three-line revenue text. Most tests build it with zeros shown and total-line
    // preference 2, which puts its total line after the two designation rows.
    const QString m_example = lines({"2025-2\t1 000\t2 800", "Conseil\t1 000\t500", "Vente\t0\t2 300"});

    merovant_test::TestPlatform& fakes() { return merovant_test::testPlatform(); }
    // The revenue file lives in the @@_ChiAff folder of the database and is named after the card
    // with "_$.txt" appended.
    QString revenueFile() const { return m_db + QStringLiteral("/@@_ChiAff/Alpha_$.txt"); }
    QByteArray fileBytes() const
    {
        QFile f(revenueFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // The revenue folder is created first, because the file cannot be opened for writing without
    // it.
    void writeFile(const QByteArray& bytes)
    {
        QDir().mkpath(m_db + QStringLiteral("/@@_ChiAff"));
        QFile f(revenueFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The card index defaults to 0, which is Alpha. Passing -1 exercises the new-card case.
    SaveOutcome save(RevenueTable& t, qint32 card = 0) { return SauvChiAff(t, m_T, card, m_db); }

private Q_SLOTS:
    // QTest calls this before every test function and before each data row, so every row starts
    // from a new temporary folder and a new two-card table.
    void init()
    {
        merovant_test::installTestPlatform();
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_db = m_tmp->filePath(QStringLiteral("Base"));
        QVERIFY(QDir().mkpath(m_db));
        m_T = cards::CardTable();
        m_T.CP_NomFich = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
        m_T.CP_ChiAff = {QString(), QString()};
        m_T.FinFiches = 1;
    }

    // A changed table is written with one newline added at the end, while the card keeps the text
    // without that newline. The save plays "Msg" once and leaves Beta's text untouched.
    void writesTheFileOnceChanged()
    {
        RevenueTable t = built(m_example, 2025, false, 2);
        QCOMPARE(save(t), SaveOutcome::Written);
        QCOMPARE(fileBytes(), m_example.toUtf8() + '\n');
        QCOMPARE(m_T.CP_ChiAff.at(0), m_example);
        QCOMPARE(fakes().sounds.played, QStringList({"Msg"}));
        QCOMPARE(m_T.CP_ChiAff.at(1), QString());

        // Saving again changes nothing and plays nothing.
        QCOMPARE(save(t), SaveOutcome::Unchanged);
        QCOMPARE(fakes().sounds.played.size(), 1);
    }

    // With zeros hidden, Vente's 0 for the current year is written as an empty field rather than
    // "0".
    void zerosHiddenAreWrittenEmpty()
    {
        RevenueTable t = built(m_example, 2025, true, 2);
        QCOMPARE(save(t), SaveOutcome::Written);
        QCOMPARE(fileBytes(), QByteArray("2025-2\t1 000\t2 800\nConseil\t1 000\t500\nVente\t\t2 300\n"));
    }

    // A table built on the 31st of December keeps the year of its build.
    void theYearIsTheBuildsYear()
    {
        // Alpha already holds the 2025 text, and the table is built in 2026. The text differs from
        // what is stored, so the save writes it.
        m_T.CP_ChiAff[0] = m_example;
        RevenueTable t = built(m_example, 2026, false, 2);
        QCOMPARE(save(t), SaveOutcome::Written);
        // One new empty year is added in front: "2025-2\t1 000\t2 800" becomes "2026-2\t0\t1
        // 000\t2 800".
        QVERIFY(m_T.CP_ChiAff.at(0).startsWith(QStringLiteral("2026-2\t0\t1 000\t2 800\n")));
    }

    void emptiedTableRemovesTheFile_data()
    {
        QTest::addColumn<bool>("fileThere");
        QTest::newRow("file removed") << true;
        QTest::newRow("no file to remove") << false;
    }
    // An emptied table reports Removed and clears the card's text whether or not the file existed,
    // with no box and no beep.
    void emptiedTableRemovesTheFile()
    {
        QFETCH(bool, fileThere);
        m_T.CP_ChiAff[0] = m_example;
        if (fileThere)
            writeFile(m_example.toUtf8() + '\n');
        RevenueTable t = built(QString(), 2025);
        QCOMPARE(save(t), SaveOutcome::Removed);
        QVERIFY(!QFile::exists(revenueFile()));
        QCOMPARE(m_T.CP_ChiAff.at(0), QString());
        QVERIFY(fakes().dialogs.boxes.isEmpty());
        QCOMPARE(fakes().sounds.beeps, 0);
    }

    void newCardStoresNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("beeps");
        QTest::newRow("untouched table") << QString() << 0;
        QTest::newRow("table with amounts") << m_example << 1;
    }
    // For card -1 nothing is stored or created, not even the revenue folder. The save beeps once
    // only when the table holds amounts that would be lost.
    void newCardStoresNothing()
    {
        QFETCH(QString, text);
        QFETCH(int, beeps);
        RevenueTable t = built(text, 2025, false, 2);
        QCOMPARE(save(t, -1), SaveOutcome::NewCard);
        QCOMPARE(fakes().sounds.beeps, beeps);
        QVERIFY(!QFile::exists(m_db + QStringLiteral("/@@_ChiAff")));
        QCOMPARE(m_T.CP_ChiAff, QStringList({QString(), QString()}));
    }

    // A failed write is told, and the card keeps its old text so that the next
    // save tries again.
    void failedWriteLeavesTheTableUnsaved()
    {
        QVERIFY(QDir().mkpath(revenueFile())); // a folder bears the file's name
        RevenueTable t = built(m_example, 2025, false, 2);
        // A failed write plays three beeps and shows one box made of the write-problem text and
        // the reason. The card's text stays empty.
        QCOMPARE(save(t), SaveOutcome::Failed);
        QCOMPARE(m_T.CP_ChiAff.at(0), QString());
        QCOMPARE(fakes().sounds.beeps, 3);
        QVERIFY(fakes().dialogs.plainMessages.isEmpty());
        QCOMPARE(fakes().dialogs.boxes.size(), 1);
        QVERIFY(fakes().dialogs.boxes.first().text.startsWith(Localisation::Txt_PbEcritFich()));
        QVERIFY(fakes().dialogs.boxes.first().text.contains(QStringLiteral("n'est pas un fichier ordinaire")));

        // With the folder removed, the same table saves, because the card's text still differs
        // from it.
        QVERIFY(QDir(revenueFile()).removeRecursively());
        QCOMPARE(save(t), SaveOutcome::Written);
        QCOMPARE(fileBytes(), m_example.toUtf8() + '\n');
    }

    void fullDiskLeavesTheOldFile()
    {
        const QByteArray old = "2024-0\t5\n";
        writeFile(old);
        m_T.CP_ChiAff[0] = QStringLiteral("2024-0\t5");
        // The new text is longer than the 20-byte limit set below, so writing it cannot succeed.
        RevenueTable t = built(QStringLiteral("2025-1\t1\n") + QString(QStringLiteral("x")).repeated(50) +
                                   QStringLiteral("\t1"),
                               2025);
        {
            // The limit lasts only for this block, so the old file is read back afterwards without
            // the limit.
            merovant_test::FileSizeLimit limit(20);
            QCOMPARE(save(t), SaveOutcome::Failed);
        }
        // Neither the old file nor the card's old text is replaced by the failed save.
        QCOMPARE(fileBytes(), old);
        QCOMPARE(m_T.CP_ChiAff.at(0), QStringLiteral("2024-0\t5"));
    }

    void missingDatabaseFolder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("on writing") << QString() << m_example;
        QTest::newRow("on removing") << m_example << QString();
    }
    // Whether the save writes or removes, a vanished database folder gives one beep and one box,
    // the card keeps its stored text, and the database folder is not created again.
    void missingDatabaseFolder()
    {
        QFETCH(QString, stored);
        QFETCH(QString, text);
        m_T.CP_ChiAff[0] = stored;
        QVERIFY(QDir(m_db).removeRecursively());
        RevenueTable t = built(text, 2025, false, 2);
        QCOMPARE(save(t), SaveOutcome::Failed);
        QCOMPARE(m_T.CP_ChiAff.at(0), stored);
        QCOMPARE(fakes().sounds.beeps, 1);
        QCOMPARE(fakes().dialogs.boxes.size(), 1);
        QVERIFY(fakes().dialogs.boxes.first().text.startsWith(
            QStringLiteral("Le dossier contenant la base de données n'est plus accessible")));
        QVERIFY(!QFile::exists(m_db));
    }

    void failedRemovalIsTold()
    {
        m_T.CP_ChiAff[0] = m_example;
        writeFile(m_example.toUtf8() + '\n');
        const QByteArray folder = QFile::encodeName(m_db + QStringLiteral("/@@_ChiAff"));
        // Mode 0555 keeps the folder readable but makes its entries impossible to remove, so
        // deleting the revenue file fails.
        QCOMPARE(::chmod(folder.constData(), 0555), 0);
        RevenueTable t = built(QString(), 2025);
        const SaveOutcome outcome = save(t);
        ::chmod(folder.constData(), 0755);
        QCOMPARE(outcome, SaveOutcome::Failed);
        QVERIFY(QFile::exists(revenueFile()));
        QCOMPARE(m_T.CP_ChiAff.at(0), m_example);
        QCOMPARE(fakes().sounds.beeps, 1);
        QCOMPARE(fakes().dialogs.boxes.size(), 1);
        QCOMPARE(fakes().dialogs.boxes.first().text, QStringLiteral("Le fichier “Alpha_$.txt” n'a pas pu être supprimé."));
    }

    // Row 2 is the total line when total-line preference is 2. Renaming it and forgetting its
    // index leaves nothing to find, so the save fails with one plain message and the card keeps
    // its text.
    void noTotalLineSavesNothing()
    {
        m_T.CP_ChiAff[0] = m_example;
        RevenueTable t = built(m_example, 2025, false, 2);
        t.setCell(2, 0, QStringLiteral("x"));
        t.LignDuTotal = -1;
        QCOMPARE(save(t), SaveOutcome::Failed);
        QCOMPARE(m_T.CP_ChiAff.at(0), m_example);
        QCOMPARE(fakes().dialogs.plainMessages.size(), 1);
    }
};

MEROVANT_TEST(RevenueSaveTest)

#include "tst_revenuesave.moc"
