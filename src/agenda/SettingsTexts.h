#pragma once
// What the user types that lives in the database's "@@_Settings" folder (the
// notes, the events): written whole, a failure with its cause, and the one
// question a failure asks before the text would be left behind.
#include <QString>

class QWidget;

namespace agenda {

// Writes Text as FileName in "@@_Settings" of DossBdD, creating the folder.
// True when written; otherwise Cause, when given, tells the user why (the
// failure beeps but shows no box: the caller asks what to do).
bool SauvTexteSettings(const QString& DossBdD, const QString& FileName, const QString& Text, QString* Cause);

// A text that could not be kept: Message and Cause in one box whose buttons
// are "Revenir" (true: the user goes back to the text, nothing is left) and
// "Ne pas enregistrer" (false), so that a lasting failure never keeps the
// program open.
bool BackToUnsavedText(QWidget* Parent, const QString& Message, const QString& Cause);

} // namespace agenda
