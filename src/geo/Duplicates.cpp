#include "Duplicates.h"

#include "cards/CardTable.h"
#include "cards/GpsPosition.h"
#include "core/DialogBox.h"
#include "core/Flags.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"
#include "core/TextPieces.h"
#include "core/WindowHelpers.h"
#include "geo/GpsLookup.h"
#include "geo/GpsMath.h"
#include "geo/ListText.h"

#include <QElapsedTimer>
#include <QHashFunctions>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace geo {

namespace {

// Thrown out of a pass, sorts included, when the stop check says so.
struct Stopped {};

// Asks the stop check once per 512 steps. A step is a few hundred
// nanoseconds, but a first pass over a big table meets page faults and cache
// misses by the thousand; the check itself only reads a clock.
class StopPoll {
public:
    explicit StopPoll(const StopCheck& stop) : m_stop(stop) {}
    void orThrow()
    {
        if (m_stop && (++m_count & 511) == 0 && m_stop())
            throw Stopped{};
    }

private:
    const StopCheck& m_stop;
    quint32 m_count = 0;
};

DuplicatesPhaseLog& phaseLog()
{
    static DuplicatesPhaseLog log;
    return log;
}

void phaseDone(const char* phase)
{
    if (phaseLog())
        phaseLog()(phase);
}

// A value gathered into a shared buffer: the passes meet hundreds of
// thousands of them, and one allocation each cost more than the rest.
struct Slice {
    qint32 offset, size;
    qint32 card;
};

QStringView sliceOf(const QString& buffer, const Slice& s) { return QStringView(buffer).mid(s.offset, s.size); }

// The values of a multi-value field (from the second TAB field on) appended to
// buffer with the marker after each TAB dropped and every blank removed; f
// gets the slice of each non-empty one. Markers go as replacing "\t§", then
// "\t°", then "\t£" by a TAB in turn would drop them. Characters are written
// in place: an append each cost more than all the rest of the pass.
template <class F>
void forEachCleanValue(const QString& field, qint32 card, QString& buffer, F&& f)
{
    const qsizetype n = field.size();
    qsizetype i = field.indexOf(u'\t');
    if (i < 0)
        return;
    const qsizetype base = buffer.size();
    buffer.resize(base + n - i); // room for every value; cut back at the end
    QChar* out = buffer.data();
    const QChar* in = field.constData();
    qsizetype w = base;
    while (i < n) {
        ++i; // past the TAB
        for (const char16_t marker : {u'§', u'°', u'£'})
            if (i < n && in[i] == QChar(marker))
                ++i;
        const qsizetype start = w;
        for (; i < n && in[i] != u'\t'; ++i)
            if (in[i] != u' ')
                out[w++] = in[i];
        if (w > start)
            f(Slice{qint32(start), qint32(w - start), card});
    }
    buffer.resize(w);
}

// Text folded for comparing with letter case ignored, appended to out: ASCII
// directly, anything else through Qt's case folding.
void appendFolded(QString& out, QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            out += text.toString().toCaseFolded();
            return;
        }
    const qsizetype base = out.size();
    out.resize(base + text.size());
    QChar* o = out.data() + base;
    for (QChar c : text)
        *o++ = (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c;
}

// Room for size characters in text, taken once. (Huge pages were tried for
// these buffers: a third faster, but a fault may then wait for the kernel to
// compact memory, and the window waits with it.)
void reserveLarge(QString& text, qsizetype size)
{
    text.reserve(size);
}

// Sum of the sizes of a field over every card: the room its values need.
qsizetype totalSize(const QList<QString>& field)
{
    qsizetype n = 0;
    for (const QString& f : field)
        n += f.size();
    return n;
}

size_t tableSizeFor(size_t n)
{
    size_t size = 16;
    while (size < 2 * n)
        size <<= 1;
    return size;
}

// For each value, the index of its first occurrence (an open-addressing table
// of the values met).
std::vector<qint32> firstOccurrences(const QString& buffer, const std::vector<Slice>& items, StopPoll& poll)
{
    const size_t mask = tableSizeFor(items.size()) - 1;
    std::vector<qint32> table(mask + 1, -1);
    std::vector<qint32> out(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const QStringView v = sliceOf(buffer, items[i]);
        for (size_t h = qHash(v) & mask;; h = (h + 1) & mask) {
            const qint32 s = table[h];
            if (s < 0) {
                table[h] = out[i] = qint32(i);
                break;
            }
            if (sliceOf(buffer, items[size_t(s)]) == v) {
                out[i] = s;
                break;
            }
        }
        poll.orThrow();
    }
    return out;
}

// The first entry of each pair of cards (open addressing on the two numbers).
class PairIndex {
public:
    explicit PairIndex(size_t pairs) : m_mask(tableSizeFor(pairs) - 1), m_keys(m_mask + 1), m_values(m_mask + 1, -1) {}
    // The entry already recorded for the pair, else value, now recorded.
    qint32 findOrAdd(qint32 later, qint32 earlier, qint32 value)
    {
        const quint64 key = (quint64(quint32(later)) << 32) | quint32(earlier);
        for (size_t h = size_t((key * 0x9E3779B97F4A7C15ull) >> 40) & m_mask;; h = (h + 1) & m_mask) {
            if (m_values[h] < 0) {
                m_keys[h] = key;
                m_values[h] = value;
                return value;
            }
            if (m_keys[h] == key)
                return m_values[h];
        }
    }

private:
    size_t m_mask;
    std::vector<quint64> m_keys;
    std::vector<qint32> m_values;
};

// Each card's place in the order of the folded card names (equal names share
// one), for the cards marked used; the others keep 0.
std::vector<qint32> foldedNameRanks(const cards::CardTable& T, const std::vector<bool>& used, StopPoll& poll)
{
    QString folded;
    std::vector<Slice> names;
    for (qint32 n = 0; n <= T.FinFiches; ++n) {
        if (!used[size_t(n)])
            continue;
        const qsizetype start = folded.size();
        appendFolded(folded, T.CP_NomFich.at(n));
        names.push_back({qint32(start), qint32(folded.size() - start), n});
        poll.orThrow();
    }
    std::sort(names.begin(), names.end(), [&](const Slice& a, const Slice& b) {
        poll.orThrow();
        return sliceOf(folded, a).compare(sliceOf(folded, b)) < 0;
    });
    std::vector<qint32> rank(used.size(), 0);
    qint32 r = 0;
    for (size_t k = 0; k < names.size(); ++k) {
        if (k > 0 && sliceOf(folded, names[k]) != sliceOf(folded, names[k - 1]))
            ++r;
        rank[size_t(names[k].card)] = r;
    }
    return rank;
}

QString exactList(const cards::CardTable& T, StopPoll& poll)
{
    QString phoneText, emailText, emailFolded;
    reserveLarge(phoneText, totalSize(T.CPPersTel) + totalSize(T.CPPersPort));
    phoneText.resize(phoneText.capacity());
    reserveLarge(emailText, totalSize(T.CPPersEmail));
    reserveLarge(emailFolded, emailText.capacity());
    std::vector<Slice> phones, emails, foldedEmails;
    QChar* digits = phoneText.data();
    qsizetype w = 0;
    for (qint32 n = 0; n <= T.FinFiches; ++n) {
        // The digits of each number, the phones then the mobiles as one
        // TAB-separated text: what keeping TAB and "0".."9" with PurgQueCe
        // would leave, without its detour through code points.
        bool inValue = false;
        qsizetype start = 0;
        const auto close = [&] {
            if (inValue && w > start)
                phones.push_back({qint32(start), qint32(w - start), n});
        };
        for (const QString* f : {&T.CPPersTel.at(n), &T.CPPersPort.at(n)})
            for (QChar c : *f) {
                if (c == u'\t') {
                    close();
                    inValue = true;
                    start = w;
                } else if (inValue && c >= u'0' && c <= u'9') {
                    digits[w++] = c;
                }
            }
        close();
        forEachCleanValue(T.CPPersEmail.at(n), n, emailText, [&](const Slice& v) {
            emails.push_back(v);
            const qsizetype at = emailFolded.size();
            appendFolded(emailFolded, sliceOf(emailText, v));
            foldedEmails.push_back({qint32(at), qint32(emailFolded.size() - at), n});
        });
        poll.orThrow();
    }
    phoneText.resize(w);
    phaseDone("exact: gathering");
    const std::vector<qint32> firstPhone = firstOccurrences(phoneText, phones, poll);
    const std::vector<qint32> firstEmail = firstOccurrences(emailFolded, foldedEmails, poll);
    phaseDone("exact: first occurrences");

    // A pair is the card of the later occurrence and that of the first one;
    // its data are a number and the addresses that join it, in order.
    struct Entry {
        qint32 later, earlier;
        qint32 phone;                 // -1: none
        qint32 firstEmail, lastEmail; // -1: none
    };
    std::vector<qint32> nextEmail(emails.size(), -1);
    size_t repeated = 0;
    for (size_t i = 0; i < firstPhone.size(); ++i)
        repeated += firstPhone[i] != qint32(i);
    for (size_t i = 0; i < firstEmail.size(); ++i)
        repeated += firstEmail[i] != qint32(i);
    std::vector<Entry> entries;
    entries.reserve(repeated);
    std::vector<bool> used(size_t(T.FinFiches + 1), false);
    PairIndex entryOfPair(repeated);
    for (qsizetype i = qsizetype(phones.size()) - 1; i >= 1; --i) {
        const qint32 j = firstPhone[size_t(i)];
        if (j == i)
            continue;
        const qint32 later = phones[size_t(i)].card, earlier = phones[size_t(j)].card;
        entryOfPair.findOrAdd(later, earlier, qint32(entries.size()));
        entries.push_back({later, earlier, qint32(i), -1, -1});
        used[size_t(later)] = used[size_t(earlier)] = true;
        poll.orThrow();
    }
    for (qsizetype i = qsizetype(emails.size()) - 1; i >= 1; --i) {
        const qint32 j = firstEmail[size_t(i)];
        if (j == i)
            continue;
        const qint32 later = emails[size_t(i)].card, earlier = emails[size_t(j)].card;
        const qint32 e = entryOfPair.findOrAdd(later, earlier, qint32(entries.size()));
        if (e == qint32(entries.size())) {
            entries.push_back({later, earlier, -1, qint32(i), qint32(i)});
            used[size_t(later)] = used[size_t(earlier)] = true;
        } else if (entries[size_t(e)].firstEmail < 0) {
            entries[size_t(e)].firstEmail = entries[size_t(e)].lastEmail = qint32(i);
        } else {
            nextEmail[size_t(entries[size_t(e)].lastEmail)] = qint32(i);
            entries[size_t(e)].lastEmail = qint32(i);
        }
        poll.orThrow();
    }
    phaseDone("exact: pairing");

    // Sorted by pair text with letter case ignored. No card name holds a
    // character below TAB, so that order is the order of the later card's
    // folded name, then the earlier card's: each name is folded and ranked once.
    const std::vector<qint32> rank = foldedNameRanks(T, used, poll);
    phaseDone("exact: name ranks");
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        poll.orThrow();
        if (rank[size_t(a.later)] != rank[size_t(b.later)])
            return rank[size_t(a.later)] < rank[size_t(b.later)];
        return rank[size_t(a.earlier)] < rank[size_t(b.earlier)];
    });
    phaseDone("exact: sort");

    qsizetype length = 0;
    for (const Entry& e : entries) {
        length += T.CP_NomFich.at(e.later).size() + T.CP_NomFich.at(e.earlier).size() + 4;
        if (e.phone >= 0)
            length += phones[size_t(e.phone)].size;
        for (qint32 k = e.firstEmail; k >= 0; k = nextEmail[size_t(k)])
            length += emails[size_t(k)].size + 2;
        poll.orThrow();
    }
    QString list;
    reserveLarge(list, length);
    for (const Entry& e : entries) {
        list += T.CP_NomFich.at(e.later);
        list += u'\t';
        list += T.CP_NomFich.at(e.earlier);
        list += u'\t';
        if (e.phone >= 0)
            list += sliceOf(phoneText, phones[size_t(e.phone)]);
        list += u'\t';
        for (qint32 k = e.firstEmail; k >= 0; k = nextEmail[size_t(k)]) {
            if (k != e.firstEmail)
                list += QLatin1String(", ");
            list += sliceOf(emailText, emails[size_t(k)]);
        }
        list += u'\n';
        poll.orThrow();
    }
    phaseDone("exact: list text");
    return list;
}

QString filled(const QString& text, int number)
{
    return Fncts::FracTexte(text, 1) + QString::number(number) + Fncts::FracTexte(text, 2);
}

void copyList(const QString& list) { Fncts::PressPapTxt(ClipboardList(list)); }

// "Alpha" alone, or "Alpha et 3 autres" for a name that stands for more
// establishments at one position.
QString withOthers(const QString& name, qint64 others)
{
    if (others <= 0)
        return name;
    return name + QStringLiteral(" et ") + QString::number(others) +
           (others == 1 ? QStringLiteral(" autre") : QStringLiteral(" autres"));
}

constexpr double kUnitsPerRadian = 5729578.0;
constexpr double kEarthRadius = 6378137.0;

// Each value of a multi-value field, from the second TAB field on.
template <class F>
void forEachValue(const QString& field, F&& f)
{
    qsizetype start = field.indexOf(u'\t');
    while (start >= 0) {
        const qsizetype end = field.indexOf(u'\t', start + 1);
        f(end < 0 ? QStringView(field).mid(start + 1) : QStringView(field).mid(start + 1, end - start - 1));
        start = end;
    }
}

QString nearList(const cards::CardTable& T, int limitMetres, StopPoll& poll, qsizetype lineLimit, QString* unread)
{
    struct Position {
        Slice text; // the position in the stored form, without its marker
        qint32 lat, lon;
    };
    QString texts;
    reserveLarge(texts, totalSize(T.CPEtsGps));
    std::vector<Position> positions;
    for (qint32 n = 0; n <= T.FinFiches; ++n) {
        forEachValue(T.CPEtsGps.at(n), [&](QStringView v) {
            // A marked position takes part like the others.
            if (const std::optional<cards::GpsPoint> p = cards::GpsPositionOf(v)) {
                const qsizetype at = texts.size();
                cards::AppendGpsStoredForm(texts, *p);
                positions.push_back({{qint32(at), qint32(texts.size() - at), n}, p->lat, p->lon});
                return;
            }
            // Nothing, or a mark alone, is no position to tell of.
            const QStringView t = v.trimmed();
            if (unread && !t.isEmpty() && !(t.size() == 1 && cards::IsGpsMarker(t.front()))) {
                *unread += QStringLiteral(" • ");
                *unread += T.CP_NomFich.at(n);
                *unread += QStringLiteral(" : ");
                *unread += v;
                *unread += u'\n';
            }
        });
        poll.orThrow();
    }
    phaseDone("near: gathering");

    // Establishments at one position (a look-up that fell back to the town's
    // centre gives thousands) make one point: pairing them one with another
    // would grow with the square of their number.
    std::vector<qint32> order(positions.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = qint32(k);
    std::sort(order.begin(), order.end(), [&](qint32 a, qint32 b) {
        poll.orThrow();
        const Position& p = positions[size_t(a)];
        const Position& q = positions[size_t(b)];
        return std::tie(p.lat, p.lon, a) < std::tie(q.lat, q.lon, b);
    });
    struct Point {
        qint32 first, last; // the earliest and the latest gathered there
        qint32 count;
        qint32 lat, lon;
        double sinLat, cosLat;
    };
    std::vector<Point> points; // by latitude
    for (size_t k = 0; k < order.size(); ++k) {
        const Position& p = positions[size_t(order[k])];
        if (!points.empty() && points.back().lat == p.lat && points.back().lon == p.lon) {
            points.back().last = order[k]; // gathering order within a point
            ++points.back().count;
        } else {
            const double a = GpsRadians(p.lat);
            points.push_back({order[k], order[k], 1, p.lat, p.lon, std::sin(a), std::cos(a)});
        }
        poll.orThrow();
    }
    phaseDone("near: points");

    // A line is a pair of points, or one point held by several (later: its
    // latest establishment, earlier: its first). Only the nearest lineLimit
    // lines are kept, in a heap whose top is the one to drop first.
    struct Line {
        qint64 metres;
        qint32 later, earlier;           // gathered positions, for the order
        qint32 laterPoint, earlierPoint; // equal for a point held by several
    };
    // Nearest first; among equal distances, in the order a pass from the last
    // position back to the first, each against the earlier ones, meets them.
    const auto before = [](const Line& x, const Line& y) {
        if (x.metres != y.metres)
            return x.metres < y.metres;
        if (x.later != y.later)
            return x.later > y.later;
        return x.earlier < y.earlier;
    };
    std::vector<Line> kept;
    qint64 dropped = 0;
    const auto offer = [&](const Line& line) {
        if (qsizetype(kept.size()) < lineLimit) {
            kept.push_back(line);
            std::push_heap(kept.begin(), kept.end(), before);
            return;
        }
        ++dropped;
        if (!kept.empty() && before(line, kept.front())) {
            std::pop_heap(kept.begin(), kept.end(), before);
            kept.back() = line;
            std::push_heap(kept.begin(), kept.end(), before);
        }
    };

    // Two points d metres apart differ by at most d / R radians in latitude:
    // beyond that window (with a margin for rounding) no pair can be near.
    const qint64 window = qint64(std::ceil(double(limitMetres) * kUnitsPerRadian / kEarthRadius)) + 2;
    // Nor can two points whose longitudes alone set them farther apart: from
    // the haversine, sin²(d / 2R) ≥ cos φa cos φb sin²(Δλ / 2), and
    // sin x ≥ x − x³/6. The margin of 50 m is far beyond rounding; the
    // distance itself is only worked out for the points this lets through.
    const double reach = std::sin((double(std::max(limitMetres, 0)) + 50.0) / (2.0 * kEarthRadius));
    const double reach2 = reach * reach;
    for (size_t a = 0; a < points.size(); ++a) {
        const Point& pa = points[a];
        if (pa.count > 1 && 0 < limitMetres)
            offer({0, pa.last, pa.first, qint32(a), qint32(a)});
        for (size_t b = a + 1; b < points.size(); ++b) {
            const Point& pb = points[b];
            if (qint64(pb.lat) - qint64(pa.lat) > window)
                break;
            poll.orThrow();
            qint64 dlon = std::abs(qint64(pa.lon) - qint64(pb.lon));
            dlon = std::min(dlon, 36000000 - dlon);
            const double x = double(dlon) / (2.0 * kUnitsPerRadian);
            const double lower = x - x * x * x / 6.0;
            if (lower > 0 && pa.cosLat * pb.cosLat * lower * lower > reach2)
                continue;
            // The later-gathered of the two first establishments leads.
            const bool aLater = pa.first > pb.first;
            const Point& lp = aLater ? pa : pb;
            const Point& ep = aLater ? pb : pa;
            const qint64 d = GpsDistanceFrom(lp.sinLat, lp.cosLat, lp.lat, lp.lon, ep.lat, ep.lon);
            if (d < limitMetres)
                offer({d, lp.first, ep.first, qint32(aLater ? a : b), qint32(aLater ? b : a)});
        }
        poll.orThrow();
    }
    phaseDone("near: pairing");
    std::sort(kept.begin(), kept.end(), [&](const Line& x, const Line& y) {
        poll.orThrow();
        return before(x, y);
    });
    phaseDone("near: sort");

    QString list;
    for (const Line& l : kept) {
        const Position& p = positions[size_t(l.later)];
        const Position& q = positions[size_t(l.earlier)];
        const Point& lp = points[size_t(l.laterPoint)];
        const Point& ep = points[size_t(l.earlierPoint)];
        const bool onePoint = l.laterPoint == l.earlierPoint;
        list += withOthers(T.CP_NomFich.at(p.text.card), onePoint ? 0 : lp.count - 1);
        list += u'\t';
        list += withOthers(T.CP_NomFich.at(q.text.card), onePoint ? ep.count - 2 : ep.count - 1);
        list += u'\t';
        list += sliceOf(texts, p.text);
        list += QLatin1String(" / ");
        list += sliceOf(texts, q.text);
        list += u'\t' + QString::number(l.metres) + u'\n';
        poll.orThrow();
    }
    if (dropped == 1)
        list += QStringLiteral("… et 1 autre paire plus éloignée, non listée\n");
    else if (dropped > 1)
        list += QStringLiteral("… et ") + QString::number(dropped) +
                QStringLiteral(" autres paires plus éloignées, non listées\n");
    phaseDone("near: list text");
    return list;
}

template <class F>
std::optional<QString> stoppable(const StopCheck& stop, F&& pass)
{
    StopPoll poll(stop);
    try {
        return pass(poll);
    } catch (const Stopped&) {
        return std::nullopt;
    }
}

} // namespace

void SetDuplicatesPhaseLog(DuplicatesPhaseLog log) { phaseLog() = std::move(log); }

std::optional<QString> ExactDuplicates(const cards::CardTable& T, const StopCheck& stop)
{
    return stoppable(stop, [&](StopPoll& poll) { return exactList(T, poll); });
}

std::optional<QString> NearEstablishments(const cards::CardTable& T, int limitMetres, const StopCheck& stop,
                                          qsizetype lineLimit, QString* unread)
{
    if (unread)
        unread->clear();
    return stoppable(stop, [&](StopPoll& poll) { return nearList(T, limitMetres, poll, lineLimit, unread); });
}

void FichierDetectDbl(const cards::CardTable& T, QWidget* parent)
{
    if (!Fncts::DrapMenu)
        return;
    // Escape is read every 20 ms at most (the passes ask far more often), so the
    // window is never kept from its events for 50 ms; the rest of the user's
    // input waits.
    QElapsedTimer sinceLook;
    sinceLook.start();
    const auto run = [&](const std::function<std::optional<QString>(const StopCheck&)>& pass) {
        Fncts::DrapMenu = false;
        EscapeWatch watch;
        const StopCheck stop = [&] {
            if (sinceLook.elapsed() < 20)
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

    QString unread;
    const auto pairs =
        run([&](const StopCheck& s) { return NearEstablishments(T, kNearLimitMetres, s, kNearLineLimit, &unread); });
    if (!pairs)
        return;
    if (!unread.isEmpty() && Fncts::MyDialogBox(Localisation::Txt_GpsSansPosition(), ShownList(unread),
                                                Localisation::Btn_PressPap(), Localisation::Btn_Ok(), QString(), 0,
                                                parent, true) == 1)
        copyList(unread);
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
