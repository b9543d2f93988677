#pragma once
// CWaterRenderer: the field's reflective water. Each frame it draws the sky and the world from
// the camera mirrored at y = 0 into a texture of its own, darkens that picture by the sky's
// light, and lays it over a large quad at height 0 through projected texture coordinates,
// rippled by a scrolling bump map. Fixed-function only: it needs two texture stages and the
// bump-environment operation.
//
// What it draws in the reflection (the sky and the world) and the sky's light level come from
// above the scene engine through SWaterCallbacks (SceneEngineHooks::water,
// scene/scene_engine_hooks.h), which the world manager and the shell fill.

#include <cstdint>
#include <functional>

#include "platform/gfx/device.h"

struct SWaterCallbacks {
    std::function<void()> renderSky;
    std::function<void()> renderWorld;
    // 1.0 in full light.
    std::function<float()> skyLight;
    // The login scene captures with a view distance of its own.
    std::function<bool()> loginScene;
    // The shell's water quality (2: a full-size reflection) and its water option, which a
    // failed creation switches off.
    std::function<int32_t()> waterQuality;
    std::function<void()> switchWaterOff;
};

// No callbacks and the bump scroll time back at 0 (tests).
void ResetWaterRenderer();

class CWaterRenderer {
public:
    CWaterRenderer() { Init(); }
    ~CWaterRenderer() { Release(); }
    CWaterRenderer(const CWaterRenderer&) = delete;
    CWaterRenderer& operator=(const CWaterRenderer&) = delete;

    void Init();
    // Makes the device objects; on failure releases them and switches the water option off.
    bool Create();
    void Release();
    void Update();
    void Render();
    bool CaptureReflection();
    // While capturing: the surface plane (world and characters) or the plane 0.25 below it
    // (the world's objects) as user clip plane 0.
    void SetClipPlane();
    void SetCharacterClipPlane();
    void SetObjectClipPlane();

    bool IsReady() const { return m_bReady; }
    bool IsCapturing() const { return m_bCapturing; }
    int32_t TargetWidth() const { return m_nWidth; }
    int32_t TargetHeight() const { return m_nHeight; }
    plat::gfx::ITexture* ReflectionTexture() const { return m_pReflection.Get(); }
    plat::gfx::ITexture* BumpTexture() const { return m_pBump.Get(); }
    const plat::math::Matrix& ReflectedView() const { return m_matReflectedView; }

private:
    bool CreateObjects(plat::gfx::IDevice& device);
    bool BeginCapture(plat::gfx::IDevice& device);
    void EndCapture(plat::gfx::IDevice& device);
    void Darken(plat::gfx::IDevice& device);
    void ApplyClipPlane(const plat::math::Plane& plane);

    bool m_bReady = false;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    plat::gfx::Ref<plat::gfx::ISurface> m_pSavedTarget;
    plat::gfx::Ref<plat::gfx::ISurface> m_pSavedDepth;
    plat::math::Matrix m_matSavedView;
    plat::math::Matrix m_matSavedProjection;
    plat::math::Matrix m_matSavedWorld;
    plat::gfx::Ref<plat::gfx::ISurface> m_pDepth;
    plat::gfx::Ref<plat::gfx::ITexture> m_pReflection;
    plat::math::Matrix m_matReflectedView;
    plat::math::Plane m_SurfacePlane{0, 1, 0, 0};
    plat::math::Plane m_LowerPlane{0, 1, 0, 0.25f};
    bool m_bCapturing = false;
    plat::gfx::Ref<plat::gfx::ISurface> m_pReflectionSurface;
    plat::gfx::Ref<plat::gfx::ITexture> m_pBump;
    plat::gfx::Ref<plat::gfx::IVertexBuffer> m_pQuad;
    plat::gfx::Ref<plat::gfx::IVertexBuffer> m_pDarkQuad;
    uint8_t m_nPassKind = 0;
};

// The bump scroll time, in seconds times 0.7.
extern float g_fWaterBumpTime;
