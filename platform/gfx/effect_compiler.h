#pragma once
// Compiling effect files (.fx text) into effects. The game's effect files are written for a
// shader compiler this platform does not have, so the production compiler is `none`: it fails
// every compile with an error text and the callers draw with fixed-function state instead.
// Tests install a compiler of their own.

#include <functional>
#include <string>
#include <string_view>

#include "platform/gfx/device.h"

namespace plat::gfx {

// Null with the error text written (when asked for) on failure.
using EffectCompiler =
    std::function<Ref<IEffect>(IDevice* device, std::string_view source, std::string* errors)>;

Ref<IEffect> CompileEffect(IDevice* device, std::string_view source, std::string* errors);

// An empty function brings back `none`.
void SetEffectCompiler(EffectCompiler compiler);

}  // namespace plat::gfx
