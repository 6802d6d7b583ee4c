/*
 * Value rules behind the fields of the preferences and SMTP windows. Live filters return the text
 * a field should show, and stored forms give the value kept once the window closes. The type pairs
 * built from the five fields feed RenamedType and BuildChangeList, whose two strings go to the
 * preferences-change job. Several rules share LeadingInt and the program's type comparison.
 */
#include "prefswin/PrefsRules.h"

#include "cards/TextFilters.h"
#include "core/EmailLists.h"
#include "core/Flags.h"
#include "core/TextCleaning.h"
#include "prefs/PrefValues.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace prefswin {

namespace {

const QString kTab = QStringLiteral("\t");

// Empty entries never match, so an emptied field counts as no type when pairing.
bool containsType(const QStringList& list, const QString& type)
{
    for (const QString& t : list)
        if (!t.isEmpty() && t.compare(type, Fncts::AlocaleProg) == 0)
            return true;
    return false;
}

} // namespace

// ---- Number fields ---------------------------------------------------------------------------

int LeadingInt(const QString& Text)
{
    const double v = prefs::LeadingNumber(Text);
    // An infinite leading number saturates to the int bound of its sign. A finite one is cut
    // toward zero (-2.5 gives -2) and clamped.
    if (!std::isfinite(v))
        return v > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return int(std::clamp(std::trunc(v), double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

QString BatchFieldText(const QString& Text, int Min, int Max, bool* Beep)
{
    *Beep = false;
    QString t = Text;
    while (t.size() >= 2 && t.startsWith(QLatin1Char('0')))
        t.remove(0, 1);
    if (t.isEmpty())
        t = QStringLiteral("0");
    const int value = LeadingInt(t);
    // Example with Min 1 and Max 99: "0" gives "1" with a beep, "250" gives "99" with a beep, and
    // "007" gives "7" silently.
    if (value < Min) {
        *Beep = true;
        return QString::number(Min);
    }
    if (value > Max) {
        *Beep = true;
        return QString::number(Max);
    }
    return t;
}

// ---- Web access lines ------------------------------------------------------------------------

QString HtAcsFieldText(const QString& Text)
{
    const QString normalised = Fncts::NormalizeLineEnds(Text);
    QString t = normalised;
    t.remove(QLatin1Char('\t'));
    // A run of four line ends becomes three on the first pass and two on the second, so the loop
    // repeats until no run is longer than two.
    while (t.contains(QLatin1String("\n\n\n")))
        t.replace(QLatin1String("\n\n\n"), QLatin1String("\n\n"));
    // Only one line end is chopped, so while typing the text can still end on a fresh line.
    if (t.endsWith(QLatin1String("\n\n")))
        t.chop(1);
    // Comparing with the normalised text rather than Text leaves the field untouched when only the
    // CR or CRLF forms differ.
    return t == normalised ? Text : t;
}

QString HtAcsStoredText(const QString& Text)
{
    QString t = Fncts::NormalizeLineEnds(Text);
    while (t.contains(QLatin1String("\n\n")))
        t.replace(QLatin1String("\n\n"), QLatin1String("\n"));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t;
}

// ---- Card types ------------------------------------------------------------------------------

QString TypeFieldText(const QString& Text)
{
    return Fncts::PurgeTexte(cards::EpurSaufCarAutoris(Text, true), 3, QStringLiteral("\t\\ #"), QString(), false,
                             true);
}

TypePairs PairRenamedTypes(const QStringList& OldFields, const QStringList& NewFields)
{
    TypePairs p;
    // The longer list sets the count; value() gives an empty text past a list's end, and that pair
    // is skipped.
    const qsizetype n = std::max(OldFields.size(), NewFields.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString o = OldFields.value(i), nw = NewFields.value(i);
        if (o.isEmpty() || nw.isEmpty())
            continue;
        // Example: old A,B,C with new A,X,C pairs B with X. Old A,B,C with new A,D,B pairs
        // nothing: B only moved, and C's field now holds B, so C counts as deleted and D as added.
        if (containsType(NewFields, o) || containsType(OldFields, nw))
            continue;
        p.oldTypes << o;
        p.newTypes << nw;
    }
    return p;
}

QString RenamedType(const QString& Type, const TypePairs& Pairs)
{
    for (qsizetype k = 0; k < Pairs.oldTypes.size(); ++k)
        if (Pairs.oldTypes.at(k).compare(Type, Fncts::AlocaleProg) == 0)
            return Pairs.newTypes.value(k);
    return Type;
}

// ---- Change list -----------------------------------------------------------------------------

ChangeList BuildChangeList(const TypePairs& Pairs, int OldDateOrder, bool DateChanged, const QString& NewFolder)
{
    ChangeList c;
    const bool folder = !NewFolder.isEmpty();
    // Example: B renamed X, date order 2 changed, and folder /d give ThrPt1 as B, 2, Tout-Relancer
    // and ThrPt2 as X, empty, /d, each joined by TABs.
    c.ThrPt1 = Pairs.oldTypes.join(kTab) + kTab + (DateChanged ? QString::number(OldDateOrder) : QString()) + kTab +
               (folder ? QStringLiteral("Tout-Relancer") : QString());
    c.ThrPt2 = Pairs.newTypes.join(kTab) + kTab + kTab + NewFolder;
    return c;
}

bool SameFolder(const QString& A, const QString& B)
{
    auto key = [](const QString& p) {
        const QFileInfo fi(p);
        const QString canonical = fi.canonicalFilePath();
        // A path that does not exist has no canonical form, so its cleaned absolute path is
        // compared instead, with no links resolved.
        return canonical.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : canonical;
    };
    return key(A) == key(B);
}

// ---- SMTP fields -----------------------------------------------------------------------------

QString SmtpLineText(const QString& Text, bool Sender)
{
    return Fncts::PurgeTexte(Text, 60, Sender ? QStringLiteral("\t,") : kTab, QString(), false, true);
}

QString SmtpPasswordText(const QString& Text) { return Fncts::PurgeTexte(Text, 0, kTab, QString(), false, true); }

QString SignatureText(const QString& Text) { return Fncts::PurgeTexte(Text, 300, kTab, QString(), false, false); }

QString PortFieldText(const QString& Text, const QString& Previous)
{
    const double v = std::trunc(prefs::LeadingNumber(Text));
    if (v < 0)
        return QStringLiteral("25");
    // Written as a negation so that a NaN also sends back Previous.
    if (!(v <= 65535))
        return Previous;
    return QString::number(qint64(v));
}

QString SockTypeFieldText(const QString& Text, bool IsSSLType)
{
    const qint16 v = prefs::Int16Text(Text);
    if (IsSSLType)
        return (v == 1 || v == 3 || v == 4 || v == 5) ? QString::number(v) : QStringLiteral("1");
    return (v == 0 || v == 1) ? QString::number(v) : QStringLiteral("1");
}

QString SenderStoredText(const QString& Text)
{
    const QString r = Fncts::VrifLabelEmail(Text, false);
    // A "#" answer from VrifLabelEmail keeps the text as typed.
    return r == QLatin1String("#") ? Text : r;
}

QString SignatureStoredText(const QString& Text)
{
    QString t = Fncts::NormalizeLineEnds(Text);
    while (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t;
}

// ---- Other values ----------------------------------------------------------------------------

QStringList RankRows()
{
    return {QStringLiteral("5☆"), QStringLiteral("4☆"), QStringLiteral("3☆"), QStringLiteral("2☆"),
            QStringLiteral("1☆"), QStringLiteral("⦻")};
}

int RankOfRowText(const QString& Row)
{
    if (Row == QLatin1String("⦻"))
        return 0;
    return LeadingInt(Row.left(1));
}

int RankRowFor(int Rank)
{
    const QStringList rows = RankRows();
    // Searching from the last row means rank 0 gives row 5; a rank that no row shows, such as 7,
    // falls to row 0.
    for (int r = int(rows.size()) - 1; r >= 0; --r)
        if (RankOfRowText(rows.at(r)) == Rank)
            return r;
    return 0;
}

QString PictKmlClipboardToTabs(const QString& Clipboard) { return prefs::ReplaceLineEnds(Clipboard, kTab); }

QString PhoneWithoutSeparators(const QString& Phone)
{
    QString t = Phone;
    for (QChar c : {QChar(u' '), QChar(u'.'), QChar(u','), QChar(u';'), QChar(0x00A0), QChar(u'-')})
        t.remove(c);
    return t;
}

QString TownWithoutSpaces(const QString& Town)
{
    QString t = Town;
    t.replace(QLatin1Char(' '), QLatin1Char('-'));
    return t;
}

QPoint PrefsWindowPlace(const QRect& Main, const QSize& Own, const QSize& Screen)
{
    // Example: a main window at 100,50 sized 800×600, own size 400×300 and screen 1440×900 give
    // top min(80, 590) = 80 and left max(0, 300) capped at 1040 = 300.
    const double top = std::min(double(Main.top()) + 30, double(Screen.height()) - (Own.height() + 10));
    const double left =
        std::min(std::max(0.0, Main.left() + (Main.width() - Own.width()) / 2.0), double(Screen.width() - Own.width()));
    return QPoint(int(left), int(top));
}

} // namespace prefswin
