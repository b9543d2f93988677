/*
 * Drives the render device's Create and SetDisplayMode against a recording backend and checks what
 * was written down: the creation log, the device's event lines and the calls noted by the client.
 * Create is shown first on its full path, then with one thing at a time refused, which separates
 * the refusals that make it return 0 from those it survives. The device is one shared object, so
 * tests that create it in a loop call ResetForTests before each round.
 */
#include "app/settings/system_probes.h"
#include "tests/app/render/render_fixture.h"

namespace render_test {
namespace {

// Matched as one unbroken run of device lines, so the order counts and nothing may come in
// between. A state added to or moved within the default set needs the same change here. The first
// entry is also the search key that finds the run.
const std::vector<std::string> kInitRenderStates = {
    "rs ZEnable=true",
    "rs CullMode=CCW",
    "rs Clipping=true",
    "rs AlphaBlendEnable=true",
    "rs SrcBlend=SrcAlpha",
    "rs DestBlend=InvSrcAlpha",
    "rs AlphaTestEnable=true",
    "rs AlphaRef=8",
    "rs AlphaFunc=GreaterEqual",
    "tss0 ColorOp=Modulate",
    "tss0 ColorArg1=Texture",
    "tss0 ColorArg2=Diffuse",
    "samp0 MagFilter=Linear",
    "samp0 MinFilter=Linear",
    "samp0 MipFilter=Linear",
    "samp1 MagFilter=Linear",
    "samp1 MinFilter=Linear",
    "samp1 MipFilter=Linear",
    "tss0 TexCoordIndex=0",
    "tss0 TextureTransformFlags=Disable",
    "samp0 AddressU=Wrap",
    "samp0 AddressV=Wrap",
    "samp0 AddressW=Wrap",
    "texture 0 none",
    "tss1 TexCoordIndex=1",
    "tss1 TextureTransformFlags=Disable",
    "tss2 TexCoordIndex=2",
    "tss2 TextureTransformFlags=Disable",
    "material diffuse=(1,1,1,1) ambient=(1,1,1,1) specular=(0,0,0,0) emissive=(0,0,0,0) "
    "power=0",
    "rs Ambient=00C0C0C0",
    "light 0 Directional diffuse=(1,1,1,0) specular=(0,0,0,0) ambient=(0,0,0,0) dir=(-1,-1,-1)",
    "lightenable 0 true",
    "rs Lighting=true",
};

TEST_F(RenderDeviceTest, CreateSetsUpTheDeviceInOrder) {
    client_.styles = {{14, 400}, {16, 700}};
    machine_.processors = 4;
    CreateDevice();

    const PresentParams& p = Rd().m_PresentParams;
    EXPECT_EQ(p.autoDepthStencilFormat, Format::D24S8);
    EXPECT_TRUE(p.enableAutoDepthStencil);
    EXPECT_TRUE(p.presentImmediate);
    EXPECT_TRUE(p.windowed);
    EXPECT_TRUE(p.lockableBackBuffer);
    EXPECT_EQ(p.backBufferCount, 1u);  // 0 asked, the device made one
    EXPECT_EQ(backend_->CreationLog(),
              (std::vector<std::string>{"hardware multithreaded 1000x800 ok"}));
    EXPECT_EQ(g_nScreenWidth, 1000);
    EXPECT_EQ(g_nScreenHeight, 800);
    EXPECT_EQ(Rd().m_dwFogColor, 0xFF528BADu);
    EXPECT_EQ(g_nCCValue, 8);
    EXPECT_NE(Rd().m_pTextTextureContext, nullptr);
    EXPECT_EQ(Rd().m_pTextTextureContext->format, Format::X8R8G8B8);

    // Asks for creations alone, but Story puts in the client's calls as well, so the list also
    // fixes when the client hears of the device relative to the fonts and the shared buffers.
    const std::vector<std::string> creations = Story(0, {EventKind::Create});
    EXPECT_EQ(creations,
              (std::vector<std::string>{
                  "create font arial 18 weight 400",  // for the windows' own text
                  "create font arial 13 weight 400",  // default
                  "create font arial 12 weight 400",  // small
                  "create font arial 12 weight 700",  // bold
                  "create font arial 22 weight 700",  // large bold
                  "create font arial 14 weight 400",  // style fonts in table order
                  "create font arial 16 weight 700",
                  "call SetSceneDevice",
                  "call SetRenderContextDevice",
                  "create vb 320000 WriteOnly Xyz|Normal|Tex1 SystemMem",
                  "create vb 240000 WriteOnly Xyz|Diffuse|Tex1 SystemMem",
                  "call BuildShaderSet",
                  "call CreateSceneRenderTargets",
              }));
    EXPECT_EQ(Rd().m_StyleFonts.size(), 2u);
    EXPECT_FALSE(Rd().m_pKind1Font);

    // The default states lie between the scene device and the render context.
    const auto lines = Device()->Lines();
    const auto first = std::find(lines.begin(), lines.end(), kInitRenderStates.front());
    ASSERT_NE(first, lines.end());
    EXPECT_EQ(std::vector<std::string>(first, first + kInitRenderStates.size()), kInitRenderStates);
    // calls[0] is SetSceneDevice and calls[1] is SetRenderContextDevice, each with the event mark
    // at which it came. The run must start at or after the first mark and end no later than the
    // second. The cast keeps the subtraction signed, so a mark of 0 gives -1 and not a huge
    // number.
    EXPECT_GT(first - lines.begin(), static_cast<ptrdiff_t>(client_.calls[0].first) - 1);
    EXPECT_LE(first - lines.begin() + kInitRenderStates.size(), client_.calls[1].first);
}

// D16 carries no stencil bits, so with COLOR 0 the clear has to leave the Stencil flag out,
// although the line still shows a stencil value.
TEST_F(RenderDeviceTest, SixteenBitColourTakesASixteenBitDepthBufferAndClearsNoStencil) {
    struct Case {
        int32_t color;
        Format depth;
        const char* clear;
    } cases[] = {
        {1, Format::D24S8, "clear Target|ZBuffer|Stencil FF000000 z=1 stencil=0"},
        {0, Format::D16, "clear Target|ZBuffer FF000000 z=1 stencil=0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.color);
        Rd().ResetForTests();
        g_Settings.VIDEO.COLOR = k.color;
        CreateDevice();
        EXPECT_EQ(Rd().m_PresentParams.autoDepthStencilFormat, k.depth);
        const size_t mark = Device()->Mark();
        ASSERT_EQ(Rd().BeginScene(), 1);
        EXPECT_EQ(Device()->Lines(mark), (std::vector<std::string>{k.clear, "beginscene"}));
        EXPECT_EQ(Rd().m_nPrimitiveCount, 0u);
    }
}

TEST_F(RenderDeviceTest, CreateFallsBackToSoftwareVertexProcessing) {
    // Refuses one attempt, so the hardware try fails and the software try, still multithreaded,
    // goes through.
    backend_->FailNextDeviceCreations(1);
    CreateDevice();
    EXPECT_EQ(backend_->CreationLog(),
              (std::vector<std::string>{"hardware multithreaded failed (injected)",
                                        "software multithreaded 1000x800 ok"}));
}

// Each case spoils one thing Create depends on. The device failure count is 2 because a single
// refusal is absorbed by the software try.
TEST_F(RenderDeviceTest, CreateFailures) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"no backend", [&] { SetDefaultBackendOverride([] { return Ref<IBackend>(); }); }},
        {"no device either way", [&] { backend_->FailNextDeviceCreations(2); }},
        {"no window", [&] { window_.Resize(0, 0); }},
        {"no shader set", [&] { client_.shaderSetBuilds = false; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Rd().ResetForTests();
        k.arrange();
        EXPECT_EQ(Rd().Create(), 0);
        // Undone after each case, whichever one ran, so that the next fails for its own reason
        // alone.
        SetDefaultBackendOverride([this] { return Ref<IBackend>(backend_); });
        window_.Resize(1000, 800);
        client_.shaderSetBuilds = true;
    }
}

TEST_F(RenderDeviceTest, ASharedBufferThatCannotBeMadeFailsCreate) {
    // One refused vertex buffer is enough to make Create return 0, unlike a refused font.
    backend_->Options().failCreates[static_cast<size_t>(ResourceType::VertexBuffer)] = 1;
    EXPECT_EQ(Rd().Create(), 0);
    EXPECT_FALSE(Rd().m_pSharedVB);
}

TEST_F(RenderDeviceTest, FontsThatCannotBeMadeStayEmpty) {
    client_.styles = {{14, 400}};
    // 100 is more than the six fonts this setup can ask for, five fixed and one style, so none
    // gets through.
    backend_->Options().failCreates[static_cast<size_t>(ResourceType::Font)] = 100;
    // Missing fonts are not a failure; without the bold font there is neither a large bold
    // font nor any style font.
    CreateDevice();
    EXPECT_FALSE(Rd().m_pDefaultFont);
    EXPECT_FALSE(Rd().m_pLargeBoldFont);
    EXPECT_TRUE(Rd().m_StyleFonts.empty());
}

TEST_F(RenderDeviceTest, AStyleFontThatCannotBeMadeKeepsItsPlace) {
    client_.styles = {{14, 400}, {0, 400}, {16, 700}};  // height 0 is refused
    CreateDevice();
    // The refused entry leaves an empty slot, so index 2 still means the third style. Dropping it
    // would shift the later styles to the wrong font.
    ASSERT_EQ(Rd().m_StyleFonts.size(), 3u);
    EXPECT_TRUE(Rd().m_StyleFonts[0]);
    EXPECT_FALSE(Rd().m_StyleFonts[1]);
    EXPECT_EQ(Rd().m_StyleFonts[2]->Desc().height, 16);
}

TEST_F(RenderDeviceTest, SetDisplayModeAsksForTheScreenSizeAndDepth) {
    // The requested size comes from these globals; no device is created in this test.
    g_nScreenWidth = 1280;
    g_nScreenHeight = 1024;
    EXPECT_EQ(Rd().SetDisplayMode(), 1);
    g_Settings.VIDEO.COLOR = 0;
    display_.modeSwitchWorks = false;
    // A refused switch returns 0, yet the request is recorded, which shows COLOR 0 asking for 16
    // bits.
    EXPECT_EQ(Rd().SetDisplayMode(), 0);
    EXPECT_EQ(display_.calls, (std::vector<std::string>{"mode 1280x1024x32", "mode 1280x1024x16"}));
}

}  // namespace
}  // namespace render_test
