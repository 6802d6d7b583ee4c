/*
 * Sets a flag while the application's Quit event passes through an event filter, so a window's
 * close handler can tell a whole-application quit from its own close.
 */
#include "AppQuit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace Fncts {

namespace {
bool g_appQuitting = false;

class QuitWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == QCoreApplication::instance() && e->type() == QEvent::Quit) {
            g_appQuitting = true;
            // Cleared on the next pass of the event loop. Returning false lets the Quit event
            // still reach the application.
            QTimer::singleShot(0, [] { g_appQuitting = false; });
        }
        return false;
    }
};
} // namespace

void WatchAppQuit()
{
    static QuitWatcher* watcher = nullptr;
    if (!watcher && QCoreApplication::instance()) {
        watcher = new QuitWatcher(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watcher);
    }
}

bool AppQuitting() { return g_appQuitting; }

} // namespace Fncts
