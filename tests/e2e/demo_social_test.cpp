// The demo's chat and party end to end: in the zone the pilot types a line in the chat window and
// sends it, the practice server repeats it and the neighbour (the other player by the start)
// answers; the pilot shows the chat's second tab, which keeps only the party's lines, and the
// first again; then it invites the neighbour by the chat's party command, the neighbour joins
// (the party minibar shows it) and greets the party, which the party tab shows; last the pilot
// drags the minibar aside, and the client keeps its place in CONFIG.INI. (Named as the
// OpenGL tests are: the leak checker cannot follow the software GL driver's threads.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ini_file.h"
#include "tests/e2e/road.h"
#include "tests/support/picture_compare.h"
#include "tests/support/temp_dir.h"
#include "tools/demodata/demo_layout.h"
#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_road.h"
#include "tools/testserver/world_social.h"

namespace {

using namespace velmor::e2e;
using namespace velmor::demo;
using velmor::practice::PracticeServer;
using velmor::test::ChannelDistance;

// How near a probed pixel must come to the colour it looks for: text is smoothed at its edges,
// but the middle of a stroke takes its colour. Where no line is drawn the pane shows its dark
// background over the world, far from any line's colour.
constexpr uint32_t kTextNear = 24;
constexpr uint32_t kTextAbsent = 60;
constexpr uint32_t kFlatNear = 8;

// The nearest any pixel of the chat window's lower pane comes to the colour. The newest row's
// glyphs reach a little past the pane's background at the bottom; the probe keeps to the
// background, under which the world (a player passing behind the pane) stands darkened.
uint32_t NearestInChatLines(const Shot& shot, uint32_t colour) {
    return NearestIn(shot, kDemoChatTextLeft, kDemoChatLowerPaneTop, kDemoChatTextRight,
                     kDemoChatLowerPaneBottom - 4, colour);
}

// Tab `shown` drawn selected, the other one not: a spot of each button left of its name.
void ExpectTabShown(const Shot& shot, int shown) {
    for (const int tab : {0, 1}) {
        const uint32_t face = kDemoChatTabColors[tab == shown ? 2 : 0];
        EXPECT_LE(NearestIn(shot, DemoChatTabLeft(tab) + 3, kDemoChatTabTop + 6,
                            DemoChatTabLeft(tab) + 6, kDemoChatTabTop + 9, face),
                  kFlatNear)
            << "tab " << tab + 1 << (tab == shown ? " selected" : " not selected");
    }
}

// The chat in a step's picture: tab `shown` drawn selected, lines of the `present` colour in
// its lower pane, and none of the `absent` one (0: not looked for).
void ExpectChat(const Shot& shot, int shown, uint32_t present, uint32_t absent) {
    ExpectTabShown(shot, shown);
    EXPECT_LE(NearestInChatLines(shot, present), kTextNear) << std::hex << present << " present";
    if (absent != 0) {
        EXPECT_GT(NearestInChatLines(shot, absent), kTextAbsent) << std::hex << absent << " absent";
    }
}

std::string Log(const std::string& output) {
    return velmor::test::ReadFileText(output);
}

TEST(GlDemoSocialTest, ChatEchoedTabsFilterAndAPartyFormsWithTheNeighbour) {
    WorldRoadRun run("chat,party");
    ASSERT_TRUE(run.Started());
    const std::string& output = run.output;
    const std::string& shots = run.shots;
    const pid_t client = run.client;
    PracticeServer& server = run.server;

    // The chat: the line typed and sent goes to the server, which repeats it under the
    // player's name; the neighbour answers.
    const std::string typed = "hello from the road";
    EXPECT_EQ(WaitForOutput(output, "demo pilot: said ", client),
              "demo pilot: said \"" + typed + "\" in the chat")
        << Log(output);
    EXPECT_GE(server.WaitForLine("game 0x1101 SendChat_Message", kDeadline), 0) << Log(output);
    const std::string answer = velmor::practice::kRoadNeighbourName;
    const std::string answered = WaitForLogLine(server, "# game: the player says");
    EXPECT_EQ(answered, "# game: the player says \"" + typed + "\", " + answer +
                            " answers \"hello, traveller\"");
    EXPECT_NE(WaitForOutput(output, "demo pilot: chat line Aldric", client).find(typed),
              std::string::npos)
        << Log(output);
    // The neighbour's answer (its greeting, said when the client learnt its name, came before).
    EXPECT_EQ(WaitForOutput(output, "demo pilot: chat line Neighbour\u00a0:\u00a0hello", client),
              "demo pilot: chat line Neighbour\u00a0:\u00a0hello, traveller")
        << Log(output);

    Shot chat;
    ASSERT_TRUE(WaitForNamedShot(shots, "chat", chat)) << Log(output);
    ExpectChat(chat, 0, kDemoNormalChatColor, 0);

    // The tabs: the second keeps only the party's lines, so none of the chat shows there.
    const std::string second = WaitForOutput(output, "demo pilot: chat tab 2", client);
    EXPECT_EQ(second, "demo pilot: chat tab 2 \"Party\" shows 0 chat lines") << Log(output);
    Shot partyTab;
    ASSERT_TRUE(WaitForNamedShot(shots, "chat-tab-2", partyTab)) << Log(output);
    EXPECT_GT(NearestInChatLines(partyTab, kDemoNormalChatColor), kTextAbsent)
        << "no chat line in the party tab";
    ExpectTabShown(partyTab, 1);
    Shot allTab;
    ASSERT_TRUE(WaitForNamedShot(shots, "chat-tab-1", allTab)) << Log(output);
    ExpectChat(allTab, 0, kDemoNormalChatColor, 0);

    // The party: the invitation by the chat command reaches the server, the neighbour joins.
    EXPECT_EQ(WaitForOutput(output, "demo pilot: invited ", client),
              "demo pilot: invited Neighbour to a party")
        << Log(output);
    EXPECT_GE(server.WaitForLine("game 0x0B09 SendParty_InviteByName", kDeadline), 0)
        << Log(output);
    EXPECT_FALSE(
        WaitForLogLine(server, "# game: party invitation to Neighbour, Neighbour joins").empty());
    EXPECT_FALSE(WaitForOutput(output, "demo pilot: chat The party is formed.", client).empty())
        << Log(output);
    const std::string joined = WaitForOutput(output, "demo pilot: in a party with", client);
    EXPECT_EQ(joined.rfind("demo pilot: in a party with Neighbour (HP 300 of 400), 2 members", 0),
              0u)
        << Log(output);
    Shot party;
    ASSERT_TRUE(WaitForNamedShot(shots, "party", party)) << Log(output);
    // The neighbour's frame first, the player's below it: the frame, the MP gauge at 150 of 200.
    const int frameY = kDemoPartyBarY, mpY = frameY + kDemoPartyMpY + kDemoPartyGaugeHeight / 2;
    const int mpEnd = kDemoPartyBarX + kDemoPartyGaugeX +
                      static_cast<int>(velmor::practice::kRoadNeighbourMp * kDemoPartyGaugeLength /
                                       velmor::practice::kRoadNeighbourMaxMp);
    EXPECT_LE(NearestIn(party, kDemoPartyBarX + kDemoPartyGaugeX + 2, mpY, mpEnd - 3, mpY,
                        kDemoPartyMpColor),
              kFlatNear)
        << "the neighbour's MP gauge";
    EXPECT_LE(ChannelDistance(party.At(mpEnd + 4, mpY), kDemoPartyFrameColor), kFlatNear)
        << "the frame past the gauge's end";

    // The party chat: the party tab shows the neighbour's greeting.
    EXPECT_EQ(WaitForOutput(output, "demo pilot: chat tab 2 \"Party\" shows 1 ", client),
              "demo pilot: chat tab 2 \"Party\" shows 1 chat line: [Party] Neighbour: " +
                  std::string("ready when you are"))
        << Log(output);
    Shot partyChat;
    ASSERT_TRUE(WaitForNamedShot(shots, "party-chat", partyChat)) << Log(output);
    // The greeting in the party's colour; still no normal chat line.
    ExpectChat(partyChat, 1, kDemoPartyChatColor, kDemoNormalChatColor);

    // The minibar dragged by the gap between its rows goes where it is let go, and no member is
    // selected by the press.
    EXPECT_EQ(WaitForOutput(output, "demo pilot: party bar moved", client),
              "demo pilot: party bar moved to " + std::to_string(kDemoPartyBarMovedX) + ", " +
                  std::to_string(kDemoPartyBarMovedY))
        << Log(output);

    EXPECT_EQ(WaitExit(client, kDeadline), 0) << Log(output);
    ASSERT_TRUE(server.WaitDone(std::chrono::seconds(10)));
    // The client keeps the bar's new place for the next start.
    const std::string ini = run.game + "/CONFIG.INI";
    EXPECT_EQ(plat::IniReadString(ini, "INTERFACE_1024X768", "PARTYMINIBAR_POS_X", ""),
              std::to_string(kDemoPartyBarMovedX))
        << velmor::test::ReadFileText(ini);
    EXPECT_EQ(plat::IniReadString(ini, "INTERFACE_1024X768", "PARTYMINIBAR_POS_Y", ""),
              std::to_string(kDemoPartyBarMovedY));
    // One chat line, then one invitation, in that order.
    const std::vector<std::string> requests = Requests(server);
    const auto chatAt = std::find(requests.begin(), requests.end(), "game 0x1101 SendChat_Message");
    const auto inviteAt =
        std::find(requests.begin(), requests.end(), "game 0x0B09 SendParty_InviteByName");
    ASSERT_NE(inviteAt, requests.end()) << testing::PrintToString(requests);
    EXPECT_LT(chatAt, inviteAt) << testing::PrintToString(requests);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "game 0x1101 SendChat_Message"), 1);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "game 0x0B09 SendParty_InviteByName"),
              1);
}

}  // namespace
