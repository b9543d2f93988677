// The practice road's guilds without a socket: the guild master, the guild house keeper and the
// known guilds' ranking at the world entry; a guild founded with its member list, the player's
// own entry and its ranking record; the foundings refused or not answered; the guild's etin.
// Each message is read back through the client's own decoders.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/net/testserver/world_road_fixture.h"
#include "tools/testserver/world_guild.h"
#include "tools/writers/packet_writer.h"

namespace {

using namespace velmor::practice;
using namespace velmor::practice::road_test;
using velmor::test::PacketWriter;

// The founding's request as the client sends it: the name in 25 bytes, the introduction's
// UTF-16 in 130.
std::vector<uint8_t> Found(const std::string& name, const std::u16string& introduction) {
    PacketWriter w;
    w.Text(name, 25);
    // The loop writes all 65 units and pads with zeros, which keeps the request at 25 + 130 = 155
    // bytes whatever the text's length. An introduction of 65 units or more fills the field and
    // leaves no closing zero.
    for (size_t i = 0; i < 65; ++i) {
        w.U16(i < introduction.size() ? introduction[i] : 0);
    }
    return w.Data();
}

// Reads a fixed-width text up to its first zero, or the full width if there is none. The field
// must lie wholly inside the message, since the search runs to at + width without looking at the
// size.
std::string TextAt(const std::vector<uint8_t>& fields, size_t at, size_t width) {
    const auto begin = fields.begin() + static_cast<std::ptrdiff_t>(at);
    return {begin, std::find(begin, begin + static_cast<std::ptrdiff_t>(width), uint8_t{0})};
}

using WorldGuildTest = EnteredRoadTest;

TEST(WorldGuildEntryTest, BothNpcsStandAndTheKnownGuildsAreRanked) {
    RecordingSession s;
    s.road.playerId = kPlayer;
    SendWorldRoad(s);
    for (const auto& [id, kind, type] :
         {std::tuple{kRoadGuildMasterId, kRoadGuildMasterKind, kRoadGuildMasterType},
          std::tuple{kRoadGuildHouseId, kRoadGuildHouseKind, kRoadGuildHouseType}}) {
        // The id is copied into the capture under its own name because C++17 does not let a lambda
        // capture a structured binding directly.
        const auto npc = std::find_if(s.sent.begin(), s.sent.end(), [id = id](const Sent& m) {
            return m.opcode == 0x0E01 && U32(m.fields, 0) == id;
        });
        ASSERT_NE(npc, s.sent.end()) << id;
        EXPECT_EQ(npc->fields[4], kind) << id;
        EXPECT_EQ(U16(npc->fields, 5), type) << id;
    }
    const Sent* ranking = s.Last(0x0D2F);
    ASSERT_NE(ranking, nullptr);
    // One byte of count, then 185 bytes a guild: id 4, name 25, master 21, introduction 130,
    // ranking 1 and points 4.
    ASSERT_EQ(ranking->fields.size(), 1 + 185 * std::size(kRoadGuilds));
    EXPECT_EQ(ranking->fields[0], std::size(kRoadGuilds));
    for (size_t i = 0; i < std::size(kRoadGuilds); ++i) {
        // The count byte shifts the records by one, so the first starts at byte 1 and the second
        // at 186.
        const size_t at = 1 + 185 * i;
        EXPECT_EQ(U32(ranking->fields, at), kRoadGuilds[i].id);
        EXPECT_EQ(TextAt(ranking->fields, at + 4, 25), kRoadGuilds[i].name);
        EXPECT_EQ(TextAt(ranking->fields, at + 29, 21), kRoadGuilds[i].master);
        EXPECT_EQ(ranking->fields[at + 180], kRoadGuilds[i].ranking);
        EXPECT_EQ(U32(ranking->fields, at + 181), kRoadGuilds[i].points);
        // The introduction's last unit ends it.
        EXPECT_EQ(U16(ranking->fields, at + 50 + 128), 0);
    }
    ExpectClientReadsAll(s);
}

TEST_F(WorldGuildTest, AFoundedGuildBringsItsMasterAndItsRankingRecord) {
    // Name and level are set before the founding because the member entry and the ranking record
    // are built from them.
    s.road.playerName = "Aldric";
    s.road.chars.level = 9;
    AnswerGuildFound(s, Found("Meadowguard", u"Welcome"));
    // The founding's result comes first, then the member list, the player's own entry and the
    // guild's ranking record.
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0D21, 0x0D12, 0x0D14, 0x0D30}));
    ExpectClientReadsAll(s);
    const std::vector<uint8_t> request = Found("Meadowguard", u"Welcome");
    EXPECT_EQ(s.sent[0].fields,
              PacketWriter()
                  .U8(kRoadGuildFounded)
                  .U32(kRoadFoundedGuildId)
                  .U8(0)
                  .Text("Meadowguard", 25)
                  .Bytes(std::vector<uint8_t>(request.begin() + 25, request.end()))
                  .Data());
    // The player's entry takes 4 + 1 + 2 + 1 + 21 = 29 bytes and is expected twice, in the member
    // list and in the message after it.
    const std::vector<uint8_t> own = PacketWriter()
                                         .U32(kPlayer)
                                         .U8(kRoadGuildMasterGrade)
                                         .U16(9)
                                         .U8(kRoadGuildPlayerJob)
                                         .Text("Aldric", 21)
                                         .Data();
    // The list opens with its count, and the founder is the one member.
    std::vector<uint8_t> members{1};
    members.insert(members.end(), own.begin(), own.end());
    EXPECT_EQ(s.sent[1].fields, members);
    // One byte stands before the entry in this message; it is skipped here and the rest has to
    // match the list's entry exactly.
    EXPECT_EQ(std::vector<uint8_t>(s.sent[2].fields.begin() + 1, s.sent[2].fields.end()), own);
    const std::vector<uint8_t>& record = s.sent[3].fields;
    ASSERT_EQ(record.size(), 185u);
    EXPECT_EQ(U32(record, 0), kRoadFoundedGuildId);
    EXPECT_EQ(TextAt(record, 4, 25), "Meadowguard");
    EXPECT_EQ(TextAt(record, 29, 21), "Aldric");
    EXPECT_EQ(U16(record, 50), u'W');
    // Units are two bytes wide: the seventh letter of "Welcome" lies at 50 + 12 = 62 and the zero
    // that ends the text at 64.
    EXPECT_EQ(U16(record, 50 + 2 * 6), u'e');
    EXPECT_EQ(U16(record, 50 + 2 * 7), 0);
    // A new guild enters the ranking without a place and with no points.
    EXPECT_EQ(record[180], kRoadUnrankedGuild);
    EXPECT_EQ(U32(record, 181), 0u);
    EXPECT_EQ(s.notes.back(), "# game: guild \"Meadowguard\" founded by Aldric: \"Welcome\"");

    // The guild's etin: none yet.
    s.sent.clear();
    AnswerGuildEtin(s, {});
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0D23});
    EXPECT_EQ(s.sent[0].fields, PacketWriter().U32(0).Data());
    EXPECT_EQ(s.notes.back(), "# game: guild etin 0 of \"Meadowguard\"");
    ExpectClientReadsAll(s);

    // A second guild while the player leads one is refused.
    s.sent.clear();
    // The name is a new one, so the refusal comes from the guild founded above and not from a name
    // already taken.
    AnswerGuildFound(s, Found("Hillguard", u"Hello"));
    ASSERT_EQ(s.Opcodes(), std::vector<uint16_t>{0x0D21});
    EXPECT_EQ(s.sent[0].fields[0], kRoadGuildRefused);
    EXPECT_EQ(s.notes.back(),
              "# game: guild \"Hillguard\" not founded: the player leads a guild already");
}

TEST_F(WorldGuildTest, FoundingsThatCannotBeAreRefusedOrGetNoAnswer) {
    // The cases share one session, which works because a refused founding leaves the guild's id at
    // 0. Otherwise the later cases would be refused for leading a guild already. The name check
    // ignores case, so "oAKSHIELD" collides with a known guild.
    const struct {
        const char* what;
        std::vector<uint8_t> fields;
        std::vector<uint16_t> answers;
        std::string note;
    } kCases[] = {
        {"a known guild's name in other letters",
         Found("oAKSHIELD", u"Hi"),
         {0x0D21},
         "# game: guild \"oAKSHIELD\" not founded: the name is taken"},
        {"no name", Found("", u"Hi"), {0x0D21}, "# game: guild \"\" not founded: no name"},
        {"a short request", {1, 2, 3}, {}, "# game: guild founding refused: malformed request"},
    };
    for (const auto& c : kCases) {
        s.sent.clear();
        AnswerGuildFound(s, c.fields);
        EXPECT_EQ(s.Opcodes(), c.answers) << c.what;
        EXPECT_EQ(s.notes.back(), c.note) << c.what;
        // The malformed request is noted but not answered, so there is no result byte to look at
        // in that case.
        if (!s.sent.empty()) {
            EXPECT_EQ(s.sent[0].fields[0], kRoadGuildRefused) << c.what;
        }
        ExpectClientReadsAll(s);
        EXPECT_EQ(s.road.guild.id, 0u) << c.what;
    }
    // Without a guild the etin is 0; a query with a body gets no answer.
    s.sent.clear();
    AnswerGuildEtin(s, {});
    EXPECT_EQ(s.notes.back(), "# game: guild etin 0 (no guild)");
    s.sent.clear();
    // The query is expected to be empty, so a single byte of body is enough to leave it
    // unanswered.
    AnswerGuildEtin(s, {1});
    EXPECT_TRUE(s.sent.empty());
}

}  // namespace
