// The floor run of the infinite dungeon's window: floor start, stage tracker, clock, goals, the
// cleared and failed banners with their reports, the sweep, rewards and the end of the run.

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/sound/sound_manager.h"
#include "net/requests/action_requests.h"
#include "net/requests/world_requests.h"
#include "platform/core/clock.h"
#include "platform/core/code_page.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "tables/text/safe_format.h"
#include "tables/text/system_message.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_icon.h"
#include "ui/framework/view/ui_list_box.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_text_view.h"
#include "ui/quest/infinite_dungeon_container.h"
#include "ui/quest/infinite_dungeon_container_views.h"
#include "ui/quest/infinite_dungeon_listeners.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"

namespace {

using infinite_dungeon::HideView;
using infinite_dungeon::kClockDigitBottom;
using infinite_dungeon::kFloorDigitBottom;
using infinite_dungeon::ShowDigit;
using infinite_dungeon::ShowView;

constexpr int32_t kChatDungeon = 5;
constexpr int32_t kMsgAllCleared = 10303;
constexpr int32_t kMsgLeaveDone = 10315;
constexpr int32_t kMsgKillGoal = 10316;
constexpr int32_t kMsgMonsterGoal = 10317;
constexpr int32_t kMsgItemGoal = 10318;
constexpr int32_t kMsgTimeLimit = 10319;
constexpr int32_t kMsgLoneTimeLimit = 10320;
constexpr int32_t kMsgLeaveConfirm = 10308;
constexpr int32_t kMsgDeclineConfirm = 10323;
constexpr int32_t kMsgRewardItemAndPoints = 10324;
constexpr int32_t kMsgRewardItem = 10325;
constexpr int32_t kMsgRewardPoints = 10326;
constexpr int32_t kMsgRewardAmount = 10339;
constexpr int32_t kMsgRewardTaken = 238;
constexpr int32_t kMsgAmountPaid = 10337;
constexpr uint32_t kBannerMs = 5000;
// The wait between a result banner and the sweep. On a running floor it is measured on m_Elapsed,
// between floors on plat::Milliseconds.
constexpr uint32_t kResultMs = 3000;
constexpr uint32_t kResultBoxMs = 5000;
// PlayerDown accepts either motionLock value; while one holds, goals are not evaluated and a
// cleared floor is not reported.
constexpr int32_t kDeadLife = 2;
constexpr int32_t kWaitingLife = 3;
// The shared message box that asks before leaving without the reward.
constexpr int32_t kConfirmBoxKind = 2;
constexpr int32_t kConfirmBoxButtons = 4;
// The clock has digit cells up to 9 only.
constexpr uint32_t kClockMaxMinutes = 99;
constexpr uint32_t kClockMaxSeconds = 59;
// A floor number has two digit views, so ShowNumber caps it: 120 is shown as 99.
constexpr uint32_t kFloorShownMax = 99;

// Reward rows.
constexpr UI_RECT kRewardRowArea{0.0f, 0.0f, 226.0f, 46.0f};
constexpr UI_RECT kRewardTextArea{49.0f, 11.0f, 180.0f, 16.0f};
constexpr int32_t kRewardIconX = 10, kRewardIconY = 9;

void ChatText(const std::string& text) {
    AddTextChatLine(plat::AnsiToUtf16(text), kChatDungeon, kChatDungeon);
}

void Chat(int32_t id) {
    AddSystemChatLine(id, kChatDungeon, kChatDungeon);
}

// Tens on the first view, units on the second.
void ShowNumber(CUI_View* tens, CUI_View* units, uint32_t value, float bottom) {
    value = std::min(value, kFloorShownMax);
    ShowDigit(tens, value / 10, bottom);
    ShowDigit(units, value % 10, bottom);
}

std::string TwoDigits(uint32_t value) {
    char text[16];
    // Pads to at least two digits and never cuts: 7 gives "07", 123 stays "123".
    std::snprintf(text, sizeof text, value >= 10 ? "%u" : "0%u", value);
    return text;
}

// "<label> mm : ss\n", or with hours "<label> h : mm : ss\n".
std::string TimeText(uint32_t limitMs) {
    // Parts of a second are dropped. 3,725,000 ms is 3725 s, so 1 hour, 2 minutes and 5 seconds,
    // written "01 : 02 : 05"; 90,000 ms has no hour part and gives "01 : 30".
    const uint32_t total = limitMs / 1000;
    const uint32_t hours = total / 3600;
    const uint32_t minutes = total % 3600 / 60;
    const uint32_t seconds = total % 60;
    const std::string label = GetMsg(kMsgTimeLimit);
    if (hours > 0) {
        return label + " " + TwoDigits(hours) + " : " + TwoDigits(minutes) + " : " +
               TwoDigits(seconds) + "\n";
    }
    return label + " " + TwoDigits(minutes) + " : " + TwoDigits(seconds) + "\n";
}

// Without an own character the player counts as not down, so the run goes on.
bool PlayerDown() {
    const CCharacter* own = g_WorldMgr.myCharacter;
    return own != nullptr && (own->motionLock == kDeadLife || own->motionLock == kWaitingLife);
}

void SetText(CUI_TextView* view, const std::string& text) {
    if (view != nullptr) {
        view->SetText(text.c_str());
    }
}

// Builds one row and hands it to the list. iconFrom is only read for its type and type id, so
// callers may pass a local icon; null gives a row without one.
void AddRewardRow(CUI_ListBox* list, const char* name, const std::string& text,
                  const CUI_ItemIcon* iconFrom) {
    auto* row = new CUI_View(kRewardRowArea, UI_UV{}, nullptr);
    row->m_bEmpty = 1;
    if (iconFrom != nullptr) {
        row->AddChild(new CUI_ItemIcon(kRewardIconX, kRewardIconY, iconFrom->m_byItemType,
                                       iconFrom->m_byItemTypeId, 0),
                      0);
    }
    row->AddChild(new CUI_TextView(kRewardTextArea, text.c_str(), UI_UV{}), 0);
    // The list takes the row over only when AddItem succeeds; otherwise it is still ours to free.
    if (!list->AddItem(row, name)) {
        delete row;
    }
}

void Relayout(CUI_ListBox* list) {
    list->UpdateLayout();
    list->UpdateRowVisibility();
}

}  // namespace

// Hides the panels but not the window itself, which is why callers that end a run also set its
// visibility. Views the script did not bind are null and are skipped by HideView.
void CUI_InfiniteCompContainer::HideAllPanels() {
    for (CUI_View* view :
         {m_pConfirmBackground, m_pEnterBackground, m_pCompBackground, m_pClearBackground,
          m_pClearTextBackground, m_pClearSuccess, m_pClearFailed, m_pAllClear, m_pStageStart}) {
        HideView(view);
    }
}

void CUI_InfiniteCompContainer::OnStageStatus(uint8_t code, uint8_t goalCount, const uint8_t* kinds,
                                              const uint32_t* paramA, const uint32_t* paramB,
                                              const uint32_t* paramC, const uint32_t* progress,
                                              uint32_t startElapsed) {
    switch (code) {
        case 0:
            Chat(10312);
            return;
        case 1:
            Chat(10309);
            CloseDialogs();
            return;
        case 2:
            Chat(10310);
            return;
        case 5:
            // A floor that is already cleared on arrival: the flags are set first, then the floor
            // starts as in code 3. RunFrame skips the goal check because of m_Cleared, and
            // ReportResults announces the result on its first pass.
            m_Cleared = 1;
            m_ResultNew = 1;
            [[fallthrough]];
        case 3: {
            // The container holds three goals; a larger count is cut to them.
            m_GoalCount = std::min<uint8_t>(goalCount, kGoalCount);
            // All slots are emptied before the new goals are copied in, so a floor with fewer
            // goals keeps nothing from the one before.
            m_GoalComplete = {};
            m_HasTimeLimit = 0;
            m_GoalKind = {};
            m_GoalA = {};
            m_GoalB = {};
            m_GoalC = {};
            m_GoalProgress = {};
            for (int i = 0; i < m_GoalCount; ++i) {
                m_GoalKind[i] = kinds != nullptr ? kinds[i] : 0;
                m_GoalA[i] = paramA != nullptr ? paramA[i] : 0;
                m_GoalB[i] = paramB != nullptr ? paramB[i] : 0;
                m_GoalC[i] = paramC != nullptr ? paramC[i] : 0;
                m_GoalProgress[i] = progress != nullptr ? progress[i] : 0;
                // Beside other goals a time limit can only fail the floor. It is marked complete
                // at once so that the others alone decide the clear. A lone time limit is left
                // open, since there reaching the time is the goal.
                if (m_GoalCount >= 2 && m_GoalKind[i] == kGoalTimeLimit) {
                    m_HasTimeLimit = 1;
                    m_GoalComplete[i] = 1;
                }
            }
            m_StartElapsed = startElapsed;
            StartFloor();
            return;
        }
        case 4:
            m_EndPending = 1;
            m_ResultNew = 1;
            m_LeaveRequested = 1;
            m_PendingRevive = -1;
            // Between floors RunFrame does not move m_LastTick, so EndBetweenFloors can count its
            // three seconds from this value. On a running floor RunFrame keeps it current, and
            // ReportResults measures with m_Elapsed instead.
            if (m_Running == 0) {
                m_LastTick = plat::Milliseconds();
            }
            Chat(kMsgLeaveDone);
            HideAllPanels();
            SetVisible(1);
            return;
        case 6:
            m_Cleared = 0;
            m_Failed = 1;
            m_EndPending = 1;
            m_ResultNew = 1;
            // With no leave request and no pending revive, FailReason gives 0 for this ending,
            // whereas code 4 gives 1.
            m_LeaveRequested = 0;
            m_PendingRevive = -1;
            m_LastTick = plat::Milliseconds();
            Chat(kMsgLeaveDone);
            HideAllPanels();
            SetVisible(1);
            return;
        case 7:
            Chat(kMsgLeaveDone);
            // Ends the run at once: with m_Running at 0 and a full reset, no failure banner is
            // shown and no report goes out from ReportResults.
            m_Running = 0;
            HideAllPanels();
            SetVisible(0);
            ResetState(true);
            return;
        case 8:
            Chat(10327);
            m_Running = 0;
            HideAllPanels();
            SetVisible(0);
            return;
        default:
            return;
    }
}

void CUI_InfiniteCompContainer::StartFloor() {
    // Floors are counted from 0 and shown from 1, so m_CurrentFloor 4 appears as 05.
    ShowNumber(m_pStartStageNum[0], m_pStartStageNum[1], m_CurrentFloor + 1u, kFloorDigitBottom);
    // The start banner is among the panels hidden here, so it has to be shown afterwards.
    HideAllPanels();
    ShowView(m_pStageStart);
    m_ResultTime = m_Elapsed;
    m_BannerShown = 1;
    BuildStageTracker();
}

// The meaning of the parameters depends on the kind. Kills: A is the target. Monster: A is its id,
// B the target. Item: A is the type (low byte), B the type id, C the target. Time limit: A is in
// milliseconds. An unknown kind gives an empty line and still counts as success.
bool CUI_InfiniteCompContainer::GoalText(int index, std::string& text) const {
    const uint32_t progress = m_GoalProgress[index];
    switch (m_GoalKind[index]) {
        case kGoalKills:
            text = FormatMessageWithArguments(GetMsg(kMsgKillGoal), {progress, m_GoalA[index]});
            return true;
        case kGoalMonster: {
            const MONSTER_INFO* info =
                g_GameData.m_DataFile.GetMonsterInfo(static_cast<uint16_t>(m_GoalA[index]));
            if (info == nullptr) {
                return false;
            }
            text = FormatMessageWithArguments(
                GetMsg(kMsgMonsterGoal),
                {info->name != nullptr ? info->name : "", progress, m_GoalB[index]});
            return true;
        }
        case kGoalItem: {
            const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(
                static_cast<uint8_t>(m_GoalA[index] & 0xFF), static_cast<int32_t>(m_GoalB[index]));
            if (info == nullptr) {
                return false;
            }
            text = FormatMessageWithArguments(
                GetMsg(kMsgItemGoal),
                {info->name != nullptr ? info->name : "", progress, m_GoalC[index]});
            return true;
        }
        case kGoalTimeLimit:
            text = TimeText(m_GoalA[index]);
            return true;
        default:
            text.clear();
            return true;
    }
}

void CUI_InfiniteCompContainer::BuildStageTracker() {
    HideView(m_pEnterBackground);
    // The clock goes on from the time the server gave: a start value of 30,000 shows 00:30. Clock
    // and m_Running are set before the goal lines, so the floor runs even if the loop below
    // returns early.
    m_Elapsed = m_StartElapsed;
    m_Running = 1;
    m_LastTick = m_BannerStart = plat::Milliseconds();
    ShowNumber(m_pClearStageNum[0], m_pClearStageNum[1], m_CurrentFloor + 1u, kFloorDigitBottom);
    for (CUI_TextView* line : m_pGoalText) {
        HideView(line);
    }
    std::string text;
    for (int i = 0; i < m_GoalCount; ++i) {
        // A goal whose monster or item the tables lack ends the tracker here.
        if (!GoalText(i, text)) {
            return;
        }
        SetText(m_pGoalText[i], text);
        ShowView(m_pGoalText[i]);
    }
    // With a single goal the second line is free, and it takes the extra text for a lone time
    // limit.
    if (m_GoalCount == 1 && m_GoalKind[0] == kGoalTimeLimit) {
        SetText(m_pGoalText[1], GetMsg(kMsgLoneTimeLimit));
        ShowView(m_pGoalText[1]);
    }
    ShowView(m_pClearBackground);
}

// The value replaces the stored progress, it is not added to it. The kind must match the slot, so
// an update meant for another kind of goal is dropped.
void CUI_InfiniteCompContainer::UpdateGoalProgress(uint8_t kind, uint8_t index, uint32_t value) {
    // Only three goals exist; another index names none.
    if (index >= kGoalCount || m_GoalKind[index] != kind) {
        return;
    }
    m_GoalProgress[index] = value;
    RefreshGoals();
}

// Rewrites the goal lines and marks reached goals complete. Nothing here takes the mark back, so a
// goal stays complete if its progress falls later on the same floor.
void CUI_InfiniteCompContainer::RefreshGoals() {
    std::string text;
    for (int i = 0; i < m_GoalCount; ++i) {
        if (!GoalText(i, text)) {
            return;
        }
        const uint8_t kind = m_GoalKind[i];
        const uint32_t target = kind == kGoalKills     ? m_GoalA[i]
                                : kind == kGoalMonster ? m_GoalB[i]
                                                       : m_GoalC[i];
        // The kind test keeps time limits and unknown kinds out, for which the target picked above
        // has no meaning. A kill goal with A at 20 completes once its progress is 20 or more.
        if (kind <= kGoalItem && m_GoalProgress[i] >= target) {
            m_GoalComplete[i] = 1;
        }
        SetText(m_pGoalText[i], text);
    }
}

// The reason sent with the failure reports: 1 when leaving was requested, 2 when a revive is
// waiting, 0 otherwise. A leave request wins over a revive.
uint8_t CUI_InfiniteCompContainer::FailReason() const {
    if (m_LeaveRequested == 1) {
        return 1;
    }
    return m_PendingRevive != -1 ? 2 : 0;
}

// 754,000 ms gives 12 minutes and 34 seconds, so the digits 1, 2, 3, 4. From 100 minutes on the
// clock stands at 99:59, while m_Elapsed itself goes on counting.
void CUI_InfiniteCompContainer::ShowClock() {
    uint32_t minutes = m_Elapsed / 60000;
    uint32_t seconds = m_Elapsed % 60000 / 1000;
    if (minutes > kClockMaxMinutes) {
        minutes = kClockMaxMinutes;
        seconds = kClockMaxSeconds;
    }
    ShowDigit(m_pClearTime[0], minutes / 10, kClockDigitBottom);
    ShowDigit(m_pClearTime[1], minutes % 10, kClockDigitBottom);
    ShowDigit(m_pClearTime[2], seconds / 10, kClockDigitBottom);
    ShowDigit(m_pClearTime[3], seconds % 10, kClockDigitBottom);
}

void CUI_InfiniteCompContainer::RunFrame() {
    const uint32_t now = plat::Milliseconds();
    if (m_Running != 0) {
        // The time keeps adding up after a result, because ReportResults measures its wait on it;
        // only the display stops. The unsigned difference stays right when the millisecond counter
        // wraps.
        m_Elapsed += now - m_LastTick;
        if (m_Cleared == 0 && m_Failed == 0 && m_EndPending == 0) {
            ShowClock();
        }
        m_LastTick = now;
    }
    if (m_BannerShown != 0 && now - m_BannerStart >= kBannerMs) {
        HideView(m_pStageStart);
        m_BannerShown = 0;
    }
    const bool down = PlayerDown();
    // Goals are checked before the results are reported, so a floor decided in this frame is also
    // announced in it. The clock above runs on while the player is down, but no goal is decided
    // then.
    if (m_Running != 0 && m_Cleared == 0 && m_Failed == 0 && !down) {
        EvaluateGoals();
    }
    if (m_Running != 0) {
        ReportResults(down);
    } else if (m_Inside != 0 && m_EndPending != 0) {
        EndBetweenFloors();
    }
}

// Decides the floor from the goal marks and the clock. RunFrame calls it only while neither
// m_Cleared nor m_Failed is set, so each result is raised once.
void CUI_InfiniteCompContainer::EvaluateGoals() {
    const auto allComplete = [this] {
        for (int i = 0; i < m_GoalCount; ++i) {
            if (m_GoalComplete[i] == 0) {
                return false;
            }
        }
        return true;
    };
    // A lone time limit is a goal of lasting out: with A at 60,000 the floor is cleared when the
    // clock reaches one minute.
    if (m_GoalCount == 1 && m_GoalKind[0] == kGoalTimeLimit) {
        if (m_Elapsed >= m_GoalA[0]) {
            m_Cleared = 1;
        }
    } else if (m_HasTimeLimit != 0) {
        // The limits are tested before the goals, so a floor whose last goal completes in the
        // frame the time runs out is failed.
        for (int i = 0; i < m_GoalCount; ++i) {
            if (m_GoalKind[i] == kGoalTimeLimit && m_Elapsed >= m_GoalA[i]) {
                m_Failed = 1;
                break;
            }
        }
        if (m_Failed == 0 && allComplete()) {
            m_Cleared = 1;
        }
    } else if (allComplete()) {
        m_Cleared = 1;
    }
    if (m_Cleared != 0 || m_Failed != 0) {
        m_ResultNew = 1;
    }
}

// Runs every frame of a floor. m_ResultNew lets the banner and first report happen once, and
// m_Swept does the same for the step three seconds later. A cleared floor whose player is down
// waits here until the player is up, unless an end is pending.
void CUI_InfiniteCompContainer::ReportResults(bool playerDown) {
    if (m_Cleared == 1 && m_Failed == 0 && !playerDown) {
        if (m_ResultNew != 0) {
            // The last floor shows the final banner with the range: first floor 0 and last floor 9
            // read as 1 and 10.
            if (m_CurrentFloor < m_LastFloor) {
                ShowView(m_pClearSuccess);
                HideView(m_pAllClear);
            } else {
                SetText(m_pAllClearText,
                        FormatMessageWithArguments(GetMsg(kMsgAllCleared),
                                                   {m_FirstFloor + 1, m_LastFloor + 1}));
                ShowView(m_pAllClearText);
                ShowView(m_pAllClear);
                HideView(m_pClearSuccess);
            }
            m_ResultTime = m_Elapsed;
            m_ResultNew = 0;
            m_Swept = 0;
            SendInfiniteDungeon_Op023D(1, 0, 0);
        }
        // A floor cleared at 61,000 ms is swept once the clock reaches 64,000. The cleared path
        // sends no second report and leaves m_Running set; the reward choice or the end of the run
        // stops it.
        if (m_Swept == 0 && m_Elapsed - m_ResultTime >= kResultMs) {
            SweepMonsters();
            m_Swept = 1;
        }
        return;
    }
    if (!((m_Cleared == 0 && m_Failed == 1) || m_EndPending == 1)) {
        return;
    }
    // Taken before the full reset at the end, so both reports of one failure are built from the
    // run's own flags.
    const uint8_t reason = FailReason();
    if (m_ResultNew != 0) {
        ShowView(m_pClearFailed);
        m_ResultTime = m_Elapsed;
        m_ResultNew = 0;
        m_Swept = 0;
        SendInfiniteDungeon_Op023D(0, 0, reason);
    }
    if (m_Swept == 0 && m_Elapsed - m_ResultTime >= kResultMs) {
        SweepMonsters();
        m_Swept = 1;
        // The revive chosen in the death view was held back by SetPendingRevive and goes out here,
        // before the closing report, whose second argument is 1 instead of 0.
        if (m_EndPending == 1 && m_PendingRevive != -1) {
            SendChar_Revive(static_cast<uint8_t>(m_PendingRevive));
        }
        SendInfiniteDungeon_Op023D(0, 1, reason);
        HideView(m_pClearFailed);
        m_Running = 0;
        HideView(m_pClearBackground);
        ResetState(true);
    }
}

// The failure sequence without a running floor. It follows ReportResults, but sends the fixed
// reason 1 and no revive.
void CUI_InfiniteCompContainer::EndBetweenFloors() {
    if (m_ResultNew != 0) {
        ShowView(m_pClearFailed);
        m_ResultNew = 0;
        m_Swept = 0;
        SendInfiniteDungeon_Op023D(0, 0, 1);
    }
    // m_Elapsed stands still between floors, so the wait is counted from m_LastTick, set when the
    // ending arrived.
    if (m_Swept == 0 && plat::Milliseconds() - m_LastTick >= kResultMs) {
        SweepMonsters();
        m_Swept = 1;
        SendInfiniteDungeon_Op023D(0, 1, 1);
        HideView(m_pClearFailed);
        m_Running = 0;
        HideView(m_pClearBackground);
        ResetState(true);
    }
}

// Kills the remaining monsters in the client's world. Those already dying are skipped, so their
// death motion is not started again, and the flag set here protects the rest in the same way.
void CUI_InfiniteCompContainer::SweepMonsters() {
    for (auto& [id, monster] : g_WorldMgr.monsters) {
        if (monster == nullptr || monster->dying != 0) {
            continue;
        }
        monster->hp = 0;
        monster->StartDeathMotion();
        monster->dying = 1;
    }
}

// Kinds 2 to 6 open a dialog or show a message and return before anything is stored, so kinds 5
// and 6 offer the reward rows filled by an earlier result. Other kinds store the floor and the
// reward first.
void CUI_InfiniteCompContainer::OnFloorResult(uint16_t floor, uint8_t rewardKind,
                                              uint8_t rewardItemType, uint16_t rewardValue,
                                              uint32_t killPoints, uint8_t dialogKind) {
    switch (dialogKind) {
        case 2:
            ShowLeaveConfirm();
            return;
        case 3:
            g_GameData.ShowTimedMessage(GetMsg(10306), kResultBoxMs);
            return;
        case 4:
            g_GameData.ShowTimedMessage(GetMsg(10310), kResultBoxMs);
            return;
        case 5:
            ShowRewardChoice(0);
            return;
        case 6:
            ShowRewardChoice(1);
            return;
        default:
            break;
    }
    m_CurrentFloor = floor;
    m_RewardKind = rewardKind;
    m_RewardItemType = rewardItemType;
    m_RewardValue = rewardValue;
    m_KillPoints = killPoints;
    // The fill functions read the members stored above, so they must come after them. A reward
    // kind other than 1 or 2 leaves the list as it was.
    if (rewardKind == 1) {
        FillItemRewardList();
    } else if (rewardKind == 2) {
        FillAmountRewardList(rewardValue);
    }
    // A kind above 6 gets this far too: its data is stored, but no dialog opens.
    if (dialogKind <= 1) {
        ShowRewardChoice(dialogKind);
    }
}

// Adds three rows whose order is fixed: item and points, item alone, points alone.
// SendRewardRequest turns the row index into a code, so moving a row would request a different
// reward.
void CUI_InfiniteCompContainer::FillItemRewardList() {
    if (m_pCompList == nullptr) {
        return;
    }
    m_pCompList->ClearItems();
    // Only the low byte of the value is the type id: 0x0105 gives 5. With no type or no id the
    // list stays empty.
    const auto typeId = static_cast<uint8_t>(m_RewardValue & 0xFF);
    if (m_RewardItemType == 0 || typeId == 0) {
        return;
    }
    const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(m_RewardItemType, typeId);
    const std::string name = info != nullptr && info->name != nullptr ? info->name : "";
    const CUI_ItemIcon icon(0, 0, m_RewardItemType, typeId, 0);
    AddRewardRow(m_pCompList, "CompKillPoint_0",
                 FormatMessageWithArguments(GetMsg(kMsgRewardItemAndPoints), {name, m_KillPoints}),
                 &icon);
    AddRewardRow(m_pCompList, "CompKillPoint_1",
                 FormatMessageWithArguments(GetMsg(kMsgRewardItem), {name}), &icon);
    AddRewardRow(m_pCompList, "CompKillPoint_2",
                 FormatMessageWithArguments(GetMsg(kMsgRewardPoints), {m_KillPoints}), nullptr);
    Relayout(m_pCompList);
}

// Same three rows in the same order as for items, with the amount in place of the item name and no
// icon. An amount of 0 leaves the list empty.
void CUI_InfiniteCompContainer::FillAmountRewardList(uint16_t amount) {
    if (m_pCompList == nullptr) {
        return;
    }
    m_pCompList->ClearItems();
    if (amount == 0) {
        return;
    }
    const std::string amountText =
        FormatMessageWithArguments(GetMsg(kMsgRewardAmount), {int32_t{amount}});
    AddRewardRow(
        m_pCompList, "CompItem_0",
        FormatMessageWithArguments(GetMsg(kMsgRewardItemAndPoints), {amountText, m_KillPoints}),
        nullptr);
    AddRewardRow(m_pCompList, "CompItem_1",
                 FormatMessageWithArguments(GetMsg(kMsgRewardItem), {amountText}), nullptr);
    AddRewardRow(m_pCompList, "CompItem_2",
                 FormatMessageWithArguments(GetMsg(kMsgRewardPoints), {m_KillPoints}), nullptr);
    Relayout(m_pCompList);
}

// Opens the question whose OK button leads to LeaveDungeon. The other panels are left as they are.
void CUI_InfiniteCompContainer::ShowLeaveConfirm() {
    SetText(m_pConfirmText, GetMsg(kMsgLeaveConfirm));
    ShowView(m_pOutOk);
    SetVisible(1);
    ShowView(m_pConfirmBackground);
}

// Any variant other than 1 is treated as 0.
void CUI_InfiniteCompContainer::ShowRewardChoice(int32_t variant) {
    const int32_t value = variant == 1 ? 1 : 0;
    for (CUI_Button* button : {m_pCompOk, m_pCompCancel}) {
        if (button != nullptr) {
            // The tag carries the variant to the click: AcceptReward reads it from the OK button,
            // and the cancel button's listener passes it to DeclineReward.
            button->m_nTag = value;
            ShowView(button);
        }
    }
    ShowView(m_pCompBackground);
    HideView(m_pConfirmBackground);
    SetVisible(1);
}

// Row -1 means no selection and disables the accept button; AcceptReward tests for it again.
void CUI_InfiniteCompContainer::OnRewardRowChanged(int32_t row) {
    m_SelectedRewardRow = row;
    if (m_pCompOk != nullptr) {
        m_pCompOk->SetEnable(row == -1 ? 0 : 1);
    }
}

void CUI_InfiniteCompContainer::SendRewardRequest(int32_t variant, int32_t row) {
    // Variant 0 and 1: go on with the first row, or reply with the row's code.
    static constexpr uint8_t kReplyCodes[2][3] = {{0, 4, 3}, {1, 8, 5}};
    // Keeps the row within the table's three columns; any other row sends nothing.
    if (row < 0 || row > 2) {
        return;
    }
    // Variant 1 with row 1 replies with 8, while variant 0 with row 0 sends a move with 0.
    const uint8_t code = kReplyCodes[variant == 1 ? 1 : 0][row];
    if (row == 0) {
        SendInfiniteDungeon_Move(g_GameData.m_CharId, code);
    } else {
        SendInfiniteDungeon_Reply(g_GameData.m_CharId, code);
    }
}

void CUI_InfiniteCompContainer::AcceptReward() {
    if (m_SelectedRewardRow == -1) {
        return;
    }
    SendRewardRequest(m_pCompOk != nullptr ? m_pCompOk->m_nTag : 0, m_SelectedRewardRow);
    // Stops the clock, the goal check and the reports of this floor. The reward panel stays open
    // until OnRewardAnswer hides it.
    m_Running = 0;
    HideView(m_pClearBackground);
}

void CUI_InfiniteCompContainer::DeclineReward(int32_t variant) {
    // The message box's OK comes later and without a variant, so it is kept here for
    // ConfirmDecline. Nothing is sent before that OK.
    m_LeaveVariant = variant;
    if (UI_Manager* manager = UI_Manager::GetInstance()) {
        manager->ShowMessageBox(m_pConfirmListener, kConfirmBoxKind, kConfirmBoxButtons,
                                GetMsg(kMsgDeclineConfirm));
    }
}

// Replies 6 for variant 0 and 7 for variant 1. Any other value sends nothing, but the floor still
// stops.
void CUI_InfiniteCompContainer::ConfirmDecline() {
    if (m_LeaveVariant == 0) {
        SendInfiniteDungeon_Reply(g_GameData.m_CharId, 6);
    } else if (m_LeaveVariant == 1) {
        SendInfiniteDungeon_Reply(g_GameData.m_CharId, 7);
    }
    m_Running = 0;
    HideView(m_pClearBackground);
}

// Leaves without the failure banner or its reports: the move goes out with code 2, where accepting
// a first row sends 0 or 1, and the run is reset without waiting for an answer.
void CUI_InfiniteCompContainer::LeaveDungeon() {
    SendInfiniteDungeon_Move(g_GameData.m_CharId, 2);
    HideAllPanels();
    ResetState(true);
    m_Running = 0;
    Chat(kMsgLeaveDone);
}

// Results 0 and 1 close the reward choice. Result 2 with detail 2 announces the amount with a
// sound and leaves the panel open; other answers are ignored.
void CUI_InfiniteCompContainer::OnRewardAnswer(uint8_t result, uint8_t detail, uint16_t amount) {
    if (result == 0) {
        HideView(m_pCompBackground);
    } else if (result == 1) {
        Chat(kMsgRewardTaken);
        HideView(m_pCompBackground);
    } else if (result == 2 && detail == 2) {
        ChatText(FormatMessageWithArguments(GetMsg(kMsgAmountPaid), {int32_t{amount}}));
        g_SoundManager.PlaySound({0.0f, 0.0f, 0.0f}, "ui_pay001.wav", CSoundManager::kRange2D);
    }
}

// Codes 0, 3 and 6 reset only in part, so the run can go on; 1, 5 and 7 end it with a full reset.
// Any other code changes nothing, and the dialogs stay open.
void CUI_InfiniteCompContainer::OnFinished(uint8_t code) {
    if (code == 0 || code == 3 || code == 6) {
        ResetState(false);
        HideView(m_pClearSuccess);
    } else if (code == 1 || code == 5 || code == 7) {
        ResetState(true);
        HideView(m_pAllClear);
    } else {
        return;
    }
    CloseDialogs();
}

// Every slot is overwritten on each call; a null array fills its slots with 0, which also replaces
// the default outline colour.
void CUI_InfiniteCompContainer::SetSpecialMonsters(float scale, const uint16_t* outline,
                                                   const uint16_t* ids) {
    m_SpecialScale = scale;
    for (int i = 0; i < 4; ++i) {
        m_Outline[i] = outline != nullptr ? static_cast<int16_t>(outline[i]) : 0;
    }
    for (int i = 0; i < kSpecialMonsters; ++i) {
        m_SpecialIds[i] = ids != nullptr ? ids[i] : 0;
    }
}

bool CUI_InfiniteCompContainer::IsSpecialMonster(int32_t monsterId) const {
    // Negative ids are refused before the cast below, which would turn -1 into 65535.
    if (m_Inside != 1 || monsterId < 0) {
        return false;
    }
    return std::find(m_SpecialIds.begin(), m_SpecialIds.end(), static_cast<uint16_t>(monsterId)) !=
           m_SpecialIds.end();
}

// Red 255, green 50 and blue 0 give 0xFF3200. Red keeps all its 16 bits, so a value above 255
// reaches into the top byte.
uint32_t CUI_InfiniteCompContainer::OutlineColor() const {
    return static_cast<uint32_t>(static_cast<uint16_t>(m_Outline[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(m_Outline[2])) << 8 |
           static_cast<uint8_t>(m_Outline[3]);
}

// Turns the run into a failure even if the floor was already cleared. ReportResults then shows the
// failure banner and sends the revive three seconds later; m_EndPending must be set for that, and
// FailReason gives 2 unless leaving was requested.
void CUI_InfiniteCompContainer::SetPendingRevive(int32_t kind) {
    m_PendingRevive = kind;
    m_EndPending = 1;
    m_ResultNew = 1;
    m_Cleared = 0;
    m_Failed = 1;
}

// Answers from fixed lists alone and does not look at m_Inside, so a caller that cares must ask
// IsInDungeon as well. The same type id can be listed under one type and free under another: 45 is
// restricted for type 100, not for 101.
bool CUI_InfiniteCompContainer::IsInfiniteDungeonRestrictedItem(uint8_t type,
                                                                uint8_t typeId) const {
    static constexpr uint8_t kType100[] = {45,  46,  65,  131, 132, 133, 138,
                                           166, 167, 168, 169, 181, 223};
    static constexpr uint8_t kType101[] = {22,  67,  102, 103, 104, 105, 106,
                                           107, 108, 109, 125, 126, 185, 186};
    static constexpr uint8_t kType102[] = {39, 88, 92};
    // Generic because the three arrays differ in length and therefore in type.
    const auto listed = [typeId](const auto& ids) {
        return std::find(std::begin(ids), std::end(ids), typeId) != std::end(ids);
    };
    switch (type) {
        case 100:
            return listed(kType100);
        case 101:
            return listed(kType101);
        case 102:
            return listed(kType102);
        default:
            return false;
    }
}
