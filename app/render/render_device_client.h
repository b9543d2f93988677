#pragma once
// What the render device calls in the layers above it (the scene engine, the world, the water,
// glow, shadow, face and map renderers, the shader set, the button text styles, the player's
// position). The game installs one client at start-up; without one the null client answers.
// The device calls them at fixed points of its creation, its reset and its frame end.

#include <cstdint>
#include <vector>

namespace plat::gfx {
class IDevice;
}

// One entry of the button text-style font table: a style font of this height and weight.
struct StyleFontEntry {
    int32_t height = 0;
    int32_t weight = 400;
};

// The player's position for the position line under the FPS line.
struct PlayerPositionLine {
    float x = 0, y = 0, z = 0;
    int32_t map = 0;        // current map number
    bool detailed = false;  // the game state's detailed-position switch
};

class IRenderDeviceClient {
public:
    virtual ~IRenderDeviceClient() = default;

    // The scene engine's copy of the device, after creation and after every reset.
    virtual void SetSceneDevice(plat::gfx::IDevice* device) = 0;
    // The scene render context takes the device and reads its capabilities.
    virtual void SetRenderContextDevice() = 0;
    // The render context's off-screen targets.
    virtual void CreateSceneRenderTargets() = 0;
    // The shader set is made with the device; false only when it cannot be allocated.
    virtual bool BuildShaderSet(plat::gfx::IDevice& device) = 0;
    virtual void DestroyShaderSet() = 0;
    // The button text-style table the style fonts are made from, in table order.
    virtual std::vector<StyleFontEntry> StyleFontTable() = 0;

    // Reset, before the device reset: the water renderer is released and deleted, the glow
    // targets, the projection shadow's targets and the face renderer's targets released.
    virtual void ReleaseRendererObjects() = 0;
    // Reset, after the fonts were told: the render context, the world's effect object, the
    // water effect, the shared scene texture, the static-object effect and the map board's
    // radar targets let go of their device objects.
    virtual void OnDeviceLost() = 0;
    // Reset, right after the device reset: the water effect is loaded again.
    virtual void ReloadWaterEffect() = 0;
    // Reset, after the render states: the projection shadow's and the face renderer's targets.
    virtual void RecreateRendererTargets() = 0;
    // Reset, after the render targets: a water renderer is made when none exists (and its
    // device objects when the water setting is on).
    virtual void RecreateWaterRenderer() = 0;
    // Reset: the glow effect's targets.
    virtual void RecreateGlowTargets() = 0;
    // Reset, after the fonts: the world's effect object and the map board's radar targets.
    virtual void OnDeviceReset() = 0;

    // The player's position when the player's character exists; false otherwise.
    virtual bool GetPlayerPosition(PlayerPositionLine& out) = 0;
};

// The device's client while none is installed (and the base of test clients that answer only a
// few calls): every call does nothing, the shader set "builds", there are no style fonts and no
// player.
class NullRenderDeviceClient : public IRenderDeviceClient {
public:
    void SetSceneDevice(plat::gfx::IDevice*) override {}
    void SetRenderContextDevice() override {}
    void CreateSceneRenderTargets() override {}
    bool BuildShaderSet(plat::gfx::IDevice&) override { return true; }
    void DestroyShaderSet() override {}
    std::vector<StyleFontEntry> StyleFontTable() override { return {}; }
    void ReleaseRendererObjects() override {}
    void OnDeviceLost() override {}
    void ReloadWaterEffect() override {}
    void RecreateRendererTargets() override {}
    void RecreateWaterRenderer() override {}
    void RecreateGlowTargets() override {}
    void OnDeviceReset() override {}
    bool GetPlayerPosition(PlayerPositionLine&) override { return false; }
};
