/*
 * Upgrades an item with a lapisian, once or in a paced repetition. The player lays in the target,
 * the panel offers lapisians through CanPlaceItem, and a chosen one lands in the lapisian slot,
 * both items being locked in the inventory. RequestUpgrade checks level, fee and quest items
 * before it sends. The answer comes back as notice 29, after which AfterAnswer brings panel and
 * slots up to date. A repetition goes on from ProcessInput when ContinueAuto has marked it ready
 * and the pause has passed. An open message box holds up the rest of the input.
 */
#include "ui/item/rapisian.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/settings/country.h"
#include "net/requests/npc_requests.h"
#include "platform/core/clock.h"
#include "state/chat_lines.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/item_helpers.h"
#include "state/item_types.h"
#include "state/quest_rules.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/window_creators.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/item_container_ui.h"
#include "ui/item/lapis_fields.h"

using namespace item_work;

namespace {

constexpr int32_t kTargetX = 123, kTargetY = 61;
constexpr int32_t kPanelX = 21, kPanelY = 242;
constexpr int32_t kButtonHeight = 28, kButtonWidth = 67, kButtonY = 520;
constexpr int32_t kUpgradeX = 71, kAutoX = 139;
constexpr int32_t kCloseSize = 32, kCloseX = 254, kCloseY = 9;
constexpr int32_t kUpgradeCaption = 12076, kAutoCaption = 13010;
constexpr int32_t kTopLevelLine = 13004, kLimitBox = 10115, kRangeBox = 10117;
constexpr int32_t kWeaponFeeBox = 10102, kFeeBox = 10103, kQuestLine = 4065;
constexpr int32_t kStopQuestion = 13011;
constexpr int32_t kPlainBox = 22, kOkCancelBox = 25;
constexpr int32_t kQuestKind = 7;
constexpr uint8_t kLapisianType = 95;
constexpr uint8_t kQuestItemMark = 81;
// A lapisian with this `special` value works on targets below level 10 only; CheckLapisianLimit
// tests it when the upgrade button is pressed.
constexpr uint8_t kLimitedSpecial = 101;
constexpr int32_t kLimitedLevel = 10;
constexpr uint8_t kBoosterSpecial = 103;

const ITEM_INFO* InfoOf(const ITEM_DATA& item) {
    return g_GameData.m_DataFile.GetItemInfo(item.type, item.typeId);
}

// Used to choose between the two messages about a fee the player cannot pay.
bool IsWeaponGroup(uint8_t group) {
    return group >= 1 && group <= 15;
}

bool IsExcludedTargetGroup(uint8_t group) {
    if (GetItemTypeGroup(group) == 30) {
        return true;
    }
    switch (group) {
        case 22: case 23: case 24: case 25: case 27: case 28: case 29: case 39: case 40:
        case 95: case 100:
            return true;
        default:
            return false;
    }
}

// The level lies inside the lapisian's range: from the low byte of `range` (0: no bound) up to
// `attacktime`, which it no longer reaches (0: no bound).
bool LevelInRange(const ITEM_INFO& lapisian, int32_t level) {
    // The higher bits of `range` are masked off. With a low byte of 5 and an `attacktime` of 10,
    // levels 5 to 9 fit; with both 0, every level does.
    const int32_t lowest = lapisian.range & 0xFF;
    const int32_t beyond = lapisian.attacktime;
    return (lowest == 0 || level >= lowest) && (beyond == 0 || level < beyond);
}

// Type and type id are not enough: the item must also carry the quest mark in itemByte.
bool Matches(const ITEM_DATA& item, const QUEST_ITEM_REF& ref) {
    return item.type == ref.type && item.typeId == ref.typeId && item.itemByte == kQuestItemMark;
}

}  // namespace

const ITEM_INFO* CRapisian::ItemInfo(const ITEM_DATA& item) {
    return InfoOf(item);
}

// Values above 50 count from 50 again, so 57 gives level 7, while 50 itself stays 50.
int32_t EnchantLevelOf(const ITEM_DATA& item) {
    const int32_t level = GetItemOptionField(item.text, 18);
    return level > 50 ? level - 50 : level;
}

CRapisian::CRapisian() {
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_bShown = 1;
    CGameData& game = g_GameData;
    game.m_TextFlash = {};
    // A move recorded before the window opened must not empty its slots.
    game.m_LastItemMove.set = 0;
    SetCurrentLayout();
}

CRapisian::~CRapisian() {
    m_Sprites.Clear();
    m_Flare.Release();
}

void CRapisian::SetCurrentLayout() {
    m_Target.x = kTargetX;
    m_Target.y = kTargetY;
}

void CRapisian::PrepareSpeech() {
    constexpr int32_t kAmounts[3] = {2500000, 1040000, 5500000};
    constexpr int32_t kLines[3] = {5471, 5472, 5473};
    std::string lines[3];
    for (int i = 0; i < 3; ++i) {
        // The parameters are shared by all messages, so each line is copied into a string before
        // the next turn overwrites them.
        g_MsgParams.ParamV = kAmounts[i];
        const std::string amount = FormatMoney(static_cast<uint32_t>(kAmounts[i]));
        std::snprintf(g_MsgParams.ParamS, sizeof g_MsgParams.ParamS, "%s", amount.c_str());
        lines[i] = GetMsg(kLines[i]);
    }
    char* speech = g_GameData.m_NpcSpeechText;
    std::memset(speech, 0, sizeof g_GameData.m_NpcSpeechText);
    std::snprintf(speech, sizeof g_GameData.m_NpcSpeechText, "%s\n\n%s\n%s\n%s", GetMsg(5470),
                  lines[0].c_str(), lines[1].c_str(), lines[2].c_str());
    // Sent after the text has been written to the game state, where the window put it for the
    // dialogue.
    PushSlotNotice(kDialogueWindow, kSpeechNotice, -1, 0, 0, 0);
}

// May run more than once: the panel and the close button are made the first time and kept, while
// sprites, the other buttons, the filter and the images are set anew.
void CRapisian::Build(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    SetCurrentLayout();
    m_Flare.Load();
    m_Sprites.Clear();
    m_Sprites.Add("Rapisian/Bg", 0, 0, 0);
    m_Sprites.Add("Rapisian/text/MainTitle", 12, 7, 1);
    m_Sprites.Add("Rapisian/text/01", 13, 108, 1);
    m_Auto.CreateDesign(kButtonHeight, kAutoX, kButtonY, kButtonWidth, GetMsg(kAutoCaption), 2);
    m_Upgrade.CreateDesign(kButtonHeight, kUpgradeX, kButtonY, kButtonWidth,
                           GetMsg(kUpgradeCaption), 2);
    PrepareSpeech();
    m_Upgrade.m_bEnabled = 0;
    // On the first run there is no panel yet, and Update then leaves out the close button, which
    // is created further down.
    Update();
    if (!m_pPanel) {
        m_pPanel = std::make_unique<CItemContainerUI>();
        m_pPanel->m_pOwner = this;
        m_pPanel->m_nX = kPanelX;
        m_pPanel->m_nY = kPanelY;
        // Four states stacked vertically.
        BUTTON_STATE_RECT rects[CButton::kStateCount] = {{0.0f, 1.0f, 0.0f, 0.25f},
                                                         {0.0f, 1.0f, 0.25f, 0.5f},
                                                         {0.0f, 1.0f, 0.5f, 0.75f},
                                                         {0.0f, 1.0f, 0.75f, 1.0f},
                                                         {0.0f, 1.0f, 0.0f, 0.25f}};
        m_Close.CreateFromUV(kCloseSize, m_nX, m_nY, kCloseX, kCloseY, kCloseSize, nullptr,
                             "talk1_close_button.tga", kButtonPush, rects);
    }
    m_pPanel->Setup(2, CItemContainerUI::kModeLapisian, true, kBoosterSpecial);
    // The filter holds a pointer to this window, which owns the panel through m_pPanel. It lets
    // the panel use the same placement rules as the target slot.
    m_pPanel->m_Mode0Filter = [this](int32_t kind, uint8_t bag, uint8_t slot, int32_t explicitFlag,
                                     uint8_t targetBag, uint8_t targetSlot) {
        return CanPlaceItem(kind, bag, slot, explicitFlag != 0, targetBag, targetSlot);
    };
    m_Auto.m_bEnabled = 0;
    const std::string folder = "data/interface/rapisian/text";
    // The success and failure images depend on the country; the digits are shared.
    m_SuccessImage.Load(folder.c_str(), AppendCountrySuffix("rapisian_success", ".tga").c_str(),
                        512, 256);
    m_FailureImage.Load(folder.c_str(), AppendCountrySuffix("rapisian_fail", ".tga").c_str(), 512,
                        256);
    m_FailureDigits.Load(folder.c_str(), "rapisian_fail_number.tga", 256, 32);
}

// ---- Checks ----

bool CRapisian::IsUpgradeable(const ITEM_DATA& item) {
    // Type 0 is an empty place. Besides the excluded groups, an item without table data or with a
    // `luc` of 0 cannot be a target.
    if (item.type == 0 || IsExcludedTargetGroup(GetItemTypeGroup(item.type))) {
        return false;
    }
    const ITEM_INFO* info = InfoOf(item);
    return info != nullptr && info->luc != 0;
}

// Answers for either role. A target is judged alone, but a lapisian only against a target: the one
// passed in when explicitTarget is set, otherwise the one in the target slot. With no target
// there, no lapisian fits.
bool CRapisian::CanPlaceItem(int32_t kind, uint8_t bag, uint8_t slot, bool explicitTarget,
                             uint8_t targetBag, uint8_t targetSlot) const {
    // The place is checked before the bags are indexed with it.
    if (bag >= kBagCount || slot >= kBagSlots) {
        return false;
    }
    const ITEM_DATA& item = g_GameData.m_Bags[bag][slot];
    if (kind == kTargetKind) {
        return IsUpgradeable(item);
    }
    if (kind != kLapisianKind || item.type != kLapisianType) {
        return false;
    }
    const ITEM_DATA* target = nullptr;
    if (explicitTarget) {
        // The bags end at bag 5 and slot 23; a place past them is no target.
        if (targetBag >= kBagCount || targetSlot >= kBagSlots) {
            return false;
        }
        target = &g_GameData.m_Bags[targetBag][targetSlot];
    } else {
        target = m_Target.Item();
    }
    return target != nullptr && CheckLapisian(item, *target);
}

// A lapisian fits when the target is below the top level, that level lies in the lapisian's range
// and the lapisian's field suits the target's item group. Both items need table data.
bool CRapisian::CheckLapisian(const ITEM_DATA& lapisian, const ITEM_DATA& target) {
    const ITEM_INFO* info = InfoOf(lapisian);
    if (info == nullptr || InfoOf(target) == nullptr) {
        return false;
    }
    const int32_t level = EnchantLevelOf(target);
    return level < kMaxLevel && LevelInRange(*info, level) &&
           LapisFieldFitsGroup(*info, GetItemTypeGroup(target.type), 1);
}

// The first item is the lapisian and the other one the target, the reverse of the parameter order.
bool CRapisian::AcceptsForQuest(const ITEM_DATA& item, const ITEM_DATA& first) const {
    return IsUpgradeable(item) && CheckLapisian(first, item);
}

// True also when a slot is empty or the lapisian has no table data; RequestUpgrade then stops by
// itself. For a lapisian under the limit, a target of level 9 passes and one of level 10 does not.
bool CRapisian::CheckLapisianLimit() const {
    const ITEM_DATA* lapisian = m_Lapisian.Item();
    const ITEM_DATA* target = m_Target.Item();
    if (lapisian == nullptr || target == nullptr) {
        return true;
    }
    const ITEM_INFO* info = InfoOf(*lapisian);
    return info == nullptr || info->special != kLimitedSpecial ||
           EnchantLevelOf(*target) < kLimitedLevel;
}

// Beyond the usual placement rules, the two items must satisfy all active quests of kind 7.
// Without such a quest the placement rules alone decide.
bool CRapisian::CheckQuestItems() const {
    const ITEM_DATA* target = m_Target.Item();
    const ITEM_DATA* lapisian = m_Lapisian.Item();
    if (target == nullptr || lapisian == nullptr || !IsUpgradeable(*target) ||
        !CheckLapisian(*lapisian, *target)) {
        return false;
    }
    for (const QUEST_INFO* quest : ActiveQuestsOfKind(g_GameData, kQuestKind)) {
        for (const QUEST_ITEM_REF& ref : quest->requiredItems) {
            // A type id of 0 marks an unused entry.
            if (ref.typeId == 0) {
                continue;
            }
            // A required lapisian is compared with the lapisian slot, anything else with the
            // target.
            const ITEM_DATA& item = ref.type == kLapisianType ? *lapisian : *target;
            if (!Matches(item, ref)) {
                AddSystemChatLine(kQuestLine, 13, 54);
                return false;
            }
        }
    }
    return true;
}

// ---- Slots ----

void CRapisian::UpdateButtons() {
    // The automatic button needs both items and at least one booster counted by the panel.
    const bool both = m_Target.filled != 0 && m_Lapisian.filled != 0;
    m_Upgrade.m_bEnabled = both ? 1 : 0;
    m_Auto.m_bEnabled = both && m_pPanel && m_pPanel->m_nBoosterCount > 0 ? 1 : 0;
}

// Leaves the buttons as they are; callers that stay in the window refresh them, or Update does so
// in the next frame.
void CRapisian::TakeLapisianOut() {
    if (m_Lapisian.filled != 0) {
        UnlockInInventory(m_Lapisian.bag, m_Lapisian.slot);
    }
    m_Lapisian.Clear();
}

// The lapisian goes too, since it was checked against this target and may not fit another.
void CRapisian::EmptyBoth() {
    if (m_Target.filled != 0) {
        UnlockInInventory(m_Target.bag, m_Target.slot);
    }
    m_Target.Clear();
    TakeLapisianOut();
}

// Index 0 empties both slots, any other index just the lapisian's. The inventory locks are not
// touched here, unlike in EmptyBoth.
void CRapisian::ClearSlot(int32_t index) {
    if (index == 0) {
        m_Target.Clear();
    }
    m_Lapisian.Clear();
    UpdateButtons();
}

// Takes the locks off but leaves the slots filled; Reset empties them afterwards.
void CRapisian::ReleaseSlots() {
    for (const ITEM_WORK_SLOT* s : {&m_Target, &m_Lapisian}) {
        if (s->filled != 0) {
            UnlockInInventory(s->bag, s->slot);
        }
    }
}

void CRapisian::Reset() {
    ReleaseSlots();
    m_Target.Clear();
    m_Lapisian.Clear();
    m_PickedSlot = 255;
    if (m_pPanel) {
        m_pPanel->Reset();
    }
}

void CRapisian::ClearPick(CSheetItem* inventory) {
    if (inventory != nullptr) {
        inventory->m_DragSlot = 255;
    }
    m_PickedSlot = 255;
}

// The old pair is unlocked before the new target is locked. The panel then gets the new target and
// starts at its first page.
void CRapisian::TakeAsTarget(uint8_t bag, uint8_t slot) {
    EmptyBoth();
    m_Target.Fill(bag, slot);
    LockInInventory(bag, slot);
    if (m_pPanel) {
        m_pPanel->SetTarget(bag, slot);
        m_pPanel->m_nPage = 0;
    }
}

// The click works as a switch: an item that already lies in its slot is taken out, another one
// replaces what is there. The target is tried first, then the lapisian.
void CRapisian::PlaceItem(uint8_t bag, uint8_t slot) {
    m_DragState = -1;
    if (bag >= kBagCount || slot >= kBagSlots) {
        return;
    }
    const ITEM_DATA& item = g_GameData.m_Bags[bag][slot];
    if (CanPlaceItem(kTargetKind, bag, slot)) {
        if (m_Target.Holds(bag, slot)) {
            EmptyBoth();
            if (m_pPanel) {
                m_pPanel->Reset();
            }
        } else {
            if (InfoOf(item) == nullptr) {
                return;
            }
            // A target at the top level is turned away with a chat line, and the one already laid
            // in stays.
            if (EnchantLevelOf(item) >= kMaxLevel) {
                AddSystemChatLine(kTopLevelLine, 33, 13);
                return;
            }
            TakeAsTarget(bag, slot);
        }
        UpdateButtons();
    }
    // Read after the step above, which may have set or removed the target.
    const ITEM_DATA* target = m_Target.Item();
    if (item.type == kLapisianType && target != nullptr && CheckLapisian(item, *target)) {
        if (m_Lapisian.Holds(bag, slot)) {
            TakeLapisianOut();
            if (m_pPanel) {
                // Without a lapisian there is no rate or fee to show; a fee of -1 means none.
                m_pPanel->m_nShownRate = 0;
                m_pPanel->m_nShownFee = -1;
            }
        } else {
            TakeLapisianOut();
            m_Lapisian.Fill(bag, slot);
            LockInInventory(bag, slot);
            if (m_pPanel) {
                // The panel's selection follows the slot, so that its rate and fee belong to the
                // lapisian laid in.
                m_pPanel->Select(bag, slot);
            }
        }
        UpdateButtons();
    }
}

// ---- Requests ----

void CRapisian::OpenBox(int32_t type, int32_t messageId, const char* param) {
    // Has to be set before GetMsg below, which fills the parameter into the message.
    if (param != nullptr) {
        std::snprintf(g_MsgParams.ParamS, sizeof g_MsgParams.ParamS, "%s", param);
    }
    m_pMessage = std::make_unique<CMessage>();
    m_MessageId = messageId;
    m_pMessage->Open(type);
    // The text is set after Open, and only if the box then has a text to take it.
    if (!m_pMessage->m_Texts.empty()) {
        m_pMessage->m_Texts.front()->SetText(GetMsg(messageId));
    }
}

// Goes through the checks from level to fee to quest items and stops at the first that fails, so
// at most one message appears. Both slots must still hold an item. Nothing is sent unless all of
// them pass.
void CRapisian::RequestUpgrade(bool automatic) {
    CGameData& game = g_GameData;
    const int32_t fee = m_pPanel ? m_pPanel->m_nShownFee : -1;
    const ITEM_DATA* target = m_Target.Item();
    const ITEM_DATA* lapisian = m_Lapisian.Item();
    if (target == nullptr || lapisian == nullptr) {
        return;
    }
    const ITEM_INFO* info = InfoOf(*lapisian);
    const int32_t level = EnchantLevelOf(*target);
    if (info == nullptr || level >= kMaxLevel) {
        return;
    }
    if (!LevelInRange(*info, level)) {
        OpenBox(kPlainBox, kRangeBox);
        return;
    }
    const bool weapon = IsWeaponGroup(GetItemTypeGroup(target->type));
    // No fee (-1) reads as the largest amount: never affordable.
    if (static_cast<uint32_t>(fee) > game.m_Money) {
        const std::string amount = FormatMoney(static_cast<uint32_t>(fee));
        OpenBox(kPlainBox, weapon ? kWeaponFeeBox : kFeeBox, amount.c_str());
        return;
    }
    if (!CheckQuestItems()) {
        return;
    }
    // Lapisian first, then target, each as bag and slot.
    const uint8_t values[4] = {m_Lapisian.bag, m_Lapisian.slot, m_Target.bag, m_Target.slot};
    // Set when the shown chance is below 100 percent; without a panel it is 0.
    const uint8_t uncertain = m_pPanel && m_pPanel->ShownPercent() < 100 ? 1 : 0;
    SendLapis_Op0805(values, uncertain, game.m_TalkNpcObjectId, game.m_DialogueNpcTypeId,
                     automatic ? 1 : 0);
    // After a single upgrade the lapisian has to be laid in again, which also keeps a second press
    // from sending the same request. A repetition needs it to stay for the next round.
    if (!automatic) {
        TakeLapisianOut();
    }
}

// ---- The repetition ----

void CRapisian::StartAuto() {
    if (!m_Lapisian.ValidPlace() || m_Lapisian.filled == 0) {
        return;
    }
    const ITEM_DATA* lapisian = m_Lapisian.Item();
    const int32_t stack = lapisian != nullptr ? lapisian->count : 0;
    // The request that goes out at once counts as the first repeat.
    m_AutoRepeats = std::max(stack, m_pPanel ? m_pPanel->m_nBoosterCount : 0) - 1;
    m_AutoRunning = true;
    // The next repeat has to wait until ContinueAuto reports that the answer is in.
    m_AutoReady = false;
}

// Ends the repetition and takes the lapisian out; the target stays in its slot.
void CRapisian::StopAuto() {
    m_AutoRepeats = 0;
    m_AutoRunning = false;
    m_AutoReady = false;
    m_StopQuestion = false;
    TakeLapisianOut();
    m_Upgrade.m_bEnabled = 0;
    m_Auto.m_bEnabled = 0;
}

void CRapisian::ContinueAuto() {
    // The pause before the next repeat counts from here, not from the time of sending.
    m_LastAnswerTime = plat::Milliseconds();
    m_AutoReady = true;
}

void CRapisian::AskStopAuto() {
    OpenBox(kOkCancelBox, kStopQuestion);
    // ProcessInput sends no repeat while this is set.
    m_StopQuestion = true;
}

// ---- Notices ----

void CRapisian::AfterAnswer(bool failed) {
    // The slots may no longer match the bags after an upgrade. The panel is given the target again
    // and the boosters are recounted. After a failure the same lapisian is laid in again if its
    // stack has any left, so the player can go on at once.
    if (!m_pPanel) {
        return;
    }
    CItemContainerUI& panel = *m_pPanel;
    // Read out before SetTarget gives the panel its target anew; written back below after a
    // failure.
    const CItemContainerUI::ENTRY kept{panel.m_SelectedBag, panel.m_SelectedSlot,
                                       panel.m_nShownRate, panel.m_nShownFee};
    // 255 for both values tells the panel that there is no target.
    panel.SetTarget(m_Target.filled != 0 ? m_Target.bag : 255,
                    m_Target.filled != 0 ? m_Target.slot : 255);
    panel.CountBoosters();
    if (!failed || kept.bag == CItemContainerUI::kNone) {
        return;
    }
    const ITEM_DATA* still = CItemContainerUI::ItemAt(kept.bag, kept.slot);
    // The place is empty or holds something else by now: the lapisians there are used up, so rate,
    // fee and selection are reset.
    if (still == nullptr || still->type != kLapisianType) {
        panel.m_nShownRate = 0;
        panel.m_nShownFee = -1;
        panel.m_SelectedBag = panel.m_SelectedSlot = CItemContainerUI::kNone;
        TakeLapisianOut();
        return;
    }
    panel.m_SelectedBag = kept.bag;
    panel.m_SelectedSlot = kept.slot;
    panel.m_nShownRate = kept.rate;
    panel.m_nShownFee = kept.fee;
    // The kept rate and fee are put back, and the values for this target are requested again.
    panel.RequestEntryValues(m_Target.bag, m_Target.slot);
    // The old lock is released before the place is filled and locked anew, so lock and slot stay
    // paired.
    TakeLapisianOut();
    m_Lapisian.Fill(kept.bag, kept.slot);
    LockInInventory(kept.bag, kept.slot);
    UpdateButtons();
}

void CRapisian::OnNotice(SLOT_NOTICE notice) {
    // Tested before the casts, which would turn a value such as 258 into 2 and name a wrong place.
    const bool place = notice.value1 >= 0 && notice.value1 < 256 && notice.value2 >= 0 &&
                       notice.value2 < 256;
    const auto bag = static_cast<uint8_t>(notice.value1);
    const auto slot = static_cast<uint8_t>(notice.value2);
    switch (notice.kind) {
        case 2:
            if (place) {
                PlaceItem(bag, slot);
            }
            break;
        case 28:
            if (place && bag < kBagCount && slot < kBagSlots && m_pPanel) {
                const ITEM_INFO* info = InfoOf(g_GameData.m_Bags[bag][slot]);
                // Only a change to a booster item calls for a recount.
                if (info != nullptr && info->special == kBoosterSpecial) {
                    m_pPanel->CountBoosters();
                }
            }
            break;
        case 29:
            // A third value of 1 means that the upgrade failed.
            AfterAnswer(notice.value3 == 1);
            break;
        case 30:
            Reset();
            break;
        default:
            break;
    }
}

// ---- Input ----

int CRapisian::Update() {
    CWindowManager* windows = WindowManager();
    // The inventory may be missing; the window then runs on, but no new picks are taken from it.
    return Update(windows != nullptr ? windows->Find<CSheetItem>(WindowClass::SheetItem) : nullptr);
}

// Works in a fixed order: the close button, the button states, the inventory's pick, an open
// message box, then the rest of the input. The close button comes before the box, so it still
// reacts while a box is open.
int CRapisian::Update(CSheetItem* inventory) {
    if (m_bShown == 0) {
        return 0;
    }
    CGameData& game = g_GameData;
    if (m_pPanel && m_Close.Update(m_nX, m_nY) != 0) {
        // A running repetition is not cut off by closing; the player is asked first and the window
        // stays.
        if (m_AutoRunning) {
            AskStopAuto();
            return 1;
        }
        m_bShown = 0;
        // The items must be free in the inventory again once the window is gone.
        ReleaseSlots();
        game.m_UIMode = 0;
        return 1;
    }
    UpdateButtons();
    // -1 means that the target is not being dragged out. During such a drag the inventory's pick
    // is not followed.
    if (m_DragState == -1 && inventory != nullptr) {
        m_PickedBag = inventory->m_DragBag;
        m_PickedSlot = inventory->m_DragSlot;
    }
    if (m_pMessage) {
        const int result = m_pMessage->Update();
        if (result != 0) {
            // OK on the stop question ends the repetition. Any other answer clears the question
            // flag, and the repetition can go on.
            if (m_pMessage->m_nType == kOkCancelBox && result == 1) {
                StopAuto();
            } else {
                m_StopQuestion = false;
            }
            m_pMessage.reset();
        }
        // Returned while a box is open and on the frame it closes, so the same click does not
        // reach the window below.
        return 1;
    }
    return ProcessInput(inventory);
}

int32_t CRapisian::ProcessInput(CSheetItem* inventory) {
    CGameData& game = g_GameData;
    if (game.m_LastItemMove.set != 0) {
        // A moved target takes the lapisian with it, while a moved lapisian leaves the target. The
        // record is dropped only once neither slot matches, so a second look follows in the next
        // frame.
        if (NamedByLastMove(m_Target)) {
            EmptyBoth();
            ClearPick(inventory);
            return 1;
        }
        if (NamedByLastMove(m_Lapisian)) {
            TakeLapisianOut();
            ClearPick(inventory);
            return 1;
        }
        game.m_LastItemMove.set = 0;
    }
    if (m_Upgrade.Update(m_nX, m_nY) != 0) {
        // A lapisian that is too limited for the target's level brings a message and leaves its
        // slot; no request is sent.
        if (CheckLapisianLimit()) {
            RequestUpgrade(false);
        } else {
            OpenBox(kPlainBox, kLimitBox);
            TakeLapisianOut();
        }
        return 0;
    }
    if (m_Auto.Update(m_nX, m_nY) != 0) {
        // The repetition is set up before sending, since its count already takes in the request
        // that follows.
        StartAuto();
        RequestUpgrade(true);
        return 0;
    }
    if (FreshLeft()) {
        m_DragState = -1;
        // Pressing on the target starts dragging it; whether it comes out is decided on release.
        if (m_Target.MouseInCell(m_nX, m_nY)) {
            m_DragState = 0;
            return 1;
        }
    }
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    const bool onDrop = m_Target.MouseInDropSquare(m_nX, m_nY);
    if (LeftReleased()) {
        if (m_DragState == 0) {
            m_DragState = -1;
            // Released away from its square, the target is taken out together with the lapisian.
            if (!onDrop) {
                EmptyBoth();
                ClearPick(inventory);
                return 1;
            }
        } else if (m_PickedSlot != 255) {
            if (onDrop) {
                const uint8_t bag = m_PickedBag, slot = m_PickedSlot;
                // This square takes targets only. The pick ends either way, so an item that does
                // not fit is simply dropped.
                if (CanPlaceItem(kTargetKind, bag, slot)) {
                    TakeAsTarget(bag, slot);
                    UpdateButtons();
                }
                ClearPick(inventory);
                return 1;
            }
            // Let go elsewhere: the window forgets its copy, and the inventory's own drag is left
            // alone.
            m_PickedSlot = 255;
        }
    }
    if (FreshRight() && mx >= m_nX && mx <= m_nX + m_nWidth && my >= m_nY &&
        my <= m_nY + m_nHeight && onDrop && m_Target.filled != 0) {
        // Passing the target's own place to PlaceItem takes it out again, because the slot already
        // holds it.
        PlaceItem(m_Target.bag, m_Target.slot);
    }
    if (m_pPanel) {
        m_pPanel->Update();
    }
    // A repeat goes out when the last answer is in, at least kAutoPauseMs have passed since then,
    // repeats are left and no stop question is open.
    if (m_AutoRunning && !m_StopQuestion && m_AutoReady &&
        plat::Milliseconds() - m_LastAnswerTime >= kAutoPauseMs && m_AutoRepeats > 0) {
        --m_AutoRepeats;
        RequestUpgrade(true);
        // Holds the next repeat back until the answer to this one, so that two requests are never
        // on their way together.
        m_AutoReady = false;
    }
    return ProcessDrag();
}
