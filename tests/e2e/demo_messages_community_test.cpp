// The demo's mail box, news, community window and union party end to end, in one client run:
// the mail box's two pages, a mail read, its parcel taken and the second page's only mail
// deleted, with the server's news crossing its band meanwhile; the community window's friend,
// block and party-find tabs; the party made a union that a third player joins, its settings,
// group, overview and info windows, and the union left. (Named as the OpenGL tests are: the leak
// checker cannot follow the software GL driver's threads.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/road.h"
#include "tests/support/picture_compare.h"
#include "tools/demodata/demo_layout.h"
#include "tools/demodata/demo_social_layout.h"
#include "tools/testserver/world_messages.h"

namespace {

using namespace velmor::e2e;
using namespace velmor::demo;
using velmor::test::ChannelDistance;

constexpr uint32_t kMessagesNear = 24;
constexpr uint32_t kMessagesFlatNear = 8;
constexpr uint32_t kMessagesAbsent = 60;
// An attachment cell with nothing in it (the mail box background's grid).
constexpr uint32_t kMessagesEmptyAttachment = 0xFF181410;
// The mail box's detail labels and values (caption styles 3 and 4).
constexpr uint32_t kMessagesLabelColor = 0xFFFFFFFF;
constexpr uint32_t kMessagesValueColor = 0xFFF0D68C;

std::string MessagesLog(const std::string& output) {
    return velmor::test::ReadFileText(output);
}

// The window's place as the pilot said it ("... at <x>, <y>...").
bool MessagesPlaceIn(const std::string& line, const char* format, int& x, int& y) {
    return std::sscanf(line.c_str(), format, &x, &y) == 2;
}

TEST(GlDemoMessagesCommunityTest, MailNewsCommunityTabsAndAUnionParty) {
    WorldRoadRun run("messages,community");
    ASSERT_TRUE(run.Started());
    const std::string& output = run.output;
    const pid_t client = run.client;

    // ---- The mail box and the news ----
    const std::string opened = WaitForOutput(output, "demo pilot: mail box at", client);
    int mx = 0, my = 0;
    ASSERT_TRUE(MessagesPlaceIn(opened, "demo pilot: mail box at %d, %d", mx, my)) << opened;
    EXPECT_NE(opened.find(": page 1 / 2, 10 of 11 mails; news \"The evening market opens"),
              std::string::npos)
        << opened;
    EXPECT_EQ(WaitForOutput(output, "demo pilot: read mail", client),
              "demo pilot: read mail 11 (read), 1 attached");
    EXPECT_EQ(WaitForOutput(output, "demo pilot: took", client),
              "demo pilot: took 3 Honey Cake from the mail into the bags");
    EXPECT_EQ(WaitForOutput(output, "demo pilot: page", client),
              "demo pilot: page 2 / 2 holds 1 mail");
    EXPECT_EQ(WaitForOutput(output, "demo pilot: deleted mail", client),
              "demo pilot: deleted mail 1: page 1 / 1, 10 mails");
    EXPECT_FALSE(WaitForOutput(output, "demo pilot: passed messages", client).empty())
        << MessagesLog(output);
    // The server's side: the news once, the mark, the parcel into the bags, the delete answered
    // with the first page.
    for (const char* line :
         {"# game: news of the evening market", "# game: mail 11 read",
          "# game: mail 11: 3 Honey Cake taken into bag 1", "# game: mail page 2: 1 of 11 mails",
          "# game: mail 1 deleted, 10 left", "# game: mail page 1: 10 of 10 mails"}) {
        EXPECT_FALSE(WaitForLogLine(run.server, line).empty()) << line;
    }

    Shot box;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "mail-box", box)) << MessagesLog(output);
    // The newest mail unread, its row's envelope; the detail pane's face.
    EXPECT_LE(NearestIn(box, mx + 21, my + 80, mx + 36, my + 90, kDemoMailUnreadColor),
              kMessagesFlatNear);
    EXPECT_LE(ChannelDistance(box.At(mx + kDemoMailDetailRight - 6, my + kDemoMailDetailBottom - 6),
                              kDemoMailDetailColor),
              kMessagesFlatNear);
    // The news: its text inside the band, none of it beyond the band's inner right edge (the
    // band is half the screen wide, centred; the text is wider and scrolls).
    const int bandLeft = box.width / 2 - box.width * kDemoNewsWidthRate / 200;
    const int bandRight = box.width / 2 + box.width * kDemoNewsWidthRate / 200;
    EXPECT_LE(NearestIn(box, bandLeft + 5, kDemoNewsTop + 2, bandRight - 6, kDemoNewsTop + 24,
                        kDemoNewsTextColor),
              kMessagesNear);
    EXPECT_GT(NearestIn(box, bandRight - 3, kDemoNewsTop + 2, bandRight + 50, kDemoNewsTop + 24,
                        kDemoNewsTextColor),
              kMessagesAbsent);
    EXPECT_LE(NearestIn(box, bandRight, kDemoNewsTop + 4, bandRight + 50, kDemoNewsTop + 20,
                        kDemoNewsBandColor),
              kMessagesFlatNear)
        << "the band's face past the text";

    Shot read, taken;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "mail-read", read));
    ASSERT_TRUE(WaitForNamedShot(run.shots, "mail-taken", taken));
    // Read now: the read envelope. The parcel's icon in the first attachment cell, gone once
    // taken.
    EXPECT_LE(NearestIn(read, mx + 21, my + 80, mx + 36, my + 90, kDemoMailReadColor),
              kMessagesFlatNear);
    const int cellX = mx + 261 + 16, cellY = my + 175 + 16;
    EXPECT_GT(ChannelDistance(read.At(cellX, cellY), kMessagesEmptyAttachment), kMessagesAbsent);
    EXPECT_LE(ChannelDistance(taken.At(cellX, cellY), kMessagesEmptyAttachment), kMessagesFlatNear);
    // The detail labels start at their point (240) and the values end at theirs (482): the
    // label's white and the value's colour each on their own side, none across.
    const struct {
        const char* what;
        int left, right;
        uint32_t color;
        bool drawn;
    } detailSides[] = {{"label after its point", 240, 262, kMessagesLabelColor, true},
                       {"label before its point", 232, 238, kMessagesLabelColor, false},
                       {"value before its point", 440, 481, kMessagesValueColor, true},
                       {"value after its point", 484, 489, kMessagesValueColor, false}};
    for (const auto& side : detailSides) {
        const uint32_t nearest =
            NearestIn(read, mx + side.left, my + 53, mx + side.right, my + 68, side.color);
        if (side.drawn) {
            EXPECT_LE(nearest, kMessagesNear) << side.what;
        } else {
            EXPECT_GT(nearest, kMessagesAbsent) << side.what;
        }
    }

    // ---- The notice of the world entry ----
    // Turned on, the player leaves for the select by the option window (sitting down first)
    // and enters again: the notice opens centred with notice.txt, is ticked off and closed,
    // which turns it off again.
    EXPECT_EQ(WaitForOutput(output, "demo pilot: CONFIG.INI:", client),
              "demo pilot: CONFIG.INI: SHOW_MESSAGE_NOTICE=TRUE");
    EXPECT_FALSE(WaitForOutput(output, "demo pilot: sitting down", client).empty());
    const std::string notice = WaitForOutput(output, "demo pilot: notice at", client);
    EXPECT_EQ(notice, "demo pilot: notice at 347, 128: 12 lines, the first \"" +
                          std::string(kDemoNoticeFirstLine) + "\"");
    EXPECT_EQ(WaitForOutput(output, "demo pilot: notice closed", client),
              "demo pilot: notice closed: SHOW_MESSAGE_NOTICE=FALSE");
    const int sat = run.server.WaitForLine("# game: the player sits down", kDeadline);
    const int left = run.server.WaitForLine("game 0x0107 SendWorld_Leave", kDeadline);
    EXPECT_GE(sat, 0);
    EXPECT_GT(left, sat);
    EXPECT_GT(run.server.WaitForLine("game 0x0201 SendChar_RequestSelf", kDeadline,
                                     static_cast<size_t>(std::max(left, 0))),
              left)
        << "the world entered again after the select";
    Shot noticeShot;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "notice", noticeShot));
    const int nx = 347, ny = 128;
    EXPECT_LE(ChannelDistance(
                  noticeShot.At(nx + kDemoNoticePaneLeft + 20, ny + kDemoNoticePaneBottom - 6),
                  kDemoNoticePaneColor),
              kMessagesFlatNear);
    // The notice's first line in white from the text's corner (28, 63); the pane's lower part
    // holds no text.
    EXPECT_LE(NearestIn(noticeShot, nx + 28, ny + 63, nx + 300, ny + 81, 0xFFFFFFFF),
              kMessagesNear);
    EXPECT_GT(NearestIn(noticeShot, nx + 28, ny + 400, nx + 300, ny + 440, 0xFFFFFFFF),
              kMessagesAbsent);

    // ---- The community window ----
    const std::string community = WaitForOutput(output, "demo pilot: community window at", client);
    int cx = 0, cy = 0;
    ASSERT_TRUE(MessagesPlaceIn(community, "demo pilot: community window at %d, %d", cx, cy))
        << community;
    EXPECT_EQ(WaitForOutput(output, "demo pilot: Neighbour added", client),
              "demo pilot: Neighbour added on tab 1: 1 friends, 0 blocked");
    EXPECT_EQ(WaitForOutput(output, "demo pilot: Rook added", client),
              "demo pilot: Rook added on tab 2: 1 friends, 1 blocked");
    EXPECT_EQ(WaitForOutput(output, "demo pilot: party search", client),
              "demo pilot: party search lists 3 players, the first Wren (level 8)");
    for (const char* line : {"# game: Neighbour takes the friend request", "# game: Rook blocked",
                             "# game: party search: 3 players look for a party"}) {
        EXPECT_FALSE(WaitForLogLine(run.server, line).empty()) << line;
    }
    // Each tab's face beside its list.
    const struct {
        const char* shot;
        uint32_t face;
    } tabs[] = {{"community-friends", kDemoCommunityFriendColor},
                {"community-blocked", kDemoCommunityBlockColor},
                {"community-party-find", kDemoCommunityFindColor}};
    for (const auto& tab : tabs) {
        Shot shot;
        ASSERT_TRUE(WaitForNamedShot(run.shots, tab.shot, shot)) << tab.shot;
        EXPECT_LE(ChannelDistance(shot.At(cx + kDemoCommunityWidth - 6, cy + 300), tab.face),
                  kMessagesFlatNear)
            << tab.shot;
    }

    // ---- The union party ----
    EXPECT_EQ(WaitForOutput(output, "demo pilot: union settings at", client),
              "demo pilot: union settings at 262, 105: division 1 ticked, 2 members in the cells");
    EXPECT_EQ(WaitForOutput(output, "demo pilot: union of", client),
              "demo pilot: union of 3 members: role 0, group 0 shown, overview shown");
    EXPECT_EQ(WaitForOutput(output, "demo pilot: group 2 shows", client),
              "demo pilot: group 2 shows Wren");
    const std::string info = WaitForOutput(output, "demo pilot: union info at", client);
    EXPECT_NE(info.find("\"Items: each to the one who finds it\", \"Joining: by invitation\""),
              std::string::npos)
        << info;
    EXPECT_FALSE(WaitForOutput(output, "demo pilot: passed community", client).empty())
        << MessagesLog(output);
    for (const char* line :
         {"# game: the party is a union (division 1, auto join 0), Wren joins group 2",
          "# game: the player leaves the union"}) {
        EXPECT_FALSE(WaitForLogLine(run.server, line).empty()) << line;
    }
    Shot settings;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "union-settings", settings));
    EXPECT_LE(ChannelDistance(settings.At(262 + 20, 105 + 425), kDemoUnionSetColor),
              kMessagesFlatNear);
    Shot second;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "union-group-2", second));
    // Wren's HP bar in the group window's first row.
    EXPECT_LE(NearestIn(second, 25 + 33, 150 + 24, 25 + 160, 150 + 24 + 24, kDemoPartyHpColor),
              kMessagesFlatNear);
    // Each row's frame is the party bars' member frame, within the row's 160 pixels: the frame
    // beside the bars, none of it to the right of the row.
    EXPECT_LE(ChannelDistance(second.At(25 + 150, 150 + 24 + 40), kDemoPartyFrameColor),
              kMessagesFlatNear);
    EXPECT_GT(NearestIn(second, 25 + 170, 150 + 24, 25 + 250, 150 + 24 + 52 * 6 - 4,
                        kDemoPartyFrameColor),
              kMessagesFlatNear);

    EXPECT_EQ(WaitExit(client, kDeadline), 0) << MessagesLog(output);
    EXPECT_EQ(MissingMessageLines(velmor::test::ReadFileText(output)), std::vector<std::string>{});
}

}  // namespace
