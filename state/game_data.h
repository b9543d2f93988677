#pragma once
// The client's one copy of the player's game state: account and character values, item slots,
// quick slots, the owning lists of skills, quests, party, guild and community, timers and the
// static tables the state refers to. Packet handlers write it; windows read it every frame and
// are not told of changes. Reset returns it to "no character in the world".

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "state/char_select.h"
#include "state/containers.h"
#include "state/game_records.h"
#include "state/item_data.h"
#include "state/npc_file.h"
#include "tables/datafile/data_file.h"
#include "tables/sdata/kill_status.h"

struct MSG_051D;
class IWorldCharacter;

inline constexpr uint32_t kNoObject = 0xFFFFFFFFu;
inline constexpr int kItemGroupCount = 20;
inline constexpr int kQuickSlotPages = 5;
inline constexpr int kQuickSlotsPerPage = 10;
inline constexpr int kRevolverBars = 4;
inline constexpr int kRevolverSlotsPerBar = 6;
inline constexpr int kPotionSlots = 3;

class CGameData {
public:
    CGameData();
    ~CGameData();
    CGameData(const CGameData&) = delete;
    CGameData& operator=(const CGameData&) = delete;

    // No character in the world: what a return to character select or leaving the world clears.
    // Keeps the tables, the authority values, the faction, the reuse delays, the shop, trade and
    // inspect lists and the sort modes.
    void Reset();
    // Everything as just built, for tests of the program-wide object.
    void RestoreDefaults();

    // Item queries over bags 1 to 5. A type id or a required count of 0 answers true at once.
    bool HasItemCount(uint16_t& total, uint8_t type, uint8_t typeId, uint8_t required) const;
    // The same with an 8-bit total, which stops at 255 instead of wrapping.
    bool HasItemCount8(uint8_t& total, uint8_t type, uint8_t typeId, uint8_t required) const;
    int CountUsedInventorySlots() const;
    // Whether as many empty slots as true arguments exist in the bags in use.
    bool HasFreeInventorySlots(bool first, bool second, bool third) const;

    // Lapis bonuses of the item in an equipment slot, before and after the slot changes.
    void AddLapisBonus(int equipSlot);
    void RemoveLapisBonus(int equipSlot);

    // Durability wear: the weapon when the player hits, one armour piece when it is hit.
    void WearWeapon(uint8_t hitKind, uint32_t attackerId);
    void WearArmour(uint8_t hitKind, uint32_t targetId);

    // The player's own character, built from the state at world entry and handed to the world;
    // null when the world already has one or none can be made.
    IWorldCharacter* CreatePlayerCharacter();
    // A shape change of any character in view: {id, shape kind, item type, item type id}.
    void ApplyShapeChange(const MSG_051D& record);
    // A transformation into the model an item names; nothing for type or type id 0.
    void ApplyItemShape(const MSG_051D& record);
    void ApplyShapeState(uint8_t kind, uint16_t value, uint32_t characterId);
    // Whether an active effect's skill has this 16-bit kind.
    bool HasActiveEffectOfKind(uint16_t kind) const;

    // --- Equipment sets and account ---
    uint8_t m_PendingUseMode = 0;
    int32_t m_WarMode = 0;
    int32_t m_PrevWarMode = 0;
    int32_t m_WarModeValue = 0;
    ITEM_DATA m_ModeEquipment[3][17];
    uint32_t m_ServerValues[2] = {};
    uint8_t m_AuthLevel = 100;
    uint32_t m_IsGameMaster = 0;

    // --- Character values ---
    uint32_t m_Money = 0;
    uint32_t m_Level = 0;
    uint32_t m_MaxHP = 0, m_MaxMP = 0, m_MaxSP = 0;
    uint32_t m_Exp = 0, m_ExpPrev = 0, m_ExpNext = 0;
    uint16_t m_Stat[6] = {};
    int16_t m_LapisBonus[3] = {};
    uint32_t m_StatusValues[12] = {};
    uint16_t m_StatusSheetValues[6] = {};  // shown by the status sheet
    uint16_t m_MapId = 0;
    float m_PosX = 0.0f, m_PosY = 0.0f, m_PosZ = 0.0f;
    uint16_t m_Direction = 0;
    uint32_t m_CharId = 0;
    ITEM_DATA m_Bags[kBagCount][kBagSlots];
    uint32_t m_TargetKind = 0;
    uint8_t m_CharCountry = 1;
    uint8_t m_Race = 0;
    uint8_t m_Mode = 0;
    uint32_t m_ServerSelectResult = 0;
    uint8_t m_Hair = 0, m_Face = 0, m_Size = 0;
    uint8_t m_Job = 0;
    uint8_t m_Sex = 0;
    uint32_t m_HP = 0, m_MP = 0, m_SP = 0;
    uint32_t m_RecordCounts[4] = {};
    uint8_t m_PlayerState1 = 0, m_PlayerState2 = 0;  // 0xFF: blocked
    // The run state that arrives before the own character exists; 2: none.
    uint8_t m_PendingCharState = 2;
    // The character chosen on the character-select screen.
    CHARSELECT_SLOT m_SelectedCharacter;
    int32_t m_UIMode = 0;
    uint32_t m_QuestTalkNpc = 0;

    // --- Item lists ---
    ITEM_DATA m_ShopItems[256];
    uint8_t m_ShopState = 0;
    ITEM_DATA m_StoreItems[240];
    uint8_t m_StoreCount = 0;
    ITEM_DATA m_TradeItems[16];
    ITEM_DATA m_InspectItems[17];
    uint32_t m_InspectItemCount = 0;
    ITEM_DATA m_GuildWarehouseItems[240];
    uint8_t m_GuildWarehouseCount = 0;
    ITEM_DATA m_Bag200Items[36];

    // --- Tables and definitions ---
    CDataFile m_DataFile;
    CDataFile m_NpcSkillDataFile;  // the skills of non-player characters only
    CNPCFile m_NpcFile;
    KILL_STATUS_TABLE m_KillStatus = {};
    uint8_t m_QuestTalkStep = 0;
    uint16_t m_QuestTalkQuest = 0;
    uint8_t m_QuestTalkChoice = 0;
    uint32_t m_NpcId = 0;
    uint32_t m_NpcType = 0;
    char m_NpcName[128] = {};

    // --- Owning containers ---
    CVector<SKILL_DATA> m_Skills;
    CVector<QUEST_DATA> m_Quests;
    CVector<QUEST_FINISH_DATA> m_FinishedQuests;
    CMap<unsigned long, SETSKILL_DATA> m_SetSkills;
    CVector<PARTY_DATA> m_PartyList;
    CMap<unsigned long, PARTY_DATA> m_PartyMap;
    CMap<unsigned long, GUILD_DATA> m_GuildMap;
    CVector<GUILDUSER_DATA> m_GuildUsers;
    CVector<GUILDJOINUSER_DATA> m_GuildJoinUsers;
    CVector<FRIEND_DATA> m_Friends;
    CVector<BLOCK_DATA> m_Blocks;
    CVector<FINDPARTY_DATA> m_FindParty;
    CMap<unsigned long, OBELISK_DATA> m_Obelisks;
    // The obelisk war on the war maps, summarised from the obelisks' owners: 0 none, 1, 2, 3.
    uint8_t m_ObeliskWarState = 0;
    CList<MAP_MARK> m_MapMarks;
    CList<MAP_MARK> m_MapMarks2;
    CList<USER_QUQUE> m_UserQueue;
    CList<NOTICE_DATA> m_Notices;
    CList<POINTLOG_DATA> m_PointLog;
    CMap<unsigned long, GUILD_DATA2> m_GuildRankMap;
    CVector<GUILD_DATA2> m_GuildRankList;  // the same guilds in display order
    CVector<GUILD_NPC_DATA> m_GuildNpcs;
    CVector<POSTBOX_POSTINFO> m_PostBox;

    // Skill cooldowns of one owner, in arrival order.
    std::vector<SKILL_COOLDOWN> m_SkillCooldowns;
    uint8_t m_CooldownOwnerKind = 0xFF;
    uint32_t m_CooldownOwnerId = kNoObject;

    // --- Quick slots ---
    QUICKSLOT_DATA m_QuickSlots[kQuickSlotPages * kQuickSlotsPerPage];
    uint8_t m_QuickSlotPage1 = 0;
    uint8_t m_QuickSlotPage2 = 1;
    QUICKSLOT_DATA m_RevolverSlots[kRevolverBars * kRevolverSlotsPerBar];
    uint32_t m_RevolverSlotCounts[kRevolverBars] = {};
    QUICKSLOT_DATA m_PotionSlots[kPotionSlots];
    uint32_t m_QuickSlotsReceived = 0;

    // --- Timers: reuse delay per item reuse group (index = group - 1) ---
    uint32_t m_Timings[kItemGroupCount] = {};
    uint32_t m_ItemGroupUseTick[kItemGroupCount] = {};
    uint32_t m_ItemGroupDelay[kItemGroupCount] = {};

    // --- Player effect values ---
    uint8_t m_ExtraBags = 0;  // how many of bags 3, 4 and 5 are in use
    uint16_t m_AbilityBonus15 = 0;
    uint16_t m_AbilityBonus19 = 0;
    uint8_t m_DurabilityGuard = 0;
    uint8_t m_ActionLock = 0;
    // Control modes A, B and C: exclusive states some skill results put the own character in;
    // while any is set the character does not move and modal boxes take no input.
    int32_t m_ControlModeA = 0, m_ControlModeB = 0, m_ControlModeC = 0;
    uint8_t m_Ability42Count = 0;
    uint8_t m_SavePosCount = 0;
    uint8_t m_Skill679Value = 0;

    // --- Targeting and party ---
    uint32_t m_TargetKindNow = 0;
    uint32_t m_TargetIdNow = kNoObject;
    uint32_t m_TargetKindPrev = 0;
    uint32_t m_TargetIdPrev = kNoObject;
    int32_t m_TargetPartyIndex = -1;
    uint32_t m_InParty = 0;
    uint32_t m_InUnion = 0;
    uint32_t m_PartyLeaderId = 0;
    uint8_t m_PartyStateBytes[2] = {};  // 3 and 2 after a reset

    // --- Community list sort modes ---
    uint32_t m_GuildUserSort = 0;
    uint32_t m_GuildJoinUserSort = 0;
    uint32_t m_FriendSort = 0;
    uint32_t m_BlockSort = 0;
    uint32_t m_FindPartySort = 0;

    // --- Guild house ---
    uint8_t m_GuildHouseRankLimit = 75;
    uint32_t m_GuildSortMode = 0;

    // --- Guild and account extras ---
    std::string m_GuildName;
    uint8_t m_GuildPosition = 0xFF;  // the player's own position in the guild; 0xFF none
    uint8_t m_GuildGrade = 3;
    uint32_t m_GuildValue = 4;
    uint8_t m_ServiceState = 0;
    uint32_t m_WearCursor = 0;
    uint8_t m_CountryFlag = 0;
    uint8_t m_Country = 0;

    // --- Time ---
    plat::CalendarTime m_ServerTime;
    int64_t m_ServerTimeOffset = 0;  // server time minus local time, seconds
    int64_t m_EventTimeOffset = 0;

private:
    void ClearSlots();
};

// The program's game state.
extern CGameData g_GameData;
