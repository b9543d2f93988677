#pragma once
// The auction's entries and the four lists of them that belong to the game: the player's own
// items on sale, own bids, completed items and completed money. They live from entering the
// world until CAuction::ClearLists, each with a loaded flag that is set when its list request is
// sent, so that the request goes out only once. The search results and the interest list belong
// to the open auction window (ui/trade/auction.h).
//
// Entries are built from the four wire records of the auction answers, read field by field.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "state/item_data.h"

struct AUCTION_DATA {
    ITEM_DATA item;
    uint32_t marketId = 0;
    uint32_t deadline = 0;  // packed date
    uint8_t kind = 0;       // completed entries: the outcome code
    uint32_t price = 0;
    uint32_t buyNowPrice = 0;
};

using AuctionList = std::vector<std::unique_ptr<AUCTION_DATA>>;

// The list numbers.
enum AuctionListNumber : int32_t {
    kAuctionSearch = 0,
    kAuctionSales = 1,
    kAuctionBids = 2,
    kAuctionCompletedItems = 3,
    kAuctionCompletedMoney = 4,
    kAuctionInterest = 5,
    kAuctionListCount = 6,
};

// The wire records' sizes.
inline constexpr uint32_t kAuctionListingBytes = 115;
inline constexpr uint32_t kAuctionSaleBytes = 119;
inline constexpr uint32_t kAuctionItemBytes = 108;
inline constexpr uint32_t kAuctionMoneyBytes = 71;

// The record size of a list's entries (listing, sale, completed item, completed money).
uint32_t AuctionRecordBytes(int32_t list);
// An entry from a list's record; bytes past `length` count as 0.
AUCTION_DATA ReadAuctionRecord(int32_t list, const uint8_t* record, uint32_t length);

// The game's own lists (1..4) with their loaded flags.
struct AuctionGameLists {
    AuctionList lists[4];
    bool loaded[4] = {};

    // Null for a list number outside 1..4.
    AuctionList* Find(int32_t list);
    bool IsLoaded(int32_t list) const;
    void SetLoaded(int32_t list);
};
AuctionGameLists& GetAuctionGameLists();

// The first entry with the market id, or null.
AUCTION_DATA* FindAuctionEntry(AuctionList& list, uint32_t marketId);
// Deletes the first entry with the market id; false when none has it.
bool RemoveAuctionEntry(AuctionList& list, uint32_t marketId);

// Whether the bags have room for the entry's item: its count over its stack size, rounded up
// (a stack size of 0 counts as 1; no room needed for an unknown item). Without room the notice
// 875 goes to the chat log.
bool CheckInventoryRoom(const AUCTION_DATA& entry);

// The lowest bid an entry takes: its price plus 5 % of it, rounded down.
uint32_t AuctionMinimumBid(uint32_t price);
// The hours of a sale's duration index (0..2); 0 outside.
int32_t AuctionDurationHours(int32_t index);
// The registration fee: ⌈start / 500000⌉ × hours × 5.
uint32_t AuctionRegisterFee(uint32_t startingPrice, int32_t durationIndex);
// Whether the item may not be traded (and so not auctioned).
bool IsAuctionTradeLocked(uint8_t type, uint8_t typeId);
// The name colour of an item grade; grades past the table's end take the first colour.
uint32_t AuctionGradeColor(uint32_t grade);
