/*
 * Checks the window layer: what happens when a document or dialog window first opens, how help
 * tags are remembered and switched, the blocking overlay laid over other windows while a dialog is
 * up, and the list of open windows. The test windows below build named controls with designed help
 * tags. Each test class's init installs the test platform, whose recorded messages and beeps the
 * slots read back, and resets the global state the windows share: the blocking labels and the
 * help-tag memory kept per window class. Because that state outlives any one window, init must run
 * before every slot.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "core/Flags.h"
#include "core/HelpTags.h"
#include "core/MvWindow.h"
#include "core/WindowHelpers.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QSet>
#include <QTextEdit>
#include <memory>

using merovant_test::testPlatform;

namespace windows_test {

// A document window with one control of each common kind, each with a help tag
// (the label has no name of its own).
class FenTest : public MvDocWindow {
    Q_OBJECT
public:
    // Children of the central widget, which the window owns, so they are deleted with it.
    QLineEdit* nom;
    QPushButton* ok;
    QSlider* volume;
    QProgressBar* progress;
    QLabel* sansNom;
    QCheckBox* rech9;
    QTextEdit* notes;
    // Counts Opening() calls; the tests expect one at first show and after a close and show, none
    // after a hide and show.
    int openings = 0;
    // Records the argument of each Activated() call; the overlay test expects false while another
    // window holds a dialog.
    QList<bool> activations;

    // Controls are stacked down the central widget "Centre" at tops 20 to 200. The label gets an
    // empty object name, so its key must come from something other than its name.
    explicit FenTest(const QString& title = QStringLiteral("Fiche"))
    {
        setWindowTitle(title);
        auto* c = new QWidget(this);
        c->setObjectName(QStringLiteral("Centre"));
        setCentralWidget(c);
        nom = add(new QLineEdit(c), "TextFieldNom", "Nom de la société", 20);
        ok = add(new QPushButton(QStringLiteral("OK"), c), "PushButtOk", "Valide la fiche", 50);
        volume = add(new QSlider(Qt::Horizontal, c), "SliderVolume", "Volume des sons", 100);
        progress = add(new QProgressBar(c), "ProgBarCharge", "Chargement", 100);
        sansNom = add(new QLabel(QStringLiteral("Type"), c), "", "Type de la fiche", 140);
        rech9 = add(new QCheckBox(c), "ChBoxRech", "Chercher dans les notes", 170);
        // With index 9, controlKeys expects the key "ChBoxRech9", name followed by index.
        Fncts::SetCtrlIndex(rech9, 9);
        notes = add(new QTextEdit(c), "TextAreaNotes", "Notes libres", 200);
        resize(400, 320);
    }

    // Every control with its designed help tag.
    QList<QPair<QWidget*, QString>> designed() const
    {
        // Must stay in step with the tips passed to add() in the constructor, since checkTags
        // compares each control's tool tip with these texts.
        return {{nom, "Nom de la société"},        {ok, "Valide la fiche"},  {volume, "Volume des sons"},
                {progress, "Chargement"},          {sansNom, "Type de la fiche"},
                {rech9, "Chercher dans les notes"}, {notes, "Notes libres"}};
    }

protected:
    void Opening() override { ++openings; }
    void Activated(bool noDialogWindow) override { activations.append(noDialogWindow); }

private:
    // Sets name, tip and a 200×24 geometry at x = 20, then returns the pointer with its exact type
    // so the constructor can store it in typed fields.
    template <class W>
    W* add(W* w, const char* name, const char* tip, int top)
    {
        w->setObjectName(QString::fromUtf8(name));
        w->setToolTip(QString::fromUtf8(tip));
        w->setGeometry(20, top, 200, 24);
        return w;
    }
};

// Another class: it keeps a help-tag memory of its own.
class FenAutre : public MvDocWindow {
    Q_OBJECT
public:
    // Same object name as FenTest::nom but a different tip; memoryIsPerWindowClass expects the two
    // classes' memories not to mix.
    QLineEdit* nom;
    FenAutre()
    {
        setWindowTitle(QStringLiteral("Notes"));
        nom = new QLineEdit(this);
        nom->setObjectName(QStringLiteral("TextFieldNom"));
        nom->setToolTip(QStringLiteral("Autre nom"));
        resize(300, 200);
    }
};

// Dialog window; dialogWindowOpensAndCloses expects it in OpenWindows while shown and gone after
// accept().
class FenModale : public MvDialog {
    Q_OBJECT
public:
    FenModale() { setWindowTitle(QStringLiteral("Préférences")); resize(300, 200); }
};

// A window whose only control is one of the given kind, designed at top 100.
class FenUnCtrl : public MvDocWindow {
    Q_OBJECT
public:
    QWidget* ctrl = nullptr;
    // Any unrecognised kind falls back to a push button. Every control sits at y = 100, so
    // controlCorrection can read the shift applied at opening.
    explicit FenUnCtrl(const QString& kind)
    {
        auto* c = new QWidget(this);
        setCentralWidget(c);
        if (kind == QLatin1String("slider"))
            ctrl = new QSlider(Qt::Horizontal, c);
        else if (kind == QLatin1String("progress bar"))
            ctrl = new QProgressBar(c);
        else if (kind == QLatin1String("text field"))
            ctrl = new QLineEdit(c);
        else if (kind == QLatin1String("text area"))
            ctrl = new QTextEdit(c);
        else if (kind == QLatin1String("label"))
            ctrl = new QLabel(QStringLiteral("x"), c);
        else if (kind == QLatin1String("up/down arrows"))
            ctrl = new QSpinBox(c);
        else if (kind == QLatin1String("scroll bar"))
            ctrl = new QScrollBar(c);
        else
            ctrl = new QPushButton(c);
        ctrl->setGeometry(10, 100, 120, 24);
        resize(300, 200);
    }
};

// Returns false if the window is not exposed within QTest's default wait; callers wrap it in
// QVERIFY.
bool showAndWait(QWidget* w)
{
    w->show();
    return QTest::qWaitForWindowExposed(w);
}

// Same as showAndWait, for activation.
bool activate(QWidget* w)
{
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// The memory is reached through a window of each class, never shown; clearing it empties what
// later instances of that class start from, so each row begins from the designed tags.
void clearMemories()
{
    FenTest t;
    t.MemRctCtrlNomHlpTgTxt().clear();
    FenAutre a;
    a.MemRctCtrlNomHlpTgTxt().clear();
}

} // namespace windows_test

using namespace windows_test;

// ---- Opening a window ------------------------------------------------------------------

class TestWindowOpening : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ResetLabBlockUI makes each slot see first-show behaviour of the blocking labels.
    void init()
    {
        merovant_test::installTestPlatform();
        Fncts::ResetLabBlockUI();
    }

    void blockingLabelsOnFirstShow()
    {
        FenTest w;
        // Before showing, label 0 already exists with text "UI" and its copy 1 does not.
        QVERIFY(w.LabBlockUI(0));
        QCOMPARE(w.LabBlockUI(0)->text(), QStringLiteral("UI"));
        QVERIFY(!w.LabBlockUI(1));
        QVERIFY(showAndWait(&w));

        // After showing, both are hidden 16×16 labels at the origin, children of the window, with
        // red text.
        for (int i : {0, 1}) {
            QLabel* lab = w.LabBlockUI(i);
            QVERIFY(lab);
            QCOMPARE(lab->objectName(), i == 0 ? QStringLiteral("LabBlockUI") : QStringLiteral("LabBlockUI1"));
            QCOMPARE(lab->parentWidget(), &w);
            QCOMPARE(lab->text(), QStringLiteral(" "));
            QVERIFY(!lab->isVisible());
            QCOMPARE(lab->geometry(), QRect(0, 0, 16, 16));
            QCOMPARE(lab->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
        }
        // The copy is made after the designed controls, so that it lies above them.
        const QObjectList kids = w.children();
        QVERIFY(kids.indexOf(w.LabBlockUI(1)) > kids.indexOf(w.centralWidget()));
        QVERIFY(testPlatform().dialogs.plainMessages.isEmpty());
        QCOMPARE(w.openings, 1);
    }

    // A hide and show is not a reopening, but a close and show is; even then the copy is not made
    // twice and the slider is not shifted again.
    void reopeningMakesNoSecondCopy()
    {
        FenTest w;
        QVERIFY(showAndWait(&w));
        const int sliderTop = w.volume->y();
        w.hide();
        QVERIFY(showAndWait(&w));
        QCOMPARE(w.openings, 1); // hidden, not closed: still open
        w.close();
        QVERIFY(showAndWait(&w));
        QCOMPARE(w.openings, 2);
        QCOMPARE(w.findChildren<QLabel*>(QStringLiteral("LabBlockUI1")).size(), 1);
        // Unchanged top: the position correction is applied only once per window.
        QCOMPARE(w.volume->y(), sliderTop);
    }

    // Expected tops from 100 after opening: slider +2, progress bar +3, the rest unmoved.
    // QScrollBar shares QAbstractSlider with QSlider, so the correction must not key on that base
    // class.
    void controlCorrection_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("top");
        QTest::newRow("slider") << "slider" << 102;
        QTest::newRow("progress bar") << "progress bar" << 103;
        QTest::newRow("text field") << "text field" << 100;
        QTest::newRow("text area") << "text area" << 100;
        QTest::newRow("label") << "label" << 100;
        QTest::newRow("up/down arrows") << "up/down arrows" << 100;
        QTest::newRow("scroll bar is no slider") << "scroll bar" << 100;
        QTest::newRow("button") << "button" << 100;
    }
    void controlCorrection()
    {
        QFETCH(QString, kind);
        QFETCH(int, top);
        FenUnCtrl w(kind);
        QVERIFY(showAndWait(&w));
        QCOMPARE(w.ctrl->y(), top);
    }

    // Called directly, DecPosCtrl is not idempotent: 100 + 3 + 3 = 106, so avoiding repeats falls
    // to the window opening.
    void correctionTwiceMovesTwice()
    {
        QWidget w;
        auto* bar = new QProgressBar(&w);
        bar->move(0, 100);
        Fncts::DecPosCtrl(&w);
        Fncts::DecPosCtrl(&w);
        QCOMPARE(bar->y(), 106);
    }

    // A dialog also gets the copy label and joins the open windows until accepted.
    void dialogWindowOpensAndCloses()
    {
        FenModale d;
        QVERIFY(showAndWait(&d));
        QVERIFY(d.LabBlockUI(1));
        QVERIFY(Fncts::OpenWindows().contains(&d));
        d.accept();
        QVERIFY(!Fncts::OpenWindows().contains(&d));
    }
};

// ---- Help tags ------------------------------------------------------------------------------

class TestHelpTags : public QObject {
    Q_OBJECT

    static void checkTags(const FenTest& w, bool shown)
    {
        // When tags are hidden, every control is expected to show an empty QString.
        for (const auto& [ctrl, tip] : w.designed())
            QCOMPARE(ctrl->toolTip(), shown ? tip : QString());
    }

private Q_SLOTS:
    void init()
    {
        merovant_test::installTestPlatform();
        // Memory left over from earlier rows would change what gets restored.
        clearMemories();
    }

    // The first setting holds at opening; each later one is followed by AffMasqHelpTag(). For
    // {false, true, false, true}: emptied at opening, restored from memory, emptied, restored, so
    // shown.
    void switching_data()
    {
        QTest::addColumn<QList<bool>>("settings"); // at opening, then each switch
        QTest::addColumn<bool>("shown");
        QTest::newRow("on at opening") << QList<bool>{true} << true;
        QTest::newRow("off at opening") << QList<bool>{false} << false;
        QTest::newRow("off at opening, then on") << QList<bool>{false, true} << true;
        QTest::newRow("on, off") << QList<bool>{true, false} << false;
        QTest::newRow("on, off, on") << QList<bool>{true, false, true} << true;
        QTest::newRow("off, on, off") << QList<bool>{false, true, false} << false;
        QTest::newRow("off, on, off, on") << QList<bool>{false, true, false, true} << true;
    }
    void switching()
    {
        QFETCH(QList<bool>, settings);
        QFETCH(bool, shown);
        FenTest w;
        // Set before showing, since the opening reads the flag.
        Fncts::AffHelpTag = settings.first();
        QVERIFY(showAndWait(&w));
        checkTags(w, settings.first());
        for (qsizetype i = 1; i < settings.size(); ++i) {
            Fncts::AffHelpTag = settings.at(i);
            w.AffMasqHelpTag();
        }
        checkTags(w, shown);
        QVERIFY(testPlatform().dialogs.plainMessages.isEmpty());
    }

    void tagSetWhileOpenIsReplaced_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("help tags on: recorded text back") << true;
        QTest::newRow("help tags off: emptied") << false;
    }
    // A tip changed while open ("42 %") is not kept: with tags on the remembered text comes back,
    // with them off the tip is emptied.
    void tagSetWhileOpenIsReplaced()
    {
        QFETCH(bool, on);
        Fncts::AffHelpTag = true;
        FenTest w;
        QVERIFY(showAndWait(&w));
        w.volume->setToolTip(QStringLiteral("42 %"));
        Fncts::AffHelpTag = on;
        w.AffMasqHelpTag();
        QCOMPARE(w.volume->toolTip(), on ? QStringLiteral("Volume des sons") : QString());
    }

    // A control made after opening is not in the memory: left alone while on, emptied when
    // switched off, and left empty when switched back on.
    void controlMadeAfterOpening()
    {
        Fncts::AffHelpTag = true;
        FenTest w;
        QVERIFY(showAndWait(&w));
        auto* late = new QPushButton(w.centralWidget());
        late->setObjectName(QStringLiteral("PushButtTard"));
        late->setToolTip(QStringLiteral("tard"));
        w.AffMasqHelpTag();
        QCOMPARE(late->toolTip(), QStringLiteral("tard")); // unknown to the memory: left alone
        Fncts::AffHelpTag = false;
        w.AffMasqHelpTag();
        QCOMPARE(late->toolTip(), QString());
        Fncts::AffHelpTag = true;
        w.AffMasqHelpTag();
        QCOMPARE(late->toolTip(), QString()); // nothing to give back
        checkTags(w, true);
    }

    // The first window records the designed tags at opening, then the named call replaces
    // TextFieldNom's text in the class memory, which the second FenTest shows; FenAutre keeps its
    // own. The memory holds texts and keys in two equal halves, hence the even size.
    void memoryIsPerWindowClass()
    {
        Fncts::AffHelpTag = false;
        FenTest first;
        QVERIFY(showAndWait(&first)); // records the designed tags, then empties them
        first.AffMasqHelpTag(QStringLiteral("TextFieldNom"), QStringLiteral("Raison sociale"));

        Fncts::AffHelpTag = true;
        FenTest second;
        QVERIFY(showAndWait(&second));
        QCOMPARE(second.nom->toolTip(), QStringLiteral("Raison sociale"));
        QCOMPARE(second.ok->toolTip(), QStringLiteral("Valide la fiche"));

        FenAutre other;
        QVERIFY(showAndWait(&other));
        QCOMPARE(other.nom->toolTip(), QStringLiteral("Autre nom"));
        QCOMPARE(first.MemRctCtrlNomHlpTgTxt().size() % 2, 0);
    }

    // An index, even 0, is appended to the name; with no index the key is the bare name.
    void controlKeys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("key");
        QTest::newRow("array element") << "ChBoxRech" << 9 << "ChBoxRech9";
        QTest::newRow("array element 0") << "LabBlockUI" << 0 << "LabBlockUI0";
        QTest::newRow("no array") << "PushButtOk" << -1 << "PushButtOk";
    }
    void controlKeys()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(QString, key);
        QWidget w;
        auto* c = new QCheckBox(&w);
        c->setObjectName(name);
        if (index >= 0)
            Fncts::SetCtrlIndex(c, index);
        QCOMPARE(Fncts::CtrlKey(c, &w), key);
    }

    // An extra unnamed label is added to window a; all keys must still differ. Equal keys for the
    // same control in two instances mean a key cannot depend on the widget's address.
    void unnamedControlsHaveDistinctKeys()
    {
        FenTest a, b;
        auto* extra = new QLabel(a.centralWidget());
        Q_UNUSED(extra);
        QStringList keys;
        for (QWidget* c : Fncts::WindowControls(&a))
            keys.append(Fncts::CtrlKey(c, &a));
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        // The same control of another instance has the same key.
        QCOMPARE(Fncts::CtrlKey(a.sansNom, &a), Fncts::CtrlKey(b.sansNom, &b));
    }

    // With an empty memory the call builds the memory from the designed tags and ignores the name
    // and text passed in.
    void firstCallIgnoresTheName()
    {
        Fncts::AffHelpTag = true;
        FenTest w;
        const QStringList memory =
            Fncts::CmAffMasqHelpTag(&w, {}, QStringLiteral("TextFieldNom"), QStringLiteral("ignoré"));
        QCOMPARE(w.nom->toolTip(), QStringLiteral("Nom de la société"));
        const qsizetype n = memory.size() / 2;
        QCOMPARE(memory.size(), 2 * n);
        // Keys live in the second half, so the search starts at n; the matching text sits n
        // entries earlier.
        const qsizetype at = memory.indexOf(QStringLiteral("TextFieldNom"), n);
        QVERIFY(at >= n);
        QCOMPARE(memory.at(at - n), QStringLiteral("Nom de la société"));
    }

    // The control name is matched without regard to case. Hiding tags while a control still shows
    // one, or naming a control absent from the memory, yields an error message; a name matching no
    // control does nothing.
    void namedCall_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("planted"); // help tag the control shows before the call
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("afterSwitchOn"); // once help tags are switched on again
        QTest::newRow("on: shown and remembered") << true << "TextFieldNom" << "" << "Raison sociale" << ""
                                                  << "Raison sociale";
        QTest::newRow("key in another case") << true << "textfieldnom" << "" << "Raison sociale" << ""
                                             << "Raison sociale";
        QTest::newRow("off: remembered, not shown") << false << "TextFieldNom" << "" << "" << ""
                                                    << "Raison sociale";
        QTest::newRow("off while the control shows a tag")
            << false << "TextFieldNom" << "visible" << "visible"
            << "Error ! Please contact the authors, AffMasqHelpTag :\nTextFieldNom' helptag should be empty '' :\n"
               "'visible'"
            << "Raison sociale";
        QTest::newRow("control unknown to the memory")
            << true << "PushButtTard" << "" << "tard"
            << "Error ! Please contact the authors, AffMasqHelpTag :\nPushButtTard\niNbre = -1" << "tard";
        QTest::newRow("no such control") << true << "Absent" << "" << "" << "" << "";
    }
    void namedCall()
    {
        QFETCH(bool, on);
        QFETCH(QString, target);
        QFETCH(QString, planted);
        QFETCH(QString, shownAfter);
        QFETCH(QString, message);
        QFETCH(QString, afterSwitchOn);
        Fncts::AffHelpTag = on;
        FenTest w;
        QVERIFY(showAndWait(&w));
        auto* late = new QPushButton(w.centralWidget());
        late->setObjectName(QStringLiteral("PushButtTard"));
        late->setToolTip(QStringLiteral("tard"));
        // findChild matches names case-sensitively and finds nothing for "textfieldnom"; the loop
        // then picks the control whose name matches ignoring case.
        QWidget* ctrl = w.findChild<QWidget*>(target, Qt::FindChildrenRecursively);
        for (QWidget* c : Fncts::WindowControls(&w))
            if (c->objectName().compare(target, Qt::CaseInsensitive) == 0)
                ctrl = c;
        if (ctrl && !planted.isEmpty())
            ctrl->setToolTip(planted);

        w.AffMasqHelpTag(target, QStringLiteral("Raison sociale"));
        if (ctrl)
            QCOMPARE(ctrl->toolTip(), shownAfter);
        const QStringList expected = message.isEmpty() ? QStringList() : QStringList{message};
        QCOMPARE(testPlatform().dialogs.plainMessages, expected);

        // Switching on again shows the text the named call stored, while other controls keep their
        // designed tags.
        Fncts::AffHelpTag = true;
        w.AffMasqHelpTag();
        if (ctrl)
            QCOMPARE(ctrl->toolTip(), afterSwitchOn);
        QCOMPARE(w.ok->toolTip(), QStringLiteral("Valide la fiche"));
    }
};

// ---- Blocking overlay and the open windows ---------------------------------------------------

class TestOverlay : public QObject {
    Q_OBJECT
    platform::FakeClock clock;

private Q_SLOTS:
    // The clock is installed so beep timing follows clock.advance() rather than real time.
    void init()
    {
        merovant_test::installTestPlatform();
        platform::Clock::setInstance(&clock);
        Fncts::ResetLabBlockUI();
    }
    // Takes any overlay off and unhooks the clock so later test classes see neither.
    void cleanup()
    {
        Fncts::CtrlDsFenetrDiag(nullptr, false);
        platform::Clock::setInstance(nullptr);
    }

    // With no dialog, each activated window moves to the front of OpenWindowWidgets, nothing beeps
    // and every Activated() call gets true.
    void activationsWithoutDialogWindow()
    {
        FenTest a(QStringLiteral("A")), b(QStringLiteral("B"));
        QVERIFY(showAndWait(&a));
        QVERIFY(showAndWait(&b));
        for (QWidget* w : {static_cast<QWidget*>(&a), static_cast<QWidget*>(&b), static_cast<QWidget*>(&a)}) {
            QVERIFY(activate(w));
            QCOMPARE(Fncts::OpenWindowWidgets().first(), w);
        }
        QCOMPARE(testPlatform().sounds.beeps, 0);
        QVERIFY(a.isActiveWindow());
        QVERIFY(!a.activations.isEmpty() && !a.activations.contains(false));
        QVERIFY(!b.LabBlockUI(1)->isVisible());
    }

    void overlayLaidAndTakenOff()
    {
        FenTest a(QStringLiteral("A")), b(QStringLiteral("B"));
        QVERIFY(showAndWait(&a));
        QVERIFY(showAndWait(&b));
        QVERIFY(activate(&a));
        b.activations.clear();

        // Returns true when the overlay is laid: B's copy covers B entirely and follows its
        // resize, while A's stays hidden.
        QVERIFY(Fncts::CtrlDsFenetrDiag(&a, true));
        QLabel* cover = b.LabBlockUI(1);
        QVERIFY(cover->isVisible());
        QCOMPARE(cover->geometry(), b.rect());
        QVERIFY(!a.LabBlockUI(1)->isVisible());
        b.resize(500, 380);
        QTRY_COMPARE_WITH_TIMEOUT(cover->geometry(), QRect(0, 0, 500, 380), merovant_test::kArrivesMs);

        // Activating the covered window beeps and hands the front back to A.
        clock.advance(13);
        // Advanced 13 ticks, past the 12-tick quiet span, so this activation beeps once and hands
        // activation back to A.
        b.activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(b.activations.size(), 1, merovant_test::kArrivesMs);
        QTRY_VERIFY_WITH_TIMEOUT(a.isActiveWindow(), merovant_test::kArrivesMs);
        QCOMPARE(testPlatform().sounds.beeps, 1);
        QCOMPARE(b.activations.last(), false);
        // Again within 12 ticks: A comes back without a beep.
        b.activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(b.activations.size(), 2, merovant_test::kArrivesMs);
        QTRY_VERIFY_WITH_TIMEOUT(a.isActiveWindow(), merovant_test::kArrivesMs);
        QCOMPARE(testPlatform().sounds.beeps, 1);

        // Returns false when taking the overlay off; the cover shrinks back to 16×16, and B can
        // then be activated without a beep.
        QVERIFY(!Fncts::CtrlDsFenetrDiag(&a, false));
        QVERIFY(!cover->isVisible());
        QCOMPARE(cover->size(), QSize(16, 16));
        clock.advance(13);
        QVERIFY(activate(&b));
        QTest::qWait(20);
        QVERIFY(b.isActiveWindow());
        QCOMPARE(testPlatform().sounds.beeps, 1);
        QVERIFY(testPlatform().dialogs.plainMessages.isEmpty());
    }

    // A was never shown: neither a hidden window nor null lays an overlay, and no window is
    // remembered.
    void noOverlayForAHiddenWindow()
    {
        FenTest a(QStringLiteral("A")), b(QStringLiteral("B"));
        QVERIFY(showAndWait(&b));
        QVERIFY(!Fncts::CtrlDsFenetrDiag(&a, true));
        QVERIFY(!Fncts::CtrlDsFenetrDiag(nullptr, true));
        QVERIFY(Fncts::LabBlockUIMem().MemFenetr.isNull());
        QVERIFY(!b.LabBlockUI(1)->isVisible());
    }

    void unknownKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("5") << 5;
        QTest::newRow("-1") << -1;
    }
    // Kinds 5 and -1 still return true, show an error message carrying the kind, and stamp
    // TpDerTicks with the current ticks.
    void unknownKind()
    {
        QFETCH(int, kind);
        QVERIFY(Fncts::CmLabBlockUI(kind));
        QCOMPARE(testPlatform().dialogs.plainMessages,
                 QStringList{QStringLiteral("Error !\nPlease contact the authors.\nCmLabBlockUI, Which case ? TampNbre = ") +
                             QString::number(kind)});
        QCOMPARE(Fncts::LabBlockUIMem().TpDerTicks, clock.ticks());
    }
};

class TestOpenWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        merovant_test::installTestPlatform();
        Fncts::ResetLabBlockUI();
    }

    // The list holds windows from show to close or deletion, activated ones first, hidden ones
    // included.
    void listFollowsOpeningActivationAndClosing()
    {
        QVERIFY(Fncts::OpenWindows().isEmpty());
        FenTest a(QStringLiteral("A")), b(QStringLiteral("B"));
        auto* c = new FenTest(QStringLiteral("C"));
        QVERIFY(!Fncts::OpenWindows().contains(&a)); // not opened yet
        QVERIFY(showAndWait(&a));
        QVERIFY(showAndWait(&b));
        QVERIFY(showAndWait(c));
        QVERIFY(activate(&b));
        QCOMPARE(Fncts::OpenWindows().first(), &b);
        c->hide();
        QVERIFY(Fncts::OpenWindows().contains(c)); // hidden windows stay open
        a.close();
        QVERIFY(!Fncts::OpenWindows().contains(&a));
        delete c;
        QCOMPARE(Fncts::OpenWindows(), QList<MvWindow*>{&b});
    }

    // TteFenPplan must not show hidden windows, change which is active or reorder the list.
    void bringAllToFrontLeavesHiddenWindowsHidden()
    {
        FenTest a(QStringLiteral("A")), b(QStringLiteral("B")), c(QStringLiteral("C"));
        QVERIFY(showAndWait(&a));
        QVERIFY(showAndWait(&b));
        QVERIFY(showAndWait(&c));
        QVERIFY(activate(&a));
        c.hide();
        const QList<MvWindow*> before = Fncts::OpenWindows();
        Fncts::TteFenPplan();
        QVERIFY(!c.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(a.isActiveWindow(), merovant_test::kArrivesMs);
        QCOMPARE(Fncts::OpenWindows(), before);
    }

    void windowsOpenedTooEarly_data()
    {
        QTest::addColumn<QStringList>("others"); // titles of the other windows, opened in this order
        QTest::addColumn<QString>("list");
        QTest::newRow("main window alone") << QStringList{} << "";
        QTest::newRow("one other") << QStringList{"Fiche"} << "\n \u2022 'Fiche'";
        QTest::newRow("two others, frontmost first") << QStringList{"Fiche", "Notes"}
                                                     << "\n \u2022 'Notes'\n \u2022 'Fiche'";
    }
    void windowsOpenedTooEarly()
    {
        QFETCH(QStringList, others);
        QFETCH(QString, list);
        FenTest main(QStringLiteral("Merovant"));
        QVERIFY(showAndWait(&main));
        std::vector<std::unique_ptr<FenTest>> windows;
        for (const QString& title : others) {
            windows.push_back(std::make_unique<FenTest>(title));
            QVERIFY(showAndWait(windows.back().get()));
            // Activating each right after showing makes the last opened frontmost, so "Notes"
            // comes before "Fiche".
            QVERIFY(activate(windows.back().get()));
        }
        QCOMPARE(Fncts::CtrlFenetrOuv({&main}), list);
        const QStringList expected =
            list.isEmpty()
                ? QStringList()
                : QStringList{QStringLiteral(
                                  "Error ! Please contact the authors, PrefsCharger, Windows launched before read "
                                  "AffHelpTag !") +
                              list};
        QCOMPARE(testPlatform().dialogs.plainMessages, expected);
    }
};

// Registers the four test classes with the shared test runner.
MEROVANT_TEST(TestWindowOpening)
MEROVANT_TEST(TestHelpTags)
MEROVANT_TEST(TestOverlay)
MEROVANT_TEST(TestOpenWindows)

#include "tst_windows.moc"
