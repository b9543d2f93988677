// CAniData: reading ANI files, sampling key frames and blending toward another animation.
#include <gtest/gtest.h>

#include <cmath>

#include "corelibs/qzcommon/byte_reader.h"
#include "model/animation.h"
#include "platform/math/matrix.h"
#include "platform/math/quaternion.h"
#include "tests/model/model_fixture.h"

namespace model_test {
namespace {

using plat::math::Matrix;
using plat::math::Quat;

constexpr float kHalfPi = 1.5707963f;

// A turn about z by an angle, as the file's x, y, z, w.
std::array<float, 4> TurnZ(float angle) {
    // A unit quaternion stores the sine and cosine of half the angle, so a quarter turn is (0, 0,
    // 0.7071, 0.7071).
    return {0, 0, std::sin(angle / 2), std::cos(angle / 2)};
}

// The angle about z of a bone's current matrix.
float AngleZ(const Matrix& m) {
    // Matrices here act on row vectors: the first row is where the x axis goes, (cos, sin), and
    // the translation sits in row 3. The result lies between -pi and pi, so the tests keep their
    // angles inside that range.
    return std::atan2(m.m[0][1], m.m[0][0]);
}

// A failed read is reported with the reader's own reason but does not stop the calling test, since
// EXPECT is used rather than ASSERT.
void Read(const AniFileSpec& spec, CAniData& animation) {
    const std::vector<uint8_t> bytes = WriteAnimation(spec);
    qzByteReader reader(bytes);
    EXPECT_TRUE(animation.Read(reader)) << reader.Failure().what;
}

TEST(AnimationTest, VersionOneKeysAreSearchedTwoFramesApart) {
    AniFileSpec spec;
    spec.v2 = false;
    spec.endFrame = 6;
    AniBoneSpec bone;
    // The angle grows by 0.2 a frame and all turns share one axis, so interpolation is linear in
    // the angle and frame 2.5 must give 0.5.
    bone.rotationKeys = {{0, TurnZ(0)}, {2, TurnZ(0.4f)}, {4, TurnZ(0.8f)}, {6, TurnZ(1.2f)}};
    spec.bones = {bone};
    CAniData animation;
    Read(spec, animation);
    EXPECT_EQ(animation.m_bIsV2, 0);
    EXPECT_EQ(animation.m_nKeySpacing, 2);
    EXPECT_EQ(animation.m_nEndFrame, 6);
    animation.Sample(2.5f);
    // Between the keys at 2 and 4 with factor 0.25.
    EXPECT_NEAR(AngleZ(animation.m_Bones[0].current), 0.4f + 0.25f * 0.4f, 1e-4f);
}

TEST(AnimationTest, TheLastRotationKeyInterpolatesTowardTheEndFrame) {
    AniFileSpec spec;
    // The end frame lies beyond the last key at 20, which makes the two ways of measuring the last
    // interval give different factors.
    spec.endFrame = 30;
    AniBoneSpec bone;
    bone.rotationKeys = {{0, TurnZ(0)}, {10, TurnZ(0.4f)}, {20, TurnZ(0.8f)}};
    bone.positionKeys = {{0, {0, 0, 0}}, {10, {10, 0, 0}}, {20, {20, 0, 0}}};
    spec.bones = {bone};
    CAniData animation;
    Read(spec, animation);
    EXPECT_EQ(animation.m_bIsV2, 1);
    // Rotation and position use different spans at the same frame. Rotation measures from 10 to
    // the end frame 30, giving 0.4 + 0.25 * 0.4 = 0.5; position measures from 10 to the next key
    // at 20, giving 10 + 0.5 * 10 = 15.
    animation.Sample(15);
    const Matrix& m = animation.m_Bones[0].current;
    EXPECT_NEAR(AngleZ(m), 0.4f + 0.25f * 0.4f, 1e-4f) << "rotation factor (15-10)/(30-10)";
    EXPECT_NEAR(m.m[3][0], 15, 1e-4f) << "position factor 0.5";

    // On the last key, between it and the end frame, and past the end frame, the last key's pose
    // holds.
    for (float frame : {20.0f, 29.0f, 45.0f}) {
        animation.Sample(frame);
        EXPECT_NEAR(AngleZ(animation.m_Bones[0].current), 0.8f, 1e-4f) << frame;
        EXPECT_NEAR(animation.m_Bones[0].current.m[3][0], 20, 1e-4f) << frame;
    }
}

TEST(AnimationTest, MissingKeyKindsComeFromTheRelativeBind) {
    AniFileSpec spec;
    const Float16 bind = [] {
        Float16 m = Translation16(5, 6, 7);
        // In row-vector form this sends x to y and y to -x. The translation elements are
        // untouched, so the bind still moves by (5, 6, 7).
        m[0] = 0, m[1] = 1, m[4] = -1, m[5] = 0;  // a quarter turn about z
        return m;
    }();
    AniBoneSpec positionsOnly;
    positionsOnly.bind = bind;
    positionsOnly.positionKeys = {{0, {1, 2, 3}}};
    AniBoneSpec noKeys;
    noKeys.bind = bind;
    AniBoneSpec rotationsOnly;
    rotationsOnly.bind = bind;
    rotationsOnly.rotationKeys = {{0, TurnZ(0)}};
    // The three bones share one bind and differ in which keys they have, so each result shows
    // which part came from a key and which from the bind.
    spec.bones = {positionsOnly, noKeys, rotationsOnly};
    CAniData animation;
    Read(spec, animation);
    animation.Sample(3);
    const Matrix& a = animation.m_Bones[0].current;
    EXPECT_NEAR(AngleZ(a), kHalfPi, 1e-5f) << "rotation from relativeBind";
    // The position key replaces the bind's translation completely: x is 1 and not 5 or 6.
    EXPECT_EQ(a.m[3][0], 1);
    EXPECT_EQ(a.m[3][2], 3);
    EXPECT_TRUE(MatrixNear(animation.m_Bones[1].current, ToMatrix(bind)));
    const Matrix& c = animation.m_Bones[2].current;
    // The key's angle of 0 replaces the bind's quarter turn, rather than being added to it.
    EXPECT_NEAR(AngleZ(c), 0, 1e-5f);
    EXPECT_EQ(c.m[3][1], 6) << "translation from relativeBind";
}

TEST(AnimationTest, ChildrenFollowTheirParentAndBadParentsBecomeRoots) {
    AniFileSpec spec;
    AniBoneSpec root;
    root.bind = Translation16(0, 1, 0);
    root.rotationKeys = {{0, TurnZ(kHalfPi)}};
    root.positionKeys = {{0, {0, 1, 0}}};
    AniBoneSpec child;
    child.parent = 0;
    child.bind = Translation16(2, 1, 0);  // relativeBind: (2, 0, 0) from the root
    AniBoneSpec self;
    // A child's matrix is built from its parent's current one, so a parent must come earlier in
    // the array. An index that is the bone's own, later, or outside the array is turned into -1 on
    // reading.
    self.parent = 2;  // its own index
    self.bind = Translation16(3, 0, 0);
    AniBoneSpec ahead;
    ahead.parent = 4;  // a later bone
    ahead.bind = Translation16(4, 0, 0);
    AniBoneSpec beyond;
    beyond.parent = 99;
    beyond.bind = Translation16(5, 0, 0);
    spec.bones = {root, child, self, ahead, beyond};
    CAniData animation;
    Read(spec, animation);
    EXPECT_EQ(animation.m_Bones[1].parent, 0);
    // The file holds binds in model space, and reading takes the parent's off: (2, 1, 0) less the
    // root's (0, 1, 0) leaves (2, 0, 0).
    EXPECT_TRUE(MatrixNear(animation.m_Bones[1].relativeBind, ToMatrix(Translation16(2, 0, 0))));
    for (int b : {2, 3, 4}) {
        EXPECT_EQ(animation.m_Bones[static_cast<size_t>(b)].parent, -1) << b;
    }
    animation.Sample(0);
    // current = local x current(parent): (2, 0, 0) turned a quarter about z, then up 1.
    const Matrix& c = animation.m_Bones[1].current;
    // The root's quarter turn takes (2, 0, 0) to (0, 2, 0), and its own position adds 1 in y,
    // which gives (0, 3, 0).
    EXPECT_NEAR(c.m[3][0], 0, 1e-5f);
    EXPECT_NEAR(c.m[3][1], 3, 1e-5f);
    // Now a root, the bone stands at its own bind, with nothing from bone 4 added.
    EXPECT_NEAR(animation.m_Bones[3].current.m[3][0], 4, 1e-5f);
}

TEST(AnimationTest, KeysThatDoNotMoveForwardHoldTheFirstPose) {
    AniFileSpec spec;
    spec.endFrame = 10;  // not beyond the second-last key
    AniBoneSpec repeated;
    // Two keys on frame 5 make a span of zero, where a plain division would give NaN and spoil the
    // whole matrix.
    repeated.rotationKeys = {{5, TurnZ(0.2f)}, {5, TurnZ(0.9f)}, {8, TurnZ(1.0f)}};
    repeated.positionKeys = {{5, {1, 0, 0}}, {5, {9, 0, 0}}, {8, {3, 0, 0}}};
    AniBoneSpec endBefore;
    // Frame 25 falls between the key at 20 and the last key, for which rotation uses the end frame
    // 10. Unchecked, the factor would be (25 - 20) / (10 - 20) = -0.5 and turn the bone backwards;
    // instead the key at 20 holds.
    endBefore.rotationKeys = {{0, TurnZ(0.0f)}, {20, TurnZ(0.6f)}, {30, TurnZ(1.2f)}};
    spec.bones = {repeated, endBefore};
    CAniData animation;
    Read(spec, animation);
    animation.Sample(5.5f);
    const Matrix& a = animation.m_Bones[0].current;
    EXPECT_FALSE(std::isnan(a.m[0][0]));
    EXPECT_FALSE(std::isnan(a.m[3][0]));
    animation.Sample(25);
    const Matrix& b = animation.m_Bones[1].current;
    EXPECT_NEAR(AngleZ(b), 0.6f, 1e-4f) << "f1 = endFrame 10 <= f0 20: key i's pose";
    // These frames touch the repeated key itself and two points between it and the key at 8.
    for (float f : {5.0f, 5.5f, 7.0f}) {
        animation.Sample(f);
        for (int r = 0; r < 4; ++r) {
            for (int col = 0; col < 4; ++col) {
                EXPECT_FALSE(std::isnan(animation.m_Bones[0].current.m[r][col])) << f;
            }
        }
    }
}

TEST(AnimationTest, BlendingEasesFromTheSampleToTheTargetsFirstPose) {
    // At frame 5 the first bone is halfway between its keys: angle 0.4 and x 2. The blends below
    // start from these numbers.
    AniFileSpec from;
    from.endFrame = 10;
    AniBoneSpec moving;
    moving.rotationKeys = {{0, TurnZ(0.2f)}, {10, TurnZ(0.6f)}};
    moving.positionKeys = {{0, {1, 0, 0}}, {10, {3, 0, 0}}};
    AniBoneSpec extra;
    extra.parent = 0;
    extra.positionKeys = {{0, {0, 7, 0}}};
    from.bones = {moving, extra};
    AniFileSpec to;
    AniBoneSpec pose;
    pose.bind = Translation16(0, 0, 9);
    Float16 turned = pose.bind;
    turned[0] = 0, turned[1] = 1, turned[4] = -1, turned[5] = 0;
    pose.bind = turned;
    // The target has one bone without keys, so its first pose is simply the bind: a quarter turn
    // and z 9.
    to.bones = {pose};

    CAniData a;
    Read(from, a);
    CAniData target;
    Read(to, target);
    a.Sample(5);
    // A copy, not a reference, because SampleBlend() writes its result into the same matrix.
    const Matrix sampled = a.m_Bones[0].current;
    // A marker that sampling could not produce. The target has no bone 1, so the blend must leave
    // the 42 alone.
    a.m_Bones[1].current = plat::math::MatrixTranslation(42, 0, 0);
    a.SampleBlend(0, 5, &target);
    EXPECT_TRUE(MatrixNear(a.m_Bones[0].current, sampled));
    EXPECT_EQ(a.m_Bones[1].current.m[3][0], 42) << "a bone the target lacks keeps its matrix";

    // At 5 of 5 the result is the target's pose, with nothing left of the sample.
    a.SampleBlend(5, 5, &target);
    EXPECT_TRUE(MatrixNear(a.m_Bones[0].current, ToMatrix(turned)));

    // The matrix now holds the finished blend, yet this call must again start from the pose of
    // Sample(5). The starting pose is therefore kept apart from the current matrix, and Sample()
    // has to run before a blend.
    a.SampleBlend(2.5f, 5, &target);
    const Matrix& half = a.m_Bones[0].current;
    EXPECT_NEAR(half.m[3][0], 1, 1e-4f);  // halfway from x 2 to 0
    EXPECT_NEAR(half.m[3][2], 4.5f, 1e-4f);
    EXPECT_NEAR(AngleZ(half), (0.4f + kHalfPi) / 2, 1e-4f);
}

TEST(AnimationTest, DamagedFilesLeaveNoBones) {
    AniFileSpec good;
    AniBoneSpec bone;
    bone.rotationKeys = {{0, TurnZ(0)}};
    bone.positionKeys = {{0, {1, 2, 3}}};
    // Two bones let a case damage the second after the first was read, which shows that bones
    // already read are dropped too.
    good.bones = {bone, bone};
    std::vector<std::pair<const char*, AniFileSpec>> cases;
    cases.push_back({"negative rotation key count", good});
    cases.back().second.bones[1].rotationKeyCount = -1;
    cases.push_back({"rotation keys beyond the bytes", good});
    cases.back().second.bones[0].rotationKeyCount = 5000;
    cases.push_back({"negative position key count", good});
    cases.back().second.bones[1].positionKeyCount = -2;
    cases.push_back({"bones beyond the bytes", good});
    cases.back().second.boneCount = 60000;
    for (const auto& [what, spec] : cases) {
        const std::vector<uint8_t> bytes = WriteAnimation(spec);
        CAniData animation;
        qzByteReader reader(bytes);
        EXPECT_FALSE(animation.Read(reader)) << what;
        EXPECT_FALSE(animation.IsLoaded()) << what;
        EXPECT_TRUE(animation.m_Bones.empty()) << what;
    }
    std::vector<uint8_t> cut = WriteAnimation(good);
    // The file breaks off three bytes before its end, so nearly everything was read by then; the
    // bone count must still be 0.
    cut.resize(cut.size() - 3);
    CAniData animation;
    qzByteReader reader(cut);
    EXPECT_FALSE(animation.Read(reader));
    EXPECT_EQ(animation.m_nBoneCount, 0);
    animation.Sample(1);  // nothing to sample, nothing breaks
}

}  // namespace
}  // namespace model_test
