/*
 * Holds the program's idle flag down while the dialog is open. The flag is given back once, either
 * at an allowed close or else in the destructor.
 */
#include "prefswin/MovableModal.h"

#include "core/Fncts.h"

#include <QCloseEvent>

namespace prefswin {

MovableModalDialog::~MovableModalDialog()
{
    if (m_holdsMenuFlag)
        Fncts::DrapMenu = DrapMenuTemp;
}

void MovableModalDialog::holdMenus()
{
    DrapMovableModal = true;
    // Saved only once, so a second call does not save the false value the first call set.
    if (!m_holdsMenuFlag) {
        DrapMenuTemp = Fncts::DrapMenu;
        m_holdsMenuFlag = true;
    }
    Fncts::DrapMenu = false;
}

void MovableModalDialog::closeByButton()
{
    DrapMovableModal = false;
    if (!close()) // a window never shown has no close event
        MvDialog::reject();
}

bool MovableModalDialog::allowClose(QCloseEvent* e)
{
    if (DrapMovableModal) {
        Fncts::BeepNbT(1);
        e->ignore();
        return false;
    }
    // Cleared so the destructor does not give the flag back a second time.
    if (m_holdsMenuFlag) {
        Fncts::DrapMenu = DrapMenuTemp;
        m_holdsMenuFlag = false;
    }
    return true;
}

} // namespace prefswin
