#pragma once
// A flat builder field of one ground colour drawn through OpenGL (SDL's offscreen driver on
// Mesa): the device, the terrain pools, the field's files and one ground layer under a light grey
// alpha map and a white lightmap. The camera stands 10 above the ground looking ahead and a
// little down, unless a test places it elsewhere.

#include <gtest/gtest.h>

#include <functional>

#include "app/render/render_device.h"
#include "app/settings/view_range.h"
#include "asset/asset_hooks.h"
#include "scene/core/scene_texture.h"
#include "scene/entity/entity_quadtree.h"
#include "scene/render/camera.h"
#include "scene/render/render_context.h"
#include "scene/terrain/roam_scene.h"
#include "scene/terrain/terrain_draw.h"
#include "tests/model/model_fixture.h"
#include "tests/support/picture_compare.h"
#include "tests/support/world_builder.h"
#include "world/world_frame.h"
#include "world/world_mgr.h"

namespace world_test {

class GlFieldTest : public model_test::ModelTest {
protected:
    // The sky's clear colour and the field's ground colour.
    static constexpr plat::gfx::Color kClear = 0xFF3060A0;
    static constexpr plat::gfx::Color kGroundColour = 0xFF20C040;
    static constexpr plat::math::Vec3 kEye{512.0f, 10.0f, 400.0f};
    static constexpr plat::math::Vec3 kLookAt{512.0f, 5.0f, 460.0f};

    // Call from SetUp; then return when IsSkipped() or HasFatalFailure(). `addFiles` adds a
    // test's own files before the archive is mounted.
    void SetUpGlField(CWorldMgr& world, uint32_t size, plat::gfx::Color ground,
                      const std::function<void()>& addFiles = {}) {
        using velmor::test::MakeTexture;
        using velmor::test::Picture;
        using velmor::test::WorldBuilder;
        ModelTest::SetUp();
        CreateGlDevice(size);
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
        if (addFiles) {
            addFiles();
        }
        Mount();
        WorldBuilder build(world);
        ASSERT_TRUE(build.ScreenQuad());
        ASSERT_TRUE(
            build.Field(WorldBuilder::Steps([](int32_t, int32_t) { return uint16_t{10000}; })));
        g_TerrainDraw.layers.reset(new STerrainLayer[1]);
        g_TerrainDraw.layerCapacity = g_TerrainDraw.layerCount = 1;
        STerrainLayer& layer = g_TerrainDraw.layers[0];
        ASSERT_TRUE(layer.list.Allocate());
        layer.detail.m_pTexture = MakeTexture(*device_, 4, 4, Picture(4 * 4, ground));
        layer.scale = 0.25f;
        STerrainBlock& block = world.terrain.Block(0);
        block.alphaMaps[0].m_pTexture = MakeTexture(*device_, 4, 4, Picture(4 * 4, 0xFF808080u));
        block.lightmap.m_pTexture = MakeTexture(*device_, 4, 4, Picture(4 * 4, 0xFFFFFFFFu));
        world.terrain.LinkAll();
        SetViewRange(2);
        ResetWorldFrameState();
        ResetEntityCullState();
        world.quadTrees[0].Configure(WorldBuilder::kFieldSize);
        g_Camera.SetProjection(0.785398163f, 1.0f, 0.1f, 1000.0f);
        PlaceCamera(kEye, kLookAt);
    }

    // Call from TearDown.
    void TearDownGlField(CWorldMgr& world) {
        world.quadTrees[0].Clear();
        world.ClearWorld(true);
        world.terrain.Unload();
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

    // The game camera as well, at rest there: the in-game frame draws with its eye.
    static void PlaceCamera(plat::math::Vec3 eye, plat::math::Vec3 lookAt) {
        SCameraFollow& game = g_WorldMgr.camera;
        game.m_vEye = game.m_vTargetEye = eye;
        game.m_vLookAt = game.m_vTargetLookAt = lookAt;
        g_Camera.m_vEye = eye;
        g_Camera.m_vLookAt = lookAt;
        g_Camera.m_vUp = {0.0f, 1.0f, 0.0f};
        g_Camera.ApplyView();
        CRenderDevice::Get().SetView(eye, lookAt, {0.0f, 1.0f, 0.0f});
    }

    // One image of the world over the clear colour, read back.
    velmor::test::Picture Draw(CWorldMgr& world, plat::gfx::Color clearColour) {
        using namespace plat::gfx;
        IDevice& d = *device_;
        EXPECT_EQ(d.BeginScene(), Result::Ok);
        d.Clear({}, clear::Target | clear::ZBuffer, clearColour, 1.0f, 0);
        world.Render();
        EXPECT_EQ(d.EndScene(), Result::Ok);
        return velmor::test::ReadSurface(d, *d.GetBackBuffer(0, 0));
    }
};

}  // namespace world_test
