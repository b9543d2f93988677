#include "state/state_hooks.h"

StateHooks& GetStateHooks() {
    static StateHooks hooks;
    return hooks;
}

void ResetStateHooks() {
    GetStateHooks() = StateHooks{};
}
