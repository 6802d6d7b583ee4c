// The real program, quitted by itself once it is idle: from the menu
// ("menu") or from the main window's close box ("close"), as the first
// argument says. Its exit status is the program's, static destruction
// included. Dialogs are answered "closed" so that a first start does not wait.
#include "app/MenuBar1.h"
#include "app/App.h"
#include "core/Flags.h"
#include "program/ProgramMain.h"
#include "mainwin/WinMain.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const bool viaMenu = argc > 1 && std::strcmp(argv[1], "menu") == 0;
    platform::ScriptedDialogs dialogs;
    return program::RunProgram(argc, argv, [&](mainwin::WinMain& w) {
        platform::Dialogs::setInstance(&dialogs);
        auto* poll = new QTimer(&w);
        int waited = 0;
        QObject::connect(poll, &QTimer::timeout, &w, [&w, poll, viaMenu, waited]() mutable {
            waited += 50;
            if (waited > 60000) {
                std::fprintf(stderr, "the program never became idle\n");
                std::_Exit(3);
            }
            // The About box of a first start is closed as a user would.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top != &w && top->isVisible() && top->isWindow())
                    top->close();
            if (!Fncts::DrapMenu || !Fncts::AinitProg)
                return;
            poll->stop();
            if (viaMenu)
                AppMenus().action(QStringLiteral("FichierQuitter"))->trigger();
            else
                w.close();
        });
        poll->start(50);
    });
}
