// The card window as a user meets it, opened from the main window's list on a
// small database: opening and closing with the remembered values, the
// sections and their splitters, the header fields as they are left, the side
// buttons, and the moves to the previous and next card.
#include "CardWindowFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "app/App.h"
#include "core/Fncts.h"
#include "cards/DateText.h"
#include "editor/WinCalend.h"
#include "editor/LignEts.h"
#include "editor/RowCleaning.h"
#include "editor/WinFiche.h"
#include "mainwin/WinMain.h"
#include "platform/ListBox.h"
#include "platform/SegmentedButton.h"
#include "prefs/PrefsFile.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using editor::WinFiche;
using mainwin::WinMain;

using namespace cardwin_test;

namespace {

// The controls of the window's central area must neither overlap nor leave it.
QStringList layoutFaults(WinFiche& w)
{
    QStringList faults;
    QWidget* central = w.centralWidget();
    QList<QWidget*> shown;
    const char* names[] = {"TextFieldCodeClient", "PopMenuType", "PopMenuRang", "PushButtRevelFich",
                           "PushButtAddEvnt", "TextFieldSiteWeb", "SegButtFichSvPr", "TextFieldAccesId",
                           "TextFieldAccesCd", "PushButtCopiIdCode", "TextAreaMarques", "PushButtAddEts",
                           "ListboxEts", "StaticTextSepA", "ListboxPers", "StaticTextSepB", "TextAreaNotes",
                           "StaticTextSepC", "PushButtAddRapp", "TextAreaRappVis", "LabelNoFDateModif",
                           "LabelCodeClient", "LabelIdCodeAcces", "LabelMarques", "LabelRapports"};
    for (const char* n : names) {
        auto* c = central->findChild<QWidget*>(QLatin1String(n));
        if (!c) {
            faults << QStringLiteral("missing ") + QLatin1String(n);
            continue;
        }
        const QRect g(c->mapTo(central, QPoint(0, 0)), c->size());
        if (!central->rect().contains(g))
            faults << QLatin1String(n) + QStringLiteral(" outside");
        for (QWidget* o : shown) {
            const QRect og(o->mapTo(central, QPoint(0, 0)), o->size());
            if (g.intersects(og))
                faults << QLatin1String(n) + QStringLiteral(" over ") + o->objectName();
        }
        shown << c;
    }
    return faults;
}

} // namespace

class WinFicheTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Session> s;

private Q_SLOTS:
    void init()
    {
        s = std::make_unique<Session>();
        QVERIFY(s->start());
    }
    void cleanup()
    {
        Session::closeCardWindow();
        s.reset();
    }

    void doubleClickOpensTheCardAndCloseKeepsItsPlace()
    {
        WinFiche* w = s->openByDoubleClick(QStringLiteral("Alpha"));
        QVERIFY(w);
        QCOMPARE(s->openName(), QStringLiteral("Alpha"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Fiche : Alpha"));
        QCOMPARE(w->TextFieldCodeClient()->text(), QStringLiteral("CL1"));
        QCOMPARE(w->PopMenuRang()->currentText(), QStringLiteral("3☆"));
        QCOMPARE(w->TextFieldAccesId()->text(), QStringLiteral("alpha"));
        QCOMPARE(w->TextFieldAccesCd()->text(), QStringLiteral("pa55"));
        QVERIFY(w->LabelNoFDateModif()->text().startsWith(QStringLiteral("⊡")));
        QVERIFY(s->window->SegButtEditFichCP()->isChecked());
        // The first opening finds nothing stored and takes the default place.
        QCOMPARE(AppProps().WficheCoord, (AppProperties::Rect16{100, 60, 700, 700}));
        QCOMPARE(w->geometry().size(), QSize(700, 700));
        // Nothing stored either for the splitters: the height is shared among the sections.
        const int H0 = w->contentHeight();
        const editor::SplitterTops shared =
            editor::WholeRowTops(editor::DefaultSplitterTops(H0), H0, w->sectionMetrics());
        QCOMPARE(w->splitterTops(), shared);
        QVERIFY(shared.a > 192 && shared.b - shared.a > 268 - 192 && shared.c - shared.b > 330 - 268);

        // The click that starts a double click already moves the open window to
        // that card; the double click then only brings the same window forward.
        QCOMPARE(s->openByDoubleClick(QStringLiteral("Beta")), w);
        QCOMPARE(s->openName(), QStringLiteral("Beta"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Fiche : Beta"));

        w->setGeometry(120, 80, 650, 600);
        // "Code Postal" takes the width of its heading where 60 pixels cut it.
        const int postcode = std::max(60, w->RowsEts().list()->horizontalHeader()->sectionSizeHint(3));
        QVERIFY(w->close());
        QVERIFY(!WinFiche::instance());
        QVERIFY(!s->window->SegButtEditFichCP()->isChecked());
        QCOMPARE(AppProps().WficheCoord, (AppProperties::Rect16{120, 80, 650, 600}));
        // The widths are kept as the list shows them, in pixels, the hidden columns at 0.
        const QStringList widths = AppProps().LargeColListEts.split(QLatin1Char(','));
        QCOMPARE(widths.size(), 9);
        QCOMPARE(widths.mid(3, 1) + widths.mid(5), (QStringList{QString::number(postcode), "60", "40", "0", "0"}));
        QCOMPARE(AppProps().StTxtSepA, qint16(shared.a));
        QCOMPARE(AppProps().StTxtSepC, qint16(shared.c));
    }
    void returnOnARowAndTheToggleOpenAndClose()
    {
        QTableView* view = s->window->ListboxFichCP();
        s->window->listSelection().SelectOnly(s->rowOf(QStringLiteral("Gamma")));
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Return);
        QVERIFY(WinFiche::instance());
        QCOMPARE(s->openName(), QStringLiteral("Gamma"));
        s->window->SegButtEditFichCP()->click();
        QVERIFY(!WinFiche::instance());
        s->window->SegButtEditFichCP()->click();
        QVERIFY(WinFiche::instance());
    }
    void closingWhileBusyIsRefused()
    {
        WinFiche* w = s->openByDoubleClick(QStringLiteral("Alpha"));
        QVERIFY(w);
        Fncts::DrapMenu = false;
        QVERIFY(!w->close());
        QCOMPARE(s->platform->sounds.beeps, 1);
        QCOMPARE(WinFiche::instance(), w);
        QCOMPARE(AppProps().WficheCoord, (AppProperties::Rect16{100, 60, 700, 700}));
    }
    void rememberedPlaceAndSplitters()
    {
        AppProps().WficheCoord = {40, 30, 640, 520};
        AppProps().StTxtSepA = 200;
        AppProps().StTxtSepB = 290;
        AppProps().StTxtSepC = 5000; // beyond the ceiling: comes back cut to it
        AppProps().LargeColListPers = QStringLiteral("1,2,3,4,5,6,7,8,9"); // 9 fields for 10 columns: ignored
        WinFiche* w = s->openByDoubleClick(QStringLiteral("Beta"));
        QVERIFY(w);
        QCOMPARE(w->geometry(), QRect(40, 30, 640, 520));
        const int H = w->contentHeight();
        const editor::SectionMetrics m = w->sectionMetrics();
        QCOMPARE(w->splitterTops(), (editor::SplitterTops{200, 290, H - editor::LimitsFor(m).ceilC}));
        QCOMPARE(w->ListboxEts()->height(), 200 - 142);
        QCOMPARE(w->ListboxPers()->height(), 290 - 200 - 26);
        QCOMPARE(w->TextAreaRappVis()->height(), m.minText());
        QCOMPARE(w->ListboxPers()->list().columnWidths().section(QLatin1Char(','), 3, 4), QStringLiteral("110,110"));
        QCOMPARE(w->DefLargeColListPers, QStringLiteral("60,*,*,110,110,*,90,0,0,0"));
    }
    void dragAndShrink()
    {
        WinFiche* w = s->openByDoubleClick(QStringLiteral("Alpha"));
        QVERIFY(w);
        const int H = w->contentHeight();
        const editor::SectionMetrics m = w->sectionMetrics();
        const editor::SplitterLimits l = editor::LimitsFor(m);
        w->SeparFenetres(1000, QStringLiteral("SepA"));
        QCOMPARE(w->splitterTops(), (editor::SplitterTops{H - l.ceilA, H - l.ceilB, H - l.ceilC}));
        QCOMPARE(w->TextAreaRappVis()->height(), m.minText());
        // The window made lower takes the height from the sections above the reports.
        w->resize(w->width(), w->height() - 30);
        QCOMPARE(w->splitterTops().c, H - 30 - l.ceilC);
        QCOMPARE(w->TextAreaRappVis()->height(), m.minText());
        // Dragging a splitter with the mouse follows the mouse.
        QLabel* sepC = w->StaticTextSep(editor::Splitter::C);
        const int before = w->splitterTops().c;
        QTest::mousePress(sepC, Qt::LeftButton, {}, QPoint(10, 5));
        QMouseEvent move(QEvent::MouseMove, QPointF(10, -35), sepC->mapToGlobal(QPointF(10, -35)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(sepC, &move);
        QTest::mouseRelease(sepC, Qt::LeftButton, {}, QPoint(10, -35));
        QCOMPARE(w->splitterTops().c, before - 40);
        w->SeparFenetres(3, QStringLiteral("SepD"));
        QCOMPARE(s->platform->dialogs.plainMessages.size(), 1);
        QVERIFY(s->platform->dialogs.plainMessages.first().endsWith(QStringLiteral("CeSep = 'SepD'")));
    }
    void nothingOverlapsAtTheDefaultAndMinimumSizes()
    {
        WinFiche* w = s->openByDoubleClick(QStringLiteral("Alpha"));
        QVERIFY(w);
        QCOMPARE(layoutFaults(*w), QStringList());
        w->resize(w->minimumSize());
        // The least height holds one whole row or line in every section.
        const editor::SectionMetrics m = w->sectionMetrics();
        const editor::SplitterLimits l = editor::LimitsFor(m);
        QCOMPARE(w->centralWidget()->size(), QSize(600, editor::MinContentHeight(m)));
        QCOMPARE(w->splitterTops(), (editor::SplitterTops{l.floorA, l.floorB, l.floorC}));
        QCOMPARE(layoutFaults(*w), QStringList());
        // The add buttons stay 20 pixels from the right edge.
        QWidget* add = w->button(QStringLiteral("PushButtAddEts"));
        QCOMPARE(w->centralWidget()->width() - add->mapTo(w->centralWidget(), QPoint(add->width(), 0)).x(), 20);
    }

    void headerFieldsCleanedWhenLeft()
    {
        WinFiche* w = s->openByDoubleClick(QStringLiteral("Beta"));
        QVERIFY(w);
        w->TextFieldCodeClient()->setFocus();
        w->TextFieldCodeClient()->setText(QStringLiteral(" CL 9:"));
        w->TextFieldSiteWeb()->setText(QStringLiteral("a.fr,b.fr"));
        w->EndEditing();
        QCOMPARE(w->TextFieldCodeClient()->text(), QStringLiteral("CL9"));
        QCOMPARE(w->CanvFocus(), w->focusWidget());
        QCOMPARE(s->platform->sounds.beeps, 1);
        // A client code another card holds gets a suffix and a notice.
        w->TextFieldCodeClient()->setText(QStringLiteral("CL1"));
        w->TextFieldCodeClient_FocusLost();
        QCOMPARE(w->TextFieldCodeClient()->text(), QStringLiteral("CL1-1"));
        QCOMPARE(s->platform->dialogs.boxes.size(), 1);
        QCOMPARE(s->platform->dialogs.boxes.first().text, Localisation::Txt_CodeClientExist());
        // The site field was not left: it keeps what was typed until it is.
        QCOMPARE(w->TextFieldSiteWeb()->text(), QStringLiteral("a.fr,b.fr"));
        w->TextFieldSiteWeb_FocusLost();
        QCOMPARE(w->TextFieldSiteWeb()->text(), QStringLiteral("a.fr , b.fr"));
        w->TextAreaNotes()->setPlainText(QStringLiteral("Appel\tlundi\n\n"));
        w->TextAreaNotes_FocusLost();
        QCOMPARE(w->TextAreaNotes()->toPlainText(), QStringLiteral("Appellundi"));
    }
    void onlyARealMoveOfFocusCleans_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("after");
        QTest::newRow("the window goes to the back") << int(Qt::ActiveWindowFocusReason) << " x y ";
        QTest::newRow("a popup opens") << int(Qt::PopupFocusReason) << " x y ";
        QTest::newRow("Tab to the next field") << int(Qt::TabFocusReason) << "xy";
        QTest::newRow("a click elsewhere") << int(Qt::MouseFocusReason) << "xy";
    }
    void onlyARealMoveOfFocusCleans()
    {
        QFETCH(int, reason);
        QFETCH(QString, after);
        WinFiche* w = s->openByDoubleClick(QStringLiteral("Beta"));
        QVERIFY(w);
        w->TextFieldAccesCd()->setText(QStringLiteral(" x y "));
        QFocusEvent out(QEvent::FocusOut, Qt::FocusReason(reason));
        QCoreApplication::sendEvent(w->TextFieldAccesCd(), &out);
        QCoreApplication::processEvents();
        QCOMPARE(w->TextFieldAccesCd()->text(), after);
    }
    void accessCodeHiddenUntilAsked()
    {
        WinFiche* w = s->openByDoubleClick(QStringLiteral("Alpha"));
        QVERIFY(w);
        QCOMPARE(w->TextFieldAccesCd()->echoMode(), QLineEdit::Password);
        auto* reveal = w->TextFieldAccesCd()->findChild<QAction*>(QStringLiteral("RevealAccesCd"));
        QVERIFY(reveal);
        reveal->trigger();
        QCOMPARE(w->TextFieldAccesCd()->echoMode(), QLineEdit::Normal);
    }

    void sideButtons()
    {
        WinFiche* w = s->openByDoubleClick(QStringLiteral("Alpha"));
        QVERIFY(w);
        auto& p = *s->platform;
        w->button(QStringLiteral("PushButtSiteWeb"))->click();
        QCOMPARE(p.desktop.openedUrls, QList<QUrl>{QUrl(QStringLiteral("http://alpha.fr"))});
        w->button(QStringLiteral("PushButtRevelFich"))->click();
        QCOMPARE(p.desktop.revealed.size(), 1);
        QVERIFY(p.desktop.revealed.first().endsWith(QStringLiteral("/Alpha.txt")));
        p.keys.altDown = true;
        w->button(QStringLiteral("PushButtRevelFich"))->click();
        QCOMPARE(p.desktop.openedFiles.size(), 1);
        p.keys.shiftDown = true;
        w->button(QStringLiteral("PushButtCopiIdCode"))->click();
        QCOMPARE(p.clipboard.content, QStringLiteral("alpha:pa55"));
        p.keys.altDown = p.keys.shiftDown = false;
        // While a job runs the side buttons are off.
        Fncts::DrapMenu = false;
        s->window->EnableButtons(false);
        QVERIFY(!w->button(QStringLiteral("PushButtSiteWeb"))->isEnabled());
        QVERIFY(!w->SegButtFichSvPr()->isEnabled());
        Fncts::DrapMenu = true;
        s->window->EnableButtons(false);
        QVERIFY(w->SegButtFichSvPr()->isEnabled());
    }
    void revealingANewCardBeeps()
    {
        s->window->OuvrFiche(-2, -1, -1, true);
        WinFiche* w = WinFiche::instance();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Fiche : \\Nouvelle Fiche\\"));
        QCOMPARE(w->TextFieldCodeClient()->placeholderText(), QStringLiteral("CL21HJ"));
        w->button(QStringLiteral("PushButtRevelFich"))->click();
        QCOMPARE(s->platform->sounds.beeps, 1);
        QVERIFY(s->platform->desktop.revealed.isEmpty());
    }

    void previousAndNextWalkTheList()
    {
        auto nameAt = [this](int row) {
            return s->window->T.CP_NomFich.value(s->window->listModel().CardOfRow(row));
        };
        WinFiche* w = s->openByDoubleClick(nameAt(0));
        QVERIFY(w);
        w->SegButtFichSvPr()->segment(1)->click();
        QCOMPARE(s->openName(), nameAt(1));
        QCOMPARE(w->windowTitle(), QStringLiteral("Fiche : ") + nameAt(1));
        QCOMPARE(s->window->listSelection().SelectedRows(), QList<int>{1});
        QVERIFY(!w->SegButtFichSvPr()->isSelected(1));
        QTest::keyClick(w->CanvFocus(), Qt::Key_Down);
        QCOMPARE(s->openName(), nameAt(2));
        // The last row: a beep, the same card again (saving the card may have
        // beeped before, for the corrections it lists).
        const int beeps = s->platform->sounds.beeps;
        QTest::keyClick(w->CanvFocus(), Qt::Key_Right);
        QCOMPARE(s->openName(), nameAt(2));
        QCOMPARE(s->platform->sounds.beeps, beeps + 1);
        QTest::keyClick(w->CanvFocus(), Qt::Key_Up);
        QCOMPARE(s->openName(), nameAt(1));
        w->SegButtFichSvPr()->segment(0)->click();
        QCOMPARE(s->openName(), nameAt(0));
        // No row selected: both moves go to the first row.
        s->window->listSelection().SelectOnly(-1);
        QTest::keyClick(w->CanvFocus(), Qt::Key_Down);
        QCOMPARE(s->openName(), nameAt(0));
        // Leaving Gamma saved it: its missing rank was corrected, and the
        // notice that says so beeped once.
        QCOMPARE(s->platform->dialogs.boxes.size(), 1);
        QCOMPARE(s->platform->sounds.beeps, 2);
        // While a job runs the keys beep and leave the card alone.
        s->window->ProcessEnCours = true;
        QTest::keyClick(w->CanvFocus(), Qt::Key_Down);
        QCOMPARE(s->openName(), nameAt(0));
        QCOMPARE(s->platform->sounds.beeps, 3);
        s->window->ProcessEnCours = false;
    }

    void birthDates()
    {
        WinFiche* w = s->openByDoubleClick(QStringLiteral("Alpha"));
        QVERIFY(w);
        editor::CardListAccess& pers = w->ListboxPers()->list();
        pers.addRow({QStringLiteral("Gérant"), QStringLiteral("Léa"), QStringLiteral("Roux"), QString(), QString(),
                     QString(), QString(), QStringLiteral("-1"), QStringLiteral("0")});
        w->TpTabDateNaiss = {QDateTime()};
        AppProps().NoFormDate = 1; // day/month/year
        // A click on an empty date opens the picker on today; the chosen day is kept at noon.
        QTimer::singleShot(0, [] {
            if (auto* c = editor::WinCalend::instance()) {
                c->setPickerDate(QDateTime(QDate(1980, 7, 14), QTime(8, 30)));
                c->PushBtnValid()->click();
            }
        });
        w->ModifDateAnniv(0, 6, 300);
        QCOMPARE(w->TpTabDateNaiss.at(0), QDateTime(QDate(1980, 7, 14), QTime(12, 0)));
        QCOMPARE(pers.cell(0, 6), cards::DateHeureToTxt(w->TpTabDateNaiss.at(0), 1, 0));
        // Cancelling leaves it as it was.
        QTimer::singleShot(0, [] {
            if (auto* c = editor::WinCalend::instance())
                c->PushBtnAnnul()->click();
        });
        w->ModifDateAnniv(0, 6, 300);
        QCOMPARE(w->TpTabDateNaiss.at(0), QDateTime(QDate(1980, 7, 14), QTime(12, 0)));
        // Alt on a set date asks before clearing it.
        s->platform->keys.altDown = true;
        s->platform->dialogs.answers = {2, 1};
        w->ModifDateAnniv(0, 6, 300);
        QVERIFY(w->TpTabDateNaiss.at(0).isValid());
        w->ModifDateAnniv(0, 6, 300);
        QVERIFY(!w->TpTabDateNaiss.at(0).isValid());
        QCOMPARE(pers.cell(0, 6), QString());
        QCOMPARE(s->platform->dialogs.boxes.last().text, Localisation::Txt_SuppDateNaiss());
        QCOMPARE(s->platform->sounds.beeps, 2);
        // A row whose slot is not in the working copy is an internal error; nothing changes.
        pers.setCell(0, 8, QStringLiteral("3"));
        w->ModifDateAnniv(0, 6, 300);
        QCOMPARE(s->platform->dialogs.plainMessages.size(), 1);
        QVERIFY(s->platform->dialogs.plainMessages.first().contains(QStringLiteral("TampNbre (Col 8) = 3")));
    }
    // Each click on a birth date opens the picker, also on the cell that the
    // picker left open, however the picker was closed.
    void birthDateClickedAgain_data()
    {
        QTest::addColumn<bool>("byReturn");
        QTest::newRow("✓") << false;
        QTest::newRow("Return") << true;
    }
    void birthDateClickedAgain()
    {
        QFETCH(bool, byReturn);
        WinFiche* w = s->openByDoubleClick(QStringLiteral("Alpha"));
        QVERIFY(w);
        w->ListboxPers()->list().addRow({QStringLiteral("Gérant"), QStringLiteral("Léa"), QStringLiteral("Roux"),
                                         QString(), QString(), QString(), QString(), QStringLiteral("-1"),
                                         QStringLiteral("0")});
        w->TpTabDateNaiss = {QDateTime()};
        auto* list = w->ListboxPers()->findChild<platform::ListBox*>();
        QVERIFY(list);
        int opened = 0;
        for (int day = 1; day <= 3; ++day) {
            QTimer::singleShot(0, [&opened, day, byReturn] {
                auto* c = editor::WinCalend::instance();
                if (!c)
                    return;
                ++opened;
                c->setPickerDate(QDateTime(QDate(1980, 7, day), QTime(8, 30)));
                if (byReturn)
                    QTest::keyClick(c, Qt::Key_Return);
                else
                    c->PushBtnValid()->click();
            });
            // What lies under the pointer: the cell, or the editor left open in it.
            const QPoint centre = list->visualRect(list->model()->index(0, 6)).center();
            QWidget* under = list->viewport()->childAt(centre);
            if (!under)
                under = list->viewport();
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(list->viewport(), centre));
            QCoreApplication::processEvents();
            QCOMPARE(opened, day);
            QCOMPARE(w->TpTabDateNaiss.at(0), QDateTime(QDate(1980, 7, day), QTime(12, 0)));
            QCOMPARE(list->editedCell(), (platform::CellPos{0, 6}));
        }
    }
    // A card edited by hand, opened and closed with nothing typed, keeps every
    // value of its file: blanks or no-break spaces at the ends of a line go,
    // the value stays, the birth date in the agenda and the mark that keeps
    // the address out of mailings.
    void handEditedValuesKeptByOpenAndClose_data()
    {
        QTest::addColumn<QByteArray>("birthLine");
        QTest::addColumn<QByteArray>("emailLine");
        QTest::newRow("blanks at both ends") << QByteArray("  5/03/1970  ") << QByteArray(" °elodie@dupont.fr ");
        QTest::newRow("no-break spaces at both ends")
            << QByteArray("\u00A05/03/1970\u00A0\u00A0") << QByteArray("\u00A0°elodie@dupont.fr\u00A0");
    }
    void handEditedValuesKeptByOpenAndClose()
    {
        QFETCH(QByteArray, birthLine);
        QFETCH(QByteArray, emailLine);
        // A database of its own, this card beside the fixture's.
        Session::closeCardWindow();
        s = std::make_unique<Session>();
        const QString db = s->world.path(QStringLiteral("BdD"));
        QVERIFY(QDir().mkpath(db));
        // The card is named apart from its first establishment, which the
        // close names it after: the close writes it whole from what was read.
        QVERIFY(cardtest::writeBytes(QDir(db).filePath(QStringLiteral("Dupont.txt")),
                                     "Code Client : \t C-0042\n"
                                     "Type : \t Cl \t  \t Rang : \t 3☆\n"
                                     "Site Web : \t \n"
                                     "Id - Code d'accès : \t \n"
                                     "Format date : \t 1\n"
                                     "\n============== Marques /Qualif :==================\n"
                                     "\n============== Entreprises :======================\n"
                                     "Dupont SA\n12 rue de la Paix\n\n75002 \t Paris\nFrance\n\n"
                                     "\n============== Contacts :=========================\n"
                                     "Comptable\nÉlodie \t Martin\n\n\n" +
                                         emailLine + "\n" + birthLine +
                                         "\n\n"
                                         "\n============== Notes :============================\n"
                                         "\n============== Rapports :=========================\n"
                                         "\n============== Autres :===========================\n"));
        QVERIFY(s->start());
        AppProps().NoFormDate = 1; // the card's own order: no correction to tell

        WinFiche* w = s->openByDoubleClick(QStringLiteral("Dupont"));
        QVERIFY(w);
        QVERIFY(w->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!WinFiche::instance());
        QCOMPARE(s->platform->dialogs.boxes.size(), 0);

        // The agenda's birth date.
        const cards::CardTable& T = s->window->T;
        const qint32 card = qint32(T.CP_NomFich.indexOf(QStringLiteral("Dupont SA")));
        QVERIFY(card >= 0);
        QCOMPARE(T.CPPersEmail.value(card), QStringLiteral("\t°elodie@dupont.fr"));
        qint32 slot = -1;
        QVERIFY(editor::ReadRowNumber(T.CPPersDateId.value(card).section(u'\t', 1), slot));
        QCOMPARE(T.TabDateNaiss.value(slot), QDateTime(QDate(1970, 3, 5), QTime(12, 0)));
        // The file: the person's e-mail and birth date lines.
        const QStringList lines =
            QString::fromUtf8(cardtest::readBytes(QDir(db).filePath(QStringLiteral("Dupont SA.txt")))).split(u'\n');
        const qsizetype heading = lines.indexOf(QStringLiteral("============== Contacts :========================="));
        QVERIFY(heading >= 0);
        QCOMPARE(lines.mid(heading + 1, 6),
                 (QStringList{QStringLiteral("Comptable"), QStringLiteral("Élodie \t Martin"), QString(), QString(),
                              QStringLiteral("°elodie@dupont.fr"), QStringLiteral("5/03/1970")}));
    }
    void quittingHandsTheCloseToTheMainWindow()
    {
        WinFiche* w = s->openByDoubleClick(QStringLiteral("Alpha"));
        QVERIFY(w);
        QVERIFY(w->Event_CancelClosing(true));
        QVERIFY(s->window->TimerQuit.isActive());
        s->window->TimerQuit.stop();
        QCOMPARE(WinFiche::instance(), w);
        QVERIFY(s->window->SegButtEditFichCP()->isChecked());
    }
};

MEROVANT_TEST(WinFicheTest)
#include "tst_winfiche.moc"
