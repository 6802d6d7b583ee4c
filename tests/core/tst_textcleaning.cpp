/*
 * Tables of cases for the text cleaning helpers: PurgeTexte, PurgQueCe, PurgDerCar, VerifNbreEnt,
 * UTF-8 decoding and damaged-file cleanup, line-end normalising, MemeDate and the code point
 * helpers. Lengths and indexes count code points, so an emoji is one character although it takes
 * two UTF-16 units. The constants below name the characters the rows combine. Each data function
 * feeds its test function one row at a time.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "core/TextCleaning.h"

#include <QTest>
#include <QTimeZone>

namespace {

// Single characters kept as strings so rows can concatenate them into removal and squash sets.
const QString TAB = QStringLiteral("\t");
const QString BS = QStringLiteral("\\");
const QString DQ = QStringLiteral("\"");
// No-break space, one of the separators the phone row removes.
const QString NBSP = QString(QChar(0x00A0));
const QString EMOJI = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, two UTF-16 units
const QString E_ACUTE = QString::fromUtf8("\xC3\xA9");

// Concatenates s n times; an n of zero or less gives an empty string.
QString repeated(const QString& s, int n)
{
    QString r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

} // namespace

class TextCleaningTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives PurgeTexte's six arguments and the expected result: text, maximum length,
    // characters to remove, characters to squash, whether to trim, and whether to drop line ends.
    void purgeTexte_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("squash");
        QTest::addColumn<bool>("trim");
        QTest::addColumn<bool>("lineEnds");
        QTest::addColumn<QString>("expected");

        // The argument sets the program's fields use.
        QTest::newRow("card value") << QStringLiteral("  Soci\u00e9t\u00e9\t  G\u00e9n\u00e9rale \r\n ") << 60 << TAB
                                    << QStringLiteral(" ") << true << true << QStringLiteral("Soci\u00e9t\u00e9 G\u00e9n\u00e9rale");
        // Repeated squash characters collapse to one, the backslash and TAB go, and trimming takes
        // the leading dot, blank and dot, which leaves a#b.c.
        QTest::newRow("card file name") << QStringLiteral(". .a##b..\\c\t") << 60 << (TAB + BS) << QStringLiteral(" .#")
                                        << true << true << QStringLiteral("a#b.c");
        // With only the backslash in the removal set, the TAB stays inside the value.
        QTest::newRow("card file name, backslash only") << QStringLiteral("A\\B\tC") << 60 << BS << QStringLiteral(" .#")
                                                        << true << true << QStringLiteral("AB\tC");
        // Without trim or squash, blanks, colons, quotes and the TAB are simply removed, and the
        // final LF goes because line ends are dropped.
        QTest::newRow("access code") << QStringLiteral("a b:c\"d\te\n") << 60 << (TAB + DQ + QStringLiteral(": ")) << QString()
                                     << false << true << QStringLiteral("abcde");
        // Every separator, the no-break space included, is removed, leaving only digits.
        QTest::newRow("phone without separators")
            << (QStringLiteral("01 23.45,67;89-0") + NBSP + QStringLiteral("1\t")) << 60
            << (TAB + QStringLiteral(" .,;") + NBSP + QStringLiteral("-")) << QString() << false << true
            << QStringLiteral("012345678901");
        // After trimming and squashing, the prefix is 11 characters, so 189 of the 250 letters fit
        // in the limit of 200.
        QTest::newRow("web sites") << (QStringLiteral(" www.a.fr  ,  ") + repeated(QStringLiteral("b"), 250)) << 200 << TAB
                                   << QStringLiteral(" ") << true << true
                                   << (QStringLiteral("www.a.fr , ") + repeated(QStringLiteral("b"), 189));
        // With line ends kept and no squash set, only the TAB goes; blanks and empty lines stay.
        QTest::newRow("notes keep line ends and blanks") << QStringLiteral("  l1\t\r\nl2\n\n  ") << 2000 << TAB << QString()
                                                         << false << false << QStringLiteral("  l1\r\nl2\n\n  ");
        // Removal comes before the cut: A, B and C are the first three characters left once the
        // backslash, blank and # are gone.
        QTest::newRow("card type") << QStringLiteral("A\\ #BCD") << 3 << (BS + QStringLiteral(" #")) << QString() << false
                                   << true << QStringLiteral("ABC");
        QTest::newRow("types field of preferences") << QStringLiteral("\tA #") << 3 << (TAB + BS + QStringLiteral(" #"))
                                                    << QString() << false << true << QStringLiteral("A");
        // Without trim, the leading blank and the blank before the dropped LF stay.
        QTest::newRow("SMTP server, event") << QStringLiteral(" smtp.a.fr\t \n") << 60 << TAB << QString() << false << true
                                            << QStringLiteral(" smtp.a.fr ");
        // Only the comma goes; the angle brackets and the address stay.
        QTest::newRow("sender of SMTP settings") << QStringLiteral("Moi <a@b.c>, x") << 60 << (TAB + QStringLiteral(","))
                                                 << QString() << false << true << QStringLiteral("Moi <a@b.c> x");
        // The 400 characters become 200 once the commas go, within the limit of 300.
        QTest::newRow("sender of e-mail window") << (repeated(QStringLiteral("a,"), 200)) << 300 << (TAB + QStringLiteral(","))
                                                 << QString() << false << true << repeated(QStringLiteral("a"), 200);
        // The double quotes and the TAB go; the angle brackets stay.
        QTest::newRow("recipients") << QStringLiteral("\"N\" <a@b.c>\t") << 300 << (TAB + DQ) << QString() << false << true
                                    << QStringLiteral("N <a@b.c>");
        // The CR LF goes, and the cut keeps 55 of the 60 letters.
        QTest::newRow("subject") << (repeated(QStringLiteral("s"), 60) + QStringLiteral("\r\n")) << 55 << TAB << QString()
                                 << false << true << repeated(QStringLiteral("s"), 55);
        // Line ends are kept; the TAB goes and B joins C.
        QTest::newRow("signature keeps line ends") << QStringLiteral("A\r\nB\tC") << 300 << TAB << QString() << false << false
                                                   << QStringLiteral("A\r\nBC");
        // A maximum of 0 sets no limit; the CR LF is dropped and the blanks on both sides of it
        // collapse into one.
        QTest::newRow("address list") << QStringLiteral("  a@b.c ,\r\n  d@e.f  ") << 0 << QString() << QStringLiteral(" ")
                                      << true << true << QStringLiteral("a@b.c , d@e.f");
        // Squashing collapses repeats of the same character, not mixed runs: blank, LF, LF, blank
        // between b and c becomes blank, LF, blank, and the two TABs outside the set stay.
        QTest::newRow("copied rows, blank and LF") << QStringLiteral("\n a\t\t b \n\n c \n") << -1 << QString()
                                                   << QStringLiteral(" \n") << true << false << QStringLiteral("a\t\t b \n c");
        // Here the two LFs stay and the two TABs collapse, and trim takes the blanks and TABs at
        // both ends.
        QTest::newRow("copied rows, blank and TAB") << QStringLiteral("\t a\t\t b \n\n c \t") << -1 << QString()
                                                    << QStringLiteral(" \t") << true << false << QStringLiteral("a\t b \n\n c");

        // Control characters.
        QTest::newRow("empty") << QString() << 60 << TAB << QStringLiteral(" ") << true << true << QString();
        // NUL is removed even with no removal set.
        QTest::newRow("NUL goes with nothing asked") << (QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << 0 << QString() << QString()
                                                     << false << false << QStringLiteral("ab");
        // These C0 controls go even with every option off.
        QTest::newRow("fixed controls always go")
            << QStringLiteral("a\u0001\u0008\u000B\u000C\u000E\u001Fb") << 0 << QString() << QString() << false << false
            << QStringLiteral("ab");
        QTest::newRow("TAB, CR, LF stay unless asked") << QStringLiteral("a\tb\rc\nd") << 0 << QString() << QString() << false
                                                       << false << QStringLiteral("a\tb\rc\nd");
        // DEL and the C1 range are not removed as controls.
        QTest::newRow("DEL and C1 controls stay") << QStringLiteral("a\u007F\u0080\u0085\u009Fb") << 0 << QString() << QString()
                                                  << false << false << QStringLiteral("a\u007F\u0080\u0085\u009Fb");
        // Dropping line ends leaves nothing in their place, so the letters join.
        QTest::newRow("line end leaves nothing between letters") << QStringLiteral("a\r\nb\rc\nd") << 0 << QString()
                                                                 << QString() << false << true << QStringLiteral("abcd");

        // Squash and trim.
        QTest::newRow("squash blank with trim") << QStringLiteral("  a    b  ") << 0 << QString() << QStringLiteral(" ")
                                                << true << true << QStringLiteral("a b");
        // Trim takes the dots, blanks and # at both ends; the inner ## collapses to one.
        QTest::newRow("squash blank . # with trim") << QStringLiteral(". .a##b..") << 0 << QString() << QStringLiteral(" .#")
                                                    << true << true << QStringLiteral("a#b");
        // Without trim, the collapsed blanks at both ends stay.
        QTest::newRow("squash without trim keeps the ends") << QStringLiteral("  a  ") << 0 << QString()
                                                            << QStringLiteral(" ") << false << true << QStringLiteral(" a ");
        // Trimming only strips squash characters, so with an empty squash set the blanks stay.
        QTest::newRow("trim without squash characters trims nothing") << QStringLiteral("  a  ") << 0 << QString()
                                                                      << QString() << true << true << QStringLiteral("  a  ");
        // Text made only of squash characters trims to empty.
        QTest::newRow("only squash characters") << QStringLiteral(" . # ") << 0 << QString() << QStringLiteral(" .#") << true
                                                << true << QString();

        // Cuts count characters.
        QTest::newRow("61 accented letters cut at 60") << repeated(E_ACUTE, 61) << 60 << TAB << QStringLiteral(" ") << true
                                                       << true << repeated(E_ACUTE, 60);
        // The cut comes before the trim: 59 letters plus the blank make 60, and the trailing blank
        // is then trimmed.
        QTest::newRow("blank left by the cut is trimmed") << (repeated(QStringLiteral("a"), 59) + QStringLiteral(" bcd")) << 60
                                                         << TAB << QStringLiteral(" ") << true << true
                                                         << repeated(QStringLiteral("a"), 59);
        // The cut at 60 ends on the dot and #, and the trim then takes both.
        QTest::newRow("squash characters left by the cut are trimmed")
            << (repeated(QStringLiteral("a"), 58) + QStringLiteral(".#x")) << 60 << TAB << QStringLiteral(" .#") << true
            << true << repeated(QStringLiteral("a"), 58);
        // The leading blank is trimmed before counting, so all 60 letters fit and only the b is
        // cut.
        QTest::newRow("leading blank does not count in the length")
            << (QStringLiteral(" ") + repeated(QStringLiteral("a"), 60) + QStringLiteral("b")) << 60 << TAB
            << QStringLiteral(" ") << true << true << repeated(QStringLiteral("a"), 60);
        // Without trim, the 60th character, a blank, stays at the end.
        QTest::newRow("cut without trim keeps the blank")
            << (repeated(QStringLiteral("a"), 59) + QStringLiteral(" bcd")) << 60 << TAB << QStringLiteral(" ") << false
            << true << (repeated(QStringLiteral("a"), 59) + QStringLiteral(" "));
        QTest::newRow("emoji count one each") << repeated(EMOJI, 61) << 60 << TAB << QStringLiteral(" ") << true << true
                                              << repeated(EMOJI, 60);
        // With a maximum of 3 the emoji is the third character and is kept whole.
        QTest::newRow("cut never splits an emoji") << (QStringLiteral("ab") + EMOJI + QStringLiteral("c")) << 3 << QString()
                                                   << QString() << false << false << (QStringLiteral("ab") + EMOJI);
        // A maximum of 0 or -1 keeps the whole text.
        QTest::newRow("max length 0 keeps all") << repeated(QStringLiteral("x"), 100) << 0 << QString() << QString() << false
                                                << false << repeated(QStringLiteral("x"), 100);
        QTest::newRow("max length -1 keeps all") << repeated(QStringLiteral("x"), 100) << -1 << QString() << QString()
                                                 << false << false << repeated(QStringLiteral("x"), 100);
        // Squash and removal sets may hold characters outside the BMP; they match whole code
        // points.
        QTest::newRow("emoji as squash character") << (EMOJI + EMOJI + QStringLiteral("a") + EMOJI + EMOJI + EMOJI) << 0
                                                   << QString() << EMOJI << true << false << QStringLiteral("a");
        QTest::newRow("emoji as removal character") << (QStringLiteral("a") + EMOJI + QStringLiteral("b")) << 0 << EMOJI
                                                    << QString() << false << false << QStringLiteral("ab");
        // A high surrogate followed by a letter and a low surrogate on its own are both removed.
        QTest::newRow("lone surrogate goes") << (QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b") + QChar(0xDE00))
                                             << 0 << QString() << QString() << false << false << QStringLiteral("ab");

        // Letter case without a locale.
        QTest::newRow("removal letter takes both cases") << QStringLiteral("xXaX") << 0 << QStringLiteral("x") << QString()
                                                         << false << false << QStringLiteral("a");
        // A removal letter matches its other case, accented letters included.
        QTest::newRow("accented removal letter takes both cases") << QStringLiteral("\u00e9\u00c9a") << 0 << E_ACUTE
                                                                  << QString() << false << false << QStringLiteral("a");
        // The Kelvin sign survives a k in the removal set, so the case matching does not follow
        // full Unicode case folding.
        QTest::newRow("Kelvin sign is not k") << QStringLiteral("k\u212Ak") << 0 << QStringLiteral("k") << QString() << false
                                              << false << QStringLiteral("\u212A");
    }
    void purgeTexte()
    {
        QFETCH(QString, text);
        QFETCH(int, maxLength);
        QFETCH(QString, remove);
        QFETCH(QString, squash);
        QFETCH(bool, trim);
        QFETCH(bool, lineEnds);
        QFETCH(QString, expected);
        QCOMPARE(Fncts::PurgeTexte(text, maxLength, remove, squash, trim, lineEnds), expected);
        // A cleaned value read back and cleaned again stays as it is.
        QCOMPARE(Fncts::PurgeTexte(expected, maxLength, remove, squash, trim, lineEnds), expected);
    }

    // Rows give PurgQueCe a text, how many leading characters to examine and the allowed
    // characters; examined characters outside the set go, and the rest of the text is kept as it
    // is.
    void purgQueCe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count"); // -2: the text's length in characters
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<QString>("expected");
        // The allowed e-mail characters hold only small letters, yet capitals pass because letters
        // match in either case.
        const QString email =
            QStringLiteral("@0123456789abcdefghijklmnopqrstuvwxyz-._+!#$%&'*/=?^") + QChar(0x60) + QStringLiteral("{|}~");
        QTest::newRow("e-mail keeps capitals") << QStringLiteral("Jean.Dupont@Exemple.FR") << -2 << email
                                               << QStringLiteral("Jean.Dupont@Exemple.FR");
        // The blank, the comma and the accented letter are not in the set and go.
        QTest::newRow("e-mail drops blank, comma, accent") << QStringLiteral("j \u00e9an,x@a.fr") << -2 << email
                                                           << QStringLiteral("janx@a.fr");
        // The Kelvin sign and the long s are dropped, although they fold to k and s.
        QTest::newRow("e-mail drops Kelvin sign and long s") << QStringLiteral("\u212A\u017Fa@b.c") << -2 << email
                                                             << QStringLiteral("a@b.c");
        // TAB is in the allowed set and stays between the digit groups.
        QTest::newRow("phone digits keep TAB") << QStringLiteral("01 23\t45-67") << -2 << QStringLiteral("\t0123456789")
                                               << QStringLiteral("0123\t4567");
        // Letters and blanks go; the digits and the punctuation in the set stay.
        QTest::newRow("GPS text") << QStringLiteral("N 48.85, E 2.35; x") << -2 << QStringLiteral("0123456789.-,;")
                                  << QStringLiteral("48.85,2.35;");
        // The blank, the comma and the euro sign go, keeping the minus and both dots.
        QTest::newRow("revenue") << QStringLiteral("-1 234,5.0\u20ac") << -2 << QStringLiteral("0123456789-.")
                                 << QStringLiteral("-12345.0");
        // Each emoji is one examined character and goes whole.
        QTest::newRow("emoji counted once") << (EMOJI + QStringLiteral("1") + EMOJI + QStringLiteral("2")) << -2
                                            << QStringLiteral("0123456789") << QStringLiteral("12");
        QTest::newRow("empty") << QString() << 0 << QStringLiteral("0123456789") << QString();
        // With 3, only a1b is examined, giving 1, and 2c3 is kept untouched, which makes 12c3.
        QTest::newRow("only the first characters are examined") << QStringLiteral("a1b2c3") << 3
                                                                << QStringLiteral("0123456789") << QStringLiteral("12c3");
        QTest::newRow("count past the end examines all") << QStringLiteral("a1b2") << 50 << QStringLiteral("0123456789")
                                                         << QStringLiteral("12");
        // A negative count leaves the text unchanged.
        QTest::newRow("negative count examines nothing") << QStringLiteral("a1b2") << -1 << QStringLiteral("0123456789")
                                                         << QStringLiteral("a1b2");
    }
    void purgQueCe()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, allowed);
        QFETCH(QString, expected);
        if (count == -2)
            count = int(Fncts::CodePointCount(text));
        QCOMPARE(Fncts::PurgQueCe(text, count, allowed), expected);
    }

    // PurgDerCar strips the trailing run made of any of the given characters and nothing before
    // it.
    void purgDerCar_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("chars");
        QTest::addColumn<QString>("expected");
        QTest::newRow("notes") << QStringLiteral("mot\n \n") << QStringLiteral("\n ") << QStringLiteral("mot");
        QTest::newRow("inner line ends stay") << QStringLiteral("a\n\nb \n") << QStringLiteral("\n ")
                                              << QStringLiteral("a\n\nb");
        QTest::newRow("reports") << QStringLiteral("r\t \n\t") << QStringLiteral("\n\t ") << QStringLiteral("r");
        QTest::newRow("all of it") << QStringLiteral(" \n ") << QStringLiteral("\n ") << QString();
        QTest::newRow("empty") << QString() << QStringLiteral("\n ") << QString();
        // The emoji before the run is kept whole; neither surrogate half is lost.
        QTest::newRow("emoji before the run survives") << (QStringLiteral("a") + EMOJI + QStringLiteral("\n"))
                                                       << QStringLiteral("\n ") << (QStringLiteral("a") + EMOJI);
    }
    void purgDerCar()
    {
        QFETCH(QString, text);
        QFETCH(QString, chars);
        QFETCH(QString, expected);
        QCOMPARE(Fncts::PurgDerCar(text, chars), expected);
    }

    // VerifNbreEnt is true when every character from the first up to lastIndex is an ASCII digit.
    // An index of -1 on empty text checks nothing and is true, and an index past the end is false.
    void verifNbreEnt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lastIndex");
        QTest::addColumn<bool>("expected");
        QTest::newRow("empty") << QString() << -1 << true;
        QTest::newRow("two digits") << QStringLiteral("12") << 1 << true;
        QTest::newRow("digit then letter") << QStringLiteral("1a") << 1 << false;
        QTest::newRow("only the first is looked at") << QStringLiteral("1a") << 0 << true;
        QTest::newRow("blank") << QStringLiteral(" 1") << 1 << false;
        // Only ASCII digits count: full-width and Arabic-Indic digits fail.
        QTest::newRow("full-width digit") << QStringLiteral("\uFF11") << 0 << false;
        QTest::newRow("Arabic-Indic digit") << QStringLiteral("\u0661") << 0 << false;
        QTest::newRow("index past the end") << QStringLiteral("12") << 2 << false;
        // Indexes count code points: index 1 reaches the 1 after the emoji, and the emoji itself
        // fails.
        QTest::newRow("emoji is one character") << (EMOJI + QStringLiteral("1")) << 1 << false;
    }
    void verifNbreEnt()
    {
        QFETCH(QString, text);
        QFETCH(int, lastIndex);
        QFETCH(bool, expected);
        QCOMPARE(Fncts::VerifNbreEnt(text, lastIndex), expected);
    }

    // Rows give raw bytes, the decoded text and whether any bytes were dropped as invalid.
    void decodeUtf8Clean_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("hadInvalid");
        QTest::newRow("valid text untouched") << QByteArray("caf\xC3\xA9 \xF0\x9F\x98\x80") << (QStringLiteral("caf\u00e9 ") + EMOJI)
                                              << false;
        QTest::newRow("stray FF between letters") << QByteArray("ab\xFF" "cd") << QStringLiteral("abcd") << true;
        // The lone Latin-1 byte is dropped, not read as a letter, so the letters on both sides of
        // it join.
        QTest::newRow("Latin-1 byte among accented letters")
            << QByteArray("\xC3\xA9t\xE9t\xC3\xA8") << QStringLiteral("\u00e9tt\u00e8") << true;
        // A truncated sequence is dropped, and the next byte that starts a character is kept.
        QTest::newRow("truncated sequence before a letter") << QByteArray("\xC3" "A\xE2\x82" "B") << QStringLiteral("AB")
                                                            << true;
        QTest::newRow("truncated at the end") << QByteArray("x\xF0\x9F\x98") << QStringLiteral("x") << true;
        QTest::newRow("stray continuation bytes") << QByteArray("\x80\xBF" "a\x80") << QStringLiteral("a") << true;
        // Overlong forms, encoded surrogates and values above U+10FFFF are dropped whole, not
        // decoded.
        QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF" "b") << QStringLiteral("ab") << true;
        QTest::newRow("overlong three bytes") << QByteArray("a\xE0\x80\xAF" "b") << QStringLiteral("ab") << true;
        QTest::newRow("encoded surrogate") << QByteArray("a\xED\xA0\x80" "b") << QStringLiteral("ab") << true;
        QTest::newRow("above U+10FFFF") << QByteArray("a\xF4\x90\x80\x80" "b") << QStringLiteral("ab") << true;
        // U+10FFFF itself is decoded and kept.
        QTest::newRow("highest code point kept") << QByteArray("\xF4\x8F\xBF\xBF") << QString::fromUcs4(U"\U0010FFFF", 1)
                                                 << false;
        QTest::newRow("NUL is valid") << QByteArray("a\0b", 3) << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))
                                      << false;
        // A byte-order mark at the very start is dropped without counting as invalid; after an
        // invalid byte it is no longer first and is kept.
        QTest::newRow("leading byte-order mark dropped") << QByteArray("\xEF\xBB\xBF" "a") << QStringLiteral("a") << false;
        QTest::newRow("inner byte-order mark kept") << QByteArray("\xFF\xEF\xBB\xBF" "a") << QStringLiteral("\uFEFFa")
                                                    << true;
        // When nothing valid is left the result is empty and the flag is set.
        QTest::newRow("only invalid bytes") << QByteArray("\xFE\xFF\xC0") << QString() << true;
        QTest::newRow("empty") << QByteArray() << QString() << false;
    }
    void decodeUtf8Clean()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QFETCH(bool, hadInvalid);
        // Starting the flag at the opposite of the expected value proves the call writes it,
        // whether to true or to false.
        bool dropped = !hadInvalid;
        QCOMPARE(Fncts::DecodeUtf8Clean(bytes, &dropped), expected);
        QCOMPARE(dropped, hadInvalid);
        // Leaving out the flag pointer gives the same text.
        QCOMPARE(Fncts::DecodeUtf8Clean(bytes), expected);
    }

    // A card file damaged by another program: every line keeps its accented
    // letters, only the foreign bytes go, and nothing is reported by beeps.
    void nettoiBadEncodKeepsTheRestOfADamagedFile()
    {
        // Beeps are counted first, to show that the cleanup makes no sound.
        auto& sounds = merovant_test::testPlatform().sounds;
        const int beepsBefore = sounds.beeps;
        QByteArray file;
        file += "Code Client : \t C\xC3\xA9" "A\xE9" "01\r\n";           // a Latin-1 é
        file += "Entreprises :\n\xC3\x89tablissements Dupr\xC3\xA9\x92s\n"; // a Windows-1252 quote
        file += "Notes :\r\xF0\x9F\x93\x9E t\xC3\xA9l\xC3";                 // cut inside the last letter
        // The foreign bytes and the cut final letter go; every valid accented letter and the emoji
        // stay.
        const QString text = Fncts::NettoiBadEncod(file);
        QCOMPARE(text, QStringLiteral("Code Client : \t C\u00e9A01\r\nEntreprises :\n\u00c9tablissements Dupr\u00e9s\n"
                                      "Notes :\r\U0001F4DE t\u00e9l"));
        // The four line ends, one CR LF, two LF and one lone CR, each become one LF.
        QCOMPARE(Fncts::NormalizeLineEnds(text).count(QLatin1Char('\n')), 4);
        QCOMPARE(sounds.beeps, beepsBefore);
        // Empty bytes give an empty string.
        QCOMPARE(Fncts::NettoiBadEncod(QByteArray()), QString());
    }

    // CR LF becomes LF and a lone CR becomes LF; a CR just before a CR LF, or just after an LF,
    // counts as a line end of its own.
    void normalizeLineEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\nb\n");
        QTest::newRow("lone CR") << QStringLiteral("a\rb\r") << QStringLiteral("a\nb\n");
        QTest::newRow("LF untouched") << QStringLiteral("a\nb") << QStringLiteral("a\nb");
        QTest::newRow("CR CR LF is two lines") << QStringLiteral("a\r\r\nb") << QStringLiteral("a\n\nb");
        QTest::newRow("LF CR is two lines") << QStringLiteral("a\n\rb") << QStringLiteral("a\n\nb");
    }
    void normalizeLineEnds()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Fncts::NormalizeLineEnds(text), expected);
    }

    void memeDateIsAnIndependentCopy()
    {
        // A zoned time, so the check covers the time zone as well as the date and time.
        const QDateTime original(QDate(2024, 3, 31), QTime(1, 30), QTimeZone("Europe/Paris"));
        QDateTime copy = Fncts::MemeDate(original);
        QCOMPARE(copy, original);
        QCOMPARE(copy.timeZone(), original.timeZone());
        // Moving the copy must leave the original's date unchanged.
        copy = copy.addDays(1);
        QCOMPARE(original.date(), QDate(2024, 3, 31));
        // A null date stays null.
        QVERIFY(Fncts::MemeDate(QDateTime()).isNull());
    }

    // Rows give a text, how many code points to take from its left, the expected count and the
    // expected left part.
    void codePointHelpers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("left");
        QTest::newRow("ASCII") << QStringLiteral("abc") << 2 << 3 << QStringLiteral("ab");
        // Two emoji and a letter count 3, and taking 1 returns the first emoji whole.
        QTest::newRow("emoji") << (EMOJI + EMOJI + QStringLiteral("a")) << 1 << 3 << EMOJI;
        QTest::newRow("more than there is") << (QStringLiteral("a") + EMOJI) << 9 << 2 << (QStringLiteral("a") + EMOJI);
        QTest::newRow("none") << QStringLiteral("abc") << 0 << 3 << QString();
    }
    void codePointHelpers()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(int, count);
        QFETCH(QString, left);
        QCOMPARE(int(Fncts::CodePointCount(text)), count);
        // LeftCodePoints never splits a surrogate pair; it returns the whole text when n is
        // larger, and an empty string for 0.
        QCOMPARE(Fncts::LeftCodePoints(text, n), left);
    }
};

MEROVANT_TEST(TextCleaningTest)
#include "tst_textcleaning.moc"
