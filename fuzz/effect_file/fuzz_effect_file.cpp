// Effect files of any content: the reader gives an effect file or one error text naming the
// file and a line, never more; a file it takes lays out its stages without a fault.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx/effect_file.h"
#include "platform/gfx/source_effect.h"
#include "tests/support/fuzz_seeds.h"

namespace {

std::vector<uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

std::vector<uint8_t> ShippedFile(const char* name) {
    std::vector<uint8_t> bytes;
    if (std::FILE* f = std::fopen((std::string(VELMOR_SHADER_DIR) + name).c_str(), "rb")) {
        int c = 0;
        while ((c = std::fgetc(f)) != EOF) {
            bytes.push_back(static_cast<uint8_t>(c));
        }
        std::fclose(f);
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::WriteFuzzSeedsIfAsked({
        {"water", ShippedFile("water.fx")},
        {"static_object", ShippedFile("StaticObject.fx")},
        {"depth", ShippedFile("DepthEffect.fx")},
        {"map", ShippedFile("MapRTTShader.fx")},
        {"small", Bytes("velmor-effect 1\nparam float4[2] a\nparam texture t\ntechnique T\n"
                        "pass P\nstate SrcBlend SrcAlpha\nsampler t MinFilter Linear\n"
                        "vertex\nvec4 VertexMain() { return a(1); }\nend\npixel\n"
                        "vec4 PixelMain() { return texture(t, vec2(0.0)); }\nend\n")},
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string errors;
    (void)plat::gfx::LooksLikeOurEffectFile(text);
    const auto file = plat::gfx::ReadEffectFile("fuzz.fx", text, &errors);
    if (!file) {
        if (errors.rfind("fuzz.fx(", 0) != 0) {
            std::abort();
        }
        return 0;
    }
    for (const plat::gfx::EffectTechnique& technique : file->techniques) {
        for (const plat::gfx::EffectPass& pass : technique.passes) {
            (void)plat::gfx::StageGlsl(*file, pass, true, &errors);
            (void)plat::gfx::StageGlsl(*file, pass, false, &errors);
        }
    }
    return 0;
}
