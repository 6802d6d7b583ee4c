/*
 * Flattens a loaded state into one map from preferences-file key to text, so a test can compare a
 * whole load at once. Values come from AppProperties, from the FakeMainWindow fields that stand
 * for widgets, and from global settings in Fncts and the sound volume. Small helpers render them:
 * rectangles as comma-joined numbers, booleans through BoolToText, lists joined by TAB or comma.
 */
#pragma once
// Every setting that the preferences file carries, as it stands in memory after
// a load, rendered as text under its file key. "Rech Texte" and "Rech Marques"
// have no place in memory of their own (load's result and a pop-up row) and are
// looked at separately.
#include "FakeMainWindow.h"
#include "core/Flags.h"
#include "prefs/AppProperties.h"
#include "prefs/PrefValues.h"
#include "prefs/SoundVolume.h"

#include <QMap>

namespace prefs_test {

// Joins four numbers as "left,top,width,height", e.g. 10,20,300,400 gives "10,20,300,400".
inline QString rectText(int l, int t, int w, int h) { return QStringLiteral("%1,%2,%3,%4").arg(l).arg(t).arg(w).arg(h); }
// Reads the Rect16 slots in index order 0 to 3.
inline QString rectText(const AppProperties::Rect16& r) { return rectText(r[0], r[1], r[2], r[3]); }
// Booleans use the same text as the preferences code, so snapshot values can be set against file
// values directly.
inline QString b(bool v) { return prefs::BoolToText(v); }

// Rebuilds the "Rech Types" value from the segment bar: captions whose flag is set, TAB-joined in
// bar order. value(i) gives false past the end of segmentSelected, so a missing flag counts as
// unselected; captions A, B, C with flags false, true, true give "B\tC".
inline QString selectedSegments(const FakeMainWindow& w)
{
    QStringList s;
    for (int i = 0; i < w.segmentCaptions.size(); ++i)
        if (w.segmentSelected.value(i))
            s.append(w.segmentCaptions.at(i));
    return s.join(QLatin1Char('\t'));
}

inline QMap<QString, QString> snapshot(const AppProperties& a, const FakeMainWindow& w)
{
    QMap<QString, QString> m;
    m[QStringLiteral("Date Launch")] = prefs::SqlDateTimeText(a.DateDerLaunch);
    m[QStringLiteral("Auto Check Update")] = b(a.AutoCheckUpdt);
    m[QStringLiteral("Afficher HelpTag")] = b(Fncts::AffHelpTag);
    // Called with false as its second argument, unlike the fixture's DefVolSon(80, true) that
    // seeds the volume.
    m[QStringLiteral("Volume Sonore")] = QString::number(prefs::DefVolSon(0, false));
    m[QStringLiteral("AppNap HighCpu")] = b(a.AppNapHighCpu);
    // Reads the fake's rect field rather than bounds(), so a minimised fake still shows its stored
    // size.
    m[QStringLiteral("Fenetre WinMain")] = rectText(w.rect.left(), w.rect.top(), w.rect.width(), w.rect.height());
    m[QStringLiteral("Fenetre WinFiche")] = rectText(a.WficheCoord);
    m[QStringLiteral("Fenetre WinChiffrAff")] = rectText(a.WchiaffCoord);
    m[QStringLiteral("Fenetre WinMarques")] = rectText(a.WmarqCoord);
    m[QStringLiteral("Fenetre WinEvnts")] = rectText(a.WevntCoord);
    m[QStringLiteral("Fenetre WinFhSupp")] = rectText(a.WfhsupCoord);
    m[QStringLiteral("Fenetre WinNotes")] = rectText(a.WnotesCoord);
    // thrPn1 starts at -1 in the fake, so "-1" here means the load never set it.
    m[QStringLiteral("Aff F Evenements")] = QString::number(w.thrPn1);
    m[QStringLiteral("Aff Anniv Evenements")] = b(a.AffAnnivEvnt);
    m[QStringLiteral("Largeur Col ListFicheCP")] = w.columnWidths;
    m[QStringLiteral("Largeur Col ListChiAff")] = a.LargeColListChiAff;
    m[QStringLiteral("Largeur Col ListEts")] = a.LargeColListEts;
    m[QStringLiteral("Largeur Col ListPersons")] = a.LargeColListPers;
    m[QStringLiteral("Largeur Col ListMarques")] = a.LargeColListMarq;
    QStringList keys;
    // Keys are qint8 and print as signed numbers, e.g. {2,-5} gives "2,-5".
    for (qint8 k : w.sortKeys)
        keys.append(QString::number(k));
    m[QStringLiteral("Tri Liste FichCP Cols")] = keys.join(QLatin1Char(','));
    m[QStringLiteral("Dernier Elt Ouvert")] = a.DerEltSelect;
    // The three separators are joined in A, B, C order.
    m[QStringLiteral("Separators A B C")] = QStringLiteral("%1,%2,%3").arg(a.StTxtSepA).arg(a.StTxtSepB).arg(a.StTxtSepC);
    m[QStringLiteral("Chemin DossBdD")] = a.DossBdD;
    m[QStringLiteral("Format Date")] = QString::number(a.NoFormDate);
    m[QStringLiteral("Ferme Calend Clic")] = b(a.FermCalClic);
    // The three list-font table indexes, in slot order 0 to 2.
    m[QStringLiteral("ListBoxes Police Taille Haut")] =
        QStringLiteral("%1,%2,%3").arg(a.IndLstBxFont[0]).arg(a.IndLstBxFont[1]).arg(a.IndLstBxFont[2]);
    // The fake starts with "untouched", so that text here means the load never wrote this setting.
    m[QStringLiteral("Def Rech Param")] = w.memCherchPr;
    m[QStringLiteral("Rech CheckBoxs")] = w.boxesText();
    m[QStringLiteral("Rech Types")] = selectedSegments(w);
    m[QStringLiteral("Rech Rang")] = QString::number(w.rank);
    // An empty list gives an empty string, the same as one empty type.
    m[QStringLiteral("Diff Types")] = a.DiffTypes.join(QLatin1Char('\t'));
    m[QStringLiteral("FiltreCh Jocker")] = b(a.FiltrChJocker);
    m[QStringLiteral("ChGps Rayon")] = w.radius;
    m[QStringLiteral("Prem Lign HtAccess")] = a.PremLignHtAcs;
    m[QStringLiteral("Pos Total ChiAff")] = QString::number(a.PosTotChiAff);
    m[QStringLiteral("Masque Val nul")] = b(a.MasqValNul);
    m[QStringLiteral("Confirmation Avant Tri")] = b(a.ConfAvTri);
    m[QStringLiteral("N° Tel sans espace")] = b(a.PasSepTel);
    m[QStringLiteral("Ville sans espace")] = b(a.PasEspVill);
    m[QStringLiteral("Copie Seulmnt 1ere Ligne Fiche")] = b(a.QuePremLignF);
    m[QStringLiteral("Ss Groupe Kml")] = QString::number(a.SsGrpKml);
    m[QStringLiteral("Tab Pictos Kml")] = a.TabPictKml.join(QLatin1Char('\t'));
    m[QStringLiteral("Cherch Coord Gps avec")] = QString::number(a.CherchGpsInd);
    // Four numbers share one key, in the order the key name lists them, with the email batch end
    // third.
    m[QStringLiteral("Batch TempoRevue/TempoEmail/LotEmails.TimeOut")] = QStringLiteral("%1,%2,%3,%4")
                                                                             .arg(a.BatchTempGps)
                                                                             .arg(a.BatchTempEml)
                                                                             .arg(a.FinTraitEmailsLot)
                                                                             .arg(a.BatchTmOutEml);
    m[QStringLiteral("Fenetre WinMessage")] = rectText(a.WinMessC);
    m[QStringLiteral("Email Copie Moi")] = b(a.EmCcMoi);
    m[QStringLiteral("Email Expediteur")] = a.ExpEmail;
    m[QStringLiteral("Nom Smtp Util")] = a.UserNameOut;
    m[QStringLiteral("Mot Smtp de Passe")] = a.UserPassOut;
    m[QStringLiteral("Nom Smtp Serveur")] = a.ServerSMTP;
    m[QStringLiteral("Port Smtp")] = QString::number(a.PortOut);
    m[QStringLiteral("Secure Smtp SL")] = b(a.SecureSLout);
    m[QStringLiteral("SSL Smtp Type")] = QString::number(a.SSLTypeOut);
    m[QStringLiteral("Smtp Mode")] = QString::number(a.ModeSMTP);
    m[QStringLiteral("Smtp Authentification")] = b(a.AuthentifOut);
    m[QStringLiteral("Signature Email")] = a.SignaturEm;
    return m;
}

} // namespace prefs_test
