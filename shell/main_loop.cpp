/*
 * Drives the program after start-up: RunMainLoop empties the message queue, takes the frame time,
 * checks the graphics device and calls RunFrame, until a device reset fails or RunFrame returns 0.
 * RunFrame does the regular services and then the current scene. GameWndProc receives the
 * dispatched messages and mostly leaves notes for the loop in g_Loop, such as a timer restart, and
 * in the network handler's quit flag, which RunFrame reads. StartLoopClocks has to run before the
 * loop, so that the intervals count from there.
 */
#include "shell/main_loop.h"

#include "app/render/frame_time.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "shell/startup.h"
#include "platform/core/clock.h"
#include "platform/window/main_window_handle.h"
#include "platform/window/message_queue.h"
#include "platform/window/window_messages.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/scroll_bar.h"

namespace {

constexpr uint32_t kMinuteMs = 60000;
constexpr uint32_t kSecondMs = 1000;
constexpr int32_t kMsgShutdownNotice = 807;

}  // namespace

int PumpMessage() {
    plat::MessageQueue& queue = plat::MainMessageQueue();
    plat::Message message;
    if (!queue.Peek(message, plat::PeekMode::Remove)) {
        return 0;
    }
    // Thread messages, the quit message among them, are dropped: the program ends through the
    // handler object's quit flag.
    if (message.window) {
        queue.Dispatch(message);
    }
    // A dropped message also returns 1, so the caller goes on until the queue is empty.
    return 1;
}

void StartLoopClocks() {
    // Both intervals start from one reading, so the first keep-alive is due a full interval later,
    // not at once.
    g_Loop.lastKeepAliveMs = plat::Clock().Milliseconds();
    g_Loop.countdownLastMs = g_Loop.lastKeepAliveMs;
}

void RunMainLoop() {
    ShellServices& s = GetShellServices();
    for (;;) {
        while (PumpMessage() != 0) {
        }
        g_fAppTime = FrameTimer::Floor(FrameTimer::GetAppTime());
        // The restart comes before the elapsed time is read, so the time spent in a window move or
        // a similar hold is not counted as one long frame.
        if (g_Loop.timerRestartRequested) {
            FrameTimer::Start();
            g_fFrameElapsedTime = 0.0f;
            g_Loop.timerRestartRequested = false;
        }
        g_fFrameElapsedTime = FrameTimer::Floor(FrameTimer::GetElapsedTime());
        g_Loop.reactivationCountdown -= g_fFrameElapsedTime;
        if (g_Loop.reactivationCountdown <= 0.0f) {
            // Exactly zero matters: GameWndProc compares with 0.0f before it reports a
            // reactivation. A rest of 0.01 less a frame of 0.016 would otherwise stay at -0.006
            // and fail that test.
            g_Loop.reactivationCountdown = 0.0f;
        }
        const DeviceState device = s.testDevice ? s.testDevice() : DeviceState::Ok;
        // The device state is acted on only while the application is active; in the background
        // frames go on, and with them the keep-alives. After a successful reset the loop starts
        // over, so the device is tested again before a frame uses it.
        if (g_Loop.applicationActive && device != DeviceState::Ok) {
            if (device == DeviceState::NeedsReset && s.resetDevice && !s.resetDevice()) {
                break;
            }
            continue;
        }
        if (RunFrame() == 0) {
            break;
        }
    }
}

int RunFrame() {
    // Each frame the wheel is free again for the first scroll bar under the pointer.
    g_bWheelTaken = 0;
    ShellServices& s = GetShellServices();
    // Seconds become whole milliseconds, with the fraction cut off: 0.0167 s gives 16. The sound
    // is updated before the quit test, so it also runs in the last frame.
    CallService(s.updateSound, static_cast<uint32_t>(g_fFrameElapsedTime * 1000.0f));
    if (g_pNetWork == nullptr || g_pNetWork->m_QuitFlag != 0) {
        return 0;
    }
    const uint32_t now = plat::Clock().Milliseconds();
    if (now - g_Loop.lastKeepAliveMs > kKeepAliveMs) {
        // Set to now instead of one interval further, so a long stall is followed by one
        // keep-alive, not a burst. The unsigned difference survives the counter's wrap: from
        // 4294967000 to 100 it is 396.
        g_Loop.lastKeepAliveMs = now;
        CallService(s.sendKeepAlive);
    }
    UpdateShutdownCountdown(now);
    CallService(s.updateSky);
    CallService(s.updateTweens);
    CallService(s.pollAsyncReads);
    const SceneResult result = RunScene();
    if (result == SceneResult::End) {
        return 0;
    }
    // A result other than Continue or End keeps the loop running but skips the end-of-frame input
    // step.
    if (result == SceneResult::Continue) {
        CallService(s.endOfFrameInput);
    }
    return 1;
}

void UpdateShutdownCountdown(uint32_t now) {
    LoopState& l = g_Loop;
    uint32_t& countdown = g_GameData.m_ShutdownSeconds;
    // While no countdown runs, the base time follows the clock, so the time before one is set is
    // not charged to it.
    if (countdown == 0) {
        l.countdownLastMs = now;
        return;
    }
    if (now - l.countdownLastMs > kMinuteMs) {
        l.countdownAccumulatorMs += now - l.countdownLastMs;
        l.countdownLastMs = plat::Clock().Milliseconds();
        while (l.countdownAccumulatorMs > kMinuteMs) {
            l.countdownAccumulatorMs -= kMinuteMs;
            // The accumulator is still drained once the countdown is at zero; without this test
            // the unsigned value would wrap to 4294967295.
            if (countdown == 0) {
                continue;
            }
            const uint32_t before = countdown--;
            // The notice carries the value after the step: 31 announces 30, and 10 down to 1
            // announce 9 down to 0.
            if ((before >= 1 && before <= 10) || before == 31) {
                g_MsgParams.ParamV = static_cast<int32_t>(countdown);
                const char* text = GetMsg(kMsgShutdownNotice);
                CallService(GetShellServices().addCountdownChatLine,
                            std::string(text != nullptr ? text : ""));
            }
        }
    }
    if (countdown > 0 && now - l.countdownLastMs > kSecondMs) {
        l.countdownAccumulatorMs += now - l.countdownLastMs;
        l.countdownLastMs = plat::Clock().Milliseconds();
        // What is left over stays for the next call: 2500 ms takes two off the countdown and keeps
        // 500. Exactly 1000 also stays, as the test is strict.
        while (l.countdownAccumulatorMs > kSecondMs) {
            l.countdownAccumulatorMs -= kSecondMs;
            if (countdown > 0) {
                --countdown;
            }
        }
    }
}

intptr_t GameWndProc(plat::WindowHandle window, uint32_t message, uintptr_t param1,
                     intptr_t param2) {
    plat::MessageQueue& queue = plat::MainMessageQueue();
    const auto& ime = GetShellServices().imeConsumesMessage;
    // The input method sees each message first, and one it consumes does not reach the cases
    // below.
    if (ime && ime(window, message, param1, param2)) {
        return 0;
    }
    switch (message) {
        case plat::kMsgCreate:
            return 0;
        case plat::kMsgDestroy:
            InGameTransition = 0;
            if (g_pNetWork != nullptr) {
                // This flag is what ends the loop; the quit message posted below is dropped by
                // PumpMessage.
                g_pNetWork->m_QuitFlag = 1;
            }
            queue.PostQuit(0);
            return 0;
        case plat::kMsgSize:
            // Width is in the low 16 bits and height in the next 16: 0x03000400 is 1024 by 768.
            g_Startup.clientWidth = static_cast<int32_t>(param2 & 0xFFFF);
            g_Startup.clientHeight = static_cast<int32_t>((param2 >> 16) & 0xFFFF);
            return 0;
        case plat::kMsgClose:
            queue.DestroyWindow(window);
            return 0;
        case plat::kMsgActivateApp:
            // The report goes out only with a player character, and the countdown then holds back
            // further ones, so quick switching between windows does not flood the server.
            if (param1 != 0 && g_Loop.reactivationCountdown == 0.0f) {
                const ShellServices& s = GetShellServices();
                if (s.playerCharacterExists && s.playerCharacterExists()) {
                    CallService(s.sendReactivation);
                    g_Loop.reactivationCountdown = kReactivationSeconds;
                }
            }
            g_Loop.applicationActive = param1 != 0;
            g_Loop.drawingEnabled = true;
            return 0;
        case plat::kMsgSysCommand:
            switch (param1) {
                case plat::kSysCommandMenuIcon:
                    // Answered here so that the default handling does not see it.
                    return 0;
                case plat::kSysCommandRestore:
                case plat::kSysCommandMoveByCaption:
                case plat::kSysCommandPreviousWindow:
                case plat::kSysCommandMinimize:
                case plat::kSysCommandMaximize:
                    // Moving or resizing can hold up the loop, so the frame timer restarts before
                    // the next frame is measured.
                    g_Loop.timerRestartRequested = true;
                    break;
                default:
                    break;
            }
            return queue.DefaultProc(window, message, param1, param2);
        case plat::kMsgLButtonDblClk:
            OnCharacterSelectDoubleClick();
            return 0;
        case plat::kMsgCaptureChanged:
            g_Loop.timerRestartRequested = true;
            return queue.DefaultProc(window, message, param1, param2);
        default:
            return queue.DefaultProc(window, message, param1, param2);
    }
}

void ResetMainLoopForTests() {
    g_Loop = LoopState{};
    // Has to follow the reset above, which would wipe the clock readings again.
    StartLoopClocks();
    SetMainWindowHandle({});
    g_fFrameElapsedTime = 0.0f;
    FrameTimer::Reset();
}
