// The guild NPC windows drawn by the OpenGL backend and checked by pixel probes: the guild list's
// background with the selected guild's text in white beside the other rows' grey, and the guild
// manager's row highlight (0x7A663B16) over its page.

#include <gtest/gtest.h>

#include <cstdio>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "state/game_data.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "tests/ui/framework/ui_sound.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/social/guild_manager.h"
#include "ui/social/guild_window.h"

namespace render_test {
namespace {

using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::WriteTga;

constexpr Color kList = 0xFF102030, kPage = 0xFF304050;
constexpr Color kSelectedText = 0xFFFFFFFF, kRowText = 0xFF828078;  // (130, 128, 120)

class GuildWindowsGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/Guild/guild_manager_list.tga",
                       CornerImage(512, 512, 330, 510, kList));
        writer.AddFile("interface/Guild/guild_manager_service.tga",
                       CornerImage(512, 512, 340, 500, kPage));
        // The row highlight's texture: white, tinted by the highlight colour.
        writer.AddFile("interface/Guild/guild_manager_service_info.tga",
                       WriteTga(512, 512, SolidTexels(512, 512, 0xFFFFFFFF)));
    }
    void SetUp() override {
        UiGlTest::SetUp();
        sound_.Install({});
        g_nScreenWidth = kWidth;
        g_nScreenHeight = kHeight;
        PushSlotNotice(0, 0, 0, 0, 0, 0);
    }
    void TearDown() override {
        GetUIMsgObjMng()->Clear();
        g_Cursor.m_nX = g_Cursor.m_nY = 0;
        g_Input.m_nLButton = g_Input.m_nPrevLButton = kButtonUp;
        g_GameData.RestoreDefaults();
        sound_.Remove();
        UiGlTest::TearDown();
    }
    static void AddGuild(uint32_t id, const char* name, uint8_t ranking) {
        auto* guild = new GUILD_DATA2{};
        guild->guildId = id;
        std::snprintf(guild->name, sizeof guild->name, "%s", name);
        std::snprintf(guild->secondName, sizeof guild->secondName, "Boss");
        guild->ranking = ranking;
        g_GameData.m_GuildRankMap.Set(id, guild);
    }
    // A fresh left press at the point, run through `update`, then the mouse taken away.
    template <class Update>
    static void Press(int32_t x, int32_t y, Update update) {
        g_Cursor.m_nX = x;
        g_Cursor.m_nY = y;
        g_Input.m_nLButton = kButtonPressed;
        g_Input.m_nPrevLButton = kButtonUp;
        update();
        g_Input.m_nLButton = g_Input.m_nPrevLButton = kButtonUp;
        g_Cursor.m_nX = g_Cursor.m_nY = 0;
    }
    ui_test::UiSound sound_;
};

TEST_F(GuildWindowsGlTest, TheListShowsItsBackgroundAndTheSelectedGuildInWhite) {
    AddGuild(1, "Alpha", 1);
    AddGuild(2, "Beta", 2);
    CGuild window;
    const int32_t x = window.m_nX, y = window.m_nY;
    // The second row (27 pixels below the first, at y + 91) is chosen.
    Press(x + 100, y + 91 + 27 + 5, [&] { window.Update(); });
    ASSERT_EQ(window.SelectedGuild(), 2u);

    const Picture picture = Frame([&] { window.Draw(); }, kClear);
    EXPECT_EQ(At(picture, x + 5, y + 300), kList);
    EXPECT_EQ(At(picture, x + 325, y + 505), kList);
    EXPECT_EQ(At(picture, x - 1, y + 300), kClear);
    EXPECT_EQ(At(picture, x + 331, y + 300), kClear);
    // The names at x + 54: the fake font's glyphs are solid boxes of the text colour.
    EXPECT_EQ(At(picture, x + 54 + 2, y + 91 + 27 + 5), kSelectedText);
    EXPECT_EQ(At(picture, x + 54 + 2, y + 91 + 5), kRowText);
    EXPECT_EQ(At(picture, x + 54 + 2, y + 91 + 54 + 5), kList) << "no third guild";
}

TEST_F(GuildWindowsGlTest, TheManagersSelectedRowIsHighlightedOverThePage) {
    CGuildManager window;
    window.Place(100, 100);
    ASSERT_EQ(window.Page(), CGuildManager::kInfoPage);
    // The third row of the information page (rows 43 pixels apart from y + 70).
    Press(100 + 150, 100 + 70 + 2 * 43 + 20, [&] { window.Update(); });
    ASSERT_EQ(window.SelectedRow(), 2);

    // The in-game scene draws the windows with the texture's alpha modulated by the colour's.
    const Picture picture = Frame(
        [&] {
            SetUiAlphaBlend(true);
            window.Draw();
        },
        kClear);
    // 0x7A of (0x66, 0x3B, 0x16) over the page's (0x30, 0x40, 0x50).
    const Color highlighted = At(picture, 100 + 300, 100 + 70 + 2 * 43 + 38);
    EXPECT_TRUE(Near(highlighted, 0xFF4A3E34)) << std::hex << highlighted;
    EXPECT_TRUE(Near(At(picture, 100 + 20, 100 + 70 + 2 * 43 + 1), 0xFF4A3E34));
    EXPECT_EQ(At(picture, 100 + 300, 100 + 70 + 43 + 38), kPage) << "the row above";
    EXPECT_EQ(At(picture, 100 + 300, 100 + 70 + 3 * 43 + 2), kPage) << "the row below";
    EXPECT_EQ(At(picture, 100 + 17, 100 + 70 + 2 * 43 + 20), kPage) << "left of the highlight";
}

}  // namespace
}  // namespace render_test
