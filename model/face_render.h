#pragma once
// CFaceRender: the character select's face portrait, a 64 x 64 render-target texture with a
// render-to-surface object. The screen opens it with the camera at the head of the selected
// character's race, job and sex, draws the character's preview into it and closes it; the
// texture then holds the portrait. One program-wide instance, g_FaceRender.
//
// The targets are default-pool objects: they are released before a device reset and made again
// after it (the game's render client does both).

#include <cstdint>
#include <memory>

#include "platform/gfx/device.h"
#include "platform/gfx/render_to_surface.h"
#include "platform/math/types.h"

inline constexpr uint32_t kFacePortraitSize = 64;

// The camera of one race, job and sex, in the character's model space; up is (0, 1, 0).
struct FaceCamera {
    plat::math::Vec3 eye;
    plat::math::Vec3 lookAt;
};
FaceCamera GetFaceCamera(uint8_t race, uint8_t job, uint8_t sex);

class CFaceRender {
public:
    CFaceRender() = default;
    virtual ~CFaceRender();
    CFaceRender(const CFaceRender&) = delete;
    CFaceRender& operator=(const CFaceRender&) = delete;

    // The texture (full mip chain), its level-0 surface and the render-to-surface object with a
    // D24S8 depth buffer, else D16. False when the texture or both depth formats fail; the
    // targets made before a failure are released again.
    bool CreateTargets();
    void ReleaseTargets();
    bool HasTargets() const { return static_cast<bool>(m_pRenderToSurface); }

    // The portrait camera's matrices, then the portrait's scene on the surface with its states.
    // When the scene cannot begin only the matrices and sampler states are set.
    void Begin(uint8_t race, uint8_t job, uint8_t sex);
    // Ends the portrait's scene (when one began) and sets ready.
    void End();

    int32_t m_bReady = 0;
    std::unique_ptr<plat::gfx::RenderToSurface> m_pRenderToSurface;
    plat::gfx::Ref<plat::gfx::ISurface> m_pSurface;
    plat::gfx::Ref<plat::gfx::ITexture> m_pTexture;

private:
    bool m_bInScene = false;
};

extern CFaceRender g_FaceRender;
