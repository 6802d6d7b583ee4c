/*
 * Builds the clipboard text of selected establishment and person rows, and the mailto link for
 * chosen persons. The two row functions turn one row's cells into either tab-separated fields or a
 * block of one field per line. CopyText gathers these for each list requested and yields nothing
 * unless every requested list gave some text.
 */
#include "editor/RowCopy.h"

#include "core/EmailLists.h"
#include "core/TextCleaning.h"
#include "editor/RowCleaning.h"

namespace editor {

namespace {
const QChar kTab = QLatin1Char('\t');
const QChar kLf = QLatin1Char('\n');

// A GPS or e-mail cell without the one marker it may start with.
QString withoutLeadingMarker(const QString& cell)
{
    // Only a marker at index 0 goes; EmailWithoutMarkers removes every marker character anywhere.
    return !cell.isEmpty() && IsMarker(cell.at(0)) ? cell.mid(1) : cell;
}

QString cleanedEtsText(const QString& text, QChar sep)
{
    return CopySquash(CopyDropBlankBeforeSep(CopyDropBrackets(text), sep), sep);
}
} // namespace

// ---- Copy ---------------------------------------------------------------------------

QString CopyDropBrackets(QString Text)
{
    // Each removal restarts the search where the bracket stood. "Paris (75) (x)" becomes "Paris
    // ", an unclosed "(" stays, and "((a))" leaves ")".
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = Text.indexOf(QLatin1Char('('), from);
        if (open < 0)
            break;
        const qsizetype close = Text.indexOf(QLatin1Char(')'), open + 1);
        if (close < 0)
            break;
        Text.remove(open, close - open + 1);
        from = open;
    }
    return Text;
}

QString CopyDropBlankBeforeSep(QString Text, QChar Sep)
{
    const QString pair = QStringLiteral(" ") + Sep;
    // One pass leaves a blank when blanks ran: "x  \n" becomes "x \n", then "x\n".
    while (!Text.isEmpty() && Text.contains(pair))
        Text.replace(pair, QString(Sep));
    return Text;
}

QString CopySquash(const QString& Text, QChar Sep)
{
    return Fncts::PurgeTexte(Text, -1, QString(), QStringLiteral(" ") + Sep, true, false);
}

QString EtsRowCopyText(const QStringList& Cells, bool Tabul, bool PremCol)
{
    const auto c = [&Cells](int i) { return Cells.value(i); };
    // Columns 0..6 in order, uncleaned, with the GPS marker dropped: the field layout a pasted
    // establishment line is read in.
    if (Tabul && PremCol) {
        QStringList fields;
        for (int i = 0; i <= 5; ++i)
            fields << c(i);
        fields << withoutLeadingMarker(c(ets::kGps));
        return fields.join(kTab);
    }
    if (Tabul)
        return cleanedEtsText(QStringList{c(1), c(2), c(3), c(4), c(5)}.join(kTab), kTab);
    QString block = PremCol ? c(0) + kLf : QString();
    // Postcode and city share one line; brackets in any cell are dropped before the blanks are
    // tidied.
    block += c(1) + kLf + c(2) + kLf + c(3) + QLatin1Char(' ') + c(4) + kLf + c(5);
    return cleanedEtsText(block, kLf);
}

QString PersRowCopyText(const QStringList& Cells, bool Tabul, bool PremCol)
{
    const auto c = [&Cells](int i) { return Cells.value(i); };
    const QString email = withoutLeadingMarker(c(pers::kEmail));
    if (Tabul) {
        QStringList fields;
        // With PremCol the function leads and the birth-date text trails, giving seven fields;
        // without it, only first name to e-mail.
        if (PremCol)
            fields << c(0);
        fields << c(1) << c(2) << c(3) << c(4) << email;
        if (PremCol)
            fields << c(pers::kBirthDate);
        return fields.join(kTab);
    }
    QString block = PremCol ? c(0) + kLf : QString();
    block += c(1) + QLatin1Char(' ') + c(2) + kLf + c(3) + kLf + c(4) + kLf + email;
    return CopySquash(block, kLf);
}

std::optional<QString> CopyText(const QList<QStringList>& EtsRows, const QList<QStringList>& PersRows,
                                bool CopiEts, bool CopiPers, bool Tabul, bool PremCol)
{
    // Tab-separated rows end with LF, and blocks are followed by an empty line so that they stand
    // apart.
    const QString terminator = Tabul ? QString(kLf) : QStringLiteral("\n\n");
    qint32 count = 0; // selected establishments, then the outcome (1 text, -1 none)
    QString etsText, persText, clip;
    if (CopiEts) {
        for (const QStringList& row : EtsRows) {
            ++count;
            const QString t = EtsRowCopyText(row, Tabul, PremCol);
            if (!t.isEmpty())
                etsText += t + terminator;
        }
    }
    if (CopiPers) {
        for (const QStringList& row : PersRows) {
            const QString t = PersRowCopyText(row, Tabul, PremCol);
            if (!t.isEmpty())
                persText += t + terminator;
        }
    }
    if (CopiEts) {
        if (etsText.isEmpty()) {
            // This -1 is never raised again by the person branch, so the whole copy fails even
            // when persons gave text.
            count = -1;
        } else {
            clip = etsText;
            // A single bare address block ends with its country, ready to paste
            // into a letter.
            if (count == 1 && !CopiPers && !Tabul && !PremCol)
                while (clip.endsWith(kLf))
                    clip.chop(1);
            count = 1;
        }
    }
    if (CopiPers) {
        if (persText.isEmpty()) {
            count = -1;
        } else {
            clip += persText;
            if (count != -1)
                count = 1;
        }
    }
    if (count != 1)
        return std::nullopt;
    return clip;
}

// ---- Mail to the selected persons -----------------------------------------------------

QString EmailWithoutMarkers(const QString& Cell)
{
    QString address = Cell;
    address.remove(u'§');
    address.remove(u'°');
    address.remove(u'£');
    return address;
}

QString MailRecipient(const QString& Company, const QString& FirstName, const QString& LastName,
                      const QString& Address)
{
    const QString person = (FirstName + QLatin1Char(' ') + LastName).trimmed();
    const QString company = Company.trimmed();
    QString label;
    if (company.isEmpty())
        label = person;
    else if (person.isEmpty())
        label = company;
    else
        label = company + QStringLiteral(" - ") + person;
    // Runs of blanks in the joined label shrink to one; an empty company and name give the bare
    // address.
    while (label.contains(QStringLiteral("  ")))
        label.replace(QStringLiteral("  "), QStringLiteral(" "));
    if (label.isEmpty())
        return Address;
    return Fncts::QuotedDisplayName(label) + QStringLiteral(" <") + Address + QLatin1Char('>');
}

QUrl MailtoUrl(const QStringList& Recipients)
{
    // The comma between recipients is encoded too, as %2C, along with @, <, >, quotes and blanks;
    // only letters, digits and - . _ ~ stay.
    const QByteArray list = QUrl::toPercentEncoding(Recipients.join(QLatin1Char(',')));
    return QUrl::fromEncoded(QByteArrayLiteral("mailto:") + list, QUrl::StrictMode);
}

} // namespace editor
