#pragma once
// Item type codes and their groups: every type-dependent rule of the client (equipment slot,
// weapon kind, equip sound, attack motion) works on the group of a type code.

#include <cstdint>

// The group of a type code; codes without a group of their own are their own group.
uint8_t GetItemTypeGroup(uint8_t type);
// The equipment slot of an item type; 17 when it cannot be equipped.
int GetEquipSlotOfItemType(uint8_t type);
inline constexpr int kNotEquippable = 17;
bool IsTwoHandedWeaponType(uint8_t type);
bool IsRangedWeaponType(uint8_t type);

// The interface sound of putting an item of this type on, and playing it (2D, range 1000).
const char* GetItemEquipSoundName(uint8_t type);
void PlayItemEquipSound(uint8_t type);

// Attack motions of a weapon type: one picked at random inside the group's range (the
// program's rand), and the range's first and last motion.
int GetWeaponAttackMotion(uint8_t type);
int GetWeaponMotionRangeStart(uint8_t type);
int GetWeaponMotionRangeEnd(uint8_t type);
