#pragma once
// The inventory window at (100, 50) over a harness, with stand-in enchant windows, a talked-to
// NPC and the item rows its tests use.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/input/input.h"
#include "state/game_data.h"
#include "tests/support/inventory_windows.h"
#include "tests/support/slot_notice_texts.h"
#include "tests/support/window_harness.h"
#include "tools/writers/table_columns.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/item/inventory_links.h"
#include "ui/item/sheet_item.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace ui_test {

// Item types by their group: a helmet (cell 0), a one- and a two-handed weapon (cell 5), a
// shield (6), a ring (9, 10), a bracelet (11, 12), a mount (13), a potion (group 25), a
// consumable (group 27), a lapis (group 30) and a lapisian.
inline constexpr uint8_t kHelmet = 66, kSword = 45, kGreatSword = 46, kShield = 69, kRing = 37,
                         kBracelet = 97, kMount = 42, kPotion = 38, kConsumable = 99, kLapis = 98,
                         kLapisian = 95;

class SheetItemTest : public testing::Test {
protected:
    static constexpr int32_t kX = 100, kY = 50;
    static constexpr uint32_t kNpcObject = 0x11223344;

    void SetUp() override {
        m_harness = std::make_unique<velmor::test::WindowHarness>();
        if (GetUIMsgObjMng() != nullptr) {
            GetUIMsgObjMng()->Clear();
        }
        const auto usable = [](uint8_t type, uint8_t typeId, velmor::test::NamedRow more = {}) {
            velmor::test::NamedRow row = {
                {"itemtype", type}, {"itemtypeid", typeId}, {"attackfighter", 1}, {"count", 1}};
            for (const auto& [column, value] : more) {
                row[column] = value;
            }
            return row;
        };
        H().Game().ItemRows({
            usable(kHelmet, 1),
            usable(kSword, 1),
            usable(kGreatSword, 1),
            usable(kShield, 1),
            usable(kRing, 1),
            usable(kBracelet, 1),
            // A special value keeps the cast time from the item's own cast-time columns.
            usable(kMount, 1, {{"special", 1}}),
            usable(kMount, 2, {{"grow", 3}, {"special", 1}}),
            usable(kPotion, 1, {{"count", 10}}),
            usable(kPotion, 2, {{"count", 10}, {"og", 1}}),
            usable(kLapis, 1),
            usable(kLapisian, 1),
            usable(kHelmet, 9, {{"level", 50}}),
        });
        g_GameData.m_DataFile.EditItemInfo(kHelmet, 9)->name = "Crown";
        g_GameData.m_TalkNpcObjectId = kNpcObject;
        sheet = std::make_unique<CSheetItemWindow>();
        sheet->m_FindWindow = [this](int32_t id) { return windows.Find(id); };
        sheet->Build();
        sheet->m_nX = kX;
        sheet->m_nY = kY;
        sheet->m_bShown = 1;
        H().Idle();
        NoRight();
    }
    void TearDown() override {
        sheet.reset();
        g_WorldMgr.myCharacter = nullptr;
        own.reset();
        ResetInventoryHooks();
        if (GetUIMsgObjMng() != nullptr) {
            GetUIMsgObjMng()->Clear();
        }
        NoRight();
        m_harness.reset();
    }

    velmor::test::WindowHarness& H() { return *m_harness; }

    // The centre of a grid cell and of an equipment cell.
    static int32_t CellX(int slot) { return kX + 19 + 43 * (slot % 6) + 16; }
    static int32_t CellY(int slot) { return kY + 301 + 41 * (slot / 6) + 16; }
    static const std::pair<int32_t, int32_t> EquipPoint(int cell);

    static void NoRight() { g_Input.m_nRButton = g_Input.m_nPrevRButton = kButtonUp; }

    int32_t Update() { return sheet->Update(); }
    // A left press at (x, y) and its release at (rx, ry), each frame run by `update`.
    static void DragWith(velmor::test::WindowHarness& h, int32_t x, int32_t y, int32_t rx,
                         int32_t ry, const std::function<int32_t()>& update) {
        h.Frame(x, y, kButtonPressed, kButtonUp);
        update();
        h.Frame(rx, ry, kButtonReleased, kButtonPressed);
        update();
    }
    // A right press at (x, y) run by `update`; `ctrl` holds the left Ctrl key.
    int32_t RightWith(int32_t x, int32_t y, const std::function<int32_t()>& update,
                      bool ctrl = false) {
        if (ctrl) {
            H().Frame(x, y, kButtonUp, kButtonUp, {0x1D});
        } else {
            H().Frame(x, y, kButtonUp, kButtonUp);
        }
        g_Input.m_nRButton = kButtonPressed;
        g_Input.m_nPrevRButton = kButtonUp;
        const int32_t result = update();
        NoRight();
        return result;
    }
    // The same on the inventory.
    void Drag(int32_t x, int32_t y, int32_t rx, int32_t ry) {
        DragWith(H(), x, y, rx, ry, [this] { return Update(); });
    }
    int32_t Right(int32_t x, int32_t y, bool ctrl = false) {
        return RightWith(
            x, y, [this] { return Update(); }, ctrl);
    }

    // The notices posted since the last call, as "target kind v1 v2 v3 v4".
    static std::vector<std::string> Notices() { return velmor::test::TakeSlotNoticeTexts(); }
    // The move request 0x0204 with the talked-to NPC.
    static std::vector<uint8_t> MoveBytes(uint8_t fromBag, uint8_t fromSlot, uint8_t toBag,
                                          uint8_t toSlot) {
        return {0x04, 0x02, fromBag, fromSlot, toBag, toSlot, 0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0};
    }
    // The own character in the world.
    CCharacter& Own() {
        if (!own) {
            own = std::make_unique<CCharacter>();
            g_WorldMgr.myCharacter = own.get();
        }
        return *own;
    }
    std::vector<int32_t> ChatIds() { return H().TakeChatIds(); }

    std::unique_ptr<velmor::test::WindowHarness> m_harness;
    velmor::test::InventoryWindowTable windows;
    std::unique_ptr<CSheetItemWindow> sheet;
    std::unique_ptr<CCharacter> own;
};

inline const std::pair<int32_t, int32_t> SheetItemTest::EquipPoint(int cell) {
    static constexpr int32_t kCells[17][3] = {
        {123, 48, 32},  {123, 106, 32}, {123, 165, 32}, {66, 115, 32},  {123, 223, 32},
        {66, 156, 32},  {181, 156, 32}, {181, 115, 32}, {82, 77, 16},   {41, 128, 16},
        {223, 128, 16}, {41, 159, 16},  {223, 159, 16}, {180, 211, 16}, {82, 211, 16},
        {224, 223, 32}, {181, 77, 16}};
    const auto& c = kCells[cell];
    return {kX + c[0] + c[2] / 2, kY + c[1] + c[2] / 2};
}

}  // namespace ui_test
