#include "app/sound/sound_world.h"

namespace {

class NoWorld final : public ISoundWorld {
public:
    plat::SoundVector GetCameraEye() override { return {}; }
    int GetPlayerTacticsZoneKind() override { return -1; }
    bool IsDueling() override { return false; }
    uint8_t GetItemTypeGroup(uint8_t itemType) override { return itemType; }
    int GetEquipSlotOfItemType(uint8_t) override { return -1; }
};

NoWorld g_noWorld;
ISoundWorld* g_world = &g_noWorld;

}  // namespace

void SetSoundWorld(ISoundWorld* world) {
    g_world = world ? world : &g_noWorld;
}

ISoundWorld& GetSoundWorld() {
    return *g_world;
}
