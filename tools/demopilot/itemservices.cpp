// The item services west of the waystone: the blacksmith's repair (the damaged blade's price
// shown under the pointer, picture "repair"; the press asks first, "repair-confirm"; OK repairs
// it and the money goes down); the jeweller's compensation (the blade dragged into its slot and
// its options renewed, "compensation"); the tailor's emblem shop (dragged aside from under the
// inventory: its layers, colours and price, "emblem-shop"; closed by its close button); each talk
// closed by the dialogue's close button, the inventory by its key.

#include <string>

#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/item_windows.h"
#include "tools/demopilot/parts.h"
#include "ui/framework/window/game_message.h"
#include "ui/item/emblem_shop.h"
#include "ui/item/item_compensation.h"
#include "ui/item/repair.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_layout.h"
#include "ui/quest/npc_dialogue.h"

namespace velmor::demopilot {

namespace {

constexpr uint8_t kBladeType = 1, kBladeTypeId = 170;
constexpr uint8_t kSmithKind = 3, kShopKind = 1;
constexpr uint16_t kSmithTypeId = 1, kJewellerTypeId = 2, kTailorTypeId = 3;
// Frames an answer may take before a button is pressed again.
constexpr int kAnswerFrames = 60;
// Frames the pointer rests on the blade before the price counts as shown.
constexpr int kHoverFrames = 4;

// One frame of showing the blade in the shown inventory: true once its bag is shown, with the
// inventory and the blade's slot; false while the inventory or the bag is not shown yet, the slot
// then -2 when the bags do not hold the blade.
bool ShowBlade(Pilot& pilot, CSheetItemWindow*& sheet, int32_t& slot) {
    sheet = InventoryWindow();
    slot = -1;
    if (sheet == nullptr || sheet->m_bShown == 0) {
        return false;
    }
    slot = ShowItemInBags(pilot, *sheet, kBladeType, kBladeTypeId);
    return slot >= 0;
}

class ItemServicesPart final : public RoadPart {
    enum { kRepair, kRepairEnd, kCompensate, kCompensateEnd, kEmblem, kEmblemEnd, kClose };

public:
    PartStatus Step(Pilot& pilot, CCharacter&) override {
        switch (At()) {
            case kRepair:
                return Repair(pilot);
            case kRepairEnd:
            case kCompensateEnd:
            case kEmblemEnd:
                // The talk ends by the dialogue's close button; the inventory it opened closes by
                // its key (it would stand between the player and the next NPC).
                if (EndTalk(pilot)) {
                    const CSheetItemWindow* sheet = InventoryWindow();
                    if (sheet != nullptr &&
                        !m_toggle.Reach(pilot, sheet->m_bShown != 0, false, kInventoryBinding)) {
                        return Late() ? PartStatus::Failed("the inventory to close by its key")
                                      : PartStatus::Running();
                    }
                    Pilot::Say("talk ended");
                    m_said = false;
                    m_frames = 0;
                    GoTo(At() + 1);
                }
                return Late() ? PartStatus::Failed("the talk to end by its close button")
                              : PartStatus::Running();
            case kCompensate:
                return Compensate(pilot);
            case kEmblem:
                return Emblem(pilot);
            default:
                return CloseInventoryToPass(pilot, m_toggle, Late());
        }
    }

private:
    PartStatus Repair(Pilot& pilot) {
        if (Late()) {
            return PartStatus::Failed(m_pressed ? "the repaired blade and the money down"
                                                : "the blacksmith's repair of the blade");
        }
        if (!OpenService<CRepair_V2>(pilot, kSmithKind, kSmithTypeId, m_said)) {
            return PartStatus::Running();
        }
        auto* repair = DialogueService<CRepair_V2>();
        CSheetItemWindow* sheet = nullptr;
        int32_t slot = -1;
        if (!ShowBlade(pilot, sheet, slot)) {
            return slot == -2 ? PartStatus::Failed("the blade in the bags") : PartStatus::Running();
        }
        const ITEM_DATA& blade = g_GameData.m_Bags[sheet->m_DragBag][slot];
        const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(blade.type, blade.typeId);
        if (m_pressed) {
            if (repair->m_pConfirm) {
                if (!m_confirmSeen) {
                    pilot.Aim(Beside());
                    if (pilot.ShootOnceSettled(m_frames, "repair-confirm")) {
                        m_frames = 0;
                        m_confirmSeen = true;
                        SayF("repair asked: %d, %d", repair->m_pConfirm->m_nX,
                             repair->m_pConfirm->m_nY);
                    }
                } else {
                    // OK follows the box's "do not ask again" check box, which stays unticked.
                    const CMessage& box = *repair->m_pConfirm;
                    const size_t ok = box.m_bHasCheckBox != 0 ? 1 : 0;
                    if (box.m_Buttons.size() > ok) {
                        pilot.Click(*box.m_Buttons[ok]);
                    }
                }
                return PartStatus::Running();
            }
            if (info == nullptr || blade.durability < info->quality ||
                g_GameData.m_Money >= m_moneyBefore) {
                return PartStatus::Running();
            }
            SayF("repaired %s: durability %u -> %u, money %u -> %u", info->name, m_durabilityBefore,
                 blade.durability, m_moneyBefore, g_GameData.m_Money);
            GoTo(kRepairEnd);
            return PartStatus::Running();
        }
        if (m_priceSeen) {
            m_pressed = pilot.PointThenPress(BagCellPoint(*sheet, slot), false);
            return PartStatus::Running();
        }
        // The pointer rests on the blade: its price stands beside it.
        pilot.Aim(BagCellPoint(*sheet, slot));
        if (repair->m_PriceTip.m_byPriceMode != 1 || ++m_hover < kHoverFrames ||
            !pilot.ShootOnceSettled(m_frames, "repair")) {
            return PartStatus::Running();
        }
        m_frames = 0;
        m_priceSeen = true;
        SayF("repair at %d, %d: the blade's price %u, durability %u of %u", sheet->m_nX,
             sheet->m_nY, repair->m_PriceTip.m_nAmount, blade.durability,
             info != nullptr ? info->quality : 0);
        m_moneyBefore = g_GameData.m_Money;
        m_durabilityBefore = blade.durability;
        return PartStatus::Running();
    }

    PartStatus Compensate(Pilot& pilot) {
        if (Late()) {
            return PartStatus::Failed(m_sent ? "the blade's new options"
                                             : "the jeweller's compensation of the blade");
        }
        if (!OpenService<CItemCompensation>(pilot, kShopKind, kJewellerTypeId, m_said)) {
            return PartStatus::Running();
        }
        auto* window = DialogueService<CItemCompensation>();
        CSheetItemWindow* sheet = nullptr;
        int32_t slot = -1;
        if (!ShowBlade(pilot, sheet, slot)) {
            return slot == -2 ? PartStatus::Failed("the blade in the bags") : PartStatus::Running();
        }
        const ITEM_DATA& blade = g_GameData.m_Bags[sheet->m_DragBag][slot];
        if (window->m_Slot.filled == 0) {
            const plat::PointerPosition to{window->m_nX + window->m_Slot.x + 16,
                                           window->m_nY + window->m_Slot.y + 16};
            m_drag.Step(pilot, BagCellPoint(*sheet, slot), to);
            return PartStatus::Running();
        }
        if (!m_sent) {
            m_before = blade.text;
            m_sent = true;
        }
        if (m_before == blade.text) {
            // The button once it is enabled, and again when no answer came in a while.
            if (window->m_Action.m_bEnabled != 0 && m_wait-- <= 0) {
                pilot.Click(window->m_Action);
                m_wait = kAnswerFrames;
            }
            return PartStatus::Running();
        }
        pilot.Aim(Beside());
        if (!pilot.ShootOnceSettled(m_frames, "compensation")) {
            return PartStatus::Running();
        }
        m_frames = 0;
        SayF("compensation at %d, %d: the blade's options %s -> %s", window->m_nX, window->m_nY,
             m_before.c_str(), blade.text);
        GoTo(kCompensateEnd);
        return PartStatus::Running();
    }

    PartStatus Emblem(Pilot& pilot) {
        if (Late()) {
            return PartStatus::Failed(m_boxSeen ? "the emblem shop to close by its close button"
                                                : "the tailor's emblem shop");
        }
        if (!m_boxSeen) {
            if (!OpenService<CEmblemShop>(pilot, kShopKind, kTailorTypeId, m_said)) {
                return PartStatus::Running();
            }
        }
        auto* shop = DialogueService<CEmblemShop>();
        CSheetItemWindow* sheet = InventoryWindow();
        if (shop == nullptr) {
            if (m_boxSeen && g_GameData.m_UIMode == 0) {
                Pilot::Say("emblem shop closed");
                GoTo(kEmblemEnd);
            }
            return PartStatus::Running();
        }
        if (sheet == nullptr || sheet->m_bShown == 0) {
            return PartStatus::Running();
        }
        if (m_boxSeen) {
            if (shop->m_pMessage) {
                if (!shop->m_pMessage->m_Buttons.empty()) {
                    pilot.Click(*shop->m_pMessage->m_Buttons.front());
                }
            } else {
                pilot.Click(shop->m_Close);
            }
            return PartStatus::Running();
        }
        // The shop dragged aside from under the inventory.
        if (!m_moved) {
            m_moved = DragEmblemShopAside(pilot, m_drag, *shop, *sheet);
            return PartStatus::Running();
        }
        pilot.Aim(Beside());
        if (!pilot.ShootOnceSettled(m_frames, "emblem-shop")) {
            return PartStatus::Running();
        }
        m_frames = 0;
        m_boxSeen = true;
        SayF("emblem shop at %d, %d: price %u, level %u, money %u", shop->m_nX, shop->m_nY,
             shop->m_nPrice, g_GameData.m_Level, g_GameData.m_Money);
        return PartStatus::Running();
    }

    KeyToggle m_toggle;
    ItemDrag m_drag;
    bool m_said = false;
    int m_frames = 0;
    int m_hover = 0;
    bool m_priceSeen = false;
    bool m_pressed = false;
    bool m_confirmSeen = false;
    uint32_t m_moneyBefore = 0;
    uint16_t m_durabilityBefore = 0;
    bool m_sent = false;
    int m_wait = 0;
    std::string m_before;
    bool m_boxSeen = false;
    bool m_moved = false;
};

}  // namespace

std::unique_ptr<RoadPart> MakeItemServicesPart() {
    return std::make_unique<ItemServicesPart>();
}

}  // namespace velmor::demopilot
