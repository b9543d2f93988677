// A main bar's input: keys, pages, the click geometry, drags between slots and windows, its
// settings and the starting layout of a new character.
#include <gtest/gtest.h>

#include "app/render/frame_time.h"
#include "platform/core/ini_file.h"
#include "tests/ui/character/quick_slot_fixture.h"
#include "tools/writers/ini_writer.h"
#include "ui/character/quick_potion_slot.h"
#include "ui/character/quick_slot.h"
#include "ui/character/quick_slot_rules.h"
#include "ui/character/revolver_slot.h"
#include "world/world_input.h"

namespace character_test {
namespace {

// Feeds single frames of keys and mouse to a main bar and checks what it fires, moves or saves.
// Each of the ten slots on page 0 holds a behaviour whose reference is the slot's own number, so
// the command left in the game data names the slot that was used. Drags are followed through the
// quick-slot entries themselves, and settings through CONFIG.INI, which a bar reads when it is
// built and writes when it is destroyed. The bar therefore has to be gone before the file is
// inspected or its folder removed.
class QuickSlotInputTest : public SlotWindowTest {
protected:
    void SetUp() override {
        SlotWindowTest::SetUp();
        Own();
        for (int slot = 0; slot < 10; ++slot) {
            Put(Main(0, slot), 101, static_cast<uint16_t>(slot));
        }
        bar = std::make_unique<CQuickSlotWindow>(0);
        // Moved after construction, because the constructor takes a position of its own; ClickX
        // and kClickY count on (100, 300).
        bar->m_nX = 100;
        bar->m_nY = 300;
    }
    void TearDown() override {
        // The bar saves its settings when destroyed, so it goes before the base class drops the
        // folder with CONFIG.INI.
        bar.reset();
        SlotWindowTest::TearDown();
    }
    // One frame with keys held now (and none before); the bar's result.
    int Keys(std::initializer_list<uint8_t> keys) {
        // The pointer is kept off the screen so that a result can come from the keys alone.
        H().Frame(-100, -100, kButtonUp, kButtonUp, keys);
        return bar->Update();
    }
    // The behaviour the last use handed to the world (its slot here), -1 none; clears it.
    int Fired() {
        // The command is stored as behaviour + 1 with 0 for none, so slot 0 arrives as 1 and an
        // untouched command becomes -1. Clearing it keeps one use from being counted again by the
        // next check.
        const int fired = static_cast<int>(g_GameData.m_UiCommand) - 1;
        g_GameData.m_UiCommand = 0;
        return fired;
    }
    // The middle of slot i's click rectangle on the horizontal bar.
    static int32_t ClickX(int slot) { return 100 + 30 + 40 * slot + 16; }
    // The click rectangle starts at (30, 10) in the bar; the middle of slot 3 is thus x = 100 + 30
    // + 120 + 16 = 266, y = 326.
    static constexpr int32_t kClickY = 300 + 10 + 16;

    std::unique_ptr<CQuickSlotWindow> bar;
};

TEST_F(QuickSlotInputTest, SlotKeysFireTheHighestSlotUnlessLeftModifiersOrTextInput) {
    EXPECT_EQ(Keys({2}), 1);
    EXPECT_EQ(Fired(), 0);
    // Key codes run one ahead of the digits: 4 is key 3 (slot 2) and 11 is key 0 (slot 9). With
    // both down the higher slot wins and just one use is sent.
    EXPECT_EQ(Keys({4, 11}), 1);
    EXPECT_EQ(Fired(), 9) << "key 0 is slot 9 and beats key 3";
    // Right Ctrl (0x9D) and right Alt (0xB8) do not suppress; the left ones do.
    EXPECT_EQ(Keys({0x9D, 0xB8, 3}), 1);
    EXPECT_EQ(Fired(), 1);
    for (uint8_t modifier : {29, 56}) {
        Keys({modifier, 3});
        EXPECT_EQ(Fired(), -1) << int(modifier);
    }
    g_bTextInputActive = 1;
    Keys({3});
    EXPECT_EQ(Fired(), -1);
    // Text input has to be off again here, or the held-key check below would pass for the wrong
    // reason.
    g_bTextInputActive = 0;
    // A key held from the frame before does not fire again.
    H().Frame(-100, -100, kButtonUp, kButtonUp, {3}, {3});
    bar->Update();
    EXPECT_EQ(Fired(), -1);
}

TEST_F(QuickSlotInputTest, Bar1UsesTheAddKeysAndBar2HasNone) {
    CQuickSlotWindow one(1);
    CQuickSlotWindow two(2);
    // Both bars are turned to page 0, where the fixture's entries lie, so a fired 8 means slot 8.
    g_GameData.m_QuickSlotPage2 = 0;
    g_GameData.m_QuickSlotPage3 = 0;
    H().Frame(-100, -100, kButtonUp, kButtonUp, {73});  // pad 9 is ADD_KEY8
    EXPECT_EQ(one.Update(), 1);
    EXPECT_EQ(Fired(), 8);
    g_Settings.OPTION.ADD_KEY[8] = 30;
    H().Frame(-100, -100, kButtonUp, kButtonUp, {30});
    one.Update();
    EXPECT_EQ(Fired(), 8) << "the bound key";
    // Tries a digit key, the default pad key and the newly bound key, so bar 2 is shown to ignore
    // the keys of both other bars.
    for (uint8_t key : {2, 73, 30}) {
        H().Frame(-100, -100, kButtonUp, kButtonUp, {key});
        two.Update();
        EXPECT_EQ(Fired(), -1) << int(key);
    }
}

TEST_F(QuickSlotInputTest, PageKeysStayInRangeAndPadKeysOpenBar1) {
    // A reference into the game data, so it follows each page change. Pages run from 0 to 4, and
    // '-' and '=' stop at the ends instead of wrapping round.
    uint8_t& page = g_GameData.m_QuickSlotPage1;
    Keys({12});
    EXPECT_EQ(page, 0) << "'-' on page 0";
    page = 4;
    Keys({13});
    EXPECT_EQ(page, 4) << "'=' on page 4";
    Keys({12});
    EXPECT_EQ(page, 3);
    Keys({42, 4});
    EXPECT_EQ(page, 2) << "Shift+3";
    EXPECT_EQ(Fired(), -1) << "the page key fires no slot";
    Keys({54, 6});
    EXPECT_EQ(page, 4) << "right Shift+5";
    // Pad plus (78) shows the next bar and pad minus (74) hides it.
    Keys({78});
    EXPECT_EQ(bar->m_NextBarShown, 1);
    Keys({74});
    EXPECT_EQ(bar->m_NextBarShown, 0);
    g_bTextInputActive = 1;
    // Without the text input '-' would go from page 4 to 3.
    Keys({12});
    EXPECT_EQ(page, 4);
}

TEST_F(QuickSlotInputTest, TheClickRectangleLiesRightOfTheIcon) {
    // Slot 1's click rectangle ends at x = 202 and slot 2's runs from 210 to 242, both ends
    // included. The first case, x = 206, falls between them although slot 2's icon is drawn there.
    struct Case {
        int32_t x;
        int fired;
    } cases[] = {
        {100 + 24 + 40 * 2 + 2, -1},  // on the icon, 2 px right of its left edge
        {100 + 30 + 40 * 2, 2},       // the click rectangle's left edge
        {100 + 30 + 40 * 2 + 32, 2},  // its right edge
    };
    for (const Case& c : cases) {
        H().Press(c.x, kClickY, [&] { return bar->Update(); });
        EXPECT_EQ(Fired(), c.fired) << c.x;
    }
}

TEST_F(QuickSlotInputTest, AClickUsesOnlyWhenQuickAndOnTheSlot) {
    // Press, wait, release on the same slot.
    const auto click = [&](float held, int32_t releaseX) {
        H().Frame(ClickX(3), kClickY, kButtonPressed, kButtonUp);
        EXPECT_EQ(bar->Update(), 1);
        // The time counts for the held frame alone and is set back to 0 before the release. 0.1
        // still makes a click and 0.6 does not, so the limit lies between them.
        g_fFrameElapsedTime = held;
        // releaseX is where the pointer is while the button is held; the release itself is always
        // over slot 3. Passing over slot 5 is enough to cancel the use even though the pointer
        // came back.
        H().Frame(releaseX, kClickY, kButtonHeld, kButtonPressed);
        bar->Update();
        g_fFrameElapsedTime = 0.0f;
        H().Frame(ClickX(3), kClickY, kButtonReleased, kButtonHeld);
        // The bar takes the release whether or not the entry is used.
        EXPECT_EQ(bar->Update(), 1);
        return Fired();
    };
    EXPECT_EQ(click(0.1f, ClickX(3)), 3);
    EXPECT_EQ(click(0.6f, ClickX(3)), -1) << "held too long";
    EXPECT_EQ(click(0.1f, ClickX(5)), -1) << "left the slot on the way";
    EXPECT_EQ(Describe(Main(0, 3)), "1 101 3") << "nothing moved";
}

TEST_F(QuickSlotInputTest, DragsSwapInsideAndClearOutsideUnlessLocked) {
    H().Frame(ClickX(1), kClickY, kButtonPressed, kButtonUp);
    bar->Update();
    H().Frame(ClickX(6), kClickY, kButtonReleased, kButtonHeld);
    bar->Update();
    EXPECT_EQ(Describe(Main(0, 6)), "1 101 1");
    EXPECT_EQ(Describe(Main(0, 1)), "1 101 6");
    // 255 means that no slot is being dragged.
    EXPECT_EQ(bar->m_DragSlot, 255);

    g_Settings.VIDEO.SKILLWNDLOCK = 1;
    H().Frame(ClickX(6), kClickY, kButtonPressed, kButtonUp);
    bar->Update();
    H().Frame(900, 700, kButtonReleased, kButtonHeld);
    // The lock keeps the entry, yet the bar still reports the release as its own.
    EXPECT_EQ(bar->Update(), 1);
    EXPECT_EQ(Describe(Main(0, 6)), "1 101 1") << "locked: kept";
    g_Settings.VIDEO.SKILLWNDLOCK = 0;
    H().Frame(ClickX(6), kClickY, kButtonPressed, kButtonUp);
    bar->Update();
    H().Frame(900, 700, kButtonReleased, kButtonHeld);
    bar->Update();
    // A cleared entry reads "0 1 0": unused, kind 1, reference 0.
    EXPECT_EQ(Describe(Main(0, 6)), "0 1 0") << "dropped onto nothing";
}

TEST_F(QuickSlotInputTest, ADeadCharactersBarOnlyMoves) {
    // State 4 makes the character dead: slot keys and right clicks use nothing, and a left press
    // on a slot drags the window instead of the entry.
    Own().state = 4;
    EXPECT_EQ(Keys({2}), 0);
    RightPress();
    H().Frame(ClickX(0), kClickY, kButtonUp, kButtonUp);
    bar->Update();
    NoRight();
    EXPECT_EQ(Fired(), -1);
    H().Frame(ClickX(0), kClickY, kButtonPressed, kButtonUp);
    EXPECT_EQ(bar->Update(), 1) << "the press starts the window drag";
    EXPECT_EQ(bar->m_DragSlot, 255);
    H().Frame(ClickX(0) + 50, kClickY + 40, kButtonHeld, kButtonPressed);
    bar->Update();
    // The pointer moved 50 to the right, so the bar goes from 100 to 150.
    EXPECT_EQ(bar->m_nX, 150);
}

TEST_F(QuickSlotInputTest, SheetDropsTakeWhatABarMayHold) {
    H().Game().Item(1, 0, kPotion, 1, 5).Item(1, 1, kHelmet, 1).Item(1, 2, kLapis, 1);
    H().Game().Equip(13, kMount, 1, 1).Equip(0, kHelmet, 1, 1);
    // Kind 1 is bag 1, 0 the worn equipment, 100 a skill and 101 a behaviour. From the bag the
    // potion and the helmet are taken but not the lapis; of the worn items the mount in cell 13 is
    // taken and the helmet in cell 0 is not. Index 255 is refused.
    struct Case {
        int32_t kind, index;
        bool taken;
    } cases[] = {{1, 0, true},   {1, 1, true},   {1, 2, false}, {0, 13, true},
                 {0, 0, false},  {100, 3, true}, {101, 7, true}, {1, 255, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.index));
        // Emptied before each case, so the used flag shows the outcome of this drop alone.
        quick_slot::ClearEntry(Main(0, 4));
        H().Frame(ClickX(4), kClickY, kButtonReleased, kButtonHeld);
        EXPECT_EQ(bar->DropSheetEntry(c.kind, c.index), c.taken);
        EXPECT_EQ(Main(0, 4).used, c.taken ? 1u : 0u);
    }
    // Not released this frame, or outside the bar: refused.
    H().Frame(ClickX(4), kClickY, kButtonHeld, kButtonHeld);
    EXPECT_FALSE(bar->DropSheetEntry(100, 3));
    H().Frame(900, 700, kButtonReleased, kButtonHeld);
    EXPECT_FALSE(bar->DropSheetEntry(100, 3));
}

TEST_F(QuickSlotInputTest, EntriesFromTheRevolverAndThePotionSlotsMove) {
    // Revolver entries lie in pages of six, so page 1, slot 2 is index 8, the one checked after
    // the drop.
    Put(g_GameData.m_RevolverSlots[1 * 6 + 2], 100, 3);
    Put(g_GameData.m_PotionSlots[2], 1, 5);
    H().Frame(ClickX(0), kClickY, kButtonReleased, kButtonHeld);
    // The arguments are page, slot and source: 1 is the revolver, 2 the potion slots, 0 the main
    // bars. From the first two the entry overwrites the bar's and its source is emptied; between
    // main bars the entries trade places.
    EXPECT_TRUE(bar->DropSlotEntry(1, 2, 1));
    EXPECT_EQ(Describe(Main(0, 0)), "1 100 3");
    EXPECT_EQ(Describe(g_GameData.m_RevolverSlots[8]), "0 1 0");
    H().Frame(ClickX(1), kClickY, kButtonReleased, kButtonHeld);
    EXPECT_TRUE(bar->DropSlotEntry(0, 2, 2));
    EXPECT_EQ(Describe(Main(0, 1)), "1 1 5");
    EXPECT_EQ(Describe(g_GameData.m_PotionSlots[2]), "0 1 0");
    // From another bar: the two entries swap.
    Put(Main(3, 9), 100, 1);
    H().Frame(ClickX(2), kClickY, kButtonReleased, kButtonHeld);
    EXPECT_TRUE(bar->DropSlotEntry(3, 9, 0));
    EXPECT_EQ(Describe(Main(0, 2)), "1 100 1");
    EXPECT_EQ(Describe(Main(3, 9)), "1 101 2");
    // Out-of-range sources change nothing.
    H().Frame(ClickX(2), kClickY, kButtonReleased, kButtonHeld);
    // The drop still counts as taken although page 9 does not exist; what matters is that the slot
    // under the pointer keeps its entry.
    EXPECT_TRUE(bar->DropSlotEntry(9, 2, 1));
    EXPECT_EQ(Describe(Main(0, 2)), "1 100 1");
}

TEST_F(QuickSlotInputTest, SettingsRoundTripInTheResolutionsSection) {
    // Destroying the fixture's bar writes its settings, which creates the values read next.
    bar.reset();
    const std::string section = InterfaceSectionName();
    const std::string& path = g_Settings.ConfigIniPath;
    EXPECT_EQ(plat::IniReadString(path, section, "QUICKSLOT_CHANGE", ""), "FALSE");
    EXPECT_EQ(plat::IniReadString(path, section, "QUICKSLOT0", ""), "FALSE");
    {
        // The inner block ends this bar's life before the new file is written; otherwise its own
        // save would overwrite the keys under test.
        CQuickSlotWindow fresh(0);
        EXPECT_EQ(fresh.m_nWidth, 446);
        EXPECT_EQ(fresh.m_nHeight, 53);
    }
    velmor::test::IniWriter ini;
    ini.Section(section)
        .Key("QUICKSLOT_CHANGE", "yes")
        .Key("QUICKSLOT0", "TRUE")
        .Key("QUICKSLOT1_CHANGE", "FALSE")
        .Key("QUICKSLOT_POS_X", "40")
        .Key("QUICKSLOT_POS_Y", "60");
    H().WriteConfig(ini, Dir().Path());
    {
        CQuickSlotWindow zero(0);
        CQuickSlotWindow one(1);
        CQuickSlotWindow two(2);
        EXPECT_EQ(zero.m_bVertical, 1) << "anything but FALSE is true";
        EXPECT_EQ(zero.m_nWidth, 53);
        // QUICKSLOT0 is bar 0's flag for showing the next bar. It is changed below so that the
        // save can be told from the value loaded.
        EXPECT_EQ(zero.m_NextBarShown, 1);
        EXPECT_EQ(zero.m_nX, 40);
        EXPECT_EQ(zero.m_nY, 60);
        EXPECT_EQ(one.m_bVertical, 0);
        EXPECT_EQ(two.m_bVertical, 1) << "missing: vertical";
        zero.m_NextBarShown = 0;
    }
    // Saving replaces "yes" with TRUE, and the key missing for bar 2 is written with the vertical
    // default it was given.
    EXPECT_EQ(plat::IniReadString(path, section, "QUICKSLOT_CHANGE", ""), "TRUE");
    EXPECT_EQ(plat::IniReadString(path, section, "QUICKSLOT0", ""), "FALSE");
    EXPECT_EQ(plat::IniReadString(path, section, "QUICKSLOT2_CHANGE", ""), "TRUE");
}

TEST_F(QuickSlotInputTest, ANewCharacterGetsTwoBehavioursAndOneStartingSkillsRequest) {
    bar.reset();
    for (int slot = 0; slot < 10; ++slot) {
        quick_slot::ClearEntry(Main(0, slot));
    }
    // Level 1 without experience and with empty slots is what counts as a new character here.
    g_GameData.m_Level = 1;
    g_GameData.m_Exp = 0;
    CQuickSlotWindow zero(0);
    // Taking the requests empties the record too, so the next check covers bars 1 and 2 alone and
    // proves that together they ask once, not once each.
    EXPECT_TRUE(H().TakeRequests().empty()) << "bar 0 places nothing";
    CQuickSlotWindow one(1);
    CQuickSlotWindow two(2);
    EXPECT_EQ(H().TakeRequests(), (Bytes{{0x51, 0x02}}));
    EXPECT_EQ(Describe(Main(0, 0)), "1 101 4");
    EXPECT_EQ(Describe(Main(0, 1)), "1 101 3");
    EXPECT_EQ(g_GameData.m_QuickSlotPage3, 2);
}

}  // namespace
}  // namespace character_test
