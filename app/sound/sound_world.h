#pragma once
// What the sound manager asks of the layers above it: the camera, the player's place, duels and
// item kinds. The game installs its answers at start-up; without them the camera is at the
// origin, there is no player and no duel, and no item is a weapon.

#include <cstdint>

#include "platform/audio/sound_device.h"

class ISoundWorld {
public:
    virtual ~ISoundWorld() = default;

    // The game camera's eye.
    virtual plat::SoundVector GetCameraEye() = 0;
    // The kind byte of the tactics zone at the player character's position; -1 when there is
    // no character or no zone there.
    virtual int GetPlayerTacticsZoneKind() = 0;
    // Whether a duel or a guild duel runs (either state at least 1).
    virtual bool IsDueling() = 0;
    // The item type's group (the weapon class 1..15 for weapons).
    virtual uint8_t GetItemTypeGroup(uint8_t itemType) = 0;
    // The equipment slot of the item type (5 for weapons).
    virtual int GetEquipSlotOfItemType(uint8_t itemType) = 0;
};

// Installs the game's answers (null puts the defaults back). The object must outlive its use.
void SetSoundWorld(ISoundWorld* world);
ISoundWorld& GetSoundWorld();
