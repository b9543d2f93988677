// Loading a map's world: the map change, the world file with its sections in their fixed order,
// the footstep sounds, the portal and placed effects, the sky, and the reset of the field before
// a load. Also the race action lists a map change drops.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/program/scene_screens.h"
#include "app/render/asset_texture.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "app/settings/view_range.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_pool.h"
#include "app/sound/world_sounds.h"
#include "asset/async_file_reader.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"
#include "effect/effect_list.h"
#include "effect/shadow.h"
#include "model/action_list.h"
#include "model/char_list.h"
#include "model/cloak_list.h"
#include "scene/core/scene_texture.h"
#include "scene/terrain/terrain_draw.h"
#include "scene/world/world_areas.h"
#include "scene/world/world_objects.h"
#include "state/game_data.h"
#include "world/quest_map_marks.h"
#include "world/sea_water.h"
#include "world/world_file_bytes.h"
#include "world/world_mgr.h"
#include "world/world_window_hooks.h"

namespace {

// Turns a map id into a loaded world. ChangeMap renews the area data, drops the race action lists
// and calls LoadWorldFile, which fetches the bytes for ReadWorldFile. That one parses them front
// to back with a single reader, each section starting where the last one stopped, so the order of
// the reads is the file format. A failed read ends the load with false and leaves in place what
// was loaded so far. isDungeon describes the previous world until the new header is handled, and
// dungeonSky carries the sky choice between ChangeMap and the parser.
constexpr size_t kNameField = 256;

void Progress(ILoadingScreen* loading, float value) {
    if (loading != nullptr) {
        loading->SetProgress(value);
    }
}

// The group's three sounds, after its three ids are released.
void LoadStepSounds(uint32_t group, const char* stem) {
    // A nonzero memory tier gets five buffers for each sound instead of three.
    const int buffers = g_Settings.m_nMemoryTier != 0 ? 5 : 3;
    for (uint32_t i = 0; i < 3; ++i) {
        g_SoundManager.GetIdPool().Unload(SoundId(group, i));
    }
    for (uint32_t i = 0; i < 3; ++i) {
        char name[64];
        // File numbers start at 1 and are padded to three digits, so the stem "ch_walks" loads
        // ch_walks001.wav to ch_walks003.wav into indices 0 to 2 of the group.
        std::snprintf(name, sizeof name, "%s%03u.wav", stem, i + 1);
        g_SoundManager.GetIdPool().Load(name, SoundId(group, i), buffers, false);
    }
}

// These are the maps for which ReadWorldFile has a fixed set of sky textures to use when a dungeon
// file names none.
bool IsBuiltInSkyMap(int mapId) {
    return mapId == 39 || mapId == 40 || mapId == 60 || mapId == 81;
}

}  // namespace

// The count and the current frame go back to 0 together with the list, so neither points at a
// frame that is gone.
void DropSeaWater(SWaterSurface& surface) {
    surface.frames.clear();
    surface.frameCount = 0;
    surface.frame = 0;
}

// Empties the field and sizes everything that depends on its extent. The seven quad trees are
// shared out by index: 0 to 3 belong to the static managers, 4 and 5 to the animation managers and
// 6 to the dungeon entities. Each manager is cleared before its tree is configured for the new
// size.
bool CWorldMgr::ResetField(int size) {
    terrain.Unload();
    terrain.PrepareFlat(size);
    DropSeaWater(sea.surface);
    // The sea reaches three times the field size, so a field of 1024 gets an extent of 3072.
    sea.SetExtent(3.0f * static_cast<float>(size));
    if (animateManager.staticSource != nullptr) {
        animateManager.Clear();
    }
    for (int i = 0; i < 4; ++i) {
        staticManagers[i].Clear();
        quadTrees[i].Configure(static_cast<float>(size));
    }
    for (int i = 0; i < 2; ++i) {
        animationManagers[i].Clear();
        quadTrees[4 + i].Configure(static_cast<float>(size));
    }
    dungeonEntityManager.Clear();
    quadTrees[6].Configure(static_cast<float>(size));
    g_SceneTextureCache.Clear();
    ClearWorldObjectLists();
    // The object lists were emptied just above, so the map marks are copied again here, and once
    // more after the new objects are read.
    CopyQuestMarksToMapMarks();
    return true;
}

bool CWorldMgr::ReadWorldFile(std::span<const uint8_t> bytes, const char* name,
                              ILoadingScreen* loading) {
    markerShown = 0;
    char path[300];
    // This path only names the file in problem reports; the data comes from the bytes passed in.
    std::snprintf(path, sizeof path, "data/world/%s", name);
    qzByteReader in(bytes);
    in.SetPath(path);
    const auto fail = [&in] {
        qzReportFileProblem(in);
        return false;
    };

    char tag[4] = {};
    if (!in.ReadBytes(tag, 4, "tag")) {
        return fail();
    }
    // The map id comes from the game data and not from a parameter, so it must already hold the
    // new map when the load starts; the world size, the fallback sky and the text file name depend
    // on it.
    const int mapId = g_GameData.m_MapId;
    uint8_t dungeonFlag = 0;
    // Four bytes are compared, so the zero after the three letters is part of the tag.
    if (std::memcmp(tag, "FLD", 4) == 0) {
        // isDungeon still describes the world being left, so the mesh is freed only when that was
        // a dungeon.
        if (isDungeon != 0) {
            dungeonMesh.Free();
        }
        int32_t size = 0;
        if (!in.ReadI32(size, "world size")) {
            return fail();
        }
        // The size is checked before ResetField uses it to prepare the terrain and the trees.
        if (size <= 0 || size > SRoamSceneChunk::kMaxWorldSize) {
            in.Fail("world size " + std::to_string(size));
            return fail();
        }
        // Map 70 reports a world size of 1600, while the field itself is still built with the size
        // from the file.
        worldSize = mapId == 70 ? 1600 : size;
        ResetField(size);
        Progress(loading, 0.1f);
        if (!terrain.Load(name, in)) {
            return false;  // the sections report their own problems
        }
        Progress(loading, 0.2f);
        LoadStepSounds(20, "ch_walks");
        LoadStepSounds(19, "ch_walkw");
        // Layer i owns sound group 21 + i, so layer 2 uses group 23, while groups 19 and 20 are
        // loaded for every field. A layer with no sound name is skipped. The name of the first
        // file picks the set and the footstep kind: 6 for ch_walks, 3 for ch_walkg, and 0 with
        // ch_walke for any other name.
        for (int32_t i = 0; i < g_TerrainDraw.layerCount; ++i) {
            const char* sound = g_TerrainDraw.layers[i].soundName;
            if (sound[0] == '\0') {
                continue;
            }
            int16_t kind = 0;
            if (std::strcmp(sound, "ch_walks001.wav") == 0) {
                LoadStepSounds(21 + static_cast<uint32_t>(i), "ch_walks");
                kind = 6;
            } else if (std::strcmp(sound, "ch_walkg001.wav") == 0) {
                LoadStepSounds(21 + static_cast<uint32_t>(i), "ch_walkg");
                kind = 3;
            } else {
                LoadStepSounds(21 + static_cast<uint32_t>(i), "ch_walke");
            }
            // Layers beyond the end of the kinds array still get their sounds, but no kind is
            // stored for them.
            if (i < kFootstepLayers) {
                footstepKinds[i] = kind;
            }
        }
        Progress(loading, 0.3f);
        char seaName[kNameField] = {};
        if (!in.ReadString(seaName, "sea name")) {
            return fail();
        }
        if (seaName[0] != '\0') {
            sea.Load(seaName);
        }
        Progress(loading, 0.4f);
    } else if (std::memcmp(tag, "DUN", 4) == 0) {
        dungeonFlag = 1;
        char dungeonName[kNameField] = {};
        if (!in.ReadString(dungeonName, "dungeon name")) {
            return fail();
        }
        // Coming from another dungeon, only the old mesh has to go here; coming from a field, the
        // whole field is reset to the fixed dungeon size.
        if (isDungeon != 0) {
            dungeonMesh.Free();
        } else {
            ResetField(1024);
        }
        worldSize = 1024;
        if (!dungeonMesh.Load(dungeonName)) {
            return false;
        }
        LoadStepSounds(20, "ch_walkd");
    } else {
        in.Fail("tag");
        return fail();
    }
    // Set only now, because both branches above needed the old value to know what to free.
    isDungeon = dungeonFlag;

    // Buildings, shapes, trees, grass, the two vertex-animated kinds, dungeon pieces, scripts.
    static constexpr const char* kStaticFolders[4] = {"data/entity/building", "data/entity/shape",
                                                      "data/entity/tree", "data/entity/grass"};
    for (int i = 0; i < 4; ++i) {
        if (!staticManagers[i].Load(kStaticFolders[i], in)) {
            return false;
        }
        // The first three folders move the bar to 0.5, 0.6 and 0.7; the grass leaves it where it
        // is.
        if (i < 3) {
            Progress(loading, 0.5f + 0.1f * static_cast<float>(i));
        }
    }
    // The || runs the loaders from left to right and stops at the first failure, so their order
    // here must match the order of the sections in the file.
    if (!animationManagers[0].Load(in) || !animationManagers[1].Load(in) ||
        !dungeonEntityManager.Load(in) || !animateManager.Load(in)) {
        return false;
    }

    char effectName[kNameField] = {};
    if (!in.ReadString(effectName, "world effect name")) {
        return fail();
    }
    // The running effects are deleted before list 1 is released, so none of them is alive while
    // the list is replaced.
    effects.DeleteAll();
    EffectList[1].Release();
    // Without map effects, or on memory tier 0, the portal effect file stands in for the world's
    // own; the name was read above in either case, which keeps the reader in step.
    const bool ownEffects = g_Settings.m_nMemoryTier != 0 && g_Settings.ADVANCED.MAPEFFECTS != 0;
    if (EffectList[1].LoadFile(ownEffects ? effectName : "L_portal.EFT", "data/Effect") != 1) {
        return false;
    }
    int32_t placed = 0;
    // A record takes 40 bytes: nine floats of 4 bytes and a 4-byte id. The count is checked
    // against that size before the loop, so 100 records call for 4000 bytes.
    if (!in.ReadI32(placed, "placed effect count") ||
        !in.Holds(placed, 40, "placed effect count")) {
        return fail();
    }
    placedEffects.clear();
    for (int32_t i = 0; i < placed; ++i) {
        SPlacedWorldEffect record;
        float* fields[9] = {&record.position.x,  &record.position.y,  &record.position.z,
                            &record.direction.x, &record.direction.y, &record.direction.z,
                            &record.up.x,        &record.up.y,        &record.up.z};
        for (float* f : fields) {
            if (!in.ReadF32(*f, "placed effect")) {
                return fail();
            }
        }
        if (!in.ReadI32(record.effectId, "placed effect id")) {
            return fail();
        }
        // The record is read even when map effects are off, since the next section begins only
        // after the last record.
        if (g_Settings.ADVANCED.MAPEFFECTS != 0) {
            placedEffects.push_back(record);
            SpawnPlacedEffect(record.effectId, record.position, record.direction, record.up);
        }
    }
    Progress(loading, 0.8f);

    if (!doorManager.Load(in) || !ladderManager.Load(in) || !ReadWorldSounds(in) ||
        !LoadWorldObjects(in)) {
        return false;
    }
    CopyQuestMarksToMapMarks();

    // A field has its three sky names here, while a dungeon has its own further down. They are
    // read even when there is no sky object, to keep the reader in step.
    if (dungeonFlag == 0) {
        char names[3][kNameField] = {};
        for (auto& n : names) {
            if (!in.ReadString(n, "sky name")) {
                return fail();
            }
        }
        if (sky) {
            sky->LoadTextures(names[0], names[1], names[2]);
        }
    }
    // The nine colours are read only to move past them; the fog colour is set to opaque black
    // whatever they hold.
    float colours[9] = {};
    for (float& c : colours) {
        if (!in.ReadF32(c, "colour")) {
            return fail();
        }
    }
    CRenderDevice::Get().m_dwFogColor = 0xFF000000u;
    int32_t reserved[2] = {};
    if (!in.ReadI32(reserved[0], "reserved") || !in.ReadI32(reserved[1], "reserved")) {
        return fail();
    }
    if (dungeonFlag != 0) {
        char skyName[kNameField] = {};
        if (!in.ReadString(skyName, "dungeon sky name")) {
            return fail();
        }
        // The two cloud names follow only when the sky name is not empty, so reading them in the
        // other case would throw off the reader.
        if (skyName[0] != '\0') {
            char clouds[2][kNameField] = {};
            if (!in.ReadString(clouds[0], "cloud name") ||
                !in.ReadString(clouds[1], "cloud name")) {
                return fail();
            }
            // Tells ChangeMap, which looks at this after the load, that the dungeon has a sky and
            // needs no view limit.
            dungeonSky = 1;
            if (sky) {
                sky->LoadTextures(skyName, clouds[0], clouds[1]);
            }
        } else if (dungeonSky != 0 && sky) {
            // Reached when the file names no sky but ChangeMap has marked the map as one with a
            // built-in sky.
            if (mapId == 39 || mapId == 60) {
                sky->LoadTextures("Sky_A1.bmp", "clouds01_A1.tga", "clouds01_A1.tga");
            } else if (mapId == 40) {
                sky->LoadTextures("sky_B1.bmp", "clouds01_A1.tga", "clouds01_A1.tga");
            } else if (mapId == 81) {
                sky->LoadTextures("sky_B7.bmp", "clouds01_B1.tga", "clouds02_B3.tga");
            }
        }
    }
    Progress(loading, 1.0f);

    // The language setting counts from 1 and the country code lookup is given an index from 0, so
    // language 1 asks for code 0.
    std::snprintf(worldTextName, sizeof worldTextName, "DATA\\world\\%d_%s.txt", mapId,
                  GetWorldTextCountryCode(g_Settings.LOGIN.LANGUAGE - 1));
    // The named objects' display names; a world without a text file keeps the names it read.
    LoadWorldObjectNames(worldTextName);
    return true;
}

bool CWorldMgr::LoadWorldFile(const char* name, ILoadingScreen* loading) {
    if (name == nullptr) {
        return false;
    }
    char path[300];
    std::snprintf(path, sizeof path, "data/world/%s", name);
    WorldFileBytes bytes;
    if (!ReadWorldAssetBytes(path, bytes)) {
        return false;
    }
    return ReadWorldFile(bytes, name, loading);
}

// With preload false, empties all the action, character and cloth lists. With preload true, loads
// the races of the group, after the group's shadow meshes; if those fail, it returns before any
// list is touched. The old meshes are released either way.
bool CWorldMgr::LoadRaceActionLists(bool preload, int group) {
    g_ProjectionShadow.ReleaseMeshes();
    if (preload && g_ProjectionShadow.LoadMeshes(group) == 0) {
        return false;
    }
    for (uint8_t race = 0; race < 4; ++race) {
        for (uint8_t slot = 0; slot < 4; ++slot) {
            // A slot packs two flags, the sex in bit 1 and the body kind in bit 0, so slot 2 is
            // sex 1 with body kind 0.
            CAniListData* list = GetActionList(race, slot >> 1, slot & 1);
            list->m_bPreloaded = preload ? 1 : 0;
            list->m_byRace = race;
            list->m_bySex = slot >> 1;
            list->m_byBodyKind = slot & 1;
            list->m_nRefCount = 0;
        }
    }
    const auto clearRace = [](uint8_t race) {
        for (uint8_t slot = 0; slot < 4; ++slot) {
            GetActionList(race, slot >> 1, slot & 1)->Clear();
        }
    };
    // Stops at the first list that fails, leaving the ones before it loaded.
    const auto loadRace = [](uint8_t race) {
        for (uint8_t slot = 0; slot < 4; ++slot) {
            CAniListData* list = GetActionList(race, slot >> 1, slot & 1);
            if (!list->Load(CAniListData::FileName(race, slot >> 1, slot & 1),
                            CAniListData::Folder(race))) {
                return false;
            }
        }
        return true;
    };
    // Races in the table: 0 Human, 1 Elf, 2 Vile, 3 DeathEater.
    if (!preload) {
        for (uint8_t race = 0; race < 4; ++race) {
            clearRace(race);
        }
        ClearCharLists();
        for (CClothListData& cloth : g_ClothLists) {
            cloth.Clear();
        }
        return true;
    }
    // Groups 0 and 1 each load two races and clear the other two, group 2 loads all four, and an
    // unknown group loads nothing yet still answers true.
    switch (group) {
        case 0:
            clearRace(2);
            clearRace(3);
            return loadRace(0) && loadRace(1);
        case 1:
            clearRace(0);
            clearRace(1);
            return loadRace(3) && loadRace(2);
        case 2:
            return loadRace(0) && loadRace(1) && loadRace(3) && loadRace(2);
        default:
            return true;
    }
}

void CWorldMgr::PreloadWeaponSounds() {
    for (uint8_t kind = 1; kind <= 15; ++kind) {
        g_SoundManager.PreloadWeaponSounds(kind);
    }
}

bool CWorldMgr::ChangeMap(uint16_t mapId) {
    const auto& loadingScreen = GetWorldWindowHooks().loadingScreen;
    ILoadingScreen* loading = loadingScreen ? loadingScreen() : nullptr;
    LoadTacticsZones();
    char name[32];
    std::snprintf(name, sizeof name, "%d.wld", mapId);
    std::snprintf(minimapImageName, sizeof minimapImageName, "%d.bmp", mapId);

    if (areaData) {
        areaData->Clear();
    }
    areaData = std::make_unique<CWorldAreaData>();
    // A map without area data still loads; the pointer is then empty, so users of areaData must
    // test it.
    if (LoadWorldAreaData(areaData.get(), mapId) == 0) {
        areaData.reset();
    }
    // Must be set before LoadWorldFile, because the parser reads it to choose a built-in sky and
    // may raise it to 1 for a dungeon that names its own.
    dungeonSky = IsBuiltInSkyMap(mapId) ? 1 : 0;
    LoadRaceActionLists(false, 0);
    if (g_Settings.ADVANCED.ASYNCLOAD == 1) {
        PreloadWeaponSounds();
    }
    if (!LoadWorldFile(name, loading)) {
        return false;
    }
    // A dungeon without a sky of its own limits the view distances.
    g_WorldViewLimit.m_bViewLimit = isDungeon != 0 && dungeonSky == 0 ? 1 : 0;
    g_WorldViewLimit.m_nMapId = mapId;
    // Only the exact value 1 loads the environment, and a failure there fails the whole map
    // change.
    if (g_Settings.ADVANCED.MAPEFFECTS == 1) {
        if (!LoadWorldEnv(mapId)) {
            return false;
        }
        if (sky) {
            // The old dome is released first, so when there is no device the last map's dome is
            // not kept.
            sky->m_pMapDomeTexture.Reset();
            char path[64];
            std::snprintf(path, sizeof path, "data/sky/DV_%d.tga", mapId);
            plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
            if (device != nullptr) {
                LoadTextureFromAsset(path, device, sky->m_pMapDomeTexture);
            }
        }
    }
    // The files read for the last world are not kept for this one.
    CAsyncFileReader::Instance().ClearCache();
    return true;
}
