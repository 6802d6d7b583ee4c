// The card window's rules without a window: the splitters' floors, ceilings and
// pushes, the header fields as typed and as cleaned, the copied access pair,
// the web sites opened, and the card chosen by previous / next.
#include "TestRegistry.h"
#include "TestSupport.h"
#include "core/Localisation.h"
#include "editor/CardWindowRules.h"

#include <QTest>

using namespace editor;

// Both types are declared so they can be columns of QTest data.
Q_DECLARE_METATYPE(editor::SplitterTops)
Q_DECLARE_METATYPE(editor::Splitter)

class CardWindowRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // H = 455 is the form's height and {192, 268, 330} its places. At 455 the ceilings are 276,
    // 336 and 382 (455 − 179, −119, −73). A pushed down by 30 reaches 222, so B must be at least
    // 222 + 60 = 282, while C stays because 330 − 282 = 48 is still at least 46. B moved down by
    // 20 reaches 288, so C goes to at least 288 + 46 = 334. At H = 355 each ceiling equals its
    // floor (355 − 179 = 176), so no move can change anything.
    void splitters_data()
    {
        QTest::addColumn<SplitterTops>("start");
        QTest::addColumn<int>("H");
        QTest::addColumn<Splitter>("which");
        QTest::addColumn<int>("delta");
        QTest::addColumn<SplitterTops>("expected");
        const SplitterTops design{192, 268, 330};
        QTest::newRow("A down pushes B then C to their ceilings")
            << design << 455 << Splitter::A << 1000 << SplitterTops{276, 336, 382};
        QTest::newRow("A down within the gaps moves A only")
            << design << 455 << Splitter::A << 10 << SplitterTops{202, 268, 330};
        QTest::newRow("A down past the gap pushes B, keeping 60")
            << design << 455 << Splitter::A << 30 << SplitterTops{222, 282, 330};
        QTest::newRow("C up pushes B and A to their floors")
            << design << 455 << Splitter::C << -1000 << SplitterTops{176, 236, 282};
        QTest::newRow("B down moves C once the gap is under 46, never A")
            << design << 455 << Splitter::B << 20 << SplitterTops{192, 288, 334};
        QTest::newRow("B up moves A once the gap is under 60, never C")
            << design << 455 << Splitter::B << -20 << SplitterTops{188, 248, 330};
        QTest::newRow("B up stops at its floor")
            << design << 455 << Splitter::B << -200 << SplitterTops{176, 236, 330};
        QTest::newRow("C down stops at its ceiling")
            << design << 455 << Splitter::C << 200 << SplitterTops{192, 268, 382};
        QTest::newRow("zero move keeps a layout within its limits")
            << design << 455 << Splitter::A << 0 << design;
        QTest::newRow("at the minimum height nothing moves")
            << SplitterTops{176, 236, 282} << 355 << Splitter::A << 50 << SplitterTops{176, 236, 282};
        QTest::newRow("at the minimum height nothing moves up either")
            << SplitterTops{176, 236, 282} << 355 << Splitter::C << -50 << SplitterTops{176, 236, 282};
        QTest::newRow("unknown name moves nothing within the limits")
            << design << 455 << Splitter::Unknown << 25 << design;
        // At H = 400 the C ceiling is 400 − 73 = 327, so a zero move still pulls C back from 330,
        // while A and B are within their ceilings of 221 and 281.
        QTest::newRow("unknown name brings a splitter beyond its ceiling back")
            << design << 400 << Splitter::Unknown << 0 << SplitterTops{192, 268, 327};
        // At H = 425 the C ceiling is 425 − 73 = 352, which is where C lands after moving 30 up
        // from 382.
        QTest::newRow("shrinking by 30 with reports at their minimum")
            << SplitterTops{192, 268, 382} << 425 << Splitter::C << -30 << SplitterTops{192, 268, 352};
    }
    void splitters()
    {
        QFETCH(SplitterTops, start);
        QFETCH(int, H);
        QFETCH(Splitter, which);
        QFETCH(int, delta);
        QFETCH(SplitterTops, expected);
        const SplitterTops got = SeparFenetres(start, H, delta, which);
        QCOMPARE(got.a, expected.a);
        QCOMPARE(got.b, expected.b);
        QCOMPARE(got.c, expected.c);
        // Whatever the move, every section keeps its least height: 34 for each list and 20 for the
        // notes and the reports.
        const SectionHeights h = SectionHeightsFor(got, H);
        QVERIFY(h.ets >= 34 && h.pers >= 34 && h.notes >= 20 && h.rapports >= 20);
    }
    void defaultSplitters_data()
    {
        QTest::addColumn<int>("H");
        QTest::addColumn<SplitterTops>("expected");
        QTest::newRow("the form's height: the form's places") << 455 << SplitterTops{192, 268, 330};
        QTest::newRow("lower than the form: the form's places") << 355 << SplitterTops{192, 268, 330};
        // 200 more pixels shared 50:50:36:72 among lists, notes and reports.
        QTest::newRow("the default window") << 655 << SplitterTops{240, 364, 460};
        // One pixel more rounds every share down to 0.
        QTest::newRow("one pixel more") << 456 << SplitterTops{192, 268, 330};
    }
    void defaultSplitters()
    {
        QFETCH(int, H);
        QFETCH(SplitterTops, expected);
        const SplitterTops got = DefaultSplitterTops(H);
        QCOMPARE(got.a, expected.a);
        QCOMPARE(got.b, expected.b);
        QCOMPARE(got.c, expected.c);
        // The places lie within the limits that dragging keeps.
        if (H >= 455)
            QCOMPARE(SeparFenetres(got, H, 0, Splitter::Unknown), got);
    }
    void splitterNames()
    {
        QCOMPARE(SplitterFromName(QStringLiteral("SepA")), Splitter::A);
        QCOMPARE(SplitterFromName(QStringLiteral("SepC")), Splitter::C);
        // Any name other than the known splitter names gives Unknown, which moves nothing and only
        // brings tops back within their limits.
        QCOMPARE(SplitterFromName(QStringLiteral("SepD")), Splitter::Unknown);
    }
    void designSectionHeights()
    {
        const SectionHeights h = SectionHeightsFor(SplitterTops{}, 455);
        QCOMPARE(h.ets, 50);
        QCOMPARE(h.pers, 50);
        QCOMPARE(h.notes, 36);
        QCOMPARE(h.rapports, 72);
    }

    void codeField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("blanks, colons, quotes and tabs go") << "  AB: C\"D\tE " << "ABCDE";
        QTest::newRow("pasted line ends are deleted and the pieces join") << "AB\r\nCD\nE" << "ABCDE";
        QTest::newRow("control characters go") << QStringLiteral("A\u0001B\u001fC") << "ABC";
        QTest::newRow("cut at 60") << QString(61, QLatin1Char('x')) << QString(60, QLatin1Char('x'));
        QTest::newRow("14 = become 10") << QString(14, QLatin1Char('=')) << QString(10, QLatin1Char('='));
        QTest::newRow("already clean") << "CL21HJ" << "CL21HJ";
        QTest::newRow("empty") << "" << "";
    }
    void codeField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cleaned);
        QCOMPARE(CleanCodeField(typed), cleaned);
        // Cleaning the cleaned text again must change nothing, so a field cleaned twice keeps its
        // value.
        QCOMPARE(CleanCodeField(cleaned), cleaned);
    }

    void siteWeb_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("commas") << "a.fr,b.fr" << "a.fr , b.fr";
        QTest::newRow("commas and blanks") << "a.fr, b.fr  ,c.fr" << "a.fr , b.fr , c.fr";
        QTest::newRow("leading and trailing separators go") << " , a.fr , " << "a.fr";
        QTest::newRow("already clean") << "a.fr , b.fr" << "a.fr , b.fr";
        QTest::newRow("tabs and line ends go") << "a.fr\t\nb.fr" << "a.frb.fr";
        // The text is cut to 200 before the commas are widened: 197 x followed by ",y,z" is 201
        // characters and is cut to 197 x followed by ",y,"; once the commas are widened, the
        // trailing separator goes and 197 x followed by " , y" remains.
        QTest::newRow("cut at 200 before widening")
            << QString(197, QLatin1Char('x')) + QStringLiteral(",y,z") << QString(197, QLatin1Char('x')) + " , y";
        // Cut to 200, the text is 199 x followed by a lone comma, and the separator is dropped,
        // leaving only the x.
        QTest::newRow("no separator left at the end by the cut")
            << QString(199, QLatin1Char('x')) + QStringLiteral(",yy") << QString(199, QLatin1Char('x'));
    }
    void siteWeb()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cleaned);
        QCOMPARE(CleanSiteWeb(typed), cleaned);
    }

    void notes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("trailing empty lines and blanks go") << "abc\r\nd\r\n\r\n  " << "abc\nd";
        // A lone carriage return becomes a line end, as a carriage return followed by a line feed
        // does.
        QTest::newRow("tabs go, line ends stay") << "a\tb\rc" << "ab\nc";
        QTest::newRow("14 = become 10") << "x" + QString(14, QLatin1Char('=')) << "x" + QString(10, QLatin1Char('='));
        QTest::newRow("a line of 50 - stays") << QString(50, QLatin1Char('-')) << QString(50, QLatin1Char('-'));
        // 1999 n followed by "  zz" is cut at 2000 to 1999 n and one blank, and the blank then
        // goes.
        QTest::newRow("cut at 2000, then trailing blanks go")
            << QString(1999, QLatin1Char('n')) + QStringLiteral("  zz") << QString(1999, QLatin1Char('n'));
        QTest::newRow("clean notes stay") << "Appeler lundi\nDevis envoyé" << "Appeler lundi\nDevis envoyé";
    }
    void notes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cleaned);
        QCOMPARE(CleanNotes(typed), cleaned);
    }

    void clipboard_data()
    {
        QTest::addColumn<bool>("alt");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        const QString eol = QStringLiteral("\r\n");
        // Alt with Shift gives the bare pair with no line end; Alt alone gives one labelled line;
        // without Alt, Shift changes nothing and three lines are given. The line end is passed in,
        // so every line built ends with it.
        QTest::newRow("Alt and Shift: the pair alone") << true << true << "dupont" << "s3cr" << "dupont:s3cr";
        QTest::newRow("Alt: one line with its label")
            << true << false << "dupont" << "s3cr" << QStringLiteral("Id - Code d'accès : dupont:s3cr") + eol;
        QTest::newRow("no Alt: three lines")
            << false << false << "dupont" << "s3cr"
            << QStringLiteral("Ci-dessous vos paramètres d'authentification (à saisir sans les guillemets).") + eol +
                   QStringLiteral("Identifiant : \"dupont\"") + eol + QStringLiteral("Code d'accès : \"s3cr\"") + eol;
        QTest::newRow("Shift without Alt is ignored")
            << false << true << "i" << "c"
            << QStringLiteral("Ci-dessous vos paramètres d'authentification (à saisir sans les guillemets).") + eol +
                   QStringLiteral("Identifiant : \"i\"") + eol + QStringLiteral("Code d'accès : \"c\"") + eol;
        // Even with both empty, the bare pair keeps its colon.
        QTest::newRow("both empty with Alt and Shift") << true << true << "" << "" << ":";
    }
    void clipboard()
    {
        QFETCH(bool, alt);
        QFETCH(bool, shift);
        QFETCH(QString, id);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(IdCodeClipText(id, code, alt, shift, Localisation::Txt_Identifiant(),
                                Localisation::StTextIdCodeAcces(), QStringLiteral("\r\n")),
                 expected);
    }

    void siteUrls_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("urls");
        const QStringList three{QStringLiteral("http://a.fr"), QStringLiteral("http://b.fr"),
                                QStringLiteral("https://c.fr")};
        QTest::newRow("separated as the field shows them") << "a.fr , b.fr , https://c.fr" << three;
        QTest::newRow("only blanks") << "a.fr b.fr https://c.fr" << three;
        QTest::newRow("only commas") << "a.fr,b.fr,https://c.fr" << three;
        QTest::newRow("runs of blanks give nothing more") << "a.fr      b.fr , https://c.fr" << three;
        QTest::newRow("a scheme in capitals is kept") << "HTTP://x.fr" << QStringList{QStringLiteral("HTTP://x.fr")};
        QTest::newRow("empty opens nothing") << "" << QStringList();
    }
    void siteUrls()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, urls);
        QCOMPARE(SiteWebUrls(field), urls);
    }

    // last is the index of the list's last row, and -1 for an empty list. One selected row moves
    // by one; with several rows selected, previous gives the first selected and next gives the
    // last selected, without a move. With nothing selected the result is row 0 without a beep. On
    // an edge the row stays put with one beep, and an empty list gives -1 with one beep.
    void previousNext_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("move");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("beeps");
        QTest::newRow("empty list, previous") << QList<int>{} << -1 << -1 << -1 << 1;
        QTest::newRow("empty list, next") << QList<int>{} << -1 << 1 << -1 << 1;
        QTest::newRow("one row, previous") << QList<int>{3} << 9 << -1 << 2 << 0;
        QTest::newRow("one row, next") << QList<int>{3} << 9 << 1 << 4 << 0;
        QTest::newRow("first row, previous stays with a beep") << QList<int>{0} << 9 << -1 << 0 << 1;
        QTest::newRow("last row, next stays with a beep") << QList<int>{9} << 9 << 1 << 9 << 1;
        QTest::newRow("single-row list, next") << QList<int>{0} << 0 << 1 << 0 << 1;
        QTest::newRow("no selection, previous") << QList<int>{} << 9 << -1 << 0 << 0;
        QTest::newRow("no selection, next") << QList<int>{} << 9 << 1 << 0 << 0;
        QTest::newRow("several rows, previous takes the first") << QList<int>{2, 5, 7} << 9 << -1 << 2 << 0;
        QTest::newRow("several rows, next takes the last") << QList<int>{2, 5, 7} << 9 << 1 << 7 << 0;
    }
    void previousNext()
    {
        QFETCH(QList<int>, selected);
        QFETCH(int, last);
        QFETCH(int, move);
        QFETCH(int, row);
        QFETCH(int, beeps);
        const RowChoice c = SelLignListe(selected, move, last);
        QCOMPARE(c.row, row);
        QCOMPARE(c.beeps, beeps);
    }
    // The row is taken back by 7 and never goes below 0: 20 gives 13, while 7, 3 and −1 give 0.
    void scrollAfterMove()
    {
        QCOMPARE(ScrollRowAfterMove(20), 13);
        QCOMPARE(ScrollRowAfterMove(7), 0);
        QCOMPARE(ScrollRowAfterMove(3), 0);
        QCOMPARE(ScrollRowAfterMove(-1), 0);
    }

    // Checked against a least size of 600 × 380 on a 1280 × 800 display: the top must be at least
    // 20, the left at least 0, the size at least the least size, and the right and bottom edges at
    // most the display's (680 + 600 = 1280 and 420 + 380 = 800 still fit). Otherwise the default
    // (100, 60, 700, 700) is used, as it is when nothing is stored.
    void storedRectangle_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("opened");
        const QRect def(100, 60, 700, 700);
        QTest::newRow("nothing stored") << QRect(0, 0, 0, 0) << def;
        QTest::newRow("smallest that fits") << QRect(0, 20, 600, 380) << QRect(0, 20, 600, 380);
        QTest::newRow("top 19") << QRect(0, 19, 600, 380) << def;
        QTest::newRow("width under the minimum") << QRect(0, 20, 599, 380) << def;
        QTest::newRow("right edge on the display's") << QRect(680, 20, 600, 380) << QRect(680, 20, 600, 380);
        QTest::newRow("one pixel beyond") << QRect(681, 20, 600, 380) << def;
        QTest::newRow("bottom edge on the display's") << QRect(0, 420, 600, 380) << QRect(0, 420, 600, 380);
        QTest::newRow("left below 0") << QRect(-1, 20, 600, 380) << def;
    }
    void storedRectangle()
    {
        QFETCH(QRect, stored);
        QFETCH(QRect, opened);
        QCOMPARE(CheckedWindowRect(stored, QSize(600, 380), QSize(1280, 800)), opened);
    }

    // Brands are parted by four blanks. Those matching a list entry in any case are shown in the
    // list's order and spelling, and any others follow in their stored order; a second match of
    // the same entry stays at the end as stored.
    void brandsShown_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("shown");
        QTest::newRow("list order, others last") << "C    X    A" << "A    C    X";
        QTest::newRow("spelled as the list spells it") << "a" << "A";
        QTest::newRow("none") << "" << "";
        QTest::newRow("stored twice: once in place, once at the end") << "B    b" << "B    b";
        QTest::newRow("none of the list") << "Y    X" << "Y    X";
    }
    void brandsShown()
    {
        QFETCH(QString, card);
        QFETCH(QString, shown);
        QCOMPARE(editor::MarquesShown(card, {QStringLiteral("⊂  ⊃"), QStringLiteral("A"), QStringLiteral("B"),
                                             QStringLiteral("C")}),
                 shown);
    }
};

MEROVANT_TEST(CardWindowRulesTest)
#include "tst_cardwindowrules.moc"
