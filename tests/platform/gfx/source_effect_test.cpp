// Effects of the client's own format on the `record` backend: the production compiler makes
// them, and each pass shows as the device calls it makes (states, shaders, constants in the
// parameters' registers, textures).

#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/effect_compiler.h"
#include "platform/gfx/source_effect.h"
#include "tests/platform/gfx/record_fixture.h"

namespace plat::gfx::testing {
namespace {

// Compiles one small effect text and checks what it does by reading the device's log. The tests
// look up handles by name, set parameters, then go through Begin, BeginPass, EndPass and End in
// that order. A mark taken before a step limits the search to the lines that step added. The text
// has two techniques, and its stages use different subsets of the parameters, so register and
// texture placement can be told apart.
const char* kEffect = R"(velmor-effect 1
param float4x4 World = 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1
param float Scale = 2
param float4 Tint = 1 0.5 0.25 1
param texture Base
param texture Other
param float4[2] Pair
param float Unused = 9

technique Draw
pass P0
state AlphaBlendEnable true
sampler Other MinFilter Linear
vertex
vec4 VertexMain() { v_tex0 = a_texcoord0 * Scale + Pair(1); return World * a_position; }
end
pixel
vec4 PixelMain() { return texture(Other, v_tex0.xy) * Tint; }
end
pass P1
vertex
vec4 VertexMain() { return a_position; }
end
pixel
vec4 PixelMain() { return texture(Base, v_tex0.xy); }
end
technique Other
pass Only
vertex
vec4 VertexMain() { return a_position; }
end
pixel
vec4 PixelMain() { return vec4(Scale); }
end
)";

class SourceEffectTest : public RecordDeviceTest {
protected:
    // A failed compile is recorded with the compiler's message, but the function still returns the
    // empty reference, since a fatal assertion can't be used in a function that returns a value.
    // Callers therefore assert on the result before using it.
    Ref<IEffect> Compile(const char* text) {
        std::string errors;
        Ref<IEffect> effect = CompileEffect(device_, text, &errors, "test.fx");
        EXPECT_TRUE(effect) << errors;
        return effect;
    }

    std::vector<std::string> Lines(size_t from) const { return device_->Lines(from); }
};

// Handle 0 means "not found", and names are case sensitive. Parameters and techniques are looked
// up separately: "Other" names both a texture and a technique, while "Draw" is no parameter and
// "World" no technique.
TEST_F(SourceEffectTest, LooksUpDeclaredNamesOnlyAndRunsTechniquesByName) {
    const Ref<IEffect> effect = Compile(kEffect);
    ASSERT_TRUE(effect);
    EXPECT_NE(effect->GetParameterByName("World"), 0u);
    EXPECT_NE(effect->GetParameterByName("Unused"), 0u);
    EXPECT_EQ(effect->GetParameterByName("world"), 0u);
    EXPECT_EQ(effect->GetParameterByName("Draw"), 0u);
    EXPECT_EQ(effect->GetTechniqueByName("World"), 0u);
    const EffectHandle other = effect->GetTechniqueByName("Other");
    ASSERT_NE(other, 0u);
    EXPECT_EQ(effect->SetTechnique(0), Result::InvalidCall);
    EXPECT_EQ(effect->SetFloat(0, 1.0f), Result::InvalidCall);
    // A setter must match the declared type: a float parameter refuses even a null texture, and a
    // texture parameter refuses a number.
    EXPECT_EQ(effect->SetTexture(effect->GetParameterByName("Scale"), nullptr),
              Result::InvalidCall);
    EXPECT_EQ(effect->SetFloat(effect->GetParameterByName("Base"), 1.0f), Result::InvalidCall);

    uint32_t passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), Result::Ok);  // the first technique by default
    EXPECT_EQ(passes, 2u);
    // Begin doesn't nest, and Draw's passes are 0 and 1, so index 2 is out of range. Neither
    // refusal closes the effect, as the End that follows still succeeds.
    EXPECT_EQ(effect->Begin(&passes, 0), Result::InvalidCall);
    EXPECT_EQ(effect->BeginPass(2), Result::InvalidCall);
    ASSERT_EQ(effect->End(), Result::Ok);
    ASSERT_EQ(effect->SetTechnique(other), Result::Ok);
    EXPECT_EQ(effect->GetCurrentTechnique(), other);
    ASSERT_EQ(effect->Begin(&passes, 0), Result::Ok);
    EXPECT_EQ(passes, 1u);
    EXPECT_EQ(effect->CommitChanges(), Result::InvalidCall);  // outside a pass
    EXPECT_EQ(effect->End(), Result::Ok);
    EXPECT_EQ(effect->End(), Result::InvalidCall);
}

TEST_F(SourceEffectTest, APassSetsItsStatesShadersConstantsAndTextures) {
    const Ref<IEffect> effect = Compile(kEffect);
    ASSERT_TRUE(effect);
    const Ref<ITexture> base =
        device_->CreateTexture(4, 4, 1, usage::None, Format::A8R8G8B8, Pool::Managed);
    const Ref<ITexture> other =
        device_->CreateTexture(4, 4, 1, usage::None, Format::A8R8G8B8, Pool::Managed);
    ASSERT_EQ(effect->SetFloat(effect->GetParameterByName("Scale"), 3.0f), Result::Ok);
    const float pair[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(effect->SetFloatArray(effect->GetParameterByName("Pair"), pair), Result::Ok);
    ASSERT_EQ(effect->SetTexture(effect->GetParameterByName("Other"), other.Get()), Result::Ok);
    ASSERT_EQ(effect->SetTexture(effect->GetParameterByName("Base"), base.Get()), Result::Ok);

    // Taken after the textures are made and the parameters set, so the lines below come from Begin
    // and BeginPass alone.
    const size_t mark = device_->Mark();
    uint32_t passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), Result::Ok);
    ASSERT_EQ(effect->BeginPass(0), Result::Ok);
    const std::vector<std::string> lines = Lines(mark);
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("rs AlphaBlendEnable=true"));
    // Other is the second texture declared: unit 1.
    EXPECT_TRUE(has("samp1 MinFilter=Linear"));
    // The vertex stage uses World, Scale and Pair, in the order declared; Unused goes nowhere.
    EXPECT_TRUE(
        has("vsconst c0 (1,0,0,0) (0,1,0,0) (0,0,1,0) (0,0,0,1) (3,0,0,0) (1,2,3,4) "
            "(5,6,7,8)"))
        << device_->Dump(mark);
    // Each stage numbers its registers from c0. Tint is declared third but is the only number the
    // pixel stage uses, so it lands in c0, with the default from the effect text.
    EXPECT_TRUE(has("psconst c0 (1,0.5,0.25,1)")) << device_->Dump(mark);
    // Units follow the declaration order of the textures, and Base is expected on unit 0 although
    // this pass samples only Other.
    EXPECT_EQ(LineStarting("texture 0", mark), "texture 0 tex#" + std::to_string(base->Id()));
    EXPECT_EQ(LineStarting("texture 1", mark), "texture 1 tex#" + std::to_string(other->Id()));
    EXPECT_NE(LineStarting("vertexshader vs#", mark), "");
    EXPECT_NE(LineStarting("pixelshader ps#", mark), "");

    // A change inside the pass reaches the device on CommitChanges.
    const size_t changed = device_->Mark();
    ASSERT_EQ(effect->SetVector(effect->GetParameterByName("Tint"), math::Vec4{0, 0, 1, 1}),
              Result::Ok);
    // The setter only stores the value; nothing is logged until CommitChanges.
    EXPECT_EQ(LineStarting("psconst", changed), "");
    ASSERT_EQ(effect->CommitChanges(), Result::Ok);
    EXPECT_EQ(LineStarting("psconst", changed), "psconst c0 (0,0,1,1)");
    ASSERT_EQ(effect->EndPass(), Result::Ok);

    // The second pass's pixel stage reads Base (unit 0) and nothing else.
    const size_t second = device_->Mark();
    ASSERT_EQ(effect->BeginPass(1), Result::Ok);
    // Neither stage of P1 uses a numeric parameter, so no constants are sent at all.
    EXPECT_EQ(LineStarting("vsconst", second), "");
    EXPECT_EQ(LineStarting("psconst", second), "");
    ASSERT_EQ(effect->EndPass(), Result::Ok);
    const size_t end = device_->Mark();
    ASSERT_EQ(effect->End(), Result::Ok);
    // The mark follows EndPass, so it is End that unbinds both shaders.
    EXPECT_TRUE(HasLine("vertexshader none", end)) << device_->Dump(end);
    EXPECT_TRUE(HasLine("pixelshader none", end));
    // The states the pass set stay set.
    EXPECT_EQ(device_->GetRenderState(RenderState::AlphaBlendEnable), 1u);
}

TEST_F(SourceEffectTest, MatricesArraysAndRawValuesLandInTheirRegisters) {
    const Ref<IEffect> effect = Compile(kEffect);
    ASSERT_TRUE(effect);
    Matrix m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Every element gets its own number, which shows the layout: row 1, column 2 is 6 and
            // must be the third number of c1. A transposed upload would start with (0,4,8,12).
            m.m[r][c] = static_cast<float>(r * 4 + c);
        }
    }
    ASSERT_EQ(effect->SetMatrix(effect->GetParameterByName("World"), m), Result::Ok);
    const float raw[1] = {7.0f};
    // SetValue takes raw bytes; the four bytes of 7.0f arrive as a float, and the rest of Scale's
    // register is filled with zeros.
    ASSERT_EQ(effect->SetValue(effect->GetParameterByName("Scale"),
                               {reinterpret_cast<const uint8_t*>(raw), sizeof raw}),
              Result::Ok);
    // More numbers than the parameter holds: the rest is left out.
    const float many[12] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    // Pair holds 2 x 4 = 8 numbers, so the last four of the twelve are dropped and the call still
    // succeeds. The exact match below would fail if they spilled into another register.
    ASSERT_EQ(effect->SetFloatArray(effect->GetParameterByName("Pair"), many), Result::Ok);
    const size_t mark = device_->Mark();
    ASSERT_EQ(effect->Begin(nullptr, 0), Result::Ok);
    ASSERT_EQ(effect->BeginPass(0), Result::Ok);
    EXPECT_EQ(LineStarting("vsconst", mark),
              "vsconst c0 (0,1,2,3) (4,5,6,7) (8,9,10,11) (12,13,14,15) (7,0,0,0) (9,9,9,9) "
              "(9,9,9,9)");
    effect->EndPass();
    effect->End();
}

// Losing the device blocks BeginPass but not Begin. After the reset, the pass starts under the
// same Begin, with no need to open the effect again.
TEST_F(SourceEffectTest, LostEffectBeginsNoPassUntilReset) {
    const Ref<IEffect> effect = Compile(kEffect);
    ASSERT_TRUE(effect);
    effect->OnLostDevice();
    ASSERT_EQ(effect->Begin(nullptr, 0), Result::Ok);
    EXPECT_EQ(effect->BeginPass(0), Result::InvalidCall);
    effect->OnResetDevice();
    EXPECT_EQ(effect->BeginPass(0), Result::Ok);
    effect->EndPass();
    effect->End();
}

TEST_F(SourceEffectTest, TooManyPixelRegistersFailWithThePassLine) {
    std::string text =
        "velmor-effect 1\nparam float4x4[9] Big\ntechnique T\npass P\n"
        "vertex\nvec4 VertexMain() { return a_position; }\nend\n"
        "pixel\nvec4 PixelMain() { return Big(0)[0]; }\nend\n";
    std::string errors;
    EXPECT_FALSE(CompileEffect(device_, text, &errors, "big.fx"));
    EXPECT_EQ(errors,
              "big.fx(4): pass P: the pixel stage's parameters need more than 32 registers");
}

TEST_F(SourceEffectTest, ProductionCompilerRefusesOtherShaderLanguagesAndNoDevice) {
    std::string errors;
    EXPECT_FALSE(
        CompileEffect(device_, "float4x4 World;\ntechnique T { pass P { } }", &errors, "game.fx"));
    // Only the start of the message is compared, so wording after it may change.
    EXPECT_EQ(errors.rfind("game.fx(1): not an effect file", 0), 0u) << errors;
    EXPECT_FALSE(CompileEffect(nullptr, kEffect, &errors, "test.fx"));
    // `errors` still held the previous message, so the exact match also shows that a failed
    // compile replaces the text and doesn't append to it.
    EXPECT_EQ(errors, "test.fx: no device");
}

}  // namespace
}  // namespace plat::gfx::testing
