#pragma once
// The batch run of the main window over the cards selected in its list, one
// card per tick of its batch timer: one e-mail per card sent in lots through
// the e-mail window, or a review that brings every card into the card window
// (and looks up the GPS coordinates of its establishments), with the failure
// log at the end. Beside it, the main window's e-mail copy button (the
// collection and check of the selected cards' addresses) and the remembered
// model e-mail.
//
// Everything runs on the UI thread. No two ticks overlap: each tick arms the
// next one at its very end, and a tick that shows the e-mail window waits in
// its modal loop until the window has closed itself.
#include "mail/MemEmail.h"
#include "platform/Http.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

class QToolButton;
namespace cards {
class CardTable;
}
namespace mainwin {
class WinMain;
}

namespace mail {

class BatchRun : public QObject {
    Q_OBJECT
public:
    explicit BatchRun(mainwin::WinMain& main);
    ~BatchRun() override;
    static BatchRun* instance();

    // ---- Handlers ---------------------------------------------------------------
    // The batch toggle, after a click has toggled it.
    void SegButtBatchEm_Pressed();
    // One tick of the run.
    void TimerBatchEm_Action();
    // Escape in the main window: true when it released a running batch.
    bool Event_KeyDownEscape();
    // The "@" button: Shift inverts the first-line preference, Alt only counts.
    void PushButtCopiEmail_Pressed();
    // Walks the selected cards' addresses (or, with CountOnly, their
    // establishments); true when no invalid address is left to deal with.
    bool VrifCopiEmails(bool Interactive, bool FirstOnly, bool CountOnly);
    // True reads the remembered e-mail, False writes it back when it changed.
    void FaireMemEmail(bool read);

    // ---- Run state --------------------------------------------------------------
    QTimer TimerBatchEm;
    // -1 then the cards left, the next one last; empty when no run is under way.
    QList<qint32> TabNoFichSel;
    bool DrapQuePremLignF = false;
    bool TpDrapEnvEmail = false;
    bool TpDrapRechGps = false;
    bool TpDrapFrcChGpsTt = false;
    bool TpDrapFrcChGpsIg = false;
    bool inTick() const { return m_inTick; }

private:
    QToolButton* toggle() const;
    void firstTick();
    void startTreatment(int n);
    void askModel(int n);
    void modelPath();
    void cardTick(int L);
    // False when the run must stop at card C: the database folder took no
    // more files (cards::FolderTakesNoMoreFiles).
    bool reviewCard(qint32 C, int row);
    bool lookUpGps(qint32 C, int row);
    // The card window lets go of its card for the next one; false when the
    // run must stop there (the window keeps the card, or the folder took no
    // more files). Unwritten, when given, tells whether the window's write of
    // the card failed, the window showing it as its file holds it.
    bool letGoOfCard(bool* Unwritten = nullptr);
    // Card C, whose file refused the write with Error, is named with Cause at
    // the end of the run; false when the run must stop there: the database
    // folder takes no more files (cards::FolderTakesNoMoreFiles).
    bool goOnPast(qint32 C, const QString& Cause, int Error);
    // Lists card Name with Cause among the cards not written, once.
    void noteNotSaved(const QString& Name, const QString& Cause);
    // Stops the run where it is; the card window keeps its card.
    void stopHere();
    // The cards the review left unwritten, told once at the end of the run.
    void tellNotSaved();
    void emailCard(qint32 C, int R);
    void sendLot();
    void endOfCardTick(int R);
    enum class End { Finished, NotStarted };
    void endRun(End how, bool keepEditor = false);
    void dropLeftoverQueue();
    void setPeriod(int tenths);
    void arm();
    void nothingSelected();
    void enableMenuBoutons();

    mainwin::WinMain& m_main;
    platform::Http m_http;
    MemEmailFile m_mem;
    QSet<QString> m_sentTo; // addresses mailed in this run, lower case
    bool m_inTick = false;
    QStringList m_notSaved; // "card : cause" of this run's cards not written
    // The card the review stopped at, the folder taking no more files, and
    // how many cards after it were not looked at; empty when it went through.
    QString m_stopCard;
    int m_notLookedAt = 0;
};

// Builds the run behind the main window's batch port.
void InstallBatchRun(mainwin::WinMain& main);

// Writes card n of the table to its file in DossBdD, whole or not at all; true
// when the file now holds it. The one place where the batch run saves a card
// it changed itself (the card window saves what it holds on its own). A card
// that may not be rewritten (CardTable::MayRewrite) is left alone. Cause, when
// given, receives why the file was not written, in French; Error the system's
// error number of a failed write (0 when no write was tried); nothing is shown.
bool SauvFicheBatch(cards::CardTable& T, qint32 n, const QString& DossBdD, QString* Cause = nullptr,
                    int* Error = nullptr);

} // namespace mail
