/*
 * Builds, clears and destroys the client's game state, fills the beginner guide's tables and
 * starts the timed message. The constructor sets the reuse delays, runs Reset for the state
 * without a character and then builds the guide tables, which Reset leaves alone. Reset works
 * member by member on the living object, whereas RestoreDefaults destroys it and constructs it
 * again in the same storage. Reset also loads the command history, so construction does as well.
 */
#include "state/game_data.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/core/clock.h"
#include "state/skill_stats.h"

// A global object, so its constructor, with the load of the command history in Reset, runs during
// static initialisation.
CGameData g_GameData;

namespace {

// Reuse delays of item reuse groups 1 to 11; the later groups have none.
constexpr uint32_t kDefaultTimings[] = {15000,   20000,  25000,  30000,  60000, 120000,
                                        3000000, 240000, 300000, 600000, 2000};

// The guild house facilities the guild's facility list always names.
constexpr uint16_t kGuildFacilityKinds[] = {2, 257, 513, 6, 769, 0, 3, 1025};

// Taking the array by reference keeps its length N; a two-dimensional array has to be passed one
// inner array at a time.
template <size_t N>
void ClearItems(ITEM_DATA (&items)[N]) {
    std::fill(std::begin(items), std::end(items), ITEM_DATA{});
}

template <size_t N>
void ClearQuickSlots(QUICKSLOT_DATA (&slots)[N]) {
    std::fill(std::begin(slots), std::end(slots), QUICKSLOT_DATA{});
}

}  // namespace

CGameData::CGameData() {
    // Fills indexes 0 to 10 of 20: group 1 gets 15000 and group 11 gets 2000, while indexes 11 to
    // 19 keep the 0 of the member initialiser. Reset does not touch m_Timings.
    std::copy(std::begin(kDefaultTimings), std::end(kDefaultTimings), m_Timings);
    for (QUICKSLOT_DATA& q : m_QuickSlots) {
        q.kind = 1;
    }
    for (QUICKSLOT_DATA& q : m_RevolverSlots) {
        q.kind = 1;
    }
    for (QUICKSLOT_DATA& q : m_PotionSlots) {
        q.kind = 1;
    }
    // The member initialisers have run by now, so the lists that Reset empties already exist.
    Reset();
    m_CooldownOwnerId = kNoObject;
    m_CooldownOwnerKind = 0xFF;
    BuildGuideTables();
}

// The body runs before the members' own destructors, so the three containers cleared by hand still
// exist here.
CGameData::~CGameData() {
    m_UserQueue.DeleteAll();
    m_PartyList.DeleteAll();
    ClearPartyBuffMap(m_PartyMap);
    // Every other container deletes its elements as it goes.
}

void CGameData::RestoreDefaults() {
    // The address stays the same, so references to the object go on working, but pointers to
    // elements of its lists do not. The two statements belong together: between them no object
    // exists here.
    this->~CGameData();
    new (this) CGameData();
}

// Nothing here is automatic: a new member that belongs to the character needs its own line,
// otherwise it carries over to the next one. A member meant to survive, such as m_Timings, must
// stay out.
void CGameData::Reset() {
    m_WarMode = 0;
    m_WarModeValue = 0;
    for (auto& set : m_ModeEquipment) {
        ClearItems(set);
    }

    m_GuildName.clear();
    // clear alone may keep the buffer; this asks for its memory back.
    m_GuildName.shrink_to_fit();
    m_GuildGrade = 3;
    m_GuildValue = 4;
    m_WearCursor = 0;
    m_GuildPosition = 0xFF;

    ClearItems(m_StoreItems);
    ClearItems(m_GuildWarehouseItems);
    m_GuildWarehouseCount = 0;

    m_GuildRankMap.RemoveAll();
    m_GuildRankList.DeleteAll();
    // Filled only when empty, since Reset can run many times and would otherwise append the eight
    // kinds again. Entries already there keep their values.
    if (m_GuildNpcs.Empty()) {
        for (uint16_t kind : kGuildFacilityKinds) {
            m_GuildNpcs.Add(new GUILD_NPC_DATA{kind, 0, 0});
        }
    }

    ClearQuickSlots(m_QuickSlots);
    for (auto& bag : m_Bags) {
        ClearItems(bag);
    }
    ClearItems(m_Bag200Items);
    ClearQuickSlots(m_RevolverSlots);
    // Each bar starts at 3, though the slot array has room for 6 per bar.
    std::fill(std::begin(m_RevolverSlotCounts), std::end(m_RevolverSlotCounts), 3u);
    ClearQuickSlots(m_PotionSlots);

    m_QuickSlotPage1 = 0;
    m_QuickSlotPage2 = 1;
    m_QuickSlotPage3 = 2;

    m_Money = 0;
    m_Level = 0;
    m_MaxHP = m_MaxMP = m_MaxSP = 0;
    m_Exp = m_ExpPrev = m_ExpNext = 0;
    std::fill(std::begin(m_Stat), std::end(m_Stat), uint16_t{0});
    std::fill(std::begin(m_LapisBonus), std::end(m_LapisBonus), int16_t{0});
    m_AbilityBonus15 = m_AbilityBonus19 = 0;
    m_Ability42Count = 0;
    m_Skill679Value = 0;
    m_MapId = 0;
    m_DetailedPosition = 0;
    m_PosX = m_PosY = m_PosZ = 0.0f;
    m_Direction = 0;
    m_CharId = 0;
    std::fill(std::begin(m_RecordCounts), std::end(m_RecordCounts), 0u);
    m_PlayerState1 = m_PlayerState2 = 0;
    m_PendingCharState = 2;
    m_TargetKind = 0;
    m_UIMode = 0;
    m_QuestTalkNpc = 0;
    m_QuestTalkStep = 0;
    m_QuestTalkQuest = 0;
    m_QuestTalkChoice = 0;
    m_QuestTalkPending = 0;
    m_QuestTalkNext = 0;
    m_QuestTalkNextNpc = 0;
    m_QuestTalkUseBag = 0;
    m_QuestTalkUseSlot = 0;
    m_QuestTalkLocked = 0;
    std::fill(std::begin(m_NpcTextBuffer), std::end(m_NpcTextBuffer), '\0');
    m_NpcId = 0;
    m_NpcType = 0;
    std::fill(std::begin(m_NpcName), std::end(m_NpcName), '\0');
    m_PendingUseMode = 0;
    m_UiCommand = 0;
    m_QuickSlotSkill = 0;
    m_GroundSkill = 0;
    m_SkillSent = 0;
    // -1 because 0 is a valid row.
    m_PartySelection = -1;
    m_TargetMenuRequest = 0;
    m_TargetMenuTarget = 0;
    m_DialogueNpcTypeId = 0;
    m_DialogueDistanceNpc = 0;
    // Puts every field of DUEL_STATE back to its initialiser, the queue and the text included, so
    // a field added there needs no line here. The guild war's two values lie outside it and follow
    // separately.
    m_Duel = {};
    m_GuildWarState = 0;
    m_GuildWarEnemy = 0;
    m_InParty = 0;
    m_InUnion = 0;
    m_PartyLeaderId = 0;
    m_SelectedMemberId = 0;
    m_PartyStateBytes[0] = 3;
    m_PartyStateBytes[1] = 2;
    m_ExtraBags = 3;

    // The ticks and delays of past uses go, while the delay per group in m_Timings stays.
    std::fill(std::begin(m_ItemGroupUseTick), std::end(m_ItemGroupUseTick), 0u);
    std::fill(std::begin(m_ItemGroupDelay), std::end(m_ItemGroupDelay), 0u);

    m_UserQueue.DeleteAll();
    m_PartyList.DeleteAll();
    // Emptied by the same helper as in the destructor, not by RemoveAll like the other CMap
    // members here.
    ClearPartyBuffMap(m_PartyMap);
    m_FinishedQuests.DeleteAll();
    m_Quests.DeleteAll();
    m_Skills.DeleteAll();
    m_SetSkills.RemoveAll();
    m_GuildMap.RemoveAll();
    m_GuildUsers.DeleteAll();
    m_GuildJoinUsers.DeleteAll();
    m_Friends.DeleteAll();
    m_Blocks.DeleteAll();
    m_FindParty.DeleteAll();
    m_Obelisks.RemoveAll();

    // The targeting history, the ability bonuses, the durability guard, the action lock, the
    // bank and the gift list.
    m_TargetKindNow = 0;
    // kNoObject, not 0, marks the absence of a target id. The previous target is cleared too, so a
    // later swap cannot bring back one from before the reset.
    m_TargetIdNow = kNoObject;
    m_TargetKindPrev = 0;
    m_TargetIdPrev = kNoObject;
    m_TargetPartyIndex = -1;
    m_AbilityBonus15 = m_AbilityBonus19 = 0;
    std::memset(m_Block50, 0, sizeof(m_Block50));
    m_DurabilityGuard = 0;
    m_ActionLock = 0;
    std::fill(std::begin(m_BankItems), std::end(m_BankItems), ITEM_KIND_COUNT{});
    std::fill(std::begin(m_GiftItems), std::end(m_GiftItems), ITEM_KIND_COUNT{});

    // Saved positions, map marks with what is collected beside them, the marks map, the timed
    // effects.
    m_SavePosCount = 1;
    std::fill(std::begin(m_SavedPositions), std::end(m_SavedPositions), SAVED_POSITION{});
    m_MapMarks.DeleteAll();
    m_MapMarks2.DeleteAll();
    m_EventTargetMarkers.clear();
    m_RunningEvents.clear();
    m_MapMarkIds.clear();
    m_TrackedQuestMonsters.clear();
    m_CharacterMarks.clear();
    m_CharacterMarksChanged = 0;
    // Free and skill points, the skill reset count and the open NPC's value.
    ResetPlayerProgress();
    m_TimedEffects.clear();
    std::memset(m_Block512, 0, sizeof(m_Block512));

    m_PostBox.DeleteAll();
    // The cooldown list belongs to one owner, so owner and list are cleared together.
    m_CooldownOwnerId = kNoObject;
    m_CooldownOwnerKind = 0xFF;
    m_SkillCooldowns.clear();
    m_SkillBonusRecords.clear();

    // The command history as the command file has it now.
    m_UsedCommands.clear();
    // Loading leaves the history as it is when the file is missing, so without the clear before it
    // old entries would survive. The file name is already set during construction, because member
    // initialisers run before the constructor's body.
    LoadUsedCommands();

    // m_MailCount is the server's number, not the map's size, so emptying the map does not bring
    // it to 0.
    m_MailMap.clear();
    m_MailCount = 0;
    m_MailFlag = 0;
    m_EventMap.clear();
    m_EventEntries.clear();

    // The inventory window's values.
    m_ItemMovesAllowed = 1;
    m_TalkNpcObjectId = 0;
}

void CGameData::BuildGuideTables() {
    // The quest each guide action asks for, per faction.
    static constexpr uint16_t kGuideQuests[kGuideFactions][6] = {
        {3781, 3782, 3783, 3784, 3789, 3790},
        {3792, 3793, 3794, 3795, 3800, 3801},
    };
    for (int faction = 0; faction < kGuideFactions; ++faction) {
        // Emptied first so that a repeated call leaves exactly the table's six entries.
        m_GuideQuestMaps[faction].clear();
        for (uint8_t action = 0; action < 6; ++action) {
            // The row is the faction and the column the action: faction 1 with action 4 gives
            // 3800.
            m_GuideQuestMaps[faction][action] = kGuideQuests[faction][action];
        }
    }
    m_GuideItems1 = {{25, 253}, {38, 190}, {38, 184}, {38, 196}, {38, 202}, {38, 208}};
    m_GuideItems2 = {{101, 212}, {101, 213}};
}

// Holds one message at a time: a new call replaces the text and the end of the one before. A null
// text still starts the message, with empty text.
void CGameData::ShowTimedMessage(const char* text, uint32_t milliseconds) {
    m_TimedMsgShown = 1;
    // strncpy writes no terminator when the text fills its limit. Zeroing the buffer and keeping
    // the copy off its last byte provides one, so 2000 characters are cut to 1023.
    std::memset(m_TimedMsgText, 0, sizeof m_TimedMsgText);
    if (text != nullptr) {
        std::strncpy(m_TimedMsgText, text, sizeof m_TimedMsgText - 1);
    }
    // An absolute tick, not a remaining time: at tick 5000 with 3000 to show it becomes 8000.
    m_TimedMsgEnd = plat::Milliseconds() + milliseconds;
}
