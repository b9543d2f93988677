/*
 * Keeps one process-wide set of hooks that callers install and read through the same reference; a
 * reset empties them all at once, and a check lists those that hold no function.
 */
#include "effect/effect_hooks.h"

#include "platform/core/hook_check.h"

namespace {
EffectHooks g_EffectHooks;
}

EffectHooks& GetEffectHooks() {
    return g_EffectHooks;
}

void ResetEffectHooks() {
    g_EffectHooks = {};
}

std::vector<std::string> UninstalledEffectHooks() {
    static_assert(sizeof(EffectHooks) == 3 * sizeof(std::function<void()>),
                  "a new hook is named below too");
    return plat::HookCheck("effect.")
        .Check("raiseCameraShake", g_EffectHooks.raiseCameraShake)
        .Check("beginGroundProjection", g_EffectHooks.beginGroundProjection)
        .Check("endGroundProjection", g_EffectHooks.endGroundProjection)
        .Missing();
}
