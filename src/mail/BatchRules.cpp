/*
 * Holds the rules of the batch run and of the address copy that need no window. These are the mode
 * texts that BatchRun later splits by TAB, the choice of recipients for each card with one set of
 * used addresses shared across a run, the building of messages, the text of problem lists, and the
 * walk over the selected cards. Card cells with several values hold one TAB before each entry. The
 * empty text before the first TAB is field 1, and entry j sits at split index j. An entry whose
 * first character geo::IsGpsMarker accepts counts as marked and is skipped.
 */
#include "BatchRules.h"

#include "cards/CardTable.h"
#include "cards/GpsPosition.h"
#include "core/EmailLists.h"
#include "core/Localisation.h"
#include "core/TextCleaning.h"
#include "geo/GpsText.h"

namespace mail {

namespace {

const QChar kTab = QLatin1Char('\t');
const QChar kLf = QLatin1Char('\n');

// section counts from 0, so field(multi, 2) reads section 1, which is the first entry after the
// leading TAB.
QString field(const QString& multi, int k) // k from 1, as TAB fields count
{
    return multi.section(kTab, k - 1, k - 1);
}

bool marked(const QString& text)
{
    return !text.isEmpty() && geo::IsGpsMarker(text.at(0));
}

} // namespace

QString SendModeText(bool QuePremLignF, bool shift)
{
    // The option word is QuePremLignF when exactly one of the preference and Shift is set.
    // Preference on with Shift up gives it; preference on with Shift held gives the other word.
    return kModeEmail + kTab + (QuePremLignF == shift ? QStringLiteral("Rien ") : QStringLiteral("QuePremLignF"));
}

QString GpsModeText(bool shift, bool alt)
{
    // Shift and Alt together must be tested before either alone, or the plain review could never
    // be chosen.
    if (shift && alt)
        return kModePlain + kTab + QStringLiteral("Rien");
    if (alt)
        return kModeGps + kTab + QStringLiteral("ForceChGpsTt");
    if (shift)
        return kModeGps + kTab + QStringLiteral("ForceChGps§");
    return kModeGps + kTab + QStringLiteral("Rien");
}

QString GreetingName(const QString& Prenom, const QString& Nom)
{
    // Both names are joined by one space. If one is empty the other is used alone, and if both are
    // empty the result is empty.
    if (!Prenom.isEmpty() && !Nom.isEmpty())
        return Prenom + QLatin1Char(' ') + Nom;
    return Prenom.isEmpty() ? Nom : Prenom;
}

CardRecipients CardRecipientsOf(const QString& CPPersEmail, bool FirstOnly, QSet<QString>& SentTo)
{
    CardRecipients r;
    const QStringList persons = CPPersEmail.split(kTab);
    // A field with no TAB has no person entries at all; the caller reports this as an internal
    // error.
    if (persons.size() < 2) {
        r.noPersonField = true;
        return r;
    }
    QStringList cc;
    bool anyUsable = false;
    for (int k = 1; k < persons.size(); ++k) {
        const QString& text = persons.at(k);
        if (text.isEmpty() || marked(text))
            continue;
        for (const QString& piece : text.split(QLatin1Char(','))) {
            const QString address = Fncts::VrifLabelEmail(piece.trimmed(), true).trimmed();
            if (address.isEmpty())
                continue;
            // anyUsable is set before the SentTo check. This tells a card whose addresses all went
            // out earlier in the run apart from a card that has none at all.
            anyUsable = true;
            const QString key = address.toLower();
            if (SentTo.contains(key))
                continue;
            // The first new address becomes To and fixes which person the greeting names. The
            // person number is k - 1 because split index 1 is person 0.
            if (r.to.isEmpty()) {
                r.to = address;
                r.person = k - 1;
            } else if (!FirstOnly) {
                cc.append(address);
            } else {
                // With FirstOnly, later addresses are neither used nor added to SentTo, so a later
                // card can still use them.
                continue;
            }
            SentTo.insert(key);
        }
        // FirstOnly stops at the first person who gave a To. A person whose addresses had all been
        // sent already does not stop the walk.
        if (FirstOnly && !r.to.isEmpty())
            break;
    }
    r.cc = cc.join(QStringLiteral(", "));
    // True only when the card had usable addresses and every one of them was already in SentTo.
    r.allSentAlready = anyUsable && r.to.isEmpty();
    return r;
}

QueuedMessage CardMessage(const cards::CardTable& T, qint32 n, const CardRecipients& r, const QString& ExpEmail,
                          const QString& MemEmailObj, const QString& MemEmailCorps)
{
    // The greeting names the person the message goes to.
    const int k = r.person + 2;
    // The person's field is number person + 2: person 0 is split index 1, which field() reads at k
    // = 2.
    const QString name = GreetingName(field(T.CPPersPrenom.value(n), k), field(T.CPPersNom.value(n), k));
    QString body = MemEmailCorps;
    body.replace(QStringLiteral("%%%"), name);
    // Field 2 of the establishment names is the first establishment's name.
    return {ExpEmail, field(T.CPEtsNom.value(n), 2), r.to, r.cc, QString(), MemEmailObj, body};
}

QueuedMessage ModelMessage(const QString& ExpEmail, const QString& MemEmailObj, const QString& MemEmailCorps,
                           const QString& SignaturEm, const QString& eol)
{
    // An empty model body becomes a line end followed by the signature. The test goes to the
    // sender's own address as VrifLabelEmail returns it.
    const QString body = MemEmailCorps.isEmpty() ? eol + SignaturEm : MemEmailCorps;
    return {ExpEmail, QStringLiteral("Test"), Fncts::VrifLabelEmail(ExpEmail, true), QString(), QString(), MemEmailObj,
            body};
}

QString ShownListText(const QString& list, const QString& eol)
{
    constexpr qsizetype kShown = 200;
    // The length is counted in code points. A list of 201 is cut to 200 and gets the tail; a list
    // of exactly 200 is shown whole.
    const bool cut = Fncts::CodePointCount(list) > kShown;
    QString shown = cut ? Fncts::LeftCodePoints(list, kShown) : list;
    if (shown.endsWith(kLf))
        shown.chop(1);
    shown.replace(kLf, eol);
    if (cut)
        shown += QStringLiteral(" … … …") + eol + QStringLiteral("… … … … …");
    return shown;
}

QString ClipboardListText(const QString& list, const QString& eol)
{
    QString text = list;
    // A line end is added only when one is missing. "a\nb" becomes "a", eol, "b", eol, while "a\n"
    // gets no second line end.
    if (!text.endsWith(kLf))
        text += kLf;
    text.replace(kLf, eol);
    return text;
}

EmailCollection CollectEmails(const cards::CardTable& T, const QList<qint32>& Cards, bool FirstOnly, bool CountOnly,
                              const QString& eol)
{
    EmailCollection c;
    const QString head = QStringLiteral("Error ! Please contact the authors, VrifCopiEmails") + eol;
    QString valid;
    for (const qint32 n : Cards) {
        const QString name = T.CP_NomFich.value(n);
        if (!CountOnly) {
            const QString E = T.CPPersEmail.value(n);
            const QStringList persons = E.split(kTab);
            // A field with no TAB is reported, but the loop below then simply has no entries to
            // read.
            if (persons.size() == 1)
                c.internalErrors << head + QStringLiteral("Fin_jNbre = 1") + eol + Localisation::Txt_FicheTitr() +
                                        name + eol + QLatin1Char('\'') + E + QLatin1Char('\'');
            bool taken = false;
            for (int j = 1; j < persons.size(); ++j) {
                QString A = persons.at(j);
                const bool isMarked = marked(A);
                // The marker is removed before the check, so a marked text that is not a valid
                // address is still listed as invalid. A valid marked one is never collected.
                if (isMarked)
                    A.remove(0, 1);
                if (A.isEmpty())
                    continue;
                if (Fncts::ValidEmails(A, 0)) {
                    if (!isMarked && !taken) {
                        valid += QStringLiteral(", ") + A;
                        // Without FirstOnly, taken stays false and every valid unmarked address of
                        // the card is collected. With FirstOnly only the first one is.
                        taken = FirstOnly;
                    }
                } else {
                    c.invalid += QStringLiteral(" • ") + name + QStringLiteral(" <") + A + QStringLiteral(">") + kLf;
                }
            }
        } else {
            const QString N = T.CPEtsNom.value(n);
            // b is the number of TAB fields. "\tA\tB" gives b = 3 and adds 2 establishments; a
            // name cell with no TAB is reported and counts 0.
            int b = int(N.count(kTab)) + 1;
            if (b < 2) {
                c.internalErrors << head + QStringLiteral("Fin_jNbre = ") + QString::number(b) + eol +
                                        Localisation::Txt_FicheTitr() + name + eol + QLatin1Char('\'') + N +
                                        QLatin1Char('\'');
                b = 1;
            }
            c.establishments += b - 1;
            const QStringList gps = T.CPEtsGps.value(n).split(kTab);
            // Without coordinates: a text that names no position, as every
            // reader of the cell takes it ("n/a" is no point); ignored: a
            // marked one.
            for (int j = 1; j < gps.size(); ++j)
                if (marked(gps.at(j)) || !cards::GpsPositionOf(gps.at(j)))
                    ++c.withoutGps;
        }
        // rows counts every card given, in both modes.
        ++c.rows;
    }
    c.valid = Fncts::SepEmailsVirg(valid, true, false);
    return c;
}

} // namespace mail
