/*
 * Drives the main loop, the window procedure and the shutdown countdown with a clock that the
 * tests move by hand. The updateSound service serves as the hook into each frame: through it
 * RunFrames records the frame step, lets the test act between frames and sets the quit flag that
 * ends the loop. CountdownTest needs no window or loop and calls the countdown function directly.
 * The loop state, game data and connection state are global, so tests set the fields they depend
 * on before they start.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "app/render/frame_time.h"
#include "shell/main_loop.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "platform/window/main_window_handle.h"
#include "platform/window/message_queue.h"
#include "platform/window/window_messages.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "tables/text/msg_params.h"
#include "tests/shell/shell_fixture.h"
#include "ui/framework/window/scroll_bar.h"

namespace {

using velmor::test::ShellTest;

class MainLoopTest : public ShellTest {
protected:
    // The handler is made first because closing the window and ending the loop both work through
    // the quit flag in g_pNetWork.
    MainLoopTest() {
        CreateHandler();
        g_SceneState = 0xFF;  // no scene: the frames do only the shared work
        m_window = plat::MainMessageQueue().CreateWindow(GameWndProc);
        SetMainWindowHandle(m_window);
    }

    // Runs the loop until `frames` frames ran; `between` runs after each frame with its index.
    std::vector<float> RunFrames(int frames, const std::function<void(int)>& between) {
        std::vector<float> elapsed;
        GetShellServices().updateSound = [&](uint32_t) {
            elapsed.push_back(g_fFrameElapsedTime);
            if (static_cast<int>(elapsed.size()) == frames) {
                g_pNetWork->m_QuitFlag = 1;
            } else {
                between(static_cast<int>(elapsed.size()));
            }
        };
        // Starts the timing anew, so time that passed before the call does not count towards the
        // first frame.
        FrameTimer::Start();
        RunMainLoop();
        return elapsed;
    }

    plat::WindowHandle m_window;
};

// Steps below FLT_EPSILON, about 1.19e-7, are replaced by 0.01. So 1.1e-7 becomes 0.01, while the
// epsilon itself and longer steps are kept.
TEST(FrameTimerFloor, NoFrameRunsWithLessThanTheFloatEpsilon) {
    struct Case {
        double seconds;
        float expected;
    };
    for (const Case c : {Case{0.0, 0.01f}, Case{1e-8, 0.01f}, Case{1.1e-7, 0.01f},
                         Case{FLT_EPSILON, FLT_EPSILON}, Case{0.004, 0.004f}, Case{0.25, 0.25f}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(FrameTimer::Floor(c.seconds), c.expected);
    }
}

// The clock moves 500 ms after each frame, so an ordinary step is 0.5. The message is posted after
// the first frame and handled before the second: elapsed[1] is 0.01 if the message restarts the
// timing and 0.5 if not. elapsed[2] must be 0.5 again, as the effect lasts for one step only.
TEST_F(MainLoopTest, AMoveMinimiseOrLostCaptureMakesTheNextStepTheFloor) {
    struct Case {
        uint32_t message;
        uintptr_t param;
        float nextElapsed;
    };
    for (const Case c : {Case{plat::kMsgSysCommand, plat::kSysCommandMinimize, 0.01f},
                         Case{plat::kMsgSysCommand, plat::kSysCommandMaximize, 0.01f},
                         Case{plat::kMsgSysCommand, plat::kSysCommandRestore, 0.01f},
                         Case{plat::kMsgSysCommand, plat::kSysCommandMoveByCaption, 0.01f},
                         Case{plat::kMsgSysCommand, plat::kSysCommandPreviousWindow, 0.01f},
                         Case{plat::kMsgCaptureChanged, 0, 0.01f},
                         // Compared whole: a minimise with low bits set is some other command.
                         Case{plat::kMsgSysCommand, plat::kSysCommandMinimize + 2, 0.5f},
                         Case{plat::kMsgSize, 0, 0.5f}}) {
        SCOPED_TRACE(c.param);
        // The row before left the flag set through RunFrames, which would end this run too early.
        g_pNetWork->m_QuitFlag = 0;
        const std::vector<float> elapsed = RunFrames(3, [&](int frame) {
            m_clock.Advance(500);
            if (frame == 1) {
                plat::MainMessageQueue().Post(m_window, c.message, c.param);
            }
        });
        ASSERT_EQ(elapsed.size(), 3u);
        EXPECT_FLOAT_EQ(elapsed[1], c.nextElapsed);
        EXPECT_FLOAT_EQ(elapsed[2], 0.5f);
    }
}

// The clock stands still, so the measured step is 0 and the floor of 0.01 applies to each frame.
TEST_F(MainLoopTest, TwoFramesInOneTickStepByTheFloor) {
    const std::vector<float> elapsed = RunFrames(3, [](int) {});
    EXPECT_EQ(elapsed, (std::vector<float>{0.01f, 0.01f, 0.01f}));
}

// A quit message is posted after each of the first two frames, yet all three frames run: the loop
// ends by the quit flag and not by this message.
TEST_F(MainLoopTest, AThreadMessageIsDroppedWithoutEndingTheLoop) {
    const std::vector<float> elapsed =
        RunFrames(3, [](int) { plat::MainMessageQueue().PostQuit(0); });
    EXPECT_EQ(elapsed.size(), 3u);
}

// The five answers in turn: two lost passes without a frame, a reset that succeeds, one frame on
// Ok, and a reset that fails and ends the loop. No quit flag is set, so only the failed reset can
// end it. The application is marked active because an inactive one keeps running frames with a
// lost device.
TEST_F(MainLoopTest, ALostDeviceSkipsFramesAndAFailedResetEndsTheLoop) {
    ShellServices& s = GetShellServices();
    g_Loop.applicationActive = true;
    std::vector<DeviceState> answers = {DeviceState::Lost, DeviceState::Lost,
                                        DeviceState::NeedsReset, DeviceState::Ok,
                                        DeviceState::NeedsReset};
    size_t asked = 0;
    s.testDevice = [&] { return asked < answers.size() ? answers[asked++] : DeviceState::Ok; };
    int resets = 0;
    s.resetDevice = [&] { return ++resets == 1; };
    int frames = 0;
    s.updateSound = [&](uint32_t) { ++frames; };
    RunMainLoop();
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(asked, answers.size());
}

// The opposite of the active case above: the device is reported lost at each question and both
// frames still run.
TEST_F(MainLoopTest, AnInactiveApplicationRunsFramesWhileTheDeviceIsLost) {
    g_Loop.applicationActive = false;
    GetShellServices().testDevice = [] { return DeviceState::Lost; };
    EXPECT_EQ(RunFrames(2, [](int) {}).size(), 2u);
}

// The limit is strict: at exactly 120000 ms nothing is sent, at 120001 ms the message goes out and
// that time is stored. Another 120000 ms counted from there is again not enough.
TEST_F(MainLoopTest, TheKeepAliveGoesOutOnlyAfterMoreThanTwoMinutes) {
    int sent = 0;
    GetShellServices().sendKeepAlive = [&] { ++sent; };
    const uint32_t start = m_clock.Milliseconds();
    g_Loop.lastKeepAliveMs = start;
    m_clock.Advance(120000);
    EXPECT_EQ(RunFrame(), 1);
    EXPECT_EQ(sent, 0);
    m_clock.Advance(1);
    EXPECT_EQ(RunFrame(), 1);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(g_Loop.lastKeepAliveMs, start + 120001);
    m_clock.Advance(120000);
    RunFrame();
    EXPECT_EQ(sent, 1);
}

TEST_F(MainLoopTest, EachFrameFreesTheWheelForTheScrollBars) {
    // Starts as true, so the test also fails if updateSky is never called during the frame.
    bool takenDuringTheFrame = true;
    GetShellServices().updateSky = [&] { takenDuringTheFrame = g_bWheelTaken != 0; };
    g_bWheelTaken = 1;  // a scroll bar took it last frame
    EXPECT_EQ(RunFrame(), 1);
    EXPECT_FALSE(takenDuringTheFrame);
}

// The posted close only sets the flag once PumpMessage handles it. The next RunFrame returns 0 to
// end the program, but not before updateSound has been called.
TEST_F(MainLoopTest, TheFrameEndsTheProgramOnceTheQuitFlagIsSet) {
    int sounds = 0;
    GetShellServices().updateSound = [&](uint32_t) { ++sounds; };
    plat::MainMessageQueue().Post(m_window, plat::kMsgClose);
    PumpMessage();
    EXPECT_EQ(g_pNetWork->m_QuitFlag, 1u);
    EXPECT_EQ(RunFrame(), 0);
    EXPECT_EQ(sounds, 1);  // the sound still runs in the last frame
}

// When the input method reports a message as consumed, the window procedure does nothing more with
// it, so the window survives the close. The activation message is seen as well but not consumed,
// and it takes effect.
TEST_F(MainLoopTest, TheInputMethodSeesEachMessageFirst) {
    std::vector<uint32_t> seen;
    GetShellServices().imeConsumesMessage = [&](plat::WindowHandle, uint32_t message, uintptr_t,
                                                intptr_t) {
        seen.push_back(message);
        return message == plat::kMsgClose;
    };
    plat::MessageQueue& queue = plat::MainMessageQueue();
    queue.Send(m_window, plat::kMsgClose);
    EXPECT_TRUE(queue.IsWindow(m_window));
    queue.Send(m_window, plat::kMsgActivateApp, 1);
    EXPECT_TRUE(g_Loop.applicationActive);
    EXPECT_EQ(seen, (std::vector<uint32_t>{plat::kMsgClose, plat::kMsgActivateApp}));
}

// Outside the world an activation turns drawing on but sends nothing. Inside it the first
// activation sends the request and sets the countdown to 60 seconds, which holds back the second
// one.
TEST_F(MainLoopTest, ReactivationSendsItsRequestOnceAMinuteAndOnlyInTheWorld) {
    int sent = 0;
    bool inWorld = false;
    GetShellServices().sendReactivation = [&] { ++sent; };
    GetShellServices().playerCharacterExists = [&] { return inWorld; };
    // At zero nothing holds the request back, so the first check depends on the world alone.
    g_Loop.reactivationCountdown = 0.0f;
    plat::MessageQueue& queue = plat::MainMessageQueue();
    queue.Send(m_window, plat::kMsgActivateApp, 1);
    EXPECT_EQ(sent, 0);
    EXPECT_TRUE(g_Loop.drawingEnabled);
    inWorld = true;
    queue.Send(m_window, plat::kMsgActivateApp, 1);
    queue.Send(m_window, plat::kMsgActivateApp, 1);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(g_Loop.reactivationCountdown, 60.0f);
    queue.Send(m_window, plat::kMsgActivateApp, 0);
    EXPECT_FALSE(g_Loop.applicationActive);
}

class CountdownTest : public ShellTest {
protected:
    CountdownTest() {
        GetShellServices().addCountdownChatLine = [this](const std::string& line) {
            // The number is taken from the shared message parameters at the time of the call, as
            // the service itself is only given the line.
            m_posted.push_back(g_MsgParams.ParamV);
            m_lines.push_back(line);
        };
    }
    std::vector<int32_t> m_posted;
    std::vector<std::string> m_lines;
};

// Steps of 1001 ms take one off per call, so five calls reach zero. The remaining calls check that
// the unsigned count stays there and does not wrap. No chat line is posted on this path.
TEST_F(CountdownTest, FramesEachSecondCountItDownToZero) {
    g_GameData.m_ShutdownSeconds = 5;
    for (int i = 0; i < 8; ++i) {
        m_clock.Advance(1001);
        UpdateShutdownCountdown(m_clock.Milliseconds());
    }
    EXPECT_EQ(g_GameData.m_ShutdownSeconds, 0u);
    EXPECT_TRUE(m_posted.empty());
}

// A gap of 180500 ms holds three whole minutes, and the count drops by one for each: 40 becomes
// 37. Lines are posted for 30 and for values from 9 to 0, so 11 passes 10 silently and posts 9 and
// 8. Starting at 2 the count stops at 0 and does not go below it.
TEST_F(CountdownTest, AStallCountsWholeMinutesAndPostsTheLastTenAndThirty) {
    struct Case {
        uint32_t start;
        uint32_t after;
        std::vector<int32_t> posted;
    };
    for (const Case& c :
         {Case{40, 37, {}}, Case{11, 8, {9, 8}}, Case{32, 29, {30}}, Case{2, 0, {1, 0}}}) {
        SCOPED_TRACE(c.start);
        m_posted.clear();
        // Clears what the row before left behind and starts the gap at the current time.
        g_Loop = LoopState{};
        g_Loop.countdownLastMs = m_clock.Milliseconds();
        g_GameData.m_ShutdownSeconds = c.start;
        m_clock.Advance(3 * 60000 + 500);
        UpdateShutdownCountdown(m_clock.Milliseconds());
        EXPECT_EQ(g_GameData.m_ShutdownSeconds, c.after);
        EXPECT_EQ(m_posted, c.posted);
    }
    EXPECT_EQ(m_lines.back(), "msg 807");
}

// With no countdown running the stored time still follows the clock. The 500 seconds before the
// start are therefore not taken off, and 900 ms afterwards is less than one second, so 3 stays.
TEST_F(CountdownTest, NoCountdownKeepsTheTimeCurrent) {
    m_clock.Advance(500000);
    UpdateShutdownCountdown(m_clock.Milliseconds());
    g_GameData.m_ShutdownSeconds = 3;
    m_clock.Advance(900);
    UpdateShutdownCountdown(m_clock.Milliseconds());
    EXPECT_EQ(g_GameData.m_ShutdownSeconds, 3u);
}

}  // namespace
