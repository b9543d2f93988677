// The map board draws what the events window keeps for it: the areas of the running events in
// the current zone and the monsters its tracker follows.

#include "scene/scene_engine_hooks.h"
#include "scene/world/world_areas.h"
#include "state/world_game_state.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tests/support/world_monster.h"
#include "tests/ui/map/map_board_fixture.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/quest/events_window.h"

namespace map_test {
namespace {

class MapBoardEventTest : public MapBoardTest {
protected:
    void SetUp() override {
        MapBoardTest::SetUp();
        m_definitions[5] = EventInfo{};
        GetSceneEngineHooks().gameState = MakeWorldGameState(g_GameData, m_definitions);
    }
    void TearDown() override {
        g_GameData.m_EventMap.clear();
        g_GameData.m_EventEntries.clear();
        RebuildEventAreaObjects();
        GetSceneEngineHooks().gameState = {};
        g_WorldMgr.monsters.RemoveAll();
        MapBoardTest::TearDown();
    }
    // The picture's top-left corner on the screen.
    int32_t Ox() { return Board().m_nX + 16; }
    int32_t Oy() { return Board().m_nY + 43; }

    std::map<int32_t, EventInfo> m_definitions;
};

TEST_F(MapBoardEventTest, AJoinedKillEventShowsItsAreasAndItsMonstersOnTheBoard) {
    EVENT_INFO& info = g_GameData.m_EventMap[5];
    info.eventId = 5;
    info.value = 9;
    info.name = "Hunt";
    info.kind = 2;
    info.entries = {{21, {3}}};
    info.groupedPairs = {{12, {{256, 768}, {512, 512}}}, {30, {{1, 1}}}};
    info.lastValue = 1;  // the area switch
    velmor::test::AddWorldMonster(500, 21, 128, 896);
    velmor::test::AddWorldMonster(501, 22, 900, 900);

    // As the window manager makes it: hidden, fed the join notice, run every frame.
    EventSystem::CSheetEvent events;
    events.OnNotice({8, EventSystem::CSheetEvent::kNoticeJoined, 5});
    H().Idle();
    events.Update();
    ASSERT_EQ(g_GameData.m_RunningEvents.size(), 1u);
    ASSERT_EQ(g_GameData.m_EventTargetMarkers.size(), 2u) << "one monster on two area points";

    OpenBoard(12);
    MapFilters().on[kFilterEventAreas] = true;
    DrawBoard();
    std::vector<std::pair<float, float>> areas;
    for (const Quad& q : Quads("eventarea")) {
        areas.emplace_back(q.x + q.width / 2 - Ox(), q.y + q.height / 2 - Oy());
    }
    EXPECT_EQ(areas, (std::vector<std::pair<float, float>>{{128, 128}, {256, 256}}));
    const std::vector<Quad> monsters = Quads("monstershow");
    ASSERT_EQ(monsters.size(), 2u);
    for (const Quad& q : monsters) {
        EXPECT_EQ(q.x + q.width / 2 - Ox(), 64.0f);
        EXPECT_EQ(q.y + q.height / 2 - Oy(), 64.0f);
    }

    // Leaving the event takes its monsters off; the areas stay while the event runs.
    events.OnNotice({8, EventSystem::CSheetEvent::kNoticeLeft, 5, 9});
    events.Update();
    DrawBoard();
    EXPECT_TRUE(Quads("monstershow").empty());
    EXPECT_EQ(Quads("eventarea").size(), 2u);
}

}  // namespace
}  // namespace map_test
