#include "SearchText.h"

#include "core/TextFold.h"

#include <QChar>

#include <cmath>
#include <cstring>
#include <limits>

namespace cards {

namespace {

enum class Treat {
    AsIs,
    TabToBlank,
    TabAndLineEndsToBlank, // CR LF counts as one line end
    TabAndCommaToBlank,
    PhoneDigits, // TAB, blank, ".", ",", ";", no-break space and "-" dropped
};

// Folds src into out after the part's own treatment of separators.
void appendPart(std::string& out, QStringView src, Treat how)
{
    const char16_t* p = src.utf16();
    const qsizetype n = src.size();
    qsizetype plainFrom = 0; // start of the run that needs no treatment
    const auto flush = [&](qsizetype to) {
        if (to > plainFrom)
            Fncts::AppendFoldedUtf8(out, QStringView(p + plainFrom, to - plainFrom));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c > u'.' && c != u';' && c != 0x00A0)
            continue;
        switch (how) {
        case Treat::AsIs:
            break;
        case Treat::TabToBlank:
            if (c == u'\t') {
                flush(i);
                out.push_back(' ');
                plainFrom = i + 1;
            }
            break;
        case Treat::TabAndLineEndsToBlank:
            if (c == u'\t' || c == u'\n' || c == u'\r') {
                flush(i);
                out.push_back(' ');
                if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n')
                    ++i;
                plainFrom = i + 1;
            }
            break;
        case Treat::TabAndCommaToBlank:
            if (c == u'\t' || c == u',') {
                flush(i);
                out.push_back(' ');
                plainFrom = i + 1;
            }
            break;
        case Treat::PhoneDigits:
            if (c == u'\t' || c == u' ' || c == u'.' || c == u',' || c == u';' || c == u'-' || c == 0x00A0) {
                flush(i);
                plainFrom = i + 1;
            }
            break;
        }
    }
    flush(n);
}

// Folds the UTF-8 text src into out, TABs and line ends (CR LF as one) as
// blanks: the same bytes as decoding it and folding it with
// TabAndLineEndsToBlank, without the decoded copy.
void appendLinesUtf8(std::string& out, QByteArrayView src)
{
    const auto* p = reinterpret_cast<const unsigned char*>(src.data());
    const qsizetype n = src.size();
    if (n == 0)
        return;
    // Written through a pointer into room made once: most of a note is ASCII,
    // which folds to one byte each. A folded character longer than its bytes
    // makes more room.
    size_t pos = out.size();
    out.resize(pos + size_t(n) + 16);
    char* w = out.data() + pos;
    char* end = out.data() + out.size();
    std::string one; // one folded character (short: no allocation)
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            if (c == '\t' || c == '\n' || c == '\r') {
                *w++ = ' ';
                i += c == '\r' && i + 1 < n && p[i + 1] == '\n' ? 2 : 1;
            } else {
                *w++ = c >= 'A' && c <= 'Z' ? char(c + 32) : char(c);
                ++i;
            }
            continue;
        }
        int len = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC0 && c < 0xE0 ? 2 : 1;
        char32_t cp = len == 4 ? c & 0x07 : len == 3 ? c & 0x0F : c & 0x1F;
        if (len == 1 || i + len > n) {
            cp = 0xFFFD; // not UTF-8: one replacement character per byte
            len = 1;
        } else {
            for (int k = 1; k < len; ++k) {
                if ((p[i + k] & 0xC0) != 0x80) {
                    cp = 0xFFFD;
                    len = 1;
                    break;
                }
                cp = (cp << 6) | (p[i + k] & 0x3F);
            }
        }
        i += len;
        one.clear();
        Fncts::AppendFoldedCodePoint(one, cp);
        const size_t rest = size_t(n - i); // at most one byte each from here, plus the slack
        if (size_t(end - w) < one.size() + rest + 16) {
            pos = size_t(w - out.data());
            out.resize(pos + one.size() + rest + 16 + size_t(n) / 8);
            w = out.data() + pos;
            end = out.data() + out.size();
        }
        std::memcpy(w, one.data(), one.size());
        w += one.size();
    }
    out.resize(size_t(w - out.data()));
}

} // namespace

CardSearchText BuildSearchText(const SearchSource& s)
{
    CardSearchText t;
    // Built in a buffer each thread keeps, then copied once at its exact size:
    // a fresh oversized block per card, cut down afterwards, cost a second
    // copy and fresh pages for every card of a load.
    thread_local std::string scratch;
    std::string& text = scratch;
    text.clear();
    struct Part {
        QStringView src;
        Treat how;
        QByteArrayView utf8 = {}; // instead of src, for the notes and the reports
    };
    const Part parts[SP_Count] = {
        {s.etsNom, Treat::TabToBlank},     {s.etsCodePost, Treat::TabToBlank},
        {s.etsVille, Treat::TabToBlank},   {s.etsPays, Treat::TabToBlank},
        {s.codeClient, Treat::AsIs},       {s.persNom, Treat::TabToBlank},
        {s.persPrenom, Treat::TabToBlank}, {{}, Treat::TabAndLineEndsToBlank, s.note},
        {{}, Treat::TabAndLineEndsToBlank, s.rapport}, {s.siteWeb, Treat::TabAndCommaToBlank},
        {s.etsRue, Treat::TabToBlank},     {s.etsRuZip, Treat::TabToBlank},
        {s.persFnct, Treat::TabToBlank},   {s.persEmail, Treat::TabToBlank},
        {s.persTel, Treat::PhoneDigits},   {s.type, Treat::AsIs},
        {s.rang, Treat::AsIs},             {s.marque, Treat::AsIs},
    };
    text.push_back(' ');
    for (int p = 0; p < SP_Count; ++p) {
        t.at[size_t(p)] = uint32_t(text.size());
        if (p == SP_Note || p == SP_Rapport)
            appendLinesUtf8(text, parts[p].utf8);
        else
            appendPart(text, parts[p].src, parts[p].how);
        if (p < SP_Phones)
            text.push_back(' ');
    }
    t.at[SP_Count] = uint32_t(text.size());
    t.text.assign(text);
    // One huge card must not keep its buffer's size for the rest of the thread.
    if (scratch.capacity() > (1u << 20))
        std::string().swap(scratch);
    t.points = ReadGpsPoints(s.etsGps);
    return t;
}

std::string FoldedPhoneDigits(QStringView text)
{
    std::string out;
    appendPart(out, text, Treat::PhoneDigits);
    return out;
}

qint32 TruncToInt32(double v)
{
    if (!(v == v))
        return 0;
    v = std::trunc(v);
    if (v >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (v <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(v);
}

double ReadDecimalOf(QStringView s)
{
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        ++i;
    const qsizetype digitsStart = i;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
        ++i;
    bool any = i > digitsStart;
    if (i < s.size() && s[i] == u'.') {
        const qsizetype f = ++i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
            ++i;
        any = any || i > f;
    }
    if (!any)
        return 0.0;
    bool ok = false;
    // Qt's own conversion is locale-free, unlike strtod under a French locale.
    const double v = s.left(i).toDouble(&ok);
    return ok ? v : 0.0;
}

qint32 GpsUnitsOf(QStringView Text) { return TruncToInt32(ReadDecimalOf(Text) * 100000.0); }

std::vector<GpsPoint> ReadGpsPoints(QStringView all)
{
    std::vector<GpsPoint> points;
    QString point;
    qsizetype start = all.indexOf(u'\t');
    while (start >= 0) {
        const qsizetype end = all.indexOf(u'\t', start + 1);
        QStringView f = end < 0 ? all.mid(start + 1) : all.mid(start + 1, end - start - 1);
        start = end;
        // A marked position takes part like the others.
        if (!f.isEmpty() && (f[0] == u'§' || f[0] == u'°' || f[0] == u'£'))
            f = f.mid(1);
        point.clear();
        for (QChar ch : f)
            if (ch != u' ')
                point.append(ch);
        const qsizetype comma = point.indexOf(u',');
        if (point.isEmpty() || comma < 0 || point.indexOf(u',', comma + 1) >= 0)
            continue;
        points.push_back({GpsUnitsOf(QStringView(point).left(comma)), GpsUnitsOf(QStringView(point).mid(comma + 1))});
    }
    return points;
}

} // namespace cards
