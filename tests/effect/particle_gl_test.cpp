// Particles and weapon glow billboards through the OpenGL backend over a grey clear, with an
// identity camera so a quad's corners are screen coordinates: an additive and a blended quad
// particle, and a billboard whose texture alpha falls below the alpha test's reference.
#include <gtest/gtest.h>

#include "effect/particle_system.h"
#include "effect/weapon_effect.h"
#include "platform/math/matrix.h"
#include "tests/model/model_fixture.h"
#include "tests/support/picture_compare.h"

namespace effect_test {
namespace {

namespace clear = plat::gfx::clear;
using model_test::ModelTest;
using plat::gfx::Cull;
using plat::gfx::IDevice;
using plat::gfx::ISurface;
using plat::gfx::Ref;
using plat::gfx::RenderState;
using plat::gfx::Result;
using plat::gfx::TransformType;
using plat::math::Matrix;
using velmor::test::ChannelDistance;
using velmor::test::MakeTexture;
using velmor::test::Picture;
using velmor::test::ProbeMatches;
using velmor::test::ReadSurface;

class ParticleGlTest : public ModelTest {
protected:
    static constexpr uint32_t kSize = 64;
    static constexpr uint32_t kClear = 0xFF303030;

    void SetUp() override {
        ModelTest::SetUp();
        CreateGlDevice(kSize);
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        CRenderDevice::Get().m_matInvView = Matrix{};
    }

    // One frame: the clear, the identity camera, then the draws.
    template <typename Draw>
    Picture Frame(Draw draw) {
        IDevice& d = *device_;
        EXPECT_EQ(d.BeginScene(), Result::Ok);
        d.Clear({}, clear::Target | clear::ZBuffer, kClear, 1.0f, 0);
        d.SetTransform(TransformType::View, Matrix{});
        d.SetTransform(TransformType::Projection, Matrix{});
        d.SetRenderState(RenderState::AlphaBlendEnable, true);
        d.SetRenderState(RenderState::CullMode, Cull::None);
        d.SetRenderState(RenderState::FogEnable, false);
        draw();
        EXPECT_EQ(d.EndScene(), Result::Ok);
        const Ref<ISurface> back = d.GetBackBuffer(0, 0);
        return ReadSurface(d, *back);
    }

    // A system with one red particle of half opacity, size 1 (corners at +-0.5), at depth 0.5.
    static void OneParticle(CParticleSystem& system, int32_t src, int32_t dest) {
        system.m_vDirection = {0, 0, -1};
        system.m_vUp = {0, 1, 0};
        system.m_nRow = kEffectListRowsForTest;
        system.m_nBillboard = 3;
        system.m_nSrcBlend = src;
        system.m_nDestBlend = dest;
        CParticle& p = system.m_Particles.emplace_back();
        p.m_vPosition = {0, 0, 0.5f};
        p.m_fSize = 1.0f;
        p.m_Color[0] = 1.0f;
        p.m_Color[3] = 0.5f;
    }
    static constexpr int32_t kEffectListRowsForTest = 350;
};

TEST_F(ParticleGlTest, QuadParticlesBlendByTheirIndices) {
    struct Case {
        const char* name;
        int32_t src, dest;
        uint32_t centre;
    };
    // SRCALPHA / ONE adds half the red; SRCALPHA / INVSRCALPHA goes half way to it.
    const Case cases[] = {{"additive", 4, 1, 0xFFAF3030}, {"blended", 4, 5, 0xFF971818}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CParticleSystem system;
        OneParticle(system, c.src, c.dest);
        const Picture picture = Frame([&] { system.Render(); });
        ASSERT_EQ(picture.size(), kSize * kSize);
        EXPECT_TRUE(ProbeMatches(picture, kSize, {"centre", kSize / 2, kSize / 2, c.centre}, 3));
        EXPECT_TRUE(ProbeMatches(picture, kSize, {"inside the corner", 18, 18, c.centre}, 3));
        EXPECT_TRUE(ProbeMatches(picture, kSize, {"beyond +h", 56, kSize / 2, kClear}));
        EXPECT_TRUE(ProbeMatches(picture, kSize, {"beyond -h", kSize / 2, 6, kClear}));
    }
}

TEST_F(ParticleGlTest, TheAlphaTestDropsABillboardBelowItsReference) {
    struct Case {
        const char* name;
        uint32_t texel;
        bool shown;
    };
    const Case cases[] = {{"alpha 50 is dropped", 0x32FFFFFF, false},
                          {"alpha 200 is drawn", 0xC8FFFFFF, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWeaponEffect glow;
        CWeaponEffectEmitter& e = *glow.AddEmitter();
        e.m_nKind = 5;
        e.m_nBlendMode = 2;
        e.m_fHalfSize = 0.5f;
        e.m_fAlpha = 1.0f;
        e.m_vOffset = {0, 0, 0.25f};  // taken twice: the start point and the offset
        e.m_pTexture = MakeTexture(*device_, 4, 4, Picture(16, c.texel));
        ASSERT_TRUE(e.m_pTexture);
        glow.SetWorldMatrix(Matrix{});
        glow.Update();
        const Picture picture = Frame([&] { glow.Render(); });
        ASSERT_EQ(picture.size(), kSize * kSize);
        const uint32_t centre = picture[(kSize / 2) * kSize + kSize / 2];
        if (c.shown) {
            EXPECT_GT(ChannelDistance(centre, kClear), 60u) << std::hex << centre;
        } else {
            EXPECT_TRUE(ProbeMatches(picture, kSize, {"centre", kSize / 2, kSize / 2, kClear}));
        }
    }
}

}  // namespace
}  // namespace effect_test
