#include "editor/RowCleaning.h"

#include "cards/DateText.h"
#include "cards/GpsPosition.h"
#include "cards/TextFilters.h"
#include "core/TextCleaning.h"
#include "geo/GpsText.h"

namespace editor {

namespace {
const QString kTab = QStringLiteral("\t");

// The characters an e-mail address is made of (letters in either case).
const QString kAddressChars = QStringLiteral("@0123456789abcdefghijklmnopqrstuvwxyz-._+!#$%&'*/=?^`{|}~");

QString cutSeparators(const QString& text) { return cards::PurgeSep(text, true, true); }

// A cell of plain text: one line of at most MaxLength characters (0: any
// number), without TAB, blanks squashed and trimmed.
QString oneLineCell(const QString& text, int MaxLength = kCellMaxLength)
{
    return cutSeparators(Fncts::PurgeTexte(text, MaxLength, kTab, QStringLiteral(" "), true, true));
}
} // namespace

bool IsMarker(QChar c) { return c == u'§' || c == u'°' || c == u'£'; }

// ---- Cleaning of a cell ---------------------------------------------------------------

QString CleanEtsName(const QString& Text)
{
    const QString allowed = cards::EpurSaufCarAutoris(Text, true);
    return cutSeparators(Fncts::PurgeTexte(allowed, kCellMaxLength, QStringLiteral("\t\\"), QStringLiteral(" .#"),
                                           true, true));
}

QString CleanEtsAddress(int Column, const QString& Text, bool PasEspVill)
{
    QString t = oneLineCell(Text);
    if (Column == 4 && PasEspVill) {
        t.replace(QLatin1Char(' '), QLatin1Char('-'));
        t.replace(QStringLiteral("-("), QStringLiteral(" ("));
        t.replace(QStringLiteral(")-"), QStringLiteral(") "));
    }
    return t;
}

QString CleanEtsCell(int Column, const QString& Text, bool PasEspVill)
{
    if (Column == 0)
        return CleanEtsName(Text);
    if (Column >= 1 && Column <= 5)
        return CleanEtsAddress(Column, Text, PasEspVill);
    if (Column == ets::kGps)
        return CleanEtsGps(Text);
    return Text;
}

QString CleanEtsGps(const QString& Text)
{
    // Judged as the cell will hold it, cleaned, so that the close's second
    // cleaning and every later reader find the same answer. A text that names
    // a position takes the stored form behind the marker typed. Any other
    // ("n/a", "48,85", a mark alone) is the user's own note and stays as
    // typed: made into numbers it would be a point on the map. Its cut to the
    // cell's length could leave one ("48.8566000…,2.3522 environ" cut after
    // "2.3522"): the note then goes back until it names none.
    const QString line = geo::GpsControlsAsBlanks(Text);
    const QString position = geo::UnambiguousPosition(oneLineCell(line, 0));
    if (!position.isEmpty())
        return position;
    QString note = oneLineCell(line);
    while (cards::GpsPositionOf(note)) {
        // A text that names a position ends in a digit or a blank, never in
        // half a surrogate pair.
        note.chop(1);
        while (note.endsWith(u' '))
            note.chop(1);
    }
    return note;
}

QString CleanPersText(const QString& Text) { return oneLineCell(Text); }

QString CleanPersPhone(const QString& Text, bool PasSepTel)
{
    if (!PasSepTel)
        return CleanPersText(Text);
    return cutSeparators(
        Fncts::PurgeTexte(Text, kCellMaxLength, QStringLiteral("\t .,;\u00A0-"), QString(), false, true));
}

QString CleanPersEmail(const QString& Text)
{
    // The mark is the first character that shows: blanks typed or pasted
    // before it go as every blank of an address does, and the mark, which
    // keeps the address out of mailings, stays with it.
    qsizetype first = 0;
    while (first < Text.size() && Text.at(first).isSpace())
        ++first;
    const bool marked = first < Text.size() && IsMarker(Text.at(first));
    const QString rest = marked ? Text.mid(first + 1) : Text;
    const QString address =
        cutSeparators(Fncts::PurgQueCe(rest, int(Fncts::CodePointCount(rest)), kAddressChars));
    return marked ? Text.at(first) + address : address;
}

QString CleanPersCell(int Column, const QString& Text, bool PasSepTel)
{
    if (Column >= 0 && Column <= 2)
        return CleanPersText(Text);
    if (Column == 3 || Column == 4)
        return CleanPersPhone(Text, PasSepTel);
    if (Column == pers::kEmail)
        return CleanPersEmail(Text);
    return Text;
}

bool CleaningChanged(const QString& Typed, const QString& Cleaned)
{
    return Typed.compare(Cleaned, Qt::CaseInsensitive) != 0;
}

// ---- Address state ---------------------------------------------------------------------------

QString EtsAddress(const QStringList& Cells)
{
    QStringList address;
    for (int c = 1; c <= 5; ++c)
        address << Cells.value(c);
    return address.join(QLatin1Char('\t'));
}

QString AddressStateText(QChar State, const QStringList& Cells)
{
    return QString(State) + kTab + EtsAddress(Cells);
}

QString AddressStateAfterEdit(const QString& State, const QStringList& Cells)
{
    const QString address = EtsAddress(Cells);
    if (State.mid(2).compare(address, Qt::CaseInsensitive) == 0)
        return State;
    return QStringLiteral("c") + kTab + address;
}

bool AddressChangedMark(const QString& State) { return State.startsWith(QLatin1Char('c')); }

// ---- Pasting ------------------------------------------------------------------------------------

QStringList PasteLines(const QString& Clip, bool Shift)
{
    QString text = Fncts::NormalizeLineEnds(Clip);
    if (Shift)
        text.replace(QLatin1Char('\n'), QLatin1Char('\t'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() >= 2 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList PasteFields(const QString& Line)
{
    QString line = Line;
    line.replace(QStringLiteral(" \t "), kTab);
    return line.split(QLatin1Char('\t'));
}

QStringList PastedEtsRow(const QStringList& Fields, bool PasEspVill)
{
    QStringList cells;
    for (int c = 0; c <= ets::kLastTyped; ++c)
        cells << CleanEtsCell(c, Fields.value(c), PasEspVill);
    cells << AddressStateText(QLatin1Char('o'), cells);
    return cells;
}

QStringList PastedPersCells(const QStringList& Fields, bool PasSepTel)
{
    QStringList cells;
    for (int c = 0; c <= pers::kLastTyped; ++c)
        cells << CleanPersCell(c, Fields.value(c), PasSepTel);
    return cells;
}

bool PastedRowChanged(const QStringList& Fields, const QStringList& Cells, int Count)
{
    QStringList pasted, shown;
    for (int c = 0; c < Count; ++c) {
        pasted << Fields.value(c);
        shown << Cells.value(c);
    }
    return CleaningChanged(pasted.join(kTab), shown.join(kTab));
}

// ---- Birth dates ------------------------------------------------------------------------------------

QDateTime ReadPastedBirthDate(const QString& Field, const QDate& Today)
{
    cards::DateFields f;
    if (!cards::ParseDateFields(Field, f))
        return QDateTime();
    // The year field as written: two digits mean a year of the 2000s to the
    // reader, which would put a birth in the future.
    const QString datePart = Field.section(QLatin1Char(' '), 0, 0);
    const QChar sep = datePart.contains(QLatin1Char('-')) ? QLatin1Char('-') : QLatin1Char('/');
    const QString yearField = datePart.split(sep).value(cards::ThPosA - 1);
    QDateTime d = cards::DateFromFields(f);
    if (d.isValid() && yearField.size() == 2 && d.date() > Today) {
        f.year -= 100;
        d = cards::DateFromFields(f);
    }
    return d;
}

QString BirthDateText(const QDateTime& Date, int NoFormDate)
{
    return Date.isValid() ? cards::DateHeureToTxt(Date, NoFormDate, 0) : QString();
}

QString BirthDateSortKey(const QDateTime& Date)
{
    return Date.isValid() ? Date.date().toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("zz");
}

QStringList MultiValues(const QString& Field) { return Field.isEmpty() ? QStringList() : Field.split(u'\t'); }

QString JoinMultiValues(const QStringList& Values)
{
    QString text;
    for (const QString& v : Values)
        text += kTab + v;
    return text;
}

RowFields CardRowFields(const std::array<const QList<QString>*, 7>& Arrays, qint32 Card)
{
    RowFields f;
    for (size_t i = 0; i < f.size(); ++i)
        f[i] = Arrays[i]->value(Card);
    return f;
}

bool ReadRowNumber(const QString& Text, qint32& Value)
{
    bool ok = false;
    const qint32 v = Text.trimmed().toInt(&ok);
    if (ok)
        Value = v;
    return ok;
}

} // namespace editor
