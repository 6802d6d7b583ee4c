// Writes a realistic database folder of N cards, the same for the same seed.
//
//   gendb FOLDER N SEED [dups]
//
// With "dups", every 25th card also takes a phone number, an e-mail address
// and a position about 100 m from an earlier card's (the duplicate detection
// benchmark's planted pairs); the cards are otherwise the same.
//
// Cards are made with the program's own card writer, so their layout is the
// real one: accented French text and the rank glyphs, 0–3 establishments with
// GPS, 0–5 persons with birth dates in the card's own order, brands, notes of
// up to 2000 characters, 0–30 reports. File sizes run from about 0.3 KB to
// 100 KB with a median near 2 KB. About 30% of the cards have a revenue file;
// some files have CR LF line ends, a few hold damaged bytes, and the folder
// also holds what users leave there: hidden files, a sub-folder named like a
// card, other extensions.
#include "cards/CardTable.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Rng = std::mt19937_64;

// Note and report words: accented French words and a few signs outside Latin-1, so a text's UTF-8
// size runs above its character count.
const std::vector<QString> kWords = {
    QStringLiteral("société"),  QStringLiteral("générale"), QStringLiteral("bâtiment"), QStringLiteral("élève"),
    QStringLiteral("café"),     QStringLiteral("crème"),    QStringLiteral("œuvre"),    QStringLiteral("façade"),
    QStringLiteral("hôtel"),    QStringLiteral("château"),  QStringLiteral("forêt"),    QStringLiteral("île"),
    QStringLiteral("noël"),     QStringLiteral("garçon"),   QStringLiteral("déjà"),     QStringLiteral("où"),
    QStringLiteral("très"),     QStringLiteral("à"),        QStringLiteral("être"),     QStringLiteral("commande"),
    QStringLiteral("livraison"), QStringLiteral("devis"),   QStringLiteral("rendez-vous"), QStringLiteral("client"),
    QStringLiteral("prix"),     QStringLiteral("remise"),   QStringLiteral("échantillon"), QStringLiteral("réunion"),
    QStringLiteral("appel"),    QStringLiteral("le"),       QStringLiteral("la"),       QStringLiteral("les"),
    QStringLiteral("de"),       QStringLiteral("du"),       QStringLiteral("des"),      QStringLiteral("et"),
    QStringLiteral("pour"),     QStringLiteral("avec"),     QStringLiteral("sans"),     QStringLiteral("nouveau"),
    QStringLiteral("stock"),    QStringLiteral("facture"),  QStringLiteral("relance"),  QStringLiteral("salon"),
    QStringLiteral("catalogue"), QStringLiteral("produit"), QStringLiteral("qualité"),  QStringLiteral("délai"),
    QStringLiteral("intéressé"), QStringLiteral("rappeler"), QStringLiteral("lundi"),   QStringLiteral("mardi"),
    QStringLiteral("€"),        QStringLiteral("n°"),       QStringLiteral("½"),        QStringLiteral("✓"),
};
const std::vector<QString> kFirstNames = {
    QStringLiteral("Jean"), QStringLiteral("Élodie"), QStringLiteral("Chloé"), QStringLiteral("François"),
    QStringLiteral("Hélène"), QStringLiteral("Jérôme"), QStringLiteral("Zoé"), QStringLiteral("Noël"),
    QStringLiteral("Marie"), QStringLiteral("Loïc"), QStringLiteral("Anaïs"), QStringLiteral("Léa"),
};
const std::vector<QString> kSurnames = {
    QStringLiteral("Dupont"), QStringLiteral("Martin"), QStringLiteral("Lefèvre"), QStringLiteral("Müller"),
    QStringLiteral("Bérard"), QStringLiteral("Durand"), QStringLiteral("Gaël"),    QStringLiteral("Moreau"),
    QStringLiteral("Roux"),   QStringLiteral("Fournier"), QStringLiteral("Girard"), QStringLiteral("Lambert"),
};
const std::vector<QString> kTowns = {
    QStringLiteral("Paris"), QStringLiteral("Lyon"), QStringLiteral("Besançon"), QStringLiteral("Orléans"),
    QStringLiteral("Nîmes"), QStringLiteral("Saint-Étienne"), QStringLiteral("Brest"), QStringLiteral("Évry"),
};
const std::vector<QString> kFunctions = {
    QStringLiteral("Gérant"), QStringLiteral("Comptable"), QStringLiteral("Acheteur"), QStringLiteral("Secrétaire"),
    QStringLiteral("Directeur général"), QStringLiteral("Responsable qualité"),
};
// Ten rank values; each card gets one, each value with equal chance.
const std::vector<QString> kRanks = {
    QStringLiteral("5☆"), QStringLiteral("4☆"), QStringLiteral("3☆"), QStringLiteral("2☆"), QStringLiteral("1☆"),
    QStringLiteral("0☆"), QStringLiteral("-ⓓ"), QStringLiteral("-ⓒ"), QStringLiteral("-ⓑ"), QStringLiteral("-ⓐ"),
};
const std::vector<QString> kTypes = {QStringLiteral("Cl"), QStringLiteral("Pr"), QStringLiteral("Dp"),
                                     QStringLiteral("Fr"), QStringLiteral("Au")};
const std::vector<QString> kBrands = {QStringLiteral("Acme"), QStringLiteral("Zénith"), QStringLiteral("Orbis"),
                                      QStringLiteral("Éclat"), QStringLiteral("Nova")};
// Card name parts are ASCII only, unlike the word lists; cardName joins one to three of them.
const char* kNameParts[] = {"Societe", "Durand", "Batiment", "Cafe", "Hotel", "Chateau", "Atelier", "Garage",
                            "Boulangerie", "Martin", "Lefevre", "Moreau", "Transports", "Agence", "Cabinet"};

template <class T>
const T& pick(Rng& r, const std::vector<T>& v)
{
    // Draws an index in [0, size-1]. Every helper draws from the one generator, so the order of
    // the calls fixes the output for a given seed.
    return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(r)];
}

int uniform(Rng& r, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(r);
}

bool chance(Rng& r, double p)
{
    // True with probability p: the draw lies in [0, 1), so p = 0 is never true and p = 1 always
    // is.
    return std::uniform_real_distribution<double>(0, 1)(r) < p;
}

// Words up to about `chars` characters, with a line end now and then.
QString prose(Rng& r, int chars)
{
    QString s;
    s.reserve(chars + 16);
    // Adds words until the length reaches chars, so the last word may overshoot; each separator
    // has a 6% chance of being a line end.
    while (s.size() < chars) {
        if (!s.isEmpty())
            s += chance(r, 0.06) ? QLatin1Char('\n') : QLatin1Char(' ');
        s += pick(r, kWords);
    }
    // Cuts an overshoot back to chars, at least 1 character. trimmed() then drops a space or line
    // end at either end, so the result can be a little shorter. With chars <= 0 the loop never
    // runs and the result is empty.
    if (s.size() > chars)
        s.truncate(std::max(1, chars));
    return s.trimmed();
}

QString digits(Rng& r, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + uniform(r, 0, 9));
    return s;
}

QString phone(Rng& r)
{
    // Ten digits shaped "0D NN NN NN NN", with D from 1 to 7.
    return QStringLiteral("0%1 %2 %3 %4 %5").arg(uniform(r, 1, 7)).arg(digits(r, 2), digits(r, 2), digits(r, 2),
                                                                       digits(r, 2));
}

QString gps(Rng& r)
{
    // Latitude from 42 to 51 and longitude from -4.5 to 7.5, written with five decimals each.
    const double lat = 42.0 + std::uniform_real_distribution<double>(0, 9)(r);
    const double lon = -4.5 + std::uniform_real_distribution<double>(0, 12)(r);
    QString mark;
    // One value in 31 starts with "§" and one in 31 with "°"; the rest are a bare "lat,lon".
    const int m = uniform(r, 0, 30);
    if (m == 0)
        mark = QStringLiteral("§");
    else if (m == 1)
        mark = QStringLiteral("°");
    return mark + QString::number(lat, 'f', 5) + QLatin1Char(',') + QString::number(lon, 'f', 5);
}

QString cardName(Rng& r, int i)
{
    // Example: parts Garage and Cafe for i = 42 give "Garage Cafe 000042". The zero-padded number
    // keeps every name in a run distinct, and makeCard relies on its 7-character " NNNNNN" tail.
    const int parts = uniform(r, 1, 3);
    QString n;
    for (int k = 0; k < parts; ++k)
        n += QString::fromLatin1(kNameParts[uniform(r, 0, int(std::size(kNameParts)) - 1)]) + QLatin1Char(' ');
    return n + QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // The path is passed through QFile::encodeName for the C library. Mode "wb" writes the bytes
    // unchanged, so planted CR LF line ends stay as written.
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f) == size_t(bytes.size());
    // fclose runs even after a short write; the result is true only when the whole write and the
    // close both succeed.
    return std::fclose(f) == 0 && ok;
}

// Fills the one card of t (number 0) and returns its text.
QString makeCard(Rng& r, cards::CardTable& t, const QString& name, int targetBytes)
{
    // The table is cleared for every card, so the fields appended below belong to card 0, the only
    // card.
    t.clearAll();
    const QString tab = QStringLiteral("\t");
    ++t.FinFiches;
    // Order value 1 for 80% of cards, otherwise 0 to 5, so 1 comes out a little more often still.
    const qint16 order = qint16(chance(r, 0.8) ? 1 : uniform(r, 0, 5));
    t.CP_NomFich.append(name);
    t.CP_DateModif.append(QDateTime());
    t.CP_CodeClient.append(chance(r, 0.5) ? QStringLiteral("C%1").arg(digits(r, 5)) : QString());
    t.CP_Type.append(pick(r, kTypes));
    t.CP_Rang.append(pick(r, kRanks));
    t.CP_SiteWeb.append(chance(r, 0.4) ? QStringLiteral("www.%1.fr").arg(name.section(QLatin1Char(' '), 0, 0).toLower())
                                       : QString());
    const bool access = chance(r, 0.2);
    t.CP_AccesId.append(access ? name.section(QLatin1Char(' '), 0, 0).toLower() + digits(r, 3) : QString());
    t.CP_AccesCd.append(access ? QStringLiteral("k3Zq!p%1Xa").arg(digits(r, 6)) : QString());
    t.CP_NoFormDate.append(order);
    QString brands;
    if (chance(r, 0.5)) {
        const int nb = uniform(r, 1, 3);
        for (int k = 0; k < nb; ++k)
            brands += (k ? QStringLiteral("    ") : QString()) + pick(r, kBrands);
    }
    t.CP_Marque.append(brands);

    // Establishment count 0, 1, 2 or 3, with weights of 10, 60, 20 and 10 percent.
    const int ets = std::discrete_distribution<int>({10, 60, 20, 10})(r);
    QString en, er, ez, ec, ev, ep, eg;
    // Each multi-value field puts a TAB before every value, so all seven strings gain one value
    // per establishment and stay aligned even when a value is empty.
    for (int k = 0; k < ets; ++k) {
        // The first establishment takes the card name without its " NNNNNN" tail, its last 7
        // characters; later ones take a word and a town.
        en += tab + (k == 0 ? name.left(name.size() - 7) : pick(r, kWords) + QLatin1Char(' ') + pick(r, kTowns));
        er += tab + QStringLiteral("%1 rue de la %2").arg(uniform(r, 1, 200)).arg(pick(r, kWords));
        ez += tab + (chance(r, 0.3) ? QStringLiteral("Bâtiment %1").arg(QChar(u'A' + uniform(r, 0, 5))) : QString());
        ec += tab + digits(r, 5);
        ev += tab + pick(r, kTowns);
        ep += tab + QStringLiteral("France");
        eg += tab + (chance(r, 0.8) ? gps(r) : QString());
    }
    t.CPEtsNom.append(en);
    t.CPEtsRue.append(er);
    t.CPEtsRuZip.append(ez);
    t.CPEtsCodePost.append(ec);
    t.CPEtsVille.append(ev);
    t.CPEtsPays.append(ep);
    t.CPEtsGps.append(eg);

    const int pers = uniform(r, 0, 5);
    QString pf, pp, pn, pt, pm, pe, pd;
    for (int k = 0; k < pers; ++k) {
        const QString first = pick(r, kFirstNames), last = pick(r, kSurnames);
        pf += tab + pick(r, kFunctions);
        pp += tab + first;
        pn += tab + last;
        pt += tab + (chance(r, 0.7) ? phone(r) : QString());
        pm += tab + (chance(r, 0.5) ? phone(r) : QString());
        pe += tab + (chance(r, 0.8) ? QStringLiteral("%1.%2@exemple.fr").arg(first.toLower(), last.toLower()) : QString());
        QDateTime birth;
        // The day is capped at 28 so every month gives a valid date; the time is noon.
        if (chance(r, 0.6))
            birth = QDateTime(QDate(uniform(r, 1940, 2004), uniform(r, 1, 12), uniform(r, 1, 28)), QTime(12, 0));
        // Each person appends a TabDateNaiss entry, valid or not. The id written is the table's
        // size before the append, so it points at this person's entry.
        pd += tab + QString::number(t.TabDateNaiss.size());
        t.TabDateNaiss.append(birth);
    }
    t.CPPersFnct.append(pf);
    t.CPPersPrenom.append(pp);
    t.CPPersNom.append(pn);
    t.CPPersTel.append(pt);
    t.CPPersPort.append(pm);
    t.CPPersEmail.append(pe);
    t.CPPersDateId.append(pd);
    // Note, reports and CP_ChiAff start empty so that the bare card's size can be measured before
    // they are filled.
    t.CP_Note.append(QString());
    t.CP_Rapport.append(QString());
    t.CP_ChiAff.append(QString());

    // Notes and reports bring the card to its size.
    int remaining = targetBytes - int(t.CreerTxtFiche(0).toUtf8().size());
    // Bytes left after the bare card. Example: a target of 5000 with a 600-byte bare card leaves
    // 4400; a draw of 0.3 gives a note of 1320 bytes, asked for as 1188 characters.
    if (remaining > 40) {
        const int note = std::min(2000, int(remaining * std::uniform_real_distribution<double>(0.1, 0.5)(r)));
        t.CP_Note[0] = prose(r, std::max(1, note * 9 / 10)); // accents take two bytes
        // The note's real UTF-8 size is taken off, so the reports fill what is left.
        remaining -= int(t.CP_Note.utf8(0).size());
    }
    if (remaining > 60) {
        // One report per 1500 bytes plus 0 to 3, kept within 1–30; each gets an equal share less
        // 22 bytes. Example: 3000 bytes left and a draw of 1 give 3 reports of 978 bytes, asked
        // for as 880 characters.
        const int count = std::clamp(remaining / 1500 + uniform(r, 0, 3), 1, 30);
        const int each = remaining / count - 22;
        QStringList reports;
        for (int k = 0; k < count; ++k) {
            // Header "D/MM/20YY HH:MM": day 1–28, month with two digits, year digits 10–24, hour
            // 08–18, minutes 00–59.
            const QString date = QStringLiteral("%1/%2/20%3 %4:%5")
                                     .arg(uniform(r, 1, 28))
                                     .arg(uniform(r, 1, 12), 2, 10, QLatin1Char('0'))
                                     .arg(uniform(r, 10, 24))
                                     .arg(uniform(r, 8, 18), 2, 10, QLatin1Char('0'))
                                     .arg(uniform(r, 0, 59), 2, 10, QLatin1Char('0'));
            reports << date + QLatin1Char('\n') + prose(r, std::max(5, each * 9 / 10));
        }
        // Reports are joined by a line of 50 dashes, with line ends on both sides; a single report
        // has no separator.
        t.CP_Rapport[0] = reports.join(QLatin1Char('\n') + QString(50, QLatin1Char('-')) + QLatin1Char('\n'));
    }
    // The final text includes the note and the reports; its size only comes near targetBytes.
    return t.CreerTxtFiche(0);
}

// A revenue file as the revenue window writes it: line 1 is "Y-L" and the
// total line's cells, then one line per designation; whole amounts, field i
// (i >= 2) of a line for year Y - (i - 2). Y is this year, so that the list's
// two revenue columns (this year and last year) have something to show.
QByteArray revenueText(Rng& r)
{
    // 2 to 8 year columns and 1 to 10 designation lines, each amount from 0 to 99999.
    const int years = uniform(r, 2, 8);
    const int lines = uniform(r, 1, 10);
    std::vector<qint64> totals(size_t(years), 0);
    QByteArray body;
    for (int l = 0; l < lines; ++l) {
        body += '\n' + pick(r, kWords).toUtf8();
        for (int y = 0; y < years; ++y) {
            const qint64 v = uniform(r, 0, 99999);
            // Column totals are summed while the lines are made, because the total line comes
            // first in the file.
            totals[size_t(y)] += v;
            body += '\t' + QByteArray::number(v);
        }
    }
    QByteArray t = QByteArray::number(QDate::currentDate().year()) + "-" + QByteArray::number(uniform(r, 0, lines));
    for (qint64 total : totals)
        t += '\t' + QByteArray::number(total);
    return t + body;
}

// Plants duplicates into card 0 of t (the card just made) from the first
// values of the card made 7 cards earlier.
class Planter {
public:
    // Called once per card, in order of i. It stores card i's first phone, e-mail and position in
    // ring slot i % 7 and takes out what that slot held, the values of card i - 7. Example: i = 25
    // uses slot 4, last written by card 18.
    QString apply(cards::CardTable& t, int i, const QString& text)
    {
        const QString phone = firstOf(t.CPPersTel.at(0)), email = firstOf(t.CPPersEmail.at(0));
        const QString gps = firstOf(t.CPEtsGps.at(0));
        Earlier& mine = m_ring[size_t(i % 7)];
        Earlier from = mine;
        mine = {phone, email, gps};
        // Only cards 25, 50, 75 and so on are changed. Below 7 the slot holds nothing earlier, and
        // this test also leaves card 0 out.
        if (i < 7 || i % 25 != 0)
            return text;
        // An empty first value of the earlier card is not copied. Appending with a leading TAB
        // adds one more value to card 0's field.
        if (!from.phone.isEmpty())
            t.CPPersTel[0] += u'\t' + from.phone;
        if (!from.email.isEmpty())
            t.CPPersEmail[0] += u'\t' + from.email;
        const qsizetype comma = from.gps.indexOf(u',');
        // A position with a leading mark is left out, because its latitude part would not read as
        // a number.
        if (comma > 0 && !from.gps.startsWith(u'§') && !from.gps.startsWith(u'°')) {
            // About 100 m north of the earlier card's first establishment.
            const double lat = from.gps.left(comma).toDouble() + 0.0009;
            // The earlier longitude text, comma included, follows the moved latitude.
            const QString near = QString::number(lat, 'f', 5) + from.gps.mid(comma);
            // A new establishment "Voisin", with empty street, zip, postal code, town and country
            // values, keeps every establishment field the same length as the position field.
            t.CPEtsNom[0] += QStringLiteral("\tVoisin");
            for (QString* f : {&t.CPEtsRue[0], &t.CPEtsRuZip[0], &t.CPEtsCodePost[0], &t.CPEtsVille[0], &t.CPEtsPays[0]})
                *f += u'\t';
            t.CPEtsGps[0] += u'\t' + near;
        }
        // The text is rebuilt from the changed table; cards that are not changed keep the text
        // makeCard made.
        return t.CreerTxtFiche(0);
    }

private:
    struct Earlier {
        QString phone, email, gps;
    };
    // Multi-value fields begin with a TAB, so section 1 is the first value; an empty field gives
    // an empty string.
    static QString firstOf(const QString& multi) { return multi.section(u'\t', 1, 1); }
    // Seven slots, one for each value of i % 7, each holding the latest card with that remainder.
    std::array<Earlier, 7> m_ring;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Accepts exactly three arguments, or four when the fourth is "dups". Usage errors exit with
    // 2, and failed folders or card and revenue writes exit with 1.
    if (argc != 4 && !(argc == 5 && std::strcmp(argv[4], "dups") == 0)) {
        std::fprintf(stderr, "usage: gendb FOLDER N SEED [dups]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // atoi gives 0 for a non-number; the run then writes no cards, but still makes the folders and
    // the extra files.
    const int n = std::atoi(argv[2]);
    const quint64 seed = std::strtoull(argv[3], nullptr, 10);
    // Planter draws nothing from r, so a seed gives the same draws with and without dups, and the
    // cards it leaves alone come out identical.
    const bool plant = argc == 5;
    Planter planter;
    QDir dir;
    // @@_ChiAff receives the revenue files, @@_Trash the copies of cards and @@_Settings the brand
    // list written at the end.
    if (!dir.mkpath(folder) || !dir.mkpath(folder + QStringLiteral("/@@_ChiAff")) ||
        !dir.mkpath(folder + QStringLiteral("/@@_Trash")) || !dir.mkpath(folder + QStringLiteral("/@@_Settings"))) {
        std::fprintf(stderr, "gendb: cannot create %s\n", argv[1]);
        return 1;
    }

    Rng r(seed);
    // Log-normal sizes with a median of exp(log 2000) = 2000 bytes and a sigma of 1, clamped below
    // to 300–100000 bytes.
    std::lognormal_distribution<double> size(std::log(2000.0), 1.0);
    cards::CardTable t;
    qint64 total = 0;
    for (int i = 0; i < n; ++i) {
        const int target = int(std::clamp(size(r), 300.0, 100000.0));
        const QString name = cardName(r, i);
        QString text = makeCard(r, t, name, target);
        if (plant)
            text = planter.apply(t, i, text);
        QByteArray bytes = text.toUtf8();
        // This runs after planting, so the line ends of 5% of cards, planted values included,
        // become CR LF.
        if (chance(r, 0.05))
            bytes.replace("\n", "\r\n");
        if (chance(r, 0.005)) { // damaged bytes somewhere in the notes or reports
            // The bytes go between the middle and three quarters of the file. Example: a 4000-byte
            // file takes them at a position from 2000 to 3000.
            const qsizetype at = bytes.size() / 2 + uniform(r, 0, int(bytes.size() / 4));
            bytes.insert(at, "\xFF\xC3");
        }
        // 1% of cards get an upper-case extension.
        const QString ext = chance(r, 0.01) ? QStringLiteral(".TXT") : QStringLiteral(".txt");
        if (!writeFile(folder + QLatin1Char('/') + name + ext, bytes))
            return 1;
        total += bytes.size();
        // 30% of cards get a revenue file in @@_ChiAff, named after the card with "_$.txt" added.
        if (chance(r, 0.3)) {
            const QByteArray rev = revenueText(r);
            if (!writeFile(folder + QStringLiteral("/@@_ChiAff/") + name + QStringLiteral("_$.txt"), rev))
                return 1;
            total += rev.size();
        }
        // Cards 0, 1000, 2000 and so on also leave a hidden text file, a 4096-byte non-card file
        // and a copy of the card in the trash; failed writes here are ignored.
        if (i % 1000 == 0) {
            // What users and systems leave in a folder.
            writeFile(folder + QStringLiteral("/.hidden %1.txt").arg(i), "not a card\n");
            writeFile(folder + QStringLiteral("/Lettre %1.doc").arg(i), QByteArray(4096, 'd'));
            writeFile(folder + QStringLiteral("/@@_Trash/") + name + QStringLiteral(" ##2024-01-01.txt"), bytes);
        }
    }
    // Extra files, and a folder named with a card extension, are written once after the cards;
    // their failures do not change the exit status.
    writeFile(folder + QStringLiteral("/.DS_Store"), QByteArray(6148, '\0'));
    writeFile(folder + QStringLiteral("/plan.pdf"), QByteArray("%PDF-1.4\n") + QByteArray(20000, '\x90'));
    dir.mkpath(folder + QStringLiteral("/Archives.txt"));
    writeFile(folder + QStringLiteral("/Archives.txt/vieux.txt"), "old\n");
    writeFile(folder + QStringLiteral("/@@_Settings/ListeMarques.txt"), "⊂  ⊃\nAcme\nZénith\n");
    std::printf("gendb: %d cards, %lld bytes of card and revenue files in %s\n", n, (long long)total, argv[1]);
    return 0;
}
