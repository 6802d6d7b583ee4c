#pragma once
// A card's dated reports as values: the report text of a card (each report a
// TAB, its date and time, LF, its text, LF; a line of 50 "-" before every
// report but the first), reading it into parallel arrays of texts and dates,
// writing the listing back while finding the report under a position, the
// newest-first order, and the cleaning of an edited report.
//
// The report area of the card window is a text widget, which shows CR LF as
// one line end and hands back what was typed through its document: the
// listing is kept here as text, and positions are mapped between the two.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QTextDocument;

namespace editor {

// The line between two reports.
QString ReportSeparator();

// Reads a card's report text and appends its reports to Texts and Dates.
// Returns the number of reports read minus one (-1 for no report). A report
// whose date line is not a date keeps that line as the first line of its text
// and gets no date (an invalid date-time), so that nothing of it is lost and
// its block is written back as it was read; Undated counts them.
qint32 ReadReports(const QString& Text, QStringList& Texts, QList<QDateTime>& Dates, int* Undated = nullptr);

// The date line of a report: the date in the order NoFormDate, a blank and
// hh:mm; empty for no date.
QString ReportDateText(const QDateTime& Date, int NoFormDate);

// The listing of reports 0..Last and the report whose block holds Caret.
struct ReportListing {
    QString text;
    qint32 noRapp = -1;   // -1: no report, or none at that position
    bool notFound = false; // a caret of -1 or more that found no report
};
// Caret -1 and -2 stand for no caret (the first report); beyond the listing
// the last report is taken and notFound set. Last must be a valid index of
// both arrays or -1.
ReportListing BuildReportListing(const QStringList& Texts, const QList<QDateTime>& Dates, qint32 Caret, qint32 Last,
                                 int NoFormDate);

// Orders reports 0..Last newest first (by whole seconds); reports without a
// date come last, in their order.
void SortReportsNewestFirst(QStringList& Texts, QList<QDateTime>& Dates, qint32 Last);

// The whole minute nearest to D (30 seconds and more go up).
QDateTime RoundToMinute(const QDateTime& D);

// What an edited report stores: LF line ends, separator runs shortened until
// none is left, no line end, TAB or blank at its end.
QString CleanEditedReport(const QString& Typed);

// ---- The text widget ----------------------------------------------------------------
// The text a widget shows for a model text: every CR LF and lone CR made LF.
QString ReportViewText(const QString& Model);
// The model position of a position of that view text, and back.
qint32 ReportModelPosition(const QString& Model, qint32 ViewPosition);
qint32 ReportViewPosition(const QString& Model, qint32 ModelPosition);
// What was typed in a document, as the user typed it: no-break spaces kept,
// paragraph and line separators made LF.
QString TypedDocumentText(const QTextDocument& Document);

} // namespace editor
