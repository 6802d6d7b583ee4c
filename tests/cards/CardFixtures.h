#pragma once
// Cards put straight into a table, for the tests of the writer, the reader and
// the consistency check.
#include "cards/CardTable.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace cardtest {

inline QString dataPath(const QString& name)
{
    return QStringLiteral(MEROVANT_TEST_DATA "/") + name;
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The permission bits of the file at path as the system holds them (-1 when
// it is missing); QFile::permissions mixes in what this user may do.
inline int fileMode(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// One card appended with every field given; multi-value fields as stored.
struct CardValues {
    QString nomFich, codeClient, type, rang, siteWeb, accesId, accesCd;
    qint16 noFormDate = 1;
    QString marque;
    QString etsNom, etsRue, etsRuZip, etsCodePost, etsVille, etsPays, etsGps;
    QString persFnct, persPrenom, persNom, persTel, persPort, persEmail, persDateId;
    QString note, rapport, chiAff;
};

inline void appendCard(cards::CardTable& t, const CardValues& v)
{
    ++t.FinFiches;
    t.CP_NomFich.append(v.nomFich);
    t.CP_DateModif.append(QDateTime());
    t.CP_CodeClient.append(v.codeClient);
    t.CP_Type.append(v.type);
    t.CP_Rang.append(v.rang);
    t.CP_SiteWeb.append(v.siteWeb);
    t.CP_AccesId.append(v.accesId);
    t.CP_AccesCd.append(v.accesCd);
    t.CP_NoFormDate.append(v.noFormDate);
    t.CP_Marque.append(v.marque);
    t.CPEtsNom.append(v.etsNom);
    t.CPEtsRue.append(v.etsRue);
    t.CPEtsRuZip.append(v.etsRuZip);
    t.CPEtsCodePost.append(v.etsCodePost);
    t.CPEtsVille.append(v.etsVille);
    t.CPEtsPays.append(v.etsPays);
    t.CPEtsGps.append(v.etsGps);
    t.CPPersFnct.append(v.persFnct);
    t.CPPersPrenom.append(v.persPrenom);
    t.CPPersNom.append(v.persNom);
    t.CPPersTel.append(v.persTel);
    t.CPPersPort.append(v.persPort);
    t.CPPersEmail.append(v.persEmail);
    t.CPPersDateId.append(v.persDateId);
    t.CP_Note.append(v.note);
    t.CP_Rapport.append(v.rapport);
    t.CP_ChiAff.append(v.chiAff);
}

// The card of data/card_full.txt: two establishments, two persons (the second
// without a birth date), brands, notes and reports, in the form the program
// writes it (data/card_full_handtyped.txt is the same card as typed by hand:
// its reports without the leading TAB, in the order they were typed). Its persons' birth dates
// are appended to TabDateNaiss.
inline void appendFullCard(cards::CardTable& t)
{
    const qsizetype base = t.TabDateNaiss.size();
    t.TabDateNaiss.append(QDateTime(QDate(1970, 3, 5), QTime(12, 0)));
    t.TabDateNaiss.append(QDateTime());
    CardValues v;
    v.nomFich = QStringLiteral("Dupont SA");
    v.codeClient = QStringLiteral("C-0042");
    v.type = QStringLiteral("Cl");
    v.rang = QStringLiteral("4☆");
    v.siteWeb = QStringLiteral("www.dupont.fr , shop.dupont.fr");
    v.accesId = QStringLiteral("dupont");
    v.accesCd = QStringLiteral("!|{v!t!]{d{p!c"); // "Xy9!abc" scrambled, as stored
    v.noFormDate = 1;
    v.marque = QStringLiteral("Acme    Zénith");
    v.etsNom = QStringLiteral("\tDupont SA\tDupont Lyon");
    v.etsRue = QStringLiteral("\t12 rue de la Paix\t3 quai Saint-Antoine");
    v.etsRuZip = QStringLiteral("\tBâtiment B\t");
    v.etsCodePost = QStringLiteral("\t75002\t69002");
    v.etsVille = QStringLiteral("\tParis\tLyon");
    v.etsPays = QStringLiteral("\tFrance\tFrance");
    v.etsGps = QStringLiteral("\t48.86870,2.33170\t§45.76400,4.83570");
    v.persFnct = QStringLiteral("\tGérant\tComptable");
    v.persPrenom = QStringLiteral("\tJean\tÉlodie");
    v.persNom = QStringLiteral("\tDupont\tMartin");
    v.persTel = QStringLiteral("\t01 42 00 00 00\t");
    v.persPort = QStringLiteral("\t06 12 34 56 78\t");
    v.persEmail = QStringLiteral("\tjean@dupont.fr\t°elodie@dupont.fr");
    v.persDateId = QStringLiteral("\t%1\t%2").arg(base).arg(base + 1);
    v.note = QStringLiteral("Client fidèle.\nRelancer en mars.");
    v.rapport = QStringLiteral("\t12/04/2024 09:30\nDevis envoyé.\n") + QString(50, QLatin1Char('-')) +
                QStringLiteral("\n\t5/03/2024 14:07\nVisite du site.\n");
    appendCard(t, v);
}

inline void appendEmptyCard(cards::CardTable& t, const QString& name = QStringLiteral("Vide"))
{
    CardValues v;
    v.nomFich = name;
    appendCard(t, v);
}

} // namespace cardtest
