/*
 * Draws a caster's silhouette, seen from a light above a shared target point, into a texture, then
 * sets up the device so that geometry drawn next samples that texture as if the light projected
 * it. The light matrices are globals that the receiver setup reads back, so a receiver must follow
 * its own pass before another light overwrites them. The usual order is SetLightView, begin, draw
 * the caster, EndShadowPass, apply, draw the receiver. A pass swaps the device's scene for the
 * target's until EndShadowPass. The projected light reuses the projection steps with a ready
 * texture; the round shadow is a textured quad.
 */
#include "effect/shadow.h"

#include "app/render/asset_texture.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "platform/math/matrix.h"
#include "scene/render/camera.h"
#include "scene/terrain/roam_scene_chunk.h"

using namespace plat::gfx;
using plat::math::Matrix;
using plat::math::Vec3;

// Shared by passes and receivers: CProjectionLight::Apply overwrites the light view and projection
// but not the shadow world, so a shadow applied after it would be projected with the light's
// matrices.
plat::math::Matrix g_matShadowWorld = plat::math::MatrixIdentity();
plat::math::Matrix g_matLightView = plat::math::MatrixIdentity();
plat::math::Matrix g_matLightProjection = plat::math::MatrixIdentity();

CProjectionShadow g_ProjectionShadow;
CRoundShadow g_RoundShadow;
CProjectionLight g_ProjectionLight;

namespace {

// Indexed by race * 4 + sex * 2 + bodyKind, so the order is fixed: four files a race, with the
// first two races in slots 0..7 and the last two in 8..15, the split that LoadMeshes uses.
constexpr const char* kShadowMeshFiles[kShadowMeshSlots] = {
    "data/character/human/3dc/humf_shadow.3DC",
    "data/character/human/3dc/humm_shadow.3DC",
    "data/character/human/3dc/huwf_shadow.3DC",
    "data/character/human/3dc/huwm_shadow.3DC",
    "data/character/elf/3dc/elmr_shadow.3DC",
    "data/character/elf/3dc/elmm_shadow.3DC",
    "data/character/elf/3dc/elwr_shadow.3DC",
    "data/character/elf/3dc/elwm_shadow.3DC",
    "data/character/vile/3dc/vimr_shadow.3DC",
    "data/character/vile/3dc/vimm_shadow.3DC",
    "data/character/vile/3dc/viwr_shadow.3DC",
    "data/character/vile/3dc/viwm_shadow.3DC",
    "data/character/deatheater/3dc/demf_shadow.3DC",
    "data/character/deatheater/3dc/demr_shadow.3DC",
    "data/character/deatheater/3dc/dewf_shadow.3DC",
    "data/character/deatheater/3dc/dewr_shadow.3DC",
};

// Vertices drawn in a pass must have this layout: position, normal and one set of texture
// coordinates.
constexpr uint32_t kCasterFvf = fvf::Xyz | fvf::Normal | fvf::Tex1;
constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};

uint32_t Op(TextureOp op) {
    return static_cast<uint32_t>(op);
}

Vec3 ShadowTarget() {
    return CRenderDevice::Get().m_vShadowTarget;
}

// Light view from an offset above the target point, looking at it.
Matrix LightViewFrom(const Vec3& offset) {
    // The offset must not be parallel to kUp, or the look-at has no defined sideways axis.
    const Vec3 target = ShadowTarget();
    return plat::math::MatrixLookAtLH(
        Vec3{target.x + offset.x, target.y + offset.y, target.z + offset.z}, target, kUp);
}

// Texture coordinates of a receiver: camera space back to world, into the light's clip space,
// then to 0..1 with v downward.
Matrix ProjectionTextureMatrix(const Matrix& cameraView, const Matrix& lightView,
                               const Matrix& lightProjection) {
    // Stage 0 takes camera-space positions as its coordinates, so the camera view has to be undone
    // first. A view that cannot be inverted counts as identity, which treats camera space as world
    // space.
    const Matrix inverse =
        plat::math::MatrixInverse(cameraView).value_or(plat::math::MatrixIdentity());
    Matrix m = plat::math::MatrixMultiply(inverse, lightView);
    m = plat::math::MatrixMultiply(m, lightProjection);
    // After the divide by w, clip x -1..1 becomes u 0..1 and clip y 1..-1 becomes v 0..1: x = -1
    // gives -0.5 + 0.5 = 0, and y = 1 gives -0.5 + 0.5 = 0, the top row.
    m = plat::math::MatrixMultiply(m, plat::math::MatrixScaling(0.5f, -0.5f, 1.0f));
    return plat::math::MatrixMultiply(m, plat::math::MatrixTranslation(0.5f, 0.5f, 0.0f));
}

// The camera's view and projection on the device again; the view is returned.
Matrix SetCameraOnDevice(IDevice& device) {
    // A shadow pass leaves the light's view and projection on the device. The caller builds its
    // texture matrix from the returned view, so that the inverse matches what the device uses to
    // generate coordinates.
    const Matrix view =
        plat::math::MatrixLookAtLH(g_Camera.m_vEye, g_Camera.m_vLookAt, g_Camera.m_vUp);
    device.SetTransform(TransformType::View, view);
    device.SetTransform(TransformType::Projection,
                        plat::math::MatrixPerspectiveFovLH(g_Camera.m_fFov, g_Camera.m_fAspect,
                                                           g_Camera.m_fNear, g_Camera.m_fFar));
    return view;
}

void SetProjectedStage(IDevice& device, const Matrix& textureMatrix, ITexture* texture) {
    // The coordinates come from the vertex position, not from the mesh's own texture coordinates,
    // so a receiver needs no special vertex data.
    device.SetTextureStageState(0, StageState::TexCoordIndex, tex_coord::CameraSpacePosition);
    // All four components are kept and divided by the last one, which gives the perspective of the
    // light for each pixel.
    device.SetTextureStageState(0, StageState::TextureTransformFlags,
                                texture_transform::Count4 | texture_transform::Projected);
    device.SetTransform(TextureTransform(0), textureMatrix);
    device.SetTexture(0, texture);
    // A receiver reaches beyond the projected square; clamping repeats the edge texels there,
    // where wrapping would tile the image over the ground.
    for (SamplerState s :
         {SamplerState::AddressU, SamplerState::AddressV, SamplerState::AddressW}) {
        device.SetSamplerState(0, s, static_cast<uint32_t>(Address::Clamp));
    }
}

}  // namespace

const char* ShadowMeshPath(int32_t slot) {
    return slot >= 0 && slot < kShadowMeshSlots ? kShadowMeshFiles[slot] : nullptr;
}

Matrix ShadowLightProjection(float extentX, float extentY) {
    // Only the depth terms of this matrix survive, from the camera's near and far planes; the
    // field of view affects just the two scales replaced below.
    Matrix m = plat::math::MatrixPerspectiveFovLH(g_Settings.m_fFieldOfView, 1.0f, g_Camera.m_fNear,
                                                  g_Camera.m_fFar);
    // An extent is a ratio of sideways offset to depth and must not be zero. With 0.05 the scale
    // is 19.6, so a point at x / z = 0.05 lands at 0.98 in clip space. On a 128-texel target that
    // leaves about 1.3 texels clear at each edge, which keeps clamped sampling from smearing the
    // caster outwards.
    m.m[0][0] = 0.98f / extentX;
    m.m[1][1] = 0.98f / extentY;
    return m;
}

// ---- CProjectionShadow ----

CProjectionShadow::~CProjectionShadow() {
    ReleaseTarget();
    ReleaseMeshes();
}

int32_t CProjectionShadow::CreateTarget() {
    // Makes repeated calls possible: the old target goes first, even if the new one then fails.
    ReleaseTarget();
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return 0;
    }
    m_pTexture = device->CreateTexture(kShadowTargetSize, kShadowTargetSize, 0, usage::RenderTarget,
                                       Format::A8R8G8B8, Pool::Default);
    if (m_pTexture) {
        m_pSurface = m_pTexture->GetSurfaceLevel(0);
    }
    if (m_pSurface) {
        m_pRenderToSurface = RenderToSurface::Create(*device, kShadowTargetSize, kShadowTargetSize,
                                                     m_pSurface->GetDesc().format, Format::Unknown);
    }
    // Each step runs only if the one before it succeeded, so this single test covers the texture,
    // the surface and the render-to-surface object.
    if (!m_pRenderToSurface) {
        ReleaseTarget();
        return 0;
    }
    return 1;
}

void CProjectionShadow::ReleaseTarget() {
    // An open pass is ended before its objects go away. The device's own scene is not begun again
    // here; that is left to EndShadowPass.
    if (m_bInPass && m_pRenderToSurface) {
        m_pRenderToSurface->EndScene();
    }
    m_bInPass = false;
    m_pRenderToSurface.reset();
    m_pSurface.Reset();
    m_pTexture.Reset();
}

int32_t CProjectionShadow::LoadMeshes(int32_t group) {
    ReleaseMeshes();
    // Group 2 selects both halves. Any group other than 0, 1 or 2 selects neither, so the meshes
    // are just freed and the answer is 1.
    const bool first = group == 0 || group == 2;
    const bool second = group == 1 || group == 2;
    for (int32_t slot = 0; slot < kShadowMeshSlots; ++slot) {
        if ((slot < 8 && !first) || (slot >= 8 && !second)) {
            continue;
        }
        if (!m_ShadowMeshes[slot].LoadCpuLayout(kShadowMeshFiles[slot])) {
            // Slots loaded before the failure stay loaded.
            return 0;
        }
    }
    return 1;
}

int32_t CProjectionShadow::LoadMesh(uint8_t race, uint8_t sex, uint8_t bodyKind) {
    // Only races 0..3, sexes 0..1 and body kinds 0..1 have a slot.
    if (race > 3 || sex > 1 || bodyKind > 1) {
        return 1;
    }
    // Race 2, sex 1, body kind 0 gives 8 + 2 + 0 = slot 10; the highest allowed values give 12 + 2
    // + 1 = 15, the last slot.
    const int32_t slot = race * 4 + sex * 2 + bodyKind;
    // The old mesh is given up before the load, so a failed load does not bring it back.
    m_ShadowMeshes[slot].Free();
    return m_ShadowMeshes[slot].LoadCpuLayout(kShadowMeshFiles[slot]) ? 1 : 0;
}

void CProjectionShadow::ReleaseMeshes() {
    for (C3DCMesh& mesh : m_ShadowMeshes) {
        mesh.Free();
    }
}

// Although const, this writes the globals that BeginPass puts on the device, so it must run before
// BeginShadowPass or BeginCharacterShadowPass. The result takes points given relative to the
// target into light view space; the target itself ends about 53.9 in front of the light, the
// length of (0, 50, 20).
Matrix& CProjectionShadow::SetLightView(Matrix& out) const {
    const Vec3 target = ShadowTarget();
    g_matShadowWorld = plat::math::MatrixTranslation(target.x, target.y, target.z);
    g_matLightView = LightViewFrom(Vec3{0.0f, 50.0f, 20.0f});
    out = plat::math::MatrixMultiply(g_matShadowWorld, g_matLightView);
    return out;
}

bool CProjectionShadow::BeginPass(float extentX, float extentY, bool character) {
    CRenderDevice& rd = CRenderDevice::Get();
    IDevice* device = rd.GetDevice();
    if (device == nullptr || (character && !m_pRenderToSurface)) {
        return false;
    }
    // Scenes do not nest: the device's must end before the target's can begin.
    device->EndScene();
    g_matLightProjection = ShadowLightProjection(extentX, extentY);
    // Remembers whether the target's scene really opened, so that EndShadowPass ends only a scene
    // that was begun.
    m_bInPass = m_pRenderToSurface && m_pSurface &&
                m_pRenderToSurface->BeginScene(m_pSurface.Get(), nullptr) == Result::Ok;
    if (!m_bInPass) {
        return false;
    }
    device->SetRenderState(RenderState::Lighting, false);
    // Alpha 0 marks texels without a caster; the receiver's alpha is a multiple of this value, so
    // they cast nothing.
    device->Clear({}, clear::Target | clear::ZBuffer, 0x00000000, 1.0f, 0);
    // The caster's alpha has to replace the cleared value, not be blended with it.
    device->SetRenderState(RenderState::AlphaBlendEnable, false);
    // Faces turned away from the light also belong to the silhouette.
    device->SetRenderState(RenderState::CullMode, static_cast<uint32_t>(Cull::None));
    DepthTestOffForPass(*device);
    // Opaque black: the colour comes from this factor in both forms, while its full alpha leaves a
    // multiplied texture alpha unchanged.
    device->SetRenderState(RenderState::TextureFactor, 0xFF000000u);
    device->SetTransform(TransformType::World, g_matShadowWorld);
    device->SetTransform(TransformType::View, g_matLightView);
    device->SetTransform(TransformType::Projection, g_matLightProjection);
    device->SetFVF(kCasterFvf);
    if (character) {
        device->SetTexture(0, nullptr);
        device->SetTextureStageState(0, StageState::ColorOp, Op(TextureOp::SelectArg1));
        device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::TFactor);
        device->SetTextureStageState(0, StageState::AlphaOp, Op(TextureOp::SelectArg1));
        device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::TFactor);
    } else {
        // Colour is still the black factor, but alpha is the caster's texture alpha times 0xFF, so
        // cut-out parts of a texture leave holes in the shadow.
        device->SetTextureStageState(0, StageState::ColorOp, Op(TextureOp::SelectArg1));
        device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::TFactor);
        device->SetTextureStageState(0, StageState::AlphaOp, Op(TextureOp::Modulate));
        device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
        device->SetTextureStageState(0, StageState::AlphaArg2, tex_arg::TFactor);
        device->SetTexture(0, nullptr);
    }
    return true;
}

bool CProjectionShadow::BeginShadowPass(float extentX, float extentY) {
    return BeginPass(extentX, extentY, false);
}

bool CProjectionShadow::BeginCharacterShadowPass(float extentX, float extentY) {
    return BeginPass(extentX, extentY, true);
}

// Sets its own world and light view, so SetLightView is not needed before it. Unlike BeginPass it
// turns blending on and leaves the texture stages and the texture factor as they are.
bool CProjectionShadow::BeginShadowPassAt(float extentX, float extentY) {
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return false;
    }
    device->EndScene();
    const Vec3 target = ShadowTarget();
    g_matShadowWorld = plat::math::MatrixTranslation(target.x, target.y, target.z);
    // The light is almost straight overhead; the small z offset keeps the view direction from
    // being parallel to the up vector.
    g_matLightView = LightViewFrom(Vec3{0.0f, 50.0f, 0.01f});
    g_matLightProjection = ShadowLightProjection(extentX, extentY);
    m_bInPass = m_pRenderToSurface && m_pSurface &&
                m_pRenderToSurface->BeginScene(m_pSurface.Get(), nullptr) == Result::Ok;
    if (!m_bInPass) {
        return false;
    }
    device->SetRenderState(RenderState::Lighting, false);
    device->Clear({}, clear::Target | clear::ZBuffer, 0x00000000, 1.0f, 0);
    device->SetRenderState(RenderState::AlphaBlendEnable, true);
    device->SetRenderState(RenderState::AlphaTestEnable, false);
    device->SetRenderState(RenderState::CullMode, static_cast<uint32_t>(Cull::None));
    DepthTestOffForPass(*device);
    device->SetTransform(TransformType::World, g_matShadowWorld);
    device->SetTransform(TransformType::View, g_matLightView);
    device->SetTransform(TransformType::Projection, g_matLightProjection);
    device->SetFVF(kCasterFvf);
    return true;
}

void CProjectionShadow::DepthTestOffForPass(IDevice& device) {
    // Must be read before it is changed. A second pass begun before EndShadowPass would save the
    // switched-off value instead of the scene's.
    m_nSceneDepthTest = device.GetRenderState(RenderState::ZEnable);
    device.SetRenderState(RenderState::ZEnable, false);
}

void CProjectionShadow::EndShadowPass() {
    // Copied because the flag is cleared before the depth test is restored; without a pass there
    // is no saved value to put back.
    const bool inPass = m_bInPass;
    if (m_bInPass && m_pRenderToSurface) {
        m_pRenderToSurface->EndScene();
    }
    m_bInPass = false;
    if (IDevice* device = CRenderDevice::Get().GetDevice()) {
        // Runs even if no pass is open, which covers a begin that failed after ending the device's
        // scene.
        device->BeginScene();
        // The scene goes on with its own depth test: left off, whatever the world draws after a
        // shadow (the plain sea, say) would show through everything in front of it.
        if (inPass) {
            device->SetRenderState(RenderState::ZEnable, m_nSceneDepthTest);
        }
    }
}

// Both callers check the device first, since it is used here without a test. Culling and the
// camera are set again because a pass changes them and EndShadowPass restores only the depth test.
void CProjectionShadow::SetReceiver() {
    IDevice* device = CRenderDevice::Get().GetDevice();
    device->SetRenderState(RenderState::CullMode, static_cast<uint32_t>(Cull::CCW));
    const Matrix view = SetCameraOnDevice(*device);
    SetProjectedStage(*device, ProjectionTextureMatrix(view, g_matLightView, g_matLightProjection),
                      m_pTexture.Get());
    device->SetTextureStageState(0, StageState::ColorOp, Op(TextureOp::SelectArg1));
    device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
}

namespace {

// The receiver's alpha: the shadow texture's alpha times the texture factor through op.
void SetReceiverAlpha(IDevice& device, TextureOp op, uint32_t factor) {
    device.SetTextureStageState(0, StageState::AlphaOp, Op(op));
    device.SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
    device.SetTextureStageState(0, StageState::AlphaArg2, tex_arg::TFactor);
    device.SetRenderState(RenderState::TextureFactor, factor);
}

}  // namespace

void CProjectionShadow::ApplyProjection() {
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return;
    }
    SetReceiver();
    // A fully covered texel gives 1.0 * 90 / 255, about 0.35, and an empty one gives 0.
    SetReceiverAlpha(*device, TextureOp::Modulate, 0x5A000000u);
    // This stays off after the call, so the code that draws the receiver has to turn depth writes
    // back on.
    device->SetRenderState(RenderState::ZWriteEnable, false);
    device->SetRenderState(RenderState::AlphaTestEnable, false);
}

void CProjectionShadow::ApplyEffectProjection() {
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return;
    }
    SetReceiver();
    // The product saturates: a texture alpha of 0.1 becomes 0.4, and anything from 0.25 up becomes
    // fully opaque.
    SetReceiverAlpha(*device, TextureOp::Modulate4x, 0xFFFFFFFFu);
}

// ---- CRoundShadow ----

CRoundShadow::~CRoundShadow() {
    Release();
}

int32_t CRoundShadow::Load() {
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (LoadTextureFromAsset("data/shadow.tga", device, m_pShadowTexture) != 0) {
        return 0;
    }
    // The loader answers 0 for success, so the result is turned round. If this one fails, the
    // shadow texture stays loaded although the answer is 0.
    return LoadTextureFromAsset("data/spheremap.bmp", device, m_pSphereMapTexture) == 0 ? 1 : 0;
}

void CRoundShadow::Release() {
    m_pShadowTexture.Reset();
    m_pSphereMapTexture.Reset();
}

// ---- CProjectionLight ----

CProjectionLight::~CProjectionLight() {
    Release();
}

void CProjectionLight::Release() {
    m_pTexture.Reset();
}

// Needs no pass beforehand: the texture is ready-made, so only the light and the projection are
// set up. Colour and alpha are then taken from it unchanged.
void CProjectionLight::Apply() {
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return;
    }
    g_matLightView = LightViewFrom(Vec3{20.0f, 50.0f, 20.0f});
    const Matrix view = SetCameraOnDevice(*device);
    // The same step on both axes keeps the patch square and makes it grow with the step; the step
    // must not be zero, as it is a divisor.
    g_matLightProjection = ShadowLightProjection(g_fAniStep, g_fAniStep);
    SetProjectedStage(*device, ProjectionTextureMatrix(view, g_matLightView, g_matLightProjection),
                      m_pTexture.Get());
    device->SetTextureStageState(0, StageState::ColorOp, Op(TextureOp::SelectArg1));
    device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    device->SetTextureStageState(0, StageState::AlphaOp, Op(TextureOp::SelectArg1));
    device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
}

// ---- Round shadow disc ----

void DrawRoundShadow(float x, float y, float z, float size, const SShadowGround& ground) {
    CRenderDevice& rd = CRenderDevice::Get();
    IDevice* device = rd.GetDevice();
    if (device == nullptr) {
        return;
    }
    // The field order and the 24-byte size must match the FVF given below: position, diffuse
    // colour, one pair of texture coordinates.
    struct SDiscVertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    const SDiscVertex disc[4] = {
        {-size, 0.0f, size, 0xFFFFFFFFu, 0.0f, 0.0f},
        {size, 0.0f, size, 0xFFFFFFFFu, 1.0f, 0.0f},
        {-size, 0.0f, -size, 0xFFFFFFFFu, 0.0f, 1.0f},
        {size, 0.0f, -size, 0xFFFFFFFFu, 1.0f, 1.0f},
    };
    Vec3 n{0.0f, 1.0f, 0.0f};
    // The slope is sampled at three points about one unit around the centre, so the tilt does not
    // depend on the disc's size.
    if (ground.dungeon == 0 && ground.terrainSteps != nullptr) {
        GetTerrainNormal(n, ground.terrainSteps, ground.gridWidth, x - 1.0f, z + 1.0f, x + 1.0f,
                         z + 1.0f, x, z - 1.0f);
    }
    Matrix world = plat::math::MatrixIdentity();
    // This is a shear, not a rotation: x and z are kept and only the height follows the slope, so
    // the disc covers the same square from above. With n.x = 0.1 and size 2, the corners at x = 2
    // drop by 0.2 and those at x = -2 rise by 0.2.
    world.m[0][1] = -n.x;
    world.m[1][1] = n.y;
    world.m[2][1] = -n.z;
    world.m[3][0] = x;
    // Lifted slightly, because a disc in the same plane as the ground would flicker against it.
    world.m[3][1] = y + 0.05f;
    world.m[3][2] = z;
    device->SetTransform(TransformType::World, world);
    device->SetTexture(0, g_RoundShadow.m_pShadowTexture.Get());
    device->SetRenderState(RenderState::AlphaBlendEnable, true);
    device->SetRenderState(RenderState::AlphaTestEnable, false);
    // The transparent corners of the quad would otherwise write depth and hide things drawn later
    // just beneath them.
    device->SetRenderState(RenderState::ZWriteEnable, false);
    device->SetFVF(fvf::Xyz | fvf::Diffuse | fvf::Tex1);
    device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, disc, sizeof(SDiscVertex));
    device->SetRenderState(RenderState::ZWriteEnable, true);
}
