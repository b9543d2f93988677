#pragma once
// CNpc: one non-player character in the world. These are the members the world manager reads
// and writes; the model, motion and dialogue work fills in the rest.

#include <cstdint>

#include "platform/math/types.h"

class CNpc {
public:
    CNpc() = default;
    virtual ~CNpc() = default;
    CNpc(const CNpc&) = delete;
    CNpc& operator=(const CNpc&) = delete;

    // Chooses the quest mark over the NPC from the game state's quests; the marks come with
    // the NPC's quest work.
    void UpdateQuestMark() {}

    char name[100] = {};
    plat::math::Vec3 position;
    plat::math::Vec3 facing{0.0f, 0.0f, 1.0f};
    plat::math::Vec3 up{0.0f, 1.0f, 0.0f};
    uint32_t objectId = 0;
    uint8_t type = 0;  // 1..13
    uint16_t typeId = 0;
    int32_t motion = 6;
    int32_t nextMotion = 0;
    int32_t blending = 0;
    float blendTime = 0.0f;
    int32_t action = 0;
    int32_t hp = 0;
    int32_t maxHp = 0;
    plat::math::Vec3 targetPosition;
    plat::math::Vec3 targetFacing;

    // The world's frame: the view test's flag and fade, the distances it stores while in view;
    // an NPC without a model (model index 55) casts no shadow.
    int32_t inView = 0;
    float viewAlpha = 1.0f;
    float distanceToPlayer = 0.0f;
    float distanceToCamera = 0.0f;
    int32_t hasModel = 1;
};
