/*
 * Builds the doors and ladders of a world from their file sections and serves them until Clear.
 * Each section begins with its model list, because the records after it refer to models by index;
 * a record whose model is found becomes a pooled entity appended to a list. Drawing, clicking and
 * ladder lookup then walk that list with Begin and Next. The list keeps one cursor for such walks,
 * so a second walk must not start on the same list inside the first.
 */
#include "scene/entity/door_manager.h"

#include "platform/math/vector.h"
#include "scene/entity/entity_manager.h"
#include "scene/entity/entity_quadtree.h"
#include "scene/entity/model_list.h"
#include "scene/entity/section_reader.h"

using plat::math::Vec3;

namespace {

void FreeObjectModel(SStaticModel& model) {
    model.Free();
}

}  // namespace

bool LoadObjectModels(qzByteReader& file, SList<SStaticModel>& list, SPool<SStaticModel>& pool,
                      int32_t& count) {
    const auto load = [](SStaticModel& model, const char* name) {
        if (!model.Load("data/entity/object", name)) {
            return false;
        }
        // Has to follow Load, since the bounds it uses come with the loaded model.
        model.UseBoundsAsCollision();
        return true;
    };
    return ReadModelList(file, list, pool, count, load, FreeObjectModel);
}

void ClearObjectModels(SList<SStaticModel>& list, SPool<SStaticModel>& pool) {
    ClearModelList(list, pool, FreeObjectModel);
}

// ---- Doors ---------------------------------------------------------------------------------

bool SEntDoorManager::ReadDoor(qzByteReader& file, SEntDoor*& door) {
    // Null is the result for a failed read and for an unusable model alike; the return value tells
    // the two apart.
    door = nullptr;
    SEntityPlacement placement;
    int32_t kind = 0, ignored = 0, delay = 0, a = 0, b = 0;
    float swingLimit = 0, slideLimit = 0, slideSpeed = 0, swingSpeed = 0;
    // The whole record goes into locals before a door is taken, so a short file takes nothing from
    // the pool.
    if (!placement.Read(file) || !file.ReadI32(kind) || !file.ReadF32(swingLimit) ||
        !file.ReadF32(slideLimit) || !file.ReadF32(slideSpeed) || !file.ReadF32(swingSpeed) ||
        !file.ReadI32(ignored) || !file.ReadI32(delay) || !file.ReadI32(a) || !file.ReadI32(b)) {
        return false;
    }
    SStaticModel* model = placement.modelIndex == -1 ? nullptr : FindModel(placement.modelIndex);
    if (model == nullptr) {
        // Still a success: the record is fully consumed, so the file stands at the next one and
        // the caller merely skips this door.
        return true;
    }
    door = doorPool.Take();
    // Resets links, angles and flags, so it must come before the record's values are assigned.
    door->Init();
    door->kind = kind;
    door->swingLimit = swingLimit;
    door->slideLimit = slideLimit;
    door->slideSpeed = slideSpeed;
    door->swingSpeed = swingSpeed;
    // Replaces the 1 set by Init, so a loaded door does not close by itself, although its delay is
    // stored.
    door->autoClose = 0;
    door->autoCloseDelay = delay;
    door->valueA = a;
    door->valueB = b;
    door->position = placement.position;
    door->facing = placement.facing;
    door->up = placement.up;
    door->model = model;
    door->UpdateBounds();
    return true;
}

bool SEntDoorManager::Load(qzByteReader& file) {
    return ReportUnlessRead(file, ReadSection(file));
}

// Nothing is rolled back on a failed read: doors listed before it stay until Clear.
bool SEntDoorManager::ReadSection(qzByteReader& file) {
    if (!LoadObjectModels(file, modelList, modelPool, modelCount)) {
        return false;
    }
    int32_t singles = 0;
    if (!file.ReadI32(singles)) {
        return false;
    }
    // Counts records, not doors built, so a skipped record still uses up its number. With three
    // singles of which the second has no model, the doors get 0 and 2 and the first pair gets 3.
    int32_t number = 0;
    for (int32_t i = 0; i < singles; ++i, ++number) {
        SEntDoor* door = nullptr;
        if (!ReadDoor(file, door)) {
            return false;
        }
        if (door != nullptr) {
            door->number = number;
            doorList.PushBack(door);
            ++doorCount;
        }
    }
    int32_t pairs = 0;
    if (!file.ReadI32(pairs)) {
        return false;
    }
    for (int32_t i = 0; i < pairs; ++i, ++number) {
        SEntDoor* first = nullptr;
        SEntDoor* second = nullptr;
        // An unusable first door still returns true, so the second record is read as well and the
        // file stays in step. A failed first read stops before the second.
        const bool ok = ReadDoor(file, first) && ReadDoor(file, second);
        if (!ok || first == nullptr || second == nullptr) {
            // A pair creates both doors or none; the one built goes back to the pool.
            if (first != nullptr) {
                doorPool.GiveBack(first);
            }
            if (second != nullptr) {
                doorPool.GiveBack(second);
            }
            if (!ok) {
                return false;
            }
            continue;
        }
        first->Unlink();
        second->Unlink();
        first->next = second;
        second->previous = first;
        // Both halves share one number, and the loop advances it once per pair.
        first->number = second->number = number;
        doorList.PushBack(first);
        doorList.PushBack(second);
        doorCount += 2;
    }
    return true;
}

void SEntDoorManager::Clear() {
    ClearObjectModels(modelList, modelPool);
    // Restarting at Begin after each removal takes the head every time, until the list is empty.
    for (SEntDoor* d = doorList.Begin(); d != nullptr; d = doorList.Begin()) {
        doorList.RemoveAtCursor();
        doorPool.GiveBack(d);
    }
    modelCount = doorCount = 0;
}

void SEntDoorManager::UpdateAndRender(SFrustumPlanes planes, int32_t elapsedMs) {
    for (SEntDoor* d = doorList.Begin(); d != nullptr; d = doorList.Next()) {
        // Runs before the view test, so doors out of sight keep moving too.
        d->Update(elapsedMs);
        if (SphereInFrustum(planes, d->sphereCentre, d->sphereRadius)) {
            d->Render();
        }
    }
}

// Reach is measured from the player to the centre of the door's sphere, but the choice among the
// doors hit goes by distance from the ray's origin. Of two doors in reach, 4.0 and 5.5 from that
// origin, the first is chosen.
bool SEntDoorManager::UseDoorAt(const Vec3& player, const SRay& ray) {
    float best = 99999.0f;
    SEntDoor* chosen = nullptr;
    bool found = false;
    for (SEntDoor* d = doorList.Begin(); d != nullptr; d = doorList.Next()) {
        if (plat::math::Length(player - d->sphereCentre) < 1.0f && d->HitRay(ray)) {
            found = true;
            const float distance = plat::math::Length(ray.origin - d->sphereCentre);
            if (distance < best) {
                best = distance;
                chosen = d;
            }
        }
    }
    if (!found) {
        return false;
    }
    // A door in motion is left to finish, yet the click still counts as used and the result is
    // true.
    if (chosen != nullptr && chosen->moving == 0) {
        if (chosen->open != 0) {
            SEntDoor::CloseGroup(chosen);
        } else {
            SEntDoor::OpenGroup(chosen);
        }
    }
    return true;
}

// ---- Ladders -------------------------------------------------------------------------------

bool SEntSadariManager::Load(qzByteReader& file) {
    return ReportUnlessRead(file, ReadSection(file));
}

bool SEntSadariManager::ReadSection(qzByteReader& file) {
    if (!LoadObjectModels(file, modelList, modelPool, modelCount)) {
        return false;
    }
    int32_t ladders = 0;
    if (!file.ReadI32(ladders)) {
        return false;
    }
    for (int32_t i = 0; i < ladders; ++i) {
        SEntityPlacement placement;
        if (!placement.Read(file)) {
            return false;
        }
        SStaticModel* model =
            placement.modelIndex == -1 ? nullptr : FindModel(placement.modelIndex);
        if (model == nullptr) {
            // The placement is already read, so skipping leaves the file at the next ladder.
            continue;
        }
        SEntSadari* ladder = ladderPool.Take();
        ladder->position = placement.position;
        ladder->facing = placement.facing;
        ladder->up = placement.up;
        ladder->model = model;
        // FindLadderAt relies on this and the next call: the sphere serves its coarse test, the
        // two ends its exact one.
        ladder->UpdateBounds();
        ladder->UpdateEnds();
        ladderList.PushBack(ladder);
        ++ladderCount;
    }
    return true;
}

void SEntSadariManager::Clear() {
    ClearObjectModels(modelList, modelPool);
    for (SEntSadari* l = ladderList.Begin(); l != nullptr; l = ladderList.Begin()) {
        ladderList.RemoveAtCursor();
        ladderPool.GiveBack(l);
    }
    modelCount = ladderCount = 0;
    // Would otherwise point at a ladder that has gone back to the pool.
    current = nullptr;
    reserved = -1;
}

void SEntSadariManager::Render(SFrustumPlanes planes) {
    for (SEntSadari* l = ladderList.Begin(); l != nullptr; l = ladderList.Next()) {
        if (SphereInFrustum(planes, l->sphereCentre, l->sphereRadius)) {
            l->Render();
        }
    }
}

void SEntSadariManager::RenderShader(SFrustumPlanes planes) {
    for (SEntSadari* l = ladderList.Begin(); l != nullptr; l = ladderList.Next()) {
        if (SphereInFrustum(planes, l->sphereCentre, l->sphereRadius)) {
            l->RenderShader();
        }
    }
}

// Takes the first match in list order, not the nearest, and tests the foot before the head, so the
// foot wins where both are in reach. On false, current and end keep their earlier values.
bool SEntSadariManager::FindLadderAt(float x, float y, float z) {
    const Vec3 p{x, y, z};
    for (SEntSadari* l = ladderList.Begin(); l != nullptr; l = ladderList.Next()) {
        // Coarse rejection; the margin of 1.0 leaves room for a player standing just outside the
        // sphere.
        if (plat::math::Length(p - l->sphereCentre) > l->sphereRadius + 1.0f) {
            continue;
        }
        // 0.9 is the height of the player's collision ellipsoid: the feet stand that far below.
        if (plat::math::Length(Vec3{x, y - 0.9f, z} - l->bottom) <= 0.6f) {
            current = l;
            end = 1;
            return true;
        }
        // The head is compared with the position itself, without the 0.9 drop used for the foot.
        if (plat::math::Length(p - l->top) <= 0.6f) {
            current = l;
            end = 0;
            return true;
        }
    }
    return false;
}
