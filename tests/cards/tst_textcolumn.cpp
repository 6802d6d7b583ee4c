// The notes and reports kept in UTF-8: what goes in as a QString or as a
// card file's bytes comes out the same, and the folded search text made
// straight from the bytes is the one the decoded text folds to.
#include "CardFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "cards/SearchText.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray folded(const cards::CardTable& t, qint32 n, int part)
{
    // SearchTextOf is called on a non-const table, so the const reference is cast away here.
    cards::CardTable& table = const_cast<cards::CardTable&>(t);
    const std::string_view p = table.SearchTextOf(n).part(part);
    // The part is copied into a QByteArray so that QCOMPARE can print it when a comparison fails.
    return QByteArray(p.data(), qsizetype(p.size()));
}

// The folded text of a note through the decoded path, as the parts given as
// QStrings (names, towns…) are folded.
QByteArray foldedReference(const QString& text)
{
    const std::string out = cards::FoldedWords(text, false);
    return QByteArray(out.data(), qsizetype(out.size()));
}

} // namespace

class TextColumnTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void init()
    {
        merovant_test::installTestPlatform();
        QVERIFY(m_dir.isValid());
    }

    void notesKeptAndFolded_data()
    {
        QTest::addColumn<QString>("text");
        // An empty expected value means the row is checked only against the QString fold path, not
        // a fixed string.
        QTest::addColumn<QByteArray>("expected"); // folded
        QTest::newRow("accents and case") << QStringLiteral("Rendez-vous À Zürich, ÉTÉ") << QByteArray("rendez vous a zurich ete");
        // The expected text keeps the CJK characters and drops the emoji.
        QTest::newRow("outside the BMP and CJK") << QStringLiteral("Dîner 😀 東京") << QByteArray("diner 東京");
        QTest::newRow("CR LF as one blank, lone CR and LF, TAB")
            << QStringLiteral("Ligne 1\r\nLigne 2\rLigne 3\nFin\t!") << QByteArray("ligne 1 ligne 2 ligne 3 fin");
        // Three hundred U+0149 characters plus the other letters fold to more bytes than they take
        // in UTF-8, so the fold's output must grow past the input size. Only the reference
        // comparison applies to this row.
        QTest::newRow("characters that fold longer than their bytes")
            << QString(300, QChar(0x0149)) + QStringLiteral("ΐ İ ﬃ Straße") << QByteArray();
        QTest::newRow("empty") << QString() << QByteArray();
        // A leading U+FEFF stays in the stored note as an ordinary character.
        QTest::newRow("leading U+FEFF is a character") << QChar(0xFEFF) + QStringLiteral("Note") << QByteArray();
    }
    void notesKeptAndFolded()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        cards::CardTable t;
        cardtest::CardValues v;
        v.nomFich = QStringLiteral("A");
        v.note = text;
        v.rapport = text + QStringLiteral(" R");
        cardtest::appendCard(t, v);
        QCOMPARE(t.CP_Note.size(), qsizetype(1));
        QCOMPARE(t.CP_Note.at(0), text);
        QCOMPARE(t.CP_Rapport.at(0), text + QStringLiteral(" R"));
        // value() past the end gives an empty QString, which shows the single card added only one
        // note.
        QCOMPARE(t.CP_Note.value(1), QString());
        // The fold made from the stored bytes must equal the fold of the decoded QString, for the
        // note and for the report alike.
        QCOMPARE(folded(t, 0, cards::SP_Note), foldedReference(text));
        QCOMPARE(folded(t, 0, cards::SP_Rapport), foldedReference(text + QStringLiteral(" R")));
        if (!expected.isEmpty())
            QCOMPARE(folded(t, 0, cards::SP_Note), expected);
    }

    // The file's bytes go into the table without a round trip through
    // QString: the same values and folded text as a card given as QStrings.
    void notesReadFromFile_data()
    {
        QTest::addColumn<QByteArray>("notes");  // the notes section's lines, as in the file
        QTest::addColumn<QString>("expected"); // CP_Note
        // Each row gives the notes section's lines as bytes and the note expected from them. The
        // last line end is dropped and each CR LF becomes LF.
        QTest::newRow("non-ASCII") << QByteArray("Réunion à Zürich\n😀 東京\n") << QStringLiteral("Réunion à Zürich\n😀 東京");
        QTest::newRow("CR LF in the file") << QByteArray("Un\r\nDeux\r\n") << QStringLiteral("Un\nDeux");
        QTest::newRow("none") << QByteArray() << QString();
        QTest::newRow("leading byte-order mark kept")
            << QByteArray("\xEF\xBB\xBFNote\n") << QString(QChar(0xFEFF)) + QStringLiteral("Note");
    }
    void notesReadFromFile()
    {
        QFETCH(QByteArray, notes);
        QFETCH(QString, expected);
        QByteArray file = cardtest::readBytes(cardtest::dataPath(QStringLiteral("card_empty.txt")));
        // The template has the Notes heading followed by an empty line. The row's lines are put
        // between the heading and that closing empty line.
        const QByteArray heading = "============== Notes :============================\n\n";
        QVERIFY(file.contains(heading));
        file.replace(heading, "============== Notes :============================\n" + notes + "\n");
        const QString path = m_dir.filePath(QStringLiteral("card.txt"));
        QVERIFY(cardtest::writeBytes(path, file));
        cards::CardTable t;
        t.CreerTabFiche(QStringLiteral("card"), path, QString(), cards::CardTable::SepSections());
        // FinFiches 0 means exactly one card was loaded, and no card is marked damaged.
        QCOMPARE(t.FinFiches, 0);
        QVERIFY(t.damagedCards.isEmpty());
        QCOMPARE(t.CP_Note.at(0), expected);
        QCOMPARE(folded(t, 0, cards::SP_Note), foldedReference(expected));
        // Written back, the card's file holds the same notes.
        cards::CardTable again;
        cardtest::CardValues v;
        v.note = expected;
        cardtest::appendCard(again, v);
        // A card built from the expected QString must produce the same file text as the card read
        // from bytes.
        QCOMPARE(t.CreerTxtFiche(0), again.CreerTxtFiche(0));
    }

    void assignmentThenRefresh()
    {
        cards::CardTable t;
        for (const char* note : {"Quimper", "Lorient"}) {
            cardtest::CardValues v;
            v.note = QString::fromUtf8(note);
            cardtest::appendCard(t, v);
        }
        QCOMPARE(folded(t, 1, cards::SP_Note), QByteArray("lorient"));
        // Assigning through operator[] and reading back through operator[], == and at() must all
        // give the new text.
        t.CP_Note[1] = QStringLiteral("Brest à l'aube");
        t.CP_Rapport[0] = t.CP_Note[1];
        const QString read = t.CP_Note[1];
        QCOMPARE(read, QStringLiteral("Brest à l'aube"));
        QVERIFY(t.CP_Note[1] == QStringLiteral("Brest à l'aube"));
        QCOMPARE(t.CP_Rapport.at(0), QStringLiteral("Brest à l'aube"));
        // The search text follows an assignment only after RefreshSearchText, which is called here
        // for both changed cards.
        t.RefreshSearchText(1);
        t.RefreshSearchText(0);
        QCOMPARE(folded(t, 1, cards::SP_Note), QByteArray("brest a l aube"));
        QCOMPARE(folded(t, 0, cards::SP_Rapport), QByteArray("brest a l aube"));
        // Refreshing card 0 for its report leaves its note's fold as it was.
        QCOMPARE(folded(t, 0, cards::SP_Note), QByteArray("quimper"));
        // An empty value stays empty, not a blank.
        t.CP_Note[1] = QString();
        t.RefreshSearchText(1);
        QVERIFY(t.CP_Note.at(1).isEmpty());
        QCOMPARE(folded(t, 1, cards::SP_Note), QByteArray());
    }

    void removedCardTakesItsTexts()
    {
        cards::CardTable t;
        for (int i = 0; i < 3; ++i) {
            cardtest::CardValues v;
            v.nomFich = QStringLiteral("C%1").arg(i);
            v.note = QStringLiteral("Note n°%1 été").arg(i);
            v.rapport = QStringLiteral("Rapport %1\r\nsuite").arg(i);
            cardtest::appendCard(t, v);
        }
        t.EnsureSearchTexts();
        // Removing card 1 moves card 2 into index 1, together with its note, its report and their
        // folds.
        QVERIFY(t.RemoveCard(1));
        QCOMPARE(t.CP_Note.size(), qsizetype(2));
        QCOMPARE(t.CP_Rapport.size(), qsizetype(2));
        QCOMPARE(t.CP_Note.at(1), QStringLiteral("Note n°2 été"));
        QCOMPARE(t.CP_Rapport.at(1), QStringLiteral("Rapport 2\r\nsuite"));
        QCOMPARE(folded(t, 1, cards::SP_Note), foldedReference(QStringLiteral("Note n°2 été")));
        // The report's CR LF folds to a single blank.
        QCOMPARE(folded(t, 1, cards::SP_Rapport), QByteArray("rapport 2 suite"));
        t.CtrlNbFiches(QStringLiteral("test"), true);
        QCOMPARE(t.FinFiches, 1);
        QCOMPARE(t.CP_Note.at(0), QStringLiteral("Note n°0 été"));
    }
};

MEROVANT_TEST(TextColumnTest)
#include "tst_textcolumn.moc"
