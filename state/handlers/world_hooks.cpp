/*
 * Keeps one shared hook set, built on first use and emptied in place.
 */
#include "state/handlers/world_hooks.h"

WorldHandlerHooks& GetWorldHandlerHooks() {
    static WorldHandlerHooks hooks;
    return hooks;
}

void ResetWorldHandlerHooks() {
    GetWorldHandlerHooks() = WorldHandlerHooks{};
}
