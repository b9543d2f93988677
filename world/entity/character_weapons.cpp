// The two weapon models a character holds: chosen from the weapon and off-hand slots, both hands
// from one dual-wield weapon, and replaced by the transform's weapons under an override.

#include "app/settings/settings.h"
#include "effect/particle_system.h"
#include "effect/weapon_effect.h"
#include "state/game_data.h"
#include "state/item_data.h"
#include "state/item_types.h"
#include "world/entity/character.h"
#include "world/entity/item.h"

namespace {

// The slot that fills the second hand. It can hold a shield as well as the off-hand weapon groups
// that the override recognises.
constexpr int kShieldSlot = 6;

bool IsDualWieldGroup(uint8_t group) {
    return group == 5 || group == 15;
}

bool IsOffHandWeaponGroup(uint8_t group) {
    return group == 19 || group == 34;
}

// A weapon model of an item, or null when the item has no information.
CItem* MakeWeapon(uint8_t type, uint8_t typeId, uint8_t grade) {
    const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(type, typeId);
    if (info == nullptr) {
        return nullptr;
    }
    // The row's image value becomes the model index. The caller owns the new item, and
    // ReleaseWeapons deletes it.
    return new CItem(type, info->image, info->itemtypeid, grade);
}

}  // namespace

// With the weapon effects off the grade is given as 0. CItem builds a grade effect only above
// grade 4, so such a weapon gets none.
uint8_t CCharacter::GetWeaponModelFlags() const {
    return g_Settings.VIDEO.WEAPONEFF != 0 ? equipGrade[kWeaponSlot] : 0;
}

// The pointers are nulled because the loaders fill only the hands in use and later code tests a
// hand against null.
void CCharacter::ReleaseWeapons() {
    delete weapons[0];
    delete weapons[1];
    weapons[0] = nullptr;
    weapons[1] = nullptr;
}

void CCharacter::LoadWeapons() {
    const uint8_t type = equipType[kWeaponSlot];
    const uint8_t typeId = equipTypeId[kWeaponSlot];
    const uint8_t grade = GetWeaponModelFlags();
    if (IsDualWieldGroup(GetItemTypeGroup(type))) {
        // This check has to come before the release: an unknown dual-wield item then leaves the
        // models already held in place.
        if (g_GameData.m_DataFile.GetItemInfo(type, typeId) == nullptr) {
            return;
        }
        ReleaseWeapons();
        weapons[0] = MakeWeapon(type, typeId, grade);
        // Each hand needs an item of its own, since ReleaseWeapons deletes both pointers.
        weapons[1] = MakeWeapon(type, typeId, grade);
    } else {
        ReleaseWeapons();
        if (type != 0) {
            weapons[0] = MakeWeapon(type, typeId, grade);
        }
        if (equipType[kShieldSlot] != 0) {
            // A shield glows with the weapon's grade.
            weapons[1] = MakeWeapon(equipType[kShieldSlot], equipTypeId[kShieldSlot], grade);
        }
    }
    if (overrideOn != 0) {
        ApplyWeaponOverride();
    }
}

void CCharacter::ApplyWeaponOverride() {
    if (weapons[0] == nullptr) {
        return;
    }
    const CDataFile& data = g_GameData.m_DataFile;
    const TRANSFORM_WEAPON_INFO* mainRow = data.GetTransformWeaponModel(equipType[kWeaponSlot]);
    if (mainRow == nullptr) {
        // Without a transform row for the main weapon neither hand changes.
        return;
    }
    // The attached effect is dropped before the load, because LoadModel may set the new model's
    // own. The other two are dropped after it, because LoadModel creates them whenever they are
    // missing.
    auto replace = [this](CItem& weapon, const TRANSFORM_WEAPON_INFO& row) {
        weapon.modelIndex = country == 0 ? row.weapon : row.weapon1;
        weapon.attachedEffect.reset();
        weapon.LoadModel();
        weapon.effect.reset();
        weapon.gradeEffect.reset();
    };
    replace(*weapons[0], *mainRow);
    if (CItem* offHand = weapons[1]) {
        const TRANSFORM_WEAPON_INFO* row = nullptr;
        // The item's `type` member is already the group, so no lookup is needed. An off hand of
        // any other group, such as a shield, keeps its model.
        if (IsDualWieldGroup(offHand->type)) {
            row = mainRow;
        } else if (IsOffHandWeaponGroup(offHand->type)) {
            row = data.GetTransformWeaponModel(equipType[kShieldSlot]);
        }
        if (row != nullptr) {
            replace(*offHand, *row);
        }
    }
}

// Neither the equipment nor the override is consulted, and the grades apply as given, whatever the
// weapon effects setting. A type of 0 leaves that hand empty.
void CCharacter::SetPreviewWeapons(uint8_t type1, uint8_t typeId1, uint8_t grade1, uint8_t type2,
                                   uint8_t typeId2, uint8_t grade2) {
    ReleaseWeapons();
    if (type1 != 0) {
        weapons[0] = MakeWeapon(type1, typeId1, grade1);
    }
    if (type2 != 0) {
        weapons[1] = MakeWeapon(type2, typeId2, grade2);
    }
}
