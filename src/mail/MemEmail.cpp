#include "MemEmail.h"

#include "cards/TextFiles.h"
#include "core/FolderItems.h"
#include "mail/MailRules.h"
#include "app/App.h"

#include <QDir>
#include <QFileInfo>

namespace mail {

namespace {
const QChar kLf = QLatin1Char('\n');
}

QString MemEmailText(const QStringList& AttachmentPaths, const QString& Obj, const QString& Corps)
{
    QString text;
    for (const QString& p : AttachmentPaths)
        text += p + kLf;
    return text + kLf + Obj + kLf + kLf + Corps;
}

MemEmailContent ParseMemEmail(const QString& text)
{
    MemEmailContent c;
    const QStringList lines = text.split(kLf);
    qsizetype header = 0;
    int i = 0;
    while (i < lines.size() && !lines.at(i).isEmpty()) {
        c.attachmentLines.append(lines.at(i));
        header += lines.at(i).size() + 1;
        ++i;
    }
    header += 1; // the empty line that ends the attachments
    c.obj = lines.value(i + 1);
    header += c.obj.size() + 2;
    c.corps = header < text.size() ? text.mid(header) : QString();
    return c;
}

QString MemEmailFile::currentText() const
{
    QStringList paths;
    // Only what can be attached again is remembered; a path with a line end
    // would spill into the subject and body lines.
    for (const QString& item : AppProps().WmessPJ) {
        const QString path = UsableAttachment(item) ? Fncts::AbsPath_f(item, true) : QString();
        if (!path.isEmpty() && !PathHasLineEnd(path))
            paths.append(path);
    }
    return MemEmailText(paths, Etat().MemEmailObj, Etat().MemEmailCorps);
}

void MemEmailFile::read(const QString& Folder)
{
    MailState& st = Etat();
    const QString path = Folder.isEmpty() ? QString() : QDir(Folder).filePath(kFichMemEmail);
    const QFileInfo fi(path);
    QString text;
    bool unreadable = false;
    if (!path.isEmpty() && (fi.exists() || fi.isSymLink())) {
        // The reader opens without waiting and takes regular files only: a
        // pipe in the file's place counts as unreadable.
        QByteArray bytes;
        const cards::RawFile r = cards::ReadTextBytes(path, bytes);
        unreadable = !r.ok || r.hadNul;
        if (!unreadable)
            text = QString::fromUtf8(bytes);
    }
    const MemEmailContent c = ParseMemEmail(text);
    QStringList& pj = AppProps().WmessPJ;
    for (const QString& line : c.attachmentLines)
        pj.append(Fncts::GetFitemAbsPath(line, true));
    st.MemEmailObj = c.obj;
    st.MemEmailCorps = c.corps;
    // A file that could not be read keeps its place until the user writes a
    // new model: the text to compare with is the empty model just set.
    m_memCeTxt = unreadable ? currentText() : text;
}

bool MemEmailFile::write(const QString& Folder)
{
    if (!Fncts::PasNil_Existe_Alias(Folder, true))
        return true;
    const QString text = currentText();
    if (text == m_memCeTxt)
        return true;
    bool written = false;
    cards::SauvTxt(text, Folder, kFichMemEmail, QString(), false, false, &written);
    if (written) {
        // What the file now holds, so that a second write of the same model is spared.
        m_memCeTxt = text.endsWith(kLf) ? text : text + kLf;
    }
    return written;
}

} // namespace mail
