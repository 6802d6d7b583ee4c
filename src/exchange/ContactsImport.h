#pragma once
// The contacts import worker: the contacts of the address-book group
// "Zz_Merovant" become new cards, one per contact, with every postal address
// as an establishment and the contact as the one person. With web sites the
// cards are written by the web-site import when the run ends.
#include "AddressBook.h"
#include "ImportCards.h"
#include "ListImport.h"

struct AppProperties;

namespace cards {
class CardTable;
}

namespace exchange {

inline const QString kContactsGroup = QStringLiteral("Zz_Merovant");

// The phone and the mobile of a contact picked by their labels ("Work",
// "Mobile", letter case ignored), as indexes into its numbers; -1 for none.
struct PhonePick {
    int phone = -1, mobile = -1;
};
PhonePick PickPhones(const QList<AddressBookLabelled>& numbers);

// The card values of one contact named name (its establishments and person);
// type, rank and brands from the task, dates in dateOrder.
cards::ParsedCard ContactCardValues(const AddressBookContact& c, const QString& name, const QString& type,
                                    const QString& rank, const QString& brands, qint16 dateOrder, bool pasEspVill,
                                    bool pasSepTel);

// The run. task: the task name; taskFields: type, rank and brands joined by LF;
// startPn1: the request number as the starter left it (kept for the
// web-site-only task).
ImportOutcome ThreadImpContacts_Body(cards::CardTable& T, const AppProperties& app, const QString& task,
                                     const QString& taskFields, int startPn1, const AddressBook& book,
                                     const ImportHost& host);

} // namespace exchange
