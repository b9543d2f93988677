/*
 * Checks what drawing a dungeon mesh sends to the device: draw order, culling, texture binds,
 * sampler and stage states, and the effect calls of the shader walk. SetUp only describes the mesh
 * in spec_; a test may change that description, then calls Load, draws, and reads the recorded
 * events back. Changes to spec_ after Load have no effect on mesh_. Where states matter,
 * SetRenderStates comes before the walk and RestoreSamplers after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/math/matrix.h"
#include "scene/render/render_context.h"
#include "tests/scene/dungeon/dungeon_fixture.h"
#include "tests/support/recording_effect.h"

namespace scene_test {
namespace {

using plat::math::Vec3;
using velmor::test::DungeonChunkSpec;
using velmor::test::DungeonNodeSpec;
using velmor::test::DungeonSpec;
using velmor::test::FloorChunk;
using velmor::test::RecordingEffect;
using velmor::test::ScopedEffectCompiler;

// Matches whole lines only, so a search for "MaxAnisotropy=8" without its stage prefix would count
// nothing.
size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// Root [0, 100] with one batch (texture 0, floor at y 5) and child 0 in [0, 10] (texture 1,
// floor at y 7); two textures and two lightmaps.
class DungeonRenderTest : public DungeonTest {
protected:
    void SetUp() override {
        DungeonTest::SetUp();
        spec_.textures = {"a.dds", "b.dds"};
        spec_.lightmapCount = 2;
        spec_.root = DungeonNodeSpec{};
        spec_.root->region = spec_.root->geometry = {0, 0, 0, 100, 100, 100};
        DungeonChunkSpec floor = FloorChunk(0, 0, 10, 10, 5);
        floor.lightmap = 1;
        spec_.root->batches.push_back({0, {floor}, {}});
        DungeonChunkSpec childFloor = FloorChunk(0, 0, 10, 10, 7);
        childFloor.lightmap = 0;
        spec_.root->children[0] = NodeAt({0, 0, 0, 10, 10, 10}, {{1, {childFloor}, {}}});
    }

    // The events are cleared last, so a test sees only what its own calls record, not the work of
    // loading.
    void Load() {
        MountDungeon("d.dun", spec_,
                     {{"entity/texture/a.dds", SolidDds(4, 0xFFFF0000)},
                      {"entity/texture/b.dds", SolidDds(4, 0xFF00FF00)},
                      {"world/dungeon/d./d._L0.dds", SolidDds(4, 0xFF808080)},
                      {"world/dungeon/d./d._L1.dds", SolidDds(4, 0xFF404040)}});
        ASSERT_TRUE(mesh_.Load("d.dun"));
        device_->BeginScene();
        device_->ClearEvents();
    }

    // Reads the loaded mesh's textures, so it can be used only after Load.
    std::string Tex(int index) const {
        return "texture 0 " + plat::gfx::Label(mesh_.textures[index]->m_pTexture.Get());
    }
    std::string Lightmap(int index) const {
        return "texture 1 " + plat::gfx::Label(mesh_.lightmaps[index]->m_pTexture.Get());
    }

    std::array<plat::math::Plane, 6> everything_ = BoxPlanes(-500, -500, -500, 500, 500, 500);
    DungeonSpec spec_;
};

TEST_F(DungeonRenderTest, ChildrenAreDrawnBeforeTheNodesOwnBatchesWithLightmapsOnStageOne) {
    Load();
    mesh_.Render(everything_);
    const std::vector<RecordedDraw> draws = device_->Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].Position(0).y, 7.0f);
    EXPECT_EQ(draws[1].Position(0).y, 5.0f);
    EXPECT_EQ(draws[0].fvf, kDungeonVertexFvf);
    EXPECT_EQ(draws[0].stride, 44u);
    const std::vector<std::string> lines = device_->Lines(EventKind::Texture);
    // The child's floor uses texture 1 and lightmap 0, the root's texture 0 and lightmap 1, so the
    // bind order also proves that the child came first.
    EXPECT_EQ(lines, (std::vector<std::string>{Tex(1), Lightmap(0), Tex(0), Lightmap(1)}));
    // Two floors of two triangles and four vertices each.
    EXPECT_EQ(mesh_.drawnTriangles, 4);
    EXPECT_EQ(mesh_.drawnVertices, 8);
}

TEST_F(DungeonRenderTest, ARegionOutsideTheFrustumHidesItsWholeSubtree) {
    // The root's region lies outside; its child's would be inside.
    spec_.root->region = {300, 300, 300, 400, 400, 400};
    Load();
    mesh_.Render(BoxPlanes(-50, -50, -50, 50, 50, 50));
    EXPECT_TRUE(device_->Draws().empty());
    EXPECT_EQ(mesh_.drawnTriangles, 0);
}

TEST_F(DungeonRenderTest, AGeometryBoxOutsideSkipsOnlyTheNodesOwnBatches) {
    // The root's region stays at [0, 100], so the walk still enters the node and reaches the
    // child; only the floor at y 5 drops out.
    spec_.root->geometry = {300, 300, 300, 400, 400, 400};
    Load();
    mesh_.Render(BoxPlanes(-50, -50, -50, 150, 150, 150));
    const std::vector<RecordedDraw> draws = device_->Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Position(0).y, 7.0f);
}

TEST_F(DungeonRenderTest, ARepeatedTextureBindsOnceAndAMissingOneIsClearedForEveryBatch) {
    const DungeonChunkSpec floor = FloorChunk(0, 0, 10, 10, 5);
    spec_.root->children[0].reset();
    // With two textures loaded, index 5 lies past the end and -1 before the start; both count as
    // missing, and their floors are still drawn.
    spec_.root->batches = {{1, {floor}, {}}, {1, {floor}, {}}, {5, {floor}, {}}, {-1, {floor}, {}}};
    Load();
    mesh_.Render(everything_);
    const std::vector<std::string> lines = device_->Lines(EventKind::Texture);
    EXPECT_EQ(Count(lines, Tex(1)), 1u);
    // Unlike a repeated texture, a repeated clear is not skipped: the batches with 5 and -1 each
    // record one.
    EXPECT_EQ(Count(lines, "texture 0 none"), 2u);
    // Every chunk names lightmap 0: bound once.
    EXPECT_EQ(Count(lines, Lightmap(0)), 1u);
    EXPECT_EQ(device_->Draws().size(), 4u);
}

TEST_F(DungeonRenderTest, LodBiasAndAnisotropyAreSetForTheWalkAndResetAfterIt) {
    Load();
    // Must be set before SetRenderStates, so that the limit of 8 is there when the anisotropy is
    // chosen.
    device_->MutableCaps().maxAnisotropy = 8;
    mesh_.SetRenderStates();
    mesh_.Render(everything_);
    mesh_.RestoreSamplers();
    const std::vector<std::string> lines = device_->Lines(EventKind::SamplerState);
    for (const char* stage : {"samp0", "samp1", "samp2"}) {
        const std::string s = stage;
        EXPECT_EQ(Count(lines, s + " MipMapLodBias=-1"), 1u) << s;
        EXPECT_EQ(Count(lines, s + " MaxAnisotropy=8"), 1u) << s;
        EXPECT_EQ(Count(lines, s + " MinFilter=Anisotropic"), 1u) << s;
        // Anisotropic filtering is requested for minification and must not reach the mip filter.
        EXPECT_EQ(Count(lines, s + " MipFilter=Anisotropic"), 0u) << s;
    }
    // These are raw state values: 0 is also the bit pattern of a float bias of 0.0, and an
    // anisotropy of 1 means none.
    for (uint32_t stage = 0; stage < 3; ++stage) {
        EXPECT_EQ(device_->GetSamplerState(stage, SamplerState::MipMapLodBias), 0u);
        EXPECT_EQ(device_->GetSamplerState(stage, SamplerState::MaxAnisotropy), 1u);
    }
    EXPECT_EQ(device_->GetSamplerState(1, SamplerState::AddressU),
              static_cast<uint32_t>(Address::Wrap));
    EXPECT_EQ(device_->GetSamplerState(0, SamplerState::MipFilter),
              static_cast<uint32_t>(Filter::Point));
}

TEST_F(DungeonRenderTest, RenderStatesClampTheLightmapStageOnlyWithLightmapsOn) {
    Load();
    mesh_.SetRenderStates();
    EXPECT_EQ(device_->GetSamplerState(1, SamplerState::AddressU),
              static_cast<uint32_t>(Address::Clamp));
    EXPECT_EQ(device_->GetTextureStageState(1, StageState::ColorOp),
              static_cast<uint32_t>(TextureOp::Modulate));
    EXPECT_EQ(device_->GetRenderState(RenderState::AlphaRef), 8u);
    // Puts stage 1 back to Wrap, so that a Clamp left over from the first half cannot be mistaken
    // for one set by the second SetRenderStates.
    mesh_.RestoreSamplers();
    mesh_.lightmapsOn = 0;
    device_->ClearEvents();
    mesh_.SetRenderStates();
    EXPECT_EQ(device_->GetSamplerState(1, SamplerState::AddressU),
              static_cast<uint32_t>(Address::Wrap));
    EXPECT_EQ(device_->GetTextureStageState(1, StageState::ColorOp),
              static_cast<uint32_t>(TextureOp::Disable));
    // The chunks still name their lightmaps, but with lightmapsOn at 0 the walk must bind nothing
    // on stage 1.
    mesh_.Render(everything_);
    EXPECT_TRUE(LinesStarting("texture 1").empty());
}

TEST_F(DungeonRenderTest, TheShaderWalkRunsTheTechniqueOncePerChunk) {
    // Has to exist before LoadEffect, since the effect that records the calls is the one it hands
    // out through Last.
    ScopedEffectCompiler compiler;
    SObjectShaderMgr& shader = SRenderContext::Get()->objectShader;
    ASSERT_TRUE(shader.LoadEffect("dungeon"));
    shader.m_strTechnique = "RenderSceneDungeon";
    Load();
    RecordingEffect* fx = compiler.Last();
    fx->calls.clear();
    mesh_.RenderShader(everything_);
    std::vector<std::string> calls;
    // Parameter sets other than the two textures are left out, so matrices or further constants do
    // not disturb the checks.
    for (const std::string& call : fx->calls) {
        if (call == "commit" || call == "begin" || call == "endpass" || call == "end" ||
            call.rfind("set g_MeshTexture", 0) == 0 ||
            call.rfind("set g_LightmapTexture", 0) == 0) {
            calls.push_back(call);
        }
    }
    // Two chunks: each binds, begins, draws and ends on its own.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin"), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "endpass"), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "end"), 2);
    // The effect keeps the last value set, and the root's own batch is drawn last, so its texture
    // 0 and lightmap 1 remain.
    EXPECT_EQ(fx->textures["g_MeshTexture"], mesh_.textures[0]->m_pTexture.Get());
    EXPECT_EQ(fx->textures["g_LightmapTexture"], mesh_.lightmaps[1]->m_pTexture.Get());
    EXPECT_EQ(device_->Draws().size(), 2u);
    // The shader belongs to the shared render context and outlives this test. Its effect is
    // released while the compiler is still in scope, and the technique is changed so that later
    // tests do not inherit the dungeon one.
    shader.ReleaseEffect();
    shader.m_strTechnique = "RenderSceneBasic";
}

TEST_F(DungeonRenderTest, APlacedWalkTestsTransformedCorners) {
    Load();
    // Moved by 1000 on x, the mesh lies inside only a frustum around its placement.
    const plat::math::Matrix world = plat::math::MatrixTranslation(1000, 0, 0);
    // The root's region [0, 100] lands at [1000, 1100] on x, inside 950 to 1150.
    const auto around = BoxPlanes(950, -50, -50, 1150, 150, 150);
    // The node walk is called directly here, so the test resets the draw state itself before each
    // walk.
    mesh_.ResetDrawState();
    mesh_.RenderNodeTransformed(mesh_.root, 2, around, world);
    EXPECT_EQ(device_->Draws().size(), 2u);
    device_->ClearEvents();
    mesh_.ResetDrawState();
    // This frustum holds the untransformed box, so anything drawn would mean that the corners were
    // tested in model space.
    mesh_.RenderNodeTransformed(mesh_.root, 2, BoxPlanes(-50, -50, -50, 150, 150, 150), world);
    EXPECT_TRUE(device_->Draws().empty());
}

}  // namespace
}  // namespace scene_test
