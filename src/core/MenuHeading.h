#pragma once
// A heading line at the top of a group of menu items.
#include <QString>

class QMenu;
class QAction;

namespace Fncts {

// Adds Text to menu as a heading: bold, not choosable. Unlike a menu section,
// whose bold text some styles measure in the plain font and so clip, the
// heading is measured in the font it is drawn with.
QAction* AddMenuHeading(QMenu* menu, const QString& Text);

} // namespace Fncts
