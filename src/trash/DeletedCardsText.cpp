/*
 * Builds and searches the text of the deleted-cards window. ListTrash picks the trash files that
 * get a block, and ReadDeletedCards prepends one block per file, so the newest deletion ends up
 * first. DeletedCardsText keeps the text and its block map in step on every prepend and erase, and
 * each change marks the search fold stale. The fold is rebuilt only when find needs it: the text
 * folded to UTF-8, with a note per folded byte of the character it came from.
 */
#include "DeletedCardsText.h"

#include "TrashFiles.h"
#include "TrashNames.h"
#include "cards/TextFiles.h"
#include "core/TextFold.h"
#include "platform/CoopThread.h"
#include "platform/Services.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace trash {

QString DeletedCardsText::Eol() { return platform::platformEol(); }

QString DeletedCardsText::Sep()
{
    // Sep is three of these lines joined by Eol, with no trailing Eol; with an LF line end it is
    // 3×52+2 = 158 characters.
    const QString line(52, QLatin1Char('='));
    return line + Eol() + line + Eol() + line;
}

QString DeletedCardsText::Block(const QString& Name, const QString& CardText)
{
    QString t = CardText;
    // Only LF characters are chopped, so "a\n\n" becomes "a", while in "a\r\n" the "\r" stays.
    while (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return Sep() + Eol() + Name + Eol() + t + Eol();
}

void DeletedCardsText::clear()
{
    // The closing separator always stays at the end, after every block.
    m_text = Sep() + Eol();
    m_blocks.clear();
    m_foldDirty = true;
}

void DeletedCardsText::prepend(const QString& Name, const QString& CardText)
{
    const QString block = Block(Name, CardText);
    m_text.prepend(block);
    // Every existing block moves by the new block's length: a block at 0 moves to 200 when a
    // 200-character block goes in front.
    for (TrashBlock& b : m_blocks)
        b.start += block.size();
    m_blocks.prepend({Name, 0, block.size()});
    m_foldDirty = true;
}

qsizetype DeletedCardsText::nameStart(int i) const
{
    // For a block at 0 with LF line ends, this gives 158 + 1 = 159.
    return m_blocks.at(i).start + Sep().size() + Eol().size();
}

int DeletedCardsText::blockAt(qsizetype Start, qsizetype Length) const
{
    if (Length <= 0)
        return -1;
    for (int i = 0; i < m_blocks.size(); ++i) {
        const TrashBlock& b = m_blocks.at(i);
        // A Start inside a block's separator lies before nameStart, and the closing separator lies
        // past every block's end, so both give -1.
        if (Start >= nameStart(i) && Start < b.start + b.length)
            return i;
    }
    return -1;
}

int DeletedCardsText::blockNamed(const QString& Name) const
{
    for (int i = 0; i < m_blocks.size(); ++i)
        if (m_blocks.at(i).name.compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DeletedCardsText::erase(int i)
{
    if (i < 0 || i >= m_blocks.size())
        return;
    const TrashBlock gone = m_blocks.takeAt(i);
    m_text.remove(gone.start, gone.length);
    // Only the blocks after i shift, by the removed length; those before keep their start.
    for (int k = i; k < m_blocks.size(); ++k)
        m_blocks[k].start -= gone.length;
    m_foldDirty = true;
}

void DeletedCardsText::foldIfNeeded() const
{
    if (!m_foldDirty)
        return;
    m_folded.clear();
    m_origin.clear();
    m_folded.reserve(size_t(m_text.size()));
    m_origin.reserve(size_t(m_text.size()));
    const QChar* p = m_text.constData();
    const qsizetype n = m_text.size();
    for (qsizetype i = 0; i < n;) {
        char32_t cp = p[i].unicode();
        qsizetype step = 1;
        // A surrogate pair folds as one code point and advances two units; a lone surrogate folds
        // on its own.
        if (p[i].isHighSurrogate() && i + 1 < n && p[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(p[i], p[i + 1]);
            step = 2;
        }
        const size_t before = m_folded.size();
        Fncts::AppendFoldedCodePoint(m_folded, cp);
        // Every folded byte records the index of its character's first unit, so m_origin never
        // decreases; the lower_bound in find relies on this.
        m_origin.insert(m_origin.end(), m_folded.size() - before, i);
        i += step;
    }
    m_foldDirty = false;
}

bool DeletedCardsText::find(const QString& Needle, qsizetype From, qsizetype* FoundAt, qsizetype* FoundLength) const
{
    std::string needle;
    Fncts::AppendFoldedUtf8(needle, Needle);
    // A needle that folds to nothing, or a From outside the text, finds nothing.
    if (needle.empty() || From < 0 || From >= m_text.size())
        return false;
    foldIfNeeded();
    // The first folded byte that comes from position From or later.
    const size_t from = size_t(std::lower_bound(m_origin.begin(), m_origin.end(), From) - m_origin.begin());
    // No character at or after From gave a folded byte.
    if (from >= m_folded.size())
        return false;
    const qsizetype at = Fncts::FindFolded(std::string_view(m_folded).substr(from), needle);
    if (at < 0)
        return false;
    const size_t first = from + size_t(at);
    const size_t last = first + needle.size() - 1;
    const qsizetype start = m_origin[first];
    // end is one past the last source unit of the match; a match ending on a high surrogate also
    // takes in the low surrogate after it.
    qsizetype end = m_origin[last] + 1;
    if (end < m_text.size() && m_text.at(end - 1).isHighSurrogate())
        ++end;
    *FoundAt = start;
    *FoundLength = end - start;
    return true;
}

QList<TrashListing> ListTrash(const QString& TrashFolder)
{
    QList<TrashListing> files;
    if (TrashFolder.isEmpty())
        return files;
    const QFileInfoList items =
        QDir(TrashFolder).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::Unsorted);
    QSet<QString> names;
    for (const QFileInfo& fi : items)
        names.insert(fi.fileName());
    // Names are checked against the listing read once, not against the disk.
    const Beside beside{[&names](const QString& n) { return names.contains(n); }, BesideIn(TrashFolder).head};
    for (const QFileInfo& fi : items) {
        platform::CoopThread::yield();
        const QString name = fi.fileName();
        // Links, hidden entries and anything that is not a regular file get no block.
        if (fi.isSymLink() || fi.isHidden() || !fi.isFile())
            continue;
        const TrashFileName read = ReadTrashFileName(name, beside);
        if (!read.valid)
            continue;
        // A revenue file goes back with the card file of its deletion, so only
        // one whose card file is gone gets a block of its own.
        if (read.isRevenue() && CardFileBeside(read, beside))
            continue;
        files.append({name, fi.filePath(), fi.lastModified()});
    }
    // Files are ordered by modification second, and by name descending within the same second.
    // Since ReadDeletedCards prepends each file, the window shows the newest first, and names
    // ascending within one second.
    std::stable_sort(files.begin(), files.end(), [](const TrashListing& a, const TrashListing& b) {
        const qint64 sa = a.modified.toSecsSinceEpoch(), sb = b.modified.toSecsSinceEpoch();
        return sa != sb ? sa < sb : a.name > b.name;
    });
    return files;
}

QString TrashCardText(const QString& Path)
{
    QByteArray buf;
    // When the file cannot be read, the block shows an empty card text under its name.
    if (!cards::ReadTextBytes(Path, buf, false).ok)
        return QString();
    // A NUL would cut the text in the control: the file is not text, and
    // its block shows where.
    QString text = QString::fromUtf8(buf);
    text.replace(QChar(0), QChar(0xFFFD));
    return text;
}

QString TrashBlockText(const QString& Path)
{
    const QFileInfo fi(Path);
    const TrashFileName read = ReadTrashFileName(fi.fileName(), BesideIn(fi.absolutePath()));
    if (!read.isRevenue())
        return TrashCardText(Path);
    return QStringLiteral("Tableau de chiffre d'affaires seul de la fiche “") + read.cardName() +
           QStringLiteral("” :\n") + TrashCardText(Path);
}

DeletedCardsText ReadDeletedCards(const QString& TrashFolder)
{
    DeletedCardsText text;
    // The stray marks go before the listing, so the listing never sees them.
    RemoveStrayMarks(TrashFolder);
    for (const TrashListing& f : ListTrash(TrashFolder)) {
        text.prepend(f.name, TrashBlockText(f.path));
        platform::CoopThread::yield();
    }
    return text;
}

} // namespace trash
