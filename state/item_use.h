#pragma once
// Item use: the item table's cells by the role the use rules read them in, the reuse groups,
// and the flare bomb's effect. The usability checks and the use itself are members of the game
// state (CheckItemUsable, UseInventoryItem and the summoning checks, item_use.cpp).

#include <cstdint>

#include "tables/datafile/item_info.h"

class CGameData;
class IWorldCharacter;

// --- Items in play: what the item handlers hand the world ---
// An item dropped on the ground (0x0401).
struct GROUND_ITEM_DROP {
    uint32_t objectId = 0;
    uint32_t ownerId = 0;
    uint8_t dropKind = 0;  // 0..4
    uint8_t type = 0;
    uint8_t typeId = 0;
    float position[3] = {};
    uint32_t expireTime = 0;  // tick count
};
// The parts of a character's look that equipment changes.
enum class LOOK_PART : int { Head, Body0, Body1, Body2, Body3, Weapon1, Weapon2 };
// One step of a look change: what goes, what comes.
enum class LOOK_STEP {
    DeleteWeapon1,
    DeleteWeapon2,
    HeadToHair,    // the head part back to the hair byte, part 5 reloaded
    SetHead,       // model: the helmet, part 5 reloaded
    SetBodyPart,   // part 0..3 (value) set to model (0 clears it) and reloaded
    ReleaseCloak,  // emblem settings cleared
    LoadCloak,     // from the character's emblem settings
    DeleteCompanion,
    SetCompanion,  // value: the equipment slot; type, type id
    DeletePet,
    SetPet,  // value: the equipment slot; type, type id
    ClearCostume,
    SetCostume,      // model, dye
    ReplaceWeapon1,  // type, model, type id
    ReplaceWeapon2,
};
struct LOOK_CHANGE {
    LOOK_STEP step = LOOK_STEP::DeleteWeapon1;
    int32_t value = 0;
    int32_t model = 0;
    uint8_t type = 0;
    uint8_t typeId = 0;
    const uint8_t* dye = nullptr;  // 27 packed bytes
};

// The game mode (0..3) admits an item of that mode class (the `grow` column): mode 0 class 0
// only, 1 classes 0 and 1, 2 every class but 3, 3 every class.
bool ModeAllows(uint8_t itemMode, uint8_t mode);
// The item's flag for the job (0..5) is set.
bool JobAllows(const ITEM_INFO& info, uint8_t job);

// --- The item table's cells by role ---
// The item kind (also the use kind of the use answer): 25 weapon repair, 30 scrolls, 31 party
// summoning, 32 member teleport, 35 and 200 NPC services, 46 flare bombs, 100 town items, ...
inline uint8_t ItemKind(const ITEM_INFO& info) {
    return info.special;
}
// The flare bomb's sub-kind (2, 3, 4; other values the first bomb).
inline uint8_t ItemSubKind(const ITEM_INFO& info) {
    return info.og;
}
// Reuse group 1..20; 0 none.
inline uint8_t ItemReuseGroup(const ITEM_INFO& info) {
    return info.ig;
}
// The skill a skill item casts, and its level.
inline uint16_t ItemSkillId(const ITEM_INFO& info) {
    return info.range;
}
inline uint8_t ItemSkillLevel(const ITEM_INFO& info) {
    return info.attacktime;
}
// The durability maximum (of a repair item: the durability it restores).
inline uint16_t ItemDurability(const ITEM_INFO& info) {
    return info.quality;
}
// Whether a motion is one of the weapons' attacks (quick-use items wait while one plays).
bool IsAttackMotion(int32_t motion);

// The revive flag of revive items (kinds 37 and 113).
inline uint16_t ItemReviveFlag(const ITEM_INFO& info) {
    return info.vg;
}
// Whether the item restores points (any of its three recovery values).
inline bool RestoresPoints(const ITEM_INFO& info) {
    return info.consthp != 0 || info.constsp != 0 || info.constmp != 0;
}

// The reuse delay of a group starts: its tick and its fixed delay. Only groups 1..20 have one.
void StartItemReuseGroup(CGameData& game, uint8_t group, uint32_t now);

// A flare bomb used by a character: the line naming it, the effect row at its place (with
// effects on) and the explosion's sound.
void PlayFlareBomb(IWorldCharacter& user, const ITEM_INFO& info);
