// The sound library's hooks for a world where nothing happens: the camera stands still at one
// place, the player is in no tactics zone and no duel, and every item type is group 0 and slot 0.
#pragma once

#include "app/sound/sound_hooks.h"

namespace velmor::test {

inline SoundHooks StillSoundWorld(plat::SoundVector eye = {}) {
    SoundHooks h;
    h.GetCameraEye = [eye] { return eye; };
    h.GetPlayerTacticsZoneKind = [] { return -1; };
    h.IsDueling = [] { return false; };
    h.GetItemTypeGroup = [](uint8_t) -> uint8_t { return 0; };
    h.GetEquipSlotOfItemType = [](uint8_t) { return 0; };
    return h;
}

}  // namespace velmor::test
