/*
 * Draws item, skill and behaviour icons from small stand-alone atlases and checks which texture
 * and which cell each one uses. The fixture fills the archive, the item and skill tables and then
 * the icon images, and marks the draw log last, so a test sees just its own draws. CellOf() turns
 * a recorded quad back into a cell that can be compared with the expected atlas position. Grade
 * frames, stack counts and missing data are covered as well.
 */
#include "ui/framework/window/item_icon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/game_data.h"
#include "tests/support/game_state_builder.h"
#include "tests/ui/framework/ui_fixture.h"

namespace ui_test {
namespace {

using velmor::test::GameStateBuilder;

// The atlases the cases use, 4 x 4 each; fake item and skill tables.
class ItemIconTest : public UiTest {
protected:
    // Just the atlases the cases need are added, all white. The rest stay unloaded, and several
    // cases rely on that to show that a missing atlas draws nothing.
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        const velmor::test::ImageBytes dds = velmor::test::WriteDds(
            velmor::test::DdsKind::A8R8G8B8, 4, 4,
            {velmor::test::DdsTexelBytes(velmor::test::DdsKind::A8R8G8B8,
                                         velmor::test::SolidTexels(4, 4, 0xFFFFFFFF))});
        for (const char* name : {"05.dds", "105.dds", "22.dds", "122.dds", "icon_somo2.dds",
                                 "icon_somo3.dds", "Icon_stroke.dds", "icon_skill4.dds"}) {
            writer.AddFile(std::string("interface/icon/") + name, dds);
        }
        const auto tga = velmor::test::WriteTga(4, 4, velmor::test::SolidTexels(4, 4, ~0u));
        writer.AddFile("interface/icon/backpack.tga", tga);
        writer.AddFile("interface/icon/icon_skill.tga", tga);
        writer.AddFile("interface/icon/icon_sub.tga", tga);
    }
    void SetUp() override {
        UiTest::SetUp();
        // The tables are global, so they are reset before the rows go in and again in TearDown.
        g_GameData.RestoreDefaults();
        GameStateBuilder(g_GameData)
            .ItemRows({
                {{"itemtype", 30}, {"itemtypeid", 1}, {"icon", 9}},
                {{"itemtype", 5}, {"itemtypeid", 1}, {"icon", 105}, {"dex", 9}},
                {{"itemtype", 37}, {"itemtypeid", 1}, {"icon", 101}},
                {{"itemtype", 22}, {"itemtypeid", 1}, {"icon", 101}},
                {{"itemtype", 25}, {"itemtypeid", 1}, {"icon", 1}, {"count", 10}},
                {{"itemtype", 1}, {"itemtypeid", 1}, {"icon", 1}, {"count", 1}},
                {{"itemtype", 1}, {"itemtypeid", 2}, {"icon", 1}, {"dex", 16}},
            })
            .SkillRows({{{"id", 7}, {"skilllevel", 1}, {"image", 3005}},
                        {{"id", 8}, {"skilllevel", 1}, {"image", 10001}}})
            .NpcSkillRows({{{"id", 9}, {"skilllevel", 1}, {"image", 2005}}});
        // A value loading must overwrite; the last test expects 200 afterwards.
        g_nTooltipWidth = 150;
        // Loading still reports 1 although most atlases are absent from the archive.
        ASSERT_EQ(LoadIconImages(), 1);
        Mark();
    }
    void TearDown() override {
        ReleaseIconImages();
        g_GameData.RestoreDefaults();
        UiTest::TearDown();
    }

    // Gives 0 for an image that is not loaded, so the texture pointer is not followed in that
    // case.
    static uint32_t TextureId(const CSpriteImage& image) {
        return image.IsLoaded() ? image.m_pTexture->Id() : 0;
    }

    struct Cell {
        uint32_t texture;
        float left, top, right, bottom;  // texture rectangle
        float x, y, size;
        uint32_t color;
    };
    // Corner 0 is the top left and corner 2 the bottom right. Adding 0.5 undoes the half-pixel
    // shift, so x and y compare directly with the coordinates passed to the draw call. The size is
    // the width, as icons are square.
    static Cell CellOf(const RecordedDraw& draw) {
        return {draw.textures[0],
                draw.TexCoord(0).x,
                draw.TexCoord(0).y,
                draw.TexCoord(2).x,
                draw.TexCoord(2).y,
                draw.Position(0).x + 0.5f,
                draw.Position(0).y + 0.5f,
                draw.Position(2).x - draw.Position(0).x,
                draw.Diffuse(0)};
    }
};

TEST_F(ItemIconTest, AtlasAndCellFollowTheTypeAndIcon) {
    const ICON_IMAGES& im = g_IconImages;
    struct Case {
        uint8_t type;
        int32_t typeId;
        const CSpriteImage* atlas;
        int32_t columns, row, column;
    };
    // Icon numbers start at 1. For types 5 and 37, icons above 100 move to a second atlas and
    // count from 1 again, so 105 becomes index 4, which is row 1 of 4 columns. Type 22 stays in
    // its first atlas: 101 is index 100, and 100 / 8 gives row 12, column 4. Type 200 takes its
    // cell from the type id itself: 1005 is column 5 of the next atlas.
    const Case cases[] = {
        {30, 1, nullptr, 8, 1, 0},              // lapis: no atlas of its own here
        {5, 1, &im.items[1][4], 4, 1, 0},       // 105.dds, index 4
        {37, 1, &im.items[1][21], 8, 0, 0},     // 122.dds, index 0
        {22, 1, &im.items[0][21], 8, 12, 4},    // 22.dds, index 100
        {200, 1005, &im.special[3], 16, 0, 5},  // icon_somo3.dds
        {200, 17, &im.special[2], 16, 1, 1},    // icon_somo2.dds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Mark();
        // The last three arguments are the count, the small size and enabled. Small icons are 16
        // pixels and carry no grade frame, so type 5 gives a single draw here despite its grade.
        DrawIconWithCount(0xFFFFFFFF, 100, 200, c.type, c.typeId, 0, 1, 1);
        const std::vector<RecordedDraw> draws = Draws();
        if (c.atlas == nullptr) {
            EXPECT_TRUE(draws.empty());
            const ITEM_ICON_GRID grid = GetItemIconGrid(30, 8);
            EXPECT_EQ(grid.columns, 8);
            EXPECT_EQ(grid.index / grid.columns, c.row);
            continue;
        }
        ASSERT_EQ(draws.size(), 1u);
        const Cell cell = CellOf(draws[0]);
        EXPECT_EQ(cell.texture, TextureId(*c.atlas));
        const float u = 1.0f / static_cast<float>(c.columns);
        EXPECT_FLOAT_EQ(cell.left, static_cast<float>(c.column) * u);
        EXPECT_FLOAT_EQ(cell.right, static_cast<float>(c.column + 1) * u);
        EXPECT_FLOAT_EQ(cell.top, static_cast<float>(c.row) / 16.0f);
        EXPECT_FLOAT_EQ(cell.size, 16.0f);
    }
    // An item without information and a type without atlas draw nothing.
    Mark();
    DrawIconWithCount(0xFFFFFFFF, 0, 0, 5, 77, 3, 0, 1);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(ItemIconTest, EmptySlotDisabledColourAndGradeFrame) {
    // Type 255 is an empty slot: it shows the backpack picture, and its count of 5 is not written.
    // Being disabled replaces the colour passed in with a dark grey.
    DrawIconWithCount(0xFFFFFFFF, 10, 20, 255, 0, 5, 0, 0);
    std::vector<RecordedDraw> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    Cell cell = CellOf(draws[0]);
    EXPECT_EQ(cell.texture, TextureId(g_IconImages.backpack));
    EXPECT_EQ(cell.color, 0xFF505050u);
    EXPECT_FLOAT_EQ(cell.size, 32.0f);
    EXPECT_TRUE(TextLines().empty());

    // Grade 9: column 1 of the lower half, 34 x 34 one pixel up and left, behind the icon.
    Mark();
    // The grade comes from the row's dex value. With 8 cells to a row, 9 is row 1, column 1, so u
    // runs from 0.125 to 0.25 and v from 0.5 to 1.
    DrawIconWithCount(0xFFFFFFFF, 10, 20, 5, 1, 0, 0, 1);
    draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    cell = CellOf(draws[0]);
    EXPECT_EQ(cell.texture, TextureId(g_IconImages.gradeFrames));
    EXPECT_FLOAT_EQ(cell.left, 0.125f);
    EXPECT_FLOAT_EQ(cell.right, 0.25f);
    EXPECT_FLOAT_EQ(cell.top, 0.5f);
    EXPECT_FLOAT_EQ(cell.bottom, 1.0f);
    EXPECT_FLOAT_EQ(cell.x, 9.0f);
    EXPECT_FLOAT_EQ(cell.y, 19.0f);
    EXPECT_FLOAT_EQ(cell.size, 34.0f);
    EXPECT_EQ(cell.color, 0xB2FFFFFFu);
    EXPECT_FLOAT_EQ(CellOf(draws[1]).size, 32.0f);

    // Grade 16 has no frame cell.
    Mark();
    // Item 2 of type 1 has grade 16, one past the two rows of eight cells.
    DrawIconGradeFrame(1, 2, 0, 0);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(ItemIconTest, CountsShowByGroupAndLimit) {
    // The row allows 10, so 20 is written in red and the 3 below in white. The number is padded to
    // four characters and sits 12 right of and 16 below the icon's corner.
    DrawIconWithCount(0xFFFFFFFF, 100, 200, 25, 1, 20, 0, 1);
    const std::vector<std::string> over = TextLines();
    ASSERT_EQ(over.size(), 5u);  // four black copies, then the text
    EXPECT_EQ(over[4], Line("default", 112, 216, 0xFFFF1414, "  20"));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(over[i].find("FF000000 \"  20\""), std::string::npos) << over[i];
    }
    Mark();
    DrawIconWithCount(0xFFFFFFFF, 100, 200, 25, 1, 3, 0, 1);
    const std::vector<std::string> under = TextLines();
    ASSERT_EQ(under.size(), 5u);
    EXPECT_EQ(under[4], Line("default", 112, 216, 0xFFFFFFFF, "   3"));

    // For an item that does not stack, counts of 0 and 1 are left out, and a small icon shows none
    // even at 20.
    for (const auto& [count, small] : {std::pair{1, 0}, {0, 0}, {20, 1}}) {
        Mark();
        DrawIconWithCount(0xFFFFFFFF, 100, 200, 1, 1, count, small, 1);
        EXPECT_TRUE(TextLines().empty()) << count;
    }
    Mark();
    DrawIconWithCount(0xFFFFFFFF, 100, 200, 1, 1, 2, 0, 1);  // over a limit of 1
    EXPECT_EQ(TextLines().size(), 5u);
}

TEST_F(ItemIconTest, SkillIconsFromTheirAtlas) {
    // The thousands of the image number choose the atlas and the rest, less one, the cell: 3005 is
    // skills[3], index 4. Level 100 sends the lookup to the NPC table. Of these five calls two
    // draw: atlas 3 is not in the archive, 10001 has no atlas, and an unknown NPC skill is
    // skipped, while an unknown ordinary skill falls back to its id less one.
    DrawSkillIcon(7, 1, 0xFFFFFFFF, 10, 10);     // 3005: atlas 4, index 4
    DrawSkillIcon(9, 100, 0xFFFFFFFF, 10, 10);   // the NPC table at level 1: 2005, atlas 3
    DrawSkillIcon(8, 1, 0xFFFFFFFF, 10, 10);     // 10001: no such atlas
    DrawSkillIcon(20, 100, 0xFFFFFFFF, 10, 10);  // unknown NPC skill
    DrawSkillIconScaled(18, 1, 10, 10, 64, 64);  // unknown: atlas 1, index 17
    const std::vector<RecordedDraw> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    Cell cell = CellOf(draws[0]);
    EXPECT_EQ(cell.texture, TextureId(g_IconImages.skills[3]));
    EXPECT_FLOAT_EQ(cell.left, 4.0f / 16.0f);
    EXPECT_FLOAT_EQ(cell.top, 0.0f);
    cell = CellOf(draws[1]);
    EXPECT_EQ(cell.texture, TextureId(g_IconImages.skills[0]));
    // Index 17 with 16 cells to a row is row 1, column 1.
    EXPECT_FLOAT_EQ(cell.left, 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(cell.top, 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(cell.size, 64.0f);

    Mark();
    // 6 is row 1, column 2 when counted four to a row, which gives 0.5 across and 0.25 down.
    DrawBehaviorIcon(6, 0xFFFFFFFF, 0, 0);
    ASSERT_EQ(Draws().size(), 1u);
    cell = CellOf(Draws()[0]);
    EXPECT_FLOAT_EQ(cell.left, 0.5f);
    EXPECT_FLOAT_EQ(cell.top, 0.25f);
}

TEST_F(ItemIconTest, LoadingKeepsWhatIsLoadedAndSetsTooltipSizes) {
    EXPECT_EQ(g_nTooltipWidth, 200);
    EXPECT_EQ(g_nTooltipWrapWidth, 185);
    EXPECT_EQ(g_nSkillDescLineHeight, 15);
    const uint32_t before = TextureId(g_IconImages.items[1][4]);
    ASSERT_NE(before, 0u);
    EXPECT_FALSE(g_IconImages.items[0][0].IsLoaded());  // not in the archive
    // A second load must not replace what is already there, so the texture id stays the same.
    LoadIconImages();
    EXPECT_EQ(TextureId(g_IconImages.items[1][4]), before);
    ReleaseIconImages();
    EXPECT_FALSE(g_IconImages.items[1][4].IsLoaded());
}

}  // namespace
}  // namespace ui_test
