// A frame of the character step allocates nothing: idle, walking, running, swimming, attacking
// and seated characters alike.
#include "tests/support/allocation_count.h"

#include <gtest/gtest.h>

#include "tests/world/character_motion_fixture.h"

namespace character_test {
namespace {

class CharacterUpdateAllocationTest : public CharacterMotionTest {};

TEST_F(CharacterUpdateAllocationTest, AFrameOfTwoHundredCharactersAllocatesNothing) {
    std::vector<std::unique_ptr<CCharacter>> crowd;
    for (int n = 0; n < 200; ++n) {
        auto c = Human<CCharacter>();
        c->objectId = static_cast<uint32_t>(n + 1);
        c->position[0] = static_cast<float>(n % 20);
        c->position[2] = static_cast<float>(n / 20);
        c->targetPosition[0] = c->position[0] + 5.0f;
        switch (n % 6) {
            case 0:
                break;
            case 1:
                c->state = 1;
                c->motion = 1;
                c->running = 0;
                break;
            case 2:
                c->state = 1;
                c->motion = 2;
                c->moveSpeed = 4;
                break;
            case 3:
                c->inWater = 1;
                c->motion = 7;
                c->state = 1;
                c->position[1] = -0.4f;
                break;
            case 4:
                c->state = 2;
                c->motion = kTwoHitAttack;
                c->equipType[5] = kSword;
                c->equipTypeId[5] = 1;
                c->hitPending = 1;
                c->hitEffectKind = 0;
                c->hitOnCharacter = 1;
                c->hitTargetId = 1;
                break;
            default:
                c->state = 7;
                c->motion = 12;
                break;
        }
        c->motionTime = static_cast<float>(n % 30);
        crowd.push_back(std::move(c));
    }
    // The first frame reads the animations.
    for (auto& c : crowd) {
        Step(*c, 0.05f);
        c->UpdateOther(nullptr);
    }
    // The recording sound device writes a log line for each sound, and every spark, ripple or
    // dust cloud is a new particle system of the world: without the sound manager, with the
    // effects off and the clock standing (no ripple or dust is due) the count is the
    // characters' own.
    g_SoundManager.Release();
    g_Settings.ADVANCED.EFFECTS = 0;
    const uint64_t before = velmor::test::AllocationCount();
    for (int frame = 0; frame < 3; ++frame) {
        for (auto& c : crowd) {
            Step(*c, 0.05f);
            c->UpdateOther(nullptr);
        }
    }
    EXPECT_EQ(velmor::test::AllocationCount() - before, 0u);
}

}  // namespace
}  // namespace character_test
