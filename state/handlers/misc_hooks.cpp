/*
 * Holds the program's single hook set, created empty on first use.
 */
#include "state/handlers/misc_hooks.h"

MiscHandlerHooks& GetMiscHandlerHooks() {
    static MiscHandlerHooks hooks;
    return hooks;
}

void ResetMiscHandlerHooks() {
    GetMiscHandlerHooks() = {};
}
