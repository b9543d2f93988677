#pragma once
// A sound device for tests: plays nothing, writes one line per call into a log and keeps what
// each buffer and the listener were told. Tests script what the hardware would do: a buffer
// reaching its end (SetPlaying false), the play cursor, lost buffers, failing calls.
//
// Log lines: "create #1 1ch 22050Hz 16bit 100B 3d mute-at-max hrtf-light", "duplicate #1 as #2
// 3d" (flags as for create), "create stream #3 2ch 44100Hz 16bit 262144B", "#1 lock 0+100",
// "#1 unlock", "#1 play", "#1 play looping", "#1 stop", "#1 volume -2000", "#1 restore",
// "#1 position 1 2 3 deferred", "#1 velocity 0 0 0 now", "#1 min-distance 5 deferred",
// "#1 max-distance 30 deferred", "#1 release", "create listener", "listener position 1 2 3 now",
// "listener orientation 0 0 1 0 1 0 deferred" (front, then top), "listener distance-factor 1
// deferred", "listener doppler-factor 0.1 deferred", "listener rolloff-factor 2 deferred",
// "commit". Numbers are printed shortest (%g).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/sound_device.h"

namespace plat {

// The 3D settings of a buffer or the listener as applied (deferred ones after the commit).
struct Recorded3D {
    SoundVector position;
    SoundVector velocity;
    float minDistance = 1.0f;
    float maxDistance = 1.0e9f;
};

struct RecordedSoundBuffer {
    int id = 0;
    SoundBufferDesc desc;
    // Bytes as last written; a new buffer holds 0xCD so that a missing fill shows.
    std::vector<uint8_t> bytes;
    bool released = false;
    bool playing = false;
    bool looping = false;
    bool lost = false;
    bool locked = false;
    bool filled = false;
    int duplicateOf = 0;  // the buffer whose bytes it shares
    bool shared = false;  // duplicated or a duplicate: its bytes cannot change
    bool stream = false;  // a ring for streamed sound
    int32_t volume = kSoundVolumeMax;
    uint32_t playCursor = 0;
    int playCount = 0;
    Recorded3D applied;
    Recorded3D pending;
};

struct RecordedListener {
    bool created = false;
    SoundVector position;
    SoundVector velocity;
    SoundVector front{0, 0, 1};
    SoundVector top{0, 1, 0};
    float distanceFactor = 1.0f;
    float dopplerFactor = 1.0f;
    float rolloffFactor = 1.0f;
    int commitCount = 0;
};

class RecordingSoundDevice final : public ISoundDevice {
public:
    RecordingSoundDevice();
    ~RecordingSoundDevice() override;

    std::unique_ptr<ISoundBuffer> CreateBuffer(const SoundBufferDesc& desc) override;
    std::unique_ptr<ISoundBuffer> DuplicateBuffer(ISoundBuffer& original, uint32_t flags,
                                                  Sound3DAlgorithm algorithm) override;
    std::unique_ptr<ISoundBuffer> CreateStreamBuffer(const SoundFormat& format,
                                                     uint32_t byteSize) override;
    std::unique_ptr<ISoundListener> CreateListener() override;

    std::vector<std::string> Log() const;
    void ClearLog();
    // Buffers ever created (ids 1..n) and those not yet released.
    int CreatedBufferCount() const;
    int LiveBufferCount() const;
    // A copy of buffer `id` as it is now.
    RecordedSoundBuffer Buffer(int id) const;
    RecordedListener Listener() const;

    // Scripting.
    void SetPlaying(int id, bool playing);
    void StopAll();
    void SetPlayCursor(int id, uint32_t offset);
    void SetLost(int id, bool lost);
    // After `after` more buffers are made, the next `count` creations fail (-1: all of them
    // until set again).
    void FailBufferCreation(int count, int after = 0);
    void FailLocks(bool fail);
    void FailListener(bool fail);
    void FailStatus(bool fail);

    struct State;

private:
    std::unique_ptr<ISoundBuffer> Create(const SoundBufferDesc& desc, bool stream);
    // Counts a creation against FailBufferCreation; true when this one fails.
    bool FailNextCreation();

    std::shared_ptr<State> m_state;
};

}  // namespace plat
