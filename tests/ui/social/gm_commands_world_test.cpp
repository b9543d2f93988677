// The game master's commands on the world's objects: monsters by id, name and target, NPCs,
// items by name and by id, the mounts, the random-item check, quests and events.
#include <gtest/gtest.h>

#include <memory>

#include "state/game_data.h"
#include "tables/text/msg_params.h"
#include "tests/support/npc_file_writer.h"
#include "tests/ui/social/gm_commands_fixture.h"
#include "tools/writers/sdata_writer.h"
#include "ui/social/gm_commands.h"
#include "world/world_mgr.h"

namespace text_test {
namespace {

using velmor::test::MakeNpc;
using velmor::test::MakeQuest;
using velmor::test::NpcFileSpec;
using velmor::test::SDataTextRow;
using velmor::test::WriteSDataTextTable;

// Sets up small monster, NPC, item and quest tables and checks how the GM commands look things up
// in them before sending a request. A name or id typed in the line is matched to a record, the
// record's name goes into the feedback, and its numbers go into the request. When the lookup
// fails, nothing is sent, and depending on the command a message is printed or the line passes in
// silence. The monsters and NPC data live in globals, so TearDown empties them.
class GmWorldCommandsTest : public GmCommandsTest {
protected:
    void SetUp() override {
        GmCommandsTest::SetUp();
        // The records and their names are loaded separately and joined by id, so an id needs a row
        // in both to be shown by name.
        H().Game().MonsterRows({{{"id", 1001}, {"hp", 500}, {"level", 12}}, {{"id", 7}}});
        g_GameData.m_DataFile.ReadMonsterTexts(
            WriteSDataTextTable({"id", "name"}, {{{1001}, {"Wolf"}}, {{7}, {"Rat"}}}), "names");
    }
    void TearDown() override {
        g_WorldMgr.monsters.RemoveAll();
        g_GameData.m_NpcFile.Clear();
        GmCommandsTest::TearDown();
    }

    // Items with names: (type, type id, name) and the cells of each.
    void Items(
        const std::vector<std::tuple<int, int, std::string, velmor::test::NamedRow>>& items) {
        std::vector<velmor::test::NamedRow> rows;
        std::vector<SDataTextRow> names;
        for (const auto& [type, typeId, name, cells] : items) {
            // The type and type id are set after the copy, so they win over cells of the same
            // name. The names table uses the same two keys.
            velmor::test::NamedRow row = cells;
            row["itemtype"] = static_cast<uint64_t>(type);
            row["itemtypeid"] = static_cast<uint64_t>(typeId);
            rows.push_back(row);
            names.push_back(
                {{static_cast<uint64_t>(type), static_cast<uint64_t>(typeId)}, {name, ""}});
        }
        H().Game().ItemRows(rows);
        g_GameData.m_DataFile.ReadItemTexts(
            WriteSDataTextTable({"itemtype", "itemtypeid", "itemname", "text"}, names), "names");
    }

    // Hands the monster over to the world, which owns it from then on. It stands on the x axis, so
    // with the player at the origin its distance is the absolute value of x.
    void AddMonster(uint32_t objectId, float x, uint16_t monsterId = 1001) {
        auto monster = std::make_unique<CMonster>();
        monster->objectId = objectId;
        monster->monsterId = monsterId;
        monster->position = {x, 0.0f, 0.0f};
        g_WorldMgr.AddMonster(std::move(monster));
    }
};

// The limit itself is out of reach: with range 30 the monsters at 10 and 29.9 are hit and the one
// at 30 is not. The one at -50 would wrongly pass if the sign were kept. One request goes out for
// each monster hit, with its object id.
TEST_F(GmWorldCommandsTest, KillAreaReachesMonstersCloserThanTheRange) {
    own_->position[0] = own_->position[1] = own_->position[2] = 0.0f;
    AddMonster(1, 10.0f);
    AddMonster(2, 29.9f);
    AddMonster(3, 30.0f);
    AddMonster(4, -50.0f);
    Check({u"/mobkillarea 30", {}, {"10 f9 01 00 00 00", "10 f9 02 00 00 00"}});
    Check({u"/mobkillarea 0", {}, {}});
    Check({u"/mobkillarea ", {}, {}});
}

TEST_F(GmWorldCommandsTest, Monsters) {
    // The id is sent in 16 bits, 1001 as e9 03, and then a count byte, 1 when none is typed.
    // Lookup by name ignores case, but the feedback keeps the typed spelling, as in "M295 wolf".
    // An unknown id is silent in /mmake but prints message 324 in /mera.
    const GmCase cases[] = {
        // A count below 1 makes one.
        {u"/mmake 1001 0", {u"M295 Wolf"}, {"26 fa e9 03 01"}},
        {u"/mmake 1001 3", {u"M295 Wolf"}, {"26 fa e9 03 03"}},
        {u"/mmake 1002 3", {}, {}},
        {u"/mmakeall 7", {u"M295 Rat"}, {"0f f7 07 00 01"}},
        {u"/mera 1001 2", {u"M299 Wolf"}, {"27 fa e9 03 02"}},
        {u"/mera \"Wolf\" 1001", {u"M299 Wolf"}, {"27 fa e9 03 01"}},
        {u"/mera 5", {}, {}, {{324, 43}}},
        {u"/\uBAB9\uC0DD\uC131 \"wolf\" 4", {u"M295 wolf"}, {"26 fa e9 03 04"}},
        {u"/\uBAB9\uC0DD\uC131 \"Bear\"", {}, {}, {{298, 43}}},
        {u"/\uBAB9\uC0AD\uC81C \"Rat\"", {u"M299 Rat"}, {"27 fa 07 00 01"}},
        {u"/\uBAB9\uC0AD\uC81C \"Bear\"", {}, {}, {{324, 43}}},
        {u"/\uBAB9\uC0DD\uC131\uC804\uCCB4 \"Rat\" 2", {u"M295 Rat"}, {"0f f7 07 00 02"}},
        {u"/onekillon", {}, {"12 f7 01 00 00 00"}},
        {u"/mob \"1001\"", {}, {}, {}, {{u"[1001] HP:500, LV:12", 36}}},
        {u"/mob \"9\"", {}, {}, {{255, 13}}},
    };
    for (const GmCase& c : cases) {
        Check(c);
    }
    // Check doesn't look at the message parameters, so the failing line is run once more to read
    // what it put in <b>.
    Run(u"/mera 5");
    EXPECT_EQ(std::u16string(g_MsgParams.ParamB), u"5");
}

TEST_F(GmWorldCommandsTest, EraseTargetNeedsAMonsterOfTheWorldWithARecord) {
    AddMonster(70, 1.0f);
    AddMonster(71, 1.0f, 99);     // no record
    // The id is that of a real monster, so it is the target's kind that gets the line refused.
    g_GameData.SetTarget(2, 70);  // a character
    Check({u"/mera t", {}, {}, {{323, 43}}});
    g_GameData.SetTarget(0, 71);
    Check({u"/mera t", {}, {}, {{323, 43}}});
    g_GameData.SetTarget(0, 72);  // not in the world
    Check({u"/mera t", {}, {}, {{323, 43}}});
    g_GameData.SetTarget(0, 70);
    // The request names the object in the world, 70 or 0x46, and not its monster id 1001.
    Check({u"/mera t", {u"M299 Wolf"}, {"28 fa 46 00 00 00"}});
}

TEST_F(GmWorldCommandsTest, Npcs) {
    NpcFileSpec spec;
    spec.type1 = {MakeNpc(1, 1, "Smith")};
    spec.type2 = {MakeNpc(2, 1, "Guard")};
    spec.typed[0] = {MakeNpc(3, 1, "Sage")};
    ASSERT_TRUE(velmor::test::LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
    // Gives <b> a known old value. The first row must stay first, because the rows after it
    // overwrite <b>.
    gm::SetB(u"previous");
    // A request holds the type, a 16-bit id and a count, where 0 becomes 1. In /nera 9 1 only the
    // name comes from type 1; the request still says type 9. The lines that give a name find the
    // type themselves, so "Sage" sends 3.
    const GmCase cases[] = {
        // A type outside 1 to 13 keeps the previous <b> and is still sent.
        {u"/nmake 20 5", {u"M295 previous"}, {"32 fa 14 05 00 01"}},
        {u"/nmake 3 1 0", {u"M295 Sage"}, {"32 fa 03 01 00 01"}},
        {u"/nmake 1 1 4", {u"M295 Smith"}, {"32 fa 01 01 00 04"}},
        {u"/nera 2 1", {u"M299 Guard"}, {"33 fa 02 01 00 01"}},
        // An id of another type falls back on the type-1 table.
        {u"/nera 9 1", {u"M299 Smith"}, {"33 fa 09 01 00 01"}},
        {u"/nera \"x\" 9 9", {}, {}, {{325, 5}}},
        {u"/NPC\uC0DD\uC131 \"Sage\" 2", {u"M295 Sage"}, {"32 fa 03 01 00 02"}},
        {u"/npc\uC0AD\uC81C \"Guard\"", {u"M299 Guard"}, {"33 fa 02 01 00 01"}},
        {u"/NPC\uC0DD\uC131 \"Nobody\"", {}, {}, {{325, 5}}},
    };
    for (const GmCase& c : cases) {
        Check(c);
    }
    Run(u"/nera 9 9");
    EXPECT_EQ(std::u16string(g_MsgParams.ParamB), u"9 9");
}

TEST_F(GmWorldCommandsTest, ItemsByNameAndById) {
    Items({{1, 2, "a", {}}, {3, 4, "Sword", {}}, {5, 6, "", {}}});
    // Making an item sends type, type id and count; /recallitem sends the player's name and no
    // count. In /getitem an unknown id is silent, while a record with an empty name prints message
    // 461.
    const GmCase cases[] = {
        // The quoted reader stops at the closing quote of a one-character name.
        {u"/imake \"a\" 5", {u"M295 a"}, {"02 f7 01 02 01"}},
        {u"/imake \"Sword\" 5", {u"M295 Sword"}, {"02 f7 03 04 05"}},
        {u"/imake \"Axe\" 5", {}, {}, {{296, 13}}},
        {u"/recallitem Bob \"Sword\"", {u"M297"}, {"03 f7" + kBob + "03 04"}},
        {u"/recallitem Bob \"Axe\"", {}, {}, {{296, 13}}},
        {u"/getitem 3 4 0", {u"M295 Sword"}, {"02 f7 03 04 01"}},
        {u"/getitem 3 9 1", {}, {}},
        {u"/getitem 5 6", {}, {}, {{461, 5}}},
    };
    for (const GmCase& c : cases) {
        Check(c);
    }
    Run(u"/imake \"Axe\"");
    EXPECT_STREQ(g_MsgParams.ParamI, "Axe");
}

TEST_F(GmWorldCommandsTest, ItemListPrintsTheMatchesBetweenRules) {
    // The search finds the text anywhere in a name and minds case: "big sword" matches, "Sword"
    // does not, so the heading counts 2.
    Items({{1, 1, "sword", {}}, {1, 2, "big sword", {}}, {1, 3, "Sword", {}}});
    // Without a closing quote the search runs to the end of the line.
    for (const std::u16string line : {u"/itemlist \"sword\"", u"/itemlist \"sword"}) {
        EXPECT_TRUE(Run(line));
        Lines expected(10, {u" ", 36});
        expected.push_back({u"====\'sword\' \uC544\uC774\uD15C \uBAA9\uB85D 2\uAC1C====", 36});
        expected.push_back({u"   1    1 sword", 36});
        expected.push_back({u"   1    2 big sword", 36});
        expected.push_back({std::u16string(48, u'='), 36});
        EXPECT_EQ(TakeLines(), expected);
    }
}

TEST_F(GmWorldCommandsTest, GetMountsStopsAtTheFirstGapAndSkipsWhatThePlayerMayNotUse) {
    g_GameData.m_Country = 0;
    // Country 0 and mode 2 decide who is skipped: Wolf has country 1 and Boar has grow 3, above
    // the mode. Bear passes, since country 2 is open to this player and grow 2 equals the mode.
    g_GameData.m_Mode = 2;
    Items({{42, 1, "Horse", {{"country", 0}}},
           {42, 2, "Wolf", {{"country", 1}}},  // the other country
           {42, 3, "Boar", {{"grow", 3}}},     // ultimate only
           {42, 4, "Bear", {{"country", 2}, {"grow", 2}}},
           {42, 6, "Lion", {}}});  // after the gap
    // The ids are tried from 1 upwards, and 5 has no record, so Lion at 6 is not reached. 2a is
    // type 42.
    Check({u"/getmounts", {u"M295 Horse", u"M295 Bear"}, {"02 f7 2a 01 01", "02 f7 2a 04 01"}});
    // A record without a name ends the list with message 461.
    Items({{42, 1, "Horse", {}}, {42, 2, "", {}}, {42, 3, "Boar", {}}});
    Check({u"/getmounts", {u"M295 Horse"}, {"02 f7 2a 01 01"}, {{461, 5}}});
}

TEST_F(GmWorldCommandsTest, NewRandomSimulationChecksTheRecord) {
    // One record for each stage of the check: Plain lacks the special value 42, Random has it but
    // no weaponpart, and New random has both. A refused line returns false and prints its reason.
    Items({{1, 2, "Plain", {}},
           {1, 3, "Random", {{"special", 42}}},
           {1, 4, "New random", {{"special", 42}, {"weaponpart", 1}}}});
    const GmCase cases[] = {
        {u"/newrandsimulate 9 9 3",
         {},
         {},
         {},
         {{u"Random item information is wrong?", 43}},
         false},
        {u"/newrandsimulate 1 2 3", {}, {}, {}, {{u"It is not a random item.", 43}}, false},
        {u"/NewRandSimulate 1 3 3", {}, {}, {}, {{u"It is not a new random item.", 43}}, false},
        {u"/newrandsimulate 1 4 3",
         {},
         {"21 fa 01 00 00 00 04 00 00 00 03 00 00 00" + NameHex("Hero")}},
    };
    for (const GmCase& c : cases) {
        Check(c);
    }
}

TEST_F(GmWorldCommandsTest, Quests) {
    NpcFileSpec spec;
    spec.quests = {MakeQuest(1, "Rats").Anyone().Start(1, 1, 1).End(0, 1, 1)};
    ASSERT_TRUE(velmor::test::LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
    // Quests are sent by 16-bit id even when a name is typed. An unknown name prints message 258
    // in the open command, while an unknown id passes in silence.
    const GmCase cases[] = {
        {u"/\uD018\uC2A4\uD2B8\uC624\uD508 \"Rats\"", {u"M259"}, {"09 f8 01 00"}},
        {u"/\uD018\uC2A4\uD2B8\uC624\uD508 \"Bats\"", {}, {}, {{258, 13}}},
        {u"/queston 1", {u"M259"}, {"09 f8 01 00"}},
        {u"/queston 2", {}, {}},
        {u"/\uD018\uC2A4\uD2B8\uB2E4\uC6B4 \"Rats\"", {u"M260"}, {"0a f8 01 00"}},
        {u"/questoff 1", {u"M260"}, {"0a f8 01 00"}},
        {u"/\uD018\uC2A4\uD2B8\uCD94\uAC00 Bob \"Rats\"", {u"M261"}, {"0b f8" + kBob + "01 00"}},
        {u"/questadd Bob 1", {u"M261"}, {"0b f8" + kBob + "01 00"}},
        {u"/\uD018\uC2A4\uD2B8\uC0AD\uC81C Bob \"Rats\"", {u"M262"}, {"0c f8" + kBob + "01 00"}},
        {u"/questrem Bob 1", {u"M262"}, {"0c f8" + kBob + "01 00"}},
        {u"/questrem Bob 2", {}, {}},
    };
    for (const GmCase& c : cases) {
        Check(c);
    }
}

TEST_F(GmWorldCommandsTest, Events) {
    const std::u16string missing =
        u"[EVENT] Missing parameters... Try /EventForceComplete [playerName] [EventID]";
    // /event on only queues feedback; off also sends the event's name. /eventrem uses the same
    // opcode as /event off but sends the player's name and leaves the event's out.
    const GmCase cases[] = {
        {u"/EventForceComplete", {missing}, {}, {}, {}, false},
        {u"/EventForceComplete ", {missing}, {}, {}, {}, false},
        {u"/EventForceComplete Bob 7", {}, {"01 e2" + kBob + "07 00 00 00"}},
        {u"/eventforceupdate", {}, {"02 e2 0b"}},
        {u"/bypassvoid", {}, {"02 e2 0b"}},
        {u"/event on \"x\"", {u"M285"}, {}},
        {u"/event off \"x\"", {u"M285"}, {"0e f8" + NameHex("x")}},
        {u"/eventadd Bob \"Hunt\"", {u"M287"}, {"0f f8" + kBob + NameHex("Hunt")}},
        {u"/eventrem Bob \"Hunt\"", {u"M288"}, {"0e f8" + kBob}},
    };
    for (const GmCase& c : cases) {
        Check(c);
    }
    // Without the player's character the line is left to the input line.
    g_WorldMgr.myCharacter = nullptr;
    // The same line was taken and sent in the table above, so the missing character alone makes
    // the difference. It comes last because the pointer stays null.
    Check({u"/EventForceComplete Bob 7", {}, {}, {}, {}, false});
}

}  // namespace
}  // namespace text_test
