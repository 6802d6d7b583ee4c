#include "EventList.h"

#include "cards/CardTable.h"
#include "cards/DateText.h"
#include "core/Localisation.h"
#include "platform/Services.h"

#include <QVarLengthArray>

#include <algorithm>

namespace agenda {

namespace {

const QString kEol = platform::platformEol();

// The TAB-separated fields of a multi-value card field; field 1 is the empty
// text before the leading TAB, so person k is field k + 1.
using Fields = QVarLengthArray<QStringView, 8>;
void splitFields(const QString& s, Fields& out)
{
    out.clear();
    const QStringView v(s);
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = v.indexOf(QLatin1Char('\t'), from);
        if (at < 0) {
            out.append(v.mid(from));
            return;
        }
        out.append(v.mid(from, at - from));
        from = at + 1;
    }
}

QStringView field(const Fields& f, qsizetype k) // 1-based
{
    return k >= 1 && k <= f.size() ? f.at(k - 1) : QStringView();
}

} // namespace

QString EventSymbol(bool important, bool linked)
{
    if (linked)
        return important ? kMarkLinkedImportant : kMarkLinked;
    return important ? kMarkImportant : kMarkNormal;
}

QString SwapMark(const QString& mark)
{
    if (mark == kMarkNormal)
        return kMarkImportant;
    if (mark == kMarkImportant)
        return kMarkNormal;
    if (mark == kMarkLinked)
        return kMarkLinkedImportant;
    if (mark == kMarkLinkedImportant)
        return kMarkLinked;
    return QString();
}

bool MarkIsImportant(const QString& mark)
{
    return mark == kMarkImportant || mark == kMarkLinkedImportant;
}

QString SqlDate(const QDate& d)
{
    if (!d.isValid() || d.year() < 0 || d.year() > 9999)
        return d.isValid() ? d.toString(Qt::ISODate) : QString();
    // Built by hand: a list of many birthdays makes one per row.
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    const char16_t text[10] = {char16_t(u'0' + y / 1000),     char16_t(u'0' + y / 100 % 10),
                               char16_t(u'0' + y / 10 % 10),  char16_t(u'0' + y % 10),
                               u'-',                          char16_t(u'0' + m / 10),
                               char16_t(u'0' + m % 10),       u'-',
                               char16_t(u'0' + day / 10),     char16_t(u'0' + day % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

QDate Anniversary(const QDate& Birth, const QDate& Today)
{
    if (!Birth.isValid() || !Today.isValid())
        return QDate();
    // Both days are taken at noon, as every stored date is: whole days apart.
    const int years = Today.year() - Birth.year();
    QDate a = Birth.addYears(years);
    const qint64 secs = (a.toJulianDay() - Today.toJulianDay()) * 86400;
    if (secs > kDemiAnneeSec)
        a = Birth.addYears(years - 1);
    else if (-secs > kDemiAnneeSec)
        a = Birth.addYears(years + 1);
    return a;
}

QString BirthdayText(const QString& Prenom, const QString& Nom, const QString& Fnct, const QString& Ets)
{
    QString name;
    if (!Prenom.isEmpty() && !Nom.isEmpty())
        name = Prenom + QLatin1Char(' ') + Nom;
    else
        name = Prenom.isEmpty() ? Nom : Prenom;
    const QString bracket = Fnct.isEmpty() ? QLatin1Char('(') + Ets + QLatin1Char(')')
                                           : QLatin1Char('(') + Fnct + QLatin1Char(' ') + Ets + QLatin1Char(')');
    return name.isEmpty() ? bracket : name + QLatin1Char(' ') + bracket;
}

namespace {
// Rows put in the order of their day numbers, equal days keeping their order.
// Indexes are sorted, not the rows: each row is moved once.
void sortByDays(QList<LignListEvnt>& rows, const std::vector<qint64>& days)
{
    std::vector<qsizetype> order(size_t(rows.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = qsizetype(i);
    std::stable_sort(order.begin(), order.end(), [&days](qsizetype a, qsizetype b) { return days[a] < days[b]; });
    QList<LignListEvnt> sorted;
    sorted.reserve(rows.size());
    for (qsizetype i : order)
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}
} // namespace

void SortRows(QList<LignListEvnt>& rows)
{
    std::vector<qint64> days;
    days.reserve(size_t(rows.size()));
    for (const LignListEvnt& r : rows)
        days.push_back(QDate::fromString(r[ColCle], Qt::ISODate).toJulianDay());
    sortByDays(rows, days);
}

EventsListResult FaireListeEvnts(const EventStore& S, const cards::CardTable& T, bool Birthdays, const QDate& Today,
                                 int NoFormDate)
{
    EventsListResult out;
    if (!S.lengthsEqual())
        out.errors << QStringLiteral("Error ! Please contact the authors, FaireListeEvnt.") + kEol +
                          QStringLiteral("The TbEvnt should be equal !");
    const qsizetype events = std::min({S.TbEvntChM.size(), S.TbEvntDate.size(), S.TbEvntTxt.size(),
                                       S.TbEvntNoF.size()});
    std::vector<qint64> days; // the sort key of each row, as a day number
    const qsizetype expected = events + 1 + (Birthdays ? T.TabDateNaiss.size() : 0);
    out.rows.reserve(expected);
    days.reserve(size_t(expected));
    for (qsizetype n = 0; n < events; ++n) {
        const QDateTime& d = S.TbEvntDate.at(n);
        const qint32 card = S.TbEvntNoF.at(n);
        out.rows.append({EventSymbol(S.TbEvntChM.at(n), card >= 0), cards::DateHeureToTxt(d, NoFormDate, 0),
                         S.TbEvntTxt.at(n), QString::number(n), QString::number(card), SqlDate(d.date())});
        days.push_back(d.date().toJulianDay());
    }
    const QDateTime todayNoon(Today, QTime(12, 0));
    out.rows.append({kMarkToday, cards::DateHeureToTxt(todayNoon, NoFormDate, 0), Localisation::Txt_AujDhui(),
                     QStringLiteral("-1"), QStringLiteral("-1"), SqlDate(Today)});
    days.push_back(Today.toJulianDay());

    if (Birthdays) {
        const qint32 last = T.FinFiches;
        const qsizetype lastDate = T.TabDateNaiss.size() - 1;
        const QString head = QStringLiteral("Error ! Please contact the authors, FaireListeEvnts") + kEol;
        Fields ids, prenoms, noms, fncts, ets;
        for (qint32 c = 0; c <= last && c < T.CPPersDateId.size(); ++c) {
            const QString& idText = T.CPPersDateId.at(c);
            if (idText.isEmpty())
                continue;
            splitFields(idText, ids);
            if (ids.size() < 2)
                continue;
            bool namesSplit = false;
            for (qsizetype k = 2; k <= ids.size(); ++k) {
                const QStringView idField = ids.at(k - 1);
                if (idField.isEmpty()) {
                    out.errors << head + QStringLiteral("TpTextA is '' !");
                    continue;
                }
                const qint64 id = cards::ValTrunc(idField);
                if (id < 0 || id > lastDate) {
                    out.errors << head + QStringLiteral("TampNbre = ") + QString::number(id) +
                                      QStringLiteral(" should be ≥ 0 and ≤ ") + QString::number(lastDate);
                    continue;
                }
                const QDateTime& birth = T.TabDateNaiss.at(id);
                if (!birth.isValid())
                    continue;
                if (!namesSplit) {
                    splitFields(T.CPPersPrenom.value(c), prenoms);
                    splitFields(T.CPPersNom.value(c), noms);
                    splitFields(T.CPPersFnct.value(c), fncts);
                    splitFields(T.CPEtsNom.value(c), ets);
                    namesSplit = true;
                }
                const QString text = BirthdayText(field(prenoms, k).toString(), field(noms, k).toString(),
                                                  field(fncts, k).toString(), field(ets, 2).toString());
                const QDate anniversary = Anniversary(birth.date(), Today);
                out.rows.append({kMarkBirthday, cards::DateHeureToTxt(birth, NoFormDate, 0), text,
                                 QStringLiteral("-1"), QString::number(c), SqlDate(anniversary)});
                days.push_back(anniversary.toJulianDay());
            }
        }
    }
    sortByDays(out.rows, days);
    return out;
}

int TodayRow(const QList<LignListEvnt>& rows, QString* key, QStringList* errors)
{
    int found = -1;
    QString k;
    for (int r = 0; r < rows.size(); ++r) {
        if (rows.at(r)[ColMark] != kMarkToday)
            continue;
        if (found >= 0 && errors)
            *errors << QStringLiteral("Error ! Please contact the authors, ScrollAujDhui.") + kEol +
                           QStringLiteral("'☼' is finded more than 1 time !");
        found = r;
        k = rows.at(r)[ColCle];
    }
    if (key)
        *key = k;
    return found;
}

int ProportionalScroll(int oldTop, int oldLast, int newLast)
{
    if (oldLast <= 0 || newLast < 0)
        return 0; // nothing to keep a proportion of: back to the top
    const double at = double(newLast) * double(oldTop) / double(oldLast);
    return int(std::clamp(at, 0.0, double(newLast)));
}

LignListEvnt NewEventRow(const EventStore& S, qint32 n, const cards::CardTable& T, int NoFormDate)
{
    const QDateTime d = S.TbEvntDate.value(n);
    const qint32 card = S.TbEvntNoF.value(n, -1);
    const QString text = card >= 0 ? T.CP_NomFich.value(card) + QLatin1Char(' ') : QString();
    return {kMarkNew, cards::DateHeureToTxt(d, NoFormDate, 0), text, QString::number(n), QString::number(card),
            SqlDate(d.date())};
}

qint32 RowEvent(const LignListEvnt& row) { return qint32(cards::ValTrunc(row[ColNoEvnt])); }
qint32 RowCard(const LignListEvnt& row) { return qint32(cards::ValTrunc(row[ColNoFiche])); }

bool ChosenAsPast(const LignListEvnt& row, const QString& TodayKey, bool IncludeImportant)
{
    return RowEvent(row) != -1 && row[ColCle] < TodayKey && (IncludeImportant || !MarkIsImportant(row[ColMark]));
}

void RenumberRows(QList<LignListEvnt>& rows, qint32 n)
{
    for (LignListEvnt& r : rows) {
        const qint32 e = RowEvent(r);
        if (e > n)
            r[ColNoEvnt] = QString::number(e - 1);
    }
}

DeleteOutcome RunDelete(QList<LignListEvnt>& rows, QList<bool>& selected, EventStore& S, const DeleteRun& run)
{
    DeleteOutcome out;
    const bool pastMode = !run.todayKey.isEmpty();
    while (selected.size() < rows.size())
        selected.append(false);
    int answer = 2;
    int toSelect = -2;
    bool soundDone = false;
    for (int n = int(rows.size()) - 1; n >= 0; --n) {
        const LignListEvnt row = rows.at(n);
        const qint32 e = RowEvent(row);
        bool chosen;
        if (pastMode) {
            selected[n] = false;
            chosen = ChosenAsPast(row, run.todayKey, run.includeImportant);
        } else {
            chosen = selected.at(n);
        }
        if (!chosen)
            continue;
        if (toSelect == -2)
            toSelect = -1;
        if (e == -1) {
            if (run.beep)
                run.beep();
            continue;
        }
        if (answer == 1 || answer == 2)
            answer = run.ask ? run.ask(row) : 0;
        if (answer != 1 && answer != 3)
            continue;
        rows.removeAt(n);
        selected.removeAt(n);
        S.SuppEvnt(e);
        RenumberRows(rows, e);
        if (!soundDone && run.playDeleted)
            run.playDeleted();
        soundDone = answer == 3;
        out.deleted = true;
        toSelect = toSelect == -1 ? n : toSelect - 1;
    }
    if (toSelect == -2) {
        out.nothingChosen = true;
        return out;
    }
    const int pick = std::min(toSelect, int(rows.size()) - 1);
    out.selectRow = pick >= 0 ? pick : -1;
    if (out.selectRow >= 0)
        selected[out.selectRow] = true;
    return out;
}

} // namespace agenda
