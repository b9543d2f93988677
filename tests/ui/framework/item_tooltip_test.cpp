// The item tooltip: the lines it hands a recording writer (index, text, colour, place) for a
// table of items, and what it draws on the record device (box, name, sockets, arrows, set box).

#include "ui/framework/window/item_tooltip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/render/render_device.h"
#include "app/settings/rapis_code.h"
#include "corelibs/qzcommon/enc.h"
#include "state/game_data.h"
#include "state/timed_effects.h"
#include "tables/sdata/data_file_header.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tests/support/game_state_builder.h"
#include "tests/support/packed_date.h"
#include "tests/support/recording_line_writer.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tools/writers/npc_file_writer.h"
#include "tools/writers/sdata_writer.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/tool_tip.h"

namespace ui_test {
namespace {

using velmor::test::GameStateBuilder;
using velmor::test::PackDate;
using velmor::test::RecordingLineWriter;
using velmor::test::TooltipLine;

// Gives the column list for either set table. The numeric one has id plus 13 category/number
// pairs, 27 columns; the text one has id, name and 13 seteff columns, 15 in all. The rows built in
// AddArchiveFiles must match these counts.
velmor::test::SDataColumns SetColumns(bool texts) {
    velmor::test::SDataColumns columns = {"id"};
    if (texts) {
        columns.push_back("name");
    }
    for (int n = 1; n <= 13; ++n) {
        if (texts) {
            columns.push_back("seteff" + std::to_string(n));
        } else {
            // Category and number alternate, so the cells after the id are read in pairs: {4, 16,
            // 1, 1, 1} is set 4 with member (16, 1) followed by member (1, 1).
            columns.push_back("category" + std::to_string(n));
            columns.push_back("number" + std::to_string(n));
        }
    }
    return columns;
}

class ItemTooltipTest : public UiTest {
protected:
    // Item types: a weapon (equipment slot 5), a helmet (slot 0), an item without a slot, a lapis.
    static constexpr uint8_t kWeapon = 1;
    static constexpr uint8_t kHelmet = 16;
    static constexpr uint8_t kGoods = 26;
    static constexpr uint8_t kLapis = 30;
    // The same number goes into the "drop" cell of the sword and helmet rows, which is how those
    // items name their set.
    static constexpr uint16_t kSetId = 4;

    // The arrow image and both set tables have to be in the archive before SetUp loads them with
    // LoadIconImages and LoadDBSetItemData.
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/Common/tooltip_arrow.tga",
                       velmor::test::WriteTga(16, 8, velmor::test::SolidTexels(16, 8, ~0u)));
        // Set 4: the helmet and the sword, two bonus texts.
        std::vector<uint64_t> row = {kSetId, kHelmet, 1, kWeapon, 1};
        // 27 cells are the id and 13 member pairs; the 11 pairs not used here become zero.
        row.resize(27, 0);
        writer.AddFile("BinarySData/DBSetItemData.SData",
                       velmor::test::WriteSDataBody(SetColumns(false), {row}));
        std::vector<std::string> texts = {"Guard set", "Two: +5 STR", "0"};
        // 14 texts are the name and 13 bonus texts. The id is not among them, because it is passed
        // separately as the row's key.
        texts.resize(14, "0");
        writer.AddFile("BinarySData/DBSetItemText____.SData",
                       velmor::test::WriteSDataTextTable(SetColumns(true), {{{kSetId}, texts}}));
    }

    // Builds one table of items that the tests share, along with a level-20 player who has 5000
    // money. Tests change race, money, map or worn items afterwards, and TearDown restores the
    // defaults.
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_EQ(LoadFrameImages(), 1);
        g_GameData.RestoreDefaults();
        ResetMsgParams();
        for (int id : {416,  417,  418,  474,  475,  476,  477,   478,   479,   485,  521,  522,
                       523,  889,  890,  891,  892,  894,  895,   5082,  5191,  5192, 5195, 5201,
                       5202, 5203, 5208, 5209, 5211, 5218, 5219,  5220,  5221,  5383, 5384, 5385,
                       5422, 5634, 6541, 6542, 8025, 8046, 10421, 10425, 10426, 10427}) {
            // Each message reads as "M" and its own id, so an expected text such as "M474 +  5"
            // shows which message the builder picked as well as the value it added.
            const std::string text = "M" + std::to_string(id);
            SystemMessages().Set(id, std::u16string(text.begin(), text.end()));
        }
        // These five replace the plain texts set in the loop, because their messages take a value.
        // In the expected lines <v> becomes a number, as in "M5634 5", and <b> becomes a date, as
        // in "M891 2024.03.07 09:05".
        SystemMessages().Set(5634, u"M5634 <v>");
        SystemMessages().Set(889, u"M889 <v>");
        SystemMessages().Set(890, u"M890 <v>");
        SystemMessages().Set(891, u"M891 <b>");
        SystemMessages().Set(892, u"M892 <b>");
        const velmor::test::NamedRow jobs = {{"attackfighter", 1}, {"defensefighter", 1},
                                             {"patrolrogue", 1},   {"shootrogue", 1},
                                             {"attackmage", 1},    {"defensemage", 1}};
        // Adds all six job flags to a row, so the expected lists below contain no job requirement.
        // The lapis row is the one left without them, as it is used for its STR 3 and not shown as
        // an item itself.
        const auto item = [&jobs](velmor::test::NamedRow cells) {
            cells.insert(jobs.begin(), jobs.end());
            return cells;
        };
        GameStateBuilder(g_GameData)
            .ItemRows({
                item({{"itemtype", kWeapon},
                      {"itemtypeid", 1},
                      {"effect1", 10},
                      {"effect2", 5},
                      {"attacktime", 3},
                      {"quality", 40},
                      {"dex", 0x1005}}),
                item({{"itemtype", kWeapon}, {"itemtypeid", 2}, {"effect1", 10}, {"drop", kSetId}}),
                item({{"itemtype", kHelmet},
                      {"itemtypeid", 1},
                      {"conststr", 10},
                      {"slot", 2},
                      {"quality", 50},
                      {"drop", kSetId}}),
                item({{"itemtype", kHelmet}, {"itemtypeid", 2}, {"conststr", 5}, {"quality", 50}}),
                item({{"itemtype", kHelmet},
                      {"itemtypeid", 3},
                      {"conststr", 10},
                      {"slot", 2},
                      {"quality", 50}}),
                item({{"itemtype", kGoods},
                      {"itemtypeid", 1},
                      {"buy", 1000},
                      {"sell", 400},
                      {"genecount", 35},
                      {"country", 2}}),
                item({{"itemtype", kGoods}, {"itemtypeid", 2}, {"special", 64}}),
                item({{"itemtype", kGoods}, {"itemtypeid", 3}, {"special", 64}, {"usecontype", 1}}),
                item({{"itemtype", kGoods}, {"itemtypeid", 4}, {"level", 30}}),
                item({{"itemtype", kGoods}, {"itemtypeid", 5}, {"extduration", 1}}),
                item({{"itemtype", kGoods}, {"itemtypeid", 6}, {"extduration", 2}}),
                item({{"itemtype", kGoods}, {"itemtypeid", 7}, {"extduration", 7}}),
                item({{"itemtype", kGoods}, {"itemtypeid", 8}, {"sell", 400}, {"genecount", 5}}),
                {{"itemtype", kLapis}, {"itemtypeid", 1}, {"conststr", 3}},
            });
        // Goods 2 to 7 get no name row; the tests that use them look at requirement and expiry
        // lines only. Herb is the one item with a description.
        std::vector<velmor::test::SDataTextRow> names = {
            {{kWeapon, 1}, {"Sword", ""}},
            {{kWeapon, 2}, {"Set sword", ""}},
            {{kHelmet, 1}, {"Helm", ""}},
            {{kHelmet, 2}, {"Old helm", ""}},
            {{kHelmet, 3}, {"Helm", ""}},
            {{kGoods, 1}, {"Potion", ""}},
            {{kGoods, 8}, {"Herb", "Heals a little."}},
        };
        g_GameData.m_DataFile.ReadItemTexts(
            velmor::test::WriteSDataTextTable({"itemtype", "itemtypeid", "itemname", "text"},
                                              names),
            "names");
        ASSERT_TRUE(g_GameData.m_DataFile.LoadDBSetItemData());
        // The expected x positions depend on this width: 600 - 200 = 400 for the box. Changing it
        // moves nearly every coordinate checked below.
        g_nTooltipWidth = 200;
        g_nTooltipWrapWidth = 185;
        LoadIconImages();
        // Level 20 is below the level 30 of goods 4, and 5000 money lies between the stall prices
        // 2000 and 9000, so both sides of each check can be reached.
        g_GameData.m_Level = 20;
        g_GameData.m_Money = 5000;
        MouseFrame(600, 300, 0, 0);
        // Moves the start of the record past whatever SetUp drew, so Draws and TextLines give only
        // what the test itself draws.
        Mark();
    }
    // The sources and the presenter are global, and one test installs a callback that holds a
    // reference to its own local variable. They are cleared here so that no later test can call
    // into a frame that has ended.
    void TearDown() override {
        GetItemTooltipSources() = {};
        SetTooltipPresenter(nullptr);
        ReleaseIconImages();
        g_GameData.RestoreDefaults();
        SystemMessages().Clear();
        ResetMessageRings();
        ResetMsgParams();
        UiTest::TearDown();
    }

    // An item in bag 1, slot 0, with an option text.
    static void PutItem(uint8_t type, uint8_t typeId, const char* option = "",
                        uint16_t durability = 0) {
        // The slot is reset as a whole, which also wipes lapis codes and values left by an earlier
        // call. A test that needs those must set them after PutItem.
        ITEM_DATA& item = g_GameData.m_Bags[1][0];
        item = ITEM_DATA();
        item.type = type;
        item.typeId = typeId;
        item.count = 1;
        item.durability = durability;
        // The option text is a row of two-digit fields: the first is STR, the second DEX and the
        // last the enchant level. "05000000000000000060" is therefore STR 5 at enchant 60. A text
        // longer than the field is cut and still terminated.
        std::snprintf(item.text, sizeof(item.text), "%s", option);
    }

    // The lines of the item in bag 1, slot 0 handed to a recording writer (no comparison).
    static std::vector<TooltipLine> LinesOf(int32_t shop = 0, int32_t kind = 0, int32_t value1 = 0,
                                            int32_t value2 = 0, int32_t value3 = 0,
                                            int32_t bag = 1) {
        // The type and type id always come from bag 1, slot 0, while the bag argument is passed on
        // separately. For the stall kinds the builder hands that argument to the source as the
        // entry number, so LinesOf(0, 4, 0, 0, 0, 1) asks for entry 1.
        const ITEM_DATA& item = g_GameData.m_Bags[1][0];
        CToolTip tip;
        tip.m_bShown = 1;
        tip.m_byItemType = item.type;
        tip.m_byItemTypeId = item.typeId;
        tip.m_nValue1 = value1;
        tip.m_nValue2 = value2;
        tip.m_nValue3 = value3;
        RecordingLineWriter writer;
        int32_t layout = 0;
        DrawItemTooltip(&writer, tip, layout, shop, bag, 0, -1, kind, 0, 0);
        return writer.lines;
    }
    static std::vector<std::string> TextsOf(const std::vector<TooltipLine>& lines) {
        std::vector<std::string> texts;
        for (const TooltipLine& l : lines) {
            texts.push_back(l.text);
        }
        return texts;
    }
    // Finds the first line that starts with the prefix, or gives null. The result points into the
    // caller's vector, so the lines must be kept in a named variable for as long as the pointer is
    // used.
    static const TooltipLine* Find(const std::vector<TooltipLine>& lines,
                                   const std::string& prefix) {
        for (const TooltipLine& l : lines) {
            if (l.text.rfind(prefix, 0) == 0) {
                return &l;
            }
        }
        return nullptr;
    }

    // Draws the tooltip on screen and gives the record for more frames.
    CToolTip ShowOnScreen(int32_t shop = 0, int32_t kind = 0) {
        // Passes a null writer, so the lines go to the record device and are read back with
        // TextLines and Draws.
        const ITEM_DATA& item = g_GameData.m_Bags[1][0];
        CToolTip tip;
        tip.m_bShown = 1;
        tip.m_byItemType = item.type;
        tip.m_byItemTypeId = item.typeId;
        ShowItemTooltip(tip, shop, 1, 0, -1, kind, nullptr);
        return tip;
    }
};

// A failed requirement adds a line with index -1 at (410, 340), and the body is then numbered from
// 1 instead of 0.
TEST_F(ItemTooltipTest, RequirementsGiveTheirMessageAboveTheBody) {
    struct Case {
        const char* what;
        uint8_t typeId;
        uint8_t race, sex;
        std::string message;  // "" for none
    };
    const std::vector<Case> cases = {
        {"race 2 may not use a country-2 item", 1, 2, 0, "M5383"},
        {"race 1 may", 1, 1, 0, ""},
        {"sex 1 may not wear a special-64 item", 2, 0, 1, "M5422"},
        {"the requirement kind takes the sex reason", 3, 0, 1, ""},
        {"level 30 for a level-20 player", 4, 0, 0, "M5385"},
    };
    for (const Case& c : cases) {
        g_GameData.m_Race = c.race;
        g_GameData.m_Sex = c.sex;
        PutItem(kGoods, c.typeId);
        const std::vector<TooltipLine> lines = LinesOf();
        const TooltipLine* message = nullptr;
        for (const TooltipLine& l : lines) {
            if (l.line == -1) {
                message = &l;
            }
        }
        // Some of these goods produce no body at all, so the index of the first line is checked
        // only when there is one.
        if (c.message.empty()) {
            EXPECT_EQ(message, nullptr) << c.what;
            if (!lines.empty()) {
                EXPECT_EQ(lines[0].line, 0) << c.what << ": the body starts on line 0";
            }
            continue;
        }
        ASSERT_NE(message, nullptr) << c.what;
        EXPECT_EQ(*message, (TooltipLine{410, 340, 255, 0, 0, -1, c.message})) << c.what;
        if (lines.size() >= 2) {
            EXPECT_EQ(lines[1].line, 1) << c.what << ": the body starts on line 1";
        }
    }
    // The level line itself is red for a player below the level.
    g_GameData.m_Race = 0;
    g_GameData.m_Sex = 0;
    PutItem(kGoods, 4);
    const std::vector<TooltipLine> shown = LinesOf();
    const TooltipLine* level = Find(shown, "M5211");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->text, "M5211    30");
    EXPECT_EQ(level->r, 255);
    EXPECT_EQ(level->g, 0);
}

// The white text is effect1 and the sum of both effects: 10 and 10 + 5 = 15. An enchanted weapon
// splits this into a label and separate yellow numbers.
TEST_F(ItemTooltipTest, AttackAndEnchantLines) {
    // Not enchanted: one text, white.
    PutItem(kWeapon, 1);
    std::vector<TooltipLine> lines = LinesOf();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], (TooltipLine{410, 340, 255, 255, 255, 0, "M5191   10 -  15"}));
    EXPECT_EQ(lines[1].text, "M5195") << "attack speed 3";
    // Enchanted (level 3): the label, then the numbers in yellow 15 pixels after it; the bonus
    // of an empty enchant table is (40 - level) x 0.05.
    PutItem(kWeapon, 1, "00000000000000000003");
    lines = LinesOf();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], (TooltipLine{410, 340, 255, 255, 255, 0, "M5191"}));
    // The level-3 bonus is (40 - 3) x 0.05 = 1.85, so 10 and 15 become 11.85 and 16.85 and show as
    // 12 and 17. The label "M5191" is 35 pixels wide, which places the numbers at 410 + 35 + 15 =
    // 460.
    EXPECT_EQ(lines[1], (TooltipLine{410 + 35 + 15, 340, 255, 255, 0, 0, "  12 -  17"}));
}

// Above 50 the grade is what exceeds 50: level 55 shows as [5]. The note takes y 340, so the body
// moves down one line to 355. The attack numbers stay 10 and 15 and are drawn as one white text.
TEST_F(ItemTooltipTest, AWeaponAtEnchant55ShowsTheLevelInItsNameAndTheNote) {
    PutItem(kWeapon, 1, "00000000000000000055");
    ShowOnScreen();
    const std::vector<std::string> lines = TextLines();
    // Matches a whole recorded line, so font, place, colour and text must all agree.
    const auto has = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has(Line("default", 410, 310, 0xFFFF8000, "Sword [5]"))) << "grade 5";
    EXPECT_TRUE(has(Line("default", 410, 340, 0xFF6464FF, "M5634 5")));
    EXPECT_TRUE(has(Line("default", 410, 355, 0xFFFFFFFF, "M5191   10 -  15")))
        << "the body starts 55 below the top";
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("M5082"), std::string::npos) << "no armour enchant line on a weapon";
    }
}

// The armour enchant line bypasses the writer and goes straight to the screen. Its writer still
// gets a body that starts at 355 instead of 340, leaving room for the note the writer never
// receives.
TEST_F(ItemTooltipTest, ArmourEnchantDrawsOnScreenEvenForAWriter) {
    PutItem(kHelmet, 2, "00000000000000000060");
    const std::vector<TooltipLine> lines = LinesOf();
    for (const TooltipLine& l : lines) {
        EXPECT_EQ(l.text.find("M5634"), std::string::npos) << "the note is for the screen only";
    }
    const std::vector<std::string> screen = TextLines();
    EXPECT_NE(std::find(screen.begin(), screen.end(),
                        Line("default", 410, 325, 0xFFFFFFFF, "M5082 M485 +50")),
              screen.end());
    EXPECT_EQ(lines.front().y, 300 + 55);
}

// The same item is read twice. As a shop item it shows base STR 5 and durability 50/50; as an
// owned item the lapis is added into the number, 5 + 3 = 8, while the option's 5 stands apart in
// orange and the real durability 3 appears.
TEST_F(ItemTooltipTest, AShopTooltipShowsNoLapisOptionOrEnchantAndFullDurability) {
    PutItem(kHelmet, 2, "05000000000000000060", 3);
    g_GameData.m_Bags[1][0].lapis[0] = EncodeRapisCode(kLapis, 1);
    const std::vector<TooltipLine> shop = LinesOf(1);
    EXPECT_EQ(TextsOf(shop), (std::vector<std::string>{"M474 +  5", "M5221 : 50/50", "M523"}));
    const std::vector<TooltipLine> own = LinesOf(0);
    EXPECT_EQ(TextsOf(own), (std::vector<std::string>{"M474 +  8", "+  5", "M5221 : 3/50", "M523"}))
        << "lapis STR 3 and option STR 5";
    EXPECT_EQ(own[1].r, 255);
    EXPECT_EQ(own[1].g, 135) << "option bonuses are orange";
    EXPECT_EQ(own[1].x, 410 + GetTextWidth("M474 +  8") + 15);
}

// The kind argument selects a stall and m_UIMode selects selling to an NPC; with neither, the buy
// price is shown. Race 1 may use the country-2 potion, so no requirement line shifts the indexes.
TEST_F(ItemTooltipTest, PricesFollowTheTradingSituation) {
    PutItem(kGoods, 1);
    g_GameData.m_Race = 1;
    // Another player's stall: the unit price times the entry's count, red beyond the money.
    GetItemTooltipSources().foreignShopEntry = [](int32_t entry, FOREIGN_SHOP_ENTRY& out) {
        // Entry 0 costs 2000 and entry 1 costs 9000, both for three pieces. The first is within
        // the 5000 money per unit even though its total is not.
        out.item.type = kGoods;
        out.item.typeId = 1;
        out.item.count = 3;
        out.price = entry == 0 ? 2000 : 9000;
        return true;
    };
    std::vector<TooltipLine> lines = LinesOf(0, 4, 0, 0, 0, 0);
    ASSERT_EQ(lines.size(), 3u);
    // The usual price is grey and sits at 345, because price lines are drawn 5 pixels below their
    // normal place of 340.
    EXPECT_EQ(lines[0], (TooltipLine{410, 345, 128, 128, 128, 0, "M5218 : 1,000"}));
    EXPECT_EQ(lines[1].text, "M10421 : 35");
    EXPECT_EQ(lines[2].text, "M5220 : 6,000");
    EXPECT_NE(lines[2].g, 0) << "money 5000 covers a unit price of 2000";
    lines = LinesOf(0, 4, 0, 0, 0, 1);
    EXPECT_EQ(lines[2], (TooltipLine{410, 375, 255, 0, 0, 2, "M5220 : 27,000"}));
    // The own stall: the inventory item's count times the price.
    GetItemTooltipSources().ownShopEntry = [](int32_t, OWN_SHOP_ENTRY& out) {
        // Names bag 1, slot 0 at 700 each. The count comes from the item in that slot and not from
        // the entry, so the 2 set below gives 1,400.
        out = {1, 0, 700};
        return true;
    };
    g_GameData.m_Bags[1][0].count = 2;
    lines = LinesOf(0, 3, 0, 0, 0, 0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].text, "M5219 : 1,400");
    // Selling to an NPC: the sale price and a tenth of the second price, at least 1.
    g_GameData.m_UIMode = 101;
    // The second price is 35 / 10, cut to 3. The herb below has 5, which would give 0 and is
    // raised to 1.
    EXPECT_EQ(TextsOf(LinesOf()), (std::vector<std::string>{"M5219 : 400", "M10427 : 3"}));
    PutItem(kGoods, 8);
    g_GameData.m_Race = 0;
    EXPECT_EQ(TextsOf(LinesOf()), (std::vector<std::string>{"M5219 : 400", "M10427 : 1"}));
    g_GameData.m_Race = 1;
    // Anywhere else: the price and the second price.
    g_GameData.m_UIMode = 0;
    PutItem(kGoods, 1);
    EXPECT_EQ(TextsOf(LinesOf()), (std::vector<std::string>{"M5220 : 1,000", "M10426 : 35"}));
    g_GameData.m_Money = 10;
    const std::vector<TooltipLine> shopLines = LinesOf(1);
    const TooltipLine* shop = Find(shopLines, "M5220");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->g, 0) << "a shop price beyond the money is red";
}

// The discount depends on three things together: the map, the NPC being talked to and the level of
// the guild facility tied to that NPC. The test changes the NPC first and then the map to lose it.
TEST_F(ItemTooltipTest, TheGuildHouseDiscountsShopPricesOnItsMaps) {
    PutItem(kGoods, 1);
    g_GameData.m_Race = 1;
    velmor::test::NpcFileSpec npcs;
    // Type-1 definitions are found by their place: NPCs 1 to 40, 37 and 40 guild merchants.
    for (uint16_t id = 1; id <= 40; ++id) {
        velmor::test::NpcSpec npc = velmor::test::MakeNpc(1, id, "Npc");
        npc.functionType = (id == 37 || id == 40) ? 1 : 0;
        npcs.type1.push_back(npc);
    }
    // The key and signature must be set before the body is enciphered and read. Both are cleared
    // before the result is asserted, since a failing ASSERT_TRUE leaves the test at once and would
    // keep them set for later tests.
    qzEnc::SetUserKey(velmor::test::kTestDataKey);
    SetDataFileSignature(velmor::test::kTestDataSignature);
    const bool read = g_GameData.m_NpcFile.ReadStructure(
        velmor::test::EncipherDataFile(velmor::test::WriteNpcQuestBody(npcs)));
    ClearDataFileSignature();
    qzEnc::Default().ClearKey();
    ASSERT_TRUE(read);
    // Runs after the NPC file is read. Entries of m_GuildNpcs can be null, so the loop tests for
    // that before it raises facility 257 to level 1.
    g_GameData.LoadGuildHouseTable();
    for (GUILD_NPC_DATA* facility : g_GameData.m_GuildNpcs) {
        if (facility != nullptr && facility->kind == 257) {
            facility->level = 1;
        }
    }
    g_GameData.m_MapId = 51;
    g_GameData.m_DialogueNpcTypeId = 40;
    // Facility 257 at level 1 gives 10 %; the normal price follows in grey.
    EXPECT_EQ(TextsOf(LinesOf(1)),
              (std::vector<std::string>{"M8025 : 900", "M10425: 32", "M5220 : 1,000"}));
    const std::vector<TooltipLine> discounted = LinesOf(1);
    const TooltipLine* normal = Find(discounted, "M5220");
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->r, 150);
    EXPECT_EQ(normal->y, 300 + 40 + 15 * 2 + 5);
    // NPC 37 needs facility 2 at level 1, which the guild lacks.
    g_GameData.m_DialogueNpcTypeId = 37;
    const std::vector<TooltipLine> refused = LinesOf(1);
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(refused[0].text, "M8046");
    EXPECT_EQ(refused[0].g, 0);
    // Off the guild-house maps there is no discount.
    g_GameData.m_MapId = 1;
    EXPECT_EQ(TextsOf(LinesOf(1)), (std::vector<std::string>{"M5220 : 1,000"}));
}

// The two dates are passed as the tooltip's first two values and lie exactly three days apart. The
// extduration cell picks the middle line: 1 gives M890, 2 gives M889, and 7 gives a rule in place
// of a day count.
TEST_F(ItemTooltipTest, ExpiryLinesShowTheDaysAndBothDates) {
    const int32_t start = static_cast<int32_t>(PackDate(2024, 3, 7, 9, 5));
    const int32_t end = static_cast<int32_t>(PackDate(2024, 3, 10, 9, 5));
    struct Case {
        uint8_t typeId;
        std::string days;
    };
    for (const Case& c :
         {Case{5, "M890 3"}, Case{6, "M889 3"}, Case{7, "-----------------------"}}) {
        PutItem(kGoods, c.typeId);
        const std::vector<TooltipLine> lines = LinesOf(0, 0, start, end);
        EXPECT_EQ(TextsOf(lines),
                  (std::vector<std::string>{"", "-----------------------", c.days,
                                            "M891 2024.03.07 09:05", "M892 2024.03.10 09:05",
                                            "-----------------------"}))
            << int(c.typeId);
        ASSERT_EQ(lines.size(), 6u);
        // The last of six lines is at 340 + 75 = 415; a price line in that position would be at
        // 420.
        EXPECT_EQ(lines[5].y, 300 + 40 + 15 * 5) << "expiry lines take no extra 5 pixels";
    }
}

// The height is needed before the lines are drawn, so each frame uses the count remembered from
// earlier ones, and an estimate when there is none. Here the first frame is 15 x 7 + 6 = 111 high
// and the second 15 x 6 + 6 = 96.
TEST_F(ItemTooltipTest, TheFirstFrameUsesTheEstimateLaterFramesTheLargestCount) {
    PutItem(kGoods, 1);
    g_GameData.m_Race = 1;
    EXPECT_EQ(GetTooltipLineCount(g_GameData, kGoods, 1), 0);
    CToolTip tip;
    tip.m_bShown = 1;
    tip.m_byItemType = kGoods;
    tip.m_byItemTypeId = 1;
    int32_t layout = 0;
    // Estimate: 1 + a price + a second price = 3 lines; drawn: two.
    DrawItemTooltip(nullptr, tip, layout, 0, 1, 0, -1, 0, 0, 0);
    NineSlice box = NineSliceAt();
    EXPECT_EQ(box.bottom - box.top, 15.0f * (3 + 4) + 6);
    EXPECT_EQ(GetTooltipLineCount(g_GameData, kGoods, 1), 2);
    Mark();
    DrawItemTooltip(nullptr, tip, layout, 0, 1, 0, -1, 0, 0, 0);
    box = NineSliceAt();
    EXPECT_EQ(box.bottom - box.top, 15.0f * (2 + 4) + 6);
    // A shorter frame later keeps the largest count.
    UpdateTooltipLineCount(g_GameData, 1, kGoods, 1);
    // The stored count only grows: reporting 1 after 2 leaves 2.
    EXPECT_EQ(GetTooltipLineCount(g_GameData, kGoods, 1), 2);
    // This height leaves out the 6 pixels that the drawn box has on top: 15 x (2 + 4) = 90. The
    // helmet has not been drawn, so its line count is still 0 and only the four fixed lines and
    // the 20-pixel socket row remain.
    EXPECT_EQ(GetItemTooltipHeight(kGoods, 1, 0), 15 * 6);
    EXPECT_EQ(GetItemTooltipHeight(kHelmet, 1, 0), 15 * 4 + 20) << "a socket row";
    EXPECT_EQ(GetItemTooltipHeight(kGoods, 99, 0), 0) << "no such item";
}

// Socket 0 holds a lapis and socket 1 is empty. Each grey square found must be at 410 + 20, so a
// square drawn for the filled socket at 410 would fail too.
TEST_F(ItemTooltipTest, SocketsShowTheirLapisOrAGreySquare) {
    PutItem(kHelmet, 3);
    g_GameData.m_Bags[1][0].lapis[0] = EncodeRapisCode(kLapis, 1);
    const CToolTip tip = ShowOnScreen(0, 100);
    // Lines: STR, durability and the dye line, then the row 13 below the next line.
    const int32_t rowY = 300 + 40 + 15 * 3 + 13;
    bool square = false;
    for (const RecordedDraw& draw : Draws()) {
        if (draw.Diffuse(0) == 0x7FB4B4B4u) {
            square = true;
            // Recorded vertices lie half a pixel before the whole coordinate, so 0.5 is added back
            // before comparing.
            EXPECT_EQ(draw.Position(0).x + 0.5f, 410.0f + 20);
            EXPECT_EQ(draw.Position(0).y + 0.5f, static_cast<float>(rowY));
            EXPECT_EQ(draw.Position(2).x - draw.Position(0).x, 16.0f);
        }
    }
    EXPECT_TRUE(square) << "the empty second socket";
    NineSlice box = NineSliceAt();
    EXPECT_EQ(box.bottom - box.top, 15.0f * 4 + 20 + 6)
        << "the shared height of an item not seen before, with the socket row";
    (void)tip;
}

// With the mouse at x 50 there is no room on the left. The set box starts at 50 + 8 = 58 and is
// 200 wide, which puts the tooltip at 258 and the set box's text at 68.
TEST_F(ItemTooltipTest, ASetItemNearTheLeftEdgePutsTheTooltipRightOfItsSetBox) {
    MouseFrame(50, 300, 0, 0);
    PutItem(kWeapon, 2);
    ShowOnScreen(0, 100);
    // The set box first, then the tooltip's own box, each a nine-slice.
    std::vector<float> lefts;
    const std::vector<RecordedDraw> draws = Draws();
    NineSlice tooltip = NineSliceAt(0);
    EXPECT_EQ(tooltip.left, 50.0f + 208);
    const std::vector<std::string> lines = TextLines();
    const auto has = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has(Line("default", 68, 315, 0xFFC8A546, "Guard set"))) << "set box at x + 8";
    // Members: the helmet is not worn, the sword not either; then the bonus text in grey.
    EXPECT_TRUE(has(Line("default", 68, 345, 0xFF646464, "- Helm")));
    // Wearing both lights the members and the first bonus text.
    g_GameData.m_Bags[0][0].type = kHelmet;
    // Bag 0 holds the worn items by equipment slot: the helmet belongs in slot 0 and the weapon in
    // slot 5. With both members worn, the count of two reaches the first bonus text.
    g_GameData.m_Bags[0][0].typeId = 1;
    g_GameData.m_Bags[0][5].type = kWeapon;
    g_GameData.m_Bags[0][5].typeId = 2;
    // Without this the grey lines of the first frame would still be in the record.
    Mark();
    ShowOnScreen(0, 100);
    const std::vector<std::string> worn = TextLines();
    EXPECT_NE(std::find(worn.begin(), worn.end(), Line("default", 68, 345, 0xFF6699FF, "- Helm")),
              worn.end());
    bool bonusYellow = false;
    for (const std::string& line : worn) {
        bonusYellow |= line.find("FFFFFF00 \"Two: +5 STR\"") != std::string::npos;
    }
    EXPECT_TRUE(bonusYellow);
}

// On a screen 300 wide, 150 - 200 is off the left edge and 150 + 200 is off the right, so the box
// is pushed back to 300 - 200 = 100. Its bottom, less the 6-pixel surplus, ends at the screen's
// lower edge.
TEST_F(ItemTooltipTest, TheBoxStaysOnTheScreen) {
    // Right of the mouse would leave the screen; below it too.
    MouseFrame(150, g_nScreenHeight - 5, 0, 0);
    const int32_t width = g_nScreenWidth;
    g_nScreenWidth = 300;
    PutItem(kGoods, 1);
    ShowOnScreen(0, 100);
    const NineSlice box = NineSliceAt();
    // The global width is restored as soon as the box has been read, before the checks.
    g_nScreenWidth = width;
    EXPECT_EQ(box.left, 100.0f);
    EXPECT_EQ(box.bottom - 6, static_cast<float>(g_nScreenHeight));
}

// Arrows are recognised by their texture and told apart by the u coordinate: 0 is the left half
// for a higher stat, 0.5 the right half for a lower one. Equal stats draw none.
TEST_F(ItemTooltipTest, ComparisonArrowsPointAtTheBetterStat) {
    g_GameData.m_Bags[0][0].type = kHelmet;
    g_GameData.m_Bags[0][0].typeId = 2;  // STR 5
    const uint32_t arrowTexture = g_IconImages.tooltipArrows.m_pTexture->Id();
    struct Case {
        uint8_t typeId;
        int arrows;
        float u;
    };
    // Helmet 3 has STR 10 against the worn 5 and gets one arrow; helmet 2 equals the worn one and
    // gets none. The count is checked after the loop, since the checks inside it do not run when
    // nothing is drawn.
    for (const Case& c : {Case{3, 1, 0.0f}, Case{2, 0, 0.0f}}) {
        PutItem(kHelmet, c.typeId);
        Mark();
        CToolTip tip;
        tip.m_bShown = 1;
        tip.m_byItemType = kHelmet;
        tip.m_byItemTypeId = c.typeId;
        int32_t layout = 0;
        DrawItemTooltip(nullptr, tip, layout, 0, 1, 0, -1, 100, 0, 0);
        int arrows = 0;
        for (const RecordedDraw& draw : Draws()) {
            if (draw.textures[0] != arrowTexture) {
                continue;
            }
            ++arrows;
            EXPECT_EQ(draw.TexCoord(0).x, c.u) << "left half: higher than the worn item's";
            EXPECT_EQ(draw.Position(0).x + 0.5f, 410.0f + 15 + GetTextWidth("M474 + 10"));
            EXPECT_EQ(draw.Position(0).y + 0.5f, 340.0f + 1);
        }
        EXPECT_EQ(arrows, c.arrows) << int(c.typeId);
    }
    // Lower than the worn item's: the right half.
    g_GameData.m_Bags[0][0].typeId = 3;  // STR 10
    PutItem(kHelmet, 2);
    Mark();
    CToolTip tip;
    tip.m_bShown = 1;
    tip.m_byItemType = kHelmet;
    tip.m_byItemTypeId = 2;
    int32_t layout = 0;
    DrawItemTooltip(nullptr, tip, layout, 0, 1, 0, -1, 100, 0, 0);
    bool right = false;
    for (const RecordedDraw& draw : Draws()) {
        right |= draw.textures[0] == arrowTexture && draw.TexCoord(0).x == 0.5f;
    }
    EXPECT_TRUE(right);
}

// The two tooltips carry different headings, M6542 in orange on the item and M6541 in green on the
// worn one. Each is counted, so a heading drawn twice would fail as well.
TEST_F(ItemTooltipTest, TheComparisonTooltipShowsTheWornItemBesideIt) {
    g_GameData.m_Bags[0][0].type = kHelmet;
    g_GameData.m_Bags[0][0].typeId = 2;
    PutItem(kHelmet, 3);
    ShowOnScreen();
    const std::vector<std::string> lines = TextLines();
    int main = 0;
    int worn = 0;
    for (const std::string& line : lines) {
        main += line.find("FFFF8000 \"M6542\"") != std::string::npos;
        worn += line.find("FF00FF40 \"M6541\"") != std::string::npos;
    }
    EXPECT_EQ(main, 1);
    EXPECT_EQ(worn, 1);
    // The main box is at 600 - 200 = 400. The worn item's box is another 200 and a gap of 10 to
    // its left, at 190, with its text at 200.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        Line("default", 600 - 200 - 200 - 10 + 10, 310, 0xFFFFFFFF, "Old helm")),
              lines.end());
}

// In this mode the sources supply the item, receive the x position of the box, here 600 - 200 =
// 400, and may answer for the lapis in each socket.
TEST_F(ItemTooltipTest, TheDetailViewsWriterGetsNoBoxNameDescriptionOrSockets) {
    int32_t placedX = -1;
    GetItemTooltipSources().detailViewItem = [] { return &g_GameData.m_Bags[1][0]; };
    GetItemTooltipSources().detailViewPlace = [&placedX](int32_t x) { placedX = x; };
    PutItem(kHelmet, 3, "00000000000000000060");
    g_GameData.m_Bags[1][0].lapis[1] = EncodeRapisCode(kLapis, 1);
    const std::vector<TooltipLine> lines = LinesOf(0, 11);
    EXPECT_EQ(placedX, 400);
    for (const TooltipLine& l : lines) {
        EXPECT_NE(l.text, "Helm");
    }
    for (const RecordedDraw& draw : Draws()) {
        EXPECT_NE(draw.Diffuse(0), 0x7FB4B4B4u) << "no socket row";
    }
    // Only the header's box, no tooltip box.
    EXPECT_LT(Draws().size(), 18u);
    const NineSlice header = NineSliceAt();
    EXPECT_EQ(header.top, 280.0f);
    EXPECT_EQ(header.right - header.left, 126.0f);
    const std::vector<std::string> screen = TextLines();
    EXPECT_NE(std::find(screen.begin(), screen.end(),
                        Line("default", 410, 325, 0xFFFFFFFF, "M5082 M485 +50")),
              screen.end());
    // The description goes to the screen only.
    PutItem(kGoods, 8);
    for (const TooltipLine& l : LinesOf(0, 11)) {
        EXPECT_EQ(l.text.find("Heals"), std::string::npos);
    }
    // The view answers for its copy's sockets: its lapis counts, the record's own codes not.
    PutItem(kHelmet, 2);
    g_GameData.m_Bags[1][0].lapis[0] = EncodeRapisCode(kLapis, 1);
    // The item's own slot holds a lapis of STR 3, yet the result stays at 5 because the callback
    // answers 0 for each socket. When it then reports the lapis in socket 3, the line becomes 5 +
    // 3 = 8.
    GetItemTooltipSources().detailViewLapis = [](int32_t) { return 0; };
    EXPECT_EQ(TextsOf(LinesOf(0, 11)).front(), "M474 +  5");
    GetItemTooltipSources().detailViewLapis = [](int32_t socket) {
        return socket == 3 ? EncodeRapisCode(kLapis, 1) : 0;
    };
    EXPECT_EQ(TextsOf(LinesOf(0, 11)).front(), "M474 +  8") << "base STR 5, lapis STR 3";
}

// Source 0 reads the option text stored on the item and source 1 reads the first offered text. The
// second has 00 in its last field, so the name loses its [10].
TEST_F(ItemTooltipTest, TheRandomOptionTwinShowsTheOfferedOptionWithoutPricesOrBox) {
    PutItem(kHelmet, 3, "05000000000000000060");
    g_GameData.m_Bags[1][0].values[2] = PackDate(2024, 3, 10, 9, 5);
    // 21 is the 20 digits and the terminator. The second field is 09, which gives DEX + 9.
    std::snprintf(g_GameData.m_RemodelOptionTexts[0], 21, "%s", "00090000000000000000");
    struct Case {
        int32_t source;
        std::string name;
        std::vector<std::string> lines;  // texts at the body's x
    };
    const std::vector<Case> cases = {
        // The slot's own text: STR + 5 beside the line, enchant 60.
        {0, "Helm [10]", {"M474 + 10", "M5082 M485 +50"}},
        // The first offered text: DEX + 9 only.
        {1, "Helm", {"M474 + 10", "M475 +  9"}},
    };
    for (const Case& c : cases) {
        Mark();
        CToolTip tip;
        DrawRandOptionItemTooltip(tip, 1, 0, c.source, 100, 50);
        std::vector<std::string> texts;
        for (const std::string& line : TextLines()) {
            // The window is drawn at x 100, so names and body lines start at 110. Texts placed
            // beside a line, such as the option's own bonus, have another x and are left out.
            if (line.find("(110,") != std::string::npos) {
                const size_t open = line.find('"');
                texts.push_back(line.substr(open + 1, line.rfind('"') - open - 1));
            }
        }
        // Name first, then the body from y + 40 whatever the enchant level.
        ASSERT_FALSE(texts.empty()) << c.source;
        EXPECT_EQ(texts[0], c.name);
        for (const std::string& want : c.lines) {
            EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end())
                << c.source << " " << want;
        }
        for (const std::string& text : texts) {
            EXPECT_EQ(text.find("M5221"), std::string::npos) << "no durability line";
            EXPECT_EQ(text.find("M891"), std::string::npos) << "no expiry lines";
            EXPECT_EQ(text.find("M5634"), std::string::npos) << "no enchant note";
        }
        const std::vector<std::string> lines = TextLines();
        EXPECT_NE(
            std::find(lines.begin(), lines.end(), Line("default", 110, 90, 0xFFFFFF00, c.lines[0])),
            lines.end())
            << c.source;
        EXPECT_LT(Draws().size(), 9u) << "the window draws its own background";
    }
}

// The limit applies to the writer and the screen alike: 300 characters are cut to 255. Text with
// percent signs passes through unchanged because it is an argument and not the format.
TEST_F(ItemTooltipTest, LinesAreDataCutAt255Characters) {
    RecordingLineWriter writer;
    const std::string long_text(300, 'x');
    WriteTooltipLine(writer, 1, 2, 3, 4, 5, 0, 7, "%s", long_text.c_str());
    WriteTooltipLine(writer, 1, 2, 3, 4, 5, 0, 7, "%s", "100%s %n");
    ASSERT_EQ(writer.lines.size(), 2u);
    EXPECT_EQ(writer.lines[0].text, std::string(255, 'x'));
    EXPECT_EQ(writer.lines[1].text, "100%s %n") << "a text is never a format";
    DrawTooltipLine(30, 40, 255, 0, 0, 0, 0, "%s", long_text.c_str());
    const std::vector<std::string> lines = TextLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], Line("default", 30, 40, 0xFFFF0000, std::string(255, 'x')));
}

TEST_F(ItemTooltipTest, ThePresenterHandsWindowsCallsToTheBuilders) {
    SetTooltipPresenter(&GameTooltipPresenter());
    PutItem(kGoods, 1);
    g_GameData.m_Race = 1;
    g_GameData.m_Bags[1][0].values[1] = 11;
    g_GameData.m_Bags[1][0].values[3] = 33;
    CToolTip tip;
    tip.m_bShown = 1;
    tip.m_byItemType = kGoods;
    tip.m_byItemTypeId = 1;
    RecordingLineWriter writer;
    ::ShowItemTooltip(&tip, 0, 1, 0, -1, 100, &writer);
    EXPECT_EQ(writer.Texts(), (std::vector<std::string>{"M5220 : 1,000", "M10426 : 35"}));
    // The call fills the record's values from the item in the slot, so the 11 and 33 stored in
    // values[1] and values[3] come back in m_nValue1 and m_nValue3 although the test never set
    // them on the record.
    EXPECT_EQ(tip.m_nValue1, 11);
    EXPECT_EQ(tip.m_nValue3, 33);
    // A copied record keeps its laid-out description.
    PutItem(kGoods, 8);
    tip.m_byItemTypeId = 8;
    ::ShowItemTooltip(&tip, 0, 1, 0, -1, 100, &writer);
    // The copy is compared with its source by description, line count and number of runs, so a
    // copy that dropped the laid-out text would be noticed.
    const CToolTip copy = tip;
    EXPECT_EQ(copy.m_Description, "Heals a little.");
    EXPECT_EQ(copy.m_Body.m_nLineCount, tip.m_Body.m_nLineCount);
    EXPECT_EQ(copy.m_Body.m_Runs.size(), tip.m_Body.m_Runs.size());
}

}  // namespace
}  // namespace ui_test
