/*
 * Runs SubtractCharacterPoints on one fake character, resetting its pools and state for each case,
 * and compares the pool picked by kind with an allowed range.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "state/character_points.h"
#include "tests/support/fake_world.h"

namespace velmor::test {
namespace {

TEST(CharacterPointsTest, LossesFloorAtZeroAndALivingCharacterNeverShowsZeroHp) {
    struct Case {
        const char* what;
        int kind;
        uint32_t before;
        int32_t state;
        uint32_t amount;
        uint32_t low, high;  // the value after lies in low..high
    };
    // Taking all 300 hp or more leaves a living character between 2 and 21, while state 4 counts
    // as dead and may reach 0.
    const Case cases[] = {
        {"hp loss inside the pool", 0, 300, 0, 120, 180, 180},
        {"hp loss past 0 on a living character", 0, 300, 0, 500, 2, 21},
        {"hp loss of exactly the pool", 0, 300, 8, 300, 2, 21},
        {"hp loss on a dead character", 0, 300, 4, 500, 0, 0},
        {"mp floor", 1, 10, 0, 500, 0, 0},
        {"sp floor", 2, 10, 0, 500, 0, 0},
        {"an unknown pool", 3, 10, 0, 5, 10, 10},
    };
    FakeWorld world;
    FakeCharacter& target = world.Add(5);
    // The hp left to a survivor varies within its range; a fixed seed makes runs repeatable.
    std::srand(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHARACTER_VALUES& v = target.Values();
        v.hp = v.mp = v.sp = c.before;
        v.state = c.state;
        SubtractCharacterPoints(c.kind, 5, c.amount);
        const uint32_t after = c.kind == 1 ? v.mp : c.kind == 2 ? v.sp : v.hp;
        EXPECT_GE(after, c.low);
        EXPECT_LE(after, c.high);
    }
    SubtractCharacterPoints(0, 99, 10);  // nobody with that id: nothing happens
    // The unknown pool case left hp at 10.
    EXPECT_EQ(target.Values().hp, 10u);
}

}  // namespace
}  // namespace velmor::test
