// The revolver bar: firing on R and the ring, the server's confirmation, the slot count
// buttons, page keys, settings and drops.
#include <gtest/gtest.h>

#include "platform/core/ini_file.h"
#include "state/combat_rules.h"
#include "tests/ui/character/quick_slot_fixture.h"
#include "tools/writers/ini_writer.h"
#include "ui/character/quick_slot_rules.h"
#include "ui/character/revolver_slot.h"
#include "app/render/frame_time.h"
#include "world/world_input.h"

namespace character_test {
namespace {

constexpr uint8_t kKeyR = 19;

// The bar stands at (200, 400) with the first three slots of page 0 filled: a skill, a behaviour
// and an area skill. Mouse positions in the tests are worked out from that corner, with slot 0
// starting 40 to its right and each further slot another 40.
class RevolverSlotTest : public SlotWindowTest {
protected:
    void SetUp() override {
        SlotWindowTest::SetUp();
        Own();
        revolver = std::make_unique<CRevolverSlotWindow>();
        revolver->m_nX = 200;
        revolver->m_nY = 400;
        Put(Rev(0, 0), 100, IndexOf(kPlain));
        Put(Rev(0, 1), 101, 4);
        Put(Rev(0, 2), 100, IndexOf(kArea));
    }
    void TearDown() override {
        revolver.reset();
        // The hook may hold a lambda that captures this fixture, so it must not outlive the test.
        g_GameData.m_AdvanceRevolverSlot = nullptr;
        SlotWindowTest::TearDown();
    }
    static QUICKSLOT_DATA& Rev(int page, int slot) {
        // Pages lie one after another with six slots each, however many are shown: page 2, slot 1
        // is entry 13.
        return g_GameData.m_RevolverSlots[page * 6 + slot];
    }
    int Keys(std::initializer_list<uint8_t> keys) {
        g_GameData.m_RequestReady = 1;
        // The mouse is kept off the bar with its buttons up, so that only the keys can act.
        H().Frame(-100, -100, kButtonUp, kButtonUp, keys);
        return revolver->Update();
    }
    // A click on one of the buttons by its offset.
    void Button(int32_t dx, int32_t dy) {
        // Four pixels in from the button's corner, so that the press lands inside it.
        H().Press(200 + dx + 4, 400 + dy + 4, [&] { return revolver->Update(); });
    }

    std::unique_ptr<CRevolverSlotWindow> revolver;
};

// Firing a skill leaves the ring in place until AdvanceCurrent is called, while a behaviour moves
// it at once. The ring therefore goes from 0 to 1 by the explicit call, and from 1 to 2 by the key
// press itself.
TEST_F(RevolverSlotTest, RFiresTheCurrentSlotAndTheRingMovesForBehaviours) {
    EXPECT_EQ(Keys({kKeyR}), 1);
    EXPECT_EQ(H().TakeRequests(), (Bytes{SkillBytes(0x0511, 1, 0)}));
    // This field holds the skill's number, whereas the slot holds its index.
    EXPECT_EQ(g_GameData.m_RevolverSkillId, kPlain);
    EXPECT_EQ(revolver->m_nCurrent, 0) << "a skill waits for the server";
    revolver->AdvanceCurrent();
    EXPECT_EQ(Keys({kKeyR}), 1);
    EXPECT_EQ(g_GameData.m_UiCommand, 5);
    EXPECT_EQ(revolver->m_nCurrent, 2);
    // No area-skill rule: the area skill goes out as a plain use.
    EXPECT_EQ(Keys({kKeyR}), 1);
    EXPECT_EQ(H().TakeRequests(), (Bytes{SkillBytes(0x0511, 3, 0)}));
    EXPECT_EQ(g_GameData.m_GroundSkill, 0);
    // An empty current slot: nothing, and the ring stays.
    quick_slot::ClearEntry(Rev(0, 2));
    EXPECT_EQ(Keys({kKeyR}), 0);
    EXPECT_EQ(revolver->m_nCurrent, 2);
}

// All three slots hold the same cooling skill, so each press meets the refusal again. The ring
// still moves, to 1, 2 and back to 0. There is no two-second pause as on the main bar: the clock
// is not moved between presses, yet every press gives a line.
TEST_F(RevolverSlotTest, ACoolingSkillComplainsOnEveryPressAndMovesOn) {
    g_GameData.m_Skills[IndexOf(kPlain)]->reuseLeft = 900;
    Put(Rev(0, 1), 100, IndexOf(kPlain));
    Put(Rev(0, 2), 100, IndexOf(kPlain));
    for (int press = 1; press <= 3; ++press) {
        Keys({kKeyR});
        EXPECT_EQ(ChatIds(), std::vector<int32_t>{215}) << press;
        EXPECT_EQ(revolver->m_nCurrent, press % 3);
    }
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(RevolverSlotTest, TheServersConfirmationAdvancesOnce) {
    g_GameData.m_AdvanceRevolverSlot = [this] { revolver->AdvanceCurrent(); };
    Keys({kKeyR});
    AdvanceRevolverSlot(g_GameData);
    // 1 and not 2: the press and the confirmation together make one step.
    EXPECT_EQ(revolver->m_nCurrent, 1);
}

// Three slots make a width of 179 and each further one adds 40, so four give 219. The count is
// written directly into g_GameData, and Relayout must follow before the width agrees with it.
TEST_F(RevolverSlotTest, TheMinusButtonKeepsTheRingOnAnExistingSlot) {
    g_GameData.m_RevolverSlotCounts[0] = 4;
    revolver->Relayout();
    EXPECT_EQ(revolver->m_nWidth, 40 + 179);
    // The last of four slots. The minus button takes that slot away, so the ring has to fall back
    // to 2.
    revolver->SelectSlot(3);
    Button(20, 25);  // minus
    EXPECT_EQ(g_GameData.m_RevolverSlotCounts[0], 3u);
    EXPECT_EQ(revolver->m_nCurrent, 2);
    EXPECT_EQ(revolver->m_nWidth, 179);
    Button(20, 25);
    EXPECT_EQ(g_GameData.m_RevolverSlotCounts[0], 3u) << "three at least";
    // A stored count outside 3..6 reads as 3.
    g_GameData.m_RevolverSlotCounts[0] = 40;
    revolver->Relayout();
    EXPECT_EQ(revolver->m_nWidth, 179);
}

// Choosing a page also puts the ring back on its first slot: Alt with key 4 gives page 2 and moves
// the ring from 1 to 0. While text is being typed, the page keys do nothing.
TEST_F(RevolverSlotTest, AltKeysChoosePagesAndTheFirstSlot) {
    revolver->SelectSlot(2);
    EXPECT_EQ(Keys({56, kKeyR}), 1);
    EXPECT_EQ(revolver->m_nCurrent, 0);
    EXPECT_TRUE(H().TakeRequests().empty()) << "Alt+R fires nothing";
    revolver->SelectSlot(1);
    EXPECT_EQ(Keys({56, 4}), 1);
    EXPECT_EQ(revolver->m_nPage, 2);
    EXPECT_EQ(revolver->m_nCurrent, 0);
    g_bTextInputActive = 1;
    EXPECT_EQ(Keys({56, 2}), 0);
    EXPECT_EQ(revolver->m_nPage, 2);
}

TEST_F(RevolverSlotTest, SettingsReadThePageAndTheExactOrientation) {
    // The fixture's own bar goes first, so that only the windows built below work with these
    // settings.
    revolver.reset();
    const std::string section = InterfaceSectionName();
    const struct {
        const char* page;
        const char* change;
        int32_t wantPage;
        int32_t vertical;
    } cases[] = {{"7", "VERTICAL", 0, 1}, {"2", "vertical", 2, 0}, {"-1", "HORIZONTAL", 0, 0}};
    for (const auto& c : cases) {
        velmor::test::IniWriter ini;
        ini.Section(section).Key("REVOLVERADDSLOT_PAGE", c.page).Key("REVOLVERSLOT_CHANGE",
                                                                      c.change);
        H().WriteConfig(ini, Dir().Path());
        {
            // The window is gone before the file is read back. Pages "7" and "-1" are out of
            // range, and the file then holds the corrected 0. The orientation is compared by exact
            // case, so "vertical" does not count as vertical.
            CRevolverSlotWindow r;
            EXPECT_EQ(r.m_nPage, c.wantPage) << c.page;
            EXPECT_EQ(r.m_bVertical, c.vertical) << c.change;
        }
        EXPECT_EQ(plat::IniReadString(g_Settings.ConfigIniPath, section, "REVOLVERADDSLOT_PAGE",
                                      ""),
                  std::to_string(c.wantPage));
    }
}

TEST_F(RevolverSlotTest, APressSelectsAndAHoldPicks) {
    const int32_t x = 200 + 40 + 40 * 2 + 10;
    const int32_t y = 400 + 7 + 10;
    quick_slot::ClearEntry(Rev(0, 1));
    H().Frame(200 + 40 + 40 + 10, y, kButtonPressed, kButtonUp);
    revolver->Update();
    EXPECT_EQ(revolver->m_nCurrent, 0) << "an empty slot is not chosen";
    H().Frame(x, y, kButtonPressed, kButtonUp);
    EXPECT_EQ(revolver->Update(), 1);
    EXPECT_EQ(revolver->m_nCurrent, 2);
    EXPECT_TRUE(H().TakeRequests().empty()) << "a press only selects";
    // Two held frames of 0.15 s: the first stays under 0.2 s and picks nothing, the second brings
    // the hold to 0.30 s and picks slot 2.
    g_fFrameElapsedTime = 0.15f;
    H().Frame(x, y, kButtonHeld, kButtonHeld);
    revolver->Update();
    EXPECT_EQ(revolver->m_DragSlot, 255);
    H().Frame(x, y, kButtonHeld, kButtonHeld);
    revolver->Update();
    g_fFrameElapsedTime = 0.0f;
    EXPECT_EQ(revolver->m_DragSlot, 2) << "held past 0.2 s";
    H().Frame(200 + 40 + 16, y, kButtonReleased, kButtonHeld);
    revolver->Update();
    // The entry moves and does not swap: slot 0 loses its old skill, and slot 2 is left cleared. A
    // cleared entry reads "0 1 0", so its kind means nothing without the used flag.
    EXPECT_EQ(Describe(Rev(0, 0)), "1 100 2");
    EXPECT_EQ(Describe(Rev(0, 2)), "0 1 0");
}

TEST_F(RevolverSlotTest, DropsTakeSkillsAndBehavioursOnly) {
    const int32_t y = 400 + 7 + 10;
    // The drop calls take no position; the slot comes from this frame, with the mouse released
    // over slot 0.
    H().Frame(200 + 40 + 10, y, kButtonReleased, kButtonHeld);
    EXPECT_FALSE(revolver->DropSheetEntry(1, 3)) << "an inventory item";
    EXPECT_TRUE(revolver->DropSheetEntry(101, 9));
    EXPECT_EQ(Describe(Rev(0, 0)), "1 101 9");
    H().Game().Item(1, 0, kPotion, 1, 5);
    Put(Main(2, 4), 1, 0);
    // True even though nothing moves, unlike the item from the inventory above, which gives false.
    EXPECT_TRUE(revolver->DropSlotEntry(2, 4));
    EXPECT_EQ(Describe(Rev(0, 0)), "1 101 9") << "a main-bar item moves nothing";
    Put(Main(2, 5), 100, 1);
    EXPECT_TRUE(revolver->DropSlotEntry(2, 5));
    EXPECT_EQ(Describe(Rev(0, 0)), "1 100 1");
    // A skill taken over from the main bar leaves its old place there.
    EXPECT_EQ(Describe(Main(2, 5)), "0 1 0");
}

}  // namespace
}  // namespace character_test
