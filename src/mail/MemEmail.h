#pragma once
// The remembered model e-mail, "MemEmail.txt" in the preferences folder: one
// attachment path per line, an empty line, the subject, an empty line, and the
// body up to the end of the file.
#include <QString>
#include <QStringList>

namespace mail {

inline const QString kFichMemEmail = QStringLiteral("MemEmail.txt");

// The file text of a model (LF line ends; the attachments as stored paths).
QString MemEmailText(const QStringList& AttachmentPaths, const QString& Obj, const QString& Corps);

struct MemEmailContent {
    QStringList attachmentLines; // the path texts, as written
    QString obj;
    QString corps;
};
// Reads a file text back. The body's place is counted, not searched: one
// character is skipped after the subject line, where the empty line stands.
MemEmailContent ParseMemEmail(const QString& text);

// The file of one run of the program: read once at start-up, written at exit
// only when its text changed.
class MemEmailFile {
public:
    // Reads the file of Folder into the attachments of the queue and the
    // model's subject and body. A file that exists but cannot be read is left
    // alone at exit unless the model changes meanwhile.
    void read(const QString& Folder);
    // Writes the model back when its text differs from what was read. False
    // when a needed write failed.
    bool write(const QString& Folder);
    // The text as read (or as it stands for an unreadable file).
    const QString& MemCeTxt() const { return m_memCeTxt; }

private:
    QString currentText() const;
    QString m_memCeTxt;
};

} // namespace mail
