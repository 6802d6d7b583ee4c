// The e-mail window sending through a real SMTP server on 127.0.0.1.
#include "SmtpTestServer.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "app/App.h"
#include "core/Localisation.h"
#include "mail/MailRules.h"
#include "mail/WinMessage.h"
#include "platform/Http.h"

#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>
#include <QTcpServer>
#include <QTimer>

#include <sys/stat.h>

using namespace merovant_test;
using mail::WinMessage;

namespace {

// Points the mail settings at the local test server. "plain" turns SecureSLout off and "tls" sets
// ModeSMTP to 1; any other mode, such as "starttls", keeps SecureSLout on with ModeSMTP 0. Login
// is on only when a user name is given, so ("starttls", "andre", "m0t de passe") gives SecureSLout
// true, ModeSMTP 0 and AuthentifOut true.
void settingsFor(const SmtpTestServer& server, const QString& mode, const QString& user = {},
                 const QString& password = {})
{
    resetMailSettings();
    // The test certificate is added to Http's extra CAs on every call; cleanupTestCase clears the
    // list with an empty set after the last test.
    platform::Http::setExtraCaCertificates(QSslCertificate::fromPath(smtpCertificates().trustedCert));
    AppProperties& a = AppProps();
    a.ServerSMTP = QStringLiteral("127.0.0.1");
    a.PortOut = server.port();
    a.SecureSLout = mode != QLatin1String("plain");
    a.ModeSMTP = mode == QLatin1String("tls") ? 1 : 0;
    a.SSLTypeOut = 1;
    a.AuthentifOut = !user.isEmpty();
    a.UserNameOut = user;
    a.UserPassOut = password;
}

// Builds the message each test queues, with a fixed sender, subject and body. The name fills %1,
// so messageTo("Jean", …) gives a body starting "Bonjour Jean,".
mail::QueuedMessage messageTo(const QString& name, const QString& address)
{
    return {QStringLiteral(u"Andr\u00e9 Dupr\u00e9 <andre@exemple.fr>"), name, address, QString(), QString(),
            QStringLiteral(u"Votre devis de l'\u00e9t\u00e9"),
            QStringLiteral(u"Bonjour %1,\n\nCi-joint le devis demand\u00e9.\n\n\u00c0 bient\u00f4t,\nAndr\u00e9").arg(name)};
}

// Counts recorded sounds by prefix, so "Mail_Sent_t" matches any played entry that begins with
// those characters.
int countPlayed(const QString& sound)
{
    int n = 0;
    for (const QString& p : testPlatform().sounds.played)
        n += p.startsWith(sound) ? 1 : 0;
    return n;
}

// The window of a batch run: created, filled from the queue, Send pressed,
// then left to end by itself.
struct RunningWindow {
    // The QPointer becomes null if the window is deleted elsewhere, so the destructor only closes
    // and deletes a window that is still alive.
    QPointer<WinMessage> w = new WinMessage;
    bool closed = false;
    RunningWindow()
    {
        // finished marks the end of the dialog whichever way it ends; waitClosed polls the flag
        // this sets.
        QObject::connect(w, &QDialog::finished, [this] { closed = true; });
        w->UpdtMeFenetr();
        w->show();
    }
    ~RunningWindow()
    {
        if (w) {
            w->DrapMovableModal = false;
            w->close();
            delete w;
        }
    }
    bool waitClosed(int ms) { return waitUntil([this] { return closed; }, ms); }
};

} // namespace

class TestWinMessageSend : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { trustSmtpTestCertificate(); }
    void cleanupTestCase() { platform::Http::setExtraCaCertificates({}); }

    // Follows the whole path a user takes over STARTTLS with a login. The message is queued,
    // WriteQueuedMessage opens the window, Send is pressed, and the server's parsed copy is
    // checked field by field.
    void personGetsTheMessageWithItsPdf()
    {
        SmtpServerOptions o;
        o.mode = QStringLiteral("starttls");
        o.auth = QStringLiteral("andre:m0t de passe");
        SmtpTestServer server(o);
        QVERIFY2(server.ok(), qPrintable(server.error()));
        settingsFor(server, QStringLiteral("starttls"), QStringLiteral("andre"), QStringLiteral("m0t de passe"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral(u"Devis \u00e9t\u00e9.pdf"));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The PDF bytes include values above 0x7F and are repeated 50 times, so the attachment
        // compared after base64 decoding below is binary data of some length.
        const QByteArray pdfBytes = QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n%%EOF\n").repeated(50);
        f.write(pdfBytes);
        f.close();
        AppProps().WmessPJ = {pdf};
        mail::QueueMessage(messageTo(QStringLiteral(u"Jean Dupr\u00e9"), QStringLiteral("jean@exemple.fr")));

        // The user opens the window from the queue and presses Send.
        QTimer::singleShot(0, [] { WinMessage::Current()->PushButtonSend()->click(); });
        QTimer guard;
        guard.setSingleShot(true);
        // If the window is still open after kArrivesMs, the guard closes it, so a stuck send ends
        // the wait instead of blocking the test.
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (WinMessage* w = WinMessage::Current()) {
                w->DrapMovableModal = false;
                w->close();
            }
        });
        guard.start(kArrivesMs);
        mail::WriteQueuedMessage();
        // A guard that is still active means WriteQueuedMessage returned before its time-out ran
        // out.
        QVERIFY(guard.isActive());

        QVERIFY(server.waitForMessages(1));
        const QJsonObject got = server.received().constFirst();
        QCOMPARE(got.value("subject").toString(), QStringLiteral(u"Votre devis de l'\u00e9t\u00e9"));
        // The server's body uses CRLF, so it is turned into LF; the expected text ends with a
        // newline that the queued body lacks.
        QCOMPARE(got.value("body").toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                 QStringLiteral(u"Bonjour Jean Dupr\u00e9,\n\nCi-joint le devis demand\u00e9.\n\n\u00c0 bient\u00f4t,\nAndr\u00e9\n"));
        QCOMPARE(got.value("from").toString(), QStringLiteral(u"Andr\u00e9 Dupr\u00e9 <andre@exemple.fr>"));
        QCOMPARE(got.value("to").toString(), QStringLiteral("jean@exemple.fr"));
        QCOMPARE(got.value("mail_from").toString(), QStringLiteral("andre@exemple.fr"));
        QVERIFY(got.value("tls").toBool());
        const QJsonArray parts = got.value("attachments").toArray();
        QCOMPARE(parts.size(), 1);
        // The file on disk is "Devis été.pdf", but the part as sent is named "Devis été 1.pdf".
        QCOMPARE(parts[0].toObject().value("filename").toString(), QStringLiteral(u"Devis \u00e9t\u00e9 1.pdf"));
        QCOMPARE(parts[0].toObject().value("content_type").toString(), QStringLiteral("application/pdf"));
        QCOMPARE(QByteArray::fromBase64(parts[0].toObject().value("data").toString().toLatin1()), pdfBytes);
        // An empty defects array means the server's parser found nothing wrong in the message's
        // structure.
        QCOMPARE(got.value("defects").toArray(), QJsonArray());

        // A success leaves one sent sound, no dialog of either kind, the attachment setting
        // unchanged, the subject kept in MemEmailObj and no current window.
        QCOMPARE(countPlayed(QStringLiteral("Mail_Sent_t")), 1);
        QVERIFY(testPlatform().dialogs.boxes.isEmpty());
        QVERIFY(testPlatform().dialogs.plainMessages.isEmpty());
        QCOMPARE(AppProps().WmessPJ, QStringList{pdf});
        QCOMPARE(mail::Etat().MemEmailObj, QStringLiteral(u"Votre devis de l'\u00e9t\u00e9"));
        QVERIFY(AppProps().WinMessC[0] >= 0);
        QVERIFY(WinMessage::Current() == nullptr);
    }

    // In the second row the sender is already a blind copy in upper case. The expected list holds
    // that form once, so the address is matched without regard to case and is not added again.
    void copyToSenderGoesOutOnce_data()
    {
        QTest::addColumn<QString>("bcc");
        QTest::addColumn<QStringList>("expectedRcpt");
        QTest::newRow("sender absent: added as copy")
            << QString() << QStringList{"jean@exemple.fr", "andre@exemple.fr"};
        QTest::newRow("sender already a blind copy, other case")
            << QStringLiteral("ANDRE@exemple.fr") << QStringList{"jean@exemple.fr", "ANDRE@exemple.fr"};
    }
    void copyToSenderGoesOutOnce()
    {
        QFETCH(QString, bcc);
        QFETCH(QStringList, expectedRcpt);
        SmtpTestServer server;
        QVERIFY2(server.ok(), qPrintable(server.error()));
        settingsFor(server, QStringLiteral("plain"));
        // EmCcMoi asks for the copy to the sender that both rows check.
        AppProps().EmCcMoi = true;
        mail::QueuedMessage m = messageTo(QStringLiteral("Jean"), QStringLiteral("jean@exemple.fr"));
        m.destEmBcc = bcc;
        mail::QueueMessage(m);
        RunningWindow run;
        run.w->PushButtonSend()->click();
        QVERIFY(run.waitClosed(kArrivesMs));
        QVERIFY(server.waitForMessages(1));
        QStringList rcpt;
        // rcpt_tos is compared in order: the recipient first, then the copy.
        for (const auto& v : server.received().constFirst().value("rcpt_tos").toArray())
            rcpt << v.toString();
        QCOMPARE(rcpt, expectedRcpt);
    }

    // Three queued messages go out in a batch run, and the second goes to an address the server
    // refuses.
    void batchLotWithRefusedRecipientLogsIt()
    {
        SmtpServerOptions o;
        o.refuseRecipients = {QStringLiteral("refuse@exemple.fr")};
        SmtpTestServer server(o);
        QVERIFY2(server.ok(), qPrintable(server.error()));
        settingsFor(server, QStringLiteral("plain"));
        // A TxtLogErr of "*" is how these tests select a batch run; each failure is appended to it
        // as a line.
        mail::Etat().TxtLogErr = QStringLiteral("*");
        mail::QueueMessage(messageTo(QStringLiteral("Un"), QStringLiteral("un@exemple.fr")));
        mail::QueueMessage(messageTo(QStringLiteral("Deux"), QStringLiteral("refuse@exemple.fr")));
        mail::QueueMessage(messageTo(QStringLiteral("Trois"), QStringLiteral("trois@exemple.fr")));
        RunningWindow run;
        run.w->PushButtonSend()->click();
        QVERIFY(run.waitClosed(kArrivesMs));
        // The refused message adds one line with its name and address, and the other two messages
        // still go out.
        QCOMPARE(mail::Etat().TxtLogErr, QStringLiteral(u"*\n \u2022 Deux - refuse@exemple.fr"));
        QCOMPARE(server.received().size(), 2);
        // The newest message goes first.
        QCOMPARE(server.received()[0].value("to").toString(), QStringLiteral("trois@exemple.fr"));
        // The batch ends with one sent sound and one beep, shows no dialog and leaves
        // WmessDestEmail empty.
        QCOMPARE(countPlayed(QStringLiteral("Mail_Sent_t")), 1);
        QCOMPARE(testPlatform().sounds.beeps, 1);
        QVERIFY(testPlatform().dialogs.boxes.isEmpty());
        QVERIFY(AppProps().WmessDestEmail.isEmpty());
    }

    // The server holds the first message unanswered: the time-out comes, the
    // window tries again and the message goes out on the retry. The time-out
    // comes when the server holds the message (not after a guessed second),
    // and the retry has the setting's whole minute: a busy machine changes
    // nothing.
    void batchStallTimesOutAndIsSentOnRetry()
    {
        SmtpServerOptions o;
        // The first message the server gets is held without a reply.
        o.stallFirst = 1;
        SmtpTestServer server(o);
        QVERIFY2(server.ok(), qPrintable(server.error()));
        settingsFor(server, QStringLiteral("plain"));
        mail::Etat().TxtLogErr = QStringLiteral("*");
        mail::QueueMessage(messageTo(QStringLiteral("Jean"), QStringLiteral("jean@exemple.fr")));
        RunningWindow run;
        run.w->PushButtonSend()->click();
        // EssaiEnvNo counts attempts: it is 1 after the click and 2 once the retry has sent the
        // message.
        QCOMPARE(run.w->EssaiEnvNo, qint16(1));
        QVERIFY(server.waitForHeld(1));
        // The time-out timer runs for kMailTimeOutS seconds, so its interval is that value times
        // 1000 ms.
        QCOMPARE(run.w->TimerTimeOut.interval(), kMailTimeOutS * 1000);
        QCOMPARE(countPlayed(QStringLiteral("ErreurDG")), 0);
        // timeOutNow fires the time-out at once instead of waiting out the interval. The error
        // sound plays exactly then, the retry timer starts, and Cancel stays disabled during the
        // wait.
        QVERIFY(timeOutNow(run.w));
        QCOMPARE(countPlayed(QStringLiteral("ErreurDG")), 1);
        QVERIFY(run.w->TimerReEssai.isActive());
        QVERIFY(!run.w->PushButtonCancel()->isEnabled());
        QVERIFY(run.waitClosed(kArrivesMs));
        QCOMPARE(run.w->EssaiEnvNo, qint16(2));
        QCOMPARE(server.received().size(), 1);
        QCOMPARE(countPlayed(QStringLiteral("ErreurDG")), 1);
        QCOMPARE(countPlayed(QStringLiteral("Mail_Sent_t")), 1);
        // The retry succeeded, so the log still holds only its "*".
        QCOMPARE(mail::Etat().TxtLogErr, QStringLiteral("*"));
    }

    // With no "*" in TxtLogErr the run is interactive. A refusal is shown in one dialog, and the
    // window stays open with Send enabled again.
    void interactiveRefusalIsShownAndTheWindowStays()
    {
        SmtpServerOptions o;
        o.refuseRecipients = {QStringLiteral("jean@exemple.fr")};
        SmtpTestServer server(o);
        QVERIFY2(server.ok(), qPrintable(server.error()));
        settingsFor(server, QStringLiteral("plain"));
        mail::QueueMessage(messageTo(QStringLiteral("Jean"), QStringLiteral("jean@exemple.fr")));
        RunningWindow run;
        run.w->PushButtonSend()->click();
        QCOMPARE(run.w->PushButtonCancel()->text(), QStringLiteral(u"Arr\u00eater"));
        QVERIFY(waitUntil([&] { return run.w->PushButtonSend()->isEnabled(); }, kArrivesMs));
        QCOMPARE(testPlatform().dialogs.boxes.size(), 1);
        // The box text is a title line, a line holding one space, then the server's reply line,
        // joined with the platform's line end.
        QCOMPARE(testPlatform().dialogs.boxes[0].text,
                 QStringLiteral("Erreur WM_SocketSMTP") + platform::platformEol() + QLatin1Char(' ') +
                     platform::platformEol() + QStringLiteral(u"Err-Id n\u00b0 550 - 5.1.1 Destinataire inconnu"));
        QCOMPARE(run.w->PushButtonCancel()->text(), QStringLiteral("Annuler"));
        QVERIFY(run.w->TabDestEmlErr.isEmpty());
        QVERIFY(!run.closed);
        QCOMPARE(mail::Etat().TxtLogErr, QString());
    }

    void stopMidSendHearsNothingLater_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::newRow("interactive") << false;
        QTest::newRow("batch run") << true;
    }
    // Cancel, which reads "Arrêter" during the send, is pressed while the server holds the message
    // unanswered. In both modes this must leave no time-out, retry, sound or dialog to come later.
    void stopMidSendHearsNothingLater()
    {
        QFETCH(bool, batch);
        SmtpServerOptions o;
        o.stallFirst = 1;
        SmtpTestServer server(o);
        QVERIFY2(server.ok(), qPrintable(server.error()));
        settingsFor(server, QStringLiteral("plain"));
        if (batch)
            mail::Etat().TxtLogErr = QStringLiteral("*");
        mail::QueueMessage(messageTo(QStringLiteral("Jean"), QStringLiteral("jean@exemple.fr")));
        RunningWindow run;
        run.w->PushButtonSend()->click();
        QVERIFY(server.waitForHeld(1)); // the message is in the server's hands, unanswered
        QVERIFY(run.w->DrapEnvMail);
        run.w->PushButtonCancel()->click(); // "Arrêter"
        QVERIFY(!run.w->DrapEnvMail);
        QCOMPARE(run.w->PushButtonCancel()->text(), QStringLiteral("Annuler"));
        QCOMPARE(countPlayed(QStringLiteral("Zoum")), 1);
        // Neither the time-out nor a retry is left to come later; what was
        // already posted to the window is delivered meanwhile.
        QVERIFY(!run.w->TimerTimeOut.isActive());
        QVERIFY(!run.w->TimerReEssai.isActive());
        // The 200 ms wait lets anything already posted to the window arrive; none of it may play
        // the error sound or open a box.
        QTest::qWait(200);
        QCOMPARE(countPlayed(QStringLiteral("ErreurDG")), 0);
        QVERIFY(testPlatform().dialogs.boxes.isEmpty());
        QVERIFY(run.w->PushButtonSend()->isEnabled());
        QVERIFY(!run.closed);
        // A batch run logs the stopped message as not sent, while an interactive run leaves the
        // log empty.
        QCOMPARE(mail::Etat().TxtLogErr,
                 batch ? QStringLiteral(u"*\n \u2022 Jean - jean@exemple.fr") : QString());
    }

    // A listed attachment that cannot be read whole (a pipe put in the file's
    // place, a device, more than the stated size) stops the message with a
    // French sentence naming the file; nothing hangs and nothing goes out.
    void unreadableAttachmentStopsTheMessage_data()
    {
        // Three cases in each of the two modes make six rows.
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("batch");
        QTest::addColumn<QString>("expected");
        const QString tooLarge = QStringLiteral(u"Les pi\u00e8ces jointes d\u00e9passent 25 Mo en tout, la taille que les "
                                                u"serveurs de messagerie acceptent : le message n'est pas envoy\u00e9.");
        for (bool batch : {false, true}) {
            const char* mode = batch ? "batch run" : "interactive";
            QTest::addRow("pipe in the file's place, %s", mode) << "pipe" << batch << Localisation::Txt_PbLectFich();
            QTest::addRow("device, %s", mode) << "device" << batch << Localisation::Txt_PbLectFich();
            QTest::addRow("over 25 Mo, %s", mode) << "large" << batch << tooLarge;
        }
    }
    void unreadableAttachmentStopsTheMessage()
    {
        QFETCH(QString, what);
        QFETCH(bool, batch);
        QFETCH(QString, expected);
        SmtpTestServer server;
        QVERIFY2(server.ok(), qPrintable(server.error()));
        settingsFor(server, QStringLiteral("plain"));
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("devis.pdf"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The "large" file is one byte over kMaxAttachmentBytes and the others are 10 bytes;
        // resize gives the file that length.
        QVERIFY(f.resize(what == QLatin1String("large") ? mail::kMaxAttachmentBytes + 1 : 10));
        f.close();
        AppProps().WmessPJ = {path};
        if (batch)
            mail::Etat().TxtLogErr = QStringLiteral("*");
        mail::QueueMessage(messageTo(QStringLiteral("Jean"), QStringLiteral("jean@exemple.fr")));
        RunningWindow run;
        // The window is already filled from the list here; the pipe or device takes the file's
        // place only afterwards, before Send is pressed.
        QCOMPARE(AppProps().WmessPJ, QStringList{path});
        if (what == QLatin1String("pipe")) {
            QVERIFY(QFile::remove(path));
            // The file is replaced by a FIFO at the same path, open only to its owner; with no
            // writer, opening it to read would wait.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (what == QLatin1String("device")) {
            // /dev/zero is a device that yields bytes without end.
            path = QStringLiteral("/dev/zero");
            AppProps().WmessPJ = {path};
        }
        run.w->PushButtonSend()->click();
        if (batch) {
            QVERIFY(run.waitClosed(kArrivesMs));
            QCOMPARE(mail::Etat().TxtLogErr,
                     QStringLiteral(u"*\n \u2022 Jean - ") + path + QStringLiteral(" : ") + expected);
            QVERIFY(testPlatform().dialogs.boxes.isEmpty());
        } else {
            QVERIFY(waitUntil([&] { return run.w->PushButtonSend()->isEnabled(); }, kArrivesMs));
            QCOMPARE(testPlatform().dialogs.boxes.size(), 1);
            QCOMPARE(testPlatform().dialogs.boxes[0].text,
                     expected + platform::platformEol() + QLatin1Char(' ') + platform::platformEol() + path);
        }
        // After a further 200 ms the server has still received nothing.
        QTest::qWait(200);
        QCOMPARE(server.received().size(), 0);
    }

    // A connection or login that fails is told in French first, the
    // library's own words kept as a detail line.
    void failureIsToldInFrench_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("connection refused") << "refused" << Localisation::Txt_SmtpConnRefus();
        QTest::newRow("untrusted certificate") << "certificate" << Localisation::Txt_SmtpCertif();
        QTest::newRow("wrong password") << "login" << Localisation::Txt_SmtpLoginRefus();
    }
    void failureIsToldInFrench()
    {
        QFETCH(QString, failure);
        QFETCH(QString, sentence);
        SmtpServerOptions o;
        o.mode = QStringLiteral("starttls");
        o.strangerCertificate = failure == QLatin1String("certificate");
        if (failure == QLatin1String("login"))
            o.auth = QStringLiteral("andre:le bon");
        SmtpTestServer server(o);
        QVERIFY2(server.ok(), qPrintable(server.error()));
        // Only the login row gives a user name, so only that row turns login on; the password is
        // set in every row.
        settingsFor(server, QStringLiteral("starttls"), failure == QLatin1String("login") ? QStringLiteral("andre") : QString(),
                    QStringLiteral("le mauvais"));
        if (failure == QLatin1String("refused")) {
            // gone listens on a free local port and is destroyed at the end of this block, so
            // nothing listens there when Send connects.
            QTcpServer gone; // a port that nothing listens on any more
            QVERIFY(gone.listen(QHostAddress::LocalHost));
            AppProps().PortOut = gone.serverPort();
        }
        mail::QueueMessage(messageTo(QStringLiteral("Jean"), QStringLiteral("jean@exemple.fr")));
        RunningWindow run;
        run.w->PushButtonSend()->click();
        QVERIFY(waitUntil([&] { return run.w->PushButtonSend()->isEnabled(); }, kArrivesMs));
        QCOMPARE(testPlatform().dialogs.boxes.size(), 1);
        // The box has four lines: the third is "Err-Ex n° … - " followed by the French sentence,
        // and the fourth is the library's own text, which must not contain the password.
        const QStringList lines = testPlatform().dialogs.boxes[0].text.split(platform::platformEol());
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines[2].startsWith(QStringLiteral(u"Err-Ex n\u00b0 ")), qPrintable(lines[2]));
        QVERIFY2(lines[2].endsWith(QStringLiteral(" - ") + sentence), qPrintable(lines[2]));
        QVERIFY(!lines[3].isEmpty()); // libcurl's text
        QVERIFY(!lines[3].contains(QStringLiteral("le mauvais")));
        QCOMPARE(server.received().size(), 0);
    }

    // In plain mode with a user name set, the window does not log in. The result is one box ending
    // with Txt_SmtpLoginSansTls and without the password, the error sound once, and nothing sent.
    void loginIsNeverSentWithoutTls()
    {
        SmtpTestServer server;
        QVERIFY2(server.ok(), qPrintable(server.error()));
        settingsFor(server, QStringLiteral("plain"), QStringLiteral("andre"), QStringLiteral("secret"));
        mail::QueueMessage(messageTo(QStringLiteral("Jean"), QStringLiteral("jean@exemple.fr")));
        RunningWindow run;
        run.w->PushButtonSend()->click();
        QVERIFY(waitUntil([&] { return run.w->PushButtonSend()->isEnabled(); }, kArrivesMs));
        QCOMPARE(testPlatform().dialogs.boxes.size(), 1);
        QVERIFY(testPlatform().dialogs.boxes[0].text.endsWith(Localisation::Txt_SmtpLoginSansTls()));
        QVERIFY(!testPlatform().dialogs.boxes[0].text.contains(QStringLiteral("secret")));
        QCOMPARE(countPlayed(QStringLiteral("ErreurDG")), 1);
        QCOMPARE(server.received().size(), 0);
    }
};
MEROVANT_TEST(TestWinMessageSend)
#include "tst_winmessage_send.moc"
