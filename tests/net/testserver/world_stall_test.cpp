// The practice server's own stall on the Auction Square, without a socket: the PvP zone move
// there and the waypoint stone's way back to the meadow's kept place keeping what the player
// has; the stall opened only on the square, an item listed and taken back, the start after which
// the neighbour buys the first listed cell for its price less the square's cut, the stop and the
// close; listings and starts that cannot be, answered with nothing and changing nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/net/testserver/world_road_fixture.h"
#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_road.h"
#include "tools/testserver/world_stall.h"
#include "tools/testserver/world_travel.h"
#include "tools/writers/packet_writer.h"

namespace {

using namespace velmor::practice;
using namespace velmor::practice::road_test;
using velmor::test::PacketWriter;

// The Ember Runes of the second bag (world_road.h), four of them.
constexpr uint8_t kRuneBag = 2, kRuneSlot = 17, kRunes = 4;

std::vector<uint8_t> Listing(uint8_t bag, uint8_t slot, uint8_t cell, uint32_t price) {
    return PacketWriter().U8(bag).U8(slot).U8(cell).U32(price).Data();
}
// The start's title: its length with the terminator, its characters, the terminator.
std::vector<uint8_t> Start(const std::u16string& title) {
    PacketWriter w;
    w.U8(static_cast<uint8_t>(title.size() + 1));
    for (char16_t c : title) {
        w.U16(c);
    }
    return w.U16(0).Data();
}

class WorldStallTest : public EnteredRoadTest {
protected:
    // The player carried to the square by the PvP zone move and entered there.
    void ToSquare() {
        AnswerPvpZoneMove(s, PacketWriter().U16(kRoadMarketZone).Zeros(8).Data());
        SendWorldRoad(s);
        s.sent.clear();
        s.notes.clear();
    }
};

TEST_F(WorldStallTest, TheSquareIsReachedAndTheStoneCarriesThePlayerBackKeepingItsThings) {
    AnswerSavePosStore(
        s, PacketWriter().U8(1).U16(kRoadZone).F32(101.0f).F32(kRoadStartY).F32(99.0f).Data());
    s.road.money = kRoadPlayerMoney - 40;
    s.road.inParty = true;
    s.sent.clear();
    AnswerPvpZoneMove(s, PacketWriter().U16(kRoadMarketZone).Zeros(8).Data());
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x020B});
    EXPECT_EQ(U16(s.sent[0].fields, 4), kRoadMarketZone);
    EXPECT_EQ(s.notes.back(),
              "# game: PvP zone move to map 42: the player carried to the Auction Square");

    // The square's entry: the player's points and look, nobody else; the bags, the money, the
    // party and the stone's kept place stay.
    s.sent.clear();
    SendWorldRoad(s);
    EXPECT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0505, 0x0507}));
    EXPECT_EQ(s.road.money, kRoadPlayerMoney - 40);
    EXPECT_TRUE(s.road.inParty);
    EXPECT_TRUE(s.road.travel.saved);

    // The stone back: the kept place on the meadow, whose entry keeps what the player has.
    s.sent.clear();
    AnswerSavePosMove(s, PacketWriter().U8(kRoadStoneBag).U8(kRoadStoneSlot).U32(1).Data());
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0222, 0x020B}));
    EXPECT_EQ(s.sent[1].fields, PacketWriter()
                                    .U32(kPlayer)
                                    .U16(kRoadZone)
                                    .F32(101.0f)
                                    .F32(kRoadStartY)
                                    .F32(99.0f)
                                    .Data());
    ExpectClientReadsAll(s);
    s.sent.clear();
    SendWorldRoad(s);
    EXPECT_EQ(s.road.travel.zone, kRoadMeadowZone);
    EXPECT_EQ(s.road.money, kRoadPlayerMoney - 40);
    EXPECT_TRUE(s.road.inParty);
}

TEST_F(WorldStallTest, AStallOnTheSquareListsStartsSellsToTheNeighbourStopsAndCloses) {
    // Not on the square: no stall.
    AnswerOwnStallOpen(s, {});
    EXPECT_TRUE(s.sent.empty());
    EXPECT_FALSE(s.road.stall.open);

    ToSquare();
    AnswerOwnStallOpen(s, {});
    AnswerOwnStallAdd(s, Listing(kRuneBag, kRuneSlot, 3, 25));
    AnswerOwnStallRemove(s, PacketWriter().U8(3).Data());
    AnswerOwnStallAdd(s, Listing(kRuneBag, kRuneSlot, 0, 25));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x2301, 0x2305, 0x2306, 0x2305}));
    EXPECT_EQ(s.sent[1].fields, Listing(kRuneBag, kRuneSlot, 3, 25));
    EXPECT_EQ(s.sent[2].fields, PacketWriter().U8(3).Data());
    s.sent.erase(s.sent.begin());
    ExpectClientReadsAll(s);

    // The start: echoed, and a moment later the neighbour buys the four runes: 100 less 5 %.
    s.sent.clear();
    const uint32_t money = s.road.money;
    AnswerOwnStallStart(s, Start(u"Runes"));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x2303, 0x2308}));
    EXPECT_EQ(s.sent[1].delay, kRoadStallBuyerPause);
    EXPECT_EQ(s.sent[1].fields, PacketWriter().U8(0).U8(0).U32(money + 95).Data());
    EXPECT_EQ(s.road.money, money + 95);
    EXPECT_EQ(FindRoadItem(s.road, kRuneBag, kRuneSlot), nullptr) << "the runes are sold";
    EXPECT_FALSE(s.road.stall.cells[0].listed);
    // The client reads the sale (the bodiless answers carry nothing to read).
    s.sent.erase(s.sent.begin());
    ExpectClientReadsAll(s);

    s.sent.clear();
    AnswerOwnStallStop(s, {});
    AnswerOwnStallClose(s, {});
    EXPECT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x2304, 0x2302}));
    EXPECT_FALSE(s.road.stall.open);
}

TEST_F(WorldStallTest, ListingsAndStartsThatCannotBeGetNoAnswer) {
    ToSquare();
    AnswerOwnStallOpen(s, {});
    AnswerOwnStallAdd(s, Listing(kRuneBag, kRuneSlot, 0, 25));
    s.sent.clear();
    const struct {
        const char* what;
        std::vector<uint8_t> request;
    } listings[] = {
        {"an empty slot", Listing(kRuneBag, 40, 1, 25)},
        {"a cell past the stall", Listing(1, 0, kRoadStallCells, 25)},
        {"a taken cell", Listing(1, 0, 0, 25)},
        {"the runes again", Listing(kRuneBag, kRuneSlot, 1, 25)},
        {"the worn items' bag", Listing(0, kRoadWeaponCell, 1, 25)},
        {"a total beyond 32 bits", Listing(kRuneBag, 18, 1, 3000000000u)},
        {"a short listing", PacketWriter().U8(1).U8(0).U8(1).Data()},
    };
    for (const auto& c : listings) {
        AnswerOwnStallAdd(s, c.request);
        EXPECT_TRUE(s.sent.empty()) << c.what;
    }
    AnswerOwnStallRemove(s, PacketWriter().U8(5).Data());
    AnswerOwnStallStart(s, Start(u""));
    AnswerOwnStallStart(s, PacketWriter().U8(3).U16('R').Data());
    AnswerOwnStallStop(s, {});
    EXPECT_TRUE(s.sent.empty()) << "a free cell, an empty title, a short title, a stop unsold";
    EXPECT_FALSE(s.road.stall.selling);
    // A title but nothing listed.
    AnswerOwnStallRemove(s, PacketWriter().U8(0).Data());
    s.sent.clear();
    AnswerOwnStallStart(s, Start(u"Runes"));
    EXPECT_TRUE(s.sent.empty());
    EXPECT_EQ(FindRoadItem(s.road, kRuneBag, kRuneSlot)->count, kRunes);
}

}  // namespace
