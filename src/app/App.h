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
    // buttons and fields. Windows connect to enableButtonsRequested.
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
