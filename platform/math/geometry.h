// Planes and ray tests.
#pragma once

#include <optional>

#include "platform/math/types.h"

namespace plat::math {

// Plane through three points; the normal follows (b - a) x (c - a) and is normalised.
Plane PlaneFromPoints(Vec3 a, Vec3 b, Vec3 c);
Plane PlaneFromPointNormal(Vec3 point, Vec3 normal);
Plane PlaneNormalize(Plane p);
// a*x + b*y + c*z + d*w.
float PlaneDot(Plane p, Vec4 v);
// Signed distance of a point for a normalised plane.
float PlaneDotCoord(Plane p, Vec3 v);
float PlaneDotNormal(Plane p, Vec3 v);
// Where the line through two points meets the plane; none when it runs parallel.
std::optional<Vec3> PlaneIntersectLine(Plane p, Vec3 a, Vec3 b);
// A plane moved by a matrix; pass the inverse transpose of the point transform.
Plane PlaneTransform(Plane p, const Matrix& inverseTranspose);

struct RayHit {
    float distance = 0;  // along the direction, in units of its length
    float u = 0, v = 0;  // barycentric weights of the second and third corner
};

// Ray against a triangle from either side; none when the ray misses or lies in its plane.
std::optional<RayHit> IntersectTriangle(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 origin, Vec3 direction);
// True when the ray (forward only) passes within the sphere.
bool SphereBoundProbe(Vec3 center, float radius, Vec3 origin, Vec3 direction);
// True when the ray (forward only) passes through the axis-aligned box.
bool BoxBoundProbe(Vec3 boxMin, Vec3 boxMax, Vec3 origin, Vec3 direction);

}  // namespace plat::math
