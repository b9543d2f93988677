// Reading 3DC files: headers and versions, vertex records, and damaged files.
#include <gtest/gtest.h>

#include "corelibs/qzcommon/byte_reader.h"
#include "model/mesh_file.h"
#include "tools/writers/model_file_writer.h"

namespace {

using velmor::test::kIdentity16;
using velmor::test::MeshFileSpec;
using velmor::test::MeshVertexSpec;
using velmor::test::Translation16;
using velmor::test::WriteMeshFile;

// Writes 3DC files in memory from a MeshFileSpec and reads them back through qzByteReader and
// Read3DC, so each expected value is known from the spec. This helper fixes the position's y and
// z, the normal and the texture coordinates, and leaves to the caller what the tests vary. Sound
// files must be consumed to the last byte, damaged ones must fail both the call and the reader,
// and triangles with bad indices are dropped without failing the read.
MeshVertexSpec Vertex(float x, std::array<float, 3> weights, std::array<uint8_t, 4> bones) {
    MeshVertexSpec v;
    v.position = {x, 2, 3};
    v.weights = weights;
    v.bones = bones;
    v.normal = {0, 0, 1};
    v.u = 0.25f;
    v.v = 0.75f;
    return v;
}

TEST(MeshFileTest, HeadersGiveTheVersionAndRecordsBecomeTheMemoryVertex) {
    struct Case {
        // The first number is either a version or the length of a name that follows it. 20
        // announces twenty bytes of name and 0 none, and both are read as version 333.
        int32_t header;
        std::string name;
        int32_t version;
        std::array<float, 3> weights;  // in memory
    };
    // The record sizes follow from the weights stored: position 12, bones 4, normal 12 and texture
    // coordinates 8 make 36 bytes, one weight makes 40 and three make 48. With one weight the
    // second is worked out as 1 - 0.7 = 0.3, and the spec's 0.2 and 0.05 do not come back.
    const Case cases[] = {
        {20, "a name of twenty byt", 333, {0.7f, 0.3f, 0}},  // 40-byte records, weight1 = 1 - w0
        {333, "", 333, {0.7f, 0.3f, 0}},
        {444, "", 444, {0.7f, 0.2f, 0.05f}},  // 48-byte records as they stand
        {555, "", 555, {0, 0, 0}},            // 36-byte records without weights
        {0, "", 333, {0.7f, 0.3f, 0}},
    };
    for (const Case& c : cases) {
        MeshFileSpec spec;
        spec.header = c.header;
        spec.name = c.name;
        spec.boneOffsets = {Translation16(1, 0, 0), kIdentity16};
        spec.vertices = {Vertex(1, {0.7f, 0.2f, 0.05f}, {1, 0, 2, 3}),
                         Vertex(2, {0.7f, 0.2f, 0.05f}, {0, 1, 0, 0}),
                         Vertex(3, {0.7f, 0.2f, 0.05f}, {1, 1, 1, 1})};
        spec.triangles = {{0, 1, 2}};
        const std::vector<uint8_t> bytes = WriteMeshFile(spec);
        qzByteReader reader(bytes);
        S3DCContents contents;
        ASSERT_TRUE(Read3DC(reader, contents)) << c.header << ": " << reader.Failure().what;
        // A wrong record size for a version would leave bytes over here or run out of them
        // earlier.
        EXPECT_EQ(reader.Remaining(), 0u) << c.header;
        EXPECT_EQ(contents.version, c.version) << c.header;
        ASSERT_EQ(contents.boneOffsets.size(), 2u);
        // The translation sits in the fourth row of the matrix, so x is at [3][0].
        EXPECT_EQ(contents.boneOffsets[0].m[3][0], 1.0f);
        ASSERT_EQ(contents.vertices.size(), 3u);
        const SMeshVertex& v = contents.vertices[0];
        EXPECT_EQ(v.position[0], 1.0f);
        EXPECT_EQ(v.position[2], 3.0f);
        for (int i = 0; i < 3; ++i) {
            // Compared with a tolerance because 1 - 0.7f need not be the same float as 0.3f.
            EXPECT_FLOAT_EQ(v.weights[i], c.weights[static_cast<size_t>(i)])
                << c.header << " " << i;
        }
        EXPECT_EQ((std::array<uint8_t, 4>{v.bones[0], v.bones[1], v.bones[2], v.bones[3]}),
                  (std::array<uint8_t, 4>{1, 0, 2, 3}));
        EXPECT_EQ(v.normal[2], 1.0f);
        EXPECT_EQ(v.u, 0.25f);
        EXPECT_EQ(v.v, 0.75f);
        EXPECT_EQ(contents.indices, (std::vector<uint16_t>{0, 1, 2}));
    }
}

TEST(MeshFileTest, DamagedFilesFailTheRead) {
    MeshFileSpec good;
    good.boneOffsets = {kIdentity16};
    good.vertices = {Vertex(1, {1, 0, 0}, {}), Vertex(2, {1, 0, 0}, {}), Vertex(3, {1, 0, 0}, {})};
    good.triangles = {{0, 1, 2}};
    const size_t whole = WriteMeshFile(good).size();

    struct Case {
        const char* what;
        MeshFileSpec spec;
        size_t cut = 0;  // bytes cut off the end
    };
    std::vector<Case> cases;
    // Each case starts from a copy of the valid file and spoils one thing. The count fields change
    // only the number written, while the records behind it stay as they are.
    cases.push_back({"negative bone count", good});
    cases.back().spec.boneCount = -1;
    cases.push_back({"bone count beyond the bytes", good});
    cases.back().spec.boneCount = 1000;
    cases.push_back({"negative vertex count", good});
    cases.back().spec.vertexCount = -3;
    cases.push_back({"vertex count beyond the bytes", good});
    // Multiplied by a record of 36 bytes or more this passes 32 bits, so a size worked out in 32
    // bits could wrap and look small enough.
    cases.back().spec.vertexCount = 0x7FFFFFFF;
    cases.push_back({"triangle count beyond the bytes", good});
    cases.back().spec.triangleCount = 2;
    cases.push_back({"negative name length", good});
    cases.back().spec.header = -5;
    cases.push_back({"name longer than a path", good});
    cases.back().spec.header = 300;
    cases.push_back({"cut in the indices", good, 1});
    // Cutting whole - 96 bytes keeps the first 96, which end among the vertex records.
    cases.push_back({"cut in a vertex", good, whole - 96});
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = WriteMeshFile(c.spec);
        bytes.resize(bytes.size() - c.cut);
        qzByteReader reader(bytes);
        S3DCContents contents;
        EXPECT_FALSE(Read3DC(reader, contents)) << c.what;
        EXPECT_TRUE(reader.Failed()) << c.what;
    }
}

TEST(MeshFileTest, TrianglesNamingMissingVerticesAreDropped) {
    MeshFileSpec spec;
    spec.vertices = {Vertex(1, {1, 0, 0}, {}), Vertex(2, {1, 0, 0}, {}), Vertex(3, {1, 0, 0}, {})};
    // Three vertices allow the indices 0 to 2. The index 3 is the first one past the end and 65535
    // the largest that can be stored; either one drops its whole triangle. The two that remain
    // keep their order and their winding.
    spec.triangles = {{0, 1, 2}, {0, 3, 1}, {2, 1, 0}, {65535, 0, 1}};
    const std::vector<uint8_t> bytes = WriteMeshFile(spec);
    qzByteReader reader(bytes);
    S3DCContents contents;
    ASSERT_TRUE(Read3DC(reader, contents));
    EXPECT_EQ(contents.indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 0}));
    EXPECT_EQ(contents.droppedTriangles, 2);
}

}  // namespace
