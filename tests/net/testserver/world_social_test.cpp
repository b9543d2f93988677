// The practice server's chat and party answers without a socket: the player's line repeated
// under the player's id and the neighbour's answer, the invitation that makes the neighbour a
// party member with its greeting, the refusals, a leader's ping on the war map sent back to the
// party; each message read back through the client's own decoders.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/net/testserver/world_road_fixture.h"
#include "tools/testserver/world_road.h"
#include "tools/testserver/world_social.h"
#include "tools/writers/packet_writer.h"

namespace {

using namespace velmor::practice;
using namespace velmor::practice::road_test;

// A chat request as the client sends it: the count of units with the terminator, the units.
std::vector<uint8_t> ChatRequest(const std::u16string& text) {
    PacketWriter w;
    w.U8(static_cast<uint8_t>(text.size() + 1));
    TextUnits(w, text);
    w.U16(0);
    return w.Data();
}

std::vector<uint8_t> Invitation(const std::string& name) {
    return PacketWriter().Text(name, 21).Data();
}

// The client's reading of one message: its calls, every byte consumed and nothing reported.
WireRecorder ReadBack(const Sent& m) {
    WireRecorder handler;
    velmor::test::DispatchMessage(handler, m.opcode, m.fields);
    EXPECT_EQ(handler.Reports(), 0) << std::hex << m.opcode;
    EXPECT_EQ(handler.wire.size(), 1u) << std::hex << m.opcode;
    return handler;
}

// A chat message as the client reads it: "<call> <speaker> <text>".
std::string ChatRead(const Sent& m) {
    const WireRecorder handler = ReadBack(m);
    if (handler.wire.empty()) {
        return {};
    }
    const std::vector<uint8_t>& b = handler.wire[0].bytes;
    std::string text;
    for (size_t i = 5; i + 1 < b.size(); i += 2) {
        if (b[i] == 0 && b[i + 1] == 0) {
            break;
        }
        text += static_cast<char>(b[i]);
    }
    const uint32_t speaker = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    return handler.wire[0].name + " " + std::to_string(speaker) + " " + text;
}

using WorldSocialTest = EnteredRoadTest;

TEST_F(WorldSocialTest, ALineIsRepeatedUnderThePlayersIdAndTheNeighbourAnswers) {
    AnswerChat(s, ChatRequest(u"hello there"));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x1101, 0x1101}));
    // Normal chat (not a game master's, not the party's): the speaker, then the text.
    EXPECT_EQ(ChatRead(s.sent[0]), "1101/0/0 101 hello there");
    EXPECT_EQ(ChatRead(s.sent[1]), "1101/0/0 901 hello, traveller");
    // The count takes the terminator in, as the request's does.
    EXPECT_EQ(s.sent[0].fields[4], 12);
    ASSERT_EQ(s.notes.size(), 1u);
    EXPECT_EQ(s.notes[0],
              "# game: the player says \"hello there\", Neighbour answers \"hello, traveller\"");

    // What the log cannot print stands as '?'; the line goes back as it came.
    s.sent.clear();
    AnswerChat(s, ChatRequest(u"caf\u00E9"));
    ASSERT_EQ(s.sent.size(), 2u);
    EXPECT_EQ(s.sent[0].fields,
              PacketWriter().U32(kPlayer).Bytes(ChatRequest(u"caf\u00E9")).Data());
    EXPECT_EQ(s.notes.back().rfind("# game: the player says \"caf?\"", 0), 0u) << s.notes.back();
}

TEST_F(WorldSocialTest, ChatRequestsThatCannotBeGetNothing) {
    std::vector<uint8_t> longest = ChatRequest(std::u16string(kRoadChatUnits - 1, u'a'));
    std::vector<uint8_t> tooLong = ChatRequest(std::u16string(kRoadChatUnits, u'a'));
    std::vector<uint8_t> unterminated = ChatRequest(u"abc");
    unterminated[unterminated.size() - 2] = 'd';
    const struct {
        const char* what;
        std::vector<uint8_t> fields;
    } cases[] = {
        {"nothing", {}},
        {"a count of 0", {0}},
        {"only the terminator", ChatRequest(u"")},
        {"a blank first unit", {3, 0, 0, 'a', 0, 0, 0}},
        {"a count past the text", {4, 'a', 0, 0, 0}},
        {"a text past the count", {1, 'a', 0, 0, 0}},
        {"no terminator", unterminated},
        {"past the longest line", tooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.sent.clear();
        s.notes.clear();
        AnswerChat(s, c.fields);
        EXPECT_TRUE(s.sent.empty());
        EXPECT_EQ(s.notes, std::vector<std::string>{"# game: chat refused"});
    }
    s.sent.clear();
    AnswerChat(s, longest);
    EXPECT_EQ(s.sent.size(), 2u) << "the longest line is taken";
}

TEST_F(WorldSocialTest, TheNeighbourJoinsThePlayersPartyAndGreetsIt) {
    AnswerPartyInvite(s, Invitation(kRoadNeighbourName));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0B01, 0x1105}));
    EXPECT_TRUE(s.road.inParty);

    // One member; the leader index 1 points past it, at the player's own record, which the
    // client adds last: the player leads.
    const WireRecorder list = ReadBack(s.sent[0]);
    ASSERT_EQ(list.wire.size(), 1u);
    EXPECT_EQ(list.wire[0].bytes, s.sent[0].fields);
    const std::vector<uint8_t>& f = s.sent[0].fields;
    EXPECT_EQ(f[0], 1);
    EXPECT_EQ(f[1], 1);
    PacketWriter member;
    member.U32(kRoadNeighbourId).Text(kRoadNeighbourName, 21).U16(kRoadNeighbourLevel);
    member.U8(kRoadNeighbourJob).U32(kRoadNeighbourMaxHp).U32(kRoadNeighbourHp);
    member.U32(kRoadNeighbourMaxMp).U32(kRoadNeighbourMp);
    member.U32(kRoadNeighbourMaxSp).U32(kRoadNeighbourSp);
    const std::vector<uint8_t> head = member.Data();
    ASSERT_GE(f.size(), 2 + head.size());
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 2, f.begin() + 2 + static_cast<long>(head.size())),
              head);
    EXPECT_EQ(f.back(), 0) << "no buffs";

    // The greeting in the party channel, from the new member.
    EXPECT_EQ(ChatRead(s.sent[1]), "1101/0/1 901 ready when you are");
    ASSERT_EQ(s.notes.size(), 1u);
    EXPECT_EQ(s.notes[0],
              "# game: party invitation to Neighbour, Neighbour joins and says \"ready when you "
              "are\" to the party");

    // A second invitation finds the neighbour in the party already.
    s.sent.clear();
    AnswerPartyInvite(s, Invitation(kRoadNeighbourName));
    EXPECT_TRUE(s.sent.empty());
    EXPECT_EQ(s.notes.back(), "# game: Neighbour is in the party already");
}

TEST_F(WorldSocialTest, InvitationsThatCannotBeAreRefusedOrIgnored) {
    // A name the server does not know: refused, the client reads the reason.
    AnswerPartyInvite(s, Invitation("Nobody"));
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0B03});
    EXPECT_EQ(s.sent[0].fields, PacketWriter().U8(kRoadPartyNoSuchPlayer).U32(0).Data());
    ReadBack(s.sent[0]);
    EXPECT_EQ(s.notes.back(), "# game: party invitation to \"Nobody\" refused: no such player");
    EXPECT_FALSE(s.road.inParty);

    // A name field of another width gets nothing; the name must match whole.
    for (const std::vector<uint8_t>& fields :
         {std::vector<uint8_t>(20, 'N'), std::vector<uint8_t>(22, 0), std::vector<uint8_t>{}}) {
        s.sent.clear();
        AnswerPartyInvite(s, fields);
        EXPECT_TRUE(s.sent.empty()) << fields.size();
    }
    s.sent.clear();
    AnswerPartyInvite(s, Invitation("Neighbourly"));
    EXPECT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0B03});
    EXPECT_FALSE(s.road.inParty);
}

std::vector<uint8_t> Ping(uint32_t x, uint32_t y, uint32_t group) {
    return PacketWriter().U32(x).U32(y).U32(group).Data();
}

TEST_F(WorldSocialTest, ALeadersPingOnTheWarMapGoesBackToTheParty) {
    AnswerPartyInvite(s, Invitation(kRoadNeighbourName));
    s.sent.clear();
    // The map's far corner is still on it.
    for (const auto& [x, y] : {std::pair{96u, 40u}, std::pair{kRoadWarMapPixels, kRoadWarMapPixels}}) {
        s.sent.clear();
        AnswerWarMapPing(s, Ping(x, y, 0));
        ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0B1C}) << x;
        EXPECT_EQ(s.sent[0].fields, Ping(x, y, kRoadLeaderPing));
        const WireRecorder echo = ReadBack(s.sent[0]);
        ASSERT_EQ(echo.wire.size(), 1u);
        EXPECT_EQ(echo.wire[0].bytes, s.sent[0].fields);
    }
    EXPECT_EQ(s.notes.back(), "# game: war map ping at 192, 192 (group 0) sent to the party");
}

TEST_F(WorldSocialTest, PingsOutsideAPartyOffTheMapOrMalformedGetNothing) {
    AnswerWarMapPing(s, Ping(10, 10, 0));
    EXPECT_TRUE(s.sent.empty());
    EXPECT_EQ(s.notes.back(), "# game: war map ping refused: the player is in no party");

    AnswerPartyInvite(s, Invitation(kRoadNeighbourName));
    const struct {
        std::vector<uint8_t> fields;
        const char* note;
    } cases[] = {
        {Ping(193, 10, 0), "# game: war map ping refused: 193, 10 lies off the map"},
        {Ping(10, 0xFFFFFFFFu, 0), "# game: war map ping refused: 10, 4294967295 lies off the map"},
        {std::vector<uint8_t>(8, 0), "# game: war map ping refused: malformed request"},
        {std::vector<uint8_t>(13, 0), "# game: war map ping refused: malformed request"},
    };
    for (const auto& c : cases) {
        s.sent.clear();
        AnswerWarMapPing(s, c.fields);
        EXPECT_TRUE(s.sent.empty()) << c.note;
        EXPECT_EQ(s.notes.back(), c.note);
    }
}

TEST(WorldSocialRequests, WithoutTheRoadChatAndInvitationsGetNoAnswer) {
    RecordingSession s;
    AnswerChat(s, ChatRequest(u"hello"));
    AnswerPartyInvite(s, Invitation(kRoadNeighbourName));
    AnswerWarMapPing(s, Ping(1, 1, 0));
    EXPECT_TRUE(s.sent.empty());
    EXPECT_FALSE(s.road.inParty);
}

TEST(WorldSocialRequests, TheServerAnswersChatAndInvitationsByName) {
    const struct {
        uint16_t opcode;
        const char* name;
    } rows[] = {{0x1101, "SendChat_Message"},
                {0x0B09, "SendParty_InviteByName"},
                {0x0B1C, "SendParty_Op0B1C"}};
    for (const auto& row : rows) {
        const PracticeRow* found = FindPracticeRow(PracticePort::Game, row.opcode);
        ASSERT_NE(found, nullptr) << row.name;
        EXPECT_STREQ(found->name, row.name);
        EXPECT_NE(found->answer, nullptr) << row.name;
    }
}

}  // namespace

namespace {

std::vector<uint8_t> InviteAnswer(uint8_t answer, uint32_t id) {
    return PacketWriter().U8(answer).U32(id).Data();
}

TEST_F(WorldSocialTest, AskedForItsPartyTheNeighbourInvitesThePlayerAndLeadsIt) {
    // No invitation yet: an answer changes nothing.
    AnswerPartyInviteAnswer(s, InviteAnswer(kRoadInviteTaken, kPlayer));
    EXPECT_TRUE(s.sent.empty());

    AnswerChat(s, ChatRequest(kRoadJoinAsk));
    ASSERT_NE(s.Last(0x0B02), nullptr);
    EXPECT_EQ(U32(s.Last(0x0B02)->fields, 0), kRoadNeighbourId);
    ExpectClientReadsAll(s);

    // Refused: the invitation is gone, nothing formed.
    s.sent.clear();
    AnswerPartyInviteAnswer(s, InviteAnswer(1, kPlayer));
    EXPECT_TRUE(s.sent.empty());
    EXPECT_FALSE(s.road.inParty);
    AnswerPartyInviteAnswer(s, InviteAnswer(kRoadInviteTaken, kPlayer));
    EXPECT_TRUE(s.sent.empty()) << "the refused invitation is gone";

    // Asked again and taken: the list with the neighbour first, its index the leader's, then
    // the greeting.
    AnswerChat(s, ChatRequest(kRoadJoinAsk));
    s.sent.clear();
    AnswerPartyInviteAnswer(s, InviteAnswer(kRoadInviteTaken, 999));
    AnswerPartyInviteAnswer(s, PacketWriter().U8(kRoadInviteTaken).Data());
    EXPECT_TRUE(s.sent.empty()) << "another id or a short answer";
    AnswerPartyInviteAnswer(s, InviteAnswer(kRoadInviteTaken, kPlayer));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0B01, 0x1105}));
    const std::vector<uint8_t>& list = s.sent[0].fields;
    EXPECT_EQ(list[0], 0) << "the leader's index: the neighbour";
    EXPECT_EQ(list[1], 1);
    EXPECT_EQ(U32(list, 2), kRoadNeighbourId);
    EXPECT_TRUE(s.road.inParty);
    EXPECT_TRUE(s.road.neighbourLeads);
    ExpectClientReadsAll(s);

    // In the party, the ask invites no more.
    s.sent.clear();
    AnswerChat(s, ChatRequest(kRoadJoinAsk));
    EXPECT_EQ(s.Last(0x0B02), nullptr);

    // Left: the player's own id goes back; out of the party a leave gets nothing.
    s.sent.clear();
    AnswerPartyLeave(s, {1});
    EXPECT_TRUE(s.sent.empty()) << "a leave with fields";
    AnswerPartyLeave(s, {});
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0B05});
    EXPECT_EQ(U32(s.sent[0].fields, 0), kPlayer);
    EXPECT_FALSE(s.road.inParty);
    EXPECT_FALSE(s.road.neighbourLeads);
    ExpectClientReadsAll(s);
    s.sent.clear();
    AnswerPartyLeave(s, {});
    EXPECT_TRUE(s.sent.empty());
}

}  // namespace
