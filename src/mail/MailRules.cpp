/*
 * Mail helpers for the e-mail window and the batch run. They clean and check the sender, recipient
 * and subject fields, filter attachments and read them with a size bound, and name attachments and
 * their MIME types. They also word SMTP failures, build lines of the batch failure log, and accept
 * or replace a saved window rectangle. Apart from Etat, whose one static MailState lives for the
 * whole process, the functions keep no state of their own.
 */
#include "MailRules.h"

#include "core/EmailLists.h"
#include "core/FolderItems.h"
#include "core/Localisation.h"
#include "core/TextCleaning.h"
#include "mail/MessageBuilder.h"
#include "platform/Services.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <curl/curl.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mail {

MailState& Etat()
{
    // Function-local static: built on the first call, and the same object is returned on every
    // later call.
    static MailState state;
    return state;
}

bool BatchMode()
{
    // Batch mode is signalled by the failure log text beginning with '*'; an empty log means not
    // batch.
    return Etat().TxtLogErr.startsWith(QLatin1Char('*'));
}

// ---- Fields ----------------------------------------------------------------------

QString CleanFieldText(FieldKind kind, const QString& text)
{
    // Each kind passes PurgeTexte its own number and character set: recipients 300 with tab and
    // double quote, subject 55 with tab, sender 300 with tab and comma.
    switch (kind) {
    case FieldKind::Recipients:
        return Fncts::PurgeTexte(text, 300, QStringLiteral("\t\""), QString(), false, true);
    case FieldKind::Subject:
        return Fncts::PurgeTexte(text, 55, QStringLiteral("\t"), QString(), false, true);
    case FieldKind::Sender:
        return Fncts::PurgeTexte(text, 300, QStringLiteral("\t,"), QString(), false, true);
    }
    // Reached only for a value outside the three enum kinds; the text then comes back unchanged.
    return text;
}

QString NormaliseRecipientField(const QString& text)
{
    QString t = Fncts::VrifLabelEmail(text, true);
    t = Fncts::PurgeTexte(t, 0, QString(), QStringLiteral(" "), true, true);
    t = Fncts::SepEmailsVirg(t, true, false);
    // Spaces left after the first separation pass become separators, so "a@x b@y" turns into
    // "a@x,b@y" before the final pass.
    t.replace(QLatin1Char(' '), QLatin1Char(','));
    return Fncts::SepEmailsVirg(t, true, true);
}

FieldProblem CheckFields(const QString& sender, const QString& to, const QString& cc, const QString& bcc,
                         const QString& subject)
{
    // Fields are checked in a fixed order and only the first problem is returned, with the
    // localised label followed by the offending text. Cc and Bcc are checked only when non-empty,
    // while To is always judged by ValidEmails.
    if (!Fncts::ValidEmails(Fncts::VrifLabelEmail(sender, true), 1))
        return {FieldProblem::Sender, Localisation::StText_Exped() + sender};
    if (!Fncts::ValidEmails(to, 0))
        return {FieldProblem::To, Localisation::StText_Destinat() + to};
    if (!cc.isEmpty() && !Fncts::ValidEmails(cc, 0))
        return {FieldProblem::Cc, Localisation::StText_DestCc() + cc};
    if (!bcc.isEmpty() && !Fncts::ValidEmails(bcc, 0))
        return {FieldProblem::Bcc, Localisation::StText_DestBcc() + bcc};
    if (subject.isEmpty())
        return {FieldProblem::NoSubject, Localisation::Txt_Pas_EmObjet()};
    // A default FieldProblem means every check passed.
    return {};
}

QStringList RecipientItems(const QString& field)
{
    QString t = Fncts::SepEmailsVirg(field, true, false);
    // Commas and line breaks both split items, and empty items are dropped, so ",,a@x" yields just
    // "a@x".
    t.replace(QLatin1Char(','), QLatin1Char('\n'));
    t = Fncts::NormalizeLineEnds(t);
    QStringList items = t.split(QLatin1Char('\n'));
    items.removeAll(QString());
    return items;
}

QString CcWithSender(const QString& sender, const QString& to, const QString& cc, const QString& bcc)
{
    const QString own = ParseMailbox(sender).address;
    for (const QString& field : {to, cc, bcc})
        for (const QString& item : RecipientItems(field))
            if (ParseMailbox(item).address.compare(own, Qt::CaseInsensitive) == 0)
                return cc;
    return cc.isEmpty() ? sender : cc + QStringLiteral(", ") + sender;
}

QString BodyToSend(const QString& text)
{
    QString body = Fncts::NormalizeLineEnds(text);
    // Guarantees a final line feed after normalising line ends; empty text becomes "\n".
    if (!body.endsWith(QLatin1Char('\n')))
        body += QLatin1Char('\n');
    return body;
}

// ---- Attachments -----------------------------------------------------------------

bool PathHasLineEnd(const QString& item)
{
    return item.contains(QLatin1Char('\n')) || item.contains(QLatin1Char('\r'));
}

bool UsableAttachment(const QString& item)
{
    // Neither the item nor the path GetItemMoT_f resolves it to may hold a CR or LF, and the
    // target must be a regular file.
    if (PathHasLineEnd(item) || !Fncts::PasNil_Existe_Alias(item, true))
        return false;
    const QString target = Fncts::GetItemMoT_f(item, true);
    return !PathHasLineEnd(target) && QFileInfo(target).isFile();
}

AttachmentCleanup CleanAttachmentList(QStringList& items)
{
    AttachmentCleanup c;
    // k advances only when the item is kept, since removeAt shifts the next item into slot k.
    // Every item from index kMaxAttachments on is removed, usable or not; lineEndName records
    // whether any removed item had a line end in its name or target.
    for (qsizetype k = 0; k < items.size();) {
        if (k >= kMaxAttachments || !UsableAttachment(items[k])) {
            if (PathHasLineEnd(items[k]) || PathHasLineEnd(Fncts::GetItemMoT_f(items[k], true)))
                c.lineEndName = true;
            items.removeAt(k);
            c.removed = true;
        } else {
            ++k;
        }
    }
    return c;
}

AttachmentRead ReadAttachment(const QString& path, qint64 Room, QByteArray& data)
{
    // data is cleared on entry and holds the file's bytes only when Ok is returned.
    data.clear();
    QFile f(path);
#ifdef Q_OS_UNIX
    // Opened without waiting and checked on the open file itself: a pipe put
    // in the file's place since it was listed would block an ordinary open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return AttachmentRead::Unreadable;
    struct stat st {};
    // Once QFile takes the descriptor with AutoCloseHandle it closes it itself; the explicit close
    // covers the failures before that.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return AttachmentRead::Unreadable;
    }
#else
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return AttachmentRead::Unreadable;
#endif
    // Room is the largest accepted size in bytes.
    if (f.size() > Room)
        return AttachmentRead::TooLarge;
    // Never more than the room, whatever the file grew to meanwhile.
    data = f.read(Room + 1);
    // Asking for Room + 1 bytes reveals growth since the size check: with Room 1000 and a file
    // grown to 1500, read returns 1001 bytes and the check below refuses it.
    if (f.error() != QFileDevice::NoError) {
        data.clear();
        return AttachmentRead::Unreadable;
    }
    if (data.size() > Room) {
        data.clear();
        return AttachmentRead::TooLarge;
    }
    return AttachmentRead::Ok;
}

QString AttachmentName(const QString& item, int position)
{
    const QString name = QFileInfo(item).fileName();
    const QString ext = Fncts::Extension_f(item, true);
    // The 1-based position goes before the extension; if Extension_f gives ".jpg", then
    // "photo.jpg" at position 0 becomes "photo 1.jpg".
    return name.left(name.size() - ext.size()) + QLatin1Char(' ') + QString::number(position + 1) + ext;
}

QString RetTypeMimePJ(const QString& Extension)
{
    // Built once on first use. Keys are lower case with a leading dot, and the lookup lowers the
    // argument, so ".PDF" finds the PDF entry.
    static const QHash<QString, QString> types = [] {
        QHash<QString, QString> t;
        const auto add = [&t](std::initializer_list<const char*> exts, const char* type) {
            for (const char* e : exts)
                t.insert(QString::fromLatin1(e), QString::fromLatin1(type));
        };
        add({".pdf"}, "application/pdf");
        add({".png"}, "image/png");
        add({".jpg", ".jpeg"}, "image/jpeg");
        add({".bmp", ".dib"}, "image/x-bmp");
        add({".jfx", ".tif", ".tiff"}, "image/tiff");
        add({".gif"}, "image/gif");
        add({".zip"}, "application/zip");
        add({".gz", ".tgz"}, "application/x-gzip");
        add({".sit", ".sitx"}, "application/x-stuffit");
        add({".tar"}, "application/x-tar");
        add({".asc", ".ascii", ".bas", ".c", ".class", ".cp", ".cpp", ".h", ".hp", ".hpp", ".i3", ".java", ".m2",
             ".m3", ".mak", ".text", ".txt"},
            "text/plain");
        add({".htm", ".html"}, "text/html");
        add({".rtf"}, "application/rtf");
        add({".latex"}, "application/x-latex");
        add({".mp4"}, "video/mp4");
        add({".mpe", ".mpeg", ".mpg", ".m1s", ".m1v", ".m1a", ".m75", ".m15", ".mp2", ".mpm", ".mpv", ".mpa"},
            "video/mpeg");
        add({".avi", ".vfw"}, "video/avi");
        add({".mp3", ".swa"}, "audio/mp3");
        add({".aiff", ".aif", ".aifc", ".cdda"}, "audio/aiff");
        add({".aac", ".adts"}, "audio/aac");
        add({".wav", ".bwf"}, "audio/wav");
        add({".mid", ".midi", ".smf", ".kar"}, "audio/mid");
        return t;
    }();
    const QString ext = Extension.toLower();
    const auto it = types.constFind(ext);
    if (it != types.constEnd())
        return *it;
    // Prefix fallbacks for extensions not in the table, such as ".xlsx" or ".pptx"; anything else
    // yields an empty string.
    if (ext.startsWith(QLatin1String(".xl")))
        return QStringLiteral("application/vnd.ms-excel");
    if (ext.startsWith(QLatin1String(".pp")))
        return QStringLiteral("application/vnd.ms-powerpoint");
    return {};
}

// ---- Socket failures -------------------------------------------------------------

QString SmtpFailureText(int number, const QString& libraryText)
{
    QString sentence;
    // The login-needs-TLS code returns its sentence alone. For the other codes, the library's
    // text, when non-empty, follows the sentence on a new line; the three certificate codes share
    // one sentence, and unlisted numbers get the generic failure sentence.
    switch (number) {
    case platform::SmtpSocket::kErrLoginNeedsTls:
        return Localisation::Txt_SmtpLoginSansTls();
    case CURLE_COULDNT_RESOLVE_HOST:
        sentence = Localisation::Txt_SmtpNomIntrouv();
        break;
    case CURLE_COULDNT_CONNECT:
        sentence = Localisation::Txt_SmtpConnRefus();
        break;
    case CURLE_OPERATION_TIMEDOUT:
        sentence = Localisation::Txt_SmtpDelai();
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        sentence = Localisation::Txt_SmtpCertif();
        break;
    case CURLE_LOGIN_DENIED:
        sentence = Localisation::Txt_SmtpLoginRefus();
        break;
    default:
        sentence = Localisation::Txt_SmtpEchec();
        break;
    }
    return libraryText.isEmpty() ? sentence : sentence + platform::platformEol() + libraryText;
}

// ---- Batch log -------------------------------------------------------------------

QString LogLine(const QString& name, const QString& problem)
{
    // Each entry starts on a new line with a bullet; problem is appended straight after name, so
    // it carries its own separator.
    return QStringLiteral(u"\n \u2022 ") + name + problem;
}

QString FailureLogLine(const QString& name, const QString& key)
{
    // key holds up to three tab-separated parts; the first is always written, even when empty, and
    // the next two only when non-empty, so "A\t\tC" gives " - A - C".
    const QStringList kinds = key.split(QLatin1Char('\t'));
    QString line = QStringLiteral(" - ") + kinds.value(0);
    for (int i = 1; i < 3; ++i)
        if (!kinds.value(i).isEmpty())
            line += QStringLiteral(" - ") + kinds.value(i);
    return LogLine(name, line);
}

// ---- Window rectangle ------------------------------------------------------------

bool RectAccepted(const AppProperties::Rect16& r, QSize minimum, QSize screen)
{
    const int left = r[0], top = r[1], width = r[2], height = r[3];
    // Elements are left, top, width and height; the rectangle must keep top at 20 or more, reach
    // the minimum size and fit inside the screen measured from its origin.
    return left >= 0 && top >= 20 && width >= minimum.width() && height >= minimum.height() &&
           screen.width() >= left + width && screen.height() >= top + height;
}

AppProperties::Rect16 DefaultRect(QSize design, QSize screen)
{
    // Centres the design size horizontally at top 150: a screen 1920 wide and a design 800 wide
    // give left 560.
    return {qint16((screen.width() - design.width()) / 2), 150, qint16(design.width()), qint16(design.height())};
}

} // namespace mail
