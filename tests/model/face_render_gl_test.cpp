// The face portrait through the OpenGL backend: what is drawn at head height between Begin and
// End lands in the portrait's texture.
#include <gtest/gtest.h>

#include "model/face_render.h"
#include "tests/model/model_fixture.h"
#include "tests/support/picture_compare.h"

namespace model_test {
namespace {

struct ColouredVertex {
    float x, y, z;
    uint32_t colour;
};

class GlFaceRenderTest : public ModelTest {
protected:
    void TearDown() override {
        g_FaceRender.ReleaseTargets();
        ModelTest::TearDown();
    }
};

TEST_F(GlFaceRenderTest, AQuadAtHeadHeightFillsThePortraitsCentre) {
    CreateGlDevice(128);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(g_FaceRender.CreateTargets());
    // A human of job 5 and sex 1 looks at (0.05, 1.5, 0): a small square there, facing the eye.
    g_FaceRender.Begin(0, 5, 1);
    IDevice& d = *device_;
    d.SetRenderState(RenderState::CullMode, Cull::None);
    d.SetFVF(fvf::Xyz | fvf::Diffuse);
    d.SetTexture(0, nullptr);
    constexpr uint32_t kBlue = 0xFF2040C0;
    const float h = 0.03f;
    const ColouredVertex quad[4] = {{0.05f - h, 1.5f - h, 0, kBlue},
                                    {0.05f - h, 1.5f + h, 0, kBlue},
                                    {0.05f + h, 1.5f - h, 0, kBlue},
                                    {0.05f + h, 1.5f + h, 0, kBlue}};
    ASSERT_EQ(d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(ColouredVertex)),
              Result::Ok);
    g_FaceRender.End();
    ASSERT_EQ(g_FaceRender.m_bReady, 1);

    const Picture portrait = ReadSurface(d, *g_FaceRender.m_pSurface);
    ASSERT_EQ(portrait.size(), kFacePortraitSize * kFacePortraitSize);
    const uint32_t last = kFacePortraitSize - 1;
    for (const PixelProbe& p :
         {PixelProbe{"the quad at the centre", 32, 32, kBlue},
          PixelProbe{"top left", 0, 0, 0xFF000000}, PixelProbe{"top right", last, 0, 0xFF000000},
          PixelProbe{"bottom left", 0, last, 0xFF000000},
          PixelProbe{"bottom right", last, last, 0xFF000000}}) {
        EXPECT_TRUE(ProbeMatches(portrait, kFacePortraitSize, p));
    }
}

}  // namespace
}  // namespace model_test
