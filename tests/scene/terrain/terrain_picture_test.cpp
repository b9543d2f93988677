// The terrain drawn through OpenGL (the offscreen video driver): one block, two layers and a
// lightmap, against the picture the layer rules give.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/gl/gl_backend.h"
#include "tests/scene/terrain/terrain_fixture.h"
#include "tests/support/picture_compare.h"

namespace scene_test {
namespace {

using velmor::test::Picture;
using velmor::test::PicturesMatch;

class TerrainPictureTest : public TerrainTest {
protected:
    static constexpr uint32_t kSize = 64;

    void SetUp() override {
        TerrainTest::SetUp();
        FreeTerrainBatches();
        deviceRef_ = nullptr;
        backend_ = Ref<RecordBackend>::Adopt(MakeGlBackend());
        ASSERT_TRUE(backend_) << "no OpenGL 3.3 core context (SDL_VIDEODRIVER=offscreen?)";
        ASSERT_NO_FATAL_FAILURE(CreateDeviceOn(*backend_, kSize, kSize));
        SRenderContext::Get()->SetDevice(device_);
        ASSERT_TRUE(g_bThreeTextures);
        ASSERT_TRUE(AllocTerrainBatches());
    }

    // A texture of one colour, or of one colour left of column `split` and another from it.
    Ref<ITexture> Texture(uint32_t width, uint32_t height, Color left, Color right,
                          uint32_t split) {
        Picture texels(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < texels.size(); ++i) {
            texels[i] = i % width < split ? left : right;
        }
        return velmor::test::MakeTexture(*device_, width, height, texels);
    }

    Picture ReadTarget() { return velmor::test::ReadRenderTarget(*device_); }

    Ref<RecordBackend> backend_;
};

TEST_F(TerrainPictureTest, TwoLayersThroughTheirAlphaMapsTimesTheLightmap) {
    SRoamSceneChunk& c = Chunk();
    ASSERT_TRUE(c.PrepareFlat(1024));
    const int32_t g = c.GridWidth();
    // Both kinds in every patch, so that both layers cover the whole block.
    for (int32_t z = 0; z < g; ++z) {
        for (int32_t x = 0; x < g; ++x) {
            c.Kinds()[static_cast<size_t>(z) * g + x] = static_cast<uint8_t>(x / 2 % 2);
        }
    }
    // Layer 0 red under layer 1 green; layer 1's alpha map shows it on the block's west half
    // only. Colour 0x80 in the alpha maps leaves the detail as it is (added less a half).
    constexpr Color kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kGrey = 0xFF808080;
    g_TerrainDraw.layers.reset(new STerrainLayer[2]);
    g_TerrainDraw.layerCapacity = g_TerrainDraw.layerCount = 2;
    const Color details[2] = {kRed, kGreen};
    for (int k = 0; k < 2; ++k) {
        STerrainLayer& layer = g_TerrainDraw.layers[k];
        ASSERT_TRUE(layer.list.Allocate());
        layer.detail.m_pTexture = Texture(4, 4, details[k], details[k], 4);
        layer.scale = 0.25f;
    }
    STerrainBlock& block = c.Block(0);
    block.alphaMaps[0].m_pTexture = Texture(256, 4, kGrey, kGrey, 256);
    block.alphaMaps[1].m_pTexture = Texture(256, 4, kGrey, 0x00808080, 128);
    block.lightmap.m_pTexture = Texture(8, 8, 0xFFC0C0C0, 0xFFC0C0C0, 8);
    c.LinkAll();

    // Nearly straight down over the middle of the block: the west half is the screen's left.
    g_Camera.m_vEye = {512, 400, 500};
    g_Camera.m_vLookAt = {512, 0, 512};
    g_Camera.m_vUp = {0, 1, 0};
    g_Camera.SetProjection(1.0471976f, 1.0f, 1.0f, 1000.0f);
    g_Camera.ApplyView();
    g_Camera.ApplyProjection();
    g_Camera.UpdateFrustum(1000.0f);

    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    device_->Clear({}, clear::Target | clear::ZBuffer, 0xFF0000FF, 1.0f, 0);
    c.Render();
    ASSERT_EQ(device_->EndScene(), Result::Ok);

    // Each half is its layer's detail times the lightmap (0xC0); the two columns at the seam
    // take what filtering gives them.
    Picture got = ReadTarget();
    Picture want(kSize * kSize);
    for (uint32_t i = 0; i < want.size(); ++i) {
        const uint32_t x = i % kSize;
        want[i] = x < kSize / 2 ? 0xFF00C000 : 0xFFC00000;
        if (x == kSize / 2 - 1 || x == kSize / 2) {
            want[i] = got[i];
        }
    }
    EXPECT_TRUE(PicturesMatch(kSize, kSize, got, want, 2));
}

}  // namespace
}  // namespace scene_test
