// The road's auction house: the auctioneer, the lots and the answers to the auction requests.

#include "tools/testserver/world_auction.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iterator>
#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

// RoadLot has no quality field, so every item record is written with this one value.
constexpr uint16_t kLotQuality = 100;
// These four widths are fixed parts of the item record. With type, type id, the 16-bit quality,
// the count and one 16-bit zero they make 99 bytes; changing one shifts everything after it in the
// packet.
constexpr size_t kOptionTextBytes = 21;
constexpr size_t kLapisBytes = 24;
constexpr size_t kTailBytes = 20;
constexpr size_t kDyeBytes = 27;
// The lots of the world entry end a day later; an own lot after its duration.
constexpr int kLotHours = 24;
// Hours by duration index. The same table sets an own lot's deadline and multiplies its fee, and
// its size is the bound for the index.
constexpr uint8_t kDurationHours[] = {7, 24, 72};
// The lowest starting price and the highest prices the window lets through.
constexpr uint32_t kLowestStartingPrice = 500;
// Both limits leave room for the 5 % step in 32 bits: a start of 3,800,000,000 has a minimum bid
// of about 3,990,000,000, and a bid just under 4,000,000,000 has a next minimum of about
// 4,200,000,000, still below 4,294,967,295.
constexpr uint32_t kHighestStartingPrice = 3800000000u;
constexpr uint32_t kHighestBuyNowPrice = 4000000000u;
// Results: 0 done; a bid's 1 no such lot, 3 the bidder's own lot, 4 too little money, 5 below
// the minimum bid (the lot's price follows); buying at once: 1 no such lot, 3 too little money;
// registering, watching and the rest: 1 refused.
constexpr uint8_t kDone = 0;
constexpr uint8_t kNoSuchLot = 1;
constexpr uint8_t kRefused = 1;
// Bids and purchases number their refusals differently: 3 is the own lot in a bid's answer but too
// little money in a purchase's, so the constants cannot be exchanged between the two.
constexpr uint8_t kBidOwnLot = 3;
constexpr uint8_t kBidTooLittleMoney = 4;
constexpr uint8_t kBidBelowMinimum = 5;
constexpr uint8_t kBuyTooLittleMoney = 3;
constexpr uint8_t kAlreadyWatched = 1;

// A point in time `hours` from now as the packed date: year - 2000, month, day, hour, minute,
// second from the top bits down, on the server's (local) clock.
uint32_t PackedDateIn(int hours) {
    // The hours are added before the split into calendar fields, so days, months and years roll
    // over by themselves.
    const std::time_t when = std::time(nullptr) + static_cast<std::time_t>(hours) * 3600;
    std::tm local{};
    localtime_r(&when, &local);
    // The year has only the top 6 bits, hence the clamp to 0..63; a larger value would lose its
    // high bits in the shift.
    const uint32_t year = static_cast<uint32_t>(std::clamp(local.tm_year + 1900 - 2000, 0, 63));
    // tm_mon counts from 0, so it is raised by one. The time 13:05:09 fills the low 17 bits with
    // 13 << 12 | 5 << 6 | 9 = 53577. With the largest unit on top, a later date is also a larger
    // number.
    return year << 26 | static_cast<uint32_t>(local.tm_mon + 1) << 22 |
           static_cast<uint32_t>(local.tm_mday) << 17 | static_cast<uint32_t>(local.tm_hour) << 12 |
           static_cast<uint32_t>(local.tm_min) << 6 | static_cast<uint32_t>(local.tm_sec);
}

// The item of a lot as the records carry it: type, type id, quality, no lapis, the count, no
// option text, the tail values and dyes zero.
void LotItem(PacketWriter& w, const RoadLot& lot) {
    w.U8(lot.type).U8(lot.typeId).U16(kLotQuality).Zeros(kLapisBytes).U8(lot.count);
    w.Text("", kOptionTextBytes).U16(0).Zeros(kTailBytes).Zeros(kDyeBytes);
}

// A listing record (115 bytes): search results, bids and the interest list.
void ListingRecord(PacketWriter& w, const RoadLot& lot) {
    // These four values take 16 bytes and the item 99, which gives the 115.
    w.U32(lot.marketId).U32(lot.price).U32(lot.buyNow).U32(lot.deadline);
    LotItem(w, lot);
}

// A sale record (119 bytes): a listing record and a value the client does not use.
void SaleRecord(PacketWriter& w, const RoadLot& lot) {
    ListingRecord(w, lot);
    w.U32(0);
}

// Returns a pointer into the lots vector, or null for an unknown id. An erase or push_back on that
// vector can invalidate it, so callers finish with the lot before they remove it.
RoadLot* FindLot(RoadAuctionState& auction, uint32_t marketId) {
    for (RoadLot& lot : auction.lots) {
        if (lot.marketId == marketId) {
            return &lot;
        }
    }
    return nullptr;
}

// A list answer: the count, then a record for each lot the filter keeps.
template <class Keep>
void SendLotList(PracticeSession& s, uint16_t opcode, Keep keep, bool sale = false) {
    // Pointers are enough, since the lots do not change between this pass and the writing below.
    std::vector<const RoadLot*> kept;
    for (const RoadLot& lot : s.Road().auction.lots) {
        if (keep(lot)) {
            kept.push_back(&lot);
        }
    }
    PacketWriter w;
    // The count is a single byte, so it and the loop both stop at 255; if one limit changed alone,
    // the count would no longer match the records behind it.
    w.U8(static_cast<uint8_t>(std::min<size_t>(kept.size(), 255)));
    for (size_t i = 0; i < kept.size() && i < 255; ++i) {
        // The two records differ by 4 bytes, so the flag must suit the opcode; of the lists sent
        // here, only the own sales set it.
        sale ? SaleRecord(w, *kept[i]) : ListingRecord(w, *kept[i]);
    }
    s.Send(opcode, w.Data());
}

// A page of search results: no page before or after it, then the lots.
template <class Keep>
void SendSearchPage(PracticeSession& s, uint16_t opcode, Keep keep) {
    std::vector<const RoadLot*> kept;
    for (const RoadLot& lot : s.Road().auction.lots) {
        if (keep(lot)) {
            kept.push_back(&lot);
        }
    }
    PacketWriter w;
    // The same limit of 255 as in SendLotList. The note below gives the number of matches before
    // that cut.
    w.U8(0).U8(0).U8(static_cast<uint8_t>(std::min<size_t>(kept.size(), 255)));
    for (size_t i = 0; i < kept.size() && i < 255; ++i) {
        ListingRecord(w, *kept[i]);
    }
    s.Send(opcode, w.Data());
    s.Note("# game: auction search: " + std::to_string(kept.size()) + " lots");
}

// While this is false, the auction answers return without sending anything.
bool InWorld(PracticeSession& s) {
    return s.Road().started;
}

}  // namespace

// The step is cut to whole units before it is added: 1200 gives 1260, while 19 stays 19 because
// 0.95 becomes 0.
uint32_t RoadMinimumBid(uint32_t price) {
    return price + static_cast<uint32_t>(static_cast<double>(price) * 0.05);
}

uint32_t RoadAuctionFee(uint32_t startingPrice, uint8_t durationIndex) {
    // Keeps the table access below in range: the registration asks for the fee before it has
    // checked the index.
    if (durationIndex >= std::size(kDurationHours)) {
        return 0;
    }
    // Started units count in full: 500 is one unit and costs 1 x 7 x 5 = 35 for 7 hours; 500,001
    // is two and costs 2 x 24 x 5 = 240 for 24 hours.
    const double units = std::ceil(static_cast<double>(startingPrice) / 500000.0);
    return static_cast<uint32_t>(units) * kDurationHours[durationIndex] * 5;
}

void StartRoadAuction(PracticeSession& s) {
    RoadAuctionState& auction = s.Road().auction;
    // Drops the lots, bids and interest list of an earlier world entry.
    auction = RoadAuctionState{};
    const uint32_t deadline = PackedDateIn(kLotHours);
    // Taken by value because the table is constant and leaves seller and deadline at 0; the copy
    // gets both before it is stored.
    for (RoadLot lot : kRoadLots) {
        lot.seller = kRoadNeighbourId;
        lot.deadline = deadline;
        auction.lots.push_back(lot);
    }
    // The table's ids run from 950 to 954, so the first own lot gets 955. This holds only while
    // the table is numbered without gaps from kRoadFirstMarketId.
    auction.nextMarketId = kRoadFirstMarketId + static_cast<uint32_t>(std::size(kRoadLots));
    SendRoadNpc(s, kRoadAuctioneerId, kRoadAuctioneerKind, kRoadAuctioneerType, kRoadAuctioneerX,
                kRoadAuctioneerZ, kRoadAuctioneerFacing);
}

void AnswerAuctionOwnSales(PracticeSession& s, const std::vector<uint8_t>&) {
    if (!InWorld(s)) {
        return;
    }
    const uint32_t player = s.Road().playerId;
    SendLotList(
        s, 0x1C04, [player](const RoadLot& lot) { return lot.seller == player; }, true);
}

void AnswerAuctionOwnBids(PracticeSession& s, const std::vector<uint8_t>&) {
    if (!InWorld(s)) {
        return;
    }
    // A lot without a bid has bidder 0, so this test relies on the player's id not being 0.
    const uint32_t player = s.Road().playerId;
    SendLotList(s, 0x1C05, [player](const RoadLot& lot) { return lot.bidder == player; });
}

void AnswerAuctionCompletedItems(PracticeSession& s, const std::vector<uint8_t>&) {
    if (InWorld(s)) {
        s.Send(0x1C06, PacketWriter().U8(0).Data());
    }
}

void AnswerAuctionCompletedMoney(PracticeSession& s, const std::vector<uint8_t>&) {
    if (InWorld(s)) {
        s.Send(0x1C07, PacketWriter().U8(0).Data());
    }
}

void AnswerAuctionSearch(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // Filter, lowest and highest level, category, grade, the empty-name flag (32 bits), the
    // count of item ids and the ids (item type x 256 + type id).
    constexpr size_t kFormBytes = 11;
    // The fixed part must be present before the flag and the count can be read from it.
    if (!InWorld(s) || fields.size() < kFormBytes) {
        return;
    }
    // The five bytes before the flag are not read; the flag and the ids alone decide what is
    // found.
    const bool anyName = U32At(fields, 5) != 0;
    const size_t count = static_cast<size_t>(fields[9] | fields[10] << 8);
    // The length must match exactly: a form with two ids has 11 + 2 x 2 = 15 bytes. This also
    // keeps the loop below inside the fields.
    if (fields.size() != kFormBytes + 2 * count) {
        s.Note("# game: auction search refused: a malformed form");
        return;
    }
    std::vector<uint16_t> ids;
    for (size_t i = 0; i < count; ++i) {
        // Ids arrive low byte first: type 1 with type id 220 is 476, sent as 220 and then 1.
        ids.push_back(static_cast<uint16_t>(fields[kFormBytes + 2 * i] |
                                            fields[kFormBytes + 2 * i + 1] << 8));
    }
    SendSearchPage(s, 0x1C01, [&](const RoadLot& lot) {
        // Built like the ids of the form, so the two compare directly. With a name given and no
        // ids, no lot matches.
        const uint16_t id = static_cast<uint16_t>(lot.type << 8 | lot.typeId);
        return anyName || std::find(ids.begin(), ids.end(), id) != ids.end();
    });
}

void AnswerAuctionSameItem(PracticeSession& s, const std::vector<uint8_t>& fields) {
    if (!InWorld(s) || fields.size() != 2) {
        return;
    }
    const uint8_t type = fields[0], typeId = fields[1];
    // Capturing by reference is enough, because the filter has done its work before SendSearchPage
    // returns.
    SendSearchPage(s, 0x1C02,
                   [&](const RoadLot& lot) { return lot.type == type && lot.typeId == typeId; });
}

void AnswerAuctionPage(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The one byte must be there, but its value is not read.
    if (!InWorld(s) || fields.size() != 1) {
        return;
    }
    // One page holds every lot: the page asked for is that one again.
    SendSearchPage(s, 0x1C03, [](const RoadLot&) { return true; });
}

void AnswerAuctionBid(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!InWorld(s) || fields.size() != 8) {
        return;
    }
    const uint32_t marketId = U32At(fields, 0), amount = U32At(fields, 4);
    RoadLot* lot = FindLot(road.auction, marketId);
    // Shared way out for every refusal; lot and money stay as they were. The price follows only
    // for the below-minimum result, which also answers an amount that reaches the buy-now price.
    const auto refuse = [&](uint8_t result, const std::string& why) {
        PacketWriter w;
        w.U32(marketId).U8(result);
        if (result == kBidBelowMinimum && lot != nullptr) {
            w.U32(lot->price);
        }
        s.Send(0x1C0B, w.Data());
        s.Note("# game: auction bid refused: " + why);
    };
    if (lot == nullptr) {
        return refuse(kNoSuchLot, "no such lot");
    }
    if (lot->seller == road.playerId) {
        return refuse(kBidOwnLot, "the player's own lot");
    }
    // For a lot at 1200 with a buy-now price of 4000, bids from 1260 to 3999 pass. This check must
    // precede the money check, whose subtraction needs an amount no smaller than the sum held.
    if (amount < RoadMinimumBid(lot->price) || amount >= lot->buyNow) {
        return refuse(kBidBelowMinimum, "not between the minimum bid and the buy-now price");
    }
    // A higher bid of the same bidder pays only the difference: the first is held already.
    const uint32_t held = lot->bidder == road.playerId ? lot->price : 0;
    // After an own bid of 1260 the next minimum is 1323, and only 63 more is due.
    if (amount - held > road.money) {
        return refuse(kBidTooLittleMoney, "too little money");
    }
    const uint32_t before = road.money;
    road.money -= amount - held;
    // From here on the price is also the sum held for this bidder, which a later bid or purchase
    // takes off what is due.
    lot->price = amount;
    lot->bidder = road.playerId;
    PacketWriter w;
    w.U32(marketId).U8(kDone).U32(road.money);
    ListingRecord(w, *lot);
    s.Send(0x1C0B, w.Data());
    s.Note("# game: auction bid " + std::to_string(amount) + " on " + lot->name + " (lot " +
           std::to_string(marketId) + "), money " + std::to_string(before) + " -> " +
           std::to_string(road.money));
}

void AnswerAuctionBuyNow(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!InWorld(s) || fields.size() != 4) {
        return;
    }
    const uint32_t marketId = U32At(fields, 0);
    RoadLot* lot = FindLot(road.auction, marketId);
    // An own lot gets the same answer as a missing one.
    if (lot == nullptr || lot->seller == road.playerId) {
        s.Send(0x1C0A, PacketWriter().U8(kNoSuchLot).Data());
        s.Note("# game: auction purchase refused: no such lot");
        return;
    }
    const uint32_t held = lot->bidder == road.playerId ? lot->price : 0;
    // An earlier own bid counts towards the purchase: with 1260 held on a lot of 4000, 2740 is
    // due. Bids stay below the buy-now price, so the difference cannot wrap.
    if (lot->buyNow - held > road.money) {
        s.Send(0x1C0A, PacketWriter().U8(kBuyTooLittleMoney).Data());
        s.Note("# game: auction purchase refused: too little money");
        return;
    }
    road.money -= lot->buyNow - held;
    // The lot waits to be collected: a completed item (outcome 0, bought) that ends when the
    // lot would have.
    PacketWriter w;
    w.U8(kDone).U32(road.money).U32(lot->marketId).U8(0).U32(lot->deadline);
    LotItem(w, *lot);
    s.Send(0x1C0A, w.Data());
    s.Note(std::string("# game: auction bought ") + lot->name + ", money " +
           std::to_string(road.money));
    // Comes last because the packet and the note still read through the pointer. Its distance from
    // the start of the vector is the index to erase.
    road.auction.lots.erase(road.auction.lots.begin() + (lot - road.auction.lots.data()));
}

void AnswerAuctionRegister(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // Bag, slot, count, duration index, starting price, buy-now price.
    WorldRoadState& road = s.Road();
    if (!InWorld(s) || fields.size() != 12) {
        return;
    }
    const uint8_t bag = fields[0], slot = fields[1], count = fields[2], duration = fields[3];
    const uint32_t starting = U32At(fields, 4), buyNow = U32At(fields, 8);
    // Bag 0 is turned down without a lookup. Otherwise the pointer leads into road.items and holds
    // only until that vector changes.
    RoadItem* item = bag != 0 ? FindRoadItem(road, bag, slot) : nullptr;
    const uint32_t fee = RoadAuctionFee(starting, duration);
    std::string why;
    // The null check comes first because the next one reads the item. The reason goes only into
    // the note; the client gets the same result for each.
    if (item == nullptr) {
        why = "no item in bag " + std::to_string(bag) + ", slot " + std::to_string(slot);
    } else if (count == 0 || count > item->count) {
        why = "not that many pieces";
    } else if (duration >= std::size(kDurationHours)) {
        why = "no such duration";
    } else if (starting < kLowestStartingPrice || starting > kHighestStartingPrice ||
               buyNow > kHighestBuyNowPrice || buyNow < RoadMinimumBid(starting)) {
        // The starting price's upper limit is tested before RoadMinimumBid is called, which keeps
        // that sum within 32 bits. The buy-now price must reach the first minimum bid, 1050 for a
        // start of 1000.
        why = "prices out of bounds";
    } else if (fee > road.money) {
        why = "too little money for the fee";
    }
    if (!why.empty()) {
        s.Send(0x1C08, PacketWriter().U8(kRefused).Data());
        s.Note("# game: auction registration refused: " + why);
        return;
    }
    RoadLot lot;
    // Taken after all checks, so a refused registration uses up no id. The bidder keeps its
    // default 0, which AnswerAuctionCancel requires.
    lot.marketId = road.auction.nextMarketId++;
    lot.type = item->type;
    lot.typeId = item->typeId;
    lot.count = count;
    lot.price = starting;
    lot.buyNow = buyNow;
    lot.seller = road.playerId;
    lot.deadline = PackedDateIn(kDurationHours[duration]);
    lot.name = item->name;
    const uint32_t before = road.money;
    road.money -= fee;
    // The count was checked against the stack, so this cannot go below zero: 5 of 20 leave 15. An
    // emptied slot is erased, and the item pointer must not be used after that.
    item->count = static_cast<uint8_t>(item->count - count);
    if (item->count == 0) {
        road.items.erase(road.items.begin() + (item - road.items.data()));
    }
    road.auction.lots.push_back(lot);
    PacketWriter w;
    w.U8(kDone).U8(bag).U8(slot).U8(count).U32(road.money);
    SaleRecord(w, lot);
    s.Send(0x1C08, w.Data());
    s.Note(std::string("# game: auction registered ") + lot.name + " (lot " +
           std::to_string(lot.marketId) + ") from bag " + std::to_string(bag) + ", slot " +
           std::to_string(slot) + " at " + std::to_string(starting) + " / " +
           std::to_string(buyNow) + " for " + std::to_string(kDurationHours[duration]) +
           " hours, fee " + std::to_string(fee) + ", money " + std::to_string(before) + " -> " +
           std::to_string(road.money));
}

void AnswerAuctionCancel(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!InWorld(s) || fields.size() != 4) {
        return;
    }
    RoadLot* lot = FindLot(road.auction, U32At(fields, 0));
    // An unknown lot, another seller's lot and a lot with a bid share one result. The money is
    // untouched on success too, so the registration fee stays spent.
    if (lot == nullptr || lot->seller != road.playerId || lot->bidder != 0) {
        s.Send(0x1C09, PacketWriter().U8(kRefused).Data());
        s.Note("# game: auction cancel refused");
        return;
    }
    // The lot waits to be collected (outcome 1, taken back).
    PacketWriter w;
    w.U8(kDone).U32(lot->marketId).U8(1).U32(lot->deadline);
    LotItem(w, *lot);
    s.Send(0x1C09, w.Data());
    s.Note(std::string("# game: auction cancelled ") + lot->name);
    // Erased after the packet and the note, which still read the lot.
    road.auction.lots.erase(road.auction.lots.begin() + (lot - road.auction.lots.data()));
}

void AnswerAuctionTakeItem(PracticeSession& s, const std::vector<uint8_t>& fields) {
    if (InWorld(s) && fields.size() == 4) {
        s.Send(0x1C0C, PacketWriter().U8(kRefused).Data());
    }
}

void AnswerAuctionTakeMoney(PracticeSession& s, const std::vector<uint8_t>& fields) {
    if (InWorld(s) && fields.size() == 4) {
        s.Send(0x1C0D, PacketWriter().U8(kRefused).Data());
    }
}

void AnswerAuctionInterest(PracticeSession& s, const std::vector<uint8_t>&) {
    if (!InWorld(s)) {
        return;
    }
    const std::vector<uint32_t>& interest = s.Road().auction.interest;
    SendLotList(s, 0x1C14, [&](const RoadLot& lot) {
        // The lots are walked rather than the ids, so records come in the order of the house. An
        // id whose lot was bought or cancelled stays in the list but yields no record.
        return std::find(interest.begin(), interest.end(), lot.marketId) != interest.end();
    });
}

void AnswerAuctionWatch(PracticeSession& s, const std::vector<uint8_t>& fields) {
    RoadAuctionState& auction = s.Road().auction;
    if (!InWorld(s) || fields.size() != 4) {
        return;
    }
    const uint32_t marketId = U32At(fields, 0);
    const RoadLot* lot = FindLot(auction, marketId);
    if (lot == nullptr) {
        // Makes 2, since 1 already means that the lot is being watched in this answer.
        s.Send(0x1C15, PacketWriter().U8(kNoSuchLot + 1).Data());
        return;
    }
    // Keeps the ids unique, which AnswerAuctionUnwatch relies on when it erases a single match.
    if (std::find(auction.interest.begin(), auction.interest.end(), marketId) !=
        auction.interest.end()) {
        s.Send(0x1C15, PacketWriter().U8(kAlreadyWatched).Data());
        return;
    }
    auction.interest.push_back(marketId);
    PacketWriter w;
    w.U8(kDone);
    ListingRecord(w, *lot);
    s.Send(0x1C15, w.Data());
    s.Note(std::string("# game: auction watching ") + lot->name);
}

void AnswerAuctionUnwatch(PracticeSession& s, const std::vector<uint8_t>& fields) {
    RoadAuctionState& auction = s.Road().auction;
    if (!InWorld(s) || fields.size() != 4) {
        return;
    }
    const uint32_t marketId = U32At(fields, 0);
    // Searches only the interest list, so an id can still be removed after its lot has left the
    // house.
    const auto at = std::find(auction.interest.begin(), auction.interest.end(), marketId);
    const bool watched = at != auction.interest.end();
    if (watched) {
        auction.interest.erase(at);
    }
    s.Send(0x1C16, PacketWriter().U32(marketId).U8(watched ? kDone : kRefused).Data());
}

void AnswerAuctionClearInterest(PracticeSession& s, const std::vector<uint8_t>&) {
    if (InWorld(s)) {
        s.Road().auction.interest.clear();
        s.Send(0x1C17, PacketWriter().U8(kDone).Data());
    }
}

}  // namespace velmor::practice
