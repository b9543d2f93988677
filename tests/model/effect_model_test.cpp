// CEffectModel: reading 3DE files, the frame of a time, the colour, the speed table and the draw
// through the shared colour buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/render/frame_time.h"
#include "model/effect_model.h"
#include "tests/model/model_fixture.h"
#include "tools/writers/unskinned_mesh_writer.h"

namespace model_test {
namespace {

using plat::math::Vec3;

// Vertex i sits at (x + i, 2x, -x) with texture coordinates (u + i, 1 - u), so one x and one u
// settle the whole frame and a test can work out every blended value by hand.
EffectFrameSpec Frame(int32_t time, float x, float u) {
    EffectFrameSpec frame;
    frame.time = time;
    for (int i = 0; i < 3; ++i) {
        const float f = static_cast<float>(i);
        frame.vertices.push_back({{x + f, 2 * x, -x}, u + f, 1 - u});
    }
    return frame;
}

// Three vertices, one triangle, frames at the given times with x = time / 10 and u = time / 100.
EffectMeshSpec Animated(std::vector<int32_t> times, int32_t endTime = 30) {
    EffectMeshSpec spec;
    spec.vertices = {{{1, 1, 1}, 0, 0}, {{3, 5, 7}, 1, 0}, {{2, 2, 2}, 0, 1}};
    spec.triangles = {{0, 1, 2}};
    spec.endTime = endTime;
    for (int32_t t : times) {
        spec.frames.push_back(Frame(t, static_cast<float>(t) / 10, static_cast<float>(t) / 100));
    }
    return spec;
}

class EffectModelTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        CreateDevice(true);
    }

    // Reads back the first count vertices that FillVertices left in the shared buffer. The buffer
    // belongs to the device, not to a model, so call this before another model fills it.
    std::vector<SEffectVertex> Shared(size_t count) {
        std::vector<SEffectVertex> out(count);
        void* data = nullptr;
        EXPECT_EQ(CRenderDevice::Get().m_pSharedColorVB->Lock(0, 0, &data, lock::ReadOnly),
                  Result::Ok);
        std::memcpy(out.data(), data, count * sizeof(SEffectVertex));
        CRenderDevice::Get().m_pSharedColorVB->Unlock();
        return out;
    }

    static constexpr ColorValue kWhite{1, 1, 1, 1};
};

// Counts of 151, -1 and 0 do not fail the build. The model falls back to one frame at time 0 that
// copies the positions and texture coordinates of the vertex records.
TEST_F(EffectModelTest, AnOutOfRangeFrameCountGivesOneStillFrameFromTheVertexRecords) {
    for (int32_t frameCount : {151, -1, 0}) {
        SCOPED_TRACE(frameCount);
        EffectMeshSpec spec = Animated({});
        spec.frameCount = frameCount;
        CEffectModel model;
        ASSERT_TRUE(model.Build(WriteEffectMeshFile(spec)));
        EXPECT_EQ(model.m_nFrameCount, 1);
        // A count of 0 keeps the end time of the file, 30. The counts 151 and -1 also reset it to
        // 0.
        EXPECT_EQ(model.m_nEndTime, frameCount == 0 ? 30 : 0);
        ASSERT_EQ(model.m_Frames.size(), 1u);
        EXPECT_EQ(model.m_Frames[0].time, 0);
        EXPECT_EQ(model.m_Frames[0].positions[1], (Vec3{3, 5, 7}));
        EXPECT_EQ(model.m_Frames[0].u[1], 1.0f);
        EXPECT_EQ(model.m_Frames[0].v[2], 1.0f);
        EXPECT_EQ(model.m_nVertexCount, 3);
        EXPECT_EQ(model.m_nTriangleCount, 1);
        EXPECT_EQ(model.m_nIndexCount, 3);
        EXPECT_TRUE(model.m_pIndexBuffer);
    }
}

// The expected values follow from where the bounds start. The first box spans 2, 4 and 6, so its
// diagonal is the root of 4 + 16 + 36 = 56. For the negative points the maxima stay at 0 and the
// minima reach -2, giving 3 x 4 = 12. With no vertices both bounds keep their start values, 99999
// apart on each axis.
TEST_F(EffectModelTest, TheRadiusIsHalfTheBoxDiagonalWithMaximaFromZeroAndMinimaFrom99999) {
    struct Case {
        const char* what;
        std::vector<EffectVertexSpec> vertices;
        float radius;
    };
    const Case cases[] = {
        {"a box (1,1,1)..(3,5,7)", {{{1, 1, 1}}, {{3, 5, 7}}, {{2, 2, 2}}}, std::sqrt(56.0f) / 2},
        {"below zero the maxima stay 0", {{{-2, -2, -2}}, {{-1, -1, -1}}}, std::sqrt(12.0f) / 2},
        {"no vertices", {}, std::sqrt(3 * 99999.0f * 99999.0f) / 2},
    };
    for (const Case& c : cases) {
        EffectMeshSpec spec;
        spec.vertices = c.vertices;
        CEffectModel model;
        ASSERT_TRUE(model.Build(WriteEffectMeshFile(spec))) << c.what;
        // The tolerance scales with the radius, because the empty case is about 86,602 while the
        // others are below 4.
        EXPECT_NEAR(model.m_fRadius, c.radius, c.radius * 1e-5f) << c.what;
    }
}

TEST_F(EffectModelTest, FillWritesTheFrameOfTheTimeScaledInOneColour) {
    struct Case {
        const char* what;
        std::vector<int32_t> times;
        float t;
        float x;  // x of vertex 0 before scaling: time / 10 of the frame shown
    };
    // At time 11 the model blends a tenth of the way from x = 1 to x = 2, giving 1.1. With keys 5,
    // 5 and 20 at time 6, a blend towards 20 would give 0.6; the expected 0.5 is the plain first
    // frame, since a blend between the two equal keys would divide by zero.
    const Case cases[] = {
        {"past the last frame: frame 20 unchanged", {0, 10, 20}, 25, 2},
        {"halfway between 0 and 10", {0, 10}, 5, 0.5f},
        {"a tenth past 10", {0, 10, 20}, 11, 1.1f},
        {"at a key", {0, 10, 20}, 10, 1},
        {"a single frame", {10}, 3, 1},
        {"equal times: the first of the two, never NaN", {5, 5, 20}, 6, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEffectModel model;
        ASSERT_TRUE(model.Build(WriteEffectMeshFile(Animated(c.times))));
        // The scale of 2 applies to positions only; the checks below expect unscaled texture
        // coordinates.
        model.FillVertices(c.t, {0.5f, 1.2f, -0.5f, 1}, 2);
        const std::vector<SEffectVertex> v = Shared(3);
        // Frames have x = time / 10 and u = time / 100, and a linear blend keeps that ratio, so u
        // is a tenth of x at in-between times too.
        const float u = c.x / 10;
        for (size_t i = 0; i < 3; ++i) {
            const float f = static_cast<float>(i);
            EXPECT_NEAR(v[i].x, 2 * (c.x + f), 1e-4f) << i;
            EXPECT_NEAR(v[i].y, 2 * (2 * c.x), 1e-4f) << i;
            EXPECT_NEAR(v[i].z, 2 * -c.x, 1e-4f) << i;
            EXPECT_NEAR(v[i].u, u + f, 1e-4f) << i;
            EXPECT_NEAR(v[i].v, 1 - u, 1e-4f) << i;
            // Red 0.5 rounds to 0x80, green 1.2 clamps to 0xFF, blue -0.5 clamps to 0, and alpha 1
            // fills the top byte.
            EXPECT_EQ(v[i].color, 0xFF80FF00u) << i;
        }
        // The remembered last vertex is the scaled one, exactly as written to the buffer.
        EXPECT_EQ(model.m_vLastVertex, (Vec3{v[2].x, v[2].y, v[2].z}));
    }
}

TEST_F(EffectModelTest, OneDiscardLockOfTheModelsVerticesPerFill) {
    CEffectModel model;
    ASSERT_TRUE(model.Build(WriteEffectMeshFile(Animated({0, 10}))));
    // The real buffer is kept so that it can be put back at the end; the device is shared state
    // that the rest of the fixture still uses.
    Ref<IVertexBuffer> real = CRenderDevice::Get().m_pSharedColorVB;
    // The device's reference owns the spy from the next line on. The raw pointer is just for
    // reading the record, and is not used once the real buffer is back.
    auto* spy = new LockSpy(real);
    CRenderDevice::Get().m_pSharedColorVB = Ref<IVertexBuffer>::Adopt(spy);
    model.FillVertices(5, kWhite, 1);
    ASSERT_EQ(spy->locks.size(), 1u);
    EXPECT_EQ(spy->locks[0].offset, 0u);
    // The lock covers three vertices of 24 bytes, 72 in all, and not the whole buffer.
    EXPECT_EQ(spy->locks[0].size, 3u * 24u);
    EXPECT_EQ(spy->locks[0].flags, lock::Discard);
    EXPECT_EQ(spy->unlocks, 1);

    // This model was never built, so it has no frames to choose from, and the fill has to return
    // before it locks: the count stays at the one lock made above.
    CEffectModel empty;
    empty.FillVertices(5, kWhite, 1);
    EXPECT_EQ(spy->locks.size(), 1u) << "an empty model writes nothing";
    CRenderDevice::Get().m_pSharedColorVB = real;
}

TEST_F(EffectModelTest, ColourChannelsClampAndRoundIntoArgb) {
    struct Case {
        ColorValue colour;
        Color packed;
    };
    const Case cases[] = {
        {{1.2f, 1.2f, 1.2f, 1.2f}, 0xFFFFFFFF},
        {{-0.5f, -0.5f, -0.5f, -0.5f}, 0x00000000},
        {{0.5f, 0.5f, 0.5f, 0.5f}, 0x80808080},
        {{1, 0, 0, 0.5f}, 0x80FF0000},
        {{0, 1, 0, 1}, 0xFF00FF00},
        {{0, 0, 0.2f, 0}, 0x00000033},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackEffectColour(c.colour), c.packed)
            << c.colour.r << " " << c.colour.g << " " << c.colour.b << " " << c.colour.a;
    }
}

TEST_F(EffectModelTest, AdvanceTimeFollowsTheSpeedTable) {
    // An end time of 1000 lies far above the largest step, 45 x 0.5 = 22.5, so no type reaches the
    // wrap in the first loop.
    EffectMeshSpec spec = Animated({0, 10}, 1000);
    CEffectModel model;
    ASSERT_TRUE(model.Build(WriteEffectMeshFile(spec)));
    const float speeds[17] = {15, 18, 21, 24, 27, 30, 34, 38, 42, 45, 15, 20, 25, 30, 35, 40, 45};
    g_fFrameElapsedTime = 0.5f;
    for (int32_t type = 0; type <= 255; ++type) {
        // Types 0 to 16 step by their table speed times the elapsed time. Type 255 adds a flat 15
        // whatever the elapsed time, and the types between add nothing.
        const float expected = type <= 16 ? speeds[type] * 0.5f : type == 255 ? 15.0f : 0.0f;
        float time = 0;
        model.AdvanceTime(time, type, true);
        EXPECT_FLOAT_EQ(time, expected) << "speed type " << type;
    }
    // Types that do not advance still take the end test.
    for (bool wrap : {true, false}) {
        float time = 1200;
        model.AdvanceTime(time, 100, wrap);
        EXPECT_EQ(time, wrap ? 0.0f : 1000.0f);
    }
    // The elapsed time is a global, so it is cleared here to keep the value from leaking into
    // later tests.
    g_fFrameElapsedTime = 0;
}

// Wrapping drops the overshoot: 30.7 against an end of 30 becomes 0, not 0.7. Without wrapping the
// time is held at exactly 30, and 28 + 1.2 = 29.2 stays inside and is left alone.
TEST_F(EffectModelTest, PastTheEndTheTimeWrapsToZeroOrStaysAtTheEnd) {
    CEffectModel model;
    ASSERT_TRUE(model.Build(WriteEffectMeshFile(Animated({0, 10}, 30))));
    g_fFrameElapsedTime = 0.05f;
    float wrapped = 29.5f;
    model.AdvanceTime(wrapped, 3, true);  // 29.5 + 0.05 x 24 = 30.7
    EXPECT_EQ(wrapped, 0.0f);
    float held = 29.5f;
    model.AdvanceTime(held, 3, false);
    EXPECT_EQ(held, 30.0f);
    float inside = 28.0f;
    model.AdvanceTime(inside, 3, true);
    EXPECT_FLOAT_EQ(inside, 29.2f);
    g_fFrameElapsedTime = 0;
}

TEST_F(EffectModelTest, DrawSetsItsStatesAndDrawsTheSharedBufferWithStride24) {
    CEffectModel model;
    ASSERT_TRUE(model.Build(WriteEffectMeshFile(Animated({0, 10}))));
    // Draw takes its vertices from the shared buffer, so the fill must come first. One fill serves
    // both passes of the loop because nothing else writes the buffer in between.
    model.FillVertices(10, {0, 1, 0, 1}, 1);
    for (int32_t cloak : {1, 0}) {
        SCOPED_TRACE(cloak);
        g_Settings.VIDEO.CLOAK = cloak;
        // The mark limits the later queries to what this one Draw call recorded.
        const size_t mark = device_->Mark();
        model.Draw(*device_);
        const std::vector<std::string> lines = device_->Lines(mark);
        // Each state only has to appear somewhere after the mark; their order is not checked. The
        // cloak setting changes just one of them, the depth write.
        for (const std::string expected :
             {"rs CullMode=None", "rs Lighting=false", "rs ZEnable=true",
              cloak != 0 ? "rs ZWriteEnable=true" : "rs ZWriteEnable=false",
              "tss0 ColorOp=Modulate", "tss0 ColorArg1=Texture", "tss0 ColorArg2=Diffuse",
              "tss0 AlphaOp=Modulate", "tss0 AlphaArg1=Texture", "tss0 AlphaArg2=Diffuse",
              "rs AlphaBlendEnable=true", "fvf Xyz|Diffuse|Tex1"}) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
                << expected << "\n"
                << device_->Dump(mark);
        }
        const std::vector<RecordedDraw> draws = device_->Draws(mark);
        ASSERT_EQ(draws.size(), 1u) << device_->Dump(mark);
        EXPECT_TRUE(draws[0].indexed);
        EXPECT_EQ(draws[0].type, PrimitiveType::TriangleList);
        EXPECT_EQ(draws[0].stride, 24u);
        EXPECT_EQ(draws[0].primCount, 1u);
        EXPECT_EQ(draws[0].fvf, kEffectVertexFvf);
        EXPECT_EQ(draws[0].Diffuse(0), 0xFF00FF00u);
        EXPECT_NE(device_->Dump(mark).find(":sharedcolor"), std::string::npos);
    }

    // A file without vertices still builds, but filling and drawing the model must record no draw
    // call.
    EffectMeshSpec none;
    CEffectModel empty;
    ASSERT_TRUE(empty.Build(WriteEffectMeshFile(none)));
    EXPECT_EQ(empty.m_nVertexCount, 0);
    const size_t mark = device_->Mark();
    empty.FillVertices(0, kWhite, 1);
    empty.Draw(*device_);
    EXPECT_TRUE(device_->Draws(mark).empty());
}

TEST_F(EffectModelTest, LoadReadsTheArchiveAndReportsWhatItCannotUse) {
    AddFile("Effect/spark.3DE", WriteEffectMeshFile(Animated({0, 10})));
    EffectMeshSpec big;
    // One vertex more than the shared buffer can hold.
    big.vertices.assign(10001, {{1, 1, 1}, 0, 0});
    big.triangles = {{0, 1, 2}};
    AddFile("Effect/big.3DE", WriteEffectMeshFile(big));
    Mount();

    CEffectModel model;
    ASSERT_TRUE(model.Load("data/Effect/spark.3DE"));
    EXPECT_EQ(model.m_nFrameCount, 2);

    // The same model is loaded again on purpose: the frames and index buffer of the first file
    // must be gone after the failure, not left half in use.
    EXPECT_FALSE(model.Load("data/Effect/big.3DE"));
    EXPECT_EQ(LogLinesWith("data/Effect/big.3DE: vertex count 10001"), 1u);
    EXPECT_EQ(model.m_nFrameCount, 0) << "a failed load leaves the model empty";
    EXPECT_FALSE(model.m_pIndexBuffer);

    EXPECT_FALSE(model.Load("data/Effect/none.3DE"));
    EXPECT_GE(LogLinesWith("none.3DE"), 1u);

    // Shrinking by one vertex lands exactly on the limit, which is still accepted.
    big.vertices.resize(10000);
    EXPECT_TRUE(model.Build(WriteEffectMeshFile(big))) << "the buffer holds 10,000";
}

TEST_F(EffectModelTest, DamagedFilesFailWithoutReadingPastTheirEnd) {
    struct Case {
        const char* what;
        void (*damage)(EffectMeshSpec&);
        const char* report;
    };
    // The counts are overridden while the records stay as they are, so the file promises more than
    // it contains. 9000 vertices is below the limit of 10,000, so the shortage of bytes has to be
    // what rejects it. Likewise a frame count of 3 is in range and fails, unlike 0, -1 or 151,
    // which fall back to a still frame.
    const Case cases[] = {
        {"a name longer than 260", [](EffectMeshSpec& s) { s.name.assign(261, 'n'); },
         "name length 261"},
        {"a negative name length", [](EffectMeshSpec& s) { s.nameLength = -4; }, "name length -4"},
        {"vertices beyond the bytes", [](EffectMeshSpec& s) { s.vertexCount = 9000; },
         "vertex count 9000"},
        {"a negative vertex count", [](EffectMeshSpec& s) { s.vertexCount = -1; },
         "vertex count -1"},
        {"triangles beyond the bytes", [](EffectMeshSpec& s) { s.triangleCount = 70000; },
         "triangle count 70000"},
        {"frames beyond the bytes", [](EffectMeshSpec& s) { s.frameCount = 3; }, "frame count 3"},
        {"a frame cut short", [](EffectMeshSpec& s) { s.frames[1].vertices.pop_back(); }, "frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EffectMeshSpec spec = Animated({0, 10});
        c.damage(spec);
        CEffectModel model;
        EXPECT_FALSE(model.Build(WriteEffectMeshFile(spec), "data/Effect/bad.3DE"));
        // Failure is all or nothing: even when the vertices were readable and only a later frame
        // is short, no part of the file stays in the model.
        EXPECT_TRUE(model.m_Frames.empty());
        EXPECT_EQ(model.m_nVertexCount, 0);
        EXPECT_GE(LogLinesWith(std::string("data/Effect/bad.3DE: ") + c.report), 1u)
            << (logLines_.empty() ? "" : logLines_.back());
    }
}

TEST_F(EffectModelTest, ATriangleNamingAMissingVertexIsLeftOutAndReported) {
    EffectMeshSpec spec = Animated({0, 10});
    // With three vertices the valid indices are 0 to 2, so the middle triangle is dropped for its
    // 3. The remaining two close up in their original order, giving six indices, and the build
    // still succeeds.
    spec.triangles = {{0, 1, 2}, {0, 3, 1}, {2, 1, 0}};
    CEffectModel model;
    ASSERT_TRUE(model.Build(WriteEffectMeshFile(spec), "data/Effect/holes.3DE"));
    EXPECT_EQ(model.m_nTriangleCount, 2);
    EXPECT_EQ(model.m_nIndexCount, 6);
    EXPECT_EQ(LogLinesWith("data/Effect/holes.3DE: 1 triangles name a vertex beyond the 3"), 1u);
    model.FillVertices(0, kWhite, 1);
    const size_t mark = device_->Mark();
    model.Draw(*device_);
    const std::vector<RecordedDraw> draws = device_->Draws(mark);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 0}));
}

}  // namespace
}  // namespace model_test
