#include "tools/testserver/world_death.h"

#include <chrono>
#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

// 0x0551's kinds: back on the ground at the given point (the ground's height), or where the
// player fell with its death's marks kept until it moves.
constexpr uint8_t kRevivalAtPoint = 3;
constexpr uint8_t kRevivalInPlace = 4;
// A rebirth is not at once: the player waits (the client counts it down) a while first.
constexpr std::chrono::milliseconds kRebirthTime{5000};

// The first revival item in bags 1 to 5, or null.
RoadItem* FindFeather(WorldRoadState& road) {
    RoadItem* found = nullptr;
    for (RoadItem& item : road.items) {
        if (item.bag >= 1 && item.type == kRoadFeatherType && item.typeId == kRoadFeatherTypeId &&
            item.count > 0 &&
            (found == nullptr || item.bag < found->bag ||
             (item.bag == found->bag && item.slot < found->slot))) {
            found = &item;
        }
    }
    return found;
}

}  // namespace

void KillRoadPlayer(PracticeSession& s, WorldRoadState& road, uint32_t killerId) {
    road.hp = 0;
    road.dead = true;
    road.attacking = 0;
    // The dead player, killed by a monster (kind 0) of that id.
    s.Send(0x0504, PacketWriter().U32(road.playerId).U8(0).U32(killerId).Data());
    s.Note("# game: the player died");
}

void AnswerRevive(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || !road.dead) {
        return;
    }
    const uint8_t kind = fields.size() == 1 ? fields[0] : 0;
    if (kind != kRoadReviveHere && kind != kRoadReviveRebirth && kind != kRoadReviveItem) {
        s.Note("# game: revival refused");
        return;
    }
    RoadItem* feather = kind == kRoadReviveItem ? FindFeather(road) : nullptr;
    if (kind == kRoadReviveItem && feather == nullptr) {
        s.Note("# game: revival refused: no revival item in the bags");
        return;
    }
    road.dead = false;
    road.hp = kRoadPlayerMaxHp;
    uint8_t revival = kRevivalInPlace;
    if (kind != kRoadReviveItem) {
        revival = kRevivalAtPoint;
        road.x = kRoadStartX;
        road.y = kRoadStartY;
        road.z = kRoadStartZ;
    }
    const std::vector<uint8_t> revived = PacketWriter()
                                             .U32(road.playerId)
                                             .U8(revival)
                                             .U32(road.experience)
                                             .F32(road.x)
                                             .F32(road.y)
                                             .F32(road.z)
                                             .Data();
    if (kind == kRoadReviveRebirth) {
        s.SendLater(kRebirthTime, 0x0551, revived);
        s.SendLater(kRebirthTime, 0x0505,
                    PacketWriter()
                        .U32(road.playerId)
                        .U32(road.hp)
                        .U32(kRoadPlayerMaxMp)
                        .U32(kRoadPlayerMaxSp)
                        .Data());
        s.Note("# game: the player is reborn (kind " + std::to_string(kind) + ")");
        return;
    }
    s.Send(0x0551, revived);
    SendRoadPlayerPoints(s, road);
    if (feather != nullptr) {
        // The feather is used up by its revival.
        const uint8_t bag = feather->bag, slot = feather->slot;
        if (--feather->count == 0) {
            RemoveRoadItem(road, bag, slot);
            feather = nullptr;
        }
        SendRoadSlot(s, bag, slot, feather);
        s.Note("# game: a revival item used, " +
               std::to_string(feather != nullptr ? feather->count : 0) + " left in bag " +
               std::to_string(bag) + " slot " + std::to_string(slot));
    }
    s.Note("# game: the player revived (kind " + std::to_string(kind) + ")");
}

}  // namespace velmor::practice
