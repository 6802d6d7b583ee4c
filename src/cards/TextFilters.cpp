#include "TextFilters.h"

#include <algorithm>
#include <array>

#include <QStringList>


namespace cards {

namespace {

const QString& eqRun()
{
    static const QString s(14, QLatin1Char('='));
    return s;
}
const QString& eqShort()
{
    static const QString s(10, QLatin1Char('='));
    return s;
}
const QString& dashRun()
{
    static const QString s(50, QLatin1Char('-'));
    return s;
}
const QString& dashShort()
{
    static const QString s(10, QLatin1Char('-'));
    return s;
}

// One pass replaces from the left without overlap; runs long enough still hold
// the pattern afterwards, so the pass is repeated. Each pass shortens the text,
// so this ends.
void replaceUntilGone(QString& text, const QString& run, const QString& by)
{
    while (text.contains(run))
        text.replace(run, by);
}

// The folding lists, in their order: each entry is replaced by its partner.
const QString kFrom = QStringLiteral(
    "œ:æ:ß:á:à:â:ä:ç:é:è:ê:ë:í:ì:î:ï:ó:ò:ô:ö:ú:ù:û:ü:ÿ:Œ:Æ:Á:À:Â:Ä:Ç:É:È:Ê:Ë:Í:Ì:Î:Ï:Ó:Ò:Ô:Ö:Ú:Ù:Û:Ü");
const QString kTo = QStringLiteral(
    "oe:ae:ss:a:a:a:a:c:e:e:e:e:i:i:i:i:o:o:o:o:u:u:u:u:y:OE:AE:A:A:A:A:C:E:E:E:E:I:I:I:I:O:O:O:O:U:U:U:U");

const QString kAllowed =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.~!'();@&=+$,[]# ");

bool allowed(char32_t c)
{
    // Exactly the listed characters: a case-blind test would let the long s
    // and the Kelvin sign through, as they fold to "s" and "k". Looked up in a
    // table: an import cleans a name for every line it reads.
    static const auto table = [] {
        std::array<bool, 128> t{};
        for (const QChar a : kAllowed)
            t[a.unicode()] = true;
        return t;
    }();
    return c < 128 && table[c];
}

} // namespace

QString PurgeSep(const QString& Text, bool Eq, bool Dash)
{
    if (!Eq && !Dash)
        return Text;
    QString text = Text;
    if (Eq)
        replaceUntilGone(text, eqRun(), eqShort());
    if (Dash)
        replaceUntilGone(text, dashRun(), dashShort());
    return text;
}

QString EpurSaufCarAutoris(const QString& Text, bool Fold)
{
    QString text = Text;
    // Only marked letters fold: a plain ASCII text is spared the passes.
    if (Fold && std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x80; })) {
        static const QStringList from = kFrom.split(QLatin1Char(':'));
        static const QStringList to = kTo.split(QLatin1Char(':'));
        for (qsizetype i = 0; i < from.size(); ++i)
            text.replace(from[i], to[i], Qt::CaseSensitive);
    }
    QString out;
    out.reserve(text.size());
    // Characters outside the basic plane (and stray surrogate halves) are never
    // allowed, so both units of a pair go together.
    for (QChar c : std::as_const(text))
        if (!c.isSurrogate() && allowed(c.unicode()))
            out.append(c);
    return out;
}

namespace {

enum class Kind { Line, Block };

bool needsCleaning(QStringView text, Kind kind)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x20 || u == 0x7F) {
            if (kind == Kind::Line || (u != '\t' && u != '\n'))
                return true;
        } else if (QChar::isHighSurrogate(u)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return true;
            ++i;
        } else if (QChar::isLowSurrogate(u)) {
            return true;
        }
    }
    return text.contains(eqRun()) || (kind == Kind::Line && text.contains(dashRun()));
}

QString cleaned(const QString& text, Kind kind)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u == '\r' && kind == Kind::Block) {
            out.append(QLatin1Char('\n'));
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (u == '\t' || u == '\n' || u == '\r') {
            out.append(kind == Kind::Line ? QChar(u' ') : QChar(u));
        } else if (u < 0x20 || u == 0x7F) {
            continue;
        } else if (QChar::isHighSurrogate(u)) {
            if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
                out.append(text[i]);
                out.append(text[++i]);
            }
        } else if (!QChar::isLowSurrogate(u)) {
            out.append(QChar(u));
        }
    }
    return PurgeSep(out, true, kind == Kind::Line);
}

} // namespace

QString CardLineValue(const QString& Text)
{
    return needsCleaning(Text, Kind::Line) ? cleaned(Text, Kind::Line) : Text;
}

void AppendCardLineValue(QString& out, QStringView Text)
{
    if (needsCleaning(Text, Kind::Line))
        out += cleaned(Text.toString(), Kind::Line);
    else
        out += Text;
}

QString CardBlockText(const QString& Text, bool WithoutTrailingLf)
{
    QString t = needsCleaning(Text, Kind::Block) ? cleaned(Text, Kind::Block) : Text;
    if (WithoutTrailingLf)
        while (t.endsWith(QLatin1Char('\n')))
            t.chop(1);
    return t;
}

} // namespace cards
