// The brand table: reading "ListeMarques.txt", the line format, card brand
// strings and the brand filter's rows and choice codes.
#include "TestRegistry.h"
#include "TestSupport.h"
#include "brands/BrandFilter.h"
#include "brands/BrandTable.h"
#include "cards/TextFiles.h"
#include "core/FolderItems.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace brands;

namespace {
// The entry that stands for the base brand in a table.
const QString B = kMarqueBase;

// Returns true only when the file opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

class BrandTableTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_db;
    // Recreated empty for each test row. In the data, "@" is replaced by its path.
    QString m_access; // an existing access file

    // The settings subfolder of the database, where the reader looks for the brand list file.
    QString settings() const { return QDir(m_db).filePath(cards::kSsDossSettings); }

private Q_SLOTS:
    void init()
    {
        merovant_test::installTestPlatform();
        m_tmp = std::make_unique<QTemporaryDir>();
        m_db = m_tmp->filePath(QStringLiteral("Base"));
        QVERIFY(QDir().mkpath(m_db));
        m_access = m_tmp->filePath(QStringLiteral("acces.txt"));
        QVERIFY(writeFile(m_access, ""));
    }

    // Names and files of the table read from a file's text; "@" in a path
    // stands for the existing access file.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("files");
        const QString A = QStringLiteral("@");
        // An empty file still yields a table holding the base entry alone, with an empty path.
        QTest::newRow("empty file") << "" << QStringList{B} << QStringList{""};
        // When the file has its own base line, the order is kept as read and no second base entry
        // is added.
        QTest::newRow("brand then base line: nothing added")
            << "Acme \t @\n⊂  ⊃ Marque de base \t \n" << QStringList{"Acme", B} << QStringList{A, ""};
        // Without a base line, the base entry is inserted first, with an empty path.
        QTest::newRow("brand alone: base put first")
            << "Acme \t \n" << QStringList{B, "Acme"} << QStringList{"", ""};
        // CR LF line ends are accepted. A base line with a different label still counts as the
        // base.
        QTest::newRow("CR LF line ends") << "Acme \t @\r\n⊂  ⊃ Base \t \r\n" << QStringList{"Acme", B}
                                         << QStringList{A, ""};
        QTest::newRow("line without separator") << "Acme" << QStringList{B, "Acme"} << QStringList{"", ""};
        // A line whose name is empty is dropped together with its path.
        QTest::newRow("empty name dropped with its path")
            << " \t @\nAcme \t \n" << QStringList{B, "Acme"} << QStringList{"", ""};
        QTest::newRow("base label of another language")
            << "/Qualif \t \n⊂  ⊃ Base brand \t @\n" << QStringList{"/Qualif", B} << QStringList{"", A};
        QTest::newRow("two blanks after a letter: a brand, cleaned")
            << "X  Y \t \n" << QStringList{B, "X Y"} << QStringList{"", ""};
        // A lone TAB inside a name, without the surrounding blanks of the separator, stays in the
        // name and is then removed by cleaning: "R&D\tLab" becomes "R&DLab".
        QTest::newRow("names cleaned as the window keeps them")
            << "  Acme   Corp  \t \nR&D\tLab \t \n" << QStringList{B, "Acme Corp", "R&DLab"} << QStringList{"", "", ""};
        QTest::newRow("text after a second separator ignored")
            << "Acme \t @ \t junk\n" << QStringList{B, "Acme"} << QStringList{"", A};
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QFETCH(QStringList, files);
        // The text carries the AbsPath_f form of the access file's path, while the expected table
        // holds m_access as written.
        text.replace(QStringLiteral("@"), Fncts::AbsPath_f(m_access, true));
        for (QString& f : files)
            f.replace(QStringLiteral("@"), m_access);
        const BrandTable t = ParseListeMarques(text);
        QCOMPARE(t.TabMarques, names);
        QCOMPARE(t.TabMarqFich, files);
    }

    // What a stored path reads back as. "@" stands for the temporary folder.
    // A path is kept as written, so that the next save writes it back and the
    // next start reads the same file, unless it does not name one place.
    void storedPaths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("file");
        QTest::newRow("missing file") << "@/gone.txt" << "@/gone.txt";
        QTest::newRow("missing folder (share not mounted)") << "@/share/sub/x.txt" << "@/share/sub/x.txt";
        QTest::newRow("link, not its target") << "@/link.txt" << "@/link.txt";
        QTest::newRow("link to a missing folder") << "@/lost.txt" << "@/lost.txt";
        // Paths that are not absolute are dropped, leaving an empty file cell.
        QTest::newRow("relative") << "share/x.txt" << "";
        // A path containing ".." is dropped even when it is absolute.
        QTest::newRow("dot-dot inside") << "@/share/../x.txt" << "";
        // Qt would take these for its own resources, not for files.
        QTest::newRow("colon alone") << ":" << "";
        QTest::newRow("colon, then an absolute path") << ":/srv/x.txt" << "";
        QTest::newRow("colon, then a name") << ":x.txt" << "";
    }
    void storedPaths()
    {
        QFETCH(QString, text);
        QFETCH(QString, file);
        // link.txt points at the existing access file. lost.txt points into a folder that does not
        // exist.
        QVERIFY(QFile::link(m_access, m_tmp->filePath(QStringLiteral("link.txt"))));
        QVERIFY(QFile::link(m_tmp->filePath(QStringLiteral("nowhere/x.txt")), m_tmp->filePath(QStringLiteral("lost.txt"))));
        const QString root = m_tmp->path();
        text.replace(QStringLiteral("@"), root);
        file.replace(QStringLiteral("@"), root);
        const BrandTable t = ParseListeMarques(QStringLiteral("A \t %1\n").arg(text));
        QCOMPARE(t.TabMarques, (QStringList{B, "A"}));
        QCOMPARE(t.TabMarqFich, (QStringList{"", file}));
        // ListText writes a kept path back as it was read, and an empty cell for a dropped one.
        // Parsing that text again gives the same file list.
        const QString written = t.ListText();
        QCOMPARE(written, QStringLiteral("⊂  ⊃ Marque de base \t \nA \t %1\n").arg(file.isEmpty() ? QString() : text));
        QCOMPARE(ParseListeMarques(written).TabMarqFich, t.TabMarqFich);
    }

    void readsTheDatabaseFile()
    {
        BrandTable t;
        QStringList reports;
        // Collects each message the reader reports, so the test can count them.
        auto report = [&](const QString& r) { reports << r; };
        LireMarques(t, m_db, report);
        QCOMPARE(t.TabMarques, QStringList{B}); // no settings folder: the base entry alone
        QVERIFY(!QFileInfo::exists(settings())); // never created by the reader

        QVERIFY(QDir().mkpath(settings()));
        QVERIFY(writeFile(QDir(settings()).filePath(kFichMarques), "Acme \t \n⊂  ⊃ Marque de base \t \n"));
        LireMarques(t, m_db, report); // not empty on entry: told, then replaced
        QCOMPARE(reports.size(), 1);
        // Reading into a table that already has entries produces this report before the table is
        // replaced.
        QVERIFY(reports.first().contains(QStringLiteral("They should be empty :")));
        QCOMPARE(t.TabMarques, (QStringList{"Acme", B}));
        QCOMPARE(t.TabMarqFich.size(), 2);
    }

    void listTextRoundTrips()
    {
        BrandTable t;
        t.TabMarques = {"Acme", B, "/Bio"};
        t.TabMarqFich = {m_access, "", ""};
        const QString text = t.ListText();
        // Each line is the name, " \t ", then the path in AbsPath_f form or nothing, and ends with
        // a line feed.
        QCOMPARE(text, QStringLiteral("Acme \t %1\n⊂  ⊃ Marque de base \t \n/Bio \t \n").arg(Fncts::AbsPath_f(m_access, true)));
        const BrandTable back = ParseListeMarques(text);
        QCOMPARE(back.TabMarques, t.TabMarques);
        QCOMPARE(back.TabMarqFich, t.TabMarqFich);
    }

    void wholeNames_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("has");
        QTest::newRow("whole name") << "⊂  ⊃    Auto    /Bio" << "Auto" << true;
        QTest::newRow("letter case ignored") << "⊂  ⊃    Auto" << "aUTO" << true;
        // A name counts only as a whole word: "Auto" is not found at the start of "Autocar".
        QTest::newRow("beginning of another name") << "⊂  ⊃    Autocar" << "Auto" << false;
        // A qualification is matched only with its slash.
        QTest::newRow("qualification without its slash") << "/Bio" << "Bio" << false;
        QTest::newRow("base marker") << "⊂  ⊃    Auto" << B << true;
        QTest::newRow("empty string") << "" << "Auto" << false;
    }
    void wholeNames()
    {
        QFETCH(QString, card);
        QFETCH(QString, name);
        QFETCH(bool, has);
        QCOMPARE(HasBrand(card, name), has);
    }

    void cleaning_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("typedKept");
        QTest::newRow("blanks") << "  Acme  Corp " << "Acme Corp" << "Acme Corp";
        // Names are cut to 60 characters.
        QTest::newRow("70 characters cut to 60") << QString(70, 'x') << QString(60, 'x') << QString(60, 'x');
        // A run of 14 "=" signs is shortened to 10.
        QTest::newRow("14 = become 10") << "a" + QString(14, '=') << "a" + QString(10, '=') << "a" + QString(10, '=');
        // CleanName keeps a lone slash, while CleanTypedName empties it.
        QTest::newRow("a lone slash") << "/" << "/" << "";
        QTest::newRow("TAB and line end") << "A\tB\nC" << "ABC" << "ABC";
    }
    void cleaning()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, typedKept);
        QCOMPARE(CleanName(typed), kept);
        QCOMPARE(CleanTypedName(typed), typedKept);
    }

    // The filter's rows and the row a wanted code selects.
    void filterRows_data()
    {
        QTest::addColumn<QStringList>("table");
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("selected");
        // Three fixed rows always follow the table's entries, and the base entry never appears as
        // a row. With n brand rows, "Toutes marques" is row n, "Aucune marque" is row n+1 and "⦻
        // Ignorer marques" is row n+2.
        const QStringList fixed{"Toutes marques", "Aucune marque", "⦻ Ignorer marques"};
        const QStringList t{B, "Acme", "/Bio"};
        QTest::newRow("base alone, a name wanted") << QStringList{B} << "Acme" << fixed << 2;
        QTest::newRow("brand and qualification") << t << "" << QStringList{"Acme", "/Bio"} + fixed << 4;
        // In these rows, a code of two blanks and a digit k selects row n+2−k. With n = 2, "  2"
        // gives row 2 and "  1" gives row 3.
        QTest::newRow("any brand") << t << "  2" << QStringList{"Acme", "/Bio"} + fixed << 2;
        QTest::newRow("no brand") << t << "  1" << QStringList{"Acme", "/Bio"} + fixed << 3;
        QTest::newRow("two blanks and 3: the last brand") << t << "  3" << QStringList{"Acme", "/Bio"} + fixed << 1;
        QTest::newRow("two blanks and no digit") << t << "  x" << QStringList{"Acme", "/Bio"} + fixed << 4;
        // "  9" would give row −5, so the selection falls back to the last row, 4, as it does for
        // an empty or unknown code.
        QTest::newRow("above the first row") << t << "  9" << QStringList{"Acme", "/Bio"} + fixed << 4;
        QTest::newRow("other letter case") << t << "/BIO" << QStringList{"Acme", "/Bio"} + fixed << 1;
        QTest::newRow("a name gone") << t << "Gone" << QStringList{"Acme", "/Bio"} + fixed << 4;
        QTest::newRow("base in the middle") << QStringList{"Z", B, "A"} << "A" << QStringList{"Z", "A"} + fixed << 1;
        // An ampersand in a name is doubled in its row text, and a wanted code must use the
        // doubled form to match.
        QTest::newRow("ampersand doubled") << QStringList{B, "R&D"} << "R&&D" << QStringList{"R&&D"} + fixed << 0;
    }
    void filterRows()
    {
        QFETCH(QStringList, table);
        QFETCH(QString, wanted);
        QFETCH(QStringList, rows);
        QFETCH(int, selected);
        const FilterRows f = FairePopMarques(table, wanted);
        QCOMPARE(f.rows, rows);
        QCOMPARE(f.selected, selected);
    }

    void choiceMemo_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("memo");
        QTest::newRow("ignore brands") << 4 << "";
        QTest::newRow("no brand") << 3 << "  1";
        QTest::newRow("any brand") << 2 << "  2";
        QTest::newRow("a brand") << 0 << "R&&D";
    }
    void choiceMemo()
    {
        QFETCH(int, selected);
        QFETCH(QString, memo);
        // Row 4 is the last row here. Choosing it stores an empty memo, rows 3 and 2 store "  1"
        // and "  2", and any other row stores its own row text.
        QCOMPARE(ChoiceMemo(4, selected, selected == 0 ? QStringLiteral("R&&D") : QStringLiteral("row")), memo);
        // The memo brings the same row back after a rebuild.
        const FilterRows f = FairePopMarques({B, "R&D", "/Bio"}, memo);
        QCOMPARE(f.selected, selected);
    }
};

MEROVANT_TEST(BrandTableTest)
#include "tst_brandtable.moc"
