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
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace {

const int GAP = 8;
const int HEADING_HEIGHT = 18;
const int SET_LIST_WIDTH = 208;
const int LIST_ROWS = 26;
const int BUTTON_WIDTH = 80;
const int BUTTON_HEIGHT = 24;
const int STATUS_BAR = 24;  // the status bar's height with the bold font, and a pixel to spare
const char* const HINTS[] = {"Enter, or click twice: play", "Tab: sets/levels  L, Esc: close"};

CmzFont* BoldFont() { return g_pDesktop ? g_pDesktop->m_pBoldFont : nullptr; }

void Text(SDL_Surface* surface, int x, int y, const std::string& text)
{
    if (CmzFont* font = BoldFont())
        font->DrawText(surface, x, y, text.c_str());
}

const char* SetRecordKey(const CLevelManager& manager, int set)
{
    if (set == 0 || manager.m_Sets[set].m_RecordKey.empty())
        return DEFAULT_RECORD_KEY;
    return manager.m_Sets[set].m_RecordKey.c_str();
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

// The shipped set's record numbers its levels by position in the list, every other set's by
// position among the boards of its file (CHaulix::GetRecordLevel).
int RecordNumber(int set, const CLevelList& list, int index)
{
    return set == 0 ? index : list.m_Levels[index]->m_nOrdinal;
}

std::string SetRowText(const CLevelSetInfo& info, int solved, int count, int columns)
{
    char counts[32];
    snprintf(counts, sizeof counts, " %d/%d", solved, count);
    return FitChooserRow("", info.m_Name, counts, columns);
}

// Every set's row; the number solved is the count of distinct levels in its record, at most its
// number of levels (exact for the sets whose levels are listed, see ShowSet).
std::vector<CmzListRow> MakeSetRows(const CLevelManager& manager, int columns)
{
    std::vector<CmzListRow> rows;
    for (size_t set = 0; set < manager.m_Sets.size(); ++set) {
        const CLevelSetInfo& info = manager.m_Sets[set];
        const int count = info.m_nLevelCount;
        const int solved = static_cast<int>(
            std::min<size_t>(ReadBestMoves(SetRecordKey(manager, static_cast<int>(set))).size(),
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

CHaulixChooser::CHaulixChooser(CHaulix* game)
    : m_pGame(game), m_pSets(new CmzList), m_pLevels(new CmzList), m_pPlay(new CmzButton),
      m_pClose(new CmzButton), m_nShownSet(-1)
{
    SetRect(0, 0, CHOOSER_WIDTH, CHOOSER_HEIGHT);
    const int listTop = GAP + HEADING_HEIGHT;
    const int listHeight = LIST_ROWS * LIST_ROW_HEIGHT;
    const int levelsX = GAP + SET_LIST_WIDTH + GAP;
    const int levelsWidth = CHOOSER_WIDTH - levelsX - GAP;
    m_pSets->SetRect(GAP, listTop, SET_LIST_WIDTH, listHeight);
    m_pLevels->SetRect(levelsX, listTop, levelsWidth, listHeight);
    m_pLevels->m_bMarks = true;
    const int buttonY = listTop + listHeight + GAP + 2;
    m_pClose->SetRect(CHOOSER_WIDTH - GAP - BUTTON_WIDTH, buttonY, BUTTON_WIDTH, BUTTON_HEIGHT);
    m_pPlay->SetRect(CHOOSER_WIDTH - 2 * (GAP + BUTTON_WIDTH), buttonY, BUTTON_WIDTH,
                     BUTTON_HEIGHT);
    m_pPlay->SetCaptions("Play", "Play", "Play");
    m_pClose->SetCaptions("Close", "Close", "Close");
    AddChild(m_pSets);
    AddChild(m_pLevels);
    AddChild(m_pPlay);
    AddChild(m_pClose);

    m_pSets->m_OnSelect = [this](int set) { ShowSet(set); };
    m_pSets->m_OnActivate = [this](int) { SetFocus(m_pLevels); };
    m_pLevels->m_OnActivate = [this](int level) { m_pGame->PlayChosenLevel(m_nShownSet, level); };
    m_pPlay->m_OnClick = [this]() { PlaySelected(); };
    m_pClose->m_OnClick = [this]() { m_pGame->CloseChooser(); };

    if (m_pGame->m_pLevelManager) {
        const CLevelManager& manager = *m_pGame->m_pLevelManager;
        m_pSets->SetRows(MakeSetRows(manager, m_pSets->GetTextColumns()));
        const int set = m_pGame->m_nLevelSet;
        m_pSets->ScrollTo(set - m_pSets->GetVisibleRows() / 2);
        m_pSets->Select(set);
        ShowSet(set);
    }
    SetFocus(m_pLevels);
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
    const int hintColumns = (m_pPlay->m_nX - GAP - GAP) / cell;
    for (int line = 0; line < 2; ++line)
        Text(surface, x + GAP, y + m_pPlay->m_nY - 2 + line * 14,
             CutText(HINTS[line], hintColumns));
}

void CHaulixChooser::ShowSet(int set)
{
    if (!m_pGame->m_pLevelManager || set < 0 ||
        set >= static_cast<int>(m_pGame->m_pLevelManager->m_Sets.size()))
        return;
    const CLevelManager& manager = *m_pGame->m_pLevelManager;
    const CLevelSetInfo& info = manager.m_Sets[set];
    const bool current = set == m_pGame->m_nLevelSet && m_pGame->m_pLevelList;
    std::unique_ptr<CLevelList> read;
    if (!current)
        read.reset(set == 0 ? ReadLevelFile(info.m_LevelFile.c_str(), nullptr)
                            : ReadAnyLevelFile(info.m_LevelFile.c_str(), nullptr, nullptr));
    const CLevelList* list = current ? m_pGame->m_pLevelList : read.get();
    const int count = list ? static_cast<int>(list->m_Levels.size()) : 0;

    const std::unordered_map<int, int> best = ReadBestMoves(SetRecordKey(manager, set));
    std::vector<std::string> bests(static_cast<size_t>(count));
    size_t bestWidth = 0;
    int solved = 0, firstUnsolved = -1;
    for (int i = 0; i < count; ++i) {
        const auto found = best.find(RecordNumber(set, *list, i));
        if (found == best.end()) {
            if (firstUnsolved < 0)
                firstUnsolved = i;
            continue;
        }
        ++solved;
        char text[32];
        snprintf(text, sizeof text, " %d move%s", found->second, found->second == 1 ? "" : "s");
        bests[i] = text;
        bestWidth = std::max(bestWidth, bests[i].size());
    }

    char number[16];
    const int numberWidth = snprintf(number, sizeof number, "%d", count);
    const int columns = m_pLevels->GetTextColumns();
    std::vector<CmzListRow> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        snprintf(number, sizeof number, "%*d ", numberWidth, i + 1);
        std::string& tail = bests[i];
        tail.insert(0, bestWidth - tail.size(), ' ');
        rows[i].m_Text = FitChooserRow(number, list->m_Levels[i]->m_Title, tail, columns);
        rows[i].m_nMark = best.count(RecordNumber(set, *list, i)) ? 1 : 0;
    }
    m_pLevels->SetRows(std::move(rows));
    m_nShownSet = set;
    m_SetName = info.m_Name;
    if (set < static_cast<int>(m_pSets->m_Rows.size()) && list)
        m_pSets->m_Rows[set].m_Text = SetRowText(info, solved, count, m_pSets->GetTextColumns());

    const int chosen = current && m_pGame->m_nLevel >= 0 ? m_pGame->m_nLevel
                       : firstUnsolved >= 0              ? firstUnsolved
                                                         : 0;
    m_pLevels->ScrollTo(chosen - m_pLevels->GetVisibleRows() / 2);
    m_pLevels->Select(chosen);
}

void CHaulixChooser::PlaySelected()
{
    if (m_pLevels->m_nSelected >= 0)
        m_pGame->PlayChosenLevel(m_nShownSet, m_pLevels->m_nSelected);
}

// ---- CHaulix: opening, closing and playing from the chooser ----

// Centred over the board, clear of the side panel and the status bar where the item is large
// enough; the sets not counted since the start are counted first.
void CHaulix::OpenChooser()
{
    if (m_pChooser || !m_pLevelManager || m_pLevelManager->m_Sets.empty())
        return;
    CountLevelSets();
    CHaulixChooser* content = new CHaulixChooser(this);
    const int windowHeight = CHOOSER_HEIGHT + 20;
    const int x = std::max(1, (m_nWidth - PANEL_WIDTH - CHOOSER_WIDTH) / 2);
    const int y = std::max(0, (m_nHeight - STATUS_BAR - windowHeight) / 2) + 19;
    content->SetRect(x, y, CHOOSER_WIDTH, CHOOSER_HEIGHT);
    CmzWindow* window = new CmzWindow;
    window->SetName("Levels");
    window->AddChild(content);
    AddChild(window);
    m_pChooser = window;
    m_bChooserClosing = false;
}

void CHaulix::CloseChooser()
{
    if (m_pChooser)
        m_bChooserClosing = true;
}

bool CHaulix::IsChooserOpen() const { return m_pChooser && !m_bChooserClosing; }

void CHaulix::PlayChosenLevel(int set, int index)
{
    if (!m_pLevelManager)
        return;
    if ((set != m_nLevelSet || !m_pLevelList) && !OpenLevelSet(set))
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

    if (!m_bLevelFinished) {
        m_nSetSolvedCheck = -1;
    } else if (m_nSetSolvedCheck < 0) {
        bool all = IsSolved() && GetLevelCount() > 0;
        const std::unordered_map<int, int> best = ReadBestMoves(GetRecordKey());
        for (int n = 0; all && n < GetLevelCount(); ++n)
            all = best.count(GetRecordLevel(n)) > 0;
        m_nSetSolvedCheck = all ? 1 : 0;
    }
    return m_pChooser || m_bChooserRelease;
}

int CHaulix::GetNextLevel()
{
    const int count = GetLevelCount();
    if (count <= 0)
        return 0;
    if (m_nLevel + 1 < count || !IsSolved())
        return (m_nLevel + 1) % count;
    const std::unordered_map<int, int> best = ReadBestMoves(GetRecordKey());
    for (int n = 0; n < count; ++n)
        if (!best.count(GetRecordLevel(n)))
            return n;
    return 0;
}

void CHaulix::DrawLevelChoiceNotes(SDL_Surface* surface, int x, int y)
{
    if (m_nSetSolvedCheck != 1 || !m_bLevelFinished || m_bAdvanceLevel || !m_pLevelManager ||
        m_nLevelSet < 0 || m_nLevelSet >= static_cast<int>(m_pLevelManager->m_Sets.size()))
        return;
    CmzFont* font = BoldFont();
    const int fh = font ? font->GetHeight() : 13;
    const int cell = 8;
    const int columns = (m_nWidth - PANEL_WIDTH - 2 * cell) / cell;
    char head[48];
    snprintf(head, sizeof head, "All %d levels of ", GetLevelCount());
    const std::string tail = " solved";
    const std::string& name = m_pLevelManager->m_Sets[m_nLevelSet].m_Name;
    const std::string shown =
        head + CutText(name, columns - static_cast<int>(strlen(head) + tail.size())) + tail;
    const int width = cell * static_cast<int>(shown.size());
    Text(surface, x + (m_nWidth - PANEL_WIDTH) / 2 - width / 2, y + m_nHeight - 2 * fh - 30, shown);
}
