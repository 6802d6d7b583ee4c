#pragma once
// The searchable text of a card, folded once (when the card is read or
// changed) into a compact form kept beside the card table, so that a search
// scans plain bytes instead of folding every note and report again.
//
// A card's folded text holds, in this order, each part followed by one blank
// and the whole preceded by one blank:
//   0 establishment names, 1 postcodes, 2 towns, 3 countries, 4 client code,
//   5 surnames, 6 first names, 7 notes, 8 reports,
//   9 web sites, 10 streets, 11 second address lines, 12 functions, 13 e-mails;
// then, outside that run, 14 the phones' digits run together, 15 the type,
// 16 the rank and 17 the brands. Folding is Fncts::AppendFoldedUtf8 (letter
// case and accents). The parts made of words (all but the postcodes, the client
// code, the phones, the type, the rank and the brands) keep only their words,
// each run of characters that are neither letters nor digits (TABs, line ends,
// punctuation, "@", "'"…) made one blank and none at their ends, so that a word
// followed by a full stop, or an e-mail's host, is a whole word to the search.
// The postcodes' TABs become blanks and the client code stays as it is; the
// phones lose TABs, blanks, ".", ",", ";", no-break spaces and "-".
//
// The texts live in memory only: each load, card change or import makes them
// anew, so nothing built by an older way of folding outlives a restart.
#include "cards/GpsPosition.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cards {

class CardTable;

enum SearchPart : int {
    SP_EtsNom, SP_CodePost, SP_Ville, SP_Pays, SP_CodeClient, SP_PersNom, SP_PersPrenom, SP_Note, SP_Rapport,
    SP_SiteWeb, SP_Rue, SP_RuZip, SP_Fnct, SP_Email, // the end of the run of blank-separated parts
    SP_Phones, SP_Type, SP_Rang, SP_Marque,
    SP_Count
};

struct CardSearchText {
    std::string text;                       // UTF-8, folded
    std::array<uint32_t, SP_Count + 1> at{}; // where each part starts; at[SP_Count] = text size
    std::vector<GpsPoint> points;           // the positions the GPS texts name

    // Part p without the blank that follows it.
    std::string_view part(int p) const
    {
        const uint32_t end = at[size_t(p) + 1] - (p < SP_Phones ? 1 : 0);
        return std::string_view(text).substr(at[size_t(p)], end - at[size_t(p)]);
    }
    // Parts first..last (in the blank-separated run) as one haystack, with the
    // blank before the first and the one after the last.
    std::string_view run(int first, int last) const
    {
        const uint32_t from = at[size_t(first)] - 1;
        return std::string_view(text).substr(from, at[size_t(last) + 1] - from);
    }
};

// The values a card's searchable text is made from (a card of the table, or
// one being read). The notes and the reports come as the table keeps them, in
// UTF-8.
struct SearchSource {
    QStringView etsNom, etsCodePost, etsVille, etsPays, codeClient, persNom, persPrenom;
    QByteArrayView note, rapport;
    QStringView siteWeb, etsRue, etsRuZip, persFnct, persEmail, persTel, type, rang, marque, etsGps;
};

CardSearchText BuildSearchText(const SearchSource& s);

// text folded the way the parts made of words are. With keepEnds, a run of
// other characters at either end stays one blank there (a searched text's
// blanks at its ends ask for word bounds); without, it is dropped.
std::string FoldedWords(QStringView text, bool keepEnds);

// text folded the way the phones part is: its separators dropped.
std::string FoldedPhoneDigits(QStringView text);

// v truncated toward zero and kept within 32 bits (NaN reads as 0).
qint32 TruncToInt32(double v);
// The decimal number at the start of Text (an optional sign, digits, "." and
// digits; blanks are not skipped); anything else ends it, and no number reads
// as 0.
double ReadDecimalOf(QStringView Text);

// The positions of a card's GPS field: each TAB value that names one
// (GpsPositionOf), marked or not; any other value gives none.
std::vector<GpsPoint> ReadGpsPoints(QStringView etsGps);

} // namespace cards
