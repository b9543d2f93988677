// The point shop: the inventory opened by its key, its third bag shown and the shop token there
// right-clicked; the server answers with the points and the shop ("point-shop"). The first goods
// are chosen and Buy asks to confirm ("point-shop-buy"); OK buys them for points, and they wait
// in the shop's store ("point-shop-bought"). The store button opens the store beside the
// inventory ("point-store"), whose record is dragged onto the bags and lands there (its bag
// shown: "point-store-taken"). The store's close button goes back to the shop, whose close button
// ends it; the inventory is closed by its key.
//
// The present: the shop opened by the token again, the second goods (the dusk cloak) chosen and
// Gift pressed; the neighbour's name is typed into the box ("point-gift-name"), whose OK asks
// whether to send the cloak ("point-gift-confirm"); OK sends it and the server's answer lowers
// the points and names the neighbour in the chat log ("point-gift-sent"); the shop's close button
// and the inventory's key end it.

#include "app/input/input.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_layout.h"
#include "ui/trade/gift.h"
#include "ui/trade/point_shop.h"

namespace velmor::demopilot {

namespace {

constexpr uint8_t kTokenType = 25, kTokenTypeId = 221;
constexpr uint8_t kTokenBag = 3;
// The first goods of the first tab: five honey cakes.
constexpr uint8_t kCakeType = 25, kCakeTypeId = 220;
// The present: the second goods of the first tab (its right-hand cell), and who gets it.
constexpr int32_t kGiftGoods = 1;
constexpr const char* kGiftReceiver = "Neighbour";
// A goods cell's middle: the first column's, and how far the second stands to its right.
constexpr int32_t kCellX = 225 + 120, kCellY = 98 + 25, kColumnStep = 262;

class PointShopPart final : public RoadPart {
    enum Steps {
        kToken,
        kShop,
        kChoose,
        kConfirm,
        kBought,
        kStore,
        kTake,
        kTaken,
        kBack,
        kGiftChoose,
        kGiftName,
        kGiftConfirm,
        kGiftSent,
        kClose
    };

public:
    explicit PointShopPart(bool gift) : m_gift(gift) {}

    PartStatus Step(Pilot& pilot, CCharacter&) override {
        CWindowManager* windows = WindowManager();
        CSheetItemWindow* sheet = InventoryWindow();
        if (windows == nullptr || sheet == nullptr) {
            return PartStatus::Failed("the window manager and the inventory");
        }
        auto* shop = windows->Find<CPointShopWindow>(WindowClass::PointShop);
        auto* store = windows->Find<CGiftWindow>(WindowClass::Gift);
        if (Late()) {
            static constexpr const char* kWaits[] = {"the point shop opened by the token",
                                                     "the point shop's goods",
                                                     "the first goods chosen and Buy's question",
                                                     "the purchase's answer",
                                                     "the goods in the store",
                                                     "the store beside the inventory",
                                                     "the store's record dragged onto the bags",
                                                     "the record in the bags",
                                                     "the store closed back to the shop",
                                                     "the cloak chosen and the present's box",
                                                     "the neighbour's name typed and taken",
                                                     "the present's question answered",
                                                     "the server's answer to the present",
                                                     "the shop and the inventory closed"};
            return PartStatus::Failed(kWaits[At()]);
        }
        switch (At()) {
            case kToken:
                if (shop != nullptr) {
                    m_frames = 0;
                    GoTo(kShop);
                    return PartStatus::Running();
                }
                if (!m_toggle.Reach(pilot, sheet->m_bShown != 0, true, kInventoryBinding)) {
                    return PartStatus::Running();
                }
                if (sheet->m_DragBag != kTokenBag) {
                    const sheet_item::Rect tab = sheet_item::TabRect(kTokenBag - 1);
                    pilot.PointThenPress({sheet->m_nX + (tab.left + tab.right) / 2,
                                          sheet->m_nY + (tab.top + tab.bottom) / 2},
                                         false);
                } else if (m_used) {
                    // Off the token while the shop is on its way: its tooltip goes with the
                    // pointer.
                    pilot.Aim(Beside());
                } else {
                    const int32_t slot = FindInShownBag(*sheet, kTokenType, kTokenTypeId);
                    if (slot < 0) {
                        return PartStatus::Failed("the shop token in the third bag");
                    }
                    m_used = pilot.PointThenPress(BagCellPoint(*sheet, slot), true);
                }
                return PartStatus::Running();
            case kShop:
                if (shop == nullptr) {
                    return PartStatus::Failed("the point shop to stay open");
                }
                pilot.Aim(Beside());
                if (!m_gift && !pilot.ShootOnceSettled(m_frames, "point-shop")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                m_points = g_GameData.m_PointBalance;
                SayF("point shop at %d, %d with %u points", shop->m_nX, shop->m_nY, m_points);
                GoTo(m_gift ? kGiftChoose : kChoose);
                return PartStatus::Running();
            case kChoose:
                if (shop == nullptr) {
                    return PartStatus::Failed("the point shop to stay open");
                }
                if (shop->m_pBuyBox) {
                    m_frames = 0;
                    GoTo(kConfirm);
                } else if (shop->m_nSelected == 0) {
                    pilot.Click(shop->m_Buy);
                } else {
                    pilot.PointThenPress({shop->m_nX + kCellX, shop->m_nY + kCellY}, false);
                }
                return PartStatus::Running();
            case kConfirm:
                if (shop == nullptr || !shop->m_pBuyBox) {
                    return PartStatus::Failed("the purchase's question to stay open");
                }
                if (!pilot.ShootOnceSettled(m_frames, "point-shop-buy")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                pilot.Click(shop->m_pBuyBox->m_First);
                GoTo(kBought);
                return PartStatus::Running();
            case kBought:
                if (shop == nullptr || g_GameData.m_PointBalance >= m_points ||
                    g_GameData.m_GiftItems[0].type == 0) {
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "point-shop-bought")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                SayF("point shop: bought, points %u -> %u, the store holds %u of %u:%u", m_points,
                     g_GameData.m_PointBalance, g_GameData.m_GiftItems[0].count,
                     g_GameData.m_GiftItems[0].type, g_GameData.m_GiftItems[0].typeId);
                m_cakesBefore = CountInBags(kCakeType, kCakeTypeId);
                pilot.Click(shop->m_Store);
                GoTo(kStore);
                return PartStatus::Running();
            case kStore:
                if (store == nullptr || sheet->m_bShown == 0) {
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "point-store")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                SayF("point store at %d, %d beside the inventory at %d, %d", store->m_nX,
                     store->m_nY, sheet->m_nX, sheet->m_nY);
                GoTo(kTake);
                return PartStatus::Running();
            case kTake:
                return Drag(pilot, store, *sheet);
            case kTaken:
                if (CountInBags(kCakeType, kCakeTypeId) <= m_cakesBefore) {
                    return PartStatus::Running();
                }
                // The bag the cakes went to shown (the server names it).
                if (const int32_t bag = BagHolding(kCakeType, kCakeTypeId);
                    bag > 0 && sheet->m_DragBag != bag) {
                    const sheet_item::Rect tab = sheet_item::TabRect(bag - 1);
                    pilot.PointThenPress({sheet->m_nX + (tab.left + tab.right) / 2,
                                          sheet->m_nY + (tab.top + tab.bottom) / 2},
                                         false);
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "point-store-taken")) {
                    return PartStatus::Running();
                }
                SayF("point store: %d honey cakes taken into the bags",
                     CountInBags(kCakeType, kCakeTypeId) - m_cakesBefore);
                GoTo(kBack);
                return PartStatus::Running();
            case kBack:
                if (store == nullptr && shop != nullptr) {
                    GoTo(kClose);
                } else if (store != nullptr) {
                    pilot.Click(store->m_Close);
                }
                return PartStatus::Running();
            case kGiftChoose:
            case kGiftName:
            case kGiftConfirm:
            case kGiftSent:
                return Present(pilot, shop);
            default:
                if (shop != nullptr) {
                    pilot.Click(shop->m_Close);
                    return PartStatus::Running();
                }
                if (g_GameData.m_UIMode != 0) {
                    return PartStatus::Running();
                }
                if (m_toggle.Reach(pilot, sheet->m_bShown != 0, false, kInventoryBinding)) {
                    Pilot::Say("point shop closed");
                    return PartStatus::Passed();
                }
                return PartStatus::Running();
        }
    }

private:
    // The cloak chosen, Gift, the neighbour's name typed and its box's OK, the question's OK,
    // and the server's answer.
    PartStatus Present(Pilot& pilot, CPointShopWindow* shop) {
        if (shop == nullptr) {
            return PartStatus::Failed("the point shop to stay open");
        }
        switch (At()) {
            case kGiftChoose:
                if (shop->m_pGiftBox && shop->m_bNameEntry != 0) {
                    m_frames = 0;
                    GoTo(kGiftName);
                } else if (shop->m_nSelected == kGiftGoods) {
                    pilot.Click(shop->m_Gift);
                } else {
                    pilot.PointThenPress({shop->m_nX + kCellX + kColumnStep, shop->m_nY + kCellY},
                                         false);
                }
                return PartStatus::Running();
            case kGiftName: {
                if (!shop->m_pGiftBox || shop->m_bNameEntry == 0) {
                    return PartStatus::Failed("the present's name box to stay open");
                }
                if (!m_typed) {
                    TypeText(kGiftReceiver);
                    m_typed = true;
                    return PartStatus::Running();
                }
                const std::u16string& typed = g_Input.m_IMEEdit.GetText();
                if (std::string(typed.begin(), typed.end()) != kGiftReceiver) {
                    return PartStatus::Running();
                }
                if (!pilot.ShootOnceSettled(m_frames, "point-gift-name")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                pilot.Click(shop->m_pGiftBox->m_First);
                GoTo(kGiftConfirm);
                return PartStatus::Running();
            }
            case kGiftConfirm:
                if (!shop->m_pGiftBox || shop->m_bNameConfirmed == 0) {
                    return PartStatus::Running();
                }
                if (!pilot.ShootOnceSettled(m_frames, "point-gift-confirm")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                SayF("point shop: present of %s for %s asked",
                     shop->SelectedGoods() != nullptr ? shop->SelectedGoods()->code.c_str() : "?",
                     kGiftReceiver);
                pilot.Click(shop->m_pGiftBox->m_First);
                GoTo(kGiftSent);
                return PartStatus::Running();
            default:
                if (g_GameData.m_PointBalance >= m_points || shop->m_pGiftBox) {
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "point-gift-sent")) {
                    return PartStatus::Running();
                }
                SayF("point shop: present sent to %s, points %u -> %u, chat \"%s\"",
                     kGiftReceiver, m_points, g_GameData.m_PointBalance,
                     ChatLogShows(std::string("was sent to ") + kGiftReceiver) ? "named" : "silent");
                GoTo(kClose);
                return PartStatus::Running();
        }
    }

    // The first bag (1 to 5) that holds the item, 0 for none.
    static int32_t BagHolding(uint8_t type, uint8_t typeId) {
        for (int32_t bag = 1; bag <= sheet_item::kMaxBags; ++bag) {
            for (const ITEM_DATA& item : g_GameData.m_Bags[bag]) {
                if (item.type == type && item.typeId == typeId) {
                    return bag;
                }
            }
        }
        return 0;
    }

    // The store's first record pressed, carried over the bags' first cell with the button held
    // and let go there.
    PartStatus Drag(Pilot& pilot, CGiftWindow* store, const CSheetItemWindow& sheet) {
        if (store == nullptr) {
            return PartStatus::Failed("the store to stay open");
        }
        if (CountInBags(kCakeType, kCakeTypeId) > m_cakesBefore) {
            m_frames = 0;
            GoTo(kTaken);
            return PartStatus::Running();
        }
        const plat::PointerPosition record{store->m_nX + 15 + 16, store->m_nY + 79 + 16};
        const plat::PointerPosition bags = BagCellPoint(sheet, 0);
        switch (m_drag) {
            case 0:
                pilot.Aim(record);
                break;
            case 1:
                pilot.Aim(record);
                pilot.HoldLeft();
                break;
            case 2:
            case 3:
            case 4:
                pilot.Aim(bags);
                pilot.HoldLeft();
                break;
            case 5:
                pilot.Aim(bags);
                break;
            default:
                // The answer on its way; a drag that took nothing starts again.
                pilot.Aim(bags);
                if (m_drag > 60) {
                    m_drag = -1;
                }
                break;
        }
        ++m_drag;
        return PartStatus::Running();
    }

    bool m_gift = false;
    bool m_typed = false;
    KeyToggle m_toggle;
    uint32_t m_points = 0;
    int m_cakesBefore = 0;
    int m_frames = 0;
    int m_drag = 0;
    bool m_used = false;
};

}  // namespace

std::unique_ptr<RoadPart> MakePointShopPart() {
    return std::make_unique<PointShopPart>(false);
}

std::unique_ptr<RoadPart> MakePointGiftPart() {
    return std::make_unique<PointShopPart>(true);
}

}  // namespace velmor::demopilot
