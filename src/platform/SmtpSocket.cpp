/*
 * Sends SMTP mail through libcurl on a detached worker thread. SendMail copies the settings and
 * messages into a Job on the UI thread and starts runJob. runJob sends each message through
 * sendOne, which uses its own easy handle over a shared multi handle. Results go back through the
 * shared Link, which queues calls onto the socket's thread. The deliver methods drop any result
 * whose generation is no longer current, which is how Purge silences an old send. The destructor
 * cuts the link, sets abort on every live job and waits at most 3 s in total for them to end.
 */
#include "SmtpSocket.h"

#include "Http.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace platform {

// The worker reaches its socket only through this link, which the socket
// cuts when it is destroyed; what was posted before that dies with the socket.
struct SmtpSocket::Link {
    // The mutex guards owner, so the destructor clearing it cannot race with a worker posting
    // through it.
    std::mutex mutex;
    SmtpSocket* owner = nullptr;

    // The lambda captures by value, so the message and text are copies that outlive the worker's
    // objects.
    void messageDone(quint64 gen, const SmtpMessage& m, bool sent, qint64 code, const QString& text)
    {
        post([=](SmtpSocket* s) { s->deliverMessageDone(gen, m, sent, code, text); });
    }
    void error(quint64 gen, int number, const QString& text)
    {
        post([=](SmtpSocket* s) { s->deliverError(gen, number, text); });
    }
    void mailSent(quint64 gen)
    {
        post([=](SmtpSocket* s) { s->deliverMailSent(gen); });
    }

private:
    // The post is queued to the socket's thread. When owner has already been cleared, the event is
    // simply discarded.
    template <class F>
    void post(F f)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (SmtpSocket* s = owner)
            QMetaObject::invokeMethod(s, [s, f] { f(s); }, Qt::QueuedConnection);
    }
};

struct SmtpSocket::Job {
    QByteArray url;
    bool requireStartTls = false;
    QByteArray user;
    QByteArray password;
    QByteArray caBlob;              // empty: the system's authorities alone
    QList<SmtpMessage> messages;
    // The generation of the send this job belongs to. deliver methods compare it with the socket's
    // current one.
    quint64 generation = 0;
    int refusal = 0;                // a refusal decided before connecting
    QString refusalText;
    std::shared_ptr<Link> link;

    // Set by the UI thread and polled by the worker between steps.
    std::atomic<bool> abort{false};
    std::mutex endMutex;
    std::condition_variable endCv;
    // Guarded by endMutex and set last in runJob. The destructor waits on it, and SendMail reads
    // it to prune finished jobs.
    bool ended = false;
};

namespace {

constexpr long kConnectTimeoutS = 60;
constexpr long kResponseTimeoutS = 120;
// The poll step bounds how long an aborted worker can take to notice the abort, about 100 ms plus
// one perform call.
constexpr int kPollMs = 100;
// One deadline shared by all jobs in the destructor, not a wait per job.
constexpr auto kDestroyWait = std::chrono::seconds(3);

void initCurlOnce()
{
    static std::once_flag once;
    // curl_global_init must run once before any handle exists, and call_once guarantees that even
    // across sockets.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Upload {
    const QByteArray* data = nullptr;
    qsizetype pos = 0;
};

// Copies as much as fits from the current position. Returning 0 tells libcurl the message is
// complete. With 4096-byte buffers, a 10000-byte message arrives as 4096, 4096, 1808, then 0.
size_t readUpload(char* buffer, size_t size, size_t count, void* userdata)
{
    auto* up = static_cast<Upload*>(userdata);
    const size_t left = size_t(up->data->size() - up->pos);
    const size_t n = std::min(left, size * count);
    std::memcpy(buffer, up->data->constData() + up->pos, n);
    up->pos += qsizetype(n);
    return n;
}

// The three digits that open a reply line, 0 when there are none.
long replyCode(const QByteArray& reply)
{
    // For example, "250 OK" gives 250, while "25" or "2x0" gives 0.
    if (reply.size() < 3)
        return 0;
    for (int i = 0; i < 3; ++i)
        if (!std::isdigit(uchar(reply[i])))
            return 0;
    return reply.left(3).toLong();
}

// What the exchange last did, to tell a refusal of the message (a negative
// reply to MAIL, RCPT or DATA) from a failure of the connection. Only command
// words are kept: the lines that carry login data are never stored.
struct Trace {
    QByteArray lastCommand;
    QByteArray refusedCommand; // the command of the first negative reply
    QByteArray refusal;        // that reply
};

// Outgoing lines are commands, and only their first word is kept. "MAIL FROM:<a>" records "MAIL",
// and "AUTH PLAIN ..." records only "AUTH". An incoming reply of 400 or more is kept only if it is
// the first such reply, paired with the command that preceded it. Returning 0 lets libcurl carry
// on.
int traceExchange(CURL*, curl_infotype type, char* data, size_t size, void* userdata)
{
    auto* t = static_cast<Trace*>(userdata);
    if (type == CURLINFO_HEADER_OUT) {
        static const QList<QByteArray> kCommands{"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT",
                                                 "DATA", "QUIT", "RSET", "NOOP"};
        const QByteArray line(data, qsizetype(size));
        // A command without arguments, such as "DATA\r\n", ends at the CR instead of a space.
        const qsizetype end = line.indexOf(' ') >= 0 ? line.indexOf(' ') : line.indexOf('\r');
        const QByteArray word = (end >= 0 ? line.left(end) : line).trimmed().toUpper();
        if (kCommands.contains(word))
            t->lastCommand = word;
    } else if (type == CURLINFO_HEADER_IN) {
        const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
        if (t->refusal.isEmpty() && replyCode(line) >= 400) {
            t->refusal = line;
            t->refusedCommand = t->lastCommand;
        }
    }
    return 0;
}

// "550 5.1.1 No such user" gives "5.1.1 No such user".
QString replyText(const QByteArray& reply)
{
    QByteArray t = reply;
    if (t.size() >= 3 && std::isdigit(uchar(t[0])) && std::isdigit(uchar(t[1])) && std::isdigit(uchar(t[2])))
        t = t.mid(3);
    // Also drops the separator after the code, so a continuation line "250-SIZE 1000" gives "SIZE
    // 1000".
    if (t.startsWith('-') || t.startsWith(' '))
        t = t.mid(1);
    return QString::fromUtf8(t).trimmed();
}

// Each address is wrapped in angle brackets for MAIL and RCPT. An address may not contain spaces,
// control characters, DEL or brackets, and may be at most 320 characters long.
bool envelopeAddressOk(const QString& a)
{
    if (a.isEmpty() || a.size() > 320)
        return false;
    for (QChar c : a)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F || c == QLatin1Char('<') || c == QLatin1Char('>'))
            return false;
    return true;
}

// The host part of the URL, or empty when the name cannot be one.
QString urlHost(const QString& address)
{
    const QString a = address.trimmed();
    QHostAddress ip;
    if (ip.setAddress(a))
        return ip.protocol() == QAbstractSocket::IPv6Protocol ? QLatin1Char('[') + a + QLatin1Char(']') : a;
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]{0,252})$"));
    return name.match(a).hasMatch() ? a : QString();
}

// With no extra authorities, the result is empty and libcurl uses its own store. Otherwise the
// system authorities are included with the extra ones, so adding some does not lose the rest.
QByteArray authoritiesBlob()
{
    const QList<QSslCertificate> extra = Http::extraCaCertificates();
    if (extra.isEmpty())
        return {};
    QByteArray pem;
    for (const QSslCertificate& c : QSslConfiguration::systemCaCertificates())
        pem += c.toPem();
    for (const QSslCertificate& c : extra)
        pem += c.toPem();
    return pem;
}

struct Outcome {
    enum Kind { Sent, Refused, Failed, Aborted } kind = Failed;
    qint64 code = 0;
    QString text;
};

// The envelope is checked before any connection is made. A bad sender or recipient, or an empty
// recipient list, is refused with kErrNoRecipient and never reaches the server.
Outcome sendOne(SmtpSocket::Job& job, CURLM* multi, const SmtpMessage& m)
{
    Outcome out;
    bool envelopeOk = envelopeAddressOk(m.envelopeFrom) && !m.recipients.isEmpty();
    for (const QString& r : m.recipients)
        envelopeOk = envelopeOk && envelopeAddressOk(r);
    if (!envelopeOk) {
        out.kind = Outcome::Refused;
        out.code = SmtpSocket::kErrNoRecipient;
        out.text = QStringLiteral("invalid or missing address in the envelope");
        return out;
    }

    CURL* e = curl_easy_init();
    if (!e) {
        out.text = QStringLiteral("out of memory");
        return out;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Upload upload{&m.data, 0};
    Trace trace;
    const QByteArray from = '<' + m.envelopeFrom.toUtf8() + '>';
    curl_slist* rcpt = nullptr;
    for (const QString& r : m.recipients)
        rcpt = curl_slist_append(rcpt, ('<' + r.toUtf8() + '>').constData());

    curl_easy_setopt(e, CURLOPT_URL, job.url.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USE_SSL, long(job.requireStartTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    curl_easy_setopt(e, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!job.caBlob.isEmpty()) {
        // CURL_BLOB_COPY makes libcurl keep its own copy, so this stack blob may go out of scope
        // after the call.
        curl_blob blob{const_cast<char*>(job.caBlob.constData()), size_t(job.caBlob.size()), CURL_BLOB_COPY};
        curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    }
    // Credentials are set only for a login. SendMail has already refused a login without TLS.
    if (!job.user.isEmpty()) {
        curl_easy_setopt(e, CURLOPT_USERNAME, job.user.constData());
        curl_easy_setopt(e, CURLOPT_PASSWORD, job.password.constData());
    }
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(e, CURLOPT_READDATA, &upload);
    curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(m.data.size()));
    // Verbose mode is what makes libcurl call traceExchange, which the refusal detection depends
    // on.
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, traceExchange);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, &trace);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
    curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, kResponseTimeoutS);

    curl_multi_add_handle(multi, e);
    bool done = false;
    CURLcode result = CURLE_OK;
    // Each turn drives the transfer, drains finished-transfer messages and stops on this handle's
    // own completion. Otherwise it waits up to one poll step, so abort is checked at least that
    // often.
    while (!job.abort.load()) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == e) {
                done = true;
                result = msg->data.result;
            }
        }
        if (done)
            break;
        curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    const long code = replyCode(trace.refusal);
    // A transfer removed before its end has its connection closed at once,
    // without waiting for the server to answer a QUIT.
    curl_multi_remove_handle(multi, e);
    curl_easy_cleanup(e);
    curl_slist_free_all(rcpt);

    // An aborted transfer reports nothing. A negative reply to MAIL, RCPT or DATA is a refusal of
    // this message only: "550 5.1.1 No such user" gives code 550 and text "5.1.1 No such user".
    // Anything else, including a 535 to AUTH, is a connection failure carrying libcurl's code.
    if (!done) {
        out.kind = Outcome::Aborted;
    } else if (result == CURLE_OK) {
        out.kind = Outcome::Sent;
    } else if (code >= 400 && (trace.refusedCommand == "MAIL" || trace.refusedCommand == "RCPT" ||
                               trace.refusedCommand == "DATA")) {
        out.kind = Outcome::Refused;
        out.code = code;
        out.text = replyText(trace.refusal);
    } else {
        out.kind = Outcome::Failed;
        out.code = result;
        out.text = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
    }
    return out;
}

// A refusal decided in SendMail is reported as Error without any connection. Sent and refused
// messages are both reported, and the loop moves on. A failure reports Error and stops, so
// MailSent is skipped. An abort stops with no event at all.
void runJob(const std::shared_ptr<SmtpSocket::Job>& job)
{
    const quint64 gen = job->generation;
    SmtpSocket::Link& link = *job->link;
    if (job->refusal) {
        link.error(gen, job->refusal, job->refusalText);
    } else {
        CURLM* multi = curl_multi_init();
        bool stopped = false;
        for (const SmtpMessage& m : job->messages) {
            if (job->abort.load())
                break;
            const Outcome out = sendOne(*job, multi, m);
            if (out.kind == Outcome::Aborted)
                break;
            if (out.kind == Outcome::Failed) {
                link.error(gen, int(out.code), out.text);
                stopped = true;
                break;
            }
            link.messageDone(gen, m, out.kind == Outcome::Sent, out.code, out.text);
        }
        if (!stopped && !job->abort.load())
            link.mailSent(gen);
        curl_multi_cleanup(multi);
    }
    // The password is overwritten once it is no longer needed, whatever the outcome.
    job->password.fill('\0');
    // ended is set under the mutex before notifying, so a waiter checking its predicate cannot
    // miss it.
    std::lock_guard<std::mutex> lock(job->endMutex);
    job->ended = true;
    job->endCv.notify_all();
}

} // namespace

// ---- The socket, on the UI thread ------------------------------------------------

SmtpSocket::SmtpSocket(QObject* parent) : QObject(parent), m_link(std::make_shared<Link>())
{
    initCurlOnce();
    m_link->owner = this;
}

// Clearing owner comes first, so no worker can queue an event to a socket that is going away.
SmtpSocket::~SmtpSocket()
{
    {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->owner = nullptr;
    }
    for (const auto& job : m_jobs)
        job->abort = true;
    // A stopped worker ends within a poll step; one stuck in the system's name
    // look-up is left to end on its own (it holds everything it uses).
    const auto until = std::chrono::steady_clock::now() + kDestroyWait;
    for (const auto& job : m_jobs) {
        std::unique_lock<std::mutex> lock(job->endMutex);
        job->endCv.wait_until(lock, until, [&] { return job->ended; });
    }
}

// Purge raises the generation and SendMail raises it again for the new job. From generation 4,
// Purge makes 5 and the new job gets 6, so events from the purged send never match. All settings
// are read here, and later changes do not affect this send.
void SmtpSocket::SendMail()
{
    Purge();
    auto job = std::make_shared<Job>();
    job->generation = ++m_generation;
    job->link = m_link;
    job->messages = Messages;
    const QString host = urlHost(Address);
    const bool implicitTls = SSLEnabled && SMTPConnectionType == kImplicitTls;
    job->requireStartTls = SSLEnabled && !implicitTls;
    if (!Username.isEmpty() && !SSLEnabled) {
        job->refusal = kErrLoginNeedsTls;
        job->refusalText = QStringLiteral("login refused on a connection without TLS");
    } else if (host.isEmpty() || Port < 1 || Port > 65535) {
        job->refusal = kErrBadServer;
        job->refusalText = QStringLiteral("server name or port not valid");
    } else {
        job->url = QString(QLatin1String(implicitTls ? "smtps://" : "smtp://") + host + QLatin1Char(':') +
                           QString::number(Port))
                       .toUtf8();
        job->user = Username.toUtf8();
        job->password = Password.toUtf8();
        job->caBlob = authoritiesBlob();
    }
    // Jobs that have ended are dropped, and any still running stay listed so the destructor can
    // stop them.
    m_jobs.erase(std::remove_if(m_jobs.begin(), m_jobs.end(),
                                [](const std::shared_ptr<Job>& j) {
                                    std::lock_guard<std::mutex> lock(j->endMutex);
                                    return j->ended;
                                }),
                 m_jobs.end());
    m_jobs.append(job);
    m_job = job;
    // The detached thread holds its own reference to the job, so the job's data outlives both the
    // socket and this call.
    std::thread([job] { runJob(job); }).detach();
}

void SmtpSocket::DeleteAllMessages()
{
    Messages.clear();
}

// The aborted job stays in m_jobs until it ends. Its queued events are dropped by the generation
// check.
void SmtpSocket::Purge()
{
    if (m_job)
        m_job->abort = true;
    m_job.reset();
    ++m_generation;
}

void SmtpSocket::Close()
{
    Purge();
}

// True from SendMail until Error or MailSent is delivered, or until Purge. A refusal decided
// before connecting also clears it through Error.
bool SmtpSocket::isSending() const
{
    return m_job != nullptr;
}

// The first message in Messages is removed on the assumption that it matches m, which holds
// because the worker reports messages in list order.
void SmtpSocket::deliverMessageDone(quint64 gen, const SmtpMessage& m, bool sent, qint64 code, const QString& text)
{
    if (gen != m_generation)
        return;
    if (!Messages.isEmpty())
        Messages.removeFirst();
    if (sent)
        Q_EMIT MessageSent(m);
    else
        Q_EMIT ServerError(code, text, m);
}

void SmtpSocket::deliverError(quint64 gen, int number, const QString& text)
{
    if (gen != m_generation)
        return;
    m_job.reset();
    Q_EMIT Error(number, text);
}

void SmtpSocket::deliverMailSent(quint64 gen)
{
    if (gen != m_generation)
        return;
    m_job.reset();
    Q_EMIT MailSent();
}

} // namespace platform
