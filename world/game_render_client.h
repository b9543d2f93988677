#pragma once
// The render device's client in the game: the scene engine's render context, the reflective water
// renderer with its effect, and the glow follow the device through its creation and its resets
// here. Start-up installs it; the water renderer and the glow object are made at the end of the
// game's initialisation and released at its shutdown.

#include <memory>
#include <vector>

#include "app/render/render_device_client.h"

class CGlowEffect;
class CVertexShader;
class CWaterRenderer;
class CWaterEffect;

class CGameRenderClient final : public IRenderDeviceClient {
public:
    CGameRenderClient();
    ~CGameRenderClient() override;

    // The empty water renderer and the glow object (the game's initialisation).
    void CreateWaterAndGlow();
    void ReleaseWater();
    void ReleaseGlow();

    // The world's water effect: loaded with the water renderer at start-up, released before
    // every device reset and loaded again after it.
    CWaterEffect& WaterEffect() { return *m_pWaterEffect; }
    CWaterRenderer* WaterRenderer() { return m_pWaterRenderer.get(); }

    // The program's one shader set, made with the device (its build's outcome only decides
    // whether it is usable) and kept in the device record for the skinned meshes.
    bool BuildShaderSet(plat::gfx::IDevice& device) override;
    void DestroyShaderSet() override;
    CVertexShader* ShaderSet() { return m_pShaderSet.get(); }

    // The scene engine's device cell; the render context then reads the device's capabilities.
    void SetSceneDevice(plat::gfx::IDevice* device) override;
    void SetRenderContextDevice() override;
    void CreateSceneRenderTargets() override;
    // Before a reset: the water renderer, the glow targets, the face portrait's targets and the
    // projected shadow's target.
    void ReleaseRendererObjects() override;
    // After a reset: the face portrait's and the projected shadow's targets, when they had them.
    void RecreateRendererTargets() override;
    void OnDeviceLost() override;
    void ReloadWaterEffect() override;
    void RecreateWaterRenderer() override;
    void RecreateGlowTargets() override;
    // After a reset, past the fonts. The map board's radar targets are back already (with the
    // other renderer targets); the world's scene effects exist only with post-processing, which
    // the settings always leave off, so nothing else holds device objects here.
    void OnDeviceReset() override;
    // The own character's position, the map and the game state's detailed-position switch.
    bool GetPlayerPosition(PlayerPositionLine& out) override;
    // The style fonts of the button text styles (FontStyleSet.xml).
    std::vector<StyleFontEntry> StyleFontTable() override;

private:
    std::unique_ptr<CWaterRenderer> m_pWaterRenderer;
    std::unique_ptr<CWaterEffect> m_pWaterEffect;
    std::unique_ptr<CGlowEffect> m_pGlow;
    std::unique_ptr<CVertexShader> m_pShaderSet;
    bool m_bFaceTargetsWanted = false;   // the portrait had targets before the reset
    bool m_bShadowTargetWanted = false;  // the projected shadow had its target before the reset
};

// The client start-up installs.
CGameRenderClient& GameRenderClient();

// The game camera's reading of the world (the render hooks' camera): its camera follow, the own
// player and the line tests against the dungeon, the entity quadtrees and the terrain.
struct CameraWorldHooks;
void InstallWorldCameraHooks(CameraWorldHooks& camera);
