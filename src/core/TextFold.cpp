#include "TextFold.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// AVX2 code is compiled apart (target attribute) and chosen at run time.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define FOLD_SCAN_AVX2 1
#include <immintrin.h>
#else
#define FOLD_SCAN_AVX2 0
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

namespace {

// How common a byte is in folded French text, roughly (higher: more common).
// The scan looks for the needle's two least common bytes first: the blanks
// that pad a whole-word search (" brest ") would stop it at every word.
constexpr std::array<unsigned char, 256> kByteCommonness = [] {
    std::array<unsigned char, 256> r{};
    for (int b = 0; b < 256; ++b)
        r[size_t(b)] = b < 0x80 ? 60 : 40; // punctuation, controls; UTF-8 bytes
    for (int d = '0'; d <= '9'; ++d)
        r[size_t(d)] = 120;
    for (char c : {'.', ',', '-', '\'', '@', '/', ':'})
        r[size_t(c)] = 100;
    // Letters, most common first.
    const char* order = "esaitnrulodcpmvqfbghjxyzwk";
    for (int k = 0; order[k]; ++k)
        r[size_t(order[k])] = static_cast<unsigned char>(250 - 5 * k);
    r[size_t(' ')] = 255;
    return r;
}();

// The needle's two least common byte positions, first < second (m >= 2).
std::pair<size_t, size_t> anchorsOf(std::string_view nd)
{
    const auto rank = [&](size_t k) { return kByteCommonness[static_cast<unsigned char>(nd[k])]; };
    size_t a = 0;
    for (size_t k = 1; k < nd.size(); ++k)
        if (rank(k) < rank(a))
            a = k;
    size_t b = a == 0 ? 1 : 0;
    for (size_t k = 0; k < nd.size(); ++k)
        if (k != a && rank(k) < rank(b))
            b = k;
    return a < b ? std::pair{a, b} : std::pair{b, a};
}

// One scan: needle (m >= 2 bytes, anchors a < b) in hay from position i on.
struct Scan {
    const char* h;
    size_t n;
    const char* nd;
    size_t m;
    size_t a, b;

    bool at(size_t i) const { return std::memcmp(h + i, nd, m) == 0; }

    qsizetype plain(size_t i) const
    {
        for (; i + m <= n; ++i)
            if (h[i + a] == nd[a] && h[i + b] == nd[b] && at(i))
                return qsizetype(i);
        return -1;
    }

#if defined(__SSE2__)
    // Sixteen positions at a time: only those where both anchors match are
    // compared in full, in order, so the first match is the one found.
    qsizetype sse2(size_t i) const
    {
        const __m128i va = _mm_set1_epi8(nd[a]);
        const __m128i vb = _mm_set1_epi8(nd[b]);
        for (; i + m - 1 + 16 <= n; i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + a));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + b));
            unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(y, vb))));
            for (; mask; mask &= mask - 1)
                if (at(i + unsigned(__builtin_ctz(mask))))
                    return qsizetype(i + unsigned(__builtin_ctz(mask)));
        }
        return plain(i);
    }
#endif

#if FOLD_SCAN_AVX2
    // The same, thirty-two positions at a time, on processors that have AVX2
    // (chosen at run time: the program runs on any x86-64).
    __attribute__((target("avx2"))) qsizetype avx2(size_t i) const
    {
        const __m256i va = _mm256_set1_epi8(nd[a]);
        const __m256i vb = _mm256_set1_epi8(nd[b]);
        for (; i + m - 1 + 32 <= n; i += 32) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i + a));
            const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i + b));
            unsigned mask =
                unsigned(_mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(x, va), _mm256_cmpeq_epi8(y, vb))));
            for (; mask; mask &= mask - 1)
                if (at(i + unsigned(__builtin_ctz(mask))))
                    return qsizetype(i + unsigned(__builtin_ctz(mask)));
        }
        return sse2(i);
    }
#endif
};

ScanLevel bestLevel()
{
#if FOLD_SCAN_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return ScanLevel::Avx2;
#endif
#if defined(__SSE2__)
    return ScanLevel::Sse2;
#else
    return ScanLevel::Plain;
#endif
}

} // namespace

ScanLevel BestScanLevel()
{
    static const ScanLevel level = bestLevel();
    return level;
}

qsizetype FindFoldedWith(ScanLevel level, std::string_view hay, std::string_view needle)
{
    const size_t m = needle.size();
    const size_t n = hay.size();
    if (m == 0 || m > n)
        return -1;
    if (m == 1) {
        const void* at = std::memchr(hay.data(), needle[0], n);
        return at ? qsizetype(static_cast<const char*>(at) - hay.data()) : -1;
    }
    const auto [a, b] = anchorsOf(needle);
    const Scan scan{hay.data(), n, needle.data(), m, a, b};
    switch (std::min(level, BestScanLevel())) {
#if FOLD_SCAN_AVX2
    case ScanLevel::Avx2:
        return scan.avx2(0);
#endif
#if defined(__SSE2__)
    case ScanLevel::Sse2:
        return scan.sse2(0);
#endif
    default:
        return scan.plain(0);
    }
}

qsizetype FindFolded(std::string_view hay, std::string_view needle)
{
    return FindFoldedWith(BestScanLevel(), hay, needle);
}

} // namespace Fncts
