#pragma once
// A double-precision vector for the frame and frustum arithmetic, which forms its products in
// double and rounds only what it stores.

#include <cmath>

#include "platform/math/types.h"

namespace scene_detail {

struct DVec3 {
    double x = 0, y = 0, z = 0;
    static DVec3 Of(const plat::math::Vec3& v) { return {v.x, v.y, v.z}; }
    plat::math::Vec3 ToFloat() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
    friend DVec3 operator+(DVec3 a, DVec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend DVec3 operator-(DVec3 a, DVec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend DVec3 operator*(DVec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
    friend DVec3 operator/(DVec3 a, double s) { return {a.x / s, a.y / s, a.z / s}; }
};

inline double Dot(DVec3 a, DVec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline DVec3 Cross(DVec3 a, DVec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(DVec3 v) {
    return std::sqrt(Dot(v, v));
}
// A zero vector stays zero.
inline DVec3 Normalized(DVec3 v) {
    const double len = Length(v);
    return len > 0 ? v / len : v;
}

}  // namespace scene_detail
