/*
 * Tests FaireListe, the engine that filters a CardTable into list rows, by filling tables directly
 * with addCard, building SearchCriteria with criteria and running through runList, which gathers
 * every report the run raises. Data-driven slots check one card against type, rank, brand, text
 * and GPS filters, and others check GpsDistance, GpsLatitudeReach, SplitListRow, search modes, row
 * layout, date formatting and repair, short tables and stop requests. init and cleanup reset the
 * shared scheduler and the global stop flag around each test. Tests that install a FakeClock set
 * the Clock instance back to null once their runs end.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "cards/CardTable.h"
#include "core/Flags.h"
#include "geo/GpsMath.h"
#include "mainwin/FilterEngine.h"
#include "mainwin/ListRows.h"
#include "platform/CoopThread.h"
#include "platform/Services.h"

#include <QTest>

#include <chrono>
#include <memory>

using namespace mainwin;

namespace {

using Fields = QMap<QString, QString>;

// Default modification date of every card; the rows test expects it printed as "2025-06-01
// 09:30:15" in the date cell.
const QDateTime kDate(QDate(2025, 6, 1), QTime(9, 30, 15));
// Passed as DiffTypes to each run; kAllTypes is the criteria's type string naming all three, each
// enclosed by tabs.
const QStringList kTypes{"Cl", "Pr", "Fr"};
const QString kAllTypes = "\tCl\tPr\tFr\t";

// A card put straight into the table; multi-value fields as stored (leading TAB).
void addCard(cards::CardTable& t, const Fields& f, const QDateTime& date = kDate)
{
    // QMap::value gives an empty string for a missing key, so any field not named in f is stored
    // empty.
    auto v = [&f](const char* key) { return f.value(QLatin1String(key)); };
    // Every per-card array gets exactly one entry below, keeping indexes aligned with FinFiches;
    // emptyAndShortTables later breaks that alignment on purpose to test how the scan copes.
    ++t.FinFiches;
    t.CP_NomFich << v("nom");
    t.CP_DateModif << date;
    t.CP_CodeClient << v("code");
    t.CP_Type << v("type");
    t.CP_Rang << v("rang");
    t.CP_SiteWeb << v("site");
    t.CP_AccesId << QString();
    t.CP_AccesCd << QString();
    t.CP_NoFormDate << qint16(1);
    t.CP_Marque << v("marque");
    t.CPEtsNom << v("etsNom");
    t.CPEtsRue << v("rue");
    t.CPEtsRuZip << v("rue2");
    t.CPEtsCodePost << v("cp");
    t.CPEtsVille << v("ville");
    t.CPEtsPays << v("pays");
    t.CPEtsGps << v("gps");
    t.CPPersFnct << v("fnct");
    t.CPPersPrenom << v("prenom");
    t.CPPersNom << v("persNom");
    t.CPPersTel << v("tel");
    t.CPPersPort << v("port");
    t.CPPersEmail << v("email");
    t.CPPersDateId << QString();
    t.CP_Note << v("note");
    t.CP_Rapport << v("rapport");
    t.CP_ChiAff << v("chiAff");
}

// "0000010000": box 5 ticked.
std::array<bool, 10> boxesOf(const QString& bits)
{
    // Only the first ten characters count and only '1' ticks a box; a shorter string leaves the
    // remaining boxes unticked.
    std::array<bool, 10> b{};
    for (int k = 0; k < 10 && k < bits.size(); ++k)
        b[k] = bits.at(k) == u'1';
    return b;
}

// ThrPt2 is the needle, ThrPdT the ten field boxes and ThrPtT the type, rank and brand filters.
// The memory holds only the normal mode, so no card numbers are listed. Defaults tick box 0 alone
// and choose every type with no rank or brand filter.
SearchCriteria criteria(const QString& text, const QString& boxes = "1000000000", const QString& types = kAllTypes,
                        const QString& ranks = {}, const QString& brand = {})
{
    SearchCriteria c;
    c.ThrPt2 = text;
    c.ThrPdT = boxesOf(boxes);
    c.ThrPtT = {types, ranks, brand};
    c.TabMemRechNoF = {kModeNormal};
    return c;
}

// Pairs the engine's result with every report text the run emitted, in order.
struct Run {
    ListRunResult result;
    QStringList reports;
};

// The context fixes the known types and AnneeCour to 2025, and leaves cellRows unset so kept cards
// come back as tab-joined lines in TabRemplListe. The report lambda holds r by reference, which is
// valid because it is only called inside FaireListe, before r is returned. masqValNul defaults to
// hiding zero values.
Run runList(cards::CardTable& t, const SearchCriteria& c, bool masqValNul = true)
{
    Run r;
    ListRunContext ctx;
    ctx.DiffTypes = kTypes;
    ctx.AnneeCour = 2025;
    ctx.MasqValNul = masqValNul;
    ctx.report = [&r](const QString& text) { r.reports << text; };
    r.result = FaireListe(t, c, ctx);
    return r;
}

// The tenth cell (index 9) of each line is the card's index in the table. For example, a line
// ending in "\t0" gives 0.
QList<int> keptCards(const ListRunResult& r)
{
    QList<int> out;
    for (const QString& row : r.TabRemplListe)
        out << row.section(u'\t', 9, 9).toInt();
    return out;
}

} // namespace

class TestFilterEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Auto-run is turned off so the worker test advances its CoopThread itself with step and
    // runUntilIdle.
    void init()
    {
        merovant_test::installTestPlatform();
        platform::CoopScheduler::instance().setAutoRun(false);
    }
    void cleanup()
    {
        // ArretUrg is global; if it were left set by a stop test, every later run would end early.
        // The time slice is restored because stopDuringARunOnAWorker sets it to zero.
        Fncts::ArretUrg = false;
        platform::CoopScheduler::instance().setAutoRun(true);
        platform::CoopScheduler::instance().setTimeSlice(std::chrono::milliseconds(4));
    }

    // One card, one set of criteria: kept or not.
    void cardTest_data()
    {
        QTest::addColumn<Fields>("card");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QString>("types");
        QTest::addColumn<QString>("ranks");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<bool>("kept");
        // No box ticked. Most filter rows also have an empty needle, so only the type, rank, brand
        // or GPS filter decides.
        const QString none = "0000000000";

        // Types
        QTest::newRow("every type chosen keeps a type outside the list")
            << Fields{{"type", "Xx"}} << "" << none << kAllTypes << "" << "" << true;
        // With only some types chosen, the card's type must be one of them. With every type
        // chosen, even a type unknown to DiffTypes passes.
        QTest::newRow("chosen type kept") << Fields{{"type", "Pr"}} << "" << none << "\tCl\tPr\t" << "" << "" << true;
        QTest::newRow("type not chosen left out") << Fields{{"type", "Fr"}} << "" << none << "\tCl\tPr\t" << "" << "" << false;
        QTest::newRow("some types chosen leave a wrong type out")
            << Fields{{"type", "Xx"}} << "" << none << "\tCl\tPr\t" << "" << "" << false;
        // Choosing no type ("\t") inverts the rule: only a type outside the known list is kept.
        QTest::newRow("type letter case ignored") << Fields{{"type", "pR"}} << "" << none << "\tCl\tPr\t" << "" << "" << true;
        QTest::newRow("no type chosen keeps a wrong type") << Fields{{"type", "Xx"}} << "" << none << "\t" << "" << "" << true;
        QTest::newRow("no type chosen leaves a listed type out")
            << Fields{{"type", "Cl"}} << "" << none << "\t" << "" << "" << false;

        // Ranks
        QTest::newRow("star rank among the stars") << Fields{{"rang", "3☆"}} << "" << none << kAllTypes << "1* 2* 3*" << "" << true;
        // Star filters are written "n*" and match a rank "n☆". A letter rank never passes a star
        // filter, but an empty rank passes any star filter.
        QTest::newRow("star rank outside the stars") << Fields{{"rang", "4☆"}} << "" << none << kAllTypes << "1* 2* 3*" << "" << false;
        QTest::newRow("letter rank fails a star filter") << Fields{{"rang", "-ⓐ"}} << "" << none << kAllTypes << "1* 2*" << "" << false;
        QTest::newRow("empty rank passes a star filter") << Fields{{"rang", ""}} << "" << none << kAllTypes << "1* 2*" << "" << true;
        QTest::newRow("≤1☆ leaves rank 0 out") << Fields{{"rang", "0☆"}} << "" << none << kAllTypes << "1*" << "" << false;
        // Letter ranks are matched against letter filters such as "-ⓑ". A star rank fails a letter
        // filter.
        QTest::newRow("same letter rank") << Fields{{"rang", "-ⓑ"}} << "" << none << kAllTypes << "-ⓑ" << "" << true;
        QTest::newRow("other letter rank") << Fields{{"rang", "-ⓐ"}} << "" << none << kAllTypes << "-ⓑ" << "" << false;
        QTest::newRow("star rank fails a letter filter") << Fields{{"rang", "2☆"}} << "" << none << kAllTypes << "-ⓑ" << "" << false;
        QTest::newRow("every letter rank row") << Fields{{"rang", "-ⓒ"}} << "" << none << kAllTypes << "-ⓐ -ⓑ -ⓒ -ⓓ" << "" << true;

        // Brands
        QTest::newRow("without brand: none") << Fields{} << "" << none << kAllTypes << "" << "  1" << true;
        // "  1" asks for cards without a brand and "  2" for cards with any brand. Any other value
        // is a blank-separated list of brand names, matched as whole words without regard to case
        // or accents, so "Acme" does not match "Acme2".
        QTest::newRow("without brand: has one") << Fields{{"marque", "Acme"}} << "" << none << kAllTypes << "" << "  1" << false;
        QTest::newRow("any brand: has one") << Fields{{"marque", "Acme"}} << "" << none << kAllTypes << "" << "  2" << true;
        QTest::newRow("any brand: none") << Fields{} << "" << none << kAllTypes << "" << "  2" << false;
        QTest::newRow("brand among several, case ignored")
            << Fields{{"marque", "Alpha    acme"}} << "" << none << kAllTypes << "" << "    Acme    " << true;
        QTest::newRow("brand is not a prefix of another")
            << Fields{{"marque", "Acme2"}} << "" << none << kAllTypes << "" << "    Acme    " << false;

        // Text, needles as the set-up leaves them (blanks at the ends are word bounds)
        QTest::newRow("surname among the persons")
            << Fields{{"persNom", "\tMartin\tDupont"}} << " dupont " << "0000010000" << kAllTypes << "" << "" << true;
        // Box 5 searches person surnames and box 0 establishment names. Multi-value fields are
        // searched in every entry, and the blanks of " dupont " reject "Dupontel".
        QTest::newRow("word bound leaves a longer surname out")
            << Fields{{"persNom", "\tDupontel"}} << " dupont " << "0000010000" << kAllTypes << "" << "" << false;
        QTest::newRow("field of an unticked box not searched")
            << Fields{{"persNom", "\tDupont"}} << " dupont " << "1000000000" << kAllTypes << "" << "" << false;
        QTest::newRow("accented capitals folded")
            << Fields{{"etsNom", "\tÉCOLE Jules Ferry"}} << " école " << "1000000000" << kAllTypes << "" << "" << true;
        QTest::newRow("second establishment searched")
            << Fields{{"etsNom", "\tAlpha\tBeta"}} << " beta " << "1000000000" << kAllTypes << "" << "" << true;
        // Box 4 is the client code, box 7 the note and box 8 the reports. The line ends of a note
        // become blanks, so "line second third" spans its three lines.
        QTest::newRow("client code searched as it is")
            << Fields{{"code", "C-042"}} << " c-042 " << "0000100000" << kAllTypes << "" << "" << true;
        QTest::newRow("note line ends become blanks")
            << Fields{{"note", "first line\r\nsecond\rthird"}} << " line second third " << "0000000100" << kAllTypes
            << "" << "" << true;
        QTest::newRow("report text searched")
            << Fields{{"rapport", "\t12/03/2024 10:00\nRelance du devis\n"}} << " devis " << "0000000010" << kAllTypes
            << "" << "" << true;
        QTest::newRow("reports need their box")
            << Fields{{"rapport", "\t12/03/2024 10:00\nRelance du devis\n"}} << " devis " << "0000000100" << kAllTypes
            << "" << "" << false;
        // Box 9 covers web sites, e-mails and phones. Phones are matched a second time with their
        // separators dropped, so " 06 12 " finds "06.12.34.56.78". The phones of all persons are
        // joined with nothing between them, so "0203" spans two persons.
        QTest::newRow("web sites split at commas")
            << Fields{{"site", "www.a.fr , www.b.fr"}} << " www.b.fr " << "0000000001" << kAllTypes << "" << "" << true;
        QTest::newRow("e-mail under the others")
            << Fields{{"email", "\tjean@x.fr"}} << " jean@x.fr " << "0000000001" << kAllTypes << "" << "" << true;
        QTest::newRow("phone second chance")
            << Fields{{"tel", "\t06.12.34.56.78"}} << " 06 12 " << "0000000001" << kAllTypes << "" << "" << true;
        QTest::newRow("phones of every person run together")
            << Fields{{"tel", "\t01 02\t03 04"}} << "0203" << "0000000001" << kAllTypes << "" << "" << true;
        // Mobile numbers are never searched, and phones are only searched when box 9 is ticked,
        // even if every other box is.
        QTest::newRow("mobile not searched")
            << Fields{{"port", "\t06.12.34.56.78"}} << " 06 12 " << "0000000001" << kAllTypes << "" << "" << false;
        QTest::newRow("phones need the others box")
            << Fields{{"tel", "\t06.12.34.56.78"}} << " 06 12 " << "1111111110" << kAllTypes << "" << "" << false;
        // A needle made only of separators finds no phone, and a needle of blanks alone counts as
        // no text, so nothing is filtered.
        QTest::newRow("needle of separators finds no phone")
            << Fields{{"tel", "\t01-02"}} << " - " << "0000000001" << kAllTypes << "" << "" << false;
        QTest::newRow("blanks only is no text")
            << Fields{{"etsNom", "\tAlpha"}} << "   " << "1000000000" << kAllTypes << "" << "" << true;
        // Accents and letter case are both ignored, whichever side has them.
        QTest::newRow("hotel finds Hôtel")
            << Fields{{"etsNom", "\tHÔTEL du Port"}} << "hotel" << "1000000000" << kAllTypes << "" << "" << true;
        // Folding works in both directions: accents and case are dropped from needle and haystack
        // alike, ligatures expand to two letters, and a decomposed circumflex folds like a
        // precomposed one.
        QTest::newRow("hélène finds Helene")
            << Fields{{"prenom", "\tHelene"}} << " hélène " << "0000001000" << kAllTypes << "" << "" << true;
        QTest::newRow("oe finds œ") << Fields{{"note", "Une Œuvre d'art"}} << "oeuvre" << "0000000100" << kAllTypes
                                    << "" << "" << true;
        QTest::newRow("ae finds æ") << Fields{{"etsNom", "\tÆther"}} << "aether" << "1000000000" << kAllTypes << ""
                                    << "" << true;
        QTest::newRow("decomposed accent") << Fields{{"etsNom", QString::fromUtf8("\tHo\xcc\x82tel")}} << "hôtel"
                                           << "1000000000" << kAllTypes << "" << "" << true;
        // Folding removes only the marks. "ô" becomes "o", never "u", so "hutel" stays unmatched.
        QTest::newRow("accents do not make other letters match")
            << Fields{{"etsNom", "\tHôtel"}} << "hutel" << "1000000000" << kAllTypes << "" << "" << false;
        QTest::newRow("brand without its accent")
            << Fields{{"marque", "Alpha    Élan"}} << "" << none << kAllTypes << "" << "    elan    " << true;
        // The haystack joins the ticked fields only, each followed by a blank.
        QTest::newRow("needle across two ticked fields")
            << Fields{{"note", "voir le"}, {"rapport", "devis"}} << "le devis" << "0000000110" << kAllTypes << ""
            << "" << true;
        // Unticked fields are absent from the haystack, so the client code (box 4) runs straight
        // into the note (box 7) even though the surname lies between them.
        QTest::newRow("needle across a field left out between")
            << Fields{{"code", "C42"}, {"persNom", "\tDupont"}, {"note", "Brest"}} << "c42 brest" << "0000100100"
            << kAllTypes << "" << "" << true;
        // The postal code is not part of box 0, so the needle cannot reach it.
        QTest::newRow("needle does not reach an unticked field")
            << Fields{{"etsNom", "\tAlpha"}, {"cp", "\t75001"}} << "alpha 75001" << "1000000000" << kAllTypes << ""
            << "" << false;
        QTest::newRow("reports run into the others")
            << Fields{{"rapport", "fin"}, {"site", "www.a.fr"}} << "fin www" << "0000000011" << kAllTypes << "" << ""
            << true;
        // The text matches, but the type filter has already rejected the card.
        QTest::newRow("text filter after a failed type")
            << Fields{{"type", "Fr"}, {"etsNom", "\tAlpha"}} << " alpha " << "1000000000" << "\tCl\t" << "" << ""
            << false;

        // GPS radius around 45° N, 5° E
        const QString centre = "\t⌖45.00000,5.00000:";
        // A needle "\t⌖lat,lon:radius" is a radius search in metres. 0.01° of latitude is 1113 m;
        // at 45° the same step in longitude is cos 45° × 1113 ≈ 787 m; the diagonal is √(1113² +
        // 787²) ≈ 1363 m. Each pair shows that a distance equal to the radius is kept and one
        // metre less drops it.
        QTest::newRow("north 1113 m, radius 1113") << Fields{{"gps", "\t45.01000,5.00000"}} << centre + "1113" << none
                                                   << kAllTypes << "" << "" << true;
        QTest::newRow("north 1113 m, radius 1112") << Fields{{"gps", "\t45.01000,5.00000"}} << centre + "1112" << none
                                                   << kAllTypes << "" << "" << false;
        QTest::newRow("east 787 m, radius 787") << Fields{{"gps", "\t45.00000,5.01000"}} << centre + "787" << none
                                                << kAllTypes << "" << "" << true;
        QTest::newRow("east 787 m, radius 786") << Fields{{"gps", "\t45.00000,5.01000"}} << centre + "786" << none
                                                << kAllTypes << "" << "" << false;
        QTest::newRow("diagonal 1363 m, radius 1363") << Fields{{"gps", "\t45.01000,5.01000"}} << centre + "1363"
                                                      << none << kAllTypes << "" << "" << true;
        QTest::newRow("diagonal 1363 m, radius 1362") << Fields{{"gps", "\t45.01000,5.01000"}} << centre + "1362"
                                                      << none << kAllTypes << "" << "" << false;
        // A card with several tab-separated positions is kept if any one of them is within the
        // radius. A position marked with a leading ° still takes part.
        QTest::newRow("second position matches") << Fields{{"gps", "\t10.00000,10.00000\t45.01000,5.00000"}}
                                                 << centre + "2000" << none << kAllTypes << "" << "" << true;
        QTest::newRow("marked position takes part") << Fields{{"gps", "\t\t°45.01000,5.00000"}} << centre + "2000"
                                                    << none << kAllTypes << "" << "" << true;
        // Blanks around the comma are ignored, but a position must have exactly two values or it
        // is skipped.
        QTest::newRow("blanks in a position ignored") << Fields{{"gps", "\t45.01 , 5.00"}} << centre + "2000" << none
                                                      << kAllTypes << "" << "" << true;
        QTest::newRow("position with one value skipped") << Fields{{"gps", "\t45.01000"}} << centre + "9000000" << none
                                                         << kAllTypes << "" << "" << false;
        QTest::newRow("position with three values skipped") << Fields{{"gps", "\t45.01,5.00,0.00"}} << centre + "9000000"
                                                            << none << kAllTypes << "" << "" << false;
        // The 9000 km radius rules out distance as the cause: these cards fail only because they
        // have no usable position.
        QTest::newRow("no position") << Fields{} << centre + "9000000" << none << kAllTypes << "" << "" << false;
        // A text that names no position is no point, not one at 0° or at its
        // first numbers.
        const QString zero = "\t⌖0.00000,0.00000:1000";
        QTest::newRow("words are no point at 0, 0") << Fields{{"gps", "\tn/a, inconnu"}} << zero << none << kAllTypes
                                                    << "" << "" << false;
        QTest::newRow("letters around a comma are no point") << Fields{{"gps", "\tabc,def"}} << zero << none
                                                             << kAllTypes << "" << "" << false;
        QTest::newRow("brackets are no point") << Fields{{"gps", "\t(48.5, 2.3)"}} << "\t⌖0.00000,2.30000:1000" << none
                                               << kAllTypes << "" << "" << false;
        QTest::newRow("two whole numbers are no point") << Fields{{"gps", "\t48,85"}} << "\t⌖48.00000,85.00000:1000"
                                                        << none << kAllTypes << "" << "" << false;
        // Only a real 0,0 position matches a 0,0 centre. Each of the rows above checks that a
        // malformed position is not read as 0,0 or as its first numbers.
        QTest::newRow("the position at 0, 0 is one") << Fields{{"gps", "\t0.00000,0.00000"}} << zero << none
                                                     << kAllTypes << "" << "" << true;
        QTest::newRow("decimals parted by blanks") << Fields{{"gps", "\t45.01 5.00"}} << centre + "2000" << none
                                                   << kAllTypes << "" << "" << true;
        // The centre itself is at distance 0, so radius 0 keeps it. The antipode, about 20 000 km
        // away, fails a 1 km radius.
        QTest::newRow("radius 0 keeps the centre itself") << Fields{{"gps", "\t45.00000,5.00000"}} << centre + "0"
                                                          << none << kAllTypes << "" << "" << true;
        QTest::newRow("antipode is not near") << Fields{{"gps", "\t-45.00000,-175.00000"}} << centre + "1000" << none
                                              << kAllTypes << "" << "" << false;
        // A negative radius keeps nothing, not even a point at the centre.
        QTest::newRow("unusable GPS search keeps nothing")
            << Fields{{"gps", "\t-90.00000,0.00000"}} << "\t⌖-90.00000,0.00000:-200" << none << kAllTypes << "" << ""
            << false;
        // A card rejected by the brand filter is not kept even though its position is inside the
        // radius.
        QTest::newRow("GPS after a failed brand") << Fields{{"gps", "\t45.00000,5.00000"}} << centre + "10" << none
                                                  << kAllTypes << "" << "  2" << false;
    }
    void cardTest()
    {
        // Each row builds a one-card table, so the card is kept exactly when one line comes back.
        // Any report would mean the engine found fault with the table, so a valid card must raise
        // none.
        QFETCH(Fields, card);
        QFETCH(QString, text);
        QFETCH(QString, boxes);
        QFETCH(QString, types);
        QFETCH(QString, ranks);
        QFETCH(QString, brand);
        QFETCH(bool, kept);
        cards::CardTable t;
        addCard(t, card);
        const Run r = runList(t, criteria(text, boxes, types, ranks, brand));
        QCOMPARE(r.result.TabRemplListe.size(), kept ? 1 : 0);
        QVERIFY(r.reports.isEmpty());
    }

    // Coordinates are whole hundred-thousandths of a degree, so 4500000 is 45.00000°. Each
    // distance is measured from 45° N, 5° E.
    void gpsDistance_data()
    {
        QTest::addColumn<int>("lat");
        QTest::addColumn<int>("lon");
        QTest::addColumn<qint64>("metres");
        QTest::newRow("same point") << 4500000 << 500000 << qint64(0);
        QTest::newRow("0.01° north") << 4501000 << 500000 << qint64(1113);
        QTest::newRow("0.01° east") << 4500000 << 501000 << qint64(787);
        QTest::newRow("0.01° both") << 4501000 << 501000 << qint64(1363);
        // The cosine cut to twelve decimals: a metre away is 0 or 9, never 1.
        QTest::newRow("one unit north") << 4500001 << 500000 << qint64(9);
        // 20037508 is π × 6378137 rounded down, half a great circle on a sphere of that radius.
        QTest::newRow("antipode") << -4500000 << -17500000 << qint64(20037508);
    }
    // Calls the GpsDistance the engine itself uses, which is the same as geo::GpsDistance in
    // latitudeReach.
    void gpsDistance()
    {
        QFETCH(int, lat);
        QFETCH(int, lon);
        QFETCH(qint64, metres);
        QCOMPARE(GpsDistance(4500000, 500000, lat, lon), metres);
    }

    // Cards 0 "a", 1 "b", 2 "b", 3 "c", searched for " b ".
    // A card changed in the table is searched in its new text once the table
    // has refreshed its folded text.
    void changedCardRefreshed()
    {
        // Two notes; only the first mentions Brest.
        cards::CardTable t;
        addCard(t, Fields{{"note", "Rendez-vous à Brest"}});
        addCard(t, Fields{{"note", "Rien"}});
        const SearchCriteria brest = criteria("brest", "0000000100", kAllTypes, "", "");
        QCOMPARE(runList(t, brest).result.TabRemplListe.size(), 1);
        // Writing the arrays directly does not update the table's folded search text. Without the
        // two RefreshSearchText calls, the run would still search the old notes.
        t.CP_Note[0] = QStringLiteral("Rendez-vous à Quimper");
        t.CP_Note[1] = QStringLiteral("Brest, enfin");
        t.RefreshSearchText(0);
        t.RefreshSearchText(1);
        const QStringList rows = runList(t, brest).result.TabRemplListe;
        QCOMPARE(rows.size(), 1);
        // The single match must now be card 1, whose index is the last cell of the line.
        QVERIFY(rows.first().endsWith(QStringLiteral("\t1")));
        QCOMPARE(runList(t, criteria("quimper", "0000000100", kAllTypes, "", "")).result.TabRemplListe.size(), 1);
    }

    // Large tables are tested on helper threads: the same cards, in order.
    void largeTableSameAsOneByOne()
    {
        // 9000 cards. Multiples of 7 get "Hôtel" in their name and multiples of 11 get "hotel" in
        // their note, so with boxes 0 and 7 ticked the expected cards are 0, 7, 11, 14, 21, 22, …
        cards::CardTable t;
        for (int i = 0; i < 9000; ++i)
            addCard(t, Fields{{"etsNom", i % 7 == 0 ? "\tHôtel " + QString::number(i) : "\tGarage"},
                              {"note", i % 11 == 0 ? "voir l'hotel" : "rien"}});
        const QStringList rows = runList(t, criteria("hotel", "1000000100", kAllTypes, "", "")).result.TabRemplListe;
        QList<int> want, got;
        for (int i = 0; i < 9000; ++i)
            if (i % 7 == 0 || i % 11 == 0)
                want << i;
        for (const QString& r : rows)
            got << r.section(QLatin1Char('\t'), -1).toInt();
        QCOMPARE(got, want);
    }

    // The rows split into cells by the run (what the list job asks for) are
    // the lines split, on helper threads or not, whatever kept the card, and
    // for a card whose missing date the run repairs first.
    void cellRowsAreTheLinesSplit_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("boxes");
        // Each criterion runs on a 5-card and a 9000-card table, so both ways of scanning the
        // table are compared.
        for (const int n : {5, 9000}) {
            const QByteArray size = n < 4096 ? "small table" : "large table";
            QTest::newRow(size + ", everything") << n << "" << "0000000000";
            QTest::newRow(size + ", text") << n << "hotel" << "1000000100";
            QTest::newRow(size + ", text in every box") << n << "e" << "1111111111";
            // Card latitudes run from 44.50 to 45.49 at 5° E, all within about 56 km of the
            // centre, so the 100 km radius keeps every card.
            QTest::newRow(size + ", GPS radius") << n << "\t⌖45.00000,5.00000:100000" << "0000000000";
        }
    }
    void cellRowsAreTheLinesSplit()
    {
        QFETCH(int, cards);
        QFETCH(QString, text);
        QFETCH(QString, boxes);
        // The run repairs card cards/2, which has no date, writing the clock's current time into
        // it. A fake clock gives both runs the same repaired date.
        platform::FakeClock clock; // the repaired date is the same in both runs
        platform::Clock::setInstance(&clock);
        // Builds a fresh, identical table for each run, because the first run changes the undated
        // card in place.
        const auto table = [cards] {
            auto t = std::make_unique<cards::CardTable>();
            for (int i = 0; i < cards; ++i)
                addCard(*t,
                        Fields{{"nom", "C" + QString::number(i)},
                               {"type", kTypes.at(i % 3)},
                               {"rang", i % 4 ? "3☆" : ""},
                               {"etsNom", i % 7 == 0 ? "\tHôtel " + QString::number(i) : "\tGarage\tAutre"},
                               {"cp", "\t2900" + QString::number(i % 10)},
                               {"ville", i % 5 ? "\tBrest" : "\t"},
                               {"pays", "\tFrance"},
                               {"gps", "\t" + QString::number(44.5 + (i % 100) / 100.0, 'f', 5) + ",5.00000"},
                               {"note", i % 11 == 0 ? "voir l'hotel" : "rien"},
                               {"chiAff", i % 3 ? "2025-0\t12 500\t0" : ""}},
                        i == cards / 2 ? QDateTime() : kDate);
            return t;
        };
        auto lines = table();
        // The first run uses runList, which hides zero values; the second sets cellRows and
        // receives split rows instead of lines.
        const Run asLines = runList(*lines, criteria(text, boxes));
        auto cells = table();
        ListRunContext ctx;
        ctx.DiffTypes = kTypes;
        ctx.AnneeCour = 2025;
        ctx.cellRows = true;
        ctx.report = [](const QString&) {};
        const ListRunResult asCells = FaireListe(*cells, criteria(text, boxes), ctx);
        platform::Clock::setInstance(nullptr);
        // With cellRows set, lines are not produced at all; the non-empty check on the line run
        // ensures the cell-by-cell comparison is not vacuous.
        QVERIFY(asCells.TabRemplListe.isEmpty());
        QVERIFY(!asLines.result.TabRemplListe.isEmpty());
        QCOMPARE(asCells.rows.size(), asLines.result.TabRemplListe.size());
        for (qsizetype r = 0; r < asCells.rows.size(); ++r) {
            const QStringList want = asLines.result.TabRemplListe.at(r).split(u'\t');
            for (int c = 0; c < 10; ++c)
                QCOMPARE(asCells.rows.at(r)[size_t(c)], want.value(c));
        }
    }

    void splitListRow_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("cells");
        // A line splits at tabs into at most ten cells. Cells past the tenth are dropped, and
        // missing cells stay null.
        QTest::newRow("ten cells") << "a\tb\tc\td\te\tf\tg\th\ti\tj" << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
        QTest::newRow("empty cells") << "\t\tc\t\t\t\t\t\t\t7" << QStringList{"", "", "c", "", "", "", "", "", "", "7"};
        QTest::newRow("fewer cells") << "a\tb" << QStringList{"a", "b"};
        QTest::newRow("past the tenth dropped") << "0\t1\t2\t3\t4\t5\t6\t7\t8\t9\textra" << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        QTest::newRow("empty line") << "" << QStringList{};
    }
    void splitListRow()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, cells);
        const ListRow row = SplitListRow(line);
        for (int c = 0; c < 10; ++c) {
            QCOMPARE(row[size_t(c)], cells.value(c));
            // An empty cell must be a null string, not just an empty one, whether it lies between
            // tabs or is missing.
            QCOMPARE(row[size_t(c)].isNull(), cells.value(c).isEmpty());
        }
    }

    // A point further in latitude than the reach of a radius is never within
    // it, wherever the centre lies; the radius search skips such points
    // without working out their distance.
    void latitudeReach_data()
    {
        QTest::addColumn<int>("lat");
        QTest::addColumn<qint64>("radius");
        // Latitudes include the equator, both mid-latitudes and points near each pole, and radii
        // run from zero to 5000 km.
        for (const int lat : {0, 4500000, -4500000, 8900000, -8999000})
            for (const qint64 radius : {qint64(0), qint64(9), qint64(1113), qint64(100000), qint64(5000000)})
                QTest::addRow("lat %d, radius %lld", lat, radius) << lat << radius;
    }
    void latitudeReach()
    {
        QFETCH(int, lat);
        QFETCH(qint64, radius);
        // reach is in the same hundred-thousandths of a degree as lat, so it can be added to it
        // directly.
        const qint64 reach = geo::GpsLatitudeReach(radius);
        for (const qint64 side : {qint64(1), qint64(-1)}) {
            // A point one unit beyond the reach on either side. Points past a pole do not exist
            // and are skipped.
            const qint64 other = lat + side * (reach + 1);
            if (other > 9000000 || other < -9000000)
                continue;
            // Longitudes at the centre's own, nearly opposite it, and at the far west edge; none
            // may come within the radius.
            for (const int lon : {500000, 500000 + 17999999, -17999999})
                QVERIFY2(geo::GpsDistance(lat, 500000, qint32(other), lon) > radius, qPrintable(QString::number(lon)));
        }
    }

    void modes_data()
    {
        QTest::addColumn<QStringList>("memory");
        QTest::addColumn<QList<int>>("kept");
        QTest::addColumn<int>("reports");
        // Memory lists card numbers, then the mode last. Cards 1 and 2 match " b ". In union mode,
        // listed card 0 is kept even though it fails.
        QTest::newRow("normal") << QStringList{"0", kModeNormal} << QList<int>{1, 2} << 0;
        QTest::newRow("union keeps a listed card that fails") << QStringList{"0", kModeUnion} << QList<int>{0, 1, 2} << 0;
        QTest::newRow("union on an empty list") << QStringList{kModeUnion} << QList<int>{1, 2} << 0;
        // Intersection mode tests only the listed cards: of 1 and 3, only 1 matches, and an empty
        // list keeps nothing.
        QTest::newRow("intersection tests only listed cards")
            << QStringList{"1", "3", kModeIntersection} << QList<int>{1} << 0;
        QTest::newRow("intersection on an empty list") << QStringList{kModeIntersection} << QList<int>{} << 0;
        // "01" and " 2" are not written in plain number form, so they list no card.
        QTest::newRow("listed number must be in number form")
            << QStringList{"01", " 2", kModeIntersection} << QList<int>{} << 0;
        // An unknown or missing mode raises one report, and the run then behaves as in normal
        // mode.
        QTest::newRow("unknown mode: one report, then normal") << QStringList{"Autre"} << QList<int>{1, 2} << 1;
        QTest::newRow("no mode at all: one report, then normal") << QStringList{} << QList<int>{1, 2} << 1;
    }
    void modes()
    {
        QFETCH(QStringList, memory);
        QFETCH(QList<int>, kept);
        QFETCH(int, reports);
        cards::CardTable t;
        for (const char* name : {"a", "b", "b", "c"})
            addCard(t, {{"etsNom", QStringLiteral("\t") + QLatin1String(name)}});
        SearchCriteria c = criteria(" b ");
        c.TabMemRechNoF = memory;
        const Run r = runList(t, c);
        QCOMPARE(keptCards(r.result), kept);
        QCOMPARE(r.reports.size(), reports);
    }

    void rows_data()
    {
        QTest::addColumn<bool>("masqValNul");
        QTest::addColumn<QStringList>("rows");
        // Cells are type, rank, the first establishment's name, postal code, city and country, two
        // revenue cells taken from chiAff after its year, the date and the card index. Hiding zero
        // values blanks the "0" cells, including both revenue cells of a card without chiAff.
        QTest::newRow("zero hidden") << true
                                     << QStringList{"Cl\t3☆\tAlpha\t69001\tLyon\tFrance\t12 500\t\t2025-06-01 09:30:15\t0",
                                                    "Pr\t\t\t\t\t\t\t\t2025-06-01 09:30:15\t1"};
        QTest::newRow("zero shown") << false
                                    << QStringList{"Cl\t3☆\tAlpha\t69001\tLyon\tFrance\t12 500\t0\t2025-06-01 09:30:15\t0",
                                                   "Pr\t\t\t\t\t\t0\t0\t2025-06-01 09:30:15\t1"};
    }
    void rows()
    {
        QFETCH(bool, masqValNul);
        QFETCH(QStringList, rows);
        cards::CardTable t;
        addCard(t, {{"type", "Cl"},
                    {"rang", "3☆"},
                    {"etsNom", "\tAlpha\tBeta"},
                    {"cp", "\t69001\t75001"},
                    {"ville", "\tLyon\tParis"},
                    {"pays", "\tFrance\tFrance"},
                    {"chiAff", "2025-0\t12 500\t0"}});
        addCard(t, {{"type", "Pr"}}); // no establishment, no revenue
        const Run r = runList(t, criteria(""), masqValNul);
        QCOMPARE(r.result.TabRemplListe, rows);
        // AnneeCAlist matches the run's AnneeCour of 2025. filterOn is false because the criteria
        // filter nothing.
        QCOMPARE(r.result.AnneeCAlist, 2025);
        QVERIFY(!r.result.filterOn);
    }

    // The row's date is written by the engine's own formatter: it must say what
    // the list's SQL form says.
    void rowDate_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::newRow("morning") << QDateTime(QDate(2025, 6, 1), QTime(9, 5, 7));
        QTest::newRow("midnight") << QDateTime(QDate(2024, 2, 29), QTime(0, 0, 0));
        QTest::newRow("last second of 9999") << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
        QTest::newRow("early year") << QDateTime(QDate(987, 3, 4), QTime(12, 0, 0));
        QTest::newRow("utc date") << QDateTime(QDate(2025, 6, 1), QTime(23, 30, 0), Qt::UTC);
    }
    void rowDate()
    {
        QFETCH(QDateTime, date);
        cards::CardTable t;
        addCard(t, {}, date);
        const Run r = runList(t, criteria(""));
        // The date cell (index 8) must equal SqlForm for every date, including years with fewer
        // than four digits, year 9999 and a UTC date.
        QCOMPARE(r.result.TabRemplListe.value(0).section(u'\t', 8, 8), SqlForm(date));
    }

    void missingDateRepaired()
    {
        platform::FakeClock clock;
        // Both cards lack a date, and each is reported and repaired from the fake clock.
        platform::Clock::setInstance(&clock);
        cards::CardTable t;
        addCard(t, {{"nom", "Alpha"}, {"etsNom", "\tAlpha"}}, QDateTime());
        addCard(t, {{"nom", "Beta"}, {"etsNom", "\tBeta"}}, QDateTime());
        SearchCriteria c = criteria(" alpha ");
        // Intersection lists only card 0, yet card 1 is still repaired and reported, so repair
        // happens for every card before filtering.
        c.TabMemRechNoF = {"0", kModeIntersection}; // card 1 is ignored, yet repaired
        const Run r = runList(t, c);
        platform::Clock::setInstance(nullptr);
        const QString eol = platform::platformEol();
        // Each report carries the card's name and the platform's line end, in card order.
        QCOMPARE(r.reports, (QStringList{
                                "Error ! Please contact the authors, ThreadFaireListe" + eol +
                                    "'Alpha' has a CP_DateModif which is Nil !",
                                "Error ! Please contact the authors, ThreadFaireListe" + eol +
                                    "'Beta' has a CP_DateModif which is Nil !",
                            }));
        QCOMPARE(r.result.repairedDates, (QList<qint32>{0, 1}));
        QCOMPARE(t.CP_DateModif.at(0), clock.current);
        QCOMPARE(t.CP_DateModif.at(1), clock.current);
        QCOMPARE(r.result.TabRemplListe.size(), 1);
        // The kept card's date cell shows the repaired date taken from the fake clock.
        QCOMPARE(r.result.TabRemplListe.at(0).section(u'\t', 8, 8), QString("2026-01-15 10:00:00"));
    }

    void emptyAndShortTables()
    {
        cards::CardTable empty;
        // An empty table gives no rows, no stop and no report.
        Run r = runList(empty, criteria(" x "));
        QVERIFY(r.result.TabRemplListe.isEmpty());
        QVERIFY(!r.result.stopped);
        QVERIFY(r.reports.isEmpty());

        // A table whose count runs past its arrays is scanned as far as they go.
        cards::CardTable t;
        addCard(t, {{"etsNom", "\tA"}});
        addCard(t, {{"etsNom", "\tB"}});
        // FinFiches claims five cards, but the arrays hold two and CPPersNom holds only one. The
        // scan stops where the shortest array ends, keeping card 0 alone, and reports the mismatch
        // once.
        t.FinFiches = 5;
        t.CPPersNom.removeLast();
        r = runList(t, criteria(""));
        QCOMPARE(keptCards(r.result), QList<int>{0});
        QCOMPARE(r.reports.size(), 1);
    }

    // A stop request raised before the run ends it after the first card, but
    // only when something filters.
    void stopBeforeTheRun_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QList<int>>("kept");
        QTest::addColumn<bool>("stopped");
        // The brand filter "  2" counts as filtering, so a pending stop ends the run after card 0.
        // With no filter, every card is listed and stopped stays false.
        QTest::newRow("filter on") << "  2" << QList<int>{0} << true;
        QTest::newRow("no filter lists every card") << "" << QList<int>{0, 1, 2} << false;
    }
    void stopBeforeTheRun()
    {
        QFETCH(QString, brand);
        QFETCH(QList<int>, kept);
        QFETCH(bool, stopped);
        cards::CardTable t;
        for (int i = 0; i < 3; ++i)
            addCard(t, {{"marque", "Acme"}});
        // Set before the run starts, so the engine sees the stop at its first check; cleanup
        // clears it afterwards.
        Fncts::ArretUrg = true;
        const Run r = runList(t, criteria("", "1000000000", kAllTypes, "", brand));
        QCOMPARE(keptCards(r.result), kept);
        QCOMPARE(r.result.stopped, stopped);
    }

    // On a worker, every card is a yield point: a stop raised from the UI side
    // between two slices ends the scan after the next card.
    void stopDuringARunOnAWorker()
    {
        auto& sched = platform::CoopScheduler::instance();
        // A zero time slice makes each scheduler step hand back control after one card.
        sched.setTimeSlice(std::chrono::microseconds(0));
        cards::CardTable t;
        for (int i = 0; i < 20; ++i)
            addCard(t, {{"marque", "Acme"}});
        // Every card has a brand, so "  2" keeps each card the scan reaches.
        const SearchCriteria c = criteria("", "1000000000", kAllTypes, "", "  2");
        ListRunContext ctx;
        ctx.DiffTypes = kTypes;
        ctx.AnneeCour = 2025;
        ListRunResult result;
        // result is written by the worker and read only after runUntilIdle has finished it.
        platform::CoopThread worker([&] { result = FaireListe(t, c, ctx); });
        QVERIFY(worker.start());
        for (int i = 0; i < 3; ++i)
            QVERIFY(sched.step());
        Fncts::ArretUrg = true;
        QVERIFY(sched.runUntilIdle());
        QVERIFY(result.stopped);
        QCOMPARE(keptCards(result), (QList<int>{0, 1, 2, 3}));
    }
};

// Registers the class with the test registry. The moc include that follows supplies the
// meta-object code Q_OBJECT needs for a class declared in a .cpp file.
MEROVANT_TEST(TestFilterEngine)
#include "tst_filterengine.moc"
