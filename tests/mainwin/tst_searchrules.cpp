/*
 * Qt Test cases for the main window's search rules: normalising GPS search texts, the search
 * field's logic linking the ten boxes to the remembered flags, the rank, brand and type filter
 * strings, the saved default search record, and the setup that turns all the controls into a
 * search criterion. Each test calls the free functions or a SearchFieldLogic value directly with
 * plain strings and BoxValues, then checks the returned action or plan structs field by field. The
 * helpers in the anonymous namespace let a data row write box states as ten-character strings.
 * TestSearchSetup goes furthest: it builds a cards::CardTable, runs InitRecherche and then
 * FaireListe, and checks which card numbers come back.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "cards/CardTable.h"
#include "core/Localisation.h"
#include "mainwin/FilterEngine.h"
#include "mainwin/SearchRules.h"
#include "platform/CoopThread.h"
#include "platform/Services.h"

#include <QTest>

using namespace mainwin;

namespace {

// Builds BoxValues from a string of '0' and '1', one character per box. Only the first ten
// characters are read, and any character other than '1' gives false. For example "101" sets boxes
// 0 and 2 and leaves boxes 3 to 9 false.
BoxValues boxesOf(const QString& bits)
{
    // Value-initialised, so a box with no matching character in a short string stays false.
    BoxValues b{};
    for (int k = 0; k < 10 && k < bits.size(); ++k)
        b[k] = bits.at(k) == u'1';
    return b;
}

// Writes each box as '1' or '0' in index order, the reverse of boxesOf, so a ten-box value
// survives boxesOf(bitsOf(b)) unchanged.
QString bitsOf(const BoxValues& b)
{
    QString s;
    for (bool v : b)
        s += v ? u'1' : u'0';
    return s;
}

// "C", "U" or "I" per box; "" when the boxes are not to be redrawn.
QString shownOf(const std::optional<BoxDisplays>& d)
{
    // An empty optional means the window must not redraw the boxes. It maps to "", which no
    // ten-letter result can equal, so a row can expect "no redraw" with an empty string.
    if (!d)
        return QString();
    QString s;
    for (BoxDisplay v : *d)
        s += v == BoxDisplay::Checked ? u'C' : v == BoxDisplay::Unchecked ? u'U' : u'I';
    return s;
}

// Joins fields with TAB, so rows can write the expected saved-search records one field at a time.
QString tabs(const QStringList& parts) { return parts.join(u'\t'); }

} // namespace

// Checks FormaRechGps, which normalises a GPS search text and updates a remembered radius, and
// GpsButtonText, which builds the text the GPS button writes.
class TestGpsSearchText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the typed text, the expected result and the radius the remembered argument
    // holds afterwards. It starts as "150". Across the rows, "" means the text is not a GPS search
    // at all, and "\t" means it begins with the GPS sign but names no usable centre or radius. In
    // both cases the radius is still remembered whenever a valid one follows the separator.
    void formaRechGps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("radius"); // remembered afterwards, "150" before
        // The normal form: the sign, a latitude and a longitude with five decimals each, parted by
        // a comma, then a colon and the radius digits. A text already in this form comes back
        // unchanged.
        const QString ok = "⌖48.85811,2.29442:200";
        QTest::newRow("normal form stays") << ok << ok << "200";
        QTest::newRow("blanks ignored") << "⌖ 48.85811 , 2.29442 : 200" << ok << "200";
        QTest::newRow("= for :") << "⌖48.85811,2.29442=200" << ok << "200";
        QTest::newRow("/ for :") << "⌖48.85811,2.29442/200" << ok << "200";
        // The § marker after the sign is dropped from the result. GpsButtonText keeps it (see its
        // "marked coordinates" row).
        QTest::newRow("marker dropped") << "⌖§48.85811,2.29442:200" << ok << "200";
        // Worked example: 48.858114 keeps five decimals as 48.85811, and 2.3 is padded to 2.30000.
        // The radius 75 passes through and is remembered.
        QTest::newRow("point normalised") << "⌖48.858114,2.3:75" << "⌖48.85811,2.30000:75" << "75";
        QTest::newRow("plus before the radius") << "⌖48.85811,2.29442:+350" << "⌖48.85811,2.29442:350" << "350";
        // Radii above 20000000 are clamped to it, both in the text and in the remembered value.
        // The next two rows pin the boundary: 20000001 is clamped, and 20000000 itself is kept.
        QTest::newRow("radius capped") << "⌖48.85811,2.29442:99999999999999" << "⌖48.85811,2.29442:20000000"
                                       << "20000000";
        QTest::newRow("radius one above the cap") << "⌖1.0,2.0:20000001" << "⌖1.00000,2.00000:20000000"
                                                  << "20000000";
        QTest::newRow("radius at the cap") << "⌖1.0,2.0:20000000" << "⌖1.00000,2.00000:20000000" << "20000000";
        // The radius digits are kept as written, so "0200" is neither turned into 200 nor
        // remembered as 200.
        QTest::newRow("leading zeros stay") << "⌖1.0,2.0:0200" << "⌖1.00000,2.00000:0200" << "0200";
        QTest::newRow("radius 0") << "⌖1.0,2.0:0" << "⌖1.00000,2.00000:0" << "0";
        // The point is read as a card's GPS text is: what names no position is
        // no centre, and the radius is remembered all the same.
        QTest::newRow("numbers parted by a blank") << "⌖48.8566 2.3522:1000" << "⌖48.85660,2.35220:1000" << "1000";
        // Blanks and a ° marker around the numbers are ignored, a semicolon parts the two numbers,
        // and decimal commas become points: "48,1 ; 2,2" becomes 48.10000,2.20000.
        QTest::newRow("marker and blanks around a semicolon")
            << "⌖ ° 48,1 ; 2,2 : 500" << "⌖48.10000,2.20000:500" << "500";
        // A text that names no position gives "\t", yet its valid radius of 1000 still replaces
        // the remembered 150. Whole numbers, latitudes past 90, postcodes, words and an empty
        // point all count as no position.
        QTest::newRow("whole numbers name no position") << "⌖48,85:1000" << "\t" << "1000";
        QTest::newRow("latitude beyond 90 is no position") << "⌖91.5,2.3:1000" << "\t" << "1000";
        QTest::newRow("a postcode is no position") << "⌖75 008:1000" << "\t" << "1000";
        QTest::newRow("a word is no position") << "⌖abc:1000" << "\t" << "1000";
        QTest::newRow("no point") << "⌖:1000" << "\t" << "1000";
        // Without a separator, or with a radius that is empty, negative, decimal, comma-parted or
        // lettered, the remembered radius stays 150. A valid radius is digits, optionally after a
        // plus.
        QTest::newRow("no separator") << "⌖48.85811,2.29442" << "\t" << "150";
        QTest::newRow("empty radius") << "⌖48.85811,2.29442:" << "\t" << "150";
        QTest::newRow("negative radius") << "⌖1,2:-5" << "\t" << "150";
        QTest::newRow("decimal radius") << "⌖1,2:1.5" << "\t" << "150";
        QTest::newRow("radius with a comma") << "⌖1,2:2,5" << "\t" << "150";
        QTest::newRow("letters in the radius") << "⌖1,2:abc" << "\t" << "150";
        // The point and the radius are judged separately: a bad point or a third value still lets
        // the valid radius 300 be remembered.
        QTest::newRow("bad point, radius still remembered") << "⌖4a8,2:300" << "\t" << "300";
        QTest::newRow("three values, radius still remembered") << "⌖1,2,3:300" << "\t" << "300";
        // Without the leading sign the text is not a GPS search: the result is "" and the
        // remembered radius is left alone.
        QTest::newRow("plain text") << "48.85811,2.29442:200" << "" << "150";
        QTest::newRow("empty") << "" << "" << "150";
    }
    // remembered is passed by reference, so the second comparison checks what FormaRechGps wrote
    // into it.
    void formaRechGps()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QFETCH(QString, radius);
        QString remembered = "150";
        QCOMPARE(FormaRechGps(text, remembered), result);
        QCOMPARE(remembered, radius);
    }

    // Rows for GpsButtonText(clipboard, field, default radius). When the clipboard is absent or
    // holds no position, the fixed example point 48.85811,2.29442 is used. The radius comes from
    // the field only when the clipboard gives a position and the field is a GPS text whose radius
    // is digits, optionally after a plus. Otherwise the passed default "150" is used.
    void gpsButtonText_data()
    {
        QTest::addColumn<bool>("hasClipboard");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("result");
        QTest::newRow("no text on the clipboard") << false << "" << "" << "⌖48.85811,2.29442:150";
        QTest::newRow("no coordinates on the clipboard") << true << "hello" << "" << "⌖48.85811,2.29442:150";
        // Blanks and line ends inside the clipboard text are dropped before it is read, so "
        // 45.1,\n 5.2 " gives 45.10000,5.20000.
        QTest::newRow("coordinates, blanks and line ends dropped")
            << true << " 45.1,\n 5.2 " << "" << "⌖45.10000,5.20000:150";
        QTest::newRow("field's radius kept") << true << "45.1,5.2" << "⌖1,2:750" << "⌖45.10000,5.20000:750";
        QTest::newRow("field's radius after a plus") << true << "45.1,5.2" << "⌖1,2:+750" << "⌖45.10000,5.20000:750";
        QTest::newRow("field's radius not digits") << true << "45.1,5.2" << "⌖1,2:7a" << "⌖45.10000,5.20000:150";
        QTest::newRow("plain text field") << true << "45.1,5.2" << "abc:750" << "⌖45.10000,5.20000:150";
        // Even though the field holds radius 750, the example point goes out with the default 150.
        QTest::newRow("default point ignores the field's radius")
            << false << "" << "⌖1,2:750" << "⌖48.85811,2.29442:150";
        // A leading § or ° marker in the clipboard text is kept after the sign, unlike
        // FormaRechGps, which drops it.
        QTest::newRow("marked coordinates") << true << "§45.1,5.2" << "" << "⌖§45.10000,5.20000:150";
        // Read as a card's GPS text is: what names no position gives the
        // example point, never a made-up one.
        QTest::newRow("numbers parted by a blank") << true << "48.8566 2.3522" << "" << "⌖48.85660,2.35220:150";
        QTest::newRow("numbers on two lines, marker kept")
            << true << "°48.8566\r\n2.3522\n" << "" << "⌖°48.85660,2.35220:150";
        // With no position on the clipboard, the field's radius 750 is ignored as well, giving the
        // example point with 150.
        QTest::newRow("whole numbers name no position") << true << "48,85" << "⌖1.0,2.0:750" << "⌖48.85811,2.29442:150";
        QTest::newRow("latitude beyond 90 is no position") << true << "91.5,2.3" << "" << "⌖48.85811,2.29442:150";
        QTest::newRow("a postcode is no position") << true << "75 008" << "" << "⌖48.85811,2.29442:150";
        QTest::newRow("a word is no position") << true << "abc" << "" << "⌖48.85811,2.29442:150";
    }
    void gpsButtonText()
    {
        QFETCH(bool, hasClipboard);
        QFETCH(QString, clipboard);
        QFETCH(QString, field);
        QFETCH(QString, result);
        // A clipboard without text is passed as nullopt rather than an empty string, so the "no
        // text" row and the "hello" row test different inputs.
        const std::optional<QString> clip = hasClipboard ? std::optional<QString>(clipboard) : std::nullopt;
        QCOMPARE(GpsButtonText(clip, field, "150"), result);
        // The text the button writes is one a run accepts.
        QString remembered = "150";
        // Round trip: every text the button writes must be accepted by FormaRechGps as a usable
        // search, so the result starts with the sign rather than being "\t" or "".
        QVERIFY(FormaRechGps(result, remembered).startsWith(kGpsSign));
    }
};

// Tests SearchFieldLogic, whose members ThrPdT (the remembered flags) and TpDrapEtatIndetermine
// decide how the ten boxes are shown while the field holds plain text or a GPS text. The tests
// also check the confirm, radius and recent-search helpers.
class TestSearchField : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Columns give the flags and the indeterminate state before the call, the arguments, and the
    // expected outcome. The index values follow the row names: -3 at start-up, -2 when the program
    // set the boxes, -1 for a text change, and 0 to 9 for a clicked box. In the -1 rows, result is
    // true exactly when some flag is set afterwards.
    void initMemThrPdT_data()
    {
        QTest::addColumn<QString>("flags");      // before
        QTest::addColumn<bool>("indeterminate"); // before
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("boxes");      // the boxes' values at the call
        QTest::addColumn<bool>("ainit");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("flagsAfter");
        QTest::addColumn<bool>("indeterminateAfter");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("clearField");
        QTest::addColumn<int>("errors");
        const QString gps = "⌖1,2:300";
        const QString b0 = "1000000000", b05 = "1000010000", none = "0000000000";
        const QString allI = "IIIIIIIIII";

        // At start-up the flags are copied from the boxes. Plain text leaves the boxes in their
        // normal state, with no redraw, and the call returns false.
        QTest::newRow("start-up, plain text")
            << none << false << -3 << "abc" << b05 << true << false << b05 << false << "" << false << 0;
        // A text that begins with the sign makes the boxes indeterminate even when it is unusable,
        // as the next row shows. The mode follows the sign, not whether the text is a usable
        // search.
        QTest::newRow("start-up, GPS text") << none << false << -3 << gps << b05 << true << false << b05 << true << allI
                                            << false << 0;
        QTest::newRow("start-up, unusable GPS text still indeterminate")
            << none << false << -3 << "⌖abc" << b05 << true << false << b05 << true << allI << false << 0;
        // Moving from plain to GPS text shows all ten boxes indeterminate, and the flags b05 are
        // kept.
        QTest::newRow("text becomes GPS") << b05 << false << -1 << gps << b05 << true << true << b05 << true << allI
                                          << false << 0;
        // While indeterminate, the boxes passed in, here all false, do not overwrite the flags,
        // which stay b05.
        QTest::newRow("GPS to another GPS text") << b05 << true << -1 << "⌖3,4:5" << none << true << true << b05 << true
                                                 << allI << false << 0;
        // Leaving GPS mode redraws the boxes from the remembered flags. For example, b05 shows as
        // CUUUUCUUUU.
        QTest::newRow("GPS text removed shows the flags")
            << b05 << true << -1 << "" << none << true << true << b05 << false << "CUUUUCUUUU" << false << 0;
        QTest::newRow("GPS text removed, no flag set")
            << none << true << -1 << "abc" << none << true << false << none << false << "UUUUUUUUUU" << false << 0;
        QTest::newRow("plain text, no flag set") << none << false << -1 << "abc" << none << true << false << none << false
                                                 << "" << false << 0;
        QTest::newRow("plain text, a flag set") << b0 << false << -1 << "abc" << b0 << true << true << b0 << false << ""
                                                << false << 0;
        // Indeterminate boxes read as unchecked, so a click on box 3 arrives with only box 3 set.
        // The logic adds it to the remembered flag 0, giving 1001000000, empties the GPS field and
        // redraws the boxes.
        QTest::newRow("box clicked during GPS: field emptied, flag set")
            << b0 << true << 3 << gps << "0001000000" << true << true << "1001000000" << false << "CUUCUUUUUU" << true
            << 0;
        // Clicking box 0, whose flag is already set, clears that flag instead, so every box is
        // shown unchecked.
        QTest::newRow("box clicked during GPS: flag cleared")
            << b0 << true << 0 << gps << b0 << true << true << none << false << "UUUUUUUUUU" << true << 0;
        // With plain text in the indeterminate state, the click still ends the mode and clears
        // flag 0, but the field is not emptied because it holds no GPS text.
        QTest::newRow("box clicked while indeterminate, text plain")
            << b0 << true << 0 << "abc" << b0 << true << false << none << false << "UUUUUUUUUU" << false << 0;
        QTest::newRow("box clicked in normal mode") << b0 << false << 5 << "abc" << b05 << true << false << b05 << false
                                                    << "" << false << 0;
        // A GPS text outside the indeterminate state is a combination the logic reports as one
        // internal error. The flags still follow the boxes.
        QTest::newRow("box clicked in normal mode with a GPS text")
            << b0 << false << 5 << gps << b05 << true << false << b05 << false << "" << false << 1;
        // When the boxes differ from the flags, the flags are taken from the boxes and one error
        // is reported per differing box. Here boxes 0 and 1 differ, giving two errors.
        QTest::newRow("boxes disagree with the flags") << b0 << false << -1 << "" << "0100000000" << true << true
                                                       << "0100000000" << false << "" << false << 2;
        // When the program sets the boxes during a GPS search, the flags take the boxes, the mode
        // ends and the field is emptied, with no redraw.
        QTest::newRow("program set the boxes, GPS text removed")
            << b0 << true << -2 << gps << "0000100000" << true << true << "0000100000" << false << "" << true << 0;
        QTest::newRow("program set the boxes, plain text stays")
            << b0 << false << -2 << "abc" << "0000100000" << true << false << "0000100000" << false << "" << false << 0;
        // Calling with the last argument false reports one internal error and leaves the flags as
        // they were. Calls that omit the argument, as in the next test, behave as the true rows
        // do.
        QTest::newRow("called with AinitProg False") << b0 << false << -1 << "" << b0 << false << true << b0 << false
                                                     << "" << false << 1;
    }
    void initMemThrPdT()
    {
        QFETCH(QString, flags);
        QFETCH(bool, indeterminate);
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QString, boxes);
        QFETCH(bool, ainit);
        QFETCH(bool, result);
        QFETCH(QString, flagsAfter);
        QFETCH(bool, indeterminateAfter);
        QFETCH(QString, shown);
        QFETCH(bool, clearField);
        QFETCH(int, errors);
        // Each row starts from a fresh logic object whose state is set through its public members.
        SearchFieldLogic logic;
        logic.ThrPdT = boxesOf(flags);
        logic.TpDrapEtatIndetermine = indeterminate;
        const SearchFieldActions a = logic.InitMemThrPdT(index, text, boxesOf(boxes), ainit);
        QCOMPARE(a.result, result);
        QCOMPARE(bitsOf(logic.ThrPdT), flagsAfter);
        QCOMPARE(logic.TpDrapEtatIndetermine, indeterminateAfter);
        QCOMPARE(shownOf(a.showBoxes), shown);
        QCOMPARE(a.clearField, clearField);
        QCOMPARE(a.internalErrors.size(), errors);
    }

    // The disagreement report is one string whose lines are joined by the platform line end. It
    // names the box by index in parentheses and gives both values as True or False.
    void disagreementReportNamesTheBox()
    {
        SearchFieldLogic logic;
        const SearchFieldActions a = logic.InitMemThrPdT(-1, "", boxesOf("0010000000"));
        const QString eol = platform::platformEol();
        QCOMPARE(a.internalErrors, QStringList{"Error ! Please contact the authors, InitMemThrPdT." + eol +
                                               "They should have the same state !" + eol +
                                               "ChBoxRech(2).Value : True" + eol + "ThrPdT(2) : False"});
    }

    // A GPS text in the field turns the boxes indeterminate, a click ends the
    // GPS search, and the user's choice survives the round trip.
    void typingAGpsSearchAndClickingABox()
    {
        // Start-up with an empty field copies b05 into the flags, so the later steps show what
        // happens to that choice.
        SearchFieldLogic logic;
        BoxValues boxes = boxesOf("1000010000");
        logic.InitMemThrPdT(-3, "", boxes);
        SearchFieldActions a = logic.textChanged("⌖1,2:3", boxes, true);
        QCOMPARE(shownOf(a.showBoxes), QString("IIIIIIIIII"));
        // Indeterminate boxes are not checked: the click leaves only box 9 checked.
        a = logic.boxChanged(9, "⌖1,2:3", boxesOf("0000000001"), true);
        QVERIFY(a.clearField);
        QCOMPARE(shownOf(a.showBoxes), QString("CUUUUCUUUC"));
        // The text change from the emptied field arrives with boxes that match the flags. So there
        // is no error and no redraw, and the flags now include box 9.
        a = logic.textChanged("", boxesOf("1000010001"), true);
        QVERIFY(a.internalErrors.isEmpty());
        QVERIFY(!a.showBoxes);
        QCOMPARE(bitsOf(logic.ThrPdT), QString("1000010001"));
    }

    // textChanged removes pasted TABs and line ends. It asks for one beep per call however many
    // characters go, and hands back the cleaned text to write into the field. A GPS text is
    // recognised only after cleaning.
    void textChanged_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ainit");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<QString>("newText"); // "" when the field keeps its text
        QTest::addColumn<bool>("indeterminateAfter");
        QTest::newRow("plain text") << "abc" << true << 0 << "" << false;
        QTest::newRow("pasted TAB removed") << "a\tb" << true << 1 << "ab" << false;
        // Four characters are removed here, yet beeps is still 1.
        QTest::newRow("pasted line ends removed") << "a\r\nb\rc\n" << true << 1 << "abc" << false;
        QTest::newRow("GPS text seen once cleaned") << "⌖1,2\t:3" << true << 1 << "⌖1,2:3" << true;
        // With the last argument false, the text is still cleaned but the indeterminate state is
        // not entered.
        QTest::newRow("program's own change only cleaned") << "⌖1,2\t:3" << false << 1 << "⌖1,2:3" << false;
    }
    void textChanged()
    {
        QFETCH(QString, text);
        QFETCH(bool, ainit);
        QFETCH(int, beeps);
        QFETCH(QString, newText);
        QFETCH(bool, indeterminateAfter);
        SearchFieldLogic logic;
        // BoxValues{} passes every box false. These rows only check cleaning and the mode.
        const SearchFieldActions a = logic.textChanged(text, BoxValues{}, ainit);
        QCOMPARE(a.beeps, beeps);
        QCOMPARE(a.setFieldText.value_or(QString()), newText);
        QCOMPARE(logic.TpDrapEtatIndetermine, indeterminateAfter);
    }

    // A recent GPS search picked from the menu turns the boxes indeterminate;
    // picking a plain one afterwards shows the user's choice again.
    void recentItemChosen()
    {
        // Start-up copies box 5 into the flags before any menu choice is made.
        SearchFieldLogic logic;
        const BoxValues boxes = boxesOf("0000010000");
        logic.InitMemThrPdT(-3, "", boxes);
        SearchFieldActions a = logic.recentItemChosen("⌖1,2:3", boxes, true);
        QCOMPARE(a.setFieldText.value_or(QString()), QString("⌖1,2:3"));
        QCOMPARE(shownOf(a.showBoxes), QString("IIIIIIIIII"));
        QVERIFY(!a.runFilter);
        // The plain item arrives with every box false, yet the redraw shows box 5: the remembered
        // flags, not the boxes passed in, decide the display when the mode ends. Neither choice
        // runs the filter.
        a = logic.recentItemChosen("dupont", BoxValues{}, true);
        QCOMPARE(a.setFieldText.value_or(QString()), QString("dupont"));
        QCOMPARE(shownOf(a.showBoxes), QString("UUUUUCUUUU"));
        QVERIFY(!a.runFilter);
    }

    // With the last argument false, a box change is ignored completely: no error is reported, and
    // the fresh logic keeps all flags false.
    void boxChangeIgnoredWhileTheProgramSetsBoxes()
    {
        SearchFieldLogic logic;
        const SearchFieldActions a = logic.boxChanged(4, "", boxesOf("0000100000"), false);
        QVERIFY(a.internalErrors.isEmpty());
        QCOMPARE(bitsOf(logic.ThrPdT), QString("0000000000"));
    }

    // confirmed is static and depends only on the text and the modifier keys. Any non-empty text
    // runs the filter. An empty text restores the default search instead, Alt also resets the
    // popups, and Shift or Control also resets the checks.
    void confirmed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<bool>("run");
        QTest::addColumn<bool>("popups");
        QTest::addColumn<bool>("checks");
        QTest::newRow("text runs") << "abc" << false << false << false << true << false << false;
        QTest::newRow("text runs whatever the keys") << "abc" << true << true << true << true << false << false;
        QTest::newRow("empty, no key") << "" << false << false << false << false << false << false;
        QTest::newRow("empty, Alt") << "" << true << false << false << false << true << false;
        QTest::newRow("empty, Shift") << "" << false << true << false << false << false << true;
        QTest::newRow("empty, Control") << "" << false << false << true << false << false << true;
        // A text holding only a TAB counts as empty, so TABs are removed before the emptiness
        // test.
        QTest::newRow("TAB only counts as empty") << "\t" << true << false << false << false << true << false;
    }
    void confirmed()
    {
        QFETCH(QString, text);
        QFETCH(bool, alt);
        QFETCH(bool, shift);
        QFETCH(bool, ctrl);
        QFETCH(bool, run);
        QFETCH(bool, popups);
        QFETCH(bool, checks);
        const SearchFieldActions a = SearchFieldLogic::confirmed(text, alt, shift, ctrl);
        QCOMPARE(a.runFilter, run);
        // restoreDefault is expected to be the opposite of runFilter in every row.
        QCOMPARE(a.restoreDefault, !run);
        QCOMPARE(a.resetPopups, popups);
        QCOMPARE(a.resetChecks, checks);
    }

    // ActButtChGps("=") returns the remembered radius, which is "200" on a fresh object. A value
    // replaces and returns it, and "" returns it unchanged.
    void rememberedRadius()
    {
        SearchFieldLogic logic;
        QCOMPARE(logic.ActButtChGps("="), QString("200"));
        QCOMPARE(logic.ActButtChGps("1500"), QString("1500"));
        QCOMPARE(logic.ActButtChGps(""), QString("1500"));
        // InitMemThrPdT reads the radius from a GPS text in the field, dropping the plus. That is
        // the radius "=" returns afterwards.
        logic.InitMemThrPdT(-1, "⌖1,2:+42", BoxValues{});
        QCOMPARE(logic.ActButtChGps("="), QString("42"));
    }

    // MngRecentSearch builds the recent list from items. Outside start-up, the text moves to, or
    // is added at, the top, and the list is capped at nine. At start-up, the items are kept in
    // saved order with duplicates and empty entries dropped, and the text is returned for the
    // field.
    void recentSearches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("init");
        QTest::addColumn<QStringList>("current");
        QTest::addColumn<QStringList>("recent");
        QTest::newRow("re-used search moves to the top")
            << "b" << QStringList{"a", "b", "c"} << false << QStringList{"z"} << QStringList{"b", "a", "c"};
        QTest::newRow("new search added on top")
            << "x" << QStringList{"a", "b"} << false << QStringList{"a", "b"} << QStringList{"x", "a", "b"};
        QTest::newRow("empty text adds nothing") << "" << QStringList{"a"} << false << QStringList{"a"} << QStringList{"a"};
        // At start-up the duplicate "x" is dropped and the list keeps the saved order x, y rather
        // than moving the text to the top.
        QTest::newRow("start-up restores the saved order")
            << "x" << QStringList{"x", "x", "y"} << true << QStringList{} << QStringList{"x", "y"};
        QTest::newRow("start-up with nothing saved") << "" << QStringList{} << true << QStringList{} << QStringList{};
        QTest::newRow("start-up keeps the first of twins")
            << "x" << QStringList{"x", "y", "z", "y", ""} << true << QStringList{} << QStringList{"x", "y", "z"};
        QStringList nine;
        for (int i = 1; i <= 9; ++i)
            nine << QString::number(i);
        // Adding a tenth search drops the oldest: "new" followed by 1 to 8.
        QTest::newRow("at most nine, the oldest goes")
            << "new" << nine << false << nine << (QStringList{"new"} + nine.mid(0, 8));
        // Moving "9", already in a full list, to the top loses no other entry: 9, then 1 to 8.
        QTest::newRow("moving within a full list loses nothing")
            << "9" << nine << false << nine << (QStringList{"9"} + nine.mid(0, 8));
    }
    void recentSearches()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QFETCH(bool, init);
        QFETCH(QStringList, current);
        QFETCH(QStringList, recent);
        const RecentSearchUpdate u = MngRecentSearch(text, items, init, current);
        QCOMPARE(u.recent, recent);
        // fieldText is present exactly when init is set, and then it holds the text.
        QCOMPARE(u.fieldText.has_value(), init);
        if (init)
            QCOMPARE(*u.fieldText, text);
        QVERIFY(u.internalErrors.isEmpty());
    }

    // With the fifth argument set at start-up, per the test name a start-up after start-up, one
    // internal error is reported but the list is still built.
    void recentSearchesAtStartUpAfterStartUp()
    {
        const RecentSearchUpdate u = MngRecentSearch("x", {"x"}, true, {}, true);
        QCOMPARE(u.internalErrors.size(), 1);
        QCOMPARE(u.recent, QStringList{"x"});
    }
};

// Checks the strings the rank popup, brand popup and type segments turn into filter criteria, and
// how the segment choice is kept as text.
class TestFilterControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each rank row caption maps to space-separated tokens. ≤n gives 1 to n without 0, ≥n gives n
    // to 5, # gives 0 to 5, a single rank gives itself, -㊍ expands to four letter tokens, and the
    // other - rows give themselves.
    void rankTokens_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("tokens");
        QTest::newRow("≤4☆") << "≤4☆" << "1* 2* 3* 4*";
        QTest::newRow("≤3☆") << "≤3☆" << "1* 2* 3*";
        QTest::newRow("≤2☆") << "≤2☆" << "1* 2*";
        QTest::newRow("≤1☆") << "≤1☆" << "1*";
        QTest::newRow("5☆") << "5☆" << "5*";
        QTest::newRow("0☆") << "0☆" << "0*";
        QTest::newRow("≥4☆") << "≥4☆" << "4* 5*";
        QTest::newRow("≥1☆") << "≥1☆" << "1* 2* 3* 4* 5*";
        QTest::newRow("#☆") << "#☆" << "0* 1* 2* 3* 4* 5*";
        QTest::newRow("-ⓓ") << "-ⓓ" << "-ⓓ";
        QTest::newRow("-ⓐ") << "-ⓐ" << "-ⓐ";
        QTest::newRow("-㊍") << "-㊍" << "-ⓐ -ⓑ -ⓒ -ⓓ";
    }
    void rankTokens()
    {
        QFETCH(QString, row);
        QFETCH(QString, tokens);
        QCOMPARE(RankTokens(row), tokens);
        // For a row other than the last one (3 of 20 here), RankFilter gives the same tokens as
        // RankTokens on the caption.
        QCOMPARE(RankFilter(3, 20, row), tokens);
    }

    void rankFilterOff()
    {
        // The last row, or -1 when no row is selected, gives an empty filter whatever the caption.
        QCOMPARE(RankFilter(20, 20, "⦻"), QString());
        QCOMPARE(RankFilter(-1, 20, QString()), QString());
    }

    // BrandFilter(row, last row, caption) with a last row of 4. The last row gives "", row 3 gives
    // "  1", row 2 gives "  2", and any other row gives the brand padded with four spaces on each
    // side. The filters rows in TestSearchSetup show row 3 gives "  1" even with the caption "x".
    void brandFilter_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("filter");
        // Rows: Acme, A&&B, Toutes marques, Aucune marque, ⦻ Ignorer marques
        QTest::newRow("last row ignores brands") << 4 << "⦻ Ignorer marques" << "";
        QTest::newRow("cards without brand") << 3 << "Aucune marque" << "  1";
        QTest::newRow("cards with any brand") << 2 << "Toutes marques" << "  2";
        QTest::newRow("a brand") << 0 << "Acme" << "    Acme    ";
        // The popup doubles "&" in its captions; the filter must hold the brand itself.
        QTest::newRow("a brand with an ampersand") << 1 << "A&&B" << "    A&B    ";
        // No selected row gives "", the same as ignoring brands.
        QTest::newRow("no row selected") << -1 << "" << "";
    }
    void brandFilter()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(QString, filter);
        QCOMPARE(BrandFilter(row, 4, text), filter);
    }

    // FaireSegButtChType takes the type names and a TAB-separated choice. It returns the names as
    // captions, one flag per name, and a width: 39 for five types, 66 for three and 0 for none.
    void typeSegments_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QList<bool>>("flags");
        QTest::addColumn<int>("width");
        const QStringList five{"Cl", "Pr", "Dp", "Fr", "Au"};
        QTest::newRow("five types, two chosen") << five << "Cl\tFr" << QList<bool>{true, false, false, true, false} << 39;
        QTest::newRow("three types") << QStringList{"Cl", "Pr", "Dp"} << "Dp" << QList<bool>{false, false, true} << 66;
        QTest::newRow("empty choice") << five << "" << QList<bool>(5, false) << 39;
        // Unknown names, empty entries and repeated names do not disturb the flags. Only "Pr" is
        // chosen.
        QTest::newRow("unknown, empty and repeated names")
            << five << "Zz\t\tPr\tPr" << QList<bool>{false, true, false, false, false} << 39;
        // Names must match whole: "C" and "Clx" choose nothing although "Cl" is a type.
        QTest::newRow("whole names only") << five << "C\tClx" << QList<bool>(5, false) << 39;
        QTest::newRow("no type") << QStringList{} << "Cl" << QList<bool>{} << 0;
    }
    void typeSegments()
    {
        QFETCH(QStringList, types);
        QFETCH(QString, selected);
        QFETCH(QList<bool>, flags);
        QFETCH(int, width);
        const TypeSegments s = FaireSegButtChType(types, selected);
        QCOMPARE(s.captions, types);
        QCOMPARE(s.selected, flags);
        QCOMPARE(s.width, width);
        // What "Rech Types" keeps brings the same choice back.
        QCOMPARE(FaireSegButtChType(types, SelectedTypesText(s.captions, s.selected)).selected, flags);
    }

    // AcceptedTypesCriterion writes the chosen types between TABs, with a TAB before the first and
    // after the last. With no type chosen it gives "\t" and sets noneChosen. With useText false,
    // every type is taken whatever the segments say.
    void acceptedTypes_data()
    {
        QTest::addColumn<QList<bool>>("selected");
        QTest::addColumn<bool>("useText");
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<bool>("noneChosen");
        QTest::newRow("every type") << QList<bool>{true, true, true} << true << "\tCl\tPr\tFr\t" << false;
        QTest::newRow("some types") << QList<bool>{true, false, true} << true << "\tCl\tFr\t" << false;
        QTest::newRow("no type") << QList<bool>{false, false, false} << true << "\t" << true;
        QTest::newRow("run without filter takes every type") << QList<bool>{false, false, false} << false
                                                              << "\tCl\tPr\tFr\t" << false;
    }
    void acceptedTypes()
    {
        QFETCH(QList<bool>, selected);
        QFETCH(bool, useText);
        QFETCH(QString, criterion);
        QFETCH(bool, noneChosen);
        const QStringList types{"Cl", "Pr", "Fr"};
        // Types and captions are the same list here, so no mismatch error is expected.
        const AcceptedTypes a = AcceptedTypesCriterion(types, types, selected, useText);
        QCOMPARE(a.criterion, criterion);
        QCOMPARE(a.noneChosen, noneChosen);
        QVERIFY(a.internalErrors.isEmpty());
    }

    // Three types against two segments: the criterion uses the two segments and reports "2 ≠ 1",
    // which here are the last indices of the two lists.
    void acceptedTypesWithMissingSegments()
    {
        const AcceptedTypes a = AcceptedTypesCriterion({"Cl", "Pr", "Fr"}, {"Cl", "Pr"}, {true, true}, true);
        QCOMPARE(a.criterion, QString("\tCl\tPr\t"));
        QCOMPARE(a.internalErrors,
                 QStringList{"Error ! Please contact the authors, InitRecherche" + platform::platformEol() + "2 ≠ 1"});
    }
};

// Checks InitMemCherchPr, which writes the filter controls as one TAB-separated record,
// ReadMemCherchPr, which reads one back with defaults and a normalised copy, and the InitButtFiltr
// plan built from it.
class TestDefaultSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void memorise_data()
    {
        QTest::addColumn<int>("rankRow");
        QTest::addColumn<int>("brandRow");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QList<bool>>("segments");
        QTest::addColumn<QString>("text");
        // The record holds the rank field, the brand field, ten True/False box fields, then one
        // field per segment. The three rows show the rank field is 21 minus the row (20 gives 1, 0
        // gives 21, -1 gives 22), and the brand field is 5 rows minus the row (4 gives 1, 0 gives
        // 5, -1 gives 6).
        QTest::newRow("boxes 0 and 5, segments 1 and 3")
            << 20 << 4 << "1000010000" << QList<bool>{false, true, false, true, false}
            << tabs({"1", "1", "True", "False", "False", "False", "False", "True", "False", "False", "False", "False",
                     "False", "True", "False", "True", "False"});
        QTest::newRow("first rows, nothing checked")
            << 0 << 0 << "0000000000" << QList<bool>(5, true)
            << tabs({"21", "5", "False", "False", "False", "False", "False", "False", "False", "False", "False",
                     "False", "True", "True", "True", "True", "True"});
        // No selected row writes 22 and 6. Read back, these give the last rows 20 and 4, as the
        // comparisons below allow for.
        QTest::newRow("no row selected") << -1 << -1 << "1000000000" << QList<bool>(5, true)
                                         << tabs({"22", "6", "True", "False", "False", "False", "False", "False",
                                                  "False", "False", "False", "False", "True", "True", "True", "True",
                                                  "True"});
    }
    void memorise()
    {
        QFETCH(int, rankRow);
        QFETCH(int, brandRow);
        QFETCH(QString, boxes);
        QFETCH(QList<bool>, segments);
        QFETCH(QString, text);
        FilterControlsState s;
        s.rankRow = rankRow;
        // Five brand rows, so brand row 4 is the last one.
        s.brandRowCount = 5;
        s.brandRow = brandRow;
        s.boxes = boxesOf(boxes);
        s.segments = segments;
        QStringList errors;
        // 4 is the last index matching the five segments. A wrong value produces the error checked
        // in the next test.
        QCOMPARE(InitMemCherchPr(s, 4, &errors), text);
        QVERIFY(errors.isEmpty());
        // Read back, it restores the same controls.
        const DefaultSearch d = ReadMemCherchPr(text, 21, 5, 4);
        QCOMPARE(d.rankRow, rankRow < 0 ? 20 : rankRow);
        QCOMPARE(d.brandRow, brandRow < 0 ? 4 : brandRow);
        QCOMPARE(bitsOf(d.boxes), boxes);
        QCOMPARE(d.segments, segments);
    }

    void memoriseWithMissingSegments()
    {
        FilterControlsState s;
        s.segments = {true, true};
        QStringList errors;
        const QString text = InitMemCherchPr(s, 2, &errors);
        // mid(12) skips the rank, brand and ten box fields. Three segment fields are written for
        // the last index 2, and the one beyond the two given segments is False.
        QCOMPARE(text.split(u'\t').mid(12), (QStringList{"True", "True", "False"}));
        QCOMPARE(errors, QStringList{"Error ! Please contact the authors, InitMemCherchPr" + platform::platformEol() +
                                     "2 ≠ 1"});
    }

    // Columns give the record, the brand row count, the last type index (-1 for no types), the
    // expected controls and the record rewritten in normal form. Fields that cannot be read take
    // the defaults: last rank row, last brand row, box 0 only, every type.
    void readBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("brandRows");
        QTest::addColumn<int>("types"); // last index
        QTest::addColumn<int>("rankRow");
        QTest::addColumn<int>("brandRow");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QList<bool>>("segments");
        QTest::addColumn<QString>("normalised");
        const QString f5 = "False\tFalse\tFalse\tFalse\tFalse";
        const QString f4 = "False\tFalse\tFalse\tFalse";
        QTest::newRow("empty: no rank, brands ignored, box 0, every type")
            << "" << 5 << 2 << 20 << 4 << "1000000000" << QList<bool>(3, true)
            << tabs({"1", "1", "True", f5, f4, "True", "True", "True"});
        // Rank fields of 0 or below, or above 21, fall back to row 20 and are rewritten as "1".
        QTest::newRow("rank 0 is past the last row") << "0\t1" << 5 << -1 << 20 << 4 << "1000000000" << QList<bool>{}
                                                     << tabs({"1", "1", "True", f5, f4});
        QTest::newRow("rank -3") << "-3\t1" << 5 << -1 << 20 << 4 << "1000000000" << QList<bool>{}
                                 << tabs({"1", "1", "True", f5, f4});
        QTest::newRow("rank 22 is before the first row") << "22\t1" << 5 << -1 << 20 << 4 << "1000000000"
                                                         << QList<bool>{} << tabs({"1", "1", "True", f5, f4});
        // Rank 21 is the first row, 0. The decimal row expects row 18, written back as "3".
        QTest::newRow("rank 21 is the first row") << "21\t1" << 5 << -1 << 0 << 4 << "1000000000" << QList<bool>{}
                                                  << tabs({"21", "1", "True", f5, f4});
        QTest::newRow("rank with a fraction truncated") << "2.5\t1" << 5 << -1 << 18 << 4 << "1000000000"
                                                        << QList<bool>{} << tabs({"3", "1", "True", f5, f4});
        QTest::newRow("brand beyond the rows") << "1\t99" << 5 << -1 << 20 << 4 << "1000000000" << QList<bool>{}
                                               << tabs({"1", "1", "True", f5, f4});
        // With no brand rows, the brand row is -1, yet the normal form still writes "1".
        QTest::newRow("brand popup without rows") << "1\t3" << 0 << -1 << 20 << -1 << "1000000000" << QList<bool>{}
                                                  << tabs({"1", "1", "True", f5, f4});
        // Box 0 reads "Yes" as its default, true. Box 1 reads "Yes" as false, and the absent box
        // fields read as false. The rewritten record lists all ten boxes but no segment for a -1
        // type index.
        QTest::newRow("unreadable box fields")
            << tabs({"1", "1", "Yes", "Yes", "True"}) << 5 << -1 << 20 << 4 << "1010000000" << QList<bool>{}
            << tabs({"1", "1", "True", "False", "True", "False", "False", "False", "False", "False", "False", "False"});
        // Extra stored segments are dropped. Segments the record lacks take the default true, as
        // the next row shows.
        QTest::newRow("five types read with three")
            << tabs({"1", "1", "True", f5, f4, "False", "True", "False", "False", "False"}) << 5 << 2 << 20 << 4
            << "1000000000" << QList<bool>{false, true, false} << tabs({"1", "1", "True", f5, f4, "False", "True", "False"});
        QTest::newRow("three types read with five")
            << tabs({"1", "1", "True", f5, f4, "False", "True", "False"}) << 5 << 4 << 20 << 4 << "1000000000"
            << QList<bool>{false, true, false, true, true}
            << tabs({"1", "1", "True", f5, f4, "False", "True", "False", "True", "True"});
    }
    void readBack()
    {
        QFETCH(QString, text);
        QFETCH(int, brandRows);
        QFETCH(int, types);
        QFETCH(int, rankRow);
        QFETCH(int, brandRow);
        QFETCH(QString, boxes);
        QFETCH(QList<bool>, segments);
        QFETCH(QString, normalised);
        const DefaultSearch d = ReadMemCherchPr(text, 21, brandRows, types);
        QCOMPARE(d.rankRow, rankRow);
        QCOMPARE(d.brandRow, brandRow);
        QCOMPARE(bitsOf(d.boxes), boxes);
        QCOMPARE(d.segments, segments);
        QCOMPARE(d.normalised, normalised);
    }

    // InitButtFiltr plans how to restore the default controls. Here it is given an unreadable
    // MemCherchPr, so every row gets the defaults: rank 20, brand 4, box 0, every type. The rows
    // vary which parts are asked for and whether the menu is idle, drapMenu.
    void initButtFiltr_data()
    {
        QTest::addColumn<bool>("clearText");
        QTest::addColumn<bool>("resetPopups");
        QTest::addColumn<bool>("resetChecks");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("idle");
        QTest::addColumn<bool>("selectPopups");
        QTest::addColumn<bool>("setChecks");
        QTest::addColumn<bool>("clearedByChecks");
        QTest::addColumn<bool>("clearField");
        QTest::addColumn<bool>("initMemAfterClear");
        const QString gps = "⌖1,2:3";
        QTest::newRow("nothing asked") << false << false << false << gps << true << false << false << false << false
                                       << false;
        QTest::newRow("popups") << false << true << false << gps << true << true << false << false << false << false;
        QTest::newRow("checks remove a GPS search") << false << false << true << gps << true << false << true << true
                                                    << false << false;
        QTest::newRow("checks keep a plain text") << false << false << true << "abc" << true << false << true << false
                                                  << false << false;
        // Clearing the text always empties the field. Only when busy must the flags be set again
        // after the clearing, initMemAfterClear.
        QTest::newRow("clear text when idle") << true << false << false << "abc" << true << false << false << false
                                              << true << false;
        QTest::newRow("clear text while busy") << true << false << false << "abc" << false << false << false << false
                                               << true << true;
        // When resetting the checks has already emptied a GPS field, the plan does not empty it a
        // second time.
        QTest::newRow("field already emptied by the checks")
            << true << false << true << gps << false << false << true << true << false << false;
    }
    void initButtFiltr()
    {
        QFETCH(bool, clearText);
        QFETCH(bool, resetPopups);
        QFETCH(bool, resetChecks);
        QFETCH(QString, field);
        QFETCH(bool, idle);
        QFETCH(bool, selectPopups);
        QFETCH(bool, setChecks);
        QFETCH(bool, clearedByChecks);
        QFETCH(bool, clearField);
        QFETCH(bool, initMemAfterClear);
        SearchFieldLogic logic;
        // Start-up with flag 1 set, so the last check can tell whether the plan moved the flags to
        // the default box 0.
        logic.InitMemThrPdT(-3, field, boxesOf("0100000000"));
        InitButtFiltrInput in;
        in.MemCherchPr = "garbage";
        in.ClearText = clearText;
        in.ResetPopups = resetPopups;
        in.ResetChecks = resetChecks;
        in.brandRowCount = 5;
        in.diffTypesLastIndex = 2;
        in.segmentLastIndex = 2;
        in.fieldText = field;
        in.drapMenu = idle;
        const InitButtFiltrPlan p = InitButtFiltr(in, logic);
        QCOMPARE(p.selectPopups, selectPopups);
        QCOMPARE(p.rankRow, 20);
        QCOMPARE(p.brandRow, 4);
        QCOMPARE(p.setChecks, setChecks);
        QCOMPARE(bitsOf(p.boxes), QString("1000000000"));
        QCOMPARE(p.segments, QList<bool>(3, true));
        QCOMPARE(p.afterChecks.clearField, clearedByChecks);
        QCOMPARE(p.clearField, clearField);
        QCOMPARE(p.initMemAfterClear, initMemAfterClear);
        // The flags follow the boxes only when the boxes were set.
        QCOMPARE(bitsOf(logic.ThrPdT), QString(setChecks ? "1000000000" : "0100000000"));
        // The unreadable record is replaced by the default one: rank "1", brand "1", box 0 True,
        // nine False boxes, three True segments.
        QCOMPARE(p.MemCherchPr, tabs({"1", "1", "True", "False\tFalse\tFalse\tFalse\tFalse\tFalse\tFalse\tFalse\tFalse",
                                      "True", "True", "True"}));
        QVERIFY(p.internalErrors.isEmpty());
    }

    // With five types but only three segments, the plan fills just the three segments. The record
    // still gets 17 fields (rank, brand, ten boxes, five types), and one "4 ≠ 2" error is
    // reported.
    void initButtFiltrNeverTouchesMissingSegments()
    {
        SearchFieldLogic logic;
        InitButtFiltrInput in;
        in.ResetChecks = true;
        in.diffTypesLastIndex = 4;
        in.segmentLastIndex = 2;
        const InitButtFiltrPlan p = InitButtFiltr(in, logic);
        QCOMPARE(p.segments.size(), 3);
        QCOMPARE(p.MemCherchPr.split(u'\t').size(), 17);
        QCOMPARE(p.internalErrors, QStringList{"Error ! Please contact the authors, BevButtInitCherch" +
                                               platform::platformEol() + "4 ≠ 2"});
    }
};

// Checks InitRecherche, which turns the field text, boxes, rank, brand, types and mode into the
// crit criterion. It also returns the field text, recent list, notices and box actions the window
// should apply.
class TestSearchSetup : public QObject {
    Q_OBJECT

    static SearchSetupInput input(const QString& field, const QString& boxes = "1000000000")
    {
        // The defaults leave rank and brand on their last, ignoring rows and all three types
        // chosen, so only the typed text can filter unless a test changes them.
        SearchSetupInput in;
        in.fieldText = field;
        in.boxes = boxesOf(boxes);
        in.DiffTypes = {"Cl", "Pr", "Fr"};
        in.segmentCaptions = in.DiffTypes;
        in.segmentSelected = {true, true, true};
        in.rankRow = 20;
        in.rankLastRow = 20;
        in.rankRowText = "⦻";
        in.brandRow = 4;
        in.brandLastRow = 4;
        in.brandRowText = "⦻ Ignorer marques";
        return in;
    }
    static SearchFieldLogic logicFor(const QString& boxes)
    {
        // Sets only the flags, so the logic starts outside the indeterminate state.
        SearchFieldLogic logic;
        logic.ThrPdT = boxesOf(boxes);
        return logic;
    }

private Q_SLOTS:
    // Qt Test calls init before each test function, so the test platform is installed afresh for
    // every test.
    void init() { merovant_test::installTestPlatform(); }

    // With wildcards on, the needle ThrPt2 pads the word with a space on each side. A leading *
    // removes the front space, a trailing * or % removes the back space, and quotes are kept. With
    // wildcards off, the text is used as typed, and a quoted word becomes the padded word without
    // quotes.
    void wildcards_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("wildcards");
        QTest::addColumn<QString>("needle");
        QTest::newRow("pom, on") << "pom" << true << " pom ";
        QTest::newRow("*pom, on") << "*pom" << true << "pom ";
        QTest::newRow("pom%, on") << "pom%" << true << " pom";
        QTest::newRow("*pom*, on") << "*pom*" << true << "pom";
        QTest::newRow("\"pom\", on") << "\"pom\"" << true << " \"pom\" ";
        // An empty text with wildcards on still gives two spaces. The result check below trims it
        // and so treats it as no search.
        QTest::newRow("nothing, on") << "" << true << "  ";
        QTest::newRow("*, on") << "*" << true << " ";
        // Only one leading * is consumed, so "**pom" gives "*pom ".
        QTest::newRow("**pom keeps one *") << "**pom" << true << "*pom ";
        QTest::newRow("* inside stays") << "p*m" << true << " p*m ";
        QTest::newRow("pom, off") << "pom" << false << "pom";
        QTest::newRow("*pom*, off") << "*pom*" << false << "*pom*";
        QTest::newRow("\"pom\", off") << "\"pom\"" << false << " pom ";
        QTest::newRow("nothing, off") << "" << false << "";
    }
    void wildcards()
    {
        QFETCH(QString, typed);
        QFETCH(bool, wildcards);
        QFETCH(QString, needle);
        SearchFieldLogic logic = logicFor("1000000000");
        SearchSetupInput in = input(typed);
        in.FiltrChJocker = wildcards;
        const SearchSetup s = InitRecherche(in, logic);
        QCOMPARE(s.crit.ThrPt2, needle);
        QVERIFY(!s.setFieldText);
        // The search counts as having a filter exactly when the needle is not blank once trimmed.
        QCOMPARE(s.result, !needle.trimmed().isEmpty());
        QVERIFY(s.notice.isEmpty());
        QVERIFY(s.internalErrors.isEmpty());
    }

    // Appends a card whose fields are all empty but field, which holds value
    // (a field with one value per establishment or person gets its TAB).
    static void appendCard(cards::CardTable& t, const QString& field, const QString& value)
    {
        // Each call adds one card: FinFiches is raised and every column gets an entry, so all the
        // columns stay the same length.
        ++t.FinFiches;
        const QHash<QString, QList<QString>*> single{
            {"code", &t.CP_CodeClient}, {"site", &t.CP_SiteWeb}, {"tel", &t.CPPersTel}};
        const QHash<QString, QList<QString>*> perValue{
            {"etsNom", &t.CPEtsNom},     {"rue", &t.CPEtsRue},       {"rue2", &t.CPEtsRuZip},
            {"cp", &t.CPEtsCodePost},    {"ville", &t.CPEtsVille},   {"pays", &t.CPEtsPays},
            {"fnct", &t.CPPersFnct},     {"prenom", &t.CPPersPrenom}, {"persNom", &t.CPPersNom},
            {"email", &t.CPPersEmail}, {"gps", &t.CPEtsGps}};
        for (auto* a : {&t.CP_NomFich, &t.CP_CodeClient, &t.CP_Type, &t.CP_Rang, &t.CP_SiteWeb, &t.CP_Marque,
                        &t.CPEtsNom, &t.CPEtsRue, &t.CPEtsRuZip, &t.CPEtsCodePost, &t.CPEtsVille, &t.CPEtsPays,
                        &t.CPEtsGps, &t.CPPersFnct, &t.CPPersPrenom, &t.CPPersNom, &t.CPPersTel, &t.CPPersEmail,
                        &t.CP_ChiAff})
            a->append(QString());
        // Fields with one value per card hold the value as it is. Per-establishment and per-person
        // fields hold it after a TAB. Names found in neither table, such as "note" and "rapport",
        // fill the columns below.
        if (single.contains(field))
            single[field]->last() = value;
        else if (perValue.contains(field))
            perValue[field]->last() = u'\t' + value;
        t.CP_Note.append(field == "note" ? value : QString());
        t.CP_Rapport.append(field == "rapport" ? value : QString());
        t.CP_DateModif << QDateTime(QDate(2025, 1, 1), QTime(8, 0));
    }

    // The cards that the typed text finds in the ticked boxes, as the window
    // sets the search up and runs it.
    static QList<int> foundCards(cards::CardTable& t, const QString& typed, bool wildcards, const QString& boxes)
    {
        SearchFieldLogic logic = logicFor(boxes);
        SearchSetupInput in = input(typed, boxes);
        in.FiltrChJocker = wildcards;
        const SearchSetup s = InitRecherche(in, logic);
        ListRunContext ctx;
        ctx.DiffTypes = in.DiffTypes;
        ctx.AnneeCour = 2025;
        const ListRunResult r = FaireListe(t, s.crit, ctx);
        QList<int> got;
        for (const QString& row : r.TabRemplListe)
            got << row.section(u'\t', 9, 9).toInt();
        return got;
    }

    // From the typed text to the cards found.
    void wildcardsFindCards_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("wildcards");
        QTest::addColumn<QList<int>>("kept");
        // Cards: 0 "Pomme d'api", 1 "La pom rouge", 2 "Hippomobile"
        QTest::newRow("word") << "pom" << true << QList<int>{1};
        QTest::newRow("word start") << "pom*" << true << QList<int>{0, 1};
        QTest::newRow("anywhere") << "*pom*" << true << QList<int>{0, 1, 2};
        QTest::newRow("word end") << "*mobile" << true << QList<int>{2};
        // With wildcards off, plain text matches anywhere, and quotes ask for a word start or a
        // whole word.
        QTest::newRow("no wildcards: anywhere") << "pom" << false << QList<int>{0, 1, 2};
        QTest::newRow("no wildcards: quoted word") << "\"pom\"" << false << QList<int>{1};
        QTest::newRow("no wildcards: quoted start") << "\"pom" << false << QList<int>{0, 1};
    }
    void wildcardsFindCards()
    {
        QFETCH(QString, typed);
        QFETCH(bool, wildcards);
        QFETCH(QList<int>, kept);
        cards::CardTable t;
        for (const QString& name : {QString("Pomme d'api"), QString("La pom rouge"), QString("Hippomobile")})
            appendCard(t, "etsNom", name);
        QCOMPARE(foundCards(t, typed, wildcards, "1000000000"), kept);
    }

    // A word ends wherever a character that is neither a letter nor a digit
    // stands, in the texts people write (names, addresses, notes, reports,
    // functions, e-mails, web sites) and in the typed text alike; codes and
    // phones are looked for as they are written.
    void wordsEndAtPunctuation_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("wildcards");
        QTest::addColumn<bool>("found");
        const QString visite = "Visite: commande de 20 kg de chocolat.";
        QTest::newRow("word before a full stop") << "rapport" << visite << "chocolat" << true << true;
        QTest::newRow("word before a colon") << "rapport" << visite << "Visite" << true << true;
        QTest::newRow("words across a colon") << "rapport" << visite << "visite commande" << true << true;
        QTest::newRow("digits are a word") << "note" << visite << "20" << true << true;
        // A typed word must reach a word end, so "chocola" does not find "chocolat.".
        QTest::newRow("part of a word is not a word") << "rapport" << visite << "chocola" << true << false;
        QTest::newRow("after an apostrophe") << "note" << "Visite de l'entreprise" << "entreprise" << true << true;
        QTest::newRow("after a typographic apostrophe") << "etsNom" << "L’Atelier" << "atelier" << true << true;
        // An apostrophe typed inside the word is kept as part of it, with wildcards on or off.
        QTest::newRow("typed apostrophe") << "note" << "Un été d'été." << "d'été" << true << true;
        QTest::newRow("typed apostrophe, wildcards off") << "note" << "Un été d'été." << "d'été" << false << true;
        QTest::newRow("e-mail host, word start") << "email" << "paul@garage-dupont.fr" << "garage*" << true << true;
        QTest::newRow("e-mail as typed") << "email" << "paul@garage-dupont.fr" << "paul@garage-dupont.fr" << true
                                         << true;
        QTest::newRow("web site") << "site" << "https://www.garage-dupont.fr/contact" << "dupont" << true << true;
        QTest::newRow("hyphenated town") << "ville" << "Saint-Denis" << "denis" << true << true;
        QTest::newRow("country in brackets") << "pays" << "(France)" << "france" << true << true;
        QTest::newRow("street number before a comma") << "rue" << "12, rue de la Paix" << "12" << true << true;
        QTest::newRow("second address line") << "rue2" << "Bât. B" << "bat" << true << true;
        QTest::newRow("function after a slash") << "fnct" << "Directeur/gérant" << "gerant" << true << true;
        QTest::newRow("surname") << "persNom" << "Dupont-Martin" << "martin" << true << true;
        QTest::newRow("first name") << "prenom" << "Jean-Paul" << "jean" << true << true;
        QTest::newRow("guillemets and no-break spaces") << "note" << "«\u00a0Chocolat\u00a0»" << "chocolat" << true
                                                        << true;
        QTest::newRow("quoted word, wildcards off") << "note" << visite << "\"chocolat\"" << false << true;
        QTest::newRow("punctuation typed inside a word, wildcards off")
            << "email" << "paul@garage-dupont.fr" << "garage-dupont" << false << true;
        // The stored "o" plus a combining circumflex does not end the word, and it matches the
        // typed precomposed "hôtel".
        QTest::newRow("a decomposed accent does not end a word")
            << "etsNom" << QString::fromUtf8("Ho\xcc\x82tel du Port") << "hôtel" << true << true;
        QTest::newRow("pom does not find pomme") << "etsNom" << "Pomme, poire" << "pom" << true << false;
        QTest::newRow("pom finds pomme, wildcards off") << "etsNom" << "Pomme, poire" << "pom" << false << true;
        // A typed text that is only punctuation between stars finds nothing.
        QTest::newRow("punctuation alone finds no word") << "email" << "paul@garage.fr" << "*@*" << true << false;
        // Client codes, postcodes and phone numbers are matched as written, so only a typed part
        // that matches as written is found: "042" misses "C-042", while "12.34" finds
        // "02.98.12.34.56".
        QTest::newRow("client code as it is written") << "code" << "C-042" << "C-042" << true << true;
        QTest::newRow("client code is not split") << "code" << "C-042" << "042" << true << false;
        QTest::newRow("postcode is not split") << "cp" << "F-29200" << "29200" << true << false;
        QTest::newRow("phone digits") << "tel" << "02.98.12.34.56" << "12.34" << true << true;
    }
    void wordsEndAtPunctuation()
    {
        QFETCH(QString, field);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, wildcards);
        QFETCH(bool, found);
        cards::CardTable t;
        appendCard(t, field, stored);
        // All ten boxes are ticked so that every field is searched.
        QCOMPARE(foundCards(t, typed, wildcards, "1111111111"), found ? QList<int>{0} : QList<int>{});
    }

    // Text with no box ticked gives an empty needle, the Txt_ChpsRechPasUtil notice and no filter.
    // The text itself is left in the field.
    void textWithoutBoxIsNotUsed()
    {
        SearchFieldLogic logic = logicFor("0000000000");
        const SearchSetup s = InitRecherche(input("pom", "0000000000"), logic);
        QCOMPARE(s.crit.ThrPt2, QString());
        QCOMPARE(s.notice, Localisation::Txt_ChpsRechPasUtil());
        QVERIFY(!s.setFieldText); // the field keeps the text
        QVERIFY(!s.result);
    }

    // With no box and no type chosen, both notices come in one message joined by the platform line
    // end, and the type criterion is "\t". The result still counts as filtering.
    void bothNoticesInOneMessage()
    {
        SearchFieldLogic logic = logicFor("0000000000");
        SearchSetupInput in = input("pom", "0000000000");
        in.segmentSelected = {false, false, false};
        const SearchSetup s = InitRecherche(in, logic);
        QCOMPARE(s.notice,
                 Localisation::Txt_ChpsRechPasUtil() + platform::platformEol() + Localisation::Txt_SegTypPasUtil());
        QCOMPARE(s.crit.ThrPtT[0], QString("\t"));
        QVERIFY(s.result);
    }

    // The pasted TAB and line end are removed and the cleaned text is written back to the field.
    // With AddRecent, "pom" moves to the top of the recent list.
    void textCleanedInTheField()
    {
        SearchFieldLogic logic = logicFor("1000000000");
        SearchSetupInput in = input("po\tm\n");
        in.AddRecent = true;
        in.recentSearches = {"a", "pom"};
        const SearchSetup s = InitRecherche(in, logic);
        QCOMPARE(s.setFieldText.value_or("-"), QString("pom"));
        QCOMPARE(s.recentSearches.value_or(QStringList()), (QStringList{"pom", "a"}));
        QCOMPARE(s.crit.ThrPt2, QString(" pom "));
    }

    // A GPS text makes ThrPt2 a TAB followed by the normalised text. A usable one is written back
    // to the field when its form changed and is added to the recent list. An unusable one leaves
    // the field and the list alone, plays the error sound and sets the fixed criterion the rows
    // show.
    void gpsSearch_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("thrPt2");
        QTest::addColumn<QString>("fieldAfter"); // "" when unchanged
        QTest::addColumn<QStringList>("recent");  // empty when untouched
        QTest::addColumn<bool>("errorSound");
        QTest::newRow("usable, normalised in the field")
            << "⌖ 45,0 ; 5,0 = 1000" << "\t⌖45.00000,5.00000:1000" << "⌖45.00000,5.00000:1000"
            << QStringList{"⌖45.00000,5.00000:1000", "old"} << false;
        QTest::newRow("numbers parted by a blank")
            << "⌖48.8566 2.3522:1000" << "\t⌖48.85660,2.35220:1000" << "⌖48.85660,2.35220:1000"
            << QStringList{"⌖48.85660,2.35220:1000", "old"} << false;
        QTest::newRow("whole numbers name no position")
            << "⌖48,85:1000" << "\t⌖-90.00000,0.00000:-200" << "" << QStringList{} << true;
        QTest::newRow("usable, already normal") << "⌖45.00000,5.00000:1000" << "\t⌖45.00000,5.00000:1000" << ""
                                                << QStringList{"⌖45.00000,5.00000:1000", "old"} << false;
        QTest::newRow("unusable") << "⌖45,5:abc" << "\t⌖-90.00000,0.00000:-200" << "" << QStringList{} << true;
    }
    void gpsSearch()
    {
        QFETCH(QString, field);
        QFETCH(QString, thrPt2);
        QFETCH(QString, fieldAfter);
        QFETCH(QStringList, recent);
        QFETCH(bool, errorSound);
        SearchFieldLogic logic = logicFor("1000000000");
        SearchSetupInput in = input(field);
        in.AddRecent = true;
        in.recentSearches = {"old"};
        const SearchSetup s = InitRecherche(in, logic);
        QCOMPARE(s.crit.ThrPt2, thrPt2);
        QCOMPARE(s.setFieldText.value_or(QString()), fieldAfter);
        QCOMPARE(s.recentSearches.value_or(QStringList()), recent);
        QCOMPARE(s.playErreurDG, errorSound);
        QVERIFY(s.result);
        // Every GPS row shows the boxes indeterminate, while the criterion keeps the remembered
        // flags.
        QCOMPARE(shownOf(s.boxActions.showBoxes), QString("IIIIIIIIII"));
        QCOMPARE(s.crit.ThrPdT, boxesOf("1000000000")); // the choice survives
    }

    // From the typed centre to the cards found: a centre that names no
    // position keeps no card, where a made-up point would find the cards
    // standing at it.
    void gpsCentreFindsCards_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("kept");
        // Cards: 0 at 48.00000,85.00000, 1 at 90.00000,2.30000, 2 at 48.85660,2.35220.
        QTest::newRow("whole numbers name no position") << "⌖48,85:1000" << QList<int>{};
        QTest::newRow("latitude beyond 90 is no position") << "⌖91.5,2.3:1000" << QList<int>{};
        QTest::newRow("numbers parted by a blank") << "⌖48.8566 2.3522:1000" << QList<int>{2};
        QTest::newRow("decimals") << "⌖48.0,85.0:1000" << QList<int>{0};
    }
    void gpsCentreFindsCards()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, kept);
        cards::CardTable t;
        for (const QString& gps : {QString("48.00000,85.00000"), QString("90.00000,2.30000"), QString("48.85660,2.35220")})
            appendCard(t, "gps", gps);
        QCOMPARE(foundCards(t, typed, true, "1000000000"), kept);
    }

    // In normal mode TabMemRechNoF holds only the mode. In union and intersection it holds the
    // listed card numbers, in order, followed by the mode.
    void modesCollectListedCards_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("memory");
        QTest::newRow("normal") << kModeNormal << QStringList{kModeNormal};
        QTest::newRow("union") << kModeUnion << QStringList{"7", "2", kModeUnion};
        QTest::newRow("intersection") << kModeIntersection << QStringList{"7", "2", kModeIntersection};
    }
    void modesCollectListedCards()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, memory);
        SearchFieldLogic logic = logicFor("1000000000");
        SearchSetupInput in = input("");
        in.Mode = mode;
        in.listedCardNumbers = {"7", "2"};
        QCOMPARE(InitRecherche(in, logic).crit.TabMemRechNoF, memory);
    }

    // ThrPtT holds the type criterion at 0, the rank tokens at 1 and the brand filter at 2. With
    // no text, result is true exactly when one of them filters.
    void filters_data()
    {
        QTest::addColumn<bool>("useText");
        QTest::addColumn<int>("rankRow");
        QTest::addColumn<QString>("rankText");
        QTest::addColumn<int>("brandRow");
        QTest::addColumn<QList<bool>>("segments");
        QTest::addColumn<QStringList>("thrPtT");
        QTest::addColumn<bool>("result");
        const QList<bool> all{true, true, true};
        QTest::newRow("nothing filters") << true << 20 << "⦻" << 4 << all << QStringList{"\tCl\tPr\tFr\t", "", ""}
                                         << false;
        QTest::newRow("a rank") << true << 13 << "≥1☆" << 4 << all
                                << QStringList{"\tCl\tPr\tFr\t", "1* 2* 3* 4* 5*", ""} << true;
        QTest::newRow("cards without brand") << true << 20 << "⦻" << 3 << all
                                             << QStringList{"\tCl\tPr\tFr\t", "", "  1"} << true;
        QTest::newRow("a type left out") << true << 20 << "⦻" << 4 << QList<bool>{true, false, true}
                                         << QStringList{"\tCl\tFr\t", "", ""} << true;
        QTest::newRow("run without filter ignores the controls")
            << false << 13 << "≥1☆" << 0 << QList<bool>{true, false, false} << QStringList{"\tCl\tPr\tFr\t", "", ""}
            << false;
    }
    void filters()
    {
        QFETCH(bool, useText);
        QFETCH(int, rankRow);
        QFETCH(QString, rankText);
        QFETCH(int, brandRow);
        QFETCH(QList<bool>, segments);
        QFETCH(QStringList, thrPtT);
        QFETCH(bool, result);
        SearchFieldLogic logic = logicFor("1000000000");
        SearchSetupInput in = input(""); // no text: only the other controls filter
        in.UseText = useText;
        in.rankRow = rankRow;
        in.rankRowText = rankText;
        in.brandRow = brandRow;
        // Only row 0 gets a real brand caption. Row 3 with caption "x" still gives "  1".
        in.brandRowText = brandRow == 0 ? "Acme" : "x";
        in.segmentSelected = segments;
        const SearchSetup s = InitRecherche(in, logic);
        QCOMPARE((QStringList{s.crit.ThrPtT[0], s.crit.ThrPtT[1], s.crit.ThrPtT[2]}), thrPtT);
        QCOMPARE(s.result, result);
    }

    // With UseText false, even a GPS text is not processed: the field, recent list and error sound
    // are untouched, the needle is blank and nothing filters.
    void runWithoutFilterLeavesTheFieldAlone()
    {
        SearchFieldLogic logic = logicFor("1000000000");
        SearchSetupInput in = input("⌖bad");
        in.UseText = false;
        in.AddRecent = true;
        const SearchSetup s = InitRecherche(in, logic);
        QVERIFY(!s.setFieldText);
        QVERIFY(!s.recentSearches);
        QVERIFY(!s.playErreurDG);
        QVERIFY(s.crit.ThrPt2.trimmed().isEmpty());
        QVERIFY(!s.result);
    }
};

// Each Q_OBJECT class defined in this file is passed to MEROVANT_TEST, and the .moc include that
// follows supplies the meta-object code these in-file classes need.
MEROVANT_TEST(TestGpsSearchText)
MEROVANT_TEST(TestSearchField)
MEROVANT_TEST(TestFilterControls)
MEROVANT_TEST(TestDefaultSearch)
MEROVANT_TEST(TestSearchSetup)
#include "tst_searchrules.moc"
