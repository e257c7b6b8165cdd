// CLevelCatalogue: the levels the game can play and what the player solved of them. It owns the
// catalogue of level sets (the shipped set, the other files of the data folder, the player's own
// folder and the files named on the command line), the level list of the set open, and reads and
// writes each set's completed-levels record in the settings store (text: core/Record.h). It never
// starts a level: the game does, from what the catalogue tells. No SDL here.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/Level.h"

// A level its file holds but the game cannot play: where it stands among the file's levels (from
// 0), its title and why it is left out.
struct LeftOutLevel {
    int m_nOrdinal;
    std::string m_Title;
    std::string m_Why;
};

// Why a reader left a level out, in words.
std::string LeftOutReason(ELevelDrop reason, int crates, int goals);

class CLevelCatalogue {
public:
    CLevelCatalogue() = default;
    ~CLevelCatalogue();  // Release()
    CLevelCatalogue(const CLevelCatalogue&) = delete;
    CLevelCatalogue& operator=(const CLevelCatalogue&) = delete;

    // Deletes the level list and the catalogue of sets.
    void Release();

    // Reads the shipped level file with the design's reader and makes it the level list; a file
    // that cannot be opened or yields no level leaves no list, and NoLevelsText says why.
    bool LoadLevels(const char* path);
    // Takes ownership of list and makes it the level list in place of the one held, which is
    // deleted; a null or empty list leaves none.
    void AdoptLevelList(CLevelList* list);
    // Takes ownership of manager as the catalogue of sets, in place of the one held.
    void AdoptLevelManager(CLevelManager* manager);

    // Makes the catalogue: the shipped set (the level list loaded, if any) as set SHIPPED_SET,
    // then every other level file (the folders' files only listed; the named ones read now, each
    // that holds no level reported). The first named file that holds a level is opened.
    void AddLevelSets(const char* shippedFile, const char* shippedDesc,
                      const std::vector<std::string>& commandLineFiles);
    // Reads set's file (the shipped set with the design's reader, the others in either format) and
    // makes it the level list. False, with nothing changed, when the file holds no level now.
    bool OpenLevelSet(int set);
    // A level file the editor wrote: its set, added to the catalogue when no set reads that file
    // yet (by whatever name); -1 without a catalogue. Reads no file.
    int NoteSavedFile(const std::string& path);
    // Reads set's file for its title and level count; false when it holds no level. *why (may
    // be null) receives why it could not be read at all, "" when it could.
    bool CountLevelSet(int set, std::string* why);
    // Takes in the counts the background count has made so far (see StartCounting) and drops the
    // counted sets with no level but the shipped set and the one open (CurrentSet follows its
    // set); sets not counted yet stay, with a count of -1. Reads no file: it never holds a frame.
    void CountLevelSets();
    // The sets' files not counted yet are read for their titles and level counts on a thread of
    // their own, from now on, so that the chooser finds them counted without a frame waiting for
    // a file (a folder can hold thousands, some of them large). Started by AddLevelSets.
    void StartCounting();
    // Takes in the counts made so far; true when any came in since the last call (taken in here or
    // by CountLevelSets or FinishCounting). Sets already dropped or counted are left alone.
    bool TakeCounts();
    // Waits until the background count has read every file, then takes the counts in.
    void FinishCounting();
    bool IsCounting() const;

    const CLevelList* List() const { return m_pLevelList; }
    int GetLevelCount() const;  // 0 while no level list is loaded
    const CLevel* GetLevel(int index) const;  // null outside the list
    CLevelManager* Manager() const { return m_pLevelManager; }  // null before AddLevelSets
    int CurrentSet() const { return m_nLevelSet; }
    const std::string& NoLevelsText() const { return m_NoLevelsText; }
    const std::string& SetName() const;  // the current set's name; "" without a catalogue
    // The levels the current set's file holds but the game cannot play, in file order.
    const std::vector<LeftOutLevel>& LeftOut() const { return m_LeftOut; }
    // Level index's number as its file counts it (from 1: left-out levels keep their numbers),
    // and the number of levels the file holds, those left out included.
    int GetLevelNumber(int index) const;
    int GetFileLevelCount() const;
    // What went wrong with the files named on the command line; "" when nothing did.
    const std::string& StartProblem() const { return m_StartProblem; }

    // The record of the current set. Its levels are numbered by position in the list for the
    // shipped set, as they always were; another set's by position among the boards of its file,
    // so that a level left out shifts no other level's record.
    const char* GetRecordKey() const;
    int GetRecordLevel(int index) const;
    bool IsLevelCompleted(int index) const;
    int GetRecordedMoves(int index) const;  // -1 when not solved
    // Writes a solution of level index in moves into the record when it is the first or better
    // than best (the count shown at the level's start); the file is saved at once, so that a
    // solution outlives a crash. Returns the best count to show from now on. A record that the
    // settings store refuses (it would grow past what its file may hold) or a file that cannot be
    // written leaves RecordProblem saying so, with the reason; "" when all went well.
    int RecordCompletion(int index, int moves, int best);
    const std::string& RecordProblem() const { return m_RecordProblem; }
    // The first level that the record does not hold; the last one when it holds them all; -1
    // without levels.
    int GetFirstUnsolvedLevel() const;
    // The level after level once it is finished: the next in the list; after a solved last level
    // the first unsolved one (the first level when all are solved).
    int GetNextLevel(int level, bool solved) const;
    // Every level of the list is in the record.
    bool IsSetSolved() const;

    // Any set of the catalogue, for the chooser: its record key, its file read again quietly (a new
    // list owned by the caller; null when it cannot be read), and the record's number of a level.
    const char* GetSetRecordKey(int set) const;
    CLevelList* ReadSet(int set, std::vector<LeftOutLevel>* leftOut = nullptr) const;
    static int GetSetRecordLevel(int set, const CLevelList& list, int index);

private:
    struct CountState;  // shared with the counting thread
    void StopCounting();

    std::shared_ptr<CountState> m_pCount;  // null while no count was started
    bool m_bNewCounts = false;             // counts taken in since TakeCounts last said so
    CLevelList* m_pLevelList = nullptr;        // owned; null while no level file is loaded
    std::string m_NoLevelsText = "No levels";  // while m_pLevelList is null: the line that says why
    CLevelManager* m_pLevelManager = nullptr;  // owned; null until AddLevelSets
    int m_nLevelSet = 0;                       // the current set's index in m_pLevelManager
    std::string m_RecordProblem;               // what the last RecordCompletion could not do
    std::vector<LeftOutLevel> m_LeftOut;       // of the level list's file
    std::string m_StartProblem;
};
