#pragma once
// The per-brand web access files: for every entry of the brand table tied to a
// file that exists, that file is rewritten with the configured first lines and
// one "identifier:hash" line per card that carries the entry and has an access
// identifier and code. Hashes come from the htpasswd tool and are kept, keyed by
// the identifier and the stored (scrambled) code, in "ListeIdPass.txt" of the
// settings subfolder, so that an unchanged card keeps its line.
#include "brands/BrandTable.h"

#include <QHash>
#include <QString>
#include <QStringList>

class QWidget;

namespace cards {
class CardTable;
}

namespace brands {

inline const QString kFichIdPass = QStringLiteral("ListeIdPass.txt");

struct AccessRun {
    bool written = false;  // at least one access file needed rewriting
    QStringList problems;  // cards left without a new line, told to the user
};

// What htpasswd gave for one identifier and code.
struct HashResult {
    bool ok = false;
    QString hash;   // the part of the tool's line after "identifier:"
    QString error;  // why there is none (for the user)
};

// Runs "htpasswd -n -i -m -- <identifier>" with the code on its standard input:
// no shell, and the code never on a command line. Success needs exit status 0
// and one output line "<identifier>:<hash>".
HashResult RunHtpasswd(const QString& identifier, const QString& code);

// An identifier htpasswd could not take as it is: ":" or a control character.
bool IdentifierRefused(const QString& identifier);

// A line of a password file: a user name without control characters, ":", and
// a hash without blanks or control characters.
bool LooksLikeUserHash(const QString& line);

// "ListeIdPass.txt": one "key TAB hash" line per card that has an identifier or
// a code. Reading keeps the first line of each key.
QHash<QString, QString> ParseIdPass(const QString& text);

// Rewrites the access files (see above). Entries are matched to cards by whole
// name. A card whose hash cannot be made (the tool fails, or its stored code
// decodes to nothing, whatever the cache holds) keeps the line its identifier
// had in the file, unless that line lets in an empty password; an identifier
// that two cards of one file carry with different codes, or that a first line
// already gives, gets no line there. An entry's file that is a link is read
// and written where the link leads, and stays the link; entries that lead to
// one file do not write it over each other: the base entry, else the first,
// writes it. A file that could not be read whole, or whose
// current lines are not all first lines or "user:hash" lines, is only replaced
// when the user agrees; a replaced file keeps its owner, group and mode, and
// is left alone when it cannot. Problems are told in one box at the end.
AccessRun CreerFichsIdPass(const cards::CardTable& cards, const BrandTable& table, const QString& DossBdD,
                           const QString& PremLignHtAcs, QWidget* parent = nullptr);

// The menu command's sound: "Msg" when a file was rewritten, "Bip" when none
// needed it, nothing more after a problem (its box has beeped).
void PlayRunSound(const AccessRun& run);

} // namespace brands
