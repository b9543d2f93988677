// The world's one-time set-up: the camera projection, the sky, the effect tables, the terrain's
// node pool and parameters, the plain sea, the managers' quadtrees, the weather effects, the
// full-screen quad, the scene textures' size and extension, the default sky textures, the
// interface images drawn over entities and the item reflection texture.

#include <cstdio>
#include <numbers>

#include "app/render/render_device.h"
#include "app/render/texture.h"
#include "app/settings/settings.h"
#include "app/settings/view_range.h"
#include "effect/hit_render.h"
#include "effect/weapon_effect.h"
#include "scene/core/scene_texture.h"
#include "scene/render/camera.h"
#include "scene/render/render_context.h"
#include "scene/terrain/roam_scene.h"
#include "scene/terrain/terrain_draw.h"
#include "world/world_mgr.h"

CWeaponEffectTable g_TitleCloudTable;
CWeaponEffectTable g_EventEffectTable;
CWeaponEffectTable g_WeatherEffectTable;

namespace {

struct WeatherLook {
    int32_t row;
    int32_t rate;
    uint8_t shape;
    float radius;
    float rise;
    int32_t lifetime;
    uint8_t grey;
    const char16_t* texture;
};

// Snow at three rates, then rain at three.
constexpr WeatherLook kWeatherLooks[6] = {
    {1, 50, 2, 4000 / 10.0f, -250 / 10.0f, 7000, 255, u"snow2008_1.bmp"},
    {1, 80, 2, 4000 / 10.0f, -250 / 10.0f, 7000, 255, u"snow2008_2.bmp"},
    {1, 120, 2, 4000 / 10.0f, -250 / 10.0f, 7000, 255, u"snow2008_3.bmp"},
    {2, 120, 3, 2500 / 10.0f, -5000 / 10.0f, 1500, 128, u"rain.tga"},
    {2, 240, 3, 2500 / 10.0f, -5000 / 10.0f, 1500, 128, u"rain.tga"},
    {2, 480, 3, 2500 / 10.0f, -5000 / 10.0f, 1500, 128, u"rain.tga"},
};

void CopyName(char16_t (&out)[kWeaponEffectNameUnits], const char16_t* name) {
    size_t i = 0;
    for (; name[i] != 0 && i + 1 < kWeaponEffectNameUnits; ++i) {
        out[i] = name[i];
    }
    out[i] = 0;
}

}  // namespace

void CWorldMgr::CreateWeatherEffects() {
    for (int i = 0; i < 6; ++i) {
        if (weatherEffects[i]) {
            continue;
        }
        const WeatherLook& look = kWeatherLooks[i];
        weatherEffects[i] = CWeaponEffectTable::CreateEffect(&g_WeatherEffectTable, look.row);
        if (!weatherEffects[i] || weatherEffects[i]->m_Emitters.empty()) {
            continue;
        }
        CWeaponEffectEmitter& e = *weatherEffects[i]->m_Emitters.front();
        e.m_nRate = look.rate;
        e.m_byShape = look.shape;
        e.m_fRadius = look.radius;
        e.m_fRise = look.rise;
        e.m_nLifetime = look.lifetime;
        e.m_byRed = e.m_byGreen = e.m_byBlue = look.grey;
        e.m_fHalfSize = 400.0f / 255.0f;
        e.m_bAttached = 0;
        CopyName(e.m_TextureName, look.texture);
        e.LoadTexture();
        e.m_bDisabled = 1;
    }
    if (!weatherEffects[6]) {
        weatherEffects[6] = CWeaponEffectTable::CreateEffect(&g_WeatherEffectTable, 3);
        if (weatherEffects[6] && !weatherEffects[6]->m_Emitters.empty()) {
            CWeaponEffectEmitter& e = *weatherEffects[6]->m_Emitters.front();
            e.m_byShape = 4;
            e.m_fRadius = 100.0f;
            e.m_bAttached = 0;
            e.m_bSnapToGround = 1;
            e.m_bDisabled = 1;
        }
    }
}

bool CWorldMgr::Init() {
    SRenderContext::Get()->camera = &g_Camera;
    g_Camera.SetProjection(std::numbers::pi_v<float> / 4, g_Settings.m_fAspect,
                           g_Settings.m_fNearPlane, GetViewDistance(kViewKindFar));
    g_Camera.ApplyProjection();

    if (sky) {
        sky->Load();
    }
    wind.direction = {0.0f, 0.0f, 0.0f};
    wind.strength = 1.0f;
    SetClothWind(&wind);

    LoadWeaponEffectTable();
    CWeaponEffectTable::Load("data/effect/Login_cloud.Seff", g_TitleCloudTable);
    CWeaponEffectTable::Load("data/effect/EventEffect.Seff", g_EventEffectTable);
    CWeaponEffectTable::Load("data/effect/Weather.Seff", g_WeatherEffectTable);

    // The terrain's triangle-node pool (10000 nodes) and draw buffers, its parameters, and the
    // scene camera it follows, its frustum reaching 1024 units along it.
    InitTerrainPools();
    g_TerrainParams.spacing = 2.0f;
    g_TerrainParams.heightScale = 0.02f;
    g_TerrainParams.heightOffset = -200.0f;
    g_TerrainParams.inverseSpacing = 0.5f;
    g_TerrainParams.inverseHeightScale = 50.0f;
    g_TerrainParams.errorThreshold = 80.0f;
    g_TerrainParams.errorScale = 1024.0f;
    g_TerrainParams.splitDistance = 75.0f;
    SetTerrainCamera(&g_Camera);

    // The reflective water comes with the device at start-up; without it the sea is the plain
    // animated plane (its frame clock, frame and frame count start at 0).
    if (g_Settings.VIDEO.WATER == 0) {
        sea.Init(1024.0f, 256.0f);
    }

    // Buildings, shapes, trees, grass, the two vertex-animated kinds and the dungeon pieces each
    // file into the quadtree of their index; the mesh-animated objects follow the buildings.
    static constexpr int32_t kStaticModes[4] = {1, 1, 3, 0};
    for (int i = 0; i < 4; ++i) {
        staticManagers[i].quadtree = &quadTrees[i];
        staticManagers[i].collisionMode = kStaticModes[i];
    }
    animationManagers[0].quadtree = &quadTrees[4];
    animationManagers[0].collisionMode = 3;
    animationManagers[1].quadtree = &quadTrees[5];
    animationManagers[1].collisionMode = 0;
    dungeonEntityManager.quadtree = &quadTrees[6];
    dungeonEntityManager.collisionMode = 1;
    animateManager.staticSource = &staticManagers[0];
    animateManager.quadtree = &quadTrees[0];

    CreateWeatherEffects();

    // The full-screen quad, texture coordinates (0, 0) to (1, 1) over pixel centres.
    MakeScreenQuad(screenQuad, -0.5f, -0.5f, static_cast<float>(g_nScreenWidth) - 0.5f,
                   static_cast<float>(g_nScreenHeight) - 0.5f);
    screenQuad.screenWidth = g_nScreenWidth;
    screenQuad.screenHeight = g_nScreenHeight;

    // Scene textures at the video setting's size; both caches and the terrain's detail textures
    // read their files as .dds.
    g_nSceneTextureSize = g_Settings.m_nTextureSizeLimit;
    g_SceneTextureCache.SetOverrideExtension(true, "dds");
    g_SceneTextureCache2.SetOverrideExtension(true, "dds");
    SetTerrainExtensionOverride(true, "dds");

    if (sky) {
        sky->LoadTextures("sky.bmp", "clouds01.tga", "clouds02.tga");
    }
    CHitRender::LoadDigits();

    static constexpr const char* kMonsterMarks[7] = {
        "Statusminibar/mon_not_ex.tga",   "Statusminibar/mon_fire_ex.tga",
        "Statusminibar/mon_water_ex.tga", "Statusminibar/mon_ground_ex.tga",
        "Statusminibar/mon_wind_ex.tga",  "Statusminibar/mon_quest_ex.tga",
        "Statusminibar/mon_event_ex.tga"};
    for (int i = 0; i < 7; ++i) {
        monsterMarks[i].Load("data/interface", kMonsterMarks[i], 32, 32);
    }
    partyMemberMark.Load("data/interface", "Statusminibar/party_member.tga", 16, 16);
    partyLeaderMark.Load("data/interface", "Statusminibar/party_jang.tga", 16, 16);
    gradeImage.Load("data/interface", "Combat/grade2.tga", 64, 512);
    pvpArrow.Load("data/interface", "PvP/pvp_arrow.tga", 256, 64);
    static constexpr const char* kGuildOrder[3] = {"first", "second", "third"};
    static constexpr const char* kGuildRank[3] = {"master", "rank2", "member"};
    for (int g = 0; g < 3; ++g) {
        for (int r = 0; r < 3; ++r) {
            char name[96];
            std::snprintf(name, sizeof name, "Nameeffect/guild_name_%s_%s.tga", kGuildOrder[g],
                          kGuildRank[r]);
            guildNameEffects[g][r + 1].Load("data/interface", name, 256, 64);
        }
    }

    // No light flash is running: its state is cleared and light 1 is off.
    sunLight = SLightFlash{};
    if (plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice()) {
        device->LightEnable(1, false);
    }

    if (g_Settings.ADVANCED.EFFECTS != 0 && !reflectionTexture) {
        reflectionTexture = std::make_unique<CTexture>();
        reflectionTexture->Load("Data/Item/DDS/reflection.dds");
    }
    countImage.Load("data/interface", "Common/count3.tga", 256, 16);
    return true;
}
