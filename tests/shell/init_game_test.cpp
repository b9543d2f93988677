/*
 * Runs start-up, the login wait, shutdown and a whole program run against replaced shell services.
 * The fakes add a line to m_calls as they are called, so a test checks both what ran and in which
 * order, while error boxes gather in m_boxes. InitGameTest answers the login wait by itself, and
 * LoginWaitTest leaves the answer, the silence or the closed window to each test. Tests that need
 * a real service install the defaults, copy them and put the fakes back, then call single
 * functions from the copy. Services, settings, g_pNetWork and the sound manager are global, so
 * changes to them outlive a loop row unless they are undone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input/input.h"
#include "app/settings/settings.h"
#include "app/settings/sound_volume.h"
#include "shell/main_loop.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "shell/startup.h"
#include "app/sound/music_stream.h"
#include "app/sound/sound_file.h"
#include "app/sound/sound_hooks.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_output.h"
#include "corelibs/qzcommon/exit_status.h"
#include "net/server_connection.h"
#include "platform/audio/recording_sound_device.h"
#include "platform/core/system_info.h"
#include "platform/ime/text_input.h"
#include "platform/window/main_window_handle.h"
#include "platform/window/message_queue.h"
#include "state/net_work.h"
#include "tests/shell/poll_action.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fake_system_info.h"
#include "tests/support/memory_wav_file.h"
#include "tests/support/still_sound_world.h"
#include "tools/writers/wav_writer.h"

namespace {

using velmor::test::PollAction;
using velmor::test::ShellTest;

class InitGameTest : public ShellTest {
protected:
    // Gives InitGame services that succeed, so a test only has to break or replace the one it is
    // about. A connectServer result of 0 means connected; the connect row further down returns 2
    // to fail.
    InitGameTest() {
        ShellServices& s = GetShellServices();
        s.createHandler = [this] { CreateHandler(); };
        s.connectServer = [](const std::string&, uint16_t) { return 0; };
        // Notes the colour setting at the moment of the call, which shows what each attempt was
        // made with. The count is compared before it is lowered: with m_deviceFailures at 1 the
        // first call tests 1 <= 0 and fails, the second tests 0 <= 0 and succeeds. At the default
        // of 0 the first call already works.
        s.createDevice = [this] {
            m_calls.push_back("device colour " + std::to_string(g_Settings.VIDEO.COLOR));
            return m_deviceFailures-- <= 0;
        };
        s.initSound = [this] { return m_soundWorks; };
        // Joins the file name, id and buffer count into one line such as "ui_button001.wav 30 x5",
        // so a single string comparison covers all three arguments.
        s.loadInterfaceSound = [this](const std::string& name, uint32_t id, int buffers) {
            m_calls.push_back(name + " " + std::to_string(id) + " x" + std::to_string(buffers));
        };
    }

    // The login server answers on the first poll of the wait.
    PollAction m_answer{[] {
        // Polls can come before createHandler has made g_pNetWork, hence the null test. Only state
        // 0 is moved to 1, so a state set by something else is not overwritten.
        if (g_pNetWork != nullptr && g_pNetWork->m_ReplyState == 0) {
            g_pNetWork->m_ReplyState = 1;
        }
    }};
    // How many device attempts still fail before one succeeds.
    int m_deviceFailures = 0;
    bool m_soundWorks = true;
};

// The first attempt runs with COLOR 1 and fails, InitGame then sets COLOR to 0 and tries once
// more. A single failure is no error for the player, so no box may appear, and the lower colour
// stays in the settings. Memory tier 2 accounts for the five buffers of each sound.
TEST_F(InitGameTest, ADeviceThatFailsOnceIsMadeAgainWithSixteenBitColour) {
    g_Settings.VIDEO.FULLSCREEN = 0;
    g_Settings.m_nMemoryTier = 2;
    m_deviceFailures = 1;
    EXPECT_EQ(InitGame(), 1);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"device colour 1", "device colour 0",
                                                 "ui_button001.wav 30 x5", "ui_window.wav 32 x5"}));
    EXPECT_EQ(g_Settings.VIDEO.COLOR, 0);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(g_pNetWork->m_ModalMessageFlag, 1u);
}

// Each row breaks one service in an otherwise working set, so the box that appears can only come
// from that step. InitGame must return 0 and show exactly one box, which also proves that start-up
// did not carry on to a second failure.
TEST_F(InitGameTest, EachFailureShowsItsMessageAndStopsStartUp) {
    struct Case {
        const char* name;
        // Changes the global services in place; the loop puts the saved set back after the row.
        std::function<void(ShellServices&)> breakIt;
        const char* text;
        const char* caption;
        // The program's exit status after it.
        int status = QZ_EXIT_FAILED;
    };
    // The connect row alone expects QZ_EXIT_NO_SERVER, the others fall back to the default
    // QZ_EXIT_FAILED. The "device twice" row replaces the counting fake with one that fails at
    // every call, so the second attempt with the lower colour fails as well and the error is
    // shown.
    const std::vector<Case> cases = {
        {"socket window",
         [](ShellServices& s) { s.createSocketWindow = [] { return uint8_t{1}; }; }, "msg 10058",
         "ERROR!!!"},
        {"connect",
         [](ShellServices& s) { s.connectServer = [](const std::string&, uint16_t) { return 2; }; },
         "msg 10059\nThe login server at 0.0.0.0:30800 could not be reached; check the address "
         "after start and that the server is running.",
         "msg 10060", QZ_EXIT_NO_SERVER},
        {"graphics", [](ShellServices& s) { s.checkGraphicsVersion = [] { return false; }; },
         "msg 10062", "ERROR!!!"},
        {"input", [](ShellServices& s) { s.createInput = [] { return false; }; }, "msg 10063",
         "ERROR!!!"},
        {"full screen", [](ShellServices& s) { s.setDisplayMode = [] { return false; }; },
         "Full Screen Error!!!", "msg 10064"},
        {"device twice", [](ShellServices& s) { s.createDevice = [] { return false; }; },
         "msg 10064", "msg 10065"},
        {"sound", [](ShellServices& s) { s.initSound = [] { return false; }; },
         "Failed to initialize Sound Manager", "msg 10065"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes and exit status last from row to row. Without these resets a box or status from
        // the row before could satisfy or spoil the checks of this one.
        m_boxes.clear();
        qzResetExitStatus();
        // Set again for each row, so no row depends on what the previous InitGame left in the
        // settings. The display mode row needs full screen to be asked for.
        g_Settings.VIDEO.FULLSCREEN = 1;
        // The copy must be taken before breakIt, otherwise the broken service would be saved and
        // restored with the rest and the next row would fail at the wrong step.
        ShellServices saved = GetShellServices();
        c.breakIt(GetShellServices());
        EXPECT_EQ(InitGame(), 0);
        // An assertion that ends the test, because the checks below index m_boxes[0] and an empty
        // vector has no such element.
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, c.text);
        EXPECT_EQ(m_boxes[0].caption, c.caption);
        EXPECT_EQ(m_boxes[0].style, plat::message_box::IconError);
        EXPECT_EQ(qzGetExitStatus(), c.status);
        GetShellServices() = saved;
    }
}

// Counterpart of the tier 2 test above, where each sound gets five buffers. Entry 0 of m_calls is
// the device, so the two sounds are entries 1 and 2.
TEST_F(InitGameTest, TheInterfaceSoundsGetThreeBuffersOnTheSmallestMemoryTier) {
    g_Settings.m_nMemoryTier = 0;
    ASSERT_EQ(InitGame(), 1);
    EXPECT_EQ(m_calls[1], "ui_button001.wav 30 x3");
    EXPECT_EQ(m_calls[2], "ui_window.wav 32 x3");
}

// The start-up memory probe as the program installs it.
TEST_F(InitGameTest, TheMemoryProbeKeepsTheTierThatTheInterfaceSoundsCountTheirBuffersBy) {
    constexpr uint64_t kMiB = 1048576;
    // Installing the defaults overwrites the global services, so the fakes are copied first and
    // put back after the real ones are copied. InitGame then still runs on the fakes, while the
    // test calls the real probe through its own copy.
    const ShellServices fakes = GetShellServices();
    InstallDefaultShellServices();
    const ShellServices real = GetShellServices();
    GetShellServices() = fakes;
    plat::FakeSystemInfo system;
    plat::SetSystemInfo(&system);
    // Memory sizes in MiB, then what the probe must return, the tier it must store and the buffer
    // suffix InitGame must use with that tier.
    struct Case {
        uint64_t totalMiB;
        uint64_t availableMiB;
        int32_t mayRun;
        int32_t tier;
        const char* buffers;
    };
    // 150 MiB in all is refused. 400, 600 and 1536 MiB give tiers 0, 1 and 2. With 2048 MiB the
    // available memory decides: 699 MiB gives tier 3 and 700 MiB gives tier 4, so that pair pins
    // the limit. Only tier 0 among the accepted rows lowers the buffers to three.
    for (const Case c :
         {Case{150, 100, 0, 0, ""}, Case{400, 100, 1, 0, "x3"}, Case{600, 100, 1, 1, "x5"},
          Case{1536, 900, 1, 2, "x5"}, Case{2048, 699, 1, 3, "x5"}, Case{2048, 700, 1, 4, "x5"}}) {
        SCOPED_TRACE(c.totalMiB);
        system.memory.totalPhysical = c.totalMiB * kMiB;
        system.memory.availablePhysical = c.availableMiB * kMiB;
        // No row expects -1, so a probe that stored nothing would be noticed, even in the refused
        // row, which expects tier 0.
        g_Settings.m_nMemoryTier = -1;
        EXPECT_EQ(real.checkPhysicalMemory(), c.mayRun);
        EXPECT_EQ(g_Settings.m_nMemoryTier, c.tier);
        // A refused machine has no start-up to check, which is why its buffer text is empty.
        if (c.mayRun == 0) {
            continue;
        }
        m_calls.clear();
        ASSERT_EQ(InitGame(), 1);
        EXPECT_EQ(m_calls, (std::vector<std::string>{
                               "device colour 1", std::string("ui_button001.wav 30 ") + c.buffers,
                               std::string("ui_window.wav 32 ") + c.buffers}));
        // InitGame has to leave the tier alone, since the buffer counts above were derived from
        // it.
        EXPECT_EQ(g_Settings.m_nMemoryTier, c.tier);
    }
    // The pointer set above refers to a local object, so it is cleared before that object goes out
    // of scope.
    plat::SetSystemInfo(nullptr);
}

// The player's volumes from the settings reach the sound manager as soon as it has started, so
// music level 0 starts the music silent.
TEST_F(InitGameTest, ThePlayersVolumesReachTheSoundManagerRightAfterItStarts) {
    // The same exchange as in the memory probe test: save the fakes, copy the defaults, put the
    // fakes back.
    const ShellServices fakes = GetShellServices();
    InstallDefaultShellServices();
    const ShellServices real = GetShellServices();
    GetShellServices() = fakes;
    // Shared between the test and the factory, so the test can inspect the very device on which
    // the manager makes its buffers.
    auto device = std::make_shared<plat::RecordingSoundDevice>();
    SetSoundDeviceFactory([device] { return device; });
    // Whatever name is asked for, the opener returns a small WAV held in memory, so no sound files
    // are needed on disk.
    SetSoundFileOpener([](const std::string&) -> std::unique_ptr<ISoundFile> {
        return std::make_unique<velmor::test::MemoryWavFile>(
            velmor::test::WriteWav(1, 22050, 16, velmor::test::PatternBytes(4000)));
    });
    GetSoundHooks() = velmor::test::StillSoundWorld();
    ShellServices& s = GetShellServices();
    // The two wrappers note the call and then pass it on to the real service. That way the order
    // shows up in m_calls and the manager really starts and really takes the volumes.
    s.initSound = [this, &real] {
        m_calls.push_back("sound");
        return real.initSound();
    };
    s.applySoundVolumes = [this, &real] {
        m_calls.push_back("volumes");
        real.applySoundVolumes();
    };
    // Three different levels, so volumes handed to the wrong channel would show: level 0 becomes
    // the minimum, level 1 becomes -4166 and level 3 becomes -2500.
    g_Settings.m_nBgmVolume = VolumeFromLevel(0);
    g_Settings.m_nEffectVolume = VolumeFromLevel(1);
    g_Settings.m_nWorldVolume = VolumeFromLevel(3);

    ASSERT_EQ(InitGame(), 1);
    // The volumes come directly after the sound start and before the first interface sound is
    // loaded, so nothing is loaded or played at a volume the player did not choose.
    EXPECT_EQ(m_calls, (std::vector<std::string>{"device colour 1", "sound", "volumes",
                                                 "ui_button001.wav 30 x3", "ui_window.wav 32 x3"}));
    EXPECT_EQ(g_SoundManager.GetBgmVolume(), plat::kSoundVolumeMin);
    EXPECT_EQ(g_SoundManager.GetEffectVolume(), -4166);
    EXPECT_EQ(g_SoundManager.GetWorldVolume(), -2500);

    ASSERT_TRUE(g_SoundManager.PlayBgm("bgm_title.wav", true));
    // Buffer ids run from 1 to the count, which leaves 0 free to mean that no stream was found.
    int stream = 0;
    for (int id = 1; id <= device->CreatedBufferCount(); ++id) {
        if (device->Buffer(id).stream) {
            stream = id;
        }
    }
    ASSERT_NE(stream, 0) << "no music stream";
    // The getters above only show what the manager stored. This check shows that the stored volume
    // was also applied to the music buffer on the device.
    EXPECT_EQ(device->Buffer(stream).volume, plat::kSoundVolumeMin);

    // The manager is global and still uses the device and file from this test, so it is released
    // first. Only then are the hooks, the opener and the factory put back.
    g_SoundManager.Release();
    ResetSoundHooks();
    SetSoundFileOpener(nullptr);
    SetSoundDeviceFactory(nullptr);
}

// Has no poll action of its own, so the server stays silent unless a test answers. The device is
// the step noted after the wait: "device" in m_calls means the wait was passed, an empty list
// means start-up ended before it.
class LoginWaitTest : public ShellTest {
protected:
    LoginWaitTest() {
        GetShellServices().createHandler = [this] { CreateHandler(); };
        GetShellServices().createDevice = [this] {
            m_calls.push_back("device");
            return true;
        };
    }
};

// Each poll moves the clock by one second and nothing changes m_ReplyState, so the wait can end
// only by its time limit. The box, the exit status and the missing device call together show that
// start-up stopped there.
TEST_F(LoginWaitTest, NoAnswerWithinThirtySecondsShowsTheTimeout) {
    uint32_t waited = 0;
    PollAction tick([&] {
        m_clock.Advance(1000);
        waited += 1000;
    });
    EXPECT_EQ(InitGame(), 0);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text,
              "msg 10061\nThe login server at 0.0.0.0:30800 did not answer within 30 seconds.");
    EXPECT_EQ(m_boxes[0].caption, "ERROR!!!");
    EXPECT_EQ(qzGetExitStatus(), QZ_EXIT_NO_SERVER);
    EXPECT_TRUE(m_calls.empty());
    // Shows that the time limit really went by on the clock, and that the failure did not come
    // from an earlier step.
    EXPECT_GT(waited, kLoginWaitMs);
}

TEST_F(LoginWaitTest, TheWaitEndsWhenTheConnectionStateMoves) {
    // 29999 ms pass, then the answer comes: not a timeout.
    int polls = 0;
    // The time jumps at the third poll and the answer comes at the sixth, so the wait must go on
    // over several polls while it stands 1 ms short of the 30 seconds.
    PollAction tick([&] {
        if (++polls == 3) {
            m_clock.Advance(29999);
        }
        if (polls == 6 && g_pNetWork != nullptr) {
            g_pNetWork->m_ReplyState = 1;
        }
    });
    EXPECT_EQ(InitGame(), 1);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(m_calls, std::vector<std::string>{"device"});
}

// A window closed by the player is no error, so InitGame returns 0 without a box. The quit flag is
// set and the device is never made.
TEST_F(LoginWaitTest, ClosingTheWindowDuringTheWaitEndsSilently) {
    plat::MessageQueue& queue = plat::MainMessageQueue();
    const plat::WindowHandle window = queue.CreateWindow(GameWndProc);
    SetMainWindowHandle(window);
    // Posted and not sent, so the message stays in the queue until InitGame takes messages. It
    // proves that the window is still served while start-up waits.
    queue.Post(window, plat::kMsgClose);
    EXPECT_EQ(InitGame(), 0);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(queue.IsWindow(window));
    EXPECT_EQ(g_pNetWork->m_QuitFlag, 1u);
    EXPECT_TRUE(m_calls.empty());
}

// Each service notes a text of its own, so the list compared at the end is the full order of
// release. The quick slots and the leave notice have to go out before the socket is closed, and
// the handler is deleted last because earlier steps may still use it.
TEST_F(ShellTest, ShutdownReleasesInOrderWithTheConnectionAndHandlerLast) {
    ShellServices& s = GetShellServices();
    // Builds a service that only notes its text. The pointer is captured by value and points to a
    // string literal, which lives as long as the program.
    const auto note = [this](const char* what) {
        return [this, what] { m_calls.push_back(what); };
    };
    s.sendQuickSlotLayout = note("quick slots sent");
    s.destroyChatLog = note("chat log freed");
    s.releaseWater = note("water released");
    s.releaseGlow = note("glow released");
    s.clearExcelData = note("workbooks cleared");
    s.freeUiMessageList = note("ui messages freed");
    s.releaseWorldResources = note("world released");
    s.sendLeaveWorld = note("leave sent");
    s.closeSocket = note("socket closed");
    s.clearCipherFlags = note("cipher off");
    s.deleteGlobalDefine = note("definitions deleted");
    s.deleteHandler = note("handler deleted");
    SceneHooks& h = GetSceneHooks();
    h.deleteUiManager = note("ui freed");
    ShutdownGame();
    EXPECT_EQ(m_calls, (std::vector<std::string>{
                           "quick slots sent", "ui freed", "chat log freed", "water released",
                           "glow released", "workbooks cleared", "ui messages freed",
                           "world released", "leave sent", "socket closed", "cipher off",
                           "definitions deleted", "handler deleted"}));
}

// Runs the real create and delete pair. Creating must register the handler with the server
// connection, and deleting must clear both g_pNetWork and that registration, or the connection
// would keep a pointer to freed memory.
TEST_F(ShellTest, TheHandlerLeavesTheConnectionWhenItIsDeleted) {
    InstallDefaultShellServices();
    const ShellServices real = GetShellServices();
    ResetShellServices();
    real.createHandler();
    ASSERT_NE(g_pNetWork, nullptr);
    EXPECT_EQ(GetServerConnection().Handler(), g_pNetWork);
    real.deleteHandler();
    EXPECT_EQ(g_pNetWork, nullptr);
    EXPECT_EQ(GetServerConnection().Handler(), nullptr);
}

// Only the input method service is the real one here. Sending the character lets the window
// procedure pass it to the edit of g_Input, which is global and therefore reset before and after.
TEST_F(ShellTest, TheGameWindowHandsTypedTextToTheInputsEdit) {
    InstallDefaultShellServices();
    const ShellServices real = GetShellServices();
    ResetShellServices();
    GetShellServices().imeConsumesMessage = real.imeConsumesMessage;
    g_Input.ResetForTests();
    plat::MessageQueue& queue = plat::MainMessageQueue();
    const plat::WindowHandle window = queue.CreateWindow(GameWndProc);
    // Creating the window is enough to bind the edit to it; the test makes no separate call for
    // that.
    EXPECT_EQ(g_Input.m_IMEEdit.m_hWnd, window);
    queue.Send(window, plat::kMsgChar, 'k');
    // Starting a composition must not add to or clear the text, so "k" is still expected.
    queue.Send(window, plat::kMsgImeStartComposition);
    EXPECT_EQ(g_Input.m_IMEEdit.GetText(), u"k");
    // Window messages still reach the game's procedure.
    queue.Send(window, plat::kMsgClose);
    EXPECT_FALSE(queue.IsWindow(window));
    g_Input.ResetForTests();
}

// One pass through RunProgram: start-up, a single frame, shutdown and the launch of the ending
// program. The launch must come after everything is released. startProgram reports failure here,
// yet the run still returns 0 and shows no box.
TEST_F(ShellTest, AFinishedRunShutsDownThenStartsTheEndingProgram) {
    GetSceneHooks().preloadCommonResources = [] { return true; };
    ShellServices& s = GetShellServices();
    s.createHandler = [this] { CreateHandler(); };
    s.startProgram = [this](const std::string& program, const std::string&) {
        m_calls.push_back("start " + program);
        return false;
    };
    s.sendLeaveWorld = [this] { m_calls.push_back("leave sent"); };
    // Has to delete the handler for real and clear the pointer, because this service replaces the
    // one that would otherwise do it and the test made a handler through createHandler.
    s.deleteHandler = [this] {
        m_calls.push_back("handler deleted");
        delete g_pNetWork;
        g_pNetWork = nullptr;
    };
    s.shutdownFramework = [this] { m_calls.push_back("framework stopped"); };
    s.releaseSound = [this] { m_calls.push_back("sound released"); };
    s.shutdownDevice = [this] { m_calls.push_back("device shut down"); };
    // The window is closed during the first frame.
    s.updateSound = [](uint32_t) { g_pNetWork->m_QuitFlag = 1; };
    PollAction answer([] {
        if (g_pNetWork != nullptr) {
            g_pNetWork->m_ReplyState = 1;
        }
    });
    EXPECT_EQ(RunProgram("start 127.0.0.1"), 0);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"leave sent", "handler deleted", "sound released",
                                                 "device shut down", "framework stopped",
                                                 "start Ending.exe"}));
    EXPECT_TRUE(m_boxes.empty());
}

}  // namespace
