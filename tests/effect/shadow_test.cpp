// The projected, round and light shadows on the record device: the shadow meshes by race, sex
// and body kind, the light views and projections of the passes, the receiver's texture matrix
// and stage, the round disc on flat and sloped ground, and the target across a device reset.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/render/frame_time.h"
#include "effect/shadow.h"
#include "model/model_hooks.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "scene/render/camera.h"
#include "tests/model/model_fixture.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/model_file_writer.h"

namespace effect_test {
namespace {

namespace tex_arg = plat::gfx::tex_arg;
namespace tex_coord = plat::gfx::tex_coord;
namespace texture_transform = plat::gfx::texture_transform;
using model_test::MatrixNear;
using model_test::ModelTest;
using plat::gfx::Address;
using plat::gfx::Cull;
using plat::gfx::EventKind;
using plat::gfx::Format;
using plat::gfx::IDevice;
using plat::gfx::ITexture;
using plat::gfx::PrimitiveType;
using plat::gfx::RecordedDraw;
using plat::gfx::RenderState;
using plat::gfx::ResourceType;
using plat::gfx::SamplerState;
using plat::gfx::StageState;
using plat::gfx::SurfaceDesc;
using plat::gfx::TextureOp;
using plat::gfx::TextureTransform;
using plat::gfx::TransformType;
using plat::math::Matrix;
using plat::math::Vec3;
using velmor::test::kIdentity16;
using velmor::test::MeshFileSpec;
using velmor::test::SolidTexels;
using velmor::test::WriteBmp;
using velmor::test::WriteMeshFile;
using velmor::test::WriteTga;

// The smallest mesh that can fill a slot: one bone with an identity offset and one triangle. The
// tests ask only whether a slot holds anything, so the shape does not matter.
std::vector<uint8_t> ShadowMeshFile() {
    MeshFileSpec mesh;
    mesh.boneOffsets = {kIdentity16};
    mesh.vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
    mesh.triangles = {{0, 1, 2}};
    return WriteMeshFile(mesh);
}

// The shadow objects start and end empty, with the camera of a game frame.
class ShadowTest : public ModelTest {
protected:
    // The camera and the animation step are globals shared with other tests, so their values are
    // saved here and put back in TearDown. The camera must be saved before its fields are
    // overwritten below, or TearDown would restore the test's own values.
    void SetUp() override {
        ModelTest::SetUp();
        CreateDevice(true);
        savedCamera_ = g_Camera;
        g_Camera.m_vEye = {2.0f, 6.0f, -8.0f};
        g_Camera.m_vLookAt = {1.0f, 0.0f, 1.0f};
        g_Camera.m_vUp = {0.0f, 1.0f, 0.0f};
        g_Camera.m_fFov = 0.785398f;
        g_Camera.m_fAspect = 1.0f;
        g_Camera.m_fNear = 0.5f;
        g_Camera.m_fFar = 500.0f;
        savedStep_ = g_fAniStep;
    }
    // The shadow objects are globals that outlive the test. They are emptied here, before the base
    // class tears down, so that no target, mesh or texture from one test is still held when the
    // next one starts.
    void TearDown() override {
        g_ProjectionShadow.ReleaseTarget();
        g_ProjectionShadow.ReleaseMeshes();
        g_RoundShadow.Release();
        g_ProjectionLight.Release();
        g_Camera = savedCamera_;
        g_fAniStep = savedStep_;
        ModelTest::TearDown();
    }

    // Every slot's file except those listed.
    void AddShadowMeshes(std::vector<int> missing = {}) {
        // ShadowMeshPath gives a path that starts with "data/", while AddFile wants it relative to
        // that directory, hence the five characters cut off below. A slot named in missing gets no
        // file, which makes its load fail after Mount.
        for (int slot = 0; slot < kShadowMeshSlots; ++slot) {
            if (std::find(missing.begin(), missing.end(), slot) == missing.end()) {
                // Paths below data/ of the archive.
                AddFile(std::string(ShadowMeshPath(slot)).substr(5), ShadowMeshFile());
            }
        }
    }

    // One flag per slot, in slot order, so that the result can be compared directly with
    // Slots(from, to).
    std::vector<bool> Loaded() const {
        std::vector<bool> held;
        for (const C3DCMesh& mesh : g_ProjectionShadow.m_ShadowMeshes) {
            held.push_back(mesh.HoldsAnything());
        }
        return held;
    }

    // Where a light view puts its eye.
    static Vec3 EyeOf(const Matrix& view) {
        // A view matrix takes world space to camera space, so its inverse takes the camera's
        // origin back to the world. With row vectors that origin ends up in the translation row,
        // m[3]. The view must be invertible, since value() is taken without a check.
        const Matrix inverse = plat::math::MatrixInverse(view).value();
        return {inverse.m[3][0], inverse.m[3][1], inverse.m[3][2]};
    }

    SCamera savedCamera_;
    float savedStep_ = 0.0f;
};

// The flags expected from Loaded() when just the slots from `from` up to but not including `to`
// are held. Slots(8, 12) marks 8, 9, 10 and 11, and Slots(0, 0) marks none.
std::vector<bool> Slots(int from, int to) {
    std::vector<bool> v(kShadowMeshSlots, false);
    for (int i = from; i < to; ++i) {
        v[static_cast<size_t>(i)] = true;
    }
    return v;
}

// ---- Meshes ----

TEST_F(ShadowTest, LoadMeshesLoadsTheFactionGroupsSlots) {
    AddShadowMeshes();
    Mount();
    // The cases run in order on the same global object, so they also show that each load replaces
    // the one before: group 1 leaves nothing of group 0's slots, and group 3, which has no slots,
    // empties all sixteen and still answers 1.
    struct Case {
        int32_t group;
        std::vector<bool> want;
    } cases[] = {{0, Slots(0, 8)}, {1, Slots(8, 16)}, {2, Slots(0, 16)}, {3, Slots(0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(g_ProjectionShadow.LoadMeshes(c.group), 1);
        EXPECT_EQ(Loaded(), c.want);
    }
}

// The slots load in ascending order, and a failure keeps what was already loaded. Group 2 covers
// all sixteen slots but stops at 3, so 0 to 2 stay and 12 is never reached. Group 1 then starts at
// 8 and stops at 12, and the three slots left by the first load are gone.
TEST_F(ShadowTest, LoadMeshesStopsAtTheFirstMissingFile) {
    AddShadowMeshes({3, 12});
    Mount();
    EXPECT_EQ(g_ProjectionShadow.LoadMeshes(2), 0);
    EXPECT_EQ(Loaded(), Slots(0, 3));
    EXPECT_EQ(g_ProjectionShadow.LoadMeshes(1), 0);
    EXPECT_EQ(Loaded(), Slots(8, 12));
}

// LoadMesh fills a single slot and leaves the others as they are, unlike LoadMeshes, which starts
// from an empty set. Race 2, sex 1, body kind 0 gives 2 x 4 + 1 x 2 + 0 = 10.
TEST_F(ShadowTest, LoadMeshReloadsOneSlotAndIgnoresValuesWithoutASlot) {
    AddShadowMeshes({13});
    Mount();
    EXPECT_EQ(g_ProjectionShadow.LoadMesh(2, 1, 0), 1);  // vile woman, slot 10
    EXPECT_EQ(Loaded(), Slots(10, 11));
    EXPECT_EQ(g_ProjectionShadow.LoadMesh(3, 0, 1), 0);  // slot 13's file is missing
    EXPECT_FALSE(Loaded()[13]);
    // This brings the object to a known state, slots 0 to 7 held, and drops slot 10 from the load
    // above. Each case below must leave exactly this set.
    ASSERT_EQ(g_ProjectionShadow.LoadMeshes(0), 1);
    // Values past the slots change nothing (slot race x 4 + sex x 2 + bodyKind would land
    // on another race's slot or outside the sixteen).
    const struct {
        // By the slot formula, {4, 0, 0} would give 16, one past the end, and {1, 3, 0} would give
        // 4 + 6 = 10, a slot of race 2. That is why each value needs its own range check; testing
        // only the finished slot number would let the second case through.
        uint8_t race, sex, bodyKind;
    } outside[] = {{4, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 3, 0}, {255, 255, 255}};
    for (const auto& c : outside) {
        SCOPED_TRACE(testing::Message() << int{c.race} << int{c.sex} << int{c.bodyKind});
        // A value out of range counts as nothing to do, not as a failure, so the answer is 1.
        EXPECT_EQ(g_ProjectionShadow.LoadMesh(c.race, c.sex, c.bodyKind), 1);
        EXPECT_EQ(Loaded(), Slots(0, 8));
    }
}

// ---- Light views and passes ----

TEST_F(ShadowTest, EachLightSitsAtItsOffsetAboveTheTargetPoint) {
    ASSERT_EQ(g_ProjectionShadow.CreateTarget(), 1);
    const Vec3 target{3.0f, 1.0f, -2.0f};
    CRenderDevice::Get().m_vShadowTarget = target;
    // CProjectionLight::Apply divides by the animation step to get its projection scale, so the
    // step must not be zero here.
    g_fAniStep = 0.05f;
    // Each run leaves its light's view in g_matLightView. The three differ only in the offset of
    // the eye from the target point, so one set of checks serves them all.
    struct Case {
        const char* what;
        std::function<void()> run;
        Vec3 offset;
    } cases[] = {
        {"SetLightView",
         [] {
             Matrix out;
             g_ProjectionShadow.SetLightView(out);
         },
         {0, 50, 20}},
        {"BeginShadowPassAt",
         [] {
             g_ProjectionShadow.BeginShadowPassAt(1, 1);
             g_ProjectionShadow.EndShadowPass();
         },
         {0, 50, 0.01f}},
        {"CProjectionLight::Apply", [] { g_ProjectionLight.Apply(); }, {20, 50, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each case, so that a call which failed to write the view could not pass
        // on the matrix left by the previous one.
        g_matLightView = plat::math::MatrixIdentity();
        c.run();
        const Vec3 eye = EyeOf(g_matLightView);
        EXPECT_NEAR(eye.x, target.x + c.offset.x, 1e-3f);
        EXPECT_NEAR(eye.y, target.y + c.offset.y, 1e-3f);
        EXPECT_NEAR(eye.z, target.z + c.offset.z, 1e-3f);
        // It looks at the target point.
        const Vec3 seen = plat::math::TransformCoord(target, g_matLightView);
        // In light space the target lies on the view axis, so x and y are zero, and at a positive
        // depth, which means in front of the light.
        EXPECT_NEAR(seen.x, 0.0f, 1e-3f);
        EXPECT_NEAR(seen.y, 0.0f, 1e-3f);
        EXPECT_GT(seen.z, 0.0f);
    }
    // The matrix handed back is not the light view alone. It first moves a point from the origin
    // to the target and then applies the view; with row vectors the first step is the left factor
    // of the product.
    Matrix out;
    g_ProjectionShadow.SetLightView(out);
    EXPECT_TRUE(
        MatrixNear(out, plat::math::MatrixMultiply(plat::math::MatrixTranslation(3.0f, 1.0f, -2.0f),
                                                   g_matLightView)));
}

// SetLightView writes g_matLightView, and the pass is then expected to put that matrix on the
// device as its view, so the call comes before the Begin.
TEST_F(ShadowTest, TheCasterPassDrawsIntoTheTargetWithTheLightsTransforms) {
    ASSERT_EQ(g_ProjectionShadow.CreateTarget(), 1);
    CRenderDevice::Get().m_vShadowTarget = {1.0f, 0.0f, 1.0f};
    Matrix out;
    g_ProjectionShadow.SetLightView(out);
    ASSERT_TRUE(g_ProjectionShadow.BeginCharacterShadowPass(0.5f, 0.25f));
    // The scale is 0.98 divided by the extent on each axis: 0.98 / 0.5 = 1.96 across and 0.98 /
    // 0.25 = 3.92 down. A smaller extent therefore makes the caster larger in the target.
    EXPECT_FLOAT_EQ(g_matLightProjection.m[0][0], 1.96f);
    EXPECT_FLOAT_EQ(g_matLightProjection.m[1][1], 3.92f);
    EXPECT_EQ(device_->GetRenderTarget(0).Get(), g_ProjectionShadow.m_pSurface.Get());
    EXPECT_TRUE(MatrixNear(device_->GetTransform(TransformType::Projection), g_matLightProjection));
    EXPECT_TRUE(MatrixNear(device_->GetTransform(TransformType::View), g_matLightView));
    EXPECT_TRUE(MatrixNear(device_->GetTransform(TransformType::World), g_matShadowWorld));
    // Opaque black from the texture factor, whatever the caster's texture.
    EXPECT_EQ(device_->GetRenderState(RenderState::TextureFactor), 0xFF000000u);
    EXPECT_EQ(device_->GetTextureStageState(0, StageState::ColorOp),
              static_cast<uint32_t>(TextureOp::SelectArg1));
    // SelectArg1 passes its first argument through and ignores the second, so both the colour and
    // the alpha come from the texture factor alone.
    EXPECT_EQ(device_->GetTextureStageState(0, StageState::ColorArg1), tex_arg::TFactor);
    EXPECT_EQ(device_->GetTextureStageState(0, StageState::AlphaOp),
              static_cast<uint32_t>(TextureOp::SelectArg1));
    EXPECT_EQ(device_->GetTextureStageState(0, StageState::AlphaArg1), tex_arg::TFactor);
    // The target has no depth buffer, so the pass draws with the depth test off.
    EXPECT_EQ(device_->GetRenderState(RenderState::ZEnable), 0u);
    g_ProjectionShadow.EndShadowPass();
    // Ending the pass must unbind the shadow surface. Otherwise the scene would go on drawing into
    // the texture that the receivers sample.
    EXPECT_NE(device_->GetRenderTarget(0).Get(), g_ProjectionShadow.m_pSurface.Get());
    // The other form multiplies the caster's texture alpha in.
    ASSERT_TRUE(g_ProjectionShadow.BeginShadowPass(1.0f, 1.0f));
    EXPECT_EQ(device_->GetTextureStageState(0, StageState::AlphaOp),
              static_cast<uint32_t>(TextureOp::Modulate));
    EXPECT_EQ(device_->GetTextureStageState(0, StageState::AlphaArg1), tex_arg::Texture);
    EXPECT_EQ(device_->GetTextureStageState(0, StageState::AlphaArg2), tex_arg::TFactor);
    g_ProjectionShadow.EndShadowPass();
}

// Each form of the pass draws without the depth test and gives the scene back its own setting.
TEST_F(ShadowTest, APassGivesTheSceneBackItsDepthTest) {
    ASSERT_EQ(g_ProjectionShadow.CreateTarget(), 1);
    // Both values of the scene's setting are tried, because an End that simply switched the depth
    // test back on would pass with 1 and fail with 0.
    for (const uint32_t scene : {1u, 0u}) {
        for (int form = 0; form < 3; ++form) {
            SCOPED_TRACE(testing::Message() << "depth test " << scene << ", form " << form);
            // Set before Begin, since Begin has to read the scene's value before it turns the test
            // off.
            device_->SetRenderState(RenderState::ZEnable, scene);
            ASSERT_TRUE(form == 0   ? g_ProjectionShadow.BeginShadowPass(1, 1)
                        : form == 1 ? g_ProjectionShadow.BeginCharacterShadowPass(1, 1)
                                    : g_ProjectionShadow.BeginShadowPassAt(1, 1));
            EXPECT_EQ(device_->GetRenderState(RenderState::ZEnable), 0u);
            g_ProjectionShadow.EndShadowPass();
            EXPECT_EQ(device_->GetRenderState(RenderState::ZEnable), scene);
        }
    }
    // Ending a pass that never began leaves the scene's setting alone.
    device_->SetRenderState(RenderState::ZEnable, 0u);
    g_ProjectionShadow.EndShadowPass();
    EXPECT_EQ(device_->GetRenderState(RenderState::ZEnable), 0u);
}

TEST_F(ShadowTest, APassWhoseSceneCannotBeginIsSkipped) {
    // Without a target the character form does nothing at all.
    size_t mark = device_->Mark();
    // The mark is a position in the device's record, so Lines(mark) holds only what was recorded
    // after it. An empty result means that not even a state was set.
    EXPECT_FALSE(g_ProjectionShadow.BeginCharacterShadowPass(1, 1));
    EXPECT_TRUE(device_->Lines(mark).empty());
    // A surface the render-to-surface object refuses: no clear, no states.
    ASSERT_EQ(g_ProjectionShadow.CreateTarget(), 1);
    g_ProjectionShadow.m_pSurface = device_->CreateRenderTarget(64, 64, Format::A8R8G8B8, false);
    ASSERT_TRUE(g_ProjectionShadow.m_pSurface);
    // The forms are numbered as in the test above: 0 is BeginShadowPass, 1 the character form and
    // 2 BeginShadowPassAt.
    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(form);
        mark = device_->Mark();
        const bool began = form == 0   ? g_ProjectionShadow.BeginShadowPass(1, 1)
                           : form == 1 ? g_ProjectionShadow.BeginCharacterShadowPass(1, 1)
                                       : g_ProjectionShadow.BeginShadowPassAt(1, 1);
        EXPECT_FALSE(began);
        EXPECT_TRUE(device_->Lines(EventKind::Clear, mark).empty());
        EXPECT_TRUE(device_->Draws(mark).empty());
        // End may be called even when Begin answered false. It must still leave the device with a
        // render target bound, or nothing after it could draw.
        g_ProjectionShadow.EndShadowPass();
        EXPECT_TRUE(CRenderDevice::Get().GetDevice()->GetRenderTarget(0));
    }
}

TEST_F(ShadowTest, CreateTargetMakesA128SquareTargetWithoutDepth) {
    ASSERT_EQ(g_ProjectionShadow.CreateTarget(), 1);
    // The render-to-surface object is made for one size and format, so both are compared with the
    // surface it will draw into.
    const SurfaceDesc desc = g_ProjectionShadow.m_pSurface->GetDesc();
    EXPECT_EQ(desc.width, 128u);
    EXPECT_EQ(desc.height, 128u);
    EXPECT_EQ(g_ProjectionShadow.m_pRenderToSurface->Width(), 128u);
    EXPECT_FALSE(g_ProjectionShadow.m_pRenderToSurface->HasDepth());
    EXPECT_EQ(g_ProjectionShadow.m_pRenderToSurface->SurfaceFormat(), desc.format);
    // A failed texture leaves nothing behind.
    device_->FailNextCreates(ResourceType::Texture, 1);
    // The object still holds the target made above when this call fails. The old target is gone
    // afterwards, so a caller must not count on keeping it when CreateTarget answers 0.
    EXPECT_EQ(g_ProjectionShadow.CreateTarget(), 0);
    EXPECT_FALSE(g_ProjectionShadow.HasTarget());
    EXPECT_FALSE(g_ProjectionShadow.m_pTexture);
}

// ---- Receivers ----

// Where the receiver's stage puts a world point on the shadow texture.
plat::math::Vec2 ShadowTexel(IDevice& device, const Vec3& world) {
    // The stage takes the camera-space position as its texture coordinate, so the world point
    // first goes through the view and then through the stage's texture matrix. The division by w
    // below is the one the Projected flag asks the device to do.
    const Vec3 camera = plat::math::TransformCoord(world, device.GetTransform(TransformType::View));
    const plat::math::Vec4 t =
        plat::math::Transform(camera, device.GetTransform(TextureTransform(0)));
    return {t.x / t.w, t.y / t.w};
}

// The order matters: the light view is set, the pass sets the light's projection, and only then
// can ApplyProjection build the texture matrix from both. Nothing needs to be drawn in between,
// because only transforms and states are checked.
TEST_F(ShadowTest, TheReceiverProjectsTheTargetFromTheLight) {
    ASSERT_EQ(g_ProjectionShadow.CreateTarget(), 1);
    CRenderDevice::Get().m_vShadowTarget = {1.0f, 0.0f, 1.0f};
    Matrix out;
    g_ProjectionShadow.SetLightView(out);
    ASSERT_TRUE(g_ProjectionShadow.BeginCharacterShadowPass(0.05f, 0.05f));
    g_ProjectionShadow.EndShadowPass();
    g_ProjectionShadow.ApplyProjection();

    // The camera is the scene camera again.
    EXPECT_TRUE(MatrixNear(
        device_->GetTransform(TransformType::View),
        plat::math::MatrixLookAtLH(g_Camera.m_vEye, g_Camera.m_vLookAt, g_Camera.m_vUp)));
    // The target point lands in the texture's centre; a point beside it, off centre by the
    // light's scale (0.98 / 0.05 per unit of x at the light's distance, halved).
    const plat::math::Vec2 centre = ShadowTexel(*device_, {1.0f, 0.0f, 1.0f});
    // The light looks straight at the target, which puts it at 0 on both clip axes, and the
    // texture matrix moves the range -1 to 1 onto 0 to 1, so 0 becomes 0.5.
    EXPECT_NEAR(centre.x, 0.5f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-4f);
    const plat::math::Vec2 beside = ShadowTexel(*device_, {1.01f, 0.0f, 1.0f});
    // The light looks toward -z, so world +x is its -x.
    const float distance = std::sqrt(50.0f * 50.0f + 20.0f * 20.0f);
    // The light is sqrt(2500 + 400), about 53.85 units, away. A step of 0.01 gives 0.01 x 19.6 /
    // 53.85 = 0.00364 in clip space and half of that, 0.00182, on the texture, so u is about
    // 0.4982. The tolerance is well below that shift, so a wrong sign would fail.
    EXPECT_NEAR(beside.x - 0.5f, -0.5f * 0.01f * 19.6f / distance, 1e-4f);
    // The light's direction has no x part, so a step along x moves the point sideways only and v
    // stays at the centre.
    EXPECT_NEAR(beside.y, 0.5f, 1e-4f);

    EXPECT_EQ(device_->GetTextureStageState(0, StageState::TexCoordIndex),
              tex_coord::CameraSpacePosition);
    EXPECT_EQ(device_->GetTextureStageState(0, StageState::TextureTransformFlags),
              texture_transform::Count4 | texture_transform::Projected);
    // Clamping makes points outside the shadow's square take the texels at its edge. With
    // wrapping, the silhouette would repeat across the ground.
    for (SamplerState s :
         {SamplerState::AddressU, SamplerState::AddressV, SamplerState::AddressW}) {
        EXPECT_EQ(device_->GetSamplerState(0, s), static_cast<uint32_t>(Address::Clamp));
    }
    EXPECT_EQ(device_->GetTexture(0).Get(), g_ProjectionShadow.m_pTexture.Get());
    // The factor is black with an alpha of 0x5A, which is 90 of 255. Modulated with the texture's
    // alpha, a fully covered texel darkens the ground by about 35 percent.
    EXPECT_EQ(device_->GetRenderState(RenderState::TextureFactor), 0x5A000000u);
    EXPECT_EQ(device_->GetTextureStageState(0, StageState::AlphaOp),
              static_cast<uint32_t>(TextureOp::Modulate));
    // The receiver is blended over ground that is already drawn, so it leaves the depth buffer as
    // it is.
    EXPECT_EQ(device_->GetRenderState(RenderState::ZWriteEnable), 0u);
    EXPECT_EQ(device_->GetRenderState(RenderState::AlphaTestEnable), 0u);
    EXPECT_EQ(device_->GetRenderState(RenderState::CullMode), static_cast<uint32_t>(Cull::CCW));
}

TEST_F(ShadowTest, TheEffectReceiverModulatesFourTimesAndKeepsDepthWrites) {
    ASSERT_EQ(g_ProjectionShadow.CreateTarget(), 1);
    ASSERT_TRUE(g_ProjectionShadow.BeginShadowPassAt(1.0f, 1.0f));
    g_ProjectionShadow.EndShadowPass();
    // Both states are switched on first so that a change would show: ApplyProjection turns them
    // off, and this form must not touch them.
    device_->SetRenderState(RenderState::ZWriteEnable, true);
    device_->SetRenderState(RenderState::AlphaTestEnable, true);
    g_ProjectionShadow.ApplyEffectProjection();
    EXPECT_EQ(device_->GetTextureStageState(0, StageState::AlphaOp),
              static_cast<uint32_t>(TextureOp::Modulate4x));
    // With a factor of one, the stage's alpha is four times the texture's, limited to one. A texel
    // alpha of 0.25 is already fully opaque.
    EXPECT_EQ(device_->GetRenderState(RenderState::TextureFactor), 0xFFFFFFFFu);
    EXPECT_EQ(device_->GetRenderState(RenderState::ZWriteEnable), 1u);
    EXPECT_EQ(device_->GetRenderState(RenderState::AlphaTestEnable), 1u);
}

TEST_F(ShadowTest, TheProjectedLightCoversTheAnimationStepsExtent) {
    CRenderDevice::Get().m_vShadowTarget = {0.0f, 0.0f, 0.0f};
    // Two steps show that the extent is read on each call and not kept from the first: 0.98 / 0.05
    // = 19.6 and 0.98 / 0.02 = 49. The target stays in the texture's centre whatever the scale.
    for (const float step : {0.05f, 0.02f}) {
        g_fAniStep = step;
        g_ProjectionLight.Apply();
        EXPECT_FLOAT_EQ(g_matLightProjection.m[0][0], 0.98f / step);
        EXPECT_FLOAT_EQ(g_matLightProjection.m[1][1], 0.98f / step);
        const plat::math::Vec2 centre = ShadowTexel(*device_, {0.0f, 0.0f, 0.0f});
        EXPECT_NEAR(centre.x, 0.5f, 1e-4f);
        EXPECT_NEAR(centre.y, 0.5f, 1e-4f);
    }
    EXPECT_EQ(device_->GetTextureStageState(0, StageState::ColorOp),
              static_cast<uint32_t>(TextureOp::SelectArg1));
    EXPECT_EQ(device_->GetTextureStageState(0, StageState::AlphaArg1), tex_arg::Texture);
}

// ---- Round shadow ----

class RoundShadowLoadTest : public ShadowTest {
protected:
    // Load with the shadow texture and the sphere map present or not.
    void LoadWith(bool shadow, bool sphere) {
        // A file that is not asked for is left out of the archive, so its texture cannot load.
        // Both files have to be added before Mount.
        if (shadow) {
            AddFile("shadow.tga", WriteTga(4, 4, SolidTexels(4, 4, 0x80000000)));
        }
        if (sphere) {
            AddFile("spheremap.bmp", WriteBmp(4, 4, SolidTexels(4, 4, 0xFFFFFFFF)));
        }
        Mount();
        result_ = g_RoundShadow.Load();
    }
    // Starts at -1, which Load answers in none of these tests, so a check made before LoadWith
    // would not pass by chance.
    int32_t result_ = -1;
};

TEST_F(RoundShadowLoadTest, BothTexturesLoad) {
    LoadWith(true, true);
    EXPECT_EQ(result_, 1);
    EXPECT_TRUE(g_RoundShadow.m_pShadowTexture);
    EXPECT_TRUE(g_RoundShadow.m_pSphereMapTexture);
}

// A zero answer does not mean that the object is empty. The shadow texture loads first and is kept
// when the sphere map fails.
TEST_F(RoundShadowLoadTest, WithoutTheSphereMapTheAnswerIsZero) {
    LoadWith(true, false);
    EXPECT_EQ(result_, 0);
    EXPECT_TRUE(g_RoundShadow.m_pShadowTexture);
}

// The sphere map's file is present here, so its empty texture shows that Load stops at the first
// failure and does not go on to the second file.
TEST_F(RoundShadowLoadTest, WithoutTheShadowTextureNothingElseLoads) {
    LoadWith(false, true);
    EXPECT_EQ(result_, 0);
    EXPECT_FALSE(g_RoundShadow.m_pShadowTexture);
    EXPECT_FALSE(g_RoundShadow.m_pSphereMapTexture);
}

TEST_F(ShadowTest, RoundShadowLiesOnTheGroundJustAboveThePoint) {
    // A terrain whose height rises one unit per unit of x.
    constexpr int32_t g = 17;
    // One height for each grid point, row by row along z. Fifty stored steps make one unit of
    // height, so 50 * x gives a slope of 45 degrees along x, the same in every row.
    std::vector<uint16_t> steps(g * g);
    for (int32_t z = 0; z < g; ++z) {
        for (int32_t x = 0; x < g; ++x) {
            steps[static_cast<size_t>(z * g + x)] = static_cast<uint16_t>(10000 + 50 * x);
        }
    }
    // The unit normal of that slope is (-1, 1, 0) divided by sqrt(2), so each part is about 0.707.
    const float s = std::sqrt(0.5f);
    // The first field of the ground is 1 for a dungeon and 0 for a field. The dungeon case passes
    // the same sloping heights and still expects a flat disc, so the heights must not be read
    // there. A null height pointer also gives a normal straight up.
    struct Case {
        const char* what;
        SShadowGround ground;
        Vec3 n;
    } cases[] = {
        {"dungeon", {1, steps.data(), g}, {0, 1, 0}},
        {"sloped field", {0, steps.data(), g}, {-s, s, 0}},
        {"no terrain", {0, nullptr, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t mark = device_->Mark();
        DrawRoundShadow(8.0f, 3.0f, 8.0f, 0.5f, c.ground);
        const std::vector<RecordedDraw> draws = device_->Draws(mark);
        ASSERT_EQ(draws.size(), 1u);
        const RecordedDraw& disc = draws[0];
        ASSERT_EQ(disc.vertexCount, 4u);
        EXPECT_EQ(disc.type, PrimitiveType::TriangleStrip);
        // The size passed in is half the side of the square, so 0.5 puts the corners at -0.5 and
        // 0.5 around the origin. The world matrix does the placing.
        EXPECT_EQ(disc.Position(0).x, -0.5f);
        EXPECT_EQ(disc.Position(0).z, 0.5f);
        EXPECT_EQ(disc.Position(3).z, -0.5f);
        EXPECT_EQ(disc.TexCoord(3).x, 1.0f);
        EXPECT_EQ(disc.Diffuse(1), 0xFFFFFFFFu);
        // Only the y column depends on the normal, so the disc is sheared and not turned: seen
        // from above it stays the same square. On the slope m[0][1] is 0.707, which lifts a corner
        // at x = 0.5 by about 0.35 and lowers the one opposite by as much.
        Matrix want = plat::math::MatrixIdentity();
        want.m[0][1] = -c.n.x;
        want.m[1][1] = c.n.y;
        want.m[2][1] = -c.n.z;
        want.m[3][0] = 8.0f;
        // The height is the caller's y plus 0.05 in all three cases, not one looked up in the
        // terrain. The gap keeps the disc from fighting with the ground for the same depth.
        want.m[3][1] = 3.05f;
        want.m[3][2] = 8.0f;
        EXPECT_TRUE(MatrixNear(device_->GetTransform(TransformType::World), want, 1e-3f));
        EXPECT_EQ(device_->GetRenderState(RenderState::ZWriteEnable), 1u);
        EXPECT_EQ(device_->GetRenderState(RenderState::AlphaBlendEnable), 1u);
    }
}

// ---- Device reset and the mesh hook ----

TEST_F(ShadowTest, ADeviceResetReleasesAndRemakesTheTarget) {
    ASSERT_EQ(g_ProjectionShadow.CreateTarget(), 1);
    // Kept only to be compared with the new texture. It must not be followed after the reset,
    // which releases the object behind it.
    const ITexture* before = g_ProjectionShadow.m_pTexture.Get();
    device_->EndScene();
    device_->LoseDevice();
    device_->AllowReset();
    // The record device refuses a reset while a default-pool object lives.
    ASSERT_EQ(CRenderDevice::Get().Reset(), 1);
    // A reset that succeeded shows that the target was released before it; this line shows that it
    // was made again after it, with no call to CreateTarget from the test.
    ASSERT_TRUE(g_ProjectionShadow.HasTarget());
    EXPECT_NE(g_ProjectionShadow.m_pTexture.Get(), before);
    EXPECT_EQ(g_ProjectionShadow.m_pSurface->GetDesc().width, 128u);
}

TEST_F(ShadowTest, AResetWithoutTheTargetMakesNone) {
    // The reset remakes only what was there before it. Without this rule, a device reset would
    // create a target that nobody had asked for.
    device_->EndScene();
    device_->LoseDevice();
    device_->AllowReset();
    ASSERT_EQ(CRenderDevice::Get().Reset(), 1);
    EXPECT_FALSE(g_ProjectionShadow.HasTarget());
}

}  // namespace
}  // namespace effect_test
