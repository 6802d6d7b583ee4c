// The text of the deleted-cards window: its exact layout read from a trash
// folder, the blocks a selection points at, erasing a block, and the search.
#include "TestRegistry.h"
#include "trash/DeletedCardsText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace trash;

namespace {

// Each separator line is 52 equals signs, and the full separator is three of them joined by line
// feeds, 158 characters in all; the window's text opens each block with it and ends with it.
const QString kLine = QString(52, QLatin1Char('='));
const QString kSep = kLine + "\n" + kLine + "\n" + kLine;

// Fails when the open, a short write or the flush fails, so QVERIFY stops the test before reading.
// The modification time is set last, and the newest-first order the expected text checks agrees
// with these times.
bool writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
        return false;
    return f.setFileTime(modified, QFileDevice::FileModificationTime);
}

// Fixed times, so the order and the expected text do not depend on the clock.
QDateTime at(int hour) { return QDateTime(QDate(2025, 3, 7), QTime(hour, 0)); }

} // namespace

class TestDeletedCardsText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Newest first, final line feeds dropped, revenue files beside their card,
    // hidden files, links and other names left out; a card named with one
    // letter is shown, and a revenue file alone as its card's revenue table.
    void textFromATrashFolder()
    {
        QTemporaryDir tmp;
        const QString t = tmp.path();
        // The three trailing line feeds are dropped: the expected text keeps "Alpha text\nline 2"
        // only.
        QVERIFY(writeFile(t + "/Alpha ##2025-03-07 09'00'00.txt", "Alpha text\nline 2\n\n\n", at(9)));
        // Its card is in the folder, so it does not show as a block of its own.
        QVERIFY(writeFile(t + "/Alpha_$ ##2025-03-07 09'00'00.txt", "2024\t1\n", at(9)));
        QVERIFY(writeFile(t + "/B ##2025-03-07 11'00'00.txt", "", at(11)));
        // The .TXT extension is matched in any letter case; with no card "Prix" beside it, it is
        // shown under the revenue-table heading.
        QVERIFY(writeFile(t + "/Prix_$ ##2025-03-07 10'00'00.TXT", "prix", at(10)));
        // None of these five entries becomes a block: hidden name, no stamp, other extension,
        // link, folder.
        QVERIFY(writeFile(t + "/.Cache ##2025-03-07 10'00'00.txt", "x", at(12)));
        QVERIFY(writeFile(t + "/Notes.txt", "x", at(12)));
        QVERIFY(writeFile(t + "/Gamma ##2025-03-07 12'00'00.doc", "x", at(12)));
        QVERIFY(QFile::link(t + "/Alpha ##2025-03-07 09'00'00.txt", t + "/Lien ##2025-03-07 13'00'00.txt"));
        QVERIFY(QDir(t).mkdir("Dossier ##2025-03-07 13'00'00.txt"));

        const DeletedCardsText d = ReadDeletedCards(t);
        // Each block is the separator, a line feed, the name line, the text, and a line feed; the
        // empty card B therefore leaves an empty line.
        const QString expected = kSep + "\nB ##2025-03-07 11'00'00.txt\n\n" +        //
                                 kSep + "\nPrix_$ ##2025-03-07 10'00'00.TXT\n" +
                                 "Tableau de chiffre d'affaires seul de la fiche “Prix” :\nprix\n" + //
                                 kSep + "\nAlpha ##2025-03-07 09'00'00.txt\nAlpha text\nline 2\n" + //
                                 kSep + "\n";
        QCOMPARE(d.text(), expected);
        QCOMPARE(d.blocks().size(), 3);
        QCOMPARE(d.blocks().at(2).name, QString("Alpha ##2025-03-07 09'00'00.txt"));
    }

    void emptyOrMissingTrashShowsTheSeparatorAlone()
    {
        QTemporaryDir tmp;
        QCOMPARE(ReadDeletedCards(tmp.path()).text(), kSep + "\n");
        // An empty path reads like an empty folder.
        QCOMPARE(ReadDeletedCards(QString()).text(), kSep + "\n");
    }

    void blockAtSelection_data()
    {
        QTest::addColumn<QString>("mark");   // the selection starts at this text's first character
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("block");
        QTest::newRow("first name line") << "Un ##" << 3 << 0;
        QTest::newRow("first card text") << "texte un" << 2 << 0;
        QTest::newRow("second card text") << "texte deux" << 5 << 1;
        // A selection of length 0 points at no block.
        QTest::newRow("bare caret") << "texte deux" << 0 << -1;
        // A selection that runs past its block still counts for the block it starts in.
        QTest::newRow("running into the next block") << "texte un" << 200 << 0;
    }
    void blockAtSelection()
    {
        QFETCH(QString, mark);
        QFETCH(int, length);
        QFETCH(int, block);
        DeletedCardsText d;
        d.prepend("Deux ##2025-03-07 09'00'00.txt", "texte deux");
        // prepend puts the card on top, so "Un" is block 0 and "Deux" is block 1.
        d.prepend("Un ##2025-03-07 10'00'00.txt", "texte un\n");
        QCOMPARE(d.blockAt(d.text().indexOf(mark), length), block);
    }

    void separatorsPointAtNoBlock()
    {
        DeletedCardsText d;
        d.prepend("Un ##2025-03-07 10'00'00.txt", "texte un");
        // The search starts from 1 so that it skips the separator at 0.
        const qsizetype second = d.text().indexOf(kSep, 1);
        // 60 falls on the second line of the first separator; the last position is the final line
        // feed.
        for (qsizetype p : {qsizetype(0), qsizetype(60), kSep.size() - 1, second, second + 100,
                            d.text().size() - 1})
            QCOMPARE(d.blockAt(p, 1), -1);
    }

    // Notes that hold the separator do not make a block of their own.
    void forgedSeparatorInACardIsText()
    {
        DeletedCardsText d;
        // The note holds the separator followed by a name line, laid out like a real block.
        d.prepend("Vrai ##2025-03-07 09'00'00.txt", "a\n" + kSep + "\nFaux ##2025-03-07 09'00'00.txt\nb");
        QCOMPARE(d.blocks().size(), 1);
        QCOMPARE(d.blockAt(d.text().indexOf("Faux"), 4), 0);
        QCOMPARE(d.blockNamed("Faux ##2025-03-07 09'00'00.txt"), -1);
    }

    void erasingBlocks()
    {
        DeletedCardsText d;
        d.prepend("C ##2025-03-07 08'00'00.txt", "c");
        d.prepend("B ##2025-03-07 09'00'00.txt", "b");
        d.prepend("A ##2025-03-07 10'00'00.txt", "a");
        // The name is matched in any letter case, extension included, so this finds B, block 1.
        d.erase(d.blockNamed("b ##2025-03-07 09'00'00.TXT"));
        QCOMPARE(d.text(), kSep + "\nA ##2025-03-07 10'00'00.txt\na\n" + kSep + "\nC ##2025-03-07 08'00'00.txt\nc\n" +
                               kSep + "\n");
        // After B was erased, C moved up to index 1.
        d.erase(1);
        QCOMPARE(d.text(), kSep + "\nA ##2025-03-07 10'00'00.txt\na\n" + kSep + "\n");
        // blockAt still maps positions after the text has shrunk.
        QCOMPARE(d.blockAt(d.text().indexOf("a\n"), 1), 0);
        d.erase(0);
        QCOMPARE(d.text(), kSep + "\n");
    }

    void searchIgnoresCaseAndAccents_data()
    {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("found"); // the text selected; "" when nothing
        QTest::newRow("small finds capitals") << "hotel" << 0 << "HÔTEL";
        QTest::newRow("capitals find small") << "HÉLÈNE" << 0 << "hélène";
        QTest::newRow("ligature") << "oeuvre" << 0 << "Œuvre";
        QTest::newRow("after the first") << "hotel" << 2 << "hôtel";
        // The search starts 80 characters past the first separator, beyond the last "hôtel"; find
        // does not wrap.
        QTest::newRow("none after") << "œuvre" << 80 << "";
        QTest::newRow("nowhere") << "garage" << 0 << "";
    }
    void searchIgnoresCaseAndAccents()
    {
        QFETCH(QString, needle);
        QFETCH(int, from);
        QFETCH(QString, found);
        DeletedCardsText d;
        // 𝄞 takes two UTF-16 units before "hôtel", so at and length must be counted in QString
        // positions.
        d.prepend("X ##2025-03-07 10'00'00.txt", "HÔTEL de la gare\nŒuvre d'hélène 𝄞 à l'hôtel");
        qsizetype at = -1, length = 0;
        // Below 10, from counts from "HÔTEL"; otherwise it counts from just after the first
        // separator.
        const int start = from < 10 ? d.text().indexOf("HÔTEL") + from : from + int(kSep.size());
        const bool ok = d.find(needle, start, &at, &length);
        QCOMPARE(ok, !found.isEmpty());
        if (ok)
            QCOMPARE(d.text().mid(at, length), found);
    }
};

MEROVANT_TEST(TestDeletedCardsText)
#include "tst_deletedtext.moc"
