// The potion quick slots: keys and their pause, letters, restocking and following the item,
// and what they take from the main bars.
#include <gtest/gtest.h>

#include "tests/ui/character/quick_slot_fixture.h"
#include "ui/character/quick_potion_slot.h"

namespace character_test {
namespace {

class PotionSlotTest : public SlotWindowTest {
protected:
    void SetUp() override {
        SlotWindowTest::SetUp();
        Own();
        potion = std::make_unique<CQuickPotionSlotWindow>();
        potion->m_nX = 500;
        potion->m_nY = 100;
        for (int slot = 0; slot < 3; ++slot) {
            H().Game().Item(1, slot, kPotion, static_cast<uint8_t>(slot == 2 ? 2 : 1), 5);
            QUICKSLOT_DATA& e = g_GameData.m_PotionSlots[slot];
            Put(e, 1, static_cast<uint16_t>(slot));
            e.itemType = kPotion;
            e.itemTypeId = slot == 2 ? 2 : 1;
        }
    }
    void TearDown() override {
        potion.reset();
        SlotWindowTest::TearDown();
    }
    // The item uses sent since the last call, as their slots.
    std::vector<int> Used() {
        std::vector<int> slots;
        for (const auto& r : H().TakeRequests()) {
            if (r.size() == 4 && r[0] == 0x0A && r[1] == 0x05) {
                slots.push_back(r[3]);
            }
        }
        return slots;
    }
    int Keys(std::initializer_list<uint8_t> keys) {
        H().Frame(-100, -100, kButtonUp, kButtonUp, keys);
        return potion->Update();
    }
    static int32_t SlotX(int slot) { return 500 + 8 + 40 * slot + 16; }
    static constexpr int32_t kSlotY = 100 + 7 + 16;

    std::unique_ptr<CQuickPotionSlotWindow> potion;
};

TEST_F(PotionSlotTest, KeysFireTheLastSlotAtMostEvery300Ms) {
    H().clock.SetMilliseconds(1000);
    EXPECT_EQ(Keys({44, 45, 46}), 1);
    EXPECT_EQ(Used(), std::vector<int>{2});
    H().clock.SetMilliseconds(1299);
    EXPECT_EQ(Keys({44}), 0);
    EXPECT_TRUE(Used().empty()) << "within 300 ms";
    H().clock.SetMilliseconds(1300);
    EXPECT_EQ(Keys({44}), 1);
    EXPECT_EQ(Used(), std::vector<int>{0});
    // Left Ctrl blocks; left Alt does not.
    H().clock.SetMilliseconds(5000);
    Keys({29, 45});
    EXPECT_TRUE(Used().empty());
    Keys({56, 45});
    EXPECT_EQ(Used(), std::vector<int>{1});
    // A click is not throttled.
    H().Press(SlotX(1), kSlotY, [&] { return potion->Update(); });
    EXPECT_EQ(Used(), std::vector<int>{1});
}

TEST_F(PotionSlotTest, TheFirstLetterFollowsTheKeyboardLanguage) {
    const std::pair<int32_t, const char*> cases[] = {{1, "Y"}, {2, "W"}, {0, "Z"}, {4, "Z"}};
    for (const auto& [language, letter] : cases) {
        g_Settings.LOGIN.LANGUAGE = language;
        EXPECT_STREQ(CQuickPotionSlotWindow::FirstKeyLetter(), letter) << language;
    }
}

TEST_F(PotionSlotTest, AUsedUpStackRestocksAndAMovedStackIsFollowed) {
    // Slot 1 holds potion 2 as slot 2 does, so potion 1 lies only in bag 1 slot 0 and beyond.
    g_GameData.m_Bags[1][1].typeId = 2;
    g_GameData.m_PotionSlots[1].itemTypeId = 2;
    H().Game().Item(3, 7, kPotion, 1, 5).Item(2, 4, kPotion, 1, 5);
    H().clock.SetMilliseconds(1000);
    Keys({44});
    EXPECT_EQ(Used(), std::vector<int>{0});
    g_GameData.m_Bags[1][0].Clear();  // the stack ran out
    potion->Draw();
    EXPECT_EQ(Describe(g_GameData.m_PotionSlots[0]), "1 2 4") << "the next stack in bag order";
    // The player moves slot 2's stack to bag 5; the other potion 2 goes first.
    g_GameData.m_Bags[1][1].Clear();
    g_GameData.m_Bags[5][9] = g_GameData.m_Bags[1][2];
    g_GameData.m_Bags[1][2].Clear();
    potion->Draw();
    EXPECT_EQ(Describe(g_GameData.m_PotionSlots[2]), "1 5 9");
    // Another item in its place and none of the recorded one left: the slot empties.
    g_GameData.m_Bags[5][9].typeId = 1;
    potion->Draw();
    EXPECT_EQ(g_GameData.m_PotionSlots[2].used, 0u);
}

TEST_F(PotionSlotTest, OnlyConsumableEntriesMoveInFromTheBars) {
    H().Game().Item(1, 10, kHelmet, 1).Item(1, 11, kPotion, 2, 3);
    Put(Main(0, 0), 100, 1);
    Put(Main(0, 1), 101, 2);
    Put(Main(0, 2), 1, 10);
    Put(Main(0, 3), 1, 11);
    for (int slot = 0; slot < 3; ++slot) {
        H().Frame(SlotX(0), kSlotY, kButtonReleased, kButtonHeld);
        EXPECT_TRUE(potion->DropSlotEntry(0, slot));
        EXPECT_EQ(Main(0, slot).used, 1u) << slot;
    }
    H().Frame(SlotX(0), kSlotY, kButtonReleased, kButtonHeld);
    EXPECT_TRUE(potion->DropSlotEntry(0, 3));
    EXPECT_EQ(Describe(Main(0, 3)), "0 1 0");
    EXPECT_EQ(Describe(g_GameData.m_PotionSlots[0]), "1 1 11");
    EXPECT_EQ(g_GameData.m_PotionSlots[0].itemTypeId, 2u);
}

TEST_F(PotionSlotTest, ReleasedOutsideClearsEvenWhenLocked) {
    g_Settings.VIDEO.SKILLWNDLOCK = 1;
    H().Frame(SlotX(1), kSlotY, kButtonPressed, kButtonUp);
    EXPECT_EQ(potion->Update(), 1);
    H().Frame(900, 700, kButtonReleased, kButtonHeld);
    EXPECT_EQ(potion->Update(), 1);
    EXPECT_EQ(g_GameData.m_PotionSlots[1].used, 0u);
    EXPECT_TRUE(Used().empty());
}

}  // namespace
}  // namespace character_test
