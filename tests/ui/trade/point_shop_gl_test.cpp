// The point shop drawn by the OpenGL backend: the selected goods cell filled in 0x7A663B16 over
// the black frame, its goods icon from the service-item icon set, and an unselected cell left
// black.

#include <gtest/gtest.h>

#include <memory>

#include "app/render/render_device.h"
#include "state/game_data.h"
#include "tests/support/goods_table_writer.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/framework/window/item_icon.h"
#include "ui/trade/point_shop.h"

namespace render_test {
namespace {

using velmor::test::DdsKind;
using velmor::test::DdsTexelBytes;
using velmor::test::GoodsTableFiles;
using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::WriteDds;

// Puts a two-goods table and one icon image into the archive and draws the window into a picture
// whose pixels are read back.
class PointShopGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        // Solid white, so a white pixel can only be the icon and not the fill or the frame.
        writer.AddFile("interface/icon/icon_130_serviceitems.dds",
                       WriteDds(DdsKind::A8R8G8B8, 4, 4,
                                {DdsTexelBytes(DdsKind::A8R8G8B8, SolidTexels(4, 4, kWhite))}));
        // Goods ids 1 and 2 in the same category become cells 0 and 1 of the first tab.
        for (const auto& [path, bytes] : GoodsTableFiles(
                 {{"A", 1, 10, 1, 1, {}, "First", ""}, {"B", 2, 10, 1, 1, {}, "Second", ""}})) {
            writer.AddFile(path, bytes);
        }
    }
    void SetUp() override {
        // The base comes first, since the icons and the goods table are read from what it sets up.
        UiGlTest::SetUp();
        g_GameData.RestoreDefaults();
        ASSERT_EQ(LoadIconImages(), 1);
        ASSERT_TRUE(g_GameData.m_DataFile.LoadDBItemSellData());
    }
    void TearDown() override {
        ReleaseIconImages();
        g_GameData.RestoreDefaults();
        UiGlTest::TearDown();
    }
};

TEST_F(PointShopGlTest, TheSelectedGoodsCellIsFilledUnderItsIcon) {
    auto shop = std::make_unique<CPointShopWindow>();
    shop->Open();
    ASSERT_EQ(shop->TabGoods(0).size(), 2u);
    // Set directly, so the test needs no click.
    shop->m_nSelected = 1;
    ui_test::MouseFrame(5, 5, 0, 0);
    const Picture picture = Frame([&] { shop->Draw(); });
    const int32_t x = shop->m_nX, y = shop->m_nY;

    // Cell 1 is the second column's: 262 pixels right of the first.
    const Color fill = At(picture, x + 225 + 262 + 4, y + 98 + 46);
    const auto channel = [](Color c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    EXPECT_NEAR(channel(fill, 16), 0x66 * 0x7A / 255, 3);
    EXPECT_NEAR(channel(fill, 8), 0x3B * 0x7A / 255, 3);
    EXPECT_NEAR(channel(fill, 0), 0x16 * 0x7A / 255, 3);
    EXPECT_EQ(At(picture, x + 234 + 262 + 16, y + 107 + 16), kWhite) << "the icon over the fill";
    EXPECT_EQ(At(picture, x + 234 + 16, y + 107 + 16), kWhite) << "the first goods' icon";
    EXPECT_EQ(At(picture, x + 225 + 4, y + 98 + 46), kBlack) << "cell 0 is not selected";
}

}  // namespace
}  // namespace render_test
