#include "editor/CardChecks.h"

#include "cards/CardTable.h"
#include "cards/TextFilters.h"
#include "core/Scrambler.h"
#include "core/TextCleaning.h"
#include "editor/CardWindowRules.h"
#include "editor/RowCleaning.h"

#include <QSet>

namespace editor {

namespace {

const QString kTab = QStringLiteral("\t");

QString numberText(qint64 v) { return QString::number(v); }

QString multi(const QStringList& values)
{
    return JoinMultiValues(values);
}

void putCell(QStringList& row, int column, const QString& text)
{
    while (row.size() <= column)
        row.append(QString());
    row[column] = text;
}

bool allEmpty(const QStringList& cells, int lastColumn)
{
    for (int c = 0; c <= lastColumn; ++c)
        if (!cells.value(c).isEmpty())
            return false;
    return true;
}

// Letter case ignored, as QString::compare does it. A card's code is compared
// with every other card's at each save: the ASCII differences that settle
// nearly all of them are found here, without Qt's case folding.
bool sameIgnoringCase(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    const char16_t* x = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* y = reinterpret_cast<const char16_t*>(b.constData());
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (qsizetype k = 0; k < a.size(); ++k) {
        if (x[k] == y[k])
            continue;
        if (x[k] >= 0x80 || y[k] >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if (lower(x[k]) != lower(y[k]))
            return false;
    }
    return true;
}

} // namespace

// ---- Single values ---------------------------------------------------------------

QString CardFileNameFrom(const QString& NameCell)
{
    // The file name is made by the very chain that cleans an establishment's name.
    return CleanEtsName(NameCell);
}

QString UniqueCode(const QString& Value, const QList<QString>& Values, const cards::CodeIndex& Index, qint32 Own)
{
    if (Value.isEmpty() || !Index.Serves(Values))
        return UniqueCode(Value, Values, Own);
    qint32 like = Index.CountLike(Value);
    if (like > 0 && Own >= 0 && Own < Values.size() && !Values.at(Own).isEmpty() &&
        cards::CodeIndex::KeyOf(Values.at(Own)) == cards::CodeIndex::KeyOf(Value))
        --like;
    return like > 0 ? UniqueCode(Value, Values, Own) : Value;
}

QString UniqueCode(const QString& Value, const QList<QString>& Values, qint32 Own, int MaxLength)
{
    if (Value.isEmpty())
        return Value;
    const auto takenByOther = [&](const QString& candidate) {
        for (qsizetype i = 0; i < Values.size(); ++i)
            if (i != Own && sameIgnoringCase(Values.at(i), candidate))
                return true;
        return false;
    };
    if (!takenByOther(Value))
        return Value;
    // A clash is rare: only then is every other value gathered once.
    QSet<QString> taken;
    taken.reserve(Values.size());
    for (qsizetype i = 0; i < Values.size(); ++i)
        if (i != Own && !Values.at(i).isEmpty())
            taken.insert(Values.at(i).toCaseFolded());
    for (qint64 k = 1;; ++k) {
        const QString candidate = NumberedCode(Value, k, MaxLength);
        if (!taken.contains(candidate.toCaseFolded()))
            return candidate;
    }
}

QString NumberedCode(const QString& Value, qint64 K, int MaxLength)
{
    const QString suffix = QLatin1Char('-') + QString::number(K);
    QString base = Value;
    if (MaxLength > 0)
        base = Fncts::LeftCodePoints(Value, std::max<qsizetype>(0, MaxLength - suffix.size()));
    return base + suffix;
}

bool SameOrNumberedCode(const QString& Numbered, const QString& Value, int MaxLength)
{
    if (Numbered == Value)
        return true;
    const qsizetype dash = Numbered.lastIndexOf(QLatin1Char('-'));
    bool ok = false;
    const qint64 k = dash < 0 ? 0 : Numbered.mid(dash + 1).toLongLong(&ok);
    return !Value.isEmpty() && ok && k >= 1 && NumberedCode(Value, k, MaxLength) == Numbered;
}

qint32 CardNamedLike(const QString& Name, const QList<QString>& Names, qint32 Own)
{
    for (qsizetype i = 0; i < Names.size(); ++i)
        if (i != Own && sameIgnoringCase(Names.at(i), Name))
            return qint32(i);
    return -1;
}

QString NotesToStore(const QString& Text)
{
    const QString text = cards::PurgeSep(Fncts::NormalizeLineEnds(Text), true, false);
    return Fncts::PurgDerCar(text, QStringLiteral("\n\t "));
}

QString BirthDateKey(const QDateTime& Date)
{
    return Date.isValid() ? Date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

// ---- Emptiness ---------------------------------------------------------------------

bool EtsRowEmpty(const QStringList& Cells) { return allEmpty(Cells, ets::kLastTyped); }
bool PersRowEmpty(const QStringList& Cells) { return allEmpty(Cells, pers::kLastTyped); }

bool FormEmpty(const CardForm& F)
{
    if (!F.codeClient.isEmpty() || !F.siteWeb.isEmpty() || !F.accesId.isEmpty() || !F.accesCd.isEmpty() ||
        !F.brands.isEmpty() || !F.notes.isEmpty() || !F.reports.isEmpty())
        return false;
    for (const QStringList& row : F.ets)
        if (!EtsRowEmpty(row))
            return false;
    for (const QStringList& row : F.pers)
        if (!PersRowEmpty(row))
            return false;
    return true;
}

QList<qint32> CardPersonIds(const cards::CardTable& T, qint32 N)
{
    QList<qint32> ids;
    if (N < 0 || N > T.FinFiches)
        return ids;
    const QStringList values = MultiValues(T.CPPersDateId.value(N));
    for (qsizetype k = 1; k < values.size(); ++k) {
        qint32 id = -1;
        if (!ReadRowNumber(values.at(k), id))
            id = -1;
        ids.append(id);
    }
    return ids;
}

CardForm FormOfCard(const cards::CardTable& T, qint32 N, const QString& Key, int NoFormDate)
{
    CardForm f;
    if (N < 0 || N > T.FinFiches)
        return f;
    f.codeClient = T.CP_CodeClient.at(N);
    f.type = T.CP_Type.at(N);
    f.rank = T.CP_Rang.at(N);
    f.siteWeb = T.CP_SiteWeb.at(N);
    f.accesId = T.CP_AccesId.at(N);
    f.accesCd = Fncts::CoDec(T.CP_AccesCd.at(N), Key, false, 1);
    f.brands = T.CP_Marque.at(N);
    f.notes = T.CP_Note.at(N);
    f.reports = T.CP_Rapport.at(N);
    const QList<QString>* ets[7] = {&T.CPEtsNom,   &T.CPEtsRue,  &T.CPEtsRuZip, &T.CPEtsCodePost,
                                    &T.CPEtsVille, &T.CPEtsPays, &T.CPEtsGps};
    QList<QStringList> etsValues;
    for (auto* a : ets)
        etsValues << MultiValues(a->at(N));
    for (qsizetype k = 1; k < etsValues[0].size(); ++k) {
        QStringList row;
        for (const QStringList& values : std::as_const(etsValues))
            row << values.value(k);
        row << AddressStateText(QLatin1Char('o'), row) << QString();
        f.ets << row;
    }
    const QList<QString>* pers[6] = {&T.CPPersFnct, &T.CPPersPrenom, &T.CPPersNom,
                                     &T.CPPersTel,  &T.CPPersPort,   &T.CPPersEmail};
    QList<QStringList> persValues;
    for (auto* a : pers)
        persValues << MultiValues(a->at(N));
    const QStringList ids = MultiValues(T.CPPersDateId.at(N));
    for (qsizetype k = 1; k < ids.size(); ++k) {
        QStringList row;
        for (const QStringList& values : std::as_const(persValues))
            row << values.value(k);
        qint32 id = -1;
        const QDateTime d = ReadRowNumber(ids.at(k), id) ? T.TabDateNaiss.value(id) : QDateTime();
        row << BirthDateText(d, NoFormDate) << ids.at(k) << QString::number(f.workingDates.size()) << QString();
        f.workingDates << Fncts::MemeDate(d);
        f.pers << row;
    }
    return f;
}

// ---- The whole check ------------------------------------------------------------------

CardCheck CheckCard(const CardForm& Form, const cards::CardTable& T, qint32 N, const CheckSettings& S)
{
    CardCheck r;
    r.form = Form;
    CardForm& f = r.form;
    cards::ParsedCard& c = r.card;
    const bool isNew = N < 0 || N > T.FinFiches;
    r.modified = isNew;
    const QString head = QStringLiteral("Error ! Please contact the authors, VrifModifFiche");

    // A stored value differs from the cleaned one: letter case counts.
    const auto differs = [&](const auto& stored, const QString& value) {
        if (isNew)
            return false;
        const bool d = stored.value(N) != value;
        r.modified = r.modified || d;
        return d;
    };

    // Client code.
    f.codeClient = UniqueCode(CleanCodeField(Form.codeClient), T.CP_CodeClient, T.CodeClientIndex(), isNew ? -1 : N);
    c.codeClient = f.codeClient;
    differs(T.CP_CodeClient, c.codeClient);

    // Type and rank: the popup rows as they are. With no type row at all the
    // card keeps the type it has.
    c.type = Form.hasType ? Form.type : (isNew ? QString() : T.CP_Type.value(N));
    differs(T.CP_Type, c.type);
    c.rang = Form.rank;
    differs(T.CP_Rang, c.rang);

    // Web sites.
    f.siteWeb = CleanSiteWeb(Form.siteWeb);
    c.siteWeb = f.siteWeb;
    differs(T.CP_SiteWeb, c.siteWeb);

    // Access identifier and code: both or neither.
    QString id = UniqueCode(CleanCodeField(Form.accesId), T.CP_AccesId, T.AccesIdIndex(), isNew ? -1 : N);
    QString code = CleanCodeField(Form.accesCd);
    if (id.isEmpty() != code.isEmpty()) {
        const QString entry = S.eol + QStringLiteral(" • ") + S.accessLabel;
        if (!f.corrections.contains(entry))
            f.corrections += entry;
        id.clear();
        code.clear();
    }
    f.accesId = id;
    f.accesCd = code;
    const QString enc = Fncts::CoDec(code, S.key, true, 1);
    if (enc.contains(QStringLiteral(" \t ")))
        r.internalErrors << head + QStringLiteral(" - CoDec(IdAcces + CodeAcces) should not contains SepSxDat : '") +
                                QStringLiteral(" \t ") + QStringLiteral("' !");
    if (enc.contains(QLatin1Char(':')))
        r.internalErrors << head + QStringLiteral(" - CoDec(IdAcces + CodeAcces) should not contains ':' !");
    c.accesId = id;
    c.accesCd = enc;
    if (!isNew && T.CP_AccesId.value(N) + QLatin1Char(':') + T.CP_AccesCd.value(N) != id + QLatin1Char(':') + enc)
        r.modified = true;

    // Date order: every card saved takes the program's.
    c.order = S.noFormDate;
    // An order repaired when the card was read was told of at its loading;
    // the card is written so that its file holds a valid one.
    const bool orderRepaired = !isNew && T.orderRepairedCards.contains(T.CP_NomFich.value(N));
    if (!isNew && (T.CP_NoFormDate.value(N) != S.noFormDate || orderRepaired)) {
        if (!orderRepaired)
            f.corrections += S.eol + QStringLiteral(" • ") + S.dateFormatLabel;
        r.modified = true;
    }

    // Brands, as the brands area shows them.
    c.marque = Form.brands;
    differs(T.CP_Marque, c.marque);

    // Establishments: cells cleaned in place, empty rows left out of the card.
    if (f.ets.isEmpty())
        r.internalErrors << head + QStringLiteral(" - Etablissements") + S.eol + QStringLiteral("Fin_Lign = -1");
    QStringList etsValues[7];
    // The window cleans a GPS cell as soon as it is typed or pasted; one that
    // still holds a text the card was read with was left alone, and a text
    // that names no position (an imported "n/a") must not become a made-up
    // one just because the card was opened.
    const QStringList storedGps = isNew ? QStringList() : MultiValues(T.CPEtsGps.value(N));
    for (int row = 0; row < f.ets.size(); ++row) {
        QStringList& cells = f.ets[row];
        for (int col = 0; col <= ets::kLastTyped; ++col) {
            const QString now = cells.value(col);
            const bool asRead = col == ets::kGps && storedGps.contains(now);
            const QString clean = (row == 0 && col == 0) ? S.fileName
                                  : asRead                ? now
                                                          : CleanEtsCell(col, now, S.pasEspVill);
            if (clean != now)
                putCell(cells, col, clean);
        }
        if (EtsRowEmpty(cells))
            continue;
        for (int col = 0; col <= ets::kLastTyped; ++col)
            etsValues[col] << cells.value(col);
    }
    const QList<QString>* etsArrays[7] = {&T.CPEtsNom,   &T.CPEtsRue,  &T.CPEtsRuZip, &T.CPEtsCodePost,
                                          &T.CPEtsVille, &T.CPEtsPays, &T.CPEtsGps};
    for (int col = 0; col < 7; ++col) {
        c.ets[col] = multi(etsValues[col]);
        differs(*etsArrays[col], c.ets[col]);
    }

    // Persons: cells cleaned in place, then each row's birth date and slot.
    const QList<qint32> ownIds = CardPersonIds(T, isNew ? -1 : N);
    const QSet<qint32> ownSet(ownIds.begin(), ownIds.end());
    QSet<qint32> usedIds;
    const qint32 lastSlot = qint32(T.TabDateNaiss.size()) - 1;
    QStringList persValues[6];
    for (int row = 0; row < f.pers.size(); ++row) {
        QStringList& cells = f.pers[row];
        for (int col = 0; col <= pers::kLastTyped; ++col) {
            const QString now = cells.value(col);
            const QString clean = CleanPersCell(col, now, S.pasSepTel);
            if (clean != now)
                putCell(cells, col, clean);
        }

        // The row's slot in the card table: -1 for none yet. Anything else that
        // is not one of this card's own slots would write over another
        // person's birth date: the row is taken as a new person.
        qint32 idA = -1;
        const bool number = ReadRowNumber(cells.value(pers::kDateId), idA);
        const bool inRange = number && idA >= -1 && idA <= lastSlot;
        if (!inRange || (idA >= 0 && (!ownSet.contains(idA) || usedIds.contains(idA)))) {
            r.internalErrors << head + S.eol + QStringLiteral("Should be ≥ -1 and ≤ ") + numberText(lastSlot) +
                                    S.eol + QStringLiteral("TpNbreA = ") + cells.value(pers::kDateId);
            idA = -1;
            putCell(cells, pers::kDateId, QStringLiteral("-1"));
        }
        // The row's working slot.
        qint32 idB = -1;
        const qint32 lastWorking = qint32(f.workingDates.size()) - 1;
        if (!ReadRowNumber(cells.value(pers::kSlot), idB) || idB < 0 || idB > lastWorking) {
            r.internalErrors << head + S.eol + QStringLiteral("Should be ≥ 0 and ≤ ") + numberText(lastWorking) +
                                    S.eol + QStringLiteral("TpNbreB = ") + cells.value(pers::kSlot);
            f.workingDates.append(QDateTime());
            idB = qint32(f.workingDates.size() - 1);
            putCell(cells, pers::kSlot, numberText(idB));
        }

        if (PersRowEmpty(cells)) {
            // Left out of the card, and its birth date with it.
            f.workingDates[idB] = QDateTime();
            if (idA >= 0) {
                r.modified = true;
                r.birthsChanged = true;
                f.releasedIds.append(idA);
            }
            putCell(cells, pers::kBirthDate, QString());
            putCell(cells, pers::kDateId, QStringLiteral("-1"));
            f.workingDates.append(QDateTime());
            putCell(cells, pers::kSlot, numberText(f.workingDates.size() - 1));
            continue;
        }
        for (int col = 0; col <= pers::kLastTyped; ++col)
            persValues[col] << cells.value(col);
        const QDateTime working = Fncts::MemeDate(f.workingDates.at(idB));
        if (idA < 0) {
            r.birthsChanged = true;
        } else {
            usedIds.insert(idA);
            if (BirthDateKey(T.TabDateNaiss.at(idA)) != BirthDateKey(working)) {
                r.modified = true;
                r.birthsChanged = true;
            }
        }
        r.personRows.append(row);
        r.personIds.append(idA);
        c.births.push_back(working);
    }
    const QList<QString>* persArrays[6] = {&T.CPPersFnct, &T.CPPersPrenom, &T.CPPersNom,
                                           &T.CPPersTel,  &T.CPPersPort,   &T.CPPersEmail};
    for (int col = 0; col < 6; ++col) {
        c.pers[col] = multi(persValues[col]);
        differs(*persArrays[col], c.pers[col]);
    }
    if (!isNew && r.personIds != ownIds)
        r.modified = true;

    // Persons deleted in the window: only this card's own slots are given up
    // (the commit frees every slot the card no longer refers to); anything
    // else is reported and left alone.
    if (isNew && !Form.releasedIds.isEmpty())
        r.internalErrors << head + S.eol + QStringLiteral("Should be -1") + S.eol +
                                QStringLiteral("TpDateIdSupp.LastRowIndex = ") +
                                numberText(Form.releasedIds.size() - 1);
    else
        for (qint32 gone : std::as_const(Form.releasedIds))
            if (!ownSet.contains(gone))
                r.internalErrors << head + S.eol + QStringLiteral("Should be ≥ 0 and ≤ ") + numberText(lastSlot) +
                                        S.eol + QStringLiteral("TpNbreA = ") + numberText(gone);
    f.releasedIds.clear();

    // Notes and reports.
    const QString notesTyped = Fncts::NormalizeLineEnds(Form.notes);
    c.note = NotesToStore(notesTyped);
    if (c.note != notesTyped)
        f.notes = c.note;
    differs(T.CP_Note, c.note);
    c.rapport = Fncts::NormalizeLineEnds(Form.reports);
    differs(T.CP_Rapport, c.rapport);
    // A new card has no revenue table; a card of the table keeps its own.
    c.chiAff = isNew ? QString() : T.CP_ChiAff.value(N);

    r.mustWrite = r.modified ||
                  T.CP_NomFich.value(N).compare(S.fileName, Qt::CaseInsensitive) != 0;
    return r;
}

} // namespace editor
