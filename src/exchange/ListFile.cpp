#include "ListFile.h"

#include "cards/CardTable.h"
#include "cards/DateText.h"
#include "core/Localisation.h"
#include "core/TextCleaning.h"
#include "platform/CoopThread.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace exchange {

namespace {

const QChar kTab = QLatin1Char('\t');
const QLatin1String kCrLf("\r\n");

// The number of values of a multi-value field (a TAB before each value).
qsizetype valueCount(const QString& multi)
{
    return multi.isEmpty() ? 0 : multi.count(kTab);
}

// Value k (from 1) of a multi-value field; empty past its last value.
QStringView valueAt(const QString& multi, qsizetype k)
{
    qsizetype start = -1;
    for (qsizetype i = 0; i < k; ++i) {
        start = multi.indexOf(kTab, start + 1);
        if (start < 0)
            return {};
    }
    const qsizetype end = multi.indexOf(kTab, start + 1);
    return QStringView(multi).mid(start + 1, end < 0 ? -1 : end - start - 1);
}

qsizetype takenCount(ListSide side, qsizetype count)
{
    switch (side) {
    case ListSide::All: return count;
    case ListSide::FirstOnly: return 1;
    case ListSide::None: return 0;
    }
    return 0;
}

void appendTitles(QString& out, const QString& titles)
{
    const QStringList t = titles.split(kTab);
    for (int i = 0; i < 7; ++i) {
        out += t.value(i);
        out += kTab;
    }
}

} // namespace

ListSide SideFromAnswer(int answer)
{
    if (answer == 1)
        return ListSide::All;
    if (answer == 3)
        return ListSide::FirstOnly;
    return ListSide::None;
}

QString ListHeader(bool withEts, bool withPers)
{
    QString h;
    if (withEts)
        appendTitles(h, Localisation::ListEts_TitreCol());
    if (withPers)
        appendTitles(h, Localisation::ListPers_TitreCol());
    h += Localisation::Btn_SiteWeb();
    return h;
}

void AppendCardLines(QString& out, const cards::CardTable& T, qint32 n, ListSide ets, ListSide pers,
                     const BadDateReport& badDate)
{
    const qsizetype nE = valueCount(T.CPEtsNom.value(n));
    const qsizetype nP = valueCount(T.CPPersFnct.value(n));
    const qsizetype E = takenCount(ets, nE);
    const qsizetype P = takenCount(pers, nP);
    const qsizetype lines = std::max(E, P);
    const QString* etsFields[7] = {&T.CPEtsNom[n],   &T.CPEtsRue[n],  &T.CPEtsRuZip[n], &T.CPEtsCodePost[n],
                                   &T.CPEtsVille[n], &T.CPEtsPays[n], &T.CPEtsGps[n]};
    const QString* persFields[6] = {&T.CPPersFnct[n], &T.CPPersPrenom[n], &T.CPPersNom[n],
                                    &T.CPPersTel[n],  &T.CPPersPort[n],   &T.CPPersEmail[n]};
    for (qsizetype k = 1; k <= lines; ++k) {
        if (ets != ListSide::None) {
            if (k <= E) {
                for (const QString* f : etsFields) {
                    out += valueAt(*f, k);
                    out += kTab;
                }
            } else {
                out += QString(7, kTab);
            }
        }
        if (pers != ListSide::None) {
            if (k <= P) {
                for (const QString* f : persFields) {
                    out += valueAt(*f, k);
                    out += kTab;
                }
                // A card without persons still gives a first-person line: its
                // date is empty rather than some other person's.
                if (k <= nP) {
                    const qint64 idx = cards::ValTrunc(valueAt(T.CPPersDateId[n], k));
                    if (idx < 0 || idx >= T.TabDateNaiss.size()) {
                        if (badDate)
                            badDate(T.TabDateNaiss.size() - 1, idx);
                    } else {
                        out += cards::DateHeureToTxt(T.TabDateNaiss.at(idx), 2, 0);
                    }
                }
                out += kTab;
            } else {
                out += QString(7, kTab);
            }
        }
        if (k == 1)
            out += T.CP_SiteWeb.value(n);
        out += kCrLf;
        platform::CoopThread::yield();
    }
}

QString BuildListText(const cards::CardTable& T, const QList<qint32>& cards, ListSide ets, ListSide pers,
                      const BadDateReport& badDate)
{
    if (ets == ListSide::None && pers == ListSide::None)
        return {};
    QString body;
    for (const qint32 n : cards) {
        if (n < 0 || n > T.FinFiches)
            continue;
        AppendCardLines(body, T, n, ets, pers, badDate);
    }
    if (body.isEmpty())
        return {};
    return ListHeader(ets != ListSide::None, pers != ListSide::None) + kCrLf + body;
}

// ---- Reading ---------------------------------------------------------------------

bool IsBlankListLine(QStringView line)
{
    for (const QChar c : line)
        if (c != kTab && c != QLatin1Char(' '))
            return false;
    return true;
}

QStringList KeptListLines(const QString& text)
{
    QStringList kept;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start <= size) {
        qsizetype end = start;
        while (end < size && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
            ++end;
        const QStringView line = QStringView(text).mid(start, end - start);
        if (!IsBlankListLine(line))
            kept.append(line.toString());
        if (end >= size)
            break;
        start = end + 1;
        if (text.at(end) == QLatin1Char('\r') && start < size && text.at(start) == QLatin1Char('\n'))
            ++start;
        platform::CoopThread::yield();
    }
    return kept;
}

int ListFieldCount(QStringView line)
{
    return int(std::min<qsizetype>(line.count(kTab), 1 << 30)) + 1;
}

QStringList ListFields(const QString& line)
{
    QStringList f = line.split(kTab);
    if (f.size() > kListColumns)
        f.resize(kListColumns);
    while (f.size() < kListColumns)
        f.append(QString());
    return f;
}

QStringView ListField(QStringView line, int k)
{
    qsizetype from = 0;
    for (int i = 0; i < k; ++i) {
        from = line.indexOf(kTab, from);
        if (from < 0)
            return {};
        ++from;
    }
    const qsizetype end = line.indexOf(kTab, from);
    return end < 0 ? line.mid(from) : line.mid(from, end - from);
}

ListRead ReadListFile(const QString& path, const std::function<void()>& yield)
{
    ListRead r;
    // A pipe or a device bearing the name is not opened for a blocking read.
    if (!QFileInfo(path).isFile())
        return r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    // Small blocks: each one decoded is a stretch the worker runs without a yield.
    constexpr qint64 kBlock = 1 << 16;
    // The bytes read and not yet decoded: the end of a line still unfinished
    // at the last block's end, then the new block after it. Only the new
    // block is searched for a line end (what came before holds none), and it
    // is appended, never the carried part copied in front of it, so that a
    // file without a line end costs no more than any other.
    QByteArray pending;
    bool first = true;
    for (;;) {
        const qsizetype carried = pending.size();
        pending.resize(carried + kBlock);
        const qint64 got = f.read(pending.data() + carried, kBlock);
        if (got < 0)
            return r;
        pending.truncate(carried + got);
        const bool atEnd = got == 0;
        QByteArray block;
        if (atEnd) {
            block = std::move(pending);
            pending = QByteArray();
        } else {
            // Old spreadsheets end their lines with a lone CR: a block ends at
            // either. A CR LF pair split here only adds an empty line, which
            // the reader skips like every blank one.
            const QByteArrayView fresh = QByteArrayView(pending).sliced(carried);
            r.scanned += fresh.size();
            const qsizetype cut = std::max(fresh.lastIndexOf('\n'), fresh.lastIndexOf('\r'));
            if (cut < 0) {
                yield();
                continue;
            }
            block = pending.left(carried + cut + 1);
            pending.remove(0, carried + cut + 1);
        }
        if (block.contains('\0'))
            r.hadNul = true;
        bool dropped = false;
        r.scanned += block.size();
        QString text = Fncts::DecodeUtf8Clean(block, &dropped);
        if (!first && block.startsWith("\xEF\xBB\xBF"))
            text.prepend(QChar(0xFEFF)); // only the file's own mark is no part of the text
        first = false;
        r.hadInvalid = r.hadInvalid || dropped;
        r.lines += KeptListLines(text);
        yield();
        if (atEnd)
            break;
    }
    r.ok = true;
    return r;
}

} // namespace exchange
