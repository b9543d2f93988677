/*
 * Turns one sound file into a set of playable buffers and tracks which of them are taken. Begin
 * opens the file, MakeBuffer fills the first buffer from it, and later buffers are duplicated from
 * that one. m_instances owns the instances, while m_free and m_playing hold plain pointers into
 * it. A caller takes an instance, plays it and passes it to AddPlaying; Update then returns it to
 * the free list when its sound has stopped. Nothing here locks, so callers must keep threads
 * apart.
 */
#include "app/sound/sound_sample_set.h"

#include <algorithm>
#include <cstring>

#include "app/sound/sound_output.h"
#include "platform/core/clock.h"

namespace {

// No 3D control flag, unlike the two sets of flags below.
constexpr uint32_t kFlags2D = plat::kSoundCtrlVolume;
// The single buffer of a set loaded by name, and every buffer made on demand.
constexpr uint32_t kFlags3DMuted =
    plat::kSoundCtrlVolume | plat::kSoundCtrl3D | plat::kSoundMute3DAtMaxDistance;
// Buffers of a set loaded with a count.
constexpr uint32_t kFlags3D = plat::kSoundCtrlVolume | plat::kSoundCtrl3D;

}  // namespace

CSoundInstance::CSoundInstance(CSoundSampleSet* set, std::unique_ptr<plat::ISoundBuffer> buffer)
    : m_set(set), m_buffer(std::move(buffer)) {}

bool CSoundInstance::Play() {
    m_buffer->Stop();
    if (!m_buffer->Play(m_set->IsLooping())) {
        return false;
    }
    // Reached only when the buffer started. Play does not put the instance in the set's playing
    // list: without AddPlaying, Update neither counts its time nor gives it back.
    m_playingTime = 0;
    m_busy = true;
    return true;
}

bool CSoundInstance::IsPlaying() {
    return m_buffer->IsPlaying();
}

bool CSoundInstance::SetVolume(int32_t volume) {
    return m_buffer->SetVolume(volume);
}

void CSoundInstance::SetPosition(const plat::SoundVector& position) {
    if (Is3D()) {
        // Deferred, so that the changes of one frame take effect together at the listener's
        // commit.
        m_buffer->SetPosition(position, plat::SoundApply::kDeferred);
    }
}

void CSoundInstance::SetDistances(float minimum, float maximum) {
    if (Is3D()) {
        m_buffer->SetMinDistance(minimum, plat::SoundApply::kDeferred);
        m_buffer->SetMaxDistance(maximum, plat::SoundApply::kDeferred);
    }
}

void CSoundInstance::Set3DParams(const plat::SoundVector& position,
                                 const plat::SoundVector& velocity, float minimum, float maximum) {
    if (Is3D()) {
        m_buffer->SetPosition(position, plat::SoundApply::kDeferred);
        m_buffer->SetVelocity(velocity, plat::SoundApply::kDeferred);
        m_buffer->SetMinDistance(minimum, plat::SoundApply::kDeferred);
        m_buffer->SetMaxDistance(maximum, plat::SoundApply::kDeferred);
    }
}

CSoundSampleSet::~CSoundSampleSet() {
    Clear();
}

bool CSoundSampleSet::Begin(const std::string& name, const std::string& folder, bool is2D) {
    // Loading into a used set deletes its old instances first, even if the new load then fails, so
    // pointers to them must be gone by now.
    Clear();
    m_is2D = is2D;
    // A name or path that does not fit is not cut down to another file's.
    if (name.size() >= kNameLimit || folder.size() + 1 + name.size() >= kPathLimit) {
        // The path length counts the joining slash: a 1000-char folder with a 23-char name makes
        // 1024 and is refused, with a 22-char name 1023 and passes.
        m_fileName.clear();
        return false;
    }
    m_fileName = name;
    if (!m_reader.Open(false, folder + "/" + name) || m_reader.GetDataSize() == 0) {
        return false;
    }
    m_dataSize = m_reader.GetDataSize();
    return true;
}

std::unique_ptr<plat::ISoundBuffer> CSoundSampleSet::MakeBuffer(uint32_t flags,
                                                                plat::Sound3DAlgorithm algorithm) {
    auto buffer = CreateSoundBuffer(m_reader.GetSoundFormat(), GetSoundDevice(), m_dataSize, flags,
                                    algorithm);
    // A buffer that was made but could not be filled is freed here on return.
    if (!buffer || !FillSoundBuffer(*this, *buffer)) {
        return nullptr;
    }
    return buffer;
}

std::unique_ptr<plat::ISoundBuffer> CSoundSampleSet::MakeDuplicate(
    uint32_t flags, plat::Sound3DAlgorithm algorithm) {
    plat::ISoundDevice* device = GetSoundDevice();
    // The first instance serves as the source of the copy, so without one the bytes have to come
    // from the file.
    if (m_instances.empty() || !device) {
        return MakeBuffer(flags, algorithm);
    }
    return device->DuplicateBuffer(*m_instances.front()->m_buffer, flags, algorithm);
}

CSoundInstance* CSoundSampleSet::AddInstance(std::unique_ptr<plat::ISoundBuffer> buffer) {
    // The instance is owned by the set but not yet free or in use; the caller must put it in
    // m_free or count it in m_inUse.
    m_instances.push_back(std::make_unique<CSoundInstance>(this, std::move(buffer)));
    ++m_bufferCount;
    return m_instances.back().get();
}

bool CSoundSampleSet::Load(const std::string& name, const std::string& folder, bool loop,
                           bool is2D) {
    if (!Begin(name, folder, is2D)) {
        return false;
    }
    auto buffer = is2D ? MakeBuffer(kFlags2D, plat::Sound3DAlgorithm::kNone)
                       : MakeBuffer(kFlags3DMuted, plat::Sound3DAlgorithm::kHrtfLight);
    if (!buffer) {
        return false;
    }
    m_free.push_back(AddInstance(std::move(buffer)));
    m_loop = loop;
    return true;
}

bool CSoundSampleSet::LoadDuplicates(const std::string& name, const std::string& folder, int count,
                                     bool is2D) {
    // A count of 0 or less still gives one buffer.
    count = std::max(count, 1);
    if (!Begin(name, folder, is2D)) {
        return false;
    }
    m_loop = false;
    const uint32_t flags = is2D ? kFlags2D : kFlags3D;
    const auto algorithm = is2D ? plat::Sound3DAlgorithm::kNone : plat::Sound3DAlgorithm::kDefault;
    for (int i = 0; i < count; ++i) {
        // Only the first pass reads the file: a count of 4 means one MakeBuffer and three
        // duplicates.
        auto buffer = i == 0 ? MakeBuffer(flags, algorithm) : MakeDuplicate(flags, algorithm);
        if (!buffer) {
            return false;
        }
        m_free.push_back(AddInstance(std::move(buffer)));
    }
    return true;
}

CSoundInstance* CSoundSampleSet::TakeFreeInstance() {
    if (m_free.empty()) {
        return nullptr;
    }
    // Taken from the front while released ones join at the back, so the instance idle longest is
    // reused first.
    CSoundInstance* instance = m_free.front();
    m_free.pop_front();
    ++m_inUse;
    return instance;
}

CSoundInstance* CSoundSampleSet::AcquireInstance() {
    if (CSoundInstance* instance = TakeFreeInstance()) {
        return instance;
    }
    // The set grows by one buffer and keeps it: after release it joins the free list like the
    // others.
    auto buffer = m_is2D ? MakeDuplicate(kFlags2D, plat::Sound3DAlgorithm::kNone)
                         : MakeDuplicate(kFlags3DMuted, plat::Sound3DAlgorithm::kHrtfLight);
    if (!buffer) {
        return nullptr;
    }
    CSoundInstance* instance = AddInstance(std::move(buffer));
    // Counted here because a new instance bypasses TakeFreeInstance, which counts the others.
    ++m_inUse;
    return instance;
}

void CSoundSampleSet::AddPlaying(CSoundInstance* instance) {
    m_playing.push_back(instance);
}

void CSoundSampleSet::ReleaseInstance(CSoundInstance* instance) {
    instance->m_buffer->Stop();
    instance->m_busy = false;
    // Removing an instance that was never added to the playing list does nothing, so one taken but
    // not played can be released too.
    std::erase(m_playing, instance);
    // An instance given back twice is still free only once.
    if (std::find(m_free.begin(), m_free.end(), instance) != m_free.end()) {
        return;
    }
    m_free.push_back(instance);
    // The count is unsigned; going below 0 would wrap and make the set look in use for good.
    if (m_inUse > 0) {
        --m_inUse;
    }
}

bool CSoundSampleSet::Update(uint32_t elapsedMs) {
    // Walks a copy, because ReleaseInstance erases from m_playing during the loop.
    const std::vector<CSoundInstance*> playing = m_playing;
    for (CSoundInstance* instance : playing) {
        if (instance->IsPlaying()) {
            instance->m_playingTime += elapsedMs;
        } else {
            ReleaseInstance(instance);
        }
    }
    // Includes instances that were taken but never passed to AddPlaying; these hold the count up
    // until someone releases them.
    return m_inUse > 0;
}

void CSoundSampleSet::Clear() {
    // The plain pointers go before the instances they point to. File name, loop flag, 2D flag and
    // id are kept.
    m_playing.clear();
    m_free.clear();
    m_instances.clear();
    m_bufferCount = 0;
    m_inUse = 0;
    m_dataSize = 0;
}

bool RestoreSoundBuffer(plat::ISoundBuffer& buffer) {
    uint32_t status = 0;
    if (!buffer.GetStatus(status)) {
        return false;
    }
    if ((status & plat::kSoundStatusLost) != 0) {
        // The device may keep the memory a while longer (another program holding it).
        for (int attempt = 0; attempt < 100 && !buffer.Restore(); ++attempt) {
            // At most 100 tries with 10 ms between them, so a lost buffer can hold the calling
            // thread for about a second.
            plat::Sleep(10);
        }
    }
    return true;
}

bool FillSoundBuffer(CSoundSampleSet& set, plat::ISoundBuffer& buffer) {
    // The result is not needed: a buffer that is still unusable shows up as a failed Lock.
    RestoreSoundBuffer(buffer);
    uint8_t* bytes = buffer.Lock(0, set.m_dataSize);
    if (!bytes) {
        return false;
    }
    // Silence where the file gives no bytes: written after the read, so that a whole read
    // touches the memory once.
    set.m_reader.Rewind();
    const uint32_t read = set.m_reader.ReadData(bytes, set.m_dataSize);
    // 8-bit WAV samples are unsigned with their midpoint at 0x80, while wider ones are signed
    // around 0.
    const uint8_t silence = set.m_reader.GetFormat().bitsPerSample == 8 ? 0x80 : 0x00;
    // If a set of 1000 bytes reads only 900, the last 100 become silence; a full read leaves 0 to
    // write.
    std::memset(bytes + read, silence, set.m_dataSize - read);
    buffer.Unlock();
    return true;
}

CSoundSampleSet* FindOrLoadSampleSet(SoundSampleSets& sets, const std::string& name,
                                     const std::string& folder, bool loop, bool is2D) {
    for (const auto& set : sets) {
        // Only the name is compared: a set found this way keeps the folder, loop and 2D settings
        // it was first loaded with, whatever this call asks for.
        if (set->GetFileName() == name) {
            return set.get();
        }
    }
    auto set = std::make_unique<CSoundSampleSet>();
    if (!set->Load(name, folder, loop, is2D)) {
        return nullptr;
    }
    sets.push_back(std::move(set));
    // The pointer stays valid when the vector grows, since the vector moves only the owning
    // pointers.
    return sets.back().get();
}
