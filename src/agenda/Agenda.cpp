#include "Agenda.h"

#include "agenda/EventStore.h"
#include "agenda/WinEvnts.h"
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

    mainwin::WinMain* main = &w;
    w.eventsPort.isOpen = [] { return WinEvnts::instance() != nullptr; };
    w.eventsPort.show = [main] { WinEvnts::Afficher(*main); };
    w.eventsPort.FaireListeEvnts = [](bool scroll) {
        if (WinEvnts* e = WinEvnts::instance())
            e->FaireListeEvnts(scroll);
    };
    w.eventsPort.focus = [] {
        if (WinEvnts* e = WinEvnts::instance())
            e->setFocus();
    };
    w.eventsPort.close = [] {
        WinEvnts* e = WinEvnts::instance();
        return !e || e->close();
    };
}

void AjoutEvntFiche(mainwin::WinMain& w, qint32 Card)
{
    if (Card == -1) {
        Fncts::BeepNbT(1);
        if (Fncts::MyDialogBox(Localisation::Txt_EvntNonLieA(), QString(), Localisation::Btn_Cont(),
                               Localisation::Btn_Annuler(), QString(), 0, nullptr) != 1)
            return;
    }
    WinEvnts* e = WinEvnts::Afficher(w);
    e->AjoutEvnt(Card, true);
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
