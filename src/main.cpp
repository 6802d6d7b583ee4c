#include <QApplication>
#include <QIcon>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Merovant"));
    QApplication::setOrganizationDomain(QStringLiteral("pelbex.fr"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/Merovant_Icon.png")));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Merovant"));
    w.resize(900, 600);
    w.show();
    return app.exec();
}
