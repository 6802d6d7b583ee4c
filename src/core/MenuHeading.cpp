/*
 * Adds a disabled, bold action to a menu so that it reads as a heading.
 */
#include "MenuHeading.h"

#include <QAction>
#include <QMenu>

namespace Fncts {

QAction* AddMenuHeading(QMenu* menu, const QString& Text)
{
    QAction* heading = menu->addAction(Text);
    heading->setEnabled(false);
    // Starts from the menu's own font so that size and family match the other items.
    QFont bold = menu->font();
    bold.setBold(true);
    heading->setFont(bold);
    return heading;
}

} // namespace Fncts
