// The game master's petitions and the rebirth end to end, in one client run: with the rank asked
// of the neighbour the pilot counts and fetches the players' petitions, answers the first in the
// petition form, holds the second and deletes the third, counts the held one still waiting,
// fetches it again and forwards it to the meadow's keeper, counts none left, sends a notice
// to the zone and strikes down the monsters near it; then it joins the neighbour's party at its
// invitation and falls to the wanderer: as a party member it uses its feathers after the view's
// question, then, with none left, chooses the rebirth, waits in the death view and is reborn at
// the meadow's start; last, in the highest mode, its death view offers the plain way back alone. (Named as the OpenGL tests are: the leak checker cannot follow the
// software GL driver's threads.)

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/road.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace velmor::e2e;
using velmor::test::ReadFileText;

// The form's square and grey band around the screen's centre, and a grey button below.
constexpr uint32_t kFormGrey = 0xFF555555;
constexpr uint32_t kFormBlack = 0xFF000000;
constexpr uint32_t kPetitionFlatNear = 8;
constexpr uint32_t kPetitionTextNear = 40;

void ExpectPetitionForm(const Shot& shot, const char* what) {
    const int cx = shot.width / 2, cy = shot.height / 2;
    EXPECT_LE(FarthestIn(shot, cx + 150, cy - 195, cx + 195, cy - 190, kFormGrey),
              kPetitionFlatNear)
        << what << ": the band";
    EXPECT_LE(FarthestIn(shot, cx + 150, cy + 100, cx + 195, cy + 140, kFormBlack),
              kPetitionFlatNear)
        << what << ": the square";
    EXPECT_LE(FarthestIn(shot, cx + 12, cy + 152, cx + 30, cy + 158, kFormGrey), kPetitionFlatNear)
        << what << ": the third button";
    // The petition's text in white under "내용:".
    EXPECT_LE(NearestIn(shot, cx - 170, cy - 60, cx + 190, cy - 40, 0xFFFFFFFF), kPetitionTextNear)
        << what << ": the petition's text";
}

size_t RequestCount(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(GlDemoPetitionTest, PetitionsAreAnsweredHeldDeletedAndForwardedAndThePlayerComesBackByEachWay) {
    WorldRoadRun run("petition,rebirth");
    ASSERT_TRUE(run.Started());
    const auto said = [&] { return ReadFileText(run.output); };

    // The count, the form on each petition, the count again.
    EXPECT_FALSE(WaitForOutput(run.output, "demo pilot: \"/UQCOUNT\" answered", run.client).empty())
        << said();
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: petition 1 from", run.client),
              "demo pilot: petition 1 from Wren: \"My horse wandered into the lake east of the "
              "start and will not come out. Can someone lead it back to the meadow?\"");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: petition 2 from", run.client),
              "demo pilot: petition 2 from Tamsin: \"The merchant by the road charged me twice "
              "for my rations.\"");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: petition 3 from", run.client),
              "demo pilot: petition 3 from Pip: \"hello? is this thing on? testing testing\"");
    Shot form, answer, hold, erase, forward;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "petition-form", form)) << said();
    ExpectPetitionForm(form, "the form");
    // Four buttons before an action is chosen: the first one too.
    EXPECT_LE(FarthestIn(form, form.width / 2 - 185, form.height / 2 + 152, form.width / 2 - 165,
                         form.height / 2 + 158, kFormGrey),
              kPetitionFlatNear);
    ASSERT_TRUE(WaitForNamedShot(run.shots, "petition-answer", answer)) << said();
    ExpectPetitionForm(answer, "the answer");
    // Done and cancel only: where the first button stood is the black square.
    EXPECT_LE(FarthestIn(answer, answer.width / 2 - 185, answer.height / 2 + 152,
                         answer.width / 2 - 165, answer.height / 2 + 158, kFormBlack),
              kPetitionFlatNear);
    ASSERT_TRUE(WaitForNamedShot(run.shots, "petition-hold", hold)) << said();
    ExpectPetitionForm(hold, "the hold");
    ASSERT_TRUE(WaitForNamedShot(run.shots, "petition-delete", erase)) << said();
    ExpectPetitionForm(erase, "the delete");
    ASSERT_TRUE(WaitForNamedShot(run.shots, "petition-forward", forward)) << said();
    ExpectPetitionForm(forward, "the forward");
    EXPECT_FALSE(WaitForOutput(run.output, "demo pilot: \"/mobkillarea ", run.client).empty())
        << said();
    Shot more;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "gm-more-commands", more)) << said();

    // The ways back as a party member: the feather's view and its question, the feathers used
    // up where the player fell (two in the bags here, as the death part did not use one).
    EXPECT_FALSE(WaitForOutput(run.output, "demo pilot: joined the party of 901", run.client)
                     .empty())
        << said();
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: death view 5:", run.client),
              "demo pilot: death view 5: \"You have fallen. A Phoenix Feather can raise you where "
              "you lie.\", \"179 s\", buttons \"OK\", \"Rebirth\"");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: death view 7:", run.client),
              "demo pilot: death view 7: \"Use a Phoenix Feather and rise where you fell?\", \"-\", "
              "buttons \"Use it\", \"Rebirth\"");
    // With none left: the plain way back and the rebirth, the wait, the rebirth at the start.
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: death view 6:", run.client),
              "demo pilot: death view 6: \"You have fallen. Rise again at the meadow's start?\", "
              "\"179 s\", buttons \"OK\", \"Rebirth\"");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: death view 8:", run.client)
                  .rfind("demo pilot: death view 8: \"You will be reborn in a moment. Wait "
                         "here.\", \" 2",
                         0),
              0u)
        << said();
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: reborn at", run.client),
              "demo pilot: reborn at 100.0, 100.0");
    // In the highest mode with no feather: the plain way back alone, answered at the start.
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: death view 2:", run.client),
              "demo pilot: death view 2: \"You have fallen.\", \"179 s\", buttons \"OK\", "
              "\"-\"");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: revived at the start", run.client),
              "demo pilot: revived at the start at 100.0, 100.0");
    EXPECT_FALSE(WaitForOutput(run.output, "demo pilot: passed rebirth", run.client).empty())
        << said();
    for (const char* left : {"; 1 Phoenix Feather left\n", "; 0 Phoenix Feather left\n"}) {
        EXPECT_NE(said().find(left), std::string::npos) << "revived by a feather, then" << left;
    }
    Shot invited, member, confirm, rebirth, waiting, reborn, highest;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "party-invited", invited)) << said();
    ASSERT_TRUE(WaitForNamedShot(run.shots, "death-view-member", member)) << said();
    ExpectDeathView(member, true);
    ASSERT_TRUE(WaitForNamedShot(run.shots, "death-view-feather-confirm", confirm)) << said();
    ExpectDeathView(confirm, true);
    ASSERT_TRUE(WaitForNamedShot(run.shots, "death-view-rebirth", rebirth)) << said();
    ExpectDeathView(rebirth, true);
    ASSERT_TRUE(WaitForNamedShot(run.shots, "rebirth-waiting", waiting)) << said();
    ASSERT_TRUE(WaitForNamedShot(run.shots, "reborn", reborn)) << said();
    ExpectHpGauge(reborn, 450);
    ASSERT_TRUE(WaitForNamedShot(run.shots, "death-view-highest", highest)) << said();
    ExpectDeathView(highest, false);

    EXPECT_EQ(WaitExit(run.client, kDeadline * 2), 0) << said();
    ASSERT_TRUE(run.server.WaitDone(std::chrono::seconds(10)));
    const std::vector<std::string> requests = Requests(run.server);
    EXPECT_EQ(RequestCount(requests, "game 0xF204 SendGM_UserQueueCount"), 3u);
    EXPECT_EQ(RequestCount(requests, "game 0xF201 SendGM_UserQueueGet"), 2u);
    EXPECT_EQ(RequestCount(requests, "game 0xF202 SendGM_PetitionReply"), 3u);
    EXPECT_EQ(RequestCount(requests, "game 0xF203 SendGM_PetitionForward"), 1u);
    EXPECT_EQ(RequestCount(requests, "game 0xF909 SendGM_ZoneNotice"), 1u);
    EXPECT_GE(RequestCount(requests, "game 0xF910 SendGM_MobKillArea"), 1u);
    EXPECT_EQ(RequestCount(requests, "game 0x0B03 SendParty_InviteAnswer"), 1u);
    EXPECT_EQ(RequestCount(requests, "game 0x0553 SendChar_Revive"), 4u);
    EXPECT_EQ(RequestCount(requests, "game 0xFA39 SendGM_Set"), 2u);
    const std::vector<std::string> log = run.server.Lines();
    EXPECT_EQ(RequestCount(log,
                           "# game: petition 1 from Wren answered: \"Your horse is back in the "
                           "meadow. Ride well!\""),
              1u);
    EXPECT_EQ(RequestCount(log,
                           "# game: petition 2 from Tamsin held: \"Checking the till first, "
                           "back soon.\""),
              1u);
    EXPECT_EQ(RequestCount(log, "# game: petition 3 from Pip deleted: \"Not a petition.\""), 1u);
    EXPECT_EQ(RequestCount(log, "# game: 1 petitions wait"), 1u);
    EXPECT_EQ(RequestCount(log,
                           "# game: petition 2 from Tamsin forwarded to Neighbour: \"A shop "
                           "matter: over to you.\""),
              1u);
    EXPECT_EQ(RequestCount(log, "# game: 0 petitions wait"), 1u);
    EXPECT_EQ(RequestCount(log, "# game: the player joins Neighbour's party, led by Neighbour"),
              1u);
    EXPECT_EQ(RequestCount(log, "# game: the player revived (kind 4)"), 2u);
    EXPECT_EQ(RequestCount(log, "# game: a revival item used, 0 left in bag 5 slot 0"), 1u);
    EXPECT_EQ(RequestCount(log, "# game: the player is reborn (kind 3)"), 1u);
    EXPECT_EQ(RequestCount(log, "# game: the player revived (kind 2)"), 1u);
    EXPECT_EQ(RequestCount(log, "# game: Neighbour takes the rank back"), 2u);
    EXPECT_EQ(MissingMessageLines(said()), std::vector<std::string>{});
}

}  // namespace
