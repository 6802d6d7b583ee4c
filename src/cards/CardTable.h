#pragma once
// The card table: every card of the database folder, held in memory as parallel
// arrays (one element per card in each; the index is the card number), with
// the shared table of the persons' birth dates. The card file format's writer
// and reader, the load of a database folder and the table's consistency check
// live here too.
//
// Establishment and person fields hold one value per establishment or person
// in one string: a leading TAB and a TAB between values ("" for none).
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "CodeIndex.h"
#include "SearchText.h"
#include "TextColumn.h"

#include <vector>

namespace cards {

struct ParsedCard;

class CardTable {
public:
    // ---- The 27 card arrays, in their fixed order ------------------------------
    QList<QString> CP_NomFich;     // card name = file name without ".txt"
    QList<QDateTime> CP_DateModif; // file date at load, now when saved; may be invalid
    QList<QString> CP_CodeClient;
    QList<QString> CP_Type;
    QList<QString> CP_Rang;
    QList<QString> CP_SiteWeb;     // several joined by " , "
    QList<QString> CP_AccesId;
    QList<QString> CP_AccesCd;     // kept scrambled, as stored in the file
    QList<qint16> CP_NoFormDate;   // the card's date order (0..5 normally)
    QList<QString> CP_Marque;      // brand names joined by four blanks
    QList<QString> CPEtsNom;       // multi-value from here to CPPersDateId
    QList<QString> CPEtsRue;
    QList<QString> CPEtsRuZip;
    QList<QString> CPEtsCodePost;
    QList<QString> CPEtsVille;
    QList<QString> CPEtsPays;
    QList<QString> CPEtsGps;
    QList<QString> CPPersFnct;
    QList<QString> CPPersPrenom;
    QList<QString> CPPersNom;
    QList<QString> CPPersTel;
    QList<QString> CPPersPort;
    QList<QString> CPPersEmail;
    QList<QString> CPPersDateId;   // per person, its index in TabDateNaiss
    TextColumn CP_Note;            // the long texts, kept in UTF-8
    TextColumn CP_Rapport;
    QList<QString> CP_ChiAff;

    qint32 FinFiches = -1;         // last card number; -1 for an empty table
    qint32 NoFiche = -1;           // card shown in the card window; -1 none or new
    QList<QDateTime> TabDateNaiss; // birth dates of all persons; invalid = none
    qint32 NbDateNaissSupp = 0;    // entries of TabDateNaiss no person refers to

    // ---- Card text --------------------------------------------------------------
    // The card file text of card n (labels in the current language, birth dates
    // in the card's own order). A person whose birth-date index is out of range
    // is reported and given a new empty entry. A card number outside
    // 0..FinFiches is reported and gives a null QString, which must not be
    // written over a card file.
    QString CreerTxtFiche(qint32 n);

    // Reads the card file File (and the revenue file RevenueFile, "" for none)
    // and appends it as a new last card named Name. Sep is the section
    // separator: LF followed by 14 "=".
    void CreerTabFiche(const QString& Name, const QString& File, const QString& RevenueFile, const QString& Sep);

    // Appends every card file of the database folder DossBdD, paired with its
    // revenue file from "@@_ChiAff", in the folder's listing order. Visible
    // regular ".txt" files only: links, folders and hidden items are no cards.
    // Files are read ahead on helper threads; the table itself is only touched
    // by the calling thread, which yields after each card.
    void LireTsFichs(const QString& DossBdD);

    // Checks that every array serves card numbers 0..FinFiches and, with
    // Complet, that the persons' birth-date references agree with
    // TabDateNaiss. Disagreements are reported with Tag; FinFiches is lowered to
    // what every array can serve, and every array is then cut to FinFiches + 1
    // elements so that the next card appended lands at the same index in each.
    void CtrlNbFiches(const QString& Tag, bool Complet);

    // How far LireTsFichs is: card files found and appended so far; both 0
    // when no load is reading files. Written by the loading worker, read by
    // the UI thread while the worker waits (cooperative threads: no lock).
    qint32 loadFilesTotal = 0;
    qint32 loadFilesRead = 0;

    // ---- The folded searchable text, kept beside the arrays ----------------------
    // One entry per card (see SearchText.h), made when a card is appended.
    // Whoever changes a searchable field of card n (names, addresses, persons,
    // phones, e-mails, notes, reports, web sites, client code, type, rank,
    // brands, positions) must call RefreshSearchText(n) before the next search:
    // it is the one routine that brings a card's folded text up to date.
    void RefreshSearchText(qint32 n);
    // The folded text of card n; cards appended to the arrays by other means
    // than the append routine get theirs here first.
    const CardSearchText& SearchTextOf(qint32 n);
    // Makes the folded text of every card 0..FinFiches that has none yet, and
    // drops entries past FinFiches.
    void EnsureSearchTexts();
    // The values of card n that its folded text is made from.
    SearchSource SearchSourceOf(qint32 n) const;

    // ---- Helpers of our own -----------------------------------------------------
    // Empties every array and TabDateNaiss; FinFiches and NoFiche -1,
    // NbDateNaissSupp 0.
    void clearAll();
    // Reserves room for extra more cards in every array.
    void reserveMore(qsizetype extra);
    // Names of the cards whose file, when read, was not plain text (invalid
    // UTF-8 bytes dropped, NUL bytes) or could not be read at all. Such a card
    // holds only what could be read: saving it over its file would lose the
    // rest: the user must be told before such a card is saved.
    QStringList damagedCards;
    // Names of the cards whose date order was out of range when read (taken
    // as 1): the card window tells of it and saves the card with its order.
    QStringList orderRepairedCards;
    // Card n's file was just written whole from the table, so it holds a
    // valid date order and all of the card: every writer of a card file calls
    // this, or the card would be told of and rewritten again at its next
    // opening, and a card repaired by the user would still be left out of the
    // rewrites that follow.
    void CardFileWritten(qint32 n);
    // Whether card n's existing file may be written over from the table: not
    // for a card in damagedCards, whose table entry holds only what could be
    // read. Every road that rewrites a card file asks here and leaves such a
    // card (and its table entry) as the file holds it; only the card window
    // writes one, when the user changed it and agreed to lose the rest.
    bool MayRewrite(qint32 n) const;

    // Why a card that MayRewrite refuses was left as it is, for the lists of
    // cards not written that the bulk rewrites show.
    static QString NotReadWholeCause();

    // The section separator every caller passes.
    static QString SepSections();

    // The file name of the card named Name in the database folder: Name with
    // the extension its file had at load (".txt" for a new card), letter case
    // kept. Every write of a card file names it so.
    QString CardFileName(const QString& Name) const;
    // Card Card now bears Name, its file Name + ".txt": whatever extension its
    // old file had stays behind with the old name.
    void RenameCard(qint32 Card, const QString& Name);

    // The one way to add a card to the table: appends it as card FinFiches + 1
    // to every array in one step, with no yield in between, its values moved
    // out of card. CtrlNbFiches cuts every array to FinFiches + 1 elements, so
    // a card appended in several steps (a yield between two arrays) would lose
    // fields; the editor and the imports go through here too.
    void AppendCard(const QString& Name, ParsedCard& card);

    // The one way to take a card out of the table: card Card leaves every
    // array and every later card moves down one number (NoFiche follows; the
    // open card itself gives -1). Its persons' birth-date entries are emptied
    // and counted in NbDateNaissSupp, never removed, so that the other persons'
    // indexes stay valid. A bad birth-date reference is reported and left.
    // What else holds card numbers (the list, the events) is the caller's.
    // False, with nothing changed, for a card number outside 0..FinFiches.
    bool RemoveCard(qint32 Card);

    // ---- Client codes and access identifiers, counted ---------------------------
    // Kept by the append and remove routines and the consistency check's cut;
    // whoever changes card n's client code or access identifier goes through
    // SetCodes, so that the counts stay true.
    void SetCodes(qint32 n, const QString& CodeClient, const QString& AccesId);
    const CodeIndex& CodeClientIndex() const { return m_codeClientIndex; }
    const CodeIndex& AccesIdIndex() const { return m_accesIdIndex; }

private:
    // Frees at most n values of a table given up; false once all are gone.
    bool releaseSome(qsizetype n);

    QHash<QString, QString> m_extensions; // card name → extension, only where not ".txt"

    std::vector<CardSearchText> m_searchTexts;
    CodeIndex m_codeClientIndex;
    CodeIndex m_accesIdIndex;
};

} // namespace cards
