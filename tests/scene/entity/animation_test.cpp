/*
 * Checks the two kinds of animated entity: SEntAnimation, which steps through the stored vertex
 * frames of an SVertexAniModel, and SEntAnimate, which moves by a script of spin, swing and travel
 * read into SMeshAniParams. Files are written to memory, read back through a qzByteReader and
 * attached to an entity, which Update then drives with elapsed milliseconds. Both kinds act only
 * when their clock reaches an interval and then drop the excess, so the sizes of the time steps in
 * these tests matter. The last fixture places one entity of each kind and picks them with
 * segments.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "scene/entity/ent_animate.h"
#include "scene/entity/section_reader.h"
#include "scene/entity/static_model.h"
#include "scene/entity/vertex_ani.h"
#include "scene/render/frame_helpers.h"
#include "tests/scene/entity/entity_fixture.h"
#include "tests/support/vector_near.h"

namespace scene_test {
namespace {

using plat::math::Matrix;
using plat::math::Vec3;
using velmor::test::CollisionSpec;
using velmor::test::ExpectNear;
using velmor::test::ManiSpec;
using velmor::test::ModelPartSpec;
using velmor::test::StaticModelSpec;
using velmor::test::VaniModelSpec;
using velmor::test::WriteMani;
using velmor::test::WriteStaticModel;
using velmor::test::WriteVaniModel;

class VertexAniTest : public EntityTest {
protected:
    void TearDown() override {
        // The model's buffers are released before the base class takes its own set-up down.
        model_.Free();
        EntityTest::TearDown();
    }
    bool Read(const VaniModelSpec& spec) {
        const std::vector<uint8_t> bytes = WriteVaniModel(spec);
        qzByteReader source(bytes);
        return model_.Read(source);
    }
    // Builds one triangle per frame, with frame f shifted to x = f. The vertices of all frames lie
    // one frame after another in a single list, while the three indices are stored once and serve
    // every frame.
    static VaniModelSpec Frames(int32_t frames, int32_t time) {
        VaniModelSpec spec;
        spec.frameCount = frames;
        spec.frameTime = time;
        ModelPartSpec part;
        for (int f = 0; f < frames; ++f) {
            const float x = static_cast<float>(f);
            for (const auto& v : Vertices({{x, 0, 0}, {x, 1, 0}, {x + 1, 1, 0}})) {
                part.vertices.push_back(v);
            }
        }
        part.indices = {0, 1, 2};
        spec.parts.push_back(part);
        return spec;
    }
    SVertexAniModel model_;
};

TEST_F(VertexAniTest, FramesStepAtTheFrameTimeAndDropTheExcess) {
    ASSERT_TRUE(Read(Frames(3, 100)));
    EXPECT_EQ(model_.parts[0].vertexBuffers.size(), 3u);
    SEntAnimation e;
    e.model = &model_;
    // At 60 ms a call the clock reads 60, then 120, which steps and returns to 0, so a frame
    // changes on every second call. Were the 20 ms excess kept, the fifth call would reach 100 and
    // already show frame 0 instead of 2.
    const int expected[] = {0, 1, 1, 2, 2, 0};
    for (int frame : expected) {
        e.Update(60);
        EXPECT_EQ(e.frame, frame);
    }

    ASSERT_TRUE(Read(Frames(1, 100)));
    SEntAnimation single;
    single.model = &model_;
    // Each call passes the frame time of 100, and the only frame there is must follow itself.
    for (int i = 0; i < 5; ++i) {
        single.Update(250);
        EXPECT_EQ(single.frame, 0);
    }
}

TEST_F(VertexAniTest, EachFrameDrawsItsOwnBuffer) {
    ASSERT_TRUE(Read(Frames(2, 100)));
    SEntAnimation e;
    e.model = &model_;
    device_->BeginScene();
    device_->ClearEvents();
    e.Render();
    // Exactly one frame time: reaching it is enough to step, it need not be exceeded.
    e.Update(100);
    e.Render();
    const auto streams = LinesStarting("stream 0");
    ASSERT_EQ(streams.size(), 2u);
    // The streams are compared by their recorded lines, so two frames sharing a buffer at the same
    // offset would fail here.
    EXPECT_NE(streams[0], streams[1]);
    EXPECT_EQ(LinesStarting("draw").size(), 2u);
}

TEST_F(VertexAniTest, WithoutAModelNothingRunsOrDraws) {
    SEntAnimation e;
    e.Update(1000);
    // The clock does not run without a model, so no time is stored up for one attached later.
    EXPECT_EQ(e.clock, 0);
    EXPECT_EQ(e.frame, 0);
    e.Render();
    e.RenderShader();
    EXPECT_TRUE(device_->Lines().empty());
}

TEST_F(VertexAniTest, CollisionFromFrameZeroIndexesLaterPartsFromTheirOffset) {
    VaniModelSpec spec;
    ModelPartSpec a;
    a.vertices = Vertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    a.indices = {0, 1, 2, 0, 2, 3};
    ModelPartSpec b;
    b.vertices = Vertices({{5, 0, 0}, {5, 1, 0}, {6, 1, 0}});
    b.indices = {0, 1, 2};
    spec.parts = {a, b};
    ASSERT_TRUE(Read(spec));
    ASSERT_TRUE(model_.BuildCollisionFromFrame());
    EXPECT_EQ(model_.collision.vertexCount, 7);
    // The first part has four vertices, so the second part's indices 0, 1, 2 become 4, 5, 6.
    EXPECT_EQ(model_.collision.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6}));
}

TEST_F(VertexAniTest, DamagedFilesAreRefused) {
    const std::vector<uint8_t> whole = WriteVaniModel(Frames(2, 100));
    for (size_t cut : {size_t{39}, size_t{60}, whole.size() - 40}) {
        std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut));
        qzByteReader source(bytes);
        EXPECT_FALSE(model_.Read(source)) << cut;
        // A failed read must leave no half-built parts behind, wherever the file was cut.
        EXPECT_TRUE(model_.parts.empty());
    }
    VaniModelSpec manyFrames = Frames(2, 100);
    manyFrames.frameCount = 1000000;
    // Fixes the count at the true three per frame, so only the frame count is wrong: 1000000 x 3 x
    // 36 bytes is 108 MB that the file does not hold.
    manyFrames.parts[0].vertexCount = 3;
    EXPECT_FALSE(Read(manyFrames));
    // Vertices times frames times 36 bytes is 2^64 + 92: a byte count that wraps in 64 bits
    // must not pass for the 92 bytes the file still holds.
    VaniModelSpec wrapping = Frames(1, 100);
    wrapping.frameCount = 1120923689;
    wrapping.parts[0].vertexCount = 457131527;
    wrapping.collision = CollisionSpec{};
    wrapping.collision->positions.assign(6, Float3{});
    EXPECT_FALSE(Read(wrapping));
    EXPECT_TRUE(model_.parts.empty());
    VaniModelSpec longName = Frames(1, 100);
    longName.parts[0].nameLength = 256;
    EXPECT_FALSE(Read(longName));
    // The file itself is whole here; the read must fail because the device refuses the first
    // vertex buffer.
    device_->FailNextCreates(plat::gfx::ResourceType::VertexBuffer, 1);
    EXPECT_FALSE(Read(Frames(2, 100)));
}

TEST_F(VertexAniTest, APartWithoutVerticesKeepsNoFramesWhateverTheCount) {
    VaniModelSpec spec;
    // With no vertices there are no bytes to check this count against, so the loader must not set
    // aside room for each frame.
    spec.frameCount = 1000000000;
    spec.parts.push_back(ModelPartSpec{});
    spec.parts[0].vertexCount = 0;
    ASSERT_TRUE(Read(spec));
    EXPECT_TRUE(model_.parts[0].vertexBuffers.empty());
    SEntAnimation e;
    e.model = &model_;
    // A frame number beyond the empty buffer list must lead to no draw rather than an access past
    // its end.
    e.frame = 5;
    e.Render();
    EXPECT_TRUE(LinesStarting("draw").empty());
}

TEST_F(VertexAniTest, VertexCountsOfPartsWithoutFramesAddUpWithoutWrapping) {
    VaniModelSpec spec;
    spec.frameCount = 0;  // no frame: no vertex bytes behind the counts
    for (int i = 0; i < 2; ++i) {
        spec.parts.push_back(ModelPartSpec{});
        spec.parts.back().vertexCount = 0x7FFFFFF0;
    }
    ASSERT_TRUE(Read(spec));
    // The sum is 4294967264, which would wrap to -32 in 32 bits; the total stops at the largest
    // value instead.
    EXPECT_EQ(model_.totalVertices, INT32_MAX);
}

// ---- Scripted motion -------------------------------------------------------------------------

TEST(ManiFileTest, FieldsComeFromTheirOffsets) {
    // The values checked below all differ, so two fields read from each other's offsets would
    // show.
    ManiSpec spec;
    spec.tickInterval = 50;
    spec.orbitStep = 7;
    spec.orbitRadius = 9;
    spec.travelOn = 1;
    spec.travelWait = 250;
    spec.travelSpeed = 2;
    spec.travelAcceleration = 3;
    spec.travelLength = 4;
    const std::vector<uint8_t> bytes = WriteMani(spec);
    ASSERT_EQ(bytes.size(), 108u);
    SMeshAniParams params;
    qzByteReader source(bytes);
    ASSERT_TRUE(params.Read(source));
    EXPECT_EQ(params.tickInterval, 50);
    EXPECT_EQ(params.orbitStep, 7);
    EXPECT_EQ(params.orbitRadius, 9);
    EXPECT_EQ(params.travelWait, 250);
    EXPECT_EQ(params.travelSpeed, 2);
    EXPECT_EQ(params.travelAcceleration, 3);
    EXPECT_EQ(params.travelLength, 4);

    SMeshAniParams empty;
    qzByteReader nothing(std::span<const uint8_t>{});
    EXPECT_FALSE(empty.Read(nothing));
}

// Scripted motion is plain arithmetic, so this fixture needs no device and derives straight from
// the GoogleTest base.
class AnimateTest : public ::testing::Test {
protected:
    SMeshAniParams Script(const ManiSpec& spec) {
        SMeshAniParams params;
        const std::vector<uint8_t> bytes = WriteMani(spec);
        qzByteReader source(bytes);
        EXPECT_TRUE(params.Read(source));
        return params;
    }
    SEntAnimate entity_;
};

TEST_F(AnimateTest, TicksComeWhenTheClockReachesTheInterval) {
    ManiSpec spec;
    spec.spinOn = 1;
    spec.spinStep = 1;
    const SMeshAniParams params = Script(spec);
    // Attach takes a pointer, so the script is kept in a local that lives through all the updates.
    entity_.Attach(&params);
    entity_.Update(20);
    EXPECT_EQ(entity_.spinAngle, 0);
    EXPECT_EQ(entity_.tickClock, 20);
    entity_.Update(20);
    EXPECT_EQ(entity_.spinAngle, 1);
    // The clock returns to 0 after a tick. The later tests get one tick from every 33 ms call, so
    // the interval is at most 33, and the rest of these 40 ms is dropped.
    EXPECT_EQ(entity_.tickClock, 0);
}

TEST_F(AnimateTest, SwingClimbsHoldsAndFalls) {
    ManiSpec spec;
    spec.tickInterval = 10;
    spec.swingOn = 1;
    spec.swingLimit = 0.5f;
    spec.swingStep = 0.125f;
    spec.swingHold = 80;
    const SMeshAniParams params = Script(spec);
    entity_.Attach(&params);
    const float climb[] = {0.125f, 0.25f, 0.375f, 0.5f};
    for (float angle : climb) {
        // 20 ms is twice the interval of 10 but still gives one tick, since the excess is dropped:
        // the angle climbs by one step of 0.125 per call.
        entity_.Update(20);
        EXPECT_FLOAT_EQ(entity_.swingAngle, angle);
    }
    // Reaching the limit on the fourth step turns the swing round and starts the hold in the same
    // tick.
    EXPECT_EQ(entity_.swingBack, 1);
    EXPECT_EQ(entity_.swingHold, 80);
    // Four calls of 20 ms use up the hold of 80 without moving the angle; only the fifth starts
    // the fall, 0.5 - 0.125 = 0.375.
    for (int i = 0; i < 4; ++i) {
        entity_.Update(20);
        EXPECT_FLOAT_EQ(entity_.swingAngle, 0.5f) << i;
    }
    entity_.Update(20);
    EXPECT_FLOAT_EQ(entity_.swingAngle, 0.375f);
}

TEST_F(AnimateTest, TravelSnapsToTheEndWaitsAndReturns) {
    ManiSpec spec;
    spec.travelOn = 1;
    spec.travelLength = 10;
    spec.travelSpeed = 1;
    spec.travelAcceleration = 1.01f;
    spec.travelWait = 500;
    const SMeshAniParams params = Script(spec);
    entity_.Attach(&params);
    int ticks = 0;
    // A non-zero wait marks the arrival. The bound of 100 ends the loop if the entity never gets
    // there.
    while (entity_.travelWait == 0 && ticks < 100) {
        entity_.Update(33);
        ++ticks;
    }
    EXPECT_EQ(ticks, 10);  // 1 + 1.01 + ... passes 10 on the tenth tick
    // The tenth step would bring the sum to about 10.46, so the position is set to the end of the
    // line instead of running past it.
    EXPECT_EQ(entity_.travelPosition, (Vec3{10, 0, 0}));
    EXPECT_EQ(entity_.travelWait, 500);
    // The speed had grown by 1.01 each tick; it is back at its starting value for the return.
    EXPECT_EQ(entity_.travelSpeed, 1);
    for (int i = 0; i < 15; ++i) {
        entity_.Update(33);  // 15 x 33 = 495 ms
    }
    EXPECT_EQ(entity_.travelPosition, (Vec3{10, 0, 0}));
    // The 16th call passes 500 ms and only ends the wait, the 17th moves back by 1. Had both
    // moved, x would be 10 - 1 - 1.01 = 7.99.
    entity_.Update(33);
    entity_.Update(33);
    EXPECT_NEAR(entity_.travelPosition.x, 9, 1e-5);
}

TEST_F(AnimateTest, ALineOfNoLengthDoesNotTravel) {
    ManiSpec spec;
    spec.travelOn = 1;
    spec.travelLength = 0;
    spec.travelSpeed = 1;
    const SMeshAniParams params = Script(spec);
    entity_.Attach(&params);
    for (int i = 0; i < 5; ++i) {
        entity_.Update(40);
    }
    EXPECT_EQ(entity_.travelPosition, (Vec3{}));
    // A direction found by dividing by the length of 0 would be NaN and would spread into the x
    // translation checked here.
    EXPECT_TRUE(std::isfinite(entity_.BuildTransform().m[3][0]));
}

TEST_F(AnimateTest, ANegativeSpinNeverWraps) {
    ManiSpec spec;
    spec.spinOn = 1;
    spec.spinStep = -0.0174532924f;
    const SMeshAniParams params = Script(spec);
    entity_.Attach(&params);
    for (int i = 0; i < 30000; ++i) {
        entity_.Update(33);
    }
    // 30000 ticks of -0.01745 add up to about -523.6. The bound of -500 leaves room for float
    // rounding, while an angle wrapped to one turn would stay near zero.
    EXPECT_LT(entity_.spinAngle, -500.0f);
}

TEST_F(AnimateTest, TransformTurnsBySwingThenSpinThenPlaces) {
    ManiSpec spec;
    spec.swingOn = 1;
    spec.swingAxis = {1, 0, 0};
    spec.spinOn = 1;
    spec.spinAxis = {0, 1, 0};
    const SMeshAniParams params = Script(spec);
    entity_.Attach(&params);
    // The angles are set directly to a quarter turn, so the transform is tested apart from Update.
    entity_.swingAngle = 1.5707964f;
    entity_.spinAngle = 1.5707964f;
    entity_.position = {10, 0, 0};
    entity_.facing = {0, 0, 1};
    entity_.up = {0, 1, 0};
    // Model +y: the swing about x turns it to +z, the spin about y then to +x.
    const Vec3 p = plat::math::TransformCoord({0, 1, 0}, entity_.BuildTransform());
    // The point goes (0, 1, 0), (0, 0, 1), (1, 0, 0) and then moves by 10 to x 11. With the spin
    // first it would stay on y, and the swing would leave it at (10, 0, 1).
    EXPECT_NEAR(p.x, 11, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
}

// Both animated kinds carrying a floor at y 5 over [0, 10] x [0, 10] in a [0, 10]^3 box, placed
// unturned at (300, 0, 300): the bounding sphere has its centre at (305, 5, 305).
class AnimatedPickTest : public EntityTest {
protected:
    // For each entity the model is attached and the placement set before UpdateBounds, because the
    // world sphere depends on both.
    void SetUp() override {
        EntityTest::SetUp();
        const CollisionSpec floor{
            {{0, 5, 0}, {0, 5, 10}, {10, 5, 10}, {10, 5, 0}}, {0, 1, 2, 0, 2, 3}, std::nullopt};

        // The floor is given as the collision mesh of this model and of the moving one below, so
        // the same picks can be expected to hit both.
        StaticModelSpec still;
        still.box = {0, 0, 0, 10, 10, 10};
        still.parts.push_back(QuadPart());
        still.collision = floor;
        const std::vector<uint8_t> stillBytes = WriteStaticModel(still);
        qzByteReader stillSource(stillBytes);
        ASSERT_TRUE(still_.Read(stillSource));
        animate_.model = &still_;
        Place(animate_);
        animate_.UpdateBounds();

        VaniModelSpec moving;
        moving.sphere = {5, 5, 5, 8};
        moving.box = {0, 0, 0, 10, 10, 10};
        ModelPartSpec part;
        part.vertices = Vertices(floor.positions);
        part.indices = floor.indices;
        moving.parts.push_back(part);
        moving.collision = floor;
        const std::vector<uint8_t> movingBytes = WriteVaniModel(moving);
        qzByteReader movingSource(movingBytes);
        ASSERT_TRUE(moving_.Read(movingSource));
        animation_.model = &moving_;
        Place(animation_);
        animation_.UpdateBounds();
    }
    void TearDown() override {
        still_.Free();
        moving_.Free();
        EntityTest::TearDown();
    }
    // Facing +z with up +y is the unturned pose, so world points are model points plus (300, 0,
    // 300).
    static void Place(SEntity& e) {
        e.position = {300, 0, 300};
        e.facing = {0, 0, 1};
        e.up = {0, 1, 0};
    }

    SStaticModel still_;
    SVertexAniModel moving_;
    SEntAnimate animate_;
    SEntAnimation animation_;
};

TEST_F(AnimatedPickTest, APickThroughTheFloorWithBothEndsOutsideTheSphereHits) {
    const struct {
        SEntity* entity;
        const char* kind;
    } kinds[] = {{&animate_, "scripted"}, {&animation_, "vertex-animated"}};
    // Both kinds are called through SEntity pointers, so the same picks run against each class's
    // own IntersectRay.
    for (const auto& [e, kind] : kinds) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(e->sphereCentre, (Vec3{305, 5, 305}));
        // Both ends lie 45 from the centre, far outside the sphere; the segment crosses the floor.
        float distance = 999999.0f;
        Vec3 point;
        EXPECT_TRUE(e->IntersectRay({305, 50, 305}, {305, -50, 305}, distance, point, 1000));
        EXPECT_NEAR(distance, 45.0f, 1e-3f);
        ExpectNear(point, {305, 5, 305}, 1e-3f);

        // A slanted camera pick from far off, ending far beyond the piece.
        distance = 999999.0f;
        // The segment falls 80 while moving 40 on x, so it crosses y 5 halfway, at x 305.
        EXPECT_TRUE(e->IntersectRay({285, 45, 305}, {325, -35, 305}, distance, point, 1000));
        ExpectNear(point, {305, 5, 305}, 1e-3f);

        // Passing beside the piece, and stopping short of it, stay misses.
        distance = 999999.0f;
        // The floor ends at x 310, so x 320 passes beside it; the second segment stops at y 20,
        // still 15 above the floor.
        EXPECT_FALSE(e->IntersectRay({320, 50, 305}, {320, -50, 305}, distance, point, 1000));
        EXPECT_FALSE(e->IntersectRay({305, 50, 305}, {305, 20, 305}, distance, point, 1000));
        // The distance was opened again before the two misses, so an unchanged value shows that
        // neither of them wrote to it.
        EXPECT_EQ(distance, 999999.0f);
    }
}

}  // namespace
}  // namespace scene_test
