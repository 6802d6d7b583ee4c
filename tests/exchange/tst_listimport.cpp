#include "ExchangeFixtures.h"
#include "TestRegistry.h"
#include "SmallDisk.h"
#include "TestSupport.h"
#include "cards/DateText.h"
#include "cards/InternalReport.h"
#include "cards/TextFiles.h"
#include "core/Flags.h"
#include "core/Localisation.h"
#include "exchange/ImportCards.h"
#include "exchange/ListFile.h"
#include "exchange/ListImport.h"
#include "geo/KmlExport.h"
#include "platform/CoopThread.h"

#include <QFileInfo>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// The folder whose flushes are counted, and their count.
std::atomic<dev_t> g_watchedDev{0};
std::atomic<ino_t> g_watchedIno{0};
std::atomic<int> g_watchedSyncs{0};
} // namespace

// Every syncfs() of this test program passes here, then goes to the system as
// usual: a test counts the flushes of a folder that really reach the system,
// not what the code around them says it did.
extern "C" int syncfs(int fd) noexcept
{
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_dev == g_watchedDev && st.st_ino == g_watchedIno)
        ++g_watchedSyncs;
    return int(::syscall(SYS_syncfs, fd));
}


using namespace exchange;
using exchangetest::Base;
using exchangetest::Recorder;

namespace {

QByteArray header() { return FormatLine().toUtf8() + "\r\n"; }

// One line of 15 fields.
QByteArray line(const QStringList& fields)
{
    QStringList f = fields;
    while (f.size() < 15)
        f << QString();
    return f.join(QLatin1Char('\t')).toUtf8() + "\r\n";
}

int cardNamed(const cards::CardTable& t, const QString& name) { return int(t.CP_NomFich.indexOf(name)); }

// Counts, while it lives, the syncfs() calls made on the file system through
// that folder.
struct FlushesOf {
    explicit FlushesOf(const QString& folder)
    {
        struct stat st;
        if (::stat(QFile::encodeName(folder).constData(), &st) == 0) {
            g_watchedDev = st.st_dev;
            g_watchedIno = st.st_ino;
        }
        g_watchedSyncs = 0;
    }
    ~FlushesOf() { g_watchedDev = 0, g_watchedIno = 0; }
    int count() const { return g_watchedSyncs; }
};

// The card files of the folder are exactly those of the table's cards.
void checkTableMatchesFolder(const exchangetest::Base& b)
{
    QStringList expected;
    for (const QString& n : b.T.CP_NomFich)
        expected << n + QStringLiteral(".txt");
    expected.sort();
    QCOMPARE(b.cardFiles(), expected);
}

// A clock that stands still: a pause on it never ends.
struct HeldClock : platform::FakeClock {
    void idle() override {}
};

} // namespace

class TestListImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { merovant_test::installTestPlatform(); }

    // Export then import: one card per line, every value in its place, the
    // files written and read back alike, in every date order of the program.
    void roundTrip_data()
    {
        QTest::addColumn<int>("order");
        for (int o = 0; o <= 5; ++o)
            QTest::newRow(qPrintable(QStringLiteral("order %1").arg(o))) << o;
    }
    void roundTrip()
    {
        QFETCH(int, order);
        cards::CardTable source;
        exchangetest::listFixture(source);
        Base b;
        b.app.NoFormDate = qint16(order);
        b.app.PasSepTel = false;
        const QString file = b.listFile(BuildListText(source, {0, 1, 2}, ListSide::All, ListSide::All).toUtf8());
        Recorder r;
        r.answers = {1, 1}; // Alpha's second and third persons: empty names, indexed
        const ImportOutcome o = ThreadImpListe_Body(b.T, b.app, Base::task(file), r.host());
        QCOMPARE(o.added, 7);
        QCOMPARE(r.questions.size(), 2);
        QCOMPARE(r.followUp, QStringLiteral("InitFiltr-RefaireListe"));
        QCOMPARE(r.followUpPn1, -3);
        QCOMPARE(b.T.CP_NomFich, QStringList({"Beta", "Beta Lyon", "Beta Nice", "Alpha", "Imp ~1", "Imp ~2",
                                              "Gamma"}));
        const int alpha = cardNamed(b.T, QStringLiteral("Alpha"));
        QCOMPARE(b.T.CP_Type.at(alpha), QStringLiteral("Cl"));
        QCOMPARE(b.T.CP_Rang.at(alpha), QStringLiteral("3☆"));
        QCOMPARE(b.T.CP_Marque.at(alpha), QStringLiteral("Marque A"));
        QCOMPARE(b.T.CP_SiteWeb.at(alpha), QStringLiteral("www.alpha.fr , alpha.com"));
        QCOMPARE(b.T.CPEtsGps.at(alpha), QStringLiteral("\t§48.85660,2.35220"));
        QCOMPARE(b.T.CPPersEmail.at(alpha), QStringLiteral("\t°anne@alpha.fr"));
        QCOMPARE(b.T.CP_NoFormDate.at(alpha), qint16(order));
        QVERIFY(b.T.CP_DateModif.at(alpha).isValid());
        // A line without person fields gives a card without a person.
        const int lyon = cardNamed(b.T, QStringLiteral("Beta Lyon"));
        QCOMPARE(b.T.CPPersFnct.at(lyon), QString());
        // A position comes in the stored form, its marker as written.
        QCOMPARE(b.T.CPEtsGps.at(lyon), QStringLiteral("\t°45.10000,4.80000"));
        const int bob = cardNamed(b.T, QStringLiteral("Imp ~1"));
        QCOMPARE(b.T.CPEtsNom.at(bob), QStringLiteral("\tImp ~1"));
        QCOMPARE(b.T.CPPersPrenom.at(bob), QStringLiteral("\tBob"));

        // The birth dates, through the table and through the written files.
        const auto birthOf = [](const cards::CardTable& t, int n) {
            return t.TabDateNaiss.value(int(cards::ValTrunc(t.CPPersDateId.at(n).mid(1)))).date();
        };
        QCOMPARE(birthOf(b.T, alpha), QDate(1975, 4, 7));
        QCOMPARE(birthOf(b.T, cardNamed(b.T, QStringLiteral("Imp ~2"))), QDate(1980, 12, 25));
        QVERIFY(!b.T.TabDateNaiss.value(int(cards::ValTrunc(b.T.CPPersDateId.at(bob).mid(1)))).isValid());
        cards::CardTable back;
        back.LireTsFichs(b.folder);
        QCOMPARE(back.FinFiches, 6);
        const int alphaBack = cardNamed(back, QStringLiteral("Alpha"));
        QCOMPARE(birthOf(back, alphaBack), QDate(1975, 4, 7));
        QCOMPARE(back.CPPersNom.at(alphaBack), QStringLiteral("\tDurand"));
        QCOMPARE(back.CP_SiteWeb.at(alphaBack), QStringLiteral("www.alpha.fr , alpha.com"));
        // Each file holds what the table writes for its card, and each card's
        // searchable text is what the table makes of it, though both were made
        // beside the worker.
        for (qint32 n = 0; n <= b.T.FinFiches; ++n) {
            QCOMPARE(cardtest::readBytes(b.path(b.T.CP_NomFich.at(n) + QStringLiteral(".txt"))),
                     cards::CardFileBytes(b.T.CreerTxtFiche(n)));
            QCOMPARE(b.T.SearchTextOf(n).text, cards::BuildSearchText(b.T.SearchSourceOf(n)).text);
        }
        // The parser's positions follow the program's order afterwards.
        int j, m, a;
        cards::PositionsFor(order, j, m, a);
        QCOMPARE(cards::ThPosJ, j);
        QCOMPARE(cards::ThPosA, a);
    }

    // Lines of another field count: one question for the whole file.
    void columnQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("cards");
        QTest::newRow("import") << 1 << 3;
        QTest::newRow("closed") << 0 << 3;
        QTest::newRow("stop") << 2 << 0;
    }
    void columnQuestion()
    {
        QFETCH(int, answer);
        QFETCH(int, cards);
        Base b;
        QByteArray bytes = header() + line({"Un", "rue"});
        bytes += "Deux\true\r\n";                                   // 2 fields
        bytes += line({"Trois"}).chopped(2) + "\textra\tmore\r\n"; // 17 fields
        Recorder r;
        r.answers = {answer};
        ThreadImpListe_Body(b.T, b.app, Base::task(b.listFile(bytes)), r.host());
        QCOMPARE(r.questions, QStringList{Localisation::Txt_ImportFichPasBon()});
        QCOMPARE(r.captions.first(), Localisation::Btn_Importer() + "\t" + Localisation::Btn_Arreter() + "\t");
        QCOMPARE(b.T.FinFiches + 1, cards);
        QCOMPARE(b.cardFiles().size(), cards);
        if (cards) {
            QCOMPARE(b.T.CPEtsRue.at(1), QStringLiteral("\true"));
            QCOMPARE(b.T.CP_SiteWeb.at(2), QString()); // field 16 and on dropped
        }
        QCOMPARE(r.followUp, cards ? QStringLiteral("InitFiltr-RefaireListe") : QStringLiteral("NePasRefaireListe"));
    }

    void onlyHeaderOrBlankLines()
    {
        Base b;
        Recorder r;
        ThreadImpListe_Body(b.T, b.app, Base::task(b.listFile("\r\n\t\t\r\nData\tas\theader\r\n \t\r\n")), r.host());
        QVERIFY(r.questions.isEmpty()); // no data line: nothing to ask about
        QCOMPARE(b.T.FinFiches, -1);
        Recorder r2;
        ThreadImpListe_Body(b.T, b.app, Base::task(b.listFile(header() + "\t\t\r\n\r\n")), r2.host());
        QVERIFY(r2.questions.isEmpty());
        QCOMPARE(r2.followUp, QStringLiteral("NePasRefaireListe"));
        QCOMPARE(r2.followUpPn1, 0);
    }

    // Input that is not what it should be: a clear message, no card, nothing
    // broken in the folder.
    void badInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << QByteArray() << false << "introuvable";
        QTest::newRow("not text") << QByteArray(header() + line({"Acme"}) + QByteArray("\0\1\2", 3)) << true
                                  << "n'est pas un fichier texte";
    }
    void badInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, exists);
        QFETCH(QString, message);
        Base b;
        QString file = b.tmp.path() + QStringLiteral("/absent.txt");
        if (exists)
            file = b.listFile(bytes);
        Recorder r;
        ThreadImpListe_Body(b.T, b.app, Base::task(file), r.host());
        QCOMPARE(r.questions.size(), 1);
        QVERIFY2(r.questions.first().contains(message), qPrintable(r.questions.first()));
        QCOMPARE(r.kinds.first(), 3);
        QCOMPARE(b.T.FinFiches, -1);
        QVERIFY(b.cardFiles().isEmpty());
        QCOMPARE(r.followUp, QStringLiteral("NePasRefaireListe"));
    }

    // Invalid bytes go one by one, never the whole line; the user is told
    // and decides.
    void damagedBytes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("import what is left") << 1;
        QTest::newRow("stop") << 2;
    }
    void damagedBytes()
    {
        QFETCH(int, answer);
        Base b;
        const QByteArray bytes = header() + QByteArray("Ac\xffme\true \xc3\x28" "du Port") + QByteArray(13, '\t') +
                                 "\r\n" + line({"Bolt"});
        Recorder r;
        r.answers = {answer};
        ThreadImpListe_Body(b.T, b.app, Base::task(b.listFile(bytes)), r.host());
        QCOMPARE(r.questions.size(), 1);
        QVERIFY(r.questions.first().contains(QStringLiteral("octets")));
        if (answer == 2) {
            QCOMPARE(b.T.FinFiches, -1);
            return;
        }
        QCOMPARE(b.T.CP_NomFich, QStringList({"Acme", "Bolt"}));
        QCOMPARE(b.T.CPEtsRue.at(0), QStringLiteral("\true (du Port"));
    }

    // A line of 10 MB: its values are cut to the field limits, the user is
    // told, and the card file reads back whole.
    void hugeLine()
    {
        Base b;
        const QString huge(10 * 1024 * 1024, QLatin1Char('x'));
        const QByteArray bytes = header() + line({"Acme", huge, "", "", "", "", "", "", "", "", "", "", "", "", huge}) +
                                 line({"Bolt", QStringLiteral("a\vb") + QString(50, QLatin1Char('-'))});
        Recorder r;
        const ImportOutcome o = ThreadImpListe_Body(b.T, b.app, Base::task(b.listFile(bytes)), r.host());
        QCOMPARE(o.added, 2);
        QCOMPARE(o.shortened, 1);
        QCOMPARE(b.T.CPEtsRue.at(0).size(), 61);
        QCOMPARE(b.T.CP_SiteWeb.at(0).size(), 200);
        QCOMPARE(r.questions.size(), 1);
        QVERIFY(r.questions.first().contains(QStringLiteral("raccourcie")));
        cards::CardTable back;
        back.LireTsFichs(b.folder);
        QCOMPARE(back.FinFiches, 1);
        QCOMPARE(back.CPEtsRue.at(back.CP_NomFich.indexOf(QStringLiteral("Bolt"))), b.T.CPEtsRue.at(1));
        QVERIFY(!b.T.CPEtsRue.at(1).contains(QString(50, QLatin1Char('-'))));
    }

    // The preferences apply to the values as read, the cleaning last: the
    // table holds what the card file gives back.
    void valuesAsTheFileHoldsThem_data()
    {
        QTest::addColumn<int>("field"); // from 1
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("prefs"); // PasSepTel and PasEspVill
        QTest::addColumn<QString>("stored");
        const QString dashes = QString(50, QLatin1Char('-'));
        QTest::newRow("town blanks") << 5 << "Saint Malo" << true << "Saint-Malo";
        QTest::newRow("town blanks kept") << 5 << "Saint Malo" << false << "Saint Malo";
        QTest::newRow("town blanks make a dash run")
            << 5 << QStringLiteral("- ").repeated(50) << true << QString(20, QLatin1Char('-'));
        QTest::newRow("phone separators") << 11 << "01 23.45-67" << true << "01234567";
        QTest::newRow("mobile separators") << 12 << "06,12;34\u00A056" << true << "06123456";
        QTest::newRow("phone separators make an equals run")
            << 11 << QStringLiteral("=.").repeated(14) << true << QString(10, QLatin1Char('='));
    }
    void valuesAsTheFileHoldsThem()
    {
        QFETCH(int, field);
        QFETCH(QString, raw);
        QFETCH(bool, prefs);
        QFETCH(QString, stored);
        Base b;
        b.app.PasSepTel = prefs;
        b.app.PasEspVill = prefs;
        QStringList fields{"Acme", "", "", "", "", "", "", "", "", "Durand"};
        while (fields.size() < field)
            fields << QString();
        fields[field - 1] = raw;
        Recorder r;
        ThreadImpListe_Body(b.T, b.app, Base::task(b.listFile(header() + line(fields))), r.host());
        QCOMPARE(b.T.FinFiches, 0);
        const auto column = [field](const cards::CardTable& t) -> const QList<QString>& {
            switch (field) {
            case 5: return t.CPEtsVille;
            case 11: return t.CPPersTel;
            default: return t.CPPersPort;
            }
        };
        QCOMPARE(column(b.T).at(0), QLatin1Char('\t') + stored);
        cards::CardTable back;
        back.LireTsFichs(b.folder);
        QCOMPARE(column(back).value(0), column(b.T).at(0));
    }

    // A position field is rewritten in the stored form only when it names one
    // position without doubt; any other text is kept as written, and the KML
    // export lists it as an establishment without a position rather than
    // placing it somewhere.
    void positionField_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("point"); // the placemark's coordinates; "": none
        QTest::addColumn<bool>("listed");   // among the establishments without a position
        const QString paris = QStringLiteral("48.85660,2.35220");
        const QString parisPoint = QStringLiteral("2.35220,48.85660");
        QTest::newRow("stored form") << paris << paris << parisPoint << false;
        QTest::newRow("blank between") << "48.8566 2.3522" << paris << parisPoint << false;
        QTest::newRow("decimal commas, semicolon") << "48,8566;2,3522" << paris << parisPoint << false;
        QTest::newRow("decimal commas, blanks") << "48,8566  2,3522" << paris << parisPoint << false;
        QTest::newRow("blanks around the comma") << " 45.1 , 4.8 " << "45.10000,4.80000" << "4.80000,45.10000"
                                                 << false;
        QTest::newRow("signs, rounded") << "-33.868805;+151.2093" << "-33.86881,151.20930" << "151.20930,-33.86881"
                                        << false;
        QTest::newRow("marker kept") << "°48.8566,2.3522" << "°48.85660,2.35220" << "" << false;
        QTest::newRow("degrees and minutes") << "48°51'N 2°21'E" << "48°51'N 2°21'E" << "" << true;
        QTest::newRow("not available") << "n/a" << "n/a" << "" << true;
        QTest::newRow("a word") << "inconnu" << "inconnu" << "" << true;
        QTest::newRow("one decimal-comma number") << "48,8566" << "48,8566" << "" << true;
        // Whole numbers name no position: "48,85" may be one decimal-comma
        // number, "75 008" a postcode in the wrong column.
        QTest::newRow("whole numbers, lone comma") << "48,85" << "48,85" << "" << true;
        QTest::newRow("whole numbers, lone comma, one digit") << "48,2" << "48,2" << "" << true;
        QTest::newRow("whole numbers, blank") << "48 2" << "48 2" << "" << true;
        QTest::newRow("whole numbers, comma and blank") << "48, 2" << "48, 2" << "" << true;
        QTest::newRow("whole numbers, semicolon") << "48;2" << "48;2" << "" << true;
        QTest::newRow("a postcode") << "75 008" << "75 008" << "" << true;
        QTest::newRow("whole numbers, blank, two digits") << "12 34" << "12 34" << "" << true;
        QTest::newRow("one number with decimals") << "48.5 2" << "48.5 2" << "" << true;
        // "1,2" and "3000000000" is a reading too, however far beyond 90 degrees.
        QTest::newRow("reads two ways, one number too large") << "1,2,3000000000" << "1,2,3000000000" << "" << true;
        // Judged as the card will hold it: cleaned, then cut to 60 characters.
        // A control character parts two numbers as a blank does, never joins them.
        QTest::newRow("a control character before the comma") << QStringLiteral("48.5\u0001,2.3") << "48.50000,2.30000"
                                                              << "2.30000,48.50000" << false;
        QTest::newRow("a control character between numbers") << QStringLiteral("4.5,2\u00018.6") << "4.5,2 8.6" << ""
                                                             << true;
        QTest::newRow("cut at 60 characters") << QStringLiteral("48.5,2.3") + QString(52, u' ') + QStringLiteral("n/a")
                                              << "48.50000,2.30000" << "2.30000,48.50000" << false;
        QTest::newRow("reads two ways") << "48,85,2" << "48,85,2" << "" << true;
        QTest::newRow("three numbers") << "48.1 2.3 7" << "48.1 2.3 7" << "" << true;
        QTest::newRow("latitude beyond 90") << "91.5,2.3" << "91.5,2.3" << "" << true;
        QTest::newRow("longitude beyond 180") << "45.1;-181" << "45.1;-181" << "" << true;
        QTest::newRow("marked text") << "§n/a" << "§n/a" << "" << false;
        QTest::newRow("lone marker") << "§" << "§" << "" << false;
        QTest::newRow("empty") << "" << "" << "" << true;
    }
    void positionField()
    {
        QFETCH(QString, raw);
        QFETCH(QString, stored);
        QFETCH(QString, point);
        QFETCH(bool, listed);
        Base b;
        Recorder r;
        ThreadImpListe_Body(b.T, b.app, Base::task(b.listFile(header() + line({"Acme", "", "", "", "", "", raw}))),
                            r.host());
        QCOMPARE(b.T.FinFiches, 0);
        QCOMPARE(b.T.CPEtsGps.at(0), QLatin1Char('\t') + stored);
        cards::CardTable back;
        back.LireTsFichs(b.folder);
        QCOMPARE(back.CPEtsGps.value(0), b.T.CPEtsGps.at(0));

        const geo::KmlContent kml = geo::BuildKmlFolders(b.T, {0}, false, geo::KmlSettings{});
        QCOMPARE(kml.folders.count(QStringLiteral("<Placemark>")), point.isEmpty() ? 0 : 1);
        if (!point.isEmpty())
            QVERIFY(kml.folders.contains(QStringLiteral("<coordinates>") + point + QStringLiteral("</coordinates>")));
        QCOMPARE(kml.missing, listed ? QStringLiteral(" • Acme\n") : QString());
    }

    void birthDateField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("year first") << "1975/3/7" << QDate(1975, 3, 7);
        QTest::newRow("day first is no date") << "07/03/1975" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void birthDateField()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        Base b;
        b.app.NoFormDate = 1;
        Recorder r;
        ThreadImpListe_Body(
            b.T, b.app,
            Base::task(b.listFile(header() + line({"Acme", "", "", "", "", "", "", "", "Anne", "", "", "", "", text}))),
            r.host());
        QCOMPARE(b.T.TabDateNaiss.value(0).date(), date);
        QCOMPARE(b.T.TabDateNaiss.size(), 1);
    }

    // A date order the date writer does not know (a preferences file edited
    // by hand) is reported by the worker, never from a writer's thread, and
    // each card is written as the table writes it.
    void unknownDateOrderReportedByTheWorker()
    {
        Base b;
        b.app.NoFormDate = 7;
        QByteArray bytes = header();
        for (int i = 0; i < 3; ++i)
            bytes += line({QStringLiteral("Carte %1").arg(i), "", "", "", "", "", "", "", "Anne", "", "", "", "",
                           "1975/3/7"});
        const QString file = b.listFile(bytes);
        QStringList reported;
        cards::WorkerReportHook = [&reported](const QString& text) { reported << text; };
        Recorder r;
        ImportHost h = r.host();
        h.yield = {}; // the cooperative one
        auto& sched = platform::CoopScheduler::instance();
        sched.setAutoRun(false);
        platform::CoopThread worker([&] { ThreadImpListe_Body(b.T, b.app, Base::task(file), h); });
        worker.start();
        QVERIFY(sched.runUntilIdle());
        sched.setAutoRun(true);
        cards::WorkerReportHook = nullptr;
        QCOMPARE(worker.state(), platform::CoopThread::State::NotRunning);
        QCOMPARE(b.T.FinFiches, 2);
        QCOMPARE(reported.size(), 3);
        QVERIFY(reported.first().contains(QStringLiteral("Which Date Format")));
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());
        for (qint32 n = 0; n <= b.T.FinFiches; ++n)
            QCOMPARE(cardtest::readBytes(b.path(b.T.CP_NomFich.at(n) + QStringLiteral(".txt"))),
                     cards::CardFileBytes(b.T.CreerTxtFiche(n)));
    }

    // The flush that writes an import's files out meanwhile goes on every
    // interval until told to stop, then starts no more; it ends when told,
    // not after its interval, so that the end of a run never waits for it; a
    // folder it cannot open gives no flush at all. Each flush it counts is one
    // syncfs() of the folder's file system.
    void backgroundFlushEndsWhenStopped_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("folder") << true;
        QTest::newRow("missing folder") << false;
    }
    void backgroundFlushEndsWhenStopped()
    {
        QFETCH(bool, folderExists);
        Base b;
        const QString folder = folderExists ? b.folder : b.folder + QStringLiteral("/absent");
        {
            BackgroundFlush flush(folder, std::chrono::hours(1));
        } // would wait an hour if its end went unheard
        const FlushesOf synced(b.folder);
        std::optional<BackgroundFlush> flush(std::in_place, folder, std::chrono::milliseconds(1));
        if (folderExists)
            QTRY_VERIFY_WITH_TIMEOUT(flush->flushes() >= 2, 120000);
        else
            QTest::qWait(30); // thirty intervals, for a flush that should not be
        flush->stop();
        const int atStop = flush->flushes();
        flush.reset(); // the flush in progress ends; none starts after the stop
        QCOMPARE(synced.count(), atStop);
        if (!folderExists)
            QCOMPARE(atStop, 0);
    }

    // The stop flag raised while a line is imported: that card is finished,
    // the run ends after it.
    void stopInTheMiddle()
    {
        Base b;
        QByteArray bytes = header();
        for (int i = 0; i < 10; ++i)
            bytes += line({QStringLiteral("Carte %1").arg(i)});
        Recorder r;
        // Raised while the fourth card is done: the fifth line, already in
        // hand, is finished before the run stops.
        r.onYield = [&] {
            if (b.T.FinFiches == 3)
                Fncts::ArretUrg = true;
        };
        const ImportOutcome o = ThreadImpListe_Body(b.T, b.app, Base::task(b.listFile(bytes)), r.host());
        QVERIFY(o.stopped);
        QCOMPARE(o.added, 5);
        QCOMPARE(b.cardFiles().size(), 5);
        QVERIFY(merovant_test::testPlatform().sounds.played.contains(QStringLiteral("Coup_de_freins")));
        QCOMPARE(r.followUp, QStringLiteral("InitFiltr-RefaireListe"));
    }

    // A card whose file cannot be written is not left in the table.
    void unwritableFolder()
    {
        Base b;
        const QString file = b.listFile(header() + line({"Acme"}) + line({"Bolt"}));
        Recorder r;
        ImportOutcome o;
        {
            merovant_test::FileSizeLimit tooBig(16); // every card file is over the limit
            o = ThreadImpListe_Body(b.T, b.app, Base::task(file), r.host());
        }
        QCOMPARE(o.added, 0);
        QCOMPARE(o.notWritten, 2);
        QCOMPARE(b.T.FinFiches, -1);
        QCOMPARE(b.T.CP_NomFich.size(), 0);
        QVERIFY(r.questions.last().contains(QStringLiteral("2 fiche(s)")));
        QCOMPARE(r.followUp, QStringLiteral("NePasRefaireListe"));
    }

    // A database folder that takes no more files (its disk full, or read
    // only): the run stops at the first card that cannot be written, rather
    // than beeping for each line left, asks nothing more, says why and how
    // many cards went in, with one beep, and leaves no file but those of the
    // table.
    void folderThatTakesNoMoreFiles_data()
    {
        QTest::addColumn<int>("freePages"); // -1: read only
        QTest::addColumn<bool>("sameName"); // every line names the same card: a question per line
        QTest::addColumn<QString>("cause");
        QTest::newRow("full disk") << 0 << false << "le disque est plein";
        QTest::newRow("disk full after a few cards") << 3 << false << "le disque est plein";
        QTest::newRow("read-only disk") << -1 << false << "est protégé en écriture";
        QTest::newRow("full disk, then a name taken") << 0 << true << "le disque est plein";
    }
    void folderThatTakesNoMoreFiles()
    {
        QFETCH(int, freePages);
        QFETCH(bool, sameName);
        QFETCH(QString, cause);
        Base b;
        merovant_test::SmallDisk disk(b.tmp.path() + QStringLiteral("/disk"));
        if (!disk.mounted())
            QSKIP("no file system of its own can be mounted here");
        b.folder = disk.path() + QStringLiteral("/base");
        b.app.DossBdD = b.folder;
        QVERIFY(QDir().mkpath(b.folder));
        QVERIFY(freePages < 0 ? disk.makeReadOnly() : disk.fill(freePages));
        QByteArray bytes = header();
        QStringList names;
        for (int i = 0; i < 2000; ++i) {
            names << (sameName ? (i == 0 ? QStringLiteral("Carte") : QStringLiteral("Carte ~%1").arg(i))
                               : QStringLiteral("Carte %1").arg(i));
            bytes += line({sameName ? QStringLiteral("Carte") : names.last(), QStringLiteral("rue %1").arg(i)});
        }
        const QString file = b.listFile(bytes);
        platform::FakeClock clock; // the beeps' pauses of the old way pass at once
        platform::Clock::setInstance(&clock);
        // On a cooperative worker whose slice outlasts the run, as a run goes
        // between its hand-overs: cards still in flight when a name is asked.
        auto& sched = platform::CoopScheduler::instance();
        sched.setAutoRun(false);
        const auto slice = sched.timeSlice();
        sched.setTimeSlice(std::chrono::seconds(5));
        Recorder r;
        ImportHost h = r.host();
        h.yield = {};
        ImportOutcome o;
        platform::CoopThread worker([&] { o = ThreadImpListe_Body(b.T, b.app, Base::task(file), h); });
        worker.start();
        const bool idle = sched.runUntilIdle();
        sched.setTimeSlice(slice);
        sched.setAutoRun(true);
        platform::Clock::setInstance(nullptr);
        QVERIFY(idle);
        QCOMPARE(worker.state(), platform::CoopThread::State::NotRunning);

        QVERIFY(o.added <= std::max(freePages, 0));
        QCOMPARE(o.notWritten, 0);
        QCOMPARE(b.T.CP_NomFich, names.mid(0, o.added));
        QCOMPARE(merovant_test::testPlatform().sounds.beeps, 0);
        QCOMPARE(r.kinds, QList<int>{1}); // the one message, with one beep
        QVERIFY2(r.questions.first().contains(cause), qPrintable(r.questions.first()));
        QVERIFY(r.questions.first().contains(names.at(o.added)));
        QVERIFY(r.questions.first().contains(QStringLiteral("\n%1 fiche(s) ont été importées").arg(o.added)));
        QCOMPARE(r.followUp, QString::fromLatin1(o.added > 0 ? "InitFiltr-RefaireListe" : "NePasRefaireListe"));
        checkTableMatchesFolder(b);
        QCOMPARE(QDir(b.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 b.cardFiles());
    }

    // Files written beside the worker while it goes on with the next lines:
    // a file that cannot be written in the middle of a long run keeps its card
    // out of the table, the others go in, in the file's order, and table and
    // folder agree (the run and the writes in flight are longer than the
    // pipeline's window).
    void writeFailureInTheMiddle()
    {
        Base b;
        QByteArray bytes = header();
        const QString longValue(60, QLatin1Char('x'));
        QStringList expected;
        int failing = 0;
        for (int i = 0; i < 700; ++i) {
            const QString name = QStringLiteral("Carte %1").arg(i);
            if (i % 97 == 50) { // a card file too big for the "disk" below
                ++failing;
                bytes += line({name, longValue, longValue, longValue, longValue, longValue, longValue, longValue,
                               longValue, longValue, longValue, longValue, longValue, QString(), QString(200, 'w')});
            } else {
                expected << name;
                bytes += line({name});
            }
        }
        const QString file = b.listFile(bytes);
        Recorder r;
        ImportOutcome o;
        {
            merovant_test::FileSizeLimit full(700);
            o = ThreadImpListe_Body(b.T, b.app, Base::task(file), r.host());
        }
        QCOMPARE(o.notWritten, failing);
        QCOMPARE(o.added, 700 - failing);
        QCOMPARE(b.T.CP_NomFich, expected);
        checkTableMatchesFolder(b);
        QVERIFY(r.questions.last().contains(QStringLiteral("%1 fiche(s)").arg(failing)));
    }

    // A worker stopped while card files written beside it are not yet in the
    // table (here while it beeps for a card whose file could not be written,
    // the cards behind it written meanwhile): the files whose cards did not
    // reach the table go, and nothing else is left in the folder.
    void stoppedWorkerLeavesNoStrayFile()
    {
        Base b;
        QByteArray bytes = header();
        QStringList slowAndBig(13, QString(60, QLatin1Char('x'))); // over the limit below
        slowAndBig[1] = QString(4 << 20, QLatin1Char('x'));           // slow to make
        slowAndBig << QString() << QString(200, QLatin1Char('w'));
        for (int i = 0; i < 300; ++i) {
            const QString name = QStringLiteral("Carte %1").arg(i);
            slowAndBig[0] = name;
            bytes += line(i == 100 ? slowAndBig : QStringList{name});
        }
        const QString file = b.listFile(bytes);
        HeldClock clock; // the beep's pause lasts until the worker is stopped
        platform::Clock::setInstance(&clock);
        auto& sched = platform::CoopScheduler::instance();
        sched.setAutoRun(false);
        // A slice long enough for the whole run: the worker hands over, and so
        // waits for the cards in flight, only at the beep.
        const auto slice = sched.timeSlice();
        sched.setTimeSlice(std::chrono::seconds(1));
        Recorder r;
        ImportHost h = r.host();
        h.yield = {}; // the cooperative one
        const int& beeps = merovant_test::testPlatform().sounds.beeps;
        {
            merovant_test::FileSizeLimit limit(700);
            platform::CoopThread worker([&] { ThreadImpListe_Body(b.T, b.app, Base::task(file), h); });
            worker.start();
            while (beeps == 0 && worker.isRunning())
                sched.step();
            QCOMPARE(beeps, 1);
            QCOMPARE(b.T.FinFiches, 99);
            QTRY_VERIFY_WITH_TIMEOUT(b.cardFiles().size() > 100, 120000); // written, not in the table
            worker.stop();
            QVERIFY(sched.runUntilIdle());
            QCOMPARE(worker.state(), platform::CoopThread::State::NotRunning);
        }
        sched.setTimeSlice(slice);
        sched.setAutoRun(true);
        platform::Clock::setInstance(nullptr);
        QCOMPARE(b.T.FinFiches, 99);
        checkTableMatchesFolder(b);
        QCOMPARE(QDir(b.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 b.cardFiles());
    }

    // The worker on its own cooperative thread, driven pass by pass: it stays
    // paused at a question until the answer is given, then goes on.
    // The new card files are not synced one by one: the disk is synced once,
    // with every file in place, before the end of the run is reported; a sync
    // the system refuses is told.
    void cardsReachTheDiskOnceBeforeTheEnd_data()
    {
        QTest::addColumn<bool>("syncSucceeds");
        QTest::newRow("sync succeeds") << true;
        QTest::newRow("sync fails") << false;
    }
    void cardsReachTheDiskOnceBeforeTheEnd()
    {
        QFETCH(bool, syncSucceeds);
        Base b;
        Recorder r;
        int syncs = 0, finishesAtSync = -1;
        QStringList filesAtSync;
        cards::SetBatchSyncForTests([&](const QStringList& folders) {
            ++syncs;
            finishesAtSync = r.finishes;
            filesAtSync = b.cardFiles();
            return folders == QStringList{b.folder} && syncSucceeds;
        });
        const cards::DiskSyncCounts before = cards::DiskSyncsSoFar();
        const QString file = b.listFile(header() + line({"Un"}) + line({"Deux"}) + line({"Trois"}));
        const ImportOutcome o = ThreadImpListe_Body(b.T, b.app, Base::task(file), r.host());
        cards::SetBatchSyncForTests({});
        QCOMPARE(o.added, 3);
        QCOMPARE(syncs, 1);
        QCOMPARE(finishesAtSync, 0);
        QCOMPARE(filesAtSync, (QStringList{"Deux.txt", "Trois.txt", "Un.txt"}));
        QCOMPARE(cards::DiskSyncsSoFar().fileSyncs, before.fileSyncs);
        QCOMPARE(r.finishes, 1);
        QCOMPARE(o.notOnDisk, !syncSucceeds);
        QCOMPARE(r.questions.size(), syncSucceeds ? 0 : 1);
        if (!syncSucceeds)
            QVERIFY(r.questions.first().contains(QStringLiteral("disque")));
    }

    void workerStepByStep()
    {
        Base b;
        cardtest::CardValues v;
        v.nomFich = QStringLiteral("Acme");
        v.etsNom = QStringLiteral("\tAcme");
        cardtest::appendCard(b.T, v);
        const QString file = b.listFile(header() + line({"Acme"}) + line({"Bolt"}));
        auto& sched = platform::CoopScheduler::instance();
        sched.setAutoRun(false);
        QStringList asked;
        QString followUp;
        int answer = 0;
        platform::CoopThread* self = nullptr;
        ImportHost h;
        h.ask = [&](int, const QString& m, const QString&) {
            platform::CoopThread::postAndPause([&asked, m] { asked << m; });
            return answer;
        };
        h.finish = [&](const QString& f, int) { platform::CoopThread::callOnUi([&followUp, f] { followUp = f; }); };
        h.altDown = [] { return false; };
        h.busy = [] { return true; };
        platform::CoopThread worker([&] { ThreadImpListe_Body(b.T, b.app, Base::task(file), h); });
        self = &worker;
        worker.start();
        QVERIFY(sched.runUntilIdle());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(worker.state(), platform::CoopThread::State::Paused);
        QCOMPARE(b.T.FinFiches, 0); // nothing appended while the question is up
        answer = 1;
        self->resume();
        QVERIFY(sched.runUntilIdle());
        QCOMPARE(worker.state(), platform::CoopThread::State::NotRunning);
        QCOMPARE(b.T.CP_NomFich, QStringList({"Acme", "Acme ~1", "Bolt"}));
        QCOMPARE(followUp, QStringLiteral("InitFiltr-RefaireListe"));
        sched.setAutoRun(true);
    }
};
MEROVANT_TEST(TestListImport)
#include "tst_listimport.moc"
