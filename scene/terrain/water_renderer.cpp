/*
 * Draws reflective water in two steps per frame: the scene is rendered into an off-screen texture
 * from a camera mirrored at y = 0, then a bump-mapped quad at that height samples the texture.
 * Create must succeed before Render draws; Render runs Update, CaptureReflection and then the
 * quad. The capture borrows shared state, namely g_Camera, the CRenderDevice matrices and the
 * bound targets, and hands it back before the water is drawn. While m_bCapturing is set, Render
 * returns at once and the clip-plane setters take effect, so a callback that reaches Render does
 * not recurse.
 */
#include "scene/terrain/water_renderer.h"

#include <cmath>
#include <cstring>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "app/settings/view_range.h"
#include "platform/math/geometry.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "scene/render/camera.h"
#include "scene/render/render_context.h"
#include "scene/scene_engine_hooks.h"
#include "scene/terrain/roam_scene.h"

using plat::math::Matrix;
using plat::math::Vec3;
namespace gfx = plat::gfx;

float g_fWaterBumpTime = 0.0f;

namespace {

// Position takes 12 bytes, diffuse 4 and two texture coordinate pairs 8 each, which gives the
// stride of 32 and puts the first pair at offset 16, where Update writes.
constexpr uint32_t kQuadFvf = gfx::fvf::Xyz | gfx::fvf::Diffuse | gfx::fvf::Tex2;
constexpr uint32_t kQuadStride = 32;
constexpr uint32_t kDarkFvf = gfx::fvf::XyzRhw | gfx::fvf::Diffuse;
constexpr uint32_t kDarkStride = 20;
constexpr uint32_t kQuadColour = 0x723F9E66;
constexpr int kBumpSize = 256;
constexpr float kLoginViewDistance = 10000.0f;

// The projection the game's world is drawn with (its field of view, near distance and far
// distance): whatever the world draws after the water, and the name tags projected over it, must
// meet the depths of what it drew before.
void SetGameProjection(CRenderDevice& rd) {
    rd.SetProjection(g_Settings.m_fFieldOfView, g_Settings.m_fNearPlane,
                     g_Settings.m_ViewDistance[kViewKindFar]);
}

const SWaterCallbacks& Callbacks() {
    return GetSceneEngineHooks().water;
}

void PutF(uint8_t*& out, float value) {
    std::memcpy(out, &value, 4);
    out += 4;
}

void PutU(uint8_t*& out, uint32_t value) {
    std::memcpy(out, &value, 4);
    out += 4;
}

float CaptureDistance() {
    const SWaterCallbacks& c = Callbacks();
    return c.loginScene && c.loginScene() ? kLoginViewDistance : GetViewDistance(0);
}

}  // namespace

void ResetWaterRenderer() {
    GetSceneEngineHooks().water = SWaterCallbacks{};
    g_fWaterBumpTime = 0.0f;
}

// Serves the constructor, Release and, through it, a failed Create, so a device reference not
// reset here would outlive Release. g_fWaterBumpTime is left alone, and the ripples go on from
// where they were.
void CWaterRenderer::Init() {
    m_bReady = false;
    m_bCapturing = false;
    m_nPassKind = 0;
    m_nWidth = m_nHeight = 0;
    m_pSavedTarget.Reset();
    m_pSavedDepth.Reset();
    m_pDepth.Reset();
    m_pReflection.Reset();
    m_pReflectionSurface.Reset();
    m_pBump.Reset();
    m_pQuad.Reset();
    m_pDarkQuad.Reset();
}

void CWaterRenderer::Release() {
    Init();
}

// Render relies on m_bReady instead of testing each object, so it is set only when all of them
// exist. On failure the objects made so far are released first.
bool CWaterRenderer::Create() {
    gfx::IDevice* device = SRenderContext::Get()->device;
    if (device != nullptr && CreateObjects(*device)) {
        m_bReady = true;
        return true;
    }
    Release();
    if (Callbacks().switchWaterOff) {
        Callbacks().switchWaterOff();
    }
    return false;
}

bool CWaterRenderer::CreateObjects(gfx::IDevice& device) {
    const int32_t quality = Callbacks().waterQuality ? Callbacks().waterQuality() : 0;
    // Quality 2 takes the full screen size, any other value or an unset hook half of it each way:
    // 1280 x 720 gives 640 x 360.
    m_nWidth = quality == 2 ? g_nScreenWidth : g_nScreenWidth / 2;
    m_nHeight = quality == 2 ? g_nScreenHeight : g_nScreenHeight / 2;
    const gfx::DeviceCaps& caps = device.GetCaps();
    if (caps.vertexShaderVersion < gfx::ShaderVersion{1, 1} || caps.maxTextureBlendStages < 2 ||
        m_nWidth <= 0 || m_nHeight <= 0) {
        return false;
    }
    const auto width = static_cast<uint32_t>(m_nWidth);
    const auto height = static_cast<uint32_t>(m_nHeight);
    const gfx::Ref<gfx::ISurface> backBuffer = device.GetBackBuffer(0, 0);
    const gfx::Format format =
        backBuffer ? backBuffer->GetDesc().format : device.GetPresentParams().backBufferFormat;
    // As in Direct3D 9, Pool::Default objects do not survive a device reset and have to be
    // released and made again around one; the bump map and quads are managed.
    m_pReflection = device.CreateTexture(width, height, 1, gfx::usage::RenderTarget, format,
                                         gfx::Pool::Default);
    m_pDepth = device.CreateDepthStencilSurface(width, height, gfx::Format::D24S8, true);
    if (!m_pReflection || !m_pDepth || !caps.Supports(gfx::TextureOp::BumpEnvMap)) {
        return false;
    }

    m_pBump = device.CreateTexture(kBumpSize, kBumpSize, 1, gfx::usage::None, gfx::Format::V8U8,
                                   gfx::Pool::Managed);
    gfx::LockedRect rect;
    if (!m_pBump || !gfx::Succeeded(m_pBump->LockRect(0, rect, nullptr, gfx::lock::None))) {
        return false;
    }
    // Concentric ripples of unit-64 offsets, computed in single precision.
    for (int i = 0; i < kBumpSize; ++i) {
        uint8_t* row = rect.bits + static_cast<ptrdiff_t>(i) * rect.pitch;
        for (int j = 0; j < kBumpSize; ++j) {
            // The angle depends only on i + j, so the waves run along diagonals. A step of 128
            // adds 128 / 256 * 4 pi = 2 pi, one full wave, so the map holds two waves each way and
            // repeats without a seam.
            const float a = ((static_cast<float>(i) / 256.0f - 0.5f) +
                             (static_cast<float>(j) / 256.0f - 0.5f)) *
                            4.0f * 3.1415927f;
            // Each texel is a pair of signed bytes; going through int8_t keeps the bit pattern of
            // negative values. At i = j = 128 the angle is 0 and the pair is (64, 0).
            row[2 * j] = static_cast<uint8_t>(static_cast<int8_t>(std::cos(a) * 64.0f));
            row[2 * j + 1] = static_cast<uint8_t>(static_cast<int8_t>(std::sin(a) * 64.0f));
        }
    }
    m_pBump->UnlockRect(0);

    m_pQuad = device.CreateVertexBuffer(4 * kQuadStride, gfx::usage::WriteOnly, kQuadFvf,
                                        gfx::Pool::Managed);
    m_pDarkQuad = device.CreateVertexBuffer(4 * kDarkStride, gfx::usage::WriteOnly, kDarkFvf,
                                            gfx::Pool::Managed);
    void* data = nullptr;
    if (!m_pQuad || !m_pDarkQuad || !gfx::Succeeded(m_pQuad->Lock(0, 0, &data, gfx::lock::None))) {
        return false;
    }
    const float corners[4][2] = {{-2048, -2048}, {-2048, 2048}, {2048, -2048}, {2048, 2048}};
    uint8_t* out = static_cast<uint8_t*>(data);
    for (const auto& c : corners) {
        PutF(out, c[0]);
        PutF(out, 0);
        PutF(out, c[1]);
        PutU(out, kQuadColour);
        // Both texture pairs start at zero. Update fills the first one; the second stays zero
        // because stage 1 takes its coordinates from the camera-space position.
        for (int k = 0; k < 4; ++k) {
            PutF(out, 0);
        }
    }
    m_pQuad->Unlock();
    if (!gfx::Succeeded(m_pDarkQuad->Lock(0, 0, &data, gfx::lock::None))) {
        return false;
    }
    const float w = static_cast<float>(g_nScreenWidth), h = static_cast<float>(g_nScreenHeight);
    // The half-pixel shift lines pretransformed vertices up with Direct3D 9 pixel centres. The
    // size is the screen's, so on a half-size target the quad reaches past the edges and still
    // covers all of it.
    const float dark[4][2] = {
        {-0.5f, h - 0.5f}, {-0.5f, -0.5f}, {w - 0.5f, h - 0.5f}, {w - 0.5f, -0.5f}};
    out = static_cast<uint8_t*>(data);
    for (const auto& c : dark) {
        PutF(out, c[0]);
        PutF(out, c[1]);
        PutF(out, 0.0f);
        PutF(out, 1.0f);
        PutU(out, 0xFF000000);
    }
    m_pDarkQuad->Unlock();
    // Both normals point up: (1, 0, 0) x (0, 0, -1) = (0, 1, 0). A clip plane keeps the side its
    // normal points to, so this one keeps y >= 0 and the lower one y >= -0.25. Swapping two points
    // would keep the underwater side.
    m_SurfacePlane = plat::math::PlaneFromPoints({0, 0, 0}, {1, 0, 0}, {0, 0, -1});
    m_LowerPlane = plat::math::PlaneFromPoints({0, -0.25f, 0}, {1, -0.25f, 0}, {0, -0.25f, -1});
    return true;
}

// Each call adds a frame's time to the scroll, even if the quad cannot be locked. Render does not
// set the bump matrix again after the capture, so the callbacks must leave these stage 0 values as
// they are.
void CWaterRenderer::Update() {
    gfx::IDevice* device = SRenderContext::Get()->device;
    if (device == nullptr) {
        return;
    }
    g_fWaterBumpTime += g_fFrameElapsedTime * 0.7f;
    // A stored 64 reads as about 0.5, so the largest shift of the reflection is about 0.5 * 0.002
    // = 0.001 of the texture, roughly one texel at a width of 1024.
    device->SetTextureStageStateF(0, gfx::StageState::BumpEnvMat00, 0.002f);
    device->SetTextureStageStateF(0, gfx::StageState::BumpEnvMat01, 0.0f);
    device->SetTextureStageStateF(0, gfx::StageState::BumpEnvMat10, 0.0f);
    device->SetTextureStageStateF(0, gfx::StageState::BumpEnvMat11, 0.002f);
    void* data = nullptr;
    if (!m_pQuad || !gfx::Succeeded(m_pQuad->Lock(0, 0, &data, gfx::lock::None))) {
        return;
    }
    // With the factor 0.7 above, v moves by 0.7 * 0.5 = 0.35 repeats per second. In u, 400 repeats
    // span 4096 units, so one bump map is 10.24 units wide.
    const float t = g_fWaterBumpTime * 0.5f;
    const float uv[4][2] = {{0.5f, t + 400.0f}, {0.5f, t}, {400.5f, t}, {400.5f, t + 400.0f}};
    auto* bytes = static_cast<uint8_t*>(data);
    for (int i = 0; i < 4; ++i) {
        std::memcpy(bytes + i * kQuadStride + 16, uv[i], 8);
    }
    m_pQuad->Unlock();
}

// After true, EndCapture must follow; after false, the old targets are already back. A null saved
// depth surface is accepted and later put back as null.
bool CWaterRenderer::BeginCapture(gfx::IDevice& device) {
    m_pSavedTarget = device.GetRenderTarget(0);
    m_pSavedDepth = device.GetDepthStencilSurface();
    m_pReflectionSurface = m_pReflection ? m_pReflection->GetSurfaceLevel(0) : nullptr;
    if (!m_pSavedTarget || !m_pReflectionSurface ||
        !gfx::Succeeded(device.SetRenderTarget(0, m_pReflectionSurface.Get()))) {
        // The target has not changed on this path, so dropping the references is enough; a failure
        // further down has to rebind through EndCapture.
        m_pSavedTarget.Reset();
        m_pSavedDepth.Reset();
        m_pReflectionSurface.Reset();
        return false;
    }
    if (!gfx::Succeeded(device.SetDepthStencilSurface(m_pDepth.Get())) ||
        !gfx::Succeeded(device.Clear({},
                                     gfx::clear::Target | gfx::clear::ZBuffer | gfx::clear::Stencil,
                                     0xFFFFFFFF, 1.0f, 0))) {
        EndCapture(device);
        return false;
    }
    return true;
}

// The references are dropped once the targets are bound again, because in Direct3D 9 a back buffer
// reference kept between frames would make a device reset fail.
void CWaterRenderer::EndCapture(gfx::IDevice& device) {
    device.SetRenderTarget(0, m_pSavedTarget.Get());
    device.SetDepthStencilSurface(m_pSavedDepth.Get());
    m_pSavedTarget.Reset();
    m_pSavedDepth.Reset();
    m_pReflectionSurface.Reset();
}

// Fills m_pReflection and m_matReflectedView; if BeginCapture fails, the camera is untouched.
// m_nPassKind stays 1 on return and the device's View transform is not set back here. Render sees
// to both, so another caller has to do so itself.
bool CWaterRenderer::CaptureReflection() {
    gfx::IDevice* device = SRenderContext::Get()->device;
    if (device == nullptr) {
        return false;
    }
    m_bCapturing = true;
    m_nPassKind = 1;
    if (!BeginCapture(*device)) {
        m_bCapturing = false;
        return false;
    }
    const SWaterCallbacks& callbacks = Callbacks();

    // The camera mirrored at y = 0.
    const Vec3 eye{g_Camera.m_vEye.x, -g_Camera.m_vEye.y, g_Camera.m_vEye.z};
    const Vec3 d = g_Camera.m_vLookAt - g_Camera.m_vEye;
    // Eye (10, 5, 0) looking at (10, 2, 4) gives d = (0, -3, 4). The mirrored eye is (10, -5, 0),
    // the unit direction (0, 0.6, 0.8) and lookAt (10, -4.4, 0.8).
    const Vec3 lookAt = eye + plat::math::Normalize(Vec3{d.x, -d.y, d.z});
    m_matReflectedView = plat::math::MatrixLookAtLH(eye, lookAt, g_Camera.m_vUp);
    device->SetTransform(gfx::TransformType::View, m_matReflectedView);

    // The fields below are overwritten in the global itself, so the whole camera is kept.
    // Direction, side, view matrix and frustum must change together with the eye, or culling and
    // drawing would follow different cameras.
    const SCamera savedCamera = g_Camera;
    g_Camera.m_vEye = eye;
    g_Camera.m_vLookAt = lookAt;
    g_Camera.m_vViewDir = lookAt - eye;
    g_Camera.m_vViewDirUnit = plat::math::Normalize(g_Camera.m_vViewDir);
    g_Camera.m_vSide =
        plat::math::Normalize(plat::math::Cross(g_Camera.m_vViewDirUnit, g_Camera.m_vUp));
    g_Camera.m_matView = m_matReflectedView;
    g_Camera.UpdateFrustum(CaptureDistance());
    SetTerrainCamera(&g_Camera);
    CRenderDevice& rd = CRenderDevice::Get();
    const Vec3 savedEye = rd.m_vEyePt;
    const Vec3 savedLookAt = rd.m_vLookAtPt;
    const Matrix savedView = rd.m_matView;
    rd.m_vEyePt = eye;
    rd.m_vLookAtPt = lookAt;
    rd.m_matView = m_matReflectedView;

    device->SetClipPlane(0, m_SurfacePlane);
    device->SetRenderState(gfx::RenderState::ClipPlaneEnable, 1u);
    device->SetRenderState(gfx::RenderState::FogEnable, false);
    if (callbacks.renderSky) {
        callbacks.renderSky();
    }
    device->SetRenderState(gfx::RenderState::FogEnable, true);
    if (callbacks.renderWorld) {
        callbacks.renderWorld();
    }
    // Must come before EndCapture, as it draws into whatever target is bound.
    Darken(*device);

    g_Camera = savedCamera;
    g_Camera.UpdateFrustum(CaptureDistance());
    rd.m_vEyePt = savedEye;
    rd.m_vLookAtPt = savedLookAt;
    SetGameProjection(rd);
    rd.m_matView = savedView;
    device->SetRenderState(gfx::RenderState::ClipPlaneEnable, 0u);

    EndCapture(*device);
    m_bCapturing = false;
    return true;
}

// Blends a black quad over the bound target by a constant factor. It leaves alpha blending on with
// SrcAlpha and InvSrcAlpha, and Render depends on that, since it does not set them itself before
// drawing the water.
void CWaterRenderer::Darken(gfx::IDevice& device) {
    using gfx::RenderState;
    const SWaterCallbacks& callbacks = Callbacks();
    const float light = callbacks.skyLight ? callbacks.skyLight() : 1.0f;
    // Light 1 gives 0 and no change; 0.5 gives 0.5 * 0.7 * 255 = 89.25, cut to 89, about 35%
    // darker; 0 gives 178, about 70% darker. skyLight must stay within 0..1, because a value
    // outside can wrap in the byte.
    const auto b = static_cast<uint8_t>(static_cast<int>((1.0f - light) * 0.7f * 255.0f));
    device.SetRenderState(RenderState::ClipPlaneEnable, 0u);
    device.SetVertexShader(nullptr);
    device.SetPixelShader(nullptr);
    device.SetRenderState(RenderState::ZEnable, false);
    device.SetRenderState(RenderState::ZWriteEnable, false);
    device.SetRenderState(RenderState::Lighting, false);
    device.SetRenderState(RenderState::AlphaTestEnable, false);
    device.SetRenderState(RenderState::FogEnable, false);
    device.SetRenderState(RenderState::AlphaBlendEnable, true);
    device.SetRenderState(RenderState::SrcBlend, gfx::Blend::BlendFactor);
    device.SetRenderState(RenderState::DestBlend, gfx::Blend::InvBlendFactor);
    device.SetRenderState(RenderState::BlendFactor,
                          (uint32_t{b} << 24) | (uint32_t{b} << 16) | (uint32_t{b} << 8) | b);
    device.SetSamplerState(0, gfx::SamplerState::MinFilter, gfx::Filter::Linear);
    device.SetSamplerState(0, gfx::SamplerState::MagFilter, gfx::Filter::Linear);
    device.SetSamplerState(0, gfx::SamplerState::MipFilter, gfx::Filter::Linear);
    device.SetTextureStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::SelectArg1);
    device.SetTextureStageState(0, gfx::StageState::ColorArg1, gfx::tex_arg::Diffuse);
    device.SetTextureStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::SelectArg1);
    device.SetTextureStageState(0, gfx::StageState::AlphaArg1, gfx::tex_arg::Diffuse);
    device.SetTexture(0, nullptr);
    device.SetFVF(kDarkFvf);
    device.SetStreamSource(0, m_pDarkQuad.Get(), 0, kDarkStride);
    device.DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2);
    device.SetRenderState(RenderState::ZEnable, true);
    device.SetRenderState(RenderState::ZWriteEnable, true);
    device.SetRenderState(RenderState::SrcBlend, gfx::Blend::SrcAlpha);
    device.SetRenderState(RenderState::DestBlend, gfx::Blend::InvSrcAlpha);
}

void CWaterRenderer::Render() {
    gfx::IDevice* device = SRenderContext::Get()->device;
    if (!m_bReady || m_bCapturing || device == nullptr) {
        return;
    }
    Update();
    CRenderDevice& rd = CRenderDevice::Get();
    rd.SetRenderStates3D();
    // The callbacks may overwrite these matrices, and CaptureReflection itself puts back only the
    // view, so all three are kept here.
    m_matSavedView = rd.m_matView;
    m_matSavedProjection = rd.m_matProjection;
    m_matSavedWorld = rd.m_matWorld;
    const bool captured = CaptureReflection();
    SetTerrainCamera(&g_Camera);
    rd.m_matView = m_matSavedView;
    rd.m_matProjection = m_matSavedProjection;
    rd.m_matWorld = m_matSavedWorld;
    m_nPassKind = 0;
    if (!captured) {
        return;
    }

    using gfx::SamplerState;
    using gfx::StageState;
    device->SetTransform(gfx::TransformType::World, plat::math::MatrixIdentity());
    const Matrix view =
        plat::math::MatrixLookAtLH(g_Camera.m_vEye, g_Camera.m_vLookAt, g_Camera.m_vUp);
    device->SetTransform(gfx::TransformType::View, view);
    SetGameProjection(rd);

    // Camera space back to the world, into the mirrored camera's clip space, then to texture
    // coordinates of the reflection.
    const Matrix inverseView =
        plat::math::MatrixInverse(view).value_or(plat::math::MatrixIdentity());
    // Row vectors are used, so the leftmost matrix applies first. m_matProjection has to be the
    // projection the reflection was drawn with, or the picture would slide against the scene.
    Matrix projective = plat::math::MatrixMultiply(inverseView, m_matReflectedView);
    projective = plat::math::MatrixMultiply(projective, rd.m_matProjection);
    // Turns clip space -1..1 into 0..1, with y flipped because texture rows run downwards: x / w =
    // -1 gives u = 0 and y / w = 1 gives v = 0.
    projective =
        plat::math::MatrixMultiply(projective, plat::math::MatrixScaling(0.5f, -0.5f, 1.0f));
    projective =
        plat::math::MatrixMultiply(projective, plat::math::MatrixTranslation(0.5f, 0.5f, 0.0f));
    device->SetTransform(gfx::TextureTransform(1), projective);
    // Stage 1 is fed the vertex position in camera space, which is why the matrix above begins
    // with the inverse view.
    device->SetTextureStageState(1, StageState::TexCoordIndex,
                                 gfx::tex_coord::CameraSpacePosition | 1u);
    device->SetTextureStageState(
        1, StageState::TextureTransformFlags,
        gfx::texture_transform::Count4 | gfx::texture_transform::Projected);

    device->SetSamplerState(0, SamplerState::AddressU, gfx::Address::Wrap);
    device->SetSamplerState(0, SamplerState::AddressV, gfx::Address::Wrap);
    device->SetSamplerState(0, SamplerState::MagFilter, gfx::Filter::Point);
    device->SetSamplerState(0, SamplerState::MinFilter, gfx::Filter::Point);
    device->SetSamplerState(0, SamplerState::MipFilter, gfx::Filter::Point);
    // Clamping keeps a rippled lookup at the edge from picking up the opposite side of the
    // picture.
    device->SetSamplerState(1, SamplerState::AddressU, gfx::Address::Clamp);
    device->SetSamplerState(1, SamplerState::AddressV, gfx::Address::Clamp);
    device->SetSamplerState(1, SamplerState::MagFilter, gfx::Filter::Linear);
    device->SetSamplerState(1, SamplerState::MinFilter, gfx::Filter::Linear);
    device->SetSamplerState(1, SamplerState::MipFilter, gfx::Filter::Linear);
    device->SetRenderState(gfx::RenderState::Lighting, false);
    device->SetRenderState(gfx::RenderState::ColorVertex, true);

    // Stage 0 adds no colour of its own: it shifts the coordinates of the next stage by the bump
    // texel times BumpEnvMat, so the reflection has to sit in stage 1.
    device->SetTextureStageState(0, StageState::ColorOp, gfx::TextureOp::BumpEnvMap);
    device->SetTextureStageState(0, StageState::ColorArg1, gfx::tex_arg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, gfx::tex_arg::Current);
    device->SetTextureStageState(0, StageState::AlphaOp, gfx::TextureOp::Disable);
    device->SetTextureStageState(0, StageState::TexCoordIndex, 0u);
    // Only the alpha matters here: 0xF0 / 255 is about 0.94, so the colour is 94% reflection and
    // 6% vertex colour.
    device->SetRenderState(gfx::RenderState::TextureFactor, 0xF0000000u);
    device->SetTextureStageState(1, StageState::ColorOp, gfx::TextureOp::BlendFactorAlpha);
    device->SetTextureStageState(1, StageState::ColorArg1, gfx::tex_arg::Texture);
    device->SetTextureStageState(1, StageState::ColorArg2, gfx::tex_arg::Diffuse);
    device->SetTextureStageState(1, StageState::AlphaOp, gfx::TextureOp::SelectArg1);
    device->SetTextureStageState(1, StageState::AlphaArg1, gfx::tex_arg::Diffuse);

    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetTexture(0, m_pBump.Get());
    device->SetTexture(1, m_pReflection.Get());
    device->SetFVF(kQuadFvf);
    device->SetStreamSource(0, m_pQuad.Get(), 0, kQuadStride);
    device->DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2);

    device->SetRenderState(gfx::RenderState::Lighting, true);
    // Later drawing with two textures would otherwise still be sampled through the water's matrix.
    device->SetTextureStageState(1, StageState::TexCoordIndex, 1u);
    device->SetTextureStageState(1, StageState::TextureTransformFlags, 0u);
    device->SetRenderState(gfx::RenderState::SrcBlend, gfx::Blend::SrcAlpha);
    device->SetRenderState(gfx::RenderState::DestBlend, gfx::Blend::InvSrcAlpha);
    device->SetSamplerState(0, SamplerState::AddressU, gfx::Address::Wrap);
    device->SetSamplerState(0, SamplerState::AddressV, gfx::Address::Wrap);
    device->SetSamplerState(0, SamplerState::AddressW, gfx::Address::Wrap);
    device->SetSamplerState(0, SamplerState::MagFilter, gfx::Filter::Linear);
    device->SetSamplerState(0, SamplerState::MinFilter, gfx::Filter::Linear);
    device->SetSamplerState(0, SamplerState::MipFilter, gfx::Filter::Linear);
}

// Does nothing outside a capture, so callers need no test of their own. Only the plane changes
// here; CaptureReflection turns clipping on and off.
void CWaterRenderer::ApplyClipPlane(const plat::math::Plane& plane) {
    gfx::IDevice* device = SRenderContext::Get()->device;
    if (m_bReady && m_bCapturing && device != nullptr) {
        device->SetClipPlane(0, plane);
    }
}

void CWaterRenderer::SetClipPlane() {
    ApplyClipPlane(m_SurfacePlane);
}

void CWaterRenderer::SetCharacterClipPlane() {
    ApplyClipPlane(m_SurfacePlane);
}

// A vertex at y = -0.1 is cut by the surface plane but kept by this one, as -0.1 + 0.25 = 0.15 is
// not negative.
void CWaterRenderer::SetObjectClipPlane() {
    ApplyClipPlane(m_LowerPlane);
}
