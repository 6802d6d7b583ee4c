// How the lines of a preferences file are read: line ends, key matching, the
// separator, repeated keys and damaged bytes, then what each key makes of an
// unusual value. Each row loads a small file and looks at one setting.
#include "PrefsFixture.h"
#include "PrefsSnapshot.h"
#include "TestRegistry.h"
#include "core/Localisation.h"
#include "prefs/KmlPictos.h"

#include <QTest>

using namespace prefs_test;

namespace {

QString twelve(const QString& prefix)
{
    // Builds p0 to p11 joined by TAB, the layout of a twelve-pictogram value.
    QStringList l;
    for (int i = 0; i < 12; ++i)
        l.append(prefix + QString::number(i));
    return l.join(QLatin1Char('\t'));
}

} // namespace

class PrefsKeysTest : public QObject {
    Q_OBJECT

private:
    // What a row looks at: a key of the snapshot, or one of the few things the
    // snapshot has no place for.
    static QString observe(const QString& what, const QString& result, const FakeMainWindow& win,
                           const AppProperties& app)
    {
        // An unknown name yields "<no such setting>", so a misspelt row fails visibly instead of
        // comparing an empty value.
        if (what == QLatin1String("result"))
            return result;
        if (what == QLatin1String("brand rows"))
            return win.brandRows.join(QLatin1Char('|'));
        if (what == QLatin1String("GPS searches"))
            return QString::number(win.gpsSearches);
        return snapshot(app, win).value(what, QStringLiteral("<no such setting>"));
    }

    void addLines()
    {
        // CR LF, LF alone and CR alone each end a line.
        QTest::newRow("CR LF") << QByteArray("Volume Sonore :@: 42\r\nFormat Date :@: 3\r\n") << "Format Date" << "3";
        QTest::newRow("LF only") << QByteArray("Volume Sonore :@: 42\nFormat Date :@: 3\n") << "Format Date" << "3";
        QTest::newRow("CR only") << QByteArray("Volume Sonore :@: 42\rFormat Date :@: 3\r") << "Volume Sonore"
                                 << "42";
        // Mixed line ends, an empty line in between and no line end at the end still give three
        // settings.
        QTest::newRow("mixed, no final line end")
            << QByteArray("Volume Sonore :@: 42\r\rFormat Date :@: 3\nRech Rang :@: 4") << "Rech Rang" << "4";
        // Keys match whatever their letter case.
        QTest::newRow("key in other letter case")
            << QByteArray("date LAUNCH :@: 2025-12-24 08:15:00\r\n") << "Date Launch" << "2025-12-24 08:15:00";
        // True in any letter case is taken, and it is written back as True.
        QTest::newRow("True in small letters") << QByteArray("Auto Check Update :@: true\r\n") << "Auto Check Update"
                                               << "True";
        // Only the first separator splits, so a later one stays in the value.
        QTest::newRow("only the first separator splits")
            << QByteArray("Nom Smtp Serveur :@: a :@: b\r\n") << "Nom Smtp Serveur" << "a :@: b";
        // A second blank before the separator makes a different key that nothing reads, so Format
        // Date keeps its default of 1.
        QTest::newRow("a blank more before the separator makes another key")
            << QByteArray("Format Date  :@: 3\r\n") << "Format Date" << "1";
        // The value is compared whole, so a trailing blank turns True into False.
        QTest::newRow("a blank after True makes False")
            << QByteArray("Masque Val nul :@: True \r\n") << "Masque Val nul" << "False";
        // The separator takes one blank on each side; any further blank stays in the value.
        QTest::newRow("a blank before a value is kept")
            << QByteArray("Nom Smtp Util :@:  jean \r\n") << "Nom Smtp Util" << " jean ";
        // For the help tag the first line decides, whereas for the volume the last line does.
        QTest::newRow("first help-tag line decides")
            << QByteArray("Afficher HelpTag :@: False\r\nAfficher HelpTag :@: True\r\n") << "Afficher HelpTag"
            << "False";
        // A value other than True turns help tags off.
        QTest::newRow("help-tag key in other letter case")
            << QByteArray("AFFICHER HELPTAG :@: nope\r\n") << "Afficher HelpTag" << "False";
        QTest::newRow("last volume line decides")
            << QByteArray("Volume Sonore :@: 10\r\nVolume Sonore :@: 20\r\n") << "Volume Sonore" << "20";
        // Two sort lines add up to eighteen fields, which is not nine, so the default order is
        // used.
        QTest::newRow("sort keys twice make eighteen: default")
            << QByteArray("Tri Liste FichCP Cols :@: 2\t1\t3\t4\t5\t6\t7\t8\t9\r\n"
                          "Tri Liste FichCP Cols :@: 2\t1\t3\t4\t5\t6\t7\t8\t9\r\n")
            << "Tri Liste FichCP Cols" << "1,2,3,4,5,6,7,8,9";
        // Empty lines, lines with no separator, unknown keys and empty keys are skipped without
        // any message.
        QTest::newRow("lines that mean nothing")
            << QByteArray("\r\nno separator\r\nUnknown Key :@: 5\r\n :@: 4\r\n:@:\r\nFormat Date :@: 2\r\n\r\n")
            << "Format Date" << "2";
        // Bytes that do not form UTF-8 are dropped and the valid characters around them are kept.
        QTest::newRow("invalid bytes dropped, the rest kept")
            << QByteArray("Nom Smtp Util :@: Ren\xc3\xa9\xff-\xc3z\r\n") << "Nom Smtp Util" << QString::fromUtf8("René-z");
        // An invalid byte inside the key is dropped too, so the key still matches.
        QTest::newRow("an invalid byte in the key") << QByteArray("Format\xfe Date :@: 4\r\n") << "Format Date" << "4";
        // When a file exists the first result line is False, followed by the stored search text.
        QTest::newRow("a file: result False, search text") << QByteArray("Rech Texte :@: abc\tdef\r\n") << "result"
                                                            << "False\nabc\tdef";
        // An empty file still counts as a file, so the result starts with False.
        QTest::newRow("an empty file is a file") << QByteArray() << "result" << "False\n";
    }

    void addStartUpAndWindowKeys()
    {
        // Volumes from 0 to 100 are kept and others become 80; 42.9 is cut to 42, and a word reads
        // as 0.
        QTest::newRow("volume 150") << QByteArray("Volume Sonore :@: 150") << "Volume Sonore" << "80";
        QTest::newRow("volume -5") << QByteArray("Volume Sonore :@: -5") << "Volume Sonore" << "80";
        QTest::newRow("volume 0") << QByteArray("Volume Sonore :@: 0") << "Volume Sonore" << "0";
        QTest::newRow("volume 100") << QByteArray("Volume Sonore :@: 100") << "Volume Sonore" << "100";
        QTest::newRow("volume 42.9") << QByteArray("Volume Sonore :@: 42.9") << "Volume Sonore" << "42";
        QTest::newRow("volume not a number") << QByteArray("Volume Sonore :@: loud") << "Volume Sonore" << "0";
        // A damaged launch date leaves this launch's date, the fixture's 2026-03-10 09:30:00.
        QTest::newRow("damaged launch date keeps this launch")
            << QByteArray("Date Launch :@: 2025-13-45 10:00:00") << "Date Launch" << "2026-03-10 09:30:00";
        QTest::newRow("full speed is never restored") << QByteArray("AppNap HighCpu :@: True") << "AppNap HighCpu"
                                                      << "False";
        // A stored main window is applied only if it passes every check; top 10, width 659, width
        // 1921, the low or far-right rows and three numbers all fall back to 20,60,860,640.
        QTest::newRow("main window applied as written")
            << QByteArray("Fenetre WinMain :@: 0,20,800,600") << "Fenetre WinMain" << "0,20,800,600";
        QTest::newRow("main window top 10") << QByteArray("Fenetre WinMain :@: 0,10,800,600") << "Fenetre WinMain"
                                            << "20,60,860,640";
        QTest::newRow("main window narrower than 660")
            << QByteArray("Fenetre WinMain :@: 0,20,659,600") << "Fenetre WinMain" << "20,60,860,640";
        QTest::newRow("main window wider than the screen")
            << QByteArray("Fenetre WinMain :@: 0,20,1921,600") << "Fenetre WinMain" << "20,60,860,640";
        QTest::newRow("main window lower than the screen")
            << QByteArray("Fenetre WinMain :@: 0,500,800,581") << "Fenetre WinMain" << "20,60,860,640";
        QTest::newRow("main window far to the right")
            << QByteArray("Fenetre WinMain :@: 32000,20,1000,400") << "Fenetre WinMain" << "20,60,860,640";
        QTest::newRow("main window with three numbers")
            << QByteArray("Fenetre WinMain :@: 10,30,800") << "Fenetre WinMain" << "20,60,860,640";
        // Secondary windows are not checked: a missing fourth number becomes 0 and negatives stay.
        QTest::newRow("secondary window taken without check")
            << QByteArray("Fenetre WinFiche :@: -7,3,5") << "Fenetre WinFiche" << "-7,3,5,0";
        // The numbers wrap in 16 bits: 70000 − 65536 = 4464 and 40000 − 65536 = −25536.
        QTest::newRow("secondary window numbers wrap in 16 bits")
            << QByteArray("Fenetre WinNotes :@: 70000,40000,1,2") << "Fenetre WinNotes" << "4464,-25536,1,2";
        // True in any letter case reopens the events window (-4); anything else, including empty,
        // gives -5.
        QTest::newRow("events window reopened") << QByteArray("Aff F Evenements :@: tRUE") << "Aff F Evenements"
                                                << "-4";
        QTest::newRow("events window not reopened")
            << QByteArray("Aff F Evenements :@: False") << "Aff F Evenements" << "-5";
        QTest::newRow("events window, empty value") << QByteArray("Aff F Evenements :@: ") << "Aff F Evenements"
                                                    << "-5";
        // The card list needs all eleven widths; ten fall back to the default.
        QTest::newRow("card list widths, one field short")
            << QByteArray("Largeur Col ListFicheCP :@: 1,2,3,4,5,6,7,8,9,10") << "Largeur Col ListFicheCP"
            << "30,30,30,30,30,30,30,30,30,30,30";
        QTest::newRow("card list widths applied")
            << QByteArray("Largeur Col ListFicheCP :@: 1,2,3,4,5,6,7,8,9,10,11") << "Largeur Col ListFicheCP"
            << "1,2,3,4,5,6,7,8,9,10,11";
        // The other list widths are kept as text without any check.
        QTest::newRow("other list widths kept as text")
            << QByteArray("Largeur Col ListEts :@: a,b") << "Largeur Col ListEts" << "a,b";
    }

    void addSearchAndListKeys()
    {
        // Nine TAB-separated column numbers are kept, and a negative one keeps its sign.
        QTest::newRow("sort keys, a descending column")
            << QByteArray("Tri Liste FichCP Cols :@: -3\t1\t2\t4\t5\t6\t7\t8\t9") << "Tri Liste FichCP Cols"
            << "-3,1,2,4,5,6,7,8,9";
        // Eight fields are not enough, so the default order is used.
        QTest::newRow("sort keys, eight fields") << QByteArray("Tri Liste FichCP Cols :@: 2\t1\t3\t4\t5\t6\t7\t8")
                                                 << "Tri Liste FichCP Cols" << "1,2,3,4,5,6,7,8,9";
        // Sort keys wrap in 8 bits: 300 − 256 = 44, which is refused, so the default order is
        // used, while 258 − 256 = 2 gives a valid order.
        QTest::newRow("sort key 300 wraps to 44")
            << QByteArray("Tri Liste FichCP Cols :@: 300\t1\t3\t4\t5\t6\t7\t8\t9") << "Tri Liste FichCP Cols"
            << "1,2,3,4,5,6,7,8,9";
        QTest::newRow("sort key 258 wraps to 2")
            << QByteArray("Tri Liste FichCP Cols :@: 258\t1\t3\t4\t5\t6\t7\t8\t9") << "Tri Liste FichCP Cols"
            << "2,1,3,4,5,6,7,8,9";
        // A missing splitter field becomes 0, and values wrap in 16 bits.
        QTest::newRow("splitters, one field") << QByteArray("Separators A B C :@: 100") << "Separators A B C"
                                              << "100,0,0";
        QTest::newRow("splitters wrap in 16 bits")
            << QByteArray("Separators A B C :@: 70000\t-1\t2") << "Separators A B C" << "4464,-1,2";
        // The date order is clamped to 0–5: 9 gives 5, −1 gives 0 and 2.9 gives 2. 70000 is
        // clamped to 5, not wrapped as the splitters are.
        QTest::newRow("date order 9") << QByteArray("Format Date :@: 9") << "Format Date" << "5";
        QTest::newRow("date order -1") << QByteArray("Format Date :@: -1") << "Format Date" << "0";
        QTest::newRow("date order 2.9") << QByteArray("Format Date :@: 2.9") << "Format Date" << "2";
        QTest::newRow("date order 70000 clamps, no wrap") << QByteArray("Format Date :@: 70000") << "Format Date"
                                                          << "5";
        QTest::newRow("date order not a number") << QByteArray("Format Date :@: x") << "Format Date" << "0";
        // The rank is clamped to 0–20.
        QTest::newRow("rank row 25") << QByteArray("Rech Rang :@: 25") << "Rech Rang" << "20";
        QTest::newRow("rank row -4") << QByteArray("Rech Rang :@: -4") << "Rech Rang" << "0";
        // Each TAB field ticks one box only if it reads True in some letter case; missing fields
        // stay 0.
        QTest::newRow("two search boxes") << QByteArray("Rech CheckBoxs :@: True\ttrue") << "Rech CheckBoxs"
                                          << "1100000000";
        // False, True, yes, empty, TRUE, "True " and four True give 0100101111, and the eleventh
        // field is dropped since there are ten boxes.
        QTest::newRow("search boxes, damaged fields")
            << QByteArray("Rech CheckBoxs :@: False\tTrue\tyes\t\tTRUE\tTrue \tTrue\tTrue\tTrue\tTrue\tTrue")
            << "Rech CheckBoxs" << "0100101111";
        // A special brand entry is kept as stored; a name becomes a caption with & doubled; an
        // empty value leaves no brand rows.
        QTest::newRow("brand: any brand") << QByteArray("Rech Marques :@:   2") << "brand rows" << "  2";
        QTest::newRow("brand: a name, as a caption")
            << QByteArray("Rech Marques :@: R&D") << "brand rows" << "R&&D";
        QTest::newRow("brand: ignore brands") << QByteArray("Rech Marques :@: ") << "brand rows" << "";
        QTest::newRow("card types, valid") << QByteArray("Diff Types :@: Xy\tZz") << "Diff Types" << "Xy\tZz";
        // This pair of types is refused and replaced by the default list.
        QTest::newRow("card types, refused") << QByteArray("Diff Types :@: Client\tClients") << "Diff Types"
                                             << "Cl\tPr\tDp\tFr\tAu";
        // Only selected types that are in the type list are kept, checked against the final list
        // even when Rech Types comes first.
        QTest::newRow("selected type not in the list")
            << QByteArray("Rech Types :@: Pr\tZz") << "Rech Types" << "Pr";
        QTest::newRow("no type selected") << QByteArray("Rech Types :@: ") << "Rech Types" << "";
        QTest::newRow("selection follows the final types")
            << QByteArray("Rech Types :@: Zz\r\nDiff Types :@: Xy\tZz") << "Rech Types" << "Zz";
        // A font that is not in the cache resets all three indexes, size and height included.
        QTest::newRow("list font not cached, size 99")
            << QByteArray("ListBoxes Police Taille Haut :@: Nowhere Sans\t99\t+9") << "ListBoxes Police Taille Haut"
            << "0,0,0";
        // With the cached System font, size 12 maps to index 7 and size 16 to index 11; +2 gives
        // height 2.
        QTest::newRow("list size and height") << QByteArray("ListBoxes Police Taille Haut :@: System\t12\t+2")
                                              << "ListBoxes Police Taille Haut" << "0,7,2";
        QTest::newRow("list size alone") << QByteArray("ListBoxes Police Taille Haut :@: \t16")
                                         << "ListBoxes Police Taille Haut" << "0,11,0";
        QTest::newRow("radius") << QByteArray("ChGps Rayon :@: 35") << "ChGps Rayon" << "35";
        // A radius of "=" is refused and 200 stays; an empty radius starts no GPS search.
        QTest::newRow("radius '=' reads only") << QByteArray("ChGps Rayon :@: =") << "ChGps Rayon" << "200";
        QTest::newRow("empty radius starts no search") << QByteArray("ChGps Rayon :@: ") << "GPS searches" << "0";
        // The default search parameters are kept verbatim.
        QTest::newRow("default search kept verbatim")
            << QByteArray("Def Rech Param :@: 20\t4\tTrue") << "Def Rech Param" << "20\t4\tTrue";
        // A database folder that no path leads to is cleared.
        QTest::newRow("database folder that no path leads to")
            << QByteArray("Chemin DossBdD :@: /nonexistent-merovant/db/") << "Chemin DossBdD" << "";
    }

    void addMailAndOtherKeys()
    {
        const QString eol = platform::platformEol();
        // The total line is clamped to 0–2; a word reads as 0 and 1.9 as 1.
        QTest::newRow("total line 7") << QByteArray("Pos Total ChiAff :@: 7") << "Pos Total ChiAff" << "2";
        QTest::newRow("total line -3") << QByteArray("Pos Total ChiAff :@: -3") << "Pos Total ChiAff" << "0";
        QTest::newRow("total line a word") << QByteArray("Pos Total ChiAff :@: haut") << "Pos Total ChiAff" << "0";
        QTest::newRow("total line 1.9") << QByteArray("Pos Total ChiAff :@: 1.9") << "Pos Total ChiAff" << "1";
        // The geocoding choice is clamped to at most 2.
        QTest::newRow("geocoding service 5") << QByteArray("Cherch Coord Gps avec :@: 5") << "Cherch Coord Gps avec"
                                             << "2";
        // Hide zeros is True only for true in some letter case; false, yes and empty all give
        // False.
        QTest::newRow("hide zeros false") << QByteArray("Masque Val nul :@: false") << "Masque Val nul" << "False";
        QTest::newRow("hide zeros yes") << QByteArray("Masque Val nul :@: yes") << "Masque Val nul" << "False";
        QTest::newRow("hide zeros empty") << QByteArray("Masque Val nul :@: ") << "Masque Val nul" << "False";
        QTest::newRow("hide zeros TRUE") << QByteArray("Masque Val nul :@: TRUE") << "Masque Val nul" << "True";
        // The KML group threshold is taken without any range check.
        QTest::newRow("KML group threshold unchecked") << QByteArray("Ss Groupe Kml :@: -9") << "Ss Groupe Kml"
                                                       << "-9";
        // Exactly twelve pictograms are needed: eleven, an empty one or one with a blank inside
        // gives the default set, while thirteen keep the first twelve.
        QTest::newRow("pictograms, twelve")
            << ("Tab Pictos Kml :@: " + twelve(QStringLiteral("p")).toUtf8()) << "Tab Pictos Kml"
            << twelve(QStringLiteral("p"));
        QTest::newRow("pictograms, eleven")
            << ("Tab Pictos Kml :@: " + twelve(QStringLiteral("p")).section(QLatin1Char('\t'), 0, 10).toUtf8())
            << "Tab Pictos Kml" << prefs::DefaultPictKml().join(QLatin1Char('\t'));
        QTest::newRow("pictograms, thirteen")
            << ("Tab Pictos Kml :@: " + twelve(QStringLiteral("p")).toUtf8() + "\tp12") << "Tab Pictos Kml"
            << twelve(QStringLiteral("p"));
        // A leading empty field is skipped, unlike an empty one among the twelve.
        QTest::newRow("pictograms after a TAB")
            << ("Tab Pictos Kml :@: \t" + twelve(QStringLiteral("p")).toUtf8()) << "Tab Pictos Kml"
            << twelve(QStringLiteral("p"));
        QTest::newRow("pictograms, an empty one")
            << ("Tab Pictos Kml :@: " + twelve(QStringLiteral("p")).replace(QStringLiteral("p3"), QString()).toUtf8())
            << "Tab Pictos Kml" << prefs::DefaultPictKml().join(QLatin1Char('\t'));
        QTest::newRow("pictograms, a blank inside one")
            << ("Tab Pictos Kml :@: " + twelve(QStringLiteral("p")).replace(QStringLiteral("p5"), QStringLiteral("p 5")).toUtf8())
            << "Tab Pictos Kml" << prefs::DefaultPictKml().join(QLatin1Char('\t'));
        // Missing batch fields become 0, extra ones are dropped, and the values are not
        // range-checked here.
        QTest::newRow("batch, two fields") << QByteArray("Batch TempoRevue/TempoEmail/LotEmails.TimeOut :@: 5,30")
                                           << "Batch TempoRevue/TempoEmail/LotEmails.TimeOut" << "5,30,0,0";
        QTest::newRow("batch, out of the window's ranges")
            << QByteArray("Batch TempoRevue/TempoEmail/LotEmails.TimeOut :@: 0,-4,1,2,99")
            << "Batch TempoRevue/TempoEmail/LotEmails.TimeOut" << "0,-4,1,2";
        // A missing e-mail window number becomes 0.
        QTest::newRow("e-mail window, three fields")
            << QByteArray("Fenetre WinMessage :@: 10,20,600") << "Fenetre WinMessage" << "10,20,600,0";
        // Ports from 1 to 65535 are kept; negative, empty, 0 and 70000 give 25.
        QTest::newRow("port -5") << QByteArray("Port Smtp :@: -5") << "Port Smtp" << "25";
        QTest::newRow("port empty") << QByteArray("Port Smtp :@: ") << "Port Smtp" << "25";
        QTest::newRow("port 0") << QByteArray("Port Smtp :@: 0") << "Port Smtp" << "25";
        QTest::newRow("port 587") << QByteArray("Port Smtp :@: 587") << "Port Smtp" << "587";
        QTest::newRow("port 40000 held") << QByteArray("Port Smtp :@: 40000") << "Port Smtp" << "40000";
        QTest::newRow("port 65535") << QByteArray("Port Smtp :@: 65535") << "Port Smtp" << "65535";
        QTest::newRow("port 70000") << QByteArray("Port Smtp :@: 70000") << "Port Smtp" << "25";
        // TLS codes 3 and 5 are kept, while 2 becomes 1.
        QTest::newRow("TLS code 2") << QByteArray("SSL Smtp Type :@: 2") << "SSL Smtp Type" << "1";
        QTest::newRow("TLS code 5") << QByteArray("SSL Smtp Type :@: 5") << "SSL Smtp Type" << "5";
        QTest::newRow("TLS code 3") << QByteArray("SSL Smtp Type :@: 3") << "SSL Smtp Type" << "3";
        // Mode 0 is kept, and 2 becomes 1.
        QTest::newRow("mode 0") << QByteArray("Smtp Mode :@: 0") << "Smtp Mode" << "0";
        QTest::newRow("mode 2") << QByteArray("Smtp Mode :@: 2") << "Smtp Mode" << "1";
        // A separator inside the signature stays, and a TAB becomes the platform line end.
        QTest::newRow("signature holding the separator")
            << QByteArray("Signature Email :@: a :@: b\tc") << "Signature Email" << "a :@: b" + eol + "c";
        // A display name gets quoted, an already quoted form stays as it is, and a bare address
        // loses its brackets.
        QTest::newRow("sender with a display name")
            << QByteArray("Email Expediteur :@: Jean Dupont <jean@example.com>") << "Email Expediteur"
            << "\"Jean Dupont\" <jean@example.com>";
        QTest::newRow("sender already normalised")
            << QByteArray("Email Expediteur :@: \"Jean \\\"JD\\\" Dupont\" <jean@example.com>") << "Email Expediteur"
            << "\"Jean \\\"JD\\\" Dupont\" <jean@example.com>";
        QTest::newRow("sender, bare address in brackets")
            << QByteArray("Email Expediteur :@: <jean@example.com>") << "Email Expediteur" << "jean@example.com";
        QTest::newRow("empty password") << QByteArray("Mot Smtp de Passe :@: ") << "Mot Smtp de Passe" << "";
    }

private Q_SLOTS:
    void keyLines_data()
    {
        // One table for every key row: the file's bytes, what to look at, and the expected text.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        addLines();
        addStartUpAndWindowKeys();
        addSearchAndListKeys();
        addMailAndOtherKeys();
    }

    void keyLines()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, what);
        PrefsFixture f;
        // Each row writes its own file into a fresh fixture and loads it.
        f.writePrefs(file);
        const QString result = f.load();
        QTEST(observe(what, result, f.win, f.app), "expected");
        // None of these values may cause a dialog, so all of them are handled silently.
        QVERIFY(f.platform->dialogs.plainMessages.isEmpty());
    }

    // Loading the sender a second time, as every start does with what the
    // previous run saved, leaves it as it is.
    void senderIsStableAcrossRuns()
    {
        // The sender has two addresses, inner quotes and a backslash. Each run loads what the
        // previous run produced, and the last two runs must agree.
        QString sender = QStringLiteral("Jean \"JD\" D\\upont <jean@example.com>, Marie <marie@example.com>");
        QString previous;
        for (int run = 0; run < 3; ++run) {
            PrefsFixture f;
            f.writePrefs("Email Expediteur :@: " + sender.toUtf8() + "\r\n");
            f.load();
            previous = sender;
            sender = f.app.ExpEmail;
        }
        QCOMPARE(sender, previous);
    }

    void sortDirectionsApplied()
    {
        PrefsFixture f;
        // −3 first sorts column 3 descending.
        f.writePrefs("Tri Liste FichCP Cols :@: -3\t1\t2\t4\t5\t6\t7\t8\t9\r\n");
        f.load();
        // The load sets nine directions: index 2 descending (column 3 minus 1), the rest
        // ascending, and it heads and sorts by that index.
        QCOMPARE(f.win.sortAscending.size(), 9);
        QCOMPARE(f.win.sortAscending.value(2), false);
        QCOMPARE(f.win.sortAscending.value(0), true);
        QCOMPARE(f.win.headingIndex, 2);
        QCOMPARE(f.win.sortingColumn, 2);
    }

    void englishInterfaceKeepsMonthFirst()
    {
        PrefsFixture f;
        // The hook answers File for the file menu key and the French text for every other key,
        // which makes the interface look English.
        Localisation::setLookupHook([](const QString& key, const QString& fr, const QString&) {
            return key == QLatin1String("Localisation.Menu_Fichier") ? QStringLiteral("File") : fr;
        });
        f.load();
        // The hook is cleared right after the load so later tests see the normal lookups.
        Localisation::setLookupHook(nullptr);
        // With the English interface the date order is 0, not the French default of 1.
        QCOMPARE(f.app.NoFormDate, qint16(0));
    }
};

MEROVANT_TEST(PrefsKeysTest)
#include "tst_prefskeys.moc"
