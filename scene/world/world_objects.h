#pragma once
// SWorldObjectSet: the invisible and marker objects of the loaded world that the rest of the
// client queries: collision boxes, area boxes (portals), box groups, named objects (clickable
// names and zone title areas), quest marks over NPCs, event areas, and the NPC placements.
// LoadWorldObjects reads the world file's section; the queries are in world_areas.h.
//
// Every list owns its elements; ClearWorldObjectLists deletes them and keeps the list nodes for
// the next world.

#include <cstdint>
#include <vector>

#include "platform/math/types.h"
#include "scene/core/geometry.h"
#include "scene/core/pooled_list.h"

class qzByteReader;

struct SCollisionBox {
    float box[6] = {};
    float angle = 0;
    SCollisionMesh mesh;  // the eight turned corners and the twelve box triangles
    plat::math::Vec3 sphereCentre;
    float sphereRadius = 0;
};

struct SAreaBox {
    int32_t index = 0;  // position in its section
    float box[6] = {};
    float angle = 0;
    char name[256] = {};
    uint8_t data[248] = {};
    int32_t values[6] = {};
    plat::math::Vec3 corners[8];
};

struct SBoxGroupEntry {
    float box[6] = {};
    float angle = 0;
    int32_t values[2] = {};
};

struct SBoxGroup {
    int32_t count = 0;
    std::vector<SBoxGroupEntry> boxes;
    plat::math::Vec3 corners[8];  // of the first box
};

struct SNamedObject {
    enum Kind : int32_t { kClickable = 0, kZoneTitle = 2 };
    plat::math::Vec3 centre;  // the mean of the corners
    float box[6] = {};
    float angle = 0;
    char name[256] = {};  // a display text (kind 0) or an image file name (kind 2)
    char text[256] = {};
    int32_t kind = 0;
    int32_t index = 0;  // position in its section
    plat::math::Vec3 corners[8];
};

struct SNpcPlacement {
    plat::math::Vec3 position;
    plat::math::Vec3 facing{0, 0, 1};
    uint32_t type = 0;    // the low byte (1..13) names the NPC table
    uint32_t typeId = 0;  // the low 16 bits name the NPC in it
    int32_t pointCount = 0;
    std::vector<plat::math::Vec3> points;  // the NPC's path
};

struct SQuestMark {
    float x = 0;
    float z = 0;
    uint8_t canTake = 0;  // 1: the NPC offers a quest; 0: it takes one in
    uint16_t value16 = 0;
    uint32_t value32 = 0;
};

struct SEventArea {
    std::vector<plat::math::Vec3> points;
    uint8_t flag = 1;
    uint32_t eventKey = 0;
    uint32_t eventValue = 0;
    uint32_t runningValue1 = 0;
    uint32_t runningValue2 = 0;
};

struct SWorldObjectSet {
    SWorldObjectSet();
    ~SWorldObjectSet();
    SWorldObjectSet(const SWorldObjectSet&) = delete;
    SWorldObjectSet& operator=(const SWorldObjectSet&) = delete;

    int32_t npcCount = 0;
    std::vector<SNpcPlacement> npcs;
    SList<SCollisionBox> collisionBoxes;  // list 0
    SList<SAreaBox> areaBoxes;            // list 1
    SList<SBoxGroup> boxGroups;           // list 2
    SList<SNamedObject> namedObjects;     // list 3
    SList<SQuestMark> questMarks;         // list 4
    SList<SEventArea> eventAreas;         // list 5
    int32_t enteredAreaIndex = -1;
};

extern SWorldObjectSet g_WorldObjects;

// Reads the world file's object section. False when a count or record is cut short or a count
// is larger than the bytes left; what was read stays in the lists.
bool LoadWorldObjects(qzByteReader& file);
// Empties lists 0 to 5 (deleting their elements) and frees the NPC placements.
void ClearWorldObjectLists();
// Rebuilds the quest marks from the NPC placements and the game state's quest states.
void RebuildNpcQuestMarks();

// "GER", "FRC", "ITA", "USA", "BRZ", "SPN" for 0..5; "" otherwise.
const char* GetWorldTextCountryCode(int32_t index);
void AllocNpcPlacements(int32_t count);
void FreeNpcPlacements();
void CopyBoxCorners(plat::math::Vec3 (&destination)[8], const plat::math::Vec3 (&source)[8]);
// The box's corners, in the corner order, turned about Y by the angle around its min corner.
void RotatedBoxCorners(const float (&box)[6], float angle, plat::math::Vec3 (&out)[8]);
