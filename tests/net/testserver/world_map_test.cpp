// The practice road's town move without a socket: the scroll read, the answer and the player
// carried to the town, each message read back through the client's own decoders; and every
// request that cannot be answered so, refused as the client expects or not answered at all,
// changing nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/net/testserver/world_road_fixture.h"
#include "tools/testserver/world_map.h"
#include "tools/writers/packet_writer.h"

namespace {

using namespace velmor::practice;
using namespace velmor::practice::road_test;
using velmor::test::PacketWriter;

// Where the road keeps the scroll at the entry.
constexpr uint8_t kScrollBag = 1;
// The long request in the refusal table writes this slot out as a literal 23, so change both
// together; otherwise that row no longer differs from a good request by its length alone.
constexpr uint8_t kScrollSlot = 23;

// Builds the four one-byte fields in the order the request carries them. Nothing is checked here,
// so the refusal rows can ask for towns, bags and slots that do not exist.
std::vector<uint8_t> TownMove(uint8_t scroll, uint8_t town, uint8_t bag, uint8_t slot) {
    return PacketWriter().U8(scroll).U8(town).U8(bag).U8(slot).Data();
}

using WorldMapTest = EnteredRoadTest;

TEST_F(WorldMapTest, TheScrollCarriesThePlayerToItsTownAndIsUsedUp) {
    const RoadItem* scroll = FindRoadItem(s.road, kScrollBag, kScrollSlot);
    ASSERT_NE(scroll, nullptr) << "the entry's bags hold the scroll";
    EXPECT_EQ(scroll->type, kRoadTownScrollType);
    EXPECT_EQ(scroll->typeId, kRoadTownScrollTypeId);
    // A fight has to be under way first, or the check below that the target is 0 would prove
    // nothing.
    s.road.attacking = kRoadMonsterId;

    AnswerTownMove(s, TownMove(kRoadTownScrollId, kRoadTownId, kScrollBag, kScrollSlot));

    // The list is compared in order, and the field checks below pick their message by its place in
    // it: 0 the emptied slot, 1 the result, 2 the new position.
    EXPECT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x050A, 0x0250, 0x020B}));
    ExpectClientReadsAll(s);
    // The scroll's slot empties, the move went through, the player stands at the town on the
    // same map.
    EXPECT_EQ(s.sent[0].fields, PacketWriter()
                                    .U32(kPlayer)
                                    .U8(kScrollBag)
                                    .U8(kScrollSlot)
                                    .U8(kRoadTownScrollType)
                                    .U8(kRoadTownScrollTypeId)
                                    .U8(0)
                                    .Data());
    EXPECT_EQ(s.sent[1].fields, std::vector<uint8_t>{kRoadTownMoved});
    EXPECT_EQ(s.sent[2].fields, PacketWriter()
                                    .U32(kPlayer)
                                    .U16(kRoadZone)
                                    .F32(kRoadTownX)
                                    .F32(kRoadTownY)
                                    .F32(kRoadTownZ)
                                    .Data());
    EXPECT_EQ(FindRoadItem(s.road, kScrollBag, kScrollSlot), nullptr);
    EXPECT_FLOAT_EQ(s.road.x, kRoadTownX);
    EXPECT_FLOAT_EQ(s.road.z, kRoadTownZ);
    EXPECT_EQ(s.road.attacking, 0u) << "the fight is broken off";
    // The whole list is compared, so a successful move writes exactly one note.
    EXPECT_EQ(s.notes, std::vector<std::string>{
                           "# game: town move to East Waystone, the player at 130.0, 95.0"});

    // The scroll is gone: a second reading is refused.
    s.sent.clear();
    // The bytes are the same as in the first request; what has changed is the road's state, where
    // the slot is now empty. The refusal comes alone, with no slot or position message.
    AnswerTownMove(s, TownMove(kRoadTownScrollId, kRoadTownId, kScrollBag, kScrollSlot));
    EXPECT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0250});
    EXPECT_EQ(s.sent[0].fields, std::vector<uint8_t>{kRoadTownMoveRefused});
}

// All rows run on one session, so a row that moved the player or used up the scroll would spoil
// the rows after it. That is why the state is checked after each row and not once at the end.
TEST_F(WorldMapTest, MovesThatCannotBeAreRefusedAndChangeNothing) {
    const struct {
        const char* what;
        std::vector<uint8_t> fields;
        // Set on the road before each row, so the rows after the dead player's run with a living
        // one again.
        bool dead;
        // Empty means the request gets no answer at all, as with the rows of three, five and no
        // bytes, where four are expected.
        std::vector<uint16_t> answers;  // opcodes sent
        // 0 for a plain refusal, 2 for a dead player; in the rows without an answer it is never
        // compared.
        uint8_t result;                 // of 0x0250, when sent
    } cases[] = {
        {"another scroll", TownMove(2, kRoadTownId, kScrollBag, kScrollSlot), false, {0x0250}, 0},
        {"another town",
         TownMove(kRoadTownScrollId, 2, kScrollBag, kScrollSlot),
         false,
         {0x0250},
         0},
        {"an empty slot", TownMove(kRoadTownScrollId, kRoadTownId, 1, 10), false, {0x0250}, 0},
        {"a draught's slot", TownMove(kRoadTownScrollId, kRoadTownId, 1, 0), false, {0x0250}, 0},
        {"the worn sword", TownMove(kRoadTownScrollId, kRoadTownId, 0, 5), false, {0x0250}, 0},
        {"past the bags",
         TownMove(kRoadTownScrollId, kRoadTownId, 9, kScrollSlot),
         false,
         {0x0250},
         0},
        {"past the slots",
         TownMove(kRoadTownScrollId, kRoadTownId, kScrollBag, 200),
         false,
         {0x0250},
         0},
        {"a dead player",
         TownMove(kRoadTownScrollId, kRoadTownId, kScrollBag, kScrollSlot),
         true,
         {0x0250},
         2},
        {"a short request", PacketWriter().U8(1).U8(1).U8(1).Data(), false, {}, 0},
        {"a long request", PacketWriter().U8(1).U8(1).U8(1).U8(23).U8(0).Data(), false, {}, 0},
        {"an empty request", {}, false, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.sent.clear();
        s.road.dead = c.dead;
        AnswerTownMove(s, c.fields);
        EXPECT_EQ(s.Opcodes(), c.answers);
        // Unanswered rows leave no first message to look at.
        if (!s.sent.empty()) {
            EXPECT_EQ(s.sent[0].fields, std::vector<uint8_t>{c.result});
        }
        ExpectClientReadsAll(s);
        EXPECT_FLOAT_EQ(s.road.x, kRoadStartX);
        EXPECT_FLOAT_EQ(s.road.z, kRoadStartZ);
        // This matters most for the rows that name the scroll's own slot, such as the wrong town
        // and the dead player: a refusal must come before the scroll is taken.
        EXPECT_NE(FindRoadItem(s.road, kScrollBag, kScrollSlot), nullptr);
    }
}

TEST(WorldMapRequests, TheTownMoveIsAnsweredByNameAndOnlyOnTheRoad) {
    const PracticeRow* row = FindPracticeRow(PracticePort::Game, 0x0250);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->name, "SendTownMove_Op0250");
    // Ties the table to the function the other tests call directly, so what they prove also holds
    // for a request found by its opcode.
    EXPECT_EQ(row->answer, &AnswerTownMove);

    // A bare session that no fixture has brought onto the road. The request is the one that
    // succeeds there, yet here not even a refusal is sent.
    RecordingSession s;
    AnswerTownMove(s, TownMove(kRoadTownScrollId, kRoadTownId, kScrollBag, kScrollSlot));
    EXPECT_TRUE(s.sent.empty());
}

}  // namespace
