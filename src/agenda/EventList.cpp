/*
 * Turns the event store and the cards' birth dates into the events window's list. BuildRows makes
 * one row per stored event, one Today row and, when asked, one row per person with a valid birth
 * date, then sorts them by day. RowTexts turns each row into its six column texts, and
 * FaireListeEvnts runs both. The other functions give the marks, sort keys, the Today row, a
 * scroll position, which rows count as past, and row numbers after a deletion.
 */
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
// Example: "\tA\t\tB" gives "", "A", "", "B"; an empty string gives one empty field. The views
// point into s, so s must outlive out.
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
    // A k out of range gives an empty view instead of failing.
    return k >= 1 && k <= f.size() ? f.at(k - 1) : QStringView();
}

} // namespace

QString EventSymbol(bool important, bool linked)
{
    if (linked)
        return important ? kMarkLinkedImportant : kMarkLinked;
    return important ? kMarkImportant : kMarkNormal;
}

// Toggles importance and keeps the link; any other mark gives an empty string.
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
    // Invalid dates give an empty key, and years outside 0–9999 give the ISO text. Other dates
    // become a four-digit year, two-digit month and two-digit day, so the keys sort as text in
    // date order.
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
    // Moves one year back when this year's birthday is more than kDemiAnneeSec seconds after
    // Today, and one year forward when it is that far before.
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
    // Example: "Léa", "Roux", no function and establishment "Cafe" give "Léa Roux (Cafe)"; with
    // neither name only the bracket is left.
    const QString bracket = Fnct.isEmpty() ? QLatin1Char('(') + Ets + QLatin1Char(')')
                                           : QLatin1Char('(') + Fnct + QLatin1Char(' ') + Ets + QLatin1Char(')');
    return name.isEmpty() ? bracket : name + QLatin1Char(' ') + bracket;
}

namespace {

// The number at the start of a date id field: its digits, or ValTrunc for
// anything that is not plain digits.
qint64 dateIdOf(QStringView f)
{
    // Up to nine plain digits are read here, which cannot overflow; empty, longer or other text
    // goes to ValTrunc.
    if (f.isEmpty() || f.size() > 9)
        return cards::ValTrunc(f);
    qint64 v = 0;
    for (QChar c : f) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return cards::ValTrunc(f);
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

} // namespace

void SortByDay(std::vector<EvntRow>& rows)
{
    // The sort is stable, so rows of the same day keep the order they were added in: events by
    // store index, then the Today row, then birthdays.
    std::stable_sort(rows.begin(), rows.end(), [](const EvntRow& a, const EvntRow& b) { return a.day < b.day; });
}

EventsRowsResult BuildRows(const EventStore& S, const cards::CardTable& T, bool Birthdays, const QDate& Today)
{
    EventsRowsResult out;
    // Unequal lengths are reported, and only as many events as the shortest array holds are
    // listed.
    if (!S.lengthsEqual())
        out.errors << QStringLiteral("Error ! Please contact the authors, FaireListeEvnt.") + kEol +
                          QStringLiteral("The TbEvnt should be equal !");
    const qsizetype events = std::min({S.TbEvntChM.size(), S.TbEvntDate.size(), S.TbEvntTxt.size(),
                                       S.TbEvntNoF.size()});
    out.rows.reserve(size_t(events + 1 + (Birthdays ? T.TabDateNaiss.size() : 0)));
    for (qsizetype n = 0; n < events; ++n)
        out.rows.push_back(EventRow(S, qint32(n)));
    out.rows.push_back({RowKind::Today, qint32(Today.toJulianDay()), -1, -1, -1, 0});

    if (Birthdays) {
        const qint32 last = T.FinFiches;
        const qsizetype lastDate = T.TabDateNaiss.size() - 1;
        const QString head = QStringLiteral("Error ! Please contact the authors, FaireListeEvnts") + kEol;
        Fields ids;
        // Cards up to FinFiches that have a date id field; a field shorter than 2 characters holds
        // no person.
        for (qint32 c = 0; c <= last && c < T.CPPersDateId.size(); ++c) {
            const QString& idText = T.CPPersDateId.at(c);
            if (idText.size() < 2)
                continue;
            splitFields(idText, ids);
            // Field 1 is the empty text before the first TAB, so k = 2 is the first person. k is
            // kept as the field index for the name fields.
            for (qsizetype k = 2; k <= ids.size(); ++k) {
                const QStringView idField = ids.at(k - 1);
                if (idField.isEmpty()) {
                    out.errors << head + QStringLiteral("TpTextA is '' !");
                    continue;
                }
                const qint64 id = dateIdOf(idField);
                // Ids outside TabDateNaiss are reported and skipped; a person whose birth date is
                // invalid is skipped without a report.
                if (id < 0 || id > lastDate) {
                    out.errors << head + QStringLiteral("TampNbre = ") + QString::number(id) +
                                      QStringLiteral(" should be ≥ 0 and ≤ ") + QString::number(lastDate);
                    continue;
                }
                const QDateTime& birth = T.TabDateNaiss.at(id);
                if (!birth.isValid())
                    continue;
                const QDate a = Anniversary(birth.date(), Today);
                out.rows.push_back({RowKind::Birthday, qint32(a.toJulianDay()), -1, c, qint32(id), qint32(k)});
            }
        }
    }
    SortByDay(out.rows);
    return out;
}

LignListEvnt RowTexts(const EvntRow& Row, const EventStore& S, const cards::CardTable& T, int NoFormDate)
{
    const QString key = SqlDate(QDate::fromJulianDay(Row.day));
    switch (Row.kind) {
    case RowKind::Today:
        return {kMarkToday, cards::DateHeureToTxt(QDateTime(QDate::fromJulianDay(Row.day), QTime(12, 0)), NoFormDate, 0),
                Localisation::Txt_AujDhui(), QStringLiteral("-1"), QStringLiteral("-1"), key};
    case RowKind::Event: {
        const qint32 n = Row.event;
        // An event index outside the store gives an empty mark, date and text, but keeps the
        // numbers and the sort key.
        if (n < 0 || n >= S.TbEvntChM.size() || n >= S.TbEvntNoF.size())
            return {QString(), QString(), QString(), QString::number(n), QString::number(Row.card), key};
        const qint32 card = S.TbEvntNoF.at(n);
        // An event is shown as linked when its card number is 0 or more.
        return {EventSymbol(S.TbEvntChM.at(n), card >= 0), cards::DateHeureToTxt(S.TbEvntDate.value(n), NoFormDate, 0),
                S.TbEvntTxt.value(n), QString::number(n), QString::number(card), key};
    }
    case RowKind::Birthday:
        break;
    }
    const qint32 c = Row.card;
    const qsizetype k = Row.person;
    Fields prenoms, noms, fncts, ets;
    splitFields(T.CPPersPrenom.value(c), prenoms);
    splitFields(T.CPPersNom.value(c), noms);
    splitFields(T.CPPersFnct.value(c), fncts);
    splitFields(T.CPEtsNom.value(c), ets);
    // The k-th first name, surname and function go with the card's first establishment, which is
    // field 2.
    const QString text = BirthdayText(field(prenoms, k).toString(), field(noms, k).toString(),
                                      field(fncts, k).toString(), field(ets, 2).toString());
    return {kMarkBirthday, cards::DateHeureToTxt(T.TabDateNaiss.value(Row.dateId), NoFormDate, 0), text,
            QStringLiteral("-1"), QString::number(c), key};
}

EventsListResult FaireListeEvnts(const EventStore& S, const cards::CardTable& T, bool Birthdays, const QDate& Today,
                                 int NoFormDate)
{
    const EventsRowsResult built = BuildRows(S, T, Birthdays, Today);
    EventsListResult out;
    out.errors = built.errors;
    out.rows.reserve(qsizetype(built.rows.size()));
    for (const EvntRow& r : built.rows)
        out.rows.append(RowTexts(r, S, T, NoFormDate));
    return out;
}

// Returns the last Today row, or -1 when there is none; a second Today row is reported when errors
// is given.
int TodayRow(const std::vector<EvntRow>& rows, QStringList* errors)
{
    int found = -1;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].kind != RowKind::Today)
            continue;
        if (found >= 0 && errors)
            *errors << QStringLiteral("Error ! Please contact the authors, ScrollAujDhui.") + kEol +
                           QStringLiteral("'☼' is finded more than 1 time !");
        found = int(r);
    }
    return found;
}

// Example: top 50 of last row 200, with a new last row of 100, gives 25; the result is kept within
// 0..newLast.
int ProportionalScroll(int oldTop, int oldLast, int newLast)
{
    if (oldLast <= 0 || newLast < 0)
        return 0; // nothing to keep a proportion of: back to the top
    const double at = double(newLast) * double(oldTop) / double(oldLast);
    return int(std::clamp(at, 0.0, double(newLast)));
}

EvntRow EventRow(const EventStore& S, qint32 n)
{
    // A missing card number reads as -1; person and date id stay -1 and 0 as for every event row.
    return {RowKind::Event, qint32(S.TbEvntDate.value(n).date().toJulianDay()), n, S.TbEvntNoF.value(n, -1), -1, 0};
}

qint32 RowEvent(const LignListEvnt& row) { return qint32(cards::ValTrunc(row[ColNoEvnt])); }
qint32 RowCard(const LignListEvnt& row) { return qint32(cards::ValTrunc(row[ColNoFiche])); }

bool ChosenAsPast(const EvntRow& row, const EventStore& S, qint32 TodayDay, bool IncludeImportant)
{
    // Only stored events dated before TodayDay count; important ones count only with
    // IncludeImportant.
    return row.kind == RowKind::Event && row.event >= 0 && row.day < TodayDay &&
           (IncludeImportant || !S.TbEvntChM.value(row.event));
}

void RenumberRows(std::vector<EvntRow>& rows, qint32 n)
{
    // After event n leaves the store, indexes above n move down by one; a row for n itself is not
    // changed.
    for (EvntRow& r : rows)
        if (r.kind == RowKind::Event && r.event > n)
            --r.event;
}

} // namespace agenda
