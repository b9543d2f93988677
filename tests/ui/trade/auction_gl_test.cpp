// The auction window's search tab drawn by the OpenGL backend: three result rows, the selected
// one marked by the tinted tip box behind it, each row's icon in its place and the player's money
// ending at x 227.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/program/program_state.h"
#include "platform/ime/ime.h"
#include "state/game_data.h"
#include "tests/support/auction_records.h"
#include "tests/support/game_state_builder.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/item_icon.h"
#include "ui/trade/auction.h"

namespace render_test {
namespace {

using velmor::test::DdsKind;
using velmor::test::DdsTexelBytes;
using velmor::test::GameStateBuilder;
using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::WriteDds;
using velmor::test::WriteTga;

// Draws one frame of the search tab into a picture and compares single pixels with it. The archive
// holds plain white images, so a white pixel is an icon, a dark tint is the selection box and
// black is untouched ground. The test fills the window's list and selection by hand, without Build
// or any server answer. The lists are static in CAuction and outlive a window, so they are cleared
// before and after each test.
class AuctionGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/icon/05.dds",
                       WriteDds(DdsKind::A8R8G8B8, 4, 4,
                                {DdsTexelBytes(DdsKind::A8R8G8B8, SolidTexels(4, 4, kWhite))}));
        // The boxes are white so that the tint alone decides the colour that reaches the screen.
        for (const char* name : {"interface/Common/tipbox.tga", "interface/Common/tipbox2.tga",
                                 "interface/Common/tipbox3.tga"}) {
            writer.AddFile(name, WriteTga(32, 32, SolidTexels(32, 32, kWhite)));
        }
    }
    void SetUp() override {
        UiGlTest::SetUp();
        plat::SetIme(&ime_);
        g_GameData.RestoreDefaults();
        ASSERT_EQ(LoadIconImages(), 1);
        ASSERT_EQ(LoadFrameImages(), 1);
        // The row goes in after RestoreDefaults, and its name is set separately through
        // EditItemInfo.
        GameStateBuilder(g_GameData)
            .ItemRows({{{"itemtype", kIconType}, {"itemtypeid", 1}, {"icon", 1}}});
        g_GameData.m_DataFile.EditItemInfo(kIconType, 1)->name = "Wand";
        CAuction::ClearLists();
    }
    void TearDown() override {
        CAuction::ClearLists();
        ReleaseFrameImages();
        ReleaseIconImages();
        g_GameData.RestoreDefaults();
        // The scripted input method is a member of this fixture, so the global pointer to it has
        // to go before the fixture does.
        plat::SetIme(nullptr);
        UiGlTest::TearDown();
    }
    plat::ScriptedIme ime_;
};

TEST_F(AuctionGlTest, TheSelectedRowIconsAndMoneyLandWhereTheSearchTabPutsThem) {
    auto auction = std::make_unique<CAuction>();
    auction->SetTab(CAuction::kTabSearch);
    auction->m_nX = 130;
    auction->m_nY = 100;
    auction->m_bShown = 1;
    for (uint32_t id = 1; id <= 3; ++id) {
        const std::vector<uint8_t> record =
            ListingRecord(id, 100, 200, 0, velmor::test::AuctionItemOf(kIconType, 1));
        auction->AddEntry(kAuctionSearch, record.data(), static_cast<uint32_t>(record.size()));
    }
    auction->m_nSelectedList = kAuctionSearch;
    auction->m_nSelectedIndex = 1;
    g_GameData.m_Money = 1234;
    // The mouse rests at (5, 5), outside the window at (130, 100), so no row or button is under
    // it.
    ui_test::MouseFrame(5, 5, 0, 0);
    const Picture picture = Frame([&] { auction->Draw(); });
    auction.reset();

    const int32_t x = 130, y = 100;
    // The selected row: tip box 3 in 0x7A663B16 over black, left of the row's icon.
    const Color box = At(picture, x + 157, y + 124 + 51 + 26);
    const auto channel = [](Color c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    // White times the tint at alpha 0x7A over black: red is 102 * 122 / 255 = 48, green 28 and
    // blue 10. The margin of 3 allows for rounding in the blend.
    EXPECT_NEAR(channel(box, 16), 0x66 * 0x7A / 255, 3);
    EXPECT_NEAR(channel(box, 8), 0x3B * 0x7A / 255, 3);
    EXPECT_NEAR(channel(box, 0), 0x16 * 0x7A / 255, 3);
    EXPECT_EQ(At(picture, x + 157, y + 124 + 26), kBlack) << "row 0 is not selected";
    // Every row's icon at (166, 135) + 51 k.
    for (int32_t k = 0; k < 3; ++k) {
        // Two opposite corners, each a little inside the icon, show both its place and that it
        // spans about 30 pixels.
        EXPECT_EQ(At(picture, x + 166 + 2, y + 135 + 51 * k + 2), kWhite) << k;
        EXPECT_EQ(At(picture, x + 166 + 29, y + 135 + 51 * k + 29), kWhite) << k;
    }
    EXPECT_EQ(At(picture, x + 166 + 2, y + 135 + 51 * 3 + 2), kBlack) << "no fourth row";
    // "1,234" ends at x 227.
    bool inked = false, beyond = false;
    for (int32_t py = y + 572; py < y + 572 + 16; ++py) {
        // Columns 220 to 226 must hold some ink and 229 to 249 none, which pins the right edge of
        // the text; 227 and 228 are left open.
        for (int32_t px = x + 220; px < x + 227; ++px) {
            inked = inked || At(picture, px, py) != kBlack;
        }
        for (int32_t px = x + 229; px < x + 250; ++px) {
            beyond = beyond || At(picture, px, py) != kBlack;
        }
    }
    EXPECT_TRUE(inked);
    EXPECT_FALSE(beyond);
}

}  // namespace
}  // namespace render_test
