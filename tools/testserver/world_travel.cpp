// The road's travel: the gate keeper's moves and the waypoint stone's kept place.

#include "tools/testserver/world_travel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_map.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

// Each request must have exactly this many bytes before a field is read. A gate move holds the
// keeper at 0 to 3, the destination at 4 and the keeper's type at 5 to 8; the remaining bytes
// count toward the size but are not read.
constexpr size_t kGateMoveFields = 13;
// One slot byte, two map bytes and three four-byte floats: 1 + 2 + 12 = 15.
constexpr size_t kStoreFields = 15;
constexpr size_t kReturnFields = 6;
constexpr size_t kPvpMoveFields = 10;
// Goes in the first byte of 0x020C, the message that also carries the gate keeper's codes below.
constexpr uint8_t kZoneMoveRefused = 12;
// The gate keeper faces east, toward the meadow.
constexpr uint16_t kGateKeeperFacing = 270;
// Codes of the gate keeper's answer and results of the stone's.
constexpr uint8_t kGateMoved = 1;
constexpr uint8_t kGateTooLittleMoney = 2;
constexpr uint8_t kGateRefused = 3;
constexpr uint8_t kPlaceKept = 0;
constexpr uint8_t kPlaceRefused = 1;

// Copies the bits through memcpy, since reading them through a float pointer would break the
// aliasing rules. Callers check the request's size first and must still test the value, as the
// bits can form a NaN or an infinity.
float F32At(const std::vector<uint8_t>& fields, size_t at) {
    const uint32_t bits = U32At(fields, at);
    float value = 0;
    static_assert(sizeof value == sizeof bits);
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Sends the same 0x0220 layout as a kept place, with map and coordinates zeroed, so both outcomes
// have one length.
void RefusePlace(PracticeSession& s, uint8_t slot, const char* why) {
    s.Send(0x0220, PacketWriter().U8(kPlaceRefused).U8(slot).U16(0).F32(0).F32(0).F32(0).Data());
    s.Note(std::string("# game: waypoint refused: ") + why);
}

}  // namespace

// Moves the player on the server and tells the client. The message always names kRoadZone, and
// road.travel.zone is left as it is, so a caller that changes zone sets that itself beforehand.
void CarryRoadPlayer(PracticeSession& s, float x, float y, float z) {
    WorldRoadState& road = s.Road();
    road.x = x;
    road.y = y;
    road.z = z;
    road.attacking = 0;
    s.Send(0x020B, PacketWriter().U32(road.playerId).U16(kRoadZone).F32(x).F32(y).F32(z).Data());
}

void SendRoadGateKeeper(PracticeSession& s) {
    SendRoadNpc(s, kRoadGateKeeperId, kRoadGateKeeperKind, kRoadGateKeeperType, kRoadGateKeeperX,
                kRoadGateKeeperZ, kGateKeeperFacing);
}

// A malformed request gets only a note, while a well-formed one that fails a check gets a 0x020C
// with the unchanged money.
void AnswerGateKeeperMove(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != kGateMoveFields) {
        s.Note("# game: gate move refused: malformed request");
        return;
    }
    const uint32_t keeper = U32At(fields, 0);
    const uint8_t destination = fields[4];
    const uint32_t keeperType = U32At(fields, 5);
    // The destination is a byte from the client, so it is checked against the table's size here,
    // before it serves as an index.
    if (keeper != kRoadGateKeeperId || keeperType != kRoadGateKeeperType ||
        destination >= std::size(kRoadGateDestinations) || road.dead) {
        s.Send(0x020C, PacketWriter().U8(kGateRefused).U32(road.money).Data());
        s.Note(road.dead ? "# game: gate move refused: the player is dead"
                         : "# game: gate move refused: no such gate or destination");
        return;
    }
    const RoadGateDestination& to = kRoadGateDestinations[destination];
    // A fare equal to the money passes: 50 with a fare of 50 leaves 0. Refusing anything less
    // keeps the unsigned subtraction below from wrapping round.
    if (road.money < to.fare) {
        s.Send(0x020C, PacketWriter().U8(kGateTooLittleMoney).U32(road.money).Data());
        s.Note("# game: gate move refused: too little money");
        return;
    }
    const uint32_t before = road.money;
    road.money -= to.fare;
    // The answer with the new money goes out before the 0x020B that CarryRoadPlayer sends.
    s.Send(0x020C, PacketWriter().U8(kGateMoved).U32(road.money).Data());
    CarryRoadPlayer(s, to.x, kRoadStartY, to.z);
    char line[160];
    std::snprintf(line, sizeof line,
                  "# game: gate move to %s, the player at %.1f, %.1f, money %u -> %u", to.name,
                  to.x, to.z, before, road.money);
    s.Note(line);
}

// Moves the player between zones free of charge. Only the map number, the first two bytes, is read
// from the request; where the player arrives comes from the table.
void AnswerPvpZoneMove(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != kPvpMoveFields) {
        s.Note("# game: PvP zone move refused: malformed request");
        return;
    }
    // Low byte first: bytes 2 and 1 give 2 + 256 = 258.
    const uint16_t map = static_cast<uint16_t>(fields[0] | fields[1] << 8);
    // The zones the move reaches and where the player arrives in each.
    const struct {
        uint16_t map;
        float x, z;
        const char* name;
    } kZones[] = {{kRoadMeadowZone, kRoadStartX, kRoadStartZ, "the meadow"},
                  {kRoadObeliskZone, kRoadObeliskArrivalX, kRoadObeliskArrivalZ, "the obelisk field"},
                  {kRoadMarketZone, kRoadMarketArrivalX, kRoadMarketArrivalZ, "the Auction Square"}};
    const auto* to = std::find_if(std::begin(kZones), std::end(kZones),
                                  [&](const auto& zone) { return zone.map == map; });
    const bool known = to != std::end(kZones);
    // An unknown map leaves the pointer at the table's end, so this return must come before
    // anything reads through it.
    if (!known || map == road.travel.zone || road.dead) {
        s.Send(0x020C, PacketWriter().U8(kZoneMoveRefused).U32(0).Data());
        s.Note("# game: PvP zone move to map " + std::to_string(map) + " turned down: " +
               (!known                    ? "the practice world has no such zone"
                : map == road.travel.zone ? "the player is there already"
                                          : "the player is dead"));
        return;
    }
    road.travel.zone = map;
    road.travel.arriving = true;
    // The position is set here and not through CarryRoadPlayer, because the 0x020B has to name the
    // new map and that function names kRoadZone.
    road.x = to->x;
    road.y = kRoadStartY;
    road.z = to->z;
    road.attacking = 0;
    s.Send(0x020B,
           PacketWriter().U32(road.playerId).U16(map).F32(road.x).F32(road.y).F32(road.z).Data());
    s.Note("# game: PvP zone move to map " + std::to_string(map) + ": the player carried to " +
           to->name);
}

// Keeps the place the client sends, not the server's own position for the player.
void AnswerSavePosStore(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != kStoreFields) {
        s.Note("# game: waypoint refused: malformed request");
        return;
    }
    const uint8_t slot = fields[0];
    const uint16_t map = static_cast<uint16_t>(fields[1] | fields[2] << 8);
    const float x = F32At(fields, 3), y = F32At(fields, 7), z = F32At(fields, 11);
    // Slots count from 1, so 0 is refused as well.
    if (slot < 1 || slot > kRoadStoneSlots) {
        RefusePlace(s, slot, "no such slot");
        return;
    }
    // Only places in kRoadZone are kept, which is what lets the return go through CarryRoadPlayer.
    // The finite test keeps a NaN or an infinity from becoming the player's position later.
    if (map != kRoadZone || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        RefusePlace(s, slot, "a place off the map");
        return;
    }
    road.travel = {true, map, x, y, z};
    s.Send(0x0220, PacketWriter().U8(kPlaceKept).U8(slot).U16(map).F32(x).F32(y).F32(z).Data());
    char line[128];
    std::snprintf(line, sizeof line, "# game: waypoint %u kept at %.1f, %.1f", slot, x, z);
    s.Note(line);
}

// Takes the player back to the kept place if the named bag slot holds a waypoint stone. The stone
// is not used up here.
void AnswerSavePosMove(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != kReturnFields) {
        s.Note("# game: waypoint refused: malformed request");
        return;
    }
    const uint8_t bag = fields[0], itemSlot = fields[1];
    const uint32_t slot = U32At(fields, 2);
    const RoadItem* stone = FindRoadBagItem(road, bag, itemSlot);
    // The slot arrives as 32 bits but is answered in one byte. A plain cast would turn 257 into 1,
    // a slot number that could be real; here it is shown as 0.
    const uint8_t shown = static_cast<uint8_t>(slot <= 255 ? slot : 0);
    if (stone == nullptr || stone->type != kRoadStoneType || stone->typeId != kRoadStoneTypeId) {
        RefusePlace(s, shown, "no waypoint stone in that slot");
        return;
    }
    // Tests the full 32-bit slot, not the shortened one, so a large number cannot pass as a small
    // one.
    if (slot < 1 || slot > kRoadStoneSlots || !road.travel.saved || road.dead) {
        RefusePlace(s, shown, road.dead ? "the player is dead" : "no place kept there");
        return;
    }
    s.Send(0x0222, PacketWriter().U32(road.playerId).U8(shown).Data());
    // The arriving flag is set only when the zone really changes; a return within the same zone
    // just moves the player.
    if (road.travel.zone != road.travel.map) {
        // From another zone: the kept place's zone is entered, keeping what the player has.
        road.travel.zone = road.travel.map;
        road.travel.arriving = true;
    }
    CarryRoadPlayer(s, road.travel.x, road.travel.y, road.travel.z);
    char line[128];
    std::snprintf(line, sizeof line, "# game: waypoint return, the player at %.1f, %.1f",
                  road.travel.x, road.travel.z);
    s.Note(line);
}

}  // namespace velmor::practice
