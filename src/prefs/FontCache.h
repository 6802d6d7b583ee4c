#pragma once
// The list-font tables (Fncts::TabFontNoms, TabFontTailles, TabFontHauts) and
// the cache "FontsList Prefs.txt" of the installed fonts classified by width.
//
// Every entry of TabFontNoms is a class marker followed by a font name; entry 0
// is always the default interface font, "System":
//   "⌸" digits, punctuation, small and capital letters all measure alike
//   "⍠" digits and punctuation alike, letters not
//   "⌻" digits alike, punctuation not
//   "⍯" digits differ (proportional), or not measured
#include <QString>
#include <QStringList>

namespace Fncts {

// Where fonts come from and how wide a text is: the real one asks Qt, tests
// install a fake.
class FontMeasurer {
public:
    virtual ~FontMeasurer() = default;
    // The installed font families, in the platform's order.
    virtual QStringList installedFonts() const = 0;
    // Width of Text in the font named FontName ("System": the default interface
    // font) at PointSize.
    virtual double textWidth(const QString& FontName, int PointSize, const QString& Text) const = 0;
};

// No ownership is taken; nullptr restores the Qt measurer.
void SetFontMeasurer(FontMeasurer* measurer);
FontMeasurer& CurrentFontMeasurer();

inline const QString kFontCacheFileName = QStringLiteral("FontsList Prefs.txt");

// CetInd 0 (start-up): fills the size and height tables and the font list from
// the cache file, "System" first; returns the index of the first entry named
// FontNom, 0 when none.
// CetInd 1 (shut-down): writes the cache file when the font list differs from
// what was read; returns 0.
// CetInd 2 (refresh): measures every installed font and rebuilds the font list;
// returns the index of the last entry named FontNom, 0 when none.
// Any other CetInd: internal-error box, nothing changes, 0.
int CreerTabFonts(const QString& FontNom, int CetInd);

// True when FontNom (letter case ignored) is an installed font.
bool IsFontExist(const QString& FontNom);

// The width class of a font: one of the four markers.
QChar FontClassMarker(const QString& FontName);

// Forgets the cache text remembered by the start-up read (tests, restarts).
void ResetFontCache();

} // namespace Fncts
