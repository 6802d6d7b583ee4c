#pragma once
// The check for a newer version of the program, daily at launch and from the
// Help menu, and the addresses of the maker's web pages.
//
// The version file, "<server>/Vemo/NtVers/Merovant_V.txt", is plain UTF-8 text
// (LF or CR LF line ends, a leading byte-order mark allowed):
//
//     1.2.0
//     https://www.pelbex.fr/Vemo/Merovant.html
//     anything else: free notes for people, ignored
//
// Line 1 is the latest version, one to four whole numbers joined by ".";
// line 2 the download page, an absolute http or https address. Blanks around
// both are ignored. A text without a line end (every connection error is one),
// a first line that is not a version or a second line that is not a web
// address is a failed check.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <optional>

namespace platform {
class Http;
struct HttpResult;
} // namespace platform

namespace app {

// The maker's web server: the version file, the history and help pages.
inline constexpr const char* kUpdateServer = "https://www.pelbex.fr";

// The server in use: kUpdateServer unless a test pointed it elsewhere
// (an empty text goes back to kUpdateServer).
QString UpdateServer();
void SetUpdateServer(const QString& baseUrl);

QUrl UpdateVersionFileUrl(); // <server>/Vemo/NtVers/Merovant_V.txt
QUrl UpdateHistoryUrl();     // the same with "_V.txt" replaced by "_AffV.html"
QUrl HelpPageUrl();          // <server>/Vemo/PgAide/Merovant_FAQ.html

// Compares two versions part by part as numbers, a missing part counting as 0
// ("1.2" equals "1.2.0"). Negative, 0 or positive as a < b, a == b, a > b;
// nothing when either is not a version.
std::optional<int> CompareVersions(const QString& a, const QString& b);

struct VersionFile {
    QString latest;     // "1.2.0"
    QUrl downloadPage;  // where the new version is offered
};
// The version file read as described above; nothing when it is not one.
std::optional<VersionFile> ParseVersionFile(const QString& text);

// The daily rule: with the automatic check on, a launch checks when its day
// (whole days since 1970-01-01 00:00 UTC) comes after the previous launch's.
// Without a valid previous launch there is no check.
bool ShouldCheckAtLaunch(bool autoCheckUpdt, const QDateTime& launch, const QDateTime& previousLaunch);

// Runs one request of the version file and hands the answer to
// Fncts::VrfVerMaJ once the program is idle.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    explicit UpdateChecker(QObject* parent = nullptr);
    ~UpdateChecker() override;

    // Requests the version file. Silent (the daily check) keeps quiet when the
    // program is up to date or the check fails; a newer version is always
    // told. A check already under way is not started twice, but an explicit
    // one makes it speak.
    void start(bool silent);

    // A request is out, or its answer waits for the program to become idle.
    bool isRunning() const { return m_running; }

    // The wait between two looks at the idle flag while the answer is held.
    void setBusyRetryMs(int ms) { m_busyRetryMs = ms; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

Q_SIGNALS:
    // The answer has been handled (shown or, when silent, passed over).
    void finished();

private:
    void onReply(const platform::HttpResult& result);
    void onTimer();

    platform::Http* m_http;
    QTimer m_timer; // waits until the program is idle before answering
    bool m_running = false;
    int m_busyRetryMs = 1000;
    int m_timeoutMs = 10000;
};

} // namespace app

namespace Fncts {

// Reads the version text waiting in Fncts::TexteVerMaJ and tells the user, as
// Fncts::AlertVerAjour allows: a newer version (always), up to date or a
// failed check (only when AlertVerAjour). The captions are the localised
// texts, given in this order. Returns false, touching nothing, while the
// program is busy (DrapMenu false): the caller asks again later. Otherwise
// the text is consumed, AlertVerAjour set and true returned.
bool VrfVerMaJ(const QString& VersionCourte, const QString& TxtAjour, const QString& TxtNouv,
               const QString& TxtImpo, const QString& BtnOk, const QString& BtnHistoric,
               const QString& BtnSiteWeb, const QString& BtnFermer);

} // namespace Fncts
