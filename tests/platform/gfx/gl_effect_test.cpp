// Effects of the client's own format drawn by the `gl` backend: the parameters reach the
// compiled programs by name or handle, a pass's textures and states take part, and a stage that
// does not compile fails the effect with the file's own line.

#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/effect_compiler.h"
#include "platform/math/matrix.h"
#include "tests/platform/gfx/gl_fixture.h"

namespace plat::gfx::testing {
namespace {

// Runs effect source text through CompileEffect on the 64 x 64 GL device and judges it by the
// pixels left in render target 0. The text below holds two techniques over shared parameters:
// Tinted multiplies a texture by Tint and Gain, and Blended writes alpha 0.5 under blend states
// that its pass sets. Each drawing test compiles it afresh and keeps the order BeginScene, Begin,
// BeginPass, draw, EndPass, End, EndScene before it reads the target. The last test feeds in a
// broken effect instead and checks the error text.
const char* kTinted = R"(velmor-effect 1
param float4 Tint = 1 0 0 1
param float Gain = 1
param texture Picture
param float4x4 Move = 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1

technique Tinted
pass P0
vertex
vec4 VertexMain() {
    float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;
    vec2 ndc = vec2((a_position.x - u_viewport.x) / u_viewport.z * 2.0 - 1.0,
                    1.0 - (a_position.y - u_viewport.y) / u_viewport.w * 2.0);
    v_tex0 = a_texcoord0;
    return Move * vec4(ndc * w, a_position.z * w, w);
}
end
pixel
vec4 PixelMain() {
    return texture(Picture, v_tex0.xy) * Tint * Gain;
}
end
technique Blended
pass P0
state AlphaBlendEnable true
state SrcBlend SrcAlpha
state DestBlend InvSrcAlpha
vertex
vec4 VertexMain() {
    vec2 ndc = vec2(a_position.x / u_viewport.z * 2.0 - 1.0, 1.0 - a_position.y / u_viewport.w * 2.0);
    return vec4(ndc, 0.0, 1.0);
}
end
pixel
vec4 PixelMain() {
    return vec4(Tint.rgb, 0.5);
}
end
)";

class GlEffectTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        // The ASSERTs in the base SetUp return only from that function, so this one still runs
        // after a failure there and must not use a null device_.
        if (device_ != nullptr) {
            // White samples as 1 in every channel, so with this texture the Tinted technique
            // outputs just Tint * Gain.
            white_ = MakeTexture(1, 1, {0xFFFFFFFF});
        }
    }

    // Without an errors string the caller expects success, and a failure is reported here with the
    // compiler's text; with one, the caller judges the result itself. The check is an EXPECT
    // because ASSERT needs a void function, so a null effect can still come back and callers must
    // test it.
    Ref<IEffect> Compile(const char* text, std::string* errors = nullptr) {
        std::string local;
        Ref<IEffect> e = CompileEffect(device_, text, errors != nullptr ? errors : &local, "t.fx");
        if (errors == nullptr) {
            EXPECT_TRUE(e) << local;
        }
        return e;
    }

    // One frame: clear to black, the whole screen through pass 0 of the current technique.
    Color Frame(IEffect& effect, uint32_t x = 32, uint32_t y = 32) {
        EXPECT_EQ(device_->BeginScene(), Result::Ok);
        device_->Clear({}, clear::Target | clear::ZBuffer, 0xFF000000, 1.0f, 0);
        uint32_t passes = 0;
        EXPECT_EQ(effect.Begin(&passes, 0), Result::Ok);
        EXPECT_EQ(effect.BeginPass(0), Result::Ok);
        DrawQuad(Quad(0, 0, kSize, kSize, 0xFFFFFFFF));
        effect.EndPass();
        effect.End();
        EXPECT_EQ(device_->EndScene(), Result::Ok);
        // Rows run top down, so the default probe (32, 32) is element 32 * 64 + 32 = 2080.
        return ReadTarget()[y * kSize + x];
    }

    Ref<ITexture> white_;
};

TEST_F(GlEffectTest, ParametersReachTheProgramByNameAndByHandle) {
    const Ref<IEffect> effect = Compile(kTinted);
    ASSERT_TRUE(effect);
    const EffectHandle picture = effect->GetParameterByName("Picture");
    ASSERT_EQ(effect->SetTexture(picture, white_.Get()), Result::Ok);
    EXPECT_EQ(Frame(*effect), 0xFFFF0000u);  // the default tint

    ASSERT_EQ(effect->SetVector(effect->GetParameterByName("Tint"), math::Vec4{0, 1, 0, 1}),
              Result::Ok);
    ASSERT_EQ(effect->SetFloat(effect->GetParameterByName("Gain"), 0.5f), Result::Ok);
    const Color half = Frame(*effect);
    // Green 1 * Gain 0.5 * 255 is 127.5, which may round either way. The mask below leaves alpha
    // out, because Gain scales it too.
    EXPECT_NEAR(static_cast<int>((half >> 8) & 0xFF), 128, 2);
    EXPECT_EQ(half & 0x00FF00FFu, 0u);

    // A matrix moves the picture: the quad shifted right by half the screen leaves the left
    // half black.
    Matrix move = math::MatrixIdentity();
    // Row 3 holds the translation, which Move * position adds to x. With w = 1 a shift of 1 is
    // half of the clip range -1..1, or 32 pixels: the quad now starts at x = 32, so pixel 16 stays
    // clear and pixel 48 is drawn.
    move.m[3][0] = 1.0f;
    ASSERT_EQ(effect->SetMatrix(effect->GetParameterByName("Move"), move), Result::Ok);
    EXPECT_EQ(Frame(*effect, 16, 32), 0xFF000000u);
    EXPECT_NE(Frame(*effect, 48, 32), 0xFF000000u);
}

TEST_F(GlEffectTest, ATextureAndACommittedChangeInsideThePassAreDrawn) {
    const Ref<IEffect> effect = Compile(kTinted);
    ASSERT_TRUE(effect);
    const Ref<ITexture> blue = MakeTexture(1, 1, {0xFF0000FF});
    effect->SetTexture(effect->GetParameterByName("Picture"), blue.Get());
    effect->SetVector(effect->GetParameterByName("Tint"), math::Vec4{1, 1, 1, 1});
    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    device_->Clear({}, clear::Target, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(effect->Begin(nullptr, 0), Result::Ok);
    ASSERT_EQ(effect->BeginPass(0), Result::Ok);
    DrawQuad(Quad(0, 0, 32, kSize, 0xFFFFFFFF));
    // The pass is still open, so the new texture and tint reach the second quad through
    // CommitChanges, without another BeginPass. The quad already drawn must keep its blue.
    effect->SetTexture(effect->GetParameterByName("Picture"), white_.Get());
    effect->SetVector(effect->GetParameterByName("Tint"), math::Vec4{1, 1, 0, 1});
    ASSERT_EQ(effect->CommitChanges(), Result::Ok);
    DrawQuad(Quad(32, 0, kSize, kSize, 0xFFFFFFFF));
    effect->EndPass();
    effect->End();
    ASSERT_EQ(device_->EndScene(), Result::Ok);
    const velmor::test::Picture picture = ReadTarget();
    EXPECT_EQ(picture[32 * kSize + 16], 0xFF0000FFu);
    EXPECT_EQ(picture[32 * kSize + 48], 0xFFFFFF00u);
}

TEST_F(GlEffectTest, APassesRenderStatesBlendAndTheFixedPipelineComesBackAfterEnd) {
    const Ref<IEffect> effect = Compile(kTinted);
    ASSERT_TRUE(effect);
    ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("Blended")), Result::Ok);
    effect->SetVector(effect->GetParameterByName("Tint"), math::Vec4{1, 1, 1, 1});
    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    device_->Clear({}, clear::Target, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(effect->Begin(nullptr, 0), Result::Ok);
    ASSERT_EQ(effect->BeginPass(0), Result::Ok);
    DrawQuad(Quad(0, 0, kSize, kSize, 0xFFFFFFFF));
    effect->EndPass();
    effect->End();
    // Fixed function again: the quad's own colour, blended as the pass left the states.
    device_->SetRenderState(RenderState::Lighting, false);
    device_->SetTexture(0, nullptr);
    // The pass turned blending on; with it off the green replaces what lies beneath.
    device_->SetRenderState(RenderState::AlphaBlendEnable, false);
    DrawQuad(Quad(0, 0, 16, 16, 0xFF00FF00));
    ASSERT_EQ(device_->EndScene(), Result::Ok);
    const velmor::test::Picture picture = ReadTarget();
    // White at alpha 0.5 over black gives 255 * 0.5, about 128. This pixel lies outside the 16 x
    // 16 green quad, so it still shows what the pass drew.
    const Color blended = picture[32 * kSize + 32];
    EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 128, 2);
    EXPECT_EQ(picture[8 * kSize + 8], 0xFF00FF00u);
}

TEST_F(GlEffectTest, AStageThatDoesNotCompileFailsWithItsFileLine) {
    const char* broken = R"(velmor-effect 1
param float4 Tint = 1 0 0 1
technique T
pass P0
vertex
vec4 VertexMain() { return a_position; }
end
pixel
vec4 PixelMain() {
    return Tint * undeclaredThing;
}
end
)";
    std::string errors;
    EXPECT_FALSE(Compile(broken, &errors));
    // Searching back from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(
        errors.rfind("t.fx(4): the pixel stage of pass P0 of technique T does not compile", 0), 0u)
        << errors;
    EXPECT_NE(errors.find("0:10("), std::string::npos) << errors;
    EXPECT_NE(errors.find("undeclaredThing"), std::string::npos) << errors;
}

}  // namespace
}  // namespace plat::gfx::testing
