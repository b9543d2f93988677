// The game scene's frame and its transitions, with the world, the input and the connection
// replaced by recorders: what each request does, in which order, and what the scene answers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/program/program_state.h"
#include "app/settings/settings.h"
#include "shell/in_game_scene.h"
#include "shell/scenes.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "tables/text/system_message.h"
#include "tests/shell/shell_fixture.h"
#include "ui/framework/window/game_windows.h"
#include "world/entity/character.h"
#include "world/entity/item.h"
#include "world/world_input.h"
#include "world/world_mgr.h"

namespace velmor::test {
namespace {

// Runs SceneInGame against recorders and compares the calls it makes, in order, with the expected
// list. InGameTransition holds the request that selects the frame's path, and g_SceneState shows
// which scene follows. The constructor replaces the scene's parts and hooks with functions that
// append to m_calls, and the member variables decide what those functions answer. Time comes from
// a test clock that moves when messages are pumped or the scene sleeps, so waits of many seconds
// finish at once. The request, the scene state and the hooks are shared globals, so each test sets
// its request before it calls the scene.
class InGameSceneTest : public ShellTest {
protected:
    InGameSceneTest() {
        CreateHandler();
        // Each text carries its own id, so a test can tell from the recorded call which failure
        // message was shown.
        for (int32_t id : {10076, 10077, 10078}) {
            const std::string text = "msg " + std::to_string(id);
            SystemMessages().Set(id, std::u16string(text.begin(), text.end()));
        }
        ResetInGamePartsForTests();
        InGameParts& p = GetInGameParts();
        p.updateInput = Note("input");
        p.viewsTakeInput = [this] {
            m_calls.push_back("views");
            return m_viewsTake;
        };
        // The label records the argument, so a test sees whether the scene passed on that a window
        // took the input. The answer is the world's: 1 keeps the game going and 0 asks to leave.
        p.worldMouseInput = [this](bool windowTook) {
            m_calls.push_back(windowTook ? "world mouse (window took)" : "world mouse");
            return m_worldGoes;
        };
        p.worldKeyboardInput = [this] {
            m_calls.push_back("world keyboard");
            return m_worldGoes;
        };
        p.stepGameScene = Note("step");
        p.renderGameScene = Note("render");
        p.updateCameraInput = Note("camera");
        p.attachEffectToPlayer = [this](int row) {
            m_calls.push_back("effect " + std::to_string(row));
        };
        p.clearWorld = [this](bool withCharacters) {
            m_calls.push_back(withCharacters ? "clear world 1" : "clear world 0");
        };
        p.closeSocket = Note("close socket");
        // Each pump moves the clock by one millisecond; without that, a loop that pumps until a
        // deadline would never end. Pumps are counted rather than added to m_calls, because a
        // single wait makes thousands of them. m_onPump lets a test change the network state in
        // the middle of a wait.
        p.pumpMessage = [this] {
            ++m_pumps;
            m_clock.Advance(1);
            if (m_onPump) {
                m_onPump();
            }
        };
        p.connect = [this](const std::string& address, uint16_t port) {
            m_calls.push_back("connect " + address + ":" + std::to_string(port));
            return m_connectResult;
        };
        p.enterGameServer = [this](uint32_t entry, const uint8_t session[16]) {
            m_calls.push_back("enter " + std::to_string(entry) + " " + std::to_string(session[0]));
        };
        p.resetForServerChange = Note("server change reset");

        SceneHooks& h = GetSceneHooks();
        // The recorder draws a single frame per fade instead of a timed series, which is why a
        // step and a render follow each fade in the expected lists.
        h.fade = [this](const FadeRequest& fade) {
            m_calls.push_back(std::string("fade ") + (fade.direction == 1 ? "out" : "in") +
                              (fade.musicOut ? " music" : "") + (fade.withSound ? " sound" : "") +
                              (fade.loadingText ? " loading" : ""));
            m_fadeRates.push_back(fade.rate);
            if (fade.draw) {
                fade.draw();
            }
        };
        h.clearWorldSounds = Note("world sounds");
        h.preloadCommonResources = [this] {
            m_calls.push_back("common preload");
            return m_preloadOk;
        };
        h.playAmbientLoop = [this](const std::string& name) {
            m_calls.push_back("ambience " + name);
        };
        h.stopFieldStreams = Note("field streams");
        h.showModalMessage = [this](const std::string& text) { m_calls.push_back(text); };
        g_SceneState = kSceneInGame;
    }
    ~InGameSceneTest() override {
        // RespawnTest's character is a member of the derived fixture and is already destroyed when
        // this destructor runs, so the pointer is overwritten here and never followed.
        g_WorldMgr.myCharacter = nullptr;
        ResetInGamePartsForTests();
        SetGameWindowManagerFactory({});
        DeleteGameWindowManager();
        g_bWorldMouseInput = 1;
        g_nWindowActionCode = 0;
        g_bTextInputActive = 0;
    }

    // The text is captured by value because the returned function outlives this call.
    std::function<void()> Note(std::string what) {
        return [this, what] { m_calls.push_back(what); };
    }

    bool m_viewsTake = false;
    // Answer of both world input recorders, mouse and keyboard alike.
    int m_worldGoes = 1;
    // 0 lets the connection succeed; the refused case uses 1.
    int m_connectResult = 0;
    bool m_preloadOk = true;
    int m_pumps = 0;
    std::function<void()> m_onPump;
    // Collects the rate of each fade over the whole test; clearing m_calls between cases does not
    // empty it.
    std::vector<float> m_fadeRates;
};

using Calls = std::vector<std::string>;

TEST_F(InGameSceneTest, EachRequestRunsItsFrame) {
    struct Case {
        const char* name;
        int32_t request;
        bool viewsTake;
        int32_t mouseInput;
        bool result;
        Calls calls;
        int32_t requestAfter;
        uint8_t sceneAfter;
    };
    // Requests 4 and 7 differ only in the loading text of the fade. Request 5 still answers true
    // for the frame that fades, but leaves request 0 behind, so the following frame takes the idle
    // path of the first row and answers false without making a call.
    const Case cases[] = {
        {"idle", 0, false, 1, false, {}, 0, kSceneInGame},
        {"play", 1, false, 1, true, {"input", "views", "world mouse", "step"}, 1, kSceneInGame},
        {"the views took the input", 1, true, 1, true, {"input", "views", "step"}, 1, kSceneInGame},
        {"keyboard only",
         1,
         false,
         0,
         true,
         {"input", "views", "world keyboard", "step"},
         1,
         kSceneInGame},
        {"back to the character select",
         4,
         false,
         1,
         true,
         {"input", "views", "world mouse", "fade out music sound loading", "step", "render",
          "clear world 1", "world sounds", "common preload"},
         1,
         kSceneCharacterSelect},
        {"back without the loading text",
         7,
         false,
         1,
         true,
         {"input", "views", "world mouse", "fade out music sound", "step", "render",
          "clear world 1", "world sounds", "common preload"},
         1,
         kSceneCharacterSelect},
        {"fade and stop",
         5,
         false,
         1,
         true,
         {"input", "views", "world mouse", "fade out music sound", "step", "render"},
         0,
         kSceneInGame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        InGameTransition = c.request;
        g_SceneState = kSceneInGame;
        m_viewsTake = c.viewsTake;
        g_bWorldMouseInput = c.mouseInput;
        // A non-zero marker, so that the reset to 0 expected of requests 4 and above can be seen.
        g_nWindowActionCode = 9;
        EXPECT_EQ(SceneInGame(), c.result);
        EXPECT_EQ(m_calls, c.calls);
        EXPECT_EQ(InGameTransition, c.requestAfter);
        EXPECT_EQ(g_SceneState, c.sceneAfter);
        if (c.request >= 4) {
            EXPECT_EQ(g_nWindowActionCode, 0);
        }
    }
}

// The failed preload does not hold the player in the game: the scene still moves to the character
// select, and only the answer false, the message and the untouched text entry tell it from a
// successful return.
TEST_F(InGameSceneTest, AFailedCommonPreloadOnTheWayBackShowsItsMessageAndGoesOnToTheSelect) {
    InGameTransition = 4;
    m_preloadOk = false;
    g_bTextInputActive = 1;
    EXPECT_FALSE(SceneInGame());
    EXPECT_EQ(m_calls.back(), "msg 10032");
    EXPECT_EQ(g_SceneState, kSceneCharacterSelect);
    EXPECT_EQ(g_bTextInputActive, 1) << "the text entry is cleared only after a preload";
}

TEST_F(InGameSceneTest, TheWorldAskingToLeaveFadesOutAndStopsTheFieldMusic) {
    // The order matters: the second round installs its own mouse input, which stays in place and
    // no longer reads m_worldGoes. That value is still 0 from the first round, so the second can
    // only leave because the request was cleared.
    for (const bool byRequest : {false, true}) {
        SCOPED_TRACE(byRequest ? "request cleared during the input" : "the world answered 0");
        m_calls.clear();
        InGameTransition = 1;
        if (byRequest) {
            GetInGameParts().worldMouseInput = [](bool) {
                InGameTransition = 0;
                return 1;
            };
        } else {
            m_worldGoes = 0;
        }
        EXPECT_FALSE(SceneInGame());
        // Only the last four calls are compared, since the replaced mouse input records nothing
        // and the two rounds therefore begin differently.
        const Calls tail(m_calls.end() - 4, m_calls.end());
        EXPECT_EQ(tail, (Calls{"fade out music sound", "step", "render", "field streams"}));
    }
}

// Unlike input taken by the views, which skips the world altogether, input taken by a window still
// reaches the world's mouse handler, with the flag set.
TEST_F(InGameSceneTest, AWindowThatTookTheInputIsToldToTheWorld) {
    struct Windows : IGameWindowManager {
        bool ProcessInput() override { return true; }
        void UpdateTimers() override {}
        void Render() override {}
        void RenderStatusInfoBar() override {}
    };
    SetGameWindowManagerFactory([] { return std::make_unique<Windows>(); });
    ASSERT_TRUE(RebuildGameWindowManager());
    InGameTransition = 1;
    SceneInGame();
    EXPECT_EQ(m_calls, (Calls{"input", "views", "world mouse (window took)", "step"}));
}

// Gives the world a player whose position, state and motion all differ from what a respawn should
// leave, so that each reset is visible. The arrival point is 100, 5, 200 on map 2, and the near
// plane starts at 0.1 so that its change to 1.0 shows.
class RespawnTest : public InGameSceneTest {
protected:
    RespawnTest() {
        m_own = std::make_unique<CCharacter>();
        m_own->maxHp = 500;
        m_own->position[0] = 9.0f;
        m_own->state = 4;
        m_own->motion = 7;
        m_own->motionTime = 2.5f;
        m_own->motionPending = 1;
        g_WorldMgr.myCharacter = m_own.get();
        g_GameData.m_PosX = 100.0f;
        g_GameData.m_PosY = 5.0f;
        g_GameData.m_PosZ = 200.0f;
        g_GameData.m_MapId = 2;
        g_Settings.m_fNearPlane = 0.1f;
        InGameTransition = 2;
    }
    // The fixture owns the character; g_WorldMgr.myCharacter is set to a plain pointer to it.
    std::unique_ptr<CCharacter> m_own;
};

TEST_F(RespawnTest, ALivingPlayerComesBackAtTheArrivalPoint) {
    struct Case {
        uint32_t hp;
        uint8_t mode;
        uint32_t hpAfter;
        uint8_t modeAfter;
    };
    // With health 0 and mode 3 the player is revived to the full 500 and mode 0. Health above 0 is
    // kept together with its mode, so 120 and mode 1 stay as they are.
    for (const Case& c : {Case{0, 3, 500, 0}, Case{120, 1, 120, 1}, Case{80, 0, 80, 0}}) {
        SCOPED_TRACE(testing::Message() << "hp " << c.hp << " mode " << int(c.mode));
        m_calls.clear();
        InGameTransition = 2;
        m_own->hp = c.hp;
        m_own->mode = c.mode;
        // Every round needs a new item, because the round before left the slot empty.
        m_own->weapons[0] = new CItem();
        EXPECT_TRUE(SceneInGame());
        EXPECT_EQ(m_own->hp, c.hpAfter);
        EXPECT_EQ(m_own->mode, c.modeAfter);
        EXPECT_EQ(m_own->weapons[0], nullptr) << "the old weapon models are gone";
        for (const float* p : {m_own->position, m_own->lastPosition}) {
            EXPECT_FLOAT_EQ(p[0], 100.0f);
            EXPECT_FLOAT_EQ(p[1], 5.0f);
            EXPECT_FLOAT_EQ(p[2], 200.0f);
        }
        EXPECT_EQ(m_own->state, 0);
        EXPECT_EQ(m_own->motion, 0);
        EXPECT_EQ(m_own->motionTime, 0.0f);
        EXPECT_EQ(m_own->motionPending, 0);
        EXPECT_EQ(InGameTransition, 1);
        EXPECT_EQ(m_calls, (Calls{"input", "views", "world mouse", "fade out music sound", "step",
                                  "render", "fade in", "step", "render", "ambience amb_fury.wav"}));
    }
    EXPECT_EQ(g_Settings.m_fNearPlane, 1.0f);
    // Three rounds with one fade out and one fade in each give six rates.
    EXPECT_EQ(m_fadeRates, std::vector<float>(6, 3.0f));
}

// Health 0 alone does not prevent the return, as the first case of the test above shows; here
// motionLock is 2 as well. The fade still runs and the request goes back to 1, but position,
// health and state stay untouched.
TEST_F(RespawnTest, ADeadPlayerOnlyFades) {
    m_own->motionLock = 2;
    m_own->hp = 0;
    EXPECT_TRUE(SceneInGame());
    EXPECT_FLOAT_EQ(m_own->position[0], 9.0f);
    EXPECT_EQ(m_own->hp, 0u);
    EXPECT_EQ(m_own->state, 4);
    EXPECT_EQ(InGameTransition, 1);
}

TEST_F(InGameSceneTest, AZoneChangeShowsTheGameForThreeSecondsWithThePortalEffect) {
    InGameTransition = 3;
    m_clock.SetMilliseconds(1000);
    EXPECT_TRUE(SceneInGame());
    // Without a device no pause frame is drawn; the pause still lasts its three seconds.
    EXPECT_GE(m_clock.TotalSleptMs(), 3000u);
    // The pause may overrun by up to two milliseconds, which leaves room for the last sleep to
    // pass the deadline.
    EXPECT_LE(m_clock.TotalSleptMs(), 3002u);
    EXPECT_EQ(m_pumps, 0) << "no window message is handled during the pause";
    // The effect is attached before the fade, so the player is seen with it during the pause.
    EXPECT_EQ(m_calls, (Calls{"input", "views", "world mouse", "effect 5", "fade out music sound",
                              "step", "render", "world sounds"}));
    EXPECT_EQ(g_SceneState, kSceneZoneChange);
    EXPECT_EQ(InGameTransition, 1);
}

// Prepares request 6 with recognisable values: the address, the account 4711 and the first session
// byte 42 reappear in the recorded connect and enter calls. The reply state starts at 5, so an
// acceptance, which is 1, can only come from a message pumped during the wait.
class ServerChangeTest : public InGameSceneTest {
protected:
    ServerChangeTest() {
        InGameTransition = 6;
        const uint8_t address[4] = {127, 0, 0, 7};
        std::copy(std::begin(address), std::end(address), g_pNetWork->m_GameServerAddr);
        g_pNetWork->m_AccountId = 4711;
        g_pNetWork->m_SessionValue[0] = 42;
        g_pNetWork->m_ReplyState = 5;
        g_bTextInputActive = 1;
        m_clock.SetMilliseconds(50);
    }
};

TEST_F(ServerChangeTest, TheNewServersAcceptanceLeadsToTheZoneChangeScene) {
    // Counts only the pumps after the reset, since the left side of the condition must hold before
    // the decrement runs. The thousands of pumps before connecting leave it at 3, and the third
    // one after the reset sets the acceptance.
    int acceptAfter = 3;
    m_onPump = [&] {
        // The handler hears the entry accepted a few messages after it was sent.
        if (std::find(m_calls.begin(), m_calls.end(), "server change reset") != m_calls.end() &&
            --acceptAfter == 0) {
            g_pNetWork->m_ReplyState = 1;
        }
    };
    EXPECT_FALSE(SceneInGame());
    EXPECT_EQ(m_calls, (Calls{"input", "views", "world mouse", "fade out music sound", "step",
                              "render", "close socket", "connect 127.0.0.7:30810", "enter 4711 42",
                              "server change reset", "clear world 0", "world sounds"}));
    // The half second slept is separate from the five seconds of pumping, which pass at one
    // millisecond a pump and so need at least 5000 pumps.
    EXPECT_EQ(m_clock.TotalSleptMs(), 500u);
    EXPECT_GE(m_pumps, 5000) << "five seconds of messages before connecting";
    EXPECT_EQ(g_SceneState, kSceneZoneChange);
    EXPECT_EQ(InGameTransition, 1);
    EXPECT_EQ(g_bGameServer, 1);
    EXPECT_EQ(g_bTextInputActive, 0);
}

TEST_F(ServerChangeTest, FailuresShowTheirMessageAndStopTheScene) {
    struct Case {
        const char* name;
        int connectResult;
        bool quit;
        const char* message;
    };
    for (const Case& c :
         {Case{"refused", 1, false, "msg 10076"}, Case{"quit while waiting", 0, true, "msg 10077"},
          Case{"no answer", 0, false, "msg 10078"}}) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        InGameTransition = 6;
        g_SceneState = kSceneInGame;
        // The round that quits leaves the flag set; without this reset the round after it would
        // end as a quit instead of running into its timeout.
        g_pNetWork->m_QuitFlag = 0;
        m_connectResult = c.connectResult;
        m_onPump = [&] {
            if (c.quit &&
                std::find(m_calls.begin(), m_calls.end(), "server change reset") != m_calls.end()) {
                g_pNetWork->m_QuitFlag = 1;
            }
        };
        const uint32_t start = m_clock.Milliseconds();
        EXPECT_FALSE(SceneInGame());
        EXPECT_EQ(m_calls.back(), c.message);
        EXPECT_EQ(InGameTransition, 0);
        EXPECT_EQ(g_SceneState, kSceneInGame);
        if (c.connectResult == 0 && !c.quit) {
            // Five seconds of messages before connecting and thirty of waiting for the reply add
            // up to more than 35000 ms on the test clock.
            EXPECT_GT(m_clock.Milliseconds() - start, 30000u + 5000u);
        }
        // The scene idles from then on.
        m_calls.clear();
        // The failure left request 0, so a second frame answers false and neither reads input nor
        // tries to connect again.
        EXPECT_FALSE(SceneInGame());
        EXPECT_TRUE(m_calls.empty());
    }
}

}  // namespace
}  // namespace velmor::test
