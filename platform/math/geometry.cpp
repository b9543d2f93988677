/*
 * Builds planes as four coefficients, with a*x + b*y + c*z + d zero on the plane, and tests rays
 * against triangles, spheres and boxes. The line intersection rests on the same dot functions that
 * callers use. Ray directions need not be unit length, and the ray tests refuse what lies wholly
 * behind the origin.
 */
#include "platform/math/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/math/vector.h"

namespace plat::math {

Plane PlaneFromPointNormal(Vec3 point, Vec3 normal) {
    // d makes the given point evaluate to zero: normal (0, 1, 0) through (0, 5, 0) gives d = -5.
    // The normal's length is kept as passed.
    return {normal.x, normal.y, normal.z, -Dot(point, normal)};
}

Plane PlaneFromPoints(Vec3 a, Vec3 b, Vec3 c) {
    return PlaneFromPointNormal(a, Normalize(Cross(b - a, c - a)));
}

Plane PlaneNormalize(Plane p) {
    const float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    if (len == 0.0f) {
        return {};
    }
    // d is scaled along with the normal so the plane stays where it was: (0, 2, 0, -10) becomes
    // (0, 1, 0, -5).
    return {p.a / len, p.b / len, p.c / len, p.d / len};
}

float PlaneDot(Plane p, Vec4 v) {
    return p.a * v.x + p.b * v.y + p.c * v.z + p.d * v.w;
}
float PlaneDotCoord(Plane p, Vec3 v) {
    return p.a * v.x + p.b * v.y + p.c * v.z + p.d;
}
float PlaneDotNormal(Plane p, Vec3 v) {
    return p.a * v.x + p.b * v.y + p.c * v.z;
}

std::optional<Vec3> PlaneIntersectLine(Plane p, Vec3 a, Vec3 b) {
    const Vec3 dir = b - a;
    const float denom = PlaneDotNormal(p, dir);
    // This also catches a == b, which gives no direction.
    if (denom == 0.0f) {
        return std::nullopt;
    }
    // t is not clamped to 0..1, so the meeting point may lie outside the stretch from a to b.
    const float t = -PlaneDotCoord(p, a) / denom;
    return a + dir * t;
}

Plane PlaneTransform(Plane p, const Matrix& inverseTranspose) {
    const Vec4 r = Transform(Vec4{p.a, p.b, p.c, p.d}, inverseTranspose);
    return {r.x, r.y, r.z, r.w};
}

std::optional<RayHit> IntersectTriangle(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 origin, Vec3 direction) {
    const Vec3 e1 = p1 - p0;
    const Vec3 e2 = p2 - p0;
    const Vec3 pv = Cross(direction, e2);
    const float det = Dot(e1, pv);
    // The determinant nears zero when the ray runs parallel to the triangle or the triangle has no
    // area. Testing its absolute value lets both facings through.
    if (std::fabs(det) < std::numeric_limits<float>::epsilon() * 1e-3f) {
        return std::nullopt;
    }
    const float inv = 1.0f / det;
    const Vec3 tv = origin - p0;
    const float u = Dot(tv, pv) * inv;
    if (u < 0.0f || u > 1.0f) {
        return std::nullopt;
    }
    const Vec3 qv = Cross(tv, e1);
    const float v = Dot(direction, qv) * inv;
    if (v < 0.0f || u + v > 1.0f) {
        return std::nullopt;
    }
    const float t = Dot(e2, qv) * inv;
    if (t < 0.0f) {
        return std::nullopt;
    }
    return RayHit{t, u, v};
}

bool SphereBoundProbe(Vec3 center, float radius, Vec3 origin, Vec3 direction) {
    const Vec3 toCenter = center - origin;
    const float r2 = radius * radius;
    if (LengthSq(toCenter) <= r2) {
        return true;  // the ray starts inside
    }
    const float dd = LengthSq(direction);
    if (dd == 0.0f) {
        return false;
    }
    const float along = Dot(toCenter, direction);
    if (along < 0.0f) {
        return false;  // the sphere lies behind the origin
    }
    // Pythagoras on squared lengths; dividing by dd allows any direction length. toCenter (3, 4,
    // 0) with direction (2, 0, 0) gives 25 - 36 / 4 = 16, a hit from radius 4 up.
    const float closest2 = LengthSq(toCenter) - along * along / dd;
    return closest2 <= r2;
}

bool BoxBoundProbe(Vec3 boxMin, Vec3 boxMax, Vec3 origin, Vec3 direction) {
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {boxMin.x, boxMin.y, boxMin.z};
    const float hi[3] = {boxMax.x, boxMax.y, boxMax.z};
    // Starting at zero cuts off the part of the line behind the origin.
    float tNear = 0.0f;
    float tFar = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces stays between them or outside for its whole length;
        // dividing here could give 0 / 0.
        if (d[i] == 0.0f) {
            if (o[i] < lo[i] || o[i] > hi[i]) {
                return false;
            }
            continue;
        }
        float t0 = (lo[i] - o[i]) / d[i];
        float t1 = (hi[i] - o[i]) / d[i];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        tNear = std::max(tNear, t0);
        tFar = std::min(tFar, t1);
        if (tNear > tFar) {
            return false;
        }
    }
    return true;
}

}  // namespace plat::math
