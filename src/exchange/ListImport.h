#pragma once
// The list import worker: reads a list file whole, asks once when some line
// does not have 15 columns, and turns every data line into a new card with the
// type, rank and brands chosen at the start.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct AppProperties;

namespace cards {
class CardTable;
struct ParsedCard;
}

namespace exchange {

// What the worker asks of the user-interface thread.
struct ImportHost {
    // A question (kind 1 request): pn1 1 one beep and the note icon, 3 three
    // beeps and the caution icon; captions joined by TAB. Returns the button.
    std::function<int(int pn1, const QString& message, const QString& captions)> ask;
    // The end request (kind 5): the follow-up and its number.
    std::function<void(const QString& followUp, int pn1)> finish;
    std::function<bool()> altDown;
    std::function<bool()> busy;   // a job is running (the stop flag's value on "Arrêter")
    std::function<void()> yield;  // default: the cooperative yield
};

// What a run did, for the end report and for tests.
struct ImportOutcome {
    int added = 0;        // cards appended and written
    int notWritten = 0;   // cards whose file could not be written (not appended)
    int shortened = 0;    // values cut to the field limits
    bool stopped = false;
    bool notOnDisk = false; // the system could not confirm the written cards reached the disk
    // The run stopped at the card stopCard because the database folder took
    // no more files (a full disk, a folder read-only or gone): why, as told.
    QString stopCard, stopCause;
};

// What every card of a list import takes from its run: the card type, rank
// and brands chosen at the start, and the preferences as the run started (the
// lines' values are made beside the worker, which must not read preferences
// the user may be changing meanwhile).
struct ListTask {
    QString type, rank, brands;
    qint16 dateOrder = 1;
    bool pasEspVill = false, pasSepTel = false;
    // Where the day, month and year stand in the list's birth dates.
    int posJ = 1, posM = 2, posA = 3;

    static ListTask ForRun(const QString& type, const QString& rank, const QString& brands, const AppProperties& app);
};

// The values of one data line (its 15 fields, ListFields) as its new card
// takes them; cut, when given, is set when a value had to be shortened.
// Reads nothing shared: any thread may.
struct ImportedRecord;
ImportedRecord ListRecord(const QStringList& fields, const ListTask& task, bool* cut);

// What the run makes of one data line: the name of its card by the name rule,
// read from the line's name fields alone (no value: not imported)...
struct NameRuleHost;
class TakenNames;
std::optional<QString> ListLineName(const QString& line, qint16& remembered, TakenNames& taken,
                                    const NameRuleHost& host);
// ...and, beside the worker, the values of the card named name.
cards::ParsedCard ListLineValues(const QString& name, const QString& line, const ListTask& task, bool* cut);

// The run. taskFields: type, rank, brands and the file URL joined by LF.
ImportOutcome ThreadImpListe_Body(cards::CardTable& T, const AppProperties& app, const QString& taskFields,
                                  const ImportHost& host);

// The message told at the end of a run that could not import everything as
// read; empty when there is nothing to tell.
QString ImportEndReport(const ImportOutcome& o);

// ---- Shared by both import workers ----------------------------------------------

// The yield of a run: the host's, else the cooperative one.
std::function<void()> RunYield(const ImportHost& host);

// The name rule's questions go through the worker's host.
NameRuleHost NameHostFor(const ImportHost& host);

// After each record: true when the stop flag is up (the brake sound has played).
bool StopAfterRecord(ImportOutcome& out);

// The end of a run: the end report when there is one, the full table check
// when cards were added, and the end request: followUp with pn1 when cards
// were added, "NePasRefaireListe" otherwise.
void FinishImportRun(cards::CardTable& T, const ImportOutcome& out, qint32 saved, const QString& tag,
                     const ImportHost& host, const QString& followUp, int pn1);

} // namespace exchange
