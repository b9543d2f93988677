/*
 * Keeps one shared hook table, built on first use and emptied in place.
 */
#include "app/program/scene_hooks.h"

SceneHooks& GetSceneHooks() {
    static SceneHooks hooks;
    return hooks;
}

void ResetSceneHooks() {
    GetSceneHooks() = SceneHooks{};
}
