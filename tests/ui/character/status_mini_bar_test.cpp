// The own status minibar: gauges and their values, the trailing lost part, the party menu's
// right click, the battlefield list and the saved position, the transformation time gauge, the
// glow and the class icon.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "tests/support/battlefield_ini_writer.h"
#include "tests/ui/character/status_mini_bar_fixture.h"
#include "tools/writers/ini_writer.h"
#include "ui/character/status_mini_bar.h"
#include "ui/character/status_mini_bar_battlefield.h"
#include "ui/character/status_mini_bar_gauge.h"

namespace ui_test {
namespace {

using velmor::test::BattleFieldRow;
using velmor::test::WriteBattleFieldIni;

TEST(MinibarGauge, FillWidthTruncatesAndNeverOverflows) {
    struct Case {
        uint32_t current, maximum;
        int32_t full, want;
    };
    // 99 of 100 on 150 pixels is 148.5, which is cut to 148. The last row takes the largest 32-bit
    // value, where multiplying by the width in 32 bits would wrap.
    const Case cases[] = {
        {100, 100, 150, 150}, {150, 100, 150, 150},  // above the maximum: full
        {99, 100, 150, 148},  {1, 3, 150, 50},       // truncated, never rounded up
        {0, 100, 150, 0},     {5, 0, 150, 0},        // no maximum: an empty gauge
        {0xFFFFFFFF, 0xFFFFFFFF, 106, 106},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GaugeFillWidth(c.current, c.maximum, c.full), c.want)
            << c.current << "/" << c.maximum;
    }
}

TEST(MinibarGauge, TrailingPartDrainsAtSixtyPixelsASecondAndJumpsOnAHeal) {
    float trailing = 150.0f;
    StepTrailingWidth(trailing, 90, 0.5f);  // damage: drains from the old width
    EXPECT_FLOAT_EQ(trailing, 120.0f);
    StepTrailingWidth(trailing, 90, 0.25f);
    EXPECT_FLOAT_EQ(trailing, 105.0f);
    StepTrailingWidth(trailing, 130, 0.25f);  // a heal above it: at once
    EXPECT_FLOAT_EQ(trailing, 130.0f);
    StepTrailingWidth(trailing, 130, 1.0f);  // equal: stays
    EXPECT_FLOAT_EQ(trailing, 130.0f);
}

// The four segments of 50 pixels empty one after another, and the spark sits at the end that is
// being eaten away. With 350 of 400 left, half of the first quarter is gone: segment 1 keeps 25
// pixels and the spark has moved down from y 6 to 31. With 250 left, segment 1 is empty, segment 2
// is half gone, and the spark has moved right from x 5 to 30.
TEST(MinibarGauge, TransformationGaugeDrainsLeftBottomRightTop) {
    struct Case {
        uint32_t remaining, duration;
        int32_t lengths[4];
        float sparkX, sparkY;
    };
    // Duration 400: a quarter is 100.
    const Case cases[] = {
        {400, 400, {50, 50, 50, 50}, 5, 6},  // full: no segment moves the spark
        {350, 400, {25, 50, 50, 50}, 5, 31},
        {250, 400, {0, 25, 50, 50}, 30, 56},
        {150, 400, {0, 0, 25, 50}, 52, 32},
        {50, 400, {0, 0, 0, 25}, 31, 5},
        {900, 400, {50, 50, 50, 50}, 5, 6},  // more than the duration counts as full
    };
    for (const Case& c : cases) {
        const TRANSFORM_GAUGE g = ComputeTransformGauge(c.remaining, c.duration);
        EXPECT_TRUE(g.drawn) << c.remaining;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(g.length[k], c.lengths[k]) << c.remaining << " segment " << k + 1;
        }
        EXPECT_FLOAT_EQ(g.sparkX, c.sparkX) << c.remaining;
        EXPECT_FLOAT_EQ(g.sparkY, c.sparkY) << c.remaining;
    }
    // The full flag needs the whole duration: one unit less already clears it.
    EXPECT_TRUE(ComputeTransformGauge(400, 400).full);
    EXPECT_FALSE(ComputeTransformGauge(399, 400).full);
    const TRANSFORM_GAUGE none = ComputeTransformGauge(0, 400);
    EXPECT_FALSE(none.drawn) << "no time left: no segments and no spark";
    // A duration of 0 has no quarters to divide by, so it must end up as not drawn too.
    EXPECT_FALSE(ComputeTransformGauge(0, 0).drawn);
}

TEST(MinibarGlow, RedDuringAnAlertAgainstTheFactionElseAWhitePulse) {
    struct Case {
        int32_t alert;
        uint8_t faction;
        float glowTime;
        bool drawn;
        uint32_t color;
    };
    const Case cases[] = {
        {3, 0, 0.5f, true, 0x7FFF0000},  {1, 1, 2.0f, true, 0xFFFF0000},
        {2, 0, 0.0f, true, 0x00FF0000},  // red is drawn even at alpha 0
        {1, 0, 0.0f, false, 0},          // an alert against the other faction: no glow
        {2, 1, 0.0f, false, 0},          {0, 0, 0.0f, false, 0},
        {0, 0, 0.25f, true, 0x7FFFFFFF},  // sin(0) + 1 / 2
        {0, 0, 0.75f, true, 0xFFFFFFFF},  // the top of the pulse
    };
    for (const Case& c : cases) {
        uint32_t color = 0;
        EXPECT_EQ(CStatusMiniBar::GlowColor(c.alert, c.faction, c.glowTime, color), c.drawn)
            << c.alert << " " << int(c.faction) << " " << c.glowTime;
        // The colour is compared for drawn cases alone; for the others the test makes no demand on
        // the out value.
        if (c.drawn) {
            EXPECT_EQ(color, c.color) << c.alert << " " << c.glowTime;
        }
    }
}

TEST(MinibarClassIcon, SixJobsHaveAnIconAndOthersNone) {
    EXPECT_STREQ(CStatusMiniBar::ClassIconFile(0), "Statusminibar/class_Attack_Fighter.tga");
    EXPECT_STREQ(CStatusMiniBar::ClassIconFile(5), "Statusminibar/class_Defense_Mage.tga");
    // Jobs past 5 give an empty string and not a null pointer, which EXPECT_STREQ would tell
    // apart.
    EXPECT_STREQ(CStatusMiniBar::ClassIconFile(6), "");
    EXPECT_STREQ(CStatusMiniBar::ClassIconFile(255), "");
}

TEST(BattleFieldList, EntriesInFileOrderWithMissingValuesZero) {
    const std::string text =
        WriteBattleFieldIni({{36, 1, 30}, {40, 31, 60}, {42, 61, 99}}) +
        "[BATTLEFIELD_4]\r\nMAP_NO=7\r\n";
    // Raises the entry count from 3 to 4 to take in the section appended above. None of the row
    // values ends in 3, so the first "3" before a line end is the count. A new row value ending in
    // 3 could break this search.
    const std::string withFourth =
        text.substr(0, text.find("3\r\n")) + "4\r\n" + text.substr(text.find("3\r\n") + 3);
    const std::vector<BATTLEFIELD_INFO> list = ReadBattleFieldList(withFourth.data(), withFourth.size());
    // The fourth section has just MAP_NO, so its other two values come out as 0.
    const std::vector<BATTLEFIELD_INFO> want = {{36, 1, 30}, {40, 31, 60}, {42, 61, 99}, {7, 0, 0}};
    EXPECT_EQ(list, want);
}

TEST(BattleFieldList, DamagedCountsGiveAnEmptyOrBoundedList) {
    struct Case {
        std::string count;
        size_t size;
    };
    // Two rows are written in each case. A count of 1 cuts the list short, and a negative or
    // non-numeric count gives none. The largest 32-bit count stops at 3 entries, so the count in
    // the file cannot make the list grow without limit.
    const Case cases[] = {{"0", 0}, {"-5", 0}, {"abc", 0}, {"2147483647", 3}, {"1", 1}};
    for (const Case& c : cases) {
        const std::string text = WriteBattleFieldIni({{1, 2, 3}, {4, 5, 6}}, c.count);
        EXPECT_EQ(ReadBattleFieldList(text.data(), text.size()).size(), c.size) << c.count;
    }
    EXPECT_TRUE(ReadBattleFieldList("", 0).empty());
}

class StatusMiniBarTest : public MinibarTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        if (m_withBattleFields) {
            AddText(writer, "BattleFieldMoveInfo_Client.ini",
                    WriteBattleFieldIni({{36, 1, 30}, {40, 31, 60}}));
        }
        AddImage(writer, "interface/Statusminibar/Player_bar.tga", 256, 32);
    }
    // Must run before the bar is constructed, because the constructor reads the position. The
    // section name carries the screen size, so it has to match the 1024 x 768 set by the fixture.
    void SavedPosition(int32_t x, int32_t y) {
        velmor::test::IniWriter()
            .Section("INTERFACE_1024X768")
            .Key(CStatusMiniBar::kPosX, std::to_string(x))
            .Key(CStatusMiniBar::kPosY, std::to_string(y))
            .WriteTo(m_dir.Path(), "CONFIG.INI");
    }
    // Read while the archive is being filled, which happens during SetUp; changing it in a test
    // body comes too late.
    bool m_withBattleFields = true;
};

TEST_F(StatusMiniBarTest, TheBattlefieldFileBringsTheListAndTheSavedPosition) {
    SavedPosition(2000, 30);
    CStatusMiniBar bar;
    const std::vector<BATTLEFIELD_INFO> want = {{36, 1, 30}, {40, 31, 60}};
    EXPECT_EQ(bar.BattleFields(), want);
    // The saved 2000 would lie off the screen, so the bar is moved back to 1024 - 240 = 784. The
    // saved y of 30 fits and is kept.
    EXPECT_EQ(bar.m_nX, 1024 - 240) << "clamped to the screen";
    EXPECT_EQ(bar.m_nY, 30);
}

class StatusMiniBarWithoutFileTest : public StatusMiniBarTest {
protected:
    void SetUp() override {
        // Has to come before the base SetUp, which builds the archive from this flag.
        m_withBattleFields = false;
        StatusMiniBarTest::SetUp();
    }
};

TEST_F(StatusMiniBarWithoutFileTest, NoBattlefieldFileLeavesTheListEmptyAndTheBarAtTheOrigin) {
    // A valid position that would fit the screen, so the origin expected below shows that it was
    // not used.
    SavedPosition(300, 200);
    CStatusMiniBar bar;
    EXPECT_TRUE(bar.BattleFields().empty());
    EXPECT_EQ(bar.m_nX, 0);
    EXPECT_EQ(bar.m_nY, 0);
}

// Update returns 2 when the menu is to open and 0 otherwise. Being in a union is enough even with
// another leader, while a plain party needs the leader id to equal the own id. The clickable area
// ends at x 210 and y 115, both included: 211 and 116 already miss it.
TEST_F(StatusMiniBarTest, RightClickOpensThePartyMenuOnlyForAUnionOrAPartyLeader) {
    struct Case {
        std::string what;
        uint32_t inParty, inUnion, leader;
        int32_t x, y;
        int want;
    };
    const Case cases[] = {
        {"alone", 0, 0, 0, 100, 50, 0},
        {"plain member", 1, 0, 77, 100, 50, 0},
        {"leader", 1, 0, kOwnId, 100, 50, 2},
        {"union member", 0, 1, 77, 100, 50, 2},
        {"leader, below the bar", 1, 0, kOwnId, 210, 115, 2},
        {"leader, right of the area", 1, 0, kOwnId, 211, 50, 0},
        {"leader, under the area", 1, 0, kOwnId, 10, 116, 0},
    };
    CStatusMiniBar bar;
    for (const Case& c : cases) {
        g_GameData.m_InParty = c.inParty;
        g_GameData.m_InUnion = c.inUnion;
        g_GameData.m_PartyLeaderId = c.leader;
        MouseFrame(c.x, c.y, kButtonUp, kButtonUp);
        g_Input.m_nRButton = kButtonPressed;
        EXPECT_EQ(bar.Update(), c.want) << c.what;
        // The same spot with the button still down gives 0, so a long press does not open the menu
        // again on the next frame.
        g_Input.m_nRButton = kButtonHeld;
        EXPECT_EQ(bar.Update(), 0) << c.what << ": only the press";
    }
    // The input state is global, so the button is released for whatever test runs next.
    g_Input.m_nRButton = kButtonUp;
}

TEST_F(StatusMiniBarTest, GaugesShowTheMaximumForHpAboveItAndNothingForTheDead) {
    struct Case {
        std::string what;
        uint32_t hp, maxHp;
        int32_t state;
        float hpWidth;
        std::string hpText;
    };
    const Case cases[] = {
        {"above the maximum", 250, 200, 0, 150, "200 / 200"},
        {"half", 100, 200, 0, 75, "100 / 200"},
        {"dead with HP left", 100, 200, 4, 0, "0 / 200"},
        {"no maximum", 5, 0, 0, 0, "0 / 0"},
    };
    for (const Case& c : cases) {
        // A new bar for each case, so that no trailing width carries over from the case before.
        CStatusMiniBar bar;
        CCharacter& own = Own(c.hp, c.maxHp);
        own.state = c.state;
        Mark();
        bar.Draw();
        const std::vector<Quad> quads = Quads();
        // The HP gauge: its current part (white) over the trailing part at (62, 25).
        bool found = false;
        for (const Quad& q : quads) {
            // The trailing part may start at the same corner, so the white colour tells the
            // current part from it.
            if (q.left == 62 && q.top == 25 && q.color == 0xFFFFFFFF) {
                EXPECT_FLOAT_EQ(q.width, c.hpWidth) << c.what;
                // The texture is 256 pixels wide, so a 75 pixel fill must end at u = 75 / 256: the
                // strip is cropped, not squeezed.
                EXPECT_FLOAT_EQ(q.u1, c.hpWidth / 256.0f) << c.what;
                found = true;
            }
        }
        // With an expected width of 0 there may be no quad at all, which counts as correct.
        EXPECT_TRUE(found || c.hpWidth == 0) << c.what;
        const std::vector<std::string> texts = TextLines();
        bool shown = false;
        for (const std::string& line : texts) {
            // The quotes make the match exact. Without them "0 / 200" would also be found inside
            // "100 / 200".
            shown = shown || line.find("\"" + c.hpText + "\"") != std::string::npos;
        }
        EXPECT_TRUE(shown) << c.what << ": no \"" << c.hpText << "\" among " << texts.size();
        // Own adds the same id in the next case, so the character is removed here, and the id list
        // is cleared to keep TearDown from erasing it once more.
        g_WorldMgr.characters.Erase(kOwnId);
        g_WorldMgr.myCharacter = nullptr;
        m_characters.clear();
    }
}

TEST_F(StatusMiniBarTest, DamageLeavesATrailingPartThatDrainsAndAHealCoversIt) {
    CStatusMiniBar bar;
    CCharacter& own = Own(200, 200);
    bar.Draw();
    EXPECT_FLOAT_EQ(bar.m_fTrailing[0], 150.0f);
    // 100 of 200 HP is a fill of 75 pixels. In half a second the trailing part drains 30 pixels,
    // from 150 to 120, and is still on its way to 75.
    own.hp = 100;
    g_fFrameElapsedTime = 0.5f;
    bar.Draw();
    EXPECT_FLOAT_EQ(bar.m_fTrailing[0], 120.0f) << "60 pixels a second";
    // 180 of 200 HP is a fill of 135 pixels, above the trailing 120, so the elapsed half second
    // drains nothing.
    own.hp = 180;
    bar.Draw();
    EXPECT_FLOAT_EQ(bar.m_fTrailing[0], 135.0f) << "a heal sets it to the new width";
}

}  // namespace
}  // namespace ui_test
