// The demo pilot: its pictures (a 24-bit BMP whose rows run bottom up in blue, green, red order,
// padded to four bytes), the screen names of the pictures' files, and the road's record of parts
// that gives the demo's exit status.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/program/program_state.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "tools/demopilot/pilot.h"
#include "tools/demopilot/road.h"
#include "world/entity/character.h"
#include "world/world_input.h"

namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(DemoPilot, APictureIsA24BitBmpWithPaddedRowsBottomUp) {
    velmor::test::TempDir dir;
    // 3 x 2, top row red green blue, bottom row white black grey.
    const std::vector<uint8_t> rgb = {255, 0,   0,   0, 255, 0, 0,   0,   255,
                                      255, 255, 255, 0, 0,   0, 128, 128, 128};
    const std::string path = dir / "shot.bmp";
    ASSERT_TRUE(velmor::demopilot::WriteBmp(path, rgb.data(), 3, 2));
    const std::vector<uint8_t> b = velmor::test::ReadFileBytes(path);
    // 9 bytes of pixels and 3 of padding per row.
    ASSERT_EQ(b.size(), 54u + 2 * 12);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32(b, 2), b.size());
    EXPECT_EQ(U32(b, 10), 54u);
    EXPECT_EQ(U32(b, 18), 3u);
    EXPECT_EQ(U32(b, 22), 2u);
    EXPECT_EQ(b[28], 24);
    const std::vector<uint8_t> rows(b.begin() + 54, b.end());
    EXPECT_EQ(rows, (std::vector<uint8_t>{255, 255, 255, 0, 0,   0, 128, 128, 128, 0, 0, 0,  //
                                          0,   0,   255, 0, 255, 0, 255, 0,   0,   0, 0, 0}));
    EXPECT_FALSE(velmor::demopilot::WriteBmp(dir / "no/such/folder/shot.bmp", rgb.data(), 3, 2));
}

TEST(DemoPilot, ScreenNames) {
    EXPECT_EQ(velmor::demopilot::ScreenName(kSceneLogin, false), "login");
    EXPECT_EQ(velmor::demopilot::ScreenName(kSceneLogin, true), "server-list");
    EXPECT_EQ(velmor::demopilot::ScreenName(kSceneFactionSelect, false), "faction-select");
    EXPECT_EQ(velmor::demopilot::ScreenName(kSceneCharacterSelect, false), "character-select");
    EXPECT_EQ(velmor::demopilot::ScreenName(kSceneCharacterSelect, true), "character-chosen");
    EXPECT_EQ(velmor::demopilot::ScreenName(kSceneLoading, false), "loading");
    EXPECT_EQ(velmor::demopilot::ScreenName(kSceneInGame, false), "in-game");
    EXPECT_EQ(velmor::demopilot::ScreenName(42, false), "scene-42");
}

}  // namespace

namespace {

using velmor::demopilot::Pilot;

// The road's record: the parts asked for in the road's order after the lobby, and the demo's
// status at the program's end: a part failed or never played makes it 1.
struct RecordCase {
    const char* asked;
    bool arrived;
    std::vector<std::string> planned;
    std::vector<std::string> finished;
    int status;
};

TEST(DemoPilotRoad, TheRecordPlansTheAskedPartsInTheRoadsOrderAndFailsWhatWasNotPlayed) {
    const std::vector<RecordCase> cases = {
        // A sub-list plays in the road's order, whatever order it was asked in.
        {"fight,walk",
         true,
         {"lobby playing", "walk not played", "fight not played"},
         {"lobby passed", "walk failed", "fight failed"},
         1},
        // The program ended before the zone: the lobby failed too.
        {"talk", false, {"lobby playing", "talk not played"}, {"lobby failed", "talk failed"}, 1},
        // A name the road does not know cannot pass.
        {"walk,wlak",
         true,
         {"lobby playing", "walk not played", "wlak not played"},
         {"lobby passed", "walk failed", "wlak failed"},
         1},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.asked);
        Pilot pilot;
        pilot.PlanRoad(c.asked);
        EXPECT_EQ(pilot.RecordLines(), c.planned);
        if (c.arrived) {
            pilot.ArriveInWorld();
        }
        EXPECT_EQ(pilot.FinishRoad(0), c.status);
        EXPECT_EQ(pilot.RecordLines(), c.finished);
    }
}

TEST(DemoPilotRoad, OneAsksForTheWholeRoadAndTheProgramsOwnFailureStands) {
    Pilot pilot;
    pilot.PlanRoad("1");
    std::vector<std::string> names;
    for (const std::string& line : pilot.RecordLines()) {
        names.push_back(line.substr(0, line.find(' ')));
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "lobby",        "talk",      "walk",         "fight",     "inventory",
                         "potion",       "shop",      "quest",        "chat",      "party",
                         "map",          "townmove",  "options",      "bindings",  "charsheets",
                         "charservices", "itemviews", "itemservices", "sell",      "trade",
                         "storage",      "market",    "auction",      "pointshop", "gamble",
                         "commands",     "death",     "travel",       "war",       "messages",
                         "community",    "warmap",    "journal",      "events",    "lapis",
                         "mixing",       "petition",  "rebirth",      "dungeon",   "guild",
                         "challenge",    "fusion",    "charreset",    "invasion",
                         "tips",         "leveltip",  "freefusion", "pointgift",    "stall",
                         "emblem",       "guildhouse", "guildfield"}));
    EXPECT_EQ(pilot.FinishRoad(3), 3) << "the program's own status comes first";
}

// A part that waits for ever, failing once its step is late; GoTo(1) starts a new step.
class PatientRoadPart final : public velmor::demopilot::RoadPart {
public:
    using PartStatus = velmor::demopilot::PartStatus;
    PartStatus Step(velmor::demopilot::Pilot&, CCharacter&) override {
        return PartStatus::Running();
    }
    PartStatus StepAway(velmor::demopilot::Pilot&) override {
        return Late() ? PartStatus::Failed("nothing") : PartStatus::Running();
    }
    void NextStep() { GoTo(1); }
};

// A step is late only once both its time and its frames have run out: on a loaded machine a
// slow frame rate must not fail the steps that wait a number of frames.
TEST(DemoPilotRoad, AStepIsLateAfterItsTimeAndItsFramesBoth) {
    using velmor::demopilot::kStepFrames;
    using velmor::demopilot::kStepMs;
    using velmor::demopilot::PartStatus;
    plat::FakeClock clock;
    plat::SetClock(&clock);
    Pilot pilot;
    PatientRoadPart part;
    const auto late = [&] { return part.PlayAway(pilot).kind == PartStatus::Kind::kFailed; };

    // Slow frames: the time runs out first, the frames later.
    clock.Advance(kStepMs + 1);
    for (uint32_t frame = 1; frame < kStepFrames; ++frame) {
        ASSERT_FALSE(late()) << "frame " << frame;
    }
    EXPECT_FALSE(late()) << "the last frame of the step's share";
    EXPECT_TRUE(late());

    // A new step starts both again; fast frames: the frames run out first, then the time.
    part.NextStep();
    for (uint32_t frame = 0; frame <= kStepFrames + 10; ++frame) {
        ASSERT_FALSE(late()) << "frame " << frame;
    }
    clock.Advance(kStepMs);
    EXPECT_FALSE(late());
    clock.Advance(1);
    EXPECT_TRUE(late());
    plat::SetClock(nullptr);
}

TEST(DemoPilotRoad, ARoadOfTheLobbyAlonePassesOnArrival) {
    Pilot pilot;
    pilot.PlanRoad("");
    pilot.ArriveInWorld();
    EXPECT_TRUE(pilot.RoadPlayed());
    EXPECT_FALSE(pilot.AnyPartFailed());
    EXPECT_EQ(pilot.FinishRoad(0), 0);
}

}  // namespace

// A hunt's fight is watched through the player's own action: one that never began (the click
// reached the ground) or ended while the monster stands is lost once it has stayed so for the
// watch's time and frames both, and the hunt clicks again; a frame of the attack starts the
// count afresh.
TEST(DemoPilotHunt, AFightIsLostOnlyAfterTheWatchsTimeAndFramesWithoutTheAttack) {
    using velmor::demopilot::FightWatch;
    using velmor::demopilot::kFightLostFrames;
    using velmor::demopilot::kFightLostMs;
    plat::FakeClock clock;
    plat::SetClock(&clock);
    CCharacter me;
    me.targetId = 7103;
    const int32_t action = g_nAutoAction;

    struct Case {
        const char* what;
        int32_t action;
        uint32_t target;
        bool attacks;
    };
    for (const Case& c : {Case{"attacking the monster", kActionMonster, 7103, true},
                          Case{"only chosen", kActionNone, 7103, false},
                          Case{"walking to the ground", kActionGround, 7103, false},
                          Case{"attacking another", kActionMonster, 7102, false}}) {
        SCOPED_TRACE(c.what);
        g_nAutoAction = c.action;
        me.targetId = c.target;
        FightWatch watch;
        EXPECT_EQ(FightWatch::Attacks(me, 7103), c.attacks);
        // Fast frames: the frames run out first, then the time.
        for (int frame = 0; frame <= kFightLostFrames + 5; ++frame) {
            ASSERT_FALSE(watch.Lost(me, 7103)) << "frame " << frame;
        }
        clock.Advance(kFightLostMs);
        EXPECT_EQ(watch.Lost(me, 7103), !c.attacks);
    }

    // Slow frames: the time runs out first, the frames later; the attack resumed in between
    // counts again from nothing.
    me.targetId = 7103;
    g_nAutoAction = kActionNone;
    FightWatch watch;
    EXPECT_FALSE(watch.Lost(me, 7103));
    clock.Advance(kFightLostMs + 1);
    for (int frame = 1; frame < kFightLostFrames; ++frame) {
        ASSERT_FALSE(watch.Lost(me, 7103)) << "frame " << frame;
    }
    g_nAutoAction = kActionMonster;
    EXPECT_FALSE(watch.Lost(me, 7103));
    g_nAutoAction = kActionNone;
    for (int frame = 0; frame <= kFightLostFrames + 5; ++frame) {
        ASSERT_FALSE(watch.Lost(me, 7103)) << "the time counts again from the resumed attack";
    }
    clock.Advance(kFightLostMs);
    EXPECT_TRUE(watch.Lost(me, 7103));

    g_nAutoAction = action;
    plat::SetClock(nullptr);
}
