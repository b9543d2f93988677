#pragma once
// Three ways of darkening the ground under things:
//   CProjectionShadow - draws a caster black into a 128 x 128 target from a light above it and
//                       casts that target onto the geometry drawn next; characters use one
//                       low-polygon shadow mesh per race, sex and body kind for it;
//   CRoundShadow      - a soft dark disc laid on the ground under a point (DrawRoundShadow);
//   CProjectionLight  - casts a light texture onto the geometry drawn next.
// The renderers decide which shadow each thing gets. One global instance of each; main thread
// only. The target is a default-pool object: released before a device reset, made again after.

#include <cstdint>
#include <memory>

#include "model/skinned_mesh.h"
#include "platform/gfx/device.h"
#include "platform/gfx/render_to_surface.h"
#include "platform/math/types.h"

inline constexpr uint32_t kShadowTargetSize = 128;
inline constexpr int32_t kShadowMeshSlots = 16;

// The shadow mesh file of a slot (race x 4 + sex x 2 + bodyKind).
const char* ShadowMeshPath(int32_t slot);

class CProjectionShadow {
public:
    CProjectionShadow() = default;
    virtual ~CProjectionShadow();
    CProjectionShadow(const CProjectionShadow&) = delete;
    CProjectionShadow& operator=(const CProjectionShadow&) = delete;

    // The 128 x 128 render-target texture, its level-0 surface and a render-to-surface object
    // of its format without a depth buffer: 1, or 0 (nothing kept) when one cannot be made.
    int32_t CreateTarget();
    void ReleaseTarget();
    bool HasTarget() const { return static_cast<bool>(m_pRenderToSurface); }

    // Frees every mesh; group 0 or 2 loads slots 0..7, group 1 or 2 slots 8..15, in slot order,
    // stopping with 0 at the first that fails.
    int32_t LoadMeshes(int32_t group);
    // Reloads one slot. A race above 3, a sex above 1 or a body kind above 1 has no slot:
    // nothing changes and the answer is 1.
    int32_t LoadMesh(uint8_t race, uint8_t sex, uint8_t bodyKind);
    void ReleaseMeshes();

    // Shadow world = translation to the target point; light view from 50 above and 20 along +z
    // of it. out = shadow world x light view.
    plat::math::Matrix& SetLightView(plat::math::Matrix& out) const;

    // Opens the target for a caster of the given view-space extent; the character form draws it
    // opaque black, the other multiplies the caster's texture alpha in. A scene that cannot
    // begin skips the pass (false).
    bool BeginShadowPass(float extentX, float extentY);
    bool BeginCharacterShadowPass(float extentX, float extentY);
    // The same with its own light 50 above and 0.01 along +z of the target point.
    bool BeginShadowPassAt(float extentX, float extentY);
    // Ends the target's scene and begins the device's again.
    void EndShadowPass();

    // The target projected onto the geometry drawn next: darkened by alpha 0x5A ...
    void ApplyProjection();
    // ... or, ending a ground projection, with four times the texture alpha.
    void ApplyEffectProjection();

    C3DCMesh m_ShadowMeshes[kShadowMeshSlots];
    std::unique_ptr<plat::gfx::RenderToSurface> m_pRenderToSurface;
    plat::gfx::Ref<plat::gfx::ISurface> m_pSurface;
    plat::gfx::Ref<plat::gfx::ITexture> m_pTexture;

private:
    bool BeginPass(float extentX, float extentY, bool character);
    // The receiver's camera, texture matrix and stage 0 coordinates; its texture.
    void SetReceiver();
    // Turns the depth test off for the pass, keeping the scene's setting for its end.
    void DepthTestOffForPass(plat::gfx::IDevice& device);
    bool m_bInPass = false;
    uint32_t m_nSceneDepthTest = 1;
};

class CRoundShadow {
public:
    CRoundShadow() = default;
    virtual ~CRoundShadow();

    // "data/shadow.tga" (a failure returns 0 at once), then "data/spheremap.bmp": 1 only when
    // the sphere map loaded.
    int32_t Load();
    void Release();

    plat::gfx::Ref<plat::gfx::ITexture> m_pShadowTexture;
    plat::gfx::Ref<plat::gfx::ITexture> m_pSphereMapTexture;
};

class CProjectionLight {
public:
    CProjectionLight() = default;
    virtual ~CProjectionLight();

    // The light texture projected from 20 along +x, 50 above and 20 along +z of the target
    // point, over the animation step's extent (g_fAniStep).
    void Apply();
    void Release();

    plat::gfx::Ref<plat::gfx::ITexture> m_pTexture;  // "data/cl.tga", loaded by the preload
};

// The ground a round shadow lies on: flat in a dungeon, else the terrain's slope.
struct SShadowGround {
    int32_t dungeon = 0;
    const uint16_t* terrainSteps = nullptr;  // the terrain's grid, null for flat ground
    int32_t gridWidth = 0;
};

// The round shadow's disc of half size `size`, 0.05 above (x, y, z), tilted to the ground.
void DrawRoundShadow(float x, float y, float z, float size, const SShadowGround& ground);

// The shadow target point, shared by every caller: the render device's m_vShadowTarget. These
// are the matrices of the last pass.
extern plat::math::Matrix g_matShadowWorld;
extern plat::math::Matrix g_matLightView;
extern plat::math::Matrix g_matLightProjection;

extern CProjectionShadow g_ProjectionShadow;
extern CRoundShadow g_RoundShadow;
extern CProjectionLight g_ProjectionLight;

// The light projection of a pass: the camera's perspective at aspect 1 with its x and y scales
// set to 0.98 / extent.
plat::math::Matrix ShadowLightProjection(float extentX, float extentY);
