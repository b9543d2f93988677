#pragma once
// The client's own effect files: what ReadEffectFile makes of one (the format is described at
// the reader, effect_file.cpp). Nothing here needs a device; EffectFromFile (source_effect.h)
// turns a read file into an effect of a device.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/types.h"

namespace plat::gfx {

enum class EffectParamType : uint8_t {
    Bool,
    Int,
    Float,
    Float2,
    Float3,
    Float4,
    Float4x4,
    Texture
};

struct EffectParam {
    std::string name;
    EffectParamType type = EffectParamType::Float;
    uint32_t arrayCount = 0;      // 0: not an array
    std::vector<float> defaults;  // four floats per register, zero where not given
    uint32_t Registers() const;   // four-float registers it takes (0 for a texture)
};

struct EffectRenderStateSet {
    RenderState state;
    uint32_t value;
};

struct EffectSamplerStateSet {
    uint32_t texture;  // index into EffectFile::params
    SamplerState state;
    uint32_t value;
};

struct EffectStage {
    std::string code;   // the GLSL as written
    uint32_t line = 0;  // file line of its first code line
};

struct EffectPass {
    std::string name;
    uint32_t line = 0;
    std::vector<EffectRenderStateSet> renderStates;
    std::vector<EffectSamplerStateSet> samplerStates;
    EffectStage vertex, pixel;
};

struct EffectTechnique {
    std::string name;
    std::vector<EffectPass> passes;
};

struct EffectFile {
    std::vector<EffectParam> params;
    EffectStage common;  // shared by both stages of every pass; may be empty
    std::vector<EffectTechnique> techniques;
};

// Limits a file must keep.
constexpr size_t kMaxEffectFileBytes = 1u << 20;
constexpr size_t kMaxEffectParams = 128;
constexpr size_t kMaxEffectTechniques = 32;
constexpr size_t kMaxEffectPasses = 16;
constexpr size_t kMaxEffectTextures = 8;
constexpr uint32_t kMaxEffectArray = 64;

// Null on any fault, with "<name>(<line>): <what was wrong>" in errors (when given).
std::unique_ptr<EffectFile> ReadEffectFile(std::string_view name, std::string_view text,
                                           std::string* errors);

// Whether the text starts the way our effect files do (first non-blank, non-comment line is
// the signature). The game's own effect files do not.
bool LooksLikeOurEffectFile(std::string_view text);

}  // namespace plat::gfx
