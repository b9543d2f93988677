#pragma once
// The one place where the scene engine's drawing code finds the device, the camera, the two
// effect managers and the off-screen render targets. The device belongs to the shell's
// CRenderDevice; the context borrows it.
//
// The shell reaches the context through its render-device client (app/render/
// render_device_client.h), which the game installs: SetRenderContextDevice calls SetDevice
// with the shell's device, CreateSceneRenderTargets calls CreateRenderTargets, and OnDeviceLost
// calls ReleaseRenderTargets before the device is reset.

#include <array>
#include <cstdint>

#include "platform/gfx/device.h"
#include "scene/render/dof_shader_mgr.h"
#include "scene/render/object_shader_mgr.h"

class SCamera;

// The device's MaxSimultaneousTextures, and whether it is 3 or more (the three-texture terrain
// path, the larger terrain vertex format and the world's fog colour path).
extern int g_nMaxTextureStages;
extern bool g_bThreeTextures;

struct SRenderContext {
    static constexpr int kRenderTargets = 8;

    // The context, built on first use. Cheap: every draw routine calls it.
    static SRenderContext* Get();

    // Takes the shell's current device and reads its capabilities. Returns 0.
    int SetDevice(plat::gfx::IDevice* device);
    // Fills the full-screen viewport from the shell's screen size, reads the device's viewport
    // and creates every render target slot that is empty. Returns true.
    bool CreateRenderTargets();
    // A screen-sized A8R8G8B8 target texture, its level-0 surface and a D24S8 depth surface;
    // nothing for an index outside 0..7 or a slot already taken. A slot whose objects cannot all
    // be made stays empty.
    void CreateRenderTarget(int index);
    void ReleaseRenderTargets();
    // At exit: the render targets and both effects go. The context stays usable (tests use
    // it as a reset).
    void Destroy();

    plat::gfx::IDevice* device = nullptr;
    SCamera* camera = nullptr;
    SObjectShaderMgr objectShader;
    SDofShaderMgr depthShader;
    std::array<plat::gfx::Ref<plat::gfx::ISurface>, kRenderTargets> depthSurfaces;
    std::array<plat::gfx::Ref<plat::gfx::ITexture>, kRenderTargets> targetTextures;
    std::array<plat::gfx::Ref<plat::gfx::ISurface>, kRenderTargets> targetSurfaces;
    plat::math::Viewport viewport;
    plat::math::Viewport deviceViewport;

private:
    SRenderContext() = default;
    ~SRenderContext();
    void ReleaseSlot(int index);
};
