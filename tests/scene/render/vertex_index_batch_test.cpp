/*
 * Exercises the vertex and index batch from creation through appending and drawing to release, on
 * a recording device whose draw records can be read back. Pieces are appended one after another
 * into the same pair of buffers, and their indices stay relative to the piece. A draw therefore
 * names the piece's base vertex and first index, which the caller has to keep. The running counts
 * in the batch say where the next piece goes and whether it still fits.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scene/render/vertex_index_batch.h"
#include "tests/scene/scene_device_fixture.h"

namespace scene_test {
namespace {

class BatchTest : public SceneDeviceTest {
protected:
    // The buffers are released before the base teardown, while the render context still has its
    // device.
    void TearDown() override {
        batch_.Release();
        SceneDeviceTest::TearDown();
    }
    // n vertices whose x is first + i, and t triangles (0, 1, 2) repeated.
    static std::vector<SBatchVertex1> Vertices(int n, float first) {
        std::vector<SBatchVertex1> v(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            v[static_cast<size_t>(i)] = {{first + static_cast<float>(i), 0, 0}, 0, 0};
        }
        return v;
    }
    SVertexIndexBuffer batch_;
};

TEST_F(BatchTest, CreationMakesManagedWriteOnlyBuffersOfEachFormat) {
    // Capacities count indices of two bytes each: 54000 make 18000 triangles and a buffer of
    // 108000 bytes. The strides are 12 bytes of position plus 8 for each texture coordinate pair,
    // so 20, 28 and 36.
    const struct {
        bool (*create)(int32_t, SVertexIndexBuffer&);
        uint32_t stride, fvf;
        int32_t indexCapacity;
    } cases[] = {
        {CreateBatch20, 20, fvf::Xyz | fvf::Tex(1), 54000},
        {CreateBatch28, 28, fvf::Xyz | fvf::Tex(2), 150000},
        {CreateBatch36, 36, fvf::Xyz | fvf::Tex(3), 150000},
    };
    for (const auto& c : cases) {
        SVertexIndexBuffer b;
        ASSERT_TRUE(c.create(100, b));
        EXPECT_EQ(b.vertexCapacity, 100);
        EXPECT_EQ(b.indexCapacity, c.indexCapacity);
        const VertexBufferDesc vd = b.vertexBuffer->GetDesc();
        EXPECT_EQ(vd.length, 100 * c.stride);
        EXPECT_EQ(vd.fvf, c.fvf);
        EXPECT_EQ(vd.pool, Pool::Managed);
        EXPECT_EQ(vd.usage, usage::WriteOnly);
        const IndexBufferDesc id = b.indexBuffer->GetDesc();
        EXPECT_EQ(id.length, static_cast<uint32_t>(c.indexCapacity) * 2);
        EXPECT_EQ(id.format, Format::Index16);
        b.Release();
    }
    SVertexIndexBuffer patch;
    ASSERT_TRUE(CreateGroundPatchBatch(patch));
    // A ground patch has 25 vertices of 24 bytes: 12 for the position, 4 for the colour and 8 for
    // one coordinate pair. Its 108 indices are 36 triangles.
    EXPECT_EQ(patch.vertexBuffer->GetDesc().length, 25u * 24u);
    EXPECT_EQ(patch.vertexBuffer->GetDesc().fvf, fvf::Xyz | fvf::Diffuse | fvf::Tex(1));
    EXPECT_EQ(patch.indexCapacity, 108);
    patch.Release();
}

TEST_F(BatchTest, AFailedVertexBufferTriesNoIndexBuffer) {
    device_->FailNextCreates(ResourceType::VertexBuffer, 1);
    EXPECT_FALSE(CreateBatch20(10, batch_));
    EXPECT_FALSE(batch_.indexBuffer);
    EXPECT_TRUE(LinesStarting("create ib").empty());
    // A failure of the index buffer alone, after the vertex buffer was made, must also be reported
    // as false.
    device_->FailNextCreates(ResourceType::IndexBuffer, 1);
    EXPECT_FALSE(CreateBatch28(10, batch_));
}

TEST_F(BatchTest, AppendedPiecesDrawWithTheirOwnBaseVertex) {
    ASSERT_TRUE(CreateBatch20(10, batch_));
    const auto first = Vertices(4, 100.0f);
    const auto second = Vertices(3, 200.0f);
    const uint16_t firstIndices[] = {0, 1, 2, 0, 2, 3};
    const uint16_t secondIndices[] = {0, 1, 2};
    ASSERT_TRUE(AppendBatch20(first.data(), 4, firstIndices, batch_, 2));
    ASSERT_TRUE(AppendBatch20(second.data(), 3, secondIndices, batch_, 1));
    EXPECT_EQ(batch_.vertexCount, 7);
    EXPECT_EQ(batch_.indexCount, 9);
    EXPECT_EQ(batch_.triangleCount, 3);

    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    DrawBatch20(batch_, 0, 4, 0, 2);
    // The arguments are base vertex, vertex count, start index and triangle count. The second
    // piece starts after the first one's 4 vertices and 6 indices.
    DrawBatch20(batch_, 4, 3, 6, 1);
    device_->EndScene();
    const auto draws = device_->Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].baseVertex, 0);
    EXPECT_EQ(draws[1].baseVertex, 4);
    EXPECT_EQ(draws[1].startIndex, 6u);
    EXPECT_EQ(draws[1].minIndex, 0u);
    EXPECT_EQ(draws[0].fvf, kBatchFvf1);
    // Indices are stored as they were given, so both pieces begin at 0; the base vertex does the
    // shifting when drawing.
    EXPECT_EQ(draws[0].indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(draws[1].indices, (std::vector<uint32_t>{0, 1, 2}));
    // The earlier piece survived the second append's whole-buffer lock.
    EXPECT_EQ(draws[0].Position(3).x, 103.0f);
    EXPECT_EQ(draws[1].Position(0).x, 200.0f);
}

TEST_F(BatchTest, AnEmptiedBatchFillsFromTheStart) {
    ASSERT_TRUE(CreateBatch20(10, batch_));
    const uint16_t indices[] = {0, 1, 2};
    ASSERT_TRUE(AppendBatch20(Vertices(3, 1.0f).data(), 3, indices, batch_, 1));
    // Empty sets the fill position back but keeps the buffers, so the next append needs no new
    // creation and overwrites vertex 0: x is 50 and no longer 1.
    batch_.Empty();
    ASSERT_TRUE(AppendBatch20(Vertices(3, 50.0f).data(), 3, indices, batch_, 1));
    EXPECT_EQ(batch_.vertexCount, 3);
    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    DrawBatch20(batch_, 0, 3, 0, 1);
    device_->EndScene();
    ASSERT_EQ(device_->Draws().size(), 1u);
    EXPECT_EQ(device_->Draws()[0].Position(0).x, 50.0f);
}

TEST_F(BatchTest, APieceThatDoesNotFitIsRefusedWhole) {
    ASSERT_TRUE(CreateBatch20(4, batch_));
    const auto four = Vertices(4, 0.0f);
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(AppendBatch20(four.data(), 3, indices, batch_, 1));
    // 3 + 2 = 5 vertices exceed the capacity of 4. The refusal must leave the counts alone,
    // otherwise the single vertex on the next line would not fit either.
    EXPECT_FALSE(AppendBatch20(four.data(), 2, indices, batch_, 1)) << "one vertex too many";
    EXPECT_TRUE(AppendBatch20(four.data(), 1, indices, batch_, 1)) << "exactly full";
    EXPECT_EQ(batch_.vertexCount, 4);
    // Two accepted pieces of one triangle each give 6 indices, so the refused one added none.
    EXPECT_EQ(batch_.indexCount, 6);

    SVertexIndexBuffer patch;
    ASSERT_TRUE(CreateGroundPatchBatch(patch));
    std::vector<SGroundPatchVertex> v(25);
    // 37 triangles need 111 indices. The vertices alone would fit, so the refusal comes from the
    // index limit.
    std::vector<uint16_t> many(111, 0);
    EXPECT_FALSE(AppendGroundPatch(v.data(), 25, many.data(), patch, 37)) << "111 > 108 indices";
    EXPECT_TRUE(AppendGroundPatch(v.data(), 25, many.data(), patch, 36));
    // With the patch full, 25 - 1 = 24 would pass a check of the sum alone, so a negative count
    // has to be refused in its own right.
    EXPECT_FALSE(AppendGroundPatch(v.data(), -1, many.data(), patch, 0));
    patch.Release();
}

TEST_F(BatchTest, TheGroundPatchDrawsWhole) {
    ASSERT_TRUE(CreateGroundPatchBatch(batch_));
    std::vector<SGroundPatchVertex> v(25);
    for (size_t i = 0; i < v.size(); ++i) {
        v[i] = {{static_cast<float>(i), 0, 0}, 0xFF102030u, 0, 0};
    }
    std::vector<uint16_t> indices;
    // Taking k modulo 23 keeps the largest index at 22 + 2 = 24, the last of the 25 vertices,
    // while 36 rounds fill all 108 indices.
    for (uint16_t k = 0; k < 36; ++k) {
        indices.insert(indices.end(),
                       {static_cast<uint16_t>(k % 23), static_cast<uint16_t>(k % 23 + 1),
                        static_cast<uint16_t>(k % 23 + 2)});
    }
    ASSERT_TRUE(AppendGroundPatch(v.data(), 25, indices.data(), batch_, 36));
    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    // Takes no range: it draws everything appended so far, starting at vertex 0.
    DrawGroundPatchBatch(batch_);
    device_->EndScene();
    const auto draws = device_->Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].fvf, kGroundPatchFvf);
    EXPECT_EQ(draws[0].primCount, 36u);
    EXPECT_EQ(draws[0].vertexCount, 25u);
    EXPECT_EQ(draws[0].baseVertex, 0);
    EXPECT_EQ(draws[0].Diffuse(24), 0xFF102030u);
    EXPECT_EQ(draws[0].Position(24).x, 24.0f);
}

TEST_F(BatchTest, ReleaseClearsAndCanBeRepeated) {
    ASSERT_TRUE(CreateBatch36(8, batch_));
    batch_.Release();
    EXPECT_FALSE(batch_.vertexBuffer);
    EXPECT_FALSE(batch_.indexBuffer);
    EXPECT_EQ(device_->LiveCount(ResourceType::VertexBuffer), 0u);
    // A second release finds no buffers and must do nothing, since the teardown calls it once
    // more.
    batch_.Release();
    const uint16_t indices[] = {0, 1, 2};
    const SBatchVertex3 v[3] = {};
    EXPECT_FALSE(AppendBatch36(v, 3, indices, batch_, 1)) << "no buffers to fill";
}

}  // namespace
}  // namespace scene_test
