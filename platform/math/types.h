// Vector, quaternion, plane and matrix records of the renderer and the game.
//
// Matrices follow the row-vector convention the game was written for: a point is a row vector
// multiplied on the left (p' = p * M), translations sit in the fourth row, and A * B applies A
// first. Element mRC of the documentation is m[R-1][C-1] here. The layout is 16 packed floats,
// so a matrix can be handed to the render device as it is.
#pragma once

#include <cstdint>

namespace plat::math {

struct Vec2 {
    float x = 0, y = 0;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend constexpr bool operator==(Vec3, Vec3) = default;
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend constexpr bool operator==(Vec4, Vec4) = default;
};

// Rotation quaternion (x, y, z, w); identity is (0, 0, 0, 1).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    friend constexpr bool operator==(Quat, Quat) = default;
};

// Plane a*x + b*y + c*z + d = 0; (a, b, c) is the normal.
struct Plane {
    float a = 0, b = 0, c = 0, d = 0;
    friend constexpr bool operator==(Plane, Plane) = default;
};

struct Matrix {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    constexpr float& operator()(int row, int col) { return m[row][col]; }
    constexpr float operator()(int row, int col) const { return m[row][col]; }
    friend constexpr bool operator==(const Matrix&, const Matrix&) = default;
};

// Screen rectangle that projection maps normalised device coordinates into.
struct Viewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
    friend constexpr bool operator==(const Viewport&, const Viewport&) = default;
};

static_assert(sizeof(Matrix) == 64, "a matrix is 16 packed floats");

}  // namespace plat::math
