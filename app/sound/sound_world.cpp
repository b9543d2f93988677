/*
 * Answers the sound code's questions about the game through one global table of replaceable
 * functions. SoundWorld holds no state: each call looks up its hook at that moment, so installing
 * or resetting hooks takes effect at once, even for existing objects. A hook that is not set gives
 * a fixed default instead of a failed call.
 */
#include "app/sound/sound_world.h"

#include "app/sound/sound_hooks.h"
#include "platform/core/hook_check.h"

SoundHooks& GetSoundHooks() {
    // Never destroyed: the sound manager may still ask while the program ends.
    static auto* hooks = new SoundHooks;
    return *hooks;
}

void ResetSoundHooks() {
    // Empties the table in place, so references from GetSoundHooks stay valid.
    GetSoundHooks() = SoundHooks{};
}

std::vector<std::string> UninstalledSoundHooks() {
    const SoundHooks& h = GetSoundHooks();
    // Counts the hooks by size: a sixth function makes the struct larger and stops the build here.
    static_assert(sizeof(SoundHooks) == 5 * sizeof(std::function<void()>),
                  "a new hook is named below too");
    return plat::HookCheck("sound.")
        .Check("GetCameraEye", h.GetCameraEye)
        .Check("GetPlayerTacticsZoneKind", h.GetPlayerTacticsZoneKind)
        .Check("IsDueling", h.IsDueling)
        .Check("GetItemTypeGroup", h.GetItemTypeGroup)
        .Check("GetEquipSlotOfItemType", h.GetEquipSlotOfItemType)
        .Missing();
}

plat::SoundVector SoundWorld::GetCameraEye() const {
    const SoundHooks& h = GetSoundHooks();
    return h.GetCameraEye ? h.GetCameraEye() : plat::SoundVector{};
}

int SoundWorld::GetPlayerTacticsZoneKind() const {
    const SoundHooks& h = GetSoundHooks();
    return h.GetPlayerTacticsZoneKind ? h.GetPlayerTacticsZoneKind() : -1;
}

bool SoundWorld::IsDueling() const {
    const SoundHooks& h = GetSoundHooks();
    // Testing the hook first matters: calling an empty std::function throws.
    return h.IsDueling && h.IsDueling();
}

uint8_t SoundWorld::GetItemTypeGroup(uint8_t itemType) const {
    const SoundHooks& h = GetSoundHooks();
    // Without a hook each item type counts as its own group.
    return h.GetItemTypeGroup ? h.GetItemTypeGroup(itemType) : itemType;
}

int SoundWorld::GetEquipSlotOfItemType(uint8_t itemType) const {
    const SoundHooks& h = GetSoundHooks();
    return h.GetEquipSlotOfItemType ? h.GetEquipSlotOfItemType(itemType) : -1;
}

SoundWorld GetSoundWorld() {
    return {};
}
