// Vector operations in the row-vector convention of types.h.
#pragma once

#include "platform/math/types.h"

namespace plat::math {

float Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
float Length(Vec3 v);
float LengthSq(Vec3 v);
// A zero vector stays zero instead of turning into NaNs.
Vec3 Normalize(Vec3 v);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
Vec3 Minimize(Vec3 a, Vec3 b);
Vec3 Maximize(Vec3 a, Vec3 b);

// (v, 1) * m, divided by the resulting w.
Vec3 TransformCoord(Vec3 v, const Matrix& m);
// (v, 0) * m: directions and normals, no translation.
Vec3 TransformNormal(Vec3 v, const Matrix& m);
// (v, 1) * m without the divide.
Vec4 Transform(Vec3 v, const Matrix& m);
Vec4 Transform(Vec4 v, const Matrix& m);

// World point to viewport pixels and depth through world * view * projection.
Vec3 Project(Vec3 v, const Viewport& viewport, const Matrix& projection, const Matrix& view,
             const Matrix& world);
// The inverse of Project: pixels and depth back to a world point.
Vec3 Unproject(Vec3 v, const Viewport& viewport, const Matrix& projection, const Matrix& view,
               const Matrix& world);

float Dot(Vec2 a, Vec2 b);
float Length(Vec2 v);
Vec2 Normalize(Vec2 v);

}  // namespace plat::math
