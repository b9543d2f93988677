#pragma once
// What the render device calls in the layers above it (the scene engine, the world, the water,
// glow, shadow, face and map renderers, the shader set, the button text styles, the player's
// position). The game installs one client at start-up; without one every call does nothing.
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
    virtual void SetSceneDevice(plat::gfx::IDevice* device) { (void)device; }
    // The scene render context takes the device and reads its capabilities.
    virtual void SetRenderContextDevice() {}
    // The render context's off-screen targets.
    virtual void CreateSceneRenderTargets() {}
    // The shader set is made with the device; false only when it cannot be allocated.
    virtual bool BuildShaderSet(plat::gfx::IDevice& device) {
        (void)device;
        return true;
    }
    virtual void DestroyShaderSet() {}
    // The button text-style table the style fonts are made from, in table order.
    virtual std::vector<StyleFontEntry> StyleFontTable() { return {}; }

    // Reset, before the device reset: the water renderer is released and deleted, the glow
    // targets, the projection shadow's targets and the face renderer's targets released.
    virtual void ReleaseRendererObjects() {}
    // Reset, after the fonts were told: the render context, the world's effect object, the
    // water effect, the shared scene texture, the static-object effect and the map board's
    // radar targets let go of their device objects.
    virtual void OnDeviceLost() {}
    // Reset, right after the device reset: the water effect is loaded again.
    virtual void ReloadWaterEffect() {}
    // Reset, after the render states: the projection shadow's and the face renderer's targets.
    virtual void RecreateRendererTargets() {}
    // Reset, after the render targets: a water renderer is made when none exists (and its
    // device objects when the water setting is on).
    virtual void RecreateWaterRenderer() {}
    // Reset: the glow effect's targets.
    virtual void RecreateGlowTargets() {}
    // Reset, after the fonts: the world's effect object and the map board's radar targets.
    virtual void OnDeviceReset() {}

    // The player's position when the player's character exists; false otherwise.
    virtual bool GetPlayerPosition(PlayerPositionLine& out) {
        (void)out;
        return false;
    }
};
