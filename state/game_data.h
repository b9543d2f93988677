#pragma once
// The client's one copy of the player's game state: account and character values, item slots,
// quick slots, the owning lists of skills, quests, party, guild and community, timers and the
// static tables the state refers to. Packet handlers write it; windows read it every frame and
// are not told of changes. Reset returns it to "no character in the world".

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/math/types.h"
#include "state/char_select.h"
#include "state/containers.h"
#include "state/duel_data.h"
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
inline constexpr int kBankSlots = 240;
inline constexpr int kGiftSlots = 240;
inline constexpr int kSavedPositions = 4;
// The guild war's state while the war is fought.
inline constexpr int32_t kGuildWarFought = 2;
inline constexpr int kGuideFactions = 2;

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
    // The move to another game server: the old server's lists and items are emptied in a fixed
    // order (guild ranks, auction lists, skill bonuses when asked, community lists, skills
    // rebuilt, quests, party, bags, bank and gifts); keys and character values stay.
    void ResetForServerChange(bool removeSkillBonuses,
                              const std::function<void()>& clearAuctionLists);
    // Everything as just built, for tests of the program-wide object.
    void RestoreDefaults();

    // The beginner guide's quest of each action per faction and its two item lists, built anew.
    void BuildGuideTables();
    // The command history from the command file (m_UsedCommandFile). A missing file or a count
    // of 0 leaves the history as it is; entries without text or with a count of 0 are skipped.
    void LoadUsedCommands();
    // "UsedCommand.ini" in the program's folder.
    static std::string DefaultUsedCommandFile();
    // Game masters only: one more use of a typed command (a new one starts at 1), then the
    // history sorted and saved. Others change nothing.
    void RecordUsedCommand(const std::string& text);
    // Game masters only: appends every entry whose text holds the fragment, in list order.
    void FindUsedCommands(const std::string& fragment, std::vector<USED_COMMAND>& out) const;
    // Game masters only: writes the history unless it is empty; sections past it stay.
    void SaveUsedCommands() const;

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

    // --- Skill results the world applies late (skill_hits.cpp) ---
    // A character's skill on a character, a character's skill on a monster, a monster's skill on
    // a character: the losses or gains with their numbers and messages.
    void ApplyCharacterSkillHit(uint16_t skillId, uint8_t kind, uint32_t attackerId,
                                uint32_t targetId, uint8_t level, uint16_t hp, uint16_t sp,
                                uint16_t mp);
    void ApplyMonsterSkillHit(uint16_t skillId, uint8_t kind, uint32_t attackerId,
                              uint32_t targetId, uint8_t level, uint16_t hp, uint16_t sp,
                              uint16_t mp);
    // The monster's skill comes from the second table at level 1.
    void ApplyMonsterHitOnCharacter(uint16_t skillId, uint8_t kind, uint32_t attackerId,
                                    uint32_t targetId, uint8_t level, uint16_t hp, uint16_t sp,
                                    uint16_t mp);
    // The effect id of the hit effect (row 103) by the skill's attribute: 1 gives 2, 2 gives 0,
    // 3 gives 3, 4 gives 1, any other 4.
    int32_t GetSkillAttributeEffectId(const SKILL_INFO& skill) const;

    // --- Community lists, party, targets and display texts (community_lists.cpp,
    // display_texts.cpp) ---
    // Each list inserts by its sort mode (0 or an unknown mode appends); Sort* stores the mode
    // and inserts every entry again in its old order. Remove* deletes the first entry with the
    // id; Find* gives it or null.
    void SortGuildUsers(uint32_t mode);
    void InsertGuildUser(const GUILDUSER_DATA& record);
    void RemoveGuildUser(uint32_t id);
    // `index` gets the entry's position, or the count when the id is not listed.
    GUILDUSER_DATA* FindGuildUser(uint32_t id, size_t* index = nullptr);
    void SortGuildJoinUsers(uint32_t mode);
    void InsertGuildJoinUser(const GUILDJOINUSER_DATA& record);
    void RemoveGuildJoinUser(uint32_t id);
    GUILDJOINUSER_DATA* FindGuildJoinUser(uint32_t id);
    void SortFriends(uint32_t mode);
    // An entry with the id, or with a name equal in its first 20 characters, is overwritten.
    void InsertFriend(const FRIEND_DATA& record);
    void RemoveFriend(uint32_t id);
    FRIEND_DATA* FindFriend(uint32_t id);
    void SortBlocks(uint32_t mode);
    void InsertBlock(const BLOCK_DATA& record);
    void RemoveBlock(uint32_t id);
    BLOCK_DATA* FindBlock(uint32_t id);
    void SortFindParty(uint32_t mode);
    void InsertFindParty(const FINDPARTY_DATA& record);

    bool IsPartyMember(uint32_t id) const;
    // Leaves the party: no leader, not in a party, every member freed with its buffs.
    void ClearParty();
    // The union member with this id, the union map walked in slot order (its cursor left on the
    // match); the first party-list member with it (the list's cursor left on it). Null: none.
    PARTY_DATA* FindPartyMember(uint32_t memberId);
    PARTY_DATA* FindPartyListMember(uint32_t memberId);
    // The union map emptied and filled with copies of the party list's members (buffs too) from
    // slot 0; the player's own slot, -1 when it is not in the list.
    int32_t CopyPartyIntoUnion();
    // The selected target; the one before it is kept for SwapTarget.
    void SetTarget(uint32_t kind, uint32_t id);
    // Back to the previous target (a hidden player comes back as no target): the two change
    // places and the out values get the new current one.
    void SwapTarget(uint32_t& kind, uint32_t& id);
    // The ARGB colour of a name of that level next to the player's.
    uint32_t GetLevelColor(uint32_t level) const;
    // The title under an NPC's name and a map's name (its number when it has none).
    std::string GetNpcTitleText(int32_t kind, uint32_t npcId) const;
    std::string GetMapName(uint32_t mapId) const;

    // --- Guild house and guild list (guild_house.cpp) ---
    // The facility table: built-in rows, then data/Npc/GuildHouse.SData when it is there whole.
    void LoadGuildHouseTable();
    // The same from the file's bytes; false (built-in rows, header values and ranges 0) when
    // they are fewer than a whole file.
    bool ReadGuildHouseTable(std::span<const uint8_t> file);
    // The facility row of that kind at that level (clamped to the kind's top level); null when
    // there is none or the table is not loaded.
    const GUILD_HOUSE_DATA* FindGuildHouseInfo(int32_t level, uint16_t kind) const;
    // The guild's entry of the facility; a missing one as that kind at level 0.
    GUILD_NPC_DATA& FindGuildNpcData(GUILD_NPC_DATA& out, uint16_t kind);
    static bool IsGuildHouseMap(uint32_t mapId);
    bool IsKind50AwayFromMap50(uint32_t value) const;
    // Whether the NPC offers its service at the guild's facility levels and ranking.
    bool IsGuildNpcServiceOpen(uint32_t npcId);
    // Rebuilds m_GuildRankList from m_GuildRankMap in the mode's order; stores the mode.
    void SortGuildList(int32_t mode);

    // --- Equipment sets and account ---
    uint8_t m_PendingUseMode = 0;
    int32_t m_WarMode = 0;
    int32_t m_PrevWarMode = 0;
    int32_t m_WarModeValue = 0;
    // The equipment kept per war mode 0..3 (the server fills sets 0..2; mode 3 is filed locally).
    ITEM_DATA m_ModeEquipment[4][17];
    // The guild cloak worn in a top guild, by race (4), guild rank (0..2) and job (0..5): an item
    // type and type id. Nothing fills it yet; a zero item has no item information, so no guild
    // cloak shows.
    struct GUILD_CLOAK_ITEM {
        uint8_t type = 0;
        uint8_t typeId = 0;
    };
    GUILD_CLOAK_ITEM m_GuildCloaks[4][3][6] = {};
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
    // What the worn equipment adds, for the status sheet: a bonus per stat (m_Stat's order) and
    // the first entries of the attack and the defence ability tables.
    int32_t m_EquipStatBonus[6] = {};
    int32_t m_EquipAttackBase[3] = {};
    int32_t m_EquipDefenceBase[3] = {};
    uint16_t m_MapId = 0;
    // When set, the position line under the FPS line shows x, y, z, the map and the CC value;
    // otherwise only x and z. Nothing in the game turns it on.
    int32_t m_DetailedPosition = 0;
    // 1 while the world draws the tactics zones of the current map (the GM command
    // "/tacticszone" toggles it).
    int32_t m_TacticsZoneDisplay = 0;
    float m_PosX = 0.0f, m_PosY = 0.0f, m_PosZ = 0.0f;
    uint16_t m_Direction = 0;
    uint32_t m_CharId = 0;
    ITEM_DATA m_Bags[kBagCount][kBagSlots];
    // Bag and slot of the item whose use opened a window that acts on it (the change of look).
    uint8_t m_PendingItemBag = 0;
    uint8_t m_PendingItemSlot = 0;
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
    CList<QUEST_TARGET_AREA> m_MapMarks2;  // the tracked quests' target areas
    // The event tracker's targets and the running events' areas, drawn by the map board.
    std::vector<EVENT_TARGET_MARKER> m_EventTargetMarkers;
    std::vector<RUNNING_EVENT_AREA> m_RunningEvents;
    CList<USER_QUQUE> m_UserQueue;
    CList<NOTICE_DATA> m_Notices;
    CList<POINTLOG_DATA> m_PointLog;
    CMap<unsigned long, GUILD_DATA2> m_GuildRankMap;
    CVector<GUILD_DATA2> m_GuildRankList;  // the same guilds in display order
    CVector<GUILD_NPC_DATA> m_GuildNpcs;
    CVector<POSTBOX_POSTINFO> m_PostBox;
    CInchentBox m_InchentBox;

    // Skill cooldowns of one owner, in arrival order.
    std::vector<SKILL_COOLDOWN> m_SkillCooldowns;
    uint8_t m_CooldownOwnerKind = 0xFF;
    uint32_t m_CooldownOwnerId = kNoObject;

    // Timed effects whose time left counts down every frame.
    std::vector<TIMED_EFFECT> m_TimedEffects;
    // The server's bonus lists of skills, in arrival order.
    std::list<SKILL_BONUS_RECORD> m_SkillBonusRecords;

    // Mail box: the mails by id, the count the server reports (may exceed the mails held) and
    // the flag for attachments left behind.
    std::map<uint64_t, MAILBOX_DATA> m_MailMap;
    int32_t m_MailCount = 0;
    uint8_t m_MailFlag = 0;

    // Events by id, and the entries (event areas and the like) in arrival order.
    std::map<uint32_t, EVENT_INFO> m_EventMap;
    std::list<EventSystem::EventRecord> m_EventEntries;

    // Game-master command history, highest use count first, and the largest line count seen
    // for each item's tooltip (key: type << 24 | type id << 8).
    std::vector<USED_COMMAND> m_UsedCommands;
    std::map<uint32_t, int32_t> m_TooltipLineCounts;
    // Where the command history is kept.
    std::string m_UsedCommandFile = DefaultUsedCommandFile();

    // Beginner guide: per faction, action number 0..5 to quest id; the two item lists.
    std::map<uint8_t, uint16_t> m_GuideQuestMaps[kGuideFactions];
    std::vector<GUIDE_ITEM_KIND> m_GuideItems1;
    std::vector<GUIDE_ITEM_KIND> m_GuideItems2;
    // The monsters of the quest the quest journal tracks (filled with m_MapMarks2).
    std::set<uint32_t> m_TrackedQuestMonsters;

    // Mark values of characters by id (only ids with a mark), and the flag set on every change
    // that the world's character code reads and clears.
    std::map<uint32_t, uint32_t> m_CharacterMarks;
    uint32_t m_CharacterMarksChanged = 0;
    // Ids collected with the map marks of m_MapMarks for the current map.
    std::list<uint32_t> m_MapMarkIds;

    // --- Items in play: use, moves, looks, shop and trade (state/item_use.cpp,
    // state/quick_slot_upload.cpp, state/handlers/items*.cpp, storage*.cpp, shop*.cpp,
    // trade*.cpp, ground_items*.cpp) ---
    // May the player equip or use the item of a bag slot: refusals add their line and the error
    // sound (war mode 3 refuses silently).
    bool CheckItemUsable(uint8_t slot, uint8_t bag);
    // Uses the item of a bag slot: a request, a target pick (UI mode) or a refusal. 1 when the
    // attempt was answered here, 0 otherwise.
    int UseInventoryItem(uint8_t bag, uint8_t slot);
    // The checks of the summoning, member-teleport and town items.
    bool CanSummonPartyHere();
    bool CanGoToMember(uint32_t memberId);
    bool CanUseTownItem();
    // Whether a member's level fits the current map (a misfit adds message 805).
    bool CheckMemberLevelForMap(const PARTY_DATA& member);
    // Uploads the quick-slot layout (0x010B): the bars, the revolver bars, the potion slots and
    // the page record, each (bar, position) once.
    void SendQuickSlotLayout();
    // Set while the item of a use request was a revive scroll of type 100, ids 177..180: its
    // refusal shows message 488.
    uint32_t m_UseRefusalNotice = 0;
    // The last move between two bag slots: set flag, source bag and slot, destination bag and
    // slot. The enchanting and mixing windows clear the flag.
    struct ITEM_MOVE_NOTE {
        uint8_t set = 0;
        uint8_t sourceBag = 0, sourceSlot = 0;
        uint8_t destinationBag = 0, destinationSlot = 0;
    };
    ITEM_MOVE_NOTE m_LastItemMove;
    // The player's visible equipment: item type and type id per equipment slot.
    uint8_t m_EquipLookTypes[17] = {};
    uint8_t m_EquipLookTypeIds[17] = {};
    // The player's cloak emblem settings as the last look message gave them.
    uint8_t m_CloakEmblem[24] = {};
    // Set by a timed item action of the player; world clicks read it.
    uint8_t m_ItemActionFlag = 0;
    // The NPC shop's goods count of the last goods list, and the priest window's VG value.
    uint8_t m_ShopGoodsCount = 0;
    uint16_t m_VG = 0;
    // The trade: the player's offered items lie at (bag, slot, count); locks, confirmations and
    // money of both sides; the partner (kNoObject: no trade).
    struct TRADE_REF {
        uint8_t bag = 0, slot = 0, count = 0;
    };
    TRADE_REF m_TradeMyRefs[8];
    uint32_t m_TradeMyLock = 0, m_TradeTheirLock = 0;
    uint32_t m_TradeMyConfirm = 0, m_TradeTheirConfirm = 0;
    uint32_t m_TradeMyMoney = 0, m_TradeTheirMoney = 0;
    uint32_t m_TradePartnerId = kNoObject;

    // --- The inventory window (ui/item/sheet_item*.cpp) ---
    // 1 normally; 0 while the dyeing window exists: the inventory then refuses item moves.
    uint32_t m_ItemMovesAllowed = 1;
    // The world object id of the NPC being talked to (0 none); the inventory's item moves
    // carry it.
    uint32_t m_TalkNpcObjectId = 0;

    // --- Quick slots ---
    QUICKSLOT_DATA m_QuickSlots[kQuickSlotPages * kQuickSlotsPerPage];
    uint8_t m_QuickSlotPage1 = 0;
    uint8_t m_QuickSlotPage2 = 1;
    // The page bar 2 shows; not in the layout record, so it starts at 2 with every new bar.
    uint8_t m_QuickSlotPage3 = 2;
    QUICKSLOT_DATA m_RevolverSlots[kRevolverBars * kRevolverSlotsPerBar];
    uint32_t m_RevolverSlotCounts[kRevolverBars] = {};
    QUICKSLOT_DATA m_PotionSlots[kPotionSlots];
    uint32_t m_QuickSlotsReceived = 0;
    // The status icons registered per skill id (one entry per skill at most), and the flag of
    // a long effect (kind 130 with more than 5 s left) the buff bar reads.
    std::map<uint16_t, std::vector<BUFF_ICON_POP>> m_BuffIconPops;
    uint8_t m_LongEffectFlag = 0;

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
    // What each mode does to the own player's movement: A pulls it toward a character, B makes it
    // wander one way for a countdown, C pushes it along the server's direction.
    uint32_t m_PullCharacterId = 0;
    plat::math::Vec3 m_WanderDirection;
    int32_t m_WanderCountdown = 0;  // milliseconds
    plat::math::Vec3 m_PushDirection;
    // True while any control mode is on: the player's own movement keys do nothing then.
    bool IsMovementLocked() const {
        return m_ControlModeA != 0 || m_ControlModeB != 0 || m_ControlModeC != 0;
    }
    // The own player's movement and dialogue: set while an attack result is awaited (cleared
    // once the player moves); the two rest flags a move clears; the stance override (run motion
    // 2); the dialogue's mode byte (mode 2 keeps dialogue 103 open at a distance).
    uint8_t m_ActionWait = 0;
    uint8_t m_RestFlag1 = 0;
    uint8_t m_RestFlag2 = 0;
    uint8_t m_StanceOverride = 0;
    uint8_t m_DialogueMode = 0;
    uint8_t m_Ability42Count = 0;
    uint8_t m_SavePosCount = 0;
    uint8_t m_Skill679Value = 0;

    // --- The own character in combat (the world's hit code reads and clears them) ---
    // The casting bar (the casting bar window draws it) and the attack-stance flag, set while
    // the own character stays in the attack state. A hit that breaks the casting clears the
    // bar's shown flag, a character's hit the stance flag too.
    CASTING_BAR m_CastingBar;
    uint32_t m_AttackStance = 0;
    // The two automatic-action flags; a hit on the own character clears both.
    uint8_t m_AutoActionFlags[2] = {};
    // Set while the next kill of the own character is a revenge: the kill says so once.
    uint8_t m_RevengeFlag = 0;

    // Two blocks whose handlers give them their fields; until then only Reset touches them
    // (it zeroes both).
    uint8_t m_Block50[50] = {};
    uint8_t m_Block512[512] = {};
    // The bank and the gift lists.
    ITEM_KIND_COUNT m_BankItems[kBankSlots];
    ITEM_KIND_COUNT m_GiftItems[kGiftSlots];
    // Saved positions of index 1 to 4 (index i in record i - 1); the saved-position window shows
    // the first m_SavePosCount.
    SAVED_POSITION m_SavedPositions[kSavedPositions];

    // --- The player's values the world handlers keep ---
    uint32_t m_StoredMoney = 0;
    uint32_t m_BlessingValues[2] = {};
    uint32_t m_BlessingTimes[2] = {};  // milliseconds
    uint8_t m_StatResetCount = 0;
    uint8_t m_MoveLockAck = 0;  // set: the movement code answers the movement lock
    // The prompts the server opens: flags, values and the inviter's name.
    uint8_t m_PromptFlags[2] = {};
    uint32_t m_PromptValues[2] = {};
    std::string m_PromptName;
    // The NPC-service prompt's five values and the service flag.
    uint16_t m_NpcServicePrompt[5] = {};
    uint8_t m_NpcServiceFlag = 0;
    // The priest's four ratings of the player.
    uint8_t m_WarriorRating = 0;
    uint8_t m_LeaderRating = 0;
    uint8_t m_FairnessRating = 0;
    uint8_t m_CooperationRating = 0;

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
    uint32_t m_SelectedMemberId = 0;    // the member selected in the party bars; 0 none

    // --- Combat requests, notices and input blocks (state/combat_rules.cpp,
    // state/handlers/casting.cpp) ---
    // Request pacing: the server allows the next attack or skill request (1); the senders of
    // attacks and skills clear it and stamp the time of the request.
    uint32_t m_RequestReady = 1;
    uint32_t m_LastRequestTick = 0;
    // The status information bar's notice: three values and the flag that one arrived; the
    // bar's open hook (unset: no bar).
    uint32_t m_StatusInfoValue1 = 0;
    uint16_t m_StatusInfoValue2 = 0;
    uint8_t m_StatusInfoValue3 = 0;
    uint8_t m_StatusInfoPresent = 0;
    std::function<void()> m_OpenStatusInfoBar;
    // The revolver bar's queued skill (0 none) and its advance to the next slot (unset: no bar).
    uint16_t m_RevolverSkillId = 0;
    std::function<void()> m_AdvanceRevolverSlot;
    // The targeting value a targeting skill on the own character sets (2).
    int32_t m_TargetingValue = 0;
    // What blocks the player's input: 2 while state byte 1 is 0xFF, 1 while state byte 2 is,
    // 4 while movement is locked.
    uint32_t GetInputBlockFlags() const {
        return (m_PlayerState1 == 0xFF ? 2u : 0u) | (m_PlayerState2 == 0xFF ? 1u : 0u) |
               (IsMovementLocked() ? 4u : 0u);
    }

    // --- World input commands ---
    // What windows, quick slots and some server messages leave for the world's control step,
    // which consumes it: 1 sit or stand, 2 next target, 3 auto-run, 4 pick up the nearest item,
    // 5 attack the nearest enemy, 16 rest, 6..15 and 17 up gestures; 0 none.
    uint16_t m_UiCommand = 0;
    // A skill number (1-based into m_Skills) for the world to use on the target the player
    // picks: from a quick slot, or cast by a spell item whose place is m_PendingItemBag /
    // m_PendingItemSlot; 0 none.
    uint8_t m_QuickSlotSkill = 0;
    // The skill number of a ground-targeted skill waiting for a click on the ground; 0 none.
    uint8_t m_GroundSkill = 0;
    // Set when the world sent a skill use.
    uint8_t m_SkillSent = 0;
    // The first value of the server's grade message; 3: the world sends no attack requests.
    uint8_t m_GradeValue = 0;
    // Range a ranged weapon gains (world units).
    uint16_t m_ExtraBowRange = 0;
    // The own player's group in the union party (its rows are the keys of m_PartyMap).
    uint8_t m_UnionGroup = 0;
    // The party window's selected row; -1 none.
    int32_t m_PartySelection = -1;
    // The type id of the NPC of the open dialogue (m_UIMode is the dialogue state; m_NpcType,
    // m_NpcId and m_NpcName hold the rest).
    uint16_t m_DialogueNpcTypeId = 0;
    // The speech a service window gives the NPC of the dialogue to show (notice 22, value -1).
    char m_NpcSpeechText[1024] = {};
    // The NPC whose dialogue distance the world watches.
    uint32_t m_DialogueDistanceNpc = 0;
    // The duel and the guild challenge (state/duel_data.h); the guild war as the world reads it:
    // the challenge's state (1 counting down, kGuildWarFought while fought) and the enemy guild,
    // written by the challenge's start, frames and end.
    DUEL_STATE m_Duel;
    int32_t m_GuildWarState = 0;
    uint32_t m_GuildWarEnemy = 0;

    // --- Player actions and party (state/handlers/actions*.cpp, party*.cpp) ---
    // The player's effects that do not outlast its death are removed (with their bonuses); a
    // party member's buffs likewise, in the union map or the party list.
    void ClearEffectsOnDeath();
    // Every active effect of the player whose skill record passes the test is removed with its
    // bonus, the buff state refreshed after each; the number removed.
    using ActiveEffectTest = std::function<bool(const SETSKILL_DATA&, const SKILL_INFO&)>;
    int RemoveActiveEffects(const ActiveEffectTest& removes);
    // What the active effects decide (the saved-position count), computed again.
    void RefreshBuffState();
    // The effects whose skill has no fixed range end (a won duel); while the world's revive flag
    // is up, those from skill 201 on stay.
    void RemoveExpiringBuffs();
    void ClearMemberBuffsOnDeath(uint32_t memberId, bool inUnion);
    // The name the request questions (party, trade, guild, friend) show: 20 bytes and the
    // terminator.
    char m_RequesterName[21] = {};
    // 5 after a basic attack refused for a ranged weapon's reason; 0 otherwise.
    uint8_t m_AttackRefusal = 0;

    // --- Community list sort modes ---
    uint32_t m_GuildUserSort = 0;
    uint32_t m_GuildJoinUserSort = 0;
    uint32_t m_FriendSort = 0;
    uint32_t m_BlockSort = 0;
    uint32_t m_FindPartySort = 0;

    // --- Quests: rules, markers, NPC talk and the beginner guide (quest_rules.cpp,
    // quest_guide.cpp) ---
    // The quest page of the NPC dialogue (m_UIMode 112) beyond step, quest, choice and NPC: set
    // while the page shows a completed quest's reward, the follow-up quest and its NPC.
    uint32_t m_QuestTalkPending = 0;
    uint16_t m_QuestTalkNext = 0;
    uint32_t m_QuestTalkNextNpc = 0;
    // An item used just before the offered quest is requested (bag 0: none), and set while the
    // quest window holds the player at the NPC (an action quest's offer).
    uint8_t m_QuestTalkUseBag = 0;
    uint8_t m_QuestTalkUseSlot = 0;
    int32_t m_QuestTalkLocked = 0;
    // A text a window leaves for the NPC dialogue to show (notice 62/22 with -1).
    char m_NpcTextBuffer[1024] = {};
    // Set by the windows once the skill and the status sheet have been built.
    uint8_t m_SkillSheetSeen = 0;
    uint8_t m_StatusSheetSeen = 0;

    // The NPC's marker for these quest lists: 0 none, 1 a quest can be handed in, 2 one can be
    // taken (its id and minimum level written out), 3 one is in progress, 5 an item quest here
    // still lacks items.
    int GetNpcQuestState(const NPC_QUEST_LIST& quests, uint8_t npcType, uint16_t npcId,
                         uint16_t& questId, uint16_t& minLevel) const;
    // Talking to an NPC: asks to complete a finished quest, or prepares the quest page (wait,
    // offer). A silent call never shows a page.
    void TalkToNpcAboutQuests(const NPC_QUEST_LIST& quests, uint8_t npcType, uint16_t npcId,
                              uint32_t npcObjectId, bool silent);
    // Completes the first active quest of that end kind (7..9) with progress; false without one
    // or without room for its rewards.
    bool CompleteCounterQuest(uint8_t endKind, bool message);
    // Whether the free slots of bags 1 to 5 hold the largest reward block of the quest.
    bool HasRewardRoom(const QUEST_INFO& quest) const;
    // Closes the page that waits for counter progress (112, step 3, choice 6).
    void ClearQuestWaitPage();
    // An item arrived or was used: completes the quests it completes and offers one it starts.
    // 1 when an offer was prepared.
    int CheckItemQuests(uint8_t type, bool interactive, uint8_t typeId);
    // Marks the active quest completable when its goals are met.
    bool UpdateQuestCompletion(QUEST_DATA& record);
    // 1 when an active quest has the id (the vector's cursor left on it).
    int IsQuestActive(uint16_t questId);
    // 1 when the faction's guide binds the action (0..5) to an active quest.
    int HasQuestForAction(int action);
    int IsGuideQuest(uint16_t questId) const;
    bool IsInGuideItemList1(uint8_t type, uint8_t typeId) const;
    bool IsInGuideItemList2(uint8_t type, uint8_t typeId) const;
    // A player action reported to the beginner guide.
    void NotifyQuestAction(int action);
    // The next step of the beginner guide (after the world loaded and after a quest start).
    void RunQuestGuide();
    // Asks to start the quest with the NPC when the bags have room for its rewards.
    void RequestQuestStart(uint16_t questId, uint32_t npcObjectId);
    // Items of a kind in bags 1 to 5: their total count, the first slot holding one, the empty
    // slots.
    uint32_t CountItem(uint8_t type, uint8_t typeId) const;
    int FindItemInBags(uint8_t type, uint8_t typeId, uint8_t& bag, uint8_t& slot) const;
    int CountFreeInventorySlots() const;
    // The active quests in CompareQuestsByLevel order.
    void SortQuests();

    // --- Item work, stalls, the point shop and services (state/handlers/lapis.cpp,
    // stalls.cpp, point_shop.cpp) ---
    // An item's text changed: the item windows highlight it until the tick.
    struct TEXT_FLASH {
        uint8_t flag = 0;
        uint32_t until = 0;
    };
    // The lapisian window's result: 1 success, 2 failure, 3 levels lost (value: how many).
    struct ENCHANT_RESULT {
        int32_t state = 0;
        uint32_t until = 0;
        int32_t value = 0;
    };
    // The slot a mix has just rewritten.
    struct MIXED_SLOT {
        uint8_t flag = 0;
        int32_t bag = 0;
        int32_t slot = 0;
    };
    TEXT_FLASH m_TextFlash;
    ENCHANT_RESULT m_EnchantResult;
    MIXED_SLOT m_MixedSlot;
    uint8_t m_GeneConvertState = 0;

    // The player's own stall (what it offers from the bags) and the stall being viewed.
    static constexpr int kStallSlots = 20;
    struct STALL_SLOT {
        uint32_t used = 0;
        uint8_t bag = 0;
        uint8_t slot = 0;
        uint32_t price = 0;  // per unit
    };
    struct STALL_ITEM {
        uint8_t type = 0;
        uint8_t typeId = 0;
        uint8_t count = 0;
        uint16_t durability = 0;
        int32_t lapis[6] = {};
        uint32_t values[2] = {};
        uint32_t price = 0;  // per unit
        char text[24] = {};
        ITEM_DYE dye[3] = {};
    };
    STALL_SLOT m_StallSlots[kStallSlots];
    STALL_ITEM m_StallViewItems[kStallSlots];
    int32_t m_StallOpened = 0;
    int32_t m_StallSellOn = 0;
    int32_t m_StallSellOff = 0;
    uint32_t m_StallViewOwner = 0;
    int32_t m_StallViewReady = 0;
    int32_t m_StallViewBought = 0;

    // The point shop: balance, purchase log (m_PointLog), the window's busy flag and pop-up
    // message (871..876), the names it lists; the gift arrival flag; the paid service's time
    // left in seconds (its state is m_ServiceState).
    static constexpr int kPointShopNames = 40;
    uint32_t m_PointBalance = 0;
    int32_t m_PointShopBusy = 0;
    int32_t m_PointShopMessage = 0;
    char m_PointShopNames[kPointShopNames][21] = {};
    uint8_t m_GiftNotice = 0;
    uint32_t m_ServiceTime = 0;

    // --- Guild house ---
    // The facility levels (kGuildHouseRecords), made on the first load and kept until the end.
    std::unique_ptr<GUILD_HOUSE_DATA[]> m_GuildHouseTable;
    // Facilities 257, 513, 769 and 2: two rows of three NPC ids {first, second, third} each.
    uint32_t m_GuildNpcIdRanges[4][2][3] = {};
    int32_t m_GuildHouseEnabled = 0;
    uint32_t m_GuildHouseState = 0;
    uint8_t m_GuildHouseRankLimit = 75;
    int32_t m_GuildSortMode = 0;

    // --- Window manager prompts and services ---
    // The character whose request (trade, party, guild, friend) waits for the player's answer is
    // m_RequesterName (the party's block above).
    // The own personal shop: 0 none, 1 opening requested, 2 open.
    uint8_t m_OwnShopState = 0;
    // Set while the own shop window takes typed input.
    uint8_t m_ShopInputFlag = 0;
    // The NPC service the shop, bank and lapis windows act on; the window manager puts a
    // positive value back to 0 whenever no UI mode is active.
    int32_t m_NpcServiceValue = 0;
    // The guild ranking alarm (message 8008) was shown once.
    uint8_t m_GuildRankAlarmShown = 0;

    // --- Postbox, union party and guild values (state/handlers/mail*.cpp,
    // union*.cpp, guild*.cpp) ---
    // The first postbox mail with both keys: removed (the rest keep their order), or its
    // attachment cleared (money, item type and the first state byte). No match: nothing.
    void RemovePostboxMail(uint32_t key1, uint32_t key2);
    void ClearPostboxAttachment(uint32_t key1, uint32_t key2);
    // The answer to opening the postbox, and the name it carries (20 characters).
    uint8_t m_PostboxState = 0;
    char m_PostboxName[21] = {};
    // The union party: the player's role (0 leader, 1 sub-leader, 2 member, -1 none), its
    // leaders, settings and the union windows' selections (-1 none).
    int32_t m_UnionRole = -1;
    uint32_t m_UnionLeaderId = 0;
    uint32_t m_UnionSubLeaderId = 0;
    uint32_t m_UnionDivType = 0;
    uint8_t m_UnionAutoJoin = 0;
    int32_t m_UnionSelectedSlot = -1;
    int32_t m_UnionShownGroup = -1;
    uint32_t m_UnionWindowFlag = 0;
    uint32_t m_UnionWindowVisible = 0;
    uint32_t m_UnionGroupShown = 0;
    // The guild's values the server sends: 0x0D23, the three of 0x0D27, the pair of 0x0D33, the
    // number of ranked guilds, and 0x0D38's.
    uint32_t m_GuildValue23 = 0;
    uint32_t m_GuildValues27[3] = {};
    uint32_t m_GuildValues33[2] = {};
    uint32_t m_GuildRankedCount = 75;  // 75 until the first ranking arrives
    uint32_t m_GuildValue38 = 0;

    // --- Target information (state/handlers/target_info.cpp) ---
    // One target's information as 0xE110 lists it: its fifteen values (the first the id) and
    // the labelled lines built from the last twelve, in arrival order.
    struct TARGET_INFO {
        uint32_t values[15] = {};
        std::vector<std::pair<std::string, uint32_t>> lines;
        uint32_t Id() const { return values[0]; }
    };
    std::list<TARGET_INFO> m_TargetInfos;
    // --- Player values only a game master's command sets (state/handlers/gm.cpp) ---
    // (m_VG is the item block's.)
    uint16_t m_HG = 0;
    uint8_t m_CG = 0;
    uint8_t m_OG = 0;
    uint8_t m_IG = 0;
    // A game master's in-world display of object ids and exact values (its command toggles it).
    uint8_t m_ShowObjectIds = 0;
    // The client's build version, shown by the game master's "/CheckBuildVersion".
    uint64_t m_BuildVersion = 0x000300030002000AULL;

    // --- Guild and account extras ---
    std::string m_GuildName;
    uint8_t m_GuildPosition = 0xFF;  // the player's own position in the guild; 0xFF none
    uint8_t m_GuildGrade = 3;
    uint32_t m_GuildValue = 4;
    uint8_t m_ServiceState = 0;
    uint32_t m_WearCursor = 0;
    uint8_t m_CountryFlag = 0;
    uint8_t m_Country = 0;

    // --- The revive option of the death view ---
    // 0 while an effect of a revive skill (first ability kind 46) is active, which also raises
    // the world's revive-skill flag; else 2 or 1 by the first revive item (kinds 37 and 113) of
    // bags 1 to 5, 2 when its revive flag is set; 0 without one.
    int GetReviveOption();

    // --- The window manager's frame: requests and flags the windows and the world share ---
    // Set while the player picks the target of a skill started from a quick slot.
    uint8_t m_PendingSkillTarget = 0;
    // The one-shot tutorial tip request: set by a level-up of the player to a level step (20, 40,
    // 60, 70, 80), cleared when the window manager opens the level tip.
    uint8_t m_TipRequest = 0;
    // Set while the player's movement waits for the server; the close key answers it.
    uint8_t m_MovementLock = 0;
    // The quest window's dialogue byte and word (Escape keeps the NPC dialogue open by them).
    uint8_t m_QuestDialogueByte = 0;
    uint16_t m_QuestDialogueWord = 0;
    // The combined form and the combined action bar's toggle.
    uint8_t m_CombinedForm = 0;
    uint8_t m_CombinedActionBar = 0;
    // The target pop-up menu: request (0 none, 1 wanted, 2 open) and the right-clicked target.
    uint8_t m_TargetMenuRequest = 0;
    uint32_t m_TargetMenuTarget = 0;
    // The union party windows' flags: the settings window is open, the overview takes the mouse
    // (the group window's is m_UnionGroupShown, the overview's m_UnionWindowVisible above).
    uint8_t m_UnionSetUpShown = 0;
    uint8_t m_UnionOverviewClickable = 0;
    // The union slot picked for moving to another slot; -1 none.
    int32_t m_UnionPickedSlot = -1;
    // The character the inspect window asks about.
    uint32_t m_InspectedId = 0;
    // The buff-effect screen flags (skill kinds 74, 75, 76 and 77) and the display value they
    // clear.
    uint8_t m_ScreenFlags[4] = {};
    int32_t m_ScreenEffectValue = 0;
    // The zone-name banner: seconds left (5.0 when it starts) and the image's name.
    float m_BannerTime = 0.0f;
    std::string m_BannerName;
    // The centre notices are m_Notices (the chat log adds them; a non-zero kind highlights).
    // The server-shutdown countdown: seconds left (0 none) and its always-show flag.
    uint32_t m_ShutdownSeconds = 0;
    uint8_t m_ShutdownAlwaysShown = 0;
    // Set by the handlers for a death that always offers the plain revive.
    uint8_t m_DeathKindFlag = 0;
    // The quick-slot layout is sent again when a kind-130 buff nears its end.
    uint8_t m_QuickSlotResend = 0;

    // --- Item remodeling: the random-option selection ---
    // The two option texts (20 characters) remodeling offers to choose from.
    char m_RemodelOptionTexts[2][21] = {};

    // --- The timed message (drawn by the window manager until its end) ---
    // Shows the text (at most 1023 characters) until now + milliseconds.
    void ShowTimedMessage(const char* text, uint32_t milliseconds);
    uint8_t m_TimedMsgShown = 0;
    char m_TimedMsgText[1024] = {};
    uint32_t m_TimedMsgEnd = 0;

    // --- Time ---
    plat::CalendarTime m_ServerTime;
    int64_t m_ServerTimeOffset = 0;  // server time minus local time, seconds
    int64_t m_EventTimeOffset = 0;
    WORLD_TIME m_WorldTime;

    // --- Rides ---
    // The reuse delay a dismount starts (total and remaining milliseconds, the tick it started)
    // and the type id of the ride item in use.
    uint32_t m_RideReuseDelay = 0;
    uint32_t m_RideReuseStart = 0;
    uint32_t m_RideReuseRemaining = 0;
    uint8_t m_RideTypeId = 0;
    void StartRideReuseDelay(uint32_t milliseconds, uint32_t now) {
        m_RideReuseDelay = milliseconds;
        m_RideReuseStart = now;
        m_RideReuseRemaining = milliseconds;
    }

private:
    void ClearSlots();
};

// The program's game state.
extern CGameData g_GameData;
