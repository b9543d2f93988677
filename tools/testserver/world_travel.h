#pragma once
// The practice road's travel: the gate keeper by the meadow's west path, who carries the player
// for a fare to one of its destinations (0x020C), and the waypoint stone of the bags, which keeps
// one place (0x0220) and carries the player back to it (0x0557); the PvP zone move between the
// meadow and the obelisk field (0x0245).
//
// The gate keeper (0x0E01, kind 2) stands at the meadow's west path. A move request names the
// keeper, a destination and the keeper's type: the fare comes off the money (0x020C code 1 with
// the money left) and the player is put at the destination (0x020B). Too little money is
// refused with code 2, an unknown keeper or destination with code 3; a dead player is not moved
// (code 3). A saved place (0x0220: slot 1, map, x, y, z) is kept and echoed back (result 0); a
// slot past the one the stone has, or a place off the map, is refused (result 1). A return
// (0x0557: the stone's bag and slot, the slot number) needs the stone in that slot and a kept
// place: the server tells the client of the move (0x0222) and puts the player there (0x020B);
// otherwise it answers 0x0220 result 1. Requests of the wrong length get no answer.

#include <cstdint>
#include <vector>

namespace velmor::practice {

class PracticeSession;

// The gate keeper: its object id, its NPC type id (kind 2: its record's place in the NPC file's
// table of gate keepers) and where it stands.
inline constexpr uint32_t kRoadGateKeeperId = 871;
inline constexpr uint8_t kRoadGateKeeperKind = 2;
inline constexpr uint16_t kRoadGateKeeperType = 1;
// West of the wanderer's walk (x = 90): nothing of the war's and the travel's corner stands
// between the player and the wanderer, whom the death part hunts from the start.
inline constexpr float kRoadGateKeeperX = 84.0f;
inline constexpr float kRoadGateKeeperZ = 92.0f;
// Its destinations, in the order of its record: the fare (the last value of the record's
// destination, as the demo's NPC file writes it) and where the player lands.
struct RoadGateDestination {
    const char* name;
    uint32_t fare;
    float x, z;
};
inline constexpr RoadGateDestination kRoadGateDestinations[] = {
    {"Meadow Gate", 13, 90.0f, 88.0f},
    {"Old Well", 23, 104.0f, 90.0f},
};

// The waypoint stone of the bags (bag 4, slot 16): its item and the one place it keeps.
inline constexpr uint8_t kRoadStoneType = 100;
inline constexpr uint8_t kRoadStoneTypeId = 238;
inline constexpr uint8_t kRoadStoneBag = 4;
inline constexpr uint8_t kRoadStoneSlot = 16;
inline constexpr uint8_t kRoadStoneSlots = 1;

// The zones of the practice world: the meadow (the practice zone) and the obelisk field, a zone
// of the obelisk war that the PvP zone move reaches, with the place the player arrives at in each.
inline constexpr uint16_t kRoadMeadowZone = 1;
inline constexpr uint16_t kRoadObeliskZone = 69;
inline constexpr float kRoadObeliskArrivalX = 512.0f, kRoadObeliskArrivalZ = 512.0f;
// The Auction Square: the zone where the players' own stalls may stand, which the PvP zone move
// lists too; the waypoint stone's kept place on the meadow carries the player back.
inline constexpr uint16_t kRoadMarketZone = 42;
inline constexpr float kRoadMarketArrivalX = 512.0f, kRoadMarketArrivalZ = 512.0f;

// What the server keeps of the travel for one entry into the world, and the zone the player
// stands in, which the entry into the zone keeps.
struct RoadTravelState {
    bool saved = false;
    uint16_t map = 0;
    float x = 0, y = 0, z = 0;
    uint16_t zone = kRoadMeadowZone;
    // A PvP zone move put the player into the zone: its entry keeps what the player has.
    bool arriving = false;
};

// Puts the player at (x, y, z) of the road's zone (0x020B), as the town move does; a fight there
// is broken off.
void CarryRoadPlayer(PracticeSession& session, float x, float y, float z);
// The gate keeper standing in the zone (0x0E01), sent with the road's people.
void SendRoadGateKeeper(PracticeSession& session);
// 0x020C: the move through the gate keeper.
void AnswerGateKeeperMove(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0220: a place kept on the stone.
void AnswerSavePosStore(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0245: the PvP zone move. From the meadow to the obelisk field and back the player is put at
// the other zone's arrival (0x020B with that zone; the client loads it and asks for its own
// character again); a move to any other zone, or a dead player's, is turned down with the zone
// move's refusal (0x020C code 12); a request of the wrong length gets no answer.
void AnswerPvpZoneMove(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0557: back to the kept place.
void AnswerSavePosMove(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
