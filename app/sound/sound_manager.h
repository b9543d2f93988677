#pragma once
// The client's one sound object: effect sounds by file name or by preloaded id, 2D or 3D, from
// sample sets of duplicate buffers; five music channels (field, background, versus, ambient,
// rain) whose streams fade out over 3000 ms; the 3D listener, whose deferred settings are
// committed once per Update.
//
// What the game answers (camera eye, tactics zone, duels, item kinds) comes through SoundHooks
// (sound_hooks.h), installed at start-up. Tests replace the real parts here (each empty by
// default, which is the real one):
//   SetSoundDeviceFactory (sound_output.h)  - the sound device Init makes (OpenAL Soft)
//   SetMusicStreamFactory (music_stream.h)  - the streams of the music channels
//   SetSoundFileOpener (sound_file.h)       - where WAV files come from (the asset archive)
//
// Volumes are in hundredths of a decibel (0 full, -10000 silent); the settings and the option
// sheet set them. The id pool is also filled by model loader threads; everything else belongs
// to the main thread.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/sound/music_stream.h"
#include "app/sound/sound_pool.h"
#include "platform/audio/sound_device.h"

enum SoundChannel : int {
    kChannelField = 0,
    kChannelBgm,
    kChannelVersus,
    kChannelAmbient,
    kChannelRain,
    kChannelCount
};

// Sound id groups preloaded by the manager.
inline constexpr uint32_t kSoundGroupAttack1 = 10;  // 10, 11, 12: attack sounds 1..3
inline constexpr uint32_t kSoundGroupHit1 = 13;     // 13, 14, 15: hit sounds 1..3
inline constexpr uint32_t kSoundGroupRide = 40;     // 40..43: running sounds of ride kinds 0..3

class CSoundManager {
public:
    static constexpr int32_t kFadeMs = 3000;
    static constexpr uint32_t kBattleMusicMs = 15000;
    // PlaySound's range meaning "2D"; PlaySoundById hears 3D sounds up to 30 units away.
    static constexpr float kRange2D = 1000.0f;
    static constexpr float kAudibleDistance = 30.0f;

    CSoundManager();
    ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // Makes the sound device and the listener; false ends start-up.
    bool Init();
    void Update(uint32_t elapsedMs);
    // Stops and frees everything, the device last.
    void Release();

    // Music; true when the request was carried out.
    bool PlayFieldBgm(const std::string& name, bool loopCheck);
    bool PlayBgm(const std::string& name, bool loop);
    bool PlayBattleBgm();
    bool UpdateDangerBgm(bool on);
    bool PlayVersusBgm();
    bool StopVersusBgm();
    bool PlayRain();
    bool StopRain();
    bool PlayAmbientLoop(const std::string& name);
    void FadeOutAll();
    void ReleaseFadingStreams();
    void StopFadingStream(SoundChannel channel);
    // Stops the background channel's playing stream at once, without a fade; the channel is free
    // for the next PlayBgm.
    void StopBackgroundMusic();

    // Effects; true when a sound was started.
    bool PlaySound(const plat::SoundVector& position, const std::string& name, float range);
    bool PlaySoundById(const plat::SoundVector& position, uint32_t group, float range,
                       uint32_t index);
    void UnloadSoundById(uint32_t group, uint32_t index);
    void PreloadWeaponSounds(uint8_t itemType);
    void PreloadRideSounds(int rideKind);

    // The listener, deferred until the next Update.
    void SetListener(const plat::SoundVector& position, const plat::SoundVector& top,
                     const plat::SoundVector& front);
    void SetListenerParams(float distanceFactor, float dopplerFactor, float rolloffFactor);
    void ReleaseListener();
    // Applies the deferred listener and 3D buffer settings now (Update does it once a frame).
    void CommitListenerSettings();

    // The world's ambient set of that name, loaded as a 3D set on first use.
    CSoundSampleSet* GetAmbientSet(const std::string& name, bool loop);

    // A volume below -4999 becomes -10000.
    void SetBgmVolume(int32_t volume);
    void SetEffectVolume(int32_t volume);
    void SetWorldVolume(int32_t volume);
    int32_t GetBgmVolume() const { return m_musicVolume; }
    int32_t GetEffectVolume() const { return m_effectVolume; }
    int32_t GetWorldVolume() const { return m_worldVolume; }

    bool IsMuted() const { return m_mute != 0; }
    // The channel has a current stream / a fading stream.
    bool IsChannelPlaying(SoundChannel channel) const;
    bool IsChannelFading(SoundChannel channel) const;
    int32_t GetFadeRemaining(SoundChannel channel) const { return m_channels[channel].fadeMs; }
    void SetLastFightTime(uint32_t time) { m_lastFightTime = time; }
    uint32_t GetLastFightTime() const { return m_lastFightTime; }
    bool IsBattleMusicOn() const { return m_battleMusic; }

    CSoundPool& GetIdPool() { return m_idPool; }
    CSoundPool& GetNamePool() { return m_namePool; }
    size_t GetAmbientSetCount() const { return m_ambientSets.size(); }

private:
    struct Channel {
        std::unique_ptr<IMusicStream> current;
        std::unique_ptr<IMusicStream> fading;
        int32_t fadeMs = 0;
    };

    bool StartStream(SoundChannel channel, const std::string& name, bool loop, int32_t volume);
    // Moves the current stream to the fading slot when that is empty; true when it moved.
    bool MoveToFading(SoundChannel channel);
    void StopCurrent(SoundChannel channel);
    bool HasStream(SoundChannel channel) const;
    bool PlayInstance(CSoundSampleSet* set, CSoundInstance* instance,
                      const plat::SoundVector& position);
    void LoadPreloadSet(const std::string& name, uint32_t id, int count);

    std::unique_ptr<plat::ISoundListener> m_listener;
    std::vector<std::unique_ptr<CSoundSampleSet>> m_ambientSets;
    std::string m_ambientFolder;
    CSoundPool m_idPool;
    CSoundPool m_namePool;
    std::array<Channel, kChannelCount> m_channels;
    int32_t m_musicVolume = 0;
    int32_t m_effectVolume = 0;
    int32_t m_worldVolume = 0;
    int32_t m_mute = 0;
    std::array<uint16_t, 256> m_weaponPreloads{};
    std::array<uint16_t, 4> m_ridePreloads{};
    uint32_t m_lastFightTime = 0;
    bool m_battleMusic = false;
};

// The program's sound manager.
extern CSoundManager g_SoundManager;
