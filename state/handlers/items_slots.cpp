// The player's item slots kept in step with the server: an item moved between two slots, an
// item obtained or bought, a slot changed or emptied, and an item used.

#include <cstdio>
#include <cstring>
#include <iterator>

#include "net/world_records.h"
#include "platform/core/clock.h"
#include "state/chat_lines.h"
#include "state/combat_rules.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/handlers/actions_feedback.h"
#include "state/handlers/items_slot_writes.h"
#include "state/handlers/items_storage_moves.h"
#include "state/item_helpers.h"
#include "state/item_types.h"
#include "state/item_use.h"
#include "state/net_work.h"
#include "state/skill_stats.h"
#include "state/state_hooks.h"
#include "state/world_link.h"
#include "tables/text/msg_params.h"

namespace {

// Range handed to PlaySoundAt for the pickup and item use sounds.
constexpr float kCharacterRange = 10.0f;
// An obtained item of this type is added to m_Money and never written into a bag slot.
constexpr uint8_t kMoneyType = 26;
// The GetSlotNoticeKind result for which PushServiceNotice sends nothing.
constexpr int32_t kNoSlotNotice = 63;

// The first five values of a move block are bag, slot, type, type id and count, in that order;
// these helpers name the first three.
uint8_t BagOf(const ITEM_RECORD& block) {
    return block.values1to5[0];
}
uint8_t SlotOf(const ITEM_RECORD& block) {
    return block.values1to5[1];
}
uint8_t TypeOf(const ITEM_RECORD& block) {
    return block.values1to5[2];
}

// Separates the bags, which index m_Bags directly, from the storage, warehouse and box codes.
bool IsInventoryCode(uint8_t code) {
    return code < kBagCount;
}

// The service window of the open UI mode takes its own notice of the slot.
void PushServiceNotice(const CGameData& game, int32_t subKind, uint8_t bag, uint8_t slot) {
    if (game.m_UIMode < 12 || game.m_UIMode > 130) {
        return;
    }
    const int32_t kind = GetSlotNoticeKind(game.m_UIMode);
    if (kind != kNoSlotNotice) {
        PushStateNotice(kind, subKind, bag, slot);
    }
}

// The blocks describe the slots after the move, so the destination's type is the item that landed
// and is tried first. If that slot ends up empty, the source's type picks the sound, and with both
// 0 nothing plays.
void PlayMoveSound(const ITEM_RECORD& source, const ITEM_RECORD& destination) {
    if (TypeOf(destination) != 0) {
        PlayItemEquipSound(TypeOf(destination));
    } else if (TypeOf(source) != 0) {
        PlayItemEquipSound(TypeOf(source));
    }
}

// Inside bags 0..5: lapis bonuses follow the equipment, the last three values the items.
void MoveInsideBags(CGameData& game, const ITEM_RECORD& source, const ITEM_RECORD& destination) {
    const uint8_t s = BagOf(source), ss = SlotOf(source);
    const uint8_t d = BagOf(destination), ds = SlotOf(destination);
    // The bonuses of the equipment slots involved are taken off while the old items still lie
    // there. They are put back only after the slot has been rewritten, and only if it then holds
    // something, so a bonus matches the item it came from.
    if (s == kEquipmentBag) {
        game.RemoveLapisBonus(ss);
    }
    if (d == kEquipmentBag) {
        if (game.m_WarMode < 3) {
            PushStateNotice(1, 25, game.m_WarMode);
        }
        game.RemoveLapisBonus(ds);
    }
    PlayMoveSound(source, destination);
    ITEM_DATA& from = game.m_Bags[s][ss];
    ITEM_DATA& to = game.m_Bags[d][ds];
    // WriteMovedItem doesn't carry these values, so they are exchanged before the blocks are
    // written. On a move into an empty slot the item's values go along to the destination, and the
    // source, whose block has count 0, is then cleared whole.
    if (&from != &to) {
        for (int i = 1; i < 4; ++i) {
            std::swap(from.values[i], to.values[i]);
        }
    }
    WriteMovedItem(from, source);
    if (s == kEquipmentBag && from.count != 0) {
        game.AddLapisBonus(ss);
    }
    WriteMovedItem(to, destination);
    if (d == kEquipmentBag && to.count != 0) {
        game.AddLapisBonus(ds);
    }
    // Recorded once both slots hold their new contents, and before the notice goes out, so whoever
    // handles the notice finds the finished move.
    game.m_LastItemMove = {1, s, ss, d, ds};
    PushStateNotice(1, 36);
}

// Inside the storage or the guild warehouse.
void MoveInsideList(ITEM_DATA* list, const ITEM_RECORD& source, const ITEM_RECORD& destination) {
    // Neither slot number is checked here: OnPacket_0204 has already resolved both against the
    // list's size. No lapis bonus is touched, as these lists hold no worn equipment.
    PlayMoveSound(source, destination);
    ITEM_DATA& from = list[SlotOf(source)];
    ITEM_DATA& to = list[SlotOf(destination)];
    if (&from != &to) {
        // Two values travel with the items here, against three inside the bags.
        std::swap(from.values[1], to.values[1]);
        std::swap(from.values[2], to.values[2]);
    }
    WriteMovedItem(from, source);
    WriteMovedItem(to, destination);
}

void ShowObtainRefusal(uint8_t reason) {
    struct Refusal {
        int32_t message;
        int32_t type;
    };
    // Indexed by reason: 0 gives message 202 and 4 gives message 408, both with type 5. The {0, 0}
    // entry only holds the place of reason 3, which returns before the sound. A reason of 6 or
    // more plays the sound without a line.
    static constexpr Refusal kRefusals[] = {{202, 5}, {406, 5}, {407, 3},
                                            {0, 0},   {408, 5}, {467, 5}};
    if (reason == 3) {
        return;
    }
    PlayItemErrorSound();
    if (reason < std::size(kRefusals)) {
        AddSystemChatLine(kRefusals[reason].message, 33, kRefusals[reason].type);
    }
}

bool ItemCreateEffectShown() {
    return ViewContainerShown("ItemCreateEffect_Container");
}

void SetMoneyParam(uint32_t amount) {
    // A 32-bit amount has at most ten digits, which leaves room in the buffer for the separators.
    char text[32];
    std::snprintf(text, sizeof text, "%u", amount);
    InsertThousandsSeparators(text, sizeof text);
    // ParamB holds 16-bit characters, so the text is widened one by one. The bound keeps the last
    // element free for the terminator, cutting a text that would not fit.
    size_t i = 0;
    for (; text[i] != 0 && i + 1 < std::size(g_MsgParams.ParamB); ++i) {
        g_MsgParams.ParamB[i] = static_cast<char16_t>(text[i]);
    }
    g_MsgParams.ParamB[i] = 0;
}

// The 0x050A refusal lines by reason.
void ShowUseRefusal(CGameData& game, uint8_t reason) {
    PlayItemErrorSound();
    // A pending notice replaces the reason's line once and is used up by it, so the next refusal
    // goes by its reason again.
    if (game.m_UseRefusalNotice == 1) {
        AddSystemChatLine(488, 33, 13);
        game.m_UseRefusalNotice = 0;
        return;
    }
    // Reasons other than 1, 2 and 3 share message 227.
    const int32_t message = reason == 1 ? 553 : reason == 2 ? 550 : reason == 3 ? 554 : 227;
    AddSystemChatLine(message, 33, 5);
}

// The recovery line: the first recovery value that is not 0, with its point kind.
void ShowRecoveryLine(const ITEM_INFO& info, int32_t message) {
    // The order fixes the point kind given to the message: 0 for consthp, 1 for constsp, 2 for
    // constmp. With consthp 0 and constsp 50 the line gets value 50 and kind 1; with all three 0
    // there is no line.
    const uint16_t values[3] = {info.consthp, info.constsp, info.constmp};
    for (int kind = 0; kind < 3; ++kind) {
        if (values[kind] != 0) {
            g_MsgParams.ParamV = values[kind];
            MsgParams::ParamCountry = static_cast<uint8_t>(kind);
            AddSystemChatLine(message, 21, 4);
            return;
        }
    }
}

// One line per active effect of the listed skills.
void ShowEffectLines(const CGameData& game, std::initializer_list<uint16_t> skills) {
    // Reads the effects active at this moment, so a use whose skills are not in m_SetSkills prints
    // nothing.
    for (const auto& [key, effect] : game.m_SetSkills) {
        if (effect == nullptr) {
            continue;
        }
        for (uint16_t id : skills) {
            if (effect->skillId == id) {
                // The parameter takes only the low byte of the skill id: 613 becomes 101, and 3
                // stays 3.
                g_MsgParams.ParamJob = static_cast<uint8_t>(id & 0xFF);
                AddSystemChatLine(101, 21, 4);
            }
        }
    }
}

void ShowUseLine(const CGameData& game, const ITEM_INFO& info) {
    const uint8_t kind = ItemKind(info);
    switch (kind) {
        case 0:
            ShowRecoveryLine(info, 100);
            break;
        case 17:
            ShowRecoveryLine(info, 110);
            break;
        case 18:
            ShowEffectLines(game, {613, 614, 674});
            break;
        case 19:
            ShowEffectLines(game, {610, 644});
            break;
        case 20:
            ShowEffectLines(game, {3, 4});
            break;
        case 21:
            ShowEffectLines(game, {736, 646});
            break;
        case 22:
        case 23:
            ShowEffectLines(game, {707, 708});
            break;
        default:
            AddSystemChatLine(111, 21, 5);
            break;
    }
}

// Use kind 25 repairs the weapon up to its maximum.
void RepairWeapon(CGameData& game, const ITEM_INFO& used) {
    ITEM_DATA& weapon = game.m_Bags[kEquipmentBag][kWeaponSlot];
    // An empty weapon slot or a weapon without a record ends the repair with nothing changed.
    const ITEM_INFO* info =
        weapon.type != 0 ? game.m_DataFile.GetItemInfo(weapon.type, weapon.typeId) : nullptr;
    if (info == nullptr) {
        return;
    }
    // The maximum is the weapon's own durability plus that of each set lapis that has a record.
    uint32_t maximum = ItemDurability(*info);
    for (int32_t code : weapon.lapis) {
        if (code != 0) {
            if (const ITEM_INFO* lapis = game.m_DataFile.GetItemInfo(30, code)) {
                maximum += ItemDurability(*lapis);
            }
        }
    }
    // Added in 32 bits so the sum can't wrap before it is capped. A weapon at 900 with a maximum
    // of 1200, repaired by 500, reaches 1400 and is cut to 1200; the 0xFFFF limit keeps the final
    // cast from losing bits.
    const uint32_t raised = uint32_t{weapon.durability} + ItemDurability(used);
    weapon.durability = static_cast<uint16_t>(std::min<uint32_t>({raised, maximum, 0xFFFF}));
}

}  // namespace

// 0x0204.
void CNetWork::OnPacket_0204(const ITEM_MOVE_MSG& record) {
    // The two bag codes choose the route. Pairs without a branch, such as storage to warehouse or
    // box to box, change no slot.
    CGameData& game = g_GameData;
    const ITEM_RECORD& source = record.items[0];
    const ITEM_RECORD& destination = record.items[1];
    const uint8_t s = BagOf(source), d = BagOf(destination);
    // Both slots must exist before anything moves.
    if (FindCodedSlot(game, s, SlotOf(source)) == nullptr ||
        FindCodedSlot(game, d, SlotOf(destination)) == nullptr) {
        return;
    }
    const ITEM_MOVE_CONTEXT move{record.value1, record.value34};
    if (s == kStorageBag) {
        if (d == kStorageBag) {
            MoveInsideList(game.m_StoreItems, source, destination);
        } else if (IsInventoryCode(d)) {
            MoveStorageToBag(game, move, source, destination);
        }
    } else if (s == kWarehouseBag) {
        if (d == kWarehouseBag) {
            MoveInsideList(game.m_GuildWarehouseItems, source, destination);
        } else if (IsInventoryCode(d)) {
            MoveWarehouseToBag(game, move, source, destination);
        }
    } else if (s == kBoxBag) {
        if (IsInventoryCode(d)) {
            MoveBoxToBag(game, move, source, destination);
        }
    } else if (IsInventoryCode(s)) {
        if (d == kStorageBag) {
            MoveBagToStorage(game, source, destination);
        } else if (d == kWarehouseBag) {
            MoveBagToWarehouse(game, source, destination);
        } else if (d == kBoxBag) {
            MoveBagToBox(game, source, destination);
        } else {
            // Only bag codes are left here: the slot check above has refused unknown destinations,
            // and the three list codes were handled first.
            MoveInsideBags(game, source, destination);
        }
    }
    // Runs after the move, so the bonuses are worked out from the new equipment.
    if (s == kEquipmentBag || d == kEquipmentBag) {
        UpdateEquipmentBonuses(game);
    }
}

// Called before 0x0205 for an item landing in a bag.
void CNetWork::OnPacket_0205Slot(uint8_t bag, uint8_t slot, uint8_t slotValue) {
    // WriteObtainedItem leaves itemByte alone, so the value set here survives the 0x0205 write
    // that follows.
    if (IsBagSlot(bag, slot)) {
        g_GameData.m_Bags[bag][slot].itemByte = slotValue;
    }
}

// 0x0205 (obtained) and 0x0707 (bought).
void CNetWork::OnPacket_0205(const ITEM_SLOT_MSG& record, uint32_t obtained) {
    CGameData& game = g_GameData;
    // The equipment bag as target marks a refusal, and the slot then carries the reason.
    if (record.bag == kEquipmentBag) {
        ShowObtainRefusal(record.slot);
        return;
    }
    if (!IsBagSlot(record.bag, record.slot)) {
        return;
    }
    const bool effectShown = ItemCreateEffectShown();
    if (IWorldCharacter* own = OwnViewCharacter()) {
        actions::PlaySoundAt(own->Values().position, "ch_pikup001.wav", kCharacterRange);
    }
    const uint8_t type = record.values3to5[0];
    const uint8_t typeId = record.values3to5[1];
    if (obtained != 0 && type == kMoneyType) {
        // For money the first of these values is the amount gained, so the slot named in the
        // record stays untouched.
        const uint32_t amount = record.values7to13[0];
        game.m_Money += amount;
        SetMoneyParam(amount);
        if (!effectShown) {
            AddSystemChatLine(53, 20, 5);
        }
    } else {
        // The gain is the new count less the old one, so it has to be taken before the slot is
        // overwritten: a stack going from 3 to 8 reports 5.
        const ITEM_DATA& before = game.m_Bags[record.bag][record.slot];
        g_MsgParams.ParamV = int32_t{record.values3to5[2]} - int32_t{before.count};
        WriteObtainedItem(game, record);
        const ITEM_INFO* info = game.m_DataFile.GetItemInfo(type, typeId);
        if (info == nullptr) {
            return;
        }
        if (obtained != 0) {
            if (info->name != nullptr && info->name[0] != '\0') {
                SetItemNameParam(*info);
            }
            // While the create effect container is shown, the chat line is left out; the slot, the
            // money and the quests are handled all the same.
            if (!effectShown) {
                AddSystemChatLine(52, 20, 5);
            }
        }
    }
    RefreshQuestsAfterItemChange(game);
    game.CheckItemQuests(type, false, typeId);
    PushServiceNotice(game, 29, record.bag, record.slot);
    PushStateNotice(1, 31, record.bag, record.slot);
}

// 0x0206.
void CNetWork::OnPacket_0206(uint8_t bag, uint8_t slot, uint8_t type, uint8_t typeId,
                             uint8_t count) {
    CGameData& game = g_GameData;
    if (!IsBagSlot(bag, slot)) {
        return;
    }
    ITEM_DATA& item = game.m_Bags[bag][slot];
    if (count == 0) {
        item = ITEM_DATA{};
    } else {
        // Only type, type id and count arrive, so the other fields of the slot stay as they were.
        item.type = type;
        item.typeId = typeId;
        item.count = count;
    }
    if (bag == kEquipmentBag && slot < kEquipmentLookSlots) {
        if (IWorldCharacter* own = OwnViewCharacter()) {
            // Must come before the recorded type is cleared, because DropEquipmentLook goes by
            // that type to find what to remove. Passing false for gated drops the cloak,
            // companion, pet and costume whatever their display settings.
            DropEquipmentLook(*own, slot, false);
            own->Values().equipType[slot] = 0;
            own->Values().equipTypeId[slot] = 0;
        }
        // The game's own copy of the look is cleared even when the player's character is not in
        // view.
        game.m_EquipLookTypes[slot] = 0;
        game.m_EquipLookTypeIds[slot] = 0;
    }
    if (bag == kEquipmentBag) {
        UpdateEquipmentBonuses(game);
    }
    RefreshQuestsAfterItemChange(game);
}

// 0x050A.
void CNetWork::OnPacket_050A(uint32_t characterId, uint8_t bag, uint8_t slot, uint8_t type,
                             uint8_t typeId, uint8_t count) {
    CGameData& game = g_GameData;
    const ITEM_INFO* info = nullptr;
    if (characterId == game.m_CharId) {
        // For the player's own character the equipment bag marks a refusal, with the reason in the
        // type field. It returns before the pending notice is reset below, since ShowUseRefusal
        // deals with that itself.
        if (bag == kEquipmentBag) {
            ShowUseRefusal(game, type);
            return;
        }
        if (IsBagSlot(bag, slot)) {
            ITEM_DATA& item = game.m_Bags[bag][slot];
            if (count == 0) {
                item = ITEM_DATA{};
            } else {
                item.count = count;
            }
        }
        // Looked up from the packet's type and id, not from the slot, which may just have been
        // emptied by the last use.
        info = game.m_DataFile.GetItemInfo(type, typeId);
        if (type == 44 && typeId == 147 && info != nullptr) {
            SetItemNameParam(*info);
            AddSystemChatLine(111, 21, 5);
        }
        if (info != nullptr) {
            SetItemNameParam(*info);
            ShowUseLine(game, *info);
            // The reuse time of the item's whole group starts from the local clock.
            StartItemReuseGroup(game, ItemReuseGroup(*info), plat::Milliseconds());
            const uint8_t kind = ItemKind(*info);
            if (kind == 25) {
                RepairWeapon(game, *info);
            }
            if (kind == 35) {
                game.m_ActionLock = 2;
            }
            // The service opens only from UI mode 0, so a window already open is not replaced.
            if ((kind == 35 || kind == 200) && game.m_UIMode == 0) {
                OpenNpcServiceBySkill(game, game.m_NpcFile, ItemSkillId(*info),
                                      ItemSkillLevel(*info));
            }
        }
    } else {
        info = game.m_DataFile.GetItemInfo(type, typeId);
    }
    game.m_UseRefusalNotice = 0;
    // Slot, chat lines and reuse time are done by now; the flare, the notices and the sound need a
    // character in view.
    IWorldCharacter* user = FindViewCharacter(characterId);
    if (user == nullptr) {
        return;
    }
    if (info != nullptr && ItemKind(*info) == 46) {
        PlayFlareBomb(*user, *info);
    }
    PushServiceNotice(game, 28, bag, slot);
    PushStateNotice(1, 34, bag, slot);
    actions::PlaySoundAt(user->Values().position, "ch_potion01.wav", kCharacterRange);
}
