#pragma once
// What every end-to-end road needs: the demo game in a folder of the test's own, the practice
// server's options, the client started with the pilot and waited for, the pilot's pictures read
// back, and waits on the client's output and the server's log. Every wait has a deadline and
// ends as soon as what it waits for is there.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/testserver/practice_server.h"

namespace velmor::e2e {

using namespace std::chrono_literals;

// Only reached when something went wrong.
inline constexpr auto kDeadline = 90s;

// The demo data and the built demo client (velmor-demo: the client with the pilot) in a game
// folder of the test's own; its path.
std::string WriteDemoGame(const test::TempDir& dir);
// The demo client in a game folder.
std::string ClientPath(const std::string& game);

// The practice server of one road: a loopback address of the test process's own with the
// login and game ports free there (FreeLoopbackAddress: CTest runs the roads side by side, and
// two checkouts may run them at once), the account with or without characters, and the
// deadlines every road keeps. A road names the address in its failures (RoadTrace).
practice::PracticeOptions RoadOptions(bool characters);

// What a road's failures say of its server: "the practice server at <address>".
std::string RoadTrace(const practice::PracticeOptions& options);

// Starts `command` in `folder` with the environment and `extraEnvironment` ("NAME=value" each,
// replacing an inherited NAME), its output (both streams) into the file `output`; the process
// id, or -1.
pid_t Spawn(const std::vector<std::string>& command, const std::string& folder,
            const std::vector<std::string>& extraEnvironment, const std::string& output);

// The environment of the client on the road: the OpenGL backend on SDL's offscreen driver, no
// sound device, the pilot's pictures into `shots`, then `more` (the pilot's own settings:
// "VELMOR_DEMO_PILOT=leave", "VELMOR_DEMO_WORLD=shop", ...).
std::vector<std::string> PilotEnvironment(const test::TempDir& dir, const std::string& shots,
                                          const std::vector<std::string>& more);

// The practice server's options for a world road (RoadOptions with characters, the world road
// on).
practice::PracticeOptions WorldRoadOptions();

// Starts the client in `game` against the server of `options`, the pilot leaving once done and
// playing the world road's parts listed in `parts` (VELMOR_DEMO_WORLD), its pictures into
// `shots` and its output into `output`; the process id, or -1.
pid_t StartWorldClient(const test::TempDir& dir, const std::string& game,
                       const practice::PracticeOptions& options, const std::string& shots,
                       const std::string& parts, const std::string& output);

// One run of a road: the demo game in a folder of the test's own, the practice server of
// `options` started, and the client started against it with the pilot's settings `pilot`
// (PilotEnvironment's `more`), its pictures in "shots" and its output in "client.txt". `client`
// is -1 when either did not start, with the reason in `error`. While the run stands, every
// failure of the test names its server (RoadTrace).
struct RoadRun {
    RoadRun(const practice::PracticeOptions& serverOptions, const std::vector<std::string>& pilot);

    // Whether the server and the client started; the reason when not.
    ::testing::AssertionResult Started() const;

    test::TempDir dir;
    std::string game;
    std::string shots;
    std::string output;
    practice::PracticeOptions options;
    practice::PracticeServer server;
    pid_t client = -1;
    std::string error;
    ::testing::ScopedTrace trace;
};

// One run of the world road: a RoadRun of WorldRoadOptions with the pilot playing `parts`
// (VELMOR_DEMO_WORLD) and leaving once done, as StartWorldClient starts it.
struct WorldRoadRun : RoadRun {
    explicit WorldRoadRun(const std::string& parts);
};

// The exit status, or -1 when the process did not end by the deadline (it is killed then).
int WaitExit(pid_t pid, std::chrono::seconds deadline);

// A 24-bit BMP as the pilot writes it, as 0xFFRRGGBB pixels top down.
struct Shot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

bool ReadShot(const std::string& path, Shot& shot);

// Waits for the pilot's picture of a screen.
bool WaitForShot(const std::string& path, Shot& shot);

// Waits for the pilot's picture of a step ("<n>-<step>.bmp"), whose number depends on the
// pictures before it.
bool WaitForNamedShot(const std::string& folder, const std::string& step, Shot& shot);

// A pixel of a picture that must show a colour, and what stands there.
struct Probe {
    const char* what;
    int x, y;
    uint32_t colour;
};
// Each probe's pixel within `distance` of its colour.
void ExpectProbes(const Shot& shot, const std::vector<Probe>& probes, uint32_t distance = 3);

// The status minibar's HP gauge: 150 pixels from x = 62 for the maximum of 450, and the row the
// probes read.
inline constexpr int kHpGaugeRow = 25 + 4;
int HpGaugeEnd(unsigned hp);
// The HP gauge filled to `hp`: its colour just before the fill's end and, short of the maximum,
// not a few pixels past it.
void ExpectHpGauge(const Shot& shot, unsigned hp);

// The death view in a picture: its panel and its first button with a caption drawn on it, and
// its second button shown or not.
void ExpectDeathView(const Shot& shot, bool secondButton);

// The lake's water as the reflective water draws it: the sky mirrored, rippled and blended with
// the water's own colour.
inline constexpr uint32_t kLakeWater = 0xFF9EBDB8;

// The pixel of a rectangle nearest to a colour, and how near it is.
uint32_t NearestIn(const Shot& shot, int left, int top, int right, int bottom, uint32_t colour);

// The pixel of a rectangle farthest from a colour, and how far it is: at most a flat colour's
// distance when the whole rectangle shows that colour.
uint32_t FarthestIn(const Shot& shot, int left, int top, int right, int bottom, uint32_t colour);

// The requests of the server's log in order, without the lines about connections and the
// keep-alives (which come whenever their time is up).
std::vector<std::string> Requests(const practice::PracticeServer& server);

// The lines of the client's output that report a message missing from the message tables (the
// client writes one per id the first time a screen asks for it).
std::vector<std::string> MissingMessageLines(const std::string& output);

// Waits for a line of the client's output that starts with `prefix`; the whole line, or empty
// when none came by the deadline (or the client ended first).
std::string WaitForOutput(const std::string& path, const std::string& prefix, pid_t client);

// Waits for a line of the server's log that starts with `prefix`; the line, or empty when none
// came by the deadline.
std::string WaitForLogLine(const practice::PracticeServer& server, const std::string& prefix);

}  // namespace velmor::e2e
