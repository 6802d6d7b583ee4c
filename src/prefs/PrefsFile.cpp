/*
 * Loads and saves the preferences as one text file of key, separator and value lines, one line per
 * key. PrefsCharger reads the lines and settles the help-tag switch in a pre-pass. It then resets
 * defaults, applies each recognised line through applyLine in file order, and finishes the
 * settings that need the whole file before returning a two-line text. PrefsSauver writes every key
 * in enum order through valueFor, ending each line with CR LF. The Key enum, kKeyTexts and both
 * switches must keep one order, because a line's key is matched to its handler by position.
 */
#include "PrefsFile.h"

#include "core/DialogBox.h"
#include "core/EmailLists.h"
#include "core/Flags.h"
#include "core/FolderItems.h"
#include "core/Localisation.h"
#include "core/Scrambler.h"
#include "core/SoundsT.h"
#include "core/TextCleaning.h"
#include "core/TextPieces.h"
#include "core/WindowHelpers.h"
#include "platform/Services.h"
#include "prefs/FontCache.h"
#include "prefs/KmlPictos.h"
#include "prefs/PrefValues.h"
#include "prefs/PrefsTarget.h"
#include "prefs/PrivateFile.h"
#include "prefs/SoundVolume.h"
#include "prefs/ValueChecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace prefs {

namespace {

// The keys, in file order. Load finds a line's handler by the key's position.
enum Key {
    // KeyCount sizes kKeyTexts; a new key needs its text at the same position there and a case in
    // both applyLine and valueFor.
    DateLaunch, AutoCheckUpdate, AfficherHelpTag, VolumeSonore, AppNapHighCpu,
    FenetreWinMain, FenetreWinFiche, FenetreWinChiffrAff, FenetreWinMarques, FenetreWinEvnts,
    FenetreWinFhSupp, FenetreWinNotes, AffFEvenements, AffAnnivEvenements, LargeurColListFicheCP,
    LargeurColListChiAff, LargeurColListEts, LargeurColListPersons, LargeurColListMarques,
    TriListeFichCPCols, DernierEltOuvert, SeparatorsABC, CheminDossBdD, FormatDate,
    FermeCalendClic, ListBoxesPolice, DefRechParam, RechTexte, RechCheckBoxs,
    RechTypes, RechRang, RechMarques, DiffTypes, FiltreChJocker, ChGpsRayon,
    PremLignHtAccess, PosTotalChiAff, MasqueValNul, ConfirmationAvantTri, TelSansEspace,
    VilleSansEspace, CopieSeulmnt1ereLigne, SsGroupeKml, TabPictosKml, CherchCoordGps,
    BatchTempos, FenetreWinMessage, EmailCopieMoi, EmailExpediteur, NomSmtpUtil,
    MotSmtpDePasse, NomSmtpServeur, PortSmtp, SecureSmtpSL, SSLSmtpType,
    SmtpMode, SmtpAuthentification, SignatureEmail,
    KeyCount
};

// These texts are written on save and matched on load with letter case ignored. A file line whose
// key text no longer matches any entry is skipped, and that setting keeps its default.
const char16_t* const kKeyTexts[KeyCount] = {
    u"Date Launch", u"Auto Check Update", u"Afficher HelpTag", u"Volume Sonore", u"AppNap HighCpu",
    u"Fenetre WinMain", u"Fenetre WinFiche", u"Fenetre WinChiffrAff", u"Fenetre WinMarques", u"Fenetre WinEvnts",
    u"Fenetre WinFhSupp", u"Fenetre WinNotes", u"Aff F Evenements", u"Aff Anniv Evenements",
    u"Largeur Col ListFicheCP", u"Largeur Col ListChiAff", u"Largeur Col ListEts", u"Largeur Col ListPersons",
    u"Largeur Col ListMarques", u"Tri Liste FichCP Cols", u"Dernier Elt Ouvert", u"Separators A B C",
    u"Chemin DossBdD", u"Format Date", u"Ferme Calend Clic", u"ListBoxes Police Taille Haut", u"Def Rech Param",
    u"Rech Texte", u"Rech CheckBoxs", u"Rech Types", u"Rech Rang", u"Rech Marques", u"Diff Types",
    u"FiltreCh Jocker", u"ChGps Rayon", u"Prem Lign HtAccess", u"Pos Total ChiAff", u"Masque Val nul",
    u"Confirmation Avant Tri", u"N° Tel sans espace", u"Ville sans espace", u"Copie Seulmnt 1ere Ligne Fiche",
    u"Ss Groupe Kml", u"Tab Pictos Kml", u"Cherch Coord Gps avec",
    u"Batch TempoRevue/TempoEmail/LotEmails.TimeOut", u"Fenetre WinMessage", u"Email Copie Moi",
    u"Email Expediteur", u"Nom Smtp Util", u"Mot Smtp de Passe", u"Nom Smtp Serveur", u"Port Smtp",
    u"Secure Smtp SL", u"SSL Smtp Type", u"Smtp Mode", u"Smtp Authentification", u"Signature Email",
};

// The pre-pass compares the start of each line with this text, letter case ignored, without going
// through SplitPrefsLine.
const QString kHelpTagPrefix = QStringLiteral("Afficher HelpTag :@: ");
const QChar kTab(QLatin1Char('\t'));
constexpr int kMainMinWidth = 660;
constexpr int kMainMinHeight = 300;
// Upper bound for the rank row, so a loaded rank lies between 0 and 20.
constexpr int kRankLastRow = 20;
constexpr int kSearchBoxes = 10;

// Linear search with letter case ignored; -1 means the key is unknown and load skips the line.
// Duplicate lines are each applied in turn, so for plain assignments the last one wins.
int keyIndex(const QString& key)
{
    const QStringList& keys = PrefsKeys();
    for (int i = 0; i < keys.size(); ++i)
        if (keys.at(i).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString eol() { return platform::platformEol(); }

// What load holds while it reads the lines and settles after them.
struct Pending {
    // -1 when no volume line was read; DefVolSon receives it unchanged after the loop.
    qint16 volume = -1;
    // A zero width fails the minimum-width check in applyMainRect, so without a main-window line
    // the fallback bounds are used.
    AppProperties::Rect16 mainRect{-1, -1, 0, 0};
    // Two TABs give applyListFont three empty fields when no font line was read.
    QString fontText = QStringLiteral("\t\t");
    QString searchText;
    // The localised default type selection, used by FaireSegButtChType unless a types line
    // replaces it.
    QString selectedTypes = Localisation::Txt_DefDiffTypes();
    QString pictText;
};

// A stored rectangle: four numbers, each missing one 0.
AppProperties::Rect16 rectFrom(const QString& value)
{
    const QList<qint16> n = Int16Fields(value, QLatin1Char(','), 4);
    return {n.at(0), n.at(1), n.at(2), n.at(3)};
}

QString rectText(const AppProperties::Rect16& r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r[0]).arg(r[1]).arg(r[2]).arg(r[3]);
}

QString scramble(const QString& text, bool encode)
{
    return Fncts::CoDec(text, Fncts::CoDecKey(), encode, 1);
}

// A plain value must stay on its line: a line end in it would start a line of
// its own, read back as another setting.
QString oneLine(const QString& text) { return ReplaceLineEnds(text, QString()); }

// Step 1 of the load: the lines of the file. False when the file exists but
// could not be read whole; Found tells whether there was a file at all.
bool readLines(QStringList& lines, bool& found)
{
    found = false;
    // With no preferences folder, the result counts as no file and as a successful read.
    if (Fncts::DossierPref.isEmpty())
        return true;
    const QString path = QDir(Fncts::DossierPref).filePath(kPrefsFileName);
    const QFileInfo info(path);
    // A symlink whose target is missing still counts as found. It then fails the isFile test and
    // is reported as a failed read rather than treated as a first start.
    if (!info.exists() && !info.isSymLink())
        return true;
    found = true;
    QFile f(path);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    lines = SplitFileLines(bytes);
    // A read error after opening returns false, while lines keeps whatever was split; the load
    // still applies those lines.
    return f.error() == QFileDevice::NoError;
}

void setDefaults(AppProperties& app, PrefsMainWindowTarget& win)
{
    // Start-up, windows and lists.
    app.DateDerLaunch = Fncts::MemeDate(app.DateDuJour);
    app.AutoCheckUpdt = false;
    app.AppNapHighCpu = false;
    // Only a True events line changes this, to -4; without one it stays at -5.
    win.setThrPn1(-5);
    app.AffAnnivEvnt = true;
    app.LargeColListChiAff.clear();
    app.LargeColListEts.clear();
    app.LargeColListPers.clear();
    app.LargeColListMarq.clear();
    // Sorting, folders, dates, fonts and search. The other settings of this group
    // keep what they hold: load runs once, before anything changed them.
    app.StTxtSepA = 192;
    app.StTxtSepB = 268;
    app.StTxtSepC = 330;
    app.DossBdD.clear();
    // NoFormDate becomes 1 only when the File menu label is not "File" (letter case ignored);
    // otherwise it keeps its value.
    if (Localisation::Menu_Fichier().compare(QLatin1String("File"), Qt::CaseInsensitive) != 0)
        app.NoFormDate = 1;
    app.FermCalClic = false;
    app.FiltrChJocker = true;
    win.setMemCherchPr(QString());
    // Web access, revenue, cards, KML, batch and e-mail.
    app.PremLignHtAcs.clear();
    app.PosTotChiAff = 1;
    app.MasqValNul = true;
    app.ConfAvTri = true;
    app.PasSepTel = false;
    app.PasEspVill = false;
    app.QuePremLignF = false;
    app.SsGrpKml = 1;
    app.CherchGpsInd = 0;
    app.BatchTempGps = 10;
    app.BatchTempEml = 20;
    app.FinTraitEmailsLot = 9;
    app.BatchTmOutEml = 10;
    app.WinMessC = {-1, -1, 500, 540};
    app.EmCcMoi = false;
    app.ExpEmail.clear();
    app.UserNameOut.clear();
    app.UserPassOut.clear();
    app.ServerSMTP.clear();
    // 25 here, and after the lines VrifPort runs with 25 as its second argument.
    app.PortOut = 25;
    app.SecureSLout = false;
    app.SSLTypeOut = -1;
    app.ModeSMTP = -1;
    app.AuthentifOut = false;
    app.SignaturEm.clear();
}

// Applies one recognised line to app, win or Pending. Values that need the whole file are held in
// Pending and settled in PrefsCharger after the loop.
void applyLine(int key, const QString& value, AppProperties& app, PrefsMainWindowTarget& win, Pending& p)
{
    switch (key) {
    case DateLaunch: {
        const QDateTime dt = ParseSqlDateTime(value);
        // An unreadable date leaves the value set by setDefaults.
        if (dt.isValid())
            app.DateDerLaunch = dt;
        break;
    }
    case AutoCheckUpdate: app.AutoCheckUpdt = BoolText(value); break;
    case VolumeSonore: p.volume = Int16Text(value); break;
    case AppNapHighCpu: break; // recognised; full speed is never restored from the file
    case FenetreWinMain: p.mainRect = rectFrom(value); break;
    case FenetreWinFiche: app.WficheCoord = rectFrom(value); break;
    case FenetreWinChiffrAff: app.WchiaffCoord = rectFrom(value); break;
    case FenetreWinMarques: app.WmarqCoord = rectFrom(value); break;
    case FenetreWinEvnts: app.WevntCoord = rectFrom(value); break;
    case FenetreWinFhSupp: app.WfhsupCoord = rectFrom(value); break;
    case FenetreWinNotes: app.WnotesCoord = rectFrom(value); break;
    case AffFEvenements:
        // A False line keeps -5, and a later False line does not undo an earlier True one.
        if (BoolText(value))
            win.setThrPn1(-4);
        break;
    case AffAnnivEvenements: app.AffAnnivEvnt = BoolText(value); break;
    case LargeurColListFicheCP: {
        // The widths are taken only when their count matches the list's columns. Empty text counts
        // as 0 fields, so it is taken only for a list with no columns.
        const int fields = value.isEmpty() ? 0 : int(value.split(QLatin1Char(',')).size());
        if (fields == win.cardListColumnCount())
            win.setCardListColumnWidths(value);
        break;
    }
    case LargeurColListChiAff: app.LargeColListChiAff = value; break;
    case LargeurColListEts: app.LargeColListEts = value; break;
    case LargeurColListPersons: app.LargeColListPers = value; break;
    case LargeurColListMarques: app.LargeColListMarq = value; break;
    case TriListeFichCPCols: {
        // The nine numbers read are appended to the list already held rather than replacing it,
        // and a missing field adds 0. VrifLBFichSort runs on the result after the loop.
        QList<qint8> keys = win.LBFichSortCols();
        const QStringList fields = value.split(kTab);
        for (int k = 0; k < 9; ++k)
            keys.append(k < fields.size() ? WrapInt8(LeadingNumber(fields.at(k))) : qint8(0));
        win.setLBFichSortCols(keys);
        break;
    }
    case DernierEltOuvert: app.DerEltSelect = value.isEmpty() ? QString() : Fncts::GetFitemAbsPath(value, false); break;
    case SeparatorsABC: {
        const QList<qint16> n = Int16Fields(value, kTab, 3);
        app.StTxtSepA = n.at(0);
        app.StTxtSepB = n.at(1);
        app.StTxtSepC = n.at(2);
        break;
    }
    case CheminDossBdD: app.DossBdD = value.isEmpty() ? QString() : Fncts::GetFitemAbsPath(value, true); break;
    // Upper is the index of the last line of the date-format menu text: with 4 lines, a stored 9
    // gives 3.
    case FormatDate: app.NoFormDate = ClampedIndexText(value, LineCount(Localisation::PopFDate()) - 1); break;
    case FermeCalendClic: app.FermCalClic = BoolText(value); break;
    case ListBoxesPolice: p.fontText = value; break;
    case DefRechParam: win.setMemCherchPr(value); break;
    case RechTexte: p.searchText = value; break;
    case RechCheckBoxs: {
        // The check only reports the problem; the boxes are still set below.
        if (Fncts::AinitProg)
            Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors.") + eol() +
                                 QStringLiteral("PrefsCharger, AinitProg should be False!"));
        const QStringList fields = value.split(kTab);
        for (int k = 0; k < kSearchBoxes; ++k)
            win.setSearchInBox(k, k < fields.size() && BoolText(fields.at(k)));
        break;
    }
    case RechTypes: p.selectedTypes = value; break;
    case RechRang: win.setRankRow(ClampedIndexText(value, kRankLastRow)); break;
    // Each such line adds a row, so repeated lines add repeated rows.
    case RechMarques: win.addBrandRow(Fncts::MenuLabEt(value, true, 2)); break;
    case DiffTypes: app.DiffTypes = CtrlDiffTypesA(value); break;
    case FiltreChJocker: app.FiltrChJocker = BoolText(value); break;
    case ChGpsRayon:
        // An empty text would run the GPS search itself, not set the radius.
        if (!value.isEmpty())
            win.ActButtChGps(value);
        break;
    // The stored text is unscrambled first, then its TABs become LF line ends, the reverse of the
    // save step.
    case PremLignHtAccess: app.PremLignHtAcs = TabsToLineEnds(scramble(value, false), QStringLiteral("\n")); break;
    case PosTotalChiAff:
        app.PosTotChiAff = ClampedIndexText(value, LineCount(Localisation::PopPosTotChiAff()) - 1);
        break;
    case MasqueValNul: app.MasqValNul = BoolText(value); break;
    case ConfirmationAvantTri: app.ConfAvTri = BoolText(value); break;
    case TelSansEspace: app.PasSepTel = BoolText(value); break;
    case VilleSansEspace: app.PasEspVill = BoolText(value); break;
    case CopieSeulmnt1ereLigne: app.QuePremLignF = BoolText(value); break;
    case SsGroupeKml: app.SsGrpKml = Int16Text(value); break;
    case TabPictosKml: p.pictText = value; break;
    // The index is clamped to the range 0 to 2.
    case CherchCoordGps: app.CherchGpsInd = ClampedIndexText(value, 2); break;
    case BatchTempos: {
        // Four comma fields, missing ones read as 0: "5,10" gives 5, 10, 0, 0.
        const QList<qint16> n = Int16Fields(value, QLatin1Char(','), 4);
        app.BatchTempGps = n.at(0);
        app.BatchTempEml = n.at(1);
        app.FinTraitEmailsLot = n.at(2);
        app.BatchTmOutEml = n.at(3);
        break;
    }
    case FenetreWinMessage: app.WinMessC = rectFrom(value); break;
    case EmailCopieMoi: app.EmCcMoi = BoolText(value); break;
    case EmailExpediteur: app.ExpEmail = Fncts::VrifLabelEmail(value, false); break;
    case NomSmtpUtil: app.UserNameOut = value; break;
    case MotSmtpDePasse: app.UserPassOut = scramble(value, false); break;
    case NomSmtpServeur: app.ServerSMTP = value; break;
    case PortSmtp: {
        // Held in full: a port above 32767 is a real port, not a negative one.
        const double v = std::trunc(LeadingNumber(value));
        // Example: "587" gives 587, while "0", "70000" or text gives -1. VrifPort then checks the
        // value after the loop.
        app.PortOut = (v >= 1 && v <= 65535) ? int(v) : -1;
        break;
    }
    case SecureSmtpSL: app.SecureSLout = BoolText(value); break;
    case SSLSmtpType: app.SSLTypeOut = Int16Text(value); break;
    case SmtpMode: app.ModeSMTP = Int16Text(value); break;
    case SmtpAuthentification: app.AuthentifOut = BoolText(value); break;
    // TABs become the platform's line end here, whereas the web-access text uses LF.
    case SignatureEmail: app.SignaturEm = TabsToLineEnds(value, eol()); break;
    default: break; // "Afficher HelpTag" is read by the pre-pass only
    }
}

void applyMainRect(AppProperties::Rect16 r, PrefsMainWindowTarget& win)
{
    const QSize screen = win.firstScreenSize();
    // The edges are summed in full: kept in 16 bits, a left of 32000 would wrap
    // to a negative right edge and pass, putting the window out of sight.
    const bool bad = r[0] < 0 || r[1] < 20 || r[2] < kMainMinWidth || r[3] < kMainMinHeight ||
                     screen.width() < int(r[0]) + r[2] || screen.height() < int(r[1]) + r[3];
    if (bad)
        r = {20, 60, 860, 640};
    win.setBounds(r[0], r[1], r[2], r[3]);
}

void applyListFont(AppProperties& app, const QString& fontText)
{
    // Field 0 goes to CreerTabFonts with mode 0, and its result becomes the name index. Fields 1
    // and 2 are looked up in the size and height tables, where an unknown text gives index 0.
    const QStringList f = fontText.split(kTab);
    auto field = [&](int i) { return i < f.size() ? f.at(i) : QString(); };
    app.IndLstBxFont[0] = qint16(Fncts::CreerTabFonts(field(0), 0));
    auto indexIn = [](const QStringList& table, const QString& v) {
        for (int i = 0; i < table.size(); ++i)
            if (table.at(i).compare(v, Fncts::AlocaleProg) == 0)
                return qint16(i);
        return qint16(0);
    };
    app.IndLstBxFont[1] = indexIn(Fncts::TabFontTailles, field(1));
    app.IndLstBxFont[2] = indexIn(Fncts::TabFontHauts, field(2));
}

QString entryAt(const QStringList& table, int index, bool dropMarker)
{
    // An out-of-range index gives empty text. With dropMarker the first character is cut, two
    // UTF-16 units when it starts a surrogate pair, so such a marker is removed whole.
    if (index < 0 || index >= table.size())
        return QString();
    const QString& e = table.at(index);
    if (!dropMarker || e.isEmpty())
        return e;
    return e.mid(e.at(0).isHighSurrogate() && e.size() > 1 ? 2 : 1);
}

QString selectedTypesText(const AppProperties& app, const PrefsMainWindowTarget& win)
{
    const int lastType = int(app.DiffTypes.size()) - 1;
    const int lastSegment = win.typeSegmentCount() - 1;
    // A count mismatch is reported, but the text is still built from the common range.
    if (lastType != lastSegment)
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors, PrefsSauver") + eol() +
                             QString::number(lastType) + QStringLiteral(" ≠ ") + QString::number(lastSegment));
    QStringList selected;
    // Types past the last segment have no segment to read and count as not selected.
    for (int i = 0; i <= lastType && i <= lastSegment; ++i)
        if (win.typeSegmentSelected(i))
            selected.append(win.typeSegmentCaption(i));
    return selected.join(kTab);
}

QString brandChoiceText(const PrefsMainWindowTarget& win)
{
    const int last = win.brandRowCount() - 1;
    const int selected = win.brandSelectedRow();
    // d counts the rows below the selected one. 0 writes empty, and 1 or 2 writes two blanks and
    // the number. Any other value writes the selected row's label, or empty when no valid row is
    // selected. Example: 5 rows with row 2 selected gives d = 2 and the text "  2". With no rows
    // and nothing selected, d is 0.
    const qint16 d = qint16(last - selected);
    if (d == 0)
        return QString();
    if (d == 1 || d == 2)
        return QStringLiteral("  ") + QString::number(d);
    if (selected < 0 || selected > last)
        return QString();
    return Fncts::MenuLabEt(win.brandRowText(selected), false, 2);
}

// Builds the save text for one key, the counterpart of applyLine. Free texts pass through oneLine
// so they cannot split the line, while multi-line texts turn their line ends into TABs, which load
// turns back.
QString valueFor(int key, AppProperties& app, PrefsMainWindowTarget& win, bool eventsShown,
                 const QString& searchText)
{
    switch (key) {
    case DateLaunch: return SqlDateTimeText(app.DateDuJour);
    case AutoCheckUpdate: return BoolToText(app.AutoCheckUpdt);
    case AfficherHelpTag: return BoolToText(Fncts::AffHelpTag);
    // The volume saved is what DefVolSon(0, false) returns, not a field of app.
    case VolumeSonore: return QString::number(DefVolSon(0, false));
    case AppNapHighCpu: return BoolToText(app.AppNapHighCpu);
    case FenetreWinMain: {
        QRect b = win.bounds();
        // When the bounds are 0 by 0, the window is restored and its bounds read again before they
        // are written.
        if (b.width() == 0 && b.height() == 0) {
            win.restoreFromMinimised();
            b = win.bounds();
        }
        return QStringLiteral("%1,%2,%3,%4").arg(b.left()).arg(b.top()).arg(b.width()).arg(b.height());
    }
    case FenetreWinFiche: return rectText(app.WficheCoord);
    case FenetreWinChiffrAff: return rectText(app.WchiaffCoord);
    case FenetreWinMarques: return rectText(app.WmarqCoord);
    case FenetreWinEvnts: return rectText(app.WevntCoord);
    case FenetreWinFhSupp: return rectText(app.WfhsupCoord);
    case FenetreWinNotes: return rectText(app.WnotesCoord);
    case AffFEvenements: return BoolToText(eventsShown);
    case AffAnnivEvenements: return BoolToText(app.AffAnnivEvnt);
    case LargeurColListFicheCP: return oneLine(win.cardListColumnWidths());
    case LargeurColListChiAff: return oneLine(app.LargeColListChiAff);
    case LargeurColListEts: return oneLine(app.LargeColListEts);
    case LargeurColListPersons: return oneLine(app.LargeColListPers);
    case LargeurColListMarques: return oneLine(app.LargeColListMarq);
    case TriListeFichCPCols: {
        QStringList fields;
        // Every entry of the sort list is written, however many there are; load reads back only
        // the first nine.
        for (qint8 k : win.LBFichSortCols())
            fields.append(QString::number(k));
        return fields.join(kTab);
    }
    case DernierEltOuvert: return app.DerEltSelect.isEmpty() ? QString() : Fncts::AbsPath_f(app.DerEltSelect, true);
    case SeparatorsABC:
        return QString::number(app.StTxtSepA) + kTab + QString::number(app.StTxtSepB) + kTab +
               QString::number(app.StTxtSepC);
    case CheminDossBdD:
        // The folder is written only when PasNil_Existe_Alias accepts it; otherwise the empty
        // value reloads as no folder.
        return Fncts::PasNil_Existe_Alias(app.DossBdD, false) ? Fncts::AbsPath_f(app.DossBdD, true) : QString();
    case FormatDate: return QString::number(app.NoFormDate);
    case FermeCalendClic: return BoolToText(app.FermCalClic);
    case ListBoxesPolice:
        return oneLine(entryAt(Fncts::TabFontNoms, app.IndLstBxFont[0], true) + kTab +
                       entryAt(Fncts::TabFontTailles, app.IndLstBxFont[1], false) + kTab +
                       entryAt(Fncts::TabFontHauts, app.IndLstBxFont[2], false));
    case DefRechParam: return oneLine(win.MemCherchPr());
    // The current search text comes first, then the recent searches. Load keeps the whole value
    // and returns it to its caller unchanged.
    case RechTexte: return oneLine(searchText + kTab + win.recentSearches().join(kTab));
    case RechCheckBoxs: {
        QStringList fields;
        for (int k = 0; k < kSearchBoxes; ++k)
            fields.append(BoolToText(win.searchInBox(k)));
        return fields.join(kTab);
    }
    case RechTypes: return oneLine(selectedTypesText(app, win));
    case RechRang: return QString::number(win.rankRow());
    case RechMarques: return oneLine(brandChoiceText(win));
    case DiffTypes: return oneLine(app.DiffTypes.join(kTab));
    case FiltreChJocker: return BoolToText(app.FiltrChJocker);
    // Called here with "=" and on load with the stored text, and the text it returns is what is
    // saved.
    case ChGpsRayon: return oneLine(win.ActButtChGps(QStringLiteral("=")));
    // Line ends become TABs before scrambling, so the scrambled value stays on one line.
    case PremLignHtAccess: return scramble(ReplaceLineEnds(app.PremLignHtAcs, kTab), true);
    case PosTotalChiAff: return QString::number(app.PosTotChiAff);
    case MasqueValNul: return BoolToText(app.MasqValNul);
    case ConfirmationAvantTri: return BoolToText(app.ConfAvTri);
    case TelSansEspace: return BoolToText(app.PasSepTel);
    case VilleSansEspace: return BoolToText(app.PasEspVill);
    case CopieSeulmnt1ereLigne: return BoolToText(app.QuePremLignF);
    case SsGroupeKml: return QString::number(app.SsGrpKml);
    case TabPictosKml: return oneLine(app.TabPictKml.join(kTab));
    case CherchCoordGps: return QString::number(app.CherchGpsInd);
    case BatchTempos:
        return QStringLiteral("%1,%2,%3,%4")
            .arg(app.BatchTempGps)
            .arg(app.BatchTempEml)
            .arg(app.FinTraitEmailsLot)
            .arg(app.BatchTmOutEml);
    case FenetreWinMessage: return rectText(app.WinMessC);
    case EmailCopieMoi: return BoolToText(app.EmCcMoi);
    case EmailExpediteur: return oneLine(app.ExpEmail);
    case NomSmtpUtil: return oneLine(app.UserNameOut);
    case MotSmtpDePasse: return scramble(app.UserPassOut, true);
    case NomSmtpServeur: return oneLine(app.ServerSMTP);
    // PortOut is an int, so a port above 32767 is written as it is.
    case PortSmtp: return QString::number(app.PortOut);
    case SecureSmtpSL: return BoolToText(app.SecureSLout);
    case SSLSmtpType: return QString::number(app.SSLTypeOut);
    case SmtpMode: return QString::number(app.ModeSMTP);
    case SmtpAuthentification: return BoolToText(app.AuthentifOut);
    case SignatureEmail: return ReplaceLineEnds(app.SignaturEm, kTab);
    default: return QString();
    }
}

} // namespace

const QStringList& PrefsKeys()
{
    // Built once, on the first call, from kKeyTexts in enum order.
    static const QStringList keys = [] {
        QStringList k;
        for (const char16_t* t : kKeyTexts)
            k.append(QString::fromUtf16(t));
        return k;
    }();
    return keys;
}

bool SplitPrefsLine(const QString& Line, QString* Key, QString* Value)
{
    // The split is made at the first separator, so a value may itself contain the separator, and a
    // line without one is rejected. Either pointer may be null to skip that part.
    const qsizetype at = Line.indexOf(kPrefsSep);
    if (at < 0)
        return false;
    if (Key)
        *Key = Line.left(at);
    if (Value)
        *Value = Line.mid(at + kPrefsSep.size());
    return true;
}

QString PrefsCharger(AppProperties& app, PrefsMainWindowTarget& win)
{
    // 1. The lines.
    QStringList lines;
    bool found = false;
    const bool readOk = readLines(lines, found);
    // The load goes on after a failed read: the defaults are set and any lines already split are
    // applied over them.
    if (!readOk) {
        Fncts::BeepNbT(3);
        Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors.") + eol() +
                             QStringLiteral("PrefsCharger, problem while reading file!"));
    }

    // 2. The help-tag switch first, so that any window opened from here on
    // follows it; the first such line decides.
    Fncts::AffHelpTag = true;
    for (const QString& line : lines) {
        // A line shorter than the prefix yields its whole text from left(), which then fails the
        // comparison.
        if (line.left(kHelpTagPrefix.size()).compare(kHelpTagPrefix, Qt::CaseInsensitive) == 0) {
            Fncts::AffHelpTag = BoolText(QStringView(line).mid(kHelpTagPrefix.size()));
            break;
        }
    }

    // 3. Windows opened before the switch was known would not follow it.
    Fncts::CtrlFenetrOuv({win.mainWidget()});

    // 4. Defaults, then 5. every line in file order.
    setDefaults(app, win);
    Pending p;
    for (const QString& line : lines) {
        QString key, value;
        if (!SplitPrefsLine(line, &key, &value))
            continue;
        const int k = keyIndex(key);
        if (k >= 0)
            applyLine(k, value, app, win, p);
    }

    // 6. What depends on the lines as a whole.
    DefVolSon(p.volume, true);
    applyMainRect(p.mainRect, win);
    VrifLBFichSort(win);
    // When the list is still empty after the lines, it takes the localised default types.
    if (app.DiffTypes.isEmpty())
        app.DiffTypes = Localisation::Txt_DefDiffTypes().split(kTab);
    // With Warn false, a bad or missing icon text silently gives the twelve defaults.
    app.TabPictKml = RetTabPictKml(p.pictText, false);
    app.PortOut = VrifPort(app.PortOut, 25);
    app.SSLTypeOut = VrifSockType(app.SSLTypeOut, true);
    app.ModeSMTP = VrifSockType(app.ModeSMTP, false);
    applyListFont(app, p.fontText);
    win.FaireSegButtChType(p.selectedTypes);

    // 7. The result.
    const bool noUsableFile = !found || !readOk;
    // The first line is "True" when there was no file or it could not be read, and "False"
    // otherwise. The second line is the search value exactly as stored.
    return (noUsableFile ? QStringLiteral("True") : QStringLiteral("False")) + QLatin1Char('\n') + p.searchText;
}

bool PrefsSauver(AppProperties& app, PrefsMainWindowTarget& win, bool EventsShown, const QString& SearchText)
{
    // Without a usable preferences folder, nothing is written and false is returned.
    if (!Fncts::PasNil_Existe_Alias(Fncts::DossierPref, true))
        return false;
    Fncts::CreerTabFonts(QString(), 1);

    QString text;
    const QStringList& keys = PrefsKeys();
    for (int k = 0; k < KeyCount; ++k)
        text += keys.at(k) + kPrefsSep + valueFor(k, app, win, EventsShown, SearchText) + QStringLiteral("\r\n");

    QString error;
    // The whole text is written as UTF-8 in one call, and on failure any error text is added to
    // the notice.
    if (WritePrivateFile(QDir(Fncts::DossierPref).filePath(kPrefsFileName), text.toUtf8(), &error))
        return true;
    Fncts::BeepNbT(3);
    Fncts::MsgErrInterne(QStringLiteral("Error ! Please contact the authors.") + eol() +
                         QStringLiteral("PrefsSauver, problem while writing file!") +
                         (error.isEmpty() ? QString() : eol() + error));
    return false;
}

bool UpdateCheckDue(const AppProperties& app)
{
    if (!app.AutoCheckUpdt || !app.DateDuJour.isValid() || !app.DateDerLaunch.isValid())
        return false;
    auto day = [](const QDateTime& d) {
        const qint64 s = d.toSecsSinceEpoch();
        // Floor division into UTC day numbers, also before 1970: s = -1 gives (-1 - 86399) / 86400
        // = -1, not 0. The check is due only when today's day number is greater, so a launch later
        // on the same UTC day is not due.
        return s >= 0 ? s / 86400 : (s - 86399) / 86400;
    };
    return day(app.DateDuJour) > day(app.DateDerLaunch);
}

} // namespace prefs
