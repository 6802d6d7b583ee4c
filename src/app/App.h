#pragma once
// The application object: lives for the whole run, carries the preferences and
// run-time state (AppProperties), the menus, the outgoing e-mail queue, and the
// enabling of menus and buttons that follows the program's idle flag.
#include "prefs/AppProperties.h"

#include <QApplication>
#include <QList>
#include <QStringList>
#include <memory>

class MenuBar1;

// Carries the request that every open window set its buttons and fields from
// the idle flag again. There is one, with or without an App, so that the
// windows follow it under a plain QApplication as in the program.
class WindowsEnabling : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void enableButtonsRequested(bool Flag);
};
WindowsEnabling& AppEnabling();
// Every open window's buttons and fields, and the menus, follow the idle flag
// (what App::EnableMenuBoutons does, also when no App exists).
void EnableAllWindows(bool Flag);

class App : public QApplication, public AppProperties {
    Q_OBJECT
public:
    App(int& argc, char** argv);
    ~App() override;

    // The one application object; nullptr before it exists (and in tests
    // that run without one).
    static App* instance();

    // UTF-8 for every file, no locale for comparisons; before any file is read.
    void Event_Opening();

    MenuBar1& menuBar1();

    // Applies the idle flag (and each window's state) to every open window's
    // buttons and fields. Windows connect to AppEnabling(), whose requests
    // enableButtonsRequested repeats.
    void EnableMenuBoutons(bool Flag);

Q_SIGNALS:
    void enableButtonsRequested(bool Flag);

private:
    std::unique_ptr<MenuBar1> m_menus;
};

// The program's App, or a process-wide stand-in holding the same properties
// when no App exists (tests of windows that run under a plain QApplication).
AppProperties& AppProps();
// The program's menus (the App's, or a stand-in without one).
MenuBar1& AppMenus();
