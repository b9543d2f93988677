#pragma once
// What the level-up and party handlers ask of windows that other parts of the program build.
// Each is empty until its owner installs it; an empty one does nothing.

#include <cstdint>
#include <functional>

#include "platform/core/hook_check.h"

struct ActionWindowHooks {
    // The player gained a level: the level-up tip and the status sheet, when tips are still due.
    std::function<void()> levelUpWindows;
    // The level and death view is told the player's new level.
    std::function<void(uint16_t level)> showLevelUp;
    // The war minimap's focus mark, with the server's three values as they came.
    std::function<void(uint32_t value1, uint32_t value2, uint32_t value3)> warMapFocusMark;

    // Its hook records: each member once, with its name; an optional one may stay empty
    // after start-up (see platform/core/hook_check.h).
    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("levelUpWindows", &ActionWindowHooks::levelUpWindows);
        visit("showLevelUp", &ActionWindowHooks::showLevelUp);
        visit("warMapFocusMark", &ActionWindowHooks::warMapFocusMark);
    }
};

ActionWindowHooks& GetActionWindowHooks();
void ResetActionWindowHooks();
