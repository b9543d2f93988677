#pragma once
// Meteor showers: some area skills rain meteors on a spot for a few seconds. A CMeteorSystem
// spawns meteors at its rate around its target; each CMeteor falls along a slanted path carrying
// the particle systems of its effect, and where the ground first rises above it, it starts the
// impact effect and shakes the camera. The world keeps the showers in its `meteors`, updates them
// (deleting one whose Update answers 0) and draws them.

#include <cstdint>

#include "effect/effect_world.h"
#include "effect/particle_system.h"
#include "platform/math/types.h"
#include "state/containers.h"

class CMeteor {
public:
    // The systems of effect 0 of effect-list row `effectRow` (none for a negative row); a system
    // with a model faces `direction`, the others (0, 0, -1).
    CMeteor(int effectRow, const plat::math::Vec3& direction);
    virtual ~CMeteor() = default;
    CMeteor(const CMeteor&) = delete;
    CMeteor& operator=(const CMeteor&) = delete;

    // Falls (or, landed, counts its second down): 0 once it has been landed for over a second.
    int Update();
    void Render();

    float elapsed = 0.0f;  // seconds since landing
    int32_t landed = 0;
    CList<CParticleSystem> particles;
    plat::math::Vec3 position;
    plat::math::Vec3 velocity;  // units per second
};

class CMeteorSystem {
public:
    static constexpr size_t kMaxMeteors = 50;
    static constexpr int32_t kRate = 5;
    // This row's shower is shorter, higher, steeper and twice as dense.
    static constexpr int32_t kHailRow = 87;

    CMeteorSystem() = default;
    virtual ~CMeteorSystem() = default;
    CMeteorSystem(const CMeteorSystem&) = delete;
    CMeteorSystem& operator=(const CMeteorSystem&) = delete;

    // The shower's effect row, its travel direction on the ground (x and z), its centre and how
    // far off it the meteors land (a spread below 1 lands them on the centre). 1.
    int Setup(int effectRow, const plat::math::Vec3& direction, const plat::math::Vec3& target,
              int spread);
    // One frame: spawns while its time lasts, moves the meteors and lands them on the ground.
    // 0 once spawning is over and no meteor is left.
    int Update(IEffectWorld& world);
    // Every meteor, with [ADVANCED] EFFECTS on.
    void Render();

    CList<CMeteor> meteors;
    float remaining = 5.0f;  // seconds of spawning left
    plat::math::Vec3 target;
    plat::math::Vec3 direction;
    float spawnCarry = 0.0f;  // the part of a meteor carried to the next frame
    int32_t effectRow = 0;
    int32_t spread = 0;
    int32_t rate = 0;

private:
    void Spawn(float height, float slant);
    float LandingOffset() const;
};
