/*
 * Saves the renderer's world, view and projection matrices for the lifetime of a scope object and
 * puts them back in its destructor, so an early return restores them too. Apply serves both the
 * caller's matrices and the restoring.
 */
#include "ui/item/preview_transforms.h"

#include "app/render/render_device.h"
#include "platform/math/matrix.h"

ScopedPreviewTransforms::ScopedPreviewTransforms() {
    CRenderDevice& rd = CRenderDevice::Get();
    rd.SetRenderStates3D();
    m_Saved[0] = rd.m_matWorld;
    m_Saved[1] = rd.m_matView;
    m_Saved[2] = rd.m_matProjection;
}

ScopedPreviewTransforms::~ScopedPreviewTransforms() {
    Apply(m_Saved[0], m_Saved[1], m_Saved[2]);
    CRenderDevice::Get().SetRenderStates2D();
}

void ScopedPreviewTransforms::Apply(const plat::math::Matrix& world, const plat::math::Matrix& view,
                                    const plat::math::Matrix& projection) {
    CRenderDevice& rd = CRenderDevice::Get();
    rd.m_matWorld = world;
    rd.m_matView = view;
    rd.m_matProjection = projection;
    // Without a device only the renderer's copies change.
    if (plat::gfx::IDevice* d = rd.GetDevice()) {
        d->SetTransform(plat::gfx::TransformType::World, world);
        d->SetTransform(plat::gfx::TransformType::View, view);
        d->SetTransform(plat::gfx::TransformType::Projection, projection);
    }
}

plat::math::Matrix ScopedPreviewTransforms::ScreenOrtho(float zNear, float zFar) {
    // Bottom is 0 and top is the screen height: on a screen 768 high, y = 768 is the top edge.
    return plat::math::MatrixOrthoOffCenterLH(0.0f, static_cast<float>(g_nScreenWidth), 0.0f,
                                              static_cast<float>(g_nScreenHeight), zNear, zFar);
}
