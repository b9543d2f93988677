/*
 * Keeps one shared hook set, built on first use, resettable to empty.
 */
#include "state/handlers/action_window_hooks.h"

ActionWindowHooks& GetActionWindowHooks() {
    static ActionWindowHooks hooks;
    return hooks;
}

void ResetActionWindowHooks() {
    GetActionWindowHooks() = ActionWindowHooks{};
}
