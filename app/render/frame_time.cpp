/*
 * Defines the timing values and loading flag shared by per-frame code.
 */
#include "app/render/frame_time.h"

float g_fFrameElapsedTime = 0.0f;
int32_t lobbyModelLoad = 0;
float g_fAniStep = 0.02f;
