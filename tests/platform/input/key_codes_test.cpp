/*
 * Checks KeyCodeFromScancode, which maps SDL's physical keys to the key codes the game uses, with
 * 0 for no code. One test pins known pairs, one tries keys and numbers without an entry, and one
 * walks the whole scancode range for codes given twice.
 */
#include "platform/input/key_codes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>

namespace plat {
namespace {

TEST(KeyCodesTest, PhysicalKeysGiveTheGamesKeyCodes) {
    // Right-hand and keypad twins differ from the main key by 0x80: Return is 0x1C and keypad
    // Enter 0x9C, left Ctrl is 29 (0x1D) and right Ctrl 0x9D.
    const struct {
        SDL_Scancode scancode;
        int code;
    } cases[] = {
        {SDL_SCANCODE_A, 30},
        {SDL_SCANCODE_W, 17},
        {SDL_SCANCODE_Q, 16},
        {SDL_SCANCODE_TAB, 15},
        {SDL_SCANCODE_PERIOD, 52},
        {SDL_SCANCODE_SPACE, 57},
        {SDL_SCANCODE_ESCAPE, 1},
        {SDL_SCANCODE_C, 46},
        {SDL_SCANCODE_BACKSPACE, 14},
        {SDL_SCANCODE_LSHIFT, 42},
        {SDL_SCANCODE_LCTRL, 29},
        {SDL_SCANCODE_LALT, 56},
        {SDL_SCANCODE_F1, 59},
        {SDL_SCANCODE_F2, 60},
        {SDL_SCANCODE_F3, 61},
        {SDL_SCANCODE_F4, 62},
        {SDL_SCANCODE_F5, 63},
        {SDL_SCANCODE_F6, 64},
        {SDL_SCANCODE_F7, 65},
        {SDL_SCANCODE_F8, 66},
        {SDL_SCANCODE_F9, 67},
        {SDL_SCANCODE_F10, 68},
        {SDL_SCANCODE_F11, 87},
        {SDL_SCANCODE_F12, 88},
        {SDL_SCANCODE_PRINTSCREEN, 183},
        {SDL_SCANCODE_KP_1, 79},
        {SDL_SCANCODE_KP_2, 80},
        {SDL_SCANCODE_KP_3, 81},
        {SDL_SCANCODE_KP_4, 75},
        {SDL_SCANCODE_KP_5, 76},
        {SDL_SCANCODE_KP_6, 77},
        {SDL_SCANCODE_KP_7, 71},
        {SDL_SCANCODE_KP_8, 72},
        {SDL_SCANCODE_KP_9, 73},
        {SDL_SCANCODE_KP_0, 82},
        // Keys that share a character with another one still have their own code.
        {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_RALT, 0xB8},
        {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_DELETE, 0xD3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyCodeFromScancode(c.scancode), c.code) << SDL_GetScancodeName(c.scancode);
    }
}

TEST(KeyCodesTest, KeysWithoutACodeAndNumbersOutsideTheTableGiveZero) {
    // The first two are valid scancodes without a code. SDL_NUM_SCANCODES is one past the last
    // valid index, and -1 and 100000 lie beyond either end, so the lookup must check both bounds.
    for (int scancode :
         {int{SDL_SCANCODE_UNKNOWN}, int{SDL_SCANCODE_F24}, int{SDL_NUM_SCANCODES}, -1, 100000}) {
        EXPECT_EQ(KeyCodeFromScancode(scancode), 0) << scancode;
    }
}

TEST(KeyCodesTest, NoTwoKeysShareACodeButTheTwoBackslashPositions) {
    std::map<int, int> owner;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        const int code = KeyCodeFromScancode(scancode);
        // Many keys have no code, so 0 may repeat. SDL_SCANCODE_NONUSHASH is the one intended
        // double and is compared on its own after the loop.
        if (code == 0 || scancode == SDL_SCANCODE_NONUSHASH) {
            continue;
        }
        // emplace keeps an existing entry, so on a clash it->second is still the key that had the
        // code first, and the message can name both.
        const auto [it, fresh] = owner.emplace(code, scancode);
        EXPECT_TRUE(fresh) << "code " << code << " of " << it->second << " and " << scancode;
    }
    EXPECT_EQ(KeyCodeFromScancode(SDL_SCANCODE_NONUSHASH),
              KeyCodeFromScancode(SDL_SCANCODE_BACKSLASH));
}

}  // namespace
}  // namespace plat
