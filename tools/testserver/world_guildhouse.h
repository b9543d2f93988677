#pragma once
// The practice road's guild house: its gate on the meadow, the house itself (map 51, flat like
// the other second zones) with the guild master who keeps the guild's services, the guild field
// beyond it (map 50) and the ways out.
//
// The gates are area boxes of the zones' world files: the meadow's first box (id 0) leads into
// the house; in the house its first box (id 0) leads out to the meadow's start and its second
// (id 1, of the guild field's kind, 50) into the guild field, whose first box (id 0) leads out to
// the meadow's start. Stepping into a box (0x020A: its id) is answered with the box's question
// (0x020A: the id, kind 5) when it leads somewhere the player may go: into the house and the
// field for a member of a guild, out for anyone; a player of no guild hears that only a guild's
// members enter (kind 0). The question's OK (0x0227: the box's id) carries the player through
// (0x020B with the other zone; the client loads it and asks for its own character again), keeping
// the bags, the money, the party, the guild and the stone's kept place. Unknown boxes, a dead
// player and requests of the wrong length get no answer.
//
// In the house the server sends the guild master (0x0E01, the guild kind 11, who serves there as
// the guild manager) and the levels of the guild's seven services (0x0D24: id, level, state).
// An upgrade (0x0D25: service id, the level asked for) by the guild's master raises the service
// by one level for its cost in etin (0x0D25: result 0, id, level, state; then 0x0D23 with the
// etin left). Refused: a player who leads no guild or stands outside the house (result 1), too
// little free etin (result 2: the etin less the reserve of 2000 and the services' upkeep is below
// the cost), a level other than the next or beyond the service's top (result 3), an unknown
// service (result 4); each with the service's id and its level as it stays.
//
// In the guild field the server tells the guild's standing there (0x0D27: the guild's points,
// its members in the field, the guild's id): the points its won challenges brought.

#include <cstdint>
#include <iterator>
#include <vector>

namespace velmor::practice {

class PracticeSession;
struct RoadGuildState;

// The guild house and where the player arrives in it; back on the meadow the player stands at
// the start.
inline constexpr uint16_t kRoadGuildHouseZone = 51;
inline constexpr float kRoadGuildHouseArrivalX = 512.0f, kRoadGuildHouseArrivalZ = 512.0f;
// The guild field beyond the house, and where the player arrives in it.
inline constexpr uint16_t kRoadGuildFieldZone = 50;
inline constexpr float kRoadGuildFieldArrivalX = 512.0f, kRoadGuildFieldArrivalZ = 512.0f;
// The gate's box on the meadow and the ways out: the first of their zone; the house's gate into
// the field is its second.
inline constexpr uint8_t kRoadGuildGateBox = 0;
inline constexpr uint8_t kRoadGuildFieldGateBox = 1;
// The kinds of the area answer (0x020A): the box's question, and "only a guild's members".
inline constexpr uint8_t kRoadAreaQuestion = 5;
inline constexpr uint8_t kRoadAreaMembersOnly = 0;
// The guild master of the house: object id and where he stands, north of the arrival.
inline constexpr uint32_t kRoadHouseMasterId = 893;
inline constexpr float kRoadHouseMasterX = 512.0f, kRoadHouseMasterZ = 520.0f;
// The etin the guild keeps tied as its reserve.
inline constexpr uint32_t kRoadGuildEtinReserve = 2000;
// The results of an upgrade (0x0D25).
inline constexpr uint8_t kRoadUpgradeDone = 0;
inline constexpr uint8_t kRoadUpgradeNotMaster = 1;
inline constexpr uint8_t kRoadUpgradeTooLittleEtin = 2;
inline constexpr uint8_t kRoadUpgradeWrongLevel = 3;
inline constexpr uint8_t kRoadUpgradeNoService = 4;

// A service of the guild house: its id, its top level, the cost of each level from 1 and the
// upkeep of each level from 0.
struct RoadGuildService {
    uint16_t id;
    uint8_t top;
    uint16_t cost[5];
    uint16_t upkeep[6];
};
inline constexpr RoadGuildService kRoadGuildServices[] = {
    {2, 3, {1000, 1500, 2000}, {0, 200, 500, 800}},
    {257, 3, {100, 200, 500}, {0, 0, 0, 0}},
    {513, 3, {100, 200, 500}, {0, 0, 0, 0}},
    {6, 5, {200, 500, 1000, 2000, 5000}, {0, 100, 200, 500, 800, 1000}},
    {769, 3, {150, 200, 400}, {0, 0, 0, 0}},
    {3, 5, {500, 1000, 2000, 10000, 15000}, {0, 100, 200, 500, 800, 1500}},
    {1025, 3, {2000, 5000, 10000}, {0, 50, 200, 500}},
};
inline constexpr size_t kRoadGuildServiceCount = std::size(kRoadGuildServices);

// 0x020A: the player stepped into an area box.
void AnswerAreaEnter(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0227: the area box's question answered OK.
void AnswerAreaPass(PracticeSession& session, const std::vector<uint8_t>& fields);
// The house's people and the guild's service levels, sent at the entry into the house.
void SendRoadGuildHouse(PracticeSession& session);
// The guild's standing in the guild field (0x0D27), sent at the entry into the field.
void SendRoadGuildField(PracticeSession& session);
// 0x0D25: a service raised.
void AnswerGuildUpgrade(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
