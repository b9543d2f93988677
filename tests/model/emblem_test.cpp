// Cloak emblems: the three texture lists, a set's layers and its draw over nine cloth points.
#include <gtest/gtest.h>

#include "model/emblem.h"
#include "tests/model/model_fixture.h"
#include "tools/writers/cloak_file_writer.h"
#include "tools/writers/image_writer.h"

namespace model_test {
namespace {

class EmblemTest : public ModelTest {
protected:
    // The set goes first because it holds counted references to textures owned by the global list.
    // The list and the shared index buffer are globals too and would outlive the test, so both are
    // emptied before the base class tears down the rest.
    void TearDown() override {
        for (CEmblemSet* set : {&set_}) {
            set->Release();
        }
        g_EmblemList.Clear();
        ReleaseEmblemIndexBuffer();
        ModelTest::TearDown();
    }
    // Mark list m0, m1; background b0, b1, b2; front f0 (a shorter front list).
    void AddLists() {
        AddFile("cloak/emblem/emblemlist.dat", WriteNameList({"m0.tga", "m1.tga"}, 260));
        AddFile("cloak/emblem/emblemback.dat", WriteNameList({"b0.tga", "b1.tga", "b2.tga"}, 260));
        AddFile("cloak/emblem/emblemfront.dat", WriteNameList({"f0.tga"}, 260));
        // The front texture lies in the same folder as the backgrounds; only the marks have a
        // folder of their own.
        for (const char* name :
             {"emblemtex/m0.tga", "emblemtex/m1.tga", "backgroundtex/b0.tga",
              "backgroundtex/b1.tga", "backgroundtex/b2.tga", "backgroundtex/f0.tga"}) {
            AddFile(std::string("cloak/emblem/") + name,
                    WriteTga(2, 2, SolidTexels(2, 2, 0xFF808080)));
        }
    }
    CEmblemSet set_;
};

// The three lists have different lengths, so a count taken from the wrong list shows up. Index 1
// exists among the marks and backgrounds but not in the front list, where the lookup must give
// null.
TEST_F(EmblemTest, ListsLoadMarkBackgroundFrontEachWithItsOwnCount) {
    AddLists();
    Mount();
    ASSERT_EQ(g_EmblemList.Load(), 1);
    EXPECT_EQ(g_EmblemList.m_MarkTextures.size(), 2u);
    EXPECT_EQ(g_EmblemList.m_BackgroundTextures.size(), 3u);
    EXPECT_EQ(g_EmblemList.m_FrontTextures.size(), 1u);
    EXPECT_STREQ(g_EmblemList.Mark(1)->m_szPath, "data/cloak/emblem/emblemtex/m1.tga");
    EXPECT_STREQ(g_EmblemList.Background(2)->m_szPath, "data/cloak/emblem/backgroundtex/b2.tga");
    EXPECT_STREQ(g_EmblemList.Front(0)->m_szPath, "data/cloak/emblem/backgroundtex/f0.tga");
    EXPECT_EQ(g_EmblemList.Front(1), nullptr) << "the front list is not read past its end";
    g_EmblemList.Clear();
    EXPECT_TRUE(g_EmblemList.m_BackgroundTextures.empty());
}

// The lists load in the order mark, background, front. The empty background list ends the load
// with 0: the marks read before it stay, and the front list is not reached although its file is
// good.
TEST_F(EmblemTest, AMissingOrEmptyListStopsTheLoad) {
    AddFile("cloak/emblem/emblemlist.dat", WriteNameList({"m0.tga"}, 260));
    AddFile("cloak/emblem/emblemback.dat", WriteNameList({}, 260));
    AddFile("cloak/emblem/emblemfront.dat", WriteNameList({"f0.tga"}, 260));
    Mount();
    EXPECT_EQ(g_EmblemList.Load(), 0);
    EXPECT_EQ(g_EmblemList.m_MarkTextures.size(), 1u);
    EXPECT_TRUE(g_EmblemList.m_BackgroundTextures.empty());
    EXPECT_TRUE(g_EmblemList.m_FrontTextures.empty()) << "after the empty list";
}

// Ids count from 1 and 0 means no texture, so id 2 picks entry 1. An id past the end acts like 0:
// the pointer and the stored id are both cleared, and the reference to the previous texture is
// given back.
TEST_F(EmblemTest, IdsPickEntriesAndAnIdBeyondTheListGivesNone) {
    CreateDevice();
    AddLists();
    Mount();
    ASSERT_EQ(g_EmblemList.Load(), 1);
    set_.Init();
    set_.SetMarkTexture(0);
    EXPECT_EQ(set_.m_pMarkTexture, nullptr);
    set_.SetMarkTexture(2);
    EXPECT_EQ(set_.m_pMarkTexture, g_EmblemList.Mark(1));
    EXPECT_EQ(g_EmblemList.Mark(1)->m_nRefCount, 1);
    set_.SetMarkTexture(3);
    EXPECT_EQ(set_.m_pMarkTexture, nullptr);
    EXPECT_EQ(set_.m_nMarkId, 0);
    EXPECT_EQ(g_EmblemList.Mark(1)->m_nRefCount, 0) << "the old texture lost its reference";
    // Id 2 is valid for marks and backgrounds, so this fails if the front id is checked against
    // another list's length.
    set_.SetFrontTexture(2);
    EXPECT_EQ(set_.m_pFrontTexture, nullptr) << "the front list has one entry";
    set_.SetBackgroundTexture(3);
    EXPECT_EQ(set_.m_pBackgroundTexture, g_EmblemList.Background(2));
}

// Table indices run from 0 to 35. Anything outside, on either side, gives opaque white, which is
// also the value of entry 35.
TEST_F(EmblemTest, ColourWords) {
    EXPECT_EQ(EmblemColour(18), 0xFF0100CFu);
    EXPECT_EQ(EmblemColour(0), 0xFFC80000u);
    EXPECT_EQ(EmblemColour(35), 0xFFFFFFFFu);
    EXPECT_EQ(EmblemColour(24), 0xFFBE03D8u);
    EXPECT_EQ(EmblemColour(36), 0xFFFFFFFFu);
    EXPECT_EQ(EmblemColour(-1), 0xFFFFFFFFu);
}

TEST_F(EmblemTest, DrawRecordsTheLayersInOrderOverTheSharedIndices) {
    CreateDevice();
    AddLists();
    Mount();
    ASSERT_EQ(g_EmblemList.Load(), 1);
    set_.Init();
    // The ids are set directly here, without the setters, so no texture is attached until
    // LoadTextures looks them up.
    set_.m_nBackgroundId = 1;
    set_.m_nFrontId = 1;
    set_.m_nMarkId = 2;
    set_.m_dwBackgroundColour = EmblemColour(0);
    set_.m_dwFrontColour = EmblemColour(12);
    set_.m_dwMarkColour = EmblemColour(18);
    set_.LoadTextures();
    ASSERT_EQ(set_.m_bLoaded, 1u);
    for (int p = 0; p < 9; ++p) {
        // The x of each cloth point is its own index, so a drawn vertex reveals which point it was
        // taken from.
        set_.m_Points[p] = {static_cast<float>(p), 0, 0};
    }
    const size_t mark = device_->Mark();
    set_.Draw();
    const std::vector<RecordedDraw> draws = device_->Draws(mark);
    ASSERT_EQ(draws.size(), 3u) << device_->Dump(mark);
    const std::vector<uint32_t> indices(std::begin(kEmblemIndices), std::end(kEmblemIndices));
    // The nine vertices run row by row through a 3 x 3 grid, while the cloth points are numbered
    // differently. Vertex 4, the middle one at texture coordinate (0.5, 0.5), takes point 8.
    const int grid[9] = {0, 6, 1, 4, 8, 5, 2, 7, 3};
    for (const RecordedDraw& d : draws) {
        EXPECT_TRUE(d.indexed);
        // Four grid cells of two triangles each make eight.
        EXPECT_EQ(d.primCount, 8u);
        EXPECT_EQ(d.stride, 24u);
        EXPECT_EQ(d.indices, indices);
        for (uint32_t k = 0; k < 9; ++k) {
            EXPECT_FLOAT_EQ(d.Position(k).x, static_cast<float>(grid[k]));
            EXPECT_FLOAT_EQ(d.TexCoord(k).x, 0.5f * static_cast<float>(k % 3));
            EXPECT_FLOAT_EQ(d.TexCoord(k).y, 0.5f * static_cast<float>(k / 3));
            // The vertices stay white; a layer's colour is passed through the texture factor
            // instead.
            EXPECT_EQ(d.Diffuse(k), 0xFFFFFFFFu);
        }
    }
    EXPECT_NE(draws[0].textures[0], 0u);
    EXPECT_NE(draws[0].textures[0], draws[1].textures[0]);
    EXPECT_NE(draws[1].textures[0], draws[2].textures[0]);
    // The factor left behind is the mark's colour, which shows that the mark was the last layer
    // drawn.
    EXPECT_EQ(device_->GetRenderState(RenderState::TextureFactor), 0xFF0100CFu);
    EXPECT_EQ(device_->GetTextureStageState(0, StageState::ColorOp),
              static_cast<uint32_t>(TextureOp::Modulate));

    // Without a mark the background and front still draw, the front's colour last.
    set_.SetMarkTexture(0);
    const size_t again = device_->Mark();
    set_.Draw();
    EXPECT_EQ(device_->Draws(again).size(), 2u);
    EXPECT_EQ(device_->GetRenderState(RenderState::TextureFactor), EmblemColour(12));
}

}  // namespace
}  // namespace model_test
