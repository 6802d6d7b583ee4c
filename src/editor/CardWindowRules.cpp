/*
 * Pure geometry and text rules for the card window, free of any control. Section metrics give the
 * splitters' limits. SeparFenetres clamps a splitter move against those limits and pushes
 * neighbours along. WholeRowTops snaps sections to whole rows, and DefaultSplitterTops scales the
 * designed layout. The remaining helpers clean header fields, build site URLs and clipboard text,
 * choose the previous or next row, and check remembered values.
 */
#include "CardWindowRules.h"

#include "core/WindowHelpers.h"

#include "cards/TextFilters.h"
#include "core/Flags.h"
#include "core/TextCleaning.h"
#include "core/TextPieces.h"

#include <algorithm>

namespace editor {

namespace {
// What lies above the first list, and between a splitter and the section
// below it (its title row and spacing), and below the reports.
constexpr int kAboveEts = 142, kSplitterRow = 26, kBelowRapports = 53;
} // namespace

// Floors are the least tops counted from the window's top, ceilings the least distances from its
// bottom. With minList 40 and minText 30: floorA 182, gapAB 66, gapBC 56, floorB 248, floorC 304,
// ceilC 83, ceilB 139, ceilA 205.
SplitterLimits LimitsFor(const SectionMetrics& m)
{
    SplitterLimits l{};
    l.floorA = kAboveEts + m.minList();
    l.gapAB = kSplitterRow + m.minList();
    l.gapBC = kSplitterRow + m.minText();
    l.floorB = l.floorA + l.gapAB;
    l.floorC = l.floorB + l.gapBC;
    l.ceilC = kBelowRapports + m.minText();
    l.ceilB = l.ceilC + l.gapBC;
    l.ceilA = l.ceilB + l.gapAB;
    return l;
}

// The lowest C can sit plus the least room below it; with the numbers above, 304 + 83 = 387.
int MinContentHeight(const SectionMetrics& m)
{
    const SplitterLimits l = LimitsFor(m);
    return l.floorC + l.ceilC;
}

Splitter SplitterFromName(const QString& CeSep)
{
    if (CeSep.compare(QLatin1String("SepA"), Qt::CaseInsensitive) == 0)
        return Splitter::A;
    if (CeSep.compare(QLatin1String("SepB"), Qt::CaseInsensitive) == 0)
        return Splitter::B;
    if (CeSep.compare(QLatin1String("SepC"), Qt::CaseInsensitive) == 0)
        return Splitter::C;
    return Splitter::Unknown;
}

// Example with those limits and H 600: tops (300, 400, 500), B moved by +100. A stays. B is capped
// at 600−139−400 = 61. C is pushed 461−444 = 17 to keep gapBC, and its ceiling allows exactly 17.
// The result is (300, 461, 517).
SplitterTops SeparFenetres(const SplitterTops& t, int H, int Delta, Splitter which, const SectionMetrics& m)
{
    const SplitterLimits l = LimitsFor(m);
    int dA = 0, dB = 0, dC = 0;
    switch (which) {
    case Splitter::A: dA = Delta; break;
    case Splitter::B: dB = Delta; break;
    case Splitter::C: dC = Delta; break;
    case Splitter::Unknown: break;
    }
    // A move is carried from the moved splitter in its own direction, so that
    // the push reaches the neighbour before that one's limit is applied.
    if (Delta < 0) {
        dC = std::max(dC, l.floorC - t.c);
        dB += std::min(0, (t.c + dC) - (t.b + l.gapBC));
        dB = std::max(dB, l.floorB - t.b);
        dA += std::min(0, (t.b + dB) - (t.a + l.gapAB));
        dA = std::max(dA, l.floorA - t.a);
    } else {
        dA = std::min(dA, (H - l.ceilA) - t.a);
        dB += std::max(0, (t.a + dA) - (t.b - l.gapAB));
        dB = std::min(dB, (H - l.ceilB) - t.b);
        dC += std::max(0, (t.b + dB) - (t.c - l.gapBC));
        dC = std::min(dC, (H - l.ceilC) - t.c);
    }
    return {t.a + dA, t.b + dB, t.c + dC};
}

// Each section's height is the space between tops minus the fixed row above it. The reports take
// what lies below C.
SectionHeights SectionHeightsFor(const SplitterTops& t, int H)
{
    return {t.a - kAboveEts, t.b - t.a - kSplitterRow, t.c - t.b - kSplitterRow, H - t.c - kBelowRapports};
}

// Each section keeps its fixed chrome plus whole rows, at least one. What is cut off is added to
// the next section down, and the reports section takes the final rest. Example: height 100, chrome
// 10, row 20 gives 4 rows. The cut is 90, and 10 is carried on.
SplitterTops WholeRowTops(const SplitterTops& t, int H, const SectionMetrics& m)
{
    const SectionHeights h = SectionHeightsFor(t, H);
    int carried = 0;
    // The height cut to whole rows after what the section above gave up.
    const auto whole = [&carried](int height, int chrome, int row) {
        height += carried;
        const int rows = row > 0 ? std::max(1, (height - chrome) / row) : 1;
        const int cut = chrome + rows * row;
        carried = height - cut;
        return cut;
    };
    SplitterTops out;
    out.a = kAboveEts + whole(h.ets, m.listChrome, m.listRow);
    out.b = out.a + kSplitterRow + whole(h.pers, m.listChrome, m.listRow);
    out.c = out.b + kSplitterRow + whole(h.notes, m.textChrome, m.textLine);
    // A window too low for that keeps every section at its least height.
    return SeparFenetres(out, H, 0, Splitter::Unknown, m);
}

SplitterTops DefaultSplitterTops(int H)
{
    const SplitterTops form;
    const SectionHeights design = SectionHeightsFor(form, kDesignContentHeight);
    const int designTotal = design.ets + design.pers + design.notes + design.rapports;
    const int total = designTotal + (H - kDesignContentHeight);
    // No shrinking below the design: the designed tops are kept.
    if (H <= kDesignContentHeight)
        return form;
    // A section designed at 100 out of 400, in a window 200 taller, gets 100 × 600 / 400 = 150.
    // The reports section absorbs the division remainders.
    const auto share = [&](int designHeight) { return designHeight * total / designTotal; };
    SplitterTops t;
    t.a = 142 + share(design.ets);
    t.b = t.a + 26 + share(design.pers);
    t.c = t.b + 26 + share(design.notes);
    return t;
}

// ---- Header fields ------------------------------------------------------------------
QString CleanCodeField(const QString& typed)
{
    const QString cleaned = Fncts::PurgeTexte(typed, 60, QStringLiteral("\t\": "), QString(), false, true);
    return cards::PurgeSep(cleaned, true, false);
}

QString CleanSiteWeb(const QString& typed)
{
    QString text = typed;
    // Commas become blanks so that both separators are cleaned alike. The blanks left are then
    // shown as " , ".
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    text = Fncts::PurgeTexte(text, 200, QStringLiteral("\t"), QStringLiteral(" "), true, true);
    text = cards::PurgeSep(text, true, false);
    text.replace(QLatin1Char(' '), QStringLiteral(" , "));
    return text;
}

QString CleanNotes(const QString& typed)
{
    QString text = Fncts::NormalizeLineEnds(typed);
    text = Fncts::PurgeTexte(text, 2000, QStringLiteral("\t"), QString(), false, false);
    text = cards::PurgeSep(text, true, false);
    return Fncts::PurgDerCar(text, QStringLiteral("\n "));
}

// ---- Side buttons -----------------------------------------------------------------
QStringList SiteWebUrls(const QString& fieldText)
{
    QString text = fieldText;
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    // Undoes CleanSiteWeb's separator: " , " becomes three blanks, the first pass leaves two, the
    // second one.
    for (int pass = 0; pass < 2; ++pass)
        text.replace(QStringLiteral("  "), QStringLiteral(" "));
    QStringList urls;
    for (const QString& site : text.split(QLatin1Char(' '))) {
        if (site.isEmpty())
            continue;
        if (site.startsWith(QLatin1String("http://"), Fncts::AlocaleProg) ||
            site.startsWith(QLatin1String("https://"), Fncts::AlocaleProg))
            urls.append(site);
        else
            urls.append(QStringLiteral("http://") + site);
    }
    return urls;
}

QString IdCodeClipText(const QString& id, const QString& code, bool alt, bool shift, const QString& IdentText,
                       const QString& Label, const QString& Eol)
{
    // Alt with Shift gives the bare "id:code". Alt alone gives one labelled line. Otherwise
    // IdentText's three pieces surround id and code, and its line ends become Eol.
    if (alt && shift)
        return id + QLatin1Char(':') + code;
    if (alt)
        return Label + QLatin1Char(' ') + id + QLatin1Char(':') + code + Eol;
    QString text = Fncts::FracTexte(IdentText, 1) + id + Fncts::FracTexte(IdentText, 2) + code +
                   Fncts::FracTexte(IdentText, 3);
    text = Fncts::NormalizeLineEnds(text);
    text.replace(QLatin1Char('\n'), Eol);
    return text + Eol;
}

// ---- Previous / next card ---------------------------------------------------------------
RowChoice SelLignListe(const QList<int>& selectedRows, int move, int lastIndex)
{
    // Returns the row and how many beeps to give. An empty list gives −1 with one beep. No
    // selection gives the first row. Several selected rows give the top or bottom one, by
    // direction. A single row moves and is clamped with one beep; row 3 moved by −5 gives 0.
    if (lastIndex < 0)
        return {-1, 1};
    if (selectedRows.isEmpty())
        return {0, 0};
    if (selectedRows.size() > 1) {
        const auto [lo, hi] = std::minmax_element(selectedRows.begin(), selectedRows.end());
        return {move < 0 ? *lo : *hi, 0};
    }
    int row = selectedRows.first() + move;
    int beeps = 0;
    if (row < 0) {
        row = 0;
        ++beeps;
    }
    if (row > lastIndex) {
        row = lastIndex;
        ++beeps;
    }
    return {row, beeps};
}

int ScrollRowAfterMove(int selectedRow)
{
    // Keeps up to 7 rows above the selection in view: row 12 scrolls to 5, row 3 to 0.
    return std::max(0, selectedRow - 7);
}

// ---- Remembered values ----------------------------------------------------------------
QRect CheckedWindowRect(const QRect& s, const QSize& minimum, const QSize& screen)
{
    // A remembered rectangle is used only when StoredRectFits accepts it for this minimum and
    // screen; otherwise kDefaultWindowRect.
    return Fncts::StoredRectFits(s, minimum, screen) ? s : kDefaultWindowRect;
}

QString MarquesShown(const QString& cardBrands, const QStringList& TabMarques)
{
    // Brands are separated by four blanks. Known ones come first, in TabMarques order and
    // spelling; unknown ones follow as typed. Example: "b    x    A" with [A, B] gives "A    B
    // x".
    const QString sep(4, QLatin1Char(' '));
    QStringList left = cardBrands.split(sep);
    if (cardBrands.isEmpty())
        left.clear();
    QStringList shown;
    for (const QString& entry : TabMarques) {
        if (left.isEmpty())
            break;
        for (qsizetype i = 0; i < left.size(); ++i)
            if (left.at(i).compare(entry, Qt::CaseInsensitive) == 0) {
                shown << entry;
                left.removeAt(i);
                break;
            }
    }
    return (shown + left).join(sep);
}

} // namespace editor
