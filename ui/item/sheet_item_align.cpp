/*
 * Computes the moves on a local model of 120 records and leaves the game state as it is. Three
 * passes run over the model in a fixed order, merging, ordering and packing, and a step that
 * changes the model also appends the move that repeats it on the real bags. Later moves name
 * places as the earlier ones left them, so the list has to go out in its own order.
 */
#include "ui/item/sheet_item_align.h"

#include <algorithm>
#include <array>

#include "net/requests/world_requests.h"
#include "state/game_data.h"
#include "state/item_types.h"

namespace {

// Five bags of 24 slots. ALIGN_MOVE keeps a place in one byte, so this must not grow past 256.
constexpr int kPlaces = 120;
constexpr size_t kMovesPerRequest = 255;

// Groups in the order the bags are sorted by; 25 stands twice, the second time it finds nothing.
constexpr std::array<uint8_t, 48> kGroupOrder = {
    1,  2,   3,   4,   5,   6,   7,  8,  9,  10, 11, 12, 13, 14, 15,  16,
    31, 17,  32,  18,  33,  19,  34, 20, 35, 21, 36, 22, 23, 40, 24,  39,
    42, 125, 120, 123, 150, 151, 25, 27, 28, 29, 30, 95, 43, 94, 100, 25,
};

struct Record {
    uint8_t type = 0;
    uint8_t typeId = 0;
    uint8_t group = 0;
    int32_t count = 0;
    int32_t stack = 0;
};

// Place 50 is bag 50 / 24 + 1 = 3, slot 50 % 24 = 2. Bag 0, the equipment, has no place number.
uint8_t PlaceBag(int place) {
    return static_cast<uint8_t>(place / kBagSlots + 1);
}
uint8_t PlaceSlot(int place) {
    return static_cast<uint8_t>(place % kBagSlots);
}

}  // namespace

std::vector<ALIGN_MOVE> BuildAlignMoves(const CGameData& game) {
    std::vector<ALIGN_MOVE> moves;
    std::array<Record, kPlaces> records{};
    for (int i = 0; i < kPlaces; ++i) {
        const ITEM_DATA& item = game.m_Bags[PlaceBag(i)][PlaceSlot(i)];
        Record& r = records[static_cast<size_t>(i)];
        r.type = item.type;
        r.typeId = item.typeId;
        // An empty place keeps stack 0, which the merge skips, and group 0, which the packing
        // takes for a gap.
        if (item.type == 0) {
            continue;
        }
        r.group = GetItemTypeGroup(item.type);
        r.count = item.count;
        const ITEM_INFO* info = game.m_DataFile.GetItemInfo(item.type, item.typeId);
        // An item without an info entry gets stack 0: it is never merged but is still ordered by
        // its group.
        r.stack = info != nullptr ? info->count : 0;
    }

    // Stacking: partial stacks of one item merge into the first of them.
    for (int i = 0; i < kPlaces; ++i) {
        Record& a = records[static_cast<size_t>(i)];
        if (a.stack == 0 || a.count == a.stack) {
            continue;
        }
        for (int j = 0; j < kPlaces; ++j) {
            Record& b = records[static_cast<size_t>(j)];
            if (j == i || b.stack == 0 || b.count == b.stack || b.type != a.type ||
                b.typeId != a.typeId) {
                continue;
            }
            moves.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(j)});
            a.count += b.count;
            // With a stack size of 10, counts 5 and 8 become 10 and 3; 5 and 4 become 9 and an
            // empty source place.
            if (a.count > a.stack) {
                b.count = a.count - a.stack;
                a.count = a.stack;
            } else {
                b = Record{};
            }
        }
    }

    // Ordering: group by group, the smallest type x type id first.
    int p = 0;
    // Places below p are final, and p carries on from one group to the next. Items of a group not
    // listed here stay behind p for the packing.
    for (const uint8_t group : kGroupOrder) {
        while (p < kPlaces) {
            int best = -1;
            uint32_t bestKey = 0;
            for (int m = p; m < kPlaces; ++m) {
                const Record& r = records[static_cast<size_t>(m)];
                if (r.group != group || r.type == 0) {
                    continue;
                }
                const uint32_t key = static_cast<uint32_t>(r.type) * r.typeId;
                // The strict comparison keeps the earlier place when keys tie, as types 2 and 3
                // with ids 6 and 4 do at 12.
                if (best < 0 || key < bestKey) {
                    best = m;
                    bestKey = key;
                }
            }
            if (best < 0) {
                break;
            }
            if (best != p) {
                moves.push_back({static_cast<uint8_t>(p), static_cast<uint8_t>(best)});
                // A move onto an occupied place is modelled as an exchange, so the displaced item
                // waits at the source place for its turn.
                std::swap(records[static_cast<size_t>(p)], records[static_cast<size_t>(best)]);
            }
            ++p;
        }
    }

    // Packing: every gap behind the ordered items takes the next item after it.
    for (int c = p; c < kPlaces; ++c) {
        if (records[static_cast<size_t>(c)].group != 0) {
            continue;
        }
        for (int n = c + 1; n < kPlaces; ++n) {
            if (records[static_cast<size_t>(n)].group != 0) {
                moves.push_back({static_cast<uint8_t>(c), static_cast<uint8_t>(n)});
                std::swap(records[static_cast<size_t>(c)], records[static_cast<size_t>(n)]);
                break;
            }
        }
    }
    return moves;
}

// A move from place 27 to place 0 has target bag 1, slot 0 and source bag 2, slot 3, which packs
// to 0x03020001.
uint32_t PackAlignMove(const ALIGN_MOVE& move) {
    return static_cast<uint32_t>(PlaceBag(move.to)) |
           static_cast<uint32_t>(PlaceSlot(move.to)) << 8 |
           static_cast<uint32_t>(PlaceBag(move.from)) << 16 |
           static_cast<uint32_t>(PlaceSlot(move.from)) << 24;
}

// 300 moves go out as requests of 255 and 45; an empty list sends nothing and returns 0.
int SendAlignMoves(const std::vector<ALIGN_MOVE>& moves) {
    int requests = 0;
    std::vector<uint32_t> words;
    for (size_t first = 0; first < moves.size(); first += kMovesPerRequest) {
        const size_t n = std::min(kMovesPerRequest, moves.size() - first);
        words.clear();
        for (size_t k = 0; k < n; ++k) {
            words.push_back(PackAlignMove(moves[first + k]));
        }
        SendItem_Op021F(static_cast<uint8_t>(n), words.data());
        ++requests;
    }
    return requests;
}
