/*
 * Tests the KML export of card tables: the grouping rule, the document name, point and XML text
 * conversion, folder building, and the whole FichierExpKml command. The command runs against a
 * scripted test platform that supplies dialog answers and chosen paths, and records boxes, the
 * clipboard and beeps. init rebuilds the same five-card table and preferences before every slot;
 * gdalReadsItBack adds a sixth card. The full export is compared byte for byte with a stored file
 * in the test data, rewritten when MEROVANT_WRITE_GOLDEN is set, and read back through GDAL's
 * ogrinfo when it is installed. Failed writes are provoked on a small mounted disk, a read-only
 * file or a file-size limit.
 */
#include "../cards/CardFixtures.h"
#include "SmallDisk.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "app/App.h"
#include "core/Flags.h"
#include "geo/KmlExport.h"
#include "prefs/KmlPictos.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace geo;

namespace {

// Puts a tab before every value, so {"a", ""} becomes "\ta\t" and an empty list becomes "\t"; an
// empty entry is an establishment with no name or no position.
QString tabs(const QStringList& v) { return u'\t' + v.join(u'\t'); }

// names and positions run in parallel, one entry per establishment of the card.
void addCard(cards::CardTable& t, const QString& name, const QString& type, const QString& rank,
             const QStringList& names, const QStringList& positions)
{
    cardtest::CardValues v;
    v.nomFich = name;
    v.type = type;
    v.rang = rank;
    v.etsNom = tabs(names);
    v.etsGps = tabs(positions);
    cardtest::appendCard(t, v);
}

// Types Cl and Pr&Co, threshold 1: Alpha (Cl, 3☆) and Beta (cl, 0☆) split the
// first type; Gamma's type is none of them; Delta has no position; Epsilon
// alone fills the lower half of Pr&Co.
void fixture(cards::CardTable& t)
{
    // Alpha's second establishment has no name; the export calls it "Alpha ~1". Its third name
    // holds the XML markup characters that XmlEscape must replace.
    addCard(t, QStringLiteral("Alpha"), QStringLiteral("Cl"), QStringLiteral("3☆"),
            {QStringLiteral("Alpha"), QString(), QStringLiteral("Dupont & Fils l'Ancien <\"Est\">")},
            {QStringLiteral("48.85660,2.35220"), QStringLiteral("1.00000,2.00000"), QStringLiteral("-3.50000,4.25000")});
    // The lower-case type still matches "Cl". Beta Annexe has no position, and the missing list
    // names the card as "Beta, Beta Annexe".
    addCard(t, QStringLiteral("Beta"), QStringLiteral("cl"), QStringLiteral("0☆"),
            {QStringLiteral("Beta"), QStringLiteral("Beta Annexe")}, {QStringLiteral("10.00000,20.00000"), QString()});
    // Gamma's first position is marked with °, which KmlPoint refuses, so only Gamma 2 is
    // exported.
    addCard(t, QStringLiteral("Gamma"), QStringLiteral("Zz"), QStringLiteral("-ⓒ"),
            {QStringLiteral("Gamma"), QStringLiteral("Gamma 2")},
            {QStringLiteral("°5.00000,6.00000"), QStringLiteral("-1.00000,-2.00000")});
    // Delta has no position at all, so it only ever appears in the missing list.
    addCard(t, QStringLiteral("Delta"), QStringLiteral("Pr&Co"), QStringLiteral("1☆"), {QStringLiteral("Delta")},
            {QString()});
    // Epsilon's longitude is just below zero, to check that the sign survives the export.
    addCard(t, QStringLiteral("Epsilon"), QStringLiteral("pr&co"), QStringLiteral("-ⓐ"), {QStringLiteral("Epsilon")},
            {QStringLiteral("0.00000,-0.00001")});
}

// MEROVANT_TEST_DATA must be a string literal for the concatenation to compile.
QString dataFile(const QString& name) { return QStringLiteral(MEROVANT_TEST_DATA "/") + name; }

// Returns an empty array when the file cannot be opened, so an absent file simply compares
// unequal.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestKml : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Refilled by init before every slot, so what one test adds does not leak into the next.
    cards::CardTable m_table;

    // Clearing DerEltSelect lets the tests see whether an export recorded its path.
    void setPrefs()
    {
        AppProperties& app = AppProps();
        app.DiffTypes = QStringList{QStringLiteral("Cl"), QStringLiteral("Pr&Co")};
        app.SsGrpKml = 1;
        app.TabPictKml = prefs::DefaultPictKml();
        app.DerEltSelect.clear();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        merovant_test::installTestPlatform();
        m_table.clearAll();
        fixture(m_table);
        setPrefs();
        // FichierExpKml does nothing while DrapMenu is false (see cancelAndBusyDoNothing); setting
        // it here undoes that test's change.
        Fncts::DrapMenu = true;
    }

    // For the type at index i of the list, group 2i holds ranks at or above the threshold and 2i+1
    // those below it. Types are matched regardless of case. In these rows a type outside the list
    // gives 10 with a rank and 11 with an empty one.
    void group_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("rank");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<int>("group");
        QTest::newRow("first type, above") << "Cl" << "3☆" << 1 << 0;
        QTest::newRow("first type, below") << "CL" << "0☆" << 1 << 1;
        QTest::newRow("threshold 0 splits nothing") << "Cl" << "0☆" << 0 << 0;
        QTest::newRow("-ⓒ stays above at 5") << "Pr&Co" << "-ⓒ" << 5 << 2;
        QTest::newRow("-ⓐ goes below at 1") << "Pr&Co" << "-ⓐ" << 1 << 3;
        QTest::newRow("equal to the threshold is above") << "Cl" << "2☆" << 2 << 0;
        QTest::newRow("no type of the list") << "Autre" << "5☆" << 3 << 10;
        QTest::newRow("empty rank") << "Autre" << "" << 3 << 11;
    }
    void group()
    {
        QFETCH(QString, type);
        QFETCH(QString, rank);
        QFETCH(int, threshold);
        QFETCH(int, group);
        // Types, threshold, then an empty pictogram table, which KmlGroup is not expected to need.
        const KmlSettings s{QStringList{QStringLiteral("Cl"), QStringLiteral("Pr&Co")}, qint16(threshold), {}};
        QCOMPARE(KmlGroup(type, rank, s), group);
    }

    // Only a .kml extension is stripped, whatever its case.
    void documentName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("upper-case extension") << "Carte.KML" << "Carte";
        QTest::newRow("other extension") << "Carte.txt" << "Carte.txt";
        QTest::newRow("no extension") << "Merovant_Kml" << "Merovant_Kml";
    }
    void documentName()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QCOMPARE(KmlDocumentName(file), name);
    }

    // The whole command, byte for byte against the fixture's document, and the
    // missing positions offered to the clipboard.
    void exportMatchesFixture()
    {
        auto& p = merovant_test::testPlatform();
        const QString path = m_dir.filePath(QStringLiteral("Carte.kml"));
        p.dialogs.answers = {1, 1}; // all establishments; copy the missing list
        p.dialogs.paths = {path};
        // Every row of the table, so the missing list covers Beta and Delta.
        FichierExpKml(m_table, {0, 1, 2, 3, 4}, nullptr);
        // The first box is the question answered with the first 1; the second offers the missing
        // list.
        QCOMPARE(p.dialogs.boxes.size(), 2);
        QCOMPARE(p.dialogs.boxes.at(1).text,
                 QStringLiteral("Certains établissements n'ont pas de coordonnées Gps, la liste peut être copiée dans le "
                                "presse-papiers.\n \n • Beta, Beta Annexe\n • Delta"));
        // On the clipboard each line ends with a newline; in the box the list follows a blank line
        // and has no newline at the end.
        QCOMPARE(p.clipboard.content, QStringLiteral(" • Beta, Beta Annexe\n • Delta\n"));
        QCOMPARE(p.sounds.beeps, 1);
        QCOMPARE(p.dialogs.choosers.at(0).suggestedName, QStringLiteral("Merovant_Kml"));
        QCOMPARE(AppProps().DerEltSelect, path);
        const QByteArray written = fileBytes(path);
        // The stored file is rewritten first and then compared, so this run passes and later runs
        // check against the new bytes.
        if (qEnvironmentVariableIsSet("MEROVANT_WRITE_GOLDEN")) {
            QFile g(dataFile(QStringLiteral("export.kml")));
            QVERIFY(g.open(QIODevice::WriteOnly) && g.write(written) == written.size());
        }
        QCOMPARE(written, fileBytes(dataFile(QStringLiteral("export.kml"))));
        QVERIFY(!QByteArray(written).replace("\r\n", "").contains('\n')); // CR LF after every line
    }

    // A map program reads every placemark back with its name and point.
    void gdalReadsItBack()
    {
        // Checking the file with an outside reader is optional, so the test is skipped when the
        // reader is not installed.
        if (QStandardPaths::findExecutable(QStringLiteral("ogrinfo")).isEmpty())
            QSKIP("ogrinfo (gdal-bin) is not installed");
        // Zeta's name holds characters XML cannot carry; its positions are
        // written with the decimal comma and as no position at all.
        addCard(m_table, QStringLiteral("Zeta"), QStringLiteral("Cl"), QStringLiteral("4☆"),
                {QStringLiteral("Ze\u0001ta") + QChar(0xFFFF) + QChar(0xD800), QStringLiteral("Zeta Nord")},
                {QStringLiteral("48,8566;2,3522"), QStringLiteral("8566;2,48")});
        auto& p = merovant_test::testPlatform();
        const QString path = m_dir.filePath(QStringLiteral("gdal.kml"));
        p.dialogs.answers = {1, 2};
        p.dialogs.paths = {path};
        FichierExpKml(m_table, {0, 1, 2, 3, 4, 5}, nullptr);
        // The message box keeps the raw characters; only the XML file drops them.
        QVERIFY(p.dialogs.boxes.at(1).text.endsWith(QStringLiteral(" • Ze\u0001ta") + QChar(0xFFFF) + QChar(0xD800) +
                                                     QStringLiteral(", Zeta Nord")));
        QProcess ogr;
        ogr.start(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), path});
        // Waits up to 60 seconds for ogrinfo.
        QVERIFY(ogr.waitForFinished(60000));
        QCOMPARE(ogr.exitCode(), 0);
        const QString out = QString::fromUtf8(ogr.readAllStandardOutput());
        // Each feature as "layer | name | point", in the order GDAL lists them.
        QStringList features;
        // name carries over from its "Name" line to the POINT line that follows it.
        QString layer, name;
        // 12 and 18 are the lengths of the "Layer name: " and "  Name (String) = " prefixes;
        // mid(2) drops the two leading blanks of the POINT line.
        for (const QString& line : out.split(u'\n')) {
            if (line.startsWith(QLatin1String("Layer name: ")))
                layer = line.mid(12);
            else if (line.startsWith(QLatin1String("  Name (String) = ")))
                name = line.mid(18);
            else if (line.startsWith(QLatin1String("  POINT (")))
                features << layer + QStringLiteral(" | ") + name + QStringLiteral(" | ") + line.mid(2);
        }
        // GDAL writes longitude first. Cl is split into "+" and "-" folders; Pr&Co has a single
        // folder because only Epsilon has a position; Gamma's type gets "Grp_?#?". Zeta's name
        // comes back without the characters XML cannot carry.
        const QStringList expected = {
            QStringLiteral("Grp_Cl+ | Alpha | POINT (2.3522 48.8566)"),
            QStringLiteral("Grp_Cl+ | Alpha ~1 | POINT (2 1)"),
            QStringLiteral("Grp_Cl+ | Dupont & Fils l'Ancien <\"Est\"> | POINT (4.25 -3.5)"),
            QStringLiteral("Grp_Cl+ | Zeta | POINT (2.3522 48.8566)"),
            QStringLiteral("Grp_Cl- | Beta | POINT (20 10)"),
            QStringLiteral("Grp_Pr&Co | Epsilon | POINT (-0.00001 0.0)"),
            QStringLiteral("Grp_?#? | Gamma 2 | POINT (-2 -1)"),
        };
        QCOMPARE(features, expected);
    }

    // A point is "longitude,latitude" with five decimals, and "" is no point. Unlike
    // PurgeCoordGps, this refuses marked, clamped or guessed texts.
    void kmlPoint_data()
    {
        QTest::addColumn<QString>("gps");
        QTest::addColumn<QString>("point");
        QTest::newRow("stored form") << "48.85660,2.35220" << "2.35220,48.85660";
        QTest::newRow("decimal comma") << "48,8566;2,3522" << "2.35220,48.85660";
        QTest::newRow("four decimals, blank after the comma") << "-0.5, 44.1" << "44.10000,-0.50000";
        QTest::newRow("marked") << "§48.85660,2.35220" << "";
        QTest::newRow("latitude alone") << "48.8566" << "";
        QTest::newRow("three values") << "48.8566,2.3522,35" << "";
        QTest::newRow("letters") << "N 48.8566 E 2.3522" << "";
        QTest::newRow("a value cut by a stray separator") << "8566;2,48" << "";
        QTest::newRow("beyond 180 degrees") << "45,200" << "";
        QTest::newRow("at the bounds") << "-90.0,180.0" << "180.00000,-90.00000";
        // Texts that name no position are no point, never 0 or a guess.
        QTest::newRow("whole numbers at the bounds") << "-90,180" << "";
        QTest::newRow("two whole numbers, lone comma") << "48,85" << "";
        QTest::newRow("two whole numbers, blank") << "48 2" << "";
        QTest::newRow("words") << "n/a, inconnu" << "";
        QTest::newRow("letters around a comma") << "abc,def" << "";
        QTest::newRow("in brackets") << "(48.5, 2.3)" << "";
        QTest::newRow("latitude beyond 90") << "91.5,2.3" << "";
        QTest::newRow("reads two ways") << "1,2,3000000000" << "";
        QTest::newRow("at 0, 0") << "0.00000,0.00000" << "0.00000,0.00000";
        QTest::newRow("decimals parted by blanks") << "48.8566 2.3522" << "2.35220,48.85660";
        QTest::newRow("stored form at the bounds") << "-90.00000,180.00000" << "180.00000,-90.00000";
        QTest::newRow("stored form beyond the bounds") << "90.00001,2.00000" << "";
        // The sign of a zero latitude is dropped.
        QTest::newRow("negative zero") << "-0.00000,2.00000" << "2.00000,0.00000";
        QTest::newRow("leading zero") << "048.85660,2.35220" << "2.35220,48.85660";
        // A sixth decimal is rounded away: 48.856601 becomes 48.85660.
        QTest::newRow("six decimals") << "48.856601,2.35220" << "2.35220,48.85660";
    }
    void kmlPoint()
    {
        QFETCH(QString, gps);
        QFETCH(QString, point);
        QCOMPARE(KmlPoint(gps), point);
    }

    // The five markup characters become entities. Characters XML 1.0 cannot carry are dropped: C0
    // controls other than TAB, LF and CR, U+FFFE, U+FFFF and unpaired surrogates. A valid
    // surrogate pair stays.
    void xmlEscape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("markup") << "Dupont & Fils <l'\"Est\">" << "Dupont &amp; Fils &lt;l&apos;&quot;Est&quot;&gt;";
        QTest::newRow("TAB, LF and CR stay") << "a\tb\nc\rd" << "a\tb\nc\rd";
        // QStringLiteral sizes the string from the literal, so the embedded U+0000 is really part
        // of the text.
        QTest::newRow("controls dropped") << QStringLiteral("a\u0001b\u001Fc\u0000d") << "abcd";
        QTest::newRow("U+FFFE and U+FFFF dropped") << QString::fromUtf16(u"a\uFFFEb\uFFFFc") << "abc";
        QTest::newRow("lone surrogates dropped")
            << QString(QChar(0xD800)) + u'a' + QChar(0xDC00) + u'b' + QChar(0xD83D) << "ab";
        QTest::newRow("a pair stays") << QString::fromUtf16(u"a\U0001F600b") << QString::fromUtf16(u"a\U0001F600b");
    }
    void xmlEscape()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(XmlEscape(text), escaped);
    }

    // With threshold 0 Cl is not split, and with the true flag only each card's first
    // establishment counts. Alpha and Beta give the two placemarks. Beta Annexe's missing position
    // is ignored, so only Delta is listed.
    void firstOnly()
    {
        const KmlSettings s{AppProps().DiffTypes, 0, prefs::DefaultPictKml()};
        const KmlContent c = BuildKmlFolders(m_table, {0, 1, 3}, true, s);
        QCOMPARE(c.folders.count(QStringLiteral("<Placemark>")), 2);
        QVERIFY(!c.folders.contains(QLatin1String("Grp_Cl+")) && !c.folders.contains(QLatin1String("Grp_Cl-")));
        QCOMPARE(c.missing, QStringLiteral(" • Delta\n"));
    }

    void nothingToExport_data()
    {
        QTest::addColumn<QList<qint32>>("cards");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cancel");
        // With nothing selected the second box has no cancel button and nothing is copied.
        QTest::newRow("no row selected") << QList<qint32>{} << "Il n'y a rien à exporter." << "";
        // Row 3 is Delta, which has no position: the box offers the list with an "Ok" cancel
        // button, and the second answer 1 copies it.
        QTest::newRow("no position at all")
            << QList<qint32>{3}
            << "Il n'y a rien à exporter.\nCertains établissements n'ont pas de coordonnées Gps, la liste peut être "
               "copiée dans le presse-papiers.\n \n • Delta"
            << "Ok";
    }
    void nothingToExport()
    {
        QFETCH(QList<qint32>, cards);
        QFETCH(QString, text);
        QFETCH(QString, cancel);
        auto& p = merovant_test::testPlatform();
        p.dialogs.answers = {1, 1};
        FichierExpKml(m_table, cards, nullptr);
        QCOMPARE(p.dialogs.boxes.size(), 2);
        QCOMPARE(p.dialogs.boxes.at(1).text, text);
        QCOMPARE(p.dialogs.boxes.at(1).cancel, cancel);
        QCOMPARE(p.sounds.beeps, 1);
        // No file chooser opens when there is nothing to write.
        QVERIFY(p.dialogs.choosers.isEmpty());
        QCOMPARE(p.clipboard.content, cancel.isEmpty() ? QString() : QStringLiteral(" • Delta\n"));
    }

    void cancelAndBusyDoNothing()
    {
        auto& p = merovant_test::testPlatform();
        // Answering 2 to the first box ends the command before any further box or chooser.
        p.dialogs.answers = {2};
        FichierExpKml(m_table, {0}, nullptr);
        QCOMPARE(p.dialogs.boxes.size(), 1);
        QVERIFY(p.dialogs.choosers.isEmpty());
        Fncts::DrapMenu = false;
        FichierExpKml(m_table, {0}, nullptr);
        // With DrapMenu false not even the first box opens, so the count stays at 1.
        QCOMPARE(p.dialogs.boxes.size(), 1);
    }

    // A write that fails keeps the previous file whole and says so, and why.
    void failedWriteKeepsThePreviousFile_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("cause");
        // Which message appears depends on whether a file already existed at the path; the cause
        // follows on the next line.
        const QString replace = QStringLiteral("Remplacement impossible !");
        const QString write = QStringLiteral(u"Probl\u00e8me lors de l'\u00e9criture du fichier !");
        QTest::newRow("full disk, replacing a file") << "full" << true << replace << "le disque est plein";
        QTest::newRow("full disk, new file") << "full" << false << write << "le disque est plein";
        QTest::newRow("read-only disk, replacing a file") << "readonly" << true << replace << "est protégé en écriture";
        QTest::newRow("read-only file, replacing it") << "read-only file" << true << replace
                                                      << "« full.kml » est protégé en écriture.";
        QTest::newRow("file size limit, new file")
            << "limit" << false << write << "le disque est peut-être plein ou le support protégé en écriture";
    }
    void failedWriteKeepsThePreviousFile()
    {
        QFETCH(QString, failure);
        QFETCH(bool, existing);
        QFETCH(QString, message);
        QFETCH(QString, cause);
        auto& p = merovant_test::testPlatform();
        QTemporaryDir tmp;
        merovant_test::SmallDisk disk(tmp.filePath(QStringLiteral("disk")));
        // Only the full and read-only disk cases need a file system of their own; the other two
        // work in the temporary directory.
        const bool onDisk = failure == "full" || failure == "readonly";
        if (onDisk && !disk.mounted())
            QSKIP("no file system of its own can be mounted here");
        const QString path = (onDisk ? disk.path() : tmp.path()) + QStringLiteral("/full.kml");
        if (existing) {
            QFile f(path);
            // The three bytes of "old" stand as the previous file, which must survive the failure.
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("old") == 3);
        }
        if (failure == "full")
            QVERIFY(disk.fill(0));
        else if (failure == "readonly")
            QVERIFY(disk.makeReadOnly());
        else if (failure == "read-only file")
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        p.dialogs.answers = {3};
        p.dialogs.paths = {path};
        p.dialogs.replaceAnswers = {true}; // the chooser's own question
        {
            std::unique_ptr<merovant_test::FileSizeLimit> limit;
            if (failure == "limit")
                limit = std::make_unique<merovant_test::FileSizeLimit>(100);
            FichierExpKml(m_table, {0}, nullptr);
        }
        QCOMPARE(p.dialogs.boxes.size(), 2);
        const QString& text = p.dialogs.boxes.at(1).text;
        // The message comes first, then a newline, then the cause.
        QVERIFY2(text.startsWith(message + QLatin1Char('\n')), qPrintable(text));
        QVERIFY2(text.contains(cause), qPrintable(text));
        QCOMPARE(p.dialogs.boxes.at(1).icon, platform::DialogIcon::Caution);
        QCOMPARE(p.sounds.beeps, 1);
        // A failed new file leaves nothing behind, and a replaced file keeps its old bytes.
        QCOMPARE(QFile::exists(path), existing);
        if (existing)
            QCOMPARE(fileBytes(path), QByteArray("old"));
        QVERIFY(AppProps().DerEltSelect.isEmpty()); // not a place an export was written
    }
};

MEROVANT_TEST(TestKml)
#include "tst_kml.moc"
