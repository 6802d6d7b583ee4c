// The e-mail rules that need no window.
#include "SmtpTestServer.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "app/App.h"
#include "core/Localisation.h"
#include "platform/Services.h"
#include "platform/SmtpSocket.h"
#include "mail/MailRules.h"
#include "mail/WinMessage.h"

#include <QPushButton>
#include <QTest>

using namespace merovant_test;

// Table-driven checks of the mail helpers that work on strings alone, plus two WinMessage paths
// driven through its timers and buttons.
class TestMailRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The settings are reset before every test, because the tests below change AppProps fields and
    // leave them set.
    void init() { resetMailSettings(); }

    // The extension is matched with its leading dot and without regard to case. An unlisted, empty
    // or merely partial extension gives an empty type, not a default one.
    void mimeTypeByExtension_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("type");
        QTest::newRow("pdf upper case") << ".PDF" << "application/pdf";
        QTest::newRow("jpeg") << ".jpeg" << "image/jpeg";
        QTest::newRow("source text") << ".hpp" << "text/plain";
        QTest::newRow("workbook") << ".xlsx" << "application/vnd.ms-excel";
        QTest::newRow("slides") << ".pps" << "application/vnd.ms-powerpoint";
        QTest::newRow("mpeg audio layer") << ".m1a" << "video/mpeg";
        QTest::newRow("unknown") << ".docx" << "";
        QTest::newRow("none") << "" << "";
        // ".pd" is a prefix of ".pdf" and still gives nothing, which shows that only a whole
        // extension matches.
        QTest::newRow("prefix of a listed one") << ".pd" << "";
    }
    void mimeTypeByExtension()
    {
        QFETCH(QString, ext);
        QFETCH(QString, type);
        QCOMPARE(mail::RetTypeMimePJ(ext), type);
    }

    // The five failures a user meets most get their own French sentence, any
    // other a general one; libcurl's words follow on a line of their own.
    void socketFailuresInFrench_data()
    {
        // The number is the socket's error code. The five named codes get their own sentences.
        // Code 56 and the socket's own bad-server code fall to the general failure sentence.
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("name not found") << 6 << Localisation::Txt_SmtpNomIntrouv();
        QTest::newRow("connection refused") << 7 << Localisation::Txt_SmtpConnRefus();
        QTest::newRow("time-out") << 28 << Localisation::Txt_SmtpDelai();
        QTest::newRow("certificate not verified") << 60 << Localisation::Txt_SmtpCertif();
        QTest::newRow("login refused") << 67 << Localisation::Txt_SmtpLoginRefus();
        QTest::newRow("connection dropped") << 56 << Localisation::Txt_SmtpEchec();
        QTest::newRow("unusable server name") << int(platform::SmtpSocket::kErrBadServer) << Localisation::Txt_SmtpEchec();
    }
    void socketFailuresInFrench()
    {
        QFETCH(int, number);
        QFETCH(QString, sentence);
        // When the library has words, they follow the sentence after the platform's line end. With
        // no words, the sentence comes back alone, with no trailing line end.
        QCOMPARE(mail::SmtpFailureText(number, QStringLiteral("library words")),
                 sentence + platform::platformEol() + QStringLiteral("library words"));
        QCOMPARE(mail::SmtpFailureText(number, QString()), sentence);
    }

    // The number is the zero-based position plus one. It goes before the last extension, after a
    // space. For example, "devis.v2.final.docx" at position 9 becomes "devis.v2.final 10.docx".
    void attachmentNamesAreNumbered_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::newRow("with extension") << "/tmp/report.pdf" << 0 << "report 1.pdf";
        QTest::newRow("without extension") << "/tmp/notes" << 2 << "notes 3";
        QTest::newRow("dotted name") << "/tmp/devis.v2.final.docx" << 9 << "devis.v2.final 10.docx";
        // A leading dot is not taken as an extension, so the number goes at the end.
        QTest::newRow("hidden file") << "/tmp/.profile" << 0 << ".profile 1";
    }
    void attachmentNamesAreNumbered()
    {
        QFETCH(QString, item);
        QFETCH(int, position);
        QFETCH(QString, name);
        QCOMPARE(mail::AttachmentName(item, position), name);
    }

    // The result is the new copy field. When the sender is missing, its full form is appended
    // after ", ", or it stands alone if the field was empty. When the sender is already a
    // recipient or a blind copy, the result is empty.
    void senderCopy_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("cc");
        QTest::addColumn<QString>("bcc");
        QTest::addColumn<QString>("result");
        const QString me = QStringLiteral("\"Moi\" <moi@exemple.fr>");
        QTest::newRow("absent, no copies") << me << "a@x.fr" << "" << "" << me;
        QTest::newRow("absent, copies") << me << "a@x.fr" << "b@x.fr , c@x.fr" << ""
                                        << QStringLiteral("b@x.fr , c@x.fr, ") + me;
        // The address match ignores case, so a blind copy in capitals still counts as the sender.
        QTest::newRow("already a blind copy, other case") << me << "a@x.fr" << "" << "MOI@Exemple.FR" << "";
        QTest::newRow("already a recipient") << me << "a@x.fr , moi@exemple.fr" << "" << "" << QString();
        // A match must be the whole address: "emoi@…" contains the sender's address but is a
        // different mailbox.
        QTest::newRow("inside a longer address is not the same")
            << QStringLiteral("moi@exemple.fr") << "emoi@exemple.fr" << "" << "" << "moi@exemple.fr";
    }
    void senderCopy()
    {
        QFETCH(QString, sender);
        QFETCH(QString, to);
        QFETCH(QString, cc);
        QFETCH(QString, bcc);
        QFETCH(QString, result);
        QCOMPARE(mail::CcWithSender(sender, to, cc, bcc), result);
    }

    // The key holds the to, cc and bcc fields, separated by tabs. The line starts with a line
    // feed, a blank and a bullet, then the name, then each non-empty field in key order after " -
    // ".
    void failureLines_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("line");
        QTest::newRow("to only") << "a@x.fr\t\t" << QStringLiteral(u"\n \u2022 Nom - a@x.fr");
        QTest::newRow("to and bcc") << "a@x.fr\t\tb@x.fr" << QStringLiteral(u"\n \u2022 Nom - a@x.fr - b@x.fr");
        QTest::newRow("all three") << "a@x.fr\tc@x.fr\tb@x.fr" << QStringLiteral(u"\n \u2022 Nom - a@x.fr - c@x.fr - b@x.fr");
    }
    void failureLines()
    {
        QFETCH(QString, key);
        QFETCH(QString, line);
        QCOMPARE(mail::FailureLogLine(QStringLiteral("Nom"), key), line);
    }

    // Every CR LF and lone CR becomes LF, and an LF is added when the text does not end with one.
    // So empty text becomes a single LF.
    void bodyIsSentWithLineFeeds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("body");
        QTest::newRow("no final line end") << "a\r\nb" << "a\nb\n";
        QTest::newRow("empty") << "" << "\n";
        QTest::newRow("lone CR") << "a\rb\n" << "a\nb\n";
    }
    void bodyIsSentWithLineFeeds()
    {
        QFETCH(QString, text);
        QFETCH(QString, body);
        QCOMPARE(mail::BodyToSend(text), body);
    }

    // A time-out in a batch run after every message was reported sent ends the
    // send: sending again would mail the cards twice.
    void timeOutAfterEverythingWentIsNotRetried()
    {
        // TxtLogErr is set to a marker, so the test can show that a time-out with nothing pending
        // leaves the failure log alone.
        resetMailSettings();
        mail::Etat().TxtLogErr = QStringLiteral("*");
        mail::WinMessage w;
        w.DrapEnvMail = true;
        w.EssaiEnvNo = 1;
        w.TimerTimeOut_Action();
        QVERIFY(!w.TimerReEssai.isActive());
        QVERIFY(w.TimerClose.isActive());
        QCOMPARE(mail::Etat().TxtLogErr, QStringLiteral("*"));
        // With a message still pending it is retried.
        mail::WinMessage w2;
        w2.DrapEnvMail = true;
        w2.EssaiEnvNo = 1;
        w2.TabDestEmlErr = {QStringLiteral("a@x.fr\t\t")};
        w2.TabDestNomErr = {QStringLiteral("A")};
        w2.TimerTimeOut_Action();
        QVERIFY(w2.TimerReEssai.isActive());
        // Both windows have their timers stopped and the flag cleared before they go out of scope
        // at the end of the test.
        for (mail::WinMessage* x : {&w, &w2}) {
            x->TimerClose.stop();
            x->TimerReEssai.stop();
            x->DrapMovableModal = false;
        }
    }

    void unknownSettingsAreReportedAndTheMessageStillGoes()
    {
        // The two settings at 2 are values the send path does not recognise. Each one gets its own
        // plain message, ending with the setting and its value, in that order, and the send goes
        // ahead anyway.
        AppProps().ServerSMTP = QStringLiteral("127.0.0.1");
        AppProps().PortOut = 9;
        AppProps().SSLTypeOut = 2;
        AppProps().ModeSMTP = 2;
        mail::QueueMessage({QStringLiteral("moi@x.fr"), QStringLiteral("A"), QStringLiteral("a@x.fr"), QString(),
                            QString(), QStringLiteral("Objet"), QStringLiteral("texte")});
        mail::WinMessage w;
        w.UpdtMeFenetr();
        w.PushButtonSend()->click();
        const QStringList& boxes = testPlatform().dialogs.plainMessages;
        QCOMPARE(boxes.size(), 2);
        QVERIFY(boxes[0].endsWith(QStringLiteral("App.SSLTypeOut = 2")));
        QVERIFY(boxes[1].endsWith(QStringLiteral("App.ModeSMTP = 2")));
        QCOMPARE(w.WM_SocketSMTP.Messages.size(), 1);
        QVERIFY(w.WM_SocketSMTP.isSending());
        // The recipient stays in the error list while the message is still being sent. Cancel then
        // ends that send.
        QCOMPARE(w.TabDestEmlErr, QStringList{QStringLiteral("a@x.fr\t\t")});
        w.PushButtonCancel()->click();
        w.DrapMovableModal = false;
    }
};
MEROVANT_TEST(TestMailRules)
#include "tst_mailrules.moc"
