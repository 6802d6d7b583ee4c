#include "Agenda.h"

#include "agenda/EventStore.h"
#include "agenda/WinNotes.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "core/Fncts.h"
#include "mainwin/WinMain.h"
#include "platform/Services.h"

namespace agenda {

void Attach(mainwin::WinMain& w)
{
    w.notesPort.isOpen = [] { return WinNotes::instance() != nullptr; };
    w.notesPort.show = [] { WinNotes::Afficher(); };
    w.notesPort.close = [] {
        WinNotes* n = WinNotes::instance();
        return !n || n->close();
    };
    AppMenus().bind(QStringLiteral("WinNotesMenu"), [] { WinNotes::Afficher(); });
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
    if (w.eventsPort.isOpen && w.eventsPort.isOpen())
        w.eventsPort.FaireListeEvnts(false);
}

} // namespace agenda
