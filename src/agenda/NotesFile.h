#pragma once
// The free notes of a database: one text in "@@_Settings/Notes.txt", read when
// the notes window opens and written when it closes, only when it changed.
#include <QString>

namespace agenda {

inline const QString kFichNotes = QStringLiteral("Notes.txt");

struct NotesRead {
    bool found = false;      // the file exists
    bool unreadable = false; // it exists but could not be read as text
    QString AncTexte;        // the text as read (LF line ends), "" when none
    QString shown;           // what the window shows: ends with exactly one LF
};

// Reads the notes of the database folder DossBdD; creates nothing.
NotesRead LireNotes(const QString& DossBdD);

// The text of the window as it is stored: every line end made LF.
QString NotesText(const QString& AreaText);
// Whether the window's text differs from what was read (letter case counts).
bool NotesChanged(const QString& AreaText, const QString& AncTexte);

enum class NotesSave { Unchanged, Written, Failed };
// Writes the notes into DossBdD when they changed, creating "@@_Settings".
// A failure is told by the text-file layer.
NotesSave SauvNotes(const QString& DossBdD, const QString& AreaText, const QString& AncTexte);

} // namespace agenda
