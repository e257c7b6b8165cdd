// Level sets: the catalogue of every level file the game can open (the shipped set, the other
// files of the data folder, the player's own folder and the files named on the command line),
// opening one, and which record a set keeps.
#include "haulix/Haulix.h"

#include "base/DataRoot.h"
#include "base/Settings.h"
#include "core/Level.h"
#include "core/LevelSets.h"
#include "core/Record.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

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

}  // namespace

// Adds every level file but the shipped set's. The files of the folders are only listed: each is
// read for its title and level count when the chooser first needs them (CountLevelSets), so that a
// start pays for no set it does not open. A file named on the command line is read now: one that
// holds no level is reported, and the first one that does is opened.
void CHaulix::AddLevelSets(const std::vector<std::string>& commandLineFiles)
{
    if (!m_pLevelManager || m_pLevelManager->m_Sets.empty())
        return;
    CLevelSetInfo& shipped = m_pLevelManager->m_Sets[0];
    shipped.m_RecordKey = DEFAULT_RECORD_KEY;
    shipped.m_nLevelCount = GetLevelCount();

    // Real path -> set, -1 for a named file that held no level: one file reached by two names is
    // one set.
    std::map<std::string, int> known = {{RealPath(shipped.m_LevelFile), 0}};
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

// Reads set's file quietly (what is left out is reported when the set is opened) for its title and
// level count. False when it holds no level now; *readable (may be null) tells whether it could be
// read at all.
bool CHaulix::CountLevelSet(int set, bool* readable)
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

// Counts every set not counted yet and drops the sets that hold no level, but the shipped one and
// the one open; m_nLevelSet follows its set.
void CHaulix::CountLevelSets()
{
    if (!m_pLevelManager)
        return;
    std::vector<CLevelSetInfo>& sets = m_pLevelManager->m_Sets;
    int kept = 0;
    for (int set = 0; set < static_cast<int>(sets.size()); ++set) {
        if (sets[set].m_nLevelCount < 0)
            CountLevelSet(set, nullptr);
        if (sets[set].m_nLevelCount <= 0 && set != 0 && set != m_nLevelSet)
            continue;
        if (set == m_nLevelSet)
            m_nLevelSet = kept;
        if (kept != set)
            sets[kept] = std::move(sets[set]);
        ++kept;
    }
    sets.resize(static_cast<size_t>(kept));
}

// Reads set's file (the shipped set with the design's reader, the others in either format) and
// starts its first unsolved level. False, with nothing changed, when the file holds no level now.
bool CHaulix::OpenLevelSet(int set)
{
    if (!m_pLevelManager || set < 0 || set >= static_cast<int>(m_pLevelManager->m_Sets.size()))
        return false;
    const CLevelSetInfo& info = m_pLevelManager->m_Sets[set];
    CLevelList* list;
    if (set == 0) {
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
    StartFirstUnsolvedLevel();
    return true;
}

// The first level that the record does not hold; the last one when it holds them all.
void CHaulix::StartFirstUnsolvedLevel()
{
    const int count = GetLevelCount();
    if (count <= 0)
        return;
    // The record read once, not once per level: a large set has a large record.
    std::set<int> solved;
    for (const RecordPair& pair : ParseRecord(g_Settings.GetString(GetRecordKey())))
        solved.insert(pair.m_nLevel);
    int n = 0;
    while (solved.count(GetRecordLevel(n)) && n < count - 1)
        ++n;
    StartLevel(n);
}

const char* CHaulix::GetRecordKey() const
{
    if (!m_pLevelManager || m_nLevelSet <= 0 ||
        m_nLevelSet >= static_cast<int>(m_pLevelManager->m_Sets.size()))
        return DEFAULT_RECORD_KEY;
    return m_pLevelManager->m_Sets[m_nLevelSet].m_RecordKey.c_str();
}

// The shipped set counts its levels by position in the list, as it always has; another set by
// position among the boards of its file, so that a level left out shifts no other level's record.
int CHaulix::GetRecordLevel(int index) const
{
    if (m_nLevelSet <= 0 || !m_pLevelList || index < 0 || index >= GetLevelCount())
        return index;
    return m_pLevelList->m_Levels[index]->m_nOrdinal;
}
