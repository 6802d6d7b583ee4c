/*
 * The notes window: one plain-text area holding the notes file of the database folder that was
 * current when the window opened. Opening places the window from the saved rectangle, reads the
 * notes with LireNotes and keeps the folder, the read text and whether the file was unreadable.
 * Closing compares the area's text with what was shown and read, and writes it through SauvNotes
 * to that same folder. A module pointer holds the open window, so Afficher brings it forward
 * instead of building a second one. Editing follows the application's menu flag.
 */
#include "WinNotes.h"

#include "agenda/NotesFile.h"
#include "agenda/SettingsTexts.h"
#include "agenda/WindowRect.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "cards/TextFiles.h"
#include "core/AppQuit.h"
#include "core/Fncts.h"
#include "mainwin/WinMain.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace agenda {

namespace {
// The open window, if any; QPointer turns null by itself when the window is destroyed, besides the
// explicit clears on close and in the destructor.
QPointer<WinNotes> g_notes;

// Beeps once, then shows a dialog with only an OK button.
void tell(QWidget* parent, const QString& message, const QString& explanation)
{
    Fncts::BeepNbT(1);
    Fncts::MyDialogBox(message, explanation, Localisation::Btn_Ok(), QString(), QString(), 1, parent);
}
} // namespace

WinNotes::WinNotes()
{
    Fncts::WatchAppQuit();
    setObjectName(QStringLiteral("WinNotes"));
    // An accepted close deletes the window, so the next Afficher builds a new one and reads the
    // file again.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Localisation::WinNotes_Title());
    setMenuBar(AppMenus().build(this));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("WinNotesCentral"));
    setCentralWidget(central);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(20, 20, 20, 20);
    m_text = new QPlainTextEdit(central);
    m_text->setObjectName(QStringLiteral("TextAreaNotes"));
    m_text->setTabChangesFocus(false);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = m_text->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    m_text->setPalette(pal);
    v->addWidget(m_text);
    setMinimumSize(kDesignWidth, kDesignHeight);
    setMaximumSize(32000, 32000);
    resize(kDesignWidth, kDesignHeight);
    // App-wide enabling requests reach EnableButtons, which only looks at the menu flag.
    connect(&AppEnabling(), &WindowsEnabling::enableButtonsRequested, this, &WinNotes::EnableButtons);
    g_notes = this;
}

WinNotes::~WinNotes()
{
    if (g_notes == this)
        g_notes = nullptr;
}

WinNotes* WinNotes::instance() { return g_notes; }

WinNotes* WinNotes::Afficher()
{
    WinNotes* w = g_notes;
    if (!w)
        w = new WinNotes;
    ShowInFront(w);
    return w;
}

void WinNotes::Opening()
{
    AppProperties& app = AppProps();
    const QSize minimum(kDesignWidth, kDesignHeight);
    // The rectangle holds left, top, width and height, in that order, as setGeometry takes them
    // below.
    app.WnotesCoord = CheckedRect(app.WnotesCoord, minimum, FirstScreenSize(), {300, 60, 400, 300});
    const auto& r = app.WnotesCoord;
    setGeometry(r[0], r[1], r[2], r[3]);
    // The flag stays true while the window is open; a close that stores the rectangle clears it.
    app.DpWinNotes = true;

    m_dossBdD = app.DossBdD;
    const NotesRead read = LireNotes(m_dossBdD);
    m_ancTexte = read.AncTexte;
    m_unreadable = read.unreadable;
    if (read.found)
        m_text->setPlainText(read.shown);
    // Taken from the widget after loading, so it is exactly the text shown, even when no file was
    // found and the area stays empty.
    m_shown = m_text->toPlainText();
    m_text->setFocus();
    EnableButtons(false);
    if (m_unreadable)
        tell(this, QStringLiteral("Le fichier des notes n'a pas pu être lu : il ne sera pas remplacé."),
             QDir(QDir(m_dossBdD).filePath(cards::kSsDossSettings)).filePath(kFichNotes));
}

void WinNotes::Activated(bool NoDialogWindow)
{
    if (NoDialogWindow)
        AppProps().NomFenetrFront = QStringLiteral("WinNotes");
}

void WinNotes::EnableButtons(bool)
{
    // The flag argument is ignored; the text area is enabled only while the menus are.
    m_text->setEnabled(Fncts::DrapMenu);
}

void WinNotes::closeEvent(QCloseEvent* e)
{
    if (Event_CancelClosing(Fncts::AppQuitting())) {
        // An ignored close event leaves the window open and still registered in g_notes.
        e->ignore();
        return;
    }
    e->accept();
    // Gone for the rest of the program from now on, though deleted later.
    if (g_notes == this)
        g_notes = nullptr;
}

bool WinNotes::Event_CancelClosing(bool appQuitting)
{
    AppProperties& app = AppProps();
    if (appQuitting) {
        auto* main = mainwin::WinMain::instance();
        // During a quit, closing can be put off until the quit's save is done; the quit timer is
        // passed only when the main window exists.
        if (Fncts::CancelCloseUntilQuitSaved(app.DrapOkQuit, main ? &main->TimerQuit : nullptr))
            return true;
    }
    // Outside a quit, closing is refused with a beep while the menus are disabled.
    if (!appQuitting && !Fncts::DrapMenu) {
        Fncts::BeepNbT(1);
        return true;
    }

    // The text goes back where it was read from, even when the database
    // folder was changed meanwhile: the new folder's notes stay as they are.
    const QString text = m_text->toPlainText();
    if (NotesChanged(text, m_shown, m_ancTexte)) {
        QString cause;
        if (m_unreadable) {
            Fncts::BeepNbT(1);
            // An unreadable file is never overwritten; the user may go back to the text, which
            // cancels the close.
            if (BackToUnsavedText(this,
                                  QStringLiteral("Le fichier des notes n'a pas pu être lu à l'ouverture : il n'est "
                                                 "pas remplacé par votre texte."),
                                  QStringLiteral("Copiez votre texte ailleurs avant de fermer sans enregistrer.")))
                return true;
        } else if (!SauvNotes(m_dossBdD, text, &cause)) {
            if (BackToUnsavedText(this, QStringLiteral("Les notes n'ont pas pu être enregistrées."), cause))
                return true;
        } else {
            // The baselines follow the saved text, so later comparisons see no change.
            m_ancTexte = NotesText(text);
            m_shown = text;
        }
    }

    // When the quit has already been cleared by DrapOkQuit, the stored rectangle and the open flag
    // are left untouched.
    if (!appQuitting || !app.DrapOkQuit) {
        app.WnotesCoord = NormalRect(this);
        app.DpWinNotes = false;
    }
    Fncts::WAcrashWinClose(this);
    return false;
}

} // namespace agenda
