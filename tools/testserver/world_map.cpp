// The road's answer to the town move: the scroll is read, the player carried to its town.

#include "tools/testserver/world_map.h"

#include <cstdio>
#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

// Turns one four-byte request into a spent scroll and a new player position. The checks run first
// and write nothing to the road, so a refused move leaves bags and position as they were. Once
// they pass, the scroll is taken, then the player is moved, and the client hears of it in that
// order: 0x050A, 0x0250, 0x020B.
constexpr size_t kTownMoveFields = 4;

// The client gets only the result byte; the reason goes to the note alone.
void Refuse(PracticeSession& s, uint8_t result, const char* why) {
    s.Send(0x0250, PacketWriter().U8(result).Data());
    s.Note(std::string("# game: town move refused: ") + why);
}

}  // namespace

void AnswerTownMove(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != kTownMoveFields) {
        s.Note("# game: town move refused: malformed request");
        return;
    }
    const uint8_t scrollId = fields[0], townId = fields[1], bag = fields[2], slot = fields[3];
    // Tested before the slot, so a dead player without a scroll still gets result 2 and not 0.
    if (road.dead) {
        Refuse(s, kRoadTownMoveBusy, "the player is dead");
        return;
    }
    // An occupied slot is not enough: the item must be the scroll itself. The zero count is
    // refused because the decrement below would wrap it to 255.
    RoadItem* scroll = FindRoadBagItem(road, bag, slot);
    if (scroll == nullptr || scroll->type != kRoadTownScrollType ||
        scroll->typeId != kRoadTownScrollTypeId || scroll->count == 0) {
        Refuse(s, kRoadTownMoveRefused, "no scroll in that slot");
        return;
    }
    if (scrollId != kRoadTownScrollId || townId != kRoadTownId) {
        Refuse(s, kRoadTownMoveRefused, "no such town");
        return;
    }
    // The scroll is read: one fewer in its slot (0 empties it).
    const uint8_t left = --scroll->count;
    // A stack of 3 goes on as 2; a stack of 1 leaves the list. The item is matched by address, and
    // scroll must not be used after the erase, which is why the count was copied to left.
    if (left == 0) {
        std::erase_if(road.items, [&](const RoadItem& i) { return &i == scroll; });
    }
    s.Send(0x050A, PacketWriter()
                       .U32(road.playerId)
                       .U8(bag)
                       .U8(slot)
                       .U8(kRoadTownScrollType)
                       .U8(kRoadTownScrollTypeId)
                       .U8(left)
                       .Data());
    s.Send(0x0250, PacketWriter().U8(kRoadTownMoved).Data());
    // Carried to the town on the same map; a fight there was broken off.
    road.x = kRoadTownX;
    road.y = kRoadTownY;
    road.z = kRoadTownZ;
    road.attacking = 0;
    s.Send(0x020B, PacketWriter()
                       .U32(road.playerId)
                       .U16(kRoadZone)
                       .F32(kRoadTownX)
                       .F32(kRoadTownY)
                       .F32(kRoadTownZ)
                       .Data());
    char line[128];
    std::snprintf(line, sizeof line, "# game: town move to %s, the player at %.1f, %.1f",
                  kRoadTownName, kRoadTownX, kRoadTownZ);
    s.Note(line);
}

}  // namespace velmor::practice
