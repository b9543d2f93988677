// The merchant window's goods, its sell list's total and the success flare over an item slot,
// drawn by the OpenGL backend and checked by pixel probes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/core/clock.h"
#include "state/game_data.h"
#include "tests/support/fake_clock.h"
#include "tests/support/game_state_builder.h"
#include "tests/support/merchant_records.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/framework/window/item_icon.h"
#include "ui/item/item_compensation.h"
#include "ui/item/success_flare.h"
#include "ui/trade/shop.h"

namespace render_test {
namespace {

using velmor::test::DdsKind;
using velmor::test::DdsTexelBytes;
using velmor::test::GameStateBuilder;
using velmor::test::LoadMerchants;
using velmor::test::Merchant;
using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::WriteDds;
using velmor::test::WriteJpeg;

// An item type without an icon (kIconType has one).
constexpr uint8_t kPlainType = 45;

class ShopGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/icon/05.dds",
                       WriteDds(DdsKind::A8R8G8B8, 4, 4,
                                {DdsTexelBytes(DdsKind::A8R8G8B8, SolidTexels(4, 4, kWhite))}));
        writer.AddFile("Lensflare/flare0.jpg", WriteJpeg(8, 8, SolidTexels(8, 8, kWhite)));
    }
    void SetUp() override {
        UiGlTest::SetUp();
        g_GameData.RestoreDefaults();
        plat::SetClock(&clock_);
        ASSERT_EQ(LoadIconImages(), 1);
        GameStateBuilder(g_GameData)
            .ItemRows({{{"itemtype", kIconType}, {"itemtypeid", 1}, {"icon", 1}, {"sell", 1234}},
                       {{"itemtype", kPlainType}, {"itemtypeid", 1}}})
            .Item(1, 0, kIconType, 1, 5)
            .Item(1, 1, kPlainType, 1);
        ASSERT_TRUE(LoadMerchants(g_GameData.m_NpcFile, {Merchant(1, 0, {{kIconType, 1}})}));
        ui_test::MouseFrame(5, 5, 0, 0);
    }
    void TearDown() override {
        ReleaseIconImages();
        g_GameData.RestoreDefaults();
        plat::SetClock(nullptr);
        UiGlTest::TearDown();
    }

    plat::FakeClock clock_;
};

TEST_F(ShopGlTest, AGoodsIconAndTheSellListsTotalLandWhereTheLayoutPutsThem) {
    constexpr int32_t x = 300, y = 100;
    Picture picture;
    {
        CShopWindow shop;
        shop.Build(x, y);
        shop.m_bShown = 1;
        ASSERT_TRUE(shop.LoadGoods(1, 77));
        shop.OpenSellWindow();
        shop.m_Sell.AddEntry(1, 0, 5);  // 5 x 1234 = "6,170"
        picture = Frame([&] { shop.Draw(); });
    }
    // Goods 0 in its cell at (x + 15, y + 71).
    EXPECT_EQ(At(picture, x + 15 + 2, y + 71 + 2), kWhite);
    EXPECT_EQ(At(picture, x + 15 + 30, y + 71 + 30), kWhite);
    EXPECT_EQ(At(picture, x + 15 + 10, y + 71 + 78 + 10), kBlack);  // no goods in row 2

    // The list opens at the shop + (20, 20): its entry in the first cell, and the total ending
    // at the list's x + 243.
    const int32_t lx = x + 20, ly = y + 20;
    EXPECT_EQ(At(picture, lx + 18 + 5, ly + 42 + 5), kWhite);
    EXPECT_EQ(At(picture, lx + 18 + 38 + 5, ly + 42 + 5), kBlack);
    int32_t right = -1;
    for (int32_t py = ly + 242; py < ly + 242 + 16; ++py) {
        for (int32_t px = lx + 150; px < lx + 255; ++px) {
            if (At(picture, px, py) != kBlack) {
                right = std::max(right, px);
            }
        }
    }
    EXPECT_GT(right, lx + 243 - 12);
    EXPECT_LE(right, lx + 243);
}

TEST_F(ShopGlTest, TheSuccessFlareBrightensTheSlotOnlyWhileItRuns) {
    constexpr int32_t x = 300, y = 100;
    CItemCompensation window;
    window.Build(x, y);
    window.m_Slot.Fill(1, 1);  // an item without an icon: only the flare lights the slot
    const int32_t cx = x + 111 + 16, cy = y + 184 + 16;

    clock_.SetMilliseconds(1000);
    StartSuccessFlare();
    clock_.SetMilliseconds(1300);
    const Color lit = At(Frame([&] { window.Draw(); }), cx, cy);
    EXPECT_GT(lit & 0xFF, 0x40u) << std::hex << lit;
    EXPECT_LT(lit & 0xFF, 0xFFu) << std::hex << lit;

    clock_.SetMilliseconds(1600);
    EXPECT_EQ(At(Frame([&] { window.Draw(); }), cx, cy), kBlack);
}

}  // namespace
}  // namespace render_test
