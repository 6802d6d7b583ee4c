// Folding for searches: letter case and accents ignored, stored text untouched.
#include "TestRegistry.h"
#include "core/TextFold.h"

#include <QTest>

#include <random>
#include <string>

namespace {

class TestTextFold : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void folds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("ASCII capitals") << "Brest SA" << "brest sa";
        QTest::newRow("French accents") << "Hôtel Hélène Noël Ça À" << "hotel helene noel ca a";
        QTest::newRow("ligatures") << "Œuvre cœur Æsop" << "oeuvre coeur aesop";
        QTest::newRow("sharp s") << "Straße" << "strasse";
        QTest::newRow("stroke letters") << "Øresund Łódź" << "oresund lodz";
        QTest::newRow("decomposed accent dropped") << QString::fromUtf8("He\xcc\x81le\xcc\x80ne") << "helene";
        QTest::newRow("typographic apostrophe") << "L’Hôtel" << "l'hotel";
        QTest::newRow("Greek keeps its letters") << "Άλφα" << "αλφα";
        QTest::newRow("symbols of the ranks unchanged") << "-ⓐ 3☆ -㊍" << "-ⓐ 3☆ -㊍";
        QTest::newRow("no-break space kept") << "06\u00A012" << "06\u00A012";
        QTest::newRow("outside the BMP case-folded") << "\U00010400" << "\U00010428";
    }
    void folds()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(Fncts::FoldForSearch(text), folded);
    }

    void contains_data()
    {
        QTest::addColumn<QString>("haystack");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<bool>("found");
        QTest::newRow("unaccented needle") << "Grand Hôtel de Brest" << "hotel" << true;
        QTest::newRow("accented needle, plain text") << "HOTEL IBIS" << "hôtel" << true;
        QTest::newRow("empty needle occurs nowhere") << "abc" << "" << false;
        QTest::newRow("longer than the text") << "ab" << "abc" << false;
        QTest::newRow("other letter") << "Hôtel" << "hotal" << false;
    }
    void contains()
    {
        QFETCH(QString, haystack);
        QFETCH(QString, needle);
        QFETCH(bool, found);
        QCOMPARE(Fncts::ContainsFolded(haystack, needle), found);
    }

    // The fast search agrees with a plain one at every length and position,
    // including matches that straddle the 16-byte blocks and the tail.
    void findAgreesWithPlainSearch()
    {
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> letter(0, 3);
        for (int round = 0; round < 3000; ++round) {
            std::string hay(size_t(rng() % 70), 'a');
            for (char& c : hay)
                c = char('a' + letter(rng));
            std::string needle(size_t(1 + rng() % 5), 'a');
            for (char& c : needle)
                c = char('a' + letter(rng));
            const size_t plain = hay.find(needle);
            const qsizetype want = plain == std::string::npos ? -1 : qsizetype(plain);
            QCOMPARE(Fncts::FindFolded(hay, needle), want);
        }
        QCOMPARE(Fncts::FindFolded("abc", ""), qsizetype(-1));
    }
};

} // namespace

MEROVANT_TEST(TestTextFold)
#include "tst_textfold.moc"
