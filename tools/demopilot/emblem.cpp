// A cloak emblem bought at the tailor, now that the player stands above level 15. First the gold
// ingot of the bags is sold to the merchant for the emblem's price. Then the tailor's emblem
// shop is opened and dragged aside from under the inventory; the worn cloak is dragged from its
// equipment cell into the shop's cloak slot, each layer's right arrow picks its first picture and
// each layer, picked, a colour of the grid (picture "emblem-placed"); Buy sends the emblem, and
// the server's answer takes the price from the money, marks the cloak and closes the shop. The
// shop opened again shows the cloak, placed once more, with the emblem it now carries (picture
// "emblem-bought"); its close button ends the talk and the inventory closes by its key.

#include <string>

#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/item_windows.h"
#include "tools/demopilot/parts.h"
#include "tools/demopilot/trade_corner.h"
#include "ui/item/emblem_shop.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_layout.h"

namespace velmor::demopilot {

namespace {

constexpr uint8_t kTailorKind = 1;
constexpr uint16_t kTailorTypeId = 3;
// The cloak's equipment cell, and the shop's cloak slot's middle from its corner.
constexpr int32_t kCloakCell = 7;
constexpr int32_t kSlotX = 575, kSlotY = 96;
// The shop's buy button and the right arrows of the three layers.
constexpr int kBuy = 0;
constexpr int kRightArrows[3] = {3, 5, 7};
// Where a layer is picked (its icon's column), and the colour each layer takes: red, blue and
// yellow.
constexpr int32_t kLayerPickX = 320;
constexpr int32_t kLayerPickY[3] = {120, 260, 400};
constexpr int32_t kLayerColours[3] = {0, 18, 6};
// Frames between the clicks of the composition, and before a click is tried again.
constexpr int kClickGap = 8;
constexpr int kRetryFrames = 60;

// The six emblem values of the worn cloak, as the pilot's lines give them.
std::string CloakEmblem() {
    const int32_t* v = g_GameData.m_Bags[0][kCloakCell].lapis;
    return std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]) +
           ", colours " + std::to_string(v[3]) + " " + std::to_string(v[4]) + " " +
           std::to_string(v[5]);
}

class EmblemPart final : public RoadPart {
    enum Steps { kSell, kOpen, kAside, kPlace, kCompose, kBuyIt, kReopen, kEnd };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        if (At() == kSell) {
            return Sell(pilot, me);
        }
        if (At() == kEnd) {
            return CloseInventoryToPass(pilot, m_toggle, Late());
        }
        auto* shop = DialogueService<CEmblemShop>();
        CSheetItemWindow* sheet = InventoryWindow();
        if (At() == kBuyIt && shop == nullptr) {
            return Bought();
        }
        if (At() == kReopen && m_placedAgain && shop == nullptr) {
            if (g_GameData.m_UIMode != 0) {
                return Late() ? PartStatus::Failed("the talk to end by the shop's close button")
                              : Running();
            }
            Pilot::Say("emblem shop closed by its close button");
            return Next(kEnd);
        }
        if (At() == kOpen || (At() == kReopen && !m_openedAgain)) {
            return Open(pilot, shop, sheet);
        }
        if (shop == nullptr || sheet == nullptr) {
            return PartStatus::Failed(std::string("the emblem shop beside the inventory (") +
                                      (shop == nullptr ? "no shop" : "no inventory") + ", mode " +
                                      std::to_string(g_GameData.m_UIMode) + ")");
        }
        switch (At()) {
            case kAside:
                if (!DragEmblemShopAside(pilot, m_drag, *shop, *sheet)) {
                    return Late() ? PartStatus::Failed("the shop dragged aside") : Running();
                }
                SayF("emblem shop dragged aside to %d, %d, the inventory at %d, %d", shop->m_nX,
                     shop->m_nY, sheet->m_nX, sheet->m_nY);
                return Next(kPlace);
            case kPlace:
                if (!Place(pilot, *shop, *sheet)) {
                    return Late() ? PartStatus::Failed(shop->m_pMessage
                                                           ? "the cloak taken, not refused"
                                                           : "the cloak placed in the shop")
                                  : Running();
                }
                SayF("cloak placed at level %u: bag %u, slot %u; its emblem %s",
                     g_GameData.m_Level, shop->m_PlacedBag, shop->m_PlacedSlot,
                     CloakEmblem().c_str());
                return Next(kCompose);
            case kCompose:
                return Compose(pilot, *shop);
            case kBuyIt:
                // Buy, until the server's answer closes the shop.
                if (shop->m_pMessage) {
                    return PartStatus::Failed("the purchase without a box (money " +
                                              std::to_string(g_GameData.m_Money) + ")");
                }
                if (++m_waited % kRetryFrames == 1) {
                    pilot.Click(shop->m_Buttons[kBuy]);
                } else {
                    pilot.Aim(Beside());
                }
                return Late() ? PartStatus::Failed("the server's answer to Buy") : Running();
            default:  // kReopen: the cloak placed again shows its emblem
                if (!m_asideAgain) {
                    m_asideAgain = DragEmblemShopAside(pilot, m_drag, *shop, *sheet);
                    if (m_asideAgain) {
                        m_drag.Reset();
                    }
                    return Late() ? PartStatus::Failed("the shop dragged aside again") : Running();
                }
                if (!Place(pilot, *shop, *sheet)) {
                    return Late() ? PartStatus::Failed("the cloak placed again") : Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "emblem-bought")) {
                    return Running();
                }
                SayF("the cloak placed again in the shop at %d, %d shows its emblem: layers %d %d "
                     "%d, colours %d %d %d",
                     shop->m_nX, shop->m_nY, shop->m_LayerIds[0], shop->m_LayerIds[1],
                     shop->m_LayerIds[2], shop->m_Colours[0], shop->m_Colours[1],
                     shop->m_Colours[2]);
                m_placedAgain = true;
                pilot.Click(shop->m_Close);
                return Running();
        }
    }

private:
    static PartStatus Running() { return PartStatus::Running(); }

    PartStatus Next(int step) {
        m_frames = 0;
        m_waited = 0;
        m_click = 0;
        m_drag.Reset();
        GoTo(step);
        return Running();
    }

    // The gold ingot sold to the merchant, for the emblem's price.
    PartStatus Sell(Pilot& pilot, CCharacter& me) {
        if (!m_sell) {
            m_sell = MakeSellPart({kGoldIngotType, kGoldIngotTypeId, 1, "gold ingot", false});
        }
        const PartStatus sold = m_sell->Play(pilot, me);
        if (sold.kind != PartStatus::Kind::kPassed) {
            return sold;
        }
        m_sell.reset();
        SayF("money %u for the emblem's price of %u", g_GameData.m_Money, CEmblemShop::kPrice);
        return Next(kOpen);
    }

    // The tailor talked to and its emblem shop opened, the inventory beside it.
    PartStatus Open(Pilot& pilot, CEmblemShop* shop, CSheetItemWindow* sheet) {
        if (!OpenService<CEmblemShop>(pilot, kTailorKind, kTailorTypeId, m_said) ||
            shop == nullptr || sheet == nullptr || sheet->m_bShown == 0) {
            return Late() ? PartStatus::Failed("the tailor's emblem shop") : Running();
        }
        // The click on the entry ends before the shop is touched.
        if (++m_waited < kClickGap) {
            pilot.Aim(Beside());
            return Running();
        }
        SayF("emblem shop at %d, %d beside the inventory at %d, %d", shop->m_nX, shop->m_nY,
             sheet->m_nX, sheet->m_nY);
        if (At() == kReopen) {
            m_openedAgain = true;
            m_waited = 0;
            m_drag.Reset();
            return Running();
        }
        return Next(kAside);
    }

    // One frame of dragging the worn cloak from its equipment cell onto the shop's cloak slot
    // (again while the shop has not taken it); true once the shop holds it.
    bool Place(Pilot& pilot, const CEmblemShop& shop, const CSheetItemWindow& sheet) {
        if (shop.m_bPlaced != 0) {
            return true;
        }
        if (!shop.m_pMessage) {
            const sheet_item::EquipCell& cell = sheet_item::kEquipCellTable[kCloakCell];
            m_drag.Step(pilot,
                        {sheet.m_nX + cell.x + cell.size / 2, sheet.m_nY + cell.y + cell.size / 2},
                        {shop.m_nX + kSlotX, shop.m_nY + kSlotY});
        }
        return false;
    }

    // The three layers' first pictures by their right arrows, then each layer picked and given
    // its colour; pictured once all three stand.
    PartStatus Compose(Pilot& pilot, const CEmblemShop& shop) {
        const int32_t x = shop.m_nX, y = shop.m_nY;
        if (++m_waited % kClickGap != 0) {
            pilot.Aim(Beside());
            return Late() ? PartStatus::Failed("the emblem composed") : Running();
        }
        const int layer = m_click % 3;
        if (m_click < 3) {
            if (shop.m_LayerIds[layer] < 0) {
                pilot.Click(shop.m_Buttons[kRightArrows[layer]]);
                return Running();
            }
        } else if (m_click < 9) {
            // Layer `at` picked, then its colour.
            const int at = (m_click - 3) / 2;
            if ((m_click - 3) % 2 == 0) {
                if (shop.m_nSelectedLayer != at + 1) {
                    pilot.PointThenPress({x + kLayerPickX, y + kLayerPickY[at]}, false);
                    return Running();
                }
            } else if (shop.m_Colours[at] != kLayerColours[at]) {
                const int32_t c = kLayerColours[at];
                pilot.PointThenPress({x + CEmblemShop::ColourCellX(c) + 15,
                                      y + CEmblemShop::ColourCellY(c) + 15},
                                     false);
                return Running();
            }
        } else {
            pilot.Aim(Beside());
            if (!pilot.ShootOnceSettled(m_frames, "emblem-placed")) {
                return Running();
            }
            SayF("emblem composed: layers %d %d %d, colours %d %d %d", shop.m_LayerIds[0],
                 shop.m_LayerIds[1], shop.m_LayerIds[2], shop.m_Colours[0], shop.m_Colours[1],
                 shop.m_Colours[2]);
            m_moneyBefore = g_GameData.m_Money;
            return Next(kBuyIt);
        }
        ++m_click;
        return Running();
    }

    // The server's answer closed the shop and ended the talk: the money down by the price, the
    // cloak marked.
    PartStatus Bought() {
        const uint32_t money = g_GameData.m_Money;
        if (g_GameData.m_UIMode != 0 || money + CEmblemShop::kPrice != m_moneyBefore) {
            return Late() ? PartStatus::Failed("the talk to end with the price paid (money " +
                                               std::to_string(money) + ")")
                          : Running();
        }
        SayF("emblem bought: money %u -> %u, the cloak's emblem %s", m_moneyBefore, money,
             CloakEmblem().c_str());
        m_said = false;
        return Next(kReopen);
    }

    std::unique_ptr<RoadPart> m_sell;
    KeyToggle m_toggle;
    ItemDrag m_drag;
    bool m_said = false;
    bool m_openedAgain = false;
    bool m_asideAgain = false;
    bool m_placedAgain = false;
    int m_frames = 0;
    int m_waited = 0;
    int m_click = 0;
    uint32_t m_moneyBefore = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeEmblemPart() {
    return std::make_unique<EmblemPart>();
}

}  // namespace velmor::demopilot
