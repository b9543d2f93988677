#pragma once
// A sound manager on the recording device with fake music, a fake clock and a fake world.

#include "app/settings/settings.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_world.h"
#include "platform/core/clock.h"
#include "platform/core/crt_rand.h"
#include "tests/app/sound/fake_music.h"
#include "tests/app/sound/sound_fixture.h"

namespace velmor::test {

class FakeSoundWorld final : public ISoundWorld {
public:
    plat::SoundVector GetCameraEye() override { return eye; }
    int GetPlayerTacticsZoneKind() override { return zoneKind; }
    bool IsDueling() override { return dueling; }
    uint8_t GetItemTypeGroup(uint8_t itemType) override { return groups[itemType]; }
    int GetEquipSlotOfItemType(uint8_t itemType) override { return slots[itemType]; }

    plat::SoundVector eye;
    int zoneKind = -1;
    bool dueling = false;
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
        SetSoundWorld(&m_world);
        SetSoundDeviceFactory([this] { return m_device; });
        EXPECT_TRUE(m_sound.Init());
    }
    ~SoundManagerTest() override {
        m_sound.Release();
        SetSoundDeviceFactory(nullptr);
        SetSoundWorld(nullptr);
        plat::SetClock(nullptr);
        ResetSettings();
    }

    plat::FakeClock m_clock;
    FakeSoundWorld m_world;
    FakeMusic m_music;
    CSoundManager m_sound;
};

}  // namespace velmor::test
