/*
 * Tests geocoding in three layers: text rules that form a request path and read an answer,
 * requests through platform::Http to a LocalHttpsServer standing for the services, and the look-up
 * of a card's address rows with BtnGpsEts and LookUpEtsGps. Server tests trust the local
 * certificate, install a FakeClock so pacing costs no real wait, and point the services at the
 * server with SetGeoServers. leaveLocalServices undoes all three after each test. The look-up
 * tests answer only the queries listed in m_findable, then decode the requested paths to check
 * which query went to which service, and in what order.
 */
#include "LocalHttpsServer.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "app/App.h"
#include "core/Flags.h"
#include "geo/Geocoding.h"
#include "geo/GpsLookup.h"
#include "platform/Http.h"
#include "platform/Services.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace geo;
using namespace merovant_test;

namespace {

// These are minimal answers in each service's shape. The Nominatim one is an array of places with
// lat and lon as strings. The address one is a GeoJSON collection whose coordinates list longitude
// before latitude, and its pretty forms spread the members over lines with blanks and tabs.
const QByteArray kNominatimCompact =
    R"([{"place_id":1,"licence":"Data © OpenStreetMap","lat":"48.8566","lon":"2.3522","display_name":"Paris"}])";
const QByteArray kNominatimPretty = "[\n  {\n    \"place_id\" : 1,\n    \"lat\" : \"48.8566\",\n    \"lon\" : \"2.3522\",\n"
                                    "    \"display_name\" : \"Paris\"\n  }\n]\n";
const QByteArray kAdresseCompact =
    R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{"type":"Point","coordinates":[2.290084,49.897443]},"properties":{"label":"8 Boulevard du Port 80000 Amiens"}}]})";
const QByteArray kAdressePretty = "{\n\t\"type\": \"FeatureCollection\",\n\t\"features\": [ {\n\t\t\"geometry\": {\n"
                                  "\t\t\t\"type\": \"Point\",\n\t\t\t\"coordinates\": [ 2.290084, 49.897443 ]\n\t\t},\n"
                                  "\t\t\"properties\": {}\n\t} ]\n}\n";

// The services' answers as they come, every member in its place.
const QByteArray kNominatimReal =
    R"([{"place_id":88066702,"licence":"Data © OpenStreetMap contributors, ODbL 1.0. http://osm.org/copyright",)"
    R"("osm_type":"relation","osm_id":7444,"lat":"48.8534951","lon":"2.3483915","class":"boundary",)"
    R"("type":"administrative","place_rank":15,"importance":0.8317101715588673,"addresstype":"suburb",)"
    R"("name":"Paris","display_name":"Paris, Île-de-France, France métropolitaine, France",)"
    R"("address":{"city":"Paris","state":"Île-de-France","country":"France","country_code":"fr"},)"
    R"("boundingbox":["48.8155755","48.9021560","2.2241220","2.4697602"]}])";
const QByteArray kAdresseReal =
    R"({"type":"FeatureCollection","version":"draft","features":[{"type":"Feature","geometry":{"type":"Point",)"
    R"("coordinates":[2.290084,49.897443]},"properties":{"label":"8 Boulevard du Port 80000 Amiens","score":0.49,)"
    R"("housenumber":"8","id":"80021_6590_00008","name":"8 Boulevard du Port","postcode":"80000",)"
    R"("citycode":"80021","x":648952.58,"y":6977867.25,"city":"Amiens","context":"80, Somme, Hauts-de-France",)"
    R"("type":"housenumber","importance":0.67,"street":"Boulevard du Port"}}],"attribution":"BAN",)"
    R"("licence":"ETALAB-2.0","query":"8 bd du port","limit":1})";

// Trusts the local server and lets the one-second pacing pass at once.
void useLocalServices(platform::FakeClock& clock)
{
    trustLocalServer();
    platform::Clock::setInstance(&clock);
}

void leaveLocalServices()
{
    // Drops the extra certificates and the fake clock, and gives SetGeoServers empty texts, so the
    // next test starts without the local settings.
    platform::Http::setExtraCaCertificates({});
    platform::Clock::setInstance(nullptr);
    SetGeoServers(QString(), QString());
}

} // namespace

// Forming the request and reading the answer, as pure rules.
class TestGeocodingText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A parenthesised group goes together with its surrounding blank. An unclosed group stays
    // whole, and a nested group ends at the first closing bracket, so "a (b (c) d) e" keeps "d)
    // e". Outer white space is trimmed and runs of blanks shrink to one, while a tab inside stays.
    void cleanQuery_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clean");
        QTest::newRow("one group") << "12 rue X (bât. C)" << "12 rue X";
        QTest::newRow("two groups") << "a (b) c (d) e" << "a c e";
        QTest::newRow("open without close stays") << "a (b) c (d e" << "a c (d e";
        QTest::newRow("nested: the first ) ends") << "a (b (c) d) e" << "a d) e";
        QTest::newRow("outer white space, doubled blanks") << "  12   rue\tX  " << "12 rue\tX";
        QTest::newRow("nothing") << " " << "";
    }
    void cleanQuery()
    {
        QFETCH(QString, text);
        QFETCH(QString, clean);
        QCOMPARE(CleanGeoQuery(text), clean);
    }

    // Service 0 puts street, postcode, city and country into one q parameter, joined by single
    // blanks. It skips empty or blank parts and cleans the text as CleanGeoQuery does. Reserved
    // characters and UTF-8 letters are percent-encoded, such as ' as %27 and É as %C3%89.
    void requestPath_data()
    {
        QTest::addColumn<int>("service");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("postcode");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("path");
        const QString tail = QStringLiteral("&format=json&addressdetails=1&limit=1");
        QTest::newRow("free-form") << 0 << "12 rue de l'Église" << "75001" << "Paris" << "France"
                                   << "/search?q=12%20rue%20de%20l%27%C3%89glise%2075001%20Paris%20France" + tail;
        QTest::newRow("free-form, no postcode: one blank") << 0 << "1 rue A" << "" << "Lyon" << ""
                                                           << "/search?q=1%20rue%20A%20Lyon" + tail;
        QTest::newRow("free-form, no street") << 0 << " " << "69001" << "Lyon" << "France"
                                              << "/search?q=69001%20Lyon%20France" + tail;
        QTest::newRow("free-form, & and parentheses") << 0 << "A & B (cour)" << "" << "Nîmes" << ""
                                                      << "/search?q=A%20%26%20B%20N%C3%AEmes" + tail;
        // Service 1 sends each part as its own parameter and omits empty ones. The street is
        // cleaned, but the city goes as typed, with its blank and brackets encoded.
        QTest::newRow("structured") << 1 << "3 quai (rive)" << "33000" << "Bordeaux" << "France"
                                    << "/search?street=3%20quai&postalcode=33000&city=Bordeaux&country=France&format=json&"
                                       "addressdetails=1&limit=1";
        QTest::newRow("structured, no street, cells as typed") << 1 << "" << "" << " Brest (29)" << ""
                                                               << "/search?city=%20Brest%20%2829%29&format=json&"
                                                                  "addressdetails=1&limit=1";
        // Service 2 uses the /search/? path, puts street, city and country in q, and sends the
        // postcode in its own parameter only when there is one.
        QTest::newRow("address service") << 2 << "8 bd du Port" << "80000" << "Amiens" << ""
                                         << "/search/?q=8%20bd%20du%20Port%20Amiens&postcode=80000&limit=1";
        QTest::newRow("address service, no postcode") << 2 << "8 bd du Port" << "" << "Amiens" << "France"
                                                      << "/search/?q=8%20bd%20du%20Port%20Amiens%20France&limit=1";
        // An unknown service number gives an empty path.
        QTest::newRow("unknown service") << 3 << "x" << "" << "y" << "" << "";
    }
    void requestPath()
    {
        QFETCH(int, service);
        QFETCH(QString, street);
        QFETCH(QString, postcode);
        QFETCH(QString, city);
        QFETCH(QString, country);
        QFETCH(QString, path);
        QCOMPARE(GeoRequestPath(service, street, postcode, city, country), path);
    }

    // The reader goes by the JSON structure, not by the look of the text. Layout, key case, member
    // order, no-break spaces, and numbers or strings for coordinates all give the same result. An
    // error object, or keys in loose text, give NoResult.
    void parseAnswer_data()
    {
        QTest::addColumn<int>("service");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("lat");
        QTest::addColumn<QString>("lon");
        QTest::newRow("nominatim compact") << 0 << kNominatimCompact << true << "48.8566" << "2.3522";
        QTest::newRow("nominatim pretty-printed") << 1 << kNominatimPretty << true << "48.8566" << "2.3522";
        QTest::newRow("nominatim upper-case keys") << 0 << kNominatimCompact.toUpper() << true << "48.8566" << "2.3522";
        QTest::newRow("nominatim empty result") << 0 << QByteArray("[]") << false << "" << "";
        QTest::newRow("error page") << 0 << QByteArray("<html><body>502 Bad Gateway</body></html>") << false << ""
                                    << "";
        // The address service lists longitude first, so latitude is the second coordinate.
        QTest::newRow("address compact, longitude first") << 2 << kAdresseCompact << true << "49.897443" << "2.290084";
        QTest::newRow("address pretty-printed") << 2 << kAdressePretty << true << "49.897443" << "2.290084";
        QTest::newRow("address no feature") << 2 << QByteArray(R"({"type":"FeatureCollection","features":[]})")
                                            << false << "" << "";
        QTest::newRow("no-break spaces") << 0 << QByteArray("[{\"lat\":\xC2\xA0\"1.5\",\"lon\":\"2.5\"}]") << true
                                         << "1.5" << "2.5";
        // Whatever the order of the members.
        QTest::newRow("nominatim lat first") << 0 << QByteArray(R"([{"lat":"48.8566","lon":"2.3522","name":"Paris"}])")
                                             << true << "48.8566" << "2.3522";
        QTest::newRow("nominatim lon last") << 1 << QByteArray(R"([{"place_id":1,"lat":"48.8566","lon":"2.3522"}])")
                                            << true << "48.8566" << "2.3522";
        QTest::newRow("nominatim lon before lat")
            << 0 << QByteArray(R"([{"lon":"2.3522","place_id":1,"lat":"48.8566"}])") << true << "48.8566" << "2.3522";
        QTest::newRow("nominatim numbers") << 0 << QByteArray(R"([{"lat":48.8566,"lon":-2.5}])") << true << "48.8566"
                                           << "-2.5";
        // Numbers are written back in plain decimal form: 1e-7 becomes 0.0000001.
        QTest::newRow("numbers near zero, no exponent")
            << 0 << QByteArray(R"([{"lat":1e-7,"lon":-0.00001}])") << true << "0.0000001" << "-0.00001";
        // Coordinate strings keep their sign as written, +90 included, and the values at the
        // limits, -180 and +90, are accepted.
        QTest::newRow("limits, signed strings") << 2 << QByteArray(R"({"features":[{"geometry":{"coordinates":["-180","+90"]}}]})")
                                                << true << "+90" << "-180";
        QTest::newRow("nominatim real answer") << 0 << kNominatimReal << true << "48.8534951" << "2.3483915";
        QTest::newRow("nominatim error object") << 0 << QByteArray(R"({"error":"Unable to geocode"})") << false << ""
                                                << "";
        QTest::newRow("keys in the text, not JSON") << 0 << QByteArray(R"(,"lat":"1.5","lon":"2.5",)") << false << ""
                                                    << "";
        QTest::newRow("address real answer") << 2 << kAdresseReal << true << "49.897443" << "2.290084";
        QTest::newRow("address geometry last")
            << 2
            << QByteArray(R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"label":"x"},)"
                          R"("geometry":{"type":"Point","coordinates":[2.290084,49.897443]}}]})")
            << true << "49.897443" << "2.290084";
        QTest::newRow("address features last")
            << 2
            << QByteArray(R"({"limit":1,"features":[{"geometry":{"coordinates":[-1.5,47.25],"type":"Point"}}]})")
            << true << "47.25" << "-1.5";
        // A point with a single coordinate has no latitude, so nothing is found.
        QTest::newRow("address point without latitude")
            << 2 << QByteArray(R"({"features":[{"geometry":{"type":"Point","coordinates":[2.29]}}]})") << false << ""
            << "";
    }
    void parseAnswer()
    {
        QFETCH(int, service);
        QFETCH(QByteArray, body);
        QFETCH(bool, found);
        QFETCH(QString, lat);
        QFETCH(QString, lon);
        const GeoAnswer a = ParseGeoAnswer(service, body);
        // Latitude and longitude stay empty texts whenever nothing is found.
        QCOMPARE(a.status, found ? GeoStatus::Found : GeoStatus::NoResult);
        QCOMPARE(a.latitude, lat);
        QCOMPARE(a.longitude, lon);
    }

    void webMap_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("url");
        // One point opens a place page; several points open directions through them in the given
        // order.
        QTest::newRow("one point: place") << "/48.85660,2.35220" << "https://www.google.com/maps/place/48.85660,2.35220";
        QTest::newRow("two points: directions") << "/1.00000,2.00000/3.00000,4.00000"
                                                << "https://www.google.com/maps/dir/1.00000,2.00000/3.00000,4.00000";
    }
    void webMap()
    {
        QFETCH(QString, path);
        QFETCH(QString, url);
        QCOMPARE(WebMapUrl(path).toString(), url);
    }

    // Pacing is kept per server name. After a's first turn, b goes at once 20 ticks later, while a
    // asked again then must wait 40, a gap of 60 from its last turn. waitTurn advances the fake
    // clock by the wait it returns, and 61 ticks after that turn a goes at once.
    void pacing()
    {
        platform::FakeClock clock;
        platform::Clock::setInstance(&clock);
        RequestPacer pacer;
        QCOMPARE(pacer.waitTurn(QStringLiteral("a")), qint64(0));
        clock.advance(20);
        QCOMPARE(pacer.waitTurn(QStringLiteral("b")), qint64(0)); // another server does not wait
        const qint64 before = clock.ticks();
        QCOMPARE(pacer.waitTurn(QStringLiteral("a")), qint64(40));
        QVERIFY(clock.ticks() - before >= 40);
        clock.advance(61);
        QCOMPARE(pacer.waitTurn(QStringLiteral("a")), qint64(0));
        platform::Clock::setInstance(nullptr);
    }
};

// Requests to a local HTTPS server that answers like the services.
class TestGeocodingServer : public QObject {
    Q_OBJECT
    platform::FakeClock m_clock; // the one-second pacing passes at once
private Q_SLOTS:
    // The certificates are made once for the class. Without them no request can succeed, so the
    // class fails at once.
    void initTestCase()
    {
        if (!testCertificates().ok)
            QFAIL(qPrintable(testCertificates().error));
    }
    void init() { useLocalServices(m_clock); }
    void cleanup() { leaveLocalServices(); }

    // Status 0 keeps the server silent. trusted false removes the local certificate authority, so
    // the server's certificate is not accepted.
    void outcomes_data()
    {
        QTest::addColumn<int>("status");  // 0: no answer
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<int>("outcome"); // GeoStatus
        QTest::newRow("found") << 200 << kNominatimCompact << true << int(GeoStatus::Found);
        QTest::newRow("empty result") << 200 << QByteArray("[]") << true << int(GeoStatus::NoResult);
        // An HTTP error page is a reply without a position and gives NoResult. Silence and a
        // rejected certificate give Failed instead.
        QTest::newRow("error page") << 503 << QByteArray("<h1>Service Unavailable</h1>") << true
                                    << int(GeoStatus::NoResult);
        QTest::newRow("no answer within the time-out") << 0 << QByteArray() << true << int(GeoStatus::Failed);
        QTest::newRow("untrusted certificate") << 200 << kNominatimCompact << false << int(GeoStatus::Failed);
        // Only two numbers within 90 and 180 degrees are a position.
        QTest::newRow("latitude a word") << 200 << QByteArray(R"([{"lat":"22lbon","lon":"2.3522"}])") << true
                                         << int(GeoStatus::NoResult);
        QTest::newRow("longitude a number and a word")
            << 200 << QByteArray(R"([{"lat":"48.8566","lon":"2.35km"}])") << true << int(GeoStatus::NoResult);
        QTest::newRow("latitude beyond 90") << 200 << QByteArray(R"([{"lat":"95.5","lon":"2.3522"}])") << true
                                            << int(GeoStatus::NoResult);
        QTest::newRow("longitude number beyond 180") << 200 << QByteArray(R"([{"lat":48.8566,"lon":-180.5}])")
                                                     << true << int(GeoStatus::NoResult);
        QTest::newRow("latitude true") << 200 << QByteArray(R"([{"lat":true,"lon":"2.3522"}])") << true
                                       << int(GeoStatus::NoResult);
    }
    void outcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, trusted);
        QFETCH(int, outcome);
        if (!trusted)
            platform::Http::setExtraCaCertificates({});
        LocalHttpsServer server(testCertificates().local);
        QVERIFY(server.start());
        server.status = status;
        server.body = body;
        // With answer false the server never replies, and the row expects the 700 time-out below
        // to end in Failed.
        server.answer = status != 0;
        SetGeoServers(server.baseUrl().toString(), QString());
        platform::Http http;
        const GeoAnswer a = ReqCoordGps(http, 0, QStringLiteral("1 rue A"), QString(), QStringLiteral("Paris"),
                                        QString(), 700);
        QCOMPARE(int(a.status), outcome);
        if (a.status == GeoStatus::Found)
            QCOMPARE(a.latitude + u',' + a.longitude, QStringLiteral("48.8566,2.3522"));
        // Only a trusted run is sure to reach the server, and the server then sees exactly one
        // request whatever the outcome.
        if (trusted)
            QCOMPARE(server.requestedPaths.size(), 1);
    }

    void unknownServiceSendsNothing()
    {
        platform::Http http;
        // Service 7 forms no request path, as service 3 did in requestPath, and the look-up
        // reports Failed.
        QCOMPARE(ReqCoordGps(http, 7, QString(), QString(), QStringLiteral("Paris"), QString()).status,
                 GeoStatus::Failed);
    }
};

// The look-up of a card's rows, against the local server standing for the
// Nominatim service ("/search?") and the address service ("/search/?").
class TestGpsLookup : public QObject {
    Q_OBJECT
    platform::FakeClock m_clock;
    // Made anew in init and destroyed in cleanup, the Http object before the server it talks to.
    std::unique_ptr<LocalHttpsServer> m_server;
    std::unique_ptr<platform::Http> m_http;
    // Query texts that find a position; every other query finds nothing.
    QStringList m_findable;

    // Builds a row with the fixed postcode 75001 and state c; tests compare the state with c to
    // see that a row was left as it was.
    static EtsGpsRow row(const QString& street, const QString& complement, const QString& city,
                         const QString& country = QString(), const QString& gps = QString(), bool selected = true)
    {
        EtsGpsRow r;
        r.street = street;
        r.complement = complement;
        r.postcode = QStringLiteral("75001");
        r.city = city;
        r.country = country;
        r.gps = gps;
        r.state = QStringLiteral("c");
        r.selected = selected;
        return r;
    }
    // The address part of each request, decoded, with the service it went to.
    QStringList asked() const
    {
        QStringList out;
        for (const QString& p : m_server->requestedPaths) {
            const bool adresse = p.startsWith(QLatin1String("/search/?"));
            // Only the first parameter's value is decoded. A path starting /search/? is tagged 2:,
            // and any other path is tagged 0:.
            const QString q = QUrl::fromPercentEncoding(p.section(u'=', 1, 1).section(u'&', 0, 0).toUtf8());
            out << (adresse ? QStringLiteral("2:") : QStringLiteral("0:")) + q;
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!testCertificates().ok)
            QFAIL(qPrintable(testCertificates().error));
    }
    void init()
    {
        useLocalServices(m_clock);
        m_server = std::make_unique<LocalHttpsServer>(testCertificates().local);
        QVERIFY(m_server->start());
        m_findable.clear();
        // Answers 200 to every request. There is a position only when the decoded first parameter
        // is in m_findable: the pretty Nominatim body or the compact address body, chosen by path.
        // Otherwise the body is an empty result of the same shape. Found rows thus read
        // 48.85660,2.35220 or 49.89744,2.29008, at five decimals.
        m_server->respond = [this](const QString& path) -> std::pair<int, QByteArray> {
            const QString q = QUrl::fromPercentEncoding(path.section(u'=', 1, 1).section(u'&', 0, 0).toUtf8());
            if (!m_findable.contains(q))
                return {200, path.startsWith(QLatin1String("/search/?")) ? QByteArray(R"({"features":[]})")
                                                                         : QByteArray("[]")};
            return {200, path.startsWith(QLatin1String("/search/?")) ? kAdresseCompact : kNominatimPretty};
        };
        // Both services point at the same server, and their paths tell them apart.
        SetGeoServers(m_server->baseUrl().toString(), m_server->baseUrl().toString());
        m_http = std::make_unique<platform::Http>();
        // frenchCountryRule sets this to 2; resetting it here and in cleanup keeps that value from
        // reaching other tests.
        AppProps().CherchGpsInd = 0;
    }
    void cleanup()
    {
        m_http.reset();
        m_server.reset();
        leaveLocalServices();
        AppProps().CherchGpsInd = 0;
    }

    void triesInOrderUntilFound()
    {
        // Only the third query form is findable. The look-up must try street with complement, then
        // street alone, then complement alone, stopping at the first position.
        m_findable << QStringLiteral("Bât. C 75001 Paris");
        QList<EtsGpsRow> rows{row(QStringLiteral("12 rue X"), QStringLiteral("Bât. C"), QStringLiteral("Paris"), QString(),
                                  QStringLiteral("°1.00000,2.00000"))};
        qint16 api = 1;
        Fncts::DrapMenu = true;
        // After api come the interactive run, force, stripMark off, and the batch flag, which must
        // agree with the third argument; the Http object follows.
        const auto r = BtnGpsEts(rows, api, false, true, false, false, *m_http, nullptr);
        QCOMPARE(asked(), (QStringList{"0:12 rue X Bât. C 75001 Paris", "0:12 rue X 75001 Paris",
                                       "0:Bât. C 75001 Paris"}));
        QVERIFY(r.succeeded && !r.failed);
        QCOMPARE(rows[0].gps, QStringLiteral("°48.85660,2.35220")); // the row's own marker stays
        // State o is followed by the row's street, complement, postcode, city and country, each
        // after a tab.
        QCOMPARE(rows[0].state, QStringLiteral("o\t12 rue X\tBât. C\t75001\tParis\t"));
        QCOMPARE(testPlatform().sounds.played, QStringList{QStringLiteral("Plane_01")});
        // api starts at 1 and comes back as 0, the free-form service that every query above went
        // to.
        QCOMPARE(api, qint16(0));
        QVERIFY(Fncts::DrapMenu); // the idle flag comes back
    }

    // An answer whose coordinates are no position finds nothing either.
    void nothingFoundLeavesTheRow_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no place") << QByteArray("[]");
        QTest::newRow("latitude a word") << QByteArray(R"([{"lat":"22lbon","lon":"2.3522"}])");
        QTest::newRow("latitude beyond 90") << QByteArray(R"([{"lat":"90.5","lon":"2.3522"}])");
    }
    void nothingFoundLeavesTheRow()
    {
        QFETCH(QByteArray, body);
        // Every request gets the same body, so no query form finds a position.
        m_server->respond = [body](const QString&) -> std::pair<int, QByteArray> { return {200, body}; };
        QList<EtsGpsRow> rows{row(QStringLiteral("1 rue A"), QString(), QStringLiteral("Lyon"), QString(),
                                  QStringLiteral("4.00000,5.00000")),
                              row(QString(), QString(), QString())};
        qint16 api = 0;
        const auto r = BtnGpsEts(rows, api, false, true, false, false, *m_http, nullptr);
        // Row 0 has no complement, so it tries street with postcode and city, then postcode and
        // city alone. Row 1 has neither street nor city, so it sends nothing.
        QCOMPARE(asked(), (QStringList{"0:1 rue A 75001 Lyon", "0:75001 Lyon"})); // empty city: no request
        QVERIFY(r.failed && !r.succeeded);
        // When nothing is found, the row keeps its old coordinates and state, and the run ends
        // with one beep and no sound.
        QCOMPARE(rows[0].gps, QStringLiteral("4.00000,5.00000"));
        QCOMPARE(rows[0].state, QStringLiteral("c"));
        QCOMPARE(testPlatform().sounds.beeps, 1);
        QVERIFY(testPlatform().sounds.played.isEmpty());
    }

    // The French rows show the run on the address service with CherchGpsInd at 2. m_findable holds
    // every form of both rows' queries, so each row is found by its first request and exactly two
    // requests are sent.
    void frenchCountryRule_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<bool>("staysFrench");
        QTest::newRow("empty") << "" << true;
        // Empty, any case of France, and França keep the address service; a leading blank makes
        // the text foreign.
        QTest::newRow("small letters") << "france" << true;
        QTest::newRow("França") << "França" << true;
        QTest::newRow("Belgique") << "Belgique" << false;
        QTest::newRow("blank before France") << " France" << false;
    }
    void frenchCountryRule()
    {
        QFETCH(QString, country);
        QFETCH(bool, staysFrench);
        AppProps().CherchGpsInd = 2;
        m_findable << QStringLiteral("8 bd du Port Amiens ") + country << QStringLiteral("8 bd du Port 75001 Amiens ") + country
                   << QStringLiteral("8 bd du Port Amiens") << QStringLiteral("8 bd du Port 75001 Amiens")
                   << CleanGeoQuery(QStringLiteral("8 bd du Port 75001 Amiens ") + country)
                   << CleanGeoQuery(QStringLiteral("8 bd du Port Amiens ") + country);
        QList<EtsGpsRow> rows{row(QStringLiteral("8 bd du Port"), QString(), QStringLiteral("Amiens"), country),
                              row(QStringLiteral("8 bd du Port"), QString(), QStringLiteral("Amiens"))};
        qint16 api = 1;
        BtnGpsEts(rows, api, false, true, false, false, *m_http, nullptr);
        QCOMPARE(asked().size(), 2);
        // A foreign country moves this row and the later ones to the free-form service.
        QCOMPARE(asked().at(0).left(2), staysFrench ? QStringLiteral("2:") : QStringLiteral("0:"));
        QCOMPARE(asked().at(1).left(2), staysFrench ? QStringLiteral("2:") : QStringLiteral("0:"));
        QCOMPARE(api, qint16(staysFrench ? 2 : 0));
        // Row 1 has no country of its own, so its coordinates show which service found it: the
        // address answer's or the Nominatim one's.
        QCOMPARE(rows[1].gps, staysFrench ? QStringLiteral("49.89744,2.29008") : QStringLiteral("48.85660,2.35220"));
    }

    void shiftTakesTheNextService()
    {
        // Holding Shift moves api from 1 to 2, so the first request goes to the address service
        // path.
        testPlatform().keys.shiftDown = true;
        QList<EtsGpsRow> rows{row(QStringLiteral("1 rue A"), QString(), QStringLiteral("Lyon"))};
        qint16 api = 1;
        BtnGpsEts(rows, api, false, true, false, false, *m_http, nullptr);
        QCOMPARE(api, qint16(2));
        QVERIFY(m_server->requestedPaths.value(0).startsWith(QLatin1String("/search/?q=")));
    }

    void timeoutFailsTheRowAtOnce()
    {
        m_server->respond = [](const QString&) { return std::pair<int, QByteArray>(0, QByteArray()); };
        // The complement B gives this row several query forms, so a single request shows that the
        // other forms were skipped.
        QList<EtsGpsRow> rows{row(QStringLiteral("1 rue A"), QStringLiteral("B"), QStringLiteral("Lyon"))};
        qint16 api = 0;
        GpsLookupHooks hooks;
        // A hook stands in for the request so it can pass a 500 time-out, and the silent server
        // then makes the first request fail.
        hooks.request = [this](int s, const QString& st, const QString& pc, const QString& c, const QString& co) {
            return ReqCoordGps(*m_http, s, st, pc, c, co, 500);
        };
        const auto r = LookUpEtsGps(rows, api, GpsLookupRun{}, hooks);
        QVERIFY(r.failed);
        QCOMPARE(m_server->requestedPaths.size(), 1); // no further try after a failed request
        QCOMPARE(rows[0].state, QStringLiteral("c"));
    }

    void untrustedServerFails()
    {
        // Without the local certificate no position can arrive: the row stays empty and the run
        // counts as failed.
        platform::Http::setExtraCaCertificates({});
        m_findable << QStringLiteral("1 rue A 75001 Lyon");
        QList<EtsGpsRow> rows{row(QStringLiteral("1 rue A"), QString(), QStringLiteral("Lyon"))};
        qint16 api = 0;
        const auto r = BtnGpsEts(rows, api, false, true, false, false, *m_http, nullptr);
        QVERIFY(r.failed && !r.succeeded);
        QCOMPARE(rows[0].gps, QString());
    }

    void rowsLookedUp_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("stripMark");
        QTest::addColumn<QString>("gps");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("after");
        // Interactive runs look up only selected rows, and a lone marker is not kept. Batch runs
        // ignore selection. A lone marker stays as it is unless stripMark is set; then the found
        // position follows the marker. An empty cell is filled, and coordinates stay unless force
        // replaces them, keeping the marker.
        QTest::newRow("interactive, not selected") << false << true << false << "" << false << "";
        QTest::newRow("interactive, lone marker: no marker kept") << false << true << false << "°" << true
                                                                 << "48.85660,2.35220";
        QTest::newRow("batch, lone marker, strip") << true << false << true << "°" << false << "°48.85660,2.35220";
        QTest::newRow("batch, lone marker, neither") << true << false << false << "°" << false << "°";
        QTest::newRow("batch, empty cell") << true << false << false << "" << false << "48.85660,2.35220";
        QTest::newRow("batch, coordinates kept") << true << false << true << "1.00000,1.00000" << false
                                                 << "1.00000,1.00000";
        QTest::newRow("batch, forced") << true << true << false << "§1.00000,1.00000" << false << "§48.85660,2.35220";
    }
    void rowsLookedUp()
    {
        QFETCH(bool, batch);
        QFETCH(bool, force);
        QFETCH(bool, stripMark);
        QFETCH(QString, gps);
        QFETCH(bool, selected);
        QFETCH(QString, after);
        m_findable << QStringLiteral("1 rue A 75001 Lyon");
        QList<EtsGpsRow> rows{row(QStringLiteral("1 rue A"), QString(), QStringLiteral("Lyon"), QString(), gps, selected)};
        qint16 api = 0;
        // Alt is held for batch runs to show that a batch opens no map; interactive runs release
        // it.
        testPlatform().keys.altDown = true; // ignored by a batch run
        if (!batch)
            testPlatform().keys.altDown = false;
        // The last argument keeps the run going each time it is asked.
        const auto r = BtnGpsEts(rows, api, batch, force, stripMark, batch, *m_http, nullptr, [] { return true; });
        QCOMPARE(rows[0].gps, after);
        // A batch gives no feedback: no map path, sound, beep or opened page.
        if (batch) {
            QVERIFY(r.mapPath.isEmpty());
            QVERIFY(testPlatform().sounds.played.isEmpty());
            QCOMPARE(testPlatform().sounds.beeps, 0);
            QVERIFY(testPlatform().desktop.openedUrls.isEmpty());
        }
    }

    void batchStopsWhenTheToggleIsReleased()
    {
        QList<EtsGpsRow> rows{row(QStringLiteral("1 rue A"), QStringLiteral("B"), QStringLiteral("Lyon")),
                              row(QStringLiteral("2 rue A"), QString(), QStringLiteral("Lyon"))};
        qint16 api = 0;
        int asks = 0;
        // asks counts the checks: the first answers yes and the second answers no.
        BtnGpsEts(rows, api, true, true, false, true, *m_http, nullptr, [&] { return ++asks < 2; });
        QCOMPARE(m_server->requestedPaths.size(), 2); // stopped after the second try of row 0
    }

    void mismatchedBatchFlagIsReported()
    {
        // An empty list is enough here. The third and sixth arguments disagree, and the run
        // reports that in one plain message naming TpDrapBatch.
        QList<EtsGpsRow> rows;
        qint16 api = 0;
        BtnGpsEts(rows, api, true, true, false, false, *m_http, nullptr);
        QCOMPARE(testPlatform().dialogs.plainMessages.size(), 1);
        QVERIFY(testPlatform().dialogs.plainMessages.at(0).contains(QLatin1String("TpDrapBatch")));
    }

    void altShowsTheMap()
    {
        testPlatform().keys.altDown = true;
        // With Alt held and positions present, no request is sent. The selected rows' points open
        // as directions, later row first, and row 0's marker is dropped from the URL. The
        // unselected row is left out.
        QList<EtsGpsRow> rows{row(QString(), QString(), QStringLiteral("Lyon"), QString(), QStringLiteral("£1.00000,2.00000")),
                              row(QString(), QString(), QStringLiteral("Lyon"), QString(), QStringLiteral("3.00000,4.00000")),
                              row(QString(), QString(), QStringLiteral("Lyon"), QString(), QString(), false)};
        qint16 api = 0;
        BtnGpsEts(rows, api, false, true, false, false, *m_http, nullptr);
        QVERIFY(m_server->requestedPaths.isEmpty());
        QCOMPARE(testPlatform().desktop.openedUrls,
                 QList<QUrl>{QUrl(QStringLiteral("https://www.google.com/maps/dir/3.00000,4.00000/1.00000,2.00000"))});
        QCOMPARE(testPlatform().sounds.beeps, 0);
    }

    // Alt + the button: a row whose cell names a position (as every reader of
    // the cell takes it) is a point of the map; any other text is like an
    // empty cell, looked up, or left off the map without a city.
    void altTakesOnlyAPosition_data()
    {
        QTest::addColumn<QString>("gps");
        QTest::addColumn<QString>("city");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("url"); // "" when no map opens
        // Map expected for the rows whose cell names no position but whose address is findable.
        const QString found = QStringLiteral("https://www.google.com/maps/place/48.85660,2.35220");
        QTest::newRow("stored form") << "1.00000,2.00000" << "Lyon" << 0 << "1.00000,2.00000"
                                     << "https://www.google.com/maps/place/1.00000,2.00000";
        // A position written with a blank is read as one and shown with five decimals, while the
        // cell keeps the text as typed.
        QTest::newRow("position written by hand") << "1.5 2.5" << "Lyon" << 0 << "1.5 2.5"
                                                  << "https://www.google.com/maps/place/1.50000,2.50000";
        QTest::newRow("not available: looked up") << "n/a" << "Lyon" << 1 << "48.85660,2.35220" << found;
        QTest::newRow("marked note: looked up, marker kept") << "°n/a" << "Lyon" << 1 << "°48.85660,2.35220"
                                                             << found;
        QTest::newRow("whole numbers: looked up") << "48,85" << "Lyon" << 1 << "48.85660,2.35220" << found;
        // Without a city the row is neither looked up nor put on the map, so no map opens.
        QTest::newRow("not available, no city: off the map") << "n/a" << "" << 0 << "n/a" << "";
    }
    void altTakesOnlyAPosition()
    {
        QFETCH(QString, gps);
        QFETCH(QString, city);
        QFETCH(int, requests);
        QFETCH(QString, after);
        QFETCH(QString, url);
        m_findable << QStringLiteral("1 rue A 75001 Lyon");
        testPlatform().keys.altDown = true;
        QList<EtsGpsRow> rows{row(QStringLiteral("1 rue A"), QString(), city, QString(), gps)};
        qint16 api = 0;
        BtnGpsEts(rows, api, false, true, false, false, *m_http, nullptr);
        QCOMPARE(m_server->requestedPaths.size(), requests);
        QCOMPARE(rows[0].gps, after);
        QCOMPARE(testPlatform().desktop.openedUrls, url.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(url)});
    }

    void endFeedback_data()
    {
        QTest::addColumn<bool>("alt");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<int>("boxes");
        // Nothing selected always beeps once. The notice box is skipped only under Alt when there
        // were rows to pass over.
        QTest::newRow("nothing selected: beep and notice") << false << 1 << 1 << 1;
        QTest::newRow("alt, nothing selected: beep only") << true << 1 << 1 << 0;
        QTest::newRow("alt, empty list: beep and notice") << true << 0 << 1 << 1;
    }
    void endFeedback()
    {
        QFETCH(bool, alt);
        QFETCH(int, rowCount);
        QFETCH(int, beeps);
        QFETCH(int, boxes);
        testPlatform().keys.altDown = alt;
        QList<EtsGpsRow> rows;
        for (int i = 0; i < rowCount; ++i)
            rows << row(QStringLiteral("1 rue A"), QString(), QStringLiteral("Lyon"), QString(), QString(), false);
        qint16 api = 0;
        BtnGpsEts(rows, api, false, true, false, false, *m_http, nullptr);
        QVERIFY(m_server->requestedPaths.isEmpty());
        QCOMPARE(testPlatform().sounds.beeps, beeps);
        QCOMPARE(testPlatform().dialogs.boxes.size(), boxes);
        if (boxes)
            QCOMPARE(testPlatform().dialogs.boxes.at(0).text, QStringLiteral("Vous n'avez rien sélectionné."));
        // No map opens when nothing was selected.
        QVERIFY(testPlatform().desktop.openedUrls.isEmpty());
    }

    void escapeStopsTheRun()
    {
        m_findable << QStringLiteral("1 rue A 75001 Lyon") << QStringLiteral("2 rue B 75001 Lyon");
        testPlatform().keys.altDown = true;
        QList<EtsGpsRow> rows{row(QStringLiteral("1 rue A"), QString(), QStringLiteral("Lyon")),
                              row(QStringLiteral("2 rue B"), QString(), QStringLiteral("Lyon"))};
        qint16 api = 0;
        QPushButton other;
        other.show();
        QSignalSpy clicked(&other, &QPushButton::clicked);
        // Escape and a click arrive while the first request is out.
        m_server->respond = [&, base = m_server->respond](const QString& p) {
            QCoreApplication::postEvent(&other, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            QTest::mouseClick(&other, Qt::LeftButton);
            return base(p);
        };
        // Expected results: the run stops after row 0, which keeps its found position, and row 1
        // is never asked. Zoum plays, the click never reaches the other button, and the map opens
        // on row 0's point because Alt is held.
        const auto r = BtnGpsEts(rows, api, false, true, false, false, *m_http, nullptr);
        QVERIFY(r.stopped);
        QCOMPARE(m_server->requestedPaths.size(), 1);
        QCOMPARE(rows[0].gps, QStringLiteral("48.85660,2.35220"));
        QCOMPARE(rows[1].gps, QString());
        QCOMPARE(testPlatform().sounds.played, QStringList{QStringLiteral("Zoum")});
        QCOMPARE(clicked.count(), 0); // the run keeps the user out
        QCOMPARE(testPlatform().desktop.openedUrls,
                 QList<QUrl>{QUrl(QStringLiteral("https://www.google.com/maps/place/48.85660,2.35220"))});
    }
};

// Each class is registered as its own test object; the three share only the file's helpers.
MEROVANT_TEST(TestGeocodingText)
MEROVANT_TEST(TestGeocodingServer)
MEROVANT_TEST(TestGpsLookup)
#include "tst_geocoding.moc"
