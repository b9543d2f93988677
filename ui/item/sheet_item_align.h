#pragma once
// The inventory's align button: a model of bags 1..5 is stacked, ordered by item group and
// packed, and the moves that turn the real bags into the model go out as request 0x021F.

#include <cstdint>
#include <vector>

class CGameData;

// One move of the list: the place (0..119, bag i / 24 + 1, slot i % 24) the item goes to and
// the place it comes from.
struct ALIGN_MOVE {
    uint8_t to = 0;
    uint8_t from = 0;
    friend bool operator==(const ALIGN_MOVE&, const ALIGN_MOVE&) = default;
};

// The moves that align bags 1..5 of the game state (all five, whatever the usable count): the
// merges of partial stacks first, then the ordering by group and key, then the packing.
std::vector<ALIGN_MOVE> BuildAlignMoves(const CGameData& game);

// The request's 32-bit move word: target bag, target slot, source bag, source slot, in byte
// order.
uint32_t PackAlignMove(const ALIGN_MOVE& move);

// The request counts its moves in one byte: a longer list goes out in order as consecutive
// requests of at most 255 moves. Returns the number of requests sent.
int SendAlignMoves(const std::vector<ALIGN_MOVE>& moves);
