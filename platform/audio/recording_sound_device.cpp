/*
 * Keeps one mutex-guarded State that the device shares with the buffer and listener handles it
 * gives out, so a handle still works after the device is gone. Creating a buffer appends a record
 * whose place in the list gives its id, and the handle uses that id to find the record again. 3D
 * settings go into a pending copy and, when immediate, into the applied copy as well; a commit
 * copies pending over applied. The scripting calls change the same State without writing to the
 * log.
 */
#include "platform/audio/recording_sound_device.h"

#include <cstdio>
#include <utility>

namespace plat {

// Records are appended and never erased, so an id stays valid as long as the State lives and a
// released buffer can still be inspected.
struct RecordingSoundDevice::State {
    mutable std::mutex mutex;
    std::vector<std::string> log;
    // Held by pointer, so a record stays where it is when the vector grows.
    std::vector<std::unique_ptr<RecordedSoundBuffer>> buffers;
    RecordedListener listener;
    // The latest value of each listener setting, deferred or not; a commit copies it whole over
    // listener.
    RecordedListener pendingListener;
    // Creations still to fail: 0 for none, while a negative count is never used up.
    int failCreations = 0;
    int creationsBeforeFailing = 0;
    bool failLocks = false;
    bool failListener = false;
    bool failStatus = false;

    // Ids start at 1, so id 3 is buffers[2]; an id outside 1..size gives null. The caller holds
    // the mutex.
    RecordedSoundBuffer* Find(int id) {
        if (id < 1 || id > static_cast<int>(buffers.size())) {
            return nullptr;
        }
        return buffers[static_cast<size_t>(id - 1)].get();
    }
};

namespace {

using State = RecordingSoundDevice::State;

// Six significant digits hide the widening to double: 0.1f becomes 0.10000000149 but prints as
// 0.1, so tests can compare whole log lines.
std::string Num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

std::string Vec(const SoundVector& v) {
    return Num(v.x) + " " + Num(v.y) + " " + Num(v.z);
}

const char* ApplyWord(SoundApply apply) {
    return apply == SoundApply::kDeferred ? "deferred" : "now";
}

class RecordingBuffer final : public ISoundBuffer {
public:
    RecordingBuffer(std::shared_ptr<State> state, int id, const SoundBufferDesc& desc)
        : m_state(std::move(state)), m_id(id), m_desc(desc) {}

    // The record stays behind, marked released, so a test can still read what the buffer was told;
    // later commits skip it.
    ~RecordingBuffer() override {
        std::lock_guard lock(m_state->mutex);
        RecordedSoundBuffer& b = Self();
        b.released = true;
        b.playing = false;
        Log("release");
    }

    // Size, Format and Is3D read the handle's own description, which does not change after
    // construction, so they need no lock. Set3D relies on this when it calls Is3D with the mutex
    // held.
    uint32_t Size() const override { return m_desc.byteSize; }
    const SoundFormat& Format() const override { return m_desc.format; }
    bool Is3D() const override { return (m_desc.flags & kSoundCtrl3D) != 0; }

    uint8_t* Lock(uint32_t offset, uint32_t bytes) override {
        std::lock_guard lock(m_state->mutex);
        RecordedSoundBuffer& b = Self();
        Log("lock " + std::to_string(offset) + "+" + std::to_string(bytes));
        // The range test subtracts instead of adding so that it cannot wrap: in a 100-byte buffer,
        // offset 90 allows at most 10 bytes and offset 100 only 0. The call is already logged, so
        // refused locks show too.
        if (m_state->failLocks || b.locked || b.shared || offset > b.bytes.size() ||
            bytes > b.bytes.size() - offset) {
            return nullptr;
        }
        b.locked = true;
        return b.bytes.data() + offset;
    }

    bool Unlock() override {
        std::lock_guard lock(m_state->mutex);
        RecordedSoundBuffer& b = Self();
        Log("unlock");
        const bool wasLocked = b.locked;
        b.locked = false;
        // Only an unlock that ends a successful lock marks the buffer filled, and it then stays
        // filled. DuplicateBuffer refuses an original without this mark.
        b.filled = b.filled || wasLocked;
        return wasLocked;
    }

    bool Play(bool looping) override {
        std::lock_guard lock(m_state->mutex);
        RecordedSoundBuffer& b = Self();
        Log(looping ? "play looping" : "play");
        // A lost buffer logs the attempt but does not start, and playCount counts accepted plays
        // only. Playing a buffer that already plays counts again and takes the new looping value.
        if (b.lost) {
            return false;
        }
        b.playing = true;
        b.looping = looping;
        ++b.playCount;
        return true;
    }

    bool Stop() override {
        std::lock_guard lock(m_state->mutex);
        Log("stop");
        Self().playing = false;
        return true;
    }

    bool GetStatus(uint32_t& status) override {
        std::lock_guard lock(m_state->mutex);
        if (m_state->failStatus) {
            return false;
        }
        const RecordedSoundBuffer& b = Self();
        // The looping field keeps its last value after a stop, so it is reported only together
        // with playing: a looping buffer gives 1 | 2 = 3, and 0 once stopped.
        status = (b.playing ? kSoundStatusPlaying : 0u) |
                 (b.playing && b.looping ? kSoundStatusLooping : 0u) |
                 (b.lost ? kSoundStatusLost : 0u);
        return true;
    }

    // Clears only the lost flag; playback does not resume until the next Play.
    bool Restore() override {
        std::lock_guard lock(m_state->mutex);
        Log("restore");
        Self().lost = false;
        return true;
    }

    bool GetPlayPosition(uint32_t& offset) override {
        std::lock_guard lock(m_state->mutex);
        // The cursor moves only through SetPlayCursor; Play and Stop leave it alone.
        offset = Self().playCursor;
        return true;
    }

    bool SetVolume(int32_t volume) override {
        std::lock_guard lock(m_state->mutex);
        Log("volume " + std::to_string(volume));
        // Checked after logging, so a refused volume such as 1 or -10001 still appears in the log.
        if (volume > kSoundVolumeMax || volume < kSoundVolumeMin) {
            return false;
        }
        Self().volume = volume;
        return true;
    }

    int32_t GetVolume() const override {
        std::lock_guard lock(m_state->mutex);
        // Goes through Find because Self is not const.
        return m_state->Find(m_id)->volume;
    }

    bool SetPosition(const SoundVector& v, SoundApply apply) override {
        return Set3D("position " + Vec(v), apply, [&](Recorded3D& r) { r.position = v; });
    }
    bool SetVelocity(const SoundVector& v, SoundApply apply) override {
        return Set3D("velocity " + Vec(v), apply, [&](Recorded3D& r) { r.velocity = v; });
    }
    bool SetMinDistance(float d, SoundApply apply) override {
        return Set3D("min-distance " + Num(d), apply, [&](Recorded3D& r) { r.minDistance = d; });
    }
    bool SetMaxDistance(float d, SoundApply apply) override {
        return Set3D("max-distance " + Num(d), apply, [&](Recorded3D& r) { r.maxDistance = d; });
    }

    int Id() const { return m_id; }

private:
    // Dereferences without a check, which holds because m_id names a record already appended to
    // this State. The caller holds the mutex.
    RecordedSoundBuffer& Self() { return *m_state->Find(m_id); }

    // The caller holds the mutex, which is not recursive and so must not be taken again here.
    void Log(const std::string& what) {
        m_state->log.push_back("#" + std::to_string(m_id) + " " + what);
    }

    // Writes pending even for an immediate setting; otherwise the next commit would copy an older
    // pending value back over it. A buffer without 3D logs the call, then refuses it.
    template <typename F>
    bool Set3D(const std::string& what, SoundApply apply, F set) {
        std::lock_guard lock(m_state->mutex);
        Log(what + " " + ApplyWord(apply));
        if (!Is3D()) {
            return false;
        }
        RecordedSoundBuffer& b = Self();
        set(b.pending);
        if (apply == SoundApply::kNow) {
            set(b.applied);
        }
        return true;
    }

    std::shared_ptr<State> m_state;
    int m_id;
    SoundBufferDesc m_desc;
};

class RecordingListener final : public ISoundListener {
public:
    explicit RecordingListener(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    bool SetPosition(const SoundVector& v, SoundApply apply) override {
        return Set("position " + Vec(v), apply, [&](RecordedListener& l) { l.position = v; });
    }
    bool SetVelocity(const SoundVector& v, SoundApply apply) override {
        return Set("velocity " + Vec(v), apply, [&](RecordedListener& l) { l.velocity = v; });
    }
    bool SetOrientation(const SoundVector& front, const SoundVector& top,
                        SoundApply apply) override {
        return Set("orientation " + Vec(front) + " " + Vec(top), apply, [&](RecordedListener& l) {
            l.front = front;
            l.top = top;
        });
    }
    bool SetDistanceFactor(float f, SoundApply apply) override {
        return Set("distance-factor " + Num(f), apply,
                   [&](RecordedListener& l) { l.distanceFactor = f; });
    }
    bool SetDopplerFactor(float f, SoundApply apply) override {
        return Set("doppler-factor " + Num(f), apply,
                   [&](RecordedListener& l) { l.dopplerFactor = f; });
    }
    bool SetRolloffFactor(float f, SoundApply apply) override {
        return Set("rolloff-factor " + Num(f), apply,
                   [&](RecordedListener& l) { l.rolloffFactor = f; });
    }

    bool CommitDeferredSettings() override {
        std::lock_guard lock(m_state->mutex);
        m_state->log.push_back("commit");
        const int commits = m_state->listener.commitCount + 1;
        // The whole struct is replaced, so the count is worked out first and written to both
        // copies afterwards.
        m_state->listener = m_state->pendingListener;
        m_state->listener.commitCount = commits;
        m_state->pendingListener.commitCount = commits;
        for (auto& b : m_state->buffers) {
            if (!b->released) {
                b->applied = b->pending;
            }
        }
        return true;
    }

private:
    // Works as Set3D does: pending always takes the value, so a later commit keeps immediate
    // settings.
    template <typename F>
    bool Set(const std::string& what, SoundApply apply, F set) {
        std::lock_guard lock(m_state->mutex);
        m_state->log.push_back("listener " + what + " " + ApplyWord(apply));
        set(m_state->pendingListener);
        if (apply == SoundApply::kNow) {
            set(m_state->listener);
        }
        return true;
    }

    std::shared_ptr<State> m_state;
};

}  // namespace

RecordingSoundDevice::RecordingSoundDevice() : m_state(std::make_shared<State>()) {}

RecordingSoundDevice::~RecordingSoundDevice() = default;

namespace {

// Volume control and the none and default algorithms add no word; only the light HRTF wish shows.
std::string FlagWords(const SoundBufferDesc& desc) {
    std::string words;
    if ((desc.flags & kSoundCtrl3D) != 0) {
        words += " 3d";
    }
    if ((desc.flags & kSoundMute3DAtMaxDistance) != 0) {
        words += " mute-at-max";
    }
    if (desc.algorithm == Sound3DAlgorithm::kHrtfLight) {
        words += " hrtf-light";
    }
    return words;
}

}  // namespace

// The caller holds the mutex. With count 2 and after 1, the first attempt passes and lowers after
// to 0, the next two fail and lower count to 0, and the fourth passes. A count of -1 is never
// lowered, so failing goes on.
bool RecordingSoundDevice::FailNextCreation() {
    const bool failing = m_state->failCreations != 0 && m_state->creationsBeforeFailing == 0;
    if (m_state->failCreations != 0 && m_state->creationsBeforeFailing > 0) {
        --m_state->creationsBeforeFailing;
    }
    if (failing && m_state->failCreations > 0) {
        --m_state->failCreations;
    }
    return failing;
}

std::unique_ptr<ISoundBuffer> RecordingSoundDevice::DuplicateBuffer(ISoundBuffer& original,
                                                                    uint32_t flags,
                                                                    Sound3DAlgorithm algorithm) {
    // A buffer of another backend makes the cast give null, and the call then returns null without
    // a log line or a counted attempt.
    auto* source = dynamic_cast<RecordingBuffer*>(&original);
    std::lock_guard lock(m_state->mutex);
    RecordedSoundBuffer* from = source ? m_state->Find(source->Id()) : nullptr;
    if (!from) {
        return nullptr;
    }
    // Format and size come from the original, while flags and algorithm are the caller's, so the
    // description must be checked again: 3D flags on a stereo original are refused.
    SoundBufferDesc desc = from->desc;
    desc.flags = flags;
    desc.algorithm = algorithm;
    const int id = static_cast<int>(m_state->buffers.size()) + 1;
    const std::string line =
        "duplicate #" + std::to_string(from->id) + " as #" + std::to_string(id) + FlagWords(desc);
    // FailNextCreation stands first so that each attempt reaching this point is counted, even one
    // refused for another reason.
    if (FailNextCreation() || !from->filled || from->stream || !IsPlayableSoundDesc(desc)) {
        m_state->log.push_back(line + " failed");
        return nullptr;
    }
    m_state->log.push_back(line);
    // The bytes are copied, not aliased. Marking both records shared makes Lock refuse them, which
    // keeps the copies equal.
    from->shared = true;
    auto record = std::make_unique<RecordedSoundBuffer>();
    record->id = id;
    record->desc = desc;
    record->bytes = from->bytes;
    record->filled = true;
    record->shared = true;
    record->duplicateOf = from->id;
    m_state->buffers.push_back(std::move(record));
    return std::make_unique<RecordingBuffer>(m_state, id, desc);
}

std::unique_ptr<ISoundBuffer> RecordingSoundDevice::CreateBuffer(const SoundBufferDesc& desc) {
    return Create(desc, false);
}

std::unique_ptr<ISoundBuffer> RecordingSoundDevice::CreateStreamBuffer(const SoundFormat& format,
                                                                       uint32_t byteSize) {
    // The default flags give volume control only, so a stream is never 3D.
    SoundBufferDesc desc;
    desc.format = format;
    desc.byteSize = byteSize;
    return Create(desc, true);
}

std::unique_ptr<ISoundBuffer> RecordingSoundDevice::Create(const SoundBufferDesc& desc,
                                                           bool stream) {
    std::lock_guard lock(m_state->mutex);
    const SoundFormat& f = desc.format;
    // Built before the outcome is known, with the id the record would get. A failure appends no
    // record, so after "create #2 ... failed" the next attempt is #2 again.
    const std::string line =
        std::string(stream ? "create stream #" : "create #") +
        std::to_string(m_state->buffers.size() + 1) + " " + std::to_string(f.channels) + "ch " +
        std::to_string(f.samplesPerSecond) + "Hz " + std::to_string(f.bitsPerSample) + "bit " +
        std::to_string(desc.byteSize) + "B" + FlagWords(desc);
    if (FailNextCreation() || !IsPlayableSoundDesc(desc)) {
        m_state->log.push_back(line + " failed");
        return nullptr;
    }
    m_state->log.push_back(line);
    auto record = std::make_unique<RecordedSoundBuffer>();
    record->id = static_cast<int>(m_state->buffers.size()) + 1;
    record->desc = desc;
    record->bytes.assign(desc.byteSize, 0xCD);
    record->stream = stream;
    const int id = record->id;
    m_state->buffers.push_back(std::move(record));
    return std::make_unique<RecordingBuffer>(m_state, id, desc);
}

std::unique_ptr<ISoundListener> RecordingSoundDevice::CreateListener() {
    std::lock_guard lock(m_state->mutex);
    if (m_state->failListener) {
        m_state->log.push_back("create listener failed");
        return nullptr;
    }
    m_state->log.push_back("create listener");
    // Set in both copies, because a commit overwrites listener with pendingListener.
    m_state->listener.created = true;
    m_state->pendingListener.created = true;
    return std::make_unique<RecordingListener>(m_state);
}

std::vector<std::string> RecordingSoundDevice::Log() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->log;
}

void RecordingSoundDevice::ClearLog() {
    std::lock_guard lock(m_state->mutex);
    m_state->log.clear();
}

int RecordingSoundDevice::CreatedBufferCount() const {
    std::lock_guard lock(m_state->mutex);
    return static_cast<int>(m_state->buffers.size());
}

int RecordingSoundDevice::LiveBufferCount() const {
    std::lock_guard lock(m_state->mutex);
    int live = 0;
    for (const auto& b : m_state->buffers) {
        live += b->released ? 0 : 1;
    }
    return live;
}

RecordedSoundBuffer RecordingSoundDevice::Buffer(int id) const {
    std::lock_guard lock(m_state->mutex);
    const RecordedSoundBuffer* b = m_state->Find(id);
    // An unknown id gives a default record, recognisable by its id of 0.
    return b ? *b : RecordedSoundBuffer{};
}

RecordedListener RecordingSoundDevice::Listener() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->listener;
}

void RecordingSoundDevice::SetPlaying(int id, bool playing) {
    std::lock_guard lock(m_state->mutex);
    if (RecordedSoundBuffer* b = m_state->Find(id)) {
        b->playing = playing;
    }
}

void RecordingSoundDevice::StopAll() {
    std::lock_guard lock(m_state->mutex);
    for (auto& b : m_state->buffers) {
        b->playing = false;
    }
}

void RecordingSoundDevice::SetPlayCursor(int id, uint32_t offset) {
    std::lock_guard lock(m_state->mutex);
    if (RecordedSoundBuffer* b = m_state->Find(id)) {
        b->playCursor = offset;
    }
}

void RecordingSoundDevice::SetLost(int id, bool lost) {
    std::lock_guard lock(m_state->mutex);
    if (RecordedSoundBuffer* b = m_state->Find(id)) {
        b->lost = lost;
        // Losing the memory also stops playback; setting lost to false does not start it again.
        if (lost) {
            b->playing = false;
        }
    }
}

// Replaces any earlier script, including what was left of its counts; a count of 0 ends the
// failing.
void RecordingSoundDevice::FailBufferCreation(int count, int after) {
    std::lock_guard lock(m_state->mutex);
    m_state->failCreations = count;
    m_state->creationsBeforeFailing = after;
}

void RecordingSoundDevice::FailLocks(bool fail) {
    std::lock_guard lock(m_state->mutex);
    m_state->failLocks = fail;
}

void RecordingSoundDevice::FailListener(bool fail) {
    std::lock_guard lock(m_state->mutex);
    m_state->failListener = fail;
}

void RecordingSoundDevice::FailStatus(bool fail) {
    std::lock_guard lock(m_state->mutex);
    m_state->failStatus = fail;
}

}  // namespace plat
