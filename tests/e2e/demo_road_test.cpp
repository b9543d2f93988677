// The demo's road end to end, as scripts/demo --headless runs it: the demo data from the
// generator's library, the practice server on a loopback address, and the built program in the
// data's folder on the OpenGL backend over SDL's offscreen driver, its pilot pressing what a player
// would. Each screen's picture is checked by pixel probes at known places; the server's log must
// show the requests in the order the login, the server list, the hand-over and the leave send
// them. Every wait has a deadline and ends as soon as what it waits for is there. (Named as the
// OpenGL tests are: the leak checker cannot follow the software GL driver's threads.)

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "state/item_data.h"
#include "tests/e2e/road.h"
#include "tests/support/picture_compare.h"
#include "tests/support/temp_dir.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/demopilot/pilot.h"
#include "tools/testserver/practice_server.h"
#include "ui/item/sheet_item_layout.h"

namespace {

using namespace std::chrono_literals;
using namespace velmor::e2e;
using velmor::practice::PracticeOptions;
using velmor::test::ChannelDistance;
using Clock = std::chrono::steady_clock;

// The loading screen with the bar at the pilot's progress, whose fill is known to within a
// pixel: the bar over its whole length, lit behind the fill's end and plain ahead of it and
// near its start; the flare standing on the fill's end and nowhere else on its row; the tip line
// in the middle (white in a black outline) over the picture's bands.
void ExpectLoadingScreen(const Shot& shot) {
    using namespace velmor::demo;
    const int w = shot.width, h = shot.height;
    const int fill = LoadBarFill(w, velmor::demopilot::kLoadingProgress);
    ASSERT_EQ(fill, 246) << "a quarter of the 984-pixel bar";
    auto expectNear = [&](int x, int y, uint32_t colour, uint32_t distance, const char* what) {
        EXPECT_LE(ChannelDistance(shot.At(x, y), colour), distance)
            << what << " at " << x << "," << y << std::hex << ": " << shot.At(x, y) << " for "
            << colour;
    };
    const int barTop = h - kLoadBarFromBottom;
    const int end = kLoadBarX + fill;
    // The bar's middle rows near its start (left of the trail) and ahead of the fill.
    for (const int x : {kLoadBarX + 20, end + 300, kLoadBarX + LoadBarLength(w) - 20}) {
        for (int row = 2; row < 6; ++row) {
            expectNear(x, barTop + row, kLoadBarRows[static_cast<size_t>(row)], 3, "the bar");
        }
    }
    // The fill: the bar's rows in the trail's colour over the last stretch before its end.
    for (const int x : {end - 50, end - 30}) {
        for (int row = 0; row < 8; ++row) {
            expectNear(x, barTop + row, kGlow2Color, 3, "the lit fill");
        }
    }
    // The flare: its core on the fill's end, over and under the bar; beside it on its row and
    // high above it, the loading picture.
    const int flareX = GlowLeft(fill) + kFlareCentreX;
    const int flareY = GlowTop(h) + kFlareCentreY;
    EXPECT_EQ(flareX, end);
    for (const int y : {flareY - 8, flareY + 8}) {
        expectNear(flareX, y, kGlowColor, 3, "the flare's core");
    }
    ASSERT_EQ(LoadingBandCentreX(1, w) - w / 8, 256) << "the flare stands on the second band";
    expectNear(flareX + 40, flareY - 10, kLoadingBands[1], 8, "right of the flare");
    expectNear(flareX, GlowTop(h) - 10, kLoadingBands[1], 8, "above the flare");
    expectNear(LoadingBandCentreX(3, w), flareY - 10, kLoadingBands[3], 8,
               "far ahead of the fill");
    // The tip, fully shown: both of its colours in the middle of its line.
    const int tipTop = h - kTipFromBottom;
    for (const uint32_t colour : {0xFFFFFFFFu, 0xFF000000u}) {
        EXPECT_LE(NearestIn(shot, w / 2 - kTipMinWidth / 2, tipTop, w / 2 + kTipMinWidth / 2,
                            tipTop + 14, colour),
                  8u)
            << "the tip line's " << std::hex << colour;
    }
    // Above the bar, the picture alone.
    expectNear(LoadingBandCentreX(2, w), h / 2, kLoadingBands[2], 8, "the picture");
}

// The road ends in the game (entered from the character select) for the demo's account with
// characters, and on the faction select for an account without any.
class GlDemoRoadTest : public ::testing::TestWithParam<bool> {};

TEST_P(GlDemoRoadTest, LoginServerListLobbyThenTheClientLeaves) {
    const bool characters = GetParam();
    PracticeOptions options = RoadOptions(characters);
    // The login screen stands a moment before the list comes.
    options.listDelay = 1000ms;
    RoadRun run(options, {"VELMOR_DEMO_PILOT=leave"});
    ASSERT_TRUE(run.Started());

    // The login screen: the background's bands over the whole width, kept in shape and
    // centred (the prompt and the exit button stand in the middle and on the right).
    Shot login;
    ASSERT_TRUE(WaitForShot(run.shots + "/1-login.bmp", login))
        << velmor::test::ReadFileText(run.output);
    ASSERT_EQ(login.width, velmor::demo::kScreenWidth);
    ASSERT_EQ(login.height, velmor::demo::kScreenHeight);
    const double bandHeight = static_cast<double>(login.width) * velmor::demo::kLoginHeight /
                              velmor::demo::kLoginWidth / velmor::demo::kLoginBands.size();
    const double top = (login.height - bandHeight * velmor::demo::kLoginBands.size()) / 2.0;
    for (size_t band = 0; band < velmor::demo::kLoginBands.size(); ++band) {
        const int y = static_cast<int>(top + (band + 0.5) * bandHeight);
        for (const int x : {40, login.width / 4}) {
            EXPECT_LE(ChannelDistance(login.At(x, y), velmor::demo::kLoginBands[band]), 3u)
                << "band " << band << " at " << x << "," << y << std::hex << ": " << login.At(x, y);
        }
    }
    EXPECT_GE(run.server.WaitForLine("login 0xA110 SendLogin_Token", kDeadline), 0);

    // The server list: each row's status in its colour (the open server's load, the full
    // one's "Full", the closed one's "Closed"), on the list's dark area.
    Shot list;
    ASSERT_TRUE(WaitForShot(run.shots + "/2-server-list.bmp", list))
        << velmor::test::ReadFileText(run.output);
    const int x0 = list.width / 2 - 169, y0 = list.height - 553;
    const struct {
        uint32_t colour;
        uint32_t notColour;
    } rows[] = {{0xFFA0CFF3, 0xFFF3A0A0}, {0xFFF3A0A0, 0xFFA0CFF3}, {0xFFF3A0A0, 0xFFA0CFF3}};
    for (int row = 0; row < 3; ++row) {
        const int top = y0 + 119 + 23 * row, bottom = y0 + 139 + 23 * row;
        EXPECT_LE(NearestIn(list, x0 + 225, top, x0 + 300, bottom, rows[row].colour), 8u) << row;
        EXPECT_GT(NearestIn(list, x0 + 225, top, x0 + 300, bottom, rows[row].notColour), 40u)
            << row;
        // The name in white.
        EXPECT_LE(NearestIn(list, x0 + 31, top, x0 + 200, bottom, 0xFFFFFFFF), 8u) << row;
    }

    // The scroll bar's thumb (idle, so drawn lighter over the panel: the three servers fit)
    // stands in one piece over the whole track, joined to both arrows.
    const int thumbX = x0 + 302 + 7, trackTop = y0 + 105 + 15, trackBottom = trackTop + 283;
    const uint32_t thumb = list.At(thumbX, (trackTop + trackBottom) / 2);
    EXPECT_GT(ChannelDistance(thumb, velmor::demo::kPanelColor), 20u) << std::hex << thumb;
    for (int y = trackTop + 6; y < trackBottom - 6; ++y) {
        EXPECT_LE(ChannelDistance(list.At(thumbX, y), thumb), 3u)
            << "the thumb at " << thumbX << "," << y << std::hex << ": " << list.At(thumbX, y);
    }

    // The hand-over to the game server.
    EXPECT_GE(run.server.WaitForLine("game 0xA301 SendLogin_EnterGameServer", kDeadline), 0);
    if (characters) {
        // The character select: the background, the first slot's button in its job's colour,
        // the empty slot's picture, the start button.
        Shot select;
        ASSERT_TRUE(WaitForShot(run.shots + "/3-character-select.bmp", select))
            << velmor::test::ReadFileText(run.output);
        using namespace velmor::demo;
        const int w = select.width, h = select.height;
        const int slotX = w / 4 - 215;
        EXPECT_LE(ChannelDistance(select.At(w - 20, 20), kSelectBackgroundColor), 3u)
            << std::hex << select.At(w - 20, 20);
        EXPECT_LE(ChannelDistance(select.At(slotX + 200, h / 2 + kSelectSlotY[0] + 40),
                                  kSelectJobColors[0]),
                  3u)
            << "the first slot: " << std::hex
            << select.At(slotX + 200, h / 2 + kSelectSlotY[0] + 40);
        const int emptyY = h / 2 + kSelectSlotY[2];
        EXPECT_LE(NearestIn(select, slotX + 40, emptyY + 43, slotX + 296, emptyY + 75,
                            kSelectEmptyTextColor),
                  8u)
            << "the empty slot's picture";
        // The start button: its face left of its label and the label "Start" in its middle.
        const int startX = w - w / 4 - 184, startY = h - 89;
        EXPECT_LE(ChannelDistance(select.At(startX + 24, startY + 32), kSelectStartColor), 3u)
            << "the start button: " << std::hex << select.At(startX + 24, startY + 32);
        EXPECT_LE(NearestIn(select, startX + 80, startY + 16, startX + 166, startY + 48,
                            kSelectStartLabelColor),
                  8u)
            << "the start button's label";
        EXPECT_GT(NearestIn(select, startX + 16, startY + 16, startX + 60, startY + 48,
                            kSelectStartLabelColor),
                  60u)
            << "no label at the button's left end";

        // The pilot chooses the first slot: its character's preview stands right of the slots,
        // the blue of its upper body over the background.
        Shot chosen;
        ASSERT_TRUE(WaitForShot(run.shots + "/4-character-chosen.bmp", chosen))
            << velmor::test::ReadFileText(run.output);
        const uint32_t body = chosen.At(w * 718 / 1000, h * 44 / 100);
        EXPECT_GT(ChannelDistance(body, kSelectBackgroundColor), 30u) << std::hex << body;
        EXPECT_GT(body & 0xFF, (body >> 16 & 0xFF) + 40) << "blue, not red: " << std::hex << body;
        EXPECT_LE(ChannelDistance(chosen.At(w - 20, h / 2), kSelectBackgroundColor), 3u)
            << "the background beside it";

        // Then it presses Start: the selection goes out and the loading screen stands while the
        // world loads.
        EXPECT_GE(run.server.WaitForLine("game 0x0104 SendCharSelect_Op0104", kDeadline), 0);
        Shot loading;
        ASSERT_TRUE(WaitForShot(run.shots + "/5-loading.bmp", loading))
            << velmor::test::ReadFileText(run.output);
        ExpectLoadingScreen(loading);

        // Then the in-game scene stands (its empty frame until the world lands).
        Shot inGame;
        ASSERT_TRUE(WaitForShot(run.shots + "/6-in-game.bmp", inGame))
            << velmor::test::ReadFileText(run.output);
        EXPECT_EQ(inGame.width, select.width);
    } else {
        // The faction select of an account without characters: each half in its colour,
        // lighter inside the band where the mouse chooses.
        Shot faction;
        ASSERT_TRUE(WaitForShot(run.shots + "/3-faction-select.bmp", faction))
            << velmor::test::ReadFileText(run.output);
        const double s = static_cast<double>(faction.width) / 1920.0;
        const int above = static_cast<int>(velmor::demo::kFactionBandTop * s) / 2;
        const int inside = static_cast<int>(
            (velmor::demo::kFactionBandTop + velmor::demo::kFactionBandBottom) / 2 * s);
        const struct {
            int x, y;
            uint32_t colour;
        } probes[] = {{faction.width / 5, above, velmor::demo::kFuryColor},
                      {faction.width * 4 / 5, above, velmor::demo::kLightColor},
                      {faction.width / 4, inside, velmor::demo::kFuryBandColor},
                      {faction.width * 3 / 5, inside, velmor::demo::kLightBandColor}};
        for (const auto& p : probes) {
            EXPECT_LE(ChannelDistance(faction.At(p.x, p.y), p.colour), 3u)
                << p.x << "," << p.y << std::hex << ": " << faction.At(p.x, p.y);
        }
    }

    // The pilot closes the window; the program leaves the world on its way out.
    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << velmor::test::ReadFileText(run.output);
    EXPECT_GE(run.server.WaitForLine("game 0x0107 SendWorld_Leave", 10s), 0);
    ASSERT_TRUE(run.server.WaitDone(10s));
    std::vector<std::string> expected = {
        "login 0xA101 SendLogin_KeyAgreementAnswer", "login 0xA110 SendLogin_Token",
        "login 0xA202 SendServer_Select", "game 0xA301 SendLogin_EnterGameServer"};
    if (characters) {
        expected.insert(expected.end(),
                        {"game 0x0120 SendCharSelect_Op0120", "game 0x0104 SendCharSelect_Op0104",
                         "game 0xB106 SendBank_OpB106", "game 0x0201 SendChar_RequestSelf",
                         "game 0x0234 SendInfiniteDungeon_Op0234"});
    }
    // Shutdown uploads the quick-slot layout before it leaves.
    expected.emplace_back("game 0x010B SendQuickSlot_Layout");
    expected.emplace_back("game 0x0107 SendWorld_Leave");
    EXPECT_EQ(Requests(run.server), expected);
}

// The player's detour through the character creation: Create on the select (a slot is free),
// the creation screen stands, Back, and the road goes on from the select into the game. Leaving
// the creation sends nothing.
TEST(GlDemoCreationRoadTest, CreateThenBackThenIntoTheGame) {
    PracticeOptions options = RoadOptions(true);
    RoadRun run(options, {"VELMOR_DEMO_PILOT=leave", "VELMOR_DEMO_CREATE=1"});
    ASSERT_TRUE(run.Started());

    using namespace velmor::demo;
    Shot select, create, back, loading, inGame;
    ASSERT_TRUE(WaitForShot(run.shots + "/3-character-select.bmp", select))
        << velmor::test::ReadFileText(run.output);
    ASSERT_TRUE(WaitForShot(run.shots + "/4-character-create.bmp", create))
        << velmor::test::ReadFileText(run.output);
    EXPECT_EQ(create.width, select.width);
    const int w = create.width, h = create.height;
    // The creation screen's ground beside and below the preview's feet is the floor of its
    // world, not a white sheet; its Back button shows its own face.
    for (const auto& [x, y] :
         {std::pair{w / 2 - 120, h - 100}, std::pair{w / 2, h - 60}, std::pair{w - 40, h - 100}}) {
        EXPECT_LE(ChannelDistance(create.At(x, y), kDemoFloorColor), 24u)
            << x << "," << y << std::hex << ": " << create.At(x, y);
    }
    EXPECT_LE(NearestIn(create, 775, h - 50, 775 + 116, h - 50 + 38, 0xFF34506E), 8u)
        << "the Back button's face";
    // The tabs' panel darkens the floor at the second anchor (4, 296); the chosen sex (male) is
    // framed in gold.
    EXPECT_GT(ChannelDistance(create.At(4 + 300, 296 + 360), kDemoFloorColor), 15u)
        << std::hex << create.At(4 + 300, 296 + 360);
    // The panels are drawn whole after the preview and its shadow: each shows its own colour,
    // the tabs' over the floor and the class list's over the sky (at about a third of their
    // strength they showed the world through).
    for (const auto& [x, y] : {std::pair{4 + 300, 296 + 360}, std::pair{w - 164, 300}}) {
        EXPECT_LE(ChannelDistance(create.At(x, y), kMakePanelColor), 3u)
            << x << "," << y << std::hex << ": " << create.At(x, y);
    }
    // The preview shows the whole figure in the middle of the screen: the head (its face) in
    // the upper quarter and the legs in the lower half, lit; the sky above the hair. (With the
    // camera looking below the feet only the feet showed.)
    EXPECT_LE(NearestIn(create, w / 2 - 30, h / 6, w / 2 + 30, h / 4, 0xFF836B57), 12u)
        << "the face";
    EXPECT_LE(NearestIn(create, w / 2 - 30, h * 5 / 8, w / 2 + 30, h * 3 / 4, 0xFF372A1D), 12u)
        << "the legs";
    EXPECT_LE(ChannelDistance(create.At(w / 2, 20), 0xFF000000), 8u)
        << "above the head: " << std::hex << create.At(w / 2, 20);
    EXPECT_LE(NearestIn(create, 4 + 108, 296 + 320, 4 + 108 + 59, 296 + 320 + 59, 0xFFFFD800), 8u)
        << "the chosen sex button";

    // Back on the select, before any slot is clicked: every slot button, the start button and
    // the design buttons show their own pictures at once.
    ASSERT_TRUE(WaitForShot(run.shots + "/5-character-select-back.bmp", back))
        << velmor::test::ReadFileText(run.output);
    const int slotX = w / 4 - 215;
    EXPECT_LE(
        ChannelDistance(back.At(slotX + 200, h / 2 + kSelectSlotY[0] + 40), kSelectJobColors[0]),
        3u)
        << "the first slot: " << std::hex << back.At(slotX + 200, h / 2 + kSelectSlotY[0] + 40);
    EXPECT_LE(NearestIn(back, slotX + 40, h / 2 + kSelectSlotY[2] + 43, slotX + 296,
                        h / 2 + kSelectSlotY[2] + 75, kSelectEmptyTextColor),
              8u)
        << "the empty slot's picture";
    EXPECT_LE(ChannelDistance(back.At(w - w / 4 - 184 + 24, h - 89 + 32), kSelectStartColor), 3u)
        << "the start button: " << std::hex << back.At(w - w / 4 - 184 + 24, h - 89 + 32);
    EXPECT_LE(NearestIn(back, w / 4 - 168, h - h / 4 + 86, w / 4 - 168 + 116, h - h / 4 + 86 + 38,
                        0xFF34506E),
              8u)
        << "the Create button's face";
    ASSERT_TRUE(WaitForShot(run.shots + "/7-loading.bmp", loading))
        << velmor::test::ReadFileText(run.output);
    ASSERT_TRUE(WaitForShot(run.shots + "/8-in-game.bmp", inGame))
        << velmor::test::ReadFileText(run.output);

    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << velmor::test::ReadFileText(run.output);
    // The creation screen's labels, buttons and class text all found their texts.
    EXPECT_EQ(MissingMessageLines(velmor::test::ReadFileText(run.output)),
              std::vector<std::string>{});
    EXPECT_GE(run.server.WaitForLine("game 0x0107 SendWorld_Leave", 10s), 0);
    ASSERT_TRUE(run.server.WaitDone(10s));
    EXPECT_EQ(Requests(run.server),
              (std::vector<std::string>{
                  "login 0xA101 SendLogin_KeyAgreementAnswer", "login 0xA110 SendLogin_Token",
                  "login 0xA202 SendServer_Select", "game 0xA301 SendLogin_EnterGameServer",
                  "game 0x0120 SendCharSelect_Op0120", "game 0x0104 SendCharSelect_Op0104",
                  "game 0xB106 SendBank_OpB106", "game 0x0201 SendChar_RequestSelf",
                  "game 0x0234 SendInfiniteDungeon_Op0234", "game 0x010B SendQuickSlot_Layout",
                  "game 0x0107 SendWorld_Leave"}));
}

// A player in the world whom the server moves about: sent back to the character select, the
// player chooses again and enters the world once more, and the server's quit order then ends
// the program (status 0) without the pilot closing anything.
TEST(GlDemoWorldTest, TheServerSendsThePlayerBackToTheSelectThenTellsItToQuit) {
    using velmor::practice::PracticeWorldEvent;
    using velmor::practice::PracticeWorldEventKind;
    PracticeOptions options = RoadOptions(true);
    options.worldEvents = {{PracticeWorldEvent{1500ms, PracticeWorldEventKind::ReturnToSelect}},
                           {PracticeWorldEvent{1500ms, PracticeWorldEventKind::Quit}}};
    // The pilot chooses and starts, and never closes the window itself.
    RoadRun run(options, {"VELMOR_DEMO_PILOT=1"});
    ASSERT_TRUE(run.Started());

    Shot inGame;
    ASSERT_TRUE(WaitForShot(run.shots + "/6-in-game.bmp", inGame))
        << velmor::test::ReadFileText(run.output);
    // Back on the select, the character is chosen again and the world entered a second time.
    const int second = run.server.WaitForLine(
        "game 0x0201 SendChar_RequestSelf", kDeadline,
        static_cast<size_t>(run.server.WaitForLine("game 0x0201 SendChar_RequestSelf", kDeadline)) +
            1);
    EXPECT_GE(second, 0) << velmor::test::ReadFileText(run.output);
    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << velmor::test::ReadFileText(run.output);
    const std::string printed = velmor::test::ReadFileText(run.output);
    EXPECT_EQ(printed.find("demo pilot: closing the window"), std::string::npos) << printed;
    ASSERT_TRUE(run.server.WaitDone(10s));
    const std::vector<std::string> requests = Requests(run.server);
    const std::vector<std::string> road = {"game 0x0120 SendCharSelect_Op0120",
                                           "game 0x0104 SendCharSelect_Op0104",
                                           "game 0xB106 SendBank_OpB106",
                                           "game 0x0201 SendChar_RequestSelf",
                                           "game 0x0234 SendInfiniteDungeon_Op0234",
                                           "game 0x0120 SendCharSelect_Op0120",
                                           "game 0x0104 SendCharSelect_Op0104",
                                           "game 0x0201 SendChar_RequestSelf"};
    ASSERT_GE(requests.size(), 4 + road.size()) << testing::PrintToString(requests);
    EXPECT_EQ(std::vector<std::string>(requests.begin() + 4, requests.begin() + 4 + road.size()),
              road)
        << testing::PrintToString(requests);
}

// The world's road: once the player stands in the world the server shows another player beside
// it, a monster, that player's chat line and a notice; the world asks once for the neighbour's
// details (and the server answers them), and the quit order then ends the program.
TEST(GlDemoWorldTest, TheNeighboursDetailsAreAskedForOnce) {
    using velmor::practice::PracticeWorldEvent;
    using velmor::practice::PracticeWorldEventKind;
    PracticeOptions options = RoadOptions(true);
    options.worldRoad = true;
    options.worldEvents = {{PracticeWorldEvent{3000ms, PracticeWorldEventKind::Quit}}};
    RoadRun run(options, {"VELMOR_DEMO_PILOT=1"});
    ASSERT_TRUE(run.Started());

    EXPECT_GE(run.server.WaitForLine("game 0x0303 SendChar_RequestDetails", kDeadline), 0)
        << velmor::test::ReadFileText(run.output);
    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << velmor::test::ReadFileText(run.output);
    ASSERT_TRUE(run.server.WaitDone(10s));
    const std::vector<std::string> requests = Requests(run.server);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "game 0x0303 SendChar_RequestDetails"),
              1)
        << testing::PrintToString(requests);
}

// The zone's colours as the OpenGL backend draws them: the meadow's grass lit by the light map,
// and the player's model in its untextured shade.
constexpr uint32_t kLitGrass = 0xFFCAD9AA;
// The player's upper body and legs in the zone's light.
constexpr uint32_t kPlayerUpperLit = 0xFF5B8EDA;
constexpr uint32_t kPlayerLowerLit = 0xFF8E6E4C;

// The bars over the zone as the player arrives with full HP, MP and SP: the status minibar's
// three gauges at the top left, 150 pixels long from x = 62 at y = 25, 38 and 51, each ending on
// its last column; the first quick-slot bar at the top of the middle with the world entry's
// skill in its first cell (at 24, 7 from the bar's corner); and the bottom bar along the
// screen's foot, 64 pixels high.
// The NPCs' name tags: the name in yellow, the title in cyan above it.
constexpr uint32_t kNpcNameYellow = 0xFFFFFF00;
constexpr uint32_t kNpcTitleCyan = 0xFF00FFFF;

// An NPC standing in its body under its name tag: its name's yellow found within the search
// rectangle, its title just above the name, its head just under the name and its robe under the
// head, and nothing of its head above the name.
void ExpectNpcUnderItsTag(const Shot& shot, const char* who, int left, int top, int right,
                          int bottom, uint32_t robe) {
    SCOPED_TRACE(who);
    int nameLeft = right, nameTop = bottom, nameRight = left, nameBottom = top;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (ChannelDistance(shot.At(x, y), kNpcNameYellow) <= 40u) {
                nameLeft = std::min(nameLeft, x);
                nameRight = std::max(nameRight, x);
                nameTop = std::min(nameTop, y);
                nameBottom = std::max(nameBottom, y);
            }
        }
    }
    ASSERT_LE(nameLeft, nameRight)
        << "its name between " << left << "," << top << " and " << right << "," << bottom;
    const int x = (nameLeft + nameRight) / 2;
    EXPECT_LE(NearestIn(shot, x - 60, nameTop - 22, x + 60, nameTop - 2, kNpcTitleCyan), 40u)
        << "its title above its name at " << x << "," << nameTop;
    EXPECT_LE(NearestIn(shot, x - 20, nameBottom + 4, x + 20, nameBottom + 40,
                        velmor::demo::kDemoNpcHeadColor),
              16u)
        << "its head just under its name at " << x << "," << nameBottom;
    EXPECT_LE(NearestIn(shot, x - 20, nameBottom + 40, x + 20, nameBottom + 120, robe), 16u)
        << "its robe under its head";
    EXPECT_GT(
        NearestIn(shot, x - 20, nameTop - 40, x + 20, nameTop - 1, velmor::demo::kDemoNpcHeadColor),
        16u)
        << "no head above its name";
}

void ExpectInGameBars(const Shot& shot) {
    using velmor::demo::kDemoGaugeColors;
    const int bar = shot.width / 2 - 223;
    const struct {
        const char* what;
        int x, y;
        uint32_t colour;
    } slots[] = {
        {"the quick-slot bar under its cells", bar + 150, 47, velmor::demo::kDemoQuickSlotColor},
        {"the quick-slot bar's far end", bar + 400, 47, velmor::demo::kDemoQuickSlotColor},
        {"the skill in the first cell", bar + 24 + 20, 7 + 24, velmor::demo::kDemoSkillIconColor},
        {"the empty second cell", bar + 64 + 20, 7 + 24, velmor::demo::kDemoSlotCellColor},
        {"the page-up button", bar + 6 + 2, 8 + 1, velmor::demo::kDemoSlotButtonColor},
        {"the page-down button", bar + 6 + 2, 32 + 6, velmor::demo::kDemoSlotButtonColor},
        {"the next bar's button", bar + 421 + 2, 5 + 2, velmor::demo::kDemoSlotButtonColor},
        {"the turning button", bar + 421 + 2, 25 + 2, velmor::demo::kDemoSlotButtonColor},
        // The revolver bar left of the potion slots, its ring round its first slot, and the
        // potion slots' right end clear of it.
        {"the revolver's frame", velmor::demo::kDemoRevolverX + 30,
         velmor::demo::kDemoRevolverY + 48, velmor::demo::kDemoRevolverColor},
        {"the revolver's empty first slot", velmor::demo::kDemoRevolverX + 40 + 16,
         velmor::demo::kDemoRevolverY + 7 + 16, velmor::demo::kDemoSlotCellColor},
        {"the revolver's end", velmor::demo::kDemoRevolverX + 170,
         velmor::demo::kDemoRevolverY + 48, velmor::demo::kDemoRevolverColor},
        {"the potion slots' right end", 548 + 124, 81 + 2, velmor::demo::kDemoQuickPotionColor}};
    for (const auto& p : slots) {
        EXPECT_LE(ChannelDistance(shot.At(p.x, p.y), p.colour), 3u)
            << p.what << " at " << p.x << "," << p.y << std::hex << ": " << shot.At(p.x, p.y);
    }
    for (size_t i = 0; i < kDemoGaugeColors.size(); ++i) {
        const int row = 25 + 13 * static_cast<int>(i) + 4;
        for (const int x : {62 + 2, 62 + 149}) {
            EXPECT_LE(ChannelDistance(shot.At(x, row), kDemoGaugeColors[i]), 3u)
                << "gauge " << i << " at " << x << "," << row << std::hex << ": "
                << shot.At(x, row);
        }
        EXPECT_GT(ChannelDistance(shot.At(62 + 152, row), kDemoGaugeColors[i]), 40u)
            << "past the end of gauge " << i << std::hex << ": " << shot.At(62 + 152, row);
    }
    // The bottom bar along the screen's foot: its panel, the experience gauge filled from the
    // left (the player stands part of the way into its level), the blessing gauge empty, and
    // the ten buttons on the right, each with its sign.
    using namespace velmor::demo;
    const int w = shot.width, h = shot.height;
    const int left = (w - 1024) / 2, top = h - 64;
    for (const int x : {w / 10, w / 2, w * 9 / 10}) {
        EXPECT_LE(ChannelDistance(shot.At(x, h - 4), kDemoBottomBarColor), 3u)
            << "the bottom bar at " << x << std::hex << ": " << shot.At(x, h - 4);
    }
    const struct {
        const char* what;
        int x, y;
        uint32_t colour;
    } bottom[] = {
        {"the bottom bar's panel", w / 10, top + 30, kDemoBottomBarColor},
        {"the experience gauge's start", left + 30, top + 48, kDemoExpGaugeColor},
        {"the experience gauge's empty end", left + 23 + 470, top + 48, kDemoBottomTroughColor},
        {"the empty blessing gauge", left + 522 + 470, top + 48, kDemoBottomTroughColor},
    };
    for (const auto& p : bottom) {
        EXPECT_LE(ChannelDistance(shot.At(p.x, p.y), p.colour), 3u)
            << p.what << " at " << p.x << "," << p.y << std::hex << ": " << shot.At(p.x, p.y);
    }
    for (int i = 0; i < 10; ++i) {
        const int x = left + 684 + 32 * i;
        EXPECT_LE(ChannelDistance(shot.At(x + 3, top + 5 + 3), kDemoBottomButtonColor), 3u)
            << "the face of bottom button " << i << std::hex << ": " << shot.At(x + 3, top + 8);
        EXPECT_LE(NearestIn(shot, x + 6, top + 5 + 6, x + 26, top + 5 + 26, kDemoBottomSignColor),
                  3u)
            << "the sign on bottom button " << i;
    }
    EXPECT_GT(ChannelDistance(shot.At(w / 2, h - 66), kDemoBottomBarColor), 40u)
        << "above the bottom bar";
}

// The inventory as the pilot pictured it at (x, y): its background, and the items on their
// cells (a corner of each icon, clear of the count drawn over a potion's): the weapon in the
// hand, the cloak, and the first bag's potions, second weapon and jerkin in its slots 0 to 2.
void ExpectInventory(const Shot& shot, int x, int y, uint32_t hand, uint32_t bagWeapon) {
    using namespace velmor::demo;
    using sheet_item::CellX;
    using sheet_item::CellY;
    using sheet_item::kEquipCellTable;
    const auto cell = [&](int c) {
        return std::pair{x + kEquipCellTable[static_cast<size_t>(c)].x + 4,
                         y + kEquipCellTable[static_cast<size_t>(c)].y + 4};
    };
    const struct {
        const char* what;
        std::pair<int, int> at;
        uint32_t colour;
    } probes[] = {
        {"the background", {x + 10, y + 40}, kDemoInventoryColor},
        {"an empty bag slot", {CellX(x, 5) + 16, CellY(y, 0) + 16}, kDemoInventoryCellColor},
        {"the weapon in the hand", cell(kWeaponSlot), hand},
        {"the cloak", cell(7), kDemoCloakIconColor},
        {"the potions", {CellX(x, 0) + 4, CellY(y, 0) + 4}, kDemoPotionIconColor},
        {"the weapon in the bag", {CellX(x, 1) + 4, CellY(y, 0) + 4}, bagWeapon},
        {"the jerkin", {CellX(x, 2) + 4, CellY(y, 0) + 4}, kDemoJerkinIconColor},
        // The bag tabs, 52 pixels apart from (12, 267), each 50 x 26: the first bag's (shown),
        // the second's, the gap between them, and the window past the fifth, the last.
        {"the first bag's tab", {x + 12 + 25, y + 267 + 13}, kDemoBagTabShownColor},
        {"the second bag's tab", {x + 12 + 52 + 25, y + 267 + 13}, kDemoBagTabColor},
        {"between the first two tabs", {x + 12 + 51, y + 267 + 13}, kDemoInventoryColor},
        {"past the last tab", {x + 12 + 4 * 52 + 52, y + 267 + 13}, kDemoInventoryColor},
    };
    for (const auto& p : probes) {
        const auto [px, py] = p.at;
        EXPECT_LE(ChannelDistance(shot.At(px, py), p.colour), 3u)
            << p.what << " at " << px << "," << py << std::hex << ": " << shot.At(px, py);
    }
}

// The potion quick slots at (x, y): their background, and the draught on the first slot (a
// corner of its icon, clear of the count).
void ExpectPotionSlot(const Shot& shot, int x, int y) {
    const struct {
        const char* what;
        int x, y;
        uint32_t colour;
    } probes[] = {
        {"the potion slots' background", x + 2, y + 2, velmor::demo::kDemoQuickPotionColor},
        {"the draught on the first slot", x + 8 + 4, y + 7 + 4, velmor::demo::kDemoPotionIconColor},
    };
    for (const auto& p : probes) {
        EXPECT_LE(ChannelDistance(shot.At(p.x, p.y), p.colour), 3u)
            << p.what << " at " << p.x << "," << p.y << std::hex << ": " << shot.At(p.x, p.y);
    }
}

// Whether the lower right of the first potion slot, where its count stands, differs between
// two pictures.
bool CountChanged(const Shot& before, const Shot& after, int x, int y) {
    for (int py = y + 7 + 16; py < y + 7 + 32; ++py) {
        for (int px = x + 8 + 16; px < x + 8 + 32; ++px) {
            if (ChannelDistance(before.At(px, py), after.At(px, py)) > 40u) {
                return true;
            }
        }
    }
    return false;
}

// The world's road played by the pilot: in the zone it walks ten metres forward (the server sees
// the moves and echoes them), clicks the nearest monster twice and fights it to the kill (the
// server sees the attack and strikes on at its pace, the monster striking back, until the third
// blow kills it and the experience line reaches the chat log), opens the inventory by its key
// and right-clicks the axe in its bag (the server takes the move and shows the axe on the
// player: the axe stands in the hand, the sword in the bag, the character holds the axe's
// model), closes the inventory, drinks the draught on the first potion slot by its key (the
// server takes the use: the HP gauge grows, the slot counts one fewer), and then closes the
// window: the program leaves the world on its way out. The road's later parts have tests of
// their own (demo_*_test.cpp); scripts/demo plays them all in one run.
TEST(GlDemoWorldTest, WalkTenMetresFightAMonsterToTheKillAndLeave) {
    WorldRoadRun run("talk,walk,fight,inventory,potion");
    ASSERT_TRUE(run.Started());

    // The zone as it stands when the player arrives: the sky's colour over the top of the
    // screen (below the bars), the meadow's grass under the light map over the lower screen, and
    // the player's model standing below the centre, where the camera looks over its shoulder.
    Shot arrival;
    ASSERT_TRUE(WaitForShot(run.shots + "/6-in-game.bmp", arrival))
        << velmor::test::ReadFileText(run.output);
    const int w = arrival.width, h = arrival.height;
    for (const int x : {w * 3 / 10, w / 2, w * 9 / 10}) {
        // The radar covers the top-right corner.
        const int skyX = x > w - 220 ? w * 7 / 10 : x;
        EXPECT_LE(ChannelDistance(arrival.At(skyX, h / 10), velmor::demo::kDemoSkyColor), 3u)
            << "the sky at " << skyX << std::hex << ": " << arrival.At(skyX, h / 10);
        EXPECT_LE(ChannelDistance(arrival.At(x, h * 17 / 20), kLitGrass), 12u)
            << "the meadow at " << x << std::hex << ": " << arrival.At(x, h * 17 / 20);
    }
    EXPECT_LE(NearestIn(arrival, w / 2 - 8, h * 55 / 100, w / 2 + 8, h * 62 / 100, kPlayerUpperLit),
              24u)
        << "the player's upper body below the centre";
    EXPECT_LE(NearestIn(arrival, w / 2 - 8, h * 68 / 100, w / 2 + 8, h * 74 / 100, kPlayerLowerLit),
              24u)
        << "its legs";
    ExpectInGameBars(arrival);
    // The scenery: the lake's reflective water ahead on the right, the hut on the left, a rock
    // beyond the NPC.
    const struct {
        const char* what;
        int left, top, right, bottom;
        uint32_t colour;
    } scenery[] = {
        {"the lake", 640, 262, 760, 278, kLakeWater},
        {"the hut", 40, 200, 140, 240, velmor::demo::kDemoHutColor},
        {"a rock", 340, 210, 395, 236, velmor::demo::kDemoRockColor},
    };
    for (const auto& p : scenery) {
        EXPECT_LE(NearestIn(arrival, p.left, p.top, p.right, p.bottom, p.colour), 12u) << p.what;
    }
    // The elder ahead on the left and the merchant ahead on the right stand in their bodies
    // under their names.
    ExpectNpcUnderItsTag(arrival, "the elder", 40, 150, 300, 300,
                         velmor::demo::kDemoElderRobeColor);
    ExpectNpcUnderItsTag(arrival, "the merchant", 600, 150, 825, 300,
                         velmor::demo::kDemoMerchantRobeColor);

    // The talk: a click on the NPC by the start opens its dialogue, whose frame stands at the
    // middle of the screen; the pilot closes it by its close button.
    EXPECT_FALSE(WaitForOutput(run.output, "demo pilot: talking to", run.client).empty())
        << velmor::test::ReadFileText(run.output);
    Shot talk;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "npc-talk", talk))
        << velmor::test::ReadFileText(run.output);
    EXPECT_LE(NearestIn(talk, talk.width / 2 - 150, talk.height / 2 - 100, talk.width / 2 + 150,
                        talk.height / 2 + 100, velmor::demo::kNpcTalkColor),
              6u)
        << "the dialogue's frame";

    // The walk: moves reach the server while the forward key is held, and the pilot sees its
    // character ten metres from where it stood.
    EXPECT_GE(run.server.WaitForLine("game 0x0201 SendChar_RequestSelf", kDeadline), 0)
        << velmor::test::ReadFileText(run.output);
    EXPECT_GE(run.server.WaitForLine("game 0x0501 SendChar_Move", kDeadline), 0)
        << velmor::test::ReadFileText(run.output);
    const std::string walked = WaitForOutput(run.output, "demo pilot: walked ", run.client);
    ASSERT_FALSE(walked.empty()) << velmor::test::ReadFileText(run.output);
    EXPECT_GE(std::stof(walked.substr(std::string("demo pilot: walked ").size())), 10.0f) << walked;

    // The fight: the monster chosen and attacked, three blows to the kill; the monster's blows
    // back reach the chat log too.
    EXPECT_FALSE(WaitForOutput(run.output, "demo pilot: attacking monster", run.client).empty())
        << velmor::test::ReadFileText(run.output);
    EXPECT_GE(run.server.WaitForLine("game 0x0503 SendAttack_Op0503", kDeadline), 0)
        << velmor::test::ReadFileText(run.output);
    EXPECT_GE(run.server.WaitForLine("# game: monster 7001 killed", kDeadline), 0)
        << velmor::test::ReadFileText(run.output);
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: monster ", run.client),
              "demo pilot: monster 7001 died")
        << velmor::test::ReadFileText(run.output);
    // Its body on the ground, not left at the height the player's blows lifted it to for their
    // line of sight.
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: monster 7001's body", run.client),
              "demo pilot: monster 7001's body lies 0.00 above the ground")
        << velmor::test::ReadFileText(run.output);
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: chat Meadow Beetle hit you", run.client),
              "demo pilot: chat Meadow Beetle hit you for 25 damage.")
        << velmor::test::ReadFileText(run.output);
    // 30 experience shown as the game shows it: ten times, with a "0" appended.
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: chat You gained", run.client),
              "demo pilot: chat You gained 300 experience points.")
        << velmor::test::ReadFileText(run.output);

    // The inventory: opened on the sword in the hand and the bag's potions, axe and jerkin; the
    // axe right-clicked into the hand, the sword back in its slot.
    const std::string opened = WaitForOutput(run.output, "demo pilot: inventory at ", run.client);
    int x = -1, y = -1;
    ASSERT_EQ(std::sscanf(opened.c_str(), "demo pilot: inventory at %d, %d", &x, &y), 2)
        << velmor::test::ReadFileText(run.output);
    Shot inventory;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "inventory", inventory))
        << velmor::test::ReadFileText(run.output);
    ExpectInventory(inventory, x, y, velmor::demo::kDemoSwordIconColor,
                    velmor::demo::kDemoAxeIconColor);
    EXPECT_GE(run.server.WaitForLine("game 0x0204 SendItem_Move", kDeadline), 0)
        << velmor::test::ReadFileText(run.output);
    EXPECT_GE(run.server.WaitForLine("# game: equipped Practice Axe", kDeadline), 0);
    // The axe's model (its item row's model 1) in the character's hand.
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: equipped ", run.client),
              "demo pilot: equipped Practice Axe, weapon model 1")
        << velmor::test::ReadFileText(run.output);
    Shot equipped;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "equipped", equipped))
        << velmor::test::ReadFileText(run.output);
    ExpectInventory(equipped, x, y, velmor::demo::kDemoAxeIconColor,
                    velmor::demo::kDemoSwordIconColor);
    // The axe itself in the bearer's hand: its haft (drawn in the colour of its texture's wood)
    // within a metre of the hands on either side, up to a metre above them.
    const std::string bearer =
        WaitForOutput(run.output, "demo pilot: the bearer's hands at ", run.client);
    int handsX = -1, handsY = -1, metre = 0;
    ASSERT_EQ(
        std::sscanf(bearer.c_str(), "demo pilot: the bearer's hands at %d, %d, %d pixels a metre",
                    &handsX, &handsY, &metre),
        3)
        << velmor::test::ReadFileText(run.output);
    ASSERT_GT(metre, 20);
    EXPECT_LE(NearestIn(equipped, handsX - metre, handsY - metre, std::min(handsX + metre, x - 1),
                        handsY + metre / 4, velmor::demo::kDemoAxeIconColor),
              24u)
        << "the axe's haft round the hands at " << handsX << "," << handsY;
    EXPECT_FALSE(WaitForOutput(run.output, "demo pilot: inventory closed", run.client).empty())
        << velmor::test::ReadFileText(run.output);

    // The potion: the first potion slot's key drinks the draught on it; the server takes the
    // use, gives back HP and counts one draught fewer, and the HP gauge and the slot show it.
    const std::string slotAt = WaitForOutput(run.output, "demo pilot: potion slot at ", run.client);
    int slotX = -1, slotY = -1;
    ASSERT_EQ(std::sscanf(slotAt.c_str(), "demo pilot: potion slot at %d, %d", &slotX, &slotY), 2)
        << velmor::test::ReadFileText(run.output);
    EXPECT_GE(run.server.WaitForLine("game 0x050A SendItem_Use", kDeadline), 0)
        << velmor::test::ReadFileText(run.output);
    const std::string used = WaitForLogLine(run.server, "# game: used Healing Draught");
    unsigned hpBefore = 0, hpAfter = 0, left = 0;
    ASSERT_EQ(std::sscanf(used.c_str(), "# game: used Healing Draught, HP %u -> %u, %u left",
                          &hpBefore, &hpAfter, &left),
              3)
        << used;
    EXPECT_EQ(hpAfter, std::min(hpBefore + velmor::demo::kDemoPotionHeal, 450u)) << used;
    EXPECT_EQ(left, 4u) << used;
    const std::string drank = WaitForOutput(run.output, "demo pilot: drank a potion", run.client);
    EXPECT_EQ(drank, "demo pilot: drank a potion: HP " + std::to_string(hpBefore) + " -> " +
                         std::to_string(hpAfter) + " of 450, 4 left in the slot")
        << velmor::test::ReadFileText(run.output);
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: chat You recovered", run.client),
              "demo pilot: chat You recovered 30 HP.")
        << velmor::test::ReadFileText(run.output);
    Shot potion;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "potion", potion))
        << velmor::test::ReadFileText(run.output);
    ExpectPotionSlot(equipped, slotX, slotY);
    ExpectPotionSlot(potion, slotX, slotY);
    EXPECT_TRUE(CountChanged(equipped, potion, slotX, slotY))
        << "the slot's count drawn over the draught";
    // The gauge stands at the server's HP after the draught, longer than it was before it.
    ExpectHpGauge(potion, hpAfter);
    const int grownTo = HpGaugeEnd(hpAfter) - 2;
    EXPECT_GT(ChannelDistance(equipped.At(grownTo, kHpGaugeRow), velmor::demo::kDemoGaugeColors[0]),
              40u)
        << "the HP gauge before the draught at " << grownTo;

    // The leave.
    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << velmor::test::ReadFileText(run.output);
    EXPECT_GE(run.server.WaitForLine("game 0x0107 SendWorld_Leave", 10s), 0);
    ASSERT_TRUE(run.server.WaitDone(10s));
    const std::vector<std::string> requests = Requests(run.server);
    EXPECT_GE(std::count(requests.begin(), requests.end(), "game 0x0501 SendChar_Move"), 2)
        << testing::PrintToString(requests);
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[requests.size() - 2], "game 0x010B SendQuickSlot_Layout");
    EXPECT_EQ(requests.back(), "game 0x0107 SendWorld_Leave");

    // The zone's sounds were read: its ambient loop, the music area's music, the lake's lapping
    // and the birds' calls (one of the two at least: they come at random).
    const std::string said = velmor::test::ReadFileText(run.output);
    const auto read = [&](const std::string& path) {
        return said.find("demo pilot: sound file data/sound/" + path + "\n") != std::string::npos;
    };
    using namespace velmor::demo;
    for (const std::string& path :
         {std::string("music/") + kDemoZoneAmbience, std::string("music/") + kDemoMeadowMusic,
          std::string("back/") + kDemoLakeSample}) {
        EXPECT_TRUE(read(path)) << path << "\n" << said;
    }
    EXPECT_TRUE(read(std::string("back/") + kDemoBirdSamples[0]) ||
                read(std::string("back/") + kDemoBirdSamples[1]))
        << said;
}

// The smallest rectangle holding an NPC name's yellow within the search rectangle, as left, top,
// right, bottom (left above right when there is none).
std::array<int, 4> NameTagBox(const Shot& shot, int left, int top, int right, int bottom) {
    std::array<int, 4> box = {right, bottom, left, top};
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (ChannelDistance(shot.At(x, y), kNpcNameYellow) <= 40u) {
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                       std::max(box[3], y)};
            }
        }
    }
    return box;
}

// Standing idle: three seconds in, the server's notice of the arrival stands a quarter down the
// screen in white on its dark box; eleven seconds in it is gone (its ten seconds are up), and the
// NPCs' name tags stand where they stood (the camera has come to rest by the first picture).
TEST(GlDemoWorldTest, StandingIdleTheNoticeLeavesAfterTenSecondsAndTheNameTagsStandStill) {
    WorldRoadRun run("idle");
    ASSERT_TRUE(run.Started());
    const std::string idled = WaitForOutput(run.output, "demo pilot: stood idle for ", run.client);
    unsigned ms = 0;
    size_t notices = 99;
    ASSERT_EQ(std::sscanf(idled.c_str(), "demo pilot: stood idle for %u ms, %zu centre notices",
                          &ms, &notices),
              2)
        << velmor::test::ReadFileText(run.output);
    EXPECT_GE(ms, 10000u);
    EXPECT_EQ(notices, 0u) << idled;
    Shot early, idle;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "idle-early", early))
        << velmor::test::ReadFileText(run.output);
    ASSERT_TRUE(WaitForNamedShot(run.shots, "idle", idle)) << velmor::test::ReadFileText(run.output);
    const int w = early.width, h = early.height;
    // The notice's text in white over its box, early only.
    EXPECT_LE(NearestIn(early, w / 2 - 60, h / 4, w / 2 + 60, h / 4 + 13, 0xFFFFFFFF), 20u)
        << "the notice's text three seconds in";
    EXPECT_GT(NearestIn(idle, w / 2 - 60, h / 4, w / 2 + 60, h / 4 + 13, 0xFFFFFFFF), 60u)
        << "the notice's text eleven seconds in";
    EXPECT_GT(ChannelDistance(early.At(w / 2, h / 4 - 4), idle.At(w / 2, h / 4 - 4)), 40u)
        << "the notice's box early, the scene after" << std::hex << ": "
        << early.At(w / 2, h / 4 - 4) << ", " << idle.At(w / 2, h / 4 - 4);
    const struct {
        const char* who;
        int left, top, right, bottom;
    } npcs[] = {{"the elder", 40, 150, 300, 300}, {"the merchant", 600, 150, 825, 300}};
    for (const auto& npc : npcs) {
        const std::array<int, 4> before =
            NameTagBox(early, npc.left, npc.top, npc.right, npc.bottom);
        ASSERT_LE(before[0], before[2]) << npc.who << "'s name three seconds in";
        EXPECT_EQ(NameTagBox(idle, npc.left, npc.top, npc.right, npc.bottom), before)
            << npc.who << "'s name eleven seconds in";
    }
    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << velmor::test::ReadFileText(run.output);
}

INSTANTIATE_TEST_SUITE_P(Accounts, GlDemoRoadTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithCharacters" : "WithoutCharacters";
                         });

}  // namespace
