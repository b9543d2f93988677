// The practice road's war without a socket: the war manager standing in the zone and its
// grades, the duel with the neighbour from the request to the neighbour's yielding, each message
// read back through the client's own decoders; and the duel requests that cannot be answered so,
// refused as the neighbour refuses or not answered at all. The guild challenge of Tamsin's guild
// from the request to the player's guild's win, and the challenges refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/net/testserver/world_road_fixture.h"
#include "tools/testserver/world_war.h"
#include "tools/writers/packet_writer.h"

namespace {

using namespace velmor::practice;
using namespace velmor::practice::road_test;
using velmor::test::PacketWriter;

std::vector<uint8_t> DuelWith(uint32_t target) {
    return PacketWriter().U32(target).Data();
}

using WorldWarTest = EnteredRoadTest;

TEST(WorldWarEntryTest, TheWarManagerStandsInTheZone) {
    RecordingSession s;
    s.road.playerId = kPlayer;
    SendWorldRoad(s);
    const auto manager = std::find_if(s.sent.begin(), s.sent.end(), [](const Sent& m) {
        return m.opcode == 0x0E01 && U32(m.fields, 0) == kRoadWarManagerId;
    });
    ASSERT_NE(manager, s.sent.end());
    EXPECT_EQ(manager->fields[4], kRoadWarManagerKind);
    EXPECT_EQ(U16(manager->fields, 5), kRoadWarManagerType);
    ExpectClientReadsAll(s);
}

TEST_F(WorldWarTest, TheWarManagerAnswersWithTheGrades) {
    AnswerWarManagerQuery(s, {});
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0218});
    EXPECT_EQ(s.sent[0].fields, (std::vector<uint8_t>{kRoadKillGrade, kRoadDeathGrade}));
    ExpectClientReadsAll(s);

    s.sent.clear();
    AnswerWarManagerQuery(s, {1});
    EXPECT_TRUE(s.sent.empty()) << "a query with a body gets no answer";
}

TEST_F(WorldWarTest, TheNeighbourAcceptsTheDuelFightsAndYields) {
    AnswerDuelRequest(s, DuelWith(kRoadNeighbourId));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x2401, 0x2402, 0x2403, 0x2404, 0x2406}));
    // The fight's start has no fields (the recording handler notes no call for it).
    EXPECT_TRUE(s.sent[3].fields.empty());
    RecordingSession withFields;
    for (const Sent& m : s.sent) {
        if (m.opcode != 0x2404) {
            withFields.sent.push_back(m);
        }
    }
    ExpectClientReadsAll(withFields);
    EXPECT_EQ(s.sent[0].fields, PacketWriter().U32(kPlayer).U32(kRoadNeighbourId).Data());
    EXPECT_EQ(s.sent[0].delay.count(), 0);
    EXPECT_EQ(s.sent[1].fields, PacketWriter().U8(kRoadDuelAccepted).U32(kRoadNeighbourId).Data());
    EXPECT_EQ(s.sent[1].delay, kRoadDuelAccept);
    // The middle lies between the player and the neighbour.
    float nx = 0, nz = 0;
    RoadLoopCorner(s.road.walkerCorner, nx, nz);
    EXPECT_EQ(s.sent[2].fields,
              PacketWriter().F32((kRoadStartX + nx) / 2).F32((kRoadStartZ + nz) / 2).Data());
    EXPECT_EQ(s.sent[2].delay, kRoadDuelAccept);
    // The fight starts after the client's six-second countdown, the neighbour yields later.
    EXPECT_GT(s.sent[3].delay, kRoadDuelAccept + std::chrono::seconds(6));
    EXPECT_GT(s.sent[4].delay, s.sent[3].delay);
    EXPECT_EQ(s.sent[4].fields, PacketWriter().U8(kRoadDuelWon).U32(kPlayer).Data());
    EXPECT_EQ(s.notes.back().rfind("# game: duel with Neighbour at ", 0), 0u) << s.notes.back();

    // A second request while the duel runs is refused.
    s.sent.clear();
    AnswerDuelRequest(s, DuelWith(kRoadNeighbourId));
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x2402});
    EXPECT_EQ(s.sent[0].fields, PacketWriter().U8(kRoadDuelRefused).U32(kRoadNeighbourId).Data());
    EXPECT_EQ(s.notes.back(), "# game: duel refused: a fight runs");
}

TEST_F(WorldWarTest, DuelsThatCannotBeAreRefusedOrGetNoAnswer) {
    const struct {
        const char* what;
        std::vector<uint8_t> fields;
        bool dead;
        std::vector<uint16_t> answers;
        std::string note;
    } kCases[] = {
        {"another player",
         DuelWith(kPlayer + 50),
         false,
         {0x2402},
         "# game: duel refused: no such player"},
        {"a dead player's",
         DuelWith(kRoadNeighbourId),
         true,
         {0x2402},
         "# game: duel refused: the player is dead"},
        {"a short request", {1, 2}, false, {}, "# game: duel refused: malformed request"},
    };
    for (const auto& c : kCases) {
        s.sent.clear();
        s.road.dead = c.dead;
        AnswerDuelRequest(s, c.fields);
        EXPECT_EQ(s.Opcodes(), c.answers) << c.what;
        EXPECT_EQ(s.notes.back(), c.note) << c.what;
        if (!s.sent.empty()) {
            EXPECT_EQ(s.sent[0].fields[0], kRoadDuelRefused) << c.what;
        }
        ExpectClientReadsAll(s);
    }
}

// The player of the challenge tests: in its party, leading a guild, Tamsin in view.
void ReadyToChallenge(WorldRoadState& road) {
    road.inParty = true;
    road.guild.id = kRoadFoundedGuildId;
    road.guild.name = "Lanterns";
    road.trade.partnerSeen = true;
}

TEST_F(WorldWarTest, TamsinTakesTheChallengeUpFallsAndThePlayersGuildWins) {
    ReadyToChallenge(s.road);
    AnswerChallengeRequest(s, DuelWith(kTradePartnerId));
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x2501, 0x2502, 0x2503, 0x2504, 0x2506, 0x2505}));
    // The fight's start has no fields (the recording handler notes no call for it).
    RecordingSession withFields;
    for (const Sent& m : s.sent) {
        if (m.opcode != 0x2504) {
            withFields.sent.push_back(m);
        }
    }
    ExpectClientReadsAll(withFields);
    EXPECT_EQ(s.sent[0].fields, PacketWriter().U32(kPlayer).U32(kTradePartnerId).Data());
    EXPECT_EQ(s.sent[0].delay.count(), 0);
    EXPECT_EQ(s.sent[1].fields,
              PacketWriter().U8(kRoadChallengeTakenUp).U32(kTradePartnerId).Data());
    EXPECT_EQ(s.sent[1].delay, kRoadChallengeAccept);
    // The middle lies between the player and Tamsin; the rival guild is hers.
    EXPECT_EQ(s.sent[2].fields, PacketWriter()
                                    .F32((kRoadStartX + kTradePartnerX) / 2)
                                    .F32((kRoadStartZ + kTradePartnerZ) / 2)
                                    .U32(kRoadGuilds[0].id)
                                    .Data());
    EXPECT_STREQ(kRoadGuilds[0].master, kTradePartnerName);
    EXPECT_EQ(s.sent[2].delay, kRoadChallengeAccept);
    // The fight after the client's six-second countdown; Tamsin out of it, then the outcome.
    EXPECT_GT(s.sent[3].delay, kRoadChallengeAccept + std::chrono::seconds(6));
    EXPECT_GT(s.sent[4].delay, s.sent[3].delay);
    EXPECT_EQ(s.sent[4].fields, PacketWriter().U8(kRoadChallengeOut).U32(kTradePartnerId).Data());
    EXPECT_EQ(s.sent[5].delay, s.sent[4].delay);
    EXPECT_EQ(s.sent[5].fields, std::vector<uint8_t>{kRoadChallengeOwnGuildWon});
    // The win brings the guild its etin and points, once.
    EXPECT_EQ(s.road.guild.etin, kRoadChallengeWinEtin);
    EXPECT_EQ(s.road.guild.points, kRoadChallengeWinPoints);
    EXPECT_EQ(s.notes.back().rfind("# game: guild challenge of Oakshield (Tamsin) by Lanterns at ",
                                   0),
              0u)
        << s.notes.back();

    // Neither a second challenge nor a duel while it runs.
    s.sent.clear();
    AnswerChallengeRequest(s, DuelWith(kTradePartnerId));
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x2502});
    EXPECT_EQ(s.sent[0].fields, PacketWriter().U8(kRoadChallengeCannot).U32(kTradePartnerId).Data());
    EXPECT_EQ(s.notes.back(), "# game: guild challenge refused: a fight runs");
    EXPECT_EQ(s.road.guild.etin, kRoadChallengeWinEtin);
    s.sent.clear();
    AnswerDuelRequest(s, DuelWith(kRoadNeighbourId));
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x2402});
    EXPECT_EQ(s.notes.back(), "# game: duel refused: a fight runs");
}

TEST_F(WorldWarTest, ChallengesThatCannotBeAreRefusedOrGetNoAnswer) {
    const struct {
        const char* what;
        std::vector<uint8_t> fields;
        void (*unready)(WorldRoadState&);
        std::vector<uint16_t> answers;
        uint8_t answer;
        std::string note;
    } kCases[] = {
        {"the neighbour, of no other guild", DuelWith(kRoadNeighbourId),
         [](WorldRoadState&) {}, {0x2502}, kRoadChallengeTurnedDown,
         "# game: guild challenge refused: no guild master of that id in view"},
        {"Tamsin out of view", DuelWith(kTradePartnerId),
         [](WorldRoadState& r) { r.trade.partnerSeen = false; }, {0x2502},
         kRoadChallengeTurnedDown,
         "# game: guild challenge refused: no guild master of that id in view"},
        {"a player without a guild", DuelWith(kTradePartnerId),
         [](WorldRoadState& r) { r.guild.id = 0; }, {0x2502}, kRoadChallengeCannot,
         "# game: guild challenge refused: the player leads no guild"},
        {"a player without a party", DuelWith(kTradePartnerId),
         [](WorldRoadState& r) { r.inParty = false; }, {0x2502}, kRoadChallengeCannot,
         "# game: guild challenge refused: the player leads no party"},
        {"a member of the neighbour's party", DuelWith(kTradePartnerId),
         [](WorldRoadState& r) { r.neighbourLeads = true; }, {0x2502}, kRoadChallengeCannot,
         "# game: guild challenge refused: the player leads no party"},
        {"a dead player", DuelWith(kTradePartnerId), [](WorldRoadState& r) { r.dead = true; },
         {0x2502}, kRoadChallengeCannot, "# game: guild challenge refused: the player is dead"},
        {"a short request", {1, 2}, [](WorldRoadState&) {}, {}, 0,
         "# game: guild challenge refused: malformed request"},
    };
    for (const auto& c : kCases) {
        s.sent.clear();
        ReadyToChallenge(s.road);
        s.road.dead = false;
        s.road.neighbourLeads = false;
        c.unready(s.road);
        AnswerChallengeRequest(s, c.fields);
        EXPECT_EQ(s.Opcodes(), c.answers) << c.what;
        EXPECT_EQ(s.notes.back(), c.note) << c.what;
        if (!s.sent.empty()) {
            EXPECT_EQ(s.sent[0].fields[0], c.answer) << c.what;
        }
        ExpectClientReadsAll(s);
    }
    EXPECT_EQ(s.road.war.challengeEnds, std::chrono::steady_clock::time_point{})
        << "no refused challenge runs";
}

TEST(WorldWarRequests, TheServerAnswersDuelsAndChallengesByName) {
    const struct {
        uint16_t opcode;
        const char* name;
    } rows[] = {{0x2401, "SendDuel_Request"}, {0x2501, "SendGroup25_Request"}};
    for (const auto& row : rows) {
        const PracticeRow* found = FindPracticeRow(PracticePort::Game, row.opcode);
        ASSERT_NE(found, nullptr) << row.name;
        EXPECT_STREQ(found->name, row.name);
        EXPECT_NE(found->answer, nullptr) << row.name;
    }
}

}  // namespace
