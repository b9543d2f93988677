#include "platform/gfx/effect_compiler.h"

#include <mutex>

namespace plat::gfx {
namespace {

struct CompilerSlot {
    std::mutex mutex;
    EffectCompiler compiler;
};

CompilerSlot& Slot() {
    static CompilerSlot slot;
    return slot;
}

}  // namespace

Ref<IEffect> CompileEffect(IDevice* device, std::string_view source, std::string* errors) {
    EffectCompiler compiler;
    {
        std::lock_guard lock(Slot().mutex);
        compiler = Slot().compiler;
    }
    if (compiler) {
        return compiler(device, source, errors);
    }
    if (errors != nullptr) {
        *errors = "effect files are not compiled on this platform";
    }
    return nullptr;
}

void SetEffectCompiler(EffectCompiler compiler) {
    std::lock_guard lock(Slot().mutex);
    Slot().compiler = std::move(compiler);
}

}  // namespace plat::gfx
