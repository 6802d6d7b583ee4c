#include "FilterEngine.h"

#include "ListRows.h"
#include "cards/CardTable.h"
#include "cards/InternalReport.h"
#include "geo/GpsMath.h"
#include "core/Flags.h"
#include "platform/CoopThread.h"
#include "platform/Services.h"

#include <QChar>
#include <QStringView>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace mainwin {

namespace {

// Every comparison of the engine ignores letter case without a locale. Rather
// than asking for a case-insensitive search per card, the needles are folded
// once per run and each haystack is folded while it is assembled into a
// reused buffer, so a card costs no allocation and one plain search.
using Buffer = std::u16string;

enum class Treat {
    AsIs,
    TabToBlank,
    TabAndLineEndsToBlank, // CR LF counts as one line end
    TabAndCommaToBlank,
    PhoneDigits,           // TAB, blank, ".", ",", ";", no-break space and "-" dropped
};

inline bool isPhoneSeparatorAscii(char16_t c)
{
    return c == u'\t' || c == u' ' || c == u'.' || c == u',' || c == u';' || c == u'-';
}

void appendFolded(Buffer& out, QStringView src, Treat how)
{
    const char16_t* p = src.utf16();
    const qsizetype n = src.size();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = p[i];
        if (c < 0x80) {
            switch (how) {
            case Treat::AsIs:
                break;
            case Treat::TabToBlank:
                if (c == u'\t')
                    c = u' ';
                break;
            case Treat::TabAndLineEndsToBlank:
                if (c == u'\t' || c == u'\n') {
                    c = u' ';
                } else if (c == u'\r') {
                    if (i + 1 < n && p[i + 1] == u'\n')
                        ++i;
                    c = u' ';
                }
                break;
            case Treat::TabAndCommaToBlank:
                if (c == u'\t' || c == u',')
                    c = u' ';
                break;
            case Treat::PhoneDigits:
                if (isPhoneSeparatorAscii(c))
                    continue;
                break;
            }
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c + (u'a' - u'A'));
            out.push_back(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            const char32_t cp = QChar::toCaseFolded(QChar::surrogateToUcs4(c, p[i + 1]));
            ++i;
            if (QChar::requiresSurrogates(cp)) {
                out.push_back(QChar::highSurrogate(cp));
                out.push_back(QChar::lowSurrogate(cp));
            } else {
                out.push_back(char16_t(cp));
            }
        } else {
            if (how == Treat::PhoneDigits && c == 0x00A0)
                continue;
            out.push_back(char16_t(QChar::toCaseFolded(char32_t(c))));
        }
    }
}

Buffer folded(QStringView s, Treat how = Treat::AsIs)
{
    Buffer b;
    b.reserve(size_t(s.size()));
    appendFolded(b, s, how);
    return b;
}

// An empty needle is found nowhere: an empty text contains nothing.
inline bool occursIn(const Buffer& needle, const Buffer& hay)
{
    if (needle.empty() || needle.size() > hay.size())
        return false;
    return QStringView(hay.data(), qsizetype(hay.size()))
               .indexOf(QStringView(needle.data(), qsizetype(needle.size())), 0, Qt::CaseSensitive)
        >= 0;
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

// Everything that depends only on the criteria, worked out once per run.
struct Compiled {
    std::array<bool, 10> boxes{};
    bool textOn = false;
    Buffer needle;
    Buffer phoneNeedle;

    bool gpsOn = false;
    qint32 centreLat = 0, centreLon = 0, limit = -1;
    double sinCentre = 0, cosCentre = 1;

    bool typeOn = false;
    bool noTypeChosen = false;
    Buffer acceptedTypes;
    Buffer allTypes;

    bool rankOn = false;
    Buffer ranks;

    bool brandOn = false;
    int brandKind = 0; // 0 a brand name, 1 cards without brand, 2 cards with any brand
    Buffer brand;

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
            c.needle = folded(t);
            // The phone form drops the same separators from the needle as from
            // the phones, so "06 12" finds "06.12.34.56.78".
            c.phoneNeedle = folded(t, Treat::PhoneDigits);
        }
    } else {
        // TAB, the sign, then "lat,lon:radius".
        const QStringView rest = QStringView(t).mid(std::min<qsizetype>(2, t.size()));
        const qsizetype colon = rest.indexOf(u':');
        const QStringView point = colon < 0 ? rest : rest.left(colon);
        const qsizetype comma = point.indexOf(u',');
        c.centreLat = GpsUnits(comma < 0 ? point : point.left(comma));
        if (comma >= 0) {
            const QStringView lon = point.mid(comma + 1);
            const qsizetype next = lon.indexOf(u',');
            c.centreLon = GpsUnits(next < 0 ? lon : lon.left(next));
        }
        QStringView radius;
        if (colon >= 0) {
            radius = rest.mid(colon + 1);
            const qsizetype next = radius.indexOf(u':');
            if (next >= 0)
                radius = radius.left(next);
        }
        c.limit = geo::ToInt32Trunc(geo::ReadDecimal(radius) + 1.0);
        c.gpsOn = c.limit != -1;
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

class CardTester {
public:
    CardTester(const cards::CardTable& t, const Compiled& c) : t_(t), c_(c) { hay_.reserve(4096); }

    bool passes(qsizetype n)
    {
        if (c_.typeOn && !typeOk(n))
            return false;
        if (c_.rankOn && !rankOk(n))
            return false;
        if (c_.brandOn && !brandOk(n))
            return false;
        if (c_.textOn)
            return textOk(n);
        if (c_.gpsOn)
            return gpsOk(n);
        return true;
    }

private:
    bool typeOk(qsizetype n)
    {
        key_.clear();
        key_.push_back(u'\t');
        appendFolded(key_, t_.CP_Type.at(n), Treat::AsIs);
        key_.push_back(u'\t');
        // With no type chosen the user was told that only the cards of types
        // outside the list would be shown: keep exactly those.
        if (c_.noTypeChosen)
            return !occursIn(key_, c_.allTypes);
        return occursIn(key_, c_.acceptedTypes);
    }

    bool rankOk(qsizetype n)
    {
        const QString& r = t_.CP_Rang.at(n);
        key_.clear();
        if (r.startsWith(u'-')) {
            appendFolded(key_, r, Treat::AsIs);
        } else {
            if (!r.isEmpty()) {
                const qsizetype len = r.size() > 1 && r.at(0).isHighSurrogate() && r.at(1).isLowSurrogate() ? 2 : 1;
                appendFolded(key_, QStringView(r).left(len), Treat::AsIs);
            }
            key_.push_back(u'*');
        }
        return occursIn(key_, c_.ranks);
    }

    bool brandOk(qsizetype n)
    {
        const QString& m = t_.CP_Marque.at(n);
        if (c_.brandKind == 1)
            return m.isEmpty();
        if (c_.brandKind == 2)
            return !m.isEmpty();
        key_.assign(4, u' ');
        appendFolded(key_, m, Treat::AsIs);
        key_.append(4, u' ');
        return occursIn(c_.brand, key_);
    }

    void add(const QList<QString>& field, qsizetype n, Treat how)
    {
        appendFolded(hay_, field.at(n), how);
        hay_.push_back(u' ');
    }

    bool textOk(qsizetype n)
    {
        static const QList<QString> cards::CardTable::*const kBoxField[9] = {
            &cards::CardTable::CPEtsNom,  &cards::CardTable::CPEtsCodePost, &cards::CardTable::CPEtsVille,
            &cards::CardTable::CPEtsPays, &cards::CardTable::CP_CodeClient, &cards::CardTable::CPPersNom,
            &cards::CardTable::CPPersPrenom, &cards::CardTable::CP_Note,    &cards::CardTable::CP_Rapport,
        };
        static const Treat kBoxTreat[9] = {
            Treat::TabToBlank, Treat::TabToBlank, Treat::TabToBlank, Treat::TabToBlank, Treat::AsIs,
            Treat::TabToBlank, Treat::TabToBlank, Treat::TabAndLineEndsToBlank, Treat::TabAndLineEndsToBlank,
        };
        hay_.clear();
        hay_.push_back(u' ');
        for (int k = 0; k < 9; ++k)
            if (c_.boxes[k])
                add(t_.*kBoxField[k], n, kBoxTreat[k]);
        if (!c_.boxes[9])
            return occursIn(c_.needle, hay_);
        add(t_.CP_SiteWeb, n, Treat::TabAndCommaToBlank);
        add(t_.CPEtsRue, n, Treat::TabToBlank);
        add(t_.CPEtsRuZip, n, Treat::TabToBlank);
        add(t_.CPPersFnct, n, Treat::TabToBlank);
        add(t_.CPPersEmail, n, Treat::TabToBlank);
        if (occursIn(c_.needle, hay_))
            return true;
        // Second chance on the phones, digits run together; mobiles are not searched.
        key_.clear();
        appendFolded(key_, t_.CPPersTel.at(n), Treat::PhoneDigits);
        return occursIn(c_.phoneNeedle, key_);
    }

    bool gpsOk(qsizetype n)
    {
        const QStringView all(t_.CPEtsGps.at(n));
        qsizetype start = all.indexOf(u'\t');
        while (start >= 0) {
            const qsizetype end = all.indexOf(u'\t', start + 1);
            QStringView f = end < 0 ? all.mid(start + 1) : all.mid(start + 1, end - start - 1);
            start = end;
            // A marked position takes part like the others.
            if (!f.isEmpty() && (f[0] == u'§' || f[0] == u'°' || f[0] == u'£'))
                f = f.mid(1);
            point_.clear();
            for (QChar ch : f)
                if (ch != u' ')
                    point_.push_back(ch.unicode());
            const QStringView p(point_.data(), qsizetype(point_.size()));
            const qsizetype comma = p.indexOf(u',');
            if (p.isEmpty() || comma < 0 || p.indexOf(u',', comma + 1) >= 0)
                continue;
            const qint32 lat = GpsUnits(p.left(comma));
            const qint32 lon = GpsUnits(p.mid(comma + 1));
            if (geo::GpsDistanceFrom(c_.sinCentre, c_.cosCentre, c_.centreLat, c_.centreLon, lat, lon) < c_.limit)
                return true;
            platform::CoopThread::yield();
        }
        return false;
    }

    const cards::CardTable& t_;
    const Compiled& c_;
    Buffer hay_;
    Buffer key_;
    Buffer point_;
};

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

    CardTester tester(table, c);
    for (qsizetype n = 0; n < count; ++n) {
        const Decision d = listedBefore.empty() ? onOthers : (listedBefore[size_t(n)] ? onListed : onOthers);
        const bool kept = d == Decision::Add || (d == Decision::Test && tester.passes(n));

        if (!table.CP_DateModif.at(n).isValid()) {
            report(errorText(u'\'' + table.CP_NomFich.at(n) + QStringLiteral("' has a CP_DateModif which is Nil !")));
            table.CP_DateModif[n] = platform::Clock::instance().now();
            result.repairedDates << qint32(n);
        }
        if (kept)
            result.TabRemplListe << buildRow(table, n, result.AnneeCAlist, ctx.MasqValNul);

        // A run that lists every card cannot be stopped: it is the full list.
        if (Fncts::ArretUrg && result.filterOn) {
            result.stopped = true;
            break;
        }
        platform::CoopThread::yield();
    }
    return result;
}

} // namespace mainwin
