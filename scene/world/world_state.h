#pragma once
// What the world objects need from outside the scene engine, in SceneEngineHooks
// (scene/scene_engine_hooks.h). Game-state reads (NPC records and their quest states, the running
// events, the privileged-account flag, the map id) go through SWorldGameState, which the game
// installs; without them the quest marks and event areas stay empty. What lies above the scene
// engine (the world's effect rows, the lobby-load switch, the player's position, the zone banner,
// the dungeon and entity trees the pick consults) comes through SWorldHooks, which the world
// manager installs.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/types.h"

class SDungeonMesh;
class SEntityQuadTree;

// A quest state of an NPC: 1 it can take a quest in, 2 it offers one (with two values).
struct SNpcQuestState {
    int32_t state = 0;
    uint16_t value16 = 0;
    uint32_t value32 = 0;
};

struct SRunningEvent {
    uint32_t id = 0;
    uint32_t value1 = 0;
    uint32_t value2 = 0;
};

// The parts of an event's information record the world reads.
struct SEventInfo {
    uint32_t key = 0;         // its first value
    uint32_t value = 0;       // its second value
    uint32_t areaSwitch = 0;  // its 29th value
};

// Without GetNpcQuestState no quest mark is made; without any one of the event reads (and the
// map id) no event area is made; without IsPrivileged the account is not privileged.
struct SWorldGameState {
    // False when the game state has no record of this NPC.
    std::function<bool(uint8_t npcType, uint16_t npcId, SNpcQuestState& out)> GetNpcQuestState;
    // The running events in the order of their map.
    std::function<std::vector<SRunningEvent>()> RunningEvents;
    std::function<bool(uint32_t eventId, SEventInfo& out)> FindEventInfo;
    std::function<bool(uint32_t key)> HasEventDefinition;
    // The stored (a, b) pairs of a running event on a map, each the point (a, 0, b); empty
    // when it has none there.
    std::function<std::vector<std::pair<float, float>>(uint32_t eventId, int32_t mapId)>
        EventPoints;
    std::function<bool()> IsPrivileged;
    std::function<int32_t()> MapId;
};

// What a lobby screen asks of the world's placed effects.
enum class SPlacedEffectStep {
    // Each effect of the 3 x 3 grid cells around the point starts at a random point of its run,
    // stepped by the frame time (which the screen sets to 1 s first).
    kStartAtRandomPoint,
    // The effects of the 3 x 3 cells around the point: those inside the scene camera's frustum
    // are shown and advanced, the others hidden; then every free-standing effect is shown and
    // advanced, and deleted once it has finished.
    kUpdate,
};

struct SWorldHooks {
    // Starts effect 0 of the world's own effect file at a point with a facing and an up vector.
    std::function<void(const plat::math::Vec3& position, const plat::math::Vec3& facing,
                       const plat::math::Vec3& up)>
        startAreaEffect;
    // The lobby screens' step of the world's placed and free-standing effects around a point
    // (the camera's); filled by the world's effects.
    std::function<void(SPlacedEffectStep step, const plat::math::Vec3& around)> placedEffects;
    // The world manager's lobby-load switch (0 in game).
    std::function<int32_t()> lobbyLoad;
    // The player's own character's position; false while it does not exist.
    std::function<bool(plat::math::Vec3& position)> playerPosition;
    // The zone title banner: its remaining time, and showing it with an image for a time.
    std::function<float()> bannerRemaining;
    std::function<void(float seconds, const char* image)> showBanner;
    // What the named-object pick tests for things in between, in order.
    std::function<const SDungeonMesh*()> dungeon;
    std::function<std::vector<SEntityQuadTree*>()> pickTrees;
};

// The installed world hooks (SceneEngineHooks::world).
const SWorldHooks& GetWorldHooks();
// No game state, no world hooks, empty lists (tests).
void ResetWorldObjects();
