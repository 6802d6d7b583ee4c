#include "CardFileText.h"

#include "CardReader.h"
#include "DateText.h"
#include "TextColumn.h"
#include "TextFilters.h"
#include "core/Localisation.h"
#include "core/TextCleaning.h"

#include <QStringView>

namespace cards {

namespace {

const QString kS = QStringLiteral(" \t "); // field separator of a line
const QChar kLf = QLatin1Char('\n');

// A heading line: 14 "=", a blank, the heading text, filled with "=" to 50
// characters (the text is cut when it would not leave the line at 50).
QString headingLine(const QString& label)
{
    return Fncts::LeftCodePoints(QString(14, QLatin1Char('=')) + QLatin1Char(' ') + label + QString(50, QLatin1Char('=')),
                                 50);
}

// The blocks of a section of multi-values (the establishments, the persons):
// block k holds value k of each field, each value followed by a line end, or
// by the field separator where after has a TAB; the first field counts the
// blocks. tail(k) ends block k, and betweenBlocks runs after each.
template <size_t N>
void appendBlocks(QString& t, const QString (&fields)[N], const char (&after)[N + 1],
                  const std::function<void(qsizetype)>& tail, const std::function<void()>& betweenBlocks)
{
    QList<QStringView> f[N];
    for (size_t i = 0; i < N; ++i)
        f[i] = QStringView(fields[i]).split(QLatin1Char('\t'));
    const qsizetype count = fields[0].isEmpty() ? 0 : f[0].size() - 1;
    for (qsizetype k = 1; k <= count; ++k) {
        if (k > 1) {
            t += QString(50, QLatin1Char('-'));
            t += kLf;
        }
        for (size_t i = 0; i < N; ++i) {
            if (k < f[i].size())
                AppendCardLineValue(t, f[i].at(k));
            if (after[i] == '\t')
                t += kS;
            else
                t += kLf;
        }
        if (tail)
            tail(k);
        if (betweenBlocks)
            betweenBlocks();
    }
}

} // namespace

CardFileLabels CardFileLabels::current()
{
    using namespace Localisation;
    return {StTextCodeClient(),
            StTextType(),
            StTextRang(),
            StTextSiteWeb(),
            StTextIdCodeAcces(),
            Pref_StTextFormatDate(),
            headingLine(StTextMarques()),
            headingLine(StTextSte()),
            headingLine(StTextContacts()),
            headingLine(StTextNotes()),
            headingLine(StTextRapports()),
            headingLine(StTextAutres())};
}

CardFileValues CardFileValuesOf(const ParsedCard& c)
{
    CardFileValues v;
    v.codeClient = c.codeClient;
    v.type = c.type;
    v.rang = c.rang;
    v.siteWeb = c.siteWeb;
    v.accesId = c.accesId;
    v.accesCd = c.accesCd;
    v.marque = c.marque;
    for (int i = 0; i < 7; ++i)
        v.ets[i] = c.ets[i];
    for (int i = 0; i < 6; ++i)
        v.pers[i] = c.pers[i];
    v.births = QList<QDateTime>(c.births.begin(), c.births.end());
    // The table keeps the long texts in UTF-8: a text given as a QString reads
    // back as its UTF-8 form does.
    const auto kept = [](const QString& text, const QByteArray& utf8) {
        return text.isEmpty() ? TextColumn::decode(utf8) : TextColumn::decode(TextColumn::encode(text));
    };
    v.note = kept(c.note, c.noteUtf8);
    v.rapport = kept(c.rapport, c.rapportUtf8);
    v.order = c.order;
    return v;
}

QString CardFileText(const CardFileLabels& L, const CardFileValues& v, const std::function<void()>& betweenBlocks)
{
    QString t;
    t.reserve(1024 + v.note.size() + v.rapport.size());

    // Every value is cleaned of what a line of the file cannot carry, so that
    // no value can ever be read back as a separator, a heading or another field.
    const auto line = [&t](QStringView value) { AppendCardLineValue(t, value); };
    const auto labelled = [&](const QString& label, QStringView value) {
        t += label;
        t += kS;
        line(value);
    };
    labelled(L.codeClient, v.codeClient);
    t += kLf;
    labelled(L.type, v.type);
    t += kS;
    t += kS;
    labelled(L.rang, v.rang);
    t += kLf;
    labelled(L.siteWeb, v.siteWeb);
    t += kLf;
    t += L.idCodeAcces;
    t += kS;
    {
        const qsizetype from = t.size();
        line(v.accesId);
        t += QLatin1Char(':');
        line(v.accesCd);
        if (t.size() == from + 1) // neither part: no ":" alone
            t.chop(1);
    }
    t += kLf;
    t += L.formatDate;
    t += kS;
    t += QString::number(v.order);
    t += kLf;

    const auto section = [&t](const QString& headingLine) {
        t += kLf;
        t += headingLine;
        t += kLf;
    };
    section(L.marques);
    {
        const qsizetype from = t.size();
        line(v.marque);
        if (t.size() != from)
            t += kLf;
    }

    section(L.ste);
    appendBlocks(t, v.ets, "\n\n\n\t\n\n\n", {}, betweenBlocks);
    section(L.contacts);
    appendBlocks(t, v.pers, "\n\t\n\n\n\n",
                 [&](qsizetype k) {
                     t += DateHeureToTxt(v.births.value(k - 1), v.order, 0);
                     t += kLf;
                 },
                 betweenBlocks);

    section(L.notes);
    if (const QString note = CardBlockText(v.note, true); !note.isEmpty()) {
        t += note;
        t += kLf;
    }

    section(L.rapports);
    t += CardBlockText(v.rapport, false);

    section(L.autres);
    return t;
}

QString CardFileTextOf(const ParsedCard& card)
{
    return CardFileText(CardFileLabels::current(), CardFileValuesOf(card));
}

} // namespace cards
