// Loading a database folder, against the floor of just reading its bytes.
//
//   bench_load FOLDER [RUNS]
//
// Both are timed warm (the files are read once before any timing) and the best
// of RUNS runs is kept. The load is what start-up does: LireTsFichs and the full
// consistency check. The floor lists the same folder and its revenue
// subfolder, then opens and reads every card file and paired revenue file into
// one reused buffer, with no parsing. The last line is the ratio load/floor.
#include "cards/CardTable.h"
#include "core/Flags.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

bool isTxt(const char* name)
{
    const size_t len = std::strlen(name);
    if (len < 5 || name[0] == '.')
        return false;
    const char* e = name + len - 4;
    return e[0] == '.' && (e[1] | 0x20) == 't' && (e[2] | 0x20) == 'x' && (e[3] | 0x20) == 't' &&
           !std::memchr(e + 1, '.', 3);
}

bool isRegular(const std::string& dir, const dirent* e)
{
    if (e->d_type != DT_UNKNOWN)
        return e->d_type == DT_REG;
    struct stat st;
    return ::lstat((dir + '/' + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> listNames(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (isRegular(dir, e))
                names.emplace_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

// Reads one whole file; returns its size.
size_t readAll(const std::string& path, std::vector<char>& buf)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    size_t total = 0;
    for (;;) {
        const ssize_t k = ::read(fd, buf.data(), buf.size());
        if (k <= 0)
            break;
        total += size_t(k);
    }
    ::close(fd);
    return total;
}

struct FloorResult {
    size_t files = 0;
    size_t bytes = 0;
};

// Listing both folders, then reading every card file and paired revenue file.
FloorResult floorPass(const std::string& folder)
{
    FloorResult r;
    std::vector<char> buf(1 << 20);
    const std::string ca = folder + "/@@_ChiAff";
    std::unordered_set<std::string> revenue;
    for (auto& n : listNames(ca))
        revenue.insert(std::move(n));
    for (const std::string& name : listNames(folder)) {
        if (!isTxt(name.c_str()))
            continue;
        r.bytes += readAll(folder + '/' + name, buf);
        ++r.files;
        const std::string rev = name.substr(0, name.size() - 4) + "_$.txt";
        if (revenue.count(rev)) {
            r.bytes += readAll(ca + '/' + rev, buf);
            ++r.files;
        }
    }
    return r;
}

// Apparent size (bytes) and allocated size of every file under a folder.
void folderSize(const std::string& dir, qint64& bytes, qint64& allocated)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    while (const dirent* e = ::readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
            continue;
        const std::string p = dir + '/' + e->d_name;
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            folderSize(p, bytes, allocated);
        } else {
            bytes += st.st_size;
            allocated += qint64(st.st_blocks) * 512;
        }
    }
    ::closedir(d);
}

long statusKb(const char* key)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long v = -1;
    const size_t kl = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (!std::strncmp(line, key, kl))
            v = std::atol(line + kl);
    std::fclose(f);
    return v;
}

double mib(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_load FOLDER [RUNS]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const QString qFolder = QFile::decodeName(argv[1]);

    qint64 sizeBytes = 0, sizeAllocated = 0;
    folderSize(folder, sizeBytes, sizeAllocated);

    // Warm the page cache, then time the floor.
    const FloorResult warm = floorPass(folder);
    double floorBest = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        const FloorResult f = floorPass(folder);
        floorBest = std::min(floorBest, seconds(t0, Clock::now()));
        if (f.bytes != warm.bytes)
            std::fprintf(stderr, "bench_load: the folder changed during the run\n");
    }

    const long rssBefore = statusKb("VmRSS:");
    double loadBest = 1e30;
    std::string loadRuns;
    qint32 cards = 0;
    for (int i = 0; i < runs; ++i) {
        auto* table = new cards::CardTable;
        const auto t0 = Clock::now();
        table->LireTsFichs(qFolder);
        table->CtrlNbFiches(QStringLiteral("ThreadLoad"), true);
        const double t = seconds(t0, Clock::now());
        loadBest = std::min(loadBest, t);
        char run[32];
        std::snprintf(run, sizeof run, "%s%.3f", loadRuns.empty() ? "" : ", ", t);
        loadRuns += run;
        cards = table->FinFiches + 1;
        delete table;
    }
    const long peakKb = statusKb("VmHWM:");

    const double peak = double(peakKb) * 1024.0;
    std::printf("folder: %s\n", argv[1]);
    std::printf("folder size: %.1f MiB in files (%.1f MiB allocated on disk)\n", mib(double(sizeBytes)),
                mib(double(sizeAllocated)));
    std::printf("files read per pass: %zu (%.1f MiB)\n", warm.files, mib(double(warm.bytes)));
    std::printf("cards loaded: %d\n", cards);
    std::printf("floor (list + open + read every byte), best of %d: %.3f s\n", runs, floorBest);
    std::printf("load (LireTsFichs + CtrlNbFiches), best of %d: %.3f s (runs: %s s)\n", runs, loadBest,
                loadRuns.c_str());
    std::printf("cards per second: %.0f\n", double(cards) / loadBest);
    std::printf("memory: %.1f MiB before the loads, peak %.1f MiB = %.2f x the folder's size in files\n",
                mib(double(rssBefore) * 1024.0), mib(peak), peak / double(sizeBytes));
    std::printf("load/floor ratio: %.2f\n", loadBest / floorBest);
    return 0;
}
