#pragma once
// The settings and run-time state that the application object carries for the
// whole run. `App` derives from this plain struct; keeping the fields apart from
// the QApplication lets the preferences store (and its tests) fill and read them
// without an application object or any window.
//
// A folder item is held as an absolute native path; an empty path means none.
// Rectangles are left, top, width, height.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

struct AppProperties {
    using Rect16 = std::array<qint16, 4>;

    // ---- Database, card types, dates ---------------------------------------------
    QString DossBdD;          // database folder; may be empty or no longer exist
    QStringList DiffTypes;    // card types in filter and popup order
    qint16 NoFormDate = 0;    // program-wide date order 0..5
    QDateTime DateDuJour;     // this launch, set before the preferences load
    QDateTime DateDerLaunch;  // the previous launch, from the preferences
    qint16 AnneeCour = 0;     // current calendar year

    // ---- Switches ----------------------------------------------------------------
    bool AutoCheckUpdt = false; // daily check for a newer version
    bool AppNapHighCpu = false; // full speed during batch work
    bool AffAnnivEvnt = false;  // birthdays listed in the events window
    bool FermCalClic = false;   // the calendar closes when a date is clicked
    bool FiltrChJocker = false; // wildcards in search texts
    bool MasqValNul = false;    // zero revenue amounts hidden
    bool ConfAvTri = false;     // ask before sorting a card's rows
    bool PasSepTel = false;     // phone numbers stored without separators
    bool PasEspVill = false;    // town names stored without blanks
    bool QuePremLignF = false;  // only the first row of each card is used

    // ---- Window rectangles, splitters, list column widths --------------------------
    Rect16 WficheCoord{0, 0, 0, 0};  // card window
    Rect16 WchiaffCoord{0, 0, 0, 0}; // revenue window
    Rect16 WmarqCoord{0, 0, 0, 0};   // brands window
    Rect16 WevntCoord{0, 0, 0, 0};   // events window
    Rect16 WfhsupCoord{0, 0, 0, 0};  // deleted-cards window
    Rect16 WnotesCoord{0, 0, 0, 0};  // notes window
    Rect16 WinMessC{0, 0, 0, 0};     // e-mail window
    QString LargeColListChiAff;      // "," separated widths; empty: design widths
    QString LargeColListEts;
    QString LargeColListPers;
    QString LargeColListMarq;
    qint16 StTxtSepA = 0;            // tops of the card window's three splitters
    qint16 StTxtSepB = 0;
    qint16 StTxtSepC = 0;
    std::array<qint16, 3> IndLstBxFont{0, 0, 0}; // font, size, row height; 0 = list's own

    // ---- Dialogs and windows -----------------------------------------------------
    QString DerEltSelect;     // last file or folder chosen in a chooser
    QString NomFenetrFront;   // name of the program's front window
    bool DrapOkQuit = false;  // shut-down has saved everything; quitting allowed
    bool DpWinNotes = false;  // the notes window is shown
    bool DpWinFhSupp = false; // the deleted-cards window is shown
    bool DrapEventEnCours = false; // a list's cell press is being handled

    // ---- Web access, revenue, KML, geocoding ----------------------------------------
    QString PremLignHtAcs;    // first lines of every per-brand web access file
    qint16 PosTotChiAff = 0;  // revenue total line: 0 top, 1 user's choice, 2 bottom
    qint16 SsGrpKml = 0;      // rank threshold splitting each type's KML group
    QStringList TabPictKml = QStringList(12); // icon link of each KML group
    qint16 CherchGpsInd = 0;  // geocoding service 0..2

    // ---- Batch run and e-mail ------------------------------------------------------
    qint16 BatchTempGps = 0;      // tenths of a second between two cards
    qint16 BatchTempEml = 0;      // tenths of a second after each group of messages
    qint16 FinTraitEmailsLot = 0; // messages per group, less one
    qint16 BatchTmOutEml = 0;     // SMTP time-out, seconds
    bool EmCcMoi = false;         // copy of every message to the sender
    QString ExpEmail;             // sender, optionally after a display name
    QString UserNameOut;          // SMTP user name
    QString UserPassOut;          // SMTP password; scrambled whenever it is stored
    QString ServerSMTP;           // SMTP host name
    QString SignaturEm;           // signature of the batch messages
    int PortOut = 0;              // SMTP port, 1..65535 once checked
    bool SecureSLout = false;     // secured connection
    bool AuthentifOut = false;    // user name and password sent to the server
    qint16 SSLTypeOut = 0;        // TLS version code: 1, 3, 4 or 5
    qint16 ModeSMTP = 0;          // 0 STARTTLS, 1 TLS from the start

    // ---- Outgoing e-mail queue (parallel arrays) ------------------------------------
    QStringList WmessExped;
    QStringList WmessDestNom;
    QStringList WmessDestEmail;
    QStringList WmessDestEmCc;
    QStringList WmessDestEmBcc;
    QStringList WmessObjet;
    QStringList WmessCorpsM;
    QStringList WmessPJ; // attachment files shared by every queued message
};
