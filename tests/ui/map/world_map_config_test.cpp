// The world map's zones, the dungeons' scales and the world file head: defaults, counts, the
// refused count, the missing files, the zone under the mouse and the faction rule.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "platform/core/log_line.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/map_config_writer.h"
#include "ui/map/world_map_config.h"

namespace {

using velmor::test::ScopedWorkingDirectory;
using velmor::test::TempDir;
using velmor::test::TextBytes;
using velmor::test::WriteDungeonMapCfg;
using velmor::test::WriteWorldFileHead;
using velmor::test::WriteWorldMapCfg;

// The one-line file reports while it lives.
class ReportCapture {
public:
    // The sink keeps a pointer to this object, so the object must stay at its address while it is
    // installed; a copy or a move would leave the sink writing to the old one.
    ReportCapture() {
        m_previous = plat::SetLogLineSink([this](std::string_view line) { m_lines.emplace_back(line); });
    }
    // Putting the previous sink back, rather than none, lets captures nest as long as they end in
    // reverse order.
    ~ReportCapture() { plat::SetLogLineSink(m_previous); }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
    plat::LogLineSink m_previous;
};

// Text and length are passed separately, so the tests can hand over any std::string, an empty one
// included.
std::vector<WORLD_MAP_ZONE> Zones(const std::string& text) {
    return ParseWorldMapZones(text.data(), text.size());
}
std::vector<DUNGEON_MAP_SCALE> Dungeons(const std::string& text) {
    return ParseDungeonMapScales(text.data(), text.size());
}

TEST(WorldMapConfigTest, ReadsEveryKeyOfEveryZoneInIndexOrder) {
    // The numbers of a record are country, map, the four click edges and the image place. They all
    // differ within the first zone, so two mixed-up keys would show.
    const auto zones = Zones(WriteWorldMapCfg({{1, 12, 10, 20, 30, 40, 5, 6}, {2, 34, 1, 2, 3, 4, 7, 8}}));
    ASSERT_EQ(zones.size(), 2u);
    const WORLD_MAP_ZONE& a = zones[0];
    EXPECT_EQ(a.country, 1);
    EXPECT_EQ(a.mapNum, 12);
    EXPECT_EQ(a.clickLeft, 10);
    EXPECT_EQ(a.clickTop, 20);
    EXPECT_EQ(a.clickRight, 30);
    EXPECT_EQ(a.clickBottom, 40);
    EXPECT_EQ(a.imageX, 5);
    EXPECT_EQ(a.imageY, 6);
    EXPECT_EQ(zones[1].mapNum, 34);
    EXPECT_EQ(zones[1].imageY, 8);
}

TEST(WorldMapConfigTest, MissingKeysAndSectionsTakeTheirDefaults) {
    // MapNum left out; the count promises two more records than there are sections.
    const auto zones = Zones(WriteWorldMapCfg({{0, std::nullopt, 1, 1, 9, 9, 0, 0}}, 3));
    ASSERT_EQ(zones.size(), 3u);
    EXPECT_EQ(zones[0].mapNum, -1);
    EXPECT_EQ(zones[0].clickRight, 9);
    // Records 1 and 2 have no section at all, yet the count still creates them, filled with
    // defaults.
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(zones[i].mapNum, -1);
        EXPECT_EQ(zones[i].country, 0);
        EXPECT_EQ(zones[i].clickRight, 0);
    }
    // ImgPos_x is read as scaleX. Section 0 lacks its other keys and section 1 is absent, so both
    // ways of missing a value are covered.
    const auto dungeons = Dungeons("[WorldMap]\ncount=2\n[0]\nImgPos_x=600\n");
    ASSERT_EQ(dungeons.size(), 2u);
    EXPECT_EQ(dungeons[0].mapNum, -1);
    EXPECT_EQ(dungeons[0].scaleX, 600);
    EXPECT_EQ(dungeons[0].scaleY, 0);
    EXPECT_EQ(dungeons[1].scaleX, 0);
}

TEST(WorldMapConfigTest, CountsOutsideTheLimitGiveNoRecordsAndOnlyTheTooLargeOneIsReported) {
    // 4096 is the largest count accepted and 4097 the first refused. Zero and negative counts also
    // give no records, but without a report.
    const struct {
        int64_t count;
        size_t records;
        bool reported;
    } cases[] = {{0, 0, false},    {-1, 0, false},   {-2147483647, 0, false},
                 {4096, 4096, false}, {4097, 0, true}, {1000000000, 0, true}};
    for (const auto& c : cases) {
        // A new capture for each case starts with no lines, so the count below belongs to this
        // case alone.
        ReportCapture reports;
        EXPECT_EQ(Zones(WriteWorldMapCfg({}, c.count)).size(), c.records) << c.count;
        EXPECT_EQ(Dungeons(WriteDungeonMapCfg({}, c.count)).size(), c.records) << c.count;
        const std::vector<std::string> lines = reports.Lines();
        // Two lines, because both parsers get the same count and each reports it once.
        EXPECT_EQ(lines.size(), c.reported ? 2u : 0u) << c.count;
        // The size is tested again because EXPECT_EQ does not stop the test, and the lines below
        // would index past the end.
        if (c.reported && lines.size() == 2) {
            EXPECT_NE(lines[0].find("data/WorldMap.cfg"), std::string::npos) << lines[0];
            // 0xb is 11, the length of "[WorldMap]" and its line end, so the report points at the
            // line with the count.
            EXPECT_NE(lines[0].find("offset 0xb"), std::string::npos) << lines[0];
            EXPECT_NE(lines[1].find("data/Dungeon_MiniMap.cfg"), std::string::npos) << lines[1];
        }
    }
}

TEST(WorldMapConfigTest, TheFirstZoneHoldingThePixelWinsAndEdgesAreInclusive) {
    // The first two zones overlap from 50 to 100, and the third is a single pixel, which only
    // inclusive edges can hit.
    const auto zones = Zones(WriteWorldMapCfg(
        {{0, 1, 10, 10, 100, 100, 0, 0}, {0, 2, 50, 50, 200, 200, 0, 0}, {0, 3, 300, 300, 300, 300, 0, 0}}));
    // The zone column is the index in the list, not the map number: (101, 100) is just outside the
    // first zone and gives 1, whose map number is 2.
    const struct {
        int32_t x, y, zone;
    } cases[] = {{60, 60, 0},   {100, 100, 0}, {101, 100, 1}, {10, 10, 0}, {9, 10, -1},
                 {200, 200, 1}, {201, 200, -1}, {300, 300, 2}, {299, 300, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(FindWorldMapZone(zones, c.x, c.y), c.zone) << c.x << "," << c.y;
    }
}

TEST(WorldMapConfigTest, TheFirstDungeonRecordOfAMapGivesItsScales) {
    // Map 30 is listed twice with different scales, so a search that took the last record would
    // give 9 and 9.
    const auto dungeons = Dungeons(WriteDungeonMapCfg({{30, 600, 700}, {31, 1, 2}, {30, 9, 9}}));
    const DUNGEON_MAP_SCALE* found = FindDungeonMapScale(dungeons, 30);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->scaleX, 600);
    EXPECT_EQ(found->scaleY, 700);
    EXPECT_EQ(FindDungeonMapScale(dungeons, 32), nullptr);
}

TEST(WorldMapConfigTest, EachFactionIsKeptOutOfTheOthersHomeZones) {
    // Country 0 is open to both factions. Faction 0 may also enter country 1 but not 2, and
    // faction 1 the reverse; faction 2 gets the same answers as faction 1.
    const struct {
        int32_t country;
        uint8_t faction;
        bool opens;
    } cases[] = {{0, 0, true}, {0, 1, true},  {1, 0, true},  {1, 1, false},
                 {2, 0, false}, {2, 1, true}, {2, 2, true}, {1, 2, false}};
    for (const auto& c : cases) {
        WORLD_MAP_ZONE zone;
        zone.country = c.country;
        // The faction is streamed as an int because a uint8_t would be printed as a character.
        EXPECT_EQ(WorldMapZoneOpensFor(zone, c.faction), c.opens) << c.country << "/" << int(c.faction);
    }
}

TEST(WorldMapConfigTest, TheWorldFileHeadTellsFieldsDungeonsAndNeither) {
    // The path given here is only a label for these bytes in memory; the report check below looks
    // for it.
    const auto head = [](const std::vector<uint8_t>& bytes) {
        return ParseWorldFileHead(bytes.data(), bytes.size(), "data/world/5.wld");
    };
    ReportCapture reports;
    const WorldFileHead field = head(WriteWorldFileHead("FLD", 2048));
    EXPECT_EQ(field.kind, WorldFileKind::Field);
    EXPECT_EQ(field.mapSize, 2048);
    // A dungeon is recognised with a size of 0, so its kind does not depend on the size.
    EXPECT_EQ(head(WriteWorldFileHead("DUN", 0)).kind, WorldFileKind::Dungeon);
    EXPECT_TRUE(reports.Lines().empty());
    EXPECT_EQ(head(WriteWorldFileHead("XYZ", 2048)).kind, WorldFileKind::Unknown);
    // The mark and its zero byte are present, but only one byte follows where the size should be,
    // so the head is unreadable although it begins like a field's.
    EXPECT_EQ(head({'F', 'L', 'D', 0, 1}).kind, WorldFileKind::Unreadable);
    EXPECT_EQ(head({'F', 'L'}).kind, WorldFileKind::Unreadable);
    const std::vector<std::string> lines = reports.Lines();
    // Three heads are refused above but two lines are expected, so not every refusal leaves a
    // report.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("data/world/5.wld"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("offset 0x4"), std::string::npos) << lines[1];
}

class WorldMapFilesTest : public testing::Test {
protected:
    // The files must be written before the mount. MountDataArchive takes no path, so it depends on
    // the working directory set by m_work. A failed ASSERT here leaves only this helper, not the
    // calling test.
    void Mount(VelmorAsset::ArchiveWriter& writer) {
        writer.WriteFiles(m_dir / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
    }
    // This runs before the members are destroyed, so the archive is unmounted while its directory
    // still exists.
    void TearDown() override { UnmountDataArchive(); }

    TempDir m_dir;
    // Declared after m_dir because it uses its path; being destroyed first, it also ends before
    // the directory object does.
    ScopedWorkingDirectory m_work{m_dir.Path()};
};

TEST_F(WorldMapFilesTest, BothFilesAreReadThroughTheArchive) {
    VelmorAsset::ArchiveWriter writer;
    writer.AddFile("WorldMap.cfg", TextBytes(WriteWorldMapCfg({{0, 7, 1, 2, 3, 4, 0, 0}})));
    writer.AddFile("Dungeon_MiniMap.cfg", TextBytes(WriteDungeonMapCfg({{30, 600, 700}})));
    writer.AddFile("world/5.wld", WriteWorldFileHead("FLD", 1536));
    Mount(writer);
    WorldMapConfig config;
    EXPECT_TRUE(LoadWorldMapConfig(config));
    ASSERT_EQ(config.zones.size(), 1u);
    EXPECT_EQ(config.zones[0].mapNum, 7);
    ASSERT_EQ(config.dungeons.size(), 1u);
    EXPECT_EQ(config.dungeons[0].scaleY, 700);
    // The number becomes the file name world/5.wld. There is no world/6.wld, and a missing file
    // reads as Unreadable, like a head cut short.
    EXPECT_EQ(ReadWorldFileHead(5).mapSize, 1536);
    EXPECT_EQ(ReadWorldFileHead(6).kind, WorldFileKind::Unreadable);
}

TEST_F(WorldMapFilesTest, WithoutTheWorldMapFileTheDungeonFileIsNotRead) {
    VelmorAsset::ArchiveWriter writer;
    writer.AddFile("Dungeon_MiniMap.cfg", TextBytes(WriteDungeonMapCfg({{30, 600, 700}})));
    Mount(writer);
    WorldMapConfig config;
    // The list starts with one record, so finding it empty afterwards proves that the failed load
    // clears old content.
    config.dungeons.push_back({});
    EXPECT_FALSE(LoadWorldMapConfig(config));
    EXPECT_TRUE(config.zones.empty());
    EXPECT_TRUE(config.dungeons.empty());
}

}  // namespace
