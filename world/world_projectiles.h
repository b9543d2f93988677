#pragma once
// The records of the world's projectiles: a queued launch (one member of a volley, due at a tick
// of the millisecond clock), the stored deferred volley, and what leaves for the arrow and meteor
// lists when something is fired.

#include <cstdint>
#include <string>

#include "platform/math/types.h"

struct ITEM_INFO;

// One queued projectile; also the layout the deferred volley keeps its request in.
struct SProjectileLaunch {
    int32_t effectRow = 0;  // 0 when the effect is named
    int32_t effectId = 0;
    std::string effectName;
    std::string text;
    uint16_t skillId = 0;
    uint8_t skillLevel = 0;  // also the effect id the flying effect is attached with
    plat::math::Vec3 start;
    plat::math::Vec3 aimPoint;
    int32_t aimAtPoint = 0;  // 1: flies to aimPoint instead of the target
    int32_t kind = 0;        // 4 for volley members; the projectile type in the deferred volley
    uint8_t shotKind = 0;
    uint32_t attackerId = 0;
    uint8_t targetIsCharacter = 0;
    uint32_t targetId = 0;
    uint16_t damage[3] = {};  // hp, sp, mp
    uint8_t mode = 0;         // 'd': deferred
    uint32_t dueTick = 0;
    int32_t reserved = 0;
};

// The one deferred volley: the whole request, replayed once it is due.
struct SDeferredVolley {
    SProjectileLaunch request;
    int32_t count = 0;
    uint8_t named = 0;  // 1: a FireProjectile request (effect and text by name)
    uint8_t useSecondOffset = 0;
};

// One arrow or projectile leaving for the world's arrows: the launch (start already raised to
// the arrow's height, kind the projectile kind: 0 bow arrow, 1 javelin, 2 to 4 skill
// projectile), where its model comes from, the effect it carries and how long it waits.
struct SArrowSpawn {
    SProjectileLaunch launch;
    const ITEM_INFO* modelItem = nullptr;  // a javelin shaped like this item
    int32_t arrowModel = -1;               // else a javelin of the arrow model list
    int32_t attachRow = -1;                // the flying effect by row ...
    std::string attachName;                // ... or by name (neither: none)
    int32_t attachEffectId = 0;
    uint32_t waitMs = 0;  // before it starts to fly
};

// A meteor shower about to start: the direction it travels, where it lands, its effect row and
// how far the meteors scatter.
struct SMeteorSpawn {
    plat::math::Vec3 from;
    plat::math::Vec3 to;
    int32_t effectRow = 0;
    int32_t spread = 0;
};

// The light flash: colour and strength, where the light stands, for how long and since when.
struct SLightFlash {
    uint8_t colour[4] = {};  // red, green, blue, strength
    plat::math::Vec3 position;
    uint32_t duration = 0;  // milliseconds
    uint32_t startTick = 0;
};
