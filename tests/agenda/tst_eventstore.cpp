// The events store and its file: reading, the text written back, saving only
// when something changed, and the changes the events window and the card
// deletion make to the four arrays.
#include "../cards/CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "agenda/EventStore.h"
#include "cards/CardTable.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using agenda::EventStore;

namespace {

const QDateTime kNow(QDate(2026, 1, 15), QTime(10, 30));

cards::CardTable cardsNamed(const QStringList& names)
{
    cards::CardTable t;
    for (const QString& n : names) {
        cardtest::CardValues v;
        v.nomFich = n;
        cardtest::appendCard(t, v);
    }
    return t;
}

QString settings(const QString& db) { return QDir(db).filePath(QStringLiteral("@@_Settings")); }
QString eventsFile(const QString& db) { return QDir(settings(db)).filePath(QStringLiteral("ListeEvenmts.txt")); }

bool writeEvents(const QString& db, const QByteArray& bytes)
{
    return QDir().mkpath(settings(db)) && cardtest::writeBytes(eventsFile(db), bytes);
}

QDateTime noon(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)); }

} // namespace

class TestEventStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { merovant_test::installTestPlatform(); }

    void readsLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("important");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("card");
        QTest::newRow("full line") << "+ \t 2024-03-05 12:00:00 \t Appeler \t Beta" << true << noon(2024, 3, 5)
                                   << "Appeler" << 1;
        QTest::newRow("unlinked") << "- \t 2024-03-05 12:00:00 \t Rien \t " << false << noon(2024, 3, 5) << "Rien"
                                  << -1;
        QTest::newRow("morning made noon") << "- \t 2024-03-05 08:30:00 \t x \t " << false << noon(2024, 3, 5) << "x"
                                           << -1;
        QTest::newRow("plus alone") << "+" << true << noon(2026, 1, 15) << "" << -1;
        QTest::newRow("plus and blank") << "+  \t 2024-03-05 12:00:00 \t x \t " << false << noon(2024, 3, 5) << "x"
                                        << -1;
        QTest::newRow("star") << "* \t 2024-03-05 12:00:00 \t x \t " << false << noon(2024, 3, 5) << "x" << -1;
        QTest::newRow("fifth field ignored") << "- \t 2024-03-05 12:00:00 \t x \t Alpha \t y" << false
                                             << noon(2024, 3, 5) << "x" << 0;
        QTest::newRow("first card of a name") << "- \t 2024-03-05 \t x \t Alpha" << false << noon(2024, 3, 5) << "x"
                                              << 0;
        QTest::newRow("long text whole")
            << "- \t 2024-03-05 12:00:00 \t " + QString(75, QLatin1Char('a')) + " \t " << false << noon(2024, 3, 5)
            << QString(75, QLatin1Char('a')) << -1;
        QTest::newRow("31 February") << "- \t 2024-02-31 12:00:00 \t x \t " << false << noon(2026, 1, 15) << "x"
                                     << -1;
        // An editor stripped the blank after the last separator.
        QTest::newRow("trailing TAB after the text") << "- \t 2024-03-05 12:00:00 \t note \t" << false
                                                     << noon(2024, 3, 5) << "note" << -1;
        QTest::newRow("trailing TAB after an empty text") << "+ \t 2024-03-05 12:00:00 \t  \t" << true
                                                          << noon(2024, 3, 5) << "" << -1;
        QTest::newRow("trailing TAB after the card") << "- \t 2024-03-05 12:00:00 \t x \t Beta \t" << false
                                                     << noon(2024, 3, 5) << "x" << 1;
    }
    void readsLines()
    {
        QFETCH(QString, line);
        cards::CardTable t = cardsNamed({"Alpha", "Beta", "Alpha"});
        EventStore s;
        QVERIFY(s.LireTexte(line + "\n", t, kNow).lostCards.isEmpty());
        // What the program writes of the line reads back the same.
        EventStore again;
        QVERIFY(again.LireTexte(s.TexteFichier(t), t, kNow).lostCards.isEmpty());
        for (const EventStore* read : {&s, &again}) {
            QCOMPARE(read->count(), 1);
            QVERIFY(read->lengthsEqual());
            QTEST(read->TbEvntChM.at(0), "important");
            QTEST(read->TbEvntDate.at(0), "date");
            QTEST(read->TbEvntTxt.at(0), "text");
            QTEST(int(read->TbEvntNoF.at(0)), "card");
        }
    }

    void blankAndEmptyLinesAreNoEvents()
    {
        EventStore s;
        cards::CardTable t;
        s.LireTexte("\n- \t 2024-03-05 12:00:00 \t a \t \n   \n\t\n- \t 2024-03-06 12:00:00 \t b \t \n\n", t, kNow);
        QCOMPARE(s.TbEvntTxt, QStringList({"a", "b"}));
    }

    // What the file holds comes back unchanged through a read and a build.
    void roundTrip()
    {
        const QString text = "+ \t 2024-03-05 12:00:00 \t Appeler \t Beta\n"
                             "- \t 2024-03-05 12:00:00 \t Même jour \t \n"
                             "- \t 2023-12-31 12:00:00 \t Fin d'année \t Alpha\n";
        cards::CardTable t = cardsNamed({"Alpha", "Beta"});
        EventStore s;
        s.LireTexte(text, t, kNow);
        QCOMPARE(s.TexteFichier(t), text);
        QVERIFY(!s.changed(t));
        // A renamed card is written under its new name.
        t.CP_NomFich[1] = "Beta SA";
        QCOMPARE(s.TexteFichier(t).section('\n', 0, 0), QString("+ \t 2024-03-05 12:00:00 \t Appeler \t Beta SA"));
    }

    // The user's file is not rewritten for what the program itself reads
    // differently: line ends, times of day, blank lines, dates it cannot read,
    // cards it does not find.
    void unchangedStoreIsNotRewritten_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("CRLF") << QByteArray("- \t 2024-03-05 12:00:00 \t a \t \r\n+ \t 2024-03-06 12:00:00 \t b \t \r\n");
        QTest::newRow("morning") << QByteArray("- \t 2024-03-05 08:30:00 \t a \t \n");
        QTest::newRow("blank lines") << QByteArray("\n- \t 2024-03-05 12:00:00 \t a \t \n  \n");
        QTest::newRow("bad date") << QByteArray("- \t 05/03/2024 \t a \t \n");
        QTest::newRow("lost card") << QByteArray("- \t 2024-03-05 12:00:00 \t a \t Disparue\n");
        QTest::newRow("no final LF") << QByteArray("- \t 2024-03-05 12:00:00 \t a \t ");
        QTest::newRow("single LF") << QByteArray("\n");
    }
    void unchangedStoreIsNotRewritten()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir db;
        QVERIFY(writeEvents(db.path(), file));
        cards::CardTable t = cardsNamed({"Alpha"});
        EventStore s;
        s.LireEvnts(db.path(), t, kNow);
        QCOMPARE(s.SauvEvnts(db.path(), t), EventStore::SaveResult::Unchanged);
        QCOMPARE(cardtest::readBytes(eventsFile(db.path())), file);
    }

    // A date that could not be read shows on the load day but goes back to the
    // file as it was; a lost card's name stays in its line. Once the user
    // changes the date, the new one is written.
    void unreadableDateAndLostCardAreKept()
    {
        QTemporaryDir db;
        QVERIFY(writeEvents(db.path(), "- \t 05/03/2024 \t a \t Disparue\n- \t  \t b \t \n"));
        cards::CardTable t = cardsNamed({"Alpha"});
        EventStore s;
        const agenda::EventsReadReport r = s.LireEvnts(db.path(), t, kNow);
        QCOMPARE(r.badDates.size(), 2);
        QCOMPARE(r.lostCards, QStringList({"Disparue"}));
        QVERIFY(agenda::ReadReportText(r).contains("05/03/2024"));
        QCOMPARE(s.TbEvntDate.at(0), noon(2026, 1, 15));
        QCOMPARE(s.TbEvntNoF.at(0), -1);
        s.SetImportant(1, true);
        QCOMPARE(s.SauvEvnts(db.path(), t), EventStore::SaveResult::Written);
        QCOMPARE(cardtest::readBytes(eventsFile(db.path())),
                 QByteArray("- \t 05/03/2024 \t a \t Disparue\n+ \t  \t b \t \n"));
        s.SetDate(0, noon(2024, 3, 5));
        QCOMPARE(s.TexteFichier(t).section('\n', 0, 0), QString("- \t 2024-03-05 12:00:00 \t a \t Disparue"));
    }

    void savesOnlyWhenChanged()
    {
        QTemporaryDir db;
        cards::CardTable t = cardsNamed({"Alpha", "Beta"});
        EventStore s;
        // No "@@_Settings", no file: nothing loaded, nothing written.
        const agenda::EventsReadReport r = s.LireEvnts(db.path(), t, kNow);
        QVERIFY(!r.fileFound && r.empty());
        QCOMPARE(s.SauvEvnts(db.path(), t), EventStore::SaveResult::Unchanged);
        QVERIFY(!QFileInfo::exists(settings(db.path())));
        // Adding one event creates the folder and the file.
        s.AjoutEvnt(QDateTime(QDate(2026, 2, 1), QTime(18, 45)), 1);
        QCOMPARE(s.SauvEvnts(db.path(), t), EventStore::SaveResult::Written);
        QCOMPARE(cardtest::readBytes(eventsFile(db.path())), QByteArray("- \t 2026-02-01 12:00:00 \t  \t Beta\n"));
        // Written once: the next save finds nothing new.
        QCOMPARE(s.SauvEvnts(db.path(), t), EventStore::SaveResult::Unchanged);
        // A change of letter case is a change.
        s.SetTexte(0, "rdv");
        QCOMPARE(s.SauvEvnts(db.path(), t), EventStore::SaveResult::Written);
        s.SetTexte(0, "RDV");
        QCOMPARE(s.SauvEvnts(db.path(), t), EventStore::SaveResult::Written);
        // Every event deleted: a file holding one LF, which reads as no event.
        s.SuppEvnt(0);
        QCOMPARE(s.SauvEvnts(db.path(), t), EventStore::SaveResult::Written);
        QCOMPARE(cardtest::readBytes(eventsFile(db.path())), QByteArray("\n"));
        EventStore again;
        again.LireEvnts(db.path(), t, kNow);
        QCOMPARE(again.count(), 0);
    }

    // A database without an events file, loaded after one with it, does not
    // get the first one's file at the next save.
    void reloadStartsFromTheNewDatabase()
    {
        QTemporaryDir first, second;
        QVERIFY(writeEvents(first.path(), "- \t 2024-03-05 12:00:00 \t a \t \n"));
        cards::CardTable t;
        EventStore s;
        s.LireEvnts(first.path(), t, kNow);
        s.clear();
        s.LireEvnts(second.path(), t, kNow);
        QCOMPARE(s.SauvEvnts(second.path(), t), EventStore::SaveResult::Unchanged);
        QVERIFY(!QFileInfo::exists(settings(second.path())));
    }

    // A failed write keeps the previous file and leaves the store changed, so
    // that the next save tries again.
    void failedWriteKeepsTheFile()
    {
        QTemporaryDir db;
        const QByteArray before("- \t 2024-03-05 12:00:00 \t a \t \n");
        QVERIFY(writeEvents(db.path(), before));
        cards::CardTable t;
        EventStore s;
        s.LireEvnts(db.path(), t, kNow);
        s.SetTexte(0, QString(50, QLatin1Char('b')));
        {
            merovant_test::FileSizeLimit limit(10);
            QCOMPARE(s.SauvEvnts(db.path(), t), EventStore::SaveResult::Failed);
        }
        QCOMPARE(cardtest::readBytes(eventsFile(db.path())), before);
        QVERIFY(s.changed(t));
        QCOMPARE(s.SauvEvnts(db.path(), t), EventStore::SaveResult::Written);
        // The database folder gone: nothing written, and the cause comes
        // back for the box the caller shows.
        QTemporaryDir gone;
        const QString missing = gone.path() + "/nowhere";
        s.SetTexte(0, "c");
        QString cause;
        QCOMPARE(s.SauvEvnts(missing, t, &cause), EventStore::SaveResult::Failed);
        QVERIFY2(cause.startsWith("Le dossier contenant la base de données n'est plus accessible"), qPrintable(cause));
        QVERIFY(!QFileInfo::exists(missing));
    }

    // A file that exists but cannot be read is never written over.
    void unreadableFileIsNotReplaced()
    {
        QTemporaryDir db;
        const char raw[] = "- \t 2024-03-05 12:00:00 \t a\0b \t \n";
        const QByteArray bytes(raw, sizeof(raw) - 1);
        QVERIFY(writeEvents(db.path(), bytes));
        cards::CardTable t;
        EventStore s;
        const agenda::EventsReadReport r = s.LireEvnts(db.path(), t, kNow);
        QVERIFY(r.unreadable);
        QVERIFY(!agenda::ReadReportText(r).isEmpty());
        s.AjoutEvnt(noon(2026, 2, 1), -1);
        QCOMPARE(s.SauvEvnts(db.path(), t), EventStore::SaveResult::Refused);
        QCOMPARE(cardtest::readBytes(eventsFile(db.path())), bytes);
    }

    void moreThan1000EventsLoadAndSaveWhole()
    {
        QString text;
        for (int i = 0; i < 1500; ++i)
            text += QStringLiteral("- \t 2024-03-05 12:00:00 \t e%1 \t \n").arg(i);
        cards::CardTable t;
        EventStore s;
        s.LireTexte(text, t, kNow);
        QCOMPARE(s.count(), 1500);
        QCOMPARE(s.TexteFichier(t), text);
    }

    // Adding, marking, retexting, re-dating and deleting, on the arrays.
    void editsKeepTheArraysParallel()
    {
        cards::CardTable t = cardsNamed({"Alpha", "Beta"});
        EventStore s;
        QCOMPARE(s.AjoutEvnt(QDateTime(QDate(2026, 3, 1), QTime(23, 59)), -1), 0);
        QCOMPARE(s.AjoutEvnt(noon(2026, 3, 20), 1), 1);
        QCOMPARE(s.AjoutEvnt(noon(2026, 5, 2), 0), 2);
        QCOMPARE(s.TbEvntDate.at(0), noon(2026, 3, 1));
        QCOMPARE(s.TbEvntChM, QList<bool>({false, false, false}));
        QCOMPARE(s.TbEvntTxt, QStringList({"", "", ""}));
        QCOMPARE(s.TbEvntNoF, QList<qint32>({-1, 1, 0}));

        s.SetImportant(1, true);
        QCOMPARE(s.TbEvntChM, QList<bool>({false, true, false}));
        // 75 characters with a TAB: the TAB goes, then the text is cut to 60.
        const QString typed = QString(30, QLatin1Char('a')) + "\t" + QString(44, QLatin1Char('b'));
        QCOMPARE(s.SetTexte(2, typed), QString(30, QLatin1Char('a')) + QString(30, QLatin1Char('b')));
        QCOMPARE(s.SetTexte(0, "a\nb\x01" "c"), QString("abc"));
        s.SetDate(2, QDateTime(QDate(2026, 4, 15), QTime(7, 0)));
        QCOMPARE(s.TbEvntDate.at(2), noon(2026, 4, 15));

        s.SuppEvnt(0);
        QVERIFY(s.lengthsEqual());
        QCOMPARE(s.TbEvntNoF, QList<qint32>({1, 0}));
        QCOMPARE(s.TbEvntChM, QList<bool>({true, false}));
        QCOMPARE(s.TbEvntDate, QList<QDateTime>({noon(2026, 3, 20), noon(2026, 4, 15)}));
        s.SuppEvnt(7); // no such event: nothing happens
        QCOMPARE(s.count(), 2);
    }

    // A card leaving the table takes its events; later cards' links move down
    // and still name their own cards.
    void cardDeletionRenumbersLinks()
    {
        cards::CardTable t = cardsNamed({"Alpha", "Beta", "Gamma"});
        EventStore s;
        s.LireTexte("- \t 2024-01-01 12:00:00 \t a \t Beta\n"
                    "- \t 2024-01-02 12:00:00 \t b \t Gamma\n"
                    "- \t 2024-01-03 12:00:00 \t c \t \n"
                    "- \t 2024-01-04 12:00:00 \t d \t Beta\n"
                    "- \t 2024-01-05 12:00:00 \t e \t Alpha\n",
                    t, kNow);
        QCOMPARE(s.SuppFiche(1), 2);
        QCOMPARE(s.TbEvntTxt, QStringList({"b", "c", "e"}));
        QCOMPARE(s.TbEvntNoF, QList<qint32>({1, -1, 0}));
        t.CP_NomFich.removeAt(1);
        --t.FinFiches;
        QCOMPARE(s.TexteFichier(t), QString("- \t 2024-01-02 12:00:00 \t b \t Gamma\n"
                                            "- \t 2024-01-03 12:00:00 \t c \t \n"
                                            "- \t 2024-01-05 12:00:00 \t e \t Alpha\n"));
    }

    void sqlDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("read");
        QTest::newRow("full") << "2024-03-05 12:00:00" << noon(2024, 3, 5);
        QTest::newRow("day only") << "2024-03-05" << noon(2024, 3, 5);
        QTest::newRow("hour minute") << "2024-03-05 08:30" << QDateTime(QDate(2024, 3, 5), QTime(8, 30));
        QTest::newRow("29 February") << "2024-02-29 12:00:00" << noon(2024, 2, 29);
        QTest::newRow("no such day") << "2023-02-29 12:00:00" << QDateTime();
        QTest::newRow("hour 25") << "2024-03-05 25:00:00" << QDateTime();
        QTest::newRow("day first") << "05-03-2024" << QDateTime();
        QTest::newRow("trailing text") << "2024-03-05x" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void sqlDates()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, read);
        QCOMPARE(agenda::ReadSqlDate(text), read);
        if (read.isValid())
            QCOMPARE(agenda::SqlDateTime(agenda::NoonOf(read)), text.left(10) + " 12:00:00");
    }
};

MEROVANT_TEST(TestEventStore)
#include "tst_eventstore.moc"
