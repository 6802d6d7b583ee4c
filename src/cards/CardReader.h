#pragma once
// Turning one card file (and its revenue file) into the values of one card,
// without touching the card table: the folder load runs this on helper
// threads and appends the results to the table, in order, on its own thread.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include "SearchText.h"
#include "TextFiles.h"

#include <string>
#include <string_view>
#include <vector>

namespace cards {

// The values of one card as read from its file.
struct ParsedCard {
    QDateTime modified;
    QString codeClient, type, rang, siteWeb, accesId, accesCd, marque;
    QString ets[7];  // name, street, second line, postcode, town, country, GPS
    QString pers[6]; // function, first name, surname, phone, mobile, e-mail
    std::vector<QDateTime> births; // one per person, invalid for none
    // The notes and the reports: the file reader hands the file's own UTF-8
    // bytes (noteUtf8, rapportUtf8; note and rapport left empty), which the
    // table keeps as they are; other makers of a card fill note and rapport.
    QString note, rapport, chiAff;
    QByteArray noteUtf8, rapportUtf8;
    qint16 order = 0;
    bool damaged = false; // not read whole (CardFileReadWhole)
    bool orderRepaired = false; // its date order was none of 0..5, read as 1
    CardSearchText search; // its folded searchable text, made by the reader's thread
};

// Buffers reused from card to card, one set per thread that reads.
struct ReaderContext {
    QByteArray text;
    QByteArray revenue;
    std::string ets[7];
    std::string pers[6];
    // Birth dates already built, by their fields: persons share dates, and
    // building a local date-time asks the system for its time zone each time.
    QHash<quint64, QDateTime> dates;
};

// A value of a card file line (a line that holds one value, such as a
// birth date or an e-mail, or one field of a line) without the blanks, TABs
// and no-break spaces at its ends, which are no part of any value. Every
// reader of a value of those lines cuts its ends here.
std::string_view CardValueWithoutEnds(std::string_view Value);

// Field Idx (1-based) of one line of a card file whose fields are separated by
// a TAB with blanks beside it (the header, a postcode and town, a first name
// and surname): its bytes are Line[Start, End), its ends cut by
// CardValueWithoutEnds. False when the line has no such field. Every reader
// of those lines cuts them here.
bool CardLineField(std::string_view Line, int Idx, size_t& Start, size_t& End);

// Whether a card file was read whole: all of what was written to it, and
// UTF-8 text only. Raw is what reading it gave, Text its bytes as read (line
// ends made LF), ClosingHeading whether they hold the card's closing heading.
// Every reader that marks a card as not read whole decides it here.
bool CardFileReadWhole(const RawFile& Raw, QByteArrayView Text, bool ClosingHeading);

// Reads the card file nativeFile (nullptr: none) and the revenue file
// nativeRevenue (nullptr: none), paths in the file system's encoding, with the
// section separator sep (UTF-8). mayYield lets the other cooperative threads
// run between blocks; helper threads pass false.
void ParseCardFile(const char* nativeFile, const char* nativeRevenue, const QByteArray& sep, ReaderContext& ctx,
                   ParsedCard& out, bool mayYield);

// The folded searchable text of a card not yet in a table, as the table would
// make it once the card is appended. Reads nothing shared: any thread may.
CardSearchText SearchTextOfCard(const ParsedCard& card);

} // namespace cards
