#pragma once
// CUI_InfiniteCompContainer: the scripted window ("InfiniteDungen_Container") that holds the
// client side of the infinite dungeon. It keeps the gate groups the server lists, opens the entry
// dialog at a gate NPC (ticket check, reward tooltips, the enter request), and runs each floor:
// banner, stage tracker with clock and goal lines, the per-frame goal check, the cleared and
// failed banners with their two reports, the sweep of the remaining monsters, the revive that
// waits for the failure banner, the reward choice and leaving. While the player is inside, other
// windows ask it about restricted items, the special monsters and the inside flag.
//
// infinite_dungeon_container.cpp: binding, groups, the entry dialog and its tooltips, drawing.
// infinite_dungeon_run.cpp: the floor run, the rewards and the end of the run.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "state/infinite_dungeon_window.h"
#include "ui/framework/view/ui_view_container.h"
#include "ui/item/inventory_links.h"

class CUI_Button;
class CUI_ListBox;
class CUI_TextView;
class CUI_View;
class InfiniteNotCompConfirmOkListener;

// One gate and its entries, in memory: entry count, gate NPC type and type id, then the arrays
// as the server lays them out. Only the first entry-count elements of each array are filled.
struct INFINITE_GROUP_DATA {
    static constexpr int kEntries = 7;
    uint8_t entryCount = 0;
    uint8_t npcType = 0;
    uint16_t npcTypeId = 0;
    std::array<uint8_t, kEntries> ticketType{};
    std::array<uint8_t, kEntries> ticketTypeId{};
    std::array<uint16_t, kEntries> firstFloor{};
    std::array<uint16_t, kEntries> lastFloor{};
    std::array<uint8_t, kEntries> rewardKind{};
    std::array<uint8_t, kEntries> rewardItemType{};
    std::array<uint16_t, kEntries> rewardValue{};
};

// The size of one group as the server sends it.
inline constexpr uint32_t kInfiniteGroupWireBytes = 74;

class CUI_InfiniteCompContainer : public CUI_ViewContainer,
                                  public IInfiniteDungeonItems,
                                  public IInfiniteDungeonWindow {
public:
    static constexpr int kGroupCapacity = 5;
    static constexpr int kSpecialMonsters = 15;
    static constexpr uint8_t kNone = 255;

    // Goal kinds.
    static constexpr uint8_t kGoalKills = 0;
    static constexpr uint8_t kGoalMonster = 1;
    static constexpr uint8_t kGoalItem = 2;
    static constexpr uint8_t kGoalTimeLimit = 3;

    CUI_InfiniteCompContainer();
    // Frees the tooltip panels and gives up its share of the confirmation listener (the shared
    // message box may still hold it).
    ~CUI_InfiniteCompContainer() override;

    CUI_View* BindViews() override;
    // Hides every entry tooltip.
    void OnHide() override;
    // The floor run of this frame, then the window's own input and the tooltips' (floor run in
    // infinite_dungeon_run.cpp).
    uint8_t ProcessInput(uint8_t reset) override;
    // The window, then every shown tooltip panel.
    uint8_t Draw(CUI_Renderer* renderer) override;

    // ---- Groups and the entry dialog ----
    // A full reset also ends the run (floors 0, outside the dungeon).
    void ResetState(bool full);
    void CloseDialogs();
    // The answer to the group list: `count` records of 74 bytes as the server lays them out.
    void SetGroups(uint16_t listValue, uint16_t count, const uint8_t* records) override;
    void ShowWindow() override { SetVisible(1); }
    // The group whose gate NPC has that type and type id; -1 for none.
    int32_t FindGateGroup(uint8_t npcType, uint16_t npcTypeId) const;
    void OpenEnterDialog(int32_t group, uint32_t gateNpcId);
    void OnEnterAnswer(uint8_t result, uint8_t group, uint8_t entry) override;
    void OnEntered() override;
    // The row listener's work: the tooltip of the row shown or hidden, the entry selected.
    void ShowEntryTooltip(CUI_View* row, bool shown);
    void SelectEntry(int32_t rowId);
    // The enter button: the dialogs close and the enter request goes out.
    void SendEnterRequest();
    // Hides the enter, confirmation and reward-choice panels.
    void CancelDialogs();

    // ---- The floor run (infinite_dungeon_run.cpp) ----
    void OnStageStatus(uint8_t code, uint8_t goalCount, const uint8_t* kinds,
                       const uint32_t* paramA, const uint32_t* paramB, const uint32_t* paramC,
                       const uint32_t* progress, uint32_t startElapsed) override;
    void UpdateGoalProgress(uint8_t kind, uint8_t index, uint32_t value) override;
    void OnFloorResult(uint16_t floor, uint8_t rewardKind, uint8_t rewardItemType,
                       uint16_t rewardValue, uint32_t killPoints, uint8_t dialogKind) override;
    void OnRewardAnswer(uint8_t result, uint8_t detail, uint16_t amount) override;
    void OnFinished(uint8_t code) override;
    // outline: kind, red, green, blue; ids: the 15 monster ids.
    void SetSpecialMonsters(float scale, const uint16_t* outline, const uint16_t* ids) override;
    // A revive chosen in the death view while inside: sent after the failure banner.
    virtual void SetPendingRevive(int32_t kind);
    bool IsInfiniteDungeonRestrictedItem(uint8_t type, uint8_t typeId) const override;
    bool IsInDungeon() const override { return m_Inside == 1; }
    // The reward list's selection, the accept button, the decline button and the message box's
    // OK after declining.
    void OnRewardRowChanged(int32_t row);
    void AcceptReward();
    void DeclineReward(int32_t variant);
    void ConfirmDecline();
    // The leave button of the leave confirmation.
    void LeaveDungeon();

    // ---- What other windows read ----
    // 1 while the player is inside the dungeon.
    uint8_t InsideFlag() const override { return m_Inside; }
    // Whether the monster is drawn specially (inside, and one of the listed ids).
    bool IsSpecialMonster(int32_t monsterId) const override;
    float SpecialMonsterScale() const override { return m_SpecialScale; }
    int16_t OutlineKind() const override { return m_Outline[0]; }
    // red << 16 | green << 8 | blue, green and blue taken as bytes.
    uint32_t OutlineColor() const override;
    uint8_t GoalKind(int index) const override {
        return index >= 0 && index < kGoalCount ? m_GoalKind[index] : 0;
    }

    // ---- State, for the tests and the tools ----
    uint16_t GroupCount() const { return m_GroupCount; }
    const INFINITE_GROUP_DATA& Group(int index) const { return m_Groups[index]; }
    uint8_t SelectedGroup() const { return m_SelectedGroup; }
    uint8_t SelectedEntry() const { return m_SelectedEntry; }
    uint32_t GateNpcId() const { return m_GateNpcId; }
    uint16_t CurrentFloor() const { return m_CurrentFloor; }
    uint16_t FirstFloor() const { return m_FirstFloor; }
    uint16_t LastFloor() const { return m_LastFloor; }
    uint32_t Elapsed() const { return m_Elapsed; }
    uint8_t Running() const { return m_Running; }
    uint8_t Cleared() const { return m_Cleared; }
    uint8_t Failed() const { return m_Failed; }
    uint8_t EndPending() const { return m_EndPending; }
    int32_t PendingRevive() const { return m_PendingRevive; }
    uint8_t GoalCountValue() const { return m_GoalCount; }
    uint8_t GoalComplete(int index) const { return m_GoalComplete[index]; }
    uint32_t GoalProgress(int index) const { return m_GoalProgress[index]; }
    int32_t SelectedRewardRow() const { return m_SelectedRewardRow; }
    int32_t LeaveVariant() const { return m_LeaveVariant; }
    uint32_t KillPoints() const { return m_KillPoints; }
    const std::map<int32_t, std::unique_ptr<CUI_View>>& Tooltips() const { return m_Tooltips; }
    InfiniteNotCompConfirmOkListener* ConfirmListener() const { return m_pConfirmListener; }

private:
    void BindNamedViews();
    void AttachListeners();
    void BuildEntryRow(int32_t group, int32_t entry);
    void BuildEntryTooltip(int32_t group, int32_t entry);
    void PlaceEntryTooltip(CUI_View* panel, const CUI_View* row);

    // infinite_dungeon_run.cpp
    void HideAllPanels();
    void StartFloor();
    void BuildStageTracker();
    // The goal's line; false when its monster or item is missing from the tables.
    bool GoalText(int index, std::string& text) const;
    void RefreshGoals();
    void RunFrame();
    void EvaluateGoals();
    void ReportResults(bool playerDown);
    void EndBetweenFloors();
    void SweepMonsters();
    void ShowClock();
    void FillItemRewardList();
    void FillAmountRewardList(uint16_t amount);
    void ShowLeaveConfirm();
    void ShowRewardChoice(int32_t variant);
    void SendRewardRequest(int32_t variant, int32_t row);
    uint8_t FailReason() const;

    std::array<INFINITE_GROUP_DATA, kGroupCapacity> m_Groups{};
    uint16_t m_GroupCount = 0;
    uint8_t m_SelectedGroup = kNone;
    uint32_t m_GateNpcId = 0;
    uint16_t m_ListValue = 0;
    uint8_t m_RewardKind = 0;
    uint8_t m_RewardItemType = 0;
    uint16_t m_RewardValue = 0;
    uint8_t m_SelectedEntry = kNone;
    int32_t m_SelectedRewardRow = -1;
    int32_t m_LeaveVariant = -1;
    float m_SpecialScale = 1.0f;
    std::array<uint16_t, kSpecialMonsters> m_SpecialIds{};
    uint8_t m_Inside = 0;
    std::array<uint8_t, kGoalCount> m_GoalComplete{};
    uint8_t m_HasTimeLimit = 0;
    uint16_t m_CurrentFloor = 0;
    uint16_t m_FirstFloor = 0;
    uint16_t m_LastFloor = 0;
    uint32_t m_KillPoints = 0;
    uint32_t m_Elapsed = 0;
    uint32_t m_LastTick = 0;
    uint8_t m_Running = 0;
    uint8_t m_GoalCount = 0;
    std::array<uint8_t, kGoalCount> m_GoalKind{};
    std::array<uint32_t, kGoalCount> m_GoalProgress{};
    std::array<uint32_t, kGoalCount> m_GoalA{};
    std::array<uint32_t, kGoalCount> m_GoalB{};
    std::array<uint32_t, kGoalCount> m_GoalC{};
    uint32_t m_StartElapsed = 0;
    uint8_t m_EndPending = 0;
    uint8_t m_Cleared = 0;
    uint8_t m_Failed = 0;
    uint8_t m_ResultNew = 0;
    uint8_t m_Swept = 0;
    uint32_t m_ResultTime = 0;
    uint32_t m_BannerStart = 0;
    uint8_t m_LeaveRequested = 0;
    int32_t m_PendingRevive = -1;
    std::array<int16_t, 4> m_Outline{0, 0, 50, 0};  // kind, red, green, blue
    uint8_t m_BannerShown = 0;

    // The script's views; owned by the root view.
    CUI_View* m_pEnterBackground = nullptr;
    CUI_ListBox* m_pEnterList = nullptr;
    CUI_Button* m_pEnterOk = nullptr;
    CUI_Button* m_pEnterCancel = nullptr;
    CUI_View* m_pCompBackground = nullptr;
    CUI_ListBox* m_pCompList = nullptr;
    CUI_Button* m_pCompOk = nullptr;
    CUI_Button* m_pCompCancel = nullptr;
    CUI_View* m_pConfirmBackground = nullptr;
    CUI_TextView* m_pConfirmText = nullptr;
    CUI_Button* m_pConfirmCancel = nullptr;
    CUI_Button* m_pOutOk = nullptr;
    CUI_View* m_pClearBackground = nullptr;
    std::array<CUI_View*, 2> m_pClearStageNum{};
    std::array<CUI_View*, 4> m_pClearTime{};
    std::array<CUI_TextView*, kGoalCount> m_pGoalText{};
    CUI_View* m_pClearTextBackground = nullptr;
    CUI_TextView* m_pClearTextMain = nullptr;
    CUI_TextView* m_pClearTextInfo = nullptr;
    CUI_View* m_pStageStart = nullptr;
    std::array<CUI_View*, 2> m_pStartStageNum{};
    CUI_View* m_pClearSuccess = nullptr;
    CUI_View* m_pClearFailed = nullptr;
    CUI_View* m_pAllClear = nullptr;
    CUI_TextView* m_pAllClearText = nullptr;

    // One panel per entry row (group << 8 | entry), built on first need and kept.
    std::map<int32_t, std::unique_ptr<CUI_View>> m_Tooltips;
    InfiniteNotCompConfirmOkListener* m_pConfirmListener = nullptr;  // one counted reference
};
