// The world manager's small drawings on the recording device: the grade mark's piece of the grade
// strip, the number text's digits and dots, the coloured quad, and the ground projection's states
// around a particle system painted onto the terrain.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/render/render_device.h"
#include "app/render/screen_vertex.h"
#include "app/settings/view_range.h"
#include "effect/effect_hooks.h"
#include "effect/shadow.h"
#include "scene/terrain/roam_scene.h"
#include "scene/terrain/terrain_draw.h"
#include "tests/support/picture_compare.h"
#include "tests/world/world_frame_fixture.h"
#include "world/world_marks.h"

namespace world_test {
namespace {

namespace fvf = plat::gfx::fvf;
using plat::gfx::Color;
using plat::gfx::EventKind;
using plat::gfx::PrimitiveType;
using plat::gfx::RecordedDraw;
using plat::gfx::RecordedEvent;
using Lines = std::vector<std::string>;

// Gives the world manager two images of known size, so the tests can work out texture coordinates
// by hand and compare them with the recorded draws. The texels are plain white because positions,
// coordinates and states are checked, not pictures.
class WorldMarksTest : public WorldFrameTest {
protected:
    void SetUp() override {
        WorldFrameTest::SetUp();
        // The images the set-up loads, made in memory: the 64 x 512 grade strip and the
        // 256 x 16 digit image.
        world_.gradeImage.m_pTexture =
            velmor::test::MakeTexture(*device_, 64, 512, velmor::test::Picture(64 * 512, ~0u));
        // The texture is assigned directly, without loading an image file, so its size has to be
        // filled in as well. A 32-pixel piece then spans 32 / 64 = 0.5 in u and 32 / 512 = 0.0625
        // in v.
        world_.gradeImage.m_fWidth = 64.0f;
        world_.gradeImage.m_fHeight = 512.0f;
        world_.countImage.m_pTexture =
            velmor::test::MakeTexture(*device_, 256, 16, velmor::test::Picture(256 * 16, ~0u));
        // Sixteen cells of 16 pixels, so one cell is 16 / 256 = 0.0625 wide in u.
        world_.countImage.m_fWidth = 256.0f;
        world_.countImage.m_fHeight = 16.0f;
    }

    // The top-left corner (without the half-pixel shift) and the u range of each quad drawn
    // from the digit image since the mark.
    struct Cell {
        float x, y, u0, u1;
        bool operator==(const Cell&) const = default;
    };
    // Picks out the draws that use the digit image, so other drawing after the mark doesn't
    // disturb the list. Vertices 0 and 2 are opposite corners, which gives both the size and the u
    // range. Adding 0.5 undoes the half-pixel shift: a recorded 199.5 becomes the pen position
    // 200.
    std::vector<Cell> DigitCells(size_t mark) const {
        std::vector<Cell> out;
        for (const RecordedDraw& d : device_->Draws(mark)) {
            if (d.textures[0] == world_.countImage.m_pTexture->Id()) {
                EXPECT_FLOAT_EQ(d.Position(2).x - d.Position(0).x, 16.0f);
                EXPECT_FLOAT_EQ(d.Position(2).y - d.Position(0).y, 16.0f);
                out.push_back({d.Position(0).x + 0.5f, d.Position(0).y + 0.5f, d.TexCoord(0).x,
                               d.TexCoord(2).x});
            }
        }
        return out;
    }
};

TEST_F(WorldMarksTest, PointsReachTheGradeOfTheHighestThresholdTheyMeet) {
    // The cases stand on both sides of a threshold where possible: 49 is still grade 0 and 50 is
    // grade 1, 249999 is 15 and 250000 is 16. Negative points stay at grade 0, and beyond 1000000
    // the grade stays at 30.
    struct Case {
        int32_t points;
        int grade;
    } const cases[] = {{-5, 0},      {0, 0},       {1, 0},        {49, 0},         {50, 1},
                       {299, 1},     {300, 2},     {149999, 13},  {150000, 14},    {249999, 15},
                       {250000, 16}, {999999, 29}, {1000000, 30}, {2000000000, 30}};
    for (const Case& c : cases) {
        EXPECT_EQ(GradeOfPoints(c.points), c.grade) << c.points;
    }
}

TEST_F(WorldMarksTest, AGradeMarkIsA32PiecePickedByColumnAndRowWithMirroredAddressing) {
    // The row is the grade divided by 16, and u moves to the right half from grade 16 on. Grade 15
    // gives 15 / 16 = 0.9375 in the left column; grade 30 gives 30 / 16 = 1.875 in the right one.
    struct Case {
        int32_t points;
        float u0, v0;
    } const cases[] = {{49, 0.0f, 0.0f},
                       {50, 0.0f, 0.0625f},
                       {200000, 0.0f, 0.9375f},
                       {250000, 0.5f, 1.0f},
                       {1000000, 0.5f, 1.875f}};
    for (const Case& c : cases) {
        // A new mark per case keeps the earlier cases' draws and states out of the lists below.
        const size_t mark = device_->Mark();
        world_.DrawGradeMark(c.points, 100, 40, 0.25f);
        // Mirroring matters because v goes beyond 1 for the right column: 1.875 folds back to
        // 0.125. With clamped addressing those grades would all sample the strip's last row.
        const Lines samplers = device_->Lines(EventKind::SamplerState, mark);
        EXPECT_NE(std::find(samplers.begin(), samplers.end(), "samp0 AddressU=Mirror"),
                  samplers.end());
        EXPECT_NE(std::find(samplers.begin(), samplers.end(), "samp0 AddressV=Mirror"),
                  samplers.end());
        const auto draws = device_->Draws(mark);
        ASSERT_EQ(draws.size(), 1u) << c.points;
        const RecordedDraw& d = draws[0];
        EXPECT_EQ(d.textures[0], world_.gradeImage.m_pTexture->Id());
        // The corner is shifted by half a pixel, 100 - 0.5 = 99.5, and the opposite one lies 32
        // pixels further at 131.5.
        EXPECT_FLOAT_EQ(d.Position(0).x, 99.5f);
        EXPECT_FLOAT_EQ(d.Position(0).y, 39.5f);
        EXPECT_FLOAT_EQ(d.Position(2).x, 131.5f);
        EXPECT_FLOAT_EQ(d.Position(2).y, 71.5f);
        EXPECT_FLOAT_EQ(d.Position(0).z, 0.25f);
        EXPECT_FLOAT_EQ(d.TexCoord(0).x, c.u0) << c.points;
        EXPECT_FLOAT_EQ(d.TexCoord(2).x, c.u0 + 0.5f) << c.points;
        EXPECT_FLOAT_EQ(d.TexCoord(0).y, c.v0) << c.points;
        EXPECT_FLOAT_EQ(d.TexCoord(2).y, c.v0 + 0.0625f) << c.points;
    }
}

TEST_F(WorldMarksTest, NumberTextDrawsDigitsEveryTenPixelsAndDotsPullTheRestLeft) {
    // The width of one cell in u. Digit d starts at d * k, the dot is cell 10 and the percent sign
    // cell 11, which is the 0.6875 below.
    constexpr float k = 1.0f / 16.0f;
    // The pen starts at x and advances by 10, and digits sit 4 above the given y, so 50 gives 46.
    // A colon is two dots, 2 left of its pen and 4 apart: in "12:30" the pen is at 220, the dots
    // at 218, and the digits after it move 2 left, to 228 and 238. A single dot is also drawn 2
    // left of its pen, but on y 50. In "1.5x2" the x still takes up its 10 pixels, which puts the
    // 2 at 240 - 4 = 236.
    struct Case {
        const char* text;
        std::vector<Cell> cells;
    } const cases[] = {
        {"12:30",
         {{200, 46, 1 * k, 2 * k},
          {210, 46, 2 * k, 3 * k},
          {218, 44, 10 * k, 11 * k},
          {218, 48, 10 * k, 11 * k},
          {228, 46, 3 * k, 4 * k},
          {238, 46, 0, 1 * k}}},
        // The percent glyph ends the text.
        {"99%7", {{200, 46, 9 * k, 10 * k}, {210, 46, 9 * k, 10 * k}, {220, 46, 0.6875f, 0.75f}}},
        // A dot lowers the later pens by 4; a character that is no digit only advances.
        {"1.5x2",
         {{200, 46, k, 2 * k},
          {208, 50, 10 * k, 11 * k},
          {216, 46, 5 * k, 6 * k},
          {236, 46, 2 * k, 3 * k}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const size_t mark = device_->Mark();
        world_.DrawNumberText(c.text, 200, 50);
        const std::vector<Cell> cells = DigitCells(mark);
        // This has to stop the test on a mismatch, since the loop below indexes both lists with
        // the same counter.
        ASSERT_EQ(cells.size(), c.cells.size()) << c.text;
        for (size_t i = 0; i < cells.size(); ++i) {
            EXPECT_FLOAT_EQ(cells[i].x, c.cells[i].x) << c.text << " " << i;
            EXPECT_FLOAT_EQ(cells[i].y, c.cells[i].y) << c.text << " " << i;
            EXPECT_FLOAT_EQ(cells[i].u0, c.cells[i].u0) << c.text << " " << i;
            EXPECT_FLOAT_EQ(cells[i].u1, c.cells[i].u1) << c.text << " " << i;
        }
    }
    const size_t mark = device_->Mark();
    // A null text is accepted and draws nothing, just like the empty one.
    world_.DrawNumberText(nullptr, 200, 50);
    EXPECT_TRUE(device_->Draws(mark).empty());
}

TEST_F(WorldMarksTest, TheColouredQuadIsOneUntexturedFanInItsFourColours) {
    // A texture is bound beforehand on purpose. The zero ids checked below then show that the quad
    // unbinds it, not that the stage happened to be empty.
    device_->SetTexture(0, world_.countImage.m_pTexture.Get());
    const size_t mark = device_->Mark();
    // The arguments are four corners of x, y and z in turn, and the draw has to keep this order,
    // since a fan builds both triangles from its first vertex.
    CWorldMgr::DrawColouredQuad(0, 0, 1, 10, 0, 1, 10, 10, 1, 0, 10, 1);
    const auto draws = device_->Draws(mark);
    ASSERT_EQ(draws.size(), 1u);
    const RecordedDraw& d = draws[0];
    EXPECT_EQ(d.type, PrimitiveType::TriangleFan);
    EXPECT_EQ(d.primCount, 2u);
    EXPECT_EQ(d.fvf, fvf::Xyz | fvf::Diffuse);
    // Three floats for the position and four bytes of colour: 12 + 4 = 16.
    EXPECT_EQ(d.stride, 16u);
    EXPECT_EQ(d.textures[0], 0u);
    EXPECT_EQ(d.textures[1], 0u);
    // The top byte, 0x90, is the alpha and is the same in the four corners, so the quad is evenly
    // translucent while its colour changes from corner to corner.
    const Color colours[4] = {0x908056B4, 0x900056B4, 0x9000FFB4, 0x90FF56FF};
    const float xs[4] = {0, 10, 10, 0}, ys[4] = {0, 0, 10, 10};
    for (uint32_t v = 0; v < 4; ++v) {
        EXPECT_EQ(d.Diffuse(v), colours[v]) << v;
        EXPECT_FLOAT_EQ(d.Position(v).x, xs[v]) << v;
        EXPECT_FLOAT_EQ(d.Position(v).y, ys[v]) << v;
        EXPECT_FLOAT_EQ(d.Position(v).z, 1.0f) << v;
    }
}

// Adds what a ground projection needs beyond the images: a flat field to lie on, the shadow target
// to draw into, and the terrain's pools and batches for drawing the patch.
class GroundProjectionTest : public WorldMarksTest {
protected:
    void SetUp() override {
        WorldMarksTest::SetUp();
        ASSERT_TRUE(velmor::test::WorldBuilder(world_).ScreenQuad());
        // A field with the same height everywhere makes the patch's height predictable wherever it
        // is sampled.
        ASSERT_TRUE(velmor::test::WorldBuilder(world_).Field(
            velmor::test::WorldBuilder::Steps([](int32_t, int32_t) { return uint16_t{10000}; })));
        ASSERT_EQ(g_ProjectionShadow.CreateTarget(), 1);
        ASSERT_TRUE(InitTerrainPools());
        // The batches are global, so any left by an earlier test are given back before new ones
        // are allocated.
        FreeTerrainBatches();
        ASSERT_TRUE(AllocTerrainBatches());
        SetViewRange(1);
    }
    // The world and its terrain are let go before the batches and the node pool they draw from.
    // The target's release has to tolerate a second call, because one test releases it itself.
    void TearDown() override {
        g_ProjectionShadow.ReleaseTarget();
        world_.ClearWorld(true);
        world_.terrain.Unload();
        FreeTerrainBatches();
        FreeTerrainNodePool();
        WorldMarksTest::TearDown();
    }

    // The lines from the mark on that say something of the listed kinds.
    Lines StateLines(size_t mark) const {
        Lines out;
        for (const RecordedEvent& e : device_->Events(mark)) {
            // Transforms and refused calls are left out here; the tests that care about them ask
            // the device for those kinds directly.
            if (e.kind == EventKind::RenderState || e.kind == EventKind::StageState ||
                e.kind == EventKind::SamplerState || e.kind == EventKind::Scene ||
                e.kind == EventKind::Draw) {
                // A draw's own text is replaced by one fixed word so that its place among the
                // state changes can be searched for without knowing its details.
                out.push_back(e.kind == EventKind::Draw ? "draw" : e.text);
            }
        }
        return out;
    }
    // Compares whole lines and returns an index into the full list, also when the search starts
    // later. The start may equal the list's size, which gives npos, but must not exceed it.
    static size_t Find(const Lines& lines, const std::string& line, size_t from = 0) {
        const auto at =
            std::find(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(), line);
        return at == lines.end() ? std::string::npos : static_cast<size_t>(at - lines.begin());
    }
};

TEST_F(GroundProjectionTest, BeginOpensTheShadowTargetAtThePointWithFogAndDepthWritesOff) {
    // The login scene uses a fixed distance of 10000, while the game scene takes its distance from
    // the view range set in the set-up.
    struct Case {
        int32_t scene;
        std::string frustum;
    } const cases[] = {
        {kSceneLogin, "frustum 10000"},
        {kSceneInGame, "frustum " + std::to_string(static_cast<int>(GetViewDistance(8)))}};
    for (const Case& c : cases) {
        g_SceneState = c.scene;
        // The world's own log has no marks, so it is emptied for each case; the exact comparison
        // below would otherwise also see the previous case's frustum.
        world_.log.clear();
        const size_t mark = device_->Mark();
        world_.BeginGroundProjection(500.0f, 3.0f, 420.0f, 0.5f, 0.25f);
        EXPECT_EQ(world_.Lines({"frustum"}), Lines{c.frustum});
        const Lines lines = StateLines(mark);
        const size_t fog = Find(lines, "rs FogEnable=false");
        const size_t depth = Find(lines, "rs ZWriteEnable=false");
        const size_t cull = Find(lines, "rs CullMode=CCW");
        const size_t end = Find(lines, "endscene");
        // These come before the order checks because npos is the largest size_t: a missing
        // endscene would otherwise count as the latest line and pass.
        ASSERT_NE(fog, std::string::npos);
        ASSERT_NE(depth, std::string::npos);
        ASSERT_NE(cull, std::string::npos);
        ASSERT_NE(end, std::string::npos) << "the device's scene makes way for the target's";
        EXPECT_LT(fog, depth);
        EXPECT_LT(depth, cull);
        EXPECT_LT(cull, end);
        EXPECT_TRUE(world_.groundProjectionOpen);
        EXPECT_EQ(world_.groundProjectionPoint, (Vec3{500.0f, 3.0f, 420.0f}));
        EXPECT_EQ(CRenderDevice::Get().m_vShadowTarget, (Vec3{500.0f, 3.0f, 420.0f}));
        EXPECT_EQ(CRenderDevice::Get().m_matWorld,
                  plat::math::MatrixTranslation(500.0f, 3.0f, 420.0f));
        // Closes the projection so that the next case starts from the same state and the target's
        // scene doesn't stay open.
        world_.EndGroundProjection(500.0f, 3.0f, 420.0f);
    }
}

TEST_F(GroundProjectionTest, EndProjectsThePatchAdditivelyAndPutsTheStatesBackInOrder) {
    g_SceneState = kSceneInGame;
    world_.BeginGroundProjection(500.0f, 3.0f, 420.0f, 0.5f, 0.5f);
    // Set after the begin, so the lines below belong to the end of the projection alone.
    const size_t mark = device_->Mark();
    world_.EndGroundProjection(500.0f, 3.0f, 420.0f);
    const Lines lines = StateLines(mark);
    // Each line after the one before it.
    const Lines order = {"beginscene",
                         "tss0 AlphaOp=Modulate4x",
                         "samp0 MipFilter=None",
                         "rs SrcBlend=SrcAlpha",
                         "rs DestBlend=One",
                         "rs AlphaTestEnable=false",
                         "rs ZWriteEnable=false",
                         "draw",
                         "tss0 TextureTransformFlags=Disable",
                         "tss0 TexCoordIndex=0",
                         "samp0 AddressU=Wrap",
                         "samp0 AddressV=Wrap",
                         "samp0 AddressW=Wrap",
                         "rs ZWriteEnable=true",
                         "rs SrcBlend=SrcAlpha",
                         "rs DestBlend=InvSrcAlpha",
                         "samp0 MipFilter=Linear"};
    // The search resumes behind the last match, so the lines must come in this order while others
    // may lie between them. It also makes repeated lines count twice: "rs SrcBlend=SrcAlpha" has
    // to appear once before the draw and again after it.
    size_t at = 0;
    for (const std::string& line : order) {
        const size_t found = Find(lines, line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << device_->Dump(mark);
        at = found + 1;
    }
    // The patch lies on the terrain 0.01 above its sampled height.
    const Lines transforms = device_->Lines(EventKind::Transform, mark);
    // With the patch 0.01 above the ground, -199.99 stands for a sampled ground height of -200.
    // The test looks for the number in the text, so it doesn't depend on which transform carries
    // it.
    EXPECT_TRUE(std::any_of(transforms.begin(), transforms.end(), [](const std::string& t) {
        return t.find("-199.99") != std::string::npos;
    })) << device_->Dump(mark);
    EXPECT_FALSE(world_.groundProjectionOpen);
}

TEST_F(GroundProjectionTest, WithoutATargetTheSceneComesBackButNoPatchIsDrawn) {
    g_ProjectionShadow.ReleaseTarget();
    g_SceneState = kSceneInGame;
    // Placed before the begin this time, so the lines cover the whole pair of calls.
    const size_t mark = device_->Mark();
    world_.BeginGroundProjection(500.0f, 3.0f, 420.0f, 0.5f, 0.5f);
    EXPECT_FALSE(world_.groundProjectionOpen);
    // The end is called although nothing was opened. It still has to bring back the device's scene
    // and the usual blending, and the open flag is what tells it to leave out the patch.
    world_.EndGroundProjection(500.0f, 3.0f, 420.0f);
    const Lines lines = StateLines(mark);
    EXPECT_EQ(Find(lines, "draw"), std::string::npos);
    EXPECT_NE(Find(lines, "beginscene"), std::string::npos);
    EXPECT_NE(Find(lines, "rs DestBlend=InvSrcAlpha"), std::string::npos);
    // The device records calls it turns down, so an empty list shows that the pair asked for
    // nothing the device refused, even with no target.
    EXPECT_TRUE(device_->Lines(EventKind::Refused, mark).empty()) << device_->Dump(mark);
}

}  // namespace
}  // namespace world_test
