#pragma once
// What the sound library asks of the layers above it, in one struct the game fills at start-up
// (InstallProgramHooks in shell/): the camera, the player's place, duels and item kinds. An
// empty member is the stated default (GetSoundWorld in app/sound/sound_world.h applies them).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/sound_device.h"

struct SoundHooks {
    // The game camera's eye (without it: the origin).
    std::function<plat::SoundVector()> GetCameraEye;
    // The kind byte of the tactics zone at the player character's position; -1 when there is no
    // character or no zone there (without it: -1).
    std::function<int()> GetPlayerTacticsZoneKind;
    // Whether a duel or a guild duel runs, either state at least 1 (without it: no).
    std::function<bool()> IsDueling;
    // The item type's group, the weapon class 1..15 for weapons (without it: the type itself).
    std::function<uint8_t(uint8_t itemType)> GetItemTypeGroup;
    // The equipment slot of the item type, 5 for weapons (without it: -1).
    std::function<int(uint8_t itemType)> GetEquipSlotOfItemType;
};

SoundHooks& GetSoundHooks();
// Every hook empty (tests).
void ResetSoundHooks();
// The names of the hooks nobody installed.
std::vector<std::string> UninstalledSoundHooks();
