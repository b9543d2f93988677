// The practice server's point shop: goods sent to another character as a present take the points
// and answer with the name, the balance and the goods; a present for nobody, of unknown goods or
// beyond the points is refused with the result the client reads and takes nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/net/testserver/world_road_fixture.h"
#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_pointshop.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace {

using namespace velmor::practice;
using namespace velmor::practice::road_test;
using velmor::test::PacketWriter;

// A present's request: the product code and the receiver's name, 21 bytes each.
std::vector<uint8_t> Gift(const std::string& code, const std::string& name) {
    return PacketWriter().Text(code, 21).Text(name, 21).Data();
}

using WorldPointShopTest = EnteredRoadTest;

TEST_F(WorldPointShopTest, APresentForTheNeighbourTakesItsPriceAndNamesHimAndTheGoods) {
    const RoadPointGoods& cloak = kRoadPointGoods[1];
    const size_t storeBefore = s.road.pointShop.store.size();
    AnswerPointShopGift(s, Gift(cloak.code, kRoadNeighbourName));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x2603}));
    EXPECT_EQ(s.sent[0].fields, PacketWriter()
                                    .U8(0)
                                    .Text(kRoadNeighbourName, 21)
                                    .U32(kRoadPoints - cloak.price)
                                    .Text(cloak.code, 21)
                                    .U32(cloak.price)
                                    .U32(0)
                                    .Data());
    EXPECT_EQ(s.road.pointShop.points, kRoadPoints - cloak.price);
    EXPECT_EQ(s.road.pointShop.store.size(), storeBefore) << "the present is not the player's";
    ExpectClientReadsAll(s);
}

TEST_F(WorldPointShopTest, PresentsForNobodyOfUnknownGoodsOrBeyondThePointsAreRefused) {
    const struct {
        const char* what;
        std::vector<uint8_t> request;
        uint32_t points;
        uint8_t result;
    } cases[] = {
        {"unknown goods", Gift("DEMO_NOTHING", kRoadNeighbourName), kRoadPoints, 1},
        {"a name nobody bears", Gift(kRoadPointGoods[0].code, "Nobody"), kRoadPoints, 3},
        {"a name only begun", Gift(kRoadPointGoods[0].code, "Neigh"), kRoadPoints, 3},
        {"one point short", Gift(kRoadPointGoods[1].code, kRoadNeighbourName),
         kRoadPointGoods[1].price - 1, 10},
    };
    for (const auto& c : cases) {
        SetUp();
        s.road.pointShop.points = c.points;
        AnswerPointShopGift(s, c.request);
        ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x2603})) << c.what;
        EXPECT_EQ(s.sent[0].fields, PacketWriter().U8(c.result).Data()) << c.what;
        EXPECT_EQ(s.road.pointShop.points, c.points) << c.what;
        ExpectClientReadsAnswers(s);
    }
    // A request of the wrong length gets no answer.
    SetUp();
    AnswerPointShopGift(s, PacketWriter().Text(kRoadPointGoods[0].code, 21).Data());
    EXPECT_TRUE(s.sent.empty());
}

}  // namespace
