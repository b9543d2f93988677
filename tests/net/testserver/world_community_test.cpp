// The practice server's community and union answers without a socket: friends and blocks by
// name (known players added, other names refused with their results), the party search, the
// player's party made a union that Wren joins, and the union left; each message read back
// through the client's own decoders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/net/testserver/world_road_fixture.h"
#include "tools/testserver/world_community.h"
#include "tools/testserver/world_road.h"
#include "tools/testserver/world_social.h"
#include "tools/writers/packet_writer.h"

namespace {

using namespace velmor::practice;
using namespace velmor::practice::road_test;

std::vector<uint8_t> CommunityName(const std::string& name) {
    return PacketWriter().Text(name, 21).Data();
}

std::vector<uint8_t> UnionRequest(uint8_t autoJoin, uint32_t division) {
    return PacketWriter().U8(1).U8(autoJoin).U32(division).Data();
}

std::string CommunityNameAt(const std::vector<uint8_t>& f, size_t at) {
    return std::string(f.begin() + static_cast<std::ptrdiff_t>(at),
                       f.begin() + static_cast<std::ptrdiff_t>(at + 21))
        .c_str();
}

TEST_F(WorldRoadTest, FriendsAndBlocksByName) {
    struct Case {
        const char* name;
        bool block;
        uint16_t opcode;
        std::vector<uint8_t> head;  // the answer's fields before the name (or all of them)
        bool named;
    };
    const Case cases[] = {
        {"Neighbour", false, 0x2204,
         PacketWriter().U32(kRoadNeighbourId).U8(kRoadNeighbourJob).Data(), true},
        {"Tamsin", false, 0x2204, PacketWriter().U32(961).U8(3).Data(), true},
        {"Nobody", false, 0x2203, {kRoadFriendNoSuchName}, false},
        {"Rook", true, 0x2209, PacketWriter().U32(963).Data(), true},
        {"Nobody", true, 0x220E, {kRoadBlockNoSuchName}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.block ? " blocked" : " befriended"));
        s.sent.clear();
        (c.block ? AnswerBlockAdd : AnswerFriendAdd)(s, CommunityName(c.name));
        ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{c.opcode}));
        const std::vector<uint8_t>& f = s.sent[0].fields;
        EXPECT_EQ(
            std::vector<uint8_t>(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(c.head.size())),
            c.head);
        if (c.named) {
            EXPECT_EQ(f.size(), c.head.size() + 21);
            EXPECT_EQ(CommunityNameAt(f, c.head.size()), c.name);
        } else {
            EXPECT_EQ(f.size(), c.head.size());
        }
        ExpectClientReadsAll(s);
    }
    // A request of another size gets nothing.
    s.sent.clear();
    AnswerFriendAdd(s, {'R', 'o', 'o', 'k', 0});
    AnswerBlockAdd(s, {});
    EXPECT_TRUE(s.sent.empty());
}

TEST_F(WorldRoadTest, ThePartySearchListsTheThreeLookingForAParty) {
    s.sent.clear();
    AnswerPartySearch(s, {});
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x220D, 0x220C}));
    const std::vector<uint8_t>& list = s.sent[0].fields;
    ASSERT_EQ(list.size(), 1u + 3 * 23);
    EXPECT_EQ(list[0], 3);
    EXPECT_EQ(list[1], 8);
    EXPECT_EQ(list[2], 1);
    EXPECT_EQ(CommunityNameAt(list, 3), "Wren");
    EXPECT_EQ(CommunityNameAt(list, 1 + 2 * 23 + 2), "Oswin");
    EXPECT_EQ(s.sent[1].fields, (std::vector<uint8_t>{kRoadPartySearchDone}));
    ExpectClientReadsAll(s);
}

TEST_F(WorldRoadTest, ThePartyBecomesAUnionWrenJoinsAndThePlayerLeaves) {
    // Without a party: refused.
    s.sent.clear();
    AnswerUnionCreate(s, UnionRequest(0, 1));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0B19}));

    AnswerPartyInvite(s, CommunityName(kRoadNeighbourName));
    s.sent.clear();
    AnswerUnionCreate(s, UnionRequest(1, 4));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0B0E, 0x0B0C}));
    EXPECT_EQ(s.sent[0].fields, PacketWriter()
                                    .U8(0)
                                    .U8(1)
                                    .U32(4)
                                    .U32(kRoadUnionLeaderSlot)
                                    .U32(kRoadUnionSubLeaderSlot)
                                    .Data());
    const std::vector<uint8_t>& joiner = s.sent[1].fields;
    EXPECT_EQ(U16(joiner, 0), kRoadUnionJoinerSlot);
    EXPECT_EQ(U32(joiner, 2), kRoadUnionJoinerId);
    EXPECT_EQ(CommunityNameAt(joiner, 6), "Wren");
    EXPECT_EQ(joiner.size(), 2u + 67);
    EXPECT_EQ(s.notes.back(),
              "# game: the party is a union (division 4, auto join 1), Wren joins group 2");
    ExpectClientReadsAll(s);

    // A second union while in one is refused; leaving names the player and ends the party.
    s.sent.clear();
    AnswerUnionCreate(s, UnionRequest(0, 1));
    EXPECT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0B19}));
    AnswerUnionLeave(s, {});
    EXPECT_EQ(s.sent.back().opcode, 0x0B0D);
    EXPECT_EQ(s.sent.back().fields, PacketWriter().U32(kPlayer).Data());
    EXPECT_FALSE(s.road.inParty);
    s.sent.clear();
    AnswerUnionLeave(s, {});
    EXPECT_TRUE(s.sent.empty()) << "not in a union any more";
    // The neighbour takes a new invitation.
    AnswerPartyInvite(s, CommunityName(kRoadNeighbourName));
    EXPECT_EQ(s.sent.front().opcode, 0x0B01);
}

}  // namespace
