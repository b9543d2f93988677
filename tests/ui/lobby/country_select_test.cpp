// The faction select: choosing a half, the pictures of each state, confirming.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/lobby/country_select_fixture.h"

namespace lobby_test {
namespace {

// Passed as the last argument of Frame. A press counts only when the button goes down after a
// frame with it up, so the tests put a kUp frame ahead of a kDown frame that must count.
constexpr bool kDown = true;
constexpr bool kUp = false;
// Inside the confirm button: (1280 - 140, 1024 - 60) and 116 x 38.
constexpr int32_t kConfirmX = 1150, kConfirmY = 980;

// The edges are tested from both sides: y 211 and 591 still choose, 210 and 592 do not, and x 639
// is the last column that is Fury alone.
TEST_F(CountrySelectTest, APressChoosesTheHalfItFallsOnInsideTheBand) {
    struct Case {
        int32_t x, y;
        int32_t choice;
    };
    // At 1280 wide the band runs from y 211 to 591; x 640 is in both halves and Light wins.
    for (const Case c :
         {Case{640, 400, CCountrySelect::kChoiceLight}, Case{639, 400, CCountrySelect::kChoiceFury},
          Case{1280, 211, CCountrySelect::kChoiceLight}, Case{0, 591, CCountrySelect::kChoiceFury},
          Case{640, 210, CCountrySelect::kNone}, Case{640, 592, CCountrySelect::kNone}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Screen() builds a new screen on its next call, so a choice from the case before cannot
        // carry over.
        m_screen.reset();
        // The scripted mouse outlives the screen and still has its button down from the case
        // before. Without this frame the next one would be a held button, not a press.
        Frame(c.x, c.y, kUp);
        // Update gives 2 while the screen goes on; the confirm test below gets 1.
        EXPECT_EQ(Frame(c.x, c.y, kDown), 2);
        EXPECT_EQ(Screen().m_nChoice, c.choice);
        EXPECT_EQ(Screen().m_ConfirmButton.m_bEnabled, c.choice != CCountrySelect::kNone);
    }
}

TEST_F(CountrySelectTest, ASecondPressTakesTheChoiceBackAndTheOtherHalfMovesIt) {
    EXPECT_EQ(Screen().m_nChoice, CCountrySelect::kNone);
    EXPECT_EQ(Screen().m_ConfirmButton.m_bEnabled, 0);
    Click(900, 300);
    EXPECT_EQ(Screen().m_nChoice, CCountrySelect::kChoiceLight);
    EXPECT_EQ(Screen().m_ConfirmButton.m_bEnabled, 1);
    Click(900, 300);
    EXPECT_EQ(Screen().m_nChoice, CCountrySelect::kNone);
    EXPECT_EQ(Screen().m_ConfirmButton.m_bEnabled, 0);

    Click(900, 300);
    Click(100, 300);
    EXPECT_EQ(Screen().m_nChoice, CCountrySelect::kChoiceFury) << "moved over at once";
    // Click ended with the button up, so this is a fresh press, and on the chosen half it takes
    // Fury back.
    Frame(100, 300, kDown);
    EXPECT_EQ(Screen().m_nChoice, CCountrySelect::kNone);
    Frame(100, 300, kDown);  // held: no second press
    Frame(100, 300, kDown);
    EXPECT_EQ(Screen().m_nChoice, CCountrySelect::kNone);
}

TEST_F(CountrySelectTest, TheHoverFollowsTheMouseButNotInAPressFrame) {
    Frame(100, 300, kUp);
    EXPECT_EQ(Screen().m_nHover, CCountrySelect::kHoverFury);
    // The mouse is over Light now, but this frame is a press: it sets the choice and leaves the
    // hover where the last frame put it.
    Frame(900, 300, kDown);
    EXPECT_EQ(Screen().m_nHover, CCountrySelect::kHoverFury) << "the press frame keeps it";
    EXPECT_EQ(Screen().m_nChoice, CCountrySelect::kChoiceLight);
    // The button is only held here, so the hover is worked out again.
    Frame(900, 300, kDown);
    EXPECT_EQ(Screen().m_nHover, CCountrySelect::kHoverLight);
    // y 700 lies below the band, which ends at 591.
    Frame(900, 700, kUp);
    EXPECT_EQ(Screen().m_nHover, CCountrySelect::kNone);
}

TEST_F(CountrySelectTest, DrawsTheSetsScaledInTheOrderNormalHoverChosen) {
    Click(100, 300);       // Fury chosen
    Frame(900, 300, kUp);  // over Light
    ASSERT_EQ(Device()->BeginScene(), Result::Ok);
    const size_t mark = Device()->Mark();
    Screen().Render();
    Device()->EndScene();

    std::vector<std::string> names;
    std::vector<Quad> named;
    for (const Quad& q : Quads(mark)) {
        // Finding the prefix at position 0 means the name starts with it, which leaves out the
        // quads of the buttons.
        if (q.name.rfind("CountrySelect/", 0) == 0) {
            names.push_back(q.name);
            named.push_back(q);
        }
    }
    // Three pictures of the plain state come first, then two for the mouse over Light, then three
    // for the chosen Fury.
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "CountrySelect/Bg.tga", "CountrySelect/text/FuryNormal_USA.tga",
                  "CountrySelect/text/LightNormal_USA.tga", "CountrySelect/light_over.tga",
                  "CountrySelect/text/LightOver_USA.tga", "CountrySelect/fury_select.tga",
                  "CountrySelect/text/FurySelect_USA.tga", "CountrySelect/text/FuryOver_USA.tga"}));
    ASSERT_EQ(named.size(), 8u);
    // (1361, 363) and 32 x 16 of the design, times 1280 / 1920.
    EXPECT_NEAR(named[2].x, 907.33f, 0.01f);
    EXPECT_NEAR(named[2].y, 242.0f, 0.01f);
    EXPECT_NEAR(named[2].width, 21.33f, 0.01f);
    EXPECT_NEAR(named[2].height, 10.67f, 0.01f);
    EXPECT_GT(Quads(mark).size(), named.size()) << "the two buttons come last";
    EXPECT_EQ(Quads(mark)[named.size()].name.rfind("CountrySelect/", 0), std::string::npos);
}

TEST_F(CountrySelectTest, ConfirmSendsTheChoiceAndStoresItInBothFactionFields) {
    struct Case {
        int32_t x;
        uint8_t faction;
    };
    for (const Case c : {Case{900, 0}, Case{100, 1}}) {
        SCOPED_TRACE(int{c.faction});
        m_screen.reset();
        s_sent.clear();
        // 2 is neither of the values the cases expect, so the checks below fail if a field is not
        // written.
        g_GameData.m_Country = 2;
        g_GameData.m_CharCountry = 2;
        Click(c.x, 300);
        EXPECT_EQ(Click(kConfirmX, kConfirmY), 1);
        EXPECT_EQ(s_sent, (std::vector<std::vector<uint8_t>>{{0x09, 0x01, c.faction}}));
        EXPECT_EQ(g_GameData.m_Country, c.faction);
        EXPECT_EQ(g_GameData.m_CharCountry, c.faction);
    }
}

TEST_F(CountrySelectTest, ConfirmDoesNothingWhileNothingIsChosen) {
    // The point lies below the band, so the click chooses nothing on its way to the disabled
    // button.
    EXPECT_EQ(Click(kConfirmX, kConfirmY), 2);
    EXPECT_TRUE(s_sent.empty());
}

TEST_F(CountrySelectTest, LeavingMarksTheFiveCharacterSlotsAsArrived) {
    for (CHARSELECT_SLOT& slot : m_net.m_CharSlots) {
        slot.filled = 0;
    }
    Screen();
    // The fixture's g_pNetWork still points to m_net here, as it must while a screen is being
    // destroyed.
    m_screen.reset();
    for (const CHARSELECT_SLOT& slot : m_net.m_CharSlots) {
        EXPECT_EQ(slot.filled, 1u);
    }
}

}  // namespace
}  // namespace lobby_test
