#include "app/input/input_hooks.h"

#include "platform/core/hook_check.h"

namespace {

InputHooks g_hooks;

}  // namespace

InputHooks& GetInputHooks() {
    return g_hooks;
}

void ResetInputHooks() {
    g_hooks = InputHooks{};
}

std::vector<std::string> UninstalledInputHooks() {
    static_assert(sizeof(InputHooks) == 3 * sizeof(std::function<void()>),
                  "a new hook is named below too");
    return plat::HookCheck("input.")
        .Check("isApplicationActive", g_hooks.isApplicationActive)
        .Check("clientSize", g_hooks.clientSize)
        .Check("digitsOnly", g_hooks.digitsOnly)
        .Missing();
}
