#pragma once
// The agenda's entry points for the rest of the program: the main window's
// load job and ports, the trash and the card window.
#include <QDateTime>
#include <QString>

#include <functional>

namespace mainwin {
class WinMain;
}

namespace agenda {

// Binds the Window menu's notes item and the main window's notes and events
// ports.
void Attach(mainwin::WinMain& w);

// The modal date picker: initial day, close when a day is clicked, left, top;
// an invalid date when cancelled.
using DatePicker = std::function<QDateTime(const QDateTime& initial, bool closeOnClick, int left, int top)>;

// What the agenda cannot reach by itself, given by the program at start: the
// card window's add-event hook, which becomes AjoutEvntFiche, and the date
// picker of the adding and re-dating steps.
void InstallAgenda(mainwin::WinMain& w, std::function<void(int card)>& CardWindowAddEvent, DatePicker Picker);

// A step of the load job: reads the events file of the database folder into
// the main window's store and tells the user what could not be read.
void LoadEvents(mainwin::WinMain& w, const QString& DossBdD);

// Card Card has left the card table (deleted, moved to the trash): its events
// go, later cards' links move down, the open events list is rebuilt.
void CardRemoved(mainwin::WinMain& w, qint32 Card);

// The card window's add-event button: an event for card Card (-1: a card not
// saved yet, which the card window has asked about), its day picked by the
// user, shown in the events window with its "+" pressed meanwhile.
void AjoutEvntFiche(mainwin::WinMain& w, qint32 Card);

} // namespace agenda
