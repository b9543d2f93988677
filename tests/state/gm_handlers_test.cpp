// The game-master and administration replies, applied through the program's decoders.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/program/program_state.h"
#include "state/handlers/gm.h"
#include "state/handlers/misc_hooks.h"
#include "state/skill_stats.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tests/state/actions_fixture.h"

namespace velmor::test {
namespace {

using TextLine = std::tuple<std::u16string, int32_t, int32_t>;  // text, colour, chat type

// Builds the byte string that a placed move is expected to leave in SentRequests(): the 0x0501
// opcode, one byte of 0x84, the angle in whole degrees, then x, height and z. The comparison is
// byte for byte, so field order and widths matter as much as the values.
std::vector<uint8_t> MoveRequest(uint16_t angle, float x, float h, float z) {
    return PacketWriter().U16(0x0501).U8(0x80 | 4).U16(angle).F32(x).F32(h).F32(z).Data();
}

// Fixture that keeps free-form chat text apart from numbered messages: the hook installed here
// fills m_texts, while the inherited m_lines holds message number, colour and chat type. A test
// can thus tell which of the two routes a reply took.
class GmTest : public ActionsTest {
protected:
    GmTest() {
        GetStateHooks().textChatLine = [this](const std::u16string& text, int32_t colour,
                                              int32_t type) {
            m_texts.emplace_back(text, colour, type);
        };
        // These two are globals that tests overwrite, so they are set both here and in the
        // destructor; otherwise one test's transition or disabled input would leak into the next.
        InGameTransition = 0;
        WorldInputFlag = 1;
    }
    // Resetting the misc hooks matters because a test may install a lambda that refers to its own
    // local variables, which are gone by the time this runs.
    ~GmTest() override {
        InGameTransition = 0;
        WorldInputFlag = 1;
        ResetMiscHandlerHooks();
        SystemMessages().Clear();
    }
    // The move replies share this payload: character id, map, then three floats with the height in
    // the middle.
    static PacketWriter Place(uint32_t id, uint16_t map, float x, float y, float z) {
        return PacketWriter().U32(id).U16(map).F32(x).F32(y).F32(z);
    }

    std::vector<TextLine> m_texts;
};

TEST_F(GmTest, ACommandResultEchoesOrNamesTheRefusedCommand) {
    Send(0xF501, PacketWriter().U16(0));
    EXPECT_TRUE(m_texts.empty());
    EXPECT_TRUE(m_lines.empty());

    // Code 0 takes the oldest text, so "/first" is echoed and two remain for the refusals below.
    m_net.m_CommandTexts = {u"/first", u"/second", u"/third"};
    Send(0xF501, PacketWriter().U16(0));
    EXPECT_EQ(m_texts, (std::vector<TextLine>{{u"/first", 46, 54}}));
    struct Case {
        uint16_t code;
        int32_t message;
    };
    // The first two codes use up the remaining texts; the other five arrive with nothing queued
    // and must still print their message.
    for (const Case c : {Case{0xF70C, 2036}, {0xF703, 2031}, {0xFA0C, 2018}, {0xFA07, 2014},
                         {0xF90B, 2023}, {0x1234, 2029}, {0xF707, 2034}}) {
        Clear();
        Send(0xF501, PacketWriter().U16(c.code));
        EXPECT_EQ(m_lines, (std::vector<Line>{{c.message, 47, 54}})) << std::hex << c.code;
    }
    // Each refusal took the oldest text along; the queue ran dry after the second.
    EXPECT_TRUE(m_net.m_CommandTexts.empty());
}

TEST_F(GmTest, APositionForThePlayerMovesInsideTheMapOrToAnother) {
    m_world.AddOwn(kOwnId);
    FakeCharacter& other = m_world.Add(30);
    g_GameData.m_MapId = 12;
    Send(0xFA09, Place(kOwnId, 12, 1.0f, 2.0f, 3.0f));
    EXPECT_EQ(InGameTransition, 2);
    EXPECT_EQ(g_GameData.m_MapId, 12);
    EXPECT_FLOAT_EQ(g_GameData.m_PosZ, 3.0f);
    // The map is still 12 here, so 40 counts as another map and the transition becomes 3 instead
    // of 2.
    Send(0xFA09, Place(kOwnId, 40, 4.0f, 5.0f, 6.0f));
    EXPECT_EQ(InGameTransition, 3);
    EXPECT_EQ(g_GameData.m_MapId, 40);
    Send(0xFA09, Place(30, 40, 7.0f, 8.0f, 9.0f));
    EXPECT_FLOAT_EQ(other.Values().position[1], 8.0f);
    EXPECT_FLOAT_EQ(other.TargetPosition()[2], 9.0f);
    // Still the x of the second packet: a position for character 30 must not touch the player's
    // stored one.
    EXPECT_FLOAT_EQ(g_GameData.m_PosX, 4.0f);
}

TEST_F(GmTest, AWorldMoveStopsThePlayerAndRestsIt) {
    FakeCharacter& own = m_world.AddOwn(kOwnId);
    // The flag, movement and state all start at values the handler has to change, so none of the
    // checks below can pass by default.
    own.m_moveFlag = 0;
    own.Values().moving = 1;
    own.Values().state = 2;
    own.Values().position[1] = 11.0f;
    g_GameData.m_MapId = 12;
    Send(0xFA24, Place(kOwnId, 12, 1.0f, 2.0f, 3.0f));
    EXPECT_EQ(m_lines, (std::vector<Line>{{336, 48, 54}}));
    EXPECT_EQ(own.m_moveFlag, 1);
    EXPECT_EQ(own.Values().moving, 0);
    EXPECT_EQ(own.Values().state, 0);
    EXPECT_EQ(own.Calls(), (std::vector<std::string>{"RequestMotion 91"}));
    EXPECT_FLOAT_EQ(g_GameData.m_PosY, 2.0f);
    EXPECT_EQ(InGameTransition, 2);
    // Without the world's input the player keeps its own height.
    WorldInputFlag = 0;
    // The first packet stored 2.0 in m_PosY but left the character itself at 11.0, which is the
    // height picked up now.
    Send(0xFA24, Place(kOwnId, 12, 1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(g_GameData.m_PosY, 11.0f);
}

TEST_F(GmTest, PlacedMovesStandOnTheGroundAndReportTheMove) {
    FakeCharacter& own = m_world.AddOwn(kOwnId);
    // Facing +x, which the handler reports as 270 degrees in every row of the table.
    own.Values().direction[0] = 1.0f;
    own.Values().direction[2] = 0.0f;
    g_GameData.m_MapId = 12;
    struct Case {
        uint16_t opcode;
        float ground;
        float height;
        uint16_t angle;
    };
    // The packet's height of 99 is ignored. The result is the ground plus 0.9, as in 4.0 to 4.9,
    // but a ground of -3.0 gives -0.4 and not -2.1.
    for (const Case c : {Case{0xFA0A, 4.0f, 4.9f, 270}, {0xFA11, -3.0f, -0.4f, 270},
                         {0xFA12, 1.0f, 1.9f, 270}, {0xFA37, 2.0f, 2.9f, 270},
                         {0xF90C, 0.0f, 0.9f, 270}}) {
        SentRequests().clear();
        m_world.m_ground = c.ground;
        Send(c.opcode, Place(kOwnId, 12, 5.0f, 99.0f, 6.0f));
        EXPECT_FLOAT_EQ(g_GameData.m_PosY, c.height) << std::hex << c.opcode;
        EXPECT_EQ(SentRequests(),
                  (std::vector<std::vector<uint8_t>>{MoveRequest(c.angle, 5.0f, c.height, 6.0f)}))
            << std::hex << c.opcode;
    }
    // Facing +z gives 0 degrees, facing -x 90.
    own.Values().direction[0] = -1.0f;
    SentRequests().clear();
    // The ground is still 0.0 from the last table row, hence the height of 0.9.
    Send(0xFA11, Place(kOwnId, 12, 5.0f, 99.0f, 6.0f));
    EXPECT_EQ(SentRequests().at(0), MoveRequest(90, 5.0f, 0.9f, 6.0f));
    // 0xFA0A alone keeps the player's height without the world's input.
    WorldInputFlag = 0;
    // 7.5 differs from both the packet's 99 and the ground's 0.9, so the check shows which source
    // was used.
    own.Values().position[1] = 7.5f;
    Send(0xFA0A, Place(kOwnId, 12, 5.0f, 99.0f, 6.0f));
    EXPECT_FLOAT_EQ(g_GameData.m_PosY, 7.5f);
}

TEST_F(GmTest, PlayerValuesTakeTheKindsSlot) {
    struct Case {
        uint8_t kind;
        uint32_t value;
    };
    // Everything is sent before anything is checked, and the values all differ, so a kind that
    // lands in another's slot shows up. Kinds 9 and 10 fill stats 5 and 4, in that reversed order.
    for (const Case c : {Case{1, 55}, {2, 123456}, {3, 7}, {4, 8}, {9, 99}, {10, 44}, {11, 70000},
                         {12, 0xFFFF}, {13, 300}, {17, 5}, {18, 6}}) {
        Send(0xFA39, PacketWriter().U8(c.kind).U32(c.value));
    }
    const CGameData& game = g_GameData;
    EXPECT_EQ(game.m_Level, 55u);
    EXPECT_EQ(game.m_Money, 123456u);
    EXPECT_EQ(PlayerProgress().freeStatPoints, 7);
    EXPECT_EQ(PlayerProgress().skillPoints, 8);
    EXPECT_EQ(game.m_Stat[5], 99);
    EXPECT_EQ(game.m_Stat[4], 44);
    // The wire value is 32 bits wide but the field keeps the low 16: 70000 becomes 4464. Likewise
    // 300 is cut to 8 bits below and becomes 44.
    EXPECT_EQ(game.m_HG, static_cast<uint16_t>(70000));
    EXPECT_EQ(game.m_VG, 0xFFFF);
    EXPECT_EQ(game.m_CG, static_cast<uint8_t>(300));
    EXPECT_EQ(game.m_RecordCounts[0], 5u);
    EXPECT_EQ(game.m_RecordCounts[1], 6u);

    // Kind 19 names no value.
    g_GameData.RestoreDefaults();
    Build().Character(kOwnId);
    Send(0xFA39, PacketWriter().U8(19).U32(77));
    EXPECT_EQ(g_GameData.m_Money, 0u);
    EXPECT_EQ(g_GameData.m_Level, 0u);
    EXPECT_EQ(g_GameData.m_Exp, 0u);
}

TEST_F(GmTest, EmptiedBagsStopAtTheLastBag) {
    // Every bag gets an item, including those that must survive, so clearing too many is caught as
    // well as clearing too few.
    for (int bag = 0; bag < kBagCount; ++bag) {
        Build().Item(bag, 3, 9, 1, 2);
    }
    Build().ExtraBags(2);
    Send(0xF802, PacketWriter());
    EXPECT_EQ(m_lines, (std::vector<Line>{{337, 49, 54}}));
    for (int bag = 0; bag < kBagCount; ++bag) {
        // With two extra bags, bags 1 to 4 are emptied; bag 0, which holds the equipment, and
        // those from 5 on keep their item.
        EXPECT_EQ(g_GameData.m_Bags[bag][3].type, bag >= 1 && bag <= 4 ? 0 : 9) << bag;
    }
    // More extra bags than there are never reach past bag 5.
    Build().Item(5, 3, 9, 1, 2).ExtraBags(200);
    g_GameData.m_Bags[0][3].type = 9;
    Send(0xF802, PacketWriter());
    EXPECT_EQ(g_GameData.m_Bags[5][3].type, 0);
    EXPECT_EQ(g_GameData.m_Bags[0][3].type, 9);
}

TEST_F(GmTest, EmptiedEquipmentClearsTheSlotsAndTheLooks) {
    FakeCharacter& own = m_world.AddOwn(kOwnId);
    Build().Item(0, 2, 16, 1, 1).Item(0, 16, 50, 1, 1).Item(1, 0, 9, 1, 1);
    // A worn item's type is held in three places: bag 0, the character's equipType and
    // m_EquipLookTypes. All three must be cleared together, or the character would still look
    // dressed.
    own.Values().equipType[2] = 16;
    g_GameData.m_EquipLookTypes[2] = 16;
    Send(0xF803, PacketWriter());
    EXPECT_EQ(m_lines, (std::vector<Line>{{338, 49, 54}}));
    EXPECT_EQ(g_GameData.m_Bags[0][2].type, 0);
    EXPECT_EQ(g_GameData.m_Bags[0][16].type, 0);
    EXPECT_EQ(g_GameData.m_Bags[1][0].type, 9);
    EXPECT_EQ(own.Values().equipType[2], 0);
    EXPECT_EQ(g_GameData.m_EquipLookTypes[2], 0);
}

TEST_F(GmTest, APetitionIsQueuedWithItsOwnEndedText) {
    // An id of 0 queues nothing and leaves the petition flag alone, even though the rest of the
    // packet is filled in.
    Send(0xF201, PacketWriter().U16(0).U32(1).U32(2).Text("Nobody", 21).U16(1).U16(u'x'));
    EXPECT_TRUE(g_GameData.m_UserQueue.Empty());
    EXPECT_EQ(m_net.m_PetitionFlag, 0u);

    PacketWriter w;
    // The name fills all 21 bytes and the text is three units long, neither with a terminator, so
    // the stored copies must add their own to read back correctly.
    w.U16(5).U32(1).U32(2).Bytes(std::string(21, 'N')).U16(3).U16(u'a').U16(u'b').U16(u'c');
    Send(0xF201, w);
    // Must be an ASSERT, since front() on an empty queue would be invalid.
    ASSERT_EQ(g_GameData.m_UserQueue.Size(), 1u);
    const USER_QUQUE& petition = *g_GameData.m_UserQueue.Items().front();
    EXPECT_EQ(petition.id, 5);
    EXPECT_EQ(std::string(petition.name), std::string(21, 'N'));
    EXPECT_EQ(std::u16string(petition.text), u"abc");
    EXPECT_EQ(m_net.m_PetitionFlag, 1u);
}

TEST_F(GmTest, TheCharacterReportListsValuesAndKnownItems) {
    SystemMessages().Set(2039, u"Item");
    SystemMessages().Set(2041, u"Dur");
    SystemMessages().Set(2042, u"Sockets");
    // Supplies the 500 in "250/500" and the 3 sockets; the packet itself carries just the current
    // 250.
    Build().ItemRows({{{"itemtype", 1}, {"itemtypeid", 2}, {"quality", 500}, {"slot", 3}}});
    PacketWriter w;
    // 4000000000 exceeds the signed 32-bit range, so the report has to print experience as
    // unsigned.
    w.U8(1).U16(60).U32(4000000000u).U32(12).U16(1).U16(2);
    for (uint16_t stat : {10, 11, 12, 13, 14, 15}) {
        w.U16(stat);
    }
    // 0xFFFE is read as signed and printed as -2. The last byte is the item count.
    w.U16(30).U16(0xFFFE).U8(1).U8(2).U8(3).U8(2);
    w.U8(0).U8(1).U8(2).U16(250).Zeros(24).Zeros(21);  // known
    w.U8(0).U8(9).U8(9).U16(1).Zeros(24).Zeros(21);    // not in the item table
    Send(0xF901, w);
    const std::u16string rule(53, u'-');
    EXPECT_EQ(m_texts,
              (std::vector<TextLine>{
                  {rule, 45, 54},
                  {u"[Type:NORMAL, Level:60, Exp:4000000000, Money:12, StatPoint:1, "
                   u"SkillPoint:2, Str:10, Dex:11, Rec:12, Int:13, Luc:14, Wis:15, HG:30, "
                   u"VG:-2, CG:1, OG:2, IG:3]",
                   45, 54},
                  {rule, 45, 54},
                  {u"[Item1:, Dur:250/500, Sockets:3]", 45, 54},
                  {rule, 45, 54},
              }));
}

TEST_F(GmTest, ChatAnswersAndServerNotices) {
    std::vector<std::pair<std::u16string, int32_t>> news;
    // The hook refers to a local vector, so it must not outlive this test; the fixture's
    // destructor removes it.
    GetMiscHandlerHooks().addNewsNotice = [&news](const char16_t* text, int32_t kind) {
        news.emplace_back(text, kind);
    };
    SystemMessages().Set(77, u"Ticker");
    InGameTransition = 2;
    Send(0xFA31, PacketWriter());
    EXPECT_EQ(InGameTransition, 0);
    Send(0xF70A, PacketWriter().U16(0));
    Send(0xF805, PacketWriter().U16(9));
    // Message parameters are shared globals, so they are checked right after their own packet,
    // before a later reply can overwrite them.
    EXPECT_EQ(g_MsgParams.ParamV, 9);
    Send(0xF601, PacketWriter().U8(3));
    EXPECT_EQ(g_GameData.m_AuthLevel, 3);
    Send(0xF90A, PacketWriter().U8(2).U16(u'h').U16(u'i'));
    EXPECT_EQ(std::u16string(g_MsgParams.ParamB), u"hi");
    // The packet carries just the message number 77; the text "Ticker" comes from the message
    // table.
    Send(0xF90F, PacketWriter().U8(4).U32(77));
    EXPECT_EQ(news, (std::vector<std::pair<std::u16string, int32_t>>{{u"Ticker", 4}}));
    EXPECT_EQ(m_lines, (std::vector<Line>{{339, 45, 54},
                                          {340, 45, 54},
                                          {341, 45, 54},
                                          {342, 45, 54},
                                          {356, 27, 10}}));
    EXPECT_EQ(m_sounds, (std::vector<std::string>{"ui_news001.wav", "ui_news001.wav"}));
    // Coordinates are cut toward zero: 12.9 prints as 12 and -3.5 as -3, where rounding down would
    // give -4. The middle float is not printed.
    Send(0xFA08, PacketWriter().U16(7).F32(12.9f).F32(0.0f).F32(-3.5f));
    EXPECT_EQ(m_texts, (std::vector<TextLine>{{u"[Map:7, 12, -3]", 45, 54}}));
}

}  // namespace
}  // namespace velmor::test
