/*
 * Checks whether a buffer description can be played and converts volumes to linear gain, both from
 * the arguments alone.
 */
#include "platform/audio/sound_device.h"

#include <cmath>

namespace plat {

bool IsPlayableSoundDesc(const SoundBufferDesc& desc) {
    const SoundFormat& f = desc.format;
    if (f.channels != 1 && f.channels != 2) {
        return false;
    }
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) {
        return false;
    }
    if (f.samplesPerSecond < 100 || f.samplesPerSecond > 200000) {
        return false;
    }
    if (desc.byteSize < kSoundBufferMinBytes || desc.byteSize > kSoundBufferMaxBytes) {
        return false;
    }
    if ((desc.flags & kSoundCtrl3D) != 0 && f.channels != 1) {
        return false;
    }
    return true;
}

// -2000 is -20 dB and gives 0.1, and 0 gives 1. kSoundVolumeMin gives 0.00001, not exactly zero.
float GainFromVolume(int32_t volume) {
    return static_cast<float>(std::pow(10.0, static_cast<double>(volume) / 2000.0));
}

}  // namespace plat
