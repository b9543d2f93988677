// The practice road's Endless Delve without a socket: the warden's gate list as the client reads
// it; the entry taken with the key, the player carried to the delve's floor with the meadow's
// monsters out of sight and the floor started; the crawlers counted; the cleared floor's reward,
// a part of it or all of it with the next floor; leaving, which brings the meadow back; and the
// requests that cannot be answered, refused as the client expects or not answered at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/net/testserver/world_road_fixture.h"
#include "tools/testserver/world_dungeon.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace {

using namespace velmor::practice;
using namespace velmor::practice::road_test;
using velmor::test::PacketWriter;

constexpr size_t kDelveMeadowMonsters = 5;

std::vector<uint8_t> DelveEnter(uint8_t entry, uint32_t warden = kRoadDelveWardenId,
                                uint32_t player = kPlayer, uint8_t group = 0) {
    return PacketWriter().U32(player).U8(group).U32(warden).U8(entry).Data();
}
std::vector<uint8_t> DelveConfirm(uint16_t first, uint16_t last) {
    return PacketWriter().U32(kPlayer).U16(first).U16(last).Data();
}
std::vector<uint8_t> DelveCode(uint8_t code) {
    return PacketWriter().U32(kPlayer).U8(code).Data();
}
std::vector<uint8_t> DelveReport(uint8_t cleared, uint8_t phase, uint8_t reason) {
    return PacketWriter().U8(cleared).U8(phase).U8(reason).Data();
}

std::vector<uint32_t> IdsOf(const RecordingSession& s, uint16_t opcode) {
    std::vector<uint32_t> ids;
    for (const Sent& m : s.sent) {
        if (m.opcode == opcode) {
            ids.push_back(U32(m.fields, 0));
        }
    }
    return ids;
}

class WorldDelveTest : public WorldRoadTest {
protected:
    void SetUp() override {
        WorldRoadTest::SetUp();
        StillCrowd();
        s.sent.clear();
        s.notes.clear();
    }
    // In through the first entry, with what that sent forgotten.
    void Enter() {
        AnswerDelveEnter(s, DelveEnter(0));
        AnswerDelveConfirm(s, DelveConfirm(0, 2));
        ASSERT_TRUE(s.road.dungeon.inside);
        s.sent.clear();
        s.notes.clear();
    }
    // A crawler struck until it dies.
    void Slay(uint32_t crawler) {
        AnswerMonsterAttack(s, AttackOn(crawler));
        while (s.road.attacking == crawler) {
            NextBlow();
        }
    }
    // The floor cleared: two crawlers slain and the banner's report.
    void Clear() {
        Slay(kRoadDelveCrawlerIds[0]);
        Slay(kRoadDelveCrawlerIds[1]);
        s.sent.clear();
        AnswerDelveResult(s, DelveReport(1, 0, 0));
        ASSERT_TRUE(s.road.dungeon.rewardOffered);
        s.sent.clear();
        s.notes.clear();
    }
};

TEST(WorldDelveGatesTest, TheWardensGateListsItsTwoEntriesAsTheClientReadsThem) {
    RecordingSession s;
    AnswerDelveGates(s, {});
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0234}));
    ExpectClientReadsAll(s);
    const std::vector<uint8_t>& f = s.sent[0].fields;
    ASSERT_EQ(f.size(), 4u + 74u);
    EXPECT_EQ(U16(f, 2), 1) << "one gate";
    const size_t at = 4;
    EXPECT_EQ(f[at], kRoadDelveWardenKind);
    EXPECT_EQ(U16(f, at + 1), kRoadDelveWardenType);
    EXPECT_EQ(f[at + 3], 2) << "two entries";
    // The keys, the floors (from 0), the rewards: an item, then money.
    EXPECT_EQ(f[at + 4], kRoadDelveItemType);
    EXPECT_EQ(f[at + 11], kRoadDelveKeyTypeId);
    EXPECT_EQ(f[at + 12], kRoadDeepKeyTypeId);
    EXPECT_EQ(U16(f, at + 18), 0);
    EXPECT_EQ(U16(f, at + 32), 2);
    EXPECT_EQ(U16(f, at + 20), 3);
    EXPECT_EQ(U16(f, at + 34), 5);
    EXPECT_EQ(f[at + 46], 1);
    EXPECT_EQ(f[at + 53], kRoadDelveItemType);
    EXPECT_EQ(U16(f, at + 60), kRoadDelveCharmTypeId);
    EXPECT_EQ(f[at + 47], 2);
    EXPECT_EQ(U16(f, at + 62), 500);

    RecordingSession lobby;
    lobby.MutableOptions().worldRoad = false;
    AnswerDelveGates(lobby, {});
    EXPECT_TRUE(lobby.sent.empty()) << "no gate outside the world road";
}

TEST_F(WorldDelveTest, TheKeyOpensTheDelveTheMeadowGoesOutOfSightAndTheFloorStarts) {
    AnswerDelveEnter(s, DelveEnter(0));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0236}));
    EXPECT_EQ(s.sent[0].fields, PacketWriter().U32(kPlayer).U8(1).U8(0).U8(0).U8(0).U8(0).Data());
    s.sent.clear();

    AnswerDelveConfirm(s, DelveConfirm(0, 2));
    ExpectClientReadsAll(s);
    // The key is taken: its slot emptied.
    EXPECT_EQ(s.sent[0].opcode, 0x0206);
    EXPECT_EQ(s.sent[0].fields,
              PacketWriter().U8(kRoadDelveKeyBag).U8(kRoadDelveKeySlot).U8(0).U8(0).U8(0).Data());
    EXPECT_EQ(FindRoadItem(s.road, kRoadDelveKeyBag, kRoadDelveKeySlot), nullptr);
    EXPECT_EQ(s.sent[1].opcode, 0x0237);
    // Carried to the floor; every meadow monster out of sight, none of them again until the
    // player comes back.
    EXPECT_EQ(s.sent[2].opcode, 0x020B);
    EXPECT_FLOAT_EQ(s.road.x, kRoadDelveHallX);
    EXPECT_FLOAT_EQ(s.road.z, kRoadDelveHallZ);
    EXPECT_EQ(IdsOf(s, 0x0602).size(), kDelveMeadowMonsters);
    EXPECT_EQ(s.road.area, kRoadDelve);
    // A moment later: the crawlers' look, the crawlers, the goals.
    const auto later = std::find_if(s.sent.begin(), s.sent.end(),
                                    [](const Sent& m) { return m.delay.count() > 0; });
    ASSERT_NE(later, s.sent.end());
    EXPECT_EQ(later->opcode, 0x023A);
    EXPECT_EQ(IdsOf(s, 0x0601), (std::vector<uint32_t>{std::begin(kRoadDelveCrawlerIds),
                                                       std::end(kRoadDelveCrawlerIds)}));
    const Sent* goals = s.Last(0x0235);
    ASSERT_NE(goals, nullptr);
    EXPECT_EQ(goals->fields, PacketWriter()
                                 .U8(3)
                                 .U8(2)
                                 .U8(0)
                                 .U8(3)
                                 .U8(0)
                                 .U32(kRoadDelveKillGoal)
                                 .U32(kRoadDelveTimeLimitMs)
                                 .U32(0)
                                 .Zeros(36)
                                 .U32(0)
                                 .Data());
    EXPECT_TRUE(std::all_of(s.sent.begin(), s.sent.end(), [&](const Sent& m) {
        return m.delay == later->delay || m.delay.count() == 0;
    }));
}

TEST_F(WorldDelveTest, EntriesThatCannotBeAreRefusedOrNotAnswered) {
    // Without the deep key: refused with result 2.
    AnswerDelveEnter(s, DelveEnter(1));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0236}));
    EXPECT_EQ(s.sent[0].fields[4], 2);
    EXPECT_EQ(s.road.dungeon.entry, -1);
    // Requests for another warden, gate, player or entry, or of the wrong length: no answer.
    s.sent.clear();
    for (const std::vector<uint8_t>& fields :
         {DelveEnter(0, kRoadNpcId), DelveEnter(0, kRoadDelveWardenId, kPlayer + 1),
          DelveEnter(0, kRoadDelveWardenId, kPlayer, 1), DelveEnter(2), std::vector<uint8_t>(9)}) {
        AnswerDelveEnter(s, fields);
    }
    // A confirmation with no entry taken, then one with floors the entry does not have.
    AnswerDelveConfirm(s, DelveConfirm(0, 2));
    AnswerDelveEnter(s, DelveEnter(0));
    s.sent.clear();
    AnswerDelveConfirm(s, DelveConfirm(0, 5));
    EXPECT_TRUE(s.sent.empty());
    EXPECT_FALSE(s.road.dungeon.inside);
    EXPECT_NE(FindRoadItem(s.road, kRoadDelveKeyBag, kRoadDelveKeySlot), nullptr) << "key kept";
    // Inside already: result 4.
    Enter();
    AnswerDelveEnter(s, DelveEnter(0));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0236}));
    EXPECT_EQ(s.sent[0].fields[4], 4);
}

TEST_F(WorldDelveTest, EachCrawlerSlainCountsAndTheyDoNotComeBack) {
    Enter();
    Slay(kRoadDelveCrawlerIds[0]);
    const Sent* count = s.Last(0x023C);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->fields, PacketWriter().U8(0).U8(0).U32(1).Data());
    EXPECT_EQ(count->delay, kRoadDeathAfterBlow) << "with the crawler's death";
    Slay(kRoadDelveCrawlerIds[2]);
    EXPECT_EQ(U32(s.Last(0x023C)->fields, 2), 2u);
    ExpectClientReadsAll(s);
    // Long after: the bodies go, nobody comes back, and the meadow's monsters, which came back
    // meanwhile, are not shown on the delve's floor.
    s.road.monsters[0].dead = true;
    s.road.monsters[0].killedAt = start;
    s.sent.clear();
    TickWorldRoad(s, Clock::now() + std::chrono::minutes(1));
    EXPECT_EQ(IdsOf(s, 0x0602),
              (std::vector<uint32_t>{kRoadDelveCrawlerIds[0], kRoadDelveCrawlerIds[2]}));
    EXPECT_TRUE(IdsOf(s, 0x0601).empty());
    // A meadow monster cannot be attacked from the delve.
    s.sent.clear();
    AnswerMonsterAttack(s, AttackOn(kRoadMonsterId));
    EXPECT_TRUE(s.sent.empty());
}

TEST_F(WorldDelveTest, TheClearedFloorOffersTheRewardAndTheCharmAloneEndsTheRun) {
    Enter();
    Slay(kRoadDelveCrawlerIds[0]);
    s.sent.clear();
    AnswerDelveResult(s, DelveReport(1, 0, 0));
    EXPECT_TRUE(s.sent.empty()) << "one crawler short of the goal";
    Slay(kRoadDelveCrawlerIds[1]);
    s.sent.clear();
    AnswerDelveResult(s, DelveReport(1, 0, 0));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0238}));
    EXPECT_GT(s.sent[0].delay.count(), 3000) << "once the cleared banner has stood";
    EXPECT_EQ(s.sent[0].fields, PacketWriter()
                                    .U16(0)
                                    .U8(1)
                                    .U8(kRoadDelveItemType)
                                    .U16(kRoadDelveCharmTypeId)
                                    .U32(2 * kRoadDelveKillPoints)
                                    .U8(0)
                                    .Data());
    EXPECT_TRUE(s.road.monsters[5 + 2].dead) << "the crawler left standing is put down";

    s.sent.clear();
    AnswerDelveReply(s, DelveCode(4));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0205, 0x023B, 0x0238}));
    ExpectClientReadsAll(s);
    EXPECT_EQ(s.sent[0].fields[2], kRoadDelveItemType);
    EXPECT_EQ(s.sent[0].fields[3], kRoadDelveCharmTypeId);
    EXPECT_EQ(s.sent[1].fields[0], 0) << "the choice closes";
    EXPECT_EQ(s.sent[2].fields.back(), 2) << "the leave question";
    // Chosen once: a second choice is not answered.
    s.sent.clear();
    AnswerDelveReply(s, DelveCode(3));
    AnswerDelveMove(s, DelveCode(0));
    EXPECT_TRUE(s.sent.empty());
}

TEST_F(WorldDelveTest, TheRewardsPartsAndTheWholeWithTheNextFloor) {
    const struct {
        const char* what;
        void (*answer)(PracticeSession&, const std::vector<uint8_t>&);
        uint8_t code;
        std::vector<uint16_t> sent;
        uint32_t experience;  // gained
        bool charm;
        bool nextFloor;
    } cases[] = {
        {"the kill points alone", AnswerDelveReply, 3, {0x0207, 0x023B, 0x0238}, 50, false, false},
        {"nothing but experience", AnswerDelveReply, 7, {0x0207, 0x023B, 0x0238}, 50, false, false},
        {"all of it and on", AnswerDelveMove, 0, {0x0205, 0x0207, 0x023B}, 50, true, true},
    };
    for (const auto& c : cases) {
        s.road = WorldRoadState{};
        s.road.playerId = kPlayer;
        SendWorldRoad(s);
        StillCrowd();
        Enter();
        Clear();
        const uint32_t experience = s.road.experience;
        c.answer(s, DelveCode(c.code));
        std::vector<uint16_t> now;
        for (const Sent& m : s.sent) {
            if (m.delay.count() == 0) {
                now.push_back(m.opcode);
            }
        }
        EXPECT_EQ(now, c.sent) << c.what;
        EXPECT_EQ(s.road.experience - experience, c.experience) << c.what;
        EXPECT_EQ(std::count_if(s.road.items.begin(), s.road.items.end(),
                                [](const RoadItem& i) {
                                    return i.typeId == kRoadDelveCharmTypeId &&
                                           i.type == kRoadDelveItemType;
                                }),
                  c.charm ? 1 : 0)
            << c.what;
        EXPECT_EQ(s.road.dungeon.floor, c.nextFloor ? 1 : 0) << c.what;
        EXPECT_EQ(s.road.dungeon.running, c.nextFloor) << c.what;
        ExpectClientReadsAll(s);
    }
}

TEST_F(WorldDelveTest, WithoutRoomTheCharmIsRefusedAndTheChoiceStays) {
    Enter();
    Clear();
    for (uint8_t bag = 1; bag < kRoadBags; ++bag) {
        for (uint8_t slot = 0; slot < kRoadBagSlots; ++slot) {
            if (FindRoadItem(s.road, bag, slot) == nullptr) {
                s.road.items.push_back({bag, slot, 25, 1, 1, "Healing Draught", kRoadNotWorn});
            }
        }
    }
    AnswerDelveReply(s, DelveCode(4));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x023B}));
    EXPECT_EQ(s.sent[0].fields[0], 1);
    EXPECT_TRUE(s.road.dungeon.rewardOffered);
}

TEST_F(WorldDelveTest, LeavingOrAFailedFloorBringsThePlayerBackToTheMeadow) {
    for (const bool failed : {false, true}) {
        s.road = WorldRoadState{};
        s.road.playerId = kPlayer;
        SendWorldRoad(s);
        StillCrowd();
        Enter();
        Slay(kRoadDelveCrawlerIds[0]);
        s.sent.clear();
        if (failed) {
            AnswerDelveResult(s, DelveReport(0, 0, 0));
            EXPECT_TRUE(s.sent.empty()) << "the failure's banner";
            AnswerDelveResult(s, DelveReport(0, 1, 0));
        } else {
            AnswerDelveMove(s, DelveCode(2));
        }
        ExpectClientReadsAll(s);
        // The crawlers still standing go (the slain one's body too), the player comes out
        // beside the warden and the meadow's monsters come back into sight.
        EXPECT_EQ(IdsOf(s, 0x0602).size(), std::size(kRoadDelveCrawlerIds)) << failed;
        EXPECT_EQ(IdsOf(s, 0x0601).size(), kDelveMeadowMonsters) << failed;
        EXPECT_FLOAT_EQ(s.road.x, kRoadDelveExitX);
        EXPECT_FLOAT_EQ(s.road.z, kRoadDelveExitZ);
        EXPECT_EQ(s.road.area, kRoadMeadow);
        EXPECT_FALSE(s.road.dungeon.inside);
        EXPECT_EQ(s.notes.back(), "# game: the player left the delve");
    }
}

}  // namespace
