#pragma once
// What the item-work, stall, point-shop and other-message handlers ask of windows that other
// parts of the program build: the lapisian upgrade, remodeling and fusion windows, the item
// creation view, the news ticker and the application's table of named entries. Each is empty
// until its window installs it; an empty one means the window does not exist.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/hook_check.h"

// One entry of the lapisian window's values (0x0816).
struct RAPISIAN_VALUE {
    uint8_t bag = 0;
    uint8_t slot = 0;
    uint32_t first = 0;
    uint32_t second = 0;
};

struct MiscHandlerHooks {
    // The news ticker: a server notice of that type (it plays the ticker's sound itself).
    std::function<void(const char16_t* text, int32_t type)> addNewsNotice;
    // The item creation view: the first `count` (type, type id) pairs and the two result bytes,
    // then the view is shown.
    std::function<void(const uint8_t* types, const uint8_t* typeIds, int count, uint8_t valueA,
                       uint8_t valueB)>
        showItemCreateEffect;
    // The lapisian upgrade window: its failure animation, its result step, and the values of
    // its item container (the last value, then the entries that carry values).
    std::function<void()> rapisianFailureAnimation;
    std::function<void()> rapisianResult;
    std::function<void(uint32_t containerValue, const std::vector<RAPISIAN_VALUE>& entries)>
        rapisianValues;
    // Remodeling's random-option selection shown and brought to the front.
    std::function<void()> showRemodelOptions;
    // The item fusion window: its recipe list, a recipe's detail and a fusion's result.
    std::function<void(const uint8_t* types10, const uint8_t* typeIds10, uint32_t value)>
        fusionRecipeList;
    std::function<void(uint32_t value, const uint8_t* list25a, const uint8_t* list25b,
                       const uint8_t* list25c)>
        fusionRecipeDetail;
    std::function<void(uint32_t result)> fusionResult;
    // The application's named entries: every entry of that name takes the value and shows from
    // its start again.
    std::function<void(const char* name, uint32_t value)> setNamedEntryValue;

    // Its hook records: each member once, with its name; an optional one may stay empty
    // after start-up (see platform/core/hook_check.h).
    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("addNewsNotice", &MiscHandlerHooks::addNewsNotice);
        visit("showItemCreateEffect", &MiscHandlerHooks::showItemCreateEffect);
        visit("rapisianFailureAnimation", &MiscHandlerHooks::rapisianFailureAnimation);
        visit("rapisianResult", &MiscHandlerHooks::rapisianResult);
        visit("rapisianValues", &MiscHandlerHooks::rapisianValues);
        visit("showRemodelOptions", &MiscHandlerHooks::showRemodelOptions);
        visit("fusionRecipeList", &MiscHandlerHooks::fusionRecipeList);
        visit("fusionRecipeDetail", &MiscHandlerHooks::fusionRecipeDetail);
        visit("fusionResult", &MiscHandlerHooks::fusionResult);
        visit("setNamedEntryValue", &MiscHandlerHooks::setNamedEntryValue);
    }
};

MiscHandlerHooks& GetMiscHandlerHooks();
void ResetMiscHandlerHooks();
