/*
 * Compares the device commands issued for a terrain frame with the expected states, textures and
 * draws, in order. LoadLayers builds a flat world whose layers lie in strips and sets the camera,
 * Frame renders once and returns the commands recorded meanwhile, and ExpectInOrder and Count
 * search them. Tests that want vertices ask the device for the draws afterwards, starting as many
 * commands back as Frame returned, so nothing may be recorded in between. UseStages has to come
 * before LoadLayers, because it reopens the device.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/scene/terrain/terrain_world_fixture.h"

namespace scene_test {
namespace {

using velmor::test::TerrainSection;

class TerrainDrawState : public TerrainWorldTest {
protected:
    // World 12 with `layers` textured layers: kind 0 everywhere, kind k (k >= 1) on the
    // columns 16k .. 16k + 15 of block 0's rows 0 .. 200.
    void LoadLayers(int layers) {
        TerrainSection s = velmor::test::FlatTerrainSection(2048, 10100, 0);
        std::vector<std::string> details;
        for (int k = 0; k < layers; ++k) {
            const std::string name = "layer" + std::to_string(k);
            s.layers.push_back({name + ".tga", 8.0f, "step"});
            details.push_back(name + ".dds");
            // Layer 0 gets no strip, as the ground starts out as kind 0. Each other layer takes 16
            // columns, the width of a patch, in rows 0 to 199: k = 2 fills columns 32 to 47.
            for (int32_t z = 0; k > 0 && z < 200; ++z) {
                for (int32_t x = 16 * k; x < 16 * k + 16; ++x) {
                    s.kinds[static_cast<size_t>(z) * s.gridWidth + x] = static_cast<uint8_t>(k);
                }
            }
        }
        Mount(details);
        ASSERT_TRUE(LoadSection(s));
        // Inside block 0 looking along its first rows; the camera reaches 300 units.
        PlaceCamera({20, 30, 40}, {200, 0, 100}, 300);
    }

    std::vector<std::string> Frame(bool post = false) {
        const size_t mark = device_->Mark();
        const Result begun = device_->BeginScene();
        EXPECT_EQ(begun, Result::Ok);
        if (post) {
            Chunk().RenderPost();
        } else {
            Chunk().Render();
        }
        device_->EndScene();
        return device_->Lines(mark);
    }

    // Each expected line appears, in this order.
    static void ExpectInOrder(const std::vector<std::string>& lines,
                              const std::vector<std::string>& expected) {
        auto at = lines.begin();
        for (const std::string& e : expected) {
            // The search goes on from the last match, so other lines may lie between, and a line
            // expected twice must appear twice.
            at = std::find(at, lines.end(), e);
            ASSERT_NE(at, lines.end()) << "missing or out of order: " << e;
            ++at;
        }
    }

    static std::string Tex(const STexture& t) { return Label(t.m_pTexture.Get()); }

    static size_t Count(const std::vector<std::string>& lines, const std::string& prefix) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
};

TEST_F(TerrainDrawState, ThreeStagesDrawEachLayerOverTheFirstOpaqueOne) {
    LoadLayers(2);
    const std::vector<std::string> lines = Frame();
    const STerrainBlock& b = Chunk().Block(0);
    // Only the visible block is drawn.
    EXPECT_EQ(Count(lines, "transform World"), 1u);
    ExpectInOrder(lines, {
                             "transform World [2,0,0,0|0,0.02,0,0|0,0,2,0|0,-200,0,1]",
                             "tss0 TexCoordIndex=0",
                             "tss1 TexCoordIndex=1",
                             "tss2 TexCoordIndex=2",
                             "samp0 AddressU=Clamp",
                             "samp2 AddressV=Clamp",
                             "rs AlphaRef=8",
                             "tss0 ColorOp=SelectArg1",
                             "tss1 ColorOp=AddSigned",
                             "texture 2 " + Tex(b.lightmap),
                             "tss2 ColorOp=Modulate",
                             // The first layer is opaque.
                             "rs AlphaBlendEnable=false",
                             "rs AlphaTestEnable=false",
                             "texture 0 " + Tex(b.alphaMaps[0]),
                             "texture 1 " + Tex(g_TerrainDraw.layers[0].detail),
                         });
    // This search starts again at the top of the frame. The second layer is blended over the
    // first, and the closing lines are the states left behind after the last layer.
    ExpectInOrder(lines,
                  {"texture 1 " + Tex(g_TerrainDraw.layers[0].detail), "rs AlphaBlendEnable=true",
                   "rs AlphaTestEnable=true", "texture 0 " + Tex(b.alphaMaps[1]),
                   "texture 1 " + Tex(g_TerrainDraw.layers[1].detail), "texture 2 none",
                   "rs AlphaRef=80", "samp0 AddressU=Wrap", "samp2 AddressV=Wrap"});
    const std::vector<RecordedDraw> draws = device_->Draws(device_->Mark() - lines.size());
    ASSERT_EQ(draws.size(), 2u);
    for (const RecordedDraw& d : draws) {
        // Three floats of position and three pairs of texture coordinates: 12 + 3 * 8 = 36 bytes.
        EXPECT_EQ(d.stride, 36u);
        EXPECT_GT(d.primCount, 0u);
    }
    // Grid coordinates in, texture steps of 1/512 and the layer's scale out.
    const plat::math::Vec4 p = draws[0].Position(0);
    EXPECT_FLOAT_EQ(draws[0].TexCoord(0, 0).x, p.x / 512);
    // A cell is 2 units wide and the layer's scale is 8, so one cell advances the detail texture
    // by 2 / 8 = 0.25.
    EXPECT_FLOAT_EQ(draws[0].TexCoord(0, 1).x, p.x * 0.25f);
    EXPECT_FLOAT_EQ(draws[0].TexCoord(0, 2).y, p.z / 512);
}

TEST_F(TerrainDrawState, TwoStagesMultiplyTheLightmapInASecondPass) {
    UseStages(2);
    LoadLayers(2);
    const std::vector<std::string> lines = Frame();
    const STerrainBlock& b = Chunk().Block(0);
    // Zero with SrcColor multiplies what is already drawn by the lightmap: 0.8 under a texel of
    // 0.5 becomes 0.4.
    ExpectInOrder(lines,
                  {"tss0 TexCoordIndex=0", "tss1 TexCoordIndex=1", "rs AlphaRef=8",
                   "tss1 ColorOp=AddSigned", "texture 1 " + Tex(g_TerrainDraw.layers[1].detail),
                   "tss1 ColorOp=Disable", "rs SrcBlend=Zero", "rs DestBlend=SrcColor",
                   "texture 0 " + Tex(b.lightmap), "rs AlphaRef=80", "samp0 AddressU=Wrap"});
    const std::vector<RecordedDraw> draws = device_->Draws(device_->Mark() - lines.size());
    ASSERT_EQ(draws.size(), 3u);
    // The two layer passes carry two coordinate pairs, 12 + 16 = 28 bytes, and the lightmap pass
    // one, 12 + 8 = 20.
    EXPECT_EQ(draws[0].stride, 28u);
    EXPECT_EQ(draws[1].stride, 28u);
    EXPECT_EQ(draws[2].stride, 20u);
    // The lightmap pass covers every leaf once.
    EXPECT_EQ(draws[2].primCount, Leaves(true).size());
}

TEST_F(TerrainDrawState, OnlyTheFirstEightLayersAreDrawn) {
    LoadLayers(9);
    ASSERT_EQ(g_TerrainDraw.layerCount, 9);
    const std::vector<std::string> lines = Frame();
    const std::vector<RecordedDraw> draws = device_->Draws(device_->Mark() - lines.size());
    // Layer 8's strip ends at column 143, world x 286, within the 300 units seen from x 20, so it
    // is the limit and not the view that keeps the count at 8.
    EXPECT_EQ(draws.size(), 8u);
    EXPECT_EQ(Count(lines, "texture 1 " + Tex(g_TerrainDraw.layers[8].detail)), 0u);
    // Kind 8 names no drawn layer and became kind 0.
    EXPECT_EQ(Chunk().Kinds()[16 * 8], 0);
}

TEST_F(TerrainDrawState, FilteredDrawUsesAnisotropyOverLinearMipsAndPutsThemBack) {
    LoadLayers(1);
    device_->MutableCaps().maxAnisotropy = 8;
    const std::vector<std::string> lines = Frame(true);
    ExpectInOrder(lines,
                  {"samp0 MipFilter=Linear", "samp0 MipMapLodBias=-1", "samp0 MaxAnisotropy=8",
                   "samp0 MinFilter=Anisotropic", "samp2 MinFilter=Anisotropic",
                   "samp0 MipFilter=Point", "samp0 MipMapLodBias=0", "samp0 MaxAnisotropy=1"});
    // Anisotropy applies within a mip level only; between levels the filter stays linear.
    EXPECT_EQ(Count(lines, "samp0 MipFilter=Anisotropic"), 0u);
}

TEST_F(TerrainDrawState, NothingIsDrawnWhenNoBlockIsInView) {
    LoadLayers(1);
    PlaceCamera({1024, 3000, 1024}, {1030, 6000, 1024});
    const std::vector<std::string> lines = Frame();
    // The transform goes with a drawn block, so a frame with no block in view has neither
    // transform nor draw.
    EXPECT_EQ(Count(lines, "transform World"), 0u);
    EXPECT_EQ(Count(lines, "draw"), 0u);
}

}  // namespace
}  // namespace scene_test
