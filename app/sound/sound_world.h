#pragma once
// What the sound manager asks of the layers above it: the camera, the player's place, duels and
// item kinds, through SoundHooks (app/sound/sound_hooks.h). Without them the camera is at the
// origin, there is no player and no duel, and no item is a weapon.

#include <cstdint>

#include "platform/audio/sound_device.h"

// The installed answers, each with its default.
class SoundWorld {
public:
    plat::SoundVector GetCameraEye() const;
    int GetPlayerTacticsZoneKind() const;
    bool IsDueling() const;
    uint8_t GetItemTypeGroup(uint8_t itemType) const;
    int GetEquipSlotOfItemType(uint8_t itemType) const;
};

SoundWorld GetSoundWorld();
