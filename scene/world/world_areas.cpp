/*
 * Answers spatial queries on the lists in g_WorldObjects and fills in the event areas and object
 * names. Picking takes the nearest clickable box on a ray, then rejects it if the dungeon or a
 * tree is in the way; the same pass follows which zone title area the player stands in, so banners
 * depend on it being called even when nothing is clicked. Names are matched to objects by list
 * position, so the named objects must be in the list, in final order, before the names are loaded.
 */
#include "scene/world/world_areas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "asset/asset_access.h"
#include "asset/data_container.h"
#include "asset/read_asset.h"
#include "asset/readers.h"
#include "platform/core/code_page.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "platform/window/message_box.h"
#include "scene/dungeon/dungeon_mesh.h"
#include "scene/entity/entity_quadtree.h"
#include "scene/scene_engine_hooks.h"
#include "scene/world/world_state.h"

using plat::math::Vec3;

namespace {

constexpr float kPickReach = 200.0f;
constexpr float kNoHit = 999999.0f;
// Tree searches start at kNoHit, and a distance under this limit counts as a hit, so no exact
// comparison with the start value is needed.
constexpr float kHitLimit = 900000.0f;
constexpr float kBannerSeconds = 5.0f;
constexpr size_t kLineUnits = 2048;

// The twelve triangles of a box by its corners, in the order of the corner-box ray test.
constexpr int kBoxTriangles[36] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 5, 1, 0, 5, 0, 6,
                                   3, 2, 4, 3, 4, 7, 1, 5, 4, 1, 4, 2, 0, 3, 7, 0, 7, 6};

// The box holds three minimums, then three maximums; an axis with its ends swapped contains
// nothing.
bool InBox(const float (&box)[6], const Vec3& p) {
    return box[0] <= p.x && p.x <= box[3] && box[1] <= p.y && p.y <= box[4] && box[2] <= p.z &&
           p.z <= box[5];
}

// The nearest one-sided box face hit in (0, best]; best and true on a hit.
bool HitBoxFaces(const Vec3 (&corners)[8], const SRay& ray, float& best) {
    // The caller carries best from one object to the next, so a face must be at least as near as
    // the earlier hits; at equal distance the later one wins.
    bool hit = false;
    for (int k = 0; k < 36; k += 3) {
        float t = 0, u = 0, v = 0;
        if (IntersectRayTriangle(corners[kBoxTriangles[k]], corners[kBoxTriangles[k + 1]],
                                 corners[kBoxTriangles[k + 2]], ray, t, u, v) &&
            t > 0 && t <= best) {
            best = t;
            hit = true;
        }
    }
    return hit;
}

// Whether the dungeon or one of the pick trees lies on the segment.
bool SomethingInBetween(const Vec3& start, const Vec3& end, float limit) {
    const SWorldHooks& hooks = GetWorldHooks();
    if (hooks.dungeon) {
        if (const SDungeonMesh* dungeon = hooks.dungeon()) {
            const float queryBox[6] = {std::min(start.x, end.x), std::min(start.y, end.y),
                                       std::min(start.z, end.z), std::max(start.x, end.x),
                                       std::max(start.y, end.y), std::max(start.z, end.z)};
            float distance = kNoHit;
            Vec3 point;
            if (dungeon->IntersectSegment(&dungeon->root, start, end, queryBox, distance, point,
                                          limit)) {
                return true;
            }
        }
    }
    if (hooks.pickTrees) {
        for (SEntityQuadTree* tree : hooks.pickTrees()) {
            float distance = kNoHit;
            Vec3 point;
            if (tree != nullptr) {
                tree->IntersectSegment(start, end, distance, point, limit);
                if (distance < kHitLimit) {
                    return true;
                }
            }
        }
    }
    return false;
}

// The position counts both kinds of object from 0, but only a clickable one is renamed; a negative
// position or one past the end changes nothing. Longer text is cut to leave room for the
// terminator.
void ApplyName(int32_t position, const std::string& text) {
    SList<SNamedObject>& list = g_WorldObjects.namedObjects;
    int32_t i = 0;
    for (SNamedObject* object = list.Begin(); object != nullptr; object = list.Next(), ++i) {
        if (i == position) {
            if (object->kind == SNamedObject::kClickable) {
                const size_t n = std::min(text.size(), sizeof object->name - 1);
                std::memcpy(object->name, text.data(), n);
                object->name[n] = '\0';
            }
            return;
        }
    }
}

void ApplyNameLine(const char16_t* line) {
    std::u16string_view units(line);
    while (!units.empty() && (units.back() == u'\n' || units.back() == u'\r')) {
        units.remove_suffix(1);
    }
    const std::string ansi = plat::Utf16ToAnsi(units);
    int position = 0;
    // A line of 3, a tab and Well names the object at position 3. Without a leading number the
    // position is 0, and without a tab the text is empty.
    if (std::sscanf(ansi.c_str(), "%d", &position) != 1) {
        position = 0;
    }
    const size_t tab = ansi.find('\t');
    ApplyName(position, tab == std::string::npos ? std::string() : ansi.substr(tab + 1));
}

}  // namespace

SAreaBox* FindWorldAreaBoxAt(const Vec3& point) {
    SList<SAreaBox>& list = g_WorldObjects.areaBoxes;
    for (SAreaBox* area = list.Begin(); area != nullptr; area = list.Next()) {
        if (InBox(area->box, point)) {
            return area;
        }
    }
    return nullptr;
}

bool CollideWorldBoxes(SCollisionQuery& query) {
    const plat::math::Matrix identity = plat::math::MatrixIdentity();
    SList<SCollisionBox>& list = g_WorldObjects.collisionBoxes;
    for (SCollisionBox* box = list.Begin(); box != nullptr; box = list.Next()) {
        // A cheap test before the mesh one: with radius 5, a distance of 5.8 passes and 6.1 is
        // skipped. The mesh is used with its coordinates as they are, hence the identity matrix.
        if (plat::math::Length(box->sphereCentre - query.worldPosition) <=
            box->sphereRadius + 1.0f) {
            CollideEllipsoidMesh(query, identity, box->mesh);
        }
    }
    return false;
}

// The direction must have unit length: best is measured along the normalised ray, but hitPoint
// scales the direction as given, so a length of 2 would put a hit at 50 out at 100.
SNamedObject* PickNamedObject(const Vec3& origin, const Vec3& direction, float limit) {
    const SWorldHooks& hooks = GetWorldHooks();
    const Vec3 end = origin + direction * kPickReach;
    const SRay ray{origin, plat::math::Normalize(end - origin)};
    float best = kPickReach;
    SNamedObject* found = nullptr;
    Vec3 hitPoint;
    bool inside = false;
    Vec3 player;
    const bool hasPlayer = hooks.playerPosition && hooks.playerPosition(player);

    SList<SNamedObject>& list = g_WorldObjects.namedObjects;
    for (SNamedObject* object = list.Begin(); object != nullptr; object = list.Next()) {
        if (object->kind == SNamedObject::kClickable) {
            if (plat::math::Length(object->centre - origin) < kPickReach &&
                HitBoxFaces(object->corners, ray, best)) {
                found = object;
                hitPoint = origin + direction * best;
            }
        } else if (object->kind == SNamedObject::kZoneTitle) {
            if (!hasPlayer || !InBox(object->box, player)) {
                continue;
            }
            const bool showing = hooks.bannerRemaining && hooks.bannerRemaining() != 0.0f;
            if (object->index != g_WorldObjects.enteredAreaIndex && !showing && hooks.showBanner) {
                hooks.showBanner(kBannerSeconds, object->name);
            }
            // Stored whether or not a banner was shown, which ties the banner to the moment of
            // entry and not to the stay.
            g_WorldObjects.enteredAreaIndex = object->index;
            inside = true;
        }
    }
    // Outside every area, or with no player position, the index goes back to -1, so the next entry
    // counts as new.
    if (!inside) {
        g_WorldObjects.enteredAreaIndex = -1;
    }
    // The search for obstacles comes last because it needs hitPoint, which is set only once
    // something was found.
    if (found == nullptr || best >= limit || SomethingInBetween(origin, hitPoint, limit)) {
        return nullptr;
    }
    return found;
}

// The list holds raw pointers made here, so the old areas are deleted before Clear, and pointers
// kept from before the call become invalid. With a needed hook unset the list stays empty. Event
// values are copied, so later changes show only after another call.
void RebuildEventAreaObjects() {
    SList<SEventArea>& list = g_WorldObjects.eventAreas;
    for (SEventArea* area = list.Begin(); area != nullptr; area = list.Next()) {
        delete area;
    }
    list.Clear();
    const SWorldGameState& state = GetSceneEngineHooks().gameState;
    if (!state.MapId || !state.RunningEvents || !state.FindEventInfo || !state.HasEventDefinition ||
        !state.EventPoints) {
        return;
    }
    const int32_t mapId = state.MapId();
    for (const SRunningEvent& event : state.RunningEvents()) {
        SEventInfo info;
        if (!state.FindEventInfo(event.id, info) || info.areaSwitch == 0 ||
            !state.HasEventDefinition(info.key)) {
            continue;
        }
        const auto points = state.EventPoints(event.id, mapId);
        if (points.empty()) {
            continue;
        }
        auto* area = new SEventArea;
        for (const auto& [a, b] : points) {
            // Event points are flat pairs: (120, 45) becomes x = 120, z = 45 at height 0.
            area->points.push_back(Vec3{a, 0, b});
        }
        area->eventKey = info.key;
        area->eventValue = info.value;
        area->runningValue1 = event.value1;
        area->runningValue2 = event.value2;
        list.PushBack(area);
    }
}

bool LoadWorldObjectNames(const char* path) {
    VelmorAsset::DataContainer* container = GetMountedContainer();
    if (container == nullptr) {
        return false;
    }
    VelmorAsset::ReaderHolder reader;
    try {
        reader = container->OpenReader(path);
    } catch (const std::exception& failure) {
        VelmorAsset::ReportAssetFailure(path, failure);
        return false;
    }
    if (!reader) {
        return false;
    }
    uint8_t mark[2] = {};
    // This read also moves past the mark, so the first line starts at its number. The bytes FF FE
    // make 0xFEFF; a different mark only shows privileged users a message, and loading goes on.
    const uint32_t got = VelmorAsset::ReadAsset(reader.get(), mark, 2);
    const SWorldGameState& state = GetSceneEngineHooks().gameState;
    if (state.IsPrivileged && state.IsPrivileged() &&
        (got != 2 || (mark[0] | (mark[1] << 8)) != 0xFEFF)) {
        plat::ShowMessageBox(plat::WindowHandle{},
                             std::string(path) + " is not a Unicode file. Please check!!", "Error",
                             plat::message_box::Ok);
    }
    char16_t line[kLineUnits];
    for (;;) {
        // Cleared before each read, so a last line without a line end is still applied, while a
        // final read that brings nothing adds no name.
        line[0] = u'\0';
        const bool complete =
            VelmorAsset::ReadAssetLineW(reader.get(), line, kLineUnits) != nullptr;
        if (line[0] != u'\0') {
            ApplyNameLine(line);
        }
        if (!complete) {
            break;
        }
    }
    return true;
}
