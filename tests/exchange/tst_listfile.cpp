#include "ExchangeFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "exchange/ListFile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace exchange;
using exchangetest::data;

class TestListFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { merovant_test::installTestPlatform(); }

    // The file of cards listed in the order Beta, Alpha, Gamma, byte for byte.
    void golden_data()
    {
        QTest::addColumn<int>("ets");
        QTest::addColumn<int>("pers");
        QTest::addColumn<QString>("file");
        QTest::newRow("all-all") << 1 << 1 << "export_all.txt";
        QTest::newRow("first-first") << 3 << 3 << "export_first.txt";
        QTest::newRow("ets-all-pers-none") << 1 << 2 << "export_ets_all.txt";
        QTest::newRow("ets-closed-pers-first") << 0 << 3 << "export_pers_first.txt";
    }
    void golden()
    {
        QFETCH(int, ets);
        QFETCH(int, pers);
        QFETCH(QString, file);
        cards::CardTable t;
        exchangetest::listFixture(t);
        const QString text = BuildListText(t, {0, 1, 2}, SideFromAnswer(ets), SideFromAnswer(pers));
        QCOMPARE(text.toUtf8(), exchangetest::fileBytes(data(file)));
    }

    void everyLineHasTheHeadersFieldCount()
    {
        cards::CardTable t;
        exchangetest::listFixture(t);
        const QString both = BuildListText(t, {1, 0, 2}, ListSide::All, ListSide::FirstOnly);
        QVERIFY(both.endsWith(QLatin1String("\r\n")));
        QVERIFY(!both.endsWith(QLatin1String("\r\n\r\n")));
        const QStringList lines = both.chopped(2).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 1 + 1 + 3 + 1); // header, Alpha, Beta's three, Gamma
        for (const QString& l : lines)
            QCOMPARE(ListFieldCount(l), kListColumns);
        QCOMPARE(lines.first(), FormatLine());
        QCOMPARE(FormatLine().count(QLatin1Char('\t')), 14);
    }

    void nothingToWrite()
    {
        cards::CardTable t;
        exchangetest::listFixture(t);
        QVERIFY(BuildListText(t, {0, 1}, ListSide::None, ListSide::None).isEmpty());
        QVERIFY(BuildListText(t, {}, ListSide::All, ListSide::All).isEmpty());
        // Gamma has no person: persons alone give it no line.
        QVERIFY(BuildListText(t, {2}, ListSide::None, ListSide::All).isEmpty());
    }

    // A person whose birth-date slot is missing is reported and gets an empty
    // date; the line is still whole.
    void birthDateOutOfRange()
    {
        cards::CardTable t;
        exchangetest::listFixture(t);
        t.CPPersDateId[0] = QStringLiteral("\t9");
        QList<QPair<qsizetype, qint64>> reports;
        const QString text = BuildListText(t, {0}, ListSide::None, ListSide::All,
                                           [&](qsizetype last, qint64 idx) { reports.append({last, idx}); });
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().first, qsizetype(3));
        QCOMPARE(reports.first().second, qint64(9));
        QVERIFY(text.contains(QStringLiteral("Gérant\tEve\tRoux\t\t\t\t\t\r\n")));
    }

    void keptLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("crlf") << "h\r\na\r\nb\r\n" << QStringList{"h", "a", "b"};
        QTest::newRow("lf and lone cr") << "h\na\rb" << QStringList{"h", "a", "b"};
        QTest::newRow("blank lines skipped everywhere") << "\r\n\t\t\r\n  \r\nh\r\n\r\na\t\r\n \t \r\n"
                                                        << QStringList{"h", "a\t"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void keptLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, kept);
        QCOMPARE(KeptListLines(text), kept);
    }

    void fieldsArePadded()
    {
        QStringList f = ListFields(QStringLiteral("a\tb"));
        QCOMPARE(f.size(), kListColumns);
        QCOMPARE(f.at(1), QStringLiteral("b"));
        QCOMPARE(f.at(14), QString());
        f = ListFields(QString(16, QLatin1Char('\t')) + QStringLiteral("x"));
        QCOMPARE(f.size(), kListColumns);
        QVERIFY(!f.contains(QStringLiteral("x")));
    }

    // One field read in place is the one the whole split gives.
    void oneFieldAsTheSplitGivesIt_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("empty line") << QString();
        QTest::newRow("two fields") << QStringLiteral("a\tb");
        QTest::newRow("fifteen, some empty") << QStringLiteral("Nom\t\tr\t\t75001\tParis\t\t\t\tEve\tRoux\t\t\tx@y\t1/2/3");
        QTest::newRow("more than fifteen") << QString(16, QLatin1Char('\t')) + QStringLiteral("x");
        QTest::newRow("trailing TAB") << QStringLiteral("a\tb\t");
    }
    void oneFieldAsTheSplitGivesIt()
    {
        QFETCH(QString, line);
        const QStringList f = ListFields(line);
        for (int k = 0; k < kListColumns; ++k)
            QCOMPARE(ListField(line, k).toString(), f.at(k));
    }

    // Every line-end form is read in blocks of the same size, with a yield to
    // the user interface between them: a list with lone CR ends, or with no
    // line end at all, is not one block of the whole file; and each byte is
    // looked at a bounded number of times (a line still unfinished is not
    // searched again after each block: that cost grows as the square).
    void eachLineEndReadInBlocks_data()
    {
        QTest::addColumn<QByteArray>("eol");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("CR") << QByteArray("\r");
        QTest::newRow("none") << QByteArray();
    }
    void eachLineEndReadInBlocks()
    {
        QFETCH(QByteArray, eol);
        QTemporaryDir tmp;
        QByteArray bytes;
        QStringList expected;
        for (int i = 0; bytes.size() < 1 << 20; ++i) {
            const QString l = QStringLiteral("Société %1\tRue\tVille").arg(i);
            expected << l;
            bytes += l.toUtf8() + eol;
        }
        if (eol.isEmpty())
            expected = QStringList{expected.join(QString())};
        const QString path = tmp.filePath(QStringLiteral("liste.txt"));
        QVERIFY(cardtest::writeBytes(path, bytes));
        int yields = 0;
        const ListRead r = ReadListFile(path, [&] { ++yields; });
        QVERIFY(r.ok);
        QCOMPARE(r.lines, expected);
        QVERIFY2(yields >= bytes.size() >> 16, qPrintable(QString::number(yields)));
        QVERIFY2(r.scanned <= 2 * bytes.size(), qPrintable(QString::number(r.scanned)));
    }

    // A list of several blocks: lines, multi-byte characters and CR LF pairs
    // that straddle the block ends come back whole; invalid and NUL bytes are
    // told.
    void readInBlocks()
    {
        QTemporaryDir tmp;
        QByteArray bytes;
        QStringList expected;
        for (int i = 0; expected.size() < 40000; ++i) {
            const QString l = QStringLiteral("Société %1\tÉté\t%2").arg(i).arg(QString(i % 97, QLatin1Char('x')));
            expected << l;
            bytes += l.toUtf8() + (i % 3 == 0 ? "\r\n" : (i % 3 == 1 ? "\r" : "\n"));
            if (i % 1000 == 0)
                bytes += "\t \r\n"; // blank: skipped
        }
        QVERIFY(bytes.size() > 2 * (1 << 20));
        const QString path = tmp.filePath(QStringLiteral("big.txt"));
        QVERIFY(cardtest::writeBytes(path, bytes));
        int yields = 0;
        ListRead r = ReadListFile(path, [&] { ++yields; });
        QVERIFY(r.ok);
        QVERIFY(!r.hadInvalid && !r.hadNul);
        QCOMPARE(r.lines.size(), expected.size());
        QCOMPARE(r.lines, expected);
        QVERIFY(yields >= 3);

        QVERIFY(cardtest::writeBytes(path, QByteArray("a\xff\xfe" "b\r\nc\0d\r\n", 11)));
        r = ReadListFile(path, [] {});
        QVERIFY(r.ok && r.hadInvalid && r.hadNul);
        QCOMPARE(r.lines.first(), QStringLiteral("ab"));
        QVERIFY(!ReadListFile(tmp.path(), [] {}).ok); // a folder
        QVERIFY(!ReadListFile(tmp.filePath(QStringLiteral("none.txt")), [] {}).ok);
    }
};
MEROVANT_TEST(TestListFile)
#include "tst_listfile.moc"
