#include "SearchText.h"

#include "core/TextFold.h"

#include <QChar>

#include <array>
#include <cmath>
#include <limits>

namespace cards {

namespace {

enum class Treat {
    AsIs,
    TabToBlank,
    Words, // each run of characters that are neither letters nor digits one blank, none at the ends
    PhoneDigits, // TAB, blank, ".", ",", ";", no-break space and "-" dropped
};

// ASCII letters and digits as they fold (lower case); 0 for the others, which
// end a word.
constexpr std::array<char, 128> kAsciiWordChar = [] {
    std::array<char, 128> t{};
    for (int c = '0'; c <= '9'; ++c)
        t[size_t(c)] = char(c);
    for (int c = 'a'; c <= 'z'; ++c)
        t[size_t(c)] = char(c);
    for (int c = 'A'; c <= 'Z'; ++c)
        t[size_t(c)] = char(c + 32);
    return t;
}();

// Marks go with the letter they sit on: a decomposed accent does not split a
// word, nor does a vowel sign of the scripts that write them apart.
bool isWordChar(char32_t cp)
{
    return QChar::isLetterOrNumber(cp) || QChar::isMark(cp);
}

// Writes folded words into out, one blank for each run of characters between
// them. A gap at either end of the text is dropped, unless keepEnds asks for
// it (a searched text, whose blanks at its ends are word bounds).
class WordWriter {
public:
    WordWriter(std::string& out, bool keepEnds) : out_(out), keepEnds_(keepEnds), start_(out.size()) {}

    void gap() { gap_ = true; }
    void ascii(char folded)
    {
        openWord();
        out_.push_back(folded);
    }
    void codePoint(char32_t cp)
    {
        if (!isWordChar(cp)) {
            gap_ = true;
            return;
        }
        openWord();
        Fncts::AppendFoldedCodePoint(out_, cp);
    }
    void finish()
    {
        if (gap_ && keepEnds_)
            out_.push_back(' ');
    }

private:
    void openWord()
    {
        if (gap_ && (keepEnds_ || out_.size() > start_))
            out_.push_back(' ');
        gap_ = false;
    }

    std::string& out_;
    const bool keepEnds_;
    const size_t start_;
    bool gap_ = false;
};

void appendWords(std::string& out, QStringView src, bool keepEnds)
{
    const char16_t* p = src.utf16();
    const qsizetype n = src.size();
    WordWriter w(out, keepEnds);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            if (const char f = kAsciiWordChar[c])
                w.ascii(f);
            else
                w.gap();
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            w.codePoint(QChar::surrogateToUcs4(c, p[i + 1]));
            ++i;
        } else {
            w.codePoint(c);
        }
    }
    w.finish();
}

// Folds src into out after the part's own treatment of separators.
void appendPart(std::string& out, QStringView src, Treat how)
{
    if (how == Treat::Words)
        return appendWords(out, src, false);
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
        case Treat::Words:
            break;
        case Treat::TabToBlank:
            if (c == u'\t') {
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

// The UTF-8 text src folded into out as appendWords folds its decoded text
// (bytes that are not UTF-8 are gaps), without the decoded copy.
void appendWordsUtf8(std::string& out, QByteArrayView src)
{
    const auto* p = reinterpret_cast<const unsigned char*>(src.data());
    const qsizetype n = src.size();
    out.reserve(out.size() + size_t(n) + 16);
    WordWriter w(out, false);
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            if (const char f = kAsciiWordChar[c])
                w.ascii(f);
            else
                w.gap();
            ++i;
            continue;
        }
        int len = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC0 && c < 0xE0 ? 2 : 1;
        char32_t cp = len == 4 ? c & 0x07 : len == 3 ? c & 0x0F : c & 0x1F;
        if (len == 1 || i + len > n) {
            cp = 0xFFFD;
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
        w.codePoint(cp);
    }
    w.finish();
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
        {s.etsNom, Treat::Words},        {s.etsCodePost, Treat::TabToBlank},
        {s.etsVille, Treat::Words},      {s.etsPays, Treat::Words},
        {s.codeClient, Treat::AsIs},     {s.persNom, Treat::Words},
        {s.persPrenom, Treat::Words},    {{}, Treat::Words, s.note},
        {{}, Treat::Words, s.rapport},   {s.siteWeb, Treat::Words},
        {s.etsRue, Treat::Words},        {s.etsRuZip, Treat::Words},
        {s.persFnct, Treat::Words},      {s.persEmail, Treat::Words},
        {s.persTel, Treat::PhoneDigits}, {s.type, Treat::AsIs},
        {s.rang, Treat::AsIs},           {s.marque, Treat::AsIs},
    };
    text.push_back(' ');
    for (int p = 0; p < SP_Count; ++p) {
        t.at[size_t(p)] = uint32_t(text.size());
        if (p == SP_Note || p == SP_Rapport)
            appendWordsUtf8(text, parts[p].utf8);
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

std::string FoldedWords(QStringView text, bool keepEnds)
{
    std::string out;
    out.reserve(size_t(text.size()) + 8);
    appendWords(out, text, keepEnds);
    return out;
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

std::vector<GpsPoint> ReadGpsPoints(QStringView all)
{
    std::vector<GpsPoint> points;
    qsizetype start = all.indexOf(u'\t');
    while (start >= 0) {
        const qsizetype end = all.indexOf(u'\t', start + 1);
        const QStringView f = end < 0 ? all.mid(start + 1) : all.mid(start + 1, end - start - 1);
        start = end;
        // A marked position takes part like the others.
        if (const std::optional<GpsPoint> p = GpsPositionOf(f))
            points.push_back(*p);
    }
    return points;
}

} // namespace cards
