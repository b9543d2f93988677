// The lapisian upgrade and lapis combination windows drawn by the OpenGL backend, checked by
// pixel probes: the success flare brightening the target's icon and the success image beside
// the window, and the red cover over a socket the target lacks.

#include <gtest/gtest.h>

#include <memory>

#include "app/settings/country.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "tests/support/fake_clock.h"
#include "tests/support/game_state_builder.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/framework/window/item_icon.h"
#include "ui/item/gem.h"
#include "ui/item/rapisian.h"
#include "ui/item/success_flare.h"

namespace render_test {
namespace {

using velmor::test::ChannelDistance;
using velmor::test::DdsKind;
using velmor::test::DdsTexelBytes;
using velmor::test::GameStateBuilder;
using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::WriteDds;
using velmor::test::WriteJpeg;
using velmor::test::WriteTga;

class EnchantWindowsGlTest : public UiGlTest {
protected:
    // Items with a grey icon (type 5): an upgradeable one and one with three sockets.
    static constexpr uint8_t kUpgradeable = 1, kThreeSockets = 2;
    static constexpr int32_t kX = 300, kY = 100;

    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/icon/05.dds",
                       WriteDds(DdsKind::A8R8G8B8, 4, 4,
                                {DdsTexelBytes(DdsKind::A8R8G8B8, SolidTexels(4, 4, kDarkGrey))}));
        writer.AddFile("Lensflare/flare0.jpg", WriteJpeg(8, 8, SolidTexels(8, 8, kWhite)));
        writer.AddFile("interface/rapisian/text/" + AppendCountrySuffix("rapisian_success", ".tga"),
                       WriteTga(512, 256, SolidTexels(512, 256, kGreen)));
    }
    void SetUp() override {
        UiGlTest::SetUp();
        g_GameData.RestoreDefaults();
        plat::SetClock(&clock_);
        ASSERT_EQ(LoadIconImages(), 1);
        GameStateBuilder(g_GameData)
            .ItemRows(
                {{{"itemtype", kIconType}, {"itemtypeid", kUpgradeable}, {"icon", 1}, {"luc", 1}},
                 {{"itemtype", kIconType},
                  {"itemtypeid", kThreeSockets},
                  {"icon", 1},
                  {"slot", 3}}})
            .Item(1, 0, kIconType, kUpgradeable)
            .Item(1, 1, kIconType, kThreeSockets);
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

TEST_F(EnchantWindowsGlTest, TheSuccessFlareBrightensTheTargetAndTheSuccessImageShows) {
    CRapisian window;
    window.Build(kX, kY);
    window.m_bShown = 1;
    window.PlaceItem(1, 0);
    ASSERT_TRUE(window.m_Target.Holds(1, 0));
    // The target's icon at the cell (123, 61) + 3; the flare's 100 x 100 square at the cell
    // - 32 has its centre at the cell + 18, inside the icon.
    const int32_t fx = kX + 123 + 18, fy = kY + 61 + 18;
    EXPECT_EQ(At(Frame([&] { window.Draw(); }), fx, fy), kDarkGrey) << "the icon alone";

    clock_.SetMilliseconds(1000);
    StartSuccessFlare();
    g_GameData.m_EnchantResult = {1, 1000 + 2000, 0};
    clock_.SetMilliseconds(1200);
    const Picture picture = Frame([&] { window.Draw(); });
    const Color lit = At(picture, fx, fy);
    // Added on top of the grey: brighter in every channel, not yet white.
    for (int shift : {0, 8, 16}) {
        EXPECT_GT((lit >> shift) & 0xFF, 0x40u + 0x40u) << std::hex << lit;
        EXPECT_LT((lit >> shift) & 0xFF, 0xFFu) << std::hex << lit;
    }
    // The success image, centred across and at 0.7 of the way down, added over the black left
    // of the window.
    const int32_t ix = (kWidth - 512) / 2, iy = static_cast<int32_t>((kHeight - 256) / 2 * 0.7f);
    EXPECT_EQ(At(picture, ix + 10, iy + 10), kGreen);
    EXPECT_EQ(At(picture, ix - 10, iy + 10), kBlack);
}

TEST_F(EnchantWindowsGlTest, ASocketTheTargetLacksIsCoveredInRed) {
    CGem window;
    window.Build(kX, kY);
    window.m_bShown = 1;
    window.PlaceItem(1, 1);
    ASSERT_EQ(window.m_TargetBag, 1);
    const Picture picture = Frame([&] { window.Draw(); });
    // Socket n at (21 + 42 (n - 1), 168).
    const auto socket = [&](int n) {
        return At(picture, kX + 21 + 42 * (n - 1) + 16, kY + 168 + 16);
    };
    EXPECT_EQ(socket(1), kBlack) << "a socket the target has stays uncovered";
    const Color covered = socket(4);
    EXPECT_LE(ChannelDistance(covered, 0xFF5A0000), 3u) << std::hex << covered;
    EXPECT_EQ(socket(6), covered);
    // The target's icon at (126, 64).
    EXPECT_EQ(At(picture, kX + 126 + 16, kY + 64 + 16), kDarkGrey);
}

}  // namespace
}  // namespace render_test
