/*
 * Checks the update server for a newer version. UpdateChecker::start fetches the version file over
 * HTTP, onReply leaves the body (or a one-line error) in Fncts::TexteVerMaJ, and a zero-delay
 * timer hands it to Fncts::VrfVerMaJ, which parses it, compares it with the running version and
 * shows the matching box. VrfVerMaJ declines while DrapMenu is false; onTimer then retries,
 * clearing m_running and emitting finished only once the reply is dealt with. AlertVerAjour,
 * shared by start and VrfVerMaJ, decides whether an up-to-date or unreadable answer is shown at
 * all.
 */
#include "UpdateCheck.h"

#include "Version.h"
#include "core/DialogBox.h"
#include "core/Flags.h"
#include "core/Localisation.h"
#include "core/TextCleaning.h"
#include "platform/Http.h"
#include "platform/Services.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVersionNumber>

namespace app {

namespace {

// The base address set by SetUpdateServer. While it is empty, kUpdateServer is used.
QString& serverOverride()
{
    static QString s;
    return s;
}

const QString kVersionFilePath = QStringLiteral("/Vemo/NtVers/Merovant_V.txt");
const QString kHelpPagePath = QStringLiteral("/Vemo/PgAide/Merovant_FAQ.html");

QUrl onServer(const QString& path)
{
    QString base = UpdateServer();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + path);
}

std::optional<QVersionNumber> parseVersion(const QString& text)
{
    // Accepts one to four numeric parts of up to nine digits each. "1.2.10" passes, while
    // "1.2-beta", "v1.2" and an empty text do not.
    static const QRegularExpression form(QStringLiteral("^\\d{1,9}(\\.\\d{1,9}){0,3}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    // Normalising drops trailing zero parts, so "1.2.0" and "1.2" compare equal.
    return QVersionNumber::fromString(text).normalized();
}

// Floor division, so that a date before 1970 still falls on its own day.
qint64 dayNumber(const QDateTime& t)
{
    const qint64 secs = t.toSecsSinceEpoch();
    // For secs = -1 this gives -((1 + 86399) / 86400) = -1, the day before day 0, where plain
    // division would give 0.
    return secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
}

} // namespace

QString UpdateServer()
{
    return serverOverride().isEmpty() ? QString::fromLatin1(kUpdateServer) : serverOverride();
}

void SetUpdateServer(const QString& baseUrl)
{
    serverOverride() = baseUrl;
}

QUrl UpdateVersionFileUrl()
{
    return onServer(kVersionFilePath);
}

QUrl UpdateHistoryUrl()
{
    QString path = kVersionFilePath;
    // The history page sits beside the version file: "Merovant_V.txt" becomes "Merovant_AffV.html"
    // in the same folder.
    path.replace(QStringLiteral("_V.txt"), QStringLiteral("_AffV.html"));
    return onServer(path);
}

QUrl HelpPageUrl()
{
    return onServer(kHelpPagePath);
}

std::optional<int> CompareVersions(const QString& a, const QString& b)
{
    const auto va = parseVersion(a.trimmed());
    const auto vb = parseVersion(b.trimmed());
    if (!va || !vb)
        return std::nullopt;
    const int c = QVersionNumber::compare(*va, *vb);
    // The sign of QVersionNumber::compare is reduced to exactly -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::optional<VersionFile> ParseVersionFile(const QString& text)
{
    // Line ends are normalised and a leading byte order mark is removed before the first line is
    // read, so a file saved with either still parses.
    QString t = Fncts::NormalizeLineEnds(text);
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    // At least one newline guarantees that a second line exists. Lines after the second are
    // ignored.
    if (!t.contains(QLatin1Char('\n')))
        return std::nullopt;
    const QStringList lines = t.split(QLatin1Char('\n'));
    VersionFile file;
    file.latest = lines.at(0).trimmed();
    if (!parseVersion(file.latest))
        return std::nullopt;
    // StrictMode rejects a malformed address instead of repairing it.
    file.downloadPage = QUrl(lines.at(1).trimmed(), QUrl::StrictMode);
    const QString scheme = file.downloadPage.scheme();
    // Only a web page may be opened from what the server says.
    if (!file.downloadPage.isValid() || file.downloadPage.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return std::nullopt;
    return file;
}

bool ShouldCheckAtLaunch(bool autoCheckUpdt, const QDateTime& launch, const QDateTime& previousLaunch)
{
    if (!autoCheckUpdt || !launch.isValid() || !previousLaunch.isValid())
        return false;
    // Only a launch on a later day than the previous one triggers a check, so several launches in
    // one day check once. An invalid time on either side never triggers one.
    return dayNumber(launch) > dayNumber(previousLaunch);
}

// ---- UpdateChecker ------------------------------------------------------------

UpdateChecker::UpdateChecker(QObject* parent) : QObject(parent), m_http(new platform::Http(this))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &UpdateChecker::onTimer);
}

UpdateChecker::~UpdateChecker() = default;

void UpdateChecker::start(bool silent)
{
    // The flag is raised before the m_running test, so an asked-for check makes a silent one
    // already under way speak. A silent request never silences a check already running.
    if (!silent)
        Fncts::AlertVerAjour = true;
    if (m_running)
        return;
    if (silent)
        Fncts::AlertVerAjour = false;
    m_running = true;
    m_http->get(UpdateVersionFileUrl(), [this](const platform::HttpResult& r) { onReply(r); }, m_timeoutMs);
}

void UpdateChecker::onReply(const platform::HttpResult& result)
{
    if (result.ok) {
        Fncts::TexteVerMaJ = Fncts::NormalizeLineEnds(Fncts::DecodeUtf8Clean(result.body));
    } else {
        // An error is one line: it can never be taken for a version file.
        QString error = result.error;
        error.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        Fncts::TexteVerMaJ = error;
    }
    // The box is shown from a zero-delay timer, after the HTTP callback has returned, rather than
    // from inside it.
    m_timer.start(0);
}

void UpdateChecker::onTimer()
{
    const bool handled = Fncts::VrfVerMaJ(ShortVersion(), Localisation::Txt_Ver_a_jour(), Localisation::Txt_Ver_Nouv(),
                                          Localisation::Txt_Ver_MaJ_impo(), Localisation::Btn_Ok(),
                                          Localisation::Btn_Historic(), Localisation::Btn_SiteWeb(),
                                          Localisation::Btn_Fermer());
    if (!handled) {
        // VrfVerMaJ declined without touching TexteVerMaJ, so the same reply is tried again later.
        m_timer.start(m_busyRetryMs);
        return;
    }
    m_running = false;
    Q_EMIT finished();
}

} // namespace app

namespace Fncts {

namespace {

// A garbage reply may be a whole web page: the box shows its beginning.
QString shortened(const QString& text)
{
    constexpr qsizetype kShown = 300;
    // A reply of 300 characters or fewer is shown whole; a longer one is cut and followed by an
    // ellipsis character.
    return text.size() <= kShown ? text : text.left(kShown) + QChar(0x2026);
}

// Lowers DrapMenu while a box is open and restores its earlier value on every return path, so a
// VrfVerMaJ call reached in the meantime declines.
class MenuFlagHold {
public:
    MenuFlagHold() : m_saved(DrapMenu) { DrapMenu = false; }
    ~MenuFlagHold() { DrapMenu = m_saved; }
    MenuFlagHold(const MenuFlagHold&) = delete;
    MenuFlagHold& operator=(const MenuFlagHold&) = delete;

private:
    bool m_saved;
};

} // namespace

bool VrfVerMaJ(const QString& VersionCourte, const QString& TxtAjour, const QString& TxtNouv, const QString& TxtImpo,
               const QString& BtnOk, const QString& BtnHistoric, const QString& BtnSiteWeb, const QString& BtnFermer)
{
    if (!DrapMenu)
        return false;
    const QString text = TexteVerMaJ;
    // The text is taken and cleared, and AlertVerAjour is reset to true, before any box opens. A
    // later check therefore starts from a fresh reply and speaks by default.
    TexteVerMaJ.clear();
    const bool speak = AlertVerAjour;
    AlertVerAjour = true;

    MenuFlagHold busy;
    const auto file = app::ParseVersionFile(text);
    const auto order = file ? app::CompareVersions(file->latest, VersionCourte) : std::nullopt;
    auto& desktop = platform::Desktop::instance();
    // A missing version file, or a version on either side that cannot be read, counts as a server
    // error. It is shown only when the check was asked for.
    if (!order) {
        if (speak)
            MyDialogBox(TxtImpo, QStringLiteral("Server Error ") + shortened(text), BtnOk, QString(), QString(), 1);
    } else if (*order > 0) {
        // A newer version is announced whether or not the check was silent.
        const int answer = MyDialogBox(TxtNouv, QString(), BtnSiteWeb, BtnFermer, BtnHistoric, 0);
        // Answer 1 opens the download page from the file and 3 opens the history page; any other
        // answer opens nothing.
        if (answer == 1)
            desktop.openUrl(file->downloadPage);
        else if (answer == 3)
            desktop.openUrl(app::UpdateHistoryUrl());
    } else if (speak) {
        // A running version ahead of the server's (a test build) is up to date too.
        if (MyDialogBox(TxtAjour, QString(), BtnOk, BtnHistoric, QString(), 0) == 2)
            desktop.openUrl(app::UpdateHistoryUrl());
    }
    // Returns true once the reply has been dealt with, shown or not, which ends the retries in
    // onTimer.
    return true;
}

} // namespace Fncts
