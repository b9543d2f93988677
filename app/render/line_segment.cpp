/*
 * Builds and copies line segments by value and scales vectors to unit length in place; the
 * functions share no state.
 */
#include "app/render/line_segment.h"

#include <cmath>

SLineSegment MakeSegment(const plat::math::Vec3& end, const plat::math::Vec3& start) {
    return SLineSegment{start, end};
}

void CopySegment(SLineSegment& destination, const SLineSegment& source) {
    destination = source;
}

void Vec3Normalize(plat::math::Vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    v.x /= length;
    v.y /= length;
    v.z /= length;
}
