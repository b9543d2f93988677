#pragma once
// Steps the monster, NPC and corpse handlers share: facings in whole degrees, turning toward a
// point, and an attack whose attacker is not in view landing at once.

#include <cmath>
#include <cstdint>

#include "platform/math/types.h"
#include "state/world_link.h"

namespace entity_steps {

// The unit direction of a facing in whole degrees: (-sin f, 0, cos f).
inline plat::math::Vec3 FacingOf(int degrees) {
    const float f = static_cast<float>(degrees) * 0.017453292f;
    return {-std::sin(f), 0.0f, std::cos(f)};
}

// Turns a monster or NPC toward a point on the ground; nothing when it stands there.
template <typename Values>
void TurnToward(Values& entity, float x, float z) {
    const float dx = x - entity.position.x;
    const float dz = z - entity.position.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length <= 0.0f) {
        return;
    }
    entity.facing = {dx / length, 0.0f, dz / length};
    entity.targetFacing = entity.facing;
}

// The damage of an attack whose attacker is not in view, applied to the character at once: its
// points lowered (HP never to 0 while it lives), each nonzero amount as a floating number, and
// the death check.
void ApplyHitNow(IWorldView& world, IWorldCharacter& target, uint8_t result, uint16_t hp,
                 uint16_t sp, uint16_t mp);

}  // namespace entity_steps
