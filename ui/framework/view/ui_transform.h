#pragma once
// The 2D transform of a view: local scale, rotation and translation, the world matrix combined
// with the parent's, and the own and effective opacity. Matrices are 3 x 3 in the row-vector
// convention: a point (x, y, 1) multiplies from the left, translation in the third row.

#include <cstdint>

struct UI_MATRIX3 {
    float m[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

    static UI_MATRIX3 Scale(float sx, float sy);
    static UI_MATRIX3 Rotation(float radians);
    static UI_MATRIX3 Translation(float tx, float ty);
    friend UI_MATRIX3 operator*(const UI_MATRIX3& a, const UI_MATRIX3& b);
    friend bool operator==(const UI_MATRIX3&, const UI_MATRIX3&) = default;
};

struct UI_TRANSFORM {
    UI_MATRIX3 scale;
    UI_MATRIX3 rotation;
    UI_MATRIX3 translation;
    UI_MATRIX3 world;
    float opacity = 1.0f;           // the view's own
    float effectiveOpacity = 1.0f;  // own times the parent's effective opacity

    // world = scale x rotation x translation x the parent's world (none for a root).
    void Combine(const UI_TRANSFORM* parent);
    // A point relative to the view through the world matrix.
    void Apply(float x, float y, float& outX, float& outY) const {
        outX = world.m[0][0] * x + world.m[1][0] * y + world.m[2][0];
        outY = world.m[0][1] * x + world.m[1][1] * y + world.m[2][1];
    }
};
