/*
 * Sets up and tears down the sound manager, plays its effect sounds, preloads weapon and ride
 * sounds, and passes on listener and volume changes. Init must succeed before the listener calls
 * have any effect. PlaySound gets its sample set by file name, while PlaySoundById finds only sets
 * loaded beforehand; both hand a free instance to PlayInstance, which starts it at the current
 * effect volume. Listener changes are deferred and take effect together when Update or
 * CommitListenerSettings commits them. The music channels and volumes are shared with the channel
 * code in sound_channels.cpp.
 */
#include "app/sound/sound_manager.h"

#include <cmath>

#include "app/settings/settings.h"
#include "app/sound/sound_output.h"
#include "app/sound/sound_world.h"

CSoundManager g_SoundManager;

namespace {

constexpr float kEffectMinDistance = 5.0f;
constexpr float kEffectMaxDistance = 30.0f;
constexpr int kWeaponSlot = 5;

// -4999 is kept and -5000 already becomes silence. There is no upper limit here: a value above 0
// passes unchanged.
int32_t ClampVolume(int32_t volume) {
    return volume < -4999 ? plat::kSoundVolumeMin : volume;
}

// File words of weapon classes 1..15.
const char* const kWeaponWords[] = {"swordone", "swordtwo",  "axeone",    "axetwo",   "twin",
                                    "spear",    "weaponone", "weapontwo", "daggerbk", "dagger",
                                    "javelin",  "staff",     "bow",       "crobow",   "knuckle"};
constexpr int kClassCrossbow = 14;  // attack sounds only

// Indexed by ride kind. Kinds 1 and 2 use the same files but get separate ids, in groups 41 and
// 42.
const char* const kRidePrefixes[] = {"run_horse_", "run_puma_", "run_puma_", "run_baslk_"};
const char* const kRideSuffixes[] = {"ea01", "ea02", "ea03", "gr01", "gr02", "gr03",
                                     "st01", "st02", "st03", "wa01", "wa02", "wa03"};

}  // namespace

CSoundManager::CSoundManager() = default;

CSoundManager::~CSoundManager() {
    Release();
}

bool CSoundManager::Init() {
    std::shared_ptr<plat::ISoundDevice> device = MakeSoundDevice();
    if (!device) {
        return false;
    }
    SetSoundDevice(device);
    m_listener = device->CreateListener();
    if (!m_listener) {
        return false;
    }
    // Has to follow the creation of m_listener, since it returns without doing anything when there
    // is none.
    SetListenerParams(1.0f, 0.1f, 2.0f);
    m_ambientFolder = "data/sound/back";
    m_idPool.SetFolder("data/sound");
    m_namePool.SetFolder("data/sound");
    return true;
}

// The destructor calls this too, so after an explicit Release it runs a second time and must cope
// with empty slots and pools. Streams, listener and sample sets go before the device they play on.
void CSoundManager::Release() {
    for (int c = 0; c < kChannelCount; ++c) {
        StopCurrent(static_cast<SoundChannel>(c));
        StopFadingStream(static_cast<SoundChannel>(c));
    }
    ReleaseListener();
    m_ambientSets.clear();
    m_idPool.Clear();
    m_namePool.Clear();
    SetSoundDevice(nullptr);
}

// Position, distances and volume are set before Play, so a reused instance does not start with the
// values of its last sound. The set is then told that the instance is in use.
bool CSoundManager::PlayInstance(CSoundSampleSet* set, CSoundInstance* instance,
                                 const plat::SoundVector& position) {
    if (instance->Is3D()) {
        instance->SetPosition(position);
        instance->SetDistances(kEffectMinDistance, kEffectMaxDistance);
    }
    instance->SetVolume(m_effectVolume);
    instance->Play();
    set->AddPlaying(instance);
    return true;
}

bool CSoundManager::PlaySound(const plat::SoundVector& position, const std::string& name,
                              float range) {
    // The range is only a switch: exactly 1000 asks for a 2D set, any other value for a 3D one. No
    // distance to the camera is checked here.
    const bool is2D = range == kRange2D;
    CSoundSampleSet* set = m_namePool.GetByName(name, is2D);
    if (!set) {
        return false;
    }
    CSoundInstance* instance = set->AcquireInstance();
    if (!instance) {
        return false;
    }
    return PlayInstance(set, instance, position);
}

bool CSoundManager::PlaySoundById(const plat::SoundVector& position, uint32_t group, float range,
                                  uint32_t index) {
    // A range below 1000 turns the distance check on but does not set its limit, which stays at
    // 30. A sound offset from the eye by (18, 0, 24) is exactly 30 away and plays; at (20, 0, 25)
    // it is about 32 away and is dropped.
    if (range < kRange2D) {
        const plat::SoundVector eye = GetSoundWorld().GetCameraEye();
        const double dx = position.x - eye.x;
        const double dy = position.y - eye.y;
        const double dz = position.z - eye.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) > kAudibleDistance) {
            return false;
        }
    }
    // Nothing is loaded on demand here; an id that was not preloaded gives false.
    CSoundSampleSet* set = m_idPool.Find(SoundId(group, index));
    if (!set) {
        return false;
    }
    // Preloaded sets never grow while the game plays: a busy set drops the sound.
    CSoundInstance* instance = set->TakeFreeInstance();
    if (!instance) {
        return false;
    }
    return PlayInstance(set, instance, position);
}

void CSoundManager::UnloadSoundById(uint32_t group, uint32_t index) {
    m_idPool.Unload(SoundId(group, index));
}

void CSoundManager::LoadPreloadSet(const std::string& name, uint32_t id, int count) {
    m_idPool.Load(name, id, count, false);
}

void CSoundManager::PreloadWeaponSounds(uint8_t itemType) {
    const SoundWorld world = GetSoundWorld();
    // Each weapon type is handled once. The counter array has 256 entries, so every uint8_t value
    // is a valid index.
    if (world.GetEquipSlotOfItemType(itemType) != kWeaponSlot || m_weaponPreloads[itemType] != 0) {
        return;
    }
    const int weaponClass = world.GetItemTypeGroup(itemType);
    const int count = g_Settings.m_nMemoryTier > 0 ? 5 : 3;
    if (weaponClass >= 1 && weaponClass <= 15) {
        const std::string word = kWeaponWords[weaponClass - 1];
        // Weapon class 13 with k = 1 loads "ch_att_bow002.wav" under group 11, index 13, and
        // "ch_hit_bow002.wav" under group 14, index 13.
        for (uint32_t k = 0; k < 3; ++k) {
            const std::string number = "00" + std::to_string(k + 1) + ".wav";
            LoadPreloadSet("ch_att_" + word + number,
                           SoundId(kSoundGroupAttack1 + k, static_cast<uint32_t>(weaponClass)),
                           count);
            if (weaponClass != kClassCrossbow) {
                LoadPreloadSet("ch_hit_" + word + number,
                               SoundId(kSoundGroupHit1 + k, static_cast<uint32_t>(weaponClass)),
                               count);
            }
        }
    }
    // Also counted when the class lies outside 1..15, so such a type is not looked at again.
    ++m_weaponPreloads[itemType];
}

void CSoundManager::PreloadRideSounds(int rideKind) {
    if (rideKind < 0 || rideKind > 3 || m_ridePreloads[static_cast<size_t>(rideKind)] != 0) {
        return;
    }
    const int count = g_Settings.m_nMemoryTier > 0 ? 5 : 3;
    // The position in kRideSuffixes becomes the index in the id, so reordering that table changes
    // which sound an id plays. Kind 3 with i = 0 loads "run_baslk_ea01.wav" as group 43, index 0.
    for (uint32_t i = 0; i < 12; ++i) {
        LoadPreloadSet(std::string(kRidePrefixes[rideKind]) + kRideSuffixes[i] + ".wav",
                       SoundId(kSoundGroupRide + static_cast<uint32_t>(rideKind), i), count);
    }
    ++m_ridePreloads[static_cast<size_t>(rideKind)];
}

void CSoundManager::SetListener(const plat::SoundVector& position, const plat::SoundVector& top,
                                const plat::SoundVector& front) {
    if (!m_listener) {
        return;
    }
    m_listener->SetPosition(position, plat::SoundApply::kDeferred);
    // The device takes front before top, the reverse of this method's own parameters.
    m_listener->SetOrientation(front, top, plat::SoundApply::kDeferred);
}

void CSoundManager::SetListenerParams(float distanceFactor, float dopplerFactor,
                                      float rolloffFactor) {
    if (!m_listener) {
        return;
    }
    m_listener->SetDistanceFactor(distanceFactor, plat::SoundApply::kDeferred);
    m_listener->SetDopplerFactor(dopplerFactor, plat::SoundApply::kDeferred);
    m_listener->SetRolloffFactor(rolloffFactor, plat::SoundApply::kDeferred);
}

void CSoundManager::ReleaseListener() {
    m_listener.reset();
}

void CSoundManager::CommitListenerSettings() {
    if (m_listener) {
        m_listener->CommitDeferredSettings();
    }
}

CSoundSampleSet* CSoundManager::GetAmbientSet(const std::string& name, bool loop) {
    return FindOrLoadSampleSet(m_ambientSets, name, m_ambientFolder, loop, false);
}

// Only current streams are set here. Fading ones follow in the next Update, which works out their
// level from m_musicVolume.
void CSoundManager::SetBgmVolume(int32_t volume) {
    m_musicVolume = ClampVolume(volume);
    for (SoundChannel c : {kChannelField, kChannelBgm, kChannelVersus}) {
        if (m_channels[c].current) {
            m_channels[c].current->SetVolume(m_musicVolume);
        }
    }
}

// Applies to effects started from now on; those already playing keep their volume.
void CSoundManager::SetEffectVolume(int32_t volume) {
    m_effectVolume = ClampVolume(volume);
}

void CSoundManager::SetWorldVolume(int32_t volume) {
    m_worldVolume = ClampVolume(volume);
    IMusicStream* ambient = m_channels[kChannelAmbient].current.get();
    // Update does not clear an ambient stream that has stopped, so it is still in its slot and can
    // be started again here.
    if (ambient && !ambient->IsPlaying()) {
        ambient->Start();
    }
    for (SoundChannel c : {kChannelAmbient, kChannelRain}) {
        if (m_channels[c].current) {
            m_channels[c].current->SetVolume(m_worldVolume);
        }
    }
}
