// The store and trade windows drawn by the OpenGL backend: a store entry's icon in its cell and
// the page tabs (the current one from its own image, the hovered one in its right half), and an
// own trade offer's icon with the partner's amount placed to end at its right edge.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "state/game_data.h"
#include "tests/support/game_state_builder.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/framework/window/item_icon.h"
#include "ui/trade/store.h"
#include "ui/trade/trade.h"

namespace render_test {
namespace {

using velmor::test::DdsKind;
using velmor::test::DdsTexelBytes;
using velmor::test::GameStateBuilder;
using velmor::test::ImageBytes;
using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::Texels;
using velmor::test::WriteDds;
using velmor::test::WriteTga;

// A tab image of 128 x 256: every row's left half `normal`, its right half `hovered`.
ImageBytes TabImage(Color normal, Color hovered) {
    Texels texels(128 * 256);
    for (uint32_t y = 0; y < 256; ++y) {
        for (uint32_t x = 0; x < 128; ++x) {
            texels[y * 128 + x] = x < 64 ? normal : hovered;
        }
    }
    return WriteTga(128, 256, texels);
}

class StoreGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/icon/05.dds",
                       WriteDds(DdsKind::A8R8G8B8, 4, 4,
                                {DdsTexelBytes(DdsKind::A8R8G8B8, SolidTexels(4, 4, kWhite))}));
        writer.AddFile("interface/Store/button/02.tga", TabImage(kGreen, kRed));
        writer.AddFile("interface/Store/button/01.tga", TabImage(kBlue, kBlue));
    }
    void SetUp() override {
        UiGlTest::SetUp();
        g_GameData.RestoreDefaults();
        ASSERT_EQ(LoadIconImages(), 1);
        GameStateBuilder(g_GameData)
            .ItemRows({{{"itemtype", kIconType}, {"itemtypeid", 1}, {"icon", 1}}});
    }
    void TearDown() override {
        ReleaseIconImages();
        g_GameData.RestoreDefaults();
        UiGlTest::TearDown();
    }
};

TEST_F(StoreGlTest, AnEntrysIconSitsInItsCellAndTheHoveredTabShowsItsRightHalf) {
    constexpr int32_t x = 300, y = 100;
    g_GameData.m_StoreItems[9].type = kIconType;  // row 1, column 1
    g_GameData.m_StoreItems[9].typeId = 1;
    g_GameData.m_StoreItems[9].count = 1;
    auto store = std::make_unique<CStore>();
    store->Build(x, y);
    store->m_bShown = 1;
    const auto tabLeft = [&](int32_t tab) { return x + 11 + 52 * (tab - 1); };
    ui_test::MouseFrame(tabLeft(3) + 25, y + 60, 0, 0);
    const Picture picture = Frame([&] { store->Draw(); });
    store.reset();

    const int32_t cx = x + 15 + 39, cy = y + 83 + 39;
    EXPECT_EQ(At(picture, cx + 2, cy + 2), kWhite);
    EXPECT_EQ(At(picture, cx + 29, cy + 29), kWhite);
    EXPECT_EQ(At(picture, x + 15 + 2, y + 83 + 2), kBlack);  // entry 0 is empty

    EXPECT_EQ(At(picture, tabLeft(1) + 5, y + 48 + 16), kBlue);
    EXPECT_EQ(At(picture, tabLeft(2) + 5, y + 48 + 16), kGreen);
    EXPECT_EQ(At(picture, tabLeft(3) + 5, y + 48 + 16), kRed);
    EXPECT_EQ(At(picture, tabLeft(4) + 5, y + 48 + 16), kGreen);
}

TEST_F(StoreGlTest, AnOwnTradeOfferAndThePartnersAmountLandWhereTheLayoutPutsThem) {
    constexpr int32_t x = 300, y = 100;
    g_GameData.m_UIMode = 12;
    auto trade = std::make_unique<CTradeWindow>();
    trade->Build(x, y);
    trade->m_bShown = 1;
    ITEM_DATA& offer = g_GameData.m_TradeItems[6];  // row 1, column 2
    offer.type = kIconType;
    offer.typeId = 1;
    offer.count = 1;
    g_GameData.m_TradeTheirMoney = 1234;
    ui_test::MouseFrame(5, 5, 0, 0);
    const Picture picture = Frame([&] { trade->Draw(); });
    trade.reset();
    g_GameData.m_UIMode = 0;

    const int32_t cx = x + 25 + 39 * 2, cy = y + 293 + 39;
    EXPECT_EQ(At(picture, cx + 2, cy + 2), kWhite);
    EXPECT_EQ(At(picture, cx + 29, cy + 29), kWhite);
    EXPECT_EQ(At(picture, x + 25 + 2, y + 293 + 2), kBlack);  // offer 0 is empty
    // "1,234" is placed at 6 pixels a character to end at x + 170 (the test font's glyphs are
    // wider, so its left edge is what shows the placement).
    int32_t left = x + 199;
    for (int32_t py = y + 181; py < y + 181 + 16; ++py) {
        for (int32_t px = x + 100; px < x + 199; ++px) {
            if (At(picture, px, py) != kBlack) {
                left = std::min(left, px);
            }
        }
    }
    EXPECT_GE(left, x + 170 - 6 * 5);
    EXPECT_LT(left, x + 170 - 6 * 5 + 4);
}

}  // namespace
}  // namespace render_test
