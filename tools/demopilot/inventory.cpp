// The inventory: opened by its key (picture "inventory"), the first weapon of the shown bag that
// the hand does not hold right-clicked until the hand holds it (picture "equipped"), and closed
// by its key.

#include "state/game_data.h"
#include "state/item_types.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_layout.h"
#include "world/entity/item.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

class InventoryPart final : public RoadPart {
public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        enum { kOpen, kEquip, kClose };
        CSheetItemWindow* sheet = InventoryWindow();
        if (sheet == nullptr) {
            return PartStatus::Failed("an inventory window");
        }
        const ITEM_DATA& hand = g_GameData.m_Bags[kEquipmentBag][kWeaponSlot];
        const bool shown = sheet->m_bShown != 0;
        switch (At()) {
            case kOpen:
                if (!m_toggle.Reach(pilot, shown, true, kInventoryBinding)) {
                    return Late() ? PartStatus::Failed("the inventory to open by its key")
                                  : PartStatus::Running();
                }
                if (pilot.ShootOnceSettled(m_frames, "inventory")) {
                    SayF("inventory at %d, %d", sheet->m_nX, sheet->m_nY);
                    m_frames = 0;
                    GoTo(kEquip);
                }
                return PartStatus::Running();
            case kEquip:
                if (m_weaponType == 0) {
                    if (!ClickWeapon(pilot, *sheet, hand)) {
                        return Late() ? PartStatus::Failed("a weapon in the shown bag")
                                      : PartStatus::Running();
                    }
                    return PartStatus::Running();
                }
                // The pointer leaves the bag, so that no tooltip covers the picture.
                pilot.AimAtWorld();
                if (hand.type != m_weaponType || hand.typeId != m_weaponTypeId) {
                    return Late() ? PartStatus::Failed("the weapon to reach the hand")
                                  : PartStatus::Running();
                }
                if (pilot.ShootOnceSettled(m_frames, "equipped")) {
                    const CItem* model = me.weapons[0];
                    const ITEM_INFO* info =
                        g_GameData.m_DataFile.GetItemInfo(hand.type, hand.typeId);
                    SayF("equipped %s, weapon model %d", info != nullptr ? info->name : "?",
                         model != nullptr ? model->modelIndex : -1);
                    SayBearer(me);
                    GoTo(kClose);
                }
                return PartStatus::Running();
            default:
                if (m_toggle.Reach(pilot, shown, false, kInventoryBinding)) {
                    Pilot::Say("inventory closed");
                    return PartStatus::Passed();
                }
                return Late() ? PartStatus::Failed("the inventory to close by its key")
                              : PartStatus::Running();
        }
    }

private:
    // Where the picture shows the weapon's bearer: the screen point of its middle at hand height
    // (1 m above its feet) and how many pixels a metre spans there (to the point 1 m higher), so
    // that a probe can look for the weapon round the hands.
    static void SayBearer(const CCharacter& me) {
        const float feet = me.position[1] - 0.9f;
        plat::PointerPosition hands, above;
        if (Pilot::ScreenPoint({me.position[0], feet + 1.0f, me.position[2]}, hands) &&
            Pilot::ScreenPoint({me.position[0], feet + 2.0f, me.position[2]}, above)) {
            SayF("the bearer's hands at %d, %d, %d pixels a metre", hands.x, hands.y,
                 hands.y - above.y);
        }
    }

    // Right-clicks the first weapon of the shown bag that the hand does not hold; true once the
    // click is out.
    bool ClickWeapon(Pilot& pilot, const CSheetItemWindow& sheet, const ITEM_DATA& hand) {
        const uint8_t bag = sheet.m_DragBag;
        for (int32_t s = 0;
             bag >= 1 && bag < kBagCount && s < sheet_item::kGridColumns * sheet_item::kGridRows;
             ++s) {
            const ITEM_DATA& item = g_GameData.m_Bags[bag][s];
            if (item.type == 0 || GetEquipSlotOfItemType(item.type) != kWeaponSlot ||
                (item.type == hand.type && item.typeId == hand.typeId)) {
                continue;
            }
            if (pilot.PointThenPress(BagCellPoint(sheet, s), true)) {
                m_weaponType = item.type;
                m_weaponTypeId = item.typeId;
                SayF("equipping the item of bag %u, slot %d", bag, s);
            }
            return true;
        }
        return false;
    }

    KeyToggle m_toggle;
    int m_frames = 0;
    uint8_t m_weaponType = 0;
    uint8_t m_weaponTypeId = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeInventoryPart() {
    return std::make_unique<InventoryPart>();
}

}  // namespace velmor::demopilot
