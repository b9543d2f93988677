// The fixed-function states a device mirrors for drawing, the programs generated from them
// and the uniforms each program takes from them.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/gl/program_key.h"
#include "platform/gfx/gl/vertex_input.h"
#include "platform/gfx/types.h"

namespace plat::gfx::gl {

struct FixedState {
    std::array<uint32_t, kRenderStateCount> renderStates{};
    std::array<std::array<uint32_t, kStageStateCount>, kMaxTextureStages> stageStates{};
    std::array<std::array<uint32_t, kSamplerStateCount>, kMaxSamplers> samplerStates{};
    std::array<Matrix, kTransformCount> transforms;
    std::array<Light, kMaxLights> lights;
    std::array<bool, kMaxLights> lightOn{};
    Material material;
    std::array<math::Plane, kMaxUserClipPlanes> clipPlanes;
    Viewport viewport;
    Rect scissor;
    std::vector<float> vsConstants = std::vector<float>(256 * 4);
    std::vector<float> psConstants = std::vector<float>(32 * 4);
    // Vertex constant registers below this were ever set (it never shrinks, so programs that
    // received higher ones get them cleared too); only these go to the programs.
    uint32_t vsConstantsSet = 0;

    uint32_t Rs(RenderState s) const { return renderStates[static_cast<size_t>(s)]; }
    float RsF(RenderState s) const { return std::bit_cast<float>(Rs(s)); }
    uint32_t Ts(uint32_t stage, StageState s) const {
        return stageStates[stage][static_cast<size_t>(s)];
    }
};

// A linked program and where its uniforms are.
struct Program {
    uint32_t name = 0;
    uint64_t uniformGeneration = 0;
    int32_t wvp = -1, wv = -1, world = -1, viewport = -1, clipPlane = -1;
    int32_t lightDiffuse = -1, lightSpecular = -1, lightAmbient = -1, lightPos = -1, lightDir = -1,
            lightAtten = -1, lightSpot = -1;
    int32_t matDiffuse = -1, matAmbient = -1, matSpecular = -1, matEmissive = -1, matPower = -1;
    int32_t ambient = -1, fog = -1, fogColor = -1, texMatrix = -1, tfactor = -1, stageConst = -1,
            bumpMat = -1, alphaRef = -1, vsConst = -1, psConst = -1;
};

// The key of a draw. vertexShader and pixelShader are ids of rewritten shaders (0 for the
// fixed pipeline); textureMask has bit s set when stage s has a texture.
ProgramKey MakeProgramKey(const FixedState& state, const VertexInput& input, uint32_t vertexShader,
                          uint32_t pixelShader, uint32_t textureMask);

// Sends a program the uniforms of the states unless it has those of this generation.
void SendUniforms(Program& program, const FixedState& state, uint64_t generation);

class ProgramCache {
public:
    ~ProgramCache();
    // The program of a key, generated and linked on first use (and then bound); null when it
    // does not compile, which is reported once.
    Program* Get(const ProgramKey& key, const std::unordered_map<uint32_t, std::string>& rewrites);

private:
    std::unordered_map<ProgramKey, Program, ProgramKeyHash> programs_;
};

}  // namespace plat::gfx::gl
