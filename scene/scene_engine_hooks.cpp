/*
 * Holds the one program-wide set of scene hooks, and can reset it or list the hooks that are not
 * installed. All access goes through GetSceneEngineHooks, which builds the set on first use.
 */
#include "scene/scene_engine_hooks.h"

#include "platform/core/hook_check.h"

SceneEngineHooks& GetSceneEngineHooks() {
    // Never destroyed: scene objects of program-wide holders may still ask during exit.
    static auto* hooks = new SceneEngineHooks;
    return *hooks;
}

void ResetSceneEngineHooks() {
    // Assigns into the existing object instead of replacing it, so references handed out earlier
    // stay valid and see the reset hooks.
    GetSceneEngineHooks() = SceneEngineHooks{};
}

std::vector<std::string> UninstalledSceneEngineHooks() {
    // The 21 is 8 world, 7 game state and 6 water hooks. Adding one more std::function member
    // changes the size and stops the build until the number, and with it the list below, is looked
    // at again. The name strings are not checked against the members.
    static_assert(sizeof(SceneEngineHooks) == 21 * sizeof(std::function<void()>),
                  "a new hook is named below too");
    const SceneEngineHooks& h = GetSceneEngineHooks();
    return plat::HookCheck("scene.")
        .Check("world.startAreaEffect", h.world.startAreaEffect)
        .Check("world.placedEffects", h.world.placedEffects)
        .Check("world.lobbyLoad", h.world.lobbyLoad)
        .Check("world.playerPosition", h.world.playerPosition)
        .Check("world.bannerRemaining", h.world.bannerRemaining)
        .Check("world.showBanner", h.world.showBanner)
        .Check("world.dungeon", h.world.dungeon)
        .Check("world.pickTrees", h.world.pickTrees)
        .Check("gameState.GetNpcQuestState", h.gameState.GetNpcQuestState)
        .Check("gameState.RunningEvents", h.gameState.RunningEvents)
        .Check("gameState.FindEventInfo", h.gameState.FindEventInfo)
        .Check("gameState.HasEventDefinition", h.gameState.HasEventDefinition)
        .Check("gameState.EventPoints", h.gameState.EventPoints)
        .Check("gameState.IsPrivileged", h.gameState.IsPrivileged)
        .Check("gameState.MapId", h.gameState.MapId)
        .Check("water.renderSky", h.water.renderSky)
        .Check("water.renderWorld", h.water.renderWorld)
        .Check("water.skyLight", h.water.skyLight)
        .Check("water.loginScene", h.water.loginScene)
        .Check("water.waterQuality", h.water.waterQuality)
        .Check("water.switchWaterOff", h.water.switchWaterOff)
        .Missing();
}
