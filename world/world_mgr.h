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
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "app/render/game_camera.h"
#include "app/render/sprite_image.h"
#include "app/settings/settings.h"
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
#include "state/object_index.h"
#include "world/entity/character.h"
#include "world/entity/item.h"
#include "world/entity/monster.h"
#include "world/entity/npc.h"
#include "world/tactics_zones.h"
#include "world/world_area_data.h"
#include "world/world_arrows.h"
#include "world/world_env.h"
#include "world/world_meteors.h"
#include "world/world_projectiles.h"
#include "world/world_timed.h"

class CHitRender;
class ILoadingScreen;
struct SKILL_DATA;
enum class SPlacedEffectStep;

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

class CWorldMgr {
public:
    // An epic-focus record: where a marked dropped item lies.
    struct _EpicFocusInfo {
        plat::math::Vec3 position;
        float phase = 0.0f;     // the radar's ring growth, 0..1
        uint32_t lastTick = 0;  // when the radar last advanced it (ms); 0 not yet
        float reserved = 0.0f;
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
    // Clear weather: the rain sky in force (or being faded in) fades to the clear record over
    // the given time instead of the record's own length. Nothing without records or when the
    // clear record is already in force.
    void FadeOutSkyEffect(uint32_t milliseconds);
    // Around the drawing of one pass: kind 0 world geometry, 1 characters and monsters, 2 NPCs,
    // 3 scene objects. The material takes the record's light colour brightened by the kind's
    // divisor, the fog its fog colour; a dungeon without a sky is lit plain white.
    void ApplyEnvironmentLighting(int kind);
    // Puts back the material and light 0 the last ApplyEnvironmentLighting saved.
    void RestoreLighting();

    // ---- Members ----
    uint8_t isDungeon = 0;
    // Set while a revive skill's effect keeps the player's high skills through death.
    uint8_t reviveSkillFlag = 0;
    // Town items work while it is set (and on the town map). A player appearing with a nonzero
    // appear value raises it; nothing lowers it.
    uint8_t townFlag = 0;
    // Set in a zone that bars mounting (no zone data or message sets it yet).
    uint8_t noMountZone = 0;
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
    // Players and monsters are found by id on every combat result: indexed maps.
    CObjectMap<CCharacter> characters;
    CMap<uint32_t, CItem> items;
    CObjectMap<CMonster> monsters;
    CMap<uint32_t, CNpc> npcs;
    CMap<uint32_t, CCharacter> corpses;
    CWorldEffectGrid<CParticleSystem> effectGrid;  // owns none: the grid's effects are in All()
    CCharacter* myCharacter = nullptr;             // the own player, also in `characters`
    std::unique_ptr<CSky> sky;                     // made with the world, loaded by its set-up
    CWind wind;                                    // (0, 1, 0, 1) at construction
    SCameraFollow camera;                          // the game scene's camera follow
    int32_t chasing = 0;
    // The game master's camera limit switch ("/camlimit on|off"): 1 on, 0 off.
    uint8_t cameraLimit = 1;
    int32_t moveAckPending = 0;
    int32_t moveState = 2;  // 0 idle, 1 moving this frame, 2 stopped at a goal
    int32_t worldSize = 0;
    char minimapImageName[260] = {};
    // What the map windows share: the zone's map picture (set by the map board at every zone
    // change, read by the radar and the war minimap) and the dungeon's map scale pair (x, z; 0
    // outside a dungeon with a record).
    plat::gfx::Ref<plat::gfx::ITexture> zoneMapTexture;
    // The radar's own 1024 x 1024 picture of the zone; none while it has not loaded one.
    plat::gfx::Ref<plat::gfx::ITexture> radarMapTexture;
    float dungeonMapScale[2] = {};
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
    // The world's mode: 2 keeps the buffs of skills above 200 through a party member's death.
    int32_t worldMode = 0;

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
    uint32_t envTransitionSpan = 0;   // a cross-fade's own length in ms; 0: the record's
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

    // ---- Collision, line of sight and tactics zones (world_collision.cpp, tactics_zones.cpp) ----
    // Moves the own player's body, an ellipsoid with the radii kBodyRadii around (x, y, z),
    // by the velocity through the solid scene entities (and the dungeon mesh in a dungeon),
    // first across, sliding along what it touches when `slide` is 1, then straight up or down
    // without sliding. The terrain takes no part. A move across that would end lower than it
    // started is dropped. Writes the new position into `position` and answers it.
    plat::math::Vec3& CollideAndSlide(plat::math::Vec3& position, float x, float y, float z,
                                      float vx, float vy, float vz, int32_t slide);
    // One sweep in ellipsoid space from `base` by `velocity`, stopping 0.05 short of the nearest
    // contact and, with `slide` 1, sliding on for at most kMaxSlides responses per pass. A
    // velocity of no length, or a contact with no sliding plane, keeps the base point.
    plat::math::Vec3& CollideAndSlideStep(plat::math::Vec3& point, plat::math::Vec3 base,
                                          plat::math::Vec3 velocity, int32_t slide);
    // 1 when the line between the two points, both raised to eye height (0.5), is free of the
    // terrain, the dungeon mesh in a dungeon, buildings, shapes and dungeon pieces. Otherwise
    // message 457 goes to the chat log, the error sound plays and the answer is 0.
    int32_t CheckLineOfSight(float x1, float y1, float z1, float x2, float y2, float z2);
    // Reads data/world/TacticsZone.zon into `tacticsZones`; a missing or damaged file keeps the
    // zones of the last load. Zones of every map are kept.
    void LoadTacticsZones();
    // The zone of the current map (the game state's map id) at a point or a pair of points.
    // Single mode (pairMode 0): the first zone holding the first point, or the second when one
    // is given, gives its kind and extra and 1; none gives 0, 0 and 0. Pair mode needs the
    // second point (without it 0 and the outputs stay): the first zone holding both gives its
    // kind and extra and 1, the first holding just one gives 0, 0 and 1; none gives 0, 0, 0.
    int32_t GetTacticsZoneAt(const plat::math::Vec3& first, const plat::math::Vec3* second,
                             uint8_t& kind, uint8_t& extra, int32_t pairMode) const;
    // Single mode with one point.
    int32_t GetTacticsZoneAt(const plat::math::Vec3& point, uint8_t& kind, uint8_t& extra) const;
    // While the game state's zone display is on: the four walls of each zone of the current
    // map as translucent untextured quads in world space.
    // (Render step 36.)
    virtual void RenderTacticsZones();
    // Collision and tactics zones: the radii of the player's body, the most slide responses per
    // pass, the collide-and-slide query record with its slide counter (one for the process: the
    // sweep is not re-entrant) and the zones of every map in file order.
    static constexpr plat::math::Vec3 kBodyRadii{0.3f, 0.9f, 0.3f};
    static constexpr int32_t kMaxSlides = 6;
    SCollisionQuery collisionState;
    int32_t collisionSteps = 0;
    std::vector<STacticsZone> tacticsZones;

    // ---- Effects, projectiles and timed events (world_effects.cpp, world_projectiles.cpp,
    // world_timed.cpp) ----
    // Due times are ticks of the millisecond clock. Effects go to `effects` (placed ones to
    // `effectGrid`); nothing starts with [ADVANCED] EFFECTS off unless said otherwise.
    //
    // The entries of an effect-list row's effect, their delays scaled by the speed class (0..9;
    // 5 and anything outside leave them), each at `position` lowered by 0.9; no entry is added
    // while `effects` holds more than kMaxWorldEffects.
    void SpawnEffectAt(int row, int effectId, const plat::math::Vec3& position,
                       const plat::math::Vec3& direction, const plat::math::Vec3& up,
                       uint8_t speedClass);
    // The same from a named effect record, moved by the record's own offset; row 0 and the name
    // kept on each system. Nothing for an unknown name.
    void SpawnEffectByNameAt(const char* name, int effectId, const plat::math::Vec3& position,
                             const plat::math::Vec3& direction, const plat::math::Vec3& up,
                             uint8_t speedClass);
    // One system of a row's template, whatever the count of effects.
    void SpawnEffectTemplateAt(int row, int templateIndex, const plat::math::Vec3& position,
                               const plat::math::Vec3& direction, const plat::math::Vec3& up);
    // An effect of the world's own effect file (row 1) standing at a fixed point, filed in the
    // effect grid, which keeps it for the life of the world. An id past the file's last effect
    // takes the last; a negative one starts nothing.
    void SpawnPlacedEffect(int effectId, const plat::math::Vec3& position,
                           const plat::math::Vec3& direction, const plat::math::Vec3& up);
    // The effect on the monsters within `radius` of (x, z) (rows 244 and 231: only the first
    // within 1.0), then on the characters of other countries within it.
    void SpawnAreaEffect(uint8_t ownCountry, float x, float z, float radius, int row, int effectId);
    void SpawnAreaEffectByName(uint8_t ownCountry, plat::math::Vec3 point, float radius,
                               const char* name, int effectId);
    // Projectiles: types 5 (aimed volley from beside the attacker), 6 (stacked volley) and 7
    // (rain around the target) queue `count` launches 300 ms apart; any other type fires one
    // arrow at once. Mode 'd' holds the request back 150 ms (a second one meanwhile fires at once
    // and drops the first).
    void FireProjectileVolley(const plat::math::Vec3& start, int row, int effectId,
                              uint16_t skillId, uint8_t skillLevel, int type, uint8_t shotKind,
                              uint32_t attackerId, uint8_t targetIsCharacter, uint32_t targetId,
                              uint16_t hp, uint16_t sp, uint16_t mp, uint8_t mode, int count);
    // The same with a named effect record, whose launch offset (the first, or the second with
    // useSecondOffset) turns with the attacker's facing; `text` goes with the projectile.
    void FireProjectile(const char* text, const char* effectName, uint16_t skillId,
                        uint8_t skillLevel, const plat::math::Vec3& start, int type,
                        uint8_t shotKind, uint32_t attackerId, uint8_t targetIsCharacter,
                        uint32_t targetId, uint16_t hp, uint16_t sp, uint16_t mp, uint8_t mode,
                        int count, uint8_t useSecondOffset);
    // One queued launch leaves as an arrow.
    void LaunchQueuedProjectile(const SProjectileLaunch& record);
    // A non-player skill's result on a character, applied `delayMs` from now.
    void QueueDelayedHit(uint8_t kind, uint32_t attackerId, uint32_t targetId, uint16_t skillId,
                         int32_t amount1, int32_t amount2, int32_t amount3, uint32_t delayMs);
    // A meteor shower travelling `from`, landing around `to`.
    void AddMeteorSystem(const plat::math::Vec3& from, const plat::math::Vec3& to,
                         int32_t effectRow, int32_t spread);
    // A floating number over a character (or over anything for id 0); none over another
    // player in stealth.
    void AddHitRender(uint32_t characterId, const plat::math::Vec3& position, float heightOffset,
                      uint16_t value, uint8_t kind, uint8_t colour);
    // Three seconds of bluish light and a short-range point light (device light 1) at the spot.
    void LightFlash(const plat::math::Vec3& position);
    // Sends the use of a quick slot's skill on the player itself; false when the skill has no
    // effects or the selected player may not be aimed at.
    bool UseSkillOnTarget(const SKILL_DATA* slot);
    // Update step 1: the deferred volley once its tick has passed.
    virtual void RunDeferredVolley();
    // Update step 3: every launch whose tick has passed leaves; the others wait.
    virtual void RunTimedEvents();
    // Update step 13: every skill result whose tick has passed is applied and goes.
    virtual void RunDelayedSkillResults();
    // The lobby screens' step of the placed effects in the 3 x 3 grid cells around a point (the
    // camera's) and of the free-standing effects: starting them at random points of their run,
    // or advancing those in the camera's view.
    void StepPlacedEffectsAround(SPlacedEffectStep step, const plat::math::Vec3& around);
    // Where fired arrows and meteor showers go: a CArrow into `arrows` (its model, flying
    // effect, hit and wait from the spawn record), a CMeteorSystem into `meteors`.
    virtual void SpawnArrow(const SArrowSpawn& arrow);
    virtual void SpawnMeteorSystem(const SMeteorSpawn& meteor);
    // Arrows and projectiles in flight, and the meteor showers (world_flying.cpp).
    CList<CArrow> arrows;
    CList<CMeteorSystem> meteors;

    std::vector<SProjectileLaunch> timedEvents;
    std::vector<SDelayedSkillResult> delayedSkillResults;
    int32_t volleyPending = 0;
    uint32_t volleyDueTick = 0;
    SDeferredVolley deferredVolley;
    SLightFlash sunLight;
    // ---- end of effects, projectiles and timed events ----

    // ---- World input and the own player's camera ----
    // The in-game scene's input step: the own player's control step (windows first, picking,
    // hot keys, movement, clicks, the camera) while the world's mouse-input switch is on, else the
    // keyboard-only step. Each answers 0 to leave the world, 1 to go on.
    int HandleMouseInput(bool windowTookInput);
    int HandleKeyboardInput();
    // Moves the game camera's eye and look-at point with the mouse: zoom and the half turn in the
    // normal view, turning about the player only with a nonzero `allowTurn`.
    virtual void UpdateCamera(int allowTurn);
    //
    // The own player's movement, the steps of the control step in their order there:
    // the ladder climb (instead of the rest of the frame while on a ladder); the frame's step
    // length and facing turn, with the frame's displacement zeroed; auto-run while typing; the
    // movement-control effects, the movement and target keys and jumping; the motion of the
    // frame; the take-off of a pending jump; gravity, slopes, water and collision; the camera
    // following the player; the NPC dialogue distance; the area boxes and ladders.
    virtual void UpdateLadderClimb();
    virtual void UpdateStepAndFacing();
    virtual void RunWhileTyping();
    virtual void StepMovementKeys();
    virtual void ChoosePlayerMotion();
    virtual void StartPendingJump();
    virtual void StepPlayerPhysics();
    virtual void FollowCamera();
    virtual void CheckNpcDialogueDistance();
    virtual void CheckAreaBoxesAndLadders();
    // Tells the server the own player stands: the move request with motion 4 at its position.
    virtual void SendMoveStop();
    // The camera about the player: turns the eye about the look-at point by the two rates
    // (degrees per second), undoing a turn that would look straight down or up, then keeps it
    // above the ground and within 2.1..maxDistance of the player.
    void OrbitCamera(int32_t yawDegreesPerSecond, int32_t pitchDegreesPerSecond,
                     float maxDistance);
    // The eye is less than 3.0 from the player.
    bool IsCameraNearPlayer() const;
    // 13.0, or 1000.0 for an administrator while gmFlag is 0.
    float MaxCameraDistance() const;
    // Walking away from a quest offer: 1 keeps the dialogue (the quest needs no answer), 0 closes
    // it, after starting the quest when the bags have room for its rewards.
    int AcceptOfferedQuestOnLeave();
    //
    // Targets the control step chooses: the next enemy (monsters and players, or players only)
    // and the nearest living, visible player of another country (its id, or 0).
    virtual void TargetNextEnemy(bool playersOnly);
    virtual uint32_t FindNearestEnemyPlayer();
    // A live character of another country within 80 units of the own one (the status bar's
    // glow).
    bool EnemyNearby() const;
    // The lowest the orbiting eye may go at its point (-1000 in a dungeon); the eye raised to
    // the floor below it + 0.5 unless it is near the player (in a dungeon at most the player
    // + 3.0).
    float LowestEyeHeight(const plat::math::Vec3& eye) const;
    void KeepEyeAboveGround();
    //
    // Picking (world/input/picking.cpp). The mouse ray of this frame from the mouse point, the
    // screen size and the device's view and projection: pickOrigin, pickDirection and
    // pickDistance (the terrain hit's distance in a field, else 999999).
    void BuildPickRay(int32_t mouseX, int32_t mouseY, int32_t screenWidth, int32_t screenHeight,
                      const plat::math::Matrix& view, const plat::math::Matrix& projection);
    // The nearest entity of one kind under the mouse ray, by camera-facing rectangles; its
    // object id, or kNoTarget. Item, NPC and corpse picks mark the winner as hovered.
    uint32_t PickItem();
    uint32_t PickMonster();
    uint32_t PickNpc();
    uint32_t PickCharacter();
    uint32_t PickCorpse();
    // The left click: selects what is under the mouse (item, NPC, monster, player, own corpse
    // in that order), or starts its action when it was already selected. 1 when something was
    // hit.
    int PickOnLeftClick(uint32_t previousTargetId);
    // The left click on the ground: the player walks to the point (casting a waiting ground
    // skill there). False when neither the ground nor an object was hit.
    bool ClickGround();
    // The right click on the selected player: the player menu, or message 233 when too far.
    void RightClickPlayer();
    //
    // Auto actions (world/input/auto_actions.cpp): one step of g_nAutoAction, the quick slot's
    // skill, the stop sent when the player moves while an attack was started, and the
    // ghost's end of actions.
    void StepAutoAction();
    void UseQuickSlotSkill();
    void StopMovingAttack();
    void EndActionsOfGhost();
    // ---- end of world input ----

    // ---- Grade marks, number text, ground projection and name tags (world_marks.cpp,
    // world_name_tags.cpp) ----
    // The 32 x 32 mark of the grade the points reach (world_marks.h), from the grade strip at
    // (x, y) and the depth, with mirrored addressing in u and v.
    void DrawGradeMark(int points, int x, int y, float z);
    // The experience bar's number text from the digit image: digits 16 x 16 every 10 pixels,
    // "." and ":" as dots that pull the rest left, "%" as the percent glyph that ends the text.
    // Nothing for a null or empty text.
    void DrawNumberText(const char* text, int x, int y);
    // An untextured translucent quad through four corners (x, y, z each), one fan of two
    // triangles in the four fixed corner colours.
    static void DrawColouredQuad(float x0, float y0, float z0, float x1, float y1, float z1,
                                 float x2, float y2, float z2, float x3, float y3, float z3);
    // Around the drawing of a particle system painted onto the terrain: Begin opens the
    // projected-shadow target at the point with the two extents (the caller then draws into it);
    // End projects the target additively onto the terrain patch under (x, z) and puts the
    // states back.
    void BeginGroundProjection(float x, float y, float z, float extentX, float extentZ);
    void EndGroundProjection(float x, float y, float z);
    // The point moved `distance` along the unit vector from it to the camera's eye.
    plat::math::Vec3 PullTowardCamera(const plat::math::Vec3& point, float distance) const;
    // The name-tag passes of RenderNameTags, in their order.
    virtual void RenderNpcNames();
    virtual void RenderCorpseNames();
    virtual void RenderCharacterNames();
    virtual void RenderMonsterNames();
    // Where the open ground projection stands; set while one is open.
    plat::math::Vec3 groundProjectionPoint;
    bool groundProjectionOpen = false;

protected:
    // A shop sign's box with its text around a screen point, its texture made on first need.
    virtual void DrawShopSign(CCharacter& character, int x, int y, float depth);
    // One monster's tag: marks, hit-point bar and name; the target's name turns dark red when a
    // quest or event mark was drawn.
    virtual void DrawMonsterTag(CMonster& monster, bool target);

public:
    // ---- end of grade marks, number text, ground projection and name tags ----

    // ---- Frame: the per-frame update (world_update.cpp) and the world render
    // (world_render.cpp). Each step is one call of its own, with its body beside the work it
    // belongs to (arrows, meteors, timed work, the entities' own steps and draws, name tags).
    // One frame of the world, from the game scene's step.
    void Update();
    // One image of the world; the reflective water's pass calls it once more, nested.
    void Render();

    // What the render keeps for other drawing code: its pass time share (0.5 while the
    // reflective water runs in the game scene), the camera's yaw rotation and the quarter turn,
    // the double-speed animation time and the own character's position.
    float renderShare = 1.0f;
    plat::math::Matrix yawRotation;
    plat::math::Matrix quarterTurn;
    float sceneEffectTime = 0.0f;
    plat::math::Vec3 renderPlayerPosition;
    // The own character is hidden by the first-person view (F10).
    int32_t firstPerson = 0;
    // The creature colour of this render (register 8 of the character shader).
    plat::math::Vec4 creatureColour{1.0f, 1.0f, 1.0f, 1.0f};

protected:
    // Update steps, in their order.
    virtual void UpdateSky();
    virtual void UpdateWorldSound(const plat::math::Vec3& eye, uint32_t elapsedMs);
    virtual void SetSoundListener(const plat::math::Vec3& position, const plat::math::Vec3& front,
                                  const plat::math::Vec3& top);
    // The scene camera's frustum up to `distance`.
    virtual void RebuildFrustum(float distance);
    virtual void UpdateWorldEffects();
    virtual void UpdateKeyedEffects();
    virtual void CollectGridEffects(int x, int z);
    virtual void UpdateGridEffects();
    virtual void UpdateArrows();
    virtual void UpdateMeteors();
    virtual void UpdateHitNumbers();
    virtual void UpdateMonsters();
    virtual void UpdateNpcs();
    virtual void UpdateCharacters();
    virtual void SetBattleMusic(bool on);
    virtual void UpdateCorpses();
    virtual void UpdateEffectSlots();
    virtual void UpdateScreenDistortionStep();
    // The entities' own per-frame steps: a monster's or NPC's motion, animation and finished
    // effects; a character's motion, attached effects and title colour; another player's
    // movement; a corpse's attached effects.
    virtual void StepMonster(CMonster& monster);
    virtual void StepNpc(CNpc& npc);
    virtual void StepCharacter(CCharacter& character);
    virtual void StepOtherCharacter(CCharacter& character);
    virtual void StepCorpse(CCharacter& corpse);
    // The revenge mark over a character that comes near the camera.
    virtual void ShowRevengeMark(CCharacter& character);

    // Render steps, in their order.
    virtual void BeginRenderFrame();
    virtual void StoreViewMatrices();
    virtual void SetRenderProjection();
    virtual void BeginWaterPassClip();
    virtual void RenderDungeonGround();
    virtual void RenderFieldGround();
    virtual void SetWaterClipPlane();
    virtual void RenderDungeonPieces();
    virtual void SetOpaqueSceneStates();
    virtual void AdvanceAnimatedObjects();
    virtual void RenderBuildings();
    virtual void RenderDoorsAndLadders();
    virtual void RenderTrees();
    virtual void RenderFirstAnimationGroup();
    virtual void RenderScreenOverlay();
    virtual void SetCreatureStates();
    virtual void RenderItems(float share);
    virtual void SetCreatureColour();
    virtual void RenderArrows(int models);
    virtual void RenderMonsters();
    virtual void RenderNpcs();
    virtual void RenderCharacters(int mode, const plat::math::Vec4& colour);
    virtual void RenderCorpses(const plat::math::Vec4& colour);
    virtual void RenderOwnCharacter(const plat::math::Vec4& colour);
    virtual void RenderWater();
    virtual void SetTransparentSceneStates();
    virtual void RenderGrass();
    virtual void ResetAfterScenery();
    virtual void RenderClickMarker();
    virtual void RenderMeteors();
    virtual void RenderHitNumbers();
    virtual void RenderGridEffects();
    virtual void RenderWorldEffects();
    virtual void RenderKeyedEffects();
    virtual void RenderDuelEffects();
    virtual void RenderNpcEffects();
    virtual void RenderMonsterEffects();
    virtual void RenderCharacterEffects();
    virtual void RenderWeather();
    virtual void RenderGlow();
    virtual void RenderDistortion();
    virtual void RenderNameTags();
    virtual void RenderWorldObjectTooltip();
    // The entities' own draws: a dropped item with the share; a monster, an NPC, a character
    // with the draw mode, a corpse in its dead pose; the projected shadows answer 1 when the
    // ground patch under them is to be drawn.
    virtual void DrawItem(CItem& item, float share);
    virtual void DrawMonster(CMonster& monster);
    virtual int DrawMonsterShadow(CMonster& monster);
    virtual void DrawNpc(CNpc& npc);
    virtual int DrawNpcShadow(CNpc& npc);
    virtual void DrawCharacter(CCharacter& character, int mode);
    virtual int DrawCharacterShadow(CCharacter& character);
    virtual void DrawCorpse(CCharacter& corpse);
    // The effects that follow an entity: an NPC's or a monster's own (also a character's shape
    // or ride); a held weapon's trail and attached effect, with its glows when `glows` is set; a
    // character's attached, bone and aura effects.
    virtual void DrawNpcEffects(CNpc& npc);
    virtual void DrawMonsterEffects(CMonster& monster);
    virtual void DrawWeaponEffects(CItem& weapon, bool glows);
    virtual void DrawCharacterEffects(CCharacter& character);
    // A round shadow of half size `size` on the ground under the point.
    virtual void DrawRoundShadowAt(const plat::math::Vec3& point, float size);
    // One part of the click marker (a slot of markerEffects that holds an effect).
    virtual void DrawMarkerEffect(int slot);

private:
    void ViewTestCharacter(CCharacter& character, const plat::math::Vec3& point, float dt);
    float DistanceToOwn(const plat::math::Vec3& position) const;
    void DrawShadowOf(float distance, const plat::math::Vec3& feet, float roundSize,
                      const std::function<int()>& projected);
    float GroundHeightUnder(const plat::math::Vec3& position) const;

    void DeleteMarkerEffects();
};

// Releases and clears the third, the first and the second of the world's device objects.
void ReleaseWorldDeviceObjects(CWorldMgr& world);
// Weather effect `index` (0..6) runs (on) or is told to finish.
void SetWeatherEffect(CWorldMgr& world, int index, bool on);

extern CWorldMgr g_WorldMgr;

// The [ADVANCED] EFFECTS switch: the world's particle effects are made, stepped and drawn only
// while it is on.
inline bool EffectsOn() {
    return g_Settings.ADVANCED.EFFECTS != 0;
}

// The title scene's clouds, the NPCs' event effects and the weather, read by the set-up.
extern CWeaponEffectTable g_TitleCloudTable;
extern CWeaponEffectTable g_EventEffectTable;
extern CWeaponEffectTable g_WeatherEffectTable;

// Tests: empties the global world and puts every member back to its value at construction.
void ResetWorldMgrForTests();
