#pragma once
// What both imports do with each outside record: settle a unique card name
// (asking the user when the name is taken or empty) and add the new card to
// the table and to its file.
#include "cards/CardReader.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QString>

#include <chrono>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace cards {
class CardTable;
}

namespace exchange {

// ---- Card names ---------------------------------------------------------------------

// The raw establishment name made fit for a card file name: accents folded,
// other characters outside the file-name set removed, blanks, "." and "#"
// squashed and trimmed, cut to 60 characters (a blank, "." or "#" the cut
// leaves at the end dropped), separator runs shortened.
QString CleanImportName(const QString& raw);

// The indexed form of a taken name: base, " ~" and k, the base shortened so
// that the whole stays within 60 characters.
QString IndexedName(const QString& base, int k);

// The names a new card may not take: those of the table (letter case ignored)
// and those of files already lying in the database folder (a hidden or foreign
// file is never written over). Cards appended during the run are added.
class TakenNames {
public:
    TakenNames(const cards::CardTable& T, const QString& folder);
    bool isTaken(const QString& name) const;
    void add(const QString& name);
    // Names only get taken during a run, so an indexed search may start where
    // the last one for the same base stopped.
    int firstIndexToTry(const QString& base) const;
    void setFirstIndexToTry(const QString& base, int k);

private:
    QSet<QString> m_folded;
    QHash<QString, int> m_nextIndex; // folded base -> first index not known taken
};

// What the name rule needs of the worker that runs it.
struct NameRuleHost {
    // Asks the question (kind 1 request: one beep, note icon) with the three
    // captions joined by TAB; returns the button (1, 2, 3, 0 for none).
    std::function<int(const QString& message, const QString& captions)> ask;
    std::function<bool()> altDown;  // the Alt key, read right after the answer
    std::function<void()> yield;    // between candidates of an indexed name
    std::function<bool()> busy;     // the value the stop flag takes on "Arrêter"
};

// The name rule for one record. remembered is the run's remembered answer (0
// at the start of a run): 0, 1, 3 ask; -1 indexes and -3 skips without asking.
// No value: the record is not imported (the stop flag may have been raised).
std::optional<QString> SettleCardName(const QString& rawName, const QString& firstName, const QString& lastName,
                                      qint16& remembered, TakenNames& taken, const NameRuleHost& host);

// ---- New cards ----------------------------------------------------------------------

// The values of one imported record, already cleaned.
struct ImportedRecord {
    QString type, rank, brands, siteWeb;
    QString ets[6];   // street, second line, postcode, town, country, GPS
    bool hasPerson = false;
    QString pers[6];  // function, first name, name, phone, mobile, e-mail
    QDateTime birth;  // invalid: none
    qint16 dateOrder = 1;
};

// The card of one record named name, in the table's append form.
cards::ParsedCard NewCardValues(const QString& name, const ImportedRecord& r);

// The one place a new card is committed: its file text is made, written whole
// into the database folder, and only then is the card appended to the table
// (dated now) with its searchable text. False, and the table unchanged, when
// the file could not be written.
bool CommitNewCard(cards::CardTable& T, const QString& folder, const QString& name, cards::ParsedCard& card);

// The new cards of a long run, their values, texts and files made by a few
// threads of their own while the worker goes on with the next records. The
// cards enter the table in the order they were handed in, each only once its
// file is known to be written whole; a card whose file could not be written is
// never appended. Only the worker that owns the pipeline touches the table.
// Destroyed with writes in flight (the worker stopped), it waits for them and
// removes the files whose cards did not reach the table.
class NewCardPipeline {
public:
    NewCardPipeline(cards::CardTable& T, const QString& folder, int writers = 4);
    ~NewCardPipeline();
    NewCardPipeline(const NewCardPipeline&) = delete;
    NewCardPipeline& operator=(const NewCardPipeline&) = delete;

    // Called for each card handed in, in order, once its fate is known:
    // written when it was written and appended (dated now, with its searchable
    // text); cut when its values had to be shortened.
    using Committed = std::function<void(const QString& name, bool written, bool cut)>;
    // Makes a card's values, setting cut when one had to be shortened. It runs
    // on a writer (or on the worker, when the worker gets there first) and must
    // read nothing that changes meanwhile. The values give one birth date per
    // person, as NewCardValues does.
    using Values = std::function<cards::ParsedCard(bool& cut)>;

    // Hands a card to a writer, which makes its values, its file text (as
    // cards::CardFileTextOf, in the language of the pipeline's start) and its searchable
    // text and writes the file; then commits the cards whose writes are done.
    void add(const QString& name, Values values, const Committed& done);
    // The same with the card's values made already.
    void add(const QString& name, cards::ParsedCard card, const Committed& done);
    // Waits for every write in flight and commits their cards.
    void drain(const Committed& done);

    // A card whose write showed that the database folder takes no more files
    // (a full disk, a folder read-only or gone): every later card would fail
    // alike, so the pipeline stops there. From then on nothing is committed
    // or written; the cards behind it never reach the table and their files
    // go when the pipeline does. The card's name and the system's error.
    bool stopped() const { return m_stopError != 0; }
    const QString& stopCard() const { return m_stopCard; }
    int stopError() const { return m_stopError; }

private:
    struct Job;
    struct Shared;
    // Commits the cards whose writes are done, in order, waiting for the
    // oldest while more than keep are in flight.
    void commitReady(std::size_t keep, const Committed& done);

    cards::CardTable& m_table;
    QDir m_folder; // made once: a QDir reads its path anew when made
    std::shared_ptr<Shared> m_shared;
    int m_stopError = 0;
    QString m_stopCard;
};

// Writes out, every interval, what has been written so far on the file system
// holding folder, on a thread of its own, until stopped: a long run's files
// then reach the disk in batches while it goes on, and its one sync at the end
// has little left to wait for. Destroyed, it waits for a flush in progress.
class BackgroundFlush {
public:
    BackgroundFlush(const QString& folder, std::chrono::milliseconds interval);
    ~BackgroundFlush();
    BackgroundFlush(const BackgroundFlush&) = delete;
    BackgroundFlush& operator=(const BackgroundFlush&) = delete;
    // No flush starts after this; one in progress goes on.
    void stop();
    // The flushes started so far.
    int flushes() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

// An imported value fit for one line of a card file: line ends and TABs made
// blanks, control characters dropped, separator runs shortened, then cut to
// maxLength characters. cut, when given, is set when the cut took something.
QString ImportedValue(const QString& text, int maxLength, bool* cut = nullptr);

inline constexpr int kFieldMax = 60;
inline constexpr int kSiteMax = 200;

// A phone number without the separators the "no separators" preference drops.
QString PhoneWithoutSeparators(const QString& text);

// A town, phone or position as imported: the preference's change (blanks of a
// town made "-", a phone's separators dropped) or the position's reading comes
// first and the cleaning of ImportedValue last, so that the table holds what
// the card file will.
QString ImportedTown(const QString& text, bool pasEspVill, bool* cut = nullptr);
QString ImportedPhone(const QString& text, bool pasSepTel, bool* cut = nullptr);
// The text cleaned and cut as any value; when it then names one position
// without doubt, that position in the stored form, its marker as written
// ("48,8566;2,3522" and "48.8566 2.3522" are positions); any other text
// ("n/a", "48,8566", "75 008", "48°51'N 2°21'E") as it stands.
QString ImportedGps(const QString& text, bool* cut = nullptr);

} // namespace exchange
