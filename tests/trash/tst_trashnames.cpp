// The names of the trash: the stamp of a deletion, reading a trash name back,
// what a restore takes from the chosen file's name and the free name search.
#include "TestRegistry.h"
#include "trash/TrashNames.h"

#include <QSet>
#include <QTest>

using namespace trash;

class TestTrashNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stamp_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("morning") << QDateTime(QDate(2025, 3, 7), QTime(9, 5, 41)) << " ##2025-03-07 09'05'41";
        QTest::newRow("midnight") << QDateTime(QDate(2024, 12, 31), QTime(0, 0, 0)) << " ##2024-12-31 00'00'00";
        QTest::newRow("evening") << QDateTime(QDate(2026, 1, 2), QTime(23, 59, 59)) << " ##2026-01-02 23'59'59";
    }
    void stamp()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, stamp);
        QCOMPARE(TrashStamp(when), stamp);
        QCOMPARE(TrashStamp(when).size(), 22);
        QCOMPARE(NomFichCorb("Garage du Centre", stamp), "Garage du Centre" + stamp + ".txt");
        QCOMPARE(NomFichCorb("Garage du Centre_$", stamp), "Garage du Centre_$" + stamp + ".txt");
    }

    void readTrashName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("base");
        QTest::newRow("card") << "Garage du Centre ##2025-03-07 09'05'41.txt" << true << "Garage du Centre";
        QTest::newRow("revenue") << "Garage_$ ##2025-03-07 09'05'41.txt" << true << "Garage_$";
        QTest::newRow("one character") << "A ##2025-03-07 09'05'41.txt" << true << "A";
        QTest::newRow("card name holding the mark") << "Garage ##2 ##2025-03-07 09'05'41.txt" << true << "Garage ##2";
        QTest::newRow("capital extension") << "B ##2025-03-07 09'05'41.TXT" << true << "B";
        QTest::newRow("no stamp") << "Garage du Centre.txt" << false << "";
        QTest::newRow("stamp misplaced") << "Garage ##2025-03-07 09'05'4.txt" << false << "";
        QTest::newRow("other extension") << "Garage ##2025-03-07 09'05'41.doc" << false << "";
        QTest::newRow("hidden") << ". ##2025-03-07 09'05'41.txt" << false << "";
        QTest::newRow("stamp alone") << " ##2025-03-07 09'05'41.txt" << false << "";
    }
    void readTrashName()
    {
        QFETCH(QString, file);
        QFETCH(bool, valid);
        QFETCH(QString, base);
        const TrashFileName r = ReadTrashFileName(file);
        QCOMPARE(r.valid, valid);
        QCOMPARE(r.base, base);
    }

    void restorable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "Garage du Centre" << true;
        QTest::newRow("one letter") << "A" << true;
        QTest::newRow("slash") << "Garage/Centre" << false;
        QTest::newRow("up") << "../Centre" << false;
        QTest::newRow("dots inside") << "Garage..Centre" << false;
        QTest::newRow("leading dot") << ".Garage" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "  " << false;
        QTest::newRow("line end") << "Garage\nCentre" << false;
    }
    void restorable()
    {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        QCOMPARE(RestorableName(name), ok);
    }

    // The rows of the name table, each with what lies beside the chosen file.
    void plan_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("beside");
        QTest::addColumn<QString>("chiAff");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("revenue");
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("alone");
        const QString s = " ##2025-03-07 09'05'41";
        QTest::newRow("trashed card with its revenue")
            << "Garage" + s + ".txt" << QStringList{"Garage_$" + s + ".txt"} << "" << "Garage" + s + ".txt"
            << "Garage_$" + s + ".txt" << "Garage" << false;
        QTest::newRow("trashed card alone") << "Garage" + s + ".txt" << QStringList{} << "" << "Garage" + s + ".txt"
                                            << "" << "Garage" << false;
        QTest::newRow("trashed revenue chosen, its card beside")
            << "Garage_$" + s + ".txt" << QStringList{"Garage" + s + ".txt"} << "" << "Garage" + s + ".txt"
            << "Garage_$" + s + ".txt" << "Garage" << false;
        QTest::newRow("trashed revenue whose card is gone is no card")
            << "Prix_$" + s + ".txt" << QStringList{} << "" << "" << "Prix_$" + s + ".txt" << "Prix" << true;
        QTest::newRow("trashed card whose name ends with _$, marked by its deletion")
            << "Prix_$" + s + ".txt" << QStringList{".Prix_$" + s + ".fiche", "Prix_$_$" + s + ".txt"} << ""
            << "Prix_$" + s + ".txt" << "Prix_$_$" + s + ".txt" << "Prix_$" << false;
        QTest::newRow("revenue of another deletion is not taken")
            << "Garage_$" + s + ".txt" << QStringList{"Garage ##2025-03-07 09'05'42.txt"} << "" << ""
            << "Garage_$" + s + ".txt" << "Garage" << true;
        QTest::newRow("card name holding the mark")
            << "Garage ##2" + s + ".txt" << QStringList{"Garage ##2_$" + s + ".txt", "Garage_$ ##2" + s + ".txt"}
            << "" << "Garage ##2" + s + ".txt" << "Garage ##2_$" + s + ".txt" << "Garage ##2" << false;
        QTest::newRow("revenue of a card name holding the mark")
            << "Garage ##2_$" + s + ".txt" << QStringList{"Garage ##2" + s + ".txt"} << ""
            << "Garage ##2" + s + ".txt" << "Garage ##2_$" + s + ".txt" << "Garage ##2" << false;
        QTest::newRow("mark without a stamp is part of the name")
            << "Garage ##2.txt" << QStringList{"Garage ##2_$.txt"} << "" << "Garage ##2.txt" << "Garage ##2_$.txt"
            << "Garage ##2" << false;
        QTest::newRow("plain revenue chosen, card beside")
            << "Garage_$.txt" << QStringList{"Garage.txt"} << "" << "Garage.txt" << "Garage_$.txt" << "Garage"
            << false;
        QTest::newRow("plain card with revenue beside")
            << "Garage.txt" << QStringList{"Garage_$.txt"} << "" << "Garage.txt" << "Garage_$.txt" << "Garage" << false;
        QTest::newRow("plain card alone") << "Garage.txt" << QStringList{} << "" << "Garage.txt" << "" << "Garage"
                                          << false;
        QTest::newRow("revenue of a backup's @@_ChiAff wins")
            << "Garage" + s + ".txt" << QStringList{"Garage_$" + s + ".txt"} << "/b/@@_ChiAff/Garage ##x_$.txt"
            << "Garage" + s + ".txt" << "/b/@@_ChiAff/Garage ##x_$.txt" << "Garage" + s << false;
    }
    void plan()
    {
        QFETCH(QString, chosen);
        QFETCH(QStringList, beside);
        QFETCH(QString, chiAff);
        QFETCH(QString, card);
        QFETCH(QString, revenue);
        QFETCH(QString, base);
        QFETCH(bool, alone);
        const QSet<QString> there(beside.begin(), beside.end());
        const RestorePlan p =
            PlanRestore(chosen, chosen.chopped(4), chiAff, [&](const QString& n) { return there.contains(n); });
        QCOMPARE(p.cardFile, card);
        QCOMPARE(p.revenueFile, revenue);
        QCOMPARE(p.base, base);
        QCOMPARE(p.revenueAlone, alone);
    }

    void freeName()
    {
        QSet<QString> taken{"Garage", "Garage ~1", "Garage ~3"};
        const auto isTaken = [&](const QString& n) { return taken.contains(n); };
        QCOMPARE(FreeCardName("Autre", isTaken), QString("Autre"));
        QCOMPARE(FreeCardName("Garage", isTaken), QString("Garage ~2"));
        QCOMPARE(FreeCardName("X", [](const QString&) { return true; }), QString());
    }
};

MEROVANT_TEST(TestTrashNames)
#include "tst_trashnames.moc"
