// The preferences file as a whole: defaults without a file, a save read back by
// the next start, the written layout, and what happens when reading or writing
// fails.
#include "PrefsFixture.h"
#include "PrefsSnapshot.h"
#include "TestRegistry.h"
#include "core/Scrambler.h"
#include "core/MvWindow.h"
#include "core/SoundsT.h"
#include "prefs/FontCache.h"
#include "prefs/KmlPictos.h"
#include "prefs/PrefsFile.h"
#include "prefs/PrefValues.h"

#include <QFileInfo>
#include <QTimeZone>
#include <QTest>
#include <QWidget>

#include <csignal>
#include <sys/resource.h>

using namespace prefs_test;

// A window of the program, as the start-up's check sees them.
class EarlyWindow : public MvDocWindow {
    Q_OBJECT
};

namespace {

// Every setting as the first run finds it.
QMap<QString, QString> firstRunSettings(const AppProperties& app)
{
    QMap<QString, QString> m;
    // The keys are the snapshot's names for each setting, so this map can be compared entry by
    // entry with snapshot(). Date Launch is taken from the AppProperties passed in, so it matches
    // whatever launch time the fixture set.
    m[QStringLiteral("Date Launch")] = prefs::SqlDateTimeText(app.DateDuJour);
    m[QStringLiteral("Auto Check Update")] = QStringLiteral("False");
    m[QStringLiteral("Afficher HelpTag")] = QStringLiteral("True");
    m[QStringLiteral("Volume Sonore")] = QStringLiteral("80");
    m[QStringLiteral("AppNap HighCpu")] = QStringLiteral("False");
    // The same rectangle the load falls back to whenever it refuses a stored main window, as the
    // rows in tst_prefskeys show.
    m[QStringLiteral("Fenetre WinMain")] = QStringLiteral("20,60,860,640");
    // Each secondary window starts with all four numbers at zero.
    for (const char* k : {"Fenetre WinFiche", "Fenetre WinChiffrAff", "Fenetre WinMarques", "Fenetre WinEvnts",
                          "Fenetre WinFhSupp", "Fenetre WinNotes"})
        m[QLatin1String(k)] = QStringLiteral("0,0,0,0");
    // -5 means the events window is not reopened; a stored True turns it into -4.
    m[QStringLiteral("Aff F Evenements")] = QStringLiteral("-5");
    m[QStringLiteral("Aff Anniv Evenements")] = QStringLiteral("True");
    m[QStringLiteral("Largeur Col ListFicheCP")] = QStringLiteral("30,30,30,30,30,30,30,30,30,30,30");
    // These keys all start as an empty text.
    for (const char* k : {"Largeur Col ListChiAff", "Largeur Col ListEts", "Largeur Col ListPersons",
                          "Largeur Col ListMarques", "Dernier Elt Ouvert", "Chemin DossBdD", "Def Rech Param",
                          "Prem Lign HtAccess", "Email Expediteur", "Nom Smtp Util", "Mot Smtp de Passe",
                          "Nom Smtp Serveur", "Signature Email"})
        m[QLatin1String(k)] = QString();
    m[QStringLiteral("Tri Liste FichCP Cols")] = QStringLiteral("1,2,3,4,5,6,7,8,9");
    m[QStringLiteral("Separators A B C")] = QStringLiteral("192,268,330");
    m[QStringLiteral("Format Date")] = QStringLiteral("1"); // French interface
    m[QStringLiteral("Ferme Calend Clic")] = QStringLiteral("False");
    // Three zero indexes: the first cached font, the first size and no extra height.
    m[QStringLiteral("ListBoxes Police Taille Haut")] = QStringLiteral("0,0,0");
    // One digit per search box, ten boxes, none ticked.
    m[QStringLiteral("Rech CheckBoxs")] = QStringLiteral("0000000000");
    m[QStringLiteral("Rech Types")] = QStringLiteral("Cl\tPr\tDp\tFr\tAu");
    m[QStringLiteral("Rech Rang")] = QStringLiteral("20");
    m[QStringLiteral("Diff Types")] = QStringLiteral("Cl\tPr\tDp\tFr\tAu");
    m[QStringLiteral("FiltreCh Jocker")] = QStringLiteral("True");
    m[QStringLiteral("ChGps Rayon")] = QStringLiteral("200");
    m[QStringLiteral("Pos Total ChiAff")] = QStringLiteral("1");
    m[QStringLiteral("Masque Val nul")] = QStringLiteral("True");
    m[QStringLiteral("Confirmation Avant Tri")] = QStringLiteral("True");
    m[QStringLiteral("N° Tel sans espace")] = QStringLiteral("False");
    m[QStringLiteral("Ville sans espace")] = QStringLiteral("False");
    m[QStringLiteral("Copie Seulmnt 1ere Ligne Fiche")] = QStringLiteral("False");
    m[QStringLiteral("Ss Groupe Kml")] = QStringLiteral("1");
    // The pictograms are joined by TAB, which is how the file stores them.
    m[QStringLiteral("Tab Pictos Kml")] = prefs::DefaultPictKml().join(QLatin1Char('\t'));
    m[QStringLiteral("Cherch Coord Gps avec")] = QStringLiteral("0");
    // The four batch numbers share one comma-separated field.
    m[QStringLiteral("Batch TempoRevue/TempoEmail/LotEmails.TimeOut")] = QStringLiteral("10,20,9,10");
    m[QStringLiteral("Fenetre WinMessage")] = QStringLiteral("-1,-1,500,540");
    m[QStringLiteral("Email Copie Moi")] = QStringLiteral("False");
    m[QStringLiteral("Port Smtp")] = QStringLiteral("25");
    m[QStringLiteral("Secure Smtp SL")] = QStringLiteral("False");
    m[QStringLiteral("SSL Smtp Type")] = QStringLiteral("1");
    m[QStringLiteral("Smtp Mode")] = QStringLiteral("1");
    m[QStringLiteral("Smtp Authentification")] = QStringLiteral("False");
    return m;
}

// Values of the written file by key.
QMap<QString, QString> fileValues(const QByteArray& bytes)
{
    // Splits the raw bytes with the same line and key/value splitters the loader uses. Lines that
    // SplitPrefsLine refuses are skipped, and a repeated key keeps its last value because each
    // later line overwrites the map entry.
    QMap<QString, QString> m;
    for (const QString& line : prefs::SplitFileLines(bytes)) {
        QString key, value;
        if (prefs::SplitPrefsLine(line, &key, &value))
            m[key] = value;
    }
    return m;
}

using merovant_test::FileSizeLimit;

bool cardtestWrite(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Returns true only when the open succeeds and every byte is written; a short write counts as
    // failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A run whose every setting differs from the first run's.
void configureEverySetting(PrefsFixture& f)
{
    // Each value here must differ from its firstRunSettings entry; everySettingSurvivesSaveAndLoad
    // checks this for every key it compares.
    AppProperties& a = f.app;
    FakeMainWindow& w = f.win;
    const QString eol = platform::platformEol();
    // The database folder and the last opened file are created so both paths name things that
    // exist. A missing folder is saved as an empty value, as databaseFolderGoneAtSave shows.
    QDir(f.dir.path()).mkdir(QStringLiteral("db"));
    QFile last(QDir(f.dir.path()).filePath(QStringLiteral("last.txt")));
    // QVERIFY returns from this void helper on failure, so the settings below are then left unset.
    QVERIFY(last.open(QIODevice::WriteOnly));

    // A launch date unlike the fixture's own, so the saved Date Launch can be told apart.
    a.DateDuJour = QDateTime(QDate(2026, 3, 9), QTime(18, 0, 0));
    a.AutoCheckUpdt = true;
    Fncts::AffHelpTag = false;
    // Volume 37 instead of the default 80.
    prefs::DefVolSon(37, true);
    a.AppNapHighCpu = true;
    w.rect = QRect(10, 30, 1000, 700);
    a.WficheCoord = {101, 61, 701, 702};
    a.WchiaffCoord = {301, 201, 401, 141};
    a.WmarqCoord = {402, 62, 402, 262};
    a.WevntCoord = {403, 203, 403, 263};
    a.WfhsupCoord = {404, 64, 604, 404};
    a.WnotesCoord = {305, 65, 405, 305};
    a.AffAnnivEvnt = false;
    w.columnWidths = QStringLiteral("41,42,43,44,45,46,47,48,49,50,51");
    a.LargeColListChiAff = QStringLiteral("100,60,60");
    a.LargeColListEts = QStringLiteral("1,2,3,4,5,6,7,8,9");
    a.LargeColListPers = QStringLiteral("1,2,3,4,5,6,7,8,9,10");
    a.LargeColListMarq = QStringLiteral("80,300");
    w.sortKeys = {-3, 1, 2, 4, 5, 6, 7, 8, 9};
    a.DerEltSelect = last.fileName();
    a.StTxtSepA = 200;
    a.StTxtSepB = 300;
    a.StTxtSepC = 400;
    a.DossBdD = QDir(f.dir.path()).filePath(QStringLiteral("db"));
    a.NoFormDate = 4;
    a.FermCalClic = true;
    // The font table is rebuilt, then replaced by three names so that font index 2 in IndLstBxFont
    // exists.
    Fncts::CreerTabFonts(QString(), 0);
    Fncts::TabFontNoms = {QStringLiteral("⍯System"), QStringLiteral("⌸Mono A"), QStringLiteral("⍠Sans B")};
    a.IndLstBxFont = {2, 7, 3}; // "Sans B", "12", "+2"
    w.memCherchPr = QStringLiteral("21\t4\tTrue\tFalse");
    // Three of the ten boxes are ticked, so the saved box string differs from the all-zero
    // default.
    w.boxes[0] = w.boxes[6] = w.boxes[9] = true;
    a.DiffTypes = {QStringLiteral("Ab"), QStringLiteral("Cd"), QStringLiteral("Ef")};
    // The captions match DiffTypes, so the save reports no mismatch; typeFilterOutOfStepAtSave
    // shows what happens when they differ.
    w.segmentCaptions = a.DiffTypes;
    w.segmentSelected = {true, false, true};
    w.rank = 7;
    a.FiltrChJocker = false;
    w.radius = QStringLiteral("35");
    a.PremLignHtAcs = QStringLiteral("AuthType Basic\nAuthName \"Privé\"\n");
    a.PosTotChiAff = 2;
    a.MasqValNul = false;
    a.ConfAvTri = false;
    a.PasSepTel = true;
    a.PasEspVill = true;
    a.QuePremLignF = true;
    a.SsGrpKml = 3;
    a.TabPictKml.clear();
    // Exactly twelve pictograms, the only count the loader takes in full.
    for (int i = 0; i < 12; ++i)
        a.TabPictKml.append(QStringLiteral("https://icons.example/p%1.png").arg(i));
    a.CherchGpsInd = 2;
    a.BatchTempGps = 5;
    a.BatchTempEml = 30;
    a.FinTraitEmailsLot = 4;
    a.BatchTmOutEml = 60;
    a.WinMessC = {11, 22, 533, 544};
    a.EmCcMoi = true;
    // The sender is already in the quoted form the loader produces, so loading it back leaves it
    // unchanged.
    a.ExpEmail = QStringLiteral("\"Jean Dupont\" <jean@example.com>");
    a.UserNameOut = QStringLiteral("jean");
    // A password with non-ASCII letters and a colon; the test later checks that it does not appear
    // as plain text in the file.
    a.UserPassOut = QStringLiteral("pässwörd:1");
    a.ServerSMTP = QStringLiteral("smtp.example.com");
    a.PortOut = 587;
    a.SecureSLout = true;
    a.SSLTypeOut = 5;
    a.ModeSMTP = 0;
    a.AuthentifOut = true;
    // The signature is built with the platform line end because the loader rebuilds lines with
    // platformEol.
    a.SignaturEm = QStringLiteral("Cordialement,") + eol + eol + QStringLiteral("Jean") + eol;
}

} // namespace

class PrefsFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstRunTakesEveryDefault()
    {
        PrefsFixture f;
        // Help tags off and volume 30 are set before the load, so the comparison shows the load
        // overwrites them with the defaults.
        Fncts::AffHelpTag = false;
        prefs::DefVolSon(30, true);
        const QString result = f.load();

        // With no file the first result line is True; an empty file gives False, as tst_prefskeys
        // shows.
        QCOMPARE(result, QStringLiteral("True\n"));
        const QMap<QString, QString> got = snapshot(f.app, f.win);
        const QMap<QString, QString> want = firstRunSettings(f.app);
        // The snapshot must hold exactly 56 settings, so an added or dropped key fails here even
        // if every listed value matches.
        QCOMPARE(got.size(), 56);
        for (auto it = want.cbegin(); it != want.cend(); ++it)
            QVERIFY2(got.value(it.key()) == it.value(),
                     qPrintable(it.key() + QStringLiteral(": ") + got.value(it.key())));
        QVERIFY(f.win.brandRows.isEmpty());
        // The default types become a single tab-joined segment row.
        QCOMPARE(f.win.fairedSegments, QStringList{QStringLiteral("Cl\tPr\tDp\tFr\tAu")});
        QVERIFY(f.win.sortAscending.isEmpty()); // the default keys set no direction
        QCOMPARE(f.win.headingIndex, 0);
        QCOMPARE(f.win.sortingColumn, 0);
        QCOMPARE(f.win.gpsSearches, 0);
        QCOMPARE(Fncts::TabFontNoms, QStringList{QStringLiteral("⍯System")});
        // The default volume of 80 shows as 0.8 on the message sound; the other sound keeps full
        // volume.
        QCOMPARE(Fncts::Msg()->volume(), 0.8);
        QCOMPARE(Fncts::Plane_01()->volume(), 1.0);
        QVERIFY(f.platform->dialogs.plainMessages.isEmpty());
        QCOMPARE(f.platform->sounds.beeps, 0);
        // No update check is due, since Auto Check Update defaults to False.
        QVERIFY(!prefs::UpdateCheckDue(f.app));
    }

    void everySettingSurvivesSaveAndLoad()
    {
        QMap<QString, QString> before;
        QByteArray file;
        // The folder outlives the first fixture, so the copied files survive its destruction.
        QTemporaryDir dir;
        {
            PrefsFixture f;
            configureEverySetting(f);
            // The recent searches come back in the load result after the search text given to the
            // save: dupont, then martin and durand, joined by TAB.
            f.win.recent = {QStringLiteral("martin"), QStringLiteral("durand")};
            f.win.brandRows = {QStringLiteral("A&&B"), QStringLiteral("Toutes marques"),
                               QStringLiteral("Aucune marque"), QStringLiteral("⦻ Ignorer marques")};
            f.win.brandSelected = 0;
            before = snapshot(f.app, f.win);
            // The save writes this run's launch date, so the expected Date Launch is replaced with
            // DateDuJour.
            before[QStringLiteral("Date Launch")] = prefs::SqlDateTimeText(f.app.DateDuJour);
            QVERIFY(prefs::PrefsSauver(f.app, f.win, true, QStringLiteral("dupont")));
            file = f.readPrefs();
            // The next run starts in the same folder.
            QVERIFY(QFile::copy(f.prefsPath(), QDir(dir.path()).filePath(prefs::kPrefsFileName)));
            QVERIFY(QFile::copy(QDir(f.dir.path()).filePath(Fncts::kFontCacheFileName),
                                QDir(dir.path()).filePath(Fncts::kFontCacheFileName)));
        }

        PrefsFixture next;
        // The font names are cleared so the table can only come from the copied font cache.
        Fncts::TabFontNoms.clear();
        QVERIFY(QFile::copy(QDir(dir.path()).filePath(prefs::kPrefsFileName), next.prefsPath()));
        QVERIFY(QFile::copy(QDir(dir.path()).filePath(Fncts::kFontCacheFileName),
                            QDir(next.dir.path()).filePath(Fncts::kFontCacheFileName)));
        // Preset widths that the load must replace with the saved ones.
        next.win.columnWidths = QStringLiteral("9,9,9,9,9,9,9,9,9,9,9");
        const QString result = next.load();

        QCOMPARE(result, QStringLiteral("False\ndupont\tmartin\tdurand"));
        // Only the selected brand row is restored; the rows for any brand, no brand and ignoring
        // brands are not saved.
        QCOMPARE(next.win.brandRows, QStringList{QStringLiteral("A&&B")});
        QMap<QString, QString> after = snapshot(next.app, next.win);
        // Settings held somewhere else than where they are read back from:
        QCOMPARE(after.value(QStringLiteral("Aff F Evenements")), QStringLiteral("-4"));
        QCOMPARE(after.value(QStringLiteral("AppNap HighCpu")), QStringLiteral("False"));
        // These four keys are removed so the loop compares only settings that go out and come back
        // through the same field.
        before.remove(QStringLiteral("Aff F Evenements"));
        before.remove(QStringLiteral("AppNap HighCpu"));
        // The paths point into the first run's folder, which the copy left behind.
        before.remove(QStringLiteral("Dernier Elt Ouvert"));
        before.remove(QStringLiteral("Chemin DossBdD"));
        const QMap<QString, QString> firstRun = firstRunSettings(next.app);
        // Each value must both differ from the first-run default, so that passing is not a
        // coincidence, and equal what was saved.
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QVERIFY2(it.value() != firstRun.value(it.key()), qPrintable(it.key() + QStringLiteral(" is a default")));
            QVERIFY2(after.value(it.key()) == it.value(),
                     qPrintable(it.key() + QStringLiteral(": ") + after.value(it.key()) + QStringLiteral(" != ") +
                                it.value()));
        }
        // Neither the password nor the htaccess text appears verbatim in the file.
        QVERIFY(!file.contains("pässwörd"));
        QVERIFY(!file.contains("AuthType"));
    }

    void pathsSurviveSaveAndLoad()
    {
        PrefsFixture f;
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("db")));
        f.app.DossBdD = QDir(f.dir.path()).filePath(QStringLiteral("db"));
        // A path to a file that does not exist yet still survives, unlike a missing database
        // folder.
        f.app.DerEltSelect = QDir(f.dir.path()).filePath(QStringLiteral("export.kml")); // not created yet
        // A copy is taken before the save, so the comparison cannot be affected by anything the
        // save changes in f.app.
        const AppProperties saved = f.app;
        QVERIFY(prefs::PrefsSauver(f.app, f.win, false, QString()));
        // A fresh AppProperties and window are loaded directly with PrefsCharger instead of
        // through the fixture; the launch date is copied from the saving run.
        AppProperties next;
        next.DateDuJour = f.app.DateDuJour;
        FakeMainWindow win;
        win.app = &next;
        prefs::PrefsCharger(next, win);
        QCOMPARE(next.DossBdD, saved.DossBdD);
        QCOMPARE(next.DerEltSelect, saved.DerEltSelect);
    }

    void writtenFileLayout()
    {
        PrefsFixture f;
        f.load();
        f.app.UserPassOut = QStringLiteral("abcdefgh");
        // A line end typed into a plain value must not start a setting of its own.
        f.app.ServerSMTP = QStringLiteral("smtp.example.com\r\nSmtp Mode :@: 0");
        QVERIFY(prefs::PrefsSauver(f.app, f.win, false, QStringLiteral("x")));
        const QByteArray bytes = f.readPrefs();

        QVERIFY(bytes.endsWith("\r\n"));
        // 58 CR LF pairs with equal counts of lone CR and LF mean that no bare line end reached
        // the file, including the one typed into the server name.
        QCOMPARE(bytes.count("\r\n"), 58);
        QCOMPARE(bytes.count('\n'), 58);
        QCOMPARE(bytes.count('\r'), 58);
        const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 58);
        // There is one line per key, written in the order of PrefsKeys.
        for (int i = 0; i < 58; ++i)
            QVERIFY2(lines.at(i).startsWith(prefs::PrefsKeys().at(i) + prefs::kPrefsSep), qPrintable(lines.at(i)));
        // The file is readable and writable by its owner only.
        QCOMPARE(QFileInfo(f.prefsPath()).permissions(),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        const QString password = fileValues(bytes).value(QStringLiteral("Mot Smtp de Passe"));
        // The stored password is twice as long as the password's UTF-8 bytes in every case here: 8
        // bytes give 16, six give 12, the two-byte é gives 4.
        QCOMPARE(password.size(), 16);
        QVERIFY(!password.contains(QStringLiteral("abcdefgh")));
        QCOMPARE(fileValues(bytes).value(QStringLiteral("Volume Sonore")), QStringLiteral("80"));
        // Smtp Mode stays 1, so the text injected through the server name did not become a line of
        // its own.
        QCOMPARE(fileValues(bytes).value(QStringLiteral("Smtp Mode")), QStringLiteral("1"));
    }

    void multiLineAndScrambledValues_data()
    {
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("htaccess");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("signatureInFile");
        QTest::addColumn<QString>("signatureLoaded");
        QTest::addColumn<QString>("htaccessLoaded");
        QTest::addColumn<int>("passwordInFileLength");
        const QString eol = platform::platformEol();
        // CR LF in the signature becomes TAB in the file and the platform line end on load; the
        // htaccess text comes back with LF.
        QTest::newRow("CR LF lines")
            << "A\r\nB\r\nC" << "L1\r\nL2" << "secret" << "A\tB\tC" << "A" + eol + "B" + eol + "C"
            << "L1\nL2" << 12;
        // Empty lines and a final line end are kept; CR alone in the htaccess text comes back as
        // LF.
        QTest::newRow("final and empty lines survive")
            << "A\n\nB\n" << "L1\rL2\r" << "é" << "A\t\tB\t" << "A" + eol + eol + "B" + eol << "L1\nL2\n" << 4;
        QTest::newRow("empty values") << "" << "" << "" << "" << "" << "" << 0;
        // A TAB in the signature cannot be told from a line end in the file, so it loads as a line
        // end; in the htaccess text it comes back as LF.
        QTest::newRow("a TAB of the text comes back as a line end")
            << "a\tb" << "x\ty" << "p" << "a\tb" << "a" + eol + "b" << "x\ny" << 2;
    }

    void multiLineAndScrambledValues()
    {
        QFETCH(QString, signature);
        QFETCH(QString, htaccess);
        QFETCH(QString, password);
        PrefsFixture f;
        f.load();
        f.app.SignaturEm = signature;
        f.app.PremLignHtAcs = htaccess;
        f.app.UserPassOut = password;
        QVERIFY(prefs::PrefsSauver(f.app, f.win, false, QString()));
        const QMap<QString, QString> values = fileValues(f.readPrefs());
        QTEST(values.value(QStringLiteral("Signature Email")), "signatureInFile");
        QTEST(int(values.value(QStringLiteral("Mot Smtp de Passe")).size()), "passwordInFileLength");
        // The htaccess value is written without any TAB, unlike the signature.
        QVERIFY(!values.value(QStringLiteral("Prem Lign HtAccess")).contains(QLatin1Char('\t')));

        AppProperties next;
        FakeMainWindow win;
        win.app = &next;
        prefs::PrefsCharger(next, win);
        QTEST(next.SignaturEm, "signatureLoaded");
        QTEST(next.PremLignHtAcs, "htaccessLoaded");
        // Whatever the scrambled form in the file, the password loads back exactly.
        QCOMPARE(next.UserPassOut, password);
    }

    void unreadableFileIsReportedAndDefaultsStand()
    {
        PrefsFixture f;
        // A directory with the file's name exists, so opening it as a file fails.
        QVERIFY(QDir(f.dir.path()).mkdir(prefs::kPrefsFileName)); // cannot be opened as a file
        const QString result = f.load();
        // The load answers as if no file existed, after three beeps and one message, and the
        // defaults stay in place.
        QCOMPARE(result, QStringLiteral("True\n"));
        QCOMPARE(f.platform->sounds.beeps, 3);
        QCOMPARE(f.platform->dialogs.plainMessages,
                 QStringList{QStringLiteral("Error ! Please contact the authors.") + platform::platformEol() +
                             QStringLiteral("PrefsCharger, problem while reading file!")});
        QCOMPARE(f.app.PortOut, 25);
        QCOMPARE(f.win.thrPn1, -5);
    }

    void noFolderAtSaveWritesNothing_data()
    {
        QTest::addColumn<bool>("deleteFolder");
        QTest::newRow("folder not set") << false;
        QTest::newRow("folder deleted during the run") << true;
    }

    void noFolderAtSaveWritesNothing()
    {
        QFETCH(bool, deleteFolder);
        PrefsFixture f;
        f.load();
        const QString folder = QDir(f.dir.path()).filePath(QStringLiteral("prefs"));
        QVERIFY(QDir().mkdir(folder));
        // The preferences folder is either unset or points at a folder that is removed before the
        // save.
        Fncts::DossierPref = deleteFolder ? folder : QString();
        if (deleteFolder)
            QVERIFY(QDir(folder).removeRecursively());
        // The save fails, writes nothing in either place and stays silent, unlike a failed write,
        // which beeps and reports.
        QVERIFY(!prefs::PrefsSauver(f.app, f.win, false, QString()));
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(prefs::kPrefsFileName)));
        QVERIFY(!QFileInfo::exists(f.prefsPath()));
        QVERIFY(f.platform->dialogs.plainMessages.isEmpty());
        QCOMPARE(f.platform->sounds.beeps, 0);
    }

    void failedWriteKeepsPreviousFile_data()
    {
        QTest::addColumn<bool>("folderIsAFile");
        QTest::newRow("disk full") << false;
        QTest::newRow("preferences folder is a file") << true;
    }

    void failedWriteKeepsPreviousFile()
    {
        QFETCH(bool, folderIsAFile);
        PrefsFixture f;
        // A one-line previous file that the failed save must leave byte for byte.
        const QByteArray previous = "Volume Sonore :@: 55\r\n";
        f.writePrefs(previous);
        f.load();
        bool saved = true;
        if (folderIsAFile) {
            // The preferences folder is set to the existing file's path, so the folder is a file.
            Fncts::DossierPref = f.prefsPath();
            saved = prefs::PrefsSauver(f.app, f.win, false, QString());
        } else {
            // The limit object lives only for this block, so only this save runs under it.
            FileSizeLimit full(64);
            saved = prefs::PrefsSauver(f.app, f.win, false, QString());
        }
        QVERIFY(!saved);
        // The previous bytes are intact, so no partially written file replaced them.
        QCOMPARE(f.readPrefs(), previous);
        // No temporary file is left beside it.
        QCOMPARE(QDir(f.dir.path()).entryList({prefs::kPrefsFileName + QStringLiteral("*")}, QDir::Files | QDir::Hidden),
                 QStringList{prefs::kPrefsFileName});
        // Three beeps and a single message, as for an unreadable file at load.
        QCOMPARE(f.platform->sounds.beeps, 3);
        QCOMPARE(f.platform->dialogs.plainMessages.size(), 1);
        const QString message = f.platform->dialogs.plainMessages.constFirst();
        QVERIFY2(message.startsWith(QStringLiteral("Error ! Please contact the authors.") + platform::platformEol() +
                                    QStringLiteral("PrefsSauver, problem while writing file!") +
                                    platform::platformEol()),
                 qPrintable(message));
        // The cause is told, not the cancel that followed it.
        QVERIFY2(!message.contains(QStringLiteral("canceled")), qPrintable(message));
    }

    // A link planted in the file's place is neither followed nor replaced:
    // its target keeps its bytes and its mode.
    void linkInPlaceOfTheFileIsRefused()
    {
        PrefsFixture f;
        f.load();
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("target.txt"));
        QVERIFY(cardtestWrite(target, "untouched\n"));
        // The target is given an extra read-for-others bit, which the refused save must not
        // remove.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        // The existing file is removed so the link can take its name.
        QFile::remove(f.prefsPath());
        QVERIFY(QFile::link(target, f.prefsPath()));
        QVERIFY(!prefs::PrefsSauver(f.app, f.win, false, QString()));
        QFile t(target);
        QVERIFY(t.open(QIODevice::ReadOnly));
        QCOMPARE(t.readAll(), QByteArray("untouched\n"));
        QVERIFY(QFile::permissions(target) & QFileDevice::ReadOther);
        // The link itself is left where it was.
        QVERIFY(QFileInfo(f.prefsPath()).isSymLink());
    }

    void minimisedMainWindowIsRestoredBeforeSave()
    {
        PrefsFixture f;
        f.load();
        f.win.minimised = true;
        QVERIFY(prefs::PrefsSauver(f.app, f.win, false, QString()));
        // The window is restored exactly once before its rectangle is read.
        QCOMPARE(f.win.restores, 1);
        // The saved rectangle is the one the fake window reports after being restored, not its
        // minimised state.
        QCOMPARE(fileValues(f.readPrefs()).value(QStringLiteral("Fenetre WinMain")), QStringLiteral("30,70,800,600"));
    }

    void searchSetUpAtSave_data()
    {
        QTest::addColumn<QString>("searchText");
        QTest::addColumn<QStringList>("recent");
        QTest::addColumn<QStringList>("brandRows");
        QTest::addColumn<int>("brandSelected");
        QTest::addColumn<QString>("rechTexte");
        QTest::addColumn<QString>("rechMarques");
        // The last three rows are the special entries: any brand at index 2, no brand at 3 and
        // ignore brands at 4.
        const QStringList rows = {QStringLiteral("Acme"), QStringLiteral("R&&D"), QStringLiteral("Toutes marques"),
                                  QStringLiteral("Aucune marque"), QStringLiteral("⦻ Ignorer marques")};
        // Rech Texte is the search text, a TAB, then the recent searches joined by TAB, so the TAB
        // is written even with none. Ignoring brands saves an empty Rech Marques.
        QTest::newRow("no recent search, ignore brands") << "abc" << QStringList() << rows << 4 << "abc\t" << "";
        // No brand saves "  1", any brand saves "  2", and a named brand saves its caption with &&
        // made into &.
        QTest::newRow("no brand") << "" << QStringList{"x", "y"} << rows << 3 << "\tx\ty" << "  1";
        QTest::newRow("any brand") << "abc" << QStringList{"x"} << rows << 2 << "abc\tx" << "  2";
        QTest::newRow("a brand, caption made plain")
            << "abc" << QStringList{"x"} << rows << 1 << "abc\tx" << "R&D";
        // Line ends inside a recent search are removed, not replaced: li, CR LF, ne gives line.
        QTest::newRow("line ends removed, not replaced")
            << "abc" << QStringList{"li\r\nne", "a\rb"} << rows << 0 << "abc\tline\tab" << "Acme";
        // With no brand rows and no selection, Rech Marques is empty.
        QTest::newRow("no brand rows yet") << "abc" << QStringList() << QStringList() << -1 << "abc\t" << "";
    }

    void searchSetUpAtSave()
    {
        QFETCH(QString, searchText);
        QFETCH(QStringList, recent);
        QFETCH(QStringList, brandRows);
        QFETCH(int, brandSelected);
        PrefsFixture f;
        f.load();
        f.win.recent = recent;
        f.win.brandRows = brandRows;
        f.win.brandSelected = brandSelected;
        QVERIFY(prefs::PrefsSauver(f.app, f.win, false, searchText));
        const QMap<QString, QString> values = fileValues(f.readPrefs());
        QTEST(values.value(QStringLiteral("Rech Texte")), "rechTexte");
        QTEST(values.value(QStringLiteral("Rech Marques")), "rechMarques");
    }

    void typeFilterOutOfStepAtSave()
    {
        PrefsFixture f;
        f.load();
        // Three types are known but the window shows four captions, three of them selected.
        f.app.DiffTypes = {QStringLiteral("Cl"), QStringLiteral("Pr"), QStringLiteral("Dp")};
        f.win.segmentCaptions = {QStringLiteral("Cl"), QStringLiteral("Pr"), QStringLiteral("Dp"),
                                 QStringLiteral("Fr")};
        f.win.segmentSelected = {false, true, true, true};
        QVERIFY(prefs::PrefsSauver(f.app, f.win, false, QString()));
        // The save still succeeds but reports 2 ≠ 3: two of the three selected captions are known
        // types, and only those two are saved.
        QCOMPARE(f.platform->dialogs.plainMessages,
                 QStringList{QStringLiteral("Error ! Please contact the authors, PrefsSauver") +
                             platform::platformEol() + QStringLiteral("2 ≠ 3")});
        QCOMPARE(fileValues(f.readPrefs()).value(QStringLiteral("Rech Types")), QStringLiteral("Pr\tDp"));
    }

    void databaseFolderGoneAtSave()
    {
        PrefsFixture f;
        f.load();
        f.app.DossBdD = QDir(f.dir.path()).filePath(QStringLiteral("gone"));
        QVERIFY(prefs::PrefsSauver(f.app, f.win, false, QString()));
        const QByteArray bytes = f.readPrefs();
        // A database folder that no longer exists is saved as an empty value.
        QVERIFY(bytes.contains("\r\nChemin DossBdD :@: \r\n"));
    }

    void searchControlsSetBeforeStartUpEnds()
    {
        PrefsFixture f;
        f.writePrefs("Rech CheckBoxs :@: True\r\n");
        // Loading while AinitProg is True is reported, yet the load still goes on to set the
        // controls.
        Fncts::AinitProg = true;
        f.load();
        QCOMPARE(f.platform->dialogs.plainMessages,
                 QStringList{QStringLiteral("Error ! Please contact the authors.") + platform::platformEol() +
                             QStringLiteral("PrefsCharger, AinitProg should be False!")});
        QCOMPARE(f.win.boxesText(), QStringLiteral("1000000000")); // set all the same
    }

    void windowOpenedBeforeTheLoadIsReported()
    {
        PrefsFixture f;
        EarlyWindow main;
        main.setWindowTitle(QStringLiteral("Merovant"));
        main.show();
        // The main window is given to the fixture, so only the other open window is listed in the
        // message.
        f.win.widget = &main;
        EarlyWindow early;
        early.setWindowTitle(QStringLiteral("Notes"));
        early.show();
        f.load();
        QCOMPARE(f.platform->dialogs.plainMessages.size(), 1);
        QCOMPARE(f.platform->dialogs.plainMessages.at(0),
                 QStringLiteral("Error ! Please contact the authors, PrefsCharger, Windows launched before read "
                                "AffHelpTag !") +
                     platform::platformEol() + QStringLiteral(" • 'Notes'"));
    }

    void dailyUpdateCheck_data()
    {
        QTest::addColumn<bool>("autoCheck");
        // The launch stored in the file is given as seconds from this launch's UTC midnight, or as
        // a text stored as it is.
        QTest::addColumn<QString>("storedLaunch"); // seconds from this launch's UTC midnight, or a text
        QTest::addColumn<bool>("due");
        // One second before midnight is the previous day, so the check is due; one second after is
        // the same day, so it is not.
        QTest::newRow("first launch of the day") << true << "-1" << true;
        QTest::newRow("second launch of the day") << true << "1" << false;
        QTest::newRow("check switched off") << false << "-86400" << false;
        // A damaged launch date or a missing one never makes the check due.
        QTest::newRow("damaged launch date") << true << "2026-03-xx" << false;
        QTest::newRow("no launch date") << true << "" << false;
    }

    void dailyUpdateCheck()
    {
        QFETCH(bool, autoCheck);
        QFETCH(QString, storedLaunch);
        PrefsFixture f;
        // Times are built from a UTC midnight and turned into local time, the form that DateDuJour
        // and the stored text use; this launch is at 08:00 UTC.
        const QDateTime midnight(QDate(2026, 3, 10), QTime(0, 0), Qt::UTC);
        f.app.DateDuJour = midnight.addSecs(8 * 3600).toLocalTime();
        bool isOffset = false;
        // Numeric rows become a date text; other rows are written verbatim, and an empty row
        // writes no Date Launch line.
        const int offset = storedLaunch.toInt(&isOffset);
        if (isOffset)
            storedLaunch = prefs::SqlDateTimeText(midnight.addSecs(offset).toLocalTime());
        QByteArray text = "Auto Check Update :@: " + prefs::BoolToText(autoCheck).toUtf8() + "\r\n";
        if (!storedLaunch.isEmpty())
            text += "Date Launch :@: " + storedLaunch.toUtf8() + "\r\n";
        f.writePrefs(text);
        f.load();
        QTEST(prefs::UpdateCheckDue(f.app), "due");
    }
};

MEROVANT_TEST(PrefsFileTest)
#include "tst_prefsfile.moc"
