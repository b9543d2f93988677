/*
 * Checks that dungeon files are read into a mesh with the right textures, lightmaps, octree nodes
 * and collision data, and that damaged files are refused. Each test describes a dungeon as a spec,
 * has it written as bytes and then compares the loaded mesh with the spec. Most go through a
 * mounted archive and Load; the damage test feeds bytes straight to Read. The fixture frees its
 * mesh after each test, but a test that loads twice has to call Free in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "scene/entity/section_reader.h"
#include "tests/scene/dungeon/dungeon_fixture.h"

namespace scene_test {
namespace {

using plat::math::Vec3;
using velmor::test::CollisionSpec;
using velmor::test::DungeonChunkSpec;
using velmor::test::DungeonNodeSpec;
using velmor::test::DungeonSpec;
using velmor::test::FloorChunk;
using velmor::test::WriteDungeon;

// A node with one flat rectangle at height y, covering 0 to 10 in both ground directions. The
// chunk has four vertices and two triangles, which the totals below count on.
DungeonNodeSpec FloorNode(float y) {
    DungeonNodeSpec node;
    node.batches.push_back({0, {FloorChunk(0, 0, 10, 10, y)}, {}});
    return node;
}

TEST_F(DungeonTest, WithoutAnOctreeTheMeshHasTexturesAndLightmapsButNoGeometry) {
    DungeonSpec spec;
    // The centre is the middle of the box and the radius half its diagonal: half extents 10, 5 and
    // 20 give the square root of 525, about 22.9.
    spec.box = {0, 0, 0, 20, 10, 40};
    spec.textures = {"wall.dds", ""};
    spec.lightmapCount = 1;
    MountDungeon("crypt.dun", spec,
                 {{"entity/texture/wall.dds", SolidDds(4, 0xFFFFFFFF)},
                  {"world/dungeon/crypt./crypt._L0.dds", SolidDds(4, 0xFF808080)}});
    ASSERT_TRUE(mesh_.Load("crypt.dun"));
    EXPECT_EQ(mesh_.textureCount, 2);
    ASSERT_EQ(mesh_.textures.size(), 2u);
    EXPECT_NE(mesh_.textures[0], nullptr);
    // The slot stays in place as null, so later textures would keep their index from the file.
    EXPECT_EQ(mesh_.textures[1], nullptr);
    ASSERT_EQ(mesh_.lightmaps.size(), 1u);
    EXPECT_TRUE(mesh_.lightmaps[0]->m_pTexture);
    EXPECT_EQ(mesh_.centre, (Vec3{10, 5, 20}));
    EXPECT_FLOAT_EQ(mesh_.radius, std::sqrt(100.0f + 25.0f + 400.0f));
    EXPECT_TRUE(mesh_.root.batches.empty());
    EXPECT_EQ(mesh_.loadedTriangles, 0);
    // Zero is the answer where no floor is found, so it cannot be told from a floor at height 0.
    EXPECT_EQ(mesh_.GetFloorHeight(5, 5), 0.0f);
}

TEST_F(DungeonTest, LightmapsAreReadAtFullSizeUnderTheBaseNameAndTheSizeSettingIsKept) {
    DungeonSpec spec;
    spec.lightmapCount = 2;
    // Only the second lightmap exists; the first stays without a texture.
    MountDungeon("hall.dun", spec, {{"world/dungeon/hall./hall._L1.dds", SolidDds(4, 0xFF808080)}});
    // At this setting an ordinary texture would be created at 128. The width of 4 below shows that
    // lightmaps ignore it, and the setting must still be 128 after the load.
    g_nSceneTextureSize = 128;
    ASSERT_TRUE(mesh_.Load("hall.dun"));
    EXPECT_EQ(g_nSceneTextureSize, 128);
    // Only the text after the dot is cut off. The dot itself stays and is part of the lightmap
    // folder and file names.
    EXPECT_STREQ(mesh_.baseName, "hall.");
    ASSERT_EQ(mesh_.lightmaps.size(), 2u);
    // The record exists even though its file is missing, so lightmap numbers stay valid and users
    // must check m_pTexture.
    EXPECT_FALSE(mesh_.lightmaps[0]->m_pTexture);
    ASSERT_TRUE(mesh_.lightmaps[1]->m_pTexture);
    EXPECT_STREQ(mesh_.lightmaps[1]->m_szPath, "data/world/dungeon\\hall.\\hall._L1.dds");
    plat::gfx::SurfaceDesc desc;
    ASSERT_TRUE(plat::gfx::Succeeded(mesh_.lightmaps[1]->m_pTexture->GetLevelDesc(0, desc)));
    EXPECT_EQ(desc.width, 4u);
}

TEST_F(DungeonTest, AChunkWithoutVerticesEndsAtItsCountAndTheNextChunkFollows) {
    DungeonSpec spec;
    DungeonChunkSpec empty;
    // The lightmap number comes before the vertex count in the file, so it is read even for an
    // empty chunk. It is not checked against the number of lightmaps, which is zero here.
    empty.lightmap = 3;
    spec.root = DungeonNodeSpec{};
    spec.root->batches.push_back({0, {empty, FloorChunk(0, 0, 10, 10, 5)}, {}});
    MountDungeon("d", spec);
    ASSERT_TRUE(mesh_.Load("d"));
    const SDungeonBatch& batch = mesh_.root.batches[0];
    // If the reader expected more data after a zero count, it would take the second chunk's bytes
    // for it, and the values below would be wrong.
    ASSERT_EQ(batch.chunks.size(), 2u);
    EXPECT_EQ(batch.chunks[0].vertexCount, 0);
    EXPECT_EQ(batch.chunks[0].lightmap, 3);
    EXPECT_EQ(batch.chunks[1].triangleCount, 2);
    EXPECT_EQ(mesh_.loadedTriangles, 2);
    EXPECT_EQ(mesh_.loadedVertices, 4);
}

TEST_F(DungeonTest, ACollisionBlockFromTheFileIsKeptAndAnEmptyOneIsBuiltFromTheChunks) {
    DungeonSpec spec;
    spec.root = FloorNode(5);
    spec.root->batches[0].chunks.push_back(FloorChunk(20, 0, 30, 10, 5));
    auto child = std::make_shared<DungeonNodeSpec>(FloorNode(7));
    // One triangle, while the node's floor has two, so a block rebuilt from the chunks would be
    // noticed.
    child->collision = CollisionSpec{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2}, {}};
    spec.root->children[3] = child;
    MountDungeon("d", spec);
    ASSERT_TRUE(mesh_.Load("d"));

    const SCollisionMesh& built = mesh_.root.collision;
    // Two floor chunks of four vertices each, joined without merging any positions.
    EXPECT_EQ(built.vertexCount, 8);
    EXPECT_EQ(built.triangleCount, 4);
    // The second chunk's indices are moved past the first chunk's positions.
    EXPECT_EQ(std::vector<uint32_t>(built.indices.begin() + 6, built.indices.end()),
              (std::vector<uint32_t>{4, 5, 6, 4, 6, 7}));
    ASSERT_NE(mesh_.root.children[3], nullptr);
    const SCollisionMesh& given = mesh_.root.children[3]->collision;
    EXPECT_EQ(given.vertexCount, 3);
    EXPECT_EQ(given.triangleCount, 1);
    // Three chunks of two triangles each; collision triangles are not part of this total.
    EXPECT_EQ(mesh_.loadedTriangles, 6);
}

TEST_F(DungeonTest, ACollisionMeshBuiltPast65535PositionsAddressesTheRightOnes) {
    // Two chunks of 40000 vertices: the second chunk's last triangle lies past 16-bit indices.
    DungeonChunkSpec big;
    big.vertices.resize(40000);
    for (size_t i = 0; i < big.vertices.size(); ++i) {
        big.vertices[i].position = {static_cast<float>(i), 0, 0};
    }
    // These fit 16 bits within the chunk. Once joined, the last index becomes 40000 + 39999 =
    // 79999, which 16 bits would cut to 14463.
    big.indices = {39997, 39998, 39999};
    DungeonChunkSpec second = big;
    // A position found nowhere else, so an index that wrapped would reach a different point and
    // fail the last check.
    second.vertices.back().position = {1, 2, 3};
    DungeonSpec spec;
    spec.root = DungeonNodeSpec{};
    spec.root->batches.push_back({0, {big, second}, {}});
    MountDungeon("big", spec);
    ASSERT_TRUE(mesh_.Load("big"));
    const SCollisionMesh& mesh = mesh_.root.collision;
    ASSERT_EQ(mesh.vertexCount, 80000);
    ASSERT_EQ(mesh.indices.size(), 6u);
    EXPECT_EQ(mesh.indices[5], 79999u);
    EXPECT_EQ(mesh.positions[mesh.indices[5]], (Vec3{1, 2, 3}));
}

TEST_F(DungeonTest, TrianglesAddressingMissingVerticesAreDroppedAndReported) {
    DungeonSpec spec;
    spec.root = FloorNode(5);
    // With four vertices the highest valid index is 3, so only the middle triangle is bad. It
    // stands between two good ones to show that the rest close up in order.
    spec.root->batches[0].chunks[0].indices = {0, 1, 2, 0, 2, 4, 0, 2, 3};
    MountDungeon("d", spec);
    // The report goes to stderr, so capturing has to start before the load.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(mesh_.Load("d"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("1 triangles address missing vertices"), std::string::npos) << log;
    const SDungeonChunk& chunk = mesh_.root.batches[0].chunks[0];
    EXPECT_EQ(chunk.triangleCount, 2);
    EXPECT_EQ(mesh_.root.collision.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
}

TEST_F(DungeonTest, AfterFreeASecondLoadShowsNothingOfTheFirst) {
    DungeonSpec first;
    first.textures = {"wall.dds"};
    first.lightmapCount = 1;
    first.root = FloorNode(50);
    // The child's floor lies over the same ground as the root's, so the answer of 60 shows that
    // the query also looks into children.
    first.root->children[0] = std::make_shared<DungeonNodeSpec>(FloorNode(60));
    DungeonSpec second;
    second.root = DungeonNodeSpec{};
    // Placed away from the first dungeon, so anything left of that one would still answer at (5,
    // 5).
    second.root->batches.push_back({0, {FloorChunk(100, 100, 110, 110, 20)}, {}});
    Mount({{"world/dungeon/one", WriteDungeon(first)},
           {"world/dungeon/two", WriteDungeon(second)},
           {"entity/texture/wall.dds", SolidDds(4, 0xFFFFFFFF)}});
    ASSERT_TRUE(mesh_.Load("one"));
    EXPECT_FLOAT_EQ(mesh_.GetFloorHeight(5, 5), 60.0f);
    mesh_.Free();
    ASSERT_TRUE(mesh_.Load("two"));
    EXPECT_EQ(mesh_.GetFloorHeight(5, 5), 0.0f);
    EXPECT_FLOAT_EQ(mesh_.GetFloorHeight(105, 105), 20.0f);
    EXPECT_EQ(mesh_.textureCount, 0);
    EXPECT_TRUE(mesh_.lightmaps.empty());
    EXPECT_EQ(mesh_.root.children[0], nullptr);
    EXPECT_EQ(mesh_.loadedTriangles, 2);
    EXPECT_STREQ(mesh_.name, "two");
}

TEST_F(DungeonTest, AMissingFileFails) {
    Mount({{"world/dungeon/other", WriteDungeon({})}});
    EXPECT_FALSE(mesh_.Load("missing"));
}

// Every cut of a valid file and each oversized count fails the load without a crash.
TEST_F(DungeonTest, CutFilesAndOversizedCountsFail) {
    // The spec holds a texture name, a batch, a collision block and a child, so the cuts fall
    // inside each kind of data. The child sits in the last slot, at the end of the file.
    DungeonSpec spec;
    spec.textures = {""};
    spec.root = DungeonNodeSpec{};
    const DungeonChunkSpec chunk = FloorChunk(0, 0, 1, 1, 0);
    spec.root->batches.push_back({0, {chunk}, {}});
    spec.root->collision = CollisionSpec{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2}, {}};
    spec.root->children[7] = std::make_shared<DungeonNodeSpec>();
    const std::vector<uint8_t> whole = WriteDungeon(spec);
    {
        // The whole file has to load first; otherwise the failures below would prove nothing.
        SDungeonMesh mesh;
        qzByteReader source(whole);
        ASSERT_TRUE(mesh.Read(source, "x"));
        EXPECT_EQ(mesh.loadedTriangles, 2);
    }
    // Runs from no bytes at all to just one byte short, so the reader must need the very last
    // byte. A new mesh each time keeps one partial load from affecting the next.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SDungeonMesh partial;
        qzByteReader source(std::span<const uint8_t>(whole.data(), cut));
        EXPECT_FALSE(partial.Read(source, "x")) << "cut at " << cut;
    }

    struct Case {
        const char* what;
        DungeonSpec spec;
    };
    std::vector<Case> cases;
    // Each case changes its own copy of the spec. Children are held by shared pointer and stay
    // common to all copies, so a change must not reach into them.
    auto add = [&](const char* what, auto change) {
        DungeonSpec s = spec;
        change(s);
        cases.push_back({what, s});
    };
    // Only the stated count changes and the data stays as it was, so the file promises far more
    // than it holds. The reader must compare the count with the bytes left before it relies on it.
    add("texture count", [](DungeonSpec& s) { s.textureCount = 0x7FFFFFFF; });
    add("lightmap count", [](DungeonSpec& s) { s.lightmapCount = 0x7FFFFFFF; });
    add("batch count", [](DungeonSpec& s) { s.root->batchCount = 0x10000000; });
    add("chunk count", [](DungeonSpec& s) { s.root->batches[0].chunkCount = 0x7FFFFFFF; });
    add("vertex count",
        [](DungeonSpec& s) { s.root->batches[0].chunks[0].vertexCount = 0x7FFFFFFF; });
    add("triangle count",
        [](DungeonSpec& s) { s.root->batches[0].chunks[0].triangleCount = 0x7FFFFFFF; });
    // Times three indices this is 3221225472, too large for a signed 32-bit product, so a size
    // check calculated that way could be passed by mistake.
    add("collision triangles",
        [](DungeonSpec& s) { s.root->collision->triangleCount = 0x40000000; });
    for (const Case& c : cases) {
        SDungeonMesh mesh;
        const std::vector<uint8_t> bytes = WriteDungeon(c.spec);
        qzByteReader source(bytes);
        EXPECT_FALSE(mesh.Read(source, "x")) << c.what;
    }
}

}  // namespace
}  // namespace scene_test
