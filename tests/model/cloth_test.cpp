// CCloth: reading the cloth mesh, the grids, springs and stretch limits, the steps against the
// body spheres, the snap back to rest and the two draws.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "app/render/frame_time.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "model/animation.h"
#include "model/cloth.h"
#include "model/emblem.h"
#include "tests/model/model_fixture.h"
#include "tools/writers/cloak_file_writer.h"

namespace model_test {
namespace {

using plat::math::Vec3;

// Tests a cloth from its mesh bytes to its draw calls. ReadMesh or LoadMesh fills the mesh,
// BuildGrid derives the node grids, springs, masses and stretch limits from it, and Simulate runs
// steps that compute forces, integrate and collide the nodes with body spheres and the floor; the
// tests call these stages together or one at a time. A(row, column) holds the position that is
// drawn, B(row, column) the node state being simulated. The last row and column must be set before
// reading. Wind, frame time and the CRenderDevice values are shared globals, so the fixture sets
// them afresh for each test.
float Distance(Vec3 a, Vec3 b) {
    const Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Fills a cloth's grid values and reads a rows x columns grid mesh from bytes.
bool ReadGrid(CCloth& cloth, int32_t rows, int32_t columns, int32_t mode = 0,
              float spacing = 0.1f) {
    cloth.Reset();
    cloth.m_nMode = mode;
    cloth.m_nLastRow = rows - 1;
    cloth.m_nLastColumn = columns - 1;
    const std::vector<uint8_t> bytes = WriteClothMesh(ClothGridSpec(rows, columns, spacing));
    qzByteReader reader(bytes);
    return cloth.ReadMesh(reader);
}

bool BuildGrid(CCloth& cloth, int32_t rows, int32_t columns, int32_t mode = 0) {
    return ReadGrid(cloth, rows, columns, mode) && cloth.BuildGrid() == 1;
}

// SetUp starts from still air, no elapsed time, an identity pin matrix and a floor far below the
// cloth, so a test meets only the influences it sets itself.
class ClothTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        SetClothWind(nullptr);
        g_fFrameElapsedTime = 0;
        CRenderDevice& rd = CRenderDevice::Get();
        rd.m_matClothPin = plat::math::MatrixIdentity();
        rd.m_fClothFloorHeight = -1000.0f;
        rd.m_vClothPushDirection = {0, 0, -1};
    }
    void TearDown() override {
        // A test may have handed over the address of a local CWind, so the wind is taken away
        // before the next test can use it.
        SetClothWind(nullptr);
        g_fFrameElapsedTime = 0;
        ReleaseEmblemIndexBuffer();
        ModelTest::TearDown();
    }
};

TEST_F(ClothTest, ATwoByTwoGridGetsExactlyFiveSpringsAtTheirCurrentLengths) {
    CCloth cloth;
    ASSERT_TRUE(BuildGrid(cloth, 2, 2));
    using Pair = std::tuple<int, int, int, int>;
    std::vector<Pair> made;
    for (const CLOTH_SPRING& s : cloth.m_Springs) {
        made.emplace_back(s.row1, s.column1, s.row2, s.column2);
        EXPECT_FLOAT_EQ(s.restLength, Distance(cloth.A(s.row1, s.column1).position,
                                               cloth.A(s.row2, s.column2).position));
        EXPECT_FLOAT_EQ(s.stiffness, 100.0f);
        EXPECT_FLOAT_EQ(s.damping, 2.0f);
    }
    // Each node makes its springs in the order right, down, down-right. The second diagonal, from
    // (0, 1) to (1, 0), is missing because down-left springs start only at column 2, and the
    // backward springs need a row or column above 1.
    const std::vector<Pair> expected = {
        {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 1, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
    EXPECT_EQ(made, expected);
    EXPECT_EQ(cloth.m_nSpringCount, 5);
}

TEST_F(ClothTest, TheSpringCountMatchesTheSpringsMadeAndEveryPairIsANeighbour) {
    for (auto [rows, columns] : {std::pair{4, 3}, std::pair{3, 4}, std::pair{12, 10}}) {
        CCloth cloth;
        ASSERT_TRUE(BuildGrid(cloth, rows, columns, 1));
        EXPECT_EQ(cloth.m_nSpringCount, static_cast<int32_t>(cloth.m_Springs.size()));
        for (const CLOTH_SPRING& s : cloth.m_Springs) {
            EXPECT_LE(std::abs(s.row1 - s.row2), 1);
            EXPECT_LE(std::abs(s.column1 - s.column2), 1);
            EXPECT_FLOAT_EQ(s.stiffness, 500.0f);
            EXPECT_FLOAT_EQ(s.damping, 1.0f);
        }
    }
    // The rules counted by hand for 4 x 3: 13 pairs from the horizontal, vertical and diagonal
    // steps forward plus the backward steps from j > 1 and i > 1.
    CCloth cloth;
    ASSERT_TRUE(BuildGrid(cloth, 4, 3));
    int forward = 0;
    int backward = 0;
    // A node's number is row x 3 + column, so a spring to a higher number is forward. Forward and
    // backward springs overlap: (0, 1) and (0, 2) are joined once from either end, which makes
    // that pair twice as stiff.
    for (const CLOTH_SPRING& s : cloth.m_Springs) {
        (s.row2 * 3 + s.column2 > s.row1 * 3 + s.column1 ? forward : backward) += 1;
    }
    // Forward: 4 x 2 to the right, 3 x 3 down, 3 x 2 down-right, 3 x 1 down-left (j = 2).
    EXPECT_EQ(forward, 8 + 9 + 6 + 3);
    // Backward: left from j = 2 (4), up from i = 2, 3 (6), up-left from i > 1 and j > 1 (2),
    // up-right from i > 1 and j < 2 (4).
    EXPECT_EQ(backward, 4 + 6 + 2 + 4);
}

TEST_F(ClothTest, MassesFollowTheModeAndTheCornerAndEdgeWeights) {
    struct Case {
        int mode;
        float share;
    };
    // 4 rows x 3 columns: lastRow 3, lastColumn 2.
    for (const Case c : {Case{0, 1.0f / 40}, Case{1, 0.5f / (3 * 2 * 2)}}) {
        CCloth cloth;
        ASSERT_TRUE(BuildGrid(cloth, 4, 3, c.mode));
        // The weights lighten only the first and last row: 3 in the middle, 1 or 2 at the corners,
        // and 6 for every node between, even at the side edges. In mode 0 node (0, 0) weighs 1/40
        // x 1 / 3 = 0.0083 and node (1, 1) 1/40 x 6 / 3 = 0.05.
        const float weights[4][3] = {{1, 3, 2}, {6, 6, 6}, {6, 6, 6}, {2, 3, 1}};
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 3; ++j) {
                EXPECT_FLOAT_EQ(cloth.A(i, j).mass, c.share * weights[i][j] / 3)
                    << "mode " << c.mode << " node " << i << "," << j;
                EXPECT_FLOAT_EQ(cloth.A(i, j).inverseMass, 1.0f / cloth.A(i, j).mass);
            }
        }
    }
}

TEST_F(ClothTest, StretchMaximaAreTheRestOffsetTimesOneAndAHalfOrTen) {
    for (auto [mode, factor] : {std::pair{0, 1.5}, std::pair{1, 10.0}}) {
        CCloth cloth;
        ASSERT_TRUE(BuildGrid(cloth, 3, 2, mode));
        // The first row has no node above it, so its maximum is 0. A lower node has a rest offset
        // of 0.1 up to the node above, giving 0.15 in mode 0 and 1.0 in mode 1.
        EXPECT_EQ(cloth.m_StretchLimits[0].maximum, 0.0);
        EXPECT_EQ(cloth.m_StretchLimits[1].maximum, 0.0);
        for (size_t k = 2; k < cloth.m_StretchLimits.size(); ++k) {
            EXPECT_NEAR(cloth.m_StretchLimits[k].maximum, 0.1 * factor, 1e-6);
            EXPECT_NEAR(cloth.m_StretchLimits[k].restOffset.y, 0.1f, 1e-6f);
        }
    }
}

TEST_F(ClothTest, BuildGridRefusesAnUnloadedMeshASingleRowAndAnUnknownMode) {
    CCloth unloaded;
    // A last row of 1 passes as a grid, which leaves the missing mesh as the reason for the
    // refusal.
    unloaded.m_nLastRow = 1;
    EXPECT_EQ(unloaded.BuildGrid(), 0);
    CCloth oneRow;
    // ReadMesh accepts a single row and an unknown mode; it is BuildGrid that turns them down, so
    // a successful read does not yet mean a usable cloth.
    ASSERT_TRUE(ReadGrid(oneRow, 1, 3));
    EXPECT_EQ(oneRow.BuildGrid(), 0);
    CCloth mode2;
    ASSERT_TRUE(ReadGrid(mode2, 2, 2, 2));
    EXPECT_EQ(mode2.BuildGrid(), 0);
    // An unbuilt cloth is neither pinned, simulated nor drawn.
    mode2.PinNode(0);
    mode2.Simulate(0);
    mode2.Draw();
    EXPECT_TRUE(mode2.m_NodesB.empty());
    EXPECT_EQ(mode2.GetEmblemPoint(8), (Vec3{}));
}

TEST_F(ClothTest, ReadMeshReadsEveryVertexLayout) {
    // The header selects the layout. Values up to 332 are reported as version 333, while 444 and
    // 555 keep their own number.
    for (int32_t header : {5, 444, 555}) {
        MeshFileSpec spec = ClothGridSpec(2, 3);
        spec.header = header;
        spec.name = "cape";
        spec.vertices[4].position = {7, 8, 9};
        spec.vertices[4].u = 0.25f;
        CCloth cloth;
        cloth.m_nLastRow = 1;
        cloth.m_nLastColumn = 2;
        const std::vector<uint8_t> bytes = WriteClothMesh(spec);
        qzByteReader reader(bytes);
        ASSERT_TRUE(cloth.ReadMesh(reader)) << header << ": " << reader.Failure().what;
        EXPECT_EQ(reader.Remaining(), 0u);
        EXPECT_EQ(cloth.m_nVersion, header <= 332 ? 333 : header);
        EXPECT_EQ(cloth.m_nVertexCount, 6);
        EXPECT_EQ(cloth.m_nTriangleCount, 4);
        EXPECT_EQ(cloth.m_nIndexCount, 12);
        EXPECT_FLOAT_EQ(cloth.m_MeshVertices[4].position[2], 9.0f);
        EXPECT_FLOAT_EQ(cloth.m_MeshVertices[4].u, 0.25f);
    }
}

TEST_F(ClothTest, LoadMeshFailsForMeshesThatDoNotFitTheGridAndReportsOnce) {
    CreateDevice();
    struct Case {
        const char* name;
        int32_t lastRow, lastColumn;
        std::vector<uint8_t> bytes;
    };
    MeshFileSpec badIndex = ClothGridSpec(2, 2);
    badIndex.triangles[0][1] = 4;
    MeshFileSpec longName = ClothGridSpec(2, 2);
    // 300 lies in the same header range as the 5 that ReadMesh accepts above, yet this mesh has to
    // be refused.
    longName.header = 300;
    longName.name = "x";
    std::vector<uint8_t> shortRead = WriteClothMesh(ClothGridSpec(2, 2));
    shortRead.pop_back();
    // grid.cm has 4 vertices where last row 2 and last column 1 call for 6. wide.cm and many.cm do
    // match their grids, with 101 and 10,100 nodes, so it is their size that is refused.
    std::vector<Case> cases = {
        {"grid.cm", 2, 1, WriteClothMesh(ClothGridSpec(2, 2))},
        {"wide.cm", 0, 100, WriteClothMesh(ClothGridSpec(1, 101))},
        {"many.cm", 100, 99, WriteClothMesh(ClothGridSpec(101, 100, 0.01f))},
        {"index.cm", 1, 1, WriteClothMesh(badIndex)},
        {"name.cm", 1, 1, WriteClothMesh(longName)},
        {"short.cm", 1, 1, shortRead},
    };
    for (const Case& c : cases) {
        AddFile(std::string("cloak/") + c.name, c.bytes);
    }
    AddFile("cloak/good.cm", WriteClothMesh(ClothGridSpec(2, 2)));
    Mount();
    for (const Case& c : cases) {
        CCloth cloth;
        cloth.m_nLastRow = c.lastRow;
        cloth.m_nLastColumn = c.lastColumn;
        logLines_.clear();
        EXPECT_EQ(cloth.LoadMesh((std::string("data/cloak/") + c.name).c_str()), 0) << c.name;
        EXPECT_EQ(cloth.m_bLoaded, 0) << c.name;
        EXPECT_EQ(cloth.BuildGrid(), 0) << c.name;
        EXPECT_EQ(LogLinesWith(c.name), 1u) << c.name;
    }
    CCloth good;
    good.m_nLastRow = 1;
    good.m_nLastColumn = 1;
    EXPECT_EQ(good.LoadMesh("data/cloak/good.cm"), 1);
    EXPECT_EQ(good.m_bLoaded, 1);
    EXPECT_TRUE(good.m_pIndexBuffer);
    EXPECT_EQ(good.BuildGrid(), 1);
    CCloth missing;
    missing.m_nLastRow = 1;
    missing.m_nLastColumn = 1;
    EXPECT_EQ(missing.LoadMesh("data/cloak/absent.cm"), 0);
}

TEST_F(ClothTest, AFrameRunsCeilOfItsTimeOverFiveMillisecondsIterations) {
    struct Case {
        int mode;
        float frame;
        int steps;
    };
    // 0.012 s / 0.005 s = 2.4 rounds up to 3 iterations, and a frame of no length still runs one.
    // Mode 1 takes three steps in each iteration, hence 3 and 9.
    for (const Case c : {Case{0, 0.0f, 1}, Case{0, 0.012f, 3}, Case{0, 0.005f, 1}, Case{1, 0.0f, 3},
                         Case{1, 0.012f, 9}}) {
        CCloth simulated;
        CCloth stepped;
        ASSERT_TRUE(BuildGrid(simulated, 3, 3, c.mode));
        ASSERT_TRUE(BuildGrid(stepped, 3, 3, c.mode));
        g_fFrameElapsedTime = c.frame;
        simulated.Simulate(1);
        // Simulate stores its argument in m_nState and the collision pass reads it, so the
        // hand-stepped cloth needs the same state to give identical positions.
        stepped.m_nState = 1;
        for (int k = 0; k < c.steps; ++k) {
            ASSERT_TRUE(c.mode == 0 ? stepped.StepMode0() : stepped.StepMode1());
        }
        for (size_t k = 0; k < simulated.m_NodesA.size(); ++k) {
            EXPECT_EQ(simulated.m_NodesA[k].position, stepped.m_NodesA[k].position)
                << "mode " << c.mode << " frame " << c.frame << " node " << k;
            EXPECT_EQ(simulated.m_NodesB[k].velocity, stepped.m_NodesB[k].velocity);
        }
        EXPECT_LT(simulated.B(2, 1).velocity.y, 0.0f) << "the cloth falls";
    }
}

TEST_F(ClothTest, StateTwoOnlyResetsToRestAndStateThreeDoesNothing) {
    CCloth cloth;
    ASSERT_TRUE(BuildGrid(cloth, 3, 3));
    cloth.SetAnchor(1, 2, 3);
    cloth.B(2, 2).velocity = {5, 0, 0};
    cloth.B(2, 2).position = {9, 9, 9};
    // State 3 is recorded but leaves the displaced node where it is; state 2 then overwrites both
    // grids with rest position plus anchor and clears the velocities.
    cloth.Simulate(3);
    EXPECT_EQ(cloth.B(2, 2).position, (Vec3{9, 9, 9}));
    EXPECT_EQ(cloth.m_nState, 3);
    cloth.Simulate(2);
    EXPECT_EQ(cloth.m_nState, 2);
    for (size_t k = 0; k < cloth.m_NodesB.size(); ++k) {
        const Vec3 rest = cloth.m_NodesA[k].restPosition + Vec3{1, 2, 3};
        EXPECT_EQ(cloth.m_NodesB[k].position, rest);
        EXPECT_EQ(cloth.m_NodesA[k].position, rest);
        EXPECT_EQ(cloth.m_NodesB[k].velocity, (Vec3{}));
    }
}

TEST_F(ClothTest, ANodeTwentyOneAwayPutsTheWholeClothAtRestInTheSameIteration) {
    CCloth cloth;
    ASSERT_TRUE(BuildGrid(cloth, 3, 3));
    cloth.SetAnchor(10, 0, 0);
    cloth.B(1, 0).position = cloth.B(0, 0).position + Vec3{0, -21, 0};
    cloth.B(1, 0).pinned = 1;  // stays where it was put through the step
    // With no elapsed time this is one iteration. The reset reaches all nodes, the pinned one too,
    // and the expected x includes the anchor's 10, so a reset to bare rest positions would show.
    cloth.Simulate(1);
    for (size_t k = 0; k < cloth.m_NodesA.size(); ++k) {
        EXPECT_EQ(cloth.m_NodesA[k].position, (cloth.m_NodesA[k].restPosition + Vec3{10, 0, 0}));
    }
}

TEST_F(ClothTest, APinnedNodeMovesOnlyByPinNodeAndResetToRest) {
    CCloth cloth;
    ASSERT_TRUE(BuildGrid(cloth, 3, 3));
    CRenderDevice::Get().m_matClothPin = plat::math::MatrixTranslation(0.5f, -3.0f, 0.25f);
    cloth.PinNode(4);  // row 1, column 1
    cloth.PinNode(9);  // outside the grid: skipped
    cloth.PinNode(-1);
    EXPECT_EQ(cloth.B(1, 1).pinned, 1);
    const Vec3 pinned{0.5f, -3.0f, 0.25f};
    EXPECT_EQ(cloth.B(1, 1).position, pinned);
    CRenderDevice::Get().m_fClothFloorHeight = 0.0f;  // below the floor, but pinned
    cloth.m_nKind = 0;
    // 0.05 s gives ten iterations in which gravity, the springs and the floor at 0 could move the
    // node off y -3.
    g_fFrameElapsedTime = 0.05f;
    cloth.Simulate(0);
    EXPECT_EQ(cloth.B(1, 1).position, pinned);
    EXPECT_EQ(cloth.B(1, 1).velocity, (Vec3{}));
    // The reset moves even a pinned node but leaves its flag set, so the pin itself outlives the
    // reset.
    cloth.Simulate(2);
    EXPECT_EQ(cloth.B(1, 1).position, cloth.A(1, 1).restPosition);
    EXPECT_EQ(cloth.B(1, 1).pinned, 1);
}

TEST_F(ClothTest, ForcesOnTwoNodes) {
    CCloth cloth;
    ASSERT_TRUE(BuildGrid(cloth, 2, 1));  // (0, 0) above (1, 0), 0.1 apart, one spring
    ASSERT_EQ(cloth.m_nSpringCount, 1);
    const float mass = 1.0f / 40 / 3;
    CWind wind;
    wind.direction = {1, 0, 0};
    wind.strength = 0.5f;
    SetClothWind(&wind);
    cloth.B(0, 0).position = {0, 0, 0};
    cloth.B(1, 0).position = {0, -0.2f, 0};  // stretched by 0.1
    cloth.B(1, 0).velocity = {0, -2, 0};
    cloth.B(0, 0).velocity = {0.00005f, 0, 0};  // below the drag's cut-off
    cloth.ComputeForces();
    // Spring: d = (0, 0.2, 0), L = 0.2, f = -(100 x 0.1 + 2 x (2 x 0.2) / 0.2) = -14.
    const float f = -14.0f;
    // Node (0, 0): gravity, wind, the spring along d; its drag direction is cut to zero.
    EXPECT_NEAR(cloth.B(0, 0).force.x, 0.5f, 1e-5f);
    // That is -0.833 - 14 = -14.83; the lower node gets -0.833 + 0.04 + 14 = 13.21, so the
    // stretched spring pulls the two together.
    EXPECT_NEAR(cloth.B(0, 0).force.y, mass * -100 + f, 1e-4f);
    // Node (1, 0): gravity, drag up |v|^2 x 0.01 = 0.04, wind, minus the spring.
    EXPECT_NEAR(cloth.B(1, 0).force.x, 0.5f, 1e-5f);
    EXPECT_NEAR(cloth.B(1, 0).force.y, mass * -100 + 0.04f - f, 1e-4f);

    // Nodes that meet give the spring no direction: no force, no NaN.
    SetClothWind(nullptr);
    // At distance zero the spring's direction would be a division by zero, and the NaN would
    // spread through the grid; only gravity may remain.
    cloth.B(1, 0).position = cloth.B(0, 0).position;
    cloth.B(1, 0).velocity = {};
    cloth.ComputeForces();
    EXPECT_FLOAT_EQ(cloth.B(1, 0).force.y, mass * -100);
    EXPECT_FALSE(std::isnan(cloth.B(0, 0).force.x));

    // The velocity is updated before the position: -100 x 0.5 = -50, then -50 x 0.5 = -25. Moving
    // first with the old velocity of 0 would leave the node in place.
    cloth.Integrate(0.5f);
    EXPECT_NEAR(cloth.B(1, 0).acceleration.y, -100.0f, 1e-3f);
    EXPECT_NEAR(cloth.B(1, 0).velocity.y, -50.0f, 1e-3f);
    EXPECT_NEAR(cloth.B(1, 0).position.y, -25.0f, 1e-3f);
}

// A skeleton whose bones 0..5 sit at (bone, 0, 0).
void PlaceBones(CAniData& skeleton) {
    // Six bones, because the sphere tables refer to bones up to 5.
    skeleton.m_Bones.resize(6);
    for (int b = 0; b < 6; ++b) {
        skeleton.m_Bones[static_cast<size_t>(b)].current =
            plat::math::MatrixTranslation(static_cast<float>(b), 0, 0);
    }
}

TEST_F(ClothTest, BodySpheresByKindThroughThePinMatrix) {
    struct Case {
        int kind;
        int bones[4];
        float radii[4];
    };
    // The kinds share the scheme of four spheres but differ in bones and radii. A radius of 0
    // keeps the sphere in use as a point, as the contact cases in the next test show.
    const Case cases[] = {
        {0, {1, 3, 4, 5}, {0.25f, 0, 0.15f, 0}},
        {3, {1, 3, 4, 5}, {0.25f, 0, 0.15f, 0}},
        {5, {1, 2, 4, 5}, {0.25f, 0, 0.15f, 0}},
        {6, {1, 2, 4, 5}, {0.22f, 0, 0.14f, 0}},
        {8, {1, 2, 4, 5}, {0.28f, 0, 0.28f, 0}},
        {9, {1, 2, 4, 5}, {0.23f, 0.18f, 0.18f, 0.15f}},
        {10, {1, 3, 4, 5}, {0.23f, 0, 0.23f, 0}},
        {11, {2, 3, 4, 5}, {0.23f, 0.18f, 0.18f, 0.15f}},
        {15, {1, 3, 4, 5}, {0.2f, 0.15f, 0.15f, 0.15f}},
    };
    CAniData skeleton;
    PlaceBones(skeleton);
    // Lifting by 100 shows that the centres pass through the pin matrix and are not the bare bone
    // positions.
    CRenderDevice::Get().m_matClothPin = plat::math::MatrixTranslation(0, 100, 0);
    for (const Case& c : cases) {
        CCloth cloth;
        ASSERT_TRUE(BuildGrid(cloth, 2, 2));
        cloth.m_pSkeleton = &skeleton;
        cloth.m_nKind = c.kind;
        cloth.CollisionPass();
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(cloth.m_SphereCentres[s], (Vec3{static_cast<float>(c.bones[s]), 100, 0}))
                << "kind " << c.kind << " sphere " << s;
            EXPECT_FLOAT_EQ(cloth.m_SphereRadii[s], c.radii[s]) << "kind " << c.kind;
        }
    }
    CCloth other;
    ASSERT_TRUE(BuildGrid(other, 2, 2));
    other.m_nKind = 16;
    other.m_SphereRadii[0] = 7;
    other.CollisionPass();
    EXPECT_FLOAT_EQ(other.m_SphereRadii[0], 7.0f) << "another kind keeps the last spheres";
}

TEST_F(ClothTest, CollisionPassRecordsContactsPenetrationsAndTheFloor) {
    CAniData skeleton;
    PlaceBones(skeleton);
    CRenderDevice::Get().m_matClothPin = plat::math::MatrixIdentity();
    // kind 0: spheres at x 1 (0.25), 3 (0), 4 (0.15), 5 (0).
    struct Case {
        const char* what;
        Vec3 node;
        int state;
        int32_t result;
        int records;
    };
    // Results are 0 for free, 1 for touching and -1 for inside. Touching reaches 0.01 beyond the
    // radius: 3.005 is 0.005 from the point at x 3 and counts, 3.02 is 0.02 away and does not; 4.1
    // is 0.1 from x 4 and so inside 0.15.
    const Case cases[] = {
        {"far from every sphere", {20, 20, 20}, 0, 0, 0},
        {"within 0.01 of the radius-0 sphere", {3.005f, 0, 0}, 0, 1, 1},
        {"0.02 from the radius-0 sphere", {3.02f, 0, 0}, 0, 0, 0},
        {"on the surface of sphere 0", {1.25f, 0, 0}, 0, 1, 1},
        {"inside sphere 2", {4.1f, 0, 0}, 0, -1, 1},
        {"state 1 records nothing", {4.1f, 0, 0}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        CCloth cloth;
        ASSERT_TRUE(BuildGrid(cloth, 2, 1));
        cloth.m_pSkeleton = &skeleton;
        // The other node is parked out of reach, so each result comes from node (1, 0) alone.
        cloth.B(0, 0).pinned = 1;
        cloth.B(0, 0).position = {20, 20, 20};
        cloth.B(1, 0).position = c.node;
        cloth.m_nState = c.state;
        EXPECT_EQ(cloth.CollisionPass(), c.result) << c.what;
        int records = 0;
        for (const CLOTH_CONTACT& r : cloth.m_Contacts) {
            records += r.row != -1 ? 1 : 0;
        }
        EXPECT_EQ(records, c.records) << c.what;
    }

    // Sphere 3 at x 5 radius 0.15 in kind 12; a node inside both 3 and 2 (x 4, 0.15) gives one
    // record; one inside 2 but outside 3 gives its record for 2.
    CCloth both;
    ASSERT_TRUE(BuildGrid(both, 2, 1));
    both.m_pSkeleton = &skeleton;
    both.m_nKind = 12;
    both.B(0, 0).pinned = 1;
    both.B(0, 0).position = {20, 20, 20};
    both.B(1, 0).position = {4.9f, 0, 0};
    EXPECT_EQ(both.CollisionPass(), -1);
    // 4.9 is 0.1 from x 5, inside the radius of 0.15. For a penetration the record's vector holds
    // the sphere's centre, which together with the radius gives the depth.
    EXPECT_EQ(both.m_Contacts[0].vector, (Vec3{5, 0, 0}));
    EXPECT_FLOAT_EQ(both.m_Contacts[0].radius, 0.15f);
    EXPECT_EQ(both.m_Contacts[1].row, -1) << "sphere 2 was not tested";

    // The floor: lifted to floor + 0.005 in state 0, left in state 1.
    CRenderDevice::Get().m_fClothFloorHeight = 50.0f;
    for (int state : {0, 1}) {
        CCloth cloth;
        ASSERT_TRUE(BuildGrid(cloth, 2, 1));
        cloth.m_pSkeleton = &skeleton;
        cloth.m_nState = state;
        cloth.B(1, 0).position = {20, 20, 20};
        cloth.CollisionPass();
        EXPECT_FLOAT_EQ(cloth.B(1, 0).position.y, state == 0 ? 50.005f : 20.0f);
    }
}

TEST_F(ClothTest, ACollisionPassKeepsAtMostAThousandRecords) {
    CAniData skeleton;
    skeleton.m_Bones.resize(6);
    CCloth cloth;
    ASSERT_TRUE(BuildGrid(cloth, 40, 30));  // 1,200 nodes, all inside the spheres below
    cloth.m_pSkeleton = &skeleton;
    cloth.m_nKind = 12;  // every bone at the origin; sphere 3 has radius 0.15
    for (CLOTH_NODE& b : cloth.m_NodesB) {
        b.position = {0.01f, 0.01f, 0.01f};
    }
    EXPECT_EQ(cloth.CollisionPass(), -1);
    ASSERT_EQ(cloth.m_Contacts.size(), 1000u);
    // 33 x 30 + 9 = 999: the records are filled in row order, and once 1,000 are taken the
    // remaining 200 nodes get none.
    EXPECT_EQ(cloth.m_Contacts[999].row, 33) << "node 999 is row 33, column 9";
    EXPECT_EQ(cloth.m_Contacts[999].column, 9);
}

TEST_F(ClothTest, PenetrationFixAndContactResponse) {
    CAniData skeleton;
    PlaceBones(skeleton);
    CRenderDevice::Get().m_vClothPushDirection = {0, 0, -1};
    // Node (1, 0) 0.05 inside sphere 2 (x 4, radius 0.15), held by a pinned node at rest above
    // it: the step pushes it out along the push direction by 0.05 (x 1.5 in mode 1).
    for (auto [mode, scale] : {std::pair{0, 1.0f}, std::pair{1, 1.5f}}) {
        CCloth cloth;
        ASSERT_TRUE(BuildGrid(cloth, 2, 1, mode));
        cloth.m_pSkeleton = &skeleton;
        cloth.B(0, 0).pinned = 1;
        cloth.B(0, 0).position = {4.1f, 0.1f, 0};
        // The depth is 0.15 - 0.1 = 0.05. The push follows the global direction and not the line
        // from the sphere's centre, so z changes and x stays 4.1.
        cloth.B(1, 0).position = {4.1f, 0, 0};
        ASSERT_TRUE(mode == 0 ? cloth.StepMode0() : cloth.StepMode1());
        EXPECT_NEAR(cloth.B(1, 0).position.z, -0.05f * scale, 1e-3f) << "mode " << mode;
        EXPECT_NEAR(cloth.B(1, 0).position.x, 4.1f, 1e-4f);
    }

    // Contact response: the normal part x -0.35, the tangent part x 0.5. The node touches the
    // radius-0 sphere at x 3 and moves toward it.
    CCloth cloth;
    ASSERT_TRUE(BuildGrid(cloth, 2, 1));
    cloth.m_pSkeleton = &skeleton;
    cloth.B(0, 0).pinned = 1;
    cloth.B(0, 0).position = {3.005f, 0.1f, 0};
    cloth.B(0, 0).velocity = {-0.2f, 0, 0.02f};  // no relative velocity on the spring
    // Distance 0.005 puts the node in contact, with the normal along x away from the sphere. So x
    // goes from -0.2 to 0.07, z from 0.02 to 0.01, and the speed gained from gravity in this step
    // is halved as well.
    cloth.B(1, 0).position = {3.005f, 0, 0};
    cloth.B(1, 0).velocity = {-0.2f, 0, 0.02f};
    ASSERT_TRUE(cloth.StepMode0());
    const Vec3 v = cloth.B(1, 0).velocity;
    EXPECT_NEAR(v.x, 0.35f * 0.2f, 2e-3f);
    EXPECT_NEAR(v.z, 0.5f * 0.02f, 1e-3f);
    EXPECT_NEAR(v.y, 0.5f * -100.0f * kClothStep, 2e-3f);
}

TEST_F(ClothTest, DrawRecordsTheClothFromTheSharedBuffer) {
    CreateDevice();
    AddFile("cloak/c.cm", WriteClothMesh(ClothGridSpec(3, 3)));
    Mount();
    CCloth cloth;
    cloth.m_nLastRow = 2;
    cloth.m_nLastColumn = 2;
    ASSERT_EQ(cloth.LoadMesh("data/cloak/c.cm"), 1);
    ASSERT_EQ(cloth.BuildGrid(), 1);
    // Changed after BuildGrid, so the draw must take its positions from the A nodes at call time
    // and not from the loaded mesh.
    cloth.A(1, 1).position = {5, 6, 7};
    // A format the cloth does not use itself, so that restoring it is visible; the render states
    // checked below, by contrast, stay as the cloth set them.
    device_->SetFVF(fvf::Xyz | fvf::Normal);
    CRenderDevice::Get().m_nPrimitiveCount = 10;
    const size_t mark = device_->Mark();
    cloth.Draw();
    const std::vector<RecordedDraw> draws = device_->Draws(mark);
    ASSERT_EQ(draws.size(), 1u) << device_->Dump(mark);
    const RecordedDraw& d = draws[0];
    EXPECT_TRUE(d.indexed);
    EXPECT_EQ(d.type, PrimitiveType::TriangleList);
    EXPECT_EQ(d.primCount, 8u);
    EXPECT_EQ(d.stride, 24u);
    EXPECT_EQ(d.fvf, fvf::Xyz | fvf::Diffuse | fvf::Tex(1));
    EXPECT_EQ(d.Position(4).x, 5.0f);
    EXPECT_EQ(d.Position(4).z, 7.0f);
    // Vertex 5 is row 1, column 2, so u = 2/2 and v = 1/2.
    EXPECT_FLOAT_EQ(d.TexCoord(5).x, 1.0f);
    EXPECT_FLOAT_EQ(d.TexCoord(5).y, 0.5f);
    EXPECT_EQ(CRenderDevice::Get().m_nPrimitiveCount, 18u);
    EXPECT_EQ(device_->GetFVF(), fvf::Xyz | fvf::Normal) << "the previous format is restored";
    EXPECT_EQ(device_->GetRenderState(RenderState::CullMode), static_cast<uint32_t>(Cull::None));
    EXPECT_EQ(device_->GetRenderState(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(device_->GetRenderState(RenderState::SrcBlend),
              static_cast<uint32_t>(Blend::SrcAlpha));
    EXPECT_EQ(device_->GetRenderState(RenderState::DestBlend),
              static_cast<uint32_t>(Blend::InvSrcAlpha));
    EXPECT_EQ(device_->GetRenderState(RenderState::AlphaTestEnable), 1u);
    EXPECT_EQ(device_->GetTextureStageState(0, StageState::ColorOp),
              static_cast<uint32_t>(TextureOp::SelectArg1));
    EXPECT_EQ(device_->GetTextureStageState(0, StageState::AlphaArg1), tex_arg::Texture);
}

TEST_F(ClothTest, TheRigidDrawOffsetsEachColumnAndFillsTheEmblemPoints) {
    CreateDevice();
    AddFile("cloak/c.cm", WriteClothMesh(ClothGridSpec(5, 5)));
    Mount();
    CCloth cloth;
    cloth.m_nLastRow = 4;
    cloth.m_nLastColumn = 4;
    cloth.m_nEmblemRow = 2;
    cloth.m_nEmblemColumn = 2;
    cloth.m_nEmblemHalfWidth = 1;
    cloth.m_nEmblemHalfHeight = 2;
    ASSERT_EQ(cloth.LoadMesh("data/cloak/c.cm"), 1);
    ASSERT_EQ(cloth.BuildGrid(), 1);
    for (int j = 0; j <= 4; ++j) {
        // Only the top row is moved. The rigid draw shifts all nodes of a column by the offset of
        // its first one, so column j ends up at z = j.
        cloth.B(0, j).position = cloth.A(0, j).restPosition + Vec3{0, 0, static_cast<float>(j)};
    }
    CEmblemSet emblem;
    emblem.Init();
    const size_t mark = device_->Mark();
    cloth.DrawWithEmblem(&emblem);
    const std::vector<RecordedDraw> draws = device_->Draws(mark);
    // The single draw is the cloth's; the emblem just receives its points here.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].Position(3 * 5 + 3).z, 3.0f) << "row 3, column 3 moved with (0, 3)";
    EXPECT_EQ(draws[0].Diffuse(7), 0xFFFFFFFFu);
    // (r ± h, c ± w) with r 2, c 2, h 2, w 1; each node lies at (0.1 c, -0.1 r, c).
    const int nodes[9][2] = {{0, 1}, {0, 3}, {4, 1}, {4, 3}, {2, 1},
                             {2, 3}, {0, 2}, {4, 2}, {2, 2}};
    // The points run through the four corners, the left, right, top and bottom middles, then the
    // centre. Point 3, for example, is node (4, 3) at (0.3, -0.4, 3).
    for (int p = 0; p < 9; ++p) {
        const Vec3 expected{0.1f * nodes[p][1], -0.1f * nodes[p][0],
                            static_cast<float>(nodes[p][1])};
        EXPECT_NEAR(emblem.m_Points[p].x, expected.x, 1e-5f) << "point " << p;
        EXPECT_NEAR(emblem.m_Points[p].y, expected.y, 1e-5f) << "point " << p;
        EXPECT_NEAR(emblem.m_Points[p].z, expected.z, 1e-5f) << "point " << p;
    }
    // Emblem points beyond the grid are clamped into it.
    cloth.m_nEmblemHalfHeight = 9;
    EXPECT_EQ(cloth.GetEmblemPoint(0), cloth.A(0, 1).position);
    EXPECT_EQ(cloth.GetEmblemPoint(3), cloth.A(4, 3).position);
}

}  // namespace
}  // namespace model_test
