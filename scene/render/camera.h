#pragma once
// The one scene camera g_Camera: eye, look-at point and up vector, the view and projection
// matrices it gives the device, and the six planes and four far corners of the view frustum
// that terrain, entities, dungeons and the world cull against.
//
// Planes are (a, b, c, d) with a unit normal pointing out of the frustum and
// d = -(normal . point); a point q is outside when a*q.x + b*q.y + c*q.z + d > 0, and a sphere
// of radius r is culled when that value exceeds r for any plane.

#include <array>

#include "platform/gfx/types.h"
#include "platform/math/types.h"

class SCamera {
public:
    enum Plane { kNear, kFar, kLeft, kRight, kTop, kBottom, kPlaneCount };
    enum Corner { kTopLeft, kBottomLeft, kTopRight, kBottomRight, kCornerCount };

    SCamera();

    // Eye (0, 0, 0) looking at (0, 0, 1) with up (0, 1, 0); fov pi/4, aspect 1, near 1, far
    // 1000; identity matrices and empty planes.
    void SetDefaults();
    // Works out the view direction and side vector, builds the view matrix and sets it on the
    // render context's device. Returns the device's answer (InvalidCall without a device).
    plat::gfx::Result ApplyView();
    // Stores the projection's values and the view-space side normals; the device is untouched.
    void SetProjection(float fov, float aspect, float nearDist, float farDist);
    // Builds the left-handed perspective matrix and sets it on the device.
    void ApplyProjection();
    // The planes and far corners of a frustum reaching `distance` along the view direction.
    void UpdateFrustum(float distance);

    plat::math::Vec3 m_vEye;
    plat::math::Vec3 m_vLookAt;
    plat::math::Vec3 m_vUp;
    plat::math::Vec3 m_vViewDir;      // look-at minus eye
    plat::math::Vec3 m_vSide;         // normalised view direction x up
    plat::math::Vec3 m_vViewDirUnit;  // zero while the eye is on the look-at point
    plat::math::Matrix m_matView;
    float m_fFov = 0;
    float m_fAspect = 0;
    float m_fNear = 0;
    float m_fFar = 0;
    float m_fFrustumDist = 0;
    plat::math::Matrix m_matProjection;
    std::array<plat::math::Plane, kPlaneCount> m_Planes{};
    // View-space outward normals of the left, right, top and bottom planes.
    std::array<plat::math::Vec3, 4> m_SideNormals{};
    std::array<plat::math::Vec3, kCornerCount> m_FarCorners{};
};

extern SCamera g_Camera;
