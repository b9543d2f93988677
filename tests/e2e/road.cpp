/*
 * Runs the demo client as a child process against a practice server, and gives end-to-end tests
 * the means to follow it. A run writes a game folder, starts the server, then spawns the client
 * with environment settings that steer its pilot. From there a test watches three sources: the
 * client's output file, the server's lines and the BMP pictures in the shots folder. The waiting
 * functions poll these until a deadline and report a timeout as an empty or false result, so the
 * caller must check it. WaitExit comes last, since it reaps the client that the output wait still
 * looks at.
 */
#include "tests/e2e/road.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "tests/support/loopback_address.h"
#include "tests/support/picture_compare.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"

extern char** environ;

namespace velmor::e2e {

using practice::PracticeOptions;
using practice::PracticeServer;
using test::ChannelDistance;
using Clock = std::chrono::steady_clock;

// Needs a directory that holds no game yet: copy_file throws when the client program is already
// there, so a second call on the same directory fails.
std::string WriteDemoGame(const test::TempDir& dir) {
    const std::string game = dir / "game";
    std::filesystem::create_directories(game);
    velmor::demo::WriteDemoData(velmor::demo::BuildDemoData(), game);
    std::filesystem::copy_file(VELMOR_CLIENT_PROGRAM, ClientPath(game));
    return game;
}

std::string ClientPath(const std::string& game) {
    return game + "/velmor-demo";
}

PracticeOptions RoadOptions(bool characters) {
    PracticeOptions options;
    // One address has to serve both the login and the game port, so both are passed to the search
    // together.
    options.address = test::FreeLoopbackAddress({options.loginPort, options.gamePort});
    options.characters = characters;
    options.graceTime = 2s;
    options.firstClientTime = kDeadline;
    // As scripts/demo: the login screen stays long enough to be pictured before the server list
    // replaces it, however slowly the frames come (under the sanitizers, say).
    options.listDelay = 1500ms;
    return options;
}

// Returns the child's pid, or -1 when the spawn fails. The caller owns the child and has to reap
// it, for example with WaitExit.
pid_t Spawn(const std::vector<std::string>& command, const std::string& folder,
            const std::vector<std::string>& extraEnvironment, const std::string& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order they are added. Standard output is opened first so that
    // standard error can be duplicated from it, and both come before the folder change, so a
    // relative output path still counts from the caller's folder.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // argv needs writable char pointers, hence the copy. The pointers lead into these strings, so
    // args must not change between here and the spawn; the same holds for env and envp below.
    std::vector<std::string> args = command;
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // A variable the caller sets replaces the inherited one (the first of two is the one read):
    // the test runner's SDL_VIDEODRIVER, say, must not win over a road's own.
    const auto named = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // Whole names are compared, so an extra "A=1" drops an inherited "A=2" but keeps "AB=2".
        const bool replaced =
            std::any_of(extraEnvironment.begin(), extraEnvironment.end(),
                        [&](const std::string& extra) { return named(extra) == named(entry); });
        if (!replaced) {
            env.push_back(entry);
        }
    }
    env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns an error number rather than setting errno, and the pid is not specified
    // after a failure, so it is put back to -1.
    if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string RoadTrace(const PracticeOptions& options) {
    return "the practice server at " + options.address;
}

PracticeOptions WorldRoadOptions() {
    PracticeOptions options = RoadOptions(true);
    options.worldRoad = true;
    return options;
}

namespace {

// The pilot's settings for a world road of `parts`.
std::vector<std::string> WorldPilot(const std::string& parts) {
    return {"VELMOR_DEMO_PILOT=leave", "VELMOR_DEMO_WORLD=" + parts};
}

}  // namespace

// Starts the client alone: the caller runs the server at options.address and reaps the returned
// pid.
pid_t StartWorldClient(const test::TempDir& dir, const std::string& game,
                       const PracticeOptions& options, const std::string& shots,
                       const std::string& parts, const std::string& output) {
    return Spawn({ClientPath(game), "start", options.address, "demo"}, game,
                 PilotEnvironment(dir, shots, WorldPilot(parts)), output);
}

// Members are initialised in the order the class declares them, not in the order written here. The
// game and paths need dir, and the server and trace need options, so the declarations must keep
// that order. A failure is stored in error instead of thrown, and a test reads it through
// Started().
RoadRun::RoadRun(const PracticeOptions& serverOptions, const std::vector<std::string>& pilot)
    : game(WriteDemoGame(dir)),
      shots(dir / "shots"),
      output(dir / "client.txt"),
      options(serverOptions),
      server(options),
      trace(__FILE__, __LINE__, RoadTrace(options)) {
    // The server has to be up before the client is spawned, as the client gets its address on the
    // command line.
    if (!server.Start()) {
        error = server.Error();
        return;
    }
    client = Spawn({ClientPath(game), "start", options.address, "demo"}, game,
                   PilotEnvironment(dir, shots, pilot), output);
    if (client <= 0) {
        client = -1;
        error = "the client did not start";
    }
}

::testing::AssertionResult RoadRun::Started() const {
    if (client > 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the road did not start: " << error;
}

WorldRoadRun::WorldRoadRun(const std::string& parts)
    : RoadRun(WorldRoadOptions(), WorldPilot(parts)) {}

std::vector<std::string> PilotEnvironment(const test::TempDir& dir, const std::string& shots,
                                          const std::vector<std::string>& more) {
    std::vector<std::string> environment = {
        "VELMOR_GFX=gl",       "SDL_VIDEODRIVER=offscreen",     "SDL_AUDIODRIVER=dummy",
        "ALSOFT_DRIVERS=null", "XDG_RUNTIME_DIR=" + dir.Path(), "VELMOR_SCENE_SHOTS=" + shots};
    // Spawn filters only inherited variables, so a name in `more` that repeats one of the fixed
    // entries would stand second and lose to it.
    environment.insert(environment.end(), more.begin(), more.end());
    return environment;
}

// Gives the exit code of a client that ended by itself, and -1 for one ended by a signal or still
// running at the deadline.
int WaitExit(pid_t pid, std::chrono::seconds deadline) {
    const auto end = Clock::now() + deadline;
    int status = 0;
    while (Clock::now() < end) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(20ms);
    }
    kill(pid, SIGKILL);
    // After SIGKILL this wait can block without a limit of its own; it collects the child so that
    // no zombie stays behind.
    waitpid(pid, &status, 0);
    return -1;
}

// Reads an uncompressed 24-bit BMP into 0xFFRRGGBB pixels, top row first. On false the shot may
// already carry a new width and height, so its contents must not be used.
bool ReadShot(const std::string& path, Shot& shot) {
    const std::vector<uint8_t> b = velmor::test::ReadFileBytes(path);
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
    };
    // The size test stands first because the byte reads after it, and those through u32, have no
    // bounds check. 54 bytes are the file header and the info header together.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || (b[28] | b[29] << 8) != 24) {
        return false;
    }
    const size_t offset = u32(10);
    shot.width = static_cast<int>(u32(18));
    shot.height = static_cast<int>(u32(22));
    // BMP rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes of colour and a
    // row of 16.
    const size_t row = (static_cast<size_t>(shot.width) * 3 + 3) & ~size_t{3};
    // A picture still being written is too short here and is refused, which lets WaitForShot try
    // again. A top-down BMP has a negative height and is refused too.
    if (shot.width <= 0 || shot.height <= 0 || offset + row * shot.height > b.size()) {
        return false;
    }
    shot.pixels.resize(static_cast<size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y) {
        // The file stores the bottom row first: with a height of 2, y = 0 reads stored row 1.
        const uint8_t* src = b.data() + offset + row * (shot.height - 1 - y);
        for (int x = 0; x < shot.width; ++x) {
            shot.pixels[static_cast<size_t>(y * shot.width + x)] =
                0xFF000000u | src[x * 3 + 2] << 16 | src[x * 3 + 1] << 8 | src[x * 3];
        }
    }
    return true;
}

bool WaitForShot(const std::string& path, Shot& shot) {
    const auto end = Clock::now() + kDeadline;
    while (Clock::now() < end) {
        if (std::filesystem::exists(path) && ReadShot(path, shot)) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

void ExpectProbes(const Shot& shot, const std::vector<Probe>& probes, uint32_t distance) {
    for (const Probe& p : probes) {
        EXPECT_LE(ChannelDistance(shot.At(p.x, p.y), p.colour), distance)
            << p.what << " at " << p.x << "," << p.y << std::hex << ": " << shot.At(p.x, p.y);
    }
}

// The gauge starts at column 62 and is 150 pixels long at 450 HP. The division rounds down: 100 HP
// gives 33 pixels and an end at 95.
int HpGaugeEnd(unsigned hp) {
    return 62 + static_cast<int>(150 * hp / 450);
}

// Looks just inside and just past the expected end: at 100 HP, columns 93 and 98. Below 6 HP the
// inner column would fall left of the gauge's start at 62.
void ExpectHpGauge(const Shot& shot, unsigned hp) {
    const uint32_t red = demo::kDemoGaugeColors[0];
    const int end = HpGaugeEnd(hp);
    const int row = kHpGaugeRow;
    EXPECT_LE(ChannelDistance(shot.At(end - 2, row), red), 3u)
        << "HP " << hp << ": the gauge at " << end - 2 << std::hex << ": " << shot.At(end - 2, row);
    // At 450 HP the gauge is full, so there is no emptied part to look at.
    if (hp < 450) {
        EXPECT_GT(ChannelDistance(shot.At(end + 3, row), red), 40u)
            << "HP " << hp << ": past the gauge's end at " << end + 3 << std::hex << ": "
            << shot.At(end + 3, row);
    }
}

void ExpectDeathView(const Shot& shot, bool secondButton) {
    constexpr uint32_t kFlatNear = 8;
    constexpr uint32_t kCaptionNear = 40;
    constexpr uint32_t kAbsent = 40;
    const int x = demo::kDemoDeathViewX, y = demo::kDemoDeathViewY;
    // FarthestIn demands that the whole patch has the panel's colour, while the NearestIn checks
    // below are content with one matching pixel, as a caption covers only part of its button.
    EXPECT_LE(FarthestIn(shot, x + 4, y + 4, x + 16, y + 16, demo::kDemoDeathViewColor), kFlatNear)
        << "the panel";
    const int bx = x + 40, by = y + 120;
    EXPECT_LE(NearestIn(shot, bx + 2, by + 2, bx + 6, by + 6, demo::kDemoDeathButtonColor),
              kFlatNear)
        << "the first button";
    EXPECT_LE(NearestIn(shot, bx, by, bx + 140, by + 32, 0xFFFFFFFF), kCaptionNear)
        << "the first button's caption";
    const int sx = x + 220;
    const uint32_t second =
        NearestIn(shot, sx + 2, by + 2, sx + 6, by + 6, demo::kDemoDeathButtonColor);
    // The two limits leave a gap: a distance from 9 to 40 fails whether the button is expected or
    // not, so a doubtful colour never passes.
    if (secondButton) {
        EXPECT_LE(second, kFlatNear) << "the second button";
        EXPECT_LE(NearestIn(shot, sx, by, sx + 140, by + 32, 0xFFFFFFFF), kCaptionNear)
            << "the second button's caption";
    } else {
        EXPECT_GT(second, kAbsent) << "no second button";
    }
}

// Both edges of the rectangle are included, and it is cut to the picture. If nothing remains, the
// result is the largest value, so a check for a near colour fails.
uint32_t NearestIn(const Shot& shot, int left, int top, int right, int bottom, uint32_t colour) {
    uint32_t best = 0xFFFFFFFF;
    for (int y = std::max(top, 0); y <= std::min(bottom, shot.height - 1); ++y) {
        for (int x = std::max(left, 0); x <= std::min(right, shot.width - 1); ++x) {
            best = std::min(best, ChannelDistance(shot.At(x, y), colour));
        }
    }
    return best;
}

// Cut to the picture like NearestIn, but an empty area gives 0, which meets any upper limit;
// callers must pass a rectangle that lies in the picture.
uint32_t FarthestIn(const Shot& shot, int left, int top, int right, int bottom, uint32_t colour) {
    uint32_t worst = 0;
    for (int y = std::max(top, 0); y <= std::min(bottom, shot.height - 1); ++y) {
        for (int x = std::max(left, 0); x <= std::min(right, shot.width - 1); ++x) {
            worst = std::max(worst, ChannelDistance(shot.At(x, y), colour));
        }
    }
    return worst;
}

// Keeps the server's order. Lines that start with '#' are notes rather than requests, and
// keep-alives are dropped so that lists can be compared exactly.
std::vector<std::string> Requests(const PracticeServer& server) {
    std::vector<std::string> said;
    for (const std::string& line : server.Lines()) {
        if (line.rfind('#', 0) != 0 && line.find("SendKeepAlive") == std::string::npos) {
            said.push_back(line);
        }
    }
    return said;
}

std::vector<std::string> MissingMessageLines(const std::string& output) {
    // "data/SystemMessage/USA.txt: message 12199 is missing; ..."
    static const std::string kMark = " is missing; it shows as \"GetMsg Error ";
    std::vector<std::string> lines;
    for (size_t at = 0; at < output.size();) {
        // Without a closing newline, find gives npos and min turns it into the text's end, so the
        // last line is examined too; `at` then passes the size and the loop stops.
        const size_t next = std::min(output.find('\n', at), output.size());
        const std::string line = output.substr(at, next - at);
        if (line.find(": message ") != std::string::npos &&
            line.find(kMark) != std::string::npos) {
            lines.push_back(line);
        }
        at = next + 1;
    }
    return lines;
}

// Every round reads the file again from its start and returns the first matching line, so
// repeating a call with the same prefix gives the same line, not the next one.
std::string WaitForOutput(const std::string& path, const std::string& prefix, pid_t client) {
    const auto end = Clock::now() + kDeadline;
    while (Clock::now() < end) {
        const std::string text = velmor::test::ReadFileText(path);
        for (size_t at = 0; at < text.size();) {
            const size_t next = text.find('\n', at);
            // A line without its newline may be half written. It is left for the next round, as
            // returning it could hand the caller a cut text.
            if (next == std::string::npos) {
                break;
            }
            const std::string line = text.substr(at, next - at);
            if (line.rfind(prefix, 0) == 0) {
                return line;
            }
            at = next + 1;
        }
        siginfo_t ended{};
        // WNOWAIT only looks at the ended client and leaves it to be reaped, so WaitExit can still
        // fetch the exit code. With WNOHANG the call also succeeds while the client runs, which is
        // why si_pid, zeroed beforehand, is compared.
        if (waitid(P_PID, static_cast<id_t>(client), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ended.si_pid == client) {
            return {};
        }
        std::this_thread::sleep_for(50ms);
    }
    return {};
}

// Unlike WaitForOutput this does not watch the client, so if the client ends early the wait lasts
// the full deadline.
std::string WaitForLogLine(const PracticeServer& server, const std::string& prefix) {
    const auto end = Clock::now() + kDeadline;
    while (Clock::now() < end) {
        for (const std::string& line : server.Lines()) {
            if (line.rfind(prefix, 0) == 0) {
                return line;
            }
        }
        std::this_thread::sleep_for(50ms);
    }
    return {};
}

// The folder must exist by now, or directory_iterator throws. Only the end of the name is
// compared, so "war-mode" finds "x-war-mode.bmp", but "mode" would find it as well; step names
// should not be endings of one another.
bool WaitForNamedShot(const std::string& folder, const std::string& step, Shot& shot) {
    const auto end = Clock::now() + kDeadline;
    while (Clock::now() < end) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename().string().ends_with("-" + step + ".bmp")) {
                // The name can appear before the picture is complete, so reading it gets a fresh
                // deadline of its own, and the whole call may take up to about twice kDeadline.
                return WaitForShot(entry.path().string(), shot);
            }
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

}  // namespace velmor::e2e
