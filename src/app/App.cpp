#include "App.h"

#include "app/MenuBar1.h"
#include "core/Flags.h"
#include "core/SoundsT.h"

namespace {
App* g_app = nullptr;
} // namespace

App::App(int& argc, char** argv) : QApplication(argc, argv), m_menus(std::make_unique<MenuBar1>())
{
    g_app = this;
    setApplicationName(QStringLiteral("Merovant"));
    setOrganizationName(QStringLiteral("Pelbex"));
    setOrganizationDomain(QStringLiteral("pelbex.fr"));
    connect(&AppEnabling(), &WindowsEnabling::enableButtonsRequested, this, &App::enableButtonsRequested);
}

App::~App()
{
    // Sounds hold audio objects that must go while Qt still stands: left to
    // the exit handlers they crash the program after the application is gone.
    Fncts::ResetSounds();
    g_app = nullptr;
}

App* App::instance() { return g_app; }

void App::Event_Opening()
{
    Fncts::DefAppEncod = QStringLiteral("UTF-8");
    DrapEventEnCours = false;
}

MenuBar1& App::menuBar1() { return *m_menus; }

void App::EnableMenuBoutons(bool Flag)
{
    EnableAllWindows(Flag);
}

WindowsEnabling& AppEnabling()
{
    static WindowsEnabling hub;
    return hub;
}

void EnableAllWindows(bool Flag)
{
    Q_EMIT AppEnabling().enableButtonsRequested(Flag);
}

AppProperties& AppProps()
{
    if (App* a = App::instance())
        return *a;
    static AppProperties standIn;
    return standIn;
}

MenuBar1& AppMenus()
{
    if (App* a = App::instance())
        return a->menuBar1();
    static MenuBar1 standIn;
    return standIn;
}
