/*
 * Plays sounds through OpenAL behind the engine's sound interfaces. A device makes static buffers,
 * duplicates, ring streams and listeners, and these share one reference-counted Context that keeps
 * the pools of sources, buffers and fill memory for reuse. Static data goes from Lock through fill
 * memory to an OpenAL buffer at Unlock; stream regions are queued piece by piece. A source is
 * borrowed when there is something to play. Work on the shared state takes g_alMutex and makes the
 * context current before OpenAL is called. Without an output device, a thread mixes into a scratch
 * buffer so that playback still advances.
 */
#include "platform/audio/openal_sound_device.h"
#include "platform/core/log_line.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace plat {

namespace {

// Every OpenAL call of this file runs under this lock with its device's context made current,
// so devices and threads never see each other's context.
std::mutex g_alMutex;

constexpr float kSpeedOfSound = 343.3f;  // metres per second

// Memory kept for reuse. Fresh memory costs a page fault per page on first touch; sounds loaded
// again and again (sets of effects dropped when idle) reuse the memory of those they replace.
constexpr uint64_t kSpareBufferBytes = 64u << 20;   // OpenAL buffers kept with their storage
// 16 MiB for one piece; with kSpareStagingCount pieces kept, a context holds at most 32 MiB of
// idle fill memory.
constexpr uint32_t kSpareStagingBytes = 16u << 20;  // the largest fill memory kept
constexpr size_t kSpareStagingCount = 2;

// Memory that a static buffer's Lock hands to its caller. The capacity can exceed the bytes asked
// for, because a larger spare piece also serves a smaller request. Null bytes mean nothing is
// held, or that the allocation failed.
struct Staging {
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t capacity = 0;
};

// An unused OpenAL buffer together with the size of the data last put into it, the key by which
// TakeBuffer finds it again.
struct SpareBuffer {
    uint32_t bytes;
    ALuint name;
};

// The 3D settings of one static buffer, in the game's left-handed coordinates. They are mirrored
// only when written to a source, so distances can be computed from them directly.
struct Spatial {
    SoundVector position;
    SoundVector velocity;
    float minDistance = 1.0f;
    float maxDistance = 1.0e9f;
};

// Listener settings in game coordinates and game units. The default front (0, 0, 1) becomes (0, 0,
// -1) once ToAl has mirrored it, which is OpenAL's own default direction. Two settings, the
// rolloff factor and the position used for muting, are also read by the 3D buffers.
struct ListenerState {
    SoundVector position;
    SoundVector velocity;
    SoundVector front{0, 0, 1};
    SoundVector top{0, 1, 0};
    float distanceFactor = 1.0f;
    float dopplerFactor = 1.0f;
    float rolloffFactor = 1.0f;
};

// OpenAL is right-handed; the game's coordinates are left-handed.
void ToAl(const SoundVector& v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    // Negating z alone swaps the handedness: (1, 2, 3) becomes (1, 2, -3). Positions, velocities
    // and orientation must all pass through here, or panning and Doppler would disagree.
    out[2] = -v.z;
}

class OpenALBuffer;

// The state behind one device. The device, its listeners and its buffers each hold a shared
// pointer to it, so it outlives the device object while a buffer or listener remains. By the time
// it is destroyed, the buffers have returned their sources and data to its pools.
struct Context {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // Both pointers stay null when the extension is absent; ApplyDeferred then writes its changes
    // one after another without batching.
    LPALDEFERUPDATESSOFT deferUpdates = nullptr;
    LPALPROCESSUPDATESSOFT processUpdates = nullptr;
    // Generated sources that no buffer is using. ReleaseSource stops and detaches a source before
    // putting it here; the next owner must set the properties it depends on, since the old values
    // remain.
    std::vector<ALuint> freeSources;
    std::vector<SpareBuffer> spareBuffers;
    uint64_t spareBufferBytes = 0;
    std::vector<Staging> spareStaging;
    // Non-owning list of the live static buffers, duplicates included. The constructor adds and
    // the destructor removes under g_alMutex, so the pointers stay valid while the lock is held.
    // Streams are not listed, so they take no part in reclaiming or in 3D updates.
    std::vector<OpenALBuffer*> buffers;
    ListenerState listener;
    // Receives immediate and deferred settings alike, whereas `listener` holds what is in force.
    // ApplyDeferred copies this one over the other.
    ListenerState pendingListener;
    // Without an output device: a loopback device that this thread mixes into nothing, in time.
    std::thread silentMixer;
    std::atomic<bool> stopSilentMixer{false};

    ~Context() {
        // The mixing thread renders from the device without taking g_alMutex, so it must have
        // ended before the context and the device are destroyed below.
        if (silentMixer.joinable()) {
            stopSilentMixer = true;
            silentMixer.join();
        }
        std::lock_guard lock(g_alMutex);
        if (context) {
            Use();
            // Sources go before buffers, as OpenAL refuses to delete a buffer that is still
            // attached to a source.
            if (!freeSources.empty()) {
                alDeleteSources(static_cast<ALsizei>(freeSources.size()), freeSources.data());
            }
            for (const SpareBuffer& spare : spareBuffers) {
                alDeleteBuffers(1, &spare.name);
            }
            // A context must not be current when it is destroyed.
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        // Also reached with a device but no context, when context creation failed during opening.
        if (device) {
            alcCloseDevice(device);
        }
    }

    // The current context belongs to the whole process, so another device may have changed it
    // since the last call. Must run under g_alMutex, or another thread could switch contexts
    // between this and the OpenAL calls that follow.
    void Use() const {
        if (alcGetCurrentContext() != context) {
            alcMakeContextCurrent(context);
        }
    }

    // Writes the settings in force to OpenAL, with the lock held and the context current. The
    // rolloff factor is missing here because OpenAL keeps it per source; ApplySource writes it.
    void ApplyListener() const {
        ALfloat position[3];
        ALfloat velocity[3];
        ALfloat orientation[6];
        ToAl(listener.position, position);
        ToAl(listener.velocity, velocity);
        // OpenAL takes the orientation as six floats, the front vector first and the top vector
        // after it.
        ToAl(listener.front, orientation);
        ToAl(listener.top, orientation + 3);
        alListenerfv(AL_POSITION, position);
        alListenerfv(AL_VELOCITY, velocity);
        alListenerfv(AL_ORIENTATION, orientation);
        alDopplerFactor(listener.dopplerFactor);
        // The distance factor is metres per game unit, so the division gives units per second: at
        // 0.01, sound travels 34330 units per second. SetDistanceFactor keeps the divisor above
        // zero.
        alSpeedOfSound(kSpeedOfSound / listener.distanceFactor);
    }

    // A source from the pool or a new one, or 0 when none can be had. Defined after OpenALBuffer,
    // whose ReclaimIfStopped it calls.
    ALuint TakeSource();

    // An OpenAL buffer name, one holding `bytes` bytes of storage when there is a spare one.
    ALuint TakeBuffer(uint32_t bytes) {
        // Searches from the newest entry and accepts only an exact size, so that refilling can
        // reuse the storage as it is. The returned buffer still holds the old sound;
        // SoundData::uploaded stays 0 until Unlock has replaced it.
        for (size_t i = spareBuffers.size(); i-- > 0;) {
            if (spareBuffers[i].bytes == bytes) {
                const ALuint name = spareBuffers[i].name;
                spareBufferBytes -= bytes;
                spareBuffers.erase(spareBuffers.begin() + static_cast<ptrdiff_t>(i));
                return name;
            }
        }
        // OpenAL keeps the first error until it is read. Clearing it here makes the check below
        // speak for alGenBuffers alone; the other alGetError calls without a result serve the same
        // purpose.
        alGetError();
        ALuint name = 0;
        alGenBuffers(1, &name);
        return alGetError() == AL_NO_ERROR ? name : 0;
    }

    // Takes back a buffer that is on no source. A size of 0 means it was never filled through its
    // SoundData, so there is no known size to file it under and it is deleted.
    void GiveBuffer(ALuint name, uint32_t bytes) {
        if (bytes == 0) {
            alDeleteBuffers(1, &name);
            return;
        }
        // Oldest first out.
        while (!spareBuffers.empty() && spareBufferBytes + bytes > kSpareBufferBytes) {
            alDeleteBuffers(1, &spareBuffers.front().name);
            spareBufferBytes -= spareBuffers.front().bytes;
            spareBuffers.erase(spareBuffers.begin());
        }
        // True only for a buffer larger than the whole budget, since the loop above has by then
        // emptied the list. With 60 MiB kept and 8 MiB arriving, the loop instead stops once at
        // most 56 MiB remain.
        if (spareBufferBytes + bytes > kSpareBufferBytes) {
            alDeleteBuffers(1, &name);
            return;
        }
        spareBuffers.push_back({bytes, name});
        spareBufferBytes += bytes;
    }

    // First fit, not best fit. The memory is not cleared and may hold an earlier sound's bytes, so
    // the caller of Lock has to fill all of it. On allocation failure the result has null bytes
    // instead of throwing.
    Staging TakeStaging(uint32_t bytes) {
        for (size_t i = 0; i < spareStaging.size(); ++i) {
            if (spareStaging[i].capacity >= bytes) {
                Staging staging = std::move(spareStaging[i]);
                spareStaging.erase(spareStaging.begin() + static_cast<ptrdiff_t>(i));
                return staging;
            }
        }
        return {std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes]), bytes};
    }

    void GiveStaging(Staging staging) {
        if (staging.capacity > kSpareStagingBytes) {
            return;
        }
        if (spareStaging.size() == kSpareStagingCount) {
            // Keep the larger ones.
            auto smallest = std::min_element(
                spareStaging.begin(), spareStaging.end(),
                [](const Staging& a, const Staging& b) { return a.capacity < b.capacity; });
            // When both kept pieces are at least as large as the new one, the new one is freed by
            // leaving the function. With 4 and 8 MiB kept, a 6 MiB piece replaces the 4 MiB one,
            // while a 3 MiB piece is dropped.
            if (smallest->capacity >= staging.capacity) {
                return;
            }
            spareStaging.erase(smallest);
        }
        spareStaging.push_back(std::move(staging));
    }
    void ApplyDeferred();
};

// Anything but one channel counts as stereo and anything but 8 bits as 16. Descriptions pass
// IsPlayableSoundDesc before a buffer is made from them.
ALenum AlFormat(const SoundFormat& f) {
    if (f.channels == 1) {
        return f.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    }
    return f.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// The sound of a buffer and of its duplicates: one OpenAL buffer. Released under g_alMutex.
struct SoundData {
    // A plain pointer is enough: the OpenALBuffers sharing this data hold the context alive and
    // drop the data in their destructor body, before their own shared pointer goes.
    Context* context;
    ALuint name = 0;
    uint32_t uploaded = 0;  // bytes of storage the OpenAL buffer holds

    SoundData(Context* c, ALuint n) : context(c), name(n) {}
    ~SoundData() { context->GiveBuffer(name, uploaded); }
    SoundData(const SoundData&) = delete;
    SoundData& operator=(const SoundData&) = delete;
};

// What both kinds of buffer share: the context, the description, the source they play on while
// they have one, and the volume.
class OpenALBufferBase : public ISoundBuffer {
public:
    uint32_t Size() const override { return m_desc.byteSize; }
    const SoundFormat& Format() const override { return m_desc.format; }
    bool Restore() override { return true; }  // OpenAL never loses a buffer's memory

    bool SetVolume(int32_t volume) override {
        if (volume > kSoundVolumeMax || volume < kSoundVolumeMin) {
            return false;
        }
        // The volume is remembered even without a source; ApplyGain then does nothing, and Play or
        // Feed applies the stored value once a source is taken.
        std::lock_guard lock(g_alMutex);
        m_context->Use();
        m_volume = volume;
        ApplyGain();
        return true;
    }

    int32_t GetVolume() const override {
        std::lock_guard lock(g_alMutex);
        return m_volume;
    }

    // Under g_alMutex.
    ALuint Source() const { return m_source; }

protected:
    OpenALBufferBase(std::shared_ptr<Context> context, const SoundBufferDesc& desc)
        : m_context(std::move(context)), m_desc(desc) {}

    // The volume onto the source, if any (under g_alMutex with the context current).
    virtual void ApplyGain() const = 0;

    std::shared_ptr<Context> m_context;
    SoundBufferDesc m_desc;
    // 0 while no source is held.
    ALuint m_source = 0;
    int32_t m_volume = kSoundVolumeMax;
    // What GetStatus reports as looping. Static buffers also pass it to OpenAL; streams do not.
    bool m_looping = false;
};

// A sound held whole in one OpenAL buffer, possibly shared with duplicates. Volume, 3D settings
// and source belong to the object, so duplicates can sound at the same time from different places.
// It takes a source in Play and gives it up on Stop, on refilling, on destruction, or when found
// to have finished.
class OpenALBuffer final : public OpenALBufferBase {
public:
    OpenALBuffer(std::shared_ptr<Context> context, const SoundBufferDesc& desc,
                 std::shared_ptr<SoundData> data)
        : OpenALBufferBase(std::move(context), desc), m_data(std::move(data)) {
        // The caller must hold g_alMutex, as CreateBuffer and DuplicateBuffer do; locking again
        // here would deadlock.
        m_context->buffers.push_back(this);
    }

    ~OpenALBuffer() override {
        // The lock ends with this body, before the base class drops its context pointer. That
        // matters when this is the last owner, because ~Context takes the same non-recursive
        // mutex.
        std::lock_guard lock(g_alMutex);
        m_context->Use();
        ReleaseSource();
        if (m_staging.bytes) {
            m_context->GiveStaging(std::move(m_staging));
        }
        // Dropped here and not left to member destruction: the last owner's ~SoundData changes the
        // shared pools and may call OpenAL, so it needs the lock and the current context. The
        // source was released first, so the buffer is no longer attached to it.
        m_data.reset();
        std::erase(m_context->buffers, this);
    }

    // Under g_alMutex.
    const std::shared_ptr<SoundData>& Data() const { return m_data; }
    const SoundBufferDesc& Desc() const { return m_desc; }

    bool Is3D() const override { return (m_desc.flags & kSoundCtrl3D) != 0; }

    // Only the entire buffer can be locked, and only once until Unlock. The caller writes into
    // separate memory, so a sound already playing is not disturbed before Unlock.
    uint8_t* Lock(uint32_t offset, uint32_t bytes) override {
        std::lock_guard lock(g_alMutex);
        // Duplicates share their bytes: none of them may change them.
        if (m_staging.bytes || offset != 0 || bytes != m_desc.byteSize || m_data.use_count() > 1) {
            return nullptr;
        }
        m_staging = m_context->TakeStaging(bytes);
        return m_staging.bytes.get();
    }

    bool Unlock() override {
        std::lock_guard lock(g_alMutex);
        if (!m_staging.bytes) {
            return false;
        }
        m_context->Use();
        ReleaseSource();  // a buffer on a source cannot take new data
        // OpenAL takes whole frames only: with 4-byte frames, 1003 bytes are cut to 1000.
        // CreateBuffer rounds the same way, which lets TakeBuffer match sizes exactly.
        const uint32_t whole = m_desc.byteSize - m_desc.byteSize % m_desc.format.BlockAlign();
        alGetError();
        alBufferData(m_data->name, AlFormat(m_desc.format), m_staging.bytes.get(),
                     static_cast<ALsizei>(whole),
                     static_cast<ALsizei>(m_desc.format.samplesPerSecond));
        // alBufferData has copied the samples, so the memory can be reused at once. GiveStaging
        // makes no OpenAL call, so the error read below is still that of the upload.
        m_context->GiveStaging(std::move(m_staging));
        // Moving out empties the pointer but leaves the old capacity behind; this resets both.
        m_staging = {};
        if (alGetError() != AL_NO_ERROR) {
            return false;
        }
        m_data->uploaded = whole;
        return true;
    }

    // Calling it on a sound that is already playing changes only the looping and does not restart
    // it. A sound that has ended but still holds its source starts again from the beginning.
    bool Play(bool looping) override {
        std::lock_guard lock(g_alMutex);
        if (m_data->uploaded == 0) {
            return false;  // never filled: it may hold another sound's bytes
        }
        m_context->Use();
        m_looping = looping;
        if (m_source != 0) {
            ALint state = 0;
            alGetSourcei(m_source, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) {
                alSourcei(m_source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
                return true;
            }
        } else {
            m_source = m_context->TakeSource();
            if (m_source == 0) {
                // No voice is free and none could be reclaimed. Sounds that are playing are not
                // cut off to make room.
                return false;
            }
            alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_data->name));
        }
        alGetError();
        alSourcei(m_source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
        // A source from the pool carries its last user's placement and gain, so both are written
        // before it starts.
        ApplySource();
        alSourcePlay(m_source);
        return alGetError() == AL_NO_ERROR;
    }

    bool Stop() override {
        std::lock_guard lock(g_alMutex);
        m_context->Use();
        ReleaseSource();
        return true;
    }

    // Also a point where voices return to the pool: finding the sound ended releases its source.
    // TakeSource does the same for finished sounds nobody asks about.
    bool GetStatus(uint32_t& status) override {
        std::lock_guard lock(g_alMutex);
        m_context->Use();
        status = 0;
        if (m_source != 0) {
            ALint state = 0;
            alGetSourcei(m_source, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) {
                status = kSoundStatusPlaying | (m_looping ? kSoundStatusLooping : 0u);
            } else {
                ReleaseSource();  // played to its end
            }
        }
        return true;
    }

    bool GetPlayPosition(uint32_t& offset) override {
        std::lock_guard lock(g_alMutex);
        m_context->Use();
        offset = 0;
        if (m_source != 0) {
            ALint bytes = 0;
            alGetSourcei(m_source, AL_BYTE_OFFSET, &bytes);
            offset = static_cast<uint32_t>(std::max(bytes, 0));
        }
        return true;
    }

    bool SetPosition(const SoundVector& v, SoundApply apply) override {
        return Set3D(apply, [&](Spatial& s) { s.position = v; });
    }
    bool SetVelocity(const SoundVector& v, SoundApply apply) override {
        return Set3D(apply, [&](Spatial& s) { s.velocity = v; });
    }
    bool SetMinDistance(float d, SoundApply apply) override {
        return Set3D(apply, [&](Spatial& s) { s.minDistance = d; });
    }
    bool SetMaxDistance(float d, SoundApply apply) override {
        return Set3D(apply, [&](Spatial& s) { s.maxDistance = d; });
    }

    // Under g_alMutex with the context current.
    void CommitDeferred() {
        // Takes over all waiting settings at once. Immediate settings were stored in m_pending
        // too, so this does not undo them.
        m_applied = m_pending;
        ApplySource();
    }
    void Reapply() const { ApplySource(); }

    // A stopped source may go back to the pool (under g_alMutex, context current).
    bool ReclaimIfStopped() {
        if (m_source == 0) {
            return false;
        }
        ALint state = 0;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) {
            return false;
        }
        ReleaseSource();
        return true;
    }

private:
    // Writes to m_pending in either case and to m_applied only for kNow. After a deferred
    // SetPosition and an immediate SetVelocity, the velocity is heard at once while the position
    // waits for the listener's CommitDeferredSettings.
    template <typename F>
    bool Set3D(SoundApply apply, F set) {
        if (!Is3D()) {
            return false;
        }
        std::lock_guard lock(g_alMutex);
        set(m_pending);
        if (apply == SoundApply::kNow) {
            set(m_applied);
            m_context->Use();
            ApplySource();
        }
        return true;
    }

    void ApplyGain() const override {
        if (m_source == 0) {
            return;
        }
        float gain = GainFromVolume(m_volume);
        // The clamped distance model stops fading at the maximum distance but does not silence the
        // sound there, so muting is done through the gain. The result depends on the listener,
        // which is why moving the listener reapplies the buffers.
        if (Is3D() && (m_desc.flags & kSoundMute3DAtMaxDistance) != 0) {
            const SoundVector& a = m_applied.position;
            const SoundVector& b = m_context->listener.position;
            const double dx = a.x - b.x;
            const double dy = a.y - b.y;
            const double dz = a.z - b.z;
            // Strictly greater: with the listener at the origin and a maximum of 100, a sound at
            // (60, 0, 80) lies at exactly 100 and is heard, while one at (60, 0, 81) is muted.
            if (std::sqrt(dx * dx + dy * dy + dz * dz) > m_applied.maxDistance) {
                gain = 0.0f;
            }
        }
        alSourcef(m_source, AL_GAIN, gain);
    }

    // Writes placement and gain to the source, if there is one. Needs the lock and the current
    // context, and reads the listener's settings in force, so those must be up to date first.
    void ApplySource() const {
        if (m_source == 0) {
            return;
        }
        if (Is3D()) {
            ALfloat position[3];
            ALfloat velocity[3];
            ToAl(m_applied.position, position);
            ToAl(m_applied.velocity, velocity);
            alSourcei(m_source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcefv(m_source, AL_POSITION, position);
            alSourcefv(m_source, AL_VELOCITY, velocity);
            alSourcef(m_source, AL_REFERENCE_DISTANCE, m_applied.minDistance);
            alSourcef(m_source, AL_MAX_DISTANCE, m_applied.maxDistance);
            alSourcef(m_source, AL_ROLLOFF_FACTOR, m_context->listener.rolloffFactor);
        } else {
            // In the listener's head, centred, never faded by distance.
            const ALfloat zero[3] = {0, 0, 0};
            alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcefv(m_source, AL_POSITION, zero);
            alSourcefv(m_source, AL_VELOCITY, zero);
            // Sources are reused between 3D and plain sounds, so the rolloff must be set back to
            // 0. With 0 the distance model gives full gain whatever reference and maximum
            // distances remain on the source.
            alSourcef(m_source, AL_ROLLOFF_FACTOR, 0.0f);
        }
        ApplyGain();
    }

    void ReleaseSource() {
        if (m_source == 0) {
            return;
        }
        // Stopping comes first because OpenAL does not allow the buffer of a playing source to be
        // changed.
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        m_context->freeSources.push_back(m_source);
        m_source = 0;
    }

    std::shared_ptr<SoundData> m_data;
    Staging m_staging;
    Spatial m_applied;
    // Spatial settings as last requested, including those still waiting for a commit; m_applied
    // holds those in force.
    Spatial m_pending;
};

// A ring for streamed sound. DirectSound-style callers write regions of a looping ring ahead
// of its play cursor; here each region, once unlocked, is queued on the source as an OpenAL
// buffer of its own, so the source plays exactly what was written, in order. The play cursor is
// where the played bytes end in the ring: the bytes of the buffers already played plus the
// source's offset in the oldest one still queued. A source that ran out of regions waits
// silent and goes on with the next one.
class OpenALStreamBuffer final : public OpenALBufferBase {
public:
    OpenALStreamBuffer(std::shared_ptr<Context> context, const SoundBufferDesc& desc)
        : OpenALBufferBase(std::move(context), desc), m_ring(desc.byteSize) {}

    ~OpenALStreamBuffer() override {
        std::lock_guard lock(g_alMutex);
        m_context->Use();
        // Detaches the queued buffers and moves them to m_spare, so that the loop below can delete
        // them all. Reset keeps the source, which is handed to the pool afterwards.
        Reset();
        if (m_source != 0) {
            m_context->freeSources.push_back(m_source);
        }
        for (ALuint name : m_spare) {
            alDeleteBuffers(1, &name);
        }
    }

    bool Is3D() const override { return false; }

    uint8_t* Lock(uint32_t offset, uint32_t bytes) override {
        std::lock_guard lock(g_alMutex);
        // Comparing with the remaining size avoids the overflow that offset + bytes could have. A
        // region cannot wrap round the end of the ring, so a wrapping write takes two Lock and
        // Unlock pairs.
        if (m_locked || offset > m_desc.byteSize || bytes > m_desc.byteSize - offset) {
            return nullptr;
        }
        if (m_unlocked == 0) {
            // Only this first offset is remembered. Feed works out later positions from the byte
            // counts, so regions must follow one another round the ring without gaps, or the wrong
            // bytes would be queued.
            m_start = offset;  // a new stream begins where its first region is written
        }
        m_locked = true;
        m_lockBytes = bytes;
        return m_ring.data() + offset;
    }

    bool Unlock() override {
        std::lock_guard lock(g_alMutex);
        if (!m_locked) {
            return false;
        }
        m_locked = false;
        // The whole locked region counts as written, whether or not the caller filled it.
        m_unlocked += m_lockBytes;
        m_context->Use();
        Reclaim();
        return Feed();
    }

    bool Play(bool looping) override {
        std::lock_guard lock(g_alMutex);
        m_context->Use();
        // Remembered even when nothing is queued yet, so that a later Unlock starts the source
        // through Feed.
        m_playing = true;
        m_looping = looping;
        ApplyGain();
        return Resume();
    }

    bool Stop() override {
        std::lock_guard lock(g_alMutex);
        m_context->Use();
        Reset();
        return true;
    }

    bool GetStatus(uint32_t& status) override {
        std::lock_guard lock(g_alMutex);
        // Reports what was asked for, not what the source is doing: a stream that has run dry
        // still counts as playing until Stop.
        status = m_playing ? kSoundStatusPlaying | (m_looping ? kSoundStatusLooping : 0u) : 0u;
        return true;
    }

    bool GetPlayPosition(uint32_t& offset) override {
        std::lock_guard lock(g_alMutex);
        m_context->Use();
        Reclaim();
        ALint inBuffer = 0;
        if (m_source != 0 && !m_queue.empty()) {
            alGetSourcei(m_source, AL_BYTE_OFFSET, &inBuffer);
        }
        // The source's offset counts from the oldest buffer still queued, so it adds up with
        // m_played, which covers only buffers already taken off. In a ring of 1000 bytes with
        // m_start 800, m_played 400 and 100 bytes into the queue, the cursor is 1300 % 1000 = 300.
        const uint64_t played = m_played + static_cast<uint64_t>(std::max(inBuffer, 0));
        offset = static_cast<uint32_t>((m_start + played) % m_desc.byteSize);
        return true;
    }

    bool SetPosition(const SoundVector&, SoundApply) override { return false; }
    bool SetVelocity(const SoundVector&, SoundApply) override { return false; }
    bool SetMinDistance(float, SoundApply) override { return false; }
    bool SetMaxDistance(float, SoundApply) override { return false; }

private:
    // The rest below runs under g_alMutex with the context current.

    // Gives back the buffers the source has played.
    void Reclaim() {
        if (m_source == 0) {
            return;
        }
        ALint done = 0;
        alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &done);
        for (; done > 0 && !m_queue.empty(); --done) {
            ALuint name = 0;
            alSourceUnqueueBuffers(m_source, 1, &name);
            // The queue mirrors the source's own, oldest first, so its front entry gives the size
            // of the buffer just taken off.
            m_played += m_queue.front().second;
            m_queue.pop_front();
            m_spare.push_back(name);
        }
    }

    // Queues the whole frames written since the last feed and keeps the source going.
    bool Feed() {
        const uint32_t frame = std::max(m_desc.format.BlockAlign(), 1u);
        // Rounds down to whole frames: with 4-byte frames, 1002 new bytes queue 1000, and the
        // other 2 wait until later writes complete their frame.
        const uint64_t ready = (m_unlocked - m_queued) / frame * frame;
        if (ready == 0) {
            return true;
        }
        if (m_source == 0) {
            m_source = m_context->TakeSource();
            if (m_source == 0) {
                return false;
            }
            // In the listener's head, centred, never faded by distance.
            const ALfloat zero[3] = {0, 0, 0};
            // The pooled source may have been looping for a static sound. A looping source would
            // repeat its queue and never report buffers as processed, so Reclaim would get nothing
            // back.
            alSourcei(m_source, AL_LOOPING, AL_FALSE);
            alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcefv(m_source, AL_POSITION, zero);
            alSourcefv(m_source, AL_VELOCITY, zero);
            alSourcef(m_source, AL_ROLLOFF_FACTOR, 0.0f);
            ApplyGain();
        } else {
            // A source that ran dry counts every buffer it holds as played, even one queued now:
            // take the played ones off and rewind it first.
            ALint state = 0;
            alGetSourcei(m_source, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED) {
                Reclaim();
                alSourceRewind(m_source);
            }
        }
        m_staging.resize(static_cast<size_t>(ready));
        const uint32_t size = m_desc.byteSize;
        // Where the next unqueued byte lies in the ring. In a ring of 1000 bytes with from at 800
        // and 400 bytes ready, the first copy takes 200 bytes from 800 on and the second takes 200
        // from the ring's start, giving one continuous block.
        const auto from = static_cast<uint32_t>((m_start + m_queued) % size);
        const auto first = static_cast<uint32_t>(std::min<uint64_t>(ready, size - from));
        std::memcpy(m_staging.data(), m_ring.data() + from, first);
        std::memcpy(m_staging.data() + first, m_ring.data(), static_cast<size_t>(ready - first));
        ALuint name = 0;
        alGetError();
        if (!m_spare.empty()) {
            name = m_spare.back();
            m_spare.pop_back();
        } else {
            alGenBuffers(1, &name);
        }
        alBufferData(name, AlFormat(m_desc.format), m_staging.data(), static_cast<ALsizei>(ready),
                     static_cast<ALsizei>(m_desc.format.samplesPerSecond));
        alSourceQueueBuffers(m_source, 1, &name);
        if (alGetError() != AL_NO_ERROR) {
            if (name != 0) {
                alDeleteBuffers(1, &name);
            }
            // m_queued was not advanced, so these bytes still count as unqueued.
            return false;
        }
        m_queue.emplace_back(name, static_cast<uint32_t>(ready));
        m_queued += ready;
        // Before Play the data is only queued, which lets a caller fill the ring ahead of
        // starting.
        return !m_playing || Resume();
    }

    // Starts the source when it should play and has something queued.
    bool Resume() {
        if (m_source == 0 || m_queue.empty()) {
            return true;  // it starts with the first region written
        }
        ALint state = 0;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) {
            return true;
        }
        if (state == AL_STOPPED) {
            // It ran dry: all it held was played, and it waits for the next region.
            Reclaim();
            return true;
        }
        alGetError();
        alSourcePlay(m_source);
        return alGetError() == AL_NO_ERROR;
    }

    // Ends the stream and returns the counters to zero, so the next Lock defines a new start
    // offset. The source stays with the stream, ready for the next one.
    void Reset() {
        if (m_source != 0) {
            // Stopping marks the queued buffers as processed, which lets Reclaim take them off.
            // Clearing AL_BUFFER then detaches whatever might be left, and those names are saved
            // from m_queue.
            alSourceStop(m_source);
            Reclaim();
            alSourcei(m_source, AL_BUFFER, 0);
            for (const auto& queued : m_queue) {
                m_spare.push_back(queued.first);
            }
        }
        m_queue.clear();
        m_playing = false;
        m_locked = false;
        m_unlocked = 0;
        m_queued = 0;
        m_played = 0;
        m_start = 0;
    }

    void ApplyGain() const override {
        if (m_source != 0) {
            alSourcef(m_source, AL_GAIN, GainFromVolume(m_volume));
        }
    }

    std::vector<uint8_t> m_ring;
    std::vector<uint8_t> m_staging;
    // Queued OpenAL buffers, oldest first, with their byte counts; and played ones for reuse.
    std::deque<std::pair<ALuint, uint32_t>> m_queue;
    std::vector<ALuint> m_spare;
    // Byte counts since the stream began: unlocked, queued, played.
    uint64_t m_unlocked = 0;
    // m_played <= m_queued <= m_unlocked. The counts do not wrap with the ring; only their sum
    // with m_start is reduced to a ring offset.
    uint64_t m_queued = 0;
    uint64_t m_played = 0;
    uint32_t m_start = 0;  // the ring offset of the stream's first byte
    uint32_t m_lockBytes = 0;
    bool m_locked = false;
    bool m_playing = false;
};

// Tries the pool, then a new source, and only when OpenAL refuses one does it search the static
// buffers for finished sounds. Reclaiming changes freeSources but not the list being walked.
ALuint Context::TakeSource() {
    if (freeSources.empty()) {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() == AL_NO_ERROR) {
            return source;
        }
        // Every voice is taken: buffers that played to their end give theirs back.
        for (OpenALBuffer* b : buffers) {
            b->ReclaimIfStopped();
        }
        if (freeSources.empty()) {
            return 0;
        }
    }
    const ALuint source = freeSources.back();
    freeSources.pop_back();
    return source;
}

// Puts all waiting listener and buffer settings in force together. Where the extension exists, the
// defer and process calls bracket the changes so that the mixer does not hear a half-updated
// scene.
void Context::ApplyDeferred() {
    if (deferUpdates) {
        deferUpdates();
    }
    // Must come before the buffers are committed, since ApplySource reads the rolloff factor and
    // the muting test reads the listener's position from here.
    listener = pendingListener;
    ApplyListener();
    for (OpenALBuffer* b : buffers) {
        if (b->Is3D()) {
            b->CommitDeferred();
        }
    }
    if (processUpdates) {
        processUpdates();
    }
}

// Holds no settings of its own: listeners made from one device all change the same state in the
// Context.
class OpenALListener final : public ISoundListener {
public:
    explicit OpenALListener(std::shared_ptr<Context> context) : m_context(std::move(context)) {}

    bool SetPosition(const SoundVector& v, SoundApply apply) override {
        return Set(apply, [&](ListenerState& l) { l.position = v; });
    }
    bool SetVelocity(const SoundVector& v, SoundApply apply) override {
        return Set(apply, [&](ListenerState& l) { l.velocity = v; });
    }
    bool SetOrientation(const SoundVector& front, const SoundVector& top,
                        SoundApply apply) override {
        return Set(apply, [&](ListenerState& l) {
            l.front = front;
            l.top = top;
        });
    }
    bool SetDistanceFactor(float f, SoundApply apply) override {
        // Written as a negated comparison so that NaN is refused as well. Zero is refused because
        // ApplyListener divides by this factor; the Doppler and rolloff setters allow zero, which
        // turns their effect off.
        if (!(f > 0.0f)) {
            return false;
        }
        return Set(apply, [&](ListenerState& l) { l.distanceFactor = f; });
    }
    bool SetDopplerFactor(float f, SoundApply apply) override {
        if (!(f >= 0.0f)) {
            return false;
        }
        return Set(apply, [&](ListenerState& l) { l.dopplerFactor = f; });
    }
    bool SetRolloffFactor(float f, SoundApply apply) override {
        if (!(f >= 0.0f)) {
            return false;
        }
        return Set(apply, [&](ListenerState& l) { l.rolloffFactor = f; });
    }

    // Covers the 3D buffers as well as the listener, so this is the call that brings a buffer's
    // deferred settings into force.
    bool CommitDeferredSettings() override {
        std::lock_guard lock(g_alMutex);
        m_context->Use();
        m_context->ApplyDeferred();
        return true;
    }

private:
    // Stores the change as pending in either case, so that a later commit does not bring back an
    // older value. An immediate change leaves other deferred settings waiting.
    template <typename F>
    bool Set(SoundApply apply, F set) {
        std::lock_guard lock(g_alMutex);
        set(m_context->pendingListener);
        if (apply == SoundApply::kNow) {
            set(m_context->listener);
            m_context->Use();
            m_context->ApplyListener();
            for (const OpenALBuffer* b : m_context->buffers) {
                b->Reapply();  // rolloff and muting follow the listener
            }
        }
        return true;
    }

    std::shared_ptr<Context> m_context;
};

// The factory for buffers, streams and listeners. It may be destroyed before them, as each keeps
// its own share of the Context.
class OpenALDevice final : public ISoundDevice {
public:
    explicit OpenALDevice(std::shared_ptr<Context> context) : m_context(std::move(context)) {}

    std::unique_ptr<ISoundBuffer> CreateBuffer(const SoundBufferDesc& desc) override {
        if (!IsPlayableSoundDesc(desc)) {
            return nullptr;
        }
        std::lock_guard lock(g_alMutex);
        m_context->Use();
        const ALuint buffer =
            m_context->TakeBuffer(desc.byteSize - desc.byteSize % desc.format.BlockAlign());
        if (buffer == 0) {
            return nullptr;
        }
        return std::make_unique<OpenALBuffer>(m_context, desc,
                                              std::make_shared<SoundData>(m_context.get(), buffer));
    }

    // Makes a second voice for the same samples without copying them. The original must have been
    // filled, and streams are refused by the cast. Flags and algorithm are the duplicate's own;
    // volume and 3D settings start at their defaults, not at the original's values. While both
    // exist, neither can be locked.
    std::unique_ptr<ISoundBuffer> DuplicateBuffer(ISoundBuffer& original, uint32_t flags,
                                                  Sound3DAlgorithm algorithm) override {
        auto* source = dynamic_cast<OpenALBuffer*>(&original);
        if (!source) {
            return nullptr;
        }
        std::lock_guard lock(g_alMutex);
        SoundBufferDesc desc = source->Desc();
        desc.flags = flags;
        desc.algorithm = algorithm;
        if (!IsPlayableSoundDesc(desc) || source->Data()->uploaded == 0) {
            return nullptr;
        }
        return std::make_unique<OpenALBuffer>(m_context, desc, source->Data());
    }

    std::unique_ptr<ISoundBuffer> CreateStreamBuffer(const SoundFormat& format,
                                                     uint32_t byteSize) override {
        SoundBufferDesc desc;
        desc.format = format;
        desc.byteSize = byteSize;
        if (!IsPlayableSoundDesc(desc)) {
            return nullptr;
        }
        // No lock is needed: the constructor makes no OpenAL call and does not touch the context's
        // lists.
        return std::make_unique<OpenALStreamBuffer>(m_context, desc);
    }

    std::unique_ptr<ISoundListener> CreateListener() override {
        return std::make_unique<OpenALListener>(m_context);
    }

private:
    std::shared_ptr<Context> m_context;
};

constexpr ALCint kSilentRate = 44100;

// A loopback device with a thread that mixes it at the real rate and drops the samples, so that
// sounds still start, run their length and stop.
bool OpenSilentOutput(Context& c) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        return false;
    }
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !render) {
        return false;
    }
    c.device = openLoopback(nullptr);
    if (!c.device) {
        return false;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 kSilentRate,
                                 0};
    c.context = alcCreateContext(c.device, attributes);
    if (!c.context) {
        // The device stays in the Context, whose destructor closes it. The thread starts only
        // after everything else has succeeded, so a failure leaves none running.
        return false;
    }
    // Capturing the Context by reference works because its destructor joins the thread. Rendering
    // names the device explicitly, so the thread needs neither the current context nor g_alMutex.
    c.silentMixer = std::thread([&c, render] {
        using Clock = std::chrono::steady_clock;
        // Room for a tenth of a second in stereo: 4410 frames, 8820 samples. The frame count below
        // is capped to match.
        std::vector<int16_t> scratch(2 * kSilentRate / 10);
        const Clock::time_point start = Clock::now();
        int64_t mixed = 0;
        while (!c.stopSilentMixer) {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
            // Counted from the start and not per round, so sleeping too long or rounding down does
            // not add up to drift: 441 frames are due after 10 ms. After a 250 ms stall, the 11025
            // frames due are made up over several rounds.
            const int64_t due = elapsed.count() * kSilentRate / 1'000'000;
            const auto frames =
                static_cast<ALCsizei>(std::min<int64_t>(due - mixed, kSilentRate / 10));
            if (frames > 0) {
                render(c.device, scratch.data(), frames);
                mixed += frames;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    return true;
}

}  // namespace

std::unique_ptr<ISoundDevice> CreateOpenALSoundDevice(std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<ISoundDevice> {
        if (error) {
            *error = why;
        }
        return nullptr;
    };
    // Declared before the lock so that on failure it is destroyed after the lock is released;
    // ~Context takes the same mutex and would otherwise deadlock.
    auto context = std::make_shared<Context>();
    std::lock_guard lock(g_alMutex);
    context->device = alcOpenDevice(nullptr);
    if (context->device) {
        context->context = alcCreateContext(context->device, nullptr);
        if (!context->context) {
            return fail("the sound output refused a mixing context");
        }
    } else if (!OpenSilentOutput(*context)) {
        return fail("no sound output could be opened");
    } else {
        plat::LogLinef("Sound: no output device could be opened; sound plays into nothing");
    }
    // The distance model, the extension query, the function lookups and ApplyListener below all
    // act on the current context.
    context->Use();
    // Gain falls as a power of distance, held constant below the minimum and beyond the maximum.
    // With minimum 1 and rolloff 1, a sound at distance 4 plays at 0.25.
    alDistanceModel(AL_EXPONENT_DISTANCE_CLAMPED);
    if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
        context->deferUpdates =
            reinterpret_cast<LPALDEFERUPDATESSOFT>(alGetProcAddress("alDeferUpdatesSOFT"));
        context->processUpdates =
            reinterpret_cast<LPALPROCESSUPDATESSOFT>(alGetProcAddress("alProcessUpdatesSOFT"));
    }
    context->ApplyListener();
    return std::make_unique<OpenALDevice>(std::move(context));
}

// Works for static buffers and streams, and gives 0 for another kind of buffer or one without a
// source. The name is a snapshot: once the lock is released, the source may go back to the pool
// and serve another sound.
unsigned OpenALSourceOf(ISoundBuffer& buffer) {
    auto* b = dynamic_cast<OpenALBufferBase*>(&buffer);
    if (!b) {
        return 0;
    }
    std::lock_guard lock(g_alMutex);
    return b->Source();
}

}  // namespace plat
