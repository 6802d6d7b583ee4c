#include "EmailLists.h"

#include "TextCleaning.h"

#include <QStringList>
#include <QStringView>

namespace Fncts {

namespace {

const QString kBlank = QStringLiteral(" ");

// ASCII only: a non-ASCII character (accented letter, Kelvin sign, an emoji's
// surrogate) is never part of an address, so the checks can look at UTF-16
// units, which equal characters in any text that passes them.
bool inAsciiSetIgnoringCase(QChar c, QLatin1StringView set)
{
    const char16_t u = c.unicode();
    if (u >= 0x80)
        return false;
    const char lower = (u >= 'A' && u <= 'Z') ? char(u - 'A' + 'a') : char(u);
    return set.contains(QLatin1Char(lower));
}

constexpr QLatin1StringView kLocalPartSet("0123456789abcdefghijklmnopqrstuvwxyz-._+!#$%&'*/=?^`{|}~");
constexpr QLatin1StringView kDomainSet("0123456789abcdefghijklmnopqrstuvwxyz-.");
constexpr qsizetype kMaxLocalPart = 64;
constexpr qsizetype kMaxDomain = 255;

bool validAddress(QStringView a)
{
    if (a.size() <= 4)
        return false;
    const qsizetype at = a.indexOf(QLatin1Char('@'));
    if (at <= 0 || a.indexOf(QLatin1Char('@'), at + 1) >= 0)
        return false;
    const qsizetype lastDot = a.lastIndexOf(QLatin1Char('.'));
    if (lastDot < at || lastDot == a.size() - 1)
        return false;
    if (a[at - 1] == QLatin1Char('.') || a[at + 1] == QLatin1Char('.'))
        return false;
    if (a.contains(QLatin1String("..")))
        return false;
    const QStringView local = a.left(at);
    const QStringView domain = a.mid(at + 1);
    if (local.size() > kMaxLocalPart || domain.size() > kMaxDomain)
        return false;
    for (QChar c : local)
        if (!inAsciiSetIgnoringCase(c, kLocalPartSet))
            return false;
    for (QChar c : domain)
        if (!inAsciiSetIgnoringCase(c, kDomainSet))
            return false;
    return true;
}

void replaceUntilGone(QString& text, const QString& doubled, const QString& single)
{
    while (text.contains(doubled))
        text.replace(doubled, single);
}

// A quoted display name's content is in escaped form when every "\" escapes a
// "\" or a double quote and no double quote stands unescaped.
bool unescapeQuotedContent(const QString& content, QString& plain)
{
    plain.clear();
    for (qsizetype i = 0; i < content.size(); ++i) {
        const QChar c = content[i];
        if (c == QLatin1Char('"'))
            return false;
        if (c == QLatin1Char('\\')) {
            if (i + 1 >= content.size())
                return false;
            const QChar next = content[i + 1];
            if (next != QLatin1Char('\\') && next != QLatin1Char('"'))
                return false;
            plain.append(next);
            ++i;
            continue;
        }
        plain.append(c);
    }
    return true;
}

QString quotedDisplayName(QString name)
{
    name = name.trimmed();
    // Only a closing quote that matches an opening one is a delimiter: in
    // Le "Chef" the last quote belongs to the name.
    if (name.startsWith(QLatin1Char('"'))) {
        name = name.mid(1).trimmed();
        if (name.endsWith(QLatin1Char('"'))) {
            name.chop(1);
            name = name.trimmed();
            // A name that a previous pass (or the user) already wrote in quoted
            // form must come out the same, not with its escapes doubled.
            QString plain;
            if (unescapeQuotedContent(name, plain))
                name = plain;
        }
    }
    name.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    name.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString normaliseEntry(const QString& entry, bool addressOnly)
{
    const bool leadingBlank = entry.startsWith(QLatin1Char(' '));
    const bool trailingBlank = entry.endsWith(QLatin1Char(' '));
    const QString core = entry.trimmed();
    const qsizetype lt = core.indexOf(QLatin1Char('<'));
    const qsizetype gt = core.indexOf(QLatin1Char('>'));
    QString result;
    if (lt < 0) {
        if (gt < 0)
            return entry;
        result = QStringLiteral("#");
    } else if (gt != core.size() - 1 || gt < lt || core.indexOf(QLatin1Char('<'), lt + 1) >= 0) {
        result = QStringLiteral("#");
    } else {
        const QString address = core.mid(lt + 1, gt - lt - 1);
        if (addressOnly || lt == 0)
            result = address;
        else
            result = quotedDisplayName(core.left(lt)) + QStringLiteral(" <") + address + QLatin1Char('>');
    }
    return (leadingBlank ? kBlank : QString()) + result + (trailingBlank ? kBlank : QString());
}

} // namespace

QString QuotedDisplayName(const QString& Name) { return quotedDisplayName(Name); }

QString SepEmailsVirg(const QString& Liste, bool DropEmpty, bool Spaced)
{
    QString t = Liste;
    replaceUntilGone(t, QStringLiteral("  "), kBlank);
    if (t.startsWith(QLatin1Char(' ')))
        t.remove(0, 1);
    if (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    t.replace(QStringLiteral(" , "), QStringLiteral(","));
    t.replace(QStringLiteral(" ,"), QStringLiteral(","));
    t.replace(QStringLiteral(", "), QStringLiteral(","));
    if (DropEmpty) {
        replaceUntilGone(t, QStringLiteral(",,"), QStringLiteral(","));
        if (t.startsWith(QLatin1Char(',')))
            t.remove(0, 1);
        if (t.endsWith(QLatin1Char(',')))
            t.chop(1);
    }
    if (Spaced)
        t.replace(QStringLiteral(","), QStringLiteral(" , "));
    return t;
}

QString VrifLabelEmail(const QString& Liste, bool AddressOnly)
{
    // One pass can leave what a second pass changes again (blanks inside
    // "<…>", an empty "<>" entry): passes are repeated until the list stands,
    // so that checking a checked list changes nothing.
    const auto pass = [AddressOnly](const QString& list) {
        const QString cleaned = PurgeTexte(list, 0, QString(), kBlank, true, true);
        QStringList entries = cleaned.split(QLatin1Char(','));
        for (QString& e : entries)
            e = normaliseEntry(e, AddressOnly);
        return entries.join(QLatin1Char(','));
    };
    QString current = pass(Liste);
    for (int i = 0; i < 8; ++i) {
        QString next = pass(current);
        if (next == current)
            break;
        current = std::move(next);
    }
    return current;
}

bool ValidEmails(const QString& Liste, int ExpectedCount)
{
    const QString list = SepEmailsVirg(Liste, ExpectedCount == 0, false);
    const QStringList fields = list.isEmpty() ? QStringList() : list.split(QLatin1Char(','));
    if (ExpectedCount == 0 ? fields.isEmpty() : fields.size() != ExpectedCount)
        return false;
    for (const QString& f : fields)
        if (!validAddress(f))
            return false;
    return true;
}

} // namespace Fncts
