// The separator purge and the file-name character filter.
#include "TestRegistry.h"
#include "cards/TextFilters.h"

#include <QTest>

using namespace cards;

class TextFiltersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the input, whether '=' runs (eq) and '-' runs (dash) are purged, and the
    // exact output.
    void purgeSep_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("eq");
        QTest::addColumn<bool>("dash");
        QTest::addColumn<QString>("expected");
        const auto eq = [](int n) { return QString(n, QLatin1Char('=')); };
        const auto dash = [](int n) { return QString(n, QLatin1Char('-')); };
        // The '=' rows fit shortening a run of 14 to 10 until no run of 14 remains: 15 gives 11,
        // and 28 gives 20, then 16, then 12.
        QTest::newRow("13 = stay") << eq(13) << true << false << eq(13);
        QTest::newRow("14 = become 10") << eq(14) << true << false << eq(10);
        QTest::newRow("15 = become 11") << eq(15) << true << false << eq(11);
        QTest::newRow("17 = become 13") << eq(17) << true << false << eq(13);
        QTest::newRow("two runs apart") << "a" + eq(14) + "b" + eq(14) << true << true << "a" + eq(10) + "b" + eq(10);
        QTest::newRow("28 = leave no run of 14") << eq(28) << true << false << eq(12);
        QTest::newRow("a heading typed in notes") << "x\n" + eq(50) + " Notes" << true << false << "x\n" + eq(10) + " Notes";
        // The '-' rows fit the same rule with 50 shortened to 10: 100 holds two runs of 50 and
        // gives 20, while 99 gives 59 and then 19.
        QTest::newRow("49 - stay") << dash(49) << true << true << dash(49);
        QTest::newRow("50 - become 10") << dash(50) << false << true << dash(10);
        QTest::newRow("60 - become 20") << dash(60) << true << true << dash(20);
        QTest::newRow("100 - become 20") << dash(100) << true << true << dash(20);
        QTest::newRow("99 - leave no run of 50") << dash(99) << true << true << dash(19);
        QTest::newRow("149 - leave no run of 50") << dash(149) << true << true << dash(29);
        // The two flags act on their own: dashes stay when dash is false, even with eq set.
        QTest::newRow("dashes kept without Dash") << dash(50) << true << false << dash(50);
        QTest::newRow("= kept without Eq") << eq(14) << false << true << eq(14);
        QTest::newRow("neither: unchanged") << eq(30) + dash(80) << false << false << eq(30) + dash(80);
        // Short runs and line ends are left alone.
        QTest::newRow("other text untouched") << "a=b\n--c\r\n" << true << true << "a=b\n--c\r\n";
    }
    void purgeSep()
    {
        QFETCH(QString, text);
        QFETCH(bool, eq);
        QFETCH(bool, dash);
        QFETCH(QString, expected);
        const QString out = PurgeSep(text, eq, dash);
        QCOMPARE(out, expected);
        // Beyond the exact match, checks the rule itself: with a flag set, no run of 14 '=' or 50
        // '-' may survive.
        if (eq)
            QVERIFY(!out.contains(QString(14, QLatin1Char('='))));
        if (dash)
            QVERIFY(!out.contains(QString(50, QLatin1Char('-'))));
    }

    // fold chooses whether accented letters and ligatures turn into ASCII (é to e, Œ to OE, ß to
    // ss) or are deleted.
    void epurSaufCarAutoris_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fold");
        QTest::addColumn<QString>("expected");
        QTest::newRow("accents folded") << "Société Générale" << true << "Societe Generale";
        QTest::newRow("ligature") << "Œuvre & Cie" << true << "OEuvre & Cie";
        QTest::newRow("ß æ œ") << "Straße æ œ" << true << "Strasse ae oe";
        // Refused characters are deleted, not replaced: '/', ':' and '*' vanish while spaces stay.
        QTest::newRow("forbidden signs deleted") << "Müller/Söhne: 1*2" << true << "MullerSohne 12";
        QTest::newRow("no folding: accents deleted") << "Société Générale" << false << "Socit Gnrale";
        // Even with folding, only covered letters survive: ÿ becomes y and the other five are
        // deleted.
        QTest::newRow("letters outside the lists") << "ŸñåøÿÑ" << true << "y";
        QTest::newRow("tab and line ends") << "a\tb\nc\r" << true << "abc";
        // The whole allowed punctuation set, which must pass unchanged.
        QTest::newRow("every allowed sign") << "-_.~!'();@&=+$,[]# " << false << "-_.~!'();@&=+$,[]# ";
        // Dots survive, so "..\" leaves ".."; backslash, slash, double quote, angle brackets, bar,
        // '?' and '%' are dropped.
        QTest::newRow("path separators and quotes") << "..\\a/b\"c<d>e|f?g%h" << true << "..abcdefgh";
        // A surrogate pair and an unpaired high surrogate are both removed whole.
        QTest::newRow("emoji and lone surrogate") << QStringLiteral("a😀b") + QChar(0xD800) + "c" << true << "abc";
        QTest::newRow("empty") << "" << true << "";
        QTest::newRow("only refused") << "éèà/:" << false << "";
        // U+017F and U+212A are deleted, not folded to s and k.
        QTest::newRow("long s and Kelvin sign are no s and k") << "a\u017Fb\u212Ac" << true << "abc";
    }
    void epurSaufCarAutoris()
    {
        QFETCH(QString, text);
        QFETCH(bool, fold);
        QFETCH(QString, expected);
        QCOMPARE(EpurSaufCarAutoris(text, fold), expected);
    }
};

MEROVANT_TEST(TextFiltersTest)
#include "tst_textfilters.moc"
