// A textured static mesh and an effect mesh through the OpenGL backend: the static quad shows
// its texture, the effect quad its colour at twice its size, and the rest the clear colour.
#include <gtest/gtest.h>

#include <cstring>

#include "model/effect_model.h"
#include "model/static_mesh.h"
#include "platform/math/matrix.h"
#include "tests/model/model_fixture.h"
#include "tests/support/picture_compare.h"
#include "tools/writers/unskinned_mesh_writer.h"

namespace model_test {
namespace {

using plat::math::Matrix;

// A quad on the left from x -0.9 to -0.1 and y -0.4 to 0.4, u 0..1 across.
StaticMeshSpec TexturedQuad() {
    StaticMeshSpec spec;
    for (auto [x, y, u, v] : {std::array{-0.9f, -0.4f, 0.0f, 1.0f},
                              {-0.1f, -0.4f, 1.0f, 1.0f},
                              {-0.9f, 0.4f, 0.0f, 0.0f},
                              {-0.1f, 0.4f, 1.0f, 0.0f}}) {
        spec.vertices.push_back({{x, y, 0.5f}, {0, 0, -1}, u, v});
    }
    spec.triangles = {{0, 1, 2}, {2, 1, 3}};
    return spec;
}

// A quad on the right from x 0.05 to 0.45 and y -0.2 to 0.2; drawn at scale 2 it covers 0.1 to
// 0.9 and -0.4 to 0.4.
EffectMeshSpec EffectQuadMesh() {
    EffectMeshSpec spec;
    spec.vertices = EffectQuad(0.05f, -0.2f, 0.45f, 0.2f, 0.25f);
    spec.triangles = {{0, 1, 2}, {2, 1, 3}};
    return spec;
}

class GlUnskinnedMeshTest : public ModelTest {
protected:
    static constexpr uint32_t kSize = 64;

    void SetUp() override {
        ModelTest::SetUp();
        CreateGlDevice(kSize);
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        redBlue_ = MakeTexture({0xFFFF0000, 0xFF0000FF});
        white_ = MakeTexture({0xFFFFFFFF, 0xFFFFFFFF});
    }

    Ref<ITexture> MakeTexture(std::array<uint32_t, 2> texels) {
        Ref<ITexture> texture =
            device_->CreateTexture(2, 1, 1, usage::None, Format::A8R8G8B8, Pool::Managed);
        LockedRect locked;
        EXPECT_EQ(texture->LockRect(0, locked, nullptr, lock::None), Result::Ok);
        std::memcpy(locked.bits, texels.data(), sizeof texels);
        texture->UnlockRect(0);
        return texture;
    }

    Ref<ITexture> redBlue_;
    Ref<ITexture> white_;
};

TEST_F(GlUnskinnedMeshTest, TheStaticQuadShowsItsTextureAndTheEffectQuadItsColourAtScaleTwo) {
    C3DOMesh mesh;
    ASSERT_TRUE(mesh.Build(WriteStaticMeshFile(TexturedQuad())));
    CEffectModel model;
    ASSERT_TRUE(model.Build(WriteEffectMeshFile(EffectQuadMesh())));

    IDevice& d = *device_;
    ASSERT_EQ(d.BeginScene(), Result::Ok);
    d.Clear({}, clear::Target | clear::ZBuffer, 0xFF000000, 1.0f, 0);
    for (TransformType t : {TransformType::World, TransformType::View, TransformType::Projection}) {
        d.SetTransform(t, Matrix{});
    }
    d.SetRenderState(RenderState::Lighting, false);
    d.SetRenderState(RenderState::CullMode, Cull::None);
    d.SetSamplerState(0, SamplerState::MinFilter, Filter::Point);
    d.SetSamplerState(0, SamplerState::MagFilter, Filter::Point);
    d.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    d.SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    d.SetTexture(0, redBlue_.Get());
    d.SetFVF(kStaticVertexFvf);
    mesh.Draw(d);

    d.SetTexture(0, white_.Get());
    model.FillVertices(0, {0, 1, 0, 1}, 2);
    model.Draw(d);
    ASSERT_EQ(d.EndScene(), Result::Ok);
    const Ref<ISurface> back = d.GetBackBuffer(0, 0);
    const Picture picture = ReadSurface(d, *back);
    ASSERT_EQ(picture.size(), kSize * kSize);

    // Clip space is the model space here: x -1..1 is pixel 0..64, y 1..-1 is pixel 0..64.
    for (const PixelProbe& p : {
             PixelProbe{"the texture's left texel", 10, 32, 0xFFFF0000},
             PixelProbe{"the texture's right texel", 23, 32, 0xFF0000FF},
             PixelProbe{"the effect quad", 40, 32, 0xFF00FF00},
             PixelProbe{"the effect quad beyond its unscaled size", 56, 20, 0xFF00FF00},
             PixelProbe{"above both", 32, 6, 0xFF000000},
             PixelProbe{"below the static quad", 16, 56, 0xFF000000},
             PixelProbe{"between the quads", 32, 32, 0xFF000000},
             PixelProbe{"right of the effect quad", 63, 32, 0xFF000000},
         }) {
        EXPECT_TRUE(ProbeMatches(picture, kSize, p));
    }
}

}  // namespace
}  // namespace model_test
