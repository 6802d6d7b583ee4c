#include "AccessFiles.h"

#include "cards/CardTable.h"
#include "cards/TextFiles.h"
#include "core/DialogBox.h"
#include "core/FolderItems.h"
#include "core/Localisation.h"
#include "core/Scrambler.h"
#include "core/SoundsT.h"
#include "platform/CoopThread.h"
#include "platform/Services.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace brands {

namespace {

constexpr int kToolTimeoutMs = 15000;
// More problems than this are summed up in one line.
constexpr int kMaxProblemsShown = 20;

bool hasControl(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

QStringList nonEmptyLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeAll(QString());
    return lines;
}

QString sortedText(QStringList lines)
{
    std::sort(lines.begin(), lines.end());
    return lines.join(QLatin1Char('\n'));
}

QString userOf(const QString& line) { return line.section(QLatin1Char(':'), 0, 0); }

QString cardLabel(const cards::CardTable& t, qsizetype n, const QString& id)
{
    return QStringLiteral("« %1 » (fiche « %2 »)").arg(id, t.CP_NomFich.value(n));
}

// A file whose lines are not all ours may be something else that the user's
// typed path happens to name: never replaced without asking.
bool mayReplace(const QString& file, const QString& entryName, const QStringList& current,
                const QStringList& firstLines, QWidget* parent)
{
    const auto odd = std::find_if(current.cbegin(), current.cend(), [&](const QString& l) {
        return !firstLines.contains(l) && !LooksLikeUserHash(l);
    });
    if (odd == current.cend())
        return true;
    const QString name = entryName == kMarqueBase ? BaseLabel() : entryName;
    QString line = *odd;
    if (line.size() > 80)
        line = line.left(80) + QStringLiteral("…");
    Fncts::BeepNbT(1);
    const int answer = Fncts::MyDialogBox(
        QStringLiteral("Le fichier d'accès de « %1 » ne ressemble pas à un fichier Id:Pass. Le remplacer quand même ?")
            .arg(name),
        file + platform::platformEol() + QStringLiteral("Ligne : « %1 »").arg(line),
        QStringLiteral("Ne pas remplacer"), QStringLiteral("Remplacer"), QString(), 1, parent);
    return answer == 2;
}

} // namespace

bool IdentifierRefused(const QString& identifier)
{
    return identifier.contains(QLatin1Char(':')) || hasControl(identifier);
}

bool LooksLikeUserHash(const QString& line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon <= 0 || colon == line.size() - 1)
        return false;
    const QString user = line.left(colon);
    const QString hash = line.mid(colon + 1);
    return !hasControl(user) && !hasControl(hash) && !hash.contains(QLatin1Char(' '));
}

HashResult RunHtpasswd(const QString& identifier, const QString& code)
{
    HashResult r;
    const platform::ProcessResult p = platform::Processes::instance().run(
        QStringLiteral("htpasswd"),
        {QStringLiteral("-n"), QStringLiteral("-i"), QStringLiteral("-m"), QStringLiteral("--"), identifier},
        code.toUtf8(), kToolTimeoutMs);
    if (!p.started) {
        r.error = QStringLiteral("htpasswd n'a pas pu être lancé (paquet apache2-utils)");
        return r;
    }
    if (p.timedOut || p.exitCode != 0) {
        const QString why = QString::fromUtf8(p.err).trimmed().section(QLatin1Char('\n'), 0, 0);
        r.error = p.timedOut ? QStringLiteral("htpasswd ne répond pas")
                             : QStringLiteral("htpasswd a échoué (%1)").arg(why.isEmpty() ? QString::number(p.exitCode) : why);
        return r;
    }
    const QStringList lines = nonEmptyLines(QString::fromUtf8(p.out).remove(QLatin1Char('\r')));
    const QString prefix = identifier + QLatin1Char(':');
    if (lines.size() != 1 || !lines.first().startsWith(prefix) || lines.first().size() == prefix.size()) {
        r.error = QStringLiteral("réponse inattendue de htpasswd");
        return r;
    }
    r.ok = true;
    r.hash = lines.first().mid(prefix.size());
    return r;
}

QHash<QString, QString> ParseIdPass(const QString& text)
{
    QHash<QString, QString> cache;
    for (const QString& line : nonEmptyLines(text)) {
        const QString key = line.section(QLatin1Char('\t'), 0, 0);
        if (!cache.contains(key))
            cache.insert(key, line.section(QLatin1Char('\t'), 1, 1));
    }
    return cache;
}

AccessRun CreerFichsIdPass(const cards::CardTable& t, const BrandTable& table, const QString& DossBdD,
                           const QString& PremLignHtAcs, QWidget* parent)
{
    AccessRun run;
    const QString settings =
        cards::VrifCreerSsDoss(DossBdD, cards::kSsDossSettings, Fncts::PasNil_Existe_Alias(DossBdD, true));
    const QString cacheFile = settings.isEmpty() ? QString() : settings + QLatin1Char('/') + kFichIdPass;
    QStringList oldCache;
    if (!cacheFile.isEmpty() && QFileInfo::exists(cacheFile))
        oldCache = nonEmptyLines(cards::LireTxt(cacheFile));
    // The hash of each key for this run: two cards with the same identifier and
    // code share one line, and a key whose hash is known is never hashed again.
    QHash<QString, QString> hashes = ParseIdPass(oldCache.join(QLatin1Char('\n')));
    QSet<QString> failedKeys;
    QSet<qsizetype> toldCards;
    auto tell = [&](qsizetype n, const QString& text) {
        if (!toldCards.contains(n)) {
            toldCards.insert(n);
            run.problems << text;
        }
    };

    const QStringList firstLines = nonEmptyLines(PremLignHtAcs);
    const qsizetype cardCount = std::min({qsizetype(t.FinFiches) + 1, t.CP_Marque.size(), t.CP_AccesId.size(),
                                          t.CP_AccesCd.size(), t.CP_NomFich.size()});

    for (qsizetype k = 0; k < table.TabMarques.size(); ++k) {
        const QString file = table.TabMarqFich.value(k);
        if (!Fncts::PasNil_Existe_Alias(file, true) || QFileInfo(file).isDir())
            continue;
        const QString name = table.TabMarques.at(k);
        const QStringList current = nonEmptyLines(cards::LireTxt(file));
        QStringList lines = firstLines;
        for (qsizetype n = 0; n < cardCount; ++n) {
            const QString& id = t.CP_AccesId.at(n);
            const QString& code = t.CP_AccesCd.at(n);
            if (id.isEmpty() || code.isEmpty() || !HasBrand(t.CP_Marque.at(n), name))
                continue;
            if (IdentifierRefused(id)) {
                tell(n, cardLabel(t, n, id) + QStringLiteral(" : l'identifiant contient « : » ou un caractère de "
                                                              "contrôle, aucune ligne n'est écrite."));
                continue;
            }
            const QString key = id + QLatin1Char(':') + code;
            QString hash = hashes.value(key);
            if (hash.isEmpty() && !failedKeys.contains(key)) {
                const QString clear = Fncts::CoDec(code, Fncts::CoDecKey(), false, 1);
                // A line end would cut the code short on the tool's input.
                const HashResult h = hasControl(clear)
                                         ? HashResult{false, {}, QStringLiteral("le code contient un caractère de contrôle")}
                                         : RunHtpasswd(id, clear);
                if (h.ok) {
                    hash = h.hash;
                    hashes.insert(key, hash);
                } else {
                    failedKeys.insert(key);
                    tell(n, cardLabel(t, n, id) + QStringLiteral(" : ") + h.error +
                                QStringLiteral(", l'ancienne ligne est gardée."));
                }
                platform::CoopThread::yield();
            }
            if (!hash.isEmpty()) {
                const QString line = id + QLatin1Char(':') + hash;
                if (!lines.contains(line))
                    lines << line;
            } else {
                // No new hash: the user keeps the access the file gave so far.
                for (const QString& old : current)
                    if (userOf(old) == id && LooksLikeUserHash(old) && !lines.contains(old))
                        lines << old;
            }
        }
        if (sortedText(current) == sortedText(lines))
            continue;
        if (!mayReplace(file, name, current, firstLines, parent))
            continue;
        run.written = true;
        const QFileInfo fi(file);
        cards::SauvTxt(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'), fi.absolutePath(), fi.fileName(), QString(),
                       true, false);
    }

    if (!settings.isEmpty()) {
        QStringList cache;
        for (qsizetype n = 0; n < cardCount; ++n) {
            const QString key = t.CP_AccesId.at(n) + QLatin1Char(':') + t.CP_AccesCd.at(n);
            // A key that would break its line is not kept (its card has no line anyway).
            if (key != QLatin1String(":") && !hasControl(key))
                cache << key + QLatin1Char('\t') + hashes.value(key);
        }
        if (sortedText(cache) != sortedText(oldCache))
            cards::SauvTxt(cache.join(QLatin1Char('\n')) + QLatin1Char('\n'), settings, kFichIdPass, QString(), true,
                           false);
    }

    if (!run.problems.isEmpty()) {
        QStringList shown = run.problems.mid(0, kMaxProblemsShown);
        if (run.problems.size() > kMaxProblemsShown)
            shown << QStringLiteral("… et %1 autres.").arg(run.problems.size() - kMaxProblemsShown);
        Fncts::BeepNbT(1);
        Fncts::MyDialogBox(QStringLiteral("Ces accès n'ont pas été mis à jour dans les fichiers Id:Pass :"),
                           shown.join(platform::platformEol()), Localisation::Btn_Ok(), QString(), QString(), 1, parent);
    }
    return run;
}

void PlayRunSound(const AccessRun& run)
{
    if (!run.problems.isEmpty())
        return;
    Fncts::PlayT(run.written ? Fncts::Msg() : Fncts::Bip(), true);
}

} // namespace brands
