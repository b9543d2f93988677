#pragma once
// The two kinds of world object the player acts on. SEntDoorManager loads single doors and
// linked pairs, moves and draws them each frame and opens or closes the door the player clicks
// while standing at it. SEntSadariManager loads ladders and finds the one whose foot or head
// the player stands at. Both read their models from data/entity/object with the box as the
// collision of a model that has none; neither uses a quadtree.

#include <cstdint>

#include "scene/core/geometry.h"
#include "scene/core/object_pool.h"
#include "scene/core/pooled_list.h"
#include "scene/entity/ent_door.h"
#include "scene/entity/static_model.h"

class qzByteReader;

// A model list of N names read into a list from a pool.
bool LoadObjectModels(qzByteReader& file, SList<SStaticModel>& list, SPool<SStaticModel>& pool,
                      int32_t& count);
void ClearObjectModels(SList<SStaticModel>& list, SPool<SStaticModel>& pool);

class SEntDoorManager {
public:
    SEntDoorManager() = default;
    ~SEntDoorManager() { Clear(); }
    SEntDoorManager(const SEntDoorManager&) = delete;
    SEntDoorManager& operator=(const SEntDoorManager&) = delete;

    // False (and reported) for a short count, name or record and for a model that does not load.
    bool Load(qzByteReader& file);
    SStaticModel* FindModel(int32_t index) { return modelList.At(index < modelCount ? index : -1); }
    void Clear();
    // Moves every door; draws those in view.
    void UpdateAndRender(SFrustumPlanes planes, int32_t elapsedMs);
    // The nearest door the ray hits within 1.0 of the player; true when one was hit, also when
    // it was moving and so left alone.
    bool UseDoorAt(const plat::math::Vec3& player, const SRay& ray);

    int32_t modelCount = 0;
    int32_t doorCount = 0;
    SList<SStaticModel> modelList;
    SList<SEntDoor> doorList;
    SPool<SStaticModel> modelPool;
    SPool<SEntDoor> doorPool;

private:
    bool ReadSection(qzByteReader& file);
    // Reads one 76-byte record; the door (null when its model is unusable) in door.
    bool ReadDoor(qzByteReader& file, SEntDoor*& door);
};

class SEntSadariManager {
public:
    SEntSadariManager() = default;
    ~SEntSadariManager() { Clear(); }
    SEntSadariManager(const SEntSadariManager&) = delete;
    SEntSadariManager& operator=(const SEntSadariManager&) = delete;

    bool Load(qzByteReader& file);
    SStaticModel* FindModel(int32_t index) { return modelList.At(index < modelCount ? index : -1); }
    void Clear();
    void Render(SFrustumPlanes planes);
    void RenderShader(SFrustumPlanes planes);
    // The player's position; on true, current and end (1 foot, 0 head) tell which.
    bool FindLadderAt(float x, float y, float z);

    SEntSadari* current = nullptr;
    int32_t reserved = -1;
    int32_t end = 0;
    int32_t modelCount = 0;
    int32_t ladderCount = 0;
    SList<SStaticModel> modelList;
    SList<SEntSadari> ladderList;
    SPool<SStaticModel> modelPool;
    SPool<SEntSadari> ladderPool;

private:
    bool ReadSection(qzByteReader& file);
};
