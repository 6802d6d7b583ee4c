// The card reader on single files: birth dates with a time of day, each read
// back as written even among neighbours that share the reader's cache, and a
// date order outside the known ones.
#include "CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "cards/CardReader.h"
#include "cards/CardTable.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace cardtest;

namespace {

// A card file whose persons have the given birth-date lines, in the date
// order written as orderText.
QByteArray cardWithBirths(const QStringList& births, const QString& orderText = QStringLiteral("1"))
{
    const QString sep = cards::CardTable::SepSections();
    QString t = QStringLiteral("Code Client : \t X\nType : \t  \t  \t Rang : \t \nSite Web : \t \n"
                               "Id - Code d'accès : \t \nFormat date : \t ") +
                orderText + QLatin1Char('\n');
    t += sep + QStringLiteral(" Marques :\n");
    t += sep + QStringLiteral(" Entreprises :\nX\n\n\n \t \n\n\n");
    t += sep + QStringLiteral(" Contacts :\n");
    for (qsizetype i = 0; i < births.size(); ++i) {
        if (i > 0)
            t += QString(50, QLatin1Char('-')) + QLatin1Char('\n');
        t += QStringLiteral("\nP%1 \t N\n\n\n\n").arg(i) + births.at(i) + QLatin1Char('\n');
    }
    t += sep + QStringLiteral(" Notes :\n") + sep + QStringLiteral(" Rapports :\n") + sep + QStringLiteral(" Autres :\n");
    return t.toUtf8();
}

QDateTime at(int y, int mo, int d, int h, int mi, int s = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s)); }

} // namespace

class CardReaderTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_tmp;

    cards::ParsedCard parse(const QByteArray& bytes, cards::ReaderContext& ctx)
    {
        const QString path = m_tmp->filePath(QStringLiteral("c.txt"));
        if (!writeBytes(path, bytes))
            return {};
        cards::ParsedCard card;
        cards::ParseCardFile(QFile::encodeName(path).constData(), nullptr, cards::CardTable::SepSections().toUtf8(),
                             ctx, card, false);
        return card;
    }

private Q_SLOTS:
    void init()
    {
        merovant_test::installTestPlatform();
        m_tmp = std::make_unique<QTemporaryDir>();
    }

    // Every row is one card read with a fresh cache; within it each date-time
    // must come back as itself, whatever was read just before.
    void neighbouringBirthDatesReadBackExactly_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<QDateTime>>("dates");
        QTest::newRow("16:00 before the next midnight")
            << QStringList{"2/03/1970 16:00", "3/03/1970 0:00"} << QList<QDateTime>{at(1970, 3, 2, 16, 0), at(1970, 3, 3, 0, 0)};
        QTest::newRow("23:00 on the 16th, 7:00 on the 17th")
            << QStringList{"16/03/1970 23:00", "17/03/1970 7:00"}
            << QList<QDateTime>{at(1970, 3, 16, 23, 0), at(1970, 3, 17, 7, 0)};
        QTest::newRow("last second of a minute and of a year")
            << QStringList{"2/03/1970 10:59:59", "2/03/1970 11:00:00", "31/12/1969 23:59:59", "1/01/1970 0:00:00"}
            << QList<QDateTime>{at(1970, 3, 2, 10, 59, 59), at(1970, 3, 2, 11, 0), at(1969, 12, 31, 23, 59, 59),
                                at(1970, 1, 1, 0, 0)};
        QTest::newRow("31st and the next month's 1st")
            << QStringList{"31/01/1985 12:00", "1/02/1985 12:00", "31/01/1985"}
            << QList<QDateTime>{at(1985, 1, 31, 12, 0), at(1985, 2, 1, 12, 0), at(1985, 1, 31, 12, 0)};
        QStringList texts;
        QList<QDateTime> dates;
        for (int day = 1; day <= 31; ++day)
            for (int hour = 0; hour < 24; ++hour) {
                texts << QStringLiteral("%1/03/1970 %2:30").arg(day).arg(hour);
                dates << at(1970, 3, day, hour, 30);
            }
        QTest::newRow("every hour of a month") << texts << dates;
    }
    void neighbouringBirthDatesReadBackExactly()
    {
        QFETCH(QStringList, texts);
        QFETCH(QList<QDateTime>, dates);
        cards::ReaderContext ctx;
        const cards::ParsedCard card = parse(cardWithBirths(texts), ctx);
        QCOMPARE(QList<QDateTime>(card.births.begin(), card.births.end()), dates);
    }

    // A date order that is not one of 0..5 as written is read as
    // day/month/year, the order its dates were written in, and said to be
    // repaired; known ones are kept.
    void dateOrderReadIntoRange_data()
    {
        QTest::addColumn<QString>("orderText");
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("repaired");
        QTest::newRow("year first") << "2" << 2 << false;
        QTest::newRow("last known") << "5" << 5 << false;
        QTest::newRow("none") << "" << 0 << false;
        QTest::newRow("9") << "9" << 1 << true;
        QTest::newRow("6") << "6" << 1 << true;
        QTest::newRow("negative") << "-1" << 1 << true;
        QTest::newRow("largest") << "32767" << 1 << true;
        QTest::newRow("beyond 16 bits, 2 once cut") << "65538" << 1 << true;
        QTest::newRow("fraction") << "2.9" << 1 << true;
        QTest::newRow("fraction of a known order") << "1.5" << 1 << true;
        QTest::newRow("text") << "abc" << 1 << true;
        QTest::newRow("digit then text") << "2x" << 1 << true;
        QTest::newRow("blank after the digit") << "2 " << 2 << false;
    }
    void dateOrderReadIntoRange()
    {
        QFETCH(QString, orderText);
        QFETCH(int, order);
        QFETCH(bool, repaired);
        cards::ReaderContext ctx;
        const cards::ParsedCard card = parse(cardWithBirths({QStringLiteral("12/04/1975")}, orderText), ctx);
        QCOMPARE(int(card.order), order);
        QCOMPARE(card.orderRepaired, repaired);

        // Loaded into a table, the card is written again without complaint.
        const QString db = m_tmp->filePath(QStringLiteral("Base"));
        QVERIFY(QDir().mkpath(db));
        QVERIFY(writeBytes(QDir(db).filePath(QStringLiteral("X.txt")), cardWithBirths({QStringLiteral("12/04/1975")}, orderText)));
        cards::CardTable t;
        t.LireTsFichs(db);
        QCOMPARE(t.FinFiches, 0);
        QCOMPARE(t.orderRepairedCards, repaired ? QStringList{QStringLiteral("X")} : QStringList());
        QVERIFY(t.CreerTxtFiche(0).contains(QStringLiteral("Format date : \t %1\n").arg(order)));
        QVERIFY(merovant_test::testPlatform().dialogs.plainMessages.isEmpty());
        if (order == 1)
            QCOMPARE(t.TabDateNaiss.value(0).date(), QDate(1975, 4, 12));
    }
};

MEROVANT_TEST(CardReaderTest)
#include "tst_cardreader.moc"
