// The "⌖" button of the card window: the selected establishments looked up on
// a local HTTPS stand-in of the geocoding services, their GPS cells filled and
// the changed-address mark taken off.
#include "CardWindowFixture.h"
#include "LocalHttpsServer.h"
#include "TestRegistry.h"
#include "editor/LignEts.h"
#include "geo/Geocoding.h"
#include "platform/Http.h"
#include "platform/ListBox.h"

#include <QPushButton>

using namespace cardwin_test;

namespace {
const QByteArray kNominatim = R"([{"place_id":1,"lat":"43.2965","lon":"5.3698","display_name":"Marseille"}])";
const QByteArray kAdresse =
    R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{"type":"Point","coordinates":[4.8275,45.7495]},"properties":{"label":"6 Quai Perrache 69002 Lyon"}}]})";
} // namespace

class CardGpsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Session> s;
    std::unique_ptr<merovant_test::LocalHttpsServer> m_server;
    platform::FakeClock m_clock; // the one-second pacing of the services passes at once
    WinFiche* w = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        if (!merovant_test::testCertificates().ok)
            QFAIL(qPrintable(merovant_test::testCertificates().error));
    }
    void init()
    {
        s = std::make_unique<Session>();
        QVERIFY(s->start(true));
        platform::Http::setExtraCaCertificates({merovant_test::testCertificates().local.certificate});
        m_server = std::make_unique<merovant_test::LocalHttpsServer>(merovant_test::testCertificates().local);
        QVERIFY(m_server->start());
        m_server->respond = [](const QString& path) -> std::pair<int, QByteArray> {
            if (path.startsWith(QLatin1String("/search/?")))
                return {200, kAdresse};
            // Only Marseille's street is known to the Nominatim stand-in.
            return {200, path.contains(QLatin1String("Canebi")) ? kNominatim : QByteArray("[]")};
        };
        geo::SetGeoServers(m_server->baseUrl().toString(), m_server->baseUrl().toString());
        w = s->openByDoubleClick(QStringLiteral("Durand & Fils"));
        QVERIFY(w);
        platform::Clock::setInstance(&m_clock);
    }
    void cleanup()
    {
        platform::Clock::setInstance(nullptr);
        Session::closeCardWindow();
        w = nullptr;
        s.reset();
        m_server.reset();
        platform::Http::setExtraCaCertificates({});
        geo::SetGeoServers(QString(), QString());
    }

    void selectedRowsFilled()
    {
        editor::LignEts& ets = w->RowsEts();
        // The street of Lyon changed: the red frame is on.
        ets.list()->editCell(1, 1);
        ets.list()->endEditing();
        ets.setCell(1, 1, QStringLiteral("6 quai Perrache"));
        ets.ListboxEts_CellAction(1, 1);
        QVERIFY(ets.cell(1, 7).startsWith(QLatin1Char('c')));
        ets.setCell(2, 6, QStringLiteral("§1.00000,1.00000")); // looked up again all the same
        ets.list()->clearSelection();
        ets.list()->setRowSelected(2, true);
        w->button(QStringLiteral("PushButtGpsEts"))->click();
        QCOMPARE(ets.cell(2, 6), QStringLiteral("§43.29650,5.36980")); // the row's marker stays in front
        QCOMPARE(ets.cell(2, 7), QStringLiteral("o\t1 La Canebière\t\t13001\tMarseille\tFrance"));
        QCOMPARE(ets.cell(1, 6), QStringLiteral("45.74900,4.82700")); // not selected: left alone
        QCOMPARE(s->platform->sounds.played, QStringList{QStringLiteral("Plane_01")});
        QVERIFY(Fncts::DrapMenu);

        // The French address service, chosen in the preferences, finds Lyon's new street.
        AppProps().CherchGpsInd = 2;
        ets.list()->clearSelection();
        ets.list()->setRowSelected(1, true);
        w->button(QStringLiteral("PushButtGpsEts"))->click();
        QCOMPARE(ets.cell(1, 6), QStringLiteral("45.74950,4.82750"));
        QCOMPARE(ets.cell(1, 7), QStringLiteral("o\t6 quai Perrache\t\t69002\tLyon\tFrance"));
        QCOMPARE(w->DerApiGps, qint16(2));
        QVERIFY(m_server->requestedPaths.last().startsWith(QLatin1String("/search/?")));
    }

    void nothingFoundOrNothingSelected()
    {
        editor::LignEts& ets = w->RowsEts();
        ets.list()->clearSelection();
        w->button(QStringLiteral("PushButtGpsEts"))->click();
        QCOMPARE(s->platform->dialogs.boxes.size(), 1); // "Vous n'avez rien sélectionné."
        QVERIFY(m_server->requestedPaths.isEmpty());
        ets.list()->setRowSelected(0, true); // Paris: the stand-in knows nothing of it
        w->button(QStringLiteral("PushButtGpsEts"))->click();
        QCOMPARE(ets.cell(0, 6), QStringLiteral("48.86900,2.33100"));
        QCOMPARE(s->platform->sounds.beeps, 2);
        QVERIFY(!m_server->requestedPaths.isEmpty());
    }
};

MEROVANT_TEST(CardGpsTest)
#include "tst_cardgps.moc"
