// Skill results applied late: what QueueDelayedHit keeps, and which game-state result and hit
// effect each due entry brings.

#include <gtest/gtest.h>

#include <vector>

#include "state/skill_hits.h"
#include "tests/support/game_state_builder.h"
#include "tests/world/world_effects_fixture.h"

namespace world_test {
namespace {

using velmor::test::GameStateBuilder;
using Op = SSkillHitCall::Kind;

// A character that keeps the effects attached to it.
class EffectTakingCharacter : public CCharacter {
public:
    struct Attached {
        int row;
        int effectId;
        float height;
    };
    // Records the call and does not pass it on to CCharacter, so the tests read the row, effect id
    // and height exactly as the world asked for them, in call order.
    void AttachEffect(int row, int effectId, float height) override {
        attached.push_back({row, effectId, height});
    }
    std::vector<Attached> attached;
};

class WorldDelayedHitTest : public WorldEffectsTest {
protected:
    static constexpr uint32_t kNow = 50000;

    void SetUp() override {
        WorldEffectsTest::SetUp();
        clock_.SetMilliseconds(kNow);
        // The watch is global and captures this fixture, so it has to be cleared before the
        // fixture goes away; TearDown does that first.
        SkillHitWatch() = [this](const SSkillHitCall& call) { calls_.push_back(call); };
        // Skills 10..14 with attributes 1..5; NPC skill 70 at level 1.
        std::vector<velmor::test::NamedRow> rows;
        for (int i = 0; i < 5; ++i) {
            // Level 2 is the level that QueuePlayerSkill writes into its entries; the two must
            // stay equal for the entries to match these rows.
            rows.push_back({{"id", 10 + i}, {"skilllevel", 2}, {"attribtype", 1 + i}});
        }
        GameStateBuilder(g_GameData)
            .SkillRows(rows)
            .NpcSkillRows({{{"id", 70}, {"skilllevel", 1}}});
    }
    void TearDown() override {
        SkillHitWatch() = nullptr;
        WorldEffectsTest::TearDown();
    }

    EffectTakingCharacter* AddTarget(uint32_t id) {
        auto c = std::make_unique<EffectTakingCharacter>();
        c->objectId = id;
        // Taken before the move: the world owns the character from then on, and the test only
        // looks at it through this pointer.
        EffectTakingCharacter* kept = c.get();
        World().AddCharacter(std::move(c));
        return kept;
    }

    // A character's skill result on a character or monster, due at `due`.
    void QueuePlayerSkill(uint16_t skill, uint32_t target, int32_t onCharacter, uint32_t due) {
        // Goes straight into the world's list, because QueueDelayedHit makes entries of NPC skills
        // on characters only. The due tick is absolute here, not a delay.
        SDelayedSkillResult e;
        e.targetIsCharacter = onCharacter;
        e.kind = 1;
        e.attackerId = 3;
        e.targetId = target;
        e.skillId = skill;
        e.skillLevel = 2;
        e.amounts[0] = 40;
        e.npcSkill = 0;
        e.dueTick = due;
        World().delayedSkillResults.push_back(e);
    }

    std::vector<SSkillHitCall> calls_;
};

TEST_F(WorldDelayedHitTest, AQueuedHitIsAnNpcSkillAtLevelOneOnACharacter) {
    // The last argument is a delay in milliseconds, not a tick: 250 on top of the clock's 50000
    // makes the entry due at 50250.
    World().QueueDelayedHit(6, 11, 22, 70, 100, 200, 300, 250);
    ASSERT_EQ(World().delayedSkillResults.size(), 1u);
    const SDelayedSkillResult& e = World().delayedSkillResults[0];
    EXPECT_EQ(e.targetIsCharacter, 1);
    EXPECT_EQ(e.kind, 6);
    EXPECT_EQ(e.attackerId, 11u);
    EXPECT_EQ(e.targetId, 22u);
    EXPECT_EQ(e.skillId, 70);
    EXPECT_EQ(e.skillLevel, 1);
    EXPECT_EQ(e.amounts[0], 100);
    EXPECT_EQ(e.amounts[2], 300);
    EXPECT_EQ(e.npcSkill, 1);
    EXPECT_EQ(e.dueTick, kNow + 250);
}

TEST_F(WorldDelayedHitTest, DueNpcSkillsReachTheGameStateAndEveryDueEntryGoes) {
    EffectTakingCharacter* target = AddTarget(22);
    // Due ticks are 50100, 50100 and 50400, so one run can meet two due entries and one that must
    // stay.
    World().QueueDelayedHit(6, 11, 22, 70, 100, 200, 300, 100);
    World().QueueDelayedHit(0, 11, 22, 71, 1, 1, 1, 100);  // not in the NPC table
    World().QueueDelayedHit(0, 11, 22, 70, 5, 5, 5, 400);

    // An entry runs only once the clock is past its tick: at exactly 50100 nothing happens and all
    // three entries stay.
    clock_.SetMilliseconds(kNow + 100);
    World().RunDelayedSkillResults();
    EXPECT_TRUE(calls_.empty()) << "due now is not yet past";
    EXPECT_EQ(World().delayedSkillResults.size(), 3u);

    // One millisecond later both entries of 50100 leave the list, but only skill 70 has a row, so
    // two removals bring one call.
    clock_.SetMilliseconds(kNow + 101);
    World().RunDelayedSkillResults();
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].operation, Op::kMonsterOnCharacter);
    EXPECT_EQ(calls_[0].kind, 6);
    EXPECT_EQ(calls_[0].attackerId, 11u);
    EXPECT_EQ(calls_[0].targetId, 22u);
    EXPECT_EQ(calls_[0].skillId, 70);
    EXPECT_EQ(calls_[0].level, 1);
    EXPECT_EQ(calls_[0].amounts[1], 200);
    EXPECT_TRUE(target->attached.empty()) << "an NPC skill shows no hit effect here";
    ASSERT_EQ(World().delayedSkillResults.size(), 1u) << "the unknown skill went too";
    EXPECT_EQ(World().delayedSkillResults[0].dueTick, kNow + 400);
}

TEST_F(WorldDelayedHitTest, APlayersSkillShowsTheHitEffectOfItsAttribute) {
    EffectTakingCharacter* target = AddTarget(22);
    // Indexed by skill id minus 10: skill 10 has attribute 1 and shows effect 2, skill 11 has
    // attribute 2 and shows effect 0. The ids do not follow the attribute's order.
    const int expected[] = {2, 0, 3, 1, 4};  // attributes 1..5
    for (uint16_t skill = 10; skill < 15; ++skill) {
        // A tick one below the clock is already past, so a single run handles all five, in the
        // order queued.
        QueuePlayerSkill(skill, 22, 1, kNow - 1);
    }
    World().RunDelayedSkillResults();
    ASSERT_EQ(target->attached.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(target->attached[i].row, 103);
        EXPECT_EQ(target->attached[i].effectId, expected[i]) << "attribute " << i + 1;
        EXPECT_EQ(target->attached[i].height, 0.0f);
    }
    ASSERT_EQ(calls_.size(), 5u);
    EXPECT_EQ(calls_[0].operation, Op::kCharacterOnCharacter);
    EXPECT_EQ(calls_[0].level, 2);
    EXPECT_EQ(calls_[0].amounts[0], 40);
    EXPECT_TRUE(World().delayedSkillResults.empty());
}

TEST_F(WorldDelayedHitTest, ResultsReachTheGameStateWhetherTheTargetIsThereOrNot) {
    auto monster = std::make_unique<CMonster>();
    monster->objectId = 30;
    World().AddMonster(std::move(monster));
    QueuePlayerSkill(10, 30, 0, kNow - 1);  // a monster in the world
    QueuePlayerSkill(10, 31, 0, kNow - 1);  // a monster that is gone
    QueuePlayerSkill(10, 99, 1, kNow - 1);  // a character that is gone
    QueuePlayerSkill(19, 22, 1, kNow - 1);  // a skill the table lacks
    World().RunDelayedSkillResults();
    // Four entries give three calls: a missing target does not stop the result, a missing skill
    // row does. The calls keep the queue's order, so the second is the one for monster 31.
    ASSERT_EQ(calls_.size(), 3u);
    EXPECT_EQ(calls_[0].operation, Op::kCharacterOnMonster);
    EXPECT_EQ(calls_[0].targetId, 30u);
    EXPECT_EQ(calls_[1].operation, Op::kCharacterOnMonster);
    EXPECT_EQ(calls_[2].operation, Op::kCharacterOnCharacter);
    EXPECT_TRUE(World().delayedSkillResults.empty());
}

TEST_F(WorldDelayedHitTest, AMonsterTargetWearsTheHitEffectOfTheSkillsAttribute) {
    // The effect file has to load first, since the count expected below comes from its effect 0.
    ASSERT_EQ(EffectList[103].LoadFile("three.EFT", "data/Effect"), 1);
    auto monster = std::make_unique<CMonster>();
    monster->objectId = 30;
    CMonster* target = World().AddMonster(std::move(monster));
    ASSERT_NE(target, nullptr);
    QueuePlayerSkill(11, 30, 0, kNow - 1);  // attribute 2: effect 0, three entries
    World().RunDelayedSkillResults();
    EXPECT_EQ(target->effects.Size(), 3u);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].operation, Op::kCharacterOnMonster);
}

TEST_F(WorldDelayedHitTest, ATickJustBeforeTheClocksWrapComesDueJustAfterIt) {
    clock_.SetMilliseconds(0xFFFFFF00u);
    // Due at 0xFFFFFF00 + 0x10 = 0xFFFFFF10, still before the wrap. The first run is at that very
    // tick, so it is not yet past.
    World().QueueDelayedHit(0, 1, 2, 70, 0, 0, 0, 0x10);
    clock_.SetMilliseconds(0xFFFFFF10u);
    World().RunDelayedSkillResults();
    EXPECT_TRUE(calls_.empty());
    // The clock has wrapped and 5 is the smaller number, yet 245 milliseconds have gone by since
    // 0xFFFFFF10. A plain comparison of the two ticks would hold the entry back; the wrapped
    // difference releases it.
    clock_.SetMilliseconds(0x05);
    World().RunDelayedSkillResults();
    EXPECT_EQ(calls_.size(), 1u);
}

}  // namespace
}  // namespace world_test
