// The slot highlights: notices and frame steps on a fake clock.
#include <gtest/gtest.h>

#include "tests/ui/character/quick_slot_fixture.h"
#include "ui/character/slot_effect.h"

namespace character_test {
namespace {

class SlotEffectTest : public SlotWindowTest {
protected:
    void Notice(int32_t kind, int32_t key, int32_t effect) {
        SLOT_NOTICE n;
        n.target = 44;
        n.kind = kind;
        n.value1 = key;
        n.value2 = effect;
        effects.OnNotice(n);
    }
    std::vector<std::string> List() const {
        std::vector<std::string> out;
        for (const auto& e : effects.Effects()) {
            out.push_back(std::to_string(e.key) + ":" + std::to_string(e.kind) + ":" +
                          std::to_string(e.frame));
        }
        return out;
    }
    CSlotEffect effects;
};

TEST_F(SlotEffectTest, NoticesAddRemoveAndClear) {
    Notice(4, 9, 1);
    Notice(4, 9, 0);
    Notice(4, 9, 1);  // a duplicate pair
    Notice(4, 9, 3);  // no such kind
    Notice(4, 9, -1);
    Notice(4, 5, 2);
    EXPECT_EQ(List(), (std::vector<std::string>{"9:1:0", "9:0:0", "5:2:0"}));
    Notice(5, 9, 0);
    EXPECT_EQ(List(), std::vector<std::string>{"5:2:0"}) << "both kinds of the key go";
    Notice(7, 5, 0);
    EXPECT_EQ(List().size(), 1u) << "other messages are ignored";
    Notice(6, 0, 0);
    EXPECT_TRUE(List().empty());
    EXPECT_EQ(effects.Update(), 0);
}

TEST_F(SlotEffectTest, FramesStepOncePerUpdateAndTheOnceKindEnds) {
    H().clock.SetMilliseconds(1000);
    Notice(4, 3, 2);
    Notice(4, 3, 0);
    H().clock.SetMilliseconds(1029);
    effects.Update();
    EXPECT_EQ(List(), (std::vector<std::string>{"3:2:0", "3:0:0"}));
    // A late frame advances one step only.
    H().clock.SetMilliseconds(1500);
    effects.Update();
    EXPECT_EQ(List(), (std::vector<std::string>{"3:2:1", "3:0:1"}));
    for (int step = 2; step < 32; ++step) {
        H().clock.Advance(40);
        effects.Update();
    }
    EXPECT_EQ(List(), (std::vector<std::string>{"3:2:31", "3:0:31"}));
    H().clock.Advance(40);
    effects.Update();
    EXPECT_EQ(List(), std::vector<std::string>{"3:0:0"}) << "the twinkle ran 32 steps; the "
                                                             "turning rectangle starts over";
}

}  // namespace
}  // namespace character_test
