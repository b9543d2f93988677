/*
 * Keeps one program-wide set of hooks, which callers fill through the returned reference and
 * ResetModelHooks empties again.
 */
#include "model/model_hooks.h"

#include "platform/core/hook_check.h"

namespace {
ModelHooks g_ModelHooks;
}

ModelHooks& GetModelHooks() {
    return g_ModelHooks;
}

void ResetModelHooks() {
    g_ModelHooks = {};
}

std::vector<std::string> UninstalledModelHooks() {
    return plat::HookCheck("model.").Check("loadShadowMesh", g_ModelHooks.loadShadowMesh).Missing();
}
