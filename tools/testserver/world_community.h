#pragma once
// The road's community: a few players the server knows besides the neighbour, three of them
// looking for a party. It answers the community window's requests (a friend added by name, a
// name blocked, the party-search list) and the union party's (the party made a union, which a
// third player joins at once; the player leaving it).

#include <cstdint>
#include <vector>

namespace velmor::practice {

class PracticeSession;

// A player the server knows: object id, name, level, job; looking for a party or not.
struct RoadPerson {
    uint32_t id;
    const char* name;
    uint8_t level;
    uint8_t job;
    bool seeksParty;
};
inline constexpr RoadPerson kRoadPeople[] = {
    {960, "Wren", 8, 1, true},
    {961, "Tamsin", 11, 3, true},
    {962, "Oswin", 5, 4, true},
    {963, "Rook", 14, 0, false},
};
// The union: the player leads (its party slot 1), the neighbour is the sub-leader (slot 0), Wren
// joins the second group's first slot.
inline constexpr uint8_t kRoadUnionLeaderSlot = 1;
inline constexpr uint8_t kRoadUnionSubLeaderSlot = 0;
inline constexpr uint16_t kRoadUnionJoinerSlot = 6;
inline constexpr uint32_t kRoadUnionJoinerId = 960;
// The results of the community's answers: a name nobody has (0x2203 for a friend, 0x220E for a
// block), the party search done (0x220C).
inline constexpr uint8_t kRoadFriendNoSuchName = 2;
inline constexpr uint8_t kRoadBlockNoSuchName = 1;
inline constexpr uint8_t kRoadPartySearchDone = 0;

struct RoadCommunityState {
    bool inUnion = false;
};

// 0x2202: a friend by name (21 bytes): a known player is added at once (0x2204: id, job, name);
// any other name gets 0x2203 with kRoadFriendNoSuchName.
void AnswerFriendAdd(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x2209: a name blocked (21 bytes): a known player is added to the block list (0x2209: id,
// name); any other name gets 0x220E with kRoadBlockNoSuchName.
void AnswerBlockAdd(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x220C: the party search: the players looking for a party (0x220D: count, then level, job and
// name each), then 0x220C with kRoadPartySearchDone.
void AnswerPartySearch(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0B0E: the party made a union (8-bit 1, 8-bit auto join, 32-bit division type). Only the
// leader of a party with the neighbour: 0x0B0E (auto join, division type, leader and
// sub-leader slots), then Wren joins (0x0B0C). Otherwise 0x0B19 with error 3.
void AnswerUnionCreate(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0B0D: the player leaves the union (0x0B0D with the player's id); the party is gone with it.
void AnswerUnionLeave(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
