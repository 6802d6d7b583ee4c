// The list-font tables and their cache file, with fonts and widths made up by
// a fake measurer, and once on the fonts really installed.
#include "TestRegistry.h"
#include "TestSupport.h"
#include "core/Flags.h"
#include "prefs/FontCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each font answers the four width tests as its profile says: "1" equal, "0"
// unequal, in test order. Unequal widths differ by a hair only.
class FakeMeasurer : public Fncts::FontMeasurer {
public:
    QStringList fonts;
    QMap<QString, QString> profiles; // by font name; "System" for the interface font

    QStringList installedFonts() const override { return fonts; }
    // Only the eight test strings are recognised. The first of each pair always measures 100, and
    // the second measures 100 when the font's profile has "1" at that test, else 100 plus 1e-9,
    // which only an exact comparison can tell apart. A font without a profile answers as "0000".
    // Any other text measures PointSize times its length, e.g. 12 points and "abc" give 36.
    double textWidth(const QString& FontName, int PointSize, const QString& Text) const override
    {
        static const char* const pairs[4][2] = {
            {"023456789", "111111111"}, {"/-;", ".,:"}, {"abcempqw", "dfijlstu"}, {"ABCEMPQW", "DFIJLSTU"}};
        const QString profile = profiles.value(FontName, QStringLiteral("0000"));
        for (int t = 0; t < 4; ++t) {
            if (Text == QLatin1String(pairs[t][0]))
                return 100.0;
            if (Text == QLatin1String(pairs[t][1]))
                return profile.at(t) == QLatin1Char('1') ? 100.0 : 100.0 + 1e-9;
        }
        return PointSize * Text.size();
    }
};

// Joins with "|" so a whole table compares as one string.
QString joined(const QStringList& l) { return l.join(QLatin1Char('|')); }

} // namespace

class FontCacheTest : public QObject {
    Q_OBJECT

private:
    // Created in init and deleted in cleanup, so each test function starts in an empty folder with
    // no cache file.
    QTemporaryDir* m_dir = nullptr;
    FakeMeasurer m_fake;

    QString cachePath() const { return QDir(m_dir->path()).filePath(Fncts::kFontCacheFileName); }
    void writeCache(const QByteArray& bytes) const
    {
        QFile f(cachePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readCache() const
    {
        QFile f(cachePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void init()
    {
        merovant_test::installTestPlatform();
        m_dir = new QTemporaryDir;
        Fncts::DossierPref = m_dir->path();
        Fncts::ResetFontCache();
        // m_fake lives as long as the test object, so it is reset to drop fonts and profiles from
        // the previous test.
        m_fake = FakeMeasurer();
        Fncts::SetFontMeasurer(&m_fake);
    }
    void cleanup()
    {
        // Clears the registration so Fncts keeps no pointer to this object's measurer after the
        // test.
        Fncts::SetFontMeasurer(nullptr);
        Fncts::ResetFontCache();
        Fncts::DossierPref.clear();
        delete m_dir;
    }

    void loadFromCache_data()
    {
        QTest::addColumn<QByteArray>("cache"); // null: no file
        QTest::addColumn<QString>("fontNom");
        QTest::addColumn<QString>("expectedList");
        QTest::addColumn<int>("expectedIndex");
        // With no file or an empty one the list holds only the System entry, and any name falls
        // back to index 0.
        QTest::newRow("no cache") << QByteArray() << "Mono" << "⍯System" << 0;
        QTest::newRow("empty cache") << QByteArray("") << "Mono" << "⍯System" << 0;
        // A load keeps cached lines without measuring and moves the System line to the front;
        // "Mono" then sits at index 1.
        QTest::newRow("System moved first, others keep their order")
            << QByteArray("⌸Mono\n⍠System\n⍯Prop\n") << "Mono" << "⍠System|⌸Mono|⍯Prop" << 1;
        QTest::newRow("no System entry") << QByteArray("⌸Mono\n⍯Prop\n") << "prop" << "⍯System|⌸Mono|⍯Prop" << 2;
        // The ⌸ System line outranks the ⍠ one and moves to the front; the loser keeps its place
        // among the rest.
        QTest::newRow("the best-class System entry wins")
            << QByteArray("⍯A\n⍠System\n⌸System\n") << "A" << "⌸System|⍯A|⍠System" << 1;
        // Blank and one-character lines are dropped, and CR alone also ends a line.
        QTest::newRow("blank and one-character lines, CR LF, no final line end")
            << QByteArray("⍯System\r\n\r\nx\r\n\r⌸Mono") << "Mono" << "⍯System|⌸Mono" << 1;
        // A TAB or an invalid byte inside a name is removed from it.
        QTest::newRow("a TAB inside a name") << QByteArray("⍯System\n⌸Mo\tno\n") << "Mono" << "⍯System|⌸Mono" << 1;
        // Matching skips the first character whether it is a marker or not, and ignores case, so
        // "rial" finds "Arial".
        QTest::newRow("a line without marker") << QByteArray("⍯System\nArial\n") << "rial" << "⍯System|Arial" << 1;
        QTest::newRow("an invalid byte") << QByteArray("⍯System\n⌸Mo\xffno\n") << "Mono" << "⍯System|⌸Mono" << 1;
        // An empty name, System itself and an unknown name all give 0; a name listed twice
        // resolves to its first entry.
        QTest::newRow("empty name") << QByteArray("⍯System\n⌸Mono\n") << "" << "⍯System|⌸Mono" << 0;
        QTest::newRow("System asked") << QByteArray("⌸Mono\n⍯System\n") << "System" << "⍯System|⌸Mono" << 0;
        QTest::newRow("name not listed") << QByteArray("⍯System\n⌸Mono\n") << "Gone" << "⍯System|⌸Mono" << 0;
        QTest::newRow("same name twice: the first")
            << QByteArray("⍯System\n⌸Mono\n⍯Mono\n") << "mono" << "⍯System|⌸Mono|⍯Mono" << 1;
    }

    void loadFromCache()
    {
        QFETCH(QByteArray, cache);
        QFETCH(QString, fontNom);
        if (!cache.isNull())
            writeCache(cache);
        // Mode 0 loads. The size and height tables are filled the same way whatever the cache
        // holds.
        const int index = Fncts::CreerTabFonts(fontNom, 0);
        QTEST(joined(Fncts::TabFontNoms), "expectedList");
        QTEST(index, "expectedIndex");
        QCOMPARE(joined(Fncts::TabFontTailles), QStringLiteral("0|6|7|8|9|10|11|12|13|14|15|16"));
        QCOMPARE(joined(Fncts::TabFontHauts), QStringLiteral("0|+1|+2|+3|+4|+5|+6"));
    }

    void saveRewritesOnlyWhatChanged_data()
    {
        QTest::addColumn<QByteArray>("cache"); // null: no file
        QTest::addColumn<bool>("rewritten");
        QTest::addColumn<QByteArray>("after");
        // A save writes one entry per line with LF after each, System first.
        QTest::newRow("first run") << QByteArray() << true << QByteArray("⍯System\n");
        QTest::newRow("normal form") << QByteArray("⍯System\n⌸Mono\n") << false << QByteArray("⍯System\n⌸Mono\n");
        // CR line ends and TABs alone don't trigger a rewrite, although the bytes differ; a blank
        // line or a missing final line end do.
        QTest::newRow("CR LF and TABs alone") << QByteArray("⍯System\r\n⌸Mo\tno\r\n") << false
                                              << QByteArray("⍯System\r\n⌸Mo\tno\r\n");
        QTest::newRow("a blank line") << QByteArray("⍯System\n\n⌸Mono\n") << true << QByteArray("⍯System\n⌸Mono\n");
        QTest::newRow("no final line end") << QByteArray("⍯System\n⌸Mono") << true
                                           << QByteArray("⍯System\n⌸Mono\n");
        QTest::newRow("System out of place") << QByteArray("⌸Mono\n⍠System\n") << true
                                             << QByteArray("⍠System\n⌸Mono\n");
    }

    void saveRewritesOnlyWhatChanged()
    {
        QFETCH(QByteArray, cache);
        QFETCH(bool, rewritten);
        // An old modification time lets a rewrite show up as a changed time.
        const QDateTime old(QDate(2020, 1, 1), QTime(12, 0));
        if (!cache.isNull()) {
            writeCache(cache);
            QFile f(cachePath());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        // Loads first, then mode 1 saves and returns 0.
        Fncts::CreerTabFonts(QString(), 0);
        QCOMPARE(Fncts::CreerTabFonts(QString(), 1), 0);
        QTEST(readCache(), "after");
        if (!cache.isNull())
            QCOMPARE(QFileInfo(cachePath()).lastModified() != old, rewritten);
        // A rewritten file gets only owner read and write permissions.
        if (rewritten)
            QCOMPARE(QFileInfo(cachePath()).permissions(),
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    }

    void unreadableCacheIsSilent()
    {
        // A folder where the cache file belongs makes it unreadable and unwritable; load and save
        // both return 0, with no message and no beep.
        QVERIFY(QDir(m_dir->path()).mkdir(Fncts::kFontCacheFileName));
        QCOMPARE(Fncts::CreerTabFonts(QStringLiteral("Mono"), 0), 0);
        QCOMPARE(Fncts::TabFontNoms, QStringList{"⍯System"});
        QCOMPARE(Fncts::CreerTabFonts(QString(), 1), 0); // cannot replace a folder
        QVERIFY(QFileInfo(cachePath()).isDir());
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());
        QCOMPARE(merovant_test::testPlatform().sounds.beeps, 0);
    }

    void rebuildClassifiesByWidth_data()
    {
        QTest::addColumn<QString>("fontNom");
        QTest::addColumn<int>("expectedIndex");
        // Zeta is installed twice and both entries stay; the name resolves to the later one at
        // index 2.
        QTest::newRow("a font listed twice: the later") << "zeta" << 2;
        QTest::newRow("the last class") << "Gamma" << 6;
        QTest::newRow("System") << "System" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("not installed") << "Nope" << 0;
    }

    void rebuildClassifiesByWidth()
    {
        QFETCH(QString, fontNom);
        m_fake.fonts = {"Zeta", "Alpha", "Beta", "Gamma", "", "System", "Delta", "Zeta"};
        m_fake.profiles = {{"Zeta", "1111"}, {"Alpha", "1101"}, {"Beta", "1011"}, {"Gamma", "0111"},
                           {"Delta", "1110"}, {"System", "1011"}};
        // Seeded with text no rebuild writes, to show that mode 2 leaves these tables alone.
        Fncts::TabFontTailles = {"untouched"};
        Fncts::TabFontHauts = {"untouched"};
        const int index = Fncts::CreerTabFonts(fontNom, 2);
        // The installed System entry comes first with the marker its profile earns. The rest are
        // grouped by profile, install order kept within a group: 1111, then 1101 and 1110, then
        // 1011, then 0111. The empty name is dropped.
        QCOMPARE(joined(Fncts::TabFontNoms), QStringLiteral("⌻System|⌸Zeta|⌸Zeta|⍠Alpha|⍠Delta|⌻Beta|⍯Gamma"));
        QTEST(index, "expectedIndex");
        QCOMPARE(Fncts::TabFontTailles, QStringList{"untouched"});
        QCOMPARE(Fncts::TabFontHauts, QStringList{"untouched"});
        // A rebuild writes no cache file; only a save does.
        QVERIFY(!QFileInfo::exists(cachePath()));
    }

    void rebuildWithoutUsableFont()
    {
        // Neither installed name gives an entry of its own: the list is just System, classed by
        // the "System" profile, and "system" resolves to 0.
        m_fake.fonts = {"", "system"};
        m_fake.profiles = {{"System", "1111"}};
        QCOMPARE(Fncts::CreerTabFonts(QStringLiteral("system"), 2), 0);
        QCOMPARE(Fncts::TabFontNoms, QStringList{"⌸System"});
    }

    void rebuiltListReachesTheNextRun()
    {
        // The first load fills the size and height tables before the rebuild, save and reload that
        // follow.
        Fncts::CreerTabFonts(QString(), 0); // first run: no cache
        m_fake.fonts = {"Prop", "Mono"};
        m_fake.profiles = {{"Mono", "1111"}};
        // Mono's 1111 profile puts it right after System, ahead of Prop.
        QCOMPARE(Fncts::CreerTabFonts(QStringLiteral("Mono"), 2), 1);
        Fncts::CreerTabFonts(QString(), 1);
        QCOMPARE(readCache(), QByteArray("⍯System\n⌸Mono\n⍯Prop\n"));

        // Reset tables and no installed fonts mimic a fresh start, so the list can only come from
        // the cache file.
        Fncts::ResetFontCache(); // the next run
        Fncts::TabFontNoms.clear();
        m_fake.fonts.clear(); // a load never measures
        QCOMPARE(Fncts::CreerTabFonts(QStringLiteral("Prop"), 0), 2);
        QCOMPARE(joined(Fncts::TabFontNoms), QStringLiteral("⍯System|⌸Mono|⍯Prop"));
    }

    void unknownModeChangesNothing()
    {
        writeCache("⍯System\n⌸Mono\n");
        Fncts::CreerTabFonts(QString(), 0);
        const QStringList before = Fncts::TabFontNoms;
        // Mode 3 is none of load, save or rebuild: it returns 0, keeps the list and shows one
        // plain message naming the mode.
        QCOMPARE(Fncts::CreerTabFonts(QStringLiteral("Mono"), 3), 0);
        QCOMPARE(Fncts::TabFontNoms, before);
        QCOMPARE(merovant_test::testPlatform().dialogs.plainMessages,
                 QStringList{"Error ! Please contact the authors, Fncts - CreerTabFonts. CetInd = 3"});
    }

    void fontExistence_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::newRow("installed") << "DejaVu Sans" << true;
        // Names compare case-insensitively and whole, so a mere prefix finds nothing.
        QTest::newRow("other letter case") << "dejavu SANS" << true;
        QTest::newRow("part of a name") << "DejaVu" << false;
        QTest::newRow("not installed") << "Symbola" << false;
        QTest::newRow("empty") << "" << false;
    }

    void fontExistence()
    {
        QFETCH(QString, name);
        m_fake.fonts = {"Noto Sans", "DejaVu Sans"};
        QTEST(Fncts::IsFontExist(name), "exists");
    }

    void installedFontsSmoke()
    {
        // Clearing the fake falls back to the real measurer; the test is skipped where no font is
        // installed.
        Fncts::SetFontMeasurer(nullptr);
        const QStringList installed = Fncts::CurrentFontMeasurer().installedFonts();
        if (installed.isEmpty())
            QSKIP("no font installed");
        Fncts::CreerTabFonts(installed.first(), 2);
        QVERIFY(Fncts::TabFontNoms.size() >= 2);
        // System must head the list and every other entry, after its marker, must name an
        // installed font.
        QVERIFY(Fncts::TabFontNoms.at(0).endsWith(QStringLiteral("System")));
        const QString markers = QStringLiteral("⌸⍠⌻⍯");
        for (const QString& e : Fncts::TabFontNoms) {
            QVERIFY2(markers.contains(e.at(0)), qPrintable(e));
            if (e != Fncts::TabFontNoms.at(0))
                QVERIFY2(Fncts::IsFontExist(e.mid(1)), qPrintable(e));
        }
        QVERIFY(Fncts::IsFontExist(installed.first().toUpper()));
        QVERIFY(!Fncts::IsFontExist(QStringLiteral("No Such Font Merovant")));
    }
};

MEROVANT_TEST(FontCacheTest)
#include "tst_fontcache.moc"
