/*
 * Qt tests for file-system helpers, run on real folders, files and symbolic links made under
 * temporary folders. One class covers stored path text and reading it back into items. Another
 * covers the volume-name form of paths over a list of fake volumes, and a third sets up the
 * preferences folder: creation, taking over an older folder, permissions and failures. The last
 * covers removing items and trees and revealing them on the desktop. The anonymous-namespace
 * helpers are shared by all four classes, as are the globals Fncts::DossierPref and
 * Fncts::ArretUrg, which the calls set and the tests read. Every class except the volume one
 * installs the test platform in init, and its recorded dialogs, beeps and desktop calls are
 * compared afterwards.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "core/Flags.h"
#include "core/FolderItems.h"
#include "core/PrefsFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using merovant_test::testPlatform;

namespace {

// Makes the enclosing folders first, so a path deep in a fresh tree is written in one call. On
// failure QVERIFY2 records the path and returns from this helper only; the calling test goes on.
void writeFile(const QString& path, const QByteArray& data = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(data);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened yields an empty array, so a missing file compares equal to
    // QByteArray() in the expectations.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "@" in a table stands for the test's temporary folder.
QString expand(const QString& s, const QString& root)
{
    // Replaces every '@', not only the first. A row like "/" holds none and passes through
    // unchanged.
    QString out = s;
    return out.replace(QLatin1Char('@'), root);
}

// QFileInfo::exists follows links, so a dead or looping link would count as absent; asking
// isSymLink as well makes the link count as present by itself.
bool present(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// Gives the permission bits, including the setuid, setgid and sticky bits, so 0700 reads back as
// 0700. Returns -1 when stat fails. stat follows links, so a link reports its target's mode.
int modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

} // namespace

// ---- Stored paths and item helpers ----------------------------------------------------

class TestFolderItems : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    // Path of tmp, set in initTestCase; the tree made there is shared by every test of the class,
    // and none of them changes it.
    QString root;

private Q_SLOTS:
    // The tree holds names with blanks and accents, a folder whose name has a dot, files whose
    // extensions are doubled, missing, bare or trailing, and five kinds of link.
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        root = tmp.path();
        QDir(root).mkpath(QStringLiteral("Docs/Clients"));
        QDir(root).mkpath(QStringLiteral("Dossier été/Sous dossier"));
        QDir(root).mkpath(QStringLiteral("base.d"));
        writeFile(root + QStringLiteral("/Docs/Clients/Liste.txt"));
        writeFile(root + QStringLiteral("/Docs/archive.tar.gz"));
        writeFile(root + QStringLiteral("/Docs/Sans extension"));
        writeFile(root + QStringLiteral("/Docs/.txt"));
        writeFile(root + QStringLiteral("/Docs/fin."));
        writeFile(root + QStringLiteral("/Dossier été/Sous dossier/Fiche n°1.txt"));
        // QFile::link takes the target first. lienDeLien points at another link, lienMort at an
        // item never made, and boucle at itself, so following it never reaches an item.
        QVERIFY(QFile::link(root + QStringLiteral("/Docs/Clients/Liste.txt"), root + QStringLiteral("/lienFichier")));
        QVERIFY(QFile::link(root + QStringLiteral("/lienFichier"), root + QStringLiteral("/lienDeLien")));
        QVERIFY(QFile::link(root + QStringLiteral("/Docs"), root + QStringLiteral("/lienDossier")));
        QVERIFY(QFile::link(root + QStringLiteral("/disparu"), root + QStringLiteral("/lienMort")));
        QVERIFY(QFile::link(root + QStringLiteral("/boucle"), root + QStringLiteral("/boucle")));
    }
    void init() { merovant_test::installTestPlatform(); }

    void storedPathRoundTrip_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("text");
        QTest::newRow("file") << "@/Docs/Clients/Liste.txt" << "@/Docs/Clients/Liste.txt";
        // AbsPath_f with true gives the stored text, and a folder's text ends in exactly one
        // separator. GetFitemAbsPath with follow false turns that text back into the item, even
        // for a file not yet made and for a link.
        QTest::newRow("folder gets one separator") << "@/Docs/Clients" << "@/Docs/Clients/";
        QTest::newRow("folder named with a dot") << "@/base.d" << "@/base.d/";
        QTest::newRow("blanks and accents") << "@/Dossier été/Sous dossier/Fiche n°1.txt"
                                            << "@/Dossier été/Sous dossier/Fiche n°1.txt";
        QTest::newRow("file still to be made") << "@/Docs/Nouveau.txt" << "@/Docs/Nouveau.txt";
        QTest::newRow("volume root") << "/" << "/";
        QTest::newRow("link kept as itself") << "@/lienFichier" << "@/lienFichier";
    }
    void storedPathRoundTrip()
    {
        QFETCH(QString, item);
        QFETCH(QString, text);
        item = expand(item, root);
        QCOMPARE(Fncts::AbsPath_f(item, true), expand(text, root));
        QCOMPARE(Fncts::GetFitemAbsPath(Fncts::AbsPath_f(item, true), false), item);
    }

    void readBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("follow");
        QTest::addColumn<QString>("expected");
        // The text must be absolute and clean: a relative path, doubled separators anywhere, or a
        // ".." element give an empty result.
        QTest::newRow("empty") << "" << true << "";
        QTest::newRow("relative") << "Docs/Clients/" << true << "";
        // A folder's text read back without its separator still gives the folder.
        QTest::newRow("folder without its separator") << "@/Docs/Clients" << true << "@/Docs/Clients";
        QTest::newRow("two trailing separators") << "@/Docs/Clients//" << true << "";
        QTest::newRow("two separators inside") << "@/Docs//Clients/" << true << "";
        QTest::newRow("only separators") << "//" << true << "";
        QTest::newRow("dot-dot element") << "@/Docs/../Docs/Clients/" << true << "";
        // The last element may be missing, but its enclosing folder must exist and be a folder;
        // otherwise the result is empty.
        QTest::newRow("missing last element") << "@/Docs/Clients/Nouveau.txt" << true << "@/Docs/Clients/Nouveau.txt";
        QTest::newRow("missing enclosing folder") << "@/Absent/Liste.txt" << true << "";
        QTest::newRow("file as a folder") << "@/Docs/Clients/Liste.txt/x" << true << "";
        // With follow on, link chains resolve to the final file, and a dead or looping link gives
        // empty. With it off, the link's own path comes back, and a folder link in the middle of
        // the path stays as written.
        QTest::newRow("link followed") << "@/lienFichier" << true << "@/Docs/Clients/Liste.txt";
        QTest::newRow("link of a link followed") << "@/lienDeLien" << true << "@/Docs/Clients/Liste.txt";
        QTest::newRow("link not followed") << "@/lienFichier" << false << "@/lienFichier";
        QTest::newRow("dead link followed") << "@/lienMort" << true << "";
        QTest::newRow("dead link not followed") << "@/lienMort" << false << "@/lienMort";
        QTest::newRow("looping link") << "@/boucle" << true << "";
        QTest::newRow("through a folder link") << "@/lienDossier/Clients/Liste.txt" << false
                                               << "@/lienDossier/Clients/Liste.txt";
    }
    void readBack()
    {
        QFETCH(QString, text);
        QFETCH(bool, follow);
        QFETCH(QString, expected);
        QCOMPARE(Fncts::GetFitemAbsPath(expand(text, root), follow), expand(expected, root));
    }

    void itemUsable_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("usableFollowing");
        QTest::addColumn<bool>("usableAsIs");
        QTest::addColumn<QString>("freshFollowing");
        QTest::addColumn<QString>("freshAsIs");
        // PasNil_Existe_Alias is false for an empty or missing item. With following on, it is
        // false for a dead or looping link; as-is, it is true, since the link itself exists.
        QTest::newRow("nil") << "" << false << false << "" << "";
        // GetItemMoT_f gives the path without a folder's trailing separator. Following resolves
        // links, a dead or looping link gives empty, and a missing item's path still comes back.
        QTest::newRow("file") << "@/Docs/Clients/Liste.txt" << true << true << "@/Docs/Clients/Liste.txt"
                              << "@/Docs/Clients/Liste.txt";
        QTest::newRow("folder") << "@/Docs/" << true << true << "@/Docs" << "@/Docs";
        QTest::newRow("missing") << "@/Docs/Absent.txt" << false << false << "@/Docs/Absent.txt"
                                 << "@/Docs/Absent.txt";
        QTest::newRow("link to a file") << "@/lienFichier" << true << true << "@/Docs/Clients/Liste.txt"
                                        << "@/lienFichier";
        QTest::newRow("link to a folder") << "@/lienDossier" << true << true << "@/Docs" << "@/lienDossier";
        QTest::newRow("dead link") << "@/lienMort" << false << true << "" << "@/lienMort";
        QTest::newRow("looping link") << "@/boucle" << false << true << "" << "@/boucle";
        QTest::newRow("root") << "/" << true << true << "/" << "/";
    }
    void itemUsable()
    {
        QFETCH(QString, item);
        QFETCH(bool, usableFollowing);
        QFETCH(bool, usableAsIs);
        QFETCH(QString, freshFollowing);
        QFETCH(QString, freshAsIs);
        item = expand(item, root);
        QCOMPARE(Fncts::PasNil_Existe_Alias(item, true), usableFollowing);
        QCOMPARE(Fncts::PasNil_Existe_Alias(item, false), usableAsIs);
        QCOMPARE(Fncts::GetItemMoT_f(item, true), expand(freshFollowing, root));
        QCOMPARE(Fncts::GetItemMoT_f(item, false), expand(freshAsIs, root));
    }

    void extension_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("noExtForFolders");
        QTest::addColumn<QString>("expected");
        // Extension_f keeps the text from the last dot, dot included, so archive.tar.gz gives
        // ".gz". A name that is only a dot and letters, or that ends in a dot, has none.
        QTest::newRow("dotted name") << "@/Docs/Clients/Liste.txt" << true << ".txt";
        QTest::newRow("two dots") << "@/Docs/archive.tar.gz" << true << ".gz";
        QTest::newRow("no extension") << "@/Docs/Sans extension" << true << "";
        QTest::newRow("only a dot and an extension") << "@/Docs/.txt" << true << "";
        QTest::newRow("ends with a dot") << "@/Docs/fin." << true << "";
        // The second argument blanks a folder's extension; a missing item is judged by its name
        // alone.
        QTest::newRow("folder, flag set") << "@/base.d" << true << "";
        QTest::newRow("folder, flag clear") << "@/base.d" << false << ".d";
        QTest::newRow("missing file") << "@/Docs/Nouveau.kml" << true << ".kml";
    }
    void extension()
    {
        QFETCH(QString, item);
        QFETCH(bool, noExtForFolders);
        QFETCH(QString, expected);
        QCOMPARE(Fncts::Extension_f(expand(item, root), noExtForFolders), expected);
    }
};

// ---- The volume form of stored paths ---------------------------------------------------

class TestVolumePaths : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    // Fake volumes made in initTestCase. The read-back looks through them in list order, so the
    // index of each volume decides which one wins.
    QList<Fncts::Volume> volumes;

    QString vol(int i) const { return volumes.at(i).root; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        // Two volumes named "Data" (only the second holds Docs/Clients) and two
        // named "vm" (indexes 1 and 3), plus a hidden "Data".
        const QStringList names = {"Data", "vm", "Data", "vm", "Data"};
        // Roots are tmp/v0 to tmp/v4; only index 4 is marked not visible.
        for (int i = 0; i < names.size(); ++i) {
            const QString r = tmp.path() + QStringLiteral("/v%1").arg(i);
            QVERIFY(QDir().mkpath(r));
            Fncts::Volume v;
            v.name = names.at(i);
            v.root = r;
            v.visible = i != 4;
            volumes.append(v);
        }
        // Only v2 holds Docs/Clients, v0 and v2 both hold Docs, only the hidden v4 holds Cache,
        // and v1 and v3 both hold x.txt.
        QVERIFY(QDir().mkpath(vol(0) + QStringLiteral("/Docs")));
        QVERIFY(QDir().mkpath(vol(2) + QStringLiteral("/Docs/Clients")));
        QVERIFY(QDir().mkpath(vol(4) + QStringLiteral("/Cache")));
        writeFile(vol(2) + QStringLiteral("/Docs/Clients/Liste.txt"));
        writeFile(vol(1) + QStringLiteral("/x.txt"));
        writeFile(vol(3) + QStringLiteral("/x.txt"));
    }

    void readBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("volume"); // -1: no item
        QTest::addColumn<QString>("below");
        // The text form is a volume name followed by backslash-separated elements, and a folder
        // ends with one backslash. The name matches in any case. The first volume holding the
        // whole path wins, otherwise the first holding its enclosing folder.
        QTest::newRow("first volume holding the whole path") << "Data\\Docs\\Clients\\Liste.txt" << 2
                                                             << "/Docs/Clients/Liste.txt";
        QTest::newRow("folder with its separator") << "Data\\Docs\\Clients\\" << 2 << "/Docs/Clients";
        QTest::newRow("held nowhere: first with the enclosing folder") << "Data\\Docs\\Nouveau.txt" << 0
                                                                       << "/Docs/Nouveau.txt";
        QTest::newRow("volume itself") << "Data\\" << 0 << "";
        QTest::newRow("volume name in another case") << "DATA\\Docs\\Clients\\Liste.txt" << 2
                                                     << "/Docs/Clients/Liste.txt";
        QTest::newRow("vm at index 1 is never matched") << "vm\\x.txt" << 3 << "/x.txt";
        QTest::newRow("hidden volume passed over") << "Data\\Cache\\" << 0 << "/Cache";
        // An enclosing folder found on no volume, an unknown name, an empty text, or a leading or
        // doubled separator gives an empty result.
        QTest::newRow("enclosing folder on no volume") << "Data\\Absent\\f.txt" << -1 << "";
        QTest::newRow("unknown volume") << "Autre\\Docs\\" << -1 << "";
        QTest::newRow("empty text") << "" << -1 << "";
        QTest::newRow("begins with a separator") << "\\Docs\\" << -1 << "";
        QTest::newRow("two trailing separators") << "Data\\Docs\\\\" << -1 << "";
        QTest::newRow("two separators inside") << "Data\\\\Docs" << -1 << "";
    }
    void readBack()
    {
        QFETCH(QString, text);
        QFETCH(int, volume);
        QFETCH(QString, below);
        // A volume of -1 makes the expected result empty; otherwise it is that volume's root plus
        // the part below.
        const QString expected = volume < 0 ? QString() : vol(volume) + below;
        QCOMPARE(Fncts::ItemFromVolumePath(text, volumes, false), expected);
    }

    void roundTrip_data()
    {
        QTest::addColumn<int>("volume");
        QTest::addColumn<QString>("below");
        QTest::addColumn<QString>("text");
        // VolumePathText with true writes the text, and reading it back must give the same item,
        // including a folder, a volume root and a file not yet made.
        QTest::newRow("file") << 2 << "/Docs/Clients/Liste.txt" << "Data\\Docs\\Clients\\Liste.txt";
        QTest::newRow("folder") << 2 << "/Docs/Clients" << "Data\\Docs\\Clients\\";
        QTest::newRow("volume root") << 0 << "" << "Data\\";
        QTest::newRow("file to be made") << 0 << "/Docs/Nouveau.txt" << "Data\\Docs\\Nouveau.txt";
    }
    void roundTrip()
    {
        QFETCH(int, volume);
        QFETCH(QString, below);
        QFETCH(QString, text);
        const QString item = vol(volume) + below;
        QCOMPARE(Fncts::VolumePathText(item, volumes, true), text);
        QCOMPARE(Fncts::ItemFromVolumePath(text, volumes, false), item);
    }

    void itemOnNoVolumeDoesNotReadBack()
    {
        // The system temporary folder lies under none of the fake volume roots. VolumePathText
        // still writes some text for it, but that text must not read back to any item.
        const QString outside = QDir::tempPath();
        const QString text = Fncts::VolumePathText(outside, volumes, true);
        QVERIFY(!text.isEmpty());
        QCOMPARE(Fncts::ItemFromVolumePath(text, volumes, false), QString());
    }
};

// ---- The preferences folder ------------------------------------------------------------

class TestPrefsFolder : public QObject {
    Q_OBJECT
    platform::FakeClock clock;

    // Where the preferences folder is expected under a given application-data folder.
    static QString prefsIn(const QString& appData) { return appData + QStringLiteral("/fr.Pelbex.Merovant Datas"); }

private Q_SLOTS:
    void init()
    {
        merovant_test::installTestPlatform();
        // The fake clock replaces the shared clock for each test, and cleanup resets it to null so
        // it does not outlive the test.
        platform::Clock::setInstance(&clock);
    }
    void cleanup() { platform::Clock::setInstance(nullptr); }

    void firstRunMakesPrivateFolder_data()
    {
        QTest::addColumn<bool>("appDataExists");
        QTest::newRow("application-data folder present") << true;
        QTest::newRow("fresh account without it") << false;
    }
    void firstRunMakesPrivateFolder()
    {
        QFETCH(bool, appDataExists);
        QTemporaryDir tmp;
        const QString appData = tmp.path() + QStringLiteral("/share");
        const QString sysPrefs = tmp.path() + QStringLiteral("/config");
        QVERIFY(QDir().mkpath(sysPrefs));
        if (appDataExists)
            QVERIFY(QDir().mkpath(appData));
        // DefDossAppDataPref(appData, sysPrefs) sets Fncts::DossierPref. On a first run it makes
        // an empty folder with mode 0700, and a missing appData folder is also made 0700. No
        // message and no beep occur.
        QVERIFY(Fncts::DefDossAppDataPref(appData, sysPrefs));
        QCOMPARE(Fncts::DossierPref, prefsIn(appData));
        QVERIFY(QFileInfo(Fncts::DossierPref).isDir());
        QVERIFY(QDir(Fncts::DossierPref).isEmpty());
        QCOMPARE(modeOf(Fncts::DossierPref), 0700);
        if (!appDataExists)
            QCOMPARE(modeOf(appData), 0700);
        QVERIFY(testPlatform().dialogs.plainMessages.isEmpty());
        QCOMPARE(testPlatform().sounds.beeps, 0);
    }

    void takeOverOldFolder_data()
    {
        QTest::addColumn<bool>("newExists");
        QTest::addColumn<QString>("oldKind"); // "", "folder", "file", "link"
        QTest::addColumn<bool>("oldRemains");
        QTest::addColumn<QByteArray>("prefsContent"); // content of the prefs file afterwards
        // Rows: with no folders, the new one is made empty. An old folder alone is moved with its
        // subfolders. When both exist the new one wins and the old is left untouched. An old name
        // that is a file is not taken. An old folder that is a link moves as a link.
        QTest::newRow("neither folder") << false << "" << false << QByteArray();
        QTest::newRow("old folder only: moved with its contents") << false << "folder" << false << QByteArray("ancien");
        QTest::newRow("both: old left alone") << true << "folder" << true << QByteArray("nouveau");
        QTest::newRow("old name is a file: not taken") << false << "file" << true << QByteArray();
        QTest::newRow("old folder is a link: moved as a link") << false << "link" << false << QByteArray("ancien");
    }
    void takeOverOldFolder()
    {
        QFETCH(bool, newExists);
        QFETCH(QString, oldKind);
        QFETCH(bool, oldRemains);
        QFETCH(QByteArray, prefsContent);
        QTemporaryDir tmp;
        const QString appData = tmp.path() + QStringLiteral("/share");
        const QString sysPrefs = tmp.path() + QStringLiteral("/config");
        // The old folder's place is a fixed name inside sysPrefs, which is separate from appData
        // in these rows.
        const QString old = sysPrefs + QStringLiteral("/Merovant");
        const QString elsewhere = tmp.path() + QStringLiteral("/ailleurs");
        QVERIFY(QDir().mkpath(appData));
        QVERIFY(QDir().mkpath(sysPrefs));
        if (newExists)
            writeFile(prefsIn(appData) + QStringLiteral("/Merovant Prefs.txt"), "nouveau");
        if (oldKind == QLatin1String("folder")) {
            writeFile(old + QStringLiteral("/Merovant Prefs.txt"), "ancien");
            writeFile(old + QStringLiteral("/Sous/MemEmail.txt"), "mail");
        } else if (oldKind == QLatin1String("file")) {
            writeFile(old, "pas un dossier");
        } else if (oldKind == QLatin1String("link")) {
            writeFile(elsewhere + QStringLiteral("/Merovant Prefs.txt"), "ancien");
            QVERIFY(QFile::link(elsewhere, old));
        }

        QVERIFY(Fncts::DefDossAppDataPref(appData, sysPrefs));
        QVERIFY(QFileInfo(Fncts::DossierPref).isDir());
        // readFile gives an empty array when the file is absent, which is what the rows with no
        // old folder or a file at the old name expect.
        QCOMPARE(readFile(Fncts::DossierPref + QStringLiteral("/Merovant Prefs.txt")), prefsContent);
        QCOMPARE(present(old), oldRemains);
        if (oldKind == QLatin1String("folder") && !newExists)
            QCOMPARE(readFile(Fncts::DossierPref + QStringLiteral("/Sous/MemEmail.txt")), QByteArray("mail"));
        if (oldKind == QLatin1String("folder") && newExists)
            QCOMPARE(readFile(old + QStringLiteral("/Merovant Prefs.txt")), QByteArray("ancien"));
        if (oldKind == QLatin1String("link")) {
            // The data stays where the link led; the preferences folder is that place.
            QVERIFY(QFileInfo(prefsIn(appData)).isSymLink());
            QCOMPARE(Fncts::DossierPref, elsewhere);
        }
    }

    void oldFolderBesideTheNewOne()
    {
        // Where the two system folders are one, the old folder just takes the new name.
        QTemporaryDir tmp;
        // Here appData and sysPrefs are the same folder, so the old folder and the new name are
        // siblings; the old one is renamed and is gone afterwards.
        writeFile(tmp.path() + QStringLiteral("/Merovant/Merovant Prefs.txt"), "ancien");
        QVERIFY(Fncts::DefDossAppDataPref(tmp.path(), tmp.path()));
        QCOMPARE(Fncts::DossierPref, prefsIn(tmp.path()));
        QCOMPARE(readFile(prefsIn(tmp.path()) + QStringLiteral("/Merovant Prefs.txt")), QByteArray("ancien"));
        QVERIFY(!present(tmp.path() + QStringLiteral("/Merovant")));
    }

    void existingFolderMadePrivate()
    {
        QTemporaryDir tmp;
        QVERIFY(QDir().mkpath(prefsIn(tmp.path())));
        // Owner read, write and search (0700) plus read and search for others (05) give 0705,
        // which the call must bring back to 0700. sysPrefs is passed empty here.
        QVERIFY(QFile::setPermissions(prefsIn(tmp.path()), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                               QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                               QFileDevice::ExeOther));
        QVERIFY(Fncts::DefDossAppDataPref(tmp.path(), QString()));
        QCOMPARE(modeOf(prefsIn(tmp.path())), 0700);
    }

    void unusablePlaces_data()
    {
        QTest::addColumn<QString>("setup"); // what lies where the folders should be
        QTest::addColumn<bool>("reported");
        // In every row the call fails and clears DossierPref, which is first set to "/stale" so
        // the clearing shows. Only the dead link is reported, with three beeps and one message;
        // the other rows fail silently.
        QTest::newRow("no application-data folder known") << "noAppData" << false;
        QTest::newRow("application-data folder is a file") << "appDataFile" << false;
        QTest::newRow("preferences folder name is a file") << "prefsFile" << false;
        QTest::newRow("preferences folder is a dead link") << "prefsDeadLink" << true;
    }
    void unusablePlaces()
    {
        QFETCH(QString, setup);
        QFETCH(bool, reported);
        QTemporaryDir tmp;
        QString appData = tmp.path() + QStringLiteral("/share");
        if (setup == QLatin1String("noAppData"))
            appData.clear();
        else if (setup == QLatin1String("appDataFile"))
            writeFile(appData);
        else if (setup == QLatin1String("prefsFile"))
            writeFile(prefsIn(appData));
        else if (setup == QLatin1String("prefsDeadLink")) {
            QVERIFY(QDir().mkpath(appData));
            QVERIFY(QFile::link(tmp.path() + QStringLiteral("/disparu"), prefsIn(appData)));
        }
        Fncts::DossierPref = QStringLiteral("/stale");
        QVERIFY(!Fncts::DefDossAppDataPref(appData, QString()));
        QCOMPARE(Fncts::DossierPref, QString());
        auto& dlg = testPlatform().dialogs;
        if (reported) {
            QCOMPARE(testPlatform().sounds.beeps, 3);
            QCOMPARE(dlg.plainMessages, QStringList{QStringLiteral(
                                            "Error ! Please contact the authors.\n"
                                            "DefDossAppDataPref, problem while creating Preferences folder!")});
        } else {
            QCOMPARE(testPlatform().sounds.beeps, 0);
            QVERIFY(dlg.plainMessages.isEmpty());
        }
    }

    void userApplicationDataFolder()
    {
        // The real locations, with the home folder moved into a temporary one.
        QTemporaryDir home;
        const QByteArray savedHome = qgetenv("HOME");
        // HOME is redirected so the default locations fall inside a temporary folder. The data
        // location is read while HOME still points there, and HOME is restored before any check,
        // so a failing check cannot leave the environment changed.
        qputenv("HOME", QFile::encodeName(home.path()));
        const bool ok = Fncts::DefDossAppDataPref();
        const QString dataLocation = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        qputenv("HOME", savedHome);
        QVERIFY(ok);
        QVERIFY(dataLocation.startsWith(home.path()));
        // Without arguments the call builds the preferences folder under the generic data
        // location.
        QCOMPARE(Fncts::DossierPref, prefsIn(dataLocation));
        QCOMPARE(modeOf(Fncts::DossierPref), 0700);
    }

    void moveAcrossFileSystems()
    {
        QTemporaryDir dest;
        // The source sits on /dev/shm so that source and destination are on two devices. The test
        // is skipped when /dev/shm is unusable or has the same st_dev as the temporary folder.
        QTemporaryDir src(QStringLiteral("/dev/shm/mvXXXXXX"));
        if (!src.isValid())
            QSKIP("no second file system at /dev/shm");
        struct stat a {}, b {};
        ::stat(QFile::encodeName(src.path()).constData(), &a);
        ::stat(QFile::encodeName(dest.path()).constData(), &b);
        if (a.st_dev == b.st_dev)
            QSKIP("/dev/shm lies on the same file system as the temporary folder");
        const QString from = src.path() + QStringLiteral("/Merovant");
        const QString to = dest.path() + QStringLiteral("/fr.Pelbex.Merovant Datas");
        writeFile(from + QStringLiteral("/Merovant Prefs.txt"), "ancien");
        writeFile(from + QStringLiteral("/Sous/FontsList Prefs.txt"), "polices");
        // The link's target is relative, so once moved it must arrive as a link and still read the
        // moved file; the nested file checks that subfolders come along.
        QVERIFY(QFile::link(QStringLiteral("Merovant Prefs.txt"), from + QStringLiteral("/lien")));
        QVERIFY(Fncts::MoveFileOrFolder(from, to));
        QVERIFY(!present(from));
        QCOMPARE(readFile(to + QStringLiteral("/Merovant Prefs.txt")), QByteArray("ancien"));
        QCOMPARE(readFile(to + QStringLiteral("/Sous/FontsList Prefs.txt")), QByteArray("polices"));
        QVERIFY(QFileInfo(to + QStringLiteral("/lien")).isSymLink());
        QCOMPARE(readFile(to + QStringLiteral("/lien")), QByteArray("ancien"));
    }
};

// ---- Removal and revealing -------------------------------------------------------------

class TestRemoval : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    // A fresh folder for each test function and data row, named from both with blanks turned into
    // underscores, so no two rows share items.
    QString base;

    // A tree: files (one hidden), a subfolder, links to a folder and a file
    // outside the tree, and a dead link.
    QString makeTree(const QString& outside)
    {
        // QVERIFY returns from its function, which must return void; that is why the link checks
        // below sit in lambdas called at once, since makeTree returns a QString.
        const QString t = base + QStringLiteral("/arbre");
        writeFile(t + QStringLiteral("/a.txt"));
        writeFile(t + QStringLiteral("/.cache"));
        writeFile(t + QStringLiteral("/sous/b.txt"));
        writeFile(t + QStringLiteral("/sous/profond/c.txt"));
        writeFile(outside + QStringLiteral("/garde.txt"), "garde");
        [&] { QVERIFY(QFile::link(outside, t + QStringLiteral("/sous/lienDehors"))); }();
        [&] { QVERIFY(QFile::link(outside + QStringLiteral("/garde.txt"), t + QStringLiteral("/lienFichier"))); }();
        [&] { QVERIFY(QFile::link(base + QStringLiteral("/disparu"), t + QStringLiteral("/lienMort"))); }();
        return t;
    }

    // Makes a file that cannot be removed: its folder read only (the tests
    // meet permissions as an ordinary user does, also when run as root).
    bool lockFile(const QString& file)
    {
        // Only the folder's write bit is removed (0500): it can still be listed and entered, but
        // its entries cannot be removed.
        return QFile::setPermissions(QFileInfo(file).absolutePath(),
                                     QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    void unlockFile(const QString& file)
    {
        // Restores 0700 so the temporary folder and the locked file can be deleted at the end.
        QFile::setPermissions(QFileInfo(file).absolutePath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private Q_SLOTS:
    void init()
    {
        merovant_test::installTestPlatform();
        QVERIFY(tmp.isValid());
        base = tmp.path() + QStringLiteral("/") + QString::fromLatin1(QTest::currentTestFunction()) +
               QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        QVERIFY(QDir().mkpath(base));
    }

    void treeWithOutsideLinks()
    {
        const QString outside = base + QStringLiteral("/dehors");
        const QString tree = makeTree(outside);
        // In these tests false goes with a complete removal, and true with a run that stopped or
        // left something behind. Links are removed as links, so the file outside the tree
        // survives.
        QCOMPARE(Fncts::RemoveFileOrFolder(tree, false), false);
        QVERIFY(!present(tree));
        QCOMPARE(readFile(outside + QStringLiteral("/garde.txt")), QByteArray("garde"));
    }

    void singleItems_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("withSeparator");
        QTest::newRow("file") << "file" << false;
        QTest::newRow("empty folder") << "folder" << false;
        QTest::newRow("missing item") << "missing" << false;
        QTest::newRow("link to a folder") << "folderLink" << false;
        // A link to a folder is removed as a link even when written with a trailing separator, and
        // its target's content is kept; a missing item also gives false.
        QTest::newRow("link to a folder, written as a folder") << "folderLink" << true;
    }
    void singleItems()
    {
        QFETCH(QString, kind);
        QFETCH(bool, withSeparator);
        const QString item = base + QStringLiteral("/element");
        const QString target = base + QStringLiteral("/cible");
        writeFile(target + QStringLiteral("/garde.txt"), "garde");
        if (kind == QLatin1String("file"))
            writeFile(item);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(item));
        else if (kind == QLatin1String("folderLink"))
            QVERIFY(QFile::link(target, item));
        QCOMPARE(Fncts::RemoveFileOrFolder(withSeparator ? item + QLatin1Char('/') : item, false), false);
        QVERIFY(!present(item));
        QCOMPARE(readFile(target + QStringLiteral("/garde.txt")), QByteArray("garde"));
    }

    void stopFlag_data()
    {
        QTest::addColumn<bool>("stopRaised");
        QTest::addColumn<bool>("honourStop");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("treeLeft");
        // ArretUrg is set by the test before the call. When it is raised and honoured, nothing is
        // removed and the answer is true; otherwise the tree goes and the answer is false. In
        // every row the flag keeps the value it was given.
        QTest::newRow("stop raised and honoured: nothing removed") << true << true << true << true;
        QTest::newRow("stop raised, not honoured") << true << false << false << false;
        QTest::newRow("no stop, honoured") << false << true << false << false;
    }
    void stopFlag()
    {
        QFETCH(bool, stopRaised);
        QFETCH(bool, honourStop);
        QFETCH(bool, answer);
        QFETCH(bool, treeLeft);
        const QString tree = makeTree(base + QStringLiteral("/dehors"));
        Fncts::ArretUrg = stopRaised;
        QCOMPARE(Fncts::RemoveFileOrFolder(tree, honourStop), answer);
        QCOMPARE(present(tree), treeLeft);
        if (treeLeft)
            QVERIFY(present(tree + QStringLiteral("/sous/profond/c.txt")));
        QCOMPARE(Fncts::ArretUrg, stopRaised);
    }

    void nilItem_data()
    {
        QTest::addColumn<bool>("honourStop");
        QTest::newRow("stop honoured") << true;
        QTest::newRow("stop not honoured") << false;
    }
    void nilItem()
    {
        QFETCH(bool, honourStop);
        // An empty item gives true whether or not the stop is honoured.
        QCOMPARE(Fncts::RemoveFileOrFolder(QString(), honourStop), true);
        // A removal that cannot be attempted stops the rest of an honouring run.
        QCOMPARE(Fncts::ArretUrg, honourStop);
    }

    void undeletableFileLeavesTheRestRemoved()
    {
        const QString tree = base + QStringLiteral("/arbre");
        // The locked file sits in its own subfolder, so only that folder is read only; the rest of
        // the tree, including z.txt, must still be removed.
        const QString locked = tree + QStringLiteral("/verrou/garde.txt");
        writeFile(tree + QStringLiteral("/a.txt"));
        writeFile(tree + QStringLiteral("/sous/b.txt"));
        writeFile(tree + QStringLiteral("/z.txt"));
        writeFile(locked);
        QVERIFY(lockFile(locked));
        const bool answer = Fncts::RemoveFileOrFolder(tree, false);
        // Results are taken before unlocking, and unlocking comes before any check, so a failed
        // check cannot leave an undeletable folder behind.
        const bool lockedLeft = present(locked);
        unlockFile(locked);
        QCOMPARE(answer, true);
        QVERIFY(lockedLeft);
        QVERIFY(!present(tree + QStringLiteral("/a.txt")));
        QVERIFY(!present(tree + QStringLiteral("/sous")));
        QVERIFY(!present(tree + QStringLiteral("/z.txt")));
    }

    void reveal_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("revealed");
        QTest::addColumn<QStringList>("opened");
        // RevealEltFinder passes files and folders to the desktop's reveal list, with a folder's
        // trailing separator dropped and blanks, quotes and semicolons kept. A volume root goes to
        // the opened list instead, and an empty item reaches neither list.
        QTest::newRow("file") << "@/f.txt" << QStringList{"@/f.txt"} << QStringList{};
        QTest::newRow("folder") << "@/dossier/" << QStringList{"@/dossier"} << QStringList{};
        QTest::newRow("name with blanks and quotes") << "@/a \"b\" ; c.txt" << QStringList{"@/a \"b\" ; c.txt"}
                                                     << QStringList{};
        QTest::newRow("volume root is opened") << "/" << QStringList{} << QStringList{"/"};
        QTest::newRow("nil") << "" << QStringList{} << QStringList{};
    }
    void reveal()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, revealed);
        QFETCH(QStringList, opened);
        // Both expected lists are expanded against base, the folder made for this row.
        for (QString& s : revealed)
            s = expand(s, base);
        for (QString& s : opened)
            s = expand(s, base);
        Fncts::RevealEltFinder(expand(item, base));
        QCOMPARE(testPlatform().desktop.revealed, revealed);
        QCOMPARE(testPlatform().desktop.openedFiles, opened);
    }
};

MEROVANT_TEST(TestFolderItems)
MEROVANT_TEST(TestVolumePaths)
MEROVANT_TEST(TestPrefsFolder)
MEROVANT_TEST(TestRemoval)

#include "tst_folderitems.moc"
