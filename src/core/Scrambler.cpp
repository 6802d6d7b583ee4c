/*
 * Turns text into pairs of alphabet symbols and back. Each UTF-8 byte is shifted by a cycling key
 * byte, and the sum, 0 to 255, is written as two digits in base L, the alphabet's size. CoDecKey
 * caches the key file's first line per preferences folder, and SetCoDecKey replaces or clears that
 * cache.
 */
#include "Scrambler.h"

#include "DialogBox.h"
#include "Flags.h"
#include "FolderItems.h"
#include "TextCleaning.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <optional>

namespace Fncts {

namespace {

// Changing either of these makes every stored scrambled value unreadable.
const QString kDefaultKey = QStringLiteral("LavandeOrmeauxBrie");
constexpr char kAlphabet1[] = "k<!{r9%6$)gdnp.ol4*]12>s/#}3~(t7xa@m8+=w0e^5uby-iqfh;vc?[z_&j|";
constexpr char kAlphabet2[] = "abcdefghijklmnopqrstuvwxyz";
constexpr char32_t kAlphabet0First = 0x2800; // Braille patterns: 256 symbols, none with a case

struct Alphabet {
    int size;
    // Only the 256-symbol alphabet is computed. The others index their ASCII table, so ascii may
    // be null only there.
    char32_t symbol(int i) const { return size == 256 ? kAlphabet0First + char32_t(i) : char32_t(ascii[i]); }
    // The symbol's number, letter case ignored; -1 when it is not in the alphabet.
    int indexOf(char32_t c) const
    {
        if (size == 256)
            return c >= kAlphabet0First && c < kAlphabet0First + 256 ? int(c - kAlphabet0First) : -1;
        // Lower-casing first lets upper-case scrambled text unscramble the same way.
        if (c >= 'A' && c <= 'Z')
            c = c - 'A' + 'a';
        for (int i = 0; i < size; ++i)
            if (char32_t(ascii[i]) == c)
                return i;
        return -1;
    }
    const char* ascii;
};

Alphabet alphabetFor(int typeCrypt)
{
    const QString eol = platform::platformEol();
    switch (typeCrypt) {
    case 1: return {62, kAlphabet1};
    case 2: return {26, kAlphabet2};
    case 0:
        MsgErrInterne(QStringLiteral("Error ! Please contact the authors.") + eol +
                      QStringLiteral("CoDec. TypeCrypt = 0 shouldn't be used !"));
        // ascii stays null here: symbol and indexOf never read it when size is 256.
        return {256, nullptr};
    default:
        MsgErrInterne(QStringLiteral("Error ! Please contact the authors.") + eol +
                      QStringLiteral("CoDec. TypeCrypt = %1 is unknown !").arg(typeCrypt));
        return {62, kAlphabet1};
    }
}

struct KeySetting {
    // When set, CoDecKey answers it and never reads the file.
    std::optional<QString> forced;
    bool read = false;
    QString folder; // the preferences folder the read key came from
    QString key;
};

KeySetting& keySetting()
{
    static KeySetting s;
    return s;
}

QString readKeyFile(const QString& folder)
{
    if (folder.isEmpty())
        return QString();
    QByteArray bytes;
    if (!ReadRegularFile(QDir(folder).filePath(QString::fromLatin1(kCoDecKeyFileName)), bytes, 4096))
        return QString();
    const QString text = NormalizeLineEnds(DecodeUtf8Clean(bytes));
    // Keeps what precedes the first newline, or the whole text when there is none.
    return text.section(QLatin1Char('\n'), 0, 0);
}

} // namespace

QString CoDecKey()
{
    KeySetting& s = keySetting();
    if (s.forced)
        return *s.forced;
    // A change of DossierPref rereads the key, so a cached key never outlives its folder.
    if (!s.read || s.folder != DossierPref) {
        s.read = true;
        s.folder = DossierPref;
        s.key = readKeyFile(DossierPref);
    }
    // An empty key would store codes in clear.
    return s.key.isEmpty() ? kDefaultKey : s.key;
}

void SetCoDecKey(const QString& Key)
{
    KeySetting& s = keySetting();
    s = KeySetting{};
    if (!Key.isNull())
        s.forced = Key;
}

QString CoDec(const QString& Texte, const QString& Cle, bool Crypt, int TypeCrypt)
{
    if (Texte.isEmpty() || Cle.isEmpty())
        return Texte;
    const Alphabet alpha = alphabetFor(TypeCrypt);
    const int L = alpha.size;
    const QByteArray key = Cle.toUtf8();
    const qsizetype m = key.size();
    auto keyByte = [&](qsizetype n) { return int(static_cast<unsigned char>(key[n % m])); };

    if (Crypt) {
        const QByteArray text = Texte.toUtf8();
        std::u32string out;
        out.reserve(size_t(text.size()) * 2);
        for (qsizetype i = 1; i <= text.size(); ++i) {
            // Worked example with L = 62: byte 65 plus key byte 10 gives 75, written as digits 75
            // / 62 = 1 and 75 % 62 = 13; unscrambling gives 1 * 62 + 13 - 10 = 65.
            const int s = (int(static_cast<unsigned char>(text[i - 1])) + keyByte(i)) & 0xFF;
            out.push_back(alpha.symbol(s / L));
            out.push_back(alpha.symbol(s % L));
        }
        return fromCodePoints(out);
    }

    const QList<uint> symbols = Texte.toUcs4();
    QByteArray bytes;
    bytes.reserve(symbols.size() / 2);
    // p counts pairs from 1, like i above, so each pair meets the same key byte it was made with.
    // A lone last symbol fails the test and is left out.
    for (qsizetype p = 1; 2 * p <= symbols.size(); ++p) {
        const int v = std::max(0, alpha.indexOf(symbols[2 * p - 2]));
        const int w = std::max(0, alpha.indexOf(symbols[2 * p - 1]));
        // Undoes the sum modulo 256. Adding 256 before the second modulo keeps C++'s negative
        // remainder in range: digits 0 and 0 with key byte 10 give -10, then 246.
        const int b = (((v * L + w - keyByte(p)) % 256) + 256) % 256;
        bytes.append(char(b));
    }
    // The leading letter keeps a byte-order mark that began the text from being
    // taken for a file's mark and dropped.
    return DecodeUtf8Clean(QByteArray("x") + bytes).mid(1);
}

} // namespace Fncts
