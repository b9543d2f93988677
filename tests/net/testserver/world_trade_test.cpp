// The road's trade corner on the practice server: a sale to the merchant, the trade with
// Tamsin from the request to the goods changing hands, the bank, the store with its fee, Odo's
// stall, and the corner's players coming into view; the requests each refuses. Every message
// sent is read back through the client's own decoders.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/net/testserver/world_road_fixture.h"
#include "tools/testserver/world_road.h"
#include "tools/testserver/world_trade.h"
#include "tools/writers/packet_writer.h"

namespace {

using namespace velmor::practice;
using namespace velmor::practice::road_test;
using velmor::test::PacketWriter;

// The bag number that stands for the store in a move request. As the destination it puts an item
// in, as the source it takes one out, and the slot byte beside it then names a store entry.
constexpr uint8_t kStore = 100;

class WorldTradeCornerTest : public ::testing::Test {
protected:
    // The player enters the world once, then the entry's messages and notes are dropped, so the
    // indexes into `s.sent` in the tests count only the answers to their own requests.
    void SetUp() override {
        s.road.playerId = kPlayer;
        SendWorldRoad(s);
        s.sent.clear();
        s.notes.clear();
    }
    // An 11-byte sale request: bag, slot and count in one byte apiece, then the merchant's id and
    // type in four bytes apiece. Only the id can be changed, so a case that names another NPC
    // still carries the merchant's own type.
    static std::vector<uint8_t> Sale(uint8_t bag, uint8_t slot, uint8_t count,
                                     uint32_t merchant = kRoadMerchantId) {
        return PacketWriter()
            .U8(bag)
            .U8(slot)
            .U8(count)
            .U32(merchant)
            .U32(kRoadMerchantType)
            .Data();
    }
    // A 12-byte item move as sent at the storekeeper: the source bag and slot, the destination bag
    // and slot, then the NPC's id and type. Putting an item in and taking it out differ only in
    // which pair holds `kStore`.
    static std::vector<uint8_t> StoreMove(uint8_t fromBag, uint8_t fromSlot, uint8_t toBag,
                                          uint8_t toSlot, uint32_t npc = kStorekeeperId) {
        return PacketWriter()
            .U8(fromBag)
            .U8(fromSlot)
            .U8(toBag)
            .U8(toSlot)
            .U32(npc)
            .U32(kStorekeeperType)
            .Data();
    }
    // Messages pile up in `s.sent` over several requests until a test clears it, which is why some
    // checks below expect earlier answers to be still there.
    RecordingSession s;
};

TEST_F(WorldTradeCornerTest, ASaleTakesTheCountOffTheSlotAndPaysItsSellPrice) {
    // Bag 3, slot 0 starts with six resins. Selling four answers with 0 for done, the slot and its
    // item, the 2 left, and the player's whole new money rather than the amount earned.
    AnswerShopSell(s, Sale(3, 0, 4));
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0703});
    EXPECT_EQ(s.sent[0].fields, PacketWriter()
                                    .U8(0)
                                    .U8(3)
                                    .U8(0)
                                    .U8(kTradeResin.type)
                                    .U8(kTradeResin.typeId)
                                    .U8(2)
                                    .U32(kRoadPlayerMoney + 4 * kTradeResin.sell)
                                    .Data());
    // The last two empty the slot.
    AnswerShopSell(s, Sale(3, 0, 2));
    EXPECT_EQ(FindRoadItem(s.road, 3, 0), nullptr);
    EXPECT_EQ(s.road.money, kRoadPlayerMoney + 6 * kTradeResin.sell);
    ExpectClientReadsAll(s);

    // `answered` separates two kinds of refusal: a full request to the merchant that cannot be met
    // gets a 0x0703 starting with 1, while one to another NPC or cut short gets nothing at all.
    struct Case {
        const char* what;
        std::vector<uint8_t> fields;
        bool answered;
    };
    // These run after the two sales, so slot 0 of bag 3 is already empty. Slot 1 holds a single
    // item, which makes a count of 2 too many there, while the count of 1 for the other NPC would
    // otherwise be possible.
    for (const Case& c : {Case{"an emptied slot", Sale(3, 0, 1), true},
                          Case{"more than the slot holds", Sale(3, 1, 2), true},
                          Case{"an item the merchant pays nothing for", Sale(1, 0, 1), true},
                          Case{"another NPC", Sale(3, 1, 1, kBankerId), false},
                          Case{"a short request", {3, 1, 1}, false}}) {
        SCOPED_TRACE(c.what);
        s.sent.clear();
        AnswerShopSell(s, c.fields);
        if (c.answered) {
            ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0703});
            EXPECT_EQ(s.sent[0].fields[0], 1) << "refused";
        } else {
            EXPECT_TRUE(s.sent.empty());
        }
    }
    // The money still stands at six resins' worth, so none of the five cases paid anything.
    EXPECT_EQ(s.road.money, kRoadPlayerMoney + 6 * kTradeResin.sell);
}

TEST_F(WorldTradeCornerTest, TamsinTradesHerKnifeAndMoneyForTheOfferOnceBothLockAndAccept) {
    AnswerTradeRequest(s, PacketWriter().U32(kTradePartnerId).Data());
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0A03});
    // The answer is the partner's id and a result byte, 0 when the trade is taken up and 1 when it
    // is declined.
    EXPECT_EQ(s.sent[0].fields, PacketWriter().U32(kTradePartnerId).U8(0).Data());
    // Accepting before both are locked does nothing.
    AnswerTradeReady(s, {0});
    EXPECT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0A03});

    s.sent.clear();
    // The four bytes are the bag, the slot, the count and the trade slot to lay the item in.
    AnswerTradeAddItem(s, {3, 1, 1, 0});
    // The offer echoed, then Tamsin's knife and money a moment later.
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0A06, 0x0A09, 0x0A08}));
    EXPECT_GT(s.sent[1].delay.count(), 0);
    EXPECT_EQ(s.sent[1].fields[1], kTradeKnife.type);
    EXPECT_EQ(s.sent[1].fields[2], kTradeKnife.typeId);
    // The leading byte tells whose side a trade message is about: 1 for the player, 2 for Tamsin.
    // The player's own money, echoed below under the same opcode, therefore starts with 1.
    EXPECT_EQ(s.sent[2].fields, PacketWriter().U8(2).U32(kTradePartnerMoney).Data());
    AnswerTradeMoney(s, PacketWriter().U32(100).Data());
    EXPECT_EQ(s.Last(0x0A08)->fields, PacketWriter().U8(1).U32(100).Data());

    s.sent.clear();
    // One lock from the player brings both lock messages, since Tamsin locks in reply. No further
    // request is needed before the trade can be accepted.
    AnswerTradeLock(s, {1});
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0A0A, 0x0A0A}));
    EXPECT_EQ(s.sent[0].fields, (std::vector<uint8_t>{1, 1}));
    EXPECT_EQ(s.sent[1].fields, (std::vector<uint8_t>{2, 1}));
    // Locked, the offer no longer changes.
    AnswerTradeAddItem(s, {1, 0, 1, 1});
    AnswerTradeMoney(s, PacketWriter().U32(5).Data());
    // Still only the two lock messages, so neither late change was answered. The offer stays at
    // 100, not 5, and the sum at the end depends on that.
    EXPECT_EQ(s.sent.size(), 2u);

    s.sent.clear();
    // A ready byte of 0 accepts; the next test sends 2 in the same request to cancel.
    AnswerTradeReady(s, {0});
    // Both accept, the sword leaves bag 3, the knife lands in the first free slot, the trade
    // ends done with the money moved.
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0A05, 0x0A05, 0x0206, 0x0205, 0x0A04}));
    EXPECT_EQ(s.sent[0].fields, (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(s.sent[1].fields, (std::vector<uint8_t>{2, 0}));
    // The emptied slot is told by its bag and slot followed by three zeros.
    EXPECT_EQ(s.sent[2].fields, (std::vector<uint8_t>{3, 1, 0, 0, 0}));
    EXPECT_EQ(s.sent[4].fields, std::vector<uint8_t>{0});
    EXPECT_EQ(FindRoadItem(s.road, 3, 1), nullptr);
    // The knife's bag and slot are read out of the 0x0205 answer instead of being fixed here, so
    // the lookup also proves that the message and the player's bags agree.
    const RoadItem* knife = FindRoadItem(s.road, s.sent[3].fields[0], s.sent[3].fields[1]);
    ASSERT_NE(knife, nullptr);
    EXPECT_EQ(knife->typeId, kTradeKnife.typeId);
    // Tamsin's money comes in and the offered 100 goes out, in one change.
    EXPECT_EQ(s.road.money, kRoadPlayerMoney + kTradePartnerMoney - 100);
    ExpectClientReadsAll(s);

    // The trade is over: its requests get nothing more.
    s.sent.clear();
    AnswerTradeLock(s, {1});
    AnswerTradeReady(s, {0});
    EXPECT_TRUE(s.sent.empty());
}

TEST_F(WorldTradeCornerTest, AnyoneButTamsinDeclinesAndACancelEndsTheTrade) {
    AnswerTradeRequest(s, PacketWriter().U32(kRoadNeighbourId).Data());
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0A03});
    // Byte 4 is the result behind the four-byte id; 1 means the request was declined. A declined
    // request does not stand in the way of asking Tamsin next.
    EXPECT_EQ(s.sent[0].fields[4], 1);

    AnswerTradeRequest(s, PacketWriter().U32(kTradePartnerId).Data());
    s.sent.clear();
    AnswerTradeAddItem(s, {3, 1, 2, 0});  // more than the slot holds
    AnswerTradeAddItem(s, {3, 1, 1, 8});  // no such trade slot
    AnswerTradeAddItem(s, {3, 9, 1, 0});  // an empty slot
    // One more than the player owns, the smallest offer of money that cannot be covered.
    AnswerTradeMoney(s, PacketWriter().U32(kRoadPlayerMoney + 1).Data());
    EXPECT_TRUE(s.sent.empty());
    // The 0x0A04 that ends a trade carries 1 after a cancel, where a completed trade carries 0.
    AnswerTradeReady(s, {2});
    EXPECT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0A04});
    EXPECT_EQ(s.sent[0].fields, std::vector<uint8_t>{1});
    EXPECT_NE(FindRoadItem(s.road, 3, 1), nullptr) << "nothing changed hands";
    EXPECT_EQ(s.road.money, kRoadPlayerMoney);
}

TEST_F(WorldTradeCornerTest, TheBankHandsOutAnEntryOnceIntoTheFirstFreeSlot) {
    // Nine bytes: the entry, then the NPC's id and type. The type stays the banker's even when
    // another NPC's id is given.
    const auto take = [](uint8_t entry, uint32_t npc = kBankerId) {
        return PacketWriter().U8(entry).U32(npc).U32(kBankerType).Data();
    };
    AnswerBankTake(s, take(kBankCakeEntry));
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0xB102});
    // Bag 1 holds slots 0 to 2 and the scroll in 23: slot 3 is the first free one.
    EXPECT_EQ(s.sent[0].fields, (std::vector<uint8_t>{kBankCakeEntry, 1, 3, kBankCakeCount}));
    AnswerBankTake(s, take(kBankCakeEntry));
    // An entry already taken is still answered, but with bag, slot and count all 0, unlike the two
    // requests below that get silence.
    EXPECT_EQ(s.sent[1].fields, (std::vector<uint8_t>{kBankCakeEntry, 0, 0, 0})) << "empty now";
    // The vest's entry has not been taken yet, so it is the NPC and not an empty entry that leaves
    // this unanswered.
    AnswerBankTake(s, take(kBankVestEntry, kStorekeeperId));
    AnswerBankTake(s, {0});
    EXPECT_EQ(s.sent.size(), 2u) << "another NPC and a short request get nothing";
    ExpectClientReadsAll(s);
}

TEST_F(WorldTradeCornerTest, TheStoreKeepsAnItemAndGivesItBackForItsFee) {
    // The cloak goes from bag 3, slot 2 into store entry 0, which the cases below then find
    // filled.
    AnswerItemMove(s, StoreMove(3, 2, kStore, 0));
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0204});
    EXPECT_EQ(FindRoadItem(s.road, 3, 2), nullptr);
    EXPECT_EQ(s.road.trade.store[0].typeId, kTradeCloak.typeId);
    EXPECT_EQ(s.notes.back(), "# game: stored Moth-Eaten Cloak in entry 0");

    struct Case {
        const char* what;
        std::vector<uint8_t> fields;
    };
    // Each case has one thing wrong. Entry 0 holds the cloak, slot 0 of bag 3 still holds the
    // resin, entry 5 was never filled, and entry 1 is free, so the last case fails on the banker's
    // id alone.
    for (const Case& c : {Case{"onto a filled entry", StoreMove(3, 0, kStore, 0)},
                          Case{"past the usable entries", StoreMove(3, 0, kStore, 120)},
                          Case{"out onto a filled slot", StoreMove(kStore, 0, 3, 0)},
                          Case{"out of an empty entry", StoreMove(kStore, 5, 3, 9)},
                          Case{"at another NPC", StoreMove(3, 0, kStore, 1, kBankerId)}}) {
        SCOPED_TRACE(c.what);
        s.sent.clear();
        AnswerItemMove(s, c.fields);
        // A refused store move sends the client nothing; only the note tells that it was turned
        // down.
        EXPECT_TRUE(s.sent.empty());
        EXPECT_EQ(s.notes.back(), "# game: store move refused");
    }

    s.sent.clear();
    AnswerItemMove(s, StoreMove(kStore, 0, 3, 9));
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0204});
    // 5 % of the sell price of 40.
    EXPECT_EQ(s.road.money, kRoadPlayerMoney - 2);
    // The 0x0204 answer ends with the player's money after the fee, in its last four bytes.
    EXPECT_EQ(U32(s.sent[0].fields, s.sent[0].fields.size() - 4), kRoadPlayerMoney - 2);
    ASSERT_NE(FindRoadItem(s.road, 3, 9), nullptr);
    // Type 0 marks a store entry as empty.
    EXPECT_EQ(s.road.trade.store[0].type, 0);
    ExpectClientReadsAll(s);
}

TEST_F(WorldTradeCornerTest, OdoComesIntoViewNearTheCornerAndSellsFromHisStall) {
    EXPECT_FALSE(s.road.trade.keeperSeen) << "the start is far from the corner";
    SeeTradeCorner(s, kStallKeeperX + 6.0f, kStallKeeperZ);  // Tamsin, west, stays out
    EXPECT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0201, 0x0523}));
    // About 5.8 away from Odo and still in view, so he is not announced a second time.
    SeeTradeCorner(s, kStallKeeperX + 5.0f, kStallKeeperZ + 3.0f);
    EXPECT_EQ(s.sent.size(), 2u) << "in view once";

    // Viewed from too far, the stall stays shut.
    s.sent.clear();
    // The position is set directly, without `SeeTradeCorner`, so only the distance check of the
    // stall view is tried: 20 away is too far, 4 is near enough.
    s.road.x = kStallKeeperX - 20.0f;
    s.road.z = kStallKeeperZ;
    AnswerStallView(s, PacketWriter().U32(kStallKeeperId).Data());
    EXPECT_TRUE(s.sent.empty());
    s.road.x = kStallKeeperX - 4.0f;
    AnswerStallView(s, PacketWriter().U32(kStallKeeperId).Data());
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x2309, 0x230B}));
    // A leading byte and two records of 112 bytes, 225 in all.
    EXPECT_EQ(s.sent[1].fields.size(), 1 + 2 * 112u);

    s.sent.clear();
    // Cell 0, two pieces. The answer starts with 1 for a sale, then the money left in bytes 1 to
    // 4, and byte 6 is what remains in the cell.
    AnswerStallBuy(s, {0, 2});
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x230D});
    EXPECT_EQ(s.sent[0].fields[0], 1);
    EXPECT_EQ(U32(s.sent[0].fields, 1), kRoadPlayerMoney - 2 * kStallGoods[0].price);
    EXPECT_EQ(s.sent[0].fields[6], 3) << "three left in the cell";
    ExpectClientReadsAll(s);
    AnswerStallViewClose(s, {});
    EXPECT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x230D, 0x230A}));
    s.sent.clear();
    // Closing and viewing the stall again does not fill it up: the cell started with five, so four
    // would be sold here if the stock had come back, but only three are left.
    AnswerStallView(s, PacketWriter().U32(kStallKeeperId).Data());
    AnswerStallBuy(s, {0, 4});
    EXPECT_EQ(s.Last(0x230D)->fields, std::vector<uint8_t>{0}) << "more than is left";

    // Walking away, Odo leaves the view.
    s.sent.clear();
    SeeTradeCorner(s, kStallKeeperX - 30.0f, kStallKeeperZ);
    // Odo's leaving is the only message, so nobody else comes into view at this spot.
    EXPECT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0202});
}

TEST_F(WorldTradeCornerTest, TamsinsDetailsNameTheGuildSheLeadsAndOdosNone) {
    // The first pair is spelled out so that the list's element type can be deduced; the second
    // pair's braces then take that type.
    for (const auto& [id, guild] : {std::pair<uint32_t, std::string>{kTradePartnerId, "Oakshield"},
                                    {kStallKeeperId, ""}}) {
        s.sent.clear();
        ASSERT_TRUE(AnswerTradeCornerDetails(s, id));
        ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0303});
        const std::vector<uint8_t>& d = s.sent[0].fields;
        // The name is read from 25 bytes before the end, so a shorter message would put that
        // pointer ahead of the buffer. The string stops at the first zero byte, which drops the
        // padding and makes Odo's blank field an empty name.
        ASSERT_GE(d.size(), 25u);
        // The guild's name closes the details, in 25 bytes.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.data() + d.size() - 25)), guild)
            << id;
        ExpectClientReadsAll(s);
    }
    // The return value tells whether the id belongs to a player of the corner; the road's
    // neighbour does not.
    EXPECT_FALSE(AnswerTradeCornerDetails(s, kRoadNeighbourId));
}

}  // namespace
