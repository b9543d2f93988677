// A cloak through the OpenGL backend: a 5 x 5-node cloth at rest with a solid texture and a
// three-layer emblem over its middle nine nodes.
#include <gtest/gtest.h>

#include <cstring>

#include "model/cloth.h"
#include "model/emblem.h"
#include "platform/gfx/gl/gl_backend.h"
#include "platform/math/matrix.h"
#include "tests/model/model_fixture.h"
#include "tests/support/picture_compare.h"
#include "tools/writers/cloak_file_writer.h"

namespace model_test {
namespace {

using plat::math::Matrix;

// Draws a small cloth and an emblem on a 64 x 64 OpenGL device and compares three pixels of the
// back buffer with their expected colours. The cloth is loaded, built and put at rest first; its
// nine emblem points are then copied into emblem_, since the cloth's plain Draw does not fill
// them. The emblem borrows its textures from layers_, which the fixture owns, so TearDown takes
// the pointers back and frees the textures before the base class finishes.
class GlClothTest : public ModelTest {
protected:
    static constexpr uint32_t kSize = 64;

    void SetUp() override {
        ModelTest::SetUp();
        // CreateGlDevice can skip or fail the test; googletest then leaves out the test body but
        // still runs TearDown, which has to cope with layers that were never filled.
        CreateGlDevice(kSize);
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
    }
    void TearDown() override {
        // layers_ is declared after emblem_ and so destroyed first; pointers left here would
        // dangle.
        emblem_.m_pBackgroundTexture = emblem_.m_pFrontTexture = emblem_.m_pMarkTexture = nullptr;
        for (CTexture& t : layers_) {
            t.m_pTexture = nullptr;
        }
        ReleaseEmblemIndexBuffer();
        ModelTest::TearDown();
    }

    // A single texel makes the colour the same at any texture coordinate.
    Ref<ITexture> Solid(uint32_t argb) {
        Ref<ITexture> t =
            device_->CreateTexture(1, 1, 1, usage::None, Format::A8R8G8B8, Pool::Managed);
        LockedRect locked;
        EXPECT_EQ(t->LockRect(0, locked, nullptr, lock::None), Result::Ok);
        std::memcpy(locked.bits, &argb, sizeof argb);
        t->UnlockRect(0);
        return t;
    }


    CEmblemSet emblem_;
    CTexture layers_[3];
};

TEST_F(GlClothTest, TheClothAndTheEmblemsMarkShowAndTheClearColourBesideThem) {
    // Nodes from (-0.6, 0.6) to (0.6, -0.6) in clip space, 0.3 apart.
    MeshFileSpec spec = ClothGridSpec(5, 5, 0.3f);
    for (MeshVertexSpec& v : spec.vertices) {
        v.position = {v.position[0] - 0.6f, v.position[1] + 0.6f, 0.5f};
    }
    AddFile("cloak/c.cm", WriteClothMesh(spec));
    Mount();
    CCloth cloth;
    // The last row and column are set before LoadMesh, which checks the mesh against them; 4 and 4
    // mean 25 nodes.
    cloth.m_nLastRow = 4;
    cloth.m_nLastColumn = 4;
    cloth.m_nEmblemRow = 2;
    cloth.m_nEmblemColumn = 2;
    cloth.m_nEmblemHalfWidth = 1;
    cloth.m_nEmblemHalfHeight = 1;
    ASSERT_EQ(cloth.LoadMesh("data/cloak/c.cm"), 1);
    ASSERT_EQ(cloth.BuildGrid(), 1);
    cloth.Simulate(2);  // at rest at the anchor (0, 0, 0)

    emblem_.Init();
    emblem_.LoadTextures();  // no ids: only the shared index buffer
    ASSERT_EQ(emblem_.m_bLoaded, 1u);
    layers_[0].m_pTexture = Solid(0xFFFFFFFF);  // background, tinted red
    layers_[1].m_pTexture = Solid(0x00FFFFFF);  // front, fully transparent
    layers_[2].m_pTexture = Solid(0xFFFFFFFF);  // mark, tinted by colour 18
    emblem_.m_pBackgroundTexture = &layers_[0];
    emblem_.m_pFrontTexture = &layers_[1];
    emblem_.m_pMarkTexture = &layers_[2];
    emblem_.m_dwBackgroundColour = EmblemColour(0);
    emblem_.m_dwFrontColour = EmblemColour(12);
    emblem_.m_dwMarkColour = EmblemColour(18);
    for (int p = 0; p < 9; ++p) {
        emblem_.m_Points[p] = cloth.GetEmblemPoint(p);
    }

    const Ref<ITexture> clothTexture = Solid(0xFF00C000);
    IDevice& d = *device_;
    ASSERT_EQ(d.BeginScene(), Result::Ok);
    d.Clear({}, clear::Target | clear::ZBuffer, 0xFF000000, 1.0f, 0);
    d.SetRenderState(RenderState::Lighting, false);
    // Cloth and emblem share depth 0.5, so with the depth test off the draw order alone puts the
    // emblem on top.
    d.SetRenderState(RenderState::ZEnable, false);
    for (TransformType t : {TransformType::World, TransformType::View, TransformType::Projection}) {
        d.SetTransform(t, Matrix{});
    }
    d.SetTexture(0, clothTexture.Get());
    cloth.Draw();
    emblem_.Draw();
    ASSERT_EQ(d.EndScene(), Result::Ok);
    const Ref<ISurface> back = d.GetBackBuffer(0, 0);
    const Picture picture = ReadSurface(d, *back);
    ASSERT_EQ(picture.size(), kSize * kSize);

    // Clip x -0.5 is pixel 16, the centre node (0, 0) pixel 32, x 0.9 pixel 60.
    for (const PixelProbe& p : {
             PixelProbe{"the cloth outside the emblem", 14, 14, 0xFF00C000},
             PixelProbe{"the mark's tint at the emblem's centre node", 32, 32, 0xFF0100CF},
             PixelProbe{"the clear colour beside the cloth", 61, 32, 0xFF000000},
         }) {
        EXPECT_TRUE(ProbeMatches(picture, kSize, p));
    }
}

}  // namespace
}  // namespace model_test
