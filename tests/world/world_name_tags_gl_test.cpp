// A monster's name tag through OpenGL (SDL's offscreen driver on Mesa): the hit-point bar of a
// monster at half its hit points over a field of one colour, read back and probed.

#include <gtest/gtest.h>

#include "app/render/render_device.h"
#include "app/settings/view_range.h"
#include "asset/asset_hooks.h"
#include "scene/core/scene_texture.h"
#include "scene/render/camera.h"
#include "scene/render/render_context.h"
#include "scene/terrain/roam_scene.h"
#include "scene/terrain/terrain_draw.h"
#include "state/game_data.h"
#include "tests/model/model_fixture.h"
#include "tests/support/picture_compare.h"
#include "tests/support/world_builder.h"
#include "tools/writers/image_writer.h"
#include "world/world_frame.h"

namespace world_test {
namespace {

using namespace plat::gfx;
using plat::math::Vec3;
using velmor::test::Picture;
using velmor::test::ProbeMatches;
using velmor::test::WorldBuilder;

constexpr uint32_t kSize = 256;
constexpr Color kClear = 0xFF3060A0;
constexpr Color kGroundColour = 0xFF20C040;
constexpr Color kBackground = 0xFF303030;
constexpr Color kBar = 0xFFE02020;

class NameTagsGlTest : public model_test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        CreateGlDevice(kSize);
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        SRenderContext::Get()->SetDevice(CRenderDevice::Get().GetDevice());
        ASSERT_TRUE(InitTerrainPools());
        FreeTerrainBatches();
        ASSERT_TRUE(AllocTerrainBatches());
        SetTerrainCamera(&g_Camera);
        GetAssetHooks().sceneAssetContainer = &SetSceneAssetContainer;
        for (const auto& [path, bytes] : WorldBuilder::FieldFiles()) {
            AddFile(path, bytes);
        }
        // The hit-point bar's two images, each of one colour.
        AddFile("interface/Statusminibar/monster_hpbar_bg.tga",
                velmor::test::WriteTga(128, 8, velmor::test::SolidTexels(128, 8, kBackground)));
        AddFile("interface/Statusminibar/monster_hpbar.tga",
                velmor::test::WriteTga(128, 8, velmor::test::SolidTexels(128, 8, kBar)));
        Mount();
        WorldBuilder build(world_);
        ASSERT_TRUE(build.ScreenQuad());
        ASSERT_TRUE(
            build.Field(WorldBuilder::Steps([](int32_t, int32_t) { return uint16_t{10000}; })));
        // One green layer over the whole field, under a light grey lightmap.
        const Picture grey(4 * 4, 0xFF808080u);
        g_TerrainDraw.layers.reset(new STerrainLayer[1]);
        g_TerrainDraw.layerCapacity = g_TerrainDraw.layerCount = 1;
        STerrainLayer& layer = g_TerrainDraw.layers[0];
        ASSERT_TRUE(layer.list.Allocate());
        layer.detail.m_pTexture =
            velmor::test::MakeTexture(*device_, 4, 4, Picture(4 * 4, kGroundColour));
        layer.scale = 0.25f;
        STerrainBlock& block = world_.terrain.Block(0);
        block.alphaMaps[0].m_pTexture = velmor::test::MakeTexture(*device_, 4, 4, grey);
        block.lightmap.m_pTexture =
            velmor::test::MakeTexture(*device_, 4, 4, Picture(4 * 4, 0xFFFFFFFFu));
        world_.terrain.LinkAll();
        SetViewRange(2);
        ResetWorldFrameState();
        ResetEntityCullState();
        world_.quadTrees[0].Configure(WorldBuilder::kFieldSize);
        // The camera at 10 above the ground, looking ahead and a little down.
        CRenderDevice& rd = CRenderDevice::Get();
        rd.SetView({512.0f, 10.0f, 400.0f}, {512.0f, 5.0f, 460.0f}, {0.0f, 1.0f, 0.0f});
        g_Camera.SetProjection(0.785398163f, 1.0f, 0.1f, 1000.0f);
        PlaceCamera({512.0f, 10.0f, 400.0f}, {512.0f, 5.0f, 460.0f});
    }
    void TearDown() override {
        world_.ClearWorld(true);
        g_GameData.m_TargetKind = 0;
        world_.terrain.Unload();
        FreeTerrainBatches();
        FreeTerrainNodePool();
        ResetEntityCullState();
        ResetWorldFrameState();
        g_Camera.SetDefaults();
        SRenderContext* context = SRenderContext::Get();
        context->Destroy();
        context->SetDevice(nullptr);
        context->device = nullptr;
        ResetAssetHooks();
        ModelTest::TearDown();
    }

    void PlaceCamera(Vec3 eye, Vec3 lookAt) {
        g_Camera.m_vEye = eye;
        g_Camera.m_vLookAt = lookAt;
        g_Camera.m_vUp = {0.0f, 1.0f, 0.0f};
        g_Camera.ApplyView();
        CRenderDevice::Get().SetView(eye, lookAt, {0.0f, 1.0f, 0.0f});
    }

    Picture Draw() {
        IDevice& d = *device_;
        EXPECT_EQ(d.BeginScene(), Result::Ok);
        d.Clear({}, clear::Target | clear::ZBuffer, kClear, 1.0f, 0);
        world_.Render();
        EXPECT_EQ(d.EndScene(), Result::Ok);
        return velmor::test::ReadSurface(d, *d.GetBackBuffer(0, 0));
    }

    CWorldMgr world_;
};

TEST_F(NameTagsGlTest, AMonsterAtHalfItsHitPointsShowsHalfABarOverItsBackground) {
    if (IsSkipped()) {
        return;
    }
    world_.sky->m_fBrightness = 1.0f;
    auto own = std::make_unique<CCharacter>();
    own->objectId = 1;
    own->position[0] = 512.0f;
    own->position[2] = 405.0f;
    own->targetId = 77;
    world_.myCharacter = world_.AddCharacter(std::move(own));
    world_.myCharacter->visible = 1;
    g_GameData.m_TargetKind = 0;
    // A monster without a model or a name: only its bar is drawn.
    auto wolf = std::make_unique<CMonster>();
    wolf->objectId = 77;
    wolf->position = {500.0f, 0.0f, 440.0f};
    wolf->height = 2.0f;
    wolf->hp = 500;
    wolf->maxHp = 1000;
    wolf->inView = 1;
    CMonster* placed = world_.AddMonster(std::move(wolf));
    ASSERT_NE(placed, nullptr);

    const Picture picture = Draw();
    ASSERT_EQ(picture.size(), kSize * kSize);
    const Vec3 screen = CRenderDevice::Get().ProjectToScreen(
        world_.PullTowardCamera(placed->position + Vec3{0.0f, 2.0f, 0.0f}, 2.0f));
    const int left = static_cast<int>(screen.x) - placed->nameTagHalfWidth;
    const int barRow = static_cast<int>(screen.y) + 19;
    ASSERT_GE(left, 0);
    ASSERT_LT(left + 80, static_cast<int>(kSize));
    ASSERT_LT(barRow, static_cast<int>(kSize));
    const auto x = [&](int offset) { return static_cast<uint32_t>(left + offset); };
    const auto y = static_cast<uint32_t>(barRow);
    EXPECT_TRUE(ProbeMatches(picture, kSize, {"the bar, 20 px in", x(20), y, kBar}, 3));
    EXPECT_TRUE(
        ProbeMatches(picture, kSize, {"the background, 70 px in", x(70), y, kBackground}, 3));
    // Above the tag the field's ground or the sky shows, not the bar.
    EXPECT_FALSE(ProbeMatches(picture, kSize, {"above the bar", x(20), y - 12, kBar}, 3));
}

}  // namespace
}  // namespace world_test
