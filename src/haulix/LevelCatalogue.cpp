// The catalogue of level sets, the level list of the set open, and each set's record.
#include "haulix/LevelCatalogue.h"

#include "base/DataRoot.h"
#include "base/Log.h"
#include "base/Settings.h"
#include "base/Util.h"
#include "core/Level.h"
#include "core/LevelSets.h"
#include "core/Record.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <atomic>
#include <mutex>
#include <thread>
#include <set>
#include <unordered_set>

namespace {

// Passed through DataPath, it names the folder whose files AddLevelSets lists as sets after the
// shipped one.
const char* const DATA_LEVEL_FOLDER = "data/haulix/levels";

// Collects what a file leaves out, in file order, and says it on standard output when asked to:
// each level of another set that cannot be kept, with its title and why, and a file refused whole.
class CLeftOutCollector : public CLevelReadObserver {
public:
    // file is used in messages when the reader gives no path. print chooses whether each report is
    // also written to standard output. The lists fill either way.
    CLeftOutCollector(const std::string& file, bool print) : m_File(file), m_bPrint(print) {}
    // The level's place in the file is kept from 0, as LeftOutLevel holds it, but printed from 1.
    // The title and its quotes are printed only when the title is not empty.
    void OnLevelDropped(int ordinal, int, const CLevel& level, ELevelDrop reason, int crates,
                        int goals) override
    {
        LeftOutLevel left = {ordinal, level.m_Title, LeftOutReason(reason, crates, goals)};
        if (m_bPrint)
            printf("Warn: level %d%s%s%s of %s is left out: %s\n", ordinal + 1,
                   level.m_Title.empty() ? "" : " \"", PrintableText(level.m_Title).c_str(),
                   level.m_Title.empty() ? "" : "\"", PrintableText(m_File).c_str(),
                   left.m_Why.c_str());
        // The collected levels stay in the order the reader reports them, which is file order.
        m_LeftOut.push_back(std::move(left));
    }
    void OnFileRefused(const char* path, const char* why) override
    {
        // A refusal overwrites any earlier one, so m_Refused holds the last reason given.
        m_Refused = why;
        if (m_bPrint)
            printf("Cannot read the level file %s (%s)\n",
                   PrintableText(path ? path : m_File).c_str(), why);
    }

    std::vector<LeftOutLevel> m_LeftOut;
    std::string m_Refused;  // why the whole file was refused; "" when it was read

private:
    std::string m_File;
    bool m_bPrint;
};

// Tells two observers all that one read reports.
class CForwardingObserver : public CLevelReadObserver {
public:
    // Neither pointer may be null. Every event goes to first and then to second, so a printer
    // placed first speaks before the collector records.
    CForwardingObserver(CLevelReadObserver* first, CLevelReadObserver* second)
        : m_pFirst(first), m_pSecond(second)
    {
    }
    void OnUnknownChar(int line, int column, int value) override
    {
        m_pFirst->OnUnknownChar(line, column, value);
        m_pSecond->OnUnknownChar(line, column, value);
    }
    void OnLevelKept(int ordinal, int index, int firstLine, const CLevel& level, int crates,
                     int goals) override
    {
        m_pFirst->OnLevelKept(ordinal, index, firstLine, level, crates, goals);
        m_pSecond->OnLevelKept(ordinal, index, firstLine, level, crates, goals);
    }
    void OnLevelDropped(int ordinal, int firstLine, const CLevel& level, ELevelDrop reason,
                        int crates, int goals) override
    {
        m_pFirst->OnLevelDropped(ordinal, firstLine, level, reason, crates, goals);
        m_pSecond->OnLevelDropped(ordinal, firstLine, level, reason, crates, goals);
    }
    void OnFileRefused(const char* path, const char* why) override
    {
        m_pFirst->OnFileRefused(path, why);
        m_pSecond->OnFileRefused(path, why);
    }

private:
    // The observers must outlive this forwarder; the callers keep both on the same stack frame.
    CLevelReadObserver* m_pFirst;   // not owned
    CLevelReadObserver* m_pSecond;  // not owned
};

// Takes the part after the last '/', as in "a/b/c.txt" → "c.txt". A path with no slash comes back
// whole.
std::string FileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file's own path, so that one file reached by two names is one set.
std::string RealPath(const std::string& path)
{
    // realpath with a null buffer returns a buffer allocated with malloc, which is freed below.
    // When the path cannot be resolved, the path is returned as given, so such files are compared
    // by their name alone.
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string result = real;
    free(real);
    return result;
}

// The level numbers a record holds, read once: a large set has a large record.
std::unordered_set<int> SolvedLevels(const char* key)
{
    // A set gives each later membership test a constant cost, so the record text is parsed once
    // rather than once for each level.
    std::unordered_set<int> solved;
    for (const RecordPair& pair : ParseRecord(g_Settings.GetString(key)))
        solved.insert(pair.m_nLevel);
    return solved;
}

}  // namespace

// The background count: the files to read, and what was read, handed over under the lock. The
// thread reads files only, through the readers, which keep no state between calls.
struct CLevelCatalogue::CountState {
    // One result of the count: the file, its number of playable levels (0 when it could not be
    // read) and the title the reader found.
    struct Count {
        std::string m_File;
        int m_nLevels;
        std::string m_Title;
    };
    // Filled before the thread starts and only read by it afterwards, so it needs no lock.
    std::vector<std::string> m_Files;
    std::mutex m_Lock;
    std::vector<Count> m_Done;  // under m_Lock
    // Checked between files: a stop waits for the file being read to finish.
    std::atomic<bool> m_bStop{false};
    // Starts true and is cleared by the thread once it has gone through its files or stopped.
    std::atomic<bool> m_bRunning{true};
    std::thread m_Thread;
};

CLevelCatalogue::~CLevelCatalogue() { Release(); }

void CLevelCatalogue::StartCounting()
{
    // Any earlier count is stopped and joined first, so at most one thread runs at a time.
    StopCounting();
    if (!m_pLevelManager)
        return;
    std::shared_ptr<CountState> state = std::make_shared<CountState>();
    // Only sets still counted as -1 are queued. When there are none, no thread starts and m_pCount
    // stays null.
    for (const CLevelSetInfo& info : m_pLevelManager->m_Sets)
        if (info.m_nLevelCount < 0)
            state->m_Files.push_back(info.m_LevelFile);
    if (state->m_Files.empty())
        return;
    // The thread holds only a raw pointer. The state lives as long as m_pCount, and StopCounting
    // joins the thread before it resets that pointer.
    CountState* shared = state.get();
    state->m_Thread = std::thread([shared] {
        for (const std::string& file : shared->m_Files) {
            if (shared->m_bStop)
                break;
            std::string title;
            std::unique_ptr<CLevelList> list(ReadAnyLevelFile(file.c_str(), nullptr, &title));
            const int levels = list ? static_cast<int>(list->m_Levels.size()) : 0;
            // Only the hand-over is locked. The file read above runs without the lock, so
            // TakeCounts never waits on a read.
            std::lock_guard<std::mutex> hold(shared->m_Lock);
            shared->m_Done.push_back({file, levels, title});
        }
        shared->m_bRunning = false;
    });
    m_pCount = state;
}

void CLevelCatalogue::StopCounting()
{
    if (!m_pCount)
        return;
    m_pCount->m_bStop = true;
    if (m_pCount->m_Thread.joinable())
        m_pCount->m_Thread.join();
    m_pCount.reset();
}

bool CLevelCatalogue::IsCounting() const { return m_pCount && m_pCount->m_bRunning; }

bool CLevelCatalogue::TakeCounts()
{
    // With no count running, or no catalogue, only the news kept by FinishCounting or
    // CountLevelSets is reported, and it is then cleared.
    if (!m_pCount || !m_pLevelManager) {
        const bool news = m_bNewCounts;
        m_bNewCounts = false;
        return news;
    }
    std::vector<CountState::Count> done;
    {
        std::lock_guard<std::mutex> hold(m_pCount->m_Lock);
        // Swapping out the whole list keeps the lock held only briefly and leaves m_Done empty for
        // the thread.
        done.swap(m_pCount->m_Done);
    }
    bool changed = false;
    // Matching is by file path and by a count still at -1. A set already counted, or dropped by
    // CountLevelSets, is left alone, and every set that reads the same path gets the count.
    for (const CountState::Count& count : done)
        for (CLevelSetInfo& info : m_pLevelManager->m_Sets)
            if (info.m_LevelFile == count.m_File && info.m_nLevelCount < 0) {
                info.m_nLevelCount = count.m_nLevels;
                if (!count.m_Title.empty())
                    info.m_Name = count.m_Title;
                changed = true;
            }
    const bool news = changed || m_bNewCounts;
    m_bNewCounts = false;
    return news;
}

void CLevelCatalogue::FinishCounting()
{
    if (!m_pCount)
        return;
    // The thread is not asked to stop: the join waits for every queued file. The news is kept so
    // that the next TakeCounts still reports it.
    if (m_pCount->m_Thread.joinable())
        m_pCount->m_Thread.join();
    m_bNewCounts = TakeCounts();
}

void CLevelCatalogue::Release()
{
    // The thread is stopped before the catalogue is deleted, since the thread's file list was
    // taken from it.
    StopCounting();
    delete m_pLevelList;
    m_pLevelList = nullptr;
    delete m_pLevelManager;
    m_pLevelManager = nullptr;
}

bool CLevelCatalogue::LoadLevels(const char* path)
{
    CLevelWarningPrinter printer;
    // The collector stays quiet here because the printer reports the reader's warnings itself.
    CLeftOutCollector collector(path ? path : "", false);
    CForwardingObserver both(&printer, &collector);
    CLevelList* list = ReadLevelFile(path, &both);
    // This tells a file that could not be read (a null list) from one read with no level (an empty
    // list), since AdoptLevelList turns both into no list.
    const bool readable = list != nullptr;
    AdoptLevelList(list);
    // This comes after AdoptLevelList, which clears m_LeftOut.
    m_LeftOut = std::move(collector.m_LeftOut);
    if (!m_pLevelList) {
        // This replaces the plain "No levels" that AdoptLevelList set, for example "No levels:
        // x.txt cannot be read".
        m_NoLevelsText = std::string("No levels: ") + (path ? path : "") +
                         (readable ? " holds no level" : " cannot be read");
        return false;
    }
    return true;
}

void CLevelCatalogue::AdoptLevelList(CLevelList* list)
{
    // The left-out levels belong to the old list. Callers that have new ones set them after this
    // call.
    m_LeftOut.clear();
    if (list && list->m_Levels.empty()) {
        delete list;
        list = nullptr;
    }
    // The check keeps the list from deleting itself when the list already held is adopted again.
    if (m_pLevelList != list)
        delete m_pLevelList;
    m_pLevelList = list;
    m_NoLevelsText = list ? "" : "No levels";
}

void CLevelCatalogue::AdoptLevelManager(CLevelManager* manager)
{
    if (m_pLevelManager != manager)
        delete m_pLevelManager;
    m_pLevelManager = manager;
}

int CLevelCatalogue::GetLevelCount() const
{
    return m_pLevelList ? static_cast<int>(m_pLevelList->m_Levels.size()) : 0;
}

const CLevel* CLevelCatalogue::GetLevel(int index) const
{
    if (index < 0 || index >= GetLevelCount())
        return nullptr;
    return m_pLevelList->m_Levels[index];
}

const std::string& CLevelCatalogue::SetName() const
{
    // A static empty string, so the reference returned stays valid whatever the catalogue holds.
    static const std::string none;
    if (!m_pLevelManager || m_nLevelSet < 0 ||
        m_nLevelSet >= static_cast<int>(m_pLevelManager->m_Sets.size()))
        return none;
    return m_pLevelManager->m_Sets[m_nLevelSet].m_Name;
}

// The files of the folders are only listed: each is read for its title and level count when the
// chooser first needs them (CountLevelSets), so that a start pays for no set it does not open.
void CLevelCatalogue::AddLevelSets(const char* shippedFile, const char* shippedDesc,
                                   const std::vector<std::string>& commandLineFiles)
{
    if (!m_pLevelManager)
        m_pLevelManager = new CLevelManager;
    m_pLevelManager->AddLevelSet("Default", "-", "-", "-", "-", shippedFile, shippedDesc);
    // The shipped set's count is the list LoadLevels left, 0 when it loaded none. The shipped set
    // is never queued for the background count.
    CLevelSetInfo& shipped = m_pLevelManager->m_Sets[SHIPPED_SET];
    shipped.m_RecordKey = DEFAULT_RECORD_KEY;
    shipped.m_nLevelCount = GetLevelCount();

    // Real path -> set, -1 for a named file that held no level: one file reached by two names is
    // one set.
    std::map<std::string, int> known = {{RealPath(shipped.m_LevelFile), SHIPPED_SET}};
    // Returns the set for path, or -1. A path whose real path is known reuses that set: two names
    // of one file give one set. named asks for a named file that is not yet counted to be read at
    // once.
    auto add = [&](const std::string& path, bool named) -> int {
        const std::string real = RealPath(path);
        const auto found = known.find(real);
        int set = found != known.end() ? found->second : -1;
        if (found == known.end()) {
            m_pLevelManager->AddLevelSet(FileName(path).c_str(), "-", "-", "-", "-", path.c_str(),
                                         "");
            set = static_cast<int>(m_pLevelManager->m_Sets.size()) - 1;
            CLevelSetInfo& info = m_pLevelManager->m_Sets[set];
            info.m_RecordKey = LevelSetRecordKey(path);
            info.m_nLevelCount = -1;
            known[real] = set;
        }
        // Unnamed files, known failures (-1) and sets already counted return without reading.
        if (set < 0 || !named || m_pLevelManager->m_Sets[set].m_nLevelCount >= 0)
            return set;
        std::string why;
        if (CountLevelSet(set, &why))
            return set;
        // For example: "No levels: x.txt cannot be read (No such file or directory)", or "… holds
        // no level" when the file read but kept nothing.
        m_StartProblem = "No levels: " + PrintableText(path) + (why.empty() ? " holds no level"
                                                                           : " cannot be read (" + why + ")");
        printf("%s\n", m_StartProblem.c_str());
        // The entry just made goes; a folder's entry stays, counted, until CountLevelSets drops it.
        if (found == known.end()) {
            m_pLevelManager->m_Sets.pop_back();
            known[real] = -1;
        }
        return -1;
    };

    // This observer prints with no file name of its own, so its messages rely on the path the
    // reader passes.
    CLeftOutCollector folderPrinter("", true);
    for (const std::string& path : ListLevelFiles(DataPath(DATA_LEVEL_FOLDER), &folderPrinter))
        add(path, false);
    const std::string userFolder = UserLevelFolder();
    // The player's folder is listed only when it exists or can be made.
    if (MakeFolders(userFolder))
        for (const std::string& path : ListLevelFiles(userFolder, &folderPrinter))
            add(path, false);
    int first = -1;
    for (const std::string& path : commandLineFiles) {
        const int set = add(path, true);
        // Only the first named file that yields a set is opened. The rest stay in the catalogue
        // for the chooser.
        if (first < 0 && set >= 0)
            first = set;
    }
    if (first >= 0)
        OpenLevelSet(first);
    // This starts after every set is added, so the thread queues each folder set left at -1.
    StartCounting();
}

// Quietly: what is left out is reported when the set is opened.
bool CLevelCatalogue::CountLevelSet(int set, std::string* why)
{
    CLevelSetInfo& info = m_pLevelManager->m_Sets[set];
    std::string title;
    CLeftOutCollector collector(info.m_LevelFile, false);
    std::unique_ptr<CLevelList> list(
        ReadAnyLevelFile(info.m_LevelFile.c_str(), &collector, &title));
    // When the reader gives no reason of its own, errno from the failed read is used. A file that
    // was read gives "", which callers take as "holds no level".
    if (why)
        *why = list ? "" : (collector.m_Refused.empty() ? strerror(errno) : collector.m_Refused);
    // A file that cannot be read is counted 0, so CountLevelSets drops it later unless it is the
    // shipped or the open set.
    info.m_nLevelCount = list ? static_cast<int>(list->m_Levels.size()) : 0;
    if (!title.empty())
        info.m_Name = title;
    return info.m_nLevelCount > 0;
}

void CLevelCatalogue::CountLevelSets()
{
    if (!m_pLevelManager)
        return;
    m_bNewCounts = TakeCounts();
    std::vector<CLevelSetInfo>& sets = m_pLevelManager->m_Sets;
    int kept = 0;
    // The array is compacted in place. For example, with sets [shipped, A counted 0, B open at 2],
    // A is skipped, B moves to 1, m_nLevelSet becomes 1 and the array shrinks to 2. Sets still at
    // -1 are kept.
    for (int set = 0; set < static_cast<int>(sets.size()); ++set) {
        if (sets[set].m_nLevelCount == 0 && set != SHIPPED_SET && set != m_nLevelSet)
            continue;
        if (set == m_nLevelSet)
            m_nLevelSet = kept;
        if (kept != set)
            sets[kept] = std::move(sets[set]);
        ++kept;
    }
    sets.resize(static_cast<size_t>(kept));
}

int CLevelCatalogue::NoteSavedFile(const std::string& path)
{
    if (!m_pLevelManager)
        return -1;
    const std::string real = RealPath(path);
    // Each set's file is resolved again, so a set reached by another name is found. The cost is
    // one realpath call per set.
    for (size_t set = 0; set < m_pLevelManager->m_Sets.size(); ++set)
        if (RealPath(m_pLevelManager->m_Sets[set].m_LevelFile) == real)
            return static_cast<int>(set);
    m_pLevelManager->AddLevelSet(FileName(path).c_str(), "-", "-", "-", "-", path.c_str(), "");
    CLevelSetInfo& info = m_pLevelManager->m_Sets.back();
    info.m_RecordKey = LevelSetRecordKey(path);
    // A count of -1 leaves the set for a later count to read, since no file is read here.
    info.m_nLevelCount = -1;
    return static_cast<int>(m_pLevelManager->m_Sets.size()) - 1;
}

bool CLevelCatalogue::OpenLevelSet(int set)
{
    if (!m_pLevelManager || set < 0 || set >= static_cast<int>(m_pLevelManager->m_Sets.size()))
        return false;
    const CLevelSetInfo& info = m_pLevelManager->m_Sets[set];
    CLevelList* list;
    // Left-out levels are printed for every set but the shipped one; for the shipped set the
    // printer below reports them instead.
    CLeftOutCollector collector(info.m_LevelFile, set != SHIPPED_SET);
    if (set == SHIPPED_SET) {
        // The design's own warning lines, and the left-out levels kept for the window.
        CLevelWarningPrinter printer;
        CForwardingObserver both(&printer, &collector);
        list = ReadLevelFile(info.m_LevelFile.c_str(), &both);
    } else {
        list = ReadAnyLevelFile(info.m_LevelFile.c_str(), &collector, nullptr);
    }
    // A failed open deletes the list and returns before the list, m_LeftOut or m_nLevelSet are
    // touched, so the open set stays as it was.
    if (!list || list->m_Levels.empty()) {
        delete list;
        return false;
    }
    AdoptLevelList(list);
    m_LeftOut = std::move(collector.m_LeftOut);
    m_nLevelSet = set;
    // The stored count is refreshed from the list just read, which may differ from an older count.
    m_pLevelManager->m_Sets[set].m_nLevelCount = GetLevelCount();
    return true;
}

const char* CLevelCatalogue::GetSetRecordKey(int set) const
{
    // The shipped set, an index out of range, and a set with an empty key all use
    // DEFAULT_RECORD_KEY.
    if (!m_pLevelManager || set == SHIPPED_SET || set < 0 ||
        set >= static_cast<int>(m_pLevelManager->m_Sets.size()) ||
        m_pLevelManager->m_Sets[set].m_RecordKey.empty())
        return DEFAULT_RECORD_KEY;
    return m_pLevelManager->m_Sets[set].m_RecordKey.c_str();
}

CLevelList* CLevelCatalogue::ReadSet(int set, std::vector<LeftOutLevel>* leftOut) const
{
    if (!m_pLevelManager || set < 0 || set >= static_cast<int>(m_pLevelManager->m_Sets.size()))
        return nullptr;
    const char* file = m_pLevelManager->m_Sets[set].m_LevelFile.c_str();
    CLeftOutCollector collector(file, false);
    CLevelList* list = set == SHIPPED_SET ? ReadLevelFile(file, &collector)
                                          : ReadAnyLevelFile(file, &collector, nullptr);
    if (leftOut)
        *leftOut = std::move(collector.m_LeftOut);
    return list;
}

// For the shipped set the index is the number. Any other set uses the level's place among its
// file's boards: if board 1 of boards 0–2 is left out, list index 1 is recorded as 2.
int CLevelCatalogue::GetSetRecordLevel(int set, const CLevelList& list, int index)
{
    if (set == SHIPPED_SET || index < 0 || index >= static_cast<int>(list.m_Levels.size()))
        return index;
    return list.m_Levels[index]->m_nOrdinal;
}

const char* CLevelCatalogue::GetRecordKey() const { return GetSetRecordKey(m_nLevelSet); }

int CLevelCatalogue::GetRecordLevel(int index) const
{
    return m_pLevelList ? GetSetRecordLevel(m_nLevelSet, *m_pLevelList, index) : index;
}

bool CLevelCatalogue::IsLevelCompleted(int index) const
{
    return RecordHasLevel(g_Settings.GetString(GetRecordKey()), GetRecordLevel(index));
}

int CLevelCatalogue::GetRecordedMoves(int index) const
{
    return RecordGetMoves(g_Settings.GetString(GetRecordKey()), GetRecordLevel(index));
}

int CLevelCatalogue::RecordCompletion(int index, int moves, int best)
{
    // Copy: the store's text is replaced by SetString.
    const char* key = GetRecordKey();
    const int number = GetRecordLevel(index);
    const char* stored = g_Settings.GetString(key);
    const std::string old = stored ? stored : "";

    m_RecordProblem.clear();
    std::string record;
    // A first solution is appended. A known level is rewritten only when moves beats best.
    // Otherwise nothing is written and best returns unchanged.
    if (!RecordHasLevel(old.c_str(), number))
        record = RecordAppend(old.c_str(), number, moves);
    else if (best > moves)
        record = RecordRewrite(old.c_str(), number, moves);
    else
        return best;
    // The settings store refuses a value its file could not be read back with; the record then
    // keeps what it held.
    if (!g_Settings.SetString(key, record.c_str())) {
        m_RecordProblem = "Solved, but the record is full: this solution is not kept";
        LogPrintf("CHaulix: the record of %s is full; the solution is not kept", key);
        return best;
    }
    // The count shown stays as the level's start found it: it shows from the next start on.
    if (RecordHasLevel(old.c_str(), number))
        best = moves;
    // A solution must outlive a crash or a kill: the file is written now, not only at the end.
    if (!g_Settings.m_Path.empty() && !g_Settings.SaveNow()) {
        // A settings file that could not be read at start is given as the reason first, before
        // errno.
        const std::string why = g_Settings.m_bFileUnread
                                    ? "the settings file could not be read at start"
                                    : strerror(errno);
        m_RecordProblem = "Solved, but not saved: " + why;
        LogPrintf("CHaulix: the record could not be saved (%s)", why.c_str());
    }
    return best;
}

int CLevelCatalogue::GetFirstUnsolvedLevel() const
{
    const int count = GetLevelCount();
    if (count <= 0)
        return -1;
    const std::unordered_set<int> solved = SolvedLevels(GetRecordKey());
    int n = 0;
    // The bound stops n at count - 1. With 3 levels all solved, n goes 0, 1, 2 and stops,
    // returning 2, the last level.
    while (solved.count(GetRecordLevel(n)) && n < count - 1)
        ++n;
    return n;
}

int CLevelCatalogue::GetNextLevel(int level, bool solved) const
{
    const int count = GetLevelCount();
    if (count <= 0)
        return 0;
    // Outside a solved last level, the next index wraps. With 5 levels and level 4 not solved, (4
    // + 1) % 5 = 0.
    if (level + 1 < count || !solved)
        return (level + 1) % count;
    const std::unordered_set<int> done = SolvedLevels(GetRecordKey());
    // After a solved last level, the search starts from the first level, so an earlier gap is
    // found. When none is left, it falls back to level 0.
    for (int n = 0; n < count; ++n)
        if (!done.count(GetRecordLevel(n)))
            return n;
    return 0;
}

bool CLevelCatalogue::IsSetSolved() const
{
    const int count = GetLevelCount();
    if (count <= 0)
        return false;
    const std::unordered_set<int> done = SolvedLevels(GetRecordKey());
    for (int n = 0; n < count; ++n)
        if (!done.count(GetRecordLevel(n)))
            return false;
    return true;
}

std::string LeftOutReason(ELevelDrop reason, int crates, int goals)
{
    switch (reason) {
    case LEVEL_DROP_CRATES_GOALS:
        // For example "3 crates but 2 goals".
        return std::to_string(crates) + " crates but " + std::to_string(goals) + " goals";
    case LEVEL_DROP_TOO_LARGE: return "larger than 128 by 128 cells";
    case LEVEL_DROP_UNTERMINATED: return "the file ends before its \"~\" line";
    case LEVEL_DROP_NO_KEEPER: return "no keeper, or more than one";
    }
    // This is reached only for a value none of the cases names, which gives an empty reason.
    return "";
}

int CLevelCatalogue::GetLevelNumber(int index) const
{
    const CLevel* level = GetLevel(index);
    // The ordinal counts left-out boards too, so numbers match the file. An index outside the list
    // is numbered index + 1.
    return level ? level->m_nOrdinal + 1 : index + 1;
}

int CLevelCatalogue::GetFileLevelCount() const
{
    // The playable levels plus those the file holds but the game left out.
    return GetLevelCount() + static_cast<int>(m_LeftOut.size());
}
