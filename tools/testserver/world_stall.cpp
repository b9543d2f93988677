// The player's own stall on the Auction Square.

#include "tools/testserver/world_stall.h"

#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_road.h"
#include "tools/testserver/world_travel.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

// Runs the player's own stall as a small state machine kept in WorldRoadState::stall: opened,
// filled with listings, set selling, stopped and closed. A listing holds a bag, a slot and a unit
// price while the item itself stays in the bags, so the item is looked up again when selling
// starts. AnswerOwnStallStart settles the whole sale at once on the server and delays just the
// packet that tells the client.
constexpr size_t kAddFields = 7;

// Asked when the stall opens; the later requests go by stall.open instead.
bool Usable(const WorldRoadState& road) {
    return road.started && !road.dead && road.travel.zone == kRoadMarketZone;
}

}  // namespace

uint32_t MarketTakings(uint32_t amount) {
    // The cut is a negative double added to the amount, and the sum is truncated, so a fraction is
    // lost to the player: 1000 brings 950, 10 gives 9.5 and brings 9, and 1 brings 0.
    const double cut = static_cast<double>(amount) * -(static_cast<double>(kRoadMarketCut) / 100.0);
    return static_cast<uint32_t>(static_cast<double>(amount) + cut);
}

void AnswerOwnStallOpen(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!fields.empty() || !Usable(road)) {
        s.Note("# game: own stall refused: not on the Auction Square");
        return;
    }
    // A fresh state drops the listings and the selling flag of a stall opened before.
    road.stall = RoadOwnStallState{};
    road.stall.open = true;
    s.Send(0x2301, {});
    s.Note("# game: own stall opened on the Auction Square");
}

void AnswerOwnStallClose(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!fields.empty() || !road.stall.open) {
        return;
    }
    road.stall = RoadOwnStallState{};
    s.Send(0x2302, {});
    s.Note("# game: own stall closed");
}

void AnswerOwnStallAdd(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (fields.size() != kAddFields || !road.stall.open) {
        return;
    }
    const uint8_t bag = fields[0], slot = fields[1], cell = fields[2];
    const uint32_t price = U32At(fields, 3);
    const RoadItem* item = FindRoadBagItem(road, bag, slot);
    bool listedTwice = false;
    for (const RoadStallListing& listing : road.stall.cells) {
        // One bag slot may stand in one cell at most, since a sale takes the whole stack out of
        // the bags.
        listedTwice |= listing.listed && listing.bag == bag && listing.slot == slot;
    }
    // The cell's range is tested before cells is indexed. The total is worked out in 64 bits: 255
    // pieces at 20,000,000 make 5,100,000,000, above the 4,294,967,295 that 32 bits hold, and are
    // refused. AnswerOwnStallStart later multiplies in 32 bits.
    if (item == nullptr || cell >= kRoadStallCells || road.stall.cells[cell].listed ||
        listedTwice || static_cast<uint64_t>(item->count) * price > UINT32_MAX) {
        s.Note("# game: own stall listing refused");
        return;
    }
    road.stall.cells[cell] = {true, bag, slot, price};
    s.Send(0x2305, PacketWriter().U8(bag).U8(slot).U8(cell).U32(price).Data());
    s.Note("# game: own stall lists " + std::string(item->name) + " in cell " +
           std::to_string(cell) + " at " + std::to_string(price));
}

void AnswerOwnStallRemove(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (fields.size() != 1 || !road.stall.open || fields[0] >= kRoadStallCells ||
        !road.stall.cells[fields[0]].listed) {
        return;
    }
    // Frees the cell for another listing; the item has been in the bags all along.
    road.stall.cells[fields[0]] = RoadStallListing{};
    s.Send(0x2306, PacketWriter().U8(fields[0]).Data());
    s.Note("# game: own stall cell " + std::to_string(fields[0]) + " taken back");
}

void AnswerOwnStallStart(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (fields.empty() || fields.size() != 1 + 2 * static_cast<size_t>(fields[0]) ||
        !road.stall.open || road.stall.selling) {
        return;
    }
    // The title: its characters before the terminating zero.
    const size_t length = fields[0];
    // A title needs one character and its terminator, so "A" comes as length 2 in 5 bytes. A zero
    // first unit counts as no title.
    const bool titled = length >= 2 && (fields[1] != 0 || fields[2] != 0);
    RoadStallListing* first = nullptr;
    uint8_t cell = 0;
    // The lowest listed cell wins; its number is kept for the packet.
    for (uint8_t i = 0; i < kRoadStallCells && first == nullptr; ++i) {
        if (road.stall.cells[i].listed) {
            first = &road.stall.cells[i];
            cell = i;
        }
    }
    if (!titled || first == nullptr) {
        s.Note("# game: own stall start refused: no title or nothing listed");
        return;
    }
    road.stall.selling = true;
    s.Send(0x2303, {});
    RoadItem* item = FindRoadItem(road, first->bag, first->slot);
    if (item == nullptr) {
        return;
    }
    // The neighbour buys the whole of the first listed cell.
    const uint32_t amount = first->price * item->count;
    const uint32_t takings = MarketTakings(amount);
    // Name, count, bag and slot are copied because the item is erased and the listing reset before
    // the last of them is used.
    const std::string name = item->name;
    const uint8_t count = item->count;
    road.money += takings;
    const uint8_t bag = first->bag, slot = first->slot;
    std::erase_if(road.items, [&](const RoadItem& i) { return i.bag == bag && i.slot == slot; });
    *first = RoadStallListing{};
    // The payload is built now, so it carries the balance right after this sale.
    s.SendLater(kRoadStallBuyerPause, 0x2308,
                PacketWriter().U8(cell).U8(0).U32(road.money).Data());
    s.Note("# game: own stall selling; " + std::string(kRoadNeighbourName) + " buys " +
           std::to_string(count) + " " + name + " for " + std::to_string(amount) + ", " +
           std::to_string(takings) + " after the square's cut");
}

void AnswerOwnStallStop(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!fields.empty() || !road.stall.open || !road.stall.selling) {
        return;
    }
    // The stall stays open with its remaining listings, so it can be started again; closing drops
    // them.
    road.stall.selling = false;
    s.Send(0x2304, {});
    s.Note("# game: own stall stopped selling");
}

}  // namespace velmor::practice
