#include "app/render/frame_time.h"

float g_fFrameElapsedTime = 0.0f;
