// The client's own effect files: what the reader takes from one, and the one error text that
// names the file, the line and what was wrong for each kind of fault.

#include "platform/gfx/effect_file.h"

#include <gtest/gtest.h>

#include <string>

namespace plat::gfx {
namespace {

const std::string kGood = R"(velmor-effect 1
# a comment
param float4x4 World = 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1
param float3 Tint = 0.5 0.25 1
param texture Base
param float4x4[8] Bones

technique Plain
pass P0
state AlphaBlendEnable true
state SrcBlend SrcAlpha
state TextureFactor F0000000
sampler Base AddressU Clamp
vertex
vec4 VertexMain() { return World * a_position; }
end
pixel
vec4 PixelMain() { return texture(Base, v_tex0.xy) * vec4(Tint, 1.0); }
end
technique Two
pass A
vertex
vec4 VertexMain() { return a_position; }
end
pixel
vec4 PixelMain() { return vec4(1.0); }
end
)";

TEST(EffectFileTest, ReadsParametersTechniquesPassesStatesAndStages) {
    std::string errors;
    const auto file = ReadEffectFile("good.fx", kGood, &errors);
    ASSERT_NE(file, nullptr) << errors;
    ASSERT_EQ(file->params.size(), 4u);
    EXPECT_EQ(file->params[0].name, "World");
    EXPECT_EQ(file->params[0].Registers(), 4u);
    EXPECT_EQ(file->params[0].defaults[5], 1.0f);
    EXPECT_EQ(file->params[1].type, EffectParamType::Float3);
    // Three numbers were given but four are stored: a vector's defaults are filled up with zero to
    // a whole register.
    EXPECT_EQ(file->params[1].defaults, (std::vector<float>{0.5f, 0.25f, 1.0f, 0.0f}));
    // A texture takes no float registers, while an array takes its element count times the
    // element's registers: 8 matrices of 4 give 32.
    EXPECT_EQ(file->params[2].Registers(), 0u);
    EXPECT_EQ(file->params[3].arrayCount, 8u);
    EXPECT_EQ(file->params[3].Registers(), 32u);
    ASSERT_EQ(file->techniques.size(), 2u);
    const EffectPass& pass = file->techniques[0].passes.at(0);
    EXPECT_EQ(pass.name, "P0");
    ASSERT_EQ(pass.renderStates.size(), 3u);
    EXPECT_EQ(pass.renderStates[0].state, RenderState::AlphaBlendEnable);
    EXPECT_EQ(pass.renderStates[0].value, 1u);
    EXPECT_EQ(pass.renderStates[1].value, static_cast<uint32_t>(Blend::SrcAlpha));
    // The file writes this value as bare hex digits with no prefix, unlike the named values and
    // booleans of the states before it.
    EXPECT_EQ(pass.renderStates[2].value, 0xF0000000u);
    ASSERT_EQ(pass.samplerStates.size(), 1u);
    // The index counts all parameters, not just textures: World is 0, Tint 1 and Base 2. Counted
    // among textures alone, Base would be 0.
    EXPECT_EQ(pass.samplerStates[0].texture, 2u);
    EXPECT_EQ(pass.samplerStates[0].value, static_cast<uint32_t>(Address::Clamp));
    EXPECT_EQ(pass.vertex.line, 15u);
    EXPECT_EQ(pass.vertex.code, "vec4 VertexMain() { return World * a_position; }\n");
    EXPECT_EQ(file->techniques[1].passes.at(0).pixel.line, 26u);
}

TEST(EffectFileTest, CarriageReturnsAndNoFinalNewlineRead) {
    std::string text = kGood;
    std::string crlf;
    for (const char c : text) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    // The text now ends in "\r\n", so two characters go. What remains ends in a bare "end", which
    // must still close the last code block.
    crlf.pop_back();
    crlf.pop_back();
    std::string errors;
    EXPECT_NE(ReadEffectFile("crlf.fx", crlf, &errors), nullptr) << errors;
}

// The error is a prefix of the expected message, so the reader may add detail after it.
struct BadCase {
    const char* text;
    const char* error;
};

TEST(EffectFileTest, EachFaultNamesTheFileTheLineAndWhatWasWrong) {
    const BadCase cases[] = {
        {"", "bad.fx(0): empty effect file"},
        {"# only a comment\n", "bad.fx(1): empty effect file"},
        {"technique T {}\n", "bad.fx(1): not an effect file"},
        {"velmor-effect 2\n", "bad.fx(1): unknown version 2"},
        {"velmor-effect 1\n", "bad.fx(1): no technique"},
        {"velmor-effect 1\nparam float2 a = 1\n", "bad.fx(2): parameter a needs 2 numbers"},
        {"velmor-effect 1\nparam float a = x\n", "bad.fx(2): bad number x"},
        {"velmor-effect 1\nparam float a = nan\n", "bad.fx(2): bad number nan"},
        {"velmor-effect 1\nparam double a\n", "bad.fx(2): unknown type double"},
        {"velmor-effect 1\nparam float4x4[0] a\n", "bad.fx(2): bad array size"},
        {"velmor-effect 1\nparam float4x4[65] a\n", "bad.fx(2): bad array size"},
        {"velmor-effect 1\nparam float[2] a\n", "bad.fx(2): only float4 and float4x4"},
        {"velmor-effect 1\nparam float a\nparam int a\n", "bad.fx(3): parameter a declared twice"},
        {"velmor-effect 1\nparam float v_x\n", "bad.fx(2): bad parameter name v_x"},
        {"velmor-effect 1\nparam texture s0\n", "bad.fx(2): bad parameter name s0"},
        {"velmor-effect 1\nparam texture t = 1\n", "bad.fx(2): no default for an array or"},
        {"velmor-effect 1\npass P\n", "bad.fx(2): pass outside a technique"},
        {"velmor-effect 1\ntechnique T\nstate ZEnable true\n", "bad.fx(3): state outside a pass"},
        {"velmor-effect 1\ntechnique T\npass P\nstate Bogus 1\n",
         "bad.fx(4): unknown render state Bogus"},
        {"velmor-effect 1\ntechnique T\npass P\nstate SrcBlend Purple\n",
         "bad.fx(4): bad value Purple for SrcBlend"},
        {"velmor-effect 1\ntechnique T\npass P\nsampler Nope MinFilter Linear\n",
         "bad.fx(4): sampler of an undeclared texture Nope"},
        {"velmor-effect 1\ntechnique T\npass P\nvertex\nvec4 VertexMain()\n",
         "bad.fx(4): code block without its \"end\""},
        {"velmor-effect 1\ntechnique T\npass P\nvertex\n\nend\n", "bad.fx(6): empty code block"},
        {"velmor-effect 1\ntechnique T\npass P\nvertex\nx\nend\n",
         "bad.fx(3): pass P lacks its pixel stage"},
        {"velmor-effect 1\ntechnique T\n", "bad.fx(2): technique T has no pass"},
        {"velmor-effect 1\ntechnique T\ntechnique T\n", "bad.fx(3): technique T declared twice"},
        {"velmor-effect 1\nshader x\n", "bad.fx(2): unknown statement \"shader\""},
        {"velmor-effect 1\ntechnique T\npass P\nparam float late\n",
         "bad.fx(4): param after the first technique"},
    };
    for (const BadCase& c : cases) {
        // A fresh string for each case keeps a message from an earlier fault from passing for this
        // one.
        std::string errors;
        EXPECT_EQ(ReadEffectFile("bad.fx", c.text, &errors), nullptr) << c.text;
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        EXPECT_EQ(errors.rfind(c.error, 0), 0u) << "text: " << c.text << "\nerror: " << errors;
    }
    std::string errors;
    const std::string withNul = "velmor-effect 1\ntechnique T\n" + std::string(1, '\0');
    EXPECT_EQ(ReadEffectFile("bad.fx", withNul, &errors), nullptr);
    EXPECT_EQ(errors, "bad.fx(3): NUL byte in the text");
    // The filler alone is as large as the limit, so the 16 bytes of the header line put the text
    // over it. It is one long comment, leaving the size as the fault to report.
    const std::string huge = "velmor-effect 1\n" + std::string(kMaxEffectFileBytes, '#');
    EXPECT_EQ(ReadEffectFile("bad.fx", huge, &errors), nullptr);
    EXPECT_NE(errors.find("larger than"), std::string::npos);
}

TEST(EffectFileTest, LimitsOnTexturesAndPassesHold) {
    std::string text = "velmor-effect 1\n";
    for (int i = 0; i < 9; ++i) {
        text += "param texture t" + std::to_string(i) + "\n";
    }
    std::string errors;
    EXPECT_EQ(ReadEffectFile("many.fx", text, &errors), nullptr);
    EXPECT_EQ(errors, "many.fx(10): more than 8 textures");

    text = "velmor-effect 1\ntechnique T\n";
    for (int i = 0; i < 17; ++i) {
        // Each pass has both stages with a non-empty body, so none fails for a missing stage or an
        // empty block before the seventeenth pass breaks the limit.
        text += "pass P" + std::to_string(i) + "\nvertex\nx\nend\npixel\ny\nend\n";
    }
    EXPECT_EQ(ReadEffectFile("many.fx", text, &errors), nullptr);
    EXPECT_NE(errors.find("more than 16 passes"), std::string::npos) << errors;
}

// The check skips blank lines, "#" comments and leading blanks, then looks for the signature
// alone. It accepts a version the reader refuses and ignores what follows. A "//" line is not a
// comment in this format, so a signature behind one does not count.
TEST(EffectFileTest, OnlyOurSignatureLooksLikeOurs) {
    EXPECT_TRUE(LooksLikeOurEffectFile("\n# the water\n  velmor-effect 1\ngarbage"));
    EXPECT_TRUE(LooksLikeOurEffectFile("velmor-effect 7"));
    EXPECT_FALSE(LooksLikeOurEffectFile("float4x4 WorldViewProj;\ntechnique T { pass P {} }"));
    EXPECT_FALSE(LooksLikeOurEffectFile(""));
    EXPECT_FALSE(LooksLikeOurEffectFile("// velmor-effect 1\n"));
}

}  // namespace
}  // namespace plat::gfx
