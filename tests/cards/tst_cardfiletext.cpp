// A card's file text and searchable text made from its values alone, before it
// is in any table, are those the table makes once the card is appended.
#include "TestRegistry.h"
#include "TestSupport.h"
#include "cards/CardFileText.h"
#include "cards/CardReader.h"
#include "cards/CardTable.h"
#include "core/Localisation.h"

#include <QTest>

using cards::ParsedCard;

// Registers ParsedCard with Qt's meta-type system so that QTest can carry it in a data column and
// QFETCH can take it back out.
Q_DECLARE_METATYPE(cards::ParsedCard)

namespace {

// Every value of a multi-value field is appended as a TAB followed by the value, so a field
// holding two establishments reads "\tA\tB".
const QChar kTab = QLatin1Char('\t');

// Every birth date the rows make has the same time of 12:00, so two rows differ only by the date.
QDateTime birth(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)); }

// A card as a new card is made: one value per establishment and per person in
// each field, one birth date (invalid: none) per person.
ParsedCard card(const QStringList& ets, const QList<QStringList>& persons, const QList<QDateTime>& births,
                qint16 order = 1)
{
    ParsedCard c;
    c.order = order;
    // When ets is empty, the loop runs over no list at all, so the card gets no establishment
    // rather than one empty establishment. e.value(i) gives an empty string past the list's end,
    // so {"Avant"} puts "\tAvant" in field 0 and a bare "\t" in fields 1 to 6.
    for (const QStringList& e : ets.isEmpty() ? QList<QStringList>() : QList<QStringList>{ets}) {
        for (int i = 0; i < 7; ++i)
            c.ets[i] += kTab + e.value(i);
    }
    for (const QStringList& p : persons) {
        // The six person fields are filled the same way. A person given fewer than six values,
        // such as {"x"}, gets "\t" alone in each remaining field.
        for (int i = 0; i < 6; ++i)
            c.pers[i] += kTab + p.value(i);
    }
    // One entry per person, in the persons' order. An invalid QDateTime stands for a person with
    // no birth date.
    c.births.assign(births.begin(), births.end());
    return c;
}

// The lookup hook gives other text to the contacts heading and the type label. It leaves every
// other key at its French text and ignores the third argument.
QString frenchOrEnglish(const QString& key, const QString& french, const QString&)
{
    if (key == QLatin1String("Localisation.StTextContacts"))
        return QStringLiteral("Contacts and their very long heading that the line cuts :");
    if (key == QLatin1String("Localisation.StTextType"))
        return QStringLiteral("Kind :");
    return french;
}

} // namespace

class CardFileTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The hook is reset before each row and again after the last one, so a row that installs it
    // never changes the labels of the next row.
    void init()
    {
        merovant_test::installTestPlatform();
        Localisation::setLookupHook(nullptr);
    }
    void cleanup() { Localisation::setLookupHook(nullptr); }

    void sameAsTheTableMakesIt_data()
    {
        QTest::addColumn<ParsedCard>("values");
        QTest::addColumn<bool>("otherLabels");

        const QStringList paris = {QStringLiteral("Dupont SA"), QStringLiteral("12 rue de la Paix"),
                                   QStringLiteral("Bâtiment B"), QStringLiteral("75002"), QStringLiteral("Paris"),
                                   QStringLiteral("France"), QStringLiteral("§48.86870,2.33170")};
        const QStringList jean = {QStringLiteral("Gérant"), QStringLiteral("Jean"), QStringLiteral("Dupont"),
                                  QStringLiteral("01 42 00 00 00"), QStringLiteral("06 12 34 56 78"),
                                  QStringLiteral("°jean@dupont.fr")};
        const QStringList elodie = {QString(), QStringLiteral("Élodie"), QStringLiteral("Martin"), QString(),
                                    QString(), QString()};

        // A default ParsedCard has no establishment, no person and no birth date.
        QTest::newRow("empty card") << ParsedCard() << false;
        QTest::newRow("establishment only") << card(paris, {}, {}) << false;
        // QStringList(7) and QStringList(6) hold only empty strings. They still count as one
        // establishment and one person, and the invalid date gives that person no birth date.
        QTest::newRow("empty establishment, empty person") << card(QStringList(7), {QStringList(6)}, {QDateTime()})
                                                            << false;
        // The same card goes through each order from 0 to 5, so whatever the order field changes
        // is compared for every one of these values.
        for (qint16 order = 0; order <= 5; ++order)
            QTest::newRow(qPrintable(QStringLiteral("birth date, order %1").arg(order)))
                << card(paris, {jean}, {birth(1970, 3, 5)}, order) << false;
        // The year 42 is a year written with fewer than four digits.
        QTest::newRow("birth date before year 100") << card(paris, {jean}, {birth(42, 1, 9)}, 2) << false;
        QTest::newRow("person without birth date") << card(paris, {elodie}, {QDateTime()}) << false;

        // The persons are Jean twice with Élodie between them, and the middle person has no birth.
        // A second establishment is then added to all seven fields, with only its name filled, so
        // every establishment field ends in a second TAB.
        ParsedCard several = card(paris, {jean, elodie, jean}, {birth(1970, 3, 5), QDateTime(), birth(2001, 12, 31)});
        for (int i = 0; i < 7; ++i)
            several.ets[i] += kTab + (i == 0 ? QStringLiteral("Dupont Lyon") : QString());
        QTest::newRow("two establishments, three persons") << several << false;

        ParsedCard header = card(paris, {jean}, {birth(1980, 1, 2)});
        header.codeClient = QStringLiteral("C-0042");
        header.type = QStringLiteral("Cl");
        header.rang = QStringLiteral("4☆");
        header.siteWeb = QStringLiteral("www.dupont.fr , shop.dupont.fr");
        header.marque = QStringLiteral("Acme    Zénith");
        header.accesId = QStringLiteral("dupont");
        header.accesCd = QStringLiteral("Xy9!abc");
        QTest::newRow("every header field") << header << false;
        // This is the same card as the row above, but the test body installs frenchOrEnglish
        // first, so the labels come from the hook.
        QTest::newRow("other labels, one cut") << header << true;
        ParsedCard idOnly = header;
        idOnly.accesCd.clear();
        QTest::newRow("access id without code") << idOnly << false;
        ParsedCard codeOnly = header;
        codeOnly.accesId.clear();
        QTest::newRow("access code without id") << codeOnly << false;

        // What a line cannot carry goes, as the table's writer drops it.
        const QString dirty = QStringLiteral("a\rb\x01") + QString(14, QLatin1Char('=')) + QString(50, u'-') +
                              QChar(0xD800) + QStringLiteral("z");
        // The dirty value goes into every person field and into five establishment fields. The
        // third and sixth establishment fields stay empty.
        QTest::newRow("values the writer cleans")
            << card({dirty, dirty, QString(), dirty, dirty, QString(), dirty}, {{dirty, dirty, dirty, dirty, dirty, dirty}},
                    {birth(1999, 9, 9)})
            << false;

        ParsedCard texts = card(paris, {}, {});
        // The note holds CR LF, a lone low surrogate and trailing blank lines. The report ends in
        // a run of 14 "=" signs.
        texts.note = QStringLiteral("Client fidèle.\r\nRelancer ") + QChar(0xDC00) + QStringLiteral("en mars.\n\n");
        texts.rapport = QStringLiteral("5/03/2024 14:07\nVisite.\n") + QString(14, QLatin1Char('='));
        QTest::newRow("notes and reports as text") << texts << false;
        ParsedCard bytes = card(paris, {}, {});
        // These rows set the raw byte fields instead of the text fields, so both ways of carrying
        // notes and reports are checked.
        bytes.noteUtf8 = QByteArrayLiteral("Lu tel quel.\n");
        bytes.rapportUtf8 = QByteArrayLiteral("Rapport \xc3\xa9" "crit.");
        QTest::newRow("notes and reports as read") << bytes << false;
    }
    void sameAsTheTableMakesIt()
    {
        QFETCH(ParsedCard, values);
        QFETCH(bool, otherLabels);
        // The hook must be in place before CardFileLabels::current() reads the labels below.
        if (otherLabels)
            Localisation::setLookupHook(&frenchOrEnglish);

        // The text and the search text are made from the values alone, before any table holds the
        // card.
        const QString text = cards::CardFileText(cards::CardFileLabels::current(), cards::CardFileValuesOf(values));
        const cards::CardSearchText search = cards::SearchTextOfCard(values);

        // A table with a card before, whose birth dates come first.
        cards::CardTable t;
        // A card is appended before the one under test, so the tested card sits at index 1 and its
        // birth dates do not start the table's birth list.
        ParsedCard before = card({QStringLiteral("Avant")}, {{QStringLiteral("x")}}, {birth(1960, 6, 6)});
        t.AppendCard(QStringLiteral("Avant"), before);
        ParsedCard copy = values;
        t.AppendCard(QStringLiteral("Dupont SA"), copy);
        // Index 1 is the card appended second.
        QCOMPARE(text, t.CreerTxtFiche(1));
        // The table's search text is refreshed first, so that SearchTextOf(1) reflects the
        // appended values.
        t.RefreshSearchText(1);
        const cards::CardSearchText& fromTable = t.SearchTextOf(1);
        // The search text is a std::string, and it is compared as bytes so that a mismatch prints.
        QCOMPARE(QByteArray::fromStdString(search.text), QByteArray::fromStdString(fromTable.text));
        QVERIFY(search.at == fromTable.at);
        // The points are compared one by one, latitude and longitude each, after their counts are
        // checked.
        QCOMPARE(search.points.size(), fromTable.points.size());
        for (size_t i = 0; i < search.points.size(); ++i) {
            QCOMPARE(search.points[i].lat, fromTable.points[i].lat);
            QCOMPARE(search.points[i].lon, fromTable.points[i].lon);
        }
        // Neither path may show a message to the user.
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());
    }
};

MEROVANT_TEST(CardFileTextTest)
#include "tst_cardfiletext.moc"
