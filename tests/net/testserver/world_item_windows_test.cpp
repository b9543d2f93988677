// The practice server's item services read back through the client's own decoders: the repair
// at its price, the compensation's options in turn, the emblem set on the worn cloak and taken
// off again, the gift box's reveal with the lantern and its expiry, and the dyeing; requests for
// the wrong NPC, item or money get no answer or the refusal the messages carry.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "tests/net/testserver/world_road_fixture.h"
#include "tools/testserver/world_item_windows.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace {

using namespace velmor::practice;
using namespace velmor::practice::road_test;
using velmor::test::PacketWriter;

constexpr uint8_t kItemBag = 2;
constexpr uint8_t kBladeSlot = 0, kBoxSlot = 1, kDyeSlot = 2, kTunicSlot = 3;

std::vector<uint8_t> RepairOf(uint8_t bag, uint8_t slot, uint32_t npc) {
    return PacketWriter().U8(bag).U8(slot).U32(npc).U32(kRoadBlacksmithType).Data();
}

using ItemWindowsServerTest = EnteredRoadTest;

TEST_F(ItemWindowsServerTest, TheBlacksmithRepairsTheBladeForItsPriceOnce) {
    EXPECT_EQ(RoadRepairPrice(kRoadBladeMaxDurability, kRoadBladeDurability, kRoadBladePrice),
              20u);
    // Wrong NPC, an undamaged item, an empty slot: nothing to answer.
    AnswerRepair(s, RepairOf(kItemBag, kBladeSlot, kRoadMerchantId));
    AnswerRepair(s, RepairOf(1, 0, kRoadBlacksmithId));
    AnswerRepair(s, RepairOf(kItemBag, 20, kRoadBlacksmithId));
    EXPECT_TRUE(s.sent.empty());

    AnswerRepair(s, RepairOf(kItemBag, kBladeSlot, kRoadBlacksmithId));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0554}));
    EXPECT_EQ(s.sent[0].fields, PacketWriter().U8(kItemBag).U8(kBladeSlot).U32(7757).Data());
    EXPECT_EQ(FindRoadItem(s.road, kItemBag, kBladeSlot)->durability, kRoadBladeMaxDurability);
    AnswerRepair(s, RepairOf(kItemBag, kBladeSlot, kRoadBlacksmithId));
    EXPECT_EQ(s.sent.size(), 1u) << "repaired already";
    ExpectClientReadsAll(s);
}

TEST_F(ItemWindowsServerTest, TooLittleMoneyRepairsNothing) {
    s.road.money = 19;
    AnswerRepair(s, RepairOf(kItemBag, kBladeSlot, kRoadBlacksmithId));
    EXPECT_TRUE(s.sent.empty());
    EXPECT_EQ(s.notes.back(), "# game: repair refused: too little money");
    EXPECT_EQ(FindRoadItem(s.road, kItemBag, kBladeSlot)->durability, kRoadBladeDurability);
}

TEST_F(ItemWindowsServerTest, CompensationGivesTheNextOptionsAndRefusesCloaks) {
    const std::vector<uint8_t> blade = PacketWriter().U8(kItemBag).U8(kBladeSlot).Data();
    for (const char* options : {kRoadCompensatedOptions[0], kRoadCompensatedOptions[1],
                                kRoadCompensatedOptions[0]}) {
        AnswerCompensation(s, blade);
        EXPECT_EQ(s.sent.back().fields,
                  PacketWriter().U8(0).U8(kItemBag).U8(kBladeSlot).Text(options, 21).Data());
        EXPECT_STREQ(FindRoadItem(s.road, kItemBag, kBladeSlot)->options, options);
    }
    ExpectClientReadsAll(s);
    // The worn cloak: refused, the result alone (the client reads the rest only after a 0).
    AnswerCompensation(s, PacketWriter().U8(0).U8(7).Data());
    EXPECT_EQ(s.sent.back().fields, PacketWriter().U8(1).Data());
}

// An emblem purchase: the place, then front, background and emblem ids and their colours.
std::vector<uint8_t> EmblemOf(uint8_t bag, uint8_t slot) {
    return PacketWriter().U8(bag).U8(slot).U32(1).U32(2).U32(1).U32(0).U32(18).U32(6).Data();
}

TEST_F(ItemWindowsServerTest, TheTailorSetsAnEmblemOnACloakForItsPriceAndRefusesTheRest) {
    constexpr uint8_t kWornBag = 0, kCloakCell = 7;
    struct Case {
        const char* what;
        uint8_t bag, slot;
        uint32_t money;
    };
    // Refused with result 0 and the money as it was: another item, an empty place, too little
    // money.
    for (const Case& c : {Case{"a blade", kItemBag, kBladeSlot, 500000},
                          Case{"an empty place", kItemBag, 20, 500000},
                          Case{"too little money", kWornBag, kCloakCell, kRoadEmblemPrice - 1}}) {
        s.sent.clear();
        s.road.money = c.money;
        AnswerEmblemSet(s, EmblemOf(c.bag, c.slot));
        ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0803})) << c.what;
        EXPECT_EQ(s.sent[0].fields[0], 0) << c.what;
        EXPECT_EQ(s.road.money, c.money) << c.what;
        EXPECT_EQ(s.notes.back(), "# game: emblem refused") << c.what;
        ExpectClientReadsAll(s);
    }
    EXPECT_EQ(FindRoadItem(s.road, kWornBag, kCloakCell)->lapis, (std::array<uint32_t, 6>{}));

    // The worn cloak for the price: result 1, the layers as (id, colour) pairs, the money left;
    // the cloak keeps the emblem.
    s.sent.clear();
    s.road.money = kRoadEmblemPrice + 17;
    AnswerEmblemSet(s, EmblemOf(kWornBag, kCloakCell));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0803}));
    EXPECT_EQ(s.sent[0].fields, PacketWriter()
                                    .U8(1)
                                    .U8(kWornBag)
                                    .U8(kCloakCell)
                                    .U64(1)
                                    .U64(2 | uint64_t{18} << 32)
                                    .U64(1 | uint64_t{6} << 32)
                                    .U32(17)
                                    .Data());
    EXPECT_EQ(s.road.money, 17u);
    EXPECT_EQ(FindRoadItem(s.road, kWornBag, kCloakCell)->lapis,
              (std::array<uint32_t, 6>{1, 2, 1, 0, 18, 6}));
    ExpectClientReadsAll(s);
    // A short request gets no answer.
    s.sent.clear();
    AnswerEmblemSet(s, PacketWriter().U8(kWornBag).U8(kCloakCell).U32(1).Data());
    EXPECT_TRUE(s.sent.empty());

    // The removal: for the cloak only, which loses its emblem.
    AnswerEmblemRemove(s, PacketWriter().U8(kItemBag).U8(kBladeSlot).Data());
    EXPECT_TRUE(s.sent.empty());
    EXPECT_EQ(s.notes.back(), "# game: emblem removal refused");
    AnswerEmblemRemove(s, PacketWriter().U8(kWornBag).U8(kCloakCell).Data());
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0804}));
    EXPECT_EQ(s.sent[0].fields, PacketWriter().U8(kWornBag).U8(kCloakCell).Data());
    EXPECT_EQ(FindRoadItem(s.road, kWornBag, kCloakCell)->lapis, (std::array<uint32_t, 6>{}));
    ExpectClientReadsAll(s);
}

TEST_F(ItemWindowsServerTest, TheGiftBoxGivesTheLanternWithItsHalfHourAndItsNotice) {
    EXPECT_FALSE(AnswerGiftBoxUse(s, PacketWriter().U8(1).U8(0).Data())) << "a draught";
    const int64_t before = std::time(nullptr);
    ASSERT_TRUE(AnswerGiftBoxUse(s, PacketWriter().U8(kItemBag).U8(kBoxSlot).Data()));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x050A, 0x0565, 0x0205, 0x022E, 0x022F}));
    EXPECT_EQ(FindRoadItem(s.road, kItemBag, kBoxSlot), nullptr);
    // The first free slot of the bags (1/3) takes the lantern.
    const RoadItem* lantern = FindRoadItem(s.road, 1, 3);
    ASSERT_NE(lantern, nullptr);
    EXPECT_EQ(lantern->typeId, kRoadLanternTypeId);
    // The reveal: two other prizes, then the lantern.
    const std::vector<uint8_t>& reveal = s.sent[1].fields;
    EXPECT_EQ(std::vector<uint8_t>(reveal.begin() + 14, reveal.end()),
              (std::vector<uint8_t>{2, kRoadLanternType, kRoadLanternTypeId}));
    // The expiry, read as local time the way the client unpacks it (year - 2000 in the top six
    // bits, then month, day, hour, minute, second), lies 30 minutes and 40 seconds ahead.
    const uint32_t packed = U32(s.sent[3].fields, 2);
    std::tm local{};
    local.tm_year = static_cast<int>(packed >> 26) + 100;
    local.tm_mon = static_cast<int>(packed >> 22 & 15) - 1;
    local.tm_mday = static_cast<int>(packed >> 17 & 31);
    local.tm_hour = static_cast<int>(packed >> 12 & 31);
    local.tm_min = static_cast<int>(packed >> 6 & 63);
    local.tm_sec = static_cast<int>(packed & 63);
    local.tm_isdst = -1;
    const int64_t left = static_cast<int64_t>(std::mktime(&local)) - before;
    EXPECT_GE(left, kRoadLanternSeconds - 2);
    EXPECT_LE(left, kRoadLanternSeconds);
    EXPECT_EQ(s.sent[4].fields,
              PacketWriter().U8(kRoadLanternType).U8(kRoadLanternTypeId).U8(30).U16(885).Data());
    ExpectClientReadsAll(s);
}

TEST_F(ItemWindowsServerTest, DyeingTakesClothingOnlyAndUsesOneDye) {
    const auto dyeFor = [](uint8_t slot) {
        return PacketWriter().U8(kItemBag).U8(kDyeSlot).U8(kItemBag).U8(slot).Data();
    };
    AnswerDyeCheck(s, dyeFor(kBladeSlot));
    AnswerDyeCheck(s, dyeFor(kTunicSlot));
    AnswerDyeRoll(s, {});
    AnswerDyeApply(s, dyeFor(kTunicSlot));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x055D, 0x055D, 0x055C, 0x055B, 0x0206}));
    EXPECT_EQ(s.sent[0].fields, std::vector<uint8_t>{0}) << "a blade takes no dye";
    EXPECT_EQ(s.sent[1].fields, std::vector<uint8_t>{1});
    ASSERT_EQ(s.sent[2].fields.size(), 5u * 27u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(s.sent[2].fields[27 * i], 1) << "colour " << i << " is on";
    }
    EXPECT_EQ(s.sent[4].fields, PacketWriter().U8(kItemBag).U8(kDyeSlot).U8(kRoadDyeType)
                                    .U8(kRoadDyeTypeId).U8(2).Data());
    ExpectClientReadsAll(s);
}

}  // namespace
