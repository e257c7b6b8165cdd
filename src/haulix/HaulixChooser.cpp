// The level chooser: a window over the board with the level sets and the levels of one set, each
// with what its record says; choosing a level opens its set and starts it. Also what comes after a
// solved level: the next one, after the last the first unsolved one, and the note that the whole
// set is solved.
#include "haulix/HaulixChooser.h"

#include "haulix/Haulix.h"

#include "base/Settings.h"
#include "core/Level.h"
#include "core/LevelSets.h"
#include "core/Record.h"
#include "toolkit/Desktop.h"
#include "toolkit/Draw.h"
#include "toolkit/Font.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace {

const int GAP = 8;
const int HEADING_HEIGHT = 18;
const int SET_LIST_WIDTH = 208;
const int BUTTON_WIDTH = 80;
const int BUTTON_HEIGHT = 24;
const char* const HINTS[] = {"Enter: play  E: edit  N: new", "Tab: sets/levels  Esc: close"};

CmzFont* BoldFont() { return g_pDesktop ? g_pDesktop->m_pBoldFont : nullptr; }

void Text(SDL_Surface* surface, int x, int y, const std::string& text)
{
    if (CmzFont* font = BoldFont())
        font->DrawText(surface, x, y, text.c_str());
}

// Recorded level number -> its first count, as RecordGetMoves reads it, from one pass over the
// text (a set of 10,000 levels would otherwise read it 10,000 times).
std::unordered_map<int, int> ReadBestMoves(const char* key)
{
    std::unordered_map<int, int> best;
    for (const RecordPair& pair : ParseRecord(g_Settings.GetString(key)))
        best.emplace(pair.m_nLevel, pair.m_nMoves);
    return best;
}

// A solved level's row ends with its fewest moves and its fewest pushes (each of its own
// solution), either left out when unknown.
std::string BestText(int moves, int pushes)
{
    char text[64] = "";
    if (moves >= 0 && pushes >= 0)
        snprintf(text, sizeof text, " %d move%s, %d push%s", moves, moves == 1 ? "" : "s", pushes,
                 pushes == 1 ? "" : "es");
    else if (moves >= 0)
        snprintf(text, sizeof text, " %d move%s", moves, moves == 1 ? "" : "s");
    else if (pushes >= 0)
        snprintf(text, sizeof text, " %d push%s", pushes, pushes == 1 ? "" : "es");
    return text;
}

std::string SetRowText(const CLevelSetInfo& info, int solved, int count, int columns)
{
    char counts[32];
    if (count < 0)
        snprintf(counts, sizeof counts, " ...");  // its file is still being read
    else
        snprintf(counts, sizeof counts, " %d/%d", solved, count);
    return FitChooserRow("", info.m_Name, counts, columns);
}

// Every set's row; the number solved is the count of distinct levels in its record, at most its
// number of levels (exact for the sets whose levels are listed, see ShowSet).
std::vector<CmzListRow> MakeSetRows(const CLevelCatalogue& levels, int columns)
{
    std::vector<CmzListRow> rows;
    const CLevelManager& manager = *levels.Manager();
    for (size_t set = 0; set < manager.m_Sets.size(); ++set) {
        const CLevelSetInfo& info = manager.m_Sets[set];
        const int count = info.m_nLevelCount;
        const int solved = static_cast<int>(
            std::min<size_t>(ReadBestMoves(levels.GetSetRecordKey(static_cast<int>(set))).size(),
                             static_cast<size_t>(std::max(count, 0))));
        rows.push_back({SetRowText(info, solved, count, columns), -1});
    }
    return rows;
}

}  // namespace

std::string FitChooserRow(const std::string& head, const std::string& body, const std::string& tail,
                          int columns)
{
    const int room = columns - static_cast<int>(head.size() + tail.size());
    if (room <= 0)
        return head + tail;
    std::string middle = CutText(body, room);
    middle.resize(static_cast<size_t>(room), ' ');
    return head + middle + tail;
}

int ChooserHeight(int rows)
{
    return GAP + HEADING_HEIGHT + rows * LIST_ROW_HEIGHT + GAP + 2 + BUTTON_HEIGHT + GAP;
}

static_assert(CHOOSER_HEIGHT == GAP + HEADING_HEIGHT + CHOOSER_LIST_ROWS * LIST_ROW_HEIGHT + GAP +
                                    2 + BUTTON_HEIGHT + GAP,
              "CHOOSER_HEIGHT is ChooserHeight(CHOOSER_LIST_ROWS)");

void CHaulixChooser::Layout(int rows)
{
    rows = std::max(rows, CHOOSER_MIN_LIST_ROWS);
    SetRect(m_nX, m_nY, CHOOSER_WIDTH, ChooserHeight(rows));
    const int listTop = GAP + HEADING_HEIGHT;
    const int listHeight = rows * LIST_ROW_HEIGHT;
    const int levelsX = GAP + SET_LIST_WIDTH + GAP;
    const int levelsWidth = CHOOSER_WIDTH - levelsX - GAP;
    m_pSets->SetRect(GAP, listTop, SET_LIST_WIDTH, listHeight);
    m_pLevels->SetRect(levelsX, listTop, levelsWidth, listHeight);
    const int buttonY = listTop + listHeight + GAP + 2;
    m_pClose->SetRect(CHOOSER_WIDTH - GAP - BUTTON_WIDTH, buttonY, BUTTON_WIDTH, BUTTON_HEIGHT);
    m_pPlay->SetRect(CHOOSER_WIDTH - 2 * (GAP + BUTTON_WIDTH), buttonY, BUTTON_WIDTH,
                     BUTTON_HEIGHT);
    m_pEdit->SetRect(CHOOSER_WIDTH - 3 * (GAP + BUTTON_WIDTH), buttonY, BUTTON_WIDTH,
                     BUTTON_HEIGHT);
    m_pNew->SetRect(CHOOSER_WIDTH - 4 * (GAP + BUTTON_WIDTH), buttonY, BUTTON_WIDTH,
                    BUTTON_HEIGHT);
    for (CmzList* list : {m_pSets, m_pLevels}) {
        list->ScrollTo(list->m_nTop);
        if (list->m_nSelected >= 0)
            list->Select(list->m_nSelected);
    }
}

CHaulixChooser::CHaulixChooser(CHaulix* game, int rows)
    : m_pGame(game), m_pSets(new CmzList), m_pLevels(new CmzList), m_pPlay(new CmzButton),
      m_pEdit(new CmzButton), m_pNew(new CmzButton), m_pClose(new CmzButton), m_nShownSet(-1)
{
    SetRect(0, 0, CHOOSER_WIDTH, CHOOSER_HEIGHT);
    Layout(rows);
    m_pLevels->m_bMarks = true;
    m_pPlay->SetCaptions("Play", "Play", "Play");
    m_pEdit->SetCaptions("Edit", "Edit", "Edit");
    m_pNew->SetCaptions("New", "New", "New");
    m_pClose->SetCaptions("Close", "Close", "Close");
    AddChild(m_pSets);
    AddChild(m_pLevels);
    AddChild(m_pPlay);
    AddChild(m_pEdit);
    AddChild(m_pNew);
    AddChild(m_pClose);

    m_pSets->m_OnSelect = [this](int set) { ShowSet(set); };
    m_pSets->m_OnActivate = [this](int) { SetFocus(m_pLevels); };
    m_pLevels->m_OnActivate = [this](int row) { PlayRow(row); };
    m_pPlay->m_OnClick = [this]() { PlaySelected(); };
    m_pEdit->m_OnClick = [this]() { EditSelected(); };
    m_pNew->m_OnClick = [this]() { NewLevel(); };
    m_pClose->m_OnClick = [this]() { m_pGame->CloseChooser(); };

    const CLevelCatalogue& levels = m_pGame->Levels();
    if (levels.Manager()) {
        m_pSets->SetRows(MakeSetRows(levels, m_pSets->GetTextColumns()));
        const int set = levels.CurrentSet();
        m_pSets->ScrollTo(set - m_pSets->GetVisibleRows() / 2);
        m_pSets->Select(set);
        ShowSet(set);
    }
    SetFocus(m_pLevels);
}

void CHaulixChooser::RefreshSetRows()
{
    std::vector<CmzListRow> rows = MakeSetRows(m_pGame->Levels(), m_pSets->GetTextColumns());
    for (size_t i = 0; i < rows.size() && i < m_pSets->m_Rows.size(); ++i)
        if (static_cast<int>(i) != m_nShownSet)  // its row counts what its list shows
            m_pSets->m_Rows[i].m_Text = rows[i].m_Text;
}

bool CHaulixChooser::DispatchEvent(SDL_Event* event, int modifiers)
{
    if (!m_pGame->IsChooserOpen())
        return false;
    return CmzMenu::DispatchEvent(event, modifiers);
}

bool CHaulixChooser::OnEvent(SDL_Event* event, int modifiers)
{
    if (!event || event->type != SDL_KEYDOWN)
        return false;
    switch (event->key.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_l: m_pGame->CloseChooser(); return true;
    case SDLK_TAB:
        // Ctrl+Tab stays the desktop's.
        if (modifiers & KMOD_CTRL)
            return false;
        SetFocus(m_pFocus == m_pSets ? m_pLevels : m_pSets);
        return true;
    case SDLK_e: EditSelected(); return true;
    case SDLK_n: NewLevel(); return true;
    case SDLK_LEFT: SetFocus(m_pSets); return true;
    case SDLK_RIGHT: SetFocus(m_pLevels); return true;
    default: return false;
    }
}

void CHaulixChooser::OnDraw(SDL_Surface* surface, int x, int y)
{
    FillBox(surface, x, y, m_nWidth, m_nHeight, SDL_MapRGB(surface->format, 30, 30, 44));
    const int cell = 8;
    Text(surface, x + m_pSets->m_nX, y + GAP, CutText("Sets", m_pSets->m_nWidth / cell));
    Text(surface, x + m_pLevels->m_nX, y + GAP,
         CutText("Levels of " + m_SetName, m_pLevels->m_nWidth / cell));
    const int hintColumns = (m_pNew->m_nX - GAP - GAP) / cell;
    for (int line = 0; line < 2; ++line)
        Text(surface, x + GAP, y + m_pPlay->m_nY - 2 + line * 14,
             CutText(HINTS[line], hintColumns));
}

void CHaulixChooser::ShowSet(int set)
{
    const CLevelCatalogue& levels = m_pGame->Levels();
    if (!levels.Manager() || set < 0 || set >= static_cast<int>(levels.Manager()->m_Sets.size()))
        return;
    const CLevelSetInfo& info = levels.Manager()->m_Sets[set];
    const bool current = set == levels.CurrentSet() && levels.List();
    std::unique_ptr<CLevelList> read;
    std::vector<LeftOutLevel> readLeftOut;
    if (!current)
        read.reset(levels.ReadSet(set, &readLeftOut));
    const CLevelList* list = current ? levels.List() : read.get();
    const std::vector<LeftOutLevel>& leftOut = current ? levels.LeftOut() : readLeftOut;
    const int count = list ? static_cast<int>(list->m_Levels.size()) : 0;

    const std::unordered_map<int, int> best = ReadBestMoves(levels.GetSetRecordKey(set));
    // The progress store's bests where there is one; the set's old record otherwise.
    std::vector<CLevelSummary> stored;
    const bool useStore = list && m_pGame->LevelSummaries(set, *list, &stored);
    std::vector<std::string> bests(static_cast<size_t>(count));
    std::vector<bool> solvedLevels(static_cast<size_t>(count));
    size_t bestWidth = 0;
    int solved = 0, firstUnsolved = -1;
    for (int i = 0; i < count; ++i) {
        const auto found = best.find(CLevelCatalogue::GetSetRecordLevel(set, *list, i));
        const bool isSolved = useStore ? stored[i].m_bSolved : found != best.end();
        if (!isSolved) {
            if (firstUnsolved < 0)
                firstUnsolved = i;
            continue;
        }
        ++solved;
        solvedLevels[i] = true;
        bests[i] = useStore ? BestText(stored[i].m_nBestMoves, stored[i].m_nBestPushes)
                            : BestText(found->second, -1);
        bestWidth = std::max(bestWidth, bests[i].size());
    }

    // The levels in file order, numbered as the file counts them, with those the game cannot play
    // among them, greyed, with why.
    char number[16];
    const int numberWidth =
        snprintf(number, sizeof number, "%d", count + static_cast<int>(leftOut.size()));
    const int columns = m_pLevels->GetTextColumns();
    std::vector<CmzListRow> rows;
    m_RowLevels.clear();
    size_t nextLeftOut = 0;
    for (int i = 0; i <= count; ++i) {
        const int ordinal = i < count ? list->m_Levels[i]->m_nOrdinal : INT_MAX;
        for (; nextLeftOut < leftOut.size() && leftOut[nextLeftOut].m_nOrdinal < ordinal;
             ++nextLeftOut) {
            const LeftOutLevel& left = leftOut[nextLeftOut];
            snprintf(number, sizeof number, "%*d ", numberWidth, left.m_nOrdinal + 1);
            CmzListRow row = {FitChooserRow(number, left.m_Title, "  " + left.m_Why, columns), -1};
            row.m_bGreyed = true;
            rows.push_back(row);
            m_RowLevels.push_back(-1);
        }
        if (i == count)
            break;
        snprintf(number, sizeof number, "%*d ", numberWidth, ordinal + 1);
        std::string& tail = bests[i];
        tail.insert(0, bestWidth - tail.size(), ' ');
        rows.push_back({FitChooserRow(number, list->m_Levels[i]->m_Title, tail, columns),
                        solvedLevels[i] ? 1 : 0});
        m_RowLevels.push_back(i);
    }
    m_pLevels->SetRows(std::move(rows));
    m_nShownSet = set;
    m_SetName = info.m_Name;
    if (set < static_cast<int>(m_pSets->m_Rows.size()) && list)
        m_pSets->m_Rows[set].m_Text = SetRowText(info, solved, count, m_pSets->GetTextColumns());

    const int chosen = current && m_pGame->GetLevel() >= 0 ? m_pGame->GetLevel()
                       : firstUnsolved >= 0              ? firstUnsolved
                                                         : 0;
    const int row = static_cast<int>(
        std::find(m_RowLevels.begin(), m_RowLevels.end(), chosen) - m_RowLevels.begin());
    m_pLevels->ScrollTo(row - m_pLevels->GetVisibleRows() / 2);
    m_pLevels->Select(row);
}

void CHaulixChooser::PlayRow(int row)
{
    if (row >= 0 && row < static_cast<int>(m_RowLevels.size()) && m_RowLevels[row] >= 0)
        m_pGame->PlayChosenLevel(m_nShownSet, m_RowLevels[row]);
}

void CHaulixChooser::PlaySelected() { PlayRow(m_pLevels->m_nSelected); }

void CHaulixChooser::NewLevel()
{
    m_pGame->NewLevelInEditor();
    m_pGame->CloseChooser();
}

void CHaulixChooser::EditSelected()
{
    const int row = m_pLevels->m_nSelected;
    if (row < 0 || row >= static_cast<int>(m_RowLevels.size()) || m_RowLevels[row] < 0)
        return;
    m_pGame->EditLevel(m_nShownSet, m_RowLevels[row]);
    m_pGame->CloseChooser();
}

// ---- CHaulix: opening, closing and playing from the chooser ----

// Centred over the board, clear of the side panel and the status bar where the item is large
// enough; the sets not counted since the start are counted first.
void CHaulix::OpenChooser()
{
    if (m_pChooser || !m_Levels.Manager() || m_Levels.Manager()->m_Sets.empty())
        return;
    SaveProgress();  // the game waits: a moment to save and fold the store's log
    m_Progress.Fold();
    m_Levels.CountLevelSets();
    CHaulixChooser* content = new CHaulixChooser(this);
    CmzWindow* window = new CmzWindow;
    window->SetName("Levels");
    window->AddChild(content);
    AddChild(window);
    m_pChooser = window;
    m_bChooserClosing = false;
    PlaceChooser();
}

// The lists give up rows until the window fits above the status bar (or, in an item too low even
// for the shortest lists, the item's top), and it is centred over the board's area, or at the
// item's left where it is wider than that area.
void CHaulix::PlaceChooser()
{
    if (!m_pChooser || m_pChooser->m_Children.empty())
        return;
    CHaulixChooser* content = static_cast<CHaulixChooser*>(m_pChooser->m_Children.front());
    const int border = m_pChooser->m_nHeight - content->m_nHeight;  // title bar and frame
    const int room = m_nHeight - STATUS_BAR_HEIGHT - border;
    int rows = CHOOSER_LIST_ROWS;
    while (rows > CHOOSER_MIN_LIST_ROWS && ChooserHeight(rows) > room)
        --rows;
    content->Layout(rows);
    const int width = m_pChooser->m_nWidth;
    const int height = content->m_nHeight + border;
    const int x = std::max(0, (m_nWidth - PANEL_WIDTH - width) / 2);
    const int y = std::max(0, (m_nHeight - STATUS_BAR_HEIGHT - height) / 2);
    m_pChooser->SetRect(x, y, width, height);
}

void CHaulix::CloseChooser()
{
    if (m_pChooser)
        m_bChooserClosing = true;
}

bool CHaulix::IsChooserOpen() const { return m_pChooser && !m_bChooserClosing; }

void CHaulix::PlayChosenLevel(int set, int index)
{
    if (!m_Levels.Manager())
        return;
    if ((set != m_Levels.CurrentSet() || !m_Levels.List()) && !OpenLevelSet(set))
        return;
    if (index >= 0 && index < GetLevelCount())
        StartLevel(index);
    CloseChooser();
}

bool CHaulix::UpdateLevelChoice()
{
    const bool held = g_pDesktop && (g_pDesktop->m_nMouseButtons & 1);
    if (m_pChooser && m_bChooserClosing) {
        m_Children.erase(std::remove(m_Children.begin(), m_Children.end(), m_pChooser),
                         m_Children.end());
        m_pChooser->DestroyTree();
        delete m_pChooser;
        m_pChooser = nullptr;
        m_bChooserClosing = false;
        m_bChooserRelease = held;
    }
    if (!held)
        m_bChooserRelease = false;
    // Sets counted in the background since the last frame show their counts at once.
    if (m_Levels.TakeCounts() && IsChooserOpen() && m_pChooser->GetChildCount() == 1)
        if (CHaulixChooser* chooser = dynamic_cast<CHaulixChooser*>(m_pChooser->GetChild(0)))
            chooser->RefreshSetRows();

    if (!IsLevelFinished()) {
        m_nSetSolvedCheck = -1;
    } else if (m_nSetSolvedCheck < 0) {
        std::vector<bool> solved;
        const bool all = GetSolvedLevels(&solved)
                             ? std::find(solved.begin(), solved.end(), false) == solved.end()
                             : m_Levels.IsSetSolved();
        m_nSetSolvedCheck = IsSolved() && all ? 1 : 0;
    }
    return m_pChooser || m_bChooserRelease;
}

bool CHaulix::IsSetSolvedNoteShown() const
{
    return m_nSetSolvedCheck == 1 && IsLevelFinished() && !m_bAdvanceLevel && m_Levels.Manager() &&
           m_Levels.CurrentSet() >= 0 &&
           m_Levels.CurrentSet() < static_cast<int>(m_Levels.Manager()->m_Sets.size());
}
