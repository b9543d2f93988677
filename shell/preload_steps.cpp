/*
 * Runs named steps in order against one shared watch, looked up afresh for each step.
 */
#include "shell/preload_steps.h"

namespace {

PreloadWatch g_watch;

}  // namespace

bool RunPreloadSteps(std::span<const PreloadStep> steps) {
    for (const PreloadStep& step : steps) {
        if (g_watch.ran) {
            g_watch.ran(step.name);
        }
        const auto replaced = g_watch.replace.find(step.name);
        // An empty function counts as success, so an empty replacement skips the real step.
        const bool ok = replaced != g_watch.replace.end()
                            ? (!replaced->second || replaced->second())
                            : (!step.run || step.run());
        if (!ok) {
            return false;
        }
    }
    return true;
}

PreloadWatch& GetPreloadWatch() {
    return g_watch;
}

void ResetPreloadWatchForTests() {
    // Assigned in place, so references from GetPreloadWatch stay valid.
    g_watch = PreloadWatch{};
}
