/*
 * Reads, compares and writes a database's notes text. LireNotes returns both the text as read and
 * the text the window shows; NotesChanged weighs the window's text against both, and SauvNotes
 * writes it through SauvTexteSettings.
 */
#include "NotesFile.h"

#include "agenda/SettingsTexts.h"
#include "cards/TextFiles.h"
#include "core/TextCleaning.h"

#include <QDir>
#include <QFileInfo>

namespace agenda {

NotesRead LireNotes(const QString& DossBdD)
{
    NotesRead r;
    // Without a readable file the window shows a lone LF.
    r.shown = QStringLiteral("\n");
    if (DossBdD.isEmpty())
        return r;
    const QString folder = QDir(DossBdD).filePath(cards::kSsDossSettings);
    if (!QFileInfo(folder).isDir())
        return r;
    const QString file = QDir(folder).filePath(kFichNotes);
    if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
        return r;
    // Set before the read, so an unreadable file still counts as found.
    r.found = true;
    QByteArray bytes;
    const cards::RawFile raw = cards::ReadTextBytes(file, bytes);
    if (!raw.ok || raw.hadNul) {
        r.unreadable = true;
        return r;
    }
    r.AncTexte = QString::fromUtf8(bytes);
    QString text = r.AncTexte;
    // Trailing LFs become exactly one: "a\n\n\n" shows as "a\n", while AncTexte keeps them all.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    r.shown = text + QLatin1Char('\n');
    return r;
}

QString NotesText(const QString& AreaText)
{
    QString t = Fncts::NormalizeLineEnds(AreaText);
    // A text area hands its paragraphs over with these separators.
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    t.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return t;
}

bool NotesChanged(const QString& AreaText, const QString& Shown, const QString& AncTexte)
{
    const QString text = NotesText(AreaText);
    // Both must differ: a file "a\n\n" shows "a\n", and a window left at "a\n" equals what it
    // showed, so nothing is written.
    return text.compare(NotesText(Shown), Qt::CaseSensitive) != 0 && text.compare(AncTexte, Qt::CaseSensitive) != 0;
}

bool SauvNotes(const QString& DossBdD, const QString& AreaText, QString* Cause)
{
    return SauvTexteSettings(DossBdD, kFichNotes, NotesText(AreaText), Cause);
}

} // namespace agenda
