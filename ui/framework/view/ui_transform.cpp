#include "ui/framework/view/ui_transform.h"

#include <cmath>

UI_MATRIX3 UI_MATRIX3::Scale(float sx, float sy) {
    UI_MATRIX3 r;
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    return r;
}

UI_MATRIX3 UI_MATRIX3::Rotation(float radians) {
    UI_MATRIX3 r;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

UI_MATRIX3 UI_MATRIX3::Translation(float tx, float ty) {
    UI_MATRIX3 r;
    r.m[2][0] = tx;
    r.m[2][1] = ty;
    return r;
}

UI_MATRIX3 operator*(const UI_MATRIX3& a, const UI_MATRIX3& b) {
    UI_MATRIX3 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
        }
    }
    return r;
}

void UI_TRANSFORM::Combine(const UI_TRANSFORM* parent) {
    world = scale * rotation * translation;
    if (parent != nullptr) {
        world = world * parent->world;
    }
}
