#include "TextFold.h"

#include <QChar>

#include <array>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Fncts {

namespace {

// The folded form of one BMP code point, ready as UTF-8 bytes.
struct Folded {
    char bytes[7];
    unsigned char len;
};

void putUtf8(Folded& f, char32_t cp)
{
    char* b = f.bytes + f.len;
    if (cp < 0x80) {
        b[0] = char(cp);
        f.len += 1;
    } else if (cp < 0x800) {
        b[0] = char(0xC0 | (cp >> 6));
        b[1] = char(0x80 | (cp & 0x3F));
        f.len += 2;
    } else if (cp < 0x10000) {
        b[0] = char(0xE0 | (cp >> 12));
        b[1] = char(0x80 | ((cp >> 6) & 0x3F));
        b[2] = char(0x80 | (cp & 0x3F));
        f.len += 3;
    } else {
        b[0] = char(0xF0 | (cp >> 18));
        b[1] = char(0x80 | ((cp >> 12) & 0x3F));
        b[2] = char(0x80 | ((cp >> 6) & 0x3F));
        b[3] = char(0x80 | (cp & 0x3F));
        f.len += 4;
    }
}

bool isCombiningMark(char32_t cp)
{
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) ||
           (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE20 && cp <= 0xFE2F);
}

// Accents come off letters of the scripts whose users type without them.
bool takesAccentsOff(char32_t cp)
{
    return cp < 0x0530 || (cp >= 0x1E00 && cp <= 0x1FFF) || cp == 0x212B || cp == 0x2126;
}

// The base letter of cp: its canonical decomposition's first code point, again
// until there is none.
char32_t baseLetter(char32_t cp)
{
    for (int guard = 0; guard < 4 && QChar::decompositionTag(cp) == QChar::Canonical; ++guard) {
        const QString d = QChar::decomposition(cp);
        if (d.isEmpty())
            break;
        cp = d.at(0).isHighSurrogate() && d.size() > 1 ? QChar::surrogateToUcs4(d.at(0), d.at(1)) : d.at(0).unicode();
    }
    return cp;
}

Folded foldOne(char32_t cp)
{
    Folded f{};
    switch (cp) {
    case 0x0152: case 0x0153: // Œ œ
        putUtf8(f, U'o');
        putUtf8(f, U'e');
        return f;
    case 0x00C6: case 0x00E6: // Æ æ
        putUtf8(f, U'a');
        putUtf8(f, U'e');
        return f;
    case 0x00DF: case 0x1E9E: // ß ẞ
        putUtf8(f, U's');
        putUtf8(f, U's');
        return f;
    case 0x00D8: case 0x00F8: putUtf8(f, U'o'); return f; // Ø ø
    case 0x0110: case 0x0111: putUtf8(f, U'd'); return f; // Đ đ
    case 0x0141: case 0x0142: putUtf8(f, U'l'); return f; // Ł ł
    case 0x0131: putUtf8(f, U'i'); return f;              // ı
    case 0x2019: putUtf8(f, U'\''); return f;             // ’
    default: break;
    }
    if (isCombiningMark(cp))
        return f; // nothing
    char32_t c = QChar::toCaseFolded(cp);
    if (takesAccentsOff(c)) {
        c = baseLetter(c);
        c = QChar::toCaseFolded(c);
    }
    putUtf8(f, c);
    return f;
}

const std::array<Folded, 0x10000>& bmpTable()
{
    static const std::unique_ptr<std::array<Folded, 0x10000>> table = [] {
        auto t = std::make_unique<std::array<Folded, 0x10000>>();
        for (char32_t cp = 0; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF) {
                (*t)[cp] = Folded{};
                putUtf8((*t)[cp], 0xFFFD); // a lone surrogate never matches a letter
                continue;
            }
            (*t)[cp] = foldOne(cp);
        }
        return t;
    }();
    return *table;
}

void appendFolded(std::string& out, const Folded& f)
{
    out.append(f.bytes, f.len);
}

} // namespace

void AppendFoldedCodePoint(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(cp >= U'A' && cp <= U'Z' ? char(cp + 32) : char(cp));
    } else if (cp < 0x10000) {
        appendFolded(out, bmpTable()[cp]);
    } else {
        Folded f{};
        putUtf8(f, QChar::toCaseFolded(cp));
        appendFolded(out, f);
    }
}

void AppendFoldedUtf8(std::string& out, QStringView text)
{
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    const auto& table = bmpTable();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            out.push_back(c >= u'A' && c <= u'Z' ? char(c + 32) : char(c));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            AppendFoldedCodePoint(out, QChar::surrogateToUcs4(c, p[i + 1]));
            ++i;
        } else {
            appendFolded(out, table[c]);
        }
    }
}

QString FoldForSearch(QStringView text)
{
    std::string bytes;
    bytes.reserve(size_t(text.size()) + 8);
    AppendFoldedUtf8(bytes, text);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

bool ContainsFolded(QStringView haystack, QStringView needle)
{
    std::string h, n;
    AppendFoldedUtf8(n, needle);
    if (n.empty())
        return false;
    h.reserve(size_t(haystack.size()) + 8);
    AppendFoldedUtf8(h, haystack);
    return FindFolded(h, n) >= 0;
}

qsizetype FindFolded(std::string_view hay, std::string_view needle)
{
    const size_t m = needle.size();
    const size_t n = hay.size();
    if (m == 0 || m > n)
        return -1;
    const char* h = hay.data();
    const char* nd = needle.data();
    if (m == 1) {
        const void* at = std::memchr(h, nd[0], n);
        return at ? qsizetype(static_cast<const char*>(at) - h) : -1;
    }
    size_t i = 0;
#if defined(__SSE2__)
    // Candidates are where both the needle's first and last bytes sit at the
    // right distance, sixteen positions at a time; only those are compared.
    const __m128i first = _mm_set1_epi8(nd[0]);
    const __m128i last = _mm_set1_epi8(nd[m - 1]);
    for (; i + m - 1 + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + m - 1));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask) {
            const unsigned bit = unsigned(__builtin_ctz(mask));
            if (std::memcmp(h + i + bit + 1, nd + 1, m - 2) == 0)
                return qsizetype(i + bit);
            mask &= mask - 1;
        }
    }
#endif
    for (; i + m <= n; ++i)
        if (h[i] == nd[0] && h[i + m - 1] == nd[m - 1] && std::memcmp(h + i + 1, nd + 1, m - 2) == 0)
            return qsizetype(i);
    return -1;
}

} // namespace Fncts
