// The character windows' corner of the practice road: the level a kill's experience brings, the
// stat points the sheet hands out and the trainer gives back, the gene tome's conversion and
// the inspection of Ysolde. Every message is read back through the client's own decoders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/net/testserver/world_road_fixture.h"
#include "tools/testserver/world_char.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace {

using namespace velmor::practice;
using namespace velmor::practice::road_test;
using velmor::test::PacketWriter;

class WorldCharTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.road.playerId = kPlayer;
        SendWorldRoad(s);
        s.sent.clear();
        s.notes.clear();
    }

    void Kill(uint32_t monsterId) {
        AnswerMonsterAttack(s, PacketWriter().U32(monsterId).Data());
        for (int blow = 0; blow < 20 && s.road.attacking == monsterId; ++blow) {
            TickWorldRoad(s, s.road.nextBlow);
        }
        ASSERT_EQ(s.road.attacking, 0u);
    }

    // The six points of the status sheet's request, in its order (stats 0, 1, 2, 3, 5, 4).
    static std::vector<uint8_t> Points(std::initializer_list<uint16_t> inRequestOrder) {
        PacketWriter w;
        for (const uint16_t p : inRequestOrder) {
            w.U16(p);
        }
        return w.Data();
    }

    RecordingSession s;
};

TEST_F(WorldCharTest, TheEntryTellsTheStatsTheResetsAndTheTrainers) {
    RecordingSession entry;
    entry.road.playerId = kPlayer;
    SendCharRoad(entry);
    ASSERT_EQ(entry.Opcodes(), (std::vector<uint16_t>{0x023F, 0x021B, 0x0E01, 0x0E01}));
    // The free points, then the stats as the message carries them: STR, DEX, REC, INT, WIS, LUC.
    EXPECT_EQ(entry.sent[0].fields,
              PacketWriter().U16(3).U16(14).U16(11).U16(9).U16(5).U16(6).U16(7).Data());
    EXPECT_EQ(entry.sent[1].fields, PacketWriter().U8(2).U8(1).Data());
    // The stat trainer and the skill trainer: one kind, told apart by their NPC ids.
    EXPECT_EQ(U32(entry.sent[2].fields, 0), kCharTrainerId);
    EXPECT_EQ(entry.sent[2].fields[4], kCharTrainerKind);
    EXPECT_EQ(entry.sent[2].fields[5], kCharTrainerType);
    EXPECT_EQ(U32(entry.sent[3].fields, 0), kCharSkillTrainerId);
    EXPECT_EQ(entry.sent[3].fields[4], kCharTrainerKind);
    EXPECT_EQ(entry.sent[3].fields[5], kCharSkillTrainerType);
    ExpectClientReadsAll(entry);
}

TEST_F(WorldCharTest, TheSkillResetFreesTheSpentPointsOnceThenIsRefused) {
    // The road's skill's point comes back beside the free ones, then the resets left.
    AnswerSkillReset(s, {});
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0215, 0x021B}));
    EXPECT_EQ(
        s.sent[0].fields,
        PacketWriter().U8(1).U16(kCharStartSkillPoints + kCharStartSpentSkillPoints).U8(0).Data());
    EXPECT_EQ(s.sent[1].fields, PacketWriter().U8(kCharStatResets).U8(0).Data());
    EXPECT_EQ(s.notes.back(), "# game: skills reset, 5 skill points free, 0 resets left");
    ExpectClientReadsAll(s);
    // None left: the result alone, the points unchanged.
    s.sent.clear();
    AnswerSkillReset(s, {});
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0215}));
    EXPECT_EQ(s.sent[0].fields, PacketWriter().U8(0).Data());
    EXPECT_EQ(s.road.chars.skillPoints, kCharStartSkillPoints + kCharStartSpentSkillPoints);
    EXPECT_EQ(s.notes.back(), "# game: skill reset refused: none left");
}

TEST_F(WorldCharTest, OnlyAKillThatPassesTheLevelsEndLevelsThePlayer) {
    // A beetle's experience leaves the player in level 7 (400 + 30 of its 900).
    Kill(kRoadMonsterId);
    EXPECT_EQ(s.Last(0x0508), nullptr);
    EXPECT_EQ(s.road.chars.level, 7);

    // The straw boar's 600 in all pass it: its experience beyond a kill's, then the level.
    s.sent.clear();
    Kill(kCharBoarId);
    const Sent* extra = nullptr;
    for (const Sent& m : s.sent) {
        extra = m.opcode == 0x0207 && U32(m.fields, 0) == kCharBoarExperience - kRoadKillExperience
                    ? &m
                    : extra;
    }
    ASSERT_NE(extra, nullptr);
    const Sent* level = s.Last(0x0508);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->fields,
              PacketWriter().U32(kPlayer).U16(8).U16(8).U16(5).U32(900).U32(1600).Data());
    EXPECT_EQ(level->delay, kRoadDeathAfterBlow) << "with the boar's death";
    EXPECT_EQ(s.road.experience, 400u + 30 + 600);
    EXPECT_EQ(s.road.chars.stats[0], 15) << "the job's main stat grows with the level";
    ExpectClientReadsAll(s);
}

TEST_F(WorldCharTest, PointsHandedOutAreTakenInTheGamesOrderAndTheResetGivesThemBack) {
    // One on stat 0 and two on stat 5 (the request's fifth field).
    AnswerStatDistribute(s, Points({1, 0, 0, 0, 2, 0}));
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0208});
    EXPECT_EQ(s.sent[0].fields, PacketWriter().U16(1).U16(0).U16(0).U16(0).U16(0).U16(2).Data());
    EXPECT_EQ(s.notes.back(), "# game: stat points taken, stats 15 6 11 9 5 9, 0 free");

    // More than the free points, or none at all, is refused without an answer.
    s.sent.clear();
    for (const auto& asked :
         {Points({1, 0, 0, 0, 0, 0}), Points({0, 0, 0, 0, 0, 0}), std::vector<uint8_t>(11, 0)}) {
        AnswerStatDistribute(s, asked);
    }
    EXPECT_TRUE(s.sent.empty());

    // The trainer's reset gives the three back; with no reset left it is refused.
    AnswerStatReset(s, {});
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0214});
    EXPECT_EQ(s.sent[0].fields,
              PacketWriter().U8(1).U16(3).U16(14).U16(11).U16(9).U16(5).U16(6).U16(7).Data());
    AnswerStatReset(s, {});
    ExpectClientReadsAll(s);
    // The refusal carries the result alone.
    AnswerStatReset(s, {});
    ASSERT_EQ(s.sent.size(), 3u);
    EXPECT_EQ(s.sent[2].fields, PacketWriter().U8(0).Data());
    EXPECT_EQ(s.notes.back(), "# game: stat reset refused: none left");
}

TEST_F(WorldCharTest, TheGeneTomeOpensTheConversionWhichTakesAmountsUpToItsLimit) {
    // Using the tome opens the conversion for its place; other items are left to the bags'
    // answers.
    EXPECT_FALSE(AnswerCharItemUse(s, PacketWriter().U8(1).U8(0).Data()));
    ASSERT_TRUE(AnswerCharItemUse(s, PacketWriter().U8(kCharTomeBag).U8(kCharTomeSlot).Data()));
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0813});
    EXPECT_EQ(s.sent[0].fields, PacketWriter().U8(0).U8(1).U8(kCharTomeBag).U8(0).Data());

    const struct {
        const char* what;
        uint8_t bag, slot;
        uint16_t amount;
        std::vector<uint8_t> answer;
    } cases[] = {
        {"an amount within the limit", kCharTomeBag, 0, 250,
         PacketWriter().U8(0).U8(0).U16(250).Data()},
        {"the limit itself", kCharTomeBag, 0, kCharTomeLimit,
         PacketWriter().U8(0).U8(0).U16(kCharTomeLimit).Data()},
        {"past the limit", kCharTomeBag, 0, kCharTomeLimit + 1,
         PacketWriter().U8(1).U8(0).U16(0).Data()},
        {"nothing", kCharTomeBag, 0, 0, PacketWriter().U8(1).U8(0).U16(0).Data()},
        {"another item", 1, 0, 10, PacketWriter().U8(1).U8(0).U16(0).Data()},
    };
    for (const auto& c : cases) {
        s.sent.clear();
        AnswerGeneConversion(s, PacketWriter().U8(c.bag).U8(c.slot).U16(c.amount).Data());
        ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0812}) << c.what;
        EXPECT_EQ(s.sent[0].fields, c.answer) << c.what;
        ExpectClientReadsAll(s);
    }
}

TEST_F(WorldCharTest, YsoldeComesIntoViewNearbyAndHerEquipmentShowsToAnInspection) {
    // Out of sight she cannot be inspected.
    AnswerInspect(s, PacketWriter().U32(kCharPartnerId).Data());
    EXPECT_TRUE(s.sent.empty());
    // A move at the start does not bring her into view; one beside her does, once.
    const auto move = [&](float x, float z) {
        AnswerMove(s, PacketWriter().U8(0x80).U16(0).F32(x).F32(kRoadStartY).F32(z).Data());
    };
    move(kRoadStartX, kRoadStartZ);
    move(kCharPartnerX + 2.0f, kCharPartnerZ);
    move(kCharPartnerX + 1.0f, kCharPartnerZ);
    std::vector<uint16_t> shown;
    for (const Sent& m : s.sent) {
        if (m.opcode == 0x0201) {
            shown.push_back(m.opcode);
            EXPECT_EQ(U32(m.fields, 0), kCharPartnerId);
        }
    }
    EXPECT_EQ(shown.size(), 1u);
    ASSERT_TRUE(AnswerCharRoadDetails(s, kCharPartnerId));
    EXPECT_FALSE(AnswerCharRoadDetails(s, kRoadNeighbourId));

    s.sent.clear();
    AnswerInspect(s, PacketWriter().U32(kCharPartnerId).Data());
    AnswerInspect(s, PacketWriter().U32(kRoadNeighbourId).Data());
    AnswerInspect(s, PacketWriter().U32(12345).Data());
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0307, 0x0307}));
    // Her four items, 77 bytes each: the spear's cell, type and type id first.
    ASSERT_EQ(s.sent[0].fields.size(), 1u + 4 * 77);
    EXPECT_EQ(s.sent[0].fields[0], 4);
    EXPECT_EQ(std::vector<uint8_t>(s.sent[0].fields.begin() + 1, s.sent[0].fields.begin() + 4),
              (std::vector<uint8_t>{5, 1, 3}));
    EXPECT_EQ(s.sent[0].fields[1 + 3 * 77], kCharRingCell);
    // The neighbour wears nothing.
    EXPECT_EQ(s.sent[1].fields, PacketWriter().U8(0).Data());
    EXPECT_EQ(s.notes.back(), "# game: inspection refused");
    ExpectClientReadsAll(s);
}

TEST_F(WorldCharTest, TheOldTuskerComesOutNearItsLairAndItsKillTakesThePlayerToLevelTwenty) {
    const auto move = [&](float x, float z) {
        AnswerMove(s, PacketWriter().U8(0x80).U16(0).F32(x).F32(kRoadStartY).F32(z).Data());
    };
    const auto shown = [&] {
        std::vector<uint32_t> ids;
        for (const Sent& m : s.sent) {
            if (m.opcode == 0x0601) {
                ids.push_back(U32(m.fields, 0));
            }
        }
        return ids;
    };
    // Not at the world entry, nor from the start: it cannot be attacked there.
    EXPECT_EQ(s.road.monsters[kCharTuskerSlot].id, 0u);
    move(kRoadStartX, kRoadStartZ);
    EXPECT_TRUE(shown().empty());
    AnswerMonsterAttack(s, PacketWriter().U32(kCharTuskerId).Data());
    EXPECT_EQ(s.road.attacking, 0u);

    // Near its lair it comes out, with its appearance, once.
    move(kCharTuskerX, kCharTuskerZ + kCharTuskerSight + 1.0f);
    EXPECT_TRUE(shown().empty());
    move(kCharTuskerX, kCharTuskerZ + kCharTuskerSight - 1.0f);
    move(kCharTuskerX, kCharTuskerZ + 2.0f);
    ASSERT_EQ(shown(), std::vector<uint32_t>{kCharTuskerId});
    const Sent* out = s.Last(0x0601);
    EXPECT_EQ(out->fields[4], 1) << "with its appearance";
    EXPECT_EQ(U16(out->fields, 5), kCharTuskerType);
    EXPECT_EQ(s.notes.back(), "# game: the old tusker comes out of its lair");

    // From level 7 (400 experience) its kill takes the player to level 20 in one step: the
    // points of thirteen levels, the range of level 20.
    s.sent.clear();
    Kill(kCharTuskerId);
    const Sent* level = s.Last(0x0508);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->fields, PacketWriter()
                                 .U32(kPlayer)
                                 .U16(20)
                                 .U16(kCharStartPoints + 13 * kCharPointsPerLevel)
                                 .U16(kCharStartSkillPoints + 13 * kCharSkillPointsPerLevel)
                                 .U32(22500)
                                 .U32(25600)
                                 .Data());
    EXPECT_EQ(s.road.experience, 400u + kCharTuskerExperience);
    ExpectClientReadsAll(s);
}

}  // namespace
