/*
 * Computes vector products, lengths and blends, and carries points and directions through
 * matrices. The four-component Transform does the matrix work: the other transforms feed it w = 1
 * for points or w = 0 for directions. Project and Unproject build one combined matrix and send
 * their point through TransformCoord, then or first mapping between pixels and normalised device
 * coordinates. No state is kept between calls.
 */
#include "platform/math/vector.h"

#include <cmath>

#include "platform/math/matrix.h"

namespace plat::math {

float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float LengthSq(Vec3 v) {
    return Dot(v, v);
}
float Length(Vec3 v) {
    return std::sqrt(LengthSq(v));
}

Vec3 Normalize(Vec3 v) {
    const float len = Length(v);
    // The test is for exactly 0, which also catches components so small that their squares
    // underflow to 0.
    if (len == 0.0f) {
        return {};
    }
    return v * (1.0f / len);
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    // t is not clamped, so values outside 0 to 1 extrapolate along the line.
    return a + (b - a) * t;
}

Vec3 Minimize(Vec3 a, Vec3 b) {
    // fmin returns the other operand when one is NaN, so a NaN component does not spread; Maximize
    // works the same way.
    return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
}

Vec3 Maximize(Vec3 a, Vec3 b) {
    return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
}

Vec4 Transform(Vec4 v, const Matrix& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2],
            v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3]};
}

Vec4 Transform(Vec3 v, const Matrix& m) {
    return Transform(Vec4{v.x, v.y, v.z, 1.0f}, m);
}

Vec3 TransformCoord(Vec3 v, const Matrix& m) {
    const Vec4 r = Transform(v, m);
    // A point on the eye plane has no projection; give the undivided point rather than infinity.
    if (r.w == 0.0f) {
        return {r.x, r.y, r.z};
    }
    const float inv = 1.0f / r.w;
    return {r.x * inv, r.y * inv, r.z * inv};
}

Vec3 TransformNormal(Vec3 v, const Matrix& m) {
    const Vec4 r = Transform(Vec4{v.x, v.y, v.z, 0.0f}, m);
    return {r.x, r.y, r.z};
}

Vec3 Project(Vec3 v, const Viewport& vp, const Matrix& projection, const Matrix& view,
             const Matrix& world) {
    const Matrix m = MatrixMultiply(MatrixMultiply(world, view), projection);
    const Vec3 ndc = TransformCoord(v, m);
    // The y term is flipped because pixel rows grow downwards. In an 800 by 600 viewport at the
    // origin, ndc (0.5, 0.5) lands on x = 1.5 * 800 * 0.5 = 600 and y = 0.5 * 600 * 0.5 = 150.
    return {static_cast<float>(vp.x) + (1.0f + ndc.x) * static_cast<float>(vp.width) * 0.5f,
            static_cast<float>(vp.y) + (1.0f - ndc.y) * static_cast<float>(vp.height) * 0.5f,
            vp.minZ + ndc.z * (vp.maxZ - vp.minZ)};
}

Vec3 Unproject(Vec3 v, const Viewport& vp, const Matrix& projection, const Matrix& view,
               const Matrix& world) {
    const Matrix m = MatrixMultiply(MatrixMultiply(world, view), projection);
    // Without an inverse the identity stands in, so the caller gets the device coordinates back.
    const Matrix inv = MatrixInverse(m).value_or(MatrixIdentity());
    const float depthRange = vp.maxZ - vp.minZ;
    // Undoes the mapping in Project: pixel x = 600 of 800 gives 2 * 600 / 800 - 1 = 0.5. An empty
    // depth range would divide by zero, so depth becomes 0.
    const Vec3 ndc{2.0f * (v.x - static_cast<float>(vp.x)) / static_cast<float>(vp.width) - 1.0f,
                   1.0f - 2.0f * (v.y - static_cast<float>(vp.y)) / static_cast<float>(vp.height),
                   depthRange != 0.0f ? (v.z - vp.minZ) / depthRange : 0.0f};
    return TransformCoord(ndc, inv);
}

float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
float Length(Vec2 v) {
    return std::sqrt(Dot(v, v));
}

Vec2 Normalize(Vec2 v) {
    const float len = Length(v);
    if (len == 0.0f) {
        return {};
    }
    return {v.x / len, v.y / len};
}

}  // namespace plat::math
