#pragma once
// The rows of the brands window and everything done to them, apart from any
// control: filling them from the brand table with a card's brands ticked, the
// rules that tie the ticks together, the cleaning of a typed name, the choice
// of an entry's access file, adding, deleting and moving rows, and the
// validation that turns them back into the brand table and the brands list
// file. The window's list shows these rows and hands the user's acts to these
// functions; a test drives them directly.
#include "brands/BrandTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace brands {

// One row of the list: the tick, the name (the base row shows BaseLabel()),
// the stored path text of the access file, and the index of the row's entry in
// the working copy of the files (hidden column 3), which follows the row
// wherever it is moved.
struct BrandRow {
    bool tick = false;
    QString name;
    QString path;
    int entry = -1;
    bool italic = false;   // the access file does not exist
    bool selected = false;
};

class BrandList {
public:
    QList<BrandRow> rows;
    QStringList TabTpMarqFich; // working copy of the access files; only grows
    QString TpDerElt;          // where the file chooser opens for a row without file
    QStringList TabMarqSel;    // the card's names on entry, the chosen names after OK
    QString MemTxtCell;        // the cell's text when its edit began
    QWidget* parent = nullptr; // of the notices
    // Enables or disables the delete button.
    std::function<void(bool)> LocEnabBoutons;

    // Rows from the table, with the entries named in cardBrands ticked (letter
    // case ignored) and the base row ticked when a brand is.
    void Fill(const BrandTable& table, const QString& cardBrands);
    // The names joined by four blanks: the given string after Cancel, the
    // chosen names after OK.
    QString Result() const { return JoinBrands(TabMarqSel); }

    // The user has just set or cleared the tick of row (Shift held or not).
    void TickChanged(int row, bool shift);
    // The edit of a cell begins; its text is kept.
    void EditBegins(const QString& cellText) { MemTxtCell = cellText; }
    // The edit of row's name has ended: the base row's label comes back, any
    // other name is cleaned; one beep when the cell changes. True when it changed.
    bool NameEdited(int row);
    // A press on row's path cell: choose a file, or (chooser cancelled) offer to
    // remove the row's file; with Alt, show the file in the file manager.
    void PathPressed(int row, bool alt);

    // "+": a new ticked row at the end with no file, the base row ticked too.
    // Returns the new row, whose name the list then edits.
    int AddRow();
    // "-": removes the selected rows but the base row (told), selects the row
    // after the lowest one removed. Tells when nothing is selected.
    void DeleteSelected();
    // A row dragged to another place.
    void MoveRow(int from, int to);

    // OK: the brand table rebuilt from the rows, dropped rows and shared files
    // told, the chosen names set, and when the list changed the table's owner
    // told and "ListeMarques.txt" of DossBdD's settings folder rewritten.
    // Returns true when the list changed.
    bool Validate(BrandTable& table, const QString& DossBdD);
};

} // namespace brands
