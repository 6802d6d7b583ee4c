#pragma once
// The agenda's entry points for the rest of the program: the main window's
// load job and ports, the trash and the card window.
#include <QString>

namespace mainwin {
class WinMain;
}

namespace agenda {

// Binds the Window menu's notes item and the main window's notes port.
void Attach(mainwin::WinMain& w);

// A step of the load job: reads the events file of the database folder into
// the main window's store and tells the user what could not be read.
void LoadEvents(mainwin::WinMain& w, const QString& DossBdD);

// Card Card has left the card table (deleted, moved to the trash): its events
// go, later cards' links move down, the open events list is rebuilt.
void CardRemoved(mainwin::WinMain& w, qint32 Card);

// The card window's add-event button: an event for card Card (-1: a card not
// saved yet, which is asked about first), its day picked by the user, shown
// in the events window.
void AjoutEvntFiche(mainwin::WinMain& w, qint32 Card);

} // namespace agenda
