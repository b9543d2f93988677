// The generated fixed-function programs: a bump-environment stage moves the next stage's
// texture coordinates, and projected coordinates are divided per pixel.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/math/matrix.h"
#include "tests/platform/gfx/gl_fixture.h"

// A namespace of its own: gl_device_test.cpp, which may share a unit with this file, has a
// GlStageTest of its own.
namespace plat::gfx::testing::bump {
namespace {

// A pre-transformed vertex with two texture coordinate sets.
struct TwoSetVertex {
    float x, y, z, rhw;
    Color color;
    float u0, v0, u1, v1;
};

class GlStageTest : public GlDeviceTest {
protected:
    // Left half red, right half green.
    Ref<ITexture> Halves() { return MakeTexture(2, 1, {kRed, kGreen}); }

    // One texel of signed (du, dv).
    Ref<ITexture> Offset(int8_t du, int8_t dv) {
        Ref<ITexture> t = device_->CreateTexture(1, 1, 1, usage::None, Format::V8U8, Pool::Managed);
        LockedRect locked;
        EXPECT_EQ(t->LockRect(0, locked, nullptr, lock::None), Result::Ok);
        locked.bits[0] = static_cast<uint8_t>(du);
        locked.bits[1] = static_cast<uint8_t>(dv);
        t->UnlockRect(0);
        return t;
    }

    void DrawTwoSetQuad() {
        const float s = static_cast<float>(kSize) - 0.5f;
        const TwoSetVertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0, 0, 0},
                                      {s, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0, 1, 0},
                                      {-0.5f, s, 0, 1, 0xFFFFFFFF, 0, 1, 0, 1},
                                      {s, s, 0, 1, 0xFFFFFFFF, 1, 1, 1, 1}};
        device_->SetFVF(fvf::XyzRhw | fvf::Diffuse | fvf::Tex2);
        ASSERT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof quad[0]),
                  Result::Ok);
    }
};

TEST_F(GlStageTest, ABumpStageMovesTheNextStagesCoordinatesByItsMatrix) {
    const Ref<ITexture> offset = Offset(127, 0);
    const Ref<ITexture> halves = Halves();
    for (const float m00 : {0.0f, 0.5f}) {
        ASSERT_EQ(device_->BeginScene(), Result::Ok);
        device_->SetRenderState(RenderState::Lighting, false);
        device_->SetTexture(0, offset.Get());
        device_->SetTexture(1, halves.Get());
        device_->SetTextureStageState(0, StageState::ColorOp, TextureOp::BumpEnvMap);
        device_->SetTextureStageStateF(0, StageState::BumpEnvMat00, m00);
        device_->SetTextureStageStateF(0, StageState::BumpEnvMat11, 0.0f);
        device_->SetTextureStageState(1, StageState::ColorOp, TextureOp::SelectArg1);
        device_->SetTextureStageState(1, StageState::ColorArg1, tex_arg::Texture);
        DrawTwoSetQuad();
        ASSERT_EQ(device_->EndScene(), Result::Ok);
        const velmor::test::Picture picture = ReadTarget();
        const Color left = picture[32 * kSize + 8];
        const Color right = picture[32 * kSize + 56];
        if (m00 == 0.0f) {
            EXPECT_EQ(left, kRed);
            EXPECT_EQ(right, kGreen);
        } else {
            // Half a texture to the right: the left half reads green, the right wraps to red.
            EXPECT_EQ(left, kGreen);
            EXPECT_EQ(right, kRed);
        }
    }
}

TEST_F(GlStageTest, ProjectedCoordinatesAreDividedPerPixel) {
    // Coordinates (u, v) with w = 2 everywhere through a matrix that doubles w: u / 2 spans
    // only the red half. The quad is given in clip space (every transform the identity): the
    // stage's matrix moves the coordinates of untransformed vertices only.
    struct ClipVertex {
        float x, y, z;
        Color color;
        float u, v;
    };
    const ClipVertex quad[4] = {{-1, 1, 0.5f, 0xFFFFFFFF, 0, 0},
                                {1, 1, 0.5f, 0xFFFFFFFF, 1, 0},
                                {-1, -1, 0.5f, 0xFFFFFFFF, 0, 1},
                                {1, -1, 0.5f, 0xFFFFFFFF, 1, 1}};
    const Ref<ITexture> halves = Halves();
    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    device_->SetRenderState(RenderState::Lighting, false);
    device_->SetRenderState(RenderState::CullMode, static_cast<uint32_t>(Cull::None));
    device_->SetRenderState(RenderState::ZEnable, 0u);
    for (const TransformType t :
         {TransformType::World, TransformType::View, TransformType::Projection}) {
        device_->SetTransform(t, plat::math::MatrixIdentity());
    }
    device_->SetTexture(0, halves.Get());
    device_->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    Matrix m{};
    m.m[0][0] = 1;
    m.m[1][1] = 1;
    m.m[2][2] = 2;  // the third input component (1) becomes the divisor 2
    device_->SetTransform(TextureTransform(0), m);
    device_->SetTextureStageState(0, StageState::TextureTransformFlags,
                                  texture_transform::Count3 | texture_transform::Projected);
    device_->SetFVF(fvf::Xyz | fvf::Diffuse | fvf::Tex1);
    ASSERT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof quad[0]),
              Result::Ok);
    ASSERT_EQ(device_->EndScene(), Result::Ok);
    const velmor::test::Picture picture = ReadTarget();
    EXPECT_EQ(picture[32 * kSize + 8], kRed);
    EXPECT_EQ(picture[32 * kSize + 56], kRed);
}

// A scene pass may leave a projected texture set up on stage 0 (coordinates generated from the
// camera-space position through a matrix, as the character shadows do); the screen's pictures
// drawn after it from pre-transformed vertices read their own coordinates all the same.
TEST_F(GlStageTest, PreTransformedVerticesKeepTheirCoordinatesUnderAStagesTextureMatrix) {
    const Ref<ITexture> halves = Halves();
    Matrix half{};  // u halved and shifted: the whole quad would read one half
    half.m[0][0] = 0.5f;
    half.m[1][1] = 1;
    half.m[2][2] = 1;
    half.m[3][3] = 1;
    half.m[2][0] = 0.5f;
    const struct {
        const char* name;
        uint32_t index;
        uint32_t flags;
    } cases[] = {
        {"two coordinates", 0, texture_transform::Count2},
        {"projected by the third", 0, texture_transform::Count3 | texture_transform::Projected},
        {"the shadow's projection", tex_coord::CameraSpacePosition,
         texture_transform::Count4 | texture_transform::Projected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(device_->BeginScene(), Result::Ok);
        device_->Clear({}, clear::Target, kBlack, 1.0f, 0);
        device_->SetRenderState(RenderState::Lighting, false);
        device_->SetTexture(0, halves.Get());
        device_->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
        device_->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
        device_->SetTransform(TextureTransform(0), half);
        device_->SetTextureStageState(0, StageState::TexCoordIndex, c.index);
        device_->SetTextureStageState(0, StageState::TextureTransformFlags, c.flags);
        DrawTwoSetQuad();
        ASSERT_EQ(device_->EndScene(), Result::Ok);
        const velmor::test::Picture picture = ReadTarget();
        EXPECT_EQ(picture[32 * kSize + 8], kRed);
        EXPECT_EQ(picture[32 * kSize + 56], kGreen);
    }
}

}  // namespace
}  // namespace plat::gfx::testing::bump
