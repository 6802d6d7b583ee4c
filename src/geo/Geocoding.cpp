#include "Geocoding.h"

#include "core/DialogBox.h"
#include "geo/GpsText.h"
#include "platform/Http.h"
#include "platform/Services.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace geo {

namespace {

QString& nominatimOverride()
{
    static QString s;
    return s;
}
QString& adresseOverride()
{
    static QString s;
    return s;
}

QString enc(const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); }

// The member named key, letter case ignored when no member has the exact name
// (answers have been seen with the keys in capitals).
QJsonValue member(const QJsonObject& o, QLatin1String key)
{
    if (const auto it = o.constFind(key); it != o.constEnd())
        return it.value();
    for (auto it = o.constBegin(); it != o.constEnd(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    return QJsonValue(QJsonValue::Undefined);
}

// A coordinate within limit degrees as the answer wrote it: a string that is
// a decimal number as it stands, a number in its shortest exact decimal form
// (never with an exponent); "" for anything else, which is no position.
QString coordinateText(const QJsonValue& v, int limit)
{
    if (v.isString())
        return IsDegreesText(v.toString(), limit) ? v.toString() : QString();
    if (v.isDouble() && std::abs(v.toDouble()) <= limit)
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    return QString();
}

// The first element of an array, or the value itself when it is none.
QJsonValue firstResult(const QJsonValue& v)
{
    return v.isArray() ? v.toArray().at(0) : v;
}

} // namespace

QString GeoServer(int service)
{
    if (service == 0 || service == 1)
        return nominatimOverride().isEmpty() ? QString::fromLatin1(kNominatimServer) : nominatimOverride();
    if (service == 2)
        return adresseOverride().isEmpty() ? QString::fromLatin1(kAdresseServer) : adresseOverride();
    return QString();
}

void SetGeoServers(const QString& nominatim, const QString& adresse)
{
    nominatimOverride() = nominatim;
    adresseOverride() = adresse;
}

QString CleanGeoQuery(const QString& text)
{
    QString t = text;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = t.indexOf(u'(', from);
        if (open < 0)
            break;
        const qsizetype close = t.indexOf(u')', open + 1);
        if (close < 0)
            break;
        t.remove(open, close - open + 1);
        from = open;
    }
    t = t.trimmed();
    while (t.contains(QLatin1String("  ")))
        t.replace(QLatin1String("  "), QLatin1String(" "));
    return t;
}

QString GeoRequestPath(int service, const QString& street, const QString& postcode, const QString& city,
                       const QString& country)
{
    switch (service) {
    case 0: {
        const QString q = CleanGeoQuery(street + u' ' + postcode + u' ' + city + u' ' + country);
        return QStringLiteral("/search?q=") + enc(q) + QStringLiteral("&format=json&addressdetails=1&limit=1");
    }
    case 1: {
        const QString q = CleanGeoQuery(street);
        QString p = QStringLiteral("/search?");
        if (!q.isEmpty())
            p += QStringLiteral("street=") + enc(q) + u'&';
        if (!postcode.isEmpty())
            p += QStringLiteral("postalcode=") + enc(postcode) + u'&';
        p += QStringLiteral("city=") + enc(city) + u'&';
        if (!country.isEmpty())
            p += QStringLiteral("country=") + enc(country) + u'&';
        return p + QStringLiteral("format=json&addressdetails=1&limit=1");
    }
    case 2: {
        const QString q = CleanGeoQuery(street + u' ' + city + u' ' + country);
        QString p = QStringLiteral("/search/?q=") + enc(q);
        if (!postcode.isEmpty())
            p += QStringLiteral("&postcode=") + enc(postcode);
        return p + QStringLiteral("&limit=1");
    }
    default:
        return QString();
    }
}

GeoAnswer ParseGeoAnswer(int service, const QByteArray& body)
{
    GeoAnswer a;
    a.status = GeoStatus::NoResult;
    // No-break spaces between the tokens are not JSON white space but some
    // answers carry them; no coordinate holds a blank, so dropping them all
    // changes nothing that is read.
    QString t = QString::fromUtf8(body);
    t.remove(QChar(0x00A0));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(t.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return a;
    const QJsonValue root = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    QString latitude, longitude;
    if (service == 2) {
        // GeoJSON: the point of the first feature, longitude first.
        QJsonValue feature = root;
        if (const QJsonValue features = member(root.toObject(), QLatin1String("features")); features.isArray())
            feature = firstResult(features);
        const QJsonArray point = member(member(feature.toObject(), QLatin1String("geometry")).toObject(),
                                        QLatin1String("coordinates"))
                                     .toArray();
        if (point.size() < 2)
            return a;
        longitude = coordinateText(point.at(0), 180);
        latitude = coordinateText(point.at(1), 90);
    } else {
        const QJsonObject place = firstResult(root).toObject();
        latitude = coordinateText(member(place, QLatin1String("lat")), 90);
        longitude = coordinateText(member(place, QLatin1String("lon")), 180);
    }
    if (latitude.isEmpty() || longitude.isEmpty())
        return a;
    a.status = GeoStatus::Found;
    a.latitude = latitude;
    a.longitude = longitude;
    return a;
}

qint64 RequestPacer::waitTurn(const QString& server)
{
    auto& clock = platform::Clock::instance();
    qint64 waited = 0;
    const auto it = m_last.constFind(server);
    if (it != m_last.constEnd()) {
        const qint64 due = it.value() + kMinGapTicks;
        const qint64 now = clock.ticks();
        // A clock that went back (a replaced clock) owes no wait.
        if (now < due && now >= it.value()) {
            waited = due - now;
            Fncts::Pause(int(waited));
        }
    }
    m_last.insert(server, clock.ticks());
    return waited;
}

RequestPacer& SharedPacer()
{
    static RequestPacer pacer;
    return pacer;
}

GeoAnswer ReqCoordGps(platform::Http& http, int service, const QString& street, const QString& postcode,
                      const QString& city, const QString& country, int timeoutMs)
{
    const QString path = GeoRequestPath(service, street, postcode, city, country);
    if (path.isEmpty())
        return GeoAnswer{};
    const QString server = GeoServer(service);
    const QUrl url = QUrl::fromEncoded((server + path).toUtf8(), QUrl::StrictMode);
    SharedPacer().waitTurn(server);
    const platform::HttpResult r = http.getAndWait(url, timeoutMs);
    if (r.status == 0 || r.timedOut)
        return GeoAnswer{};
    return ParseGeoAnswer(service, r.body);
}

} // namespace geo
