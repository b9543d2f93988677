#pragma once
// CQuestMini: the quest tracker at the right edge of the screen. It lists up to five tracked
// active quests with a state icon, opens a quest's objective rows on a click, folds away with its
// small button, and keeps the game state's quest target areas (m_MapMarks2) and monsters
// (m_TrackedQuestMonsters) for the map board and the world's name tags. The quest journal owns
// it and hands it every frame's input and drawing.

#include <cstdint>
#include <functional>
#include <vector>

#include "app/render/sprite_image.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window.h"

struct QUEST_DATA;
struct QUEST_INFO;

// One entry of the current zone's spawn table: its area (centre x, z first) and its monsters.
struct QuestSpawnEntry {
    int32_t area[4] = {};
    std::vector<uint32_t> monsters;
};

// Where the tracker finds the zone's spawn table (null or unset: the zone has none).
using QuestSpawnTableSource = std::function<const std::vector<QuestSpawnEntry>*()>;
QuestSpawnTableSource& QuestSpawnTable();

// The zone's spawn table is its area data: each area with its centre and half widths, and the
// monsters its id list names. Makes `table` equal to the data's areas; false when it already was.
class CWorldAreaData;
bool SyncQuestSpawnTable(const CWorldAreaData& data, std::vector<QuestSpawnEntry>& table);

// Ready to hand in: completable and, for a quest with an extra value above 0, its objectives
// still hold now (kind 1 the three items held, kind 2 both kill counters reached).
bool IsQuestReady(const QUEST_DATA& record, const QUEST_INFO& quest);

// The item a monster's quest-drop code names: (type, type id); type 0 for codes of 4000 and up.
struct QuestDropItem {
    uint8_t type = 0;
    uint8_t typeId = 0;
};
QuestDropItem QuestDropItemOf(uint16_t code);

class CQuestMini : public CWindow, public CUI_Version_Manage, public CBoolSet {
public:
    static constexpr uint32_t kListOpen = 1;
    static constexpr int32_t kMaxTracked = 5;
    static constexpr int32_t kRowStep = 20;
    static constexpr int32_t kListTop = 56;
    static constexpr int32_t kListLeft = 22;
    static constexpr int32_t kListWidth = 200;
    static constexpr int32_t kRowHitHeight = 19;

    // `clearJournalSelection`: called when no active quest is left expanded.
    explicit CQuestMini(std::function<void()> clearJournalSelection = {});
    ~CQuestMini() override;

    int Update() override;
    void Draw() override;

    // Opens the list and makes the buttons and icons (the journal's first quest pick).
    void Reset();
    // Toggles the current quest's details and re-checks every active quest's completion.
    void Refresh();
    void CreateButtons();
    void LoadIcons();
    // Opens the quest's details; closes them only when the mouse is over the tracker.
    void ToggleQuestExpanded(uint16_t questId);
    // The target areas and monsters of up to five definitions, from the zone's spawn table.
    static void RebuildTargetAreas(const std::vector<const QUEST_INFO*>& quests);

    uint32_t m_Flags = 0;
    uint16_t m_CurrentQuest = 0;
    int32_t m_nTracked = 0;
    int32_t m_nRows = 0;

private:
    // Counts the tracked quests and their rows; the definitions whose areas are kept.
    void Count();
    int32_t ObjectiveRows(const QUEST_DATA& record, const QUEST_INFO& quest) const;
    void DrawObjectives(const QUEST_DATA& record, const QUEST_INFO& quest, int32_t& row);

    std::function<void()> m_ClearJournalSelection;
    CButton m_FoldButtons[2];
    CSpriteImage m_ReadyIcon;
    CSpriteImage m_ProgressIcon;
};
