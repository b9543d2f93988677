#include "state/world_link.h"

namespace {
IWorldView* g_worldView = nullptr;
}  // namespace

IWorldView* GetWorldView() {
    return g_worldView;
}

void SetWorldView(IWorldView* world) {
    g_worldView = world;
}
