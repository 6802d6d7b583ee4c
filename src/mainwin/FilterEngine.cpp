#include "FilterEngine.h"

#include "ListRows.h"
#include "cards/CardTable.h"
#include "cards/InternalReport.h"
#include "geo/GpsMath.h"
#include "cards/SearchText.h"
#include "core/TextFold.h"
#include "core/Flags.h"
#include "platform/CoopThread.h"
#include "platform/Services.h"

#include <QChar>
#include <QStringView>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace mainwin {

namespace {

// Every comparison of the engine ignores letter case and accents. The cards'
// searchable text is folded once, when a card is read or changed (the card
// table's search texts); a run folds only its needles and scans plain bytes.
using Bytes = std::string;

bool occursIn(std::string_view needle, std::string_view hay)
{
    return Fncts::FindFolded(hay, needle) >= 0;
}

// The value between the leading TAB and the next one: the first establishment's.
QStringView firstValue(const QString& field)
{
    const QStringView v(field);
    const qsizetype a = v.indexOf(u'\t');
    if (a < 0)
        return {};
    const qsizetype b = v.indexOf(u'\t', a + 1);
    return b < 0 ? v.mid(a + 1) : v.mid(a + 1, b - a - 1);
}

enum class Decision { Test, Add, Ignore };

Bytes folded(QStringView s)
{
    Bytes b;
    b.reserve(size_t(s.size()) + 8);
    Fncts::AppendFoldedUtf8(b, s);
    return b;
}

// Everything that depends only on the criteria, worked out once per run.
struct Compiled {
    std::array<bool, 10> boxes{};
    bool textOn = false;
    // The needle in the form of the parts made of words, and (codeNeedle) as
    // typed, folded, for the postcodes and the client code, kept as they are;
    // empty when it is the same as the first.
    Bytes needle;
    Bytes codeNeedle;
    bool wordsHaveNeedle = false; // a needle without letters or digits finds no word
    Bytes phoneNeedle;
    bool needleHasBlank = false;
    std::vector<int> codeParts; // the ticked code parts, when codeNeedle is not empty
    // The ticked boxes 0..8 as runs of consecutive parts of a card's text.
    std::vector<std::pair<int, int>> runs;

    bool gpsOn = false;
    qint32 centreLat = 0, centreLon = 0, limit = -1;
    double sinCentre = 0, cosCentre = 1;
    qint64 latReach = 0; // points further in latitude are out of the radius

    bool typeOn = false;
    bool noTypeChosen = false;
    Bytes acceptedTypes;
    Bytes allTypes;

    bool rankOn = false;
    Bytes ranks;

    bool brandOn = false;
    int brandKind = 0; // 0 a brand name, 1 cards without brand, 2 cards with any brand
    Bytes brand;

    bool anyFilter() const { return textOn || gpsOn || typeOn || rankOn || brandOn; }
};

bool hasNonBlank(QStringView s)
{
    return std::any_of(s.begin(), s.end(), [](QChar ch) { return ch != u' '; });
}

Compiled compile(const SearchCriteria& crit, const QStringList& diffTypes)
{
    Compiled c;
    c.boxes = crit.ThrPdT;
    const QString& t = crit.ThrPt2;
    if (!t.startsWith(u'\t')) {
        c.textOn = hasNonBlank(t);
        if (c.textOn) {
            c.needle = cards::FoldedWords(t, true);
            c.wordsHaveNeedle = c.needle.find_first_not_of(' ') != Bytes::npos;
            c.needleHasBlank = c.needle.find(' ') != Bytes::npos;
            c.codeNeedle = folded(t);
            if (c.codeNeedle == c.needle)
                c.codeNeedle.clear();
            for (const int p : {int(cards::SP_CodePost), int(cards::SP_CodeClient)})
                if (!c.codeNeedle.empty() && c.boxes[size_t(p)])
                    c.codeParts.push_back(p);
            // The phone form drops the same separators from the needle as from
            // the phones, so "06 12" finds "06.12.34.56.78".
            c.phoneNeedle = cards::FoldedPhoneDigits(t);
            // Box 9 adds the other parts right after box 8's.
            const int last = c.boxes[9] ? cards::SP_Email : cards::SP_Rapport;
            for (int k = 0; k <= last; ++k) {
                const bool on = k <= cards::SP_Rapport ? c.boxes[size_t(k)] : true;
                if (!on)
                    continue;
                if (!c.runs.empty() && c.runs.back().second == k - 1)
                    c.runs.back().second = k;
                else
                    c.runs.emplace_back(k, k);
            }
        }
    } else {
        // TAB, the sign, then "lat,lon:radius".
        const QStringView rest = QStringView(t).mid(std::min<qsizetype>(2, t.size()));
        const qsizetype colon = rest.indexOf(u':');
        // The centre is read as the cards' positions are, so that a card at
        // the centre is at 0 m from it.
        const std::optional<cards::GpsPoint> centre = cards::GpsPositionOf(colon < 0 ? rest : rest.left(colon));
        if (centre) {
            c.centreLat = centre->lat;
            c.centreLon = centre->lon;
        }
        QStringView radius;
        if (colon >= 0) {
            radius = rest.mid(colon + 1);
            const qsizetype next = radius.indexOf(u':');
            if (next >= 0)
                radius = radius.left(next);
        }
        // A centre that names no position has no card near it.
        c.limit = centre ? geo::ToInt32Trunc(geo::ReadDecimal(radius) + 1.0) : 0;
        c.gpsOn = c.limit != -1;
        c.latReach = geo::GpsLatitudeReach(c.limit);
        const double a = geo::GpsRadians(c.centreLat);
        c.sinCentre = std::sin(a);
        c.cosCentre = std::cos(a);
    }

    const QString allTypes = u'\t' + diffTypes.join(u'\t') + u'\t';
    c.typeOn = crit.ThrPtT[0] != allTypes;
    c.noTypeChosen = crit.ThrPtT[0] == QStringView(u"\t");
    c.acceptedTypes = folded(crit.ThrPtT[0]);
    c.allTypes = folded(allTypes);

    c.rankOn = !crit.ThrPtT[1].isEmpty();
    c.ranks = folded(crit.ThrPtT[1]);

    const QString& b = crit.ThrPtT[2];
    c.brandOn = !b.isEmpty();
    if (b == QStringView(u"  1"))
        c.brandKind = 1;
    else if (b == QStringView(u"  2"))
        c.brandKind = 2;
    c.brand = folded(b);
    return c;
}

// The arrays the run reads; the scan never goes past the shortest of them.
qsizetype readableCards(const cards::CardTable& t)
{
    const qsizetype sizes[] = {
        t.CP_NomFich.size(), t.CP_DateModif.size(), t.CP_CodeClient.size(), t.CP_Type.size(),
        t.CP_Rang.size(),    t.CP_SiteWeb.size(),   t.CP_Marque.size(),     t.CPEtsNom.size(),
        t.CPEtsRue.size(),   t.CPEtsRuZip.size(),   t.CPEtsCodePost.size(), t.CPEtsVille.size(),
        t.CPEtsPays.size(),  t.CPEtsGps.size(),     t.CPPersFnct.size(),    t.CPPersPrenom.size(),
        t.CPPersNom.size(),  t.CPPersTel.size(),    t.CPPersEmail.size(),   t.CP_Note.size(),
        t.CP_Rapport.size(), t.CP_ChiAff.size(),
    };
    return *std::min_element(std::begin(sizes), std::end(sizes));
}

// The tests of one card, on its folded text. Reads only: several testers run
// side by side on helper threads.
class CardTester {
public:
    CardTester(const cards::CardTable& t, const std::vector<const cards::CardSearchText*>& texts, const Compiled& c,
               bool mayYield)
        : t_(t), texts_(texts), c_(c), mayYield_(mayYield)
    {
        hay_.reserve(4096);
    }

    bool passes(qsizetype n)
    {
        const cards::CardSearchText& s = *texts_[size_t(n)];
        if (c_.typeOn && !typeOk(s))
            return false;
        if (c_.rankOn && !rankOk(n, s))
            return false;
        if (c_.brandOn && !brandOk(s))
            return false;
        if (c_.textOn)
            return textOk(s);
        if (c_.gpsOn)
            return gpsOk(s);
        return true;
    }

private:
    bool typeOk(const cards::CardSearchText& s)
    {
        key_.assign(1, '\t');
        key_.append(s.part(cards::SP_Type));
        key_.push_back('\t');
        // With no type chosen the user was told that only the cards of types
        // outside the list would be shown: keep exactly those.
        if (c_.noTypeChosen)
            return !occursIn(key_, c_.allTypes);
        return occursIn(key_, c_.acceptedTypes);
    }

    bool rankOk(qsizetype n, const cards::CardSearchText& s)
    {
        const QString& r = t_.CP_Rang.at(n);
        if (r.startsWith(u'-'))
            return occursIn(s.part(cards::SP_Rang), c_.ranks);
        key_.clear();
        if (!r.isEmpty())
            Fncts::AppendFoldedCodePoint(key_, QStringView(r).toUcs4().value(0));
        key_.push_back('*');
        return occursIn(key_, c_.ranks);
    }

    bool brandOk(const cards::CardSearchText& s)
    {
        const std::string_view m = s.part(cards::SP_Marque);
        if (c_.brandKind == 1)
            return m.empty();
        if (c_.brandKind == 2)
            return !m.empty();
        key_.assign(4, ' ');
        key_.append(m);
        key_.append(4, ' ');
        return occursIn(c_.brand, key_);
    }

    bool textOk(const cards::CardSearchText& s)
    {
        return (c_.wordsHaveNeedle && wordsOk(s)) || codesOk(s) ||
               // Second chance on the phones, digits run together; mobiles are not searched.
               (c_.boxes[9] && occursIn(c_.phoneNeedle, s.part(cards::SP_Phones)));
    }

    bool wordsOk(const cards::CardSearchText& s)
    {
        // A needle without a blank cannot reach across the blank between two
        // parts: each run of ticked parts is searched where it lies.
        if (c_.runs.size() == 1 || !c_.needleHasBlank) {
            for (const auto& [first, last] : c_.runs)
                if (occursIn(c_.needle, s.run(first, last)))
                    return true;
        } else {
            hay_.assign(1, ' ');
            for (const auto& [first, last] : c_.runs)
                hay_.append(s.run(first, last).substr(1));
            if (occursIn(c_.needle, hay_))
                return true;
        }
        return false;
    }

    // A needle with punctuation looks for a code as it was written ("C-042").
    bool codesOk(const cards::CardSearchText& s)
    {
        for (const int p : c_.codeParts)
            if (occursIn(c_.codeNeedle, s.run(p, p)))
                return true;
        return false;
    }

    bool gpsOk(const cards::CardSearchText& s)
    {
        for (const cards::GpsPoint& p : s.points) {
            if (std::abs(qint64(p.lat) - c_.centreLat) <= c_.latReach &&
                geo::GpsDistanceFrom(c_.sinCentre, c_.cosCentre, c_.centreLat, c_.centreLon, p.lat, p.lon) < c_.limit)
                return true;
            if (mayYield_)
                platform::CoopThread::yield();
        }
        return false;
    }

    const cards::CardTable& t_;
    const std::vector<const cards::CardSearchText*>& texts_;
    const Compiled& c_;
    const bool mayYield_;
    Bytes hay_;
    Bytes key_;
};

QString buildRow(const cards::CardTable& t, qsizetype n, int yearN, bool masqValNul);

// Rows made ahead by the helper threads, for the cards they kept: each chunk of
// cards has its own short list, in card order, so that only the rows kept take
// memory.
struct RowsAhead {
    struct Made {
        qsizetype card;
        QString line;  // without cellRows
        ListRow cells; // with cellRows
    };
    std::vector<std::vector<Made>> chunks;
    std::vector<size_t> next;
    static constexpr qsizetype kChunk = 512;

    // The row made for card n, or nullptr (cards are asked for in order).
    Made* take(qsizetype n)
    {
        const size_t c = size_t(n / kChunk);
        if (c >= chunks.size())
            return nullptr;
        std::vector<Made>& chunk = chunks[c];
        size_t& at = next[c];
        if (at < chunk.size() && chunk[at].card == n)
            return &chunk[at++];
        return nullptr;
    }
};

// Helper threads for a scan of count cards: all cores but the one the UI
// thread needs to answer meanwhile; none on small tables or small machines.
int scanHelpers(qsizetype count)
{
    const unsigned cores = std::thread::hardware_concurrency();
    if (count < 4096 || cores <= 2)
        return 0;
    return int(std::clamp(cores - 1, 1u, 8u));
}

// The tests of the cards to test, run ahead on helper threads while the worker
// lets the UI have its turns: 1 kept, 2 left out, 0 not decided (a stop came
// first). Only worth it on large tables. The rows of the cards kept are made
// there too (the cards whose date is missing excepted: the run repairs it
// first, then makes their row).
std::vector<char> decideAhead(const cards::CardTable& t, const std::vector<const cards::CardSearchText*>& texts,
                              const Compiled& c, const std::vector<char>& toTest, int yearN, bool masqValNul,
                              bool cellRows, RowsAhead& ahead)
{
    const qsizetype count = qsizetype(texts.size());
    std::vector<char> verdict(size_t(count), 0);
    const int helpers = scanHelpers(count);
    if (helpers == 0)
        return verdict;
    constexpr qsizetype kChunk = RowsAhead::kChunk;
    ahead.chunks.assign(size_t((count + kChunk - 1) / kChunk), {});
    ahead.next.assign(ahead.chunks.size(), 0);
    std::atomic<qsizetype> next{0};
    std::atomic<bool> cancel{false};
    std::atomic<int> running{helpers};
    const auto helper = [&] {
        CardTester tester(t, texts, c, false);
        for (;;) {
            const qsizetype from = next.fetch_add(kChunk);
            if (from >= count || cancel.load(std::memory_order_relaxed))
                break;
            const qsizetype to = std::min(count, from + kChunk);
            std::vector<RowsAhead::Made>& made = ahead.chunks[size_t(from / kChunk)];
            for (qsizetype n = from; n < to; ++n) {
                if (!toTest[size_t(n)])
                    continue;
                const bool kept = tester.passes(n);
                verdict[size_t(n)] = kept ? 1 : 2;
                if (!kept || !t.CP_DateModif.at(n).isValid())
                    continue;
                RowsAhead::Made& m = made.emplace_back();
                m.card = n;
                if (cellRows)
                    m.cells = SplitListRow(buildRow(t, n, yearN, masqValNul));
                else
                    m.line = buildRow(t, n, yearN, masqValNul);
            }
        }
        running.fetch_sub(1);
    };
    std::vector<std::thread> threads;
    threads.reserve(size_t(helpers));
    // Joined however the wait below is left (a stopped worker unwinds from
    // its yield).
    struct Joiner {
        std::vector<std::thread>& threads;
        std::atomic<bool>& cancel;
        ~Joiner()
        {
            cancel = true;
            for (std::thread& th : threads)
                th.join();
        }
    } joiner{threads, cancel};
    for (int h = 0; h < helpers; ++h)
        threads.emplace_back(helper);
    while (running.load() > 0) {
        if (Fncts::ArretUrg)
            cancel = true;
        platform::CoopThread::yield();
        if (running.load() > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return verdict;
}

// The SQL form of the list ("YYYY-MM-DD HH:MM:SS"), written digit by digit: the
// general date formatter costs more than the rest of a row together.
void appendSqlForm(QString& out, const QDateTime& dt)
{
    if (!dt.isValid())
        return;
    const QDate d = dt.date();
    const QTime tm = dt.time();
    const int year = d.year();
    if (year < 0 || year > 9999) {
        out += SqlForm(dt);
        return;
    }
    char16_t buf[19];
    auto two = [&buf](int at, int v) {
        buf[at] = char16_t(u'0' + v / 10);
        buf[at + 1] = char16_t(u'0' + v % 10);
    };
    two(0, year / 100);
    two(2, year % 100);
    buf[4] = u'-';
    two(5, d.month());
    buf[7] = u'-';
    two(8, d.day());
    buf[10] = u' ';
    two(11, tm.hour());
    buf[13] = u':';
    two(14, tm.minute());
    buf[16] = u':';
    two(17, tm.second());
    out += QStringView(buf, 19);
}

QString buildRow(const cards::CardTable& t, qsizetype n, int yearN, bool masqValNul)
{
    QString row;
    row.reserve(160);
    row += t.CP_Type.at(n);
    row += u'\t';
    row += t.CP_Rang.at(n);
    row += u'\t';
    row += firstValue(t.CPEtsNom.at(n));
    row += u'\t';
    row += firstValue(t.CPEtsCodePost.at(n));
    row += u'\t';
    row += firstValue(t.CPEtsVille.at(n));
    row += u'\t';
    row += firstValue(t.CPEtsPays.at(n));
    row += u'\t';
    row += RetCAdeuxAns(t.CP_ChiAff.at(n), yearN, masqValNul); // two cells joined by a TAB
    row += u'\t';
    appendSqlForm(row, t.CP_DateModif.at(n));
    row += u'\t';
    row += NumberForm(n);
    return row;
}

QString errorText(const QString& detail)
{
    return QStringLiteral("Error ! Please contact the authors, ThreadFaireListe") + platform::platformEol() + detail;
}

} // namespace

ListRow SplitListRow(QStringView line)
{
    ListRow row;
    qsizetype at = 0;
    for (int c = 0; c < 10 && at <= line.size(); ++c) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'), at);
        const qsizetype stop = tab < 0 ? line.size() : tab;
        if (stop > at)
            row[size_t(c)] = line.mid(at, stop - at).toString();
        at = stop + 1;
    }
    return row;
}

ListRunResult FaireListe(cards::CardTable& table, const SearchCriteria& crit, const ListRunContext& ctx)
{
    const auto report = ctx.report ? ctx.report : std::function<void(const QString&)>(cards::ReportInternalError);
    ListRunResult result;
    result.AnneeCAlist = ctx.AnneeCour;

    QStringList listed = crit.TabMemRechNoF;
    const QString mode = listed.isEmpty() ? QString() : listed.takeLast();
    Decision onListed = Decision::Test, onOthers = Decision::Test;
    if (mode == kModeUnion) {
        onListed = Decision::Add;
    } else if (mode == kModeIntersection) {
        onOthers = Decision::Ignore;
    } else if (mode != kModeNormal) {
        // Said once per run: a box per card would hold the user for as many
        // boxes as there are cards. The run goes on as a plain one.
        report(errorText(QStringLiteral("TxtTypCherch = '") + mode + QStringLiteral("' !")));
    }

    const Compiled c = compile(crit, ctx.DiffTypes);
    result.filterOn = c.anyFilter();

    qsizetype count = std::max<qsizetype>(0, qsizetype(table.FinFiches) + 1);
    const qsizetype readable = readableCards(table);
    if (readable < count) {
        report(errorText(QStringLiteral("FinFiches = ") + NumberForm(table.FinFiches) +
                         QStringLiteral(", cards in the arrays = ") + NumberForm(readable)));
        count = readable;
    }

    // Listed before: an element equal to the card number's own text.
    std::vector<char> listedBefore;
    if (onListed != onOthers) {
        listedBefore.assign(size_t(count), 0);
        for (const QString& e : std::as_const(listed)) {
            bool ok = false;
            const qint64 n = e.toLongLong(&ok);
            if (ok && n >= 0 && n < count && NumberForm(n) == e)
                listedBefore[size_t(n)] = 1;
        }
    }

    // The cards' folded text, brought up to date for cards appended by other
    // means than the table's append routine.
    table.EnsureSearchTexts();
    std::vector<const cards::CardSearchText*> texts(static_cast<size_t>(count));
    for (qsizetype n = 0; n < count; ++n)
        texts[size_t(n)] = &table.SearchTextOf(qint32(n));

    const auto decisionOf = [&](qsizetype n) {
        return listedBefore.empty() ? onOthers : (listedBefore[size_t(n)] ? onListed : onOthers);
    };
    std::vector<char> verdict;
    RowsAhead ahead;
    qsizetype keptAhead = 0;
    if (result.filterOn) {
        std::vector<char> toTest(static_cast<size_t>(count));
        for (qsizetype n = 0; n < count; ++n)
            toTest[size_t(n)] = decisionOf(n) == Decision::Test;
        verdict = decideAhead(table, texts, c, toTest, result.AnneeCAlist, ctx.MasqValNul, ctx.cellRows, ahead);
        for (const auto& chunk : ahead.chunks)
            keptAhead += qsizetype(chunk.size());
    }
    if (ctx.cellRows)
        result.rows.reserve(result.filterOn ? keptAhead : count);
    else
        result.TabRemplListe.reserve(result.filterOn ? keptAhead : count);

    CardTester tester(table, texts, c, true);
    constexpr qsizetype kYieldEvery = 64;
    for (qsizetype n = 0; n < count; ++n) {
        const Decision d = decisionOf(n);
        bool kept = d == Decision::Add;
        bool testedHere = false;
        if (d == Decision::Test) {
            if (!result.filterOn)
                kept = true;
            else if (!verdict.empty() && verdict[size_t(n)] != 0)
                kept = verdict[size_t(n)] == 1;
            else {
                kept = tester.passes(n);
                testedHere = true;
            }
        }

        if (!table.CP_DateModif.at(n).isValid()) {
            report(errorText(u'\'' + table.CP_NomFich.at(n) + QStringLiteral("' has a CP_DateModif which is Nil !")));
            table.CP_DateModif[n] = platform::Clock::instance().now();
            result.repairedDates << qint32(n);
        }
        if (kept) {
            RowsAhead::Made* made = ahead.take(n);
            if (ctx.cellRows)
                result.rows.append(made ? std::move(made->cells)
                                        : SplitListRow(buildRow(table, n, result.AnneeCAlist, ctx.MasqValNul)));
            else
                result.TabRemplListe.append(made ? std::move(made->line)
                                                 : buildRow(table, n, result.AnneeCAlist, ctx.MasqValNul));
        }

        // A run that lists every card cannot be stopped: it is the full list.
        if (Fncts::ArretUrg && result.filterOn) {
            result.stopped = true;
            break;
        }
        // A card tested here may take long; one the helpers decided costs a
        // row at most, less than the yield's own clock read.
        if (testedHere || (n & (kYieldEvery - 1)) == 0)
            platform::CoopThread::yield();
    }
    return result;
}

} // namespace mainwin
