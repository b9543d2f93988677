// The road's kill quest at the hunter: taking it, the kills the server counts (and those it does
// not), the hand-in with its reward, and the requests it refuses. Every message the road sends
// is read back through the client's own decoders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/net/testserver/world_road_fixture.h"
#include "tools/testserver/world_quest.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace {

using namespace velmor::practice;
using namespace velmor::practice::road_test;
using velmor::test::PacketWriter;

std::vector<uint8_t> QuestRequest(uint32_t npcId = kRoadQuestNpcId,
                                  uint16_t questId = kRoadQuestId) {
    return PacketWriter().U32(npcId).U16(questId).Data();
}

class WorldQuestTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.road.playerId = kPlayer;
        // The walker and the wanderer stand still: the player never moves here.
        SendWorldRoad(s);
        s.sent.clear();
    }

    // Strikes the monster until it dies.
    void Kill(uint32_t monsterId) {
        AnswerMonsterAttack(s, PacketWriter().U32(monsterId).Data());
        for (int blow = 0; blow < 20 && s.road.attacking == monsterId; ++blow) {
            TickWorldRoad(s, s.road.nextBlow);
        }
        ASSERT_EQ(s.road.attacking, 0u);
    }

    // The 0x0905 progress messages sent so far, as "quest/counter/value".
    std::vector<std::string> Progress() const {
        std::vector<std::string> out;
        for (const Sent& m : s.sent) {
            if (m.opcode == 0x0905) {
                out.push_back(std::to_string(U16(m.fields, 0)) + "/" + std::to_string(m.fields[2]) +
                              "/" + std::to_string(m.fields[3]));
            }
        }
        return out;
    }

    RecordingSession s;
};

TEST_F(WorldQuestTest, TakenCountedAndHandedInWithItsReward) {
    AnswerQuestStart(s, QuestRequest());
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0902});
    EXPECT_EQ(s.sent[0].fields, PacketWriter().U32(0).U16(kRoadQuestId).Data());
    EXPECT_EQ(s.notes.back(), "# game: quest Beetle Hunt accepted");

    Kill(kRoadQuestBeetleIds[0]);
    EXPECT_EQ(s.notes.back(), "# game: quest Beetle Hunt kill counted, 1 of 2");
    Kill(kRoadQuestBeetleIds[1]);
    EXPECT_EQ(s.notes.back(), "# game: quest Beetle Hunt kill counted, 2 of 2");
    // A kill past the quest's count is not counted again.
    Kill(kRoadMonsterId);
    EXPECT_EQ(Progress(), (std::vector<std::string>{"1/0/1", "1/0/2"}));
    EXPECT_EQ(s.road.quest.kills, kRoadQuestKills);

    const uint32_t experience = s.road.experience;
    const uint32_t money = s.road.money;
    s.sent.clear();
    AnswerQuestComplete(s, QuestRequest());
    // The server's money counts the reward as the client's does, or its next answer that
    // carries the money would take the reward back.
    EXPECT_EQ(s.road.money, money + kRoadQuestMoney);
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0903, 0x0207}));
    // The first free slot of the bags is bag 1, slot 3 (the draughts, the axe and the jerkin
    // hold 0 to 2).
    EXPECT_EQ(s.sent[0].fields, PacketWriter()
                                    .U32(kRoadQuestNpcId)
                                    .U16(kRoadQuestId)
                                    .U8(1)
                                    .U8(0)
                                    .U32(0)
                                    .U32(kRoadQuestMoney)
                                    .U8(1)
                                    .U8(1)
                                    .U8(3)
                                    .U8(kRoadQuestRewardType)
                                    .U8(kRoadQuestRewardTypeId)
                                    .Zeros(10)
                                    .Data());
    EXPECT_EQ(U32(s.sent[1].fields, 0), kRoadQuestExperience);
    EXPECT_EQ(s.road.experience, experience + kRoadQuestExperience);
    const RoadItem* reward = FindRoadItem(s.road, 1, 3);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->type, kRoadQuestRewardType);
    EXPECT_EQ(reward->typeId, kRoadQuestRewardTypeId);
    EXPECT_EQ(s.notes.back(),
              "# game: quest Beetle Hunt handed in: 500 money, 120 experience, "
              "Beetle-Shell Jerkin to bag 1 slot 3");
    ExpectClientReadsAll(s);

    // Handed in once: a second hand-in and a new start are refused.
    s.sent.clear();
    AnswerQuestComplete(s, QuestRequest());
    AnswerQuestStart(s, QuestRequest());
    EXPECT_TRUE(s.sent.empty());
}

TEST_F(WorldQuestTest, OnlyKillsOfItsMonsterWhileTakenCount) {
    // Before the quest is taken a beetle's death counts nothing.
    Kill(kRoadQuestBeetleIds[0]);
    AnswerQuestStart(s, QuestRequest());
    // The wanderer is no beetle.
    s.road.hp = kRoadPlayerMaxHp * 10;
    Kill(kRoadWandererId);
    EXPECT_TRUE(Progress().empty());
    EXPECT_EQ(s.road.quest.kills, 0);
    // The road's first monster is a beetle too.
    Kill(kRoadMonsterId);
    EXPECT_EQ(Progress(), std::vector<std::string>{"1/0/1"});
    ExpectClientReadsAll(s);
}

// A request that is refused sends nothing, changes nothing and says so in the log.
struct Refusal {
    const char* what;
    std::vector<uint8_t> fields;
    int kills;  // beetles killed after taking the quest (-1: the quest is not taken)
    bool dead = false;
    bool fullBags = false;
};

TEST_F(WorldQuestTest, RequestsThatCannotBeAreRefused) {
    const std::vector<uint8_t> shortRequest = PacketWriter().U32(kRoadQuestNpcId).Data();
    const std::vector<uint8_t> longRequest =
        PacketWriter().U32(kRoadQuestNpcId).U16(1).U8(0).Data();
    const Refusal starts[] = {
        {"another NPC", QuestRequest(kRoadNpcId), -1},
        {"another quest", QuestRequest(kRoadQuestNpcId, 2), -1},
        {"short", shortRequest, -1},
        {"long", longRequest, -1},
        {"taken already", QuestRequest(), 0},
        {"dead", QuestRequest(), -1, true},
    };
    for (const Refusal& r : starts) {
        SetUp();
        if (r.kills >= 0) {
            AnswerQuestStart(s, QuestRequest());
        }
        s.road.dead = r.dead;
        s.sent.clear();
        const RoadQuestState before = s.road.quest;
        AnswerQuestStart(s, r.fields);
        EXPECT_TRUE(s.sent.empty()) << r.what;
        EXPECT_EQ(s.road.quest.taken, before.taken) << r.what;
        EXPECT_EQ(s.notes.back(), "# game: quest start refused") << r.what;
    }
    const Refusal handIns[] = {
        {"not taken", QuestRequest(), -1},
        {"one kill short", QuestRequest(), 1},
        {"another NPC", QuestRequest(kRoadNpcId), 2},
        {"another quest", QuestRequest(kRoadQuestNpcId, 2), 2},
        {"short", shortRequest, 2},
        {"long", longRequest, 2},
        {"dead", QuestRequest(), 2, true},
        {"no room in the bags", QuestRequest(), 2, false, true},
    };
    for (const Refusal& r : handIns) {
        SetUp();
        if (r.kills >= 0) {
            AnswerQuestStart(s, QuestRequest());
            s.road.quest.kills = static_cast<uint8_t>(r.kills);
        }
        if (r.fullBags) {
            for (uint8_t bag = 1; bag < kRoadBags; ++bag) {
                for (uint8_t slot = 0; slot < kRoadBagSlots; ++slot) {
                    if (FindRoadItem(s.road, bag, slot) == nullptr) {
                        s.road.items.push_back({bag, slot, 25, 1, 1, "Healing Draught"});
                    }
                }
            }
        }
        s.road.dead = r.dead;
        s.sent.clear();
        const size_t items = s.road.items.size();
        AnswerQuestComplete(s, r.fields);
        EXPECT_TRUE(s.sent.empty()) << r.what;
        EXPECT_FALSE(s.road.quest.handedIn) << r.what;
        EXPECT_EQ(s.road.items.size(), items) << r.what;
        EXPECT_EQ(s.notes.back(), "# game: quest hand-in refused") << r.what;
    }
}

}  // namespace

namespace {

TEST_F(WorldQuestTest, TheGuidesStepFollowsTheKillQuestAndIsDoneWithoutAnNpc) {
    const std::vector<uint8_t> take = QuestRequest(kRoadQuestNpcId, kRoadGuideQuestId);
    const std::vector<uint8_t> done = QuestRequest(0, kRoadGuideQuestId);
    AnswerQuestStart(s, take);
    EXPECT_TRUE(s.sent.empty()) << "offered only once the kill quest is handed in";
    s.road.quest.handedIn = true;
    AnswerQuestComplete(s, done);
    EXPECT_TRUE(s.sent.empty()) << "not taken";
    AnswerQuestStart(s, QuestRequest(kRoadNpcId, kRoadGuideQuestId));
    EXPECT_TRUE(s.sent.empty()) << "at another NPC";

    AnswerQuestStart(s, take);
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0902});
    EXPECT_EQ(s.sent[0].fields, PacketWriter().U32(0).U16(kRoadGuideQuestId).Data());
    s.sent.clear();
    AnswerQuestComplete(s, QuestRequest(kRoadQuestNpcId, kRoadGuideQuestId));
    EXPECT_TRUE(s.sent.empty()) << "the guide reports it without an NPC";

    const uint32_t money = s.road.money;
    AnswerQuestComplete(s, done);
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0903});
    ExpectClientReadsAll(s);
    EXPECT_EQ(U32(s.sent[0].fields, 0), 0u);
    EXPECT_EQ(U16(s.sent[0].fields, 4), kRoadGuideQuestId);
    EXPECT_EQ(s.sent[0].fields[6], 1) << "success";
    EXPECT_EQ(U32(s.sent[0].fields, 12), kRoadGuideQuestMoney);
    EXPECT_EQ(s.road.money, money + kRoadGuideQuestMoney);
    EXPECT_EQ(s.notes.back(), "# game: quest First Steps done: 50 money");

    s.sent.clear();
    AnswerQuestComplete(s, done);
    AnswerQuestStart(s, take);
    EXPECT_TRUE(s.sent.empty()) << "done once";
}

}  // namespace

namespace {

TEST_F(WorldQuestTest, TheCharactersQuestsStayAndAreToldAtTheNextEntry) {
    // A fresh character: no quest lists at the entry.
    EXPECT_EQ(s.Last(0x0906), nullptr);
    s.road.quest.handedIn = true;
    s.road.quest.guideTaken = true;
    SendWorldRoad(s);
    EXPECT_TRUE(s.road.quest.handedIn);
    EXPECT_TRUE(s.road.quest.guideTaken);
    const Sent* finished = s.Last(0x0906);
    const Sent* taken = s.Last(0x0901);
    ASSERT_NE(finished, nullptr);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(finished->fields, (std::vector<uint8_t>{1, kRoadQuestId, 0, 1}));
    EXPECT_EQ(taken->fields, PacketWriter()
                                 .U8(1)
                                 .U16(kRoadGuideQuestId)
                                 .U16(0)
                                 .U8(0)
                                 .U8(0)
                                 .U8(0)
                                 .Data());
    RecordingSession lists;
    lists.sent = {*finished, *taken};
    ExpectClientReadsAll(lists);
}

}  // namespace
