// The render device's state sets, gamma and transforms.
#include <cmath>

#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "platform/window/display.h"

using namespace plat::gfx;
using plat::math::Matrix;
using plat::math::MatrixIdentity;
using plat::math::MatrixInverse;
using plat::math::MatrixLookAtLH;
using plat::math::MatrixMultiply;
using plat::math::MatrixPerspectiveFovLH;
using plat::math::MatrixTranslation;
using plat::math::Vec3;

// Puts a device into the baseline state that SetRenderStates3D and SetRenderStates2D later adjust
// in part; neither of them sets the alpha reference and compare function, the material or the
// light, so those come from here. Without a device nothing happens, not even to the kept material,
// light direction or gamma ramps.
void CRenderDevice::InitRenderStates() {
    IDevice* d = m_pDevice.Get();
    if (d == nullptr) {
        return;
    }
    d->SetRenderState(RenderState::ZEnable, true);
    d->SetRenderState(RenderState::CullMode, Cull::CCW);
    d->SetRenderState(RenderState::Clipping, true);
    d->SetRenderState(RenderState::AlphaBlendEnable, true);
    d->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    d->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    d->SetRenderState(RenderState::AlphaTestEnable, true);
    // With the GreaterEqual test below, a pixel whose alpha is 7 or less out of 255 is dropped
    // before blending, so nearly invisible texels write no depth; alpha 8 still passes.
    d->SetRenderState(RenderState::AlphaRef, 8u);
    d->SetRenderState(RenderState::AlphaFunc, Compare::GreaterEqual);

    d->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    d->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    d->SetTextureStageState(0, StageState::ColorArg2, tex_arg::Diffuse);
    for (uint32_t sampler : {0u, 1u}) {
        d->SetSamplerState(sampler, SamplerState::MagFilter, Filter::Linear);
        d->SetSamplerState(sampler, SamplerState::MinFilter, Filter::Linear);
        d->SetSamplerState(sampler, SamplerState::MipFilter, Filter::Linear);
    }

    // Stages 0, 1 and 2 each read the texture coordinate set of their own number, with no texture
    // matrix applied.
    d->SetTextureStageState(0, StageState::TexCoordIndex, 0u);
    d->SetTextureStageState(0, StageState::TextureTransformFlags, texture_transform::Disable);
    d->SetSamplerState(0, SamplerState::AddressU, Address::Wrap);
    d->SetSamplerState(0, SamplerState::AddressV, Address::Wrap);
    d->SetSamplerState(0, SamplerState::AddressW, Address::Wrap);
    d->SetTexture(0, nullptr);
    d->SetTextureStageState(1, StageState::TexCoordIndex, 1u);
    d->SetTextureStageState(1, StageState::TextureTransformFlags, texture_transform::Disable);
    d->SetTextureStageState(2, StageState::TexCoordIndex, 2u);
    d->SetTextureStageState(2, StageState::TextureTransformFlags, texture_transform::Disable);

    // A white material leaves the lit colour to the light, the ambient term and the texture.
    m_Material = Material{};
    m_Material.diffuse = {1, 1, 1, 1};
    m_Material.ambient = {1, 1, 1, 1};
    d->SetMaterial(m_Material);

    // Each call overwrites the shared light direction, so a renderer that changed it loses its
    // value here. The vector is stored unnormalised.
    m_vLightDir = {-1.0f, -1.0f, -1.0f};
    d->SetRenderState(RenderState::Ambient, 0x00C0C0C0u);
    Light light;
    light.type = LightType::Directional;
    light.diffuse = {1, 1, 1, 0};
    light.direction = m_vLightDir;
    d->SetLight(0, light);
    d->LightEnable(0, true);
    d->SetRenderState(RenderState::Lighting, true);

    // Must be read before SetGamma below. If SetGamma takes its desktop path this copy stays as
    // read; on its device path it is replaced by a plain linear ramp.
    m_DeviceGammaRamp = d->GetGammaRamp(0);
    // The desktop's own ramp is kept once: read again later it would already be the game's, and
    // the desktop would keep the game's gamma after exit. A ramp that cannot be read is never
    // written back.
    if (g_Settings.VIDEO.FULLSCREEN == 0 && m_bDesktopRampSaved == 0 &&
        plat::Display().GetGammaRamp(m_DesktopGammaRamp)) {
        m_bDesktopRampSaved = 1;
    }
    // A setting of 2 is neutral: (2 - 2) * 0.15 + 1 = 1.0, while 0 gives 0.7 and 4 gives 1.3. It
    // comes after the desktop ramp is saved because SetGamma chooses its path by that flag.
    SetGamma(static_cast<float>(g_Settings.VIDEO.GAMMA - 2) * 0.15f + 1.0f);
}

// Works on one of two ramps: the desktop's if its original was saved, otherwise the device's. The
// saved flag decides, not the current fullscreen setting. The two paths use different formulas, so
// the same gamma does not give the same curve.
void CRenderDevice::SetGamma(float gamma) {
    if (m_bDesktopRampSaved != 0) {
        plat::GammaRamp ramp;
        plat::Display().GetGammaRamp(ramp);
        for (size_t i = 0; i < 256; ++i) {
            // A power curve lifted by 10: with gamma 1, entry 128 gives 0.5 * 255 + 10 = 137.5,
            // cut to 137 and stored in the high byte as 35072. Entry 0 gives 10, and entries from
            // 246 up are held at 255.
            double v = std::pow(static_cast<double>(i) * 0.00390625, 1.0 / gamma) * 255.0 + 10.0;
            if (!(v > 0.0)) {
                v = 0.0;  // also a gamma that makes no number
            } else if (v > 255.0) {
                v = 255.0;
            }
            const auto entry = static_cast<uint16_t>(static_cast<int>(v) << 8);
            ramp.red[i] = ramp.green[i] = ramp.blue[i] = entry;
        }
        plat::Display().SetGammaRamp(ramp);
        return;
    }
    for (size_t i = 0; i < 256; ++i) {
        const auto identity = static_cast<uint16_t>(i * 255);
        m_DeviceGammaRamp.red[i] = m_DeviceGammaRamp.green[i] = m_DeviceGammaRamp.blue[i] =
            identity;
        // This path scales linearly instead of using a power: entry 200 at gamma 1.3 is 51000 *
        // 1.3 = 66300, held at 65535. The limits must come before the cast, since converting an
        // out-of-range float to uint16_t is undefined. The negated test also turns a NaN into 0.
        float v = static_cast<float>(i * 255) * gamma;
        if (!(v > 0.0f)) {
            v = 0.0f;
        } else if (v > 65535.0f) {
            v = 65535.0f;
        }
        const auto entry = static_cast<uint16_t>(v);
        m_ComputedGammaRamp.red[i] = m_ComputedGammaRamp.green[i] = m_ComputedGammaRamp.blue[i] =
            entry;
    }
    if (m_pDevice) {
        m_pDevice->SetGammaRamp(0, false, m_ComputedGammaRamp);
    }
}

// Turns back on what SetRenderStates2D switches off: lighting, depth test, depth writes, alpha
// test and linear filtering.
void CRenderDevice::SetRenderStates3D() {
    IDevice* d = m_pDevice.Get();
    if (d == nullptr) {
        return;
    }
    d->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    d->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    d->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    d->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    d->SetTextureStageState(0, StageState::ColorArg2, tex_arg::Diffuse);
    d->SetRenderState(RenderState::CullMode, Cull::CCW);
    d->SetRenderState(RenderState::Lighting, true);
    d->SetRenderState(RenderState::ZEnable, true);
    d->SetRenderState(RenderState::ZWriteEnable, true);
    d->SetRenderState(RenderState::AlphaBlendEnable, true);
    d->SetRenderState(RenderState::AlphaTestEnable, true);
    d->SetRenderState(RenderState::DitherEnable, false);
    d->SetSamplerState(0, SamplerState::MagFilter, Filter::Linear);
    d->SetSamplerState(0, SamplerState::MinFilter, Filter::Linear);
    d->SetSamplerState(0, SamplerState::MipFilter, Filter::Linear);
    // The vertex layout of m_pSharedVB: 12 + 12 + 8 = 32 bytes, 10000 of which fill its 320000
    // bytes.
    d->SetFVF(fvf::Xyz | fvf::Normal | fvf::Tex1);
}

// Depth is neither tested nor written, so later draws cover earlier ones. Blend factors and
// texture stage operations are left as the previous drawing set them.
void CRenderDevice::SetRenderStates2D() {
    IDevice* d = m_pDevice.Get();
    if (d == nullptr) {
        return;
    }
    d->SetRenderState(RenderState::CullMode, Cull::CCW);
    d->SetRenderState(RenderState::Lighting, false);
    d->SetRenderState(RenderState::ZEnable, false);
    d->SetRenderState(RenderState::ZWriteEnable, false);
    d->SetRenderState(RenderState::AlphaBlendEnable, true);
    d->SetRenderState(RenderState::AlphaTestEnable, false);
    d->SetRenderState(RenderState::DitherEnable, false);
    d->SetSamplerState(0, SamplerState::MagFilter, Filter::None);
    d->SetSamplerState(0, SamplerState::MinFilter, Filter::None);
    d->SetSamplerState(0, SamplerState::MipFilter, Filter::None);
    // XyzRhw positions are already in screen space, so the world, view and projection matrices do
    // not affect them. This vertex is 28 bytes, unlike the 24-byte one in m_pSharedColorVB, which
    // needs its own format set.
    d->SetFVF(fvf::XyzRhw | fvf::Diffuse | fvf::Tex1);
}

void CRenderDevice::SetDefaultProjection() {
    SetProjection(g_Settings.m_fFieldOfView, 0.1f, 400.0f);
}

// The aspect ratio is read from the settings at the call, so a changed aspect takes effect only
// when the projection is set again. The matrix is kept even without a device.
void CRenderDevice::SetProjection(float fov, float zNear, float zFar) {
    m_matProjection = MatrixPerspectiveFovLH(fov, g_Settings.m_fAspect, zNear, zFar);
    if (m_pDevice) {
        m_pDevice->SetTransform(TransformType::Projection, m_matProjection);
    }
}

// Builds the view from the camera points as they stand now, not from their initial values, so code
// may write those fields and then call this.
void CRenderDevice::SetDefaultView() {
    m_matView = MatrixLookAtLH(m_vEyePt, m_vLookAtPt, m_vUpVec);
    if (m_pDevice) {
        m_pDevice->SetTransform(TransformType::View, m_matView);
    }
    // A degenerate camera keeps the last inverse rather than a meaningless one.
    if (const auto inverse = MatrixInverse(m_matView)) {
        m_matInvView = *inverse;
    }
}

void CRenderDevice::SetView(const Vec3& eye, const Vec3& lookAt, const Vec3& up) {
    m_vEyePt = eye;
    m_vLookAtPt = lookAt;
    m_vUpVec = up;
    SetDefaultView();
}

void CRenderDevice::SetWorldIdentity() {
    SetWorld(MatrixIdentity());
}

void CRenderDevice::SetWorld(const Matrix& world) {
    m_matWorld = world;
    if (m_pDevice) {
        m_pDevice->SetTransform(TransformType::World, m_matWorld);
    }
}

// For code that has written m_matWorld directly; SetWorld already does both steps.
void CRenderDevice::ApplyWorld() {
    if (m_pDevice) {
        m_pDevice->SetTransform(TransformType::World, m_matWorld);
    }
}

// Replaces the whole world matrix, so earlier rotation is lost and m_matModelScale is not applied.
void CRenderDevice::SetWorldPosition(const Vec3& position) {
    SetWorld(MatrixTranslation(position.x, position.y, position.z));
}

// For a level facing and an up of (0, 1, 0), the model's -Z axis ends up along facing: (0, 0, -1)
// gives no rotation and (0, 0, 1) a half turn about Y. The up vector must not be parallel to the z
// axis built here, or their cross product is zero and there is no side axis.
void CRenderDevice::SetWorldOriented(const Vec3& facing, const Vec3& up, const Vec3& position) {
    const Vec3 z = plat::math::Normalize({-facing.x, facing.y, -facing.z});
    const Vec3 x = plat::math::Normalize(plat::math::Cross(up, z));
    const Vec3 y = plat::math::Cross(z, x);
    Matrix m;
    m.m[0][0] = x.x;
    m.m[1][0] = x.y;
    m.m[2][0] = -x.z;
    m.m[0][1] = y.x;
    m.m[1][1] = y.y;
    m.m[2][1] = y.z;
    m.m[0][2] = -z.x;
    m.m[1][2] = z.y;
    m.m[2][2] = z.z;
    m.m[0][3] = m.m[1][3] = m.m[2][3] = 0.0f;
    m.m[3][0] = m.m[3][1] = m.m[3][2] = 0.0f;
    m.m[3][3] = 1.0f;
    m = MatrixMultiply(m, m_matModelScale);
    // Position goes in after the scale is multiplied, so it is not scaled itself: with a scale of
    // 2, x = 10 stays 10 instead of becoming 20. It also replaces any translation held in
    // m_matModelScale.
    m.m[3][0] = position.x;
    m.m[3][1] = position.y;
    m.m[3][2] = position.z;
    SetWorld(m);
}

// Reads the matrices back from the device, so a view or projection field changed without being
// handed over has no effect here. Without a device the result is a default Vec3.
Vec3 CRenderDevice::ProjectToScreen(const Vec3& point) const {
    if (!m_pDevice) {
        return {};
    }
    return plat::math::Project(point, m_pDevice->GetViewport(),
                               m_pDevice->GetTransform(TransformType::Projection),
                               m_pDevice->GetTransform(TransformType::View), MatrixIdentity());
}

void CRenderDevice::SetAnisotropicFiltering(int level, bool on) {
    // The level only decides whether the call acts: values below 3 and 4 itself pass, while 3 and
    // anything above 4 change nothing. The strength used is the device's maximum, not the level.
    if ((level >= 3 && level != 4) || !m_pDevice) {
        return;
    }
    IDevice* d = m_pDevice.Get();
    for (uint32_t sampler = 0; sampler < 3; ++sampler) {
        if (on) {
            // A bias of -1 selects a mip level one step more detailed than normal.
            d->SetSamplerStateF(sampler, SamplerState::MipMapLodBias, -1.0f);
            d->SetSamplerState(sampler, SamplerState::MaxAnisotropy, d->GetCaps().maxAnisotropy);
            d->SetSamplerState(sampler, SamplerState::MipFilter, Filter::Anisotropic);
        } else {
            d->SetSamplerStateF(sampler, SamplerState::MipMapLodBias, 0.0f);
            d->SetSamplerState(sampler, SamplerState::MaxAnisotropy, 1u);
        }
    }
}
