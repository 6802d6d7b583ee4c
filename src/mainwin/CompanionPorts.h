#pragma once
// How the main window reaches its companion windows (card editor, revenue
// table, events). Until a window exists its port answers that it is closed and
// refuses to open with one beep; the window installs a real port when it does.
#include <functional>

namespace mainwin {

// How the batch run's close of the card window went.
struct BatchCardClose {
    bool keepsCard = false; // the window keeps its card: the run stops there
    // The card was let go of unwritten, as its file holds it: the write of
    // its file failed, with this system error number.
    bool unwritten = false;
    int error = 0;
};

struct CardEditorPort {
    std::function<bool()> isOpen;                         // card window shown
    std::function<void()> show;                           // create/fill with NoFiche, or bring to front
    std::function<bool(bool ask, bool selectRow)> FermFiche; // true: keeps its card
    std::function<void(bool reset, bool show)> InitFiche;
    std::function<bool()> close;                          // true when it closed
    std::function<void()> enableButtons;                  // its buttons follow the idle flag
    // FermFiche(false, true) for the batch run, which goes on unattended: a
    // card the user left as the run showed it whose file refuses the write is
    // let go of without a box (the window's own corrections dropped), for the
    // run to name it.
    std::function<BatchCardClose()> closeForBatch = [] { return BatchCardClose{}; };
};

struct RevenuePort {
    std::function<bool()> isOpen;
    std::function<void()> show;
    std::function<void(bool reset, bool show)> FaireListeChiAff;
    std::function<bool()> close;
    // Saves the table shown before a road leaves its card or changes the
    // cards. True: the road goes on; false: the user went back to the table.
    std::function<bool()> saveBeforeGoingOn;
};

struct EventsPort {
    std::function<bool()> isOpen;
    std::function<void()> show;
    std::function<void(bool scrollToToday)> FaireListeEvnts;
    std::function<void()> focus;
    std::function<bool()> close;                          // true when it closed
};

struct NotesPort {
    std::function<bool()> isOpen;
    std::function<void()> show;
    std::function<bool()> close; // false: its text could not be saved, it stays open
};

// The trash: the list's delete buttons and keys, and the deleted-cards window
// that the shut-down closes before the preferences are written.
struct TrashPort {
    std::function<void(bool deleteCards)> SuppLignCP;     // false: rows leave the list only
    std::function<bool()> close;                          // true when it closed (or was not open)
};

// The batch run over the selected cards, the e-mail copy button and the
// remembered e-mail. Until the mail subsystem installs itself the buttons beep.
struct BatchPort {
    std::function<void()> togglePressed;  // the batch toggle was clicked
    std::function<void()> copyEmails;     // the "@" button was pressed
    std::function<bool()> escape;         // Escape in the main window; true when it stopped a run
    std::function<void(bool read)> FaireMemEmail;
};

} // namespace mainwin
