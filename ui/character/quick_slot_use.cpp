// Firing a main quick-slot entry: an item, the mount, a skill or a behaviour.

#include "app/settings/settings.h"
#include "net/requests/world_requests.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "state/handlers/actions_feedback.h"
#include "state/handlers/items_slot_writes.h"
#include "state/item_data.h"
#include "state/item_helpers.h"
#include "state/item_types.h"
#include "tables/datafile/item_info.h"
#include "ui/character/quick_slot.h"
#include "ui/character/quick_slot_rules.h"
#include "ui/item/inventory_links.h"
#include "ui/item/mount_call.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

using namespace quick_slot;

namespace {

// Fires the entry in one slot of the main bar's current page. UseSlot makes the checks common to
// all kinds and then picks the path by the entry's kind. UseMount and UseItem dereference
// EntryItem without a test, so they may only be called after UseSlot has ruled out a null result.
// The return value tells the caller whether the input was taken (kDone) or goes on (kRefuse).
constexpr uint32_t kErrorPauseMs = 2000;
constexpr int kNotWearable = 17;
constexpr int kShieldCell = 6;

// Rings and bracelets go to the first free of their two cells, else the first.
uint8_t EquipDestination(int cell) {
    const auto& equipment = g_GameData.m_Bags[kEquipmentBag];
    // The pairs are 9/10 and 11/12. With 9 filled and 10 free the result is 10; with both filled
    // it is 9 again.
    if (cell == 9 || cell == 11) {
        if (equipment[cell].type == 0) {
            return static_cast<uint8_t>(cell);
        }
        if (equipment[cell + 1].type == 0) {
            return static_cast<uint8_t>(cell + 1);
        }
    }
    return static_cast<uint8_t>(cell);
}

}  // namespace

int CQuickSlotWindow::UseSlot(int32_t slot) {
    if (slot < 0 || slot >= kQuickSlotsPerPage) {
        return kRefuse;
    }
    QUICKSLOT_DATA& entry = MainEntry(m_Page, slot);
    const bool item = IsItemEntry(entry);
    // An item entry whose place lies outside the bags is as good as empty.
    if (entry.used == 0 || (item && EntryItem(entry) == nullptr)) {
        return kRefuse;
    }
    if (g_GameData.IsMovementLocked()) {
        Say(487, kRefusalChat);
        return kRefuse;
    }
    // Runs before the choice by kind so that it covers the mount too. RefusedInDungeon writes its
    // own message.
    if (item && RefusedInDungeon(*EntryItem(entry))) {
        return kRefuse;
    }
    switch (entry.kind) {
        case kEquipmentKind:
            return UseMount(entry);
        case kSkillKind:
            return UseSkill(entry);
        case kBehaviourKind:
            return UseBehaviour(entry.reference);
        default:
            // Kinds 1 to 5 are bags; 6 to 99 and anything above 101 are refused.
            return item ? UseItem(entry) : kRefuse;
    }
}

int CQuickSlotWindow::UseMount(const QUICKSLOT_DATA& entry) {
    CGameData& game = g_GameData;
    const ITEM_DATA& placed = *EntryItem(entry);
    if (placed.type != 42 && placed.type != 125) {
        return kDone;
    }
    // The result is the id of the message to show, with 0 meaning the call may go on.
    if (const int32_t refusal = MountCallDelayRefusal(); refusal != 0) {
        Say(refusal, kNoticeChat);
        return kDone;
    }
    // The mount called is the one in the mount cell; the entry's own item only had to pass the
    // type test above.
    const ITEM_DATA& mount = game.m_Bags[kEquipmentBag][kMountCell];
    const ITEM_INFO* info = game.m_DataFile.GetItemInfo(mount.type, mount.typeId);
    if (info == nullptr) {
        return kDone;
    }
    if (!MountCallAllowedInState(info)) {
        Say(227, kNoticeChat);
        return kDone;
    }
    CallMount(info);
    return kDone;
}

int CQuickSlotWindow::UseSkill(QUICKSLOT_DATA& entry) {
    CGameData& game = g_GameData;
    if (SkillBlocked()) {
        return kRefuse;
    }
    // The entry holds a list index, which may lie past the end of the current list; such an entry
    // does nothing and shows no message.
    const SKILL_DATA* skill =
        entry.reference < game.m_Skills.Size() ? game.m_Skills[entry.reference] : nullptr;
    if (skill == nullptr) {
        return kDone;
    }
    if (skill->reuseLeft != 0) {
        // The complaint repeats at most every two seconds per bar.
        const uint32_t now = plat::Milliseconds();
        // A complaint at 10000 sets the next to 12000, so a press at 11000 is refused silently.
        if (now >= m_NextErrorTick) {
            Say(215, kSkillChat);
            actions::PlayInterfaceSound(kErrorSound);
            m_NextErrorTick = now + kErrorPauseMs;
        }
        return kRefuse;
    }
    return UseSkillWithInfo(*skill, entry.reference, true);
}

int CQuickSlotWindow::UseItem(const QUICKSLOT_DATA& entry) {
    CGameData& game = g_GameData;
    const uint8_t bag = entry.kind;
    const auto slot = static_cast<uint8_t>(entry.reference);
    const ITEM_DATA& item = *EntryItem(entry);
    // The entry names a place, not an item, so whatever lies there now is used; an emptied cell
    // ends here.
    if (item.type == 0) {
        return kDone;
    }
    if (IsConsumable(item.type)) {
        return UseConsumable(bag, slot, item);
    }
    const int cell = GetEquipSlotOfItemType(item.type);
    // Keeps items without a cell, and cell numbers outside the bag, away from EquipDestination,
    // which indexes the equipment with the cell.
    if (cell == kNotWearable || cell < 0 || cell >= kBagSlots) {
        return kDone;
    }
    const uint8_t shield = game.m_EquipLookTypes[kShieldCell];
    const uint8_t weapon = game.m_EquipLookTypes[kWeaponSlot];
    // Covers both directions: a two-handed weapon while a shield is worn, and a shield while a
    // two-handed weapon is worn.
    if ((shield != 0 && IsTwoHandedWeaponType(item.type)) ||
        (cell == kShieldCell && weapon != 0 && IsTwoHandedWeaponType(weapon))) {
        Say(228, kNoticeChat);
        return kDone;
    }
    if (!game.CheckItemUsable(slot, bag)) {
        if (game.m_WarMode == 3) {
            Say(5631, kNoticeChat);
        } else {
            if (const ITEM_INFO* info = game.m_DataFile.GetItemInfo(item.type, item.typeId)) {
                // The item's name has to be set before message 229 is added below.
                SetItemNameParam(*info);
            }
            Say(229, kNoticeChat);
        }
        return kDone;
    }
    // Only asks for the move into bag 0, the equipment; no bag is changed here.
    SendItem_Move(bag, slot, 0, EquipDestination(cell), game.m_TalkNpcObjectId, 0);
    return kDone;
}
