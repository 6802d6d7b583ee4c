#include "Duplicates.h"

#include "cards/CardTable.h"
#include "core/DialogBox.h"
#include "core/Flags.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"
#include "core/TextCleaning.h"
#include "core/TextPieces.h"
#include "core/WindowHelpers.h"
#include "geo/GpsLookup.h"
#include "geo/GpsMath.h"
#include "geo/ListText.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace geo {

namespace {

// Asks the stop check once per 4096 steps.
class StopPoll {
public:
    explicit StopPoll(const StopCheck& stop) : m_stop(stop) {}
    bool operator()()
    {
        if (!m_stop || (++m_count & 4095) != 0)
            return false;
        return m_stop();
    }

private:
    const StopCheck& m_stop;
    quint32 m_count = 0;
};

// The values of a multi-value field, from the second TAB field on, non-empty.
template <class F>
void forEachValue(const QString& text, F&& f)
{
    qsizetype start = text.indexOf(u'\t');
    while (start >= 0) {
        const qsizetype end = text.indexOf(u'\t', start + 1);
        const QString v = end < 0 ? text.mid(start + 1) : text.mid(start + 1, end - start - 1);
        if (!v.isEmpty())
            f(v);
        start = end;
    }
}

// The text of a field with the marker in front of each value dropped and every
// blank removed.
QString unmarked(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\t§"), QStringLiteral("\t"));
    t.replace(QStringLiteral("\t°"), QStringLiteral("\t"));
    t.replace(QStringLiteral("\t£"), QStringLiteral("\t"));
    t.remove(u' ');
    return t;
}

struct Gathered {
    QString value; // as compared
    qint32 card;
    QString shown; // as written, when it differs from value
};

// For each value, the index of its first occurrence; a stop gives nothing.
std::optional<std::vector<qsizetype>> firstOccurrences(const std::vector<Gathered>& items, StopPoll& poll)
{
    std::unordered_map<QString, qsizetype> first;
    first.reserve(items.size());
    std::vector<qsizetype> out(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        out[i] = first.try_emplace(items[i].value, qsizetype(i)).first->second;
        if (poll())
            return std::nullopt;
    }
    return out;
}

// Each card's place in the order of the folded card names (equal names share one).
std::vector<qint32> foldedNameRanks(const cards::CardTable& T)
{
    std::vector<std::pair<QString, qint32>> names;
    names.reserve(size_t(T.FinFiches + 1));
    for (qint32 n = 0; n <= T.FinFiches; ++n)
        names.emplace_back(T.CP_NomFich.at(n).toCaseFolded(), n);
    std::sort(names.begin(), names.end());
    std::vector<qint32> rank(names.size());
    qint32 r = 0;
    for (size_t k = 0; k < names.size(); ++k) {
        if (k > 0 && names[k].first != names[k - 1].first)
            ++r;
        rank[size_t(names[k].second)] = r;
    }
    return rank;
}

QString filled(const QString& text, int number)
{
    return Fncts::FracTexte(text, 1) + QString::number(number) + Fncts::FracTexte(text, 2);
}

void copyList(const QString& list) { Fncts::PressPapTxt(ClipboardList(list)); }

} // namespace

std::optional<QString> ExactDuplicates(const cards::CardTable& T, const StopCheck& stop)
{
    StopPoll poll(stop);
    std::vector<Gathered> phones, emails;
    QString digits;
    for (qint32 n = 0; n <= T.FinFiches; ++n) {
        // The same as keeping TAB and "0".."9" of the numbers with PurgQueCe,
        // without its detour through code points (this runs on every card).
        digits.clear();
        for (const QString* f : {&T.CPPersTel.at(n), &T.CPPersPort.at(n)})
            for (QChar c : *f)
                if (c == u'\t' || (c >= u'0' && c <= u'9'))
                    digits += c;
        forEachValue(digits, [&](const QString& v) { phones.push_back({v, n}); });
        forEachValue(unmarked(T.CPPersEmail.at(n)),
                     [&](const QString& v) { emails.push_back({v.toCaseFolded(), n, v}); });
        if (poll())
            return std::nullopt;
    }
    const auto firstPhone = firstOccurrences(phones, poll);
    const auto firstEmail = firstPhone ? firstOccurrences(emails, poll) : std::nullopt;
    if (!firstEmail)
        return std::nullopt;

    // A pair is the card of the later occurrence and that of the first one.
    struct Entry {
        qint32 later, earlier;
        QString data;
    };
    std::vector<Entry> entries;
    std::unordered_map<quint64, size_t> entryOfPair; // the first entry of each pair
    const auto pairKey = [](qint32 later, qint32 earlier) { return (quint64(quint32(later)) << 32) | quint32(earlier); };
    for (qsizetype i = qsizetype(phones.size()) - 1; i >= 1; --i) {
        const qsizetype j = (*firstPhone)[size_t(i)];
        if (j == i)
            continue;
        const qint32 later = phones[size_t(i)].card, earlier = phones[size_t(j)].card;
        entryOfPair.try_emplace(pairKey(later, earlier), entries.size());
        entries.push_back({later, earlier, phones[size_t(i)].value + u'\t'});
    }
    for (qsizetype i = qsizetype(emails.size()) - 1; i >= 1; --i) {
        const qsizetype j = (*firstEmail)[size_t(i)];
        if (j == i)
            continue;
        const qint32 later = emails[size_t(i)].card, earlier = emails[size_t(j)].card;
        const QString& address = emails[size_t(i)].shown;
        const auto [it, added] = entryOfPair.try_emplace(pairKey(later, earlier), entries.size());
        if (added) {
            entries.push_back({later, earlier, u'\t' + address});
        } else {
            QString& d = entries[it->second].data;
            d += d.endsWith(u'\t') ? address : QStringLiteral(", ") + address;
        }
        if (poll())
            return std::nullopt;
    }

    // Sorted by pair text with letter case ignored. No card name holds a
    // character below TAB, so that order is the order of the later card's
    // folded name, then the earlier card's: each name is folded and ranked once.
    const std::vector<qint32> rank = foldedNameRanks(T);
    std::stable_sort(entries.begin(), entries.end(), [&rank](const Entry& a, const Entry& b) {
        if (rank[size_t(a.later)] != rank[size_t(b.later)])
            return rank[size_t(a.later)] < rank[size_t(b.later)];
        return rank[size_t(a.earlier)] < rank[size_t(b.earlier)];
    });
    qsizetype length = 0;
    for (const Entry& e : entries)
        length += T.CP_NomFich.at(e.later).size() + T.CP_NomFich.at(e.earlier).size() + e.data.size() + 3;
    QString list;
    list.reserve(length);
    for (const Entry& e : entries) {
        list += T.CP_NomFich.at(e.later);
        list += u'\t';
        list += T.CP_NomFich.at(e.earlier);
        list += u'\t';
        list += e.data;
        list += u'\n';
    }
    return list;
}

std::optional<QString> NearEstablishments(const cards::CardTable& T, int limitMetres, const StopCheck& stop)
{
    StopPoll poll(stop);
    struct Position {
        QString text;
        qint32 card;
        qint32 lat, lon;
        double sinLat, cosLat;
    };
    std::vector<Position> positions;
    for (qint32 n = 0; n <= T.FinFiches; ++n) {
        forEachValue(unmarked(T.CPEtsGps.at(n)), [&](const QString& v) {
            const qsizetype comma = v.indexOf(u',');
            if (comma < 0 || v.indexOf(u',', comma + 1) >= 0)
                return;
            const qint32 lat = GpsUnits(QStringView(v).left(comma));
            const qint32 lon = GpsUnits(QStringView(v).mid(comma + 1));
            const double a = GpsRadians(lat);
            positions.push_back({v, n, lat, lon, std::sin(a), std::cos(a)});
        });
        if (poll())
            return std::nullopt;
    }

    // Two points d metres apart differ by at most d / R radians in latitude:
    // beyond that window (with a margin for rounding) no pair can be near.
    const qint64 window = qint64(std::ceil(double(limitMetres) * 5729578.0 / 6378137.0)) + 2;
    std::vector<qsizetype> byLat(positions.size());
    for (size_t k = 0; k < byLat.size(); ++k)
        byLat[k] = qsizetype(k);
    std::sort(byLat.begin(), byLat.end(), [&](qsizetype a, qsizetype b) {
        return positions[size_t(a)].lat < positions[size_t(b)].lat;
    });

    struct Pair {
        qsizetype later, earlier;
        qint64 metres;
    };
    std::vector<Pair> pairs;
    for (size_t a = 0; a < byLat.size(); ++a) {
        const Position& p = positions[size_t(byLat[a])];
        for (size_t b = a + 1; b < byLat.size(); ++b) {
            const Position& q = positions[size_t(byLat[b])];
            if (qint64(q.lat) - qint64(p.lat) > window)
                break;
            // P is always the later-gathered position of the two.
            const bool pLater = byLat[a] > byLat[b];
            const Position& later = pLater ? p : q;
            const Position& earlier = pLater ? q : p;
            const qint64 d =
                GpsDistanceFrom(later.sinLat, later.cosLat, later.lat, later.lon, earlier.lat, earlier.lon);
            if (d < limitMetres)
                pairs.push_back({pLater ? byLat[a] : byLat[b], pLater ? byLat[b] : byLat[a], d});
            if (poll())
                return std::nullopt;
        }
    }
    // Nearest first; among equal distances, in the order a pass from the last
    // position back to the first, each against the earlier ones, meets them.
    std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
        if (x.metres != y.metres)
            return x.metres < y.metres;
        if (x.later != y.later)
            return x.later > y.later;
        return x.earlier < y.earlier;
    });
    QString list;
    for (const Pair& pr : pairs) {
        const Position& p = positions[size_t(pr.later)];
        const Position& q = positions[size_t(pr.earlier)];
        list += T.CP_NomFich.at(p.card) + u'\t' + T.CP_NomFich.at(q.card) + u'\t' + p.text + QStringLiteral(" / ") +
                q.text + u'\t' + QString::number(pr.metres) + u'\n';
    }
    return list;
}

void FichierDetectDbl(const cards::CardTable& T, QWidget* parent)
{
    if (!Fncts::DrapMenu)
        return;
    // Escape is read every 50 ms at most; the rest of the user's input waits.
    QElapsedTimer sinceLook;
    sinceLook.start();
    const auto run = [&](const std::function<std::optional<QString>(const StopCheck&)>& pass) {
        Fncts::DrapMenu = false;
        EscapeWatch watch;
        const StopCheck stop = [&] {
            if (sinceLook.elapsed() < 50)
                return false;
            sinceLook.restart();
            return watch.pressed();
        };
        auto result = pass(stop);
        Fncts::DrapMenu = true;
        if (!result)
            Fncts::PlayT(Fncts::Zoum(), false);
        return result;
    };

    const auto exact = run([&T](const StopCheck& s) { return ExactDuplicates(T, s); });
    if (!exact)
        return;
    bool near = false;
    if (exact->isEmpty()) {
        near = Fncts::MyDialogBox(Localisation::Txt_DoublonPasTrouv(), QString(), Localisation::Btn_Ok(),
                                  Localisation::Btn_DetectProch(), QString(), 0, parent, true) == 2;
    } else {
        const int answer = Fncts::MyDialogBox(Localisation::Txt_DoublonDetecte(), ShownList(*exact),
                                              Localisation::Btn_Ok(), Localisation::Btn_PressPap(),
                                              Localisation::Btn_DetectProch(), 0, parent, true);
        if (answer == 2)
            copyList(*exact);
        near = answer == 3;
    }
    if (!near)
        return;

    const auto pairs = run([&T](const StopCheck& s) { return NearEstablishments(T, kNearLimitMetres, s); });
    if (!pairs)
        return;
    if (pairs->isEmpty()) {
        Fncts::MyDialogBox(filled(Localisation::Txt_ProchePasTrouv(), kNearLimitMetres), QString(),
                           Localisation::Btn_Ok(), QString(), QString(), 0, parent, true);
    } else if (Fncts::MyDialogBox(filled(Localisation::Txt_ProcheDetecte(), kNearLimitMetres), ShownList(*pairs),
                                  Localisation::Btn_Ok(), Localisation::Btn_PressPap(), QString(), 0, parent,
                                  true) == 2) {
        copyList(*pairs);
    }
}

} // namespace geo
