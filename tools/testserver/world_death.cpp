#include "tools/testserver/world_death.h"

#include <chrono>
#include <string>

#include "tools/testserver/practice_server.h"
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
    s.Note("# game: the player revived (kind " + std::to_string(kind) + ")");
}

}  // namespace velmor::practice
