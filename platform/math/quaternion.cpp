/*
 * Composes, inverts, interpolates and converts rotations held as x, y, z, w quaternions, with
 * products applying the left operand first as MatrixMultiply does.
 */
#include "platform/math/quaternion.h"

#include <cmath>

#include "platform/math/glm_bridge.h"
#include "platform/math/vector.h"

namespace plat::math {

using detail::FromGlm;
using detail::ToGlm;

Quat QuaternionIdentity() {
    return Quat{};
}

// GLM's product applies its right operand first; ours applies the left one first.
Quat QuaternionMultiply(Quat a, Quat b) {
    return FromGlm(ToGlm(b) * ToGlm(a));
}

float QuaternionDot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Quat QuaternionNormalize(Quat q) {
    const float len = std::sqrt(QuaternionDot(q, q));
    if (len == 0.0f) {
        return Quat{};
    }
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

Quat QuaternionConjugate(Quat q) {
    // This undoes a rotation only for a unit quaternion; QuaternionInverse handles other lengths.
    return {-q.x, -q.y, -q.z, q.w};
}

Quat QuaternionInverse(Quat q) {
    const float n = QuaternionDot(q, q);
    if (n == 0.0f) {
        return Quat{};
    }
    // Divides by the squared length: (0, 0, 0, 2) gives w = 2 / 4 = 0.5, and the two multiply to
    // 1.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quat QuaternionRotationAxis(Vec3 axis, float angle) {
    const Vec3 n = Normalize(axis);
    const float s = std::sin(angle * 0.5f);
    return {n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f)};
}

Quat QuaternionRotationYawPitchRoll(float yaw, float pitch, float roll) {
    const Quat r = QuaternionRotationAxis({0, 0, 1}, roll);
    const Quat p = QuaternionRotationAxis({1, 0, 0}, pitch);
    const Quat y = QuaternionRotationAxis({0, 1, 0}, yaw);
    return QuaternionMultiply(QuaternionMultiply(r, p), y);
}

Quat QuaternionRotationMatrix(const Matrix& m) {
    // Only the upper 3x3 part is used, so translation is dropped. It must be a pure rotation,
    // without scale or mirroring.
    return FromGlm(glm::quat_cast(glm::mat3(ToGlm(m))));
}

Quat QuaternionSlerp(Quat a, Quat b, float t) {
    // glm::slerp takes the shorter way round, negating one end when the dot product is negative.
    return FromGlm(glm::slerp(ToGlm(a), ToGlm(b), t));
}

}  // namespace plat::math
