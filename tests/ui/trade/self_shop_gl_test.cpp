// The own stall drawn by the OpenGL backend: two listed items' icons in their cells (cell i at
// (20 + 39 (i mod 4), 146 + 39 (i div 4)) of the window) and a title long enough to wrap onto a
// second line.

#include <gtest/gtest.h>

#include <memory>

#include "app/render/render_device.h"
#include "state/game_data.h"
#include "tests/support/game_state_builder.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/framework/window/item_icon.h"
#include "ui/trade/self_shop.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace render_test {
namespace {

using velmor::test::DdsKind;
using velmor::test::DdsTexelBytes;
using velmor::test::GameStateBuilder;
using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::WriteDds;

class SelfShopGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/icon/05.dds",
                       WriteDds(DdsKind::A8R8G8B8, 4, 4,
                                {DdsTexelBytes(DdsKind::A8R8G8B8, SolidTexels(4, 4, kWhite))}));
    }
    void SetUp() override {
        UiGlTest::SetUp();
        g_GameData.RestoreDefaults();
        ASSERT_EQ(LoadIconImages(), 1);
        GameStateBuilder(g_GameData)
            .ItemRows({{{"itemtype", kIconType}, {"itemtypeid", 1}, {"icon", 1}}});
        g_WorldMgr.myCharacter = &own_;
    }
    void TearDown() override {
        g_WorldMgr.myCharacter = nullptr;
        ReleaseIconImages();
        g_GameData.RestoreDefaults();
        UiGlTest::TearDown();
    }
    CCharacter own_;
};

TEST_F(SelfShopGlTest, ListedIconsSitInTheirCellsAndALongTitleWraps) {
    constexpr int32_t x = 300, y = 100;
    for (const uint8_t slot : {0, 1}) {
        ITEM_DATA& item = g_GameData.m_Bags[1][slot];
        item.type = kIconType;
        item.typeId = 1;
        item.count = 1;
    }
    g_GameData.m_StallSlots[1] = {1, 1, 0, 10};
    g_GameData.m_StallSlots[6] = {1, 1, 1, 10};
    // 30 glyphs of 7 pixels: 20 on the first line, 10 on the second.
    own_.SetShopTitle(u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    auto shop = std::make_unique<CSelfShopWindow>();
    shop->m_nX = x;
    shop->m_nY = y;
    ui_test::MouseFrame(5, 5, 0, 0);
    const Picture picture = Frame([&] { shop->Draw(); });
    shop->m_bClosing = 1;
    shop.reset();

    for (const int32_t cell : {1, 6}) {
        SCOPED_TRACE(cell);
        const int32_t cx = x + 20 + 39 * (cell % 4), cy = y + 146 + 39 * (cell / 4);
        EXPECT_EQ(At(picture, cx + 2, cy + 2), kWhite);
        EXPECT_EQ(At(picture, cx + 29, cy + 29), kWhite);
    }
    EXPECT_EQ(At(picture, x + 20 + 2, y + 146 + 2), kBlack) << "cell 0 lists nothing";
    // The second line starts at the title's x, one line height + 3 lower, and ends after ten
    // glyphs; nothing lies past the 146-pixel wrap.
    const auto lit = [&](int32_t left, int32_t right, int32_t top, int32_t bottom) {
        for (int32_t py = top; py < bottom; ++py) {
            for (int32_t px = left; px < right; ++px) {
                if (At(picture, px, py) != kBlack) {
                    return true;
                }
            }
        }
        return false;
    };
    TextExtent extent;
    Rd().MeasureTextW(u"W", 1, &extent, kFontDefault);
    const int32_t h = extent.height;
    const int32_t titleX = x + 21, second = y + 68 + h + 3;
    EXPECT_TRUE(lit(titleX, titleX + 70, second, second + h)) << "the second line";
    EXPECT_FALSE(lit(titleX + 72, titleX + 147, second, second + h)) << "ten glyphs only";
    EXPECT_FALSE(lit(titleX + 147, titleX + 200, y + 68, second + h)) << "past the wrap";
}

}  // namespace
}  // namespace render_test
