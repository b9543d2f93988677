/*
 * Hands out the installed world hooks, and resets the world objects, the entered area and both
 * hook sets together.
 */
#include "scene/world/world_state.h"

#include "scene/scene_engine_hooks.h"
#include "scene/world/world_objects.h"

const SWorldHooks& GetWorldHooks() {
    return GetSceneEngineHooks().world;
}

void ResetWorldObjects() {
    ClearWorldObjectLists();
    g_WorldObjects.enteredAreaIndex = -1;
    GetSceneEngineHooks().gameState = SWorldGameState{};
    GetSceneEngineHooks().world = SWorldHooks{};
}
