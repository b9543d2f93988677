#pragma once
// SEntAnimate: a static model moved by a small motion script (SMeshAniParams, read from
// data/entity/mani): a swing to and fro about one axis, a spin about another, an orbit of the
// origin and a travel along a line with a pause at each end. The motions run in fixed ticks.

#include <cstdint>

#include "platform/math/types.h"
#include "scene/entity/entity.h"

class qzByteReader;

struct SMeshAniParams {
    char name[256] = {};
    int32_t tickInterval = 33;
    int32_t swingOn = 1;
    plat::math::Vec3 swingAxis{1, 0, 0};
    float swingLimit = 0;
    float swingStep = 0;
    float spare = 0;
    int32_t swingHold = 80;
    int32_t orbitOn = 1;
    plat::math::Vec3 orbitAxis{1, 0, 0};
    float orbitRadius = 0;
    float orbitStep = 0;
    int32_t spinOn = 1;
    plat::math::Vec3 spinAxis{0, 0, 1};
    float spinStep = -0.0174532924f;
    int32_t travelOn = 1;
    plat::math::Vec3 travelDirection{1, 0, 0};
    float travelLength = 10;
    float travelSpeed = 0;
    float travelAcceleration = 1.01f;
    int32_t travelWait = 500;

    void Init();
    // Reads data/entity/mani/name; false when it does not open or holds no tick interval.
    bool Load(const char* fileName);
    // The file's fields in order; fields past a short end keep their defaults.
    bool Read(qzByteReader& source);
};

class SEntAnimate : public SEntStatic {
public:
    void Attach(const SMeshAniParams* script);
    void Update(int32_t elapsedMs) override;
    void Render() override;
    bool IntersectRay(const plat::math::Vec3& start, const plat::math::Vec3& end, float& distance,
                      plat::math::Vec3& point, float limit) override;

    // Swing, then spin, then the placement moved by the orbit and the travel.
    plat::math::Matrix BuildTransform() const;
    void UpdateBounds();

    const SMeshAniParams* params = nullptr;
    int32_t tickClock = 0;
    float orbitAngle = 0;
    float spinAngle = 0;
    int32_t swingHold = 0;
    float swingAngle = 0;
    float swingStep = 0;
    uint8_t swingBack = 0;
    int32_t travelWait = 0;
    plat::math::Vec3 travelPosition;
    float travelSpeed = 0;
    plat::math::Vec3 travelStart;
    plat::math::Vec3 travelEnd;
};
