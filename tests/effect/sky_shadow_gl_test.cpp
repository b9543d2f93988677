// Frames through the OpenGL backend: a box cast into the projected shadow's target and laid on
// a white ground, a round shadow disc, and the sky dome with a solid texture, each read back at a
// few probes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effect/shadow.h"
#include "effect/sky.h"
#include "model/static_mesh.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "scene/render/camera.h"
#include "tests/model/model_fixture.h"
#include "tests/support/picture_compare.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/unskinned_mesh_writer.h"

namespace effect_test {
namespace {

namespace clear = plat::gfx::clear;
namespace fvf = plat::gfx::fvf;
namespace tex_arg = plat::gfx::tex_arg;
using model_test::ModelTest;
using plat::gfx::Blend;
using plat::gfx::Cull;
using plat::gfx::Filter;
using plat::gfx::IDevice;
using plat::gfx::ISurface;
using plat::gfx::PrimitiveType;
using plat::gfx::Ref;
using plat::gfx::RenderState;
using plat::gfx::Result;
using plat::gfx::SamplerState;
using plat::gfx::StageState;
using plat::gfx::TextureOp;
using plat::gfx::TransformType;
using plat::math::Matrix;
using plat::math::Vec3;
using velmor::test::MakeTexture;
using velmor::test::Picture;
using velmor::test::PixelProbe;
using velmor::test::ProbeMatches;
using velmor::test::ReadSurface;
using velmor::test::StaticMeshSpec;
using velmor::test::WriteStaticMeshFile;

// Position, normal, one texture coordinate: what the shadow passes draw.
struct MeshVertex {
    // The field order has to match the Xyz, Normal and Tex1 flags in Draw(), because the vertices
    // are handed over as raw memory with sizeof(MeshVertex), eight floats, as the stride.
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

// Two triangles of a horizontal square of half size h at height y, centred on (cx, cz).
std::vector<MeshVertex> Square(float cx, float y, float cz, float h) {
    // The two triangles share the diagonal from (cx - h, cz + h) to (cx + h, cz - h). The texture
    // coordinates are all 0, so a shadow that varies across the square cannot get its position
    // from them.
    return {{cx - h, y, cz - h, 0, 1, 0, 0, 0}, {cx - h, y, cz + h, 0, 1, 0, 0, 0},
            {cx + h, y, cz - h, 0, 1, 0, 0, 0}, {cx + h, y, cz - h, 0, 1, 0, 0, 0},
            {cx - h, y, cz + h, 0, 1, 0, 0, 0}, {cx + h, y, cz + h, 0, 1, 0, 0, 0}};
}

// A closed box of half size h standing on the ground at the origin (every face both ways).
std::vector<MeshVertex> Box(float h) {
    std::vector<MeshVertex> v;
    // The corner number is made of bits: bit 0 picks +x, bit 1 the top and bit 2 +z. Corner 5 is
    // therefore (h, 0, h).
    const float c[8][3] = {{-h, 0, -h}, {h, 0, -h}, {-h, 2 * h, -h}, {h, 2 * h, -h},
                           {-h, 0, h},  {h, 0, h},  {-h, 2 * h, h},  {h, 2 * h, h}};
    // Corners are listed in strip order, not around the rim. The winding differs from face to
    // face, so the box needs culling off.
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 4, 2, 6},
                             {1, 5, 3, 7}, {0, 1, 4, 5}, {2, 3, 6, 7}};
    for (const auto& f : faces) {
        // The two triangles meet along the edge f[1]-f[2]: face {0, 1, 2, 3} gives 0, 1, 2 and 2,
        // 1, 3. Six faces make 36 vertices.
        for (int t : {f[0], f[1], f[2], f[2], f[1], f[3]}) {
            v.push_back({c[t][0], c[t][1], c[t][2], 0, 1, 0, 0, 0});
        }
    }
    return v;
}

// Fixture for frames on a 128 x 128 OpenGL device with a fixed camera. A test calls BeginFrame(),
// draws, takes the pixels from EndFrame() and compares them at places that At() works out with the
// same matrices.
class SkyShadowGlTest : public ModelTest {
protected:
    static constexpr uint32_t kSize = 128;

    void SetUp() override {
        ModelTest::SetUp();
        CreateGlDevice(kSize);
        // A skip or a fatal failure inside CreateGlDevice() returns from that helper alone, so
        // SetUp() has to look for it before going on.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // g_Camera is global; TearDown() puts this copy back so that later tests see the camera
        // unchanged.
        savedCamera_ = g_Camera;
        // Eight up and eight back from the origin: the view looks down at 45 degrees with the
        // origin in the middle of the picture.
        g_Camera.m_vEye = {0.0f, 8.0f, -8.0f};
        g_Camera.m_vLookAt = {0.0f, 0.0f, 0.0f};
        g_Camera.m_vUp = {0.0f, 1.0f, 0.0f};
        g_Camera.m_fFov = 0.785398f;
        g_Camera.m_fAspect = 1.0f;
        g_Camera.m_fNear = 0.5f;
        g_Camera.m_fFar = 200.0f;
        view_ = plat::math::MatrixLookAtLH(g_Camera.m_vEye, g_Camera.m_vLookAt, g_Camera.m_vUp);
        // The literals repeat the aspect, near and far values given to g_Camera above. Change both
        // together, or code that reads the camera will disagree with the matrices used by
        // BeginFrame() and At().
        proj_ = plat::math::MatrixPerspectiveFovLH(g_Camera.m_fFov, 1.0f, 0.5f, 200.0f);
    }
    void TearDown() override {
        // The shadow objects are globals that outlive the test, so what they hold is released
        // before the base class tears down.
        g_ProjectionShadow.ReleaseTarget();
        g_RoundShadow.Release();
        g_Camera = savedCamera_;
        ResetSkyForTests();
        ModelTest::TearDown();
    }

    void BeginFrame(uint32_t clear) {
        IDevice& d = *device_;
        // ASSERT_EQ leaves BeginFrame() but not the test that called it; the test body still runs
        // on after a failure here.
        ASSERT_EQ(d.BeginScene(), Result::Ok);
        // The parameter hides the namespace alias of the same name, but a name in front of :: is
        // looked up among namespaces and types, so clear::Target still resolves.
        d.Clear({}, clear::Target | clear::ZBuffer, clear, 1.0f, 0);
        d.SetTransform(TransformType::View, view_);
        d.SetTransform(TransformType::Projection, proj_);
        d.SetTransform(TransformType::World, plat::math::MatrixIdentity());
        d.SetRenderState(RenderState::Lighting, false);
        // Without a depth test the later draw wins, so the order of draws in a test decides what
        // is seen.
        d.SetRenderState(RenderState::ZEnable, false);
        d.SetRenderState(RenderState::CullMode, static_cast<uint32_t>(Cull::None));
    }
    Picture EndFrame() {
        IDevice& d = *device_;
        // EXPECT, not ASSERT: the fatal form needs a function that returns void.
        EXPECT_EQ(d.EndScene(), Result::Ok);
        const Ref<ISurface> back = d.GetBackBuffer(0, 0);
        return ReadSurface(d, *back);
    }

    // The probe at the pixel a world point lands on.
    PixelProbe At(const char* what, Vec3 world, uint32_t colour) const {
        // Maps -1..1 to 0..128 and flips y, since pixel rows count downwards. The origin lands on
        // pixel (64, 64). The point must lie inside the view, because a negative value does not
        // convert to an unsigned pixel.
        const Vec3 ndc =
            plat::math::TransformCoord(world, plat::math::MatrixMultiply(view_, proj_));
        return {what, static_cast<uint32_t>((ndc.x + 1) * 0.5f * kSize),
                static_cast<uint32_t>((1 - ndc.y) * 0.5f * kSize), colour};
    }

    void Draw(const std::vector<MeshVertex>& vertices) {
        device_->SetFVF(fvf::Xyz | fvf::Normal | fvf::Tex1);
        // The count is in triangles: the 36 vertices of Box() make 12.
        device_->DrawPrimitiveUP(PrimitiveType::TriangleList,
                                 static_cast<uint32_t>(vertices.size() / 3), vertices.data(),
                                 sizeof(MeshVertex));
    }

    SCamera savedCamera_;
    Matrix view_, proj_;
};

TEST_F(SkyShadowGlTest, ABoxCastsItsShadowOntoTheGroundBelowIt) {
    ASSERT_EQ(g_ProjectionShadow.CreateTarget(), 1);
    // The shadow is aimed at the origin, where the box stands and where the first probe looks.
    CRenderDevice::Get().m_vShadowTarget = {0.0f, 0.0f, 0.0f};
    BeginFrame(0xFFFFFFFF);
    Matrix lightView;
    g_ProjectionShadow.SetLightView(lightView);
    ASSERT_TRUE(g_ProjectionShadow.BeginCharacterShadowPass(0.03f, 0.03f));
    Draw(Box(0.5f));
    g_ProjectionShadow.EndShadowPass();
    // The ground receives the target; blending lays its alpha over the white back buffer.
    g_ProjectionShadow.ApplyProjection();
    IDevice& d = *device_;
    // World, lighting and depth are set once more, so that the ground does not depend on the state
    // the shadow calls leave behind.
    d.SetTransform(TransformType::World, plat::math::MatrixIdentity());
    d.SetRenderState(RenderState::Lighting, false);
    d.SetRenderState(RenderState::ZEnable, false);
    // The result is source x alpha + white x (1 - alpha). Where the target holds alpha 0 the
    // ground stays white, which the three outer probes expect.
    d.SetRenderState(RenderState::AlphaBlendEnable, true);
    d.SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(Blend::SrcAlpha));
    d.SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(Blend::InvSrcAlpha));
    // Only the target's first level is drawn: the ground samples that one.
    d.SetSamplerState(0, SamplerState::MipFilter, static_cast<uint32_t>(Filter::None));
    // Half size 4 covers all five probes, so the white ones test ground outside the shadow and not
    // the bare background. The box's footprint reaches 0.5 from the origin, the outer probes lie
    // about 2.5 away.
    Draw(Square(0.0f, 0.0f, 0.0f, 4.0f));
    const Picture picture = EndFrame();
    // Fatal, because the probes index into the picture by kSize.
    ASSERT_EQ(picture.size(), kSize * kSize);

    // Black at alpha 0x5A over white: 255 x (1 - 90 / 255) = 165.
    for (const PixelProbe& probe : {At("under the box", {0.0f, 0.0f, 0.0f}, 0xFFA5A5A5),
                                    At("under a corner", {0.3f, 0.0f, -0.3f}, 0xFFA5A5A5),
                                    At("beside, left", {-2.5f, 0.0f, 0.0f}, 0xFFFFFFFF),
                                    At("beside, right", {2.5f, 0.0f, 0.5f}, 0xFFFFFFFF),
                                    At("in front", {0.0f, 0.0f, -2.5f}, 0xFFFFFFFF)}) {
        EXPECT_TRUE(ProbeMatches(picture, kSize, probe, 4));
    }
}

TEST_F(SkyShadowGlTest, ARoundShadowDarkensItsCentre) {
    // A disc texture dark in the middle, clear at its rim.
    Picture texels(16 * 16);
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            // 7.5 is the middle of texels 0 to 15, and 36 is a radius of 6 squared. In row 7,
            // texel 2 gives 30.25 + 0.25 = 30.5 and is dark; texel 1 gives 42.5 and is clear.
            const float dx = static_cast<float>(x) - 7.5f, dy = static_cast<float>(y) - 7.5f;
            texels[y * 16 + x] = dx * dx + dy * dy < 36.0f ? 0xC0000000 : 0x00000000;
        }
    }
    g_RoundShadow.m_pShadowTexture = MakeTexture(*device_, 16, 16, texels);
    ASSERT_TRUE(g_RoundShadow.m_pShadowTexture);
    BeginFrame(0xFFFFFFFF);
    IDevice& d = *device_;
    d.SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(Blend::SrcAlpha));
    d.SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(Blend::InvSrcAlpha));
    // Texture times vertex colour: the black texel stays black whatever the vertex colour is,
    // while its alpha 0xC0 arrives unchanged only with a full vertex alpha.
    d.SetTextureStageState(0, StageState::ColorOp, static_cast<uint32_t>(TextureOp::Modulate));
    d.SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    d.SetTextureStageState(0, StageState::ColorArg2, tex_arg::Diffuse);
    d.SetTextureStageState(0, StageState::AlphaOp, static_cast<uint32_t>(TextureOp::Modulate));
    d.SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
    d.SetTextureStageState(0, StageState::AlphaArg2, tex_arg::Diffuse);
    SShadowGround ground;
    ground.dungeon = 1;
    DrawRoundShadow(1.0f, 0.0f, 0.0f, 1.5f, ground);
    const Picture picture = EndFrame();
    ASSERT_EQ(picture.size(), kSize * kSize);
    // Alpha 0xC0 black over white: 255 x (1 - 192 / 255) = 63.
    EXPECT_TRUE(
        ProbeMatches(picture, kSize, At("disc centre", {1.0f, 0.05f, 0.0f}, 0xFF3F3F3F), 6));
    EXPECT_TRUE(
        ProbeMatches(picture, kSize, At("beside the disc", {-2.5f, 0.0f, 0.0f}, 0xFFFFFFFF)));
}

TEST_F(SkyShadowGlTest, TheDomeWithASolidTextureColoursTheSkyAboveTheHorizon) {
    // A dome: a large box of inward faces around the eye, tall enough to fill the upper view.
    StaticMeshSpec mesh;
    // The walls are 500 away, beyond the far plane of 200 in proj_, so they show only if the sky
    // draws with a projection that reaches farther.
    const float r = 500.0f;
    const float c[8][3] = {{-r, -r, -r}, {r, -r, -r}, {-r, r, -r}, {r, r, -r},
                           {-r, -r, r},  {r, -r, r},  {-r, r, r},  {r, r, r}};
    for (const auto& p : c) {
        mesh.vertices.push_back({{p[0], p[1], p[2]}, {0, -1, 0}, 0.5f, 0.5f});
    }
    // The same corner numbering and strip order as in Box().
    const uint16_t faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 4, 2, 6},
                                  {1, 5, 3, 7}, {0, 1, 4, 5}, {2, 3, 6, 7}};
    for (const auto& f : faces) {
        mesh.triangles.push_back({f[0], f[1], f[2]});
        mesh.triangles.push_back({f[2], f[1], f[3]});
    }
    ASSERT_TRUE(SkyDomeMesh().Build(WriteStaticMeshFile(mesh)));

    // With both switches off the frame is reduced to the dome: no cloud planes, no map dome and no
    // change to the light.
    g_Settings.ADVANCED.MAPEFFECTS = 0;
    g_Settings.ADVANCED.EFFECTS = 0;
    CSky sky;
    sky.m_pDomeTexture = MakeTexture(*device_, 4, 4, Picture(16, 0xFF3070D0));
    ASSERT_TRUE(sky.m_pDomeTexture);
    // Cleared to black, so a dome that was not drawn cannot pass for the texture's blue.
    BeginFrame(0xFF000000);
    IDevice& d = *device_;
    // Material colours are used in place of vertex colours, and a white material leaves the texel
    // colour unscaled if the dome is lit.
    d.SetRenderState(RenderState::ColorVertex, false);
    plat::gfx::Material white;
    white.diffuse = {1, 1, 1, 1};
    white.ambient = {1, 1, 1, 1};
    d.SetMaterial(white);
    // The sky puts the projection back from this matrix after drawing, so it has to hold the
    // frame's own projection.
    CRenderDevice::Get().m_matProjection = proj_;
    SSkyEnvironment env;
    sky.Render(env);
    const Picture picture = EndFrame();
    ASSERT_EQ(picture.size(), kSize * kSize);
    // Looking down 45 degrees: the top row of the picture is above the horizon.
    EXPECT_TRUE(
        ProbeMatches(picture, kSize, {"sky above the horizon", kSize / 2, 2, 0xFF3070D0}, 4));
}

}  // namespace
}  // namespace effect_test
