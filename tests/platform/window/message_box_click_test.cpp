// The message box over the game's window on a real X display (Xvfb): a program opens the window,
// takes the mouse into it and asks a box without naming an owner; the box must belong to the
// game window (transient for it, so a window manager keeps it above) and must take a click on
// its button while the window holds the mouse. xdotool plays the player's mouse.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_on_path.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

using velmor::test::ReadFileText;
using velmor::test::TempDir;
using namespace std::chrono_literals;

// Starts `command` with the extra environment, its output (both streams) into `output`.
pid_t BoxClickSpawn(const std::vector<std::string>& command, const std::vector<std::string>& env,
                    const std::string& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> args = command;
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment = env;
    for (char** e = environ; *e != nullptr; ++e) {
        environment.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& e : environment) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// The exit status once the process ended within `limit`; nothing while it still runs.
std::optional<int> BoxClickExit(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(10ms);
    }
}

// Ends a child with the test, however the test ends.
struct BoxClickChild {
    pid_t pid = -1;
    ~BoxClickChild() {
        if (pid > 0 && !BoxClickExit(pid, 0ms)) {
            kill(pid, SIGTERM);
            BoxClickExit(pid, 10s);
        }
    }
};

class MessageBoxClickTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_xvfb = velmor::test::ProgramOnPath("Xvfb");
        m_xdotool = velmor::test::ProgramOnPath("xdotool");
        m_xprop = velmor::test::ProgramOnPath("xprop");
        m_xwininfo = velmor::test::ProgramOnPath("xwininfo");
        if (m_xvfb.empty() || m_xdotool.empty() || m_xprop.empty() || m_xwininfo.empty()) {
            GTEST_SKIP() << "needs Xvfb, xdotool, xprop and xwininfo (scripts/setup installs them)";
        }
        const std::string numberFile = m_dir / "display.txt";
        m_server.pid =
            BoxClickSpawn({"/bin/sh", "-c",
                           "exec \"$0\" -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>\"$1\"",
                           m_xvfb, numberFile},
                          {}, m_dir / "xvfb.txt");
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < end) {
            const std::string text = ReadFileText(numberFile);
            if (!text.empty() && text.back() == '\n') {
                m_display = ":" + text.substr(0, text.size() - 1);
                return;
            }
            std::this_thread::sleep_for(20ms);
        }
        FAIL() << "Xvfb did not start: " << ReadFileText(m_dir / "xvfb.txt");
    }

    // A tool on the display, waited for; its output, or nothing when it failed.
    std::optional<std::string> Tool(const std::string& tool, std::vector<std::string> args) {
        args.insert(args.begin(), tool);
        const std::string output = m_dir / "tool.txt";
        const pid_t pid = BoxClickSpawn(args, {"DISPLAY=" + m_display}, output);
        if (pid <= 0 || BoxClickExit(pid, 30s) != 0) {
            return std::nullopt;
        }
        return ReadFileText(output);
    }

    // The id ("0x...") of the top-level window named `name`, waited for up to 30 s; empty when
    // none appears. xwininfo lists the root's children with their names.
    std::string WindowNamed(const std::string& name) {
        const std::string quoted = " \"" + name + "\":";
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < end) {
            if (auto tree = Tool(m_xwininfo, {"-root", "-children"})) {
                std::istringstream lines(*tree);
                for (std::string line; std::getline(lines, line);) {
                    const size_t at = line.find(quoted);
                    const size_t id = line.find("0x");
                    if (at != std::string::npos && id != std::string::npos && id < at) {
                        return line.substr(id, at - id);
                    }
                }
            }
            std::this_thread::sleep_for(50ms);
        }
        return {};
    }

    TempDir m_dir;
    std::string m_xvfb, m_xdotool, m_xprop, m_xwininfo, m_display;
    BoxClickChild m_server;
};

TEST_F(MessageBoxClickTest, ABoxOverTheGameWindowBelongsToItAndTakesAClick) {
    BoxClickChild program;
    const std::string output = m_dir / "probe.txt";
    program.pid = BoxClickSpawn(
        {VELMOR_MESSAGE_BOX_PROBE},
        // The X libraries keep memory to the end of the process, which
        // the leak checker of a sanitized build would count.
        {"DISPLAY=" + m_display, "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"}, output);
    ASSERT_GT(program.pid, 0);
    const std::string box = WindowNamed("Velmor box probe");
    ASSERT_FALSE(box.empty()) << ReadFileText(output);
    EXPECT_NE(ReadFileText(output).find("window up"), std::string::npos);
    const std::string game = WindowNamed("Velmor");
    ASSERT_FALSE(game.empty());

    // The box is the game window's: transient for it.
    const std::optional<std::string> owner = Tool(m_xprop, {"-id", box, "WM_TRANSIENT_FOR"});
    ASSERT_TRUE(owner);
    EXPECT_NE(owner->find("window id # " + game), std::string::npos)
        << *owner << " (game window " << game << ")";

    // Click up the box's lower half, where its button is, until the box has been answered.
    const std::optional<std::string> shape = Tool(m_xdotool, {"getwindowgeometry", "--shell", box});
    ASSERT_TRUE(shape);
    std::map<std::string, int> geometry;
    std::istringstream lines(*shape);
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) {
            geometry[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        }
    }
    const int width = geometry["WIDTH"];
    const int height = geometry["HEIGHT"];
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    std::optional<int> status;
    for (int y = height - 6; y > height / 2 && !status; y -= 6) {
        const bool clicked =
            Tool(m_xdotool, {"mousemove", "--window", box, std::to_string(width / 2),
                             std::to_string(y), "click", "1"})
                .has_value();
        status = BoxClickExit(program.pid, 300ms);
        if (!clicked) {
            // The box is gone: an earlier click answered it and the program is ending.
            break;
        }
    }
    if (!status) {
        status = BoxClickExit(program.pid, 20s);
    }
    ASSERT_TRUE(status) << "no click answered the box: " << ReadFileText(output);
    program.pid = -1;
    EXPECT_EQ(*status, 0) << ReadFileText(output);
    EXPECT_NE(ReadFileText(output).find("answered 1"), std::string::npos) << ReadFileText(output);
}

}  // namespace
