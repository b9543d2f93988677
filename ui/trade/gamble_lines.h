#pragma once
// The slot board's fixed tables, positions relative to the board's origin: where the nine cards
// stand, and the eight bet lines in the order bets buy them, each with its three cards, its
// number marker and its three line pieces.

#include <cstdint>

namespace gamble {

struct Point {
    int32_t x, y;
};

inline constexpr Point kSlotCards[9] = {{287, 109}, {402, 109}, {517, 109}, {287, 239}, {402, 239},
                                        {517, 239}, {287, 369}, {402, 369}, {517, 369}};
inline constexpr Point kDoubleUpCards[2] = {{288, 183}, {484, 183}};

struct BetLine {
    int32_t cards[3];
    Point marker;
    Point pieces[3];
    int32_t kind;
};

inline constexpr BetLine kBetLines[8] = {
    {{3, 4, 5}, {608, 280}, {{364, 292}, {479, 292}, {593, 291}}, 0},
    {{0, 1, 2}, {608, 151}, {{364, 162}, {479, 162}, {593, 162}}, 0},
    {{6, 7, 8}, {608, 407}, {{364, 420}, {479, 420}, {593, 419}}, 0},
    {{6, 4, 2}, {608, 83}, {{364, 327}, {479, 196}, {594, 103}}, 1},
    {{0, 4, 8}, {608, 471}, {{364, 203}, {479, 330}, {594, 460}}, 2},
    {{2, 5, 8}, {537, 61}, {{550, 94}, {550, 225}, {550, 355}}, 3},
    {{1, 4, 7}, {422, 61}, {{435, 94}, {435, 225}, {435, 355}}, 3},
    {{0, 3, 6}, {309, 61}, {{321, 94}, {321, 225}, {321, 355}}, 3},
};

// Texture rectangle (u from, u to, v from, v to) of piece p of a line of kind k.
struct PieceRect {
    float u0, u1, v0, v1;
};
inline constexpr PieceRect kPieceRects[4][3] = {
    {{.25f, .375f, 0, .5f}, {.25f, .375f, 0, .5f}, {.375f, .5f, 0, .5f}},
    {{.25f, .375f, .5f, 1}, {.125f, .25f, .5f, 1}, {.5f, .625f, 0, .5f}},
    {{0, .125f, .5f, 1}, {.375f, .5f, .5f, 1}, {.5f, .625f, .5f, 1}},
    {{0, .125f, 0, .5f}, {.125f, .25f, 0, .5f}, {.125f, .25f, 0, .5f}},
};

// The spot that hides the interface.
inline constexpr int32_t kHideLeft = 660, kHideRight = 690, kHideTop = 5, kHideBottom = 30;

}  // namespace gamble
