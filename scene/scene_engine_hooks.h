#pragma once
// What the scene engine asks of the layers above it, in one struct the game fills at start-up
// (InstallProgramHooks in shell/) and the world manager completes; an empty member is the
// stated default.
//   world     - the world's effect rows, the lobby-load switch, the player's position, the zone
//               banner and what the named-object pick tests (scene/world/world_state.h).
//   gameState - the game state's NPC quest states, running events, privileged flag and map id
//               (scene/world/world_state.h).
//   water     - what the water renderer draws in its reflection, the sky's light, the login
//               scene, the water quality and switching the water option off
//               (scene/terrain/water_renderer.h).
// The mounted archive comes the other way: the asset library hands it to SetSceneAssetContainer
// (scene/core/scene_texture.h) through AssetHooks.

#include <string>
#include <vector>

#include "scene/terrain/water_renderer.h"
#include "scene/world/world_state.h"

struct SceneEngineHooks {
    SWorldHooks world;
    SWorldGameState gameState;
    SWaterCallbacks water;
};

SceneEngineHooks& GetSceneEngineHooks();
// Every hook empty (tests).
void ResetSceneEngineHooks();
// The names of the hooks nobody installed.
std::vector<std::string> UninstalledSceneEngineHooks();
