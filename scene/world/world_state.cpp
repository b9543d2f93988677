#include "scene/world/world_state.h"

#include "scene/world/world_objects.h"

namespace {

const IWorldGameState* g_pGameState = nullptr;

SWorldHooks& Hooks() {
    static SWorldHooks hooks;
    return hooks;
}

}  // namespace

void SetWorldGameState(const IWorldGameState* state) {
    g_pGameState = state;
}

const IWorldGameState* GetWorldGameState() {
    return g_pGameState;
}

void SetWorldHooks(SWorldHooks hooks) {
    Hooks() = std::move(hooks);
}

const SWorldHooks& GetWorldHooks() {
    return Hooks();
}

void ResetWorldObjects() {
    ClearWorldObjectLists();
    g_WorldObjects.enteredAreaIndex = -1;
    g_pGameState = nullptr;
    Hooks() = SWorldHooks{};
}
