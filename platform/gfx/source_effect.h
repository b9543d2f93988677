#pragma once
// An effect made from one of the client's own effect files (effect_file.h) on any device: each
// pass becomes a vertex and a pixel shader whose GLSL is registered as the rewrite of a text
// of its own (shader_rewrite.h), the parameters live in shader constant registers and texture
// units, and beginning a pass sets the pass's states, its shaders, the constants and the
// textures through the device's ordinary calls. A `gl` device therefore draws with the
// compiled programs and a `record` device records every call.
//
// As the device's effect contract says, the states a pass sets stay set after it; End only
// returns the device to the fixed pipeline (no vertex or pixel shader).

#include <string>
#include <string_view>

#include "platform/gfx/device.h"
#include "platform/gfx/effect_file.h"

namespace plat::gfx {

// Null when a pass does not fit the registers or the device refuses a stage; errors (when
// given) then names the file, the pass and what was wrong.
Ref<IEffect> EffectFromFile(IDevice* device, const EffectFile& file, std::string_view name,
                            std::string* errors);

// The GLSL a stage of a pass is given: the parameter names the code uses bound to registers
// and units, then the common code and the stage's code with their file lines. Empty with
// errors written when the parameters do not fit the stage's registers (256 vertex, 32 pixel).
std::string StageGlsl(const EffectFile& file, const EffectPass& pass, bool vertex,
                      std::string* errors);

}  // namespace plat::gfx
