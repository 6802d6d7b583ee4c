#pragma once
// The text of one card file made from the card's values alone, with no table
// behind it: the table's writer makes its cards' files with it, and the list
// import makes the files of its new cards with it on threads of their own.
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace cards {

struct ParsedCard;

// The labels of a card file in one language. Read once by whoever makes many
// card files, so that the threads making them read no text table.
struct CardFileLabels {
    QString codeClient, type, rang, siteWeb, idCodeAcces, formatDate;
    // The sections' heading lines, whole.
    QString marques, ste, contacts, notes, rapports, autres;
    // The labels in the current language.
    static CardFileLabels current();
};

// The values a card file is made from, as the table holds them: the
// establishment and person fields are multi-values (a leading TAB, a TAB
// between values), births one per person in order (a person beyond the list
// has none).
struct CardFileValues {
    QString codeClient, type, rang, siteWeb, accesId, accesCd, marque;
    QString ets[7];  // name, street, second line, postcode, town, country, GPS
    QString pers[6]; // function, first name, surname, phone, mobile, e-mail
    QList<QDateTime> births;
    QString note, rapport;
    qint16 order = 0;
};

// The values of a card not yet in a table, as they will read once the card is
// appended (one birth per person, the long texts as the table keeps them).
CardFileValues CardFileValuesOf(const ParsedCard& card);

// The card file text. betweenBlocks, when given, runs after each establishment
// and each person (a worker yields there). A date order outside 0..5 is
// reported as the date writer reports it, from the calling thread: a thread of
// no worker must only be handed orders 0..5.
QString CardFileText(const CardFileLabels& labels, const CardFileValues& v,
                     const std::function<void()>& betweenBlocks = {});
// The file text of a card not yet in a table, in the current language.
QString CardFileTextOf(const ParsedCard& card);

} // namespace cards
