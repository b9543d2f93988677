#pragma once
// What the quest handlers and the beginner guide ask of windows that are built elsewhere: the
// quest journal, the inventory sheet with its linked windows, the tutorial windows and the map
// board. Each window installs its hook when it exists; an absent hook does nothing.

#include <cstdint>
#include <functional>

#include "platform/core/hook_check.h"

struct QuestWindowHooks {
    // The journal stops tracking the quest when it tracks it (its and its tracker's tracked
    // quest 0, texts and title cleared); true when it did.
    std::function<bool(uint16_t questId)> endJournalTracking;
    // A counter quest's work window: the inventory sheet built when hidden, placed right of
    // centre, shown and switched to its linked window of that mode, keeping the quest kind.
    std::function<void(uint8_t questKind, int32_t linkedMode)> openWorkWindow;
    // While the inventory sheet exists: its linked enchant help ends, the enchant window detached.
    std::function<void()> endEnchantHelp;
    // The inventory sheet built when hidden, and shown.
    std::function<void()> showInventory;
    // A tutorial window of that kind, unless one is open.
    std::function<void(int32_t kind)> openTutorial;
    // The map board, when hidden: textures loaded, quest and NPC markers built, shown in front.
    std::function<void()> showMapBoard;

    // Its hook records: each member once, with its name; an optional one may stay empty
    // after start-up (see platform/core/hook_check.h).
    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("endJournalTracking", &QuestWindowHooks::endJournalTracking);
        visit("openWorkWindow", &QuestWindowHooks::openWorkWindow);
        visit("endEnchantHelp", &QuestWindowHooks::endEnchantHelp);
        visit("showInventory", &QuestWindowHooks::showInventory);
        visit("openTutorial", &QuestWindowHooks::openTutorial);
        visit("showMapBoard", &QuestWindowHooks::showMapBoard);
    }
};

QuestWindowHooks& GetQuestWindowHooks();
void ResetQuestWindowHooks();

// The inventory's linked window of a counter quest of end kind 7, 8 or 9; 0 for other kinds.
int32_t QuestWorkWindowMode(uint8_t endKind);
