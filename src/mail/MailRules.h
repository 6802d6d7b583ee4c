#pragma once
// The rules of the e-mail window that need no control: field cleaning and
// checks, the recipients of a message, attachment names and types, the batch
// log lines and the window's stored rectangle.
#include "prefs/AppProperties.h"

#include <QSize>
#include <QString>
#include <QStringList>

namespace mail {

// ---- State the batch run shares with the e-mail window ---------------------------
struct MailState {
    // The batch mode text and failure log; while it starts with "*" a batch
    // run drives the e-mail window (no dialogs, failures logged here).
    QString TxtLogErr;
    // The remembered model e-mail.
    QString MemEmailObj;
    QString MemEmailCorps;
};
MailState& Etat();
bool BatchMode();

// ---- Fields ----------------------------------------------------------------------
enum class FieldKind { Recipients, Subject, Sender };
// What a field keeps of typed or pasted text (control characters and line
// breaks removed, the field's own characters removed, cut to its limit).
QString CleanFieldText(FieldKind kind, const QString& text);

// A recipient field as the check leaves it: bare addresses joined by " , ".
QString NormaliseRecipientField(const QString& text);

// The first problem of the sender, the recipients and the subject.
struct FieldProblem {
    enum Kind { None, Sender, To, Cc, Bcc, NoSubject } kind = None;
    QString text; // the field's label and its normalised text
};
FieldProblem CheckFields(const QString& sender, const QString& to, const QString& cc, const QString& bcc,
                         const QString& subject);

// The items of a recipient field, in order, without empty ones.
QStringList RecipientItems(const QString& field);
// The Cc list with the sender added last, unless the sender's address is
// already one of the recipients (bare addresses, whole items, any case).
QString CcWithSender(const QString& sender, const QString& to, const QString& cc, const QString& bcc);
// The body as sent: LF line ends, ending with LF.
QString BodyToSend(const QString& text);

// ---- Attachments -----------------------------------------------------------------
inline constexpr int kMaxAttachments = 101;
// What every message's attachments may weigh together, in megabytes (MiB):
// about what mail servers accept once the files are encoded.
inline constexpr int kMaxAttachmentsMo = 25;
inline constexpr qint64 kMaxAttachmentBytes = qint64(kMaxAttachmentsMo) * 1024 * 1024;
// A regular file, or a link to one, whose path holds no line end. A pipe or a
// device would never end when read; a line end could not be remembered in
// "MemEmail.txt", where each path is one line.
bool UsableAttachment(const QString& item);
bool PathHasLineEnd(const QString& item);
// Drops unusable entries and those past the 101st.
struct AttachmentCleanup {
    bool removed = false;     // any entry went
    bool lineEndName = false; // among them a file whose path holds a line end
};
AttachmentCleanup CleanAttachmentList(QStringList& items);

enum class AttachmentRead { Ok, Unreadable, TooLarge };
// The whole of a regular file, when it holds at most Room bytes. Anything else
// (a pipe, a device, a folder) is never read.
AttachmentRead ReadAttachment(const QString& path, qint64 Room, QByteArray& data);
// "report.pdf" at position 0 goes out as "report 1.pdf".
QString AttachmentName(const QString& item, int position);
// The MIME type of an extension (".pdf"), empty when unknown.
QString RetTypeMimePJ(const QString& Extension);

// ---- Socket failures -------------------------------------------------------------
// What the user is told of a failed connection or send (a socket error
// number, libcurl's code for most): a French sentence, then the library's own
// text on a line of its own as the detail.
QString SmtpFailureText(int number, const QString& libraryText);

// ---- Batch log -------------------------------------------------------------------
// LF, " • ", the name, and the problem.
QString LogLine(const QString& name, const QString& problem);
// The line of a message that failed: its name, " - " and its "to" addresses,
// then " - " and the "cc" and the "bcc" addresses where there are any. key is
// To, TAB, Cc, TAB, Bcc.
QString FailureLogLine(const QString& name, const QString& key);

// ---- Window rectangle ------------------------------------------------------------
bool RectAccepted(const AppProperties::Rect16& r, QSize minimum, QSize screen);
// The design size, centred across the screen, 150 pixels from its top.
AppProperties::Rect16 DefaultRect(QSize design, QSize screen);

} // namespace mail
