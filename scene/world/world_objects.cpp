/*
 * Reads the object section of a world file into g_WorldObjects and derives the turned corners,
 * centres and spheres that are not stored in it. LoadWorldObjects passes one reader through five
 * section loaders in file order, so each must consume exactly its own section or the next reads
 * from the wrong place. A loader owns a new record until PushBack hands it to a list, and deletes
 * it if a read fails before that. Quest marks and event areas are rebuilt last, and the quest
 * marks are made from the placements just read.
 */
#include "scene/world/world_objects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/settings/settings.h"
#include "platform/math/vector.h"
#include "scene/entity/section_reader.h"
#include "scene/entity/static_model.h"
#include "scene/world/world_areas.h"
#include "scene/world/world_state.h"

using plat::math::Vec3;

SWorldObjectSet g_WorldObjects;

namespace {

// Record sizes in the file, for bounding counts by the bytes left.
constexpr int64_t kCollisionBoxBytes = 28;
// The stored fields add up to this: box 24, angle 4, name 256, data 248 and six values 24. A
// change to the record must change this number too.
constexpr int64_t kAreaBoxBytes = 556;
// An empty group is nothing but its own count, so 4 bytes is the least a group can take.
constexpr int64_t kGroupCountBytes = 4;
// Box 24, angle 4 and two values 8.
constexpr int64_t kGroupEntryBytes = 36;
// Box 24, angle 4, two strings of 256, the kind and one unused integer.
constexpr int64_t kNamedObjectBytes = 548;
// A placement count also counts path points, the smallest entries (12 bytes).
constexpr int64_t kNpcEntryMinBytes = 12;

// Works for lists that own their elements through plain pointers. Clear follows the loop so that
// the list is not left holding pointers to deleted elements.
template <typename T>
void DeleteAll(SList<T>& list) {
    for (T* element = list.Begin(); element != nullptr; element = list.Next()) {
        delete element;
    }
    list.Clear();
}

// Reads 28 bytes: the min corner in box[0..2], the max corner in box[3..5], then the angle in
// radians. On false the box may be partly filled.
bool ReadBoxAndAngle(qzByteReader& file, float (&box)[6], float& angle) {
    for (float& f : box) {
        if (!file.ReadF32(f)) {
            return false;
        }
    }
    return file.ReadF32(angle);
}

// Checks a count against the bytes left before a caller allocates or loops on it: 3 collision
// boxes need 3 * 28 = 84 bytes. Zero and negative counts pass unchecked, so callers must treat
// both as empty.
bool ReadCount(qzByteReader& file, int64_t recordBytes, int32_t& count, const char* what) {
    return file.ReadI32(count) && (count <= 0 || file.Holds(count, recordBytes, what));
}

// The centre before any turn: an x range of 2 to 6 gives 2 + 4 * 0.5 = 4.
Vec3 BoxCentre(const float (&box)[6]) {
    return Vec3{box[0] + (box[3] - box[0]) * 0.5f, box[1] + (box[4] - box[1]) * 0.5f,
                box[2] + (box[5] - box[2]) * 0.5f};
}

bool LoadCollisionBoxes(qzByteReader& file) {
    int32_t count = 0;
    if (!ReadCount(file, kCollisionBoxBytes, count, "collision box count")) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        auto* record = new SCollisionBox;
        if (!ReadBoxAndAngle(file, record->box, record->angle)) {
            delete record;
            return false;
        }
        Vec3 corners[8];
        RotatedBoxCorners(record->box, record->angle, corners);
        MakeBoxCollisionMesh(corners, record->mesh);
        // The sphere is the unturned box's.
        const float* b = record->box;
        record->sphereCentre = BoxCentre(record->box);
        // Half the box diagonal: a box of 2 x 4 x 4 has half sizes 1, 2, 2 and so a radius of 3.
        record->sphereRadius =
            plat::math::Length(Vec3{b[3] - b[0], b[4] - b[1], b[5] - b[2]} * 0.5f);
        g_WorldObjects.collisionBoxes.PushBack(record);
    }
    return true;
}

bool LoadAreaBoxes(qzByteReader& file) {
    int32_t count = 0;
    if (!ReadCount(file, kAreaBoxBytes, count, "area box count")) {
        return false;
    }
    const SWorldHooks& hooks = GetWorldHooks();
    for (int32_t i = 0; i < count; ++i) {
        auto* record = new SAreaBox;
        record->index = i;
        bool ok = ReadBoxAndAngle(file, record->box, record->angle) &&
                  file.ReadString(record->name) &&
                  file.ReadBytes(record->data, sizeof record->data);
        for (int32_t& value : record->values) {
            // Once a read has failed, the && skips the remaining reads, and the single check below
            // deletes the record.
            ok = ok && file.ReadI32(value);
        }
        if (!ok) {
            delete record;
            return false;
        }
        RotatedBoxCorners(record->box, record->angle, record->corners);
        // The effect needs its hook. A missing lobbyLoad hook counts as 0, so the effect still
        // starts; a nonzero switch suppresses it while the box itself is still loaded.
        if (hooks.startAreaEffect && (!hooks.lobbyLoad || hooks.lobbyLoad() == 0)) {
            // Angle 0 faces +Z, and a quarter turn faces -X.
            const Vec3 facing =
                plat::math::Normalize(Vec3{-std::sin(record->angle), 0, std::cos(record->angle)});
            hooks.startAreaEffect(BoxCentre(record->box), facing, Vec3{0, 1, 0});
        }
        g_WorldObjects.areaBoxes.PushBack(record);
    }
    return true;
}

bool LoadBoxGroups(qzByteReader& file) {
    int32_t count = 0;
    if (!ReadCount(file, kGroupCountBytes, count, "box group count")) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t boxes = 0;
        if (!ReadCount(file, kGroupEntryBytes, boxes, "group box count")) {
            return false;
        }
        // Empty groups get no record, so a group in the list has at least one box and boxes[0]
        // below exists. List positions can therefore differ from positions in the file.
        if (boxes <= 0) {
            continue;
        }
        auto* group = new SBoxGroup;
        group->count = boxes;
        group->boxes.resize(static_cast<size_t>(boxes));
        for (SBoxGroupEntry& entry : group->boxes) {
            if (!ReadBoxAndAngle(file, entry.box, entry.angle) || !file.ReadI32(entry.values[0]) ||
                !file.ReadI32(entry.values[1])) {
                delete group;
                return false;
            }
        }
        RotatedBoxCorners(group->boxes[0].box, group->boxes[0].angle, group->corners);
        g_WorldObjects.boxGroups.PushBack(group);
    }
    return true;
}

// A zone title's image: the first token of the name (leading dots skipped, up to the next dot)
// under the language folder. A name without a token, or a result that does not fit, stays.
void LocaliseZoneImage(char (&name)[256]) {
    const char* start = name;
    while (*start == '.') {
        ++start;
    }
    // With LANGUAGE 1, "..town.tga" loses its leading dots, the token is "town", and the name
    // becomes "GER/town.tga".
    const size_t length = std::strcspn(start, ".");
    if (length == 0) {
        return;
    }
    const int32_t language = g_Settings.LOGIN.LANGUAGE;
    // Built in a second buffer because start points into name, which must not be overwritten while
    // it is being read.
    char out[256];
    const int n =
        std::snprintf(out, sizeof out, "%s/%.*s.tga", GetWorldTextCountryCode(language - 1),
                      static_cast<int>(length), start);
    // snprintf returns the length the full text would need, so n of 256 or more means it was cut.
    // The copy takes n + 1 bytes to include the terminator.
    if (n > 0 && static_cast<size_t>(n) < sizeof out) {
        std::memcpy(name, out, static_cast<size_t>(n) + 1);
    }
}

bool LoadNamedObjects(qzByteReader& file) {
    int32_t count = 0;
    if (!ReadCount(file, kNamedObjectBytes, count, "named object count")) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        auto* record = new SNamedObject;
        int32_t ignored = 0;
        // The last integer is read just to move past it; leaving it out would shift the records
        // that follow.
        if (!ReadBoxAndAngle(file, record->box, record->angle) || !file.ReadString(record->name) ||
            !file.ReadString(record->text) || !file.ReadI32(record->kind) ||
            !file.ReadI32(ignored)) {
            delete record;
            return false;
        }
        if (record->kind == SNamedObject::kZoneTitle) {
            LocaliseZoneImage(record->name);
        }
        record->index = i;
        RotatedBoxCorners(record->box, record->angle, record->corners);
        Vec3 sum;
        for (const Vec3& corner : record->corners) {
            sum = sum + corner;
        }
        // An eighth of the sum of eight corners, which is the centre of the box after the turn,
        // unlike BoxCentre.
        record->centre = sum * 0.125f;
        g_WorldObjects.namedObjects.PushBack(record);
    }
    return true;
}

bool LoadNpcPlacements(qzByteReader& file) {
    int32_t count = 0;
    if (!ReadCount(file, kNpcEntryMinBytes, count, "placement count")) {
        return false;
    }
    if (count > 0) {
        // Reserves for the case where no record has path points. The surplus is trimmed at the
        // end, and the vector keeps its size during the loop, so the npc reference stays valid.
        AllocNpcPlacements(count);
    }
    // The count covers the records and their path points together.
    int32_t i = 0;
    // The limit shrinks as points are found: with a count of 5 and 2 points in the first record,
    // count drops to 3 and records 0 to 2 are read.
    for (; i < count; ++i) {
        SNpcPlacement& npc = g_WorldObjects.npcs[static_cast<size_t>(i)];
        float angle = 0;
        int32_t type = 0, typeId = 0;
        if (!file.ReadI32(type) || !file.ReadI32(typeId) || !ReadVec3(file, npc.position) ||
            !file.ReadF32(angle) || !file.ReadI32(npc.pointCount)) {
            return false;
        }
        npc.type = static_cast<uint32_t>(type);
        npc.typeId = static_cast<uint32_t>(typeId);
        npc.facing = Vec3{-std::sin(angle), 0, std::cos(angle)};
        if (npc.pointCount > 0) {
            // Each point is three floats. The check comes before the resize, so a corrupt count
            // cannot cause a huge allocation.
            if (!file.Holds(npc.pointCount, 12, "path point count")) {
                return false;
            }
            npc.points.resize(static_cast<size_t>(npc.pointCount));
            for (Vec3& point : npc.points) {
                if (!ReadVec3(file, point)) {
                    return false;
                }
            }
            count -= npc.pointCount;
        }
    }
    // Points can push count below the records already read, or below zero: a count of 2 whose
    // first record has 5 points ends at -3 and keeps no placement.
    g_WorldObjects.npcCount = std::clamp(count, 0, i);
    g_WorldObjects.npcs.resize(static_cast<size_t>(g_WorldObjects.npcCount));
    return true;
}

}  // namespace

SWorldObjectSet::SWorldObjectSet() = default;

SWorldObjectSet::~SWorldObjectSet() {
    DeleteAll(collisionBoxes);
    DeleteAll(areaBoxes);
    DeleteAll(boxGroups);
    DeleteAll(namedObjects);
    DeleteAll(questMarks);
    DeleteAll(eventAreas);
}

const char* GetWorldTextCountryCode(int32_t index) {
    static constexpr const char* kCodes[] = {"GER", "FRC", "ITA", "USA", "BRZ", "SPN"};
    return index >= 0 && index < 6 ? kCodes[index] : "";
}

// Drops the earlier placements first, so all entries start from their defaults. A count of zero or
// less leaves the set empty.
void AllocNpcPlacements(int32_t count) {
    FreeNpcPlacements();
    if (count > 0) {
        g_WorldObjects.npcs.resize(static_cast<size_t>(count));
        g_WorldObjects.npcCount = count;
    }
}

void FreeNpcPlacements() {
    g_WorldObjects.npcs.clear();
    // clear keeps the capacity, so this asks for the memory back as well.
    g_WorldObjects.npcs.shrink_to_fit();
    g_WorldObjects.npcCount = 0;
}

void CopyBoxCorners(Vec3 (&destination)[8], const Vec3 (&source)[8]) {
    std::copy(std::begin(source), std::end(source), std::begin(destination));
}

void RotatedBoxCorners(const float (&box)[6], float angle, Vec3 (&out)[8]) {
    const float dx = box[3] - box[0], dy = box[4] - box[1], dz = box[5] - box[2];
    // Entries 0 to 3 lie on the min Z side and 4 to 7 on the max Z side. Entry 0 has no offset, so
    // the turn leaves the min corner in place. MakeBoxCollisionMesh receives the corners in this
    // order.
    const Vec3 offsets[8] = {{0, 0, 0},    {0, dy, 0},  {dx, dy, 0}, {dx, 0, 0},
                             {dx, dy, dz}, {0, dy, dz}, {0, 0, dz},  {dx, 0, dz}};
    const float c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < 8; ++i) {
        const Vec3& o = offsets[i];
        // With the min corner at (1, 0, 1) and a quarter turn, the offset (0, 0, 4) lands at (5,
        // 0, 1) and (2, 0, 0) at (1, 0, -1). Heights do not change.
        out[i] = Vec3{o.x * c + o.z * s + box[0], o.y + box[1], -o.x * s + o.z * c + box[2]};
    }
}

void ClearWorldObjectLists() {
    DeleteAll(g_WorldObjects.collisionBoxes);
    DeleteAll(g_WorldObjects.areaBoxes);
    DeleteAll(g_WorldObjects.boxGroups);
    DeleteAll(g_WorldObjects.namedObjects);
    DeleteAll(g_WorldObjects.questMarks);
    DeleteAll(g_WorldObjects.eventAreas);
    FreeNpcPlacements();
}

bool LoadWorldObjects(qzByteReader& file) {
    DeleteAll(g_WorldObjects.collisionBoxes);
    DeleteAll(g_WorldObjects.areaBoxes);
    DeleteAll(g_WorldObjects.boxGroups);
    DeleteAll(g_WorldObjects.namedObjects);
    FreeNpcPlacements();
    // The || chain fixes the order of the sections and stops at the first failure.
    if (!LoadCollisionBoxes(file) || !LoadAreaBoxes(file) || !LoadBoxGroups(file) ||
        !LoadNamedObjects(file) || !LoadNpcPlacements(file)) {
        qzReportFileProblem(file);
        return false;
    }
    RebuildNpcQuestMarks();
    RebuildEventAreaObjects();
    return true;
}

void RebuildNpcQuestMarks() {
    // Cleared before the state is checked, so without a game state there are no marks rather than
    // old ones.
    DeleteAll(g_WorldObjects.questMarks);
    const IWorldGameState* state = GetWorldGameState();
    if (state == nullptr) {
        return;
    }
    for (int32_t i = 0; i < g_WorldObjects.npcCount; ++i) {
        const SNpcPlacement& npc = g_WorldObjects.npcs[static_cast<size_t>(i)];
        SNpcQuestState quest;
        // The lookup takes a byte and 16 bits, so higher bits are dropped: a type of 0x0103 is
        // looked up as 3.
        if (!state->GetNpcQuestState(static_cast<uint8_t>(npc.type & 0xFF),
                                     static_cast<uint16_t>(npc.typeId & 0xFFFF), quest)) {
            continue;
        }
        if (quest.state != 1 && quest.state != 2) {
            continue;
        }
        auto* mark = new SQuestMark;
        mark->x = npc.position.x;
        mark->z = npc.position.z;
        // For state 1 the mark keeps its defaults, with canTake and both values at 0.
        if (quest.state == 2) {
            mark->canTake = 1;
            mark->value16 = quest.value16;
            mark->value32 = quest.value32;
        }
        g_WorldObjects.questMarks.PushBack(mark);
    }
}
