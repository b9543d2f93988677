/*
 * Holds the fixed tables of option check boxes and sliders and hands out single rows by index. A
 * check row carries a function that returns a reference to its value in whichever Settings it is
 * given, so one row serves both reading and writing.
 */
#include "ui/quest/system_option_controls.h"

#include <array>

namespace {

// The explicit int32_t& return type matters: without it the lambda would return a copy, and writes
// would not reach the settings.
#define FIELD(path) [](Settings& s) -> int32_t& { return s.path; }

// Rows are found by position, so inserting one shifts the index of those after it. The array size
// must grow with them, or the extra row does not compile.
const std::array<OptionCheck, 26> kChecks = {{
    {0, 147, 382, "SHADOW", FIELD(VIDEO.SHADOW), 1},
    {0, 147, 402, "CLOAK", FIELD(VIDEO.CLOAK), 1},
    {0, 158, 422, "GUILDCLOAK", FIELD(VIDEO.GUILDCLOAK), 1},
    {0, 147, 442, "WEAPONEFF", FIELD(VIDEO.WEAPONEFF), 1},
    {0, 319, 382, "WATER", FIELD(VIDEO.WATER), 0},
    {0, 319, 402, "HELMET", FIELD(VIDEO.HELMET), 1},
    {1, 147, 311, "VOICE_CHAR", FIELD(SOUND.VOICE_CHAR), 1},
    {1, 319, 311, "VOICE_NPC", FIELD(SOUND.VOICE_NPC), 1},
    {1, 147, 336, "DANGER_DETECT", FIELD(SOUND.DANGER_DETECT), 1},
    {2, 147, 88, "USE_MOUSE", FIELD(USER.USE_MOUSE), 1},
    {2, 260, 88, "INV_MOUSE", FIELD(USER.INV_MOUSE), 0},
    {2, 373, 88, "INV_MOUSE_UPDOWN", FIELD(USER.INV_MOUSE_UPDOWN), 0},
    {2, 147, 219, "MY_NAME", FIELD(USER.MY_NAME), 1},
    {2, 260, 219, "USER_NAME", FIELD(USER.USER_NAME), 1},
    {2, 147, 242, "MONSTER_NAME", FIELD(USER.MONSTER_NAME), 1},
    {2, 260, 242, "USE_FILTER", FIELD(USER.USE_FILTER), 1},
    {2, 147, 318, "SHOW_INTERFACE", FIELD(USER.SHOW_INTERFACE), 1},
    {2, 260, 318, "REJECT_FIGHT", FIELD(USER.REJECT_FIGHT), 0},
    {2, 373, 318, "REJECT_PARTY", FIELD(USER.REJECT_PARTY), 0},
    {2, 147, 341, "WARNING_MSG", FIELD(USER.WARNING_MSG), 1},
    {2, 260, 341, "REJECT_TRADE", FIELD(USER.REJECT_TRADE), 0},
    {2, 373, 341, "UI_REOPEN", FIELD(USER.UI_REOPEN), 1},
    {2, 147, 364, "SCREEN_SWING", FIELD(USER.SCREEN_SWING), 1},
    {2, 260, 364, "TALK_BALLOON", FIELD(USER.TALK_BALLOON), 1},
    // The skill window lock lives with the video values; the page writes it under [USER].
    {2, 147, 387, "SKILLWNDLOCK", FIELD(VIDEO.SKILLWNDLOCK), 0},
    {2, 373, 364, "HIDE_DAMAGE", FIELD(USER.HIDE_DAMAGE), 0},
}};

#undef FIELD

// Indices 0 to 4 belong to group 0, 5 to 7 to group 1, and 8 to group 2.
const std::array<OptionSliderSpec, 9> kSliders = {{
    {0, 159, 2}, {0, 198, 4}, {0, 237, 2}, {0, 276, 2}, {0, 315, 10},
    {1, 105, 6}, {1, 158, 6}, {1, 211, 6},
    {2, 140, 6},
}};

}  // namespace

// The index is not checked and must be 0 to 25.
const OptionCheck& OptionCheckAt(int index) {
    return kChecks[static_cast<size_t>(index)];
}

// The index must be 0 to 8; a negative one would turn into a huge size_t.
const OptionSliderSpec& OptionSliderAt(int index) {
    return kSliders[static_cast<size_t>(index)];
}
