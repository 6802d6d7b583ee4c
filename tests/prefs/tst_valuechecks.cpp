// The checks that keep stored values usable: card types, sort keys, SMTP port
// and codes, KML pictograms.
#include "FakeMainWindow.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "cards/CardTable.h"
#include "core/Localisation.h"
#include "prefs/KmlPictos.h"
#include "prefs/PrefValues.h"
#include "prefs/ValueChecks.h"

#include <QTest>

namespace {

QList<qint8> keysFrom(const QString& text)
{
    QList<qint8> keys;
    if (!text.isEmpty())
        for (const QString& k : text.split(QLatin1Char(',')))
            keys.append(qint8(k.toInt()));
    return keys;
}

QString keysText(const QList<qint8>& keys)
{
    QStringList s;
    for (qint8 k : keys)
        s.append(QString::number(k));
    return s.join(QLatin1Char(','));
}

QString directionsText(const QMap<int, bool>& dirs)
{
    QStringList s;
    for (auto it = dirs.cbegin(); it != dirs.cend(); ++it)
        s.append(QString::number(it.key()) + (it.value() ? QLatin1Char('A') : QLatin1Char('D')));
    return s.join(QLatin1Char(','));
}

} // namespace

class ValueChecksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        merovant_test::installTestPlatform();
        platform::Clock::setInstance(&m_clock);
    }
    void cleanup() { platform::Clock::setInstance(nullptr); }

    void cardTypesText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // TAB-joined; empty: refused
        QTest::newRow("the default types") << "Cl\tPr\tDp\tFr\tAu" << "Cl\tPr\tDp\tFr\tAu";
        QTest::newRow("cut to three") << "Client\tProspect" << "Cli\tPro";
        QTest::newRow("blank inside") << "P r\tX" << "Pr\tX";
        QTest::newRow("number sign and backslash") << "#P\tA\\B" << "P\tAB";
        QTest::newRow("blanks only disappear") << "Cl\t   \tPr" << "Cl\tPr";
        QTest::newRow("empty entries disappear") << "Cl\t\t\t\tPr" << "Cl\tPr";
        QTest::newRow("equal after cleaning") << "Cl\tCl " << "";
        QTest::newRow("equal once cut") << "Client\tClients" << "";
        QTest::newRow("equal but for letter case") << "Cl\tcl" << "";
        QTest::newRow("empty text") << "" << "";
        QTest::newRow("TABs and blanks only") << "\t \t  \t" << "";
        QTest::newRow("six: the sixth goes") << "A\tB\tC\tD\tE\tF" << "A\tB\tC\tD\tE";
        QTest::newRow("seven are refused") << "A\tB\tC\tD\tE\tF\tG" << "";
        QTest::newRow("accents folded before the cut") << QString::fromUtf8("Éco\tÇa") << "Eco\tCa";
        QTest::newRow("a ligature takes two places") << QString::fromUtf8("Œuvre") << "OEu";
        QTest::newRow("control characters and line ends go") << "A\x01\nB\rC" << "ABC";
    }

    void cardTypesText()
    {
        QFETCH(QString, text);
        QTEST(prefs::CtrlDiffTypesA(text).join(QLatin1Char('\t')), "expected");
    }

    void cardTypesFromCards_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("changed");
        const QStringList five = {"Cl", "Pr", "Dp", "Fr", "Au"};
        QTest::newRow("no card") << five << QStringList() << five << false;
        QTest::newRow("every card type listed") << five << QStringList{"Cl", "au", "Pr"} << five << false;
        QTest::newRow("appended to a short list")
            << QStringList{"Cl", "Pr", "Dp"} << QStringList{"Cl", "Xy", "Xy"} << QStringList{"Cl", "Pr", "Dp", "Xy"}
            << true;
        QTest::newRow("unused places taken, last seen first")
            << five << QStringList{"Cl", "Xy", "Zz"} << QStringList{"Cl", "Zz", "Xy", "Fr", "Au"} << true;
        QTest::newRow("no card uses the list")
            << five << QStringList{"Ab", "Cd"} << QStringList{"Cd", "Ab", "Dp", "Fr", "Au"} << true;
        QTest::newRow("all five used: no room")
            << five << QStringList{"Cl", "Pr", "Dp", "Fr", "Au", "Zz"} << five << false;
        QTest::newRow("an empty type takes no room in a short list")
            << QStringList{"Cl"} << QStringList{"", "Cl"} << QStringList{"Cl"} << false;
        QTest::newRow("an empty type leaves an unused type its place")
            << five << QStringList{"Cl", "", "Xy"} << QStringList{"Cl", "Xy", "Dp", "Fr", "Au"} << true;
        QTest::newRow("short list filled, then places taken")
            << QStringList{"Cl", "Pr", "Dp", "Fr"} << QStringList{"Cl", "Ab", "Cd"}
            << QStringList{"Cl", "Ab", "Dp", "Fr", "Cd"} << true;
    }

    void cardTypesFromCards()
    {
        QFETCH(QStringList, list);
        QFETCH(QStringList, cards);
        AppProperties app;
        app.DiffTypes = list;
        QTEST(prefs::CtrlDiffTypesB(app, cards), "changed");
        QTEST(app.DiffTypes, "expected");
    }

    void cardTypesFromTheCardTable()
    {
        cards::CardTable table;
        table.CP_Type = {QStringLiteral("Cl"), QStringLiteral("Xy"), QStringLiteral("Zz")};
        table.FinFiches = 1; // the third entry is past the last card
        AppProperties app;
        app.DiffTypes = {QStringLiteral("Cl")};
        QVERIFY(prefs::CtrlDiffTypesB(app, table));
        QCOMPARE(app.DiffTypes, (QStringList{QStringLiteral("Cl"), QStringLiteral("Xy")}));
        table.FinFiches = -1;
        QVERIFY(!prefs::CtrlDiffTypesB(app, table));
    }

    void sortKeys_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expectedKeys");
        QTest::addColumn<QString>("directions"); // column + A(scending) / D(escending)
        QTest::addColumn<int>("heading");
        const QString def = QStringLiteral("1,2,3,4,5,6,7,8,9");
        QTest::newRow("none") << "" << def << "" << 0;
        QTest::newRow("eight keys") << "2,1,3,4,5,6,7,8" << def << "" << 0;
        QTest::newRow("eighteen keys") << "1,2,3,4,5,6,7,8,9,1,2,3,4,5,6,7,8,9" << def << "" << 0;
        QTest::newRow("a descending column first") << "-3,1,2,4,5,6,7,8,9" << "-3,1,2,4,5,6,7,8,9"
                                                   << "0A,1A,2D,3A,4A,5A,6A,7A,8A" << 2;
        QTest::newRow("key 0 fifth") << "2,1,3,-4,0,6,7,8,9" << def << "0A,1A,2A,3D" << 0;
        QTest::newRow("3 and -3") << "1,2,3,-3,5,6,7,8,9" << def << "0A,1A" << 0;
        QTest::newRow("key 10") << "1,2,3,4,5,6,7,8,10" << def << "0A,1A,2A,3A,4A,5A,6A,7A" << 0;
        QTest::newRow("key -10 first") << "-10,2,3,4,5,6,7,8,9" << def << "" << 0;
        QTest::newRow("key -128") << "-128,2,3,4,5,6,7,8,9" << def << "" << 0;
    }

    void sortKeys()
    {
        QFETCH(QString, keys);
        FakeMainWindow win;
        win.sortKeys = keysFrom(keys);
        prefs::VrifLBFichSort(win);
        QTEST(keysText(win.sortKeys), "expectedKeys");
        QTEST(directionsText(win.sortAscending), "directions");
        QTEST(win.headingIndex, "heading");
        QTEST(win.sortingColumn, "heading");
    }

    void port_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("expected");
        QTest::newRow("-1") << -1 << 25;
        QTest::newRow("0") << 0 << 25;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("587") << 587 << 587;
        QTest::newRow("32767") << 32767 << 32767;
        QTest::newRow("40000") << 40000 << 40000;
        QTest::newRow("65535") << 65535 << 65535;
        QTest::newRow("65536") << 65536 << 25;
    }

    void port()
    {
        QFETCH(int, port);
        QTEST(prefs::VrifPort(port, 25), "expected");
    }

    void socketCodes_data()
    {
        QTest::addColumn<bool>("tlsVersion");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        for (int v : {1, 3, 4, 5})
            QTest::addRow("TLS %d kept", v) << true << v << v;
        for (int v : {2, 0, -1, 6})
            QTest::addRow("TLS %d refused", v) << true << v << 1;
        for (int v : {0, 1})
            QTest::addRow("mode %d kept", v) << false << v << v;
        for (int v : {2, -1})
            QTest::addRow("mode %d refused", v) << false << v << 1;
    }

    void socketCodes()
    {
        QFETCH(bool, tlsVersion);
        QFETCH(int, value);
        QTEST(int(prefs::VrifSockType(qint16(value), tlsVersion)), "expected");
    }

    void pictogramsWithWarning_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reset");
        QStringList twelve;
        for (int i = 0; i < 12; ++i)
            twelve.append(QStringLiteral("abc") + QString::number(i));
        QTest::newRow("twelve: taken silently") << twelve.join(QLatin1Char('\t')) << false;
        QTest::newRow("blanks around: trimmed")
            << QStringLiteral("  ") + twelve.join(QLatin1Char('\t')) + QStringLiteral("  ") << false;
        QTest::newRow("copied one per line, then imported")
            << prefs::ReplaceLineEnds(twelve.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
                                      QStringLiteral("\t"))
            << false;
        QTest::newRow("empty clipboard") << "" << true;
        QTest::newRow("blanks only") << "   " << true;
        QTest::newRow("an empty line among them")
            << twelve.mid(0, 6).join(QLatin1Char('\t')) + QStringLiteral("\t\t") + twelve.mid(6).join(QLatin1Char('\t'))
            << true;
        QTest::newRow("a blank next to an inner TAB")
            << twelve.mid(0, 6).join(QLatin1Char('\t')) + QStringLiteral(" \t") + twelve.mid(6).join(QLatin1Char('\t'))
            << true;
    }

    void pictogramsWithWarning()
    {
        QFETCH(QString, text);
        QFETCH(bool, reset);
        auto& p = merovant_test::testPlatform();
        const QStringList got = prefs::RetTabPictKml(text, true);
        QCOMPARE(got.size(), 12);
        QCOMPARE(got == prefs::DefaultPictKml(), reset);
        QCOMPARE(p.sounds.beeps, reset ? 1 : 0);
        QCOMPARE(p.dialogs.boxes.size(), reset ? 1 : 0);
        if (reset) {
            QCOMPARE(p.dialogs.boxes.at(0).text, Localisation::Txt_ResetPictKml());
            QCOMPARE(p.dialogs.boxes.at(0).icon, platform::DialogIcon::Caution);
            QCOMPARE(p.dialogs.boxes.at(0).action, Localisation::Btn_Ok());
            QVERIFY(p.dialogs.boxes.at(0).cancel.isEmpty());
        } else {
            QCOMPARE(got.at(0), QStringLiteral("abc0"));
            QCOMPARE(got.at(11), QStringLiteral("abc11"));
        }
    }

    void defaultPictogramsAreLinks()
    {
        const QStringList d = prefs::DefaultPictKml();
        QCOMPARE(d.size(), 12);
        QCOMPARE(d.at(8), QStringLiteral("http://maps.google.com/mapfiles/kml/paddle/X.png"));
        for (const QString& link : d) {
            QVERIFY(link.startsWith(QStringLiteral("http://")));
            QVERIFY(link.contains(QStringLiteral("/mapfiles/kml/paddle/")));
            QVERIFY(!link.contains(QLatin1Char(' ')));
        }
        QCOMPARE(prefs::RetTabPictKml(d.join(QLatin1Char('\t')), false), d);
    }

private:
    platform::FakeClock m_clock;
};

MEROVANT_TEST(ValueChecksTest)
#include "tst_valuechecks.moc"
