// The message bytes, parsed back by Python's email package.
#include "SmtpTestServer.h"
#include "TestRegistry.h"
#include "mail/MessageBuilder.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>
#include <QTest>

using namespace merovant_test;
using mail::MailAttachment;
using mail::OutgoingMessage;

// QFETCH needs the attachment list registered as a metatype.
Q_DECLARE_METATYPE(QList<MailAttachment>)

namespace {

// A fixed moment, one hour east of UTC, so the Date header can be compared with a literal.
const QDateTime kDate(QDate(2026, 12, 13), QTime(22, 15, 37), QTimeZone(3600));

// Each byte value from 0 to 255 appears once, so the attachment encoding must carry NUL, line ends
// and high bytes.
QByteArray everyByte()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b += char(i);
    return b;
}

// Fills only the sender, the recipients, a fixed subject and the body. There are no copies and no
// attachments.
OutgoingMessage simpleMessage(const QString& from, const QStringList& to, const QString& body)
{
    OutgoingMessage m;
    m.from = from;
    m.to = to;
    m.subject = QStringLiteral("Objet");
    m.body = body;
    return m;
}

} // namespace

// Each test builds the message bytes and hands them to parseWithPython, which returns the parsed
// fields as JSON. The test compares those fields with what went in and checks that Python reported
// no defects.
class TestMessageBuilder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsBackAsWritten_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QList<MailAttachment>>("attachments");

        const QString body = QStringLiteral(u"Bonjour Jean-Fran\u00e7ois,\n\nVoici le devis.\n");
        // "?", "_" and "=" all have a meaning inside a Q-encoded word, so each must be encoded for
        // the subject to read back unchanged.
        QTest::newRow("question mark, underscore, equals") << QStringLiteral("Prix ? 10_000 = offre ?= fin")
                                                          << body << QList<MailAttachment>();
        // 55 letters that each need encoding cannot fit in one encoded word of 75 characters, so
        // the subject must be split across several words.
        QTest::newRow("55 accented letters") << QString(55, QChar(0xE9)) << body << QList<MailAttachment>();
        // Each emoji is a surrogate pair in QString, so a split between encoded words must not
        // fall inside a character.
        QTest::newRow("emoji") << QStringLiteral(u"R\u00e9union \U0001F389 demain \U0001F600\U0001F600")
                               << body << QList<MailAttachment>();
        QTest::newRow("long mixed subject")
            << QStringLiteral(u"D\u00e9j\u00e0 ").repeated(30) << body << QList<MailAttachment>();
        QTest::newRow("leading dots") << QStringLiteral("Points") << QStringLiteral(".\n.point\n..\nfin .\n")
                                      << QList<MailAttachment>();
        QTest::newRow("From lines") << QStringLiteral("From") << QStringLiteral("From here\nFrom: moi\n>From\n")
                                    << QList<MailAttachment>();
        QTest::newRow("line over 998 bytes")
            << QStringLiteral("Long") << QString(600, QChar(0xE9)) + QString(1500, QLatin1Char('a')) + QLatin1Char('\n')
            << QList<MailAttachment>();
        QTest::newRow("blanks at line ends and equals") << QStringLiteral("Blancs")
                                                        << QStringLiteral("fin   \n\ttab\t\na=b =\n\n")
                                                        << QList<MailAttachment>();
        QTest::newRow("empty body") << QStringLiteral("Vide") << QStringLiteral("\n") << QList<MailAttachment>();
        // The attachments cover an accented name, a very long name, an empty type and empty data,
        // quotes and a backslash in a name, and 40 copies of every byte value.
        QTest::newRow("attachments with accented names")
            << QStringLiteral(u"Pi\u00e8ces") << body
            << QList<MailAttachment>{
                   {QStringLiteral(u"Devis \u00e9t\u00e9 2026 1.pdf"), QStringLiteral("application/pdf"),
                    QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")},
                   {QString(120, QChar(0xE9)) + QStringLiteral(" 2.txt"), QStringLiteral("text/plain"), everyByte()},
                   {QStringLiteral("plain name 3"), QString(), QByteArray()},
                   {QStringLiteral("a \"quoted\" \\ name 4.bin"), QString(), everyByte().repeated(40)}};
    }
    void readsBackAsWritten()
    {
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(QList<MailAttachment>, attachments);
        OutgoingMessage m;
        // The display name holds escaped quotes, which must survive quoting and come back
        // unchanged from the parser.
        m.from = QStringLiteral(u"\"Andr\u00e9 \\\"Le Chef\\\" Dupr\u00e9\" <andre@exemple.fr>");
        m.to = {QStringLiteral("paul@exemple.fr"), QStringLiteral("marie@exemple.fr")};
        m.cc = {QStringLiteral("\"Jean Martin\" <jean@exemple.fr>")};
        m.bcc = {QStringLiteral("cache@exemple.fr")};
        m.subject = subject;
        m.body = body;
        m.attachments = attachments;
        const QByteArray bytes = mail::BuildMessageBytes(m, kDate, QStringLiteral("0123-abcd"));

        // Splitting on LF leaves the CR at each line's end, so 999 here means 998 bytes of text.
        for (const QByteArray& line : bytes.split('\n'))
            QVERIFY2(line.size() <= 999, "a line over 998 bytes");
        // The headers are everything before the first blank line, read as Latin-1 so each byte
        // counts as one character in the length checks.
        const QString headers = QString::fromLatin1(bytes.left(bytes.indexOf("\r\n\r\n")));
        QRegularExpression word(QStringLiteral("=\\?UTF-8\\?Q\\?[^?]*\\?="));
        for (auto it = word.globalMatch(headers); it.hasNext();)
            QVERIFY2(it.next().capturedLength() <= 75, "an encoded word over 75 characters");
        for (const QString& line : headers.split(QStringLiteral("\r\n")))
            QVERIFY2(line.size() <= 78, qPrintable(line));

        QString error;
        // An empty object means the parse failed, and the error text tells why.
        const QJsonObject got = parseWithPython(bytes, &error);
        QVERIFY2(!got.isEmpty(), qPrintable(error));
        QCOMPARE(got.value("defects").toArray(), QJsonArray());
        QCOMPARE(got.value("subject").toString(), subject);
        QCOMPARE(got.value("body").toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), body);
        QCOMPARE(got.value("body_charset").toString(), QStringLiteral("utf-8"));
        QCOMPARE(got.value("from").toString(),
                 QStringLiteral(u"\"Andr\u00e9 \\\"Le Chef\\\" Dupr\u00e9\" <andre@exemple.fr>"));
        QCOMPARE(got.value("to").toString(), QStringLiteral("paul@exemple.fr, marie@exemple.fr"));
        // A display name with no special characters comes back from the parser without its quotes.
        QCOMPARE(got.value("cc").toString(), QStringLiteral("Jean Martin <jean@exemple.fr>"));
        // The blind copies must not appear among the headers at all.
        QVERIFY(!got.value("header_names").toArray().contains(QStringLiteral("Bcc")));
        QCOMPARE(got.value("x_mailer").toString(), QStringLiteral("Vemo SMTP Merovant"));
        QCOMPARE(got.value("mime_version").toArray(), QJsonArray({QStringLiteral("1.0")}));
        QCOMPARE(got.value("message_id").toString(), QStringLiteral("<0123-abcd@exemple.fr>"));
        QCOMPARE(got.value("date").toString(), QStringLiteral("Sun, 13 Dec 2026 22:15:37 +0100"));
        // A message with no attachments is plain text; any attachment makes it multipart/mixed.
        QCOMPARE(got.value("content_type").toString(),
                 attachments.isEmpty() ? QStringLiteral("text/plain") : QStringLiteral("multipart/mixed"));
        const QJsonArray parts = got.value("attachments").toArray();
        QCOMPARE(parts.size(), attachments.size());
        for (int i = 0; i < parts.size(); ++i) {
            const QJsonObject p = parts[i].toObject();
            QCOMPARE(p.value("filename").toString(), attachments[i].name);
            // An attachment with no type must be sent as application/octet-stream.
            QCOMPARE(p.value("content_type").toString(), attachments[i].mimeType.isEmpty()
                                                             ? QStringLiteral("application/octet-stream")
                                                             : attachments[i].mimeType);
            // The parser returns each part's data in base64, and it is decoded here to compare
            // byte for byte.
            QCOMPARE(QByteArray::fromBase64(p.value("data").toString().toLatin1()), attachments[i].data);
        }
    }

    // Headers fold between addresses so that no line passes the 998 bytes the
    // mail standard allows, whatever the length of an address or of a name.
    void headerLinesStayWithinTheLimit_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("to");
        QTest::addColumn<QString>("parsedTo");

        // The longest address the field check lets through: 64 + 1 + 255.
        const QString domain = QString(63, QLatin1Char('d')) + QLatin1Char('.') + QString(63, QLatin1Char('e')) +
                               QLatin1Char('.') + QString(63, QLatin1Char('f')) + QLatin1Char('.') +
                               QString(61, QLatin1Char('g')) + QStringLiteral(".fr");
        const QString longest = QString(64, QLatin1Char('l')) + QLatin1Char('@') + domain;
        const QString second = QString(64, QLatin1Char('m')) + QLatin1Char('@') + domain;
        const QString third = QString(64, QLatin1Char('n')) + QLatin1Char('@') + domain;
        const QString me = QStringLiteral("moi@exemple.fr");
        // Whole addresses must not be cut, so one address longer than a line's usual width must
        // still fit within the hard limit.
        QTest::newRow("bare address of 320 characters") << me << QStringList{longest} << longest;
        QTest::newRow("three of them") << me << QStringList{longest, second, third}
                                       << longest + ", " + second + ", " + third;
        QTest::newRow("sender of 320 characters") << longest << QStringList{me} << me;
        const QString plainName = QStringLiteral("Societe ").repeated(150);
        QTest::newRow("plain display name of 1,200 characters")
            << me << QStringList{"\"" + plainName.trimmed() + "\" <" + me + ">", second}
            << plainName.trimmed() + " <" + me + ">, " + second;
    }
    // Folding inserts only line breaks and whitespace, so the parser's To and From must match the
    // input apart from quotes dropped around a plain display name.
    void headerLinesStayWithinTheLimit()
    {
        QFETCH(QString, from);
        QFETCH(QStringList, to);
        QFETCH(QString, parsedTo);
        const QByteArray bytes =
            mail::BuildMessageBytes(simpleMessage(from, to, QStringLiteral("texte\n")), kDate, QStringLiteral("id"));
        for (const QByteArray& line : bytes.split('\n'))
            QVERIFY2(line.size() <= 999, qPrintable(QStringLiteral("a line of %1 bytes").arg(line.size())));
        const QJsonObject got = parseWithPython(bytes);
        QCOMPARE(got.value("defects").toArray(), QJsonArray());
        QCOMPARE(got.value("to").toString(), parsedTo);
        QCOMPARE(got.value("from").toString(), from);
    }

    // A body line that would open with "From " or a dot after a soft break is
    // encoded there too: mail stores and SMTP never see either.
    void encodedLinesNeverOpenWithFromOrADot_data()
    {
        // 75 letters fill an encoded body line, so what follows them opens the next line after a
        // soft break. Accented letters reach that point sooner, because each one is encoded as
        // several characters.
        QTest::addColumn<QString>("body");
        QTest::newRow("From after a soft break") << QString(75, QLatin1Char('a')) + QStringLiteral("From here\n");
        QTest::newRow("From after a soft break past encoded letters")
            << QString(25, QChar(0x00E9)) + QStringLiteral("From here\n");
        QTest::newRow("From twice after soft breaks")
            << QString(75, QLatin1Char('a')) + QStringLiteral("From ") + QString(70, QLatin1Char('b')) +
                   QStringLiteral("From there\n");
        QTest::newRow("dot after a soft break") << QString(75, QLatin1Char('a')) + QStringLiteral(".\n");
        QTest::newRow("From at a line's start") << QStringLiteral("From moi\nFromage\n");
        // "Fromage" has no blank after "From", yet it must still read back unchanged.
        QTest::newRow("From without its blank after a soft break")
            << QString(75, QLatin1Char('a')) + QStringLiteral("Fromage\n");
    }
    void encodedLinesNeverOpenWithFromOrADot()
    {
        QFETCH(QString, body);
        const QByteArray bytes = mail::BuildMessageBytes(
            simpleMessage(QStringLiteral("moi@exemple.fr"), {QStringLiteral("paul@exemple.fr")}, body), kDate,
            QStringLiteral("id"));
        // No line of the whole message, headers included, may open with "From " or a dot.
        for (const QByteArray& line : bytes.split('\n')) {
            QVERIFY2(!line.startsWith("From "), line.constData());
            QVERIFY2(!line.startsWith('.'), line.constData());
        }
        const QJsonObject got = parseWithPython(bytes);
        QCOMPARE(got.value("defects").toArray(), QJsonArray());
        QCOMPARE(got.value("body").toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), body);
    }

    void lineBreaksNeverReachAHeader()
    {
        // Each field carries a line break followed by text shaped like a header. The line breaks
        // must be dropped and the text joined, so no extra header appears.
        OutgoingMessage m;
        m.from = QStringLiteral("moi@exemple.fr\r\nBcc: espion@exemple.fr");
        m.to = {QStringLiteral("paul@exemple.fr\nX-Injected: 1")};
        m.subject = QStringLiteral("Objet\r\nBcc: espion@exemple.fr");
        m.body = QStringLiteral("texte\n");
        m.attachments = {{QStringLiteral("a\r\nContent-Type: text/html.txt"), QString(), QByteArray("x")}};
        const QByteArray bytes = mail::BuildMessageBytes(m, kDate, QStringLiteral("id"));
        const QJsonObject got = parseWithPython(bytes);
        const QJsonArray names = got.value("header_names").toArray();
        QVERIFY(!names.contains(QStringLiteral("Bcc")));
        QVERIFY(!names.contains(QStringLiteral("X-Injected")));
        // The CR LF has gone and the rest of the subject stays in place, as one line.
        QCOMPARE(got.value("subject").toString(), QStringLiteral("ObjetBcc: espion@exemple.fr"));
        QCOMPARE(got.value("attachments").toArray().first().toObject().value("filename").toString(),
                 QStringLiteral("aContent-Type: text/html.txt"));
    }

    // The envelope takes bare addresses only. The recipients are to, then cc, then bcc, in order,
    // and the sender's own copy is listed like any other.
    void envelopeHoldsEveryRecipientBare()
    {
        OutgoingMessage m;
        m.from = QStringLiteral("\"Moi\" <moi@exemple.fr>");
        m.to = {QStringLiteral("paul@exemple.fr")};
        m.cc = {QStringLiteral("jean@exemple.fr"), QStringLiteral("\"Moi\" <moi@exemple.fr>")};
        m.bcc = {QStringLiteral("cache@exemple.fr")};
        const platform::SmtpMessage s = mail::BuildSmtpMessage(m, kDate, QStringLiteral("id"));
        QCOMPARE(s.envelopeFrom, QStringLiteral("moi@exemple.fr"));
        QCOMPARE(s.recipients, QStringList({"paul@exemple.fr", "jean@exemple.fr", "moi@exemple.fr", "cache@exemple.fr"}));
        // Unlike the envelope, the copy field keeps each address's display form, joined by ", ".
        QCOMPARE(s.CCAddress, QStringLiteral("jean@exemple.fr, \"Moi\" <moi@exemple.fr>"));
        QCOMPARE(s.BCCAddress, QStringLiteral("cache@exemple.fr"));
    }
};
MEROVANT_TEST(TestMessageBuilder)
#include "tst_messagebuilder.moc"
