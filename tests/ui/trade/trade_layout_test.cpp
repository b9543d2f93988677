// The trade window's pictures: the background, the title beside the corner and the two labels
// over the money rows, for the trade and the battle trade.

#include <string>
#include <vector>

#include "app/render/sprite_list.h"
#include "app/settings/country.h"
#include "app/settings/settings.h"
#include "state/game_data.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tools/writers/image_writer.h"
#include "ui/trade/trade.h"

namespace ui_test {
namespace {

// Builds the trade window once for each mode and compares its sprite list, in order, with the
// expected names and places. The fixture puts small stand-alone pictures into the archive under
// the names the window asks for, with the language suffix on those that carry text. The mode lives
// in g_GameData, so it is set before the window is built and cleared afterwards.
class TradeLayoutPicturesTest : public UiTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        for (const std::string& name :
             {std::string("Trade/change.tga"), std::string("Trade/battle.tga"),
              Titled("Trade/text/MainTitle"), Titled("Trade/text/battle_maintitle"),
              Titled("Trade/text/battle_01")}) {
            // The archive path has the "interface/" prefix, while the sprite names compared below
            // do not.
            writer.AddFile("interface/" + name,
                           velmor::test::WriteTga(8, 8, velmor::test::SolidTexels(8, 8, ~0u)));
        }
    }
    // A picture of the game's language.
    static std::string Titled(const char* name) {
        return std::string(name) + std::string(GetCountrySuffix(g_Settings.LOGIN.LANGUAGE)) +
               ".tga";
    }
    void TearDown() override {
        g_GameData.m_UIMode = 0;
        UiTest::TearDown();
    }
    // The sprites as "<name> <x> <y>".
    static std::vector<std::string> Sprites(const CTradeWindow& trade) {
        std::vector<std::string> out;
        for (const SpriteEntry& entry : trade.m_Sprites.m_Entries) {
            // A sprite that is missing shows as "?", so the comparison fails with a readable list
            // and no null pointer is followed.
            out.push_back((entry.sprite != nullptr ? entry.sprite->m_strName : "?") + " " +
                          std::to_string(entry.x) + " " + std::to_string(entry.y));
        }
        return out;
    }
};

TEST_F(TradeLayoutPicturesTest, TitleAndMoneyLabelsStandWhereTheWindowsDesignPutsThem) {
    struct Case {
        int32_t mode;
        const char* background;
        const char* title;
    };
    for (const Case& c : {Case{12, "Trade/change.tga", "Trade/text/MainTitle"},
                          Case{15, "Trade/battle.tga", "Trade/text/battle_maintitle"}}) {
        SCOPED_TRACE(c.mode);
        g_GameData.m_UIMode = c.mode;
        CTradeWindow trade;
        trade.Build(100, 50);
        const std::string label = Titled("Trade/text/battle_01");
        // Places are relative to the window: it is built at (100, 50), yet the background is at 0
        // 0. The labels start 3 pixels left of the window's edge and lie 201 apart, the same
        // distance as between the two sides' rows. Both modes share the label picture; only
        // background and title differ.
        EXPECT_EQ(Sprites(trade), (std::vector<std::string>{std::string(c.background) + " 0 0",
                                                            Titled(c.title) + " 42 6",
                                                            label + " -3 169", label + " -3 370"}));
    }
}

}  // namespace
}  // namespace ui_test
