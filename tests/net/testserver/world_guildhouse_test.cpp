// The practice server's guild house, without a socket: the meadow's gate asks a guild's member
// and refuses a player of no guild; its OK carries the player into the house and the way out
// back to the start, keeping the guild, the money and the party; the house sends its guild master
// and the service levels; a service is raised for its cost, and upgrades that cannot be are
// refused with their result and the service's level as it stays.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/net/testserver/world_road_fixture.h"
#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_guild.h"
#include "tools/testserver/world_guildhouse.h"
#include "tools/testserver/world_road.h"
#include "tools/testserver/world_travel.h"
#include "tools/writers/packet_writer.h"

namespace {

using namespace velmor::practice;
using namespace velmor::practice::road_test;
using velmor::test::PacketWriter;

// The body of both area requests, asking (AnswerAreaEnter) and passing (AnswerAreaPass), is this
// single byte. The tests add a second byte to make a request of the wrong length.
std::vector<uint8_t> Box(uint8_t id) {
    return PacketWriter().U8(id).Data();
}
// The level is the one wanted, not a step: a service at level 0 is raised with Upgrade(id, 1), and
// asking for 2 from there is refused as a skipped level.
std::vector<uint8_t> Upgrade(uint16_t id, uint8_t level) {
    return PacketWriter().U16(id).U8(level).Data();
}
// An upgrade's answer: result, service id, level, state (in use).
std::vector<uint8_t> UpgradeAnswer(uint8_t result, uint16_t id, uint8_t level) {
    // The last byte is 1 in refusals too, and the level in a refusal is the one the service keeps,
    // not the one asked for.
    return PacketWriter().U8(result).U16(id).U8(level).U8(1).Data();
}

class WorldGuildHouseTest : public EnteredRoadTest {
protected:
    // Sets just these three fields, straight in the session's state. Levels and points stay as
    // they were, so a test that runs through several cases clears s.road.guild before calling
    // this.
    void FoundGuild(uint32_t etin) {
        s.road.guild.id = kRoadFoundedGuildId;
        s.road.guild.name = "Meadowguard";
        s.road.guild.etin = etin;
    }
    // The player carried into the house and entered there.
    void IntoHouse() {
        // Needs FoundGuild first: without a guild the gate answers with a refusal and the player
        // stays on the meadow.
        AnswerAreaPass(s, Box(kRoadGuildGateBox));
        // Sends the entry of the zone the pass has just set. The records are cleared after it so
        // that a test's own messages start at s.sent[0].
        SendWorldRoad(s);
        s.sent.clear();
        s.notes.clear();
    }
};

TEST_F(WorldGuildHouseTest, TheGatesAskAMemberAndTellOthersThatOnlyMembersEnter) {
    // Kinds travel as one unsigned byte, so -1 in the int field can't be mistaken for one of them.
    constexpr int kNone = -1;
    const struct {
        const char* name;
        bool guild;
        uint16_t zone;
        uint8_t box;
        int kind;  // of the answer; kNone: no answer
    } cases[] = {
        {"a member at the gate", true, kRoadMeadowZone, 0, kRoadAreaQuestion},
        {"no guild at the gate", false, kRoadMeadowZone, 0, kRoadAreaMembersOnly},
        {"anyone at the house's way out", false, kRoadGuildHouseZone, 0, kRoadAreaQuestion},
        {"a member at the field's gate", true, kRoadGuildHouseZone, 1, kRoadAreaQuestion},
        {"no guild at the field's gate", false, kRoadGuildHouseZone, 1, kRoadAreaMembersOnly},
        {"anyone at the field's way out", false, kRoadGuildFieldZone, 0, kRoadAreaQuestion},
        {"a second box of the field", true, kRoadGuildFieldZone, 1, kNone},
        {"another box of the meadow", true, kRoadMeadowZone, 1, kNone},
        {"a box of the Auction Square", true, kRoadMarketZone, 0, kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s.sent.clear();
        // Without this a member's row would leave its guild to the rows after it, and those
        // without a guild would be asked instead of refused.
        s.road.guild = {};
        if (c.guild) {
            FoundGuild(0);
        }
        // The zone is set by hand, with no pass through a gate, because the same box number means
        // different things by zone: box 1 is the field's gate in the house but gets no answer on
        // the meadow.
        s.road.travel.zone = c.zone;
        AnswerAreaEnter(s, Box(c.box));
        if (c.kind == kNone) {
            EXPECT_TRUE(s.sent.empty());
        } else {
            // An ASSERT, since the next check reads s.sent[0] and must not run when nothing was
            // sent.
            ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x020A});
            EXPECT_EQ(s.sent[0].fields,
                      PacketWriter().U8(c.box).U8(static_cast<uint8_t>(c.kind)).Data());
            ExpectClientReadsAll(s);
        }
        EXPECT_EQ(s.road.travel.zone, c.zone) << "asking moves no one";
    }
    // A dead player and a request of the wrong length get no answer.
    s.sent.clear();
    // The last row left the player in the market zone with a guild. Back on the meadow, box 0
    // would get the question, so the silence below comes from the length and from the death alone.
    s.road.travel.zone = kRoadMeadowZone;
    AnswerAreaEnter(s, PacketWriter().U8(0).U8(0).Data());
    // Set after the request of the wrong length, so that each of the two requests has one reason
    // to go unanswered.
    s.road.dead = true;
    AnswerAreaEnter(s, Box(0));
    EXPECT_TRUE(s.sent.empty());
}

TEST_F(WorldGuildHouseTest, TheGateCarriesTheGuildIntoItsHouseAndTheWayOutBackKeepingWhatItHas) {
    FoundGuild(3000);
    // The index is the service's place in the list the house sends, not its id: index 1 is service
    // 257, the second entry expected below.
    s.road.guild.levels[1] = 2;
    // Money and level differ from their starting values, so an entry that set them afresh would be
    // noticed.
    s.road.money = kRoadPlayerMoney - 40;
    s.road.inParty = true;
    AnswerAreaPass(s, Box(kRoadGuildGateBox));
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x020B});
    EXPECT_EQ(s.sent[0].fields, PacketWriter()
                                    .U32(kPlayer)
                                    .U16(kRoadGuildHouseZone)
                                    .F32(kRoadGuildHouseArrivalX)
                                    .F32(kRoadStartY)
                                    .F32(kRoadGuildHouseArrivalZ)
                                    .Data());
    EXPECT_EQ(s.notes.back(),
              "# game: through the guild house gate to the guild house of \"Meadowguard\"");
    ExpectClientReadsAll(s);

    // The house's entry: the player, the guild master and the services' levels; nobody else.
    s.sent.clear();
    // The pass sends only the move; the zone's contents follow when the entry is sent.
    SendWorldRoad(s);
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0505, 0x0507, 0x0E01, 0x0D24}));
    PacketWriter levels;
    levels.U8(7);
    // The order matters, as the bytes are compared whole. It is the order of guild.levels, so the
    // 2 set at index 1 shows up at 257.
    for (const auto& [id, level] : std::vector<std::pair<uint16_t, uint8_t>>{
             {2, 0}, {257, 2}, {513, 0}, {6, 0}, {769, 0}, {3, 0}, {1025, 0}}) {
        levels.U16(id).U8(level).U8(1);
    }
    EXPECT_EQ(s.sent[3].fields, levels.Data());
    EXPECT_EQ(s.road.guild.etin, 3000u);
    EXPECT_EQ(s.road.money, kRoadPlayerMoney - 40);
    EXPECT_TRUE(s.road.inParty);
    ExpectClientReadsAll(s);

    // The way out: back to the start, whose entry keeps the guild and the money.
    s.sent.clear();
    // The same box number as on the meadow. The player's zone decides that it now leads out.
    AnswerAreaPass(s, Box(kRoadGuildGateBox));
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x020B});
    EXPECT_EQ(s.sent[0].fields, PacketWriter()
                                    .U32(kPlayer)
                                    .U16(kRoadMeadowZone)
                                    .F32(kRoadStartX)
                                    .F32(kRoadStartY)
                                    .F32(kRoadStartZ)
                                    .Data());
    SendWorldRoad(s);
    EXPECT_EQ(s.road.travel.zone, kRoadMeadowZone);
    EXPECT_EQ(s.road.guild.id, kRoadFoundedGuildId);
    EXPECT_EQ(s.road.guild.levels[1], 2);
    EXPECT_EQ(s.road.money, kRoadPlayerMoney - 40);
}

TEST_F(WorldGuildHouseTest, TheHousesSecondGateLeadsToTheGuildFieldWhichTellsTheGuildsStanding) {
    FoundGuild(3000);
    // Given before the pass, so that the field's entry below has a standing other than zero to
    // tell.
    s.road.guild.points = kRoadChallengeWinPoints;
    IntoHouse();
    AnswerAreaPass(s, Box(kRoadGuildFieldGateBox));
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x020B});
    // The zone follows the player's four-byte id, hence offset 4.
    EXPECT_EQ(U16(s.sent[0].fields, 4), kRoadGuildFieldZone);
    EXPECT_EQ(s.notes.back(),
              "# game: through the guild field's gate to the guild field of \"Meadowguard\"");
    s.sent.clear();
    SendWorldRoad(s);
    // The points, the player as the one member in the field, the guild's id.
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0505, 0x0507, 0x0D27}));
    EXPECT_EQ(s.sent[2].fields,
              PacketWriter().U32(kRoadChallengeWinPoints).U32(1).U32(kRoadFoundedGuildId).Data());
    ExpectClientReadsAll(s);
    // Its way out leads to the start on the meadow.
    s.sent.clear();
    AnswerAreaPass(s, Box(kRoadGuildGateBox));
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x020B});
    EXPECT_EQ(U16(s.sent[0].fields, 4), kRoadMeadowZone);
    // The pass itself has changed the zone already; no entry was sent before this check.
    EXPECT_EQ(s.road.travel.zone, kRoadMeadowZone);
}

TEST_F(WorldGuildHouseTest, TheGateCarriesNoOneWithoutAGuildNorThroughABoxThatLeadsNowhere) {
    // Passing checks membership again and does not rely on an earlier question: the refusal comes
    // as 0x020A, the answer to asking, instead of the move 0x020B.
    AnswerAreaPass(s, Box(kRoadGuildGateBox));
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x020A});
    EXPECT_EQ(s.sent[0].fields, PacketWriter().U8(0).U8(kRoadAreaMembersOnly).Data());
    // With a guild in place, the silence that follows can only come from the unknown box and from
    // the wrong length.
    FoundGuild(0);
    s.sent.clear();
    AnswerAreaPass(s, Box(3));
    AnswerAreaPass(s, PacketWriter().U8(0).U8(0).Data());
    EXPECT_TRUE(s.sent.empty());
    EXPECT_EQ(s.road.travel.zone, kRoadMeadowZone);
    // No crossing may be left pending after a refused pass.
    EXPECT_FALSE(s.road.travel.arriving);
}

TEST_F(WorldGuildHouseTest, AServiceIsRaisedForItsCostAndWhatCannotBeIsRefused) {
    const struct {
        const char* name;
        uint32_t etin;
        uint8_t gateKeeperLevel;  // its upkeep is tied
        bool guild, inHouse;
        std::vector<uint8_t> request;
        std::vector<uint8_t> answer;  // empty: no answer
        uint32_t etinAfter;
    } cases[] = {
        {"the merchant raised", 3000, 0, true, true, Upgrade(257, 1),
         UpgradeAnswer(kRoadUpgradeDone, 257, 1), 2900},
        {"the reserve and the upkeep are tied", 2300, 1, true, true, Upgrade(257, 1),
         UpgradeAnswer(kRoadUpgradeDone, 257, 1), 2200},
        {"one etin short of the cost", 2299, 1, true, true, Upgrade(257, 1),
         UpgradeAnswer(kRoadUpgradeTooLittleEtin, 257, 0), 2299},
        {"the healer beyond the free etin", 3000, 0, true, true, Upgrade(1025, 1),
         UpgradeAnswer(kRoadUpgradeTooLittleEtin, 1025, 0), 3000},
        {"a level skipped", 9000, 0, true, true, Upgrade(257, 2),
         UpgradeAnswer(kRoadUpgradeWrongLevel, 257, 0), 9000},
        {"beyond the top level", 90000, 3, true, true, Upgrade(2, 4),
         UpgradeAnswer(kRoadUpgradeWrongLevel, 2, 3), 90000},
        {"no such service", 9000, 0, true, true, Upgrade(99, 1),
         UpgradeAnswer(kRoadUpgradeNoService, 99, 0), 9000},
        {"no guild", 9000, 0, false, true, Upgrade(257, 1),
         UpgradeAnswer(kRoadUpgradeNotMaster, 257, 0), 9000},
        {"outside the house", 9000, 0, true, false, Upgrade(257, 1),
         UpgradeAnswer(kRoadUpgradeNotMaster, 257, 0), 9000},
        {"a request of the wrong length",
         9000,
         0,
         true,
         true,
         PacketWriter().U16(257).Data(),
         {},
         9000},
    };
    // The sums show the rule: the merchant costs 100 (3000 to 2900), and with the gate keeper at
    // level 1 another 2200 must stay untouched. So 2300 is just enough and leaves 2200, while 2299
    // is refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s.road.guild = {};
        if (c.guild) {
            FoundGuild(c.etin);
        } else {
            // The etin is there even without a guild, so that row is refused for the missing guild
            // and not for the money.
            s.road.guild.etin = c.etin;
        }
        // Index 0 is service 2, which is why asking it for level 4 from 3 answers with level 3.
        s.road.guild.levels[0] = c.gateKeeperLevel;
        s.road.travel.zone = c.inHouse ? kRoadGuildHouseZone : kRoadMeadowZone;
        s.sent.clear();
        AnswerGuildUpgrade(s, c.request);
        // Checked ahead of the branches, so it covers the unanswered request as well.
        EXPECT_EQ(s.road.guild.etin, c.etinAfter);
        if (c.answer.empty()) {
            EXPECT_TRUE(s.sent.empty());
            continue;
        }
        ASSERT_FALSE(s.sent.empty());
        EXPECT_EQ(s.sent[0].opcode, 0x0D25);
        EXPECT_EQ(s.sent[0].fields, c.answer);
        if (c.answer[0] == kRoadUpgradeDone) {
            // The etin left follows the raise.
            ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0D25, 0x0D23}));
            EXPECT_EQ(s.sent[1].fields, PacketWriter().U32(c.etinAfter).Data());
            // Index 1 can be fixed here because both rows that succeed raise service 257 to level
            // 1.
            EXPECT_EQ(s.road.guild.levels[1], 1);
        } else {
            EXPECT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0D25});
            EXPECT_EQ(s.road.guild.levels[1], 0);
        }
        ExpectClientReadsAll(s);
    }
}

TEST_F(WorldGuildHouseTest, ServicesRiseLevelByLevelToTheirTop) {
    FoundGuild(100000);
    IntoHouse();
    // Each step asks for exactly one level more than the last, as a skipped level is refused. The
    // answers pile up in s.sent, so the check below looks for the last 0x0D25.
    for (uint8_t level = 1; level <= 5; ++level) {
        AnswerGuildUpgrade(s, Upgrade(6, level));
    }
    AnswerGuildUpgrade(s, Upgrade(6, 6));
    // Service 6 is the fourth in the house's list, so its level is at index 3.
    EXPECT_EQ(s.road.guild.levels[3], 5);
    ASSERT_NE(s.Last(0x0D25), nullptr);
    EXPECT_EQ(s.Last(0x0D25)->fields, UpgradeAnswer(kRoadUpgradeWrongLevel, 6, 5));
    // 200 + 500 + 1000 + 2000 + 5000.
    EXPECT_EQ(s.road.guild.etin, 100000u - 8700u);
}

}  // namespace
