#pragma once
// The road's auction house: the auctioneer on the meadow (an NPC whose dialogue opens the
// auction), the lots other players have put up (a page of them, all the neighbour's), and the
// server's answers to the auction requests: the player's own lists, a search, a bid, buying at
// once, putting an item of the bags up for sale and taking it back, and the interest list.
// A lot's deadline is a packed date on the server's clock, a day after the world entry.

#include <cstdint>
#include <vector>

namespace velmor::practice {

class PracticeSession;

// The auctioneer: NPC kind 1, type id 5 of the demo's NPC file (its function opens the
// auction), north-west of the town-move waystone, facing east.
inline constexpr uint32_t kRoadAuctioneerId = 851;
inline constexpr uint8_t kRoadAuctioneerKind = 1;
inline constexpr uint16_t kRoadAuctioneerType = 5;
inline constexpr float kRoadAuctioneerX = 118.0f;
inline constexpr float kRoadAuctioneerZ = 91.0f;
inline constexpr uint16_t kRoadAuctioneerFacing = 270;

// A lot of the auction house: its market id, the item (the item table's type and type id, the
// count), the current price, the buy-now price, the seller's and the highest bidder's ids (0:
// nobody bid), and the packed deadline.
struct RoadLot {
    uint32_t marketId = 0;
    uint8_t type = 0;
    uint8_t typeId = 0;
    uint8_t count = 1;
    uint32_t price = 0;
    uint32_t buyNow = 0;
    uint32_t seller = 0;
    uint32_t bidder = 0;
    uint32_t deadline = 0;
    const char* name = "";
};

// The lots at the world entry, all the neighbour's: items of the demo's item table.
inline constexpr uint32_t kRoadFirstMarketId = 950;
inline constexpr RoadLot kRoadLots[] = {
    {950, 1, 220, 1, 1200, 4000, 0, 0, 0, "Heron Spear"},
    {951, 17, 220, 1, 800, 2500, 0, 0, 0, "Ranger Vest"},
    {952, 24, 220, 1, 600, 1800, 0, 0, 0, "Dusk Cloak"},
    {953, 1, 221, 1, 1500, 5000, 0, 0, 0, "Iron Mace"},
    {954, 25, 220, 20, 300, 900, 0, 0, 0, "Honey Cake"},
};

// What the auction house remembers of one world entry: every lot (the player's own among them),
// the lots on the player's interest list, and the next market id.
struct RoadAuctionState {
    std::vector<RoadLot> lots;
    std::vector<uint32_t> interest;
    uint32_t nextMarketId = 0;
};

// The lots put up afresh (the world entry) and the auctioneer standing in the zone (0x0E01).
void StartRoadAuction(PracticeSession& session);

// Answers, each to its request's fields (all of opcode group 0x1C).
// 0x1C04 / 0x1C05: the player's own lots on sale / the lots it bid on.
void AnswerAuctionOwnSales(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerAuctionOwnBids(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x1C06 / 0x1C07: nothing waits to be collected on the road (empty lists).
void AnswerAuctionCompletedItems(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerAuctionCompletedMoney(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x1C01: a search: the lots whose item is among the form's ids (every lot when the name was
// empty), one page; 0x1C02 the lots of one item; 0x1C03 the road has one page only.
void AnswerAuctionSearch(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerAuctionSameItem(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerAuctionPage(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x1C0B: a bid of at least the minimum (price + 5 %) and below the buy-now price, paid from the
// money; refused with its result otherwise.
void AnswerAuctionBid(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x1C0A: a lot bought at its buy-now price.
void AnswerAuctionBuyNow(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x1C08: an item of the bags put up for sale: the fee paid, the pieces taken from the slot.
void AnswerAuctionRegister(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x1C09: an own lot nobody bid on taken back.
void AnswerAuctionCancel(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x1C0C / 0x1C0D: the road keeps nothing to collect (bought and taken-back lots leave the
// house): refused.
void AnswerAuctionTakeItem(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerAuctionTakeMoney(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x1C14 the interest list; 0x1C15 a lot added to it; 0x1C16 one removed; 0x1C17 all removed.
void AnswerAuctionInterest(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerAuctionWatch(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerAuctionUnwatch(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerAuctionClearInterest(PracticeSession& session, const std::vector<uint8_t>& fields);

// The minimum bid on a lot of price `price`: the price and 5 % more, rounded down.
uint32_t RoadMinimumBid(uint32_t price);
// The registration fee: a fee unit for every started 500,000 of the starting price, times the
// hours, times 5. Duration index 0..2 is 7, 24 or 72 hours; 0 for another index.
uint32_t RoadAuctionFee(uint32_t startingPrice, uint8_t durationIndex);

}  // namespace velmor::practice
