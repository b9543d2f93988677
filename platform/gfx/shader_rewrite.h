// GLSL rewrites of the shader assembly texts the game carries, for backends that cannot run
// the assembly itself. The code that owns a text registers its rewrite once; a shader made from
// a text without one is "not available" on such a backend.
//
// A vertex rewrite defines `vec4 VertexMain()` returning the clip-space position the assembly
// would write; it reads the attributes a_position, a_blendweight, a_blendindices, a_normal,
// a_color0, a_color1 and a_texcoord0..7 (all vec4), the constants vs_c[256], and writes
// v_color0, v_color1 and v_tex0..v_tex3 (vec4). A pixel rewrite defines `vec4 PixelMain()`
// reading v_color0, v_color1, v_tex0..v_tex3, the samplers s0..s7 and the constants ps_c[32].
#pragma once

#include <string>
#include <string_view>

namespace plat::gfx {

void RegisterShaderRewrite(std::string_view assembly, std::string glsl);
// The rewrite of a text, or null.
const std::string* FindShaderRewrite(std::string_view assembly);

}  // namespace plat::gfx
