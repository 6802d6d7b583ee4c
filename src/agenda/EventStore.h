#pragma once
// The agenda's events: four parallel arrays (one element per event, in the
// order read or added; nothing sorts them) and the events file
// "@@_Settings/ListeEvenmts.txt" of the database folder.
//
// File line: "+" or "-" (important or not), the date "YYYY-MM-DD 12:00:00",
// the text and the linked card's name, joined by " \t ", ended by LF.
//
// The file is never changed behind the user's back: it is written only when
// the store differs from what was read, a date that could not be read goes
// back as it was read, and a card name that matches no card stays in its line.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace cards {
class CardTable;
}

namespace agenda {

inline const QString kFichEvnts = QStringLiteral("ListeEvenmts.txt");
inline const QString kSepEvnt = QStringLiteral(" \t ");
// Texts typed into an event are cut to this many characters.
inline constexpr int kMaxTxtEvnt = 60;

// 12:00:00.000 of D's day, in D's time zone; null for a null D.
QDateTime NoonOf(const QDateTime& D);
// "YYYY-MM-DD HH:MM:SS" of an event's date, as the file holds it.
QString SqlDateTime(const QDateTime& D);
// Reads a file date: "YYYY-MM-DD", optionally followed by a blank and
// "HH:MM" or "HH:MM:SS". Invalid for anything else, or a day that does not exist.
QDateTime ReadSqlDate(const QString& Text);

// What one read of the events file met.
struct EventsReadReport {
    bool fileFound = false;   // the file exists
    bool unreadable = false;  // it exists but could not be read as text
    QStringList badDates;     // lines whose date could not be read (as read)
    QStringList lostCards;    // card names that match no card
    bool empty() const { return !unreadable && badDates.isEmpty(); }
};

class EventStore {
public:
    QList<QDateTime> TbEvntDate; // the event's day, at noon
    QStringList TbEvntTxt;       // at most 60 characters when typed; as read otherwise
    QList<qint32> TbEvntNoF;     // linked card number, -1 for none
    QList<bool> TbEvntChM;       // important

    qsizetype count() const { return TbEvntChM.size(); }
    bool lengthsEqual() const;
    // Empties the store before a database is loaded again.
    void clear();

    // ---- The file ------------------------------------------------------------------
    // Appends the events of the database folder's events file (the store must be
    // empty). A date that cannot be read gives Now's day; card names are looked
    // up in T. Yields to the other cooperative work after each line.
    EventsReadReport LireEvnts(const QString& DossBdD, const cards::CardTable& T, const QDateTime& Now);
    // The same from a text already read.
    EventsReadReport LireTexte(const QString& Text, const cards::CardTable& T, const QDateTime& Now);
    // The file text of the store as it stands.
    QString TexteFichier(const cards::CardTable& T) const;
    // Whether the file text differs from what was last read or written.
    bool changed(const cards::CardTable& T) const;
    enum class SaveResult { Unchanged, Written, Failed, Refused };
    // Writes the events file when the store changed (creating "@@_Settings").
    // A file that could not be read at load is never written over (Refused,
    // told to the user). A failed write beeps and gives Cause, when asked,
    // the reason to tell the user; the store stays changed, so the next save
    // tries again.
    SaveResult SauvEvnts(const QString& DossBdD, const cards::CardTable& T, QString* Cause = nullptr);

    // ---- Changes made in the events window -------------------------------------------
    // Appends an event on Day (kept at noon), empty text, not important, linked to
    // Card (-1 none). Returns its number.
    qint32 AjoutEvnt(const QDateTime& Day, qint32 Card);
    void SetImportant(qint32 n, bool important);
    // Cleans Text as an event text (no control character, TAB or line end, at
    // most 60 characters), stores it and returns it.
    QString SetTexte(qint32 n, const QString& Text);
    void SetDate(qint32 n, const QDateTime& Day);
    // Removes event n; later events move down one place.
    void SuppEvnt(qint32 n);

    // Card Card has left the card table: its events go, and the links to later
    // cards move down one number. Returns how many events went.
    int SuppFiche(qint32 Card);

    // Cleans a typed event text.
    static QString CleanTexte(const QString& Text);

private:
    bool valid(qint32 n) const { return n >= 0 && n < count(); }
    // Per event: the date field when it could not be read (written back as it
    // was), and the card name when it matched no card (kept in the file).
    QStringList m_dateAsRead;
    QStringList m_cardAsRead;
    QString m_ancTexte;          // file text last read or written
    bool m_fileUnreadable = false;
};

// Saves the events before the program quits or leaves its database. True
// when it may go on: saved, nothing to save, or the user chose to leave the
// events unsaved. A failed write is told with its cause and the user goes
// back to the program (false), which keeps its events.
bool SaveEventsBeforeLeaving(EventStore& Store, const QString& DossBdD, const cards::CardTable& T,
                             QWidget* Parent);

// The message that tells the user what the load of the events file met; ""
// when there is nothing to tell.
QString ReadReportText(const EventsReadReport& r);

} // namespace agenda
