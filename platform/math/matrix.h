// Matrix operations in the row-vector, left-handed convention of types.h.
#pragma once

#include <optional>

#include "platform/math/types.h"

namespace plat::math {

Matrix MatrixIdentity();
// a * b: the transform a followed by b.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
Matrix MatrixTranspose(const Matrix& m);
float MatrixDeterminant(const Matrix& m);
// None when the matrix is singular. The determinant is written when asked for.
std::optional<Matrix> MatrixInverse(const Matrix& m, float* determinant = nullptr);

Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixScaling(float x, float y, float z);
// Rotations by an angle in radians, clockwise when looking along the axis toward the origin.
Matrix MatrixRotationX(float angle);
Matrix MatrixRotationY(float angle);
Matrix MatrixRotationZ(float angle);
// The axis need not be unit length.
Matrix MatrixRotationAxis(Vec3 axis, float angle);
// Roll about z, then pitch about x, then yaw about y.
Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
Matrix MatrixRotationQuaternion(Quat q);

// View matrix of an eye looking at a point.
Matrix MatrixLookAtLH(Vec3 eye, Vec3 at, Vec3 up);
// Projection with depth 0 at the near plane and 1 at the far plane.
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
Matrix MatrixPerspectiveLH(float width, float height, float zNear, float zFar);
Matrix MatrixOrthoLH(float width, float height, float zNear, float zFar);
Matrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear,
                              float zFar);
// Mirror at a plane (normalised first).
Matrix MatrixReflect(Plane plane);

}  // namespace plat::math
