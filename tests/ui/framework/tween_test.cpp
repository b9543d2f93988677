/*
 * Drives the global tween manager with fixed frames and checks the values, lifetimes and easing
 * curves that come out. A tween is added under a name, Frames() advances it, and Value() or Find()
 * reads it back by that name. The frame length is a binary fraction, so frame counts give exact
 * times and the expected numbers can be worked out by hand. All tests share the one manager, so it
 * is emptied after each of them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ui/framework/view/tween_manager.h"

namespace {

// Frames of 0.125 s: animation time runs at 0.25 s a frame, exactly.
constexpr float kFrame = 0.125f;

class TweenTest : public ::testing::Test {
protected:
    void TearDown() override { g_TweenManager.Clear(); }

    double Value(const char* name) {
        // GetValue leaves its output alone for an unknown name, so a failed lookup is reported by
        // the EXPECT and then returns -99.
        double value = -99.0;
        EXPECT_TRUE(g_TweenManager.GetValue(name, value)) << name;
        return value;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            g_TweenManager.Update(kFrame);
        }
    }
};

TEST_F(TweenTest, ALinearTweenEndsAfterHalfItsDurationAndLeavesPastProgress1Point1) {
    g_TweenManager.Add("fade", 2.0f, 0, 0.0f, 1.0, 0.0);
    EXPECT_EQ(Value("fade"), 1.0);
    Frames(4);  // 0.5 s
    EXPECT_DOUBLE_EQ(Value("fade"), 0.5);
    Frames(4);  // 1 s
    EXPECT_DOUBLE_EQ(Value("fade"), 0.0);
    Frames(1);  // progress 1.125, kept for this frame
    EXPECT_DOUBLE_EQ(Value("fade"), 0.0);
    EXPECT_FLOAT_EQ(g_TweenManager.Find("fade")->progress, 1.125f);
    // Progress passed 1.1 on the ninth frame, but the tween goes only on this tenth update, so its
    // last values stay readable for one frame.
    Frames(1);
    EXPECT_EQ(g_TweenManager.Find("fade"), nullptr);
    EXPECT_EQ(g_TweenManager.Count(), 0u);
}

TEST_F(TweenTest, ADelayHoldsTheStartAndReAddingRestarts) {
    g_TweenManager.AddVector("move", {10.0, 20.0}, {30.0, 0.0}, 1.0f, 0, 1.0f);
    Frames(4);  // 0.5 s of frame time = the delay
    EXPECT_EQ(Value("move"), 10.0);
    Frames(1);
    // A quarter of the way: 10 + 20 * 0.25 = 15, and the second value falls to 20 - 20 * 0.25 =
    // 15.
    EXPECT_DOUBLE_EQ(Value("move"), 15.0);
    EXPECT_DOUBLE_EQ(g_TweenManager.Find("move")->current[1], 15.0);

    // The new tween has no delay; had the old one's delay survived, the next frame would still
    // read 100 instead of 125.
    g_TweenManager.Add("move", 1.0f, 0, 0.0f, 100.0, 200.0);
    EXPECT_EQ(Value("move"), 100.0);
    Frames(1);
    EXPECT_DOUBLE_EQ(Value("move"), 125.0);
}

TEST_F(TweenTest, AnUnknownNameIsNotFound) {
    double value = 7.0;
    EXPECT_FALSE(g_TweenManager.GetValue("never", value));
    EXPECT_EQ(value, 7.0);
}

TEST_F(TweenTest, EasingsAtHalfTime) {
    struct Case {
        int easing;
        double want;
    };
    for (const Case c : {Case{0, 0.5}, Case{1, 0.03125}, Case{2, 0.96875}, Case{3, 0.5},
                         Case{4, 0.0}, Case{-1, 0.0}}) {
        EXPECT_DOUBLE_EQ(TweenEase(c.easing, 0.0, 1.0, 0.5f, 1.0f), c.want) << c.easing;
    }
    // In-out: each half is one exponential curve over half the change.
    EXPECT_DOUBLE_EQ(TweenEase(3, 0.0, 1.0, 0.25f, 1.0f), 0.5 * std::pow(2.0, -5.0));
    // The third argument is the change, not the end value: 2 + 4 ends at 6, and this point gives
    // 5.9375.
    EXPECT_DOUBLE_EQ(TweenEase(3, 2.0, 4.0, 0.75f, 1.0f), 2.0 + 2.0 * (2.0 - std::pow(2.0, -5.0)));

    // Through the manager: easing 2 from 0 to 1 at half time, an unknown easing gives 0.
    g_TweenManager.Add("out", 1.0f, 2, 0.0f, 0.0, 1.0);
    // Starting at 5 tells the plain 0 of an unknown easing apart from the start value.
    g_TweenManager.Add("odd", 1.0f, 4, 0.0f, 5.0, 6.0);
    Frames(2);
    EXPECT_DOUBLE_EQ(Value("out"), 0.96875);
    EXPECT_EQ(Value("odd"), 0.0);
}

TEST_F(TweenTest, ATweenWithoutDurationTakesItsEndValuesAtOnce) {
    for (const float duration : {0.0f, -1.0f}) {
        // The delay of 0.5 s is two frames of animation time, so the second frame reaches it and
        // jumps straight to the end values.
        g_TweenManager.AddVector("snap", {1.0, 2.0}, {3.0, 4.0}, duration, 1, 0.5f);
        Frames(1);  // within the delay
        EXPECT_EQ(Value("snap"), 1.0);
        Frames(1);
        const TWEEN* tween = g_TweenManager.Find("snap");
        ASSERT_NE(tween, nullptr);
        EXPECT_EQ(tween->current, (std::vector<double>{3.0, 4.0}));
        Frames(1);
        EXPECT_EQ(g_TweenManager.Find("snap"), nullptr);
    }
}

TEST_F(TweenTest, MissingEndValuesKeepTheStart) {
    g_TweenManager.AddVector("short", {1.0, 2.0}, {5.0}, 1.0f, 0, 0.0f);
    Frames(4);
    const TWEEN* tween = g_TweenManager.Find("short");
    ASSERT_NE(tween, nullptr);
    EXPECT_EQ(tween->current, (std::vector<double>{5.0, 2.0}));
}

}  // namespace
