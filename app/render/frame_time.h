#pragma once
// The frame's elapsed time in seconds, set once per frame by the main loop (already raised to
// 0.01 when the timer gave less than the float epsilon) and read by the per-frame updates.

extern float g_fFrameElapsedTime;
