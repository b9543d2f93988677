/*
 * Builds the setting in which the manager tests run. The constructor puts a fake clock, the hooks
 * of a fake world and the recording device in place of the program's own, then starts the manager.
 * Tests change the world's fields and the manager sees them through the hooks at its next
 * question. The destructor releases the manager first and then restores the globals.
 */
#pragma once
// A sound manager on the recording device with fake music, a fake clock and a fake world.

#include "app/settings/settings.h"
#include "app/sound/sound_hooks.h"
#include "app/sound/sound_manager.h"
#include "platform/core/clock.h"
#include "platform/core/crt_rand.h"
#include "tests/app/sound/fake_music.h"
#include "tests/app/sound/sound_fixture.h"
#include "tests/support/fake_clock.h"

namespace velmor::test {

class FakeSoundWorld final {
public:
    // The sound library's hooks answered by this object.
    SoundHooks Hooks() {
        // The lambdas hold a pointer to this object, so the hooks must be reset before it is
        // destroyed.
        SoundHooks h;
        h.GetCameraEye = [this] { return GetCameraEye(); };
        h.GetPlayerTacticsZoneKind = [this] { return GetPlayerTacticsZoneKind(); };
        h.IsDueling = [this] { return IsDueling(); };
        h.GetItemTypeGroup = [this](uint8_t type) { return GetItemTypeGroup(type); };
        h.GetEquipSlotOfItemType = [this](uint8_t type) { return GetEquipSlotOfItemType(type); };
        return h;
    }
    plat::SoundVector GetCameraEye() { return eye; }
    int GetPlayerTacticsZoneKind() { return zoneKind; }
    bool IsDueling() { return dueling; }
    uint8_t GetItemTypeGroup(uint8_t itemType) { return groups[itemType]; }
    int GetEquipSlotOfItemType(uint8_t itemType) { return slots[itemType]; }

    plat::SoundVector eye;
    int zoneKind = -1;
    bool dueling = false;
    // Indexed by an 8-bit item type, so 256 entries cover every possible value.
    uint8_t groups[256] = {};
    int slots[256] = {};
};

class SoundManagerTest : public SoundTest {
protected:
    SoundManagerTest() {
        ResetSettings();
        plat::ResetRand();
        plat::SetClock(&m_clock);
        m_clock.SetMilliseconds(100000);
        GetSoundHooks() = m_world.Hooks();
        SetSoundDeviceFactory([this] { return m_device; });
        // Init asks the factory for the device, so the factory has to be set before this line.
        EXPECT_TRUE(m_sound.Init());
    }
    ~SoundManagerTest() override {
        m_sound.Release();
        SetSoundDeviceFactory(nullptr);
        ResetSoundHooks();
        plat::SetClock(nullptr);
        ResetSettings();
    }

    plat::FakeClock m_clock;
    FakeSoundWorld m_world;
    FakeMusic m_music;
    // Declared last and so destroyed first, while the clock, world and music it uses still exist.
    CSoundManager m_sound;
};

}  // namespace velmor::test
