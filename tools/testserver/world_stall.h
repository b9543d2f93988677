#pragma once
// The player's own stall on the Auction Square (map kRoadMarketZone, world_travel.h), the one
// zone of the practice world where stalls may stand.
//
// The stall opens (0x2301) only there, for a living player; items of the bags are listed in its
// cells at a unit price (0x2305: bag, slot, cell, price; echoed) and taken back (0x2306: the cell;
// echoed); a listing of an item that is not in the bags, a taken cell, an item listed twice or a
// total beyond 32 bits gets no answer. The start (0x2303: the title's length and its UTF-16
// characters) needs a title and a listed item and is echoed; a moment later the neighbour comes
// by and buys the whole of the first listed cell
// (0x2308: the cell, none left, the player's money after the square's cut of 5 %): the item
// leaves the bags and the cell. The stop (0x2304) and the close (0x2302) are echoed; the close
// forgets the stall. Requests of the wrong length get no answer.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmor::practice {

class PracticeSession;

inline constexpr size_t kRoadStallCells = 20;
// The neighbour comes by this long after the stall starts selling.
inline constexpr std::chrono::milliseconds kRoadStallBuyerPause{1500};
// The square keeps this part of every sale (percent).
inline constexpr uint32_t kRoadMarketCut = 5;

struct RoadStallListing {
    bool listed = false;
    uint8_t bag = 0, slot = 0;
    uint32_t price = 0;
};
struct RoadOwnStallState {
    bool open = false;
    bool selling = false;
    std::array<RoadStallListing, kRoadStallCells> cells{};
};

// What a sale of `amount` brings on the Auction Square: the amount less the square's cut, as the
// client reckons it (the product truncated toward zero).
uint32_t MarketTakings(uint32_t amount);

void AnswerOwnStallOpen(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerOwnStallClose(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerOwnStallStart(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerOwnStallStop(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerOwnStallAdd(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerOwnStallRemove(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
