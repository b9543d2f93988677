// The game's render-device client: the scene's render context, the water renderer and the glow
// follow the device through creation and resets.
#include <gtest/gtest.h>

#include "app/render/glow_effect.h"
#include "app/shell/game_render_client.h"
#include "scene/render/render_context.h"
#include "scene/terrain/water_renderer.h"
#include "tests/app/render/render_fixture.h"

namespace render_test {
namespace {

class GameRenderClientTest : public RenderDeviceTest {
protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        CRenderDevice::SetClient(&GameRenderClient());
    }
    void TearDown() override {
        GameRenderClient().ReleaseWater();
        GameRenderClient().ReleaseGlow();
        SRenderContext::Get()->Destroy();
        SRenderContext::Get()->device = nullptr;
        RenderDeviceTest::TearDown();
    }

    void LoseAndReset() {
        Device()->LoseDevice();
        Device()->AllowReset();
        ASSERT_EQ(Rd().Reset(), 1);
    }
};

TEST_F(GameRenderClientTest, TheSceneContextTakesTheDeviceAndItsTargets) {
    CreateDevice();
    SRenderContext* context = SRenderContext::Get();
    EXPECT_EQ(context->device, Rd().GetDevice());
    EXPECT_TRUE(context->targetTextures[0]);
    LoseAndReset();
    EXPECT_EQ(context->device, Rd().GetDevice());
    EXPECT_TRUE(context->targetTextures[0]);
}

TEST_F(GameRenderClientTest, WaterAndGlowAreMadeAtInitialisationAndGoneAfterShutdown) {
    CreateDevice();
    GameRenderClient().CreateWaterAndGlow();
    ASSERT_NE(GameRenderClient().WaterRenderer(), nullptr);
    EXPECT_FALSE(GameRenderClient().WaterRenderer()->IsReady()) << "made empty";
    ASSERT_NE(g_pGlowEffect, nullptr);

    GameRenderClient().ReleaseWater();
    GameRenderClient().ReleaseGlow();
    EXPECT_EQ(GameRenderClient().WaterRenderer(), nullptr);
    EXPECT_EQ(g_pGlowEffect, nullptr);
}

TEST_F(GameRenderClientTest, AResetRemakesTheWaterRendererWithItsObjectsOnlyWhenWaterIsOn) {
    for (const int water : {0, 1}) {
        SCOPED_TRACE(water);
        g_Settings.VIDEO.WATER = water;
        CreateDevice();
        GameRenderClient().CreateWaterAndGlow();
        LoseAndReset();
        CWaterRenderer* renderer = GameRenderClient().WaterRenderer();
        ASSERT_NE(renderer, nullptr) << "a reset leaves a water renderer";
        EXPECT_EQ(renderer->IsReady(), water == 1);
        EXPECT_EQ(g_Settings.VIDEO.WATER, water);
        EXPECT_EQ(g_pGlowEffect->m_bValid, 1) << "glow targets made again";
        GameRenderClient().ReleaseWater();
        GameRenderClient().ReleaseGlow();
        Rd().ResetForTests();
    }
}

}  // namespace
}  // namespace render_test
