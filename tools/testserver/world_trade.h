#pragma once
// The road's trade corner, east of the start: the merchant buys what the player sells; Tamsin,
// another player standing there, trades with the player (she takes a trade request at once,
// puts up a knife and some money, and locks and accepts after the player does); the banker hands
// out what the bank keeps for the player; the storekeeper keeps items in the store (a fee of 5 %
// of an item's sell price to take it out); and Odo sits by his stall, from which the player
// buys. The server keeps the bank, the store, the stall and the running trade per game
// connection, started afresh with each entry into the world.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmor::practice {

class PracticeSession;
struct WorldRoadState;

// Where the corner lies on the meadow, south-east of the start and beyond the character
// windows' corner (far enough that its players stay out of view there): its people stand
// around this point.
inline constexpr float kTradeCornerX = 130.0f;
inline constexpr float kTradeCornerZ = 80.0f;

// The people: two players of the server's own and two NPCs. The players, south of the road's
// other people, come into the player's view (0x0201) once it stands within kCornerSight of
// them and leave it (0x0202) once it is farther than kCornerSightLost, as a game server shows
// the players around each player.
inline constexpr uint32_t kTradePartnerId = 940;
inline constexpr char kTradePartnerName[] = "Tamsin";
inline constexpr float kTradePartnerX = kTradeCornerX - 3.0f;
inline constexpr float kTradePartnerZ = kTradeCornerZ - 6.0f;
inline constexpr uint32_t kStallKeeperId = 941;
inline constexpr char kStallKeeperName[] = "Odo";
inline constexpr char16_t kStallTitle[] = u"Odo's Curios";
inline constexpr float kStallKeeperX = kTradeCornerX + 6.0f;
inline constexpr float kStallKeeperZ = kTradeCornerZ - 4.0f;
inline constexpr float kCornerSight = 14.0f;
inline constexpr float kCornerSightLost = 20.0f;
// The banker (NPC kind 1 with the bank's function type, the fourth of its kind in the demo's
// NPC file, after the merchant, the jeweller and the tailor) and the storekeeper (NPC kind 6, the first of its kind).
inline constexpr uint32_t kBankerId = 841;
inline constexpr uint8_t kBankerKind = 1;
inline constexpr uint16_t kBankerType = 4;
inline constexpr float kBankerX = kTradeCornerX - 2.0f;
inline constexpr float kBankerZ = kTradeCornerZ - 3.0f;
inline constexpr uint32_t kStorekeeperId = 842;
inline constexpr uint8_t kStorekeeperKind = 6;
inline constexpr uint16_t kStorekeeperType = 1;
inline constexpr float kStorekeeperX = kTradeCornerX + 2.0f;
inline constexpr float kStorekeeperZ = kTradeCornerZ - 3.0f;

// The corner's items (item table rows of the demo data): type, type id, stack, sell price,
// name. The player carries the first three (kRoadItems, bag 3); the bank keeps the next two;
// Tamsin puts the knife up; Odo's stall sells the last two.
struct TradeItemRow {
    uint8_t type = 0;
    uint8_t typeId = 0;
    uint8_t stack = 1;
    uint32_t sell = 0;
    const char* name = "";
};
inline constexpr TradeItemRow kTradeResin = {25, 210, 20, 8, "Amber Resin"};
inline constexpr TradeItemRow kTradeSword = {1, 210, 1, 30, "Notched Sword"};
inline constexpr TradeItemRow kTradeCloak = {24, 210, 1, 40, "Moth-Eaten Cloak"};
inline constexpr TradeItemRow kTradeVest = {17, 210, 1, 20, "Quilted Vest"};
inline constexpr TradeItemRow kTradeCake = {25, 211, 20, 2, "Honey Cake"};
inline constexpr TradeItemRow kTradeKnife = {1, 211, 1, 25, "Bone Knife"};
inline constexpr TradeItemRow kTradeOil = {25, 212, 20, 3, "Lantern Oil"};
inline constexpr TradeItemRow kTradeScarf = {24, 211, 1, 35, "Red Scarf"};
// The gold ingot of the player's fourth bag, which the merchant buys for the price of a cloak's
// emblem and more.
inline constexpr TradeItemRow kTradeGold = {25, 213, 1, 460000, "Gold Ingot"};
inline constexpr TradeItemRow kTradeItemRows[] = {kTradeResin, kTradeSword, kTradeCloak,
                                                  kTradeVest,  kTradeCake,  kTradeKnife,
                                                  kTradeOil,   kTradeScarf, kTradeGold};
inline constexpr uint8_t kTradeGoldBag = 4, kTradeGoldSlot = 20;
// How many resins the player starts with.
inline constexpr uint8_t kTradeResinCount = 6;
// Tamsin's money in the trade, and the bank's two entries with their counts.
inline constexpr uint32_t kTradePartnerMoney = 250;
inline constexpr uint8_t kBankVestEntry = 0;
inline constexpr uint8_t kBankCakeEntry = 1;
inline constexpr uint8_t kBankCakeCount = 3;
// Odo's stall: cell, item, count, unit price.
struct StallGoods {
    uint8_t cell = 0;
    TradeItemRow item;
    uint8_t count = 0;
    uint32_t price = 0;
};
inline constexpr StallGoods kStallGoods[] = {{0, kTradeOil, 5, 15}, {1, kTradeScarf, 1, 60}};
// The store's entries below this are usable with the store's service status the server gives.
inline constexpr uint8_t kStoreUsableEntries = 120;
inline constexpr uint8_t kStoreEntries = 240;
inline constexpr uint8_t kBankEntries = 240;

// One entry of the bank, the store or the stall: what it holds (type 0: nothing).
struct TradeKeptItem {
    uint8_t type = 0;
    uint8_t typeId = 0;
    uint8_t count = 0;
};

// A trade with Tamsin while it runs.
struct RoadTradeRun {
    bool trading = false;
    struct Offer {
        bool used = false;
        uint8_t bag = 0, slot = 0, count = 0;
    };
    std::array<Offer, 8> offers{};
    uint32_t money = 0;
    bool locked = false, partnerLocked = false;
    bool confirmed = false;
    bool partnerOffered = false;
};

// The running trade, the bank, the store and the stall as the server keeps them.
struct RoadTradeState {
    RoadTradeRun run;
    std::array<TradeKeptItem, kBankEntries> bank{};
    std::array<TradeKeptItem, kStoreEntries> store{};
    std::array<uint8_t, std::size(kStallGoods)> stallLeft{};
    bool viewingStall = false;
    // Tamsin and Odo stand in the player's view.
    bool partnerSeen = false, keeperSeen = false;
};

// The item table row of an item of the corner (its sell price and stack); null for others.
const TradeItemRow* FindTradeItemRow(uint8_t type, uint8_t typeId);

// Starts the corner for this entry (the bank and the store filled, the stall stocked) and sends
// its NPCs (0x0E01) and the bank's list (0xB101); its players when the player stands near them.
void SendTradeCorner(PracticeSession& session);
// The player stands at (x, z): the corner's players come into its view or leave it.
void SeeTradeCorner(PracticeSession& session, float x, float z);
// The details of the corner's players (0x0303); false for another id.
bool AnswerTradeCornerDetails(PracticeSession& session, uint32_t id);

// Answers, each to its request's fields.
// 0x0703: an item of the bags sold to the merchant: its count comes off the slot and the sell
// price times the count onto the money (0x0703 back). An item the server pays nothing for, an
// empty slot or a count past the slot's is refused (result 1).
void AnswerShopSell(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0A01: a trade request; Tamsin takes it (0x0A03 result 0). Anyone else declines (result 1).
void AnswerTradeRequest(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0A06, 0x0A07, 0x0A08: an item offered, taken back, the money offered; each echoed as the
// player's side once it is sound (an item of the bags with that count, a free trade slot, money
// the player has) and the offer open. Once the player has offered an item, Tamsin answers with
// hers a moment later: her knife (0x0A09) and her money (0x0A08).
void AnswerTradeAddItem(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerTradeRemoveItem(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerTradeMoney(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0A0A: the offer locked (1) or opened again (0); Tamsin locks hers after the player does.
void AnswerTradeLock(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0A05: the trade accepted (0) with both offers locked, the acceptance withdrawn (1) or the
// trade cancelled (2). Once the player accepts, Tamsin does too, and the goods change hands:
// the player's offered items leave the bags (0x0206), the knife lands in the first free slot
// (0x0205), and the trade ends done (0x0A04 result 0) with the money moved.
void AnswerTradeReady(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0xB102: a bank entry taken at the banker into the bags' first free slot (0xB102 back); no
// room or an empty entry is refused (bag 0).
void AnswerBankTake(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0204 with the store (bag 100) on either side, at the storekeeper: a deposit into an empty
// usable entry, a withdrawal into an empty bag slot for the fee, or a move inside the store
// (0x0204 back). False when neither side is the store (the bags' own moves).
bool AnswerStoreMove(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x2309: Odo's stall opened for viewing (0x2309, then its goods 0x230B) while the player stands
// near him; 0x230A: the viewing ends (0x230A back); 0x230D: goods bought from a cell, into the
// bags' first free slot (0x230D result 1; 2 for too little money, 0 for a cell sold out).
void AnswerStallView(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerStallViewClose(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerStallBuy(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
