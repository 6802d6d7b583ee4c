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

    // Every scan the processor has agrees with a plain search at every length
    // and position: matches that straddle the 16- and 32-byte blocks, the
    // tail, blanks and UTF-8 bytes (the scan anchors on the needle's rarest
    // bytes, not on its ends).
    void findAgreesWithPlainSearch()
    {
        static const char kBytes[] = {'a', 'b', ' ', 'e', char(0xC3), char(0xA9)};
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> pick(0, int(sizeof kBytes) - 1);
        for (int round = 0; round < 6000; ++round) {
            std::string hay(size_t(rng() % 200), 'a');
            for (char& c : hay)
                c = kBytes[pick(rng)];
            std::string needle(size_t(1 + rng() % (round % 2 ? 5 : 40)), 'a');
            for (char& c : needle)
                c = kBytes[pick(rng)];
            // Half of the needles are cut out of the haystack, so that most do occur.
            if (round % 4 < 2 && needle.size() <= hay.size())
                needle = hay.substr(rng() % (hay.size() - needle.size() + 1), needle.size());
            const size_t plain = hay.find(needle);
            const qsizetype want = plain == std::string::npos || needle.empty() ? -1 : qsizetype(plain);
            for (int level = 0; level <= int(Fncts::BestScanLevel()); ++level)
                QCOMPARE(Fncts::FindFoldedWith(Fncts::ScanLevel(level), hay, needle), want);
        }
        QCOMPARE(Fncts::FindFolded("abc", ""), qsizetype(-1));
    }

    // Needles placed where the scans change step: at the block edges, at the
    // very end, 1-, 2- and 33-byte needles, needles padded with blanks.
    void findAtEdges_data()
    {
        QTest::addColumn<int>("hayLength");
        QTest::addColumn<QByteArray>("needle");
        QTest::addColumn<int>("at"); // where the needle is written; -1 nowhere
        const QByteArray n33 = QByteArray("x").repeated(31) + "yz";
        for (int len : {33, 64, 100, 257}) {
            for (const QByteArray& nd : {QByteArray("q"), QByteArray("qk"), QByteArray(" brest "), n33,
                                         QByteArray("h\xC3\xA9l\xC3\xA8ne")}) {
                if (nd.size() > len)
                    continue;
                for (int at : {0, 15, 16, 31, 32, len - int(nd.size()) - 1, len - int(nd.size())}) {
                    if (at < 0 || at + nd.size() > len)
                        continue;
                    QTest::addRow("len %d, %d bytes at %d", len, int(nd.size()), at) << len << nd << at;
                }
                QTest::addRow("len %d, %d bytes absent", len, int(nd.size())) << len << nd << -1;
                // Cut short by its last byte at the very end.
                if (nd.size() > 1)
                    QTest::addRow("len %d, %d bytes cut at the end", len, int(nd.size()))
                    << len << nd << -(len - int(nd.size()) + 2);
            }
        }
    }
    void findAtEdges()
    {
        QFETCH(int, hayLength);
        QFETCH(QByteArray, needle);
        QFETCH(int, at);
        // Blanks and near misses around: the needle's ends, and its middle
        // with the last byte changed.
        std::string hay(size_t(hayLength), ' ');
        if (needle.size() > 1) {
            for (size_t k = 0; k < hay.size(); k += 3)
                hay[k] = needle.at(0);
            std::string nearMiss = needle.toStdString();
            nearMiss.back() = nearMiss.back() == 'w' ? 'v' : 'w';
            if (nearMiss.size() < hay.size())
                hay.replace(1, nearMiss.size(), nearMiss);
        }
        qsizetype want = -1;
        if (at >= 0) {
            hay.replace(size_t(at), size_t(needle.size()), needle.toStdString());
            want = hay.find(needle.toStdString());
        } else if (at < -1) {
            // All of the needle but its last byte, ending the haystack.
            const size_t from = size_t(-at - 1);
            hay.replace(from, size_t(needle.size() - 1), needle.left(needle.size() - 1).toStdString());
        }
        const size_t plain = hay.find(needle.toStdString());
        QCOMPARE(qsizetype(plain == std::string::npos ? -1 : qsizetype(plain)), want);
        for (int level = 0; level <= int(Fncts::BestScanLevel()); ++level)
            QCOMPARE(Fncts::FindFoldedWith(Fncts::ScanLevel(level), hay, needle.toStdString()), want);
    }
};

} // namespace

MEROVANT_TEST(TestTextFold)
#include "tst_textfold.moc"
