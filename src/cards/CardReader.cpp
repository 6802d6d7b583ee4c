#include "CardReader.h"

#include "DateText.h"
#include "TextColumn.h"
#include "TextFiles.h"
#include "platform/CoopThread.h"

#include <algorithm>
#include <string_view>

namespace cards {

namespace {

// Every separator the format knows is ASCII, and ASCII bytes never occur inside
// a multi-byte UTF-8 sequence, so the text is cut on its bytes and only the
// kept values are turned into QStrings.
using SV = std::string_view;

constexpr SV kBlockSep = "--------------------------------------------------"; // 50 "-"
static_assert(kBlockSep.size() == 50);

enum EtsField { ENom, ERue, ERuZip, ECodePost, EVille, EPays, EGps };
enum PersField { PFnct, PPrenom, PNom, PTel, PPort, PEmail };

QString toQ(SV v)
{
    return TextColumn::decode(QByteArrayView(v.data(), qsizetype(v.size())));
}

QByteArray bytesOf(SV v)
{
    return v.empty() ? QByteArray() : QByteArray(v.data(), qsizetype(v.size()));
}

// Line number idx (0-based) of text split at LF; empty when missing.
SV lineAt(SV text, int idx)
{
    size_t start = 0;
    for (int i = 0; i < idx; ++i) {
        const size_t lf = text.find('\n', start);
        if (lf == SV::npos)
            return {};
        start = lf + 1;
    }
    const size_t lf = text.find('\n', start);
    return text.substr(start, lf == SV::npos ? SV::npos : lf - start);
}

// Field number idx (1-based) of a line split at its TABs; empty when missing.
SV fieldAt(SV line, int idx)
{
    size_t start = 0, end = 0;
    return CardLineField(line, idx, start, end) ? line.substr(start, end - start) : SV();
}

// The first `count` lines of text split at LF (missing ones empty).
void splitLines(SV text, SV* out, int count)
{
    size_t start = 0;
    for (int i = 0; i < count; ++i) {
        if (start > text.size()) {
            out[i] = {};
            continue;
        }
        const size_t lf = text.find('\n', start);
        out[i] = text.substr(start, lf == SV::npos ? SV::npos : lf - start);
        start = lf == SV::npos ? text.size() + 1 : lf + 1;
    }
}

// A section without its first line, which is the rest of its heading line; a
// section that is only a heading holds nothing.
SV sectionBody(SV s)
{
    const size_t lf = s.find('\n');
    return lf == SV::npos ? SV() : s.substr(lf + 1);
}

SV withoutTrailingLfs(SV s)
{
    while (!s.empty() && s.back() == '\n')
        s.remove_suffix(1);
    return s;
}

// The blocks of an establishment or person section, split at each run of 50
// "-", each without its first line (the heading's rest, or the end of the
// separator line); empty blocks are left out.
template <class Fn>
void forEachBlock(SV section, bool mayYield, Fn&& fn)
{
    size_t start = 0;
    bool first = true;
    for (;;) {
        const size_t p = section.find(kBlockSep, start);
        SV block = section.substr(start, p == SV::npos ? SV::npos : p - start);
        const size_t lf = block.find('\n');
        if (lf != SV::npos)
            block = block.substr(lf + 1);
        else if (first)
            block = {}; // only the heading's rest
        if (!block.empty())
            fn(block);
        if (mayYield)
            platform::CoopThread::yield();
        if (p == SV::npos)
            break;
        start = p + kBlockSep.size();
        first = false;
    }
}

// A TAB inside a value (a file edited by hand) would split it in two and shift
// every later value of the list: it is read as a blank.
void appendValue(std::string& list, SV v)
{
    list.push_back('\t');
    const size_t from = list.size();
    list.append(v);
    std::replace(list.begin() + std::ptrdiff_t(from), list.end(), '\t', ' ');
}

// The date order as written: a whole number from 0 to 5, blanks around it
// allowed; an empty text (a file without the line) is 0. False for anything
// else (another number, a fraction, text), which no writer makes.
bool readOrder(SV text, qint16& order)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    while (text.size() > 1 && text.front() == '0')
        text.remove_prefix(1);
    if (text.empty()) {
        order = 0;
        return true;
    }
    if (text.size() != 1 || text.front() < '0' || text.front() > '5')
        return false;
    order = qint16(text.front() - '0');
    return true;
}

// Each field in bits of its own, wide enough for every value the parser lets
// through (second and minute 0..59, hour 0..23, day 1..31, month 1..12): two
// date-times never share a key.
quint64 dateKey(const DateFields& f)
{
    return (quint64(quint32(f.year)) << 32) | (quint64(f.month) << 22) | (quint64(f.day) << 17) |
           (quint64(f.hour) << 12) | (quint64(f.minute) << 6) | quint64(f.second);
}

// A birth date as GetDateheure reads it with the given positions; invalid for
// a text that is not a date.
QDateTime birthDate(ReaderContext& ctx, SV text, int posJ, int posM, int posA)
{
    char16_t units[64];
    QString wide;
    QStringView view;
    bool ascii = text.size() <= std::size(units);
    for (size_t i = 0; ascii && i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            ascii = false;
        else
            units[i] = char16_t(text[i]);
    }
    if (ascii) {
        view = QStringView(units, qsizetype(text.size()));
    } else {
        wide = toQ(text);
        view = wide;
    }
    DateFields f;
    if (!ParseDateFields(view, f, posJ, posM, posA))
        return QDateTime();
    const quint64 key = dateKey(f);
    const auto it = ctx.dates.constFind(key);
    if (it != ctx.dates.constEnd())
        return *it;
    if (ctx.dates.size() > 100000)
        ctx.dates.clear();
    const QDateTime d = DateFromFields(f);
    ctx.dates.insert(key, d);
    return d;
}

} // namespace

// A hand edit or another tool may type blanks or no-break spaces (U+00A0, the
// bytes C2 A0, never part of another character) at the ends of a value: they
// belong to the separator or to the line's end, never to the value. A value
// read with them would be one the program never makes: a birth date no longer
// read as a date, an e-mail whose leading mark is no longer first. A TAB in a
// line of one value is read as a blank (appendValue), so at its ends it goes
// too; a field never holds one.
std::string_view CardValueWithoutEnds(std::string_view value)
{
    for (;;) {
        if (value.starts_with(' ') || value.starts_with('\t'))
            value.remove_prefix(1);
        else if (value.starts_with("\xC2\xA0"))
            value.remove_prefix(2);
        else
            break;
    }
    for (;;) {
        if (value.ends_with(' ') || value.ends_with('\t'))
            value.remove_suffix(1);
        else if (value.ends_with("\xC2\xA0"))
            value.remove_suffix(2);
        else
            break;
    }
    return value;
}

// The writer puts a blank on either side of each TAB; a hand edit or another
// tool may leave them out, double them, or leave some at either end of the
// line: those are cut as every value's ends are (CardValueWithoutEnds).
// Values never hold a TAB.
bool CardLineField(std::string_view line, int idx, size_t& start, size_t& end)
{
    start = 0;
    for (int i = 1; i < idx; ++i) {
        const size_t tab = line.find('\t', start);
        if (tab == SV::npos)
            return false;
        start = tab + 1;
    }
    end = line.find('\t', start);
    if (end == SV::npos)
        end = line.size();
    const SV value = CardValueWithoutEnds(line.substr(start, end - start));
    start = size_t(value.data() - line.data());
    end = start + value.size();
    return true;
}

bool CardFileReadWhole(const RawFile& Raw, QByteArrayView Text, bool ClosingHeading)
{
    if (!Raw.ok || Raw.hadInvalid || Raw.hadNul || Text.isEmpty())
        return false;
    // The card's end is there: nothing after it is read.
    if (ClosingHeading)
        return true;
    // Without it the reports run to the end of the file, which the format
    // allows (a file edited by hand). A cut that the system left (a power cut
    // before it had written the file out) falls anywhere, the header too: it
    // ends inside a line, or at the end of a disk block the system had written.
    constexpr qint64 kBlock = 4096;
    return Text.back() == '\n' && Raw.size % kBlock != 0;
}

void ParseCardFile(const char* nativeFile, const char* nativeRevenue, const QByteArray& sepBytes, ReaderContext& ctx,
                   ParsedCard& out, bool mayYield)
{
    out = ParsedCard();
    RawFile raw;
    if (nativeFile)
        raw = ReadTextBytesNative(nativeFile, ctx.text);
    else
        ctx.text.truncate(0);
    out.modified = raw.modified();
    const SV text(ctx.text.constData(), size_t(ctx.text.size()));
    const SV sep(sepBytes.constData(), size_t(sepBytes.size()));

    // Sections: header, brands, establishments, persons, notes, reports; the
    // closing section and anything after it are not read.
    SV sec[6];
    int headings = 0;
    {
        size_t start = 0;
        for (SV& section : sec) {
            if (start == SV::npos)
                break;
            const size_t p = sep.empty() ? SV::npos : text.find(sep, start);
            section = text.substr(start, p == SV::npos ? SV::npos : p - start);
            start = p == SV::npos ? SV::npos : p + sep.size();
            headings += start != SV::npos;
        }
    }
    out.damaged = !CardFileReadWhole(raw, QByteArrayView(ctx.text), headings == 6);

    SV head[5];
    splitLines(sec[0], head, 5);
    out.codeClient = toQ(fieldAt(head[0], 2));
    out.type = toQ(fieldAt(head[1], 2));
    out.rang = toQ(fieldAt(head[1], 5));
    out.siteWeb = toQ(fieldAt(head[2], 2));
    // The access value is the identifier and the stored code around one ":";
    // anything else cannot be split back and keeps ":" as identifier.
    const SV acces = fieldAt(head[3], 2);
    if (!acces.empty()) {
        const size_t colon = acces.find(':');
        if (colon != SV::npos && acces.find(':', colon + 1) == SV::npos) {
            out.accesId = toQ(acces.substr(0, colon));
            out.accesCd = toQ(acces.substr(colon + 1));
        } else {
            out.accesId = QStringLiteral(":");
        }
    }
    // An order that no writer knows: its dates are read day first, as they
    // were written, and the card is marked for the card window to tell.
    if (!readOrder(fieldAt(head[4], 2), out.order)) {
        out.order = 1;
        out.orderRepaired = true;
    }
    out.marque = toQ(CardValueWithoutEnds(lineAt(sec[1], 1)));

    for (auto& l : ctx.ets)
        l.clear();
    forEachBlock(sec[2], mayYield, [&](SV block) {
        SV line[6];
        splitLines(block, line, 6);
        appendValue(ctx.ets[ENom], CardValueWithoutEnds(line[0]));
        appendValue(ctx.ets[ERue], CardValueWithoutEnds(line[1]));
        appendValue(ctx.ets[ERuZip], CardValueWithoutEnds(line[2]));
        appendValue(ctx.ets[ECodePost], fieldAt(line[3], 1));
        appendValue(ctx.ets[EVille], fieldAt(line[3], 2));
        appendValue(ctx.ets[EPays], CardValueWithoutEnds(line[4]));
        appendValue(ctx.ets[EGps], CardValueWithoutEnds(line[5]));
    });
    for (int i = 0; i < 7; ++i)
        out.ets[i] = toQ(ctx.ets[i]);

    // Birth dates are written in the card's own order.
    int posJ, posM, posA;
    PositionsFor(out.order, posJ, posM, posA);
    for (auto& l : ctx.pers)
        l.clear();
    forEachBlock(sec[3], mayYield, [&](SV block) {
        SV line[6];
        splitLines(block, line, 6);
        appendValue(ctx.pers[PFnct], CardValueWithoutEnds(line[0]));
        appendValue(ctx.pers[PPrenom], fieldAt(line[1], 1));
        appendValue(ctx.pers[PNom], fieldAt(line[1], 2));
        appendValue(ctx.pers[PTel], CardValueWithoutEnds(line[2]));
        appendValue(ctx.pers[PPort], CardValueWithoutEnds(line[3]));
        appendValue(ctx.pers[PEmail], CardValueWithoutEnds(line[4]));
        const SV birth = CardValueWithoutEnds(line[5]);
        out.births.push_back(birth.empty() ? QDateTime() : birthDate(ctx, birth, posJ, posM, posA));
    });
    for (int i = 0; i < 6; ++i)
        out.pers[i] = toQ(ctx.pers[i]);

    out.noteUtf8 = bytesOf(withoutTrailingLfs(sectionBody(sec[4])));
    out.rapportUtf8 = bytesOf(sectionBody(sec[5]));
    if (mayYield)
        platform::CoopThread::yield();

    if (nativeRevenue) {
        ReadTextBytesNative(nativeRevenue, ctx.revenue);
        out.chiAff = toQ(withoutTrailingLfs(SV(ctx.revenue.constData(), size_t(ctx.revenue.size()))));
    }

    // Folding the text once here, on the reader's thread, spares every later
    // search from doing it.
    out.search = SearchTextOfCard(out);
}

CardSearchText SearchTextOfCard(const ParsedCard& c)
{
    // The table keeps the long texts in UTF-8, and folds them from there.
    const QByteArray note = c.note.isEmpty() ? c.noteUtf8 : TextColumn::encode(c.note);
    const QByteArray rapport = c.rapport.isEmpty() ? c.rapportUtf8 : TextColumn::encode(c.rapport);
    const SearchSource src{.etsNom = c.ets[ENom], .etsCodePost = c.ets[ECodePost], .etsVille = c.ets[EVille],
                           .etsPays = c.ets[EPays], .codeClient = c.codeClient, .persNom = c.pers[PNom],
                           .persPrenom = c.pers[PPrenom], .note = note, .rapport = rapport, .siteWeb = c.siteWeb,
                           .etsRue = c.ets[ERue], .etsRuZip = c.ets[ERuZip], .persFnct = c.pers[PFnct],
                           .persEmail = c.pers[PEmail], .persTel = c.pers[PTel], .type = c.type, .rang = c.rang,
                           .marque = c.marque, .etsGps = c.ets[EGps]};
    return BuildSearchText(src);
}

} // namespace cards
