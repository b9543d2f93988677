/*
 * Turns pairs of points into matrices, and an axis with an angle into a quaternion. Both matrix
 * builders take a unit forward axis from the difference of two points, then derive side and up
 * from the caller's up vector, with fallbacks when that is parallel to forward. The view matrix
 * stores the axes as columns and the eye as negated dot products in row 3; the world frame stores
 * them as rows with the position itself in row 3.
 */
#include "scene/render/frame_helpers.h"

#include <cmath>
#include <initializer_list>

#include "scene/render/dvec3.h"

using plat::math::Matrix;
using plat::math::Quat;
using plat::math::Vec3;
using scene_detail::DVec3;

namespace {

constexpr double kTiny = 0.000001;

// The up vector orthogonalised against the unit forward f, or the fallbacks; false when none
// works (only for a zero f).
bool OrthogonalUp(const DVec3& f, const DVec3& up, DVec3& out) {
    // Removes the part of up that lies along f: f = (0, 0, 1) and up = (0, 1, 1) give (0, 1, 0).
    DVec3 u = up - f * Dot(up, f);
    if (Length(u) < kTiny) {
        // This is (0, 1, 0) less its part along f. It vanishes for f = (0, 1, 0), where (0, 0, 1),
        // reduced the same way, takes over.
        u = DVec3{-f.x * f.y, 1.0 - f.y * f.y, -f.z * f.y};
        if (Length(u) < kTiny) {
            u = DVec3{-f.x * f.z, -f.y * f.z, 1.0 - f.z * f.z};
            if (Length(u) < kTiny) {
                return false;
            }
        }
    }
    out = u / Length(u);
    return true;
}

}  // namespace

bool BuildLookAtMatrix(const Vec3& lookAt, Matrix& out, const Vec3& eye, const Vec3& up) {
    const DVec3 d = DVec3::Of(lookAt) - DVec3::Of(eye);
    const double len = Length(d);
    if (len < kTiny) {
        return false;
    }
    const DVec3 f = d / len;
    DVec3 u;
    if (!OrthogonalUp(f, DVec3::Of(up), u)) {
        return false;
    }
    const DVec3 r = Cross(u, f);
    const DVec3 e = DVec3::Of(eye);
    // Column 3 of rows 0 to 2 is not written, so it keeps the zeros of the caller's identity.
    out.m[0][0] = static_cast<float>(r.x);
    out.m[0][1] = static_cast<float>(u.x);
    out.m[0][2] = static_cast<float>(f.x);
    out.m[1][0] = static_cast<float>(r.y);
    out.m[1][1] = static_cast<float>(u.y);
    out.m[1][2] = static_cast<float>(f.y);
    out.m[2][0] = static_cast<float>(r.z);
    out.m[2][1] = static_cast<float>(u.z);
    out.m[2][2] = static_cast<float>(f.z);
    // Moves the eye to the origin: with the eye at (0, 0, -5) and f = (0, 0, 1), the last product
    // stores 5, the depth of the world origin.
    out.m[3][0] = static_cast<float>(-Dot(e, r));
    out.m[3][1] = static_cast<float>(-Dot(e, u));
    out.m[3][2] = static_cast<float>(-Dot(e, f));
    out.m[3][3] = 1.0f;
    return true;
}

void BuildLookAtFrame(const Vec3& target, Matrix& out, const Vec3& position, const Vec3& up) {
    const DVec3 d = DVec3::Of(target) - DVec3::Of(position);
    const double len = Length(d);
    DVec3 f{0, 0, 1}, r{1, 0, 0}, u{0, 1, 0};
    if (len >= kTiny) {
        f = d / len;
        DVec3 side = Cross(DVec3::Of(up), f);
        // An up vector along the facing direction gives no side axis: the same fallbacks as
        // the view matrix.
        for (const DVec3& fallback : {DVec3{0, 1, 0}, DVec3{0, 0, 1}}) {
            // The last fallback needs no test: it is reached only when f runs along the y axis,
            // where its cross product with (0, 0, 1) has a length of about 1.
            if (Length(side) >= kTiny) {
                break;
            }
            side = Cross(fallback, f);
        }
        r = side / Length(side);
        const DVec3 up2 = Cross(f, r);
        u = up2 / Length(up2);
    }
    const DVec3 rows[3] = {r, u, f};
    for (int i = 0; i < 3; ++i) {
        out.m[i][0] = static_cast<float>(rows[i].x);
        out.m[i][1] = static_cast<float>(rows[i].y);
        out.m[i][2] = static_cast<float>(rows[i].z);
        out.m[i][3] = 0.0f;
    }
    out.m[3][0] = position.x;
    out.m[3][1] = position.y;
    out.m[3][2] = position.z;
    out.m[3][3] = 1.0f;
}

void QuaternionFromAxisAngle(Quat& out, const Vec3& axis, float angle) {
    const double h = static_cast<double>(angle) * 0.5;
    const double s = std::sin(h);
    out.x = static_cast<float>(axis.x * s);
    out.y = static_cast<float>(axis.y * s);
    out.z = static_cast<float>(axis.z * s);
    out.w = static_cast<float>(std::cos(h));
}
