#pragma once
// The program's frame timer: application time since the first start and the time elapsed since
// the last reading, both in seconds, on the clock's high-resolution counter. The fade, the
// device's frame counter and the modal waits read it too.

#include <cstdint>

class FrameTimer {
public:
    // (Re)starts the elapsed-time measurement; the first start also fixes the time origin.
    static void Start();
    static double GetAppTime();
    // Seconds since the last reading or start; the reading becomes the new start.
    static double GetElapsedTime();
    // The floor every caller applies: below the float epsilon becomes 0.01 s, so no frame
    // ever runs with a zero step.
    static float Floor(double seconds);
    // Back to the state at program load (tests).
    static void Reset();
};

// This frame's application time in seconds (the frame's elapsed time is g_fFrameElapsedTime).
extern float g_fAppTime;
