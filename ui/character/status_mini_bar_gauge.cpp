/*
 * Computes the minibar's gauge geometry without drawing anything: fill widths, the trailing width
 * carried from frame to frame, and the four sides and spark of the transformation gauge.
 */
#include "ui/character/status_mini_bar_gauge.h"

#include <algorithm>

int32_t GaugeFillWidth(uint32_t current, uint32_t maximum, int32_t full) {
    if (maximum == 0) {
        return 0;
    }
    const double shown = static_cast<double>(std::min(current, maximum));
    // Truncates: 300 of 400 over 150 pixels is 112.5 and gives 112.
    return static_cast<int32_t>(shown / static_cast<double>(maximum) * full);
}

void StepTrailingWidth(float& trailing, int32_t target, float frameTime) {
    const auto width = static_cast<float>(target);
    if (width < trailing) {
        // A step may overshoot the target; the next call then snaps back to it. Gains show at
        // once.
        trailing -= frameTime * kTrailingPixelsPerSecond;
    } else {
        trailing = width;
    }
}

TRANSFORM_GAUGE ComputeTransformGauge(uint32_t remaining, uint32_t duration) {
    TRANSFORM_GAUGE gauge;
    const uint32_t v = std::min(remaining, duration);
    gauge.full = duration != 0 && v == duration;
    // Also catches a duration of 0, which would make the divisor below zero.
    if (v == 0) {
        return gauge;
    }
    gauge.drawn = true;
    const float quarter = static_cast<float>(duration) * 0.25f;
    const float value = static_cast<float>(v);
    // With 60 of 100 left the fractions are 0, 0.4, 1 and 1, so the bottom side is 20 long and the
    // spark sits at 35, 56.
    for (int k = 0; k < 4; ++k) {
        // f1 = (v - 3Q) / Q .. f4 = v / Q, each within 0..1.
        const float f = (value - static_cast<float>(3 - k) * quarter) / quarter;
        gauge.fraction[k] = std::clamp(f, 0.0f, 1.0f);
        gauge.length[k] = static_cast<int32_t>(gauge.fraction[k] * 50.0f);
    }
    // Each segment not yet full moves the spark; later segments win.
    const float* f = gauge.fraction;
    if (f[0] < 1.0f) {
        gauge.sparkX = 5.0f;
        gauge.sparkY = 56.0f - f[0] * 50.0f;
    }
    if (f[1] < 1.0f) {
        gauge.sparkX = 55.0f - f[1] * 50.0f;
        gauge.sparkY = 56.0f;
    }
    if (f[2] < 1.0f) {
        gauge.sparkX = 52.0f;
        gauge.sparkY = 7.0f + f[2] * 50.0f;
    }
    if (f[3] < 1.0f) {
        gauge.sparkX = 6.0f + f[3] * 50.0f;
        gauge.sparkY = 5.0f;
    }
    return gauge;
}
