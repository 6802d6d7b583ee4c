#pragma once
// The list import worker: reads a list file whole, asks once when some line
// does not have 15 columns, and turns every data line into a new card with the
// type, rank and brands chosen at the start.
#include <QString>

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
};

// The run. taskFields: type, rank, brands and the file URL joined by LF.
ImportOutcome ThreadImpListe_Body(cards::CardTable& T, const AppProperties& app, const QString& taskFields,
                                  const ImportHost& host);

// The message told at the end of a run that could not import everything as
// read; empty when there is nothing to tell.
QString ImportEndReport(const ImportOutcome& o);

} // namespace exchange
