// The counts of client codes and access identifiers kept beside the table: after
// any run of appends, changes, removals and cuts made through the table's own
// routines, a code made unique with the counts is the one a scan of the
// column makes; once the column has been changed by other means, the counts
// are given up and the scan answers.
#include "CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "cards/CardReader.h"
#include "editor/CardChecks.h"

#include <QTest>

namespace {

// "CODE/ID", either side possibly empty.
std::pair<QString, QString> codes(const QString& text)
{
    return {text.section(QLatin1Char('/'), 0, 0), text.section(QLatin1Char('/'), 1)};
}

void appendThroughTable(cards::CardTable& t, const QString& text)
{
    cards::ParsedCard c;
    std::tie(c.codeClient, c.accesId) = codes(text);
    c.ets[0] = QStringLiteral("\tEts %1").arg(t.FinFiches + 1);
    c.order = 1;
    t.AppendCard(QStringLiteral("Carte %1").arg(t.FinFiches + 1), c);
}

// Steps, separated by blanks:
//   +CODE/ID   a card appended by the table
//   N=CODE/ID  card N's values changed by the table
//   -N         card N removed by the table
//   cut        the consistency check cuts a card appended to no array but
//              the code columns
//   raw:CODE/ID  a card put straight into the arrays, past the table
void run(cards::CardTable& t, const QString& script)
{
    for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (step.startsWith(QLatin1Char('+'))) {
            appendThroughTable(t, step.mid(1));
        } else if (step.startsWith(QLatin1Char('-'))) {
            QVERIFY(t.RemoveCard(step.mid(1).toInt()));
        } else if (step == QLatin1String("cut")) {
            t.CP_CodeClient.append(QStringLiteral("HALF"));
            t.CP_AccesId.append(QStringLiteral("half"));
            t.CtrlNbFiches(QStringLiteral("test"), false);
        } else if (step.startsWith(QLatin1String("raw:"))) {
            cardtest::CardValues v;
            std::tie(v.codeClient, v.accesId) = codes(step.mid(4));
            v.nomFich = QStringLiteral("Brute %1").arg(t.FinFiches + 1);
            cardtest::appendCard(t, v);
        } else {
            const qint32 n = step.section(QLatin1Char('='), 0, 0).toInt();
            const auto [code, id] = codes(step.section(QLatin1Char('='), 1));
            t.SetCodes(n, code, id);
        }
    }
}

} // namespace

class TestCodeIndex : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { merovant_test::installTestPlatform(); }

    void sameAnswerAsTheScan_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("counted");
        QTest::newRow("appended") << "+AB/jean +cd/anne +/ +AB-1/" << true;
        QTest::newRow("letter case") << "+Ab/JEAN +ÉCOLE/Éric +\u212A/k" << true;
        QTest::newRow("changed, old value freed") << "+AB/jean +CD/anne 0=XY/paul 1=AB/jean" << true;
        QTest::newRow("changed to empty") << "+AB/jean +AB/ 0=/ 1=/" << true;
        QTest::newRow("removed") << "+AB/jean +CD/anne +AB/anne -0 -1" << true;
        QTest::newRow("removed all then appended") << "+AB/jean -0 +ab/JEAN" << true;
        QTest::newRow("half card cut") << "+AB/jean cut +CD/anne" << true;
        QTest::newRow("card put past the table") << "+AB/jean raw:CD/anne +EF/paul" << false;
        // The column has its old length again, but not the values counted.
        QTest::newRow("past the table, then removed") << "+AB/jean raw:CD/anne -0" << false;
        QTest::newRow("past the table, then cut") << "+AB/jean raw:CD/anne cut 1=XY/x" << false;
    }
    void sameAnswerAsTheScan()
    {
        QFETCH(QString, script);
        QFETCH(bool, counted);
        cards::CardTable t;
        run(t, script);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(t.CodeClientIndex().Serves(t.CP_CodeClient), counted);
        QCOMPARE(t.AccesIdIndex().Serves(t.CP_AccesId), counted);
        const QStringList probes{"AB", "ab", "AB-1", "CD", "cd", "EF", "XY", "HALF", "école", "ÉCOLE", "K", "k",
                                 "jean", "Jean", "anne", "paul", "éric", "x", "half", "new"};
        for (const QString& probe : probes)
            for (qint32 own = -1; own <= t.FinFiches; ++own) {
                QCOMPARE(editor::UniqueCode(probe, t.CP_CodeClient, t.CodeClientIndex(), own),
                         editor::UniqueCode(probe, t.CP_CodeClient, own));
                QCOMPARE(editor::UniqueCode(probe, t.CP_AccesId, t.AccesIdIndex(), own),
                         editor::UniqueCode(probe, t.CP_AccesId, own));
            }
    }

    void keysIgnoreLetterCaseOnly_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("ascii") << "Code-12" << "cODE-12" << true;
        QTest::newRow("accents") << "Élève" << "éLÈVE" << true;
        QTest::newRow("kelvin sign") << "\u212A1" << "k1" << true;
        QTest::newRow("digits differ") << "C1" << "C2" << false;
        QTest::newRow("accent differs") << "e" << "é" << false;
    }
    void keysIgnoreLetterCaseOnly()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(a.compare(b, Qt::CaseInsensitive) == 0, same);
        QCOMPARE(cards::CodeIndex::KeyOf(a) == cards::CodeIndex::KeyOf(b), same);
    }
};

MEROVANT_TEST(TestCodeIndex)
#include "tst_codeindex.moc"
