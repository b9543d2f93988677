// The container panel, the item detail view and the enchant help page drawn by the OpenGL
// backend, checked by pixel probes: a listed icon, a translucent empty cell, a black empty
// socket, and the help viewport's last row going on with the picture's first rows.

#include <gtest/gtest.h>

#include <memory>

#include "state/game_data.h"
#include "tests/support/game_state_builder.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/window_creators.h"
#include "ui/item/enchant_help.h"
#include "ui/item/item_container_ui.h"
#include "ui/item/item_detailed_view.h"

namespace render_test {
namespace {

using velmor::test::ChannelDistance;
using velmor::test::DdsKind;
using velmor::test::DdsTexelBytes;
using velmor::test::GameStateBuilder;
using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::Texels;
using velmor::test::WriteDds;
using velmor::test::WriteTga;

class ItemPanelsGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/icon/05.dds",
                       WriteDds(DdsKind::A8R8G8B8, 4, 4,
                                {DdsTexelBytes(DdsKind::A8R8G8B8, SolidTexels(4, 4, kWhite))}));
        writer.AddFile("interface/Detailview/Bg.tga", CornerImage(256, 512, 256, 400, kRed));
        // The help picture: its first 200 rows green, the rest blue.
        Texels picture(512 * 512, kBlue);
        for (size_t i = 0; i < 512 * 200; ++i) {
            picture[i] = kGreen;
        }
        writer.AddFile("interface/EnchantHelpUI/rapisian_help_image01.tga",
                       WriteTga(512, 512, picture));
    }
    void SetUp() override {
        UiGlTest::SetUp();
        g_GameData.RestoreDefaults();
        ASSERT_EQ(LoadIconImages(), 1);
        GameStateBuilder(g_GameData)
            .ItemRows({{{"itemtype", 5}, {"itemtypeid", 1}, {"icon", 1}, {"slot", 3}}})
            .Item(1, 0, 5, 1);
        ui_test::MouseFrame(5, 5, 0, 0);
    }
    void TearDown() override {
        ReleaseIconImages();
        g_GameData.RestoreDefaults();
        UiGlTest::TearDown();
    }
};

TEST_F(ItemPanelsGlTest, AListedIconAndTheEmptyCellsOfThePage) {
    CInertWindow owner;
    owner.m_nX = 200;
    owner.m_nY = 100;
    CItemContainerUI panel;
    panel.m_pOwner = &owner;
    panel.m_nX = 21;
    panel.m_nY = 242;
    panel.m_Mode4Filter = [](int32_t, uint8_t bag, uint8_t slot) {
        return g_GameData.m_Bags[bag][slot].type != 0;
    };
    panel.Setup(1, 4, false, 103);
    panel.SetTarget(0, 0);
    const Picture picture = Frame([&] { panel.Draw(); });
    const int32_t x = 200 + 21, y = 100 + 242;
    EXPECT_EQ(At(picture, x + 10, y + 10), kWhite);
    EXPECT_EQ(At(picture, x + 31, y + 31), kWhite);
    // The next cell: white at 0x50 over the black frame.
    const Color empty = At(picture, x + 42 + 16, y + 16);
    EXPECT_LE(ChannelDistance(empty, 0xFF505050), 3u) << std::hex << empty;
    // Between the cells the frame shows through.
    EXPECT_EQ(At(picture, x + 36, y + 16), kBlack);
}

TEST_F(ItemPanelsGlTest, AnEmptySocketIsABlackSquareOnTheView) {
    CItemDetailedView view;
    view.m_nX = 300;
    view.m_nY = 100;
    view.ShowItem(1, 1, 0);
    ASSERT_TRUE(view.HasItem());
    const Picture picture = Frame([&] { view.Draw(); });
    EXPECT_EQ(At(picture, 300 + 5, 100 + 300), kRed);
    for (int socket = 0; socket < 3; ++socket) {
        EXPECT_EQ(At(picture, 300 + 20 + 20 * socket + 8, 100 + 335 + 8), kBlack) << socket;
    }
    // No fourth socket: the background.
    EXPECT_EQ(At(picture, 300 + 80 + 8, 100 + 335 + 8), kRed);
}

TEST_F(ItemPanelsGlTest, TheHelpViewportGoesOnWithThePicturesFirstRows) {
    CEnchantHelpUI help;
    help.Open(0);
    ASSERT_EQ(help.m_bShown, 1);
    help.m_nX = 100;
    help.m_nY = 50;
    help.m_ScrollBar.m_fPosition = 300.0f;
    const Picture picture = Frame([&] { help.Draw(); });
    const int32_t x = 100 + 16 + 100, top = 50 + 45;
    EXPECT_EQ(At(picture, x, top + 5), kBlue);     // picture row 305
    EXPECT_EQ(At(picture, x, top + 211), kBlue);   // row 511, the last
    EXPECT_EQ(At(picture, x, top + 212), kGreen);  // row 0 again
    EXPECT_EQ(At(picture, x, top + 399), kGreen);  // the viewport's last row: row 187
    EXPECT_EQ(At(picture, x, top + 400), kBlack);  // below the viewport
}

}  // namespace
}  // namespace render_test
