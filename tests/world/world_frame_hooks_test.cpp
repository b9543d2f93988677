// What the program's hooks give the world's render: the reflective water's pass and sky light,
// and the creation screen's background.
#include <gtest/gtest.h>

#include "app/settings/settings.h"
#include "shell/program_hooks.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "scene/render/camera.h"
#include "scene/scene_engine_hooks.h"
#include "tests/world/world_fixture.h"
#include "ui/lobby/lobby_wait.h"

namespace world_test {
namespace {

class WorldFrameHooksTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallDefaultShellServices();  // the program's hooks with them
        InstallDefaultSceneHooks();
        ASSERT_TRUE(build_.ScreenQuad());
    }
    void TearDown() override {
        ResetSceneHooks();
        ResetShellServices();
        ResetProgramHooks();
        g_Camera.SetDefaults();
        WorldTest::TearDown();
    }
};

TEST_F(WorldFrameHooksTest, TheWaterAndTheCreationScreenDrawTheWorld) {
    ASSERT_TRUE(
        build_.Field(WorldBuilder::Steps([](int32_t, int32_t) { return uint16_t{10000}; })));
    g_Camera.m_vEye = {10.0f, -1.0f, 10.0f};  // under the sea level: the world tints the screen
    const auto overlays = [this](size_t mark) {
        size_t n = 0;
        for (const plat::gfx::RecordedDraw& d : device_->Draws(mark)) {
            n += d.fvf == kScreenQuadFvf && d.Diffuse(0) == 0xC805020Fu ? 1 : 0;
        }
        return n;
    };
    size_t mark = device_->Mark();
    GetSceneEngineHooks().water.renderWorld();
    EXPECT_EQ(overlays(mark), 1u) << "the reflection's pass is the world's render";
    mark = device_->Mark();
    GetLobbyHooks().renderWorld();
    EXPECT_EQ(overlays(mark), 1u) << "the creation screen's background";

    World().sky->m_fBrightness = 0.25f;
    EXPECT_EQ(GetSceneEngineHooks().water.skyLight(), 0.25f);
    g_Settings.VIDEO.WATER = 1;
    EXPECT_EQ(GetSceneEngineHooks().water.waterQuality(), 1);
}

}  // namespace
}  // namespace world_test
