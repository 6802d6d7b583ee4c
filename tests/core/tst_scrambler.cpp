/*
 * Checks the text scrambler Fncts::CoDec together with the key it uses by default. It covers round
 * trips through types 1 and 2, the symbols each type writes, a pinned stored value, the messages
 * for types 0 and 7, foreign input, and how Fncts::CoDecKey chooses its key. Each test starts with
 * no forced key, no preferences folder and no recorded dialogs, so the built-in key is in effect
 * unless the test changes it. Cleanup clears the key and the folder again, so one test's settings
 * never reach the next.
 */
#include "TestRegistry.h"
#include "platform/Services.h"
#include "TestSupport.h"
#include "core/Flags.h"
#include "core/Scrambler.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a QString from UTF-8 bytes, so non-ASCII test values can be written as escaped byte
// strings.
QString utf8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

class ScramblerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test; the message counts checked below start from zero only because the
    // recorded dialogs are cleared here.
    void init()
    {
        Fncts::SetCoDecKey(QString());
        Fncts::DossierPref.clear();
        merovant_test::testPlatform().dialogs.clear();
    }
    void cleanup()
    {
        Fncts::SetCoDecKey(QString());
        Fncts::DossierPref.clear();
    }

    // Each of six texts gets a type 1 row and a type 2 row with the key in effect when the rows
    // are built, plus two type 1 rows with a one-character key and an accented key.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("type");
        const QString programKey = Fncts::CoDecKey();
        // The 300-character text is longer than the 18-character built-in key checked in
        // keySetting, so the key has to be reused along the text.
        const QString texts[] = {
            QStringLiteral("motdepasse"),
            utf8("Cl\xC3\xA9 d'acc\xC3\xA8s \xC3\x89t\xC3\xA9 \xC5\x93"),
            utf8("\xF0\x9F\x94\x91 s\xC3\xA9same \xF0\x9F\x98\x80\xE6\xBC\xA2"),
            QStringLiteral("ligne 1\tTAB\nligne 2 : \"x\""),
            QString(QChar(0xFEFF)) + QStringLiteral("mark first"),
            QString(300, QLatin1Char('z')),
        };
        const char* names[] = {"ASCII", "accents", "emoji and CJK", "TAB LF colon quote", "byte-order mark first",
                               "longer than the key"};
        // Six texts and six names: the loop bound must match both arrays.
        for (int i = 0; i < 6; ++i) {
            QTest::newRow(qPrintable(QStringLiteral("%1, program key, type 1").arg(QLatin1String(names[i]))))
                << texts[i] << programKey << 1;
            QTest::newRow(qPrintable(QStringLiteral("%1, type 2").arg(QLatin1String(names[i])))) << texts[i] << programKey
                                                                                                 << 2;
        }
        // A one-character key and an accented key must work as well as the long built-in one.
        QTest::newRow("one-byte key") << texts[1] << QStringLiteral("K") << 1;
        QTest::newRow("accented key") << texts[2] << utf8("\xC3\xA9t\xC3\xA9") << 1;
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(int, type);
        const QString scrambled = Fncts::CoDec(text, key, true, type);
        // Scrambling writes two symbols for each UTF-8 byte: the ten-letter ASCII text gives 20
        // symbols, and an accented letter taking two bytes gives four.
        QCOMPARE(scrambled.size(), 2 * text.toUtf8().size());
        // The same text and key give the same result on every call, so a stored value can be
        // compared with a fresh one.
        QCOMPARE(Fncts::CoDec(text, key, true, type), scrambled);
        QVERIFY(scrambled != text);
        QCOMPARE(Fncts::CoDec(scrambled, key, false, type), text);
        // Symbols are looked up without letter case.
        QCOMPARE(Fncts::CoDec(scrambled.toUpper(), key, false, type), text);
        // Types 1 and 2 raise no dialog; only types 0 and 7 do, as the tests below show.
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());
    }

    // Every symbol that type 1 can produce shows up as the second symbol of some
    // byte; the values must fit the card and preferences lines.
    void alphabetOfType1()
    {
        // Every byte value from 1 to 127 is scrambled once with the key A, giving 254 symbols;
        // repeats are skipped so each distinct symbol is checked once.
        QByteArray all;
        for (int b = 1; b < 128; ++b)
            all.append(char(b));
        const QString scrambled = Fncts::CoDec(QString::fromLatin1(all), QStringLiteral("A"), true, 1);
        QSet<QChar> symbols;
        int punctuation = 0, digits = 0, small = 0;
        for (QChar c : scrambled) {
            if (symbols.contains(c))
                continue;
            symbols.insert(c);
            // Printable ASCII only, and none of blank, TAB, colon, double quote, backslash,
            // apostrophe, backtick or comma.
            QVERIFY2(c.unicode() > 0x20 && c.unicode() < 0x7F, "printable ASCII");
            QVERIFY2(!QStringLiteral(" \t:\"\\'`,").contains(c), qPrintable(QString(c)));
            if (c.isDigit())
                ++digits;
            else if (c.isLower())
                ++small;
            else if (c.isUpper())
                QFAIL("capital letter in the alphabet");
            else
                ++punctuation;
        }
        // The 62 distinct symbols split into 26 punctuation marks, 10 digits and 26 small letters,
        // with no capital, so decoding without letter case cannot confuse two symbols.
        QCOMPARE(symbols.size(), 62);
        QCOMPARE(punctuation, 26);
        QCOMPARE(digits, 10);
        QCOMPARE(small, 26);
    }

    void alphabetOfType2()
    {
        // Type 2 writes only small letters a to z, whatever the input holds.
        const QString scrambled = Fncts::CoDec(QStringLiteral("Tout le texte 0123456789 !"), QStringLiteral("k"), true, 2);
        for (QChar c : scrambled)
            QVERIFY(c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    }

    // Values already stored in card and preferences files must stay readable:
    // a change of the built-in key or of the alphabet would lose them.
    void storedValuesStayReadable()
    {
        // The nine-byte text scrambled with the built-in key gives the 18 symbols pinned on the
        // next line.
        const QString stored = Fncts::CoDec(QStringLiteral("Secret-42"), Fncts::CoDecKey(), true, 1);
        QCOMPARE(stored, QStringLiteral("![{a{g{={o{7!k!^!m"));
        QCOMPARE(Fncts::CoDec(stored, Fncts::CoDecKey(), false, 1), QStringLiteral("Secret-42"));
    }

    // An empty text, or any text with an empty key, comes back unchanged in both directions.
    void emptyTextOrKeyUnchanged_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("empty text") << QString() << QStringLiteral("key");
        QTest::newRow("empty key") << QStringLiteral("Secret") << QString();
    }
    void emptyTextOrKeyUnchanged()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        for (bool crypt : {true, false})
            QCOMPARE(Fncts::CoDec(text, key, crypt, 1), text);
    }

    // Type 0 still scrambles and unscrambles like the others, but each call shows one plain
    // message: a fixed error line and a line naming the type, joined by the platform's line end.
    void typeZeroReportsAndStillWorks()
    {
        auto& dialogs = merovant_test::testPlatform().dialogs;
        const QString text = utf8("Acc\xC3\xA8s");
        const QString scrambled = Fncts::CoDec(text, QStringLiteral("key"), true, 0);
        QCOMPARE(dialogs.plainMessages.size(), 1);
        QCOMPARE(dialogs.plainMessages.first(),
                 QStringLiteral("Error ! Please contact the authors.") + platform::platformEol() +
                     QStringLiteral("CoDec. TypeCrypt = 0 shouldn't be used !"));
        QCOMPARE(scrambled.size(), 2 * text.toUtf8().size());
        QCOMPARE(Fncts::CoDec(scrambled, QStringLiteral("key"), false, 0), text);
        // The unscrambling call adds the second message.
        QCOMPARE(dialogs.plainMessages.size(), 2);
    }

    void unknownTypeReports()
    {
        auto& dialogs = merovant_test::testPlatform().dialogs;
        const QString scrambled = Fncts::CoDec(QStringLiteral("abc"), QStringLiteral("key"), true, 7);
        QCOMPARE(dialogs.plainMessages.size(), 1);
        QVERIFY(dialogs.plainMessages.first().contains(QStringLiteral("TypeCrypt = 7")));
        // An unknown type is reported and then gives the same output as type 1.
        QCOMPARE(scrambled, Fncts::CoDec(QStringLiteral("abc"), QStringLiteral("key"), true, 1));
    }

    // A hand-edited file may hold anything in a scrambled field.
    void unscramblingForeignTextDoesNotFail_data()
    {
        // Odd length, characters outside the alphabet, non-ASCII text and a lone surrogate must
        // neither fail nor give broken text.
        QTest::addColumn<QString>("text");
        QTest::newRow("odd length") << QStringLiteral("abc");
        QTest::newRow("outside the alphabet") << QStringLiteral("  ::\"\"\t\t");
        QTest::newRow("emoji and accents") << utf8("\xF0\x9F\x98\x80\xC3\xA9\xC3\xA9x");
        QTest::newRow("lone surrogate") << (QString(QChar(0xD800)) + QStringLiteral("ab"));
    }
    void unscramblingForeignTextDoesNotFail()
    {
        QFETCH(QString, text);
        const QString plain = Fncts::CoDec(text, Fncts::CoDecKey(), false, 1);
        // Each pair of symbols yields at most one byte, so the UTF-8 size is at most half the
        // input length: three characters give at most one byte.
        QVERIFY(plain.toUtf8().size() <= text.size() / 2);
        // An unchanged UTF-8 round trip shows that the result holds no lone surrogate or other
        // unit that cannot be encoded.
        QCOMPARE(QString::fromUtf8(plain.toUtf8()), plain); // valid text
    }

    void oddLastCharacterIgnored()
    {
        // Two bytes give four symbols; the added fifth symbol has no partner and is dropped when
        // unscrambling.
        const QString scrambled = Fncts::CoDec(QStringLiteral("ab"), Fncts::CoDecKey(), true, 1);
        QCOMPARE(Fncts::CoDec(scrambled + QLatin1Char('k'), Fncts::CoDecKey(), false, 1), QStringLiteral("ab"));
    }

    void keySetting_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected"); // empty: the built-in key
        // With no file, an empty file or an empty first line, the built-in key is used; otherwise
        // the first line, without its CR LF, becomes the key.
        QTest::newRow("no file") << false << QByteArray() << QString();
        QTest::newRow("first line of the file") << true << QByteArray("Autre cl\xC3\xA9 ici\r\nsecond\n")
                                                << utf8("Autre cl\xC3\xA9 ici");
        QTest::newRow("empty file") << true << QByteArray() << QString();
        QTest::newRow("empty first line") << true << QByteArray("\nlater") << QString();
    }
    void keySetting()
    {
        QFETCH(bool, withFile);
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        const QString builtIn = Fncts::CoDecKey();
        // The built-in key has 18 characters; the other rows compare against it.
        QCOMPARE(builtIn.size(), 18);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (withFile) {
            // The key file goes in the temporary folder under the name kCoDecKeyFileName;
            // QTemporaryDir removes it when the test ends.
            QFile f(dir.filePath(QString::fromLatin1(Fncts::kCoDecKeyFileName)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // Pointing the preferences folder at the temporary folder makes CoDecKey read the file
        // there.
        Fncts::DossierPref = dir.path();
        QCOMPARE(Fncts::CoDecKey(), expected.isEmpty() ? builtIn : expected);
        // Going back to no preferences folder gives the built-in key again.
        Fncts::DossierPref.clear();
        QCOMPARE(Fncts::CoDecKey(), builtIn);
    }

    void keyForcedForTests()
    {
        // A forced key overrides both the file and the built-in key; setting an empty one removes
        // the override.
        Fncts::SetCoDecKey(QStringLiteral("cle de test"));
        QCOMPARE(Fncts::CoDecKey(), QStringLiteral("cle de test"));
        Fncts::SetCoDecKey(QString());
        QVERIFY(Fncts::CoDecKey() != QStringLiteral("cle de test"));
    }
};

MEROVANT_TEST(ScramblerTest)
#include "tst_scrambler.moc"
