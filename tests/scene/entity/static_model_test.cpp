/*
 * Checks how a static model is read from bytes, how its collision mesh is built and welded, and
 * how parts and a screen quad are drawn. Reading tests describe a file in a spec, let the writer
 * turn it into bytes and feed those to the fixture's model, often several times, so a later read
 * must replace what an earlier one left. Spec fields can also state counts that disagree with the
 * data. The weld tests run on bare meshes without a device, while the drawing tests compare the
 * logs of the recording device and effect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "scene/entity/section_reader.h"
#include "scene/entity/static_model.h"
#include "scene/entity/vertex_ani.h"
#include "scene/render/render_context.h"
#include "tests/scene/entity/entity_fixture.h"
#include "tests/support/recording_effect.h"

namespace scene_test {
namespace {

using plat::math::Vec3;
using velmor::test::CollisionSpec;
using velmor::test::ModelPartSpec;
using velmor::test::RecordingEffect;
using velmor::test::ScopedEffectCompiler;
using velmor::test::StaticModelSpec;
using velmor::test::VaniModelSpec;
using velmor::test::WriteStaticModel;
using velmor::test::WriteVaniModel;

class StaticModelTest : public EntityTest {
protected:
    // Frees the model's device buffers before the base class tears down.
    void TearDown() override {
        model_.Free();
        EntityTest::TearDown();
    }
    bool Read(const std::vector<uint8_t>& bytes) {
        qzByteReader source(bytes);
        return model_.Read(source);
    }
    SStaticModel model_;
};

TEST_F(StaticModelTest, SphereComesFromTheBoxWithAtLeastRadiusTwo) {
    StaticModelSpec spec;
    spec.parts.push_back(QuadPart());
    ASSERT_TRUE(Read(WriteStaticModel(spec)));
    EXPECT_EQ(model_.sphereCentre, (Vec3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(model_.sphereRadius, 2.0f);
    EXPECT_EQ(model_.totalVertices, 4);
    EXPECT_EQ(model_.totalTriangles, 2);

    // Half extents of 3, 4 and 0 give a radius of sqrt(9 + 16) = 5, above the minimum, so the
    // computed value stands.
    spec.box = {-3, -4, 0, 3, 4, 0};
    ASSERT_TRUE(Read(WriteStaticModel(spec)));
    EXPECT_EQ(model_.sphereRadius, 5.0f);
}

TEST_F(StaticModelTest, APartWithoutTrianglesHasNoIndexBuffer) {
    StaticModelSpec spec;
    spec.parts.push_back(QuadPart());
    spec.parts[0].indices.clear();
    // The read succeeds, so a valid part may come without an index buffer, and code using parts
    // has to allow for that.
    ASSERT_TRUE(Read(WriteStaticModel(spec)));
    EXPECT_TRUE(model_.parts[0].vertexBuffer);
    EXPECT_FALSE(model_.parts[0].indexBuffer);
    EXPECT_EQ(model_.parts[0].triangleCount, 0);
}

TEST_F(StaticModelTest, DamagedFilesAreRefused) {
    StaticModelSpec good;
    good.parts.push_back(QuadPart());
    const std::vector<uint8_t> whole = WriteStaticModel(good);

    for (ptrdiff_t cut : {39, 40}) {
        std::vector<uint8_t> bytes(whole.begin(), whole.begin() + cut);
        EXPECT_FALSE(Read(bytes)) << cut;
    }
    std::vector<uint8_t> inPart(whole.begin(), whole.begin() + 60);
    EXPECT_FALSE(Read(inPart)) << "vertices cut short";

    StaticModelSpec longName = good;
    longName.parts[0].texture = std::string(300, 'a');
    EXPECT_FALSE(Read(WriteStaticModel(longName)));
    longName.parts[0].texture = "a.tga";
    // The name now has five characters but its stored length says 256, so the refusal has to come
    // from the stored length.
    longName.parts[0].nameLength = 256;
    EXPECT_FALSE(Read(WriteStaticModel(longName)));

    // Each entry copies the good spec and overstates one count while the data stays small. The
    // lambdas are called on the spot to build the table.
    const struct {
        const char* what;
        StaticModelSpec spec;
    } counts[] = {
        {"parts",
         [&] {
             auto s = good;
             s.partCount = 1000000;
             return s;
         }()},
        {"vertices",
         [&] {
             auto s = good;
             // This is the largest signed 32-bit value. Multiplied by a vertex size it no longer
             // fits in 32 bits, so a size check has to be done in a wider type or by division.
             s.parts[0].vertexCount = 0x7FFFFFFF;
             return s;
         }()},
        {"triangles",
         [&] {
             auto s = good;
             s.parts[0].triangleCount = 100000;
             return s;
         }()},
        {"collision triangles",
         [&] {
             auto s = good;
             // The third member replaces the real triangle count: 50000 is stated, but indices for
             // one triangle follow.
             s.collision = CollisionSpec{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, 50000};
             return s;
         }()},
    };
    for (const auto& c : counts) {
        EXPECT_FALSE(Read(WriteStaticModel(c.spec))) << c.what;
        // A refused read leaves an empty model, even when the parts were sound and the fault lies
        // in the collision data behind them.
        EXPECT_EQ(model_.partCount, 0) << c.what;
        EXPECT_TRUE(model_.parts.empty()) << c.what;
    }

    // Makes just the next creation of this type fail, so the bytes are good and the refusal comes
    // from the device.
    device_->FailNextCreates(plat::gfx::ResourceType::VertexBuffer, 1);
    EXPECT_FALSE(Read(whole)) << "vertex buffer";
    device_->FailNextCreates(plat::gfx::ResourceType::IndexBuffer, 1);
    EXPECT_FALSE(Read(whole)) << "index buffer";
    // Both planned failures are used up. The same bytes now load, which shows that a failed read
    // does not spoil the model for the next one.
    EXPECT_TRUE(Read(whole));
}

TEST_F(StaticModelTest, TrianglesAddressingMissingVerticesAreDropped) {
    StaticModelSpec spec;
    spec.parts.push_back(QuadPart());
    // The quad has vertices 0 to 3, so the triangle 0, 2, 4 is dropped as a whole and the one
    // behind it moves up. Three triangles become two.
    spec.parts[0].indices = {0, 1, 2, 0, 2, 4, 3, 2, 1};
    // The same rule for collision data: with three positions, index 3 is one past the end and its
    // triangle goes.
    spec.collision = CollisionSpec{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 1, 3}, {}};
    ASSERT_TRUE(Read(WriteStaticModel(spec)));
    EXPECT_EQ(model_.parts[0].triangleCount, 2);
    EXPECT_EQ(model_.parts[0].indices, (std::vector<uint16_t>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(model_.collision.triangleCount, 1);
    EXPECT_EQ(model_.collision.indices, (std::vector<uint32_t>{0, 1, 2}));
}

TEST_F(StaticModelTest, AMissingTailCountsAsNoSecondBoxAndNoCollision) {
    StaticModelSpec noFlag;
    noFlag.parts.push_back(QuadPart());
    noFlag.secondBox = std::array<float, 6>{1, 2, 3, 4, 5, 6};
    // The data ends right after the second box, which must still be kept although nothing follows
    // it.
    noFlag.writeFlag = false;
    ASSERT_TRUE(Read(WriteStaticModel(noFlag)));
    EXPECT_EQ(model_.secondBox[5], 6);
    EXPECT_EQ(model_.collision.vertexCount, 0);

    StaticModelSpec noBox = noFlag;
    noBox.secondBox.reset();
    ASSERT_TRUE(Read(WriteStaticModel(noBox)));
    // The model held 6 here from the read before, so 0 also shows that reading clears an old
    // second box.
    EXPECT_EQ(model_.secondBox[5], 0);
    EXPECT_EQ(model_.collision.vertexCount, 0);
}

TEST_F(StaticModelTest, CollisionFromPartsIndexesLaterPartsFromTheirOffset) {
    StaticModelSpec spec;
    spec.parts.push_back(QuadPart());
    ModelPartSpec second;
    second.vertices = Vertices({{5, 0, 0}, {5, 1, 0}, {6, 1, 0}});
    second.indices = {0, 1, 2};
    spec.parts.push_back(second);
    ASSERT_TRUE(Read(WriteStaticModel(spec)));
    ASSERT_TRUE(model_.BuildCollisionFromParts());
    EXPECT_EQ(model_.collision.vertexCount, 7);
    EXPECT_EQ(model_.collision.triangleCount, 3);
    // The first part has four vertices, so the second part's 0, 1, 2 become 4, 5, 6.
    EXPECT_EQ(model_.collision.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6}));
    EXPECT_EQ(model_.collision.positions[4], (Vec3{5, 0, 0}));
}

TEST_F(StaticModelTest, TooManyVerticesForSixteenBitIndicesKeepNoMesh) {
    StaticModelSpec spec;
    spec.parts.push_back(QuadPart());
    ASSERT_TRUE(Read(WriteStaticModel(spec)));
    // Set by hand to one more than 16-bit indices can address (0 to 65535); the model still has
    // its four real vertices.
    model_.totalVertices = 65536;
    // Having too many vertices is not a failure: the call returns true and leaves the mesh empty,
    // so callers must look at vertexCount.
    EXPECT_TRUE(model_.BuildCollisionFromParts());
    EXPECT_EQ(model_.collision.vertexCount, 0);
    EXPECT_TRUE(model_.collision.positions.empty());
}

TEST_F(StaticModelTest, BoxModesMakeTheTwelveTrianglesOfTheChosenBox) {
    StaticModelSpec spec;
    spec.parts.push_back(QuadPart());
    spec.box = {0, 0, 0, 2, 2, 2};
    spec.secondBox = std::array<float, 6>{-1, -1, -1, 1, 1, 1};
    // Six indices make one face, as two triangles sharing a diagonal: 0, 1, 2 and 0, 2, 3 share
    // the edge from 0 to 2. Corner 0 is the minimum of the box and corner 4 the maximum. Six faces
    // give 12 triangles and 36 indices.
    const std::vector<uint32_t> table = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 5, 1, 0, 5, 0, 6,
                                         3, 2, 4, 3, 4, 7, 1, 5, 4, 1, 4, 2, 0, 3, 7, 0, 7, 6};
    for (int mode : {2, 3}) {
        // Read afresh for each mode, because a mode leaves an existing mesh alone and mode 3 would
        // otherwise keep the box made by mode 2.
        ASSERT_TRUE(Read(WriteStaticModel(spec)));
        model_.ApplyCollisionMode(mode);
        EXPECT_EQ(model_.collision.vertexCount, 8);
        EXPECT_EQ(model_.collision.triangleCount, 12);
        EXPECT_EQ(model_.collision.indices, table);
        // Mode 2 takes the main box, with its maximum at 2, and mode 3 the second box, with its
        // maximum at 1.
        const float expectMax = mode == 2 ? 2.0f : 1.0f;
        EXPECT_EQ(model_.collision.positions[4], (Vec3{expectMax, expectMax, expectMax}));
        EXPECT_EQ(model_.collision.positions[0].x, mode == 2 ? 0.0f : -1.0f);
    }
    // A mesh from the file stays.
    spec.collision = CollisionSpec{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, {}};
    ASSERT_TRUE(Read(WriteStaticModel(spec)));
    model_.ApplyCollisionMode(3);
    EXPECT_EQ(model_.collision.vertexCount, 3);
}

TEST(WeldTest, SharedEdgePositionsMergeAndTrianglesKeepTheirCorners) {
    SCollisionMesh mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1.005f, 0, 0}, {1, 1, 0}, {0, 1.01f, 0}};
    mesh.indices = {0, 1, 2, 3, 4, 5};
    mesh.vertexCount = 6;
    mesh.triangleCount = 2;
    mesh.indexCount = 6;
    // Welding rewrites the mesh in place, so the comparison needs a copy.
    const SCollisionMesh before = mesh;
    WeldCollisionMesh(mesh);
    // Position 3 merges with 1 (0.005 apart) and position 5 with 2 (0.01 apart), leaving four of
    // six.
    EXPECT_EQ(mesh.vertexCount, 4);
    EXPECT_EQ(mesh.positions.size(), 4u);
    ASSERT_EQ(mesh.indices.size(), 6u);
    // Compares through the indices, since welding may renumber positions but must keep each
    // triangle corner within the tolerance of where it was.
    for (size_t i = 0; i < 6; ++i) {
        const Vec3 was = before.positions[before.indices[i]];
        const Vec3 now = mesh.positions[mesh.indices[i]];
        EXPECT_NEAR(now.x, was.x, 0.01f);
        EXPECT_NEAR(now.y, was.y, 0.01f);
        EXPECT_NEAR(now.z, was.z, 0.01f);
    }
    EXPECT_EQ(mesh.indices[1], mesh.indices[3]);
    EXPECT_EQ(mesh.indices[2], mesh.indices[5]);
}

TEST(WeldTest, ExactlyOneHundredthApartWeldsAndMoreDoesNot) {
    const struct {
        float offset;
        int kept;
    } cases[] = {{0.01f, 1}, {0.011f, 2}, {0.0f, 1}};
    for (const auto& c : cases) {
        // Shifts the second point along one axis at a time, so that a tolerance missing on a
        // single axis would show.
        for (int axis = 0; axis < 3; ++axis) {
            SCollisionMesh mesh;
            Vec3 b{0.5f, 0.5f, 0.5f};
            float* f = axis == 0 ? &b.x : axis == 1 ? &b.y : &b.z;
            *f += c.offset;
            mesh.positions = {{0.5f, 0.5f, 0.5f}, b};
            // No indices are set: loose points must weld as well.
            mesh.vertexCount = 2;
            WeldCollisionMesh(mesh);
            EXPECT_EQ(mesh.vertexCount, c.kept) << c.offset << " axis " << axis;
        }
    }
}

TEST(WeldTest, NoTwoKeptPositionsLieWithinTheTolerance) {
    // A chain of points 0.006 apart: neighbours weld into a kept point, yet kept points stay
    // more than 0.01 apart.
    SCollisionMesh mesh;
    for (int i = 0; i < 40; ++i) {
        mesh.positions.push_back({0.006f * static_cast<float>(i), 0, 0});
    }
    mesh.vertexCount = 40;
    WeldCollisionMesh(mesh);
    // Does not fix which points survive. Keeping 0, 0.012, 0.024 and so on would pass, as those
    // gaps exceed 0.01.
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        for (size_t j = i + 1; j < mesh.positions.size(); ++j) {
            EXPECT_GT(std::fabs(mesh.positions[i].x - mesh.positions[j].x), 0.01f);
        }
    }
}

TEST_F(StaticModelTest, FittingTheScreenQuadMovesTheRightAndBottomEdges) {
    SMeshPart quad;
    ASSERT_TRUE(MakeScreenQuad(quad, 0, 0, 10, 10));
    FitScreenQuad(quad);
    EXPECT_EQ(quad.screenWidth, 1024);
    EXPECT_EQ(quad.screenHeight, 768);
    SetScreenQuadColour(quad, 0x80112233);
    device_->BeginScene();
    device_->ClearEvents();
    DrawScreenQuad(quad);
    const auto draws = LinesStarting("draw");
    ASSERT_EQ(draws.size(), 1u);
    // Vertices print as position, colour, texture coordinates. The right and bottom edges land
    // half a pixel inside the 1024 x 768 screen, at 1023.5 and 767.5, while left and top stay at
    // 0.
    EXPECT_EQ(draws[0],
              "draw TriangleStrip 2 XyzRhw|Diffuse|Tex1 from vb#3@0 [(0,767.5,0,1) 80112233 (0,1); "
              "(0,0,0,1) 80112233 (0,0); (1023.5,767.5,0,1) 80112233 (1,1); (1023.5,0,0,1) "
              "80112233 (1,0)]");
}

TEST_F(StaticModelTest, ShaderDrawsCommitTheFrameBeforeTheTextureWhileVaniPartsBeginFirst) {
    // Has to exist before LoadEffect, so that the effect loaded is the recording one that Last
    // returns.
    ScopedEffectCompiler compiler;
    SObjectShaderMgr& shader = SRenderContext::Get()->objectShader;
    ASSERT_TRUE(shader.LoadEffect("fx"));
    RecordingEffect* fx = compiler.Last();
    STexture texture;
    texture.m_pTexture =
        device_->CreateTexture(4, 4, 1, 0, plat::gfx::Format::A8R8G8B8, plat::gfx::Pool::Managed);
    StaticModelSpec spec;
    spec.parts.push_back(QuadPart());
    ASSERT_TRUE(Read(WriteStaticModel(spec)));
    model_.parts[0].texture = &texture;

    // Positions of the first call of each kind of interest.
    auto order = [&] {
        std::vector<std::string> kinds;
        for (const std::string& call : fx->calls) {
            // The texture is tested first because its call also begins with "set " and would
            // otherwise count as frame.
            std::string kind = call == "set g_MeshTexture"  ? "texture"
                               : call.rfind("set ", 0) == 0 ? "frame"
                               : call == "begin"            ? "begin"
                               : call == "endpass"          ? "endpass"
                               : call == "end"              ? "end"
                                                            : "";
            // Merges only neighbouring calls of one kind. A kind that comes back later is listed
            // again and breaks the comparison.
            if (!kind.empty() && (kinds.empty() || kinds.back() != kind)) {
                kinds.push_back(kind);
            }
        }
        return kinds;
    };
    device_->BeginScene();
    fx->calls.clear();
    // The device log is not cleared here, so its length marks where this draw begins.
    const size_t from = device_->Lines().size();
    model_.parts[0].DrawShader();
    EXPECT_EQ(order(), (std::vector<std::string>{"frame", "texture", "begin", "endpass", "end"}));
    EXPECT_EQ(LinesStarting("draw", from).size(), 1u);

    VaniModelSpec vani;
    vani.parts.push_back(QuadPart());
    const std::vector<uint8_t> bytes = WriteVaniModel(vani);
    qzByteReader source(bytes);
    SVertexAniModel animated;
    ASSERT_TRUE(animated.Read(source));
    animated.parts[0].texture = &texture;
    fx->calls.clear();
    animated.parts[0].DrawShader(0);
    // The reverse of the static part: values are set after begin, the texture ahead of the frame
    // values.
    EXPECT_EQ(order(), (std::vector<std::string>{"begin", "texture", "frame", "endpass", "end"}));
    // This model is local, so the fixture's TearDown does not free it.
    animated.Free();
    shader.ReleaseEffect();
}

}  // namespace
}  // namespace scene_test
