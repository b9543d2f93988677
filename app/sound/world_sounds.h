#pragma once
// The sound section of a world file and the sounds it gives a zone: music areas (boxes rotated
// about the vertical axis that choose the field music), random-sound boxes (a random sample
// near the listener every 5 s) and emitters (looping 3D samples that start when the listener
// comes near). The world manager reads the section while it loads a world file and calls the
// three updates once per frame, in the order zone music, random ambience, emitters, with the
// camera's eye; world clears and scene changes call ClearWorldSounds.
//
// Section layout (little-endian): u32 M, M x 256-byte music names; u32 A, A x 36-byte areas
// (minimum xyz, maximum xyz, angle in radians, i32 music index, u32 loop check); u32 R,
// R x 256-byte sample names; u32 B, B boxes (minimum xyz, maximum xyz, u32 n, n x i32 sample
// index); u32 E, E x 20-byte emitters (i32 sample index, position xyz, radius).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/sound_device.h"

class qzByteReader;
class CSoundInstance;
class CSoundManager;

struct WORLD_MUSIC_AREA {
    plat::SoundVector minimum;
    plat::SoundVector maximum;
    float angle = 0;  // radians about the vertical axis
    int32_t musicIndex = 0;
    uint32_t loopCheck = 0;
};

struct WORLD_SOUND_BOX {
    plat::SoundVector minimum;
    plat::SoundVector maximum;
    uint32_t count = 0;  // sample indices kept, at most 4
    std::array<int32_t, 4> indices{};
};

struct WORLD_SOUND_EMITTER {
    int32_t sampleIndex = 0;
    plat::SoundVector position;
    float radius = 0;
    CSoundInstance* instance = nullptr;  // while it plays
};

class CWorldSounds {
public:
    static constexpr uint32_t kNameBytes = 256;
    static constexpr uint32_t kAreaBytes = 36;
    static constexpr uint32_t kBoxBytes = 28;  // without its indices
    static constexpr uint32_t kEmitterBytes = 20;
    static constexpr uint32_t kBoxIndexLimit = 4;
    static constexpr uint32_t kRandomPeriodMs = 5000;
    // Random samples play this much louder than the world volume (refused above full volume).
    static constexpr int32_t kRandomVolumeBoost = 1500;
    // An emitter sounds while the listener is nearer than this many times its radius.
    static constexpr float kEmitterReach = 20.0f;

    // The updates play through `sound`'s field channel and ambient sets.
    explicit CWorldSounds(CSoundManager& sound);
    // Forgets the records without touching the samples: at exit the sound manager may be gone.
    ~CWorldSounds() = default;
    CWorldSounds(const CWorldSounds&) = delete;
    CWorldSounds& operator=(const CWorldSounds&) = delete;

    // Reads the section at the reader's position and appends its records. False (and reported)
    // when a count cannot be read or is more than the rest of the file holds; what was read
    // before stays.
    bool ReadWorldSounds(qzByteReader& file);
    void UpdateZoneBgm(const plat::SoundVector& listener);
    void UpdateRandomAmbience(uint32_t elapsedMs, const plat::SoundVector& listener);
    void UpdateSoundEmitters(const plat::SoundVector& listener);
    // Returns every playing sample to its set and empties every list.
    void ClearWorldSounds();

    // Starts music name `index` on the field channel, or fades the field music for an index
    // outside the names; false while background music plays or the sound is muted.
    bool PlayAreaMusic(int32_t index, bool loopCheck);
    // A free or new instance of sample name `index` (its set loaded without looping on first
    // use); null for an index outside the names or a sample that cannot be had.
    CSoundInstance* AcquireAmbientSample(int32_t index);

    const std::vector<std::string>& GetMusicNames() const { return m_musicNames; }
    const std::vector<std::string>& GetSampleNames() const { return m_sampleNames; }
    const std::vector<WORLD_MUSIC_AREA>& GetAreas() const { return m_areas; }
    const std::vector<WORLD_SOUND_BOX>& GetBoxes() const { return m_boxes; }
    const std::vector<WORLD_SOUND_EMITTER>& GetEmitters() const { return m_emitters; }
    // The area whose music was started last, or null.
    const WORLD_MUSIC_AREA* GetCurrentArea() const;
    CSoundInstance* GetRandomInstance() const { return m_randomInstance; }
    const plat::SoundVector& GetRandomOffset() const { return m_randomOffset; }
    uint32_t GetTimeSum() const { return m_timeSum; }

private:
    bool ReadSection(qzByteReader& file);
    CSoundManager& m_sound;
    std::vector<std::string> m_musicNames;
    std::vector<WORLD_MUSIC_AREA> m_areas;
    std::vector<std::string> m_sampleNames;
    std::vector<WORLD_SOUND_BOX> m_boxes;
    std::vector<WORLD_SOUND_EMITTER> m_emitters;
    int m_currentArea = -1;
    CSoundInstance* m_randomInstance = nullptr;
    plat::SoundVector m_randomOffset;
    uint32_t m_timeSum = 0;
};

// The program's world sounds, on g_SoundManager.
extern CWorldSounds g_WorldSounds;

// The same operations on g_WorldSounds.
bool ReadWorldSounds(qzByteReader& file);
void UpdateZoneBgm(const plat::SoundVector& listener);
void UpdateRandomAmbience(uint32_t elapsedMs, const plat::SoundVector& listener);
void UpdateSoundEmitters(const plat::SoundVector& listener);
void ClearWorldSounds();
bool PlayAreaMusic(int32_t index, bool loopCheck);
CSoundInstance* AcquireAmbientSample(int32_t index);
