/*
 * Feeds hand-built messages for entering the world, the character list, war mode, zone moves, the
 * cipher switch and shapes to the handlers, then compares what they leave behind. Results show up
 * in the game data, the network object, the player's progress, the cipher and the fake characters;
 * notices and chat lines are caught by hooks. Small builders put the fields together in the order
 * and width the handlers read, so a changed message layout has to be changed there too. Progress,
 * cipher and settings are shared by the whole program, so the fixture puts back what its tests
 * alter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "app/settings/rapis_code.h"
#include "app/settings/settings.h"
#include "net/cipher/packet_cipher.h"
#include "state/skill_stats.h"
#include "tests/state/net_work_fixture.h"
#include "tests/support/fake_world.h"

namespace velmor::test {
namespace {

class WorldEntryHandlersTest : public NetWorkTest {
protected:
    using Notice = std::tuple<int32_t, int32_t, int32_t>;  // target, kind, first value

    // Progress and cipher are reset both here and in the destructor, so a test neither inherits
    // state nor passes it on. Of a notice's six values the hook keeps three, which is enough to
    // tell the notices apart.
    WorldEntryHandlersTest() {
        ResetPlayerProgress();
        PacketCipher_Reset();
        GetStateHooks().slotNotice = [this](int32_t target, int32_t kind, int32_t value1, int32_t,
                                            int32_t, int32_t) {
            m_notices.emplace_back(target, kind, value1);
        };
        GetStateHooks().systemChatLine = [this](int32_t id, int32_t colour, int32_t type) {
            m_chat.push_back({id, colour, type});
        };
    }
    ~WorldEntryHandlersTest() override {
        // One test turns this switch off. Restoring it here works even if that test stops early.
        g_Settings.ADVANCED.TOPGUILD = 1;
        ResetPlayerProgress();
        PacketCipher_Reset();
    }

    // The default world entry record. A test changes just the fields it is about, and the values
    // differ from each other so that swapped fields would show.
    struct Detail {
        uint32_t warModes[3] = {2, 1, 7};
        uint32_t maxima[3] = {400, 300, 200};
        uint8_t grade = 5;
        uint32_t guildValue = 9;
        std::string guildName = "Wardens";
    };
    static std::vector<uint8_t> DetailFields(const Detail& d) {
        PacketWriter w;
        for (uint32_t m : d.warModes) {
            w.U32(m);
        }
        w.U16(11).U16(22);
        for (uint32_t m : d.maxima) {
            w.U32(m);
        }
        w.U16(270);
        // The experience fields come as previous, next, current, so 1500 lies between 1000 and
        // 2000, and the money follows. 0x2902 sends the same three in another order.
        w.U32(1000).U32(2000).U32(1500).U32(123456);
        w.F32(10.5f).F32(-3.0f).F32(99.25f);
        w.U32(41).U32(42).U32(43).U32(44);
        w.U8(d.grade).U32(d.guildValue).Text(d.guildName, 25);
        return w.Data();
    }

    // One 102-byte item entry.
    static std::vector<uint8_t> Entry(uint8_t bag, uint8_t slot, uint8_t type, uint8_t typeId,
                                      int32_t lapis = 0) {
        PacketWriter w;
        w.U8(bag).U8(slot).U8(type).U8(typeId).U16(100).U32(static_cast<uint32_t>(lapis));
        // The widths add up to the whole entry: 10 bytes on the line above, then 20 + 1 + 21 + 1 +
        // 2 + 20 + 27, which makes 102.
        w.Zeros(20).U8(1).Text("", 21).U8(0).U16(0).Zeros(20).Zeros(27);
        return w.Data();
    }
    static std::vector<uint8_t> List(const std::vector<std::vector<uint8_t>>& entries) {
        PacketWriter w;
        w.U8(static_cast<uint8_t>(entries.size()));
        for (const auto& e : entries) {
            w.Bytes(e);
        }
        return w.Data();
    }

    // One entry of the character list.
    static std::vector<uint8_t> ListedCharacter(uint8_t index, uint32_t id, uint8_t race,
                                                uint8_t mode, const char* name) {
        PacketWriter w;
        w.U8(index).U32(id).U32(5).U16(60);
        w.U8(race).U8(mode).Zeros(5);
        w.Zeros(20).Zeros(34);
        // The name ends at its first zero byte, and byte 20 holds a 1 rather than text. The copy
        // has no bound of its own, so names passed in must stay within 20 characters.
        std::vector<uint8_t> field(21, 0);
        std::memcpy(field.data(), name, std::strlen(name));
        field[20] = 1;
        // The last value is 100 times the index, so a kept entry can be traced back to its place:
        // index 5 gives 500.
        w.Bytes(field).Zeros(24).U32(index * 100u);
        return w.Data();
    }

    FakeWorld m_world;
    std::vector<Notice> m_notices;
    std::vector<std::vector<int32_t>> m_chat;
};

TEST_F(WorldEntryHandlersTest, WorldEntryRecordFillsTheState) {
    FakeCharacter& own = m_world.AddOwn(900);
    // 500 is above the maximum of 400 that the record brings and has to come down to it. The 100
    // below stays, as it is under its own maximum.
    own.Values().hp = 500;
    own.Values().mp = 100;
    g_GameData.m_CharId = 900;
    Receive(0x0105, DetailFields({}));

    const CGameData& g = g_GameData;
    // The three war mode fields are the current mode, the previous one and a value of their own.
    // The notice carries the current mode, 2.
    EXPECT_EQ(g.m_WarMode, 2);
    EXPECT_EQ(g.m_PrevWarMode, 1);
    EXPECT_EQ(g.m_WarModeValue, 7);
    EXPECT_EQ(m_notices, (std::vector<Notice>{{1, 25, 2}}));
    EXPECT_EQ(PlayerProgress().freeStatPoints, 11);
    EXPECT_EQ(PlayerProgress().skillPoints, 22);
    EXPECT_EQ(g.m_MaxHP, 400u);
    EXPECT_EQ(g.m_MaxSP, 200u);
    EXPECT_EQ(g.m_Direction, 270);
    EXPECT_EQ(g.m_ExpPrev, 1000u);
    EXPECT_EQ(g.m_ExpNext, 2000u);
    EXPECT_EQ(g.m_Exp, 1500u);
    EXPECT_EQ(g.m_Money, 123456u);
    EXPECT_EQ(g.m_PosX, 10.5f);
    EXPECT_EQ(g.m_PosY, -3.0f);
    EXPECT_EQ(g.m_PosZ, 99.25f);
    EXPECT_EQ(std::vector<uint32_t>(std::begin(g.m_RecordCounts), std::end(g.m_RecordCounts)),
              (std::vector<uint32_t>{41, 42, 43, 44}));
    EXPECT_EQ(g.m_GuildName, "Wardens");
    EXPECT_EQ(g.m_GuildGrade, 5);
    EXPECT_EQ(g.m_GuildValue, 3u);  // capped
    EXPECT_EQ(m_net.m_ReplyState, 1);

    // The character in the world: maxima taken, current values above them lowered.
    EXPECT_EQ(own.Values().maxHp, 400u);
    EXPECT_EQ(own.Values().hp, 400u);
    EXPECT_EQ(own.Values().mp, 100u);
    EXPECT_EQ(own.Values().guildName, "Wardens");
    // The guild value of 9 reaches the character as the capped 3 too.
    EXPECT_EQ(own.Values().topGuildRank, 3u);
}

TEST_F(WorldEntryHandlersTest, GuildNameRules) {
    g_GameData.m_GuildName = "Old";
    g_GameData.m_GuildGrade = 2;
    Detail d;
    d.guildName = "";
    // The record carries grade 5, but without a name the grade is not taken either and stays 2.
    Receive(0x0105, DetailFields(d));
    EXPECT_EQ(g_GameData.m_GuildName, "Old");  // an empty name keeps the stored one
    EXPECT_EQ(g_GameData.m_GuildGrade, 2);

    // With the guild-grade switch off the grade is 31; a name filling the field is ended.
    g_Settings.ADVANCED.TOPGUILD = 0;
    // 25 letters fill the field and leave no zero byte, so reading must stop at the field's end
    // and not run into what follows. The value 1 is below the cap and is kept as sent.
    d.guildName = std::string(25, 'G');
    d.guildValue = 1;
    Receive(0x0105, DetailFields(d));
    EXPECT_EQ(g_GameData.m_GuildName, std::string(25, 'G'));
    EXPECT_EQ(g_GameData.m_GuildGrade, 31);
    EXPECT_EQ(g_GameData.m_GuildValue, 1u);
    // No character in the world yet: the state alone changes.
    EXPECT_EQ(m_world.Count(), 0u);
}

TEST_F(WorldEntryHandlersTest, CharacterListKeepsGameModeThreeOfThePlayersFaction) {
    auto list = [](const std::vector<std::vector<uint8_t>>& entries) {
        PacketWriter w;
        w.U8(static_cast<uint8_t>(entries.size()));
        for (const auto& e : entries) {
            w.Bytes(e);
        }
        return w.Data();
    };
    g_GameData.m_Country = 0;
    // Each dropped entry fails for one reason: Bo's race 2 belongs to the other faction, Cy has
    // mode 2 and Di has id 0. Faction 0 takes races 0 and 1, which leaves Ana and Ed.
    Receive(0x0118, list({ListedCharacter(1, 11, 0, 3, "Ana"), ListedCharacter(2, 12, 2, 3, "Bo"),
                          ListedCharacter(3, 13, 1, 2, "Cy"), ListedCharacter(4, 0, 1, 3, "Di"),
                          ListedCharacter(5, 15, 1, 3, "Ed")}));
    ASSERT_EQ(m_net.m_CharList.size(), 2u);
    EXPECT_EQ(m_net.m_CharList[0].slot.charId, 11u);
    EXPECT_STREQ(m_net.m_CharList[0].slot.name, "Ana");
    EXPECT_EQ(m_net.m_CharList[0].slot.filled, 1u);
    EXPECT_EQ(m_net.m_CharList[0].slot.flags[0], 1);
    EXPECT_EQ(m_net.m_CharList[0].slot.level, 60);
    EXPECT_EQ(m_net.m_CharList[1].index, 5);
    EXPECT_EQ(m_net.m_CharList[1].value, 500u);

    // The other faction; index 0 empties the list first.
    g_GameData.m_Country = 1;
    // Faction 1 takes races 2 and 3. Fay is accepted first, but Gil's index 0 then empties the
    // list, her entry included. Hal's race 0 is refused, so Gil is left alone.
    Receive(0x0118, list({ListedCharacter(2, 21, 2, 3, "Fay"), ListedCharacter(0, 22, 3, 3, "Gil"),
                          ListedCharacter(1, 23, 0, 3, "Hal")}));
    ASSERT_EQ(m_net.m_CharList.size(), 1u);
    EXPECT_EQ(m_net.m_CharList[0].slot.charId, 22u);

    // A cut entry is not kept; count 0 changes nothing.
    std::vector<uint8_t> cut = list({ListedCharacter(1, 31, 2, 3, "Ivo")});
    cut.resize(cut.size() - 3);
    Receive(0x0118, cut);
    Receive(0x0118, {0});
    EXPECT_EQ(m_net.m_CharList.size(), 1u);
}

TEST_F(WorldEntryHandlersTest, WarModeEquipmentReplacesTheWornPieces) {
    // The second row is the lapis: it adds 10 hit points, so the bonus shows whether a piece
    // carrying it is being worn.
    Build().ItemRows({{{"itemtype", 17}, {"itemtypeid", 1}, {"slot", 2}},
                      {{"itemtype", 30}, {"itemtypeid", 1}, {"slot", 1}, {"consthp", 10}}});
    const int32_t lapis = EncodeRapisCode(30, 1);
    // Worn before: a piece with a lapis in slot 3, and something past the 17 slots.
    Receive(0x0106, List({Entry(0, 3, 17, 1, lapis), Entry(0, 20, 17, 1)}));
    EXPECT_EQ(g_GameData.m_LapisBonus[0], 10);
    // Left in set 1 to show that the set is emptied before it is filled.
    g_GameData.m_ModeEquipment[1][9].type = 5;

    // 0x2906 also fills the set named by the first entry; out-of-range addresses are skipped.
    Receive(0x2906, List({Entry(1, 4, 17, 1, lapis), Entry(1, 17, 17, 1), Entry(6, 0, 17, 1)}));
    EXPECT_EQ(g_GameData.m_ModeEquipment[1][4].type, 17);
    EXPECT_EQ(g_GameData.m_ModeEquipment[1][9].type, 0);  // the set was emptied first
    // A reference to the live bag, so the checks after the next message see its changes as well.
    const ITEM_DATA(&worn)[kBagSlots] = g_GameData.m_Bags[kEquipmentBag];
    EXPECT_EQ(worn[3].type, 0);
    EXPECT_EQ(worn[20].type, 17);  // beyond the 17 slots: kept
    EXPECT_EQ(g_GameData.m_Bags[1][4].type, 17);
    // The new piece has the same lapis but lies in bag 1 and is not worn, so it adds nothing.
    EXPECT_EQ(g_GameData.m_LapisBonus[0], 0);  // the old piece's bonus left with it

    // 0x2901 writes the bag slots only.
    Receive(0x2901, List({Entry(0, 2, 17, 1, lapis), Entry(2, 0, 17, 1)}));
    EXPECT_EQ(worn[2].type, 17);
    EXPECT_EQ(worn[2].slot, 2);
    EXPECT_EQ(g_GameData.m_LapisBonus[0], 10);
    EXPECT_EQ(g_GameData.m_ModeEquipment[2][0].type, 0);
    EXPECT_EQ(g_GameData.m_ModeEquipment[1][4].type, 17);
}

TEST_F(WorldEntryHandlersTest, LevelAndWarModeChange) {
    m_world.AddOwn(5);
    g_GameData.m_WarMode = 1;
    PacketWriter w;
    // New war mode, level, then experience as current, previous, next.
    w.U32(3).U16(61).U32(700).U32(600).U32(900);
    // The free stat points come first, then six stats. These are not stored in the order sent: the
    // fifth value, 5, goes to index 1 and the second to fourth move up by one.
    for (uint16_t v : {9, 1, 2, 3, 4, 5, 6}) {
        w.U16(v);
    }
    Receive(0x2902, w.Data());
    const CGameData& g = g_GameData;
    EXPECT_EQ(g.m_PrevWarMode, 1);
    EXPECT_EQ(g.m_WarMode, 3);
    EXPECT_EQ(g.m_Level, 61u);
    EXPECT_EQ(g.m_Exp, 700u);
    EXPECT_EQ(g.m_ExpPrev, 600u);
    EXPECT_EQ(g.m_ExpNext, 900u);
    EXPECT_EQ(PlayerProgress().freeStatPoints, 9);
    EXPECT_EQ(std::vector<uint16_t>(std::begin(g.m_Stat), std::end(g.m_Stat)),
              (std::vector<uint16_t>{1, 5, 2, 3, 4, 6}));
    EXPECT_EQ(m_notices, (std::vector<Notice>{{0, 21, 0}, {1, 25, 3}}));
    EXPECT_EQ(m_world.Own()->Calls(), std::vector<std::string>{"AttachEffect 3 0"});

    // Without the own character the rest still happens.
    FakeWorld empty;
    Receive(0x2902, w.Data());
    EXPECT_EQ(g.m_PrevWarMode, 3);
}

TEST_F(WorldEntryHandlersTest, WarModeMessagesAndStatusSheetValues) {
    // Four codes are sent and two lines expected, so a code without a message of its own must pass
    // silently.
    for (uint8_t code : {0, 4, 5, 255}) {
        Receive(0x2903, {code});
    }
    EXPECT_EQ(m_chat, (std::vector<std::vector<int32_t>>{{10499, 36, 36}, {10503, 36, 36}}));

    // Each byte becomes a 16-bit value without a sign: 250 has to stay 250, where a signed byte
    // would turn negative.
    Receive(0x0120, {1, 2, 3, 4, 5, 250});
    EXPECT_EQ(std::vector<uint16_t>(std::begin(g_GameData.m_StatusSheetValues),
                                    std::end(g_GameData.m_StatusSheetValues)),
              (std::vector<uint16_t>{1, 2, 3, 4, 5, 250}));
}

TEST_F(WorldEntryHandlersTest, ZoneMoveBeginsOnlyInGame) {
    FakeCharacter& own = m_world.AddOwn(5);
    // Set beforehand so that clearing it can be seen. A zone move that begins drops it to 0, and
    // 0x0112 sets it again when the new zone is ready.
    m_net.m_ZoneReady = 1;
    Receive(0x0110, {0});  // no window manager: nothing
    EXPECT_EQ(m_net.m_ZoneMoveFlag, 0u);
    EXPECT_EQ(m_net.m_ZoneReady, 1u);
    EXPECT_TRUE(own.Calls().empty());

    // With the window manager present the same message now starts the move: the character changes
    // state, and both the network object and the world note that a move is pending.
    GetStateHooks().windowManagerExists = [] { return true; };
    Receive(0x0110, {0});
    EXPECT_EQ(own.Values().state, 9);
    EXPECT_EQ(own.Calls(), std::vector<std::string>{"AttachEffect 5 0"});
    EXPECT_EQ(m_net.m_ZoneMoveFlag, 1u);
    EXPECT_EQ(m_world.m_zoneMovePending, 1);
    EXPECT_EQ(m_net.m_ZoneReady, 0u);

    // The other codes start nothing; three of them give two chat lines.
    for (uint8_t code : {1, 2, 3}) {
        Receive(0x0110, {code});
    }
    EXPECT_EQ(m_chat, (std::vector<std::vector<int32_t>>{{10096, 33, 13}, {10059, 33, 13}}));
}

TEST_F(WorldEntryHandlersTest, ZoneReadyTakesTheNewIdAndMap) {
    FakeCharacter& own = m_world.AddOwn(5);
    // The new id must reach both the game data and the character itself, or the two would no
    // longer agree on who the player is.
    Receive(0x0112, PacketWriter().U32(77).U16(42).Data());
    EXPECT_EQ(g_GameData.m_CharId, 77u);
    EXPECT_EQ(g_GameData.m_MapId, 42);
    EXPECT_EQ(own.Values().objectId, 77u);
    EXPECT_EQ(m_net.m_ZoneReady, 1u);
}

TEST_F(WorldEntryHandlersTest, CipherSwitchFollowsTheCipherMode) {
    struct Case {
        int32_t mode;
        bool stream, table;  // from both on, table off
    };
    // Modes -1 and 2 turn the table on and keep the stream, 0 and 1 turn the stream off, and 3
    // changes neither.
    for (const Case& c : {Case{-1, true, true}, Case{0, false, false}, Case{1, false, false},
                          Case{2, true, true}, Case{3, true, false}}) {
        SCOPED_TRACE(c.mode);
        PacketCipher().m_CipherMode = c.mode;
        // Set anew for each case, since the case before has changed them.
        PacketCipher().m_ReceiveStream = true;
        PacketCipher().m_ReceiveTable = false;
        Receive(0x0113);
        EXPECT_EQ(PacketCipher().m_ReceiveStream, c.stream);
        EXPECT_EQ(PacketCipher().m_ReceiveTable, c.table);
    }
}

TEST_F(WorldEntryHandlersTest, ShapeMessagesReachTheCharacter) {
    FakeCharacter& other = m_world.Add(8);
    Receive(0x051D, PacketWriter().U32(8).U8(2).U32(0).U32(0).Data());
    // 102 starts a monster transformation with 300 passed on. The shape kind is still the 2 that
    // the disguise message set.
    Receive(0x0524, PacketWriter().U32(8).U8(102).U16(300).Data());
    EXPECT_EQ(other.Calls(),
              (std::vector<std::string>{"SetDisguise 2", "BeginMonsterTransform 0 300"}));
    EXPECT_EQ(other.Values().shapeKind, 2);
}

}  // namespace
}  // namespace velmor::test
