/*
 * Turns the device's state into an OpenGL program and the uniform values it needs. MakeProgramKey
 * keeps only the state that changes the generated GLSL, ProgramCache::Get builds one program per
 * key, and SendUniforms uploads the values. A draw takes them in that order, and the program must
 * be in use before SendUniforms, because glUniform calls write to the current program. Get binds a
 * program only when it has just built it, so the caller must bind a cached one.
 */
#include "platform/gfx/gl/programs.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/log_line.h"
#include "platform/gfx/gl/gl_enums.h"
#include "platform/gfx/gl/shader_program.h"

namespace plat::gfx::gl {
// Fields that do not affect the code are left at zero, so states that differ only there share one
// program: with lighting off, a change of material source gives the same key. A new field that
// alters the GLSL must be set here, or two different shaders would share a key.
ProgramKey MakeProgramKey(const FixedState& state, const VertexInput& input, uint32_t vertexShader,
                          uint32_t pixelShader, uint32_t textureMask) {
    ProgramKey k = ProgramKey::Zero();
    k.attribs = input.mask;
    k.pretransformed = input.pretransformed ? 1 : 0;
    k.vertexShader = vertexShader;
    k.pixelShader = pixelShader;
    if (k.vertexShader == 0) {
        // Pre-transformed vertices have no view-space position or normal to light.
        k.lighting = state.Rs(RenderState::Lighting) != 0 && !input.pretransformed;
        if (k.lighting) {
            k.localViewer = state.Rs(RenderState::LocalViewer) != 0;
            k.normalize = state.Rs(RenderState::NormalizeNormals) != 0;
            k.colorVertex = state.Rs(RenderState::ColorVertex) != 0;
            k.diffuseSource = static_cast<uint8_t>(state.Rs(RenderState::DiffuseMaterialSource));
            k.specularSource = static_cast<uint8_t>(state.Rs(RenderState::SpecularMaterialSource));
            k.ambientSource = static_cast<uint8_t>(state.Rs(RenderState::AmbientMaterialSource));
            k.emissiveSource = static_cast<uint8_t>(state.Rs(RenderState::EmissiveMaterialSource));
            for (uint32_t i = 0; i < kMaxLights; ++i) {
                if (state.lightOn[i]) {
                    // The 1 keeps light type 0 apart from a light that is off; LightCode takes it
                    // away again.
                    k.lights[i] = static_cast<uint8_t>(1 + static_cast<int>(state.lights[i].type));
                }
            }
        }
        k.normalize = k.normalize || false;
    }
    // With a pixel shader the flag stays 0, so switching the state then does not create a second
    // program.
    k.specular = state.Rs(RenderState::SpecularEnable) != 0 && k.pixelShader == 0;
    if (state.Rs(RenderState::FogEnable) != 0) {
        const auto table = static_cast<Fog>(state.Rs(RenderState::FogTableMode));
        const auto vertex = static_cast<Fog>(state.Rs(RenderState::FogVertexMode));
        // Table fog wins when both modes are set.
        if (table != Fog::None) {
            k.fog = table == Fog::Linear ? FogKind::TableLinear
                    : table == Fog::Exp  ? FogKind::TableExp
                                         : FogKind::TableExp2;
        } else if (input.pretransformed || k.vertexShader != 0) {
            // In the fixed vertex shader a missing second colour has alpha 0, which would mean
            // full fog, so without that colour there is none.
            k.fog = (input.mask & (1u << kAttribColor1)) != 0 ? FogKind::FromSpecularAlpha
                                                              : FogKind::None;
        } else if (vertex != Fog::None) {
            k.fog = vertex == Fog::Linear ? FogKind::VertexLinear
                    : vertex == Fog::Exp  ? FogKind::VertexExp
                                          : FogKind::VertexExp2;
        }
        k.rangeFog = state.Rs(RenderState::RangeFogEnable) != 0;
    }
    // A pixel shader replaces the stages, so their state stays out of the key. Otherwise the copy
    // stops at the first disabled stage, and leftover settings in later stages cannot split
    // programs.
    for (uint32_t s = 0; s < kEmulatedStages && k.pixelShader == 0; ++s) {
        StageKey& st = k.stages[s];
        st.colorOp = static_cast<uint8_t>(state.Ts(s, StageState::ColorOp));
        if (static_cast<TextureOp>(st.colorOp) == TextureOp::Disable) {
            break;
        }
        st.colorArg1 = static_cast<uint8_t>(state.Ts(s, StageState::ColorArg1));
        st.colorArg2 = static_cast<uint8_t>(state.Ts(s, StageState::ColorArg2));
        st.colorArg0 = static_cast<uint8_t>(state.Ts(s, StageState::ColorArg0));
        st.alphaOp = static_cast<uint8_t>(state.Ts(s, StageState::AlphaOp));
        st.alphaArg1 = static_cast<uint8_t>(state.Ts(s, StageState::AlphaArg1));
        st.alphaArg2 = static_cast<uint8_t>(state.Ts(s, StageState::AlphaArg2));
        st.alphaArg0 = static_cast<uint8_t>(state.Ts(s, StageState::AlphaArg0));
        st.resultArg = static_cast<uint8_t>(state.Ts(s, StageState::ResultArg));
        const uint32_t index = state.Ts(s, StageState::TexCoordIndex);
        // The low byte is the vertex's coordinate set and the upper half the generation mode:
        // 0x00020001 gives set 1 and mode 2.
        st.texCoordSet = static_cast<uint8_t>(index & 0xFF);
        st.texCoordGen = static_cast<uint8_t>(index >> 16);
        const uint32_t flags = state.Ts(s, StageState::TextureTransformFlags);
        st.transformCount = static_cast<uint8_t>(flags & texture_transform::CountMask);
        st.projected = (flags & texture_transform::Projected) != 0;
        st.hasTexture = (textureMask >> s) & 1u;
    }
    if (state.Rs(RenderState::AlphaTestEnable) != 0) {
        k.alphaFunc = static_cast<uint8_t>(state.Rs(RenderState::AlphaFunc));
    } else {
        // A test that is off is stored as Always, for which FragmentShader emits no test. The
        // comparison left in the state then makes no difference to the key.
        k.alphaFunc = static_cast<uint8_t>(Compare::Always);
    }
    // Six bits, one for each entry of u_clipPlane.
    k.clipPlanes = static_cast<uint8_t>(state.Rs(RenderState::ClipPlaneEnable) & 0x3F);
    return k;
}

// Returns the program for a key, building it at first use, or null if it does not build. A
// rewritten shader's text must be in the map before the first call with its id: without it the
// fixed-function code is built and kept under that key.
Program* ProgramCache::Get(const ProgramKey& key,
                           const std::unordered_map<uint32_t, std::string>& rewrites) {
    if (const auto it = programs_.find(key); it != programs_.end()) {
        // A name of 0 marks a failed build. Answering null here saves compiling and logging the
        // same failure on every draw.
        return it->second.name != 0 ? &it->second : nullptr;
    }
    Program& p = programs_[key];
    static const std::string kNone;
    const auto vs = rewrites.find(key.vertexShader);
    const auto ps = rewrites.find(key.pixelShader);
    const ProgramSource source =
        GenerateProgram(key, key.vertexShader && vs != rewrites.end() ? vs->second : kNone,
                        key.pixelShader && ps != rewrites.end() ? ps->second : kNone);
    std::string log;
    p.name = BuildProgram(source.vertex.c_str(), source.fragment.c_str(), log);
    if (p.name == 0) {
        plat::LogLinef("gl: a generated program does not build: %s", log.c_str());
        return nullptr;
    }
    // The location is -1 for a uniform this program does not use, which is what the tests in
    // SendUniforms look for.
    auto loc = [&](const char* name) { return glGetUniformLocation(p.name, name); };
    p.wvp = loc("u_wvp");
    p.wv = loc("u_wv");
    p.world = loc("u_world");
    p.viewport = loc("u_viewport");
    p.clipPlane = loc("u_clipPlane");
    p.lightDiffuse = loc("u_lightDiffuse");
    p.lightSpecular = loc("u_lightSpecular");
    p.lightAmbient = loc("u_lightAmbient");
    p.lightPos = loc("u_lightPos");
    p.lightDir = loc("u_lightDir");
    p.lightAtten = loc("u_lightAtten");
    p.lightSpot = loc("u_lightSpot");
    p.matDiffuse = loc("u_matDiffuse");
    p.matAmbient = loc("u_matAmbient");
    p.matSpecular = loc("u_matSpecular");
    p.matEmissive = loc("u_matEmissive");
    p.matPower = loc("u_matPower");
    p.ambient = loc("u_ambient");
    p.fog = loc("u_fog");
    p.fogColor = loc("u_fogColor");
    p.texMatrix = loc("u_texMatrix");
    p.tfactor = loc("u_tfactor");
    p.stageConst = loc("u_stageConst");
    p.bumpMat = loc("u_bumpMat");
    p.alphaRef = loc("u_alphaRef");
    p.vsConst = loc("vs_c");
    p.psConst = loc("ps_c");
    // glUniform1i acts on the program in use, so the new one is bound first, and it stays bound on
    // return. Sampler s0 reads texture unit 0, s1 unit 1 and so on; this is set once and kept by
    // the program.
    glUseProgram(p.name);
    for (int i = 0; i < 8; ++i) {
        const std::string name = "s" + std::to_string(i);
        glUniform1i(loc(name.c_str()), i);
    }
    return &p;
}

ProgramCache::~ProgramCache() {
    // The context may be gone already; the programs go with it then.
}

// Uploads the state's values unless this program already has those of this generation. Each
// program remembers its own, so one unused for a while catches up at its next draw. The generation
// must change whenever the state does, or old values stay in the program.
void SendUniforms(Program& p, const FixedState& state, uint64_t generation) {
    if (p.uniformGeneration == generation) {
        return;
    }
    p.uniformGeneration = generation;
    const Matrix& world = state.transforms[static_cast<size_t>(TransformType::World)];
    const Matrix& view = state.transforms[static_cast<size_t>(TransformType::View)];
    const Matrix& proj = state.transforms[static_cast<size_t>(TransformType::Projection)];
    // With row vectors the first transform stands on the left: world, then view, then projection.
    const Matrix wv = Mul(world, view);
    if (p.wvp >= 0) {
        const Matrix wvp = Mul(wv, proj);
        // The matrix goes up untransposed although it is written for row vectors. OpenGL reads its
        // rows as columns, so u_wvp * pos in the shader equals pos times the matrix here. The
        // other matrices rely on the same thing.
        glUniformMatrix4fv(p.wvp, 1, GL_FALSE, &wvp.m[0][0]);
    }
    if (p.wv >= 0) {
        glUniformMatrix4fv(p.wv, 1, GL_FALSE, &wv.m[0][0]);
    }
    if (p.world >= 0) {
        glUniformMatrix4fv(p.world, 1, GL_FALSE, &world.m[0][0]);
    }
    if (p.viewport >= 0) {
        // The shaders divide by width and height, so an empty viewport counts as 1 by 1.
        glUniform4f(p.viewport, static_cast<float>(state.viewport.x),
                    static_cast<float>(state.viewport.y),
                    static_cast<float>(std::max(1u, state.viewport.width)),
                    static_cast<float>(std::max(1u, state.viewport.height)));
    }
    if (p.clipPlane >= 0) {
        float planes[kMaxUserClipPlanes * 4];
        for (int i = 0; i < kMaxUserClipPlanes; ++i) {
            planes[i * 4 + 0] = state.clipPlanes[static_cast<size_t>(i)].a;
            planes[i * 4 + 1] = state.clipPlanes[static_cast<size_t>(i)].b;
            planes[i * 4 + 2] = state.clipPlanes[static_cast<size_t>(i)].c;
            planes[i * 4 + 3] = state.clipPlanes[static_cast<size_t>(i)].d;
        }
        glUniform4fv(p.clipPlane, kMaxUserClipPlanes, planes);
    }
    // Each light block reads both arrays, so either location shows that the program is lit.
    // Others, such as the specular one, may still be -1, which OpenGL ignores.
    if (p.lightDiffuse >= 0 || p.lightAmbient >= 0) {
        // Room for 8 lights of four or three floats, the size of the shader's arrays; kMaxLights
        // must not exceed it.
        float diffuse[32], specular[32], ambient[32], atten[32], pos[24], dir[24], spot[24];
        for (int i = 0; i < kMaxLights; ++i) {
            const Light& l = state.lights[static_cast<size_t>(i)];
            const ColorValue* cs[3] = {&l.diffuse, &l.specular, &l.ambient};
            float* outs[3] = {diffuse, specular, ambient};
            for (int c = 0; c < 3; ++c) {
                outs[c][i * 4 + 0] = cs[c]->r;
                outs[c][i * 4 + 1] = cs[c]->g;
                outs[c][i * 4 + 2] = cs[c]->b;
                outs[c][i * 4 + 3] = cs[c]->a;
            }
            // Lights go into view space, where the shader has P and Nv. The view matrix is thus
            // part of these values, and moving the camera calls for a new upload.
            const math::Vec3 lp = TransformPoint(view, l.position);
            math::Vec3 ld = TransformNormal(view, l.direction);
            const float len = std::sqrt(ld.x * ld.x + ld.y * ld.y + ld.z * ld.z);
            // A view matrix with scale would change the length, and the shader takes the direction
            // as a unit vector. A zero direction is left alone.
            if (len > 0) {
                ld = ld * (1.0f / len);
            }
            pos[i * 3 + 0] = lp.x;
            pos[i * 3 + 1] = lp.y;
            pos[i * 3 + 2] = lp.z;
            dir[i * 3 + 0] = ld.x;
            dir[i * 3 + 1] = ld.y;
            dir[i * 3 + 2] = ld.z;
            atten[i * 4 + 0] = l.attenuation0;
            atten[i * 4 + 1] = l.attenuation1;
            atten[i * 4 + 2] = l.attenuation2;
            // The range travels as the fourth component, which the shader reads as k.w.
            atten[i * 4 + 3] = l.range;
            // Theta and phi are full cone angles, while the shader compares the cosine measured
            // from the axis, hence the halves. A theta of 60 degrees, about 1.047, gives cos(30
            // degrees) = 0.866.
            spot[i * 3 + 0] = std::cos(l.theta * 0.5f);
            spot[i * 3 + 1] = std::cos(l.phi * 0.5f);
            spot[i * 3 + 2] = l.falloff;
        }
        glUniform4fv(p.lightDiffuse, 8, diffuse);
        glUniform4fv(p.lightSpecular, 8, specular);
        glUniform4fv(p.lightAmbient, 8, ambient);
        glUniform3fv(p.lightPos, 8, pos);
        glUniform3fv(p.lightDir, 8, dir);
        glUniform4fv(p.lightAtten, 8, atten);
        glUniform3fv(p.lightSpot, 8, spot);
    }
    auto colorValue = [](GLint loc, const ColorValue& c) {
        if (loc >= 0) {
            glUniform4f(loc, c.r, c.g, c.b, c.a);
        }
    };
    colorValue(p.matDiffuse, state.material.diffuse);
    colorValue(p.matAmbient, state.material.ambient);
    colorValue(p.matSpecular, state.material.specular);
    colorValue(p.matEmissive, state.material.emissive);
    if (p.matPower >= 0) {
        glUniform1f(p.matPower, state.material.power);
    }
    auto color = [](GLint loc, Color c) {
        if (loc >= 0) {
            float f[4];
            ColorToFloats(c, f);
            glUniform4fv(loc, 1, f);
        }
    };
    color(p.ambient, state.Rs(RenderState::Ambient));
    color(p.fogColor, state.Rs(RenderState::FogColor));
    color(p.tfactor, state.Rs(RenderState::TextureFactor));
    if (p.fog >= 0) {
        // The order start, end, density is what the shaders read as u_fog.x, y and z.
        glUniform4f(p.fog, state.RsF(RenderState::FogStart), state.RsF(RenderState::FogEnd),
                    state.RsF(RenderState::FogDensity), 0.0f);
    }
    if (p.texMatrix >= 0) {
        Matrix m[kEmulatedStages];
        for (int s = 0; s < kEmulatedStages; ++s) {
            m[s] = state.transforms[static_cast<size_t>(TextureTransform(s))];
        }
        glUniformMatrix4fv(p.texMatrix, kEmulatedStages, GL_FALSE, &m[0].m[0][0]);
    }
    if (p.stageConst >= 0) {
        float c[kEmulatedStages * 4];
        for (uint32_t s = 0; s < kEmulatedStages; ++s) {
            ColorToFloats(state.Ts(s, StageState::Constant), c + s * 4);
        }
        glUniform4fv(p.stageConst, kEmulatedStages, c);
    }
    if (p.bumpMat >= 0) {
        float m[kEmulatedStages * 4];
        for (uint32_t s = 0; s < kEmulatedStages; ++s) {
            // The state word holds the bits of a float, so they are reinterpreted and not
            // converted: 0x3F800000 is 1.0, where a cast would give 1065353216. The first pair
            // scales du and the second dv.
            m[s * 4] = std::bit_cast<float>(state.Ts(s, StageState::BumpEnvMat00));
            m[s * 4 + 1] = std::bit_cast<float>(state.Ts(s, StageState::BumpEnvMat01));
            m[s * 4 + 2] = std::bit_cast<float>(state.Ts(s, StageState::BumpEnvMat10));
            m[s * 4 + 3] = std::bit_cast<float>(state.Ts(s, StageState::BumpEnvMat11));
        }
        glUniform4fv(p.bumpMat, kEmulatedStages, m);
    }
    if (p.alphaRef >= 0) {
        // The reference stays in 0..255, the scale to which the fragment shader rounds alpha.
        glUniform1f(p.alphaRef, static_cast<float>(state.Rs(RenderState::AlphaRef) & 0xFF));
    }
    if (p.vsConst >= 0) {
        // Sends only the first vsConstantsSet registers and not all 256, with one as the least.
        glUniform4fv(p.vsConst, static_cast<GLsizei>(std::max(state.vsConstantsSet, 1u)),
                     state.vsConstants.data());
    }
    if (p.psConst >= 0) {
        // All 32 registers of ps_c go up each time, so the state's array must hold at least that
        // many.
        glUniform4fv(p.psConst, 32, state.psConstants.data());
    }
}

}  // namespace plat::gfx::gl
