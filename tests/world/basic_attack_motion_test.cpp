// A basic attack's motion on the world's own characters (0x0503): the attack state always comes
// with the weapon's attack motion, so that the attack ends with its motion and the character
// can walk and talk again, whatever motion or blend it was in when the attack came.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/crt_rand.h"
#include "state/item_use.h"
#include "state/net_work.h"
#include "tests/world/character_motion_fixture.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"
#include "world/world_view.h"

namespace character_test {
namespace {

constexpr uint32_t kFighterId = 40;
constexpr uint32_t kTargetId = 950;
constexpr int32_t kStateAttacking = 2;

// The characters of the motion tests, seen by the message handlers through the world's view.
class BasicAttackTest : public CharacterMotionTest {
protected:
    void SetUp() override {
        CharacterMotionTest::SetUp();
        SetWorldView(&WorldManagerView());
    }
    void TearDown() override {
        SetWorldView(nullptr);
        CharacterMotionTest::TearDown();
    }
};

TEST_F(BasicAttackTest, ABasicAttackPlaysItsMotionFromAnyBlendAndEndsWithIt) {
    struct Case {
        const char* what;
        int motion;      // the motion playing when the attack comes
        int blendingTo;  // -1: no blend under way
    };
    // The sword's swing the handler picks (35 + a draw of four) once the draws are seeded.
    constexpr uint32_t kSeed = 7;
    const int swing = 35 + plat::CrtRand(kSeed).Next() % 4;
    const Case cases[] = {
        {"standing", 0, -1},
        {"stopping after a run: a blend to the idle pose under way", 40, 0},
        {"starting to walk: a blend to the walk under way", 0, 1},
        {"between two blows: a blend to the battle stance under way", 38, 34},
        {"the same swing just over: a blend to the idle pose under way", swing, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ResetWorldMgrForTests();
        auto made = Human();
        made->objectId = kFighterId;
        made->equipType[5] = kSword;
        made->motion = k.motion;
        made->nextMotion = k.motion;
        if (k.blendingTo >= 0) {
            ASSERT_EQ(made->RequestMotion(static_cast<unsigned>(k.blendingTo)), 1);
        }
        CCharacter* fighter = g_WorldMgr.AddCharacter(std::move(made));
        ASSERT_NE(fighter, nullptr);
        auto target = std::make_unique<CMonster>();
        target->objectId = kTargetId;
        target->hp = 100;
        target->position = {0.0f, 5.0f, 1.0f};
        g_WorldMgr.AddMonster(std::move(target));

        CNetWork net;
        plat::Srand(kSeed);
        net.OnPacket_0503(1, kFighterId, kTargetId, 9, 0, 0);
        ASSERT_EQ(fighter->state, kStateAttacking);
        // Played at once, or blended into from a standing pose; never the blend's loop.
        const int playing = fighter->motionPending != 0 ? fighter->nextMotion : fighter->motion;
        EXPECT_TRUE(IsAttackMotion(playing)) << playing;
        EXPECT_TRUE(playing >= 35 && playing <= 38) << "the sword's attacks: " << playing;

        // The attack (30 frames) ends and the character stands again.
        for (int frame = 0; frame < 60 && fighter->state == kStateAttacking; ++frame) {
            Step(*fighter);
        }
        EXPECT_EQ(fighter->state, 0) << "motion " << fighter->motion;
    }
}

}  // namespace
}  // namespace character_test
