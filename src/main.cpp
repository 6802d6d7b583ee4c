#include "app/App.h"
#include "core/QtTranslations.h"
#include "mainwin/SingleCopy.h"
#include "mainwin/WinMain.h"

#include <QIcon>

int main(int argc, char** argv)
{
    App app(argc, argv);
    Fncts::InstallQtTranslations(app);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/Merovant_Icon.png")));
    app.Event_Opening();
    // A second copy says so before it builds any window of its own.
    if (mainwin::RefuseSecondCopy())
        return 0;
    mainwin::WinMain w;
    w.show();
    return app.exec();
}
