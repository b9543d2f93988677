// Items that are not plain slot changes: items on the ground, the visible equipment of every
// character, appearance changes, the inspected character's equipment, the status values, the
// dyeing and emblem-shop answers, and the timed actions and effects an item starts.

#include <algorithm>
#include <cstring>
#include <iterator>

#include "app/settings/settings.h"
#include "net/combat_records.h"
#include "net/npc_records.h"
#include "net/world_records.h"
#include "platform/core/clock.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/actions_feedback.h"
#include "state/handlers/items_slot_writes.h"
#include "state/handlers/items_window_hooks.h"
#include "state/item_data.h"
#include "state/item_types.h"
#include "state/item_use.h"
#include "state/net_work.h"
#include "state/timed_effects.h"
#include "state/world_link.h"

namespace {

constexpr uint32_t kGroundItemLifeMs = 30000;
constexpr float kCharacterRange = 10.0f;
constexpr int32_t kInspectMode = 26;
// The equipment cells of the inspect window, 0..16.
constexpr uint8_t kInspectCells = 17;
constexpr int32_t kTimedActionState = 8;
constexpr int32_t kTimedActionMotion = 85;
constexpr int kTimedActionLoopRow = 37;

bool InGroups(uint8_t group, std::initializer_list<uint8_t> groups) {
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}
bool IsOneHandedGroup(uint8_t group) {
    return (group >= 1 && group <= 4) || (group >= 6 && group <= 14);
}
bool IsTwoHandedGroup(uint8_t group) {
    return group == 5 || group == 15;
}
bool IsOffHandGroup(uint8_t group) {
    return group == 19 || group == 34;
}
// The body part of an armour group; -1 for another group.
int BodyPartOf(uint8_t group) {
    if (group == 17 || group == 32) {
        return 0;
    }
    if (group == 20 || group == 35) {
        return 1;
    }
    if (group == 18 || group == 33) {
        return 2;
    }
    if (group == 21 || group == 36) {
        return 3;
    }
    return -1;
}
LOOK_PART BodyLookPart(int part) {
    static constexpr LOOK_PART kParts[] = {LOOK_PART::Body0, LOOK_PART::Body1, LOOK_PART::Body2,
                                           LOOK_PART::Body3};
    return kParts[part];
}

void Change(IWorldView& world, IWorldCharacter& c, LOOK_STEP step, int32_t value = 0,
            int32_t model = 0, uint8_t type = 0, uint8_t typeId = 0, const uint8_t* dye = nullptr) {
    world.ChangeLook(c, LOOK_CHANGE{step, value, model, type, typeId, dye});
}

// A new item's look on a character (0x0507 with an item type).
void ShowEquipmentLook(IWorldView& world, IWorldCharacter& c, int slot, uint8_t type,
                       uint8_t typeId, const MSG_0507& record) {
    CHARACTER_VALUES& v = c.Values();
    const Settings& s = g_Settings;
    const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(type, typeId);
    const int32_t model = info != nullptr ? info->image : 0;
    const uint8_t group = GetItemTypeGroup(type);
    const uint8_t* dye = record.block6;
    if (InGroups(group, {150, 151})) {
        if (s.ADVANCED.COSTUMES != 0 && info != nullptr) {
            Change(world, c, LOOK_STEP::SetCostume, 0, model, type, typeId, dye);
        }
    } else if (InGroups(group, {120, 123})) {
        if (s.ADVANCED.PETS != 0 && info != nullptr) {
            Change(world, c, LOOK_STEP::SetCompanion, slot, model, type, typeId);
        }
    } else if (InGroups(group, {121, 122})) {
        if (s.ADVANCED.WINGS != 0) {
            Change(world, c, LOOK_STEP::SetPet, slot, model, type, typeId);
        }
    } else if (InGroups(group, {16, 31})) {
        v.equipType[slot] = type;
        if (s.VIDEO.HELMET == 0) {
            Change(world, c, LOOK_STEP::HeadToHair);
        } else if (model != world.LookModel(c, LOOK_PART::Head)) {
            Change(world, c, LOOK_STEP::SetHead, 0, model);
        }
    } else if (const int part = BodyPartOf(group); part >= 0) {
        if (model != world.LookModel(c, BodyLookPart(part))) {
            Change(world, c, LOOK_STEP::SetBodyPart, part, model);
        }
    } else if (IsOneHandedGroup(group)) {
        const int32_t second = world.LookModel(c, LOOK_PART::Weapon2);
        if (second >= 0 && second != model &&
            IsTwoHandedGroup(GetItemTypeGroup(v.equipType[kWeaponSlot]))) {
            Change(world, c, LOOK_STEP::DeleteWeapon2);
        }
        if (world.LookModel(c, LOOK_PART::Weapon1) != model) {
            Change(world, c, LOOK_STEP::ReplaceWeapon1, 0, model, type, typeId);
        }
    } else if (IsOffHandGroup(group)) {
        if (world.LookModel(c, LOOK_PART::Weapon2) != model) {
            Change(world, c, LOOK_STEP::ReplaceWeapon2, 0, model, type, typeId);
        }
    } else if (IsTwoHandedGroup(group)) {
        if (world.LookModel(c, LOOK_PART::Weapon1) != model &&
            world.LookModel(c, LOOK_PART::Weapon2) != model) {
            Change(world, c, LOOK_STEP::ReplaceWeapon1, 0, model, type, typeId);
            Change(world, c, LOOK_STEP::ReplaceWeapon2, 0, model, type, typeId);
        }
    } else if (InGroups(group, {24, 39})) {
        if (s.VIDEO.CLOAK != 0) {
            Change(world, c, LOOK_STEP::ReleaseCloak);
            v.equipType[slot] = type;
            v.equipTypeId[slot] = typeId;
            std::memcpy(v.emblem, record.block7, sizeof v.emblem);
            if (v.objectId == g_GameData.m_CharId) {
                std::memcpy(g_GameData.m_CloakEmblem, record.block7,
                            sizeof g_GameData.m_CloakEmblem);
            }
            Change(world, c, LOOK_STEP::LoadCloak);
        }
    }
}

void RecordLook(IWorldCharacter& c, int slot, uint8_t type, uint8_t typeId) {
    CHARACTER_VALUES& v = c.Values();
    v.equipType[slot] = type;
    v.equipTypeId[slot] = typeId;
    if (v.objectId == g_GameData.m_CharId) {
        g_GameData.m_EquipLookTypes[slot] = type;
        g_GameData.m_EquipLookTypeIds[slot] = typeId;
    }
}

}  // namespace

// What an emptied equipment slot showed goes, by the group of the item recorded for it.
void DropEquipmentLook(IWorldCharacter& c, int slot, bool gated) {
    IWorldView* world = GetWorldView();
    if (world == nullptr || slot < 0 || slot >= kEquipmentLookSlots) {
        return;
    }
    CHARACTER_VALUES& v = c.Values();
    const Settings& s = g_Settings;
    const uint8_t group = GetItemTypeGroup(v.equipType[slot]);
    if (IsOneHandedGroup(group)) {
        Change(*world, c, LOOK_STEP::DeleteWeapon1);
    } else if (IsTwoHandedGroup(group)) {
        Change(*world, c, LOOK_STEP::DeleteWeapon1);
        Change(*world, c, LOOK_STEP::DeleteWeapon2);
    } else if (IsOffHandGroup(group)) {
        Change(*world, c, LOOK_STEP::DeleteWeapon2);
    } else if (InGroups(group, {16, 31})) {
        v.equipType[slot] = 0;
        Change(*world, c, LOOK_STEP::HeadToHair);
    } else if (const int part = BodyPartOf(group); part >= 0) {
        Change(*world, c, LOOK_STEP::SetBodyPart, part, 0);
    } else if (InGroups(group, {24, 39})) {
        if (!gated || s.VIDEO.CLOAK != 0) {
            Change(*world, c, LOOK_STEP::ReleaseCloak);
        }
    } else if (InGroups(group, {120, 123})) {
        if (!gated || s.ADVANCED.PETS != 0) {
            Change(*world, c, LOOK_STEP::DeleteCompanion);
        }
    } else if (InGroups(group, {121, 122})) {
        if (!gated || s.ADVANCED.WINGS != 0) {
            Change(*world, c, LOOK_STEP::DeletePet);
        }
    } else if (InGroups(group, {150, 151})) {
        if (!gated || s.ADVANCED.COSTUMES != 0) {
            Change(*world, c, LOOK_STEP::ClearCostume);
        }
    }
}

// 0x0401: an item dropped on the ground.
void CNetWork::OnPacket_0401(const MSG_0401& record) {
    IWorldView* world = GetWorldView();
    if (world == nullptr || world->HasGroundItem(record.value1)) {
        return;
    }
    GROUND_ITEM_DROP drop;
    drop.objectId = record.value1;
    drop.dropKind = record.values2to5[0];
    drop.type = record.values2to5[1];
    drop.typeId = record.values2to5[2];
    for (int i = 0; i < 3; ++i) {
        std::memcpy(&drop.position[i], &record.values6to9[i], sizeof(float));
    }
    drop.ownerId = record.values6to9[3];
    drop.expireTime = plat::Milliseconds() + kGroundItemLifeMs;
    world->AddGroundItem(drop);
}

// 0x0402: an item left the ground.
void CNetWork::OnPacket_0402(uint32_t objectId) {
    if (IWorldView* world = GetWorldView()) {
        world->RemoveGroundItem(objectId);
    }
}

// 0x0507: a character's equipment look.
void CNetWork::OnPacket_0507(const MSG_0507& record) {
    IWorldView* world = GetWorldView();
    IWorldCharacter* c = FindViewCharacter(record.value1);
    const uint8_t slot = record.values2to5[0];
    if (world == nullptr || c == nullptr || slot >= kEquipmentLookSlots) {
        return;
    }
    const uint8_t type = record.values2to5[1];
    const uint8_t typeId = record.values2to5[2];
    const uint8_t display = record.values2to5[3];
    CHARACTER_VALUES& v = c->Values();
    if (type == 0) {
        DropEquipmentLook(*c, slot, true);
        RecordLook(*c, slot, 0, typeId);
        c->SetSlotDye(slot, record.block6);
        v.equipGrade[slot] = display;
        return;
    }
    v.equipGrade[slot] = g_Settings.VIDEO.WEAPONEFF != 0 ? display : 0;
    ShowEquipmentLook(*world, *c, slot, type, typeId, record);
    RecordLook(*c, slot, type, typeId);
    c->SetSlotDye(slot, record.block6);
}

// 0x0226: a character's hair, face, size and sex changed.
void CNetWork::OnPacket_0226(uint32_t characterId, uint8_t hair, uint8_t face, uint8_t size,
                             uint8_t sex) {
    IWorldCharacter* c = FindViewCharacter(characterId);
    if (c == nullptr) {
        return;
    }
    CHARACTER_VALUES& v = c->Values();
    v.hair = hair;
    v.face = face;
    v.size = size;
    v.sex = sex;
    CGameData& game = g_GameData;
    game.m_Hair = hair;
    game.m_Face = face;
    game.m_Size = size;
    game.m_Sex = sex;
    c->ApplyAppearance();
    actions::PlaySoundAt(v.position, "ch_maready02.wav", kCharacterRange);
    c->AttachEffect(209, 0, 0.0f);
}

// 0x0228.
void CNetWork::OnPacket_0228() {
    g_GameData.m_UIMode = 0;
    AddSystemChatLine(862, 33, 13);
}

// 0x0307: the inspected character's equipment.
void CNetWork::OnPacket_0307(const MSG_0307& list) {
    CGameData& game = g_GameData;
    std::fill(std::begin(game.m_InspectItems), std::end(game.m_InspectItems), ITEM_DATA{});
    const size_t received = std::min<size_t>(list.count, std::size(list.entries));
    size_t count = 0;
    for (size_t r = 0; r < received && count < std::size(game.m_InspectItems); ++r) {
        const CHAR_LOOK_ENTRY& entry = list.entries[r];
        // The first byte is the equipment cell, which indexes the window's 17 cells: an entry
        // for a cell it does not have is dropped, not kept to be read past the table.
        if (entry.values1to3[0] >= kInspectCells) {
            continue;
        }
        ITEM_DATA& item = game.m_InspectItems[count++];
        item.slot = entry.values1to3[0];
        item.type = entry.values1to3[1];
        item.typeId = entry.values1to3[2];
        item.count = 1;
        item.durability = entry.value4;
        UnpackLapisCodes(item.lapis, entry.block5);
        CopyItemText(item.text, entry.text6, sizeof entry.text6);
        for (int d = 0; d < 3; ++d) {
            item.dye[d] = {entry.groups[d].value1, entry.groups[d].value2, entry.groups[d].value3};
        }
    }
    game.m_InspectItemCount = static_cast<uint32_t>(count);
    game.m_UIMode = kInspectMode;
}

// 0x0526: the status sheet's twelve values.
void CNetWork::OnPacket_0526(uint32_t field1, uint32_t field2, uint32_t field3, uint32_t field4,
                             uint32_t field5, uint32_t field6, uint32_t field7, uint32_t field8,
                             uint32_t field9, uint32_t field10, uint32_t field11,
                             uint32_t field12) {
    const uint32_t values[12] = {field1, field2, field3, field4,  field5,  field6,
                                 field7, field8, field9, field10, field11, field12};
    std::copy(std::begin(values), std::end(values), g_GameData.m_StatusValues);
}

// 0x055B, 0x055C, 0x055D: the dyeing window's answers.
void CNetWork::OnPacket_055B(uint8_t result, const VALUE_GROUP* dyes) {
    if (const auto& hook = GetItemWindowHooks().dyeResult) {
        hook(result, dyes);
    }
}
void CNetWork::OnPacket_055C(const MSG_055C& record) {
    if (const auto& hook = GetItemWindowHooks().dyeOffers) {
        hook(record.groups1);
    }
}
void CNetWork::OnPacket_055D(uint8_t field1) {
    if (const auto& hook = GetItemWindowHooks().dyeState) {
        hook(field1);
    }
}

// 0x0803 and 0x0804: the emblem shop's result and refusal.
void CNetWork::OnPacket_0803(const MSG_0803& record) {
    if (const auto& hook = GetItemWindowHooks().emblemShopResult) {
        hook(record);
    }
}
void CNetWork::OnPacket_0804(uint8_t field1, uint8_t field2) {
    if (const auto& hook = GetItemWindowHooks().emblemShopRefusal) {
        hook(field1, field2);
    }
}

// 0x0271: a timed item action starts on a character.
void CNetWork::OnPacket_0271(uint32_t durationMs, uint32_t characterId) {
    IWorldCharacter* c = FindViewCharacter(characterId);
    if (c == nullptr || c->Values().state == 9) {
        return;
    }
    c->StartActionMotion(kTimedActionState, kTimedActionMotion);
    const CHARACTER_VALUES& v = c->Values();
    const float raised[3] = {v.position[0], v.position[1] + 0.5f, v.position[2]};
    actions::PlaySoundAt(raised, "ef_in_atrbu01.wav", kCharacterRange);
    c->SetLoopEffect(kTimedActionLoopRow);
    CGameData& game = g_GameData;
    if (characterId == game.m_CharId) {
        game.m_CastingBar.shown = 1;
        game.m_CastingBar.total = durationMs;
        game.m_CastingBar.remaining = durationMs;
        game.m_CastingBar.startTick = plat::Milliseconds();
        game.m_ItemActionFlag = 1;
    }
}

// 0x0272: a timed effect of the player starts, unless one of its kind still runs.
void CNetWork::OnPacket_0272(uint32_t value, uint32_t kind, uint32_t characterId) {
    CGameData& game = g_GameData;
    if (characterId != game.m_CharId || kind < 14 || kind > 16) {
        return;
    }
    const TIMED_EFFECT fresh{kind, value, value, plat::Milliseconds()};
    const TIMED_EFFECT current = FindTimedEffect(game, kind);
    if (current.kind != kind) {
        AddTimedEffect(game, fresh);
    } else if (current.timeLeft == 0) {
        UpdateTimedEffect(game, fresh);
    }
}

// 0xFA36: the player's timed effects end.
void CNetWork::OnPacket_FA36(uint32_t characterId) {
    if (characterId == g_GameData.m_CharId) {
        ClearTimedEffects(g_GameData);
    }
}
