#pragma once
// The bytes of an outgoing e-mail, built here rather than by the SMTP library
// so that what goes out is exactly what the tests read back: UTF-8 text sent
// quoted-printable with CR LF line ends, the subject and non-ASCII display
// names as RFC 2047 encoded words, attachment names as RFC 2231 parameters,
// and multipart/mixed only when there are attachments. CR and LF never reach a
// header from a value.
#include "platform/SmtpSocket.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace mail {

struct MailAttachment {
    QString name;     // as the recipient sees it
    QString mimeType; // empty: application/octet-stream
    QByteArray data;
};

struct OutgoingMessage {
    QString from;                 // "\"Name\" <address>" or a bare address
    QStringList to, cc, bcc;      // items of the same two forms
    QString subject;
    QString body;                 // LF line ends
    QList<MailAttachment> attachments;
};

// One item of an address list split into its display name and its address.
struct Mailbox {
    QString name;
    QString address;
};
Mailbox ParseMailbox(const QString& item);

// The subject header's value: encoded words of at most 75 characters, folded
// with CR LF and a blank; FirstLineRoom is what the header's first line leaves.
QByteArray EncodeSubject(const QString& subject, int FirstLineRoom = 69);
// Quoted-printable of UTF-8 text, LF line ends becoming CR LF; lines of at most
// 76 characters; a "." opening a line and the "F" of a "From " line encoded.
QByteArray EncodeQuotedPrintable(const QString& text);

// The whole message. uniqueId makes the Message-ID and the part boundary.
QByteArray BuildMessageBytes(const OutgoingMessage& m, const QDateTime& date, const QString& uniqueId);

// The message as the socket takes it: its bytes, the envelope (bare
// addresses, Bcc included) and the recipients of each kind joined by ", ".
platform::SmtpMessage BuildSmtpMessage(const OutgoingMessage& m, const QDateTime& date, const QString& uniqueId);

} // namespace mail
