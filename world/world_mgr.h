#pragma once
// CWorldMgr: the one owner of everything that stands in the three-dimensional world: the scene
// engine's terrain, dungeon mesh, sea and entity managers with their quadtrees, the registry of
// the server's objects (players, corpses, monsters, NPCs, dropped items) keyed by object id, the
// world-placed effects and floating numbers, the wind and the few interface images the world
// draws over the scene. Handlers add, find and erase through the one global instance g_WorldMgr;
// every height query asks it.
//
// An entity handed to an Add operation belongs to the world from then on and is deleted by
// Erase, ClearWorld or the destructor. An id that is already present keeps its entity: the
// newcomer is deleted and the Add answers null. Walks visit the entries in ascending object id.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "app/render/game_camera.h"
#include "app/render/sprite_image.h"
#include "effect/particle_system.h"
#include "effect/sky.h"
#include "effect/weapon_effect.h"
#include "model/cloth.h"
#include "platform/gfx/resource.h"
#include "platform/gfx/types.h"
#include "platform/math/types.h"
#include "scene/dungeon/dungeon_mesh.h"
#include "scene/entity/animate_manager.h"
#include "scene/entity/door_manager.h"
#include "scene/entity/dungeon_manager.h"
#include "scene/entity/entity_manager.h"
#include "scene/entity/entity_quadtree.h"
#include "scene/entity/static_model.h"
#include "scene/entity/world_effect_grid.h"
#include "scene/terrain/roam_scene_chunk.h"
#include "scene/terrain/sea_scene.h"
#include "state/containers.h"
#include "world/entity/character.h"
#include "world/entity/item.h"
#include "world/entity/monster.h"
#include "world/entity/npc.h"
#include "world/world_area_data.h"
#include "world/world_env.h"

class CHitRender;
class ILoadingScreen;

// A placed effect of the world file: where it stands, its facing and up vector, and its effect
// id within the world's effect file (row 1).
struct SPlacedWorldEffect {
    plat::math::Vec3 position;
    plat::math::Vec3 direction;
    plat::math::Vec3 up;
    int32_t effectId = 0;
};
class CTexture;
struct SAreaBox;

// Where a world-placed effect stands, for the effect grid.
inline plat::math::Vec3 WorldEffectPosition(const CParticleSystem& effect) {
    return effect.m_vPosition;
}

class CWorldMgr {
public:
    // An epic-focus record: where a marked dropped item lies.
    struct _EpicFocusInfo {
        plat::math::Vec3 position;
        float reserved[3] = {};
    };

    static constexpr float kLowestHeight = -0.4f;
    static constexpr int kMarkerEffects = 8;
    static constexpr int kEffectRowEpicFocus = 295;
    static constexpr size_t kMaxWorldEffects = 5000;

    CWorldMgr();
    virtual ~CWorldMgr();
    CWorldMgr(const CWorldMgr&) = delete;
    CWorldMgr& operator=(const CWorldMgr&) = delete;

    // ---- Registry ----
    // Each Add takes the entity and answers it, or null for a null entity or an id already
    // present (the newcomer is then deleted and the first one stays).
    CCharacter* AddCharacter(std::unique_ptr<CCharacter> character);
    CCharacter* FindCharacter(uint32_t id) const { return characters.Find(id); }
    CCharacter* AddCorpse(std::unique_ptr<CCharacter> corpse);
    CCharacter* FindCorpse(uint32_t id) const { return corpses.Find(id); }
    CMonster* AddMonster(std::unique_ptr<CMonster> monster);
    CMonster* FindMonster(uint32_t id) const { return monsters.Find(id); }
    CNpc* AddNpc(std::unique_ptr<CNpc> npc);
    CNpc* FindNpc(uint32_t id) const { return npcs.Find(id); }
    // The first NPC in ascending id with that type and type id; null when none.
    CNpc* FindNpcByType(uint8_t type, uint16_t typeId) const;
    CItem* AddItem(std::unique_ptr<CItem> item, uint8_t dropKind);
    CItem* FindItem(uint32_t id) const { return items.Find(id); }
    // Marks a dropped item with the epic-focus effect (row 295) under its id, and for kind 2 and
    // more keeps its position for the map windows. False when the effect could not be made.
    bool AddEpicFocus(const plat::math::Vec3& position, uint32_t id,
                      const plat::math::Vec3& direction, const plat::math::Vec3& up, uint8_t kind);

    // Empties the world between two loads; with `withCharacters` the players go too and the
    // own-player pointer with them.
    void ClearWorld(bool withCharacters);

    // ---- Heights ----
    float GetGroundHeight(float x, float z) const;
    float GetFloorHeightAt(float x, float y, float z) const;

    // ---- Other services ----
    // Places the camera's targets behind and above the character; with applyNow the scene
    // camera takes them at once.
    void SetCameraFromPlayer(const CCharacter* character, bool applyNow);
    void RefreshNpcQuestMarks();
    void DumpMonsterInfo(uint32_t id);
    // The shutdown release, before the device goes; running it twice is harmless.
    void Release();
    // What the sky reads of the world this frame.
    SSkyEnvironment SkyEnvironment() const;

    // ---- Set-up ----
    // Once per run: the projection, the sky, the effect tables and weather effects, the terrain
    // parameters, the managers' quadtrees, the default sky and the interface images. True.
    bool Init();
    // The seven weather effects from the weather table, each made only when its slot is empty,
    // all disabled.
    void CreateWeatherEffects();

    // ---- Loading ----
    // The world of a map: its area data, the race lists dropped, "<id>.wld", and with
    // [ADVANCED] MAPEFFECTS its environment and map dome. False when the world file or the
    // environment fails.
    bool ChangeMap(uint16_t mapId);
    // "data/world/<name>"; the loading screen (may be null) hears the progress. False for a
    // missing or damaged file; what was loaded before a failure stays.
    bool LoadWorldFile(const char* name, ILoadingScreen* loading);
    // The same from a whole file's bytes.
    bool ReadWorldFile(std::span<const uint8_t> bytes, const char* name, ILoadingScreen* loading);
    // Empties the scene engine's world for a world of the given extent; always true.
    bool ResetField(int size);
    // Without preload: every race's action, part and cloak lists freed (they load again on first
    // use). With preload: group 0 keeps Human and Elf, 1 DeathEater and Vile, 2 all four, and
    // loads them; false at the first failure.
    bool LoadRaceActionLists(bool preload, int group);
    void PreloadWeaponSounds();

    // ---- Environment ----
    // The map's environment records ([ADVANCED] MAPEFFECTS only; true without it): the map's
    // file, else map 1's; with neither a modal message and false. A damaged file is false.
    bool LoadWorldEnv(uint16_t mapId);
    // The record for the game clock and the weather, -1 for none or while a cross-fade runs.
    int SelectEnvironment() const;
    // Puts record `index` in force, at once or through a cross-fade; nothing for -1.
    void ApplyEnvironment(int index, bool transition);
    // Per frame with MAPEFFECTS: an announced weather that is due, a new record, the cross-fade.
    void StepEnvironment();
    // Applies the announced weather: rain on with its effects by intensity, or all off.
    void EndWeatherAnnouncement();
    // Around the drawing of one pass: kind 0 world geometry, 1 characters and monsters, 2 NPCs,
    // 3 scene objects. The material takes the record's light colour brightened by the kind's
    // divisor, the fog its fog colour; a dungeon without a sky is lit plain white.
    void ApplyEnvironmentLighting(int kind);
    // Puts back the material and light 0 the last ApplyEnvironmentLighting saved.
    void RestoreLighting();

    // ---- Members ----
    uint8_t isDungeon = 0;
    SRoamSceneChunk terrain;
    SDungeonMesh dungeonMesh;
    SSeaScene sea;
    SEntityQuadTree quadTrees[7];
    SEntStaticManager staticManagers[4];  // buildings, shapes, trees, grass
    SEntAnimationManager animationManagers[2];
    SEntDungeonManager dungeonEntityManager;
    SEntAnimateManager animateManager;
    SEntDoorManager doorManager;
    SEntSadariManager ladderManager;
    CList<CParticleSystem> effects;
    CMap<uint32_t, _EpicFocusInfo> epicFocus;
    CMap<uint32_t, CParticleSystem> keyedEffects;
    CList<CParticleSystem> effects2;
    CList<CHitRender> hitRenders;
    CMap<uint32_t, CCharacter> characters;
    CMap<uint32_t, CItem> items;
    CMap<uint32_t, CMonster> monsters;
    CMap<uint32_t, CNpc> npcs;
    CMap<uint32_t, CCharacter> corpses;
    CWorldEffectGrid<CParticleSystem> effectGrid;  // owns none: the grid's effects are in All()
    CCharacter* myCharacter = nullptr;             // the own player, also in `characters`
    std::unique_ptr<CSky> sky;                     // made with the world, loaded by its set-up
    CWind wind;                                    // (0, 1, 0, 1) at construction
    SCameraFollow camera;                          // the game scene's camera follow
    int32_t chasing = 0;
    int32_t moveAckPending = 0;
    int32_t moveState = 2;  // 0 idle, 1 moving this frame, 2 stopped at a goal
    int32_t worldSize = 0;
    char minimapImageName[260] = {};
    int32_t markerShown = 0;
    CParticleSystem* markerEffects[kMarkerEffects] = {};  // owned
    plat::math::Vec3 pickOrigin;
    plat::math::Vec3 pickDirection;
    float pickDistance = 999999.0f;
    SAreaBox* currentAreaBox = nullptr;
    uint8_t battleMusic = 0;
    CSpriteImage monsterMarks[7];
    CSpriteImage partyMemberMark, partyLeaderMark, gradeImage, pvpArrow;
    int32_t mapViewState[2] = {};
    CSpriteImage guildNameEffects[3][4];
    float mapViewOffset[2] = {};
    int32_t dungeonSky = 0;
    int32_t skyEnabled = 1;
    uint32_t areaBoxTriggerTime = 0;
    plat::gfx::Ref<plat::gfx::RefCounted> deviceObjects[3];
    std::unique_ptr<CTexture> reflectionTexture;
    int32_t gmFlag = 1;
    CSpriteImage countImage;
    std::vector<float> hangFrames;
    uint8_t zoneMovePending = 0;  // set while a zone move waits for the new zone

    // Set while a lobby screen loads its background world.
    int32_t lobbyLoad = 0;
    // Footstep kind of each terrain layer: 6 stone, 3 grass, 0 earth.
    static constexpr int kFootstepLayers = 20;
    int16_t footstepKinds[kFootstepLayers] = {};
    // The world file's placed effects ([ADVANCED] MAPEFFECTS), for the world's effects to start.
    std::vector<SPlacedWorldEffect> placedEffects;
    // The world's text file, for the world-object text loader.
    char worldTextName[64] = {};
    // The map's area data; null when the map has none.
    std::unique_ptr<CWorldAreaData> areaData;
    // Environment: the map's records, the one in force, and during a cross-fade its start and
    // target (envToIndex) with the moment it ends.
    std::vector<WORLD_ENV> envKeys;
    WORLD_ENV envCurrent;
    WORLD_ENV envFrom;
    WORLD_ENV envTo;
    int32_t envIndex = -1;
    int32_t envToIndex = -1;
    int32_t envTransition = 0;
    uint32_t envTransitionEnd = 0;
    int32_t envTransitionScale = 60;  // / 12: milliseconds per unit of a record's length
    float envBlend = 0.0f;
    // What ApplyEnvironmentLighting saved and set.
    struct SEnvLight {
        plat::gfx::Material material;
        plat::gfx::Light light;
        uint32_t colour = 0;
    } envLight;
    // A weather change the server announced: pending flag, when, intensity (0 clears), state
    // (0 fresh, 2 applied).
    struct SWeatherAnnouncement {
        int32_t flag = 0;
        uint32_t time = 0;
        int32_t intensity = 0;
        int32_t state = 0;
    } weatherAnnouncement;
    // Snow (0..2), rain (3..5) and the ground effect (6), made by the set-up.
    static constexpr int kWeatherEffects = 7;
    std::unique_ptr<CWeaponEffect> weatherEffects[kWeatherEffects];
    // The full-screen quad the set-up builds for the world's overlays.
    SMeshPart screenQuad;

private:
    void DeleteMarkerEffects();
};

// Releases and clears the third, the first and the second of the world's device objects.
void ReleaseWorldDeviceObjects(CWorldMgr& world);

extern CWorldMgr g_WorldMgr;

// The title scene's clouds, the NPCs' event effects and the weather, read by the set-up.
extern CWeaponEffectTable g_TitleCloudTable;
extern CWeaponEffectTable g_EventEffectTable;
extern CWeaponEffectTable g_WeatherEffectTable;

// Tests: empties the global world and puts every member back to its value at construction.
void ResetWorldMgrForTests();
