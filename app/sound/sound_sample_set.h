#pragma once
// A sample set: one WAV file loaded into one or more sound buffers, so that the same sound can
// play several times at once. Each buffer is wrapped in an instance that cycles free -> playing
// -> free; the set's owner (a pool or the ambient list) deletes it.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/sound/wave_reader.h"
#include "platform/audio/sound_device.h"

class CSoundSampleSet;

class CSoundInstance {
public:
    CSoundInstance(CSoundSampleSet* set, std::unique_ptr<plat::ISoundBuffer> buffer);

    // Stops, then plays from the start (looping when the set loops); true when it started.
    bool Play();
    bool IsPlaying();
    bool SetVolume(int32_t volume);
    // 3D settings, deferred until the listener's commit; nothing for a 2D instance.
    void SetPosition(const plat::SoundVector& position);
    void SetDistances(float minimum, float maximum);
    void Set3DParams(const plat::SoundVector& position, const plat::SoundVector& velocity,
                     float minimum, float maximum);

    bool Is3D() const { return m_buffer->Is3D(); }
    CSoundSampleSet* GetSet() const { return m_set; }
    plat::ISoundBuffer* GetBuffer() const { return m_buffer.get(); }
    uint32_t GetPlayingTime() const { return m_playingTime; }
    bool IsBusy() const { return m_busy; }

private:
    friend class CSoundSampleSet;

    CSoundSampleSet* m_set;
    std::unique_ptr<plat::ISoundBuffer> m_buffer;
    uint32_t m_playingTime = 0;
    bool m_busy = false;
};

class CSoundSampleSet {
public:
    // Names of this many chars or more, and paths of kPathLimit chars or more, are not loaded.
    static constexpr size_t kNameLimit = 256;
    static constexpr size_t kPathLimit = 1024;

    CSoundSampleSet() = default;
    ~CSoundSampleSet();
    CSoundSampleSet(const CSoundSampleSet&) = delete;
    CSoundSampleSet& operator=(const CSoundSampleSet&) = delete;

    // One buffer of "folder/name". 3D buffers are muted beyond their maximum distance.
    bool Load(const std::string& name, const std::string& folder, bool loop, bool is2D);
    // `count` buffers (at least 1) of the file, never looping. A failure keeps the buffers
    // already made.
    bool LoadDuplicates(const std::string& name, const std::string& folder, int count, bool is2D);

    // A free instance, or a new buffer when every one is busy; null on failure.
    CSoundInstance* AcquireInstance();
    // A free instance only.
    CSoundInstance* TakeFreeInstance();
    void AddPlaying(CSoundInstance* instance);
    // Stops the instance and gives it back to the free list.
    void ReleaseInstance(CSoundInstance* instance);
    // Counts playing time and gives back the instances that stopped; true while any is in use.
    bool Update(uint32_t elapsedMs);
    // Frees every instance and buffer; the set is empty with every count 0.
    void Clear();

    const std::string& GetFileName() const { return m_fileName; }
    uint32_t GetDataSize() const { return m_dataSize; }
    uint32_t GetBufferCount() const { return m_bufferCount; }
    uint32_t GetInUse() const { return m_inUse; }
    size_t GetPlayingCount() const { return m_playing.size(); }
    const std::vector<CSoundInstance*>& GetPlaying() const { return m_playing; }
    size_t GetFreeCount() const { return m_free.size(); }
    bool IsLooping() const { return m_loop; }
    bool Is2D() const { return m_is2D; }
    uint32_t GetId() const { return m_id; }
    void SetId(uint32_t id) { m_id = id; }
    const CWaveReader& GetReader() const { return m_reader; }

private:
    friend bool FillSoundBuffer(CSoundSampleSet& set, plat::ISoundBuffer& buffer);

    bool Begin(const std::string& name, const std::string& folder, bool is2D);
    // A new buffer of the data size, filled; null on failure.
    std::unique_ptr<plat::ISoundBuffer> MakeBuffer(uint32_t flags,
                                                   plat::Sound3DAlgorithm algorithm);
    // A buffer sounding the bytes of the first one, which the file filled: the file is read
    // once however many buffers the set has.
    std::unique_ptr<plat::ISoundBuffer> MakeDuplicate(uint32_t flags,
                                                      plat::Sound3DAlgorithm algorithm);
    CSoundInstance* AddInstance(std::unique_ptr<plat::ISoundBuffer> buffer);

    uint32_t m_dataSize = 0;
    CWaveReader m_reader;
    uint32_t m_bufferCount = 0;
    std::vector<std::unique_ptr<CSoundInstance>> m_instances;
    std::vector<CSoundInstance*> m_playing;
    std::deque<CSoundInstance*> m_free;
    std::string m_fileName;
    uint32_t m_inUse = 0;
    bool m_loop = false;
    bool m_is2D = false;
    uint32_t m_id = 0;
};

// Clears the buffer to silence (0x80 for 8-bit samples, else 0x00) and copies the set's data in.
bool FillSoundBuffer(CSoundSampleSet& set, plat::ISoundBuffer& buffer);
// Gives a lost buffer its memory back; false only when its status cannot be read.
bool RestoreSoundBuffer(plat::ISoundBuffer& buffer);

using SoundSampleSets = std::vector<std::unique_ptr<CSoundSampleSet>>;
// The set of file `name` among `sets`, else one loaded from `folder` and added to them; null
// when it cannot be loaded.
CSoundSampleSet* FindOrLoadSampleSet(SoundSampleSets& sets, const std::string& name,
                                     const std::string& folder, bool loop, bool is2D);
