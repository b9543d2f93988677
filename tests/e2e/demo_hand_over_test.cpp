// The player's own keyboard and mouse once the pilot has handed over, in a real window: the demo
// client on an X display of the test's own (Xvfb), driven by real X key and button events
// (xdotool). The window is first made to lose the focus and get it back, so the devices must be
// acquired again after the focus returns; then a click on the ground must send a move request to
// the server and the I key must open the inventory. Every event is held until its effect shows,
// so a slow frame under load cannot swallow it.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/road.h"
#include "tests/support/program_on_path.h"
#include "tests/support/temp_dir.h"
#include "tools/testserver/practice_server.h"

namespace {

using namespace velmor::e2e;
using velmor::practice::PracticeOptions;
using velmor::practice::PracticeServer;
using velmor::test::ReadFileText;
using velmor::test::TempDir;

// A child process that is ended with the test, however the test ends.
class HandOverChild {
public:
    explicit HandOverChild(pid_t pid) : m_pid(pid) {}
    ~HandOverChild() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            WaitExit(m_pid, std::chrono::seconds(10));
        }
    }
    HandOverChild(const HandOverChild&) = delete;
    HandOverChild& operator=(const HandOverChild&) = delete;

    pid_t Pid() const { return m_pid; }
    bool Running() const {
        siginfo_t ended{};
        return m_pid > 0 &&
               waitid(P_PID, static_cast<id_t>(m_pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               ended.si_pid != m_pid;
    }

private:
    pid_t m_pid;
};

// An X display of the test's own: Xvfb takes the first free display number and writes it to
// the file given by the shell, so tests side by side never share a display.
std::string StartHandOverDisplay(const std::string& xvfb, const TempDir& dir, pid_t& pid) {
    const std::string numberFile = dir / "display.txt";
    pid = Spawn(
        {"/bin/sh", "-c", "exec \"$0\" -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>\"$1\"",
         xvfb, numberFile},
        dir.Path(), {}, dir / "xvfb.txt");
    if (pid <= 0) {
        return {};
    }
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < end) {
        const std::string text = ReadFileText(numberFile);
        if (!text.empty() && text.back() == '\n') {
            return ":" + text.substr(0, text.size() - 1);
        }
        siginfo_t ended{};
        if (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ended.si_pid == pid) {
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

// xdotool on the display, waited for; its output, or nothing when it failed.
std::optional<std::string> HandOverXdotool(const std::string& xdotool, const std::string& display,
                                           const TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), xdotool);
    const std::string output = dir / "xdotool.txt";
    const pid_t pid = Spawn(args, dir.Path(), {"DISPLAY=" + display}, output);
    if (pid <= 0 || WaitExit(pid, std::chrono::seconds(30)) != 0) {
        return std::nullopt;
    }
    return ReadFileText(output);
}

// The first line of xdotool's output that is a window id.
std::string HandOverWindowId(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
            return line;
        }
    }
    return {};
}

TEST(GlDemoHandOverTest, AfterTheHandOverTheWindowsKeysAndClicksDriveTheZone) {
    const std::string xvfb = velmor::test::ProgramOnPath("Xvfb");
    const std::string xdotool = velmor::test::ProgramOnPath("xdotool");
    if (xvfb.empty() || xdotool.empty()) {
        GTEST_SKIP() << "needs Xvfb and xdotool (the Debian packages xvfb and xdotool, which "
                        "scripts/setup installs) to send real input to a window";
    }
    TempDir dir;
    pid_t displayPid = -1;
    const std::string display = StartHandOverDisplay(xvfb, dir, displayPid);
    const HandOverChild displayProcess(displayPid);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start: " << ReadFileText(dir / "xvfb.txt");

    const std::string game = WriteDemoGame(dir);
    const PracticeOptions options = WorldRoadOptions();
    SCOPED_TRACE(RoadTrace(options));
    PracticeServer server(options);
    ASSERT_TRUE(server.Start()) << server.Error();

    // The pilot drives the lobby and one part of the road that presses a key of its own (the
    // potion), then hands over; the window stays until the test ends it. SDL drops a click that
    // comes within 10 ms of a focus change (the click that focused the window); xdotool's click
    // follows the focus change faster than any hand, so SDL is told to keep it.
    const std::string output = dir / "client.txt";
    const HandOverChild client(
        Spawn({ClientPath(game), "start", options.address, "demo"}, game,
              {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_MOUSE_FOCUS_CLICKTHROUGH=1",
               "VELMOR_GFX=gl", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null",
               "XDG_RUNTIME_DIR=" + dir.Path(), "VELMOR_DEMO_PILOT=1", "VELMOR_DEMO_WORLD=potion"},
              output));
    ASSERT_GT(client.Pid(), 0);
    ASSERT_FALSE(WaitForOutput(output, "demo pilot: handed over", client.Pid()).empty())
        << ReadFileText(output);
    EXPECT_NE(ReadFileText(output).find("demo pilot: passed potion"), std::string::npos)
        << ReadFileText(output);

    const std::optional<std::string> found =
        HandOverXdotool(xdotool, display, dir, {"search", "--onlyvisible", "--name", "^Velmor$"});
    const std::string window = found ? HandOverWindowId(*found) : "";
    ASSERT_FALSE(window.empty()) << "no window named Velmor: " << found.value_or("(failed)");
    const std::optional<std::string> root =
        HandOverXdotool(xdotool, display, dir, {"search", "--maxdepth", "0", "--name", ""});
    ASSERT_TRUE(root && !HandOverWindowId(*root).empty()) << root.value_or("(failed)");

    // The focus goes to the desktop and comes back, as when the player clicks elsewhere and
    // then into the window again.
    ASSERT_TRUE(
        HandOverXdotool(xdotool, display, dir, {"windowfocus", "--sync", HandOverWindowId(*root)}));
    ASSERT_TRUE(HandOverXdotool(xdotool, display, dir, {"windowfocus", "--sync", window}));

    // A click on the meadow left of the player (the window is 1024 x 768): the player walks
    // there and the move goes to the server.
    const size_t before = server.Lines().size();
    ASSERT_TRUE(HandOverXdotool(xdotool, display, dir,
                                {"mousemove", "--window", window, "270", "311", "mousedown", "1"}));
    const int moved = server.WaitForLine("game 0x0501 SendChar_Move", kDeadline, before);
    ASSERT_TRUE(HandOverXdotool(xdotool, display, dir, {"mouseup", "1"}));
    EXPECT_GE(moved, 0) << "no move request after the click\n" << ReadFileText(output);

    // The I key opens the inventory.
    ASSERT_TRUE(HandOverXdotool(xdotool, display, dir, {"keydown", "i"}));
    const std::string opened =
        WaitForOutput(output, "demo pilot: player: inventory opened", client.Pid());
    ASSERT_TRUE(HandOverXdotool(xdotool, display, dir, {"keyup", "i"}));
    EXPECT_FALSE(opened.empty()) << "the I key did not open the inventory\n"
                                 << ReadFileText(output);
    EXPECT_TRUE(client.Running()) << ReadFileText(output);
}

}  // namespace
