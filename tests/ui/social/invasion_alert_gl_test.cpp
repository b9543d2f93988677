// The invasion alert drawn by the OpenGL backend and checked by pixel probes: the insignia and
// the icons opaque over a background that only shows, half transparent, while hovered.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "state/game_data.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "tests/ui/framework/ui_sound.h"
#include "ui/social/invasion_alert.h"

namespace render_test {
namespace {

using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::WriteTga;

class InvasionAlertGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/AttackAlert/invasionUI_Background.tga",
                       WriteTga(128, 128, SolidTexels(128, 128, kGreen)));
        writer.AddFile("interface/AttackAlert/invasionUI_Insignia.tga",
                       WriteTga(128, 64, SolidTexels(128, 64, kRed)));
        writer.AddFile("interface/AttackAlert/invasionUI_Icon.tga",
                       WriteTga(128, 32, SolidTexels(128, 32, kBlue)));
        writer.AddFile("interface/Common/button/close3.tga",
                       WriteTga(16, 64, SolidTexels(16, 64, kBlue)));
    }
    void SetUp() override {
        UiGlTest::SetUp();
        sound_.Install({});
        g_GameData.m_ObeliskWarState = 2;
    }
    void TearDown() override {
        g_GameData.RestoreDefaults();
        sound_.Remove();
        UiGlTest::TearDown();
    }
    Picture Hovered(CAttackAlert& alert, int32_t x, int32_t y) {
        ui_test::MouseFrame(x, y, kButtonUp, kButtonUp);
        alert.Update();
        return Frame([&] { alert.Draw(); }, kClear);
    }

    ui_test::UiSound sound_;
};

TEST_F(InvasionAlertGlTest, TheInsigniaAndIconsStandOnATransparentBackgroundAwayFromTheMouse) {
    CAttackAlert alert;
    const int32_t x = alert.m_nX, y = alert.m_nY;
    const Picture away = Hovered(alert, 10, 10);
    EXPECT_EQ(At(away, x + 2, y + 2), kClear);
    EXPECT_EQ(At(away, x + 40, y + 20), kRed);    // the insignia's left half
    EXPECT_EQ(At(away, x + 100, y + 20), kRed);   // and its right half
    EXPECT_EQ(At(away, x + 40, y + 80), kBlue);   // icon 0 below the insignia
    EXPECT_EQ(At(away, x + 90, y + 80), kBlue);   // icon 2
    EXPECT_EQ(At(away, x + 70, y + 80), kClear);  // between the icons
    EXPECT_EQ(At(away, x + 110, y + 6), kClear);  // no close button

    const Picture over = Hovered(alert, x + 60, y + 40);
    const Color half = At(over, x + 2, y + 2);
    EXPECT_NEAR(static_cast<int>((half >> 8) & 0xFF), (0xFF + 0x30) / 2, 3) << std::hex << half;
    EXPECT_NEAR(static_cast<int>(half & 0xFF), 0x40 / 2, 3) << std::hex << half;
    EXPECT_EQ(At(over, x + 40, y + 20), kRed);
    EXPECT_EQ(At(over, x + 115, y + 10), kBlue);  // the close button
}

}  // namespace
}  // namespace render_test
