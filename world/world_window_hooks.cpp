/*
 * Keeps one shared hook set, built on first use, and two input globals.
 */
#include "world/world_window_hooks.h"

int32_t g_nOpenModalBoxes = 0;
uint8_t g_bWheelTaken = 0;

WorldWindowHooks& GetWorldWindowHooks() {
    static WorldWindowHooks hooks;
    return hooks;
}

void ResetWorldWindowHooks() {
    GetWorldWindowHooks() = WorldWindowHooks{};
}
