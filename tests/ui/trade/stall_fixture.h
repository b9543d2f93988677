#pragma once
// The stall windows at (400, 50) beside the inventory of the storage tests, on a 1024 x 768
// screen, with the own character seated, a sword in bag 1 slot 0, three potions in slot 1 and a
// bound item in slot 2.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/render/render_device.h"
#include "state/game_data.h"
#include "tests/ui/trade/storage_fixture.h"
#include "ui/framework/window/button.h"

namespace ui_test {

class StallTest : public StorageTest {
protected:
    static constexpr uint8_t kEnterKey = 0x1C;

    void SetUp() override {
        StorageTest::SetUp();
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        Own().state = 7;
        Own().objectId = 1;
        PutItem(1, 0, kSword, 1, 1);
        PutItem(1, 1, kPotion, 1, 3);
        PutItem(1, 2, kBound, 1, 1);
        H().TakeRequests();
        Notices();
    }

    static void PutItem(uint8_t bag, uint8_t slot, uint8_t type, uint8_t typeId, uint8_t count) {
        ITEM_DATA& item = g_GameData.m_Bags[bag][slot];
        item = ITEM_DATA{};
        item.type = type;
        item.typeId = typeId;
        item.count = count;
    }
    // The stall record of a cell as the 0x2305 answer leaves it.
    static void Listed(uint8_t cell, uint8_t bag, uint8_t slot, uint32_t price = 10) {
        g_GameData.m_StallSlots[cell] = {1, bag, slot, price};
    }

    // The centre of stall cell `cell` of a window at (kWx, kWy).
    static int32_t StallX(int32_t cell) { return kWx + 20 + 39 * (cell % 4) + 16; }
    static int32_t StallY(int32_t cell) { return kWy + 146 + 39 * (cell / 4) + 16; }
    // The centre of a button of a window at (kWx, kWy).
    static int32_t ButtonX(const CButton& b) { return kWx + b.m_nXOffset + b.m_nDrawWidth / 2; }
    static int32_t ButtonY(const CButton& b) { return kWy + b.m_nYOffset + b.m_nDrawHeight / 2; }

    // A fresh right press at (x, y) run by `update`.
    int32_t RightPress(int32_t x, int32_t y, const std::function<int32_t()>& update,
                       bool ctrl = false) {
        return RightWith(x, y, update, ctrl);
    }
    // A frame with Enter going down.
    void EnterFrame() { H().Frame(-100, -100, kButtonUp, kButtonUp, {kEnterKey}); }

    static std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> bytes) { return bytes; }
};

}  // namespace ui_test
