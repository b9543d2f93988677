// Rotation quaternions (x, y, z, w); products compose like the matrices: a * b rotates by a,
// then by b.
#pragma once

#include "platform/math/types.h"

namespace plat::math {

Quat QuaternionIdentity();
Quat QuaternionMultiply(Quat a, Quat b);
Quat QuaternionNormalize(Quat q);
Quat QuaternionConjugate(Quat q);
Quat QuaternionInverse(Quat q);
float QuaternionDot(Quat a, Quat b);
// Unit rotation about an axis (normalised first) by an angle in radians.
Quat QuaternionRotationAxis(Vec3 axis, float angle);
Quat QuaternionRotationYawPitchRoll(float yaw, float pitch, float roll);
// The rotation part of a matrix without scaling.
Quat QuaternionRotationMatrix(const Matrix& m);
// Spherical interpolation along the shorter arc.
Quat QuaternionSlerp(Quat a, Quat b, float t);

}  // namespace plat::math
