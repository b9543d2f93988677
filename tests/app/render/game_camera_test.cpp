/*
 * Tests the follow camera one frame at a time: shake, the line test between eye and player, easing
 * towards the targets, and the sun and lens flare. A scripted world answers the camera hooks, and
 * its lists of questions show which tests ran, in what order and along which segment.
 * UpdateCameraShake writes the targets and the deltas to them, and UpdateGameCamera then moves the
 * camera by those deltas, so tests that displace the camera call the two in that order. The
 * fixture starts with the camera resting on its targets, so that a change in the result comes from
 * the one thing a test altered.
 */
#include "app/render/game_camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/render_hooks.h"
#include "app/settings/settings.h"
#include "platform/core/crt_rand.h"
#include "platform/math/vector.h"

namespace {

using plat::math::Vec3;

// A world whose line tests answer what the test sets and remember what they were asked.
class ScriptedCameraWorld final {
public:
    // The render library's camera hooks answered by this object.
    CameraWorldHooks Hooks() {
        // The lambdas keep a pointer to this object, so it must outlive the installed hooks and
        // stay at its address.
        CameraWorldHooks h;
        // The reference return type must be spelled out: a lambda would otherwise deduce a plain
        // value, and the camera would write its movement into a copy.
        h.GameCamera = [this]() -> SCameraFollow& { return GameCamera(); };
        h.GetPlayer = [this](CameraPlayer& out) { return GetPlayer(out); };
        h.IntersectDungeonMesh = [this](const SLineSegment& s, const SAxisBox& box, float& distance,
                                        Vec3& hit) {
            return IntersectDungeonMesh(s, box, distance, hit);
        };
        h.IntersectQuadTreeNode = [this](const SLineSegment& s, const SAxisBox& box,
                                         float& distance, Vec3& hit) {
            IntersectQuadTreeNode(s, box, distance, hit);
        };
        h.IntersectQuadTree = [this](int tree, const SLineSegment& s, const SAxisBox& box,
                                     Vec3& hit) { return IntersectQuadTree(tree, s, box, hit); };
        h.IntersectTerrain = [this](const SLineSegment& s) { return IntersectTerrain(s); };
        // A reference again, because the camera clears this flag through it.
        h.SunVisible = [this]() -> int32_t& { return SunVisible(); };
        h.HasLensFlare = [this] { return HasLensFlare(); };
        h.FlareIntensity = [this]() -> float& { return FlareIntensity(); };
        return h;
    }

    SCameraFollow camera;
    bool hasPlayer = true;
    CameraPlayer player;

    // An empty optional means the test finds nothing; a value is the point it reports as hit.
    std::optional<Vec3> dungeonHit;
    float nodeDistance = -1.0f;  // < 0: the node test finds nothing
    Vec3 nodeHit;
    // Trees are numbered from 1 in the hook, so tree 2 answers from treeHits[1].
    std::optional<Vec3> treeHits[3];
    bool terrainHit = false;

    int32_t sunVisible = 0;
    bool lensFlare = true;
    float intensity = 0.0f;

    // These three lists grow together, and one index describes one question in all of them.
    std::vector<std::string> asked;  // "dungeon", "node", "tree 1".., "terrain"
    std::vector<SLineSegment> segments;
    std::vector<float> startDistances;

    SCameraFollow& GameCamera() { return camera; }
    bool GetPlayer(CameraPlayer& out) {
        // The player is written even when the result is false, so a caller that ignored the result
        // would still see plausible data.
        out = player;
        return hasPlayer;
    }
    bool IntersectDungeonMesh(const SLineSegment& s, const SAxisBox&, float& distance, Vec3& hit) {
        Ask("dungeon", s, distance);
        if (dungeonHit) {
            hit = *dungeonHit;
            distance = 1.0f;
        }
        return dungeonHit.has_value();
    }
    void IntersectQuadTreeNode(const SLineSegment& s, const SAxisBox&, float& distance, Vec3& hit) {
        // Recorded before the answer is written, so startDistances keeps the value the camera
        // passed in.
        Ask("node", s, distance);
        // This test has no return value. Its caller learns of a hit from the distance alone, and
        // an untouched distance means there was none.
        if (nodeDistance >= 0.0f) {
            distance = nodeDistance;
            hit = nodeHit;
        }
    }
    bool IntersectQuadTree(int tree, const SLineSegment& s, const SAxisBox&, Vec3& hit) {
        // Tree and terrain tests have no distance argument; a zero is stored to keep the three
        // lists the same length.
        Ask("tree " + std::to_string(tree), s, 0.0f);
        const std::optional<Vec3>& h = treeHits[tree - 1];
        if (h) {
            hit = *h;
        }
        return h.has_value();
    }
    bool IntersectTerrain(const SLineSegment& s) {
        Ask("terrain", s, 0.0f);
        return terrainHit;
    }
    int32_t& SunVisible() { return sunVisible; }
    bool HasLensFlare() { return lensFlare; }
    float& FlareIntensity() { return intensity; }

private:
    void Ask(std::string what, const SLineSegment& s, float distance) {
        asked.push_back(std::move(what));
        segments.push_back(s);
        startDistances.push_back(distance);
    }
};

// Compares by component with a tolerance, as eased and shaken positions carry float rounding.
void ExpectNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

class GameCameraTest : public ::testing::Test {
protected:
    // Table tests call this again for every row, without TearDown in between, so it has to restore
    // everything a row can change.
    void SetUp() override {
        // Assigning a new world clears the recorded questions and the scripted hits but keeps the
        // address, so hooks made from world_ stay valid.
        world_ = ScriptedCameraWorld();
        ResetSettings();
        plat::ResetRand();
        CRenderDevice::Get().ResetForTests();
        // With 0.01 s a frame the eye covers a tenth of its delta (10 x 0.01) and the look-at
        // point, at speed 1, a hundredth.
        g_fFrameElapsedTime = 0.01f;
        GetRenderHooks().camera = world_.Hooks();
        // A camera at rest at its targets, well above the ground and away from the player,
        // looking level, so that each test changes only what it is about.
        SCameraFollow& c = world_.camera;
        c.m_vEye = c.m_vTargetEye = {0, 5, -10};
        c.m_vLookAt = c.m_vTargetLookAt = {0, 5, 0};
        c.m_fLookAtSpeed = 1.0f;
        world_.player.vPosition = {0, 5, 0};
        world_.player.vFacing = {0, 0, 1};
        CRenderDevice& d = CRenderDevice::Get();
        // The device keeps its own eye and look-at points. The line and sun tests start from
        // these, not from the follow camera's, so both sets must agree at rest.
        d.m_vEyePt = {0, 5, -10};
        d.m_vLookAtPt = {0, 5, 0};
    }
    void TearDown() override {
        GetRenderHooks().camera = {};
        CRenderDevice::Get().ResetForTests();
        g_fFrameElapsedTime = 0.0f;
        plat::ResetRand();
        ResetSettings();
    }

    ScriptedCameraWorld world_;
};

// ---- Shake ----

TEST_F(GameCameraTest, ShakeOffsetsTheTargetsByTheSeededSequence) {
    SCameraFollow c;
    c.m_vEye = {1, 2, 3};
    c.m_vLookAt = {0, 0, 0};
    c.m_fShakeTime = 0.5f;
    g_fFrameElapsedTime = 0.2f;
    plat::Srand(1);
    UpdateCameraShake(c, Vec3{10, 10, 10}, Vec3{1, 2, 4});
    // With these inputs a component is (random / 32767 - 0.5) x 0.4: 41 gives (0.00125 - 0.5) x
    // 0.4 = -0.1995. The same offset goes to both targets, so the view shifts without turning.
    const Vec3 offset{-0.19950f, 0.02543f, -0.12268f};  // 41, 18467, 6334 of 32767
    ExpectNear(c.m_vTargetEye, Vec3{1, 2, 4} + offset, "target eye");
    ExpectNear(c.m_vTargetLookAt, Vec3{10, 10, 10} + offset, "target look-at");
    ExpectNear(c.m_vEyeDelta, c.m_vTargetEye - c.m_vEye, "eye delta");
    EXPECT_FLOAT_EQ(c.m_fEyeDistance, plat::math::Length(c.m_vEyeDelta));
    // The look-at point is at the origin, so its delta is the target itself.
    EXPECT_FLOAT_EQ(c.m_fLookAtDistance, plat::math::Length(c.m_vTargetLookAt));
    EXPECT_FLOAT_EQ(c.m_fShakeTime, 0.3f);
}

TEST_F(GameCameraTest, WithoutScreenSwingTheShakeStillCountsDownAndDrawsThreeNumbers) {
    g_Settings.USER.SCREEN_SWING = 0;
    SCameraFollow c;
    c.m_fShakeTime = 0.5f;
    g_fFrameElapsedTime = 0.2f;
    plat::Srand(1);
    UpdateCameraShake(c, Vec3{4, 5, 6}, Vec3{1, 2, 3});
    EXPECT_EQ(c.m_vTargetEye, (Vec3{1, 2, 3}));
    EXPECT_EQ(c.m_vTargetLookAt, (Vec3{4, 5, 6}));
    EXPECT_FLOAT_EQ(c.m_fShakeTime, 0.3f);
    // 26500 is the fourth number after seed 1, which proves that three were drawn though the
    // offset was not used. The random sequence is therefore the same with the setting on or off.
    EXPECT_EQ(plat::Rand(), 26500);
}

TEST_F(GameCameraTest, ShakeTimeStopsAtZeroAndThenNothingIsDrawn) {
    SCameraFollow c;
    c.m_fShakeTime = 0.1f;
    g_fFrameElapsedTime = 0.2f;
    plat::Srand(1);
    // 0.1 - 0.2 would be negative; the time is held at exactly 0, and the next call takes that as
    // no shake.
    UpdateCameraShake(c, Vec3{}, Vec3{});
    EXPECT_EQ(c.m_fShakeTime, 0.0f);
    UpdateCameraShake(c, Vec3{4, 5, 6}, Vec3{1, 2, 3});
    EXPECT_EQ(c.m_vTargetEye, (Vec3{1, 2, 3})) << "no shake once the time is out";
    EXPECT_EQ(c.m_vTargetLookAt, (Vec3{4, 5, 6}));
    EXPECT_EQ(plat::Rand(), 26500) << "only the first call drew its three numbers";
}

// ---- Line test ----

TEST_F(GameCameraTest, TheLineFromTheDevicesEyeToThePlayerIsTestedInTheScenesOrder) {
    // Three distinct points, so the place where the eye ends up tells which test supplied the hit.
    const Vec3 a{1, 6, 1}, b{2, 6, 2}, c{3, 6, 3};
    // The first hit ends the search. In the dungeon row the node and tree 2 would hit too but must
    // not be asked. A node hit counts below 900000, so exactly 900000 moves on to the trees, and
    // tree 2 then keeps tree 3 from being asked.
    const struct {
        const char* name;
        std::optional<Vec3> dungeon;
        float nodeDistance;
        std::optional<Vec3> tree2;
        std::optional<Vec3> eye;  // none: no hit, the eye eases as usual
        std::vector<std::string> asked;
    } cases[] = {
        {"dungeon", a, 1.0f, c, a, {"dungeon"}},
        {"node below the limit", std::nullopt, 899999.0f, c, b, {"dungeon", "node"}},
        {"node at the limit",
         std::nullopt,
         900000.0f,
         c,
         c,
         {"dungeon", "node", "tree 1", "tree 2"}},
        {"nothing",
         std::nullopt,
         -1.0f,
         std::nullopt,
         std::nullopt,
         {"dungeon", "node", "tree 1", "tree 2", "tree 3"}},
    };
    for (const auto& t : cases) {
        SetUp();
        world_.dungeonHit = t.dungeon;
        world_.nodeDistance = t.nodeDistance;
        world_.nodeHit = b;
        world_.treeHits[1] = t.tree2;
        UpdateGameCamera();
        // The sun test may ask more afterwards; the line test is the start of the list.
        const size_t n = std::min(world_.asked.size(), t.asked.size());
        const std::vector<std::string> lineTests(world_.asked.begin(), world_.asked.begin() + n);
        EXPECT_EQ(lineTests, t.asked) << t.name;
        ExpectNear(world_.camera.m_vEye, t.eye.value_or(Vec3{0, 5, -10}), t.name);
        // The start value lies above the 900000 limit, so a node test that leaves it untouched
        // reads as no hit.
        EXPECT_EQ(world_.startDistances[0], 999999.0f) << t.name;
        EXPECT_EQ(world_.segments[0].vStart, (Vec3{0, 5, -10})) << t.name;
        EXPECT_EQ(world_.segments[0].vEnd, (Vec3{0, 5, 0})) << t.name;
    }
}

TEST_F(GameCameraTest, TheAnchorShiftMovesTheLinesEndOneFacingBack) {
    world_.player.bAnchorShift = 1;
    world_.player.vFacing = {0, 0.5f, 2};
    UpdateGameCamera();
    // The whole facing vector is subtracted without normalizing it: (0, 5, 0) - (0, 0.5, 2) = (0,
    // 4.5, -2).
    EXPECT_EQ(world_.segments.at(0).vEnd, (Vec3{0, 4.5f, -2}));
}

// ---- Easing ----

TEST_F(GameCameraTest, TheEyeEasesTenTimesTheElapsedTimeOfItsDeltaOrSnapsWhenClose) {
    // The eye snaps once its step reaches the distance minus 0.005. At 0.0056 the step is 0.00056
    // against 0.0006, so it still eases and nine tenths of the gap remain; at 0.0051 it snaps.
    const struct {
        float distance;
        float expectedZ;
        int32_t moving;
    } cases[] = {
        {1.0f, -10.9f, 1},     // 10 × 0.01 of the way from -11 to -10
        {0.004f, -10.0f, 0},   // the step (0.0004) is past 0.004 - 0.005: on the target
        {0.0051f, -10.0f, 0},  // 0.00051 ≥ 0.0001
        {0.0056f, -10.0f + 0.0056f * -0.9f, 1},
    };
    for (const auto& t : cases) {
        SetUp();
        SCameraFollow& c = world_.camera;
        c.m_vEye = {0, 5, -10 - t.distance};
        // Passing the current targets leaves them as they are but works out the deltas and
        // distances for the eye just moved, which the next call eases by.
        UpdateCameraShake(c, c.m_vTargetLookAt, c.m_vTargetEye);
        UpdateGameCamera();
        EXPECT_NEAR(c.m_vEye.z, t.expectedZ, 1e-5f) << t.distance;
        EXPECT_EQ(c.m_bMoving, t.moving) << t.distance;
    }
}

TEST_F(GameCameraTest, ALookAtSpeedOfExactlyOneAndAHalfNeverSnaps) {
    // At 0.004 the step is far past the snap threshold for both speeds, yet speed 1.5 leaves the
    // point where it is and reports no movement. At distance 1 it takes its usual step of 1.5 x
    // 0.01 = 0.015.
    const struct {
        float speed;
        float distance;
        float expectedZ;
        int32_t moving;
    } cases[] = {
        {1.5f, 0.004f, -0.004f, 0},       // would snap: stays where it is
        {1.0f, 0.004f, 0.0f, 0},          // snaps
        {1.5f, 1.0f, -1.0f + 0.015f, 1},  // far away: eases as usual
    };
    for (const auto& t : cases) {
        SetUp();
        SCameraFollow& c = world_.camera;
        c.m_fLookAtSpeed = t.speed;
        c.m_vLookAt = {0, 5, -t.distance};
        UpdateCameraShake(c, c.m_vTargetLookAt, c.m_vTargetEye);
        UpdateGameCamera();
        EXPECT_NEAR(c.m_vLookAt.z, t.expectedZ, 1e-6f) << t.speed << " at " << t.distance;
        EXPECT_EQ(c.m_bMoving, t.moving) << t.speed << " at " << t.distance;
    }
}

TEST_F(GameCameraTest, EyeHeightsJustAboveOrBelowZeroJumpAcrossTheBand) {
    // Heights strictly between -0.3 and 0.3 go to the opposite edge, so 0.29 becomes -0.3 and -0.1
    // becomes 0.3. Zero and the edges themselves stay put.
    const struct {
        float height;
        float expected;
    } cases[] = {
        {0.1f, -0.3f}, {-0.1f, 0.3f}, {0.0f, 0.0f}, {0.3f, 0.3f}, {-0.3f, -0.3f}, {0.29f, -0.3f},
    };
    for (const auto& t : cases) {
        SetUp();
        SCameraFollow& c = world_.camera;
        c.m_vEye = c.m_vTargetEye = {0, t.height, -10};
        UpdateCameraShake(c, c.m_vTargetLookAt, c.m_vTargetEye);
        UpdateGameCamera();
        EXPECT_EQ(c.m_vEye.y, t.expected) << t.height;
        const bool moved = t.expected != t.height;
        // The device's eye is written when the height jumps; otherwise it still holds the 5 from
        // SetUp.
        EXPECT_EQ(CRenderDevice::Get().m_vEyePt.y, moved ? t.expected : 5.0f) << t.height;
        // The deltas are worked out again from the moved eye.
        EXPECT_NEAR(c.m_vEyeDelta.y, t.height - c.m_vEye.y, 1e-6f) << t.height;
        EXPECT_NEAR(c.m_fEyeDistance, std::fabs(t.height - c.m_vEye.y), 1e-6f) << t.height;
    }
}

TEST_F(GameCameraTest, WithTheFirstToggleOffTheEyeKeepsItsDistanceFromThePlayer) {
    for (int32_t toggle : {0, 1}) {
        SetUp();
        g_Settings.m_bWorldKeyToggle1 = toggle;
        world_.player.vFacing = {0, 0, 1};
        SCameraFollow& c = world_.camera;
        // The eye sits 0.2 behind the player. With the toggle at 0 it ends 0.3 behind, with the
        // toggle at 1 it stays.
        c.m_vEye = c.m_vTargetEye = {0, 5, -0.2f};
        UpdateCameraShake(c, c.m_vTargetLookAt, c.m_vTargetEye);
        UpdateGameCamera();
        ExpectNear(c.m_vEye, toggle == 0 ? Vec3{0, 5, -0.3f} : Vec3{0, 5, -0.2f},
                   toggle == 0 ? "toggle 0" : "toggle 1");
    }
}

// ---- Sun and flare ----

TEST_F(GameCameraTest, TheSunShowsOnlyWhileTheEyeLooksUpAndNothingIsInTheWay) {
    // The camera can clear the sun flag but does not set it, hence the row that starts clear and
    // stays clear although the view is free. Looking up means that the device's look-at point is
    // higher than its eye at 5. An entity blocks the sun below the same 900000 limit as in the
    // line test.
    const struct {
        const char* name;
        Vec3 lookAt;
        int32_t flagBefore;
        float nodeDistance;
        bool terrain;
        int32_t flagAfter;
    } cases[] = {
        {"looking up, clear", {0, 10, 0}, 1, -1.0f, false, 1},
        {"looking level", {0, 5, 0}, 1, -1.0f, false, 0},
        {"looking up, flag clear", {0, 10, 0}, 0, -1.0f, false, 0},
        {"an entity in the way", {0, 10, 0}, 1, 899999.0f, false, 0},
        {"an entity far off", {0, 10, 0}, 1, 900000.0f, false, 1},
        {"a hill in the way", {0, 10, 0}, 1, -1.0f, true, 0},
    };
    for (const auto& t : cases) {
        SetUp();
        CRenderDevice::Get().m_vLookAtPt = t.lookAt;
        world_.sunVisible = t.flagBefore;
        world_.terrainHit = t.terrain;
        world_.nodeDistance = t.nodeDistance;
        UpdateGameCamera();
        EXPECT_EQ(world_.sunVisible, t.flagAfter) << t.name;
        // When the sun stays visible, the last question asked is the one towards the sun; when
        // looking level, the last one may still be the line to the player.
        if (t.flagAfter != 0) {
            EXPECT_EQ(world_.segments.back().vStart, (Vec3{0, 5, -10})) << t.name;
            EXPECT_EQ(world_.segments.back().vEnd, kSunPoint) << t.name;
        }
    }
}

TEST_F(GameCameraTest, TheFlareTakesAQuarterSecondToComeAndToGo) {
    CRenderDevice::Get().m_vLookAtPt = {0, 10, 0};
    g_fFrameElapsedTime = 0.05f;
    // A frame adds 0.05 / 0.25 = 0.2, so five frames reach full strength, and the sixth shows that
    // it holds there.
    const float rising[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f};
    for (float expected : rising) {
        world_.sunVisible = 1;
        UpdateGameCamera();
        EXPECT_NEAR(world_.intensity, expected, 1e-6f);
    }
    // Compared exactly, because the end value is clamped rather than summed up to; the same goes
    // for the zero below.
    EXPECT_EQ(world_.intensity, 1.0f);
    world_.lensFlare = false;  // without the flare object it fades even in sunshine
    const float falling[] = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f};
    for (float expected : falling) {
        world_.sunVisible = 1;
        UpdateGameCamera();
        EXPECT_NEAR(world_.intensity, expected, 1e-6f);
    }
    EXPECT_EQ(world_.intensity, 0.0f);
}

TEST_F(GameCameraTest, WithoutAWorldOrAPlayerNothingMoves) {
    // One unit off its target, the eye would ease if the update got that far, so an unchanged eye
    // proves the early return.
    world_.camera.m_vEye = {0, 5, -11};
    UpdateCameraShake(world_.camera, world_.camera.m_vTargetLookAt, world_.camera.m_vTargetEye);
    world_.hasPlayer = false;
    UpdateGameCamera();
    // With no hooks there is no camera to fetch, and the update must notice that before calling
    // one.
    GetRenderHooks().camera = {};
    UpdateGameCamera();
    EXPECT_EQ(world_.camera.m_vEye, (Vec3{0, 5, -11}));
    EXPECT_TRUE(world_.asked.empty());
}

// ---- Segments and vectors ----

TEST(LineSegmentTest, MakeSegmentStoresTheStartFirst) {
    // The end point is the first argument and the start the second, the reverse of the order in
    // which they are stored.
    const SLineSegment s = MakeSegment(Vec3{4, 5, 6}, Vec3{1, 2, 3});
    EXPECT_EQ(s.vStart, (Vec3{1, 2, 3}));
    EXPECT_EQ(s.vEnd, (Vec3{4, 5, 6}));
    SLineSegment copy;
    CopySegment(copy, s);
    EXPECT_EQ(copy.vStart, s.vStart);
    EXPECT_EQ(copy.vEnd, s.vEnd);
}

TEST(LineSegmentTest, Vec3NormalizeDividesByTheLengthInPlace) {
    // The length is 5, from 3 and 4, so the results are 3/5 and -4/5.
    Vec3 v{3, 0, -4};
    Vec3Normalize(v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    EXPECT_FLOAT_EQ(v.z, -0.8f);
}

}  // namespace
