// The shader set's texts: the assembly the device takes and the GLSL rewrite of each, for
// backends that run GLSL. Constant registers are the same in both.
#include <mutex>

#include "app/render/vertex_shader.h"
#include "platform/gfx/shader_rewrite.h"

namespace shader_texts {

// The part both mesh shaders share, from the world position r5 and normal r6: the projected
// position, the light and specular through lit, the texture coordinates and the reflection
// vector r13 in camera space.
#define VELMOR_LIT_REFLECTION_BODY         \
    "m4x4 oPos, r5, c1\n"                  \
    "dp3 r6.w, r6.xyz, r6.xyz\n"           \
    "rsq r6.w, r6.w\n"                     \
    "mul r6.xyz, r6.xyz, r6.w\n"           \
    "add r7.xyz, c6.xyz, -r5.xyz\n"        \
    "dp3 r7.w, r7.xyz, r7.xyz\n"           \
    "rsq r7.w, r7.w\n"                     \
    "mad r8.xyz, r7.xyz, r7.w, c5.xyz\n"   \
    "dp3 r8.w, r8.xyz, r8.xyz\n"           \
    "rsq r8.w, r8.w\n"                     \
    "mul r8.xyz, r8.xyz, r8.w\n"           \
    "dp3 r9.x, r6.xyz, c5.xyz\n"           \
    "dp3 r9.y, r6.xyz, r8.xyz\n"           \
    "mov r9.w, c9.w\n"                     \
    "lit r10, r9\n"                        \
    "mad oD0.xyz, c7.xyz, r10.y, c8.xyz\n" \
    "mul oD0.w, r10.z, c9.x\n"             \
    "mov oT0.xy, v4.xy\n"                  \
    "m3x3 r11.xyz, r6.xyz, c85\n"          \
    "m4x3 r12.xyz, r5, c85\n"              \
    "add r12.xyz, r12.xyz, -c89.xyz\n"     \
    "dp3 r12.w, r11.xyz, r12.xyz\n"        \
    "add r12.w, r12.w, r12.w\n"            \
    "mad r13.xyz, r11.xyz, -r12.w, r12.xyz\n"

// Skinned meshes: up to four bones (the fourth weight is one minus the others), bones as
// 4 x 3 matrices from c10 on, c0.w the registers per bone.
const char* const kSkinned =
    "vs_1_1\n"
    "dcl_position v0\n"
    "dcl_blendweight v1\n"
    "dcl_blendindices v2\n"
    "dcl_normal v3\n"
    "dcl_texcoord0 v4\n"
    "def c193, 0.25, 0.5, 1.0, -1.0\n"
    "mul r1, v2.zyxw, c0.w\n"
    "dp3 r2.w, v1.xyz, c193.zzz\n"
    "add r2.w, c193.z, -r2.w\n"
    "mov a0.x, r1.x\n"
    "m4x3 r3.xyz, v0, c[a0.x + 10]\n"
    "m3x3 r4.xyz, v3, c[a0.x + 10]\n"
    "mul r5.xyz, r3.xyz, v1.x\n"
    "mul r6.xyz, r4.xyz, v1.x\n"
    "mov a0.x, r1.y\n"
    "m4x3 r3.xyz, v0, c[a0.x + 10]\n"
    "m3x3 r4.xyz, v3, c[a0.x + 10]\n"
    "mad r5.xyz, r3.xyz, v1.y, r5.xyz\n"
    "mad r6.xyz, r4.xyz, v1.y, r6.xyz\n"
    "mov a0.x, r1.z\n"
    "m4x3 r3.xyz, v0, c[a0.x + 10]\n"
    "m3x3 r4.xyz, v3, c[a0.x + 10]\n"
    "mad r5.xyz, r3.xyz, v1.z, r5.xyz\n"
    "mad r6.xyz, r4.xyz, v1.z, r6.xyz\n"
    "mov a0.x, r1.w\n"
    "m4x3 r3.xyz, v0, c[a0.x + 10]\n"
    "m3x3 r4.xyz, v3, c[a0.x + 10]\n"
    "mad r5.xyz, r3.xyz, r2.w, r5.xyz\n"
    "mad r6.xyz, r4.xyz, r2.w, r6.xyz\n"
    "mov r5.w, c0.x\n" VELMOR_LIT_REFLECTION_BODY
    "mad oT1.x, r13.x, c193.x, c193.y\n"
    "mad oT1.y, r13.y, -c193.x, c193.y\n"
    "add r14.x, r5.y, c88.y\n"
    "add r14.x, r14.x, c95.z\n"
    "mul r14.y, r14.x, c95.y\n"
    "mov oT3, c193.z\n"
    "mov oT3.y, r14.y\n";

// Static meshes: the world matrix as 4 x 3 in c20..c22.
const char* const kStatic =
    "vs_1_1\n"
    "dcl_position v0\n"
    "dcl_normal v3\n"
    "dcl_texcoord0 v4\n"
    "def c90, 0.25, 0.5, 1.0, -1.0\n"
    "m4x3 r5.xyz, v0, c20\n"
    "m3x3 r6.xyz, v3, c20\n"
    "mov r5.w, c90.z\n" VELMOR_LIT_REFLECTION_BODY
    "mad oT1.x, r13.x, c90.x, c90.y\n"
    "mad oT1.y, r13.y, -c90.x, c90.y\n";
#undef VELMOR_LIT_REFLECTION_BODY

// Texture times vertex colour, with the texture's own alpha. texkill drops the pixel when x, y or
// z of t3 is negative; kSkinned sets x and z to 1, so there only y decides, which it derives from
// the world height with c88.y, c95.z and c95.y. The mesh is thus cut along a horizontal plane, and
// the sign of c95.y chooses the side that stays.
const char* const kWater1 =
    "ps_1_1\n"
    "tex t0\n"
    "texkill t3\n"
    "mul r0.xyz, t0, v0\n"
    "mov r0.w, t0.w\n";

const char* const kWater2 =
    "ps_1_1\n"
    "def c0, 0, 1, 0, 0\n"
    "def c1, 0, 0, 1, 1\n"
    "tex t0\n"
    "tex t1\n"
    "texkill t3\n"
    "mul r0, t0, v0\n"
    "mad r1.xyz, t1, r0.w, r0\n"
    "mad t0.xyz, t1, r0.w, r0\n"
    "lrp r1.xyz, c0, t0, r1\n"
    "mad r0.xyz, t1, r0.w, r0\n"
    "lrp r0.xyz, c1, r0, r1\n"
    "mov r0.w, c1.w\n";

// The dye shaders share one body; they differ in the grey value, the mask, the extra term and
// the output alpha.
#define VELMOR_DYE_HEAD                                   \
    "ps_2_0\n"                                            \
    "def c2, 0.159154937, 0.5, 6.28318548, -3.14159274\n" \
    "def c3, 0.577350259, 0.299, 0.1, 2.0\n"              \
    "dcl t0.xy\n"                                         \
    "dcl v0\n"                                            \
    "dcl_2d s0\n"                                         \
    "dcl_2d s2\n"                                         \
    "texld r0, t0, s0\n"                                  \
    "mad r1.x, c0.x, c2.x, c2.y\n"                        \
    "frc r1.x, r1.x\n"                                    \
    "mad r1.x, r1.x, c2.z, c2.w\n"                        \
    "sincos r2.xy, r1.x\n"                                \
    "mul r2.y, r2.y, c3.x\n"                              \
    "mul r3, r2.xyyy, r2.xyyy\n"                          \
    "mul r4.xyz, r2.y, r2.x\n"                            \
    "mad r5.x, r3.x, c3.w, -c3.w\n"

// Entry i belongs to dye number i + 1, the number DyeGlsl takes. Only 2 and 4 sample the mask in
// s2.
const char* const kDye[4] = {
    VELMOR_DYE_HEAD
    "; dye 1: grey of r+g+b+a, half the alpha added\n"
    "mov oC0, r0\n",
    VELMOR_DYE_HEAD
    "; dye 2: masked, the alpha added\n"
    "texld r6, t0, s2\n"
    "mov oC0, r0\n",
    VELMOR_DYE_HEAD
    "; dye 3: grey of r+g+b, texel alpha\n"
    "mov oC0, r0\n",
    VELMOR_DYE_HEAD
    "; dye 4: masked\n"
    "texld r6, t0, s2\n"
    "mov oC0, r0\n",
};
#undef VELMOR_DYE_HEAD

namespace {

// GLSL side of the shared mesh body, placed in front of both vertex rewrites. c5 is used without
// normalising, so it must arrive with unit length. Specular is 0 unless both dot products are
// positive, as lit does, which also keeps pow away from a negative base. The reflection maps to
// texture coordinates by r * 0.25 + 0.5 with y flipped: r.x = 1 gives 0.75 and r.y = 1 gives 0.25.
// r is not normalised, so long vectors leave the 0..1 range.
const char* kLighting = R"(
void LightAndSphereMap(vec3 world, vec3 normal) {
    vec3 n = normalize(normal);
    vec3 toEye = normalize(vs_c[6].xyz - world);
    vec3 h = normalize(toEye + vs_c[5].xyz);
    float nl = dot(n, vs_c[5].xyz);
    float nh = dot(n, h);
    float diffuse = max(nl, 0.0);
    float specular = nl > 0.0 && nh > 0.0 ? pow(nh, vs_c[9].w) : 0.0;
    v_color0 = vec4(vs_c[7].xyz * diffuse + vs_c[8].xyz, specular * vs_c[9].x);
    vec4 w4 = vec4(world, 1.0);
    vec3 viewNormal = vec3(dot(n, vs_c[85].xyz), dot(n, vs_c[86].xyz), dot(n, vs_c[87].xyz));
    vec3 viewPos = vec3(dot(w4, vs_c[85]), dot(w4, vs_c[86]), dot(w4, vs_c[87])) - vs_c[89].xyz;
    vec3 r = viewPos - 2.0 * dot(viewNormal, viewPos) * viewNormal;
    v_tex1 = vec4(r.x * 0.25 + 0.5, -r.y * 0.25 + 0.5, 0.0, 1.0);
}
vec4 Project(vec3 world) {
    vec4 p = vec4(world, vs_c[0].x);
    return vec4(dot(p, vs_c[1]), dot(p, vs_c[2]), dot(p, vs_c[3]), dot(p, vs_c[4]));
}
)";

// Blends position and normal over four bones; weights 0.5, 0.3 and 0.1 leave 0.1 for the fourth.
// Index byte 2 arrives as 2/255, and times 765.01 that is just over 6, so the bone's rows are c16
// to c18 after the offset of 10. Adding 0.5 before floor absorbs small conversion errors in either
// direction. The clamp to 253 keeps the third row, i + 2, within c255.
const char* kSkinnedGlsl = R"(
vec3 BonePoint(int i, vec4 p) {
    return vec3(dot(p, vs_c[i]), dot(p, vs_c[i + 1]), dot(p, vs_c[i + 2]));
}
vec3 BoneNormal(int i, vec3 n) {
    return vec3(dot(n, vs_c[i].xyz), dot(n, vs_c[i + 1].xyz), dot(n, vs_c[i + 2].xyz));
}
vec4 VertexMain() {
    vec4 weights = vec4(a_blendweight.xyz, 1.0 - (a_blendweight.x + a_blendweight.y + a_blendweight.z));
    // Indices arrive as a packed colour (bytes 0..3 are z, y, x, w) read as 0..1, as the shader
    // model gives them; c0.w scales them to registers (765.01: a byte's worth of three).
    vec4 index = floor(a_blendindices.zyxw * vs_c[0].w + 0.5);
    vec4 p = vec4(a_position.xyz, 1.0);
    vec3 world = vec3(0.0);
    vec3 normal = vec3(0.0);
    for (int k = 0; k < 4; ++k) {
        int bone = clamp(int(index[k]) + 10, 0, 253);
        world += BonePoint(bone, p) * weights[k];
        normal += BoneNormal(bone, a_normal.xyz) * weights[k];
    }
    LightAndSphereMap(world, normal);
    v_tex0 = vec4(a_texcoord0.xy, 0.0, 1.0);
    v_tex3 = vec4(1.0, (world.y + vs_c[88].y + vs_c[95].z) * vs_c[95].y, 1.0, 1.0);
    return Project(world);
}
)";

// One world matrix in c20..c22 replaces the bones. The projection is written out here because
// Project takes w from c0.x, while the static assembly uses a constant 1.
const char* kStaticGlsl = R"(
vec4 VertexMain() {
    vec4 p = vec4(a_position.xyz, 1.0);
    vec3 world = vec3(dot(p, vs_c[20]), dot(p, vs_c[21]), dot(p, vs_c[22]));
    vec3 normal = vec3(dot(a_normal.xyz, vs_c[20].xyz), dot(a_normal.xyz, vs_c[21].xyz),
                       dot(a_normal.xyz, vs_c[22].xyz));
    LightAndSphereMap(world, normal);
    v_tex0 = vec4(a_texcoord0.xy, 0.0, 1.0);
    return vec4(dot(vec4(world, 1.0), vs_c[1]), dot(vec4(world, 1.0), vs_c[2]),
                dot(vec4(world, 1.0), vs_c[3]), dot(vec4(world, 1.0), vs_c[4]));
}
)";

// The discard test matches texkill: a component of exactly 0 keeps the pixel, only a negative one
// drops it.
const char* kWater1Glsl = R"(
vec4 PixelMain() {
    vec4 t0 = texture(s0, v_tex0.xy);
    if (any(lessThan(v_tex3.xyz, vec3(0.0)))) discard;
    return vec4(t0.rgb * v_color0.rgb, t0.a);
}
)";

// Follows the assembly step by step, with each lrp spelled out as a * b + (1 - a) * c. s1 is read
// at v_tex1, where LightAndSphereMap puts the reflection coordinates.
const char* kWater2Glsl = R"(
vec4 PixelMain() {
    const vec4 c0 = vec4(0.0, 1.0, 0.0, 0.0);
    const vec4 c1 = vec4(0.0, 0.0, 1.0, 1.0);
    vec4 t0 = texture(s0, v_tex0.xy);
    vec4 t1 = texture(s1, v_tex1.xy);
    if (any(lessThan(v_tex3.xyz, vec3(0.0)))) discard;
    vec4 r0 = t0 * v_color0;
    vec3 r1 = t1.rgb * r0.a + r0.rgb;
    t0.rgb = t1.rgb * r0.a + r0.rgb;
    r1 = c0.rgb * t0.rgb + (1.0 - c0.rgb) * r1;
    r0.rgb = t1.rgb * r0.a + r0.rgb;
    r0.rgb = c1.rgb * r0.rgb + (1.0 - c1.rgb) * r1;
    return vec4(r0.rgb, c1.w);
}
)";

// The hue rotation of the dye shaders: the unit quaternion (cos a, sin a k, sin a k, sin a k)
// turns the colour about the grey axis by twice the angle a = c0.x.
const char* kDyeCommon = R"(
vec3 RotateHue(vec3 colour) {
    float a = mod(ps_c[0].x + 3.14159265, 6.28318531) - 3.14159265;
    float s = sin(a) * 0.577350259;
    vec4 q = vec4(s, s, s, cos(a));
    vec3 t = 2.0 * cross(q.xyz, colour);
    return colour + q.w * t + cross(q.xyz, t);
}
)";

// Builds the pixel shader for dye number 1 to 4 from shared and varying lines. The order matters:
// rotate the hue, blend with grey, scale, add the alpha term, apply the mask, then multiply by the
// vertex colour.
std::string DyeGlsl(int shader) {
    const bool masked = shader == 2 || shader == 4;
    std::string body = kDyeCommon;
    body += "vec4 PixelMain() {\n    vec4 texel = texture(s0, v_tex0.xy);\n";
    body += "    vec4 rotated = vec4(RotateHue(texel.rgb), texel.a);\n";
    // Each summed channel has the same weight, so opaque white gives 0.897 in shader 3 and 1.196
    // in the others, where alpha counts too.
    body += shader == 3
                ? "    float grey = 0.299 * (rotated.r + rotated.g + rotated.b);\n"
                : "    float grey = 0.299 * (rotated.r + rotated.g + rotated.b + rotated.a);\n";
    // c0.y is the saturation: 0 leaves only grey, 1 the full rotated colour. Alpha is blended as
    // well, and the added term below uses that blended value.
    body += "    vec4 blended = mix(vec4(grey), rotated, ps_c[0].y);\n";
    body += "    vec3 colour = blended.rgb * ps_c[0].z;\n";
    // With a blended alpha of 0.8 and a vertex alpha of 0.5, shader 1 adds 0.2 to each channel and
    // shader 2 adds 0.4.
    if (shader == 1) {
        body += "    colour += blended.a * v_color0.a * 0.5;\n";
    } else if (shader == 2) {
        body += "    colour += blended.a * v_color0.a;\n";
    }
    if (masked) {
        // Where the mask's red is at most 0.1 the original texel returns, undoing the dye and the
        // added term. Coming before the vertex colour, it leaves those pixels lit like the rest.
        body += "    if (texture(s2, v_tex0.xy).r <= 0.1) colour = texel.rgb;\n";
    }
    body += "    colour *= v_color0.rgb;\n";
    // Shader 3 keeps the texture's transparency scaled by c1.x; the others output c1.x alone.
    body += shader == 3 ? "    return vec4(colour, texel.a * ps_c[1].x);\n"
                        : "    return vec4(colour, ps_c[1].x);\n";
    return body + "}\n";
}

}  // namespace

void RegisterRewrites() {
    static std::once_flag once;
    // call_once makes repeated calls do nothing, and a concurrent caller waits until the first has
    // finished.
    std::call_once(once, [] {
        // The lighting text comes first because GLSL functions must be declared before VertexMain
        // calls them.
        plat::gfx::RegisterShaderRewrite(kSkinned, std::string(kLighting) + kSkinnedGlsl);
        plat::gfx::RegisterShaderRewrite(kStatic, std::string(kLighting) + kStaticGlsl);
        plat::gfx::RegisterShaderRewrite(kWater1, kWater1Glsl);
        plat::gfx::RegisterShaderRewrite(kWater2, kWater2Glsl);
        for (int i = 0; i < 4; ++i) {
            // The array counts from 0 and DyeGlsl from 1, hence i + 1.
            plat::gfx::RegisterShaderRewrite(kDye[i], DyeGlsl(i + 1));
        }
    });
}

}  // namespace shader_texts
