// The pilot's installation over the program, its frame, the lobby's screens, the hand-over to
// the player and what it watches (the chat log, the sound files, the player's own input).

#include "tools/demopilot/pilot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "app/sound/sound_file.h"
#include "platform/core/clock.h"
#include "platform/input/input_device.h"
#include "platform/window/main_window_handle.h"
#include "platform/window/message_queue.h"
#include "tables/text/chat_log.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/text.h"
#include "ui/framework/window/window_manager.h"
#include "ui/lobby/char_make.h"
#include "ui/lobby/char_select.h"
#include "ui/lobby/loading.h"
#include "ui/lobby/login.h"
#include "ui/trade/gamble.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

// The gamble area's scene as the scene machine made it (valid while it runs the gamble area).
CGamble* g_gambleScene = nullptr;

// Counted from m_lastChangeMs, which PressKeys keeps moving to the present while the road plays,
// so the wait begins only after the road's last step.
constexpr uint32_t kLeaveAfterMs = 3000;

// Each sound file the program opens, named once: the zone's music, ambience and samples show
// that they were read. Sounds load on loader threads too.
std::unique_ptr<ISoundFile> OpenNamedSoundFile(const std::string& path) {
    // Opened before the lock is taken, so loader threads wait for each other only over the set and
    // the printing, not over the file access.
    std::unique_ptr<ISoundFile> file = OpenAssetSoundFile(path);
    static std::mutex lock;
    static std::set<std::string> named;
    const std::lock_guard<std::mutex> hold(lock);
    // A failed open is not entered in the set, so a path that opens on a later try is still named
    // then.
    if (file && named.insert(path).second) {
        std::printf("demo pilot: sound file %s\n", path.c_str());
        std::fflush(stdout);
    }
    return file;
}

}  // namespace

void Pilot::FrameStart() {
    ++m_frame;
    m_atStart = CurrentScreen();
    // Only the key-pressing mode creates the input, and it creates the pointer with it. A run that
    // only takes pictures has neither, and PressKeys uses both without a test.
    if (input) {
        PressKeys();
    }
}

void Pilot::PressKeys() {
    PilotHands& hands = input->hands;
    // The hands are emptied at the start of every call, so a key set below is down for one frame
    // and up in the next unless it is set again.
    hands.keys.fill(false);
    hands.leftDown = false;
    hands.rightDown = false;
    if (hands.handedOver && m_atStart.scene != kSceneInGame) {
        // Sent back to the lobby: its screens are the pilot's again.
        hands.handedOver = false;
    }
    if (hands.handedOver) {
        pointer->aimed = false;
        return;
    }
    // The pointer stays where it was pressed until the release has been read.
    if (m_quietFrames > 0) {
        --m_quietFrames;
        return;
    }
    pointer->aimed = false;
    // The screen must have stood long enough and still be the same at this frame's start;
    // otherwise a press meant for the old screen would land on a new one.
    if (m_settled < kSettledFrames || !(m_settling == m_atStart)) {
        return;
    }
    if (m_atStart.scene == kSceneLogin && m_atStart.secondView && g_pLogin != nullptr) {
        // A negative row means none is chosen. The first pass presses Down, and a later one finds
        // a row of 0 or more and presses Enter.
        const bool chosen = g_pLogin->m_SelectServer.m_nSelectedRow >= 0;
        hands.keys[chosen ? kKeyEnter : kKeyDown] = true;
        // A press in frame N makes frames N+1 and N+2 return early with empty hands, so the next
        // press comes in N+3 at the earliest.
        m_quietFrames = 2;
    } else if (m_atStart.scene == kSceneCharacterSelect) {
        ChooseAndStart();
    } else if (m_atStart.scene == kSceneCharacterCreate) {
        LeaveCreation();
    } else if (m_atStart.scene == kSceneGamble && PilotGambleScene() != nullptr) {
        m_lastChangeMs = plat::Clock().Milliseconds();
        StepRoadAway();
    } else if (m_atStart.scene == kSceneInGame && g_WorldMgr.myCharacter != nullptr) {
        ArriveInWorld();
        // While parts remain, the change time is renewed each time, which holds off the closing in
        // FrameEnd. Once the road is played the renewal stops and the wait can run out.
        if (RoadPlayed()) {
            HandOver();
        } else {
            m_lastChangeMs = plat::Clock().Milliseconds();
            StepRoad(*g_WorldMgr.myCharacter);
        }
    }
}

void Pilot::LeaveCreation() {
    if (CCharacterMake* make = CCharacterMake::Current()) {
        // Remembered so that ChooseAndStart goes on to a character slot when the select screen
        // returns, instead of pressing Create again.
        m_creationVisited = true;
        Click(make->m_Buttons[CCharacterMake::kBack]);
    }
}

// Makes at most one click per call and reads its progress from the screen itself: no slot chosen
// leads to Create or the first enabled slot, a chosen slot leads to Start. With nothing enabled to
// click it does nothing and looks again on a later frame.
void Pilot::ChooseAndStart() {
    CCharacterSelect* select = CCharacterSelect::Current();
    if (select == nullptr) {
        return;
    }
    const CButton* target = nullptr;
    if (visitCreation && !m_creationVisited && select->m_nSelectedSlot < 0) {
        target = &select->m_CreateButton;
    } else if (select->m_nSelectedSlot < 0) {
        for (const CButton& slot : select->m_SlotButtons) {
            if (slot.m_bEnabled != 0) {
                target = &slot;
                break;
            }
        }
    } else if (select->m_StartButton.m_bEnabled != 0) {
        target = &select->m_StartButton;
    }
    if (target != nullptr) {
        // The screen is still in use: the window stays open.
        Click(*target);
    }
}

// Repeated calls do nothing while the flag stands. PressKeys clears it on a return to the lobby,
// so entering the world again with the road played hands over, and says so, once more.
void Pilot::HandOver() {
    if (input->hands.handedOver) {
        return;
    }
    input->hands.handedOver = true;
    pointer->aimed = false;
    Say("handed over: the keyboard and the mouse are the player's");
}

void Pilot::FrameEnd() {
    Settle();
    if (world && g_SceneState == kSceneInGame) {
        WatchChat();
    }
    if (input && input->hands.handedOver) {
        WatchPlayer();
    }
    // The time test is strict: with the last change at 10000 ms, 13000 is still too early and
    // 13001 closes. m_closing keeps the message from being posted again on later frames.
    if (leave && m_anySettled && !m_closing && (!world || RoadPlayed()) &&
        plat::Clock().Milliseconds() - m_lastChangeMs > kLeaveAfterMs) {
        m_closing = true;
        Say("closing the window");
        if (plat::WindowHandle window = MainWindowHandle()) {
            plat::MainMessageQueue().Post(window, plat::kMsgClose);
        }
    }
}

// After the hand-over: what the player's own input did that the pilot can see.
void Pilot::WatchPlayer() {
    const CWindow* sheet = FindWindow<CSheetItem>(WindowClass::SheetItem);
    if (g_SceneState != kSceneInGame || sheet == nullptr) {
        return;
    }
    const int shown = sheet->m_bShown != 0 ? 1 : 0;
    // A negative value means no state has been recorded yet, so the first look only stores it and
    // an inventory that is already open is not reported as opened.
    if (m_playerInventory >= 0 && shown != m_playerInventory) {
        Say(shown != 0 ? "player: inventory opened" : "player: inventory closed");
    }
    m_playerInventory = shown;
}

void Pilot::WatchChat() {
    const CChatLog* log = GetChatLog();
    if (log == nullptr) {
        return;
    }
    static constexpr const char* kPrefixes[2] = {"chat", "chat line"};
    for (size_t list = 0; list < 2; ++list) {
        const int32_t count = log->m_nLineCount[list];
        const std::u16string newest = count > 0 ? std::u16string(log->m_Lines[list][0].text) : u"";
        // With 5 lines seen and 8 now, fresh is 3 and the loop below says indexes 2, 1 and 0,
        // oldest first, since index 0 is the newest. A count that shrank gives a negative number.
        int32_t fresh = count - m_chatSeen[list];
        if (fresh <= 0 && count > 0 && newest != m_chatNewest[list]) {
            fresh = 1;  // the list is full: only its newest line is known to be new
        }
        for (int32_t i = std::min(fresh, count) - 1; i >= 0; --i) {
            Say(std::string(kPrefixes[list]) + " " +
                Utf8(log->m_Lines[list][static_cast<size_t>(i)].text));
        }
        // Stored even when nothing was said, so after the count drops, later lines are measured
        // from the lower number.
        m_chatSeen[list] = count;
        m_chatNewest[list] = newest;
    }
}

void Install() {
    Pilot& pilot = ThePilot();
    if (const char* shots = std::getenv("VELMOR_SCENE_SHOTS"); shots != nullptr && *shots != 0) {
        pilot.shots = shots;
        // The overload with an error code does not throw, so a folder that cannot be made does not
        // stop the program here.
        std::error_code error;
        std::filesystem::create_directories(pilot.shots, error);
    }
    if (const char* mode = std::getenv("VELMOR_DEMO_PILOT"); mode != nullptr && *mode != 0) {
        pilot.keys = true;
        // Any value that is not empty turns the keys on, but only the exact word "leave" also
        // closes the window at the end.
        pilot.leave = std::string(mode) == "leave";
        const char* create = std::getenv("VELMOR_DEMO_CREATE");
        pilot.visitCreation = create != nullptr && std::string(create) == "1";
        if (const char* world = std::getenv("VELMOR_DEMO_WORLD"); world != nullptr && *world != 0) {
            pilot.world = true;
            pilot.PlanRoad(world);
        }
    }
    if (pilot.shots.empty() && !pilot.keys) {
        return;
    }
    if (pilot.keys) {
        // The current input system is handed to the wrapper before being replaced by it. The pilot
        // keeps ownership and the platform gets a plain pointer, so the wrapper has to outlive its
        // use there.
        pilot.input = std::make_unique<PilotInput>(plat::InputSystem());
        plat::SetInputSystem(pilot.input.get());
        pilot.pointer = std::make_unique<PilotPointer>();
        plat::SetSystemPointer(pilot.pointer.get());
    }
    if (!pilot.shots.empty()) {
        // The thread that calls Install is recorded as the main thread, so Install has to be
        // called from that one.
        pilot.mainThread = std::this_thread::get_id();
        LoadingPresentHook() = [](const CLoading& screen) { ThePilot().WatchLoading(screen); };
        SceneHooks& scene = GetSceneHooks();
        // The capture copies the earlier hook before the assignment replaces it, so the new one
        // can call it without calling itself. When there was no earlier hook, the step counts as
        // done.
        scene.preloadWorldResources = [real = scene.preloadWorldResources] {
            ThePilot().HoldLoading();
            return !real || real();
        };
    }
    if (pilot.world) {
        SetSoundFileOpener(&OpenNamedSoundFile);
    }
    if (pilot.keys) {
        // The gamble area's scene, for the part that plays at its table.
        SceneHooks& scene = GetSceneHooks();
        scene.createGamble = [real = scene.createGamble] {
            std::unique_ptr<IGambleScreen> made = real ? real() : nullptr;
            // Only a borrowed pointer is kept, as ownership passes to the caller with the return.
            // The cast gives null when nothing was made or the screen is of another type.
            g_gambleScene = dynamic_cast<CGamble*>(made.get());
            return made;
        };
    }
    ShellServices& s = GetShellServices();
    // The program's own step runs first and may be absent; the pilot's frame then starts from this
    // hook and ends in the one below.
    s.updateSound = [real = s.updateSound](uint32_t ms) {
        if (real) {
            real(ms);
        }
        ThePilot().FrameStart();
    };
    s.endOfFrameInput = [real = s.endOfFrameInput] {
        if (real) {
            real();
        }
        ThePilot().FrameEnd();
    };
}

// The stored pointer is not cleared when the scene goes away, so the scene check is what keeps a
// stale one from being handed out.
CGamble* PilotGambleScene() {
    return g_SceneState == kSceneGamble ? g_gambleScene : nullptr;
}

int Finish(int programStatus) {
    // Without a road the program's status passes through unchanged, so a run that only takes
    // pictures or walks the lobby cannot alter it.
    Pilot& pilot = ThePilot();
    return pilot.world ? pilot.FinishRoad(programStatus) : programStatus;
}

}  // namespace velmor::demopilot
