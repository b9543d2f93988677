#pragma once
// Volume levels of the settings (0..6) as DirectSound volumes in hundredths of a decibel.

#include <cstdint>

inline constexpr int32_t kVolumeSilent = -10000;

// Truncation of level / 6 x 5000 - 5000: 6 -> 0, 5 -> -833, 3 -> -2500, 1 -> -4166. -5000 or
// less is silence (-10000), so level 0 is silent; a level above 6 is full volume (0).
int32_t VolumeFromLevel(int32_t level);
