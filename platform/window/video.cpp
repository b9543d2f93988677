/*
 * Starts SDL's video subsystem, falling back to drivers that need no display, and answers
 * questions about the driver in use. The queries ask SDL each time instead of remembering what
 * StartVideo did, so before a start they report no driver and no desktop size.
 */
#include "platform/window/video.h"
#include "platform/core/log_line.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace plat {

namespace {

bool TryDriver(const char* driver) {
    // A null driver leaves the hint alone, so SDL makes its own choice.
    if (driver != nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    }
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace

bool StartVideo() {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // Makes repeated calls harmless: a running subsystem is not initialised again, which would
    // raise SDL's reference count.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return true;
    }
    // The window layer handles closing itself: SDL must not turn a signal into a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (TryDriver(nullptr)) {
        return true;
    }
    // A driver asked for by name gets no fallback, so its failure is reported instead of hidden
    // behind a headless run.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen != nullptr && *chosen != '\0') {
        plat::LogLinef("video: driver %s does not start: %s", chosen, SDL_GetError());
        return false;
    }
    for (const char* fallback : {"offscreen", "dummy"}) {
        if (TryDriver(fallback)) {
            plat::LogLinef("video: no display, using the %s driver", fallback);
            return true;
        }
    }
    plat::LogLinef("video: no driver starts: %s", SDL_GetError());
    return false;
}

std::string VideoDriverName() {
    const char* name = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetCurrentVideoDriver() : nullptr;
    return name != nullptr ? name : "";
}

bool DesktopSize(int& width, int& height) {
    SDL_DisplayMode mode{};
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDesktopDisplayMode(0, &mode) != 0 ||
        mode.w <= 0 || mode.h <= 0) {
        return false;
    }
    width = mode.w;
    height = mode.h;
    return true;
}

bool IsHeadlessVideo() {
    const std::string name = VideoDriverName();
    // An empty name means video has not started, which counts as headless.
    return name.empty() || name == "offscreen" || name == "dummy";
}

}  // namespace plat
