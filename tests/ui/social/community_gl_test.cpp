// The community window and the guild point alarm drawn by the OpenGL backend: the window's
// background, its selected tab band and the selected row's highlight, and the alarm's 60 %
// background over the clear colour, found by pixel probes.

#include <gtest/gtest.h>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "state/game_data.h"
#include "state/game_records.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "tests/ui/framework/ui_sound.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/social/community_window.h"
#include "ui/social/guild_point_alarm.h"

namespace render_test {
namespace {

using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::Texels;
using velmor::test::WriteTga;

// Draws the community window and the guild point alarm through the OpenGL backend and reads single
// pixels of the captured picture. The textures come from an archive filled with flat colours, one
// for each look, so a probe's colour names the layer on top at that point. The window test puts a
// friend into the game data, opens the friend page and clicks a row through the input globals
// before drawing. The alarm test shows the alarm and checks its blend inside and the untouched
// clear colour beside it.
class CommunityGlTest : public UiGlTest {
protected:
    static constexpr Color kBackground = 0xFF102030, kBand = 0xFF00C000, kOther = 0xFF800000,
                           kHighlight = 0xFFE0E000;

    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/Comunity/guild.tga",
                       WriteTga(512, 512, SolidTexels(512, 512, kBackground)));
        writer.AddFile("interface/Comunity/friend.tga",
                       WriteTga(512, 512, SolidTexels(512, 512, kBackground)));
        // The tab strip: the selected look in its third quarter down.
        Texels strip = SolidTexels(128, 512, kOther);
        // Rows 256 to 383 of 512 are the texture's v range 0.5 to 0.75, which the strip draws for
        // a selected tab. The other quarters keep kOther, so sampling a wrong quarter changes the
        // probed colour.
        for (uint32_t y = 256; y < 384; ++y) {
            for (uint32_t x = 0; x < 128; ++x) {
                strip[y * 128 + x] = kBand;
            }
        }
        writer.AddFile("interface/Comunity/button/friend_left_nav.tga", WriteTga(128, 512, strip));
        writer.AddFile("interface/Common/tipbox3.tga",
                       WriteTga(32, 32, SolidTexels(32, 32, kHighlight)));
        writer.AddFile("interface/Guild/guild_point_alarm.tga",
                       WriteTga(256, 128, SolidTexels(256, 128, 0xFFFFFFFF)));
    }
    void SetUp() override {
        UiGlTest::SetUp();
        sound_.Install({});
        // Set before a test constructs its window, since the window's starting place is measured
        // from the screen's right edge.
        g_nScreenWidth = kWidth;
        g_nScreenHeight = kHeight;
    }
    void TearDown() override {
        g_GameData.RestoreDefaults();
        UI_Manager::DestroyInstance();
        sound_.Remove();
        UiGlTest::TearDown();
    }
    ui_test::UiSound sound_;
};

TEST_F(CommunityGlTest, TheBackgroundTheSelectedTabAndTheSelectedRowShow) {
    auto* friendEntry = new FRIEND_DATA{};
    friendEntry->id = 101;
    std::snprintf(friendEntry->name, sizeof friendEntry->name, "Ann");
    g_GameData.m_Friends.Add(friendEntry);
    CSheetGuildWindow window;
    window.m_nPage = 1;
    window.Open();
    window.m_bShown = 1;
    const int32_t x = window.m_nX, y = window.m_nY;
    // Select the friend's row.
    g_Cursor.m_nX = x + 100;
    g_Cursor.m_nY = y + 120;
    // Pressed now and up in the frame before makes one fresh click for the next Update. The point
    // y + 120 is inside the first row, which starts at y + 106 and is 23 pixels high.
    g_Input.m_nLButton = kButtonPressed;
    g_Input.m_nPrevLButton = kButtonUp;
    window.Update();
    g_Input.m_nLButton = g_Input.m_nPrevLButton = kButtonUp;
    g_Cursor.m_nX = g_Cursor.m_nY = 0;
    ASSERT_EQ(window.SelectedFriend(), 101u);

    const Picture picture = Frame([&] { window.Draw(); }, kClear);
    EXPECT_EQ(At(picture, x + 200, y + 40), kBackground);
    EXPECT_EQ(At(picture, x + 10, y + 140), kBand) << "the friend tab's band, selected";
    EXPECT_EQ(At(picture, x + 10, y + 80), kOther) << "the guild tab's band, plain";
    // Two pixels below the first row's highlight edge at y + 106 and above its text at y + 112, so
    // no glyph covers the probe.
    EXPECT_EQ(At(picture, x + 150, y + 108), kHighlight);
    EXPECT_EQ(At(picture, x + 150, y + 108 + 23), kBackground) << "no second row";
}

TEST_F(CommunityGlTest, TheAlarmsBackgroundIsSixtyPercentOverTheClearColour) {
    CGuildRankMiniWindow alarm;
    g_GameData.m_MapId = 50;
    alarm.m_bShown = 1;
    // White gives 0.6 * 255 = 153 to each channel. Of the expected 166, 172 and 179, the remaining
    // 13, 19 and 26 are 0.4 of the clear colour.
    const Picture picture = Frame([&] { alarm.Draw(); }, kClear);
    // 0.6 of white over 0.4 of the clear colour.
    EXPECT_TRUE(Near(At(picture, 30 + 5, 160 + 120), 0xFFA6ACB3))
        << std::hex << At(picture, 35, 280);
    // Same row as the probe above, but left of x = 30 where the alarm begins.
    EXPECT_EQ(At(picture, 25, 280), kClear);
}

}  // namespace
}  // namespace render_test
