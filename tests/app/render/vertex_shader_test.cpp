/*
 * Checks which shaders and vertex layouts are built for a given hardware level, which device calls
 * select them, and how a dye record becomes a shader constant. Most tests use a recording device
 * whose shader versions are set before it is created, build a set on it and compare the recorded
 * calls. Water shaders also depend on a global setting and on a hook that reports the reflection
 * pass, so the fixture resets both around a test. The last test draws through OpenGL and checks a
 * real pixel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/render/render_hooks.h"
#include "app/render/vertex_shader.h"
#include "app/settings/settings.h"
#include "platform/gfx/gl/gl_backend.h"
#include "platform/gfx/record/record_device.h"
#include "tests/support/picture_compare.h"

namespace {

using plat::gfx::AsRecordDevice;
using plat::gfx::EventKind;
using plat::gfx::FixedDeviceWindow;
using plat::gfx::Format;
using plat::gfx::IDevice;
using plat::gfx::ISurface;
using plat::gfx::ITexture;
using plat::gfx::LockedRect;
using plat::gfx::MakeGlBackend;
using plat::gfx::MakeRecordBackend;
using plat::gfx::Pool;
using plat::gfx::PresentParams;
using plat::gfx::PrimitiveType;
using plat::gfx::RecordBackend;
using plat::gfx::RecordDevice;
using plat::gfx::Ref;
using plat::gfx::RenderState;
using plat::gfx::ResourceType;
using plat::gfx::Result;
using plat::gfx::ShaderVersion;

// Answer given by the hook below. It is a global because the hook is a plain function, and SetUp
// clears it so that a test starts outside the reflection.
bool g_reflection = false;
bool Reflection() {
    return g_reflection;
}

// Owns the recording backend and the device, which a test creates itself through Make because the
// shader levels differ.
class ShaderSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        g_reflection = false;
        GetRenderHooks().waterReflection = &Reflection;
        backend_ = Ref<RecordBackend>::Adopt(MakeRecordBackend());
    }
    void TearDown() override {
        // The hooks outlive the fixture, so the test's function is taken out again.
        GetRenderHooks().waterReflection = {};
        ResetSettings();
    }

    // A device offering the given shader levels.
    void Make(ShaderVersion vs, ShaderVersion ps) {
        // The levels are written into the backend's options first, since the device is created
        // from them. A second call in the same test replaces the device, and device_ with it.
        backend_->Options().caps.vertexShaderVersion = vs;
        backend_->Options().caps.pixelShaderVersion = ps;
        PresentParams params;
        params.deviceWindow = &window_;
        deviceRef_ =
            backend_->CreateDevice(0, plat::gfx::create_flags::HardwareVertexProcessing, params);
        ASSERT_TRUE(deviceRef_);
        device_ = AsRecordDevice(deviceRef_.Get());
    }

    std::string LastShaderLine() {
        // Returns the latest shader call, or an empty string when none was recorded.
        const auto lines = device_->Lines(EventKind::Shader);
        return lines.empty() ? "" : lines.back();
    }

    // Declared before deviceRef_ and so destroyed after it, because the device is created with a
    // pointer to this window.
    FixedDeviceWindow window_{64, 64};
    Ref<RecordBackend> backend_;
    Ref<IDevice> deviceRef_;
    // Points into the device held by deviceRef_ and does not own it.
    RecordDevice* device_ = nullptr;
};

TEST_F(ShaderSetTest, FullHardwareBuildsEveryShaderInOrder) {
    Make({3, 0}, {3, 0});
    CVertexShader set;
    EXPECT_EQ(set.Build(*device_), 1);
    EXPECT_EQ(set.m_bUsable, 1);
    EXPECT_EQ(set.m_bPixelShader2, 1);
    EXPECT_EQ(set.m_bPixelShader1, 1);
    EXPECT_EQ(device_->LiveCount(ResourceType::VertexShader), 2u);
    EXPECT_EQ(device_->LiveCount(ResourceType::PixelShader), 6u);
    EXPECT_EQ(device_->LiveCount(ResourceType::VertexDeclaration), 2u);
    // The skinned layout: 48 bytes a vertex.
    EXPECT_EQ(set.m_pSkinnedDeclaration->Elements().back().offset, 40);
}

TEST_F(ShaderSetTest, PixelShaderOnePointFourGetsWaterButNoDye) {
    Make({1, 1}, {1, 4});
    CVertexShader set;
    // Build returns 0 here although the set can be used. The result tells whether the full set was
    // built; m_bUsable tells whether the set works at all.
    EXPECT_EQ(set.Build(*device_), 0);
    EXPECT_EQ(set.m_bUsable, 1);
    EXPECT_TRUE(set.m_pWaterShader1);
    EXPECT_TRUE(set.m_pWaterShader2);
    EXPECT_FALSE(set.m_pPixelShaders[3]);
    // The dye kinds have no shader at this level, so the pixel shader is cleared and an earlier
    // one does not stay bound.
    for (int kind = 3; kind <= 6; ++kind) {
        set.ApplyPixelShader(kind);
        EXPECT_EQ(LastShaderLine(), "pixelshader none") << kind;
    }
    // The water shaders need both the setting and the reflection pass; kinds 1 and 2 then choose
    // between the two.
    g_Settings.VIDEO.WATER = 1;
    g_reflection = true;
    set.ApplyPixelShader(1);
    EXPECT_EQ(LastShaderLine(), "pixelshader " + Label(set.m_pWaterShader1.Get()));
    set.ApplyPixelShader(2);
    EXPECT_EQ(LastShaderLine(), "pixelshader " + Label(set.m_pWaterShader2.Get()));
    const size_t mark = device_->Mark();
    set.ApplyPixelShader(4);  // other kinds leave the shader in the reflection
    EXPECT_TRUE(device_->Lines(EventKind::Shader, mark).empty());
}

TEST_F(ShaderSetTest, LowHardwareLeavesTheSetUnusableOrTurnsWaterOff) {
    g_Settings.VIDEO.WATER = 1;
    Make({1, 1}, {1, 0});
    CVertexShader set;
    set.Build(*device_);
    // Pixel shader 1.0 is too low for water, so Build itself switches the global setting off.
    EXPECT_EQ(g_Settings.VIDEO.WATER, 0);
    EXPECT_EQ(set.m_bPixelShader1, 0);

    g_Settings.VIDEO.WATER = 1;
    // Vertex shader 1.0 makes the whole set unusable, even with pixel shader 2.0. The water
    // setting is left at 1 in this case.
    Make({1, 0}, {2, 0});
    CVertexShader unusable;
    EXPECT_EQ(unusable.Build(*device_), 0);
    EXPECT_EQ(unusable.m_bUsable, 0);
    EXPECT_EQ(g_Settings.VIDEO.WATER, 1);
    const size_t mark = device_->Mark();
    // On an unusable set both calls must leave the device alone, which the empty recording shows.
    unusable.Apply(1);
    unusable.ApplyPixelShader(3);
    EXPECT_TRUE(device_->Lines(mark).empty());
}

TEST_F(ShaderSetTest, PipelinesSwitchDeclarationsAndShaders) {
    Make({3, 0}, {3, 0});
    CVertexShader set;
    ASSERT_EQ(set.Build(*device_), 1);
    size_t mark = device_->Mark();
    set.Apply(1);
    // The skinned pipeline sets its own layout and vertex shader and does not touch the pixel
    // shader.
    EXPECT_EQ(device_->Lines(mark),
              (std::vector<std::string>{"decl " + Label(set.m_pSkinnedDeclaration.Get()),
                                        "vertexshader " + Label(set.m_pSkinnedShader.Get())}));
    mark = device_->Mark();
    // Going back to the fixed pipeline clears both shaders; otherwise the skinned shader would go
    // on running on plain vertices.
    set.Apply(0);
    EXPECT_EQ(
        device_->Lines(mark),
        (std::vector<std::string>{"fvf Xyz|Normal|Tex1", "vertexshader none", "pixelshader none"}));
    mark = device_->Mark();
    // A pipeline number such as 3 is ignored, with no device call.
    set.Apply(3);
    EXPECT_TRUE(device_->Lines(mark).empty());
}

TEST(DyeConstantTest, RecordsTurnIntoHueSaturationAndBrightness) {
    // Bytes 6 and 7 hold the hue with the low byte first: 0x0168 is 360. The constant is hue * pi
    // / 360, so 360 gives pi and 120 gives pi / 3. Byte 5 is the saturation, where 50 gives 1.
    const uint8_t full[kDyeRecordSize] = {1, 0, 0, 0, 0, 50, 0x68, 0x01};  // hue 360
    float c[4];
    ASSERT_TRUE(DyeConstant(full, c));
    EXPECT_FLOAT_EQ(c[0], 3.14159265f);
    EXPECT_FLOAT_EQ(c[1], 1.0f);
    EXPECT_FLOAT_EQ(c[2], 1.0f);
    EXPECT_FLOAT_EQ(c[3], 0.0f);
    // Byte 4 raises the brightness: 0 gives 1, as above, and 250 gives 1.5.
    const uint8_t bright[kDyeRecordSize] = {1, 0, 0, 0, 250, 0, 120, 0};
    ASSERT_TRUE(DyeConstant(bright, c));
    EXPECT_FLOAT_EQ(c[0], 3.14159265f / 3.0f);
    EXPECT_FLOAT_EQ(c[1], 0.0f);
    EXPECT_FLOAT_EQ(c[2], 1.5f);
    // The same record with a first byte of 0 counts as undyed, and the call returns false.
    const uint8_t undyed[kDyeRecordSize] = {0, 0, 0, 0, 250, 0, 120, 0};
    EXPECT_FALSE(DyeConstant(undyed, c));
}

TEST_F(ShaderSetTest, DyeColorPicksTheRecordAndWritesItsConstant) {
    Make({3, 0}, {3, 0});
    CVertexShader set;
    ASSERT_EQ(set.Build(*device_), 1);
    const uint8_t dye[kDyeRecordSize] = {1, 0, 0, 0, 0, 50, 120, 0};
    // Dyed, but with hue and saturation 0, so its constant (0,0,1,0) can be told from that of the
    // main record.
    const uint8_t alternate[kDyeRecordSize] = {1, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t undyed[kDyeRecordSize] = {};
    struct Case {
        int mode;
        const uint8_t* alternate;
        bool neutral;
        const uint8_t* record;
        std::vector<std::string> lines;
    };
    const std::string dye3 = "pixelshader " + Label(set.m_pPixelShaders[5].Get());
    // Mode 0 takes the main record and ignores the alternate. Mode 1 prefers the alternate but
    // falls back to the main record when the alternate is undyed. With no dyed record, the neutral
    // flag still binds the shader with hue 0 and factors of 1; without the flag the pixel shader
    // is cleared.
    const Case cases[] = {
        {0, alternate, false, dye, {dye3, "psconst c2 (1.0471976,1,1,0)"}},
        {1, alternate, false, dye, {dye3, "psconst c2 (0,0,1,0)"}},
        {1, undyed, false, dye, {dye3, "psconst c2 (1.0471976,1,1,0)"}},
        {0, nullptr, true, undyed, {dye3, "psconst c2 (0,1,1,0)"}},
        {0, nullptr, false, undyed, {"pixelshader none"}},
        {0, nullptr, false, nullptr, {"pixelshader none"}},
    };
    for (const Case& c : cases) {
        const size_t mark = device_->Mark();
        set.ApplyDyeColor(c.mode, c.alternate, 2, c.neutral, 5, c.record);
        EXPECT_EQ(device_->Lines(mark), c.lines);
    }
}

// On the OpenGL backend the dye shaders run: hue 120 turns a red texture green.
TEST(DyeShaderPictureTest, HueOneHundredTwentyTurnsRedIntoGreen) {
    const Ref<RecordBackend> backend = Ref<RecordBackend>::Adopt(MakeGlBackend());
    ASSERT_TRUE(backend) << "no OpenGL 3.3 core context";
    FixedDeviceWindow window{16, 16};
    PresentParams params;
    params.deviceWindow = &window;
    const Ref<IDevice> device =
        backend->CreateDevice(0, plat::gfx::create_flags::HardwareVertexProcessing, params);
    ASSERT_TRUE(device);
    CVertexShader set;
    ASSERT_EQ(set.Build(*device), 1);

    const Ref<ITexture> red =
        device->CreateTexture(1, 1, 1, plat::gfx::usage::None, Format::A8R8G8B8, Pool::Managed);
    LockedRect locked;
    ASSERT_EQ(red->LockRect(0, locked, nullptr, plat::gfx::lock::None), Result::Ok);
    const uint32_t texel = 0xFFFF0000;
    std::memcpy(locked.bits, &texel, 4);
    red->UnlockRect(0);

    // The member order and size must match the vertex format given to SetFVF: transformed
    // position, diffuse colour, one pair of texture coordinates.
    struct Vertex {
        float x, y, z, rhw;
        uint32_t color;
        float u, v;
    };
    // The half-pixel shift makes the quad cover the 16 by 16 target exactly under Direct3D 9 pixel
    // rules.
    const Vertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                            {15.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                            {-0.5f, 15.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                            {15.5f, 15.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
    const uint8_t dye[kDyeRecordSize] = {1, 0, 0, 0, 0, 50, 120, 0};
    ASSERT_EQ(device->BeginScene(), Result::Ok);
    // Cleared to black, so a draw that produced nothing would fail the comparison with green.
    device->Clear({}, plat::gfx::clear::Target, 0xFF000000, 1.0f, 0);
    device->SetRenderState(RenderState::Lighting, false);
    device->SetTexture(0, red.Get());
    set.ApplyDyeColor(0, nullptr, 0, false, 5, dye);  // dye shader 3
    const float alpha[4] = {1, 0, 0, 0};
    // Register 1 is separate from register 2, which holds the dye constant, so this call does not
    // overwrite it.
    device->SetPixelShaderConstantF(1, alpha);
    device->SetFVF(plat::gfx::fvf::XyzRhw | plat::gfx::fvf::Diffuse | plat::gfx::fvf::Tex1);
    ASSERT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(Vertex)),
              Result::Ok);
    ASSERT_EQ(device->EndScene(), Result::Ok);

    const Ref<ISurface> back = device->GetBackBuffer(0, 0);
    // The back buffer is copied to a system memory surface for reading; GetRenderTargetData needs
    // the same size and format on both sides.
    const Ref<ISurface> copy =
        device->CreateOffscreenPlainSurface(16, 16, back->GetDesc().format, Pool::SystemMem);
    ASSERT_EQ(device->GetRenderTargetData(back.Get(), copy.Get()), Result::Ok);
    ASSERT_EQ(copy->LockRect(locked, nullptr, plat::gfx::lock::ReadOnly), Result::Ok);
    uint32_t got = 0;
    // Reads the pixel at (8, 8), well away from the edges of the quad.
    std::memcpy(&got, locked.bits + 8 * locked.pitch + 8 * 4, 4);
    copy->UnlockRect();
    // Allows a difference of 2 for rounding in the hue calculation on the graphics side.
    EXPECT_LE(velmor::test::ChannelDistance(got, 0xFF00FF00), 2u) << std::hex << got;
}

}  // namespace
