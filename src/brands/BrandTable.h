#pragma once
// The database's list of brands and qualifications: the brand table that the
// main window owns, the card brand string that ties cards to its entries, and
// the brands list file "ListeMarques.txt" of the settings subfolder, one
// "name \t path" line per entry.
//
// An entry is a brand, a qualification (a name beginning with "/") or the base
// entry, which the table holds as the marker "⊂  ⊃". A file is an absolute
// path; "" means the entry has none.
#include <QString>
#include <QStringList>
#include <functional>

namespace brands {

// The base entry as the table and the card brand strings hold it.
inline const QString kMarqueBase = QStringLiteral("⊂  ⊃");
// Four blanks between the names of a card brand string.
inline const QString kSepMarques = QStringLiteral("    ");
// " \t " between the name and the path of a brands list line.
inline const QString kSepChamps = QStringLiteral(" \t ");
inline const QString kFichMarques = QStringLiteral("ListeMarques.txt");

// A name, list cell or filter row whose second and third characters are
// blanks: the base entry ("⊂  ⊃", or "⊂  ⊃ Marque de base" in a list). Cleaned
// names never hold two blanks in a row, so nothing else passes.
bool IsBase(const QString& name);
// A qualification: the name begins with "/".
inline bool IsQualif(const QString& name) { return name.startsWith(QLatin1Char('/')); }
// The base entry as the brands window and the brands list file show it: the
// marker, a blank and the label of the current language.
QString BaseLabel();

// A name as the brands list keeps it: control characters, TABs and line ends
// removed, runs of blanks made one, no blank at either end, at most 60
// characters, and no run of 14 "=" (which would open a section of a card).
QString CleanName(const QString& name);
// The same for a name the user has just typed: a lone "/" names nothing.
QString CleanTypedName(const QString& name);

// ---- Card brand strings -------------------------------------------------------
QStringList SplitBrands(const QString& cardBrands);
QString JoinBrands(const QStringList& names);
// The card's brand string holds name as a whole name (letter case ignored):
// "Auto" is not found in "Autocar".
bool HasBrand(const QString& cardBrands, const QString& name);

// ---- The table ---------------------------------------------------------------
class BrandTable {
public:
    QStringList TabMarques;  // names in list order; kMarqueBase for the base entry
    QStringList TabMarqFich; // the web access file of each entry, "" for none

    // Told by the brands window once it has rebuilt the table with a changed
    // list, before the list file is written: the owner rebuilds its brand filter.
    std::function<void()> listChanged;

    void clear()
    {
        TabMarques.clear();
        TabMarqFich.clear();
    }
    bool consistent() const { return TabMarques.size() == TabMarqFich.size(); }

    // The brands list file's text of the table as it stands.
    QString ListText() const;
};

// One line of the brands list file: the name as written (the base label for the
// base entry), the separator, the stored path text of the file ("" for none), LF.
QString LignMarque(const QString& writtenName, const QString& pathText);
// The stored path text of an entry's file, "" for none.
QString PathText(const QString& file);

// The access file that a stored path text names: the path itself, a symbolic
// link included (never its target), also when its folder is missing just now;
// "" for an empty or malformed text.
QString StoredFile(const QString& pathText);

// The table that a brands list file's text gives: names cleaned, empty names
// dropped with their path, the base line recognised by its marker and a base
// entry put first when there is none. yield runs after each line.
BrandTable ParseListeMarques(const QString& text, const std::function<void()>& yield = {});

// Fills the table from DossBdD/"@@_Settings"/"ListeMarques.txt" (the folder is
// never created; no file gives the base entry alone). A table that is not empty
// on entry, or of unequal lengths at the end, is told through report (the
// internal-error texts) and the reading goes on.
void LireMarques(BrandTable& table, const QString& DossBdD, const std::function<void(const QString&)>& report,
                 const std::function<void()>& yield = {});

// The internal-error text about the two arrays of the table: head, the
// routine, what is wrong, then the last index of each array.
QString ArraysText(const QString& head, const QString& routine, const QString& what, qsizetype lastNames,
                   qsizetype lastFiles, const QString& namesLabel = QStringLiteral("TabMarques.LastIndex = "),
                   const QString& filesLabel = QStringLiteral(" TabMarqFich.LastIndex = "));
inline const QString kErrHead = QStringLiteral("Error ! Please contact the authors.");
inline const QString kSameCount = QStringLiteral("They should have same count of items :");

// The table of the running program (the main window's); nullptr before it
// exists. The brands window and the card window reach it through here.
BrandTable* MainTable();
void SetMainTable(BrandTable* table);

} // namespace brands
