#pragma once
// The system address book as the contacts import reads it: groups of
// contacts, each with its company name, names, job title, note, postal
// addresses, labelled phone numbers, e-mail addresses and birthday. A value
// the book does not have reads as empty. The import never writes to it.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace exchange {

struct AddressBookAddress {
    QString StreetAddress; // one or more lines
    QString State, Zip, City, Country;
};

struct AddressBookLabelled {
    QString Label; // "Work", "Mobile", "home"…
    QString Value;
};

struct AddressBookContact {
    QStringList CompanyName; // value 0 is the company name
    QString FirstName, LastName, JobTitle, Note;
    QList<AddressBookAddress> Addresses;
    QList<AddressBookLabelled> PhoneNumbers;
    QList<AddressBookLabelled> EmailAddresses;
    QDate Birthday; // invalid: none
};

struct AddressBookGroup {
    QString Name;
    QList<AddressBookContact> Contacts;
};

class AddressBook {
public:
    virtual ~AddressBook() = default;
    // The groups in the book's order, possibly none.
    virtual QList<AddressBookGroup> Groups() const = 0;
};

// The book of this platform: it gives no group, and its two menu items stay
// disabled.
class SystemAddressBook : public AddressBook {
public:
    QList<AddressBookGroup> Groups() const override { return {}; }
};

// The book a contacts run opens; tests install their own.
std::unique_ptr<AddressBook> OpenAddressBook();
using AddressBookFactory = std::unique_ptr<AddressBook> (*)();
void SetAddressBookFactory(AddressBookFactory f); // nullptr: the system's

} // namespace exchange
