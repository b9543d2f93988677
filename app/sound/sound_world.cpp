#include "app/sound/sound_world.h"

#include "app/sound/sound_hooks.h"
#include "platform/core/hook_check.h"

namespace {

SoundHooks g_hooks;

}  // namespace

SoundHooks& GetSoundHooks() {
    return g_hooks;
}

void ResetSoundHooks() {
    g_hooks = SoundHooks{};
}

std::vector<std::string> UninstalledSoundHooks() {
    static_assert(sizeof(SoundHooks) == 5 * sizeof(std::function<void()>),
                  "a new hook is named below too");
    return plat::HookCheck("sound.")
        .Check("GetCameraEye", g_hooks.GetCameraEye)
        .Check("GetPlayerTacticsZoneKind", g_hooks.GetPlayerTacticsZoneKind)
        .Check("IsDueling", g_hooks.IsDueling)
        .Check("GetItemTypeGroup", g_hooks.GetItemTypeGroup)
        .Check("GetEquipSlotOfItemType", g_hooks.GetEquipSlotOfItemType)
        .Missing();
}

plat::SoundVector SoundWorld::GetCameraEye() const {
    return g_hooks.GetCameraEye ? g_hooks.GetCameraEye() : plat::SoundVector{};
}

int SoundWorld::GetPlayerTacticsZoneKind() const {
    return g_hooks.GetPlayerTacticsZoneKind ? g_hooks.GetPlayerTacticsZoneKind() : -1;
}

bool SoundWorld::IsDueling() const {
    return g_hooks.IsDueling && g_hooks.IsDueling();
}

uint8_t SoundWorld::GetItemTypeGroup(uint8_t itemType) const {
    return g_hooks.GetItemTypeGroup ? g_hooks.GetItemTypeGroup(itemType) : itemType;
}

int SoundWorld::GetEquipSlotOfItemType(uint8_t itemType) const {
    return g_hooks.GetEquipSlotOfItemType ? g_hooks.GetEquipSlotOfItemType(itemType) : -1;
}

SoundWorld GetSoundWorld() {
    return {};
}
