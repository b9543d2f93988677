// Effect files of any content, each input given to both readers of effect files.
// The shader effect reader gives an effect file or one error text naming the file and a line,
// never more; a file it takes lays out its stages without a fault.
// The particle effect reader (EFT, EF2, EF3) reads a file or records one failure; a file it
// reads has counts that match its lists and only names that fit their 256-byte fields.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "corelibs/qzcommon/byte_reader.h"
#include "effect/effect_file.h"
#include "platform/gfx/effect_file.h"
#include "platform/gfx/source_effect.h"
#include "tests/support/fuzz_seeds.h"
#include "tools/writers/effect_file_writer.h"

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

// A particle effect file with two templates, keys, frames and effects.
std::vector<uint8_t> ParticleFile(const char* magic) {
    velmor::test::EffectFileSpec spec = velmor::test::GeneratedEffectFile(2, 3);
    spec.magic = magic;
    spec.models = {"ring.3DE"};
    spec.textures = {"spark.dds", "glow.dds"};
    spec.templates[1].modelIndex = 0;
    spec.effects.push_back(velmor::test::MakeEffect("second", {{1, 0.5f}, {7, 0.0f}}));
    return velmor::test::WriteEffectFile(spec);
}

void ReadParticleFile(const uint8_t* data, size_t size) {
    qzByteReader reader(std::span<const uint8_t>(data, size));
    SEffectFileContents contents;
    const bool read = ReadEffectFile(reader, contents);
    if (read == reader.Failed() || (!read && reader.Failure().what.empty())) {
        std::abort();
    }
    if (!read) {
        return;
    }
    for (const std::vector<std::string>* names : {&contents.models, &contents.textures}) {
        for (const std::string& name : *names) {
            if (name.size() >= static_cast<size_t>(kEffectFileStringSize)) {
                std::abort();
            }
        }
    }
    for (const auto& particle : contents.templates) {
        if (particle == nullptr) {
            std::abort();
        }
    }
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
        {"particles_eft", ParticleFile("EFT")},
        {"particles_ef2", ParticleFile("EF2")},
        {"particles_ef3", ParticleFile("EF3")},
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadParticleFile(data, size);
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
