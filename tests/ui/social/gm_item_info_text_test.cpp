// The item description of "/item": each part of the text for fixture items of the kinds that
// change it (weapons, armour, lapis), and the "/item" line that carries it.
#include <gtest/gtest.h>

#include <string>

#include "state/game_data.h"
#include "tables/datafile/item_info.h"
#include "tables/text/system_message.h"
#include "tests/ui/social/gm_commands_fixture.h"
#include "tools/writers/sdata_writer.h"
#include "ui/social/item_info_text.h"

namespace text_test {
namespace {

// Builds on the command fixture so that FormatItemInfoText can be checked on hand-made items and
// through the "/item" line as well. Because each label is just its own id, the expected strings
// show which message was picked and where it stands, whatever its real wording.
class ItemInfoTextTest : public GmCommandsTest {
protected:
    void SetUp() override {
        GmCommandsTest::SetUp();
        // Every label reads "L<id>".
        for (const int32_t id :
             {2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 5014, 5015, 5016, 5017,
              5181, 5182, 5183, 5184, 5185, 5186, 5187, 5188, 5189, 5190, 5191, 5192, 5193,
              5194, 5195, 5196, 5197, 5198, 5199, 5200, 5201, 5202, 5204, 5205, 5206, 5207,
              5211, 5212, 5213, 5214, 5215, 5216, 5217, 5219, 5220, 5221, 5270, 10421}) {
            SystemMessages().Set(id, u"L" + plat::AnsiToUtf16(std::to_string(id)));
        }
    }

    static std::string Describe(const ITEM_INFO& item) {
        std::string text;
        FormatItemInfoText(item, text);
        return text;
    }
};

// Zeroed first, so a test sets just the fields it is about. A zero still has a meaning: the
// armour's unset grow prints "Easy", and the unset country in the command test prints L5016.
ITEM_INFO Item(uint8_t type) {
    ITEM_INFO item{};
    item.itemtype = type;
    item.itemtypeid = 1;
    item.name = "";
    item.text = "";
    return item;
}

TEST_F(ItemInfoTextTest, EachKindOfItemListsItsParts) {
    ITEM_INFO weapon = Item(1);
    // The second damage figure is a sum: effect[0] 10 and effect[1] 5 print as 10-15.
    weapon.effect[0] = 10;
    weapon.effect[1] = 5;
    weapon.attacktime = 3;
    weapon.attrib = 5;
    weapon.level = 20;
    weapon.country = 2;
    weapon.grow = 1;
    weapon.attackfighter = 1;
    weapon.patrolrogue = 1;
    weapon.buy = 100;

    ITEM_INFO slow = Item(2);
    // An attacktime of 12 prints L5201, where 3 prints L5195 and the unset 0 of the command test
    // L5192. The damage still prints, as 0-0, with neither effect set.
    slow.attacktime = 12;
    slow.grow = 3;
    slow.country = 5;

    ITEM_INFO armour = Item(16);
    armour.effect[2] = 7;
    armour.str = 4;
    armour.luc = 2;
    armour.country = 3;
    armour.sell = 9;
    armour.genecount = 2;
    armour.quality = 40;
    // The line break comes out as a space, and the quality follows after the text.
    armour.text = "Sturdy\n";

    // Lapis list what they ask for and never their text or the requirements of step 4.
    ITEM_INFO lapis = Item(98);
    lapis.level = 30;
    lapis.country = 4;
    lapis.defensemage = 1;
    lapis.grow = 2;
    lapis.str = 9;
    lapis.effect[2] = 6;
    lapis.text = "Shines";

    ITEM_INFO plain = Item(100);
    plain.country = 9;
    plain.grow = 7;

    const struct {
        const char* what;
        // Held by reference, so the items above must outlive the table.
        const ITEM_INFO& item;
        std::string text;
    } cases[] = {
        {"weapon", weapon,
         " L5191:10-15 L5195L5204 II L5211:20 L2001:L5016,L5017 L2002:Normal L2003L2004L2006"
         " L5220:100"},
        {"slow weapon", slow, " L5191:0-0 L5201L2001:L5014,L5015 L2002:Ultimate"},
        {"armour", armour,
         " L5202:7 L5212:4 L5217:2 L2001:L5014 L2002:Easy L5219:9L10421:2 Sturdy  L5221:40"},
        {"lapis", lapis, "L5181: L5182 L5183 L5189 L5190 L2001:L5015 L2002:Hard L2003L2009"},
        {"values without a text", plain, "L2001: L2002:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Describe(c.item), c.text) << c.what;
    }
}

TEST_F(ItemInfoTextTest, ItemCommandPrintsTheNameAndTheDescription) {
    H().Game().ItemRows({{{"itemtype", 1}, {"itemtypeid", 2}, {"effect1", 3}, {"grow", 1}}});
    // The numbers and the texts come from two tables; both rows carry type 1 and id 2, which is
    // what joins them into one item.
    g_GameData.m_DataFile.ReadItemTexts(
        velmor::test::WriteSDataTextTable({"itemtype", "itemtypeid", "itemname", "text"},
                                          {{{1, 2}, {"Stick", "Light\n"}}}),
        "names");
    Check({u"/item \"Stick\"",
           {},
           {},
           {},
           {{u"[Stick]  L5191:3-3 L5192L2001:L5016 L2002:Normal Light ", 36}}});
    // No row is named Stone, so the command answers with the pair 255 and 13 instead of an item
    // line.
    Check({u"/item \"Stone\"", {}, {}, {{255, 13}}});
}

}  // namespace
}  // namespace text_test
