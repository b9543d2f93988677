/*
 * Checks key binding on the system option page: how codes get names, where the slots lie, and what
 * a waiting slot does with a pressed key. A press and release inside a slot's rectangle starts the
 * capture, and the keys of a later frame are then taken or refused with a message box. Tab 3 shows
 * the key slots and tab 4 the additional ones, and each list keeps its own codes and defaults.
 * Build reads the codes from the settings and Apply writes them back.
 */
#include <gtest/gtest.h>

#include "tests/ui/quest/option_fixture.h"
#include "ui/quest/key_bindings.h"
#include "ui/quest/option_window.h"
#include "ui/quest/system_option_page.h"

namespace {

using option_test::OptionTest;

// As uint8_t constants these go into the list PressKeys takes without narrowing, and they widen to
// the int32_t codes the cases compare.
constexpr uint8_t kEsc = 1, kW = 17, kF5 = 63, kUp = 200, kLeftAlt = 56, kOne = 2, kEight = 9,
                  kNine = 10, kZero = 11, kZ = 44, kH = 35;

TEST(KeyNamesTest, NamesAndSlotRectanglesAreTheGamesOwn) {
    struct Case {
        int32_t code;
        const char* name;
    };
    for (const Case& c : {Case{5, "4,"}, Case{56, "LAlat"}, Case{1, "Esc"}, Case{211, "Delete"},
                          Case{79, "NumPad1"}, Case{43, "\\"}}) {
        // FindKeyName gives an index into the name table, or -1 when no entry has the code.
        // KeyNameAt turns -1 into an empty string, so the two calls can be chained even for a code
        // without a name, such as 84.
        EXPECT_STREQ(KeyNameAt(FindKeyName(c.code)), c.name) << c.code;
    }
    EXPECT_EQ(FindKeyName(84), -1) << "a code without a name";
    EXPECT_STREQ(KeyNameAt(-1), "");
    for (const KeyNameEntry& entry : KeyNames()) {
        EXPECT_NE(entry.name, nullptr) << entry.code;
    }

    struct RectCase {
        bool additional;
        int32_t slot, left, top;
    };
    // The tops fall on steps of 29 from 72: slot 7 is at 72 + 2 * 29 = 130 and slot 19 at 72 + 9 *
    // 29 = 333.
    for (const RectCase& c : {RectCase{false, 0, 228, 72}, RectCase{false, 7, 398, 130},
                              RectCase{false, 12, 228, 275}, RectCase{false, 19, 398, 333},
                              RectCase{true, 0, 228, 72}, RectCase{true, 3, 398, 101},
                              RectCase{true, 9, 398, 188}}) {
        const KeySlotRect r = c.additional ? AddKeySlotRectOf(c.slot) : KeySlotRectOf(c.slot);
        EXPECT_EQ(r.left, c.left) << c.additional << " " << c.slot;
        EXPECT_EQ(r.top, c.top) << c.additional << " " << c.slot;
        EXPECT_EQ(r.right, c.left + 50);
        EXPECT_EQ(r.bottom, c.top + 17);
    }
    // Slot 7 starts at 398, 130 and is 50 x 17, so 448, 147 is its far corner and x = 449 is the
    // first column outside.
    EXPECT_TRUE(KeySlotRectOf(7).Contains(448, 147)) << "edges are inside";
    EXPECT_FALSE(KeySlotRectOf(7).Contains(449, 147));
}

class KeyBindingsTest : public OptionTest {
protected:
    void SetUp() override {
        OptionTest::SetUp();
        page.Build();
        page.m_nTab = 3;
    }
    // Two frames make the click: the button goes down, then comes up with the pressed state passed
    // as the previous one. The point is 2 pixels inside the slot, and the tab that shows the slot
    // must already be set.
    void ClickSlot(int32_t slot, bool additional = false) {
        const KeySlotRect r = additional ? AddKeySlotRectOf(slot) : KeySlotRectOf(slot);
        h.Frame(r.left + 2, r.top + 2, kButtonPressed, kButtonUp);
        page.Update();
        h.Frame(r.left + 2, r.top + 2, kButtonReleased, kButtonPressed);
        page.Update();
    }
    // The cursor is off the page and the buttons are up, so the frame carries keys alone. A button
    // press outside the slots would end the capture.
    void PressKeys(std::initializer_list<uint8_t> keys) {
        h.Frame(-100, -100, kButtonUp, kButtonUp, keys);
        page.Update();
    }
    SheetSystemOption page;
};

TEST_F(KeyBindingsTest, ACapturedKeyIsTakenRefusedAsTakenOrRefusedAsReserved) {
    struct Case {
        int32_t slot;
        std::initializer_list<uint8_t> keys;
        int32_t box;   // 0 none, 10 in use, 11 reserved
        int32_t code;  // the slot's code afterwards
    };
    const Case cases[] = {
        {3, {kW}, 10, 15},       // KEY1 and KEY8 hold W
        {8, {kW}, 10, 17},       // KEY1 holds it, though the slot itself does too
        {3, {kF5}, 11, 15},      {3, {kUp}, 11, 15},   {3, {kLeftAlt}, 11, 15},
        {3, {kOne}, 11, 15},     {3, {kEight}, 11, 15},
        {3, {kNine}, 0, kNine},  {3, {kZero}, 0, kZero},
        {3, {kZ, kH}, 0, kH},    // two keys: the first of the name table
        {19, {kEsc}, 0, kEsc},   // the closing key takes Esc
    };
    for (const Case& c : cases) {
        // Reading the codes from the settings again keeps a key taken in one case, such as 9 in
        // slot 3, out of the next.
        page.Build();
        page.m_nTab = 3;
        ClickSlot(c.slot);
        ASSERT_NE(page.m_Flags & SheetSystemOption::kCapturing, 0u) << c.slot;
        PressKeys(c.keys);
        // A taken key ends the capture and gives up the text input. A refused one leaves the slot
        // waiting behind its message box, with its old code.
        if (c.box == 0) {
            EXPECT_EQ(page.m_pMessage, nullptr) << c.slot << " " << c.code;
            EXPECT_EQ(page.m_Flags & SheetSystemOption::kCapturing, 0u);
            EXPECT_EQ(g_bTextInputActive, 0);
        } else {
            ASSERT_NE(page.m_pMessage, nullptr) << c.slot << " " << c.code;
            EXPECT_EQ(page.m_pMessage->m_nType, c.box);
            EXPECT_NE(page.m_Flags & SheetSystemOption::kCapturing, 0u) << "still waiting";
        }
        EXPECT_EQ(page.m_KeyCodes[static_cast<size_t>(c.slot)], c.code) << c.slot;
        // The name index is stored apart from the code, so both have to change together, or both
        // stay, whatever the outcome.
        EXPECT_STREQ(KeyNameAt(page.m_KeyNameIndex[static_cast<size_t>(c.slot)]),
                     KeyNameAt(FindKeyName(c.code)));
    }
}

// Slot 3 does not store Esc as slot 19 does: the capture ends, code 15 stays and the page hides.
TEST_F(KeyBindingsTest, EscOnAnOrdinarySlotKeepsItAndClosesThePage) {
    ClickSlot(3);
    PressKeys({kEsc});
    EXPECT_EQ(page.m_KeyCodes[3], 15);
    EXPECT_EQ(page.m_bShown, 0);
    EXPECT_EQ(g_bTextInputActive, 0);
}

TEST_F(KeyBindingsTest, AdditionalSlotsCheckEveryOtherSlot) {
    page.m_nTab = 4;
    ClickSlot(2, true);
    PressKeys({kW});
    ASSERT_NE(page.m_pMessage, nullptr) << "a key slot holds W";
    EXPECT_EQ(page.m_pMessage->m_nType, 10);
    // The old box has to go first, or it would satisfy the next check by itself. No new click is
    // needed, because a refusal keeps the slot waiting.
    page.m_pMessage.reset();
    PressKeys({79});
    ASSERT_NE(page.m_pMessage, nullptr) << "additional slot 0 holds NumPad1";
    page.m_pMessage.reset();
    PressKeys({kH});
    EXPECT_EQ(page.m_AddKeyCodes[2], kH);
    EXPECT_STREQ(page.AddKeyName(2), "H");
}

TEST_F(KeyBindingsTest, ClickingASlotTakesTheKeyboardFromTheChat) {
    g_bChatInputActive = 1;
    ClickSlot(5);
    EXPECT_EQ(g_bTextInputActive, 1);
    EXPECT_EQ(g_bChatInputActive, 0);
    EXPECT_EQ(page.m_nCaptureSlot, 5);
    // A click outside every slot ends the wait.
    h.Frame(10, 400, kButtonPressed, kButtonUp);
    // The press frame is enough; no release follows before the capture is checked.
    page.Update();
    EXPECT_EQ(page.m_Flags & SheetSystemOption::kCapturing, 0u);
    EXPECT_EQ(g_bTextInputActive, 0);
}

TEST_F(KeyBindingsTest, TheWaitingSlotBlinksAnUnderscore) {
    ClickSlot(7);
    struct Case {
        float seconds;  // frame time before the draw
        bool shown;
    };
    page.m_fBlink[0] = 0.0f;
    // The frame times add up to 0.1, 0.35, 0.45, 0.75 and 0.85 seconds. The underscore shows at
    // the first two, is gone at the next two and is back at the last.
    for (const Case& c : {Case{0.1f, true}, Case{0.25f, true}, Case{0.1f, false},
                          Case{0.3f, false}, Case{0.1f, true}}) {
        g_fFrameElapsedTime = c.seconds;
        Mark();
        page.Draw();
        bool underscore = false, name = false;
        for (const std::string& line : TextLines()) {
            // The quotes belong to the search, so only a text that is exactly one underscore
            // matches, not one inside a longer caption.
            underscore = underscore || line.find("\"_\"") != std::string::npos;
            name = name || line.find("\"E\"") != std::string::npos;
        }
        EXPECT_EQ(underscore, c.shown) << page.m_fBlink[0];
        EXPECT_FALSE(name) << "the waiting slot shows no name";
    }
    g_fFrameElapsedTime = 0.0f;
}

// A key slot swaps code 46, or one below or above the keyboard's range, for its own default, while
// 84 is in range and stays although it has no name.
TEST_F(KeyBindingsTest, StoredCodesOfCOrOutsideTheKeyboardTakeTheSlotDefault) {
    g_Settings.OPTION.KEY[5] = 46;
    g_Settings.OPTION.KEY[6] = 300;
    g_Settings.OPTION.KEY[7] = -2;
    g_Settings.OPTION.KEY[9] = 84;  // no name: kept, shown blank
    g_Settings.OPTION.ADD_KEY[4] = 46;
    page.Build();
    EXPECT_EQ(page.m_KeyCodes[5], 32);
    EXPECT_EQ(page.m_KeyCodes[6], 31);
    EXPECT_EQ(page.m_KeyCodes[7], 18);
    EXPECT_EQ(page.m_KeyCodes[9], 84);
    EXPECT_EQ(page.m_KeyNameIndex[9], -1);
    EXPECT_EQ(page.m_AddKeyCodes[4], 46) << "additional keys are copied as they are";
}

TEST_F(KeyBindingsTest, DefaultPutsTheShownTabsDefaultsBackAndOkWritesThem) {
    page.m_KeyCodes[3] = 44;
    page.m_AddKeyCodes[0] = 44;
    page.ResetTab();
    EXPECT_EQ(page.m_KeyCodes[3], 15);
    EXPECT_EQ(page.m_AddKeyCodes[0], 44) << "the other key tab keeps its change";
    // Set directly on the page, without a capture, so that Apply has a changed code from each
    // list's array to write, whichever tab is shown.
    page.m_AddKeyCodes[0] = 2;
    page.Apply();
    EXPECT_EQ(Value("OPTION", "KEY3"), "15");
    EXPECT_EQ(Value("OPTION", "ADD_KEY0"), "2");
    EXPECT_EQ(g_Settings.OPTION.ADD_KEY[0], 2);
}

TEST_F(KeyBindingsTest, TheOptionWindowNamesTheQuickSlotKeys) {
    COptionWindow window;
    EXPECT_EQ(window.GetAddKeyName(0), "NumPad1");
    EXPECT_EQ(window.GetAddKeyName(9), "NumPad0");
    EXPECT_EQ(window.GetAddKeyName(10), "");
    g_Settings.OPTION.ADD_KEY[0] = 84;
    g_Settings.OPTION.ADD_KEY[1] = 35;
    // The window keeps the names it took earlier, so a changed setting does not show until
    // RefreshAddKeyNames runs.
    EXPECT_EQ(window.GetAddKeyName(1), "NumPad2") << "until the names are taken again";
    window.RefreshAddKeyNames();
    EXPECT_EQ(window.GetAddKeyName(0), "") << "a code without a name";
    EXPECT_EQ(window.GetAddKeyName(1), "H");
}

}  // namespace
