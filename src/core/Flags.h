#pragma once
// The program-wide state that windows, workers and shared services coordinate
// through. Read and written directly; the cooperative scheduling means no locks.
#include <QString>
#include <QStringList>

namespace Fncts {

inline bool DrapMenu = false;     // idle: the user may act
inline bool DrapDiagBox = false;  // a shared dialog or chooser is up
inline bool ArretUrg = false;     // stop requested
inline bool AinitProg = false;    // start-up done; search-control handlers act
inline bool AffHelpTag = false;   // tooltips shown
inline bool AlertVerAjour = false;// update check may speak
inline QString DefAppEncod;       // "UTF-8" once the application has opened; empty before
inline QString DossierPref;       // preferences folder; empty: nothing may be written there
inline QString TexteVerMaJ;
inline QStringList TabFontNoms;
inline QStringList TabFontTailles;
inline QStringList TabFontHauts;
// Text comparisons use no locale anywhere in the program: Qt's plain
// case-insensitive comparison stands for "no locale".
inline constexpr Qt::CaseSensitivity AlocaleProg = Qt::CaseInsensitive;

// Puts every variable back to its value at program start (tests, restarts).
void ResetFlags();

} // namespace Fncts
