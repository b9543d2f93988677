// The emblem shop: the cloak dropped on its slot (level 15 and cloaks only), the layers and their
// arrows, the colour grid, the purchase and removal requests with their refusals, the answers
// written into the cloak and the money, and a cloak moved away.

#include <memory>
#include <string>
#include <vector>

#include "app/render/texture.h"
#include "model/emblem.h"
#include "net/npc_records.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "tests/ui/item/sheet_item_fixture.h"
#include "ui/framework/window/game_message.h"
#include "ui/item/emblem_shop.h"

namespace ui_test {
namespace {

using Requests = std::vector<std::vector<uint8_t>>;

// The middle of colour cell i, relative to the window.
std::pair<int32_t, int32_t> ShopCell(int32_t i) {
    return {CEmblemShop::ColourCellX(i) + 15, CEmblemShop::ColourCellY(i) + 15};
}

class EmblemShopTest : public SheetItemTest {
protected:
    static constexpr int32_t kWinX = 300, kWinY = 40;
    static constexpr uint8_t kCloak = 24, kOtherCloak = 39;
    // The slot area's centre and a point of the window away from every control.
    static constexpr int32_t kSlotX = kWinX + 570, kSlotY = kWinY + 90;

    void SetUp() override {
        SheetItemTest::SetUp();
        H().Game().ItemRows({{{"itemtype", kCloak}, {"itemtypeid", 1}, {"count", 1}},
                             {{"itemtype", kOtherCloak}, {"itemtypeid", 1}, {"count", 1}},
                             {{"itemtype", kHelmet}, {"itemtypeid", 1}, {"count", 1}}});
        H().Game().Item(1, 0, kCloak, 1).Item(1, 1, kHelmet, 1).Item(1, 2, kOtherCloak, 1);
        // Front 2, no background, emblem 1; colours 5, 7 and 9.
        const int32_t values[6] = {2, 0, 1, 5, 7, 9};
        std::copy(std::begin(values), std::end(values), g_GameData.m_Bags[1][0].lapis);
        g_GameData.m_Level = 20;
        g_GameData.m_Money = 1000000;
        // Three front, two background and four emblem textures.
        for (int i = 0; i < 3; ++i) {
            g_EmblemList.m_FrontTextures.push_back(std::make_unique<CTexture>());
        }
        for (int i = 0; i < 2; ++i) {
            g_EmblemList.m_BackgroundTextures.push_back(std::make_unique<CTexture>());
        }
        for (int i = 0; i < 4; ++i) {
            g_EmblemList.m_MarkTextures.push_back(std::make_unique<CTexture>());
        }
        for (const int32_t id : {303, 5358, 5359, 5361}) {
            const std::string text = "M" + std::to_string(id);
            SystemMessages().Set(id, std::u16string(text.begin(), text.end()));
        }
        shop = std::make_unique<CEmblemShop>();
        shop->Build(kWinX, kWinY);
    }
    void TearDown() override {
        shop.reset();
        EmblemShopAnswers() = {};
        g_EmblemList.Clear();
        FreeSystemMessages();
        SheetItemTest::TearDown();
    }

    int32_t Run() { return shop->Update(sheet.get()); }
    int32_t DropAt(uint8_t slot, int32_t x, int32_t y) {
        sheet->m_DragBag = 1;
        sheet->m_DragSlot = slot;
        H().Frame(x, y, kButtonReleased, kButtonPressed);
        return Run();
    }
    // A click at (x, y), the mouse resting there the frame before: the press frame's result
    // (the shop takes layer and colour picks on the press) and the release frame's (buttons).
    std::pair<int32_t, int32_t> Press(int32_t x, int32_t y) {
        H().Frame(x, y, kButtonUp, kButtonUp);
        Run();
        return H().Press(x, y, [&] { return Run(); });
    }
    int32_t Click(int32_t x, int32_t y) { return Press(x, y).second; }
    int32_t ClickButton(int index) {
        const CButton& b = shop->m_Buttons[index];
        return Click(kWinX + b.m_nXOffset + 4, kWinY + b.m_nYOffset + 4);
    }
    std::string BoxText() const {
        std::string out;
        if (shop->m_pMessage && !shop->m_pMessage->m_Texts.empty()) {
            for (const STATIC_TEXT_RUN& run : shop->m_pMessage->m_Texts.front()->m_Runs) {
                out += std::string(run.text.begin(), run.text.end());
            }
        }
        return out;
    }
    std::vector<int32_t> CloakValues(uint8_t slot = 0) const {
        const int32_t* v = g_GameData.m_Bags[1][slot].lapis;
        return std::vector<int32_t>(v, v + 6);
    }

    std::unique_ptr<CEmblemShop> shop;
};

TEST_F(EmblemShopTest, OnlyACloakDroppedOnTheSlotIsPlaced) {
    struct Case {
        uint8_t slot;
        int32_t x, y;
    };
    // A helmet on the slot, a cloak elsewhere in the window, a cloak outside it.
    for (const Case& c : {Case{1, kSlotX, kSlotY}, Case{0, kWinX + 100, kWinY + 300},
                          Case{0, kWinX + 700, kWinY + 90}}) {
        EXPECT_EQ(DropAt(c.slot, c.x, c.y), 1);
        EXPECT_EQ(sheet->m_DragSlot, 255) << "the pick always ends";
        EXPECT_EQ(shop->m_bPlaced, 0);
    }
    EXPECT_EQ(DropAt(2, kWinX + 536, kWinY + 135), 1);  // both group 24 and 39 are cloaks
    EXPECT_EQ(shop->m_bPlaced, 1);
    EXPECT_EQ(shop->m_PlacedSlot, 2);
}

TEST_F(EmblemShopTest, TheWornCloakPickedFromItsEquipmentCellIsPlacedFromBagZero) {
    // The worn cloak in equipment cell 7; the inventory shows bag 1, whose slot 7 is empty.
    H().Game().Item(0, 7, kCloak, 1);
    const int32_t values[6] = {1, 2, 0, 3, 4, 35};
    std::copy(std::begin(values), std::end(values), g_GameData.m_Bags[0][7].lapis);
    sheet->m_DragBag = 1;
    sheet->m_DragKind = 1;
    sheet->m_DragSlot = 7;
    H().Frame(kSlotX, kSlotY, kButtonReleased, kButtonPressed);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(sheet->m_DragSlot, 255);
    ASSERT_EQ(shop->m_bPlaced, 1);
    EXPECT_EQ(shop->m_PlacedBag, 0);
    EXPECT_EQ(shop->m_PlacedSlot, 7);
    EXPECT_EQ(shop->m_LayerIds[0], 0);
    EXPECT_EQ(shop->m_LayerIds[1], 1);
    EXPECT_EQ(shop->m_LayerIds[2], -1);

    // The purchase names the equipment cell, and its answer marks the worn cloak.
    ClickButton(7);  // emblem none -> 1
    const Requests sent = H().TakeRequests();
    ASSERT_TRUE(sent.empty());
    ClickButton(0);
    const Requests bought = H().TakeRequests();
    ASSERT_EQ(bought.size(), 1u);
    ASSERT_GE(bought[0].size(), 4u);
    EXPECT_EQ(bought[0][2], 0) << "bag";
    EXPECT_EQ(bought[0][3], 7) << "slot";
    MSG_0803 answer;
    answer.values1to3[0] = 1;
    answer.values4to10[6] = 550000;
    StoreEmblemSetAnswer(answer);
    EXPECT_EQ(Run(), 2);
    const int32_t* worn = g_GameData.m_Bags[0][7].lapis;
    EXPECT_EQ(std::vector<int32_t>(worn, worn + 6), (std::vector<int32_t>{1, 2, 1, 3, 4, 35}));
}

TEST_F(EmblemShopTest, BelowLevelFifteenNoCloakIsPlaced) {
    g_GameData.m_Level = 14;
    DropAt(0, kSlotX, kSlotY);
    EXPECT_EQ(shop->m_bPlaced, 0);
    EXPECT_EQ(BoxText(), "M5358");
    // The box takes a click on the window while it is open, and nothing else runs.
    H().Frame(kWinX + ShopCell(0).first, kWinY + ShopCell(0).second, kButtonPressed, kButtonUp);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(shop->m_Colours[0], 35);
}

TEST_F(EmblemShopTest, APlacedCloakShowsItsLayersAndColours) {
    for (int b = 1; b < CEmblemShop::kButtonCount; ++b) {
        EXPECT_EQ(shop->m_Buttons[b].m_bEnabled, 0) << b;
    }
    DropAt(0, kSlotX, kSlotY);
    ASSERT_EQ(shop->m_bPlaced, 1);
    for (int b = 0; b < CEmblemShop::kButtonCount; ++b) {
        EXPECT_EQ(shop->m_Buttons[b].m_bEnabled, 1) << b;
    }
    EXPECT_EQ(std::vector<int32_t>(shop->m_LayerIds, shop->m_LayerIds + 3),
              (std::vector<int32_t>{1, -1, 0}));
    // The empty background layer takes white.
    EXPECT_EQ(std::vector<int32_t>(shop->m_Colours, shop->m_Colours + 3),
              (std::vector<int32_t>{5, 35, 9}));
    EXPECT_EQ(shop->m_pLayerIcons[0], g_EmblemList.m_FrontTextures[1].get());
    EXPECT_EQ(shop->m_pLayerIcons[1], nullptr);
    EXPECT_EQ(shop->m_pLayerIcons[2], g_EmblemList.m_MarkTextures[0].get());
    const CCharacter& figure = *shop->Preview();
    EXPECT_EQ(figure.equipType[7], kCloak);
    // The figure keeps its layers as the world's characters do: mark, background, front.
    EXPECT_EQ(std::vector<int32_t>(figure.emblemIds, figure.emblemIds + 3),
              (std::vector<int32_t>{1, 0, 2}));
}

TEST_F(EmblemShopTest, ArrowsStayBetweenNoneAndTheListsLastEntry) {
    DropAt(0, kSlotX, kSlotY);
    // Background: none, left stays none; right walks to entry 1 of its two and stops.
    ClickButton(4);
    EXPECT_EQ(shop->m_LayerIds[1], -1);
    for (int i = 0; i < 4; ++i) {
        ClickButton(5);
    }
    EXPECT_EQ(shop->m_LayerIds[1], 1);
    EXPECT_EQ(shop->m_pLayerIcons[1], g_EmblemList.m_BackgroundTextures[1].get());
    EXPECT_EQ(shop->Preview()->emblemIds[1], 2);
    // Front from entry 1 down past 0 to none, where its old icon stays but is not counted.
    ClickButton(2);
    ClickButton(2);
    ClickButton(2);
    EXPECT_EQ(shop->m_LayerIds[0], -1);
    EXPECT_EQ(shop->Preview()->emblemIds[2], 0);
}

TEST_F(EmblemShopTest, TheColourGridColoursTheSelectedLayer) {
    DropAt(0, kSlotX, kSlotY);
    EXPECT_EQ(CEmblemShop::ColourCellX(0), 409);
    EXPECT_EQ(CEmblemShop::ColourCellY(0), 221);
    EXPECT_EQ(CEmblemShop::ColourCellX(35), 409 + 34 * 5);
    EXPECT_EQ(CEmblemShop::ColourCellY(35), 221 + 34 * 5);
    struct Case {
        int32_t layerY, cell, layer;
    };
    // The layer picks lie at x 280..367; then a cell of the grid.
    for (const Case& c : {Case{100, 0, 1}, Case{250, 35, 2}, Case{400, 13, 3}}) {
        EXPECT_EQ(Press(kWinX + 300, kWinY + c.layerY).first, 1);
        EXPECT_EQ(shop->m_nSelectedLayer, c.layer);
        EXPECT_EQ(Press(kWinX + ShopCell(c.cell).first, kWinY + ShopCell(c.cell).second).first, 1);
        EXPECT_EQ(shop->m_Colours[c.layer - 1], c.cell);
    }
    // Between two cells nothing changes.
    Press(kWinX + 409 + 32, kWinY + 221 + 10);
    EXPECT_EQ(shop->m_Colours[2], 13);
}

TEST_F(EmblemShopTest, ApplyAsksOnlyWithACloakAndEnoughMoney) {
    ClickButton(0);
    EXPECT_EQ(BoxText(), "M5359");
    shop->m_pMessage.reset();
    DropAt(0, kSlotX, kSlotY);
    g_GameData.m_Money = CEmblemShop::kPrice - 1;
    ClickButton(0);
    EXPECT_EQ(BoxText(), "M5361");
    EXPECT_TRUE(H().TakeRequests().empty());
    shop->m_pMessage.reset();
    g_GameData.m_Money = CEmblemShop::kPrice;
    ClickButton(0);
    // bag, slot, then front 2, background 0, emblem 1, colours 5, 35, 9.
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x03, 0x08, 1, 0, 2, 0, 0,  0, 0, 0, 0, 0, 1, 0,
                                             0,    0,    5, 0, 0, 0, 35, 0, 0, 0, 9, 0, 0, 0}}));
    EXPECT_EQ(shop->m_Buttons[0].m_bEnabled, 0);
    ClickButton(1);
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x04, 0x08, 1, 0}}));
    EXPECT_EQ(shop->m_Buttons[1].m_bEnabled, 0);
    // Without an NPC talked to nothing goes out.
    shop->m_Buttons[1].m_bEnabled = 1;
    g_GameData.m_TalkNpcObjectId = 0;
    ClickButton(1);
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(EmblemShopTest, TheAnswersWriteTheCloakAndCloseTheShop) {
    DropAt(0, kSlotX, kSlotY);
    ClickButton(3);  // front 1 -> 2
    MSG_0803 answer;
    answer.values1to3[0] = 1;
    answer.values4to10[6] = 550000;
    StoreEmblemSetAnswer(answer);
    H().Idle();
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(g_GameData.m_Money, 550000u);
    EXPECT_EQ(CloakValues(), (std::vector<int32_t>{3, 0, 1, 5, 35, 9}));
    EXPECT_EQ(EmblemShopAnswers().setDone, 0);

    // A failure keeps the money and shows message 303.
    answer.values1to3[0] = 0;
    answer.values4to10[6] = 1;
    StoreEmblemSetAnswer(answer);
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(g_GameData.m_Money, 550000u);
    EXPECT_EQ(BoxText(), "M303");

    StoreEmblemRemoveAnswer();
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(CloakValues(), (std::vector<int32_t>(6, 0)));
}

TEST_F(EmblemShopTest, ACloakMovedAwayIsNoLongerPlacedAndTakesNoAnswer) {
    DropAt(0, kSlotX, kSlotY);
    g_GameData.m_Bags[1][0] = g_GameData.m_Bags[1][1];  // a helmet now lies there
    H().Idle();
    Run();
    EXPECT_EQ(shop->m_bPlaced, 0);
    MSG_0803 answer;
    answer.values1to3[0] = 1;
    answer.values4to10[6] = 5;
    StoreEmblemSetAnswer(answer);
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(CloakValues(), (std::vector<int32_t>(6, 0))) << "the helmet keeps its values";
}

TEST_F(EmblemShopTest, TheCloseButtonEndsTheShop) {
    EXPECT_EQ(Click(kWinX + 614 + 10, kWinY + 7 + 10), 2);
}

TEST(EmblemColourTableTest, TheTableGivesOpaqueColours) {
    EXPECT_EQ(EmblemColour(0), 0xFFC80000u);
    EXPECT_EQ(EmblemColour(18), 0xFF0100CFu);
    EXPECT_EQ(EmblemColour(35), 0xFFFFFFFFu);
    EXPECT_EQ(EmblemColorTable[33][0], 214);
    EXPECT_EQ(EmblemColorTable[33][2], 212);
    EXPECT_EQ(EmblemColour(36), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace ui_test
