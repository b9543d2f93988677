// The repair service: prices with their guild-house discount, which items show one, the
// confirmation setting, the repair request and the repair cursor.

#include <fstream>
#include <sstream>

#include "app/render/cursor.h"
#include "app/settings/rapis_code.h"
#include "app/settings/settings.h"
#include "platform/core/ini_file.h"
#include "tests/support/guild_house_discount.h"
#include "tests/support/merchant_records.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/item/sheet_item_fixture.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/static_text.h"
#include "ui/item/repair.h"

namespace ui_test {
namespace {

using velmor::test::ShopItem;
using Requests = std::vector<std::vector<uint8_t>>;

constexpr uint16_t kRepairFacility = 769;

// The guild house on map `map` gives `percent` off repairs.
void RepairDiscount(uint16_t map, uint8_t percent) {
    // The arguments after the facility are 1, the map and the percentage; the price cases below
    // change just the map and the percentage.
    velmor::test::SetGuildHouseDiscount(kRepairFacility, 1, map, percent);
}

// Bag items are worn to quality 20 of a maximum of 100 with a buying price of 3000, so the usual
// price here is 80 x 100 / 400 = 20. The tests drive the window through its Update with the
// inventory sheet passed in.
class RepairTest : public SheetItemTest {
protected:
    void SetUp() override {
        SheetItemTest::SetUp();
        uint8_t lapisType = 0;
        int32_t lapisId = 0;
        // The lapis row further down is keyed by what this code decodes to, not by kLapis and 1
        // directly. That way the row is found for whatever type and id the decoder gives back for
        // the code set into the sword.
        lapisCode = EncodeRapisCode(kLapis, 1);
        DecodeRapisCode(lapisCode, lapisType, lapisId);
        H().Game().ItemRows({
            ShopItem(kSword, 1, {{"buy", 3000}, {"quality", 100}}),
            ShopItem(kHelmet, 1, {{"buy", 3000}, {"quality", 100}}),
            ShopItem(kPotion, 1, {{"buy", 3000}, {"quality", 100}, {"count", 10}}),
            ShopItem(lapisType, static_cast<uint8_t>(lapisId), {{"quality", 40}}),
        });
        // The file does not exist yet. The test of the missing setting depends on that; the others
        // write it through Setting.
        g_Settings.ConfigIniPath = dir.Path() + "/CONFIG.INI";
        // 1000 covers the prices in these tests, so a test of too little money has to lower it
        // itself. The NPC type 7 comes back as the last four bytes of the repair request.
        g_GameData.m_Money = 1000;
        g_GameData.m_DialogueNpcTypeId = 7;
        repair.Build(0, 0);
    }
    void TearDown() override {
        // The settings and the guild NPCs are global. A path into this test's directory, or a
        // discount left in the list, would otherwise carry over into the next test.
        g_Settings.ConfigIniPath.clear();
        g_GameData.m_GuildNpcs.DeleteAll();
        SheetItemTest::TearDown();
    }

    // Opening the stream replaces the whole file, and the temporary is closed at the end of the
    // statement, so the new value is on disk before the next press reads it.
    void Setting(const char* value) {
        std::ofstream(g_Settings.ConfigIniPath)
            << "[INTERFACE]\nSHOW_MESSAGE_REPAIR=" << value << "\n";
    }
    // A press on the bag cell, with the repair window's update.
    int32_t PressCell(int slot) {
        // Pressed now and up in the frame before makes this the first frame of a press. No release
        // is needed: the repair, or its confirmation box, comes from the press itself.
        H().Frame(CellX(slot), CellY(slot), kButtonPressed, kButtonUp);
        return repair.Update(sheet.get());
    }
    // Request 0x0554 with its low byte first, then the bag and slot, the object id 0x11223344 of
    // the talked-to NPC and the NPC type 7, both as four little-endian bytes.
    static std::vector<uint8_t> RepairBytes(uint8_t bag, uint8_t slot) {
        return {0x54, 0x05, bag, slot, 0x44, 0x33, 0x22, 0x11, 7, 0, 0, 0};
    }

    velmor::test::TempDir dir;
    CRepair_V2 repair;
    int32_t lapisCode = 0;
};

TEST(RepairPriceTest, TheWearTimesAThirtiethOfThePriceOverFourHundred) {
    velmor::test::WindowHarness harness;
    struct Case {
        uint32_t maximum, durability, buy, price;
    };
    // With a price of 3000 a thirtieth is 100: 80 x 100 / 400 = 20, and 100 x 100 / 400 = 25 for
    // the maximum of 200. One point of wear would be 0.25 but costs 1, as does the cheap item
    // worth 30. No wear costs 0. A durability of 120 over a maximum of 100 must not wrap round to
    // a huge price; it costs 1.
    for (const Case c : {Case{100, 20, 3000, 20}, Case{100, 99, 3000, 1}, Case{100, 100, 3000, 0},
                         Case{100, 0, 30, 1}, Case{200, 100, 3000, 25}, Case{100, 120, 3000, 1},
                         Case{0, 0, 0, 0}}) {
        EXPECT_EQ(GetRepairPrice(c.maximum, c.durability, c.buy), c.price)
            << c.maximum << " " << c.durability << " " << c.buy;
    }
}

TEST(RepairPriceTest, OnlyTheGuildHouseMapsGiveTheGuildHousesDiscount) {
    velmor::test::WindowHarness harness;
    struct Case {
        uint16_t map;
        uint8_t percent;
        uint32_t price;
    };
    // The full price is 25. Ten percent off on maps 51 and 52 leaves 22.5, charged as 23, while
    // maps 50 and 1 keep 25. A percentage of 250 would take off more than the whole price, and the
    // result stops at 1 instead of going below zero.
    for (const Case c : {Case{52, 10, 23}, Case{51, 10, 23}, Case{50, 10, 25}, Case{1, 10, 25},
                         Case{52, 0, 25}, Case{52, 250, 1}}) {
        RepairDiscount(c.map, c.percent);
        EXPECT_EQ(GetRepairPrice(200, 100, 3000), c.price) << c.map << " " << int{c.percent};
    }
    // Without the guild's facility there is nothing off.
    g_GameData.m_GuildNpcs.DeleteAll();
    // The map stays one that grants the discount, so the full 25 can come just from the facility
    // being gone.
    g_GameData.m_MapId = 52;
    EXPECT_EQ(GetRepairPrice(200, 100, 3000), 25u);
}

TEST_F(RepairTest, EquippedAndRepairableBagItemsShowTheirPriceWithTheirLapis) {
    // The potion's row has the same buying price and quality as the sword's, and it is worn as
    // much, so its missing price comes from the kind of item and not from its numbers.
    H().Game().Equip(0, kHelmet, 1, 20).Item(1, 2, kSword, 1, 1, 20).Item(1, 3, kPotion, 1, 1, 20);
    const auto [ex, ey] = EquipPoint(0);
    H().Idle(ex, ey);
    EXPECT_EQ(repair.Update(sheet.get()), 1);
    // Mode 1 means the tip has a price to show. Update puts it back to 0 when the mouse moves on
    // to an item without one, as the potion shows below.
    EXPECT_EQ(repair.m_PriceTip.m_byPriceMode, 1);
    EXPECT_EQ(repair.m_PriceTip.m_nAmount, 20u);

    // A lapis of quality 40 raises the maximum to 140: 100 x 120 / 400.
    H().Game().Lapis(1, 2, {lapisCode});
    H().Idle(CellX(2), CellY(2));
    EXPECT_EQ(repair.Update(sheet.get()), 1);
    EXPECT_EQ(repair.m_PriceTip.m_nAmount, 30u);

    // A potion shows nothing but the grid still takes the mouse; outside it nothing.
    H().Idle(CellX(3), CellY(3));
    EXPECT_EQ(repair.Update(sheet.get()), 1);
    EXPECT_EQ(repair.m_PriceTip.m_byPriceMode, 0);
    H().Idle(20, 20);
    EXPECT_EQ(repair.Update(sheet.get()), 0);
    EXPECT_EQ(repair.Update(nullptr), 0);
}

TEST_F(RepairTest, AMissingSettingIsWrittenEmptyAndTheRepairIsConfirmed) {
    H().Game().Item(1, 2, kSword, 1, 1, 20);
    EXPECT_EQ(PressCell(2), 1);
    ASSERT_TRUE(repair.m_pConfirm);
    // Opening the box sends nothing; the request waits for OK.
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(
        plat::IniReadString(g_Settings.ConfigIniPath, "INTERFACE", "SHOW_MESSAGE_REPAIR", "absent"),
        "");
    std::u16string text;
    // The text is kept in runs, so they are joined before the price at its start is compared.
    for (const STATIC_TEXT_RUN& run : repair.m_pConfirm->m_Texts.front()->m_Runs) {
        text += run.text;
    }
    EXPECT_EQ(text.substr(0, 2), u"20");

    // The repair cursor gives way to the arrow while the box is up.
    repair.Draw();
    EXPECT_EQ(g_Cursor.m_nKind, kCursorNormal);

    // OK (after the check box) repairs the place the box was opened for.
    CMessage& box = *repair.m_pConfirm;
    ASSERT_GE(box.m_Buttons.size(), 2u);
    const CButton& ok = *box.m_Buttons[1];
    // The click is fed through the repair window's Update, which passes the input on to its box.
    // The box is gone from m_pConfirm afterwards, so `box` and `ok` must not be used past this
    // call.
    H().Click(box.m_nX + ok.m_nXOffset + 5, box.m_nY + ok.m_nYOffset + 5,
              [&] { return repair.Update(sheet.get()); });
    EXPECT_FALSE(repair.m_pConfirm);
    EXPECT_EQ(H().TakeRequests(), (Requests{RepairBytes(1, 2)}));
}

TEST_F(RepairTest, AnyOtherSettingRepairsAtOnceWithTheButtonSound) {
    H().Game().Item(1, 2, kSword, 1, 1, 20);
    // The comparison is exact: lower-case "true" counts as another value and repairs at once,
    // while "TRUE" asks. Rewriting the file in each round also shows that the setting is read at
    // the press, not kept from Build.
    for (const char* value : {"FALSE", "no", "true"}) {
        Setting(value);
        const int plays = H().SoundPlays();
        PressCell(2);
        EXPECT_FALSE(repair.m_pConfirm) << value;
        EXPECT_EQ(H().TakeRequests(), (Requests{RepairBytes(1, 2)})) << value;
        EXPECT_EQ(H().SoundPlays(), plays + 1);
    }
    // This case comes last because it leaves a box open, which the rounds above expect not to
    // exist.
    Setting("TRUE");
    PressCell(2);
    EXPECT_TRUE(repair.m_pConfirm);
}

TEST_F(RepairTest, NothingToRepairOrTooLittleMoneyDoesNothing) {
    // With the confirmation off a repair would be sent at once, so an empty request list below
    // means that it was refused and not that it is waiting for an answer.
    Setting("FALSE");
    H().Game().Item(1, 2, kSword, 1, 1, 100).Item(1, 3, kSword, 1, 1, 20);
    PressCell(2);
    EXPECT_EQ(repair.m_PriceTip.m_nAmount, 0u);
    // One less than the price of 20. The tip still gets its amount, so the price is worked out
    // whether or not the player can pay it.
    g_GameData.m_Money = 19;
    PressCell(3);
    EXPECT_EQ(repair.m_PriceTip.m_nAmount, 20u);
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_FALSE(repair.m_pConfirm);
}

TEST_F(RepairTest, TheRepairCursorShowsWhileTheServiceIsOpen) {
    H().Idle(20, 20);
    repair.Update(sheet.get());
    repair.Draw();
    EXPECT_EQ(g_Cursor.m_nKind, kCursorRepair);
    // This window was never built, so its Draw must leave the cursor alone. The kind is put back
    // to normal first because the draw above left the repair cursor set.
    CRepair_V2 hidden;
    g_Cursor.m_nKind = kCursorNormal;
    hidden.Draw();
    EXPECT_EQ(g_Cursor.m_nKind, kCursorNormal);
}

}  // namespace
}  // namespace ui_test
