#pragma once
// The world the practice server plays once the client stands in it: the bags, skills, active
// effects and quick slots of the world entry; an NPC; another player beside the client's
// character (its details on request) who walks a loop; two monsters, one standing and one
// wandering, that fight back when attacked; that player's greeting and a notice. The server
// answers the client's moves (echoed back, as the game server acknowledges them), its basic
// attacks on the monsters (the hit, the monster's HP and the monster's blow back; a kill with its
// experience and, a moment later, the player's HP; the body removed and the monster back a while
// later), the player's death and its revival on request.
//
// Everything the road remembers is one WorldRoadState per game connection, started afresh with
// each entry into the world; TickWorldRoad moves the walker and the wandering monster (from the
// player's first move on) and brings killed monsters back.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testserver/world_auction.h"
#include "tools/testserver/world_char.h"
#include "tools/testserver/world_commands.h"
#include "tools/testserver/world_community.h"
#include "tools/testserver/world_death.h"
#include "tools/testserver/world_dungeon.h"
#include "tools/testserver/world_events.h"
#include "tools/testserver/world_gamble.h"
#include "tools/testserver/world_guild.h"
#include "tools/testserver/world_item_windows.h"
#include "tools/testserver/world_itemwork.h"
#include "tools/testserver/world_messages.h"
#include "tools/testserver/world_pointshop.h"
#include "tools/testserver/world_quest.h"
#include "tools/testserver/world_stall.h"
#include "tools/testserver/world_trade.h"
#include "tools/testserver/world_travel.h"
#include "tools/testserver/world_war.h"

namespace velmor::test {
class PacketWriter;
}

namespace velmor::practice {

class PracticeSession;

// The neighbour's, the monsters' and the NPC's object ids, and the texts the chat log shows.
inline constexpr uint32_t kRoadNeighbourId = 901;
inline constexpr uint32_t kRoadMonsterId = 7001;
inline constexpr uint32_t kRoadWandererId = 7002;
inline constexpr uint32_t kRoadNpcId = 801;
inline constexpr char kRoadNeighbourName[] = "Neighbour";
inline constexpr char16_t kRoadChatText[] = u"well met";
inline constexpr char16_t kRoadNoticeText[] = u"the gates open at dusk";

// The fight's numbers: the player's blow, each monster's HP and blow back, the experience of a
// kill; the player's HP (its maximum, as 0x0105 gives it).
inline constexpr uint16_t kRoadPlayerBlow = 40;
inline constexpr uint32_t kRoadMonsterHp = 100;
inline constexpr uint32_t kRoadWandererHp = 400;
inline constexpr uint16_t kRoadMonsterBlow = 25;
inline constexpr uint16_t kRoadWandererBlow = 160;
inline constexpr uint32_t kRoadKillExperience = 30;
inline constexpr uint32_t kRoadPlayerMaxHp = 450;
inline constexpr uint32_t kRoadPlayerMaxMp = 300;
inline constexpr uint32_t kRoadPlayerMaxSp = 200;
inline constexpr uint32_t kRoadPlayerExperience = 400;
// The money the player starts with.
inline constexpr uint32_t kRoadPlayerMoney = 7777;
// What a healing draught gives back (never past the maximum).
inline constexpr uint32_t kRoadPotionHeal = 30;
// Where the selected character stands (0x0105), in the middle of the practice zone's floor,
// facing north (+z), and where it comes back to life.
inline constexpr float kRoadStartX = 100.0f;
inline constexpr float kRoadStartY = 0.9f;
inline constexpr float kRoadStartZ = 100.0f;
inline constexpr uint16_t kRoadStartFacing = 0;
// The NPCs stand on the meadow's ground (the demo data's meadow lies flat at this height): an
// NPC's position is where its feet are.
inline constexpr float kRoadNpcY = 0.3f;
// The elder stands north-west of the start.
inline constexpr float kRoadNpcX = kRoadStartX - 4.0f;
inline constexpr float kRoadNpcZ = kRoadStartZ + 6.0f;
// The monster the player meets ahead: eighteen metres north of the start, a step to the east.
inline constexpr float kRoadMonsterX = kRoadStartX + 1.0f;
inline constexpr float kRoadMonsterZ = kRoadStartZ + 18.0f;
// The walker's loop: a corner every step, round a square of this side.
inline constexpr float kRoadLoopSide = 8.0f;
inline constexpr std::chrono::milliseconds kRoadWalkStep{1200};
inline constexpr std::chrono::milliseconds kRoadWanderStep{3000};
// Once the player attacks a monster the server goes on striking at this pace until the monster
// dies, the player walks away or dies.
inline constexpr std::chrono::milliseconds kRoadAttackPace{1000};
// A move farther than this from where the server had the player ends its attack.
inline constexpr float kRoadAttackLeash = 0.5f;
// The killing blow's monster dies this long after the blow, when the player's swing lands on the
// client: the death, the experience and a quest's count follow the blow by this much. (The blow
// puts the monster at the player's eye height for the line of sight until its next step; a death
// that came with the blow would leave the body there, in the air.)
inline constexpr std::chrono::milliseconds kRoadDeathAfterBlow{500};
// The player's points follow a kill this long after it, once the fight's last blows have landed
// on the client.
inline constexpr std::chrono::milliseconds kRoadPointsAfterKill{1500};
// A killed monster's body stays this long, and the monster comes back this long after the kill.
inline constexpr std::chrono::milliseconds kRoadBodyTime{4000};
inline constexpr std::chrono::milliseconds kRoadRespawnTime{8000};

// An item of the player's bags: bag 0 is the equipment (its slot the equipment cell), bags 1 to
// 5 hold 24 slots each. `wornIn` is the equipment cell the item goes to, kRoadNotWorn for none.
inline constexpr uint8_t kRoadNotWorn = 255;
inline constexpr uint8_t kRoadBags = 6;
inline constexpr uint8_t kRoadBagSlots = 24;
inline constexpr uint8_t kRoadEquipmentCells = 17;
inline constexpr uint16_t kRoadFullDurability = 100;
struct RoadItem {
    uint8_t bag = 0;
    uint8_t slot = 0;
    uint8_t type = 0;
    uint8_t typeId = 0;
    uint8_t count = 0;
    const char* name = "";
    uint8_t wornIn = kRoadNotWorn;
    // The item's durability and its option text (20 digits: the random options and the enchant
    // level, world_item_windows.h), as its entries carry them.
    uint16_t durability = kRoadFullDurability;
    const char* options = "";
    // The lapis in its sockets and its option text (20 characters, or none).
    std::array<uint32_t, 6> lapis{};
    std::array<char, 21> option{};
};
// What the player carries at the world entry: the sword in the hand (cell 5) and the cloak
// (cell 7), and in the first bag five healing draughts, an axe, a jerkin and a waystone scroll
// (item table rows of the demo data).
inline constexpr uint8_t kRoadWeaponCell = 5;
inline constexpr RoadItem kRoadItems[] = {
    {0, 5, 1, 1, 1, "Practice Sword", kRoadWeaponCell},
    {0, 7, 24, 1, 1, "Practice Cloak", 7},
    {1, 0, 25, 1, 5, "Healing Draught", kRoadNotWorn},
    {1, 1, 1, 2, 1, "Practice Axe", kRoadWeaponCell},
    {1, 2, 17, 1, 1, "Practice Jerkin", 1},
    // The map: a town-move scroll in the first bag's last slot.
    {1, 23, 26, 1, 1, "Waystone Scroll", kRoadNotWorn},
    // The status sheet: a ring worn from the start, whose bonuses the sheet shows.
    {0, kCharRingCell, kCharRingType, kCharRingTypeId, 1, "Ring of Vigour", kCharRingCell},
    // The gene conversion: the tome it converts into.
    {kCharTomeBag, kCharTomeSlot, kCharTomeType, kCharTomeTypeId, 1, "Gene Tome", kRoadNotWorn},
    // The item services (world_item_windows.h): the second bag's damaged blade with random
    // options, the gift box, the dye and the tunic to dye.
    {2, 0, kRoadBladeType, kRoadBladeTypeId, 1, "Runed Blade", kRoadWeaponCell,
     kRoadBladeDurability, kRoadBladeOptions},
    {2, 1, kRoadGiftBoxType, kRoadGiftBoxTypeId, 1, "Festival Gift Box", kRoadNotWorn},
    {2, 2, kRoadDyeType, kRoadDyeTypeId, 3, "Crimson Dye", kRoadNotWorn},
    {2, 3, kRoadTunicType, kRoadTunicTypeId, 1, "Dyer's Tunic", 1},
    // The trade corner (world_trade.h): resin to sell, a sword to trade, a cloak to store.
    {3, 0, kTradeResin.type, kTradeResin.typeId, kTradeResinCount, kTradeResin.name, kRoadNotWorn},
    {3, 1, kTradeSword.type, kTradeSword.typeId, 1, kTradeSword.name, kRoadWeaponCell},
    {3, 2, kTradeCloak.type, kTradeCloak.typeId, 1, kTradeCloak.name, 7},
    // The emblem: a gold ingot to sell for its price.
    {kTradeGoldBag, kTradeGoldSlot, kTradeGold.type, kTradeGold.typeId, 1, kTradeGold.name,
     kRoadNotWorn},
    // The auction: a sabre the player puts up for sale.
    {3, 12, 1, 222, 1, "Old Sabre", kRoadWeaponCell},
    // The point shop: the token that opens it.
    {3, 13, 25, 221, 1, "Shop Token", kRoadNotWorn},
    // The item work (world_itemwork.h): a blade to upgrade and the lapisians for it, three
    // daggers for the item mix, runes and an additive for the rune mix.
    {2, 12, 1, 190, 1, "Runed Blade", kRoadWeaponCell},
    {2, 13, 95, 190, 5, "Ember Lapisian", kRoadNotWorn},
    {2, 14, 1, 191, 1, "Rusty Dagger", kRoadWeaponCell},
    {2, 15, 1, 191, 1, "Rusty Dagger", kRoadWeaponCell},
    {2, 16, 1, 191, 1, "Rusty Dagger", kRoadWeaponCell},
    {2, 17, 101, 190, 4, "Ember Rune", kRoadNotWorn},
    {2, 18, 101, 191, 2, "Ember Dust", kRoadNotWorn},
    // Three lapis to set into the blade and to mix, a reforging stone for the blade's options,
    // the charm that opens the perfect lapisian mix.
    {2, 19, 30, 190, 1, "Ember Lapis", kRoadNotWorn},
    {2, 20, 30, 190, 1, "Ember Lapis", kRoadNotWorn},
    {2, 21, 30, 190, 1, "Ember Lapis", kRoadNotWorn},
    {2, 22, 101, 193, 2, "Reforging Stone", kRoadNotWorn},
    {2, 23, 101, 194, 1, "Perfecting Charm", kRoadNotWorn},
    // The travel: the waypoint stone that keeps a place.
    {kRoadStoneBag, kRoadStoneSlot, kRoadStoneType, kRoadStoneTypeId, 1, "Waypoint Stone",
     kRoadNotWorn},
    // The death: revival items in the last bag.
    {5, 0, kRoadFeatherType, kRoadFeatherTypeId, kRoadFeathers, "Phoenix Feather", kRoadNotWorn},
    // The Endless Delve (world_dungeon.h): the key of its first floors.
    {kRoadDelveKeyBag, kRoadDelveKeySlot, kRoadDelveItemType, kRoadDelveKeyTypeId, 1,
     kRoadDelveKeyName, kRoadNotWorn},
    // The fusion (world_itemwork.h): the crystal that opens its window, the first recipe's
    // shards and essence, and a catalyst.
    {kFusionBag, kFusionCrystalSlot, kFusionCrystalType, kFusionCrystalTypeId, 1, "Fusion Crystal",
     kRoadNotWorn},
    {kFusionBag, kFusionCrystalSlot + 1, kFusionShardType, kFusionShardTypeId, kFusionShards,
     "Iron Shard", kRoadNotWorn},
    {kFusionBag, kFusionCrystalSlot + 2, kFusionFireType, kFusionFireTypeId, 1, "Fire Essence",
     kRoadNotWorn},
    {kFusionBag, kFusionCrystalSlot + 3, kFusionCatalystType, kFusionCatalystTypeId, 1,
     "Fusion Catalyst", kRoadNotWorn},
};

// The merchant (world_shop.cpp): its object id, its NPC type id (kind 1) and its goods, in the
// order of its record in the demo's NPC file.
inline constexpr uint32_t kRoadMerchantId = 802;
inline constexpr uint16_t kRoadMerchantType = 1;
// It stands by the road, on its right a few steps short of the first monster (the zone's area
// data places its map marker there).
inline constexpr float kRoadMerchantX = kRoadStartX + 3.5f;
inline constexpr float kRoadMerchantZ = kRoadStartZ + 8.0f;
struct RoadGoods {
    uint8_t type = 0;
    uint8_t typeId = 0;
    uint32_t price = 0;
    uint8_t stack = 1;
    const char* name = "";
    uint8_t wornIn = kRoadNotWorn;
};
inline constexpr RoadGoods kRoadShopGoods[] = {
    {1, 1, 120, 1, "Practice Sword", kRoadWeaponCell},
    {1, 2, 150, 1, "Practice Axe", kRoadWeaponCell},
    {1, 3, 140, 1, "Practice Spear", kRoadWeaponCell},
    {1, 4, 130, 1, "Practice Mace", kRoadWeaponCell},
    {17, 1, 90, 1, "Practice Jerkin", 1},
    {17, 2, 110, 1, "Padded Vest", 1},
    {24, 1, 80, 1, "Practice Cloak", 7},
    {24, 2, 95, 1, "Wool Cloak", 7},
    {25, 1, 25, 50, "Healing Draught", kRoadNotWorn},
    {25, 2, 12, 50, "Trail Ration", kRoadNotWorn},
};

// Where a monster stands, and where the player is: the meadow, or the Endless Delve's floor
// (world_dungeon.h). The server tells the client only of the monsters where the player is.
inline constexpr uint8_t kRoadMeadow = 0;
inline constexpr uint8_t kRoadDelve = 1;

// A monster of the road; an id of 0 is a place for one that stands nowhere yet.
struct WorldRoadMonster {
    uint32_t id = 0;
    uint16_t type = 0;
    float x = 0.0f;
    float z = 0.0f;
    uint32_t maxHp = kRoadMonsterHp;
    uint32_t hp = kRoadMonsterHp;
    uint16_t blow = 0;
    bool dead = false;
    bool bodyGone = false;
    std::chrono::steady_clock::time_point killedAt{};
    uint8_t area = kRoadMeadow;
    // A slain monster comes back a while later (the delve's crawlers do not).
    bool respawns = true;
};

struct WorldRoadState {
    bool started = false;
    uint32_t playerId = 0;
    // The selected character's name (a game master's commands name it).
    std::string playerName;
    // The player's rank as the neighbour gave it (world_commands.h); 100: a player.
    uint8_t rank = 100;
    uint32_t hp = kRoadPlayerMaxHp;
    uint32_t experience = kRoadPlayerExperience;
    bool dead = false;
    float x = kRoadStartX, y = kRoadStartY, z = kRoadStartZ;
    // The standing monster, the wanderer, the kill quest's two beetles and the straw boar, then
    // the places of the Endless Delve's three crawlers and of the old tusker (world_char.h).
    std::array<WorldRoadMonster, 9> monsters{};
    // Where the player is: the meadow or the delve's floor.
    uint8_t area = kRoadMeadow;
    uint32_t attacking = 0;  // the monster the player strikes, 0 for none
    std::chrono::steady_clock::time_point nextBlow{};
    int walkerCorner = 0;
    int wanderLeg = 0;
    // The walker and the wanderer stand where the entry put them until the player first moves:
    // the zone holds still while the player only looks at it (the arrival's picture). Their
    // steps are due from then on.
    bool crowdMoving = false;
    std::chrono::steady_clock::time_point nextWalk{};
    std::chrono::steady_clock::time_point nextWander{};
    // The bags as the server keeps them (kRoadItems at the entry), and the money.
    std::vector<RoadItem> items;
    uint32_t money = kRoadPlayerMoney;
    // The neighbour took the player's party invitation, or the player the neighbour's
    // (world_social.h); in the second party the neighbour leads.
    bool inParty = false;
    bool neighbourInvited = false;
    bool neighbourLeads = false;
    // The neighbour said its greeting (after the first answer to the client's request for its
    // details).
    bool neighbourGreeted = false;
    // The hunter's kill quest (world_quest.h).
    RoadQuestState quest;
    // The character windows' corner (world_char.h).
    RoadCharState chars;
    // The trade corner's running trade, bank, store and stall (world_trade.h).
    RoadTradeState trade;
    // The player's own stall on the Auction Square (world_stall.h).
    RoadOwnStallState stall;
    // The auction house's lots (world_auction.h).
    RoadAuctionState auction;
    // The gambling hall's table (world_gamble.h).
    RoadGambleState gamble;
    // The point shop's points and store (world_pointshop.h).
    RoadPointShopState pointShop;
    // The item work (world_itemwork.h).
    RoadItemWorkState itemWork;
    // The waypoint stone's kept place (world_travel.h).
    RoadTravelState travel;
    // The duel with the neighbour (world_war.h).
    RoadWarState war;
    // The mail box and the news (world_messages.h).
    RoadMailState mail;
    // The community and the union party (world_community.h).
    RoadCommunityState community;
    // The road's event (world_events.h).
    RoadEventState event;
    // The petitions waiting for a game master (world_commands.h).
    RoadPetitionState petitions;
    // The Endless Delve (world_dungeon.h).
    RoadDungeonState dungeon;
    // The player's guild (world_guild.h).
    RoadGuildState guild;
    // The blows struck so far by the player and by the monsters (NextRoadBlow).
    uint32_t playerBlows = 0;
    uint32_t monsterBlows = 0;
};

// The little-endian 32-bit field at a request's byte offset; 0 when the request is shorter.
uint32_t U32At(const std::vector<uint8_t>& fields, size_t at);
// The item in a slot of the road's bags, nullptr for none.
RoadItem* FindRoadItem(WorldRoadState& road, uint8_t bag, uint8_t slot);
// The item in a slot of the carried bags (1 and up, not the equipment), nullptr for none or for a
// place outside them.
RoadItem* FindRoadBagItem(WorldRoadState& road, uint8_t bag, uint8_t slot);
// Whether the server tells the client of the monster: it stands where the player is.
bool RoadSees(const WorldRoadState& road, const WorldRoadMonster& m);
// A monster coming into the client's sight (0x0601, `withAppearance` its appearance effect) with
// its HP (0x0608).
void SendMonster(PracticeSession& session, const WorldRoadMonster& m, bool withAppearance);
// An NPC standing in the zone (0x0E01): its object id, kind, NPC type id, place on the road's
// ground and facing.
void SendRoadNpc(PracticeSession& session, uint32_t id, uint8_t kind, uint16_t type, float x,
                 float z, uint16_t facing);
// The first slot of bags 1 to 5 that holds nothing; false when the bags are full.
bool FirstFreeRoadSlot(WorldRoadState& road, uint8_t& bag, uint8_t& slot);
// Takes the item of a slot out of the road's bags (nothing when the slot is empty).
void RemoveRoadItem(WorldRoadState& road, uint8_t bag, uint8_t slot);
// An item obtained into a bag slot (0x0205), as the item's record gives it.
void SendObtained(PracticeSession& session, uint8_t bag, uint8_t slot, const RoadItem& item);
// A blow's kind, the first byte of the attack results (0x0503 the player's, 0x0605 a monster's):
// a hit, a critical hit (the one struck sees the camera shake) and a miss.
inline constexpr uint8_t kRoadBlowHit = 0;
inline constexpr uint8_t kRoadBlowCritical = 1;
inline constexpr uint8_t kRoadBlowMiss = 2;
struct RoadBlow {
    uint8_t kind = kRoadBlowHit;
    uint16_t damage = 0;
};
// The next blow of a striker whose blows so far `count` holds (and counts on). The road's blows
// go round in fives, so that every fight plays out the same on each run: three hits of the
// striker's damage, then a critical of twice that, then a miss that does nothing.
RoadBlow NextRoadBlow(uint32_t& count, uint16_t damage);

// The player's HP, MP and SP as the road has them (0x0505).
void SendRoadPlayerPoints(PracticeSession& session, const WorldRoadState& road);
// A bag slot's new contents (0x0206: bag, slot, type, type id, count); null (count 0) empties it.
void SendRoadSlot(PracticeSession& session, uint8_t bag, uint8_t slot, const RoadItem* item);

// Writes the text's UTF-16 units, as the chat messages carry them.
void TextUnits(velmor::test::PacketWriter& w, const std::u16string& text);

// The walker's corner `corner` (0..3, then round again).
void RoadLoopCorner(int corner, float& x, float& z);

// The world entry's lists, sent with the selected character's data: the bags (0x0106), the
// skills (0x0108), the active effects (0x010A) and the quick slots (0x010B).
void SendWorldEntryLists(PracticeSession& session);
// Starts the road's state for this entry and sends the NPCs (0x0E01: the elder and the quest's
// hunter), the neighbour (0x0201), the monsters (0x0601, 0x0608) and the notice (0xF106). The
// neighbour's greeting (0x1101) follows its details (AnswerCharacterDetails).
void SendWorldRoad(PracticeSession& session);
// The walker's next corner, the wanderer's next leg and the player's next blow when due; a
// killed monster's body goes and the monster comes back.
void TickWorldRoad(PracticeSession& session, std::chrono::steady_clock::time_point now);
// Sets the walker and the wanderer going at `now` (the player's first move does); their first
// steps are a step's time later. Once going, they keep their pace.
void StartRoadCrowd(WorldRoadState& road, std::chrono::steady_clock::time_point now);

// Answers, each to its request's fields.
// 0x0303: the neighbour's details (and, the first time, its greeting); other ids get none.
void AnswerCharacterDetails(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0501: the move is taken and echoed back under the player's id; one that goes away from
// where the player stood ends its attack. The first one sets the walker and the wanderer going.
void AnswerMove(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0503: a basic attack on a monster: the first blow at once, the next ones at the attack pace
// (TickWorldRoad).
void AnswerMonsterAttack(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0xF910: a game master strikes a monster down (its 32-bit object id): it dies as a kill does,
// without experience for anyone, and comes back as a killed one does. An unknown or dead monster
// gets nothing.
void AnswerGmKillMonster(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0204: an item moved from one slot to another (a swap when the target holds one); into the
// equipment only to the item's own cell, and only while alive. The answer names both slots'
// new contents; an equipment cell that changed shows on the character (0x0507).
void AnswerItemMove(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x050A (world_items.cpp): an item of the bags used: a healing draught gives back up to
// kRoadPotionHeal HP and one fewer stays in its slot; other items and empty slots are refused.
void AnswerItemUse(PracticeSession& session, const std::vector<uint8_t>& fields);
// The player's HP, MP and SP as the server has them (0x0505).
void SendRoadPlayerPoints(PracticeSession& session, const WorldRoadState& road);
// The merchant standing in the zone (0x0E01), sent with the road's people.
void SendRoadMerchant(PracticeSession& session);
// 0x0702 (world_shop.cpp): goods bought from the merchant: stacked onto the same item where it
// fits, else into the first free slot of the bags; the price comes off the money. Too little
// money (result 1) or no room (result 2) is refused with its result; a request for another
// NPC, past the goods or for no count or more than a stack gets no answer.
void AnswerShopBuy(PracticeSession& session, const std::vector<uint8_t>& fields);
// The player's death and revival: world_death.h. Chat and the party: world_social.h.

}  // namespace velmor::practice
