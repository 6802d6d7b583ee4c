#pragma once
// One request of the GPS look-up to a public geocoding service: the query made
// from one variant of an establishment's address, a GET over verified HTTPS,
// and the latitude and longitude read from its JSON answer.
//
// Services: 0 the OpenStreetMap Nominatim search, free-form query; 1 the same
// service, structured query; 2 the French national address search. Any other
// number makes no request.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

namespace platform {
class Http;
}

namespace geo {

inline constexpr const char* kNominatimServer = "https://nominatim.openstreetmap.org";
inline constexpr const char* kAdresseServer = "https://api-adresse.data.gouv.fr";

// The server of a service in use: its constant unless a test pointed it
// elsewhere; "" for an unknown service.
QString GeoServer(int service);
// Points the Nominatim services (0 and 1) and the address service (2) at other
// servers; an empty text goes back to the constant.
void SetGeoServers(const QString& nominatim, const QString& adresse);

enum class GeoStatus { Found, NoResult, Failed };
struct GeoAnswer {
    GeoStatus status = GeoStatus::Failed;
    QString latitude;  // as the answer wrote them, found only
    QString longitude;
};

// The query text cleaned: groups in parentheses cut out (from an "(" to the
// first ")" after it; an "(" without one stays with the rest), white space
// trimmed at both ends and runs of blanks made one.
QString CleanGeoQuery(const QString& text);

// The path and query of the request ("/search?q=…"), every parameter
// percent-encoded as UTF-8; "" for an unknown service.
QString GeoRequestPath(int service, const QString& street, const QString& postcode, const QString& city,
                       const QString& country);

// The latitude and longitude of an answer read as JSON, whatever the order of
// its members: for the Nominatim services the "lat" and "lon" of the first
// place, for the address service the point of the first feature's geometry
// (longitude first). Key names are matched with letter case ignored; a string
// comes back as written, a number in its shortest exact form. Found only when
// both are decimal numbers (or strings holding one) within 90 and 180 degrees;
// otherwise no result (not JSON, no place, no point, no position), never failed.
GeoAnswer ParseGeoAnswer(int service, const QByteArray& body);

// At most one request per second to each server, as the public services ask.
// Waits (letting the cooperative workers run) until a second has passed since
// the previous request to the same server; returns the ticks waited.
class RequestPacer {
public:
    static constexpr qint64 kMinGapTicks = 60;
    qint64 waitTurn(const QString& server);

private:
    QHash<QString, qint64> m_last;
};
// The pacer shared by every request of the program.
RequestPacer& SharedPacer();

// Sends the request of ReqCoordGps through http and reads its answer. A
// request without an answer (time-out, no network, a certificate refused) is
// failed; any answer, whatever its status, is searched.
GeoAnswer ReqCoordGps(platform::Http& http, int service, const QString& street, const QString& postcode,
                      const QString& city, const QString& country, int timeoutMs = 10000);

} // namespace geo
