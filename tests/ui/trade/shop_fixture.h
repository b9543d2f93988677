#pragma once
// The merchant window at (400, 50) beside the inventory of SheetItemTest (at (100, 50)), the
// talked-to NPC (object 0x11223344, NPC id 7), the goods' and inventory items' rows and the
// message texts the boxes show ("T<id>").

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tables/text/system_message.h"
#include "tests/support/merchant_records.h"
#include "tests/ui/item/sheet_item_fixture.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/trade/get_count.h"
#include "ui/trade/shop.h"

namespace ui_test {

using Requests = std::vector<std::vector<uint8_t>>;

// Item kinds of the shop tests beside the inventory's: a gene item of an exchange shop, a ride
// with a country, one that sells for special money, a stack.
inline constexpr uint8_t kGeneItem = 47, kSpecialMoney = 48;
inline constexpr uint8_t kTalkNpcId = 7;

class ShopTest : public SheetItemTest {
protected:
    static constexpr int32_t kShopX = 400, kShopY = 50;

    void SetUp() override {
        SheetItemTest::SetUp();
        using velmor::test::ShopItem;
        H().Game().ItemRows({
            ShopItem(kSword, 1, {{"sell", 100}, {"attackfighter", 1}}),
            ShopItem(kPotion, 1, {{"count", 50}, {"sell", 7}}),
            ShopItem(kPotion, 2, {{"count", 5}, {"sell", 3}}),
            ShopItem(kMount, 1, {{"country", 1}}),
            ShopItem(kGeneItem, 1, {{"genecount", 2}, {"sell", 40}}),
            ShopItem(kConsumable, 1),
            ShopItem(kSpecialMoney, 1, {{"moneytype", 2}, {"sell", 1000}}),
            ShopItem(kHelmet, 1, {{"moneytype", 1}, {"sell", 500}}),
        });
        g_GameData.m_DataFile.EditItemInfo(kSword, 1)->name = "Sword";
        g_GameData.m_DialogueNpcTypeId = kTalkNpcId;
        for (const int32_t id : {456, 860, 916, 10088, 10089, 10434}) {
            std::u16string text = u"T";
            for (const char c : std::to_string(id)) {
                text += static_cast<char16_t>(c);
            }
            SystemMessages().Set(id, text);
        }
        shop = std::make_unique<CShopWindow>();
        shop->Build(kShopX, kShopY);
        shop->m_bShown = 1;
    }
    void TearDown() override {
        shop.reset();
        FreeSystemMessages();
        SheetItemTest::TearDown();
    }

    // A merchant of that kind with those goods as NPC id 1, loaded for the talked-to NPC.
    void Goods(uint8_t kind, const std::vector<std::pair<uint8_t, uint8_t>>& goods) {
        ASSERT_TRUE(velmor::test::LoadMerchants(g_GameData.m_NpcFile,
                                                {velmor::test::Merchant(1, kind, goods)}));
        ASSERT_TRUE(shop->LoadGoods(1, kNpcObject));
    }

    // The centre of the current page's goods cell.
    int32_t GoodsX(int32_t index) const { return kShopX + 15 + 39 * (index % 6) + 16; }
    int32_t GoodsY(int32_t index) const { return kShopY + 71 + 39 * (index / 6) + 16; }

    int32_t ShopUpdate() { return shop->Update(); }
    int32_t RightOnShop(int32_t x, int32_t y) {
        H().Frame(x, y, kButtonUp, kButtonUp);
        g_Input.m_nRButton = kButtonPressed;
        g_Input.m_nPrevRButton = kButtonUp;
        const int32_t result = ShopUpdate();
        NoRight();
        return result;
    }
    // Presses OK of a count dialog showing `count` and returns the frame's result.
    void CountOk(CGetCount& dialog, int32_t count, const std::function<int32_t()>& update) {
        dialog.m_nCount = count;
        H().Click(dialog.m_nX + 53, dialog.m_nY + 80, update);
    }
    void CountCancel(CGetCount& dialog, const std::function<int32_t()>& update) {
        H().Click(dialog.m_nX + 88 + 10, dialog.m_nY + 69 + 5, update);
    }
    void BoxOk(ModalMessageBox& box, const std::function<int32_t()>& update) {
        H().Click(box.m_nX + box.m_First.m_nXOffset + 5, box.m_nY + box.m_First.m_nYOffset + 5,
                  update);
    }
    void BoxCancel(ModalMessageBox& box, const std::function<int32_t()>& update) {
        H().Click(box.m_nX + box.m_Second.m_nXOffset + 5, box.m_nY + box.m_Second.m_nYOffset + 5,
                  update);
    }
    static std::string BoxText(const ModalMessageBox& box) {
        std::string text;
        for (const STATIC_TEXT_RUN& run : box.m_Body.m_Runs) {
            for (const char16_t c : run.text) {
                text += static_cast<char>(c);
            }
        }
        return text;
    }
    // Request bytes of the talked-to NPC's object id and NPC id.
    static std::vector<uint8_t> Le32(uint32_t v) {
        return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    }
    static std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> out;
        for (const auto& p : parts) {
            out.insert(out.end(), p.begin(), p.end());
        }
        return out;
    }

    std::unique_ptr<CShopWindow> shop;
};

}  // namespace ui_test
