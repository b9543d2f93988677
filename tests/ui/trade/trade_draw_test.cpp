// The trade window's texts on the record backend: both names centred on x + 98, both amounts
// right-aligned to x + 170 in their money colours.

#include <gtest/gtest.h>

#include <algorithm>

#include "state/display_texts.h"
#include "state/game_data.h"
#include "tests/app/render/text_fixture.h"
#include "ui/trade/trade.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace render_test {
namespace {

// Draws one trade window and compares the text lines it recorded with positions worked out by
// hand. The partner's name is found through m_TradePartnerId in the world's character map, the own
// name through myCharacter, and the amounts come from g_GameData. All of these are globals, so the
// fixture resets them after the test.
constexpr uint32_t kPartner = 77;

class TradeDrawTest : public TextTest {
protected:
    void TearDown() override {
        g_GameData.m_TradePartnerId = kNoObject;
        g_WorldMgr.characters.Erase(kPartner);
        // own_ is a member of the fixture, so the global pointer must not outlive it.
        g_WorldMgr.myCharacter = nullptr;
        g_GameData.m_UIMode = 0;
        TextTest::TearDown();
    }
    CCharacter own_;
};

TEST_F(TradeDrawTest, NamesAreCentredAndAmountsEndAtTheirRightEdge) {
    constexpr int32_t x = 300, y = 100;
    g_GameData.m_UIMode = 12;
    auto trade = std::make_unique<CTradeWindow>();
    trade->Build(x, y);
    trade->m_bShown = 1;
    auto* partner = new CCharacter();
    partner->name = "Anna";
    g_WorldMgr.characters.Set(kPartner, partner);
    own_.name = "Bo";
    g_WorldMgr.myCharacter = &own_;
    g_GameData.m_TradePartnerId = kPartner;
    g_GameData.m_TradeTheirMoney = 1234567;
    g_GameData.m_TradeMyMoney = 5;
    // Marked after Build, so that the lines read back come from Draw.
    mark_ = Device()->Mark();
    trade->Draw();
    const std::vector<std::string> lines = TextLines();
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // At 6 pixels a character "Anna" is 24 wide and starts 12 left of the centre; "Bo" is 12 wide
    // and starts 6 left.
    EXPECT_TRUE(has(Line("default", x + 98 - 12, y + 60, 0xFFFFFFFF, "Anna")));
    EXPECT_TRUE(has(Line("default", x + 98 - 6, y + 268, 0xFFFFFFFF, "Bo")));
    // Nine characters with the commas, 54 pixels: the text starts at 300 + 170 - 54 = 416.
    EXPECT_TRUE(has(Line("default", x + 170 - 6 * 9, y + 181, GetMoneyTextColor("1,234,567"),
                         "1,234,567")));
    EXPECT_TRUE(has(Line("default", x + 170 - 6, y + 381, GetMoneyTextColor("5"), "5")));
    // Cleared before the window is destroyed at the end of the scope, since deleting it with a
    // partner still set would send a cancel request.
    g_GameData.m_TradePartnerId = kNoObject;
}

}  // namespace
}  // namespace render_test
