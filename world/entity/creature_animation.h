#pragma once
// Animation steps that monsters and NPCs share: the blend into the next motion, the idle fidget
// and the stepping of their attached effects. A creature has the members `blending`,
// `blendTime`, `motion`, `nextMotion`, `frame`, `action`, `previousAction`, `fidgeting` and
// `idleTimer`.

#include <cstdint>

#include "effect/particle_system.h"
#include "platform/core/clock.h"
#include "platform/core/crt_rand.h"
#include "state/containers.h"

// Idle time before a creature may fidget.
inline constexpr uint32_t kFidgetIdleMs = 5000;

// One frame of a running blend (five frames at 30 a second); when it ends the next motion
// starts at frame 0. False when no blend runs.
template <typename Creature>
bool StepMotionBlend(Creature& creature, float dt) {
    if (creature.blending == 0) {
        return false;
    }
    creature.blendTime += dt * 30.0f;
    if (creature.blendTime > 5.0f) {
        creature.motion = creature.nextMotion;
        creature.frame = 0.0f;
        creature.blending = 0;
    }
    return true;
}

// An action now or in the last frame restarts the idle time; after kFidgetIdleMs idle an even
// rand() asks for the fidget (`askFidget`), and the idle time restarts up to two seconds early.
template <typename Creature, typename AskFidget>
void StepIdleFidget(Creature& creature, int32_t idleAction, AskFidget askFidget) {
    const uint32_t now = plat::Milliseconds();
    if (creature.action != idleAction || creature.previousAction != idleAction) {
        creature.fidgeting = 0;
        creature.idleTimer = now;
    } else if (now - creature.idleTimer > kFidgetIdleMs) {
        if (plat::Rand() % 2 == 0) {
            askFidget();
            creature.fidgeting = 1;
        }
        creature.idleTimer = now - static_cast<uint32_t>(plat::Rand() % 3) * 1000u;
    }
    creature.previousAction = creature.action;
}

// Steps each attached effect once and deletes those that have ended.
inline void StepAttachedEffects(CList<CParticleSystem>& effects) {
    for (auto it = effects.begin(); it != effects.end();) {
        if ((*it)->Update() == 0) {
            it = effects.Erase(it);  // deletes the system
        } else {
            ++it;
        }
    }
}
