// A particle system's frame: the start delay, emission and its caps, the key lists, swirl,
// attractor, gravity, spin, start angles, serials and texture frames, with the seeded C runtime
// generator and a set frame time. The model path mode is at the end, with a device.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <set>

#include "app/render/frame_time.h"
#include "app/settings/settings.h"
#include "effect/particle_system.h"
#include "model/effect_model.h"
#include "platform/core/crt_rand.h"
#include "platform/math/matrix.h"
#include "tests/model/model_fixture.h"
#include "tools/writers/unskinned_mesh_writer.h"

namespace effect_test {
namespace {

using plat::math::Matrix;
using plat::math::Vec3;
using velmor::test::EffectMeshSpec;
using velmor::test::WriteEffectMeshFile;

// Steps a CParticleSystem one Update at a time and checks its particles against values worked out
// by hand. Time comes from the global g_fFrameElapsedTime and randomness from the C runtime
// generator, so the fixtures set the one and reset the other before each test. Ranges with equal
// ends pin down the random draws, and EmitOne uses this to give a test a single known particle. A
// test then changes the system or the particle and steps on, with Update returning 1 while the
// system lives and 0 once it has ended.
constexpr float kFrame = 0.125f;  // exact in binary, so sums of frames are exact

// Needs no graphics device. The system sits behind a pointer so that a table-driven test can swap
// in a new one for each case.
class ParticleUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        plat::ResetRand();
        g_fFrameElapsedTime = kFrame;
    }
    void TearDown() override {
        // Settings, generator and frame time are globals, so they are put back here as well;
        // otherwise a later test could start with this one's reduced effects or a running clock.
        ResetSettings();
        plat::ResetRand();
        g_fFrameElapsedTime = 0.0f;
    }

    // A system that emits exactly one particle on its first frame (rates 1 and 1, emission
    // time 0) with fixed velocity and life, and nothing after.
    void EmitOne(Vec3 velocity = {}, float life = 10.0f) {
        // Expects a new system. The emission time equals one frame, so the first Update brings it
        // to exactly 0 and releases the particle, and later frames have no time left to emit in.
        // Keys and axes that should act from birth have to be set before the call.
        system_->m_fRateMin = system_->m_fRateMax = 1.0f;
        system_->m_fEmitTime = kFrame;
        system_->m_vVelocityMin = system_->m_vVelocityMax = velocity;
        system_->m_fLifeMin = system_->m_fLifeMax = life;
        ASSERT_EQ(system_->Update(), 1);
        ASSERT_EQ(system_->m_Particles.size(), 1u);
    }
    // Needs a particle to be there, since front() on an empty container is undefined.
    CParticle& Only() { return system_->m_Particles.front(); }
    // Replaces the system with a default one and so ends any reference taken through Only(). The
    // random sequence and the frame time run on.
    void Reset() { system_ = std::make_unique<CParticleSystem>(); }

    std::unique_ptr<CParticleSystem> system_ = std::make_unique<CParticleSystem>();
};

TEST_F(ParticleUpdateTest, RatesOfOneEmitOneParticleWhenTheEmissionTimeRunsOutThenEnd) {
    system_->m_fRateMin = system_->m_fRateMax = 1.0f;
    // Half a second is four frames: three leave time over and emit nothing, and the fourth reaches
    // 0 and emits.
    system_->m_fEmitTime = 0.5f;
    for (int frame = 1; frame <= 3; ++frame) {
        ASSERT_EQ(system_->Update(), 1);
        EXPECT_TRUE(system_->m_Particles.empty()) << "frame " << frame;
    }
    ASSERT_EQ(system_->Update(), 1);  // 0.5 s
    ASSERT_EQ(system_->m_Particles.size(), 1u);
    // Life 1 s: 8 frames bring it to age 1.0 (not past), the ninth removes it and ends the system.
    for (int frame = 1; frame <= 8; ++frame) {
        ASSERT_EQ(system_->Update(), 1) << "frame " << frame;
        EXPECT_EQ(system_->m_Particles.size(), 1u) << "frame " << frame;
    }
    // Age 1.125 is past the life of 1. Emission is over too, so the Update that removes the last
    // particle is also the one that reports the end.
    EXPECT_EQ(system_->Update(), 0);
    EXPECT_TRUE(system_->m_Particles.empty());
}

TEST_F(ParticleUpdateTest, TheStartDelayOnlyCountsDown) {
    // Two frames use up the delay: 0.2 to 0.075, then to -0.05. The frame that crosses zero still
    // does nothing else, and the 0.05 s beyond it is not made up, so the third frame takes exactly
    // one kFrame off the emission time.
    system_->m_fStartDelay = 0.2f;
    system_->m_fEmitTime = 1.0f;
    ASSERT_EQ(system_->Update(), 1);
    ASSERT_EQ(system_->Update(), 1);
    EXPECT_EQ(system_->m_fEmitTime, 1.0f) << "nothing ran while waiting";
    EXPECT_TRUE(system_->m_Particles.empty());
    EXPECT_LE(system_->m_fStartDelay, 0.0f);
    ASSERT_EQ(system_->Update(), 1);
    EXPECT_EQ(system_->m_fEmitTime, 1.0f - kFrame);
}

TEST_F(ParticleUpdateTest, WithoutSizeOrColourKeysAParticleIsSmallAndFadesInToWhite) {
    // The life of 2 s sets the fade: each channel, alpha included, rises from 0 at 1 / 2 = 0.5 per
    // second, so one frame adds 0.5 x 0.125 = 0.0625.
    EmitOne({}, 2.0f);
    EXPECT_EQ(Only().m_fSize, 0.3f);
    for (float c : Only().m_Color) {
        EXPECT_EQ(c, 0.0f);
    }
    for (float rate : Only().m_ColorRate) {
        EXPECT_EQ(rate, 0.5f);
    }
    system_->Update();
    for (float c : Only().m_Color) {
        EXPECT_EQ(c, 0.0625f);
    }
}

TEST_F(ParticleUpdateTest, ALifeOfZeroOrLessNeverAgesAndHasAFiniteColour) {
    struct Case {
        float life;
        float colour;  // every channel, at once and for ever
    };
    // A fade rate of one over the life would divide by zero for life 0, so that particle is white
    // from the start, while a negative life leaves it at 0.
    for (const Case c : {Case{0.0f, 1.0f}, Case{-1.0f, 0.0f}}) {
        SCOPED_TRACE(c.life);
        Reset();
        EmitOne({}, c.life);
        // Twenty frames are 2.5 s, enough to show that neither particle ages or is removed.
        for (int frame = 0; frame < 20; ++frame) {
            ASSERT_EQ(system_->Update(), 1);
        }
        ASSERT_EQ(system_->m_Particles.size(), 1u);
        EXPECT_EQ(Only().m_fAge, 0.0f);
        for (float channel : Only().m_Color) {
            EXPECT_EQ(channel, c.colour);
        }
    }
}

TEST_F(ParticleUpdateTest, UnderAParentALifeOfZeroJumpsToANewPointOfTheBoxEveryFrame) {
    system_->m_fRateMin = system_->m_fRateMax = 1.0f;
    system_->m_fEmitTime = kFrame;
    system_->m_fLifeMin = system_->m_fLifeMax = 0.0f;
    system_->m_vVelocityMin = system_->m_vVelocityMax = {};
    system_->m_vEmitCenter = {1, 2, 3};
    // The box reaches this far to either side of the centre: x runs from 0.5 to 1.5, and the
    // parent's shift of 100 makes that 100.5 to 101.5.
    system_->m_vEmitBox = {0.5f, 0.5f, 0.5f};
    const Matrix parent = plat::math::MatrixTranslation(100, 0, 0);
    ASSERT_EQ(system_->UpdateWithMatrix(parent), 1);
    ASSERT_EQ(system_->m_Particles.size(), 1u);
    std::set<float> xs;
    for (int frame = 0; frame < 10; ++frame) {
        ASSERT_EQ(system_->UpdateWithMatrix(parent), 1);
        const Vec3 p = Only().m_vPosition;
        EXPECT_GE(p.x, 100.5f);
        EXPECT_LE(p.x, 101.5f);
        EXPECT_GE(p.y, 1.5f);
        EXPECT_LE(p.y, 2.5f);
        EXPECT_GE(p.z, 2.5f);
        EXPECT_LE(p.z, 3.5f);
        xs.insert(p.x);
    }
    // The set keeps distinct x values, and asking for more than 5 out of 10 leaves room for random
    // draws that repeat.
    EXPECT_GT(xs.size(), 5u) << "a new point each frame";
}

TEST_F(ParticleUpdateTest, SizeKeysMoveTowardTheirTargetAndStopThere) {
    struct Case {
        const char* name;
        std::vector<SSizeKey> keys;
        std::vector<float> sizes;  // after each frame (the emission frame first)
    };
    // A key holds two equal size bounds, which fix the random choice, and then its time. Rising: 1
    // over 0.25 s is 4 per second, or 0.5 a frame. Falling: -0.5 over 0.2 s is -2.5 per second, so
    // the first frame gives 0.6875 and the next would give 0.375, which is held at the target of
    // 0.5.
    const Case cases[] = {
        {"rising to 2 over 0.25 s", {{1, 1, 0}, {2, 2, 0.25f}}, {1, 1.5f, 2, 2, 2}},
        {"falling to 0.5 over 0.2 s, clamped",
         {{1, 1, 0}, {0.5f, 0.5f, 0.2f}},
         {1, 0.6875f, 0.5f, 0.5f}},
        {"two keys at one time jump at once", {{1, 1, 0}, {3, 3, 0}}, {1, 3, 3}},
        {"one key is the size for ever", {{0.7f, 0.7f, 0}}, {0.7f, 0.7f, 0.7f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        system_->m_SizeKeys.assign(c.keys.begin(), c.keys.end());
        EmitOne();
        EXPECT_FLOAT_EQ(Only().m_fSize, c.sizes[0]);
        for (size_t i = 1; i < c.sizes.size(); ++i) {
            system_->Update();
            EXPECT_FLOAT_EQ(Only().m_fSize, c.sizes[i]) << "frame " << i;
            // Two keys at one time leave a span of zero to divide by; the jump must not leave an
            // infinite or undefined rate behind.
            EXPECT_TRUE(std::isfinite(Only().m_fSizeRate));
        }
    }
}

TEST_F(ParticleUpdateTest, SpeedKeysScaleTheVelocityByTheirFactor) {
    struct Case {
        const char* name;
        std::vector<SSpeedKey> keys;
        float vx;  // after one frame from 1
    };
    // The velocity grows by itself times the factor times the frame time: 1 + 1 x 2 x 0.125 =
    // 1.25, and with factor 4 it is 1.5. In the last case the factor climbs 8 per second from 0,
    // so it is 1 after the frame and gives 1.125.
    const Case cases[] = {
        {"constant factor 2", {{2, 0}, {2, 10}}, 1.25f},
        {"two keys at one time take the later factor", {{1, 0}, {4, 0}}, 1.5f},
        {"rising 0 to 8 over 1 s", {{0, 0}, {8, 1}}, 1.125f},  // factor 1 after the frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        system_->m_SpeedKeys.assign(c.keys.begin(), c.keys.end());
        EmitOne({1, 0, 0});
        // With the emission range cleared, the expected velocity can only grow out of the one the
        // particle already has.
        system_->m_vVelocityMin = system_->m_vVelocityMax = {};
        const float x0 = Only().m_vPosition.x;
        system_->Update();
        EXPECT_FLOAT_EQ(Only().m_vVelocity.x, c.vx);
        // The step uses the old velocity of 1, so x advances by exactly one kFrame whatever the
        // factor.
        EXPECT_FLOAT_EQ(Only().m_vPosition.x, x0 + kFrame) << "moved before the speed step";
    }
}

TEST_F(ParticleUpdateTest, ColourKeysBlendAndGoOnAtTheLastRate) {
    // Red, green, blue, alpha, then the time. The steps of 0.25, 0.5, 0.75 and 1 over 0.25 s give
    // the four rates.
    system_->m_ColorKeys.assign({{0, 0, 0, 0, 0}, {0.25f, 0.5f, 0.75f, 1, 0.25f}});
    EmitOne();
    system_->Update();  // key 0 at age 0.125: rates 1, 2, 3, 4 per second
    EXPECT_FLOAT_EQ(Only().m_Color[0], 0.125f);
    EXPECT_FLOAT_EQ(Only().m_Color[3], 0.5f);
    system_->Update();  // age 0.25: key 1 reached, no key after it
    system_->Update();
    // Three frames at rate 1 make 0.375 and at rate 4 make 1.5. Unlike a size, a colour is not
    // held at its last key.
    EXPECT_FLOAT_EQ(Only().m_Color[0], 0.375f);
    EXPECT_FLOAT_EQ(Only().m_Color[3], 1.5f) << "past the last key it keeps changing";

    Reset();
    system_->m_ColorKeys.assign({{0, 0, 0, 0, 0}, {1, 0.5f, 0.25f, 1, 0}});
    EmitOne();
    system_->Update();
    EXPECT_EQ(Only().m_Color[1], 0.5f) << "equal times jump to the later key";
    // After the jump there is no later key to head for, so the rate is zero and the colour stays.
    EXPECT_EQ(Only().m_ColorRate[1], 0.0f);
}

TEST_F(ParticleUpdateTest, SwirlTurnsTheVelocityAndLeavesThePosition) {
    struct Case {
        int32_t axis;
        Vec3 before;
        Vec3 after;
    };
    // Axis 1 turns about y, axis 2 about z and axis 3 about x; the signs fix the direction of the
    // turn, for example from x to z for axis 1.
    const Case cases[] = {
        {1, {1, 0, 0}, {0, 0, 1}}, {2, {1, 0, 0}, {0, -1, 0}}, {3, {0, 1, 0}, {0, 0, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        Reset();
        system_->m_nSwirlAxis = c.axis;
        system_->m_fSwirlSpeed = std::numbers::pi_v<float> / 2 / kFrame;  // a quarter turn a frame
        EmitOne();
        // Set after an emission with zero velocity, so the position has had no motion before the
        // swirl frame.
        Only().m_vVelocity = c.before;
        const Vec3 position = Only().m_vPosition;
        system_->Update();
        EXPECT_EQ(Only().m_vPosition, position);
        // Compared with a tolerance because the cosine of a float quarter turn is not exactly 0;
        // the position has to match exactly since nothing moves it.
        EXPECT_NEAR(Only().m_vVelocity.x, c.after.x, 1e-5f);
        EXPECT_NEAR(Only().m_vVelocity.y, c.after.y, 1e-5f);
        EXPECT_NEAR(Only().m_vVelocity.z, c.after.z, 1e-5f);
    }
    // Axis 0 moves the position along the velocity.
    Reset();
    EmitOne({8, 0, 0});
    system_->Update();
    // 8 x 0.125 = 1, so the particle was still at the origin after its emission frame and has
    // moved once.
    EXPECT_FLOAT_EQ(Only().m_vPosition.x, 1.0f);
}

TEST_F(ParticleUpdateTest, ForcesAndSpinChangeTheVelocityAndAngle) {
    EmitOne();
    system_->m_bRandomVelocity[0] = 1;
    // Only x has its re-draw flag set, so the 9s must not turn up in y or z.
    system_->m_vVelocityMin = system_->m_vVelocityMax = {4, 9, 9};
    Only().m_vVelocity = {0, 0, 0};
    system_->m_bGravity = 1;
    system_->m_vGravity = {0, -8, 0};
    system_->m_bAttractor = 1;
    // The pull is taken after the move. The new x of 4 brings the particle to x 0.5, right below
    // the attractor, so the direction is purely z and x keeps its 4. The distance of 10 does not
    // count: z gains 16 x 0.125 = 2.
    system_->m_vAttractor = {0.5f, 0, 10};
    system_->m_fAttractorStrength = 16;
    system_->m_bSpin = 1;
    Only().m_fSpinSpeed = 2;
    system_->Update();
    // x re-drawn (4) and then moved on; y and z only by the forces.
    EXPECT_FLOAT_EQ(Only().m_vVelocity.x, 4.0f);
    EXPECT_FLOAT_EQ(Only().m_vPosition.x, 0.5f);
    // Gravity alone acts on y: -8 x 0.125 = -1.
    EXPECT_FLOAT_EQ(Only().m_vVelocity.y, -1.0f);
    EXPECT_FLOAT_EQ(Only().m_vVelocity.z, 2.0f);
    EXPECT_FLOAT_EQ(Only().m_fSpinAngle, 0.25f);

    // An attractor at the particle itself pulls by nothing.
    Reset();
    EmitOne();
    system_->m_bAttractor = 1;
    system_->m_vAttractor = Only().m_vPosition;
    system_->Update();
    // The direction to a point at distance zero has no length to divide by, so the velocity must
    // remain exactly zero and not become undefined.
    EXPECT_EQ(Only().m_vVelocity, (Vec3{}));
}

TEST_F(ParticleUpdateTest, StartAnglesStayInTheirRange) {
    struct Case {
        int32_t minimum, maximum;
        bool (*in)(float degrees);
    };
    // A minimum above the maximum means a range that passes through 0: 300 up to 360 and on from 0
    // to 60. Equal ends give that one angle.
    const Case cases[] = {
        {300, 60, [](float d) { return (d >= 0 && d <= 60) || (d >= 300 && d <= 360); }},
        {10, 20, [](float d) { return d >= 10 && d <= 20; }},
        {45, 45, [](float d) { return d == 45; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minimum);
        Reset();
        system_->m_nStartAngleMin = c.minimum;
        system_->m_nStartAngleMax = c.maximum;
        system_->m_bEmitForever = 1;
        // 1600 per second over 0.125 s asks for exactly 200, the most a frame can emit, which
        // gives a good sample of angles in a single Update.
        system_->m_fRateMin = system_->m_fRateMax = 200.0f / kFrame;
        system_->Update();
        ASSERT_EQ(system_->m_Particles.size(), 200u);
        bool low = false, high = false;
        for (const CParticle& p : system_->m_Particles) {
            // Angles are stored in radians. Rounding after the conversion removes float error, so
            // whole-degree limits can be compared directly.
            const float degrees = std::round(p.m_fStartAngle / 0.017453292f);
            EXPECT_TRUE(c.in(degrees)) << degrees;
            low = low || degrees <= 60;
            high = high || degrees >= 300;
        }
        if (c.minimum == 300) {
            EXPECT_TRUE(low && high) << "both sides of 0";
        }
    }
}

TEST_F(ParticleUpdateTest, EmissionIsCappedPerFrameAndCarriesFractions) {
    g_Settings.VIDEO.REDUCEEFF = 0.5f;
    system_->m_bEmitForever = 1;
    // A frame asks for 100000 x 0.125 = 12500 particles, far beyond both caps, so the counts below
    // are the caps themselves.
    system_->m_fRateMin = system_->m_fRateMax = 100000.0f;
    system_->m_fLifeMin = system_->m_fLifeMax = 10.0f;
    system_->Update();
    EXPECT_EQ(system_->m_Particles.size(), 100u) << "world space: 200 x REDUCEEFF";
    CParticleSystem attached;
    attached.m_bEmitForever = 1;
    attached.m_fRateMin = attached.m_fRateMax = 100000.0f;
    // Even an identity parent selects the attached path, where REDUCEEFF, still 0.5, does not
    // lower the cap.
    attached.UpdateWithMatrix(Matrix{});
    EXPECT_EQ(attached.m_Particles.size(), 200u) << "under a parent: 200";

    // 1.5 particles a frame: 1, 1 (the carried 1.0 is not past 1), then 2.
    g_Settings.VIDEO.REDUCEEFF = 1.0f;
    Reset();
    system_->m_bEmitForever = 1;
    system_->m_fRateMin = system_->m_fRateMax = 6.0f;
    // 6 x 0.25 = 1.5 a frame: one particle comes out and 0.5 is carried. The carry goes 0.5, 1.0,
    // 1.5, and only the third is past 1, which yields the extra particle and leaves 0.5. Three
    // frames last 0.75 s, less than the default life of 1 s, so none dies and the counts are
    // running totals.
    g_fFrameElapsedTime = 0.25f;
    size_t counts[3];
    for (size_t& n : counts) {
        system_->Update();
        n = system_->m_Particles.size();
    }
    EXPECT_EQ(counts[0], 1u);
    EXPECT_EQ(counts[1], 2u);
    EXPECT_EQ(counts[2], 4u);
    EXPECT_FLOAT_EQ(system_->m_fEmitAccumulator, 0.5f);
}

TEST_F(ParticleUpdateTest, SerialsReturnToZeroPastTheLast) {
    // One below the last serial, 2147483640. Three particles therefore take the last two serials
    // and then 0, which leaves 1 for the next.
    system_->m_nSerialCounter = 2147483639;
    system_->m_bEmitForever = 1;
    system_->m_fRateMin = system_->m_fRateMax = 3.0f / kFrame;
    system_->Update();
    ASSERT_EQ(system_->m_Particles.size(), 3u);
    auto it = system_->m_Particles.begin();
    EXPECT_EQ((it++)->m_nSerial, 2147483639);
    EXPECT_EQ((it++)->m_nSerial, 2147483640);
    EXPECT_EQ(it->m_nSerial, 0);
    EXPECT_EQ(system_->m_nSerialCounter, 1);
}

TEST_F(ParticleUpdateTest, TextureFramesStepByTheIntervalAndLoopOrStay) {
    for (int32_t loop : {0, 1}) {
        SCOPED_TRACE(loop);
        Reset();
        // Endless emission keeps the system from ending during the twelve frames.
        system_->m_bEmitForever = 1;
        system_->m_Frames.assign({7, 8, 9});
        system_->m_fFrameInterval = 0.25f;
        system_->m_bLoop = loop;
        std::vector<int32_t> frames;
        for (int frame = 0; frame < 12; ++frame) {
            system_->Update();
            // This is the index into m_Frames, so the values are 0 to 2 and not the entries 7 to
            // 9.
            frames.push_back(system_->m_nFrame);
        }
        // A step each time the timer passes 0.25 (every third frame of 0.125).
        const std::vector<int32_t> expected =
            loop != 0 ? std::vector<int32_t>{0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 0, 1}
                      : std::vector<int32_t>{0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2};
        // The timer must go past 0.25, not just reach it, so 0.375 triggers the step. It then
        // restarts from 0; if the extra 0.125 were kept, later steps would come every second
        // frame. Without the loop flag the index stays on the last entry.
        EXPECT_EQ(frames, expected);
    }
}

// Model path mode needs the shared vertex buffer the model fills.
class ParticleModelPathTest : public model_test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The device has to exist before a test calls Build on its model.
        CreateDevice();
        plat::ResetRand();
        g_fFrameElapsedTime = kFrame;
    }
    void TearDown() override {
        g_fFrameElapsedTime = 0.0f;
        ModelTest::TearDown();
    }
};

TEST_F(ParticleModelPathTest, ModelPathModeEmitsAtTheModelsLastVertex) {
    EffectMeshSpec spec;
    spec.vertices = {{{0, 0, 0}, 0, 0}, {{1, 0, 0}, 1, 0}, {{5, 6, 7}, 0, 1}};
    spec.triangles = {{0, 1, 2}};
    CEffectModel model;
    ASSERT_TRUE(model.Build(WriteEffectMeshFile(spec)));
    CParticleSystem system;
    system.m_pModel = &model;
    system.m_bModelPath = 1;
    system.m_fRateMin = system.m_fRateMax = 1.0f;
    system.m_fEmitTime = kFrame;
    system.m_vVelocityMin = system.m_vVelocityMax = {};
    system.m_vEmitCenter = {1, 1, 1};
    ASSERT_EQ(system.Update(), 1);
    ASSERT_EQ(system.m_Particles.size(), 1u);
    // The last vertex (5, 6, 7) plus the emission centre (1, 1, 1). With zero velocity the
    // particle is found exactly where it was emitted.
    EXPECT_EQ(system.m_Particles.front().m_vPosition, (Vec3{6, 7, 8}));
}

}  // namespace
}  // namespace effect_test
