#include "MessageBuilder.h"

#include <QLocale>

#include <algorithm>

namespace mail {

namespace {

constexpr int kLineRoom = 78;     // a header line's length, folding blank included
constexpr int kWordLength = 75;   // an encoded word's longest form
constexpr int kParamRoom = 60;    // one parameter piece of an attachment name
const QByteArray kCrLf = "\r\n";
const QByteArray kMailer = "Vemo SMTP Merovant";

QString oneLine(QString v)
{
    v.remove(QLatin1Char('\r'));
    v.remove(QLatin1Char('\n'));
    return v;
}

bool isPrintableAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

QByteArray hexByte(uchar b)
{
    static const char* digits = "0123456789ABCDEF";
    return QByteArray(1, '=') + digits[b >> 4] + digits[b & 15];
}

// Encoded words ("=?UTF-8?Q?...?=") for a text, each whole characters only,
// the first at most firstRoom long, the others at most kWordLength.
QList<QByteArray> encodedWords(const QString& text, int firstRoom)
{
    static const QByteArray kOpen = "=?UTF-8?Q?", kClose = "?=";
    QList<QByteArray> words;
    QByteArray payload;
    int room = firstRoom - int(kOpen.size() + kClose.size());
    for (qsizetype i = 0; i < text.size();) {
        const char32_t cp = text.at(i).isHighSurrogate() && i + 1 < text.size()
                                ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                : text.at(i).unicode();
        const qsizetype units = cp > 0xFFFF ? 2 : 1;
        const QByteArray utf8 = text.mid(i, units).toUtf8();
        i += units;
        QByteArray token;
        for (char ch : utf8) {
            const uchar b = uchar(ch);
            if (b == ' ')
                token += '_';
            else if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                     b == '!' || b == '*' || b == '+' || b == '-' || b == '/')
                token += char(b);
            else
                token += hexByte(b);
        }
        if (!payload.isEmpty() && payload.size() + token.size() > room) {
            words.append(kOpen + payload + kClose);
            payload.clear();
            room = kWordLength - int(kOpen.size() + kClose.size());
        }
        payload += token;
    }
    if (!payload.isEmpty())
        words.append(kOpen + payload + kClose);
    return words;
}

QByteArray quotedString(const QString& s)
{
    QByteArray out = "\"";
    for (QChar c : s) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += '\\';
        out += char(c.unicode());
    }
    return out + '"';
}

// A mailbox as header tokens: the display name (a quoted string, or encoded
// words) and the address in angle brackets; a bare address alone.
QList<QByteArray> mailboxTokens(const QString& item)
{
    const Mailbox mb = ParseMailbox(oneLine(item));
    const QByteArray address = mb.address.toUtf8();
    if (mb.name.isEmpty())
        return {address};
    // A quoted name folds between its words; one with a word too long for a
    // line goes as encoded words, which fold wherever needed.
    const QByteArray quoted = quotedString(mb.name);
    qsizetype longestWord = 0;
    for (const QByteArray& w : quoted.split(' '))
        longestWord = std::max(longestWord, w.size());
    QList<QByteArray> tokens = isPrintableAscii(mb.name) && longestWord < kLineRoom - 2
                                   ? QList<QByteArray>{quoted}
                                   : encodedWords(mb.name, kWordLength);
    tokens.append('<' + address + '>');
    return tokens;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A header line folded before blanks: within the line's room where a blank
// allows, else at the first blank after it. Folding only puts a line end
// before a blank, which the reader takes out again, so a quoted display name
// may fold between its words. The value starts on the header's own line.
QByteArray foldLine(const QByteArray& line, qsizetype valueStart)
{
    QByteArray out;
    qsizetype start = 0;
    while (line.size() - start > kLineRoom) {
        const qsizetype earliest = start == 0 ? valueStart + 1 : start + 1;
        // No line may be made of blanks only.
        auto cutsWell = [&](qsizetype i) {
            if (!isBlank(line[i]))
                return false;
            for (qsizetype k = start; k < i; ++k)
                if (!isBlank(line[k]))
                    return true;
            return false;
        };
        qsizetype cut = -1;
        for (qsizetype i = std::min(start + kLineRoom, line.size() - 1); i >= earliest && cut < 0; --i)
            if (cutsWell(i))
                cut = i;
        for (qsizetype i = start + kLineRoom + 1; i < line.size() && cut < 0; ++i)
            if (cutsWell(i))
                cut = i;
        if (cut < 0)
            break;
        out += line.mid(start, cut - start) + kCrLf;
        start = cut;
    }
    return out + line.mid(start);
}

// "Name: value" with the value's tokens separated by blanks, folded. Tokens of
// a list item end with ",". A word longer than a line stays whole: the longest
// is an address, and the socket takes none over 320 characters, so no line
// passes the 998 bytes the mail standard allows.
QByteArray foldedHeader(const QByteArray& name, const QList<QByteArray>& tokens)
{
    QByteArray line = name + ':';
    for (const QByteArray& t : tokens)
        line += ' ' + t;
    return foldLine(line, name.size() + 1) + kCrLf;
}

QByteArray addressHeader(const QByteArray& name, const QStringList& items)
{
    QList<QByteArray> tokens;
    for (qsizetype i = 0; i < items.size(); ++i) {
        QList<QByteArray> t = mailboxTokens(items[i]);
        if (i + 1 < items.size())
            t.last() += ',';
        tokens += t;
    }
    return foldedHeader(name, tokens);
}

// An attachment's file name as a MIME parameter: a quoted string when it is
// short plain ASCII, else RFC 2231 UTF-8 percent-encoding, in numbered pieces
// when long. Each piece on its own folded line.
QByteArray nameParameter(const QByteArray& attr, const QString& value)
{
    if (isPrintableAscii(value) && value.size() <= kParamRoom)
        return ";\r\n " + attr + '=' + quotedString(value);
    QByteArray enc;
    for (char ch : value.toUtf8()) {
        const uchar b = uchar(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            QByteArrayView("!#$&+-.^_`|~").contains(char(b)))
            enc += char(b);
        else
            enc += '%' + QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
    }
    const QByteArray charset = "UTF-8''";
    if (charset.size() + enc.size() <= kParamRoom)
        return ";\r\n " + attr + "*=" + charset + enc;
    QByteArray out;
    int piece = 0;
    qsizetype pos = 0;
    while (pos < enc.size()) {
        qsizetype len = qMin<qsizetype>(kParamRoom - (piece == 0 ? charset.size() : 0), enc.size() - pos);
        // A "%XX" triple stays whole.
        if (pos + len < enc.size()) {
            if (enc[pos + len - 1] == '%')
                len -= 1;
            else if (len >= 2 && enc[pos + len - 2] == '%')
                len -= 2;
        }
        out += ";\r\n " + attr + '*' + QByteArray::number(piece) + "*=" + (piece == 0 ? charset : QByteArray()) +
               enc.mid(pos, len);
        pos += len;
        ++piece;
    }
    return out;
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + kCrLf;
    return out;
}

QByteArray rfc2822Date(const QDateTime& date)
{
    // Day and month names in English whatever the user's locale.
    const int offsetMin = date.offsetFromUtc() / 60;
    const int a = qAbs(offsetMin);
    return QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() +
           QByteArray(offsetMin < 0 ? "-" : "+") + QByteArray::number(a / 60).rightJustified(2, '0') +
           QByteArray::number(a % 60).rightJustified(2, '0');
}

QString domainOf(const QString& address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    const QString d = at >= 0 ? address.mid(at + 1) : QString();
    return isPrintableAscii(d) && !d.isEmpty() && !d.contains(QLatin1Char('>')) ? d : QStringLiteral("merovant.invalid");
}

QStringList bareAddresses(const QStringList& items)
{
    QStringList out;
    for (const QString& i : items)
        out.append(ParseMailbox(i).address);
    return out;
}

} // namespace

Mailbox ParseMailbox(const QString& item)
{
    const QString t = item.trimmed();
    const qsizetype lt = t.lastIndexOf(QLatin1Char('<'));
    if (lt < 0 || !t.endsWith(QLatin1Char('>')))
        return {QString(), t};
    Mailbox mb;
    mb.address = t.mid(lt + 1, t.size() - lt - 2).trimmed();
    QString name = t.left(lt).trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) {
        const QString inner = name.mid(1, name.size() - 2);
        name.clear();
        for (qsizetype i = 0; i < inner.size(); ++i) {
            if (inner[i] == QLatin1Char('\\') && i + 1 < inner.size())
                ++i;
            name += inner[i];
        }
    }
    mb.name = name;
    return mb;
}

QByteArray EncodeSubject(const QString& subject, int FirstLineRoom)
{
    const QList<QByteArray> words = encodedWords(oneLine(subject), FirstLineRoom);
    return words.join("\r\n ");
}

QByteArray EncodeQuotedPrintable(const QString& text)
{
    const QList<QByteArray> lines = text.toUtf8().split('\n');
    QByteArray out;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QByteArray& line = lines[n];
        int col = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const uchar b = uchar(line[i]);
            const bool last = i + 1 == line.size();
            const bool literal = (b >= 33 && b <= 126 && b != '=') || ((b == ' ' || b == '\t') && !last);
            QByteArray token = literal ? QByteArray(1, char(b)) : hexByte(b);
            if (col + token.size() > 75) {
                out += "=\r\n";
                col = 0;
            }
            // What opens a line of the encoded text, after a soft break too: a
            // dot means something to SMTP, and mail stores turn "From " into
            // ">From ".
            if (col == 0 && literal && (b == '.' || (b == 'F' && line.mid(i, 5) == "From ")))
                token = hexByte(b);
            out += token;
            col += int(token.size());
        }
        if (n + 1 < lines.size())
            out += kCrLf;
    }
    return out;
}

QByteArray BuildMessageBytes(const OutgoingMessage& m, const QDateTime& date, const QString& uniqueId)
{
    const Mailbox sender = ParseMailbox(oneLine(m.from));
    const QByteArray id = oneLine(uniqueId).toLatin1();
    QByteArray h;
    h += "Date: " + rfc2822Date(date) + kCrLf;
    h += addressHeader("From", {m.from});
    if (!m.to.isEmpty())
        h += addressHeader("To", m.to);
    if (!m.cc.isEmpty())
        h += addressHeader("Cc", m.cc);
    const QByteArray subject = EncodeSubject(m.subject, kLineRoom - 9);
    h += subject.isEmpty() ? QByteArray("Subject:\r\n") : "Subject: " + subject + kCrLf;
    h += "Message-ID: <" + id + '@' + domainOf(sender.address).toLatin1() + '>' + kCrLf;
    h += "MIME-Version: 1.0" + kCrLf;
    h += "X-Mailer: " + kMailer + kCrLf;

    const QByteArray textPart = "Content-Type: text/plain; charset=UTF-8" + kCrLf +
                                "Content-Transfer-Encoding: quoted-printable" + kCrLf + kCrLf +
                                EncodeQuotedPrintable(m.body);
    if (m.attachments.isEmpty())
        return h + textPart;

    const QByteArray boundary = "=_Merovant_" + QByteArray(id).replace('-', "");
    h += "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + '"' + kCrLf + kCrLf;
    h += "This is a multi-part message in MIME format." + kCrLf;
    // The line end before a boundary belongs to the boundary: the text's own
    // last line end needs one more.
    h += "--" + boundary + kCrLf + textPart + kCrLf;
    for (const MailAttachment& a : m.attachments) {
        const QString name = oneLine(a.name);
        const QString type = oneLine(a.mimeType).isEmpty() ? QStringLiteral("application/octet-stream") : oneLine(a.mimeType);
        h += "--" + boundary + kCrLf;
        h += "Content-Type: " + type.toLatin1() + nameParameter("name", name) + kCrLf;
        h += "Content-Disposition: attachment" + nameParameter("filename", name) + kCrLf;
        h += "Content-Transfer-Encoding: base64" + kCrLf + kCrLf;
        h += base64Lines(a.data);
    }
    h += "--" + boundary + "--" + kCrLf;
    return h;
}

platform::SmtpMessage BuildSmtpMessage(const OutgoingMessage& m, const QDateTime& date, const QString& uniqueId)
{
    platform::SmtpMessage s;
    s.envelopeFrom = ParseMailbox(oneLine(m.from)).address;
    s.recipients = bareAddresses(m.to) + bareAddresses(m.cc) + bareAddresses(m.bcc);
    s.recipients.removeAll(QString());
    s.data = BuildMessageBytes(m, date, uniqueId);
    s.ToAddress = m.to.join(QStringLiteral(", "));
    s.CCAddress = m.cc.join(QStringLiteral(", "));
    s.BCCAddress = m.bcc.join(QStringLiteral(", "));
    return s;
}

} // namespace mail
