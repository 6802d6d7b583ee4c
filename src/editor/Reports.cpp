/*
 * Turns a card's report text into parallel text and date arrays and back. ReadReports splits the
 * text on the separator line and peels a date line off each block. BuildReportListing rebuilds the
 * same layout while finding the report under a caret, and SortReportsNewestFirst reorders both
 * arrays together. Texts and Dates must stay index-aligned, and the writers clamp to the shorter
 * of the two. The position helpers map between the stored text, which may hold CR LF, and the
 * widget's view, where each CR LF is one character.
 */
#include "editor/Reports.h"

#include "cards/DateText.h"
#include "cards/TextFilters.h"
#include "core/TextCleaning.h"

#include <QTextDocument>

#include <algorithm>
#include <numeric>

namespace editor {

namespace {
const QChar kLf = QLatin1Char('\n');
const QChar kTab = QLatin1Char('\t');

// Only these are skipped before the date line, so the LF left after a separator and the TAB
// written before each date do not hide the date.
bool isLeadingFiller(QChar c) { return c == kTab || c == QLatin1Char(' ') || c == kLf; }
} // namespace

QString ReportSeparator() { return QString(50, QLatin1Char('-')); }

qint32 ReadReports(const QString& Text, QStringList& Texts, QList<QDateTime>& Dates, int* Undated)
{
    if (Undated)
        *Undated = 0;
    if (Text.isEmpty())
        return -1;
    // A non-empty text gives at least one block, and n separators give n + 1 reports, hence the
    // return of blocks.size() - 1.
    const QStringList blocks = Text.split(ReportSeparator());
    for (const QString& b : blocks) {
        QStringView block(b);
        qsizetype start = 0;
        while (start < block.size() && isLeadingFiller(block.at(start)))
            ++start;
        block = block.mid(start);
        const qsizetype lf = block.indexOf(kLf);
        const QStringView dateLine = lf < 0 ? block : block.left(lf);
        const QDateTime date = cards::GetDateheure(dateLine.toString(), true);
        QStringView body = date.isValid() ? (lf < 0 ? QStringView() : block.mid(lf + 1)) : block;
        while (body.endsWith(kLf))
            body.chop(1);
        // A line that is not a date stays in the text: nothing of the report is lost.
        if (!date.isValid() && Undated)
            ++*Undated;
        Dates.append(date);
        Texts.append(body.toString());
    }
    return qint32(blocks.size() - 1);
}

QString ReportDateText(const QDateTime& Date, int NoFormDate) { return cards::DateHeureToTxt(Date, NoFormDate, 2); }

ReportListing BuildReportListing(const QStringList& Texts, const QList<QDateTime>& Dates, qint32 Caret, qint32 Last,
                                 int NoFormDate)
{
    ReportListing out;
    // Clamped so that arrays of different lengths are never read past their end; with Last -1
    // nothing is written and noRapp ends at -1.
    Last = std::min<qint32>(Last, qint32(std::min(Texts.size(), Dates.size())) - 1);
    const QString sep = ReportSeparator() + kLf;
    for (qint32 i = 0; i <= Last; ++i) {
        if (i > 0)
            out.text += sep;
        out.text += kTab;
        // A report without a date is written as it was read: its text begins with
        // the line that stood in place of the date.
        if (Dates.at(i).isValid())
            out.text += ReportDateText(Dates.at(i), NoFormDate) + kLf;
        out.text += Texts.at(i);
        out.text += kLf;
        // The first block whose end reaches Caret holds it. A caret on a block's last LF still
        // counts, and a caret inside a separator goes to the report after it, since the separator
        // was appended first.
        if (out.noRapp == -1 && Caret <= out.text.size())
            out.noRapp = i;
    }
    if (out.noRapp == -1) {
        out.notFound = Caret >= -1;
        out.noRapp = Last;
    }
    return out;
}

void SortReportsNewestFirst(QStringList& Texts, QList<QDateTime>& Dates, qint32 Last)
{
    Last = std::min<qint32>(Last, qint32(std::min(Texts.size(), Dates.size())) - 1);
    if (Last < 1)
        return;
    std::vector<qint32> order(size_t(Last) + 1);
    std::iota(order.begin(), order.end(), 0);
    const auto key = [&Dates](qint32 i) {
        const QDateTime& d = Dates.at(i);
        // Negated seconds put the newest first; undated reports take the largest key and fall
        // after every dated one, and stable_sort keeps read order among equal keys.
        return d.isValid() ? -(d.toMSecsSinceEpoch() / 1000) : std::numeric_limits<qint64>::max();
    };
    std::stable_sort(order.begin(), order.end(), [&](qint32 a, qint32 b) { return key(a) < key(b); });
    // Fresh lists are used because writing the permutation in place would overwrite entries not
    // yet read; entries past Last keep their places.
    QStringList texts;
    QList<QDateTime> dates;
    for (qint32 i : order) {
        texts << Texts.at(i);
        dates << Dates.at(i);
    }
    for (qint32 i = 0; i <= Last; ++i) {
        Texts[i] = texts.at(i);
        Dates[i] = dates.at(i);
    }
}

QDateTime RoundToMinute(const QDateTime& D)
{
    if (!D.isValid())
        return D;
    const QTime t = D.time();
    QDateTime start = D.addMSecs(-(qint64(t.second()) * 1000 + t.msec()));
    // For 10:14:30.200 the start is 10:14:00 and the 30 seconds round up to 10:15:00; for
    // 10:14:29.999 it stays 10:14:00.
    return t.second() >= 30 ? start.addSecs(60) : start;
}

QString CleanEditedReport(const QString& Typed)
{
    QString text = Fncts::NormalizeLineEnds(Typed);
    text = cards::PurgeSep(text, true, true);
    return Fncts::PurgDerCar(text, QStringLiteral("\n\t "));
}

// ---- The text widget ------------------------------------------------------------------------

QString ReportViewText(const QString& Model)
{
    if (!Model.contains(QLatin1Char('\r')))
        return Model;
    return Fncts::NormalizeLineEnds(Model);
}

qint32 ReportModelPosition(const QString& Model, qint32 ViewPosition)
{
    qint32 view = 0;
    qint32 model = 0;
    const qint32 size = qint32(Model.size());
    // A CR LF pair is two model characters for one view step, so in "a\r\nb" view 2 is model 3;
    // past the end positions carry on one to one.
    while (model < size && view < ViewPosition) {
        if (Model.at(model) == QLatin1Char('\r') && model + 1 < size && Model.at(model + 1) == kLf)
            ++model;
        ++model;
        ++view;
    }
    return ViewPosition < 0 ? ViewPosition : model + (ViewPosition - view);
}

qint32 ReportViewPosition(const QString& Model, qint32 ModelPosition)
{
    if (ModelPosition < 0)
        return ModelPosition;
    qint32 view = 0;
    const qint32 end = std::min<qint32>(ModelPosition, qint32(Model.size()));
    // The CR of a pair is not counted, so in "a\r\nb" model 1 and 2 both map to view 1, and model
    // 3 maps to view 2.
    for (qint32 i = 0; i < end; ++i) {
        if (Model.at(i) == QLatin1Char('\r') && i + 1 < Model.size() && Model.at(i + 1) == kLf)
            continue;
        ++view;
    }
    return view + (ModelPosition - end);
}

QString TypedDocumentText(const QTextDocument& Document)
{
    // toRawText keeps the no-break spaces that toPlainText would make blanks.
    QString text = Document.toRawText();
    text.replace(QChar(QChar::ParagraphSeparator), kLf);
    text.replace(QChar(QChar::LineSeparator), kLf);
    return text;
}

} // namespace editor
