// C3DOMesh: reading 3DO files, drawing, reference counts, morph keys and asynchronous loads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "model/static_mesh.h"
#include "tests/model/model_fixture.h"
#include "tests/support/fake_mesh_file_reads.h"
#include "tools/writers/unskinned_mesh_writer.h"

namespace model_test {
namespace {

using plat::math::Matrix;

// A quad of four vertices, two triangles, texture coordinates (i / 4, 1 - i / 4).
StaticMeshSpec Quad() {
    StaticMeshSpec spec;
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}}) {
        // Taken before the push, so it is the index of the vertex being added: vertex 3 gets
        // (0.75, 0.25).
        const float i = static_cast<float>(spec.vertices.size());
        spec.vertices.push_back({{x, y, 0}, {0, 0, -1}, i / 4, 1 - i / 4});
    }
    // The second triangle runs along the shared edge the other way, which gives both the same
    // winding.
    spec.triangles = {{0, 1, 2}, {2, 1, 3}};
    return spec;
}

// Key positions: vertex i at (i + x, x, 0), normals (0, 1, 0) at x 0 and (2, 0, 0) otherwise.
MorphKeySpec Key(int32_t time, float x) {
    MorphKeySpec key;
    key.time = time;
    // A key holds one position and one normal for each vertex, so the four here must match the
    // vertices of Quad.
    for (int i = 0; i < 4; ++i) {
        key.positions.push_back({static_cast<float>(i) + x, x, 0});
        // The second normal has length 2 on purpose: halfway between the two the blend is (1, 0.5,
        // 0), which would look different if it were renormalised.
        key.normals.push_back(x == 0 ? Float3{0, 1, 0} : Float3{2, 0, 0});
    }
    return key;
}

// The quad with keys at 0 (x 0) and 10 (x 4), wrapping at 20.
StaticMeshSpec Morphing() {
    StaticMeshSpec spec = Quad();
    // The end lies beyond the last key at 10, which leaves a stretch from 10 to 20 where the last
    // pose has to hold.
    spec.endTime = 20;
    spec.keys = {Key(0, 0), Key(10, 4)};
    return spec;
}

class StaticMeshTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        CreateDevice(true);
    }

    // Copies the whole vertex buffer out, so that a test can compare what would be drawn. The mesh
    // must have been built, since the buffer is used without a check.
    static std::vector<SStaticVertex> Vertices(const C3DOMesh& mesh) {
        std::vector<SStaticVertex> out(static_cast<size_t>(mesh.m_nVertexCount));
        void* data = nullptr;
        EXPECT_EQ(mesh.m_pVertexBuffer->Lock(0, 0, &data, lock::ReadOnly), Result::Ok);
        std::memcpy(out.data(), data, out.size() * sizeof(SStaticVertex));
        mesh.m_pVertexBuffer->Unlock();
        return out;
    }
};

TEST_F(StaticMeshTest, AMeshBuildsItsBuffersAndDrawsAnIndexedListWithStride32) {
    // The file is added before Mount and is then found under the data/ prefix that SetFile uses.
    AddFile("Item/3DO/sword.3DO", WriteStaticMeshFile(Quad()));
    Mount();
    C3DOMesh mesh;
    mesh.SetFile("data/Item/3DO", "sword.3DO", false);
    EXPECT_EQ(std::string(mesh.m_szPath), "data/Item/3DO/sword.3DO");
    mesh.Acquire();
    EXPECT_EQ(mesh.m_nRefCount, 1);
    ASSERT_TRUE(mesh.m_pVertexBuffer);
    ASSERT_TRUE(mesh.m_pIndexBuffer);
    // Four vertices of 32 bytes make 128, so the buffer is exactly as large as the mesh.
    EXPECT_EQ(mesh.m_pVertexBuffer->GetDesc().length, 4u * 32u);
    EXPECT_EQ(mesh.m_pIndexBuffer->GetDesc().format, Format::Index16);
    EXPECT_EQ(mesh.m_nVertexCount, 4);
    EXPECT_EQ(mesh.m_nTriangleCount, 2);
    EXPECT_EQ(mesh.m_nIndexCount, 6);
    EXPECT_EQ(mesh.m_nKeyCount, 0);

    // Draw takes no matrix: the world transform goes to the device through the render device,
    // before the mesh is drawn.
    CRenderDevice::Get().m_matWorld = plat::math::MatrixTranslation(1, 2, 3);
    CRenderDevice::Get().ApplyWorld();
    EXPECT_EQ(device_->GetTransform(TransformType::World), plat::math::MatrixTranslation(1, 2, 3));

    // The vertex format is set by the caller ahead of Draw and has to agree with the 32-byte
    // vertices.
    device_->SetFVF(kStaticVertexFvf);
    const size_t mark = device_->Mark();
    mesh.Draw(*device_);
    const std::vector<RecordedDraw> draws = device_->Draws(mark);
    ASSERT_EQ(draws.size(), 1u) << device_->Dump(mark);
    EXPECT_TRUE(draws[0].indexed);
    EXPECT_EQ(draws[0].type, PrimitiveType::TriangleList);
    EXPECT_EQ(draws[0].stride, 32u);
    EXPECT_EQ(draws[0].primCount, 2u);
    EXPECT_EQ(draws[0].indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
    // The recorded position is the one in the buffer. The world translation would make x 2, but it
    // is left to the device.
    EXPECT_EQ(draws[0].Position(3).x, 1.0f);
    EXPECT_EQ(draws[0].TexCoord(3).x, 0.75f);
}

TEST_F(StaticMeshTest, AMissingFileStillCountsAndDrawsNothing) {
    // Mounted without the file, so the load has to fail.
    Mount();
    C3DOMesh mesh;
    EXPECT_EQ(mesh.Release(), 0) << "a release on 0 does nothing";
    mesh.SetFile("data/Item/3DO", "none.3DO", false);
    mesh.Acquire();
    // The failed load still counts, so every Acquire can be paired with a Release whether or not
    // the file was there.
    EXPECT_EQ(mesh.m_nRefCount, 1);
    EXPECT_FALSE(mesh.m_pVertexBuffer);
    const size_t reports = LogLinesWith("none.3DO");
    EXPECT_GE(reports, 1u);
    mesh.Acquire();
    EXPECT_EQ(mesh.m_nRefCount, 2);
    EXPECT_EQ(LogLinesWith("none.3DO"), reports) << "not read again";
    const size_t mark = device_->Mark();
    mesh.Draw(*device_);
    EXPECT_TRUE(device_->Draws(mark).empty());
}

TEST_F(StaticMeshTest, TheLastReleaseFreesTheBuffersAndKeepsTheKeys) {
    AddFile("Item/3DO/flag.3DO", WriteStaticMeshFile(Morphing()));
    Mount();
    C3DOMesh mesh;
    mesh.SetFile("data/Item/3DO", "flag.3DO", false);
    mesh.Acquire();
    mesh.Acquire();
    EXPECT_EQ(mesh.Release(), 1);
    EXPECT_TRUE(mesh.m_pVertexBuffer);
    EXPECT_EQ(mesh.Release(), 0);
    EXPECT_FALSE(mesh.m_pVertexBuffer);
    EXPECT_FALSE(mesh.m_pIndexBuffer);
    // The keys are not freed with the buffers, so their presence does not show that the mesh can
    // be drawn.
    EXPECT_EQ(mesh.m_MorphKeys.size(), 2u);
    EXPECT_EQ(mesh.m_nKeyCount, 2);
    EXPECT_EQ(mesh.Release(), 0);
    mesh.Acquire();
    EXPECT_TRUE(mesh.m_pVertexBuffer) << "the next reference loads again";
    // Loading again replaces the kept keys; adding to them would give four.
    EXPECT_EQ(mesh.m_MorphKeys.size(), 2u);
}

TEST_F(StaticMeshTest, MorphKeysBlendPositionsAndNormalsAndLeaveTextureCoordinates) {
    C3DOMesh mesh;
    // Build takes the bytes directly, with no file and no reference count involved.
    ASSERT_TRUE(mesh.Build(WriteStaticMeshFile(Morphing())));
    struct Case {
        const char* what;
        float time;
        int32_t result;
        float stored;  // the time kept
        float x;       // the pose's x offset: 0 at key 0, 4 at key 10
        float nx, ny;  // vertex normals
    };
    // Between keys the share is the time passed over the time between them: 5 / 10 puts x at 0 +
    // 0.5 * 4 = 2. A time past endTime does not wrap by the remainder: 25 becomes 0, not 5, and
    // the result is 1. The limit itself still counts as inside, so 20 keeps the last pose.
    const Case cases[] = {
        {"halfway, normals not renormalised", 5, 0, 5, 2, 1, 0.5f},
        {"past endTime: time 0, the pose of time 0", 25, 1, 0, 0, 0, 1},
        {"at the last key: that key", 10, 0, 10, 4, 2, 0},
        {"past the last key: that key", 15, 0, 15, 4, 2, 0},
        {"at endTime: no wrap", 20, 0, 20, 4, 2, 0},
    };
    // All cases run on one mesh, so each pose must come from the keys and the given time alone,
    // never from the vertices the case before left in the buffer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mesh.SetAnimTime(c.time), c.result);
        EXPECT_EQ(mesh.m_fTime, c.stored);
        const std::vector<SStaticVertex> v = Vertices(mesh);
        for (size_t i = 0; i < v.size(); ++i) {
            const float f = static_cast<float>(i);
            // The key stores vertex i at i + x, so a pose moves all four by the same amount and a
            // mix-up of vertices would still show.
            EXPECT_NEAR(v[i].position[0], f + c.x, 1e-5f) << i;
            EXPECT_NEAR(v[i].position[1], c.x, 1e-5f) << i;
            EXPECT_NEAR(v[i].normal[0], c.nx, 1e-5f) << i;
            EXPECT_NEAR(v[i].normal[1], c.ny, 1e-5f) << i;
            EXPECT_EQ(v[i].u, f / 4) << i;
            EXPECT_EQ(v[i].v, 1 - f / 4) << i;
        }
    }
}

TEST_F(StaticMeshTest, WithoutKeysSetAnimTimeChangesNothing) {
    C3DOMesh mesh;
    ASSERT_TRUE(mesh.Build(WriteStaticMeshFile(Quad())));
    const std::vector<SStaticVertex> before = Vertices(mesh);
    // Without keys the time is not even kept: m_fTime stays 0 instead of 50.
    EXPECT_EQ(mesh.SetAnimTime(50), 0);
    EXPECT_EQ(mesh.m_fTime, 0.0f);
    const std::vector<SStaticVertex> after = Vertices(mesh);
    // Compared byte by byte, so the smallest change to any vertex field would show.
    EXPECT_EQ(std::memcmp(before.data(), after.data(), before.size() * sizeof(SStaticVertex)), 0);
}

TEST_F(StaticMeshTest, KeysOfEqualTimesShowTheFirstOfThemNeverNaN) {
    StaticMeshSpec spec = Quad();
    spec.endTime = 20;
    // The first two keys are no time apart, so a blend between them would divide by zero.
    spec.keys = {Key(0, 0), Key(0, 4), Key(10, 8)};
    C3DOMesh mesh;
    ASSERT_TRUE(mesh.Build(WriteStaticMeshFile(spec)));
    // The time lies after both equal keys, yet the first one's pose is shown. Blending on from the
    // second would put vertex 0 near 4.4.
    EXPECT_EQ(mesh.SetAnimTime(1), 0);
    const std::vector<SStaticVertex> v = Vertices(mesh);
    for (size_t i = 0; i < v.size(); ++i) {
        // An exact comparison also catches a NaN, which is equal to nothing.
        EXPECT_EQ(v[i].position[0], static_cast<float>(i)) << i;
        EXPECT_EQ(v[i].normal[1], 1.0f) << i;
    }
}

TEST_F(StaticMeshTest, AsynchronousMeshesQueueOnceAndCountEachCompletedRead) {
    FakeMeshFileReads reads;
    const std::vector<uint8_t> bytes = WriteStaticMeshFile(Morphing());
    C3DOMesh mesh;
    mesh.SetFile("data/Item/3DO", "arrow.3DO", true);
    // For an asynchronous mesh, Load only queues the read, so its true says nothing about the
    // file. The two Acquire calls below find this request pending and queue no other.
    EXPECT_TRUE(mesh.Load("data/Item/3DO/arrow.3DO")) << "true at once";
    EXPECT_FALSE(mesh.m_pVertexBuffer);
    mesh.Acquire();
    mesh.Acquire();
    EXPECT_EQ(reads.queued, (std::vector<std::string>{"data/Item/3DO/arrow.3DO"}));
    EXPECT_EQ(mesh.m_nRefCount, 0) << "a pending read adds no reference";
    mesh.PollAsyncLoad();
    EXPECT_EQ(mesh.m_nRefCount, 0);

    reads.Complete(mesh.m_nAsyncRequest, bytes);
    // Kept for the check below, because the poll resets m_nAsyncRequest to 0.
    const uint64_t first = mesh.m_nAsyncRequest;
    mesh.PollAsyncLoad();
    EXPECT_EQ(mesh.m_nRefCount, 1);
    ASSERT_TRUE(mesh.m_pVertexBuffer);
    EXPECT_EQ(mesh.m_nKeyCount, 2);
    EXPECT_FALSE(reads.HasRequest(first)) << "the request is dropped";
    EXPECT_EQ(mesh.m_nAsyncRequest, 0u);
    mesh.PollAsyncLoad();
    EXPECT_EQ(reads.queued.size(), 1u) << "polling never queues";

    // A second reference is another read; its completion counts without building again.
    IVertexBuffer* built = mesh.m_pVertexBuffer.Get();
    mesh.Acquire();
    ASSERT_EQ(reads.queued.size(), 2u);
    reads.Complete(mesh.m_nAsyncRequest, bytes);
    // This completed read only raises the count. The vertex buffer stays the same object, so a
    // pointer to it taken earlier remains usable.
    mesh.PollAsyncLoad();
    EXPECT_EQ(mesh.m_nRefCount, 2);
    EXPECT_EQ(mesh.m_pVertexBuffer.Get(), built);

    // A read the reader dropped is not queued again by polling, only by a new reference.
    C3DOMesh dropped;
    dropped.SetFile("data/Item/3DO", "lost.3DO", true);
    dropped.Acquire();
    reads.Forget(dropped.m_nAsyncRequest);
    for (int frame = 0; frame < 3; ++frame) {
        dropped.PollAsyncLoad();
    }
    // Two entries come from the first mesh and one from this one; the three polls added nothing. A
    // C3DCMesh in the same state would be queued again.
    EXPECT_EQ(reads.queued.size(), 3u);
    dropped.Acquire();
    EXPECT_EQ(reads.queued.size(), 4u);
}

TEST_F(StaticMeshTest, DamagedFilesFailWithoutBuffersOrKeys) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*damage)(StaticMeshSpec&);
        // The text expected after the path. Left empty, it checks only that a line for this file
        // was written.
        const char* report;
    };
    // Each case spoils one field of an otherwise good file: the file has 4 vertices, 2 triangles
    // and 2 keys, so the counts claim more than is there or fall below zero.
    const Case cases[] = {
        {"a name longer than 260", [](StaticMeshSpec& s) { s.name.assign(261, 'n'); },
         "name length 261"},
        {"vertices beyond the bytes", [](StaticMeshSpec& s) { s.vertexCount = 500; },
         "vertex count 500"},
        {"a negative vertex count", [](StaticMeshSpec& s) { s.vertexCount = -2; },
         "vertex count -2"},
        {"triangles beyond the bytes", [](StaticMeshSpec& s) { s.triangleCount = 1000; },
         "triangle count 1000"},
        {"keys beyond the bytes", [](StaticMeshSpec& s) { s.keyCount = 3; }, "key count 3"},
        {"a negative key count", [](StaticMeshSpec& s) { s.keyCount = -1; }, "key count -1"},
        {"a key cut short", [](StaticMeshSpec& s) { s.keys[1].positions.pop_back(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StaticMeshSpec spec = Morphing();
        c.damage(spec);
        C3DOMesh mesh;
        mesh.SetFile("data/Item/3DO", "bad.3DO", false);
        // A good build comes first, so the failing one has buffers and keys to lose. It must not
        // leave the old mesh in place.
        ASSERT_TRUE(mesh.Build(WriteStaticMeshFile(Morphing())));
        const std::string report = std::string("data/Item/3DO/bad.3DO: ") + c.report;
        // The log grows over all the cases and they share one path, so the test counts from here.
        // An empty report matches the lines of the earlier cases too.
        const size_t before = LogLinesWith(report);
        EXPECT_FALSE(mesh.Build(WriteStaticMeshFile(spec)));
        EXPECT_FALSE(mesh.m_pVertexBuffer);
        EXPECT_FALSE(mesh.m_pIndexBuffer);
        EXPECT_TRUE(mesh.m_MorphKeys.empty()) << "a load frees the keys it had";
        // With the keys gone the time has nothing to act on, and the call must return without
        // touching the missing vertex buffer.
        EXPECT_EQ(mesh.SetAnimTime(5), 0);
        EXPECT_EQ(LogLinesWith(report), before + 1);
    }
}

TEST_F(StaticMeshTest, ATriangleNamingAMissingVertexIsLeftOutAndReported) {
    StaticMeshSpec spec = Quad();
    // Valid vertices are 0 to 3, so only the middle triangle is bad. Its place lets the test see
    // that the one after it moves up.
    spec.triangles = {{0, 1, 2}, {2, 1, 4}, {2, 1, 3}};
    C3DOMesh mesh;
    mesh.SetFile("data/Item/3DO", "holes.3DO", false);
    ASSERT_TRUE(mesh.Build(WriteStaticMeshFile(spec)));
    // The count is that of the triangles kept, not the 3 in the file, so a draw does not run past
    // the indices.
    EXPECT_EQ(mesh.m_nTriangleCount, 2);
    EXPECT_EQ(LogLinesWith("data/Item/3DO/holes.3DO: 1 triangles name a vertex beyond the 4"), 1u);
    device_->SetFVF(kStaticVertexFvf);
    const size_t mark = device_->Mark();
    mesh.Draw(*device_);
    const std::vector<RecordedDraw> draws = device_->Draws(mark);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
}

TEST_F(StaticMeshTest, AFailedBufferEndsTheLoadWithoutBuffers) {
    // Each kind of buffer fails once. Whichever it is, the other must not stay behind, since a
    // mesh with only one of them cannot be drawn.
    for (ResourceType type : {ResourceType::VertexBuffer, ResourceType::IndexBuffer}) {
        C3DOMesh mesh;
        device_->FailNextCreates(type, 1);
        EXPECT_FALSE(mesh.Build(WriteStaticMeshFile(Morphing())));
        EXPECT_FALSE(mesh.m_pVertexBuffer);
        EXPECT_FALSE(mesh.m_pIndexBuffer);
    }
}

TEST_F(StaticMeshTest, MeasureExtentWidensToThePlacedVerticesInTheView) {
    C3DOMesh mesh;
    ASSERT_TRUE(mesh.Build(WriteStaticMeshFile(Quad())));
    // Placed 4 ahead and 1 to the right: the far corner (2, 1, 4) gives 0.5 and 0.25.
    float maxX = 0.1f, maxY = 0.3f;
    // The world matrix comes first and the view last here, while C3DCMesh::MeasureExtent takes the
    // view before the world at its end. Both are plain matrices, so the compiler does not catch a
    // swap.
    mesh.MeasureExtent(plat::math::MatrixTranslation(1, 0, 4), maxX, maxY, Matrix{});
    EXPECT_FLOAT_EQ(maxX, 0.5f);
    EXPECT_FLOAT_EQ(maxY, 0.3f) << "a larger value stays";
    // In the eye's plane nothing is measured.
    float zeroX = 0, zeroY = 0;
    // With identity matrices all the vertices lie at depth 0, where the slope would be a division
    // by zero; they are passed over and the maxima stay as given.
    mesh.MeasureExtent(Matrix{}, zeroX, zeroY, Matrix{});
    EXPECT_EQ(zeroX, 0.0f);
    EXPECT_EQ(zeroY, 0.0f);
}

}  // namespace
}  // namespace model_test
