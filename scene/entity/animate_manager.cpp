#include "scene/entity/animate_manager.h"

#include "scene/entity/entity_manager.h"
#include "scene/entity/entity_quadtree.h"
#include "scene/entity/section_reader.h"

bool SEntAnimateManager::Load(SByteSource& file) {
    int32_t scripts = 0;
    if (!file.ReadI32(scripts)) {
        return false;
    }
    for (int32_t i = 0; i < scripts; ++i) {
        char name[256];
        if (!file.ReadName(name)) {
            return false;
        }
        SMeshAniParams* script = modelPool.Take();
        if (!script->Load(name)) {
            modelPool.GiveBack(script);
            return false;
        }
        modelList.PushBack(script);
        ++modelCount;
    }
    int32_t placements = 0;
    if (!file.ReadI32(placements)) {
        return false;
    }
    for (int32_t i = 0; i < placements; ++i) {
        int32_t buildingIndex = -1;
        int32_t scriptIndex = -1;
        plat::math::Vec3 position, facing, up;
        if (!file.ReadI32(buildingIndex) || !file.ReadI32(scriptIndex) ||
            !file.ReadVec3(position) || !file.ReadVec3(facing) || !file.ReadVec3(up)) {
            return false;
        }
        if (buildingIndex == -1 || scriptIndex == -1) {
            continue;
        }
        SStaticModel* model =
            staticSource != nullptr ? staticSource->FindModel(buildingIndex) : nullptr;
        SMeshAniParams* script = FindScript(scriptIndex);
        if (model == nullptr || script == nullptr) {
            continue;
        }
        SEntAnimate* entity = entityPool.Take();
        entity->position = position;
        entity->facing = facing;
        entity->up = up;
        entity->Attach(script);
        entity->model = model;
        // Bounds of the rest placement; the motion updates them from its first tick on.
        entity->SEntStatic::UpdateBounds();
        entityList.PushBack(entity);
        if (quadtree != nullptr) {
            quadtree->Insert(entity);
        }
        ++entityCount;
    }
    return true;
}

void SEntAnimateManager::Update(int32_t elapsedMs) {
    for (SEntAnimate* e = entityList.Begin(); e != nullptr; e = entityList.Next()) {
        e->Update(elapsedMs);
    }
}

void SEntAnimateManager::Clear() {
    for (SMeshAniParams* s = modelList.Begin(); s != nullptr; s = modelList.Begin()) {
        modelList.RemoveAtCursor();
        modelPool.GiveBack(s);
    }
    for (SEntAnimate* e = entityList.Begin(); e != nullptr; e = entityList.Begin()) {
        entityList.RemoveAtCursor();
        entityPool.GiveBack(e);
    }
    entityCount = modelCount = 0;
}
