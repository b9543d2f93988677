// The map board's zone map: where world points land on the picture, the markers built from the
// zone's area data, what each filter check shows, the hidden map, translucency, the party tip,
// the player's arrow, and the area marks laid through the marker effect.

#include <bit>
#include <cmath>
#include <cstring>

#include "state/net_work.h"
#include "state/npc_file.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tests/support/npc_file_writer.h"
#include "tests/support/recording_effect.h"
#include "tests/ui/map/map_board_fixture.h"
#include "ui/framework/window/game_windows.h"
#include "ui/framework/window/window_manager.h"

namespace map_test {
namespace {

// These tests check what the board's zone map draws, by filling the global game and world state
// with one situation, drawing a frame and reading the recorded quads and text back by image name.
// One group calls plain functions: the conversion from world to picture pixels and the two
// builders that turn area data into markers. The others open a board, plant markers, quest marks,
// obelisks or party members in the state it reads, and draw again after each change, since
// filters, map and scene take effect at the next draw. The last group covers area marks, which go
// through a render target when the marker effect is loaded and are plain images otherwise. Much of
// the state is global, so tests that set more than the fixture restores clear it themselves.
TEST(ZoneMapPixelTest, FieldsAndDungeonsMapOntoThePicture) {
    const ZoneMapFrame field{1024.0f, false, 0.0f, 0.0f};
    // The last two values are the picture's width and height for a dungeon. The 188 in the
    // expected heights is 700 - 512, so the result is measured from the top of a 512 picture: at z
    // = 512, 350 - 188 = 162. With a height of 0 the same sum gives 0 - (0 - 512) = 512, the
    // bottom edge expected of the unscaled frame.
    const ZoneMapFrame dungeon{1024.0f, true, 600.0f, 700.0f};
    const ZoneMapFrame unscaled{1024.0f, true, 0.0f, 0.0f};
    const struct {
        ZoneMapFrame frame;
        float x, z;
        int32_t px, pz;
    } cases[] = {
        {field, 512, 512, 256, 256},
        {field, 0, 100, 0, 462},   // x = 0 stays 0
        {field, 100, 0, 50, 0},    // so does z = 0
        {field, 1, 1023, 1, 1},    // 0.5 rounds away from zero
        {field, -1, 1024, -1, 0},  // -0.5 as well
        // x / 1024 x 600 and (1024 - z) / 1024 x 700 - 188
        {dungeon, 512, 512, 300, 162},
        {dungeon, 1024, 1024, 600, -188},
        // A dungeon without a record: everything at the bottom-left corner.
        {unscaled, 512, 512, 0, 512},
    };
    for (const auto& c : cases) {
        // On a field the picture is 512 wide for a world of 1024, so x is halved, and z is flipped
        // before it is halved because world z grows upwards and pixels grow downwards. For z = 100
        // that is (1024 - 100) / 2 = 462. A z of exactly 0 skips the flip and gives 0, not 512.
        const ZoneMapPixel p = MapToPixel(c.frame, c.x, c.z);
        EXPECT_EQ(p.x, c.px) << c.x << "," << c.z;
        EXPECT_EQ(p.z, c.pz) << c.x << "," << c.z;
    }
}

// Adds builders for the world's area data and helpers that turn a world point into the screen
// place where its marker is expected. The expected places come from the board's own MapToPixel, so
// the drawing tests check offsets and choice of image, while the conversion itself is pinned by
// the pixel test.
class ZoneMapTest : public MapBoardTest {
protected:
    // The array one element longer, the new last element returned.
    template <class T>
    static T& Append(std::unique_ptr<T[]>& array, int32_t& count) {
        // The area data keeps bare arrays with a separate count, so growing by one means a new
        // allocation. Elements are moved, not copied, because they own arrays of their own through
        // unique_ptr. The returned reference is valid until the next Append to the same array,
        // which frees the old storage.
        auto grown = std::make_unique<T[]>(static_cast<size_t>(count) + 1);
        for (int32_t i = 0; i < count; ++i) {
            grown[i] = std::move(array[i]);
        }
        array = std::move(grown);
        return array[count++];
    }
    // An empty id list is allowed: it leaves idCount at 0 with a zero-length array, which is how
    // the test for an area without monsters is set up.
    void AddArea(int32_t x, int32_t z, std::vector<int32_t> ids) {
        CWorldAreaData& areas = AreaData();
        WORLD_AREA& area = Append(areas.areas, areas.areaCount);
        area.centreX = x;
        area.centreZ = z;
        area.idCount = static_cast<int32_t>(ids.size());
        area.ids = std::make_unique<int32_t[]>(ids.size());
        std::copy(ids.begin(), ids.end(), area.ids.get());
    }
    // One entry stands for one NPC of the file, named by its type and its index, with each place
    // where it stands. The middle component of a point is its height, and the markers use only the
    // first and third.
    void AddNpc(int32_t kind, int32_t index, std::vector<plat::math::Vec3> points) {
        CWorldAreaData& areas = AreaData();
        WORLD_NPC_POINTS& entry = Append(areas.placements, areas.placementCount);
        entry.kind = kind;
        entry.index = index;
        entry.pointCount = static_cast<int32_t>(points.size());
        entry.points = std::make_unique<plat::math::Vec3[]>(points.size());
        std::copy(points.begin(), points.end(), entry.points.get());
    }
    // The picture's top-left corner on the screen.
    int32_t Ox() { return Board().m_nX + 16; }
    // Both corners are worked out from the board's position at each call, so an expectation has to
    // be computed after the board is open and placed.
    int32_t Oy() { return Board().m_nY + 43; }
    // Where a 16-pixel marker of the world point is drawn.
    std::pair<float, float> At16(float x, float z) {
        // MapToPixel gives the marker's centre and the drawn quad starts 8 pixels, half its size,
        // up and left of it. World (512, 512) on the 1024 field is pixel (256, 256), so the quad
        // starts at (248, 248) from the picture's corner.
        const ZoneMapPixel p = Board().MapToPixel(x, z);
        return {static_cast<float>(Ox() + p.x - 8), static_cast<float>(Oy() + p.z - 8)};
    }
    static std::pair<float, float> Place(const Quad& q) { return {q.x, q.y}; }
};

// The level of an area's first monster decides for the whole area, and then each id in the area
// yields one marker at the same centre. Marked levels run from 3 below the player to 3 above, with
// 17 and 20 giving kind 0 and 23 giving kind 1; 16 and 24 lie just outside.
TEST_F(ZoneMapTest, AnAreaIsMarkedByItsFirstMonstersLevel) {
    // The player is level 20.
    H().Game().MonsterRows({{{"id", 1}, {"level", 17}},
                            {{"id", 2}, {"level", 20}},
                            {{"id", 3}, {"level", 23}},
                            {{"id", 4}, {"level", 24}},
                            {{"id", 5}, {"level", 16}}});
    // Monster 1 at level 17 puts the area in range, so monster 4 is marked too although its own
    // level 24 would not qualify.
    AddArea(100, 200, {1, 4});     // P - 3: kind 0, one marker per monster
    AddArea(110, 210, {2});        // P
    AddArea(120, 220, {3});        // P + 3: kind 1
    AddArea(130, 230, {4, 2, 2});  // P + 4 first: none, whatever follows
    AddArea(140, 240, {5});        // P - 4
    AddArea(150, 250, {999});      // no monster information
    AddArea(160, 260, {});
    const std::vector<MAP_MARKER> markers =
        BuildMonsterAreaMarkers(g_WorldMgr.areaData.get(), 20, g_GameData.m_DataFile);
    // Two markers from the first area and one each from the second and third make four; the
    // remaining areas add none. The check has to be fatal because the loop below indexes the
    // expected table by marker number.
    ASSERT_EQ(markers.size(), 4u);
    const int32_t expected[][3] = {{0, 100, 200}, {0, 100, 200}, {0, 110, 210}, {1, 120, 220}};
    for (size_t i = 0; i < markers.size(); ++i) {
        EXPECT_EQ(markers[i].kind, expected[i][0]) << i;
        EXPECT_EQ(markers[i].x, expected[i][1]) << i;
        EXPECT_EQ(markers[i].z, expected[i][2]) << i;
    }
    // Without area data the builder returns an empty list, so a caller needs no null check of its
    // own.
    EXPECT_TRUE(BuildMonsterAreaMarkers(nullptr, 20, g_GameData.m_DataFile).empty());
}

// For type 1 the NPC's function decides the facility, while types 2, 3 and 6 map to one facility
// each and type 4 to none. In every case the NPC must exist in the file: 1/99, 2/2 and 6/2 have no
// record and give no marker.
TEST_F(ZoneMapTest, ServiceNpcsBecomeFacilitiesByTypeAndFunction) {
    velmor::test::NpcFileSpec spec;
    // The position in this array plus one becomes the NPC's index, so the cases below depend on
    // the order: index 4 has function 1 and is the weapon shop, index 7 has function 9 and is the
    // event NPC, and index 8 has function 7, which has no facility.
    const uint8_t functions[] = {4, 50, 51, 1, 2, 3, 9, 7};
    for (uint16_t i = 0; i < sizeof functions; ++i) {
        velmor::test::NpcSpec npc = velmor::test::MakeNpc(1, static_cast<uint16_t>(i + 1), "N");
        npc.functionType = functions[i];
        spec.type1.push_back(npc);
    }
    spec.type2 = {velmor::test::MakeNpc(2, 1, "Gate")};
    // The typed lists start at type 3, so list n holds type n + 3: list 0 is type 3, list 1 is
    // type 4 and list 3 is type 6.
    spec.typed[0] = {velmor::test::MakeNpc(3, 1, "Smith")};
    spec.typed[3] = {velmor::test::MakeNpc(6, 1, "Keeper")};
    spec.typed[1] = {velmor::test::MakeNpc(4, 1, "Other")};
    ASSERT_TRUE(velmor::test::LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
    const struct {
        int32_t type, index;
        int32_t kind;  // -1 none
    } cases[] = {{1, 1, kFacilityPotion},  {1, 2, kFacilityPotion}, {1, 3, kFacilityPotion},
                 {1, 4, kFacilityWeapon},  {1, 5, kFacilityArmour}, {1, 6, kFacilityMiscellaneous},
                 {1, 7, kFacilityEvent},   {1, 8, -1},              {1, 99, -1},
                 {2, 1, kFacilityPortal},  {2, 2, -1},              {3, 1, kFacilityBlacksmith},
                 {6, 1, kFacilityWarehouse}, {6, 2, -1},            {4, 1, -1}};
    for (const auto& c : cases) {
        // Dropping the area data first leaves each case with just the one placement it adds;
        // otherwise the markers of earlier cases would be counted again.
        g_WorldMgr.areaData.reset();
        // Fractions and a negative value show how places become whole numbers: they are cut
        // towards zero, so 10.7 gives 10 and -3.5 gives -3, where rounding down would give -4. Two
        // points also prove that the NPC gets one marker per place.
        AddNpc(c.type, c.index, {{10.7f, 0, 20.9f}, {-3.5f, 0, 40}});
        const std::vector<MAP_MARKER> markers =
            BuildFacilityMarkers(g_WorldMgr.areaData.get(), g_GameData.m_NpcFile);
        if (c.kind < 0) {
            EXPECT_TRUE(markers.empty()) << c.type << "/" << c.index;
            continue;
        }
        ASSERT_EQ(markers.size(), 2u) << c.type << "/" << c.index;
        EXPECT_EQ(markers[0].kind, c.kind) << c.type << "/" << c.index;
        EXPECT_EQ(markers[0].x, 10);
        EXPECT_EQ(markers[0].z, 20);
        EXPECT_EQ(markers[1].x, -3);
    }
    // The NPC file lives in the global game data, so the records are removed here to keep them
    // from the tests that run after this one.
    g_GameData.m_NpcFile.Clear();
}

// Both markers stay in the board's list throughout; only the checks change between the draws. The
// second draw therefore shows that the filter is applied while drawing and needs no reopening or
// rebuilding of the list.
TEST_F(ZoneMapTest, AFacilityShowsAtItsPixelOnlyWhileItsCheckIsOn) {
    CMapBoardWindow& board = OpenBoard();
    // The markers are planted after the board is open, which bypasses the builder and keeps this
    // test independent of the NPC file.
    board.m_FacilityMarkers = {{kFacilityPotion, 512, 512}, {kFacilityWeapon, 100, 900}};
    DrawBoard();
    const std::vector<Quad> potions = Quads("potion");
    ASSERT_EQ(potions.size(), 1u);
    EXPECT_EQ(Place(potions[0]), At16(512, 512));
    EXPECT_EQ(potions[0].colour, 0xFFFFFFFFu);
    EXPECT_TRUE(Quads("weapon").empty()) << "check 9 is off by default";
    MapFilters().on[kFilterWeapon] = true;
    MapFilters().on[kFilterPotion] = false;
    DrawBoard();
    EXPECT_TRUE(Quads("potion").empty());
    ASSERT_EQ(Quads("weapon").size(), 1u);
    EXPECT_EQ(Place(Quads("weapon")[0]), At16(100, 900));
}

// A dungeon is hidden, and so is map 25 even as a field, unless the player holds a skill of type
// 150. The picture is still drawn once when hidden, tinted black, but the markers and the zone
// name are left out.
TEST_F(ZoneMapTest, AHiddenMapDrawsItsPictureBlackAndNothingElse) {
    // The skill row links the pieces: the player's skill set names skill 10 at level 1, and this
    // row gives that pair the type 150 which reveals the map.
    H().Game().SkillRows({{{"id", 10}, {"skilllevel", 1}, {"type", 150}}});
    CMapBoardWindow& board = OpenBoard();
    board.m_FacilityMarkers = {{kFacilityPotion, 512, 512}};
    const struct {
        uint16_t map;
        bool dungeon;
        bool revealed;
        bool hidden;
    } cases[] = {{25, false, false, true}, {12, true, false, true}, {12, false, false, false},
                 {25, false, true, false}, {12, true, true, false}};
    for (const auto& c : cases) {
        // Only the player's map changes here. The board keeps showing zone 12, which is why the
        // picture is looked up under the same name in every case.
        g_GameData.m_MapId = c.map;
        g_WorldMgr.isDungeon = c.dungeon ? 1 : 0;
        // The set is emptied for each case, so a revealing skill from one case cannot carry over
        // into the next.
        g_GameData.m_SetSkills.RemoveAll();
        if (c.revealed) {
            g_GameData.m_SetSkills.Set(1, new SETSKILL_DATA{1, 10, 1});
        }
        DrawBoard();
        const std::vector<Quad> picture = Quads("MiniMap/12.tga");
        ASSERT_EQ(picture.size(), 1u) << c.map;
        EXPECT_EQ(picture[0].colour, c.hidden ? 0xFF000000u : 0xFFFFFFFFu) << c.map;
        EXPECT_EQ(Quads("potion").size(), c.hidden ? 0u : 1u) << c.map;
        const std::vector<std::string> text = TextLines();
        // The zone name is recognised by its text colour, not by its words, so the check does not
        // depend on what the map is called.
        const bool named = std::any_of(text.begin(), text.end(), [](const std::string& line) {
            return line.find("FF2B1200") != std::string::npos;
        });
        EXPECT_EQ(named, !c.hidden) << c.map << ": the zone name";
    }
}

// A missing zone texture also blackens the picture, but unlike on a hidden map the markers are
// still drawn. The two states must stay separate: a black picture alone must not suppress the
// markers.
TEST_F(ZoneMapTest, WithoutAZonePictureTheListIsBlackAndTheMarkersFollow) {
    CMapBoardWindow& board = OpenBoard();
    board.m_FacilityMarkers = {{kFacilityPotion, 512, 512}};
    g_WorldMgr.zoneMapTexture.Reset();
    DrawBoard();
    ASSERT_EQ(Quads("MiniMap/12.tga").size(), 1u);
    EXPECT_EQ(Quads("MiniMap/12.tga")[0].colour, 0xFF000000u);
    EXPECT_EQ(Quads("potion").size(), 1u);
}

// One object of each kind is set up so that a single frame shows how the board's alpha reaches
// them. The facilities and the plain monster mark keep full opacity; the picture and the other
// marks take the alpha.
TEST_F(ZoneMapTest, TranslucencyFadesAllButTheFacilitiesAndThePlainAreaMarks) {
    CMapBoardWindow& board = OpenBoard();
    board.m_fAlpha = 0.4f;
    board.m_FacilityMarkers = {{kFacilityPotion, 512, 512}};
    board.m_MonsterMarkers = {{kMonsterAreaLow, 300, 300}};
    MapFilters().on[kFilterMonsterLow] = true;
    auto* obelisk = new OBELISK_DATA;
    obelisk->ownerCode = 1;
    // The obelisk's fields are unsigned integers that carry the bit pattern of a float, so a
    // numeric conversion here would give the wrong place.
    obelisk->value1 = std::bit_cast<uint32_t>(200.0f);  // x and z as the server sends them
    obelisk->value2 = std::bit_cast<uint32_t>(200.0f);
    g_GameData.m_Obelisks.Set(1, obelisk);
    auto* mark = new MAP_MARK;
    mark->start = 1;
    // The mark's level equals the player's and its quest is not a main one, so it is drawn exactly
    // once as a quest start and fits the one-quad check below.
    mark->level = 20;
    g_GameData.m_MapMarks.Add(mark);
    MapFilters().on[kFilterQuestStart] = true;
    g_GameData.m_RunningEvents.push_back({{{50, 0, 50}}, 1});
    auto* member = new PARTY_DATA;
    member->memberId = 77;
    // The member has to be on map 12, where the player is, since members on other maps get no
    // mark.
    member->map = 12;
    member->x = 400;
    member->z = 400;
    g_GameData.m_PartyList.Add(member);
    DrawBoard();
    // An alpha of 0.4 is 0.4 x 255 = 102, or 0x66, in the top byte, while the colour channels stay
    // at full white.
    const std::map<std::string, uint32_t> expected = {
        {"MiniMap/12.tga", 0x66FFFFFF}, {"obelisk1", 0x66FFFFFF}, {"queststart", 0x66FFFFFF},
        {"eventarea", 0x66FFFFFF},      {"party", 0x66FFFFFF},    {"potion", 0xFFFFFFFF},
        {"low", 0xFFFFFFFF}};
    for (const auto& [name, colour] : expected) {
        const std::vector<Quad> quads = Quads(name);
        ASSERT_EQ(quads.size(), 1u) << name;
        EXPECT_EQ(quads[0].colour, colour) << name;
    }
}

// With the player at level 20, a start mark turns into a low one when the quest is more than 5
// levels below: level 14 is low and level 15 is not. A main quest's start is drawn twice, the
// second time in red, and an end mark is drawn twice for its blink.
TEST_F(ZoneMapTest, QuestMarksFollowTheLevelGapTheMainQuestsAndTheirChecks) {
    OpenBoard();
    g_ExcelXmlData.m_MainQuests = {9};
    // Every mark shares z = 500, so x alone tells them apart in the expectations below.
    const auto add = [](uint8_t start, int32_t level, uint16_t quest, float x) {
        auto* mark = new MAP_MARK;
        mark->start = start;
        mark->level = level;
        mark->questId = quest;
        mark->x = x;
        mark->z = 500;
        g_GameData.m_MapMarks.Add(mark);
    };
    add(1, 14, 1, 100);  // 6 below: low
    add(1, 15, 2, 200);  // 5 below: a start
    add(1, 30, 9, 300);  // a main quest
    add(0, 20, 3, 400);  // an end
    // The low and start checks are switched on here, while the main quest and end checks are used
    // as the fixture left them.
    MapFilters().on[kFilterQuestLow] = true;
    MapFilters().on[kFilterQuestStart] = true;
    DrawBoard();
    std::vector<Quad> low = Quads("questlow");
    ASSERT_EQ(low.size(), 1u);
    EXPECT_EQ(Place(low[0]), At16(100, 500));
    const std::vector<Quad> starts = Quads("queststart");
    // The ordinary start gives one quad and the main quest two at the same place, in the order the
    // marks were added.
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(Place(starts[0]), At16(200, 500));
    EXPECT_EQ(Place(starts[1]), At16(300, 500));
    EXPECT_EQ(Place(starts[2]), At16(300, 500));
    EXPECT_EQ(starts[2].colour, 0xFFFF0000u) << "the main quest's red mark";
    EXPECT_EQ(Quads("questend").size(), 2u) << "drawn, then drawn again in the blink colour";

    g_GameData.m_MapId = 60;
    DrawBoard();
    EXPECT_TRUE(Quads("queststart").empty()) << "no quest marks on map 60";
    // The map is put back before the scene is changed, so the next empty result can be due only to
    // the scene.
    g_GameData.m_MapId = 12;
    g_SceneState = kSceneZoneChange;
    DrawBoard();
    EXPECT_TRUE(Quads("queststart").empty()) << "none outside the game scene";
    g_SceneState = kSceneInGame;
    // Scene and map are valid again at this point, so the marks vanish because of the checks
    // alone.
    for (const int check : {kFilterQuestLow, kFilterQuestStart, kFilterMainQuest, kFilterQuestEnd}) {
        MapFilters().on[check] = false;
    }
    DrawBoard();
    EXPECT_TRUE(Quads("questlow").empty());
    EXPECT_TRUE(Quads("queststart").empty());
    EXPECT_TRUE(Quads("questend").empty());
    // The main quest list is global and would otherwise turn quest 9 into a main quest for later
    // tests as well.
    g_ExcelXmlData.m_MainQuests.clear();
}

// An end mark is drawn once plainly and once more in the blink colour, so the second quad is the
// one to watch. In whole half seconds after 1000, the steps are 0, 1 and 2: white, red, white.
TEST_F(ZoneMapTest, TheQuestEndBlinkTurnsTheSecondEndMarkRedEveryOtherHalfSecond) {
    CMapBoardWindow& board = OpenBoard();
    auto* mark = new MAP_MARK;
    mark->start = 0;
    g_GameData.m_MapMarks.Add(mark);
    // The clock is set before the notice is delivered, so both the notice and the draws that
    // follow run on the test's time.
    H().clock.SetMilliseconds(1000);
    board.OnNotice({10, 43, 1});
    const struct {
        uint32_t at;
        uint32_t colour;
    } steps[] = {{1400, 0xFFFFFFFF}, {1500, 0xFFFF3333}, {2000, 0xFFFFFFFF}};
    for (const auto& step : steps) {
        H().clock.SetMilliseconds(step.at);
        DrawBoard();
        const std::vector<Quad> ends = Quads("questend");
        ASSERT_EQ(ends.size(), 2u);
        EXPECT_EQ(ends[1].colour, step.colour) << step.at;
    }
}

// States 0 to 2 pick the obelisk image of that number and 101 to 103 the portal; 3 and 100, just
// outside these ranges, draw nothing. The two kinds have different forbidden maps: on map 100 an
// obelisk shows but a portal does not, and portals show again at 99 and 121.
TEST_F(ZoneMapTest, ObelisksAndPortalsKeepOffTheirMaps) {
    CMapBoardWindow& board = OpenBoard();
    (void)board;
    const struct {
        uint8_t state;
        uint16_t map;
        const char* image;  // null: none
    } cases[] = {{0, 12, "obelisk0"}, {2, 12, "obelisk2"}, {1, 105, nullptr}, {1, 108, nullptr},
                 {1, 100, "obelisk1"}, {101, 12, "portal"}, {103, 99, "portal"},
                 {102, 100, nullptr},  {102, 120, nullptr}, {101, 121, "portal"},
                 {0, 68, nullptr},     {101, 69, nullptr},  {2, 75, nullptr},
                 {103, 76, nullptr},   {3, 12, nullptr},    {'e' - 1, 12, nullptr}};
    for (const auto& c : cases) {
        // The previous case's entry is removed first, so at most one object can be drawn per case.
        g_GameData.m_Obelisks.RemoveAll();
        auto* obelisk = new OBELISK_DATA;
        obelisk->ownerCode = c.state;
        obelisk->value1 = std::bit_cast<uint32_t>(512.0f);
        obelisk->value2 = std::bit_cast<uint32_t>(512.0f);
        g_GameData.m_Obelisks.Set(1, obelisk);
        g_GameData.m_MapId = c.map;
        DrawBoard();
        std::vector<Quad> drawn;
        for (const Quad& q : Quads()) {
            // Matching by prefix collects every obelisk image, so a wrong state image fails the
            // name check and is not silently passed over.
            if (q.name.rfind("obelisk", 0) == 0 || q.name == "portal") {
                drawn.push_back(q);
            }
        }
        if (c.image == nullptr) {
            EXPECT_TRUE(drawn.empty()) << int(c.state) << " on " << c.map;
            continue;
        }
        ASSERT_EQ(drawn.size(), 1u) << int(c.state) << " on " << c.map;
        EXPECT_EQ(drawn[0].name, c.image);
        // 32 pixels, centred.
        EXPECT_EQ(drawn[0].x, static_cast<float>(Ox() + 256 - 16));
        EXPECT_EQ(drawn[0].width, 32.0f);
    }
}

// The server's obelisk list places them: the owner code is the state drawn, the two values the
// place, x and z.
TEST_F(ZoneMapTest, AnObeliskFromTheServerStandsWhereItsValuesPlaceIt) {
    OpenBoard();
    g_GameData.m_MapId = 12;
    // The record is packed without padding: the id takes bytes 0 to 3, the state byte 4, x bytes 5
    // to 8 and z bytes 9 to 12. The floats start at odd offsets, which is why they are copied in
    // with memcpy.
    uint8_t entry[13] = {};
    entry[0] = 9;      // id
    entry[4] = 101;    // a portal's state
    const uint32_t x = std::bit_cast<uint32_t>(512.0f), z = std::bit_cast<uint32_t>(512.0f);
    std::memcpy(entry + 5, &x, 4);
    std::memcpy(entry + 9, &z, 4);
    CNetWork net;
    net.OnPacket_2101(1, entry);
    DrawBoard();
    std::vector<Quad> portals;
    for (const Quad& q : Quads()) {
        if (q.name == "portal") {
            portals.push_back(q);
        }
    }
    // One portal proves that byte 4 reached the owner code as 101, and its x proves that the first
    // value kept its bits: 512 lands on pixel 256, less 16 for half the image.
    ASSERT_EQ(portals.size(), 1u);
    EXPECT_EQ(portals[0].x, static_cast<float>(Ox() + 256 - 16));
}

// Of the three members only the third is marked: the first is the player, known by the character
// id, and the second is on another map. The tip appears while the mouse is within the mark, whose
// far edge counts as inside: 16 pixels from the corner still hits and 17 does not.
TEST_F(ZoneMapTest, AHoveredPartyMarkNamesItsMemberInATipBox) {
    CMapBoardWindow& board = OpenBoard();
    (void)board;
    g_GameData.m_CharId = 5;
    const auto add = [](uint32_t id, uint16_t map, const char* name, float x) {
        auto* member = new PARTY_DATA;
        member->memberId = id;
        member->map = map;
        std::strncpy(member->name, name, sizeof member->name - 1);
        member->x = x;
        member->z = 512;
        g_GameData.m_PartyList.Add(member);
    };
    add(5, 12, "Me", 100);        // the player
    add(6, 13, "Away", 200);      // another map
    add(7, 12, "Friend", 512);
    const auto [left, top] = At16(512, 512);
    // The corners of the mark come from At16, so the mouse places follow the board wherever it
    // stands.
    for (const auto& [mx, my, tip] : {std::tuple{left + 16.0f, top + 16.0f, true},
                                      std::tuple{left, top, true},
                                      std::tuple{left + 17.0f, top, false}}) {
        H().Idle(static_cast<int32_t>(mx), static_cast<int32_t>(my));
        DrawBoard();
        ASSERT_EQ(Quads("party").size(), 1u);
        const std::vector<std::string> text = TextLines();
        const bool named = std::any_of(text.begin(), text.end(), [](const std::string& line) {
            return line.find("\"Friend\"") != std::string::npos;
        });
        EXPECT_EQ(named, tip) << mx << "," << my;
        if (tip) {
            // The nine parts of the tip's box are expected to be the last nine draws of the frame,
            // so the box lies over the marks. Anything drawn after the tip would shift this index.
            const ui_test::NineSlice box = NineSliceAt(Draws().size() - 9);
            EXPECT_EQ(box.left, mx);
            EXPECT_EQ(box.top, my - 18);
            // The box is sized from the name: six letters at 6 pixels plus 9 make 45. It starts at
            // the mouse and 18 pixels above it.
            EXPECT_EQ(box.right - box.left, 6.0f * 6 + 9);
            EXPECT_EQ(box.bottom - box.top, 19.0f);
        }
    }
}

TEST_F(ZoneMapTest, ThePlayersArrowTurnsWithItsFacingOnlyOnTheBoardsZone) {
    CMapBoardWindow& board = OpenBoard();
    CCharacter player;
    player.position[0] = 512;
    player.position[2] = 512;
    player.direction[0] = 1;
    player.direction[2] = 0;
    // The world keeps a plain pointer to this local character, so it has to be set back to null
    // before the test ends.
    g_WorldMgr.myCharacter = &player;
    DrawBoard();
    std::vector<plat::gfx::RecordedDraw> fans;
    // The raw draws are needed here because a turned arrow has to be checked by its corner
    // positions, whereas a named quad describes an upright rectangle by its corner and size.
    const auto arrowFans = [&] {
        std::vector<plat::gfx::RecordedDraw> out;
        for (const plat::gfx::RecordedDraw& d : Draws()) {
            const auto it = m_names.find(d.textures[0]);
            if (it != m_names.end() && it->second == "arrow") {
                out.push_back(d);
            }
        }
        return out;
    };
    fans = arrowFans();
    ASSERT_EQ(fans.size(), 1u);
    EXPECT_EQ(fans[0].type, plat::gfx::PrimitiveType::TriangleFan);
    // Facing +x turns the arrow a quarter to the right: the first corner (-64, -64) goes to
    // (64, -64) around the player's pixel, less half a pixel.
    const float cx = static_cast<float>(Ox() + 256) - 0.5f;
    const float cy = static_cast<float>(Oy() + 256) - 0.5f;
    EXPECT_NEAR(fans[0].Position(0).x, cx + 64, 1e-3);
    EXPECT_NEAR(fans[0].Position(0).y, cy - 64, 1e-3);
    // Facing -x is a quarter turn to the left, so the first corner (-64, -64) goes to (-64, 64)
    // around the same centre.
    player.direction[0] = -1;
    DrawBoard();
    fans = arrowFans();
    ASSERT_EQ(fans.size(), 1u);
    EXPECT_NEAR(fans[0].Position(0).x, cx - 64, 1e-3);
    EXPECT_NEAR(fans[0].Position(0).y, cy + 64, 1e-3);
    board.SetZone(40);
    // The images are named again after the zone change, so the empty result below does not come
    // from looking up textures under outdated names.
    NameImages();
    DrawBoard();
    EXPECT_TRUE(arrowFans().empty()) << "the board shows another zone than the player's map";
    g_WorldMgr.myCharacter = nullptr;
}

// ---- The area marks through the marker effect ----

class ZoneMapEffectTest : public ZoneMapTest {
protected:
    // This file is what makes the board take the effect path. Its text needs only the technique
    // line, since the scoped test compiler stands in for a real shader compiler and records the
    // calls made on the effect.
    void AddMapFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("Effect/Shader/MapRTTShader.fx",
                       velmor::test::TextBytes("technique MapRenderShader\n"));
    }
    void SetUp() override {
        // The compiler is in place before any test opens a board, so the effect is loaded through
        // it. TearDown runs in the reverse order and keeps the compiler until the base fixture is
        // gone.
        ZoneMapTest::SetUp();
        m_compiler = std::make_unique<velmor::test::ScopedEffectCompiler>();
    }
    void TearDown() override {
        ZoneMapTest::TearDown();
        m_compiler.reset();
    }
    std::unique_ptr<velmor::test::ScopedEffectCompiler> m_compiler;
};

// Follows the whole path of the marks: draw them small into the render target, switch back to the
// screen, then stretch the target over the picture through the effect. One mark comes from each
// source, so their order and colours can be told apart.
TEST_F(ZoneMapEffectTest, TheMarksAreDrawnIntoTheTargetAndLaidOverThePicture) {
    CMapBoardWindow& board = OpenBoard();
    ASSERT_TRUE(board.HasMarkerEffect());
    board.m_MonsterMarkers = {{kMonsterAreaLow, 512, 512}, {kMonsterAreaHigh, 256, 768}};
    MapFilters().on[kFilterMonsterLow] = true;
    MapFilters().on[kFilterMonsterHigh] = true;
    g_GameData.m_MapMarks2.Add(new QUEST_TARGET_AREA{{128, 896, 0, 0}});
    g_GameData.m_EventTargetMarkers.push_back({1024, 0, 9, 9});
    DrawBoard();
    const std::vector<std::string> lines = Device()->Lines(mark_);
    // Text that is not found yields the number of lines, so comparing the result with lines.size()
    // proves that the line exists before it is used as an index.
    const auto find = [&](const std::string& text, size_t from = 0) {
        for (size_t i = from; i < lines.size(); ++i) {
            if (lines[i].find(text) != std::string::npos) {
                return i;
            }
        }
        return lines.size();
    };
    // Into the target, cleared to transparent white, and back to the screen before the pass.
    const size_t setTarget = find("rendertarget 0 surf");
    ASSERT_LT(setTarget, lines.size());
    EXPECT_NE(lines[setTarget].find(":tex#"), std::string::npos) << lines[setTarget];
    const size_t clear = find("clear Target", setTarget);
    ASSERT_LT(clear, lines.size());
    EXPECT_NE(lines[clear].find("00FFFFFF"), std::string::npos) << lines[clear];
    // The search starts one line later because the same text would otherwise find the first
    // switch, the one into the target.
    const size_t restore = find("rendertarget 0 surf", setTarget + 1);
    ASSERT_LT(restore, lines.size());
    EXPECT_NE(lines[restore].find("backbuffer"), std::string::npos) << lines[restore];
    EXPECT_LT(restore, find("samp0 MinFilter=Linear"));
    EXPECT_LT(restore, find("samp0 MagFilter=Linear"));

    // The gradation at (px / 4 - 4, pz / 4 - 4) in the marks' colours, in their order.
    const std::vector<Quad> marks = Quads("gradation");
    // The target is a quarter of the picture's scale and each mark is centred by taking off 4.
    // World (256, 768) is pixel (128, 128), and 128 / 4 - 4 = 28. The order is monster areas, then
    // the quest target, then the event target.
    ASSERT_EQ(marks.size(), 4u);
    const struct {
        float x, y;
        uint32_t colour;
    } expected[] = {{60, 60, 0xffcc8ec4}, {28, 28, 0xffc24e85}, {12, 12, 0xff89de29},
                    {124, -4, 0xffffffff}};  // z = 0 stays 0
    for (size_t i = 0; i < marks.size(); ++i) {
        EXPECT_EQ(marks[i].x, expected[i].x) << i;
        EXPECT_EQ(marks[i].y, expected[i].y) << i;
        EXPECT_EQ(marks[i].colour, expected[i].colour) << i;
    }
    const std::vector<Quad> laid = Quads("target");
    ASSERT_EQ(laid.size(), 1u);
    EXPECT_EQ(laid[0].x, static_cast<float>(Ox()));
    EXPECT_EQ(laid[0].y, static_cast<float>(Oy()));
    // The target is laid over the full 512 picture, which undoes the division by 4 used for the
    // marks and brings them back to their true places.
    EXPECT_EQ(laid[0].width, 512.0f);
    EXPECT_EQ(laid[0].height, 512.0f);
    EXPECT_EQ(laid[0].colour, 0xFFFFFFFFu);
    EXPECT_TRUE(Quads("low").empty()) << "no plain marks beside the effect";

    const velmor::test::RecordingEffect* effect = m_compiler->Last();
    ASSERT_NE(effect, nullptr);
    const std::vector<std::string>& calls = effect->calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "settechnique MapRenderShader"), calls.end());
    EXPECT_EQ(effect->textures.count("g_MeshTexture"), 1u);
    // The effect must sample the very texture the marks were drawn into, so the pointers are
    // compared, not just the parameter's name.
    EXPECT_EQ(effect->textures.at("g_MeshTexture"), board.m_pMarkerTarget.Get());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "pass 0"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "endpass"), calls.end());
}

// The quest target is switched off explicitly, and the low monster check is left as the fixture
// set it, off. The target is still laid over the picture once, even with no mark in it.
TEST_F(ZoneMapEffectTest, ChecksLeaveTheirMarksOutOfTheTarget) {
    CMapBoardWindow& board = OpenBoard();
    board.m_MonsterMarkers = {{kMonsterAreaLow, 512, 512}};
    g_GameData.m_MapMarks2.Add(new QUEST_TARGET_AREA{{128, 896, 0, 0}});
    MapFilters().on[kFilterQuestTargets] = false;
    MapFilters().on[kFilterEventAreas] = false;
    DrawBoard();
    EXPECT_TRUE(Quads("gradation").empty());
    EXPECT_EQ(Quads("target").size(), 1u);
}

TEST_F(ZoneMapEffectTest, ADeviceResetTakesTheTargetAndBringsItBackWithTheEffect) {
    // The release and restore functions take no board, so they need one they can find through the
    // window manager. That is why this test holds its board there and does not use the fixture's.
    InstallWindowManager();
    ASSERT_TRUE(RebuildGameWindowManager());
    WindowManager()->HoldWindow(WindowClass::MapBoard, std::make_unique<CMapBoardWindow>());
    auto& board =
        static_cast<CMapBoardWindow&>(*WindowManager()->Find<CMapBoard>(WindowClass::MapBoard));
    board.Open();
    ASSERT_TRUE(board.HasMarkerEffect());
    // The count is taken after opening, so the comparison below measures only the load caused by
    // the restore.
    const size_t effects = m_compiler->compiled.size();
    // What the render device's client does around a reset.
    ReleaseMapBoardTargets();
    EXPECT_FALSE(board.m_pMarkerTarget);
    EXPECT_FALSE(board.m_pMarkerSurface);
    RestoreMapBoardTargets();
    // Both the target and the effect must return after the reset, and the effect comes back by a
    // new compile, not by keeping the old one.
    EXPECT_TRUE(board.m_pMarkerTarget);
    EXPECT_TRUE(board.HasMarkerEffect());
    EXPECT_EQ(m_compiler->compiled.size(), effects + 1) << "the effect is loaded again";
    // A board closed before the reset gets nothing back.
    board.ReleaseTextures();
    ReleaseMapBoardTargets();
    RestoreMapBoardTargets();
    EXPECT_FALSE(board.m_pMarkerTarget);
    // The manager is deleted before its factory is cleared, leaving no window manager and no
    // factory for the tests that follow.
    DeleteGameWindowManager();
    SetGameWindowManagerFactory({});
}

// The base fixture puts no effect file in the archive, so the board falls back to one 16-pixel
// image per mark, at full picture scale. Quest and event targets share one image and monster areas
// have one per kind, each still subject to its own check.
TEST_F(ZoneMapTest, WithoutTheEffectTheAreaMarksArePlainImages) {
    CMapBoardWindow& board = OpenBoard();
    EXPECT_FALSE(board.HasMarkerEffect()) << "no effect file in the archive";
    board.m_MonsterMarkers = {{kMonsterAreaLow, 512, 512}, {kMonsterAreaHigh, 256, 768}};
    MapFilters().on[kFilterMonsterLow] = true;
    g_GameData.m_MapMarks2.Add(new QUEST_TARGET_AREA{{128, 896, 0, 0}});
    g_GameData.m_EventTargetMarkers.push_back({1024, 0, 9, 9});
    DrawBoard();
    const std::vector<Quad> shows = Quads("monstershow");
    // The quest target comes first and the event target second, as on the effect path. World
    // (1024, 0) gives pixel (512, 0), since z = 0 is not flipped.
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_EQ(Place(shows[0]), At16(128, 896));
    EXPECT_EQ(Place(shows[1]), At16(1024, 0));
    ASSERT_EQ(Quads("low").size(), 1u);
    EXPECT_EQ(Place(Quads("low")[0]), At16(512, 512));
    EXPECT_TRUE(Quads("high").empty()) << "check 7 is off";
    EXPECT_TRUE(Quads("target").empty());
}

}  // namespace
}  // namespace map_test
