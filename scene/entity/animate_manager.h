#pragma once
// SEntAnimateManager: the animate objects of a world. Its section names motion scripts and
// pairs building models (from the building manager) with them; each pair becomes one
// SEntAnimate filed in the building quadtree and advanced by Update.

#include <cstdint>

#include "scene/core/object_pool.h"
#include "scene/core/pooled_list.h"
#include "scene/entity/ent_animate.h"

class qzByteReader;
class SEntityQuadTree;
class SEntStaticManager;

class SEntAnimateManager {
public:
    SEntAnimateManager() = default;
    ~SEntAnimateManager() { Clear(); }
    SEntAnimateManager(const SEntAnimateManager&) = delete;
    SEntAnimateManager& operator=(const SEntAnimateManager&) = delete;

    // False for a short count, name or placement and for a script that does not load.
    bool Load(qzByteReader& file);
    void Update(int32_t elapsedMs);
    void Clear();
    SMeshAniParams* FindScript(int32_t index) {
        return index >= modelCount ? nullptr : modelList.At(index);
    }

    int32_t modelCount = 0;
    int32_t entityCount = 0;
    SEntStaticManager* staticSource = nullptr;  // the building manager
    SList<SMeshAniParams> modelList;
    SList<SEntAnimate> entityList;
    SEntityQuadTree* quadtree = nullptr;  // the building quadtree
    SPool<SMeshAniParams> modelPool;
    SPool<SEntAnimate> entityPool;

private:
    bool ReadSection(qzByteReader& file);
};
