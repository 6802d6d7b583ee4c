/*
 * Reads the agenda's events file into four parallel per-event arrays and two private lists that
 * keep what could not be parsed, and writes the store back only when its text changed. LireEvnts
 * finds the file in the database's settings folder and hands its UTF-8 text to LireTexte, which
 * appends one event per non-blank line and records the rebuilt text as the reference. TexteFichier
 * rebuilds that text from the store, and changed and SauvEvnts compare it with the reference.
 * SauvEvnts never writes over a file that failed to read. The methods that add or remove events
 * touch all six lists, so they stay aligned by index.
 */
#include "EventStore.h"

#include "agenda/SettingsTexts.h"
#include "cards/CardTable.h"
#include "cards/TextFiles.h"
#include "core/DialogBox.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"
#include "core/TextCleaning.h"
#include "platform/CoopThread.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTimeZone>

namespace agenda {

namespace {

// Digits only, exactly n of them.
bool digits(QStringView s, qsizetype n)
{
    // The length is checked first, so a field that is too short or too long fails at once; only
    // ASCII 0 to 9 pass, so digits of other scripts are refused.
    if (s.size() != n)
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Returns field n, counted from 0, by skipping n separators from the start; a line with fewer
// separators gives an empty string. For "a \t b \t c", n = 1 gives "b" and n = 3 gives "".
QString nthField(const QString& line, int n)
{
    // Fields are separated by " \t "; parts after the fourth are ignored.
    qsizetype from = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype at = line.indexOf(kSepEvnt, from);
        if (at < 0)
            return QString();
        from = at + kSepEvnt.size();
    }
    const qsizetype end = line.indexOf(kSepEvnt, from);
    return line.mid(from, end < 0 ? -1 : end - from);
}

bool blankLine(const QString& line)
{
    for (QChar c : line)
        if (!c.isSpace())
            return false;
    return true;
}

} // namespace

QDateTime NoonOf(const QDateTime& D)
{
    if (!D.isValid())
        return QDateTime();
    // A date bound to a time zone keeps that zone; any other keeps its time spec, and Qt uses the
    // offset passed along only for an offset-from-UTC date.
    if (D.timeSpec() == Qt::TimeZone)
        return QDateTime(D.date(), QTime(12, 0), D.timeZone());
    return QDateTime(D.date(), QTime(12, 0), D.timeSpec(), D.offsetFromUtc());
}

QString SqlDateTime(const QDateTime& D)
{
    return D.isValid() ? D.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QDateTime ReadSqlDate(const QString& Text)
{
    const QStringView t(Text);
    // The shape is checked one character at a time before any number is taken, so a sign, a blank
    // or a letter inside a field makes the date unreadable instead of passing through toInt.
    if (t.size() < 10 || !digits(t.mid(0, 4), 4) || t.at(4) != QLatin1Char('-') || !digits(t.mid(5, 2), 2) ||
        t.at(7) != QLatin1Char('-') || !digits(t.mid(8, 2), 2))
        return QDateTime();
    const QDate day(t.mid(0, 4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
    if (!day.isValid())
        return QDateTime();
    // A date without a time of day reads as noon.
    QTime time(12, 0);
    if (t.size() > 10) {
        const QStringView rest = t.mid(10);
        // Anything after the day must start with a blank; the exact lengths 5 and 8 below then
        // refuse any further trailing text.
        if (rest.at(0) != QLatin1Char(' '))
            return QDateTime();
        const QStringView hms = rest.mid(1);
        if (hms.size() == 5 && digits(hms.mid(0, 2), 2) && hms.at(2) == QLatin1Char(':') && digits(hms.mid(3, 2), 2))
            time = QTime(hms.mid(0, 2).toInt(), hms.mid(3, 2).toInt());
        else if (hms.size() == 8 && digits(hms.mid(0, 2), 2) && hms.at(2) == QLatin1Char(':') &&
                 digits(hms.mid(3, 2), 2) && hms.at(5) == QLatin1Char(':') && digits(hms.mid(6, 2), 2))
            time = QTime(hms.mid(0, 2).toInt(), hms.mid(3, 2).toInt(), hms.mid(6, 2).toInt());
        else
            return QDateTime();
        // A time such as 24:00 or 12:60 passes the digit checks but gives an invalid QTime.
        if (!time.isValid())
            return QDateTime();
    }
    return QDateTime(day, time);
}

bool EventStore::lengthsEqual() const
{
    const qsizetype n = TbEvntChM.size();
    return TbEvntDate.size() == n && TbEvntTxt.size() == n && TbEvntNoF.size() == n;
}

void EventStore::clear()
{
    TbEvntChM.clear();
    TbEvntDate.clear();
    TbEvntTxt.clear();
    TbEvntNoF.clear();
    // The reference goes too, so an empty store after clear equals its empty reference and is not
    // written.
    m_dateAsRead.clear();
    m_cardAsRead.clear();
    m_ancTexte.clear();
    m_fileUnreadable = false;
}

EventsReadReport EventStore::LireEvnts(const QString& DossBdD, const cards::CardTable& T, const QDateTime& Now)
{
    // Whatever an earlier database held, this one starts from its own file:
    // a database without one must not be given the other's at the next save.
    m_ancTexte.clear();
    m_fileUnreadable = false;
    EventsReadReport none;
    if (DossBdD.isEmpty())
        return none;
    const QString folder = QDir(DossBdD).filePath(cards::kSsDossSettings);
    if (!QFileInfo(folder).isDir())
        return none;
    const QString file = QDir(folder).filePath(kFichEvnts);
    // A link whose target is missing still counts as present, so it goes to the read instead of
    // being taken as no file.
    if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
        return none;
    QByteArray bytes;
    const cards::RawFile raw = cards::ReadTextBytes(file, bytes);
    if (!raw.ok || raw.hadNul) {
        // Its events are not known: writing the store over it would lose them.
        m_fileUnreadable = true;
        EventsReadReport r;
        r.fileFound = true;
        r.unreadable = true;
        return r;
    }
    EventsReadReport r = LireTexte(QString::fromUtf8(bytes), T, Now);
    r.fileFound = true;
    return r;
}

EventsReadReport EventStore::LireTexte(const QString& Text, const cards::CardTable& T, const QDateTime& Now)
{
    EventsReadReport r;
    // Card names are looked up once; the first card of a name wins.
    QHash<QString, qint32> cardOf;
    cardOf.reserve(T.CP_NomFich.size());
    // Cards are inserted from the highest number down, so when two cards share a name the lower
    // number overwrites: cards 2 and 5 both named "X" give "X" → 2. Numbers past FinFiches or past
    // the name list are not looked at.
    for (qint32 c = qint32(std::min<qsizetype>(T.FinFiches, T.CP_NomFich.size() - 1)); c >= 0; --c)
        cardOf.insert(T.CP_NomFich.at(c), c);

    const QDateTime today = NoonOf(Now);
    const QStringList lines = Fncts::NormalizeLineEnds(Text).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (blankLine(line))
            continue;
        // An editor that strips trailing blanks leaves the last separator as
        // " \t": that TAB ends the text (or the card name), it is not part of it.
        if (line.endsWith(QLatin1Char('\t')))
            while (line.endsWith(QLatin1Char('\t')) || line.endsWith(QLatin1Char(' ')))
                line.chop(1);
        // After the trim above, "- \t D \t text \t" is "- \t D \t text", so the text reads "text"
        // and the card field is empty; untrimmed, the text would keep " \t", as no full separator
        // follows it.
        const QString f1 = nthField(line, 0);
        const QString f2 = nthField(line, 1);
        const QString f3 = nthField(line, 2);
        const QString f4 = nthField(line, 3);
        // Any first field other than exactly "+" reads as not important.
        TbEvntChM.append(f1 == QLatin1String("+"));
        const QDateTime d = ReadSqlDate(f2);
        if (d.isValid()) {
            TbEvntDate.append(NoonOf(d));
            m_dateAsRead.append(QString());
        } else {
            TbEvntDate.append(today);
            m_dateAsRead.append(f2.isEmpty() ? QStringLiteral(" ") : f2); // " ": an empty date is kept empty too
            r.badDates.append(line);
        }
        TbEvntTxt.append(f3);
        // An empty card field is simply no link and is not reported as lost.
        const auto it = f4.isEmpty() ? cardOf.constEnd() : cardOf.constFind(f4);
        if (it != cardOf.constEnd()) {
            TbEvntNoF.append(it.value());
            m_cardAsRead.append(QString());
        } else {
            TbEvntNoF.append(-1);
            // The unmatched name is kept so that TexteFichier writes it back into its line.
            m_cardAsRead.append(f4);
            if (!f4.isEmpty())
                r.lostCards.append(f4);
        }
        platform::CoopThread::yield();
    }
    // What was read is the reference: an unchanged store is never rewritten,
    // whatever the file's own line ends, times of day or blank lines.
    m_ancTexte = TexteFichier(T);
    return r;
}

// One LF-ended line per event in store order; a linked card is written by its current name in T,
// so a change of that name alone makes the store count as changed.
QString EventStore::TexteFichier(const cards::CardTable& T) const
{
    QString text;
    const qsizetype n = count();
    for (qsizetype i = 0; i < n; ++i) {
        text += TbEvntChM.at(i) ? QLatin1Char('+') : QLatin1Char('-');
        text += kSepEvnt;
        // value() gives "" past the list's end, and "" means the date is formatted from
        // TbEvntDate; " " stands for a date field read empty, which goes back empty.
        const QString asRead = m_dateAsRead.value(i);
        if (!asRead.isEmpty())
            text += asRead == QLatin1String(" ") ? QString() : asRead;
        else
            text += SqlDateTime(TbEvntDate.value(i));
        text += kSepEvnt;
        text += TbEvntTxt.value(i);
        text += kSepEvnt;
        const qint32 card = TbEvntNoF.value(i, -1);
        // A card number outside the table writes an empty field; -1 writes the name read that
        // matched no card, "" for an event that never had one.
        if (card >= 0 && card <= T.FinFiches && card < T.CP_NomFich.size())
            text += T.CP_NomFich.at(card);
        else if (card < 0)
            text += m_cardAsRead.value(i);
        text += QLatin1Char('\n');
    }
    return text;
}

bool EventStore::changed(const cards::CardTable& T) const
{
    return TexteFichier(T).compare(m_ancTexte, Qt::CaseSensitive) != 0;
}

EventStore::SaveResult EventStore::SauvEvnts(const QString& DossBdD, const cards::CardTable& T, QString* Cause)
{
    const QString text = TexteFichier(T);
    // Checked before the unreadable flag, so a store left untouched after a failed read gives
    // Unchanged with no box.
    if (text.compare(m_ancTexte, Qt::CaseSensitive) == 0)
        return SaveResult::Unchanged;
    if (m_fileUnreadable) {
        Fncts::BeepNbT(3);
        Fncts::MyDialogBox(QStringLiteral("Le fichier des événements n'a pas pu être lu au chargement : il n'est pas "
                                          "remplacé, vos modifications des événements ne sont pas enregistrées."),
                           QDir(QDir(DossBdD).filePath(cards::kSsDossSettings)).filePath(kFichEvnts),
                           Localisation::Btn_Ok(), QString(), QString(), 1, nullptr, true);
        return SaveResult::Refused;
    }
    if (!SauvTexteSettings(DossBdD, kFichEvnts, text, Cause))
        return SaveResult::Failed;
    // The reference moves only after a successful write, so after a failure changed() stays true.
    m_ancTexte = text;
    return SaveResult::Written;
}

bool SaveEventsBeforeLeaving(EventStore& Store, const QString& DossBdD, const cards::CardTable& T, QWidget* Parent)
{
    QString cause;
    // Unchanged, Written and Refused all let the caller go on; only a failed write asks the user.
    if (Store.SauvEvnts(DossBdD, T, &cause) != EventStore::SaveResult::Failed)
        return true;
    return !BackToUnsavedText(Parent, QStringLiteral("Les événements n'ont pas pu être enregistrés."), cause);
}

qint32 EventStore::AjoutEvnt(const QDateTime& Day, qint32 Card)
{
    // The two private lists get empty entries, so the new event's date and card are written from
    // the arrays.
    TbEvntChM.append(false);
    TbEvntDate.append(NoonOf(Day));
    TbEvntTxt.append(QString());
    TbEvntNoF.append(Card);
    m_dateAsRead.append(QString());
    m_cardAsRead.append(QString());
    return qint32(count() - 1);
}

void EventStore::SetImportant(qint32 n, bool important)
{
    if (valid(n))
        TbEvntChM[n] = important;
}

QString EventStore::CleanTexte(const QString& Text)
{
    return Fncts::PurgeTexte(Text, kMaxTxtEvnt, QStringLiteral("\t"), QString(), false, true);
}

QString EventStore::SetTexte(qint32 n, const QString& Text)
{
    const QString clean = CleanTexte(Text);
    if (n >= 0 && n < TbEvntTxt.size())
        TbEvntTxt[n] = clean;
    return clean;
}

void EventStore::SetDate(qint32 n, const QDateTime& Day)
{
    if (!valid(n) || !Day.isValid() || n >= TbEvntDate.size())
        return;
    TbEvntDate[n] = NoonOf(Day);
    // Clearing the read text makes the new date be written formatted instead of the unreadable
    // field.
    if (n < m_dateAsRead.size())
        m_dateAsRead[n].clear();
}

void EventStore::SuppEvnt(qint32 n)
{
    // Each list drops element n only when it has one, so an out-of-range n changes nothing.
    auto drop = [n](auto& list) {
        if (n >= 0 && n < list.size())
            list.removeAt(n);
    };
    drop(TbEvntChM);
    drop(TbEvntDate);
    drop(TbEvntTxt);
    drop(TbEvntNoF);
    drop(m_dateAsRead);
    drop(m_cardAsRead);
}

int EventStore::SuppFiche(qint32 Card)
{
    int gone = 0;
    // Walked from the end so that removing an event does not shift those still to be checked.
    for (qint32 i = qint32(TbEvntNoF.size()) - 1; i >= 0; --i) {
        if (TbEvntNoF.at(i) == Card) {
            SuppEvnt(i);
            ++gone;
        }
    }
    // Removing card 3 keeps link 2, turns link 5 into 4 and leaves -1 alone.
    for (qint32& c : TbEvntNoF)
        if (c > Card)
            --c;
    return gone;
}

QString ReadReportText(const EventsReadReport& r)
{
    // An unreadable file is told alone; lost card names are never part of this message.
    if (r.unreadable)
        return QStringLiteral("Le fichier des événements n'a pas pu être lu. Il ne sera pas modifié : les événements "
                              "ajoutés ou changés ne seront pas enregistrés.");
    if (r.badDates.isEmpty())
        return QString();
    // 25 bad lines give the first 20 and a "…" line.
    QStringList lines = r.badDates.mid(0, 20);
    if (r.badDates.size() > 20)
        lines << QStringLiteral("…");
    for (QString& l : lines)
        l.replace(QLatin1Char('\t'), QString());
    return QStringLiteral("La date de ces événements n'a pas pu être lue : ils sont placés à la date du jour et leur "
                          "date est gardée telle quelle dans le fichier tant que vous ne la changez pas :\n") +
           lines.join(QLatin1Char('\n'));
}

} // namespace agenda
