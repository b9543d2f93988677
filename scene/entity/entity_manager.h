#pragma once
// The managers that read the model kinds' world-file sections: a model name list and then the
// placements, each creating one entity of a model filed in the manager's quadtree. Models and
// entities come from pools and go back at Clear, so the next world reuses them.
//
// SEntModelManager is written once over a kind's traits:
//   using Model, Entity;
//   static bool LoadModel(Model&, const char* folder, const char* name, int32_t collisionMode);
//   static void FreeModel(Model&);
//   static void Place(Entity&, Model&);   // model, per-kind state and bounds

#include <cstdint>

#include "platform/math/types.h"
#include "scene/core/object_pool.h"
#include "scene/core/pooled_list.h"
#include "scene/entity/entity.h"
#include "scene/entity/entity_quadtree.h"
#include "scene/entity/model_list.h"
#include "scene/entity/section_reader.h"
#include "scene/entity/static_model.h"
#include "scene/entity/vertex_ani.h"

// A 40-byte placement record: model index, position, facing, up.
struct SEntityPlacement {
    int32_t modelIndex = -1;
    plat::math::Vec3 position;
    plat::math::Vec3 facing;
    plat::math::Vec3 up;

    bool Read(qzByteReader& source) {
        return source.ReadI32(modelIndex) && ReadVec3(source, position) &&
               ReadVec3(source, facing) && ReadVec3(source, up);
    }
};

template <typename Traits>
class SEntModelManager {
public:
    using Model = typename Traits::Model;
    using Entity = typename Traits::Entity;

    SEntModelManager() = default;
    ~SEntModelManager() { Clear(); }
    SEntModelManager(const SEntModelManager&) = delete;
    SEntModelManager& operator=(const SEntModelManager&) = delete;

    // Reads one section. False for a short count, name or placement and for a model that does
    // not load; what was read before stays until the next Clear.
    bool LoadSection(const char* folder, qzByteReader& file) {
        const auto load = [&](Model& model, const char* name) {
            return Traits::LoadModel(model, folder, name, collisionMode);
        };
        if (!ReadModelList(file, modelList, modelPool, modelCount, load, Traits::FreeModel)) {
            return false;
        }
        int32_t placements = 0;
        if (!file.ReadI32(placements)) {
            return false;
        }
        for (int32_t i = 0; i < placements; ++i) {
            SEntityPlacement record;
            if (!record.Read(file)) {
                return false;
            }
            Model* model = record.modelIndex == -1 ? nullptr : FindModel(record.modelIndex);
            if (model == nullptr) {
                continue;
            }
            Entity* entity = entityPool.Take();
            entity->position = record.position;
            entity->facing = record.facing;
            entity->up = record.up;
            Traits::Place(*entity, *model);
            entityList.PushBack(entity);
            if (quadtree != nullptr) {
                quadtree->Insert(entity);
            }
            ++entityCount;
        }
        return true;
    }

    // The model at a position of the name list; null outside it.
    Model* FindModel(int32_t index) { return index >= modelCount ? nullptr : modelList.At(index); }

    // Frees every model and gives models and entities back to their pools. The quadtree is
    // cleared by its owner.
    void Clear() {
        ClearModelList(modelList, modelPool, Traits::FreeModel);
        for (Entity* e = entityList.Begin(); e != nullptr; e = entityList.Begin()) {
            entityList.RemoveAtCursor();
            entityPool.GiveBack(e);
        }
        modelCount = entityCount = 0;
    }

    int32_t modelCount = 0;
    int32_t entityCount = 0;
    int32_t collisionMode = 0;
    SList<Model> modelList;
    SList<Entity> entityList;
    SEntityQuadTree* quadtree = nullptr;  // the owner's
    SPool<Model> modelPool;
    SPool<Entity> entityPool;
};

struct SStaticKind {
    using Model = SStaticModel;
    using Entity = SEntStatic;
    static bool LoadModel(Model& model, const char* folder, const char* name, int32_t mode) {
        if (!model.Load(folder, name)) {
            return false;
        }
        model.ApplyCollisionMode(mode);
        return true;
    }
    static void FreeModel(Model& model) { model.Free(); }
    static void Place(Entity& entity, Model& model) {
        entity.model = &model;
        entity.UpdateBounds();
    }
};

struct SVertexAniKind {
    using Model = SVertexAniModel;
    using Entity = SEntAnimation;
    static bool LoadModel(Model& model, const char*, const char* name, int32_t mode) {
        if (!model.Load(name)) {
            return false;
        }
        model.ApplyCollisionMode(mode);
        return true;
    }
    static void FreeModel(Model& model) { model.Free(); }
    static void Place(Entity& entity, Model& model) {
        entity.model = &model;
        entity.frame = 0;
        entity.clock = 0;
        entity.UpdateBounds();
    }
};

// Buildings, shapes, trees and grass: models from the folder given to Load.
class SEntStaticManager : public SEntModelManager<SStaticKind> {
public:
    bool Load(const char* folder, qzByteReader& file) {
        return ReportUnlessRead(file, LoadSection(folder, file));
    }
};

// Vertex-animated objects: models from data/entity/vani.
class SEntAnimationManager : public SEntModelManager<SVertexAniKind> {
public:
    bool Load(qzByteReader& file) {
        return ReportUnlessRead(file, LoadSection("data/entity/vani", file));
    }
};
