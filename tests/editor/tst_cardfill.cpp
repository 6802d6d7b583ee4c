// The card window filled from the card table, and its dated reports: the
// listing, edit mode, adding, re-dating and deleting, checked in the window
// and in the text that saving will store.
#include "CardWindowFixture.h"
#include "TestRegistry.h"
#include "cards/DateText.h"
#include "cards/TextFiles.h"
#include "core/Localisation.h"
#include "editor/LignEts.h"
#include "editor/LignPers.h"
#include "editor/Reports.h"
#include "editor/WinCalend.h"
#include "platform/ListBox.h"
#include "revenue/WinChiAff.h"
#include "app/MenuBar1.h"
#include "platform/SegmentedButton.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace cardwin_test;

namespace {

// Fifty dashes: the line that separates one report from the next in the listing and in the stored
// text, as kDurandListing shows between its two dated blocks.
const QString kSep = QString(50, QLatin1Char('-'));
// The listing expected for "Durand & Fils". Each report is a tab, its date as day/month/year
// hours:minutes, a newline, then its text. Reports come newest first (12/04 before 5/03), and the
// day has no leading zero while the month keeps one ("5/03").
const QString kDurandListing = QStringLiteral("\t12/04/2024 09:30\nDevis envoyé.\n") + kSep +
                               QStringLiteral("\n\t5/03/2024 14:07\nVisite du site.\nAccueil par Jean Durand.\n");

// Answers the next date picker with date (invalid: cancels it), and keeps the
// date it was opened on.
void answerPicker(const QDateTime& date, QDateTime* openedOn = nullptr)
{
    // The click that follows is checked as soon as it returns, so the answer is queued beforehand
    // with a zero delay and runs on the event loop's next turn, while the picker is open.
    QTimer::singleShot(0, [date, openedOn] {
        auto* c = editor::WinCalend::instance();
        // With no picker open the queued answer does nothing and openedOn keeps its old value, so
        // a check on it would then fail.
        if (!c)
            return;
        // Read before setPickerDate changes it, so the caller sees the date the picker proposed;
        // addingAndRedating checks it against the fake clock.
        if (openedOn)
            *openedOn = c->pickerDate();
        // An invalid date stands for cancelling, so one helper covers both the validate and the
        // cancel buttons.
        if (date.isValid()) {
            c->setPickerDate(date);
            c->PushBtnValid()->click();
        } else {
            c->PushBtnAnnul()->click();
        }
    });
}

// Types text as key presses carrying it (any character, not only those of a key).
void typeText(QWidget* widget, const QString& text)
{
    // Only presses are sent, each carrying its character as event text with key code 0, so a
    // no-break space or € reaches the editor just as a letter would.
    for (QChar ch : text) {
        // A newline goes as Return with "\r" as text, so the editor breaks the line instead of
        // inserting a raw newline character.
        QKeyEvent press(QEvent::KeyPress, ch == u'\n' ? int(Qt::Key_Return) : 0, Qt::NoModifier,
                        ch == u'\n' ? QStringLiteral("\r") : QString(ch));
        QCoreApplication::sendEvent(widget, &press);
    }
}

// Puts the anchor at from and the caret at to, so from == to only places the caret; positions
// count characters of the area's plain text, as the indexOf calls on the listing rely on.
void select(QPlainTextEdit* area, int from, int to)
{
    QTextCursor c = area->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    area->setTextCursor(c);
}

} // namespace

// init gives every test a new Session; cleanup clears the clock, closes the card window and drops
// the session, so no test sees another's window or dialog records.
class CardFillTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Session> s;
    // The card window last opened through open(); button() and pressEdit() use it, so they only
    // work after open() has succeeded.
    WinFiche* w = nullptr;
    // Installed as the clock only by addingAndRedating; cleanup uninstalls it before the next
    // test.
    platform::FakeClock m_clock;

    // Finds the card window's push button by its object name, such as "PushButtAddRapp".
    QPushButton* button(const char* name) const { return w->button(QLatin1String(name)); }
    WinFiche* open(const QString& name)
    {
        // The window is kept even when null; callers wrap open() in QVERIFY so a failed opening
        // stops the test there.
        w = s->openByDoubleClick(name);
        return w;
    }
    // Segment 0 toggles report editing: a first press edits the report under the caret, a second
    // press ends the edit and stores it, as editingAReport shows.
    void pressEdit() { w->SegButtEditRapp()->segment(0)->click(); }

private Q_SLOTS:
    void init()
    {
        s = std::make_unique<Session>();
        // Started anew for every test, so counts of beeps, boxes and messages begin at zero in
        // each.
        QVERIFY(s->start(true));
        AppProps().NoFormDate = 1;
    }
    void cleanup()
    {
        // Cleared first, so nothing closing the window below reads a clock that belongs to one
        // test.
        platform::Clock::setInstance(nullptr);
        Session::closeCardWindow();
        w = nullptr;
        s.reset();
    }

    void fullCardShownInFull()
    {
        // The brand table is replaced before opening. The area is expected to show only two of the
        // four names, in the table's order and spelling, joined by four spaces.
        s->window->TabMarques = {QStringLiteral("⊂  ⊃"), QStringLiteral("ACME"), QStringLiteral("Bêta"),
                                 QStringLiteral("Zénith")};
        QVERIFY(open(QStringLiteral("Durand & Fils")));
        QCOMPARE(w->windowTitle(), QStringLiteral("Fiche : Durand & Fils"));
        QCOMPARE(w->TextAreaMarques()->toPlainText(), QStringLiteral("ACME    Zénith")); // the list's order and spelling
        QCOMPARE(w->TextAreaNotes()->toPlainText(), QStringLiteral("Client depuis 1998."));
        QCOMPARE(w->RowsEts().rowCount(), 3);
        QCOMPARE(w->RowsPers().rowCount(), 5);
        QCOMPARE(w->TextAreaRappVis()->toPlainText(), kDurandListing);
        // The shown listing and the text that saving will store are the same right after loading.
        QCOMPARE(w->TextRappVis(), kDurandListing);
        // Dates in the same order as the listing, newest first; RappVisText holds the text at the
        // same index without the date line.
        QCOMPARE(w->RappVisDate, (QList<QDateTime>{QDateTime(QDate(2024, 4, 12), QTime(9, 30)),
                                                   QDateTime(QDate(2024, 3, 5), QTime(14, 7))}));
        QCOMPARE(w->RappVisText.at(1), QStringLiteral("Visite du site.\nAccueil par Jean Durand."));
        // A card with reports starts on report 0; a card with none has -1, as
        // newCardAndCorrectionNotes and the delete tests check.
        QCOMPARE(w->NoRapp, 0);
        QVERIFY(w->TextAreaRappVis()->isReadOnly());
        // The caret at 0 is what makes the first report the one edited when edit is pressed
        // straight after loading.
        QCOMPARE(w->TextAreaRappVis()->textCursor().position(), 0);
        QVERIFY(w->SegButtEditRapp()->isEnabled());
        QVERIFY(button("PushButtDelRapp")->isEnabled());
        // The date button appears only while a report is being edited.
        QVERIFY(!w->SegButtDateRapp()->isVisible());
        QCOMPARE(w->ListCorrigAuto, QString());
    }

    void newCardAndCorrectionNotes()
    {
        QVERIFY(open(QStringLiteral("Gamma"))); // no rank stored: "-ⓐ" and a note
        // Gamma has no stored rank: the menu falls on index 9 and the correction notes gain the
        // rank entry.
        QCOMPARE(w->PopMenuRang()->currentIndex(), 9);
        QVERIFY(w->ListCorrigAuto.endsWith(QStringLiteral(" • ") + Localisation::StTextRang()));
        // Refills the same window as a new card, as the title then shows; the corrections from
        // Gamma must not carry over.
        s->window->OuvrFiche(-2, -1, -1, true);
        QCOMPARE(w->windowTitle(), QStringLiteral("Fiche : \\Nouvelle Fiche\\"));
        QCOMPARE(w->ListCorrigAuto, QString()); // the notes of the card before are gone
        QVERIFY(w->LabelNoFDateModif()->text().startsWith(QStringLiteral("⊡ø — ")));
        QCOMPARE(w->PopMenuType()->currentIndex(), 0);
        QCOMPARE(w->TextFieldAccesCd()->placeholderText(), QStringLiteral("Password"));
        QCOMPARE(w->TextAreaRappVis()->toPlainText(), QString());
        QCOMPARE(w->TextAreaMarques()->toPlainText(), QString());
        QCOMPARE(w->NoRapp, -1);
        // A new card starts with one empty establishment row whose first cell is already open for
        // typing.
        QCOMPARE(w->RowsEts().rowCount(), 1);
        QCOMPARE(w->RowsEts().list()->editedCell(), (platform::CellPos{0, 0}));
        // No report yet: edit and delete are off and only adding is offered.
        QVERIFY(!w->SegButtEditRapp()->isEnabled());
        QVERIFY(!button("PushButtDelRapp")->isEnabled());
        QVERIFY(button("PushButtAddRapp")->isEnabled());
        QVERIFY(s->platform->dialogs.plainMessages.isEmpty());
    }

    void fillingAgainWithoutResetIsReported()
    {
        QVERIFY(open(QStringLiteral("Alpha")));
        // Filling an already filled window without resetting reports a message and goes on.
        w->InitFiche(false, false);
        QCOMPARE(s->platform->dialogs.plainMessages.size(), 1);
        QVERIFY(s->platform->dialogs.plainMessages.first().endsWith(QStringLiteral("ListBoxs and Arrays not initialized !")));
        // A leftover entry is reported even with reset asked for, and the list is emptied
        // afterwards.
        w->TpDateIdSupp = {3};
        w->InitFiche(true, false);
        QCOMPARE(s->platform->dialogs.plainMessages.size(), 2);
        QVERIFY(s->platform->dialogs.plainMessages.last().endsWith(QStringLiteral("TpDateIdSupp not initialized !")));
        QVERIFY(w->TpDateIdSupp.isEmpty());
    }

    void badBirthDateIdRepaired()
    {
        QVERIFY(open(QStringLiteral("Durand & Fils")));
        cards::CardTable& T = s->window->T;
        const int n = s->window->NoFiche;
        // Slot count before the damage: the repaired persons must get the next two indexes,
        // slotCount and slotCount + 1.
        const qsizetype slotCount = T.TabDateNaiss.size();
        // Jean and Anne lost their slots (given up, as a deletion leaves them).
        T.CPPersDateId[n] = QStringLiteral("\t%1\t-1\t2\t3\t4").arg(slotCount + 7);
        T.TabDateNaiss[0] = T.TabDateNaiss[1] = QDateTime();
        // Clearing the two slots and counting them as given up keeps the table's totals as a
        // deletion would leave them.
        T.NbDateNaissSupp += 2;
        w->InitFiche(true, false);
        QCOMPARE(s->platform->dialogs.plainMessages.size(), 2);
        // Two messages, the first naming the out-of-range number slotCount + 7.
        QVERIFY(s->platform->dialogs.plainMessages.first().contains(QStringLiteral("TampNbre = %1").arg(slotCount + 7)));
        QCOMPARE(T.TabDateNaiss.size(), slotCount + 2);
        // Column 7 shows each person's slot index and column 6 the birth date, empty for the new
        // slots.
        QCOMPARE(w->RowsPers().cell(0, 7), QString::number(slotCount));
        QCOMPARE(w->RowsPers().cell(1, 7), QString::number(slotCount + 1));
        QCOMPARE(w->RowsPers().cell(0, 6), QString());
        const QString repairedIds = QStringLiteral("\t%1\t%2\t2\t3\t4").arg(slotCount).arg(slotCount + 1);
        QCOMPARE(T.CPPersDateId.at(n), repairedIds);

        // Saved: the repaired slots are the persons' own, no other is made,
        // and the whole table still balances.
        w->TextAreaNotes()->setPlainText(QStringLiteral("Client depuis 1999."));
        // Changing the notes gives the save something to write; the card's close-and-save step is
        // expected to return false here.
        QVERIFY(!w->FermFiche(false, false));
        QCOMPARE(T.CP_Note.at(n), QStringLiteral("Client depuis 1999."));
        QCOMPARE(s->platform->dialogs.plainMessages.size(), 2);
        QCOMPARE(T.TabDateNaiss.size(), slotCount + 2);
        QCOMPARE(T.CPPersDateId.at(n), repairedIds);
        // The whole-table check adds no message, so the counts still balance after the save.
        T.CtrlNbFiches(QStringLiteral("Test"), true);
        QCOMPARE(s->platform->dialogs.plainMessages.size(), 2);
    }

    // Hélène names Paul's birth-date slot (her own given up): the load gives
    // her an empty one, says so among the corrections, and the save writes
    // Paul's date for Paul alone, without an error box.
    void sharedBirthDateSlotRepaired()
    {
        QVERIFY(open(QStringLiteral("Durand & Fils")));
        cards::CardTable& T = s->window->T;
        const int n = s->window->NoFiche;
        const qsizetype slotCount = T.TabDateNaiss.size();
        const QStringList ids = T.CPPersDateId.at(n).split(QLatin1Char('\t'));
        // Row 3 (Hélène, the fifth field) is given row 2's slot ids[3] (Paul's); her own ids[4] is
        // dropped.
        T.CPPersDateId[n] = QStringList{QString(), ids[1], ids[2], ids[3], ids[3], ids[5]}.join(QLatin1Char('\t'));
        // Her abandoned slot is counted as given up, so the table balances before the repair.
        T.NbDateNaissSupp += 1;
        w->InitFiche(true, false);
        QCOMPARE(w->RowsPers().cell(2, 6), QStringLiteral("1/07/1980"));
        QCOMPARE(w->RowsPers().cell(3, 6), QString());
        // Only Hélène's field changes, to a new slot at index slotCount; Paul keeps ids[3] and his
        // date.
        const QString repairedIds = QStringList{QString(), ids[1], ids[2], ids[3], QString::number(slotCount), ids[5]}
                                        .join(QLatin1Char('\t'));
        QCOMPARE(T.CPPersDateId.at(n), repairedIds);
        QCOMPARE(T.TabDateNaiss.size(), slotCount + 1);
        const QString entry = QStringLiteral(" • ") + Localisation::StTextContacts();
        // The contacts entry appears once among the corrections.
        QCOMPARE(w->ListCorrigAuto.count(entry), 1);

        w->TextAreaNotes()->setPlainText(QStringLiteral("Client depuis 1999."));
        QVERIFY(!w->FermFiche(false, false));
        QVERIFY(s->platform->dialogs.plainMessages.isEmpty());
        // The one box shown on saving lists the corrections, the contacts entry among them; no
        // error message appears.
        QCOMPARE(s->platform->dialogs.boxes.size(), 1);
        QVERIFY(s->platform->dialogs.boxes.first().text.contains(entry));
        QCOMPARE(T.CPPersDateId.at(n), repairedIds);
        QCOMPARE(T.TabDateNaiss.size(), slotCount + 1);
        const QString file = cards::LireTxt(QDir(AppProps().DossBdD).filePath(QStringLiteral("Durand & Fils.txt")));
        // Paul's date is written once in the card's file, not again for Hélène.
        QCOMPARE(file.count(QStringLiteral("\n1/07/1980\n")), 1);
        T.CtrlNbFiches(QStringLiteral("Test"), true);
        QVERIFY(s->platform->dialogs.plainMessages.isEmpty());
    }

    void editingAReport()
    {
        QVERIFY(open(QStringLiteral("Durand & Fils")));
        QPlainTextEdit* area = w->TextAreaRappVis();
        // The caret in the second block: that report is edited.
        select(area, int(kDurandListing.indexOf(QStringLiteral("Accueil"))), int(kDurandListing.indexOf(QStringLiteral("Accueil"))));
        pressEdit();
        QVERIFY(w->RappEditing());
        QCOMPARE(w->NoRapp, 1);
        // In edit mode the area holds only that report's text, without its date line or the
        // separator.
        QCOMPARE(area->toPlainText(), QStringLiteral("Visite du site.\nAccueil par Jean Durand."));
        QVERIFY(!area->isReadOnly());
        QVERIFY(w->SegButtDateRapp()->isVisible());
        QCOMPARE(w->SegButtDateRapp()->segment(0)->text(), QStringLiteral("5/03/2024 14:07"));
        // Only the report's own controls are left while it is edited.
        QVERIFY(!button("PushButtAddRapp")->isEnabled());
        QVERIFY(!button("PushButtDelRapp")->isEnabled());
        QVERIFY(!w->RowsEts().list()->isEnabled());
        QVERIFY(!w->TextFieldCodeClient()->isEnabled());
        QVERIFY(w->SegButtEditRapp()->isEnabled() && w->SegButtDateRapp()->isEnabled());
        QVERIFY(button("PushButtFiAfWM")->isEnabled());

        // Typed at the end: a no-break space, a line of dashes, trailing blank lines.
        QTextCursor c = area->textCursor();
        c.movePosition(QTextCursor::End);
        area->setTextCursor(c);
        // typeText, not keyClicks, so the no-break spaces and € arrive as typed characters.
        typeText(area, QStringLiteral("\nPrix\u00A0: 10\u00A0€"));
        QTest::keyClick(area, Qt::Key_Return);
        QTest::keyClicks(area, QString(60, QLatin1Char('-')));
        QTest::keyClick(area, Qt::Key_Return);
        QTest::keyClick(area, Qt::Key_Return);
        // The second press ends the edit and stores the report.
        pressEdit();
        QVERIFY(!w->RappEditing());
        // The no-break spaces are kept and the trailing blank lines dropped; the typed line of 60
        // dashes is expected to come back as 20.
        const QString stored =
            QStringLiteral("Visite du site.\nAccueil par Jean Durand.\nPrix\u00A0: 10\u00A0€\n") + QString(20, u'-');
        QCOMPARE(w->RappVisText.at(1), stored);
        QCOMPARE(w->TextRappVis(), QStringLiteral("\t12/04/2024 09:30\nDevis envoyé.\n") + kSep +
                                       QStringLiteral("\n\t5/03/2024 14:07\n") + stored + QStringLiteral("\n"));
        QVERIFY(area->isReadOnly());
        QVERIFY(!w->SegButtDateRapp()->isVisible());
        // After the edit the selection goes back to the first report.
        QCOMPARE(w->NoRapp, 0);
        QVERIFY(button("PushButtAddRapp")->isEnabled());
    }

    void notesKeepWhatWasTyped()
    {
        QVERIFY(open(QStringLiteral("Alpha")));
        QPlainTextEdit* notes = w->TextAreaNotes();
        notes->setFocus();
        typeText(notes, QStringLiteral("10\u00A0%\nfin"));
        // Called directly to run what leaving the notes field does.
        w->TextAreaNotes_FocusLost();
        QCOMPARE(w->TextNotes(), QStringLiteral("10\u00A0%\nfin"));
        // The no-break space and the line break survive, and no beep says anything was removed.
        QCOMPARE(s->platform->sounds.beeps, 0); // nothing was cleaned away
    }

    void validatingAndSavingStoreWhatWasTyped()
    {
        QVERIFY(open(QStringLiteral("Durand & Fils")));
        pressEdit(); // the caret is at 0 after loading: the first report
        QCOMPARE(w->NoRapp, 0);
        QTest::keyClicks(w->TextAreaRappVis(), QStringLiteral("Nouveau "));
        // Stores the report typed so far without leaving edit mode.
        w->ActEditRapp(true); // "Valider champ"
        QVERIFY(w->RappEditing());
        QCOMPARE(w->RappVisText.at(0), QStringLiteral("Nouveau Devis envoyé."));
        // The caret stays after "Nouveau ", so the "!" lands there in the final text.
        QTest::keyClicks(w->TextAreaRappVis(), QStringLiteral("!"));
        // The card's close-and-save step leaves edit mode first.
        w->FermFiche(false, false);
        QVERIFY(!w->RappEditing());
        QVERIFY(w->TextRappVis().startsWith(QStringLiteral("\t12/04/2024 09:30\nNouveau !Devis envoyé.\n")));
    }

    // "Valider champ" from the card window's own Edit menu.
    void validateFieldFromTheMenu()
    {
        QVERIFY(open(QStringLiteral("Durand & Fils")));
        // Looked up by object name in this window's own menu bar, not in the application's menus.
        auto* edit = w->menuBar()->findChild<QMenu*>(QStringLiteral("EditMenu"));
        QVERIFY(edit);
        QAction* validate = nullptr;
        for (QAction* a : edit->actions())
            if (a->objectName() == QLatin1String("EditValidChps"))
                validate = a;
        QVERIFY(validate && validate->isEnabled());

        // A report being edited stores what was typed and stays in edit, the caret where it was.
        pressEdit();
        QTest::keyClicks(w->TextAreaRappVis(), QStringLiteral("Relance "));
        validate->trigger();
        QVERIFY(w->RappEditing());
        QCOMPARE(w->NoRapp, 0);
        QCOMPARE(w->RappVisText.at(0), QStringLiteral("Relance Devis envoyé."));
        QCOMPARE(w->TextAreaRappVis()->toPlainText(), QStringLiteral("Relance Devis envoyé."));
        // The caret stays at 8, right after "Relance ", so typing goes on where it stopped.
        QCOMPARE(w->TextAreaRappVis()->textCursor().position(), 8);
        QTest::keyClicks(w->TextAreaRappVis(), QStringLiteral("2 "));
        validate->trigger();
        QCOMPARE(w->RappVisText.at(0), QStringLiteral("Relance 2 Devis envoyé."));
        // Ending the edit stores the report with both additions.
        pressEdit();
        QVERIFY(w->TextRappVis().startsWith(QStringLiteral("\t12/04/2024 09:30\nRelance 2 Devis envoyé.\n")));

        // Otherwise the field being typed in is cleaned and an open cell keeps what was typed.
        w->TextFieldSiteWeb()->setFocus();
        w->TextFieldSiteWeb()->setText(QStringLiteral("a.fr,b.fr"));
        validate->trigger();
        // With no report in edit, the focused field is cleaned ("a.fr,b.fr" becomes "a.fr , b.fr")
        // and focus moves to CanvFocus.
        QCOMPARE(w->TextFieldSiteWeb()->text(), QStringLiteral("a.fr , b.fr"));
        QCOMPARE(w->focusWidget(), w->CanvFocus());
        // An open cell's editor is a QLineEdit holding focus; validating writes its text into the
        // cell before focus moves away.
        w->RowsEts().list()->editCell(0, 4);
        auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(cell);
        cell->setText(QStringLiteral("Paris 2e"));
        validate->trigger();
        QCOMPARE(w->RowsEts().cell(0, 4), QStringLiteral("Paris 2e"));
        QCOMPARE(w->focusWidget(), w->CanvFocus());
    }

    // The revenue window, open beside the card, ends its cell edit too.
    void validateFieldEndsTheRevenueCellEdit()
    {
        QVERIFY(open(QStringLiteral("Alpha")));
        // The revenue window is put up beside the card and made active, so the menu action must
        // reach it rather than the card.
        revenue::InstallRevenueWindow(*s->window);
        s->window->revenuePort.show();
        revenue::WinChiAff* r = revenue::WinChiAff::instance();
        QVERIFY(r);
        r->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r));
        platform::ListBox* list = r->ListboxChiAff();
        list->editCell(0, 0);
        QVERIFY(list->isEditing());
        // Triggered through the application's menus; it ends the cell edit in the active revenue
        // window and moves focus to its CanvFocus.
        AppMenus().action(QStringLiteral("EditValidChps"))->trigger();
        QVERIFY(!list->isEditing());
        QCOMPARE(r->focusWidget(), r->CanvFocus());
        r->close();
    }

    void addingAndRedating()
    {
        // 10:14:30 on the fake clock; the picker is expected to propose 10:15.
        m_clock.current = QDateTime(QDate(2024, 5, 6), QTime(10, 14, 30));
        platform::Clock::setInstance(&m_clock);
        QVERIFY(open(QStringLiteral("Durand & Fils")));
        // Cancelled: nothing added, no edit.
        QDateTime openedOn;
        answerPicker(QDateTime(), &openedOn);
        button("PushButtAddRapp")->click();
        QCOMPARE(openedOn, QDateTime(QDate(2024, 5, 6), QTime(10, 15)));
        QCOMPARE(w->RappVisDate.size(), 2);
        QVERIFY(!w->RappEditing());

        // 23:59:45 is stored as 00:00 on 1 January 2024: the seconds are dropped by rounding,
        // which carries into the next day and year.
        answerPicker(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 45)));
        button("PushButtAddRapp")->click();
        QCOMPARE(w->RappVisDate.size(), 3);
        // The new report goes at the end of the lists (index 2) and opens straight in edit mode
        // with an empty area.
        QCOMPARE(w->NoRapp, 2);
        QVERIFY(w->RappEditing());
        QCOMPARE(w->RappVisDate.at(2), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        QCOMPARE(w->TextAreaRappVis()->toPlainText(), QString());
        QCOMPARE(w->SegButtDateRapp()->segment(0)->text(), QStringLiteral("1/01/2024 00:00"));
        QTest::keyClicks(w->TextAreaRappVis(), QStringLiteral("Appel"));

        // Re-dated to the newest: it comes first when the edit ends.
        answerPicker(QDateTime(QDate(2024, 6, 1), QTime(8, 0, 10)));
        w->SegButtDateRapp()->segment(0)->click();
        // 08:00:10 becomes 08:00; the list is not reordered until the edit ends.
        QCOMPARE(w->RappVisDate.at(2), QDateTime(QDate(2024, 6, 1), QTime(8, 0)));
        QCOMPARE(w->SegButtDateRapp()->segment(0)->text(), QStringLiteral("1/06/2024 08:00"));
        // The date segment does not stay selected after the picker closes.
        QVERIFY(!w->SegButtDateRapp()->isSelected(0));
        answerPicker(QDateTime()); // a cancelled re-dating keeps the date
        w->SegButtDateRapp()->segment(0)->click();
        QCOMPARE(w->RappVisDate.at(2), QDateTime(QDate(2024, 6, 1), QTime(8, 0)));
        pressEdit();
        // Once the edit ends the reports are sorted by date, so June's report comes first.
        QVERIFY(w->TextRappVis().startsWith(QStringLiteral("\t1/06/2024 08:00\nAppel\n") + kSep));
        QCOMPARE(w->RappVisText, (QStringList{"Appel", "Devis envoyé.", "Visite du site.\nAccueil par Jean Durand."}));

        // At 1001 reports the button refuses.
        while (w->RappVisDate.size() < 1001) {
            w->RappVisDate.append(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
            w->RappVisText.append(QString());
        }
        button("PushButtAddRapp")->click();
        // The refusal is one beep, and no report is added.
        QCOMPARE(s->platform->sounds.beeps, 1);
        QCOMPARE(w->RappVisDate.size(), 1001);
    }

    void deletingReports()
    {
        QVERIFY(open(QStringLiteral("Durand & Fils")));
        QPlainTextEdit* area = w->TextAreaRappVis();
        // No selection in the area: a beep and nothing deleted.
        button("PushButtDelRapp")->click(); // nothing selected
        QCOMPARE(s->platform->sounds.beeps, 1);
        // A selection across both reports: asked from the lower one up.
        select(area, 5, int(kDurandListing.indexOf(QStringLiteral("Visite"))));
        // One answer per box in the order asked: 1 deletes 5/03 (asked first), 2 keeps 12/04.
        s->platform->dialogs.answers = {1, 2};
        button("PushButtDelRapp")->click();
        QCOMPARE(s->platform->dialogs.boxes.size(), 2);
        QCOMPARE(s->platform->dialogs.boxes.at(0).text.endsWith(QStringLiteral("5/03/2024 14:07")), true);
        QCOMPARE(s->platform->dialogs.boxes.at(1).text.endsWith(QStringLiteral("12/04/2024 09:30")), true);
        // One deletion, one "Whit" sound.
        QCOMPARE(s->platform->sounds.played.count(QStringLiteral("Whit")), 1);
        QCOMPARE(w->TextRappVis(), QStringLiteral("\t12/04/2024 09:30\nDevis envoyé.\n"));
        QCOMPARE(area->toPlainText(), w->TextRappVis());
        // Shift with "Ne pas supprimer" keeps everything.
        select(area, 0, 3);
        // Answer 2 ("Ne pas supprimer") with Shift held: the one remaining report stays.
        s->platform->keys.shiftDown = true;
        s->platform->dialogs.answers = {2};
        button("PushButtDelRapp")->click();
        s->platform->keys.shiftDown = false;
        QCOMPARE(w->RappVisDate.size(), 1);
        // The last report deleted: an empty area, "-" and the edit button off.
        select(area, 0, 3);
        // Answer 1 deletes the last report, so the listing and both lists end up empty.
        s->platform->dialogs.answers = {1};
        button("PushButtDelRapp")->click();
        QCOMPARE(w->TextRappVis(), QString());
        QVERIFY(w->RappVisDate.isEmpty());
        QVERIFY(!button("PushButtDelRapp")->isEnabled());
        QVERIFY(!w->SegButtEditRapp()->isEnabled());
        QVERIFY(s->platform->dialogs.plainMessages.isEmpty());
    }

    // Deleting every report leaves an empty area and only the questions asked.
    void deletingEveryReportShowsNoOtherBox_data()
    {
        QTest::addColumn<QList<int>>("answers");
        // Answer 3 ("Supprimer tous") settles both reports with one box; one by one takes a box
        // per report.
        QTest::newRow("Supprimer tous") << QList<int>{3};
        QTest::newRow("one by one") << QList<int>{1, 1};
    }
    void deletingEveryReportShowsNoOtherBox()
    {
        QFETCH(QList<int>, answers);
        QVERIFY(open(QStringLiteral("Durand & Fils")));
        QPlainTextEdit* area = w->TextAreaRappVis();
        select(area, 0, int(area->toPlainText().size()));
        s->platform->dialogs.answers = answers;
        button("PushButtDelRapp")->click();
        QVERIFY(w->RappVisDate.isEmpty());
        QCOMPARE(area->toPlainText(), QString());
        QCOMPARE(w->NoRapp, -1);
        // The boxes shown equal the answers given; no other box or error message appears.
        QCOMPARE(s->platform->dialogs.boxes.size(), answers.size());
        QVERIFY(s->platform->dialogs.plainMessages.isEmpty());
    }

    // A report whose date line cannot be read is told of once, when the card
    // is shown; it is kept as read, so closing the card claims no change.
    void undatedReportToldOnceAtOpening()
    {
        QVERIFY(open(QStringLiteral("Durand & Fils")));
        cards::CardTable& T = s->window->T;
        const int n = s->window->NoFiche;
        const QString stored = QStringLiteral("\t5/03/2024 14:07\nVisite du site.\n") + kSep +
                               QStringLiteral("\n\tpas une date\nDate illisible.\n");
        // The second report's date line cannot be read as a date.
        T.CP_Rapport[n] = stored;
        // Cleared so that only boxes from the reload below are counted.
        s->platform->dialogs.boxes.clear();
        w->InitFiche(true, false);
        QCOMPARE(s->platform->dialogs.boxes.size(), 1);
        QVERIFY(s->platform->dialogs.boxes.first().text.contains(QStringLiteral("n'a pas pu être lue")));
        // It is told in a box, not added to the corrections list.
        QCOMPARE(w->ListCorrigAuto, QString());
        // The text is kept exactly as stored, unreadable date line included.
        QCOMPARE(w->TextRappVis(), stored);

        // In edit mode its date button says it has none.
        QPlainTextEdit* area = w->TextAreaRappVis();
        const int inside = int(stored.indexOf(QStringLiteral("Date illisible")));
        select(area, inside, inside);
        pressEdit();
        QCOMPARE(w->NoRapp, 1);
        // In edit mode the date button says "Sans date" for it.
        QCOMPARE(w->SegButtDateRapp()->segment(0)->text(), QStringLiteral("Sans date"));
        pressEdit();

        // Closing must add no box and no beep and leave the stored text as it was.
        const int beeps = s->platform->sounds.beeps;
        QVERIFY(!w->FermFiche(false, false));
        QCOMPARE(s->platform->dialogs.boxes.size(), 1);
        QCOMPARE(s->platform->sounds.beeps, beeps);
        QCOMPARE(T.CP_Rapport.at(n), stored);
    }
};

MEROVANT_TEST(CardFillTest)
#include "tst_cardfill.moc"
