// The e-mail window around the sending: queue intake, field cleaning and
// checks, opening and closing.
#include "SmtpTestServer.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "app/App.h"
#include "core/Flags.h"
#include "mail/MailRules.h"
#include "mail/WinMessage.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace merovant_test;
using mail::WinMessage;

namespace {

// Tests the e-mail window WinMessage with no real sending: how it takes messages from the queue,
// cleans fields as text is set, checks fields on Send, closes, and restores a stored window
// rectangle. Each test starts from reset mail settings, with an SMTP server address where nothing
// answers. Messages are queued with mail::QueueMessage and loaded by UpdtMeFenetr. Results are
// read from the fields, the shared AppProps and mail::Etat state, and the dialog and beep counters
// of testPlatform. Each test ends by calling release so the window can close through its own
// routine.
void freshSettings()
{
    resetMailSettings();
    // Nothing listens there: a check that passes would start a send that fails.
    AppProps().ServerSMTP = QStringLiteral("127.0.0.1");
    AppProps().PortOut = 9;
}

mail::QueuedMessage message(const QString& n)
{
    // The fields are, in order: sender, recipient name, recipient, copy, an empty blind copy,
    // subject and body; queueIsTakenNewestFirst shows where each one lands in the window.
    return {QStringLiteral("moi@exemple.fr"), QStringLiteral("Nom ") + n, n + QStringLiteral("@exemple.fr"),
            QStringLiteral("cc") + n + QStringLiteral("@exemple.fr"), QString(), QStringLiteral("Objet ") + n,
            QStringLiteral("Corps ") + n};
}

// Lets the window close through its own routine at the end of a test.
void release(WinMessage& w)
{
    w.DrapMovableModal = false;
    w.close();
}

QSize screenSize()
{
    return QGuiApplication::primaryScreen()->geometry().size();
}

} // namespace

class TestWinMessageFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { freshSettings(); }

    void queueIsTakenNewestFirst()
    {
        for (const char* n : {"m1", "m2", "m3"})
            mail::QueueMessage(message(QString::fromLatin1(n)));
        WinMessage w;
        // The last message queued is taken first; the older ones stay in the AppProps lists, in
        // queue order.
        w.UpdtMeFenetr();
        QCOMPARE(w.EditFieldDestEmail()->text(), QStringLiteral("m3@exemple.fr"));
        QCOMPARE(w.EditFieldDestEmCc()->text(), QStringLiteral("ccm3@exemple.fr"));
        QCOMPARE(w.EditFieldObjet()->text(), QStringLiteral("Objet m3"));
        QCOMPARE(w.TxtAreaMessage()->toPlainText(), QStringLiteral("Corps m3"));
        QCOMPARE(w.NomDestinat, QStringLiteral("Nom m3"));
        // The cursor is put back at the start of the body after loading.
        QCOMPARE(w.TxtAreaMessage()->textCursor().position(), 0);
        QCOMPARE(AppProps().WmessDestEmail, QStringList({"m1@exemple.fr", "m2@exemple.fr"}));
        QCOMPARE(AppProps().WmessCorpsM.size(), 2);
        // A second load takes the next newest message, m2, so the queue works as a stack.
        w.UpdtMeFenetr();
        QCOMPARE(w.EditFieldDestEmail()->text(), QStringLiteral("m2@exemple.fr"));
        release(w);
    }

    void fieldsAreCleanedAsTyped_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("beeps");
        QTest::newRow("two lines pasted into the recipients")
            << "to" << "a@exemple.fr\nb@exemple.fr" << "a@exemple.frb@exemple.fr" << 1;
        QTest::newRow("comma in the sender") << "exped" << "moi,@exemple.fr" << "moi@exemple.fr" << 1;
        // The copies field is the only one shown here that keeps commas, because it may hold
        // several addresses.
        QTest::newRow("comma in the copies stays") << "cc" << "a@x.fr,b@x.fr" << "a@x.fr,b@x.fr" << 0;
        QTest::newRow("double quote and tab in blind copies") << "bcc" << "\"a\"\t@x.fr" << "a@x.fr" << 1;
        // Subjects are capped at 55 characters; the 56th is cut off and a beep sounds.
        QTest::newRow("56-character subject") << "subject" << QString(56, QLatin1Char('s')) << QString(55, QLatin1Char('s'))
                                              << 1;
        // 55 accented characters stay whole and make no beep, so the cap counts characters and not
        // UTF-8 bytes.
        QTest::newRow("55-character subject") << "subject" << QString(55, QChar(0xE9)) << QString(55, QChar(0xE9)) << 0;
    }
    void fieldsAreCleanedAsTyped()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, beeps);
        WinMessage w;
        QLineEdit* f = field == QLatin1String("to")        ? w.EditFieldDestEmail()
                       : field == QLatin1String("cc")      ? w.EditFieldDestEmCc()
                       : field == QLatin1String("bcc")     ? w.EditFieldDestEmBcc()
                       : field == QLatin1String("subject") ? w.EditFieldObjet()
                                                           : w.EditFieldExped();
        // Cleaning runs as soon as the text is set, not only on typing; the beep count shows
        // whether anything was removed.
        f->setText(typed);
        QCOMPARE(f->text(), shown);
        QCOMPARE(testPlatform().sounds.beeps, beeps);
        release(w);
    }

    void checkReportsTheFirstProblem_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("cc");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("shownTo");
        QTest::addColumn<QString>("shownCc");
        QTest::addColumn<QString>("shownSender");
        // A non-empty "dialog" means interactive mode; batch rows expect no box and report through
        // "log" instead.
        QTest::addColumn<QString>("dialog"); // the box's text, or "" for none
        QTest::addColumn<QString>("log");    // what the batch log gained
        QTest::addColumn<int>("beeps");

        const QString ok = QStringLiteral("moi@exemple.fr");
        QTest::newRow("recipients normalised, no subject")
            << false << ok << "  Paul <a@x.fr> ,, b@x.fr  c@x.fr " << "" << ""
            << "a@x.fr , b@x.fr , c@x.fr" << "" << ok << "Il n'y a pas d'objet." << "" << 1;
        QTest::newRow("copies of blanks and commas are emptied")
            << false << ok << "a@x.fr" << " , ,  " << "" << "a@x.fr" << "" << ok << "Il n'y a pas d'objet." << "" << 1;
        // An address with a stray '>' ends up as "#" in the To field, and the dialog quotes that
        // value.
        QTest::newRow("misplaced bracket") << false << ok << "a@x.fr>" << "" << "Objet" << "#" << "" << ok
                                           << QStringLiteral(u"L'adresse email \u201c\u00c0 : #\u201d n'est pas valide.")
                                           << "" << 1;
        QTest::newRow("sender with a name passes")
            << false << "Jean Moi <moi@exemple.fr>" << "a@x.fr" << "" << "" << "a@x.fr" << ""
            << "\"Jean Moi\" <moi@exemple.fr>" << "Il n'y a pas d'objet." << "" << 1;
        QTest::newRow("two senders")
            << false << "moi@x.fr toi@x.fr" << "a@x.fr" << "" << "Objet" << "a@x.fr" << "" << "moi@x.fr toi@x.fr"
            << QStringLiteral(u"L'adresse email \u201cDe : moi@x.fr toi@x.fr\u201d n'est pas valide.") << "" << 1;
        QTest::newRow("empty recipients, interactive")
            << false << ok << "" << "" << "Objet" << "" << "" << ok
            << QStringLiteral(u"L'adresse email \u201c\u00c0 : \u201d n'est pas valide.") << "" << 1;
        QTest::newRow("empty recipients, batch: no beep")
            << true << ok << "" << "" << "Objet" << "" << "" << ok << "" << QStringLiteral(u"\n \u2022 Nom m1 - \u00c0 : ")
            << 0;
        QTest::newRow("bad copy, batch") << true << ok << "a@x.fr" << "pas une adresse" << "Objet" << "a@x.fr"
                                         << "pas , une , adresse" << ok << ""
                                         << QStringLiteral(u"\n \u2022 Nom m1 - Cc : pas , une , adresse") << 1;
        QTest::newRow("no subject, batch") << true << ok << "a@x.fr" << "" << "" << "a@x.fr" << "" << ok << ""
                                           << QStringLiteral(u"\n \u2022 Nom m1 <a@x.fr> - Il n'y a pas d'objet.") << 1;
        QTest::newRow("address and subject wrong: the address only")
            << false << ok << "x" << "" << "" << "x" << "" << ok
            << QStringLiteral(u"L'adresse email \u201c\u00c0 : x\u201d n'est pas valide.") << "" << 1;
    }
    void checkReportsTheFirstProblem()
    {
        QFETCH(bool, batch);
        QFETCH(QString, sender);
        QFETCH(QString, to);
        QFETCH(QString, cc);
        QFETCH(QString, subject);
        QFETCH(QString, shownTo);
        QFETCH(QString, shownCc);
        QFETCH(QString, shownSender);
        QFETCH(QString, dialog);
        QFETCH(QString, log);
        QFETCH(int, beeps);
        // A non-empty TxtLogErr switches the check to batch mode; "*" is the starting text, so the
        // comparison below sees only what was appended.
        mail::Etat().TxtLogErr = batch ? QStringLiteral("*") : QString();
        mail::QueueMessage({sender, QStringLiteral("Nom m1"), to, cc, QString(), subject, QStringLiteral("texte")});
        WinMessage w;
        w.UpdtMeFenetr();
        // Resets the counter after loading, so only beeps from the Send check are compared.
        testPlatform().sounds.beeps = 0;
        w.PushButtonSend()->click();
        QCOMPARE(w.EditFieldDestEmail()->text(), shownTo);
        QCOMPARE(w.EditFieldDestEmCc()->text(), shownCc);
        QCOMPARE(w.EditFieldExped()->text(), shownSender);
        QCOMPARE(testPlatform().dialogs.boxes.size(), dialog.isEmpty() ? 0 : 1);
        if (!dialog.isEmpty())
            QCOMPARE(testPlatform().dialogs.boxes[0].text, dialog);
        QCOMPARE(mail::Etat().TxtLogErr, batch ? QStringLiteral("*") + log : QString());
        QCOMPARE(testPlatform().sounds.beeps, beeps);
        if (!batch) {
            // Nothing was counted or started.
            QCOMPARE(w.EssaiEnvNo, qint16(0));
            QVERIFY(!w.DrapEnvMail);
            QVERIFY(w.WM_SocketSMTP.Messages.isEmpty());
        }
        release(w);
    }

    void closeIsRefusedUntilCancel()
    {
        // Set beforehand so the test can see that showing the window clears it and closing
        // restores it.
        Fncts::DrapMenu = true;
        for (const char* n : {"m1", "m2", "m3"})
            mail::QueueMessage(message(QString::fromLatin1(n)));
        // Any file from the source tree serves as an attachment; the assertion below shows that
        // attachments survive Cancel.
        AppProps().WmessPJ = {QStringLiteral(MEROVANT_SOURCE_DIR "/tests/mail/smtp_server.py")};
        AppProps().EmCcMoi = true;
        WinMessage w;
        w.UpdtMeFenetr();
        w.show();
        QVERIFY(!Fncts::DrapMenu);
        QVERIFY(w.CheckBoxExpCc()->isChecked());
        // Closing is refused with one beep while the window is open with messages waiting; only
        // Cancel ends it.
        QVERIFY(!w.close());
        QCOMPARE(testPlatform().sounds.beeps, 1);
        QVERIFY(w.isVisible());

        w.CheckBoxExpCc()->setChecked(false);
        w.PushButtonCancel()->click();
        // Cancel disables both buttons at once, and the window then hides asynchronously, hence
        // the wait.
        QVERIFY(!w.PushButtonCancel()->isEnabled());
        QVERIFY(!w.PushButtonSend()->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return !w.isVisible(); }, kArrivesMs));
        // Cancel empties every queue list in AppProps, including the two messages that were never
        // shown.
        for (const QStringList* l : {&AppProps().WmessExped, &AppProps().WmessDestNom, &AppProps().WmessDestEmail,
                                     &AppProps().WmessDestEmCc, &AppProps().WmessDestEmBcc, &AppProps().WmessObjet,
                                     &AppProps().WmessCorpsM})
            QVERIFY(l->isEmpty());
        QCOMPARE(AppProps().WmessPJ.size(), 1);
        // The copy-to-self setting is saved from the check box, which was unchecked just before
        // Cancel.
        QVERIFY(!AppProps().EmCcMoi);
        QVERIFY(Fncts::DrapMenu);
        // The message on screen, m3, is remembered as the last subject and body, because both were
        // empty.
        QCOMPARE(mail::Etat().MemEmailObj, QStringLiteral("Objet m3"));
        QCOMPARE(mail::Etat().MemEmailCorps, QStringLiteral("Corps m3"));
        const QRect g = w.geometry();
        // The closing geometry is stored as a 16-bit rectangle: left, top, width, height.
        QCOMPARE(AppProps().WinMessC, (AppProperties::Rect16{qint16(g.left()), qint16(g.top()), qint16(g.width()),
                                                             qint16(g.height())}));
    }

    void rememberedMessageIsOnlyFilledWhenEmpty()
    {
        mail::Etat().MemEmailObj = QStringLiteral("Ancien");
        mail::Etat().MemEmailCorps = QStringLiteral("Ancien corps");
        mail::QueueMessage(message(QStringLiteral("m1")));
        WinMessage w;
        w.UpdtMeFenetr();
        w.show();
        w.PushButtonCancel()->click();
        QVERIFY(QTest::qWaitFor([&] { return !w.isVisible(); }, kArrivesMs));
        // Values already remembered are kept when the window is cancelled.
        QCOMPARE(mail::Etat().MemEmailObj, QStringLiteral("Ancien"));
        QCOMPARE(mail::Etat().MemEmailCorps, QStringLiteral("Ancien corps"));
    }

    void storedRectangleIsUsedOrReplaced_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("accepted");
        const QSize s = screenSize();
        // A stored rectangle is kept only if its top is at least 20, its right edge is within the
        // screen width and its width is at least 450; a height of 360 is accepted.
        QTest::newRow("never stored") << -1 << -1 << 500 << 540 << false;
        QTest::newRow("top 19") << 10 << 19 << 450 << 360 << false;
        QTest::newRow("top 20") << 10 << 20 << 450 << 360 << true;
        // The right edge exactly at the screen width is accepted; one pixel further, as in the
        // next row, is not.
        QTest::newRow("touching the right edge") << s.width() - 460 << 30 << 460 << 360 << true;
        QTest::newRow("one pixel past the right edge") << s.width() - 459 << 30 << 460 << 360 << false;
        QTest::newRow("narrower than the minimum") << 10 << 30 << 449 << 400 << false;
    }
    void storedRectangleIsUsedOrReplaced()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, accepted);
        AppProps().WinMessC = {qint16(left), qint16(top), qint16(width), qint16(height)};
        WinMessage w;
        // A rejected rectangle becomes a centred 590 by 500 one at top 150; on a 1920-pixel-wide
        // screen its left is (1920 - 590) / 2 = 665.
        const AppProperties::Rect16 expected =
            accepted ? AppProperties::Rect16{qint16(left), qint16(top), qint16(width), qint16(height)}
                     : AppProperties::Rect16{qint16((screenSize().width() - 590) / 2), 150, 590, 500};
        // The constructor writes the chosen rectangle back to the settings, whether it was kept or
        // replaced.
        QCOMPARE(AppProps().WinMessC, expected);
        QCOMPARE(w.geometry(), QRect(expected[0], expected[1], expected[2], expected[3]));
        release(w);
    }
};
MEROVANT_TEST(TestWinMessageFields)
#include "tst_winmessage_fields.moc"
