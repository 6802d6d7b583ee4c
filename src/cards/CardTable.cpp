#include "CardTable.h"

#include "CardFileText.h"
#include "CardReader.h"
#include "DateText.h"
#include "InternalReport.h"
#include "TextFiles.h"
#include "TextFilters.h"
#include "core/Localisation.h"
#include "core/SlicedRelease.h"
#include "core/SoundsT.h"
#include "core/TextCleaning.h"
#include "platform/CoopThread.h"
#include "platform/Services.h"

#include <QFile>

#include <algorithm>
#include <memory>
#include <atomic>
#include <condition_variable>
#include <cctype>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <dirent.h>
#include <malloc.h>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unordered_set>
#include <vector>

namespace cards {

namespace {

QString joinLines(std::initializer_list<QString> lines)
{
    QString t;
    for (const QString& l : lines) {
        if (!t.isEmpty())
            t += platform::platformEol();
        t += l;
    }
    return t;
}

constexpr int PFnct = 0; // the persons' functions, which count them

} // namespace

QString CardTable::CardFileName(const QString& Name) const
{
    return Name + m_extensions.value(Name, QStringLiteral(".txt"));
}

void CardTable::RenameCard(qint32 Card, const QString& Name)
{
    if (Card < 0 || Card >= CP_NomFich.size() || CP_NomFich.at(Card) == Name)
        return;
    m_extensions.remove(CP_NomFich.at(Card));
    CP_NomFich[Card] = Name;
}

void CardTable::SetCodes(qint32 n, const QString& CodeClient, const QString& AccesId)
{
    const auto set = [n](CodeIndex& index, QList<QString>& column, const QString& value) {
        if (n < 0 || n >= column.size())
            return;
        if (index.Follows(column))
            index.Replace(column.at(n), value);
        column[n] = value;
    };
    set(m_codeClientIndex, CP_CodeClient, CodeClient);
    set(m_accesIdIndex, CP_AccesId, AccesId);
}

QString CardTable::SepSections()
{
    return QLatin1Char('\n') + QString(14, QLatin1Char('='));
}

void CardTable::clearAll()
{
    // A large table's values are freed between the UI thread's events, so
    // that the window that empties it stays responsive.
    if (FinFiches >= 5000) {
        auto old = std::make_shared<CardTable>(std::move(*this));
        *this = CardTable();
        Fncts::ReleaseInSlices([old] { return old->releaseSome(4096); });
        return;
    }
    *this = CardTable();
}

bool CardTable::releaseSome(qsizetype n)
{
    const auto some = [n](auto& list) { return Fncts::ReleaseSomeOf(list, n); };
    return some(m_searchTexts) || some(CP_Note) || some(CP_Rapport) || some(CP_NomFich) || some(CP_DateModif) ||
           some(CP_CodeClient) || some(CP_Type) || some(CP_Rang) || some(CP_SiteWeb) || some(CP_AccesId) ||
           some(CP_AccesCd) || some(CP_NoFormDate) || some(CP_Marque) || some(CPEtsNom) || some(CPEtsRue) ||
           some(CPEtsRuZip) || some(CPEtsCodePost) || some(CPEtsVille) || some(CPEtsPays) || some(CPEtsGps) ||
           some(CPPersFnct) || some(CPPersPrenom) || some(CPPersNom) || some(CPPersTel) || some(CPPersPort) ||
           some(CPPersEmail) || some(CPPersDateId) || some(CP_ChiAff) || some(TabDateNaiss);
}

void CardTable::reserveMore(qsizetype extra)
{
    const auto more = [extra](auto& list) { list.reserve(list.size() + extra); };
    more(CP_NomFich);
    more(CP_DateModif);
    more(CP_CodeClient);
    more(CP_Type);
    more(CP_Rang);
    more(CP_SiteWeb);
    more(CP_AccesId);
    more(CP_AccesCd);
    more(CP_NoFormDate);
    more(CP_Marque);
    more(CPEtsNom);
    more(CPEtsRue);
    more(CPEtsRuZip);
    more(CPEtsCodePost);
    more(CPEtsVille);
    more(CPEtsPays);
    more(CPEtsGps);
    more(CPPersFnct);
    more(CPPersPrenom);
    more(CPPersNom);
    more(CPPersTel);
    more(CPPersPort);
    more(CPPersEmail);
    more(CPPersDateId);
    more(CP_Note);
    more(CP_Rapport);
    more(CP_ChiAff);
    m_searchTexts.reserve(m_searchTexts.size() + size_t(extra));
}

SearchSource CardTable::SearchSourceOf(qint32 n) const
{
    SearchSource s;
    const auto v = [n](const QList<QString>& l) { return n >= 0 && n < l.size() ? QStringView(l.at(n)) : QStringView(); };
    s.etsNom = v(CPEtsNom);
    s.etsCodePost = v(CPEtsCodePost);
    s.etsVille = v(CPEtsVille);
    s.etsPays = v(CPEtsPays);
    s.codeClient = v(CP_CodeClient);
    s.persNom = v(CPPersNom);
    s.persPrenom = v(CPPersPrenom);
    // Views into the stored bytes, not into a decoded copy that would be gone
    // before the views are read.
    const auto bytes = [n](const TextColumn& c) { return n >= 0 && n < c.size() ? c.utf8(n) : QByteArrayView(); };
    s.note = bytes(CP_Note);
    s.rapport = bytes(CP_Rapport);
    s.siteWeb = v(CP_SiteWeb);
    s.etsRue = v(CPEtsRue);
    s.etsRuZip = v(CPEtsRuZip);
    s.persFnct = v(CPPersFnct);
    s.persEmail = v(CPPersEmail);
    s.persTel = v(CPPersTel);
    s.type = v(CP_Type);
    s.rang = v(CP_Rang);
    s.marque = v(CP_Marque);
    s.etsGps = v(CPEtsGps);
    return s;
}

void CardTable::RefreshSearchText(qint32 n)
{
    if (n < 0 || n > FinFiches)
        return;
    EnsureSearchTexts();
    if (size_t(n) < m_searchTexts.size())
        m_searchTexts[size_t(n)] = BuildSearchText(SearchSourceOf(n));
}

void CardTable::EnsureSearchTexts()
{
    const size_t want = size_t(std::max<qint32>(FinFiches + 1, 0));
    if (m_searchTexts.size() > want)
        m_searchTexts.resize(want);
    while (m_searchTexts.size() < want)
        m_searchTexts.push_back(BuildSearchText(SearchSourceOf(qint32(m_searchTexts.size()))));
}

const CardSearchText& CardTable::SearchTextOf(qint32 n)
{
    if (n < 0 || size_t(n) >= m_searchTexts.size())
        EnsureSearchTexts();
    static const CardSearchText kNone = BuildSearchText({});
    return n >= 0 && size_t(n) < m_searchTexts.size() ? m_searchTexts[size_t(n)] : kNone;
}

// ---- Writer ---------------------------------------------------------------------

QString CardTable::CreerTxtFiche(qint32 n)
{
    if (n < 0 || n > FinFiches) {
        ReportInternalError(joinLines({QStringLiteral("Error ! Please contact the authors, CreerTxtFiche"),
                                       QStringLiteral("Should be ≥ 0 and ≤ ") + QString::number(FinFiches),
                                       QStringLiteral("n = ") + QString::number(n)}));
        return QString();
    }
    CardFileValues v;
    v.codeClient = CP_CodeClient.value(n);
    v.type = CP_Type.value(n);
    v.rang = CP_Rang.value(n);
    v.siteWeb = CP_SiteWeb.value(n);
    v.accesId = CP_AccesId.value(n);
    v.accesCd = CP_AccesCd.value(n);
    v.marque = CP_Marque.value(n);
    v.order = CP_NoFormDate.value(n);
    const QList<QString>* ets[7] = {&CPEtsNom, &CPEtsRue, &CPEtsRuZip, &CPEtsCodePost, &CPEtsVille, &CPEtsPays, &CPEtsGps};
    for (int i = 0; i < 7; ++i)
        v.ets[i] = ets[i]->value(n);
    const QList<QString>* pers[6] = {&CPPersFnct, &CPPersPrenom, &CPPersNom, &CPPersTel, &CPPersPort, &CPPersEmail};
    for (int i = 0; i < 6; ++i)
        v.pers[i] = pers[i]->value(n);
    v.note = CP_Note.value(n);
    v.rapport = CP_Rapport.value(n);

    // Each person's birth date through its index in TabDateNaiss.
    if (!v.pers[PFnct].isEmpty()) {
        const QString ids = CPPersDateId.value(n);
        const QList<QStringView> id = QStringView(ids).split(QLatin1Char('\t'));
        const qsizetype count = QStringView(v.pers[PFnct]).count(QLatin1Char('\t'));
        for (qsizetype k = 1; k <= count; ++k) {
            const qint64 idx = ValTrunc(CardLineValue(id.value(k).toString()));
            if (idx < 0 || idx >= TabDateNaiss.size()) {
                ReportInternalError(joinLines(
                    {QStringLiteral("Error ! Please contact the authors, CreerTxtFiche"),
                     QStringLiteral("Should be ≥ 0 and ≤ ") + QString::number(TabDateNaiss.size() - 1),
                     QStringLiteral("TampNbre = ") + QString::number(idx)}));
                TabDateNaiss.append(QDateTime());
                v.births.append(QDateTime());
            } else {
                v.births.append(TabDateNaiss.at(idx));
            }
        }
    }
    return CardFileText(CardFileLabels::current(), v, [] { platform::CoopThread::yield(); });
}

// ---- Reader ---------------------------------------------------------------------

namespace {

ReaderContext& callerContext()
{
    thread_local ReaderContext ctx;
    return ctx;
}

} // namespace

void CardTable::CreerTabFiche(const QString& Name, const QString& File, const QString& RevenueFile,
                              const QString& Sep)
{
    const QByteArray file = File.isEmpty() ? QByteArray() : QFile::encodeName(File);
    const QByteArray revenue = RevenueFile.isEmpty() ? QByteArray() : QFile::encodeName(RevenueFile);
    ParsedCard card;
    ParseCardFile(file.isEmpty() ? nullptr : file.constData(), revenue.isEmpty() ? nullptr : revenue.constData(),
                  Sep.toUtf8(), callerContext(), card, true);
    AppendCard(Name, card);
}

void CardTable::CardFileWritten(qint32 n)
{
    const QString name = CP_NomFich.value(n);
    orderRepairedCards.removeAll(name);
    damagedCards.removeAll(name);
}

bool CardTable::MayRewrite(qint32 n) const
{
    return n >= 0 && n <= FinFiches && n < CP_NomFich.size() && !damagedCards.contains(CP_NomFich.at(n));
}

QString CardTable::NotReadWholeCause()
{
    return QStringLiteral("la fiche n'a pas pu être lue en entier : son fichier est laissé tel quel, car l'écrire "
                          "remplacerait tout le fichier par ce qui a pu en être lu.");
}

void CardTable::AppendCard(const QString& Name, ParsedCard& c)
{
    if (c.damaged)
        damagedCards.append(Name);
    if (c.orderRepaired)
        orderRepairedCards.append(Name);
    // Each person gets a new birth-date entry, referred to by its index.
    QString dateIds;
    if (!c.births.empty()) {
        dateIds.reserve(qsizetype(c.births.size()) * 8);
        const qsizetype base = TabDateNaiss.size();
        for (size_t i = 0; i < c.births.size(); ++i) {
            dateIds += QLatin1Char('\t');
            dateIds += QString::number(base + qsizetype(i));
        }
        dateIds.squeeze();
    }

    // The card goes into every array in one go, with no yield in between, so
    // that no other thread ever sees it half appended.
    ++FinFiches;
    if (m_codeClientIndex.Follows(CP_CodeClient))
        m_codeClientIndex.Add(c.codeClient);
    if (m_accesIdIndex.Follows(CP_AccesId))
        m_accesIdIndex.Add(c.accesId);
    CP_NomFich.append(Name);
    CP_DateModif.append(c.modified);
    CP_CodeClient.append(std::move(c.codeClient));
    CP_Type.append(std::move(c.type));
    CP_Rang.append(std::move(c.rang));
    CP_SiteWeb.append(std::move(c.siteWeb));
    CP_AccesId.append(std::move(c.accesId));
    CP_AccesCd.append(std::move(c.accesCd));
    CP_NoFormDate.append(c.order);
    CP_Marque.append(std::move(c.marque));
    CPEtsNom.append(std::move(c.ets[0]));
    CPEtsRue.append(std::move(c.ets[1]));
    CPEtsRuZip.append(std::move(c.ets[2]));
    CPEtsCodePost.append(std::move(c.ets[3]));
    CPEtsVille.append(std::move(c.ets[4]));
    CPEtsPays.append(std::move(c.ets[5]));
    CPEtsGps.append(std::move(c.ets[6]));
    CPPersFnct.append(std::move(c.pers[0]));
    CPPersPrenom.append(std::move(c.pers[1]));
    CPPersNom.append(std::move(c.pers[2]));
    CPPersTel.append(std::move(c.pers[3]));
    CPPersPort.append(std::move(c.pers[4]));
    CPPersEmail.append(std::move(c.pers[5]));
    CPPersDateId.append(std::move(dateIds));
    for (const QDateTime& b : c.births)
        TabDateNaiss.append(b);
    // The reader's bytes are kept as read; other makers give QStrings.
    if (c.note.isEmpty())
        CP_Note.appendUtf8(std::move(c.noteUtf8));
    else
        CP_Note.append(c.note);
    if (c.rapport.isEmpty())
        CP_Rapport.appendUtf8(std::move(c.rapportUtf8));
    else
        CP_Rapport.append(c.rapport);
    CP_ChiAff.append(std::move(c.chiAff));
    if (m_searchTexts.size() == size_t(FinFiches))
        m_searchTexts.push_back(std::move(c.search));
    // The parser's positions are left at this card's order.
    DefPosJMA(c.order, false);
}

bool CardTable::RemoveCard(qint32 Card)
{
    if (Card < 0 || Card > FinFiches)
        return false;
    const qsizetype n = Card;
    const auto drop = [n](auto& list) {
        if (n < list.size())
            list.removeAt(n);
    };
    const QString name = CP_NomFich.value(Card);
    const auto unCount = [n](CodeIndex& index, const QList<QString>& column) {
        if (index.Follows(column) && n < column.size())
            index.Remove(column.at(n));
    };
    unCount(m_codeClientIndex, CP_CodeClient);
    unCount(m_accesIdIndex, CP_AccesId);
    drop(CP_NomFich);
    drop(CP_DateModif);
    drop(CP_CodeClient);
    drop(CP_Type);
    drop(CP_Rang);
    drop(CP_SiteWeb);
    drop(CP_AccesId);
    drop(CP_AccesCd);
    drop(CP_NoFormDate);
    drop(CP_Marque);
    drop(CPEtsNom);
    drop(CPEtsRue);
    drop(CPEtsRuZip);
    drop(CPEtsCodePost);
    drop(CPEtsVille);
    drop(CPEtsPays);
    drop(CPEtsGps);
    drop(CPPersFnct);
    drop(CPPersPrenom);
    drop(CPPersNom);
    drop(CPPersTel);
    drop(CPPersPort);
    drop(CPPersEmail);
    const QString dateIds = CPPersDateId.value(Card);
    drop(CPPersDateId);

    if (!dateIds.isEmpty()) {
        const QString head = QStringLiteral("Error ! Please contact the authors, SuppFiche");
        const QStringList fields = dateIds.split(QLatin1Char('\t'));
        const qint32 count = qint32(fields.size());
        if (count < 2)
            ReportInternalError(joinLines({head, QStringLiteral("Fin_Lign = ") + QString::number(count) +
                                                     QStringLiteral(" and should be ≥ 2")}));
        NbDateNaissSupp += count - 1;
        for (qint32 k = 1; k < count; ++k) {
            bool ok = false;
            const qint64 idx = fields.at(k).trimmed().toLongLong(&ok);
            if (!ok || idx < 0 || idx >= TabDateNaiss.size()) {
                ReportInternalError(joinLines({head,
                                               QStringLiteral("Numbers should be ≥ 0 and ≤ ") +
                                                   QString::number(TabDateNaiss.size() - 1),
                                               dateIds, QString::number(count)}));
                continue;
            }
            TabDateNaiss[idx] = QDateTime();
        }
    }

    drop(CP_Note);
    drop(CP_Rapport);
    drop(CP_ChiAff);
    if (size_t(n) < m_searchTexts.size())
        m_searchTexts.erase(m_searchTexts.begin() + n);
    if (!CP_NomFich.contains(name)) {
        m_extensions.remove(name);
        damagedCards.removeAll(name);
        orderRepairedCards.removeAll(name);
    }
    --FinFiches;
    if (NoFiche == Card)
        NoFiche = -1;
    else if (NoFiche > Card)
        --NoFiche;
    return true;
}

// ---- Folder load ----------------------------------------------------------------

namespace {

enum class EntryKind { File, Folder, Link, Other, Gone };

EntryKind kindOf(const QByteArray& dirPath, const dirent* e)
{
    switch (e->d_type) {
    case DT_REG: return EntryKind::File;
    case DT_DIR: return EntryKind::Folder;
    case DT_LNK: return EntryKind::Link;
    case DT_UNKNOWN: break;
    default: return EntryKind::Other;
    }
    struct stat st;
    const QByteArray p = dirPath + '/' + e->d_name;
    if (::lstat(p.constData(), &st) != 0)
        return EntryKind::Gone;
    if (S_ISREG(st.st_mode))
        return EntryKind::File;
    if (S_ISDIR(st.st_mode))
        return EntryKind::Folder;
    if (S_ISLNK(st.st_mode))
        return EntryKind::Link;
    return EntryKind::Other;
}

// ".txt" in any letter case, as the name's extension (a name that is only an
// extension, such as ".txt", has none).
bool hasTxtExtension(const char* name, size_t len)
{
    if (len < 5)
        return false;
    const char* ext = name + len - 4;
    if (std::memchr(ext + 1, '.', 3))
        return false;
    return ext[0] == '.' && (ext[1] | 0x20) == 't' && (ext[2] | 0x20) == 'x' && (ext[3] | 0x20) == 't';
}

// The temporary file of a write that never ended, left by a crash or a power
// cut: removed once it is a day old, so that a write going on right now in
// another copy of the folder's user is never touched. Only the program's own
// naming is taken: a user's "Card.txt.backup" is the user's.
bool isStaleTemporary(const QByteArray& dirPath, const char* name, size_t len)
{
    if (!IsOwnTemporaryName(QByteArrayView(name, qsizetype(len))))
        return false;
    const std::string path = std::string(dirPath.constData(), size_t(dirPath.size())) + '/' + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (::time(nullptr) - st.st_mtime < 24 * 3600)
        return false;
    ::unlink(path.c_str());
    return true;
}

} // namespace

namespace {

// A load makes about three times the folder's size of small strings, most of
// them on the reader threads. Each of their heaps otherwise grows one page at
// a time, one mprotect per step, and every such call stalls the page faults of
// all the other threads: asking for big steps once, before the readers start,
// leaves that to a handful of calls. Untouched pad costs no resident memory.
void growHeapsInLargeSteps()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ::mallopt(M_TOP_PAD, 64 << 20);
        // Small blocks freed go straight back into the heap's ordered bins
        // instead of quick lists: once a table of a hundred thousand cards was
        // freed, millions of them waited in those lists, and the next larger
        // request merged them all in one go (tens of milliseconds holding the
        // heap, and the job that asked, hence the window waiting for its turn).
        ::mallopt(M_MXFAST, 0);
    });
}

} // namespace

void CardTable::LireTsFichs(const QString& DossBdD)
{
    growHeapsInLargeSteps();
    const QString sep = SepSections();
    const QString folder = DossBdD.endsWith(QLatin1Char('/')) && DossBdD.size() > 1 ? DossBdD.chopped(1) : DossBdD;
    const QByteArray folderNative = QFile::encodeName(folder);

    // The revenue subfolder is looked at once for the whole pass: the names of
    // its entries that are not symbolic links.
    std::unordered_set<std::string> revenueNames;
    const QString chiAffFolder = folder + QLatin1Char('/') + kSsDossChiAff;
    bool chiAffUsable = false;
    {
        const QByteArray ca = QFile::encodeName(chiAffFolder);
        struct stat st;
        if (::lstat(ca.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
            if (DIR* d = ::opendir(ca.constData())) {
                chiAffUsable = true;
                while (const dirent* e = ::readdir(d)) {
                    platform::CoopThread::yield();
                    if (isStaleTemporary(ca, e->d_name, std::strlen(e->d_name)))
                        continue;
                    if (kindOf(ca, e) != EntryKind::Link)
                        revenueNames.emplace(e->d_name);
                }
                ::closedir(d);
            }
        }
    }

    // Card files, in the order the folder lists them.
    std::vector<std::string> cardFiles;
    DIR* d = ::opendir(folderNative.constData());
    if (!d) {
        Fncts::BeepNbT(1);
        return;
    }
    while (const dirent* e = ::readdir(d)) {
        platform::CoopThread::yield();
        const size_t len = std::strlen(e->d_name);
        if (isStaleTemporary(folderNative, e->d_name, len))
            continue;
        // Hidden items (a leading dot) and other extensions are no cards.
        if (e->d_name[0] == '.' || !hasTxtExtension(e->d_name, len))
            continue;
        // Links are not followed and folders are no cards; pipes and devices
        // bearing a card's name are no cards either.
        if (kindOf(folderNative, e) != EntryKind::File)
            continue;
        cardFiles.emplace_back(e->d_name, len);
    }
    ::closedir(d);

    const qsizetype count = qsizetype(cardFiles.size());
    reserveMore(count);
    loadFilesTotal = qint32(count);
    loadFilesRead = 0;
    // However the load ends (a stopped worker unwinds from its yield), it no
    // longer reads files.
    struct ProgressEnd {
        CardTable& t;
        ~ProgressEnd() { t.loadFilesTotal = t.loadFilesRead = 0; }
    } progressEnd{*this};
    const QByteArray sepBytes = sep.toUtf8();
    const std::string cardDir = std::string(folderNative.constData(), size_t(folderNative.size())) + '/';
    const std::string revenueDir = cardDir + kSsDossChiAff.toStdString() + '/';
    const auto revenueOf = [&](const std::string& fileName, std::string& name) {
        if (!chiAffUsable)
            return false;
        name.assign(fileName, 0, fileName.size() - 4);
        name.append("_$.txt");
        return revenueNames.count(name) > 0;
    };
    const auto cardNameOf = [](const std::string& fileName) {
        return QFile::decodeName(QByteArray(fileName.data(), qsizetype(fileName.size()) - 4));
    };
    // A card keeps its file's own extension (".TXT"): rewritten as ".txt" it
    // would stand twice in the folder.
    const auto keepExtension = [&](const std::string& fileName) {
        const std::string_view ext(fileName.data() + fileName.size() - 4, 4);
        if (ext != ".txt")
            m_extensions.insert(CP_NomFich.constLast(), QString::fromLatin1(ext.data(), 4));
    };
    // Reads card i into out; paths are built in the caller's buffers.
    const auto parseOne = [&](qsizetype i, ReaderContext& ctx, ParsedCard& out, std::string& path,
                              std::string& revName, std::string& revPath, bool mayYield) {
        const std::string& fileName = cardFiles[size_t(i)];
        path.assign(cardDir).append(fileName);
        const char* revenue = nullptr;
        if (revenueOf(fileName, revName)) {
            revPath.assign(revenueDir).append(revName);
            revenue = revPath.c_str();
        }
        ParseCardFile(path.c_str(), revenue, sepBytes, ctx, out, mayYield);
    };

    // Reading and decoding the files is most of the work and touches nothing
    // shared: helper threads do it ahead, while this thread appends the cards
    // to the table in the folder's order, as the cooperative workers expect.
    const unsigned cores = std::thread::hardware_concurrency();
    const int helpers = count >= 64 && cores > 1 ? int(std::min(cores - 1, 6u)) : 0;
    if (helpers == 0) {
        ParsedCard card;
        std::string path, revName, revPath;
        for (qsizetype i = 0; i < count; ++i) {
            parseOne(i, callerContext(), card, path, revName, revPath, true);
            AppendCard(cardNameOf(cardFiles[size_t(i)]), card);
            keepExtension(cardFiles[size_t(i)]);
            loadFilesRead = qint32(i + 1);
            platform::CoopThread::yield();
        }
        return;
    }

    constexpr qsizetype kWindow = 512; // cards read ahead at most
    std::vector<ParsedCard> ahead(kWindow);
    std::vector<char> ready(kWindow, 0);
    std::mutex mutex;
    std::condition_variable cardReady, slotFree;
    std::atomic<qsizetype> next{0};
    qsizetype consumed = 0;
    bool stop = false;
    const auto helper = [&] {
        ReaderContext ctx;
        std::string path, revName, revPath;
        for (;;) {
            const qsizetype i = next.fetch_add(1);
            if (i >= count)
                return;
            {
                std::unique_lock lock(mutex);
                slotFree.wait(lock, [&] { return stop || i < consumed + kWindow; });
                if (stop)
                    return;
            }
            parseOne(i, ctx, ahead[size_t(i % kWindow)], path, revName, revPath, false);
            {
                std::lock_guard lock(mutex);
                ready[size_t(i % kWindow)] = 1;
            }
            cardReady.notify_all();
        }
    };
    // Ends the helpers however this loop is left (a stopped worker unwinds
    // from its yield).
    struct Helpers {
        std::vector<std::thread> threads;
        std::mutex& mutex;
        std::condition_variable& slotFree;
        bool& stop;
        ~Helpers()
        {
            {
                std::lock_guard lock(mutex);
                stop = true;
            }
            slotFree.notify_all();
            for (std::thread& t : threads)
                t.join();
        }
    } pool{{}, mutex, slotFree, stop};
    for (int h = 0; h < helpers; ++h)
        pool.threads.emplace_back(helper);

    for (qsizetype i = 0; i < count; ++i) {
        const size_t slot = size_t(i % kWindow);
        // While the readers catch up (a cold disk), the UI and the other
        // workers get their turn.
        for (;;) {
            {
                std::unique_lock lock(mutex);
                if (cardReady.wait_for(lock, std::chrono::milliseconds(2), [&] { return ready[slot] != 0; }))
                    break;
            }
            platform::CoopThread::yield();
        }
        AppendCard(cardNameOf(cardFiles[size_t(i)]), ahead[slot]);
        keepExtension(cardFiles[size_t(i)]);
        loadFilesRead = qint32(i + 1);
        {
            std::lock_guard lock(mutex);
            ready[slot] = 0;
            ++consumed;
        }
        slotFree.notify_all();
        platform::CoopThread::yield();
    }
}

// ---- Consistency check ------------------------------------------------------------

void CardTable::CtrlNbFiches(const QString& Tag, bool Complet)
{
    const QString head = QStringLiteral("Error ! Please contact the authors, CtrlNbFiches-") + Tag;
    const QString equal = QStringLiteral("They should be equal :");
    const auto last = [](const auto& list) { return qint32(list.size() - 1); };

    qint32 TpFinFiches = FinFiches;
    for (qint32 l : {last(CP_NomFich),    last(CP_DateModif), last(CP_CodeClient), last(CP_Type),
                     last(CP_Rang),       last(CP_SiteWeb),   last(CP_AccesId),    last(CP_AccesCd),
                     last(CP_NoFormDate), last(CP_Marque),    last(CPEtsNom),      last(CPEtsRue),
                     last(CPEtsRuZip),    last(CPEtsCodePost), last(CPEtsVille),   last(CPEtsPays),
                     last(CPEtsGps),      last(CPPersFnct),   last(CPPersPrenom),  last(CPPersNom),
                     last(CPPersTel),     last(CPPersPort),   last(CPPersEmail)})
        TpFinFiches = std::min(TpFinFiches, l);

    qint32 TampNbre = last(CPPersDateId);
    if (!Complet) {
        TpFinFiches = std::min(TpFinFiches, TampNbre);
    } else {
        if (TampNbre != TpFinFiches)
            ReportInternalError(joinLines({head, equal, QStringLiteral("TpFinFiches = ") + QString::number(TpFinFiches),
                                           QStringLiteral("TampNbre = ") + QString::number(TampNbre)}));
        TpFinFiches = std::min(TpFinFiches, TampNbre);

        qint32 TpFinContacts = -1;
        for (qint32 j = 0; j <= TpFinFiches; ++j) {
            const QString TampText = CPPersDateId.value(j);
            if (!TampText.isEmpty()) {
                TampNbre = qint32(TampText.count(QLatin1Char('\t')) + 1);
                if (TampNbre < 2)
                    ReportInternalError(
                        joinLines({head, QStringLiteral("TampNbre = ") + QString::number(TampNbre) +
                                             QStringLiteral(" and should be ≥ 2"),
                                   QStringLiteral("TampText = '") + TampText + QLatin1Char('\'')}));
                TpFinContacts += TampNbre - 1;
            }
            platform::CoopThread::yield();
        }
        const qint32 sum = TpFinContacts + NbDateNaissSupp;
        if (sum != last(TabDateNaiss))
            ReportInternalError(joinLines(
                {head, equal,
                 QStringLiteral("TpFinContacts + NbDateNaissSupp = ") + QString::number(TpFinContacts) +
                     QStringLiteral(" + ") + QString::number(NbDateNaissSupp) + QStringLiteral(" = ") +
                     QString::number(sum),
                 QStringLiteral("TabDateNaiss.LastIndex = ") + QString::number(last(TabDateNaiss))}));
    }

    TpFinFiches = std::min({TpFinFiches, last(CP_Note), last(CP_Rapport), last(CP_ChiAff)});

    if (TpFinFiches != FinFiches) {
        ReportInternalError(joinLines({head, equal, QStringLiteral("TpFinFiches = ") + QString::number(TpFinFiches),
                                       QStringLiteral("FinFiches = ") + QString::number(FinFiches)}));
        FinFiches = TpFinFiches;
    }

    // Surplus elements would put the next appended card at different indexes
    // in different arrays; they belong to no card, so they go. The persons of
    // a dropped date-index element leave unreferenced birth-date entries.
    const qsizetype keep = qsizetype(FinFiches) + 1;
    for (qsizetype j = keep; j < CPPersDateId.size(); ++j) {
        const QString& ids = CPPersDateId.at(j);
        if (!ids.isEmpty())
            NbDateNaissSupp += qint32(ids.count(QLatin1Char('\t')));
    }
    const auto cut = [keep](auto& list) {
        if (list.size() > keep)
            list.resize(keep);
    };
    m_codeClientIndex.CutTo(CP_CodeClient, keep);
    m_accesIdIndex.CutTo(CP_AccesId, keep);
    cut(CP_NomFich);
    cut(CP_DateModif);
    cut(CP_CodeClient);
    cut(CP_Type);
    cut(CP_Rang);
    cut(CP_SiteWeb);
    cut(CP_AccesId);
    cut(CP_AccesCd);
    cut(CP_NoFormDate);
    cut(CP_Marque);
    cut(CPEtsNom);
    cut(CPEtsRue);
    cut(CPEtsRuZip);
    cut(CPEtsCodePost);
    cut(CPEtsVille);
    cut(CPEtsPays);
    cut(CPEtsGps);
    cut(CPPersFnct);
    cut(CPPersPrenom);
    cut(CPPersNom);
    cut(CPPersTel);
    cut(CPPersPort);
    cut(CPPersEmail);
    cut(CPPersDateId);
    cut(CP_Note);
    cut(CP_Rapport);
    cut(CP_ChiAff);
    if (m_searchTexts.size() > size_t(keep))
        m_searchTexts.resize(size_t(keep));
}

} // namespace cards
