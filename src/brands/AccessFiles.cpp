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

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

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

// The file as the user knows it, and where its link leads when it is one.
QString shownPath(const QString& file, const QString& target)
{
    return target == file ? file : file + QStringLiteral(" → ") + target;
}

QString entryLabel(const QString& entryName) { return entryName == kMarqueBase ? BaseLabel() : entryName; }

QString clearCode(const QString& stored) { return Fncts::CoDec(stored, Fncts::CoDecKey(), false, 1); }

// Why a code in clear cannot become a password line; "" when it can. A line
// end would cut the code short on the tool's input; an empty password would
// let anyone who knows the identifier in.
QString codeRefusal(const QString& clear)
{
    if (hasControl(clear))
        return QStringLiteral("le code contient un caractère de contrôle");
    if (clear.isEmpty())
        return QStringLiteral("le code d'accès enregistré ne donne aucun mot de passe une fois décodé (valeur abîmée ?)");
    return {};
}

// Whether a password-file line lets its user in with an empty password, asked
// of the tool as a web server would check that login. A line is only taken for
// safe when the tool says so; when the tool cannot answer (missing, broken),
// nothing is known and the caller keeps what the file had.
enum class EmptyLogin { Refused, Accepted, Unknown };
EmptyLogin emptyLoginOf(const QString& line)
{
    QTemporaryFile f; // readable by the user alone, removed at the end
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    if (!f.open() || f.write(bytes) != bytes.size() || !f.flush())
        return EmptyLogin::Unknown;
    const platform::ProcessResult p = platform::Processes::instance().run(
        QStringLiteral("htpasswd"),
        {QStringLiteral("-v"), QStringLiteral("-i"), QStringLiteral("--"), f.fileName(), userOf(line)}, QByteArray(),
        kToolTimeoutMs);
    if (!p.started || p.timedOut)
        return EmptyLogin::Unknown;
    constexpr int kWrongPassword = 3;
    return p.exitCode == 0 ? EmptyLogin::Accepted
           : p.exitCode == kWrongPassword ? EmptyLogin::Refused
                                          : EmptyLogin::Unknown;
}

// The one file a path leads to, links and hard links followed; none when it
// cannot be told.
std::optional<QPair<quint64, quint64>> fileIdentity(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return QPair<quint64, quint64>(quint64(st.st_dev), quint64(st.st_ino));
}

// A file whose lines are not all ours may be something else that the user's
// typed path happens to name, and a file that could not be read whole may hold
// anything: neither is replaced without asking.
bool mayReplace(const QString& shown, const QString& entryName, bool readWhole, const QStringList& current,
                const QStringList& firstLines, QWidget* parent)
{
    QString question, detail;
    if (!readWhole) {
        question = QStringLiteral("Le fichier d'accès de « %1 » n'a pas pu être lu en entier (trop grand, illisible "
                                  "ou pas un fichier ordinaire). Le remplacer quand même ?");
    } else {
        const auto odd = std::find_if(current.cbegin(), current.cend(), [&](const QString& l) {
            return !firstLines.contains(l) && !LooksLikeUserHash(l);
        });
        if (odd == current.cend())
            return true;
        question = QStringLiteral("Le fichier d'accès de « %1 » ne ressemble pas à un fichier Id:Pass. Le remplacer "
                                  "quand même ?");
        QString line = *odd;
        if (line.size() > 80)
            line = line.left(80) + QStringLiteral("…");
        detail = platform::platformEol() + QStringLiteral("Ligne : « %1 »").arg(line);
    }
    Fncts::BeepNbT(1);
    const int answer = Fncts::MyDialogBox(question.arg(entryLabel(entryName)), shown + detail,
                                          QStringLiteral("Ne pas remplacer"), QStringLiteral("Remplacer"), QString(),
                                          1, parent);
    return answer == 2;
}

// Replaces the file at target (no link) with text in one step. The new file
// gets the owner, group and mode of the one it replaces before it takes its
// name: a web server that reads the file through its group must go on reading
// it. When they cannot be kept the file is left as it was. Returns why it was
// not written, "" when it was.
QString writeAccessFile(const QString& target, const QString& text)
{
    struct stat old {};
    const bool replaces = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    QSaveFile f(target);
    const QByteArray bytes = text.toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
        return f.errorString();
    if (replaces) {
        // Owner and group first: changing them may clear the set-id bits of the mode.
        if (::fchown(f.handle(), old.st_uid, old.st_gid) != 0) {
            f.cancelWriting();
            return QStringLiteral("son propriétaire et son groupe (%1:%2) ne peuvent pas être gardés")
                .arg(old.st_uid)
                .arg(old.st_gid);
        }
        if (::fchmod(f.handle(), old.st_mode & 07777) != 0) {
            f.cancelWriting();
            return QStringLiteral("ses droits d'accès ne peuvent pas être gardés");
        }
    }
    if (!f.commit())
        return f.errorString();
    return {};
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
    const QHash<QString, QString> cached = ParseIdPass(oldCache.join(QLatin1Char('\n')));
    // What this run made of each key: two cards with the same identifier and
    // code share one line, and the tool runs at most once per key. The code is
    // checked before the cache is looked at, so that a hash cached for a code
    // that gives no usable password is never used again.
    QHash<QString, HashResult> made;
    auto hashOf = [&](const QString& id, const QString& code) {
        const QString key = id + QLatin1Char(':') + code;
        if (const auto it = made.constFind(key); it != made.cend())
            return *it;
        const QString clear = clearCode(code);
        HashResult h{false, {}, codeRefusal(clear)};
        if (h.error.isEmpty()) {
            if (const QString known = cached.value(key); !known.isEmpty()) {
                h = HashResult{true, known, {}};
            } else {
                h = RunHtpasswd(id, clear);
                platform::CoopThread::yield();
            }
        }
        made.insert(key, h);
        return h;
    };
    QHash<QString, EmptyLogin> emptyLogins;
    auto acceptsEmpty = [&](const QString& line) {
        if (!emptyLogins.contains(line))
            emptyLogins.insert(line, emptyLoginOf(line));
        return emptyLogins.value(line) == EmptyLogin::Accepted;
    };
    QSet<qsizetype> toldCards;
    QSet<QString> toldTexts;
    auto tellOnce = [&](const QString& text) {
        if (!toldTexts.contains(text)) {
            toldTexts.insert(text);
            run.problems << text;
        }
    };
    auto tell = [&](qsizetype n, const QString& text) {
        if (!toldCards.contains(n)) {
            toldCards.insert(n);
            run.problems << text;
        }
    };

    const QStringList firstLines = nonEmptyLines(PremLignHtAcs);
    // A second line for a user that a first line gives would be one a server
    // cannot tell from the first: whichever it takes, one password fails.
    auto givenByFirstLines = [&](const QString& id) {
        const QString prefix = id + QLatin1Char(':');
        return std::any_of(firstLines.cbegin(), firstLines.cend(),
                           [&](const QString& l) { return l.startsWith(prefix); });
    };
    const qsizetype cardCount = std::min({qsizetype(t.FinFiches) + 1, t.CP_Marque.size(), t.CP_AccesId.size(),
                                          t.CP_AccesCd.size(), t.CP_NomFich.size()});

    // Entries whose paths lead to one file (a link and its target, two links)
    // would each write it over the other: one of them writes it, as the brands
    // window keeps one: the base entry, else the first in list order. Taken
    // before anything is written, since a write gives the file a new identity.
    QList<qsizetype> writerOf(table.TabMarques.size(), -1);
    {
        QList<std::optional<QPair<quint64, quint64>>> identity(table.TabMarques.size());
        QHash<QPair<quint64, quint64>, qsizetype> writer;
        for (qsizetype k = 0; k < table.TabMarques.size(); ++k) {
            const QString file = table.TabMarqFich.value(k);
            if (!Fncts::PasNil_Existe_Alias(file, true) || !(identity[k] = fileIdentity(file)))
                continue;
            if (!writer.contains(*identity[k]) || table.TabMarques.at(k) == kMarqueBase)
                writer.insert(*identity[k], k);
        }
        for (qsizetype k = 0; k < table.TabMarques.size(); ++k)
            if (identity.at(k))
                writerOf[k] = writer.value(*identity.at(k));
    }

    for (qsizetype k = 0; k < table.TabMarques.size(); ++k) {
        const QString file = table.TabMarqFich.value(k);
        if (!Fncts::PasNil_Existe_Alias(file, true))
            continue;
        // A link is read and written where it leads; the entry keeps the link.
        const QString target = Fncts::GetItemMoT_f(file, true);
        if (target.isEmpty() || QFileInfo(target).isDir())
            continue;
        const QString name = table.TabMarques.at(k);
        if (const qsizetype w = writerOf.at(k); w != -1 && w != k) {
            tellOnce(QStringLiteral("« %1 » et « %2 » mènent au même fichier d'accès (%3) : il n'est écrit que pour "
                                    "« %1 ».")
                         .arg(entryLabel(table.TabMarques.at(w)), entryLabel(name), shownPath(file, target)));
            continue;
        }
        QByteArray raw;
        const bool readWhole = cards::ReadTextBytes(target, raw).ok;
        const QStringList current = nonEmptyLines(QString::fromUtf8(raw));

        // The cards of the entry that would get a line, and the codes of each
        // identifier among them: two codes for one identifier give two lines a
        // server cannot tell apart, so that identifier gets none.
        QList<qsizetype> members;
        QHash<QString, QSet<QString>> codesOf;
        for (qsizetype n = 0; n < cardCount; ++n) {
            const QString& id = t.CP_AccesId.at(n);
            const QString& code = t.CP_AccesCd.at(n);
            if (id.isEmpty() || code.isEmpty() || !HasBrand(t.CP_Marque.at(n), name))
                continue;
            members << n;
            if (!IdentifierRefused(id))
                codesOf[id].insert(code);
        }

        QStringList lines = firstLines;
        for (const qsizetype n : std::as_const(members)) {
            const QString& id = t.CP_AccesId.at(n);
            const QString& code = t.CP_AccesCd.at(n);
            if (IdentifierRefused(id)) {
                tell(n, cardLabel(t, n, id) + QStringLiteral(" : l'identifiant contient « : » ou un caractère de "
                                                              "contrôle, aucune ligne n'est écrite."));
                continue;
            }
            if (codesOf.value(id).size() > 1) {
                QStringList names;
                for (const qsizetype m : std::as_const(members))
                    if (t.CP_AccesId.at(m) == id)
                        names << QStringLiteral("« %1 »").arg(t.CP_NomFich.value(m));
                tellOnce(QStringLiteral("« %1 » : les fiches %2 ont cet identifiant avec des codes différents, aucune "
                                        "ligne n'est écrite pour lui dans le fichier de « %3 ».")
                             .arg(id, names.join(QStringLiteral(", ")), entryLabel(name)));
                continue;
            }
            const HashResult h = hashOf(id, code);
            if (h.ok) {
                const QString line = id + QLatin1Char(':') + h.hash;
                if (lines.contains(line))
                    continue;
                if (givenByFirstLines(id)) {
                    tell(n, cardLabel(t, n, id) + QStringLiteral(" : une des premières lignes des fichiers de mots de "
                                                                  "passe donne déjà cet identifiant, aucune autre "
                                                                  "ligne n'est écrite pour lui."));
                    continue;
                }
                lines << line;
                continue;
            }
            // No new hash: the user keeps the access the file gave so far, but
            // never a line that lets anyone in with an empty password.
            bool kept = false, dropped = false;
            for (const QString& old : givenByFirstLines(id) ? QStringList() : current) {
                if (userOf(old) != id || !LooksLikeUserHash(old) || lines.contains(old))
                    continue;
                if (acceptsEmpty(old)) {
                    dropped = true;
                } else {
                    lines << old;
                    kept = true;
                }
            }
            tell(n, cardLabel(t, n, id) + QStringLiteral(" : ") + h.error +
                        (dropped ? QStringLiteral(", l'ancienne ligne, qui accepte un mot de passe vide, est retirée.")
                         : kept  ? QStringLiteral(", l'ancienne ligne est gardée.")
                                 : QStringLiteral(", aucune ligne n'est écrite.")));
        }
        if (readWhole && sortedText(current) == sortedText(lines))
            continue;
        const QString shown = shownPath(file, target);
        if (!mayReplace(shown, name, readWhole, current, firstLines, parent))
            continue;
        run.written = true;
        const QString why = writeAccessFile(target, lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        if (!why.isEmpty())
            tellOnce(QStringLiteral("Le fichier d'accès de « %1 » n'a pas été remplacé (%2) : %3")
                         .arg(entryLabel(name), why, shown));
    }

    if (!settings.isEmpty()) {
        QStringList cache;
        for (qsizetype n = 0; n < cardCount; ++n) {
            const QString key = t.CP_AccesId.at(n) + QLatin1Char(':') + t.CP_AccesCd.at(n);
            // A key that would break its line is not kept (its card has no line anyway).
            if (key == QLatin1String(":") || hasControl(key))
                continue;
            QString hash = cached.value(key);
            if (const auto it = made.constFind(key); it != made.cend())
                hash = it->hash;
            else if (!hash.isEmpty() && !codeRefusal(clearCode(t.CP_AccesCd.at(n))).isEmpty())
                hash.clear();
            cache << key + QLatin1Char('\t') + hash;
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
