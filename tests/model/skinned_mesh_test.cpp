// C3DCMesh: the two layouts, the bone palette and its upload, drawing, reference counts and
// asynchronous loads.
#include <gtest/gtest.h>

#include <cstring>

#include "model/skinned_mesh.h"
#include "tests/model/model_fixture.h"
#include "tests/support/fake_mesh_file_reads.h"

namespace model_test {
namespace {

using plat::math::Matrix;

// Runs C3DCMesh from file bytes built in memory to the buffers, register uploads and draws that a
// recording device reports. A mesh is built straight from bytes with BuildShaderLayout or
// BuildCpuLayout, or named with SetFile and brought in by an acquire call, which reads a mounted
// file or queues a read for PollAsyncLoad to collect. The shader layout renumbers bone bytes into
// palette slots, while the CPU layout keeps them and draws from the vertex buffer that meshes
// share. The render device is one shared object, so a test that wants another shader setting
// resets it before creating the next device.
MeshVertexSpec At(float x, float y, std::array<uint8_t, 4> bones, float w0 = 1) {
    MeshVertexSpec v;
    v.position = {x, y, 0};
    v.weights = {w0, 0, 0};
    v.bones = bones;
    return v;
}

// Four vertices whose bone bytes, in vertex order, are 7, 3, 7, 9 (then 7s).
MeshFileSpec PaletteMesh() {
    MeshFileSpec spec;
    // Ten offsets make bone byte 9 valid. Only bones 3 and 7 get an offset that moves anything, so
    // a slot filled from the wrong bone shows in the upload.
    spec.boneOffsets.assign(10, kIdentity16);
    spec.boneOffsets[3] = Translation16(0, 3, 0);
    spec.boneOffsets[7] = Translation16(7, 0, 0);
    // The weights are (1, 0, 0), so byte 9 in the second vertex carries no weight, yet it still
    // gets a palette slot: the bytes decide, not the weights.
    spec.vertices = {At(0, 0, {7, 3, 7, 7}), At(1, 0, {7, 9, 7, 7}), At(0, 1, {7, 7, 7, 7}),
                     At(1, 1, {3, 3, 3, 3})};
    spec.triangles = {{0, 1, 2}, {2, 1, 3}};
    return spec;
}

// The fixture creates no device itself, because the tests differ in whether the shaders are
// usable; each one calls CreateDevice with its own choice.
class SkinnedMeshTest : public ModelTest {};

TEST_F(SkinnedMeshTest, TheProgramsShaderSetIsBuiltWithTheDeviceAndPicksTheLayout) {
    CreateDevice(true);
    ASSERT_NE(ShaderSet(), nullptr);
    EXPECT_EQ(ShaderSet(), client_.ShaderSet());
    EXPECT_EQ(ShaderSet()->m_bUsable, 1);
    EXPECT_TRUE(SkinningShadersUsable());
    CRenderDevice::Get().ResetForTests();
    EXPECT_EQ(client_.ShaderSet(), nullptr) << "shutdown destroys the set";

    // Without shader support the set still exists and only m_bUsable is 0, so a non-null set does
    // not mean that the shader layout can be used.
    CreateDevice(false);
    ASSERT_NE(ShaderSet(), nullptr);
    EXPECT_EQ(ShaderSet()->m_bUsable, 0);
    EXPECT_FALSE(SkinningShadersUsable());
}

TEST_F(SkinnedMeshTest, ShaderLayoutBuildsThePaletteAndRewritesTheBoneBytes) {
    CreateDevice(true);
    AddFile("Model/m.3DC", WriteMeshFile(PaletteMesh()));
    Mount();
    C3DCMesh mesh;
    // The last two arguments ask for a synchronous load and allow the shader layout. With usable
    // shaders, Acquire then fills a vertex buffer of the mesh's own and leaves m_CpuVertices
    // empty.
    mesh.SetFile("data/Model", "m.3DC", false, true);
    mesh.Acquire();
    EXPECT_EQ(mesh.m_nRefCount, 1);
    ASSERT_TRUE(mesh.m_pVertexBuffer);
    EXPECT_TRUE(mesh.m_CpuVertices.empty());
    // Bones take slots in the order they are first met and without repeats: 7 and 3 come from
    // vertex 0, 9 from vertex 1, and the 3s of the last vertex add nothing.
    EXPECT_EQ(mesh.m_BonePalette, (std::vector<uint8_t>{7, 3, 9}));
    EXPECT_EQ(mesh.m_nPaletteSize, 3);
    EXPECT_EQ(mesh.m_nVertexCount, 4);
    EXPECT_EQ(mesh.m_nTriangleCount, 2);
    EXPECT_EQ(mesh.m_nIndexCount, 6);

    void* data = nullptr;
    ASSERT_EQ(mesh.m_pVertexBuffer->Lock(0, 0, &data, lock::ReadOnly), Result::Ok);
    SMeshVertex v[4];
    // The locked pointer is good only until Unlock, so the vertices are copied out first.
    std::memcpy(v, data, sizeof v);
    mesh.m_pVertexBuffer->Unlock();
    const auto bones = [](const SMeshVertex& x) {
        return std::array<uint8_t, 4>{x.bones[0], x.bones[1], x.bones[2], x.bones[3]};
    };
    // Each byte now names a slot instead of a bone: {7, 3, 7, 7} becomes {0, 1, 0, 0}, and the 9
    // in the next vertex becomes slot 2.
    EXPECT_EQ(bones(v[0]), (std::array<uint8_t, 4>{0, 1, 0, 0}));
    EXPECT_EQ(bones(v[1]), (std::array<uint8_t, 4>{0, 2, 0, 0}));
    EXPECT_EQ(bones(v[3]), (std::array<uint8_t, 4>{1, 1, 1, 1}));
}

TEST_F(SkinnedMeshTest, ThePaletteUploadWritesEachSlotsBoneFromRegisterTen) {
    CreateDevice(true);
    C3DCMesh mesh;
    ASSERT_TRUE(mesh.BuildShaderLayout(WriteMeshFile(PaletteMesh())));
    CAniData animation;
    animation.m_Bones.resize(8);  // bone 9 is missing: the identity
    animation.m_Bones[3].current = plat::math::MatrixTranslation(0, 0, 5);
    // The order of the product shows here: moving by 7 and then scaling by 2 gives 14 in the last
    // column, while scaling first would leave 7.
    animation.m_Bones[7].current = plat::math::MatrixScaling(2, 2, 2);

    const size_t mark = device_->Mark();
    mesh.UploadBonePalette(*device_, &animation);
    const std::vector<std::string> lines = device_->Lines(EventKind::Shader, mark);
    // There is one upload per palette slot, not per bone of the file. Slot s starts at register 10
    // + 3 * s, so the three slots land on c10, c13 and c16.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("vsconst c10 ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("vsconst c13 ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("vsconst c16 ", 0), 0u) << lines[2];
    // Slot 0: transpose(offset(7) x current(7)) = rows (2 0 0 14) (0 2 0 0) (0 0 2 0).
    EXPECT_NE(lines[0].find("(2,0,0,14)"), std::string::npos) << lines[0];
    // Slot 1: transpose(translate(0,3,0) x translate(0,0,5)): y 3 and z 5 in the last column.
    EXPECT_NE(lines[1].find("(0,1,0,3)"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("(0,0,1,5)"), std::string::npos) << lines[1];
    // Slot 2: bone 9 has an offset but no animated bone: the identity.
    EXPECT_NE(lines[2].find("(1,0,0,0)"), std::string::npos) << lines[2];
}

TEST_F(SkinnedMeshTest, DrawShaderSkinnedIsAnIndexedListOfItsOwnVertices) {
    CreateDevice(true);
    C3DCMesh mesh;
    ASSERT_TRUE(mesh.BuildShaderLayout(WriteMeshFile(PaletteMesh())));
    // The set is switched to its skinned state before the draw, since the recorded draw must carry
    // the set's own declaration.
    ShaderSet()->Apply(1);
    const size_t mark = device_->Mark();
    mesh.DrawShaderSkinned(*device_);
    const std::vector<RecordedDraw> draws = device_->Draws(mark);
    ASSERT_EQ(draws.size(), 1u) << device_->Dump(mark);
    EXPECT_EQ(draws[0].type, PrimitiveType::TriangleList);
    EXPECT_TRUE(draws[0].indexed);
    EXPECT_EQ(draws[0].declaration, ShaderSet()->m_pSkinnedDeclaration->Id());
    EXPECT_EQ(draws[0].stride, 48u);
    EXPECT_EQ(draws[0].primCount, 2u);
    EXPECT_EQ(draws[0].indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));

    // A mesh that was never built has nothing to draw from in either layout, and both draw calls
    // must return without issuing a draw.
    C3DCMesh empty;
    const size_t before = device_->Mark();
    empty.DrawShaderSkinned(*device_);
    empty.DrawSoftwareSkinned(*device_);
    EXPECT_TRUE(device_->Draws(before).empty());
}

TEST_F(SkinnedMeshTest, WithoutUsableShadersOrForSoftwareTheMeshDrawsFromTheSharedBuffer) {
    AddFile("Model/m.3DC", WriteMeshFile(PaletteMesh()));
    Mount();
    // Two ways lead to the CPU layout: Acquire when the shaders are unusable, and AcquireSoftware
    // when they are usable and SetFile even allowed the shader layout.
    for (bool shaders : {false, true}) {
        SCOPED_TRACE(shaders);
        // The device of the previous pass is dropped first, so that the new one is built with this
        // pass's shader setting.
        CRenderDevice::Get().ResetForTests();
        CreateDevice(shaders);
        C3DCMesh mesh;
        mesh.SetFile("data/Model", "m.3DC", false, true);
        if (shaders) {
            mesh.AcquireSoftware();
        } else {
            mesh.Acquire();
        }
        EXPECT_FALSE(mesh.m_pVertexBuffer);
        EXPECT_EQ(mesh.m_CpuVertices.size(), 4u);
        EXPECT_TRUE(mesh.m_BonePalette.empty());
        EXPECT_EQ(mesh.m_CpuVertices[1].bones[1], 9) << "bone bytes stay as read";

        // Position, normal and one pair of texture coordinates take 12 + 12 + 8 = 32 bytes, the
        // stride expected of the draw below.
        device_->SetFVF(fvf::Xyz | fvf::Normal | fvf::Tex1);
        const size_t mark = device_->Mark();
        mesh.DrawSoftwareSkinned(*device_);
        const std::vector<RecordedDraw> draws = device_->Draws(mark);
        ASSERT_EQ(draws.size(), 1u) << device_->Dump(mark);
        EXPECT_EQ(draws[0].stride, 32u);
        EXPECT_EQ(draws[0].primCount, 2u);
        EXPECT_NE(device_->Dump(mark).find(":shared"), std::string::npos) << device_->Dump(mark);
    }
}

TEST_F(SkinnedMeshTest, APaletteBeyondTwentyFiveBonesTakesTheCpuLayout) {
    CreateDevice(true);
    // 25 is the last size that fits the palette: at three registers a bone it fills c10 to c84.
    // One bone more changes the layout.
    for (int bones : {25, 26}) {
        MeshFileSpec spec;
        spec.boneOffsets.assign(static_cast<size_t>(bones), kIdentity16);
        // Vertex i names bone i and otherwise bone 0, so each vertex after the first adds exactly
        // one bone and the palette would need as many slots as there are bones.
        for (int i = 0; i < bones; ++i) {
            spec.vertices.push_back(
                At(static_cast<float>(i), 0, {static_cast<uint8_t>(i), 0, 0, 0}));
        }
        spec.triangles = {{0, 1, 2}};
        C3DCMesh mesh;
        // Going over the limit is no failure: the build returns true both times. A caller has to
        // look at m_pVertexBuffer to know which layout it got and which draw call fits.
        ASSERT_TRUE(mesh.BuildShaderLayout(WriteMeshFile(spec)));
        EXPECT_EQ(static_cast<bool>(mesh.m_pVertexBuffer), bones == 25) << bones;
        EXPECT_EQ(mesh.m_CpuVertices.empty(), bones == 25) << bones;
    }
}

TEST_F(SkinnedMeshTest, ACpuMeshAboveTenThousandVerticesIsNeitherSkinnedNorDrawn) {
    CreateDevice(false);
    MeshFileSpec spec;
    spec.boneOffsets = {kIdentity16};
    // One vertex above the limit of 10000.
    spec.vertices.assign(10001, At(1, 1, {0, 0, 0, 0}));
    spec.triangles = {{0, 1, 2}};
    C3DCMesh mesh;
    mesh.SetFile("data/Model", "big.3DC", false, false);
    // The build succeeds and reports the size at once; the refusal itself comes later, in
    // SkinSoftware and DrawSoftwareSkinned, which add no log line of their own.
    ASSERT_TRUE(mesh.BuildCpuLayout(WriteMeshFile(spec)));
    EXPECT_EQ(LogLinesWith("big.3DC: 10001 vertices"), 1u);
    CAniData animation;
    // The animation has the bone the mesh needs, so the vertex count is the only reason left for
    // skipping the work.
    animation.m_Bones.resize(1);
    void* data = nullptr;
    ASSERT_EQ(CRenderDevice::Get().m_pSharedVB->Lock(0, 0, &data, lock::None), Result::Ok);
    // A known byte pattern goes into the start of the shared buffer, where skinning would write
    // vertex 0; finding it unchanged afterwards proves that nothing was written.
    std::memset(data, 0x5A, 64);
    CRenderDevice::Get().m_pSharedVB->Unlock();
    mesh.SkinSoftware(&animation);
    ASSERT_EQ(CRenderDevice::Get().m_pSharedVB->Lock(0, 0, &data, lock::None), Result::Ok);
    EXPECT_EQ(static_cast<uint8_t*>(data)[0], 0x5A) << "nothing was written";
    CRenderDevice::Get().m_pSharedVB->Unlock();
    device_->SetFVF(fvf::Xyz | fvf::Normal | fvf::Tex1);
    const size_t mark = device_->Mark();
    mesh.DrawSoftwareSkinned(*device_);
    EXPECT_TRUE(device_->Draws(mark).empty());
    EXPECT_EQ(LogLinesWith("10001 vertices"), 1u) << "told once";
}

TEST_F(SkinnedMeshTest, CountsLoadOnTheFirstReferenceAndFreeOnTheLast) {
    CreateDevice(true);
    AddFile("Model/m.3DC", WriteMeshFile(PaletteMesh()));
    Mount();
    C3DCMesh mesh;
    EXPECT_EQ(mesh.Release(), 0) << "a release on 0 does nothing";
    mesh.SetFile("data/Model", "m.3DC", false, true);
    mesh.Acquire();
    mesh.Acquire();
    EXPECT_EQ(mesh.m_nRefCount, 2);
    // Release returns the references that remain, and the buffers stay until that number reaches
    // 0.
    EXPECT_EQ(mesh.Release(), 1);
    EXPECT_TRUE(mesh.m_pVertexBuffer);
    EXPECT_EQ(mesh.Release(), 0);
    EXPECT_FALSE(mesh.HoldsAnything());
    // The vertex count and the path outlive the buffers, so a non-zero count does not mean that
    // the mesh is loaded; HoldsAnything tells that.
    EXPECT_EQ(mesh.m_nVertexCount, 4) << "counts stay";
    EXPECT_EQ(std::string(mesh.m_szPath), "data/Model/m.3DC");
    EXPECT_EQ(mesh.Release(), 0);

    // A missing file still counts, so the next reference does not try again.
    C3DCMesh missing;
    missing.SetFile("data/Model", "none.3DC", false, true);
    missing.Acquire();
    EXPECT_EQ(missing.m_nRefCount, 1);
    // The number of lines for a missing file is not fixed here, only remembered, so that the
    // second Acquire can be shown to add none.
    const size_t reports = LogLinesWith("none.3DC");
    EXPECT_GE(reports, 1u);
    missing.Acquire();
    EXPECT_EQ(missing.m_nRefCount, 2);
    EXPECT_EQ(LogLinesWith("none.3DC"), reports) << "not read again";
    EXPECT_FALSE(missing.HoldsAnything());
}

TEST_F(SkinnedMeshTest, ADamagedFileLeavesTheMeshEmpty) {
    CreateDevice(true);
    MeshFileSpec spec = PaletteMesh();
    // The count claims 400 vertices where the bytes hold 4, so the reader must reject it before
    // building anything.
    spec.vertexCount = 400;
    C3DCMesh mesh;
    // Nothing is loaded by this path; it is the name that the report puts in front of the damaged
    // count.
    mesh.SetFile("data/Model", "bad.3DC", false, true);
    EXPECT_FALSE(mesh.BuildShaderLayout(WriteMeshFile(spec)));
    EXPECT_FALSE(mesh.HoldsAnything());
    EXPECT_EQ(LogLinesWith("data/Model/bad.3DC: vertex count 400"), 1u);
}

TEST_F(SkinnedMeshTest, AsynchronousLoadsQueueOnceAndCountEachCompletedRead) {
    CreateDevice(true);
    // Stands in for the reader: it records the queued paths, and a read completes only when the
    // test says so.
    FakeMeshFileReads reads;
    const std::vector<uint8_t> bytes = WriteMeshFile(PaletteMesh());
    C3DCMesh mesh;
    mesh.SetFile("data/Model", "m.3DC", true, true);
    mesh.Acquire();
    mesh.Acquire();
    EXPECT_EQ(reads.queued, (std::vector<std::string>{"data/Model/m.3DC"})) << "queued once";
    EXPECT_EQ(mesh.m_nRefCount, 0) << "a pending read adds no reference";
    mesh.PollAsyncLoad();
    EXPECT_EQ(reads.queued.size(), 1u) << "still pending";

    reads.Complete(mesh.m_nAsyncRequest, bytes);
    // The number is kept because collecting the read makes the mesh drop its request, and
    // HasRequest needs the old one.
    const uint64_t first = mesh.m_nAsyncRequest;
    mesh.PollAsyncLoad();
    // Two Acquire calls were made while the read was pending, but one completed read gives one
    // reference. Callers cannot count on an Acquire made during a pending read.
    EXPECT_EQ(mesh.m_nRefCount, 1);
    EXPECT_TRUE(mesh.m_pVertexBuffer) << "shader layout allowed";
    EXPECT_FALSE(reads.HasRequest(first)) << "the request is dropped";

    // A second reference is another read; its completion adds one more.
    mesh.Acquire();
    ASSERT_EQ(reads.queued.size(), 2u);
    reads.Complete(mesh.m_nAsyncRequest, bytes);
    mesh.PollAsyncLoad();
    EXPECT_EQ(mesh.m_nRefCount, 2);
    mesh.PollAsyncLoad();
    EXPECT_EQ(reads.queued.size(), 2u) << "a mesh that holds something is not queued again";
}

TEST_F(SkinnedMeshTest, ADamagedAsynchronousReadIsNotQueuedAgainEachFrame) {
    CreateDevice(true);
    FakeMeshFileReads reads;
    MeshFileSpec damaged = PaletteMesh();
    // The file holds two triangles, so a count of 50 runs past its bytes.
    damaged.triangleCount = 50;
    C3DCMesh mesh;
    mesh.SetFile("data/Model", "bad.3DC", true, true);
    mesh.Acquire();
    reads.Complete(mesh.m_nAsyncRequest, WriteMeshFile(damaged));
    mesh.PollAsyncLoad();
    EXPECT_EQ(mesh.m_nRefCount, 1) << "the completed read counts";
    EXPECT_FALSE(mesh.HoldsAnything());
    // The mesh holds nothing, yet these polls must not queue it: its read did complete, and a
    // retry would read and report the same damage every frame.
    for (int frame = 0; frame < 3; ++frame) {
        mesh.PollAsyncLoad();
    }
    EXPECT_EQ(reads.queued.size(), 1u);
    EXPECT_EQ(LogLinesWith("data/Model/bad.3DC: triangle count 50"), 1u) << "told once";
    mesh.Acquire();  // a new reference reads it again
    EXPECT_EQ(reads.queued.size(), 2u);
}

TEST_F(SkinnedMeshTest, PollingRequeuesOnlyAMeshThatHoldsNothing) {
    CreateDevice(true);
    FakeMeshFileReads reads;
    C3DCMesh mesh;
    mesh.SetFile("data/Model", "m.3DC", true, false);
    mesh.Acquire();
    reads.Forget(mesh.m_nAsyncRequest);  // dropped by the reader before it was collected
    // No read was completed here, so polling queues the file again, unlike after a damaged read.
    mesh.PollAsyncLoad();
    EXPECT_EQ(reads.queued.size(), 2u);
    // The mesh now carries the number of the second request, so this completes the new read and
    // not the forgotten one.
    reads.Complete(mesh.m_nAsyncRequest, WriteMeshFile(PaletteMesh()));
    mesh.PollAsyncLoad();
    EXPECT_FALSE(mesh.m_pVertexBuffer) << "the shader layout was not allowed";
    EXPECT_EQ(mesh.m_CpuVertices.size(), 4u);

    // loadNow takes the synchronous road: nothing is queued.
    AddFile("Model/m.3DC", WriteMeshFile(PaletteMesh()));
    Mount();
    C3DCMesh now;
    // The flag has to be set before SetFile, which then leaves m_bAsyncLoad at 0 although its
    // third argument asks for an asynchronous load.
    now.m_bLoadNow = 1;
    now.SetFile("data/Model", "m.3DC", true, true);
    EXPECT_EQ(now.m_bAsyncLoad, 0);
    now.Acquire();
    // Both entries belong to the first mesh; this Acquire added none and counted its reference at
    // once.
    EXPECT_EQ(reads.queued.size(), 2u);
    EXPECT_EQ(now.m_nRefCount, 1);
    EXPECT_TRUE(now.m_pVertexBuffer);
    now.m_bAsyncLoad = 1;  // even when the flag is set afterwards
    now.PollAsyncLoad();
    EXPECT_EQ(reads.queued.size(), 2u);
}

}  // namespace
}  // namespace model_test
