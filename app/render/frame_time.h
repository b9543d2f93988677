#pragma once
// The frame's elapsed time in seconds, set once per frame by the main loop (already raised to
// 0.01 when the timer gave less than the float epsilon) and read by the per-frame updates.

#include <cstdint>

extern float g_fFrameElapsedTime;

// Set while a lobby screen loads its background world and its preview characters; model sounds
// then keep more duplicate buffers.
extern int32_t lobbyModelLoad;
// The fixed animation step in seconds of the lobby previews; the projected-light extent and the
// projected shadows take the same value. 0.02 on the character select, 0.05 on entering loading.
extern float g_fAniStep;
