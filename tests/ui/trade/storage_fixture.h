#pragma once
// The storage windows at (400, 50) beside the inventory of SheetItemTest (at (100, 50)), the
// talked-to NPC (object 0x11223344, NPC id 7), CONFIG.INI in a temporary folder and item rows
// with sell prices and the kinds the guild store refuses.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "app/settings/settings.h"
#include "tests/support/merchant_records.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/item/sheet_item_fixture.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/game_message.h"

namespace ui_test {

using Requests = std::vector<std::vector<uint8_t>>;

// Item kinds of the storage tests beside the inventory's: one moved without a fee, and three the
// guild store refuses (bound to the owner, timed, of restricted use).
inline constexpr uint8_t kFreeMove = 94, kBound = 60, kTimed = 61, kRestricted = 62;
inline constexpr uint8_t kStorageNpcId = 7;

class StorageTest : public SheetItemTest {
protected:
    static constexpr int32_t kWx = 400, kWy = 50;

    void SetUp() override {
        SheetItemTest::SetUp();
        using velmor::test::ShopItem;
        H().Game().ItemRows({
            ShopItem(kSword, 1, {{"sell", 100}, {"attackfighter", 1}}),
            ShopItem(kHelmet, 1, {{"sell", 19}, {"attackfighter", 1}}),
            ShopItem(kPotion, 1, {{"sell", 20}, {"count", 10}}),
            ShopItem(kFreeMove, 1, {{"sell", 100000}}),
            ShopItem(kBound, 1, {{"og", 1}}),
            ShopItem(kTimed, 1, {{"duration", 3600}}),
            ShopItem(kRestricted, 1, {{"usecontype", 2}}),
        });
        g_GameData.m_DialogueNpcTypeId = kStorageNpcId;
        g_GameData.m_Money = 1000;
        g_Settings.ConfigIniPath = dir.Path() + "/CONFIG.INI";
        Setting("FALSE");
    }
    void TearDown() override {
        g_Settings.ConfigIniPath.clear();
        for (ITEM_DATA& item : g_GameData.m_StoreItems) {
            item = ITEM_DATA{};
        }
        for (ITEM_DATA& item : g_GameData.m_GuildWarehouseItems) {
            item = ITEM_DATA{};
        }
        for (ITEM_KIND_COUNT& item : g_GameData.m_BankItems) {
            item = ITEM_KIND_COUNT{};
        }
        g_GameData.m_StoreCount = 0;
        g_GameData.m_ServiceState = 0;
        g_GameData.m_GuildUsers.DeleteAll();
        g_GameData.m_GuildNpcs.DeleteAll();
        SheetItemTest::TearDown();
    }

    // CONFIG.INI's SHOW_MESSAGE_STORE; null: no such key.
    void Setting(const char* value) {
        std::ofstream ini(g_Settings.ConfigIniPath);
        ini << "[INTERFACE]\n";
        if (value != nullptr) {
            ini << "SHOW_MESSAGE_STORE=" << value << "\n";
        }
    }

    // The centre of cell `cell` (0..39) of the shown page, and of tab `tab` (1..6).
    static int32_t EntryX(int32_t cell) { return kWx + 15 + 39 * (cell % 8) + 16; }
    static int32_t EntryY(int32_t cell) { return kWy + 83 + 39 * (cell / 8) + 16; }
    static int32_t TabX(int32_t tab) { return kWx + 11 + 52 * (tab - 1) + 25; }
    static constexpr int32_t kTabY = kWy + 60;

    // The inventory holds a pick of (bag, slot); `equipped` makes it an equipment cell's.
    void Pick(uint8_t bag, uint8_t slot, bool equipped = false) {
        sheet->m_DragBag = bag;
        sheet->m_DragSlot = slot;
        sheet->m_DragKind = equipped ? 1 : 0;
    }
    // The release frame of the inventory's pick at (x, y), run by `update`.
    int32_t ReleaseAt(int32_t x, int32_t y, const std::function<int32_t()>& update) {
        H().Frame(x, y, kButtonReleased, kButtonPressed);
        return update();
    }
    // OK of an open fee confirmation.
    void ConfirmOk(CMessage& box, const std::function<int32_t()>& update) {
        ASSERT_GE(box.m_Buttons.size(), 2u);
        const CButton& ok = *box.m_Buttons[1];
        H().Click(box.m_nX + ok.m_nXOffset + 5, box.m_nY + ok.m_nYOffset + 5, update);
    }

    static std::vector<uint8_t> MoveWith(uint8_t fromBag, uint8_t fromSlot, uint8_t toBag,
                                         uint8_t toSlot, uint32_t value1, uint32_t value2) {
        return {0x04,
                0x02,
                fromBag,
                fromSlot,
                toBag,
                toSlot,
                static_cast<uint8_t>(value1),
                static_cast<uint8_t>(value1 >> 8),
                static_cast<uint8_t>(value1 >> 16),
                static_cast<uint8_t>(value1 >> 24),
                static_cast<uint8_t>(value2),
                static_cast<uint8_t>(value2 >> 8),
                static_cast<uint8_t>(value2 >> 16),
                static_cast<uint8_t>(value2 >> 24)};
    }
    static void StoreEntry(ITEM_DATA* items, int32_t entry, uint8_t type, uint8_t typeId,
                           uint8_t count = 1) {
        items[entry] = ITEM_DATA{};
        items[entry].type = type;
        items[entry].typeId = typeId;
        items[entry].count = count;
    }

    velmor::test::TempDir dir;
};

}  // namespace ui_test
