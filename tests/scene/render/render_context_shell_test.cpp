// The render context driven by the shell's device through the calls the game's render-device
// client makes: creation, and a reset to another size.
#include <gtest/gtest.h>

#include "scene/render/render_context.h"
#include "tests/app/render/render_fixture.h"

namespace render_test {
namespace {

// What the game's client does for the scene's render context.
class SceneContextClient : public NullRenderDeviceClient {
public:
    void SetRenderContextDevice() override {
        SRenderContext::Get()->SetDevice(CRenderDevice::Get().GetDevice());
    }
    void CreateSceneRenderTargets() override { SRenderContext::Get()->CreateRenderTargets(); }
    void OnDeviceLost() override { SRenderContext::Get()->ReleaseRenderTargets(); }
};

class RenderContextShellTest : public RenderDeviceTest {
protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        CRenderDevice::SetClient(&sceneClient_);
    }
    void TearDown() override {
        SRenderContext::Get()->Destroy();
        SRenderContext::Get()->device = nullptr;
        RenderDeviceTest::TearDown();
    }
    SceneContextClient sceneClient_;
};

TEST_F(RenderContextShellTest, TargetsFollowTheBackBufferThroughAReset) {
    CreateDevice();
    SRenderContext* context = SRenderContext::Get();
    EXPECT_EQ(context->device, Rd().GetDevice());
    EXPECT_EQ(context->viewport.width, 1000u);
    EXPECT_EQ(context->viewport.height, 800u);
    ASSERT_TRUE(context->targetTextures[7]);

    Device()->LoseDevice();
    Device()->AllowReset();
    window_.Resize(1280, 1024);
    ASSERT_EQ(Rd().Reset(), 1) << "the targets were released before the reset";
    EXPECT_EQ(context->viewport.width, 1280u);
    EXPECT_EQ(context->viewport.height, 1024u);
    for (const auto& texture : context->targetTextures) {
        SurfaceDesc desc;
        ASSERT_TRUE(texture);
        ASSERT_EQ(texture->GetLevelDesc(0, desc), Result::Ok);
        EXPECT_EQ(desc.width, 1280u);
        EXPECT_EQ(desc.height, 1024u);
    }
}

}  // namespace
}  // namespace render_test
