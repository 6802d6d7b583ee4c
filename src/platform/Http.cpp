/*
 * Fetches a URL over HTTP or HTTPS with Qt's network manager and reports one HttpResult per
 * request through a callback run from the event loop. get() builds a request with TLS 1.2 or
 * later, peer checking and the shared extra CA list, and tracks the reply in m_pending. It also
 * attaches a timer for the whole request and a watch on the body size; both abort the reply and
 * mark the reason on it as a property. finish() turns status, marks and error into the result and
 * deletes the reply later. getAndWait() wraps get() in a local event loop, and abortAll() drops
 * pending replies without calling their callbacks.
 */
#include "Http.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

namespace platform {

namespace {

QList<QSslCertificate>& extraCas()
{
    // Shared by every Http object and read when each request is built, so a change applies only to
    // requests made afterwards.
    static QList<QSslCertificate> list;
    return list;
}

// Why a reply was aborted, told from the abort to finish().
constexpr const char* kTimedOutProp = "mvHttpTimedOut";
constexpr const char* kTooLargeProp = "mvHttpTooLarge";

QNetworkRequest makeRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // These certificates are added to the default roots, not put in their place.
    if (!extraCas().isEmpty())
        tls.addCaCertificates(extraCas());
    request.setSslConfiguration(tls);
    // Redirects are followed, but never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Merovant"));
    return request;
}

} // namespace

Http::Http(QObject* parent) : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

Http::~Http()
{
    abortAll();
}

void Http::setExtraCaCertificates(const QList<QSslCertificate>& certificates)
{
    extraCas() = certificates;
}

QList<QSslCertificate> Http::extraCaCertificates()
{
    return extraCas();
}

void Http::get(const QUrl& url, std::function<void(const HttpResult&)> done, int timeoutMs)
{
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        // Reported like any other failure, and from the event loop as promised.
        HttpResult result;
        result.error = QStringLiteral("Invalid URL: ") + url.toString();
        QTimer::singleShot(0, this, [done = std::move(done), result] {
            if (done)
                done(result);
        });
        return;
    }

    QNetworkReply* reply = m_manager->get(makeRequest(url));
    m_pending.append(reply);

    // The limit covers the whole exchange (connection, handshake, transfer),
    // not only the silence between two packets.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply] {
        reply->setProperty(kTimedOutProp, true);
        reply->abort();
    });
    timer->start(timeoutMs);

    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // The flag makes the abort happen only once, even if more progress signals follow.
        if (received > kMaxBodyBytes && !reply->property(kTooLargeProp).toBool()) {
            reply->setProperty(kTooLargeProp, true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, done = std::move(done)] { finish(reply, done); });
}

void Http::finish(QNetworkReply* reply, const std::function<void(const HttpResult&)>& done)
{
    // Removed first, so abortAll() no longer sees a reply that has finished.
    m_pending.removeAll(reply);

    HttpResult result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.timedOut = reply->property(kTimedOutProp).toBool();
    const bool tooLarge = reply->property(kTooLargeProp).toBool();
    // An oversized body is dropped, not read; an aborted reply may already be closed.
    if (!tooLarge && reply->isOpen())
        result.body = reply->readAll();

    // The order picks the message: a timeout is reported as a timeout even though the abort also
    // sets a network error. A 404 gives "HTTP status 404", and a failure with no HTTP reply leaves
    // status at 0.
    if (result.timedOut)
        result.error = QStringLiteral("Operation timed out");
    else if (tooLarge)
        result.error = QStringLiteral("Reply too large");
    else if (reply->error() != QNetworkReply::NoError)
        result.error = reply->errorString();
    else if (result.status < 200 || result.status > 299)
        result.error = QStringLiteral("HTTP status ") + QString::number(result.status);
    else
        result.ok = true;

    // deleteLater, because this runs inside the reply's own finished signal.
    reply->deleteLater();
    if (done)
        done(result);
}

HttpResult Http::getAndWait(const QUrl& url, int timeoutMs)
{
    HttpResult out;
    QEventLoop loop;
    bool finished = false;
    get(
        url,
        [&](const HttpResult& r) {
            out = r;
            finished = true;
            loop.quit();
        },
        timeoutMs);
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return out;
}

void Http::abortAll()
{
    const auto pending = m_pending;
    m_pending.clear();
    // Entries are QPointers, so replies that are already deleted are skipped.
    for (const QPointer<QNetworkReply>& reply : pending) {
        if (!reply)
            continue;
        // Dropped on purpose: its caller is gone or no longer interested.
        disconnect(reply, &QNetworkReply::finished, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

} // namespace platform
