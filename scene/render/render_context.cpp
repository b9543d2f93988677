/*
 * Keeps the single shared drawing context and manages its off-screen render targets. SetDevice has
 * to come first, since slots are created only while a device is present. CreateRenderTargets then
 * sizes the viewport from the screen, and each slot takes its size from that viewport. Releasing
 * empties the slots, so a later create call can fill them again.
 */
#include "scene/render/render_context.h"

#include "app/render/render_device.h"

using plat::gfx::Format;
using plat::gfx::Pool;

int g_nMaxTextureStages = 0;
bool g_bThreeTextures = false;

SRenderContext* SRenderContext::Get() {
    // Built once even when two threads ask first; torn down at exit.
    static SRenderContext context;
    return &context;
}

SRenderContext::~SRenderContext() {
    Destroy();
}

int SRenderContext::SetDevice(plat::gfx::IDevice* newDevice) {
    device = newDevice;
    // A null device is stored too, but the two globals then keep the values of the previous
    // device.
    if (device != nullptr) {
        const uint32_t stages = device->GetCaps().maxSimultaneousTextures;
        g_nMaxTextureStages = static_cast<int>(stages);
        g_bThreeTextures = stages >= 3;
    }
    return 0;
}

bool SRenderContext::CreateRenderTargets() {
    viewport = {};
    // A negative size is clamped before the cast, since -1 would otherwise become 4294967295.
    viewport.width = static_cast<uint32_t>(g_nScreenWidth > 0 ? g_nScreenWidth : 0);
    viewport.height = static_cast<uint32_t>(g_nScreenHeight > 0 ? g_nScreenHeight : 0);
    viewport.minZ = 0.0f;
    viewport.maxZ = 1.0f;
    if (device != nullptr) {
        deviceViewport = device->GetViewport();
    }
    for (int i = 0; i < kRenderTargets; ++i) {
        CreateRenderTarget(i);
    }
    return true;
}

void SRenderContext::CreateRenderTarget(int index) {
    if (index < 0 || index >= kRenderTargets || device == nullptr) {
        return;
    }
    const auto i = static_cast<size_t>(index);
    // A filled slot is kept at its old size, so after a change of screen size the targets must be
    // released before they are created again.
    if (targetTextures[i] || depthSurfaces[i]) {
        return;
    }
    const uint32_t width = viewport.width;
    const uint32_t height = viewport.height;
    targetTextures[i] = device->CreateTexture(width, height, 1, plat::gfx::usage::RenderTarget,
                                              Format::A8R8G8B8, Pool::Default);
    if (targetTextures[i]) {
        targetSurfaces[i] = targetTextures[i]->GetSurfaceLevel(0);
        depthSurfaces[i] = device->CreateDepthStencilSurface(width, height, Format::D24S8, true);
    }
    // The three objects of a slot exist together or not at all.
    if (!targetTextures[i] || !targetSurfaces[i] || !depthSurfaces[i]) {
        ReleaseSlot(index);
    }
}

void SRenderContext::ReleaseSlot(int index) {
    const auto i = static_cast<size_t>(index);
    targetTextures[i].Reset();
    targetSurfaces[i].Reset();
    depthSurfaces[i].Reset();
}

void SRenderContext::ReleaseRenderTargets() {
    for (int i = 0; i < kRenderTargets; ++i) {
        ReleaseSlot(i);
    }
}

void SRenderContext::Destroy() {
    for (int i = 0; i < kRenderTargets; ++i) {
        const auto slot = static_cast<size_t>(i);
        targetSurfaces[slot].Reset();
        targetTextures[slot].Reset();
        depthSurfaces[slot].Reset();
    }
    // The device and camera pointers are left as they are; only what the context owns is let go.
    depthShader.ReleaseEffect();
    objectShader.ReleaseEffect();
}
