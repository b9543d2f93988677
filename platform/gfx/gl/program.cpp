// GLSL generation for the fixed-function pipeline: per-vertex lighting with the material,
// vertex or pixel fog, texture coordinate generation and transforms, the texture stage
// operations, the alpha test and the user clip planes.
#include <string>

#include "platform/gfx/gl/program_key.h"
#include "platform/gfx/types.h"

namespace plat::gfx::gl {
namespace {

// Both kinds of vertex shader start with this text. The locations repeat the Attrib numbers, so a
// change there must be made here too. ToGl moves depth from 0..w to -w..w: z = 0 becomes -w and z
// = w stays w. The c.w / u_viewport terms become 1/width and 1/height after the divide, which is
// half a pixel, since the picture spans 2 units: at 640 wide a pixel is 2/640 and the shift is
// 1/640. A zero width or height would divide by zero; SendUniforms keeps both at 1 or more.
const char* kCommonVertexHead = R"(#version 330 core
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec4 a_normal;
layout(location = 2) in vec4 a_color0;
layout(location = 3) in vec4 a_color1;
layout(location = 4) in vec4 a_texcoord0;
layout(location = 5) in vec4 a_texcoord1;
layout(location = 6) in vec4 a_texcoord2;
layout(location = 7) in vec4 a_texcoord3;
layout(location = 8) in vec4 a_texcoord4;
layout(location = 9) in vec4 a_texcoord5;
layout(location = 10) in vec4 a_texcoord6;
layout(location = 11) in vec4 a_texcoord7;
layout(location = 12) in vec4 a_blendweight;
layout(location = 13) in vec4 a_blendindices;
out vec4 v_color0;
out vec4 v_color1;
out vec4 v_tex0;
out vec4 v_tex1;
out vec4 v_tex2;
out vec4 v_tex3;
out float v_fog;
out float v_fogDepth;
uniform vec4 u_viewport;
uniform vec4 u_clipPlane[6];
// Clip space of the drawing code (y up, depth 0..1, pixel centres on integers) to OpenGL's,
// with rows in memory order: row 0 of every target is the top of the picture.
vec4 ToGl(vec4 c) {
    return vec4(c.x + c.w / u_viewport.z, -c.y + c.w / u_viewport.w, 2.0 * c.z - c.w, c.w);
}
)";

// The inputs must match the outputs of kCommonVertexHead in name and type, or the program does not
// link. Fixed and rewritten pixel code share this head, so a given program may leave many of these
// uniforms unused; the linker may then drop them and their location reads as -1.
const char* kFragmentHead = R"(#version 330 core
in vec4 v_color0;
in vec4 v_color1;
in vec4 v_tex0;
in vec4 v_tex1;
in vec4 v_tex2;
in vec4 v_tex3;
in float v_fog;
in float v_fogDepth;
out vec4 o_color;
uniform sampler2D s0;
uniform sampler2D s1;
uniform sampler2D s2;
uniform sampler2D s3;
uniform sampler2D s4;
uniform sampler2D s5;
uniform sampler2D s6;
uniform sampler2D s7;
uniform vec4 u_tfactor;
uniform vec4 u_stageConst[3];
uniform vec4 u_bumpMat[3];  // m00, m01, m10, m11 of each stage's bump-environment matrix
uniform vec4 u_fog;  // start, end, density
uniform vec4 u_fogColor;
uniform float u_alphaRef;
uniform vec4 ps_c[32];
)";

std::string N(int i) {
    return std::to_string(i);
}

// Emits one distance per set bit of the mask: 0x05 writes distances 0 and 2. The point must be in
// the space the planes are given in, so the caller names it. OpenGL cuts away the side where the
// distance is negative, and only for planes enabled in the context, where an unwritten distance
// would be undefined.
std::string ClipDistances(const ProgramKey& key, const std::string& point) {
    std::string code;
    for (int i = 0; i < kMaxUserClipPlanes; ++i) {
        if (key.clipPlanes & (1u << i)) {
            code += "    gl_ClipDistance[" + N(i) + "] = dot(u_clipPlane[" + N(i) + "], " + point +
                    ");\n";
        }
    }
    return code;
}

// Picks the expression for one material colour. A vertex colour is used only when the state allows
// it and the vertices carry it; any other case, an unknown source value included, falls back to
// the material uniform. The shader therefore does not read an attribute the layout lacks.
std::string MaterialColor(uint8_t source, const ProgramKey& key, const char* material) {
    const bool has0 = key.attribs & (1u << kAttribColor0);
    const bool has1 = key.attribs & (1u << kAttribColor1);
    if (key.colorVertex) {
        if (source == static_cast<uint8_t>(MaterialSource::Color1) && has0) {
            return "a_color0";
        }
        if (source == static_cast<uint8_t>(MaterialSource::Color2) && has1) {
            return "a_color1";
        }
    }
    return material;
}

// Emits one light's share as a braced block, so that names such as L and att can repeat from light
// to light. It adds to amb, dif and spe, which FixedVertexShader declares first, and works in view
// space like P and Nv. The key holds 1 + type, so the caller must skip entries that are 0.
std::string LightCode(const ProgramKey& key, int i) {
    const auto type = static_cast<LightType>(key.lights[i] - 1);
    const std::string n = N(i);
    std::string code = "    {\n";
    if (type == LightType::Directional) {
        // L points from the vertex to the light, hence the minus. A directional light has no
        // position, so nothing fades with distance.
        code += "        vec3 L = -u_lightDir[" + n + "];\n        float att = 1.0;\n";
    } else {
        code += "        vec3 toLight = u_lightPos[" + n + "] - P;\n";
        code += "        float d = length(toLight);\n";
        // A vertex exactly at the light would divide by zero; a fixed unit vector keeps NaN out of
        // the sums.
        code += "        vec3 L = d > 0.0 ? toLight / d : vec3(0.0, 0.0, 1.0);\n";
        code += "        vec4 k = u_lightAtten[" + n + "];\n";
        // k holds the three attenuation factors and, in w, the range, beyond which the light gives
        // nothing. With k = (1, 0, 0.01, 100) and d = 10 the result is 1 / (1 + 0 + 1) = 0.5. The
        // lower bound covers three zero factors.
        code +=
            "        float att = d > k.w ? 0.0 : 1.0 / max(k.x + k.y * d + k.z * d * d, 1e-6);\n";
        if (type == LightType::Spot) {
            code += "        vec3 s = u_lightSpot[" + n + "];\n";
            code += "        float rho = dot(-L, u_lightDir[" + n + "]);\n";
            // s.x and s.y are the cosines of half the inner and outer cone angles, and a cosine
            // falls as its angle grows, so a larger rho is nearer the axis. Between the cones the
            // light fades: with s = (0.9, 0.7, 1) and rho = 0.8 it is (0.8 - 0.7) / 0.2 = 0.5. The
            // 1e-6 bound covers cones of equal size.
            code +=
                "        float spot = rho > s.x ? 1.0 : rho <= s.y ? 0.0 : "
                "pow(max((rho - s.y) / max(s.x - s.y, 1e-6), 0.0), s.z);\n";
            code += "        att *= spot;\n";
        }
    }
    code += "        amb += u_lightAmbient[" + n + "].rgb * att;\n";
    code += "        float nl = max(dot(Nv, L), 0.0);\n";
    code += "        dif += u_lightDiffuse[" + n + "].rgb * nl * att;\n";
    if (key.specular) {
        // View space looks along +z, so a distant viewer lies towards -z for every vertex. The
        // local viewer takes the direction to the origin instead, with the same constant for a
        // vertex at the eye itself.
        code += std::string("        vec3 V = ") +
                (key.localViewer ? "length(P) > 0.0 ? -normalize(P) : vec3(0.0, 0.0, -1.0)"
                                 : "vec3(0.0, 0.0, -1.0)") +
                ";\n";
        code += "        vec3 H = normalize(L + V);\n";
        code += "        float nh = max(dot(Nv, H), 0.0);\n";
        // A face turned away from the light gets no highlight. A power of 0 is left out as well,
        // because pow would give 1 and spread the highlight over the whole lit side.
        code += "        if (nl > 0.0 && u_matPower > 0.0) spe += u_lightSpecular[" + n +
                "].rgb * pow(nh, u_matPower) * att;\n";
    }
    return code + "    }\n";
}

// Fills tc for one stage from a generated or a vertex coordinate, applies the stage's matrix and
// stores the result in the stage's varying. FixedVertexShader calls it for disabled stages too,
// whose zeroed key selects set 0 without a matrix, so the varying is written in every case.
std::string TexCoordCode(const ProgramKey& key, int stage) {
    const StageKey& s = key.stages[stage];
    const std::string n = N(stage);
    std::string code;
    // The key keeps the generation mode in a byte, shifted down by 16; it is shifted back up to
    // compare with the tex_coord values.
    const uint32_t gen = static_cast<uint32_t>(s.texCoordGen) << 16;
    const bool hasNormal = key.attribs & (1u << kAttribNormal);
    // Without a normal the zero vector stands in, and reflect() then returns the incoming
    // direction unchanged.
    const std::string normal = hasNormal ? "Nv" : "vec3(0.0)";
    if (gen == tex_coord::CameraSpaceNormal && !key.pretransformed) {
        code = "    tc = vec4(" + normal + ", 1.0);\n";
    } else if (gen == tex_coord::CameraSpacePosition && !key.pretransformed) {
        code = "    tc = vec4(P, 1.0);\n";
    } else if (gen == tex_coord::CameraSpaceReflectionVector && !key.pretransformed) {
        code = "    tc = vec4(reflect(length(P) > 0.0 ? normalize(P) : vec3(0.0, 0.0, 1.0), " +
               normal + "), 1.0);\n";
    } else if (gen == tex_coord::SphereMap && !key.pretransformed) {
        // The reflection vector becomes a place on a sphere picture. A surface facing the viewer
        // reflects to r = (0, 0, -1), so m = 2 * sqrt(4) = 4 and the result is the centre, (0.5,
        // 0.5). At r = (0, 0, 1) m is 0, which the lower bound catches. The minus on r.y is there
        // because v grows downwards.
        code =
            "    { vec3 r = reflect(length(P) > 0.0 ? normalize(P) : vec3(0.0, 0.0, 1.0), " +
            normal +
            ");\n"
            "      float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z - 1.0) * (r.z - 1.0));\n"
            "      tc = vec4(r.x / max(m, 1e-6) + 0.5, -r.y / max(m, 1e-6) + 0.5, 0.0, 1.0); }\n";
    } else {
        const int set = s.texCoordSet;
        // The test for 8 comes first, so a large set number cannot shift past the texture
        // coordinate bits. A missing set reads as (0, 0), still with the 1 that lets a matrix move
        // it.
        if (set < 8 && (key.attribs & (1u << (kAttribTexCoord0 + set)))) {
            // Two coordinates extend with 1 so that the third matrix row moves them.
            code = "    tc = vec4(a_texcoord" + N(set) + ".xy, 1.0, 0.0);\n";
        } else {
            code = "    tc = vec4(0.0, 0.0, 1.0, 0.0);\n";
        }
    }
    if (s.transformCount != 0 && !key.pretransformed) {
        // A projected coordinate is divided per fragment (StageCode), so that it stays right
        // across the triangle. Pre-transformed vertices keep their coordinates as they come:
        // the matrix a scene pass left on the stage (a projected shadow, say) never moves the
        // screen's pictures drawn after it.
        code += "    tc = u_texMatrix[" + n + "] * tc;\n";
    }
    return code + "    v_tex" + n + " = tc;\n";
}

// Builds the vertex shader for fixed function in the order its values depend on each other:
// position and normal, lighting, fog, texture coordinates, clip distances. P, Nv and worldPos
// start at zero, so later pieces may name them even for pre-transformed vertices, which leave them
// unset.
std::string FixedVertexShader(const ProgramKey& key) {
    std::string code = kCommonVertexHead;
    code += R"(uniform mat4 u_wvp;
uniform mat4 u_wv;
uniform mat4 u_world;
uniform vec4 u_lightDiffuse[8];
uniform vec4 u_lightSpecular[8];
uniform vec4 u_lightAmbient[8];
uniform vec3 u_lightPos[8];
uniform vec3 u_lightDir[8];
uniform vec4 u_lightAtten[8];
uniform vec3 u_lightSpot[8];
uniform vec4 u_matDiffuse;
uniform vec4 u_matAmbient;
uniform vec4 u_matSpecular;
uniform vec4 u_matEmissive;
uniform float u_matPower;
uniform vec4 u_ambient;
uniform vec4 u_fog;
uniform mat4 u_texMatrix[3];
void main() {
    vec4 clip;
    vec3 P = vec3(0.0);
    vec3 Nv = vec3(0.0);
    vec4 worldPos = vec4(0.0);
)";
    const bool has0 = key.attribs & (1u << kAttribColor0);
    const bool has1 = key.attribs & (1u << kAttribColor1);
    // Missing vertex colours read as opaque white for diffuse and all zeros for specular, so they
    // leave the texture's colour alone and add nothing.
    code += std::string("    vec4 vd = ") + (has0 ? "a_color0" : "vec4(1.0)") + ";\n";
    code += std::string("    vec4 vs = ") + (has1 ? "a_color1" : "vec4(0.0)") + ";\n";
    if (key.pretransformed) {
        // Such a vertex holds screen pixels and 1/w. The pixels become -1..1 and are multiplied by
        // w again, so OpenGL's own divide restores them while texture coordinates still
        // interpolate in perspective. In a 640 by 480 viewport at the origin, (320, 120) becomes
        // (0, 0.5). A w of 0 counts as 1.
        code += R"(    float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;
    vec2 ndc = vec2((a_position.x - u_viewport.x) / u_viewport.z * 2.0 - 1.0,
                    1.0 - (a_position.y - u_viewport.y) / u_viewport.w * 2.0);
    clip = vec4(ndc * w, a_position.z * w, w);
)";
    } else {
        code += R"(    vec4 pos = vec4(a_position.xyz, 1.0);
    P = (u_wv * pos).xyz;
    clip = u_wvp * pos;
    worldPos = u_world * pos;
    Nv = mat3(u_wv) * a_normal.xyz;
)";
        if (key.normalize) {
            // A zero normal stays zero, as normalizing it would give NaN.
            code += "    Nv = length(Nv) > 0.0 ? normalize(Nv) : Nv;\n";
        }
    }
    if (key.lighting && !key.pretransformed) {
        code += "    vec4 md = " + MaterialColor(key.diffuseSource, key, "u_matDiffuse") + ";\n";
        code += "    vec4 ma = " + MaterialColor(key.ambientSource, key, "u_matAmbient") + ";\n";
        code += "    vec4 ms = " + MaterialColor(key.specularSource, key, "u_matSpecular") + ";\n";
        code += "    vec4 me = " + MaterialColor(key.emissiveSource, key, "u_matEmissive") + ";\n";
        code +=
            "    vec3 amb = u_ambient.rgb;\n    vec3 dif = vec3(0.0);\n    vec3 spe = vec3(0.0);\n";
        for (int i = 0; i < 8; ++i) {
            if (key.lights[i] != 0) {
                code += LightCode(key, i);
            }
        }
        // Ambient light is scaled by the ambient colour and diffuse light by the diffuse colour,
        // while alpha comes from the diffuse colour alone; lights do not change it.
        code +=
            "    v_color0 = vec4(clamp(me.rgb + ma.rgb * amb + md.rgb * dif, 0.0, 1.0), md.a);\n";
        // Alpha keeps the vertex's second colour in both cases, since a texture stage can read it
        // as an argument.
        code += key.specular ? "    v_color1 = vec4(clamp(ms.rgb * spe, 0.0, 1.0), vs.a);\n"
                             : "    v_color1 = vec4(0.0, 0.0, 0.0, vs.a);\n";
    } else {
        code += "    v_color0 = vd;\n    v_color1 = vs;\n";
    }
    // Fog.
    code += "    v_fog = 1.0;\n    v_fogDepth = clip.w;\n";
    // Range fog measures the true distance to the eye, the other form the depth alone. Only the
    // vertex fog kinds below use it.
    const std::string distance = key.rangeFog ? "length(P)" : "abs(P.z)";
    switch (key.fog) {
        case FogKind::VertexLinear:
            // A factor of 1 means no fog and 0 full fog: with start 10 and end 50, distance 20
            // gives 30 / 40 = 0.75. The lower bound keeps an equal start and end from dividing by
            // zero.
            code += "    v_fog = clamp((u_fog.y - " + distance +
                    ") / max(u_fog.y - u_fog.x, 1e-6), 0.0, 1.0);\n";
            break;
        case FogKind::VertexExp:
            code += "    v_fog = clamp(exp(-u_fog.z * " + distance + "), 0.0, 1.0);\n";
            break;
        case FogKind::VertexExp2:
            code += "    { float e = u_fog.z * " + distance +
                    "; v_fog = clamp(exp(-e * e), 0.0, 1.0); }\n";
            break;
        case FogKind::FromSpecularAlpha:
            code += "    v_fog = vs.a;\n";
            break;
        default:
            // Table fog is worked out per fragment from this depth. Transformed vertices give
            // their view-space z; pre-transformed ones have no such position and keep clip.w from
            // above.
            if (!key.pretransformed) {
                code += "    v_fogDepth = P.z;\n";
            }
            break;
    }
    code += "    vec4 tc;\n";
    for (int i = 0; i < kEmulatedStages; ++i) {
        code += TexCoordCode(key, i);
    }
    // The fixed stages read v_tex0 to v_tex2 only, so the fourth varying takes set 3 as it comes,
    // without generation or matrix.
    code += key.attribs & (1u << (kAttribTexCoord0 + 3)) ? "    v_tex3 = a_texcoord3;\n"
                                                         : "    v_tex3 = vec4(0.0);\n";
    if (!key.pretransformed) {
        code += ClipDistances(key, "worldPos");
    } else {
        // Pre-transformed vertices have no world position to test. A distance of 1 keeps them
        // whole, and it must still be written in case the plane is enabled.
        for (int i = 0; i < kMaxUserClipPlanes; ++i) {
            if (key.clipPlanes & (1u << i)) {
                code += "    gl_ClipDistance[" + N(i) + "] = 1.0;\n";
            }
        }
    }
    code += "    gl_Position = ToGl(clip);\n}\n";
    return code;
}

// The body must define vec4 VertexMain(), returning the position in the drawing code's clip space.
// The outputs get their defaults before the call, so one the body does not write is still defined.
// The name vs_c is the one ProgramCache looks up.
std::string RewriteVertexShader(const ProgramKey& key, const std::string& body) {
    std::string code = kCommonVertexHead;
    code += "uniform vec4 vs_c[256];\n";
    code += body;
    code += R"(
void main() {
    v_color0 = vec4(1.0);
    v_color1 = vec4(0.0);
    v_tex0 = vec4(0.0);
    v_tex1 = vec4(0.0);
    v_tex2 = vec4(0.0);
    v_tex3 = vec4(0.0);
    vec4 clip = VertexMain();
    v_fog = 1.0;
    v_fogDepth = clip.w;
)";
    // Under shaders the planes are in clip space.
    code += ClipDistances(key, "clip");
    code += "    gl_Position = ToGl(clip);\n}\n";
    return code;
}

// An argument as a vec4 expression.
std::string Arg(uint32_t arg, int stage) {
    std::string v;
    switch (arg & tex_arg::SourceMask) {
        case tex_arg::Diffuse:
            v = "v_color0";
            break;
        case tex_arg::Current:
            // Before the first stage the current colour is the diffuse colour.
            v = stage == 0 ? "v_color0" : "cur";
            break;
        case tex_arg::Texture:
            v = "tex";
            break;
        case tex_arg::TFactor:
            v = "u_tfactor";
            break;
        case tex_arg::Specular:
            v = "v_color1";
            break;
        case tex_arg::Temp:
            v = "temp";
            break;
        case tex_arg::Constant:
            v = "u_stageConst[" + N(stage) + "]";
            break;
        default:
            // An unknown source reads as white, which leaves a modulate unchanged.
            v = "vec4(1.0)";
            break;
    }
    // Replication must come before the complement: a texture argument with both flags gives
    // (vec4(1.0) - tex.aaaa). The brackets let Op append a swizzle to whatever comes back.
    if (arg & tex_arg::AlphaReplicate) {
        v = v + ".aaaa";
    }
    if (arg & tex_arg::Complement) {
        v = "(vec4(1.0) - " + v + ")";
    }
    return v;
}

// One operation on vec4 arguments; the caller takes .rgb or .a of the result.
std::string Op(TextureOp op, const std::string& a1, const std::string& a2, const std::string& a0) {
    switch (op) {
        case TextureOp::SelectArg1:
            return a1;
        case TextureOp::SelectArg2:
            return a2;
        case TextureOp::Modulate:
            return "(" + a1 + " * " + a2 + ")";
        case TextureOp::Modulate2x:
            return "(" + a1 + " * " + a2 + " * 2.0)";
        case TextureOp::Modulate4x:
            return "(" + a1 + " * " + a2 + " * 4.0)";
        case TextureOp::Add:
            return "(" + a1 + " + " + a2 + ")";
        case TextureOp::AddSigned:
            // Here 0.5 stands for zero, so an argument can darken as well as brighten: 0.75 with
            // 0.25 gives 0.5.
            return "(" + a1 + " + " + a2 + " - 0.5)";
        case TextureOp::AddSigned2x:
            return "((" + a1 + " + " + a2 + " - 0.5) * 2.0)";
        case TextureOp::Subtract:
            return "(" + a1 + " - " + a2 + ")";
        case TextureOp::AddSmooth:
            // Inputs in 0..1 stay in range without a clamp: 0.5 and 0.5 give 0.75.
            return "(" + a1 + " + " + a2 + " - " + a1 + " * " + a2 + ")";
        case TextureOp::BlendDiffuseAlpha:
            // In this and the other blends mix() takes the second argument first, so a factor of 1
            // yields the first argument and 0 the second.
            return "mix(" + a2 + ", " + a1 + ", v_color0.a)";
        case TextureOp::BlendTextureAlpha:
            return "mix(" + a2 + ", " + a1 + ", tex.a)";
        case TextureOp::BlendFactorAlpha:
            return "mix(" + a2 + ", " + a1 + ", u_tfactor.a)";
        case TextureOp::BlendTextureAlphaPM:
            // The first argument already has alpha multiplied in, so it is added whole and only
            // the second is scaled.
            return "(" + a1 + " + " + a2 + " * (1.0 - tex.a))";
        case TextureOp::BlendCurrentAlpha:
            return "mix(" + a2 + ", " + a1 + ", cur.a)";
        case TextureOp::ModulateAlphaAddColor:
            return "(" + a1 + " + " + a1 + ".aaaa * " + a2 + ")";
        case TextureOp::ModulateColorAddAlpha:
            return "(" + a1 + " * " + a2 + " + " + a1 + ".aaaa)";
        case TextureOp::ModulateInvAlphaAddColor:
            return "((1.0 - " + a1 + ".aaaa) * " + a2 + " + " + a1 + ")";
        case TextureOp::ModulateInvColorAddAlpha:
            return "((vec4(1.0) - " + a1 + ") * " + a2 + " + " + a1 + ".aaaa)";
        case TextureOp::DotProduct3:
            // Both colours hold signed vectors packed as v * 0.5 + 0.5, and the factor 4 undoes
            // both halvings. Two arguments of (0.5, 0.5, 1.0) give 4 * 0.25 = 1. The result fills
            // all four channels, so it serves alpha too.
            return "vec4(4.0 * dot(" + a1 + ".rgb - 0.5, " + a2 + ".rgb - 0.5))";
        case TextureOp::MultiplyAdd:
            return "(" + a0 + " + " + a1 + " * " + a2 + ")";
        case TextureOp::Lerp:
            return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
        case TextureOp::PreModulate:
        case TextureOp::BumpEnvMap:
        case TextureOp::BumpEnvMapLuminance:
            // StageCode handles a bump colour operation itself, so the two bump cases matter here
            // only as an alpha operation.
            return a1;
        case TextureOp::Disable:
            break;
    }
    return "cur";
}

bool IsBumpOp(uint8_t op) {
    return static_cast<TextureOp>(op) == TextureOp::BumpEnvMap ||
           static_cast<TextureOp>(op) == TextureOp::BumpEnvMapLuminance;
}

// Emits one stage as a block of its own, with tex, c and a local to it. Colour and alpha are both
// computed before cur or temp is written, so the alpha half still sees the previous stage's
// result.
std::string StageCode(const ProgramKey& key, int stage) {
    const StageKey& s = key.stages[stage];
    const std::string n = N(stage);
    std::string code = "    {\n";
    std::string coord = "v_tex" + n + ".xy";
    if (s.projected && s.transformCount >= 2) {
        // The divisor is the last coordinate the matrix yields: with a count of 3, (4, 2, 2) is
        // read at (2, 1). A zero divisor leaves the coordinate undivided.
        const std::string last = "v_tex" + n +
                                 (s.transformCount == 2   ? ".y"
                                  : s.transformCount == 3 ? ".z"
                                                          : ".w");
        coord = "(" + last + " != 0.0 ? " + coord + " / " + last + " : " + coord + ")";
    }
    // The stage after a bump-environment stage reads at coordinates moved by its offset.
    const bool afterBump = stage > 0 && IsBumpOp(key.stages[stage - 1].colorOp);
    if (afterBump) {
        // The offset is added after the projective divide, so it is not scaled by it.
        coord = "(" + coord + " + bump)";
    }
    // A stage without a texture sees white, so modulating with it changes nothing.
    code += s.hasTexture ? "        vec4 tex = texture(s" + n + ", " + coord + ");\n"
                         : "        vec4 tex = vec4(1.0);\n";
    const auto colorOp = static_cast<TextureOp>(s.colorOp);
    const auto alphaOp = static_cast<TextureOp>(s.alphaOp);
    if (IsBumpOp(s.colorOp)) {
        // The texture holds signed (du, dv): they become the next stage's offset through the
        // stage's matrix; the colour passes on unchanged.
        code +=
            "        bump = tex.x * u_bumpMat[" + n + "].xy + tex.y * u_bumpMat[" + n + "].zw;\n";
        code += "        vec3 c = cur.rgb;\n";
    } else {
        // Each stage is clamped before the next reads it: 0.75 * 0.8 * 2.0 = 1.2 goes on as 1.0.
        code +=
            "        vec3 c = clamp(" +
            Op(colorOp, Arg(s.colorArg1, stage), Arg(s.colorArg2, stage), Arg(s.colorArg0, stage)) +
            ".rgb, 0.0, 1.0);\n";
    }
    if (alphaOp == TextureOp::Disable) {
        code += std::string("        float a = ") + (stage == 0 ? "v_color0.a" : "cur.a") + ";\n";
    } else {
        code +=
            "        float a = clamp(" +
            Op(alphaOp, Arg(s.alphaArg1, stage), Arg(s.alphaArg2, stage), Arg(s.alphaArg0, stage)) +
            ".a, 0.0, 1.0);\n";
    }
    // A result sent to temp leaves cur as it was for later stages to combine. The final colour is
    // taken from cur alone.
    code += s.resultArg == tex_arg::Temp ? "        temp = vec4(c, a);\n"
                                         : "        cur = vec4(c, a);\n";
    return code + "    }\n";
}

// A rewritten pixel shader must define vec4 PixelMain(), which replaces the texture stages and the
// specular sum. Fog and the alpha test follow in either case.
std::string FragmentShader(const ProgramKey& key, const std::string& pixelRewrite) {
    std::string code = kFragmentHead;
    if (!pixelRewrite.empty()) {
        code += pixelRewrite;
        code += "\nvoid main() {\n    vec4 cur = PixelMain();\n";
    } else {
        code +=
            "void main() {\n    vec4 cur = v_color0;\n    vec4 temp = vec4(0.0);\n"
            "    vec2 bump = vec2(0.0);\n";
        for (int i = 0; i < kEmulatedStages; ++i) {
            // The first disabled stage ends the chain, whatever the stages after it hold.
            if (static_cast<TextureOp>(key.stages[i].colorOp) == TextureOp::Disable) {
                break;
            }
            code += StageCode(key, i);
        }
        // The highlight is added after texturing, so textures do not darken it, and before fog, so
        // fog covers it.
        if (key.specular) {
            code += "    cur.rgb = clamp(cur.rgb + v_color1.rgb, 0.0, 1.0);\n";
        }
    }
    // Fog blends red, green and blue only; alpha reaches the alpha test and blending unchanged.
    switch (key.fog) {
        case FogKind::None:
            break;
        case FogKind::TableLinear:
            code +=
                "    { float f = clamp((u_fog.y - v_fogDepth) / max(u_fog.y - u_fog.x, 1e-6), "
                "0.0, 1.0); cur.rgb = mix(u_fogColor.rgb, cur.rgb, f); }\n";
            break;
        case FogKind::TableExp:
            code +=
                "    { float f = clamp(exp(-u_fog.z * v_fogDepth), 0.0, 1.0); "
                "cur.rgb = mix(u_fogColor.rgb, cur.rgb, f); }\n";
            break;
        case FogKind::TableExp2:
            code +=
                "    { float e = u_fog.z * v_fogDepth; float f = clamp(exp(-e * e), 0.0, 1.0); "
                "cur.rgb = mix(u_fogColor.rgb, cur.rgb, f); }\n";
            break;
        default:
            // The remaining kinds have their factor from the vertex shader, interpolated across
            // the triangle.
            code += "    cur.rgb = mix(u_fogColor.rgb, cur.rgb, clamp(v_fog, 0.0, 1.0));\n";
            break;
    }
    const auto func = static_cast<Compare>(key.alphaFunc);
    if (func != Compare::Always) {
        // The table is indexed by the value of Compare, so its order must follow that enum. Never
        // is handled apart and Always does not get here.
        static const char* kCompare[] = {"false", "<", "==", "<=", ">", "!=", ">=", "true"};
        // Alpha is rounded to a whole 0..255 step, as the reference is, so that equality tests
        // work: 0.5 gives floor(128.0) = 128.
        code += "    float a8 = floor(cur.a * 255.0 + 0.5);\n";
        if (func == Compare::Never) {
            code += "    discard;\n";
        } else {
            code += std::string("    if (!(a8 ") + kCompare[static_cast<int>(func)] +
                    " u_alphaRef)) discard;\n";
        }
    }
    code += "    o_color = cur;\n}\n";
    return code;
}

}  // namespace

// Each half is chosen on its own, so a rewritten vertex shader can run with fixed texture stages
// and the reverse. An empty string, not the id in the key, is what selects fixed function.
ProgramSource GenerateProgram(const ProgramKey& key, const std::string& vertexRewrite,
                              const std::string& pixelRewrite) {
    ProgramSource source;
    source.vertex =
        vertexRewrite.empty() ? FixedVertexShader(key) : RewriteVertexShader(key, vertexRewrite);
    source.fragment = FragmentShader(key, pixelRewrite);
    return source;
}

}  // namespace plat::gfx::gl
