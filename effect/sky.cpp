/*
 * Draws the sky around the player and keeps its colours and cloud scroll in step with the world.
 * Load builds the cloud buffers, domes, flare and weather, and LoadTextures fills the dome and the
 * first two cloud slots. Each frame Update turns the environment into the render device's shared
 * material, the sky and cloud colours and, without MAPEFFECTS, the fog, then scrolls the clouds;
 * Render draws from those results. RenderWeather adds the particles and the flare. The dome meshes
 * and plane switches are process-wide, so CSky objects share them. Render borrows the projection
 * and light 0 for its passes and sets both again before it ends.
 */
#include "effect/sky.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/render/asset_texture.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "effect/effect_list.h"
#include "model/static_mesh.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"

using namespace plat::gfx;
using plat::math::Matrix;
using plat::math::Vec3;

int32_t g_bCloudPlaneOn[kCloudPlanes] = {1, 1, 1};

namespace {

// The effect-list row of the weather file.
constexpr int32_t kWeatherRow = 7;
// Must match SCloudVertex field for field: 12 bytes of position, 4 of colour and 8 of texture
// coordinates, 24 in all.
constexpr uint32_t kCloudFvf = fvf::Xyz | fvf::Diffuse | fvf::Tex1;
constexpr uint32_t kMeshFvf = fvf::Xyz | fvf::Normal | fvf::Tex1;
// Half the side of the square planes, which are therefore 40000 units wide; Render's far plane of
// 1000000 leaves room for them.
constexpr float kCloudHalfWidth = 20000.0f;

// These belong to the process, not to a CSky: Load fills them, and Release frees their buffers for
// every sky object at once.
C3DOMesh g_SkyDome;
C3DOMesh g_MapDome;

// Rounds to the nearest byte, so 0.55 gives 140 (from 140.25) and 0.5 gives 128 (from 127.5). The
// mask wraps instead of clamping, so v has to lie within 0 to 1.
uint32_t RoundByte(float v) {
    return static_cast<uint32_t>(std::lround(v * 255.0f)) & 0xFF;
}

// Drops the fraction where RoundByte rounds: 0.5 gives 127 here, not 128.
uint32_t TruncByte(float v) {
    return static_cast<uint32_t>(static_cast<int32_t>(v * 255.0f)) & 0xFF;
}

bool MapEffects() {
    return g_Settings.ADVANCED.MAPEFFECTS != 0;
}

bool Effects() {
    return g_Settings.ADVANCED.EFFECTS != 0;
}

// Plane 3 is made, scrolled and drawn only with MAPEFFECTS.
bool PlaneWanted(int32_t plane) {
    // The argument counts from 0, so index 2 is plane 3. A switch cleared by Render stops both the
    // scrolling and the drawing of its plane.
    return g_bCloudPlaneOn[plane] != 0 && (plane < 2 || MapEffects());
}

// One day-cycle colour (a, b, c) for a ramp position x.
void Ramp(float x, float& a, float& b, float& c) {
    // Position 0 gives the night values 0.5, 0.55, 0.65 that Update starts from, so the ramp joins
    // them without a jump. The caps are reached at x = 0.5, 0.35 and 0.25, so the upper half of
    // the ramp is already full day: 1.0, 0.9, 0.9.
    a = std::min(x + 0.5f, 1.0f);
    b = std::min(x + 0.55f, 0.9f);
    c = std::min(x + 0.65f, 0.9f);
}

}  // namespace

C3DOMesh& SkyDomeMesh() {
    return g_SkyDome;
}

C3DOMesh& MapDomeMesh() {
    return g_MapDome;
}

// Divides the distance from white: v = 155 lies 100 below 255, so d = 2 leaves 50 and gives 205. A
// d of 1 returns v unchanged.
uint32_t CloudChannel(uint8_t v, float d) {
    const float value = (1.0f - (1.0f - static_cast<float>(v) / 255.0f) / d) * 255.0f;
    return static_cast<uint32_t>(std::lround(value)) & 0xFF;
}

void ResetSkyForTests() {
    std::fill(std::begin(g_bCloudPlaneOn), std::end(g_bCloudPlaneOn), 1);
    g_SkyDome.ReleaseBuffers();
    g_MapDome.ReleaseBuffers();
}

// ---- Weather ----

CWeather::CWeather() = default;
// Defined here because the header only forward-declares CParticleSystem, and unique_ptr needs the
// complete type to delete it.
CWeather::~CWeather() = default;

// The old system goes first, so after a failure there is none, and Update and Render then do
// nothing. The new one starts with emission off; it begins only when Update copies m_bActive into
// it.
int32_t CWeather::CreateFromTemplate(int32_t index) {
    m_pParticleSystem.reset();
    m_pParticleSystem = CreateParticleSystem(EffectList[kWeatherRow], index);
    if (!m_pParticleSystem) {
        return 0;
    }
    CParticleSystem& system = *m_pParticleSystem;
    system.m_vPosition = Vec3{0.0f, 0.0f, 0.0f};
    system.m_vDirection = Vec3{0.0f, 0.0f, -1.0f};
    system.m_vUp = Vec3{0.0f, 1.0f, 0.0f};
    system.m_bEmitForever = 0;
    system.m_fEmitTime = 0.0f;
    system.m_nRow = kWeatherRow;
    return 1;
}

void CWeather::Update(const Vec3& centre) {
    if (!m_pParticleSystem) {
        return;
    }
    // The system stays at the origin, so its particles keep their world places when the
    // player moves on; only where new ones start follows the player.
    m_pParticleSystem->m_bEmitForever = m_bActive;
    // Callers pass a point above the player, so new particles start overhead. The centre and the
    // flag are set before the step so that this frame's emission already uses them.
    m_pParticleSystem->m_vEmitCenter = centre;
    m_pParticleSystem->Update();
}

void CWeather::Render() {
    if (m_pParticleSystem) {
        m_pParticleSystem->Render();
    }
}

int32_t CSnow::Create() {
    return CreateFromTemplate(0);
}

int32_t CRain::Create() {
    if (CreateFromTemplate(2) == 0) {
        return 0;
    }
    // Set after the creation, because each call of CreateFromTemplate replaces the whole system
    // and any box set earlier would go with it.
    m_pParticleSystem->m_vEmitBox = Vec3{10.0f, 0.0f, 10.0f};
    return 1;
}

// ---- Lens flare ----

namespace {

// Sizes are in clip units, where the screen runs from -1 to 1, so a halfSize of 0.6 spans 0.6 of
// the screen's width. The colours are scaled by the flare's intensity when drawn.
struct SFlareElement {
    float position;  // along the line from the sun (0) to the screen centre (1)
    int32_t texture;
    float halfSize;
    float red, green, blue;
};

constexpr SFlareElement kFlareElements[] = {
    {0.0f, 4, 0.6f, 0.7f, 0.4f, 0.4f},     {0.0f, 0, 0.25f, 1.0f, 1.0f, 1.0f},
    {0.0f, 1, 0.2f, 0.3f, 0.1f, 0.0f},     {0.4f, 5, 0.2f, 0.07f, 0.07f, 0.1f},
    {0.32f, 5, 0.05f, 0.07f, 0.07f, 0.1f}, {0.46f, 5, 0.1f, 0.07f, 0.07f, 0.1f},
    {0.8f, 5, 0.06f, 0.3f, 0.2f, 0.13f},
};

struct SFlareVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(SFlareVertex) == 24);

}  // namespace

CLensflare::CLensflare() = default;

// Textures already held are skipped, so a call after a failure resumes at the missing one. The
// sun's place and intensity are reset only once all of them are there; at intensity 0
// RenderWeather draws no flare until something raises it.
int32_t CLensflare::Load() {
    IDevice* device = CRenderDevice::Get().GetDevice();
    for (int32_t i = 0; i < kLensflareTextures; ++i) {
        if (m_Textures[i]) {
            continue;
        }
        char path[64];
        std::snprintf(path, sizeof(path), "Data/Lensflare/flare%d.jpg", i);
        if (LoadTextureFromAsset(path, device, m_Textures[i]) != 0) {
            return 0;
        }
    }
    m_vSunPosition = Vec3{0.0f, 5000.0f, 10000.0f};
    m_fIntensity = 0.0f;
    return 1;
}

void CLensflare::Release() {
    for (auto& texture : m_Textures) {
        texture.Reset();
    }
}

void CLensflare::Render() {
    CRenderDevice& rd = CRenderDevice::Get();
    IDevice* device = rd.GetDevice();
    if (device == nullptr) {
        return;
    }
    // The sun stays at the horizon's distance: only a little of the eye's height moves it.
    Matrix view = device->GetTransform(TransformType::View);
    const Matrix projection = device->GetTransform(TransformType::Projection);
    // Row 3 of the view matrix is its translation. Dropping x and z keeps the sun from shifting as
    // the player walks, and a y of -200 becomes -3.
    view.m[3][0] = 0.0f;
    view.m[3][1] *= 0.015f;
    view.m[3][2] = 0.0f;
    const Vec3 eyeSpace = plat::math::TransformCoord(m_vSunPosition, view);
    // Tested before projecting: the perspective divide by a negative depth would mirror a sun
    // behind the eye back onto the screen.
    if (eyeSpace.z < 0.5f) {
        return;
    }
    const Vec3 screen = plat::math::TransformCoord(eyeSpace, projection);
    // Written as a negated "within range" so that a NaN coordinate also ends here, since
    // comparisons with NaN are false.
    if (!(std::abs(screen.x) <= 1.2f && std::abs(screen.y) <= 1.2f)) {
        return;
    }
    m_SunScreen[0] = screen.x;
    m_SunScreen[1] = screen.y;
    // Works on a copy, so m_fIntensity keeps the value set from outside. Each axis takes off 5 per
    // unit beyond the screen edge: at x = 1.1 an intensity of 1 drops to 0.5, and at 1.2, the
    // limit above, to 0. Both axes add up, so (1.1, -1.1) also gives 0.
    float intensity = m_fIntensity;
    for (const float s : m_SunScreen) {
        if (s < -1.0f) {
            intensity += (s + 1.0f) * 5.0f;
        } else if (s > 1.0f) {
            intensity -= (s - 1.0f) * 5.0f;
        }
    }
    if (intensity < 0.0f) {
        return;
    }

    // With view and projection at identity the quads are given straight in clip coordinates. The
    // world matrix is not set here, so it must already be identity; RenderWeather sees to that.
    const Matrix identity = plat::math::MatrixIdentity();
    device->SetTransform(TransformType::View, identity);
    device->SetTransform(TransformType::Projection, identity);
    device->SetRenderState(RenderState::CullMode, static_cast<uint32_t>(Cull::CCW));
    device->SetRenderState(RenderState::Lighting, false);
    device->SetRenderState(RenderState::AlphaBlendEnable, true);
    // One plus One adds each element to the picture, so black texels leave it unchanged and the
    // order of the elements does not matter.
    device->SetRenderState(RenderState::BlendOp, static_cast<uint32_t>(BlendOp::Add));
    device->SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(Blend::One));
    device->SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(Blend::One));
    device->SetRenderState(RenderState::ShadeMode, static_cast<uint32_t>(Shade::Flat));
    device->SetRenderState(RenderState::ZEnable, false);
    device->SetRenderState(RenderState::ZWriteEnable, false);
    device->SetTextureStageState(0, StageState::ColorOp,
                                 static_cast<uint32_t>(TextureOp::Modulate));
    device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, tex_arg::Current);
    device->SetTextureStageState(0, StageState::AlphaOp, static_cast<uint32_t>(TextureOp::Disable));
    device->SetTextureStageState(0, StageState::TextureTransformFlags, texture_transform::Disable);
    device->SetTextureStageState(1, StageState::ColorOp, static_cast<uint32_t>(TextureOp::Disable));
    device->SetTextureStageState(1, StageState::AlphaOp, static_cast<uint32_t>(TextureOp::Disable));
    device->SetFVF(fvf::Xyz | fvf::Diffuse | fvf::Tex1);

    const float aspect = g_Settings.m_fAspect;
    for (const SFlareElement& e : kFlareElements) {
        // Slides the element from the sun toward the centre: with the sun at x = 0.5, position 0.4
        // puts it at 0.3 and position 0.8 at 0.1.
        const float cx = m_SunScreen[0] * (1.0f - e.position);
        const float cy = m_SunScreen[1] * (1.0f - e.position);
        const float hx = e.halfSize;
        // Dividing by the aspect makes up for clip space being stretched to the screen's width: on
        // a wider screen the same halfSize needs a taller quad in clip units.
        const float hy = e.halfSize * 1.5707964f / aspect;
        const uint32_t colour = 0xFF000000u | TruncByte(e.red * intensity) << 16 |
                                TruncByte(e.green * intensity) << 8 | TruncByte(e.blue * intensity);
        // Strip order is lower left, upper left, lower right, upper right. That makes the first
        // triangle clockwise on screen, as the CCW culling above requires.
        const SFlareVertex quad[4] = {
            {cx - hx, cy - hy, 0.8f, colour, 0.0f, 0.0f},
            {cx - hx, cy + hy, 0.8f, colour, 0.0f, 1.0f},
            {cx + hx, cy - hy, 0.8f, colour, 1.0f, 0.0f},
            {cx + hx, cy + hy, 0.8f, colour, 1.0f, 1.0f},
        };
        device->SetTexture(0, m_Textures[static_cast<size_t>(e.texture)].Get());
        device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(SFlareVertex));
    }

    // The camera matrices come from the render device's own copies, because the local view was
    // altered above. Lighting stays off and blending stays additive, so whatever draws next sets
    // those itself.
    device->SetTransform(TransformType::View, rd.m_matView);
    device->SetTransform(TransformType::Projection, rd.m_matProjection);
    device->SetRenderState(RenderState::ShadeMode, static_cast<uint32_t>(Shade::Gouraud));
    device->SetRenderState(RenderState::ZEnable, true);
    device->SetRenderState(RenderState::ZWriteEnable, true);
}

// ---- Sky ----

CSky::CSky() = default;

CSky::~CSky() = default;

int32_t CSky::Load() {
    IDevice* device = CRenderDevice::Get().GetDevice();
    // Only planes wanted at this moment get a buffer. ScrollClouds and Render therefore test the
    // buffer as well as the switch, since a plane can become wanted later without having one.
    for (int32_t plane = 0; plane < kCloudPlanes; ++plane) {
        if (!PlaneWanted(plane)) {
            continue;
        }
        const SCloudPlane& shape = kCloudPlaneShapes[plane];
        const float h = shape.height, r = shape.repeat, w = kCloudHalfWidth;
        SCloudVertex* v = m_CloudVertices[plane];
        // ScrollClouds relies on this corner order: odd indices lie on the +x side and start at u
        // = r, and the first two lie on the -z side and start at v = r.
        v[0] = {-w, h, -w, m_dwCloudColour, 0.0f, r};
        v[1] = {w, h, -w, m_dwCloudColour, r, r};
        v[2] = {-w, h, w, m_dwCloudColour, 0.0f, 0.0f};
        v[3] = {w, h, w, m_dwCloudColour, r, 0.0f};
        if (device != nullptr) {
            m_CloudPlanes[plane] = device->CreateVertexBuffer(
                4 * sizeof(SCloudVertex), usage::WriteOnly, kCloudFvf, Pool::SystemMem);
        }
        if (!m_CloudPlanes[plane] || !WriteCloudPlane(plane)) {
            return 0;
        }
    }
    if (!g_SkyDome.Load("data/sky/sky.3do")) {
        return 0;
    }
    if (MapEffects() && !g_MapDome.Load("data/sky/DV.3do")) {
        return 0;
    }
    m_fBrightness = 1.0f;
    m_dwSkyColour = 0xFFFFFFFF;
    if (m_Lensflare.Load() == 0 || m_Snow.Create() == 0 || m_Rain.Create() == 0) {
        return 0;
    }
    return 1;
}

// The three textures are released before any load, so a failure leaves the slots from the failed
// one on empty. An empty name also leaves its slot empty, and for a cloud plane Render then clears
// that plane's switch. The third plane and the map dome are not touched here.
int32_t CSky::LoadTextures(const char* domeName, const char* cloudName1, const char* cloudName2) {
    m_pDomeTexture.Reset();
    m_CloudTextures[0].Reset();
    m_CloudTextures[1].Reset();
    IDevice* device = CRenderDevice::Get().GetDevice();
    const std::pair<const char*, Ref<ITexture>*> slots[] = {
        {domeName, &m_pDomeTexture},
        {cloudName1, &m_CloudTextures[0]},
        {cloudName2, &m_CloudTextures[1]},
    };
    for (const auto& [name, slot] : slots) {
        if (name == nullptr || name[0] == '\0') {
            continue;
        }
        char path[300];
        std::snprintf(path, sizeof(path), "%s/%s", "data/sky", name);
        if (LoadTextureFromAsset(path, device, *slot) != 0) {
            return 0;
        }
    }
    return 1;
}

void CSky::Release() {
    for (auto& plane : m_CloudPlanes) {
        plane.Reset();
    }
    m_pDomeTexture.Reset();
    m_pNextDomeTexture.Reset();
    m_pMapDomeTexture.Reset();
    for (int32_t i = 0; i < kCloudPlanes; ++i) {
        m_CloudTextures[i].Reset();
        m_NextCloudTextures[i].Reset();
    }
    m_Lensflare.Release();
    g_SkyDome.ReleaseBuffers();
    g_MapDome.ReleaseBuffers();
}

// A discarding lock gives up the old contents, so all four vertices (96 bytes) are copied even if
// only the scroll changed. False means there is no buffer or the lock failed.
bool CSky::WriteCloudPlane(int32_t plane) {
    IVertexBuffer* buffer = m_CloudPlanes[plane].Get();
    void* data = nullptr;
    if (buffer == nullptr || buffer->Lock(0, 0, &data, lock::Discard) != Result::Ok) {
        return false;
    }
    std::memcpy(data, m_CloudVertices[plane], sizeof(m_CloudVertices[plane]));
    buffer->Unlock();
    return true;
}

void CSky::ScrollClouds() {
    const float dt = g_fFrameElapsedTime;
    for (int32_t plane = 0; plane < kCloudPlanes; ++plane) {
        if (!m_CloudPlanes[plane] || !PlaneWanted(plane)) {
            continue;
        }
        const SCloudPlane& shape = kCloudPlaneShapes[plane];
        // All four corners move by the same step, so the texture slides without stretching. Plane
        // 1 at 0.01 per second needs 800 seconds to cover its repeat of 8.
        const float step = dt * shape.speed;
        for (int32_t i = 0; i < 4; ++i) {
            SCloudVertex& v = m_CloudVertices[plane][i];
            // The corner's starting coordinates: u is R on the +x side, v is R on the -z side.
            const float startU = (i & 1) != 0 ? shape.repeat : 0.0f;
            const float startV = i < 2 ? shape.repeat : 0.0f;
            // The colour travels with the scroll, which is why Update computes m_dwCloudColour
            // before it calls this.
            v.colour = m_dwCloudColour;
            v.u += step;
            v.v += step;
            // The limit is measured from the corner's own start, so corners starting at 0 and at 8
            // wrap after the same distance, at 8 and at 16. A repeat is a whole number of texture
            // tiles, so the jump back does not show, while the coordinates stay small enough to
            // keep their precision.
            if (v.u > startU + shape.repeat) {
                v.u -= shape.repeat;
            }
            if (v.v > startV + shape.repeat) {
                v.v -= shape.repeat;
            }
        }
        WriteCloudPlane(plane);
    }
}

void CSky::Update(const SSkyEnvironment& env) {
    CRenderDevice& rd = CRenderDevice::Get();
    const Vec3& player = env.playerPosition;
    m_vPosition = player;
    m_Snow.Update(Vec3{player.x, player.y + 10.0f, player.z});
    m_Rain.Update(Vec3{player.x, player.y + 9.0f, player.z});

    const float d = env.lightFactors[5];
    m_dwCloudColour = 0xFF000000u | CloudChannel(env.skyColour[0], d) << 16 |
                      CloudChannel(env.skyColour[1], d) << 8 | CloudChannel(env.skyColour[2], d);
    m_dwSkyColour = 0xFF000000u | uint32_t{env.lightColour[0]} << 16 |
                    uint32_t{env.lightColour[1]} << 8 | uint32_t{env.lightColour[2]};
    Material& material = rd.m_Material;
    // The material belongs to the render device and Render uses it to light the domes, so this has
    // to run before Render in a frame.
    material.diffuse.a = material.ambient.a;

    // With MAPEFFECTS the record's light colour is used directly and the day cycle is skipped. The
    // fog colour, m_fBrightness and m_bSunUp then keep the values they had.
    if (MapEffects()) {
        const float r = env.lightColour[0] / 255.0f, g = env.lightColour[1] / 255.0f,
                    b = env.lightColour[2] / 255.0f;
        material.diffuse.r = material.ambient.r = r;
        material.diffuse.g = material.ambient.g = g;
        material.diffuse.b = material.ambient.b = b;
        ScrollClouds();
        return;
    }

    const int32_t t = static_cast<int32_t>(env.timeOfDay & 0xFFFF);
    float a = 0.5f, b = 0.55f, c = 0.65f;
    // Dawn runs from 1801 to 3599 and dusk mirrors it from 10801 to 12599. At 2700 x is 0.5 and
    // full day is reached; at 11700 dusk is back at 0.5 and begins to darken. Times outside all
    // three cases keep the night values.
    if (t >= 1801 && t < 3600) {
        Ramp(1.0f - static_cast<float>(3600 - t) / 1800.0f, a, b, c);
    } else if (t >= 3600 && t < 10801) {
        a = 1.0f;
        b = 0.9f;
        c = 0.9f;
    } else if (t >= 10801 && t < 12600) {
        Ramp(static_cast<float>(12600 - t) / 1800.0f, a, b, c);
    }
    if (env.skyEnabled == 0) {
        a = 0.5f;
        b = 0.55f;
        c = 0.65f;
    }

    if (env.eyeHeight > 0.0f || env.dungeon != 0) {
        material.ambient.r = material.ambient.g = material.ambient.b = 1.0f;
        material.diffuse.r = material.diffuse.g = b;
        material.diffuse.b = c;
        // b never falls below 0.55 nor c below 0.65, so the caps always apply and the fog is the
        // grey 128, 128, 128 at every hour; only its alpha follows the day, from 128 at night to
        // 255.
        rd.m_dwFogColor = RoundByte(a) << 24 | RoundByte(std::min(b, 0.5f)) << 16 |
                          RoundByte(std::min(b, 0.5f)) << 8 | RoundByte(std::min(c, 0.5f));
        m_fBrightness = a;
        // Uses the uncapped values: at night alpha 128 with 140, 140, 166.
        m_dwSkyColour = RoundByte(a) << 24 | RoundByte(b) << 16 | RoundByte(b) << 8 | RoundByte(c);
    } else {
        // Under water: a fixed murky blue.
        const ColorValue murk{0.380392f, 0.509804f, 0.537255f, material.diffuse.a};
        // The floats are 97, 130 and 137 over 255, the same channels packed into m_dwSkyColour
        // below. Both alphas are carried over, so only the colour changes.
        material.diffuse = murk;
        material.ambient = ColorValue{murk.r, murk.g, murk.b, material.ambient.a};
        rd.m_dwFogColor = 0x02608289;
        m_fBrightness = 0.01f;
        m_dwSkyColour = 2u << 24 | 97u << 16 | 130u << 8 | 137u;
    }
    m_bSunUp = t >= 2000 && t <= 12600 ? 1 : 0;
    ScrollClouds();
}

void CSky::UpdateClouds(const Vec3& playerPosition) {
    m_vPosition = playerPosition;
    ScrollClouds();
}

// Modes 1 and 2 run the counter and fall to 0 when done; any other mode, such as the initial 3,
// stands still. The step is cut to a whole number: a frame of 1/60 s adds 72, not 72.8.
void CSky::UpdateTimer() {
    if (m_nPhaseMode != 1 && m_nPhaseMode != 2) {
        return;
    }
    m_nPhaseCounter += static_cast<int32_t>(g_fFrameElapsedTime * 4369.0f);
    // Mode 1 covers the full range in about 15 seconds and keeps the overshoot: 65600 becomes 65.
    // Mode 2 stops halfway and is pinned to 32767.
    if (m_nPhaseMode == 1 && m_nPhaseCounter >= 65536) {
        m_nPhaseCounter -= 65535;
        m_nPhaseMode = 0;
    } else if (m_nPhaseMode == 2 && static_cast<float>(m_nPhaseCounter) > 32767.5f) {
        m_nPhaseCounter = 32767;
        m_nPhaseMode = 0;
    }
}

void CSky::SetBlendStage(int32_t half, const SSkyEnvironment& env) {
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr || !MapEffects()) {
        return;
    }
    // Half 1 is the incoming sky and the other the outgoing one, so their weights add up to 1. At
    // envBlend 0.25 the alphas are 63 and 191. The weight goes through the texture factor, which
    // multiplies the texture's alpha; source and destination blend factors stay as the caller has
    // them.
    const float f = half == 1 ? env.envBlend : 1.0f - env.envBlend;
    device->SetRenderState(RenderState::AlphaBlendEnable, true);
    device->SetTextureStageState(0, StageState::TexCoordIndex, 0);
    device->SetTextureStageState(0, StageState::ColorOp,
                                 static_cast<uint32_t>(TextureOp::Modulate));
    device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, tex_arg::Diffuse);
    device->SetTextureStageState(0, StageState::AlphaOp,
                                 static_cast<uint32_t>(TextureOp::Modulate));
    device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
    device->SetTextureStageState(0, StageState::AlphaArg2, tex_arg::TFactor);
    device->SetRenderState(
        RenderState::TextureFactor,
        static_cast<uint32_t>(static_cast<int32_t>(f * 255.0f)) << 24 | 0xFFFFFFu);
}

void CSky::Render(const SSkyEnvironment& env) {
    if (env.dungeon != 0 && env.dungeonSky == 0) {
        return;
    }
    CRenderDevice& rd = CRenderDevice::Get();
    IDevice* device = rd.GetDevice();
    if (device == nullptr) {
        return;
    }
    const bool crossFade = env.envTransition != 0;
    device->SetTransform(TransformType::Projection,
                         plat::math::MatrixPerspectiveFovLH(
                             g_Settings.m_fFieldOfView, g_Settings.m_fAspect, 0.1f, 1000000.0f));
    // Only x and z follow the player. The height stays 0, so the domes and planes do not rise when
    // the player climbs.
    m_vPosition = Vec3{env.playerPosition.x, 0.0f, env.playerPosition.z};
    device->SetTransform(TransformType::World,
                         plat::math::MatrixTranslation(m_vPosition.x, 0.0f, m_vPosition.z));

    // The dome.
    device->SetTexture(0, m_pDomeTexture.Get());
    device->SetRenderState(RenderState::AlphaTestEnable, false);
    device->SetRenderState(RenderState::AlphaBlendEnable, false);
    device->SetTextureStageState(0, StageState::ColorOp,
                                 static_cast<uint32_t>(TextureOp::Modulate));
    device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, tex_arg::Diffuse);
    // Without depth testing the dome covers whatever was drawn before it, so the sky has to come
    // before the scene.
    device->SetRenderState(RenderState::ZEnable, false);
    Light light0;
    device->GetLight(0, light0);
    if (Effects()) {
        // A zero direction takes the shading by surface angle out of light 0, so the dome shows no
        // lit and dark side. light0 keeps the original for the restore below.
        Light still = light0;
        still.direction = Vec3{0.0f, 0.0f, 0.0f};
        device->SetLight(0, still);
        Material material = rd.m_Material;
        material.ambient.a = 1.0f;
        material.diffuse.a = 1.0f;
        device->SetMaterial(material);
    }
    device->SetFVF(kMeshFvf);
    g_SkyDome.Draw(*device);
    // The old dome stays opaque underneath and the next one is blended over it by envBlend.
    if (crossFade && MapEffects() && Effects() && m_pNextDomeTexture) {
        SetBlendStage(1, env);
        device->SetTexture(0, m_pNextDomeTexture.Get());
        g_SkyDome.Draw(*device);
    }

    // The cloud planes, farthest first.
    device->SetLight(0, light0);
    device->SetRenderState(RenderState::AlphaBlendEnable, true);
    device->SetTextureStageState(0, StageState::AlphaOp,
                                 static_cast<uint32_t>(TextureOp::Modulate));
    device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
    device->SetTextureStageState(0, StageState::AlphaArg2, tex_arg::Diffuse);
    device->SetRenderState(RenderState::Lighting, false);
    device->SetFVF(kCloudFvf);
    device->SetRenderState(RenderState::ZEnable, false);
    for (int32_t plane = kCloudPlanes - 1; plane >= 0; --plane) {
        if (!PlaneWanted(plane)) {
            continue;
        }
        // Clearing the switch lasts: a texture set later does not bring the plane back, since only
        // ResetSkyForTests sets it to 1 again.
        if (!m_CloudTextures[plane]) {
            g_bCloudPlaneOn[plane] = 0;
            continue;
        }
        device->SetTexture(0, m_CloudTextures[plane].Get());
        // Without MAPEFFECTS the loop only checks the textures and draws no plane.
        if (!MapEffects() || !m_CloudPlanes[plane]) {
            continue;
        }
        // Repeated for each plane, because the pass for the next texture leaves the stage at the
        // incoming weight.
        if (crossFade) {
            SetBlendStage(0, env);
        }
        device->SetStreamSource(0, m_CloudPlanes[plane].Get(), 0, sizeof(SCloudVertex));
        device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
        if (crossFade && m_NextCloudTextures[plane]) {
            SetBlendStage(1, env);
            device->SetTexture(0, m_NextCloudTextures[plane].Get());
            device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
        }
    }

    // The map's own dome, lit by the current material's ambient colour.
    if (MapEffects()) {
        device->SetRenderState(RenderState::AlphaTestEnable, false);
        device->SetRenderState(RenderState::AlphaBlendEnable, true);
        device->SetRenderState(RenderState::ZEnable, true);
        device->SetRenderState(RenderState::Lighting, true);
        device->SetTexture(0, m_pMapDomeTexture.Get());
        device->SetTextureStageState(0, StageState::ColorOp,
                                     static_cast<uint32_t>(TextureOp::Modulate));
        device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
        device->SetTextureStageState(0, StageState::ColorArg2, tex_arg::Current);
        device->SetTextureStageState(0, StageState::AlphaOp,
                                     static_cast<uint32_t>(TextureOp::Modulate));
        device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
        device->SetTextureStageState(0, StageState::AlphaArg2, tex_arg::Diffuse);
        Light still = light0;
        still.direction = Vec3{0.0f, 0.0f, 0.0f};
        device->SetLight(0, still);
        device->SetFVF(kMeshFvf);
        // Taken from the device, not from m_Material, because the first dome's pass may have set
        // an opaque copy there.
        const Material saved = device->GetMaterial();
        Material lit = saved;
        lit.diffuse = lit.ambient;
        device->SetMaterial(lit);
        g_MapDome.Draw(*device);
        device->SetMaterial(saved);
        device->SetLight(0, light0);
    }

    device->SetRenderState(RenderState::ZEnable, true);
    device->SetTransform(TransformType::Projection, rd.m_matProjection);
}

void CSky::RenderWeather(const SSkyEnvironment& env) {
    if (!Effects()) {
        return;
    }
    m_Rain.Render();
    m_Snow.Render();
    // The flare's quads are already in clip space, so the world matrix must not move them. It also
    // needs the eye above water, no dungeon and an enabled sky.
    CRenderDevice::Get().SetWorldIdentity();
    if (m_Lensflare.m_fIntensity > 0.0f && env.eyeHeight > 0.0f && env.dungeon == 0 &&
        env.skyEnabled != 0) {
        m_Lensflare.Render();
    }
}
