// The names of the trash: the stamp of a deletion, reading a trash name back,
// what a restore takes from the chosen file's name and the free name search.
#include "TestRegistry.h"
#include "cards/CardFileText.h"
#include "cards/CardReader.h"
#include "trash/TrashNames.h"

#include <QSet>
#include <QTest>

using namespace trash;

namespace {

// A card's file as the program writes it, and a revenue table.
QByteArray cardText()
{
    cards::ParsedCard card;
    card.codeClient = QStringLiteral("P1");
    return cards::CardFileTextOf(card).toUtf8();
}
const QByteArray kTableText("2025-2\t1 234\t5\nVentes\t1 234\t5\nAchats\t-3\t");

} // namespace

class TestTrashNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a moment with its expected stamp: a blank, two '#', the date as
    // year-month-day, a blank, then the time with apostrophes where colons would stand, every
    // field zero-padded. For example, 9:05:41 on 7 March 2025 gives " ##2025-03-07 09'05'41".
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
        // The length stays 22 for every moment: 3 for " ##", 10 for the date, 1 for the blank and
        // 8 for the time. That fixed width is what the trash-name reader counts back from the
        // extension.
        QCOMPARE(TrashStamp(when).size(), 22);
        // NomFichCorb puts the stamp and ".txt" after the name as given. The second check shows a
        // revenue name keeps its "_$" in front of the stamp.
        QCOMPARE(NomFichCorb("Garage du Centre", stamp), "Garage du Centre" + stamp + ".txt");
        QCOMPARE(NomFichCorb("Garage du Centre_$", stamp), "Garage du Centre_$" + stamp + ".txt");
    }

    void readTrashName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("base");
        // In a valid row the base is whatever stands before the last 22 characters and the
        // extension.
        QTest::newRow("card") << "Garage du Centre ##2025-03-07 09'05'41.txt" << true << "Garage du Centre";
        QTest::newRow("revenue") << "Garage_$ ##2025-03-07 09'05'41.txt" << true << "Garage_$";
        QTest::newRow("one character") << "A ##2025-03-07 09'05'41.txt" << true << "A";
        // Only the stamp just before the extension is taken, so an earlier " ##2" stays in the
        // base.
        QTest::newRow("card name holding the mark") << "Garage ##2 ##2025-03-07 09'05'41.txt" << true << "Garage ##2";
        // The ".txt" extension is matched without regard to letter case.
        QTest::newRow("capital extension") << "B ##2025-03-07 09'05'41.TXT" << true << "B";
        QTest::newRow("no stamp") << "Garage du Centre.txt" << false << "";
        // With one digit missing from the seconds, the 22 characters before ".txt" no longer form
        // a stamp.
        QTest::newRow("stamp misplaced") << "Garage ##2025-03-07 09'05'4.txt" << false << "";
        QTest::newRow("other extension") << "Garage ##2025-03-07 09'05'41.doc" << false << "";
        // A base of "." alone, or an empty base as in the next row, makes the name invalid even
        // though the stamp is well formed.
        QTest::newRow("hidden") << ". ##2025-03-07 09'05'41.txt" << false << "";
        QTest::newRow("stamp alone") << " ##2025-03-07 09'05'41.txt" << false << "";
    }
    void readTrashName()
    {
        QFETCH(QString, file);
        QFETCH(bool, valid);
        QFETCH(QString, base);
        // ReadTrashFileName returns the verdict and the base together. In every invalid row the
        // base is expected to be empty.
        const TrashFileName r = ReadTrashFileName(file);
        QCOMPARE(r.valid, valid);
        QCOMPARE(r.base, base);
    }

    void restorable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        // RestorableName accepts only a name that can stand as one file in the folder. It refuses
        // a path separator, "..", a leading dot, an empty or blank name and a line end.
        QTest::newRow("plain") << "Garage du Centre" << true;
        QTest::newRow("one letter") << "A" << true;
        QTest::newRow("slash") << "Garage/Centre" << false;
        QTest::newRow("up") << "../Centre" << false;
        // Two dots are refused even in the middle of a name with no separator.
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

    // A card file is told from a revenue table by its text.
    void textIsCard_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("card");
        // The program's own card text is built once, and rows below reshape it.
        const QByteArray card = cardText();
        QTest::newRow("card written by the program") << card << true;
        // Windows-style line ends do not stop the text being read as a card.
        QTest::newRow("card with CR LF line ends") << QByteArray(card).replace("\n", "\r\n") << true;
        QTest::newRow("header lines alone") << QByteArray("Code Client : \t C-0042\nType : \t Cl") << true;
        QTest::newRow("header without blanks") << QByteArray("Code Client :\tC-0042") << true;
        // This drops everything up to the first line end, so the header line is gone. The
        // remaining sections must still read as a card.
        QTest::newRow("sections without the header") << card.mid(card.indexOf('\n') + 1) << true;
        QTest::newRow("revenue table") << kTableText << false;
        QTest::newRow("table line alone") << QByteArray("x\t1\n") << false;
        // The label without its " :" separator is taken as a table designation.
        QTest::newRow("designation like the label") << QByteArray("Code Client\t12\n") << false;
        // The label with its separator but nothing after it is no card either.
        QTest::newRow("label without a value") << QByteArray("Code Client :\n") << false;
        // A table row whose designation is a run of 13 '=' signs still counts as a table.
        QTest::newRow("designation of 13 =") << QByteArray("2025-1\t5\n=============\t5") << false;
        // Empty text is never a card.
        QTest::newRow("empty") << QByteArray() << false;
    }
    void textIsCard()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, card);
        QCOMPARE(TextIsCard(text), card);
    }

    // The rows of the name table, each with what lies beside the chosen file.
    void plan_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("beside");
        QTest::addColumn<QStringList>("cardTexts"); // the files beside whose text is a card's; the others hold tables
        QTest::addColumn<QString>("chiAff");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("revenue");
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("alone");
        // One deletion's stamp, shared by the files trashed together. A row that changes even its
        // last second stands for another deletion.
        const QString s = " ##2025-03-07 09'05'41";
        // The card chosen, with the revenue of the same stamp beside it: both are restored
        // together and the base loses the stamp.
        QTest::newRow("trashed card with its revenue")
            << "Garage" + s + ".txt" << QStringList{"Garage_$" + s + ".txt"} << QStringList{} << "" << "Garage" + s + ".txt"
            << "Garage_$" + s + ".txt" << "Garage" << false;
        QTest::newRow("trashed card alone") << "Garage" + s + ".txt" << QStringList{} << QStringList{} << "" << "Garage" + s + ".txt"
                                            << "" << "Garage" << false;
        QTest::newRow("trashed revenue chosen, its card beside")
            << "Garage_$" + s + ".txt" << QStringList{"Garage" + s + ".txt"} << QStringList{} << "" << "Garage" + s + ".txt"
            << "Garage_$" + s + ".txt" << "Garage" << false;
        // A "_$" file with no card of the same stamp beside it is restored as a revenue alone. Its
        // base drops the "_$".
        QTest::newRow("trashed revenue whose card is gone is no card")
            << "Prix_$" + s + ".txt" << QStringList{} << QStringList{} << "" << "" << "Prix_$" + s + ".txt" << "Prix" << true;
        // The hidden file "." + chosen stem + ".fiche" beside the chosen "_$" file makes it the
        // card. Its revenue is then the name carrying a second "_$", and the base keeps one "_$".
        QTest::newRow("trashed card whose name ends with _$, marked by its deletion")
            << "Prix_$" + s + ".txt" << QStringList{".Prix_$" + s + ".fiche", "Prix_$_$" + s + ".txt"} << QStringList{} << ""
            << "Prix_$" + s + ".txt" << "Prix_$_$" + s + ".txt" << "Prix_$" << false;
        // The file beside differs by one second in its stamp, so it is not taken as the card.
        QTest::newRow("revenue of another deletion is not taken")
            << "Garage_$" + s + ".txt" << QStringList{"Garage ##2025-03-07 09'05'42.txt"} << QStringList{} << "" << ""
            << "Garage_$" + s + ".txt" << "Garage" << true;
        // Of the two names beside, only the one with "_$" right after the whole base "Garage ##2"
        // and before the stamp is this card's revenue.
        QTest::newRow("card name holding the mark")
            << "Garage ##2" + s + ".txt" << QStringList{"Garage ##2_$" + s + ".txt", "Garage_$ ##2" + s + ".txt"} << QStringList{}
            << "" << "Garage ##2" + s + ".txt" << "Garage ##2_$" + s + ".txt" << "Garage ##2" << false;
        QTest::newRow("revenue of a card name holding the mark")
            << "Garage ##2_$" + s + ".txt" << QStringList{"Garage ##2" + s + ".txt"} << QStringList{} << ""
            << "Garage ##2" + s + ".txt" << "Garage ##2_$" + s + ".txt" << "Garage ##2" << false;
        // Without a trailing stamp, " ##2" is simply part of the name. The plain-file rules apply
        // to the full name.
        QTest::newRow("mark without a stamp is part of the name")
            << "Garage ##2.txt" << QStringList{"Garage ##2_$.txt"} << QStringList{} << "" << "Garage ##2.txt" << "Garage ##2_$.txt"
            << "Garage ##2" << false;
        QTest::newRow("plain revenue chosen, card beside")
            << "Garage_$.txt" << QStringList{"Garage.txt"} << QStringList{} << "" << "Garage.txt" << "Garage_$.txt" << "Garage"
            << false;
        QTest::newRow("plain card with revenue beside")
            << "Garage.txt" << QStringList{"Garage_$.txt"} << QStringList{} << "" << "Garage.txt" << "Garage_$.txt" << "Garage" << false;
        QTest::newRow("plain card alone") << "Garage.txt" << QStringList{} << QStringList{} << "" << "Garage.txt" << "" << "Garage"
                                          << false;
        // The "Prix_$" beside it is itself marked as a card by its ".fiche" file. So it is not
        // taken as Prix's revenue: no revenue file is paired, yet it is not counted as a revenue
        // alone.
        QTest::newRow("card deleted with a card named like its table")
            << "Prix" + s + ".txt" << QStringList{"Prix_$" + s + ".txt", ".Prix_$" + s + ".fiche"} << QStringList{}
            << "" << "Prix" + s + ".txt" << "" << "Prix" << false;
        // With no ".fiche" marker, the text of "Prix_$" reading as a card has the same effect as
        // the marker.
        QTest::newRow("card deleted with a card named like its table, trashed before the marks")
            << "Prix" + s + ".txt" << QStringList{"Prix_$" + s + ".txt"} << QStringList{"Prix_$" + s + ".txt"} << ""
            << "Prix" + s + ".txt" << "" << "Prix" << false;
        // The chosen "_$" file whose text is a card's is restored as a card. Its base keeps the
        // "_$".
        QTest::newRow("card named like a table, trashed before the marks")
            << "Prix_$" + s + ".txt" << QStringList{} << QStringList{"Prix_$" + s + ".txt"} << ""
            << "Prix_$" + s + ".txt" << "" << "Prix_$" << false;
        QTest::newRow("card named like a table, trashed before the marks with Prix")
            << "Prix_$" + s + ".txt" << QStringList{"Prix" + s + ".txt"} << QStringList{"Prix_$" + s + ".txt"} << ""
            << "Prix_$" + s + ".txt" << "" << "Prix_$" << false;
        // The card this table would belong to, "A_$", is itself a table by its text. So no card is
        // restored, and the revenue comes back alone under base "A_$".
        QTest::newRow("table whose card would be a table")
            << "A_$_$" + s + ".txt" << QStringList{"A_$" + s + ".txt"} << QStringList{} << "" << ""
            << "A_$_$" + s + ".txt" << "A_$" << true;
        QTest::newRow("plain card named like a table, card beside")
            << "Prix_$.txt" << QStringList{"Prix.txt"} << QStringList{"Prix_$.txt"} << "" << "Prix_$.txt" << ""
            << "Prix_$" << false;
        QTest::newRow("plain card, a card named like its table beside")
            << "Prix.txt" << QStringList{"Prix_$.txt"} << QStringList{"Prix_$.txt"} << "" << "Prix.txt" << ""
            << "Prix" << false;
        // A revenue path from the backup folder replaces the revenue found beside the card. In
        // this case the base keeps the stamp.
        QTest::newRow("revenue of a backup's @@_ChiAff wins")
            << "Garage" + s + ".txt" << QStringList{"Garage_$" + s + ".txt"} << QStringList{} << "/b/@@_ChiAff/Garage ##x_$.txt"
            << "Garage" + s + ".txt" << "/b/@@_ChiAff/Garage ##x_$.txt" << "Garage" + s << false;
    }
    void plan()
    {
        QFETCH(QString, chosen);
        QFETCH(QStringList, beside);
        QFETCH(QStringList, cardTexts);
        QFETCH(QString, chiAff);
        QFETCH(QString, card);
        QFETCH(QString, revenue);
        QFETCH(QString, base);
        QFETCH(bool, alone);
        const QSet<QString> there(beside.begin(), beside.end());
        const QSet<QString> cards(cardTexts.begin(), cardTexts.end());
        // The first callback tells whether a name exists: the chosen file always does, plus the
        // names beside it. The second gives a name's text: a card's for the names in cardTexts,
        // the revenue table for all others, the chosen file included.
        const Beside look{[&](const QString& n) { return n == chosen || there.contains(n); },
                          [&](const QString& n) { return cards.contains(n) ? cardText() : kTableText; }};
        // chopped(4) passes the chosen name without ".txt", which every row's chosen name ends
        // with.
        const RestorePlan p = PlanRestore(chosen, chosen.chopped(4), chiAff, look);
        QCOMPARE(p.cardFile, card);
        QCOMPARE(p.revenueFile, revenue);
        QCOMPARE(p.base, base);
        QCOMPARE(p.revenueAlone, alone);
    }

    void freeName()
    {
        // "Garage ~2" is left out of the taken set, so the search has a gap to find.
        QSet<QString> taken{"Garage", "Garage ~1", "Garage ~3"};
        const auto isTaken = [&](const QString& n) { return taken.contains(n); };
        QCOMPARE(FreeCardName("Autre", isTaken), QString("Autre"));
        // FreeCardName tries the base, then "base ~n" counting up from 1, and returns the first
        // free name. Here "Garage" and "Garage ~1" are taken and "Garage ~2" is free, so "Garage
        // ~3" being taken never matters.
        QCOMPARE(FreeCardName("Garage", isTaken), QString("Garage ~2"));
        // When every candidate is taken, the search gives up with an empty string rather than
        // running on.
        QCOMPARE(FreeCardName("X", [](const QString&) { return true; }), QString());
    }

    // Which names the free-name search can have given a card of Base: the
    // restore looks for its earlier card among them only.
    void freeNameNumber_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        // FreeNameNumber gives 0 for the base itself and n for "base ~n", both matched without
        // regard to letter case. It gives -1 for anything else.
        QTest::newRow("the base") << "Garage" << 0;
        QTest::newRow("the base, other letter case") << "GARAGE" << 0;
        QTest::newRow("first number") << "Garage ~1" << 1;
        QTest::newRow("other letter case") << "garage ~12" << 12;
        // 9999 is the highest number accepted. "~10000" in the next row is refused.
        QTest::newRow("last number") << "Garage ~9999" << 9999;
        QTest::newRow("beyond the last") << "Garage ~10000" << -1;
        // A number must run 1 to 9999 and be written plainly: no zero, leading zero, sign, blank
        // or trailing text.
        QTest::newRow("zero") << "Garage ~0" << -1;
        QTest::newRow("leading zero") << "Garage ~01" << -1;
        QTest::newRow("sign") << "Garage ~+1" << -1;
        QTest::newRow("blank before the number") << "Garage ~ 1" << -1;
        QTest::newRow("text after the number") << "Garage ~1b" << -1;
        QTest::newRow("no number") << "Garage ~" << -1;
        QTest::newRow("another base") << "Garages ~1" << -1;
        // Only one " ~n" may follow the base.
        QTest::newRow("the base numbered twice") << "Garage ~1 ~1" << -1;
    }
    void freeNameNumber()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        QCOMPARE(FreeNameNumber("Garage", name), number);
    }
};

MEROVANT_TEST(TestTrashNames)
#include "tst_trashnames.moc"
