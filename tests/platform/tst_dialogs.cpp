/*
 * Drives the platform dialogs and sounds as a user would. A test that needs a real dialog first
 * queues a zero-delay timer, then makes the blocking call. The timer runs inside the dialog's
 * modal loop, finds the active modal widget and presses its keys or buttons. The message-box tests
 * check the number returned for each button and which buttons exist. The chooser tests check the
 * scripted dialogs' replace question and the extension the save chooser adds. The last tests check
 * that the packed sounds and pictures exist, and that a sound's length read from its WAV bytes
 * matches what the loader reports.
 */
#include "TestRegistry.h"
#include "platform/Dialogs.h"
#include "platform/Sounds.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The real message box, clicked as a user would.
class TestQtDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs the text of the button to click with the number messageBox is expected to
    // return for it: 1 for the action, 2 for cancel, 3 for the alternate.
    void clickEachButton_data()
    {
        QTest::addColumn<QString>("click");
        QTest::addColumn<int>("expected");
        QTest::newRow("action") << "Oui" << 1;
        QTest::newRow("cancel") << "Non" << 2;
        QTest::newRow("alternate") << "Arrêter" << 3;
        // An empty text stands for pressing Escape, which is expected to answer like the cancel
        // button, giving 2.
        QTest::newRow("escape") << "" << 2;
    }
    void clickEachButton()
    {
        QFETCH(QString, click);
        QFETCH(int, expected);
        platform::QtDialogs dialogs;
        QStringList seen;
        // messageBox blocks in the box's modal loop, and a zero-delay timer fires from inside that
        // loop, so the lambda sees the box as the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A failed QVERIFY inside the lambda records the failure and returns from the lambda
            // only.
            QVERIFY(box);
            // All button texts are recorded before any click, so the set of buttons is checked
            // even in the Escape row.
            for (auto* b : box->buttons())
                seen << b->text();
            if (click.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (auto* b : box->buttons())
                if (b->text() == click)
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        platform::MessageBoxSpec request{"Supprimer la fiche ?", platform::DialogIcon::Question, "Oui", "Non", "Arrêter"};
        QCOMPARE(dialogs.messageBox(request), expected);
        // The order of buttons in a QMessageBox follows the platform style, so only the sorted set
        // of texts is compared.
        seen.sort();
        QCOMPARE(seen, (QStringList{"Arrêter", "Non", "Oui"}));
    }

    // A spec with empty cancel and alternate texts must give a box with exactly one button.
    void oneButtonOnly()
    {
        platform::QtDialogs dialogs;
        // Starts at -1 so that, if the timer never ran, the comparison with 1 fails rather than
        // passing by chance.
        int buttons = -1;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            buttons = box->buttons().size();
            // Return presses the default button, and the expected result 1 shows that the default
            // is the action button.
            QTest::keyClick(box, Qt::Key_Return); // the action button is the default
        });
        QCOMPARE(dialogs.messageBox({"Fichier écrit.", platform::DialogIcon::Note, "Ok", {}, {}}), 1);
        QCOMPARE(buttons, 1);
    }

    void shippedSoundsLoad_data()
    {
        QTest::addColumn<QString>("name");
        // One row for each sound expected under the ":/sounds/" resource prefix, each with a
        // ".wav" file.
        for (const char* n : {"Bip", "Whit", "Msg", "Zoum", "Coup_de_freins", "Glass_t", "Plane_01", "ErreurDG",
                              "Mail_Sent_t"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    void shippedSoundsLoad()
    {
        QFETCH(QString, name);
        QFile f(":/sounds/" + name + ".wav");
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The length is read straight from the resource bytes, and it must lie strictly between 50
        // and 3000 ms; a failure message shows the measured number.
        const int ms = platform::wavLengthMs(f.readAll());
        QVERIFY2(ms > 50 && ms < 3000, qPrintable(QString::number(ms)));
        platform::QtSounds sounds;
        // The loader takes the bare file name, without the resource prefix. Its reported length
        // must equal the one read from the bytes, and a name with no resource gives null.
        auto s = sounds.load(name + ".wav");
        QVERIFY(s);
        QCOMPARE(s->lengthMs(), ms);
        QVERIFY(sounds.load("Absent.wav") == nullptr);
    }

    // The save chooser asks before replacing a file; "no" goes back to it.
    void saveChooserAsksBeforeReplacing_data()
    {
        // The answer to the replace question and the name the chooser is expected to return.
        // "true" accepts the existing file; "false" sends the scripted chooser on to its next
        // queued path.
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("replace") << true << "existing";
        QTest::newRow("do not replace, choose again") << false << "new";
    }
    void saveChooserAsksBeforeReplacing()
    {
        QFETCH(bool, replace);
        QFETCH(QString, chosen);
        // The temporary folder and the empty file made in it are removed when the QTemporaryDir
        // goes out of scope.
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("existing"));
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        platform::ScriptedDialogs d;
        // Paths are handed out in queue order. The first names the existing file; the second, a
        // new one, is taken only after a "no".
        d.paths = {existing, dir.filePath(QStringLiteral("new"))};
        // One answer is queued because only the existing file raises the question.
        d.replaceAnswers = {replace};
        platform::ChooserSpec save;
        save.kind = platform::ChooserSpec::Kind::SaveFile;
        QCOMPARE(d.choose(save), dir.filePath(chosen));
        // replaceQuestions records each path asked about. In both rows only the existing file is
        // asked, once.
        QCOMPARE(d.replaceQuestions, QStringList{existing});
        // Opening an existing file asks nothing.
        d.paths = {existing};
        // A default-constructed spec asks no replace question, so replaceQuestions keeps its
        // single entry.
        QCOMPARE(d.choose(platform::ChooserSpec{}), existing);
        QCOMPARE(d.replaceQuestions.size(), 1);
    }

    // The real save chooser, a name typed and accepted as a user would: the
    // file type's extension is added to a name that has none.
    void saveChooserAddsTheExtension_data()
    {
        // The typed name (empty keeps the suggested one), the file type's suffix, and the name
        // expected inside the temporary folder.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("suggested name kept") << "" << "txt" << "Merovant_Exp.txt";
        QTest::newRow("typed without extension") << "Clients" << "kml" << "Clients.kml";
        // A name that already has an extension keeps it, even one different from the file type's
        // suffix.
        QTest::newRow("typed with its own") << "Clients.csv" << "txt" << "Clients.csv";
        QTest::newRow("no file type") << "Clients" << "" << "Clients";
    }
    void saveChooserAddsTheExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, suffix);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        platform::QtDialogs dialogs;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            // The name field is found by its object name among the dialog's children; QVERIFY
            // fails if the dialog shown has no such field.
            auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            if (!typed.isEmpty())
                name->setText(typed);
            // Return in the name field accepts the dialog, as a user pressing Enter would.
            QTest::keyClick(name, Qt::Key_Return);
        });
        platform::ChooserSpec save;
        save.kind = platform::ChooserSpec::Kind::SaveFile;
        save.startFolder = dir.path();
        save.suggestedName = QStringLiteral("Merovant_Exp");
        save.defaultSuffix = suffix;
        // The result joins the start folder and the final name. In the "typed without extension"
        // row, "Clients" with suffix "kml" gives <folder>/Clients.kml.
        QCOMPARE(dialogs.choose(save), dir.filePath(chosen));
    }

    // The scripted chooser follows the same rule, before its replace question.
    void scriptedSaveChooserAddsTheExtension()
    {
        QTemporaryDir dir;
        // liste.txt exists beforehand, so the first queued name only collides with a file once the
        // suffix has been added.
        QFile f(dir.filePath(QStringLiteral("liste.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        platform::ScriptedDialogs d;
        // No replace answer is queued, and the test expects the chooser to move on to the next
        // path, as after a "no".
        d.paths = {dir.filePath(QStringLiteral("liste")), dir.filePath(QStringLiteral("autre"))};
        platform::ChooserSpec save;
        save.kind = platform::ChooserSpec::Kind::SaveFile;
        save.defaultSuffix = QStringLiteral("txt");
        QCOMPARE(d.choose(save), dir.filePath(QStringLiteral("autre.txt")));
        // The question names liste.txt, not liste, so the suffix is added before the chooser
        // checks for an existing file.
        QCOMPARE(d.replaceQuestions, QStringList{dir.filePath(QStringLiteral("liste.txt"))});
    }

    void picturesShipWithTheirVariants()
    {
        // Each picture needs its plain, @2x and @3x files in the resources; a failure message
        // names the base picture.
        for (const char* base : {"Merovant_Icon", "Merovant_Logo", "Merovant_LogoDark"})
            for (const char* sfx : {"", "@2x", "@3x"})
                QVERIFY2(QFile::exists(QString(":/pictures/%1%2.png").arg(base, sfx)), base);
    }
};

MEROVANT_TEST(TestQtDialogs)
#include "tst_dialogs.moc"
