#include "TextCleaning.h"

#include <QChar>
#include <QStringDecoder>
#include <algorithm>
#include <string>
#include <vector>

namespace Fncts {

// Built by hand: QString::fromUcs4 takes a leading U+FEFF for a byte-order
// mark and drops it, and such a character is part of the text here.
QString fromCodePoints(const std::u32string& cps)
{
    QString out;
    out.reserve(qsizetype(cps.size()));
    for (char32_t c : cps) {
        if (QChar::requiresSurrogates(c)) {
            out.append(QChar(QChar::highSurrogate(c)));
            out.append(QChar(QChar::lowSurrogate(c)));
        } else {
            out.append(QChar(char16_t(c)));
        }
    }
    return out;
}

namespace {

// The text as code points. A lone surrogate has no UTF-8 form and is dropped.
std::u32string toCodePoints(QStringView s)
{
    std::u32string out;
    out.reserve(size_t(s.size()));
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
                out.push_back(QChar::surrogateToUcs4(u, s[i + 1].unicode()));
                ++i;
            }
            continue;
        }
        if (QChar::isLowSurrogate(u))
            continue;
        out.push_back(u);
    }
    return out;
}


// A set of characters tested without letter case and without a locale. Folding
// alone would let a few non-ASCII letters stand for ASCII ones (U+212A KELVIN
// SIGN folds to "k", U+017F LONG S to "s"), which would let them through filters
// meant for ASCII; a match therefore never crosses the ASCII boundary.
class CaseFreeSet {
public:
    explicit CaseFreeSet(const std::u32string& chars)
    {
        for (char32_t c : chars)
            m_entries.push_back({QChar::toCaseFolded(c), c < 0x80});
    }
    void add(char32_t c) { m_entries.push_back({QChar::toCaseFolded(c), c < 0x80}); }
    bool empty() const { return m_entries.empty(); }
    bool contains(char32_t c) const
    {
        const char32_t f = QChar::toCaseFolded(c);
        const bool ascii = c < 0x80;
        return std::any_of(m_entries.begin(), m_entries.end(),
                           [&](const Entry& e) { return e.folded == f && e.ascii == ascii; });
    }
    // True when a and b are the same entry of the set (both must be in it).
    bool sameEntry(char32_t a, char32_t b) const
    {
        return QChar::toCaseFolded(a) == QChar::toCaseFolded(b) && (a < 0x80) == (b < 0x80);
    }

private:
    struct Entry {
        char32_t folded;
        bool ascii;
    };
    std::vector<Entry> m_entries;
};

bool isAlwaysRemovedControl(char32_t c)
{
    return (c >= 0x01 && c <= 0x08) || c == 0x0B || c == 0x0C || (c >= 0x0E && c <= 0x1F);
}

// Length of the well-formed UTF-8 sequence at p (at most end - p bytes), or 0.
int wellFormedLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char b0 = p[0];
    if (b0 < 0x80)
        return 1;
    auto cont = [&](int i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return p + i < end && p[i] >= lo && p[i] <= hi;
    };
    if (b0 >= 0xC2 && b0 <= 0xDF)
        return cont(1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        // No overlong forms (E0 needs A0..BF) and no encoded surrogates (ED needs 80..9F).
        const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;
        return cont(1, lo, hi) && cont(2) ? 3 : 0;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        // No overlong forms (F0 needs 90..BF) and nothing above U+10FFFF (F4 needs 80..8F).
        const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;
        return cont(1, lo, hi) && cont(2) && cont(3) ? 4 : 0;
    }
    return 0; // stray continuation byte, C0/C1 (always overlong), F5..FF
}

} // namespace

qsizetype CodePointCount(QStringView text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

QString LeftCodePoints(const QString& text, qsizetype n)
{
    if (n <= 0)
        return QString();
    qsizetype i = 0;
    for (qsizetype count = 0; i < text.size() && count < n; ++count) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            i += 2;
        else
            ++i;
    }
    return text.left(i);
}

QString PurgeTexte(const QString& Texte, int MaxLength, const QString& RemoveChars, const QString& SquashChars,
                   bool Trim, bool DeleteLineEnds)
{
    std::u32string t = toCodePoints(Texte);
    std::erase(t, U'\0');
    if (DeleteLineEnds)
        std::erase_if(t, [](char32_t c) { return c == U'\r' || c == U'\n'; });

    std::erase_if(t, isAlwaysRemovedControl);
    const CaseFreeSet removal(toCodePoints(RemoveChars));
    if (!removal.empty())
        std::erase_if(t, [&](char32_t c) { return removal.contains(c); });

    // Dropping repeats of one squash character never makes two of another
    // adjacent (one of each run stays in place), so one pass over all of them
    // equals collapsing them one character after the other.
    const CaseFreeSet squash(toCodePoints(SquashChars));
    if (!squash.empty()) {
        std::u32string out;
        out.reserve(t.size());
        for (char32_t c : t) {
            if (!out.empty() && squash.contains(c) && squash.contains(out.back()) && squash.sameEntry(c, out.back()))
                continue;
            out.push_back(c);
        }
        t = std::move(out);
    }

    // The trailing trim comes after the cut: a cut that ends on a squash
    // character would otherwise hand out a value that the next cleaning of it
    // shortens again (a name read back trimmed no longer matches itself).
    const bool trim = Trim && !squash.empty();
    size_t b = 0;
    if (trim)
        while (b < t.size() && squash.contains(t[b]))
            ++b;
    size_t e = t.size();
    if (MaxLength > 0 && e - b > size_t(MaxLength))
        e = b + size_t(MaxLength);
    if (trim)
        while (e > b && squash.contains(t[e - 1]))
            --e;
    return fromCodePoints(t.substr(b, e - b));
}

QString PurgQueCe(const QString& Texte, int Count, const QString& Allowed)
{
    const std::u32string t = toCodePoints(Texte);
    const size_t examined = size_t(std::clamp<qsizetype>(Count, 0, qsizetype(t.size())));
    const CaseFreeSet allowed(toCodePoints(Allowed));
    std::u32string out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        if (i < examined && !allowed.contains(t[i]))
            continue;
        out.push_back(t[i]);
    }
    return fromCodePoints(out);
}

QString PurgDerCar(const QString& Texte, const QString& Chars)
{
    std::u32string t = toCodePoints(Texte);
    const CaseFreeSet set(toCodePoints(Chars));
    while (!t.empty() && set.contains(t.back()))
        t.pop_back();
    return fromCodePoints(t);
}

bool VerifNbreEnt(const QString& Texte, int LastIndex)
{
    if (LastIndex < 0)
        return true;
    const std::u32string t = toCodePoints(Texte);
    if (size_t(LastIndex) >= t.size())
        return false;
    for (int i = 0; i <= LastIndex; ++i)
        if (t[size_t(i)] < U'0' || t[size_t(i)] > U'9')
            return false;
    return true;
}

QString DecodeUtf8Clean(const QByteArray& bytes, bool* hadInvalid)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = begin + bytes.size();
    const auto* p = begin;
    // A byte-order mark is only one at the very start; elsewhere it is a
    // character of the text, also when dropped bytes came before it.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        p += 3;
    QByteArray kept;
    bool dropped = false;
    const unsigned char* runStart = p;
    while (p < end) {
        const int n = wellFormedLength(p, end);
        if (n > 0) {
            p += n;
            continue;
        }
        if (!dropped)
            kept.reserve(end - runStart);
        dropped = true;
        kept.append(reinterpret_cast<const char*>(runStart), p - runStart);
        ++p;
        runStart = p;
    }
    if (hadInvalid)
        *hadInvalid = dropped;
    // Every byte left is well formed; the decoder must only not strip a mark.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    if (!dropped)
        return decoder.decode(QByteArrayView(runStart, end - runStart));
    kept.append(reinterpret_cast<const char*>(runStart), end - runStart);
    return decoder.decode(kept);
}

QString NettoiBadEncod(const QByteArray& Texte)
{
    return DecodeUtf8Clean(Texte);
}

QString NormalizeLineEnds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QDateTime MemeDate(const QDateTime& Date)
{
    // QDateTime is a value: the copy detaches on its first change.
    return Date;
}

} // namespace Fncts
