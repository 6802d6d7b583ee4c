#include "ImportCards.h"

#include "cards/CardFileText.h"
#include "cards/CardTable.h"
#include "cards/TextFiles.h"
#include "cards/TextFilters.h"
#include "cards/WriteFailure.h"
#include "core/Flags.h"
#include "core/Localisation.h"
#include "core/SoundsT.h"
#include "core/TextCleaning.h"
#include "core/TextPieces.h"
#include "editor/RowCleaning.h"
#include "geo/GpsText.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

namespace exchange {

namespace {

const QString kIndexSep = QStringLiteral(" ~");
constexpr int kMaxIndex = 999;

constexpr int kNameMax = 60;
const QString kSquashed = QStringLiteral(" .#");

// The base of a card made from an empty name, as the card window keeps a name
// (it strips "#" at both ends): such a card then closes unchanged there.
const QString& emptyBase()
{
    static const QString base = editor::CleanEtsName(QStringLiteral("##Imp"));
    return base;
}

QString folded(const QString& name)
{
    return name.toCaseFolded();
}

// A name cut at a blank, "." or "#" loses it: the card window strips such ends
// and would take the card for a renamed one at its first close.
QString withoutCutEnd(QString name)
{
    while (!name.isEmpty() && kSquashed.contains(name.back()))
        name.chop(1);
    return name;
}

// A name of file-name characters alone (no control, no backslash, no line
// end) as Fncts::PurgeTexte leaves it: a run of one blank, "." or "#" kept
// once, those trimmed at both ends, cut to 60. One pass over the name: it runs
// for every line of an import.
QString squashedName(const QString& n)
{
    QString out;
    out.reserve(std::min<qsizetype>(n.size(), kNameMax));
    for (const QChar c : n) {
        if (kSquashed.contains(c) && (out.isEmpty() || out.back() == c))
            continue;
        out.append(c);
        if (out.size() == kNameMax)
            break;
    }
    return withoutCutEnd(out);
}

} // namespace

QString CleanImportName(const QString& raw)
{
    return cards::PurgeSep(squashedName(cards::EpurSaufCarAutoris(raw, true)), true, true);
}

QString IndexedName(const QString& base, int k)
{
    // The base gives way to the index, so that the card window, which cuts
    // names to 60 characters, keeps the name whole.
    const QString index = kIndexSep + QString::number(k);
    return withoutCutEnd(Fncts::LeftCodePoints(base, kNameMax - index.size())) + index;
}

TakenNames::TakenNames(const cards::CardTable& T, const QString& folder)
{
    m_folded.reserve(T.CP_NomFich.size() + 64);
    for (const QString& n : T.CP_NomFich)
        m_folded.insert(folded(n));
    // Whatever lies in the folder under a card's file name (a hidden card, a
    // foreign file, a link) is never written over.
    if (!folder.isEmpty()) {
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.txt")},
                                                         QDir::AllEntries | QDir::Hidden | QDir::System);
        for (const QString& f : files)
            m_folded.insert(folded(f.chopped(4)));
    }
}

bool TakenNames::isTaken(const QString& name) const
{
    return m_folded.contains(folded(name));
}

void TakenNames::add(const QString& name)
{
    m_folded.insert(folded(name));
}

int TakenNames::firstIndexToTry(const QString& base) const
{
    return m_nextIndex.value(folded(base), 1);
}

void TakenNames::setFirstIndexToTry(const QString& base, int k)
{
    m_nextIndex.insert(folded(base), k);
}

std::optional<QString> SettleCardName(const QString& rawName, const QString& firstName, const QString& lastName,
                                      qint16& remembered, TakenNames& taken, const NameRuleHost& host)
{
    const QString name = CleanImportName(rawName);
    if (!name.isEmpty() && !taken.isTaken(name))
        return name;

    const QString base = name.isEmpty() ? emptyBase() : name;
    if (remembered >= 0) {
        QString message;
        if (!name.isEmpty()) {
            const QString t = Localisation::Txt_NomEtsExiste();
            message = Fncts::FracTexte(t, 1) + name + Fncts::FracTexte(t, 2);
        } else {
            QString person;
            if (!firstName.isEmpty() && !lastName.isEmpty())
                person = firstName + QLatin1Char(' ') + lastName;
            else
                person = firstName.isEmpty() ? lastName : firstName;
            const QString t = Localisation::Txt_NomEtsImpVide();
            message = Fncts::FracTexte(t, 1) + person + Fncts::FracTexte(t, 2) + emptyBase() + kIndexSep +
                      QLatin1Char('X') + Fncts::FracTexte(t, 3);
        }
        const QString eol = platform::platformEol();
        const int answer =
            host.ask(message + eol + QLatin1Char(' ') + eol + Localisation::Txt_ImportIndexant(),
                     Localisation::Btn_Importer() + QLatin1Char('\t') + Localisation::Btn_Arreter() + QLatin1Char('\t') +
                         Localisation::Btn_NePasImporter());
        if (answer == 2) {
            Fncts::ArretUrg = host.busy ? host.busy() : true;
            Fncts::PlayT(Fncts::Zoum(), true);
            remembered = 0;
            return std::nullopt;
        }
        const bool alt = host.altDown && host.altDown();
        remembered = qint16(alt ? -answer : answer);
    }
    if (remembered != 1 && remembered != -1)
        return std::nullopt;

    for (int k = taken.firstIndexToTry(base); k <= kMaxIndex; ++k) {
        const QString candidate = IndexedName(base, k);
        const bool free = !taken.isTaken(candidate);
        if (host.yield)
            host.yield();
        if (free) {
            taken.setFirstIndexToTry(base, k);
            return Fncts::ArretUrg ? std::nullopt : std::optional<QString>(candidate);
        }
    }
    taken.setFirstIndexToTry(base, kMaxIndex + 1);
    return std::nullopt;
}

// ---- New cards ----------------------------------------------------------------------

QString ImportedValue(const QString& text, int maxLength, bool* cut)
{
    const QString line = cards::CardLineValue(text);
    const QString kept = Fncts::LeftCodePoints(line, maxLength);
    if (cut && kept.size() != line.size())
        *cut = true;
    return kept;
}

QString PhoneWithoutSeparators(const QString& text)
{
    QString t = text;
    for (const QChar c : {QChar(u' '), QChar(u'.'), QChar(u','), QChar(u';'), QChar(0x00A0), QChar(u'-')})
        t.remove(c);
    return t;
}

QString ImportedTown(const QString& text, bool pasEspVill, bool* cut)
{
    QString t = text;
    if (pasEspVill)
        t.replace(QLatin1Char(' '), QLatin1Char('-'));
    return ImportedValue(t, kFieldMax, cut);
}

QString ImportedPhone(const QString& text, bool pasSepTel, bool* cut)
{
    return ImportedValue(pasSepTel ? PhoneWithoutSeparators(text) : text, kFieldMax, cut);
}

QString ImportedGps(const QString& text, bool* cut)
{
    // A whole file gets no second look: only a text that names one position
    // without doubt is rewritten; any other stays as written, and the exports
    // and the searches tell it apart from a position. What is judged is what
    // the card will hold, cleaned and cut, as every later reader will see it;
    // a control character in it parts two numbers, as in a typed cell.
    const QString kept = ImportedValue(geo::GpsControlsAsBlanks(text), kFieldMax, cut);
    const QString position = geo::UnambiguousPosition(kept);
    return position.isEmpty() ? kept : position;
}

cards::ParsedCard NewCardValues(const QString& name, const ImportedRecord& r)
{
    const QChar tab = QLatin1Char('\t');
    cards::ParsedCard c;
    c.type = r.type;
    c.rang = r.rank;
    c.siteWeb = r.siteWeb;
    c.marque = r.brands;
    c.order = r.dateOrder;
    c.ets[0] = tab + name;
    for (int i = 0; i < 6; ++i)
        c.ets[i + 1] = tab + r.ets[i];
    if (r.hasPerson) {
        for (int i = 0; i < 6; ++i)
            c.pers[i] = tab + r.pers[i];
        c.births.push_back(r.birth);
    }
    return c;
}

bool CommitNewCard(cards::CardTable& T, const QString& folder, const QString& name, cards::ParsedCard& card)
{
    // The file text is made from the card's values alone, so that nothing
    // enters the table before the file is written.
    bool written = false;
    cards::SauvTxt(cards::CardFileTextOf(card), folder, T.CardFileName(name), QString(), false, false, &written);
    if (!written)
        return false;
    card.modified = platform::Clock::instance().now();
    T.AppendCard(name, card);
    T.RefreshSearchText(T.FinFiches);
    return true;
}

// ---- Writing out in the background -------------------------------------------------

struct BackgroundFlush::State {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopped = false;
    int flushes = 0;
};

BackgroundFlush::BackgroundFlush(const QString& folder, std::chrono::milliseconds interval)
    : m_state(std::make_shared<State>())
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    m_thread = std::thread([s = m_state, fd, interval] {
        for (;;) {
            {
                std::unique_lock lock(s->mutex);
                if (s->wake.wait_for(lock, interval, [&s] { return s->stopped; }))
                    break;
                ++s->flushes; // counted under the lock: none after stop()
            }
            // A failure here is told by the run's own sync at its end.
            (void)::syncfs(fd);
        }
        ::close(fd);
    });
}

BackgroundFlush::~BackgroundFlush()
{
    stop();
    if (m_thread.joinable())
        m_thread.join();
}

int BackgroundFlush::flushes() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->flushes;
}

void BackgroundFlush::stop()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopped = true;
    }
    m_state->wake.notify_all();
}

// ---- The write pipeline ------------------------------------------------------------

struct NewCardPipeline::Job {
    QString name;
    Values values; // until made
    cards::ParsedCard card;
    bool cut = false;
    QString path;
    int error = 0; // the system's, when the write failed
    // Deferred: made by a writer with a date order only the worker may report.
    enum State { Queued, Writing, Deferred, Written, Failed } state = Queued;
};

struct NewCardPipeline::Shared {
    // Read once on the worker: the writers read no text table.
    const cards::CardFileLabels labels = cards::CardFileLabels::current();
    std::mutex mutex;
    std::condition_variable work, finished;
    std::deque<std::unique_ptr<Job>> jobs; // handed in, not yet committed, oldest first
    std::deque<Job*> toWrite;
    bool closing = false;
    std::vector<std::thread> writers;

    void writerLoop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            work.wait(lock, [this] { return closing || !toWrite.empty(); });
            if (toWrite.empty())
                return;
            Job* job = toWrite.front();
            toWrite.pop_front();
            write(*job, lock, false);
        }
    }

    // Called with the lock held, on a job just taken off toWrite or deferred.
    // The job is this thread's alone until its state says it is done.
    void write(Job& job, std::unique_lock<std::mutex>& lock, bool onWorker)
    {
        job.state = Job::Writing;
        lock.unlock();
        if (job.values) {
            job.card = job.values(job.cut);
            job.values = nullptr;
        }
        // The date writer reports an order it does not know, which only the
        // worker may do.
        const bool defer = !onWorker && (job.card.order < 0 || job.card.order > 5);
        bool ok = false;
        if (!defer) {
            const QString text = cards::CardFileText(labels, cards::CardFileValuesOf(job.card));
            job.card.search = cards::SearchTextOfCard(job.card);
            ok = cards::WriteNewFile(job.path, cards::CardFileBytes(text), &job.error);
        }
        lock.lock();
        job.state = defer ? Job::Deferred : ok ? Job::Written : Job::Failed;
        // Only the worker waits, and only for the oldest card.
        if (&job == jobs.front().get())
            finished.notify_one();
    }
};

namespace {
// Enough cards in flight to keep the writers busy; few enough that the worker,
// which lets the user interface run only once they are all in, drains them
// within a few milliseconds. Once past the limit the worker commits down to
// half of it, rather than waking for every card the writers finish.
constexpr std::size_t kMaxInFlight = 64;
} // namespace

NewCardPipeline::NewCardPipeline(cards::CardTable& T, const QString& folder, int writers)
    : m_table(T), m_folder(folder), m_shared(std::make_shared<Shared>())
{
    for (int i = 0; i < writers; ++i)
        m_shared->writers.emplace_back([s = m_shared.get()] { s->writerLoop(); });
}

NewCardPipeline::~NewCardPipeline()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->closing = true;
        m_shared->toWrite.clear(); // not started: never written
    }
    m_shared->work.notify_all();
    for (std::thread& t : m_shared->writers)
        t.join();
    // Whatever is left never reached the table: its file goes too.
    for (const auto& job : m_shared->jobs) {
        if (job->state == Job::Written)
            ::unlink(QFile::encodeName(job->path).constData());
    }
}

void NewCardPipeline::add(const QString& name, Values values, const Committed& done)
{
    if (stopped())
        return;
    auto job = std::make_unique<Job>();
    job->name = name;
    job->values = std::move(values);
    job->path = m_folder.filePath(m_table.CardFileName(name));
    std::size_t inFlight = 0;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->toWrite.push_back(job.get());
        m_shared->jobs.push_back(std::move(job));
        inFlight = m_shared->jobs.size();
    }
    m_shared->work.notify_one();
    commitReady(inFlight > kMaxInFlight ? kMaxInFlight / 2 : kMaxInFlight, done);
}

void NewCardPipeline::add(const QString& name, cards::ParsedCard card, const Committed& done)
{
    add(name, [card = std::move(card)](bool&) mutable { return std::move(card); }, done);
}

void NewCardPipeline::drain(const Committed& done)
{
    commitReady(0, done);
}

void NewCardPipeline::commitReady(std::size_t keep, const Committed& done)
{
    // Each card is dated when committed; reading the local time costs a
    // system call, so a reading serves the cards of the same millisecond.
    QDateTime now;
    std::chrono::steady_clock::time_point readAt;
    while (!stopped()) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock lock(m_shared->mutex);
            auto& jobs = m_shared->jobs;
            if (jobs.empty())
                return;
            Job& front = *jobs.front();
            while (front.state != Job::Written && front.state != Job::Failed) {
                if (jobs.size() <= keep)
                    return;
                // The worker holds the user interface meanwhile: the oldest
                // card, when no writer has taken it yet (a busy machine) or a
                // writer left it to the worker, is made here rather than waited
                // for; else it is being made and takes no longer than one card.
                if (front.state == Job::Queued) {
                    m_shared->toWrite.pop_front(); // the oldest queued is the oldest handed in
                    m_shared->write(front, lock, true);
                } else if (front.state == Job::Deferred) {
                    m_shared->write(front, lock, true);
                } else {
                    m_shared->finished.wait(lock, [&] { return front.state != Job::Writing; });
                }
            }
            job = std::move(jobs.front());
            jobs.pop_front();
            if (job->state == Job::Failed && cards::FolderTakesNoMoreFiles(job->error)) {
                m_stopError = job->error;
                m_stopCard = job->name;
                m_shared->toWrite.clear(); // each would fail alike
                return;
            }
        }
        const bool written = job->state == Job::Written;
        if (written) {
            const auto t = std::chrono::steady_clock::now();
            if (now.isNull() || t - readAt >= std::chrono::milliseconds(1)) {
                now = platform::Clock::instance().now();
                readAt = t;
            }
            job->card.modified = now;
            m_table.AppendCard(job->name, job->card); // with the searchable text its writer made
        } else {
            Fncts::BeepNbT(3); // as a failed save of one card
        }
        done(job->name, written, job->cut);
    }
}

} // namespace exchange
