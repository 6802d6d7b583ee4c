#pragma once
// A small card table for the list tests, a database folder, and a recording
// stand-in for the user-interface side of an import worker.
#include "../cards/CardFixtures.h"
#include "TestSupport.h"
#include "app/App.h"
#include "core/Flags.h"
#include "exchange/ListImport.h"
#include "prefs/AppProperties.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

namespace exchangetest {

inline QString data(const QString& name) { return QStringLiteral(MEROVANT_TEST_DATA "/") + name; }

// Beta (three establishments, one person), Alpha (one establishment, three
// persons, the second without a birth date, marked GPS and e-mail) and Gamma
// (no person): cards 0, 1 and 2.
inline void listFixture(cards::CardTable& t)
{
    t.TabDateNaiss = {QDateTime(QDate(1975, 4, 7), QTime(12, 0)), QDateTime(),
                      QDateTime(QDate(1980, 12, 25), QTime(12, 0)), QDateTime(QDate(2001, 1, 2), QTime(12, 0))};
    cardtest::CardValues b;
    b.nomFich = QStringLiteral("Beta");
    b.etsNom = QStringLiteral("\tBeta\tBeta Lyon\tBeta Nice");
    b.etsRue = QStringLiteral("\tr1\tr2\tr3");
    b.etsRuZip = QStringLiteral("\t\t\t");
    b.etsCodePost = QStringLiteral("\t1\t2\t3");
    b.etsVille = QStringLiteral("\tV1\tLyon\tNice");
    b.etsPays = QStringLiteral("\t\t\t");
    b.etsGps = QStringLiteral("\t\t°45.1,4.8\t");
    b.persFnct = QStringLiteral("\tGérant");
    b.persPrenom = QStringLiteral("\tEve");
    b.persNom = QStringLiteral("\tRoux");
    b.persTel = b.persPort = b.persEmail = QStringLiteral("\t");
    b.persDateId = QStringLiteral("\t3");
    cardtest::appendCard(t, b);

    cardtest::CardValues a;
    a.nomFich = QStringLiteral("Alpha");
    a.siteWeb = QStringLiteral("www.alpha.fr , alpha.com");
    a.etsNom = QStringLiteral("\tAlpha");
    a.etsRue = QStringLiteral("\t1 rue A");
    a.etsRuZip = QStringLiteral("\t");
    a.etsCodePost = QStringLiteral("\t75001");
    a.etsVille = QStringLiteral("\tParis");
    a.etsPays = QStringLiteral("\tFrance");
    a.etsGps = QStringLiteral("\t§48.85660,2.35220");
    a.persFnct = QStringLiteral("\tPDG\t\tDAF");
    a.persPrenom = QStringLiteral("\tAnne\tBob\tCléo");
    a.persNom = QStringLiteral("\tDurand\tMartin\tNoël");
    a.persTel = QStringLiteral("\t01 02\t\t03");
    a.persPort = QStringLiteral("\t06\t07\t");
    a.persEmail = QStringLiteral("\t°anne@alpha.fr\tbob@alpha.fr\t");
    a.persDateId = QStringLiteral("\t0\t1\t2");
    cardtest::appendCard(t, a);

    cardtest::CardValues g;
    g.nomFich = QStringLiteral("Gamma");
    g.siteWeb = QStringLiteral("gamma.fr");
    g.etsNom = QStringLiteral("\tGamma");
    g.etsRue = QStringLiteral("\t2 place G");
    g.etsRuZip = QStringLiteral("\tBât B");
    g.etsCodePost = QStringLiteral("\t13000");
    g.etsVille = QStringLiteral("\tMarseille");
    g.etsPays = QStringLiteral("\tFrance");
    g.etsGps = QStringLiteral("\t");
    cardtest::appendCard(t, g);
}

// A database folder of its own.
struct Base {
    QTemporaryDir tmp;
    QString folder;
    cards::CardTable T;
    AppProperties app;
    Base()
    {
        folder = tmp.path() + QStringLiteral("/base");
        QDir().mkpath(folder);
        app.DossBdD = folder;
        app.NoFormDate = 1;
    }
    QString path(const QString& name) const { return QDir(folder).filePath(name); }
    // A card named name already in the table and in the folder.
    void cardOnDisk(const QString& name)
    {
        cardtest::CardValues v;
        v.nomFich = name;
        v.etsNom = QLatin1Char('\t') + name;
        cardtest::appendCard(T, v);
        cardtest::writeBytes(path(name + QStringLiteral(".txt")), name.toUtf8() + '\n');
    }
    // A list file of the given bytes beside the database folder; the task
    // fields of an import of it as type Cl, rank 3☆, brands "Marque A".
    QString listFile(const QByteArray& bytes, const QString& name = QStringLiteral("liste.txt"))
    {
        const QString p = tmp.path() + QLatin1Char('/') + name;
        cardtest::writeBytes(p, bytes);
        return p;
    }
    static QString task(const QString& file)
    {
        return QStringLiteral("Cl\n3☆\nMarque A\n") + QUrl::fromLocalFile(file).toString();
    }
    QStringList cardFiles() const
    {
        return QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    }
};

// The user-interface side of a worker: answers queued, questions and the end
// request recorded.
struct Recorder {
    QList<int> answers;   // taken in order; none left: 0
    QStringList questions;
    QStringList captions;
    QList<int> kinds;     // pn1 of each question
    QString followUp;
    int followUpPn1 = 12345;
    int finishes = 0;
    bool alt = false;
    std::function<void()> onYield;

    exchange::ImportHost host()
    {
        exchange::ImportHost h;
        h.ask = [this](int pn1, const QString& m, const QString& c) {
            kinds << pn1;
            questions << m;
            captions << c;
            return answers.isEmpty() ? 0 : answers.takeFirst();
        };
        h.finish = [this](const QString& f, int pn1) {
            followUp = f;
            followUpPn1 = pn1;
            ++finishes;
        };
        h.altDown = [this] { return alt; };
        h.busy = [] { return true; };
        h.yield = [this] {
            if (onYield)
                onYield();
        };
        return h;
    }
};

// Fresh fakes, the program idle, no remembered chooser item.
inline void idleProgram()
{
    merovant_test::installTestPlatform();
    Fncts::DrapMenu = true;
    AppProps().DerEltSelect.clear();
}

inline QByteArray fileBytes(const QString& path) { return cardtest::readBytes(path); }

} // namespace exchangetest
