#pragma once
// The records the game state keeps in its owning containers. Plain records, zeroed when made;
// only PARTY_DATA (its buffs) and USER_QUQUE (its text) own something of their own.

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "state/containers.h"
#include "tables/text/notice_data.h"

// A learned or learnable skill, in the skill list's order.
// The own player's casting bar: shown while a cast or an item use runs; times in milliseconds,
// the start as a tick count.
struct CASTING_BAR {
    uint8_t shown = 0;
    uint32_t total = 0;
    uint32_t startTick = 0;
    uint32_t remaining = 0;
};

struct SKILL_DATA {
    uint8_t number = 0;  // 255: offered but not learned
    uint16_t skillId = 0;
    uint8_t level = 0;
    uint32_t reuseTime = 0;  // full reuse delay, milliseconds
    uint32_t lastTick = 0;   // tick count when reuseLeft was last set or advanced
    uint32_t reuseLeft = 0;  // milliseconds
};

// An effect active on the player, keyed by its effect key.
struct SETSKILL_DATA {
    uint32_t effectKey = 0;
    uint16_t skillId = 0;
    uint8_t level = 0;  // 100: a skill of the second table
    uint32_t duration = 0;
    uint32_t lastTick = 0;
    uint32_t timeLeft = 0;
    uint32_t markFlag = 0;
    uint32_t markNumber = 0;
    uint32_t markValue = 0;
    uint32_t removalFlag = 0;
};

// One quick-slot entry.
struct QUICKSLOT_DATA {
    uint8_t kind = 0;  // 100: a skill; otherwise the bag of an item
    uint16_t reference = 0;
    uint32_t used = 0;
    uint32_t itemType = 0;
    uint32_t itemTypeId = 0;
    uint32_t value = 0;
};

struct QUEST_DATA {
    uint16_t questId = 0;
    uint16_t value = 0;
    uint8_t counters[3] = {};
    uint8_t pad = 0;
    uint8_t state[3] = {};
};

struct QUEST_FINISH_DATA {
    uint16_t questId = 0;
    uint8_t result = 0;
};

// A buff shown for a party member.
struct PARTY_BUFF {
    uint16_t skillId = 0;
    uint8_t level = 0;  // 100: a skill of the second table
    uint32_t durationMs = 0;
};

// A party member; owns its buffs.
struct PARTY_DATA {
    uint32_t memberId = 0;
    char name[21] = {};
    uint16_t level = 0;
    uint8_t job = 0;
    uint32_t maxHP = 0, hp = 0, maxMP = 0, mp = 0, maxSP = 0, sp = 0;
    uint16_t map = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    CVector<PARTY_BUFF> buffs;
    // The member stands within range of the player; a death clears it.
    uint8_t inRange = 0;
};
// A new record with the member's values and copies of its buffs.
PARTY_DATA* CopyPartyMember(const PARTY_DATA& from);

struct GUILD_DATA {
    uint32_t guildId = 0;
    char name[25] = {};
    char secondName[21] = {};
};

// A guild of the guild ranking.
struct GUILD_DATA2 {
    uint32_t guildId = 0;
    char name[25] = {};
    char secondName[21] = {};
    char16_t notice[65] = {};  // 130 bytes
    uint8_t ranking = 0;
    uint32_t points = 0;
};

// One facility of the guild house.
struct GUILD_NPC_DATA {
    uint16_t kind = 0;
    uint8_t level = 0;
    uint8_t state = 0;
};

struct GUILDUSER_DATA {
    uint32_t id = 0;
    uint8_t position = 0;
    uint16_t level = 0;
    uint8_t job = 0;
    char name[21] = {};
    uint8_t state = 0;  // 1 and 3: connected
};

struct GUILDJOINUSER_DATA {
    uint32_t id = 0;
    uint16_t level = 0;
    uint8_t job = 0;
    char name[21] = {};
};

struct FRIEND_DATA {
    uint32_t id = 0;
    uint8_t job = 0;
    uint8_t state = 0;  // 1 while connected
    char name[22] = {};
    char16_t text[52] = {};
};

struct BLOCK_DATA {
    uint32_t id = 0;
    char name[22] = {};
    char16_t text[51] = {};
};

struct FINDPARTY_DATA {
    uint8_t level = 0;
    uint8_t job = 0;
    char name[21] = {};
};

struct OBELISK_DATA {
    uint32_t id = 0;
    uint8_t ownerCode = 0;  // 'e', 'f' or 'g'
    uint32_t value1 = 0;
    uint32_t value2 = 0;
};
// The map windows read the owner code as the state they draw (0..2 an obelisk, 101..103 a
// portal) and the two values as its place on the map, x and z, sent as 32-bit floats.
inline float ObeliskX(const OBELISK_DATA& obelisk) { return std::bit_cast<float>(obelisk.value1); }
inline float ObeliskZ(const OBELISK_DATA& obelisk) { return std::bit_cast<float>(obelisk.value2); }

// A zone area where a tracked quest's monsters live, as the zone's spawn table gives it (centre
// x and z first); the map board draws it.
struct QUEST_TARGET_AREA {
    int32_t values[4] = {};
};

// A mark on the map board.
struct MAP_MARK {
    uint32_t id = 0;
    uint16_t map = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint8_t start = 0;  // non-zero a quest start, 0 a quest end
    uint16_t questId = 0;
    int32_t level = 0;
};

// A target of the event tracker: its monster's world x and z, then its area's.
struct EVENT_TARGET_MARKER {
    float monsterX = 0.0f, monsterZ = 0.0f;
    float areaX = 0.0f, areaZ = 0.0f;
};

// A running event's areas on the map: positions (x, y, z) and whether it is active.
struct RUNNING_EVENT_AREA {
    std::vector<std::array<float, 3>> positions;
    uint8_t active = 0;
};

// A petition waiting for a game master; owns its text.
struct USER_QUQUE {
    USER_QUQUE() = default;
    ~USER_QUQUE() { delete[] text; }
    USER_QUQUE(const USER_QUQUE&) = delete;
    USER_QUQUE& operator=(const USER_QUQUE&) = delete;

    uint16_t id = 0;
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    char name[22] = {};
    char16_t* text = nullptr;  // new[], freed with the record
};

struct POINTLOG_DATA {
    char sellCode[21] = {};
    uint32_t value1 = 0;
    uint32_t value2 = 0;
};

// A mail of the postbox: the wire image's fields, then what arrival fills in.
struct POSTBOX_POSTINFO {
    uint32_t key1 = 0;
    uint32_t key2 = 0;
    char text1[21] = {};
    char text2[21] = {};
    char text3[21] = {};
    char text4[257] = {};
    uint8_t itemType = 0;
    uint8_t itemTypeId = 0;
    uint8_t itemCount = 0;
    uint16_t itemDurability = 0;
    uint32_t itemLapis[6] = {};
    char itemText[21] = {};
    uint32_t money = 0;
    uint8_t state1 = 0;
    uint8_t state2 = 0;
    uint32_t packedTime = 0;
    uint32_t readFlag = 0;
    uint16_t sentTime[8] = {};  // year, month, day of week, day, hour, minute, second, ms
};

// One running skill cooldown, in arrival order.
struct SKILL_COOLDOWN {
    uint16_t skillId = 0;
    uint8_t level = 0;
    uint32_t durationMs = 0;
    uint32_t startTick = 0;
    uint32_t flag = 0;
};

// One timed effect: its time left counts down every frame. Kind 17 marks an empty entry.
inline constexpr uint32_t kNoTimedEffect = 17;
struct TIMED_EFFECT {
    uint32_t kind = kNoTimedEffect;
    uint32_t timeLeft = 0;  // milliseconds
    uint32_t duration = 0;  // milliseconds
    uint32_t lastTick = 0;  // tick count of the last update
};
static_assert(sizeof(TIMED_EFFECT) == 16);

// A status icon floating up above the player when an effect begins; phase 2 only registers the
// icon and needs no animation.
struct BUFF_ICON_POP {
    uint8_t active = 0;
    float startX = 0.0f, startY = 0.0f;
    float x = 0.0f, y = 0.0f;
    uint32_t startTick = 0;
    uint32_t order = 0;  // among the icons made together, 0 first
    uint32_t phase = 0;
    int32_t iconKind = 0;
};

// A typed game-master command and how often it was used.
struct USED_COMMAND {
    std::string text;
    int32_t count = 0;
};

// An item kind of the beginner guide's lists.
struct GUIDE_ITEM_KIND {
    uint8_t type = 0;
    uint8_t typeId = 0;
    bool operator==(const GUIDE_ITEM_KIND&) const = default;
};

// One level of a guild house facility.
struct GUILD_HOUSE_DATA {
    uint16_t kind = 0;
    uint8_t level = 0;
    uint8_t rankLimit = 0;  // closed to a guild whose ranking value is above it
    uint8_t value1 = 0, value2 = 0, value3 = 0;
    uint16_t value4 = 0, value5 = 0;
    uint16_t value6 = 0;
    uint16_t nameMessage = 0;
};
static_assert(sizeof(GUILD_HOUSE_DATA) == 16);
inline constexpr int kGuildHouseRecords = 36;

// A stored position of the saved-position window; index 0 marks an empty record.
struct SAVED_POSITION {
    uint8_t index = 0;
    uint16_t map = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// An entry of the bank or the gift list: three bytes.
struct ITEM_KIND_COUNT {
    uint8_t type = 0;
    uint8_t typeId = 0;
    uint8_t count = 0;
};

// A mail of the mail box, kept as it came: the first eight bytes are its id.
inline constexpr size_t kMailRecordBytes = 350;
struct MAILBOX_DATA {
    uint8_t bytes[kMailRecordBytes] = {};
};
static_assert(sizeof(MAILBOX_DATA) == kMailRecordBytes);

// The bonuses the server lists for a skill, by bonus name.
struct SKILL_BONUS_RECORD {
    uint32_t skillId = 0;
    std::map<std::string, int32_t> bonuses;
};

// The world clock: seconds, and the calendar parts split from them.
struct WORLD_TIME {
    uint32_t seconds = 0;
    uint8_t cycle = 0;  // 84-day cycles
    uint8_t week = 0;   // 0..11
    uint8_t day = 0;    // 0..6
    uint8_t block = 0;  // four-hour block of the week, 0..41
    uint16_t blockSeconds = 0;
};

// One entry of an event's entry table: its id and its values.
struct EVENT_INFO_ENTRY {
    uint32_t entryId = 0;
    std::vector<uint64_t> values;
};

// One announced event, under its id in the event map.
struct EVENT_INFO {
    uint32_t eventId = 0;
    uint32_t value = 0;
    std::string name;
    std::string text2;
    uint8_t kind = 0;
    std::map<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>> groupedPairs;
    std::vector<EVENT_INFO_ENTRY> entries;
    std::map<uint32_t, uint32_t> keyValues;
    uint32_t values[4] = {};
    uint8_t byteValue = 0;
    uint32_t lastValue = 0;
};

namespace EventSystem {
// An entry of the event-entry list (an event area and the like) with its table of values.
struct EventRecord {
    uint32_t eventId = 0;
    uint32_t entryId = 0;
    uint32_t value = 0;
    uint8_t byteA = 0;
    uint8_t byteB = 0;
    std::map<uint32_t, uint32_t> values;
    uint32_t value2 = 0;
    uint8_t flag = 0;
};
}  // namespace EventSystem

// The enchanting box the item windows share; it holds nothing until those windows use it.
class CInchentBox {};

// Frees a party member the way the party code removes one: its buffs, then the record.
void DeletePartyBuffVector(PARTY_DATA* member);
// Empties a map of party members, each with its buffs.
void ClearPartyBuffMap(CMap<unsigned long, PARTY_DATA>& map);
