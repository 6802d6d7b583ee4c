#pragma once
// The copy buttons "⧉" beside the establishment and person lists: the selected
// rows of one list, or of both, onto the clipboard as address blocks or, with
// Alt, as tab-separated lines that the "+" button of another card can paste.
namespace editor {

class LignEts;
class LignPers;

// Puts the selected rows on the clipboard ("Bip"), or beeps and leaves the
// clipboard as it was when a requested list gives no text. Tabul: one
// tab-separated line per row; PremCol: the first column (and, tab-separated,
// the last one) is copied too.
void ActCopiEtsPers(const LignEts& Ets, const LignPers& Pers, bool DrapCopiEts, bool DrapCopiPers, bool DrapTabul,
                    bool DrapPremCol);

// The two buttons: Shift copies both lists, Alt the tab-separated form, Ctrl
// leaves the first column out; the keys are read as the press is handled.
void PushButtCopiEts_Pressed(const LignEts& Ets, const LignPers& Pers);
void PushButtCopiPers_Pressed(const LignEts& Ets, const LignPers& Pers);

} // namespace editor
