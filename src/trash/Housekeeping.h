#pragma once
// Emptying the trash and exporting card files, and the entry point through
// which the main window reaches the trash.
#include <QString>
#include <QStringList>

namespace mainwin {
class WinMain;
}

namespace trash {

// "Vider la corbeille…": after one question, removes everything that lies in
// "@@_Trash" (a link is removed as itself, never followed; a "@@_Trash" that
// is a link counts as no trash).
void FichierViderCorb(mainwin::WinMain& w);

// "Exporter Fiches…": copies the selected cards' files (and their revenue
// files into "@@_ChiAff") into a folder the user chooses. Nothing there is
// ever replaced: a name already taken gets a free one, and the user is told.
void FichierExpFiches(mainwin::WinMain& w);

// What one card's export did.
struct ExportedCard {
    bool cardCopied = false;
    QString copiedAs;          // the copy's card name, when it differs
    bool revenueFailed = false;
};
// Copies card Name's file CardFile (and RevenueFile, "" for none, into
// ChiAffTarget) into Target. A revenue file that cannot be copied, or has no
// ChiAffTarget ("") to go to, is a revenueFailed.
ExportedCard ExportCard(const QString& Name, const QString& CardFile, const QString& RevenueFile,
                        const QString& Target, const QString& ChiAffTarget);

// The trash window, the list's delete buttons and keys and the File menu's
// trash commands, bound to the main window.
void Install(mainwin::WinMain& w);

} // namespace trash
