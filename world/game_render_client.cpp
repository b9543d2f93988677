#include "world/game_render_client.h"

#include "app/render/game_camera.h"
#include "app/render/glow_effect.h"
#include "app/render/render_device.h"
#include "app/render/vertex_shader.h"
#include "app/settings/settings.h"
#include "effect/shadow.h"
#include "model/face_render.h"
#include "scene/render/render_context.h"
#include "scene/terrain/water_effect.h"
#include "scene/terrain/water_renderer.h"
#include "state/game_data.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"
#include "world/world_window_hooks.h"

CGameRenderClient::CGameRenderClient() : m_pWaterEffect(std::make_unique<CWaterEffect>()) {}

CGameRenderClient::~CGameRenderClient() {
    DestroyShaderSet();
    ReleaseWater();
    ReleaseGlow();
}

void CGameRenderClient::CreateWaterAndGlow() {
    if (!m_pWaterRenderer) {
        m_pWaterRenderer = std::make_unique<CWaterRenderer>();
        // With the water on from the settings the device objects come now, as a reset makes them:
        // left to the first reset, a world would show no water at all until then (the plain sea
        // is drawn only while the water is off).
        if (g_Settings.VIDEO.WATER != 0) {
            m_pWaterRenderer->Create();
        }
    }
    if (!m_pGlow) {
        m_pGlow = std::make_unique<CGlowEffect>();
        g_pGlowEffect = m_pGlow.get();
        // The distortion's sway phases and grid, once with the glow at start-up.
        InitScreenDistortion();
    }
    // The world's water effect, from the archive; every reset lets it go and loads it again.
    if (m_pWaterEffect->Effect() == nullptr) {
        m_pWaterEffect->Load();
    }
}

void CGameRenderClient::ReleaseWater() {
    if (m_pWaterRenderer) {
        m_pWaterRenderer->Release();
        m_pWaterRenderer.reset();
    }
}

void CGameRenderClient::ReleaseGlow() {
    if (m_pGlow) {
        m_pGlow->ReleaseTargets();
        if (g_pGlowEffect == m_pGlow.get()) {
            g_pGlowEffect = nullptr;
        }
        m_pGlow.reset();
    }
}

bool CGameRenderClient::BuildShaderSet(plat::gfx::IDevice& device) {
    DestroyShaderSet();
    m_pShaderSet = std::make_unique<CVertexShader>();
    m_pShaderSet->Build(device);
    CRenderDevice::Get().m_pShaderSet = m_pShaderSet.get();
    return true;
}

void CGameRenderClient::DestroyShaderSet() {
    if (CRenderDevice::Get().m_pShaderSet == m_pShaderSet.get()) {
        CRenderDevice::Get().m_pShaderSet = nullptr;
    }
    m_pShaderSet.reset();
}

void CGameRenderClient::SetSceneDevice(plat::gfx::IDevice* device) {
    SRenderContext::Get()->device = device;
}

void CGameRenderClient::SetRenderContextDevice() {
    SRenderContext::Get()->SetDevice(CRenderDevice::Get().GetDevice());
}

void CGameRenderClient::CreateSceneRenderTargets() {
    SRenderContext::Get()->CreateRenderTargets();
}

void CGameRenderClient::ReleaseRendererObjects() {
    ReleaseWater();
    if (m_pGlow) {
        m_pGlow->ReleaseTargets();
    }
    // The portrait's targets are made after login; a reset before then makes none.
    // A reset that fails comes back here before the targets were made again.
    if (g_FaceRender.HasTargets()) {
        m_bFaceTargetsWanted = true;
    }
    g_FaceRender.ReleaseTargets();
    // The projected shadow's target, made by the common preload, is made again after the reset.
    if (g_ProjectionShadow.HasTarget()) {
        m_bShadowTargetWanted = true;
    }
    g_ProjectionShadow.ReleaseTarget();
    // The map board's marker target lives in the default pool.
    if (const auto& release = GetWorldWindowHooks().releaseMapBoardTargets) {
        release();
    }
}

void CGameRenderClient::RecreateRendererTargets() {
    if (m_bFaceTargetsWanted) {
        m_bFaceTargetsWanted = false;
        g_FaceRender.CreateTargets();
    }
    if (m_bShadowTargetWanted) {
        m_bShadowTargetWanted = false;
        g_ProjectionShadow.CreateTarget();
    }
    if (const auto& restore = GetWorldWindowHooks().restoreMapBoardTargets) {
        restore();
    }
}

void CGameRenderClient::OnDeviceLost() {
    SRenderContext::Get()->ReleaseRenderTargets();
    m_pWaterEffect->Release();
}

void CGameRenderClient::ReloadWaterEffect() {
    m_pWaterEffect->Load();
}

void CGameRenderClient::RecreateWaterRenderer() {
    if (!m_pWaterRenderer) {
        m_pWaterRenderer = std::make_unique<CWaterRenderer>();
        if (g_Settings.VIDEO.WATER != 0) {
            m_pWaterRenderer->Create();
        }
    }
}

void CGameRenderClient::RecreateGlowTargets() {
    if (m_pGlow) {
        m_pGlow->CreateTargets();
    }
}

void CGameRenderClient::OnDeviceReset() {}

bool CGameRenderClient::GetPlayerPosition(PlayerPositionLine& out) {
    const CCharacter* own = g_WorldMgr.myCharacter;
    if (own == nullptr) {
        return false;
    }
    out.x = own->position[0];
    out.y = own->position[1];
    out.z = own->position[2];
    out.map = g_GameData.m_MapId;
    out.detailed = g_GameData.m_DetailedPosition != 0;
    return true;
}

std::vector<StyleFontEntry> CGameRenderClient::StyleFontTable() {
    const auto& table = GetWorldWindowHooks().styleFontTable;
    return table ? table() : std::vector<StyleFontEntry>{};
}

CGameRenderClient& GameRenderClient() {
    // Never destroyed: the device it follows may be gone by the end of the program, and shutdown
    // has released everything by then.
    static CGameRenderClient* client = new CGameRenderClient;
    return *client;
}

void InstallWorldCameraHooks(CameraWorldHooks& camera) {
    camera.GameCamera = []() -> SCameraFollow& { return g_WorldMgr.camera; };
    camera.GetPlayer = [](CameraPlayer& out) {
        const CCharacter* own = g_WorldMgr.myCharacter;
        if (own == nullptr) {
            return false;
        }
        out.vPosition = {own->position[0], own->position[1], own->position[2]};
        out.vFacing = {own->direction[0], own->direction[1], own->direction[2]};
        out.bAnchorShift = 0;
        return true;
    };
    camera.IntersectDungeonMesh = [](const SLineSegment& segment, const SAxisBox& box,
                                     float& distance, plat::math::Vec3& hit) {
        if (g_WorldMgr.isDungeon == 0) {
            return false;
        }
        const float queryBox[6] = {box.vMin.x, box.vMin.y, box.vMin.z,
                                   box.vMax.x, box.vMax.y, box.vMax.z};
        float nearest = kCameraSearchDistance;
        plat::math::Vec3 point;
        const SDungeonMesh& mesh = g_WorldMgr.dungeonMesh;
        if (!mesh.IntersectSegment(&mesh.root, segment.vStart, segment.vEnd, queryBox, nearest,
                                   point, kCameraSearchDistance) ||
            nearest >= distance) {
            return false;
        }
        distance = nearest;
        hit = point;
        return true;
    };
    camera.IntersectQuadTreeNode = [](const SLineSegment& segment, const SAxisBox& box,
                                      float& distance, plat::math::Vec3& hit) {
        const float queryBox[6] = {box.vMin.x, box.vMin.y, box.vMin.z,
                                   box.vMax.x, box.vMax.y, box.vMax.z};
        SEntityQuadTree& tree = g_WorldMgr.quadTrees[0];
        tree.IntersectSegmentNode(&tree.root, segment.vStart, segment.vEnd, queryBox, distance, hit,
                                  kCameraSearchDistance);
    };
    camera.IntersectQuadTree = [](int tree, const SLineSegment& segment, const SAxisBox& /*box*/,
                                  plat::math::Vec3& hit) {
        if (tree < 1 || tree > 3) {
            return false;
        }
        float distance = kCameraSearchDistance;
        return g_WorldMgr.quadTrees[tree].IntersectSegment(segment.vStart, segment.vEnd, distance,
                                                           hit, kCameraSearchDistance);
    };
    camera.SunVisible = []() -> int32_t& { return g_WorldMgr.sky->m_bSunUp; };
    camera.HasLensFlare = [] { return true; };  // the sky always has its flare
    camera.FlareIntensity = []() -> float& { return g_WorldMgr.sky->m_Lensflare.m_fIntensity; };
    camera.IntersectTerrain = [](const SLineSegment& segment) {
        plat::math::Vec3 direction = segment.vEnd - segment.vStart;
        Vec3Normalize(direction);
        plat::math::Vec3 point;
        return g_WorldMgr.terrain.IntersectRay(SRay{segment.vStart, direction}, point);
    };
}
