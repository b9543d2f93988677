#pragma once
// What the item handlers ask of item windows built elsewhere: the inventory sheet closed when
// the battle trade ends, the dyeing window's answers and the emblem shop's result. Each is empty
// until its window installs it; an empty one does nothing.

#include <cstdint>
#include <functional>

#include "platform/core/hook_check.h"

struct MSG_0803;
struct VALUE_GROUP;

struct ItemWindowHooks {
    // The inventory sheet, when open, is closed.
    std::function<void()> closeInventory;
    // The dyeing window: the result with the dye to apply to its item (0x055B), the five dyes it
    // offers (0x055C, 15 groups), its state value (0x055D; 0 ends the dyeing).
    std::function<void(uint8_t result, const VALUE_GROUP* dye3)> dyeResult;
    std::function<void(const VALUE_GROUP* dyes15)> dyeOffers;
    std::function<void(uint32_t value)> dyeState;
    // The emblem shop: its result values, applied at its next update, and its refusal.
    std::function<void(const MSG_0803& record)> emblemShopResult;
    std::function<void(uint8_t first, uint8_t second)> emblemShopRefusal;

    // Its hook records: each member once, with its name; an optional one may stay empty
    // after start-up (see platform/core/hook_check.h).
    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("closeInventory", &ItemWindowHooks::closeInventory);
        visit("dyeResult", &ItemWindowHooks::dyeResult);
        visit("dyeOffers", &ItemWindowHooks::dyeOffers);
        visit("dyeState", &ItemWindowHooks::dyeState);
        visit("emblemShopResult", &ItemWindowHooks::emblemShopResult);
        visit("emblemShopRefusal", &ItemWindowHooks::emblemShopRefusal);
    }
};

ItemWindowHooks& GetItemWindowHooks();
void ResetItemWindowHooks();
