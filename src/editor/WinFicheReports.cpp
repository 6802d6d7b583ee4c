// The card window's reports: the listing in the report area, editing one
// report at a time, and adding, re-dating and deleting reports.
#include "editor/WinFiche.h"

#include "app/App.h"
#include "core/DeletionWalk.h"
#include "core/Fncts.h"
#include "editor/CalendarRules.h"
#include "editor/Reports.h"
#include "editor/WinCalend.h"
#include "mainwin/WinMain.h"
#include "platform/SegmentedButton.h"
#include "platform/Services.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QScrollBar>
#include <QTextCursor>

namespace editor {

namespace {
// Line end of the platform, used to join the lines of the internal error messages below.
const QString kEol = platform::platformEol();

// The date button's caption in edit mode; a report without a readable date
// says so rather than show an empty button.
QString dateCaption(const QDateTime& date)
{
    return date.isValid() ? ReportDateText(date, AppProps().NoFormDate) : QStringLiteral("Sans date");
}
} // namespace

// ---------------------------------------------------------------- the listing
qint32 WinFiche::CreerTabRapp(const QString& text, int* undated)
{
    // The line that stood in place of a date stays in its report's text, and
    // the report is written back as it was read: nothing of the card changes,
    // so the loading tells of it (loadReports's caller), not the closing.
    return ReadReports(text, RappVisText, RappVisDate, undated);
}

// Clamps `last` to both arrays, sorts if asked, and builds the listing from the report arrays. It
// also sets NoRapp to the report that `caret` falls in. Some callers (ActEditRapp,
// PushButtDelRapp) throw the text away and call it only for that NoRapp.
QString WinFiche::CreerTxtRapp(qint32 caret, qint32 last, bool sort)
{
    // Each is -1 when its array is empty.
    const qint32 lastText = qint32(RappVisText.size()) - 1;
    const qint32 lastDate = qint32(RappVisDate.size()) - 1;
    // A `last` that differs from the text array's last index is reported as an internal error. The
    // code then goes on with the shorter of the two arrays rather than stopping.
    if (last != lastText) {
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, CreerTxtRapp") + kEol +
                             QStringLiteral("They should be equal :") + kEol + QStringLiteral("Fin_iNbre = ") +
                             QString::number(last) + kEol + QStringLiteral("RappVisDate.LastRowIndex = ") +
                             QString::number(lastDate) + kEol + QStringLiteral("RappVisText.LastIndex = ") +
                             QString::number(lastText));
        last = std::min(lastText, lastDate);
    }
    // Never past the end of either array, whatever the caller passed.
    last = std::min({last, lastText, lastDate});
    // Only EditRapp passes true, on leaving edit mode. Sorting comes before the listing, so both
    // the text and NoRapp follow the sorted order.
    if (sort)
        TriRapDate(last);
    const ReportListing listing = BuildReportListing(RappVisText, RappVisDate, caret, last, AppProps().NoFormDate);
    // Reported only; NoRapp is still taken from the listing below.
    if (listing.notFound)
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, CreerTxtRapp") + kEol +
                             QStringLiteral("NoRapp = -1") + kEol + QStringLiteral("Fin_iNbre = ") +
                             QString::number(last));
    // The side effect callers rely on: the index of the report at `caret`, or whatever the listing
    // gives when none was found.
    NoRapp = listing.noRapp;
    return listing.text;
}

// Both arrays are reordered together up to `last`, so each text keeps its date.
void WinFiche::TriRapDate(qint32 last) { SortReportsNewestFirst(RappVisText, RappVisDate, last); }

// Edit mode is nothing more than segment 0 of the edit button being selected.
bool WinFiche::RappEditing() const { return m_editRapp->isSelected(0); }

// In edit mode this is the one report being typed. Otherwise it is the stored listing model, not
// the text the area shows, which ReportViewText may differ from.
QString WinFiche::TextRappVis() const
{
    if (RappEditing())
        return Fncts::NormalizeLineEnds(TypedDocumentText(*m_rappVis->document()));
    return Fncts::NormalizeLineEnds(m_rappModel);
}

// The model is kept apart from the shown text so that rappSelection can map view positions back
// into it. Caret and scroll go to the top, and the font returns to the system point size.
void WinFiche::showRappListing(const QString& listing)
{
    m_rappModel = listing;
    m_rappVis->setPlainText(ReportViewText(listing));
    setRappCaret(0);
    m_rappVis->verticalScrollBar()->setValue(0);
    QFont f = m_rappVis->font();
    f.setPointSize(QFont().pointSize()); // the system's size
    m_rappVis->setFont(f);
}

// A document's characterCount includes a final paragraph separator, so the last valid position is
// count - 1. For an empty area the count is 1, so any position clamps to 0.
void WinFiche::setRappCaret(qint32 position)
{
    QTextCursor c = m_rappVis->textCursor();
    c.setPosition(std::clamp<qint32>(position, 0, m_rappVis->document()->characterCount() - 1));
    m_rappVis->setTextCursor(c);
}

// Selection ends in model positions, which is what CreerTxtRapp expects as its caret.
WinFiche::RappSelection WinFiche::rappSelection() const
{
    const QTextCursor c = m_rappVis->textCursor();
    return {ReportModelPosition(m_rappModel, c.selectionStart()), ReportModelPosition(m_rappModel, c.selectionEnd())};
}

// Reads the text into the arrays and lists them unsorted. It returns the number of undated reports
// so the caller can pass it to tellUndatedReports.
int WinFiche::loadReports(const QString& text)
{
    int undated = 0;
    const qint32 last = CreerTabRapp(text, &undated);
    showRappListing(CreerTxtRapp(-2, last, false));
    return undated;
}

void WinFiche::tellUndatedReports(int count)
{
    // Nothing is said for zero reports, nor during a batch run.
    if (count <= 0 || m_main.SegButtBatchEm()->isChecked())
        return;
    const QString what = count == 1 ? QStringLiteral("La date d'un rapport de cette fiche n'a pas pu être lue")
                                    : QStringLiteral("La date de %1 rapports de cette fiche n'a pas pu être lue")
                                          .arg(count);
    Fncts::BeepNbT(1);
    Fncts::MyDialogBox(what + QStringLiteral(" : la ligne qui en tenait lieu reste en tête du texte, rien n'est "
                                             "perdu. Vous pouvez le dater en mode édition, par le bouton de date."),
                       QString(), Localisation::Btn_Ok(), QString(), QString(), 0, this, true);
}

// With no reports there is nothing to show. In edit mode only the date caption of the edited
// report is refreshed; otherwise the whole listing is rebuilt unsorted.
void WinFiche::RedaterRapp()
{
    const qint32 last = qint32(RappVisDate.size()) - 1;
    if (last < 0)
        return;
    if (RappEditing()) {
        // Guards the at() below against a stale NoRapp.
        if (NoRapp >= 0 && NoRapp <= last)
            m_dateRapp->segment(0)->setText(dateCaption(RappVisDate.at(NoRapp)));
        return;
    }
    showRappListing(CreerTxtRapp(-1, last, false));
}

// ---------------------------------------------------------------- edit mode
void WinFiche::SegButtEditRapp_Pressed(int)
{
    ActEditRapp(m_editRapp->isSelected(0));
    Fncts::WrkArrSegButBugF(this);
}

void WinFiche::ActEditRapp(bool edit)
{
    if (!edit) {
        EditRapp(false);
        return;
    }
    // Set only by EditRapp(true), and it means the area holds one report rather than the listing.
    if (m_rappEditOpen) {
        // Asked again while a report is edited ("Valider champ"): what was
        // typed is stored, and the same report stays in edit.
        if (!storeEditedRapp())
            return;
        // setPlainText resets the caret, so its position is saved first. It is restored clamped,
        // because cleaning may have made the text shorter.
        const QTextCursor c = m_rappVis->textCursor();
        const int at = c.position();
        m_rappVis->setPlainText(ReportViewText(RappVisText.at(NoRapp)));
        QTextCursor back = m_rappVis->textCursor();
        back.setPosition(std::min(at, m_rappVis->document()->characterCount() - 1));
        m_rappVis->setTextCursor(back);
        return;
    }
    // Turns the listing caret into NoRapp before EditRapp(true) reads it; the returned text is not
    // needed.
    CreerTxtRapp(rappSelection().start, qint32(RappVisDate.size()) - 1, false);
    EditRapp(true);
}

bool WinFiche::storeEditedRapp()
{
    // Both arrays are checked, since NoRapp indexes them as a pair.
    if (NoRapp < 0 || NoRapp >= RappVisText.size() || NoRapp >= RappVisDate.size())
        return false;
    RappVisText[NoRapp] = CleanEditedReport(TypedDocumentText(*m_rappVis->document()));
    return true;
}

void WinFiche::EditRapp(bool edit)
{
    const qint32 last = qint32(RappVisDate.size()) - 1;
    if (edit) {
        // On error the button is deselected again, so the listing and the button agree.
        if (NoRapp < 0 || NoRapp > last) {
            Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, SegButtEditRapp") + kEol +
                                 QStringLiteral("NoRapp is OutOfBound !"));
            // The button comes back in step with the area, which still shows the listing.
            m_editRapp->setSelected(0, false);
            enableMenuBoutons();
            return;
        }
        // Text and date arrays must have the same length for NoRapp to name one report.
        if (last != RappVisText.size() - 1) {
            Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, SegButtEditRapp") + kEol +
                                 QStringLiteral("They should be equal :") + kEol +
                                 QStringLiteral("RappVisText.LastIndex = ") + QString::number(RappVisText.size() - 1) +
                                 kEol + QStringLiteral("RappVisDate.LastIndex = ") + QString::number(last));
            m_editRapp->setSelected(0, false);
            enableMenuBoutons();
            return;
        }
        // Coming from PushButtAddRapp the button is not yet selected, so it is set here.
        if (!m_editRapp->isSelected(0))
            m_editRapp->setSelected(0, true);
        m_dateRapp->segment(0)->setText(dateCaption(RappVisDate.at(NoRapp)));
        m_dateRapp->show();
        m_rappVis->setPlainText(ReportViewText(RappVisText.at(NoRapp)));
        m_rappVis->setReadOnly(false);
        // From here, leaving edit mode stores the area's text back into RappVisText[NoRapp].
        m_rappEditOpen = true;
        setRappCaret(0);
        m_rappVis->setFocus(Qt::OtherFocusReason);
        enableMenuBoutons();
        return;
    }
    if (m_editRapp->isSelected(0))
        m_editRapp->setSelected(0, false);
    m_rappVis->setReadOnly(true);
    m_dateRapp->hide();
    // Only a report that edit mode really showed is stored: the listing is
    // never taken for one report's text.
    if (m_rappEditOpen)
        storeEditedRapp();
    // Cleared after storing, so a later exit never takes the listing for a report.
    m_rappEditOpen = false;
    // Sorted now, so an added or re-dated report moves to its place by date.
    showRappListing(CreerTxtRapp(-1, last, true));
    enableMenuBoutons();
}

// ---------------------------------------------------------------- adding, re-dating, deleting
void WinFiche::PushButtAddRapp_Pressed()
{
    // No report is added once the last index reaches 1000, that is from 1001 reports on.
    if (RappVisDate.size() - 1 >= 1000) {
        Fncts::BeepNbT(1);
        return;
    }
    const QPushButton* add = button(QStringLiteral("PushButtAddRapp"));
    // The add button's top in window coordinates, or 0 if it is not found. It places the calendar
    // near the button, measured from the window's right edge.
    const int top = add ? add->mapTo(this, QPoint(0, 0)).y() : 0;
    const QDateTime picked =
        Fncts::MemeDate(WinCalend::GetDate(RoundToMinute(platform::Clock::instance().now()), AppProps().FermCalClic,
                                           DateAndTime, x() + width() - 302, y() + top - 242));
    // An invalid date means the calendar was left without a choice, so nothing is added.
    if (!picked.isValid())
        return;
    // Date and empty text are appended together, and the new last row becomes NoRapp. It is only
    // sorted when edit mode ends.
    RappVisDate.append(RoundToMinute(picked));
    RappVisText.append(QString());
    NoRapp = qint32(RappVisDate.size()) - 1;
    EditRapp(true);
}

void WinFiche::SegButtDateRapp_Pressed()
{
    // A press that leaves the segment unselected is treated as an internal error, and any open
    // calendar is closed.
    if (!m_dateRapp->isSelected(0)) {
        if (WinCalend* c = WinCalend::instance())
            c->close();
        Fncts::MsgErrInterne(
            QStringLiteral("Error ! Please contact the author, this button should not allow to close this window !"));
        Fncts::WrkArrSegButBugF(this);
        return;
    }
    if (NoRapp < 0 || NoRapp >= RappVisDate.size()) {
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, SegButtDateRapp") + kEol +
                             QStringLiteral("NoRapp is OutOfBound !"));
    } else {
        // A report whose date could not be read is given one from now on.
        QDateTime initial = RappVisDate.at(NoRapp);
        if (!initial.isValid())
            initial = RoundToMinute(platform::Clock::instance().now());
        const QPoint at = m_dateRapp->mapTo(this, QPoint(0, 0));
        const QDateTime picked = Fncts::MemeDate(
            WinCalend::GetDate(initial, AppProps().FermCalClic, DateAndTime, x() + at.x() - 123, y() + at.y() - 242));
        // Only a chosen date replaces the old one; cancelling keeps it.
        if (picked.isValid()) {
            RappVisDate[NoRapp] = RoundToMinute(picked);
            m_dateRapp->segment(0)->setText(ReportDateText(RappVisDate.at(NoRapp), AppProps().NoFormDate));
        }
    }
    // The segment is deselected after every press, so the next press selects it again.
    m_dateRapp->setSelected(0, false);
    Fncts::WrkArrSegButBugF(this);
}

void WinFiche::PushButtDelRapp_Pressed()
{
    const RappSelection sel = rappSelection();
    // An empty selection deletes nothing and only beeps.
    if (sel.end == sel.start) {
        Fncts::BeepNbT(1);
        return;
    }
    const qint32 last = qint32(RappVisDate.size()) - 1;
    // Each selection end is mapped to a report index through NoRapp, once for the start and once
    // for the end.
    CreerTxtRapp(sel.start, last, false);
    const qint32 first = NoRapp;
    CreerTxtRapp(sel.end, last, false);
    const qint32 lastTouched = NoRapp;
    // Nothing is offered if the start was not found or the ends came out reversed.
    if (first < 0 || lastTouched < first)
        return;

    Fncts::DeletionWalkSpec spec;
    spec.question = Localisation::Txt_SurEffRapp();
    // Rows 0..lastTouched, of which those from `first` on are selected. For example, a selection
    // from report 2 into report 4 gives rowCount 5, with rows 2, 3 and 4 offered.
    spec.rowCount = lastTouched + 1;
    spec.isSelected = [first](int row) { return row >= first; };
    spec.explanation = [this](int row) {
        const QDateTime& d = RappVisDate.at(row);
        // An undated report is named by the first line of its text.
        return d.isValid() ? ReportDateText(d, AppProps().NoFormDate) : RappVisText.at(row).section(u'\n', 0, 0);
    };
    spec.deleteRow = [this](int row) {
        // Both arrays lose the same index, so text and date stay paired.
        RappVisDate.removeAt(row);
        RappVisText.removeAt(row);
        return true;
    };
    spec.parent = this;
    const Fncts::DeletionWalkResult result = Fncts::DeletionWalk(spec);
    // If nothing was deleted, the listing and menus are left as they were.
    if (result.deletedRows.isEmpty())
        return;
    // With no report left there is nothing to list, nor any report to find.
    if (RappVisDate.isEmpty())
        NoRapp = -1;
    // The listing is rebuilt unsorted with the remaining reports.
    showRappListing(RappVisDate.isEmpty() ? QString() : CreerTxtRapp(-1, qint32(RappVisDate.size()) - 1, false));
    enableMenuBoutons();
}

} // namespace editor
