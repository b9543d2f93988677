/*
 * Drives the one shared render context on a recording device and reads the device's event log to
 * check how its eight render targets are created, kept, rebuilt and released. A target is made of
 * a texture, its level 0 surface and a depth surface, and a slot holds them all or none of them.
 * The context outlives each test, so the fixture destroys the targets and detaches the device
 * afterwards. When the size changes, the order is release, device reset, new screen size,
 * SetDevice, then creation.
 */
#include <gtest/gtest.h>

#include "scene/render/render_context.h"
#include "tests/scene/scene_device_fixture.h"

namespace scene_test {
namespace {

using RenderContextTest = SceneDeviceTest;

// Counts the lines that begin with prefix and hold containing at some place. Calling rfind with
// position 0 can match only at the start of the line.
size_t CountStarting(const std::vector<std::string>& lines, const std::string& prefix,
                     const std::string& containing) {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
        return l.rfind(prefix, 0) == 0 && l.find(containing) != std::string::npos;
    }));
}

TEST_F(RenderContextTest, GetBuildsOneContextWithNoTargetsOrEffects) {
    SRenderContext* context = SRenderContext::Get();
    EXPECT_EQ(context, SRenderContext::Get());
    EXPECT_EQ(context->objectShader.m_strTechnique, "RenderSceneBasic");
    EXPECT_EQ(context->depthShader.m_strTechnique, "");
    EXPECT_EQ(context->objectShader.Effect(), nullptr);
    // The slots are empty here only because the fixture's teardown calls Destroy on the shared
    // context; targets left by an earlier test would fail this loop.
    for (int i = 0; i < SRenderContext::kRenderTargets; ++i) {
        EXPECT_FALSE(context->targetTextures[static_cast<size_t>(i)]);
        EXPECT_FALSE(context->depthSurfaces[static_cast<size_t>(i)]);
    }
}

TEST_F(RenderContextTest, ThreeTexturePathNeedsThreeStages) {
    const struct {
        uint32_t stages;
        bool three;
    } cases[] = {{2, false}, {3, true}, {8, true}};
    for (const auto& c : cases) {
        // Each round replaces the device that SetUp opened, and handing the new one over
        // recomputes both globals from its caps. Three stages is the lowest count that turns the
        // flag on.
        OpenDevice(1024, 768, c.stages);
        EXPECT_EQ(g_nMaxTextureStages, static_cast<int>(c.stages));
        EXPECT_EQ(g_bThreeTextures, c.three) << c.stages << " stages";
    }
}

TEST_F(RenderContextTest, CreatesEightScreenSizedTargetsOnce) {
    SRenderContext* context = SRenderContext::Get();
    ASSERT_TRUE(context->CreateRenderTargets());
    EXPECT_EQ(context->viewport, (plat::math::Viewport{0, 0, 1024, 768, 0.0f, 1.0f}));
    EXPECT_EQ(context->deviceViewport, device_->GetViewport());
    // The fixture clears the log once the device is open, so the back buffer and depth buffer are
    // not among these lines.
    const auto lines = device_->Lines(EventKind::Create);
    EXPECT_EQ(CountStarting(lines, "create tex#", "1024x768 levels=1 A8R8G8B8 Default"), 8u);
    EXPECT_EQ(CountStarting(lines, "create surf#", "depthstencil 1024x768 D24S8 Default"), 8u);
    for (size_t i = 0; i < SRenderContext::kRenderTargets; ++i) {
        ASSERT_TRUE(context->targetTextures[i]);
        ASSERT_TRUE(context->targetSurfaces[i]);
        EXPECT_EQ(context->targetSurfaces[i]->GetDesc().usage, usage::RenderTarget);
        EXPECT_TRUE(context->targetSurfaces[i] == context->targetTextures[i]->GetSurfaceLevel(0));
    }

    // Mark notes the current end of the log, so the next query sees only what the second call
    // does.
    const size_t mark = device_->Mark();
    context->CreateRenderTargets();
    EXPECT_TRUE(device_->Lines(EventKind::Create, mark).empty()) << "every slot is taken";
}

TEST_F(RenderContextTest, TargetsFollowTheScreenAcrossAReset) {
    SRenderContext* context = SRenderContext::Get();
    context->CreateRenderTargets();
    // The shell's reset: targets go, the device is reset to the new size with new caps, the
    // context takes it again and recreates the targets.
    context->ReleaseRenderTargets();
    EXPECT_EQ(device_->LiveObjects(Pool::Default).size(), 2u) << "back buffer and depth buffer";
    window_.Resize(1280, 1024);
    // A zero size makes the reset take the window's size and write it back to params_, from where
    // the screen globals are set below.
    params_.backBufferWidth = params_.backBufferHeight = 0;
    ASSERT_EQ(device_->Reset(params_), Result::Ok);
    // Lowering the caps after the reset shows that SetDevice reads them again even though the
    // device pointer is the same.
    device_->MutableCaps().maxSimultaneousTextures = 2;
    g_nScreenWidth = static_cast<int32_t>(params_.backBufferWidth);
    g_nScreenHeight = static_cast<int32_t>(params_.backBufferHeight);
    context->SetDevice(device_);
    context->CreateRenderTargets();

    EXPECT_FALSE(g_bThreeTextures);
    EXPECT_EQ(context->viewport.width, 1280u);
    EXPECT_EQ(context->viewport.height, 1024u);
    for (size_t i = 0; i < SRenderContext::kRenderTargets; ++i) {
        SurfaceDesc desc;
        ASSERT_EQ(context->targetTextures[i]->GetLevelDesc(0, desc), Result::Ok);
        EXPECT_EQ(desc.width, 1280u);
        EXPECT_EQ(context->depthSurfaces[i]->GetDesc().height, 1024u);
    }
}

TEST_F(RenderContextTest, ASlotThatCannotBeCompletedStaysEmpty) {
    SRenderContext* context = SRenderContext::Get();
    // Slot 0 uses up the texture failure and never asks for a depth surface, so the surface
    // failure is still waiting when slot 1 gets there. Slot 1 then has to give back the texture it
    // already had.
    device_->FailNextCreates(ResourceType::Texture, 1);
    device_->FailNextCreates(ResourceType::Surface, 1);
    context->CreateRenderTargets();
    // Slot 0 has no texture; slot 1 has one but no depth surface; the rest are whole.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(context->targetTextures[i]) << i;
        EXPECT_FALSE(context->targetSurfaces[i]) << i;
        EXPECT_FALSE(context->depthSurfaces[i]) << i;
    }
    for (size_t i = 2; i < SRenderContext::kRenderTargets; ++i) {
        EXPECT_TRUE(context->targetTextures[i] && context->depthSurfaces[i]) << i;
    }
    // Both planned failures are spent, so a single slot can be filled later without touching the
    // others.
    context->CreateRenderTarget(0);
    EXPECT_TRUE(context->targetTextures[0] && context->depthSurfaces[0]) << "retried later";
    const size_t mark = device_->Mark();
    // Valid slots are 0 to 7. The first index past the end and a negative one are turned away
    // before the device is called.
    context->CreateRenderTarget(8);
    context->CreateRenderTarget(-1);
    EXPECT_TRUE(device_->Lines(mark).empty());
}

TEST_F(RenderContextTest, DestroyReleasesTargetsAndOnlyThem) {
    SRenderContext* context = SRenderContext::Get();
    context->Destroy();
    EXPECT_TRUE(device_->Lines(EventKind::Release).empty()) << "nothing was created";

    context->CreateRenderTargets();
    const size_t mark = device_->Mark();
    context->Destroy();
    // A texture's level surface goes with the texture and has no release line of its own, so 8 + 8
    // gives 16 and not 24.
    EXPECT_EQ(device_->Lines(EventKind::Release, mark).size(), 16u)
        << "8 textures with their levels and 8 depth surfaces";
    EXPECT_EQ(device_->LiveObjects(Pool::Default).size(), 2u);
}

}  // namespace
}  // namespace scene_test
