#include "ui/framework/view/ui_transform.h"

#include <cmath>
#include <cstring>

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
    // Most views never move from the identity: skip the products that would give it back.
    static const UI_MATRIX3 identity;
    // Bytewise: a negative zero counts as a change and takes the full product, which is exact.
    const auto same = [](const UI_MATRIX3& a, const UI_MATRIX3& b) {
        return std::memcmp(a.m, b.m, sizeof a.m) == 0;
    };
    const bool local =
        !(same(scale, identity) && same(rotation, identity) && same(translation, identity));
    if (parent == nullptr) {
        world = local ? scale * rotation * translation : identity;
    } else if (!local) {
        world = parent->world;
    } else if (same(parent->world, identity)) {
        world = scale * rotation * translation;
    } else {
        world = scale * rotation * translation * parent->world;
    }
}
