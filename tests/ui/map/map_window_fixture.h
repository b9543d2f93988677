#pragma once
// What the map windows' fixtures share: the record device over a window harness on a 1024 x 768
// screen with the frame images loaded, CONFIG.INI in the test's folder, the named captions as
// "M<id>", a 1024 field as map 12 with the player at level 20, the map filters at their defaults
// and the game scene running; all of it put back afterwards.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "app/settings/settings.h"
#include "shell/scenes.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/ui_fixture.h"
#include "ui/framework/window/frame_box.h"
#include "ui/map/map_filters.h"
#include "world/world_mgr.h"

namespace map_test {

class MapWindowTest : public ui_test::UiTest {
protected:
    // The captions a fixture's windows show, as "M<id>".
    void SetUpMapWindows(std::initializer_list<int32_t> captions) {
        ui_test::UiTest::SetUp();
        m_harness = std::make_unique<velmor::test::WindowHarness>();
        ASSERT_EQ(LoadFrameImages(), 1);
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        m_savedIni = g_Settings.ConfigIniPath;
        g_Settings.ConfigIniPath = m_dir.Path() + "/CONFIG.INI";
        for (const int32_t id : captions) {
            std::u16string text = u"M";
            for (const char c : std::to_string(id)) {
                text += static_cast<char16_t>(c);
            }
            SystemMessages().Set(id, text);
        }
        g_WorldMgr.worldSize = 1024;
        g_WorldMgr.isDungeon = 0;
        g_GameData.m_MapId = 12;
        g_GameData.m_Level = 20;
        MapFilters() = DefaultMapFilters();
        m_savedScene = g_SceneState;
        g_SceneState = kSceneInGame;  // quest marks and event areas show only in the game
    }
    void TearDownMapWindows() {
        g_SceneState = m_savedScene;
        g_WorldMgr.areaData.reset();
        g_WorldMgr.zoneMapTexture.Reset();
        g_WorldMgr.dungeonMapScale[0] = g_WorldMgr.dungeonMapScale[1] = 0.0f;
        g_WorldMgr.worldSize = 0;
        g_WorldMgr.isDungeon = 0;
        MapFilters() = DefaultMapFilters();
        FreeSystemMessages();
        g_Settings.ConfigIniPath = m_savedIni;
        m_harness.reset();
        ui_test::UiTest::TearDown();
    }

    velmor::test::WindowHarness& H() { return *m_harness; }

    std::unique_ptr<velmor::test::WindowHarness> m_harness;
    std::string m_savedIni;
    uint8_t m_savedScene = 0;
};

}  // namespace map_test
