#pragma once
// The notes window: one free text for the whole database, read from
// "@@_Settings/Notes.txt" when the window opens and written back when it
// closes, only when the user changed the text. A text that cannot be written
// is told with its cause; the user goes back to it or closes without saving.
#include "core/MvWindow.h"

#include <QPointer>

class QPlainTextEdit;

namespace agenda {

class WinNotes : public MvDocWindow {
    Q_OBJECT
public:
    WinNotes();
    ~WinNotes() override;

    // The open notes window, nullptr when there is none.
    static WinNotes* instance();
    // Opens the window (reading the notes) or brings the open one forward.
    static WinNotes* Afficher();

    QPlainTextEdit* TextAreaNotes() const { return m_text; }
    QString AncTexte() const { return m_ancTexte; }

    // A close as the window's close box asks it. True keeps the window open.
    bool Event_CancelClosing(bool appQuitting);

    static constexpr int kDesignWidth = 300;
    static constexpr int kDesignHeight = 200;

public Q_SLOTS:
    void EnableButtons(bool flag);

protected:
    void Opening() override;
    void Activated(bool NoDialogWindow) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QPlainTextEdit* m_text = nullptr;
    QString m_ancTexte;
    QString m_shown;         // the text the window showed when it opened
    QString m_dossBdD;       // the database folder the notes were read from
    bool m_unreadable = false;
};

} // namespace agenda
