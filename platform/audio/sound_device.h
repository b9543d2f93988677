#pragma once
// Sound output: a device that makes PCM sound buffers, each one playable once or looping at a
// volume in hundredths of a decibel, optionally placed in 3D, and the one 3D listener.
//
// 3D settings given as deferred wait until the listener's CommitDeferredSettings, which applies
// every pending listener and buffer setting at once; the others take effect at once.
// Coordinates are left-handed (x right, y up, z forward), as the game's world is.
//
// Backends: OpenAL Soft (openal_sound_device.h) and a recording fake for tests
// (recording_sound_device.h). Every operation may be called from any thread.

#include <cstdint>
#include <memory>

namespace plat {

inline constexpr int32_t kSoundVolumeMax = 0;       // full volume
inline constexpr int32_t kSoundVolumeMin = -10000;  // silence

// The largest buffer a device makes, in bytes.
inline constexpr uint32_t kSoundBufferMaxBytes = 0x0FFFFFFF;
inline constexpr uint32_t kSoundBufferMinBytes = 4;

// Uncompressed PCM. The bytes of a frame are channels x bits / 8.
struct SoundFormat {
    uint16_t channels = 1;
    uint32_t samplesPerSecond = 22050;
    uint16_t bitsPerSample = 16;

    uint32_t BlockAlign() const { return uint32_t{channels} * bitsPerSample / 8; }
};

// Creation flags.
enum SoundBufferFlag : uint32_t {
    kSoundCtrlVolume = 1u << 0,
    kSoundCtrl3D = 1u << 1,
    // A 3D buffer farther from the listener than its maximum distance is silent.
    kSoundMute3DAtMaxDistance = 1u << 2,
};

// How a 3D buffer would like to be spatialised. Devices that know one way only take it as a wish.
enum class Sound3DAlgorithm : uint8_t { kNone, kDefault, kHrtfLight };

struct SoundBufferDesc {
    SoundFormat format;
    uint32_t byteSize = 0;
    uint32_t flags = kSoundCtrlVolume;
    Sound3DAlgorithm algorithm = Sound3DAlgorithm::kNone;
};

struct SoundVector {
    float x = 0;
    float y = 0;
    float z = 0;

    friend bool operator==(const SoundVector&, const SoundVector&) = default;
};

// What a buffer's status holds.
enum SoundStatusFlag : uint32_t {
    kSoundStatusPlaying = 1u << 0,
    kSoundStatusLooping = 1u << 1,
    // The device lost the buffer's memory: Restore, then fill it again.
    kSoundStatusLost = 1u << 2,
};

// Whether a 3D setting waits for the listener's commit.
enum class SoundApply : uint8_t { kNow, kDeferred };

class ISoundBuffer {
public:
    virtual ~ISoundBuffer() = default;

    virtual uint32_t Size() const = 0;
    virtual const SoundFormat& Format() const = 0;
    virtual bool Is3D() const = 0;

    // Writable bytes [offset, offset + bytes) until Unlock, which makes them sound; null when
    // the range passes the buffer's end or the buffer is already locked. Static buffers are
    // filled whole: Lock(0, Size()).
    virtual uint8_t* Lock(uint32_t offset, uint32_t bytes) = 0;
    virtual bool Unlock() = 0;

    // Plays from the current position (from the start after Stop or after the end was reached).
    virtual bool Play(bool looping) = 0;
    virtual bool Stop() = 0;
    // kSoundStatus* flags; false when the status cannot be read.
    virtual bool GetStatus(uint32_t& status) = 0;
    bool IsPlaying() {
        uint32_t status = 0;
        return GetStatus(status) && (status & kSoundStatusPlaying) != 0;
    }
    // Gives back a lost buffer's memory (its bytes must be written again).
    virtual bool Restore() = 0;
    // The byte offset being played.
    virtual bool GetPlayPosition(uint32_t& offset) = 0;

    // Hundredths of a decibel, kSoundVolumeMin..kSoundVolumeMax; another value is refused and
    // the old volume kept.
    virtual bool SetVolume(int32_t volume) = 0;
    virtual int32_t GetVolume() const = 0;

    // 3D settings; refused (false) by a buffer made without kSoundCtrl3D.
    virtual bool SetPosition(const SoundVector& position, SoundApply apply) = 0;
    virtual bool SetVelocity(const SoundVector& velocity, SoundApply apply) = 0;
    virtual bool SetMinDistance(float distance, SoundApply apply) = 0;
    virtual bool SetMaxDistance(float distance, SoundApply apply) = 0;
};

class ISoundListener {
public:
    virtual ~ISoundListener() = default;

    virtual bool SetPosition(const SoundVector& position, SoundApply apply) = 0;
    virtual bool SetVelocity(const SoundVector& velocity, SoundApply apply) = 0;
    virtual bool SetOrientation(const SoundVector& front, const SoundVector& top,
                                SoundApply apply) = 0;
    // Metres per world unit; it only scales the Doppler effect.
    virtual bool SetDistanceFactor(float factor, SoundApply apply) = 0;
    virtual bool SetDopplerFactor(float factor, SoundApply apply) = 0;
    // How fast sound fades with distance beyond a buffer's minimum distance (1 = natural).
    virtual bool SetRolloffFactor(float factor, SoundApply apply) = 0;
    // Applies every deferred listener and buffer setting at once.
    virtual bool CommitDeferredSettings() = 0;
};

class ISoundDevice {
public:
    virtual ~ISoundDevice() = default;

    // A buffer of the description, silent and stopped; null for a format or size the device
    // cannot play (a 3D buffer must be mono).
    virtual std::unique_ptr<ISoundBuffer> CreateBuffer(const SoundBufferDesc& desc) = 0;
    // A buffer of its own (flags, volume, 3D settings, play state) sounding the bytes of a
    // filled buffer of this device, which it shares: neither can be locked afterwards. Null when
    // the original was never filled or the flags do not suit its format.
    virtual std::unique_ptr<ISoundBuffer> DuplicateBuffer(ISoundBuffer& original, uint32_t flags,
                                                          Sound3DAlgorithm algorithm) = 0;
    // A looping ring of `byteSize` bytes for streamed sound (music): while it plays, any region
    // may be locked and written, and GetPlayPosition tells the ring offset being played. Regions
    // are written in order, each one after the last, round the ring; after Stop the regions
    // written begin a new stream. Volume only: no 3D, no duplicates. Null for a
    // format or size the device cannot play.
    virtual std::unique_ptr<ISoundBuffer> CreateStreamBuffer(const SoundFormat& format,
                                                             uint32_t byteSize) = 0;
    // The 3D listener; null when the device has none. There is one listener per device: a second
    // one shares the first one's settings.
    virtual std::unique_ptr<ISoundListener> CreateListener() = 0;
};

// Whether a description is one that every device here can play: PCM of 8 or 16 bits, 1 or 2
// channels, 100..200000 samples per second, kSoundBufferMinBytes..kSoundBufferMaxBytes, 3D
// only for mono.
bool IsPlayableSoundDesc(const SoundBufferDesc& desc);

// The linear gain of a volume: 10 ^ (volume / 2000).
float GainFromVolume(int32_t volume);

}  // namespace plat
