#pragma once
// SEntDoor: a static model that slides along one of four directions or swings about one of two
// model axes. Doors chain into linked groups: opening one opens (or, with the inverse link,
// closes) its neighbours. Drawing, hit tests and collision use the closed placement.

#include <cstdint>

#include "platform/math/types.h"
#include "scene/entity/entity.h"

class SEntDoor : public SEntStatic {
public:
    SEntDoor() { Init(); }

    // The defaults: kind 0, limits 90 degrees and 3 units, speeds 1 unit/s and 12 degrees per
    // 100 ms, auto-close after 30 s, no links, closed and still.
    void Init();
    void Update(int32_t elapsedMs) override;
    void Render() override;
    plat::math::Matrix BuildTransform() const;

    // Start the motion of a linked group; doors already moving stop the walk.
    static void OpenGroup(SEntDoor* door);
    static void CloseGroup(SEntDoor* door);
    // Forgets both links, and the partners forget this door.
    void Unlink();

    int32_t number = 0;
    int32_t kind = 0;
    float swingLimit = 90.0f;
    float slideLimit = 3.0f;
    float slideSpeed = 1.0f;
    float swingSpeed = 12.0f;
    int32_t autoClose = 1;
    int32_t autoCloseDelay = 30000;
    int32_t valueA = 0;
    int32_t valueB = 0;
    int32_t inverseLink = 0;
    SEntDoor* previous = nullptr;
    SEntDoor* next = nullptr;
    float swingAngle = 0;
    float slideDistance = 0;
    uint8_t open = 0;
    uint8_t moving = 0;
    int32_t restClock = 0;
};
