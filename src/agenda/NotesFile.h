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
// Whether the window's text is to be written: it differs (letter case counts)
// both from what the window showed when it opened, so that notes left
// untouched are never rewritten whatever the file's own line ends, and from
// the text as read.
bool NotesChanged(const QString& AreaText, const QString& Shown, const QString& AncTexte);

// Writes the notes into DossBdD, creating "@@_Settings". True when written;
// otherwise Cause, when given, tells the user why (the failure gives its beeps
// but no box: the window asks what to do).
bool SauvNotes(const QString& DossBdD, const QString& AreaText, QString* Cause = nullptr);

} // namespace agenda
