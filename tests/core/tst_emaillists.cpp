/*
 * Data-driven Qt tests pin down three e-mail list helpers. The first splits a comma-separated list
 * and rejoins it, optionally dropping empty entries and optionally writing spaced separators. The
 * second checks each entry against length, shape and character rules and against an expected
 * count. The third rewrites "name <address>" entries, quoting and escaping the name or keeping
 * only the address. Each _data slot builds a table whose rows QTest feeds one at a time to the
 * slot of the same name without the suffix; that slot reads the columns by name and compares one
 * call with the expected value.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "core/EmailLists.h"

#include <QTest>

namespace {
// Builds n copies of c so rows can sit exactly on a length limit; times('a', 64) + "@b.fr" gives a
// local part of exactly 64 characters.
QString times(char c, int n)
{
    return QString(n, QLatin1Char(c));
}
} // namespace

// Each private slot is a test; a slot named X_data supplies the rows that QTest runs through slot
// X.
class EmailListsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sepEmailsVirg_data()
    {
        // The two flags go to the call in column order, dropEmpty and then spaced, and expected is
        // compared as exact text, blanks included.
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("dropEmpty");
        QTest::addColumn<bool>("spaced");
        QTest::addColumn<QString>("expected");
        // With both flags the empty entry between the two commas disappears, and the two remaining
        // addresses are joined by " , ".
        QTest::newRow("both flags, empty entry between") << QStringLiteral("a@b.c ,, d@e.f") << true << true
                                                         << QStringLiteral("a@b.c , d@e.f");
        // A list made only of blanks gives the empty string under either pair of flags, including
        // with both flags off on the next row.
        QTest::newRow("one blank") << QStringLiteral(" ") << true << true << QString();
        QTest::newRow("blank runs") << QStringLiteral("   ") << false << false << QString();
        QTest::newRow("for checking") << QStringLiteral("  a@b.c  ,   d@e.f ,  ") << true << false
                                      << QStringLiteral("a@b.c,d@e.f");
        // Leading, doubled and trailing commas all produce empty entries, and dropEmpty removes
        // every one of them.
        QTest::newRow("leading and repeated commas") << QStringLiteral(",,a@b.c,,,") << true << false
                                                     << QStringLiteral("a@b.c");
        QTest::newRow("empty entries kept") << QStringLiteral("a@b.c , , d@e.f,") << false << false
                                            << QStringLiteral("a@b.c,,d@e.f,");
        // spaced on its own only changes the separator to " , "; the entries are unchanged.
        QTest::newRow("spaced only") << QStringLiteral("a@b.c,d@e.f") << false << true << QStringLiteral("a@b.c , d@e.f");
    }
    void sepEmailsVirg()
    {
        QFETCH(QString, list);
        QFETCH(bool, dropEmpty);
        QFETCH(bool, spaced);
        QFETCH(QString, expected);
        // The call receives the list first, then the two flags in the table's column order.
        QCOMPARE(Fncts::SepEmailsVirg(list, dropEmpty, spaced), expected);
    }

    void validEmails_data()
    {
        // The count column uses 0 to mean one or more entries and a positive number to mean
        // exactly that many; the -1 row expects rejection.
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("expected");
        // Lengths at their limits.
        QTest::newRow("5 characters") << QStringLiteral("a@b.c") << 1 << true;
        QTest::newRow("4 characters") << QStringLiteral("a@bc") << 1 << false;
        // The local part is accepted up to 64 characters; one more (65) fails.
        QTest::newRow("local part of 64") << (times('a', 64) + QStringLiteral("@b.fr")) << 1 << true;
        QTest::newRow("local part of 65") << (times('a', 65) + QStringLiteral("@b.fr")) << 1 << false;
        // 251 b's plus ".com" make a 255-character domain, the longest accepted; 252 b's make 256
        // and fail.
        QTest::newRow("domain of 255") << (QStringLiteral("a@") + times('b', 251) + QStringLiteral(".com")) << 1 << true;
        QTest::newRow("domain of 256") << (QStringLiteral("a@") + times('b', 252) + QStringLiteral(".com")) << 1 << false;
        // Shape.
        QTest::newRow("no dot after @") << QStringLiteral("a.b@cdef") << 1 << false;
        // A dot may not start or end the domain or end the local part. A second @, an @ in first
        // place, or two dots in a row also fail.
        QTest::newRow("domain ends with dot") << QStringLiteral("a@b.c.") << 1 << false;
        QTest::newRow("domain begins with dot") << QStringLiteral("a@.b.c") << 1 << false;
        QTest::newRow("local part ends with dot") << QStringLiteral("a.@b.c") << 1 << false;
        QTest::newRow("two @") << QStringLiteral("a@b@c.d") << 1 << false;
        QTest::newRow("@ first") << QStringLiteral("@bc.de") << 1 << false;
        QTest::newRow("double dot in local part") << QStringLiteral("a..b@c.d") << 1 << false;
        QTest::newRow("double dot in domain") << QStringLiteral("ab@c..d") << 1 << false;
        // Characters.
        QTest::newRow("capitals and specials") << QStringLiteral("Jean.DU+PONT{x}@Exemple-2.FR") << 1 << true;
        // Capitals, "+", braces and a hyphenated domain pass on the row above. A blank, a
        // non-ASCII letter, a parenthesis, an underscore in the domain, the Kelvin sign and a
        // character outside the Basic Multilingual Plane each fail.
        QTest::newRow("blank inside") << QStringLiteral("a b@c.de") << 1 << false;
        QTest::newRow("accented letter") << QStringLiteral("j\u00e9@b.fr") << 1 << false;
        QTest::newRow("parenthesis") << QStringLiteral("a(b@c.de") << 1 << false;
        QTest::newRow("underscore in domain") << QStringLiteral("ab@c_d.fr") << 1 << false;
        QTest::newRow("Kelvin sign in domain") << QStringLiteral("ab@\u212Ak.fr") << 1 << false;
        QTest::newRow("emoji") << QStringLiteral("a\U0001F600@b.fr") << 1 << false;
        // Counts.
        QTest::newRow("two for one or more") << QStringLiteral("a@b.c , d@e.fr") << 0 << true;
        QTest::newRow("two for two") << QStringLiteral("a@b.c,d@e.fr") << 2 << true;
        QTest::newRow("two for one") << QStringLiteral("a@b.c,d@e.fr") << 1 << false;
        // An empty entry makes an exact count fail: the trailing comma with count 1, and the
        // doubled comma with count 3. Count 0 passes over both.
        QTest::newRow("trailing comma, one") << QStringLiteral("a@b.c,") << 1 << false;
        QTest::newRow("trailing comma, one or more") << QStringLiteral("a@b.c,") << 0 << true;
        QTest::newRow("empty entry counts") << QStringLiteral("a@b.c,,d@e.fr") << 3 << false;
        QTest::newRow("empty entry dropped") << QStringLiteral("a@b.c,,d@e.fr") << 0 << true;
        // A single bad address fails the whole list even when the others are good.
        QTest::newRow("one bad among good") << QStringLiteral("a@b.c,d@efr") << 0 << false;
        // An empty or blank list is never valid, not even for one or more.
        QTest::newRow("empty, one or more") << QString() << 0 << false;
        QTest::newRow("empty, one") << QString() << 1 << false;
        QTest::newRow("blank, one or more") << QStringLiteral(" ") << 0 << false;
        QTest::newRow("negative count") << QStringLiteral("a@b.c") << -1 << false;
    }
    void validEmails()
    {
        QFETCH(QString, list);
        QFETCH(int, count);
        QFETCH(bool, expected);
        QCOMPARE(Fncts::ValidEmails(list, count), expected);
    }

    void vrifLabelEmail_data()
    {
        QTest::addColumn<QString>("list");
        // addressOnly keeps just the bracketed address. Otherwise the name is trimmed, put in
        // double quotes, and its quotes and backslashes are escaped. An entry with malformed angle
        // brackets comes out as "#".
        QTest::addColumn<bool>("addressOnly");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name gets quotes") << QStringLiteral("Jean Dupont <jd@a.fr>") << false
                                          << QStringLiteral("\"Jean Dupont\" <jd@a.fr>");
        // Outer quotes that are already present are not doubled, and blanks just inside them are
        // trimmed.
        QTest::newRow("quoted name") << QStringLiteral("\"Jean Dupont\" <jd@a.fr>") << false
                                     << QStringLiteral("\"Jean Dupont\" <jd@a.fr>");
        QTest::newRow("blanks inside quotes") << QStringLiteral("\" Jean \" <jd@a.fr>") << false
                                              << QStringLiteral("\"Jean\" <jd@a.fr>");
        // The inner quotes of Le "Chef" become \" inside the added quotes. The next row gives the
        // same output when the outer quotes are already there with raw inner quotes.
        QTest::newRow("quote in name") << QStringLiteral("Le \"Chef\" <c@a.fr>") << false
                                       << QStringLiteral("\"Le \\\"Chef\\\"\" <c@a.fr>");
        QTest::newRow("raw quotes inside quoted name") << QStringLiteral("\"Le \"Chef\"\" <c@a.fr>") << false
                                                       << QStringLiteral("\"Le \\\"Chef\\\"\" <c@a.fr>");
        // A bare backslash in an unquoted name is doubled. Inside quotes, valid escapes (\" and
        // \\) are kept as typed, but a backslash before an ordinary letter is still doubled.
        QTest::newRow("backslash in name") << QStringLiteral("A\\B <x@a.fr>") << false
                                           << QStringLiteral("\"A\\\\B\" <x@a.fr>");
        QTest::newRow("escaped name not escaped again") << QStringLiteral("\"O\\\"Neil \\\\ Co\" <o@a.fr>") << false
                                                        << QStringLiteral("\"O\\\"Neil \\\\ Co\" <o@a.fr>");
        QTest::newRow("lone backslash in quoted name") << QStringLiteral("\"A\\B\" <x@a.fr>") << false
                                                       << QStringLiteral("\"A\\\\B\" <x@a.fr>");
        QTest::newRow("address only") << QStringLiteral("Jean <jd@a.fr>") << true << QStringLiteral("jd@a.fr");
        // Blanks inside the brackets are trimmed from the address.
        QTest::newRow("address only, blank inside") << QStringLiteral("Jean < jd@a.fr>") << true
                                                    << QStringLiteral("jd@a.fr");
        // With nothing before "<", only the address remains, even when addressOnly is off.
        QTest::newRow("nothing before <") << QStringLiteral("<jd@a.fr>") << false << QStringLiteral("jd@a.fr");
        // These rows each come out as "#": a ">" without "<", the two in reverse order, text after
        // ">", or a second "<" (shown with addressOnly on).
        QTest::newRow("> without <") << QStringLiteral("jd@a.fr>") << false << QStringLiteral("#");
        QTest::newRow("> before <") << QStringLiteral("Jean >jd@a.fr<") << false << QStringLiteral("#");
        QTest::newRow("text after >") << QStringLiteral("Jean <jd@a.fr> x") << false << QStringLiteral("#");
        QTest::newRow("two <") << QStringLiteral("Jean <a <jd@a.fr>") << true << QStringLiteral("#");
        // An entry without brackets passes through unchanged.
        QTest::newRow("no angle brackets") << QStringLiteral("jd@a.fr") << false << QStringLiteral("jd@a.fr");
        // Each entry is handled on its own, and the " , " separators are kept as written.
        QTest::newRow("separators stay") << QStringLiteral("Jean <j@a.fr> , Paul <p@a.fr>") << false
                                         << QStringLiteral("\"Jean\" <j@a.fr> , \"Paul\" <p@a.fr>");
        // The malformed entry " x> " becomes " # ", keeping its surrounding blanks, while the
        // other entries are reduced to their addresses.
        QTest::newRow("marker keeps its blanks") << QStringLiteral("a@b.fr , x> , Paul <p@a.fr>") << true
                                                 << QStringLiteral("a@b.fr , # , p@a.fr");
        // Line breaks and runs of blanks collapse to single blanks and the ends are trimmed before
        // quoting, so "Jean\r\n  Dupont" becomes "Jean Dupont".
        QTest::newRow("cleaned first") << QStringLiteral("  Jean\r\n  Dupont   <jd@a.fr>  ") << false
                                       << QStringLiteral("\"Jean Dupont\" <jd@a.fr>");
        QTest::newRow("empty") << QString() << false << QString();
    }
    void vrifLabelEmail()
    {
        QFETCH(QString, list);
        QFETCH(bool, addressOnly);
        QFETCH(QString, expected);
        QCOMPARE(Fncts::VrifLabelEmail(list, addressOnly), expected);
    }

    // The stored sender goes through this at every start and every close of
    // the SMTP settings: a name must not grow a backslash each time.
    void vrifLabelEmailTwiceChangesNothing_data()
    {
        // Every row changes on the first pass (quoting, escaping, "#" markers, trimming), so only
        // the second pass shows whether the escaping is applied again.
        QTest::addColumn<QString>("list");
        QTest::newRow("plain name") << QStringLiteral("Jean Dupont <jd@a.fr>");
        QTest::newRow("quote in name") << QStringLiteral("Le \"Chef\" <c@a.fr>");
        QTest::newRow("backslash in name") << QStringLiteral("A\\B <x@a.fr>");
        QTest::newRow("escapes typed by hand") << QStringLiteral("Jean \\\"X\\\" <x@a.fr>");
        QTest::newRow("quoted name ending in backslash") << QStringLiteral("\"abc\\\" <x@a.fr>");
        QTest::newRow("single quote as name") << QStringLiteral("\" <x@a.fr>");
        QTest::newRow("list with markers") << QStringLiteral(" a@b.fr ,Le \"Chef\" <c@a.fr>, x> ,<y@z.fr>");
        QTest::newRow("blank inside the brackets") << QStringLiteral("Jean < a@b.fr>");
        QTest::newRow("empty brackets in a list") << QStringLiteral("a@b.fr, <> ,c@d.fr");
    }
    void vrifLabelEmailTwiceChangesNothing()
    {
        QFETCH(QString, list);
        // Each row is checked in both modes; the second call gets the first call's output and must
        // return it unchanged.
        for (bool addressOnly : {false, true}) {
            const QString once = Fncts::VrifLabelEmail(list, addressOnly);
            QCOMPARE(Fncts::VrifLabelEmail(once, addressOnly), once);
        }
    }
};

MEROVANT_TEST(EmailListsTest)
#include "tst_emaillists.moc"
