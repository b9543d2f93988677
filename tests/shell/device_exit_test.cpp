// The program's exit path hands the desktop its gamma ramp back and releases the device through
// the shell's real service, over the recording device and a display that keeps its ramp.

#include <gtest/gtest.h>

#include "shell/shell_services.h"
#include "tests/app/render/render_fixture.h"

namespace render_test {
namespace {

class DeviceExitServiceTest : public RenderDeviceTest {
protected:
    void TearDown() override {
        ResetShellServices();
        RenderDeviceTest::TearDown();
    }
};

TEST_F(DeviceExitServiceTest, ExitGivesTheDesktopItsRampBackAndReleasesTheDevice) {
    plat::GammaRamp desktop = plat::IdentityGammaRamp();
    desktop.red[7] = 0x1234;  // a desktop ramp the game's never equals
    display_.ramp = desktop;
    g_Settings.VIDEO.GAMMA = 4;
    CreateDevice();
    ASSERT_EQ(Rd().m_bDesktopRampSaved, 1);
    ASSERT_NE(display_.rampsSet.back(), desktop) << "the game's ramp is on the desktop";

    InstallDefaultShellServices();
    ASSERT_TRUE(GetShellServices().shutdownDevice);
    GetShellServices().shutdownDevice();
    EXPECT_EQ(display_.rampsSet.back(), desktop);
    EXPECT_EQ(Rd().GetDevice(), nullptr);
    EXPECT_EQ(client_.calls.back().second, "DestroyShaderSet");
}

TEST_F(DeviceExitServiceTest, FullScreenExitLeavesTheDesktopRampAlone) {
    g_Settings.VIDEO.FULLSCREEN = 1;
    CreateDevice();
    const size_t ramps = display_.rampsSet.size();
    InstallDefaultShellServices();
    GetShellServices().shutdownDevice();
    EXPECT_EQ(display_.rampsSet.size(), ramps);
    EXPECT_EQ(Rd().GetDevice(), nullptr);
}

}  // namespace
}  // namespace render_test
