#pragma once
// CMonster: one animated monster model in the world, and the ride, transformation, shape, pet or
// wings model of a character. These are the members the world manager reads and writes; the
// model, motion and combat work fills in the rest.

#include <cstdint>

#include "platform/math/types.h"

class CMonster {
public:
    CMonster() = default;
    virtual ~CMonster() = default;
    CMonster(const CMonster&) = delete;
    CMonster& operator=(const CMonster&) = delete;

    // Asks for a motion: blends toward it unless it is already playing or a blend runs.
    void RequestMotion(int32_t next) {
        if (motion == next || blending != 0) {
            return;
        }
        nextMotion = next;
        blendTime = 0.0f;
        blending = 1;
    }

    plat::math::Vec3 position;
    plat::math::Vec3 facing{0.0f, 0.0f, 1.0f};
    plat::math::Vec3 up{0.0f, 1.0f, 0.0f};
    uint32_t objectId = 0;
    int32_t monsterId = -1;
    int32_t motion = 6;
    int32_t nextMotion = 0;
    int32_t blending = 0;
    float blendTime = 0.0f;
    int32_t action = 0;  // 0 idle, 1 moving, 2 attacking, 4 dead
    int32_t maxHp = 0;
    int32_t hp = 0;
    plat::math::Vec3 targetPosition;
    plat::math::Vec3 targetFacing;

    // The world's frame: the view test's flag and fade, the distances it stores while in view
    // and whether the hit points were asked for; the height (model height x scale + 0.2)
    // places the view test's point half way up.
    float height = 0.0f;
    int32_t inView = 0;
    float viewAlpha = 1.0f;
    int32_t infoRequested = 0;
    float distanceToPlayer = 0.0f;
    float distanceToCamera = 0.0f;
};
