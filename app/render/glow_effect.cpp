/*
 * Draws a bloom in two steps: Apply fills the blur texture from the back buffer and Blend lays
 * that texture over the screen, so Apply has to come first. CreateTargets makes what both need,
 * and m_bValid falls to 0 when it fails or when Apply cannot read the back buffer. SetLevel turns
 * a level into the shared g_GlowConstants, which Blur and Blend read as they draw. The screen
 * distortion reuses the same blur texture: UpdateScreenDistortion fades and moves a grid, and
 * DrawScreenDistortion refills the texture with level 2 constants before drawing that grid.
 */
#include "app/render/glow_effect.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/render_hooks.h"
#include "app/render/screen_vertex.h"
#include "app/settings/settings.h"
#include "platform/core/crt_rand.h"

using namespace plat::gfx;

// The defaults equal the constants of level 2, so a blur run before the first SetLevel uses that
// level's strength.
GlowConstants g_GlowConstants;
CGlowEffect* g_pGlowEffect = nullptr;
ScreenDistortion g_ScreenDistortion;

namespace {

constexpr uint32_t kQuadBytes = 4 * sizeof(ScreenVertex);  // 112

// The glow's effect: which technique blends with which strength. Its presence is what selects
// the constants of levels 3 and 4.
constexpr std::string_view kGlowEffectSource =
    "// glow: additive half-resolution blur\n"
    "texture g_MeshTexture;\nfloat g_fAlpha;\nfloat MAP_WIDTH;\nfloat MAP_HEIGHT;\n"
    "technique Glow { pass P0 { AlphaBlendEnable = true; SrcBlend = SrcColor; DestBlend = One; } "
    "}\n";

// The blur taps, in units of 2 pixels of the half-size texture; the centre comes last.
constexpr int kTaps[5][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}, {0, 0}};

// Asked for again at each use, since the device can be missing; the callers check for null.
IDevice* Device() {
    return CRenderDevice::Get().GetDevice();
}

}  // namespace

CGlowEffect::CGlowEffect() = default;

CGlowEffect::~CGlowEffect() {
    ReleaseTargets();
}

// Blur and Blend read the constants when they draw, so a change shows from the next Apply on.
// Level 0 clears m_bBlend but leaves m_bOn alone: Apply still fills the blur texture, and only
// Blend stops.
void CGlowEffect::SetLevel(int32_t level) {
    const bool effect = static_cast<bool>(m_pEffect);
    auto set = [&](int32_t tap, int32_t blend, int32_t centre) {
        g_GlowConstants = {tap, blend, centre};
    };
    switch (level) {
        case 0:
            set(0, 0, 0);
            m_fStrength = 0.0f;
            m_bBlend = 0;
            break;
        case 1:
            set(22, 25, 17);
            m_fStrength = 0.0f;
            break;
        case 2:
            set(44, 50, 35);
            m_fStrength = 0.0f;
            break;
        case 3:
            // The four outer taps and the centre add up to the blur's brightness. With the effect,
            // level 3 gives 4 * 26 + 21 = 125 of 255, about half; without it the level 2 constants
            // give 4 * 44 + 35 = 211, about 0.83.
            effect ? set(26, 30, 21) : set(44, 50, 35);
            m_fStrength = 0.15f;
            break;
        case 4:
            effect ? set(33, 37, 26) : set(44, 50, 35);
            m_fStrength = 0.2f;
            break;
        default:
            // Other levels keep the constants.
            break;
    }
    // Holds for levels outside 0 to 4 too: they switch the glow on with whatever constants were
    // set last.
    if (level != 0) {
        m_bOn = 1;
        m_bBlend = 1;
    }
    m_nLevel = level;
}

// Writes the corners as bottom left, top left, bottom right, top right, the order a two-triangle
// strip needs. Texture coordinates span the whole texture and the colour is opaque white, so
// modulating by it changes nothing. Returns false, with the buffer untouched, when the lock fails.
bool CGlowEffect::WriteQuad(IVertexBuffer& buffer, float left, float top, float right,
                            float bottom) {
    void* data = nullptr;
    if (buffer.Lock(0, kQuadBytes, &data, lock::None) != Result::Ok) {
        return false;
    }
    const ScreenVertex quad[4] = {{left, bottom, 0, 1, 0xFFFFFFFF, 0, 1},
                                  {left, top, 0, 1, 0xFFFFFFFF, 0, 0},
                                  {right, bottom, 0, 1, 0xFFFFFFFF, 1, 1},
                                  {right, top, 0, 1, 0xFFFFFFFF, 1, 0}};
    std::memcpy(data, quad, sizeof quad);
    buffer.Unlock();
    return true;
}

// Also runs after a device reset, so it sets m_bValid back to 1 and lets a glow that had failed
// try again. Objects made before a failing step stay held until ReleaseTargets.
int CGlowEffect::CreateTargets() {
    IDevice* device = Device();
    if (device == nullptr) {
        m_bValid = 0;
        return 0;
    }
    const DeviceCaps& caps = device->GetCaps();
    m_bPixelShader2 = caps.pixelShaderVersion >= ShaderVersion{2, 0} ? 1 : 0;
    // Has to come before SetLevel, which picks the constants of levels 3 and 4 by whether the
    // effect exists.
    if (m_bPixelShader2 && !m_pEffect) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(kGlowEffectSource.data());
        m_pEffect = device->CreateEffect({bytes, kGlowEffectSource.size()}, nullptr);
    }
    m_bValid = 1;
    m_bOn = 1;
    SetLevel(g_Settings.VIDEO.GLOW_LEVEL);
    m_nMode = 0;
    if ((caps.devCaps & dev_caps::ExecuteSystemMemory) == 0) {
        m_bValid = 0;
        return 0;
    }
    // Both filters must be there, because the mask is compared as a whole. With only one of them
    // Apply goes straight to the point-filtered copy.
    constexpr uint32_t kLinear = filter_caps::MinLinear | filter_caps::MagLinear;
    m_bLinearCopy = (caps.stretchRectFilterCaps & kLinear) == kLinear ? 1 : 0;

    // The cast drops the fraction: 1280 x 1024 gives 640 x 512, and a width of 1365 gives 682.
    const auto width =
        static_cast<uint32_t>(static_cast<float>(g_nScreenWidth) / kGlowScreenDivisor);
    const auto height =
        static_cast<uint32_t>(static_cast<float>(g_nScreenHeight) / kGlowScreenDivisor);
    m_pBlurTexture = device->CreateTexture(width, height, 1, usage::RenderTarget, Format::A8R8G8B8,
                                           Pool::Default);
    m_pCopyTexture = device->CreateTexture(width, height, 1, usage::RenderTarget, Format::A8R8G8B8,
                                           Pool::Default);
    if (m_pBlurTexture) {
        m_pBlurSurface = m_pBlurTexture->GetSurfaceLevel(0);
    }
    if (m_pCopyTexture) {
        m_pCopySurface = m_pCopyTexture->GetSurfaceLevel(0);
    }
    m_pScreenQuad =
        device->CreateVertexBuffer(kQuadBytes, usage::WriteOnly, kScreenVertexFvf, Pool::Default);
    m_pTapQuad =
        device->CreateVertexBuffer(kQuadBytes, usage::WriteOnly, kScreenVertexFvf, Pool::Default);
    // The surfaces stand in for their textures here, as each is fetched only when its texture was
    // made.
    if (!m_pBlurSurface || !m_pCopySurface || !m_pScreenQuad || !m_pTapQuad) {
        m_bValid = 0;
        return 0;
    }
    const auto w = static_cast<float>(g_nScreenWidth);
    const auto h = static_cast<float>(g_nScreenHeight);
    // The half pixel lines texels up with pixels, whose centres lie on whole coordinates in
    // Direct3D 9. The tap quad's size is only a start value, since Blur rewrites that buffer
    // before each of its draws.
    if (!WriteQuad(*m_pScreenQuad, -0.5f, -0.5f, w - 0.5f, h - 0.5f) ||
        !WriteQuad(*m_pTapQuad, -0.5f, -0.5f, 511.5f, 511.5f)) {
        m_bValid = 0;
        return 0;
    }
    return 1;
}

// Render targets and default-pool buffers must be gone before a Direct3D 9 device can be reset.
// m_bValid is not touched; the empty copy surface and screen quad are what stop Apply and Blend
// until CreateTargets runs again.
void CGlowEffect::ReleaseTargets() {
    m_pScreenQuad.Reset();
    m_pTapQuad.Reset();
    m_pBlurSurface.Reset();
    m_pBlurTexture.Reset();
    m_pCopySurface.Reset();
    m_pCopyTexture.Reset();
    m_pEffect.Reset();
    // The distortion draws the blur texture; it must not keep it through a reset.
    g_ScreenDistortion.texture.Reset();
}

void CGlowEffect::Apply() {
    IDevice* device = Device();
    if (!m_bValid || !m_bOn || device == nullptr || !m_pCopySurface) {
        return;
    }
    // A missing back buffer switches the glow off until the next CreateTargets, so the failure is
    // not repeated each frame.
    const Ref<ISurface> back = device->GetBackBuffer(0, 0);
    if (!back) {
        m_bValid = 0;
        return;
    }
    // The point copy below serves two cases: a device without linear stretching, and a linear copy
    // that was tried and failed.
    bool copied = m_bLinearCopy && device->StretchRect(back.Get(), nullptr, m_pCopySurface.Get(),
                                                       nullptr, Filter::Linear) == Result::Ok;
    if (!copied) {
        copied = device->StretchRect(back.Get(), nullptr, m_pCopySurface.Get(), nullptr,
                                     Filter::Point) == Result::Ok;
    }
    if (!copied) {
        m_bValid = 0;
        return;
    }
    Blur(*device);
    // Blur ends with the depth test on, so it is turned off again here. A Blend that draws turns
    // the depth test and depth writes back on.
    device->SetRenderState(RenderState::ZEnable, false);
    device->SetRenderState(RenderState::ZWriteEnable, false);
}

// Adds five shifted draws of the copy into the blur texture, each scaled by its own alpha. Apply
// checks the copy surface before calling, and this method relies on that check.
void CGlowEffect::Blur(IDevice& device) {
    device.SetRenderState(RenderState::AlphaTestEnable, false);
    device.SetRenderState(RenderState::ZWriteEnable, false);
    device.SetRenderState(RenderState::ZEnable, false);
    device.SetSamplerState(0, SamplerState::MagFilter, Filter::Linear);
    device.SetSamplerState(0, SamplerState::MinFilter, Filter::Linear);
    // Kept so that drawing can return to the same target once the taps are done.
    const Ref<ISurface> previous = device.GetRenderTarget(0);
    device.SetRenderState(RenderState::AlphaBlendEnable, true);
    device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device.SetRenderState(RenderState::DestBlend, Blend::One);
    device.SetRenderTarget(0, m_pBlurSurface.Get());
    // The taps add to what is already there, so the target must start black or the last frame's
    // blur would build up.
    device.Clear({}, clear::Target, 0xFF000000, 1.0f, 0);
    device.SetTexture(0, m_pCopyTexture.Get());
    device.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device.SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    device.SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    // Alpha comes from the texture factor and not from the picture, so one number per draw sets
    // the weight of a tap.
    device.SetTextureStageState(0, StageState::AlphaArg1, tex_arg::TFactor);
    device.SetFVF(kScreenVertexFvf);
    const float halfW = static_cast<float>(g_nScreenWidth) / 2.0f;
    const float halfH = static_cast<float>(g_nScreenHeight) / 2.0f;
    for (int i = 0; i < 5; ++i) {
        // Index 4 is the centre because kTaps lists it last; reordering that table would give the
        // centre's weight to another tap.
        const int32_t alpha = i == 4 ? g_GlowConstants.centreAlpha : g_GlowConstants.tapAlpha;
        device.SetRenderState(RenderState::TextureFactor, static_cast<uint32_t>(alpha) << 24);
        // The left tap, {-1, 0}, gives dx = -2, so on a 1280 wide screen its quad runs from -2.5
        // to 637.5.
        const auto dx = static_cast<float>(2 * kTaps[i][0]);
        const auto dy = static_cast<float>(2 * kTaps[i][1]);
        if (!WriteQuad(*m_pTapQuad, dx - 0.5f, dy - 0.5f, dx + halfW - 0.5f, dy + halfH - 0.5f)) {
            // A tap whose quad cannot be written is left out; the blur is then a little darker,
            // but the frame goes on.
            continue;
        }
        device.SetStreamSource(0, m_pTapQuad.Get(), 0, sizeof(ScreenVertex));
        device.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    }
    device.SetRenderTarget(0, previous.Get());
    // These are fixed values, not the states found on entry. Alpha blending stays on and depth
    // writes stay off when this returns.
    device.SetRenderState(RenderState::ZEnable, true);
    device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    device.SetRenderState(RenderState::AlphaTestEnable, true);
}

void CGlowEffect::Blend() {
    IDevice* device = Device();
    const auto& sceneState = GetRenderHooks().sceneState;
    // Without the hook the scene counts as 0, which lets the glow through.
    const uint8_t scene = sceneState ? sceneState() : 0;
    if (!m_bValid || !m_bOn || device == nullptr || scene == 3 || scene == 4 || !m_bBlend ||
        !m_pScreenQuad) {
        return;
    }
    device->SetRenderState(RenderState::AlphaTestEnable, false);
    device->SetRenderState(RenderState::AlphaBlendEnable, true);
    // The source is multiplied by its own colour before being added, so bright parts gain far more
    // than dark ones: a channel at 0.8 adds 0.64, one at 0.2 adds only 0.04.
    device->SetRenderState(RenderState::SrcBlend, Blend::SrcColor);
    device->SetRenderState(RenderState::DestBlend, Blend::One);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, tex_arg::Diffuse);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::TFactor);
    device->SetTextureStageState(0, StageState::AlphaArg2, tex_arg::Diffuse);
    // The alpha goes into the top byte over a white colour: 50 gives 0x32FFFFFF.
    device->SetRenderState(RenderState::TextureFactor,
                           (static_cast<uint32_t>(g_GlowConstants.blendAlpha) << 24) | 0xFFFFFFu);
    device->SetTexture(0, m_pBlurTexture.Get());
    device->SetFVF(kScreenVertexFvf);
    device->SetStreamSource(0, m_pScreenQuad.Get(), 0, sizeof(ScreenVertex));
    device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    device->SetRenderState(RenderState::ZEnable, true);
    device->SetRenderState(RenderState::ZWriteEnable, true);
    device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    device->SetRenderState(RenderState::AlphaTestEnable, true);
}

// ---- Screen distortion --------------------------------------------------------------------

void InitScreenDistortion() {
    // Has to run before the first draw, since the index list is built only here and does not
    // change afterwards.
    ScreenDistortion& d = g_ScreenDistortion;
    for (int i = 0; i < kDistortionRows; ++i) {
        for (int j = 0; j < kDistortionColumns; ++j) {
            // The phases are angles in radians for the cosines of the update. A separate random
            // one for each node and axis keeps neighbours from swaying in step.
            d.phaseX[i][j] = static_cast<float>(plat::Rand() % 10000);
            d.phaseY[i][j] = static_cast<float>(plat::Rand() % 10000);
        }
    }
    size_t n = 0;
    for (int row = 0; row < kDistortionRows - 1; ++row) {
        for (int column = 0; column < kDistortionColumns - 1; ++column) {
            // Two triangles share the cell's diagonal. For row 1, column 2, a is 29 and the cell
            // becomes 29, 30, 56 and 57, 56, 30. The last cell reaches index 539, the last vertex.
            const auto a = static_cast<uint16_t>(kDistortionColumns * row + column);
            const uint16_t cell[6] = {a,
                                      static_cast<uint16_t>(a + 1),
                                      static_cast<uint16_t>(a + kDistortionColumns),
                                      static_cast<uint16_t>(a + kDistortionColumns + 1),
                                      static_cast<uint16_t>(a + kDistortionColumns),
                                      static_cast<uint16_t>(a + 1)};
            std::memcpy(d.indices + n, cell, sizeof cell);
            n += 6;
        }
    }
    d.alpha = 0.0f;
    d.fadeIn = 0;
}

void UpdateScreenDistortion() {
    ScreenDistortion& d = g_ScreenDistortion;
    // A full fade takes 1 / 0.3, about 3.3 seconds, in either direction.
    const float step = g_fFrameElapsedTime * 0.3f;
    d.alpha += d.fadeIn ? step : -step;
    if (d.alpha > 1.0f) {
        d.alpha = 1.0f;
    }
    if (d.alpha < 0.0f) {
        d.alpha = 0.0f;
        return;
    }
    // Below this the grid is not rebuilt and the phases stand still, so the sway resumes from
    // where it stopped.
    if (d.alpha < 0.005f) {
        return;
    }
    const auto w = static_cast<float>(g_nScreenWidth);
    const auto h = static_cast<float>(g_nScreenHeight);
    for (int i = 0; i < kDistortionRows; ++i) {
        for (int j = 0; j < kDistortionColumns; ++j) {
            // Border nodes keep their exact texture coordinates, so the edges of the picture stay
            // in place. The inner offsets are smaller than one cell and never carry a coordinate
            // outside 0 to 1.
            const bool inner =
                i != 0 && i != kDistortionRows - 1 && j != 0 && j != kDistortionColumns - 1;
            const float ox = inner ? std::cos(d.phaseX[i][j]) * 0.009259259f : 0.0f;
            const float oy = inner ? std::cos(d.phaseY[i][j]) * 0.0125f : 0.0f;
            DistortionVertex& v = d.vertices[i * kDistortionColumns + j];
            // Only the texture coordinates sway, while the screen positions stay on a regular
            // grid. The factors are 1/26 and 1/19, so column 13 sits at u = 0.5, plus its offset,
            // and at half the screen width.
            v.u = static_cast<float>(j) * 0.03846154f + ox;
            v.v = static_cast<float>(i) * 0.05263158f + oy;
            v.x = w * static_cast<float>(j) / 26.0f;
            v.y = h * static_cast<float>(i) / 19.0f;
            v.z = 0.5f;
            v.rhw = 1.0f;
            // The step is per call and not per second: one full sway takes about 157 updates.
            d.phaseX[i][j] += 0.04f;
            d.phaseY[i][j] += 0.04f;
        }
    }
}

void DrawScreenDistortion() {
    IDevice* device = Device();
    if (device == nullptr) {
        return;
    }
    ScreenDistortion& d = g_ScreenDistortion;
    if (CGlowEffect* glow = g_pGlowEffect) {
        // The distortion needs the blur even when the player's glow level is 0, so level 2 is
        // borrowed for one Apply. SetLevel(kept) must come after Apply, because Blur reads the
        // constants while it draws.
        const int32_t kept = glow->m_nLevel;
        g_GlowConstants = {44, 50, 35};
        glow->m_fStrength = 0.0f;
        glow->m_bOn = 1;
        glow->m_bBlend = 1;
        glow->m_nLevel = 2;
        glow->Apply();
        glow->SetLevel(kept);
        d.texture = glow->m_pBlurTexture;
    }
    device->SetFVF(fvf::XyzRhw | fvf::Tex1);
    device->SetTexture(0, d.texture.Get());
    device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    device->SetRenderState(RenderState::AlphaBlendEnable, true);
    device->SetRenderState(RenderState::AlphaRef, 3u);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, tex_arg::Current);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::TFactor);
    // The fade becomes the alpha of the whole picture: 0.5 * 255 is cut to 127 and gives
    // 0x7FFFFFFF.
    device->SetRenderState(
        RenderState::TextureFactor,
        (static_cast<uint32_t>(static_cast<int32_t>(d.alpha * 255.0f)) << 24) + 0xFFFFFFu);
    // Vertices and indices are drawn straight from the arrays, so the grid has no buffers to
    // rebuild after a device reset.
    device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, kDistortionVertices,
                                   kDistortionTriangles, d.indices, Format::Index16, d.vertices,
                                   sizeof(DistortionVertex));
}
