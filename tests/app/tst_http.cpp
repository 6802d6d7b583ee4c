/*
 * Exercises platform::Http against a LocalHttpsServer that runs inside the test process, with a
 * new server for each test. Before each test, init calls trustLocalServer(), and cleanup empties
 * the extra CA list afterwards, so no test inherits another's trust. Requests go through
 * getAndWait, which returns an HttpResult carrying ok, status, body, error and timedOut, or
 * through get with a callback. The server's status, body and answer fields shape its reply, and
 * its requestedPaths records what actually reached it.
 */
#include "LocalHttpsServer.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "platform/Http.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace merovant_test;

// The HTTPS client against a real local server: what arrives, and every way
// a request must fail rather than trust the wrong peer.
class TestHttp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QFAIL here stops the class before any test runs without its certificates, which would
    // otherwise fail with an unclear TLS error.
    void initTestCase()
    {
        if (!testCertificates().ok)
            QFAIL(qPrintable(testCertificates().error));
    }
    void init()
    {
        trustLocalServer();
    }
    // setExtraCaCertificates is called on the class and not on an instance, so the list is cleared
    // after each test and the next test's trust comes only from its own init or setting.
    void cleanup() { platform::Http::setExtraCaCertificates({}); }

    void bodyOfTrustedServer()
    {
        LocalHttpsServer server(testCertificates().local);
        QVERIFY(server.start());
        // The body is arbitrary bytes, and comparing it byte for byte below shows that the client
        // returns exactly what was served.
        server.body = QByteArray("1.2.0\nhttps://example.org/\n");
        platform::Http http;
        // Resolving an absolute path against baseUrl keeps the server's host and port; the path is
        // then checked on the server's side.
        const auto result = http.getAndWait(server.baseUrl().resolved(QUrl(QStringLiteral("/a/b.txt"))));
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.status, 200);
        QCOMPARE(result.body, server.body);
        // Exactly one request arrived, for the requested path.
        QCOMPARE(server.requestedPaths, QStringList{QStringLiteral("/a/b.txt")});
    }

    // Each row spoils one condition while the others stay valid: the certificate shown, whether
    // the CA list holds it, the HTTP status, and whether anything listens.
    void failures_data()
    {
        QTest::addColumn<QString>("served");   // certificate the server shows
        QTest::addColumn<bool>("trustLocal");  // the test CA list holds "local"
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("reachable");

        QTest::newRow("self-signed, not trusted") << "local" << false << 200 << true;
        // stranger is never put in the trusted list, which holds only local and elsewhere when
        // trustLocal is set.
        QTest::newRow("another certificate than the trusted one") << "stranger" << true << 200 << true;
        // elsewhere is in the trusted list, yet the request must still fail because, as the row
        // says, it is issued for another name.
        QTest::newRow("trusted, but issued for another name") << "elsewhere" << true << 200 << true;
        QTest::newRow("not found") << "local" << true << 404 << true;
        QTest::newRow("server error") << "local" << true << 500 << true;
        // reachable false keeps the server running but points the URL at the port from
        // closedLocalPort().
        QTest::newRow("nobody listening") << "local" << true << 200 << false;
    }
    void failures()
    {
        QFETCH(QString, served);
        QFETCH(bool, trustLocal);
        QFETCH(int, status);
        QFETCH(bool, reachable);
        const auto& certs = testCertificates();
        QList<QSslCertificate> trusted;
        // When trustLocal is false an empty list is set, which replaces what init installed.
        if (trustLocal)
            trusted = {certs.local.certificate, certs.elsewhere.certificate};
        platform::Http::setExtraCaCertificates(trusted);

        // Any name other than stranger or elsewhere falls back to the local certificate.
        const TestCertificate& identity = served == QLatin1String("stranger")    ? certs.stranger
                                          : served == QLatin1String("elsewhere") ? certs.elsewhere
                                                                                 : certs.local;
        LocalHttpsServer server(identity);
        QVERIFY(server.start());
        server.status = status;
        server.body = QByteArray("9.9.9\nhttps://example.org/\n");
        QUrl url = server.baseUrl();
        if (!reachable)
            url.setPort(closedLocalPort());

        platform::Http http;
        const auto result = http.getAndWait(url);
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        // Each of these failures must end on its own and not through the time limit; timedOut is
        // what tells them apart from the silent server below.
        QVERIFY(!result.timedOut);
        // For the 200 rows the failure lies in TLS or in the connection, so no body may have been
        // read; for 404 and 500 the exchange succeeded, so the status must come through while ok
        // stays false.
        if (status == 200)
            QVERIFY2(result.body.isEmpty(), "nothing may be read from a peer that was not verified");
        else
            QCOMPARE(result.status, status);
    }

    void notHttpAddressIsRefused_data()
    {
        QTest::addColumn<QString>("url");
        // Neither row is an http or https address; the empty string gives an empty QUrl.
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("empty") << "";
    }
    void notHttpAddressIsRefused()
    {
        QFETCH(QString, url);
        platform::Http http;
        bool called = false;
        platform::HttpResult result;
        // The lambda captures by reference so that the test can see whether the callback has run
        // and what it received.
        http.get(QUrl(url), [&](const platform::HttpResult& r) {
            called = true;
            result = r;
        });
        QVERIFY2(!called, "the callback comes from the event loop, never from inside get()");
        // The refusal still reaches the callback, but only once control is back in the event loop;
        // QTRY keeps spinning the loop for up to kArrivesMs.
        QTRY_VERIFY_WITH_TIMEOUT(called, merovant_test::kArrivesMs);
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
    }

    void silentServerTimesOut()
    {
        LocalHttpsServer server(testCertificates().local);
        QVERIFY(server.start());
        // answer false keeps the connection open without ever replying, so only the client's own
        // limit can end the request.
        server.answer = false;
        platform::Http http;
        QElapsedTimer clock;
        clock.start();
        // The second argument sets a 400 ms limit for this request.
        const auto result = http.getAndWait(server.baseUrl(), 400);
        QVERIFY(!result.ok);
        QVERIFY(result.timedOut);
        QVERIFY(!result.error.isEmpty());
        // Its own limit ended it, well before the default one would have: the
        // widest bound that tells them apart, so a busy machine passes too.
        QVERIFY2(clock.elapsed() < platform::Http::kDefaultTimeoutMs, "the time limit ends the request");
        // Only one request reached the server, so the timeout did not lead to a second one.
        QCOMPARE(server.requestedPaths.size(), 1);
    }

    void droppedRequestNeverCallsBack()
    {
        LocalHttpsServer server(testCertificates().local);
        QVERIFY(server.start());
        server.answer = false;
        bool called = false;
        {
            platform::Http http;
            // The 300 ms limit is shorter than the 500 ms wait below, so a timeout callback would
            // fire within that wait if the request outlived the Http object.
            http.get(server.baseUrl(), [&](const platform::HttpResult&) { called = true; }, 300);
            // The test waits until the request has really reached the server before the Http
            // object is destroyed at the closing brace.
            QTRY_COMPARE_WITH_TIMEOUT(server.requestedPaths.size(), 1, merovant_test::kArrivesMs);
        }
        // The wait covers the 300 ms limit, and called staying false shows that destroying Http
        // dropped the pending request together with its callback.
        QTest::qWait(500);
        QVERIFY(!called);
    }
};

MEROVANT_TEST(TestHttp)
#include "tst_http.moc"
