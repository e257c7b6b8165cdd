// The catalogue of level sets, the level list of the set open, and each set's record.
#include "haulix/LevelCatalogue.h"

#include "base/DataRoot.h"
#include "base/Log.h"
#include "base/Settings.h"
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
#include <set>
#include <unordered_set>

namespace {

const char* const DATA_LEVEL_FOLDER = "data/haulix/levels";

// Each level of another set that cannot be kept, with its title and why, on standard output.
class CLevelSetWarningPrinter : public CLevelReadObserver {
public:
    explicit CLevelSetWarningPrinter(const std::string& file) : m_File(file) {}
    void OnLevelDropped(int ordinal, int, const CLevel& level, ELevelDrop reason, int crates,
                        int goals) override
    {
        char why[96];
        switch (reason) {
        case LEVEL_DROP_CRATES_GOALS:
            snprintf(why, sizeof why, "%d crates but %d goals", crates, goals);
            break;
        case LEVEL_DROP_TOO_LARGE: snprintf(why, sizeof why, "larger than 128 by 128 cells"); break;
        case LEVEL_DROP_UNTERMINATED:
            snprintf(why, sizeof why, "the file ends before its \"~\" line");
            break;
        case LEVEL_DROP_NO_KEEPER: snprintf(why, sizeof why, "no keeper, or more than one"); break;
        }
        printf("Warn: level %d%s%s%s of %s is left out: %s\n", ordinal + 1,
               level.m_Title.empty() ? "" : " \"", level.m_Title.c_str(),
               level.m_Title.empty() ? "" : "\"", m_File.c_str(), why);
    }

    void OnFileRefused(const char* path, const char* why) override
    {
        printf("Cannot read the level file %s (%s)\n", path ? path : m_File.c_str(), why);
    }

private:
    std::string m_File;
};

std::string FileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file's own path, so that one file reached by two names is one set.
std::string RealPath(const std::string& path)
{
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
    std::unordered_set<int> solved;
    for (const RecordPair& pair : ParseRecord(g_Settings.GetString(key)))
        solved.insert(pair.m_nLevel);
    return solved;
}

}  // namespace

CLevelCatalogue::~CLevelCatalogue() { Release(); }

void CLevelCatalogue::Release()
{
    delete m_pLevelList;
    m_pLevelList = nullptr;
    delete m_pLevelManager;
    m_pLevelManager = nullptr;
}

bool CLevelCatalogue::LoadLevels(const char* path)
{
    CLevelWarningPrinter printer;
    CLevelList* list = ReadLevelFile(path, &printer);
    const bool readable = list != nullptr;
    AdoptLevelList(list);
    if (!m_pLevelList) {
        m_NoLevelsText = std::string("No levels: ") + (path ? path : "") +
                         (readable ? " holds no level" : " cannot be read");
        return false;
    }
    return true;
}

void CLevelCatalogue::AdoptLevelList(CLevelList* list)
{
    if (list && list->m_Levels.empty()) {
        delete list;
        list = nullptr;
    }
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
    CLevelSetInfo& shipped = m_pLevelManager->m_Sets[SHIPPED_SET];
    shipped.m_RecordKey = DEFAULT_RECORD_KEY;
    shipped.m_nLevelCount = GetLevelCount();

    // Real path -> set, -1 for a named file that held no level: one file reached by two names is
    // one set.
    std::map<std::string, int> known = {{RealPath(shipped.m_LevelFile), SHIPPED_SET}};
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
        if (set < 0 || !named || m_pLevelManager->m_Sets[set].m_nLevelCount >= 0)
            return set;
        bool readable = false;
        if (CountLevelSet(set, &readable))
            return set;
        printf("No levels: %s %s\n", path.c_str(), readable ? "holds no level" : "cannot be read");
        // The entry just made goes; a folder's entry stays, counted, until CountLevelSets drops it.
        if (found == known.end()) {
            m_pLevelManager->m_Sets.pop_back();
            known[real] = -1;
        }
        return -1;
    };

    for (const std::string& path : ListLevelFiles(DataPath(DATA_LEVEL_FOLDER)))
        add(path, false);
    const std::string userFolder = UserLevelFolder();
    if (MakeFolders(userFolder))
        for (const std::string& path : ListLevelFiles(userFolder))
            add(path, false);
    int first = -1;
    for (const std::string& path : commandLineFiles) {
        const int set = add(path, true);
        if (first < 0 && set >= 0)
            first = set;
    }
    if (first >= 0)
        OpenLevelSet(first);
}

// Quietly: what is left out is reported when the set is opened.
bool CLevelCatalogue::CountLevelSet(int set, bool* readable)
{
    CLevelSetInfo& info = m_pLevelManager->m_Sets[set];
    std::string title;
    std::unique_ptr<CLevelList> list(ReadAnyLevelFile(info.m_LevelFile.c_str(), nullptr, &title));
    if (readable)
        *readable = list != nullptr;
    info.m_nLevelCount = list ? static_cast<int>(list->m_Levels.size()) : 0;
    if (!title.empty())
        info.m_Name = title;
    return info.m_nLevelCount > 0;
}

void CLevelCatalogue::CountLevelSets()
{
    if (!m_pLevelManager)
        return;
    std::vector<CLevelSetInfo>& sets = m_pLevelManager->m_Sets;
    int kept = 0;
    for (int set = 0; set < static_cast<int>(sets.size()); ++set) {
        if (sets[set].m_nLevelCount < 0)
            CountLevelSet(set, nullptr);
        if (sets[set].m_nLevelCount <= 0 && set != SHIPPED_SET && set != m_nLevelSet)
            continue;
        if (set == m_nLevelSet)
            m_nLevelSet = kept;
        if (kept != set)
            sets[kept] = std::move(sets[set]);
        ++kept;
    }
    sets.resize(static_cast<size_t>(kept));
}

bool CLevelCatalogue::OpenLevelSet(int set)
{
    if (!m_pLevelManager || set < 0 || set >= static_cast<int>(m_pLevelManager->m_Sets.size()))
        return false;
    const CLevelSetInfo& info = m_pLevelManager->m_Sets[set];
    CLevelList* list;
    if (set == SHIPPED_SET) {
        CLevelWarningPrinter printer;
        list = ReadLevelFile(info.m_LevelFile.c_str(), &printer);
    } else {
        CLevelSetWarningPrinter printer(info.m_LevelFile);
        list = ReadAnyLevelFile(info.m_LevelFile.c_str(), &printer, nullptr);
    }
    if (!list || list->m_Levels.empty()) {
        delete list;
        return false;
    }
    AdoptLevelList(list);
    m_nLevelSet = set;
    m_pLevelManager->m_Sets[set].m_nLevelCount = GetLevelCount();
    return true;
}

const char* CLevelCatalogue::GetSetRecordKey(int set) const
{
    if (!m_pLevelManager || set == SHIPPED_SET || set < 0 ||
        set >= static_cast<int>(m_pLevelManager->m_Sets.size()) ||
        m_pLevelManager->m_Sets[set].m_RecordKey.empty())
        return DEFAULT_RECORD_KEY;
    return m_pLevelManager->m_Sets[set].m_RecordKey.c_str();
}

CLevelList* CLevelCatalogue::ReadSet(int set) const
{
    if (!m_pLevelManager || set < 0 || set >= static_cast<int>(m_pLevelManager->m_Sets.size()))
        return nullptr;
    const char* file = m_pLevelManager->m_Sets[set].m_LevelFile.c_str();
    return set == SHIPPED_SET ? ReadLevelFile(file, nullptr) : ReadAnyLevelFile(file, nullptr, nullptr);
}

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
    while (solved.count(GetRecordLevel(n)) && n < count - 1)
        ++n;
    return n;
}

int CLevelCatalogue::GetNextLevel(int level, bool solved) const
{
    const int count = GetLevelCount();
    if (count <= 0)
        return 0;
    if (level + 1 < count || !solved)
        return (level + 1) % count;
    const std::unordered_set<int> done = SolvedLevels(GetRecordKey());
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
