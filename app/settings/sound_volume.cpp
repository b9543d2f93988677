#include "app/settings/sound_volume.h"

int32_t VolumeFromLevel(int32_t level) {
    const double volume = static_cast<double>(level) / 6.0 * 5000.0 - 5000.0;
    if (volume <= -5000.0) {
        return kVolumeSilent;
    }
    if (volume >= 0.0) {
        return 0;  // no volume is louder than the sound itself
    }
    return static_cast<int32_t>(volume);
}
