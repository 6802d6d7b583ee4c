#pragma once
// The list import worker: reads a list file whole, asks once when some line
// does not have 15 columns, and turns every data line into a new card with the
// type, rank and brands chosen at the start.
#include <QString>
#include <QStringList>

#include <functional>

struct AppProperties;

namespace cards {
class CardTable;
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
};

// The card type, rank and brands every card of a list import takes.
struct ListTask {
    QString type, rank, brands;
};

// The values of one data line (its 15 fields, ListFields) as its new card
// takes them, the birth date read in the positions given; cut, when given, is
// set when a value had to be shortened.
struct ImportedRecord;
ImportedRecord ListRecord(const QStringList& fields, const ListTask& task, const AppProperties& app, int posJ,
                          int posM, int posA, bool* cut);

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
struct NameRuleHost;
NameRuleHost NameHostFor(const ImportHost& host);

// After each record: true when the stop flag is up (the brake sound has played).
bool StopAfterRecord(ImportOutcome& out);

// The end of a run: the end report when there is one, the full table check
// when cards were added, and the end request: followUp with pn1 when cards
// were added, "NePasRefaireListe" otherwise.
void FinishImportRun(cards::CardTable& T, const ImportOutcome& out, qint32 saved, const QString& tag,
                     const ImportHost& host, const QString& followUp, int pn1);

} // namespace exchange
