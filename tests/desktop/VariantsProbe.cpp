// The revenue window or the card window (second argument "card") on a real
// display, for the desktop test of the right-click menus: the keys and the
// message boxes are the real ones, only the opening of a file in an editor is
// recorded instead of done. Every 50 ms the probe writes what a script driving
// the mouse needs to the file given as first argument: where the controls, the
// open menu's entries and the open box's buttons are on the screen, and what
// the clicks did.
#include "../editor/CardWindowFixture.h"
#include "../revenue/RevenueSession.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QSaveFile>
#include <QTimer>

namespace {

QString centre(const QWidget* w, const QRect& r)
{
    const QPoint p = w->mapToGlobal(r.center());
    return QStringLiteral("%1 %2").arg(p.x()).arg(p.y());
}

// The lines of the window: its controls and what their clicks changed.
QStringList revenueLines(const revenuetest::Session& s)
{
    QStringList lines;
    revenue::WinChiAff* w = revenue::WinChiAff::instance();
    if (!w || !w->isVisible())
        return lines;
    for (const char* name : {"PushButtAddCol", "PushButtRevelFich"})
        if (auto* b = w->findChild<QAbstractButton*>(QLatin1String(name)))
            lines << QStringLiteral("button %1 %2").arg(QLatin1String(name), centre(b, b->rect()));
    lines << QStringLiteral("columns %1").arg(w->findChild<platform::ListBox*>()->columnCount());
    lines << QStringLiteral("opened ") + s.platform->desktop.openedFiles.join(QLatin1Char('|'));
    return lines;
}

// The first person's birth-date cell, as a control, and its text.
QStringList cardLines()
{
    QStringList lines;
    editor::WinFiche* w = editor::WinFiche::instance();
    QWidget* slot = w && w->isVisible() ? w->findChild<QWidget*>(QStringLiteral("ListboxPers")) : nullptr;
    auto* list = slot ? slot->findChild<platform::ListBox*>() : nullptr;
    if (!list)
        return lines;
    const QRect cell = list->visualRect(list->model()->index(0, 6));
    lines << QStringLiteral("button BirthDate %1").arg(centre(list->viewport(), cell));
    lines << QStringLiteral("birthdate ") + list->cellText(0, 6);
    return lines;
}

QString state(const QStringList& windowLines)
{
    if (windowLines.isEmpty())
        return QStringLiteral("waiting\n");
    QStringList lines{QStringLiteral("ready")};
    lines += windowLines;
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        for (QAction* a : menu->actions())
            lines << QStringLiteral("menu %1 | %2")
                         .arg(centre(menu, menu->actionGeometry(a)), a->text().section(QLatin1Char('\t'), 0, 0));
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(top) && top->isVisible())
            for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
                if (b->isVisible())
                    lines << QStringLiteral("box %1 | %2").arg(centre(b, b->rect()), b->text());
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const bool card = argc > 2 && qstrcmp(argv[2], "card") == 0;
    std::function<QStringList()> lines;
    std::unique_ptr<revenuetest::Session> revenueSession;
    std::unique_ptr<cardwin_test::Session> cardSession;
    QWidget* w = nullptr;
    if (card) {
        cardSession = std::make_unique<cardwin_test::Session>();
        if (!cardSession->start(true))
            return 2;
        w = cardSession->openByDoubleClick(QStringLiteral("Durand & Fils"));
        lines = cardLines;
    } else {
        revenueSession = std::make_unique<revenuetest::Session>();
        revenuetest::Session& s = *revenueSession;
        QDir().mkpath(s.db + QStringLiteral("/@@_ChiAff"));
        QFile file(s.revenueFile(QStringLiteral("Alpha")));
        if (!file.open(QIODevice::WriteOnly))
            return 2;
        file.close();
        w = s.open(0);
        lines = [&s] { return revenueLines(s); };
    }
    if (!w)
        return 2;
    platform::Keys::setInstance(nullptr);
    platform::Dialogs::setInstance(nullptr);
    w->move(200, 150);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        QSaveFile f(out);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(state(lines()).toUtf8());
            f.commit();
        }
    });
    tick.start(50);
    return app.exec();
}
