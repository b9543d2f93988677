/*
 * Defines the program-wide state and a frame timer whose methods share one tick record.
 * GetElapsedTime moves only the last reading, so GetAppTime keeps its origin.
 */
#include "app/program/program_state.h"

#include <cfloat>

#include "platform/core/clock.h"

uint8_t g_SceneState = kSceneStart;
int32_t InGameTransition = 0;
float g_fAppTime = 0.0f;
StartupState g_Startup;
int32_t g_bGameServer = 0;

namespace {

struct TimerState {
    int64_t base = 0;
    int64_t last = 0;
    bool stopped = true;
};

TimerState g_timer;

double ToSeconds(int64_t ticks) {
    return static_cast<double>(ticks) / static_cast<double>(plat::Clock().CounterFrequency());
}

}  // namespace

void FrameTimer::Start() {
    const int64_t now = plat::Clock().CounterTicks();
    if (g_timer.stopped) {
        // Reached only on the first start after load or Reset, while base is still 0, so base
        // becomes the current tick count.
        g_timer.base += now;
    }
    g_timer.last = now;
    g_timer.stopped = false;
}

double FrameTimer::GetAppTime() {
    return ToSeconds(plat::Clock().CounterTicks() - g_timer.base);
}

double FrameTimer::GetElapsedTime() {
    const int64_t now = plat::Clock().CounterTicks();
    const double elapsed = ToSeconds(now - g_timer.last);
    g_timer.last = now;
    return elapsed;
}

float FrameTimer::Floor(double seconds) {
    const float value = static_cast<float>(seconds);
    // Zero and negative steps also become 0.01, while 0.016 passes unchanged.
    return value < FLT_EPSILON ? 0.01f : value;
}

void FrameTimer::Reset() {
    g_timer = TimerState{};
    g_fAppTime = 0.0f;
}
