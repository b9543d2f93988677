/*
 * Turns the eye, look-at point and lens values into the view and projection matrices and the
 * planes used for culling. The vector work runs in double and is narrowed to float when stored.
 * SetProjection only stores values, which ApplyProjection and UpdateFrustum read later.
 * UpdateFrustum also needs the unit view direction that ApplyView writes, so after a camera move
 * ApplyView has to run first.
 */
#include "scene/render/camera.h"

#include <cmath>
#include <initializer_list>

#include "scene/render/dvec3.h"
#include "scene/render/frame_helpers.h"
#include "scene/render/render_context.h"

using plat::math::Matrix;
using plat::math::Vec3;
using scene_detail::DVec3;

// Built during static initialisation, which works because SetDefaults touches no device.
SCamera g_Camera;

namespace {

// The given point evaluates to 0 on the plane. A normal (0, 0, 2) through (0, 0, 5) gives (0, 0,
// 1, -5), so a point at z = 7 yields 2 and lies outside.
plat::math::Plane PlaneThrough(const DVec3& normal, const DVec3& point) {
    const DVec3 n = scene_detail::Normalized(normal);
    return {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z),
            static_cast<float>(-Dot(n, point))};
}

}  // namespace

SCamera::SCamera() {
    SetDefaults();
}

void SCamera::SetDefaults() {
    m_vEye = {0, 0, 0};
    m_vLookAt = {0, 0, 1};
    m_vUp = {0, 1, 0};
    m_vViewDir = m_vSide = m_vViewDirUnit = {};
    m_matView = Matrix{};
    m_matProjection = Matrix{};
    m_fFrustumDist = 0;
    m_Planes = {};
    m_FarCorners = {};
    SetProjection(0.785398f, 1.0f, 1.0f, 1000.0f);
}

plat::gfx::Result SCamera::ApplyView() {
    const DVec3 dir = DVec3::Of(m_vLookAt) - DVec3::Of(m_vEye);
    m_vViewDir = dir.ToFloat();
    m_vViewDirUnit = scene_detail::Normalized(dir).ToFloat();
    // The side vector, with the look-at matrix's stand-ins for an up vector along the view
    // direction, and the identity frame's forward axis for an eye on the look-at point.
    const DVec3 forward = Length(dir) > 0 ? dir : DVec3{0, 0, 1};
    DVec3 side = Cross(forward, DVec3::Of(m_vUp));
    for (const DVec3& fallback : {DVec3{0, 1, 0}, DVec3{0, 0, 1}}) {
        // The limit scales with the view distance, so a far look-at point is judged like a near
        // one. Looking straight down with up (0, 1, 0), the first two products are zero and (0, 0,
        // 1) gives a side along -x. No direction is parallel to both fallbacks.
        if (Length(side) >= 0.000001 * Length(forward)) {
            break;
        }
        side = Cross(forward, fallback);
    }
    m_vSide = scene_detail::Normalized(side).ToFloat();

    m_matView = Matrix{};
    BuildLookAtMatrix(m_vLookAt, m_matView, m_vEye, m_vUp);
    // The direction, side and matrix are already stored here, so UpdateFrustum can work even
    // without a device.
    plat::gfx::IDevice* device = SRenderContext::Get()->device;
    if (device == nullptr) {
        return plat::gfx::Result::InvalidCall;
    }
    device->SetTransform(plat::gfx::TransformType::View, m_matView);
    return plat::gfx::Result::Ok;
}

void SCamera::SetProjection(float fov, float aspect, float nearDist, float farDist) {
    m_fFov = fov;
    m_fAspect = aspect;
    m_fNear = nearDist;
    m_fFar = farDist;
    const double t = std::tan(static_cast<double>(fov) / 2.0);
    const double hh = t * farDist;
    const double hw = t * aspect * farDist;
    const double f = farDist;
    // Each normal is the cross product of two far-corner vectors in view space; the left one is
    // bottom-left x top-left. With a fov of 90 degrees, aspect 1 and far 100 it is (-20000, 0,
    // -20000), normalised to about (-0.707, 0, -0.707).
    const DVec3 normals[4] = {
        {-2 * hh * f, 0, -2 * hw * hh},
        {2 * hh * f, 0, -2 * hw * hh},
        {0, 2 * hw * f, -2 * hw * hh},
        {0, -2 * hw * f, -2 * hw * hh},
    };
    for (int i = 0; i < 4; ++i) {
        m_SideNormals[static_cast<size_t>(i)] = scene_detail::Normalized(normals[i]).ToFloat();
    }
}

void SCamera::ApplyProjection() {
    const double c = 1.0 / std::tan(static_cast<double>(m_fFov) / 2.0);
    // Near and far must differ, since this is a divisor below.
    const double depth = static_cast<double>(m_fFar) - m_fNear;
    Matrix p;
    p.m[0][0] = static_cast<float>(c / m_fAspect);
    p.m[1][1] = static_cast<float>(c);
    // Together with m[3][2] this maps near to depth 0 and far to 1 after the division by w, which
    // m[2][3] sets to the view-space z. For near 1 and far 1000 both terms have size 1.001, so z =
    // 1 gives 0.
    p.m[2][2] = static_cast<float>(m_fFar / depth);
    p.m[2][3] = 1.0f;
    p.m[3][2] = static_cast<float>(-static_cast<double>(m_fNear) * m_fFar / depth);
    p.m[3][3] = 0.0f;
    m_matProjection = p;
    if (plat::gfx::IDevice* device = SRenderContext::Get()->device) {
        device->SetTransform(plat::gfx::TransformType::Projection, m_matProjection);
    }
}

void SCamera::UpdateFrustum(float distance) {
    Matrix frame;
    // The frame is built at the origin and holds only the rotation; inFrame adds the eye.
    BuildLookAtFrame(m_vViewDirUnit, frame, Vec3{0, 0, 0}, Vec3{0, 1, 0});
    const DVec3 right{frame.m[0][0], frame.m[0][1], frame.m[0][2]};
    const DVec3 up{frame.m[1][0], frame.m[1][1], frame.m[1][2]};
    const DVec3 forward{frame.m[2][0], frame.m[2][1], frame.m[2][2]};
    const DVec3 eye = DVec3::Of(m_vEye);
    const auto inFrame = [&](double x, double y, double z) {
        return (eye + right * x + up * y + forward * z).ToFloat();
    };

    const double t = std::tan(static_cast<double>(m_fFov) / 2.0);
    // The half height and half width at the given distance: a fov of 90 degrees, aspect 2 and
    // distance 50 give 50 and 100.
    const double hh = t * distance;
    const double hw = static_cast<double>(m_fAspect) * t * distance;
    m_FarCorners[kTopLeft] = inFrame(-hw, hh, distance);
    m_FarCorners[kBottomLeft] = inFrame(-hw, -hh, distance);
    m_FarCorners[kTopRight] = inFrame(hw, hh, distance);
    m_FarCorners[kBottomRight] = inFrame(hw, -hh, distance);

    const DVec3 tl = DVec3::Of(m_FarCorners[kTopLeft]);
    const DVec3 bl = DVec3::Of(m_FarCorners[kBottomLeft]);
    const DVec3 tr = DVec3::Of(m_FarCorners[kTopRight]);
    const DVec3 br = DVec3::Of(m_FarCorners[kBottomRight]);
    // The order of the factors makes the normals point outward, as in SetProjection. Swapping two
    // of them would turn the plane round and cull what is in view.
    m_Planes[kLeft] = PlaneThrough(Cross(bl - eye, tl - eye), eye);
    m_Planes[kRight] = PlaneThrough(Cross(tr - eye, br - eye), eye);
    m_Planes[kTop] = PlaneThrough(Cross(tl - eye, tr - eye), eye);
    m_Planes[kBottom] = PlaneThrough(Cross(br - eye, bl - eye), eye);
    m_Planes[kFar] = PlaneThrough(Cross(tl - tr, bl - tr), tr);

    // These points keep the half sizes of the far end although they lie at the near distance. Only
    // the plane through them matters, not their spacing.
    const DVec3 p1 = DVec3::Of(inFrame(hw, hh, m_fNear));
    const DVec3 p2 = DVec3::Of(inFrame(-hw, hh, m_fNear));
    const DVec3 p3 = DVec3::Of(inFrame(-hw, -hh, m_fNear));
    m_Planes[kNear] = PlaneThrough(Cross(p2 - p3, p1 - p3), p3);
    // The far plane stands at this distance, which may differ from m_fFar.
    m_fFrustumDist = distance;
}
