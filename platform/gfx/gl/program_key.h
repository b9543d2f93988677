// What selects one generated program: the vertex layout, the fixed-function states that change
// the code (not the values, which go in as uniforms) and the rewritten shaders in use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace plat::gfx::gl {

// Attribute locations, the same in every program.
enum Attrib : uint8_t {
    kAttribPosition = 0,
    kAttribNormal = 1,
    kAttribColor0 = 2,
    kAttribColor1 = 3,
    kAttribTexCoord0 = 4,  // .. 11
    kAttribBlendWeight = 12,
    kAttribBlendIndices = 13,
    kAttribPointSize = 14,
    kAttribCount = 15,
};

// Texture stages the generated programs emulate.
constexpr int kEmulatedStages = 3;

enum class FogKind : uint8_t {
    None,
    VertexLinear,
    VertexExp,
    VertexExp2,
    TableLinear,
    TableExp,
    TableExp2,
    FromSpecularAlpha,  // pre-transformed vertices carry their fog factor
};

struct StageKey {
    uint8_t colorOp, colorArg1, colorArg2, colorArg0;
    uint8_t alphaOp, alphaArg1, alphaArg2, alphaArg0;
    uint8_t resultArg;
    uint8_t texCoordSet;
    uint8_t texCoordGen;  // tex_coord generation >> 16
    uint8_t transformCount;
    uint8_t projected;
    uint8_t hasTexture;
};

struct ProgramKey {
    uint32_t attribs;                    // bit per Attrib present
    uint32_t vertexShader, pixelShader;  // ids of rewritten shaders in use, 0 for fixed
    uint8_t pretransformed;
    uint8_t lighting, specular, localViewer, normalize, colorVertex;
    uint8_t diffuseSource, specularSource, ambientSource, emissiveSource;
    uint8_t lights[8];  // 0 off, else 1 + LightType
    FogKind fog;
    uint8_t rangeFog;
    StageKey stages[kEmulatedStages];
    uint8_t alphaFunc;  // Compare; Always when the test is off
    uint8_t clipPlanes;

    // Every byte, padding included, takes part in comparing and hashing.
    static ProgramKey Zero() {
        ProgramKey k;
        std::memset(&k, 0, sizeof k);
        return k;
    }
    friend bool operator==(const ProgramKey& a, const ProgramKey& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
};

struct ProgramKeyHash {
    size_t operator()(const ProgramKey& k) const {
        const auto* p = reinterpret_cast<const unsigned char*>(&k);
        uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < sizeof k; ++i) {
            h = (h ^ p[i]) * 1099511628211ull;
        }
        return static_cast<size_t>(h);
    }
};

struct ProgramSource {
    std::string vertex, fragment;
};

// The GLSL of a key. vertexRewrite and pixelRewrite are the bodies of the rewritten shaders in
// use (empty for fixed function).
ProgramSource GenerateProgram(const ProgramKey& key, const std::string& vertexRewrite,
                              const std::string& pixelRewrite);

}  // namespace plat::gfx::gl
