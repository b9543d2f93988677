// The game's cursors, drawn here as character pictures: each character is one texel.
//   .  transparent     K  black outline     W  white     G  grey     S  steel
//   B  brown           Y  gold              R  red
// Cursors 175, 178 and 180 are the arrow with a sign at its lower right.

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/window/cursor_images.h"

namespace plat {
namespace {

// Returns 0xAARRGGBB with full alpha for the known letters: 'Y' is red E8, green B8, blue 30. The
// dot and unknown characters give 0, the value WithSign takes as transparent, so a drawn colour
// must not be 0.
uint32_t TexelOf(char c) {
    switch (c) {
        case 'K':
            return 0xFF000000;
        case 'W':
            return 0xFFFFFFFF;
        case 'G':
            return 0xFF8C8C8C;
        case 'S':
            return 0xFFC8D0D8;
        case 'B':
            return 0xFF8B5A2B;
        case 'Y':
            return 0xFFE8B830;
        case 'R':
            return 0xFFD02828;
        default:
            return 0;
    }
}

template <size_t N>
CursorImage Draw(const std::array<std::string_view, N>& rows, int32_t hotX, int32_t hotY) {
    CursorImage image;
    image.height = static_cast<int32_t>(N);
    for (std::string_view row : rows) {
        // The longest row sets the width; shorter rows stay transparent on the right because the
        // texels start as 0.
        image.width = std::max(image.width, static_cast<int32_t>(row.size()));
    }
    image.hotX = hotX;
    image.hotY = hotY;
    image.argb.assign(static_cast<size_t>(image.width) * image.height, 0);
    for (size_t y = 0; y < N; ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            // Rows are stored one after another. In the arrow, 12 texels wide, column 2 of row 2
            // is index 2 * 12 + 2 = 26, a black outline texel.
            image.argb[y * image.width + x] = TexelOf(rows[y][x]);
        }
    }
    return image;
}

// Lays a sign over a copy of an image with its top-left texel at (x, y), growing the image as
// needed; the sign's transparent texels leave what is below.
template <size_t N>
CursorImage WithSign(CursorImage base, const std::array<std::string_view, N>& sign, int32_t x,
                     int32_t y) {
    // The sign's own hot spot is not used; the result keeps the one copied from the base.
    const CursorImage s = Draw(sign, 0, 0);
    CursorImage out = base;
    // The 10 by 8 bubble at (9, 12) over the 12 by 19 arrow gives a width of max(12, 19) = 19 and
    // a height of max(19, 20) = 20.
    out.width = std::max(base.width, x + s.width);
    out.height = std::max(base.height, y + s.height);
    // The copied texels are laid out for the old width, so they are cleared and placed anew: with
    // the width going from 12 to 19, the start of row 1 moves from index 12 to 19.
    out.argb.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (int32_t row = 0; row < base.height; ++row) {
        for (int32_t col = 0; col < base.width; ++col) {
            out.argb[static_cast<size_t>(row) * out.width + col] =
                base.argb[static_cast<size_t>(row) * base.width + col];
        }
    }
    for (int32_t row = 0; row < s.height; ++row) {
        for (int32_t col = 0; col < s.width; ++col) {
            const uint32_t texel = s.argb[static_cast<size_t>(row) * s.width + col];
            if (texel != 0) {
                // x and y must not be negative, since the size grows only to the right and
                // downwards and the index is not checked.
                out.argb[static_cast<size_t>(y + row) * out.width + x + col] = texel;
            }
        }
    }
    return out;
}

// 12 by 19 texels with the tip in the top-left corner, which is why its hot spot is (0, 0). A sign
// placed to the lower right leaves the tip free.
constexpr std::array<std::string_view, 19> kArrow = {
    "K...........", "KK..........", "KWK.........", "KWWK........", "KWWWK.......",
    "KWWWWK......", "KWWWWWK.....", "KWWWWWWK....", "KWWWWWWWK...", "KWWWWWWWWK..",
    "KWWWWWWWWWK.", "KWWWWWWKKKKK", "KWWWKWWK....", "KWWKKWWK....", "KWK..KWWK...",
    "KK...KWWK...", "K.....KWWK..", "......KWWK..", ".......KK...",
};

// A white box whose last rows narrow to a tail pointing down.
constexpr std::array<std::string_view, 8> kBubble = {
    ".KKKKKKKK.", "KWWWWWWWWK", "KWKWWKWWKK", "KWWWWWWWWK",
    ".KKKWWKKK.", "....KWK...", "....KK....", "....K.....",
};

// A gold disc of 8 by 8 texels; at (10, 12) it makes cursor 178 18 by 20.
constexpr std::array<std::string_view, 8> kCoin = {
    "..KKKK..", ".KYYYYK.", "KYYKKYYK", "KYKYYYYK", "KYKYYYYK", "KYYKKYYK", ".KYYYYK.", "..KKKK..",
};

// At (10, 11) its 7 by 10 texels make cursor 180 17 by 21.
constexpr std::array<std::string_view, 10> kQuestion = {
    ".KKKKK.", "KRRRRRK", "KRKKKRK", "KKK.KRK", "..KKRRK",
    "..KRRK.", "..KRKK.", "..KKK..", "..KRK..", "..KKK..",
};

// The blade's point is at the top left, matching the hot spot (0, 0); the grip runs to the lower
// right.
constexpr std::array<std::string_view, 16> kSword = {
    "KK..............", "KSK.............", ".KSK............", "..KSK...........",
    "...KSK..........", "....KSK.........", ".....KSK........", "......KSK.......",
    ".......KSK......", "........KSK.KK..", ".........KSKYK..", "..........KYK...",
    ".........KYKBK..", "........KK..KBK.", ".............KBK", "..............KK",
};

// The hot spot (1, 1) falls on the outline at the head's upper left. The empty last row keeps the
// picture 16 texels high.
constexpr std::array<std::string_view, 16> kHammer = {
    "..KKKK..........", ".KGGGGK.........", "KGGSSGGK........", "KGSSSSGGK.......",
    ".KGSSSSGGK......", "..KGGSSGK.......", "...KGGGKBK......", "....KKKBBBK.....",
    "......KBBBK.....", ".......KBBBK....", "........KBBBK...", ".........KBBBK..",
    "..........KBBBK.", "...........KBBK.", "............KKK.", "................",
};

// The raised finger ends at the top in columns 5 and 6, so the hot spot (5, 0) lies on its tip.
constexpr std::array<std::string_view, 16> kHand = {
    ".....KK.........", "....KWWK........", "....KWWK........", "....KWWK........",
    "....KWWKKK......", "....KWWKWWKK....", "..KKKWWKWWKWK...", ".KWWKWWWWWKWWK..",
    ".KWWKWWWWWWWWK..", "..KWWWWWWWWWWK..", "..KWWWWWWWWWWK..", "...KWWWWWWWWWK..",
    "...KWWWWWWWWK...", "....KWWWWWWWK...", "....KWWWWWWK....", ".....KKKKKK.....",
};

// 15 by 15 texels, an odd size so that one texel is the exact centre. That is (7, 7), the hot
// spot, with a transparent ring around it that lets the target show through.
constexpr std::array<std::string_view, 15> kCrosshair = {
    "......KKK......", "......KRK......", "......KRK......", "......KRK......", "......KRK......",
    "......KKK......", "KKKKKK...KKKKKK", "KRRRRK.K.KRRRRK", "KKKKKK...KKKKKK", "......KKK......",
    "......KRK......", "......KRK......", "......KRK......", "......KRK......", "......KKK......",
};

}  // namespace

// The table is drawn once, on the first call, and lives until the program ends, so the Cursor
// objects can keep plain pointers into it. When a picture is changed, its hot spot here must be
// changed with it.
const CursorImage* FindAppCursorImage(uint32_t id) {
    static const std::array<std::pair<uint32_t, CursorImage>, 8> images = {{
        {174, Draw(kArrow, 0, 0)},
        {175, WithSign(Draw(kArrow, 0, 0), kBubble, 9, 12)},
        {176, Draw(kSword, 0, 0)},
        {177, Draw(kHammer, 1, 1)},
        {178, WithSign(Draw(kArrow, 0, 0), kCoin, 10, 12)},
        {179, Draw(kHand, 5, 0)},
        {180, WithSign(Draw(kArrow, 0, 0), kQuestion, 10, 11)},
        {189, Draw(kCrosshair, 7, 7)},
    }};
    for (const auto& [number, image] : images) {
        if (number == id) {
            return &image;
        }
    }
    // An unknown number gives null, which Cursor accepts as having no picture to show.
    return nullptr;
}

}  // namespace plat
