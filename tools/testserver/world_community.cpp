// The road's answers to the community window and the union party (world_community.h).

#include "tools/testserver/world_community.h"

#include <algorithm>
#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_road.h"
#include "tools/testserver/world_social.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

// Requests that carry a name must be exactly this long, and names in the answers are written at
// the same width.
constexpr size_t kNameBytes = 21;
constexpr uint16_t kRoadZone = 1;
constexpr uint8_t kUnionRefused = 3;
// Wren's pools (maximum, then current).
constexpr uint32_t kJoinerMaxHp = 360, kJoinerHp = 360;
// Wren joins with 180 of 240, the one pool of the three that is not full.
constexpr uint32_t kJoinerMaxMp = 240, kJoinerMp = 180;
constexpr uint32_t kJoinerMaxSp = 120, kJoinerSp = 120;

// Takes the bytes before the first zero, or the whole field when it has none, so a missing
// terminator cannot make it read further. Callers have already checked the length.
std::string NameOf(const std::vector<uint8_t>& fields) {
    return std::string(fields.begin(), std::find(fields.begin(), fields.end(), uint8_t{0}));
}

// The player of that name, the neighbour included (as job 2, level 9); null for none.
const RoadPerson* FindPerson(const std::string& name) {
    // Static, because the function returns its address and the caller uses it after the return. It
    // is kept out of kRoadPeople, so the party search, which walks that table directly, does not
    // list the neighbour.
    static constexpr RoadPerson kNeighbour{kRoadNeighbourId, kRoadNeighbourName,
                                           static_cast<uint8_t>(kRoadNeighbourLevel),
                                           kRoadNeighbourJob, false};
    if (name == kNeighbour.name) {
        return &kNeighbour;
    }
    for (const RoadPerson& person : kRoadPeople) {
        if (name == person.name) {
            return &person;
        }
    }
    return nullptr;
}

}  // namespace

// A known name is accepted at once, without waiting for the other player. Nothing is stored, so
// adding the same friend twice gives the same answer twice. The reply carries the table's id, job
// and name.
void AnswerFriendAdd(PracticeSession& s, const std::vector<uint8_t>& fields) {
    if (!s.Road().started || fields.size() != kNameBytes) {
        return;
    }
    const std::string name = NameOf(fields);
    const RoadPerson* person = FindPerson(name);
    if (person == nullptr) {
        s.Send(0x2203, PacketWriter().U8(kRoadFriendNoSuchName).Data());
        s.Note("# game: friend \"" + name + "\" refused: no such player");
        return;
    }
    s.Send(0x2204,
           PacketWriter().U32(person->id).U8(person->job).Text(person->name, kNameBytes).Data());
    s.Note(std::string("# game: ") + person->name + " takes the friend request");
}

// Works as the friend request does, with its own opcodes for success and refusal and no job in the
// answer. The block is not remembered in the road's state.
void AnswerBlockAdd(PracticeSession& s, const std::vector<uint8_t>& fields) {
    if (!s.Road().started || fields.size() != kNameBytes) {
        return;
    }
    const std::string name = NameOf(fields);
    const RoadPerson* person = FindPerson(name);
    if (person == nullptr) {
        s.Send(0x220E, PacketWriter().U8(kRoadBlockNoSuchName).Data());
        s.Note("# game: block \"" + name + "\" refused: no such player");
        return;
    }
    s.Send(0x2209, PacketWriter().U32(person->id).Text(person->name, kNameBytes).Data());
    s.Note(std::string("# game: ") + person->name + " blocked");
}

void AnswerPartySearch(PracticeSession& s, const std::vector<uint8_t>& fields) {
    if (!s.Road().started || !fields.empty()) {
        return;
    }
    PacketWriter list;
    // The count stands before the entries in the packet, so the seekers are counted first. This
    // condition and the one in the loop must stay the same, or the count would disagree with the
    // entries.
    const auto seekers = std::count_if(std::begin(kRoadPeople), std::end(kRoadPeople),
                                       [](const RoadPerson& p) { return p.seeksParty; });
    list.U8(static_cast<uint8_t>(seekers));
    for (const RoadPerson& person : kRoadPeople) {
        if (person.seeksParty) {
            list.U8(person.level).U8(person.job).Text(person.name, kNameBytes);
        }
    }
    s.Send(0x220D, list.Data());
    // Sent after the list, and also when nobody seeks a party and the list holds only a count of
    // 0.
    s.Send(0x220C, PacketWriter().U8(kRoadPartySearchDone).Data());
    s.Note("# game: party search: " + std::to_string(seekers) + " players look for a party");
}

void AnswerUnionCreate(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    // Six bytes: a leading 1, the auto-join byte and four bytes of division. Other shapes are
    // dropped without an answer, unlike the refusal below.
    if (!road.started || fields.size() != 6 || fields[0] != 1) {
        return;
    }
    // A union is made from a party and only once, so a second request while it stands is refused
    // too.
    if (!road.inParty || road.community.inUnion) {
        s.Send(0x0B19, PacketWriter().U8(kUnionRefused).Data());
        s.Note("# game: union refused: no party of the player's to make one of");
        return;
    }
    const uint8_t autoJoin = fields[1];
    const uint32_t division = U32At(fields, 2);
    // Set so that a later leave request is accepted and a second create is refused. The union
    // itself is announced before its new member.
    road.community.inUnion = true;
    s.Send(0x0B0E, PacketWriter()
                       .U8(0)
                       .U8(autoJoin)
                       .U32(division)
                       .U32(kRoadUnionLeaderSlot)
                       .U32(kRoadUnionSubLeaderSlot)
                       .Data());
    // Wren, looking for a party, joins the second group at once.
    const RoadPerson& joiner = kRoadPeople[0];
    PacketWriter member;
    member.U16(kRoadUnionJoinerSlot).U32(joiner.id).Text(joiner.name, kNameBytes);
    member.U16(joiner.level).U8(joiner.job);
    member.U32(kJoinerMaxHp).U32(kJoinerHp).U32(kJoinerMaxMp).U32(kJoinerMp);
    member.U32(kJoinerMaxSp).U32(kJoinerSp);
    // Wren is placed beside the player, 2 off on each axis: with the player at 100, 100 she
    // appears at 102, 98.
    member.U16(kRoadZone).F32(road.x + 2.0f).F32(kRoadStartY).F32(road.z - 2.0f).U8(0);
    s.Send(0x0B0C, member.Data());
    s.Note("# game: the party is a union (division " + std::to_string(division) + ", auto join " +
           std::to_string(autoJoin) + "), " + joiner.name + " joins group 2");
}

// Leaving without a union gets no answer, so a repeated request does nothing.
void AnswerUnionLeave(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || !fields.empty() || !road.community.inUnion) {
        return;
    }
    road.community.inUnion = false;
    // The party ends with the union. Were this flag left set, the player could make a new union
    // straight away; as it is, a create request is refused until the player is in a party again.
    road.inParty = false;
    s.Send(0x0B0D, PacketWriter().U32(road.playerId).Data());
    s.Note("# game: the player leaves the union");
}

}  // namespace velmor::practice
