#pragma once
// Compiling effect files (.fx text) into effects. The production compiler reads the client's
// own effect format (effect_file.h) and makes the effect on the device (source_effect.h); the
// game's own effect files are written for a shader compiler this platform does not have and
// fail with an error text, so their callers use the client's own files or draw with
// fixed-function state. Tests install a compiler of their own.

#include <functional>
#include <string>
#include <string_view>

#include "platform/gfx/device.h"

namespace plat::gfx {

// Null with the error text written (when asked for) on failure.
using EffectCompiler =
    std::function<Ref<IEffect>(IDevice* device, std::string_view source, std::string* errors)>;

// `name` names the file in error texts ("water.fx(12): unknown render state Foo").
Ref<IEffect> CompileEffect(IDevice* device, std::string_view source, std::string* errors,
                           std::string_view name = "effect");

// An empty function brings back the production compiler.
void SetEffectCompiler(EffectCompiler compiler);

// The client's own effect files live in the folder "shaders/" beside the program; tests and
// benchmarks may point elsewhere (a folder ending in "/"; empty brings back the default). Each
// change starts the log's once-per-name telling afresh.
std::string OwnEffectFolder();
void SetOwnEffectFolder(std::string folder);

// An effect file read from the game's archive at `path`. Text of our own format compiles as it
// is (a damaged one fails with its error). Any other text (the game's own effect files) is
// replaced by the client's own file of the same name, which the log tells once per name; with
// no such file the compile fails and errors says why. An installed compiler gets the text as
// it is.
Ref<IEffect> CompileArchiveEffect(IDevice* device, std::string_view path, std::string_view source,
                                  std::string* errors);

}  // namespace plat::gfx
