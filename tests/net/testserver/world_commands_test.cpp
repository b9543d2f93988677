// The practice road's answers to a game master's commands: each confirmed (0xF501 with 0) and
// followed by what it asks for, or refused with its own opcode; every message read back through
// the client's decoders. A player who is not a game master, and a request that is not whole, get
// no answer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/net/testserver/world_road_fixture.h"
#include "tools/testserver/world_commands.h"
#include "tools/testserver/world_social.h"

namespace {

using namespace velmor::practice;
using namespace velmor::practice::road_test;

// The name goes into a field of 21 bytes; the tests below send one of 10 bytes and expect no
// answer.
std::vector<uint8_t> CmdName(const std::string& name) {
    return PacketWriter().Text(name, 21).Data();
}

// The count includes the closing zero unit, so "dusk" is sent with 5, its four units and the zero.
// It is a single byte: a text may have at most 254 units before the count wraps to 0.
std::vector<uint8_t> CmdNotice(uint16_t value, const std::u16string& text) {
    PacketWriter w;
    w.U16(value).U8(static_cast<uint8_t>(text.size() + 1));
    TextUnits(w, text);
    return w.U16(0).Data();
}

std::vector<uint8_t> CmdSet(uint8_t code, uint32_t value, const std::string& name) {
    return PacketWriter().U8(code).U32(value).Text(name, 21).Data();
}

class WorldCommandsTest : public WorldRoadTest {
protected:
    // The base class sets up the road first, then the name and the level are put in place. The
    // mode commands address the player as "Aldric", so the name has to match; clearing the list
    // last leaves only what a command sends.
    void SetUp() override {
        WorldRoadTest::SetUp();
        s.road.playerName = "Aldric";
        s.MutableOptions().authLevel = kRoadGameMasterLevel;
        s.sent.clear();
    }
};

struct CmdCase {
    const char* what;
    uint16_t opcode;
    std::vector<uint8_t> fields;
    // 0 confirms the command; a refusal carries the opcode of the refused command instead.
    uint16_t result;  // 0xF501's code
    std::vector<uint16_t> sent;
};

// Shared by two tests. The first checks the result and the opcodes sent; the one for players uses
// only the requests, which are whole, so that only the level can explain their silence.
std::vector<CmdCase> CmdCases() {
    return {
        {"character shown", 0xFA01, {}, 0, {0xF501}},
        {"the neighbour watched", 0xFA08, CmdName(kRoadNeighbourName), 0, {0xF501, 0xFA08}},
        {"an unknown player watched", 0xFA08, CmdName("Nobody"), 0xFA08, {0xF501}},
        {"the neighbour queried", 0xF901, CmdName(kRoadNeighbourName), 0, {0xF501, 0xF901}},
        {"an unknown player queried", 0xF901, CmdName("Nobody"), 0xF901, {0xF501}},
        {"a notice", 0xFA35, CmdNotice(1, u"the gates close"), 0, {0xF501, 0xFA35}},
        {"an empty notice", 0xFA35, PacketWriter().U16(1).U8(1).U16(0).Data(), 0xFA35, {0xF501}},
        {"a zone notice", 0xF909, CmdNotice(0, u"the bridge is mended"), 0, {0xF501, 0xF909}},
        {"an empty zone notice", 0xF909, PacketWriter().U16(0).U8(1).U16(0).Data(), 0xF909,
         {0xF501}},
        {"the own mode set", 0xFA39, CmdSet(kRoadStatMode, 3, "Aldric"), 0, {0xF501, 0xFA39}},
        {"a mode past the highest", 0xFA39, CmdSet(kRoadStatMode, 4, "Aldric"), 0xFA39, {0xF501}},
        {"another value", 0xFA39, CmdSet(1, 30, "Aldric"), 0xFA39, {0xF501}},
        {"another player's mode", 0xFA39, CmdSet(kRoadStatMode, 3, "Nobody"), 0xFA39, {0xF501}},
    };
}

TEST_F(WorldCommandsTest, EachCommandIsConfirmedAndAnsweredOrRefusedWithItsOpcode) {
    for (const CmdCase& c : CmdCases()) {
        s.sent.clear();
        // Goes through the table of rows instead of calling the handler by name, so the link from
        // opcode to handler is tested as well.
        const PracticeRow* row = FindPracticeRow(PracticePort::Game, c.opcode);
        ASSERT_NE(row, nullptr) << c.what;
        ASSERT_NE(row->answer, nullptr) << c.what;
        row->answer(s, c.fields);
        // Fatal, because the next line reads the first message and the list must not be empty
        // there.
        ASSERT_EQ(s.Opcodes(), c.sent) << c.what;
        EXPECT_EQ(U16(s.sent[0].fields, 0), c.result) << c.what;
        // The notice reaches the client's handler as its text alone: read whole, nothing left.
        RecordingSession others;
        // Notices are handed to the client's decoder one at a time here; all other messages are
        // gathered and read together after the loop.
        for (const Sent& m : s.sent) {
            if (m.opcode != 0xFA35 && m.opcode != 0xF909) {
                others.sent.push_back(m);
                continue;
            }
            ListRecorder handler;
            velmor::test::DispatchMessage(handler, m.opcode, m.fields);
            EXPECT_EQ(handler.Reports(), 0) << c.what;
            ASSERT_EQ(handler.wire.size(), 1u) << c.what;
            // The three bytes that do not reach the handler are the count byte and the two-byte
            // terminator. For "dusk" the message has 1 + 8 + 2 = 11 bytes and the handler gets 8.
            EXPECT_EQ(handler.wire[0].bytes.size(), m.fields.size() - 3) << "the units of " << c.what;
        }
        ExpectClientReadsAll(others);
    }
}

TEST_F(WorldCommandsTest, TheAnswersCarryWhatWasAskedFor) {
    // The neighbour's place: the zone and where the walker stands.
    StillCrowd();
    AnswerGmWatch(s, CmdName(kRoadNeighbourName));
    float x = 0.0f, z = 0.0f;
    // The expected place is worked out from the walker's current corner, so the test does not
    // depend on which corner that is.
    RoadLoopCorner(s.road.walkerCorner, x, z);
    EXPECT_EQ(s.Last(0xFA08)->fields,
              PacketWriter().U16(1).F32(x).F32(kRoadStartY).F32(z).Data());

    // The report: the neighbour's level, then one item, the sword.
    AnswerGmQuery(s, CmdName(kRoadNeighbourName));
    const std::vector<uint8_t>& report = s.Last(0xF901)->fields;
    EXPECT_EQ(U16(report, 1), kRoadNeighbourLevel);
    // The offset of the item count: 1 + 2 + 4 + 4 + 20 + 3 = 34. With the count byte and one item
    // of 50 bytes the whole report has 85.
    constexpr size_t kCount = 1 + 2 + 4 + 4 + 20 + 3;
    ASSERT_EQ(report.size(), kCount + 1 + 50);
    EXPECT_EQ(report[kCount], 1);
    // The item starts right after the count; its type and type id are its second and third bytes.
    EXPECT_EQ(report[kCount + 2], kRoadItems[0].type);
    EXPECT_EQ(report[kCount + 3], kRoadItems[0].typeId);

    // The notice goes to every player with its text alone.
    AnswerGmNotice(s, CmdNotice(7, u"dusk"));
    // The 7 in the request does not come back: the expected message is the count 5, the four units
    // and the zero.
    PacketWriter notice;
    notice.U8(5);
    TextUnits(notice, u"dusk");
    EXPECT_EQ(s.Last(0xFA35)->fields, notice.U16(0).Data());

    // The mode.
    AnswerGmSet(s, CmdSet(kRoadStatMode, 3, "Aldric"));
    // The answer repeats the code and the value but leaves out the name.
    EXPECT_EQ(s.Last(0xFA39)->fields, PacketWriter().U8(kRoadStatMode).U32(3).Data());
    EXPECT_EQ(s.notes.back(), "# game: GM set Aldric's mode to 3");
}

// The count has 16 bits here, unlike the single byte of a notice. An empty text is still whole:
// the count is 1 and the terminator follows alone.
std::vector<uint8_t> PetitionReply(uint8_t action, uint32_t id, const std::u16string& text) {
    PacketWriter w;
    w.U8(action).U32(id).U16(static_cast<uint16_t>(text.size() + 1));
    TextUnits(w, text);
    return w.U16(0).Data();
}

// Has no action byte; the receiver's name stands between the petition's number and the text.
std::vector<uint8_t> PetitionForward(uint32_t id, const std::string& name,
                                     const std::u16string& text) {
    PacketWriter w;
    w.U32(id).Text(name, 21).U16(static_cast<uint16_t>(text.size() + 1));
    TextUnits(w, text);
    return w.U16(0).Data();
}

// Empties the sent list before it asks, so callers must check earlier messages first. If the
// answer is not exactly one 0xF204 it returns 0xFFFF, which no expected count equals.
uint16_t WaitingPetitions(RecordingSession& s) {
    s.sent.clear();
    AnswerPetitionCount(s, {});
    return s.sent.size() == 1 && s.sent[0].opcode == 0xF204 ? U16(s.sent[0].fields, 0) : 0xFFFF;
}

TEST_F(WorldCommandsTest, PetitionsAreSentCountedAndLeaveTheQueueOnceAnsweredDeletedOrForwarded) {
    EXPECT_EQ(WaitingPetitions(s), std::size(kRoadPetitions));
    s.sent.clear();
    AnswerPetitionQueue(s, {});
    ASSERT_EQ(s.Opcodes(), (std::vector<uint16_t>{0xF201, 0xF201, 0xF201}));
    // Each petition as the client's handler reads it: kind, number, date, name, the text with
    // its terminator counted.
    const std::vector<uint8_t>& first = s.sent[0].fields;
    EXPECT_EQ(U16(first, 0), kRoadPetitions[0].kind);
    EXPECT_EQ(U32(first, 2), kRoadPetitions[0].id);
    EXPECT_EQ(U32(first, 6), kRoadPetitions[0].date);
    // Reads up to the first zero byte, so this also relies on the name being terminated within its
    // field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&first[10])), "Wren");
    const std::u16string text = kRoadPetitions[0].text;
    // The count stands after kind, number, date and name: 2 + 4 + 4 + 21 = 31. The text starts at
    // 33, so one of four units makes a message of 33 + 10 = 43 bytes.
    EXPECT_EQ(U16(first, 31), text.size() + 1);
    EXPECT_EQ(first.size(), 33 + 2 * (text.size() + 1));
    ExpectClientReadsAll(s);

    struct Case {
        const char* what;
        std::vector<uint8_t> fields;
        bool forward;
        uint16_t left;
    };
    // The cases share one queue and must run in this order. Petition 1 leaves when answered (3 to
    // 2), petition 2 when forwarded to the keeper (2 to 1) and petition 3 when deleted (1 to 0);
    // each case in between must leave the count as it was.
    const Case cases[] = {
        {"held: it stays", PetitionReply(1, 1, u"looking into it"), false, 3},
        {"an unknown action", PetitionReply(4, 1, u"?"), false, 3},
        {"an unknown petition", PetitionReply(2, 9, u"done"), false, 3},
        {"a reply cut short", PetitionReply(2, 1, u"done"), false, 3},
        {"answered with an empty text", PetitionReply(2, 1, u""), false, 2},
        {"answered twice", PetitionReply(2, 1, u"again"), false, 2},
        {"forwarded to a player", PetitionForward(2, "Wren", u"yours"), true, 2},
        {"forwarded to the keeper", PetitionForward(2, kRoadPetitionKeeper, u"yours"), true, 1},
        {"deleted", PetitionReply(3, 3, u"not a petition"), false, 0},
        {"held once gone", PetitionReply(1, 3, u"wait"), false, 0},
    };
    for (const Case& c : cases) {
        s.sent.clear();
        std::vector<uint8_t> fields = c.fields;
        // The case is picked by its label, so the two texts must stay the same. Without the lost
        // byte, half of the terminator, the reply would be whole and would take petition 1 out of
        // the queue too early.
        if (std::string(c.what) == "a reply cut short") {
            fields.pop_back();
        }
        (c.forward ? AnswerPetitionForward : AnswerPetitionReply)(s, fields);
        // Has to come before the count below, which clears the list.
        EXPECT_TRUE(s.sent.empty()) << c.what << ": nothing goes back to the game master";
        EXPECT_EQ(WaitingPetitions(s), c.left) << c.what;
    }
    EXPECT_EQ(s.notes.back(), "# game: 0 petitions wait");

    // A player asks in vain.
    s.MutableOptions().authLevel = 100;
    s.sent.clear();
    AnswerPetitionQueue(s, {});
    AnswerPetitionCount(s, {});
    EXPECT_TRUE(s.sent.empty());
}

TEST_F(WorldCommandsTest, AStruckMonsterDiesWithoutExperienceAndComesBack) {
    // Kept from before the blow, to show that this kill adds nothing to it.
    const uint32_t experience = s.road.experience;
    const uint32_t id = s.road.monsters[0].id;
    AnswerGmKillMonster(s, PacketWriter().U32(id).Data());
    EXPECT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x0305, 0x0606}));
    EXPECT_TRUE(s.road.monsters[0].dead);
    EXPECT_EQ(s.road.experience, experience);
    ExpectClientReadsAll(s);
    // Dead already, unknown, or asked by a player: nothing.
    s.sent.clear();
    AnswerGmKillMonster(s, PacketWriter().U32(id).Data());
    AnswerGmKillMonster(s, PacketWriter().U32(12345).Data());
    s.MutableOptions().authLevel = 100;
    // This monster is alive and known, so only the player's level can be the reason for no answer.
    AnswerGmKillMonster(s, PacketWriter().U32(s.road.monsters[1].id).Data());
    EXPECT_TRUE(s.sent.empty());
    EXPECT_FALSE(s.road.monsters[1].dead);
    // Back after the killed monsters' time.
    TickWorldRoad(s, s.road.monsters[0].killedAt + std::chrono::seconds(10));
    // The tick is handed a time ten seconds after the recorded kill, so the test does not really
    // wait.
    EXPECT_FALSE(s.road.monsters[0].dead);
    // The list was cleared after the kill, so this message can only come from the monster's
    // return.
    EXPECT_NE(s.Last(0x0601), nullptr);
}

TEST_F(WorldCommandsTest, APlayerOrARequestThatIsNotWholeGetsNoAnswer) {
    // Fills the whole field with letters, so its length is right and only the closing zero is
    // lacking.
    std::vector<uint8_t> unterminated(21, 'a');
    const std::vector<CmdCase> broken = {
        {"a character request with fields", 0xFA01, {1}, 0, {}},
        {"a name without its terminator", 0xFA08, unterminated, 0, {}},
        {"a short name field", 0xF901, PacketWriter().Text("Neighbour", 10).Data(), 0, {}},
        {"a notice cut short", 0xFA35, PacketWriter().U16(1).Data(), 0, {}},
        {"a set without its name", 0xFA39, PacketWriter().U8(0).U32(3).Data(), 0, {}},
    };
    for (const CmdCase& c : broken) {
        s.sent.clear();
        // The row is used without a check, so each opcode listed above needs a row with an answer;
        // the first test asserts this for the same opcodes.
        FindPracticeRow(PracticePort::Game, c.opcode)->answer(s, c.fields);
        EXPECT_TRUE(s.sent.empty()) << c.what;
    }
    s.MutableOptions().authLevel = 100;
    for (const CmdCase& c : CmdCases()) {
        s.sent.clear();
        FindPracticeRow(PracticePort::Game, c.opcode)->answer(s, c.fields);
        EXPECT_TRUE(s.sent.empty()) << "a player: " << c.what;
    }
    EXPECT_EQ(s.road.playerName, "Aldric");
}

// Like a notice without its leading value: a one-byte count that includes the terminator, the
// units, then the zero.
std::vector<uint8_t> CmdChat(const std::u16string& text) {
    PacketWriter w;
    w.U8(static_cast<uint8_t>(text.size() + 1));
    TextUnits(w, text);
    return w.U16(0).Data();
}

// Built on the plain road fixture, so the player starts without the rank and has to gain it by
// chat.
TEST_F(WorldRoadTest, TheNeighbourGivesTheRankWhenAskedAndTakesItBackWhenTheMeadowIsGiven) {
    // Another line changes nothing; a game master's chat from a player gets no answer.
    AnswerChat(s, CmdChat(u"hello"));
    EXPECT_EQ(s.Last(0xF601), nullptr);
    s.sent.clear();
    // The right words in a game master's chat do nothing while the player lacks the rank.
    AnswerGmChat(s, CmdChat(kRoadRankReturn));
    EXPECT_TRUE(s.sent.empty());

    AnswerChat(s, CmdChat(kRoadRankAsk));
    ASSERT_NE(s.Last(0xF601), nullptr);
    EXPECT_EQ(s.Last(0xF601)->fields, std::vector<uint8_t>{kRoadGameMasterLevel});
    EXPECT_EQ(s.road.rank, kRoadGameMasterLevel);
    s.sent.clear();
    // Asking again while holding the rank must not send the level a second time.
    AnswerChat(s, CmdChat(kRoadRankAsk));
    EXPECT_EQ(s.Last(0xF601), nullptr) << "given once";

    // As a game master: the commands are answered, its chat is repeated, and giving the meadow
    // back ends the rank.
    s.sent.clear();
    AnswerGmCharOn(s, {});
    EXPECT_EQ(s.Opcodes(), std::vector<uint16_t>{0xF501});
    s.sent.clear();
    AnswerGmChat(s, CmdChat(u"hello all"));
    EXPECT_EQ(s.Opcodes(), std::vector<uint16_t>{0x1101});
    s.sent.clear();
    AnswerGmChat(s, CmdChat(kRoadRankReturn));
    // The line is repeated first and the rank ends after it, so the last words still go out as a
    // game master's chat.
    EXPECT_EQ(s.Opcodes(), (std::vector<uint16_t>{0x1101, 0xF601}));
    EXPECT_EQ(s.Last(0xF601)->fields, std::vector<uint8_t>{kRoadPlayerLevel});
    ExpectClientReadsAll(s);
    s.sent.clear();
    AnswerGmCharOn(s, {});
    EXPECT_TRUE(s.sent.empty()) << "a player again";
}

// Uses a bare session without the fixture, so the name must come from the handlers themselves,
// called in the order of a real login: account, character, world.
TEST(WorldCommandsAccount, TheLoginGivesTheAccountsLevelAndTheSelectNamesThePlayer) {
    RecordingSession s;
    s.MutableOptions().authLevel = kRoadGameMasterLevel;
    FindPracticeRow(PracticePort::Login, 0xA110)->answer(s, {'d', 'e', 'm', 'o'});
    ASSERT_FALSE(s.sent.empty());
    EXPECT_EQ(s.sent[0].opcode, 0xA102);
    // The account's level is the sixth byte of the login answer's fields.
    EXPECT_EQ(s.sent[0].fields[5], kRoadGameMasterLevel);
    FindPracticeRow(PracticePort::Game, 0x0104)->answer(s, PacketWriter().U32(kPlayer).Data());
    EXPECT_EQ(s.road.playerName, "Aldric");
    // Entering the world fills in the road's state, and the name chosen at the select must survive
    // that.
    SendWorldRoad(s);
    EXPECT_EQ(s.road.playerName, "Aldric") << "kept at the world entry";
}

}  // namespace
