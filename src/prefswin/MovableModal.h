#pragma once
// A movable modal window of the preferences: while it is open the program is
// busy (the idle flag is held down and given back when it closes), and only its
// own buttons end it: every other close request is refused with one beep.
#include "core/MvWindow.h"

class QCloseEvent;

namespace prefswin {

class MovableModalDialog : public MvDialog {
public:
    using MvDialog::MvDialog;
    ~MovableModalDialog() override;

    bool DrapMovableModal = false;
    bool DrapMenuTemp = false;

protected:
    // The opening's first step: remembers the idle flag and clears it.
    void holdMenus();
    // The window's own buttons end it this way.
    void closeByButton();
    // For closeEvent: false (and the event ignored, one beep) while the window
    // may only be left through its buttons; else the idle flag is given back.
    bool allowClose(QCloseEvent* e);

private:
    bool m_holdsMenuFlag = false;
};

} // namespace prefswin
