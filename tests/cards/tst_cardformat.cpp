// What the card file can carry: any card, cleaned as every path into the table
// cleans it, is read back from its file exactly as it was, whatever its values
// hold (TAB, line ends, runs of "=" and "-", U+FEFF, characters outside the
// basic plane); and a file edited by hand with a TAB inside a value keeps every
// value where it was.
#include "CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "cards/CardReader.h"
#include "cards/CardTable.h"
#include "cards/TextFilters.h"
#include "core/Localisation.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using cards::CardTable;
using namespace cardtest;

namespace {

// Pieces that values are made of, the awkward ones included.
const QStringList kPieces{
    QStringLiteral("Dupont"), QStringLiteral("é"), QStringLiteral("Œuvre"), QStringLiteral("😀"),
    QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r"),
    QStringLiteral(" \t"), QStringLiteral("\t "), QStringLiteral(" \t "), QString(QChar(0xFEFF)),
    QStringLiteral(","), QStringLiteral("§45.1,4.2"), QStringLiteral("°a@b.fr"), QStringLiteral("42"),
    QString(QChar(0x01)), QStringLiteral("="), QStringLiteral("-")};

QString randomValue(QRandomGenerator& rng, bool noColon)
{
    QString v;
    const int n = int(rng.bounded(6));
    for (int i = 0; i < n; ++i) {
        const int pick = int(rng.bounded(kPieces.size() + 3));
        if (pick == kPieces.size())
            v += QString(int(rng.bounded(10, 30)), QLatin1Char('='));
        else if (pick == kPieces.size() + 1)
            v += QString(int(rng.bounded(40, 70)), QLatin1Char('-'));
        else if (pick == kPieces.size() + 2)
            v += QStringLiteral("\n") + QString(14, QLatin1Char('=')) + QStringLiteral(" Notes");
        else
            v += kPieces.at(pick);
    }
    if (noColon)
        v.remove(QLatin1Char(':'));
    return v;
}

QString randomBlock(QRandomGenerator& rng)
{
    QString v;
    const int lines = int(rng.bounded(4));
    for (int i = 0; i < lines; ++i)
        v += randomValue(rng, false) + QStringLiteral("\n");
    return v + randomValue(rng, false);
}

// A multi-value field of count values, each cleaned for a line of the file.
QString multi(QRandomGenerator& rng, int count)
{
    QString v;
    for (int i = 0; i < count; ++i)
        v += QLatin1Char('\t') + cards::CardLineValue(randomValue(rng, false));
    return v;
}

// The blanks and no-break spaces at the ends of a value belong to a TAB
// separator or to the line's end: the reader drops them on the sides the
// value has (for each value of a multi-value list). Changed tells whether any
// was dropped.
QString besideSeparator(const QString& value, bool before, bool after, bool multiValue, bool& changed)
{
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QChar(0xA0); };
    QStringList parts = multiValue ? value.split(QLatin1Char('\t')) : QStringList{value};
    for (qsizetype i = multiValue ? 1 : 0; i < parts.size(); ++i) {
        QString& v = parts[i];
        const qsizetype size = v.size();
        while (before && !v.isEmpty() && blank(v.front()))
            v.remove(0, 1);
        while (after && !v.isEmpty() && blank(v.back()))
            v.chop(1);
        changed = changed || v.size() != size;
    }
    return parts.join(QLatin1Char('\t'));
}

} // namespace

class CardFormatTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void init()
    {
        merovant_test::installTestPlatform();
        Localisation::setLookupHook(nullptr);
        QVERIFY(m_dir.isValid());
    }

    // Cleaned values come back unchanged but for the blanks at their ends;
    // uncleaned one-line values written as they are come back cleaned, and
    // never move another value.
    void everyCardReadsBackAsWritten()
    {
        QRandomGenerator rng(20261213);
        for (int round = 0; round < 400; ++round) {
            CardTable t;
            const int ets = int(rng.bounded(4));
            const int pers = int(rng.bounded(4));
            CardValues raw;
            raw.nomFich = QStringLiteral("card");
            raw.codeClient = randomValue(rng, false);
            raw.type = randomValue(rng, false);
            raw.rang = randomValue(rng, false);
            raw.siteWeb = randomValue(rng, false);
            raw.accesId = randomValue(rng, true);
            raw.accesCd = randomValue(rng, true);
            raw.noFormDate = 1;
            raw.marque = randomValue(rng, false);
            QString* etsFields[] = {&raw.etsNom, &raw.etsRue, &raw.etsRuZip, &raw.etsCodePost,
                                    &raw.etsVille, &raw.etsPays, &raw.etsGps};
            for (QString* f : etsFields)
                *f = ets ? multi(rng, ets) : QString();
            QString* persFields[] = {&raw.persFnct, &raw.persPrenom, &raw.persNom,
                                     &raw.persTel,  &raw.persPort,   &raw.persEmail};
            for (QString* f : persFields)
                *f = pers ? multi(rng, pers) : QString();
            for (int k = 0; k < pers; ++k) {
                raw.persDateId += QLatin1Char('\t') + QString::number(t.TabDateNaiss.size());
                t.TabDateNaiss.append(QDateTime());
            }
            raw.note = randomBlock(rng);
            raw.rapport = randomBlock(rng);
            appendCard(t, raw);

            const QString text = t.CreerTxtFiche(0);
            const QString path = m_dir.filePath(QStringLiteral("card.txt"));
            QVERIFY(writeBytes(path, text.toUtf8()));
            t.CreerTabFiche(QStringLiteral("back"), path, QString(), CardTable::SepSections());
            QCOMPARE(t.FinFiches, 1);

            bool trimmed = false;
            const auto sepd = [&](const QString& v, bool before, bool after) {
                return besideSeparator(cards::CardLineValue(v), before, after, false, trimmed);
            };
            const auto sepdList = [&](const QString& v, bool before, bool after) {
                return besideSeparator(v, before, after, true, trimmed);
            };
            const QString where = QStringLiteral("round %1").arg(round);
            const auto same = [&](const auto& list, const QString& expected, const char* field) {
                if (list.value(1) != expected)
                    QFAIL(qPrintable(where + QStringLiteral(", ") + QLatin1String(field) + QStringLiteral(": ") +
                                     list.value(1) + QStringLiteral(" ≠ ") + expected));
            };
            same(t.CP_CodeClient, sepd(raw.codeClient, true, true), "code");
            same(t.CP_Type, sepd(raw.type, true, true), "type");
            same(t.CP_Rang, sepd(raw.rang, true, true), "rank");
            same(t.CP_SiteWeb, sepd(raw.siteWeb, true, true), "sites");
            if (!raw.accesId.isEmpty() || !raw.accesCd.isEmpty()) {
                same(t.CP_AccesId, sepd(raw.accesId, true, false), "access id");
                // The field is the identifier, ":" and the code: the code ends it.
                same(t.CP_AccesCd, sepd(raw.accesCd, false, true), "access code");
            }
            same(t.CP_Marque, sepd(raw.marque, true, true), "brands");
            same(t.CPEtsNom, sepdList(raw.etsNom, true, true), "ets name");
            same(t.CPEtsRue, sepdList(raw.etsRue, true, true), "street");
            same(t.CPEtsRuZip, sepdList(raw.etsRuZip, true, true), "street 2");
            same(t.CPEtsCodePost, sepdList(raw.etsCodePost, true, true), "postcode");
            same(t.CPEtsVille, sepdList(raw.etsVille, true, true), "town");
            same(t.CPEtsPays, sepdList(raw.etsPays, true, true), "country");
            same(t.CPEtsGps, sepdList(raw.etsGps, true, true), "gps");
            same(t.CPPersFnct, sepdList(raw.persFnct, true, true), "function");
            same(t.CPPersPrenom, sepdList(raw.persPrenom, true, true), "first name");
            same(t.CPPersNom, sepdList(raw.persNom, true, true), "surname");
            same(t.CPPersTel, sepdList(raw.persTel, true, true), "phone");
            same(t.CPPersPort, sepdList(raw.persPort, true, true), "mobile");
            same(t.CPPersEmail, sepdList(raw.persEmail, true, true), "e-mail");
            same(t.CP_Note, cards::CardBlockText(raw.note, true), "notes");
            same(t.CP_Rapport, cards::CardBlockText(raw.rapport, false), "reports");
            // And the text it gives now is the text it was written from, but
            // for blanks that the separators took; read again, it stays.
            const QString again = t.CreerTxtFiche(1);
            if (!trimmed)
                QCOMPARE(again, text);
            QVERIFY(writeBytes(path, again.toUtf8()));
            t.CreerTabFiche(QStringLiteral("again"), path, QString(), CardTable::SepSections());
            QCOMPARE(t.CreerTxtFiche(2), again);
        }
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());
    }

    void lineValueCleaning_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain text unchanged") << "Dupont & Fils" << "Dupont & Fils";
        QTest::newRow("TAB and line ends become blanks") << "a\tb\nc\r\nd" << "a b c  d";
        QTest::newRow("a heading run is shortened") << QString(14, '=') + " x" << QString(10, '=') + " x";
        QTest::newRow("a block separator is shortened") << QString(50, '-') << QString(10, '-');
        QTest::newRow("byte-order mark kept") << QString(QChar(0xFEFF)) + "x" << QString(QChar(0xFEFF)) + "x";
        QTest::newRow("control characters go") << QString("a") + QChar(0x01) + "b" << "ab";
        QTest::newRow("lone surrogate goes") << QString("a") + QChar(0xD800) + "b" << "ab";
    }
    void lineValueCleaning()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(cards::CardLineValue(typed), stored);
        QCOMPARE(cards::CardLineValue(stored), stored);
    }

    // A TAB typed into an establishment's value of a file by hand is read as a
    // blank: the establishments keep their values, and so does a rewrite.
    void tabInsideAValueOfAFile()
    {
        const QByteArray golden = readBytes(dataPath(QStringLiteral("card_full.txt")));
        QByteArray edited = golden;
        edited.replace("12 rue de la Paix", "12 rue\tde la Paix");
        QVERIFY(edited != golden);
        CardTable t;
        const QString path = m_dir.filePath(QStringLiteral("card.txt"));
        QVERIFY(writeBytes(path, edited));
        t.CreerTabFiche(QStringLiteral("card"), path, QString(), CardTable::SepSections());
        QCOMPARE(t.CPEtsRue.value(0), QStringLiteral("\t12 rue de la Paix\t3 quai Saint-Antoine"));
        QCOMPARE(t.CPEtsNom.value(0), QStringLiteral("\tDupont SA\tDupont Lyon"));
        QCOMPARE(t.CreerTxtFiche(0).toUtf8(), golden);
    }
};

MEROVANT_TEST(CardFormatTest)
#include "tst_cardformat.moc"
