/*
 * Splits the names-and-sites text into two parallel TAB lists, reports malformed input as internal
 * errors and goes on, then walks the card table. A listed card whose site is empty takes the
 * listed one, while the card shown in an open window gets it only through the window's site field.
 * Cards that receive a site are written to their files, and with N other than -1 every card from N
 * on is written too. All writes share one disk sync; a failed write restores the table's value and
 * is gathered as "card : cause" for one box at the end and the return value.
 */
#include "SitesWeb.h"

#include "cards/CardTable.h"
#include "cards/TextFiles.h"
#include "cards/WriteFailure.h"
#include "core/DialogBox.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"
#include "platform/CoopThread.h"
#include "platform/Services.h"

#include <QStringList>

namespace exchange {

namespace {

const QString kHead = QStringLiteral("Error ! Please contact the authors, ImpSitesWeb");

// Linear, case-insensitive search: when a name is listed twice the first index wins, and -1 means
// the card is not listed and receives nothing.
int indexOfName(const QStringList& names, const QString& name)
{
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

QString CleanedSite(const QString& site)
{
    // Exactly three characters go, and only once: "x.fr , " becomes "x.fr", and nothing else is
    // trimmed.
    return site.endsWith(QLatin1String(" , ")) ? site.chopped(3) : site;
}

QStringList ImpSitesWeb(cards::CardTable& T, const QString& folder, int N, const QString& Text,
                        const SitesWebEditor& ed)
{
    const QString eol = platform::platformEol();
    const QStringList lines = Text.split(QLatin1Char('\n'));
    const QString lineA = lines.value(0), lineB = lines.value(1);
    QStringList names, sites;
    if (lineA.isEmpty()) {
        if (!lineB.isEmpty())
            Fncts::MsgErrInterne(kHead + eol + QStringLiteral("They should be '' :") + eol +
                                 QStringLiteral("TpTextA = ''") + eol + QStringLiteral("TpTextB = '") + lineB +
                                 QLatin1Char('\''));
    } else {
        names = lineA.split(QLatin1Char('\t'));
        sites = lineB.split(QLatin1Char('\t'));
        // Every entry is followed by a TAB, so the split's last piece must be empty; taking it off
        // leaves only the entries, as "A\tB\t" gives A and B.
        const QString endA = names.takeLast();
        const QString endB = sites.takeLast();
        if (!endA.isEmpty() || !endB.isEmpty())
            Fncts::MsgErrInterne(kHead + eol + QStringLiteral("They should be '' :") + eol +
                                 QStringLiteral("TpTextA = '") + endA + QLatin1Char('\'') + eol +
                                 QStringLiteral("TpTextB = '") + endB + QLatin1Char('\''));
        if (names.size() != sites.size())
            Fncts::MsgErrInterne(kHead + eol + QStringLiteral("They should be equals :") + eol +
                                 QStringLiteral("TpTabA.LastIndex = ") + QString::number(names.size() - 1) + eol +
                                 QStringLiteral("TpTabB.LastIndex = ") + QString::number(sites.size() - 1));
        if (names.contains(QString()))
            Fncts::MsgErrInterne(kHead + eol + QStringLiteral("TpTabA should not contain empty string ''"));
    }
    // A name without a site at its index gets the empty site.
    const auto siteOf = [&](int i) { return CleanedSite(sites.value(i)); };

    // The window field is read or set only when the window is open and both callbacks exist.
    const bool fieldReachable = ed.open && ed.siteField && ed.setSiteField;
    const bool writeAll = N != -1;
    // A new card whose establishments list has no row has no name to look up.
    if (!writeAll && fieldReachable && T.NoFiche == -1 && !ed.newCardEtsName.isEmpty()) {
        const int i = indexOfName(names, ed.newCardEtsName);
        if (i >= 0 && ed.siteField().isEmpty())
            ed.setSiteField(siteOf(i));
    }
    QStringList notWritten; // "card : cause"
    cards::SyncBatch batch; // one sync of the disk for the whole pass
    // With N ≥ 0 the scan starts at N, so cards before N are neither given a site nor written;
    // with -1 every card is scanned.
    for (qint32 I = writeAll ? N : 0; I <= T.FinFiches; ++I) {
        bool write = writeAll;
        const QString name = T.CP_NomFich.at(I);
        const QString before = T.CP_SiteWeb.at(I);
        const int i = indexOfName(names, name);
        if (i >= 0 && ed.open && I == T.NoFiche) {
            // The card shown is served through its window, which saves it.
            if (fieldReachable && ed.siteField().isEmpty())
                ed.setSiteField(siteOf(i));
        } else if (i >= 0 && before.isEmpty() && !siteOf(i).isEmpty()) {
            write = true;
            // A card not read whole keeps, in the table too, what its file holds.
            if (T.MayRewrite(I))
                T.CP_SiteWeb[I] = siteOf(i);
        }
        // With N ≥ 0, write is already true even for a card whose site does not change; a card
        // that may not be rewritten is reported instead of written.
        if (write && !T.MayRewrite(I)) {
            notWritten << name + QStringLiteral(" : ") + cards::CardTable::NotReadWholeCause();
        } else if (write) {
            bool written = false;
            int error = 0;
            const QString fileName = T.CardFileName(name);
            cards::SauvTxt(T.CreerTxtFiche(I), folder, fileName, QString(), false, false, &written, &error);
            if (written) {
                T.CardFileWritten(I);
                T.CP_DateModif[I] = platform::Clock::instance().now();
                // The search text is rebuilt only when the site really changed, so rewriting an
                // unchanged card costs no refresh.
                if (T.CP_SiteWeb.at(I) != before)
                    T.RefreshSearchText(I);
            } else {
                T.CP_SiteWeb[I] = before; // what the file still holds
                notWritten << name + QStringLiteral(" : ") + cards::WriteFailureCause(folder, QString(), fileName, error);
            }
        }
        platform::CoopThread::yield();
    }
    batch.finish();
    if (!notWritten.isEmpty()) {
        Fncts::BeepNbT(1);
        Fncts::MyDialogBox(QStringLiteral("Ces fiches n'ont pas reçu leur site web, elles restent telles que leur "
                                          "fichier les tient :"),
                           QStringLiteral(" • ") + notWritten.join(eol + QStringLiteral(" • ")),
                           Localisation::Btn_Ok(), QString(), QString(), 1, nullptr, true);
    }
    // Empty when every card that had to be written was written.
    return notWritten;
}

} // namespace exchange
