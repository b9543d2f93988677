#pragma once
// What the item-work windows (item mix, item compensation, the lapis, lapisian and rune mixes)
// share: a slot that holds an inventory item by its place, the mouse tests on its cell, the
// inventory's lock notices and the presses of a frame.

#include <cstdint>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "state/game_data.h"
#include "ui/framework/window/slot_notice.h"

namespace item_work {

inline constexpr int32_t kCellSize = 32;
// A release this far outside the cell still counts as on it.
inline constexpr int32_t kDropMargin = 8;
// The mixing windows count a release from kDropMargin before the cell to this far past its origin.
inline constexpr int32_t kDropReach = 45;
inline constexpr int32_t kInventoryWindow = 1;
inline constexpr int32_t kDialogueWindow = 62;
inline constexpr int32_t kSpeechNotice = 22;

// Item groups neither service takes: lapis, lapisian, potions and other consumables.
inline bool IsWorkExcludedGroup(uint8_t group) {
    switch (group) {
        case 22: case 23: case 24: case 25: case 27: case 28: case 29: case 30: case 39:
        case 40: case 95: case 100:
            return true;
        default:
            return false;
    }
}

struct ITEM_WORK_SLOT {
    uint8_t bag = 255;  // 255: empty
    uint8_t slot = 0;
    int32_t filled = 0;
    int32_t x = 0;  // the cell, relative to the window
    int32_t y = 0;
    int32_t count = 0;  // the number a mixing window draws on the icon

    void Clear() {
        bag = 255;
        slot = 0;
        filled = 0;
        count = 0;
    }
    void Fill(uint8_t fromBag, uint8_t fromSlot) {
        bag = fromBag;
        slot = fromSlot;
        filled = 1;
    }
    bool Holds(uint8_t inBag, uint8_t inSlot) const {
        return filled != 0 && bag == inBag && slot == inSlot;
    }
    // The place names a slot of the player's bags.
    bool ValidPlace() const { return bag < kBagCount && slot < kBagSlots; }
    const ITEM_DATA* Item() const {
        return filled != 0 && ValidPlace() ? &g_GameData.m_Bags[bag][slot] : nullptr;
    }
    // The mouse on the cell (edges included), or on the cell widened by kDropMargin.
    bool MouseInCell(int32_t windowX, int32_t windowY) const {
        return MouseIn(windowX + x, windowY + y, 0);
    }
    bool MouseInWidened(int32_t windowX, int32_t windowY) const {
        return MouseIn(windowX + x, windowY + y, kDropMargin);
    }
    bool MouseInDropSquare(int32_t windowX, int32_t windowY) const {
        const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
        const int32_t cx = windowX + x, cy = windowY + y;
        return mx >= cx - kDropMargin && mx <= cx + kDropReach && my >= cy - kDropMargin &&
               my <= cy + kDropReach;
    }

private:
    static bool MouseIn(int32_t cellX, int32_t cellY, int32_t margin) {
        const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
        return mx >= cellX - margin && mx <= cellX + kCellSize + margin && my >= cellY - margin &&
               my <= cellY + kCellSize + margin;
    }
};

// The item at a place of the player's bags; null for a place outside them.
inline const ITEM_DATA* ItemAtPlace(int32_t bag, int32_t slot) {
    return bag >= 0 && bag < kBagCount && slot >= 0 && slot < kBagSlots
               ? &g_GameData.m_Bags[bag][slot]
               : nullptr;
}
// The table row of the item at a place; null without an item or a row.
inline const ITEM_INFO* ItemInfoAtPlace(int32_t bag, int32_t slot) {
    const ITEM_DATA* item = ItemAtPlace(bag, slot);
    return item != nullptr ? g_GameData.m_DataFile.GetItemInfo(item->type, item->typeId) : nullptr;
}

// The last confirmed item move names the place as its source or destination.
inline bool NamedByLastMove(const ITEM_WORK_SLOT& s) {
    const CGameData::ITEM_MOVE_NOTE& move = g_GameData.m_LastItemMove;
    return s.filled != 0 && move.set != 0 &&
           ((s.bag == move.sourceBag && s.slot == move.sourceSlot) ||
            (s.bag == move.destinationBag && s.slot == move.destinationSlot));
}

// The inventory marks the place in use (lock) or free again (unlock).
inline void LockInInventory(uint8_t bag, uint8_t slot) {
    PushSlotNotice(kInventoryWindow, 0, bag, slot, 0, 0);
}
inline void UnlockInInventory(uint8_t bag, uint8_t slot) {
    PushSlotNotice(kInventoryWindow, 1, bag, slot, 0, 0);
}

inline bool FreshLeft() {
    return g_Input.m_nLButton == kButtonPressed && g_Input.m_nPrevLButton == kButtonUp;
}
inline bool FreshRight() {
    return g_Input.m_nRButton == kButtonPressed && g_Input.m_nPrevRButton == kButtonUp;
}
inline bool LeftReleased() {
    return g_Input.m_nLButton == kButtonReleased;
}

}  // namespace item_work
