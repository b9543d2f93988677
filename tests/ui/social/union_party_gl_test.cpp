// The union windows drawn by the OpenGL backend on the render fixture's 1000 x 800 screen, checked
// by pixel probes: the overview's cells at their transparency, the group window's bar and the
// settings window's background.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/settings/settings.h"
#include "platform/core/ini_file.h"
#include "state/game_data.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/social/union_party_group.h"
#include "ui/social/union_party_set.h"
#include "ui/social/union_party_whole.h"

namespace render_test {
namespace {

using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::WriteTga;

// Draws the union windows through the real OpenGL path and reads single pixels back from the
// finished frame. The archive images are each one solid colour, so the colour at a probe tells
// which image covered that point, and black tells that none did. The tests set the visibility
// flags and members in g_GameData first, then construct a window and pass its Draw to Frame. SetUp
// and TearDown both reset that global state, so no member or flag reaches the next test.
class UnionGlTest : public UiGlTest {
protected:
    static constexpr Color kBackground = 0xFF3060A0;

    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        const auto add = [&](const std::string& name, uint32_t w, uint32_t h, Color color) {
            writer.AddFile("interface/" + name, WriteTga(w, h, SolidTexels(w, h, color)));
        };
        add("Statusminibar/party2.tga", 128, 128, kRed);
        add("Statusminibar/partyHP.tga", 128, 32, kGreen);
        add("UnionParty/Bg.tga", 512, 512, kBackground);
    }
    void SetUp() override {
        UiGlTest::SetUp();
        g_GameData.RestoreDefaults();
        g_Settings.ConfigIniPath = dir_.Path() + "/CONFIG.INI";
        g_GameData.m_InUnion = 1;
    }
    void TearDown() override {
        g_GameData.RestoreDefaults();
        UiGlTest::TearDown();
    }
    static void Member(uint32_t slot, uint32_t id) {
        auto* member = new PARTY_DATA;
        member->memberId = id;
        std::strncpy(member->name, "Ann", sizeof member->name - 1);
        member->hp = member->maxHP = 100;
        g_GameData.m_PartyMap.Set(slot, member);
    }
};

TEST_F(UnionGlTest, AnOccupiedOverviewCellBlendsAtHalfTransparency) {
    // Stored before the window is constructed, so the value is in place whenever the window reads
    // it.
    plat::IniWriteString(g_Settings.ConfigIniPath, "UNIONPARTY", "ALPAH_VALUE", "50");
    g_GameData.m_UnionWindowVisible = 1;
    Member(29, 70);
    CUnionPartyWholeWindow overview;  // at (520, 425); slot 29 is column 4, row 5
    const Picture picture = Frame([&] { overview.Draw(); });
    // Columns are 99 pixels apart and rows 23, so the probe is at (976, 568), still on the screen.
    const Color blended = At(picture, 520 + 99 * 4 + 60, 425 + 23 * 5 + 28);
    // Full red at half strength over black is 127.5; the tolerance of 2 absorbs rounding in the
    // blend.
    EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 128, 2);
    EXPECT_EQ(blended & 0xFFFF, 0u) << std::hex << blended;
    EXPECT_EQ(At(picture, 500, 420), kBlack) << "outside the overview";
}

TEST_F(UnionGlTest, TheGroupWindowsFullHitPointBar) {
    g_GameData.m_UnionGroupShown = 1;
    Member(0, 70);
    CUnionPartyGroupWindow group;  // at (25, 150): row 0's bar at (58, 177), 106 x 18
    const Picture picture = Frame([&] { group.Draw(); });
    // The bar covers x 58 to 163, so the probes at 60 and 162 lie just inside its ends and 166
    // lies beyond.
    EXPECT_EQ(At(picture, 25 + 33 + 2, 174 + 3 + 9), kGreen);
    EXPECT_EQ(At(picture, 25 + 33 + 104, 174 + 3 + 9), kGreen);
    EXPECT_EQ(At(picture, 25 + 33 + 108, 174 + 3 + 9), kBlack) << "past the bar's 106 pixels";
    EXPECT_EQ(At(picture, 25 + 33 + 50, 174 + 52 + 12), kBlack) << "no member in row 1";
}

TEST_F(UnionGlTest, TheSettingsWindowsBackground) {
    g_GameData.m_UnionSetUpShown = 1;
    CUnionPartySetWindow settings;  // at (262, 105)
    const Picture picture = Frame([&] { settings.Draw(); });
    EXPECT_EQ(At(picture, 262 + 5, 105 + 200), kBackground);
    // The point (762, 585) is near the image's far corner, which ends before (774, 617).
    EXPECT_EQ(At(picture, 262 + 500, 105 + 480), kBackground) << "the whole image, 512 x 512";
    EXPECT_EQ(At(picture, 250, 105 + 200), kBlack);
    g_GameData.m_UnionSetUpShown = 0;
    EXPECT_EQ(At(Frame([&] { settings.Draw(); }), 262 + 5, 105 + 200), kBlack) << "closed";
}

}  // namespace
}  // namespace render_test
