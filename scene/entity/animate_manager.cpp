/*
 * Loads and runs the animated entities of a map section, each pairing a static model with a motion
 * script. Load reads the script list first and then the placements, which refer to scripts and
 * buildings by index; the buildings come from staticSource, which must be set and filled
 * beforehand. Placed entities come from a pool and go into the entity list and, if there is one,
 * the quadtree. Update advances them, and Clear returns everything to the pools.
 */
#include "scene/entity/animate_manager.h"

#include "scene/entity/entity_manager.h"
#include "scene/entity/entity_quadtree.h"
#include "scene/entity/model_list.h"
#include "scene/entity/section_reader.h"

namespace {

// A motion script holds nothing to free: Load starts it afresh.
void KeepScript(SMeshAniParams&) {}

}  // namespace

bool SEntAnimateManager::Load(qzByteReader& file) {
    return ReportUnlessRead(file, ReadSection(file));
}

bool SEntAnimateManager::ReadSection(qzByteReader& file) {
    const auto load = [](SMeshAniParams& script, const char* name) { return script.Load(name); };
    if (!ReadModelList(file, modelList, modelPool, modelCount, load, KeepScript)) {
        return false;
    }
    int32_t placements = 0;
    if (!file.ReadI32(placements)) {
        return false;
    }
    for (int32_t i = 0; i < placements; ++i) {
        int32_t buildingIndex = -1;
        int32_t scriptIndex = -1;
        plat::math::Vec3 position, facing, up;
        // The whole record is read before any check, so that a skipped placement leaves the reader
        // at the start of the next one.
        if (!file.ReadI32(buildingIndex) || !file.ReadI32(scriptIndex) ||
            !ReadVec3(file, position) || !ReadVec3(file, facing) || !ReadVec3(file, up)) {
            return false;
        }
        if (buildingIndex == -1 || scriptIndex == -1) {
            continue;
        }
        SStaticModel* model =
            staticSource != nullptr ? staticSource->FindModel(buildingIndex) : nullptr;
        SMeshAniParams* script = FindScript(scriptIndex);
        // Unresolved placements are skipped without failing the load, so entityCount can be lower
        // than placements: 10 records with 2 unresolved give 8.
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
            // Inserted last, so the quadtree receives an entity with its placement, model and
            // bounds complete.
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
    ClearModelList(modelList, modelPool, KeepScript);
    // Begin is called again on each pass because the entity under the cursor has just been
    // removed.
    for (SEntAnimate* e = entityList.Begin(); e != nullptr; e = entityList.Begin()) {
        entityList.RemoveAtCursor();
        entityPool.GiveBack(e);
    }
    entityCount = modelCount = 0;
}
