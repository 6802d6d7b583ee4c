// The rules of the preferences and SMTP settings windows that need no control:
// the field filters, the web access lines, the pairing of renamed card types,
// the change list and the window's place.
#include "TestRegistry.h"
#include "TestSupport.h"
#include "prefswin/PrefsRules.h"

#include <QTest>

using namespace prefswin;

class TestPrefsFieldFilters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { merovant_test::installTestPlatform(); }

    void batchField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("beep");
        QTest::newRow("emptied") << "" << 1 << 999 << "1" << true;
        QTest::newRow("zero") << "0" << 1 << 999 << "1" << true;
        QTest::newRow("leading zeros silent") << "007" << 1 << 999 << "7" << false;
        QTest::newRow("top of range stays") << "999" << 1 << 999 << "999" << false;
        QTest::newRow("stored value above range") << "1500" << 1 << 999 << "999" << true;
        QTest::newRow("packet field above 99") << "150" << 1 << 99 << "99" << true;
        QTest::newRow("e-mail pace below GPS pace") << "3" << 15 << 999 << "15" << true;
        QTest::newRow("e-mail pace above GPS pace") << "150" << 15 << 999 << "150" << false;
        QTest::newRow("zeros then below minimum") << "003" << 15 << 999 << "15" << true;
    }
    void batchField()
    {
        QFETCH(QString, text);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(QString, shown);
        QFETCH(bool, beep);
        bool beeped = false;
        QCOMPARE(BatchFieldText(text, min, max, &beeped), shown);
        QCOMPARE(beeped, beep);
        // The corrected text passes the check unchanged.
        QCOMPARE(BatchFieldText(shown, min, max, &beeped), shown);
        QVERIFY(!beeped);
    }

    void typeField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("clean") << "Cl" << "Cl";
        QTest::newRow("cut to three") << "Prospect" << "Pro";
        QTest::newRow("accent folded") << "é" << "e";
        QTest::newRow("ligature folded then cut") << "œuvre" << "oeu";
        QTest::newRow("blank, hash, backslash, star go") << "a b#\\*c" << "abc";
        QTest::newRow("two letters, blank and hash") << "Zz #" << "Zz";
        QTest::newRow("tab and line end go") << "A\tB\nC" << "ABC";
        QTest::newRow("allowed punctuation") << "(+)" << "(+)";
    }
    void typeField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(TypeFieldText(typed), shown);
        QCOMPARE(TypeFieldText(shown), shown);
    }

    void smtpFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        const QString s61(61, QLatin1Char('s'));
        const QString s301(301, QLatin1Char('x'));
        QTest::newRow("server tab removed") << "server" << "smtp.\texemple.fr" << "smtp.exemple.fr";
        QTest::newRow("server lines joined") << "server" << "smtp.\nexemple.fr" << "smtp.exemple.fr";
        QTest::newRow("server 61st character cut") << "server" << s61 << s61.left(60);
        QTest::newRow("server comma kept") << "server" << "a,b" << "a,b";
        QTest::newRow("sender comma removed") << "sender" << "Jean, Dupont" << "Jean Dupont";
        QTest::newRow("password never cut") << "password" << s61 << s61;
        QTest::newRow("password tab removed") << "password" << "pa\tss" << "pass";
        QTest::newRow("signature 301 cut") << "signature" << s301 << s301.left(300);
        QTest::newRow("signature keeps lines") << "signature" << "a\nb\r\nc" << "a\nb\r\nc";
        QTest::newRow("signature tab removed") << "signature" << "a\tb" << "ab";
        QTest::newRow("port emptied") << "port" << "" << "0";
        QTest::newRow("port negative") << "port" << "-5" << "25";
        QTest::newRow("port letter after digits") << "port" << "587a" << "587";
        QTest::newRow("port decimal point") << "port" << "587." << "587";
        QTest::newRow("port zero accepted") << "port" << "0" << "0";
        QTest::newRow("port 65535 kept") << "port" << "65535" << "65535";
        QTest::newRow("port above 65535 refused") << "port" << "70000" << "7000";
        QTest::newRow("port 40000 not wrapped") << "port" << "40000" << "40000";
        QTest::newRow("TLS code 2") << "ssltype" << "2" << "1";
        QTest::newRow("TLS code 5") << "ssltype" << "5" << "5";
        QTest::newRow("TLS code emptied") << "ssltype" << "" << "1";
        QTest::newRow("mode 7") << "mode" << "7" << "1";
        QTest::newRow("mode 0") << "mode" << "0" << "0";
        QTest::newRow("mode emptied reads as 0") << "mode" << "" << "0";
    }
    void smtpFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QString got;
        if (field == QLatin1String("server"))
            got = SmtpLineText(typed, false);
        else if (field == QLatin1String("sender"))
            got = SmtpLineText(typed, true);
        else if (field == QLatin1String("password"))
            got = SmtpPasswordText(typed);
        else if (field == QLatin1String("signature"))
            got = SignatureText(typed);
        else if (field == QLatin1String("port"))
            got = PortFieldText(typed, QStringLiteral("7000"));
        else
            got = SockTypeFieldText(typed, field == QLatin1String("ssltype"));
        QCOMPARE(got, shown);
    }

    void sender_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("name and address") << "Jean Dupont <jean@ex.fr>" << "\"Jean Dupont\" <jean@ex.fr>";
        QTest::newRow("address in brackets only") << "<jean@ex.fr>" << "jean@ex.fr";
        QTest::newRow("malformed kept as typed") << "Jean <jean@ex.fr" << "Jean <jean@ex.fr";
        QTest::newRow("blanks squeezed") << "  jean@ex.fr  " << "jean@ex.fr";
        QTest::newRow("empty") << "" << "";
    }
    void sender()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(SenderStoredText(typed), stored);
    }

    void signatureStored_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("two trailing empty lines") << "Cordialement\r\nJean\r\n\r\n" << "Cordialement\nJean";
        QTest::newRow("only line ends") << "\r\n\n\r" << "";
        QTest::newRow("blank line inside kept") << "a\r\rb" << "a\n\nb";
    }
    void signatureStored()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QCOMPARE(SignatureStoredText(text), stored);
    }
};
MEROVANT_TEST(TestPrefsFieldFilters)

class TestPrefsWebAccessLines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void live_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("tab removed") << "a\tb:c" << "ab:c";
        QTest::newRow("three line ends become two") << "a\n\n\nb" << "a\n\nb";
        QTest::newRow("five line ends become two") << "a\n\n\n\n\nb" << "a\n\nb";
        QTest::newRow("second Return at the end taken back") << "a\n\n" << "a\n";
        QTest::newRow("CR LF text left untouched") << "a\r\nb\r\n" << "a\r\nb\r\n";
        QTest::newRow("CR LF with an empty line too many") << "a\r\n\r\n\r\nb" << "a\n\nb";
    }
    void live()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(HtAcsFieldText(text), shown);
    }

    void stored_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("two lines, two empty lines, final end")
            << "u1:p1\r\n\r\n\r\nu2:p2\r\n" << "u1:p1\nu2:p2";
        QTest::newRow("leading empty lines keep one LF") << "\n\nu:p" << "\nu:p";
        QTest::newRow("empty") << "" << "";
    }
    void stored()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QCOMPARE(HtAcsStoredText(text), stored);
    }
};
MEROVANT_TEST(TestPrefsWebAccessLines)

class TestPrefsTypePairs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pairs_data()
    {
        QTest::addColumn<QStringList>("oldFields");
        QTest::addColumn<QStringList>("newFields");
        QTest::addColumn<QStringList>("oldTypes");
        QTest::addColumn<QStringList>("newTypes");
        const QStringList defaults{"Cl", "Pr", "Dp", "Fr", "Au"};
        QTest::newRow("two renamed") << defaults << QStringList{"Cl", "Px", "Dp", "Fx", "Au"}
                                     << QStringList{"Pr", "Fr"} << QStringList{"Px", "Fx"};
        QTest::newRow("emptied field pairs with nothing")
            << defaults << QStringList{"", "Pr", "Dx", "Fr", "Au"} << QStringList{"Dp"} << QStringList{"Dx"};
        QTest::newRow("swap queues nothing")
            << QStringList{"Cl", "Pr", "", "", ""} << QStringList{"Pr", "Cl", "", "", ""} << QStringList{}
            << QStringList{};
        QTest::newRow("removed only") << QStringList{"Cl", "Pr", "", "", ""} << QStringList{"Cl", "", "", "", ""}
                                      << QStringList{} << QStringList{};
        QTest::newRow("added in an empty field") << QStringList{"Cl", "", "", "", ""}
                                                 << QStringList{"Cl", "Zz", "", "", ""} << QStringList{}
                                                 << QStringList{};
        QTest::newRow("moved type not renamed")
            << QStringList{"Cl", "Pr", "", "", ""} << QStringList{"Dx", "Cl", "", "", ""} << QStringList{}
            << QStringList{};
        QTest::newRow("letter case alone is no rename")
            << QStringList{"Cl", "", "", "", ""} << QStringList{"CL", "", "", "", ""} << QStringList{}
            << QStringList{};
    }
    void pairs()
    {
        QFETCH(QStringList, oldFields);
        QFETCH(QStringList, newFields);
        QFETCH(QStringList, oldTypes);
        QFETCH(QStringList, newTypes);
        const TypePairs p = PairRenamedTypes(oldFields, newFields);
        QCOMPARE(p.oldTypes, oldTypes);
        QCOMPARE(p.newTypes, newTypes);
    }

    void openCardType()
    {
        TypePairs p;
        p.oldTypes = QStringList{"Pr"};
        p.newTypes = QStringList{"Px"};
        QCOMPARE(RenamedType(QStringLiteral("Pr"), p), QStringLiteral("Px"));
        QCOMPARE(RenamedType(QStringLiteral("Dp"), p), QStringLiteral("Dp"));
    }

    void changeList_data()
    {
        QTest::addColumn<QStringList>("oldTypes");
        QTest::addColumn<QStringList>("newTypes");
        QTest::addColumn<bool>("dateChanged");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("pt1");
        QTest::addColumn<QString>("pt2");
        QTest::addColumn<bool>("empty");
        QTest::newRow("none") << QStringList{} << QStringList{} << false << "" << "\t\t" << "\t\t" << true;
        QTest::newRow("folder") << QStringList{} << QStringList{} << false << "/data/BdD" << "\t\tTout-Relancer"
                                << "\t\t/data/BdD" << false;
        QTest::newRow("date") << QStringList{} << QStringList{} << true << "" << "\t1\t" << "\t\t" << false;
        QTest::newRow("both") << QStringList{} << QStringList{} << true << "/data/BdD" << "\t1\tTout-Relancer"
                              << "\t\t/data/BdD" << false;
        QTest::newRow("types") << QStringList{"Pr", "Fr"} << QStringList{"Px", "Fx"} << false << ""
                               << "Pr\tFr\t\t" << "Px\tFx\t\t" << false;
        QTest::newRow("folder with a tab-free odd name")
            << QStringList{} << QStringList{} << false << "/data/Mes fiches …" << "\t\tTout-Relancer"
            << "\t\t/data/Mes fiches …" << false;
    }
    void changeList()
    {
        QFETCH(QStringList, oldTypes);
        QFETCH(QStringList, newTypes);
        QFETCH(bool, dateChanged);
        QFETCH(QString, folder);
        QFETCH(QString, pt1);
        QFETCH(QString, pt2);
        QFETCH(bool, empty);
        const ChangeList c = BuildChangeList(TypePairs{oldTypes, newTypes}, 1, dateChanged, folder);
        QCOMPARE(c.ThrPt1, pt1);
        QCOMPARE(c.ThrPt2, pt2);
        QCOMPARE(c.isEmpty(), empty);
        QCOMPARE(c.ThrPt1.count(QLatin1Char('\t')), c.ThrPt2.count(QLatin1Char('\t')));
    }
};
MEROVANT_TEST(TestPrefsTypePairs)

class TestPrefsSmallValues : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rankRow_data()
    {
        QTest::addColumn<int>("rank");
        QTest::addColumn<int>("row");
        QTest::newRow("none") << 0 << 5;
        QTest::newRow("three") << 3 << 2;
        QTest::newRow("five") << 5 << 0;
        QTest::newRow("outside") << 7 << 0;
    }
    void rankRow()
    {
        QFETCH(int, rank);
        QFETCH(int, row);
        QCOMPARE(RankRowFor(rank), row);
        if (rank <= 5)
            QCOMPARE(RankOfRowText(RankRows().at(row)), rank);
    }

    void phoneAndTown()
    {
        QCOMPARE(PhoneWithoutSeparators(QStringLiteral("+33 (0)1.23-45,67;89\u00A0")),
                 QStringLiteral("+33(0)123456789"));
        QCOMPARE(TownWithoutSpaces(QStringLiteral("Saint Malo")), QStringLiteral("Saint-Malo"));
    }

    void place_data()
    {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("centred below the top") << QRect(100, 50, 1000, 600) << QPoint(200, 80);
        QTest::newRow("near the bottom") << QRect(100, 600, 1000, 600) << QPoint(200, 800 - 490);
        QTest::newRow("on a second screen") << QRect(1500, 50, 1000, 600) << QPoint(1280 - 800, 80);
        QTest::newRow("left of the screen") << QRect(-900, 50, 1000, 600) << QPoint(0, 80);
    }
    void place()
    {
        QFETCH(QRect, main);
        QFETCH(QPoint, at);
        QCOMPARE(PrefsWindowPlace(main, QSize(800, 480), QSize(1280, 800)), at);
    }

    void pictKmlClipboard()
    {
        QCOMPARE(PictKmlClipboardToTabs(QStringLiteral("a\r\nb\rc\nd")), QStringLiteral("a\tb\tc\td"));
    }
};
MEROVANT_TEST(TestPrefsSmallValues)

#include "tst_prefsrules.moc"
