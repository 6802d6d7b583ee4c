#pragma once
// The preferences-change job without any window: it carries a new program-wide
// date order and renamed card types over to the card table and the card files,
// then switches the database folder. The main window's worker runs it; what
// the job needs of the user-interface thread goes through PrefsChangeHost, so
// the job can be driven on a plain folder in tests.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct AppProperties;
namespace cards {
class CardTable;
}

namespace mainwin {

// The follow-up words of the job's last request.
inline const QString kFollowRebuildList = QStringLiteral("InitFiltr-RefaireListe");
inline const QString kFollowReloadAll = QStringLiteral("Tout-Relancer");
inline const QString kFollowNoRebuild = QStringLiteral("NePasRefaireListe");

// What the job asks of the user-interface thread. Every call but yield is a
// request of the main window's request slot; the worker waits for the answer.
struct PrefsChangeHost {
    // Kind 0: a plain message box with text, pn1 in ThrPn1 (0: no beep). The
    // worker pauses until the box has been shown.
    std::function<void(const QString& text, int pn1)> message;
    // Kind 8, with ThrPt1 and ThrPt2 emptied: close the card and revenue
    // windows, save the events and the web access files. Returns ThrPn1 after
    // the request: 0 when the change cannot go on, else the list follow-up
    // code of the reload (-4 or -5).
    std::function<int()> prepareFolderChange;
    // Kind 5, the job's last request: ThrPt1 = followUp, ThrPn1 = pn1, ThrPt2
    // empty. The worker ends right after without pausing.
    std::function<void(const QString& followUp, int pn1)> finish;
    // Called once after every card. Empty: platform::CoopThread::yield().
    std::function<void()> yield;
    // The card shown in the open card window, never written by the job; -1
    // (or empty) when that window is closed.
    std::function<qint32()> cardWindowCard;
};

struct PrefsChangeResult {
    QString followUp;           // the word handed to finish
    int pn1 = 0;                // the number handed to finish
    QList<qint32> rewritten;    // cards whose file now holds their new values
    // Cards that needed rewriting but whose file could not be written: their
    // order, reports and type were put back as they were before the job, their
    // modification date left alone, and they were named in one message.
    QList<qint32> notRewritten;
    // Why each of them was not rewritten, in French, in the same order.
    QStringList notRewrittenCauses;
    bool stopped = false;       // the pass was left on Fncts::ArretUrg
    // The pass stopped at this card because the database folder took no more
    // files (full, read-only, gone); the cause as the user reads it. Every
    // card that still needed rewriting is in notRewritten.
    qint32 stopCard = -1;
    QString stopCause;
    bool folderSwitched = false;// AppProperties::DossBdD was replaced
};

// The job. ThrPt1 holds the old values and ThrPt2 the new ones, TAB-separated:
// renamed types (old names / new names, paired by position; one empty element
// when no type was renamed), the old date order in decimal (empty when the
// order did not change) / empty, "Tout-Relancer" / the new database folder's
// path text (both empty when the folder stays). The new order and type list are
// already in app; app.DossBdD still names the old folder, where the cards are
// written. Reads and writes Fncts::DrapMenu and Fncts::ArretUrg (left set after
// a stop, as the dispatcher clears it). Ends with exactly one host.finish.
PrefsChangeResult ThreadChgtPrefs_Body(cards::CardTable& T, AppProperties& app, const QString& ThrPt1,
                                       const QString& ThrPt2, PrefsChangeHost& host);

// A report text (blocks of TAB, a date line, LF, the text, LF, joined by a line
// of 50 "-") with every date line that reads as a date in oldOrder written
// again in newOrder with hours and minutes. Blanks, TABs and empty lines before
// a date line and empty lines after a text are dropped from rewritten blocks; a
// block whose date line is no date (or that has no line end) keeps its text.
QString RebuildReportDates(const QString& report, int oldOrder, int newOrder);

} // namespace mainwin
