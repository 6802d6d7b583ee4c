// Loading a database folder: which items are cards, their order, their
// revenue files.
#include "CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "cards/CardTable.h"
#include "core/Flags.h"
#include "platform/CoopThread.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using cards::CardTable;
using namespace cardtest;

namespace {

// The names of the folder's items in the order the file system lists them.
QStringList listingOrder(const QString& folder)
{
    // Without a sort flag, QDirIterator yields entries in the file system's own order. Hidden and
    // system entries are included, and only "." and ".." are left out. The tests take this order
    // as the order the load must keep.
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        names << it.fileName();
    }
    return names;
}

// The card text is built through a throwaway table, with one establishment named after code and
// the note "Note de code". Person i gets the function "Fi", the surname "Nom i é" and a birth
// slot. Even i are born on 1950+i, month 1+i%12, day 1+i, and odd i have no birth. For example,
// persons = 2 gives person 0 born on 1950-01-01 and person 1 with none.
QByteArray cardText(const QString& code, int persons)
{
    CardTable t;
    CardValues v;
    v.codeClient = code;
    for (int i = 0; i < persons; ++i) {
        v.persFnct += QStringLiteral("\tF%1").arg(i);
        v.persNom += QStringLiteral("\tNom %1 é").arg(i);
        // The date id is the index the birth will take, read before the append.
        v.persDateId += QStringLiteral("\t%1").arg(t.TabDateNaiss.size());
        t.TabDateNaiss.append(i % 2 ? QDateTime() : QDateTime(QDate(1950 + i, 1 + i % 12, 1 + i), QTime(12, 0)));
    }
    v.etsNom = QStringLiteral("\t") + code;
    v.note = QStringLiteral("Note de ") + code;
    appendCard(t, v);
    return t.CreerTxtFiche(0).toUtf8();
}

} // namespace

class CardLoadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    // m_db is the "Base" folder inside a temporary directory made anew for each test. Targets that
    // must lie outside the database, such as "elsewhere", "nowhere.txt" and "Gone", sit beside it
    // in the same temporary directory.
    QString m_db;

    QString path(const QString& name) const { return QDir(m_db).filePath(name); }

private Q_SLOTS:
    void init()
    {
        merovant_test::installTestPlatform();
        m_tmp = std::make_unique<QTemporaryDir>();
        m_db = m_tmp->filePath(QStringLiteral("Base"));
        QVERIFY(QDir().mkpath(m_db));
    }

    // FinFiches is the index of the last card, so -1 means no card: two cards give 1 and 700 give
    // 699.
    void emptyFolderAddsNothing()
    {
        CardTable t;
        t.LireTsFichs(m_db);
        QCOMPARE(t.FinFiches, -1);
        QVERIFY(t.CP_NomFich.isEmpty());
        QCOMPARE(merovant_test::testPlatform().sounds.beeps, 0);
    }

    // Only visible ".txt" files that are neither links nor folders are cards.
    void mixedFolder()
    {
        const QByteArray text = cardText(QStringLiteral("X"), 1);
        // Only a.txt and b.TXT are expected to load, which shows that the extension's case does
        // not matter. ".hidden.txt" and ".txt" are hidden, and e.doc and noext lack the extension.
        for (const char* name : {"a.txt", "b.TXT", ".hidden.txt", "e.doc", ".txt", "noext"})
            QVERIFY(writeBytes(path(QString::fromLatin1(name)), text));
        // None of the following is a card: a link to a card, a dangling link, a folder named f.txt
        // with a file inside it, the @@_ChiAff and @@_Trash folders, and a FIFO named pipe.txt.
        QVERIFY(QFile::link(path(QStringLiteral("a.txt")), path(QStringLiteral("d.txt"))));
        QVERIFY(QFile::link(m_tmp->filePath(QStringLiteral("nowhere.txt")), path(QStringLiteral("dangling.txt"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("f.txt"))));
        QVERIFY(writeBytes(path(QStringLiteral("f.txt/inner.txt")), text));
        QVERIFY(QDir().mkpath(path(QStringLiteral("@@_ChiAff"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("@@_Trash"))));
        QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.txt"))).constData(), 0600), 0);

        CardTable t;
        t.LireTsFichs(m_db);
        // The expected names are the cards without their extension, in listing order. n.left(1)
        // turns "a.txt" into "a".
        QStringList expected;
        for (const QString& n : listingOrder(m_db))
            if (n == QLatin1String("a.txt") || n == QLatin1String("b.TXT"))
                expected << n.left(1);
        QCOMPARE(t.CP_NomFich, expected);
        QCOMPARE(t.FinFiches, 1);
        QCOMPARE(t.CP_CodeClient, (QStringList{QStringLiteral("X"), QStringLiteral("X")}));
        // Each of the two cards has one person, so the table holds two birth slots.
        QCOMPARE(t.TabDateNaiss.size(), 2);
        QCOMPARE(merovant_test::testPlatform().sounds.beeps, 0);
        t.CtrlNbFiches(QStringLiteral("ThreadLoad"), true);
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());
    }

    void revenueFilesArePaired_data()
    {
        // Only a regular file inside a real @@_ChiAff folder is paired with its card. A linked
        // file, a linked folder or a file standing in the folder's place all give an empty
        // revenue.
        QTest::addColumn<QString>("revenueSetup"); // how "@@_ChiAff" and the revenue file are made
        QTest::addColumn<QString>("expected");
        QTest::newRow("revenue file present") << "file" << "2024-0\tTotal";
        QTest::newRow("no revenue file") << "folder only" << "";
        QTest::newRow("no revenue folder") << "none" << "";
        QTest::newRow("revenue file is a link") << "link" << "";
        QTest::newRow("revenue folder is a link") << "folder link" << "";
        QTest::newRow("revenue folder is a file") << "folder file" << "";
    }
    void revenueFilesArePaired()
    {
        QFETCH(QString, revenueSetup);
        QFETCH(QString, expected);
        QVERIFY(writeBytes(path(QStringLiteral("Dupont SA.txt")), cardText(QStringLiteral("D"), 0)));
        // "A.b.txt" makes the card "A.b" with the revenue file "A.b_$.txt", so only the last
        // extension is dropped from the name.
        QVERIFY(writeBytes(path(QStringLiteral("A.b.txt")), cardText(QStringLiteral("A"), 0)));
        const QString elsewhere = m_tmp->filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        // The file ends in two line ends, while the expected value "2024-0\tTotal" has none.
        const QByteArray revenue = "2024-0\tTotal\n\n";
        QString ca = path(QStringLiteral("@@_ChiAff"));
        // For "folder link", ca is moved to the link's target, so the revenue files below are
        // written into the real folder and reached only through the link.
        if (revenueSetup == QLatin1String("folder link")) {
            QVERIFY(QFile::link(elsewhere, ca));
            ca = elsewhere;
        } else if (revenueSetup == QLatin1String("folder file")) {
            QVERIFY(writeBytes(ca, revenue));
        } else if (revenueSetup != QLatin1String("none")) {
            QVERIFY(QDir().mkpath(ca));
        }
        const QStringList revenueFiles = {QStringLiteral("Dupont SA_$.txt"), QStringLiteral("A.b_$.txt")};
        for (const QString& r : revenueFiles) {
            // "folder only" makes the folder but no file in it, and "none" makes neither.
            if (revenueSetup == QLatin1String("file") || revenueSetup == QLatin1String("folder link")) {
                QVERIFY(writeBytes(QDir(ca).filePath(r), revenue));
            } else if (revenueSetup == QLatin1String("link")) {
                // The real revenue file lies outside the database, and only a link to it sits in
                // @@_ChiAff.
                QVERIFY(writeBytes(QDir(elsewhere).filePath(r), revenue));
                QVERIFY(QFile::link(QDir(elsewhere).filePath(r), QDir(ca).filePath(r)));
            }
        }

        CardTable t;
        t.LireTsFichs(m_db);
        QCOMPARE(t.FinFiches, 1);
        // Both cards load in every setup. Their order is not fixed, so each card is matched
        // against either name.
        for (int n = 0; n <= t.FinFiches; ++n) {
            QVERIFY(t.CP_NomFich[n] == QLatin1String("Dupont SA") || t.CP_NomFich[n] == QLatin1String("A.b"));
            QCOMPARE(t.CP_ChiAff[n], expected);
        }
    }

    // The stop request does not shorten the load.
    void stopRequestIsIgnored()
    {
        for (int i = 0; i < 5; ++i)
            QVERIFY(writeBytes(path(QStringLiteral("c%1.txt").arg(i)), cardText(QString::number(i), 1)));
        // The stop flag is raised before the load starts, and all five cards still load, which
        // gives the last index 4.
        Fncts::ArretUrg = true;
        CardTable t;
        t.LireTsFichs(m_db);
        QCOMPARE(t.FinFiches, 4);
    }

    void damagedFilesAreLoadedAndListed()
    {
        QByteArray damaged = cardText(QStringLiteral("Dmg"), 1);
        // Two bytes that are not valid UTF-8 go before the first "Note" in the text. The client
        // code and the note still come back, so a damaged card is loaded as well as listed.
        damaged.insert(damaged.indexOf("Note"), "\xFF\xC0");
        QVERIFY(writeBytes(path(QStringLiteral("damaged.txt")), damaged));
        // The length is given explicitly because the bytes contain NULs. FinFiches being 2 means
        // this file loads as a card too.
        QVERIFY(writeBytes(path(QStringLiteral("binary.txt")), QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)));
        QVERIFY(writeBytes(path(QStringLiteral("sound.txt")), cardText(QStringLiteral("Ok"), 1)));
        CardTable t;
        t.LireTsFichs(m_db);
        QCOMPARE(t.FinFiches, 2);
        // The order of damagedCards follows the load, so the list is sorted before it is compared.
        QStringList damagedCards = t.damagedCards;
        damagedCards.sort();
        QCOMPARE(damagedCards, (QStringList{QStringLiteral("binary"), QStringLiteral("damaged")}));
        const qsizetype n = t.CP_NomFich.indexOf(QStringLiteral("damaged"));
        QCOMPARE(t.CP_CodeClient[n], QStringLiteral("Dmg"));
        QCOMPARE(t.CP_Note.at(n), QStringLiteral("Note de Dmg"));
    }

    // What a power cut can leave of new card files that the system had not
    // yet written out: a file of no byte, one cut short, one of NUL bytes, or
    // a write's temporary file. Each such card is loaded under its name but
    // listed as not read whole, never taken for a whole card; a temporary
    // file is no card; the card beside them is read whole.
    void leftoversOfAPowerCut_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isCard");
        QTest::addColumn<bool>("damaged");
        // The card has two persons, so "Nom 1" exists and the cut falls between the two persons.
        const QByteArray whole = cardText(QStringLiteral("New"), 2);
        const QByteArray sep = CardTable::SepSections().toUtf8();
        QTest::newRow("no byte") << "New.txt" << QByteArray() << true << true;
        QTest::newRow("cut in its persons") << "New.txt" << whole.left(whole.indexOf("Nom 1")) << true << true;
        // lastIndexOf(sep) finds the closing heading. chopped(1) then removes the byte before the
        // cut point, so the text stops just short of its closing heading.
        QTest::newRow("cut before its closing heading") << "New.txt" << whole.left(whole.lastIndexOf(sep)).chopped(1)
                                                        << true << true;
        // The file has as many NUL bytes as the whole card has bytes.
        QTest::newRow("NUL bytes") << "New.txt" << QByteArray(whole.size(), '\0') << true << true;
        // A file with this temporary name is neither loaded nor listed.
        QTest::newRow("temporary file") << "New.txt.k3j9a" << whole << false << false;
        QTest::newRow("whole") << "New.txt" << whole << true << false;
    }
    void leftoversOfAPowerCut()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isCard);
        QFETCH(bool, damaged);
        // A whole card sits beside the leftover in every row and must come back with its code and
        // note.
        QVERIFY(writeBytes(path(QStringLiteral("Old.txt")), cardText(QStringLiteral("Old"), 1)));
        QVERIFY(writeBytes(path(file), bytes));
        CardTable t;
        t.LireTsFichs(m_db);
        QStringList names = t.CP_NomFich;
        names.sort();
        QCOMPARE(names, isCard ? QStringList({"New", "Old"}) : QStringList({"Old"}));
        QCOMPARE(t.damagedCards, damaged ? QStringList({"New"}) : QStringList());
        const qsizetype old = t.CP_NomFich.indexOf(QStringLiteral("Old"));
        QCOMPARE(t.CP_CodeClient.at(old), QStringLiteral("Old"));
        QCOMPARE(t.CP_Note.at(old), QStringLiteral("Note de Old"));
    }

    // What a power cut leaves (no byte, NUL bytes, a last line without its
    // end, a length of whole 4096-byte blocks, wherever the cut falls) and
    // bytes that are not UTF-8 are marked as not read whole; a file that
    // lacks only its closing heading is a whole card, as the format allows.
    void whatIsReadWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<QString>("code"); // the client code read
        const QByteArray whole = cardText(QStringLiteral("C-1"), 2);
        const QByteArray sep = CardTable::SepSections().toUtf8();
        // The left cut keeps one byte past the start of the closing heading. The QVERIFY below
        // checks that this cut ends on a line end.
        const QByteArray open = whole.left(whole.lastIndexOf(sep) + 1); // up to the closing heading, LF ended
        QVERIFY(open.endsWith("\n"));
        // Notes long enough that the file is one byte short of 4096 with its
        // closing heading, or cut at 4096 bytes right after a line end.
        const qsizetype notesAt = whole.indexOf("Note de C-1");
        QByteArray exact = whole;
        // The inserted run has 4096 - size - 1 bytes of 'n' followed by a LF, so the total reaches
        // 4096. For example, a 300-byte card gets 3795 'n' bytes and one LF. A whole card exactly
        // one block long must not be taken as damaged.
        exact.insert(notesAt, QByteArray(4096 - whole.size() - 1, 'n') + "\n");
        QCOMPARE(exact.size(), 4096);
        // The text up to the notes is padded to a 4096-byte file that ends on a LF but has no
        // closing heading. Unlike the shorter "open" row, this row is expected to be damaged.
        QByteArray blockCut = whole.left(notesAt) + QByteArray(4096 - notesAt - 1, 'n') + "\n";
        QCOMPARE(blockCut.size(), 4096);
        QByteArray longSite = whole;
        // 5000 'w' bytes go in before the line end of the "Site Web" line, so a cut at 4096 falls
        // inside that header line, past the client code.
        longSite.insert(longSite.indexOf("\n", longSite.indexOf("Site Web")), QByteArray(5000, 'w'));

        QTest::newRow("program-written") << whole << false << "C-1";
        QTest::newRow("program-written, 4096 bytes long") << exact << false << "C-1";
        QTest::newRow("without closing heading, LF end") << open << false << "C-1";
        QTest::newRow("without closing heading, CR LF end") << QByteArray(open).replace("\n", "\r\n") << false
                                                            << "C-1";
        QTest::newRow("header only, LF end") << whole.left(whole.indexOf(sep) + 1) << false << "C-1";
        QByteArray noLf = open;
        // Every trailing LF is removed, so the last line has no line end.
        while (noLf.endsWith('\n'))
            noLf.chop(1);
        QTest::newRow("without closing heading, no LF end") << noLf << true << "C-1";
        QTest::newRow("NUL tail") << whole.left(whole.size() / 2) + QByteArray(whole.size() / 2, '\0') << true
                                  << "C-1";
        QTest::newRow("4096-byte cut after a line end") << blockCut << true << "C-1";
        QTest::newRow("cut inside the header") << longSite.left(4096) << true << "C-1";
        QTest::newRow("empty") << QByteArray() << true << "";
        // A single byte that is not valid UTF-8 marks the card as damaged, though its code is
        // still read.
        QTest::newRow("Latin-1 byte") << QByteArray(whole).replace("Note de", "Not\xE9 de") << true << "C-1";
    }
    void whatIsReadWhole()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, damaged);
        QFETCH(QString, code);
        // With one file in the folder, the card is at index 0.
        QVERIFY(writeBytes(path(QStringLiteral("Card.txt")), bytes));
        CardTable t;
        t.LireTsFichs(m_db);
        QCOMPARE(t.FinFiches, 0);
        QCOMPARE(t.damagedCards, damaged ? QStringList{QStringLiteral("Card")} : QStringList());
        QCOMPARE(t.CP_CodeClient.at(0), code);
        // The card read one by one (a restore, an import) is marked the same.
        CardTable one;
        // The revenue path is empty, so the card is read with no revenue file.
        one.CreerTabFiche(QStringLiteral("Card"), path(QStringLiteral("Card.txt")), QString(),
                          CardTable::SepSections());
        QCOMPARE(one.damagedCards, t.damagedCards);
    }

    // Many cards are read ahead by helper threads: the table must be exactly
    // what reading the files one by one, in the folder's order, gives.
    void largeFolderMatchesReadingOneByOne()
    {
        // 700 cards with 0 to 5 persons each. Every seventh card has CR LF line ends, and every
        // third card gets a revenue file "2024-0\t<i>".
        for (int i = 0; i < 700; ++i) {
            QByteArray text = cardText(QStringLiteral("C%1").arg(i), i % 6);
            if (i % 7 == 0)
                text.replace("\n", "\r\n");
            QVERIFY(writeBytes(path(QStringLiteral("Card %1.txt").arg(i)), text));
            if (i % 3 == 0) {
                QDir().mkpath(path(QStringLiteral("@@_ChiAff")));
                QVERIFY(writeBytes(path(QStringLiteral("@@_ChiAff/Card %1_$.txt").arg(i)),
                                   QByteArray("2024-0\t") + QByteArray::number(i) + "\n"));
            }
        }
        CardTable loaded;
        // Both tables start with the same extra birth slot, so the date ids made by the two paths
        // can be compared as they are.
        loaded.TabDateNaiss.append(QDateTime()); // the load appends after what is there
        loaded.NbDateNaissSupp = 1;
        loaded.LireTsFichs(m_db);

        CardTable one;
        one.TabDateNaiss.append(QDateTime());
        one.NbDateNaissSupp = 1;
        // Each regular ".txt" entry is read one by one in listing order, with its revenue file
        // when one exists.
        for (const QString& name : listingOrder(m_db)) {
            if (!name.endsWith(QLatin1String(".txt")) || !QFileInfo(path(name)).isFile())
                continue;
            const QString card = name.chopped(4);
            const QString rev = path(QStringLiteral("@@_ChiAff/") + card + QStringLiteral("_$.txt"));
            one.CreerTabFiche(card, path(name), QFileInfo::exists(rev) ? rev : QString(), CardTable::SepSections());
        }
        QCOMPARE(loaded.FinFiches, 699);
        QCOMPARE(loaded.FinFiches, one.FinFiches);
        QCOMPARE(loaded.CP_NomFich, one.CP_NomFich);
        QCOMPARE(loaded.CP_DateModif, one.CP_DateModif);
        QCOMPARE(loaded.CP_CodeClient, one.CP_CodeClient);
        QCOMPARE(loaded.CPEtsNom, one.CPEtsNom);
        QCOMPARE(loaded.CPPersNom, one.CPPersNom);
        QCOMPARE(loaded.CPPersDateId, one.CPPersDateId);
        QCOMPARE(loaded.TabDateNaiss, one.TabDateNaiss);
        QCOMPARE(loaded.CP_Note, one.CP_Note);
        QCOMPARE(loaded.CP_ChiAff, one.CP_ChiAff);
        // For each card, the written text must match, and the search text made during the load
        // must match the one built afresh from the card's values.
        for (int n = 0; n <= loaded.FinFiches; ++n) {
            QCOMPARE(loaded.CreerTxtFiche(n), one.CreerTxtFiche(n));
            // The folded text made by the readers is the one the table would
            // make from the card's values.
            const cards::CardSearchText fresh = cards::BuildSearchText(loaded.SearchSourceOf(n));
            QCOMPARE(loaded.SearchTextOf(n).text, fresh.text);
            QVERIFY(loaded.SearchTextOf(n).at == fresh.at);
            QCOMPARE(one.SearchTextOf(n).text, fresh.text);
        }
        // The first listed card may have no person. Otherwise its folded surnames hold "nom 0 e",
        // which is lowercase with the accent gone.
        QVERIFY(loaded.SearchTextOf(0).part(cards::SP_PersNom).find("nom 0 e") != std::string::npos ||
                loaded.SearchTextOf(0).part(cards::SP_PersNom).empty());
        loaded.CtrlNbFiches(QStringLiteral("ThreadLoad"), true);
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());
    }

    // As the load worker runs it: the cards come in while the worker yields.
    void loadsOnACooperativeWorker()
    {
        for (int i = 0; i < 150; ++i)
            QVERIFY(writeBytes(path(QStringLiteral("W%1.txt").arg(i)), cardText(QString::number(i), i % 3)));
        auto& sched = platform::CoopScheduler::instance();
        // With auto-run off, the worker advances only while runUntilIdle drives it. Auto-run is
        // turned back on once the scheduler is idle.
        sched.setAutoRun(false);
        CardTable t;
        // The worker runs the load and then the count check, as the load worker does.
        platform::CoopThread worker([&] {
            t.LireTsFichs(m_db);
            t.CtrlNbFiches(QStringLiteral("ThreadLoad"), true);
        });
        worker.start();
        QVERIFY(sched.runUntilIdle());
        sched.setAutoRun(true);
        QVERIFY(!worker.isRunning());
        QCOMPARE(t.FinFiches, 149);
        // The persons per card are i%3, so 50 cards each have 0, 1 and 2 persons: 50 × (0+1+2) =
        // 150 birth slots.
        QCOMPARE(t.TabDateNaiss.size(), 150);
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());
    }

    void missingFolderBeepsOnce()
    {
        CardTable t;
        // A folder that does not exist gives no card and exactly one beep.
        t.LireTsFichs(m_tmp->filePath(QStringLiteral("Gone")));
        QCOMPARE(t.FinFiches, -1);
        QCOMPARE(merovant_test::testPlatform().sounds.beeps, 1);
    }
};

// Registers the class with the test registry, and the moc include below supplies its Qt
// meta-object code.
MEROVANT_TEST(CardLoadTest)
#include "tst_cardload.moc"
