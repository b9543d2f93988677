#pragma once
// Turning a position and a direction into a matrix, and an axis and an angle into a rotation.
// Products are formed in double precision and rounded to float when stored. Matrices use the
// row-vector convention of platform/math/types.h.

#include "platform/math/types.h"

// The left-handed view matrix of an eye looking at a point. The caller passes `out` set to the
// identity. The up vector is made orthogonal to the view direction; when it is parallel to it,
// (0, 1, 0) and then (0, 0, 1) stand in. Returns false and leaves `out` untouched when no frame
// can be built (the look-at point is the eye).
bool BuildLookAtMatrix(const plat::math::Vec3& lookAt, plat::math::Matrix& out,
                       const plat::math::Vec3& eye, const plat::math::Vec3& up);

// The world matrix of an object standing at `position` and facing `target`: rows right, up,
// forward, position. Where the facing direction is zero the rotation is the identity; where up
// is parallel to it, the fallbacks of BuildLookAtMatrix apply. The whole matrix is written.
void BuildLookAtFrame(const plat::math::Vec3& target, plat::math::Matrix& out,
                      const plat::math::Vec3& position, const plat::math::Vec3& up);

// (axis * sin(angle / 2), cos(angle / 2)); the axis is not normalised, so its length scales x,
// y and z.
void QuaternionFromAxisAngle(plat::math::Quat& out, const plat::math::Vec3& axis, float angle);
