// The music channels of the sound manager: starting, fading and stopping their streams.

#include <algorithm>

#include "app/settings/settings.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_world.h"
#include "platform/core/clock.h"
#include "platform/core/crt_rand.h"

namespace {

// Only the starting level of the rain; a later SetWorldVolume gives the running stream the world
// volume instead.
constexpr int32_t kRainVolume = -5000;
constexpr int kFieldLoopZoneKind = 4;

// rand() mod 3: 0 -> 01, 1 -> 02, 2 -> 03.
std::string RandomBattleMusic() {
    static const char* const kNames[] = {"bgm_battle01.wav", "bgm_battle02.wav",
                                         "bgm_battle03.wav"};
    return kNames[plat::Rand() % 3];
}

void StopStream(std::unique_ptr<IMusicStream>& stream) {
    if (stream) {
        stream->Stop();
        stream.reset();
    }
}

}  // namespace

// Tells whether the slot is occupied, without asking the stream: a stream that has run out still
// counts as playing until Update clears it.
bool CSoundManager::IsChannelPlaying(SoundChannel channel) const {
    return m_channels[channel].current != nullptr;
}

bool CSoundManager::IsChannelFading(SoundChannel channel) const {
    return m_channels[channel].fading != nullptr;
}

bool CSoundManager::HasStream(SoundChannel channel) const {
    return IsChannelPlaying(channel) || IsChannelFading(channel);
}

// The caller must have emptied the current slot, because the assignment below would delete an old
// stream without calling Stop on it. Volume and loop count are set before Start so that the first
// samples already use them. The result tells only whether a stream could be made.
bool CSoundManager::StartStream(SoundChannel channel, const std::string& name, bool loop,
                                int32_t volume) {
    std::unique_ptr<IMusicStream> stream = CreateMusicStream(name);
    if (!stream) {
        return false;
    }
    if (loop) {
        stream->SetLoopCount(-1);
    }
    stream->SetVolume(volume);
    stream->Start();
    m_channels[channel].current = std::move(stream);
    return true;
}

// A channel fades one stream at a time. While an older one still fades, the current stream stays
// where it is at its own volume, and the caller has to ask again later.
bool CSoundManager::MoveToFading(SoundChannel channel) {
    Channel& c = m_channels[channel];
    if (!c.current || c.fading) {
        return false;
    }
    c.fading = std::move(c.current);
    c.fadeMs = kFadeMs;
    return true;
}

void CSoundManager::StopCurrent(SoundChannel channel) {
    StopStream(m_channels[channel].current);
}

void CSoundManager::StopFadingStream(SoundChannel channel) {
    StopStream(m_channels[channel].fading);
    m_channels[channel].fadeMs = 0;
}

void CSoundManager::StopBackgroundMusic() {
    StopCurrent(kChannelBgm);
}

void CSoundManager::Update(uint32_t elapsedMs) {
    // Battle music is faded out once more than 15 seconds have passed since m_lastFightTime, which
    // every PlayBattleBgm call renews. The flag is cleared only when the stream can really move,
    // so a busy fading slot just delays this to a later frame.
    if (plat::Milliseconds() - m_lastFightTime > kBattleMusicMs && m_battleMusic &&
        IsChannelPlaying(kChannelBgm) && !IsChannelFading(kChannelBgm)) {
        MoveToFading(kChannelBgm);
        m_battleMusic = false;
    }

    // Frees the channels whose unlooped music has ended, so that the next request finds them
    // empty. Ambient and rain are left out: their streams are started looping.
    for (SoundChannel c : {kChannelField, kChannelBgm, kChannelVersus}) {
        if (m_channels[c].current && !m_channels[c].current->IsPlaying()) {
            StopCurrent(c);
        }
    }

    // At least 1 ms is counted, so a fade also advances in a frame that reports 0 ms; the upper
    // bound keeps the cast from turning negative.
    const int32_t step = static_cast<int32_t>(std::clamp<uint32_t>(elapsedMs, 1, INT32_MAX));
    for (int i = 0; i < kChannelCount; ++i) {
        Channel& c = m_channels[i];
        if (!c.fading || c.fadeMs <= 0) {
            continue;
        }
        c.fadeMs = c.fadeMs > step ? c.fadeMs - step : 0;
        if (c.fadeMs <= 0) {
            StopFadingStream(static_cast<SoundChannel>(i));
            continue;
        }
        // Falls in a straight line by 10000 over the whole fade. With a music volume of -1000 and
        // 2400 of 3000 ms left, 0.2 * 10000 is taken off, giving -3000; the lower limit catches a
        // quiet start.
        const double faded = m_musicVolume - (1.0 - c.fadeMs / double{kFadeMs}) * 10000.0;
        c.fading->SetVolume(std::max(static_cast<int32_t>(faded), plat::kSoundVolumeMin));
    }

    m_idPool.Update(elapsedMs);
    m_namePool.UpdateAndUnloadIdle(elapsedMs);
    if (m_listener) {
        m_listener->CommitDeferredSettings();
    }
}

// Meant to be called again until it returns true. With a track playing, the first call starts its
// fade, calls during the fade return false, and a call after it starts the new track. An empty
// name starts nothing and returns true once the channels are quiet, so it serves to fade the music
// out.
bool CSoundManager::PlayBgm(const std::string& name, bool loop) {
    if (IsChannelPlaying(kChannelBgm)) {
        MoveToFading(kChannelBgm);
        return false;
    }
    if (IsChannelFading(kChannelBgm) || m_mute != 0 || HasStream(kChannelField) ||
        HasStream(kChannelVersus)) {
        return false;
    }
    if (name.empty()) {
        return true;
    }
    return StartStream(kChannelBgm, name, loop, m_musicVolume);
}

// Follows the same repeat-until-true pattern as PlayBgm, but looks only at its own channel. The
// track loops only if the caller allows it and the player stands in a zone of kind 4.
bool CSoundManager::PlayFieldBgm(const std::string& name, bool loopCheck) {
    const bool loop = loopCheck && GetSoundWorld().GetPlayerTacticsZoneKind() == kFieldLoopZoneKind;
    if (IsChannelPlaying(kChannelField)) {
        MoveToFading(kChannelField);
        return false;
    }
    if (IsChannelFading(kChannelField)) {
        return false;
    }
    if (name.empty()) {
        return true;
    }
    return StartStream(kChannelField, name, loop, m_musicVolume);
}

bool CSoundManager::PlayBattleBgm() {
    m_lastFightTime = plat::Milliseconds();
    if (IsChannelPlaying(kChannelVersus) || IsChannelPlaying(kChannelBgm)) {
        return false;
    }
    const bool started = PlayBgm(RandomBattleMusic(), false);
    m_battleMusic = true;
    return started;
}

// Takes one step per call and returns true only when danger music starts. If field music plays,
// one call moves it to fading and the next can start the danger track, which overlaps the rest of
// that fade. During a duel it leaves at once, because PlayVersusBgm uses the same channel.
bool CSoundManager::UpdateDangerBgm(bool on) {
    if (GetSoundWorld().IsDueling()) {
        return false;
    }
    if (g_Settings.SOUND.DANGER_DETECT == 0) {
        MoveToFading(kChannelVersus);
        return false;
    }
    if (m_mute != 0) {
        return false;
    }
    if (!on) {
        MoveToFading(kChannelVersus);
        return false;
    }
    if (IsChannelPlaying(kChannelField)) {
        MoveToFading(kChannelField);
        return false;
    }
    if (IsChannelPlaying(kChannelBgm)) {
        MoveToFading(kChannelBgm);
        return false;
    }
    if (HasStream(kChannelVersus)) {
        return false;
    }
    return StartStream(kChannelVersus, RandomBattleMusic(), true, m_musicVolume);
}

bool CSoundManager::PlayVersusBgm() {
    if (HasStream(kChannelVersus)) {
        return false;
    }
    return StartStream(kChannelVersus, "bgm_vs.wav", true, m_musicVolume);
}

bool CSoundManager::StopVersusBgm() {
    if (!IsChannelPlaying(kChannelVersus)) {
        return true;
    }
    return MoveToFading(kChannelVersus);
}

// Only the current slot is checked, so new rain may start while the old still fades. StopRain then
// returns false until that older fade is over.
bool CSoundManager::PlayRain() {
    if (IsChannelPlaying(kChannelRain) || m_mute != 0) {
        return false;
    }
    return StartStream(kChannelRain, "Rain.wav", true, kRainVolume);
}

bool CSoundManager::StopRain() {
    if (!IsChannelPlaying(kChannelRain)) {
        return true;
    }
    return MoveToFading(kChannelRain);
}

// The old loop is cut without a fade, which also empties the slot as StartStream requires.
bool CSoundManager::PlayAmbientLoop(const std::string& name) {
    StopCurrent(kChannelAmbient);
    return StartStream(kChannelAmbient, name, true, m_worldVolume);
}

// The mute flag keeps PlayBgm, UpdateDangerBgm and PlayRain from starting streams until
// ReleaseFadingStreams clears it.
void CSoundManager::FadeOutAll() {
    m_mute = 1;
    for (int c = 0; c < kChannelCount; ++c) {
        MoveToFading(static_cast<SoundChannel>(c));
    }
}

// Cuts off whatever is left of the fades instead of waiting for them; streams in the current slots
// are not touched.
void CSoundManager::ReleaseFadingStreams() {
    for (int c = 0; c < kChannelCount; ++c) {
        StopFadingStream(static_cast<SoundChannel>(c));
    }
    m_mute = 0;
}
