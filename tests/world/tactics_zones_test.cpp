// Tactics zones: the zone file's two layouts and its damaged forms, the load on a map change
// through the archive, the point and pair queries on the current map, the sound's reading of the
// own character's zone, and the zone walls the game master can show.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/program_hooks.h"
#include "app/sound/sound_world.h"
#include "state/game_data.h"
#include "tests/model/model_fixture.h"
#include "tests/support/picture_compare.h"
#include "tools/writers/tactics_zone_writer.h"
#include "world/world_mgr.h"

namespace {

using plat::gfx::Blend;
using plat::gfx::Cull;
using plat::gfx::IDevice;
using plat::gfx::PrimitiveType;
using plat::gfx::RecordedDraw;
using plat::gfx::RenderState;
using plat::gfx::Result;
using plat::gfx::TransformType;
using plat::math::Vec3;
using velmor::test::MakeTexture;
using velmor::test::Picture;
using velmor::test::ProbeMatches;
using velmor::test::ReadSurface;
using velmor::test::SquareTacticsZone;
using velmor::test::TacticsZoneFileSpec;
using velmor::test::TacticsZoneSpec;
using velmor::test::WriteTacticsZones;

class TacticsZonesTest : public model_test::ModelTest {
protected:
    // The globals outlive the fixture object, so a map id, display switch or zone list left behind
    // would change what a later test sees. They are put back before the base fixture tears down.
    void TearDown() override {
        g_GameData.m_MapId = 0;
        g_GameData.m_TacticsZoneDisplay = 0;
        ResetWorldMgrForTests();
        ModelTest::TearDown();
    }

    // The world's zones read from a file of these zones.
    void Load(const TacticsZoneFileSpec& spec) {
        // A failed assertion here returns from Load only; the calling test carries on with
        // whatever zones the world already held.
        ASSERT_TRUE(ReadTacticsZones(WriteTacticsZones(spec), "zon", World().tacticsZones));
    }

    // Mounts a fresh archive holding the zone file (none for null).
    void MountZoneFile(const TacticsZoneFileSpec* spec) {
        // The previous archive is released first, so a test can call this several times and each
        // load sees only the newest files.
        UnmountDataArchive();
        VelmorAsset::ArchiveWriter archive;
        // The archive holds a file even when there is no zone file. The null case therefore tests
        // a mounted archive that lacks the zone file, not a failed mount.
        archive.AddFile("world/other.txt", std::vector<uint8_t>{1});
        if (spec != nullptr) {
            archive.AddFile("world/TacticsZone.zon", WriteTacticsZones(*spec));
        }
        archive.WriteFiles(dir_ / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
    }

    static CWorldMgr& World() { return g_WorldMgr; }
};

// Two zones on map 1, the first over (0, 0)..(10, 10), the second over (20, 0)..(30, 10).
TacticsZoneFileSpec TwoSquares() {
    // The gap from x = 10 to x = 20 gives later tests points that lie between the zones. Kinds 3
    // and 4 tell the zones apart, and only the first has a nonzero extra, 9.
    TacticsZoneFileSpec spec;
    spec.zones = {SquareTacticsZone(0, 0, 10, 10, 1, 3), SquareTacticsZone(20, 0, 30, 10, 1, 4)};
    spec.zones[0].extra = 9;
    return spec;
}

// ---- Reading the file ----

TEST_F(TacticsZonesTest, VersionThreeRecordsKeepEveryFieldAndTheirPlaceInTheList) {
    TacticsZoneFileSpec spec;
    TacticsZoneSpec zone;
    zone.heightMode = 1;
    zone.kind = 5;
    zone.extra = 6;
    // Twelve different coordinates make a swapped corner or axis show up in the comparisons below.
    zone.corners = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}};
    zone.low = -2.5f;
    zone.high = 40.0f;
    // The two bytes of the id differ, so a reader that took one byte or reversed their order would
    // not give 0x1234.
    zone.mapId = 0x1234;
    spec.zones = {zone, SquareTacticsZone(0, 0, 1, 1, 7, 2)};
    std::vector<STacticsZone> zones;
    ASSERT_TRUE(ReadTacticsZones(WriteTacticsZones(spec), "zon", zones));
    ASSERT_EQ(zones.size(), 2u);
    const STacticsZone& z = zones[0];
    EXPECT_EQ(z.heightMode, 1);
    EXPECT_EQ(z.kind, 5);
    EXPECT_EQ(z.extra, 6);
    EXPECT_EQ(z.corners[0], (Vec3{1, 2, 3}));
    EXPECT_EQ(z.corners[1], (Vec3{4, 5, 6}));
    EXPECT_EQ(z.corners[2], (Vec3{7, 8, 9}));
    EXPECT_EQ(z.corners[3], (Vec3{10, 11, 12}));
    EXPECT_EQ(z.low, -2.5f);
    EXPECT_EQ(z.high, 40.0f);
    EXPECT_EQ(z.mapId, 0x1234);
    // The spec sets no index: the reader numbers the zones by their place in the file, 0 for the
    // first and 1 for the second.
    EXPECT_EQ(z.index, 0);
    EXPECT_EQ(zones[1].mapId, 7);
    EXPECT_EQ(zones[1].index, 1);
}

TEST_F(TacticsZonesTest, VersionTwoRecordsLeaveTheLaterFieldsAtTheirDefaults) {
    // Versions 2 and 1 go through the same expectations: two corners per zone, and no extra, far
    // corners or height range.
    for (const int32_t version : {2, 1}) {
        SCOPED_TRACE(version);
        TacticsZoneFileSpec spec = TwoSquares();
        spec.version = version;
        spec.zones[0].extra = 9;                     // not written
        // The second zone's fields are checked below as well, and they come out right only if the
        // reader steps over all 300 characters of this name.
        spec.zones[0].name = std::string(300, 'n');  // longer than any name buffer
        std::vector<STacticsZone> zones;
        ASSERT_TRUE(ReadTacticsZones(WriteTacticsZones(spec), "zon", zones));
        ASSERT_EQ(zones.size(), 2u);
        for (const STacticsZone& z : zones) {
            EXPECT_EQ(z.extra, 0);
            // The square's other two corners are absent from the older layout, so they stay at the
            // origin. Such a zone has no closed outline to test a point against.
            EXPECT_EQ(z.corners[2], (Vec3{}));
            EXPECT_EQ(z.corners[3], (Vec3{}));
            EXPECT_EQ(z.low, 0.0f);
            EXPECT_EQ(z.high, 0.0f);
        }
        EXPECT_EQ(zones[0].corners[1], (Vec3{10, 0, 0}));
        EXPECT_EQ(zones[0].kind, 3);
        EXPECT_EQ(zones[1].corners[0], (Vec3{20, 0, 0}));
        EXPECT_EQ(zones[1].kind, 4);
        EXPECT_EQ(zones[1].mapId, 1);
        EXPECT_EQ(zones[1].index, 1);
    }
}

// Mode 0 ignores the stored heights and gives -100..500. Modes 1 and 2 keep them but sort the
// pair, so 7 and 3 become 3..7, and 9 and -1 become -1..9. Code that uses a loaded zone can rely
// on low not exceeding high in these modes.
TEST_F(TacticsZonesTest, HeightRangesFollowTheModeAndEndLowFirst) {
    struct Case {
        uint8_t mode;
        float low, high;
        float wantLow, wantHigh;
    };
    const Case cases[] = {
        {0, 7, 3, -100, 500}, {0, 1, 2, -100, 500}, {1, 7, 3, 3, 7},
        {1, 3, 7, 3, 7},      {2, 9, -1, -1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.mode} << " " << c.low << ".." << c.high);
        TacticsZoneFileSpec spec;
        spec.zones = {SquareTacticsZone(0, 0, 1, 1, 1, 1)};
        spec.zones[0].heightMode = c.mode;
        spec.zones[0].low = c.low;
        spec.zones[0].high = c.high;
        std::vector<STacticsZone> zones;
        ASSERT_TRUE(ReadTacticsZones(WriteTacticsZones(spec), "zon", zones));
        EXPECT_EQ(zones[0].low, c.wantLow);
        EXPECT_EQ(zones[0].high, c.wantHigh);
    }
}

// Each case spoils one thing in an otherwise good two-zone file: a count or length that disagrees
// with the data, or bytes missing from the end. The reader must answer false, log once and leave
// the caller's list untouched.
TEST_F(TacticsZonesTest, ADamagedFileFailsWholeAndKeepsTheZonesItWouldReplace) {
    struct Case {
        const char* name;
        void (*damage)(TacticsZoneFileSpec&);
        const char* report;
    };
    // A count of 3 over two records and the huge count must both be refused as a count, before any
    // record is blamed. The name length of 1000 sits in the second record, so it is met after a
    // good first one.
    const Case cases[] = {
        {"negative count", [](TacticsZoneFileSpec& s) { s.zoneCount = -1; }, "zone count"},
        {"count beyond the bytes", [](TacticsZoneFileSpec& s) { s.zoneCount = 3; }, "zone count"},
        {"huge count", [](TacticsZoneFileSpec& s) { s.zoneCount = 0x7FFFFFFF; }, "zone count"},
        {"negative name length", [](TacticsZoneFileSpec& s) { s.zones[0].nameLength = -1; },
         "zone name length"},
        {"name beyond the bytes", [](TacticsZoneFileSpec& s) { s.zones[1].nameLength = 1000; },
         "zone name length"},
        {"short last record", [](TacticsZoneFileSpec& s) { s.cutBytes = 9; }, "zone"},
        {"no count", [](TacticsZoneFileSpec& s) { s.zones.clear(), s.cutBytes = 4; }, "zone count"},
        {"short version-two record",
         [](TacticsZoneFileSpec& s) {
             s.version = 2;
             // With an empty name, the byte that goes missing cannot be a character of the name.
             s.zones[1].name.clear();
             s.cutBytes = 1;
         },
         "zone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TacticsZoneFileSpec spec = TwoSquares();
        c.damage(spec);
        // One marked zone stands in for the list already loaded. Damage in the second record would
        // reveal a reader that cleared or filled this list as it went: the size would no longer be
        // 1 or the kind no longer 42.
        std::vector<STacticsZone> zones(1);
        zones[0].kind = 42;
        // The captured log grows across cases, so it is emptied to let the count below mean
        // exactly one line for this failure.
        logLines_.clear();
        EXPECT_FALSE(
            ReadTacticsZones(WriteTacticsZones(spec), "data/world/TacticsZone.zon", zones));
        ASSERT_EQ(zones.size(), 1u);
        EXPECT_EQ(zones[0].kind, 42);
        ASSERT_EQ(logLines_.size(), 1u);
        EXPECT_NE(logLines_[0].find("data/world/TacticsZone.zon: "), std::string::npos)
            << logLines_[0];
        EXPECT_NE(logLines_[0].find(c.report), std::string::npos) << logLines_[0];
    }
}

// The three later loads run against the same world without a reset, because the point is what each
// one does to the list the previous one left.
TEST_F(TacticsZonesTest, EveryMapChangeReloadsTheFileAndAMissingOrDamagedOneKeepsTheZones) {
    TacticsZoneFileSpec first = TwoSquares();
    MountZoneFile(&first);
    World().LoadTacticsZones();
    ASSERT_EQ(World().tacticsZones.size(), 2u);

    TacticsZoneFileSpec second;
    second.zones = {SquareTacticsZone(5, 5, 6, 6, 12, 2)};
    MountZoneFile(&second);
    World().LoadTacticsZones();
    // One zone, not three: a good file replaces the list instead of adding to it. Map id 12 then
    // identifies this file's zone in the two failing loads that follow.
    ASSERT_EQ(World().tacticsZones.size(), 1u);
    EXPECT_EQ(World().tacticsZones[0].mapId, 12);

    MountZoneFile(nullptr);
    World().LoadTacticsZones();
    ASSERT_EQ(World().tacticsZones.size(), 1u);
    EXPECT_EQ(World().tacticsZones[0].mapId, 12);

    TacticsZoneFileSpec damaged = TwoSquares();
    // The count and the first record are still whole, yet nothing of this file may replace the
    // zone of map 12.
    damaged.cutBytes = 2;
    MountZoneFile(&damaged);
    World().LoadTacticsZones();
    ASSERT_EQ(World().tacticsZones.size(), 1u);
    EXPECT_EQ(World().tacticsZones[0].mapId, 12);
}

// ---- Points in zones ----

TEST_F(TacticsZonesTest, APointIsInsideOnlyStrictlyWithinTheWallsWhateverItsHeight) {
    // The same square is tested in both windings, so the answer may not depend on the order in
    // which the corners run. Points exactly on a wall or corner count as outside, and a height of
    // -1000 or 1e6 changes nothing, even beyond the zone's own range.
    TacticsZoneFileSpec spec;
    spec.zones = {SquareTacticsZone(0, 0, 10, 10, 1, 1)};
    TacticsZoneSpec reversed = spec.zones[0];
    std::swap(reversed.corners[1], reversed.corners[3]);  // the other winding
    TacticsZoneSpec slanted;                              // a diamond around (0, 0)
    // The diamond holds points with |x| + |z| below 5. (1, 1) sums to 2 and is inside; (4, 4) sums
    // to 8 and is outside, although it lies within the -5..5 bounding square. A plain range check
    // on x and z would fail here.
    slanted.corners = {{{-5, 0, 0}, {0, 0, 5}, {5, 0, 0}, {0, 0, -5}}};
    spec.zones.push_back(reversed);
    spec.zones.push_back(slanted);
    Load(spec);
    struct Case {
        Vec3 point;
        bool inside;
    };
    const Case square[] = {
        {{5, 0, 5}, true},  {{0.01f, 0, 9.99f}, true}, {{5, -1000, 5}, true}, {{5, 1e6f, 5}, true},
        {{0, 0, 5}, false}, {{10, 0, 5}, false},       {{5, 0, 0}, false},    {{5, 0, 10}, false},
        {{0, 0, 0}, false}, {{10.01f, 0, 5}, false},   {{-3, 0, -3}, false},
    };
    for (const Case& c : square) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << "," << c.point.z);
        EXPECT_EQ(TacticsZoneHolds(World().tacticsZones[0], c.point), c.inside);
        EXPECT_EQ(TacticsZoneHolds(World().tacticsZones[1], c.point), c.inside);
    }
    EXPECT_TRUE(TacticsZoneHolds(World().tacticsZones[2], {1, 0, 1}));
    EXPECT_FALSE(TacticsZoneHolds(World().tacticsZones[2], {4, 0, 4}));
}

TEST_F(TacticsZonesTest, OnlyZonesOfTheCurrentMapAnswerThoughEveryMapStaysLoaded) {
    TacticsZoneFileSpec spec;
    spec.zones = {SquareTacticsZone(0, 0, 10, 10, 12, 3)};
    Load(spec);
    // The nonzero start value shows that a query finding nothing writes 0 to the kind and does not
    // just leave it alone.
    uint8_t kind = 7;
    uint8_t extra = 7;
    g_GameData.m_MapId = 13;
    EXPECT_EQ(World().GetTacticsZoneAt({5, 0, 5}, kind, extra), 0);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(World().tacticsZones.size(), 1u);
    g_GameData.m_MapId = 12;
    EXPECT_EQ(World().GetTacticsZoneAt({5, 0, 5}, kind, extra), 1);
    EXPECT_EQ(kind, 3);
}

TEST_F(TacticsZonesTest, SingleModeTakesTheFirstZoneHoldingEitherPoint) {
    TacticsZoneFileSpec spec = TwoSquares();
    // This zone contains the other two, so it can win only where neither of them holds a point, as
    // at x = 15.
    spec.zones.push_back(SquareTacticsZone(0, 0, 30, 10, 1, 8));  // over both, but later
    spec.zones[1].extra = 2;
    Load(spec);
    g_GameData.m_MapId = 1;
    struct Case {
        const char* name;
        Vec3 first;
        std::optional<Vec3> second;
        int32_t result;
        uint8_t kind, extra;
    };
    // Zones are walked in list order and each is tried against both points before the next. With
    // the first point at x = 25 and the second at x = 5, the first zone already holds the second
    // point, so the answer is kind 3 and extra 9, not the 4 and 2 of the zone around the first
    // point.
    const Case cases[] = {
        {"first point in the first zone", {5, 0, 5}, std::nullopt, 1, 3, 9},
        {"first point in the second zone", {25, 0, 5}, std::nullopt, 1, 4, 2},
        {"only the third zone", {15, 0, 5}, std::nullopt, 1, 8, 0},
        {"second point decides", {-5, 0, 5}, Vec3{25, 0, 5}, 1, 4, 2},
        {"zone order before point order", {25, 0, 5}, Vec3{5, 0, 5}, 1, 3, 9},
        {"none", {-5, 0, 5}, Vec3{50, 0, 5}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 77 belongs to no zone, so the last case proves that a miss in single mode clears both
        // outputs.
        uint8_t kind = 77;
        uint8_t extra = 77;
        EXPECT_EQ(
            World().GetTacticsZoneAt(c.first, c.second ? &*c.second : nullptr, kind, extra, 0),
            c.result);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(extra, c.extra);
    }
}

// In pair mode a result of 1 has two meanings, told apart by the kind: nonzero when one zone holds
// both points, 0 when a zone holds just one of them. A result of 0 means that no zone holds either
// point.
TEST_F(TacticsZonesTest, PairModeTellsBothInsideFromAPairThatCrossesABorder) {
    Load(TwoSquares());
    g_GameData.m_MapId = 1;
    struct Case {
        const char* name;
        Vec3 first;
        Vec3 second;
        int32_t result;
        uint8_t kind, extra;
    };
    // For x = 5 and x = 25 the first zone holds only one point, which settles the answer as a
    // crossing with kind 0 and extra 0; the second zone's kind 4 never appears.
    const Case cases[] = {
        {"both in the first", {2, 0, 2}, {8, 0, 8}, 1, 3, 9},
        {"both in the second", {22, 0, 2}, {28, 0, 8}, 1, 4, 0},
        {"caster outside, target inside", {-5, 0, 5}, {5, 0, 5}, 1, 0, 0},
        {"caster inside, target outside", {5, 0, 5}, {15, 0, 5}, 1, 0, 0},
        {"one in each zone: the first crosses", {5, 0, 5}, {25, 0, 5}, 1, 0, 0},
        {"both outside every zone", {15, 0, 5}, {-5, 0, 5}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t kind = 77;
        uint8_t extra = 77;
        EXPECT_EQ(World().GetTacticsZoneAt(c.first, &c.second, kind, extra, 1), c.result);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(extra, c.extra);
    }
    // Without a second point, pair mode returns before touching the outputs, unlike a miss, which
    // sets them to 0. A caller must not read them after this call unless it set them itself.
    uint8_t kind = 77;
    uint8_t extra = 77;
    EXPECT_EQ(World().GetTacticsZoneAt({5, 0, 5}, nullptr, kind, extra, 1), 0);
    EXPECT_EQ(kind, 77) << "no second point leaves the outputs";
    EXPECT_EQ(extra, 77);
}

TEST_F(TacticsZonesTest, TheSoundHearsTheZoneKindAtTheOwnCharacter) {
    InstallProgramHooks();
    Load(TwoSquares());
    g_GameData.m_MapId = 1;
    EXPECT_EQ(GetSoundWorld().GetPlayerTacticsZoneKind(), -1) << "no own character";
    CCharacter own;
    World().myCharacter = &own;
    // x = 25 and x = 5 fall in the second and first zone, and x = 15 in the gap. The sound gets -1
    // there, the same answer as with no own character, where the map query itself would report
    // kind 0.
    for (const auto& [x, kind] : {std::pair{25.0f, 4}, {5.0f, 3}, {15.0f, -1}}) {
        own.position[0] = x;
        own.position[2] = 5;
        EXPECT_EQ(GetSoundWorld().GetPlayerTacticsZoneKind(), kind) << x;
    }
    // The character is a local of this test, so the world must let go of it before it is destroyed
    // and before TearDown resets the world.
    World().myCharacter = nullptr;
    ResetProgramHooks();
}

// ---- The zone walls ----

TEST_F(TacticsZonesTest, TheDisplayDrawsFourColouredWallsPerZoneOfTheMapOnlyWhileOn) {
    CreateDevice();
    // A fatal failure inside the helper does not stop this test by itself, and the code below
    // would go on to use a missing device.
    if (HasFatalFailure()) {
        return;
    }
    TacticsZoneFileSpec spec;
    // The second zone is on map 2 and is skipped, so the draws run 0 to 3 for the first zone, 4 to
    // 7 for the third and 8 to 11 for the fourth.
    spec.zones = {SquareTacticsZone(0, 0, 10, 20, 1, 1), SquareTacticsZone(0, 0, 1, 1, 2, 1),
                  SquareTacticsZone(50, 50, 60, 60, 1, 1), SquareTacticsZone(0, 0, 1, 1, 1, 1)};
    spec.zones[0].heightMode = 0;
    spec.zones[2].heightMode = 1;
    spec.zones[2].low = 7;
    spec.zones[2].high = 3;
    spec.zones[3].heightMode = 4;
    Load(spec);
    g_GameData.m_MapId = 1;

    size_t mark = device_->Mark();
    World().RenderTacticsZones();
    EXPECT_TRUE(device_->Draws(mark).empty()) << "the display is off";

    g_GameData.m_TacticsZoneDisplay = 1;
    // A moved world matrix and a bound texture are set beforehand, so the identity matrix and
    // empty texture slot checked later must come from the wall drawing.
    device_->SetTransform(TransformType::World, plat::math::MatrixTranslation(1, 2, 3));
    device_->SetTexture(0, MakeTexture(*device_, 1, 1, {0xFFFFFFFF}).Get());
    mark = device_->Mark();
    World().RenderTacticsZones();
    const std::vector<RecordedDraw> draws = device_->Draws(mark);
    ASSERT_EQ(draws.size(), 12u) << "three zones of map 1, four walls each";
    for (const RecordedDraw& d : draws) {
        EXPECT_EQ(d.type, PrimitiveType::TriangleStrip);
        EXPECT_EQ(d.primCount, 2u);
        EXPECT_EQ(d.fvf, plat::gfx::fvf::Xyz | plat::gfx::fvf::Diffuse);
        EXPECT_EQ(d.textures[0], 0u) << "untextured";
        ASSERT_EQ(d.vertexCount, 4u);
        // Vertices run bottom and top at the wall's start, then bottom and top at its end. Each
        // has its own colour, and all share alpha 0x90.
        EXPECT_EQ(d.Diffuse(0), 0x908056B4u);
        EXPECT_EQ(d.Diffuse(1), 0x900056B4u);
        EXPECT_EQ(d.Diffuse(2), 0x9000FFB4u);
        EXPECT_EQ(d.Diffuse(3), 0x90FF56FFu);
    }
    // The walls A-B, B-C, C-D, D-A of the first zone, bottom then top at each end.
    const Vec3 corners[4] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 20}, {0, 0, 20}};
    for (int wall = 0; wall < 4; ++wall) {
        SCOPED_TRACE(wall);
        const Vec3& a = corners[wall];
        // The remainder closes the outline: wall 3 runs from corner 3 back to corner 0.
        const Vec3& b = corners[(wall + 1) % 4];
        // The -100 and 500 are the range the reader assigns to height mode 0, so this also covers
        // the path from file to vertices.
        EXPECT_EQ(draws[wall].Position(0), (plat::math::Vec4{a.x, -100, a.z, 1}));
        EXPECT_EQ(draws[wall].Position(1), (plat::math::Vec4{a.x, 500, a.z, 1}));
        EXPECT_EQ(draws[wall].Position(2), (plat::math::Vec4{b.x, -100, b.z, 1}));
        EXPECT_EQ(draws[wall].Position(3), (plat::math::Vec4{b.x, 500, b.z, 1}));
    }
    // The file gave this zone 7 and 3; the reader sorted them, so the bottom vertex is at 3 and
    // the top at 7.
    EXPECT_EQ(draws[4].Position(0).y, 3.0f) << "height mode 1 spans its own range";
    EXPECT_EQ(draws[4].Position(1).y, 7.0f);
    EXPECT_EQ(draws[8].Position(0).y, 0.0f) << "other modes span nothing";
    EXPECT_EQ(draws[8].Position(1).y, 0.0f);

    // These states are still in place after the call. Whatever draws next must set its own world
    // matrix and blending, since the earlier translation is not restored.
    EXPECT_EQ(device_->GetTransform(TransformType::World), plat::math::MatrixIdentity());
    EXPECT_EQ(device_->GetRenderState(RenderState::ZEnable), 1u);
    EXPECT_EQ(device_->GetRenderState(RenderState::ZWriteEnable), 1u);
    EXPECT_EQ(device_->GetRenderState(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(device_->GetRenderState(RenderState::SrcBlend),
              static_cast<uint32_t>(Blend::SrcAlpha));
    EXPECT_EQ(device_->GetRenderState(RenderState::DestBlend),
              static_cast<uint32_t>(Blend::InvSrcAlpha));
}

// Drawn through OpenGL.
class TacticsZonesGlTest : public TacticsZonesTest {};

TEST_F(TacticsZonesGlTest, AWallFacingTheCameraShowsItsFourCornerColoursAtAlpha0x90) {
    constexpr uint32_t kSize = 128;
    CreateGlDevice(kSize);
    // A skip or fatal failure raised inside the helper only ends the helper, so both are checked
    // before the device is used.
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    // The wall A-B spans the screen; the zone's far wall C-D lies behind it and fails the depth
    // test, the side walls are seen edge on.
    TacticsZoneFileSpec spec;
    // The wall A-B covers 0..1 in x and y, exactly the orthographic view set below, so its four
    // corners land in the four corners of the picture. It lies at z = 0, which maps to depth 0.5,
    // while C-D at z = 1 maps to depth 1 and is drawn later.
    spec.zones = {SquareTacticsZone(0, 0, 1, 1, 1, 1)};
    spec.zones[0].low = 0;
    spec.zones[0].high = 1;
    Load(spec);
    g_GameData.m_MapId = 1;
    g_GameData.m_TacticsZoneDisplay = 1;

    IDevice& d = *device_;
    ASSERT_EQ(d.BeginScene(), Result::Ok);
    d.Clear({}, plat::gfx::clear::Target | plat::gfx::clear::ZBuffer, 0xFF000000, 1.0f, 0);
    // Without culling, the wall shows whichever way its strip winds, and without fog its colours
    // reach the picture unchanged except for blending.
    d.SetRenderState(RenderState::CullMode, Cull::None);
    d.SetRenderState(RenderState::FogEnable, false);
    d.SetTransform(TransformType::View, plat::math::MatrixIdentity());
    d.SetTransform(TransformType::Projection,
                   plat::math::MatrixOrthoOffCenterLH(0, 1, 0, 1, -1, 1));
    World().RenderTacticsZones();
    ASSERT_EQ(d.EndScene(), Result::Ok);
    const Picture picture = ReadSurface(d, *d.GetBackBuffer(0, 0));
    ASSERT_EQ(picture.size(), kSize * kSize);

    // Each corner's colour scaled by its alpha over black.
    const auto over = [](uint32_t colour) {
        // For 0x908056B4 the alpha is 144. Red 128 gives (128 * 144 + 127) / 255 = 72, green 86
        // gives 49 and blue 180 gives 102, so the result is 0xFF483166. Adding 127 rounds to the
        // nearest value instead of down.
        const uint32_t a = colour >> 24;
        uint32_t out = 0xFF000000u;
        for (int shift : {16, 8, 0}) {
            out |= ((colour >> shift & 0xFF) * a + 127) / 255 << shift;
        }
        return out;
    };
    // Picture rows count from the top, so the wall's bottom edge at y = 0 is read in row 127 and
    // its top edge in row 0.
    const uint32_t last = kSize - 1;
    EXPECT_TRUE(ProbeMatches(picture, kSize, {"A at the bottom", 0, last, over(0x908056B4u)}));
    EXPECT_TRUE(ProbeMatches(picture, kSize, {"A at the top", 0, 0, over(0x900056B4u)}));
    EXPECT_TRUE(ProbeMatches(picture, kSize, {"B at the bottom", last, last, over(0x9000FFB4u)}));
    EXPECT_TRUE(ProbeMatches(picture, kSize, {"B at the top", last, 0, over(0x90FF56FFu)}));
}

}  // namespace
