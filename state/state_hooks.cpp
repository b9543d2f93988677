/*
 * Keeps the one shared record of hooks, created on first use, and wraps three of them so that
 * callers need no test: without its hook a notice is dropped, a window is null and a container
 * counts as hidden.
 */
#include "state/state_hooks.h"

StateHooks& GetStateHooks() {
    static StateHooks hooks;
    return hooks;
}

void ResetStateHooks() {
    GetStateHooks() = StateHooks{};
}

void PushStateNotice(int32_t target, int32_t kind, int32_t value1, int32_t value2, int32_t value3,
                     int32_t value4) {
    if (const auto& push = GetStateHooks().slotNotice) {
        push(target, kind, value1, value2, value3, value4);
    }
}

IInfiniteDungeonWindow* InfiniteDungeonWindow() {
    const auto& find = GetStateHooks().infiniteDungeonWindow;
    return find ? find() : nullptr;
}

bool ViewContainerShown(const char* name) {
    const auto& shown = GetStateHooks().viewContainerShown;
    return shown && shown(name);
}
