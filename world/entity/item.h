#pragma once
// CItem: a dropped item lying in the world, and a weapon or shield model a character holds.
// These are the members the world manager reads and writes; the models and their drawing come
// with the item's own work.

#include <cstdint>

#include "platform/math/types.h"

class CItem {
public:
    CItem() = default;
    virtual ~CItem() = default;
    CItem(const CItem&) = delete;
    CItem& operator=(const CItem&) = delete;

    uint32_t objectId = 0;
    int32_t modelIndex = 0;
    uint32_t ownerId = 0;  // the character the drop belongs to
    uint32_t expireTime = 0;
    plat::math::Vec3 position;
    plat::math::Vec3 direction{0.0f, 0.0f, -1.0f};
    plat::math::Vec3 up{0.0f, 1.0f, 0.0f};
    uint8_t shiny = 0;
    uint32_t hovered = 0;
    uint8_t type = 0;  // the item type of a ground item
    uint8_t typeId = 0;
    float dropDelay = 0.0f;
    uint8_t grade = 0;
    uint8_t fromEffect = 0;  // 1 when the drop came with drop kind 4
    float brightness = 1.0f;
};
