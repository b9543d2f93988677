/*
 * Holds the single shared set of hooks and reports by name those still empty.
 */
#include "app/input/input_hooks.h"

#include "platform/core/hook_check.h"

InputHooks& GetInputHooks() {
    // Never destroyed, like the other libraries' hooks.
    static auto* hooks = new InputHooks;
    return *hooks;
}

// Assigns into the same object, so references already obtained remain valid.
void ResetInputHooks() {
    GetInputHooks() = InputHooks{};
}

std::vector<std::string> UninstalledInputHooks() {
    // Relies on std::function having one size whatever its signature.
    static_assert(sizeof(InputHooks) == 3 * sizeof(std::function<void()>),
                  "a new hook is named below too");
    const InputHooks& h = GetInputHooks();
    return plat::HookCheck("input.")
        .Check("isApplicationActive", h.isApplicationActive)
        .Check("clientSize", h.clientSize)
        .Check("digitsOnly", h.digitsOnly)
        .Missing();
}
