// Saving an edited card on a database of N cards, against the floor of
// writing the same bytes.
//
//   bench_save FOLDER [RUNS]
//
// FOLDER is a throw-away copy of a generated database: the real main window
// loads it (preferences in a throw-away home folder). The save is what the
// closing of the card window does once the user changed the notes of a card
// in the middle of the table: the whole card check over its content (client
// code and access identifier made unique over the whole table), the file
// written whole and renamed into place, the table, its search text and the
// consistency check, and the card's row of the list. A second figure saves
// the card under a new name (card and revenue files renamed). The floor
// writes the card's bytes into a new file, flushed, and renames it over the
// old one (QSaveFile, as every write of the program). Best of RUNS, with
// where that save's time went (the check, the file written, the table, the
// list row); the last line is the ratio save/floor.
#include "BenchSession.h"
#include "app/App.h"
#include "cards/CardTable.h"
#include "core/Fncts.h"
#include "core/PrefsFolder.h"
#include "editor/CardChecks.h"
#include "editor/CardSave.h"
#include "mainwin/WinMain.h"
#include "platform/Dialogs.h"
#include "platform/Sounds.h"
#include "prefs/PrefsFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

editor::CheckSettings settingsFor(const QString& name)
{
    editor::CheckSettings s;
    s.fileName = name;
    s.noFormDate = AppProps().NoFormDate;
    s.pasEspVill = AppProps().PasEspVill;
    s.pasSepTel = AppProps().PasSepTel;
    s.key = Fncts::CoDecKey();
    s.accessLabel = Localisation::StTextIdCodeAcces();
    s.dateFormatLabel = Localisation::Pref_StTextFormatDate();
    return s;
}

// Where one save's time went (ms).
struct SaveParts {
    double check = 0;
    editor::CommitTimes commit;
};

// One save of card n after its notes became Notes (and its main name Name).
bool saveCard(mainwin::WinMain& w, qint32 n, const QString& notes, const QString& name, SaveParts* parts = nullptr)
{
    const auto t0 = Clock::now();
    editor::CardForm f = editor::FormOfCard(w.T, n, Fncts::CoDecKey(), AppProps().NoFormDate);
    f.notes = notes;
    if (!f.ets.isEmpty())
        f.ets[0][0] = name;
    const QString fileName = editor::CardFileNameFrom(name);
    editor::CardCheck check = editor::CheckCard(f, w.T, n, settingsFor(fileName));
    if (!check.mustWrite)
        return false;
    if (parts)
        parts->check = ms(Clock::now() - t0);
    editor::CardCommit c{n, fileName, std::move(check.card), check.personIds};
    return editor::CommitCard(w, std::move(c), true, parts ? &parts->commit : nullptr).ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_save FOLDER [RUNS]\n");
        return 2;
    }
    QTemporaryDir home;
    bench::UsePrivateHome(home);
    App app(argc, argv);
    const QString folder = QDir(QFile::decodeName(argv[1])).absolutePath();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    app.Event_Opening();

    platform::ScriptedDialogs dialogs;
    platform::Dialogs::setInstance(&dialogs);
    platform::RecordingSounds sounds;
    platform::Sounds::setInstance(&sounds);

    if (!bench::PointPrefsAt(folder))
        return 1;
    mainwin::WinMain w(mainwin::WinMain::Options{home.filePath(QStringLiteral("lock")), [] {}, false});
    w.show();
    if (!bench::WaitIdle(w, 600000)) {
        std::fprintf(stderr, "bench_save: the load did not end\n");
        return 1;
    }
    const qint32 cards = w.T.FinFiches + 1;
    if (cards < 1) {
        std::fprintf(stderr, "bench_save: no card in %s\n", qPrintable(folder));
        return 1;
    }
    // A card in the middle that has a client code and an access identifier,
    // so that both are made unique over the whole table.
    qint32 n = cards / 2;
    while (n < cards - 1 && (w.T.CP_CodeClient.at(n).isEmpty() || w.T.CP_AccesId.at(n).isEmpty() ||
                             editor::CardFileNameFrom(w.T.CPEtsNom.at(n).section(QLatin1Char('\t'), 1, 1)).isEmpty()))
        ++n;
    const QString name = w.T.CP_NomFich.at(n);
    const QString mainName = editor::CardFileNameFrom(w.T.CPEtsNom.at(n).section(QLatin1Char('\t'), 1, 1));
    dialogs.boxes.clear();

    // The first save settles the card's file name on its main establishment's.
    if (!saveCard(w, n, QStringLiteral("Note du banc d'essai."), mainName)) {
        std::fprintf(stderr, "bench_save: the first save of %s failed: %s\n", qPrintable(name),
                     qPrintable(dialogs.boxes.isEmpty() ? QString() : dialogs.boxes.last().text));
        return 1;
    }
    double save = 1e30, rename = 1e30, floor = 1e30;
    SaveParts bestParts;
    for (int run = 0; run < runs; ++run) {
        const QString notes = QStringLiteral("Note %1 du banc d'essai.").arg(run);
        SaveParts parts;
        auto t0 = Clock::now();
        if (!saveCard(w, n, notes, mainName, &parts)) {
            std::fprintf(stderr, "bench_save: the save failed\n");
            return 1;
        }
        const double took = ms(Clock::now() - t0);
        if (took < save) {
            save = took;
            bestParts = parts;
        }

        // Renamed and named back: two saves, each with both renames.
        t0 = Clock::now();
        const bool renamed = saveCard(w, n, notes, mainName + QStringLiteral(" Bis")) &&
                             saveCard(w, n, notes, mainName);
        rename = std::min(rename, ms(Clock::now() - t0) / 2);
        if (!renamed) {
            std::fprintf(stderr, "bench_save: the rename failed\n");
            return 1;
        }

        const QByteArray bytes = w.T.CreerTxtFiche(n).toUtf8();
        const QString path = QDir(folder).filePath(w.T.CardFileName(w.T.CP_NomFich.at(n)));
        t0 = Clock::now();
        QSaveFile file(path);
        if (!(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
              file.commit())) {
            std::fprintf(stderr, "bench_save: the floor's write failed\n");
            return 1;
        }
        floor = std::min(floor, ms(Clock::now() - t0));
    }
    if (!dialogs.plainMessages.isEmpty())
        std::fprintf(stderr, "bench_save: %d internal error(s), first: %s\n", int(dialogs.plainMessages.size()),
                     qPrintable(dialogs.plainMessages.first()));

    std::printf("cards: %d, card saved: %s (number %d), best of %d\n", cards, qPrintable(name), n, runs);
    std::printf("save (check, write, table, list row): %.3f ms\n", save);
    std::printf("  check %.3f, write %.3f, table %.3f, list row %.3f ms\n", bestParts.check,
                bestParts.commit.write, bestParts.commit.table, bestParts.commit.listRow);
    std::printf("save with both renames:               %.3f ms\n", rename);
    std::printf("floor (same bytes, new file, flushed, renamed over): %.3f ms\n", floor);
    std::printf("save/floor ratio: %.2f\n", save / floor);
    std::fflush(stdout);
    std::_Exit(0);
}
