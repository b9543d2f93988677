// The scene engine's reads of the game state: the world's event areas made from the game's events.

#include <gtest/gtest.h>

#include <map>

#include "scene/scene_engine_hooks.h"
#include "scene/world/world_areas.h"
#include "scene/world/world_objects.h"
#include "scene/world/world_state.h"
#include "state/event_store.h"
#include "state/game_data.h"
#include "state/world_game_state.h"
#include "tables/excelxml/excel_xml_data.h"

namespace velmor::test {
namespace {

// Connects a game state and a map of event definitions to the scene engine's hook and checks what
// the engine reads through it. RebuildEventAreaObjects takes its events from there and fills
// g_WorldObjects, so a test sets the map and events first and rebuilds afterwards. The world
// objects and hooks are global, which is why the fixture resets them at both ends.
class WorldGameStateTest : public ::testing::Test {
protected:
    WorldGameStateTest() {
        ResetWorldObjects();
        GetSceneEngineHooks().gameState = MakeWorldGameState(m_game, m_definitions);
    }
    ~WorldGameStateTest() override {
        ResetWorldObjects();
        // The hook reads from m_game and m_definitions, so it is dropped here, before those
        // members are destroyed.
        ResetSceneEngineHooks();
    }

    EVENT_INFO& Event(uint32_t id, uint32_t value, uint32_t areaSwitch, const char* points) {
        EVENT_INFO& info = m_game.m_EventMap[id];
        info.eventId = id;
        info.value = value;
        info.lastValue = areaSwitch;
        info.groupedPairs = ParseGroupedPairTable(points);
        // An event needs a definition as well as its entry in m_EventMap to make an area.
        m_definitions[static_cast<int32_t>(id)] = EventInfo{};
        return info;
    }

    CGameData m_game;
    std::map<int32_t, EventInfo> m_definitions;
};

TEST_F(WorldGameStateTest, TwoEventsMakeOneAreaWithItsPointsOnTheCurrentMap) {
    m_game.m_MapId = 12;
    // The number before each brace is a map id and the values are x and z pairs: on map 12 they
    // give (100, 0, -200) and (300, 0, 400).
    EVENT_INFO& shown = Event(3, 70, 1, "[12{100,-200,300,400,},13{1,1,}]");
    shown.values[0] = 5;
    shown.values[1] = 6;
    Event(8, 80, 1, "[13{1,2,}]");  // no points on map 12

    RebuildEventAreaObjects();

    SList<SEventArea>& areas = g_WorldObjects.eventAreas;
    ASSERT_EQ(areas.Count(), 1);
    const SEventArea* area = areas.Begin();
    EXPECT_EQ(area->eventKey, 3u);
    EXPECT_EQ(area->eventValue, 70u);
    EXPECT_EQ(area->runningValue1, 5u);
    EXPECT_EQ(area->runningValue2, 6u);
    ASSERT_EQ(area->points.size(), 2u);
    EXPECT_EQ(area->points[0].x, 100.0f);
    EXPECT_EQ(area->points[0].y, 0.0f);
    EXPECT_EQ(area->points[0].z, -200.0f);
    EXPECT_EQ(area->points[1].x, 300.0f);
}

TEST_F(WorldGameStateTest, AreaSwitchOffOrNoDefinitionMakesNoArea) {
    m_game.m_MapId = 12;
    Event(3, 70, 0, "[12{1,2,}]");
    Event(4, 70, 1, "[12{1,2,}]");
    // Event 4 has its switch on, so the missing definition alone keeps it from making an area.
    m_definitions.erase(4);

    RebuildEventAreaObjects();
    EXPECT_EQ(g_WorldObjects.eventAreas.Count(), 0);
}

TEST_F(WorldGameStateTest, MapIdPrivilegeAndQuestStates) {
    const SWorldGameState& state = GetSceneEngineHooks().gameState;
    // Set after the hook was made: the state reads the game's present values, not a copy.
    m_game.m_MapId = 41;
    EXPECT_EQ(state.MapId(), 41);
    EXPECT_FALSE(state.IsPrivileged());
    m_game.m_IsGameMaster = 1;
    EXPECT_TRUE(state.IsPrivileged());
    SNpcQuestState quest;
    // Unknown quests and events are reported as false or as an empty list.
    EXPECT_FALSE(state.GetNpcQuestState(1, 2, quest));
    SEventInfo info;
    EXPECT_FALSE(state.FindEventInfo(9, info));
    EXPECT_TRUE(state.EventPoints(9, 41).empty());
}

}  // namespace
}  // namespace velmor::test
