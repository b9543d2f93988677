// Meteor showers against a recording world with the seeded generator: the spawning rate and its
// carry, the cap of 50, the hail row's shower, where a meteor starts and lands, its impact and the
// camera shake, the landed meteor's last second, the end of the shower, and its drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "app/render/frame_time.h"
#include "app/settings/settings.h"
#include "platform/core/crt_rand.h"
#include "tests/world/fake_effect_world.h"
#include "tests/world/world_effects_fixture.h"
#include "world/world_meteors.h"

namespace world_test {
namespace {

using plat::math::Vec3;

// Drives CMeteorSystem and CMeteor by setting the global frame time and calling Update by hand,
// then reads their fields and what the fake world recorded. Showers from Shower() share one
// direction and one target, so the expected positions follow from the slant and fall speeds alone.
// A long first frame makes the meteors, setting remaining to zero holds back further ones, and
// short frames then carry a single meteor to the ground. Settings, frame time and the random
// sequence are global, so the fixture sets them before each test.
constexpr float kSixtieth = 1.0f / 60.0f;

class MeteorTest : public WorldEffectsTest {
protected:
    // The base SetUp runs first, and ADVANCED is copied before EFFECTS is changed, so TearDown
    // puts back the value from before the test. Resetting the generator gives each test the same
    // scatter whatever ran earlier.
    void SetUp() override {
        WorldEffectsTest::SetUp();
        saved_ = g_Settings.ADVANCED;
        g_Settings.ADVANCED.EFFECTS = 1;
        g_fFrameElapsedTime = kSixtieth;
        plat::ResetRand();
    }
    void TearDown() override {
        g_Settings.ADVANCED = saved_;
        plat::ResetRand();
        WorldEffectsTest::TearDown();
    }

    // A shower travelling +z onto (100, 0, 200).
    static std::unique_ptr<CMeteorSystem> Shower(int row = kRow, int spread = 0) {
        // The direction passed in has a height of 5, yet the first test expects (0, 0, 1): Setup
        // must flatten it, or every expected slant and velocity below would be off.
        auto shower = std::make_unique<CMeteorSystem>();
        EXPECT_EQ(shower->Setup(row, {0.0f, 5.0f, 1.0f}, {100.0f, 0.0f, 200.0f}, spread), 1);
        return shower;
    }

    FakeEffectWorld world_;
    AdvancedSettings saved_;
};

TEST_F(MeteorTest, ASetUpShowerSpawnsFiveSecondsAtFiveASecondHailTwoSeconds) {
    const auto plainOwner = Shower();
    CMeteorSystem& plain = *plainOwner;
    EXPECT_FLOAT_EQ(plain.remaining, 5.0f);
    EXPECT_EQ(plain.rate, 5);
    EXPECT_EQ(plain.direction, (Vec3{0.0f, 0.0f, 1.0f})) << "on the ground";
    EXPECT_EQ(plain.target, (Vec3{100.0f, 0.0f, 200.0f}));
    const auto hailOwner = Shower(CMeteorSystem::kHailRow);
    CMeteorSystem& hail = *hailOwner;
    EXPECT_FLOAT_EQ(hail.remaining, 2.0f);
    EXPECT_EQ(hail.rate, 5);
}

TEST_F(MeteorTest, AtSixtyFramesASecondAboutEveryTwelfthFrameSpawnsOne) {
    const auto showerOwner = Shower();
    CMeteorSystem& shower = *showerOwner;
    std::vector<int> spawnFrames;
    for (int frame = 0; frame < 60; ++frame) {
        const size_t before = shower.meteors.Size();
        // Update returns 1 while the shower lives and 0 once it is over, so this also proves that
        // it does not end during its first second.
        ASSERT_EQ(shower.Update(world_), 1);
        const size_t after = shower.meteors.Size();
        ASSERT_LE(after, before + 1) << "frame " << frame;
        if (after > before) {
            spawnFrames.push_back(frame);
        }
    }
    ASSERT_GE(spawnFrames.size(), 4u);
    ASSERT_LE(spawnFrames.size(), 5u);
    // Five a second at 60 frames a second is one meteor every 12 frames. The tolerance of one
    // frame allows for rounding in the carried fraction.
    for (size_t i = 1; i < spawnFrames.size(); ++i) {
        EXPECT_NEAR(spawnFrames[i] - spawnFrames[i - 1], 12, 1);
    }
    // Four more seconds: five a second in all.
    for (int frame = 60; frame < 299; ++frame) {
        shower.Update(world_);
    }
    // Frames 0 to 298 make 299 steps, or about 4.98 of the shower's 5 seconds. At five a second
    // that is about 24.9 meteors, hence 25 give or take one.
    EXPECT_NEAR(static_cast<int>(shower.meteors.Size()), 25, 1);
}

TEST_F(MeteorTest, ALongFrameSpawnsAtMostFiftyAndTheListNeverHoldsMore) {
    const auto showerOwner = Shower();
    CMeteorSystem& shower = *showerOwner;
    // Without the longer life the ten-second frame would outlast the usual 5 seconds. At rate 5 it
    // asks for 50 meteors, exactly the cap, and the next frame of 11 seconds would ask for 55
    // more.
    shower.remaining = 100.0f;
    g_fFrameElapsedTime = 10.0f;
    ASSERT_EQ(shower.Update(world_), 1);
    EXPECT_EQ(shower.meteors.Size(), 50u);
    g_fFrameElapsedTime = 11.0f;
    shower.Update(world_);
    EXPECT_LE(shower.meteors.Size(), 50u);
    g_fFrameElapsedTime = kSixtieth;
    for (int frame = 0; frame < 120; ++frame) {
        shower.Update(world_);
        ASSERT_LE(shower.meteors.Size(), 50u);
    }
}

TEST_F(MeteorTest, AMeteorStartsUpAndAcrossItsPathAndReachesItsLandingPointInASecond) {
    struct Case {
        const char* what;
        int row;
        float height, slant;
        // The hail row spawns ten a second although its rate field stays 5 in the first test, so
        // the doubling is not stored in rate. A frame of 0.1 seconds is therefore enough for one
        // hail meteor.
        float perSecond;
    };
    const Case cases[] = {
        {"a plain shower", kRow, 15.0f, 7.5f, 5.0f},
        {"the hail row: higher, steeper, twice as dense", CMeteorSystem::kHailRow, 20.0f, 10.0f,
         10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto showerOwner = Shower(c.row);
        CMeteorSystem& shower = *showerOwner;
        // One meteor is due once the frame covers one over the rate.
        g_fFrameElapsedTime = 1.0f / c.perSecond;
        ASSERT_EQ(shower.Update(world_), 1);
        ASSERT_EQ(shower.meteors.Size(), 1u);
        CMeteor& meteor = **shower.meteors.begin();
        // Across the +z path is -x: it starts on the +x side and falls toward -x.
        EXPECT_EQ(meteor.velocity, (Vec3{-c.slant, -c.height, 0.0f}));
        const float t = 1.0f / c.perSecond;  // it has fallen for the frame that made it
        // The plain meteor starts at x 107.5 and height 15, and after 0.2 seconds it is at 106 and
        // 12. The hail meteor starts at 110 and 20, and after 0.1 seconds it is at 109 and 18.
        EXPECT_NEAR(meteor.position.x, 100.0f + c.slant - c.slant * t, 1e-4f);
        EXPECT_NEAR(meteor.position.y, c.height - c.height * t, 1e-4f);
        EXPECT_NEAR(meteor.position.z, 200.0f, 1e-4f);
        // The rest of its second takes it to the target.
        shower.remaining = 0.0f;
        g_fFrameElapsedTime = 1.0f - t;
        // Calling the meteor's own Update moves it without the shower's ground check, so it can
        // reach height 0 exactly: the plain one covers the last 6 across and 12 down in 0.8
        // seconds.
        meteor.Update();
        EXPECT_NEAR(meteor.position.x, 100.0f, 1e-3f);
        EXPECT_NEAR(meteor.position.y, 0.0f, 1e-3f);
    }
}

TEST_F(MeteorTest, MeteorsScatterWithinTheSpreadAndASpreadBelowOneLandsOnTheTarget) {
    for (int spread : {0, -3}) {
        const auto showerOwner = Shower(kRow, spread);
        CMeteorSystem& shower = *showerOwner;
        // Every meteor made in this frame is also moved by the whole second, so its position is
        // already its landing point.
        g_fFrameElapsedTime = 1.0f;
        ASSERT_EQ(shower.Update(world_), 1);
        for (CMeteor* meteor : shower.meteors) {
            // Back along its second of flight: the landing point.
            const Vec3 landing = meteor->position;
            EXPECT_NEAR(landing.x, 100.0f, 1e-4f) << "spread " << spread;
            EXPECT_NEAR(landing.z, 200.0f, 1e-4f) << "spread " << spread;
        }
    }
    const auto showerOwner = Shower(kRow, 3);
    CMeteorSystem& shower = *showerOwner;
    shower.remaining = 100.0f;
    g_fFrameElapsedTime = 10.0f;
    ASSERT_EQ(shower.Update(world_), 1);
    std::set<float> offsets;
    for (CMeteor* meteor : shower.meteors) {
        // A ten-second frame moved each by ten seconds of flight.
        const float x = meteor->position.x - 10.0f * meteor->velocity.x - 7.5f;
        const float z = meteor->position.z - 200.0f;
        for (float offset : {x - 100.0f, z}) {
            EXPECT_EQ(offset, std::round(offset)) << "whole units";
            // A spread of 3 gives offsets from -2 to 2: the spread itself is not reached.
            EXPECT_LE(std::fabs(offset), 2.0f);
            offsets.insert(offset);
        }
    }
    // Only five values are possible, -2 to 2, and any four of them include both a negative and a
    // positive one.
    EXPECT_GE(offsets.size(), 4u) << "both signs and several amounts";
}

TEST_F(MeteorTest, AMeteorLandsWhereTheGroundFirstRisesAboveItStartsItsImpactAndShakes) {
    for (int effects : {1, 0}) {
        SCOPED_TRACE(effects == 1 ? "EFFECTS on" : "EFFECTS off");
        g_Settings.ADVANCED.EFFECTS = effects;
        FakeEffectWorld world;
        // A cliff 9 high from 3 east of the target; the meteor comes down from the east.
        world.ground = [](float x, float) { return x > 103.0f ? 9.0f : 0.0f; };
        const auto showerOwner = Shower();
        CMeteorSystem& shower = *showerOwner;
        // One meteor is due after 0.2 seconds and stands at x 106, height 12, still above the
        // cliff. It falls 15 a second, so it passes height 9 at 0.4 seconds, where x is 104.5 and
        // the cliff is still below it.
        g_fFrameElapsedTime = 0.2f;
        ASSERT_EQ(shower.Update(world), 1);
        shower.remaining = 0.0f;
        g_fFrameElapsedTime = kSixtieth;
        float t = 0.2f;
        // The limit on t ends the loop when no impact is recorded, so a failure shows in the
        // checks below instead of hanging.
        while (world.Lines("effect").empty() && t < 2.0f) {
            shower.Update(world);
            t += kSixtieth;
        }
        ASSERT_EQ(shower.meteors.Size(), 1u);
        CMeteor& meteor = **shower.meteors.begin();
        EXPECT_EQ(meteor.landed, 1);
        EXPECT_NEAR(t, 0.4f, 2.0f * kSixtieth) << "as it passes under the cliff's top";
        EXPECT_GT(meteor.position.x, 103.0f) << "on the cliff, not at its landing point";
        const std::vector<std::string> impact = world.Lines("effect");
        ASSERT_EQ(impact.size(), 1u);
        // The impact stands at height 10, one above the cliff's 9, and faces back against the
        // shower's direction.
        EXPECT_EQ(impact[0], "effect row " + std::to_string(kRow) + " id 1 at (" +
                                 FakeEffectWorld::Number(meteor.position.x) + " 10 200) facing " +
                                 "(0 0 -1) up (0 1 0) class 5");
        // EFFECTS switches only the camera shake here: the impact effect is recorded in both
        // rounds.
        EXPECT_EQ(world.shakes, effects == 1 ? std::vector<float>{0.5f} : std::vector<float>{});
        // A landed meteor stays put for a second, then goes, and with it the shower.
        const Vec3 at = meteor.position;
        int frames = 0;
        int result = 1;
        while (result == 1 && frames < 200) {
            result = shower.Update(world);
            ++frames;
            if (!shower.meteors.Empty()) {
                EXPECT_EQ((*shower.meteors.begin())->position, at);
            }
        }
        EXPECT_EQ(result, 0);
        // More than one second must pass after landing, which at 60 frames a second takes about 61
        // frames.
        EXPECT_NEAR(frames, 61, 2);
        EXPECT_EQ(world.Lines("effect").size(), 1u) << "one impact";
    }
}

TEST_F(MeteorTest, ANegativeRowFallsWithoutEffectsAndWithoutAnImpact) {
    const auto showerOwner = Shower(-1);
    CMeteorSystem& shower = *showerOwner;
    world_.ground = [](float, float) { return 0.0f; };
    g_fFrameElapsedTime = 0.2f;
    ASSERT_EQ(shower.Update(world_), 1);
    ASSERT_EQ(shower.meteors.Size(), 1u);
    EXPECT_TRUE((*shower.meteors.begin())->particles.Empty());
    shower.remaining = 0.0f;
    // From height 12 a full second of falling would end at -3, below the ground at 0, so this
    // single step lands the meteor. The shake still comes, although the row has no impact effect.
    g_fFrameElapsedTime = 1.0f;
    shower.Update(world_);
    EXPECT_EQ((*shower.meteors.begin())->landed, 1);
    EXPECT_TRUE(world_.Lines("effect").empty());
    EXPECT_EQ(world_.shakes, std::vector<float>{0.5f});
}

TEST_F(MeteorTest, AMeteorCarriesEffectZeroOfItsRowAndDropsTheSystemsThatEnd) {
    CMeteor meteor(kRow, {0.0f, 0.0f, 1.0f});
    ASSERT_EQ(meteor.particles.Size(), 3u);
    const float delays[] = {0.1f, 0.2f, 0.4f};
    int i = 0;
    for (CParticleSystem* system : meteor.particles) {
        EXPECT_EQ(system->m_nRow, kRow);
        EXPECT_FLOAT_EQ(system->m_fStartDelay, delays[i++]);
        EXPECT_EQ(system->m_vDirection, (Vec3{0.0f, 0.0f, -1.0f})) << "no model";
        EXPECT_EQ(system->m_vUp, (Vec3{0.0f, 1.0f, 0.0f}));
    }
    // The first system ends at its first step and goes; the others emit on.
    for (CParticleSystem* system : meteor.particles) {
        // Only the first system may end, so the later size of 2 and the delay of 0.2 at the front
        // show that the right one was removed.
        system->m_bEmitForever = system == *meteor.particles.begin() ? 0 : 1;
    }
    meteor.velocity = {1.0f, -2.0f, 0.0f};
    g_fFrameElapsedTime = 0.5f;
    EXPECT_EQ(meteor.Update(), 1);
    EXPECT_EQ(meteor.position, (Vec3{0.5f, -1.0f, 0.0f}));
    ASSERT_EQ(meteor.particles.Size(), 2u);
    EXPECT_FLOAT_EQ((*meteor.particles.begin())->m_fStartDelay, 0.2f)
        << "systems without a model follow the meteor's matrix; their delay is the owner's";
    // The landed time adds up over the frames: 0.5 seconds keeps the meteor, and 0.6 more makes
    // 1.1, past the limit of one second.
    meteor.landed = 1;
    EXPECT_EQ(meteor.Update(), 1);
    EXPECT_EQ(meteor.position, (Vec3{0.5f, -1.0f, 0.0f})) << "a landed meteor stays";
    g_fFrameElapsedTime = 0.6f;
    EXPECT_EQ(meteor.Update(), 0) << "landed for more than a second";
}

TEST_F(MeteorTest, ShowersAreDrawnOnlyWithEffectsOn) {
    const auto showerOwner = Shower();
    CMeteorSystem& shower = *showerOwner;
    auto* meteor = new CMeteor(kRow, {0.0f, 0.0f, 1.0f});
    for (CParticleSystem* system : meteor->particles) {
        // Without the start delay the 0.1 second step below already emits particles. The check on
        // m_Particles matters, since an empty system would draw nothing with EFFECTS off or on.
        system->m_fStartDelay = 0.0f;
        system->m_bEmitForever = 1;
    }
    g_fFrameElapsedTime = 0.1f;
    meteor->Update();
    shower.meteors.Add(meteor);
    ASSERT_FALSE((*meteor->particles.begin())->m_Particles.empty());
    g_Settings.ADVANCED.EFFECTS = 0;
    // Mark remembers the place in the device's record, so Draws(mark) returns only what this
    // Render call drew.
    size_t mark = device_->Mark();
    shower.Render();
    EXPECT_TRUE(device_->Draws(mark).empty());
    g_Settings.ADVANCED.EFFECTS = 1;
    mark = device_->Mark();
    shower.Render();
    EXPECT_FALSE(device_->Draws(mark).empty());
}

}  // namespace
}  // namespace world_test
