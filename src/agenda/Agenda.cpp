/*
 * Connects the agenda to the main window and the rest of the program. Attach fills the main
 * window's notes and events ports with lambdas that look up the open window each time they run, so
 * they work whether or not a window exists. InstallAgenda hands the card window its add-event hook
 * and stores the date picker. LoadEvents and CardRemoved change the main window's event store;
 * CardRemoved also rebuilds an open events list.
 */
#include "Agenda.h"

#include "agenda/EventStore.h"
#include "agenda/WinEvnts.h"
#include "agenda/WinNotes.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "core/AppQuit.h"
#include "core/Fncts.h"
#include "mainwin/WinMain.h"
#include "platform/Services.h"

#include <QPointer>
#include <QToolButton>

namespace agenda {

void Attach(mainwin::WinMain& w)
{
    w.notesPort.isOpen = [] { return WinNotes::instance() != nullptr; };
    w.notesPort.show = [] { WinNotes::Afficher(); };
    w.notesPort.close = [] {
        WinNotes* n = WinNotes::instance();
        // Closing counts as done when no notes window is open; otherwise the window's close()
        // decides.
        return !n || n->close();
    };
    AppMenus().bind(QStringLiteral("WinNotesMenu"), [] { WinNotes::Afficher(); });

    // The lambdas keep this pointer to w, so w must outlive the ports and the card window's hook.
    mainwin::WinMain* main = &w;
    w.eventsPort.isOpen = [] { return WinEvnts::instance() != nullptr; };
    w.eventsPort.show = [main] { WinEvnts::Afficher(*main); };
    w.eventsPort.FaireListeEvnts = [](bool scroll) {
        if (WinEvnts* e = WinEvnts::instance())
            e->FaireListeEvnts(scroll);
    };
    w.eventsPort.focus = [] {
        if (WinEvnts* e = WinEvnts::instance())
            e->ParkFocus();
    };
    w.eventsPort.close = [] {
        WinEvnts* e = WinEvnts::instance();
        return !e || e->close();
    };
}

void InstallAgenda(mainwin::WinMain& w, std::function<void(int card)>& CardWindowAddEvent, DatePicker Picker)
{
    Fncts::WatchAppQuit();
    mainwin::WinMain* main = &w;
    CardWindowAddEvent = [main](int card) { AjoutEvntFiche(*main, card); };
    PickDate = std::move(Picker);
}

void AjoutEvntFiche(mainwin::WinMain& w, qint32 Card)
{
    // QPointer becomes null if the window is destroyed while AjoutEvnt runs, so the "+" button is
    // only reset on a window that still exists.
    QPointer<WinEvnts> e = WinEvnts::Afficher(w);
    e->SegButtAddEvnt()->setChecked(true);
    e->AjoutEvnt(Card, true);
    if (e)
        e->SegButtAddEvnt()->setChecked(false);
}

void LoadEvents(mainwin::WinMain& w, const QString& DossBdD)
{
    const EventsReadReport r = w.Evnts.LireEvnts(DossBdD, w.T, platform::Clock::instance().now());
    const QString text = ReadReportText(r);
    if (!text.isEmpty())
        w.PostRequest(1, 1, text, Localisation::Btn_Ok());
}

void CardRemoved(mainwin::WinMain& w, qint32 Card)
{
    w.Evnts.SuppFiche(Card);
    // The port's isOpen may be unset, so it is tested before it is called.
    if (w.eventsPort.isOpen && w.eventsPort.isOpen())
        w.eventsPort.FaireListeEvnts(false);
}

} // namespace agenda
