#include "Geocoding.h"

#include "core/DialogBox.h"
#include "platform/Http.h"
#include "platform/Services.h"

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

struct Keys {
    QString start, middle, end;
    bool latitudeFirst;
};

Keys keysOf(int service)
{
    if (service == 2)
        return {QStringLiteral("\"coordinates\":["), QStringLiteral(","), QStringLiteral("]},\""), false};
    return {QStringLiteral(",\"lat\":\""), QStringLiteral("\",\"lon\":\""), QStringLiteral("\","), true};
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
    QString t = QString::fromUtf8(body);
    t.removeIf([](QChar c) { return c == u' ' || c == QChar(0x00A0) || c == u'\t' || c == u'\r' || c == u'\n'; });
    const Keys k = keysOf(service);
    const qsizetype s = t.indexOf(k.start, 0, Qt::CaseInsensitive);
    if (s < 0)
        return a;
    const qsizetype m = t.indexOf(k.middle, s + 1, Qt::CaseInsensitive);
    if (m < 0)
        return a;
    const qsizetype e = t.indexOf(k.end, m + 1, Qt::CaseInsensitive);
    if (e < 0)
        return a;
    const qsizetype firstAt = s + k.start.size();
    const qsizetype secondAt = m + k.middle.size();
    const QString first = t.mid(firstAt, std::max<qsizetype>(0, m - firstAt));
    const QString second = t.mid(secondAt, std::max<qsizetype>(0, e - secondAt));
    a.status = GeoStatus::Found;
    a.latitude = k.latitudeFirst ? first : second;
    a.longitude = k.latitudeFirst ? second : first;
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
