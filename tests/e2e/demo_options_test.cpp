// The options on the demo's road, over two starts of the client on the same game folder: in the
// first the pilot opens the option window by its key, its help page and its system options by
// their buttons, switches the reflective water off and binds the inventory to J, presses OK and
// closes the window; CONFIG.INI then holds both. In the second start the client has read them back: the
// lake is drawn without its reflection, the inventory's old key I leaves it closed and J opens
// it. Every wait ends as soon as what it waits for is there. (Named as the OpenGL tests are: the
// leak checker cannot follow the software GL driver's threads.)

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/e2e/road.h"
#include "tests/support/picture_compare.h"
#include "tests/support/temp_dir.h"
#include "tools/demodata/demo_layout.h"
#include "tools/demopilot/pilot.h"
#include "tools/testserver/practice_server.h"

namespace {

using namespace velmor::e2e;
using velmor::practice::PracticeOptions;
using velmor::practice::PracticeServer;
using velmor::test::ChannelDistance;
using velmor::test::ReadFileText;
using velmor::test::TempDir;

// The option window and the keys tab as the pilot pictured them.
constexpr int kWindowWidth = 234, kWindowHeight = 334;
// The inventory's key slot on the keys tab (page coordinates) and the colour of the key names.
constexpr int kInventorySlotLeft = 398, kInventorySlotTop = 217;
constexpr uint32_t kKeyNameColor = 0xFFE5F3A0;
// The help page's topic buttons: the chosen one and the others.
constexpr uint32_t kHelpTopicChosen = 0xFF6A8EB4, kHelpTopic = 0xFF34506E;
// The lake (the world road's arrival picture shows it there) as the plain sea draws it, its
// texture blended over the lake's bed; kLakeWater is how the reflective water draws it.
constexpr uint32_t kPlainSea = 0xFF879B9F;
constexpr int kLakeLeft = 640, kLakeTop = 262, kLakeRight = 760, kLakeBottom = 278;

// The sections and keys of an ini file as text (the last of a repeated key wins).
using IniText = std::map<std::string, std::map<std::string, std::string>>;

IniText ReadIni(const std::string& path) {
    IniText ini;
    std::istringstream in(ReadFileText(path));
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
        } else if (const size_t equals = line.find('='); equals != std::string::npos) {
            ini[section][line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return ini;
}

// The "x, y" after a line's prefix.
std::pair<int, int> PlaceIn(const std::string& line, const std::string& prefix) {
    int x = -100000, y = -100000;
    if (line.size() > prefix.size()) {
        std::sscanf(line.c_str() + prefix.size(), "%d, %d", &x, &y);
    }
    return {x, y};
}

void ExpectNear(const Shot& shot, int x, int y, uint32_t colour, uint32_t distance,
                const char* what) {
    ASSERT_TRUE(x >= 0 && y >= 0 && x < shot.width && y < shot.height) << what;
    EXPECT_LE(ChannelDistance(shot.At(x, y), colour), distance)
        << what << " at " << x << "," << y << std::hex << ": " << shot.At(x, y);
}

// Waits for the client's line that starts with `prefix` and expects the rest of it.
void ExpectSaid(const std::string& output, pid_t client, const std::string& prefix,
                const std::string& rest) {
    EXPECT_EQ(WaitForOutput(output, prefix, client), prefix + rest) << ReadFileText(output);
}

TEST(GlDemoOptionsTest, AnOptionAndAKeyBindingAreSavedThenReadBackAtTheNextStart) {
    TempDir dir;
    const std::string game = WriteDemoGame(dir);
    const PracticeOptions options = WorldRoadOptions();
    SCOPED_TRACE(RoadTrace(options));

    // The first start: the options changed and saved.
    const std::string firstShots = dir / "shots-1";
    const std::string first = dir / "client-1.txt";
    Shot firstArrival;
    {
        PracticeServer server(options);
        ASSERT_TRUE(server.Start()) << server.Error();
        const pid_t client = StartWorldClient(dir, game, options, firstShots, "options", first);
        ASSERT_GT(client, 0);
        ASSERT_TRUE(WaitForShot(firstShots + "/6-in-game.bmp", firstArrival))
            << ReadFileText(first);

        // The option window, opened by its key, in the middle of the screen.
        const auto [wx, wy] = PlaceIn(WaitForOutput(first, "demo pilot: option window at ", client),
                                      "demo pilot: option window at ");
        Shot window;
        ASSERT_TRUE(WaitForNamedShot(firstShots, "options", window)) << ReadFileText(first);
        EXPECT_EQ(wx, window.width / 2 - kWindowWidth / 2);
        EXPECT_EQ(wy, window.height / 2 - kWindowHeight / 2);
        ExpectNear(window, wx + 20, wy + 230, velmor::demo::kDemoOptionColor, 3,
                   "the option window's background");

        // The help page, opened by its button, beside it in the same way: its six topics (the
        // first chosen), the first topic's page buttons and its first page's picture.
        const auto [hx, hy] = PlaceIn(WaitForOutput(first, "demo pilot: help page at ", client),
                                      "demo pilot: help page at ");
        EXPECT_EQ(hx, 0);
        EXPECT_EQ(hy, wy);
        Shot help;
        ASSERT_TRUE(WaitForNamedShot(firstShots, "help", help)) << ReadFileText(first);
        ExpectNear(help, hx + 10, hy + 120, velmor::demo::kDemoHelpColor, 3,
                   "the help page's background");
        ExpectNear(help, hx + 81 + 4, hy + 63 + 11, kHelpTopicChosen, 6, "the first topic, chosen");
        ExpectNear(help, hx + 184 + 4, hy + 63 + 11, kHelpTopic, 6, "the second topic");
        ExpectNear(help, hx + 288 + 4, hy + 91 + 11, kHelpTopic, 6, "the last topic");
        ExpectNear(help, hx + 54 + 4, hy + 134 + 10, velmor::demo::kDemoHelpTabColor, 6,
                   "the first page's button");
        ExpectNear(help, hx + 373 + 4, hy + 134 + 10, velmor::demo::kDemoHelpTabColor, 6,
                   "the seventh page's button");
        ExpectNear(help, hx + 19 + 4, hy + 156 + 4, velmor::demo::kDemoHelpPictureColor, 3,
                   "the first page's picture");
        EXPECT_LE(NearestIn(help, hx + 19 + 8, hy + 156 + 4, hx + 19 + 120, hy + 156 + 30,
                            0xFFFFE8A0),
                  40u)
            << "the first page's title";

        // The system options beside it: on its left, as the page does not fit on its right, and
        // kept on the screen, at its left edge (over the window's left part).
        const auto [px, py] =
            PlaceIn(WaitForOutput(first, "demo pilot: system options at ", client),
                    "demo pilot: system options at ");
        EXPECT_EQ(px, 0);
        EXPECT_EQ(py, wy);
        ExpectSaid(first, client, "demo pilot: reflective water switched", " off");
        ExpectSaid(first, client, "demo pilot: inventory key set to", " J on the keys tab");
        // The keys tab with a name in the inventory's slot.
        Shot keys;
        ASSERT_TRUE(WaitForNamedShot(firstShots, "key-bindings", keys)) << ReadFileText(first);
        ExpectNear(keys, px + 200, py + 300, velmor::demo::kDemoOptionTabColors[3], 3,
                   "the keys tab's background");
        EXPECT_LE(
            NearestIn(keys, px + kInventorySlotLeft, py + kInventorySlotTop,
                      px + kInventorySlotLeft + 50, py + kInventorySlotTop + 17, kKeyNameColor),
            24u)
            << "the inventory slot's key name";
        // What the slot does, on its left.
        EXPECT_LE(NearestIn(keys, px + kInventorySlotLeft - 80, py + kInventorySlotTop,
                            px + kInventorySlotLeft - 6, py + kInventorySlotTop + 17,
                            velmor::demo::kDemoKeyActionColor),
                  24u)
            << "the inventory slot's action";

        ExpectSaid(first, client,
                   "demo pilot: options saved: ", "reflective water off, inventory key J (36)");
        EXPECT_FALSE(WaitForOutput(first, "demo pilot: option window closed", client).empty())
            << ReadFileText(first);
        EXPECT_EQ(WaitExit(client, kDeadline), 0) << ReadFileText(first);
        ASSERT_TRUE(server.WaitDone(10s));
    }

    // CONFIG.INI holds the new values, and the rest of what OK writes.
    const IniText ini = ReadIni(game + "/CONFIG.INI");
    ASSERT_TRUE(ini.count("VIDEO") && ini.count("OPTION") && ini.count("USER"))
        << ReadFileText(game + "/CONFIG.INI");
    EXPECT_EQ(ini.at("VIDEO").at("WATER"), "FALSE");
    EXPECT_EQ(ini.at("OPTION").at("KEY15"),
              std::to_string(velmor::demopilot::kReboundInventoryKey));
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } unchanged[] = {
        {"OPTION", "KEY13", "24"},          {"OPTION", "KEY1", "17"},
        {"OPTION", "ADD_KEY0", "79"},       {"VIDEO", "SHADOW", "TRUE"},
        {"VIDEO", "SIZE_X", "1024"},        {"VIDEO", "SIZE_Y", "768"},
        {"VIDEO", "RANGE", "MIDDLE"},       {"VIDEO", "REDUCEEFF", "1.000000"},
        {"SOUND", "VOL_BGM", "6"},          {"USER", "MOUSE_SENSITIVITY", "3"},
        {"USER", "SHOW_INTERFACE", "TRUE"},
    };
    for (const auto& u : unchanged) {
        const auto section = ini.find(u.section);
        ASSERT_NE(section, ini.end()) << u.section;
        const auto key = section->second.find(u.key);
        ASSERT_NE(key, section->second.end()) << u.section << " " << u.key;
        EXPECT_EQ(key->second, u.value) << u.section << " " << u.key;
    }

    // The second start on the same folder: what was saved is in force.
    const std::string secondShots = dir / "shots-2";
    const std::string second = dir / "client-2.txt";
    PracticeServer server(options);
    ASSERT_TRUE(server.Start()) << server.Error();
    const pid_t client = StartWorldClient(dir, game, options, secondShots, "bindings", second);
    ASSERT_GT(client, 0);
    Shot arrival;
    ASSERT_TRUE(WaitForShot(secondShots + "/6-in-game.bmp", arrival)) << ReadFileText(second);
    // The lake: reflective in the first start, the plain sea in the second.
    for (const auto& [shot, colour, what] :
         {std::tuple{&firstArrival, kLakeWater, "the reflective lake of the first start"},
          std::tuple{&arrival, kPlainSea, "the plain sea in the lake of the second start"}}) {
        EXPECT_LE(NearestIn(*shot, kLakeLeft, kLakeTop, kLakeRight, kLakeBottom, colour), 8u)
            << what;
    }
    EXPECT_GT(NearestIn(arrival, kLakeLeft, kLakeTop, kLakeRight, kLakeBottom, kLakeWater), 24u)
        << "no reflection once WATER=FALSE was read";

    ExpectSaid(second, client,
               "demo pilot: settings in force: ", "reflective water off, inventory key J (36)");
    ExpectSaid(second, client, "demo pilot: the old key ", "I left closed the inventory");
    const std::string opened = WaitForOutput(second, "demo pilot: the new key ", client);
    const std::string prefix = "demo pilot: the new key J opened the inventory at ";
    ASSERT_EQ(opened.rfind(prefix, 0), 0u) << ReadFileText(second);
    const auto [ix, iy] = PlaceIn(opened, prefix);
    Shot oldKey, newKey;
    ASSERT_TRUE(WaitForNamedShot(secondShots, "old-key", oldKey)) << ReadFileText(second);
    ASSERT_TRUE(WaitForNamedShot(secondShots, "new-key", newKey)) << ReadFileText(second);
    ExpectNear(newKey, ix + 10, iy + 40, velmor::demo::kDemoInventoryColor, 3,
               "the inventory's background after J");
    EXPECT_GT(ChannelDistance(oldKey.At(ix + 10, iy + 40), velmor::demo::kDemoInventoryColor), 40u)
        << "no inventory after I" << std::hex << ": " << oldKey.At(ix + 10, iy + 40);
    EXPECT_FALSE(
        WaitForOutput(second, "demo pilot: inventory closed by the new key", client).empty())
        << ReadFileText(second);
    EXPECT_EQ(WaitExit(client, kDeadline), 0) << ReadFileText(second);
    ASSERT_TRUE(server.WaitDone(10s));
    const std::vector<std::string> requests = Requests(server);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back(), "game 0x0107 SendWorld_Leave");
}

}  // namespace
