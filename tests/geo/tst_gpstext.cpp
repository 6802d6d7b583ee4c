/*
 * Table-driven Qt tests pin down how GPS texts are read. Each data function fills rows of input
 * and expected output, and its matching slot fetches one row at a time and compares. PurgeCoordGps
 * is checked in both its non-strict and strict modes, and any non-strict result longer than one
 * character must come back unchanged from geo::UnambiguousPosition. UnambiguousPosition is then
 * tested on its own, and cards::ReadGpsPoints must find one point exactly where
 * UnambiguousPosition finds a position, and none otherwise.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "geo/GpsText.h"
#include "cards/SearchText.h"

#include <QTest>

using geo::PurgeCoordGps;

// A geocoder's latitude and longitude come out in the one stored form, a
// repaired text recognised when asked for; a typed, pasted or read text is
// taken for a position only when it names one (gpsPositionOf).
class TestGpsText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Most strict results that differ from the non-strict one only add a leading tab, which shows
    // up whenever the input was not already a clean pair. The exceptions are the empty text and a
    // lone marker: non-strict hands them back as they are, while strict fills in zeros.
    void purgeCoordGps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("loose");  // Strict false
        QTest::addColumn<QString>("strict"); // Strict true; "=" for the same as loose
        // The "=" sentinel is resolved in purgeCoordGps, so a row can never expect a strict result
        // that is literally "=".
        const QString same = QStringLiteral("=");
        QTest::newRow("stored form") << "48.8566,2.3522" << "48.85660,2.35220" << same;
        QTest::newRow("decimal comma") << "48,8566;2,3522" << "48.85660,2.35220" << same;
        QTest::newRow("semicolon, points") << "48.8566;2.3522" << "48.85660,2.35220" << same;
        QTest::newRow("negative decimal comma") << "-0,5;44,1" << "-0.50000,44.10000" << same;
        QTest::newRow("plus signs") << "+48.8566,+2.3522" << "48.85660,2.35220" << same;
        // A plus sign is dropped before a minus, so the value stays negative, but strict mode
        // still flags the text.
        QTest::newRow("plus before minus") << "+-48.8566,2.3522" << "-48.85660,2.35220" << "\t-48.85660,2.35220";
        QTest::newRow("blank after the comma") << "48.8566, 2.3522" << "48.85660,2.35220" << "\t48.85660,2.35220";
        // The blank does not separate the two numbers, so no longitude is read (0.00000) and the
        // latitude comes out as 48.85662 rather than 48.8566.
        QTest::newRow("blank between the numbers") << "48.8566 2.3522" << "48.85662,0.00000" << "\t48.85662,0.00000";
        QTest::newRow("letters") << "N 48.8566 E 2.3522" << "48.85662,0.00000" << "\t48.85662,0.00000";
        // Values are rounded to five decimals: 2.35229999 becomes 2.35230.
        QTest::newRow("rounded") << "48.85661234,2.35229999" << "48.85661,2.35230" << same;
        QTest::newRow("tiny values") << "0.000004,-0.000004" << "0.00000,0.00000" << same;
        // After rounding, a zero carries no minus sign, as the tiny-values row also shows.
        QTest::newRow("negative zero") << "-0,0" << "0.00000,0.00000" << same;
        QTest::newRow("trailing points") << "12.,34." << "12.00000,34.00000" << same;
        QTest::newRow("leading points") << ".5,-.5" << "0.50000,-0.50000" << same;
        // Reading a value stops at its second point, so 1.2.3 yields 1.2.
        QTest::newRow("second point") << "1.2.3,4.5.6" << "1.20000,4.50000" << "\t1.20000,4.50000";
        QTest::newRow("minus inside") << "4-5,6" << "4.00000,6.00000" << "\t4.00000,6.00000";
        // After a doubled minus no number is read, leaving 0 for the latitude.
        QTest::newRow("doubled minus") << "--5,6" << "0.00000,6.00000" << "\t0.00000,6.00000";
        QTest::newRow("minus after a negative") << "-5-6,7" << "-5.00000,7.00000" << "\t-5.00000,7.00000";
        QTest::newRow("lone minus and point") << "-,." << "0.00000,0.00000" << "\t0.00000,0.00000";
        // Out-of-range values are clamped, not rejected: 95 becomes 90 and -200 becomes -180, and
        // strict mode accepts the result as it is.
        QTest::newRow("bounded") << "95,-200" << "90.00000,-180.00000" << same;
        QTest::newRow("far beyond") << "48856,23522" << "90.00000,180.00000" << same;
        QTest::newRow("three values") << "48.8566,2.3522,35" << "48.85660,2.35220" << "\t48.85660,2.35220";
        QTest::newRow("latitude alone") << "48.8566" << "48.85660,0.00000" << "\t48.85660,0.00000";
        QTest::newRow("comma alone") << "," << "0.00000,0.00000" << "\t0.00000,0.00000";
        QTest::newRow("no number") << "abc" << "0.00000,0.00000" << "\t0.00000,0.00000";
        QTest::newRow("a blank") << " " << "0.00000,0.00000" << "\t0.00000,0.00000";
        // The exponent is not honoured: "1e5" reads as 15.
        QTest::newRow("exponent") << "1e5,2" << "15.00000,2.00000" << "\t15.00000,2.00000";
        QTest::newRow("degrees and minutes") << "48°51'N 2°21'E" << "90.00000,0.00000" << "\t90.00000,0.00000";
        // A leading §, ° or £ is kept as a marker and always written back as §, but only in first
        // position. After a blank it is dropped, and a second one marks the text for strict mode.
        QTest::newRow("marker §") << "§48.1,2.2" << "§48.10000,2.20000" << same;
        QTest::newRow("marker ° becomes §") << "°48.1,2.2" << "§48.10000,2.20000" << same;
        QTest::newRow("marker £ becomes §") << "£-12.5,130" << "§-12.50000,130.00000" << same;
        QTest::newRow("second marker") << "§§48,2" << "§48.00000,2.00000" << "\t§48.00000,2.00000";
        QTest::newRow("marker not first") << " §48.1,2.2" << "48.10000,2.20000" << "\t48.10000,2.20000";
        // On empty input the non-strict mode returns the empty text unchanged.
        QTest::newRow("empty") << "" << "" << "\t0.00000,0.00000";
        QTest::newRow("lone §") << "§" << "§" << "\t§0.00000,0.00000";
        QTest::newRow("lone °") << "°" << "°" << "\t§0.00000,0.00000";
        // Halves are rounded away from zero in both directions: 48.123455 becomes 48.12346 and
        // -2.000005 becomes -2.00001.
        QTest::newRow("half rounds away from zero") << "48.123455,-2.000005" << "48.12346,-2.00001" << same;
        QTest::newRow("plus after the separator only once") << "1,+2" << "1.00000,2.00000" << same;
    }
    void purgeCoordGps()
    {
        QFETCH(QString, text);
        QFETCH(QString, loose);
        QFETCH(QString, strict);
        QCOMPARE(PurgeCoordGps(text, false), loose);
        // A strict expectation of "=" stands for the non-strict one.
        QCOMPARE(PurgeCoordGps(text, true), strict == QLatin1String("=") ? loose : strict);
        // What the look-up stores always names its position for every reader.
        if (loose.size() > 1)
            QCOMPARE(geo::UnambiguousPosition(loose), loose);
    }

    // The stored form is a fixed point of the normaliser, also for the longest value.
    void storedFormStays()
    {
        // The first value is the longest stored form, with a marker and both bounds; the second
        // has leading zeros that must survive. Each one must come back unchanged in both modes.
        for (const QString& v : {QStringLiteral("§-90.00000,-180.00000"), QStringLiteral("0.00007,1.00000")}) {
            QCOMPARE(PurgeCoordGps(v, true), v);
            QCOMPARE(PurgeCoordGps(v, false), v);
        }
    }

    // The one reading of a GPS text as a position, which the import, the KML
    // export, the neighbour search and the radius search share.
    void gpsPositionOf_data()
    {
        QTest::addColumn<QString>("text");
        // Unlike PurgeCoordGps, which always produces some pair, this reading refuses a text that
        // does not clearly name one position.
        QTest::addColumn<QString>("stored"); // "" for no position
        QTest::newRow("stored form") << "48.85660,2.35220" << "48.85660,2.35220";
        QTest::newRow("stored form at 0, 0") << "0.00000,0.00000" << "0.00000,0.00000";
        QTest::newRow("stored form at the bounds") << "§-90.00000,-180.00000" << "§-90.00000,-180.00000";
        // Blanks around the numbers and after the marker are trimmed, and the ° marker stays as
        // written rather than becoming §.
        QTest::newRow("blanks at the ends and after the marker") << " ° 48.1 ; 2.2 " << "°48.10000,2.20000";
        QTest::newRow("decimal commas, semicolon") << "48,8566;2,3522" << "48.85660,2.35220";
        // Three commas split evenly into two decimal-comma numbers, 48.5 and 2.3.
        QTest::newRow("decimal commas, comma") << "48,5,2,3" << "48.50000,2.30000";
        QTest::newRow("parted by blanks") << "48.8566   2.3522" << "48.85660,2.35220";
        QTest::newRow("rounded half away from zero") << "-33.868805,+151.2093" << "-33.86881,151.20930";
        QTest::newRow("rounded to zero has no sign") << "-0.000004,0.0" << "0.00000,0.00000";
        // An out-of-range latitude, even by 0.000001, gives no position here instead of being
        // clamped.
        QTest::newRow("latitude just beyond 90") << "90.000001,2.0" << "";
        QTest::newRow("latitude beyond 90") << "91.5,2.3" << "";
        QTest::newRow("longitude beyond 180") << "45.1;-181.0" << "";
        QTest::newRow("words") << "n/a, inconnu" << "";
        QTest::newRow("letters around a comma") << "abc,def" << "";
        QTest::newRow("in brackets") << "(48.5, 2.3)" << "";
        // Two whole numbers around one comma could be a single decimal-comma value, so they give
        // no position.
        QTest::newRow("whole numbers, lone comma") << "48,85" << "";
        QTest::newRow("a postcode") << "75 008" << "";
        QTest::newRow("one whole number") << "48.5 2" << "";
        // "48,85,2" splits either as 48.85 and 2 or as 48 and 85.2, so it is refused.
        QTest::newRow("reads two ways") << "48,85,2" << "";
        QTest::newRow("reads two ways, one number too large") << "1,2,3000000000" << "";
        QTest::newRow("three numbers") << "48.1 2.3 7.0" << "";
        QTest::newRow("a latitude alone") << "48.8566" << "";
        // Where PurgeCoordGps reads 15, this reading refuses the exponent.
        QTest::newRow("an exponent") << "1e5,2.0" << "";
        QTest::newRow("a marker alone") << "§" << "";
        QTest::newRow("a second marker") << "§§48.1,2.2" << "";
        QTest::newRow("empty") << "" << "";
    }
    void gpsPositionOf()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QCOMPARE(geo::UnambiguousPosition(text), stored);
        // The tab prefix builds the tab-led list layout that ReadGpsPoints reads; it must find one
        // point for a position and none otherwise.
        QCOMPARE(cards::ReadGpsPoints(u'\t' + text).size(), stored.isEmpty() ? 0u : 1u);
    }
};

MEROVANT_TEST(TestGpsText)
#include "tst_gpstext.moc"
