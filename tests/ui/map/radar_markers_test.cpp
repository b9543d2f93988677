// The radar's markers: the world-to-radar transform, the radius test of each kind, the rim
// arrows and pinned quest ends, the filters, and the epic items' rings. Field of size 1024 with
// the player at its centre: at zoom 1, 2 world units are one radar pixel.

#include <bit>
#include <cmath>

#include "tables/excelxml/excel_xml_data.h"
#include "tests/ui/map/radar_fixture.h"
#include "ui/framework/window/game_windows.h"
#include "ui/framework/window/window_manager.h"
#include "ui/map/map_board.h"
#include "world/entity/monster.h"

namespace radar_test {
namespace {

class RadarMarkersTest : public RadarTest {
protected:
    // Empties the global lists that the helpers and tests below fill, so marks, members and events
    // don't reach the next test. Obelisks are not among them; the test that adds one removes it.
    void TearDown() override {
        g_GameData.m_PartyList.DeleteAll();
        g_GameData.m_MapMarks.DeleteAll();
        g_GameData.m_RunningEvents.clear();
        g_ExcelXmlData.m_MainQuests.clear();
        RadarTest::TearDown();
    }
    // The point on screen where the player stands, 104 pixels right of and below the window's
    // origin. Marker positions are given as offsets from it.
    float Cx() const { return static_cast<float>(m_radar->m_nX + 104); }
    float Cy() const { return static_cast<float>(m_radar->m_nY + 104); }
    // A marker's centre on screen, from its quad.
    static std::pair<float, float> Centre(const Quad& q) {
        return {q.x + q.width / 2, q.y + q.height / 2};
    }
    void AddMonster(uint32_t id, float x, float z) {
        auto monster = std::make_unique<CMonster>();
        monster->objectId = id;
        monster->position = {x, 0, z};
        g_WorldMgr.AddMonster(std::move(monster));
    }
    // The default country equals the one SetUp gives the player, so a character added without it
    // is of the player's faction.
    void AddPlayer(uint32_t id, float x, float z, uint8_t country = 1) {
        auto c = std::make_unique<CCharacter>();
        c->objectId = id;
        c->country = country;
        c->position[0] = x;
        c->position[2] = z;
        g_WorldMgr.AddCharacter(std::move(c));
    }
    // Also sets the in-party flag, and places the member on map 12, the radar's zone. The list is
    // handed a raw pointer and is emptied with DeleteAll.
    void AddMember(uint32_t id, float x, float z) {
        auto* m = new PARTY_DATA;
        m->memberId = id;
        m->map = 12;
        m->x = x;
        m->z = z;
        g_GameData.m_PartyList.Add(m);
        g_GameData.m_InParty = 1;
    }
    // A start of 0 makes an end mark, 1 a start mark. The default level of 20 keeps a mark clear
    // of the low-level image.
    void AddMark(float x, float z, uint8_t start, uint16_t quest = 1, int32_t level = 20) {
        auto* mark = new MAP_MARK;
        mark->x = x;
        mark->z = z;
        mark->start = start;
        mark->questId = quest;
        mark->level = level;
        g_GameData.m_MapMarks.Add(mark);
    }
};

// On a field the offset is the world distance times 512 / mapSize, divided by the zoom. With zoom
// 1.5, 96 units north give 48 / 1.5 = 32. A positive dy means north, while screen y grows
// downwards, so drawing has to turn the sign round.
TEST_F(RadarMarkersTest, TheTransformScalesByMapSizeAndZoomOnAFieldAndByTheScalesInADungeon) {
    ZoneMapFrame field;
    field.mapSize = 1024;
    const struct {
        float zoom, wx, wz;
        int32_t dx, dy;
    } cases[] = {{1.0f, 576, 512, 32, 0}, {0.5f, 576, 512, 64, 0}, {1.5f, 512, 608, 0, 32},
                 {1.0f, 511, 512, -1, 0}, {1.0f, 509, 512, -2, 0}, {1.0f, 515, 512, 2, 0}};
    for (const auto& c : cases) {
        const RadarOffset at = RadarWorldToRadar(field, c.zoom, c.wx, 512, c.wz, 512);
        EXPECT_EQ(at.dx, c.dx) << c.zoom << " " << c.wx;
        EXPECT_EQ(at.dy, c.dy) << c.zoom << " " << c.wz;
    }
    ZoneMapFrame dungeon = field;
    dungeon.dungeon = true;
    dungeon.scaleX = 600;
    dungeon.scaleY = 700;
    // The same result is expected at three zooms, because a dungeon uses its own scales and leaves
    // the zoom out.
    for (const float zoom : {0.5f, 1.0f, 1.5f}) {
        const RadarOffset at = RadarWorldToRadar(dungeon, zoom, 576, 512, 576, 512);
        EXPECT_EQ(at.dx, 38) << "64 / 1024 x 600 = 37.5 rounds away from zero";
        EXPECT_EQ(at.dy, 44) << "64 / 1024 x 700 = 43.75";
    }
    EXPECT_EQ(RadarWorldToRadar(field, 0.0f, 576, 512, 512, 512).dx, 0) << "no zoom, no divide";
}

// Monsters show up to and including 64 pixels, other players up to 65. An event area is different:
// it shows at 62 but not at 40 or 59, so it has an inner limit as well.
TEST_F(RadarMarkersTest, EachKindHasItsOwnRadius) {
    CRaderWindow& radar = MakeRadar();
    const struct {
        const char* what;
        float pixels;
        bool drawn;
    } cases[] = {{"monster", 64, true}, {"monster", 65, false}, {"pc", 65, true},
                 {"pc", 66, false},     {"event", 62, true},    {"event", 40, false},
                 {"event", 59, false}};
    for (const auto& c : cases) {
        // Turns radar pixels into world units: 65 pixels at zoom 1 is 130 units, so x is 642.
        const float x = 512 + 2 * c.pixels;
        const std::string what = c.what;
        if (what == "monster") {
            AddMonster(1, x, 512);
        } else if (what == "pc") {
            AddPlayer(2, x, 512);
        } else {
            g_GameData.m_RunningEvents.push_back({{{x, 0, 512}}, 1});
        }
        DrawRadar();
        EXPECT_EQ(Quads(c.what).size(), c.drawn ? 1u : 0u) << c.what << " at " << c.pixels;
        // Each round starts from an empty world. Otherwise a marker from an earlier case would be
        // counted, and the ids 1 and 2 are used again.
        g_WorldMgr.monsters.RemoveAll();
        g_WorldMgr.characters.RemoveAll();
        g_GameData.m_RunningEvents.clear();
    }
    // At zoom 0.5 one unit is one pixel, so 576 lies exactly on the monsters' limit and 578 beyond
    // it. The radius is thus measured on the radar after zooming, not in the world.
    radar.m_Zoom = 0.5f;
    AddMonster(1, 576, 512);
    DrawRadar();
    ASSERT_EQ(Quads("monster").size(), 1u) << "64 units at zoom 0.5: 64 pixels";
    EXPECT_FLOAT_EQ(Centre(Quads("monster")[0]).first, Cx() + 64);
    g_WorldMgr.monsters.RemoveAll();
    AddMonster(1, 578, 512);
    DrawRadar();
    EXPECT_TRUE(Quads("monster").empty()) << "66 pixels";
}

// All four characters stand well inside the radius, so distance can't be why three are missing.
// Each of those breaks one rule: faction, party membership or stealth.
TEST_F(RadarMarkersTest, OtherPlayersAreThePlayersFactionOutsideTheGroupAndNotHidden) {
    MakeRadar();
    AddPlayer(2, 540, 512);     // shown
    AddPlayer(3, 540, 530, 2);  // other faction
    AddPlayer(4, 500, 512);     // in the party
    // Uses the id of the character just added; the shared id is what marks that character as a
    // party member.
    AddMember(4, 500, 512);
    AddPlayer(5, 512, 540);
    g_WorldMgr.FindCharacter(5)->stealth = 1;  // hidden
    DrawRadar();
    const std::vector<Quad> pcs = Quads("pc");
    ASSERT_EQ(pcs.size(), 1u);
    EXPECT_FLOAT_EQ(Centre(pcs[0]).first, Cx() + 14);
    EXPECT_FLOAT_EQ(Centre(pcs[0]).second, Cy());
}

TEST_F(RadarMarkersTest, AFarPartyMemberBecomesARimArrowAndAnIconInItsDirection) {
    MakeRadar();
    AddMember(7, 512 + 400, 512);  // 200 pixels east
    // This entry is close enough to show, so the count of one icon below proves that the player's
    // own entry is skipped.
    AddMember(kMe, 520, 512);      // the player is not drawn
    DrawRadar();
    const std::vector<Quad> icons = Quads("party");
    ASSERT_EQ(icons.size(), 1u);
    // The icon is centred 45 pixels from the middle in the member's direction, whatever the true
    // distance, and the arrow sits farther out at 57.
    EXPECT_FLOAT_EQ(icons[0].x, Cx() + 45 - 8);
    EXPECT_FLOAT_EQ(icons[0].y, Cy() - 8);
    std::vector<plat::gfx::RecordedDraw> arrows;
    // The arrow is rotated, so its vertices are read from the raw draws; a plain position and size
    // would not show which way it points.
    for (const plat::gfx::RecordedDraw& d : Draws()) {
        if (m_names[d.textures[0]] == "rimarrow") {
            arrows.push_back(d);
        }
    }
    ASSERT_EQ(arrows.size(), 1u);
    // theta = pi/2: the corner (-4, -6) turns to (6, -4) around (104 + 57, 104).
    EXPECT_NEAR(arrows[0].Position(0).x, Cx() + 57 + 6, 0.6);
    EXPECT_NEAR(arrows[0].Position(0).y, Cy() - 4, 0.6);

    g_GameData.m_PartyList.DeleteAll();
    AddMember(7, 540, 512);
    DrawRadar();
    ASSERT_EQ(Quads("party").size(), 1u);
    EXPECT_FLOAT_EQ(Centre(Quads("party")[0]).first, Cx() + 14) << "near: the icon at its place";
    // The press state is written straight into the button, and Update runs before the draw so that
    // the radar takes up the new toggle.
    m_radar->m_Buttons[CRaderWindow::kPartyToggle].m_nPressState = 1;
    m_radar->Update();
    DrawRadar();
    EXPECT_TRUE(Quads("party").empty()) << "the party toggle hides members";
}

TEST_F(RadarMarkersTest, AFarQuestEndIsPinnedTowardTheRim) {
    CRaderWindow& radar = MakeRadar();
    // 200 and 5000 units are 100 and 2500 pixels, both past the rim. The same position is expected
    // for both, so the pinned mark depends on direction and not on distance.
    for (const float far : {200.0f, 5000.0f}) {
        AddMark(512, 512 + far, 0);
        DrawRadar();
        const std::vector<Quad> ends = Quads("questend");
        ASSERT_EQ(ends.size(), 1u) << far;
        // Pinned marks turn about (111, 102) in the window rather than the (104, 104) used for the
        // other markers, at a distance of 85 pixels; 8 is half the icon.
        EXPECT_FLOAT_EQ(ends[0].x, static_cast<float>(radar.m_nX + 111 - 8));
        EXPECT_FLOAT_EQ(ends[0].y, static_cast<float>(radar.m_nY + 102 - 85 - 8));
        g_GameData.m_MapMarks.DeleteAll();
    }
    AddMark(512, 900, 0);
    g_SceneState = kSceneZoneChange;
    DrawRadar();
    EXPECT_TRUE(Quads("questend").empty()) << "only in the game itself";
    // The scene is put back first, so the next check can fail to draw for one reason alone, the
    // map number.
    g_SceneState = kSceneInGame;
    g_GameData.m_MapId = 60;
    DrawRadar();
    EXPECT_TRUE(Quads("questend").empty()) << "map 60 shows no quest marks";
}

// The level gap is tested at its edge: level 14 is 6 below 20 and gets the low image, level 15 is
// 5 below and still gets the normal one.
TEST_F(RadarMarkersTest, QuestMarksFollowTheLevelGapMainQuestsAndTheBoardsChecks) {
    MakeRadar();
    g_ExcelXmlData.m_MainQuests.insert(9);
    AddMark(520, 512, 1, 1, 14);  // low: more than 5 below 20
    AddMark(530, 512, 1, 9, 15);  // normal start of a main quest
    AddMark(540, 512, 0);         // end
    DrawRadar();
    // Without a board every mark shows.
    EXPECT_EQ(Quads("questlow").size(), 1u);
    const std::vector<Quad> starts = Quads("queststart");
    // One start mark gives two quads, since the low one uses another image. The main quest's mark
    // is drawn twice, and the second quad carries the red.
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].colour, 0xffff0000u) << "the main quest's red mark";
    const std::vector<Quad> ends = Quads("questend");
    ASSERT_EQ(ends.size(), 2u) << "end marks drawn again on top";
    std::vector<std::string> quest;
    // Collects names in drawing order. Later quads cover earlier ones, so the order decides which
    // mark stays visible where several overlap, and the repeated end mark has to come last.
    for (const Quad& q : Quads()) {
        if (q.name.rfind("quest", 0) == 0) {
            quest.push_back(q.name);
        }
    }
    EXPECT_EQ(quest, (std::vector<std::string>{"questlow", "queststart", "queststart", "questend",
                                               "questend"}));
}

TEST_F(RadarMarkersTest, WithoutABoardEveryFacilityShowsWithinTheRadius) {
    CRaderWindow& radar = MakeRadar();
    // All filters are switched off on purpose: the icons must still appear, because the checks
    // count only while a board exists.
    MapFilters().on.fill(false);
    // Each entry is kind, x and z. 530 is 18 units from the player, which makes 9 pixels at zoom
    // 1.
    radar.m_Facilities = {{kFacilityWeapon, 530, 512},
                          {kFacilityPotion, 512, 530},
                          {kFacilityEvent, 700, 512}};  // 94 pixels: outside
    DrawRadar();
    ASSERT_EQ(Quads("weapon").size(), 1u);
    EXPECT_FLOAT_EQ(Quads("weapon")[0].x, Cx() + 9 - 8);
    ASSERT_EQ(Quads("potion").size(), 1u);
    EXPECT_FLOAT_EQ(Quads("potion")[0].y, Cy() - 9 - 8) << "north is up";
    EXPECT_TRUE(Quads("eventnpc").empty());
}

TEST_F(RadarMarkersTest, WithABoardInTheManagerFacilitiesFollowItsChecks) {
    InstallWindowManager();
    ASSERT_TRUE(RebuildGameWindowManager());
    // The radar finds the checks through the active board, so the board must be held by the
    // manager before anything is drawn.
    WindowManager()->HoldWindow(WindowClass::MapBoard, std::make_unique<CMapBoardWindow>());
    ASSERT_NE(ActiveMapBoard(), nullptr);
    CRaderWindow& radar = MakeRadar();
    radar.m_Facilities = {{kFacilityWeapon, 530, 512}, {kFacilityPotion, 512, 530}};
    // All four combinations are drawn, which shows that each check governs its own icon and
    // doesn't affect the other.
    const struct {
        bool weapon, potion;
    } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const auto& c : cases) {
        MapFilters().on[kFilterWeapon] = c.weapon;
        MapFilters().on[kFilterPotion] = c.potion;
        DrawRadar();
        EXPECT_EQ(Quads("weapon").size(), c.weapon ? 1u : 0u) << c.weapon << c.potion;
        EXPECT_EQ(Quads("potion").size(), c.potion ? 1u : 0u) << c.weapon << c.potion;
    }
    // Once the board is gone every facility shows again, whatever its check says.
    DeleteGameWindowManager();
    SetGameWindowManagerFactory({});
    EXPECT_EQ(ActiveMapBoard(), nullptr);
    DrawRadar();
    EXPECT_EQ(Quads("weapon").size(), 1u);
    EXPECT_EQ(Quads("potion").size(), 1u);
}

TEST_F(RadarMarkersTest, ObelisksAndPortalsFollowTheMapRules) {
    MakeRadar();
    auto* obelisk = new OBELISK_DATA;
    // The fields are integers that hold the bits of a float. Assigning 530 as a number would leave
    // a different bit pattern and put the obelisk somewhere else.
    obelisk->value1 = std::bit_cast<uint32_t>(530.0f);  // x and z as the server sends them
    obelisk->value2 = std::bit_cast<uint32_t>(512.0f);
    g_GameData.m_Obelisks.Set(1, obelisk);
    // On map 12, states 0 and 2 pick the obelisk image of that number, 102 gives the portal and 50
    // nothing. The map can overrule the state: 101 shows a portal on map 121 but nothing on 105 or
    // 108.
    const struct {
        uint16_t map;
        uint8_t state;
        const char* image;  // null: nothing
    } cases[] = {{12, 0, "obelisk0"}, {12, 2, "obelisk2"},  {12, 102, "portal"},
                 {12, 50, nullptr},   {68, 0, nullptr},     {105, 1, nullptr},
                 {105, 101, nullptr}, {121, 101, "portal"}, {108, 101, nullptr}};
    for (const auto& c : cases) {
        g_GameData.m_MapId = c.map;
        // The list holds this same object, so changing it here changes what the next draw sees.
        obelisk->ownerCode = c.state;
        DrawRadar();
        size_t large = 0;
        for (const Quad& q : Quads()) {
            if (q.name.rfind("obelisk", 0) == 0 || q.name == "portal") {
                ++large;
                EXPECT_EQ(q.name, c.image ? c.image : "") << c.map << " " << int{c.state};
                // 9 pixels east of the centre, less 16 rather than the 8 used for the small icons,
                // as these markers are drawn larger.
                EXPECT_FLOAT_EQ(q.x, Cx() + 9 - 16);
            }
        }
        EXPECT_EQ(large, c.image ? 1u : 0u) << c.map << " " << int{c.state};
    }
    g_GameData.m_Obelisks.RemoveAll();
}

TEST_F(RadarMarkersTest, EpicItemRingsGrowEverySecondAndRestart) {
    MakeRadar();
    auto* info = new CWorldMgr::_EpicFocusInfo;
    info->position = {520, 0, 512};
    g_WorldMgr.epicFocus.Set(1, info);
    // The phase follows this clock and not the frame time, which the fixture keeps at zero. Over
    // the four draws it reads 0, 0.4, 0.7 and, after a full second, 0 again.
    H().clock.SetMilliseconds(10000);
    DrawRadar();
    EXPECT_FLOAT_EQ(info->phase, 0.0f);
    H().clock.SetMilliseconds(10400);
    DrawRadar();
    EXPECT_NEAR(info->phase, 0.4f, 1e-5f);
    H().clock.SetMilliseconds(10700);
    DrawRadar();
    const std::vector<Quad> rings = Quads("epicring");
    ASSERT_EQ(rings.size(), 1u);
    // The third draw uses the 0.4 left by the second, giving a width of 25.6, and only then moves
    // the phase on to 0.7.
    EXPECT_NEAR(rings[0].width, 64 * 0.4f, 1e-3f) << "drawn at the phase before it advanced";
    EXPECT_NEAR(Centre(rings[0]).first, Cx() + 4, 1e-3f);
    EXPECT_NEAR(info->phase, 0.7f, 1e-5f);
    H().clock.SetMilliseconds(11000);
    DrawRadar();
    EXPECT_FLOAT_EQ(info->phase, 0.0f) << "one ring a second";
    EXPECT_EQ(Quads("epic").size(), 1u);
}

TEST_F(RadarMarkersTest, TheMonsterToggleHidesMonstersAndADungeonIgnoresTheZoom) {
    CRaderWindow& radar = MakeRadar();
    AddMonster(1, 576, 512);
    g_WorldMgr.isDungeon = 1;
    // With a scale of 512 the monster's 64 units become 64 / 1024 x 512 = 32 pixels. The field
    // rule at zoom 0.5 would give 64, so the expected 32 tells the two rules apart.
    g_WorldMgr.dungeonMapScale[0] = 512;
    g_WorldMgr.dungeonMapScale[1] = 512;
    radar.m_Zoom = 0.5f;
    DrawRadar();
    ASSERT_EQ(Quads("monster").size(), 1u);
    EXPECT_FLOAT_EQ(Centre(Quads("monster")[0]).first, Cx() + 32);
    radar.m_Buttons[CRaderWindow::kMonsterToggle].m_nPressState = 1;
    radar.Update();
    DrawRadar();
    EXPECT_TRUE(Quads("monster").empty());
}

}  // namespace
}  // namespace radar_test
