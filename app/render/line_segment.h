#pragma once
// The line segment record of the scene's segment tests and the small vector helpers that build
// and copy segments and normalise directions.

#include "platform/math/types.h"

struct SLineSegment {
    plat::math::Vec3 vStart;
    plat::math::Vec3 vEnd;
};
static_assert(sizeof(SLineSegment) == 24, "two points of three floats, start first");

// The segment from `start` to `end` (note the order of the arguments).
SLineSegment MakeSegment(const plat::math::Vec3& end, const plat::math::Vec3& start);
void CopySegment(SLineSegment& destination, const SLineSegment& source);
// Divides x, y and z by the vector's length, in place. A zero vector is not checked for: it
// becomes NaNs, which every comparison afterwards treats as false.
void Vec3Normalize(plat::math::Vec3& v);
