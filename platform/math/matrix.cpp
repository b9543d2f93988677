/*
 * Builds and combines 4x4 matrices for row vectors, so translation sits in the last row and a
 * product applies its left factor first. Many builders write only the entries that differ from a
 * default Matrix, and so depend on that default being the identity. Determinant, inverse, axis
 * rotation, quaternion conversion and look-at go through the GLM bridge; projections and the
 * mirror are written out entry by entry. No state is kept between calls.
 */
#include "platform/math/matrix.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/math/glm_bridge.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace plat::math {

using detail::FromGlm;
using detail::ToGlm;

Matrix MatrixIdentity() {
    return Matrix{};
}

// Row i of the product is the sum over k of b's row k times a(i, k), added in k order: the
// same operations in the same order as the general product, four lanes at a time, so the
// result is the same to the bit. The renderer makes thousands of these per frame.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
#if defined(__SSE__)
    // Unaligned loads and stores, so a Matrix needs no 16-byte alignment.
    const __m128 b0 = _mm_loadu_ps(b.m[0]);
    const __m128 b1 = _mm_loadu_ps(b.m[1]);
    const __m128 b2 = _mm_loadu_ps(b.m[2]);
    const __m128 b3 = _mm_loadu_ps(b.m[3]);
    Matrix out;
    for (int i = 0; i < 4; ++i) {
        __m128 row = _mm_mul_ps(b0, _mm_set1_ps(a.m[i][0]));
        row = _mm_add_ps(row, _mm_mul_ps(b1, _mm_set1_ps(a.m[i][1])));
        row = _mm_add_ps(row, _mm_mul_ps(b2, _mm_set1_ps(a.m[i][2])));
        row = _mm_add_ps(row, _mm_mul_ps(b3, _mm_set1_ps(a.m[i][3])));
        _mm_storeu_ps(out.m[i], row);
    }
    return out;
#else
    return FromGlm(ToGlm(b) * ToGlm(a));
#endif
}

Matrix MatrixTranspose(const Matrix& m) {
    Matrix out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out.m[r][c] = m.m[c][r];
        }
    }
    return out;
}

float MatrixDeterminant(const Matrix& m) {
    return glm::determinant(ToGlm(m));
}

std::optional<Matrix> MatrixInverse(const Matrix& m, float* determinant) {
    const glm::mat4 g = ToGlm(m);
    const float det = glm::determinant(g);
    // Written before the singularity test, so the caller gets the determinant even when there is
    // no inverse.
    if (determinant != nullptr) {
        *determinant = det;
    }
    // Only an exact zero or a non-finite value is refused. A scaling by 0.001 on three axes, with
    // a determinant near 1e-9, is still inverted.
    if (det == 0.0f || !std::isfinite(det)) {
        return std::nullopt;
    }
    return FromGlm(glm::inverse(g));
}

Matrix MatrixTranslation(float x, float y, float z) {
    Matrix m;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

Matrix MatrixScaling(float x, float y, float z) {
    Matrix m;
    m.m[0][0] = x;
    m.m[1][1] = y;
    m.m[2][2] = z;
    return m;
}

Matrix MatrixRotationAxis(Vec3 axis, float angle) {
    const Vec3 n = Normalize(axis);
    // An axis that normalises to zero gives no rotation. glm::rotate normalises its axis again and
    // would turn a zero one into NaNs.
    if (n == Vec3{}) {
        return Matrix{};
    }
    return FromGlm(glm::rotate(glm::mat4(1.0f), angle, ToGlm(n)));
}

Matrix MatrixRotationX(float angle) {
    return MatrixRotationAxis({1, 0, 0}, angle);
}
Matrix MatrixRotationY(float angle) {
    return MatrixRotationAxis({0, 1, 0}, angle);
}
Matrix MatrixRotationZ(float angle) {
    return MatrixRotationAxis({0, 0, 1}, angle);
}

Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
    return MatrixMultiply(MatrixMultiply(MatrixRotationZ(roll), MatrixRotationX(pitch)),
                          MatrixRotationY(yaw));
}

Matrix MatrixRotationQuaternion(Quat q) {
    return FromGlm(glm::mat4_cast(ToGlm(q)));
}

Matrix MatrixLookAtLH(Vec3 eye, Vec3 at, Vec3 up) {
    // `at` must differ from `eye`, and `up` must not run along the view direction, or the cross
    // products behind the view axes vanish.
    return FromGlm(glm::lookAtLH(ToGlm(eye), ToGlm(at), ToGlm(up)));
}

Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    // The cotangent of half the angle: a 90 degree field of view gives a scale of 1.
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    Matrix m;
    m.m[0][0] = xScale;
    m.m[1][1] = yScale;
    // With zNear 1 and zFar 101 this is 1.01 and the offset below is -1.01: z = 1 gives 0, and z =
    // 101 gives 101, which the divide by w = 101 turns into 1.
    m.m[2][2] = zFar / (zFar - zNear);
    // Copies the view depth into w for the perspective divide. m[3][3] must then be cleared, or
    // the identity's 1 would be added to it.
    m.m[2][3] = 1.0f;
    m.m[3][2] = -zNear * zFar / (zFar - zNear);
    m.m[3][3] = 0.0f;
    return m;
}

Matrix MatrixPerspectiveLH(float width, float height, float zNear, float zFar) {
    Matrix m;
    // Width and height are measured at the near plane: x = width / 2 at z = zNear gives zNear, and
    // 1 after the divide.
    m.m[0][0] = 2.0f * zNear / width;
    m.m[1][1] = 2.0f * zNear / height;
    m.m[2][2] = zFar / (zFar - zNear);
    m.m[2][3] = 1.0f;
    m.m[3][2] = zNear * zFar / (zNear - zFar);
    m.m[3][3] = 0.0f;
    return m;
}

Matrix MatrixOrthoLH(float width, float height, float zNear, float zFar) {
    Matrix m;
    m.m[0][0] = 2.0f / width;
    m.m[1][1] = 2.0f / height;
    // Depth is linear here and w stays 1. With zNear 1 and zFar 11, the scale 0.1 and offset -0.1
    // take z = 11 to 1.
    m.m[2][2] = 1.0f / (zFar - zNear);
    m.m[3][2] = zNear / (zNear - zFar);
    return m;
}

Matrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear,
                              float zFar) {
    Matrix m;
    m.m[0][0] = 2.0f / (right - left);
    m.m[1][1] = 2.0f / (top - bottom);
    m.m[2][2] = 1.0f / (zFar - zNear);
    // Shifts the middle of the range to zero: left 0 and right 800 give scale 1/400 and offset -1,
    // so 800 lands on 1.
    m.m[3][0] = (left + right) / (left - right);
    m.m[3][1] = (top + bottom) / (bottom - top);
    m.m[3][2] = zNear / (zNear - zFar);
    return m;
}

Matrix MatrixReflect(Plane plane) {
    const float len = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
    if (len == 0.0f) {
        return Matrix{};
    }
    // d becomes the fourth component, so row 3 of the loop yields the translation. For the plane y
    // = 5, n is (0, 1, 0, -5), m[1][1] is -1 and m[3][1] is 10, which takes y = 2 to 8.
    const float n[4] = {plane.a / len, plane.b / len, plane.c / len, plane.d / len};
    Matrix m;
    // p' = p - 2 (n . p + d) n, written as a row-vector matrix.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            m.m[row][col] = (row == col ? 1.0f : 0.0f) - 2.0f * n[row] * n[col];
        }
        m.m[row][3] = row == 3 ? 1.0f : 0.0f;
    }
    return m;
}

}  // namespace plat::math
