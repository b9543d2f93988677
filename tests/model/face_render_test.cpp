// The face portrait on the record backend: its targets, the camera of each race, job and sex,
// and the states of the portrait's scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "model/face_render.h"
#include "platform/math/matrix.h"
#include "tests/model/model_fixture.h"

namespace model_test {
namespace {

using plat::math::Vec3;

// Drives the global g_FaceRender on a recording device and checks the calls that reach it. The
// fixture closes the scene that CreateDevice leaves open, because Begin has to open one of its own
// on the portrait surface. A test calls CreateTargets, then Begin and End, and reads back either
// device state or the log lines written after a mark. g_FaceRender outlives each test, so its
// targets are released before the device goes and m_bReady may still hold the value an earlier
// test left.
class FaceRenderTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        CreateDevice();
        // The portrait is drawn outside the frame's scene.
        ASSERT_EQ(device_->EndScene(), Result::Ok);
    }
    void TearDown() override {
        // The targets belong to this test's device but hang on a global, so they go before the
        // base TearDown resets that device.
        g_FaceRender.ReleaseTargets();
        ModelTest::TearDown();
    }

    bool Has(const std::vector<std::string>& lines, const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(FaceRenderTest, TargetsAreATextureWithFullMipsAndADepthBufferOfD24S8OrD16) {
    // The baseline for the failure cases below: a failed CreateTargets must bring the live
    // textures back to this number.
    const uint32_t texturesBefore = device_->LiveCount(ResourceType::Texture);
    size_t mark = device_->Mark();
    ASSERT_TRUE(g_FaceRender.CreateTargets());
    std::vector<std::string> created = device_->Lines(EventKind::Create, mark);
    // The checks below take the first line as the texture and the last as the depth buffer, so
    // there must be at least two.
    ASSERT_GE(created.size(), 2u) << testing::PrintToString(created);
    EXPECT_NE(created[0].find("64x64 levels=0 A8R8G8B8 Default RenderTarget"), std::string::npos)
        << created[0];
    EXPECT_NE(created.back().find("depthstencil 64x64 D24S8"), std::string::npos) << created.back();
    // Asking for 0 levels means the whole chain: 64, 32, 16, 8, 4, 2 and 1 make seven.
    EXPECT_EQ(g_FaceRender.m_pTexture->LevelCount(), 7u) << "a full chain down to 1 x 1";
    EXPECT_EQ(g_FaceRender.m_pSurface->GetDesc().width, kFacePortraitSize);
    EXPECT_EQ(g_FaceRender.m_pRenderToSurface->SurfaceFormat(), Format::A8R8G8B8)
        << "the surface's own format";

    // No D24S8 on this device: D16.
    mark = device_->Mark();
    // One refused surface uses up the D24S8 attempt, so the second attempt goes through and is the
    // last creation logged. The targets from the first call still exist here, so this also covers
    // creating them again.
    device_->FailNextCreates(ResourceType::Surface, 1);
    ASSERT_TRUE(g_FaceRender.CreateTargets());
    created = device_->Lines(EventKind::Create, mark);
    EXPECT_NE(created.back().find("depthstencil 64x64 D16"), std::string::npos) << created.back();
    EXPECT_TRUE(g_FaceRender.m_pRenderToSurface->HasDepth());

    // Neither depth format, or no texture: false, and nothing is left behind.
    for (const ResourceType failing : {ResourceType::Surface, ResourceType::Texture}) {
        SCOPED_TRACE(static_cast<int>(failing));
        // Two refusals are enough to fail both depth formats. The count is set back to 0 at the
        // end of the pass, so that an unused refusal cannot reach the next one.
        device_->FailNextCreates(failing, 2);
        EXPECT_FALSE(g_FaceRender.CreateTargets());
        EXPECT_FALSE(g_FaceRender.HasTargets());
        // The call before this loop succeeded, so a null texture shows that a failed call also
        // drops the targets that were there before it.
        EXPECT_FALSE(g_FaceRender.m_pTexture);
        EXPECT_EQ(device_->LiveCount(ResourceType::Texture), texturesBefore);
        device_->FailNextCreates(failing, 0);
    }
}

TEST_F(FaceRenderTest, EachRaceJobAndSexHasItsCamera) {
    constexpr float g = 0.01f;
    struct Case {
        uint8_t race, job, sex;
        Vec3 eye, lookAt;
    };
    // Rows that differ in one value show what the camera depends on: for race 3 and sex 0, job 3
    // looks from a height of 1.75 and job 5 from 1.8. Races 4 and 200 share one camera although
    // their job and sex differ, so a race byte outside the table's other rows still gets a usable
    // view.
    const Case cases[] = {
        {0, 5, 0, {-0.3f, 1.5f, -0.3f}, {g, 1.55f, 0}},
        {0, 5, 1, {0.1f, 1.45f, -0.3f}, {0.05f, 1.5f, 0}},
        {0, 1, 0, {-0.3f, 1.55f, -0.35f}, {g, 1.6f, 0}},
        {0, 0, 1, {-0.2f, 1.45f, -0.35f}, {0.11f, 1.5f, 0}},
        {1, 5, 0, {0.1f, 1.55f, -0.35f}, {g, 1.6f, 0}},
        {1, 2, 1, {0.1f, 1.45f, -0.3f}, {g, 1.5f, 0}},
        {2, 3, 0, {0.1f, 1.5f, -0.4f}, {g, 1.55f, 0}},
        {2, 0, 1, {0.1f, 1.45f, -0.3f}, {g, 1.5f, 0}},
        {3, 3, 0, {0.1f, 1.75f, -0.4f}, {-0.09f, 1.8f, 0}},
        {3, 3, 1, {0.1f, 1.68f, -0.4f}, {g, 1.73f, 0}},
        {3, 5, 0, {-0.04f, 1.8f, -0.48f}, {-0.04f, 1.9f, 0}},
        {3, 0, 1, {0.2f, 1.68f, -0.3f}, {0.1f, 1.73f, 0}},
        {4, 3, 0, {0.1f, 1.45f, -0.3f}, {g, 1.5f, 0}},
        {200, 5, 1, {0.1f, 1.45f, -0.3f}, {g, 1.5f, 0}},
    };
    CRenderDevice& rd = CRenderDevice::Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.race) + " " + std::to_string(c.job) + " " +
                     std::to_string(c.sex));
        const FaceCamera camera = GetFaceCamera(c.race, c.job, c.sex);
        EXPECT_EQ(camera.eye, c.eye);
        EXPECT_EQ(camera.lookAt, c.lookAt);
        // No targets exist in this test. Begin still sets the matrices without them, which is all
        // these checks need.
        g_FaceRender.Begin(c.race, c.job, c.sex);
        g_FaceRender.End();
        EXPECT_TRUE(
            MatrixNear(rd.m_matView, plat::math::MatrixLookAtLH(c.eye, c.lookAt, Vec3{0, 1, 0})));
        // The view is held twice, in the render device's member and in the device itself, and the
        // two must agree.
        EXPECT_TRUE(MatrixNear(device_->GetTransform(TransformType::View), rd.m_matView));
    }
}

TEST_F(FaceRenderTest, BeginOpensThePortraitsSceneWithItsStatesAndEndClosesIt) {
    ASSERT_TRUE(g_FaceRender.CreateTargets());
    CRenderDevice& rd = CRenderDevice::Get();
    // Kept from before Begin, so that the end of the test can tell whether End put the same
    // surface back.
    const Ref<ISurface> backBuffer = device_->GetRenderTarget(0);
    const size_t mark = device_->Mark();
    g_FaceRender.Begin(0, 5, 1);

    // 0.7853982 is a quarter of pi, a 45 degree field of view, and the aspect of 1 fits the square
    // target. The near plane at 0.1 lies well before the point looked at, which is at least 0.3
    // away in every camera of the table above.
    EXPECT_TRUE(MatrixNear(rd.m_matProjection,
                           plat::math::MatrixPerspectiveFovLH(0.7853982f, 1, 0.1f, 400)));
    EXPECT_TRUE(MatrixNear(device_->GetTransform(TransformType::Projection), rd.m_matProjection));
    EXPECT_TRUE(MatrixNear(rd.m_matView, plat::math::MatrixLookAtLH({0.1f, 1.45f, -0.3f},
                                                                    {0.05f, 1.5f, 0}, {0, 1, 0})));
    EXPECT_TRUE(MatrixNear(device_->GetTransform(TransformType::World), plat::math::Matrix{}));
    EXPECT_EQ(device_->GetRenderTarget(0).Get(), g_FaceRender.m_pSurface.Get())
        << "drawing goes to the portrait";
    EXPECT_EQ(device_->GetViewport().width, kFacePortraitSize);
    EXPECT_EQ(device_->GetRenderState(RenderState::Lighting), 0u);
    EXPECT_EQ(device_->GetFVF(), fvf::Xyz | fvf::Normal | fvf::Tex1);
    EXPECT_EQ(device_->GetRenderState(RenderState::CullMode), static_cast<uint32_t>(Cull::CCW));
    EXPECT_EQ(device_->GetRenderState(RenderState::ZEnable), 1u);
    EXPECT_EQ(device_->GetRenderState(RenderState::ZWriteEnable), 1u);
    EXPECT_EQ(device_->GetRenderState(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(device_->GetRenderState(RenderState::AlphaTestEnable), 0u);
    // The reference and the comparison are set although the test itself is off. If a later draw
    // turns it on, alpha 80 passes and 79 does not.
    EXPECT_EQ(device_->GetRenderState(RenderState::AlphaRef), 80u);
    EXPECT_EQ(device_->GetRenderState(RenderState::AlphaFunc),
              static_cast<uint32_t>(Compare::GreaterEqual));
    EXPECT_EQ(device_->GetSamplerState(0, SamplerState::MagFilter),
              static_cast<uint32_t>(Filter::Linear));
    // Without a mip filter only the top level of a texture is sampled while the portrait is drawn.
    // End has to set Linear again, which is checked below.
    EXPECT_EQ(device_->GetSamplerState(0, SamplerState::MipFilter),
              static_cast<uint32_t>(Filter::None));
    const std::vector<std::string> lines = device_->Lines(mark);
    const std::vector<std::string> clears = device_->Lines(EventKind::Clear, mark);
    ASSERT_EQ(clears.size(), 1u);
    // Opaque black with depth at the far end. A single clear covers both the colour and the depth
    // buffer.
    EXPECT_EQ(clears[0], "clear Target|ZBuffer FF000000 z=1 stencil=0");
    // The whole list is compared, so an extra constant or a different order of the three fails
    // too.
    const std::vector<std::string> constants = device_->Lines(EventKind::Shader, mark);
    EXPECT_EQ(constants,
              (std::vector<std::string>{"vsconst c0 (1,0,0,765.01)", "vsconst c9 (1,1,1,20)",
                                        "vsconst c7 (1,1,1,1)"}));

    const size_t endMark = device_->Mark();
    // Cleared by hand, since only then does a 1 afterwards prove that End wrote it.
    g_FaceRender.m_bReady = 0;
    g_FaceRender.End();
    EXPECT_EQ(g_FaceRender.m_bReady, 1);
    EXPECT_EQ(device_->GetRenderTarget(0).Get(), backBuffer.Get()) << "the back buffer again";
    EXPECT_EQ(device_->GetSamplerState(0, SamplerState::MipFilter),
              static_cast<uint32_t>(Filter::Linear));
    EXPECT_EQ(device_->Lines(EventKind::Scene, endMark).size(), 1u) << "the scene ended";
    // Counted from the mark before Begin, so a call the device refused in either Begin or End
    // shows up here.
    EXPECT_EQ(device_->Lines(EventKind::Refused, mark).size(), 0u);
}

TEST_F(FaceRenderTest, WithoutTheScenesTargetOnlyMatricesAndSamplersAreSetAndEndStillSetsReady) {
    const size_t mark = device_->Mark();
    g_FaceRender.Begin(1, 0, 0);
    EXPECT_TRUE(device_->Lines(EventKind::Clear, mark).empty());
    EXPECT_TRUE(device_->Lines(EventKind::Scene, mark).empty());
    EXPECT_TRUE(device_->Lines(EventKind::RenderState, mark).empty());
    EXPECT_TRUE(device_->Lines(EventKind::Shader, mark).empty());
    // World, view and projection are sent even when there is nothing to draw into.
    EXPECT_EQ(device_->Lines(EventKind::Transform, mark).size(), 3u);
    EXPECT_EQ(device_->Lines(EventKind::SamplerState, mark).size(), 3u);
    g_FaceRender.End();
    EXPECT_EQ(g_FaceRender.m_bReady, 1);
    // With no scene begun, End must not try to end one, yet it still reports ready.
    EXPECT_TRUE(device_->Lines(EventKind::Scene, mark).empty());

    // A scene that cannot begin (the frame's own is open) does the same.
    ASSERT_TRUE(g_FaceRender.CreateTargets());
    // An open scene makes the portrait's own begin fail although its targets exist. The mark is
    // taken after this call, so the frame's scene is not counted against Begin.
    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    const size_t inFrame = device_->Mark();
    g_FaceRender.Begin(1, 0, 0);
    EXPECT_TRUE(device_->Lines(EventKind::Clear, inFrame).empty());
    EXPECT_TRUE(device_->Lines(EventKind::Shader, inFrame).empty());
    g_FaceRender.m_bReady = 0;
    g_FaceRender.End();
    EXPECT_EQ(g_FaceRender.m_bReady, 1);
    // After a failed begin the portrait surface must not stay bound, or the rest of the frame
    // would be drawn into it.
    EXPECT_NE(device_->GetRenderTarget(0).Get(), g_FaceRender.m_pSurface.Get());
    ASSERT_EQ(device_->EndScene(), Result::Ok);
}

}  // namespace
}  // namespace model_test
