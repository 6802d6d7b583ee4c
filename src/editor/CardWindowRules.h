#pragma once
// The card window's rules that need no control: the section splitters'
// arithmetic, the cleaning of the header fields, the choice of the next card
// in the list, the web sites to open, the copied access pair, and the checks
// of the remembered rectangle.
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace editor {

// ---- Section splitters ------------------------------------------------------------
// Tops of the three splitters (a above b above c) in a content area H high.
struct SplitterTops {
    int a = 192, b = 268, c = 330;
    friend bool operator==(const SplitterTops&, const SplitterTops&) = default;
};

// Which splitter a move names; Unknown for any other name.
enum class Splitter { A, B, C, Unknown };
Splitter SplitterFromName(const QString& CeSep);

// What the sections' contents come in, in pixels: a list's heading and frame
// (listChrome) and one of its rows (listRow), a text area's frame and margins
// (textChrome) and one of its lines (textLine). The defaults are the form's,
// whose least sections (34, 34, 20 and 20 pixels) hold one row or line each;
// the window measures its own, so that its least sections do too.
struct SectionMetrics {
    int listChrome = 18, listRow = 16, textChrome = 4, textLine = 16;
    int minList() const { return listChrome + listRow; }
    int minText() const { return textChrome + textLine; }
};

// The splitters' limits for those metrics: each splitter's floor (the
// smallest top), its ceiling as a distance to H, and the least gaps below a
// and below b. The form's: floors 176, 236, 282, ceilings H - 179, H - 119,
// H - 73, gaps 60 and 46.
struct SplitterLimits {
    int floorA, floorB, floorC, ceilA, ceilB, ceilC, gapAB, gapBC;
};
SplitterLimits LimitsFor(const SectionMetrics& m);
// The smallest content height: every splitter's floor equals its ceiling.
int MinContentHeight(const SectionMetrics& m);

// The splitters after asking to move one of them by Delta pixels (positive
// downwards): each stays between its floor and its ceiling, keeps the least
// gaps below a and b, and pushes its neighbours in the direction of the move
// where a gap would shrink below that. Unknown moves nothing but still brings
// a splitter that lies beyond one of its limits back inside.
SplitterTops SeparFenetres(const SplitterTops& now, int H, int Delta, Splitter which, const SectionMetrics& m = {});

// Heights of the four sections for those tops.
struct SectionHeights {
    int ets, pers, notes, rapports;
};
SectionHeights SectionHeightsFor(const SplitterTops& t, int H);

// Where the splitters go in a window whose user never moved them: the form's
// places at its own height; in a taller window the height beyond the form's is
// shared among the four sections in the proportion of their form heights, so
// that every list shows several rows instead of the reports taking it all.
SplitterTops DefaultSplitterTops(int H);

// The tops moved up so that the two lists show whole rows and the notes whole
// lines: each of those sections is cut to its last whole row (never below one),
// what it gives up goes to the section below, and the reports take the rest.
SplitterTops WholeRowTops(const SplitterTops& t, int H, const SectionMetrics& m);

// The smallest content height of the form's metrics.
inline constexpr int kMinContentHeight = 355;
inline constexpr int kMinContentWidth = 600;
inline constexpr int kDesignContentWidth = 700;
inline constexpr int kDesignContentHeight = 455;

// ---- Header fields ------------------------------------------------------------------
// Client code, access identifier and access code: at most 60 characters, no
// tab, double quote, colon, blank, line end or control character; runs of 14
// "=" shortened. (Uniqueness is the caller's next step: UniqueCode, CardChecks.h.)
QString CleanCodeField(const QString& typed);
// Web sites: commas and blanks separate sites; the result joins them with
// " , ", at most 200 characters counted with single blanks between sites.
QString CleanSiteWeb(const QString& typed);
// Notes: LF line ends, no tab or control character, at most 2000 characters,
// no trailing line end or blank.
QString CleanNotes(const QString& typed);

// ---- Filling the window -------------------------------------------------------------
// A card's brands as the window shows them: those of the brands list first, in
// its order and spelled as it spells them (letter case ignored in matching),
// then the card's others in their stored order; joined by four blanks, as the
// card stores them.
QString MarquesShown(const QString& cardBrands, const QStringList& TabMarques);

// ---- Side buttons -----------------------------------------------------------------
// The addresses that the web-sites button opens, in the field's order.
QStringList SiteWebUrls(const QString& fieldText);

// The text the copy button puts on the clipboard. IdentText is the template
// with two "¿%" marks, Label the access label, Eol the platform line end.
QString IdCodeClipText(const QString& id, const QString& code, bool alt, bool shift, const QString& IdentText,
                       const QString& Label, const QString& Eol);

// ---- Previous / next card ---------------------------------------------------------------
// The row to move to in the card list from its selection: -1 for an empty
// list. beeps counts the beeps at the list's ends (and for an empty list).
struct RowChoice {
    int row = -1;
    int beeps = 0;
};
RowChoice SelLignListe(const QList<int>& selectedRows, int move, int lastIndex);

// The first visible row of the card list after a move: the new row minus 7, at least 0.
int ScrollRowAfterMove(int selectedRow);

// ---- Remembered values ----------------------------------------------------------------
// A stored rectangle that fits (left >= 0, top >= 20, at least the minimum
// size, inside the first display) is kept; any other gives the default
// rectangle 100, 60, 700, 700.
QRect CheckedWindowRect(const QRect& stored, const QSize& minimum, const QSize& screen);
inline const QRect kDefaultWindowRect(100, 60, 700, 700);

} // namespace editor
