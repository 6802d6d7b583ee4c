#pragma once
// The rules behind the main window's search controls, kept apart from the
// widgets: the search field and its recent searches, the ten search-in boxes
// and their indeterminate display during a GPS search, the GPS radius search
// text, the rank, brand and type filters, the memorised default search, and the
// set-up that turns all of them into the criteria of a list run.
//
// Nothing here shows, plays or sets anything. Each operation takes the values
// the controls hold and returns what the window must do: texts and states to
// set, a beep, a notice, a run to start, internal errors to report (in the
// order given, through Fncts::MsgErrInterne).
#include "FilterEngine.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace mainwin {

// ---- Search text -------------------------------------------------------------------

// The field's text without TABs and line ends, nothing put in their place:
// every reader of the search field works on this.
QString CleanSearchText(const QString& text);

// ---- GPS radius search ("⌖lat,lon:radius") ---------------------------------------------

inline const QString kGpsSign = QStringLiteral("⌖");
inline const QString kDefaultGpsPoint = QStringLiteral("48.85811,2.29442");
inline const QString kDefaultGpsRadius = QStringLiteral("200");
// What an unusable GPS search runs as: a negative radius that no card meets.
inline const QString kUnusableGpsSearch = QStringLiteral("⌖-90.00000,0.00000:-200");
inline constexpr qint64 kMaxGpsRadius = 20000000;

// "" when Text does not begin with "⌖" (a plain search text); a lone TAB when it
// does but cannot be used; else the normalised "⌖lat,lon:radius". The point is
// what the text before ":" names as a card's GPS text would
// (cards::GpsPositionOf: blanks and one marker "§", "°" or "£" set aside), in
// the stored form without its marker; a text that names no position cannot be
// used. The first "=" and the first "/" may stand for ":"; in the radius,
// blanks and a leading "+" are dropped, and above 20000000 it becomes 20000000.
// A radius made of digits becomes TpRayon (the remembered radius) even when
// the point is unusable.
QString FormaRechGps(const QString& Text, QString& TpRayon);

// The text the GPS button writes into the search field: "⌖", the point and ":"
// and a radius. The point is the position the clipboard's text names, as a
// card's GPS text would, its marker kept (clipboardText: nullopt when the
// clipboard holds no text) or, when it names none, the default point. The
// radius is TpRayon, or, when a position was found and the field already holds
// a GPS search with a radius made of digits, that radius (TpRayon is not
// changed by it).
QString GpsButtonText(const std::optional<QString>& clipboardText, const QString& fieldText, const QString& TpRayon);

// ---- Search field and search-in boxes --------------------------------------------------

enum class BoxDisplay { Unchecked, Checked, Indeterminate };
using BoxValues = std::array<bool, 10>;          // true: the box is checked
using BoxDisplays = std::array<BoxDisplay, 10>;

// What the window does after an event of the search controls. Field and box
// changes are made with Fncts::AinitProg held False, so that the change events
// they raise do not come back here; beeps come first.
struct SearchFieldActions {
    bool result = false;                  // the answer of InitMemThrPdT (see there)
    std::optional<BoxDisplays> showBoxes; // show the ten boxes so
    bool clearField = false;              // empty the search field
    std::optional<QString> setFieldText;  // replace the field's text
    int beeps = 0;
    bool runFilter = false;               // ActButtFiltr("Normal", AddRecent false)
    bool restoreDefault = false;          // InitButtFiltr(false, resetPopups, resetChecks)
    bool resetPopups = false;
    bool resetChecks = false;
    QStringList internalErrors;
};

// The state behind the search field and the ten boxes. The flags are the
// user's choice; while the field holds a GPS text the boxes show indeterminate
// and the flags keep that choice.
class SearchFieldLogic {
public:
    BoxValues ThrPdT{};                   // the search-in flags that a run reads
    bool TpDrapEtatIndetermine = false;   // the boxes show indeterminate
    QString TpRayon = kDefaultGpsRadius;  // the remembered GPS radius

    // Brings flags, boxes and field into step after a change. boxes: what the
    // boxes hold now (an indeterminate box is not checked). Index:
    //  0..9  the user changed that box; Text the cleaned field text;
    //  -1    the text changed, or bring the flags into step; Text the new text,
    //        its GPS form, or "";
    //  -2    the program has just set the boxes; Text the cleaned field text;
    //  -3    start-up, the boxes hold the saved values; Text the saved text.
    // result: -1 at least one flag set; -2 a GPS text was removed from the
    // field; a box index while indeterminate: the field was emptied or a box
    // ends checked; otherwise false. ainitProg: Fncts::AinitProg at the call
    // (the window holds it False while applying the actions).
    SearchFieldActions InitMemThrPdT(int Index, const QString& Text, const BoxValues& boxes, bool ainitProg = true);

    // The field's text changed (typed, pasted, a recent search chosen, or set by
    // the program while ainitProg is False). A TAB or line end in it is removed
    // at once, with one beep.
    SearchFieldActions textChanged(const QString& fieldText, const BoxValues& boxes, bool ainitProg);

    // The user picked a recent search from the field's menu: it becomes the
    // field's text (setFieldText) and is taken in as a text change. Like any
    // change of the text, it starts no run.
    SearchFieldActions recentItemChosen(const QString& item, const BoxValues& boxes, bool ainitProg);

    // A box changed value; boxes already holds the new value.
    SearchFieldActions boxChanged(int index, const QString& fieldText, const BoxValues& boxes, bool ainitProg);

    // The user confirmed the field (Return): a text runs a plain search, whatever
    // the keys; an empty field restores the default search by the keys instead.
    static SearchFieldActions confirmed(const QString& fieldText, bool alt, bool shift, bool ctrl);

private:
    SearchFieldActions takeText(const QString& text, const BoxValues& boxes, bool ainitProg, QString* cleaned);

public:

    // `ActButtChGps` for every argument but the empty one (the button itself):
    // "=" only reads the remembered radius, any other text becomes it
    // unchecked. Returns the remembered radius.
    QString ActButtChGps(const QString& Arg);
};

// ---- Recent searches -------------------------------------------------------------------

inline constexpr int kMaxRecentSearches = 9;

struct RecentSearchUpdate {
    std::optional<QString> fieldText; // with Init: the field's text
    QStringList recent;               // the field's recent list, newest first
    QStringList internalErrors;
};

// `MngRecentSearch`: puts Text at the top of the recent list. With Init
// (start-up) Text also becomes the field's text and Items (the saved list, whose
// first element is the text itself) is loaded without duplicates. Without Init,
// Text found in Items (the field's list) moves to the top; otherwise it is
// added at the top of currentRecent. At most 9 entries; the oldest go.
RecentSearchUpdate MngRecentSearch(const QString& Text, QStringList Items, bool Init, const QStringList& currentRecent,
                                   bool ainitProg = false);

// ---- Rank, brand and type filters ------------------------------------------------------

// Rank tokens of a rank popup row text: "-ⓐ".."-ⓓ" give themselves, "-㊍" the
// four letter ranks, "≥n☆" the star tokens n..5, "#☆" 0..5, "≤n☆" 1..n, any
// other row the star token of its first character ("3☆" gives "3*").
QString RankTokens(const QString& rowText);
// The rank criterion: "" on the last row ("⦻") or with no row selected.
QString RankFilter(int selectedRow, int lastRow, const QString& rowText);

// The brand criterion from the brand popup, counted from its end: last row ""
// (brands ignored), the one before "  1" (without brand), the one before that
// "  2" (any brand), any other row its brand between four blanks. No row
// selected: "".
QString BrandFilter(int selectedRow, int lastRow, const QString& rowText);

inline constexpr int kTypeControlWidth = 206;

struct TypeSegments {
    QStringList captions;   // one per card type, in order
    QList<bool> selected;
    int width = 0;          // of each segment
};

// `FaireSegButtChType`: one segment per entry of DiffTypes, selected when its
// type is one of the TAB-separated texts of Selected (the "Rech Types" value).
TypeSegments FaireSegButtChType(const QStringList& DiffTypes, const QString& Selected,
                                int controlWidth = kTypeControlWidth);

// The selected segments' captions joined by TAB: what "Rech Types" keeps.
QString SelectedTypesText(const QStringList& captions, const QList<bool>& selected);

struct AcceptedTypes {
    QString criterion;          // ThrPtT[0]
    bool noneChosen = false;    // the notice Txt_SegTypPasUtil is due
    QStringList internalErrors;
};

// The accepted-types criterion: TAB, then each selected segment's caption and a
// TAB (every segment when useText is false).
AcceptedTypes AcceptedTypesCriterion(const QStringList& DiffTypes, const QStringList& captions,
                                     const QList<bool>& selected, bool useText);

// ---- Memorised default search ("Def Rech Param") ------------------------------------------

inline constexpr int kRankRowCount = 21;

// The filter controls as the default search sees them. A row of -1: none selected.
struct FilterControlsState {
    int rankRowCount = kRankRowCount;
    int rankRow = kRankRowCount - 1;
    int brandRowCount = 0;
    int brandRow = -1;
    BoxValues boxes{};
    QList<bool> segments;
};

// `InitMemCherchPr`: the text that memorises the controls (the caller plays
// "Bip" and keeps the text in MemCherchPr): the rank and brand rows counted
// from the end, the ten boxes and one flag per card type ("True"/"False"),
// joined by TAB.
QString InitMemCherchPr(const FilterControlsState& controls, int diffTypesLastIndex,
                        QStringList* internalErrors = nullptr);

// A default search read back and corrected.
struct DefaultSearch {
    int rankRow = 0;          // row to select; out of range gives the last row
    int brandRow = -1;        // likewise; -1 when the popup has no row
    BoxValues boxes{};        // unreadable: box 0 only
    QList<bool> segments;     // one per card type; selected unless "False"
    QString normalised;       // the text in normal form
};
DefaultSearch ReadMemCherchPr(const QString& MemCherchPr, int rankRowCount, int brandRowCount, int diffTypesLastIndex);

struct InitButtFiltrInput {
    QString MemCherchPr;
    bool ClearText = false;
    bool ResetPopups = false;
    bool ResetChecks = false;
    int rankRowCount = kRankRowCount;
    int brandRowCount = 0;
    int diffTypesLastIndex = -1;
    int segmentLastIndex = -1;
    QString fieldText;        // the search field's text as it stands
    bool drapMenu = true;     // Fncts::DrapMenu: the program is idle
};

// What `InitButtFiltr` does, in the order to apply it: select the popups' rows;
// set the boxes (AinitProg held False), then apply afterChecks (it may clear
// the field), then select the segments; then, when clearField, empty the field
// (AinitProg True, so its change handling runs) and, when initMemAfterClear,
// call InitMemThrPdT(-1, "") with the boxes as they then stand; last, keep
// MemCherchPr.
struct InitButtFiltrPlan {
    bool selectPopups = false;
    int rankRow = -1;
    int brandRow = -1;
    bool setChecks = false;
    BoxValues boxes{};
    QList<bool> segments;     // only the segments that exist
    SearchFieldActions afterChecks;
    bool clearField = false;
    bool initMemAfterClear = false;
    QString MemCherchPr;      // the default search in normal form
    QStringList internalErrors;
};
InitButtFiltrPlan InitButtFiltr(const InitButtFiltrInput& in, SearchFieldLogic& logic);

// ---- Search run set-up -------------------------------------------------------------------

struct SearchSetupInput {
    bool UseText = true;           // false: a run without any filter
    QString Mode = kModeNormal;
    bool AddRecent = false;
    QString fieldText;             // the search field's text
    QStringList recentSearches;    // its recent list, newest first
    BoxValues boxes{};             // the boxes as they hold now
    bool FiltrChJocker = true;
    QStringList DiffTypes;
    QStringList segmentCaptions;   // the type segments
    QList<bool> segmentSelected;
    int rankRow = -1;              // rank popup: selected row, last row, row text
    int rankLastRow = -1;
    QString rankRowText;
    int brandRow = -1;             // brand popup likewise
    int brandLastRow = -1;
    QString brandRowText;
    QStringList listedCardNumbers; // column 9 of every listed row, first to last
};

struct SearchSetup {
    SearchCriteria crit;           // ThrPdT included: the logic's flags after the call
    bool result = false;           // something filters: caption "Arrêter", a stop is possible
    std::optional<QString> setFieldText;       // write into the field (AinitProg held False)
    std::optional<QStringList> recentSearches; // the field's new recent list
    bool playErreurDG = false;     // an unusable GPS search: the sound, no wait
    QString notice;                // not empty: one beep, then this message with "Ok", note icon
    SearchFieldActions boxActions; // the boxes' display after the flags were brought into step
    QStringList internalErrors;
};

// `InitRecherche` without its window chores: the caller checks its own state
// first (idle flag, leftovers), empties the list, shows "…" in the status line
// and, after applying the outcome, starts the run with crit.
SearchSetup InitRecherche(const SearchSetupInput& in, SearchFieldLogic& logic);

} // namespace mainwin
