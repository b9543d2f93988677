/*
 * Fits newly arrived objects into the world, answers height queries, aims the camera and takes the
 * world down again. Each Add adjusts its entity first and then passes it to the shared Insert,
 * which either hands it to the map or lets it be deleted. Heights come from the dungeon mesh or
 * the terrain according to isDungeon, so the ground of the current map has to be in place before
 * monsters, or items without a height, are added. ClearWorld empties the world between maps, and
 * Release builds on it for shutdown. Grid and marker effects are raw pointers that are deleted by
 * hand.
 */
#include "world/world_mgr.h"

#include <algorithm>
#include <new>

#include "app/render/texture.h"
#include "app/sound/world_sounds.h"
#include "effect/effect_list.h"
#include "effect/hit_render.h"
#include "effect/weapon_effect.h"
#include "scene/core/scene_texture.h"
#include "scene/render/camera.h"
#include "scene/terrain/roam_scene.h"
#include "scene/terrain/terrain_draw.h"
#include "scene/world/world_objects.h"
#include "state/chat_add.h"
#include "state/game_data.h"
#include "state/motion_state.h"
#include "tables/text/chat_log.h"
#include "world/quest_map_marks.h"
#include "world/sea_water.h"
#include "world/world_input.h"

CWorldMgr g_WorldMgr;

namespace {

// Item kind whose drops the own player sees marked.
constexpr uint8_t kEpicItemKind = 8;
constexpr int32_t kMotionSwim = 6;
constexpr int32_t kMotionIdle = 0;
constexpr int32_t kChatTypeSystem = 41;
// The look-at point's rise over a player's centre, a hair under half a unit.
constexpr float kLookAtRise = 0.4999999f;
// A dropped item's given height is a character's centre; the item lies at the feet.
constexpr float kFeetBelowCentre = 0.9f;

// Inserts under the key unless it is taken: the map keeps its first entity.
template <class Map, class T>
T* Insert(Map& map, uint32_t id, std::unique_ptr<T> entity) {
    // Tested before release(), while the unique_ptr still owns the newcomer, so that a refusal
    // deletes it without further work.
    if (map.Items().count(id) != 0) {
        return nullptr;  // the newcomer goes with `entity`
    }
    T* kept = entity.release();
    map.Set(id, kept);
    return kept;
}

}  // namespace

// The sky exists from construction on, which is why Release can call it without a null test.
CWorldMgr::CWorldMgr() : sky(std::make_unique<CSky>()) {}

CWorldMgr::~CWorldMgr() {
    ReleaseWorldDeviceObjects(*this);
    DeleteMarkerEffects();
    // The registry's maps and lists delete what they still hold as members go; the grid's
    // effects are the world's own.
    for (CParticleSystem* effect = effectGrid.All().Begin(); effect != nullptr;
         effect = effectGrid.All().Next()) {
        delete effect;
    }
    // The loop freed the effects but left their pointers in the grid, so the grid has to be
    // emptied before anything walks it again.
    effectGrid.Clear();
    myCharacter = nullptr;
}

CCharacter* CWorldMgr::AddCharacter(std::unique_ptr<CCharacter> character) {
    if (!character) {
        return nullptr;
    }
    CCharacter& c = *character;
    // After this clamp the `<=` test below can only be met at the lowest height itself: a y of -2
    // becomes -0.4 and counts as in the water, while a y of 0.3 stays and counts as on land.
    if (c.position[1] < kLowestHeight) {
        c.position[1] = kLowestHeight;
    }
    // The dead keep both their water flag and their motion as they came.
    if (c.state != motion_state::kDead) {
        if (c.position[1] <= kLowestHeight) {
            c.inWater = 1;
            // Just one body takes the swim motion: the shape model if there is one, else the ride,
            // else the character itself. The character's own change is queued only when none is
            // pending, so a waiting motion is not overwritten.
            if (c.motionLock == 0) {
                if (c.shapeModel != nullptr) {
                    c.shapeModel->RequestMotion(kMotionSwim);
                } else if (c.rideModel != nullptr) {
                    c.rideModel->RequestMotion(kMotionSwim);
                } else if (c.motion != kMotionSwim && c.motionPending == 0) {
                    c.nextMotion = kMotionSwim;
                    c.motionPending = 1;
                    c.motionBlend = 0.0f;
                }
            }
        } else {
            c.inWater = 0;
            if (c.motionLock == 0) {
                if (c.shapeModel != nullptr) {
                    c.shapeModel->RequestMotion(kMotionSwim);
                } else if (c.RideMotionFor(kMotionIdle) == 0 && c.motion != kMotionIdle &&
                           c.motionPending == 0) {
                    c.nextMotion = kMotionIdle;
                    c.motionPending = 1;
                    c.motionBlend = 0.0f;
                }
            }
        }
    }
    // Target and position start out equal, so a newcomer has no distance left to cover.
    for (int i = 0; i < 3; ++i) {
        c.targetPosition[i] = c.position[i];
        c.moveDirection[i] = c.direction[i];
    }
    return Insert(characters, c.objectId, std::move(character));
}

CCharacter* CWorldMgr::AddCorpse(std::unique_ptr<CCharacter> corpse) {
    if (!corpse) {
        return nullptr;
    }
    // The id is copied first because the order in which a call evaluates its arguments is not
    // fixed: the move could empty `corpse` before its id was read.
    const uint32_t id = corpse->objectId;
    return Insert(corpses, id, std::move(corpse));
}

CMonster* CWorldMgr::AddMonster(std::unique_ptr<CMonster> monster) {
    if (!monster) {
        return nullptr;
    }
    CMonster& m = *monster;
    // The height the monster came with is replaced by the ground's, but never below the lowest
    // height: ground at -2 puts it at -0.4.
    m.position.y = std::max(GetGroundHeight(m.position.x, m.position.z), kLowestHeight);
    m.targetPosition = m.position;
    m.targetFacing = m.facing;
    return Insert(monsters, m.objectId, std::move(monster));
}

CNpc* CWorldMgr::AddNpc(std::unique_ptr<CNpc> npc) {
    if (!npc) {
        return nullptr;
    }
    npc->targetPosition = npc->position;
    npc->targetFacing = npc->facing;
    const uint32_t id = npc->objectId;
    return Insert(npcs, id, std::move(npc));
}

CNpc* CWorldMgr::FindNpcByType(uint8_t type, uint16_t typeId) const {
    for (const auto& [id, npc] : npcs) {
        if (npc != nullptr && npc->type == type && npc->typeId == typeId) {
            return npc;
        }
    }
    return nullptr;
}

CItem* CWorldMgr::AddItem(std::unique_ptr<CItem> item, uint8_t dropKind) {
    if (!item) {
        return nullptr;
    }
    CItem& it = *item;
    // A height of exactly 0 counts as not given and takes the ground's. Any other is lowered to
    // the feet: 5.9 becomes 5.0.
    if (it.position.y == 0.0f) {
        it.position.y = GetGroundHeight(it.position.x, it.position.z);
    } else {
        it.position.y -= kFeetBelowCentre;
    }
    const plat::math::Vec3 down{0.0f, 0.0f, -1.0f};
    const plat::math::Vec3 up{0.0f, 1.0f, 0.0f};
    bool marked = false;
    if (myCharacter != nullptr && it.ownerId == myCharacter->objectId) {
        const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(it.type, it.typeId);
        if (info != nullptr && info->special == kEpicItemKind) {
            marked = AddEpicFocus(it.position, it.objectId, down, up, dropKind);
        }
    }
    // Kind 4 marks a drop whoever owns it. `marked` keeps the player's own epic item from getting
    // a second effect under the same id.
    if (dropKind == 4 && !marked) {
        AddEpicFocus(it.position, it.objectId, down, up, 4);
    }
    return Insert(items, it.objectId, std::move(item));
}

bool CWorldMgr::AddEpicFocus(const plat::math::Vec3& position, uint32_t id,
                             const plat::math::Vec3& direction, const plat::math::Vec3& up,
                             uint8_t kind) {
    std::unique_ptr<CParticleSystem> system =
        CreateParticleSystem(EffectList[kEffectRowEpicFocus], 0);
    if (!system) {
        return false;
    }
    system->m_bWorldCulled = 1;
    system->m_nRow = kEffectRowEpicFocus;
    system->m_vPosition = position;
    system->m_vDirection = direction;
    system->m_vUp = up;
    keyedEffects.Set(id, system.release());
    // Kinds 0 and 1 get the effect alone. The record starts with phase and tick at 0, and its id
    // is the item's, like that of the effect.
    if (kind >= 2) {
        auto* info = new _EpicFocusInfo;
        info->position = position;
        epicFocus.Set(id, info);
    }
    return true;
}

void CWorldMgr::ClearWorld(bool withCharacters) {
    // The box the player stood in goes with its world, and so does its trigger: only leaving
    // that box could clear it, and no box of the next world would ever trigger.
    currentAreaBox = nullptr;
    g_PlayerMovement.areaTriggered = 0;

    for (CParticleSystem* effect = effectGrid.All().Begin(); effect != nullptr;
         effect = effectGrid.All().Next()) {
        delete effect;
    }
    effectGrid.Clear();

    effects.DeleteAll();
    effects2.DeleteAll();
    arrows.DeleteAll();
    meteors.DeleteAll();
    hitRenders.DeleteAll();

    // When the players stay, myCharacter still points at a living entry of `characters`; when they
    // go, it would dangle and is cleared with them.
    if (withCharacters) {
        characters.RemoveAll();
        myCharacter = nullptr;
    }
    items.RemoveAll();
    monsters.RemoveAll();
    npcs.RemoveAll();
    corpses.RemoveAll();

    epicFocus.RemoveAll();
    keyedEffects.RemoveAll();

    terrain.Unload();
    DropSeaWater(sea.surface);

    animateManager.Clear();
    // Each manager is emptied together with its quadtree: the four static managers use trees 0 to
    // 3, the two animation managers 4 and 5, and the dungeon pieces tree 6.
    for (int i = 0; i < 4; ++i) {
        staticManagers[i].Clear();
        quadTrees[i].Clear();
    }
    for (int i = 0; i < 2; ++i) {
        animationManagers[i].Clear();
        quadTrees[4 + i].Clear();
    }
    dungeonEntityManager.Clear();
    quadTrees[6].Clear();
    doorManager.Clear();
    ladderManager.Clear();

    g_SceneTextureCache.Clear();
    g_SceneTextureCache2.Clear();
    ClearWorldObjectLists();
    CopyQuestMarksToMapMarks();
    ClearWorldSounds();
}

float CWorldMgr::GetGroundHeight(float x, float z) const {
    if (isDungeon != 0) {
        return dungeonMesh.GetFloorHeight(x, z);
    }
    // World units are turned into grid units for the lookup, and the raw sample back into a world
    // height. With inverseSpacing 0.5, heightScale 0.1 and heightOffset -1, x = 10 looks up column
    // 5, and a sample of 30 gives 2.
    const STerrainParams& p = g_TerrainParams;
    return terrain.GetTerrainHeight(x * p.inverseSpacing, z * p.inverseSpacing) * p.heightScale +
           p.heightOffset;
}

float CWorldMgr::GetFloorHeightAt(float x, float y, float z) const {
    // Only the dungeon lookup uses y, to find the floor below that point; in a field the height
    // depends on x and z alone.
    if (isDungeon != 0) {
        return dungeonMesh.GetFloorHeightBelow(x, y, z);
    }
    return GetGroundHeight(x, z);
}

void CWorldMgr::SetCameraFromPlayer(const CCharacter* character, bool applyNow) {
    if (character == nullptr) {
        return;
    }
    const plat::math::Vec3 position{character->position[0], character->position[1],
                                    character->position[2]};
    const plat::math::Vec3 facing{character->direction[0], character->direction[1],
                                  character->direction[2]};
    // The eye goes 5 facing lengths back and 1.5 up. A player at the origin facing (0, 0, 1) gets
    // the eye at (0, 1.5, -5).
    plat::math::Vec3 eye = position - facing * 5.0f;
    eye.y += 1.5f;
    plat::math::Vec3 lookAt = position;
    lookAt.y += kLookAtRise;
    camera.m_vTargetEye = eye;
    camera.m_vTargetLookAt = lookAt;
    // Without applyNow only the targets change, and both the follow camera and the scene camera
    // keep their present eye and look-at point.
    if (applyNow) {
        camera.m_vEye = eye;
        camera.m_vLookAt = lookAt;
        g_Camera.m_vEye = eye;
        g_Camera.m_vLookAt = lookAt;
        g_Camera.m_vUp = {0.0f, 1.0f, 0.0f};
        camera.m_fDistance = 10.0f;
    }
}

void CWorldMgr::RefreshNpcQuestMarks() {
    // The NPCs refresh their own marks first, so that the rebuild and the copy to the map marks
    // after it work from current ones.
    for (auto& [id, npc] : npcs) {
        if (npc != nullptr) {
            npc->UpdateQuestMark();
        }
    }
    RebuildNpcQuestMarks();
    CopyQuestMarksToMapMarks();
}

void CWorldMgr::DumpMonsterInfo(uint32_t id) {
    if (CMonster* monster = monsters.Find(id)) {
        monster->DumpInfo();
        return;
    }
    AddChatLine("Can not find that mob.", kChatTypeSystem, kChatTypeSystem);
}

void CWorldMgr::DeleteMarkerEffects() {
    // Taken by reference so that the slot itself becomes null; the destructor can then follow
    // Release without deleting an effect twice.
    for (CParticleSystem*& marker : markerEffects) {
        delete marker;
        marker = nullptr;
    }
}

void CWorldMgr::Release() {
    countImage.Release();
    for (CSpriteImage& mark : monsterMarks) {
        mark.Release();
    }
    partyMemberMark.Release();
    partyLeaderMark.Release();
    gradeImage.Release();
    pvpArrow.Release();
    for (auto& guild : guildNameEffects) {
        for (CSpriteImage& plate : guild) {
            plate.Release();
        }
    }
    // The terrain is unloaded in here, ahead of its batches and node pool, which are freed at the
    // end.
    ClearWorld(true);
    sky->Release();
    CHitRender::ReleaseDigits();
    DeleteMarkerEffects();
    areaData.reset();
    envKeys.clear();
    for (auto& effect : weatherEffects) {
        effect.reset();
    }
    // What the set-up made for the scene engine.
    screenQuad.Release();
    FreeTerrainBatches();
    FreeTerrainNodePool();
}

SSkyEnvironment CWorldMgr::SkyEnvironment() const {
    SSkyEnvironment env;
    env.skyEnabled = skyEnabled;
    env.dungeonSky = dungeonSky;
    env.dungeon = isDungeon;
    env.eyeHeight = g_Camera.m_vEye.y;
    // With no record in force the colours, factors and blend values keep the defaults of
    // SSkyEnvironment.
    if (envIndex >= 0) {
        // Clamped before narrowing, since a plain cast would wrap: 300 becomes 255 here instead of
        // 44.
        const auto byte = [](int32_t c) { return static_cast<uint8_t>(std::clamp(c, 0, 255)); };
        for (int c = 0; c < 3; ++c) {
            env.skyColour[c] = byte(envCurrent.skyColour[c]);
            env.lightColour[c] = byte(envCurrent.lightColour[c]);
        }
        for (int k = 0; k < 6; ++k) {
            env.lightFactors[k] = envCurrent.lightFactors[k];
        }
        env.envBlend = envBlend;
        env.envTransition = envTransition;
    }
    if (myCharacter != nullptr) {
        env.playerPosition = {myCharacter->position[0], myCharacter->position[1],
                              myCharacter->position[2]};
    }
    return env;
}

void ReleaseWorldDeviceObjects(CWorldMgr& world) {
    world.deviceObjects[2].Reset();
    world.deviceObjects[0].Reset();
    world.deviceObjects[1].Reset();
}

void ResetWorldMgrForTests() {
    // The object is rebuilt in the same storage, so the address of g_WorldMgr stays the same, but
    // pointers to the entities it owned are dead afterwards.
    g_WorldMgr.~CWorldMgr();
    new (&g_WorldMgr) CWorldMgr();
    // The scene engine's terrain pools and buffers the set-up made.
    FreeTerrainBatches();
    FreeTerrainNodePool();
}
