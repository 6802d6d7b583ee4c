#include "ProgramMain.h"

#include "agenda/Agenda.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "core/QtTranslations.h"
#include "mainwin/SingleCopy.h"
#include "editor/WinCalend.h"
#include "editor/WinFiche.h"
#include "mail/BatchRun.h"
#include "exchange/ExchangeInstall.h"
#include "mainwin/WinMain.h"
#include "prefswin/WinPrefs.h"
#include "revenue/WinChiAff.h"
#include "trash/Housekeeping.h"

#include <QIcon>

namespace program {

int RunProgram(int& argc, char** argv, const std::function<void(mainwin::WinMain&)>& shown)
{
    App app(argc, argv);
    if (Fncts::InstallQtTranslations(app))
        app.menuBar1().refreshFrameworkCaptions();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/Merovant_Icon.png")));
    app.Event_Opening();
    // A second copy says so before it builds any window of its own.
    if (mainwin::RefuseSecondCopy())
        return 0;
    int code = 0;
    {
        // The window goes before the application object, and with it every
        // Qt object it owns.
        mainwin::WinMain w;
        // The subsystems' windows reach the main window through its ports.
        editor::InstallCardWindow(w);
        revenue::InstallRevenueWindow(w);
        trash::Install(w);
        prefswin::Install(w);
        mail::InstallBatchRun(w);
        exchange::InstallListExchange(w);
        agenda::InstallAgenda(w, editor::WinFiche::AjoutEvnt,
                              [](const QDateTime& initial, bool closeOnClick, int left, int top) {
                                  return editor::WinCalend::GetDate(initial, closeOnClick, 1, left, top);
                              });
        w.show();
        if (shown)
            shown(w);
        code = app.exec();
    }
    return code;
}

} // namespace program
