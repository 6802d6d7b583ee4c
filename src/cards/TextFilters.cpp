#include "TextFilters.h"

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
    if (c > 0xFFFF)
        return false;
    return kAllowed.contains(QChar(char16_t(c)), Qt::CaseInsensitive);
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
    if (Fold) {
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

} // namespace cards
