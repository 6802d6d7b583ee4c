/*
 * Turns the values held by the main window's search controls into the actions and criteria the
 * window applies, without touching any widget. Readers of the field first pass its text through
 * CleanSearchText; FormaRechGps decides whether that text is a GPS radius search, and
 * SearchFieldLogic::InitMemThrPdT keeps the ten search-in flags, the indeterminate display and the
 * remembered radius in step with it. InitMemCherchPr writes the default search and ReadMemCherchPr
 * reads it back corrected, which InitButtFiltr uses to plan a reset. InitRecherche combines field,
 * boxes, type segments and the rank and brand popups into one SearchCriteria, calling
 * InitMemThrPdT(-1) first so the flags it copies are current.
 */
#include "SearchRules.h"

#include "cards/GpsPosition.h"
#include "geo/GpsText.h"
#include "ListRows.h"
#include "core/Localisation.h"
#include "core/TextPieces.h"
#include "platform/Services.h"

#include <algorithm>
#include <cmath>

namespace mainwin {

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

// Booleans are stored and compared as these exact words, so ReadMemCherchPr matches them
// case-sensitively.
QString boolText(bool b) { return b ? kTrue : kFalse; }


bool allDigits(const QString& s)
{
    // Only ASCII 0 to 9 count, and an empty text passes, so every caller tests emptiness first.
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString withoutChars(QString s, QStringView chars)
{
    s.removeIf([chars](QChar c) { return chars.contains(c); });
    return s;
}

QString errorText(const char* routine, const QString& detail)
{
    // The routine name and the detail are parted by the platform's line end; callers collect these
    // texts in internalErrors instead of showing them.
    return QStringLiteral("Error ! Please contact the authors, ") + QLatin1String(routine) + platform::platformEol() +
           detail;
}

// The leading number of a stored text, as the platform's text-to-number
// conversion reads it: blanks skipped, then a sign, digits, "." and digits;
// no number reads as 0.
double leadingNumber(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == u' ')
        ++i;
    const qsizetype start = i;
    if (i < s.size() && (s.at(i) == u'-' || s.at(i) == u'+'))
        ++i;
    while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128)
        ++i;
    if (i < s.size() && s.at(i) == u'.') {
        ++i;
        while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128)
            ++i;
    }
    bool ok = false;
    const double v = QStringView(s).mid(start, i - start).toDouble(&ok);
    return ok ? v : 0.0;
}

// A row counted from the end, read back; out of range (or unreadable) gives fallback.
int rowFromEnd(int rowCount, const QString& field, int fallback)
{
    // The stored field is rowCount minus the row, so with 21 rows "1" reads back as row 20 and
    // "21" as row 0; an empty field reads 0, giving 21, past the last row, hence the fallback.
    // With rowCount 0 every value falls back.
    const double row = std::trunc(double(rowCount) - leadingNumber(field));
    if (!std::isfinite(row) || row < 0 || row > rowCount - 1)
        return fallback;
    return int(row);
}

} // namespace

// ---- Search text -----------------------------------------------------------------------

QString CleanSearchText(const QString& text) { return withoutChars(text, u"\t\r\n"); }

// ---- GPS radius search -----------------------------------------------------------------

QString FormaRechGps(const QString& Text, QString& TpRayon)
{
    if (!Text.startsWith(kGpsSign))
        return QString();
    QString b = Text.mid(kGpsSign.size());
    // Only the first "=" and the first "/" become ":", and the split is at the first ":" after
    // that, so "⌖48.8,2.3=500" and "⌖48.8,2.3/500" read like "⌖48.8,2.3:500".
    if (const qsizetype i = b.indexOf(u'='); i >= 0)
        b[i] = u':';
    if (const qsizetype i = b.indexOf(u'/'); i >= 0)
        b[i] = u':';
    const qsizetype c = b.indexOf(u':');
    if (c < 0)
        return QStringLiteral("\t");
    // The centre is read as a card's position is, its blanks included: they
    // may part the two numbers ("48.8566 2.3522"). A text that names no
    // position ("48,85", "91.5,2.3") gives no centre, never a made-up one.
    const std::optional<cards::GpsPoint> centre = cards::GpsPositionOf(QStringView(b).left(c));
    // Blanks inside the radius vanish before the digit test: " 1 500" becomes "1500", while "-5"
    // or "1.5" fail it and make the search unusable.
    QString r = withoutChars(b.mid(c + 1), u" ");
    if (r.startsWith(u'+'))
        r.remove(0, 1);
    if (r.isEmpty() || !allDigits(r))
        return QStringLiteral("\t");
    // Leading zeros stay in the text; only the value is capped.
    QString significant = r;
    // Leading zeros are stripped only to measure: "0050" keeps its text but is compared as 50;
    // more than 8 significant digits is capped without parsing, so a text too long for toLongLong
    // still caps.
    while (significant.size() > 1 && significant.startsWith(u'0'))
        significant.remove(0, 1);
    if (significant.size() > 8 || significant.toLongLong() > kMaxGpsRadius)
        r = QString::number(kMaxGpsRadius);
    // TpRayon is set before the centre is checked, so "⌖x:300" with an unreadable point still
    // remembers 300 while the call returns the unusable TAB.
    TpRayon = r;
    if (!centre)
        return QStringLiteral("\t");
    QString out = kGpsSign;
    cards::AppendGpsStoredForm(out, *centre);
    return out + u':' + r;
}

QString GpsButtonText(const std::optional<QString>& clipboardText, const QString& fieldText, const QString& TpRayon)
{
    // The clipboard is read as a typed position is; a text that names none
    // gives the example point.
    QString point = clipboardText ? geo::UnambiguousPosition(*clipboardText) : QString();
    QString radius = TpRayon;
    if (point.isEmpty()) {
        point = kDefaultGpsPoint;
    } else {
        // The field's radius replaces TpRayon only when the clipboard gave a position; it is the
        // text after the field's first ":" with a leading "+" dropped and must be all digits, so
        // field "⌖1,2:+750" gives "750".
        const QString f = CleanSearchText(fieldText);
        const qsizetype colon = f.indexOf(u':');
        if (f.startsWith(kGpsSign) && colon >= 0) {
            QString r = f.mid(colon + 1);
            if (r.startsWith(u'+'))
                r.remove(0, 1);
            if (!r.isEmpty() && allDigits(r))
                radius = r;
        }
    }
    return kGpsSign + point + u':' + radius;
}

// ---- Search field and search-in boxes ----------------------------------------------------

SearchFieldActions SearchFieldLogic::InitMemThrPdT(int Index, const QString& Text, const BoxValues& boxes,
                                                   bool ainitProg)
{
    SearchFieldActions out;
    const char* routine = "InitMemThrPdT.";
    // The wrong AinitProg is reported, but the call still goes on.
    if (!ainitProg)
        out.internalErrors << errorText(routine, QStringLiteral("AinitProg should be True !"));
    // An out-of-range index returns before any flag or the indeterminate state changes.
    if (Index < -3 || Index > 9) {
        out.internalErrors << errorText(routine, QStringLiteral("Index = ") + NumberForm(Index));
        return out;
    }

    const QString G = FormaRechGps(Text, TpRayon);
    const bool gps = !G.isEmpty();
    // T starts as the current indeterminate state; each branch decides what it becomes, stored at
    // the end.
    bool T = TpDrapEtatIndetermine;
    bool result = false;
    auto allIndeterminate = [] {
        BoxDisplays d;
        d.fill(BoxDisplay::Indeterminate);
        return d;
    };

    // Start-up: the saved boxes become the flags, and a saved GPS text puts the boxes into
    // indeterminate at once.
    if (Index == -3) {
        ThrPdT = boxes;
        if (gps)
            out.showBoxes = allIndeterminate();
        T = gps;
    } else if (Index == -2) {
        // A GPS text still in the field is to be cleared once the program has set the boxes;
        // result true then tells InitButtFiltr the field is already being emptied.
        if (gps) {
            out.clearField = true;
            result = true;
        }
        ThrPdT = boxes;
        T = false;
    } else if (T) {
        // The boxes show indeterminate: the flags hold the user's choice.
        const bool keep = gps && Index == -1;
        if (gps && Index >= 0) {
            out.clearField = true; // a click on a box ends the GPS search
            result = true;
        }
        BoxDisplays show;
        for (int k = 0; k < 10; ++k) {
            if (k == Index) {
                // Toggled from the flag, not from what the click made of the
                // indeterminate box.
                ThrPdT[k] = !ThrPdT[k];
                show[k] = ThrPdT[k] ? BoxDisplay::Checked : BoxDisplay::Unchecked;
                result = result || ThrPdT[k];
            } else if (keep) {
                show[k] = BoxDisplay::Indeterminate;
                result = result || ThrPdT[k];
            } else {
                show[k] = ThrPdT[k] ? BoxDisplay::Checked : BoxDisplay::Unchecked;
                result = result || ThrPdT[k];
            }
        }
        out.showBoxes = show;
        T = keep;
    } else if (Index == -1) {
        // Outside the indeterminate state the boxes should already equal the flags; a mismatch is
        // reported and the box wins, and result is true when any box is checked.
        for (int k = 0; k < 10; ++k) {
            const bool v = boxes[k];
            if (v != ThrPdT[k]) {
                out.internalErrors << errorText(
                    routine, QStringLiteral("They should have the same state !") + platform::platformEol() +
                                 QStringLiteral("ChBoxRech(%1).Value : %2").arg(k).arg(boolText(v)) +
                                 platform::platformEol() +
                                 QStringLiteral("ThrPdT(%1) : %2").arg(k).arg(boolText(ThrPdT[k])));
                ThrPdT[k] = v;
            }
            result = result || v;
        }
        if (gps)
            out.showBoxes = allIndeterminate();
        T = gps;
    } else {
        // A single box change outside the indeterminate state copies just that box; a GPS text
        // here should already have made the state indeterminate, so it is reported.
        if (gps)
            out.internalErrors << errorText(routine, QStringLiteral("TpChFldTxt should be empty !") +
                                                         platform::platformEol() + QStringLiteral("TpChFldTxt = '") +
                                                         G + u'\'');
        ThrPdT[Index] = boxes[Index];
        T = false;
    }
    TpDrapEtatIndetermine = T;
    out.result = result;
    return out;
}

// A new text in the field, cleaned; the flags follow it while start-up is done.
SearchFieldActions SearchFieldLogic::takeText(const QString& text, const BoxValues& boxes, bool ainitProg,
                                             QString* cleaned)
{
    *cleaned = CleanSearchText(text);
    // cleaned is written even before start-up is done; the flags are then left alone.
    return ainitProg ? InitMemThrPdT(-1, *cleaned, boxes, true) : SearchFieldActions{};
}

SearchFieldActions SearchFieldLogic::textChanged(const QString& fieldText, const BoxValues& boxes, bool ainitProg)
{
    QString t;
    SearchFieldActions out = takeText(fieldText, boxes, ainitProg, &t);
    // Example: a pasted "chat\tnoir" becomes "chatnoir", one beep is asked and the field is
    // rewritten with the cleaned text.
    if (t != fieldText) {
        out.beeps = 1;
        out.setFieldText = t;
    }
    return out;
}

SearchFieldActions SearchFieldLogic::recentItemChosen(const QString& item, const BoxValues& boxes, bool ainitProg)
{
    QString t;
    SearchFieldActions out = takeText(item, boxes, ainitProg, &t);
    // Unlike textChanged, the field is always rewritten and no beep is asked.
    out.setFieldText = t;
    return out;
}

SearchFieldActions SearchFieldLogic::boxChanged(int index, const QString& fieldText, const BoxValues& boxes,
                                                bool ainitProg)
{
    // Box events raised while AinitProg is False return no action at all.
    if (!ainitProg)
        return {};
    return InitMemThrPdT(index, CleanSearchText(fieldText), boxes, true);
}

SearchFieldActions SearchFieldLogic::confirmed(const QString& fieldText, bool alt, bool shift, bool ctrl)
{
    SearchFieldActions out;
    // A text of blanks only still counts as a text here; Alt asks the popups to be reset, Shift or
    // Ctrl the boxes.
    if (!CleanSearchText(fieldText).isEmpty()) {
        out.runFilter = true;
    } else {
        out.restoreDefault = true;
        out.resetPopups = alt;
        out.resetChecks = shift || ctrl;
    }
    return out;
}

QString SearchFieldLogic::ActButtChGps(const QString& Arg)
{
    // The empty argument is the button's own action, which needs the window.
    if (!Arg.isEmpty() && Arg != QStringView(u"="))
        TpRayon = Arg;
    return TpRayon;
}

// ---- Recent searches ---------------------------------------------------------------------

RecentSearchUpdate MngRecentSearch(const QString& Text, QStringList Items, bool Init, const QStringList& currentRecent,
                                   bool ainitProg)
{
    RecentSearchUpdate u;
    u.recent = currentRecent;
    // addTop trims from the end after each insertion, so the list never exceeds kMaxRecentSearches
    // and the oldest entries go first.
    auto addTop = [&u](const QString& s) {
        u.recent.prepend(s);
        while (u.recent.size() > kMaxRecentSearches)
            u.recent.removeLast();
    };
    bool rebuild = false;
    if (Init) {
        if (ainitProg)
            u.internalErrors << errorText("MngRecentSearch.", QStringLiteral("AinitProg should be False !"));
        u.fieldText = Text;
        // Dropping the saved text here, and skipping any other copy of Text in the rebuild, leaves
        // Text once, on top.
        if (!Items.isEmpty())
            Items.removeFirst(); // the text itself, added last anyway
        rebuild = true;
    } else if (!Text.isEmpty()) {
        // Text found among Items: the list is rebuilt from Items and currentRecent is discarded;
        // not found: Text is just prepended to currentRecent.
        const qsizetype at = Items.indexOf(Text);
        if (at >= 0) {
            Items.removeAt(at);
            u.recent.clear();
            rebuild = true;
        }
    }
    // Trace: Items ["c","a","b","a"], Text "b": "b" is removed, the last "a" is skipped as another
    // "a" remains above it, the other "a" then "c" are added, and Text goes on top: ["b","c","a"].
    if (rebuild) {
        // From the oldest to the newest, so that the newest ends on top; of
        // equal entries only the one nearest the top is kept, at its place.
        while (!Items.isEmpty()) {
            const QString p = Items.takeLast();
            if (!p.isEmpty() && p != Text && !Items.contains(p))
                addTop(p);
        }
    }
    if (!Text.isEmpty())
        addTop(Text);
    return u;
}

// ---- Rank, brand and type filters ----------------------------------------------------------

QString RankTokens(const QString& rowText)
{
    if (rowText.startsWith(u'-'))
        return rowText == QStringView(u"-㊍") ? QStringLiteral("-ⓐ -ⓑ -ⓒ -ⓓ") : rowText;
    auto stars = [](int from, int to) {
        QStringList t;
        for (int d = from; d <= to; ++d)
            t << QString::number(d) + u'*';
        return t.join(u' ');
    };
    // Examples: "≥3☆" gives "3* 4* 5*", "≤2☆" gives "1* 2*"; the bound is read from the second
    // character only, a single digit.
    const bool digitSecond = rowText.size() >= 2 && rowText.at(1) >= u'0' && rowText.at(1) <= u'9';
    if (digitSecond && rowText.at(0) == u'≥')
        return stars(rowText.at(1).unicode() - u'0', 5);
    if (rowText == QStringView(u"#☆"))
        return stars(0, 5);
    if (digitSecond && rowText.at(0) == u'≤')
        return stars(1, rowText.at(1).unicode() - u'0');
    if (rowText.isEmpty())
        return QString();
    // A row starting with a character outside the basic plane keeps both halves of its surrogate
    // pair before the "*".
    const qsizetype len = rowText.size() > 1 && rowText.at(0).isHighSurrogate() ? 2 : 1;
    return rowText.left(len) + u'*';
}

QString RankFilter(int selectedRow, int lastRow, const QString& rowText)
{
    if (selectedRow < 0 || selectedRow == lastRow)
        return QString();
    return RankTokens(rowText);
}

QString BrandFilter(int selectedRow, int lastRow, const QString& rowText)
{
    if (selectedRow < 0)
        return QString();
    // The distance from the end picks the case: with lastRow 10, row 10 gives 1 (no criterion), 9
    // gives "  1", 8 gives "  2", rows 0 to 7 name a brand.
    switch (lastRow - selectedRow + 1) {
    case 1:
        return QString();
    case 2:
        return QStringLiteral("  1");
    case 3:
        return QStringLiteral("  2");
    default:
        return QStringLiteral("    ") + Fncts::MenuLabEt(rowText, false, 2) + QStringLiteral("    ");
    }
}

TypeSegments FaireSegButtChType(const QStringList& DiffTypes, const QString& Selected, int controlWidth)
{
    TypeSegments s;
    QStringList chosen = Selected.split(u'\t');
    // Empty pieces from leading, trailing or doubled TABs are dropped so they cannot match an
    // empty type name.
    chosen.removeAll(QString());
    for (const QString& t : DiffTypes) {
        s.captions << t;
        s.selected << chosen.contains(t);
    }
    if (!DiffTypes.isEmpty())
        s.width = int(std::trunc(double(controlWidth) / double(DiffTypes.size()) - 2.0));
    return s;
}

QString SelectedTypesText(const QStringList& captions, const QList<bool>& selected)
{
    QStringList out;
    for (qsizetype i = 0; i < captions.size(); ++i)
        if (selected.value(i))
            out << captions.at(i);
    return out.join(u'\t');
}

AcceptedTypes AcceptedTypesCriterion(const QStringList& DiffTypes, const QStringList& captions,
                                     const QList<bool>& selected, bool useText)
{
    AcceptedTypes a;
    // n and m are last indices; a mismatch is reported and only the part both lists have is used.
    const qsizetype n = DiffTypes.size() - 1;
    const qsizetype m = captions.size() - 1;
    if (n != m)
        a.internalErrors << errorText("InitRecherche", QString::number(n) + QStringLiteral(" ≠ ") + QString::number(m));
    a.criterion = QStringLiteral("\t");
    // Example: captions ["A","B","C"] with only "B" selected give "\tB\t"; nothing selected leaves
    // the lone TAB, which sets noneChosen.
    for (qsizetype i = 0; i <= n && i <= m; ++i)
        if (!useText || selected.value(i))
            a.criterion += captions.at(i) + u'\t';
    a.noneChosen = a.criterion == QStringView(u"\t");
    return a;
}

// ---- Memorised default search ----------------------------------------------------------------

namespace {

QString defaultSearchText(int rankRowCount, int rankRow, int brandRowCount, int brandRow, const BoxValues& boxes,
                          const QList<bool>& segments)
{
    QStringList f;
    // Rows are written counted from the end, the form rowFromEnd reads: with 21 rank rows, row 20
    // is stored as 1; a brand row of -1 in an empty popup is stored as 1 and reads back as -1.
    f << NumberForm(qint64(rankRowCount) - rankRow) << NumberForm(qint64(brandRowCount) - brandRow);
    for (bool b : boxes)
        f << boolText(b);
    for (bool s : segments)
        f << boolText(s);
    return f.join(u'\t');
}

} // namespace

QString InitMemCherchPr(const FilterControlsState& controls, int diffTypesLastIndex, QStringList* internalErrors)
{
    // The segment count is only checked; the text always carries diffTypesLastIndex + 1 type
    // flags.
    const qsizetype lastSegment = controls.segments.size() - 1;
    if (lastSegment != diffTypesLastIndex && internalErrors)
        *internalErrors << errorText("InitMemCherchPr", QString::number(diffTypesLastIndex) + QStringLiteral(" ≠ ") +
                                                            QString::number(lastSegment));
    // A segment that does not exist is not selected.
    QList<bool> flags;
    for (int j = 0; j <= diffTypesLastIndex; ++j)
        flags << controls.segments.value(j, false);
    return defaultSearchText(controls.rankRowCount, controls.rankRow, controls.brandRowCount, controls.brandRow,
                             controls.boxes, flags);
}

DefaultSearch ReadMemCherchPr(const QString& MemCherchPr, int rankRowCount, int brandRowCount, int diffTypesLastIndex)
{
    const QStringList f = MemCherchPr.split(u'\t');
    // Fields are numbered from 1: 1 the rank, 2 the brand, 3 to 12 the boxes, 13 on the type
    // segments; a field past the end reads as empty.
    auto field = [&f](int number) { return number - 1 < f.size() ? f.at(number - 1) : QString(); };
    DefaultSearch d;
    d.rankRow = rowFromEnd(rankRowCount, field(1), rankRowCount - 1);
    d.brandRow = rowFromEnd(brandRowCount, field(2), brandRowCount - 1);
    for (int k = 0; k < 10; ++k) {
        const QString v = field(k + 3);
        // Only "True" sets a box and "False" clears it; any other value, a missing one included,
        // sets box 0 and clears the rest.
        d.boxes[k] = v == kTrue || (v != kFalse && k == 0);
    }
    for (int l = 0; l <= diffTypesLastIndex; ++l)
        d.segments << (field(l + 13) != kFalse);
    // The text is rebuilt from the corrected values, so InitButtFiltr stores a normal form back.
    d.normalised = defaultSearchText(rankRowCount, d.rankRow, brandRowCount, d.brandRow, d.boxes, d.segments);
    return d;
}

InitButtFiltrPlan InitButtFiltr(const InitButtFiltrInput& in, SearchFieldLogic& logic)
{
    InitButtFiltrPlan p;
    const DefaultSearch d = ReadMemCherchPr(in.MemCherchPr, in.rankRowCount, in.brandRowCount, in.diffTypesLastIndex);
    if (in.segmentLastIndex != in.diffTypesLastIndex)
        p.internalErrors << errorText("BevButtInitCherch", QString::number(in.diffTypesLastIndex) +
                                                               QStringLiteral(" ≠ ") +
                                                               QString::number(in.segmentLastIndex));
    p.rankRow = d.rankRow;
    p.brandRow = d.brandRow;
    p.boxes = d.boxes;
    // Only segments both lists have are applied; std::max keeps the length at 0 when either last
    // index is -1.
    p.segments = d.segments.mid(0, std::max(0, std::min(in.diffTypesLastIndex, in.segmentLastIndex) + 1));
    p.MemCherchPr = d.normalised;

    p.selectPopups = in.ResetPopups;
    bool fieldAlreadyEmptied = false;
    if (in.ResetChecks) {
        p.setChecks = true;
        // Index -2 tells InitMemThrPdT the program set the boxes; its result is true only when it
        // is already clearing a GPS text, so the plain clear below is skipped then.
        p.afterChecks = logic.InitMemThrPdT(-2, CleanSearchText(in.fieldText), d.boxes, true);
        p.internalErrors << p.afterChecks.internalErrors;
        p.afterChecks.internalErrors.clear();
        fieldAlreadyEmptied = p.afterChecks.result;
    }
    if (in.ClearText && !fieldAlreadyEmptied) {
        p.clearField = true;
        // The follow-up InitMemThrPdT is asked only when DrapMenu is false.
        p.initMemAfterClear = !in.drapMenu;
    }
    return p;
}

// ---- Search run set-up ------------------------------------------------------------------------

SearchSetup InitRecherche(const SearchSetupInput& in, SearchFieldLogic& logic)
{
    SearchSetup s;
    SearchCriteria& crit = s.crit;
    // For union and intersection the listed card numbers come first; the mode is always the last
    // element.
    if (in.Mode == kModeUnion || in.Mode == kModeIntersection)
        crit.TabMemRechNoF = in.listedCardNumbers;
    crit.TabMemRechNoF << in.Mode;

    QString g;
    if (in.UseText) {
        crit.ThrPt2 = CleanSearchText(in.fieldText);
        g = FormaRechGps(crit.ThrPt2, logic.TpRayon);
        // Plain text: the field is rewritten only if cleaning removed something, and the cleaned
        // text enters the recent list.
        if (g.isEmpty()) {
            if (crit.ThrPt2 != in.fieldText)
                s.setFieldText = crit.ThrPt2;
            if (in.AddRecent)
                s.recentSearches = MngRecentSearch(crit.ThrPt2, in.recentSearches, false, in.recentSearches).recent;
        } else if (g != QStringView(u"\t")) {
            // A usable GPS search is written back and remembered in its normal form; ThrPt2 then
            // starts with a TAB, which the blank test at the end never removes.
            if (g != in.fieldText)
                s.setFieldText = g;
            if (in.AddRecent)
                s.recentSearches = MngRecentSearch(g, in.recentSearches, false, in.recentSearches).recent;
            crit.ThrPt2 = u'\t' + g;
        } else {
            // The field keeps what was typed; the run lists nothing.
            s.playErreurDG = true;
            crit.ThrPt2 = u'\t' + kUnusableGpsSearch;
            // g takes the unusable form so InitMemThrPdT still sees a GPS text: its "-200" radius
            // fails the digit test, FormaRechGps returns TAB without touching TpRayon, and the
            // boxes go indeterminate.
            g = kUnusableGpsSearch;
        }
    }

    // A plain text is passed as "" so it is never taken for GPS; result is true when at least one
    // flag is set.
    s.boxActions = logic.InitMemThrPdT(-1, g, in.boxes, true);
    s.internalErrors << s.boxActions.internalErrors;
    s.boxActions.internalErrors.clear();
    const bool anyBox = s.boxActions.result;
    crit.ThrPdT = logic.ThrPdT;

    QStringList notices;
    if (g.isEmpty()) {
        QString& t = crit.ThrPt2;
        // Example with a box set and jokers on: "*chat" becomes "chat " (free start, word bound at
        // the end); "chat%" becomes " chat".
        if (anyBox && in.FiltrChJocker) {
            // A blank at an end asks for a word bound there; "*" or "%" frees it.
            if (t.startsWith(u'*') || t.startsWith(u'%'))
                t.remove(0, 1);
            else
                t.prepend(u' ');
            if (t.endsWith(u'*') || t.endsWith(u'%'))
                t.chop(1);
            else
                t.append(u' ');
        } else if (anyBox) {
            // Without jokers a quote at either end turns into a blank, so "\"chat\"" becomes "
            // chat ".
            if (t.startsWith(u'"'))
                t[0] = u' ';
            if (t.endsWith(u'"'))
                t[t.size() - 1] = u' ';
        } else if (!t.isEmpty()) {
            // With no box set the text is dropped and a notice says so.
            t.clear();
            notices << Localisation::Txt_ChpsRechPasUtil();
        }
    }

    const AcceptedTypes types =
        AcceptedTypesCriterion(in.DiffTypes, in.segmentCaptions, in.segmentSelected, in.UseText);
    crit.ThrPtT[0] = types.criterion;
    s.internalErrors << types.internalErrors;
    if (types.noneChosen)
        notices << Localisation::Txt_SegTypPasUtil();
    s.notice = notices.join(platform::platformEol());

    // Without UseText the rank and brand criteria stay empty.
    crit.ThrPtT[1] = in.UseText ? RankFilter(in.rankRow, in.rankLastRow, in.rankRowText) : QString();
    crit.ThrPtT[2] = in.UseText ? BrandFilter(in.brandRow, in.brandLastRow, in.brandRowText) : QString();

    const QString allTypes = u'\t' + in.DiffTypes.join(u'\t') + u'\t';
    const bool noText = withoutChars(crit.ThrPt2, u" ").isEmpty();
    // result is false only when nothing filters: the text is blank, every type is accepted in
    // DiffTypes order, and neither rank nor brand is set; a GPS criterion always counts.
    s.result = !(noText && crit.ThrPtT[0] == allTypes && crit.ThrPtT[1].isEmpty() && crit.ThrPtT[2].isEmpty());
    return s;
}

} // namespace mainwin
