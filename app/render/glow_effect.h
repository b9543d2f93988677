#pragma once
// The glow: the back buffer copied into a half-size texture, blurred by five offset draws and
// added back over the screen so that bright areas bloom. Its strength is the GLOW_LEVEL
// setting or the level the video options choose. The world renderer calls Apply and Blend
// after the scene; start-up creates the one object, the device reset releases and re-creates
// its targets.

#include <cstdint>

#include "platform/gfx/device.h"

// The program-wide alphas of the blur taps, the added picture and the centre tap (8-bit alphas
// kept as 32-bit integers).
struct GlowConstants {
    int32_t tapAlpha = 44;
    int32_t blendAlpha = 50;
    int32_t centreAlpha = 35;
};
extern GlowConstants g_GlowConstants;

// The glow textures are the screen size divided by this (truncated).
inline constexpr float kGlowScreenDivisor = 2.0f;

// The glow stays off in character select (3) and character creation (4): it reads the shell's
// scene state through RenderHooks::sceneState (app/render/render_hooks.h); without it the state
// counts as 0.

class CGlowEffect {
public:
    CGlowEffect();
    ~CGlowEffect();
    CGlowEffect(const CGlowEffect&) = delete;
    CGlowEffect& operator=(const CGlowEffect&) = delete;

    // The constants, strength and blend switch of a level (0 to 4).
    void SetLevel(int32_t level);
    // Makes the device objects; 1 on success, 0 (and the glow off until the next reset) when
    // the device cannot.
    int CreateTargets();
    void ReleaseTargets();
    // Copies the back buffer and blurs it into the blur texture.
    void Apply();
    // Adds the blurred picture over the screen.
    void Blend();

    int32_t m_nMode = 0;
    uint8_t m_bValid = 1;
    uint8_t m_bOn = 1;
    int32_t m_nPassCount = 2;
    plat::gfx::Ref<plat::gfx::ITexture> m_pBlurTexture;
    plat::gfx::Ref<plat::gfx::ISurface> m_pBlurSurface;
    plat::gfx::Ref<plat::gfx::ITexture> m_pCopyTexture;
    plat::gfx::Ref<plat::gfx::ISurface> m_pCopySurface;
    plat::gfx::Ref<plat::gfx::IVertexBuffer> m_pScreenQuad;
    plat::gfx::Ref<plat::gfx::IVertexBuffer> m_pTapQuad;
    uint8_t m_bLinearCopy = 0;
    uint8_t m_bPixelShader2 = 0;
    uint8_t m_bBlend = 1;
    plat::gfx::Ref<plat::gfx::IEffect> m_pEffect;
    float m_fStrength = 0.0f;
    int32_t m_nLevel = 2;

private:
    void Blur(plat::gfx::IDevice& device);
    bool WriteQuad(plat::gfx::IVertexBuffer& buffer, float left, float top, float right,
                   float bottom);
};

// The one glow object, made by start-up; null before and after.
extern CGlowEffect* g_pGlowEffect;

// ---- Screen distortion: a blurred copy of the screen swaying through a 27 x 20 grid ----

inline constexpr int kDistortionColumns = 27;
inline constexpr int kDistortionRows = 20;
inline constexpr int kDistortionVertices = kDistortionColumns * kDistortionRows;  // 540
inline constexpr int kDistortionTriangles = 2 * (kDistortionColumns - 1) * (kDistortionRows - 1);

struct DistortionVertex {
    float x, y, z, rhw;
    float u, v;
};
static_assert(sizeof(DistortionVertex) == 24);

struct ScreenDistortion {
    float phaseX[kDistortionRows][kDistortionColumns] = {};
    float phaseY[kDistortionRows][kDistortionColumns] = {};
    DistortionVertex vertices[kDistortionVertices] = {};
    uint16_t indices[kDistortionTriangles * 3] = {};
    float alpha = 0.0f;
    int32_t fadeIn = 0;                           // set each frame by the buff display
    plat::gfx::Ref<plat::gfx::ITexture> texture;  // the glow's blur texture
};
extern ScreenDistortion g_ScreenDistortion;

// Seeds the phases from the runtime's rand, once at program start; invisible, fading out.
void InitScreenDistortion();
// Per frame from the world update: the fade, and the grid while visible.
void UpdateScreenDistortion();
// Per frame from the world renderer.
void DrawScreenDistortion();
