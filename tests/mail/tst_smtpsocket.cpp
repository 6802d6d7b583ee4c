// The platform's SMTP socket against a real server on 127.0.0.1.
#include "SmtpTestServer.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "platform/Http.h"
#include "platform/SmtpSocket.h"

#include <QJsonArray>
#include <QTest>

using namespace merovant_test;
using platform::SmtpMessage;
using platform::SmtpSocket;

namespace {

// Tests the platform SMTP socket end to end against a local test server started per test with
// chosen modes, login, certificate and faults. Each test queues messages built by plainMessage on
// SmtpSocket::Messages and calls SendMail. It then waits on an EventLog until the run ends, and
// compares the ordered events and what the server recorded. The configure step must run before
// SendMail, and the EventLog must be connected first so no signal is missed. Later tests cover
// purging, destroying the socket mid-send and rejecting a bad host name.
SmtpMessage plainMessage(const QString& to, const QByteArray& subject = "Essai")
{
    SmtpMessage m;
    m.envelopeFrom = QStringLiteral("moi@merovant.test");
    m.recipients = {to};
    // ToAddress is set apart from the envelope recipients because EventLog labels every sent or
    // refused event with it.
    m.ToAddress = to;
    // The body has a line starting with a dot and non-ASCII UTF-8 bytes, so a delivery only
    // compares equal in connectionMatrix if SMTP dot-stuffing and 8-bit text both survive the
    // round trip.
    m.data = "From: moi@merovant.test\r\nTo: " + to.toUtf8() + "\r\nSubject: " + subject +
             "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nBonjour.\r\n.Un point en t\xc3\xaate.\r\n";
    return m;
}

// Every event of a socket, as text, in the order they came.
struct EventLog {
    QStringList events;
    // Connects all four signals in the constructor, so the log must be built before SendMail or
    // early events are lost; the lambdas capture this, so the log must outlive the socket's
    // sending.
    explicit EventLog(SmtpSocket& s)
    {
        QObject::connect(&s, &SmtpSocket::MessageSent, [this](const SmtpMessage& m) {
            events << QStringLiteral("sent ") + m.ToAddress;
        });
        QObject::connect(&s, &SmtpSocket::ServerError, [this](qint64 code, const QString&, const SmtpMessage& m) {
            events << QStringLiteral("refused %1 ").arg(code) + m.ToAddress;
        });
        QObject::connect(&s, &SmtpSocket::Error, [this](int n, const QString& text) {
            events << QStringLiteral("error %1").arg(n);
            lastErrorText = text;
        });
        QObject::connect(&s, &SmtpSocket::MailSent, [this] { events << QStringLiteral("mailsent"); });
    }
    bool ended() const
    {
        // A refusal does not end a run, because later messages of the same lot are still tried;
        // only the final mailsent or any error does.
        return !events.isEmpty() && (events.last() == QLatin1String("mailsent") ||
                                     events.last().startsWith(QLatin1String("error")));
    }
    QString lastErrorText;
};

void configure(SmtpSocket& s, int port, const QString& mode, const QString& user, const QString& password)
{
    s.Address = QStringLiteral("127.0.0.1");
    s.Port = port;
    // Every mode other than "plain" turns TLS on; "tls" selects implicit TLS and everything else
    // selects STARTTLS, which stays inert when SSLEnabled is false.
    s.SSLEnabled = mode != QLatin1String("plain");
    s.SMTPConnectionType = mode == QLatin1String("tls") ? SmtpSocket::kImplicitTls : SmtpSocket::kStartTls;
    s.SSLConnectionType = 1;
    s.Username = user;
    s.Password = password;
}

} // namespace

class TestSmtpSocket : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test so the test server's certificate is accepted; the "stranger" rows use
    // a different certificate to prove that trust is really checked.
    void init() { trustSmtpTestCertificate(); }
    // Clears the extra CA list so later test classes do not inherit trust in the test certificate.
    void cleanupTestCase() { platform::Http::setExtraCaCertificates({}); }

    void connectionMatrix_data()
    {
        QTest::addColumn<QString>("serverMode");
        QTest::addColumn<QString>("serverAuth");
        QTest::addColumn<bool>("stranger");
        QTest::addColumn<QString>("clientMode");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected"); // "sent" or "error <n>"

        // The login and password hold a non-ASCII character, which checks that credentials are
        // encoded correctly.
        const QString none, auth = QStringLiteral(u"jean:s3cr\u00e9t"), pw = QStringLiteral(u"s3cr\u00e9t");
        QTest::newRow("plain") << "plain" << none << false << "plain" << none << "sent";
        QTest::newRow("starttls") << "starttls" << none << false << "starttls" << none << "sent";
        QTest::newRow("implicit tls") << "tls" << none << false << "tls" << none << "sent";
        QTest::newRow("starttls with login") << "starttls" << auth << false << "starttls" << pw << "sent";
        QTest::newRow("implicit tls with login") << "tls" << auth << false << "tls" << pw << "sent";
        QTest::newRow("wrong password") << "starttls" << auth << false << "starttls" << "faux" << "error 67";
        // A password with a plain connection must fail with 901 before any login is sent; the
        // check on lastErrorText also proves the password does not leak into the message.
        QTest::newRow("login on a plain connection is never sent") << "plain" << none << false << "plain" << pw
                                                                   << "error 901";
        QTest::newRow("server without starttls") << "plain" << none << false << "starttls" << none << "error 64";
        QTest::newRow("untrusted certificate, starttls") << "starttls" << none << true << "starttls" << none
                                                         << "error 60";
        QTest::newRow("untrusted certificate, implicit tls") << "tls" << none << true << "tls" << none
                                                             << "error 60";
    }
    void connectionMatrix()
    {
        QFETCH(QString, serverMode);
        QFETCH(QString, serverAuth);
        QFETCH(bool, stranger);
        QFETCH(QString, clientMode);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        SmtpServerOptions o;
        o.mode = serverMode;
        o.auth = serverAuth;
        o.strangerCertificate = stranger;
        SmtpTestServer server(o);
        QVERIFY2(server.ok(), qPrintable(server.error()));

        SmtpSocket socket;
        EventLog log(socket);
        // A user name is only given when the row has a password, so rows without one run with no
        // authentication at all.
        configure(socket, server.port(), clientMode, password.isEmpty() ? QString() : QStringLiteral("jean"), password);
        socket.Messages.append(plainMessage(QStringLiteral("paul@exemple.fr")));
        socket.SendMail();
        // On timeout, the failure message prints the events seen so far, joined by '|'.
        QVERIFY2(waitUntil([&] { return log.ended(); }, kArrivesMs), qPrintable(log.events.join(u'|')));

        if (expected == QLatin1String("sent")) {
            QCOMPARE(log.events, QStringList({"sent paul@exemple.fr", "mailsent"}));
            QVERIFY(socket.Messages.isEmpty());
            QVERIFY(server.waitForMessages(1));
            const QJsonObject got = server.received().constFirst();
            // The server records whether the session ran under TLS, which must match the client
            // mode; with STARTTLS, this proves the upgrade actually happened.
            QCOMPARE(got.value("tls").toBool(), clientMode != QLatin1String("plain"));
            QCOMPARE(got.value("rcpt_tos").toArray().first().toString(), QStringLiteral("paul@exemple.fr"));
            QCOMPARE(got.value("body").toString(), QStringLiteral("Bonjour.\r\n.Un point en t\u00eate.\r\n"));
        } else {
            QCOMPARE(log.events, QStringList({expected}));
            QVERIFY(!log.lastErrorText.isEmpty());
            // With no password, a control character is searched for instead, so the check stays
            // meaningful and cannot trip on an empty needle.
            QVERIFY(!log.lastErrorText.contains(password.isEmpty() ? QStringLiteral("\x01") : password));
            // Waits a little so that a late, unwanted delivery would still be caught by the count
            // of zero.
            QTest::qWait(200);
            QCOMPARE(server.received().size(), 0);
        }
    }

    void lotWithRefusedRecipientReportsInOrder()
    {
        SmtpServerOptions o;
        o.refuseRecipients = {QStringLiteral("refuse@exemple.fr")};
        SmtpTestServer server(o);
        QVERIFY2(server.ok(), qPrintable(server.error()));
        SmtpSocket socket;
        EventLog log(socket);
        configure(socket, server.port(), QStringLiteral("plain"), {}, {});
        for (const char* to : {"un@exemple.fr", "refuse@exemple.fr", "trois@exemple.fr"})
            socket.Messages.append(plainMessage(QString::fromLatin1(to)));
        socket.SendMail();
        QVERIFY(waitUntil([&] { return log.ended(); }, kArrivesMs));
        // The refused middle message comes with the server's 550, and sending goes on with the
        // third, so one refusal does not abort the lot; the events keep queue order.
        QCOMPARE(log.events, QStringList({"sent un@exemple.fr", "refused 550 refuse@exemple.fr",
                                          "sent trois@exemple.fr", "mailsent"}));
        QVERIFY(socket.Messages.isEmpty());
        // Only the two accepted messages reach the server.
        QCOMPARE(server.received().size(), 2);
    }

    void refusalsAndFailures_data()
    {
        QTest::addColumn<bool>("refuseData");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("expected");
        QTest::newRow("data refused") << true << false << "refused 554 paul@exemple.fr";
        // Only the "error" prefix is checked for a dropped connection, because the code number is
        // not fixed here.
        QTest::newRow("connection dropped") << false << true << "error";
    }
    void refusalsAndFailures()
    {
        QFETCH(bool, refuseData);
        QFETCH(bool, drop);
        QFETCH(QString, expected);
        SmtpServerOptions o;
        o.refuseData = refuseData;
        o.drop = drop;
        SmtpTestServer server(o);
        QVERIFY2(server.ok(), qPrintable(server.error()));
        SmtpSocket socket;
        EventLog log(socket);
        configure(socket, server.port(), QStringLiteral("plain"), {}, {});
        socket.Messages.append(plainMessage(QStringLiteral("paul@exemple.fr")));
        socket.SendMail();
        QVERIFY(waitUntil([&] { return log.ended(); }, kArrivesMs));
        QVERIFY2(log.events.constFirst().startsWith(expected), qPrintable(log.events.join(u'|')));
        QCOMPARE(server.received().size(), 0);
    }

    void purgeDropsEveryLaterEventOfThatSend()
    {
        SmtpServerOptions o;
        // The server holds the first connection without answering, so the send is still in flight
        // when it is purged.
        o.stallFirst = 1;
        SmtpTestServer server(o);
        QVERIFY2(server.ok(), qPrintable(server.error()));
        SmtpSocket socket;
        EventLog log(socket);
        configure(socket, server.port(), QStringLiteral("plain"), {}, {});
        socket.Messages.append(plainMessage(QStringLiteral("paul@exemple.fr")));
        socket.SendMail();
        QVERIFY(server.waitForHeld(1));
        QVERIFY(log.events.isEmpty());
        socket.DeleteAllMessages();
        socket.Purge();
        socket.Close();
        // Sending stops at once after Close, without waiting for any event loop round.
        QVERIFY(!socket.isSending());
        // Gives a late reply or timeout from the purged send time to come in; none may reach the
        // log.
        QTest::qWait(800);
        QCOMPARE(log.events, QStringList());

        // The next send is a new one and is reported in full.
        socket.Messages.append(plainMessage(QStringLiteral("marie@exemple.fr")));
        socket.SendMail();
        QVERIFY(waitUntil([&] { return log.ended(); }, kArrivesMs));
        QCOMPARE(log.events, QStringList({"sent marie@exemple.fr", "mailsent"}));
    }

    void destroyingTheSocketMidSendIsQuiet()
    {
        SmtpServerOptions o;
        o.stallFirst = 1;
        SmtpTestServer server(o);
        QVERIFY2(server.ok(), qPrintable(server.error()));
        // Counted outside the block so it can still be read after the socket is destroyed; Qt
        // drops the connection together with its sender.
        int events = 0;
        {
            SmtpSocket socket;
            QObject::connect(&socket, &SmtpSocket::MailSent, [&] { ++events; });
            configure(socket, server.port(), QStringLiteral("plain"), {}, {});
            socket.Messages.append(plainMessage(QStringLiteral("paul@exemple.fr")));
            socket.SendMail();
            QVERIFY(server.waitForHeld(1));
        }
        // Waits so that any deferred signal from the destroyed socket would have fired.
        QTest::qWait(300);
        QCOMPARE(events, 0);
    }

    void unusableServerNameIsRefusedBeforeConnecting()
    {
        SmtpSocket socket;
        EventLog log(socket);
        configure(socket, 25, QStringLiteral("plain"), {}, {});
        // The address contains '/' and '@', which the socket must reject with error 902.
        socket.Address = QStringLiteral("smtp.exemple.fr/x@evil");
        socket.Messages.append(plainMessage(QStringLiteral("paul@exemple.fr")));
        socket.SendMail();
        QVERIFY(log.events.isEmpty()); // never inside SendMail
        QVERIFY(waitUntil([&] { return log.ended(); }, kArrivesMs));
        QCOMPARE(log.events, QStringList({"error 902"}));
    }
};
MEROVANT_TEST(TestSmtpSocket)
#include "tst_smtpsocket.moc"
