#pragma once
// The start of an import, on the user-interface thread: the database folder
// and the filter's one type and one rank are checked, the user says what to
// import and chooses the file and the brands, then the program turns busy and
// the task is handed to the import worker.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace exchange {

// The rank an import gives its cards: the filter row itself for "5☆".."0☆"
// and "-ⓐ".."-ⓓ"; empty for every row that names several ranks or none.
QString ImportRank(const QString& rankRow);

// The type: the caption of the only selected segment among the first
// typeCount segments (never past the last segment); empty when none or
// several are selected.
QString ImportType(int typeCount, const QStringList& captions, const QList<bool>& selected);

// The one refusal message for a missing rank and/or type; empty when both are set.
QString RefusalMessage(const QString& rank, const QString& type);

// The task fields of a list import (type, rank, brands, file URL), joined by LF.
QString ListTaskFields(const QString& type, const QString& rank, const QString& brands, const QString& file);

// What the import start reads of the main window and asks of it.
struct ImportStartHost {
    QString dossBdD;               // the database folder
    QString rankRow;               // text of the rank filter's selected row
    int typeCount = 0;             // entries of the card types list, the last index + 1
    QStringList typeCaptions;      // the type filter's segments
    QList<bool> typeSelected;
    QWidget* parent = nullptr;     // the main window
    std::function<QString(const QString&)> selectBrands; // the brands window; "/" back: cancelled
    std::function<void()> setBusy;                       // caption, flags, buttons, wheel
    // Writes the task into the request fields and starts the worker.
    std::function<void(bool contacts, const QString& task, const QString& fields)> startWorker;
};

// False: the list import; True: the contacts import (reached from no command on
// this platform). Returns once the worker is started, or after a refusal or a
// cancel, which leave the program idle.
void AvImport(bool contacts, ImportStartHost& host);

// The handlers of the two address-book menu items: their items are always
// disabled here, so reaching one is an internal error.
void FichierImpContacts_Action();
void FichierImpSitesWeb_Action();

} // namespace exchange
