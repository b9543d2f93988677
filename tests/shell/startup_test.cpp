/*
 * Runs start-up from a command line through RunProgram, with its services replaced by lambdas, and
 * judges it by the returned status, the message boxes shown and the ordered list of service calls.
 * RecordStartup installs the noting services; a test then overrides the one whose failure or
 * answer it is about, so the override has to come after it. Runs that reach the connection wait
 * are ended from a poll action that sets a flag on the handler. The launcher tests add a pretend
 * pair of files, and the last test checks the window placement arithmetic without any fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "shell/main_loop.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "shell/startup.h"
#include "corelibs/qzcommon/command.h"
#include "corelibs/qzcommon/common.h"
#include "corelibs/qzcommon/enc.h"
#include "corelibs/qzcommon/file_problem.h"
#include "corelibs/qzcommon/path.h"
#include "platform/window/message_queue.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "tests/shell/poll_action.h"
#include "tests/shell/shell_fixture.h"

namespace {

using velmor::test::PollAction;
using velmor::test::ShellTest;

// The lambdas capture this object; the base fixture's destructor clears the services and scene
// hooks, so they do not outlive the test.
class StartupTest : public ShellTest {
protected:
    // Services that note their calls; the rest stay empty. The game needs a common preload to
    // start; these runs never get that far.
    void RecordStartup() {
        GetSceneHooks().preloadCommonResources = [] { return true; };
        ShellServices& s = GetShellServices();
        s.startProgram = [this](const std::string& program, const std::string& argument) {
            // The argument is joined on without a separator, so comparing with exactly "start
            // Velmor_Launcher.exe" also proves that the launcher got an empty argument.
            m_calls.push_back("start " + program + argument);
            return true;
        };
        s.createWindow = [this](uint32_t, int32_t, int32_t, int32_t, int32_t) {
            m_calls.push_back("window");
            return true;
        };
        s.createHandler = [this] {
            m_calls.push_back("handler");
            CreateHandler();
        };
        // Zero means connected. ALoginServerThatCannotBeReachedIsNamed answers 2 instead and
        // expects the program to end with status 6.
        s.connectServer = [this](const std::string& address, uint16_t port) {
            m_calls.push_back("connect " + address + ":" + std::to_string(port));
            return 0;
        };
    }
};

TEST_F(StartupTest, TheCommandLineChoosesBetweenTheGameAndTheLauncher) {
    struct Case {
        const char* commandLine;
        bool runsGame;
    };
    for (const Case c : {Case{"", false}, Case{"star", false}, Case{" start 1.2.3.4", false},
                         Case{"START 1.2.3.4", false}, Case{"start", true}, Case{"startX", true},
                         Case{"start 10.0.0.7 token", true}}) {
        SCOPED_TRACE(c.commandLine);
        m_calls.clear();
        ResetStartupForTests();
        RecordStartup();
        // The game stops at the connection wait: the window is closed while it waits.
        PollAction closeDuringWait([] {
            // The action can run before start-up has created the handler, hence the null check.
            // The object must stay in scope until RunProgram returns, or nothing would end the
            // wait.
            if (g_pNetWork != nullptr) {
                g_pNetWork->m_QuitFlag = 1;
            }
        });
        EXPECT_EQ(RunProgram(c.commandLine), 0);
        if (c.runsGame) {
            ASSERT_GE(m_calls.size(), 2u);
            EXPECT_EQ(m_calls[0], "window");
            EXPECT_EQ(m_calls[1], "handler");
        } else {
            EXPECT_EQ(m_calls, std::vector<std::string>{"start Velmor_Launcher.exe"});
        }
        // CreateHandler keeps an existing handler, so without this the next case would begin with
        // one whose quit flag is already set.
        delete g_pNetWork;
        g_pNetWork = nullptr;
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(StartupTest, TheGameTakesTheLoginAddressFromTheSecondWord) {
    RecordStartup();
    // The folder does not exist, so no settings file adds an address and the one from the command
    // line is what counts. The port 30800 is not in the command line either; it is the value the
    // settings hold without a file.
    GetShellServices().readSettings = [](const std::vector<std::string>& words) {
        ReadAllSettings(words, "/nonexistent-folder");
    };
    PollAction close([] {
        if (g_pNetWork != nullptr) {
            g_pNetWork->m_QuitFlag = 1;
        }
    });
    RunProgram("start 10.0.0.7 token");
    EXPECT_EQ(g_Startup.commandWords, (std::vector<std::string>{"start", "10.0.0.7", "token"}));
    // Index 2 because the window and the handler are noted before the connection.
    EXPECT_EQ(m_calls[2], "connect 10.0.0.7:30800");
}

TEST_F(StartupTest, ASecondCopyIsRefusedWhateverTheCommandLine) {
    // One command line for the game, one for the launcher update and one for the plain launcher
    // start: the check for another copy comes before the choice between them, so no service call
    // is noted for any.
    for (const char* commandLine : {"start 1.2.3.4", "new updater", ""}) {
        SCOPED_TRACE(commandLine);
        m_boxes.clear();
        m_calls.clear();
        RecordStartup();
        GetShellServices().otherCopyRunning = [] { return true; };
        EXPECT_EQ(RunProgram(commandLine), 1);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, "Game is already running e01");
        EXPECT_EQ(m_boxes[0].caption, "");
        EXPECT_TRUE(m_calls.empty());
    }
}

// The framework's start reports its own failures; start-up goes on to the keys it leaves to the
// settings and to the settings themselves.
TEST_F(StartupTest, AFailingFrameworkStartStillLoadsTheKeysAndReadsTheSettings) {
    InstallDefaultShellServices();
    // This has to be a copy, since the reset on the next line clears the services it is taken
    // from. Only the real framework start is used from it; the rest of the run uses the noting
    // services.
    const ShellServices real = GetShellServices();
    ResetShellServices();
    RecordStartup();
    ShellServices& s = GetShellServices();
    s.initFramework = [&] {
        // Started already: the framework's start answers false.
        ASSERT_FALSE(qzCommonInit());
        real.initFramework();
        m_calls.push_back(std::string("framework, key ") +
                          (qzEnc::Default().HasKey() ? "loaded" : "missing"));
    };
    s.readSettings = [this](const std::vector<std::string>&) { m_calls.push_back("settings"); };
    qzResetCommonForTest();
    ASSERT_TRUE(qzCommonInit());
    const char key[] = "[framework]\nDataKey=000102030405060708090a0b0c0d0e0f\n";
    // The length leaves out the terminating zero that the array carries after the text.
    qzGetConfig().Parse(key, sizeof(key) - 1);
    // Clearing the key after the configuration is in place means that "loaded" can only come from
    // the framework service during the run.
    qzEnc::Default().ClearKey();
    PollAction close([] {
        if (g_pNetWork != nullptr) {
            g_pNetWork->m_QuitFlag = 1;
        }
    });
    RunProgram("start 1.2.3.4");
    ASSERT_GE(m_calls.size(), 3u);
    EXPECT_EQ(m_calls[0], "framework, key loaded");
    EXPECT_EQ(m_calls[1], "settings");
    EXPECT_EQ(m_calls[2], "window");
    qzEnc::Default().ClearKey();
    // ResetProgramState does not undo the framework's start or its configuration, so the test has
    // to do it before the next one runs.
    qzResetCommonForTest();
    delete g_pNetWork;
    g_pNetWork = nullptr;
}

TEST_F(StartupTest, AFailedMountEndsStartUpWithItsReason) {
    RecordStartup();
    // Nothing is sent to the file report here, so the box has only the mount's own error to show,
    // in brackets, and the status is 4, the same as for a damaged file.
    GetShellServices().mountArchive = [] { return false; };
    GetShellServices().mountError = [] { return std::string("data.sah: no such file"); };
    EXPECT_EQ(RunProgram("start 1.2.3.4"), 4);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "The game's data could not be opened.\n(data.sah: no such file)");
    EXPECT_TRUE(m_calls.empty());
}

// The mount reports what it met through the file report; the box says it in the player's words,
// says where the data belongs and keeps the report's detail, and the status tells missing from
// damaged.
TEST_F(StartupTest, AFailedMountNamesTheReportedFileAndWhereTheDataBelongs) {
    struct Case {
        std::function<void()> report;
        int status;
        std::string sentence;
    };
    // A missing file must give status 3 and a damaged one 4. Nothing in the loop clears the first
    // report, so the second case also shows that the older problem does not hide the newer one.
    for (const Case& c :
         {Case{[] { qzReportMissingFile("data.sah"); }, 3, "The game file data.sah is missing."},
          Case{[] {
                   qzReportFileProblem("data.sah",
                                       "End of file reached: data.sah ends at byte 100");
               },
               4, "The game file data.sah is damaged and cannot be read."}}) {
        SCOPED_TRACE(c.sentence);
        m_boxes.clear();
        RecordStartup();
        // The report is made inside the mount, at the moment start-up asks for the archive, and
        // not before the run, where start-up could still discard it.
        GetShellServices().mountArchive = [&c] {
            c.report();
            return false;
        };
        EXPECT_EQ(RunProgram("start 1.2.3.4"), c.status);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].caption, "ERROR!!!");
        const std::string& text = m_boxes[0].text;
        EXPECT_TRUE(text.starts_with("The game's data could not be opened.\n" + c.sentence + "\n"))
            << text;
        EXPECT_NE(text.find("belongs in " + qzGetCurrentDirectory()), std::string::npos) << text;
        EXPECT_NE(text.find("(data.sah: "), std::string::npos) << text;
        EXPECT_TRUE(m_calls.empty());
    }
}

// Without CONFIG.INI there is no language to choose the message tables by: start-up ends there,
// naming the file and the folder it was looked for in.
TEST_F(StartupTest, AMissingSettingsFileIsNamedWithItsFolder) {
    RecordStartup();
    GetShellServices().findSettingsFile = [](std::string& lookedIn) {
        // The folder is filled in although the answer is false, because the box quotes it.
        lookedIn = "/games/velmor/";
        return false;
    };
    EXPECT_EQ(RunProgram("start 1.2.3.4"), 5);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text,
              "The settings file CONFIG.INI is missing.\nIt was looked for in /games/velmor/; put "
              "the game's CONFIG.INI there.");
    EXPECT_EQ(m_boxes[0].caption, "ERROR!!!");
    EXPECT_TRUE(m_calls.empty()) << "no window, no connection";
}

// The connection's message and title stay; the text adds the address that was not reached.
TEST_F(StartupTest, ALoginServerThatCannotBeReachedIsNamed) {
    RecordStartup();
    // The real settings reader runs so that the address in the message comes from the command
    // line's second word.
    GetShellServices().readSettings = [](const std::vector<std::string>& words) {
        ReadAllSettings(words, "/nonexistent-folder");
    };
    GetShellServices().connectServer = [](const std::string&, uint16_t) { return 2; };
    EXPECT_EQ(RunProgram("start 10.0.0.7 token"), 6);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].caption, "msg 10060");
    EXPECT_EQ(m_boxes[0].text,
              "msg 10059\nThe login server at 10.0.0.7:30800 could not be reached; check the "
              "address after start and that the server is running.");
}

// `--help` prints the usage before anything starts; a command line that is not understood and
// finds no launcher to start ends with the usage's status.
TEST_F(StartupTest, HelpStartsNothingAndAnUnknownCommandLineWithoutALauncherFails) {
    RecordStartup();
    bool started = false;
    // Replacing the first service shows that the help ends the run before the framework starts,
    // which the empty call list alone would not show, as this service is not noted there.
    GetShellServices().initFramework = [&started] { started = true; };
    EXPECT_EQ(RunProgram("--help"), 0);
    EXPECT_FALSE(started);
    EXPECT_TRUE(m_calls.empty());

    // False means the launcher could not be started. The run then ends with status 2 and shows no
    // box, where a successful start gives 0.
    GetShellServices().startProgram = [this](const std::string& program, const std::string&) {
        m_calls.push_back("start " + program);
        return false;
    };
    EXPECT_EQ(RunProgram("play 1.2.3.4"), 2);
    EXPECT_EQ(m_calls, std::vector<std::string>{"start Velmor_Launcher.exe"});
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(StartupTest, TooLittleMemoryStopsBeforeTheWindow) {
    RecordStartup();
    // Zero is the answer for too little memory. Tests that leave this service empty get past the
    // check.
    GetShellServices().checkPhysicalMemory = [] { return 0; };
    RunProgram("start 1.2.3.4");
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "msg 10038");
    EXPECT_EQ(m_boxes[0].caption, "ERROR!!!");
    EXPECT_TRUE(m_calls.empty());
}

// Without a common preload the game would reach the character select with no table loaded:
// it does not start at all, and says why. The launcher's roads do not need it.
TEST_F(StartupTest, TheGameDoesNotStartWithoutItsCommonPreload) {
    RecordStartup();
    GetSceneHooks().preloadCommonResources = nullptr;
    RunProgram("start 1.2.3.4");
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].text.find("common preload"), std::string::npos) << m_boxes[0].text;
    EXPECT_EQ(m_boxes[0].caption, "ERROR!!!");
    EXPECT_TRUE(m_calls.empty()) << "no window, no connection";

    m_boxes.clear();
    // The same missing preload is still in force here; only the command line differs, and the
    // launcher starts.
    RunProgram("");
    EXPECT_EQ(m_calls, std::vector<std::string>{"start Velmor_Launcher.exe"});
    EXPECT_TRUE(m_boxes.empty());
}

// The keep-alive and shutdown-countdown clocks start when the program does, not at zero: on a
// machine up for hours the first frame would otherwise send a keep-alive before the login's token
// and count an announced shutdown down by the whole uptime.
TEST_F(StartupTest, TheKeepAliveAndCountdownClocksStartWithTheProgram) {
    constexpr uint32_t kLoadMs = 50000000;
    RecordStartup();
    g_SceneState = 0xFF;  // no scene: the frames do only their shared work
    // The clock must be set before RunProgram, since the program takes its starting times from it.
    // Measured from zero, 50000000 ms would be 50000 seconds, far more than the 100 the countdown
    // holds.
    m_clock.SetMilliseconds(kLoadMs);
    g_GameData.m_ShutdownSeconds = 100;
    PollAction answer([] {
        if (g_pNetWork != nullptr) {
            // Unlike the quit flag in the other tests, this lets the wait end well, so that the
            // run goes on to the main loop.
            g_pNetWork->m_ReplyState = 1;  // the login server answered
        }
    });
    int keepAlives = 0;
    std::vector<int> keepAlivesSeen;
    std::vector<uint32_t> countdownSeen;
    ShellServices& s = GetShellServices();
    s.sendKeepAlive = [&] { ++keepAlives; };
    // Each frame starts with the sound: it sees what the frames before it did.
    s.updateSound = [&](uint32_t) {
        keepAlivesSeen.push_back(keepAlives);
        countdownSeen.push_back(g_GameData.m_ShutdownSeconds);
        // The second call moves the clock to exactly 120000 ms after the start, the third adds one
        // more millisecond and the fourth ends the loop. The third call still sees no keep-alive
        // and the fourth sees the first one, which gives 0, 0, 0, 1.
        switch (keepAlivesSeen.size()) {
            case 2:
                m_clock.SetMilliseconds(kLoadMs + 120000);
                break;
            case 3:
                m_clock.Advance(1);
                break;
            case 4:
                g_pNetWork->m_QuitFlag = 1;
                break;
            default:
                break;
        }
    };
    EXPECT_EQ(RunProgram("start 1.2.3.4 token"), 0);
    EXPECT_EQ(keepAlivesSeen, (std::vector<int>{0, 0, 0, 1}))
        << "two minutes after the program's start, not at its first frame";
    ASSERT_GE(countdownSeen.size(), 2u);
    EXPECT_EQ(countdownSeen[1], 100u) << "the first frame counted no stall";
    delete g_pNetWork;
    g_pNetWork = nullptr;
}

// Both launcher files exist and both file operations work unless a test changes a flag, so a test
// sets only the failure it needs.
class LauncherTest : public StartupTest {
protected:
    LauncherTest() {
        RecordStartup();
        ShellServices& s = GetShellServices();
        s.fileExists = [this](const std::string& path) {
            m_calls.push_back("exists " + path);
            // Any path other than the new launcher's is answered as if it were the old launcher.
            return path == "new_updater.exe" ? m_newFile : m_oldFile;
        };
        s.deleteFile = [this](const std::string& path) {
            m_calls.push_back("delete " + path);
            // The old file is gone after a delete that works and still there after one that fails,
            // so a later existence check agrees with the result. The rename changes neither flag.
            m_oldFile = !m_deleteWorks;
            return m_deleteWorks;
        };
        s.renameFile = [this](const std::string& from, const std::string& to) {
            m_calls.push_back("rename " + from + " " + to);
            return m_renameWorks;
        };
    }

    int Count(const std::string& call) const {
        return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), call));
    }

    bool m_newFile = true;
    bool m_oldFile = true;
    bool m_deleteWorks = true;
    bool m_renameWorks = true;
};

TEST_F(LauncherTest, AMissingNewLauncherGivesUpAfterElevenChecks) {
    m_newFile = false;
    EXPECT_EQ(RunProgram("new updater"), 1);
    EXPECT_EQ(Count("exists new_updater.exe"), 11);
    // Eleven checks have ten gaps between them, and 10000 ms in all fits one second for each, with
    // no wait after the last check. The time passes on the fake clock only.
    EXPECT_EQ(m_clock.TotalSleptMs(), 10000u);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "msg 10056 e01");
    EXPECT_EQ(m_boxes[0].caption, "");
    EXPECT_EQ(Count("start Velmor_Launcher.exe"), 0);
}

TEST_F(LauncherTest, EachFailingStepShowsItsOwnCode) {
    struct Case {
        bool deleteWorks, renameWorks;
        const char* box;
    };
    for (const Case c : {Case{false, true, "msg 10056 e03"}, Case{true, false, "msg 10056 e04"}}) {
        m_boxes.clear();
        m_calls.clear();
        // A delete that works leaves this false, so each case puts the old launcher back first.
        m_oldFile = true;
        m_deleteWorks = c.deleteWorks;
        m_renameWorks = c.renameWorks;
        RunProgram("new updater");
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, c.box);
        EXPECT_EQ(Count("start Velmor_Launcher.exe"), 0);
    }
}

TEST_F(LauncherTest, TheNewLauncherReplacesTheOldOneAndStarts) {
    // The words after "new updater" do not change the choice.
    RunProgram("new updater and more");
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Count("delete Velmor_Launcher.exe"), 1);
    EXPECT_EQ(Count("rename new_updater.exe Velmor_Launcher.exe"), 1);
    EXPECT_EQ(m_calls.back(), "start Velmor_Launcher.exe");
}

TEST_F(LauncherTest, ALauncherDialogThatStaysIsEndedAndThenWaitedFor) {
    int endCalls = 0;
    bool dialogOpen = true;
    GetShellServices().launcherDialogOpen = [&] { return dialogOpen; };
    // Ending the process is only counted here and the dialog stays open, so the wait runs out and
    // the box shows e02. The second run below closes the dialog from this service and finishes
    // without a box.
    GetShellServices().endLauncherProcess = [&] { ++endCalls; };
    RunProgram("new updater");
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "msg 10056 e02");
    EXPECT_GT(endCalls, 0);

    m_boxes.clear();
    GetShellServices().endLauncherProcess = [&] { dialogOpen = false; };
    dialogOpen = true;
    RunProgram("new updater");
    EXPECT_TRUE(m_boxes.empty());
}

}  // namespace

namespace {

TEST(WindowPlacement, CentredOnTheDesktopOrPinnedToItsEdge) {
    struct Case {
        bool fullScreen;
        int32_t sizeX, sizeY, screenX, screenY, frameX, captionY;
        WindowPlacement expected;
    };
    // Second row: x is (1920 - 1024) / 2 = 448, y is (1080 - 768) / 2 - 23 / 2 = 156 - 11 = 145,
    // and the width is 1024 + 2 * 4 = 1032; the height gets nothing added. Full screen ignores
    // frame and caption. In the last two rows one side is larger than the desktop: that side
    // starts at 0 and takes the desktop's length, while the other is still centred.
    for (const Case& c : {
             Case{true, 1024, 768, 1920, 1080, 4, 23, {kFullScreenStyle, 0, 0, 1024, 768}},
             Case{false, 1024, 768, 1920, 1080, 4, 23, {kWindowedStyle, 448, 145, 1032, 768}},
             // 7 / 2 and 23 / 2 round toward zero.
             Case{false, 1024, 768, 1921, 1081, 0, 23, {kWindowedStyle, 448, 145, 1024, 768}},
             Case{false, 1280, 1024, 1024, 1080, 4, 23, {kWindowedStyle, 0, 17, 1024, 1024}},
             Case{false, 1280, 1024, 1920, 1000, 4, 23, {kWindowedStyle, 320, 0, 1288, 1000}},
         }) {
        SCOPED_TRACE(testing::Message()
                     << c.sizeX << "x" << c.sizeY << " on " << c.screenX << "x" << c.screenY);
        const WindowPlacement p = PlaceGameWindow(c.fullScreen, c.sizeX, c.sizeY, c.screenX,
                                                  c.screenY, c.frameX, c.captionY);
        EXPECT_EQ(p.style, c.expected.style);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
        EXPECT_EQ(p.width, c.expected.width);
        EXPECT_EQ(p.height, c.expected.height);
    }
}

}  // namespace
