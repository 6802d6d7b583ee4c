/*
 * Turns the contacts of the address-book group named kContactsGroup into new cards.
 * ThreadImpContacts_Body finds that group and settles a free card name for each contact through
 * SettleCardName and TakenNames. It builds the card's values with ContactCardValues, which uses
 * PickPhones for the two phone fields. It then either writes the card at once with CommitNewCard
 * or, for the web-site task, only appends it to the table for the web-site import to write.
 * OpenAddressBook returns the book made by the factory set with SetAddressBookFactory, else the
 * platform's own.
 */
#include "ContactsImport.h"

#include "cards/CardTable.h"
#include "cards/TextFiles.h"
#include "cards/TextFilters.h"
#include "core/Flags.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"
#include "core/TextCleaning.h"
#include "platform/CoopThread.h"
#include "prefs/AppProperties.h"

namespace exchange {

namespace {

// Null means the system book; only SetAddressBookFactory changes it.
AddressBookFactory g_factory = nullptr;

const QChar kTab = QLatin1Char('\t');

// A card holds at most this many establishments, as in the card window.
constexpr int kMaxEstablishments = 1000;
// The note is cut to this many code points after CardBlockText has shaped it.
constexpr int kNoteMax = 2000;

// Index of the first entry whose label matches, letter case ignored; -1 when none does, an empty
// list included.
int firstLabelled(const QList<AddressBookLabelled>& numbers, const QString& label)
{
    for (int i = 0; i < numbers.size(); ++i)
        if (numbers.at(i).Label.compare(label, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

// The caller owns the book returned.
std::unique_ptr<AddressBook> OpenAddressBook()
{
    if (g_factory)
        return g_factory();
    return std::make_unique<SystemAddressBook>();
}

void SetAddressBookFactory(AddressBookFactory f)
{
    g_factory = f;
}

PhonePick PickPhones(const QList<AddressBookLabelled>& numbers)
{
    PhonePick p;
    // An empty list gives -1 and leaves both picks at -1.
    const int last = int(numbers.size()) - 1;
    if (last > 0) {
        const int w = firstLabelled(numbers, QStringLiteral("Work"));
        const int m = firstLabelled(numbers, QStringLiteral("Mobile"));
        // Unlabelled numbers fall back to indexes 0 and 1 only, so a third number is picked only
        // by its label. For ["home","other"] this gives phone 0 and mobile 1; for
        // ["Mobile","home"], m is 0, so phone 1 and mobile 0.
        if (w < 0 && m < 0) {
            p = {0, 1};
        } else if (w < 0) {
            p = {m == 0 ? 1 : 0, m};
        } else if (m < 0) {
            p = {w, w == 0 ? 1 : 0};
        } else {
            p = {w, m};
        }
    } else if (last == 0) {
        // A lone number becomes the mobile only when labelled "Mobile"; any other label, "Work" or
        // not, makes it the phone.
        if (numbers.at(0).Label.compare(QLatin1String("Mobile"), Qt::CaseInsensitive) == 0)
            p.mobile = 0;
        else
            p.phone = 0;
    }
    return p;
}

cards::ParsedCard ContactCardValues(const AddressBookContact& c, const QString& name, const QString& type,
                                    const QString& rank, const QString& brands, qint16 dateOrder, bool pasEspVill,
                                    bool pasSepTel)
{
    // Every plain field is cleaned and cut to kFieldMax by ImportedValue.
    const auto value = [](const QString& t) { return ImportedValue(t, kFieldMax); };
    cards::ParsedCard card;
    card.type = type;
    card.rang = rank;
    card.marque = brands;
    card.order = dateOrder;

    // Establishments: one per postal address, the first named after the card.
    const qsizetype n = std::min<qsizetype>(c.Addresses.size(), kMaxEstablishments);
    // Each establishment row is a run of tab-led values, one per establishment. With no address
    // the card still gets one establishment, named after the card, with each row from 1 to 5
    // holding a single empty value.
    card.ets[0] = kTab + name;
    if (n == 0) {
        for (int i = 1; i < 6; ++i)
            card.ets[i] = kTab;
    }
    // Two addresses give ets[0] "\tAcme\tAcme '2". The first establishment takes the bare name
    // from the row set up above.
    for (qsizetype k = 0; k < n; ++k) {
        const AddressBookAddress& a = c.Addresses.at(k);
        if (k > 0)
            card.ets[0] += kTab + name + QStringLiteral(" '") + QString::number(k + 1);
        // Only the first two street lines are kept. For "1 Main St\nSuite 4" in state "NY", row 1
        // gets "1 Main St" and row 2 gets "Suite 4 NY"; with no second line, row 2 holds the state
        // alone.
        const QStringList street = Fncts::NormalizeLineEnds(a.StreetAddress).split(QLatin1Char('\n'));
        const QString second = street.value(1);
        card.ets[1] += kTab + value(street.value(0));
        QString line2 = second.isEmpty() ? a.State : (a.State.isEmpty() ? second : second + QLatin1Char(' ') + a.State);
        card.ets[2] += kTab + value(line2);
        card.ets[3] += kTab + value(a.Zip);
        // ImportedTown turns blanks into hyphens when pasEspVill is set.
        card.ets[4] += kTab + ImportedTown(a.City, pasEspVill);
        card.ets[5] += kTab + value(a.Country);
        // Yields once per address so that a contact with many addresses lets the other cooperative
        // threads run.
        platform::CoopThread::yield();
    }
    // No GPS value: every establishment reads an empty position.

    // The one person.
    const PhonePick pick = PickPhones(c.PhoneNumbers);
    // Index -1 gives an empty value; ImportedPhone drops the separators when pasSepTel is set.
    const auto phone = [&](int i) {
        if (i < 0)
            return QString();
        return ImportedPhone(c.PhoneNumbers.at(i).Value, pasSepTel);
    };
    card.pers[0] = kTab + value(c.JobTitle);
    card.pers[1] = kTab + value(c.FirstName);
    card.pers[2] = kTab + value(c.LastName);
    card.pers[3] = kTab + phone(pick.phone);
    card.pers[4] = kTab + phone(pick.mobile);
    // Only the first e-mail address is kept, cut to kSiteMax.
    card.pers[5] = kTab + (c.EmailAddresses.isEmpty() ? QString() : ImportedValue(c.EmailAddresses.at(0).Value, kSiteMax));
    // Exactly one birth entry is always pushed: a null QDateTime when the contact has no valid
    // birthday, else that day at noon.
    card.births.push_back(c.Birthday.isValid() ? QDateTime(c.Birthday, QTime(12, 0)) : QDateTime());
    card.note = Fncts::LeftCodePoints(cards::CardBlockText(c.Note, true), kNoteMax);
    return card;
}

ImportOutcome ThreadImpContacts_Body(cards::CardTable& T, const AppProperties& app, const QString& task,
                                     const QString& taskFields, int startPn1, const AddressBook& book,
                                     const ImportHost& host)
{
    ImportOutcome out;
    const std::function<void()> yield = RunYield(host);
    if (platform::CoopThread::current())
        platform::CoopThread::sleep(10);
    // The web-site-only task reads no contact. It hands startPn1 back with its follow-up and
    // returns an empty outcome.
    if (task == QLatin1String("ImportQueSitesWeb")) {
        host.finish(QStringLiteral("FaireQueImpSitesWeb"), startPn1);
        return out;
    }
    const bool sites = task == QLatin1String("ImportCtsSitesWeb");
    // Missing fields read as empty through value().
    const QStringList fields = taskFields.split(QLatin1Char('\n'));
    const QString type = fields.value(0), rank = fields.value(1), brands = fields.value(2);
    // The card count before the run: FinishImportRun gets it, and the web-site follow-up starts at
    // saved + 1, the first card added.
    const qint32 saved = T.FinFiches;

    // The group pointer points into this local copy, which lives until the end of the run.
    const QList<AddressBookGroup> groups = book.Groups();
    const AddressBookGroup* group = nullptr;
    // The group name must match exactly, letter case included; only the first such group is read.
    for (const AddressBookGroup& g : groups) {
        if (g.Name == kContactsGroup) {
            group = &g;
            break;
        }
        yield();
    }
    if (!group) {
        // With no such group the user is told so, and the run still ends through FinishImportRun
        // with nothing added.
        host.ask(1, Localisation::Txt_ImpGrpExistPas(), Localisation::Btn_Ok() + kTab + kTab);
    } else {
        TakenNames taken(T, app.DossBdD);
        const NameRuleHost names = NameHostFor(host);
        // Starts at 0 so the first clash asks. SettleCardName keeps the answer here, and a
        // negative value, chosen with Alt held, stops further questions for the run.
        qint16 remembered = 0;
        cards::SyncBatch batch; // one sync of the disk for the whole run
        for (const AddressBookContact& c : group->Contacts) {
            // A contact whose name is not settled is skipped and counted neither as added nor as
            // not written.
            const std::optional<QString> name =
                SettleCardName(c.CompanyName.value(0), c.FirstName, c.LastName, remembered, taken, names);
            if (name) {
                cards::ParsedCard card = ContactCardValues(c, *name, type, rank, brands, app.NoFormDate,
                                                           app.PasEspVill, app.PasSepTel);
                bool ok = true;
                // In this branch ok stays true, since no file is written here.
                if (sites) {
                    // Written, and dated, by the web-site import at the end.
                    T.AppendCard(*name, card);
                    T.RefreshSearchText(T.FinFiches);
                } else {
                    // CommitNewCard writes the file first and leaves the table unchanged when the
                    // write fails.
                    ok = CommitNewCard(T, app.DossBdD, *name, card);
                }
                if (ok) {
                    // Marks the name taken so that later contacts of this run cannot reuse it.
                    taken.add(*name);
                    ++out.added;
                    T.CtrlNbFiches(QStringLiteral("ThreadImpContacts"), false);
                } else {
                    ++out.notWritten;
                }
            }
            // Checked after every contact, skipped ones included.
            if (StopAfterRecord(out))
                break;
            yield();
        }
        // The batch's single sync failing marks the whole run as not on disk.
        out.notOnDisk = !batch.finish();
    }
    if (sites)
        FinishImportRun(T, out, saved, QStringLiteral("ThreadImpContacts"), host, QStringLiteral("FaireImpSitesWeb"),
                        saved + 1);
    else
        FinishImportRun(T, out, saved, QStringLiteral("ThreadImpContacts"), host,
                        QStringLiteral("InitFiltr-RefaireListe"), -3);
    return out;
}

} // namespace exchange
