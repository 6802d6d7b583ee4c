#include "app/App.h"
#include "editor/WinFiche.h"
#include "mainwin/WinMain.h"

#include <QIcon>

int main(int argc, char** argv)
{
    App app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/Merovant_Icon.png")));
    app.Event_Opening();
    mainwin::WinMain w;
    editor::InstallCardWindow(w);
    w.show();
    return app.exec();
}
