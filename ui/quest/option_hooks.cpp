/*
 * Keeps one shared set of option hooks, made on first use.
 */
#include "ui/quest/option_hooks.h"

OptionHooks& GetOptionHooks() {
    static OptionHooks hooks;
    return hooks;
}

void ResetOptionHooks() {
    GetOptionHooks() = OptionHooks{};
}
