// The entry helpers and use rules the slot windows share.

#include "ui/character/quick_slot_rules.h"

#include "app/input/direct_input.h"
#include "app/input/input.h"
#include "app/render/cursor.h"
#include "net/requests/action_requests.h"
#include "platform/math/types.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/item_types.h"
#include "tables/datafile/item_info.h"
#include "tables/datafile/skill_info.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_view_container.h"
#include "ui/item/inventory_links.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"

namespace quick_slot {

namespace {

// Turns stored slot entries into game state and decides what using one of them does. Stored pages
// and slots are range-checked here before they index an array. UseSkillWithInfo, UseBehaviour and
// UseConsumable then either send a request or use the item at once, or leave a one-based value in
// g_GameData (m_QuickSlotSkill, m_GroundSkill, m_UiCommand) for later handling. They report
// kRefuse or kDone, and the caller must have run SkillBlocked and the cool-down test before
// UseSkillWithInfo.
constexpr uint8_t kNotWearable = 17;
constexpr uint8_t kTargetPlayer = 2;
constexpr uint8_t kTargetMonster = 3;
constexpr uint8_t kSpellItemType = 44;
constexpr uint8_t kSpellItemTypeId = 147;

const ITEM_INFO* InfoOf(const ITEM_DATA& item) {
    return g_GameData.m_DataFile.GetItemInfo(item.type, item.typeId);
}

}  // namespace

int SafePage(uint8_t page) {
    return page < kQuickSlotPages ? page : 0;
}

uint32_t SafeRevolverCount(uint32_t count) {
    // A bad count falls back to 3 instead of the nearest bound, so 0, 2 and 7 all give 3.
    return count >= 3 && count <= kRevolverSlotsPerBar ? count : 3;
}

uint8_t* BarPage(int32_t bar) {
    CGameData& game = g_GameData;
    switch (bar) {
        case 0:
            return &game.m_QuickSlotPage1;
        case 1:
            return &game.m_QuickSlotPage2;
        case 2:
            return &game.m_QuickSlotPage3;
        default:
            return nullptr;
    }
}

QUICKSLOT_DATA& MainEntry(int32_t page, int32_t slot) {
    // Page and slot fall back separately: page 2 slot 3 is entry 23, while page 7 slot 3 becomes
    // entry 3. A bad index therefore lands on a real entry, so callers that write must check their
    // range first.
    const int32_t p = page >= 0 && page < kQuickSlotPages ? page : 0;
    const int32_t s = slot >= 0 && slot < kQuickSlotsPerPage ? slot : 0;
    return g_GameData.m_QuickSlots[p * kQuickSlotsPerPage + s];
}

void ClearEntry(QUICKSLOT_DATA& entry) {
    entry.used = 0;
    // Kind 1 is also a bag number, so only `used` tells an empty entry from an item entry; test it
    // first.
    entry.kind = 1;
    entry.reference = 0;
}

void TakeEntry(QUICKSLOT_DATA& target, const QUICKSLOT_DATA& source) {
    // The source stays as it was. A move calls ClearEntry on it afterwards; clearing first would
    // copy the emptied fields.
    target.used = 1;
    target.kind = source.kind;
    target.reference = source.reference;
}

bool IsItemEntry(const QUICKSLOT_DATA& entry) {
    return entry.used != 0 && entry.kind <= kLastBagKind;
}

ITEM_DATA* EntryItem(const QUICKSLOT_DATA& entry) {
    // IsItemEntry bounds the bag and the second test bounds the slot, so both array indices below
    // are in range. The cell found may still hold no item (type 0).
    if (!IsItemEntry(entry) || entry.reference >= kBagSlots) {
        return nullptr;
    }
    return &g_GameData.m_Bags[entry.kind][entry.reference];
}

bool IsConsumable(uint8_t type) {
    const uint8_t group = GetItemTypeGroup(type);
    return group == 25 || group == 100;
}

bool AcceptsSheetEntry(int32_t kind, int32_t index) {
    if (index == kNoSlot) {
        return false;
    }
    // List indices of skills and behaviours are not checked against their lists here; a skill
    // index is checked when the entry is used or drawn.
    if (kind == kSkillKind || kind == kBehaviourKind) {
        return true;
    }
    if (kind < 0 || kind > kLastBagKind || index < 0 || index >= kBagSlots) {
        return false;
    }
    const ITEM_DATA& item = g_GameData.m_Bags[kind][index];
    const int equip = GetEquipSlotOfItemType(item.type);
    if (!IsConsumable(item.type) && equip == kNotWearable) {
        return false;
    }
    // From the other bags anything wearable or consumable passes; from the equipment bag only an
    // item whose cell is 13.
    return kind != kEquipmentKind || equip == kMountCell;
}

void Say(int32_t id, int32_t chatType) {
    AddSystemChatLine(id, kSystemLineColour, chatType);
}

bool OwnCharacterDown() {
    const CCharacter* own = g_WorldMgr.myCharacter;
    // Without a character this is false, whereas SkillBlocked treats the same case as blocked.
    return own != nullptr && (own->state == 4 || own->motionLock >= 2);
}

bool LeftModifierHeld(bool alt) {
    // Left Ctrl counts in either case; `alt` adds left Alt to the test.
    return IsKeyDown(g_Input.m_pKeyboard, kKeyLeftControl) ||
           (alt && IsKeyDown(g_Input.m_pKeyboard, kKeyLeftAlt));
}

bool FreshLeftPress() {
    // Comparing two frames makes a button that is kept down count once, on the frame it goes down.
    return g_Input.m_nLButton == kButtonPressed && g_Input.m_nPrevLButton == kButtonUp;
}
bool FreshRightPress() {
    return g_Input.m_nRButton == kButtonPressed && g_Input.m_nPrevRButton == kButtonUp;
}
bool LeftReleased() {
    return g_Input.m_nLButton == kButtonReleased;
}

bool InSquare(int32_t mx, int32_t my, int32_t x, int32_t y, int32_t size) {
    // With both ends included, a size of 32 accepts 33 positions on each axis.
    return mx >= x && mx <= x + size && my >= y && my <= y + size;
}

bool MouseInWindow(int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    return mx >= x && mx <= x + width && my >= y && my <= y + height;
}

bool RefusedInDungeon(const ITEM_DATA& item) {
    UI_Manager* views = UI_Manager::Existing();
    const auto* dungeon =
        views != nullptr
            ? dynamic_cast<IInfiniteDungeonItems*>(views->FindContainer("InfiniteDungen_Container"))
            : nullptr;
    // Without a UI manager, without the container, or when it lacks this interface, the pointer is
    // null and the item is not refused.
    if (dungeon == nullptr || !dungeon->IsInDungeon() ||
        !dungeon->IsInfiniteDungeonRestrictedItem(item.type, item.typeId)) {
        return false;
    }
    Say(10322, kRefusalChat);
    return true;
}

bool SkillBlocked() {
    const CCharacter* own = g_WorldMgr.myCharacter;
    return g_GameData.m_ActionLock != 0 || own == nullptr || (own->state >= 5 && own->state <= 8);
}

// The tests run in order and the first match ends the call. Only a skill with effect 0 or number
// 255 gives kRefuse; missing information and a zone refusal give kDone, so the input still counts
// as taken.
int UseSkillWithInfo(const SKILL_DATA& skill, uint16_t index, bool areaRule) {
    CGameData& game = g_GameData;
    CWorldMgr& world = g_WorldMgr;
    const SKILL_INFO* info = game.m_DataFile.GetSkillInfo(skill.skillId, skill.level);
    if (info == nullptr) {
        return kDone;
    }
    CCharacter* own = world.myCharacter;

    // A skill aimed at a target is tested with the target's place too.
    plat::math::Vec3 target;
    // Stays null when there is no target or it can't be found; the zone is then tested with the
    // own position alone.
    const plat::math::Vec3* targetAt = nullptr;
    if (own != nullptr && game.m_TargetKind == kTargetPlayer) {
        if (const CCharacter* c = world.FindCharacter(own->targetId)) {
            target = {c->position[0], c->position[1], c->position[2]};
            targetAt = &target;
        }
    } else if (own != nullptr && game.m_TargetKind == kTargetMonster) {
        if (const CMonster* m = world.FindMonster(own->targetId)) {
            target = m->position;
            targetAt = &target;
        }
    }
    if (own != nullptr) {
        const plat::math::Vec3 from{own->position[0], own->position[1], own->position[2]};
        uint8_t kind = 0;
        uint8_t extra = 0;
        if (world.GetTacticsZoneAt(from, targetAt, kind, extra, info->tacticzonebound == 1 ? 1 : 0)) {
            const uint8_t f = info->typeeffect;
            // Zone kind 0 stops every skill, and kind 1 stops all but effects 2, 4 and 6: effect 3
            // is stopped in kind 1, effect 4 passes. Other kinds stop nothing.
            if (kind == 0 || (kind == 1 && f != 2 && f != 4 && f != 6)) {
                Say(216, kSkillChat);
                return kDone;
            }
        }
    }
    if (info->typeeffect == 0 || skill.number == 255) {
        return kRefuse;
    }
    // A true result means the skill has been dealt with, so no second request may follow.
    if (world.UseSkillOnTarget(&skill)) {
        return kDone;
    }
    const uint8_t t = info->targettype;
    const uint8_t f = info->typeeffect;
    // Stored one higher than the list index: skill 0 is handed over as 1 and skill 4 as 5.
    const auto pending = static_cast<uint8_t>((index & 0xFF) + 1);
    // Must come before the hand-over for target type 3 below, which would otherwise catch these
    // skills although a player is already targeted.
    if (t == 3 && (f == 2 || f == 4) && game.m_TargetKind == kTargetPlayer && own != nullptr) {
        SendSkill_Use(skill.number, own->targetId);
        return kDone;
    }
    // With `areaRule` false, an effect 5 skill goes on to the tests below and is handled by its
    // target type.
    if (f == 5 && areaRule) {
        game.m_GroundSkill = pending;
        return kDone;
    }
    if (t == 3 || t == 7) {
        game.m_QuickSlotSkill = pending;
        return kDone;
    }
    const uint32_t targetId = own != nullptr ? own->targetId : 0;
    // Another changetype sends nothing, yet the use still counts as done.
    if (info->type == 90 && t == 2) {
        if (info->changetype == 100) {
            SendSkill_Use(skill.number, targetId);
        } else if (info->changetype == 101 || info->changetype == 102) {
            SendSkill_UseAlt(skill.number, targetId);
        }
        return kDone;
    }
    // While mounted this skill sends the return to town, and only when standing still; when moving
    // it does nothing. Unmounted, it goes out as a plain request below.
    if (skill.skillId == 616 && own != nullptr && own->mountKind != 0) {
        if (own->moving == 0) {
            SendChar_ReturnToTown();
        }
        return kDone;
    }
    SendSkill_Use(skill.number, 0);
    return kDone;
}

int UseBehaviour(uint16_t id) {
    const CCharacter* own = g_WorldMgr.myCharacter;
    if (g_GameData.m_ActionLock != 0 || own == nullptr || own->state == 8) {
        return kRefuse;
    }
    // Stored one higher, so behaviour 0 becomes command 1.
    g_GameData.m_UiCommand = static_cast<uint16_t>(id + 1);
    return kDone;
}

int UseConsumable(uint8_t bag, uint8_t slot, const ITEM_DATA& item) {
    CGameData& game = g_GameData;
    const ITEM_INFO* info = InfoOf(item);
    if (info == nullptr) {
        return kDone;
    }
    if (info->itemtype == kSpellItemType && info->itemtypeid == kSpellItemTypeId) {
        const CCharacter* own = g_WorldMgr.myCharacter;
        // A spell item is refused while mounted, before anything is left pending.
        if (own != nullptr && own->mountKind != 0) {
            return kRefuse;
        }
        for (size_t j = 0; j < game.m_Skills.Size(); ++j) {
            const SKILL_DATA* s = game.m_Skills[j];
            // For a spell item the `range` field holds a skill id. The first match is handed over
            // with the item's bag and slot; with no match nothing is left pending and the result
            // is still kDone.
            if (s != nullptr && s->skillId == info->range) {
                game.m_QuickSlotSkill = static_cast<uint8_t>(j + 1);
                game.m_PendingItemBag = bag;
                game.m_PendingItemSlot = slot;
                break;
            }
        }
        return kDone;
    }
    game.UseInventoryItem(bag, slot);
    return kDone;
}

}  // namespace quick_slot
