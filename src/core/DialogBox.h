#pragma once
// The one message dialog of the program and its file and folder choosers.
#include <QString>

class QWidget;

namespace Fncts {

// Returns 1 (action), 2 (cancel), 3 (alternate) or 0. IconKind: 0 note,
// 1 caution, 2 question, 3 stop, other none. While the box is up DrapMenu is
// false and DrapDiagBox true; both are restored on every way out.
int MyDialogBox(const QString& Message, const QString& Explanation, const QString& BtnAction,
                const QString& BtnCancel, const QString& BtnAlternate, int IconKind,
                QWidget* ParentWindow = nullptr, bool HideBlocker = true);

// The plain box used for internal errors ("Error ! Please contact the authors…").
void MsgErrInterne(const QString& text);

// Lets Ticks ticks (1/60 s) pass, letting the cooperative workers run meanwhile.
void Pause(int Ticks, bool UseDoEvents = false);

// Choosers: an empty initial item means none; the answer is an absolute path or
// "" when cancelled. Filter is a file type's name ("any", "text", "kml").
QString MyDialogLoad(const QString& InitialItem, const QString& Title, const QString& Filter,
                     QWidget* ParentWindow = nullptr, bool HideBlocker = true);
QString MyDialogSave(const QString& InitialItem, const QString& Title, const QString& Filter,
                     const QString& SuggestedName, QWidget* ParentWindow = nullptr, bool HideBlocker = true);
QString MyDialogFolder(const QString& InitialItem, const QString& Title, QWidget* ParentWindow = nullptr,
                       bool HideBlocker = true);

// The folder a chooser shows first, and (for the save chooser) the name it
// proposes when the caller gives none.
struct ChooserStart {
    QString folder;
    QString suggestedName;
};
ChooserStart ChooserStartFor(const QString& InitialItem, bool forSave, const QString& SuggestedName);

} // namespace Fncts
