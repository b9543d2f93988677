// The map's area data: the quest areas' centres and half widths, the NPC placements, and the
// refusal of files whose counts do not fit.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/model/model_fixture.h"
#include "tools/writers/world_env_writer.h"
#include "world/world_area_data.h"

namespace {

using velmor::test::AreaDataSpec;
using velmor::test::AreaNpcPlacementSpec;
using velmor::test::AreaSpec;
using velmor::test::WriteAreaData;

// The well-formed file the tests start from; a test that needs damage changes its own copy. The
// spec's count fields stay unset here, and the file still reads back with two areas, so the writer
// takes its counts from the vectors unless one is set.
AreaDataSpec TwoAreas() {
    AreaDataSpec spec;
    spec.gridSize = 3;
    spec.skippedRecords = 2;
    spec.skippedPoints = 1;
    spec.areas = {AreaSpec{{10.0f, 0, -20.0f}, {15.9f, 5, -9.5f}, {0x20031, 77}, {}},
                  AreaSpec{{-7.5f, 0, 0}, {2.5f, 0, 4}, {}, {}}};
    spec.placements = {AreaNpcPlacementSpec{2, 5, {{1, 2, 3}, {4, 5, 6}}, {}},
                       AreaNpcPlacementSpec{1, 1, {}, {}}};
    return spec;
}

TEST(WorldAreaDataTest, AreasKeepTruncatedCentresAndHalfWidthsWithTheirIds) {
    const std::vector<uint8_t> bytes = WriteAreaData(TwoAreas());
    CWorldAreaData data;
    ASSERT_TRUE(data.Read(bytes, "12.svmap"));
    ASSERT_EQ(data.areaCount, 2);
    const WORLD_AREA& first = data.areas[0];
    // The width is truncated before it is halved and again after: 15.9 - 10 = 5.9 becomes 5, then
    // 2.5 becomes 2.
    EXPECT_EQ(first.halfWidthX, 2);  // trunc(trunc(5.9) * 0.5)
    EXPECT_EQ(first.centreX, 12);
    EXPECT_EQ(first.halfWidthZ, 5);  // trunc(trunc(10.5) * 0.5)
    EXPECT_EQ(first.centreZ, -15);   // trunc(5 - 20)
    ASSERT_EQ(first.idCount, 2);
    EXPECT_EQ(first.ids[0], 0x20031);
    EXPECT_EQ(first.ids[1], 77);
    const WORLD_AREA& second = data.areas[1];
    EXPECT_EQ(second.halfWidthX, 5);
    // Truncation toward zero gives -2 here, where rounding down would give -3.
    EXPECT_EQ(second.centreX, -2);  // trunc(5 - 7.5) toward zero
    EXPECT_EQ(second.idCount, 0);
    // An area without ids has a null pointer, so idCount has to be checked before ids is used.
    // Placements without points follow the same rule.
    EXPECT_EQ(second.ids, nullptr);

    ASSERT_EQ(data.placementCount, 2);
    EXPECT_EQ(data.placements[0].kind, 2);
    EXPECT_EQ(data.placements[0].index, 5);
    ASSERT_EQ(data.placements[0].pointCount, 2);
    EXPECT_EQ(data.placements[0].points[1].z, 6.0f);
    EXPECT_EQ(data.placements[1].points, nullptr);

    data.Clear();
    EXPECT_EQ(data.areaCount, 0);
    EXPECT_EQ(data.areas, nullptr);
    EXPECT_EQ(data.placementCount, 0);
}

TEST(WorldAreaDataTest, TheGridTakesOneBitACellRoundedUpToWholeBytes) {
    // The sizes straddle the byte boundaries: 3 gives 9 cells in 2 bytes, 8 gives 64 cells in
    // exactly 8, and 9 gives 81 cells in 11.
    for (const int32_t n : {0, 1, 3, 8, 9}) {
        AreaDataSpec spec = TwoAreas();
        spec.gridSize = n;
        CWorldAreaData data;
        EXPECT_TRUE(data.Read(WriteAreaData(spec))) << n;
        EXPECT_EQ(data.areaCount, 2) << n;
    }
}

TEST(WorldAreaDataTest, CountsThatDoNotFitTheFileFailItWholeAndNameTheOffset) {
    struct Case {
        const char* name;
        void (*damage)(AreaDataSpec&);
    };
    // The bad values are picked to get past weaker checks. A grid of -3 squares to the same 9
    // cells as 3, and 0x7FFFFFFF squared wraps to 1 in 32 bits. The last two boxes hold floats
    // that have no int32 value to convert to.
    const Case cases[] = {
        {"negative grid", [](AreaDataSpec& s) { s.gridSize = -3; }},
        {"huge grid", [](AreaDataSpec& s) { s.gridSize = 0x7FFFFFFF; }},
        {"negative records", [](AreaDataSpec& s) { s.skippedRecords = -1; }},
        {"negative areas", [](AreaDataSpec& s) { s.areaCount = -1; }},
        {"areas beyond the file", [](AreaDataSpec& s) { s.areaCount = 1000000; }},
        {"ids beyond the file", [](AreaDataSpec& s) { s.areas[0].idCount = 0x10000000; }},
        {"negative ids", [](AreaDataSpec& s) { s.areas[0].idCount = -2; }},
        {"placements beyond", [](AreaDataSpec& s) { s.placementCount = 3; }},
        {"points beyond", [](AreaDataSpec& s) { s.placements[1].pointCount = 1; }},
        {"box beyond any map", [](AreaDataSpec& s) { s.areas[0].min[0] = -3.8e15f; }},
        {"box not a number", [](AreaDataSpec& s) { s.areas[1].max[2] = std::nanf(""); }},
    };
    for (const Case& c : cases) {
        AreaDataSpec spec = TwoAreas();
        c.damage(spec);
        CWorldAreaData data;
        EXPECT_FALSE(data.Read(WriteAreaData(spec), "12.svmap")) << c.name;
        // A refused file leaves nothing half read, even where the damage comes after areas that
        // were good.
        EXPECT_EQ(data.areaCount, 0) << c.name;
        EXPECT_EQ(data.areas, nullptr) << c.name;
        EXPECT_EQ(data.placementCount, 0) << c.name;
    }
    // Cut anywhere after the grid size, the file fails.
    const std::vector<uint8_t> whole = WriteAreaData(TwoAreas());
    // Tries prefixes of 0, 3, 6 and so on bytes, up to two bytes short of the whole file.
    for (size_t size = 0; size + 1 < whole.size(); size += 3) {
        CWorldAreaData data;
        EXPECT_FALSE(data.Read(std::span(whole.data(), size))) << size;
    }
}

class WorldAreaDataFileTest : public model_test::ModelTest {};

TEST_F(WorldAreaDataFileTest, TheMapsFileIsReadByItsIdAndAMissingOneIsNoReport) {
    AddFile("World/12.svmap", WriteAreaData(TwoAreas()));
    AreaDataSpec damaged = TwoAreas();
    damaged.areas[0].idCount = -2;
    AddFile("World/13.svmap", WriteAreaData(damaged));
    Mount();
    CWorldAreaData data;
    EXPECT_EQ(LoadWorldAreaData(&data, 12), 1);
    EXPECT_EQ(data.areaCount, 2);
    // Loading into an object that still holds map 12 empties it, so a missing map does not keep
    // the previous map's areas. This comes before the damaged map 13 because the log must still
    // have no svmap line at this point.
    EXPECT_EQ(LoadWorldAreaData(&data, 14), 0);
    EXPECT_EQ(data.areaCount, 0);
    EXPECT_EQ(LogLinesWith("svmap"), 0u);
    EXPECT_EQ(LoadWorldAreaData(&data, 13), 0);
    EXPECT_EQ(LogLinesWith("Data/World/13.svmap: area id count"), 1u);
}

}  // namespace
