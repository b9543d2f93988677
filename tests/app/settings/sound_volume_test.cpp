/*
 * Pins the mapping from level to volume: (level - 6) * 5000 / 6 cut towards zero, so 5 gives -833.
 * Levels above 6 give 0, those below 1 give -10000.
 */
#include "app/settings/sound_volume.h"

#include <gtest/gtest.h>

namespace {

TEST(SoundVolume, LevelsBecomeHundredthsOfADecibel) {
    const struct {
        int32_t level;
        int32_t volume;
    } cases[] = {
        {6, 0},      {5, -833},       {4, -1666},
        {3, -2500},  {2, -3333},      {1, -4166},
        {0, -10000}, {-1, -10000},    {-2147483647 - 1, -10000},
        {7, 0},      {2147483647, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VolumeFromLevel(c.level), c.volume) << "level " << c.level;
    }
}

}  // namespace
