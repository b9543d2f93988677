// The inspect window and the gene conversion dialog drawn by the OpenGL backend, checked by
// pixel probes: a full-size and a half-size equipment icon over the inspect background, the
// typed amount ending at the field's right end, and the windows' left edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/input/input.h"
#include "state/game_data.h"
#include "tests/support/game_state_builder.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/character/gene_conversion.h"
#include "ui/character/inspect_window.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/slot_notice.h"

namespace render_test {
namespace {

using velmor::test::ChannelDistance;
using velmor::test::DdsKind;
using velmor::test::DdsTexelBytes;
using velmor::test::GameStateBuilder;
using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::WindowHarness;
using velmor::test::WriteDds;

// A white icon at 0x99 over the grey background.
constexpr Color kIconOverGrey = 0xFFB3B3B3;

// The icon is plain white and the backgrounds plain grey, so a probed pixel's colour tells which
// image was drawn there. Item type 5 with type id 1 leads through the item row to an icon in
// 05.dds.
class InspectAndGeneGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/icon/05.dds",
                       WriteDds(DdsKind::A8R8G8B8, 4, 4,
                                {DdsTexelBytes(DdsKind::A8R8G8B8, SolidTexels(4, 4, kWhite))}));
        writer.AddFile("interface/CharInfoView/inspect.tga",
                       CornerImage(256, 512, 256, 287, kDarkGrey));
        writer.AddFile("interface/SpellBook/Bg.tga", CornerImage(512, 256, 295, 245, kDarkGrey));
    }
    void SetUp() override {
        UiGlTest::SetUp();
        m_harness = std::make_unique<WindowHarness>();
        // One icon file was added to the archive, so a count other than 1 would leave the probes
        // without a known image.
        ASSERT_EQ(LoadIconImages(), 1);
        GameStateBuilder(g_GameData).ItemRows({{{"itemtype", 5}, {"itemtypeid", 1}, {"icon", 1}}});
    }
    void TearDown() override {
        if (GetUIMsgObjMng() != nullptr) {
            GetUIMsgObjMng()->Clear();
        }
        ReleaseIconImages();
        m_harness.reset();
        UiGlTest::TearDown();
    }

    std::unique_ptr<WindowHarness> m_harness;
};

TEST_F(InspectAndGeneGlTest, InspectIconsFillTheirCellsFullAndHalfSize) {
    constexpr int32_t x = 300, y = 100;
    for (int i = 0; i < 2; ++i) {
        ITEM_DATA& item = g_GameData.m_InspectItems[i];
        item.slot = i == 0 ? 0 : 9;  // (123, 48) full size, (41, 128) half size
        item.type = 5;
        item.typeId = 1;
    }
    g_GameData.m_InspectItemCount = 2;
    // The mouse rests at (5, 5), outside the window at (300, 100), so no entry is hovered and no
    // tooltip can cover a probed pixel.
    m_harness->Idle(5, 5);
    CCharItemInfoWindow window;
    window.Build(x, y);
    const Picture picture = Frame([&] { window.Draw(); });
    ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth * kHeight));
    struct Probe {
        const char* what;
        int32_t x, y;
        Color want;
    };
    // The full icon covers x 423 to 454 and y 148 to 179, the small one x 341 to 356 and y 228 to
    // 243. The probe at (361, 248) is outside the 16-pixel square but inside a 32-pixel one, so it
    // catches a small cell drawn at full size.
    const Probe probes[] = {
        {"the full icon's first pixel", x + 123, y + 48, kIconOverGrey},
        {"the full icon's last pixel", x + 123 + 31, y + 48 + 31, kIconOverGrey},
        {"just past the full icon", x + 123 + 32, y + 48 + 10, kDarkGrey},
        {"the small icon's last pixel", x + 41 + 15, y + 128 + 15, kIconOverGrey},
        {"where a full icon would reach", x + 41 + 20, y + 128 + 20, kDarkGrey},
        {"just left of the window's corner", x - 1, y + 10, kBlack},
        {"the window's corner", x, y, kDarkGrey},
    };
    // At 0x99, or 0.6, white gives 153 of the expected 179 per channel and the grey the rest; the
    // tolerance of 2 allows for rounding in that blend.
    for (const Probe& p : probes) {
        EXPECT_LE(ChannelDistance(At(picture, p.x, p.y), p.want), 2u)
            << p.what << ": " << std::hex << At(picture, p.x, p.y);
    }
}

// The amount grows to the left from x + 185, 6 pixels a digit: with the test font's 7-pixel
// digits its rightmost lit pixel lies within a few pixels of it.
TEST_F(InspectAndGeneGlTest, TheAmountEndsAtTheFieldsRightEnd) {
    CConvertGeneExpWindow window;
    const int32_t x = window.m_nX, y = window.m_nY;
    // The background is 295 x 245, and its halves rounded down are 147 and 122, so this checks
    // that the constructor centres the dialog.
    ASSERT_EQ(x, kWidth / 2 - 147);
    ASSERT_EQ(y, kHeight / 2 - 122);
    window.OnNotice({51, 12, 1, 2, 3, 0, 0});
    ASSERT_EQ(window.m_bShown, 1);
    m_harness->Frame(x + 100, y + 170, kButtonPressed, kButtonUp);
    window.Update();
    ASSERT_TRUE(window.Editing());
    for (char key : {'3', '0', '0'}) {
        g_Input.m_IMEEdit.OnChar(static_cast<uint8_t>(key));
    }
    Frame([&] { window.Draw(); });
    // This press is inside the dialog but off the amount field, which ends editing and keeps the
    // typed text.
    m_harness->Frame(x + 10, y + 10, kButtonPressed, kButtonUp);
    window.Update();
    ASSERT_FALSE(window.Editing());
    ASSERT_STREQ(window.AmountText(), "300");

    const Picture picture = Frame([&] { window.Draw(); });
    // Stays -1 when nothing in the scanned area differs from the grey by more than 40, and the
    // lower bound below then fails.
    int32_t right = -1;
    for (int32_t py = y + 160; py < y + 182; ++py) {
        for (int32_t px = x + 60; px < x + 240; ++px) {
            if (ChannelDistance(At(picture, px, py), kDarkGrey) > 40) {
                right = std::max(right, px);
            }
        }
    }
    // Three digits at 6 pixels each start at x + 167, so the last begins at x + 179 and its 7
    // pixels end at x + 185. The bounds accept x + 178 to x + 188.
    EXPECT_GT(right, x + 185 - 8);
    EXPECT_LE(right, x + 185 + 3);
    EXPECT_EQ(At(picture, x - 1, y + 5), kBlack) << "just left of the window's corner";
    EXPECT_EQ(At(picture, x, y + 5), kDarkGrey);
}

}  // namespace
}  // namespace render_test
