/*
 * Renders a character's head into a small off-screen texture. CreateTargets has to succeed before
 * Begin can open a scene; Begin then sets the camera and the states, the caller draws, and End
 * closes the scene and marks the portrait ready. m_bInScene carries the outcome of Begin to End
 * and ReleaseTargets, so EndScene is called only for a scene that did begin.
 */
#include "model/face_render.h"

#include "app/render/render_device.h"
#include "platform/math/matrix.h"

using namespace plat::gfx;
using plat::math::Matrix;
using plat::math::Vec3;

CFaceRender g_FaceRender;

namespace {

constexpr float g = 0.01f;
constexpr FaceCamera kDefaultCamera{{0.1f, 1.45f, -0.3f}, {g, 1.5f, 0.0f}};

}  // namespace

// The eye lies at negative z and looks towards z = 0, at a point 0.05 above its own height in
// every case but one, the last male camera of race 3, where it is 0.1. Race 0 with job 5 and sex 0
// gives eye (-0.3, 1.5, -0.3) and target (0.01, 1.55, 0). Any sex other than 0 counts as female,
// and an unlisted race gets kDefaultCamera.
FaceCamera GetFaceCamera(uint8_t race, uint8_t job, uint8_t sex) {
    const bool female = sex != 0;
    switch (race) {
        case 0:  // human
            if (job == 5) {
                return female ? FaceCamera{{0.1f, 1.45f, -0.3f}, {0.05f, 1.5f, 0.0f}}
                              : FaceCamera{{-0.3f, 1.5f, -0.3f}, {g, 1.55f, 0.0f}};
            }
            return female ? FaceCamera{{-0.2f, 1.45f, -0.35f}, {0.11f, 1.5f, 0.0f}}
                          : FaceCamera{{-0.3f, 1.55f, -0.35f}, {g, 1.6f, 0.0f}};
        case 1:  // elf
            return female ? FaceCamera{{0.1f, 1.45f, -0.3f}, {g, 1.5f, 0.0f}}
                          : FaceCamera{{0.1f, 1.55f, -0.35f}, {g, 1.6f, 0.0f}};
        case 2:  // vile
            return female ? FaceCamera{{0.1f, 1.45f, -0.3f}, {g, 1.5f, 0.0f}}
                          : FaceCamera{{0.1f, 1.5f, -0.4f}, {g, 1.55f, 0.0f}};
        case 3:  // deatheater
            if (job == 3) {
                return female ? FaceCamera{{0.1f, 1.68f, -0.4f}, {g, 1.73f, 0.0f}}
                              : FaceCamera{{0.1f, 1.75f, -0.4f}, {-0.09f, 1.8f, 0.0f}};
            }
            return female ? FaceCamera{{0.2f, 1.68f, -0.3f}, {0.1f, 1.73f, 0.0f}}
                          : FaceCamera{{-0.04f, 1.8f, -0.48f}, {-0.04f, 1.9f, 0.0f}};
        default:
            return kDefaultCamera;
    }
}

CFaceRender::~CFaceRender() {
    ReleaseTargets();
}

bool CFaceRender::CreateTargets() {
    // Starting from nothing lets this be called again at any time; it also ends a scene still open
    // and sets ready back to 0, as a new texture holds no portrait yet.
    ReleaseTargets();
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return false;
    }
    // A render target with a full mip chain in the usual colour format.
    m_pTexture = device->CreateTexture(kFacePortraitSize, kFacePortraitSize, 0, usage::RenderTarget,
                                       Format::A8R8G8B8, Pool::Default);
    if (!m_pTexture) {
        return false;
    }
    m_pSurface = m_pTexture->GetSurfaceLevel(0);
    if (!m_pSurface) {
        ReleaseTargets();
        return false;
    }
    // The format is read back from the surface, so the render-to-surface object matches the target
    // that was really made.
    const Format format = m_pSurface->GetDesc().format;
    // The first depth format the device accepts wins; the second is tried only when the first
    // yields no object.
    for (Format depth : {Format::D24S8, Format::D16}) {
        m_pRenderToSurface =
            RenderToSurface::Create(*device, kFacePortraitSize, kFacePortraitSize, format, depth);
        if (m_pRenderToSurface) {
            return true;
        }
    }
    ReleaseTargets();
    return false;
}

void CFaceRender::ReleaseTargets() {
    // A scene still open is ended while the object that began it exists; after the reset below
    // nothing could end it.
    if (m_bInScene && m_pRenderToSurface) {
        m_pRenderToSurface->EndScene();
    }
    m_bInScene = false;
    m_pRenderToSurface.reset();
    m_pSurface.Reset();
    m_pTexture.Reset();
    m_bReady = 0;
}

void CFaceRender::Begin(uint8_t race, uint8_t job, uint8_t sex) {
    CRenderDevice& rd = CRenderDevice::Get();
    IDevice* device = rd.GetDevice();
    const FaceCamera camera = GetFaceCamera(race, job, sex);
    // 0.7853982 is pi / 4, a 45 degree field of view, and the aspect of 1 fits the square target.
    // The matrices are stored before the device check, so they are up to date even without a
    // device.
    rd.m_matProjection = plat::math::MatrixPerspectiveFovLH(0.7853982f, 1.0f, 0.1f, 400.0f);
    rd.m_matView = plat::math::MatrixLookAtLH(camera.eye, camera.lookAt, Vec3{0.0f, 1.0f, 0.0f});
    rd.m_matWorld = plat::math::MatrixIdentity();
    if (device == nullptr) {
        return;
    }
    device->SetTransform(TransformType::Projection, rd.m_matProjection);
    device->SetTransform(TransformType::View, rd.m_matView);
    device->SetTransform(TransformType::World, rd.m_matWorld);
    // Without targets the tests stop before BeginScene and the flag becomes false, which makes End
    // skip EndScene.
    m_bInScene = m_pRenderToSurface && m_pSurface &&
                 m_pRenderToSurface->BeginScene(m_pSurface.Get(), nullptr) == Result::Ok;
    if (m_bInScene) {
        device->SetRenderState(RenderState::Lighting, false);
        // The clear has to follow BeginScene: before it the device still points at the previous
        // target, which would be wiped instead of the portrait.
        device->Clear({}, clear::Target | clear::ZBuffer, 0xFF000000, 1.0f, 0);
        device->SetFVF(fvf::Xyz | fvf::Normal | fvf::Tex1);
        device->SetRenderState(RenderState::CullMode, Cull::CCW);
        device->SetRenderState(RenderState::ZEnable, true);
        device->SetRenderState(RenderState::ZWriteEnable, true);
        device->SetRenderState(RenderState::AlphaBlendEnable, true);
        device->SetRenderState(RenderState::AlphaTestEnable, false);
        // Alpha test is off here, so the reference and the comparison matter only to a draw that
        // turns it on.
        device->SetRenderState(RenderState::AlphaRef, 80u);
        device->SetRenderState(RenderState::AlphaFunc, Compare::GreaterEqual);
        const float c0[4] = {1.0f, 0.0f, 0.0f, 765.01f};
        const float c9[4] = {1.0f, 1.0f, 1.0f, 20.0f};
        const float c7[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        device->SetVertexShaderConstantF(0, c0);
        device->SetVertexShaderConstantF(9, c9);
        device->SetVertexShaderConstantF(7, c7);
    }
    device->SetSamplerState(0, SamplerState::MagFilter, Filter::Linear);
    device->SetSamplerState(0, SamplerState::MinFilter, Filter::Linear);
    // While the portrait is drawn, stage 0 samples the top mip level only; End sets the mip filter
    // to linear for what is drawn next.
    device->SetSamplerState(0, SamplerState::MipFilter, Filter::None);
}

void CFaceRender::End() {
    if (IDevice* device = CRenderDevice::Get().GetDevice()) {
        device->SetSamplerState(0, SamplerState::MagFilter, Filter::Linear);
        device->SetSamplerState(0, SamplerState::MinFilter, Filter::Linear);
        device->SetSamplerState(0, SamplerState::MipFilter, Filter::Linear);
    }
    if (m_bInScene && m_pRenderToSurface) {
        m_pRenderToSurface->EndScene();
    }
    m_bInScene = false;
    m_bReady = 1;
}
