/*
 * Wires the exchange code into the main window: the File menu items, the run functions of the two
 * import threads and the web-site import hook. The three hosts made here adapt the window to the
 * callback structs the imports take. Each captures the window by reference, so the window must
 * outlive every run. A worker's task and fields pass through the window's ThrPt1, ThrPt2 and
 * ThrPn1, set by startWorker and read back when the run begins.
 */
#include "ExchangeInstall.h"

#include "ContactsImport.h"
#include "ImportStart.h"
#include "ListExport.h"
#include "ListImport.h"
#include "SitesWeb.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "brands/WinMarques.h"
#include "core/Flags.h"
#include "core/Localisation.h"
#include "editor/CardListSlot.h"
#include "editor/WinFiche.h"
#include "mainwin/WinMain.h"
#include "platform/CoopThread.h"
#include "platform/SegmentedButton.h"
#include "platform/Services.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace exchange {

namespace {

ImportHost workerHost(mainwin::WinMain& w)
{
    ImportHost h;
    // Both questions and follow-ups reach the window only as requests posted through PostRequest.
    h.ask = [&w](int pn1, const QString& message, const QString& captions) {
        return w.PostRequest(1, pn1, message, captions);
    };
    h.finish = [&w](const QString& followUp, int pn1) { w.PostRequest(5, pn1, followUp, QString()); };
    h.altDown = [] {
        bool alt = false;
        // The Alt key state is read on the user-interface thread through callOnUi and handed back
        // in alt.
        platform::CoopThread::callOnUi([&alt] { alt = platform::Keys::instance().alt(); });
        return alt;
    };
    h.busy = [&w] { return w.ProcessEnCours; };
    return h;
}

// Rank and type segments are taken once, when the host is made at the menu click.
ImportStartHost startHost(mainwin::WinMain& w)
{
    ImportStartHost h;
    h.dossBdD = AppProps().DossBdD;
    h.rankRow = w.PopMenuChRang()->currentText();
    h.typeCount = int(AppProps().DiffTypes.size());
    for (int i = 0; i < w.typeSegmentCount(); ++i) {
        h.typeCaptions << w.typeSegmentCaption(i);
        h.typeSelected << w.typeSegmentSelected(i);
    }
    h.parent = &w;
    h.selectBrands = [](const QString& current) { return brands::SelectMarques(current); };
    // Clearing DrapMenu here makes the list-import menu item ignore clicks while the run is busy.
    h.setBusy = [&w] {
        w.PushButtFiltr()->setText(Localisation::Btn_Arreter());
        w.ProcessEnCours = true;
        Fncts::DrapMenu = false;
        if (App* a = App::instance())
            a->EnableMenuBoutons(true);
        else
            w.EnableButtons(true);
        w.ProgWheelListe()->show();
    };
    // Sets ThrPn1 to 0 and the task and fields before starting the chosen thread, which reads them
    // when its run begins.
    h.startWorker = [&w](bool contacts, const QString& task, const QString& fields) {
        w.ThrPt1 = task;
        w.ThrPt2 = fields;
        w.ThrPn1 = 0;
        (contacts ? w.ThreadImpContacts : w.ThreadImpListe).start();
    };
    return h;
}

// The card window as the web-site import serves it: the card shown keeps its
// site in the window's field until the window saves it.
SitesWebEditor openCardSite(mainwin::WinMain& w)
{
    SitesWebEditor ed;
    // Open only when isOpen is set and returns true; otherwise the editor stays empty.
    ed.open = w.editorPort.isOpen && w.editorPort.isOpen();
    editor::WinFiche* card = ed.open ? editor::WinFiche::instance() : nullptr;
    if (!card)
        return ed;
    const editor::CardListAccess& ets = card->ListboxEts()->list();
    // The name comes from the first cell of the first establishment row, when there is one.
    if (ets.rowCount() > 0)
        ed.newCardEtsName = ets.cell(0, 0);
    QLineEdit* site = card->TextFieldSiteWeb();
    // These lambdas keep the field pointer and read and write the live field.
    ed.siteField = [site] { return site->text(); };
    ed.setSiteField = [site](const QString& text) { site->setText(text); };
    return ed;
}

} // namespace

void InstallListExchange(mainwin::WinMain& w)
{
    MenuBar1& menus = AppMenus();
    menus.bind(QStringLiteral("FichierExpListe"), [&w] {
        QList<qint32> cards; // the selected cards in list order
        for (const int row : w.listSelection().SelectedRows())
            cards << w.listModel().CardOfRow(row);
        FichierExpListe(w.T, cards, &w);
    });
    menus.bind(QStringLiteral("FichierImpListe"), [&w] {
        if (!Fncts::DrapMenu)
            return;
        ImportStartHost host = startHost(w);
        AvImport(false, host);
    });
    // Never bound on this platform (always disabled); kept for a platform
    // whose address book has groups.
    menus.bind(QStringLiteral("FichierImpContacts"), [] { FichierImpContacts_Action(); });
    menus.bind(QStringLiteral("FichierImpSitesWeb"), [] { FichierImpSitesWeb_Action(); });

    w.ThreadImpListe_Run = [&w] {
        const QString fields = w.ThrPt2;
        ThreadImpListe_Body(w.T, AppProps(), fields, workerHost(w));
    };
    // The book is opened per run and freed when the run returns.
    w.ThreadImpContacts_Run = [&w] {
        const QString task = w.ThrPt1, fields = w.ThrPt2;
        const int pn1 = w.ThrPn1;
        const std::unique_ptr<AddressBook> book = OpenAddressBook();
        ThreadImpContacts_Body(w.T, AppProps(), task, fields, pn1, *book, workerHost(w));
    };
    // The card window's state is taken fresh on every call.
    w.ImpSitesWeb = [&w](int n, const QString& text) {
        ImpSitesWeb(w.T, AppProps().DossBdD, n, text, openCardSite(w));
    };
}

} // namespace exchange
