// The bottom bar: the experience percentage and tooltip, the level-range clamp and the blessing
// count-down, the blessing gauge and the kill-status lines, the ten buttons, the wide layout and
// the blink messages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "tests/support/kill_status_rows.h"
#include "tests/ui/character/status_mini_bar_fixture.h"
#include "ui/character/exp_bar.h"

namespace ui_test {
namespace {

using velmor::test::SetKillStatusRows;

TEST(ExpPercent, FullAtTheRequirementAndNeverRoundedUpBelowIt) {
    struct Case {
        uint32_t exp, start, end;
        std::string text;
    };
    const Case cases[] = {
        {2000, 1000, 2000, "100.0%%"},
        {1999999, 0, 2000000, "99.9%%"},  // one below on a wide range
        {1500, 1000, 2000, "50.0%%"},
        {1000, 1000, 1000, "100.0%%"},  // at the end of an empty range
        {5, 1000, 1000, "0.0%%"},       // an empty range otherwise
        {1000, 1000, 2000, "0.0%%"},
        {1001, 1000, 100001000, "0.0%%"},  // below 0.001 reads 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpPercentText(ExpPercent(c.exp, c.start, c.end)), c.text)
            << c.exp << " in " << c.start << ".." << c.end;
    }
}

// Both numbers are counted from the level's start and then multiplied by ten: (1123 - 1000) * 10 =
// 1,230 of (2000 - 1000) * 10 = 10,000.
TEST(ExpTooltip, ShowsTenTimesTheStoredValuesWithSeparators) {
    EXPECT_EQ(ExpTooltipText(1123, 1000, 2000), "Exp 1,230 / 10,000");
    EXPECT_EQ(ExpTooltipText(1000, 1000, 2000), "Exp 0 / 10,000");
    EXPECT_EQ(ExpTooltipText(0, 0, 123456789), "Exp 0 / 1,234,567,890");
}

// Entry i of bonus stands for value i + 4, and a value's message is 5122 + value, so entry 3 gives
// 7 and 5129. Value 4 has no message and yields 0, which keeps its line. The test is for non-zero,
// so a negative bonus gets a line too.
TEST(KillStatus, OneLinePerNonZeroValueAndTheFirstLeftEmpty) {
    KILL_STATUS_ROW row = {};
    row.bonus[0] = 3;   // value 4: an empty line
    row.bonus[1] = 9;   // value 5: message 5127
    row.bonus[3] = -1;  // value 7: message 5129
    row.bonus[27] = 1;  // value 31: message 5153
    EXPECT_EQ(KillStatusLines(row), (std::vector<int32_t>{0, 5127, 5129, 5153}));
    EXPECT_TRUE(KillStatusLines(KILL_STATUS_ROW{}).empty());
}

TEST(BottomBarLayout, WideForScreensOf1600PixelsAndMore) {
    // Checks the narrow layouts as well as the wide ones, so a layout that changes sides fails
    // here.
    for (int32_t layout = 0; layout <= 14; ++layout) {
        const bool wide = layout == 4 || layout == 5 || layout == 7 || layout == 10 ||
                          layout == 11 || layout == 13;
        EXPECT_EQ(IsWideBottomBar(layout), wide) << layout;
    }
}

class ExpBarTest : public MinibarTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        // The image's width of 1024 is the divisor of the texture coordinates expected in the
        // gauge's drawing test.
        AddImage(writer, "interface/Mainbottom/main_bottom_bar.tga", 1024, 32);
    }
    void SetUp() override {
        MinibarTest::SetUp();
        // The blessing times, kill values and kill rows are all picked by this faction number; the
        // tests fill entry 0 to match it.
        g_GameData.m_CharCountry = 0;
    }
    int32_t Blessing(bool& blessing) { return BlessingGaugeWidth(g_GameData, 480, blessing); }
};

TEST_F(ExpBarTest, BlessingGaugeFromTheTimeLeftOrTheKillsTowardTheLastThreshold) {
    // Each row is a kill threshold with its bonuses. The gauge measures against the last row, so
    // 100 kills give 480 * 100 / 200 = 240, not a full gauge at the 50 of the middle row.
    SetKillStatusRows(g_GameData.m_KillStatus, 0, {{0, {}}, {50, {1}}, {200, {1, 2}}});
    bool blessing = true;
    g_GameData.m_BlessingValues[0] = 100;
    EXPECT_EQ(Blessing(blessing), 240) << "100 of the last threshold 200";
    EXPECT_FALSE(blessing);
    // While time is left it alone sets the width, and the 100 kills still stored are ignored.
    // 600000 ms is a full gauge, so 150000 below gives a quarter, 120.
    g_GameData.m_BlessingTimes[0] = 600000;
    EXPECT_EQ(Blessing(blessing), 480) << "a fresh blessing fills the gauge";
    EXPECT_TRUE(blessing);
    g_GameData.m_BlessingTimes[0] = 150000;
    EXPECT_EQ(Blessing(blessing), 120);
    g_GameData.m_BlessingTimes[0] = 0;
    g_GameData.m_BlessingValues[0] = 900;
    EXPECT_EQ(Blessing(blessing), 480) << "past the threshold the gauge stays full";

    g_GameData.m_CharCountry = 2;
    EXPECT_EQ(Blessing(blessing), 0) << "no faction";
    g_GameData.m_CharCountry = 1;
    // Only faction 0 was given rows, so there is no last threshold to divide by and the width is 0
    // despite the 10 kills.
    g_GameData.m_BlessingValues[1] = 10;
    EXPECT_EQ(Blessing(blessing), 0) << "the faction has no rows";
}

// Experience is held between the level's start and end. The count-down subtracts the clock time
// since the previous Update, so the updates made for the clamp also set the starting point for the
// 300 ms below.
TEST_F(ExpBarTest, UpdateClampsTheExperienceAndCountsTheOwnBlessingDown) {
    CExpWindow bar;
    g_GameData.m_ExpPrev = 1000;
    g_GameData.m_ExpNext = 2000;
    g_GameData.m_Exp = 500;
    EXPECT_EQ(bar.Update(), 0);
    EXPECT_EQ(g_GameData.m_Exp, 1000u);
    g_GameData.m_Exp = 2500;
    bar.Update();
    EXPECT_EQ(g_GameData.m_Exp, 2000u);

    g_GameData.m_BlessingTimes[0] = 1000;
    g_GameData.m_BlessingTimes[1] = 1000;
    m_clock.Advance(300);
    bar.Update();
    EXPECT_EQ(g_GameData.m_BlessingTimes[0], 700u);
    EXPECT_EQ(g_GameData.m_BlessingTimes[1], 1000u) << "the other faction's stays";
    // More time passes than the 700 ms left; the value is unsigned, so a plain subtraction would
    // wrap to a huge time.
    m_clock.Advance(5000);
    bar.Update();
    EXPECT_EQ(g_GameData.m_BlessingTimes[0], 0u) << "not below 0";
    m_clock.Advance(100);
    bar.Update();  // no blessing: the time of the call is still kept
    g_GameData.m_BlessingTimes[0] = 1000;
    m_clock.Advance(40);
    bar.Update();
    // Only the last 40 ms count. Had the idle Update not kept its time, the 100 ms before it would
    // be taken off as well, leaving 860.
    EXPECT_EQ(g_GameData.m_BlessingTimes[0], 960u);
}

TEST_F(ExpBarTest, BarSitsCentredAtTheBottomAndTakesTheWideLayoutOnWideScreens) {
    CExpWindow bar;
    EXPECT_FALSE(bar.m_bWide);
    EXPECT_EQ(bar.m_nX, 0);
    EXPECT_EQ(bar.m_Buttons[0].m_nXOffset, 684);
    // Buttons stand 32 pixels apart in both layouts: 684 + 9 * 32 = 972, and 895 + 9 * 32 = 1183
    // in the wide one.
    EXPECT_EQ(bar.m_Buttons[9].m_nXOffset, 972);

    g_nScreenWidth = 1920;
    g_nScreenHeight = 1080;
    bar.Draw();  // a changed layout class reloads on the next frame
    EXPECT_TRUE(bar.m_bWide);
    EXPECT_EQ(bar.m_nLoadedLayout, 11);
    EXPECT_EQ(bar.m_nX, (1920 - 1280) / 2);
    EXPECT_EQ(bar.m_Buttons[0].m_nXOffset, 895);
    EXPECT_EQ(bar.m_Buttons[9].m_nXOffset, 1183);

    // Going back to a narrow layout has to reload as well: the bar is 1024 wide again and centred
    // with 128 pixels on either side.
    g_nScreenWidth = 1280;
    g_nScreenHeight = 1024;
    bar.Draw();
    EXPECT_FALSE(bar.m_bWide);
    EXPECT_EQ(bar.m_nX, (1280 - 1024) / 2);
}

TEST_F(ExpBarTest, PressOverAButtonIsTakenAndTheReleaseNamesIt) {
    CExpWindow bar;
    // The bar is 64 pixels high at the bottom of the 768-pixel screen, with its buttons 5 pixels
    // below its top edge.
    const int32_t top = 768 - 64 + 5;
    m_clock.Advance(5000);
    // Button 2 (inventory) at 684 + 64.
    MouseFrame(684 + 64 + 10, top + 10, kButtonPressed, kButtonUp);
    EXPECT_EQ(bar.PickButton(), CExpWindow::kPressed);
    MouseFrame(684 + 64 + 10, top + 10, kButtonReleased, kButtonPressed);
    EXPECT_EQ(bar.PickButton(), 2);
    MouseFrame(684 + 64 + 10, top + 10, kButtonUp, kButtonReleased);
    // The release is reported for one frame only, so a button acts once per click.
    EXPECT_EQ(bar.PickButton(), -1);
    MouseFrame(10, 10, kButtonPressed, kButtonUp);
    EXPECT_EQ(bar.PickButton(), -1) << "a press away from the buttons";
}

TEST_F(ExpBarTest, MailButtonRestsForASecondAfterItOpenedTheMailBox) {
    CExpWindow bar;
    const int32_t top = 768 - 64 + 5;
    m_clock.Advance(10000);
    // The rest is measured in seconds while the clock counts milliseconds. Setting the field
    // directly stands for the opening of the mail box.
    bar.m_fMailButtonTime = static_cast<float>(m_clock.Milliseconds()) / 1000.0f;
    m_clock.Advance(900);
    MouseFrame(684 + 10, top + 10, kButtonPressed, kButtonUp);
    // During the rest even the press is not taken. At 900 ms both halves of the click are refused;
    // at 1100 ms the same click works.
    EXPECT_EQ(bar.PickButton(), -1);
    MouseFrame(684 + 10, top + 10, kButtonReleased, kButtonPressed);
    EXPECT_EQ(bar.PickButton(), -1);
    m_clock.Advance(200);
    MouseFrame(684 + 10, top + 10, kButtonPressed, kButtonUp);
    EXPECT_EQ(bar.PickButton(), CExpWindow::kPressed);
    MouseFrame(684 + 10, top + 10, kButtonReleased, kButtonPressed);
    EXPECT_EQ(bar.PickButton(), 0);
}

TEST_F(ExpBarTest, BlinkMessagesStartAndStopTheirButtons) {
    CExpWindow bar;
    struct Case {
        int32_t message;
        size_t button;
    };
    for (const Case c : {Case{39, 1}, Case{40, 3}, Case{41, 7}}) {
        EXPECT_EQ(bar.OnMessage(c.message, 1), 1);
        EXPECT_EQ(bar.m_Buttons[c.button].m_bBlinking, 1) << c.message;
        EXPECT_FLOAT_EQ(bar.m_Buttons[c.button].m_fBlinkPeriod, 0.3f);
        // The same message number arrives as a notice whose first value is 0, which stops the
        // blinking that the 1 above started.
        bar.OnNotice({20, c.message, 0, 0, 0, 0, 0});
        EXPECT_EQ(bar.m_Buttons[c.button].m_bBlinking, 0) << c.message;
    }
    EXPECT_EQ(bar.OnMessage(12, 1), 1) << "every message is answered";
}

TEST_F(ExpBarTest, BlessingGaugeGrowsFromItsRightEnd) {
    SetKillStatusRows(g_GameData.m_KillStatus, 0, {{0, {}}, {200, {1}}});
    g_GameData.m_BlessingValues[0] = 50;  // a quarter: 120 of 480
    CExpWindow bar;
    Mark();
    bar.Draw();
    bool found = false;
    for (const Quad& q : Quads()) {
        // The 480-pixel track starts at 522, so a 120-pixel gauge begins at 882. The texture is
        // cut at the same end, from 360 to 480, which keeps the picture in place while the gauge
        // grows leftwards. Draw emits other quads too, hence the search by position.
        if (q.top == 768 - 64 + 42 && q.left == 522 + 480 - 120) {
            EXPECT_FLOAT_EQ(q.width, 120.0f);
            EXPECT_FLOAT_EQ(q.u0, 360.0f / 1024.0f);
            EXPECT_FLOAT_EQ(q.u1, 480.0f / 1024.0f);
            found = true;
        }
    }
    EXPECT_TRUE(found) << "no gauge quad at the right-aligned start";
}

}  // namespace
}  // namespace ui_test
