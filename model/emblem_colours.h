#pragma once
// The 36 emblem colours a cloak emblem's layers are tinted with.

#include <cstdint>

// The colours (red, green, blue, 0..255); 35, white, is the default.
inline constexpr int32_t kEmblemColours = 36;
inline constexpr int32_t EmblemColorTable[kEmblemColours][3] = {
    {200, 0, 0},     {122, 0, 4},     {211, 73, 0},    {255, 142, 9},   {255, 144, 116},
    {40, 0, 0},      {251, 232, 6},   {190, 201, 0},   {120, 120, 0},   {168, 161, 73},
    {243, 231, 171}, {40, 40, 0},     {0, 200, 0},     {131, 238, 144}, {51, 113, 48},
    {0, 122, 0},     {0, 41, 0},      {0, 43, 46},     {1, 0, 207},     {39, 120, 199},
    {36, 203, 195},  {0, 120, 120},   {0, 0, 114},     {2, 0, 40},      {190, 3, 216},
    {253, 196, 189}, {194, 125, 190}, {120, 1, 119},   {119, 124, 182}, {44, 0, 40},
    {0, 0, 0},       {120, 120, 120}, {200, 200, 200}, {214, 214, 212}, {39, 40, 122},
    {255, 255, 255},
};

// The colour word 0xFF000000 | red << 16 | green << 8 | blue of emblem colour n (0..35);
// 0xFFFFFFFF for any other number.
constexpr uint32_t EmblemColour(int32_t n) {
    if (n < 0 || n >= kEmblemColours) {
        return 0xFFFFFFFF;
    }
    const int32_t* c = EmblemColorTable[n];
    return 0xFF000000u | static_cast<uint32_t>(c[0] & 0xFF) << 16 |
           static_cast<uint32_t>(c[1] & 0xFF) << 8 | static_cast<uint32_t>(c[2] & 0xFF);
}
