/*
 * Follows the render device through a lost device, a reset and a shutdown. Reset first lets go of
 * the shared buffers, the renderers' objects and the fonts' device data, then resets the device,
 * then rebuilds in a fixed order. A failed present or a failed reset raises g_bDeviceLost. The
 * tests break this path at different places and compare what was released, what came back and what
 * the flag says.
 */
#include "tests/app/render/render_fixture.h"

namespace render_test {
namespace {

// Refused is included so that a refused operation would show up in the story and fail the
// comparison. State lines are left out.
constexpr std::initializer_list<EventKind> kLifecycle = {
    EventKind::Release, EventKind::Font, EventKind::Reset, EventKind::Create, EventKind::Refused};

TEST_F(RenderDeviceTest, ResetReleasesResetsAndRecreatesInOrder) {
    CreateDevice();
    const size_t mark = Device()->Mark();
    // A creation call noted at exactly this mark would still pass Story's lower bound, so the old
    // calls are dropped.
    client_.calls.clear();
    Device()->LoseDevice();
    Device()->AllowReset();
    window_.Resize(1600, 900);
    ASSERT_EQ(Rd().Reset(), 1);

    // No font is created here, since the fonts live on through lost and reset, and no
    // BuildShaderSet appears, so the shader set is kept too. The reset asks for 0x0 and ends at
    // the window's size.
    EXPECT_EQ(Story(mark, kLifecycle),
              (std::vector<std::string>{
                  "device lost",
                  "release vb:shared",
                  "release vb:sharedcolor",
                  "call ReleaseRendererObjects",
                  "font:default lost",
                  "font:small lost",
                  "font:bold lost",
                  "font:largebold lost",
                  "font:gdi lost",
                  "call OnDeviceLost",
                  "reset 0x0",
                  "release surf:backbuffer",  // the swap chain is rebuilt at the new size
                  "release surf:depth",
                  "reset done 1600x900",
                  "call ReloadWaterEffect",
                  "call SetSceneDevice",
                  "call SetRenderContextDevice",
                  "call RecreateRendererTargets",
                  "create vb 320000 WriteOnly Xyz|Normal|Tex1 SystemMem",
                  "create vb 240000 WriteOnly Xyz|Diffuse|Tex1 SystemMem",
                  "call CreateSceneRenderTargets",
                  "call RecreateWaterRenderer",
                  "call RecreateGlowTargets",
                  "font:default reset",
                  "font:small reset",
                  "font:bold reset",
                  "font:largebold reset",
                  "font:gdi reset",
                  "call OnDeviceReset",
              }));
    EXPECT_EQ(g_nScreenWidth, 1600);
    EXPECT_EQ(g_nScreenHeight, 900);
    EXPECT_EQ(Rd().m_PresentParams.backBufferCount, 1u);
    // The default states are set again on the reset device.
    EXPECT_EQ(Device()->GetRenderState(RenderState::AlphaRef), 8u);
}

TEST_F(RenderDeviceTest, AspectAfterAResetFollowsTheLayout) {
    struct Case {
        int32_t layout;
        float aspect;
    } cases[] = {{1, 1.25f}, {2, 1.25f}, {11, 1600.0f / 900.0f}};
    CreateDevice();
    window_.Resize(1600, 900);
    // The window is 1600 x 900 in each round, yet layouts 1 and 2 give 1.25; layout 11 takes the
    // window's own ratio, about 1.78.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.layout);
        g_Settings.m_nScreenLayout = k.layout;
        ASSERT_EQ(Rd().Reset(), 1);
        EXPECT_EQ(g_Settings.m_fAspect, k.aspect);
    }
}

TEST_F(RenderDeviceTest, AFailedResetKeepsTheDeviceLost) {
    CreateDevice();
    // The video options ask for a reset while nothing is lost; the reset fails.
    Device()->FailNextResets(1);
    ASSERT_EQ(g_bDeviceLost, 0);
    EXPECT_EQ(Rd().Reset(), 0);
    EXPECT_EQ(g_bDeviceLost, 1);
    EXPECT_EQ(Device()->TestCooperativeLevel(), Result::DeviceNotReset);
    // The renderers' objects stay released and the fonts stay lost.
    EXPECT_FALSE(Rd().m_pSharedVB);
    const auto fontLines = Device()->Lines(EventKind::Font);
    ASSERT_FALSE(fontLines.empty());
    // The newest font line still says lost, so no font reset followed the failure.
    EXPECT_NE(fontLines.back().find(" lost"), std::string::npos);
}

TEST_F(RenderDeviceTest, AResetIsRefusedWhileAnotherRendererHoldsDefaultPoolObjects) {
    CreateDevice();
    // A renderer that forgets to release its target before the reset.
    auto target =
        Device()->CreateTexture(64, 64, 1, usage::RenderTarget, Format::A8R8G8B8, Pool::Default);
    EXPECT_EQ(Rd().Reset(), 0);
    EXPECT_EQ(g_bDeviceLost, 1);
    // This lets go of the texture through its handle; the device itself is reset by the next line.
    // Its success shows that Reset can be called again after a failure.
    target.Reset();
    EXPECT_EQ(Rd().Reset(), 1);
}

TEST_F(RenderDeviceTest, PresentingALostDeviceLosesTheFontsAndRaisesTheFlag) {
    client_.styles = {{14, 400}};
    CreateDevice();
    ASSERT_EQ(Rd().BeginScene(), 1);
    Rd().EndScene();
    EXPECT_EQ(g_bDeviceLost, 0);

    Device()->LoseDevice();
    const size_t mark = Device()->Mark();
    // Beginning a scene on a lost device still returns 1; the loss comes to light at the present.
    ASSERT_EQ(Rd().BeginScene(), 1);
    Rd().EndScene();
    EXPECT_EQ(g_bDeviceLost, 1);
    // The font without a name is the style font, lost between the large bold and the gdi font. No
    // client call appears, so the client is not told of the loss on this path.
    EXPECT_EQ(Story(mark, {EventKind::Present, EventKind::Font}),
              (std::vector<std::string>{"present lost", "font:default lost", "font:small lost",
                                        "font:bold lost", "font:largebold lost", "font lost",
                                        "font:gdi lost"}));
}

TEST_F(RenderDeviceTest, ShutdownReleasesEverything) {
    CreateDevice();
    RecordDevice* device = Device();
    device->AddRef();  // keep the device to look at it afterwards
    Rd().Shutdown();
    EXPECT_FALSE(Rd().GetDevice());
    EXPECT_EQ(device->LiveCount(ResourceType::Font), 0u);
    EXPECT_EQ(device->LiveCount(ResourceType::VertexBuffer), 0u);
    EXPECT_EQ(client_.calls.back().second, "DestroyShaderSet");
    device->Release();
}

}  // namespace
}  // namespace render_test
