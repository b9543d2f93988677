/*
 * Loads a zone's sound records from a world file and decides from the listener's position what
 * plays. Records refer to names by index into two lists, and an index is checked against its list
 * before use. The three updates share one sound manager: the first switches the field channel
 * between areas, the second keeps at most one random sample alive, and the third gives each
 * emitter in reach an instance of its own. Instances are borrowed from sample sets and held as raw
 * pointers until GiveBack returns them.
 */
#include "app/sound/world_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/sound/sound_manager.h"
#include "app/sound/sound_sample_set.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"
#include "platform/core/crt_rand.h"

CWorldSounds g_WorldSounds(g_SoundManager);

namespace {

constexpr float kRandomMinDistance = 1.0f;
constexpr float kFarDistance = 1.0e9f;

plat::SoundVector VectorAt(const uint8_t* p) {
    return {LoadLEF32(p), LoadLEF32(p + 4), LoadLEF32(p + 8)};
}

// A count read and checked against the bytes left: `recordBytes` each must fit.
bool ReadCount(qzByteReader& file, uint32_t recordBytes, uint32_t& count, const char* what) {
    return file.ReadU32(count, what) && file.Holds(count, recordBytes, what);
}

// Names are 256-byte fields whose NUL may be missing; the last byte always ends the name.
bool ReadNames(qzByteReader& file, std::vector<std::string>& names, const char* what) {
    uint32_t count = 0;
    if (!ReadCount(file, CWorldSounds::kNameBytes, count, what)) {
        return false;
    }
    // The names replace the earlier list, while areas, boxes and emitters are added to theirs.
    names.clear();
    // The count already passed the check against the bytes left, so the reserve is bounded by what
    // the file can hold.
    names.reserve(count);
    char field[CWorldSounds::kNameBytes];
    for (uint32_t i = 0; i < count; ++i) {
        if (!file.ReadString(field)) {
            return false;
        }
        names.emplace_back(field);
    }
    return true;
}

bool InBox(const plat::SoundVector& p, const plat::SoundVector& minimum,
           const plat::SoundVector& maximum) {
    // Both borders count as inside, so a point on a face shared by two boxes is in both.
    return minimum.x <= p.x && p.x <= maximum.x && minimum.y <= p.y && p.y <= maximum.y &&
           minimum.z <= p.z && p.z <= maximum.z;
}

// The point turned by the area's angle about its minimum corner, then tested against the box.
bool InArea(const WORLD_MUSIC_AREA& area, const plat::SoundVector& p) {
    const float dx = p.x - area.minimum.x;
    const float dz = p.z - area.minimum.z;
    const float c = std::cos(area.angle);
    const float s = std::sin(area.angle);
    // With a quarter turn (c = 0, s = 1), minimum (10, 0, 10) and maximum (20, 5, 12), the point
    // (11, 1, 5) has dx 1 and dz -5 and turns to (15, 1, 11), which is inside. Height is not
    // changed.
    const plat::SoundVector turned{area.minimum.x + (dx * c - dz * s), p.y,
                                   area.minimum.z + (dx * s + dz * c)};
    return InBox(turned, area.minimum, area.maximum);
}

// Takes the pointer by reference and nulls it, so the holder cannot reuse the instance and a
// second call does nothing.
void GiveBack(CSoundInstance*& instance) {
    if (instance) {
        instance->GetSet()->ReleaseInstance(instance);
        instance = nullptr;
    }
}

// -1.0 or 0.0.
float RandomOffset() {
    return static_cast<float>(plat::Rand() % 2000 / 1000) - 1.0f;
}

}  // namespace

CWorldSounds::CWorldSounds(CSoundManager& sound) : m_sound(sound) {}

const WORLD_MUSIC_AREA* CWorldSounds::GetCurrentArea() const {
    return m_currentArea < 0 ? nullptr : &m_areas[static_cast<size_t>(m_currentArea)];
}

bool CWorldSounds::ReadWorldSounds(qzByteReader& file) {
    if (!ReadSection(file)) {
        qzReportFileProblem(file);
        return false;
    }
    return true;
}

bool CWorldSounds::ReadSection(qzByteReader& file) {
    if (!ReadNames(file, m_musicNames, "music name count")) {
        return false;
    }

    uint32_t count = 0;
    if (!ReadCount(file, kAreaBytes, count, "music area count")) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = file.Take(kAreaBytes);
        if (record == nullptr) {
            return false;
        }
        WORLD_MUSIC_AREA area;
        area.minimum = VectorAt(record);
        area.maximum = VectorAt(record + 12);
        area.angle = LoadLEF32(record + 24);
        area.musicIndex = static_cast<int32_t>(LoadLE32(record + 28));
        area.loopCheck = LoadLE32(record + 32);
        m_areas.push_back(area);
    }

    if (!ReadNames(file, m_sampleNames, "sample name count")) {
        return false;
    }

    if (!ReadCount(file, kBoxBytes, count, "sound box count")) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        // The corners take 24 bytes and the index count 4, together kBoxBytes. The check on the
        // box count covers only these, so each box checks its indices separately.
        const uint8_t* corners = file.Take(24);
        uint32_t n = 0;
        if (corners == nullptr || !ReadCount(file, 4, n, "sound box index count")) {
            return false;
        }
        WORLD_SOUND_BOX box;
        box.minimum = VectorAt(corners);
        box.maximum = VectorAt(corners + 12);
        // Room for 4 indices: the rest are read past so that the next record stays in step.
        box.count = std::min(n, kBoxIndexLimit);
        for (uint32_t k = 0; k < n; ++k) {
            uint32_t index = 0;
            if (!file.ReadU32(index)) {
                return false;
            }
            // With n = 6 the first four are stored and the last two are only read.
            if (k < kBoxIndexLimit) {
                box.indices[k] = static_cast<int32_t>(index);
            }
        }
        m_boxes.push_back(box);
    }

    if (!ReadCount(file, kEmitterBytes, count, "sound emitter count")) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* bytes = file.Take(kEmitterBytes);
        if (bytes == nullptr) {
            return false;
        }
        WORLD_SOUND_EMITTER emitter;
        emitter.sampleIndex = static_cast<int32_t>(LoadLE32(bytes));
        emitter.position = VectorAt(bytes + 4);
        emitter.radius = LoadLEF32(bytes + 16);
        m_emitters.push_back(emitter);
    }
    return true;
}

bool CWorldSounds::PlayAreaMusic(int32_t index, bool loopCheck) {
    // Background music has priority over field music. A false here tells UpdateZoneBgm that
    // nothing was started, so it keeps its current area and can ask again on the next call.
    if (m_sound.IsChannelPlaying(kChannelBgm) || m_sound.IsMuted()) {
        return false;
    }
    if (index >= 0 && static_cast<size_t>(index) < m_musicNames.size()) {
        return m_sound.PlayFieldBgm(m_musicNames[static_cast<size_t>(index)], loopCheck);
    }
    // No music of its own: the field music fades out.
    return m_sound.PlayFieldBgm("", loopCheck);
}

// The first area in list order that holds the listener decides, so overlapping areas are ranked by
// their place in the file. Walking into another area with the same music index lets the music run
// on.
void CWorldSounds::UpdateZoneBgm(const plat::SoundVector& listener) {
    for (size_t i = 0; i < m_areas.size(); ++i) {
        const WORLD_MUSIC_AREA& area = m_areas[i];
        if (!InArea(area, listener)) {
            continue;
        }
        if (const WORLD_MUSIC_AREA* current = GetCurrentArea()) {
            // Music that ended is not started again while the listener stays in areas.
            if (!m_sound.IsChannelPlaying(kChannelField) ||
                current->musicIndex == area.musicIndex) {
                return;
            }
        }
        if (PlayAreaMusic(area.musicIndex, area.loopCheck != 0)) {
            m_currentArea = static_cast<int>(i);
        }
        return;
    }
    // Outside all areas the current area is kept while the field channel still plays, so stepping
    // back in does not restart the same music. Once the channel is silent the area is forgotten,
    // and the next one entered can start its music, even if it is the same.
    if (!m_sound.IsChannelPlaying(kChannelField)) {
        m_currentArea = -1;
    }
}

CSoundInstance* CWorldSounds::AcquireAmbientSample(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_sampleNames.size()) {
        return nullptr;
    }
    CSoundSampleSet* set = m_sound.GetAmbientSet(m_sampleNames[static_cast<size_t>(index)], false);
    return set ? set->AcquireInstance() : nullptr;
}

void CWorldSounds::UpdateRandomAmbience(uint32_t elapsedMs, const plat::SoundVector& listener) {
    m_timeSum += elapsedMs;
    if (m_timeSum < kRandomPeriodMs) {
        return;
    }
    // The surplus is dropped: 4990 ms plus a 16 ms frame gives 5006, and the next period counts
    // from 0.
    m_timeSum = 0;

    const int32_t volume = m_sound.GetWorldVolume() + kRandomVolumeBoost;
    // A sample still playing blocks a new one. It follows the listener only here, once a period,
    // at the offset drawn when it started.
    if (m_randomInstance) {
        if (m_randomInstance->IsPlaying()) {
            m_randomInstance->SetVolume(volume);
            m_randomInstance->SetPosition({listener.x + m_randomOffset.x,
                                           listener.y + m_randomOffset.y,
                                           listener.z + m_randomOffset.z});
            return;
        }
        GiveBack(m_randomInstance);
    }

    for (const WORLD_SOUND_BOX& box : m_boxes) {
        if (!InBox(listener, box.minimum, box.maximum)) {
            continue;
        }
        // The first box around the listener decides alone; if it has no indices, later boxes that
        // overlap it are not tried.
        if (box.count == 0) {
            return;
        }
        const int32_t k = box.indices[static_cast<size_t>(plat::Rand()) % box.count];
        CSoundInstance* instance = AcquireAmbientSample(k);
        if (!instance) {
            return;
        }
        // Each axis gets -1 or 0, so the sample is placed at one of eight points, at most about
        // 1.73 units from the listener.
        m_randomOffset.x = RandomOffset();
        m_randomOffset.y = RandomOffset();
        m_randomOffset.z = RandomOffset();
        instance->Set3DParams({listener.x + m_randomOffset.x, listener.y + m_randomOffset.y,
                               listener.z + m_randomOffset.z},
                              {}, kRandomMinDistance, kFarDistance);
        instance->SetVolume(volume);
        instance->Play();
        m_randomInstance = instance;
        return;
    }
}

// Works in two passes so that new instances have their position, and the listener settings are
// committed, before this call tells any emitter to play.
void CWorldSounds::UpdateSoundEmitters(const plat::SoundVector& listener) {
    for (WORLD_SOUND_EMITTER& e : m_emitters) {
        const float dx = e.position.x - listener.x;
        const float dy = e.position.y - listener.y;
        const float dz = e.position.z - listener.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // A radius of 5 gives a reach of 100: at 99.9 the emitter may hold an instance, at exactly
        // 100 it gives it back. An emitter of radius 0 never sounds.
        if (distance >= kEmitterReach * e.radius) {
            GiveBack(e.instance);
            continue;
        }
        if (e.instance || e.sampleIndex < 0 ||
            static_cast<size_t>(e.sampleIndex) >= m_sampleNames.size()) {
            continue;
        }
        CSoundSampleSet* set =
            m_sound.GetAmbientSet(m_sampleNames[static_cast<size_t>(e.sampleIndex)], true);
        // A null is not remembered as a failure, so the emitter asks again on the next call within
        // reach.
        e.instance = set ? set->AcquireInstance() : nullptr;
        if (e.instance) {
            e.instance->Set3DParams(e.position, {}, e.radius, kFarDistance);
        }
    }

    m_sound.CommitListenerSettings();

    for (WORLD_SOUND_EMITTER& e : m_emitters) {
        if (!e.instance) {
            continue;
        }
        // Set on each call, so a change of the world volume reaches running emitters too. A sample
        // found stopped is started again below.
        e.instance->SetVolume(m_sound.GetWorldVolume());
        if (!e.instance->IsPlaying()) {
            e.instance->Play();
        }
    }
}

void CWorldSounds::ClearWorldSounds() {
    m_currentArea = -1;
    m_areas.clear();
    m_boxes.clear();
    for (WORLD_SOUND_EMITTER& e : m_emitters) {
        GiveBack(e.instance);
    }
    m_emitters.clear();
    GiveBack(m_randomInstance);
    m_musicNames.clear();
    m_sampleNames.clear();
}

bool ReadWorldSounds(qzByteReader& file) {
    return g_WorldSounds.ReadWorldSounds(file);
}

void UpdateZoneBgm(const plat::SoundVector& listener) {
    g_WorldSounds.UpdateZoneBgm(listener);
}

void UpdateRandomAmbience(uint32_t elapsedMs, const plat::SoundVector& listener) {
    g_WorldSounds.UpdateRandomAmbience(elapsedMs, listener);
}

void UpdateSoundEmitters(const plat::SoundVector& listener) {
    g_WorldSounds.UpdateSoundEmitters(listener);
}

// Has to run while g_SoundManager still exists, since instances are returned to its sample sets.
void ClearWorldSounds() {
    g_WorldSounds.ClearWorldSounds();
}

bool PlayAreaMusic(int32_t index, bool loopCheck) {
    return g_WorldSounds.PlayAreaMusic(index, loopCheck);
}

CSoundInstance* AcquireAmbientSample(int32_t index) {
    return g_WorldSounds.AcquireAmbientSample(index);
}
