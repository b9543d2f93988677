// Bag queries, lapis bonuses and durability wear of the game state.

#include <algorithm>

#include "state/game_data.h"
#include "state/state_hooks.h"

namespace {

constexpr int kFirstInventoryBag = 1;
// The armour pieces a hit wears, by wear cursor position.
constexpr int kArmourRotation[6] = {6, 0, 1, 3, 2, 4};
constexpr uint8_t kHitKindWeapon = 1;
constexpr uint8_t kHitKindNoWear = 3;
constexpr uint8_t kServiceStateNoWear = 2;

}  // namespace

bool CGameData::HasItemCount(uint16_t& total, uint8_t type, uint8_t typeId,
                             uint8_t required) const {
    if (typeId == 0 || required == 0) {
        return true;
    }
    for (int bag = kFirstInventoryBag; bag < kBagCount; ++bag) {
        for (const ITEM_DATA& item : m_Bags[bag]) {
            if (item.type == type && item.typeId == typeId) {
                total = static_cast<uint16_t>(std::min<uint32_t>(total + item.count, 0xFFFF));
            }
        }
    }
    return total >= required;
}

bool CGameData::HasItemCount8(uint8_t& total, uint8_t type, uint8_t typeId,
                              uint8_t required) const {
    uint16_t wide = total;
    const bool enough = HasItemCount(wide, type, typeId, required);
    total = static_cast<uint8_t>(std::min<uint16_t>(wide, 0xFF));
    return enough;
}

int CGameData::CountUsedInventorySlots() const {
    int used = 0;
    for (int bag = kFirstInventoryBag; bag < kBagCount; ++bag) {
        for (const ITEM_DATA& item : m_Bags[bag]) {
            if (item.type != 0 && item.typeId != 0) {
                ++used;
            }
        }
    }
    return used;
}

bool CGameData::HasFreeInventorySlots(bool first, bool second, bool third) const {
    const int wanted = int{first} + int{second} + int{third};
    if (wanted == 0) {
        return true;
    }
    // Bags 1 and 2 always, then the extra bags in use (never past the last bag).
    const int lastBag = 2 + std::min<int>(m_ExtraBags, kBagCount - 3);
    int free = 0;
    for (int bag = kFirstInventoryBag; bag <= lastBag; ++bag) {
        for (const ITEM_DATA& item : m_Bags[bag]) {
            if (item.type == 0) {
                ++free;
            }
        }
    }
    return free >= wanted;
}

namespace {

void ApplyLapisBonus(CGameData& game, int equipSlot, int sign) {
    if (equipSlot < 0 || equipSlot >= kBagSlots) {
        return;
    }
    const ITEM_DATA& item = game.m_Bags[kEquipmentBag][equipSlot];
    for (int32_t code : item.lapis) {
        if (code == 0) {
            continue;  // an empty socket
        }
        // Type 30 lookups decode the code themselves, to either lapis type.
        const ITEM_INFO* lapis = game.m_DataFile.GetItemInfo(30, code);
        if (lapis == nullptr) {
            continue;
        }
        // The lapis gives HP, SP and MP; the state keeps them in HP, MP, SP order.
        game.m_LapisBonus[0] = static_cast<int16_t>(game.m_LapisBonus[0] + sign * lapis->consthp);
        game.m_LapisBonus[2] = static_cast<int16_t>(game.m_LapisBonus[2] + sign * lapis->constsp);
        game.m_LapisBonus[1] = static_cast<int16_t>(game.m_LapisBonus[1] + sign * lapis->constmp);
    }
}

}  // namespace

void CGameData::AddLapisBonus(int equipSlot) {
    ApplyLapisBonus(*this, equipSlot, 1);
}

void CGameData::RemoveLapisBonus(int equipSlot) {
    ApplyLapisBonus(*this, equipSlot, -1);
}

void CGameData::WearWeapon(uint8_t hitKind, uint32_t attackerId) {
    if (m_DurabilityGuard != 0 || m_ServiceState == kServiceStateNoWear || attackerId != m_CharId ||
        hitKind != kHitKindWeapon) {
        return;
    }
    ITEM_DATA& weapon = m_Bags[kEquipmentBag][kWeaponSlot];
    if (weapon.durability > 0) {
        --weapon.durability;
    }
}

void CGameData::WearArmour(uint8_t hitKind, uint32_t targetId) {
    if (const auto& hit = GetStateHooks().characterHit) {
        hit(targetId);
    }
    if (m_DurabilityGuard != 0 || m_ServiceState == kServiceStateNoWear || targetId != m_CharId ||
        hitKind == kHitKindNoWear) {
        return;
    }
    if (m_WearCursor > 5) {
        m_WearCursor = 0;
    }
    // One hit wears at most one piece and never wraps within the call.
    for (uint32_t position = m_WearCursor; position <= 5; ++position) {
        m_WearCursor = position == 5 ? 0 : position + 1;
        ITEM_DATA& piece = m_Bags[kEquipmentBag][kArmourRotation[position]];
        if (piece.type != 0 && piece.durability > 0) {
            --piece.durability;
            return;
        }
    }
}
