/*
 * Keeps one borrowed window interface for all callers and falls back to a static object.
 */
#include "world/input/world_windows.h"

namespace {

NullWorldWindows g_defaultWindows;
IWorldWindows* g_windows = nullptr;

}  // namespace

IWorldWindows& WorldWindows() {
    return g_windows != nullptr ? *g_windows : g_defaultWindows;
}

void SetWorldWindows(IWorldWindows* windows) {
    g_windows = windows;
}
