#pragma once
// The arithmetic the minibars share: a gauge's filled width, its trailing "lost" part that
// drains behind it, and the four-sided transformation time gauge of the status minibar.

#include <cstdint>

// truncate(min(current, maximum) / maximum x full); a maximum of 0 gives an empty gauge.
int32_t GaugeFillWidth(uint32_t current, uint32_t maximum, int32_t full);

// One frame of a trailing part: below its target it jumps up to it (a heal shows at once),
// above it shrinks by 60 pixels a second.
inline constexpr float kTrailingPixelsPerSecond = 60.0f;
void StepTrailingWidth(float& trailing, int32_t target, float frameTime);

// The transformation time gauge: four segments of up to 50 pixels around the portrait that
// drain left side first, then bottom, right and top, and the spark at the moving end.
struct TRANSFORM_GAUGE {
    bool drawn = false;  // false: nothing at all (no time left)
    bool full = false;   // the remaining time equals the duration
    float fraction[4] = {};
    int32_t length[4] = {};
    float sparkX = 5.0f, sparkY = 6.0f;  // relative to the window origin, before the (6, 6) shift
};
TRANSFORM_GAUGE ComputeTransformGauge(uint32_t remaining, uint32_t duration);
