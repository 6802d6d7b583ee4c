/*
 * Puts the shared program-wide flags, texts and font tables back to their start-up values.
 */
#include "Flags.h"

namespace Fncts {

void ResetFlags()
{
    DrapMenu = false;
    DrapDiagBox = false;
    ArretUrg = false;
    AinitProg = false;
    AffHelpTag = false;
    AlertVerAjour = false;
    // An empty DefAppEncod marks the application as not yet opened again.
    DefAppEncod.clear();
    DossierPref.clear();
    TexteVerMaJ.clear();
    TabFontNoms.clear();
    TabFontTailles.clear();
    TabFontHauts.clear();
}

} // namespace Fncts
