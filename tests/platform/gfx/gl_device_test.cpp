// Pictures drawn by the `gl` backend, compared with what the drawing must give.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/gfx/font_face.h"
#include "tests/platform/gfx/gl_fixture.h"
#include "tests/support/fake_font.h"

namespace plat::gfx::testing {
namespace {

using velmor::test::Picture;
using velmor::test::PicturesMatch;

// The boundary lies between 3.2 and 3.3. Version 4.0 shows that the major number is compared
// first, as its minor number alone would be too small. Version 0.0, as for an unknown version,
// falls to the lower level.
TEST(GlBackendLevelTest, OpenGlFromThreeThreeStandsForTheGamesLevel) {
    struct Case {
        int major, minor, level;
    } cases[] = {{4, 5, 9}, {4, 0, 9}, {3, 3, 9}, {3, 2, 8}, {3, 0, 8}, {2, 1, 8}, {0, 0, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(ApiLevelOfGlVersion(c.major, c.minor).major, c.level)
            << c.major << "." << c.minor;
    }
    EXPECT_EQ(ApiLevelOfGlVersion(3, 3).letter, 'c');
}

TEST_F(GlDeviceTest, TheBackendAnswersTheLevelOfItsContext) {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // The two numbers are packed into one for the comparison, 3.3 becoming 33 and 4.5 becoming 45.
    ASSERT_GE(major * 10 + minor, 33) << "the device's context is current on this thread";
    const ApiLevel level = backend_->GetApiLevel();
    EXPECT_EQ(level.major, 9);
    EXPECT_EQ(level.minor, 0);
    EXPECT_EQ(level.letter, 'c');
}

TEST_F(GlDeviceTest, AlphaTestedTextureKeepsOnlyOpaqueTexelsAtTheirPixels) {
    // A 4 x 4 chequer: opaque red and transparent green texels.
    std::vector<Color> texels(16);
    for (uint32_t i = 0; i < 16; ++i) {
        // The transparent texels are green, not black, so that one wrongly let through shows
        // against both the red texels and the blue background.
        texels[i] = ((i % 4 + i / 4) % 2 == 0) ? kRed : 0x0000FF00;
    }
    const Ref<ITexture> texture = MakeTexture(4, 4, texels);
    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    device_->Clear({}, clear::Target | clear::ZBuffer, kBlue, 1.0f, 0);
    device_->SetTexture(0, texture.Get());
    device_->SetRenderState(RenderState::Lighting, false);
    device_->SetRenderState(RenderState::AlphaTestEnable, true);
    // A pixel stays if its alpha is greater than 0x80: red texels with FF pass, green ones with 00
    // fail and leave the blue clear colour.
    device_->SetRenderState(RenderState::AlphaFunc, Compare::Greater);
    device_->SetRenderState(RenderState::AlphaRef, 0x80u);
    // Only the colour operation is set here. The quad's own alpha is FF, so the green texels can
    // fail only if the texture's alpha reaches the alpha test.
    device_->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    DrawQuad(Quad(0, 0, kSize, kSize, 0xFFFFFFFF));
    ASSERT_EQ(device_->EndScene(), Result::Ok);

    Picture want(kSize * kSize);
    for (uint32_t y = 0; y < kSize; ++y) {
        for (uint32_t x = 0; x < kSize; ++x) {
            // Point sampling with the half-pixel convention: 16 pixels per texel, exactly.
            want[y * kSize + x] = texels[(y / 16) * 4 + x / 16] == kRed ? kRed : kBlue;
        }
    }
    EXPECT_TRUE(PicturesMatch(kSize, kSize, ReadTarget(), want, 0));
}

// Creating a texture in OpenGL binds it to a texture unit, which can displace a binding just made
// for another stage. White is neutral in the multiplication, so each half must show its stage 0
// colour; with the white texture on both units it would come out white.
TEST_F(GlDeviceTest, TexturesFirstUsedInADrawLandOnTheirOwnStages) {
    // Stage 0 picks its texture; stage 1 multiplies by white. Each draw brings two textures
    // the device has not seen yet, so both are made while the draw binds its stages.
    device_->SetRenderState(RenderState::Lighting, false);
    device_->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device_->SetTextureStageState(1, StageState::ColorOp, TextureOp::Modulate);
    device_->SetTextureStageState(1, StageState::ColorArg1, tex_arg::Texture);
    device_->SetTextureStageState(1, StageState::ColorArg2, tex_arg::Current);
    // Both stages read the same coordinate set.
    device_->SetTextureStageState(1, StageState::TexCoordIndex, 0u);
    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    device_->Clear({}, clear::Target, kBlack, 1.0f, 0);
    const Color colors[2] = {kRed, kGreen};
    // These references keep all four textures alive until the end of the test, so the second pair
    // cannot be the first pair's objects used again.
    std::vector<Ref<ITexture>> kept;
    for (uint32_t i = 0; i < 2; ++i) {
        kept.push_back(MakeTexture(2, 2, std::vector<Color>(4, colors[i])));
        kept.push_back(MakeTexture(2, 2, std::vector<Color>(4, 0xFFFFFFFF)));
        device_->SetTexture(0, kept[2 * i].Get());
        device_->SetTexture(1, kept[2 * i + 1].Get());
        // The first quad covers columns 0 to 31, the second 32 to 63.
        const float left = static_cast<float>(i * kSize / 2);
        DrawQuad(Quad(left, 0, left + kSize / 2, kSize, 0xFFFFFFFF));
    }
    ASSERT_EQ(device_->EndScene(), Result::Ok);
    Picture want(kSize * kSize);
    for (uint32_t p = 0; p < want.size(); ++p) {
        want[p] = p % kSize < kSize / 2 ? kRed : kGreen;
    }
    EXPECT_TRUE(PicturesMatch(kSize, kSize, ReadTarget(), want, 0));
}

// The expected colour is worked out in two steps. The normal points straight against the light, so
// the light counts in full: (1, 0.5, 0.25) times 0.8 is (0.8, 0.4, 0.2). At depth 0.5 the fog from
// 0 to 1 leaves half of it, (0.4, 0.2, 0.1), and half of blue adds 0.5, which gives (0.4, 0.2,
// 0.6) or bytes (102, 51, 153).
TEST_F(GlDeviceTest, LitTriangleTakesLightTimesMaterialThenLinearVertexFog) {
    struct LitVertex {
        float x, y, z, nx, ny, nz;
    };
    // One triangle over the whole viewport at depth 0.5, facing the light.
    const LitVertex triangle[3] = {
        {-1, -1, 0.5f, 0, 0, -1}, {-1, 3, 0.5f, 0, 0, -1}, {3, -1, 0.5f, 0, 0, -1}};
    // Lighting itself is not switched on here: the test relies on it being on by default, where
    // other tests turn it off.
    Light light;
    light.type = LightType::Directional;
    light.direction = {0, 0, 1};
    light.diffuse = {1.0f, 0.5f, 0.25f, 1};
    Material material;
    material.diffuse = {0.8f, 0.8f, 0.8f, 1};
    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    device_->Clear({}, clear::Target | clear::ZBuffer, kBlack, 1.0f, 0);
    // Without culling the triangle's winding does not matter.
    device_->SetRenderState(RenderState::CullMode, Cull::None);
    ASSERT_EQ(device_->SetLight(0, light), Result::Ok);
    ASSERT_EQ(device_->LightEnable(0, true), Result::Ok);
    device_->SetMaterial(material);
    device_->SetRenderState(RenderState::FogEnable, true);
    device_->SetRenderState(RenderState::FogVertexMode, Fog::Linear);
    device_->SetRenderStateF(RenderState::FogStart, 0.0f);
    device_->SetRenderStateF(RenderState::FogEnd, 1.0f);
    device_->SetRenderState(RenderState::FogColor, kBlue);
    device_->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device_->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Diffuse);
    // The vertices carry no colour, so the diffuse argument of stage 0 can only be the result of
    // the lighting.
    device_->SetFVF(fvf::Xyz | fvf::Normal);
    // The corners at 3 lie outside the view on purpose: the long edge runs through (1, 1), so one
    // triangle covers the whole square from -1 to 1.
    ASSERT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, triangle, sizeof(LitVertex)),
              Result::Ok);
    ASSERT_EQ(device_->EndScene(), Result::Ok);

    // Lit: (0.8, 0.4, 0.2); half way into the fog: half of that and half of blue.
    const Color expected = ColorArgb(255, 102, 51, 153);
    EXPECT_TRUE(PicturesMatch(kSize, kSize, ReadTarget(), Picture(kSize * kSize, expected), 2));
}

// One operation of stage 1 with its arguments. In these cases arg0 matters to Lerp alone, as the
// blend weight; the others pass 0.
struct StageCase {
    const char* name;
    TextureOp op;
    uint32_t arg1, arg2, arg0;
    Color expected;
};

class GlStageTest : public GlDeviceTest, public ::testing::WithParamInterface<StageCase> {};

// Texture 0x80 40 C0 20 (a r g b), diffuse 0xFF 20 80 40, texture factor 0x40 FF 00 80.
TEST_P(GlStageTest, SecondStageCombinesTheFirstWithItsArguments) {
    // Some results by hand, in hex. Add clamps green: C0 + 80 goes past FF. Subtract clamps blue:
    // 20 - 40 gives 0. AddSigned takes away half: C0 + 80 - 80 is about C0. BlendFactorAlpha
    // weighs by the factor's alpha, about a quarter: red is FF / 4 + 20 * 3 / 4 = 58.
    // ModulateAlphaAddColor adds the current colour times the texture's alpha: red is 40 + 20 / 2
    // = 50. Lerp gives red 40 / 4 + 20 * 3 / 4 = 28.
    const StageCase& c = GetParam();
    // A single texel makes the result independent of the coordinates, so one pixel is enough to
    // check.
    const Ref<ITexture> texture = MakeTexture(1, 1, {0x8040C020});
    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    device_->Clear({}, clear::Target, kBlack, 1.0f, 0);
    device_->SetRenderState(RenderState::Lighting, false);
    device_->SetRenderState(RenderState::ZEnable, false);
    device_->SetRenderState(RenderState::TextureFactor, 0x40FF0080u);
    device_->SetTexture(0, texture.Get());
    device_->SetTexture(1, texture.Get());
    // Stage 0 passes the diffuse colour on; stage 1 does the operation under test.
    device_->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device_->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Diffuse);
    // Alpha is passed on as well: the expected colours have alpha FF, while the texture's is 80.
    // Stage 1 gets no alpha operation here and must leave that FF as it is.
    device_->SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    device_->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Diffuse);
    device_->SetTextureStageState(1, StageState::ColorOp, c.op);
    device_->SetTextureStageState(1, StageState::ColorArg1, c.arg1);
    device_->SetTextureStageState(1, StageState::ColorArg2, c.arg2);
    device_->SetTextureStageState(1, StageState::ColorArg0, c.arg0);
    device_->SetTextureStageState(1, StageState::TexCoordIndex, 0u);
    DrawQuad(Quad(0, 0, kSize, kSize, 0xFF208040));
    ASSERT_EQ(device_->EndScene(), Result::Ok);
    const Picture picture = ReadTarget();
    // A distance of 2 leaves room for rounding, as in Modulate, where C0 * 80 / FF is not a whole
    // number.
    EXPECT_LE(velmor::test::ChannelDistance(picture[kSize * kSize / 2 + kSize / 2], c.expected), 2u)
        << std::hex << picture[kSize * kSize / 2 + kSize / 2] << " want " << c.expected;
}

// Channels as bytes: texture (40, C0, 20) alpha 80; current (20, 80, 40) alpha FF;
// factor (FF, 00, 80) alpha 40.
INSTANTIATE_TEST_SUITE_P(
    Ops, GlStageTest,
    ::testing::Values(StageCase{"Modulate", TextureOp::Modulate, tex_arg::Texture, tex_arg::Current,
                                0, ColorArgb(255, 0x08, 0x60, 0x08)},
                      StageCase{"Add", TextureOp::Add, tex_arg::Texture, tex_arg::Current, 0,
                                ColorArgb(255, 0x60, 0xFF, 0x60)},
                      StageCase{"Subtract", TextureOp::Subtract, tex_arg::Texture, tex_arg::Current,
                                0, ColorArgb(255, 0x20, 0x40, 0x00)},
                      StageCase{"AddSigned", TextureOp::AddSigned, tex_arg::Texture,
                                tex_arg::Current, 0, ColorArgb(255, 0x00, 0xC1, 0x00)},
                      StageCase{"BlendFactorAlpha", TextureOp::BlendFactorAlpha, tex_arg::TFactor,
                                tex_arg::Current, 0, ColorArgb(255, 0x58, 0x60, 0x50)},
                      StageCase{"ModulateAlphaAddColor", TextureOp::ModulateAlphaAddColor,
                                tex_arg::Texture, tex_arg::Current, 0,
                                ColorArgb(255, 0x50, 0xFF, 0x40)},
                      StageCase{"ComplementedFactor", TextureOp::SelectArg1,
                                tex_arg::TFactor | tex_arg::Complement, tex_arg::Current, 0,
                                ColorArgb(255, 0x00, 0xFF, 0x7F)},
                      StageCase{"Lerp", TextureOp::Lerp, tex_arg::Texture, tex_arg::Current,
                                tex_arg::TFactor | tex_arg::AlphaReplicate,
                                ColorArgb(255, 0x28, 0x90, 0x38)}),
    [](const auto& info) { return std::string(info.param.name); });

// The target is enlarged twice when drawn back, so the 16-pixel red quarter becomes 32 pixels. As
// it sits in one corner, a picture turned upside down, which is easy to get with OpenGL's
// bottom-up framebuffers, would put red at the bottom left and fail.
TEST_F(GlDeviceTest, RenderTargetTextureDrawsBackWhatWasDrawnIntoIt) {
    const Ref<ITexture> target =
        device_->CreateTexture(32, 32, 1, usage::RenderTarget, Format::A8R8G8B8, Pool::Default);
    ASSERT_TRUE(target);
    const Ref<ISurface> surface = target->GetSurfaceLevel(0);
    // The original target is kept so that it can be set again after drawing into the texture.
    const Ref<ISurface> backBuffer = device_->GetRenderTarget(0);
    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    device_->SetRenderState(RenderState::Lighting, false);
    device_->SetRenderState(RenderState::ZEnable, false);
    ASSERT_EQ(device_->SetRenderTarget(0, surface.Get()), Result::Ok);
    device_->Clear({}, clear::Target, kGreen, 1.0f, 0);
    device_->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    // Nothing is textured while drawing into the target, so the colour comes from the vertices.
    // Stage 0 changes to the texture argument once the target is read.
    device_->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Diffuse);
    // Red over the top-left quarter of the target.
    DrawQuad(Quad(0, 0, 16, 16, kRed));
    // The target must be switched back before its texture is sampled: reading a texture while
    // drawing into it is undefined in OpenGL.
    ASSERT_EQ(device_->SetRenderTarget(0, backBuffer.Get()), Result::Ok);
    device_->Clear({}, clear::Target, kBlack, 1.0f, 0);
    device_->SetTexture(0, target.Get());
    device_->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    DrawQuad(Quad(0, 0, kSize, kSize, 0xFFFFFFFF));
    ASSERT_EQ(device_->EndScene(), Result::Ok);

    Picture want(kSize * kSize);
    for (uint32_t y = 0; y < kSize; ++y) {
        for (uint32_t x = 0; x < kSize; ++x) {
            want[y * kSize + x] = x < 32 && y < 32 ? kRed : kGreen;
        }
    }
    EXPECT_TRUE(PicturesMatch(kSize, kSize, ReadTarget(), want, 0));
}

TEST_F(GlDeviceTest, StretchCopyHalvesAndClearRectanglesStayInside) {
    const Ref<ITexture> half =
        device_->CreateTexture(32, 32, 1, usage::RenderTarget, Format::A8R8G8B8, Pool::Default);
    const Ref<ISurface> halfSurface = half->GetSurfaceLevel(0);
    const Ref<ISurface> backBuffer = device_->GetRenderTarget(0);
    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    device_->Clear({}, clear::Target, kBlack, 1.0f, 0);
    const Rect rects[] = {{0, 0, 32, 64}};
    // Clearing with a rectangle must leave the rest alone: the left 32 columns turn red and the
    // right ones stay black from the full clear before.
    device_->Clear(rects, clear::Target, kRed, 1.0f, 0);
    ASSERT_EQ(
        device_->StretchRect(backBuffer.Get(), nullptr, halfSurface.Get(), nullptr, Filter::Point),
        Result::Ok);
    // The reduced surface becomes the current target because that is what the read-back below
    // reads, now at 32 by 32. Halving 64 columns puts the edge between red and black at column 16.
    ASSERT_EQ(device_->SetRenderTarget(0, halfSurface.Get()), Result::Ok);
    ASSERT_EQ(device_->EndScene(), Result::Ok);

    Picture want(32 * 32);
    for (uint32_t i = 0; i < want.size(); ++i) {
        want[i] = i % 32 < 16 ? kRed : kBlack;
    }
    EXPECT_TRUE(PicturesMatch(32, 32, ReadTarget(), want, 0));
}

// The same calls give the same recorded lines on both backends.
void DrawSampleFrame(IDevice& device) {
    const Ref<ITexture> t =
        device.CreateTexture(8, 8, 1, usage::None, Format::A8R8G8B8, Pool::Managed);
    // Results are not checked in this function because the recorded lines are what is compared,
    // the refused draw included.
    device.BeginScene();
    device.Clear({}, clear::Target | clear::ZBuffer, kBlack, 1.0f, 0);
    device.SetTexture(0, t.Get());
    device.SetRenderState(RenderState::AlphaBlendEnable, true);
    device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device.SetFVF(kScreenFvf);
    const ScreenVertex quad[4] = {{0, 0, 0, 1, kRed, 0, 0},
                                  {8, 0, 0, 1, kRed, 1, 0},
                                  {0, 8, 0, 1, kRed, 0, 1},
                                  {8, 8, 0, 1, kRed, 1, 1}};
    device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(ScreenVertex));
    device.DrawPrimitive(PrimitiveType::TriangleList, 0, 1);  // refused: no stream
    device.EndScene();
    device.Present();
}

TEST_F(GlDeviceTest, RecordsTheSameLinesAsTheRecordBackend) {
    const Ref<RecordBackend> record = Ref<RecordBackend>::Adopt(MakeRecordBackend());
    // Each device is created from its own copy of the parameters, so a change made to them by one
    // creation cannot reach the other.
    PresentParams params = params_;
    const Ref<IDevice> recordDevice = record->CreateDevice(0, createFlags_, params);
    ASSERT_TRUE(recordDevice);
    // Both devices start from their own first object ids.
    const Ref<RecordBackend> gl = Ref<RecordBackend>::Adopt(MakeGlBackend());
    PresentParams glParams = params_;
    const Ref<IDevice> glDevice = gl->CreateDevice(0, createFlags_, glParams);
    ASSERT_TRUE(glDevice);
    // Events from creating the devices are dropped, so both dumps begin with the sample frame.
    AsRecordDevice(recordDevice.Get())->ClearEvents();
    AsRecordDevice(glDevice.Get())->ClearEvents();

    DrawSampleFrame(*recordDevice);
    DrawSampleFrame(*glDevice);
    const std::string dump = AsRecordDevice(recordDevice.Get())->Dump();
    // These two checks make sure the dump holds the draw and the refusal; two empty dumps would
    // also be equal.
    EXPECT_NE(dump.find("draw TriangleStrip 2"), std::string::npos);
    EXPECT_NE(dump.find("refused"), std::string::npos);
    EXPECT_EQ(AsRecordDevice(glDevice.Get())->Dump(), dump);
}

// The loss shows up in two steps: the first present after the change of size reports the device
// lost, and the cooperative level then says it is ready for a reset. The present before the change
// shows that the size was the cause.
TEST_F(GlDeviceTest, ResizedWindowLosesTheDeviceAndTheResetDrawsAtTheNewSize) {
    ASSERT_EQ(device_->Present(), Result::Ok);
    window_.Resize(80, 48);
    EXPECT_EQ(device_->Present(), Result::DeviceLost);
    EXPECT_EQ(device_->TestCooperativeLevel(), Result::DeviceNotReset);

    PresentParams params = params_;
    // A size of zero asks for the window's client area, and the reset writes the size it chose
    // back into the parameters.
    params.backBufferWidth = params.backBufferHeight = 0;
    ASSERT_EQ(device_->Reset(params), Result::Ok);
    EXPECT_EQ(params.backBufferWidth, 80u);
    EXPECT_EQ(params.backBufferHeight, 48u);
    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    device_->Clear({}, clear::Target, kGreen, 1.0f, 0);
    ASSERT_EQ(device_->EndScene(), Result::Ok);
    EXPECT_EQ(device_->Present(), Result::Ok);
    EXPECT_TRUE(PicturesMatch(80, 48, ReadTarget(), Picture(80 * 48, kGreen), 0));
}

class GlMultithreadedTest : public GlDeviceTest {
protected:
    void SetUp() override {
        // The flag must be added before the base set-up, which creates the device with these
        // flags.
        createFlags_ |= create_flags::Multithreaded;
        GlDeviceTest::SetUp();
    }
};

TEST_F(GlMultithreadedTest, SecondThreadDrawsIntoTheSameBackBuffer) {
    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    device_->Clear({}, clear::Target, kBlack, 1.0f, 0);
    ASSERT_EQ(device_->EndScene(), Result::Ok);
    // The loader clears the left half only. Black from the main thread must survive on the right,
    // which proves that both threads draw into one back buffer and that presenting keeps its
    // contents.
    std::thread loader([this] {
        // What a loading screen does: a frame of its own from its own thread.
        EXPECT_EQ(device_->BeginScene(), Result::Ok);
        const Rect left[] = {{0, 0, 32, 64}};
        EXPECT_EQ(device_->Clear(left, clear::Target, kRed, 1.0f, 0), Result::Ok);
        EXPECT_EQ(device_->EndScene(), Result::Ok);
        EXPECT_EQ(device_->Present(), Result::Ok);
    });
    // Joining orders the two threads: the main thread touches the device again only once the
    // loader is done.
    loader.join();
    ASSERT_EQ(device_->Present(), Result::Ok);
    Picture want(kSize * kSize);
    for (uint32_t i = 0; i < want.size(); ++i) {
        want[i] = i % kSize < 32 ? kRed : kBlack;
    }
    EXPECT_TRUE(PicturesMatch(kSize, kSize, ReadTarget(), want, 0));
}

TEST_F(GlMultithreadedTest, ThreadsInTurnEachDrawWithAContextTheLastOneGaveBack) {
    // More threads than spare contexts, one after the other, as loading screens start them.
    constexpr uint32_t kThreads = 6, kBand = kSize / 8;
    // The picture is 8 bands of 8 pixels. Threads fill bands 0 to 5, band 6 stays black, and the
    // main thread fills band 7 at the end.
    const Color colors[kThreads] = {kRed, kGreen, kBlue, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    device_->Clear({}, clear::Target, kBlack, 1.0f, 0);
    ASSERT_EQ(device_->EndScene(), Result::Ok);
    // A finished thread's id comes back for the next thread made; parked threads take the
    // returning ids so that every drawing thread is a new one to the device.
    std::mutex m;
    std::condition_variable cv;
    // Guarded by the mutex, as are the thread ids.
    bool done = false;
    std::vector<std::thread> parked;
    std::vector<std::thread::id> ids;
    for (uint32_t i = 0; i < kThreads; ++i) {
        // The index is captured by value because it belongs to the loop; everything else is shared
        // by reference and outlives the threads, which are all joined in this test.
        std::thread loader([&, i] {
            {
                std::lock_guard lock(m);
                ids.push_back(std::this_thread::get_id());
            }
            EXPECT_EQ(device_->BeginScene(), Result::Ok);
            const Rect band[] = {{static_cast<int32_t>(i * kBand), 0,
                                  static_cast<int32_t>((i + 1) * kBand),
                                  static_cast<int32_t>(kSize)}};
            EXPECT_EQ(device_->Clear(band, clear::Target, colors[i], 1.0f, 0), Result::Ok);
            EXPECT_EQ(device_->EndScene(), Result::Ok);
        });
        // The loader must have ended before the next one starts, so that its context can be given
        // back. The thread parked right after takes the id just freed.
        loader.join();
        parked.emplace_back([&] {
            std::unique_lock lock(m);
            // The condition is tested before sleeping and after each wake-up, so a false wake-up
            // does not end a parked thread early.
            cv.wait(lock, [&] { return done; });
        });
    }
    {
        // Setting the flag under the lock keeps a parked thread from missing the wake-up between
        // testing the flag and going to sleep.
        std::lock_guard lock(m);
        done = true;
    }
    cv.notify_all();
    for (std::thread& t : parked) {
        t.join();
    }
    std::sort(ids.begin(), ids.end());
    // After sorting, equal ids are neighbours, and nothing is removed only if all differ. This
    // checks the test's own premise: with a repeated id, a thread would not have been new to the
    // device.
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "a thread id came back";
    // The main thread keeps its own context and draws on.
    const Rect last[] = {{static_cast<int32_t>(kSize - kBand), 0, static_cast<int32_t>(kSize),
                          static_cast<int32_t>(kSize)}};
    device_->Clear(last, clear::Target, kRed, 1.0f, 0);
    Picture want(kSize * kSize);
    for (uint32_t p = 0; p < want.size(); ++p) {
        // The column divided by the band width: column 20 falls into band 2.
        const uint32_t band = p % kSize / kBand;
        want[p] = band < kThreads ? colors[band] : band == 7 ? kRed : kBlack;
    }
    EXPECT_TRUE(PicturesMatch(kSize, kSize, ReadTarget(), want, 0));
}

TEST_F(GlMultithreadedTest, ThreadsHoldingContextsAtOnceAndAThreadOutlivingTheDevice) {
    std::mutex m;
    std::condition_variable cv;
    int drawn = 0;
    bool release = false;
    // Draws one 8 by 8 square and then sleeps without ending, so the thread keeps its context.
    // After the wait it must not touch the device, which is gone by then.
    const auto drawThenWait = [&](Color color, int32_t left) {
        const Rect r[] = {{left, 0, left + 8, 8}};
        EXPECT_EQ(device_->BeginScene(), Result::Ok);
        EXPECT_EQ(device_->Clear(r, clear::Target, color, 1.0f, 0), Result::Ok);
        EXPECT_EQ(device_->EndScene(), Result::Ok);
        std::unique_lock lock(m);
        ++drawn;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
    };
    // Both spares held at once by living threads.
    const auto waitForDrawn = [&](int n) {
        std::unique_lock lock(m);
        // Equality is enough because each thread counts once and the next one starts only after
        // this wait, so the count cannot run past the number awaited.
        cv.wait(lock, [&] { return drawn == n; });
    };
    std::thread a(drawThenWait, kRed, 0);
    waitForDrawn(1);
    std::thread b(drawThenWait, kGreen, 8);
    waitForDrawn(2);
    // The main thread reads the picture while both others still hold their contexts, so all three
    // must see the same target. The squares start at columns 0 and 8 of the top row.
    const Picture picture = ReadTarget();
    EXPECT_EQ(picture[0], kRed);
    EXPECT_EQ(picture[8], kGreen);
    // The device goes while they still hold its contexts; they end afterwards.
    device_ = nullptr;
    // The plain pointer was cleared first; this drops the fixture's reference while two living
    // threads still have contexts. Releasing the threads before this point would lose the case
    // under test.
    deviceRef_.Reset();
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    // The threads end only now. They use local variables of this test by reference, so they must
    // be joined before it returns.
    a.join();
    b.join();
}

// A device drawing into a real (hidden) OpenGL window of the display, whose picture a test reads
// back from the window's framebuffer after the present.
class GlWindowTest : public ::testing::Test {
protected:
    static constexpr int32_t kSize = 32;

    // Presents an SDL window to the device without owning it; the fixture destroys the window. The
    // size is the fixed one the window is created with.
    class SdlWindowTarget final : public IDeviceWindow {
    public:
        explicit SdlWindowTarget(SDL_Window* w) : window_(w) {}
        int32_t ClientWidth() const override { return kSize; }
        int32_t ClientHeight() const override { return kSize; }
        void* NativeHandle() const override { return window_; }

    private:
        SDL_Window* window_;
    };

    void SetUp() override {
        backend_ = Ref<RecordBackend>::Adopt(MakeGlBackend());
        ASSERT_TRUE(backend_) << "no OpenGL 3.3 core context (SDL_VIDEODRIVER=offscreen?)";
        window_ = SDL_CreateWindow("gl-window-test", 0, 0, kSize, kSize,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        // The parameters hold a plain pointer to this target, so the fixture keeps it alive for as
        // long as the device exists.
        target_ = std::make_unique<SdlWindowTarget>(window_);
        PresentParams params;
        params.deviceWindow = target_.get();
        deviceRef_ = backend_->CreateDevice(0, create_flags::HardwareVertexProcessing, params);
        ASSERT_TRUE(deviceRef_);
    }
    void TearDown() override {
        // The device and the backend go before the window they draw into.
        deviceRef_.Reset();
        backend_.Reset();
        // Clean-up also runs when the set-up stopped early, for instance with no OpenGL context,
        // and then no window was created.
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
    }

    // The window's pixels as 0xAARRGGBB, rows top down; the device's context is current here.
    Picture ReadWindow() {
        std::vector<uint8_t> rgba(static_cast<size_t>(kSize) * kSize * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // Rows are packed without padding, whatever alignment was set before; the index arithmetic
        // below counts on that.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        Picture picture(static_cast<size_t>(kSize) * kSize);
        for (int32_t y = 0; y < kSize; ++y) {
            for (int32_t x = 0; x < kSize; ++x) {
                // OpenGL returns the bottom row first, so picture row 0 comes from row 31 of the
                // data.
                const uint8_t* p = &rgba[(static_cast<size_t>(kSize - 1 - y) * kSize + x) * 4];
                // The bytes arrive as red, green, blue, alpha. Each is widened to Color before the
                // shift, since a byte would become a signed int and alpha shifted by 24 could
                // overflow it.
                picture[static_cast<size_t>(y) * kSize + x] =
                    Color{p[3]} << 24 | Color{p[0]} << 16 | Color{p[1]} << 8 | p[2];
            }
        }
        return picture;
    }

    // Top and bottom get different colours so that a picture upside down is noticed. A failed
    // assertion in here ends this helper only; the calling test goes on.
    void ClearAndPresent(Color top, Color bottom) {
        IDevice& d = *deviceRef_;
        ASSERT_EQ(d.BeginScene(), Result::Ok);
        const Rect upper[] = {{0, 0, kSize, kSize / 2}};
        const Rect lower[] = {{0, kSize / 2, kSize, kSize}};
        d.Clear(upper, clear::Target, top, 1.0f, 0);
        d.Clear(lower, clear::Target, bottom, 1.0f, 0);
        ASSERT_EQ(d.EndScene(), Result::Ok);
        ASSERT_EQ(d.Present(), Result::Ok);
    }

    static Picture Halves(Color top, Color bottom) {
        Picture picture(static_cast<size_t>(kSize) * kSize);
        for (size_t i = 0; i < picture.size(); ++i) {
            picture[i] = i / kSize < kSize / 2 ? top : bottom;
        }
        return picture;
    }

    Ref<RecordBackend> backend_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlWindowTarget> target_;
    Ref<IDevice> deviceRef_;
};

TEST_F(GlWindowTest, TheGammaRampAppliesToWhatReachesTheWindowOnly) {
    ClearAndPresent(0xFF804020, 0xFF00FF00);
    EXPECT_TRUE(PicturesMatch(kSize, kSize, ReadWindow(), Halves(0xFF804020, 0xFF00FF00), 0));

    // Red inverted, green halved, blue unchanged.
    GammaRamp ramp;
    // Entries have 16 bits, and 257 stretches a byte to the full range: 255 * 257 = 65535. For
    // 0x804020, red becomes FF - 80 = 7F, green 40 / 2 = 20, and blue stays 20. Green FF halves to
    // about 127.5, so the comparison allows a difference of 1.
    for (size_t i = 0; i < 256; ++i) {
        ramp.red[i] = static_cast<uint16_t>((255 - i) * 257);
        ramp.green[i] = static_cast<uint16_t>(i * 257 / 2);
        ramp.blue[i] = static_cast<uint16_t>(i * 257);
    }
    deviceRef_->SetGammaRamp(0, false, ramp);
    // The frame is drawn and presented again because the ramp takes effect on the way to the
    // window.
    ClearAndPresent(0xFF804020, 0xFF00FF00);
    EXPECT_TRUE(PicturesMatch(kSize, kSize, ReadWindow(), Halves(0xFF7F2020, 0xFFFF8000), 1));
    // The back buffer keeps what was drawn.
    const Ref<ISurface> back = deviceRef_->GetBackBuffer(0, 0);
    // Render target data is copied into a system memory surface of the same size and format, which
    // can then be locked for reading.
    const Ref<ISurface> copy = deviceRef_->CreateOffscreenPlainSurface(
        kSize, kSize, back->GetDesc().format, Pool::SystemMem);
    ASSERT_EQ(deviceRef_->GetRenderTargetData(back.Get(), copy.Get()), Result::Ok);
    LockedRect locked;
    ASSERT_EQ(copy->LockRect(locked, nullptr, lock::ReadOnly), Result::Ok);
    Color first = 0;
    std::memcpy(&first, locked.bits, 4);
    copy->UnlockRect();
    // The top left pixel still has the colour drawn, not the 7F2020 seen in the window. This is
    // what keeps a ramp from being applied again with each present.
    EXPECT_EQ(first, 0xFF804020u);

    // Back to the identity: the picture as drawn again.
    deviceRef_->SetGammaRamp(0, false, IdentityGammaRamp());
    ClearAndPresent(0xFF102030, 0xFF405060);
    EXPECT_TRUE(PicturesMatch(kSize, kSize, ReadWindow(), Halves(0xFF102030, 0xFF405060), 0));
}

}  // namespace
}  // namespace plat::gfx::testing

namespace plat::gfx::testing {
namespace {

// Fake glyphs: solid boxes 6 pixels wide and 11 high (the ascent), 7 pixels apart.
class GlTextTest : public GlDeviceTest {
protected:
    void SetUp() override {
        // The fake is installed before the base set-up, so it is in place by the time the device
        // exists.
        InstallFakeFont();
        GlDeviceTest::SetUp();
    }
    void TearDown() override { RemoveFakeFont(); }
};

TEST_F(GlTextTest, TextBlendsItsGlyphsInsideItsRectangleUnlessUnclipped) {
    FontDesc desc;
    desc.face = "Arial";
    desc.height = 13;
    const Ref<IFont> font = device_->CreateFont(desc);
    ASSERT_TRUE(font);
    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    device_->Clear({}, clear::Target, kBlue, 1.0f, 0);
    const Color halfRed = 0x80FF0000;
    Rect clipped{4, 4, 9, 30};  // cuts the first glyph after 5 columns, the second away
    EXPECT_NE(font->DrawTextA("ab", clipped, text_format::Left, halfRed), 0);
    // The rectangle is a single pixel. Without clipping it only sets where the text starts, and
    // both glyphs are drawn in full.
    Rect unclipped{4, 30, 5, 31};
    EXPECT_NE(font->DrawTextA("ab", unclipped, text_format::NoClip, halfRed), 0);
    ASSERT_EQ(device_->EndScene(), Result::Ok);

    // Alpha 0x80 is 128 of 255: red gives 128, and the blue behind keeps the remaining 127.
    const Color mixed = ColorArgb(255, 128, 0, 127);
    Picture want(kSize * kSize, kBlue);
    // Marks one glyph box as expected, 11 rows high from its top, up to but not including the
    // right column. The second glyph starts at 4 + 7 = 11, past the clipped rectangle's edge at 9,
    // so the clipped text leaves just one box.
    auto box = [&](int left, int top, int right) {
        for (int y = top; y < top + 11; ++y) {
            for (int x = left; x < right; ++x) {
                want[static_cast<size_t>(y) * kSize + static_cast<size_t>(x)] = mixed;
            }
        }
    };
    box(4, 4, 9);
    box(4, 30, 10);
    box(11, 30, 17);
    EXPECT_TRUE(PicturesMatch(kSize, kSize, ReadTarget(), want, 2));
    // The record device saw both draws as it would without OpenGL.
    EXPECT_EQ(device_->Lines(EventKind::Text).size(), 2u);
}

}  // namespace
}  // namespace plat::gfx::testing
