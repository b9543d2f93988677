// Rides and transformations: the action codes a ride model plays, mounting and dismounting with
// the own player's reuse delay, the model's frame step (attack hit, idle variants, run dust and
// effect, step sounds, the rider's pose), the rider's seat on the ride's bones and the passenger
// who follows its carrier.

#include <gtest/gtest.h>

#include <set>

#include "app/render/render_device.h"
#include "model/animation.h"
#include "platform/math/matrix.h"
#include "tests/support/angles.h"
#include "tests/world/entity_fixture.h"
#include "world/entity/character.h"

namespace world_test {
namespace {

using plat::math::Matrix;
using plat::math::MatrixMultiply;
using plat::math::MatrixRotationY;
using plat::math::MatrixRotationZ;
using plat::math::MatrixTranslation;
using velmor::test::kPi;

// Model ids 7 and 8 pick the two rows that SetUp builds; the second row selects image 1, the spec
// whose slot 3 was changed.
constexpr uint16_t kFullModel = 7;     // every motion slot animated
constexpr uint16_t kNoThirdModel = 8;  // motion 3 missing

// A rider that keeps what its ride's step hands on.
class Rider : public CCharacter {
public:
    // Counters filled by the overrides below, so a test reads how often the ride's step asked for
    // something.
    int hits = 0;
    int sparks = 0;
    int dust = 0;
    int stepSounds = 0;
    std::vector<int> attachedRows;

    // Records the row and then runs the base method, so the effect still goes through the normal
    // attach path.
    void AttachEffect(int row, int effectId, float extraDelay) override {
        attachedRows.push_back(row);
        CCharacter::AttachEffect(row, effectId, extraDelay);
    }
    using CCharacter::UpdateRide;
    using CCharacter::ComputeSeat;

protected:
    // These four overrides do not call the base class. A hit, spark, dust puff or step sound is
    // just counted, with none of its usual consequences.
    void ApplyPendingHit(int /*slot*/) override { ++hits; }
    void SpawnHitSpark(const float* /*point*/) override { ++sparks; }
    void SpawnRunDust() override { ++dust; }
    void PlayRideStepSound() override { ++stepSounds; }
};

class CharacterRideTest : public EntityTest {
protected:
    void SetUp() override {
        EntityTest::SetUp();
        MonsterRecordSpec noThird = Animated();
        // Slot 3 is one of the two attack motions, so this spec gives the model that must fall
        // back to motion 2.
        noThird.animations[3] = "";
        LoadLists({Animated(), noThird});
        GameStateBuilder(g_GameData)
            .MonsterRows({Row(kFullModel), Row(kNoThirdModel, {{"image", 1}})});
        // Rows 124 and 10 are the ones the tests look for in attachedRows: 124 when mounting with
        // sounds or dismounting, 10 while a fast ride runs.
        ASSERT_EQ(EffectList[124].LoadFile("fx.EFT", "data/Effect"), 1);
        ASSERT_EQ(EffectList[10].LoadFile("fx.EFT", "data/Effect"), 1);
    }

    // A rider on a loaded model, mounted when kind is non-zero.
    static void Mount(Rider& c, uint16_t model = kFullModel, uint8_t kind = 1) {
        // Goes through BeginMonsterTransform instead of BeginTransform, so attachedRows stays
        // empty and style, value and seat are left for the test to set. The ASSERT below returns
        // from this helper alone; the calling test carries on.
        c.BeginMonsterTransform(0, model);
        ASSERT_TRUE(c.rideModel->ModelLoaded());
        // Set by hand after the model is built. With 0 the same model counts as a transformation,
        // which EndTransform ignores and DropTransformModel removes.
        c.mountKind = kind;
        c.appearanceReady = 1;
    }
};

TEST_F(CharacterRideTest, ActionCodesMapToTheModelsMotions) {
    Rider c;
    EXPECT_FALSE(c.RideMotionFor(1)) << "no model";
    Mount(c);
    struct Case {
        int32_t action;
        int32_t motion;
    };
    // Pairs of action code and expected motion. Codes outside the known groups end at motion 6:
    // 200, -1 and 83 do, although 83 lies between the attack code 82 and the code 84, which gives
    // 1.
    const Case cases[] = {{1, 0},  {3, 0},  {4, 0},   {5, 0},  {7, 0},   {2, 1},  {29, 1},
                          {84, 1}, {9, 5},  {8, 8},   {10, 8}, {17, 8},  {0, 6},  {6, 6},
                          {18, 6}, {28, 6}, {85, 6},  {96, 6}, {200, 6}, {-1, 6}, {83, 6}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.action);
        CMonster& m = *c.rideModel;
        // Motion 99 matches no expected result and blending 0 means no change is under way.
        // Without both, the request could be ignored as already playing or blending, as the end of
        // this test shows.
        m.motion = 99;
        m.blending = 0;
        EXPECT_TRUE(c.RideMotionFor(k.action));
        EXPECT_EQ(m.nextMotion, k.motion);
        // A granted request starts a blend from time 0 towards nextMotion.
        EXPECT_EQ(m.blending, 1);
        EXPECT_EQ(m.blendTime, 0.0f);
    }

    // Attacks draw 2 or 3; a model without 3 always plays 2.
    std::set<int32_t> drawn;
    // The choice is drawn at random, so 40 rounds over 8 attack codes give 320 draws, enough to
    // see both motions.
    for (int i = 0; i < 40; ++i) {
        for (int32_t action : {24, 38, 45, 52, 60, 68, 75, 82}) {
            // The previous draw left blending at 1, which would make the next request a no-op.
            c.rideModel->blending = 0;
            c.RideMotionFor(action);
            drawn.insert(c.rideModel->nextMotion);
        }
    }
    EXPECT_EQ(drawn, (std::set<int32_t>{2, 3}));
    Rider lacking;
    Mount(lacking, kNoThirdModel);
    // One draw could give 2 by luck on a model that has both motions; 40 in a row practically
    // cannot.
    for (int i = 0; i < 40; ++i) {
        lacking.rideModel->blending = 0;
        lacking.RideMotionFor(25);
        EXPECT_EQ(lacking.rideModel->nextMotion, 2);
    }

    // Playing or blending: unchanged.
    CMonster& m = *c.rideModel;
    // Code 1 maps to motion 0, which is playing already, so the marker 42 must survive. Below,
    // code 9 would ask for motion 5, but the running blend keeps 42 as well. Both calls still
    // return true, since that result tells whether there is a model, not whether the motion
    // changed.
    m.blending = 0;
    m.motion = 0;
    m.nextMotion = 42;
    EXPECT_TRUE(c.RideMotionFor(1));
    EXPECT_EQ(m.nextMotion, 42);
    m.motion = 6;
    m.blending = 1;
    EXPECT_TRUE(c.RideMotionFor(9));
    EXPECT_EQ(m.nextMotion, 42);
}

// BeginTransform first stores its arguments. With appearanceState 1 it stops there; with 2 it also
// builds the model, resets the rider's state and starts the standing pose.
TEST_F(CharacterRideTest, MountingStoresTheValuesAndBuildsTheRideOnceTheLooksAreKnown) {
    const int32_t bones[4] = {11, 12, 13, 14};
    Rider waiting;
    waiting.appearanceState = 1;
    // In order: kind, model id, seat, bone table, sound flag, style, value, param and scale.
    waiting.BeginTransform(2, 5, 14, bones, 1, 1, 3, 9, -2.0f);
    EXPECT_EQ(waiting.rideModel, nullptr);
    EXPECT_EQ(waiting.mountKind, 2);
    EXPECT_EQ(waiting.mountModelId, 5);
    EXPECT_EQ(waiting.mountSeat, 14);
    // The pointer itself is kept, not a copy of the four entries, so the table has to outlive the
    // mount.
    EXPECT_EQ(waiting.mountBoneTable, bones);
    EXPECT_EQ(waiting.mountStyle, 1);
    EXPECT_EQ(waiting.mountValue, 3);
    EXPECT_EQ(waiting.mountParam, 9u);
    // The scale -2 passed in is replaced by 1, while the 0.5 used below is kept.
    EXPECT_EQ(waiting.mountScale, 1.0f);
    // The sound flag was 1, yet no effect is attached while the ride is still waiting to be built.
    EXPECT_TRUE(waiting.attachedRows.empty());

    struct Case {
        int style;
        int playSounds;
        int32_t motion;
    };
    // Styles 1 and 3 share pose 97. The sound flag varies with them to show that row 124 depends
    // on the flag and not on the mount itself.
    for (const Case& k : {Case{0, 0, 21}, Case{1, 1, 97}, Case{2, 0, 98}, Case{3, 1, 97}}) {
        SCOPED_TRACE(k.style);
        Rider c;
        c.appearanceState = 2;
        // Starts the rider in the middle of an attack with a change pending, so the resets checked
        // below are visible.
        c.state = 2;
        c.motionPending = 1;
        c.motionTime = 4.0f;
        c.BeginTransform(1, 0, 3, bones, k.playSounds, k.style, 0, 0, 0.5f);
        ASSERT_NE(c.rideModel, nullptr);
        EXPECT_EQ(c.mountScale, 0.5f);
        // Any style other than 0 turns the extra rotation on.
        EXPECT_EQ(c.rideModel->extraRotation, k.style != 0 ? 1 : 0);
        EXPECT_EQ(c.state, 0);
        // The pose is written straight to motion with nothing pending, so the rider sits at once
        // without a blend.
        EXPECT_EQ(c.motion, k.motion);
        EXPECT_EQ(c.motionPending, 0);
        EXPECT_EQ(c.motionTime, 0.0f);
        EXPECT_EQ(c.attachedRows, k.playSounds != 0 ? std::vector<int>{124} : std::vector<int>{});
    }
}

// EndTransform looks up an item by type and by m_RideTypeId and turns its ig value into
// milliseconds, so 7 gives 7000. The delay is set just when the id passed in equals m_CharId.
TEST_F(CharacterRideTest, DismountingStartsTheOwnPlayersReuseDelay) {
    // Types 42 and 50 share type id 3, so a lookup by type id alone could not tell 7000 from 9000.
    GameStateBuilder(g_GameData)
        .ItemRows({{{"itemtype", 42}, {"itemtypeid", 3}, {"ig", 7}},
                   {{"itemtype", 125}, {"itemtypeid", 4}, {"ig", 2}},
                   {{"itemtype", 50}, {"itemtypeid", 3}, {"ig", 9}}});
    g_GameData.m_CharId = 77;
    struct Case {
        const char* what;
        uint32_t id;
        int itemType;
        uint8_t typeId;
        uint32_t delay;
    };
    // Type 0 tries 42 first. Type id 4 has no row of type 42, so the row of type 125 with ig 2
    // gives 2000. Type id 9 matches no row and leaves the delay at 0.
    const Case cases[] = {
        {"type 0 takes type 42", 77, 0, 3, 7000},
        {"type 0 falls back to type 125", 77, 0, 4, 2000},
        {"the given type", 77, 50, 3, 9000},
        {"no such item", 77, 0, 9, 0},
        {"another character", 78, 0, 3, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The game data outlives each round, so a delay from an earlier case would otherwise show
        // up in the cases that expect 0.
        g_GameData.m_RideReuseDelay = 0;
        g_GameData.m_RideReuseRemaining = 0;
        g_GameData.m_RideTypeId = k.typeId;
        Rider c;
        Mount(c);
        // Dismounting must also clear the passenger link, so it is set here first.
        c.passenger = 1;
        c.passengerId = 5;
        c.EndTransform(k.id, k.itemType);
        EXPECT_EQ(c.rideModel, nullptr);
        EXPECT_EQ(c.mountKind, 0);
        EXPECT_EQ(c.passenger, 0);
        EXPECT_EQ(c.passengerId, 0u);
        EXPECT_EQ(c.attachedRows, std::vector<int>{124});
        EXPECT_EQ(g_GameData.m_RideReuseDelay, k.delay);
        EXPECT_EQ(g_GameData.m_RideReuseRemaining, k.delay);
    }

    // Not mounted: nothing; a transformation is no ride.
    Rider transformed;
    // Kind 0 makes EndTransform return without effect, even for the own id: the model stays and
    // row 124 is not attached.
    Mount(transformed, kFullModel, 0);
    transformed.EndTransform(77, 0);
    EXPECT_NE(transformed.rideModel, nullptr);
    EXPECT_TRUE(transformed.attachedRows.empty());
    // The world's own-player call dismounts with the own id.
    g_GameData.m_RideTypeId = 3;
    g_GameData.m_RideReuseDelay = 0;
    Rider own;
    Mount(own);
    // The call without arguments is made through the interface. Ending at 7000 shows that it
    // passes the own id, 77, and type 0.
    static_cast<IWorldCharacter&>(own).EndTransform();
    EXPECT_EQ(g_GameData.m_RideReuseDelay, 7000u);
}

// DropTransformModel is the counterpart of EndTransform: it removes a model of kind 0 and leaves a
// mounted ride in place.
TEST_F(CharacterRideTest, DroppingATransformationLeavesARideAlone) {
    Rider mounted;
    Mount(mounted);
    mounted.DropTransformModel();
    EXPECT_NE(mounted.rideModel, nullptr);

    Rider transformed;
    Mount(transformed, kFullModel, 0);
    transformed.state = 2;
    transformed.motion = 24;
    transformed.DropTransformModel();
    EXPECT_EQ(transformed.rideModel, nullptr);
    EXPECT_EQ(transformed.state, 0);
    // Unlike mounting, which sets motion directly, this asks for motion 0 through nextMotion and
    // motionPending, so the character changes over from its attack motion.
    EXPECT_EQ(transformed.nextMotion, 0);
    EXPECT_EQ(transformed.motionPending, 1);

    // A monster transformation takes the character's speeds and drops the auras.
    Rider auras;
    // Speeds and auras must be set before the transformation, because BeginMonsterTransform reads
    // the speeds and empties both aura lists when it is called.
    auras.attackSpeed = 5;
    auras.moveSpeed = 1;
    auras.auraEffects.Add(new CParticleSystem());
    auras.auraEffects2.Add(new CParticleSystem());
    auras.BeginMonsterTransform(0, kFullModel);
    EXPECT_TRUE(auras.auraEffects.Empty());
    EXPECT_TRUE(auras.auraEffects2.Empty());
    EXPECT_EQ(auras.rideModel->speedClass, 5);
    EXPECT_EQ(auras.rideModel->moveClass, 1);
}

TEST_F(CharacterRideTest, TheModelFollowsTheStateAndLandsTheAttackOnceAtHalfItsMotion) {
    struct Case {
        int state;
        uint8_t kind;
        int32_t action;
    };
    // State 3 depends on the kind: a ride gets action 3, a transformation gets 0. State 5 gives
    // action 0 even when mounted.
    for (const Case& k : {Case{1, 1, 1}, Case{3, 1, 3}, Case{3, 0, 0}, Case{4, 1, 4},
                          Case{5, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << k.state << " kind " << int{k.kind});
        Rider c;
        Mount(c, kFullModel, k.kind);
        c.state = k.state;
        c.UpdateRide();
        EXPECT_EQ(c.rideModel->action, k.action);
    }

    for (uint8_t hitKind : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
        SCOPED_TRACE(int{hitKind});
        Rider c;
        Mount(c, kFullModel, 0);
        c.state = 2;
        c.hitEffectKind = hitKind;
        // At 30 frames a second a step of 0.05 s moves the motion 1.5 frames. The hit falls in the
        // step that crosses frame 5, half of the 10 frames.
        c.attackSpeed = 3;  // 30 frames a second
        CMonster& m = *c.rideModel;
        m.motion = 2;
        m.frame = 3.0f;
        Frame(0.05f);  // frames 3 .. 4.5: before half of 10
        c.UpdateRide();
        EXPECT_EQ(c.hits, 0);
        // Puts the frame just below the middle, so the next step runs from 4.5 to 6 and crosses 5.
        m.frame = 4.5f;
        c.UpdateRide();  // 4.5 .. 6
        EXPECT_EQ(c.hits, 1);
        // Hit kinds 0 and 1 add a spark; kind 2 lands the hit without one.
        EXPECT_EQ(c.sparks, hitKind < 2 ? 1 : 0);
        // This step starts past frame 5, so it does not cross the middle again.
        c.UpdateRide();
        EXPECT_EQ(c.hits, 1) << "once";
    }
}

TEST_F(CharacterRideTest, IdleVariantsComeAfterTenQuietSeconds) {
    Rider c;
    Mount(c);
    c.lastActionTime = plat::Milliseconds();
    Frame(0.05f);
    c.UpdateRide();
    // 9 seconds is below the limit; the 1100 ms added further down takes the quiet time past 10
    // seconds.
    clock_.Advance(9000);
    c.UpdateRide();
    EXPECT_EQ(c.idleVariant, 0);
    clock_.Advance(1100);
    // The variant is requested like any other motion and would be ignored while the ride is still
    // blending.
    c.rideModel->blending = 0;
    c.UpdateRide();
    EXPECT_EQ(c.idleVariant, 1);
    EXPECT_EQ(c.rideModel->nextMotion, 8);
    // Playing a variant restarts the timer, so the next one needs another quiet period.
    EXPECT_EQ(c.lastActionTime, plat::Milliseconds());

    // In water the timer only restarts.
    Rider swimmer;
    Mount(swimmer);
    swimmer.inWater = 1;
    const uint32_t start = plat::Milliseconds();
    swimmer.lastActionTime = start;
    // 400 ms leaves the timer alone and 600 ms restarts it, so in water it is renewed about twice
    // a second. That renewal also keeps the idle variants away, as the 20 seconds below confirm.
    clock_.Advance(400);
    swimmer.UpdateRide();
    EXPECT_EQ(swimmer.lastActionTime, start);
    clock_.Advance(200);
    swimmer.UpdateRide();
    EXPECT_EQ(swimmer.lastActionTime, plat::Milliseconds());
    clock_.Advance(20000);
    swimmer.UpdateRide();
    EXPECT_EQ(swimmer.idleVariant, 0);
}

TEST_F(CharacterRideTest, AFastRideRaisesDustAndItsRunEffect) {
    struct Case {
        const char* what;
        uint8_t style;
        int32_t value;
        int32_t running;
        bool dusty;
    };
    // Dust needs running together with either style 1 or a value of 3. Value 2 is too low, and
    // walking gives none even with style 1 and value 5.
    const Case cases[] = {
        {"style 1", 1, 0, 1, true},
        {"value 3", 0, 3, 1, true},
        {"slow ride", 0, 2, 1, false},
        {"walking", 1, 5, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Rider c;
        Mount(c);
        c.mountStyle = k.style;
        c.mountValue = k.value;
        c.running = k.running;
        // Both timers start at the current time, so nothing is due on the first step because of an
        // old value.
        c.rideEffectTime = plat::Milliseconds();
        c.lastDustTime = plat::Milliseconds();
        Frame(0.05f);
        for (int i = 0; i < 61; ++i) {  // 3050 ms
            // Set again in each round, so that each step sees a moving ride whatever the step
            // before did to the state.
            c.state = 1;
            c.UpdateRide();
            Frame(0.05f);
        }
        // Other rows may be attached too, so the run effect is counted by its own row, 10.
        const int runEffects =
            static_cast<int>(std::count(c.attachedRows.begin(), c.attachedRows.end(), 10));
        EXPECT_EQ(runEffects, k.dusty ? 2 : 0);
        if (k.dusty) {
            // Over about three seconds, 15 to 30 puffs mean one every 100 to 200 ms. The range
            // leaves room for how the interval falls on 50 ms steps.
            EXPECT_GE(c.dust, 15);
            EXPECT_LE(c.dust, 30);
        } else {
            EXPECT_EQ(c.dust, 0);
        }
    }
}

TEST_F(CharacterRideTest, StepSoundsComeOnlyForTheFourRaces) {
    // Races 0 and 3 are the ends of the range that has sounds; 4 is the first one outside it and 9
    // lies well beyond.
    for (uint8_t race : {uint8_t{0}, uint8_t{3}, uint8_t{4}, uint8_t{9}}) {
        SCOPED_TRACE(int{race});
        Rider c;
        c.race = race;
        Mount(c);
        c.rideModel->motion = 0;
        int frames = 0;
        // 60 steps of 50 ms are three seconds, long enough for at least one step sound. The upper
        // bound checks that no step plays more than one on average.
        for (; frames < 60; ++frames) {
            c.state = 1;
            c.UpdateRide();
            Frame(0.05f);
        }
        if (race < 4) {
            EXPECT_GT(c.stepSounds, 0);
            EXPECT_LE(c.stepSounds, frames);
        } else {
            EXPECT_EQ(c.stepSounds, 0);
        }
    }
}

TEST_F(CharacterRideTest, TheRiderTakesTheRidingPoseOfTheStyle) {
    struct Case {
        uint8_t style;
        int32_t moving;
        int32_t standing;
    };
    // Expected poses while moving and while standing. Style 2 uses 98 for both, and styles 1 and 3
    // behave alike.
    for (const Case& k : {Case{0, 20, 21}, Case{1, 22, 97}, Case{2, 98, 98}, Case{3, 22, 97}}) {
        SCOPED_TRACE(int{k.style});
        Rider c;
        Mount(c);
        c.mountStyle = k.style;
        // Motion 0 is no riding pose, so the step has to request one through nextMotion.
        c.motion = 0;
        c.state = 1;
        c.UpdateRide();
        EXPECT_EQ(c.nextMotion, k.moving);
        EXPECT_EQ(c.motionPending, 1);

        // Already riding: the pose follows the ride's frame.
        c.motion = k.moving;
        c.motionPending = 0;
        c.state = 1;
        c.UpdateRide();
        EXPECT_EQ(c.motionTime, c.rideModel->frame);

        // Motion goes back to 0 because for style 2 the standing pose is the one already playing,
        // and no new request would come.
        c.motion = 0;
        c.motionPending = 0;
        c.state = 0;
        c.UpdateRide();
        EXPECT_EQ(c.nextMotion, k.standing);
        EXPECT_EQ(c.motionPending, 1);
        EXPECT_EQ(c.motionBlend, 0.0f);
    }
}

// ---- The seat.

bool Near(const Matrix& a, const Matrix& b) {
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 4; ++col) {
            // The expected matrices are built by a separate chain of multiplications, so they are
            // compared with a tolerance for rounding.
            if (std::fabs(a.m[r][col] - b.m[r][col]) > 1e-4f) {
                return false;
            }
        }
    }
    return true;
}

Matrix FromArray(const float in[16]) {
    Matrix m;
    for (int i = 0; i < 16; ++i) {
        // The flat array is stored row by row: index 13 becomes row 3, column 1, the y of the
        // translation.
        m.m[i / 4][i % 4] = in[i];
    }
    return m;
}

// A ride whose skeleton has 100 bones, bone n a translation by (n, 2n, 0).
struct SeatRide {
    CAniData skeleton;
    CMonster ride;
    SeatRide() {
        skeleton.m_nBoneCount = 100;
        skeleton.m_Bones.resize(100);
        for (int b = 0; b < 100; ++b) {
            // Each bone has a different offset, so a seat taken from the wrong bone cannot pass
            // the comparison.
            skeleton.m_Bones[static_cast<size_t>(b)].current =
                MatrixTranslation(static_cast<float>(b), 2.0f * static_cast<float>(b), 0.0f);
        }
        // The ride borrows the skeleton; the destructor clears the pointer before the members go,
        // so the ride is not destroyed while still pointing at it.
        ride.currentAnimation = &skeleton;
    }
    ~SeatRide() { ride.currentAnimation = nullptr; }
    Matrix B(int n) const { return skeleton.m_Bones[static_cast<size_t>(n)].current; }
};

TEST_F(CharacterRideTest, TheRiderSitsOnTheSeatBonesOfItsRace) {
    SeatRide r;
    // Turned and moved, so that multiplying in the wrong order gives a different matrix.
    const Matrix w = MatrixMultiply(MatrixRotationY(0.3f), MatrixTranslation(5.0f, 1.0f, -2.0f));
    const Matrix z = MatrixRotationZ(1.5f * kPi);
    const Matrix turned = MatrixMultiply(MatrixRotationY(kPi), z);
    // The seat's own turn or offset comes first, then the bone, then the ride's world matrix.
    const auto at = [&](const Matrix& front, int bone) {
        return MatrixMultiply(MatrixMultiply(front, r.B(bone)), w);
    };
    // Indexed by race: race 0 sits on bone 30, race 3 on bone 33.
    const int32_t table[4] = {30, 31, 32, 33};
    struct Case {
        const char* what;
        uint8_t kind, race, seat;
        Matrix world;
        bool rider;  // riderMatrix of the seat bone (kind 2)
        Matrix riderMatrix;
    };
    // For kind 2, riderMatrix comes from the table's bone and riderWorld from a second bone at an
    // offset chosen by race and seat: race 1, seat 17 gives 31 + 52 = 83, and race 0, seat 14
    // gives 30 - 19 = 11. The other kinds put riderWorld on the table's bone itself.
    const Case cases[] = {
        {"kind 2 race 0 seat 14", 2, 0, 14, at(turned, 11), true, at(turned, 30)},
        {"kind 2 race 1 seat 17", 2, 1, 17, at(turned, 83),
         true, at(turned, 31)},
        {"kind 2 race 2 seat 17", 2, 2, 17, at(turned, 29), true, at(turned, 32)},
        {"kind 2 race 3 seat 22", 2, 3, 22, at(turned, 23), true, at(turned, 33)},
        {"kind 2 race 1 seat 5", 2, 1, 5, at(z, 33), true, at(z, 31)},
        {"kind 2 race 1 other", 2, 1, 7, at(z, 17), true, at(z, 31)},
        {"kind 2 race 3 seat 4", 2, 3, 4, at(z, 25), true, at(z, 33)},
        {"kind 2 race 3 other", 2, 3, 9, at(z, 20), true, at(z, 33)},
        {"kind 2 race 0 other", 2, 0, 9, at(z, 28), true, at(z, 30)},
        {"race 1 seat 3", 1, 1, 3,
         at(MatrixMultiply(MatrixMultiply(MatrixTranslation(0, 0.1f, -0.5f), MatrixRotationY(kPi)),
                           z),
            31),
         false, {}},
        {"race 0 seat 10", 1, 0, 10,
         at(MatrixMultiply(MatrixMultiply(MatrixTranslation(0, 0.4f, 0), MatrixRotationY(kPi)),
                           z),
            30),
         false, {}},
        {"race 0 seat 16", 1, 0, 16, at(MatrixMultiply(MatrixRotationY(kPi), z), 30), false, {}},
        {"race 0 other", 1, 0, 4, at(z, 30), false, {}},
        {"race 2 seat 12", 1, 2, 12, at(MatrixMultiply(z, MatrixTranslation(0, 0, 0.2f)), 32),
         false, {}},
        {"race 2 seat 9", 1, 2, 9, at(z, 32), false, {}},
        {"race 2 other", 1, 2, 20, at(MatrixMultiply(MatrixRotationY(kPi), z), 32), false, {}},
        {"race 3 seat 3", 3, 3, 3,
         at(MatrixMultiply(MatrixMultiply(MatrixTranslation(0, 0, 0.2f),
                                          MatrixRotationY(2.0f * kPi)),
                           z),
            33),
         false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Rider c;
        c.mountKind = k.kind;
        c.race = k.race;
        c.mountSeat = k.seat;
        c.mountBoneTable = table;
        // Kinds other than 2 must leave riderMatrix alone, so its starting value is what they are
        // compared with.
        const Matrix before = FromArray(c.riderMatrix);
        ASSERT_TRUE(c.ComputeSeat(r.ride, w));
        EXPECT_TRUE(Near(FromArray(c.riderWorld), k.world));
        EXPECT_TRUE(Near(FromArray(c.riderMatrix), k.rider ? k.riderMatrix : before));
    }

    // A seat bone the skeleton lacks, or a race past the table: the last place stays.
    const int32_t far[4] = {79, 200, -1, 150};
    for (uint8_t race : {uint8_t{1}, uint8_t{2}, uint8_t{3}, uint8_t{4}, uint8_t{7}}) {
        SCOPED_TRACE(int{race});
        Rider c;
        c.mountKind = race == 1 ? 2 : 1;
        c.race = race;
        c.mountSeat = 3;
        c.mountBoneTable = far;
        // Markers in both matrices: a refused seat must not have written to either one.
        c.riderWorld[12] = 42.0f;
        c.riderMatrix[13] = 43.0f;
        EXPECT_FALSE(c.ComputeSeat(r.ride, w));
        EXPECT_EQ(c.riderWorld[12], 42.0f);
        EXPECT_EQ(c.riderMatrix[13], 43.0f);
    }
    // Kind 2's second bone outside the skeleton (79 + 52).
    Rider second;
    second.mountKind = 2;
    second.race = 0;
    // Bone 79 exists, but seat 17 of race 0 needs 79 + 52 = 131, so the whole seat is refused.
    second.mountSeat = 17;
    second.mountBoneTable = far;
    EXPECT_FALSE(second.ComputeSeat(r.ride, w));
}

TEST_F(CharacterRideTest, APassengerFollowsItsCarrier) {
    Rider carrier;
    carrier.position[0] = 4.0f;
    carrier.position[1] = 1.0f;
    carrier.position[2] = 2.0f;
    carrier.targetPosition[0] = 9.0f;
    carrier.direction[0] = 1.0f;
    carrier.direction[2] = 0.0f;
    carrier.state = 1;
    carrier.motion = 20;
    carrier.motionTime = 3.0f;
    carrier.motionBlend = 2.0f;
    carrier.nextMotion = 22;
    carrier.motionPending = 1;
    carrier.riderMatrix[12] = 7.0f;

    CCharacter& own = Player(5, "own");
    // The camera is moved just for the character registered here.
    World().myCharacter = &own;
    // Two conditions are checked before anything is copied: the passenger flag and a carrier that
    // is not null.
    EXPECT_FALSE(own.FollowRide(&carrier)) << "not a passenger";
    own.passenger = 1;
    EXPECT_FALSE(own.FollowRide(nullptr));
    World().camera.m_vEye = {10.0f, 10.0f, 10.0f};
    ASSERT_TRUE(own.FollowRide(&carrier));
    EXPECT_EQ(own.position[0], 4.0f);
    // The passenger sits 0.9 above the carrier: 1.0 becomes 1.9.
    EXPECT_FLOAT_EQ(own.position[1], 1.9f);
    EXPECT_EQ(own.position[2], 2.0f);
    EXPECT_EQ(own.targetPosition[0], 9.0f);
    EXPECT_EQ(own.direction[0], 1.0f);
    // Taken from the carrier's direction, the one direction this test sets on it.
    EXPECT_EQ(own.moveDirection[0], 1.0f);
    EXPECT_EQ(own.state, 1);
    EXPECT_EQ(own.motion, 20);
    EXPECT_EQ(own.motionTime, 3.0f);
    EXPECT_EQ(own.motionBlend, 2.0f);
    EXPECT_EQ(own.nextMotion, 22);
    EXPECT_EQ(own.motionPending, 1);
    // The eye moves by (4, 1.9, 2), the raised height included, so the view keeps its offset from
    // the passenger.
    EXPECT_FLOAT_EQ(World().camera.m_vEye.x, 14.0f);
    EXPECT_FLOAT_EQ(World().camera.m_vEye.y, 11.9f);
    EXPECT_FLOAT_EQ(World().camera.m_vEye.z, 12.0f);
    // The carrier's riderMatrix is handed to the device as the world matrix; flat index 12 is row
    // 3, column 0.
    EXPECT_EQ(CRenderDevice::Get().m_matWorld.m[3][0], 7.0f);

    // Another passenger leaves the camera where it is.
    CCharacter& other = Player(6, "other");
    other.passenger = 1;
    // A large move, so that a camera wrongly tied to this passenger would clearly leave x = 14.
    carrier.position[0] = 100.0f;
    ASSERT_TRUE(other.FollowRide(&carrier));
    EXPECT_FLOAT_EQ(World().camera.m_vEye.x, 14.0f);
    World().myCharacter = nullptr;
}

}  // namespace
}  // namespace world_test
