#pragma once
// A monster of a given type standing at (x, 0, z) in the world manager's monster map.
//
// Header only: the game library is linked by the suites that use it, not by the support library.

#include <cstdint>
#include <memory>

#include "world/entity/monster.h"
#include "world/world_mgr.h"

namespace velmor::test {

inline CMonster& AddWorldMonster(uint32_t objectId, int32_t monsterId, float x, float z) {
    auto monster = std::make_unique<CMonster>();
    monster->objectId = objectId;
    monster->monsterId = monsterId;
    monster->position = {x, 0, z};
    return *g_WorldMgr.AddMonster(std::move(monster));
}

}  // namespace velmor::test
