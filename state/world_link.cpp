/*
 * Holds one process-wide pointer to the current world and forwards lookups to it, testing for null
 * on each call.
 */
#include "state/world_link.h"

namespace {
IWorldView* g_worldView = nullptr;
}  // namespace

IWorldView* GetWorldView() {
    return g_worldView;
}

void SetWorldView(IWorldView* world) {
    // Nothing is deleted here, so the world's owner must pass null before destroying it, or later
    // lookups would use a dangling pointer.
    g_worldView = world;
}

IWorldCharacter* FindViewCharacter(uint32_t id) {
    return g_worldView != nullptr ? g_worldView->FindCharacter(id) : nullptr;
}

IWorldCharacter* OwnViewCharacter() {
    return g_worldView != nullptr ? g_worldView->OwnPlayer() : nullptr;
}

IWorldMonster* FindViewMonster(uint32_t id) {
    return g_worldView != nullptr ? g_worldView->FindMonster(id) : nullptr;
}

IWorldNpc* FindViewNpc(uint32_t id) {
    return g_worldView != nullptr ? g_worldView->FindNpc(id) : nullptr;
}
