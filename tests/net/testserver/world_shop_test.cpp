// The practice server's merchant: where it stands, and its answers to purchases (0x0702) read
// back through the client's own decoders: goods into the bags and the price off the money, the
// refusals for money and room, and no answer at all to requests that name no goods of its.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tests/net/testserver/world_road_fixture.h"
#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace {

using namespace velmor::practice;
using namespace velmor::practice::road_test;
using velmor::test::PacketWriter;

std::vector<uint8_t> Purchase(uint32_t merchant, uint8_t goods, uint8_t count) {
    return PacketWriter().U32(merchant).U8(goods).U8(count).U32(kRoadMerchantType).Data();
}

// The answer to a purchase (0x0702) as "result bag/slot type/typeId xcount money".
std::string PurchaseAnswer(const std::vector<uint8_t>& f) {
    return std::to_string(f[0]) + " " + std::to_string(f[1]) + "/" + std::to_string(f[2]) + " " +
           std::to_string(f[3]) + "/" + std::to_string(f[4]) + " x" + std::to_string(f[5]) + " " +
           std::to_string(U32(f, 6));
}

constexpr uint8_t kRation = 9, kDraught = 8, kSpear = 2;

TEST_F(WorldRoadTest, TheMerchantStandsInTheZoneAndSellsIntoTheBags) {
    const auto merchant = std::find_if(s.sent.begin(), s.sent.end(), [](const Sent& m) {
        return m.opcode == 0x0E01 && U32(m.fields, 0) == kRoadMerchantId;
    });
    ASSERT_NE(merchant, s.sent.end());
    EXPECT_EQ(U16(merchant->fields, 5), kRoadMerchantType);

    // New goods go into the first free slot; more of them onto their stack.
    s.sent.clear();
    AnswerShopBuy(s, Purchase(kRoadMerchantId, kRation, 3));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0702}));
    EXPECT_EQ(PurchaseAnswer(s.sent[0].fields), "0 1/3 25/2 x3 7741");
    EXPECT_EQ(s.notes.back(),
              "# game: bought 3 Trail Ration into bag 1, slot 3, money 7777 -> 7741");
    AnswerShopBuy(s, Purchase(kRoadMerchantId, kRation, 2));
    EXPECT_EQ(PurchaseAnswer(s.sent[1].fields), "0 1/3 25/2 x5 7717");
    AnswerShopBuy(s, Purchase(kRoadMerchantId, kDraught, 1));
    EXPECT_EQ(PurchaseAnswer(s.sent[2].fields), "0 1/0 25/1 x6 7692") << "onto the draughts";
    // A weapon bought can be taken into the hand.
    AnswerShopBuy(s, Purchase(kRoadMerchantId, kSpear, 1));
    EXPECT_EQ(PurchaseAnswer(s.sent[3].fields), "0 1/4 1/3 x1 7552");
    AnswerItemMove(s, ItemMove(1, 4, 0, kRoadWeaponCell));
    EXPECT_EQ(s.notes.back(), "# game: equipped Practice Spear");
    EXPECT_EQ(s.road.money, 7552u);
    ExpectClientReadsAll(s);
}

TEST_F(WorldRoadTest, AStackThatWouldOverflowGoesToAFreeSlot) {
    FindRoadItem(s.road, 1, 0)->count = 48;
    s.sent.clear();
    AnswerShopBuy(s, Purchase(kRoadMerchantId, kDraught, 3));
    EXPECT_EQ(PurchaseAnswer(s.sent[0].fields), "0 1/3 25/1 x3 7702");
    EXPECT_EQ(FindRoadItem(s.road, 1, 0)->count, 48);
}

TEST_F(WorldRoadTest, PurchasesWithoutMoneyOrRoomAreRefusedWithTheirResult) {
    s.road.money = 35;
    s.sent.clear();
    AnswerShopBuy(s, Purchase(kRoadMerchantId, kRation, 3));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0702}));
    EXPECT_EQ(PurchaseAnswer(s.sent[0].fields), "1 0/0 0/0 x0 35");
    EXPECT_EQ(s.notes.back(), "# game: purchase refused: too little money");

    // Every slot of every bag taken: no room.
    s.road.money = kRoadPlayerMoney;
    for (uint8_t bag = 1; bag < kRoadBags; ++bag) {
        for (uint8_t slot = 0; slot < kRoadBagSlots; ++slot) {
            if (FindRoadItem(s.road, bag, slot) == nullptr) {
                s.road.items.push_back({bag, slot, 17, 1, 1, "Practice Jerkin", 1});
            }
        }
    }
    const size_t items = s.road.items.size();
    s.sent.clear();
    AnswerShopBuy(s, Purchase(kRoadMerchantId, kSpear, 1));
    EXPECT_EQ(PurchaseAnswer(s.sent[0].fields), "2 0/0 0/0 x0 7777");
    EXPECT_EQ(s.road.items.size(), items);
    EXPECT_EQ(s.road.money, kRoadPlayerMoney);
    ExpectClientReadsAll(s);
}

TEST_F(WorldRoadTest, MalformedPurchasesGetNoAnswer) {
    const struct {
        const char* what;
        std::vector<uint8_t> request;
    } cases[] = {
        {"another NPC", Purchase(kRoadNpcId, kRation, 1)},
        {"past the goods", Purchase(kRoadMerchantId, 10, 1)},
        {"no count", Purchase(kRoadMerchantId, kRation, 0)},
        {"more than a stack", Purchase(kRoadMerchantId, kRation, 51)},
        {"two of a single item", Purchase(kRoadMerchantId, kSpear, 2)},
        {"a short request", PacketWriter().U32(kRoadMerchantId).U8(kRation).U8(1).Data()},
    };
    for (const auto& c : cases) {
        s.sent.clear();
        AnswerShopBuy(s, c.request);
        EXPECT_TRUE(s.sent.empty()) << c.what;
        EXPECT_EQ(s.road.money, kRoadPlayerMoney) << c.what;
        EXPECT_EQ(s.road.items.size(), std::size(kRoadItems)) << c.what;
    }
    s.road.dead = true;
    AnswerShopBuy(s, Purchase(kRoadMerchantId, kRation, 1));
    EXPECT_TRUE(s.sent.empty());
}

TEST(WorldShopRequests, ThePurchaseIsAnsweredByNameAndOnlyOnTheRoad) {
    const PracticeRow* found = FindPracticeRow(PracticePort::Game, 0x0702);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->name, "SendShop_Buy");
    EXPECT_NE(found->answer, nullptr);
    // Before the world entry the road has not started: nothing is sold.
    RecordingSession s;
    AnswerShopBuy(s, Purchase(kRoadMerchantId, kRation, 1));
    EXPECT_TRUE(s.sent.empty());
    EXPECT_TRUE(s.notes.empty());
}

}  // namespace
